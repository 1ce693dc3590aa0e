// Scrolling, zoom steps, the mouse and the cursor over the drawing view.
#include "commands/view/CVantrelView.h"

#include <cmath>

#include "commands/CGestoreComandi.h"
#include "commands/IdComandi.h"
#include "commands/view/LogicaVista.h"
#include "document/ImmagineSfondo.h"
#include "entities/CSegmento.h"
#include "geometry/ProfiloApplicazione.h"
#include "geometry/RegoleNumeriche.h"
#include "integration/ServiziSistema.h"
#include "integration/Traduzione.h"
#include "platform/core/Hooks.h"
#include "platform/gdi/GdiApi.h"
#include "platform/ui/AnteprimaStampa.h"
#include "platform/ui/Cursori.h"
#include "platform/ui/CWinApp.h"

// ---------------------------------------------------------------- scrolling, zoom steps, mouse

void CVantrelView::Scorri(bool orizzontale, UINT codice, UINT posizione)
{
    const CRect& c = m_Scala.Client();
    // The step depends on the window's size in pixels, the scale and the world extent along the
    // chosen axis.
    const CQuadrotto& e = m_Scala.FinestraMondo();
    const double passo = orizzontale ? PassoScorrimento(c.Width(), m_Scala.Scala(), e.Larghezza())
                                     : PassoScorrimento(c.Height(), m_Scala.Scala(), e.Altezza());
    double lato = 0;
    // Codes 4 and 5 are the two thumb messages. Only they need the size of the whole drawing, so
    // its extent is not computed for the other codes.
    if (codice == 4 || codice == 5)
        if (CVantrelDoc* doc = GetDocument()) {
            const CQuadrotto t = doc->IngombroTotale(false);
            lato = orizzontale ? t.Larghezza() : t.Altezza();
        }
    double s = 0;
    const int corrente = GetScrollPos(orizzontale ? SB_HORZ : SB_VERT);
    // A code that gives no shift leaves the view as it is and saves a repaint.
    if (!SpostamentoScorrimento(codice, static_cast<int>(posizione), corrente, passo, lato, m_Trascinamento, &s)) return;
    if (orizzontale) m_Scala.TraslaMondo(s, 0);
    else m_Scala.TraslaMondo(0, s);
    Invalidate();
}

void CVantrelView::OnHScroll(UINT codice, UINT posizione, CScrollBar*) { Scorri(true, codice, posizione); }
void CVantrelView::OnVScroll(UINT codice, UINT posizione, CScrollBar*) { Scorri(false, codice, posizione); }

void CVantrelView::Autoscala(int modo)
{
    CVantrelDoc* doc = GetDocument();
    if (!doc) return;
    const CQuadrotto box = BoxAutoscala(*doc, modo);
    // Saved before the change, so VistaPrecedente can come back to it.
    m_Scala.SalvaVista();
    m_Scala.ImpostaEstensione(box);
    Invalidate();
}

void CVantrelView::LimitiCampoLavoro()
{
    CVantrelDoc* doc = GetDocument();
    if (!doc) return;
    CQuadrotto r;
    // The choice is made outside: 0 leaves the work to the document, 1 zooms to the rectangle r,
    // and any other result does nothing.
    switch (SceltaLimitiCampoLavoro(*doc, &r)) {
    case 0: doc->LimitiCampoLavoro(); break;
    case 1:
        m_Scala.SalvaVista();
        m_Scala.ImpostaEstensione(r);
        Invalidate();
        break;
    default: break;
    }
}

void CVantrelView::VistaPrecedente()
{
    // The current view and the saved one change places, so calling this twice comes back to the
    // start.
    m_Scala.ScambiaVista();
    Invalidate();
}

