// Selection transforms: move, turn, scale, mirror, align, stretch and re-place the selection,
// move the drawing origin, reverse one entity, re-map layers, explode compound entities.
#include <cmath>

#include "document/CVantrelDoc.h"
#include "document/MessaggiDocumento.h"
#include "entities/CEnte.h"
#include "geometry/CScala.h"
#include "geometry/RegoleNumeriche.h"
#include "platform/ui/CWinApp.h"
#include "profiles/edit/AgganciModifica.h"

// Holds the hooks through which these commands reach the background image, the wire steps and the
// active view. The single instance is created on the first call and returned by reference, so
// hooks set by one caller are seen by the others. A hook may be unset, which is why the code tests
// each one before calling it.
ServiziModifica& AgganciModifica()
{
    static ServiziModifica servizi;
    return servizi;
}

namespace {

// Used where angles arrive in degrees, in Centra and PosizionaTrascinamento; Ruota, Allinea and
// the mirrors already work in radians.
constexpr double GRADI_IN_RADIANTI_TRASF = 0.017453292519943295;

// A pure shift written as pivot and destination: the pivot (0,0) is carried to (dx, dy), and
// everything else moves by the same amount.
Trasformazione TraslazioneTrasf(double dx, double dy)
{
    Trasformazione t;
    InizializzaTrasformazione(&t);
    ImpostaPernoTrasformazione(&t, 0, 0);
    ImpostaDestinazioneTrasformazione(&t, dx, dy);
    return t;
}

// The reflection in the line through P with direction angle a, as one transform: a turn by −2a
// with Y mirrored equals turning by −a, mirroring Y and turning back by a.
Trasformazione RiflessioneTrasf(const CPuntoXYZ& p, double a)
{
    Trasformazione t;
    InizializzaTrasformazione(&t);
    ImpostaPernoTrasformazione(&t, p.x, p.y);
    // For a vertical axis through P, a is 90°: the turn by −180° takes an offset (x, y) to (−x,
    // −y), and mirroring Y gives (−x, y). The result holds only if the turn is applied before the
    // mirror.
    ImpostaAngoloTrasformazione(&t, -2 * a);
    ImpostaSpecchioTrasformazione(&t, 1, -1);
    return t;
}

// Clears the selection and then refreshes the document's selection data; the two calls go together
// wherever this code changes the selection in bulk.
void DeselezionaTuttoTrasf(CVantrelDoc& doc)
{
    doc.SelezionaEnti(false, false, false, 0xFFF, false, false, 0, 0);
    doc.AggiornaSelezione(false);
}

// Without the hook the background counts as not visible, so the commands act on entities alone.
bool SfondoVisibileTrasf(CVantrelDoc* doc)
{
    return AgganciModifica().sfondoVisibile && AgganciModifica().sfondoVisibile(doc);
}

// The point of the entity nearer the pick and its arrival or leaving direction.
bool PuntoEAngoloAllinea(CEnte* e, const CPuntoXYZ& scelto, CPuntoXYZ& punto, double& angolo)
{
    // A circle has no ends, so its centre is the reference and its angle is 0. Aligning two
    // circles is therefore a plain shift.
    if (e->Tipo() == ENTE_CERCHIO) {
        e->Centro(punto);
        angolo = 0;
        return true;
    }
    CPuntoXYZ inizio, fine;
    // An end the entity doesn't have gets a distance larger than any real one, so the other end
    // wins.
    const double di = e->PuntoIniziale(inizio) ? Ipotenusa(inizio.x - scelto.x, inizio.y - scelto.y) : 1e300;
    const double df = e->PuntoFinale(fine) ? Ipotenusa(fine.x - scelto.x, fine.y - scelto.y) : 1e300;
    if (df <= di) {
        punto = fine;
        if (!e->AngoloTangente(1, angolo)) return false;
        // At the final end the tangent leaves the entity; half a turn more makes it point back
        // along it, as the tangent at the start already does. A segment from (0,0) to (10,0)
        // picked near (10,0) thus gives 180°.
        angolo += PI_GRECO;
    } else {
        punto = inizio;
        if (!e->AngoloTangente(0, angolo)) return false;
    }
    return true;
}

} // namespace

