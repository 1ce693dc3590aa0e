/*
 * Turns drawing properties into the forms a DXF conversion needs: palette index to RGB and back,
 * dash lists to a small style number, and a radius with a tolerance to a chord count. Both colour
 * directions read dxflib's dxfColors table through the same rounding, so their bytes agree. A
 * separate check tells whether graphics are present, by an installed callback or else by looking
 * for a font.
 */
#include "pathmorph/detail/Geometria.h"

#include <dl_codes.h>

#include "pathmorph/Pathmorph.h"
#include "platform/gdi/EnumerazioneFont.h"

namespace pathmorph {

namespace {

bool (*g_verificaGraficaPathmorph)() = nullptr;

// The fonts answer only inside a graphical application: the first one met is enough.
int PrimoFontPathmorph(const LOGFONT*, const TEXTMETRIC*, DWORD, LPARAM trovato)
{
    *reinterpret_cast<bool*>(trovato) = true;
    return 0;
}

bool FontDisponibili()
{
    LOGFONT lf{};
    lf.lfCharSet = DEFAULT_CHARSET;
    bool trovato = false;
    EnumFontFamiliesEx(nullptr, &lf, PrimoFontPathmorph, reinterpret_cast<LPARAM>(&trovato), 0);
    return trovato;
}

// Clamped before the cast, so an out-of-range channel saturates instead of wrapping; 0.5 gives
// 127.5, rounded to 128.
BYTE Canale(double v) { return static_cast<BYTE>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); }

} // namespace

bool GraficaPresente() { return g_verificaGraficaPathmorph ? g_verificaGraficaPathmorph() : FontDisponibili(); }

void ImpostaVerifica(bool (*verifica)()) { g_verificaGraficaPathmorph = verifica; }

COLORREF ColoreDaAci(int aci)
{
    // 7 is drawn black on a light sheet; the program keeps it black.
    if (aci < 1 || aci > 255 || aci == 7) return RGB(0, 0, 0);
    return RGB(Canale(dxfColors[aci][0]), Canale(dxfColors[aci][1]), Canale(dxfColors[aci][2]));
}

// Negative entries are gaps. Returns 0 solid, 1 dashes, 2 dots, 3 or 4 a dash with one or two
// dots, -1 where none fits.
int StileDaTratteggio(const double* trattini, int numero)
{
    double lungo = 0;
    bool vuoti = false;
    for (int i = 0; i < numero; ++i) {
        if (!std::isfinite(trattini[i])) return -1;
        lungo = std::max(lungo, trattini[i]);
        vuoti = vuoti || trattini[i] < 0;
    }
    if (!vuoti) return 0;
    int tratti = 0, punti = 0;
    for (int i = 0; i < numero; ++i) {
        if (trattini[i] < 0) continue;
        // Anything over a third of the longest is a dash: {12, -3, 0, -3} has one dash and one
        // dot, so style 3.
        if (trattini[i] * 3 > lungo) ++tratti;
        else ++punti;
    }
    if (tratti + punti == 0) return 0;
    if (punti == 0) return 1;
    if (tratti == 0) return 2;
    if (tratti == 1 && punti <= 2) return 2 + punti;
    return -1;
}

int AciDaColore(COLORREF colore)
{
    // The table's channels as bytes once, and the last colour asked on this thread: an export
    // asks the same few colours for every entity.
    struct CanaliAci
    {
        BYTE c[256][3];
    };
    static const CanaliAci canali = [] {
        CanaliAci t{};
        for (int i = 0; i < 256; ++i)
            for (int k = 0; k < 3; ++k) t.c[i][k] = Canale(dxfColors[i][k]);
        return t;
    }();
    // Black with 7 is already a right answer, so the cache needs no empty state.
    thread_local COLORREF ultimoColore = 0;
    thread_local int ultimoAci = 7;
    if (colore == ultimoColore) return ultimoAci;
    const int r = GetRValue(colore), g = GetGValue(colore), b = GetBValue(colore);
    int migliore = 7;
    if (r != 0 || g != 0 || b != 0) {
        long distanza = -1;
        for (int i = 1; i <= 255; ++i) {
            if (i == 7) continue;
            const long dr = canali.c[i][0] - r, dg = canali.c[i][1] - g, db = canali.c[i][2] - b;
            const long d = dr * dr + dg * dg + db * db;
            // Strictly nearer, so the lowest index wins among equals.
            if (distanza < 0 || d < distanza) distanza = d, migliore = i;
        }
    }
    ultimoColore = colore;
    ultimoAci = migliore;
    return migliore;
}

int CordePerGiro(double raggio, double tolleranza)
{
    raggio = std::fabs(raggio);
    // The negated tests also catch NaN.
    if (!(raggio > tolleranza) || !(tolleranza > 0)) return 8;
    // A chord's sagitta is r(1 - cos(step/2)); radius 100 at tolerance 0.01 gives 223 chords.
    const double passo = 2 * std::acos(1 - tolleranza / raggio);
    const double n = std::ceil(2 * kPi / passo);
    // Clamping first also bounds the infinity that a step rounded to zero gives.
    return static_cast<int>(std::clamp(n, 8.0, 4096.0));
}

} // namespace pathmorph

void ImpostaVerificaGraficaPathmorph(bool (*verifica)()) { pathmorph::ImpostaVerifica(verifica); }
