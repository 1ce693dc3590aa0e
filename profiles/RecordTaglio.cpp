// The records a profile writes into a CLF cutting program: one self-contained cut.
#include <cmath>
#include <cstdlib>
#include <string>

#include "document/ImpostazioniGriglia.h"
#include "document/format/RegistroFormato.h"
#include "geometry/DistanzaElementi.h"
#include "geometry/FormatoNumeri.h"
#include "profiles/CProfilo.h"
#include "profiles/RecordTaglio.h"
#include "platform/core/ScrittoreTesto.h"

namespace {

// Its mere presence on the starting member adds the SFONDA record, whatever its value.
constexpr int ATTRIBUTO_SFONDAMENTO = -97;

// Start coordinates this close to 0 are written as 0, so that a post-processor sees no -1e-5.
double ArrotondaInizio(double v) { return std::fabs(v) <= TOLLERANZA_GEOMETRICA ? 0.0 : v; }

// An explicit colour index (attribute -17) stands for the entity's own colour.
int IndicePaletta(CEnte* e)
{
    int indice = -1;
    // An attribute outside 0 to 15 is ignored, because the result indexes tables of 16 entries.
    if (e->LeggiAttributoIntero(-17, indice) >= 0 && indice >= 0 && indice < 16) return indice;
    return IndiceColore16(e->Colore());
}

} // namespace

// Marks the longest valid prefix by hand and converts only that: " -2.5e1mm" yields "-2.5e1", that
// is -25.
double ValoreNumericoIniziale(const char* testo)
{
    if (!testo) return 0;
    const char* p = testo;
    while (*p == ' ' || *p == '\t') ++p;
    const char* inizio = p;
    if (*p == '+' || *p == '-') ++p;
    const char* cifre = p;
    while (*p >= '0' && *p <= '9') ++p;
    bool intere = p > cifre;
    bool decimali = false;
    if (*p == '.') {
        const char* q = p + 1;
        while (*q >= '0' && *q <= '9') ++q;
        decimali = q > p + 1;
        // The point is taken only with a digit on at least one side: "5." and ".5" are numbers, a
        // lone "." is not.
        if (intere || decimali) p = q;
    }
    if (!intere && !decimali) return 0;
    if (*p == 'e' || *p == 'E') {
        const char* q = p + 1;
        if (*q == '+' || *q == '-') ++q;
        const char* esponente = q;
        while (*q >= '0' && *q <= '9') ++q;
        // An exponent without digits is left out, so "3e+" reads as 3.
        if (q > esponente) p = q;
    }
    // Only the characters checked above are read, so no hex or "inf"; the point whatever the locale.
    std::string numero(inizio, static_cast<size_t>(p - inizio));
    double v = LeggiNumeroC(numero.c_str());
    // An infinite or NaN result counts as 0 and so cannot reach a record.
    return std::isfinite(v) ? v : 0;
}

// Each offending character is replaced by exactly one blank, so the text keeps its length; a null
// text gives an empty field.
CString CampoCLF(const char* testo)
{
    CString t = testo ? testo : "";
    t.Replace('\r', ' ');
    t.Replace('\n', ' ');
    t.Replace(',', ' ');
    return t;
}

CString CampoCitatoCLF(const char* testo)
{
    CString t = testo ? testo : "";
    t.Replace('\r', ' ');
    t.Replace('\n', ' ');
    t.Replace('"', '\'');
    return t;
}

// Together with SecondaClasseColore this gives the two class fields of every LINE and CIRCLE
// record: index 12 gives 1 here and 2 there. An index outside the table gives 0.
int CProfilo::PrimaClasseColore(int indice)
{
    static const int classi[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 1, 0, 1, 0};
    return indice >= 0 && indice < 16 ? classi[indice] : 0;
}

int CProfilo::SecondaClasseColore(int indice)
{
    static const int classi[16] = {0, 0, 0, 0, 0, 3, 2, 1, 0, 1, 0, 3, 2, 0, 0, 0};
    return indice >= 0 && indice < 16 ? classi[indice] : 0;
}

// The single name fills all three description fields of the icon record.
int CProfilo::ScriviLavorazione(CScrittoreTesto* file, const char* nome, int icona, int flag,
                                const CString* valoriColore, bool offset)
{
    return ScriviLavorazioneCorpo(file, nome, nome, nome, icona, flag, valoriColore, offset);
}

