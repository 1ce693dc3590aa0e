/*
 * Turns entities and document totals into the display strings and sums the view shows, without
 * touching a window. TestoEnte assembles one entity's text from the small string helpers, which
 * translate words and format numbers so that all rows read alike. ContaStatistiche gathers raw
 * counts, lengths and extents into a Statistiche, and TestiDelleStatistiche then turns that into
 * text, so the counting has to run first. SommaTempiCosti works apart from both: it walks only the
 * document's technology layer and sorts path lengths by index.
 */
#include "commands/view/Riepiloghi.h"

#include <cmath>
#include <cstdlib>

#include "blocks/CBlocco.h"
#include "document/CVantrelDoc.h"
#include "document/ImpostazioniGriglia.h"
#include "entities/CCurva.h"
#include "geometry/FormatoNumeri.h"
#include "integration/Traduzione.h"

namespace {

// The Italian word is itself what goes to TraduciTesto, so rewording a literal at a call site also
// changes what is looked up.
CString T(const char* testo) { return TraduciTesto(CString(testo)); }
CString N(double v) { return FormattaNumero(v, true); }
CString Angolo(double radianti) { return FormattaAngolo(radianti, true); }

// The labels are joined as given, untranslated, unlike the word in Valore: they are coordinate
// names such as XC or DX. The casts are needed because Format takes variable arguments and %s
// expects a plain character pointer.
CString Coppia(const char* a, double x, const char* b, double y)
{
    CString s;
    s.Format("%s=%s %s=%s", a, static_cast<const char*>(N(x)), b, static_cast<const char*>(N(y)));
    return s;
}

CString Valore(const char* parola, const CString& valore)
{
    CString s;
    s.Format("%s=%s", static_cast<const char*>(T(parola)), static_cast<const char*>(valore));
    return s;
}

// The break goes before every row but the first, so the text never ends with one. An empty row
// still gets its break and shows as a blank line.
CString Righe(std::initializer_list<CString> righe)
{
    CString s;
    bool prima = true;
    for (const CString& r : righe) {
        if (!prima) s += "\n";
        s += r;
        prima = false;
    }
    return s;
}

// Starting from 0 means an entity whose tangent cannot be read shows angle 0 rather than an
// uninitialised value.
double AngoloIniziale(CEnte* e)
{
    double a = 0;
    e->AngoloTangente(0, a);
    return a;
}

} // namespace

