// The catalogue's transform, corner, offset and array operations and the profiles' hooks filled
// with the document operations of the profiles and the constructions.
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "commands/catalogue/Catalogo.h"
#include "commands/catalogue/ServiziCatalogo.h"
#include "commands/ServiziCornice.h"
#include "commands/VistaComandi.h"
#include "blocks/CBlocco.h"
#include "blocks/Disposizione.h"
#include "construction/DialogoMatrice.h"
#include "construction/Ellissi.h"
#include "construction/Figure.h"
#include "dimensions/OpzioniQuotatura.h"
#include "document/CLivello.h"
#include "document/CVantrelDoc.h"
#include "entities/CCurva.h"
#include "geometry/CPenna.h"
#include "geometry/CScala.h"
#include "platform/gdi/CDC.h"
#include "platform/ui/CView.h"
#include "platform/ui/CWinApp.h"
#include "profiles/CProfilo.h"
#include "profiles/edit/AgganciModifica.h"

namespace {

// A macro-figure builder's array (room for 100) moved into the list; a refusal frees what it made.
template <class F> bool FiguraInListaProfili(CArrayEnti& figura, F costruisci)
{
    // The slots start null, so deleting one a refusing builder left unfilled does nothing. The
    // array has no bound a builder can see: each must stay within 100 entries.
    CEnte* enti[100] = {};
    int conta = 0;
    const bool fatto = costruisci(conta, enti);
    // The clamp bounds only the reading below, so that a count such as -1 or 120 cannot lead the
    // loop outside the array.
    conta = std::clamp(conta, 0, 100);
    for (int i = 0; i < conta; ++i) {
        // Ownership splits here: on success the entities pass to the list and its holder, on a
        // refusal they are freed and the list stays as it was.
        if (fatto) figura.Add(enti[i]);
        else delete enti[i];
    }
    return fatto;
}

// A value the request does not carry reads as 0.0: with two values given, index 2 yields 0.0 and
// not an access past the end.
double ValoreFiguraProfili(const FiguraRichiesta& r, size_t i) { return i < r.valori.size() ? r.valori[i] : 0.0; }

// Every builder by name with the request's values in the order the figure commands give them.
bool CreaFiguraProfili(const char* nome, const FiguraRichiesta& r, CArrayEnti& figura)
{
    if (!nome) return false;
    const std::string n = nome;
    // This helper and the builders below hold references to the request and to each other, which
    // holds only because they run before the function returns.
    auto v = [&r](size_t i) { return ValoreFiguraProfili(r, i); };
    using Costruttore = std::function<bool(int&, CEnte**)>;
    // Left empty when the name is none of the array builders; that emptiness is what sends the
    // request on to the ellipses.
    Costruttore c;
    if (n == "CreaRettangolo") c = [&](int& k, CEnte** e) { return CreaRettangolo(r.p1, r.p2, k, e); };
    else if (n == "CreaRettangoloRaccordato")
        c = [&](int& k, CEnte** e) { return CreaRettangoloRaccordato(r.p1, r.p2, v(0), k, e); };
    else if (n == "CreaRettangoloSmussato")
        c = [&](int& k, CEnte** e) { return CreaRettangoloSmussato(r.p1, r.p2, v(0), k, e); };
    else if (n == "CreaTriangolo")
        c = [&](int& k, CEnte** e) { return CreaTriangolo(r.ente, r.p2, v(0), v(1), k, e); };
    else if (n == "CreaCappelloDaPrete")
        c = [&](int& k, CEnte** e) { return CreaCappelloDaPrete(r.p1, v(0), v(1), v(2), r.p2, v(3), v(4), k, e); };
    else if (n == "CreaPoligonoRegolare")
        c = [&](int& k, CEnte** e) {
            // Counts travel as doubles among the other values. Rounding keeps 5.9999999 at 6
            // sides, where a plain cast would cut it to 5.
            return CreaPoligonoRegolare(r.p1, v(0), static_cast<int>(std::lround(v(1))), v(2), k, e);
        };
    else if (n == "CreaEllissoide")
        c = [&](int& k, CEnte** e) { return CreaEllissoide(r.p1, v(0), v(1), v(2), v(3), k, e); };
    else if (n == "CreaAsola") c = [&](int& k, CEnte** e) { return CreaAsola(r.p1, v(0), v(1), v(2), k, e); };
    else if (n == "CreaAsolaCircolare")
        c = [&](int& k, CEnte** e) { return CreaAsolaCircolare(r.p1, v(0), v(1), v(2), v(3), k, e); };
    else if (n == "CreaCoronaCircolare")
        c = [&](int& k, CEnte** e) { return CreaCoronaCircolare(r.p1, v(0), v(1), v(2), v(3), k, e); };
    // A matched name ends the search here, refused or not, so a failed rectangle is never tried as
    // an ellipse.
    if (c) return FiguraInListaProfili(figura, c);

    // The ellipses append to the list themselves; a refusal leaves nothing of theirs in it.
    const INT_PTR prima = figura.GetSize();
    bool fatto = false;
    if (n == "CreaEllisse")
        fatto = CreaEllisse(r.p1, v(0), v(1), v(2), figura, v(3), v(4), static_cast<int>(std::lround(v(5))));
    else if (n == "CreaEllisseArchi") fatto = CreaEllisseArchi(r.p1, v(0), v(1), v(2), v(3), figura, v(4), v(5));
    else if (n == "CreaEllisseCurva")
        fatto = CreaEllisseCurva(r.p1, v(0), v(1), v(2), v(3), v(4), static_cast<int>(std::lround(v(5))), figura,
                                 v(6), v(7), static_cast<int>(std::lround(v(8))));
    else if (n == "CreaEllisseScelta") fatto = CreaEllisseScelta(r.p1, v(0), v(1), v(2), v(3), v(4), figura);
    else return false;
    // The list may already hold entities from before, so only the tail is undone. With 3 entries
    // at the start and 2 appended, indices 3 and 4 are deleted and the size goes back to 3. The
    // deletion comes first, since shrinking an array of pointers frees no entity.
    if (!fatto) {
        for (INT_PTR i = prima; i < figura.GetSize(); ++i) delete figura[i];
        figura.SetSize(prima);
    }
    return fatto;
}

// The arrangement the member added: the newest one on a layer that grew.
CEnte* NuovaDisposizioneProfili(CVantrelDoc* d, const std::vector<INT_PTR>& prima)
{
    // The counts are matched to the layers by index. A layer created after the count has no entry
    // and is searched from 0, as all its entities are new.
    for (INT_PTR l = 0; l < d->livelli.GetSize(); ++l) {
        CLivello* livello = d->livelli[l];
        const INT_PTR da = l < static_cast<INT_PTR>(prima.size()) ? prima[static_cast<size_t>(l)] : 0;
        // Walking backwards meets the latest entry first and stops at the old size: a layer that
        // grew from 12 to 15 is tried at 14, 13 and 12. This relies on additions going to the end
        // of the list. Erased entities are passed over.
        for (INT_PTR i = livello->enti.GetSize() - 1; i >= da; --i)
            if (CEnte* e = livello->enti[i]; e && !e->Cancellato() && ComeDisposizione(e)) return e;
    }
    return nullptr;
}

// These are raw list sizes with erased entities included, because they serve as start indices and
// not as a number of live entities. They must be taken before the operation that adds.
std::vector<INT_PTR> ContaEntiLivelliProfili(CVantrelDoc* d)
{
    std::vector<INT_PTR> conte;
    for (INT_PTR l = 0; l < d->livelli.GetSize(); ++l) conte.push_back(d->livelli[l]->enti.GetSize());
    return conte;
}

// The catalogue's points in the array the document's curve members take.
void ElencoPuntiOperazioni(const std::vector<CPuntoXYZ>& punti, CArray<CPuntoXYZ, const CPuntoXYZ&>& elenco)
{
    // The size 0 empties the list and the second argument sets its growth step, so the adds that
    // follow need not reallocate point by point.
    elenco.SetSize(0, static_cast<INT_PTR>(punti.size()));
    for (const CPuntoXYZ& p : punti) elenco.Add(p);
}

} // namespace