// Zooms while keeping the drawing point under the cursor still. The scale changes around the
// centre of the window, and a shift then makes up for the distance of the cursor from it.
void CVantrelView::ZoomSuPunto(double fattore, CPoint punto)
{
    // The preview is erased at the old scale, since at the new one it would no longer cover its
    // own traces.
    if (CGestoreComandi* g = GestoreComandi()) g->DisegnaAnteprima(this, true, false);
    const CPuntoXYZ p = m_Scala.SchermoAMondoInPunto(punto.x, punto.y);
    const CPoint centro = m_Scala.Client().CenterPoint();
    const CPuntoXYZ c = m_Scala.SchermoAMondoInPunto(centro.x, centro.y);
    // After the zoom, T is the world point found under the cursor. With the centre at 0, P at 100
    // and a factor of 2, the cursor would lie over 50.
    const CPuntoXYZ t(c.x + (p.x - c.x) / fattore, c.y + (p.y - c.y) / fattore);
    // When the zoom is refused the scale has not changed, and shifting would only move the drawing
    // away from the cursor.
    if (!m_Scala.Zoom(fattore)) return;
    // The point P, now shown where T is, goes back under the cursor.
    m_Scala.Trasla(p, t);
    Invalidate();
}

BOOL CVantrelView::OnMouseWheel(UINT flags, short delta, CPoint punto)
{
    CGestoreComandi* g = GestoreComandi();
    // While ID_CENTRA runs with Caps Lock on, the wheel turns the dragged entities instead of
    // zooming.
    if (g && g->Comando == ID_CENTRA && (::GetKeyState(VK_CAPITAL) & 0x8001)) {
        // One notch is 120. The division is whole, so a smaller delta gives zero notches and no
        // turn.
        const int tacche = delta / 120;
        // In degrees per notch: 15 normally, 5 with Shift, 1 with Ctrl. Two notches with Shift
        // turn by 10.
        const double angolo = tacche * ((flags & MK_SHIFT) ? 5 : (flags & MK_CONTROL) ? 1 : 15);
        g->DisegnaAnteprima(this, true, false);
        g->RuotaTrascinamento(angolo, false);
        g->DisegnaAnteprima(this, false, true);
        return FALSE;
    }
    // The wheel message carries screen coordinates, unlike the other mouse messages handled here.
    ScreenToClient(&punto);
    // One step whatever the size of the delta.
    ZoomSuPunto(delta > 0 ? 1.2 : 1 / 1.2, punto);
    return FALSE;
}

// Shared by the three buttons: OnMouseMove measures every drag from the point kept here.
void CVantrelView::RicordaPressione(UINT flags, CPoint punto)
{
    m_PuntoPremuto = punto;
    m_Trascinamento = false;
    // The zoom with Ctrl and the right button starts again from this view at each mouse move.
    if (flags & MK_RBUTTON) m_Scala.SalvaVista();
}

void CVantrelView::OnLButtonDown(UINT flags, CPoint punto)
{
    // The capture brings the release here even when the mouse leaves the window. HaCattura reports
    // it, and Esc and the middle button hold back meanwhile.
    SetCapture();
    RicordaPressione(flags, punto);
    if (CGestoreComandi* g = GestoreComandi()) g->ClicSinistro(this, m_Scala.SchermoAMondoInPunto(punto.x, punto.y));
}

void CVantrelView::OnLButtonUp(UINT flags, CPoint punto)
{
    CGestoreComandi* g = GestoreComandi();
    if (g && g->Documento)
        g->RilascioSinistro(this, m_Scala.SchermoAMondoInPunto(punto.x, punto.y), (flags & MK_CONTROL) != 0, true);
    // Outside the test on the manager, so the capture does not stay on when there is no manager or
    // no document.
    if (HaCattura()) ReleaseCapture();
}

void CVantrelView::OnRButtonDown(UINT flags, CPoint punto)
{
    RicordaPressione(flags, punto);
    CView::OnRButtonDown(flags, punto);
}

void CVantrelView::OnMButtonDown(UINT flags, CPoint punto)
{
    if (m_TastoCentro) {
        RicordaPressione(flags, punto);
        CView::OnMButtonDown(flags, punto);
        return;
    }
    // The middle button as an Enter key.
    CGestoreComandi* g = GestoreComandi();
    // Works only with a command running, outside the three excluded identifiers and while the left
    // button is not holding the capture. The message is posted, so it comes back through OnKeyDown
    // like a real key.
    if (!m_Trascinamento && g && g->Comando && (g->Comando < 32886 || g->Comando > 32888) && !HaCattura())
        PostMessage(WM_KEYDOWN, VK_RETURN, 0);
}

