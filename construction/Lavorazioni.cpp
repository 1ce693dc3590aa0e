// Reading and trimming the cutting sequence on the lead-in layer.
#include <cmath>
#include <memory>

#include "document/CVantrelDoc.h"
#include "document/IndiceEnti.h"
#include "entities/CPunto.h"
#include "entities/CSegmento.h"
#include "geometry/ProfiloApplicazione.h"
#include "profiles/CProfilo.h"

namespace {

// Treats the order of entities on the lead-in layer as the cutting order. Attribute -15 opens a
// cut and holds its number of lead-in members; -16 closes it and holds the number of lead-out
// members. TrovaLavorazione turns a picked point into the cut between those two marks, and both
// CercaAttaccoVicino and CreaMicrogiunzione build on it. Rapid moves get no mark when they are
// created and are recognised by colour alone. Code that inserts or removes entities here must
// therefore keep both the order and the marks consistent.
constexpr int TIPI_LAVORAZIONE = ENTE_PUNTO | ENTE_SEGMENTO | ENTE_ARCO | ENTE_CERCHIO;

int IndiceRapidi()
{
    const int i = LeggiProfiloIntero("Attacchi", "iColoreRapidi", 1);
    // The result indexes the 16-colour table in CreaRapido, so a value outside 0 to 15 falls back
    // to 1.
    return i >= 0 && i < 16 ? i : 1;
}

} // namespace

// Takes the entity nearest to the point, walks back to the opening mark, then forward to the
// closing one. Members are the layer's own entities and are appended, so the caller must pass an
// empty profile. Returns the members left after trimming, or 0 when no closed cut is found;
// entrata may already be set in that case.
int CVantrelDoc::TrovaLavorazione(CPuntoXYZ punto, CEnte** entrata, CProfilo& profilo, bool tieniAttacchi)
{
    if (!livelloAttacchi) return 0;
    CArrayEnti& enti = livelloAttacchi->enti;
    CPunto riferimento(punto.x, punto.y);
    INT_PTR vicino = -1;
    double migliore = 0;
    for (INT_PTR i = 0; i < enti.GetSize(); ++i) {
        CEnte* e = enti[i];
        if (e->Cancellato() || !(e->Tipo() & TIPI_LAVORAZIONE)) continue;
        const double d = std::fabs(e->DistanzaDaEnte(&riferimento));
        if (vicino < 0 || d < migliore) {
            vicino = i;
            migliore = d;
        }
    }
    if (vicino < 0) return 0;
    INT_PTR primo = -1;
    int quanteEntrata = 0;
    for (INT_PTR i = vicino; i >= 0 && primo < 0; --i)
        if (!enti[i]->Cancellato() && enti[i]->LeggiAttributoIntero(-15, quanteEntrata) >= 0) primo = i;
    if (primo < 0) return 0;
    if (entrata) *entrata = enti[primo];
    int quanteUscita = -1;
    // Starts on the opening entity itself, so a single entity carrying both marks still forms a
    // cut.
    for (INT_PTR i = primo; i < enti.GetSize() && quanteUscita < 0; ++i) {
        CEnte* e = enti[i];
        if (e->Cancellato() || !(e->Tipo() & TIPI_LAVORAZIONE)) continue;
        profilo.Add(e);
        int valore = 0;
        if (e->LeggiAttributoIntero(-16, valore) >= 0) quanteUscita = valore;
    }
    if (quanteUscita < 0) {
        profilo.RemoveAll();
        return 0;
    }
    // With 7 members, a lead-in count of 2 and a lead-out count of 1, the last one and the first
    // two go and 4 remain.
    if (!tieniAttacchi) {
        // Counts read from the file never take away more members than the cut has.
        for (int k = 0; k < quanteUscita && profilo.GetSize() > 0; ++k) profilo.RemoveAt(profilo.GetSize() - 1);
        for (int k = 0; k < quanteEntrata && profilo.GetSize() > 0; ++k) profilo.RemoveAt(0);
    }
    profilo.Ricalcola(0.001);
    return static_cast<int>(profilo.GetSize());
}

