/*
 * Turns a dimension's measure into text and lays that text out as drawing entities around the
 * dimension's text position. The formatting functions produce strings in which symbols are
 * embedded as "%code%"; the layout splits such a string back into characters, asks one of two
 * fonts for each glyph, strings the glyphs along a pen position at unit height, and finally
 * scales, turns and moves them together. The layout also stores the text's width and height in the
 * dimension, and a later layout of an empty text draws its frame from those same fields. A
 * process-wide font opener, when installed, replaces the built-in plain font.
 */
#include "dimensions/TestiQuota.h"

#include <cmath>
#include <new>

#include <unistd.h>

#include "dimensions/CStileQuota.h"
#include "entities/CSegmento.h"
#include "entities/CTesto.h"
#include "geometry/FormatoNumeri.h"
#include "geometry/RegoleNumeriche.h"

namespace {
FunzioneApriFontQuota g_apriFont = nullptr;

// printf prints nothing more of a double past this many decimals.
int DecimaliValidi(int decimali)
{
    // A negative precision given to "%.*f" counts as omitted and would print six decimals, so it
    // becomes 0 here.
    if (decimali < 0) return 0;
    return decimali > 40 ? 40 : decimali;
}

bool FileLeggibile(const CString& percorso) { return access(percorso, R_OK) == 0; }

// Until the stroke fonts can be read, each character is a plain text entity one unit high.
class CFontTestoSemplice : public CFontQuota
{
public:
    // Null symbols make this the text font, where codes are characters as they stand; with a
    // style, codes first go through its symbol table. The style is only pointed to and must
    // outlive the font.
    CFontTestoSemplice(const CString& percorso, const CStileQuota* simboli) : simboli(simboli)
    {
        // The family is the file name without folder and extension: "/a/Roman.shx" gives "Roman".
        // With no slash, ReverseFind gives -1 and the name starts at 0.
        int inizio = percorso.ReverseFind('/') + 1;
        famiglia = percorso.Mid(inizio);
        int punto = famiglia.ReverseFind('.');
        if (punto > 0) famiglia = famiglia.Left(punto);
    }

    bool LeggiCarattere(int codice, double& avanzamento, CArrayEnti& enti) override
    {
        const int c = simboli ? CarattereSimbolo(codice) : codice;
        if (c <= 0 || c > 255) return false;
        // Advance for a blank, and for a glyph whose measured width is zero or not finite.
        avanzamento = 0.6;
        if (c == ' ') return true;
        const char testo[2] = {static_cast<char>(c), 0};
        CTesto* t = new (std::nothrow) CTesto(0, 0, testo, famiglia, 400, 0, 1.0);
        if (!t) return false;
        const double l = t->ingombro.Larghezza();
        if (std::isfinite(l) && l > 0) avanzamento = l;
        enti.Add(t);
        return true;
    }

private:
    // The style's symbol codes stand for the Windows-1252 characters that look like them.
    int CarattereSimbolo(int codice) const
    {
        if (codice == simboli->codiceDiametro) return 0xD8;
        if (codice == simboli->codiceGradi) return 0xB0;
        if (codice == simboli->codicePrimi) return '\'';
        if (codice == simboli->codiceSecondi) return '"';
        return codice;
    }

    CString famiglia;
    const CStileQuota* simboli;
};

// Moves an entity along x only, to its pen position on the still unrotated baseline.
void SpostaEnte(CEnte* e, double dx)
{
    Trasformazione t;
    InizializzaTrasformazione(&t);
    ImpostaDestinazioneTrasformazione(&t, dx, 0);
    e->Trasforma(t);
}
} // namespace

// Expects an angle already normalized. The start of the range is excluded and its end included, so
// a text exactly at the start is not turned.
bool TestoRovesciato(double angolo) { return angolo > INIZIO_TESTO_ROVESCIO && angolo <= FINE_TESTO_ROVESCIO; }

void TogliZeriFinali(CString& testo)
{
    // Without a decimal point the zeros are significant: "100" must stay "100".
    if (testo.Find('.') < 0) return;
    for (int i = testo.GetLength() - 1; i > 0; --i) {
        const char c = testo[i];
        if (c != '0' && c != '.') break;
        testo = testo.Left(i);
        // The point goes with its zeros and ends the trimming: "3.00" becomes "3", "10.0" becomes
        // "10", "12.50" becomes "12.5".
        if (c == '.') break;
    }
}

CString FormattaMisuraQuota(double valore, int decimali)
{
    CString t;
    t.Format("%.*f", DecimaliValidi(decimali), valore);
    // Trimming looks for '.', so it has to come before the local separator is put in.
    TogliZeriFinali(t);
    t.Replace('.', SeparatoreDecimale());
    return t;
}