void CVantrelView::OnMButtonUp(UINT, CPoint punto)
{
    // A release that ends a pan is not a click, so the view does not jump to the centre.
    if (m_Trascinamento) {
        m_Trascinamento = false;
        return;
    }
    if (m_TastoCentro) ScorriAlCentro(punto);
}

void CVantrelView::ScorriAlCentro(CPoint punto)
{
    const CPoint c = m_Scala.Client().CenterPoint();
    const double dx = c.x - punto.x, dy = c.y - punto.y;
    CPoint precedente = punto;
    // Twenty small moves bring the clicked point to the centre. The curve starts and ends slowly:
    // a quarter of the way through it has covered 0.125, half way 0.5, and at three quarters
    // 0.875.
    for (int k = 0; k <= 20; ++k) {
        const double t = k / 20.0;
        const double s = t <= 0.5 ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
        // Each position is rounded from the starting point and not from the previous step, so the
        // errors do not add up and the last step lands on the centre.
        const CPoint nuovo(static_cast<int>(std::lround(punto.x + s * dx)), static_cast<int>(std::lround(punto.y + s * dy)));
        m_Scala.TraslaSchermo(precedente.x, precedente.y, nuovo.x, nuovo.y);
        precedente = nuovo;
        Invalidate();
        // Invalidate only marks the window and the marks merge, so without a redraw at each step
        // just the last position would be seen.
        Ridisegna();
    }
}

void CVantrelView::OnMouseMove(UINT flags, CPoint punto)
{
    CGestoreComandi* g = GestoreComandi();
    if (g && g->Comando == ID_CENTRA) SetFocus();
    // Stored before the tooltip call, which looks for the entity at this position.
    m_UltimoMouse = punto;
    TestoSuggerimento(m_ToolTip != 0, (flags & MK_SHIFT) != 0);
    const bool pan = ((flags & MK_RBUTTON) && (flags & MK_SHIFT)) || ((flags & MK_MBUTTON) && m_TastoCentro);
    if (pan) {
        // Up to 3 pixels count as a shaky click. Once the drag has started the limit no longer
        // applies, so slow movements are followed.
        if (!m_Trascinamento && std::abs(punto.x - m_PuntoPremuto.x) <= 3 && std::abs(punto.y - m_PuntoPremuto.y) <= 3)
            return;
        // Tells the button's release handler that this was a drag, so it opens no menu and does
        // not scroll to the centre.
        m_Trascinamento = true;
        m_Scala.TraslaSchermo(m_PuntoPremuto.x, m_PuntoPremuto.y, punto.x, punto.y);
        // The reference point moves along with the mouse, so the next message adds only the new
        // distance.
        m_PuntoPremuto = punto;
        Invalidate();
        MostraCursore(680);
    } else if ((flags & MK_RBUTTON) && (flags & MK_CONTROL)) {
        const int dy = m_PuntoPremuto.y - punto.y;
        if (!m_Trascinamento && std::abs(dy) <= 3) return;
        // Every step starts again from the view saved at the press.
        m_Scala.ScambiaVista();
        // The swap left the zoomed view in the saved place, so the starting view is saved again
        // for the next move.
        m_Scala.SalvaVista();
        const double h = m_Scala.Client().Height() / 2.0;
        // At h or beyond, the factor would divide by zero or change sign, so only the starting
        // view is shown.
        if (std::abs(dy) < h && dy != 0) {
            // With a window 600 high, h is 300: 100 pixels up give 300/200, or 1.5, and 100 down
            // give 200/300, about 0.67. The press point is not updated in this branch, so it stays
            // the fixed point of the zoom.
            ZoomSuPunto(dy > 0 ? h / (h - dy) : (h + dy) / h, m_PuntoPremuto);
            m_Trascinamento = true;
            MostraCursore(dy > 0 ? 150 : 151);
        }
        Invalidate();
    } else {
        m_Trascinamento = false;
    }
    // The freehand commands use up the movement themselves, so the manager's cursor handling is
    // skipped.
    if (g && (flags & MK_LBUTTON) && (g->Comando == 32873 || g->Comando == 33793 || g->Comando == 33947)) {
        ManoLibera(punto);
        return;
    }
    if (g) g->MuoviCursore(this, m_Scala.SchermoAMondoInPunto(punto.x, punto.y), false);
}

