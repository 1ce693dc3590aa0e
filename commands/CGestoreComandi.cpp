/*
 * Drives interactive commands as lists of steps answered by clicks. Steps are stored last first:
 * AggiungiPasso puts each new one at index 0, the pending index counts down from PassoIniziale,
 * and an accepted click at index 0 runs the command. Cursor moves redraw an exclusive-or preview,
 * which must be erased before the points, steps or command it was drawn from change. View commands
 * and dimension alignments suspend the running command in a save slot, and a right click brings it
 * back. When a view or drawing closes, the pointers kept to it are dropped.
 */
#include "commands/CGestoreComandi.h"

#include <cmath>
#include <utility>
#include <vector>

#include "commands/RegistroComandi.h"
#include "commands/ServiziCornice.h"
#include "commands/VistaComandi.h"
#include "document/CVantrelDoc.h"
#include "document/EntiComposti.h"
#include "geometry/RegoleNumeriche.h"
#include "platform/core/Hooks.h"
#include "platform/ui/CWnd.h"
#include "profiles/CProfilo.h"
#include "ui/DescrizioneValore.h"

namespace {

// Set by the first engine made and cleared by that engine's destructor, so GestoreComandi()
// returns null outside its lifetime.
CGestoreComandi* g_gestore = nullptr;

bool ComandoVista(int id)
{
    return id == ID_ZOOM_AVANTI || id == ID_ZOOM_INDIETRO || id == ID_PAN || id == ID_CENTRA_VISTA;
}

bool ComandoSpostamento(int id) { return id == ID_MUOVI || id == ID_CENTRA || id == ID_SPOSTA || id == ID_RUOTA; }

// Commands whose last point may equal an earlier one.
bool UltimoPuntoRipetibile(int id)
{
    return id == 33107 || id == 32899 || id == 32860 || id == 32900 || id == 32901;
}

bool ComandoQuota(int id) { return (id >= 33072 && id <= 33075) || id == 33077; }

bool ComandoQuotaCatena(int id) { return id == 33078 || id == 33079; }

// The dimension alignments that run nested in save slot 1.
bool AllineamentoAnnidato(int id) { return id >= 33084 && id <= 33086; }

bool ComandoDifettoClic(int id) { return id == 34017 || id == 34019 || id == 34020; }

bool Diversi(const CPuntoXYZ& a, const CPuntoXYZ& b)
{
    // Points closer than 0.0001 on both axes count as the same; the axes are compared one by one,
    // not by distance.
    return std::fabs(a.x - b.x) > 0.0001 || std::fabs(a.y - b.y) > 0.0001;
}

} // namespace

CGestoreComandi* GestoreComandi() { return g_gestore; }

std::function<bool(CVantrelDoc*, CProfilo&)> CGestoreComandi::contornoMax;

void CGestoreComandi::SvuotaContornoLastra()
{
    if (!ProfiloLastra) return;
    // The outline owns its entities, so they are deleted before the list is emptied. The CProfilo
    // itself is kept for the next outline and goes only with the engine.
    for (INT_PTR i = 0; i < ProfiloLastra->GetSize(); ++i) delete ProfiloLastra->GetAt(i);
    ProfiloLastra->RemoveAll();
}

void CGestoreComandi::PreparaContornoLastra()
{
    // The outline of an earlier start or drawing never stands in for this drawing's.
    SvuotaContornoLastra();
    // At the start of a command no click may have set Documento yet; the view last used then
    // supplies the drawing.
    CVantrelDoc* doc = Documento ? Documento : (Vista ? Vista->GetDocument() : nullptr);
    if (!doc || !contornoMax) return;
    if (!ProfiloLastra) ProfiloLastra = new CProfilo;
    if (contornoMax(doc, *ProfiloLastra)) ProfiloLastra->Ricalcola(0.001);
}

CGestoreComandi::CGestoreComandi()
{
    // The engine starts in the idle command, so there is a pending step from the beginning.
    PassoFinestra();
    LeggiImpostazioni();
    // There is one engine in the program: another one made while it lives fills no hooks.
    if (g_gestore) return;
    g_gestore = this;
    // This hook and some of those below capture `this`; the destructor has to clear them, or they
    // would call into a dead engine.
    CVantrelDoc::staccaComandi = [this](CVantrelDoc* d) { DocumentoDistrutto(d); };
    ServiziEntiComposti& servizi = EntiComposti();
    servizi.comandoCorrente = [this] { return Comando; };
    servizi.tolleranzeCurve = [this](double& alfa, int& divisioni) {
        alfa = AlfaMin;
        divisioni = NumDivisioni;
    };
    servizi.evidenziaInVista = [](CEnte* e) {
        // The active view is asked for at each call and not stored, so a view closed in the
        // meantime is never used.
        if (CorniceComandi().vistaAttiva)
            if (CVistaComandi* v = CorniceComandi().vistaAttiva()) v->EvidenziaEnte(e, 0);
    };
    servizi.ripetiClicVista = [] {
        if (!CorniceComandi().vistaAttiva) return;
        CVistaComandi* v = CorniceComandi().vistaAttiva();
        CWnd* w = v ? v->FinestraVista() : nullptr;
        if (!w) return;
        WPARAM tasti = 0;
        if (GetKeyState(VK_CONTROL) & 0x8000) tasti |= MK_CONTROL;
        if (GetKeyState(VK_SHIFT) & 0x8000) tasti |= MK_SHIFT;
        // Posted, not sent: the release is handled after the current message has finished. It
        // carries the Ctrl and Shift state of this moment.
        w->PostMessage(WM_LBUTTONUP, tasti, 0);
    };
}