// Returns the number of cuts counted before any deletion; with elimina false it only counts.
// Deletion runs from the last lead-in or rapid to the end of the layer. For rapid, lead-in, side,
// rapid, the first call removes just the final rapid and returns 1, and the next removes the
// lead-in and the side.
int CVantrelDoc::AnnullaAttacchi(bool elimina)
{
    if (!livelloAttacchi) return 0;
    CArrayEnti& enti = livelloAttacchi->enti;
    const int rapidi = IndiceRapidi();
    int tagli = 0;
    INT_PTR ultimo = -1;
    for (INT_PTR i = 0; i < enti.GetSize(); ++i) {
        CEnte* e = enti[i];
        if (e->Cancellato()) continue;
        int valore = 0;
        if (e->LeggiAttributoIntero(-15, valore) >= 0) {
            ++tagli;
            ultimo = i;
        } else if (IndiceColore16(e->colore) == rapidi) {
            ultimo = i;
        }
    }
    if (ultimo < 0 || !elimina) return tagli;
    const bool apri = !annulla.IsOpen() && annulla.New(this, nullptr);
    CQuadrotto area;
    bool primo = true;
    for (INT_PTR i = ultimo; i < enti.GetSize(); ++i) {
        CEnte* e = enti[i];
        if (e->Cancellato()) continue;
        // The extents are gathered before the entity is deleted, so that the views redraw the
        // place it occupied.
        if (primo) area = e->Estensione();
        else area.Unisci(e->Estensione());
        primo = false;
        EliminaEnte(e);
    }
    if (apri) annulla.Close();
    UpdateAllViews(nullptr, 1, area);
    return tagli;
}

bool CVantrelDoc::CreaAttaccoSuMembro(CProfilo*, CEnte*, CPuntoXYZ, int, int) { return false; }

int CVantrelDoc::AnnullaLavorazioni(int, int) { return 0; }

bool CVantrelDoc::CreaRapido(CPuntoXYZ da, CPuntoXYZ a)
{
    auto s = std::make_unique<CSegmento>(da, a);
    if (s->Tipo() == 0) return false;
    CEnte* e = s.release();
    if (!AggiungiEnteAlNumero(e, LIVELLO_ATTACCHI, false)) return false;
    // AnnullaAttacchi finds rapids by comparing with the same profile colour, so rapids drawn
    // before that setting changes are no longer recognised.
    e->colore = TabellaColori16[IndiceRapidi()];
    e->spessore = 1;
    e->stile = 0;
    UpdateAllViews(nullptr, -1, e);
    return true;
}

// Uses the same nearest search as TrovaLavorazione. The entity is returned even when no closed cut
// surrounds it, and profilo is then empty.
CEnte* CVantrelDoc::CercaAttaccoVicino(CPuntoXYZ punto, CProfilo& profilo)
{
    profilo.RemoveAll();
    if (!livelloAttacchi) return nullptr;
    CArrayEnti& enti = livelloAttacchi->enti;
    CPunto riferimento(punto.x, punto.y);
    CEnte* vicino = nullptr;
    double migliore = 0;
    for (INT_PTR i = 0; i < enti.GetSize(); ++i) {
        CEnte* e = enti[i];
        if (e->Cancellato() || !(e->Tipo() & TIPI_LAVORAZIONE)) continue;
        const double d = std::fabs(e->DistanzaDaEnte(&riferimento));
        if (!vicino || d < migliore) {
            vicino = e;
            migliore = d;
        }
    }
    if (vicino) TrovaLavorazione(punto, nullptr, profilo, false);
    return vicino;
}

namespace {

COLORREF ColoreMicrogiunzione(const char* chiave, int predefinito)
{
    const int indice = LeggiProfiloIntero("Attacchi", chiave, predefinito);
    // The fallback index is not checked itself, so callers must pass one from 0 to 15.
    return TabellaColori16[indice >= 0 && indice < 16 ? indice : predefinito];
}

// The side (+1 left, -1 right of the travel) on which the lead-in starts.
int LatoEntrataMicrogiunzione(CEnte* entrata, CEnte* primo)
{
    CPuntoXYZ p, q;
    double a = 0;
    if (!entrata || !primo || !entrata->PuntoIniziale(p) || !primo->PuntoIniziale(q) ||
        !primo->AngoloTangenteInPunto(q.x, q.y, a))
        return 1;
    // Cross product of the travel direction with the vector from the cut's start to the lead-in's
    // start. Travelling along +x with the lead-in starting 3 above gives 3, hence +1; zero also
    // counts as left.
    return std::cos(a) * (p.y - q.y) - std::sin(a) * (p.x - q.x) >= 0 ? 1 : -1;
}

} // namespace

