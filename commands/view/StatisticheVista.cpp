// The entity tooltip, the statistics and the times and costs of the drawing.
#include "commands/view/CVantrelView.h"

#include <cmath>

#include "commands/CGestoreComandi.h"
#include "commands/IdComandi.h"
#include "commands/view/LogicaVista.h"
#include "document/ImmagineSfondo.h"
#include "entities/CArco.h"
#include "entities/CPunto.h"
#include "entities/CSegmento.h"
#include "geometry/RegoleNumeriche.h"
#include "platform/core/Hooks.h"
#include "platform/ui/CWinApp.h"

// Finds the entity under the mouse and describes it in a tooltip, and hands the drawing's
// statistics, times and costs to whoever shows them. EnteVicino applies the command manager's
// filters and a tolerance in pixels, TestoSottoIlMouse asks it about the last mouse position, and
// TestoSuggerimento puts the text in the tooltip or takes the tooltip away. Statistics and costs
// are computed from the document and passed to services that may be absent, in which case nothing
// is shown.
CEnte* CVantrelView::EnteVicino(CPuntoXYZ punto)
{
    CVantrelDoc* doc = GetDocument();
    const CGestoreComandi* g = GestoreComandi();
    if (!doc || !g) return nullptr;
    // The search is held to one layer only when the option is on and a current layer exists;
    // otherwise -1 is passed in place of a layer number.
    const int livello = g->SoloLivelloCorrente && doc->livelloCorrente ? doc->livelloCorrente->numero : -1;
    const CQuadrotto visibile = m_Scala.AreaVisibile();
    // The search gets its own copy, so the distance below is measured from the point asked for,
    // whatever happens to q.
    CPuntoXYZ q = punto;
    CEnte* e = doc->CercaEnte(q, &visibile, g->FiltroTipi, 1, false, livello, g->FiltroColore != 0, g->FiltroRaggio != 0,
                              g->RaggioMinimoFiltro, g->RaggioMassimoFiltro, -1);
    // The scale is a divisor in the next test, so zero and negative values stop here.
    if (!e || m_Scala.Scala() <= 0) return nullptr;
    CPunto qui(punto);
    // Twice the marker size, turned from pixels into drawing units. With a marker of 5 and a scale
    // of 2 the entity must be closer than 5 units, so the reach on screen is the same at every
    // zoom.
    return std::fabs(e->DistanzaDaEnte(&qui)) < 2 * m_Scala.Marcatore() / m_Scala.Scala() ? e : nullptr;
}

CString CVantrelView::TestoSottoIlMouse(bool forzato)
{
    const CGestoreComandi* g = GestoreComandi();
    CVantrelDoc* doc = GetDocument();
    // The test relies on the selection commands having consecutive identifiers between these two.
    if (!g || !doc || g->Comando < ID_SELEZIONE_SINGOLA || g->Comando > ID_SELEZIONE_PROFILO) return {};
    CEnte* e = EnteVicino(m_Scala.SchermoAMondoInPunto(m_UltimoMouse.x, m_UltimoMouse.y));
    // Without forzato only an entity that is already highlighted gets a text.
    if (!e || !(e->Evidenziato() || forzato)) return {};
    return TestoEnte(e, *doc);
}

void CVantrelView::TestoSuggerimento(bool mostra, bool forzato)
{
    if (!m_Suggerimento.GetSafeHwnd()) return;
    const CString testo = mostra || forzato ? TestoSottoIlMouse(forzato) : CString();
    // The text is replaced even when it is empty, so the tooltip does not keep the previous
    // entity's description.
    m_Suggerimento.UpdateTipText(testo, this, 0);
    if (testo.IsEmpty()) {
        m_Suggerimento.Pop();
        return;
    }
    // Shown at once, at the last mouse position.
    MSG m{};
    // A tooltip reacts to mouse messages relayed to it, so a mouse move is made up here without
    // waiting for a real one.
    m.hwnd = GetSafeHwnd();
    m.message = WM_MOUSEMOVE;
    m.lParam = MAKELPARAM(m_UltimoMouse.x, m_UltimoMouse.y);
    m_Suggerimento.RelayEvent(&m);
}

void CVantrelView::OnStatistiche()
{
    CVantrelDoc* doc = GetDocument();
    if (!doc) return;
    const TestiStatistiche testi = TestiDelleStatistiche(ContaStatistiche(*doc));
    if (ServiziDellaVista().mostraStatistiche) ServiziDellaVista().mostraStatistiche(*doc, testi);
}

void CVantrelView::OnTempiCosti()
{
    CVantrelDoc* doc = GetDocument();
    SommeTempiCosti somme;
    // The sums are shown only when SommaTempiCosti reports success.
    if (!doc || !SommaTempiCosti(*doc, &somme)) return;
    if (ServiziDellaVista().mostraTempiCosti) ServiziDellaVista().mostraTempiCosti(*doc, somme);
}

void CVantrelView::OnUpdateTempiCosti(CCmdUI* pCmdUI)
{
    // The command is available only while the document has its livelloAttacchi.
    pCmdUI->Enable(GetDocument() && GetDocument()->livelloAttacchi);
}