void CVantrelView::ManoLibera(CPoint punto)
{
    CGestoreComandi* g = GestoreComandi();
    CVantrelDoc* doc = GetDocument();
    if (!g || !doc) return;
    // Holding the coordinate of the last point makes the stroke horizontal with SoloX and vertical
    // with SoloY.
    if (g->SoloX) punto.y = m_PuntoPremuto.y;
    if (g->SoloY) punto.x = m_PuntoPremuto.x;
    // Movements of a single pixel are skipped, but the start point stays where it is, so they add
    // up until a segment is worth drawing.
    if (std::abs(punto.x - m_PuntoPremuto.x) + std::abs(punto.y - m_PuntoPremuto.y) <= 1) return;
    const CPuntoXYZ p1 = m_Scala.SchermoAMondoInPunto(m_PuntoPremuto.x, m_PuntoPremuto.y);
    const CPuntoXYZ p2 = m_Scala.SchermoAMondoInPunto(punto.x, punto.y);
    if (g->Comando == 33947) {
        // The brush: segments of the drag list only, drawn on the window.
        g->DisegnaAnteprima(this, true, false);
        // The start's z carries the pen's radius.
        auto* s = new CSegmento(CPuntoXYZ(p1.x, p1.y, g->ValoreNavigatore), p2);
        if (doc->livelloCorrente) s->colore = doc->livelloCorrente->colore;
        g->AggiungiATrascinamento(s, false);
        DisegnaEnteConDirezione(s, 0);
        m_PuntoPremuto = punto;
        // The current step's point follows the end of the stroke; a negative index means there is
        // no point to update.
        if (g->IndicePasso >= 0) g->PuntiPasso[g->IndicePasso] = p2;
        g->DisegnaAnteprima(this, false, true);
    } else {
        // Command 33793 draws on layer 99. The others use the current layer, or layer 1 when there
        // is none.
        int numero = g->Comando == 33793 ? 99 : doc->livelloCorrente ? doc->livelloCorrente->numero : 1;
        // The slab-cutting edit mode draws on layer 1 (its style comes with the slab settings).
        if (g->Comando == 32873 && ServiziDellaVista().modoModifica && ServiziDellaVista().modoModifica() == 1) numero = 1;
        auto* s = new CSegmento(p1, p2);
        if (doc->AggiungiEnteAlNumero(s, numero, false)) {
            doc->UpdateAllViews(nullptr, 0, s);
            // The start moves on only when the document has accepted the segment; otherwise the
            // next movement tries again from the same point.
            m_PuntoPremuto = punto;
            // The document keeps the segment itself, so the drag list gets a clone of its own.
            g->AggiungiATrascinamento(s->Clona(), true);
        }
    }
    m_Trascinamento = true;
}

void CVantrelView::ZoomDoppio()
{
    // Saved before zooming, so VistaPrecedente can take the step back.
    m_Scala.SalvaVista();
    if (m_Scala.Zoom(2.0)) Invalidate();
}

void CVantrelView::ZoomMeta()
{
    m_Scala.SalvaVista();
    if (m_Scala.Zoom(0.5)) Invalidate();
}

void CVantrelView::ScalaMonitor()
{
    const CString diagonale = LeggiProfiloStringa("", "MonitorDimensioni", "15");
    const CString rapporto = LeggiProfiloStringa("", "MonitorRapportoLati", "1.33");
    CClientDC dc(this);
    double scala = 0;
    // The size and the side ratio come from the profile as text, so they may be unusable; the
    // scale then stays as it is.
    if (!ScalaMonitorDaChiavi(diagonale, rapporto, dc.GetDeviceCaps(HORZRES), &scala)) return;
    m_Scala.ImpostaScala(scala);
    Invalidate();
}

// ---------------------------------------------------------------- cursor

void CVantrelView::ImpostaCursore()
{
    StatoCursore stato;
    if (const CGestoreComandi* g = GestoreComandi()) {
        stato.comando = g->Comando;
        stato.passoPunto = g->TipoPasso() == PASSO_PUNTO;
        stato.aggancio = g->BasePunto;
        stato.automatico = g->AgganciaTrovato;
        stato.intersezioneAperta = g->IntersezioneAperta != 0;
        // Being over the picture needs a loaded image and the manager's cursor point inside its
        // rectangle, not the raw mouse position.
        const CVantrelDoc* doc = GetDocument();
        stato.sullImmagine = doc && doc->sfondo.HaImmagine() && doc->sfondo.Rettangolo().ContienePunto(g->PuntoCursore, 0);
    }
    m_Cursore = CursoreDelComando(stato);
    MostraCursore(m_Cursore);
}

