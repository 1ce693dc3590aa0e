// The keys over the view: the key table's effects carried out.
#include "commands/view/CVantrelView.h"

#include "commands/CGestoreComandi.h"
#include "commands/IdComandi.h"
#include "blocks/CBlocco.h"
#include "commands/view/LogicaVista.h"
#include "document/ImmagineSfondo.h"
#include "geometry/ProfiloApplicazione.h"
#include "integration/Traduzione.h"
#include "platform/core/Hooks.h"
#include "platform/registry/ProfiloApplicazione.h"
#include "platform/ui/AnteprimaStampa.h"
#include "platform/ui/CWinApp.h"
#include "profiles/CProfilo.h"
#include "ui/DescrizioneValore.h"

namespace {
// The high bit means the key is down. GetKeyState follows the messages taken from the queue, so it
// matches the key being handled.
bool Premuto(int tasto) { return (::GetKeyState(tasto) & 0x8000) != 0; }

void ScriviIntero(const char* sezione, const char* chiave, int valore)
{
    // Without a profile the value is dropped silently.
    if (CProfiloApplicazione* p = ProfiloApplicazione()) p->WriteProfileInt(sezione, chiave, valore);
}

// Every view of every document, or this document's views while the frame does not say how.
void AggiornaTutte(CVantrelDoc* doc, LPARAM hint)
{
    // The null sender in the second branch means that no view is left out, the calling one
    // included.
    if (ServiziDellaVista().aggiornaTutteLeViste) ServiziDellaVista().aggiornaTutteLeViste(hint);
    else if (doc) doc->UpdateAllViews(nullptr, hint);
}

// A modifier key's state set where it changes, the preview taken off before and drawn again after.
void ImpostaModificatore(CGestoreComandi& g, bool CGestoreComandi::*tasto, bool premuto, CVistaComandi* vista)
{
    // A held key repeats its message, and this test keeps the preview from being redrawn at each
    // repeat.
    if (g.*tasto == premuto) return;
    // The preview is taken off while the old state still holds, because the state can change its
    // shape and the old shape could then no longer be erased.
    g.DisegnaAnteprima(vista, true, false);
    g.*tasto = premuto;
    g.DisegnaAnteprima(vista, false, true);
}
} // namespace

StatoTasti CVantrelView::StatoPerTasti() const
{
    StatoTasti s;
    s.layout = LeggiProfiloIntero("", "TastiComeLarkwheel", 0) != 0;
    // The low bit tells that Caps Lock is on and the high bit that the key is held down; either
    // one counts.
    s.caps = (::GetKeyState(VK_CAPITAL) & 0x8001) != 0;
    s.shift = Premuto(VK_SHIFT);
    s.ctrl = Premuto(VK_CONTROL);
    s.modoModifica = ServiziDellaVista().modoModifica ? ServiziDellaVista().modoModifica() : 0;
    if (const CGestoreComandi* g = GestoreComandi()) {
        s.comando = g->Comando;
        s.comandoPrecedente = g->ComandoPrecedente;
        // An active sequence without profiles does not count as placing one.
        s.posaAttacco = g->SequenzaProfili && !g->ProfiliSequenza.empty();
        // One selected entity is not enough: the drag list is searched to see whether it holds a
        // block.
        if (const CVantrelDoc* doc = GetDocument(); doc && doc->contaSelezionati == 1)
            for (INT_PTR i = 0; i < g->ListaTrascinamento.GetSize(); ++i)
                if (CEnte* e = g->ListaTrascinamento[i]; e && e->Tipo() == ENTE_BLOCCO) s.soloUnBlocco = true;
    } else {
        s.comando = 0;
        s.comandoPrecedente = 0;
    }
    return s;
}

void CVantrelView::OnKeyDown(UINT tasto, UINT, UINT)
{
    // The state of the keys and of the command is taken first, the table picks an effect from it,
    // and EseguiTasto carries the effect out. A new key therefore needs an entry in the table, and
    // a new case below only for a new effect.
    EseguiTasto(AzioneDelTasto(tasto, StatoPerTasti()));
}

void CVantrelView::OnKeyUp(UINT tasto, UINT ripetizioni, UINT flags)
{
    if (CGestoreComandi* g = GestoreComandi()) {
        if (tasto == VK_SHIFT) {
            ImpostaModificatore(*g, &CGestoreComandi::ShiftPremuto, false, this);
            // Takes away the tooltip that pressing Shift had forced; with both arguments false the
            // text is empty and the tooltip closes.
            TestoSuggerimento(false, false);
        } else if (tasto == VK_CONTROL) {
            ImpostaModificatore(*g, &CGestoreComandi::CtrlPremuto, false, this);
        }
    }
    CView::OnKeyUp(tasto, ripetizioni, flags);
}