// Moves or copies the selection by the difference between the two points, here or into another
// document. The background follows only when the target is this document and either nothing is
// selected or the background is visible; it adds one to the returned count.
int CVantrelDoc::Sposta(CPuntoXYZ da, CPuntoXYZ a, int ripetizioni, bool copia, bool nuoviLivelli,
                        bool attributiCorrenti, CVantrelDoc* destinazione)
{
    // Only the difference matters: from (10,5) to (13,9) is a shift of (3,4), wherever the two
    // points lie.
    const Trasformazione t = TraslazioneTrasf(a.x - da.x, a.y - da.y);
    int conta = 0;
    const bool qui = destinazione == nullptr || destinazione == this;
    const bool selezione = contaSelezionati > 0;
    if (selezione) {
        conta = TrasformaSelezione(ripetizioni, t, copia, nuoviLivelli, attributiCorrenti, destinazione, false);
        UpdateAllViews(nullptr, 1, nullptr);
        if (!qui) destinazione->UpdateAllViews(nullptr, 0, nullptr);
    }
    if (qui && (!selezione || SfondoVisibileTrasf(this)) && AgganciModifica().trasformaSfondo &&
        AgganciModifica().trasformaSfondo(this, t))
        ++conta;
    return conta;
}

// Turns by the angle seen from the centre between the two points. The target is chosen in this
// order: the background if it is visible, or if nothing is selected and an image is loaded; the
// whole drawing if nothing is selected; otherwise the selection.
int CVantrelDoc::Ruota(CPuntoXYZ centro, CPuntoXYZ da, CPuntoXYZ a, int ripetizioni, bool copia, bool nuoviLivelli,
                       bool attributiCorrenti)
{
    // The difference can fall outside half a turn, which does no harm: from 170° to −170° it is
    // −340°, the same rotation as +20°.
    const double angolo = std::atan2(a.y - centro.y, a.x - centro.x) - std::atan2(da.y - centro.y, da.x - centro.x);
    Trasformazione t;
    InizializzaTrasformazione(&t);
    ImpostaPernoTrasformazione(&t, centro.x, centro.y);
    ImpostaAngoloTrasformazione(&t, angolo);
    int conta = 0;
    // This branch turns the background alone; selected entities stay where they are.
    if ((contaSelezionati == 0 && sfondo.HaImmagine()) || SfondoVisibileTrasf(this)) {
        if (AgganciModifica().ruotaSfondo && AgganciModifica().ruotaSfondo(this, centro, angolo)) conta = 1;
    } else if (contaSelezionati == 0) {
        // The whole drawing, the wire and lead-in layers with it.
        CLivello* sistema[2] = {TrovaLivello(LIVELLO_FILO), TrovaLivello(LIVELLO_ATTACCHI)};
        // The two layers' flags are saved, raised so that selection and transform can reach their
        // entities, and put back only after the deselection. Any new exit between these steps must
        // restore them too. A layer the drawing doesn't have is skipped.
        WORD flagPrima[2] = {};
        for (int i = 0; i < 2; ++i)
            if (sistema[i]) {
                flagPrima[i] = sistema[i]->flag;
                sistema[i]->flag |= LIVELLO_SELEZIONABILE | LIVELLO_MODIFICABILE;
            }
        SelezionaEnti(true, false, false, 0xFFF, false, false, 0, 0);
        AggiornaSelezione(false);
        conta = TrasformaSelezione(ripetizioni, t, copia, nuoviLivelli, attributiCorrenti, nullptr, false);
        DeselezionaTuttoTrasf(*this);
        for (int i = 0; i < 2; ++i)
            if (sistema[i]) sistema[i]->flag = flagPrima[i];
    } else {
        conta = TrasformaSelezione(ripetizioni, t, copia, nuoviLivelli, attributiCorrenti, nullptr, false);
    }
    AggiornaSelezione(false);
    UpdateAllViews(nullptr, 1, nullptr);
    return conta;
}