CGestoreComandi::~CGestoreComandi()
{
    ScriviImpostazioni();
    SvuotaTrascinamento();
    SvuotaSequenza();
    SvuotaContornoLastra();
    delete ProfiloLastra;
    ProfiloLastra = nullptr;
    for (INT_PTR i = 0; i < LivelliTrascinamento.GetSize(); ++i) delete LivelliTrascinamento[i];
    LivelliTrascinamento.RemoveAll();
    // An engine that never registered must leave the hooks alone, because they belong to the one
    // still living.
    if (g_gestore != this) return;
    g_gestore = nullptr;
    CVantrelDoc::staccaComandi = nullptr;
    ServiziEntiComposti& servizi = EntiComposti();
    servizi.comandoCorrente = nullptr;
    servizi.tolleranzeCurve = nullptr;
    servizi.evidenziaInVista = nullptr;
    servizi.ripetiClicVista = nullptr;
}

// Looked up from Comando at each call, so the answer changes as soon as the command does. It is
// null for commands without an entry, and callers test for that.
const ComportamentoComando* CGestoreComandi::Comportamento() const { return TrovaComando(Comando); }

int CGestoreComandi::TipoPasso() const
{
    if (IndicePasso < 0 || IndicePasso >= MAX_PASSI) return 0;
    return Passi[IndicePasso] & PASSO_TIPO;
}

CGestoreComandi& CGestoreComandi::AggiungiPasso(int codice)
{
    // The list holds MAX_PASSI steps: a push past it is refused.
    if (PassoIniziale + 1 >= MAX_PASSI) return *this;
    // The shift runs from the top down so that no step is overwritten before it has moved. Adding
    // A and then B leaves B at 0 and A at 1, with IndicePasso 1: A is asked first.
    for (int i = PassoIniziale + 1; i > 0; --i) Passi[i] = Passi[i - 1];
    Passi[0] = codice;
    ++PassoIniziale;
    IndicePasso = PassoIniziale;
    return *this;
}

void CGestoreComandi::ImpostaComando(int id)
{
    Comando = id;
    IntersezioneAperta = 0;
    // The value -1 stands for an empty list; AggiungiPasso counts up from it. Until a step is
    // added, clicks and moves find nothing to answer.
    IndicePasso = PassoIniziale = -1;
    TestoDaAggiornare = true;
}

void CGestoreComandi::PassoFinestra()
{
    ImpostaComando(ID_SELEZIONE_SINGOLA);
    AggiungiPasso(PASSO_FINESTRA);
}

// Starts a command, or with id 1 sets up the current one again without asking for its values. It
// may leave the running command untouched: when the values are refused, when the same command is
// already active, or when the new one acts at once.
CGestoreComandi& CGestoreComandi::AvviaComando(int id)
{
    ServiziCornice& cornice = CorniceComandi();
    if (cornice.daiFuoco) cornice.daiFuoco();
    // The old picture has to go while the command and steps it was drawn from are still in place.
    DisegnaAnteprima(nullptr, true, true);
    bool avvia = true;
    if (id != 1) {
        if (id != ID_STIRA) FinestraStira.Azzera();
        const bool attacco = id >= 33391 && id <= 33393;
        if (attacco) SequenzaProfili = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
        const ComportamentoComando* c = TrovaComando(id);
        // Values are asked before anything is replaced, so a cancelled dialog leaves the running
        // command and its steps as they were.
        if (c && c->chiediValori && !c->chiediValori(*this)) avvia = false;
        else if (attacco && SequenzaProfili) {
            // Before any click the sequence is built on the active view's drawing.
            if (!Documento && cornice.vistaAttiva)
                if (CVistaComandi* attiva = cornice.vistaAttiva()) Documento = attiva->GetDocument();
            CostruisciSequenzaProfili(nullptr);
            if (ProfiliSequenza.empty()) SequenzaProfili = false;
        }
    }
    // Choosing the running command again does not lose the steps already given, though its values
    // have been asked once more. Id 1 gets past this test and is turned into the current command
    // below.
    if (avvia && id == Comando) avvia = false;
    if (avvia) {
        if (id == 1) id = Comando;
        if (Comando == 33882 || Comando == 33883) SoloX = SoloY = false;
        // Switching among commands 32977 to 32983 carries over the entity picked at the first
        // step. It is read here because ImpostaComando empties the step list.
        CEnte* ricordato = nullptr;
        if (Comando >= 32977 && Comando <= 32983 && PassoIniziale >= 0 && IndicePasso < PassoIniziale)
            ricordato = EntiPasso[PassoIniziale];
        const ComportamentoComando* c = TrovaComando(id);
        if (ComandoVista(id)) {
            // Saved only when coming from a drawing command. Going from zoom to pan must not
            // overwrite slot 0, which holds the command to return to.
            if (!ComandoVista(Comando)) SalvaComando(0);
            CancellaRettangolo();
            ImpostaComando(id);
            if (id == ID_ZOOM_AVANTI) AggiungiPasso(PASSO_FINESTRA);
            else if (id == ID_PAN) AggiungiPasso(PASSO_PUNTO_LIBERO).AggiungiPasso(PASSO_PUNTO_LIBERO);
            else AggiungiPasso(PASSO_PUNTO_LIBERO);
            if (Vista) Vista->ImpostaCursore();
        } else if ((id >= 33783 && id <= 33786) || id == 33794 || (c && c->immediato)) {
            // They act on the document at once and leave the running command alone.
            if (c && c->avvia) c->avvia(*this);
            return *this;
        } else {
            // A dimension alignment started inside another keeps the dimension saved first.
            if (AllineamentoAnnidato(id) && !AllineamentoAnnidato(Comando) && Salvataggi[1].Libero) SalvaComando(1);
            CancellaRettangolo();
            ImpostaComando(id);
            if (c && c->avvia) c->avvia(*this);
            else if (id == ID_SELEZIONE_SINGOLA) AggiungiPasso(PASSO_FINESTRA);
            else if (id == ID_SELEZIONE_POLIGONO)
                for (int i = 0; i < MAX_PASSI; ++i) AggiungiPasso(PASSO_PUNTO_LIBERO);
            else if (id == ID_SELEZIONE_PROFILO) AggiungiPasso(0x180AE);
        }
        // The remembered entity answers the new command's first step, so with PassoIniziale 2 the
        // pending index goes from 2 to 1. A command with a single step is left out, since nothing
        // would remain to be asked.
        if (Comando >= 32977 && Comando <= 32983 && ricordato && PassoIniziale > 0) {
            EntiPasso[PassoIniziale] = ricordato;
            --IndicePasso;
        }
        if (Comando == 34017 || Comando == 34019 || Comando == 34020) PreparaContornoLastra();
    }
    TestoDaAggiornare = true;
    if (cornice.aggiornaBarraTasti) cornice.aggiornaBarraTasti(0);
    return *this;
}