CString TestoMisuraQuota(int tipo, double valore, const CStileQuota& stile)
{
    const CString numero = FormattaMisuraQuota(valore * stile.scalaMisure, stile.decimali);
    CString t;
    switch (tipo & 0xF0) {
    case QUOTA_CERCHIO:
        // The closing "%" keeps the symbol's code apart from the measure's digits: code 216 and
        // 12.5 give "%216%12.5".
        t.Format("%%%i%%%s", static_cast<int>(stile.codiceDiametro), static_cast<const char*>(numero));
        return t;
    case QUOTA_RAGGIO:
        if (stile.usaDiametro != 0) return "R" + numero;
        return numero;
    case QUOTA_DIAMETRO:
        if (stile.usaDiametro != 0) {
            t.Format("%%%i%%%s", static_cast<int>(stile.codiceDiametro), static_cast<const char*>(numero));
            return t;
        }
        return numero;
    default:
        return numero;
    }
}

void GradiPrimiSecondi(double gradi, int& g, int& p, int& s)
{
    // Rounding to whole seconds before splitting lets the carry reach minutes and degrees:
    // 29.99999 gives 108000 seconds, so 30, 0, 0 and never 60 seconds.
    const int secondi = Arrotonda(gradi * 3600);
    g = secondi / 3600;
    p = (secondi / 60) % 60;
    s = secondi % 60;
}

CString TestoGradiQuota(double gradi, const CStileQuota& stile)
{
    CString t;
    if (stile.usaGradi != 0 && stile.primiSecondi != 0) {
        int g, p, s;
        GradiPrimiSecondi(gradi, g, p, s);
        t.Format("%i%%%i%% %i%%%i%% %i%%%i%%", g, static_cast<int>(stile.codiceGradi), p,
                 static_cast<int>(stile.codicePrimi), s, static_cast<int>(stile.codiceSecondi));
        return t;
    }
    const CString numero = FormattaNumeroDecimali(gradi, DecimaliValidi(stile.decimali), true, false);
    if (stile.usaGradi == 0) return numero;
    t.Format("%s%%%i%%", static_cast<const char*>(numero), static_cast<int>(stile.codiceGradi));
    return t;
}

// "%216%5" yields symbol 216 and then character '5'; "%%" yields symbol 0, not a percent sign.
std::vector<CarattereQuota> LeggiCaratteriQuota(const CString& testo)
{
    std::vector<CarattereQuota> caratteri;
    const int n = testo.GetLength();
    for (int i = 0; i < n; ++i) {
        const unsigned char c = static_cast<unsigned char>(testo[i]);
        if (c != '%') {
            caratteri.push_back({false, c});
            continue;
        }
        // The code runs to the next "%" (or the end); its leading digits are the number.
        int j = i + 1;
        int codice = 0;
        bool cifre = true;
        for (; j < n && testo[j] != '%'; ++j) {
            const char d = testo[j];
            if (!cifre || d < '0' || d > '9') {
                cifre = false;
                continue;
            }
            // Past any font's codes: kept bounded so that a long run of digits cannot overflow.
            if (codice < 100000) codice = codice * 10 + (d - '0');
        }
        caratteri.push_back({true, codice});
        i = j; // the closing "%", or the end
    }
    return caratteri;
}