// Scales the selection about the pivot, with separate factors for X and Y; an empty selection
// gives 0 and no view update. scalaQuote is handed on to TrasformaSelezione, to which the other
// commands pass false.
int CVantrelDoc::Scala(CPuntoXYZ perno, double scalaX, double scalaY, int ripetizioni, bool copia, bool nuoviLivelli,
                       bool attributiCorrenti, bool scalaQuote)
{
    if (contaSelezionati == 0) return 0;
    Trasformazione t;
    InizializzaTrasformazione(&t);
    ImpostaPernoTrasformazione(&t, perno.x, perno.y);
    ImpostaScalaTrasformazione(&t, scalaX, scalaY);
    const int conta = TrasformaSelezione(ripetizioni, t, copia, nuoviLivelli, attributiCorrenti, nullptr, scalaQuote);
    UpdateAllViews(nullptr, 1, nullptr);
    return conta;
}

// Combines turn, mirror, scale and shift into one transform that carries the pivot to the
// destination, so the selection is transformed once and not in stages. Another document given as
// the target has its own views updated as well.
int CVantrelDoc::Centra(CPuntoXYZ perno, CPuntoXYZ destinazione, double gradi, int specchioX, int specchioY,
                        double scalaX, double scalaY, int ripetizioni, bool copia, bool nuoviLivelli,
                        bool attributiCorrenti, CVantrelDoc* documentoDestinazione)
{
    if (contaSelezionati == 0) return 0;
    Trasformazione t;
    InizializzaTrasformazione(&t);
    ImpostaPernoTrasformazione(&t, perno.x, perno.y);
    ImpostaAngoloTrasformazione(&t, gradi * GRADI_IN_RADIANTI_TRASF);
    ImpostaSpecchioTrasformazione(&t, static_cast<short>(specchioX), static_cast<short>(specchioY));
    ImpostaDestinazioneTrasformazione(&t, destinazione.x, destinazione.y);
    ImpostaScalaTrasformazione(&t, scalaX, scalaY);
    const int conta =
        TrasformaSelezione(ripetizioni, t, copia, nuoviLivelli, attributiCorrenti, documentoDestinazione, false);
    UpdateAllViews(nullptr, 1, nullptr);
    if (documentoDestinazione && documentoDestinazione != this)
        documentoDestinazione->UpdateAllViews(nullptr, 0, nullptr);
    return conta;
}

// Adds transformed clones of the listed entities to the document; the list and its entities are
// not changed. Null entries and entities that can't be cloned are passed over.
void CVantrelDoc::PosizionaTrascinamento(CPuntoXYZ perno, CPuntoXYZ destinazione, CArrayEnti& lista, double gradi,
                                         int specchioX, int specchioY)
{
    // Opens an undo step only if none is open, and the matching close at the end runs only in that
    // case. A caller with its own step keeps it open and gets these additions inside it.
    const bool passoProprio = !annulla.IsOpen() && annulla.New(this, nullptr);
    Trasformazione t;
    InizializzaTrasformazione(&t);
    ImpostaPernoTrasformazione(&t, perno.x, perno.y);
    ImpostaSpecchioTrasformazione(&t, static_cast<short>(specchioX), static_cast<short>(specchioY));
    ImpostaAngoloTrasformazione(&t, gradi * GRADI_IN_RADIANTI_TRASF);
    ImpostaDestinazioneTrasformazione(&t, destinazione.x, destinazione.y);
    CQuadrotto area;
    for (INT_PTR i = 0; i < lista.GetSize(); ++i) {
        CEnte* sorgente = lista[i];
        if (!sorgente) continue;
        CEnte* c = sorgente->Clona();
        if (!c) continue;
        c->Trasforma(t);
        // marca on the source says how the clone is to be added: −2 and −1 pick the two special
        // ways, any other value uses the clone's own layer number. It is read from the source and
        // reset on the clone, so the code doesn't end up in the drawing.
        const int codice = sorgente->marca;
        c->marca = 0;
        bool aggiunto;
        if (codice == -2)
            aggiunto = AggiungiEnte(c);
        else if (codice == -1)
            aggiunto = AggiungiEnteConAttributi(c);
        else
            aggiunto = AggiungiEnteAlLivello(c, c->numeroLivello);
        // Only clones the document accepted count towards the area to redraw.
        if (aggiunto) area.Unisci(c->Estensione(), false);
    }
    UpdateAllViews(nullptr, 1, area);
    UpdateAllViews(nullptr, 2, nullptr);
    if (passoProprio) annulla.Close();
}