void CGestoreComandi::ArrotondaGriglia(CVantrelDoc* documento, CPuntoXYZ& p) const
{
    // Only free cursor points go to the grid; the other snap modes need the true click position to
    // find their entity.
    if (!documento || IndicePasso < 0 || !(Passi[IndicePasso] & PASSO_PUNTO) || BasePunto != BP_CURSORE) return;
    const ImpostazioniGriglia& g = documento->griglia;
    if (!g.aggancia || g.passo1 <= 0) return;
    // With origin 2 and step 5, an x of 11.3 gives 9.3 / 5 = 1.86, which rounds to 2 and comes
    // back as 12. The test above also keeps a zero step from being a divisor.
    p.x = Arrotonda((p.x - g.origineX) / g.passo1) * g.passo1 + g.origineX;
    p.y = Arrotonda((p.y - g.origineY) / g.passo1) * g.passo1 + g.origineY;
}

// Compares the answer just given with the earlier ones, which sit at the higher indexes. It must
// therefore run before IndicePasso is lowered.
bool CGestoreComandi::PuntoRipetuto(CVistaComandi* vista) const
{
    const int i = IndicePasso;
    if (i == 0 && (UltimoPuntoRipetibile(Comando) || (Comportamento() && Comportamento()->ultimoPassoRipetibile)))
        return false;
    // Equal coordinates in two different drawings are no repetition, so points are compared only
    // when the view shows the command's own drawing.
    const bool stessoDocumento = vista->GetDocument() == Documento;
    const bool diSeguito = Comportamento() && Comportamento()->stessoEnteDiSeguito;
    for (int j = i + 1; j <= PassoIniziale; ++j) {
        if ((Passi[i] & PASSO_ENTE) && (Passi[j] & PASSO_ENTE)) {
            // Two entity steps are compared by entity alone, never by click position. Commands
            // with stessoEnteDiSeguito may take the same entity twice in a row, but not again
            // later.
            if (EntiPasso[i] && EntiPasso[i] == EntiPasso[j] && !(diSeguito && j == i + 1)) return true;
        } else if (stessoDocumento && !Diversi(PuntiPasso[i], PuntiPasso[j])) {
            return true;
        }
    }
    return false;
}

void CGestoreComandi::Esegui(CVistaComandi* vista)
{
    // The document and the behaviour are held in locals: the command may change Documento or
    // Comando while it runs, and the undo step must be closed on the document where it was opened.
    CVantrelDoc* documento = Documento;
    const ComportamentoComando* c = Comportamento();
    const bool passo = documento && documento->annulla.New(documento, nullptr);
    // A command without an execution of its own simply goes back to its first step.
    if (c && c->esegui) c->esegui(*this, vista);
    else IndicePasso = PassoIniziale;
    // Closed whatever the command reported; an empty step is dropped by the journal.
    if (passo && documento->annulla.IsOpen()) documento->annulla.Close();
}

