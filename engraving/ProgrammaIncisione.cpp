// The engraving program writer: records field by field, little-endian, into a temporary file that
// replaces ZEVFRES.CLF only when the whole program has been written.
#include "engraving/ProgrammaIncisione.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "geometry/ClassificazionePunti.h"
#include "geometry/RegoleNumeriche.h"
#include "integration/ServiziParametri.h"
#include "integration/ServiziSistema.h"
#include "integration/Traduzione.h"
#include "platform/core/FileSystem.h"
#include "platform/core/Hooks.h"
#include "platform/core/ScrittoreBinario.h"
#include "platform/core/ScrittoreTesto.h"

namespace {
constexpr double PI_PROGRAMMA = 3.14159265358979323846;
// Degrees in a radian: radians are multiplied by it and degrees divided by it, so 90 / GRADI gives
// about 1.5708. The path's angles are in radians, the axis values a and c in degrees, and the
// motion records take radians again.
constexpr double GRADI = 180 / PI_PROGRAMMA;
constexpr UINT IDS_IMPOSSIBILE_SCRIVERE = 62815;
constexpr UINT IDS_ASSI_FUORI_LIMITI = 62934;
// The stop callback is asked at indices 4095, 8191 and so on; a path shorter than 4096 points is
// written without asking.
constexpr size_t PUNTI_AVANZAMENTO_INCISIONE = 4096;

// Bytes are placed one by one so that the layout does not depend on the host's byte order: 258
// becomes 02 01, and −1 becomes FF FF through the unsigned conversion.
void MettiI16(unsigned char* p, int16_t v)
{
    const auto u = static_cast<uint16_t>(v);
    p[0] = static_cast<unsigned char>(u & 0xFF);
    p[1] = static_cast<unsigned char>(u >> 8);
}

void MettiF64(unsigned char* p, double v)
{
    // The bit pattern is copied, not the number converted, so the 1e37 marks and fractions keep
    // every bit.
    const auto u = std::bit_cast<uint64_t>(v);
    for (int i = 0; i < 8; ++i) p[i] = static_cast<unsigned char>(u >> (8 * i));
}

// A text into a 30-byte area: blank-padded, cut to 30.
void MettiTesto(unsigned char* p, const char* testo)
{
    // The blanks go in first, so a null text leaves a blank area. A text of 30 characters or more
    // fills the area and no terminating zero is written.
    std::memset(p, ' ', 30);
    if (!testo) return;
    const size_t n = std::min<size_t>(std::strlen(testo), 30);
    std::memcpy(p, testo, n);
}

void ErroreScrittura(const CString& percorso)
{
    AfxMessageBox(TraduciStringa(IDS_IMPOSSIBILE_SCRIVERE) + "\n" + percorso, MB_OK | MB_ICONSTOP);
}

// Brings an angle in degrees into 0 up to but not including 360: −90 becomes 270.
double PortaIn360(double c)
{
    // fmod keeps the sign of its operand, hence the added turn. The last test is needed because a
    // tiny negative such as −1e-20 plus 360 rounds to exactly 360, which must become 0.
    c = std::fmod(c, 360.0);
    if (c < 0) c += 360;
    if (c >= 360) c -= 360;
    return c;
}

// Five decimals, to the nearest here and towards zero in Tronca5: 1.234567 gives 1.23457 and
// 1.23456.
double Arrotonda5(double v) { return std::round(v * 100000) / 100000; }
double Tronca5(double v) { return std::trunc(v * 100000) / 100000; }

// The drawing's name for the directory: no folder, no extension, at most 15 characters.
CString NomeDisegnoCLF(const CString& percorso)
{
    CString nome = percorso;
    // Both separators are searched and the later one wins; ReverseFind gives −1 when there is
    // none, so a bare name passes whole.
    const int barra = std::max(nome.ReverseFind('/'), nome.ReverseFind('\\'));
    if (barra >= 0) nome = nome.Mid(barra + 1);
    const int punto = nome.ReverseFind('.');
    // Only a dot after the first character starts an extension, so a name that begins with its
    // single dot is not emptied. "lavori/targa.dis" gives "targa".
    if (punto > 0) nome = nome.Left(punto);
    return nome.Left(15);
}
} // namespace

// Must run before each program, since the record count, the previous position and the A sign carry
// over from one call to the next. The 1e37 previous position marks "no move yet", and the reversed
// minimum and maximum let the first real value set both.
void CProgrammaIncisione::Azzera()
{
    contaRecord = 0;
    xPrec = yPrec = zPrec = 1e37;
    aPrec = cPrec = ANGOLO_ASSENTE_INCISIONE;
    segnoA = 1;
    cPrecedenteAssi = 0;
    for (int i = 0; i < 5; ++i) {
        minimi[i] = 1e37;
        massimi[i] = -1e37;
        lunghezze[i] = 0;
    }
}