// Moves the selection so that the chosen end of A lands on the chosen end of B, with both running
// the same way from there. Returns 0 for null entities or for pairs of kinds that can't be
// aligned.
int CVantrelDoc::Allinea(CEnte* enteA, CPuntoXYZ sceltoA, CEnte* enteB, CPuntoXYZ sceltoB, bool copia,
                         bool attributiCorrenti)
{
    if (!enteA || !enteB) return 0;
    const int ta = enteA->Tipo(), tb = enteB->Tipo();
    const bool compatibili = (ta == ENTE_SEGMENTO && (tb == ENTE_SEGMENTO || tb == ENTE_SEMIRETTA)) ||
                             (ta == ENTE_ARCO && tb == ENTE_ARCO) || (ta == ENTE_CERCHIO && tb == ENTE_CERCHIO);
    if (!compatibili) return 0;
    CEnte* composto = enteA->proprietario;
    // An existing selection is what moves, and A then only supplies the reference point and angle.
    // With nothing selected A itself is taken, or the whole compound it belongs to, so that a
    // member isn't pulled out of its compound.
    if (contaSelezionati == 0) {
        (composto ? composto : enteA)->Evidenzia(true);
        AggiornaSelezione(false);
    }
    CPuntoXYZ pa, pb;
    double aa = 0, ab = 0;
    if (!PuntoEAngoloAllinea(enteA, sceltoA, pa, aa) || !PuntoEAngoloAllinea(enteB, sceltoB, pb, ab)) return 0;
    Trasformazione t;
    InizializzaTrasformazione(&t);
    ImpostaPernoTrasformazione(&t, pa.x, pa.y);
    ImpostaDestinazioneTrasformazione(&t, pb.x, pb.y);
    // With A's direction at 30° and B's at 90°, the selection turns by 60° about pa while pa is
    // carried to pb.
    ImpostaAngoloTrasformazione(&t, ab - aa);
    const int conta = TrasformaSelezione(1, t, copia, false, attributiCorrenti, nullptr, false);
    if (composto) DeselezionaTuttoTrasf(*this);
    UpdateAllViews(nullptr, 1, nullptr);
    return conta;
}

int CVantrelDoc::MirrorDuePunti(CPuntoXYZ primo, CPuntoXYZ secondo, bool copia, bool attributiCorrenti)
{
    if (contaSelezionati == 0) return 0;
    // One transform, so the undo step records the whole reflection.
    const double a = std::atan2(secondo.y - primo.y, secondo.x - primo.x);
    const int conta = TrasformaSelezione(1, RiflessioneTrasf(primo, a), copia, false, attributiCorrenti, nullptr, false);
    UpdateAllViews(nullptr, 1, nullptr);
    return conta;
}

// Mirrors the selection in an entity. A segment is used as the mirror line through its two ends.
// For other kinds the line passes through the point of the entity nearest the selection's centre,
// at right angles to the direction from that point to the centre.
int CVantrelDoc::MirrorAsse(CEnte* asse, bool copia, bool attributiCorrenti)
{
    if (contaSelezionati == 0 || !asse) return 0;
    if (asse->Tipo() == ENTE_SEGMENTO) {
        const GeometriaEnte& g = asse->geometria;
        return MirrorDuePunti(CPuntoXYZ(g.x1, g.y1, g.Z1()), CPuntoXYZ(g.x2, g.y2, g.Z2()), copia, attributiCorrenti);
    }
    const CPuntoXYZ c((ingombroSelezione.xmin + ingombroSelezione.xmax) / 2,
                      (ingombroSelezione.ymin + ingombroSelezione.ymax) / 2, 0);
    ElementoGeometrico f = ElementoPunto(c.x, c.y);
    // With the centre at (5,5) and a horizontal axis on y = 0, the foot is (5,0) and a is 90°;
    // adding a quarter turn gives a horizontal mirror line through the foot, as expected.
    ProiettaPunto(&f, asse->geometria, false);
    const double a = std::atan2(c.y - f.yc, c.x - f.xc);
    // Mirroring X after turning by −a reflects in the line through F across the direction a.
    const int conta = TrasformaSelezione(1, RiflessioneTrasf(CPuntoXYZ(f.xc, f.yc, 0), a + MEZZO_PI), copia, false,
                                         attributiCorrenti, nullptr, false);
    UpdateAllViews(nullptr, 0, nullptr);
    return conta;
}