// Carries out one effect of the key table. When the action asks for it, the preview is erased
// before the switch and drawn again after it, so cases leave with break: a return inside the
// switch would leave the preview erased.
void CVantrelView::EseguiTasto(const AzioneTasto& a)
{
    using E = EffettoTasto;
    CVantrelDoc* doc = GetDocument();
    CGestoreComandi* g = GestoreComandi();
    if (a.effetto == E::Nessuno) return;
    if (a.rinfresca && g) g->DisegnaAnteprima(this, true, false);
    // A handler of the command manager that takes the view, where there is a manager.
    auto alGestore = [&](void (CGestoreComandi::*gestore)(CVistaComandi*)) {
        // Member pointers let several effects share one guarded call, which does nothing without a
        // manager.
        if (g) (g->*gestore)(this);
    };
    switch (a.effetto) {
    case E::RiferimentoSuccessivo:
        if (g) g->CambiaRiferimento(a.valore > 0);
        break;
    case E::ProfiloSuccessivo:
        if (!g) break;
        // When there is no further profile to go to, the command is started again instead of
        // drawing the preview.
        if (g->ProfiloSuccessivo(a.valore)) g->DisegnaAnteprima(this, false, true);
        else g->RiavviaComando(true);
        break;
    case E::Invio:
        if (g) g->InvioTastiera();
        break;
    case E::ShiftPremuto:
        if (g) ImpostaModificatore(*g, &CGestoreComandi::ShiftPremuto, true, this);
        // Forced, so holding Shift describes the entity under the mouse even when it is not
        // highlighted.
        TestoSuggerimento(true, true);
        break;
    case E::CtrlPremuto:
        if (g) ImpostaModificatore(*g, &CGestoreComandi::CtrlPremuto, true, this);
        break;
    case E::AvvisoCaps:
        AfxMessageBox(TraduciTesto("Attenzione: non avete attivato nelle opzioni di avere i tasti stile Larkwheel e "
                                   "quindi il tasto CAPS LOCK non funziona."));
        break;
    case E::Esc:
        // Esc is ignored while the mouse is captured, that is between a left press and its
        // release. The cursor is chosen again because the command may have changed.
        if (g && !HaCattura()) {
            g->Esc();
            ImpostaCursore();
        }
        break;
    case E::ComandoPrecedente:
    case E::Comando:
        // Both effects carry the command's identifier in the value, so the previous command starts
        // like any other.
        if (g) g->AvviaComando(a.valore);
        break;
    case E::TastoMotore: alGestore(&CGestoreComandi::GestisciTasto); break;
    case E::ChiediValori: alGestore(&CGestoreComandi::ChiediValori); break;
    case E::PosizioneAttacco:
    case E::EnteAttacco:
        // The index may be out of range when no profile is being placed, so it is checked before
        // it reaches the vector.
        if (g && g->IndiceProfilo >= 0 && g->IndiceProfilo < static_cast<int>(g->ProfiliSequenza.size())) {
            const int enti = static_cast<int>(g->ProfiliSequenza[static_cast<size_t>(g->IndiceProfilo)]->GetSize());
            PostoAttacco p{g->ElementoAttacco, g->PosizioneAttacco};
            if (a.effetto == E::PosizioneAttacco) p = MuoviAttacco(p, enti, g->DivisioniAttacco, a.valore);
            else if (enti > 0) p.ente = ((p.ente + a.valore) % enti + enti) % enti;
            g->ElementoAttacco = p.ente;
            g->PosizioneAttacco = p.posizione;
        }
        break;
    case E::Sposta: {
        const CQuadrotto& v = m_Scala.AreaVisibile();
        // One step is a third of the visible area, so a width of 300 units moves by 100 at any
        // zoom.
        m_Scala.TraslaMondo(a.dx * v.Larghezza() / 3, a.dy * v.Altezza() / 3);
        Invalidate();
        break;
    }
    case E::PuntoRiferimento:
        if (g) g->ScegliPuntoRiferimento(a.valore, a.dx != 0 ? g->ModoTrascinamento != 0 : false, true);
        break;
    case E::SpostaOrigine: SpostaOrigine(a.valore); break;
    case E::Autoscala: Autoscala(a.valore); break;
    case E::Sfondo:
        // Hidden, not dropped: the next save still keeps the picture.
        if (doc && SfondoPresente(doc->sfondo)) {
            doc->sfondo.Visibile = !doc->sfondo.Visibile;
            doc->UpdateAllViews(nullptr, 0);
        }
        break;
    case E::Continuita:
        if (doc && g) {
            // Marks of an earlier check go first, otherwise they would mix with the new ones.
            doc->RimuoviMarcatori(0x60000000u);
            g->VerificaContinuita(this, true, nullptr, nullptr);
        }
        break;
    case E::ZoomDoppio: ZoomDoppio(); break;
    case E::LimitiCampoLavoro: LimitiCampoLavoro(); break;
    case E::ZoomMeta: ZoomMeta(); break;
    case E::InvertiLato:
        if (g) g->LatoAttacco = -g->LatoAttacco;
        break;
    case E::DivideIntersezioni: OnDivideIntersezioni(false); break;
    case E::RiempimentoBlocco:
        // A missing key counts as 1, so the first press writes 0. Any value other than 1 turns
        // back to 1.
        ScriviIntero("Verifiche", "RiempimentoBlocco",
                            LeggiProfiloIntero("Verifiche", "RiempimentoBlocco", 1) == 1 ? 0 : 1);
        AggiornaTutte(doc, 5);
        break;
    case E::Guide:
        if (g) g->CommutaGuide();
        break;
    case E::NomeBlocco:
        // Goes through 0, 1, 2, 3 and back to 0.
        ScriviIntero("Verifiche", "NomeBlocco", (LeggiProfiloIntero("Verifiche", "NomeBlocco", 0) + 1) % 4);
        AggiornaTutte(doc, 5);
        break;
    case E::InvertiProfilo:
        if (g && g->IndiceProfilo >= 0 && g->IndiceProfilo < static_cast<int>(g->ProfiliSequenza.size())) {
            CProfilo* profilo = g->ProfiliSequenza[static_cast<size_t>(g->IndiceProfilo)];
            // Reversing the profile renumbers its elements, so the values below are mirrored to
            // stay at the same place. With 5 elements, element 1 becomes 3; with 10 divisions,
            // position 3 becomes 7.
            profilo->Inverti(false);
            g->LatoAttacco = -g->LatoAttacco;
            g->VersoPositivo = !g->VersoPositivo;
            g->ElementoAttacco = static_cast<int>(profilo->GetSize()) - 1 - g->ElementoAttacco;
            g->PosizioneAttacco = g->DivisioniAttacco - g->PosizioneAttacco;
        }
        break;
    case E::AngoloBlocco:
        if (g)
            for (INT_PTR i = 0; i < g->ListaTrascinamento.GetSize(); ++i)
                if (CEnte* e = g->ListaTrascinamento[i]; e && e->Tipo() == ENTE_BLOCCO) {
                    // The angle goes from radians to degrees, so about 1.5708 becomes 90. Only the
                    // first block of the list counts: the break below leaves the loop.
                    g->RuotaTrascinamento(e->geometria.angolo1 * 57.29577951, true);
                    break;
                }
        break;
    case E::MarcaPerDimensione:
        if (g) MarcaPerDimensione(g->DMin, g->DMax);
        break;
    case E::RimuoviMarcatori:
        if (doc) {
            doc->RimuoviMarcatori(0xF0000000u);
            if (doc->livelloAttacchi) doc->livelloAttacchi->flag |= 0x0800;
            Invalidate();
        }
        break;
    case E::EliminaSovrapposizioni:
        if (doc) {
            bool soloSelezionati = false;
            // The question is asked only when something is selected. Answering no works on the
            // whole drawing and does not cancel.
            if (doc->contaSelezionati > 0) soloSelezionati = AfxMessageBox(TraduciTesto("Solo enti selezionati"), MB_YESNO) == IDYES;
            double tolleranza = g ? g->DistMin : 0.0002;
            CDescrizioneValore dialogo(this);
            // Leaving this dialog without confirming is the way to cancel. The Shift key is read
            // only after it closes, so the key must be down at that moment.
            if (dialogo.ChiediReale(TraduciTesto("Tolleranza"), 0, &tolleranza, TraduciTesto("Elimina sovrapposizioni"))) {
                // Shift held merges the overlapping entities instead of keeping one.
                doc->EliminaSovrapposizioni(this, true, soloSelezionati, Premuto(VK_SHIFT), tolleranza, false, true);
                doc->UpdateAllViews(nullptr, 0);
            }
        }
        break;
    case E::Raccordi:
        if (g) RaccordiAutomatici(g->AlfaMin, g->AlfaMax, g->DistMin, g->DistMax, false);
        break;
    case E::Ridisegna:
        if (doc) doc->UpdateAllViews(nullptr, 0);
        break;
    case E::Specchio:
        if (g) g->SpecchiaTrascinamento(a.dx, a.dy);
        break;
    case E::MarcaEstremi: MarcaEstremi(a.valore != 0); break;
    case E::Spessore:
        if (doc) {
            CLivello* l = doc->TrovaLivello(1);
            // A missing layer, or one already at thickness 1 or less, is not thinned any further.
            if (!l || (a.valore < 0 && l->spessore <= 1)) break;
            l->spessore += a.valore;
            doc->UpdateAllViews(nullptr, 0);
            // Stored, not read back: reading would take the key back.
            doc->SalvaStileLivello("TaglioLastra", 1);
        }
        break;
    case E::AumentaPasso: alGestore(&CGestoreComandi::AumentaValoreNavigatore); break;
    case E::RiduciPasso: alGestore(&CGestoreComandi::DiminuisciValoreNavigatore); break;
    case E::CambiaPasso:
        if (g) g->CambiaPassoNavigatore();
        break;
    case E::Ruota:
        // The turn follows the mirroring of the dragged entities. Mirrored on one axis, a step of
        // 15 becomes -15; mirrored on both, the signs cancel out.
        if (g) g->RuotaTrascinamento(a.dx * g->SegnoX * g->SegnoY, false);
        break;
    case E::Aggancio:
        if (g) g->ImpostaBasePunto(a.valore);
        break;
    case E::BarraTasti:
        if (ServiziDellaVista().commutaBarraTasti) ServiziDellaVista().commutaBarraTasti();
        break;
    case E::MarcaDirezioni: MarcaDirezioni(); break;
    // Without a manager there is no filter, so all the types are passed.
    case E::MarcaCentri: MarcaLivelliSistema(g ? g->FiltroTipi : TUTTI_I_TIPI, false); break;
    case E::MarcaVersi: MarcaVersi(); break;
    case E::Nessuno: break;
    }
    // Matches the erasing at the top, after the effect has changed what the preview shows.
    if (a.rinfresca && g) g->DisegnaAnteprima(this, false, true);
}