// Writes one fixed-length record and returns the number of records so far, this one included;
// callers subtract 1 to get its zero-based index for later references. With a null file it only
// counts. The values array must hold at least conta elements, with conta limited to 20.
int CProgrammaIncisione::ScriviRecordCLFIncisione(CScrittoreBinario* file, int codice, const char* etichetta, int conta,
                                                  const double* valori, const char* nome1, const char* nome2)
{
    ++contaRecord;
    if (!file) return contaRecord;
    unsigned char r[LUNGHEZZA_RECORD_CLF_INCISIONE] = {};
    conta = std::clamp(conta, 0, 20);
    MettiI16(r, static_cast<int16_t>(codice));
    MettiI16(r + 2, static_cast<int16_t>(conta));
    MettiTesto(r + 4, etichetta);
    // Twenty-one slots of 8 bytes from offset 34. Slot 0 stays zero and value n goes to slot n, so
    // the first value lies at byte 42 and the area ends at 202. Slots past conta are zero.
    for (int i = 0; i < 21; ++i) MettiF64(r + 34 + 8 * i, i >= 1 && i <= conta && valori ? valori[i - 1] : 0.0);
    std::memset(r + 202, ' ', 30);
    MettiTesto(r + 232, nome1);
    MettiTesto(r + 262, nome2);
    file->Scrivi(r, sizeof r);
    return contaRecord;
}

// Takes the tool point and the head angles in degrees, converts the point to the position the
// machine is sent to, writes the motion record and updates the previous position, lengths and
// extents. xPrec, yPrec and zPrec therefore hold converted positions, not points of the path.
int CProgrammaIncisione::ScriviMovimentoCLFIncisione(CScrittoreBinario* file, double x, double y, double z, double a,
                                                     double c, int tipo, double fattore)
{
    const CParametriIncisione& p = *par;
    double v[12] = {};
    int conta = 11;
    // With probing on and both counts positive, the record gains a twelfth value, the cell number
    // counted along X first. It is taken here, before x and y are moved by the head geometry
    // below, because the grid refers to the tool point. A side without extent gives column or row
    // 0.
    if (tastatura && p.PassoX > 0 && p.PassoY > 0) {
        // The cell over the rounded counts, as the grid file lists them.
        const CQuadrotto& q = rettangoloTastatura;
        const int nx = std::max(Arrotonda(p.PassoX), 1), ny = std::max(Arrotonda(p.PassoY), 1);
        const double lx = (q.xmax - q.xmin) / nx, ly = (q.ymax - q.ymin) / ny;
        const int ix = lx > 0 ? std::clamp(Arrotonda((x - q.xmin) / lx), 0, nx - 1) : 0;
        const int iy = ly > 0 ? std::clamp(Arrotonda((y - q.ymin) / ly), 0, ny - 1) : 0;
        v[11] = ix + iy * nx;
        conta = 12;
    }
    // The position goes from the tool point back along the tool by its length plus the A axis
    // length. With both axis offsets zero and a length of 100, A 0 raises Z by 100, while A 90
    // with C at its start moves X by 100 and leaves Z. Angles of 999999 or more count as unset and
    // leave the point as given.
    if (std::fabs(a) < 999999 && std::fabs(c) < 999999) {
        const RigaMacchinaIncisione& m = macchina;
        const double ar = a / GRADI, cr = (c - m.AsseCstart) / GRADI;
        const double l = p.LunghezzaUtensile + m.AsseA_Lunghezza;
        const double g = l * std::sin(ar), h = l * std::cos(ar);
        // The axis offsets are those at A 90 with C at its start: there b and cr are 0 and they
        // are added unchanged. Otherwise they are turned first by the tilt in the X-Z plane, then
        // by C about Z.
        const double b = (90 - a) / GRADI;
        const double n = std::cos(b) * m.AsseA_DisassamentoX - std::sin(b) * m.AsseA_DisassamentoZ;
        const double o = std::sin(b) * m.AsseA_DisassamentoX + std::cos(b) * m.AsseA_DisassamentoZ;
        const double rr = n * std::cos(cr) - std::sin(cr) * m.AsseA_DisassamentoY;
        const double n2 = n * std::sin(cr) + std::cos(cr) * m.AsseA_DisassamentoY;
        x = x + g * std::cos(cr) + rr;
        y = y + g * std::sin(cr) + n2;
        z = z + h + o;
    }
    // A machine whose A range is given reversed gets A negated in the record. The stored aPrec and
    // the extents keep the sign they came with.
    const double segno = macchina.AsseAmin > macchina.AsseAmax ? -1 : 1;
    // Used as a divisor for the feed factors below, so a feed of zero or less is replaced by 1.
    const double avanzamento = p.Avanzamento > 0 ? p.Avanzamento : 1;
    v[0] = xPrec;
    v[1] = yPrec;
    v[2] = zPrec;
    v[3] = x;
    v[4] = y;
    v[5] = z;
    const char* etichetta = "POSIZIONAMENTO RAPIDO";
    int codice = 0;
    // Rapid moves have no feed factor: the old and new C and A start at v[6] and the last value is
    // the maximum-height flag. In the other moves the factor takes v[6] and the angles shift by
    // one place, both layouts filling eleven values.
    if (tipo == MOTO_RAPIDO || tipo == MOTO_RAPIDO_ZMAX) {
        v[6] = cPrec / GRADI;
        v[7] = c / GRADI;
        v[8] = segno * aPrec / GRADI;
        v[9] = segno * a / GRADI;
        v[10] = p.ZMax && tipo == MOTO_RAPIDO_ZMAX ? 1 : 0;
    } else {
        codice = 1;
        double f = fattore;
        if (tipo == MOTO_ACCOSTAMENTO) {
            etichetta = "ACCOSTAMENTO";
            // The approach speed as a share of the work feed: 500 against 2000 gives 0.25. It is
            // held between 0.01 and 1, so an approach is not written faster than the work.
            f = std::min(p.Accostamento / avanzamento, 1.0);
            if (f < 0.01) f = 0.01;
        } else if (tipo == MOTO_DISIMPEGNO) {
            etichetta = "DISIMPEGNO";
            // A retract has no upper limit, 3000 against 2000 giving 1.5. A share below 0.01, as
            // from a speed of 0, becomes 0.1.
            f = p.Disimpegno / avanzamento;
            if (f < 0.01) f = 0.1;
        } else {
            etichetta = "LAVORO";
        }
        v[6] = f;
        v[7] = cPrec / GRADI;
        v[8] = c / GRADI;
        v[9] = segno * aPrec / GRADI;
        v[10] = segno * a / GRADI;
    }
    // This method fills its record itself instead of calling ScriviRecordCLFIncisione, so it has
    // to count it too; the indices in the directory depend on the count.
    ++contaRecord;
    if (file) {
        // Motion records carry their label ended by a zero and nothing in the text areas.
        unsigned char r[LUNGHEZZA_RECORD_CLF_INCISIONE] = {};
        MettiI16(r, static_cast<int16_t>(codice));
        MettiI16(r + 2, static_cast<int16_t>(conta));
        std::memcpy(r + 4, etichetta, std::strlen(etichetta));
        for (int i = 0; i < conta; ++i) MettiF64(r + 34 + 8 * (i + 1), v[i]);
        file->Scrivi(r, sizeof r);
    }
    double d = std::sqrt((x - xPrec) * (x - xPrec) + (y - yPrec) * (y - yPrec) + (z - zPrec) * (z - zPrec));
    // Written as a negated test so that it also catches a NaN. The first moves start from the 1e37
    // marks and would otherwise add an enormous length.
    if (!(d <= 1e30)) d = 0;
    lunghezze[std::clamp(tipo, 0, 4)] += d;
    xPrec = x;
    yPrec = y;
    zPrec = z;
    aPrec = a;
    cPrec = c;
    const double valori[5] = {x, y, z, a, c};
    for (int i = 0; i < 5; ++i) {
        // Keeps the 1e37 Z of the first move, and any NaN, out of the extents that end up in the
        // INGOMBRI record and in LeggiIngombri.
        if (!(std::fabs(valori[i]) < 999999999)) continue;
        minimi[i] = std::min(minimi[i], valori[i]);
        massimi[i] = std::max(massimi[i], valori[i]);
    }
    return contaRecord;
}

