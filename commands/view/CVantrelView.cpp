/*
 * Shows a drawing through an off-screen bitmap. OnDraw paints the whole picture into m_DCBuffer,
 * from the background up to the legends, and copies it to the window; OnUpdate changes one entity
 * or one rectangle of the same buffer. Printing follows OnDraw too, but draws straight on the
 * printer's DC. The painting methods share m_Scala, whose window and origin are moved while they
 * work, so each shift has to be taken back before the next step. CreaBuffer must have run before
 * anything is drawn on screen, and runs again when the client size changes.
 */
#include "commands/view/CVantrelView.h"

#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "commands/CGestoreComandi.h"
#include "commands/IdComandi.h"
#include "commands/ServiziCornice.h"
#include "blocks/CBlocco.h"
#include "commands/view/LogicaVista.h"
#include "commands/view/detail/PaginaStampata.h"
#include "document/ImmagineSfondo.h"
#include "ui/finestre/EtichettaForma.h"
#include "document/ImpostazioniGriglia.h"
#include "entities/CEnte.h"
#include "entities/ImpostazioniEnti.h"
#include "geometry/CPenna.h"
#include "geometry/DisegnoClippato.h"
#include "geometry/ProfiloApplicazione.h"
#include "geometry/RegoleNumeriche.h"
#include "integration/ComponentiEsterni.h"
#include "integration/Sfondo.h"
#include "integration/Traduzione.h"
#include "platform/core/Hooks.h"
#include "platform/gdi/CFont.h"
#include "platform/gdi/GdiApi.h"
#include "platform/ui/AnteprimaStampa.h"
#include "platform/ui/CWinApp.h"
#include "profiles/CProfilo.h"

namespace {

// Black entities and the palette's colours too close to the background (a DXF's colour 7, rapids
// in dark blue, lead-outs in dark red) drawn on screen in colours that stand out while it lives;
// files and prints keep their colours.
ColoriContrastati ContrastoVista(CDC* dc, const CVantrelDoc* doc)
{
    return ColoriContrastati(doc ? dc : nullptr, doc ? FondoVista(doc->coloriSfondo) : 0, TabellaColori16);
}

} // namespace

// The callbacks through which the view reaches the rest of the program. An entry can be empty, so
// it is tested before each call here. Being a local static, the table is made at first use and is
// ready whatever the order of initialisation.
ServiziVista& ServiziDellaVista()
{
    static ServiziVista servizi;
    return servizi;
}

// Null when the window is null or is not a drawing view.
CVantrelView* VistaDisegno(CWnd* finestra) { return dynamic_cast<CVantrelView*>(finestra); }

IMPLEMENT_DYNCREATE(CVantrelView, CView)
BEGIN_MESSAGE_MAP(CVantrelView, CView)
    ON_WM_SIZE()
    ON_WM_ERASEBKGND()
    ON_WM_HSCROLL()
    ON_WM_VSCROLL()
    ON_WM_MOVE()
    ON_WM_MOUSEWHEEL()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_RBUTTONDOWN()
    ON_WM_RBUTTONUP()
    ON_WM_SETFOCUS()
    ON_WM_SETCURSOR()
    ON_WM_LBUTTONDBLCLK()
    ON_COMMAND(32889, OnInvertiSelezione)
    ON_COMMAND(32890, OnSelezionaTutto)
    ON_COMMAND(33569, OnElimina)
    ON_UPDATE_COMMAND_UI(33569, OnUpdateElimina)
    ON_COMMAND(33576, OnMuovi)
    ON_COMMAND(33577, OnDuplica)
    ON_COMMAND(32916, OnSpecchioOrizzontale)
    ON_COMMAND(32917, OnSpecchioVerticale)
    ON_COMMAND(32855, OnContinuita)
    ON_COMMAND(57643, OnAnnulla)
    ON_COMMAND(57644, OnRipeti)
    ON_UPDATE_COMMAND_UI(57643, OnUpdateAnnulla)
    ON_UPDATE_COMMAND_UI(57644, OnUpdateRipeti)
    ON_WM_MBUTTONDOWN()
    ON_WM_MBUTTONUP()
    ON_WM_DESTROY()
    ON_WM_KEYDOWN()
    ON_WM_KEYUP()
    ON_COMMAND(ID_FILE_PRINT, OnStampaFile)
    ON_COMMAND(ID_FILE_PRINT_PREVIEW, OnAnteprimaFile)
    ON_COMMAND(33024, OnStatistiche)
    ON_COMMAND(33965, OnTempiCosti)
    ON_UPDATE_COMMAND_UI(33965, OnUpdateTempiCosti)
    ON_COMMAND(32847, OnScalaReale)
    ON_COMMAND(32848, OnDoppiaScala)
    ON_COMMAND(32849, OnMetaScala)
END_MESSAGE_MAP()

CVantrelView::CVantrelView()
{
    // Without an application object there is no profile to read, and the member keeps its initial
    // value. LeggiOpzioniVista does not read this setting; MostraScrollBar changes it later.
    if (AfxGetApp()) m_VisualizzaScrollBar = LeggiProfiloIntero("", "VisualizzaScrollBar", 0) == 1;
    LeggiOpzioniVista();
    if (m_MenuContesto.LoadMenu(454)) TraduciMenu(&m_MenuContesto);
}