void CGestoreComandi::ClicSinistro(CVistaComandi* vista, CPuntoXYZ punto)
{
    if (!vista) return;
    CVantrelDoc* docVista = vista->GetDocument();
    // Only these two commands may go on in another drawing after their first click.
    const bool traDocumenti = Comando == ID_SPOSTA || Comando == ID_CENTRA;
    if (PassiDati() > 0 && !traDocumenti && docVista != Documento) {
        // A command in progress stays in its document: the click is ignored silently.
        vista->ImpostaCursore();
        return;
    }
    Vista = vista;
    // The first click binds the command to its drawing; later clicks leave Documento alone.
    if (PassiDati() <= 0 && !traDocumenti) Documento = docVista;
    DocumentoVista = docVista;
    ArrotondaGriglia(Documento, punto);
    const int tipo = TipoPasso();
    if (IndicePasso < 0 || !(tipo == PASSO_PUNTO_LIBERO || tipo == PASSO_PUNTO || tipo == PASSO_ENTE ||
                             tipo == PASSO_POLO || tipo == PASSO_FINESTRA)) {
        vista->ImpostaCursore();
        return;
    }
    if (tipo == PASSO_FINESTRA) {
        DisegnaAnteprima(nullptr, true, true);
        CancellaRettangolo();
        // Both corners start at the click. Moves with the mouse captured shift corner 1, and the
        // release closes the window; index 1 is used here although the step list holds only index
        // 0.
        PuntiPasso[1] = PuntiPasso[0] = punto;
        PuntiCursore[0] = punto;
        IndicePasso = PassoIniziale = 0;
        RettangoloFinestra(vista, PuntiPasso[0], PuntiPasso[1]);
        vista->ImpostaCursore();
        return;
    }
    DisegnaAnteprima(nullptr, true, true);
    // PuntiPasso gets the raw click because Aggancia reads it from there and snaps it in place;
    // PuntiCursore keeps the unsnapped position.
    PuntiPasso[IndicePasso] = PuntiCursore[IndicePasso] = punto;

    bool riuscito;
    if (traDocumenti) {
        // These move entities between drawings: the snap works on the drawing under the cursor.
        CVantrelDoc* proprio = Documento;
        Documento = DocumentoVista;
        riuscito = Aggancia(true);
        Documento = proprio;
    } else {
        riuscito = Aggancia(true);
    }
    // Refused snaps end here, and so does the first click of an intersection: the same step stays
    // pending and its preview comes back.
    if (!riuscito || IndicePasso < 0) {
        DisegnaAnteprima(vista, true, true);
        vista->ImpostaCursore();
        return;
    }
    if (PuntoRipetuto(vista)) {
        DisegnaAnteprima(vista, true, true);
        Beep(500, 100);
        vista->ImpostaCursore();
        return;
    }
    // RiavviaComando can leave this command at index 1 with PassoIniziale 0. The click then counts
    // as the last step and runs the command at once.
    if (Comando == ID_STIRA_TAGLIO && IndicePasso > PassoIniziale) IndicePasso = 0;
    if (IndicePasso > 0) {
        // Lowered before passoDato is called, so the callback sees the next step as pending and
        // finds the answer just given at IndicePasso + 1.
        --IndicePasso;
        TestoDaAggiornare = true;
        if (const ComportamentoComando* c = Comportamento(); c && c->passoDato) c->passoDato(*this, vista);
        PiazzaDifetto(false);
    } else {
        if (!PiazzaDifetto(true)) {
            // The placement was cancelled: nothing is made and the last step stays pending.
            DisegnaAnteprima(vista, true, true);
            vista->ImpostaCursore();
            return;
        }
        Esegui(vista);
        TestoDaAggiornare = true;
    }
    // The last step of a dimension is its placement, which follows the free cursor. The mode used
    // for picking the elements is put aside, and ClicDestroProprio gives it back when the
    // placement is undone.
    if (IndicePasso == 0 && ComandoQuota(Comando)) {
        BasePuntoSalvato = BasePunto;
        BasePunto = BP_CURSORE;
    }
    MuoviCursore(vista, punto, false);
    vista->ImpostaCursore();
}

void CGestoreComandi::ApplicaModificatori(CPuntoXYZ& p) const
{
    if (ModoCoordinate == COORDINATE_POLARI) {
        // The angle is in degrees. From (10,0), an angle of 90 and a distance of 5 give (10,5).
        const double a = AngoloPolare * 0.017453292519943295;
        p.x += std::cos(a) * DistanzaPolare;
        p.y += std::sin(a) * DistanzaPolare;
    } else if (ModoCoordinate == COORDINATE_RELATIVE) {
        p.x += DeltaX;
        p.y += DeltaY;
    }
}

void CGestoreComandi::ApplicaSoloXY(CPuntoXYZ& p) const
{
    // SoloX lets only x move: after a point (3,7), a cursor at (12,9) becomes (12,7). If both
    // locks are set, SoloX wins.
    if (!SoloX && !SoloY) return;
    if (Comando == ID_CENTRA) {
        if (SoloX) p.y = PuntiPasso[1].y;
        else p.x = PuntiPasso[1].x;
        return;
    }
    // The point given before sits one index higher. At the first step there is none, and after a
    // step that is no point there is nothing to align with, so the lock has no effect.
    const int precedente = IndicePasso + 1;
    if (IndicePasso < 0 || precedente > PassoIniziale || !(Passi[precedente] & PASSO_PUNTO)) return;
    if (SoloX) p.y = PuntiPasso[precedente].y;
    else p.x = PuntiPasso[precedente].x;
}