void CQuota::ImpaginaTesti(int modo)
{
    double theta = NormalizzaAngolo(angoloTesto);
    // Half a turn keeps the text readable along the same line.
    if (TestoRovesciato(theta)) theta -= PI_GRECO;
    const int giustifica = allineamento & 0x0F;
    const int verticale = stile.allineamentoVerticale;
    const double px = geometria.xc, py = geometria.yc;

    if (testo.IsEmpty()) {
        // A measure-only call creates nothing, not even the frame.
        if (modo & IMPAGINA_SOLO_MISURA) return;
        // The frame takes the size already held by the dimension; nothing is measured here.
        const double w = larghezzaTesto, h = altezzaTesto, d = stile.distanzaTesto;
        const double ux = std::cos(theta), uy = std::sin(theta);
        const double nx = std::cos(theta + MEZZO_PI), ny = std::sin(theta + MEZZO_PI);
        double ax, ay, bx, by;
        if (giustifica == 1) {
            ax = px, ay = py, bx = px + w * ux, by = py + w * uy;
        } else if (giustifica == 2) {
            ax = px - w * ux, ay = py - w * uy, bx = px, by = py;
        } else {
            ax = px + w / 2 * ux, ay = py + w / 2 * uy, bx = px - w / 2 * ux, by = py - w / 2 * uy;
        }
        double vicino = 0, lontano = 0;
        // Near and far edges of the frame, measured along the normal from the text position. With
        // distance 1 and height 3, mode 1 gives 1 to 4, mode 2 gives -4 to -1, and mode 3 is
        // centred at -1.5 to 1.5.
        if (verticale == 1) {
            vicino = d, lontano = d + h;
        } else if (verticale == 2) {
            vicino = -(d + h), lontano = -d;
        } else if (verticale == 3) {
            vicino = -h / 2, lontano = h / 2;
        }
        const double lati[4][4] = {
            {ax + vicino * nx, ay + vicino * ny, ax + lontano * nx, ay + lontano * ny},
            {bx + vicino * nx, by + vicino * ny, bx + lontano * nx, by + lontano * ny},
            {ax + vicino * nx, ay + vicino * ny, bx + vicino * nx, by + vicino * ny},
            {ax + lontano * nx, ay + lontano * ny, bx + lontano * nx, by + lontano * ny},
        };
        for (const auto& l : lati) {
            CSegmento* s = new (std::nothrow) CSegmento(l[0], l[1], 0, l[2], l[3], 0);
            if (s) etichetta.Add(s);
        }
        return;
    }

    if (stile.fileFont.IsEmpty() || stile.fileSimboli.IsEmpty()) return;
    std::unique_ptr<CFontQuota> font, simboli;
    if (g_apriFont) {
        if (!FileLeggibile(stile.fileFont) || !FileLeggibile(stile.fileSimboli)) return;
        font = g_apriFont(stile.fileFont);
        simboli = g_apriFont(stile.fileSimboli);
    } else {
        font = std::make_unique<CFontTestoSemplice>(stile.fileFont, nullptr);
        // Symbols are drawn in the text font's family too, since the style's codes are mapped to
        // ordinary characters.
        simboli = std::make_unique<CFontTestoSemplice>(stile.fileFont, &stile);
    }
    if (!font || !simboli) return;

    // Label entities present before this call are already in place; only those from here on are
    // transformed below.
    const INT_PTR k = etichetta.GetSize();
    double penna = 0, minY = 1e300, maxY = -1e300, maxX = -1e300;
    for (const CarattereQuota& c : LeggiCaratteriQuota(testo)) {
        CArrayEnti glifo;
        double avanzamento = 0;
        (c.simbolo ? simboli : font)->LeggiCarattere(c.codice, avanzamento, glifo);
        for (INT_PTR i = 0; i < glifo.GetSize(); ++i) {
            CEnte* e = glifo[i];
            if (!e) continue;
            // The shift comes before the extents are read, so that they are taken in the whole
            // line's coordinates.
            if (penna != 0) SpostaEnte(e, penna);
            const CQuadrotto& q = e->ingombro;
            if (q.ymin < minY) minY = q.ymin;
            if (q.ymax > maxY) maxY = q.ymax;
            if (q.xmax > maxX) maxX = q.xmax;
            // Glyphs not wanted in the label still count for the extents, and are freed here
            // because no list takes them over.
            if (modo & (IMPAGINA_SOLO_MISURA | IMPAGINA_SENZA_CARATTERI))
                delete e;
            else
                etichetta.Add(e);
        }
        if (std::isfinite(avanzamento)) penna += avanzamento;
    }
    // A text of blanks has no geometry: it is as wide as its advances and flat on the baseline,
    // rather than keeping the running extremes that would throw the extents out of range.
    if (minY > maxY) {
        minY = maxY = 0;
        maxX = penna;
    }

    const double scala = stile.altezzaCaratteri;
    // Glyphs are one unit high, so the extents times the character height give drawing sizes.
    // Width runs from the pen's start to the rightmost glyph edge; blanks after it add nothing.
    larghezzaTesto = maxX * scala;
    altezzaTesto = (maxY - minY) * scala;
    if (modo & IMPAGINA_SOLO_MISURA) return;

    // The pivot is in unscaled glyph units, so the distance is divided by the scale that will
    // multiply it again: distance 2 at height 4 is 0.5 here and 2 in the drawing.
    const double distanza = scala != 0 ? stile.distanzaTesto / scala : 0;
    const double pernoX = giustifica == 1 ? 0 : giustifica == 2 ? maxX : maxX / 2;
    double pernoY = (maxY + minY) / 2;
    // The pivot is the point that lands on the text position. Placed below the glyphs it leaves
    // the text above that position, placed above them it leaves the text below.
    if (verticale == 1)
        pernoY = minY - distanza;
    else if (verticale == 2)
        pernoY = maxY + distanza;
    Trasformazione t;
    InizializzaTrasformazione(&t);
    ImpostaPernoTrasformazione(&t, pernoX, pernoY);
    ImpostaDestinazioneTrasformazione(&t, px, py);
    ImpostaAngoloTrasformazione(&t, theta);
    ImpostaScalaTrasformazione(&t, scala, scala);
    for (INT_PTR i = k; i < etichetta.GetSize(); ++i)
        if (etichetta[i]) etichetta[i]->Trasforma(t);

    // Recorded even when the characters themselves were discarded; the size stored is the one just
    // computed.
    if (modo & IMPAGINA_REGISTRA)
        testi.AggiungiTesto(px, py, geometria.x1, geometria.y1, geometria.x2, geometria.y2, larghezzaTesto,
                            altezzaTesto, misura, testo);
}

// Null brings back the built-in plain font. The setting is shared by every dimension and is read
// at each layout, so labels already built keep their glyphs.
void ImpostaApriFontQuota(FunzioneApriFontQuota f) { g_apriFont = f; }
FunzioneApriFontQuota ApriFontQuota() { return g_apriFont; }