CVantrelView::~CVantrelView()
{
    // GDI does not delete a bitmap that is still selected in a DC, so the first bitmap goes back
    // in before the members are destroyed.
    if (m_BitmapPrecedente) m_DCBuffer.SelectObject(m_BitmapPrecedente);
}

void CVantrelView::LeggiOpzioniVista()
{
    if (!AfxGetApp()) return;
    m_Scala.ImpostaMargine(MargineAutoscala(LeggiProfiloStringa("", "BordoAutoscala", "10%")));
    m_VisualizzaScala = LeggiProfiloIntero("", "VisualizzaScala", 1) != 0;
    m_VisualizzaLegenda = LeggiProfiloIntero("", "VisualizzaLegenda", 1) != 0;
    m_TastoDestro = LeggiProfiloIntero("", "TastoDestro", 0);
    m_TastoCentro = LeggiProfiloIntero("", "TastoCentro", 1);
    m_ToolTip = LeggiProfiloIntero("", "ToolTip", 0);
    m_QualitaBitmap = LeggiProfiloIntero("Sfondo", "QualitaBitmap", 0);
}

CVantrelDoc* CVantrelView::GetDocument() const { return static_cast<CVantrelDoc*>(m_pDocument); }

void CVantrelView::OnDestroy()
{
    // The engine may hold this view as its preview, highlight or window view without it being
    // the current one: every such pointer goes with the view.
    bool corrente = false;
    if (CGestoreComandi* g = GestoreComandi()) {
        // Compared before VistaDistrutta, after which the engine no longer refers to this view.
        corrente = g->Vista == this;
        g->VistaDistrutta(this);
    }
    // The layer list shows the front drawing's layers, whether or not the engine ever worked in
    // its view (a drawing closed before any click): they go with the view.
    const bool davanti = CorniceComandi().vistaAttiva && CorniceComandi().vistaAttiva() == this;
    if ((corrente || davanti) && ServiziDellaVista().riempiComboLivelli) ServiziDellaVista().riempiComboLivelli(nullptr);
    CView::OnDestroy();
}

void CVantrelView::OnInitialUpdate()
{
    // The fit waits for the drawing: a view shown while its file was read (a DXF's options
    // asked over the program's window) painted an empty document.
    m_AdattaAlPrimoDisegno = 1;
    CView::OnInitialUpdate();
    // The base call runs OnUpdate, which may already have made the buffer; an empty rectangle
    // means that it has not.
    if (m_RettangoloBuffer.IsRectEmpty()) CreaBuffer();
    // The handle test keeps a second OnInitialUpdate from creating the tooltip twice.
    if (!m_Suggerimento.GetSafeHwnd() && m_Suggerimento.Create(this) && m_Suggerimento.AddTool(this, "", nullptr, 0)) {
        // Setting a maximum width is what lets a tip have more than one line. The 0x7FFF of the
        // next call is 32767 ms, so a tip stays up for about half a minute.
        m_Suggerimento.SetMaxTipWidth(0x7FFF);
        m_Suggerimento.SetDelayTime(TTDT_AUTOPOP, 0x7FFF);
        m_Suggerimento.SetDelayTime(TTDT_INITIAL, 200);
        m_Suggerimento.SetDelayTime(TTDT_RESHOW, 200);
        m_Suggerimento.Activate(TRUE);
    }
}

BOOL CVantrelView::PreTranslateMessage(MSG* pMsg)
{
    if (m_Suggerimento.GetSafeHwnd() && pMsg->hwnd == GetSafeHwnd()) {
        // F10 arrives as a system key and would otherwise activate the menu bar; returning TRUE
        // keeps it in the view, whether or not an engine exists to use it.
        if (pMsg->message == WM_SYSKEYDOWN && pMsg->wParam == VK_F10) {
            CGestoreComandi* g = GestoreComandi();
            // The turn by -45 degrees needs the profile option, ID_CENTRA in progress and Caps
            // Lock either held down (0x8000) or switched on (0x0001). In every other case F10 sets
            // the base point.
            if (g && LeggiProfiloIntero("", "TastiComeLarkwheel", 0) != 0 && g->Comando == ID_CENTRA &&
                (::GetKeyState(VK_CAPITAL) & 0x8001)) {
                g->DisegnaAnteprima(this, true, false);
                g->RuotaTrascinamento(-45.0, false);
                g->DisegnaAnteprima(this, false, true);
            } else if (g) {
                g->ImpostaBasePunto(32836);
            }
            return TRUE;
        }
        // A tooltip control times its tip from the mouse messages relayed to it. They are only
        // shown to it: each one still goes on to the base class and the view's handlers.
        switch (pMsg->message) {
        case WM_MOUSEMOVE:
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP:
        case WM_MBUTTONDOWN:
        case WM_MBUTTONUP: m_Suggerimento.RelayEvent(pMsg); break;
        default: break;
        }
    }
    return CView::PreTranslateMessage(pMsg);
}