// Each kind picks its own rows; the title row is the translated kind followed by the layer, such
// as "(3:Name)". A layer number the document does not know still shows, as "(3:)". The casts to
// CCurva and CBlocco are unchecked and rely on Tipo() matching the real class.
CString TestoEnte(CEnte* e, const CVantrelDoc& doc)
{
    if (!e) return {};
    CString livello;
    if (const CLivello* l = doc.TrovaLivello(e->numeroLivello))
        livello.Format("(%i:%s)", l->numero, static_cast<const char*>(l->nome));
    else
        livello.Format("(%i:)", static_cast<int>(e->numeroLivello));
    const GeometriaEnte& g = e->geometria;
    auto titolo = [&](const char* parola) { return T(parola) + " " + livello; };
    switch (e->Tipo()) {
    case ENTE_PUNTO: return Righe({titolo("Punto"), Coppia("XC", g.xc, "YC", g.yc)});
    case ENTE_SEGMENTO:
        return Righe({titolo("Segmento"), Coppia("X1", g.x1, "Y1", g.y1), Coppia("X2", g.x2, "Y2", g.y2),
                      Valore("Angolo", Angolo(AngoloIniziale(e))), Valore("Lunghezza", N(g.lunghezza))});
    // The sign of the radius carries the arc's direction (positive is counterclockwise), so only
    // its absolute value is shown.
    case ENTE_ARCO: {
        CString angoli;
        angoli.Format("A=%s B=%s", static_cast<const char*>(Angolo(g.angolo1)), static_cast<const char*>(Angolo(g.angolo2)));
        return Righe({titolo("Arco"), Coppia("X1", g.x1, "Y1", g.y1), Coppia("X2", g.x2, "Y2", g.y2), angoli,
                      Coppia("XC", g.xc, "YC", g.yc), Valore("Raggio", N(std::fabs(g.raggio))),
                      Valore("Lunghezza", N(g.lunghezza))});
    }
    case ENTE_CERCHIO:
        return Righe({titolo("Cerchio"), Coppia("XC", g.xc, "YC", g.yc), Valore("Raggio", N(std::fabs(g.raggio))),
                      Valore("Lunghezza", N(g.lunghezza))});
    case ENTE_RETTA: return Righe({titolo("Retta"), Valore("Angolo", Angolo(AngoloIniziale(e)))});
    case ENTE_CURVA: {
        int tipo = 0;
        double tolleranza = 0;
        bool chiusa = false;
        static_cast<CCurva*>(e)->LeggiParametri(tipo, tolleranza, chiusa);
        // Indexed by the type LeggiParametri returns, so the order of the names matters. A type
        // outside 0 to 3 gives an empty row instead of reading past the table.
        static const char* const tipi[] = {"Segmenti", "Archi", "Archi Tangenti", "CSpline"};
        return Righe({titolo("Curva"), T(chiusa ? "Chiusa" : "Aperta"), tipo >= 0 && tipo < 4 ? T(tipi[tipo]) : CString(),
                      Valore("Tolleranza", N(tolleranza))});
    }
    case ENTE_SEMIRETTA:
        return Righe({titolo("Semiretta"), Coppia("X1", g.x1, "Y1", g.y1), Valore("Angolo", Angolo(AngoloIniziale(e)))});
    case ENTE_BLOCCO: {
        auto* b = static_cast<CBlocco*>(e);
        CString nome = b->nome;
        // A code that does not start with a number reads as 0 and leaves the bare name; code "12"
        // with name "Flangia" gives "12.Flangia".
        if (const int codice = std::atoi(b->codice); codice != 0) nome.Format("%i.%s", codice, static_cast<const char*>(b->nome));
        const CPuntoXYZ p = b->Inserimento();
        CString posto;
        posto.Format("X=%s Y=%s A=%s\xB0", static_cast<const char*>(N(p.x)), static_cast<const char*>(N(p.y)),
                     static_cast<const char*>(Angolo(b->Angolo())));
        const CQuadrotto q = b->Estensione();
        CString testo = Righe({nome, posto, Coppia("DX", q.Larghezza(), "DY", q.Altezza())});
        // Only the two part kinds get the extra line with material, thickness and orientability. A
        // part without attribute -28 counts as orientable, hence the reset to 1 when the read
        // returns a negative value; any stored value other than 1 shows as "no".
        if (b->tipoBlocco == BLOCCO_PEZZO || b->tipoBlocco == BLOCCO_PEZZO_QUANTITA) {
            CString materiale;
            b->LeggiAttributoStringa(-27, materiale);
            int orientabile = 1;
            if (b->LeggiAttributoIntero(-28, orientabile) < 0) orientabile = 1;
            CString extra;
            extra.Format("\n%s %s=%i %s=%s", static_cast<const char*>(materiale), static_cast<const char*>(T("Spessore")),
                         b->Spessore(), static_cast<const char*>(T("Orientabile")),
                         static_cast<const char*>(T(orientabile == 1 ? "si" : "no")));
            testo += extra;
        }
        return testo;
    }
    default: return {};
    }
}

// ---------------------------------------------------------------- statistics

namespace {
// Lines and rays share one row. A kind without a row gives -1, which ContaStatistiche must test
// before using the result as an array index.
int RigaDelTipo(int tipo)
{
    switch (tipo) {
    case ENTE_PUNTO: return RIGA_PUNTI;
    case ENTE_SEGMENTO: return RIGA_SEGMENTI;
    case ENTE_RETTA:
    case ENTE_SEMIRETTA: return RIGA_RETTE;
    case ENTE_ARCO: return RIGA_ARCHI;
    case ENTE_CERCHIO: return RIGA_CERCHI;
    case ENTE_CURVA: return RIGA_CURVE;
    case ENTE_QUOTA: return RIGA_QUOTE;
    case ENTE_BLOCCO: return RIGA_BLOCCHI;
    case ENTE_CAMPITURA: return RIGA_CAMPITURE;
    case ENTE_TESTO: return RIGA_TESTI;
    case ENTE_TESTODWG: return RIGA_TESTI_DWG;
    default: return -1;
    }
}

// Lines and rays are left out because they have no finite length; points, dimensions and texts add
// nothing to the total either.
bool ConLunghezza(int tipo)
{
    return tipo == ENTE_SEGMENTO || tipo == ENTE_ARCO || tipo == ENTE_CERCHIO || tipo == ENTE_CURVA ||
           tipo == ENTE_BLOCCO || tipo == ENTE_CAMPITURA;
}

// A box counts as empty only when all four sides are exactly 0; TestiDelleStatistiche then leaves
// the size blank.
bool Vuoto(const CQuadrotto& q) { return q.xmin == 0 && q.ymin == 0 && q.xmax == 0 && q.ymax == 0; }
} // namespace