// Writes the optional icon records, the opening, one or two records per member and the closing.
// Bit 0 of flag asks for the icon records and bit 1 for END MACRO, so 3 gives both. The result is
// -1 for a file that is not open or has failed, 0 for an empty profile, otherwise the member
// count, which includes members that gave no record.
int CProfilo::ScriviLavorazioneCorpo(CScrittoreTesto* file, const char* descrizione1, const char* descrizione2,
                                     const char* descrizione3, int icona, int flag, const CString* valoriColore,
                                     bool offset, bool latoScarto)
{
    if (!file || !file->Aperto()) return -1;
    const int n = static_cast<int>(GetSize());
    // A profile without members has no start for the opening records: no cut is written.
    if (n == 0) return 0;

    if (flag & 1) {
        file->Scrivi("32,DATIICONA,%s,%s,%s,%.15g,%.15g,%.15g,%.15g,%i\n", CampoCLF(descrizione1).GetString(),
                     CampoCLF(descrizione2).GetString(), CampoCLF(descrizione3).GetString(), Area, 0.0,
                     Ingombro.Larghezza(), Ingombro.Altezza(), icona);
        CPuntoXYZ inizio;
        PuntoIniziale(inizio);
        file->Scrivi("17,ICONA,%i,%.15g,%.15g,0,%i,%.15g,%.15g,0,0\n", icona, Ingombro.CentroX(), Ingombro.CentroY(),
                     icona, ArrotondaInizio(inizio.x), ArrotondaInizio(inizio.y));
    }

    // The records below carry no start point, so the GOTO written here for member 0 is where the
    // first of them begins.
    ScriviInizioLavorazione(file, 0, offset, latoScarto);

    for (int i = 0; i < n; ++i) {
        CEnte* e = GetAt(i);
        if (!e) continue;
        const int tipo = e->Tipo();
        if (tipo != ENTE_SEGMENTO && tipo != ENTE_ARCO && tipo != ENTE_CERCHIO) continue;
        const int indice = IndicePaletta(e);
        const int c1 = PrimaClasseColore(indice), c2 = SecondaClasseColore(indice);
        // valoriColore is indexed by palette index, so the caller's array needs an entry for each
        // of the 16 colours.
        const double valore = valoriColore ? ValoreNumericoIniziale(valoriColore[indice]) : 0.0;
        const GeometriaEnte& g = e->geometria;
        if (tipo == ENTE_SEGMENTO) {
            // Only the end point is written: the start is the end of the previous record, so the
            // members must come in running order.
            file->Scrivi("2,LINE,%.15g,%.15g,%i,%i,%.15g\n", g.x2, g.y2, c1, c2, valore);
        } else if (tipo == ENTE_ARCO) {
            // The radius keeps its sign, which DistanzaLatoTaglio takes as the direction of
            // travel.
            file->Scrivi("3,CIRCLE,%.15g,%.15g,%.15g,%.15g,%.15g,%i,%i,%.15g\n", g.x2, g.y2, g.xc, g.yc, g.raggio, c1,
                         c2, valore);
        } else {
            // Two half circles, closing where the opening record started it.
            file->Scrivi("3,CIRCLE,%.15g,%.15g,%.15g,%.15g,%.15g,%i,%i,%.15g\n", g.xc - g.raggio, g.yc, g.xc, g.yc,
                         g.raggio, c1, c2, valore);
            // For centre (10, 5) and radius 2 the cut opens at (12, 5), the first half ends at (8,
            // 5) and this one returns to (12, 5).
            file->Scrivi("3,CIRCLE,%.15g,%.15g,%.15g,%.15g,%.15g,%i,%i,%.15g\n", g.xc + g.raggio, g.yc, g.xc, g.yc,
                         g.raggio, c1, c2, valore);
        }
    }

    ScriviFineLavorazione(file);
    if (flag & 2) file->Scrivi("18,END MACRO\n");
    // A program cut short (disk full) must not pass for a whole one.
    return file->Fallito() ? -1 : n;
}