void CVantrelView::OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView)
{
    // The framework also calls this for the view that loses the front, hence both tests. Taking
    // the focus leads to OnSetFocus, where the engine is given this view.
    if (bActivate && pActivateView == this) {
        SetFocus();
        if (AfxGetMainWnd() && ServiziDellaVista().legaRegolazioneImmagine)
            ServiziDellaVista().legaRegolazioneImmagine(GetDocument());
        // The layer combo shows the drawing that comes to the front.
        if (ServiziDellaVista().riempiComboLivelli) ServiziDellaVista().riempiComboLivelli(GetDocument());
    }
    CView::OnActivateView(bActivate, pActivateView, pDeactiveView);
}

void CVantrelView::OnMove(int x, int y)
{
    if (!m_Trascinamento)
        if (CGestoreComandi* g = GestoreComandi()) g->DisegnaAnteprima(this, true, false);
    CView::OnMove(x, y);
}

// ---------------------------------------------------------------- update hints

void CVantrelView::OnUpdate(CView*, LPARAM lHint, CObject* pHint)
{
    // Hint 3 leaves this view as it is. Otherwise the kind of pHint decides: none asks for a full
    // repaint, an entity is drawn into the buffer, an area is repainted there. CopiaBuffer then
    // brings the result to the window.
    if (lHint == 3) return;
    if (CGestoreComandi* g = GestoreComandi()) g->DisegnaAnteprima(this, true, false);
    if (!m_DCBuffer.GetSafeHdc()) CreaBuffer();
    const int modo = m_DCBuffer.SetBkMode(TRANSPARENT);
    if (!pHint) {
        Invalidate(FALSE);
        // Until OnDraw clears this, area hints are passed over: the full repaint on its way will
        // cover them.
        m_TuttoDovuto = true;
    } else if (auto* ente = dynamic_cast<CEnte*>(pHint)) {
        // The entity is only added over what the buffer holds; nothing beneath it is cleared. The
        // contrasting colours last until the end of this branch.
        const ColoriContrastati contrasto = ContrastoVista(&m_DCBuffer, GetDocument());
        ente->Disegna(&m_DCBuffer, m_Scala);
    } else if (auto* area = dynamic_cast<CAreaAggiornata*>(pHint); area && !m_TuttoDovuto) {
        RidisegnaArea(lHint, area->area);
    }
    m_DCBuffer.SetBkMode(modo);
    CopiaBuffer();
}

// Repaints one world rectangle of the buffer in OnDraw's order, clipped so that whatever crosses
// it is drawn again and the rest stays untouched. Nothing is done when RettangoloAggiornamento
// returns false.
void CVantrelView::RidisegnaArea(LPARAM hint, const CQuadrotto& area)
{
    CVantrelDoc* doc = GetDocument();
    CRect schermo;
    CQuadrotto cresciuta;
    if (!doc || !RettangoloAggiornamento(m_Scala, area, &schermo, &cresciuta)) return;
    const CRect client = m_Scala.Client();
    const CQuadrotto visibile = m_Scala.AreaVisibile();
    CDC& dc = m_DCBuffer;
    // The matching RestoreDC takes back every clip set below, so the next drawing finds the whole
    // buffer open.
    const int salvato = dc.SaveDC();
    dc.IntersectClipRect(&schermo);
    const CSfondo& sfondo = doc->sfondo;
    // An unmodified, opaque picture that contains the whole grown area hides the background, so
    // filling it first would be wasted work.
    const bool coperta = sfondo.HaImmagine() && sfondo.Rettangolo().ContieneQuadrotto(cresciuta, 0) &&
                         !sfondo.ModificaBitmap && !sfondo.Trasparente;
    // Hint 0 never fills: the drawing goes over what is already there.
    if (hint != 0 && !coperta) RiempiFondo(&dc, client);
    if (DisegnaSfondo(&dc)) {
        // Two picture pixels more each way, so the picture's edge pixels are painted whole.
        const CxImageZev& im = doc->sfondo.Immagine;
        const CQuadrotto& r = doc->sfondo.Rettangolo();
        // With a picture 2000 units wide, 1000 pixels across and a scale of 3, one picture pixel
        // takes 6 on screen and the rectangle grows by 12 each side. The cast comes before the
        // doubling in effect, so a picture pixel smaller than a screen pixel adds nothing. The 1
        // in max keeps a picture of zero size from dividing by zero.
        CRect piu = schermo;
        piu.InflateRect(2 * static_cast<int>(r.Larghezza() / std::max<double>(1, im.GetWidth()) * m_Scala.Scala()),
                        2 * static_cast<int>(r.Altezza() / std::max<double>(1, im.GetHeight()) * m_Scala.Scala()));
        // IntersectClipRect can only shrink a clip, so the old one is lifted before the larger one
        // is set for what is drawn next.
        dc.SelectClipRgn(nullptr);
        dc.IntersectClipRect(&piu);
    }
    DisegnaGriglia(&dc, 2);
    DisegnaLastra(&dc, SpostamentoLivelli(*doc));
    if (doc->sequenzaFilo && ServiziDellaVista().disegnaPassiFilo)
        ServiziDellaVista().disegnaPassiFilo(*doc, &dc, m_Scala, doc->coloriSfondo.principale);
    {
        // The inner block ends the contrasting colours before the scale bar is drawn.
        const ColoriContrastati contrasto = ContrastoVista(&dc, doc);
        for (INT_PTR i = 0; i < doc->livelli.GetSize(); ++i) doc->livelli[i]->Disegna(&dc, m_Scala, doc->livelloCorrente, 0xFFF);
    }
    DisegnaScala(&dc);
    dc.RestoreDC(salvato);
    m_Scala.ImpostaFinestra(client, FALSE);
    (void)visibile;
}