void CGestoreComandi::MuoviCursore(CVistaComandi* vista, CPuntoXYZ punto, bool agganciaOra)
{
    if (!CambiaVista(vista)) return;
    ArrotondaGriglia(vista->GetDocument(), punto);
    PuntoCursore = punto;
    if (IndicePasso < 0) return;
    const int i = IndicePasso;
    PuntiCursore[i] = punto;
    switch (TipoPasso()) {
    case PASSO_PUNTO:
        if (agganciaOra) {
            // The snap works directly on the step's slots. The old point and entity are put back
            // afterwards, because the preview on screen was drawn from them and can be erased only
            // with them; the new ones go in after the erasure.
            const CPuntoXYZ vecchio = PuntiPasso[i];
            CEnte* vecchioEnte = EntiPasso[i];
            PuntiPasso[i] = punto;
            // The search has to run in the drawing under the cursor, which for a move between
            // drawings is not the command's own.
            CVantrelDoc* proprio = Documento;
            Documento = DocumentoVista;
            const bool riuscito = Aggancia(false);
            Documento = proprio;
            if (IndicePasso != i) return;
            const CPuntoXYZ nuovo = PuntiPasso[i];
            CEnte* nuovoEnte = EntiPasso[i];
            PuntiPasso[i] = vecchio;
            EntiPasso[i] = vecchioEnte;
            if (!riuscito) {
                DisegnaAnteprima(nullptr, true, true);
                Vista = nullptr;
            } else if (Diversi(nuovo, vecchio) || VistaAnteprima != vista) {
                DisegnaAnteprima(nullptr, true, true);
                PuntiPasso[i] = nuovo;
                EntiPasso[i] = nuovoEnte;
                DisegnaAnteprima(vista, true, false);
            } else {
                // Same point and same view: the picture is already right and is not redrawn, but
                // the entity under the point may have changed.
                EntiPasso[i] = nuovoEnte;
            }
        } else if (BasePunto != BP_AUTOMATICO) {
            DisegnaAnteprima(nullptr, true, true);
            ApplicaModificatori(punto);
            ApplicaSoloXY(punto);
            PuntiPasso[i] = punto;
            DisegnaAnteprima(vista, true, true);
        }
        break;
    case PASSO_PUNTO_LIBERO:
    case PASSO_ENTE:
    case PASSO_POLO:
        DisegnaAnteprima(nullptr, true, true);
        PuntiPasso[i] = punto;
        DisegnaAnteprima(vista, true, true);
        break;
    case PASSO_FINESTRA:
        if (vista == VistaFinestra && vista->HaCattura()) {
            PuntiPasso[1] = punto;
            RettangoloFinestra(vista, PuntiPasso[0], PuntiPasso[1]);
        }
        break;
    default:
        break;
    }
}

void CGestoreComandi::RettangoloFinestra(CVistaComandi* vista, CPuntoXYZ da, CPuntoXYZ a)
{
    // Corners and style are stored before drawing because CancellaRettangolo erases by drawing the
    // identical rectangle again.
    CancellaRettangolo();
    VistaFinestra = vista;
    FinestraDa = da;
    FinestraA = a;
    // Dragged leftwards: a crossing window, dashed.
    StileFinestra = da.x >= a.x && Diversi(da, a) ? 1 : 0;
    vista->DisegnaRettangoloXor(FinestraDa, FinestraA, 0, StileFinestra);
    FinestraMostrata = true;
}

void CGestoreComandi::CancellaRettangolo()
{
    if (VistaFinestra && FinestraMostrata) VistaFinestra->DisegnaRettangoloXor(FinestraDa, FinestraA, 0, StileFinestra);
    FinestraMostrata = false;
    VistaFinestra = nullptr;
}

CQuadrotto CGestoreComandi::ChiudiFinestra()
{
    CQuadrotto finestra(FinestraDa, FinestraA);
    CancellaRettangolo();
    return finestra;
}

void CGestoreComandi::RilascioSinistro(CVistaComandi* vista, CPuntoXYZ punto, bool ctrl, bool rilasciato)
{
    if (!vista) return;
    ArrotondaGriglia(vista->GetDocument(), punto);
    const ComportamentoComando* c = Comportamento();
    // A command with its own release rule also has to close the window itself; without one the
    // rectangle is just removed.
    if (c && c->rilascio) c->rilascio(*this, vista, punto, ctrl, rilasciato);
    else if (TipoPasso() == PASSO_FINESTRA) ChiudiFinestra();
    if (rilasciato) MuoviCursore(vista, punto, false);
}