void CVantrelView::MostraCursore(int cursore)
{
    // The arrow and the hand are system cursors, loaded without a module; any other number is
    // taken as a cursor resource.
    if (cursore == CURSORE_FRECCIA) SetCursor(LoadCursor(nullptr, IDC_ARROW));
    else if (cursore == CURSORE_MANO) SetCursor(LoadCursor(nullptr, IDC_HAND));
    else SetCursor(CaricaCursore(static_cast<UINT>(cursore)));
}

BOOL CVantrelView::OnSetCursor(CWnd*, UINT, UINT)
{
    ImpostaCursore();
    // TRUE stops the default handling, which would put back the window class's cursor.
    return TRUE;
}

// ---------------------------------------------------------------- right button

void CVantrelView::OnRButtonUp(UINT, CPoint punto)
{
    // The right button has just finished a pan or a zoom, so neither the menu nor the command gets
    // this release.
    if (m_Trascinamento) {
        m_Trascinamento = false;
        return;
    }
    const CPuntoXYZ p = m_Scala.SchermoAMondoInPunto(punto.x, punto.y);
    CGestoreComandi* g = GestoreComandi();
    CVantrelDoc* doc = GetDocument();
    // The menu opens only while the current command has no points yet; after the first one, the
    // right button belongs to the command.
    if (g && doc && g->PassiDati() <= 0) {
        if (CEnte* e = EnteVicino(p)) {
            g->DisegnaAnteprima(this, true, false);
            // An entity that is already highlighted keeps the whole selection, so the menu can act
            // on all of it. Any other entity becomes the only one selected.
            if (!e->Evidenziato()) {
                // Copied before the selection changes, because the area to redraw must cover the
                // old selection as well as the new entity.
                CQuadrotto area = doc->ingombroSelezione;
                doc->SelezionaEnti(false, false, false, TUTTI_I_TIPI, false, false, 0, 0);
                e->Evidenzia(true);
                doc->ingombroSelezione = e->Estensione();
                // The count and the box are kept by hand here and have to agree with the
                // highlighting just set.
                doc->contaSelezionati = 1;
                if (area.Vuoto()) area = doc->ingombroSelezione;
                else area.Unisci(doc->ingombroSelezione);
                doc->UpdateAllViews(nullptr, 1, area);
            }
            if (CMenu* menu = m_MenuContesto.GetSubMenu(0)) {
                // This item applies to blocks only. It is set every time because the same menu is
                // used again for the next entity.
                menu->EnableMenuItem(33321, e->Tipo() == ENTE_BLOCCO ? MF_ENABLED : MF_DISABLED | MF_GRAYED);
                CPoint schermo = punto;
                ClientToScreen(&schermo);
                // The menu's choices go to the main window when there is one, otherwise to this
                // view.
                CWnd* cornice = AfxGetMainWnd() ? AfxGetMainWnd() : this;
                menu->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, schermo.x, schermo.y, cornice);
            }
            return;
        }
    }
    if (g) {
        g->ClicDestro(this, m_TastoDestro != 0);
        // The right click may have ended or changed the command, so the cursor is chosen again
        // before the manager follows the mouse.
        ImpostaCursore();
        g->MuoviCursore(this, p, false);
    }
}

// ---------------------------------------------------------------- double click

void CVantrelView::OnLButtonDblClk(UINT flags, CPoint punto)
{
    // Released false: the multi-point commands (polylines, curves, polygons...) end on it.
    if (CGestoreComandi* g = GestoreComandi())
        g->RilascioSinistro(this, m_Scala.SchermoAMondoInPunto(punto.x, punto.y), (flags & MK_CONTROL) != 0, false);
    // Windows sends the double click in place of the second press, so OnLButtonDown does not run
    // and takes no capture, while the release that follows still reaches OnLButtonUp.
    CView::OnLButtonDblClk(flags, punto);
}