// ---------------------------------------------------------------- paint

void CVantrelView::RiempiFondo(CDC* dc, const CRect& r)
{
    const ColoriSfondo* c = GetDocument() ? &GetDocument()->coloriSfondo : nullptr;
    if (!c) {
        dc->FillSolidRect(&r, RGB(0, 0, 0));
        return;
    }
    RiempiSfumato(dc, r, c->sfumato, c->sfondo0, c->sfondo1, c->sfondo2, TRUE);
}

// True when a picture was painted, on which RidisegnaArea widens its clip.
bool CVantrelView::DisegnaSfondo(CDC* dc)
{
    CVantrelDoc* doc = GetDocument();
    return doc && DisegnaImmagineSfondo(*doc, dc, m_Scala, m_QualitaBitmap);
}

// Draws the first grid, and the second when enabled, each as dots or as lines with optional
// coordinates. `margine` is the number of extra steps taken beyond the visible area on every side.
void CVantrelView::DisegnaGriglia(CDC* dc, int margine)
{
    CVantrelDoc* doc = GetDocument();
    if (!doc || !doc->griglia.visualizza) return;
    const ImpostazioniGriglia& g = doc->griglia;
    int altezza = 10;
    if (dc->IsPrinting()) {
        const int mmX = dc->GetDeviceCaps(HORZSIZE), mmY = dc->GetDeviceCaps(VERTSIZE);
        // On paper the text is 3 mm high: 4724 dots over 200 mm are 23.62 per mm, which gives 70
        // dots. The denser axis counts, and a device that reports no size in millimetres falls
        // back to 10.
        const double perMm = std::max(mmX > 0 ? dc->GetDeviceCaps(HORZRES) / static_cast<double>(mmX) : 0,
                                      mmY > 0 ? dc->GetDeviceCaps(VERTRES) / static_cast<double>(mmY) : 0);
        altezza = std::max(10, static_cast<int>(3 * perMm));
    }
    CFont font;
    CFont* fontPrima = nullptr;
    const COLORREF testoPrima = dc->GetTextColor();
    const UINT allineaPrima = dc->GetTextAlign();
    const int fondoPrima = dc->GetBkMode();
    if (g.testo1 || g.testo2) {
        font.CreateFont(altezza, 0, 0, 0, 400, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "MS Sans Serif");
        fontPrima = dc->SelectObject(&font);
        dc->SetTextColor(doc->coloriSfondo.principale);
        dc->SetTextAlign(TA_LEFT | TA_TOP);
        dc->SetBkMode(TRANSPARENT);
    }
    const CRect client = m_Scala.Client();
    const CQuadrotto v = m_Scala.AreaVisibile();
    auto griglia = [&](const CPenna& penna, double passo, bool punti, COLORREF colore, bool testi) {
        // Lines must lie further apart than the text is high: with 10 pixels, a step of 5 is left
        // out at scale 2 and drawn at 2.1. The negated test also refuses a NaN step, which would
        // pass `passo <= 0` as valid.
        if (!(passo > 0) || passo * m_Scala.Scala() <= altezza) return;
        CPen* pennaPrima = dc->SelectObject(const_cast<CPenna*>(&penna));
        if (testi) dc->SetTextColor(colore);
        // Indexes count steps from the grid's origin. With xmin 12, origin 0, step 5 and margin 1,
        // 12 / 5 rounds to 2 and the loop starts at index 1, that is x = 5.
        const long i0 = std::lround((v.xmin - g.origineX) / passo) - margine, i1 = std::lround((v.xmax - g.origineX) / passo) + margine;
        const long j0 = std::lround((v.ymin - g.origineY) / passo) - margine, j1 = std::lround((v.ymax - g.origineY) / passo) + margine;
        if ((i1 - i0) > 4000 || (j1 - j0) > 4000) return;
        for (long i = i0; i <= i1; ++i) {
            const double x = i * passo + g.origineX;
            int sx, sy;
            m_Scala.MondoASchermoIntero(x, 0, &sx, &sy);
            // A dot grid sets one pixel at each crossing, so this loop covers both directions and
            // the horizontal pass below is for lines only.
            if (punti) {
                for (long j = j0; j <= j1; ++j) {
                    int px, py;
                    m_Scala.MondoASchermoIntero(x, j * passo + g.origineY, &px, &py);
                    dc->SetPixel(px, py, colore);
                }
                continue;
            }
            // The margin makes the loop start outside the view; such a line is skipped together
            // with its label.
            if (sx < client.left || sx > client.right) continue;
            dc->MoveTo(sx, client.top);
            dc->LineTo(sx, client.bottom);
            if (testi) {
                CString t;
                t.Format("%g", x);
                dc->TextOut(sx + 2, client.top, t);
            }
        }
        if (!punti)
            for (long j = j0; j <= j1; ++j) {
                const double y = j * passo + g.origineY;
                int sx, sy;
                m_Scala.MondoASchermoIntero(0, y, &sx, &sy);
                if (sy < client.top || sy > client.bottom) continue;
                dc->MoveTo(client.left, sy);
                dc->LineTo(client.right, sy);
                if (testi) {
                    CString t;
                    t.Format("%g", y);
                    dc->TextOut(client.left, sy + 2, t);
                }
            }
        if (pennaPrima) dc->SelectObject(pennaPrima);
    };
    griglia(g.penna1, g.passo1, g.tipo1, g.colore1, g.testo1);
    if (g.abilita) griglia(g.penna2, g.passo2, g.tipo2, g.colore2, g.testo2);
    // The font is a local object and must be out of the DC before it is destroyed at the end of
    // the method.
    if (fontPrima) dc->SelectObject(fontPrima);
    dc->SetTextColor(testoPrima);
    dc->SetTextAlign(allineaPrima);
    dc->SetBkMode(fondoPrima);
}

