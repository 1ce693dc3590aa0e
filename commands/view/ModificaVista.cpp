// The edit commands of the view: selection, deleting, mirroring, the continuity check.
#include "commands/view/CVantrelView.h"

#include "commands/CGestoreComandi.h"
#include "commands/IdComandi.h"
#include "commands/view/LogicaVista.h"
#include "document/ImmagineSfondo.h"
#include "geometry/Trasformazione.h"
#include "geometry/RegoleNumeriche.h"
#include "platform/core/Hooks.h"
#include "platform/ui/CWinApp.h"

namespace {
// Selects (or inverts) what the engine's pick filters allow; afterwards, when anything changed,
// the view repaints, the selection is counted and the engine works on the document.
void SelezionaConFiltri(CVantrelView& v, CVantrelDoc& doc, bool tutti, bool inverti)
{
    CGestoreComandi* g = GestoreComandi();
    // Without a command manager there are no filters to read, so layers and kinds are not
    // restricted.
    const int cambiati = g ? doc.SelezionaEnti(tutti, g->SoloLivelloCorrente != 0, inverti, g->FiltroTipi, g->FiltroColore != 0,
                                               g->FiltroRaggio != 0, g->RaggioMinimoFiltro, g->RaggioMassimoFiltro)
                           : doc.SelezionaEnti(tutti, false, inverti, TUTTI_I_TIPI, false, false, 0, 0);
    if (cambiati <= 0) return;
    v.Invalidate();
    doc.AggiornaSelezione(false);
    // AvviaSuSelezione reads the selection count from the engine's document, so the engine has to
    // point at this one.
    if (g) g->Documento = &doc;
}
} // namespace

void CVantrelView::OnInvertiSelezione()
{
    if (CVantrelDoc* doc = GetDocument()) SelezionaConFiltri(*this, *doc, false, true);
}

void CVantrelView::OnSelezionaTutto()
{
    CVantrelDoc* doc = GetDocument();
    if (!doc) return;
    // With Ctrl the allowed entities join what is already selected.
    const bool aggiungi = (::GetKeyState(VK_CONTROL) & 0x8000) != 0;
    // Without Ctrl the selection is first emptied, ignoring the filters. Inverting an empty
    // selection through the filters then selects exactly what they allow.
    if (!aggiungi) doc->SelezionaEnti(false, false, false, TUTTI_I_TIPI, false, false, 0, 0);
    SelezionaConFiltri(*this, *doc, aggiungi, !aggiungi);
}

void CVantrelView::OnElimina()
{
    CVantrelDoc* doc = GetDocument();
    if (!doc || doc->contaSelezionati <= 0) return;
    // The area is copied before deleting because the views need it for repainting, while the
    // document's own extents are reset below.
    CQuadrotto area = doc->ingombroSelezione;
    if (doc->EliminaSelezione(true) <= 0) return;
    doc->UpdateAllViews(nullptr, 1, area);
    doc->ingombroSelezione.Azzera();
    doc->contaSelezionati = 0;
}

void CVantrelView::OnUpdateElimina(CCmdUI* pCmdUI) { pCmdUI->Enable(GetDocument() && GetDocument()->contaSelezionati > 0); }
void CVantrelView::OnUpdateAnnulla(CCmdUI* pCmdUI) { pCmdUI->Enable(GetDocument() && GetDocument()->annulla.CanUndo()); }
void CVantrelView::OnUpdateRipeti(CCmdUI* pCmdUI) { pCmdUI->Enable(GetDocument() && GetDocument()->annulla.CanRedo()); }

void CVantrelView::AvviaSuSelezione(int comando)
{
    CGestoreComandi* g = GestoreComandi();
    // The count tested is that of the engine's document, which need not be the one this view
    // shows.
    if (g && g->Documento && g->Documento->contaSelezionati > 0) g->AvviaComando(comando);
}

void CVantrelView::Specchia(short x, short y)
{
    CVantrelDoc* doc = GetDocument();
    if (!doc || doc->contaSelezionati <= 0) return;
    const CPuntoXYZ c = doc->ingombroSelezione.Centro();
    Trasformazione t;
    InizializzaTrasformazione(&t);
    // Pivot and destination are the same point, so the selection is mirrored in place. With
    // factors -1 and 1 and a centre at x = 10, a point at x = 12 goes to x = 8 and keeps its y.
    ImpostaPernoTrasformazione(&t, c.x, c.y);
    ImpostaDestinazioneTrasformazione(&t, c.x, c.y);
    ImpostaSpecchioTrasformazione(&t, x, y);
    // An option counts as off when no option callback is installed.
    const bool copia = ServiziDellaVista().opzioneAttiva && ServiziDellaVista().opzioneAttiva(32918);
    const bool attributi = ServiziDellaVista().opzioneAttiva && ServiziDellaVista().opzioneAttiva(33955);
    // An undo step is opened only when none is open, and only a step opened here is closed at the
    // end; a caller's larger step therefore stays open and takes in the mirroring.
    const bool proprio = !doc->annulla.IsOpen() && doc->annulla.New(doc, nullptr);
    doc->TrasformaSelezione(1, t, copia, false, attributi, nullptr, false);
    CQuadrotto area = doc->ingombroSelezione;
    doc->UpdateAllViews(nullptr, 1, area);
    if (proprio) doc->annulla.Close();
}

void CVantrelView::SpecchioOrizzontale() { Specchia(-1, 1); }
void CVantrelView::SpecchioVerticale() { Specchia(1, -1); }

void CVantrelView::VerificaContinuita()
{
    CVantrelDoc* doc = GetDocument();
    CGestoreComandi* g = GestoreComandi();
    if (!doc || !g) return;
    // The value is kind 6 in the top four bits, the kind AggiungiMarcatore writes. Old marks go
    // before the check runs, so they do not mix with new ones.
    doc->RimuoviMarcatori(0x60000000u);
    g->VerificaContinuita(this, true, nullptr, nullptr);
}