// Undoes one thing per click, and the first branch that applies wins: a suspended command returns,
// the command's own rule runs, the selection is emptied, an open intersection is dropped, the last
// step is taken back, and finally the command ends.
void CGestoreComandi::ClicDestro(CVistaComandi* vista, bool indietro)
{
    DisegnaAnteprima(nullptr, true, true);
    Vista = vista;
    // Backing out at the last step of a move also releases the axis locks.
    if (ComandoSpostamento(Comando) && IndicePasso == 0) SoloX = SoloY = false;
    ServiziCornice& cornice = CorniceComandi();
    const ComportamentoComando* c = Comportamento();
    if (ComandoVista(Comando)) {
        CancellaRettangolo();
        RipristinaComando(0);
        if (cornice.aggiornaBarraTasti) cornice.aggiornaBarraTasti(0);
    } else if (AllineamentoAnnidato(Comando)) {
        // The interrupted dimension comes back unchanged (through the command's own rule when it has one).
        if (!(c && c->clicDestro && c->clicDestro(*this, vista, indietro))) RipristinaComando(1);
        if (cornice.aggiornaBarraTasti) cornice.aggiornaBarraTasti(0);
    } else if (c && c->clicDestro && c->clicDestro(*this, vista, indietro)) {
        // the command's own rule, which knows what its picks hold
    } else if (ClicDestroProprio(vista)) {
        // the engine's rule for the command
    } else if (Comando == ID_SELEZIONE_SINGOLA || Comando == ID_SELEZIONE_PROFILO) {
        CancellaRettangolo();
        CVantrelDoc* documento = vista ? vista->GetDocument() : Documento;
        // In the idle command a click with something selected only empties the selection; the
        // previous command is started again only when nothing was selected.
        if (documento && documento->contaSelezionati > 0) {
            documento->SelezionaEnti(false, false, false, TUTTI_I_TIPI, false, false, 0, 0);
            documento->contaSelezionati = 0;
            CQuadrotto ingombro = documento->ingombroSelezione;
            documento->UpdateAllViews(nullptr, 1, ingombro);
            documento->ingombroSelezione.Azzera();
            Documento = nullptr;
        } else if (indietro && ComandoPrecedente != Comando) {
            AvviaComando(ComandoPrecedente);
        }
    } else if (IntersezioneAperta) {
        IntersezioneAperta = 0;
    } else if (IndicePasso < PassoIniziale) {
        // Indexes count down as answers come in, so raising the index asks the last answered step
        // again.
        ++IndicePasso;
        TestoDaAggiornare = true;
    } else {
        // No step has been given, so the command ends; it is remembered so that a later right
        // click in the idle state can start it again.
        ComandoPrecedente = Comando;
        CancellaRettangolo();
        PassoFinestra();
        if (cornice.aggiornaBarraTasti) cornice.aggiornaBarraTasti(0);
    }
    if (vista) {
        vista->ImpostaCursore();
        MuoviCursore(vista, PuntoCursore, false);
    }
}

void CGestoreComandi::RiavviaComando(bool inattivo)
{
    // The drawing is refreshed before the preview is erased and the steps are changed.
    if (Documento) Documento->UpdateAllViews(nullptr, 0);
    DisegnaAnteprima(nullptr, true, true);
    CancellaRettangolo();
    IntersezioneAperta = 0;
    // A lead-in command working through the profile sequence has nothing to restart.
    if (!inattivo && SequenzaProfili && Comando >= 33391 && Comando <= 33393) inattivo = true;
    if (!inattivo) {
        IndicePasso = PassoIniziale;
        if (Comando == ID_STIRA_TAGLIO && PassoIniziale == 0) IndicePasso = 1;
        TestoDaAggiornare = true;
    } else {
        PassoFinestra();
        if (CorniceComandi().aggiornaBarraTasti) CorniceComandi().aggiornaBarraTasti(0);
    }
}

// Writes the slot without checking that it is free, so callers must do so. Entities are kept as
// plain pointers, which is why DocumentoDistrutto also goes through the slots.
void CGestoreComandi::SalvaComando(int n)
{
    if (n < 0 || n > 9) return;
    DisegnaAnteprima(nullptr, true, true);
    SalvataggioComando& s = Salvataggi[n];
    s.Comando = Comando;
    s.BasePunto = BasePunto;
    s.ModoCoordinate = ModoCoordinate;
    s.IntersezioneAperta = IntersezioneAperta;
    s.IndicePasso = IndicePasso;
    s.PassoIniziale = PassoIniziale;
    s.UltimoFiltro = UltimoFiltro;
    s.Documento = Documento;
    // Only the steps in use carry anything.
    const int conta = PassoIniziale + 1;
    for (int i = 0; i < conta; ++i) {
        s.Passi[i] = Passi[i];
        s.PuntiPasso[i] = PuntiPasso[i];
        s.EntiPasso[i] = EntiPasso[i];
    }
    s.PuntiIntersezione[0] = PuntiIntersezione[0];
    s.PuntiIntersezione[1] = PuntiIntersezione[1];
    s.Libero = false;
    IntersezioneAperta = 0;
    // Only the step list is emptied; Comando keeps its value until ImpostaComando sets the new
    // one.
    IndicePasso = PassoIniziale = -1;
}

void CGestoreComandi::RipristinaComando(int n)
{
    // A free slot holds nothing to bring back, and the running command then stays as it is.
    if (n < 0 || n > 9 || Salvataggi[n].Libero) return;
    DisegnaAnteprima(nullptr, true, true);
    SalvataggioComando& s = Salvataggi[n];
    Comando = s.Comando;
    BasePunto = s.BasePunto;
    ModoCoordinate = s.ModoCoordinate;
    IntersezioneAperta = s.IntersezioneAperta;
    IndicePasso = s.IndicePasso;
    PassoIniziale = s.PassoIniziale;
    UltimoFiltro = s.UltimoFiltro;
    Documento = s.Documento;
    const int conta = PassoIniziale + 1;
    for (int i = 0; i < conta; ++i) {
        Passi[i] = s.Passi[i];
        PuntiPasso[i] = s.PuntiPasso[i];
        EntiPasso[i] = s.EntiPasso[i];
    }
    PuntiIntersezione[0] = s.PuntiIntersezione[0];
    PuntiIntersezione[1] = s.PuntiIntersezione[1];
    s.Libero = true;
    TestoDaAggiornare = true;
}