// Stretches the selection: entities wholly inside the window are shifted, segments and arcs with
// an end inside have that end moved, and the rest stay as they are. Each change is made on a clone
// that then replaces the original. The count covers the replaced entities only, and the caller's
// window is reset at the end.
int CVantrelDoc::Stira(CPuntoXYZ da, CPuntoXYZ a, CQuadrotto& finestra, bool attributiCorrenti)
{
    const double dx = a.x - da.x, dy = a.y - da.y;
    const Trasformazione t = TraslazioneTrasf(dx, dy);
    CQuadrotto area;
    int conta = 0;
    // Gathered first: replacing entities while walking would visit the clones.
    std::vector<CEnte*> scelti;
    for (CEnte* e = EnteSelezionato(true, 0xFFF, true, -1); e; e = EnteSelezionato(false, 0xFFF, true, -1))
        scelti.push_back(e);
    for (CEnte* e : scelti) {
        // The old extents are added before the change and the new ones after it, so the redraw
        // covers both places.
        area.Unisci(e->Estensione(), false);
        CEnte* c = nullptr;
        if (finestra.ContieneQuadrotto(e->Estensione(), 0)) {
            c = e->Clona();
            // A refused transform discards the clone, and the original stays in the drawing; the
            // same holds for a refused move of an end.
            if (c && !c->Trasforma(t)) {
                delete c;
                c = nullptr;
            }
        } else if (e->Tipo() == ENTE_SEGMENTO || e->Tipo() == ENTE_ARCO) {
            CPuntoXYZ p;
            // 1 stands for the starting end and 2 for the final one, as passed to SpostaEstremo; 0
            // means that neither lies in the window.
            int quale = 0;
            if (e->PuntoIniziale(p) && finestra.ContienePunto(p, 0))
                quale = 1;
            else if (e->PuntoFinale(p) && finestra.ContienePunto(p, 0))
                quale = 2;
            if (quale) {
                c = e->Clona();
                if (c && !c->SpostaEstremo(quale, dx, dy)) {
                    delete c;
                    c = nullptr;
                }
            }
        }
        if (!c) continue;
        c->Evidenzia(false);
        // The clone is added before the original is removed, so if the document refuses it nothing
        // is lost.
        const bool aggiunto = attributiCorrenti ? AggiungiEnte(c) : AggiungiEnteNelSuoLivello(c);
        if (!aggiunto) continue;
        EliminaEnte(e);
        area.Unisci(c->Estensione(), false);
        ++conta;
    }
    DeselezionaTuttoTrasf(*this);
    finestra = CQuadrotto();
    UpdateAllViews(nullptr, 1, area);
    return conta;
}