// Finds the head angles A and C, in degrees, for a tool angle in radians. It returns true when the
// A sign was reversed at this point, which tells the caller to leave the cut and enter it again.
// The sign and the previous C are remembered, so the points must be passed in path order, each
// once, after Azzera.
bool CProgrammaIncisione::CalcolaAssiRotativi(int faccia, const RigaMacchinaIncisione& m, double angolo, double& a,
                                              double& c, bool& fuoriLimiti)
{
    fuoriLimiti = false;
    bool invertito = false;
    const int modo = par ? par->TipoIncisione : 0;
    if (modo != 2) {
        // Face 6 (the side face of a wrap) takes the head position mode 2 gives it with the
        // tool standing as these modes keep it (angle 90): A 90, C 90 + 180. As face 1 it asked
        // the head for a vertical tool on a face the machine page admits only with a tilting
        // axis or an angle head.
        static const double A[7] = {0, 0, 90, 90, 90, 90, 90};
        static const double C[7] = {0, 0, 180, 0, 270, 90, 270};
        // The tables are indexed by face number from 1; a number outside 1 to 6 is treated as face
        // 1.
        const int f = faccia >= 1 && faccia <= 6 ? faccia : 1;
        a = A[f] + m.AsseAstart;
        c = PortaIn360(C[f] + m.AsseCstart);
    } else if (faccia == 1) {
        // The tilt is measured from the upright tool: an angle of π/2 gives 0 and π gives 90,
        // before the axis start is added. It is first brought within half a turn, so 210 becomes
        // −150.
        auto calcola = [&](bool tronca) {
            double v = (angolo - PI_PROGRAMMA / 2) * GRADI * segnoA;
            v = std::fmod(v, 360.0);
            if (v > 180) v -= 360;
            if (v < -180) v += 360;
            v += m.AsseAstart;
            return tronca ? Tronca5(v) : Arrotonda5(v);
        };
        a = calcola(false);
        // Limits closer than 0.001 to each other mean that no range is given, and A is taken as
        // computed. The smaller value is used as the low end because a reversed range is allowed.
        if (std::fabs(m.AsseAmax - m.AsseAmin) > 0.001) {
            const double basso = std::min(m.AsseAmin, m.AsseAmax), alto = std::max(m.AsseAmin, m.AsseAmax);
            // Changes its argument as well as testing it: a value within 0.00002 of a limit is set
            // to that limit, so rounding at the fifth decimal does not put it outside.
            auto dentro = [&](double& v) {
                v = std::fmod(v, 360.0);
                if (std::fabs(v - basso) < 0.00002) v = basso;
                if (std::fabs(v - alto) < 0.00002) v = alto;
                return v >= basso && v <= alto;
            };
            if (!dentro(a)) {
                // The same tool direction is reached with the opposite tilt and C turned by 180.
                // With limits −120 and 90 and starts at 0, A 100 is refused and becomes −100 with
                // C 180. The new sign stays for the following points until it leaves the range in
                // turn, which avoids swinging back at each point. If both tilts fail, the program
                // is given up.
                segnoA = -segnoA;
                a = calcola(true);
                invertito = true;
                if (!dentro(a)) fuoriLimiti = true;
            }
        }
        c = PortaIn360((segnoA == 1 ? 0 : 180) + m.AsseCstart);
    } else {
        // On the side faces of a wrap the tilt is fixed and C follows the tool angle: with a start
        // of 0, an angle of π/2 gives C 270.
        a = m.AsseAstart + 90;
        c = Tronca5(m.AsseCstart + angolo * GRADI + (m.AsseCstart > 0 ? -180 : 180));
        // For this axis type C carries a sign as well. From a previous C of 0 or more it turns
        // negative when the shorter way goes down: 20 to 10 gives −10, 10 to 350 gives −350, while
        // 10 to 20 and 350 to 10 stay positive.
        if (m.AsseCtipo == 1) {
            c = PortaIn360(c);
            const double prima = cPrecedenteAssi;
            const double scarto = std::fabs(c - prima);
            // A change below 0.0021 degrees, also across the full turn, repeats the previous C
            // with its sign, so that rounding noise does not reverse it.
            if (scarto < 0.0021 || scarto > 360 - 0.0021) {
                c = prima;
            } else {
                if (c > prima + 180) c = -c;
                if (!(prima > c) || prima >= c + 180) {
                    // Zero cannot carry a sign, so values at either end of the turn are moved
                    // slightly inside it, to 0.001 or 359.999, and to −0.001 in the negative case
                    // below.
                    if (std::fabs(c) < 0.0001) c = 0.001;
                    else if (c > 359.9999) c = 359.999;
                } else {
                    c = -c;
                    if (std::fabs(c) < 0.0001) c = -0.001;
                }
            }
        }
    }
    cPrecedenteAssi = c;
    return invertito;
}