// Returns false when the view shows another drawing than the one a begun command is bound to, so
// MuoviCursore stops there. Before the first answer the command simply follows the cursor from
// drawing to drawing.
bool CGestoreComandi::CambiaVista(CVistaComandi* vista)
{
    if (!vista) return false;
    const bool libero = IndicePasso == PassoIniziale;
    const bool traDocumenti = Comando == ID_SPOSTA || Comando == ID_CENTRA;
    CVantrelDoc* documento = vista->GetDocument();
    if (!libero && !traDocumenti && documento != Documento) {
        DocumentoVista = documento;
        return false;
    }
    // The preview moves along with the cursor: it is erased in the view it was drawn in, then
    // drawn in the new one.
    if (Vista && Vista != vista && (libero || Comando == ID_CENTRA) && VistaAnteprima) {
        DisegnaAnteprima(nullptr, true, true);
        Vista = vista;
        DisegnaAnteprima(vista, true, true);
    }
    DocumentoVista = documento;
    Vista = vista;
    if (libero && !traDocumenti) Documento = documento;
    return true;
}

void CGestoreComandi::GestisciTasto(CVistaComandi* vista)
{
    Vista = vista;
    if (const ComportamentoComando* c = Comportamento(); c && c->tasto) c->tasto(*this, vista);
}

void CGestoreComandi::ChiediValori(CVistaComandi* vista)
{
    Vista = vista;
    if (Comando == ID_CENTRA && ListaTrascinamento.GetSize() > 0) {
        // The dragged group's rotation, shown as the live value.
        CDescrizioneValore dialogo;
        // The dialog edits a copy, so cancelling leaves the rotation unchanged.
        double angolo = RotazioneTrascinamento;
        if (!dialogo.ChiediRealeConId(61544, 0, &angolo, 61544)) return;
        DisegnaAnteprima(nullptr, true, true);
        RuotaTrascinamento(angolo, true);
        DisegnaAnteprima(vista, true, true);
        // Set after the redraw, because DisegnaAnteprima resets ValoreCorrente to 0.
        ValoreCorrente = RotazioneTrascinamento;
        return;
    }
    AvviaComando(1);
}

void CGestoreComandi::VistaDistrutta(CVistaComandi* vista)
{
    if (!vista) return;
    // Nothing is erased on screen, since the view is going: the pointers are only forgotten, and
    // the steps already given stay.
    if (VistaAnteprima == vista) VistaAnteprima = nullptr;
    if (VistaEvidenziata == vista) VistaEvidenziata = nullptr;
    if (VistaFinestra == vista) {
        VistaFinestra = nullptr;
        FinestraMostrata = false;
    }
    if (Vista == vista) Vista = nullptr;
}

void CGestoreComandi::DocumentoDistrutto(CVantrelDoc* documento)
{
    if (!documento) return;
    // Whose entity it was is not kept: it is forgotten with any drawing that goes.
    UltimoEnteCliccato = nullptr;
    // The lead-in sequence holds the entities (and indexes) of its drawing: it goes too.
    if (!ProfiliSequenza.empty() || DatiSequenza) {
        SvuotaSequenza();
        SequenzaProfili = false;
    }
    auto diQuesto = [documento](CVistaComandi* v) { return v && v->GetDocument() == documento; };
    if (Documento == documento) {
        if (ComandoSpostamento(Comando)) {
            // The restart puts the command back at its first step, so the right click below finds
            // nothing to take back and, unless the command has its own rule, ends it.
            RiavviaComando(false);
            if (Vista) ClicDestro(Vista, false);
        } else {
            // Going idle: the document's own windows are going, nothing of it is repainted.
            DisegnaAnteprima(nullptr, true, true);
            CancellaRettangolo();
            PassoFinestra();
        }
        // Cleared last, because the cursor move at the end of ClicDestro can take the view's
        // drawing as Documento again.
        Documento = nullptr;
    }
    if (DocumentoVista == documento) DocumentoVista = nullptr;
    // A suspended command of the document gives way to the idle command when it comes back.
    for (SalvataggioComando& s : Salvataggi) {
        // The slot stays occupied on purpose: a nested command still running will restore from it,
        // and finds the idle command there instead of pointers to a drawing that is gone.
        if (s.Libero || s.Documento != documento) continue;
        s.Comando = ID_SELEZIONE_SINGOLA;
        s.IntersezioneAperta = 0;
        s.IndicePasso = s.PassoIniziale = 0;
        s.Passi[0] = PASSO_FINESTRA;
        s.EntiPasso[0] = nullptr;
        s.Documento = nullptr;
    }
    if (diQuesto(VistaAnteprima)) VistaAnteprima = nullptr;
    if (diQuesto(VistaEvidenziata)) VistaEvidenziata = nullptr;
    if (diQuesto(VistaFinestra)) VistaDistrutta(VistaFinestra);
    if (diQuesto(Vista)) Vista = nullptr;
}