// Draws the visible boxes in two groups. The first one whose name contains LASTRA, in upper or
// lower case, stays where it is and goes beneath; the boxes without that word are drawn over it,
// moved left by `spostamento`.
void CVantrelView::DisegnaLastra(CDC* dc, double spostamento)
{
    CVantrelDoc* doc = GetDocument();
    if (!doc || doc->ingombri.GetSize() == 0) return;
    auto lastra = [](const CIngombro& a) {
        CString nome = a.nome;
        nome.MakeUpper();
        return nome.Find("LASTRA") >= 0;
    };
    for (INT_PTR i = 0; i < doc->ingombri.GetSize(); ++i)
        if (doc->ingombri[i].IsVisibile() && lastra(doc->ingombri[i])) {
            doc->ingombri[i].Disegna(dc, m_Scala, i == doc->ingombroCorrente);
            break;
        }
    // m_Scala belongs to the whole view, so the opposite call after the loop is required: a shift
    // left standing would displace everything drawn next.
    m_Scala.TraslaMondo(-spostamento, 0);
    for (INT_PTR i = 0; i < doc->ingombri.GetSize(); ++i)
        if (doc->ingombri[i].IsVisibile() && !lastra(doc->ingombri[i]))
            doc->ingombri[i].Disegna(dc, m_Scala, i == doc->ingombroCorrente);
    m_Scala.TraslaMondo(spostamento, 0);
}

// Draws the layers in two passes over all of them, so what mask 0x400 selects lies beneath the
// rest even when it belongs to a later layer. The masks share no bit and together make 0xFFF, so
// nothing is selected twice.
void CVantrelView::DisegnaLivelli(CDC* dc, double d, bool stampaBN, const CQuadrotto* tieneIngombro)
{
    CVantrelDoc* doc = GetDocument();
    const ColoriContrastati contrasto = ContrastoVista(dc, doc);
    for (int passo = 0; passo < 2; ++passo) {
        const int maschera = passo == 0 ? 0x400 : 0xBFF;
        for (INT_PTR i = 0; i < doc->livelli.GetSize(); ++i) {
            CLivello* l = doc->livelli[i];
            // The check layer is kept for the end, above all others, where it is drawn unshifted
            // and in its own colours even on a black and white print.
            if (l->numero == LIVELLO_VERIFICHE) continue;
            const bool spostato = d != 0 && LivelloSpostato(*doc, *l);
            if (spostato) m_Scala.TraslaMondo(-d, 0);
            // A moved layer is not where the box says.
            const CQuadrotto* tiene = spostato ? nullptr : tieneIngombro;
            if (stampaBN) l->DisegnaStampa(dc, m_Scala, RGB(0, 0, 0), doc->livelloCorrente, maschera, tiene);
            else l->Disegna(dc, m_Scala, doc->livelloCorrente, maschera, tiene);
            // Taken back layer by layer, otherwise the shifts of several moved layers would add
            // up.
            if (spostato) m_Scala.TraslaMondo(d, 0);
        }
    }
    if (doc->livelloVerifiche) doc->livelloVerifiche->Disegna(dc, m_Scala, doc->livelloCorrente, 0xFFF);
}