bool CProgrammaIncisione::ScriviPuntiTastatura(CScrittoreTesto& f) const
{
    const CParametriIncisione& p = *par;
    f.Scrivi(" %f\n", 1.0);
    f.Scrivi(" %f %i %i 0 0\n", p.PassoX * p.PassoY, Arrotonda(p.Velocita), Arrotonda(p.ZDisimpegno));
    const int nx = std::max(Arrotonda(p.PassoX), 0), ny = std::max(Arrotonda(p.PassoY), 0);
    const CQuadrotto& q = rettangoloTastatura;
    for (int iy = 0; iy < ny; ++iy)
        for (int ix = 0; ix < nx; ++ix)
            f.Scrivi("%f %f\n", q.xmin + (ix + 0.5) * (q.xmax - q.xmin) / nx, q.ymin + (iy + 0.5) * (q.ymax - q.ymin) / ny);
    return !f.Fallito();
}

// Gives the minimum and maximum of X, Y, Z, A and C in pairs, then the largest V radius. The
// values are those of the last program written; an axis without a recorded value still holds 1e37
// and −1e37.
void CProgrammaIncisione::LeggiIngombri(double valori[11]) const
{
    for (int i = 0; i < 5; ++i) {
        valori[2 * i] = minimi[i];
        valori[2 * i + 1] = massimi[i];
    }
    // As written: the wizard negates A for a reversed range (negated here too, it came back
    // un-negated and swapped).
    valori[10] = percorso ? percorso->raggioMassimoV : 0;
}