// Makes the given point the new (0,0) by shifting the drawing by its negative: with the origin at
// (100,50), a point at (120,80) becomes (20,30). Entities, extents records, background, wire
// steps, lead-in layer and view scale all take the same shift; anything else that stores drawing
// coordinates would have to be moved here as well.
int CVantrelDoc::SpostaOrigine(CPuntoXYZ origine, CScala* scala)
{
    CWaitCursor attesa;
    // Recorded, unlike the source behaviour: the entity moves are undone in one step.
    const bool passoProprio = !annulla.IsOpen() && annulla.New(this, nullptr);
    const Trasformazione t = TraslazioneTrasf(-origine.x, -origine.y);
    // Everything is first deselected and then selected afresh, so the transform covers the whole
    // selectable drawing and not just what the user had picked.
    DeselezionaTuttoTrasf(*this);
    SelezionaEnti(true, false, false, 0xFFF, false, false, 0, 0);
    AggiornaSelezione(false);
    int conta = TrasformaSelezione(1, t, false, false, false, nullptr, false);
    DeselezionaTuttoTrasf(*this);
    // The extents records move in the same step, so an undo leaves them with their entities.
    auto* spostati = new CSpostamentoIngombri;
    spostati->dx = -origine.x;
    spostati->dy = -origine.y;
    for (INT_PTR i = 0; i < ingombri.GetSize(); ++i) {
        CIngombro& g = ingombri[i];
        // Locked records keep their place. The indices of the moved ones are stored so that
        // undoing shifts back exactly those.
        if (g.IsBloccato()) continue;
        g.rettangolo.Trasla(-origine.x, -origine.y);
        spostati->indici.Add(static_cast<int>(i));
    }
    // The undo step takes the record over only if InsertNew succeeds. With nothing moved, undo
    // disabled or no open step, it is still owned here and must be deleted.
    if (spostati->indici.IsEmpty() || !annulla.Abilitato() || !annulla.IsOpen() || !annulla.InsertNew(spostati))
        delete spostati;
    if (AgganciModifica().trasformaSfondo) AgganciModifica().trasformaSfondo(this, t);
    if (sequenzaFilo && AgganciModifica().trasformaPassiFilo) AgganciModifica().trasformaPassiFilo(this, t);
    if (CLivello* attacchi = TrovaLivello(LIVELLO_ATTACCHI)) {
        // The lead-in layer is not selectable: its entities are moved on their own.
        for (INT_PTR i = 0; i < attacchi->enti.GetSize(); ++i)
            if (!attacchi->enti[i]->Cancellato()) attacchi->enti[i]->Evidenzia(true);
        conta += attacchi->Ripeti(1, annulla.Abilitato() ? &annulla : nullptr, t, false, attacchi, true, false,
                                  nullptr);
        for (INT_PTR i = 0; i < attacchi->enti.GetSize(); ++i) attacchi->enti[i]->Evidenzia(false);
    }
    RimuoviMarcatori(0xF);
    if (scala) {
        // The view is saved before it is shifted, so the saved one is the view as it was before
        // the move.
        scala->SalvaVista();
        scala->Trasla(CPuntoXYZ(0, 0, 0), CPuntoXYZ(-origine.x, -origine.y, 0));
    }
    UpdateAllViews(nullptr, 0, nullptr);
    if (passoProprio) annulla.Close();
    return conta;
}

// Replaces the entity with a reversed clone. Direction and the FLAG_AUSILIARIO flag together make
// up the state, so repeated calls step through a cycle and don't just flip between two directions.
void CVantrelDoc::InvertiEnte(CEnte* ente)
{
    if (!ente) return;
    CWaitCursor attesa;
    CEnte* c = ente->Clona();
    if (!c) return;
    double direzione = 0;
    c->AngoloTangente(0.5, direzione);
    direzione = NormalizzaAngolo(direzione);
    // Take a segment at 30° without the flag. The first call reverses it to 210°; the second finds
    // 210° and only sets the flag; the third clears the flag and reverses it back to 30°, the
    // starting state.
    if (c->geometria.flag & FLAG_AUSILIARIO) {
        c->geometria.flag &= ~FLAG_AUSILIARIO;
        if (direzione >= PI_GRECO) c->Inverti();
    } else if (direzione >= PI_GRECO) {
        c->geometria.flag |= FLAG_AUSILIARIO;
    } else {
        c->Inverti();
    }
    if (!AggiungiEnteNelSuoLivello(c)) return;
    EliminaEnte(ente);
    CQuadrotto area = c->Estensione();
    if (AgganciModifica().scalaVistaAttiva) {
        // The margin is 5 divided by the view scale, so it keeps its size on screen at any zoom:
        // at scale 2 it is 2.5 drawing units. The test for a positive scale prevents a division by
        // zero.
        if (const CScala* s = AgganciModifica().scalaVistaAttiva(this); s && s->Scala() > 0) {
            const double margine = 5 / s->Scala();
            area.xmin -= margine;
            area.ymin -= margine;
            area.xmax += margine;
            area.ymax += margine;
        }
    }
    UpdateAllViews(nullptr, 1, area);
    if (AgganciModifica().disegnaDirezione) AgganciModifica().disegnaDirezione(this, c);
}