// Fills the operation tables with thin adapters onto the document's members: first the catalogue's
// slots, then the hooks of the profile editing, then a static hook of the document class. The
// adapters keep no state of their own; they fit argument types, fix the options a caller may not
// choose, and turn int flags into bool. This has to run before a command relies on one of these
// slots.
void RegistraOperazioniProfili()
{
    // It must be a reference: the assignments have to land in the shared table, and a copy would
    // lose them when the function ends.
    ServiziCatalogo& s = OperazioniCatalogo();
    s.sposta = [](CVantrelDoc* d, CPuntoXYZ a, CPuntoXYZ b, int n, bool copia, bool livelli, bool attributi,
                  CVantrelDoc* destinazione) { return d->Sposta(a, b, n, copia, livelli, attributi, destinazione); };
    s.ruota = [](CVantrelDoc* d, CPuntoXYZ c, CPuntoXYZ a, CPuntoXYZ b, int n, bool copia, bool livelli,
                 bool attributi) { return d->Ruota(c, a, b, n, copia, livelli, attributi); };
    s.scala = [](CVantrelDoc* d, CPuntoXYZ c, double fx, double fy, int n, bool copia, bool livelli, bool attributi,
                 bool quote) { return d->Scala(c, fx, fy, n, copia, livelli, attributi, quote); };
    s.mirrorAsse = [](CVantrelDoc* d, CEnte* asse, bool copia, bool attributi) {
        return d->MirrorAsse(asse, copia, attributi);
    };
    s.mirrorDuePunti = [](CVantrelDoc* d, CPuntoXYZ a, CPuntoXYZ b, bool copia, bool attributi) {
        return d->MirrorDuePunti(a, b, copia, attributi);
    };
    s.centra = [](CVantrelDoc* d, CPuntoXYZ r, CPuntoXYZ t, double gradi, int sx, int sy, double fx, double fy, int n,
                  bool copia, bool livelli, bool attributi, CVantrelDoc* destinazione) {
        return d->Centra(r, t, gradi, sx, sy, fx, fy, n, copia, livelli, attributi, destinazione);
    };
    s.centraTrascinamento = [](CVantrelDoc* d, CPuntoXYZ r, CPuntoXYZ t, CArray<CEnte*, CEnte*>& lista, double gradi,
                               int sx, int sy) {
        // The document's member takes its own list type, so the pointers are copied over. The
        // entities are shared with the caller's list and are placed themselves, not duplicates of
        // them.
        CArrayEnti enti;
        for (INT_PTR i = 0; i < lista.GetSize(); ++i) enti.Add(lista[i]);
        d->PosizionaTrascinamento(r, t, enti, gradi, sx, sy);
        return static_cast<int>(enti.GetSize());
    };
    s.stira = [](CVantrelDoc* d, CPuntoXYZ a, CPuntoXYZ b, const CQuadrotto& finestra, bool attributi) {
        // The caller's window is const, so the member receives a local copy; whatever it does to
        // that rectangle stays here.
        CQuadrotto f = finestra;
        return d->Stira(a, b, f, attributi);
    };
    s.allinea = [](CVantrelDoc* d, CEnte* a, CPuntoXYZ pa, CEnte* b, CPuntoXYZ pb, bool copia, bool attributi) {
        return d->Allinea(a, pa, b, pb, copia, attributi);
    };
    // The slot takes the area by reference and the member by address, so these corner operations
    // always pass an area and never null.
    s.laccio = [](CVantrelDoc* d, double r, CPuntoXYZ p1, CEnte* e1, CPuntoXYZ p2, CEnte* e2, bool automatico,
                  bool taglia, const CQuadrotto& area) { return d->Laccio(r, p1, e1, p2, e2, automatico, taglia, &area); };
    s.scarico = [](CVantrelDoc* d, double v, bool lineare, CPuntoXYZ p1, CEnte* e1, CPuntoXYZ p2, CEnte* e2,
                   bool automatico, bool taglia, const CQuadrotto& area) {
        return d->Scarico(v, lineare, p1, e1, p2, e2, automatico, taglia, &area);
    };
    s.rendiTangenti = [](CVantrelDoc* d, CPuntoXYZ p1, CEnte* e1, CPuntoXYZ p2, CEnte* e2, bool automatico,
                         bool taglia, const CQuadrotto& area) {
        return d->RendiTangenti(p1, e1, p2, e2, automatico, taglia, &area);
    };
    s.offsetProfilo = [](CVantrelDoc* d, CEnte* primo, CPuntoXYZ scelto, CEnte* secondo, double distanza,
                         double tolleranza, int n, bool copia, bool aggiramento, bool soloLivello, bool colore,
                         bool attributi) {
        d->OffsetProfilo(primo, scelto, secondo, distanza, tolleranza, n, copia, aggiramento ? 1 : 0, soloLivello,
                         colore, attributi);
        // The result is a constant and says nothing of what the offset did, unlike offsetSelezione
        // below, which hands on the member's own result.
        return 1;
    };
    s.offsetSelezione = [](CVantrelDoc* d, double distanza, double tolleranza, int n, bool copia, bool aggiramento,
                           bool attributi) {
        return d->OffsetSelezione(distanza, tolleranza, n, copia, aggiramento ? 1 : 0, attributi);
    };
    s.invertiEnte = [](CVantrelDoc* d, CEnte* e) {
        d->InvertiEnte(e);
        // Constant as well: it tells the caller that the call was made, not that the entity
        // turned.
        return true;
    };
    s.spostaOrigine = [](CVantrelDoc* d, CPuntoXYZ p, CScala* scala) { d->SpostaOrigine(p, scala); };
    // The unnamed double is accepted for the slot's signature and dropped; only the attributes
    // flag reaches the member.
    s.matrice = [](CVantrelDoc* d, double, bool attributi) { d->Matrice(attributi); };
    // The closed flag arrives as an int, and any value other than 0 counts as closed.
    s.conica = [](CVantrelDoc* d, const CPuntoXYZ* quattro, int tipo, int chiusa, double tolleranza,
                  int divisioni) -> CEnte* { return d->Conica(quattro, tipo, chiusa != 0, tolleranza, divisioni); };
    s.curvaDaProfilo = [](CVantrelDoc* d, CProfilo& profilo, int tipo, double tolleranza, int punti,
                          int dividiEAggiungi) -> CEnte* {
        return d->CurvaDaProfilo(profilo, tipo, tolleranza, punti, dividiEAggiungi != 0);
    };
    s.curvaDaPunti = [](CVantrelDoc* d, std::vector<CPuntoXYZ>& punti, double dMin, double dMax, int tipo,
                        double tolleranza) -> CEnte* {
        // The points are copied into the document's array type. The vector comes in by non-const
        // reference, yet changes the member makes to its array do not flow back into it.
        CArray<CPuntoXYZ, const CPuntoXYZ&> elenco;
        ElencoPuntiOperazioni(punti, elenco);
        return d->CurvaDaPunti(elenco, dMin, dMax, tipo, tolleranza);
    };
    s.elaboraPuntiSezione = [](CVantrelDoc* d, std::vector<CPuntoXYZ>& punti) -> CEnte* {
        CArray<CPuntoXYZ, const CPuntoXYZ&> elenco;
        ElencoPuntiOperazioni(punti, elenco);
        d->ElaboraPuntiSezione(elenco);
        // The slot's type asks for an entity, but this null is fixed: a caller must not read it as
        // a refusal.
        return nullptr;
    };

    // The constructions the commands reach.
    s.profiliDaSelezione = [](CVantrelDoc* d, CArray<CProfilo*, CProfilo*>& profili, double tolleranza,
                              bool soloChiusi) { return d->ProfiliDaSelezione(profili, tolleranza, soloChiusi); };
    s.divideIntersezioni = [](CVantrelDoc* d, double tolleranza, double lunghezzaMinima) {
        // The list lives only for this call and no caller sees it. The third argument is false
        // here and true in the repair's hook further down, which also passes a ninth one, so the
        // two calls are not interchangeable.
        CArrayEnti extra;
        d->DivideIntersezioni(tolleranza, lunghezzaMinima, false, true, nullptr, nullptr, &extra, true);
    };
    s.creaQuadrotto = [](CVantrelDoc* d, CEnte* e, CPuntoXYZ p, double margine, double tolleranza, bool selezione,
                         int comeCampo) { return d->CreaQuadrotto(e, p, margine, tolleranza, selezione, comeCampo != 0); };
    // The unnamed sixth argument has no effect, since a fixed 0 goes to the member in its place.
    s.rettangoloMassimoLastra = [](CVantrelDoc* d, CEnte* e, CPuntoXYZ p, double distanza, double tolleranza, bool,
                                   bool bilancia) {
        return d->RettangoloMassimoLastra(e, p, distanza, tolleranza, 0, bilancia);
    };
    // The filleted line through the points; with a view it only draws there.
    s.creaLineaRaccordata = [](CVantrelDoc* d, CEnte* e1, CEnte* e2, const CPuntoXYZ* punti, int conta, double raggio,
                               CVistaComandi* vista) {
        CView* finestra = vista ? dynamic_cast<CView*>(vista->FinestraVista()) : nullptr;
        // A view without a usable window has to stop here. Going on with a null window would look
        // like a call without a view, and a mere preview would add the line to the drawing.
        if (vista && !finestra) return false;
        return d->CreaLineaRaccordata(e1, e2, punti, conta, raggio, finestra);
    };
    // The program's full-edit mode, kept with the document.
    s.modoPienoEdit = [] { return static_cast<int>(CVantrelDoc::modoFullEdit); };
    // The work profile laid on its base is the constructions' alignment.
    s.costruisciProfiloLavoro = [](CVantrelDoc* d, CEnte* e, CPuntoXYZ p, double tolleranza) {
        return d->AllineaProfiloAllaBase(e, p, tolleranza);
    };

    // Blocks, arrangements, figures and the title block.
    s.creaBlocco = [](CVantrelDoc* d, int inPassoAperto) -> CEnte* { return d->CreaBlocco(inPassoAperto != 0); };
    s.esplodiBlocchi = [](CVantrelDoc* d, CEnte* blocco, bool soloSelezionati, bool aggiorna, bool ricorsivo) {
        return d->EsplodiBlocchi(blocco, soloSelezionati, aggiorna, ricorsivo);
    };
    s.unisciABlocco = [](CVantrelDoc* d, CEnte* blocco, CEnte* e) -> CEnte* { return d->UnisciABlocco(blocco, e); };
    s.unisciSelezioneABlocco = [](CVantrelDoc* d, CEnte* blocco) -> CEnte* {
        return d->UnisciSelezioneABlocco(blocco);
    };
    s.creaDisposizione = [](CVantrelDoc* d, CPuntoXYZ punto, CProfilo& percorso) -> CEnte* {
        // The member's answer serves only as a yes or no, so the new arrangement is found by
        // comparing layer sizes; counted after the call, no layer would seem to have grown.
        const std::vector<INT_PTR> prima = ContaEntiLivelliProfili(d);
        return d->CreaDisposizione(punto, &percorso) ? NuovaDisposizioneProfili(d, prima) : nullptr;
    };
    s.modificaDisposizione = [](CVantrelDoc* d, CEnte* disposizione) -> CEnte* {
        const std::vector<INT_PTR> prima = ContaEntiLivelliProfili(d);
        // The result is searched among the entries added since the count, so the changed
        // arrangement is found only if the member adds it as a new entity. An arrangement altered
        // in place gives null.
        return d->ModificaDisposizione(disposizione) ? NuovaDisposizioneProfili(d, prima) : nullptr;
    };
    s.creaFigura = CreaFiguraProfili;
    // An empty name lets the person choose the file; the title block covers the drawing's extents.
    s.inserisciCartiglio = [](CVantrelDoc* d, const char* nome) { return d->InserisciCartiglio(nome, CQuadrotto()); };
    // The view shows the dimensioned drawing afterwards.
    s.quotaturaAutomatica = [](CVantrelDoc* d, CDialogoQuotaturaAutomatica& opzioni, CVistaComandi* v, int chiedi,
                               double tolleranza) {
        // The dimensioning runs first because the extents it returns are the ones the view is then
        // set to.
        const CQuadrotto totale = d->QuotaturaAutomatica(opzioni, chiedi != 0, tolleranza);
        if (CScala* scala = v ? v->ScalaDaModificare() : nullptr) {
            // Saved before the extents change: the other way round, the stored view would be the
            // new one and going back would lead nowhere.
            scala->SalvaVista();
            scala->ImpostaEstensione(totale);
            v->Ridisegna();
        }
        // Outside the condition, so the document's views are updated even when no view was passed
        // or its scale cannot be changed.
        d->UpdateAllViews(nullptr, 0);
    };

    // A second shared table, taken by reference for the same reason as the first.
    ServiziModifica& m = AgganciModifica();
    m.profiliDaSelezione = [](CVantrelDoc* d, CArrayProfili& profili, double tolleranza, bool aperti) {
        // The two flags have opposite senses: the hook says whether open profiles are wanted, the
        // member whether only closed ones are. With aperti true the member receives false and
        // gathers both.
        return d->ProfiliDaSelezione(profili, tolleranza, !aperti);
    };
    // The repair's steps run over the selection it made, inside its own step when it has one.
    m.eliminaSovrapposizioni = [](CVantrelDoc* d, double tolleranza) {
        return d->EliminaSovrapposizioni(nullptr, false, true, true, tolleranza, false, true);
    };
    // The repair splits where contours cross or end on one another, never where two loops only touch.
    m.divideIntersezioni = [](CVantrelDoc* d, double tolleranzaIntersezione, double tolleranza) {
        CArrayEnti extra;
        return d->DivideIntersezioni(tolleranzaIntersezione, tolleranza, true, true, nullptr, nullptr, &extra, true, true);
    };
    m.dialogoMatrice = [](bool conAttacchi, ImpostazioniMatrice& i) {
        CDialogoMatrice dialogo(AfxGetMainWnd());
        // Set before DoModal, so that the dialog already knows it when it opens.
        dialogo.rapidiAbilitati = conAttacchi;
        // Cancel leaves before the first assignment, so the caller's settings are untouched. They
        // are not read here either: the dialog starts from its own values.
        if (dialogo.DoModal() != IDOK) return false;
        i.direzioni = dialogo.direzioni;
        i.ripetizioniX = dialogo.ripetizioniX;
        i.ripetizioniY = dialogo.ripetizioniY;
        i.modoPassoX = dialogo.passoX;
        i.modoPassoY = dialogo.passoY;
        i.distanzaX = dialogo.distanzaX;
        i.distanzaY = dialogo.distanzaY;
        // The dialog keeps its check boxes as numbers, and any value other than 0 becomes true.
        i.specchioOX = dialogo.mirrorOX != 0;
        i.specchioOY = dialogo.mirrorOY != 0;
        i.specchioVX = dialogo.mirrorVX != 0;
        i.specchioVY = dialogo.mirrorVY != 0;
        i.angolo = dialogo.angolo;
        i.controlloCollisione = dialogo.collisione != 0;
        // Both conditions are needed: with conAttacchi false the result is false, even if the
        // dialog still holds a 1 from its own defaults.
        i.rapidiAutomatici = conAttacchi && dialogo.rapidi != 0;
        return true;
    };
    m.aggiungiEMostra = [](CVantrelDoc* d, CEnte* e) { return d->AggiungiEMostra(e); };
    m.esplodiEnte = [](CVantrelDoc* d, CEnte* e) { return d->EsplodiEnte(e); };
    // The active view when it shows that document.
    static auto vista = [](CVantrelDoc* d) -> CVistaComandi* {
        // The frame's hook may not be set, and calling an empty std::function would throw, so it
        // is tested first.
        CVistaComandi* v = CorniceComandi().vistaAttiva ? CorniceComandi().vistaAttiva() : nullptr;
        // A view on another document counts as none, which keeps the hooks below from drawing one
        // document's marks over another's window.
        return v && v->GetDocument() == d ? v : nullptr;
    };
    m.scalaVistaAttiva = [](CVantrelDoc* d) -> const CScala* {
        // vista has static storage, so this lambda can use it without a capture and it still
        // exists when the hook runs, long after the registration has returned.
        CVistaComandi* v = vista(d);
        // The address is that of the view's scale and not of a copy: use it at once and do not
        // keep it, as the view may change or close.
        return v ? &v->ScalaVista() : nullptr;
    };
    m.aggiungiMarcatore = [](CVantrelDoc* d, CPuntoXYZ p) {
        // Without a matching view the marker is dropped silently; callers need no test of their
        // own.
        if (CVistaComandi* v = vista(d)) v->AggiungiMarcatore(p);
    };
    m.mostraRettangolo = [](CVantrelDoc* d, const CQuadrotto& q) {
        CVistaComandi* v = vista(d);
        CScala* s = v ? v->ScalaDaModificare() : nullptr;
        // This also covers a missing view, since s is null in that case, so v can be used below
        // without another check.
        if (!s) return;
        // The current view is stored before the new extents replace it, so the person can return
        // to it.
        s->SalvaVista();
        s->ImpostaEstensione(q);
        v->Ridisegna();
    };
    // The reversed entity's direction marks at its middle, with the selection pen, on the view's window.
    m.disegnaDirezione = [](CVantrelDoc* d, CEnte* e) {
        CVistaComandi* v = vista(d);
        CWnd* finestra = v ? v->FinestraVista() : nullptr;
        // The window object can outlast its system window, so the handle is checked too before a
        // device context is asked for.
        if (!e || !finestra || !::IsWindow(finestra->m_hWnd)) return;
        // The pen is declared after the device context it works on and is therefore destroyed
        // before it, while the context is still there. Swapping the two lines would break that
        // order.
        CClientDC dc(finestra);
        CPenna penna(&dc, PENNA_SELEZIONE);
        e->DisegnaDirezione(&dc, v->ScalaVista(), 0, 0.5);
    };
    // This hook is a static member of the document class and not part of either table. Its second
    // argument is fixed to false for whoever calls through it.
    CVantrelDoc::segmentoDaRetta = [](CVantrelDoc* d, CEnte* retta) { return d->SegmentoDaRetta(retta, false); };
    // The text operations are registered from here, so whoever sets up the profiles' operations
    // gets them with the same call.
    RegistraOperazioniTesti();
}