// Writes the whole program in one pass: an empty record 0, the fixed header records, the moves of
// the path, then the closing records that refer back to earlier ones by index, and finally record
// 0 again as the directory. The path has to come before the closing block, which needs the first
// clearance point and the extents gathered by the moves. Returns false on failure or stop;
// interrotto is true only for a stop.
bool CProgrammaIncisione::ScriviCLFIncisione()
{
    interrotto = false;
    if (!par || !percorso) return false;
    const CParametriIncisione& p = *par;
    Azzera();
    // Never the working directory: an unset folder is reported.
    if (cartella.IsEmpty()) {
        ErroreScrittura("ZEVFRES.CLF");
        return false;
    }
    // The names are simply joined, so the folder must end with its separator.
    const CString nomeFile = cartella + "ZEVFRES.CLF";
    const CString nomePunti = cartella + "punti.txt";
    // A fresh profile's folder exists from the first program on.
    PreparaCartella(cartella);
    ImpostaCursoreAttesa(true);
    // Restores the cursor on every way out of the method, the early returns included.
    struct CursoreIncisione
    {
        ~CursoreIncisione() { ImpostaCursoreAttesa(false); }
    } cursore;
    CScrittoreBinario f;
    if (!f.Apri(nomeFile)) {
        ErroreScrittura(nomeFile);
        return false;
    }
    // The angle head counts only away from face 1; it selects the tool record and the margin
    // around the extents.
    const bool angolare = p.NumeroPiano > 1 && p.Aggregato;
    const double ze = p.ZDisimpegno, za = p.ZAccostamento;
    // Header.
    ScriviRecordCLFIncisione(&f, 9999, "", 0, nullptr, nullptr, nullptr);
    {
        const double v[7] = {percorso->xmin, percorso->ymin, percorso->xmax, percorso->ymax, 0, 0,
                             static_cast<double>(macchina.Codice)};
        ScriviRecordCLFIncisione(&f, 9998, "INFO GENERALI", 7, v, nullptr, nullptr);
    }
    {
        CString titolo;
        titolo.Format("Vantrel %s", LeggiBuild().GetString());
        const double v[1] = {1};
        ScriviRecordCLFIncisione(&f, 9997, titolo, 1, v, nullptr, nullptr);
    }
    {
        // The next four records get indices 3, 4, 5 and 6, which the directory at the end lists as
        // fixed numbers: a record added or removed before them would shift those references.
        // Elements not listed in the arrays are zero, so each array is declared as long as the
        // count passed with it.
        const double xy[17] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 1};
        ScriviRecordCLFIncisione(&f, 1, "Default XY", 17, xy, nullptr, nullptr);
        const double tornio[17] = {1, 0, 0, 0, 0, 1, 0, -1, 0, 0, 4, -90};
        ScriviRecordCLFIncisione(&f, 2, "Default Tornitura", 17, tornio, nullptr, nullptr);
        const double zero[3] = {};
        ScriviRecordCLFIncisione(&f, 1, "Default Piano XY", 3, zero, nullptr, nullptr);
        ScriviRecordCLFIncisione(&f, 2, "Default Tornitura", 3, zero, nullptr, nullptr);
    }
    if (p.TipoIncisione == 2 || p.NumeroPiano > 1) {
        const double v[2] = {1, 51};
        ScriviRecordCLFIncisione(&f, 99, "Incisione Avvolta", 2, v, nullptr, nullptr);
    } else {
        const double v[3] = {1, 22, 1};
        ScriviRecordCLFIncisione(&f, 99, "Incisione", 3, v, nullptr, nullptr);
    }
    {
        const double v[7] = {ze, za, p.ZRiferimento, p.Accostamento, static_cast<double>(p.TipoIncisione),
                             angolare ? 1.0 : 0.0, static_cast<double>(p.NumeroPiano)};
        ScriviRecordCLFIncisione(&f, 122, "PAR SCR VERT", 7, v, nullptr, nullptr);
    }

    // The path.
    const std::vector<PuntoPercorso>& punti = percorso->principale;
    // At most 90, so a larger setting acts as 90.
    const int riduzione = std::clamp(p.Riduzione, 0, 90);
    const double profonditaMassima = percorso->profonditaRaggioMassimo;
    CPuntoXYZ primoDisimpegno;
    bool haPrimo = false;
    CPuntoXYZ puntoPrec, disimpegnoPrec, accostamentoPrec;
    double aPunto = ANGOLO_ASSENTE_INCISIONE, cPunto = ANGOLO_ASSENTE_INCISIONE;
    const bool faccia1 = p.NumeroPiano == 1;
    const int movimentoDisimpegno = p.TipoIncisione == 2 ? MOTO_DISIMPEGNO : MOTO_RAPIDO;
    for (size_t i = 0; i < punti.size(); ++i) {
        // A stop drops the temporary file, so the previous program stays in place.
        if (avanzamento && i % PUNTI_AVANZAMENTO_INCISIONE == PUNTI_AVANZAMENTO_INCISIONE - 1 &&
            !avanzamento(i, punti.size())) {
            f.Annulla();
            interrotto = true;
            return false;
        }
        const PuntoPercorso& q = punti[i];
        const bool ultimo = i + 1 == punti.size();
        const int codice = q.codice;
        // The last point is treated as if a movement followed, so that a cut reaching the end of
        // the path is closed like the others.
        const int prossimo = ultimo ? 0 : punti[i + 1].codice;
        const double t = q.t, angolo = q.angolo;
        // Measured from the reference height, where the surface is.
        const double tRelativo = t - p.ZRiferimento;
        double fattore = 1;
        // The feed share falls with depth, in proportion to the depth at the largest V radius.
        // With a reduction of 50, half that depth gives 0.75 and the full depth 0.5; a reduction
        // of 0 would give 0 there and is raised to 0.1 below. When that depth is practically zero
        // the division is skipped and the feed stays full.
        if (std::fabs(profonditaMassima) > 0.0002) fattore = 1 - (1 - riduzione / 100.0) * tRelativo / profonditaMassima;
        if (std::fabs(fattore) < 0.1) fattore = 0.1;
        CPuntoXYZ punto(q.x, q.y, q.z), disimpegno, accostamento;
        // In a wrap the tool leaves along its own angle in the X-Z plane, Y being untouched.
        // Clearances count from the surface: with ze 10 and a point 2 below it, the clearance
        // point lies 12 away.
        if (p.TipoIncisione == 2) {
            disimpegno = CPuntoXYZ(q.x + std::cos(angolo) * (ze - tRelativo), q.y, q.z + std::sin(angolo) * (ze - tRelativo));
            accostamento = CPuntoXYZ(q.x + std::cos(angolo) * (za - tRelativo), q.y, q.z + std::sin(angolo) * (za - tRelativo));
        } else {
            // Here the tool leaves along Z, and the depth below the reference is added so that the
            // clearance is again measured from the surface. A point above the reference adds
            // nothing.
            const double alza = tRelativo < 0 ? -tRelativo : 0;
            disimpegno = CPuntoXYZ(q.x, q.y, q.z + ze + alza);
            accostamento = CPuntoXYZ(q.x, q.y, q.z + za + alza);
        }
        // The clearances are built in the drawing's own axes and only then changed to those of the
        // face, so this has to follow the block above.
        PermutaAssi(p.NumeroPiano, &disimpegno.x, &disimpegno.y, &disimpegno.z);
        PermutaAssi(p.NumeroPiano, &accostamento.x, &accostamento.y, &accostamento.z);
        PermutaAssi(p.NumeroPiano, &punto.x, &punto.y, &punto.z);
        if (!haPrimo) {
            primoDisimpegno = disimpegno;
            haPrimo = true;
        }
        double a = 0, c = 0;
        bool fuori = false;
        // Called for lifts as well as cuts, because the C and the A sign chosen here carry over to
        // the next point.
        const bool invertito = CalcolaAssiRotativi(p.NumeroPiano, macchina, angolo, a, c, fuori);
        if (fuori) {
            f.Annulla();
            MessaggioDaId(IDS_ASSI_FUORI_LIMITI, MB_OK | MB_ICONSTOP);
            return false;
        }
        // The A sign changed in the middle of a cut. The tool backs out to the previous clearance
        // point with the old angles, turns there, comes down again to the previous point and
        // starts a new cut from it; otherwise the head would turn half round inside the material.
        if (invertito && codice == PERCORSO_LAVORO && i > 0) {
            ScriviMovimentoCLFIncisione(&f, disimpegnoPrec.x, disimpegnoPrec.y, disimpegnoPrec.z, aPunto, cPunto,
                                        MOTO_RAPIDO, 1);
            ScriviMovimentoCLFIncisione(&f, disimpegnoPrec.x, disimpegnoPrec.y, disimpegnoPrec.z, a, c, MOTO_RAPIDO, 1);
            ScriviMovimentoCLFIncisione(&f, accostamentoPrec.x, accostamentoPrec.y, accostamentoPrec.z, a, c,
                                        MOTO_RAPIDO, 1);
            ScriviMovimentoCLFIncisione(&f, puntoPrec.x, puntoPrec.y, puntoPrec.z, a, c, MOTO_ACCOSTAMENTO, 1);
            ScriviRecordCLFIncisione(&f, 107, "PRIMO ENTE", 0, nullptr, nullptr, nullptr);
        }
        // Closes a cut, with its last work move when asked: record 108 must stand before that
        // move. On face 1 the final retract itself goes to the maximum height; on the other faces
        // the tool first leaves the face and then takes a separate move with Z at ze.
        auto fineTaglio = [&](bool conLavoro) {
            if (conLavoro) {
                ScriviRecordCLFIncisione(&f, 108, "ULTIMO ENTE", 0, nullptr, nullptr, nullptr);
                ScriviMovimentoCLFIncisione(&f, punto.x, punto.y, punto.z, a, c, MOTO_LAVORO, fattore);
            }
            if (faccia1) {
                ScriviMovimentoCLFIncisione(&f, disimpegno.x, disimpegno.y, disimpegno.z, a, c,
                                            ultimo ? MOTO_RAPIDO_ZMAX : MOTO_RAPIDO, 1);
            } else {
                ScriviMovimentoCLFIncisione(&f, disimpegno.x, disimpegno.y, disimpegno.z, a, c, MOTO_RAPIDO, 1);
                if (ultimo) ScriviMovimentoCLFIncisione(&f, disimpegno.x, disimpegno.y, ze, a, c, MOTO_RAPIDO_ZMAX, 1);
            }
        };
        // Each point is judged together with the next. For codes 0, 2, 2, 0 the first descends and
        // opens the cut with record 107, the second is a plain work move, and the third closes the
        // cut and retracts. A lift followed by work also opens a cut, so that case is tested
        // before the plain lift.
        if (codice == PERCORSO_LAVORO && prossimo == PERCORSO_LAVORO) {
            ScriviMovimentoCLFIncisione(&f, punto.x, punto.y, punto.z, a, c, MOTO_LAVORO, fattore);
        } else if (codice == PERCORSO_LAVORO) {
            fineTaglio(true);
        } else if (prossimo == PERCORSO_LAVORO) {
            if (i == 0) {
                // The first move changes only X and Y: Z and the angles repeat their previous
                // values, still the unset marks left by Azzera. Z and the head follow in the next
                // move, once the tool is over the start.
                ScriviMovimentoCLFIncisione(&f, disimpegno.x, disimpegno.y, zPrec, aPrec, cPrec, MOTO_RAPIDO_ZMAX, 1);
                ScriviMovimentoCLFIncisione(&f, disimpegno.x, disimpegno.y, disimpegno.z, a, c, MOTO_RAPIDO, 1);
            } else {
                ScriviMovimentoCLFIncisione(&f, disimpegno.x, disimpegno.y, disimpegno.z, a, c, movimentoDisimpegno, 1);
            }
            ScriviMovimentoCLFIncisione(&f, accostamento.x, accostamento.y, accostamento.z, a, c, MOTO_RAPIDO, 1);
            ScriviMovimentoCLFIncisione(&f, punto.x, punto.y, punto.z, a, c, MOTO_ACCOSTAMENTO, 1);
            ScriviRecordCLFIncisione(&f, 107, "PRIMO ENTE", 0, nullptr, nullptr, nullptr);
        } else if (codice == PERCORSO_SOLLEVA) {
            ScriviMovimentoCLFIncisione(&f, disimpegno.x, disimpegno.y, disimpegno.z, a, c, movimentoDisimpegno, 1);
        } else {
            fineTaglio(false);
        }
        puntoPrec = punto;
        disimpegnoPrec = disimpegno;
        accostamentoPrec = accostamento;
        aPunto = a;
        cPunto = c;
    }

    // Closing block.
    const double raggio = p.RaggioUtensile;
    // A tool name that does not start with digits gives 0.
    const double numeroUtensile = std::atoi(p.Utensile);
    int indiceUtensile = 0, indiceTecnologia = 0, indiceMacchina = 0, indicePiano = 0, indiceOrigine = 0,
        indiceIngombri = 0;
    {
        const double v[14] = {angolare ? 10.0 : 9.0, 1, 2 * raggio, raggio, 4, 0, 0, 0, 0, 0, 100,
                              p.SensoRotazione != 1 ? 1.0 : 0.0, ze, za};
        // The count returned includes the record just written, hence the 1 taken off; ESEGUI TECNO
        // below names the tool by this index.
        indiceUtensile = ScriviRecordCLFIncisione(&f, 888, angolare ? "Aggregato" : "Utensile bulino", 14, v,
                                                  p.Utensile, nullptr) - 1;
    }
    {
        // The two references are packed into one number: external counts 2 and internal 1, so both
        // give 3.
        const double v[13] = {0, 0, 0, 0, p.Avanzamento, p.Rotazione, 0,
                              2.0 * (p.RefEsterno ? 1 : 0) + (p.RefInterno ? 1 : 0), numeroUtensile};
        indiceTecnologia = ScriviRecordCLFIncisione(&f, 0, "", 13, v, nullptr, nullptr) - 1;
    }
    {
        const double v[20] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 15, 0, 0, 0, 0, 40000, 200, 30, 0, -1};
        indiceMacchina = ScriviRecordCLFIncisione(&f, 1, macchina.Nome, 20, v, nullptr, nullptr) - 1;
    }
    {
        const double v[4] = {1, 4, PI_PROGRAMMA, 0};
        indicePiano = ScriviRecordCLFIncisione(&f, 4, "CARICA PIANO", 4, v, nullptr, nullptr) - 1;
        const double o[2] = {1, 6};
        indiceOrigine = ScriviRecordCLFIncisione(&f, 5, "CARICA ORIGINE", 2, o, nullptr, nullptr) - 1;
        const double fs[2] = {1, p.Avanzamento};
        ScriviRecordCLFIncisione(&f, 49, "FEED & SPEED", 2, fs, nullptr, nullptr);
        // Refers to the technology record by index, so that record must already have been written.
        const double cu[2] = {1, static_cast<double>(indiceTecnologia)};
        ScriviRecordCLFIncisione(&f, 50, "CAMBIO UTENSILE", 2, cu, nullptr, nullptr);
    }
    // The grid file is made now and put in place only once the program is complete.
    CScrittoreTesto puntiTesto;
    const bool conPunti = p.TipoTastatura != 0;
    // A failure in the grid file also gives up the program, so that a probing program is not put
    // in place without its points.
    if (conPunti && (!puntiTesto.Apri(nomePunti) || !ScriviPuntiTastatura(puntiTesto))) {
        f.Annulla();
        puntiTesto.Annulla();
        ErroreScrittura(nomePunti);
        return false;
    }
    {
        const double v[15] = {ze, za, ze, 0, 0, p.ZMax ? 1.0 : 0.0, numeroUtensile, primoDisimpegno.x,
                              primoDisimpegno.y, primoDisimpegno.z, static_cast<double>(p.TipoTastatura), p.PassoX,
                              p.PassoY, p.Velocita, p.Disimpegno};
        ScriviRecordCLFIncisione(&f, 129, "INFO TECNO", 15, v, p.Utensile, "Kastroma: tastatura 10,11,12,13");
    }
    {
        double v[19] = {1, 8, static_cast<double>(indiceUtensile), 0, 0, 1};
        ScriviRecordCLFIncisione(&f, 6, "ESEGUI TECNO", 19, v, nullptr, nullptr);
    }
    {
        // The record holds the extents twice, as reached and with the margin. Faces 2 to 5 shift
        // the whole box along one axis, face 6 widens it on all four sides: on face 3, X 100 to
        // 200 with a margin of 327 becomes −227 to −127.
        const double margine = angolare ? 195 : 327;
        double x0 = minimi[0], y0 = minimi[1], x1 = massimi[0], y1 = massimi[1];
        switch (p.NumeroPiano) {
        case 2: x0 += margine; x1 += margine; break;
        case 3: x0 -= margine; x1 -= margine; break;
        case 4: y0 += margine; y1 += margine; break;
        case 5: y0 -= margine; y1 -= margine; break;
        case 6: x0 -= margine; y0 -= margine; x1 += margine; y1 += margine; break;
        default: break;
        }
        const double v[10] = {minimi[0], minimi[1], minimi[2], massimi[0], massimi[1], massimi[2], x0, y0, x1, y1};
        indiceIngombri = ScriviRecordCLFIncisione(&f, 80, "INGOMBRI", 10, v, nullptr, nullptr) - 1;
    }
    // The directory over record 0.
    const int totale = contaRecord;
    // All records have the same length, so writing from the start replaces exactly the empty
    // record 0.
    if (!f.VaiA(0)) {
        f.Annulla();
        puntiTesto.Annulla();
        ErroreScrittura(nomeFile);
        return false;
    }
    {
        const double v[20] = {3,
                              4,
                              5,
                              6,
                              static_cast<double>(indiceTecnologia),
                              static_cast<double>(indiceMacchina),
                              static_cast<double>(indicePiano),
                              static_cast<double>(indicePiano),
                              static_cast<double>(indiceOrigine),
                              static_cast<double>(indiceIngombri),
                              0,
                              1,
                              static_cast<double>(totale),
                              static_cast<double>(totale)};
        CString etichetta;
        etichetta.Format("%s/%s", NomeDisegnoCLF(disegno).GetString(), macchina.Descrizione.GetString());
        ScriviRecordCLFIncisione(&f, 9999, etichetta.Left(29), 20, v, nullptr, nullptr);
        contaRecord = totale;
    }
    // The program is closed before the grid file; if that fails, the new points are dropped as
    // well.
    if (!f.Chiudi()) {
        puntiTesto.Annulla();
        ErroreScrittura(nomeFile);
        return false;
    }
    if (conPunti) {
        if (!puntiTesto.Chiudi()) {
            ErroreScrittura(nomePunti);
            return false;
        }
    } else {
        // Without probing, a grid file from an earlier program must not remain beside this one.
        std::remove(nomePunti);
    }
    return true;
}