void CVantrelView::SpostaOrigine(int cifra)
{
    CVantrelDoc* doc = GetDocument();
    if (!doc) return;
    CQuadrotto box;
    // The box is that of the selection when there is one, otherwise that of the whole drawing.
    doc->CalcolaIngombro(box, doc->contaSelezionati > 0, false, false);
    double x, y;
    // Both conditions are checked before an undo step is opened, so a digit without a point leaves
    // no empty step behind.
    if (!PuntoSpostaOrigine(box, cifra, &x, &y) || !ServiziDellaVista().spostaOrigine) return;
    // One undo step, so the move can be taken back.
    const bool proprio = !doc->annulla.IsOpen() && doc->annulla.New(doc, nullptr);
    // A step of our own is opened only when none is open yet. Inside a larger operation the move
    // joins that step, and whoever opened it closes it.
    ServiziDellaVista().spostaOrigine(*doc, x, y);
    if (proprio) doc->annulla.Close();
    doc->UpdateAllViews(nullptr, 0);
}

void CVantrelView::OnDivideIntersezioni(bool chiedi)
{
    CVantrelDoc* doc = GetDocument();
    if (!doc) return;
    doc->RimuoviMarcatori(7u << 28);
    CGestoreComandi* g = GestoreComandi();
    const double tolleranza = g ? g->DistMin : 0.0002;
    bool soloSelezionati = false;
    if (chiedi && doc->contaSelezionati > 0) {
        // Any answer other than yes gives up the whole cut. With nothing selected no question is
        // asked and the cut is not limited to a selection.
        if (AfxMessageBox(62719, MB_YESNO) != IDYES) return;
        soloSelezionati = true;
    }
    CWaitCursor attesa;
    // A single copy of the visible area serves both calls below, so the ends are looked for in the
    // same rectangle as the crossings.
    const CQuadrotto finestra = m_Scala.AreaVisibile();
    // A check (the key, without the question) marks the crossings of the area shown, the open
    // ends the engine finds there included; the menu's run cuts the entities.
    CArray<CEnte*, CEnte*> estremi;
    if (!chiedi && g) g->VerificaContinuita(this, false, &finestra, &estremi);
    CArrayEnti extra;
    // Copied into another array because the division takes the ends as a CArrayEnti.
    for (INT_PTR i = 0; i < estremi.GetSize(); ++i) extra.Add(estremi[i]);
    doc->DivideIntersezioni(tolleranza, tolleranza, soloSelezionati, chiedi, this, &finestra, &extra, true);
    // The ends belong to this method, so they are freed once the division has finished with them.
    for (INT_PTR i = 0; i < extra.GetSize(); ++i) delete extra[i];
    if (chiedi) doc->UpdateAllViews(nullptr, 0);
}