// Paints everything: into the buffer and then onto pDC for the screen, directly onto pDC for a
// print. Later steps cover earlier ones, so the order is background, picture, grid, boxes, layers,
// scale and legends.
void CVantrelView::OnDraw(CDC* pDC)
{
    CVantrelDoc* doc = GetDocument();
    const bool stampa = pDC->IsPrinting() != FALSE;
    if (!stampa && !m_DCBuffer.GetSafeHdc()) CreaBuffer();
    CDC* dc = stampa ? pDC : &m_DCBuffer;
    // While updates are suspended the last picture is copied again and a print draws nothing.
    // Leaving before m_TuttoDovuto is cleared keeps the full repaint owed.
    if (RidisegnoSospeso()) {
        if (!stampa) pDC->BitBlt(0, 0, m_RettangoloBuffer.Width(), m_RettangoloBuffer.Height(), &m_DCBuffer, 0, 0, SRCCOPY);
        return;
    }
    // The whole picture is made now, so area hints count again from here.
    if (!stampa) m_TuttoDovuto = false;
    CRect riempi = m_RettangoloBuffer;
    // Null on screen. While printing it supplies the drawing area and the black and white choice,
    // so it has to live until the layers are done.
    std::unique_ptr<PaginaStampata> pagina;
    if (stampa) {
        riempi.SetRect(0, 0, pDC->GetDeviceCaps(HORZRES), pDC->GetDeviceCaps(VERTRES));
        if (doc) pagina = std::make_unique<PaginaStampata>(*this, *doc, pDC, riempi);
    } else {
        RiempiFondo(dc, riempi);
        m_Scala.ImpostaFattorePenna(1);
    }
    if (!doc) return;
    CRect clip;
    // On screen this is the buffer's own clip, not the part of the window that Windows asked to
    // repaint, so a full picture is made each time.
    dc->GetClipBox(&clip);
    // The first picture of a drawing holds all of it: its layers are scanned, not indexed (an
    // index of millions of entities would cost the open a third of a second for nothing).
    CQuadrotto primoBox;
    const CQuadrotto* tieneIngombro = nullptr;
    // The fit requested by OnInitialUpdate is made once, by the first screen paint that has a
    // document; a print leaves the request standing. tieneIngombro points at a local declared
    // outside this block because DisegnaLivelli still reads it further down.
    if (m_AdattaAlPrimoDisegno && !stampa) {
        primoBox = BoxPrimoAdattamento(*doc);
        tieneIngombro = &primoBox;
        m_Scala.ImpostaEstensione(primoBox);
        m_Scala.ImpostaFinestra(riempi, TRUE);
        if (!stampa) m_Scala.CalcolaMarcatore(riempi);
        m_Scala.ImpostaFinestra(clip, FALSE);
        m_Scala.AggiornaAreaVisibile();
        m_AdattaAlPrimoDisegno = 0;
    } else {
        m_Scala.ImpostaFinestra(pagina ? pagina->areaDisegno : riempi, TRUE);
        if (!stampa) m_Scala.CalcolaMarcatore(riempi);
        // The window is narrowed to the clip only while drawing; the full rectangle goes back
        // before the copy to the screen.
        m_Scala.ImpostaFinestra(clip, FALSE);
    }
    // One shift serves both the boxes and the layers, so that they move together.
    const double d = SpostamentoLivelli(*doc);
    // Picture and grid reach the paper only when their own print options say so; on screen those
    // options do not count.
    if (!stampa || doc->sfondo.StampaBitmap) DisegnaSfondo(dc);
    if (!stampa || doc->griglia.stampa) DisegnaGriglia(dc, 1);
    DisegnaLastra(dc, d);
    if (doc->sequenzaFilo && ServiziDellaVista().disegnaPassiFilo)
        ServiziDellaVista().disegnaPassiFilo(*doc, dc, m_Scala, doc->coloriSfondo.principale);
    const int modo = dc->SetBkMode(TRANSPARENT);
    DisegnaLivelli(dc, d, pagina && pagina->biancoNero, tieneIngombro);
    DisegnaScala(dc);
    if (!stampa) {
        LegendaVelocita(dc, riempi);
        LegendaColori(dc, riempi);
    }
    pagina.reset();
    dc->SetBkMode(modo);
    m_Scala.ImpostaFinestra(riempi, FALSE);
    if (!stampa) pDC->BitBlt(0, 0, m_RettangoloBuffer.Width(), m_RettangoloBuffer.Height(), &m_DCBuffer, 0, 0, SRCCOPY);
    if (m_VisualizzaScrollBar && !stampa && GetSafeHwnd()) {
        // Last: a bar coming up makes the client smaller, and the buffer is made again.
        const CPuntoXYZ centro = m_Scala.AreaVisibile().Centro();
        // Position 1000 is the middle of the range: a fraction of 0 gives 1000, 0.25 gives 1250
        // and -1 gives 0.
        SetScrollRange(SB_HORZ, 0, 2000, FALSE);
        SetScrollPos(SB_HORZ, static_cast<int>(1000 + 1000 * doc->FrazioneX(centro.x)));
        SetScrollRange(SB_VERT, 0, 2000, FALSE);
        SetScrollPos(SB_VERT, static_cast<int>(1000 + 1000 * doc->FrazioneY(centro.y)));
    }
    // Once, after the drawing is on screen: the request is cleared before the workbench runs.
    if (!stampa && doc->richiestaIntarsio && ServiziDellaVista().apriIntarsio) {
        doc->richiestaIntarsio = false;
        ServiziDellaVista().apriIntarsio(*doc);
    }
}

// The choice goes to the member and the profile before the window is looked for, so views made
// later start with it even when this one has no window yet.
void CVantrelView::MostraScrollBar(bool mostra)
{
    m_VisualizzaScrollBar = mostra;
    if (CWinApp* app = AfxGetApp()) app->WriteProfileInt("", "VisualizzaScrollBar", mostra ? 1 : 0);
    if (!GetSafeHwnd()) return;
    // Bars coming or going change the client size, on which OnSize makes an empty buffer; the
    // Invalidate after it has the picture drawn again.
    ShowScrollBar(SB_BOTH, mostra);
    Invalidate();
}