// Opens a gap of the given width in one side of a cut: scelto picks the cut, punto the place on
// it. The member is replaced by two shortened copies with a lead-out and a lead-in between them,
// which leaves two cuts where there was one. With anteprima the pieces go to the caller and the
// layer is untouched.
bool CVantrelDoc::CreaMicrogiunzione(CPuntoXYZ scelto, CPuntoXYZ punto, double larghezza, double uscita,
                                     double entrata, double minimo, CArrayEnti* anteprima)
{
    if (!livelloAttacchi || !(larghezza > 0)) return false;
    CProfilo taglio;
    CEnte* primaEntrata = nullptr;
    TrovaLavorazione(scelto, &primaEntrata, taglio, false);
    if (taglio.GetSize() == 0) return false;
    CPuntoXYZ piede = punto;
    const int indice = taglio.Proietta(&piede, nullptr, nullptr);
    if (indice < 0) return false;
    CEnte* membro = taglio.GetAt(indice);
    if (!(membro->Tipo() & (ENTE_SEGMENTO | ENTE_ARCO))) return false;
    const double l = membro->geometria.lunghezza;
    const double t = membro->LunghezzaFinoA(piede);
    // On a member 100 long, with the foot at 40 and a width of 2, the gap runs from 39 to 41. The
    // first copy then loses 61 at its end and the second 41 at its start, leaving 39 and 59.
    const double ta = t - larghezza / 2, tb = t + larghezza / 2;
    // The gap lies inside the member, with room for both pieces.
    if (ta < minimo || tb > l - minimo) return false;
    std::unique_ptr<CEnte> prima(membro->Clona()), dopo(membro->Clona());
    if (!prima || !dopo || !prima->Allunga(-(l - ta), 2) || !dopo->Allunga(-tb, 1)) return false;
    CPuntoXYZ a, b;
    double da = 0, db = 0;
    if (!prima->PuntoFinale(a) || !dopo->PuntoIniziale(b) || !prima->AngoloTangenteInPunto(a.x, a.y, da) ||
        !dopo->AngoloTangenteInPunto(b.x, b.y, db))
        return false;
    const int lato = LatoEntrataMicrogiunzione(primaEntrata, taglio.GetAt(0));
    // The sign is dropped, and a length under the minimum becomes four times the minimum: with
    // 0.5, a request of 0.1 gives 2.
    const double lu = std::fabs(uscita) < minimo ? 4 * minimo : std::fabs(uscita);
    const double le = std::fabs(entrata) < minimo ? 4 * minimo : std::fabs(entrata);
    // A quarter turn from the tangent towards the existing lead-in's side, so both new leads stand
    // on that side of the cut.
    const double nu = da + lato * M_PI / 2, ne = db + lato * M_PI / 2;
    auto segmentoUscita = std::make_unique<CSegmento>(a, CPuntoXYZ(a.x + lu * std::cos(nu), a.y + lu * std::sin(nu), a.z));
    auto segmentoEntrata =
        std::make_unique<CSegmento>(CPuntoXYZ(b.x + le * std::cos(ne), b.y + le * std::sin(ne), b.z), b);
    for (CEnte* e : {static_cast<CEnte*>(segmentoUscita.get()), static_cast<CEnte*>(segmentoEntrata.get())}) {
        e->CopiaAttributi(membro);
        e->spessore = 1;
        e->stile = 0;
    }
    segmentoUscita->colore = ColoreMicrogiunzione("iColoreUscita", 4);
    // One closing member here and one opening member below let TrovaLavorazione read the two
    // halves as separate cuts.
    segmentoUscita->ImpostaAttributoIntero(-16, 1);
    segmentoEntrata->colore = ColoreMicrogiunzione("iColoreEntrata", 10);
    segmentoEntrata->ImpostaAttributoIntero(-15, 1);
    int valore = 0;
    if (primaEntrata && primaEntrata->LeggiAttributoIntero(-18, valore) >= 0) segmentoEntrata->ImpostaAttributoIntero(-18, valore);
    if (primaEntrata && primaEntrata->LeggiAttributoIntero(-10, valore) >= 0) segmentoEntrata->ImpostaAttributoIntero(-10, valore);
    // The pieces take the member's place in the cutting order: cut, lead-out, lead-in, cut.
    if (anteprima) {
        anteprima->Add(prima.release());
        anteprima->Add(segmentoUscita.release());
        anteprima->Add(segmentoEntrata.release());
        anteprima->Add(dopo.release());
        return true;
    }
    CArrayEnti& enti = livelloAttacchi->enti;
    // The neighbour is remembered by pointer because indices shift while the pieces are moved.
    CEnte* precedente = nullptr;
    bool trovato = false;
    for (INT_PTR i = 0; i < enti.GetSize() && !trovato; ++i) {
        trovato = enti[i] == membro;
        if (!trovato) precedente = enti[i];
    }
    if (!trovato) return false;
    CEnte* pezzi[4] = {prima.release(), segmentoUscita.release(), segmentoEntrata.release(), dopo.release()};
    CArrayEnti lista;
    for (CEnte* e : pezzi) lista.Add(e);
    if (SostituisciConLista(&lista, membro, true) != 4) return false;
    // Appended at the layer's end; moved to the member's place in the order.
    for (CEnte* e : pezzi)
        for (INT_PTR i = enti.GetSize() - 1; i >= 0; --i)
            if (enti[i] == e) {
                enti.RemoveAt(i);
                break;
            }
    // Stays 0 when the member was first on the layer, so the pieces then go to the front.
    INT_PTR dove = 0;
    if (precedente)
        for (INT_PTR i = 0; i < enti.GetSize(); ++i)
            if (enti[i] == precedente) dove = i + 1;
    for (int k = 0; k < 4; ++k) enti.InsertAt(dove + k, pezzi[k]);
    GeometriaEntiCambiata();
    return true;
}