Statistiche ContaStatistiche(CVantrelDoc& doc)
{
    // Deleted entities stay in the layer's array and must be skipped here. The length total covers
    // selected and unselected entities alike; only the counts and the boxes are kept separately
    // for the selection.
    Statistiche s;
    for (INT_PTR i = 0; i < doc.livelli.GetSize(); ++i) {
        const CLivello* l = doc.livelli[i];
        if (!l->Modificabile(doc.livelloCorrente)) continue;
        for (INT_PTR j = 0; j < l->enti.GetSize(); ++j) {
            CEnte* e = l->enti[j];
            if (e->Cancellato()) continue;
            const int riga = RigaDelTipo(e->Tipo());
            if (riga < 0) continue;
            ++s.totale[riga];
            if (e->Evidenziato()) ++s.selezionati[riga];
            if (ConLunghezza(e->Tipo())) s.lunghezze += e->geometria.lunghezza;
        }
    }
    // The same call fills both boxes; its first flag is what limits the second one to the
    // selection.
    doc.CalcolaIngombro(s.tutti, false, false, false);
    doc.CalcolaIngombro(s.selezione, true, false, false);
    return s;
}

CString TestoConteggio(int totale, int selezionati)
{
    CString s;
    // No entities gives an empty string, which the joining of the two text counts relies on. With
    // 12 entities, 3 of them selected, the result is "12 (3)".
    if (totale <= 0) return s;
    if (selezionati < 1) s.Format("%i", totale);
    else s.Format("%i (%i)", totale, selezionati);
    return s;
}

TestiStatistiche TestiDelleStatistiche(const Statistiche& s)
{
    TestiStatistiche t;
    // Relies on the enum order: the rows before RIGA_TESTI are copied one to one into an array of
    // exactly that size, while the two text rows after it are merged below.
    for (int r = 0; r < RIGA_TESTI; ++r) t.righe[r] = TestoConteggio(s.totale[r], s.selezionati[r]);
    const CString semplici = TestoConteggio(s.totale[RIGA_TESTI], s.selezionati[RIGA_TESTI]);
    const CString dwg = TestoConteggio(s.totale[RIGA_TESTI_DWG], s.selezionati[RIGA_TESTI_DWG]);
    // When one of the two is empty, plain concatenation yields the other alone, without a stray
    // separator.
    t.testi = !semplici.IsEmpty() && !dwg.IsEmpty() ? semplici + " - " + dwg : semplici + dwg;
    if (s.lunghezze > 0) t.lunghezze = N(s.lunghezze);
    if (!Vuoto(s.tutti)) {
        t.latoX = N(s.tutti.Larghezza());
        t.latoY = N(s.tutti.Altezza());
        // The selection's size goes in brackets after the whole one, so a drawing 120 wide with a
        // selection 40 wide reads "120 (40)".
        if (!Vuoto(s.selezione)) {
            t.latoX += " (" + N(s.selezione.Larghezza()) + ")";
            t.latoY += " (" + N(s.selezione.Altezza()) + ")";
        }
    }
    return t;
}

// ---------------------------------------------------------------- times and costs

bool SommaTempiCosti(const CVantrelDoc& doc, SommeTempiCosti* somme)
{
    *somme = {};
    // The sums are already cleared at this point, so a caller that ignores the false result reads
    // zeros and not the values of an earlier run.
    const CLivello* tecnologia = doc.livelloAttacchi;
    if (!tecnologia) return false;
    const int rapidi = Visualizzazione().indiciAttacchi[2], marcatura = Visualizzazione().indiciAttacchi[3];
    for (INT_PTR i = 0; i < tecnologia->enti.GetSize(); ++i) {
        CEnte* e = tecnologia->enti[i];
        if (e->Cancellato()) continue;
        int sfonda = 0;
        // Pierces are counted apart from the lengths: a path with a nonzero attribute -18 adds one
        // whatever its kind of movement.
        if (e->LeggiAttributoIntero(-18, sfonda) >= 0 && sfonda != 0) ++somme->sfondamenti;
        int indice = 0;
        // An index stored on the path wins; without attribute -17 the index comes from the path's
        // colour.
        if (e->LeggiAttributoIntero(-17, indice) < 0) indice = IndiceColore16(e->Colore());
        const double l = e->geometria.lunghezza;
        // Whatever matches neither configured index counts as cutting. Should both settings hold
        // the same index, the length goes to the rapids, which are tested first.
        if (indice == rapidi) somme->rapidi += l;
        else if (indice == marcatura) somme->marcatura += l;
        else somme->taglio += l;
    }
    return true;
}