// Moves to the start of the given member and opens the cut. The compensation side comes from the
// profile's direction, unless the member has the lead-in colour, when the geometry decides.
void CProfilo::ScriviInizioLavorazione(CScrittoreTesto* file, int indice, bool offset, bool latoScarto)
{
    if (!file || indice < 0 || indice >= GetSize() || !GetAt(indice)) return;
    CEnte* e = GetAt(indice);
    CPuntoXYZ p;
    if (e->Tipo() == ENTE_CERCHIO) p = CPuntoXYZ(e->geometria.xc + e->geometria.raggio, e->geometria.yc);
    // A point member has its position but no start of its own.
    else if (!e->PuntoIniziale(p)) e->Centro(p);

    file->Scrivi("1,GOTO RAP,%.15g,%.15g\n", ArrotondaInizio(p.x), ArrotondaInizio(p.y));
    file->Scrivi("5,CUTTING\n");
    if (e->TipoAttributo(ATTRIBUTO_SFONDAMENTO) != 0) {
        int valore = 1;
        e->LeggiAttributoIntero(ATTRIBUTO_SFONDAMENTO, valore);
        file->Scrivi("113,SFONDA,%i\n", valore);
    }
    // Written with or without an offset, to pair with the DEF,OFF of ScriviFineLavorazione.
    file->Scrivi("13,DEF,ON,1\n");
    if (!offset) return;

    // Inside is on the left of a counter-clockwise profile, on the right of a clockwise one.
    const bool dentroASinistra = Verso == VERSO_ANTIORARIO;
    // Without latoScarto, or on an open profile, the inside is taken. Otherwise an odd Profondita
    // means inside and an even one outside: a counter-clockwise closed profile gets RGT at depth 0
    // and LFT at depth 1.
    const bool scartoDentro = !latoScarto || !Chiuso || (Profondita & 1) != 0;
    const char* lato = dentroASinistra == scartoDentro ? "LFT" : "RGT";
    const int entrata = Visualizzazione().indiciAttacchi[0];
    if (IndicePaletta(e) == entrata) {
        // The lead-in's start lies on the side of the contour that the tool must keep to.
        const int n = static_cast<int>(GetSize());
        // Looks for the first member that is not of the lead-in colour. The search stops at n - 1,
        // so j stays a valid index even when every member has that colour.
        int j = 0;
        while (j < n - 1 && (!GetAt(j) || IndicePaletta(GetAt(j)) == entrata)) ++j;
        CEnte* contorno = GetAt(j);
        ElementoGeometrico vicino1, vicino2;
        double d = 0;
        // The line or circle is tried first because it has a side everywhere; the distance between
        // elements serves only where no such side exists, as for a segment of no length.
        if (contorno && !DistanzaLatoTaglio(contorno->geometria, p.x, p.y, d))
            d = DistanzaElementi(ElementoPunto(p.x, p.y), contorno->geometria, &vicino1, &vicino2, 0,
                                 TOLLERANZA_GEOMETRICA);
        // For a contour from (0, 0) to (10, 0) and a lead-in starting at (0, -3), d is -3 and the
        // side is RGT. A distance of exactly 0 gives LFT.
        lato = d < 0 ? "RGT" : "LFT";
    }
    file->Scrivi("4,OFFSET,%s,1\n", lato);
}

bool DistanzaLatoTaglio(const ElementoGeometrico& g, double x, double y, double& d)
{
    if (g.tipo == ELEMENTO_ARCO || g.tipo == ELEMENTO_CERCHIO) {
        // A positive radius runs counter-clockwise, so its left is the inside: with radius 5, a
        // point 3 from the centre gives 2, and with radius -5 it gives -2.
        d = (std::fabs(g.raggio) - std::hypot(x - g.xc, y - g.yc)) * (g.raggio < 0 ? -1 : 1);
        return true;
    }
    if (g.tipo != ELEMENTO_SEGMENTO) return false;
    const double dx = g.x2 - g.x1, dy = g.y2 - g.y1, l = std::hypot(dx, dy);
    // Written as a negation so that a NaN length is refused along with zero.
    if (!(l > 0)) return false;
    // The cross product of the direction and the vector to the point, divided by the length, is
    // the signed distance.
    d = (dx * (y - g.y1) - dy * (x - g.x1)) / l;
    return true;
}

// Closes in the reverse order of the opening; OFFSET,OFF is written even if no offset was switched
// on.
void CProfilo::ScriviFineLavorazione(CScrittoreTesto* file)
{
    if (!file) return;
    file->Scrivi("4,OFFSET,OFF\n");
    file->Scrivi("13,DEF,OFF,1\n");
}