// Draws a ruler with long ticks at both ends and the middle and short ones at the tenths. Every
// measure is multiplied by the pen factor, which OnDraw sets to 1 for the screen, so the bar keeps
// its proportions on a printer.
void CVantrelView::DisegnaScala(CDC* dc)
{
    const bool stampa = dc->IsPrinting() != FALSE;
    if (!m_VisualizzaScala || (stampa && LeggiProfiloIntero("", "StampaScala", 0) == 0)) return;
    const BarraScala b = CalcolaBarraScala(m_Scala.Scala());
    const int f = m_Scala.FattorePenna();
    const int x0 = 10 * f;
    // At the top of the window on screen, but 20 units of the pen factor above the bottom on
    // paper.
    const int y0 = stampa ? m_Scala.Client().bottom - 10 * f - 10 * f : 0;
    const COLORREF colore = stampa || !GetDocument() ? RGB(0, 0, 0) : GetDocument()->coloriSfondo.principale;
    CPenna penna(dc, 0, f, colore);
    dc->MoveTo(x0, y0 + 5 * f);
    dc->LineTo(x0 + b.lunghezza, y0 + 5 * f);
    for (int x : {x0, x0 + b.lunghezza / 2, x0 + b.lunghezza}) {
        dc->MoveTo(x, y0 + 3 * f);
        dc->LineTo(x, y0 + 8 * f);
    }
    for (int u = 1; u <= 9; ++u) {
        // Multiplying before dividing keeps the ticks evenly spread in whole pixels: for a length
        // of 105 the third lies at 31, where 105 / 10 * 3 would give 30.
        const int x = x0 + b.lunghezza * u / 10;
        dc->MoveTo(x, y0 + 3 * f);
        dc->LineTo(x, y0 + 5 * f);
    }
    const COLORREF testo = dc->SetTextColor(colore);
    const UINT allinea = dc->SetTextAlign(TA_CENTER | TA_TOP);
    // The labels in the view's text font (the page's own while printing), not the device's.
    CFont* font = Impostazioni().fontEtichette;
    CFont* fontPrima = font ? dc->SelectObject(font) : nullptr;
    dc->TextOut(x0, y0 + 8 * f, CString("0"));
    dc->TextOut(x0 + b.lunghezza, y0 + 8 * f, CString(b.etichetta));
    if (font) dc->SelectObject(fontPrima);
    dc->SetTextAlign(allinea);
    dc->SetTextColor(testo);
    if (CGestoreComandi* g = GestoreComandi(); g && !stampa) g->VistaRidisegnata(this);
}

// ---------------------------------------------------------------- buffer

void CVantrelView::CreaBuffer()
{
    // The old bitmap must leave the DC before it can be deleted. m_BitmapPrecedente doubles as the
    // sign that a buffer exists, and is also tested by OnSize and the destructor.
    if (m_BitmapPrecedente) {
        m_DCBuffer.SelectObject(m_BitmapPrecedente);
        m_BitmapPrecedente = nullptr;
        m_BitmapBuffer.DeleteObject();
        m_DCBuffer.DeleteDC();
    }
    CClientDC finestra(this);
    m_DCBuffer.CreateCompatibleDC(&finestra);
    GetClientRect(&m_RettangoloBuffer);
    // A minimised window has an empty client area; the bitmap still gets one pixel each way, while
    // m_RettangoloBuffer keeps the true size. The new bitmap has no picture until something draws
    // into it.
    m_BitmapBuffer.CreateCompatibleBitmap(&finestra, std::max(1, m_RettangoloBuffer.Width()),
                                          std::max(1, m_RettangoloBuffer.Height()));
    m_BitmapPrecedente = m_DCBuffer.SelectObject(&m_BitmapBuffer);
}

void CVantrelView::OnSize(UINT tipo, int cx, int cy)
{
    CView::OnSize(tipo, cx, cy);
    // A size message of the same size keeps the picture already drawn.
    if (m_BitmapPrecedente && m_RettangoloBuffer.Width() == cx && m_RettangoloBuffer.Height() == cy) return;
    CreaBuffer();
}

// Nothing is erased: the copied buffer covers the client area, and clearing it first would only
// flicker.
BOOL CVantrelView::OnEraseBkgnd(CDC*) { return FALSE; }

// Puts the buffer on the window at once, without waiting for a paint message and without drawing
// anything anew.
void CVantrelView::CopiaBuffer()
{
    if (!GetSafeHwnd() || !m_DCBuffer.GetSafeHdc()) return;
    CClientDC dc(this);
    OnPrepareDC(&dc);
    dc.BitBlt(0, 0, m_RettangoloBuffer.Width(), m_RettangoloBuffer.Height(), &m_DCBuffer, 0, 0, SRCCOPY);
}

bool CVantrelView::RidisegnoSospeso() { return AggiornamentiSospesi(); }

// A full repaint made immediately through OnDraw, where Invalidate would wait for the next paint
// message.
void CVantrelView::Ridisegna()
{
    if (!GetSafeHwnd()) return;
    CClientDC dc(this);
    OnPrepareDC(&dc);
    OnDraw(&dc);
}

CQuadrotto CVantrelView::RettangoloVisibile() const { return m_Scala.AreaVisibile(); }