bool CGestoreComandi::PiazzaDifetto(bool ultimo)
{
    // True means "go on", and it is also the answer when there is nothing to place. Only a
    // cancelled question at the last step gives false, which keeps ClicSinistro from executing.
    if (BasePunto != BP_COORDINATE_DIFETTO || !ComandoDifettoClic(Comando)) return true;
    if (ultimo) return ChiediCoordinateDifetto(Comando == 34020 ? PassoIniziale : 1);
    // The four-step defects: the first point is placed once its side has been given; a cancel
    // keeps the point clicked.
    if (Comando != 34020 && IndicePasso == 1 && PassoIniziale >= 3) ChiediCoordinateDifetto(PassoIniziale);
    return true;
}

void CGestoreComandi::TogliEvidenzaProfilo(CVantrelDoc* doc, CEnte* ente, CPuntoXYZ punto)
{
    if (!doc || !ente) return;
    // The chaining may turn entities round: the highlighted ones, the only ones it may take,
    // get their directions back.
    std::vector<std::pair<CEnte*, CPuntoXYZ>> versi;
    for (INT_PTR i = 0; i < doc->livelli.GetSize(); ++i) {
        const CArrayEnti& enti = doc->livelli[i]->enti;
        for (INT_PTR j = 0; j < enti.GetSize(); ++j) {
            CPuntoXYZ inizio;
            if (enti[j]->Evidenziato() && enti[j]->PuntoIniziale(inizio)) versi.emplace_back(enti[j], inizio);
        }
    }
    CProfilo profilo;
    const int livello = SoloLivelloCorrente && doc->livelloCorrente ? doc->livelloCorrente->numero : -1;
    // The profile is not stored with the pick, so it is chained again from the same entity and
    // click point to find out what to unhighlight.
    doc->CostruisciProfilo(ente, &punto, nullptr, profilo, DistMin, livello, FiltroColore != 0, false, 0, true, true);
    for (INT_PTR i = 0; i < profilo.GetSize(); ++i) profilo[i]->Evidenzia(false);
    ente->Evidenzia(false);
    // These entities belong to the drawing's layers, so the list is emptied without deleting them,
    // unlike the sheet outline.
    profilo.RemoveAll();
    for (auto& [e, inizio] : versi) {
        CPuntoXYZ ora;
        // A start point that has moved shows that the chaining reversed the entity; reversing it
        // again restores it.
        if (e->PuntoIniziale(ora) && Diversi(ora, inizio)) e->Inverti();
    }
    doc->AggiornaSelezione(false);
    doc->UpdateAllViews(nullptr, 0);
}

// Returns true when the click has been dealt with. A false result lets ClicDestro carry on with
// the general rule, which may then use the snap mode or step codes adjusted here.
bool CGestoreComandi::ClicDestroProprio(CVistaComandi* vista)
{
    CVantrelDoc* doc = Documento ? Documento : (vista ? vista->GetDocument() : nullptr);
    const bool dato = IndicePasso >= 0 && IndicePasso < PassoIniziale;
    // Taking back the placement of a dimension gives the element steps their snap mode back.
    const bool posizione = IndicePasso == 0 && PassoIniziale > 0 &&
                           (ComandoQuota(Comando) || ComandoQuotaCatena(Comando));
    if (posizione && BasePunto == BP_CURSORE && BasePuntoSalvato != 0) BasePunto = BasePuntoSalvato;
    switch (Comando) {
    case 33066:
    case 33067:
        // The pick that completed the lower contour of a taper cut took its profile highlighted.
        if (FiloConico && doc && dato && IndicePasso + 1 == (PassoIniziale + 1) / 2 &&
            doc->SelezionaEnti(false, false, false, TUTTI_I_TIPI, false, false, 0, 0) > 0) {
            doc->contaSelezionati = 0;
            doc->UpdateAllViews(nullptr, 0);
            doc->ingombroSelezione.Azzera();
        }
        return false;
    case 33072:
    case 33077:
        // With the second element pending the first is asked again with the current kind.
        if (PassoIniziale == 2 && IndicePasso == 1) {
            // The general rule will raise IndicePasso from 1 to 2, so step 2 takes over the kinds
            // now admitted at step 1 and its old entity is dropped.
            Passi[2] = Passi[1];
            EntiPasso[2] = nullptr;
        }
        return false;
    case 33078:
    case 33079:
        if (posizione) {
            // Undoing the placement of a chain goes back to the step where the chain was ended; an
            // index outside the list leaves the click to the general rule.
            if (IndiceFineCatena <= 0 || IndiceFineCatena > PassoIniziale) return false;
            IndicePasso = IndiceFineCatena;
            TestoDaAggiornare = true;
            return true;
        }
        if (dato) {
            // The step about to be asked again takes the code of the pending one, as for the
            // two-element dimensions.
            Passi[IndicePasso + 1] = Passi[IndicePasso];
            EntiPasso[IndicePasso + 1] = nullptr;
        }
        return false;
    case 33401:
        // Back to the start of the rapid; with nothing given, out as the general rule goes.
        if (!dato) return false;
        IntersezioneAperta = 0;
        IndicePasso = PassoIniziale;
        TestoDaAggiornare = true;
        return true;
    case 33512:
    case 33513:
    case 33514: {
        if (!dato) return false;
        // Raised first: j is then the step being taken back, whose entity and point identify the
        // profile that loses its highlight.
        const int j = ++IndicePasso;
        TestoDaAggiornare = true;
        TogliEvidenzaProfilo(doc, EntiPasso[j], PuntiPasso[j]);
        return true;
    }
    default:
        return false;
    }
}