// Converts layer numbers taken from another document into this one's by matching layer names,
// adding layers that don't exist here. An entity whose number isn't in the source list keeps it.
void CVantrelDoc::RiassegnaLivelli(CArrayEnti& lista, const CArrayLivelli& livelliSorgente)
{
    // std::function is needed because the lambda calls itself for nested entities.
    std::function<void(CEnte*)> rimappa = [&](CEnte* e) {
        if (!e) return;
        CLivello* sorgente = nullptr;
        for (INT_PTR i = 0; i < livelliSorgente.GetSize() && !sorgente; ++i)
            if (livelliSorgente[i]->numero == e->numeroLivello) sorgente = livelliSorgente[i];
        if (sorgente) {
            CLivello* qui = nullptr;
            int massimo = 0;
            for (INT_PTR i = 0; i < livelli.GetSize(); ++i) {
                if (!qui && livelli[i]->nome == sorgente->nome) qui = livelli[i];
                // The first layer sets the maximum whatever its number. With layers 1, 2 and 7 and
                // no matching name, the new one gets 8; in a document without layers it gets 1.
                if (i == 0 || livelli[i]->numero > massimo) massimo = livelli[i]->numero;
            }
            if (!qui) {
                qui = new CLivello(massimo + 1, sorgente->nome, sorgente->colore, sorgente->spessore, sorgente->stile,
                                   LIVELLO_STANDARD);
                // Once added, the layer is found by name for the following entities, so each
                // missing layer is created once.
                livelli.Add(qui);
            }
            e->numeroLivello = qui->numero;
        }
        // Members carry their own layer numbers, so they are re-mapped one by one and don't
        // inherit the parent's.
        if (CArrayEnti* sotto = e->SottoEnti())
            for (INT_PTR i = 0; i < sotto->GetSize(); ++i) rimappa(sotto->GetAt(i));
    };
    for (INT_PTR i = 0; i < lista.GetSize(); ++i) rimappa(lista[i]);
}

// Replaces compound entities with clones of their members and leaves the clones selected. The
// return value is the number of compounds found, not of the pieces produced; 0 also means that the
// user declined.
int CVantrelDoc::EsplodiSelezione(bool chiedi)
{
    const int selezionati = ENTE_CURVA | ENTE_BLOCCO | ENTE_CAMPITURA;
    int maschera = selezionati;
    bool soloSelezionati = true;
    // With no selected compound the search widens to the whole drawing, but then ENTE_CAMPITURA
    // entities are left out and break up only when selected.
    if (!EnteSelezionato(true, maschera, true, -1)) {
        maschera = ENTE_CURVA | ENTE_BLOCCO;
        soloSelezionati = false;
    }
    if (!EnteSelezionato(true, maschera, soloSelezionati, -1)) return 0;
    if (chiedi && MessaggioDaIdPredefinito(62721, "Divido in enti tutti gli elementi selezionati?",
                                           MB_YESNO | MB_ICONQUESTION) != IDYES)
        return 0;
    CWaitCursor attesa;
    const bool passoProprio = !annulla.IsOpen() && annulla.New(this, nullptr);
    // The compounds are gathered before the first change, because adding members and deleting
    // compounds would disturb the walk.
    std::vector<CEnte*> composti;
    for (CEnte* e = EnteSelezionato(true, maschera, soloSelezionati, -1); e;
         e = EnteSelezionato(false, maschera, soloSelezionati, -1))
        composti.push_back(e);
    for (CEnte* e : composti) {
        CArrayEnti* membri = e->SottoEnti();
        // A compound without members would vanish without leaving anything behind, so it is kept.
        if (!membri || membri->GetSize() == 0) continue;
        for (INT_PTR i = 0; i < membri->GetSize(); ++i) {
            CEnte* c = membri->GetAt(i)->Clona();
            if (!c) continue;
            // Pieces of a curve take the curve's attributes, while members of the other compounds
            // keep their own.
            if (e->Tipo() == ENTE_CURVA) c->CopiaAttributi(e);
            // The clone now stands on its own: a leftover owner or group flag would still tie it
            // to the compound that is deleted below.
            c->proprietario = nullptr;
            c->geometria.flag &= ~FLAG_GRUPPO;
            if (AggiungiEnteConAttributi(c)) c->Evidenzia(true);
        }
        // Deleted only after all its members have been cloned, since they are read through it.
        EliminaEnte(e);
    }
    if (passoProprio) annulla.Close();
    AggiornaSelezione(false);
    return static_cast<int>(composti.size());
}