CQuadrotto CVantrelView::AreaPick(CPuntoXYZ punto) const
{
    // The same reach as the snap's, so a pick finds what the snap would.
    const int range = PickRange();
    // Half the side of the square, tied to the zoom: with 400 units visible on the larger side and
    // a range of 20 it reaches 20 units each way. A range of zero or less counts as 20, which also
    // avoids dividing by zero.
    const double r = RettangoloVisibile().LatoMaggiore() / (range > 0 ? range : 20);
    return CQuadrotto(punto.x - r, punto.y - r, punto.x + r, punto.y + r);
}

bool CVantrelView::HaCattura() const { return CWnd::GetCapture() == this; }

bool CVantrelView::MovimentoInAttesa() const
{
    MSG msg;
    // PM_NOREMOVE leaves the message in the queue, so asking does not lose the move.
    return ::PeekMessage(&msg, GetSafeHwnd(), WM_MOUSEMOVE, WM_MOUSEMOVE, PM_NOREMOVE) != FALSE;
}

void CVantrelView::OnSetFocus(CWnd* precedente)
{
    CView::OnSetFocus(precedente);
    CVantrelDoc* doc = GetDocument();
    if (!doc) return;
    // Chosen before the layer list is filled and the engine is told of the view, so that both find
    // the current layer already set.
    if (!doc->livelloCorrente) doc->livelloCorrente = doc->TrovaLivello(doc->LivelloPreferito());
    if (ServiziDellaVista().riempiComboLivelli) ServiziDellaVista().riempiComboLivelli(doc);
    if (CGestoreComandi* g = GestoreComandi()) g->CambiaVista(this);
}

// ---------------------------------------------------------------- legends

namespace {
// One legend row. With a text height of 10, yTesto 3 puts the top of the text 30 pixels above the
// bottom and yLinea 2.5 puts the sample line at 25, level with the middle of the text.
struct VoceLegenda
{
    const char* testo;
    double yTesto, yLinea; // multiples of the text height above the bottom
    int stile, spessore;
    COLORREF colore;
};

void DisegnaLegenda(CDC* dc, const CRect& client, COLORREF coloreTesto, std::initializer_list<VoceLegenda> voci)
{
    constexpr int h = 10;
    CFont font;
    font.CreateFont(h, 0, 0, 0, 400, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "MS Sans Serif");
    CFont* prima = dc->SelectObject(&font);
    const COLORREF testo = dc->SetTextColor(coloreTesto);
    const int fondo = dc->SetBkMode(TRANSPARENT);
    const UINT allinea = dc->SetTextAlign(TA_LEFT | TA_TOP);
    const int b = client.bottom;
    for (const VoceLegenda& v : voci) {
        dc->TextOut(30, b - static_cast<int>(v.yTesto * h), TraduciTesto(v.testo));
        CPenna penna(dc, v.stile, v.spessore, v.colore);
        dc->MoveTo(5, b - static_cast<int>(v.yLinea * h));
        dc->LineTo(25, b - static_cast<int>(v.yLinea * h));
    }
    dc->SetTextAlign(allinea);
    dc->SetBkMode(fondo);
    dc->SetTextColor(testo);
    // The local font leaves the DC before it is destroyed, as a font still selected could not be
    // deleted.
    dc->SelectObject(prima);
}
} // namespace

void CVantrelView::LegendaVelocita(CDC* dc, const CRect& client)
{
    auto& s = ServiziDellaVista();
    // Shown on screen only, and only while the mounted callback returns 285. LegendaColori waits
    // for 367, so the two can share the same corner.
    if (dc->IsPrinting() || !m_VisualizzaLegenda || !AfxGetMainWnd() || !s.barraSchedeMostrata || s.barraSchedeMostrata() != 285)
        return;
    const COLORREF t = GetDocument() ? GetDocument()->coloriSfondo.principale : 0xFFFFFF;
    DisegnaLegenda(dc, client, t,
                   {{"Velocit{a} rapidi", 4.5, 4, 2, 1, RGB(255, 255, 0)},
                    {"Velocit{a} lavoro", 3, 2.5, 0, 2, RGB(255, 0, 255)},
                    {"Ritorno automatico", 1.5, 1, 0, 2, RGB(0, 255, 255)}});
}

void CVantrelView::LegendaColori(CDC* dc, const CRect& client)
{
    auto& s = ServiziDellaVista();
    if (dc->IsPrinting() || !m_VisualizzaLegenda || !AfxGetMainWnd() || !s.barraSchedeMostrata || s.barraSchedeMostrata() != 367)
        return;
    const COLORREF t = GetDocument() ? GetDocument()->coloriSfondo.principale : 0xFFFFFF;
    // Rows take entries 0 to 3, so the array must hold at least four colours. They are read at
    // each paint, and a changed colour shows from the next one.
    const COLORREF* c = Visualizzazione().coloriAttacchi;
    DisegnaLegenda(dc, client, t,
                   {{"Attacco", 6, 5.5, 0, 2, c[0]},
                    {"Uscita", 4.5, 4, 0, 2, c[1]},
                    {"Rapidi", 3, 2.5, 0, 2, c[2]},
                    {"Marcatura", 1.5, 1, 0, 2, c[3]}});
}
