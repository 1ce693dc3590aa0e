#include "commands/view/CVantrelView.h"

#include <cmath>
#include <cstdio>
#include <ctime>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "commands/CGestoreComandi.h"
#include "commands/ServiziCornice.h"
#include "commands/IdComandi.h"
#include "blocks/CBlocco.h"
#include "commands/view/LogicaVista.h"
#include "construction/DialogoRaccordo.h"
#include "document/ImmagineSfondo.h"
#include "geometry/FormatoNumeri.h"
#include "geometry/Trasformazione.h"
#include "ui/finestre/ElaborazioneMessaggi.h"
#include "ui/finestre/EtichettaForma.h"
#include "entities/CArco.h"
#include "entities/CPunto.h"
#include "entities/CSegmento.h"
#include "document/ImpostazioniGriglia.h"
#include "entities/ImpostazioniEnti.h"
#include "geometry/CPenna.h"
#include "geometry/DisegnoClippato.h"
#include "geometry/ProfiloApplicazione.h"
#include "geometry/RegoleNumeriche.h"
#include "geometry/Testi.h"
#include "integration/ComponentiEsterni.h"
#include "integration/ServiziSistema.h"
#include "integration/Sfondo.h"
#include "integration/Traduzione.h"
#include "platform/core/Hooks.h"
#include "platform/gdi/CFont.h"
#include "platform/gdi/GdiApi.h"
#include "platform/gdi/SostitutoNero.h"
#include "platform/registry/ProfiloApplicazione.h"
#include "platform/ui/AnteprimaStampa.h"
#include "platform/ui/CFrameWnd.h"
#include "platform/ui/CStatusBar.h"
#include "platform/ui/Cursori.h"
#include "platform/ui/CWinApp.h"
#include "profiles/CProfilo.h"
#include "ui/DescrizioneValore.h"

namespace {

constexpr COLORREF GRIGIO_XOR = RGB(128, 128, 128);

// A block's insertion point; false for any other entity.
bool InserimentoBlocco(CEnte* ente, CPuntoXYZ* punto)
{
    return ente && ente->Tipo() == ENTE_BLOCCO && ente->PuntoIniziale(*punto);
}

// Black entities drawn on the screen buffer in the background's contrasting colour while it
// lives: a DXF's colour 7 is black, invisible on the dark view. So are the palette's colours
// too close to the background (rapids in dark blue, lead-outs in dark red), made to stand out.
// Files and prints keep their colours.
class NeroVistaContrastato
{
public:
    NeroVistaContrastato(CDC* dc, const CVantrelDoc* doc) : m_dc(dc)
    {
        if (dc && doc && !dc->IsPrinting()) {
            m_prima = ImpostaSostitutoNero(dc, NeroSuSfondo(doc->coloriSfondo));
            m_primi = ImpostaSostitutiColore(dc, ColoriTavolozzaSuSfondo(doc->coloriSfondo));
        } else {
            m_dc = nullptr;
        }
    }
    ~NeroVistaContrastato()
    {
        if (!m_dc) return;
        ImpostaSostitutoNero(m_dc, m_prima);
        ImpostaSostitutiColore(m_dc, m_primi);
    }
    NeroVistaContrastato(const NeroVistaContrastato&) = delete;
    NeroVistaContrastato& operator=(const NeroVistaContrastato&) = delete;

private:
    CDC* m_dc;
    COLORREF m_prima = CLR_INVALID;
    std::vector<std::pair<COLORREF, COLORREF>> m_primi;
};

} // namespace

ServiziVista& ServiziDellaVista()
{
    static ServiziVista servizi;
    return servizi;
}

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
    if (AfxGetApp()) m_VisualizzaScrollBar = LeggiProfiloIntero("", "VisualizzaScrollBar", 0) == 1;
    LeggiOpzioniVista();
    if (m_MenuContesto.LoadMenu(454)) TraduciMenu(&m_MenuContesto);
}

CVantrelView::~CVantrelView()
{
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
    if (CGestoreComandi* g = GestoreComandi()) {
        const bool corrente = g->Vista == this;
        g->VistaDistrutta(this);
        if (corrente && ServiziDellaVista().riempiComboLivelli) ServiziDellaVista().riempiComboLivelli(nullptr);
    }
    CView::OnDestroy();
}

void CVantrelView::OnInitialUpdate()
{
    // The fit waits for the drawing: a view shown while its file was read (a DXF's options
    // asked over the program's window) painted an empty document.
    m_AdattaAlPrimoDisegno = 1;
    CView::OnInitialUpdate();
    if (m_RettangoloBuffer.IsRectEmpty()) CreaBuffer();
    if (!m_Suggerimento.GetSafeHwnd() && m_Suggerimento.Create(this) && m_Suggerimento.AddTool(this, "", nullptr, 0)) {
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
        if (pMsg->message == WM_SYSKEYDOWN && pMsg->wParam == VK_F10) {
            CGestoreComandi* g = GestoreComandi();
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
    if (lHint == 3) return;
    if (CGestoreComandi* g = GestoreComandi()) g->DisegnaAnteprima(this, true, false);
    if (!m_DCBuffer.GetSafeHdc()) CreaBuffer();
    const int modo = m_DCBuffer.SetBkMode(TRANSPARENT);
    if (!pHint) {
        Invalidate(FALSE);
    } else if (auto* ente = dynamic_cast<CEnte*>(pHint)) {
        NeroVistaContrastato nero(&m_DCBuffer, GetDocument());
        ente->Disegna(&m_DCBuffer, m_Scala);
    } else if (auto* area = dynamic_cast<CAreaAggiornata*>(pHint)) {
        RidisegnaArea(lHint, area->area);
    }
    m_DCBuffer.SetBkMode(modo);
    CopiaBuffer();
}

void CVantrelView::RidisegnaArea(LPARAM hint, const CQuadrotto& area)
{
    CVantrelDoc* doc = GetDocument();
    CRect schermo;
    CQuadrotto cresciuta;
    if (!doc || !RettangoloAggiornamento(m_Scala, area, &schermo, &cresciuta)) return;
    const CRect client = m_Scala.Client();
    const CQuadrotto visibile = m_Scala.AreaVisibile();
    CDC& dc = m_DCBuffer;
    const int salvato = dc.SaveDC();
    dc.IntersectClipRect(&schermo);
    const CSfondo& sfondo = doc->sfondo;
    const bool coperta = sfondo.HaImmagine() && sfondo.Rettangolo().ContieneQuadrotto(cresciuta, 0) &&
                         !sfondo.ModificaBitmap && !sfondo.Trasparente;
    if (hint != 0 && !coperta) RiempiFondo(&dc, client);
    if (DisegnaSfondo(&dc)) {
        // Two picture pixels more each way, so the picture's edge pixels are painted whole.
        const CxImageZev& im = doc->sfondo.Immagine;
        const CQuadrotto& r = doc->sfondo.Rettangolo();
        CRect piu = schermo;
        piu.InflateRect(2 * static_cast<int>(r.Larghezza() / std::max<double>(1, im.GetWidth()) * m_Scala.Scala()),
                        2 * static_cast<int>(r.Altezza() / std::max<double>(1, im.GetHeight()) * m_Scala.Scala()));
        dc.SelectClipRgn(nullptr);
        dc.IntersectClipRect(&piu);
    }
    DisegnaGriglia(&dc, 2);
    DisegnaLastra(&dc, SpostamentoLivelli(*doc));
    if (doc->sequenzaFilo && ServiziDellaVista().disegnaPassiFilo)
        ServiziDellaVista().disegnaPassiFilo(*doc, &dc, m_Scala, doc->coloriSfondo.principale);
    {
        NeroVistaContrastato nero(&dc, doc);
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

bool CVantrelView::DisegnaSfondo(CDC* dc)
{
    CVantrelDoc* doc = GetDocument();
    return doc && DisegnaImmagineSfondo(*doc, dc, m_Scala, m_QualitaBitmap);
}

void CVantrelView::DisegnaGriglia(CDC* dc, int margine)
{
    CVantrelDoc* doc = GetDocument();
    if (!doc || !doc->griglia.visualizza) return;
    const ImpostazioniGriglia& g = doc->griglia;
    int altezza = 10;
    if (dc->IsPrinting()) {
        const int mmX = dc->GetDeviceCaps(HORZSIZE), mmY = dc->GetDeviceCaps(VERTSIZE);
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
        if (!(passo > 0) || passo * m_Scala.Scala() <= altezza) return;
        CPen* pennaPrima = dc->SelectObject(const_cast<CPenna*>(&penna));
        if (testi) dc->SetTextColor(colore);
        const long i0 = std::lround((v.xmin - g.origineX) / passo) - margine, i1 = std::lround((v.xmax - g.origineX) / passo) + margine;
        const long j0 = std::lround((v.ymin - g.origineY) / passo) - margine, j1 = std::lround((v.ymax - g.origineY) / passo) + margine;
        if ((i1 - i0) > 4000 || (j1 - j0) > 4000) return;
        for (long i = i0; i <= i1; ++i) {
            const double x = i * passo + g.origineX;
            int sx, sy;
            m_Scala.MondoASchermoIntero(x, 0, &sx, &sy);
            if (punti) {
                for (long j = j0; j <= j1; ++j) {
                    int px, py;
                    m_Scala.MondoASchermoIntero(x, j * passo + g.origineY, &px, &py);
                    dc->SetPixel(px, py, colore);
                }
                continue;
            }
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
    if (fontPrima) dc->SelectObject(fontPrima);
    dc->SetTextColor(testoPrima);
    dc->SetTextAlign(allineaPrima);
    dc->SetBkMode(fondoPrima);
}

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
    m_Scala.TraslaMondo(-spostamento, 0);
    for (INT_PTR i = 0; i < doc->ingombri.GetSize(); ++i)
        if (doc->ingombri[i].IsVisibile() && !lastra(doc->ingombri[i]))
            doc->ingombri[i].Disegna(dc, m_Scala, i == doc->ingombroCorrente);
    m_Scala.TraslaMondo(spostamento, 0);
}

void CVantrelView::DisegnaLivelli(CDC* dc, double d, bool stampaBN)
{
    CVantrelDoc* doc = GetDocument();
    NeroVistaContrastato nero(dc, doc);
    for (int passo = 0; passo < 2; ++passo) {
        const int maschera = passo == 0 ? 0x400 : 0xBFF;
        for (INT_PTR i = 0; i < doc->livelli.GetSize(); ++i) {
            CLivello* l = doc->livelli[i];
            if (l->numero == LIVELLO_VERIFICHE) continue;
            const bool spostato = d != 0 && LivelloSpostato(*doc, *l);
            if (spostato) m_Scala.TraslaMondo(-d, 0);
            if (stampaBN) l->DisegnaStampa(dc, m_Scala, RGB(0, 0, 0), doc->livelloCorrente, maschera);
            else l->Disegna(dc, m_Scala, doc->livelloCorrente, maschera);
            if (spostato) m_Scala.TraslaMondo(d, 0);
        }
    }
    if (doc->livelloVerifiche) doc->livelloVerifiche->Disegna(dc, m_Scala, doc->livelloCorrente, 0xFFF);
}

// One printed page: the printer's pens, fonts, marker and margin for its time, its box and its
// header; everything put back when it goes.
struct CVantrelView::PaginaStampata
{
    PaginaStampata(CVantrelView& vista, CVantrelDoc& doc, CDC* dc, const CRect& foglio) : v(vista)
    {
        CScala& s = v.m_Scala;
        biancoNero = LeggiProfiloIntero("", "StampaBW", 0) == 1;
        s.ImpostaFattorePenna(FattorePennaStampa(LeggiProfiloIntero("", "ScalaStampa", 2), dc->GetDeviceCaps(LOGPIXELSX),
                                                 dc->GetDeviceCaps(LOGPIXELSY)));
        ImpostazioniEnti& imp = Impostazioni();
        fontEtichette = imp.fontEtichette;
        nomeFont = imp.nomeFont;
        dimensioneFont = imp.dimensioneFont;
        imp.nomeFont = "Lucida console";
        imp.dimensioneFont = dimensioneFont * 3;
        font.CreateFont(imp.dimensioneFont, 0, 0, 0, 400, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, imp.nomeFont);
        imp.fontEtichette = &font;
        marcatore = s.Marcatore();
        s.ImpostaMarcatore(marcatore * 6);
        verifiche = imp.verifiche;
        composti = imp.composti;
        if (biancoNero) {
            imp.verifiche.colore1 = imp.verifiche.colore2 = RGB(0, 0, 0);
            imp.composti.colore1 = imp.composti.colore2 = RGB(0, 0, 0);
        }
        margine = s.Margine();
        s.ImpostaMargine(0);
        // The box of the page: the printable extent area of this page, or the whole drawing.
        const CIngombro* area = nullptr;
        if (v.m_StampaIngombri) {
            if (v.m_PrimaPagina) s.SalvaVista();
            int numero = 0;
            for (INT_PTR i = 0; i < doc.ingombri.GetSize() && !area; ++i)
                if (doc.ingombri[i].IsStampabile() && ++numero == v.m_PaginaStampa) area = &doc.ingombri[i];
        } else {
            s.SalvaVista();
        }
        CQuadrotto box;
        if (area) {
            box = area->rettangolo;
        } else {
            box = doc.IngombroTotale(false);
            const CSfondo& f = doc.sfondo;
            if (f.HaImmagine() && f.StampaBitmap && !f.Rettangolo().Vuoto()) {
                if (box.Vuoto()) box = f.Rettangolo();
                else box.Unisci(f.Rettangolo());
            }
            if (box.Vuoto()) box = CQuadrotto(-500, -500, 500, 500);
        }
        s.ImpostaEstensione(box);
        areaDisegno = AreaDisegnoSullaPagina(foglio, PennaPiuLarga(doc) * s.FattorePenna());
        const bool nome = LeggiProfiloIntero("", "StampaNome", 0) != 0, data = LeggiProfiloIntero("", "StampaData", 0) != 0;
        if (!nome && !data && !area) return;
        CString testoNome, testoData;
        if (nome) testoNome = doc.GetPathName().IsEmpty() ? doc.GetTitle() : doc.GetPathName();
        if (data) {
            const std::time_t ora = OraCorrente();
            char testo[128] = "";
            if (const std::tm* t = std::localtime(&ora)) std::strftime(testo, sizeof testo, "%c", t);
            testoData = testo;
        }
        const COLORREF colore = dc->SetTextColor(RGB(0, 0, 0));
        CFont* prima = dc->SelectObject(&font);
        const UINT allinea = dc->GetTextAlign();
        const int fondo = dc->SetBkMode(TRANSPARENT);
        for (const TestoPagina& t :
             TestiPagina(foglio.Width(), foglio.Height(), testoNome, testoData, area ? static_cast<const char*>(area->nome) : nullptr)) {
            dc->SetTextAlign(t.allineamento);
            dc->TextOut(t.x, t.y, t.testo);
        }
        dc->SetBkMode(fondo);
        dc->SetTextAlign(allinea);
        dc->SelectObject(prima);
        dc->SetTextColor(colore);
    }
    ~PaginaStampata()
    {
        ImpostazioniEnti& imp = Impostazioni();
        imp.fontEtichette = fontEtichette;
        imp.nomeFont = nomeFont;
        imp.dimensioneFont = dimensioneFont;
        imp.verifiche = verifiche;
        imp.composti = composti;
        v.m_Scala.ImpostaMarcatore(marcatore);
        v.m_Scala.ImpostaMargine(margine);
    }
    PaginaStampata(const PaginaStampata&) = delete;
    PaginaStampata& operator=(const PaginaStampata&) = delete;

    // The widest line the page may draw, in the drawing's thickness units: shown entities and areas.
    static int PennaPiuLarga(const CVantrelDoc& doc)
    {
        int piuLarga = 1;
        for (INT_PTR i = 0; i < doc.livelli.GetSize(); ++i) {
            const CLivello* l = doc.livelli[i];
            if (!l->Visibile(doc.livelloCorrente)) continue;
            for (INT_PTR j = 0; j < l->enti.GetSize(); ++j) piuLarga = std::max(piuLarga, l->enti[j]->Spessore());
        }
        for (INT_PTR i = 0; i < doc.ingombri.GetSize(); ++i)
            if (doc.ingombri[i].IsVisibile()) piuLarga = std::max(piuLarga, doc.ingombri[i].spessore * 2);
        // A thickness from a file may be anything: the page keeps at least half of itself.
        return std::min(piuLarga, 1000);
    }

    CVantrelView& v;
    CRect areaDisegno;
    bool biancoNero = false;
    CFont font;
    CFont* fontEtichette = nullptr;
    CString nomeFont;
    int dimensioneFont = 0;
    int marcatore = 0;
    double margine = 0;
    ImpostazioniPenna verifiche{}, composti{};
};

void CVantrelView::OnDraw(CDC* pDC)
{
    CVantrelDoc* doc = GetDocument();
    const bool stampa = pDC->IsPrinting() != FALSE;
    if (!stampa && !m_DCBuffer.GetSafeHdc()) CreaBuffer();
    CDC* dc = stampa ? pDC : &m_DCBuffer;
    if (RidisegnoSospeso()) {
        if (!stampa) pDC->BitBlt(0, 0, m_RettangoloBuffer.Width(), m_RettangoloBuffer.Height(), &m_DCBuffer, 0, 0, SRCCOPY);
        return;
    }
    CRect riempi = m_RettangoloBuffer;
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
    dc->GetClipBox(&clip);
    if (m_AdattaAlPrimoDisegno && !stampa) {
        m_Scala.ImpostaEstensione(BoxPrimoAdattamento(*doc));
        m_Scala.ImpostaFinestra(riempi, TRUE);
        if (!stampa) m_Scala.CalcolaMarcatore(riempi);
        m_Scala.ImpostaFinestra(clip, FALSE);
        m_Scala.AggiornaAreaVisibile();
        m_AdattaAlPrimoDisegno = 0;
    } else {
        m_Scala.ImpostaFinestra(pagina ? pagina->areaDisegno : riempi, TRUE);
        if (!stampa) m_Scala.CalcolaMarcatore(riempi);
        m_Scala.ImpostaFinestra(clip, FALSE);
    }
    const double d = SpostamentoLivelli(*doc);
    if (!stampa || doc->sfondo.StampaBitmap) DisegnaSfondo(dc);
    if (!stampa || doc->griglia.stampa) DisegnaGriglia(dc, 1);
    DisegnaLastra(dc, d);
    if (doc->sequenzaFilo && ServiziDellaVista().disegnaPassiFilo)
        ServiziDellaVista().disegnaPassiFilo(*doc, dc, m_Scala, doc->coloriSfondo.principale);
    const int modo = dc->SetBkMode(TRANSPARENT);
    DisegnaLivelli(dc, d, pagina && pagina->biancoNero);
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

void CVantrelView::MostraScrollBar(bool mostra)
{
    m_VisualizzaScrollBar = mostra;
    if (CWinApp* app = AfxGetApp()) app->WriteProfileInt("", "VisualizzaScrollBar", mostra ? 1 : 0);
    if (!GetSafeHwnd()) return;
    ShowScrollBar(SB_BOTH, mostra);
    Invalidate();
}

void CVantrelView::DisegnaScala(CDC* dc)
{
    const bool stampa = dc->IsPrinting() != FALSE;
    if (!m_VisualizzaScala || (stampa && LeggiProfiloIntero("", "StampaScala", 0) == 0)) return;
    const BarraScala b = CalcolaBarraScala(m_Scala.Scala());
    const int f = m_Scala.FattorePenna();
    const int x0 = 10 * f;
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

// ---------------------------------------------------------------- buffer, scrolling, zoom steps

void CVantrelView::CreaBuffer()
{
    if (m_BitmapPrecedente) {
        m_DCBuffer.SelectObject(m_BitmapPrecedente);
        m_BitmapPrecedente = nullptr;
        m_BitmapBuffer.DeleteObject();
        m_DCBuffer.DeleteDC();
    }
    CClientDC finestra(this);
    m_DCBuffer.CreateCompatibleDC(&finestra);
    GetClientRect(&m_RettangoloBuffer);
    m_BitmapBuffer.CreateCompatibleBitmap(&finestra, std::max(1, m_RettangoloBuffer.Width()),
                                          std::max(1, m_RettangoloBuffer.Height()));
    m_BitmapPrecedente = m_DCBuffer.SelectObject(&m_BitmapBuffer);
}

void CVantrelView::OnSize(UINT tipo, int cx, int cy)
{
    CView::OnSize(tipo, cx, cy);
    CreaBuffer();
}

BOOL CVantrelView::OnEraseBkgnd(CDC*) { return FALSE; }

void CVantrelView::CopiaBuffer()
{
    if (!GetSafeHwnd() || !m_DCBuffer.GetSafeHdc()) return;
    CClientDC dc(this);
    OnPrepareDC(&dc);
    dc.BitBlt(0, 0, m_RettangoloBuffer.Width(), m_RettangoloBuffer.Height(), &m_DCBuffer, 0, 0, SRCCOPY);
}

bool CVantrelView::RidisegnoSospeso() { return AggiornamentiSospesi(); }

void CVantrelView::Scorri(bool orizzontale, UINT codice, UINT posizione)
{
    const CRect& c = m_Scala.Client();
    const CQuadrotto& e = m_Scala.FinestraMondo();
    const double passo = orizzontale ? PassoScorrimento(c.Width(), m_Scala.Scala(), e.Larghezza())
                                     : PassoScorrimento(c.Height(), m_Scala.Scala(), e.Altezza());
    double lato = 0;
    if (codice == 4 || codice == 5)
        if (CVantrelDoc* doc = GetDocument()) {
            const CQuadrotto t = doc->IngombroTotale(false);
            lato = orizzontale ? t.Larghezza() : t.Altezza();
        }
    double s = 0;
    const int corrente = GetScrollPos(orizzontale ? SB_HORZ : SB_VERT);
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
    m_Scala.SalvaVista();
    m_Scala.ImpostaEstensione(box);
    Invalidate();
}

void CVantrelView::LimitiCampoLavoro()
{
    CVantrelDoc* doc = GetDocument();
    if (!doc) return;
    CQuadrotto r;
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
    m_Scala.ScambiaVista();
    Invalidate();
}

void CVantrelView::ZoomSuPunto(double fattore, CPoint punto)
{
    if (CGestoreComandi* g = GestoreComandi()) g->DisegnaAnteprima(this, true, false);
    const CPuntoXYZ p = m_Scala.SchermoAMondoInPunto(punto.x, punto.y);
    const CPoint centro = m_Scala.Client().CenterPoint();
    const CPuntoXYZ c = m_Scala.SchermoAMondoInPunto(centro.x, centro.y);
    const CPuntoXYZ t(c.x + (p.x - c.x) / fattore, c.y + (p.y - c.y) / fattore);
    if (!m_Scala.Zoom(fattore)) return;
    // The point P, now shown where T is, goes back under the cursor.
    m_Scala.Trasla(p, t);
    Invalidate();
}

BOOL CVantrelView::OnMouseWheel(UINT flags, short delta, CPoint punto)
{
    CGestoreComandi* g = GestoreComandi();
    if (g && g->Comando == ID_CENTRA && (::GetKeyState(VK_CAPITAL) & 0x8001)) {
        const int tacche = delta / 120;
        const double angolo = tacche * ((flags & MK_SHIFT) ? 5 : (flags & MK_CONTROL) ? 1 : 15);
        g->DisegnaAnteprima(this, true, false);
        g->RuotaTrascinamento(angolo, false);
        g->DisegnaAnteprima(this, false, true);
        return FALSE;
    }
    ScreenToClient(&punto);
    // One step whatever the size of the delta.
    ZoomSuPunto(delta > 0 ? 1.2 : 1 / 1.2, punto);
    return FALSE;
}

void CVantrelView::RicordaPressione(UINT flags, CPoint punto)
{
    m_PuntoPremuto = punto;
    m_Trascinamento = false;
    if (flags & MK_RBUTTON) m_Scala.SalvaVista();
}

void CVantrelView::OnLButtonDown(UINT flags, CPoint punto)
{
    SetCapture();
    RicordaPressione(flags, punto);
    if (CGestoreComandi* g = GestoreComandi()) g->ClicSinistro(this, m_Scala.SchermoAMondoInPunto(punto.x, punto.y));
}

void CVantrelView::OnLButtonUp(UINT flags, CPoint punto)
{
    CGestoreComandi* g = GestoreComandi();
    if (g && g->Documento)
        g->RilascioSinistro(this, m_Scala.SchermoAMondoInPunto(punto.x, punto.y), (flags & MK_CONTROL) != 0, true);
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
    if (!m_Trascinamento && g && g->Comando && (g->Comando < 32886 || g->Comando > 32888) && !HaCattura())
        PostMessage(WM_KEYDOWN, VK_RETURN, 0);
}

void CVantrelView::OnMButtonUp(UINT, CPoint punto)
{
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
    for (int k = 0; k <= 20; ++k) {
        const double t = k / 20.0;
        const double s = t <= 0.5 ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
        const CPoint nuovo(static_cast<int>(std::lround(punto.x + s * dx)), static_cast<int>(std::lround(punto.y + s * dy)));
        m_Scala.TraslaSchermo(precedente.x, precedente.y, nuovo.x, nuovo.y);
        precedente = nuovo;
        Invalidate();
        Ridisegna();
    }
}

void CVantrelView::OnMouseMove(UINT flags, CPoint punto)
{
    CGestoreComandi* g = GestoreComandi();
    if (g && g->Comando == ID_CENTRA) SetFocus();
    m_UltimoMouse = punto;
    TestoSuggerimento(m_ToolTip != 0, (flags & MK_SHIFT) != 0);
    const bool pan = ((flags & MK_RBUTTON) && (flags & MK_SHIFT)) || ((flags & MK_MBUTTON) && m_TastoCentro);
    if (pan) {
        if (!m_Trascinamento && std::abs(punto.x - m_PuntoPremuto.x) <= 3 && std::abs(punto.y - m_PuntoPremuto.y) <= 3)
            return;
        m_Trascinamento = true;
        m_Scala.TraslaSchermo(m_PuntoPremuto.x, m_PuntoPremuto.y, punto.x, punto.y);
        m_PuntoPremuto = punto;
        Invalidate();
        MostraCursore(680);
    } else if ((flags & MK_RBUTTON) && (flags & MK_CONTROL)) {
        const int dy = m_PuntoPremuto.y - punto.y;
        if (!m_Trascinamento && std::abs(dy) <= 3) return;
        // Every step starts again from the view saved at the press.
        m_Scala.ScambiaVista();
        m_Scala.SalvaVista();
        const double h = m_Scala.Client().Height() / 2.0;
        if (std::abs(dy) < h && dy != 0) {
            ZoomSuPunto(dy > 0 ? h / (h - dy) : (h + dy) / h, m_PuntoPremuto);
            m_Trascinamento = true;
            MostraCursore(dy > 0 ? 150 : 151);
        }
        Invalidate();
    } else {
        m_Trascinamento = false;
    }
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
    if (g->SoloX) punto.y = m_PuntoPremuto.y;
    if (g->SoloY) punto.x = m_PuntoPremuto.x;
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
        if (g->IndicePasso >= 0) g->PuntiPasso[g->IndicePasso] = p2;
        g->DisegnaAnteprima(this, false, true);
    } else {
        int numero = g->Comando == 33793 ? 99 : doc->livelloCorrente ? doc->livelloCorrente->numero : 1;
        // The slab-cutting edit mode draws on layer 1 (its style comes with the slab settings).
        if (g->Comando == 32873 && ServiziDellaVista().modoModifica && ServiziDellaVista().modoModifica() == 1) numero = 1;
        auto* s = new CSegmento(p1, p2);
        if (doc->AggiungiEnteAlNumero(s, numero, false)) {
            doc->UpdateAllViews(nullptr, 0, s);
            m_PuntoPremuto = punto;
            g->AggiungiATrascinamento(s->Clona(), true);
        }
    }
    m_Trascinamento = true;
}

void CVantrelView::ZoomDoppio()
{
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
    if (!ScalaMonitorDaChiavi(diagonale, rapporto, dc.GetDeviceCaps(HORZRES), &scala)) return;
    m_Scala.ImpostaScala(scala);
    Invalidate();
}

// ---------------------------------------------------------------- feedback

template <class F> void CVantrelView::SullaFinestra(int rop, F disegna)
{
    if (!GetSafeHwnd()) return;
    CClientDC dc(this);
    OnPrepareDC(&dc);
    const int precedente = dc.SetROP2(rop);
    disegna(dc);
    dc.SetROP2(precedente);
}

void CVantrelView::DisegnaLineaXor(CPuntoXYZ da, CPuntoXYZ a, int larghezza)
{
    SullaFinestra(R2_XORPEN, [&](CDC& dc) {
        CPenna penna(&dc, 0, std::max(1, larghezza), GRIGIO_XOR);
        double x1, y1, x2, y2;
        m_Scala.MondoASchermo(da.x, da.y, &x1, &y1);
        m_Scala.MondoASchermo(a.x, a.y, &x2, &y2);
        const CRect r = m_Scala.Client();
        DisegnaLineaClippata(x1, y1, x2, y2, &r, &dc);
    });
}

void CVantrelView::DisegnaFrecciaXor(CPuntoXYZ da, CPuntoXYZ a)
{
    SullaFinestra(R2_XORPEN, [&](CDC& dc) {
        CPenna penna(&dc, 0, 1, GRIGIO_XOR);
        double x1, y1, x2, y2;
        m_Scala.MondoASchermo(da.x, da.y, &x1, &y1);
        m_Scala.MondoASchermo(a.x, a.y, &x2, &y2);
        const CRect r = m_Scala.Client();
        DisegnaLineaClippata(x1, y1, x2, y2, &r, &dc);
        // Two barbs at the head, each drawn once so the XOR stays reversible.
        const double angolo = std::atan2(y2 - y1, x2 - x1), lato = 6;
        for (double s : {-1.0, 1.0}) {
            const double b = angolo + 3.14159265358979 + s * 0.5;
            DisegnaLineaClippata(x2, y2, x2 + lato * std::cos(b), y2 + lato * std::sin(b), &r, &dc);
        }
    });
}

void CVantrelView::DisegnaCroce(CPuntoXYZ punto)
{
    SullaFinestra(R2_XORPEN, [&](CDC& dc) {
        CPenna penna(&dc, 0, 1, GRIGIO_XOR);
        double x, y;
        m_Scala.MondoASchermo(punto.x, punto.y, &x, &y);
        const int m = m_Scala.Marcatore();
        const CRect r = m_Scala.Client();
        DisegnaLineaClippata(x - m, y, x + m, y, &r, &dc);
        // The vertical stroke skips the centre pixel the horizontal one already inverted.
        DisegnaLineaClippata(x, y - m, x, y, &r, &dc);
        DisegnaLineaClippata(x, y + 1, x, y + m, &r, &dc);
    });
}

void CVantrelView::DisegnaCerchioXor(CPuntoXYZ centro, double raggio)
{
    SullaFinestra(R2_XORPEN, [&](CDC& dc) {
        CPenna penna(&dc, 0, 1, GRIGIO_XOR);
        double x, y;
        m_Scala.MondoASchermo(centro.x, centro.y, &x, &y);
        const CRect r = m_Scala.Client();
        DisegnaCerchioClippato(x, y, raggio * m_Scala.Scala(), 0, 0, &r, &dc);
    });
}

void CVantrelView::DisegnaRettangoloXor(CPuntoXYZ a, CPuntoXYZ b, int gonfia, int stile)
{
    SullaFinestra(R2_XORPEN, [&](CDC& dc) {
        CPen penna(stile, 1, GRIGIO_XOR);
        CPen* precedente = dc.SelectObject(&penna);
        CGdiObject* pennello = dc.SelectStockObject(NULL_BRUSH);
        const COLORREF fondo = dc.SetBkColor(RGB(0, 0, 0));
        int x1, y1, x2, y2;
        m_Scala.MondoASchermoIntero(std::min(a.x, b.x), std::max(a.y, b.y), &x1, &y1);
        m_Scala.MondoASchermoIntero(std::max(a.x, b.x), std::min(a.y, b.y), &x2, &y2);
        CRect r(x1, y1, x2, y2);
        r.NormalizeRect();
        r.InflateRect(gonfia, gonfia);
        dc.Rectangle(&r);
        dc.SetBkColor(fondo);
        dc.SelectObject(pennello);
        dc.SelectObject(precedente);
    });
}

// The stroke font arrives with the text subsystem; until then labels draw nothing.
void CVantrelView::DisegnaTestoXor(const char*, CPuntoXYZ) {}

void CVantrelView::EvidenziaEnte(CEnte* ente, int modo)
{
    if (!ente) return;
    SullaFinestra(R2_NOT, [&](CDC& dc) {
        ente->Disegna(&dc, m_Scala);
        if (ente->Tipo() == ENTE_BLOCCO && ServiziDellaVista().disegnaSimboloBlocco)
            ServiziDellaVista().disegnaSimboloBlocco(ente, &dc, m_Scala);
        if (modo == 1 || modo == 2) ente->DisegnaDirezione(&dc, m_Scala, modo == 1 ? 1 : 0, 0.5);
    });
    if (CPuntoXYZ p; InserimentoBlocco(ente, &p)) DisegnaCroce(p);
}

void CVantrelView::EvidenziaEnteSpesso(CEnte* ente, int modo)
{
    if (!ente) return;
    SullaFinestra(R2_NOT, [&](CDC& dc) {
        const int spessore = ente->Spessore();
        ente->ImpostaSpessore(2);
        ente->Disegna(&dc, m_Scala);
        ente->ImpostaSpessore(spessore);
        if (modo == 1 || modo == 2) ente->DisegnaDirezione(&dc, m_Scala, modo == 1 ? 1 : 0, 0.5);
    });
    if (CPuntoXYZ p; InserimentoBlocco(ente, &p)) DisegnaCroce(p);
}

void CVantrelView::DisegnaEnteConDirezione(CEnte* ente, int modo)
{
    if (!ente) return;
    SullaFinestra(R2_COPYPEN, [&](CDC& dc) {
        ente->Disegna(&dc, m_Scala);
        if (modo == 2) ente->DisegnaDirezione(&dc, m_Scala, 0, 0.5);
        else if (modo) ente->DisegnaDirezione(&dc, m_Scala, modo, 0.5);
    });
}

void CVantrelView::DisegnaDiscoInverso(CPuntoXYZ centro, double raggio)
{
    SullaFinestra(R2_NOT, [&](CDC& dc) {
        CGdiObject* penna = dc.SelectStockObject(NULL_PEN);
        CGdiObject* pennello = dc.SelectStockObject(WHITE_BRUSH);
        int x, y;
        m_Scala.MondoASchermoIntero(centro.x, centro.y, &x, &y);
        const int r = static_cast<int>(std::lround(raggio * m_Scala.Scala()));
        dc.Ellipse(x - r, y - r, x + r, y + r);
        dc.SelectObject(pennello);
        dc.SelectObject(penna);
    });
}

void CVantrelView::EvidenziaRiferimentiNelBuffer(CEnte* ente)
{
    if (!ente || !m_DCBuffer.GetSafeHdc()) return;
    const int rop = m_DCBuffer.SetROP2(R2_NOT);
    ente->DisegnaRiferimenti(&m_DCBuffer, m_Scala, false);
    m_DCBuffer.SetROP2(rop);
    CopiaBuffer();
}

// ---------------------------------------------------------------- the rest of the engine's view

void CVantrelView::ImpostaCursore()
{
    StatoCursore stato;
    if (const CGestoreComandi* g = GestoreComandi()) {
        stato.comando = g->Comando;
        stato.passoPunto = g->TipoPasso() == PASSO_PUNTO;
        stato.aggancio = g->BasePunto;
        stato.automatico = g->AgganciaTrovato;
        stato.intersezioneAperta = g->IntersezioneAperta != 0;
        const CVantrelDoc* doc = GetDocument();
        stato.sullImmagine = doc && doc->sfondo.HaImmagine() && doc->sfondo.Rettangolo().ContienePunto(g->PuntoCursore, 0);
    }
    m_Cursore = CursoreDelComando(stato);
    MostraCursore(m_Cursore);
}

void CVantrelView::MostraCursore(int cursore)
{
    if (cursore == CURSORE_FRECCIA) SetCursor(LoadCursor(nullptr, IDC_ARROW));
    else if (cursore == CURSORE_MANO) SetCursor(LoadCursor(nullptr, IDC_HAND));
    else SetCursor(CaricaCursore(static_cast<UINT>(cursore)));
}

BOOL CVantrelView::OnSetCursor(CWnd*, UINT, UINT)
{
    ImpostaCursore();
    return TRUE;
}

void CVantrelView::AggiungiMarcatore(CPuntoXYZ punto)
{
    CVantrelDoc* doc = GetDocument();
    if (!doc) return;
    auto* p = new CPunto(punto);
    p->geometria.flag = static_cast<int>(static_cast<unsigned>(p->geometria.flag & 0x0FFFFFFF) | (6u << 28));
    // Into the buffer as well, so the next copy of the buffer keeps it.
    if (doc->AggiungiProvvisorio(p, nullptr)) OnUpdate(nullptr, 0, p);
}

namespace {
// A marker of the kind carrying the box; drawn at once into the view when one is given.
CPunto* Marcatore(CVantrelDoc* doc, CVantrelView* vista, CPuntoXYZ punto, unsigned tipo, const CQuadrotto* box,
                  const char* etichetta = nullptr)
{
    auto* p = new CPunto(punto);
    if (etichetta) p->etichetta = etichetta;
    p->geometria.flag = FlagMarcatore(p->geometria.flag, tipo);
    if (box) {
        p->geometria.xmin = box->xmin;
        p->geometria.ymin = box->ymin;
        p->geometria.xmax = box->xmax;
        p->geometria.ymax = box->ymax;
    }
    if (!doc->AggiungiProvvisorio(p, nullptr)) return nullptr;
    if (vista) vista->OnUpdate(nullptr, 0, p);
    return p;
}

// A direction marker at mid-entity: the angle of the tangent there and the entity's length.
CPunto* MarcatoreDirezione(CVantrelDoc* doc, CEnte* e, unsigned tipo)
{
    CPuntoXYZ punto;
    double angolo = 0;
    const bool medio = e->Tipo() == ENTE_CERCHIO ? e->PuntoAParametro(0.5, punto) : e->PuntoMedio(punto);
    if (!medio || !e->AngoloTangente(0.5, angolo)) return nullptr;
    CPunto* p = Marcatore(doc, nullptr, punto, tipo, nullptr);
    if (p) {
        p->geometria.angolo1 = angolo;
        p->geometria.lunghezza = e->geometria.lunghezza;
    }
    return p;
}

// Each present entity of the selectable layers, system layers too; with the block members of
// the kinds asked in place of the blocks (numbered from 1 when the block numbers them).
template <typename F> void PerOgniEnteOMembro(CVantrelDoc* doc, int membri, F&& f)
{
    for (INT_PTR i = 0; i < doc->livelli.GetSize(); ++i) {
        CLivello* l = doc->livelli[i];
        if (l->numero == LIVELLO_VERIFICHE || !l->Selezionabile(doc->livelloCorrente)) continue;
        for (INT_PTR j = 0; j < l->enti.GetSize(); ++j) {
            CEnte* e = l->enti[j];
            if (e->Cancellato()) continue;
            if (e->Tipo() != ENTE_BLOCCO) {
                f(e, 0);
                continue;
            }
            CArrayEnti lista;
            static_cast<CBlocco*>(e)->RaccogliEnti(membri, lista, true);
            // A block kept as a profile has its members in order: they are numbered.
            const bool numera = static_cast<CBlocco*>(e)->modoProfilo;
            for (INT_PTR k = 0; k < lista.GetSize(); ++k) f(lista[k], numera ? static_cast<int>(k) + 1 : 0);
        }
    }
}

// Every entity the marker commands take into account: present, on a selectable drawing layer.
template <typename F> void PerOgniEnteIdoneo(CVantrelDoc* doc, F&& f)
{
    for (INT_PTR i = 0; i < doc->livelli.GetSize(); ++i) {
        CLivello* l = doc->livelli[i];
        if (l->numero < 0 || !l->Selezionabile(doc->livelloCorrente)) continue;
        for (INT_PTR j = 0; j < l->enti.GetSize(); ++j)
            if (CEnte* e = l->enti[j]; e && !e->Cancellato()) f(e);
    }
}

// The fillets' angles come in degrees.
constexpr double GRADI_RACCORDI = 0.017453292519943295;

// The entities a corner may join (both ends known), with their ends; with an area, only those
// meeting it.
void CandidatiRaccordo(CVantrelDoc* doc, const CQuadrotto* area, std::vector<CEnte*>& candidati,
                       std::vector<EstremiCandidato>& estremi)
{
    PerOgniEnteIdoneo(doc, [&](CEnte* e) {
        CPuntoXYZ a, b;
        if (!e->HaPuntoIniziale() || !e->HaPuntoFinale() || !e->PuntoIniziale(a) || !e->PuntoFinale(b)) return;
        if (area && !e->Estensione().Interseca(*area, 0.0002)) return;
        candidati.push_back(e);
        estremi.push_back({a.x, a.y, b.x, b.y});
    });
}

// The automatic fillets' progress, control 33023 in pane 1 of the main frame's status bar: the
// frame's own control when it lends one (set back to 0 at the end), else one made there for the
// run. The control shows every thousandth of the range, so a large drawing pays little for it.
class AvanzamentoRaccordi
{
public:
    explicit AvanzamentoRaccordi(int massimo) : m_massimo(massimo)
    {
        ServiziCornice& cornice = CorniceComandi();
        m_barra = cornice.barraAvanzamento ? cornice.barraAvanzamento() : nullptr;
        if (!m_barra) {
            auto* principale = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
            auto* stato = principale ? dynamic_cast<CStatusBar*>(principale->GetControlBar(AFX_IDW_STATUS_BAR)) : nullptr;
            CRect riquadro;
            if (stato && stato->GetSafeHwnd() && stato->GetCount() > 1) stato->GetItemRect(1, &riquadro);
            if (!riquadro.IsRectEmpty()) {
                m_propria = std::make_unique<CProgressCtrl>();
                if (m_propria->Create(WS_CHILD | WS_VISIBLE, riquadro, stato, ID_AVANZAMENTO_RACCORDI)) m_barra = m_propria.get();
            }
        }
        if (m_barra) {
            m_barra->SetRange32(0, m_massimo);
            m_barra->SetPos(0);
        }
    }
    ~AvanzamentoRaccordi()
    {
        if (m_propria && m_propria->GetSafeHwnd()) m_propria->DestroyWindow();
        else if (m_barra && m_barra->GetSafeHwnd()) m_barra->SetPos(0);
    }
    AvanzamentoRaccordi(const AvanzamentoRaccordi&) = delete;
    AvanzamentoRaccordi& operator=(const AvanzamentoRaccordi&) = delete;

    void Passo()
    {
        ++m_posizione;
        if (m_posizione - m_mostrata >= std::max(1, m_massimo / 1000)) Mostra();
    }
    // A fillet adds its arc and a piece: the range grows by 2.
    void Allarga()
    {
        m_massimo += 2;
        if (m_barra && m_barra->GetSafeHwnd()) m_barra->SetRange32(0, m_massimo);
        Mostra();
    }

private:
    void Mostra()
    {
        m_mostrata = m_posizione;
        if (m_barra && m_barra->GetSafeHwnd()) m_barra->SetPos(m_posizione);
    }

    static constexpr UINT ID_AVANZAMENTO_RACCORDI = 33023;
    CProgressCtrl* m_barra = nullptr;
    std::unique_ptr<CProgressCtrl> m_propria;
    int m_massimo = 0;
    int m_posizione = 0;
    int m_mostrata = 0;
};

// The entities the progress runs over: present, on a selectable layer numbered 0 or more.
int EntiPerAvanzamento(CVantrelDoc* doc)
{
    int n = 0;
    PerOgniEnteIdoneo(doc, [&](CEnte*) { ++n; });
    return n;
}

// The corners by their first entity, in the pair loop's order: before each first entity Esc is
// polled and the progress advances. False when Esc or the visit stopped the run.
template <typename F>
bool PerOgniPrimoEnte(const std::vector<SpigoloTrovato>& spigoli, size_t candidati, AvanzamentoRaccordi& avanzamento,
                      F&& visita)
{
    size_t k = 0;
    for (size_t i = 0; i < candidati; ++i) {
        if (::GetAsyncKeyState(VK_ESCAPE) & 0x8000) return false;
        avanzamento.Passo();
        for (; k < spigoli.size() && static_cast<size_t>(spigoli[k].primo) == i; ++k)
            if (!visita(spigoli[k])) return false;
    }
    return true;
}
} // namespace

void CVantrelView::MarcaPerDimensione(double minimo, double massimo)
{
    CVantrelDoc* doc = GetDocument();
    if (!doc) return;
    const bool seleziona = (::GetKeyState(VK_SHIFT) & 0x8000) != 0;
    doc->RimuoviMarcatori(3u << 28);
    if (seleziona && !(::GetKeyState(VK_CONTROL) & 0x8000))
        doc->SelezionaEnti(false, false, false, TUTTI_I_TIPI, false, false, 0, 0);
    const bool registrava = doc->annulla.Suspend();
    const CQuadrotto visibile = m_Scala.AreaVisibile();
    PerOgniEnteIdoneo(doc, [&](CEnte* e) {
        if (e->Tipo() == ENTE_PUNTO) return;
        const CQuadrotto box = e->Estensione();
        if (!box.Interseca(visibile, 0.0002)) return;
        const double misura = std::fabs(MisuraPerDimensione(e->geometria, box));
        if (misura < minimo || misura > massimo) return;
        if (seleziona) e->Evidenzia(true);
        else Marcatore(doc, this, box.Centro(), 3, &box);
    });
    doc->annulla.SetEnabled(registrava);
    if (seleziona) doc->AggiornaSelezione(false);
    doc->UpdateAllViews(nullptr);
}

void CVantrelView::MarcaEstremi(bool puntiAggiunti)
{
    CVantrelDoc* doc = GetDocument();
    if (!doc) return;
    const unsigned tipo = puntiAggiunti ? 8 : 1;
    doc->RimuoviMarcatori(1u << 28);
    const bool registrava = doc->annulla.Suspend();
    PerOgniEnteIdoneo(doc, [&](CEnte* e) {
        CPuntoXYZ p;
        if (e->HaPuntoIniziale() && e->PuntoIniziale(p)) Marcatore(doc, nullptr, p, tipo, nullptr);
        if (e->HaPuntoFinale() && e->PuntoFinale(p)) Marcatore(doc, nullptr, p, tipo, nullptr);
        const int k = e->Tipo();
        if (puntiAggiunti && (k == ENTE_CERCHIO || k == ENTE_ARCO || k == ENTE_BLOCCO || k == ENTE_PUNTO) &&
            e->HaCentro() && e->Centro(p))
            Marcatore(doc, nullptr, p, tipo, nullptr);
        if (k == ENTE_BLOCCO) {
            CArrayPunti estremi;
            static_cast<CBlocco*>(e)->RaccogliEstremi(estremi);
            for (INT_PTR i = 0; i < estremi.GetSize(); ++i) Marcatore(doc, nullptr, estremi[i], tipo, nullptr);
        }
    });
    if (puntiAggiunti)
        for (INT_PTR i = 0; i < doc->ingombri.GetSize(); ++i) {
            const CIngombro& a = doc->ingombri[i];
            if (!a.IsVisibile()) continue;
            const CQuadrotto& r = a.rettangolo;
            for (CPuntoXYZ angolo : {CPuntoXYZ(r.xmin, r.ymin), CPuntoXYZ(r.xmax, r.ymin), CPuntoXYZ(r.xmax, r.ymax),
                                     CPuntoXYZ(r.xmin, r.ymax)})
                Marcatore(doc, nullptr, angolo, tipo, nullptr);
        }
    doc->annulla.SetEnabled(registrava);
    doc->UpdateAllViews(nullptr);
}

void CVantrelView::RaccordiAutomatici(double angoloMinimo, double angoloMassimo, double tolleranza, double,
                                      bool applica)
{
    CVantrelDoc* doc = GetDocument();
    if (!doc) return;
    if (applica) {
        ApplicaRaccordiAutomatici(angoloMinimo, angoloMassimo, tolleranza);
        return;
    }
    const double minimo = angoloMinimo * GRADI_RACCORDI, massimo = angoloMassimo * GRADI_RACCORDI;
    const CQuadrotto visibile = m_Scala.AreaVisibile();
    ImpostaCursoreAttesa(true);
    std::vector<CEnte*> candidati;
    std::vector<EstremiCandidato> estremi;
    CandidatiRaccordo(doc, &visibile, candidati, estremi);
    const bool registrava = doc->annulla.Suspend();
    bool normale = false;
    {
        AvanzamentoRaccordi avanzamento(EntiPerAvanzamento(doc));
        normale = PerOgniPrimoEnte(SpigoliIndicizzati(estremi, tolleranza), candidati.size(), avanzamento,
                                   [&](const SpigoloTrovato& s) {
            // L oriented to end at the corner, N to start there.
            ElementoGeometrico l = candidati[s.primo]->geometria, n = candidati[s.secondo]->geometria;
            if (s.caso == 0 || s.caso == 2) InvertiElemento(&l);
            if (s.caso == 1 || s.caso == 2) InvertiElemento(&n);
            const double angolo = std::fabs(AngoloTraElementi(l, n, 0));
            if (angolo >= minimo && angolo <= massimo) Marcatore(doc, this, CPuntoXYZ(l.x2, l.y2), 4, nullptr);
            return true;
        });
    }
    doc->annulla.SetEnabled(registrava);
    if (normale) doc->UpdateAllViews(nullptr);
    ImpostaCursoreAttesa(false);
}

namespace {
// The fillet question previews on this view.
class VistaPerRaccordo : public CVistaRaccordo
{
public:
    VistaPerRaccordo(CVantrelView& vista, CScala& scala) : m_vista(vista), m_scala(scala) {}
    CScala& Scala() override { return m_scala; }
    void EvidenziaEnte(CEnte* ente, int modo) override { m_vista.DisegnaEnteInverso(ente, modo); }
    void Invalida() override { m_vista.Invalidate(FALSE); }

private:
    CVantrelView& m_vista;
    CScala& m_scala;
};

// The corner's copies trimmed to the crossing the question found: the first ends there, the
// second starts there (an arc by its angle, which end it is following its direction).
bool TagliaAlPuntoDiTangenza(CEnte* e, bool fine, double x, double y, double angoloArco)
{
    GeometriaEnte& g = e->geometria;
    if (g.tipo == ELEMENTO_ARCO) {
        const bool antiorario = g.raggio > 0;
        if (fine == antiorario) g.angolo2 = angoloArco;
        else g.angolo1 = angoloArco;
    } else if (!g.Modifica([&](ElementoGeometrico& m) { return ImpostaEstremoElemento(&m, x, y, fine ? 2 : 1); })) {
        return false;
    }
    e->Ricalcola();
    return e->Tipo() != 0;
}
} // namespace

void CVantrelView::DisegnaEnteInverso(CEnte* ente, int)
{
    if (!ente) return;
    SullaFinestra(R2_NOT, [&](CDC& dc) { ente->Disegna(&dc, m_Scala); });
}

// Applying: the corners in the order of the marking, each asked in the fillet question and
// rounded or trimmed at once; entities a fillet replaced stand in for the old ones at the
// corners still to come. One undo step, the view given back as it was.
void CVantrelView::ApplicaRaccordiAutomatici(double angoloMinimo, double angoloMassimo, double tolleranza)
{
    CVantrelDoc* doc = GetDocument();
    const double minimo = angoloMinimo * GRADI_RACCORDI, massimo = angoloMassimo * GRADI_RACCORDI;
    const CString testoRaggio = LeggiProfiloStringa("", "RaggioRaccordiAuto", "");
    double raggio = testoRaggio.IsEmpty() ? 10.0 : TestoInNumero(testoRaggio);
    std::vector<CEnte*> candidati;
    std::vector<EstremiCandidato> estremi;
    CandidatiRaccordo(doc, nullptr, candidati, estremi);
    std::unordered_map<CEnte*, CEnte*> sostituto;
    auto attuale = [&](CEnte* e) {
        for (int passi = 0; e && e->Cancellato() && passi < 64; ++passi) {
            const auto it = sostituto.find(e);
            e = it == sostituto.end() ? nullptr : it->second;
        }
        return e && !e->Cancellato() ? e : nullptr;
    };
    std::unique_ptr<CDialogoRaccordo> domanda;
    CScala salvata = m_Scala;
    bool apertoPasso = false;
    bool normale = true;
    VistaPerRaccordo adattatore(*this, m_Scala);
    ImpostaCursoreAttesa(true);
    AvanzamentoRaccordi avanzamento(EntiPerAvanzamento(doc));
    auto visita = [&](const SpigoloTrovato& s) {
        CEnte* l = attuale(candidati[s.primo]);
        CEnte* n = attuale(candidati[s.secondo]);
        if (!l || !n || l == n) return true;
        std::unique_ptr<CEnte> copiaL(l->Clona()), copiaN(n->Clona());
        if (!copiaL || !copiaN) return true;
        // L's copy ends at the corner, N's starts there.
        if (s.caso == 0 || s.caso == 2) copiaL->Inverti();
        if (s.caso == 1 || s.caso == 2) copiaN->Inverti();
        CPuntoXYZ spigolo, inizioN;
        if (!copiaL->PuntoFinale(spigolo) || !copiaN->PuntoIniziale(inizioN) ||
            std::hypot(spigolo.x - inizioN.x, spigolo.y - inizioN.y) > tolleranza)
            return true;
        const double angolo = std::fabs(AngoloTraElementi(copiaL->geometria, copiaN->geometria, 0));
        if (angolo < minimo || angolo > massimo) return true;
        if (!domanda) {
            domanda = std::make_unique<CDialogoRaccordo>(this);
            domanda->vista = &adattatore;
            domanda->raggio = &raggio;
            domanda->tolleranza = tolleranza;
            apertoPasso = !doc->annulla.IsOpen() && doc->annulla.New(doc, nullptr);
        }
        domanda->ente1 = copiaL.get();
        domanda->ente2 = copiaN.get();
        const int risposta = domanda->Esegui();
        if (risposta == ESITO_RACCORDO_FINE) return false;
        if (risposta != ESITO_RACCORDO_SI) return true;
        if (CProfiloApplicazione* profilo = ProfiloApplicazione())
            profilo->WriteProfileString("", "RaggioRaccordiAuto", FormattaNumero(raggio, true));
        if (domanda->tangenza) {
            std::unique_ptr<CEnte> primo(copiaL->Clona()), secondo(copiaN->Clona());
            const double x = domanda->puntoTangenza[0], y = domanda->puntoTangenza[1];
            if (!primo || !secondo || !TagliaAlPuntoDiTangenza(primo.get(), true, x, y, domanda->angolo1) ||
                !TagliaAlPuntoDiTangenza(secondo.get(), false, x, y, domanda->angolo2))
                return true;
            CEnte* nuovoL = primo.get();
            CEnte* nuovoN = secondo.get();
            if (!doc->AggiungiEnteNelSuoLivello(primo.release())) return true;
            if (!doc->AggiungiEnteNelSuoLivello(secondo.release())) {
                doc->EliminaEnte(nuovoL);
                return true;
            }
            doc->EliminaEnte(l);
            doc->EliminaEnte(n);
            sostituto[l] = nuovoL;
            sostituto[n] = nuovoN;
            avanzamento.Allarga();
            return true;
        }
        // The pick: from the corner, the radius along the mean of the two directions away from it.
        double t1 = 0, t2 = 0;
        if (!copiaL->AngoloTangente(1, t1) || !copiaN->AngoloTangente(0, t2)) return true;
        const double ux = (std::cos(t1 - PI_GRECO) + std::cos(t2)) / 2, uy = (std::sin(t1 - PI_GRECO) + std::sin(t2)) / 2;
        const CPuntoXYZ scelta(spigolo.x + raggio * ux, spigolo.y + raggio * uy, 0);
        // The pieces that take the two entities' places are the layers' new entities whose far
        // ends are the old ones'.
        CLivello* livelloL = doc->TrovaLivello(l->numeroLivello);
        CLivello* livelloN = doc->TrovaLivello(n->numeroLivello);
        const INT_PTR primaL = livelloL ? livelloL->enti.GetSize() : 0, primaN = livelloN ? livelloN->enti.GetSize() : 0;
        CPuntoXYZ lontanoL, lontanoN;
        copiaL->PuntoIniziale(lontanoL);
        copiaN->PuntoFinale(lontanoN);
        CArco* arco = nullptr;
        if (!doc->Raccorda(raggio, 0, scelta, l, scelta, n, false, false, true, nullptr, &arco)) return true;
        avanzamento.Allarga();
        auto cerca = [&](CLivello* livello, INT_PTR da, CEnte* vecchio, const CPuntoXYZ& lontano) {
            if (!livello || !vecchio->Cancellato()) return;
            for (INT_PTR i = da; i < livello->enti.GetSize(); ++i) {
                CEnte* e = livello->enti[i];
                CPuntoXYZ a, b;
                if (e == arco || e->Cancellato() || !e->PuntoIniziale(a) || !e->PuntoFinale(b)) continue;
                if (std::hypot(a.x - lontano.x, a.y - lontano.y) <= tolleranza ||
                    std::hypot(b.x - lontano.x, b.y - lontano.y) <= tolleranza) {
                    sostituto[vecchio] = e;
                    return;
                }
            }
        };
        cerca(livelloL, primaL, l, lontanoL);
        cerca(livelloN, primaN, n, lontanoN);
        return true;
    };
    normale = PerOgniPrimoEnte(SpigoliIndicizzati(estremi, tolleranza), candidati.size(), avanzamento, visita);
    if (normale) doc->UpdateAllViews(nullptr, 0);
    if (domanda) {
        m_Scala = salvata;
        Invalidate(FALSE);
        if (apertoPasso) doc->annulla.Close();
    }
    ImpostaCursoreAttesa(false);
}

namespace {
// A label centred at a client point: the text colour on its contrast, an outlined rectangle.
void EtichettaSulDC(CDC& dc, int x, int y, const CString& testo, COLORREF colore)
{
    CFont font;
    font.CreateFont(10, 0, 0, 0, 400, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "MS Sans Serif");
    CFont* prima = dc.SelectObject(&font);
    const UINT allinea = dc.SetTextAlign(TA_CENTER);
    const COLORREF testoPrima = dc.SetTextColor(colore);
    const COLORREF fondoPrima = dc.SetBkColor(ColoreContrasto(colore));
    ScriviEtichettaForma(&dc, x, y, testo, 255, 3);
    dc.SetBkColor(fondoPrima);
    dc.SetTextColor(testoPrima);
    dc.SetTextAlign(allinea);
    dc.SelectObject(prima);
}
} // namespace

double CVantrelView::MostraDistanza(CPuntoXYZ a, CPuntoXYZ b)
{
    const double d = std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y));
    const CString testo = FormattaNumero(d, true);
    CopiaNegliAppunti(testo);
    SullaFinestra(R2_XORPEN, [&](CDC& dc) {
        CPenna penna(&dc, 0, 1, GRIGIO_XOR);
        const CRect r = m_Scala.Client();
        const int m = m_Scala.Marcatore();
        double xa, ya, xb, yb;
        m_Scala.MondoASchermo(a.x, a.y, &xa, &ya);
        m_Scala.MondoASchermo(b.x, b.y, &xb, &yb);
        for (const auto& [x, y] : {std::pair{xa, ya}, std::pair{xb, yb}}) {
            DisegnaLineaClippata(x - m, y, x + m, y, &r, &dc);
            DisegnaLineaClippata(x, y - m, x, y + m, &r, &dc);
        }
        DisegnaLineaClippata(xa, ya, xb, yb, &r, &dc);
    });
    if (GetSafeHwnd()) {
        CClientDC dc(this);
        OnPrepareDC(&dc);
        int xa, ya, xb, yb;
        m_Scala.MondoASchermoIntero(a.x, a.y, &xa, &ya);
        m_Scala.MondoASchermoIntero(b.x, b.y, &xb, &yb);
        EtichettaSulDC(dc, (xa + xb) / 2, (ya + yb) / 2, testo, GetDocument() ? GetDocument()->coloriSfondo.principale : 0xFFFFFF);
    }
    return d;
}

void CVantrelView::EtichettaPunto(CPuntoXYZ punto, const char* testo, int dx, int dy)
{
    if (!GetSafeHwnd()) return;
    int x, y;
    m_Scala.MondoASchermoIntero(punto.x, punto.y, &x, &y);
    CClientDC dc(this);
    OnPrepareDC(&dc);
    EtichettaSulDC(dc, x + dx, y + dy, CString(testo), GetDocument() ? GetDocument()->coloriSfondo.principale : 0xFFFFFF);
}

void CVantrelView::ScriviEtichetta(CPuntoXYZ punto, const char* testo, int scostamento)
{
    EtichettaPunto(punto, testo, scostamento, scostamento);
}

namespace {
constexpr int ID_SCALA_SELEZIONE = 32912;
constexpr int ID_MIRROR_DUE_PUNTI = 32914;

// The layer combo again after a layer came or went: the current layer chosen when selectable.
void RiempiComboDopoAnnulla(CVantrelDoc* doc)
{
    if (!CVantrelDoc::livelliCambiati || !ServiziDellaVista().riempiComboLivelli) return;
    ServiziDellaVista().riempiComboLivelli(doc);
}
bool NavigatoreInCorso(const CGestoreComandi& g) { return g.Comando >= 33060 && g.Comando <= 33062; }

bool StessoPuntoNavigatore(const CPuntoXYZ& a, const CPuntoXYZ& b)
{
    // In the plane: z is the engraving depth, which the keys change while the path runs.
    return std::fabs(a.x - b.x) <= 0.0001 && std::fabs(a.y - b.y) <= 0.0001;
}

// Where a Navigator path goes on after an undo or redo takes back or gives again its last element.
struct RipresaNavigatore
{
    bool prevista = false;
    int comando = 0;
    CPuntoXYZ punto;
};

// Undo with a path in progress: the element undo removes first, when it ends (in its drawing
// direction) where the path stands, gives the point the path goes on from, its start.
RipresaNavigatore RipresaDopoAnnulla(const CGestoreComandi& g, CObject* primo)
{
    RipresaNavigatore r;
    if (!NavigatoreInCorso(g) || g.PassoIniziale < 0 || g.IndicePasso >= g.PassoIniziale) return r;
    CEnte* e = dynamic_cast<CSegmento*>(primo) ? static_cast<CEnte*>(static_cast<CSegmento*>(primo))
                                                 : static_cast<CEnte*>(dynamic_cast<CArco*>(primo));
    if (!e) return r;
    CPuntoXYZ inizio, fine;
    if (!e->PuntoIniziale(inizio) || !e->PuntoFinale(fine)) return r;
    if (e->marca == 1) std::swap(inizio, fine);
    if (!StessoPuntoNavigatore(fine, g.PuntiPasso[g.PassoIniziale])) return r;
    r.prevista = true;
    r.comando = g.Comando;
    r.punto = inizio;
    return r;
}

// Redo at the start of a path: a segment redo gives again that starts where the last path began
// gives the point the path goes on from, its end.
RipresaNavigatore RipresaDopoRipeti(const CGestoreComandi& g, CObject* primo)
{
    RipresaNavigatore r;
    if (!NavigatoreInCorso(g) || g.IndicePasso != g.PassoIniziale || g.PassoIniziale < 1) return r;
    CSegmento* s = dynamic_cast<CSegmento*>(primo);
    CPuntoXYZ inizio, fine;
    if (!s || !s->PuntoIniziale(inizio) || !s->PuntoFinale(fine)) return r;
    if (!StessoPuntoNavigatore(inizio, g.PuntiPasso[1])) return r;
    r.prevista = true;
    r.comando = g.Comando;
    r.punto = fine;
    return r;
}

// The saved command started again (its own start pushes the steps of the Navigator's mode).
void RiavviaNavigatore(CGestoreComandi& g, int comando)
{
    g.AvviaComando(comando == g.Comando ? 1 : comando);
}
} // namespace

bool CVantrelView::Annulla(int modo)
{
    CVantrelDoc* doc = GetDocument();
    if (!doc || !doc->annulla.CanUndo()) return false;
    CVantrelDoc::livelliCambiati = false;
    CGestoreComandi* g = GestoreComandi();
    const RipresaNavigatore ripresa = g ? RipresaDopoAnnulla(*g, doc->annulla.PeekUndo()) : RipresaNavigatore{};
    if (g) g->RiavviaComando(false);
    doc->SetModifiedFlag(true);
    // Markers are no journal entries, yet undo clears them all.
    doc->RimuoviMarcatori(0xF0000000u);
    doc->areaCambiata.Azzera();
    if (!doc->annulla.Undo(&CVantrelDoc::ApplicaAnnulla)) return false;
    doc->AggiornaSelezione(false);
    if (modo) doc->UpdateAllViews(nullptr, 1, doc->areaCambiata);
    RiempiComboDopoAnnulla(doc);
    if (g && ripresa.prevista) {
        RiavviaNavigatore(*g, ripresa.comando);
        if (g->Comando == ripresa.comando && g->PassoIniziale > 0) {
            const int n = g->PassoIniziale;
            g->IndicePasso = n - 1;
            g->PuntiPasso[n] = ripresa.punto;
            g->EntiPasso[n] = dynamic_cast<CEnte*>(doc->annulla.PeekUndo());
            if (g->ModoNavigatore == 33132 && !g->EntiPasso[n]) g->IndicePasso = n;
        }
    } else if (g) {
        const int c = g->Comando;
        const bool modifica = c == ID_SPOSTA || c == ID_RUOTA || c == ID_SCALA_SELEZIONE || c == ID_MIRROR_DUE_PUNTI;
        if (modifica && doc->contaSelezionati == 0) g->AvviaComando(ID_SELEZIONE_SINGOLA);
        else if (c == ID_CENTRA) {
            if (doc->contaSelezionati > 0 || g->ModoTrascinamento != 0)
                g->ScegliPuntoRiferimento(0, g->ModoTrascinamento != 0, false);
            else
                g->AvviaComando(ID_SELEZIONE_SINGOLA);
        }
    }
    return true;
}

bool CVantrelView::Ripeti()
{
    CVantrelDoc* doc = GetDocument();
    if (!doc || !doc->annulla.CanRedo()) return false;
    CVantrelDoc::livelliCambiati = false;
    CGestoreComandi* g = GestoreComandi();
    const RipresaNavigatore ripresa = g ? RipresaDopoRipeti(*g, doc->annulla.PeekRedo()) : RipresaNavigatore{};
    if (g) g->RiavviaComando(false);
    doc->SetModifiedFlag(true);
    doc->areaCambiata.Azzera();
    if (!doc->annulla.Redo(&CVantrelDoc::ApplicaAnnulla)) return false;
    doc->SelezionaEnti(false, false, false, TUTTI_I_TIPI, false, false, 0, 0);
    doc->AggiornaSelezione(false);
    doc->UpdateAllViews(nullptr, 1, doc->areaCambiata);
    RiempiComboDopoAnnulla(doc);
    if (g && ripresa.prevista) {
        RiavviaNavigatore(*g, ripresa.comando);
        if (g->Comando == ripresa.comando && g->PassoIniziale >= 1) {
            g->IndicePasso = 0;
            g->PuntiPasso[1] = ripresa.punto;
        }
    }
    return true;
}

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
    const double r = RettangoloVisibile().LatoMaggiore() / (range > 0 ? range : 20);
    return CQuadrotto(punto.x - r, punto.y - r, punto.x + r, punto.y + r);
}

bool CVantrelView::HaCattura() const { return CWnd::GetCapture() == this; }

bool CVantrelView::MovimentoInAttesa() const
{
    MSG msg;
    return ::PeekMessage(&msg, GetSafeHwnd(), WM_MOUSEMOVE, WM_MOUSEMOVE, PM_NOREMOVE) != FALSE;
}

// ---------------------------------------------------------------- keys

namespace {
bool Premuto(int tasto) { return (::GetKeyState(tasto) & 0x8000) != 0; }

void ScriviIntero(const char* sezione, const char* chiave, int valore)
{
    if (CProfiloApplicazione* p = ProfiloApplicazione()) p->WriteProfileInt(sezione, chiave, valore);
}

// Every view of every document, or this document's views while the frame does not say how.
void AggiornaTutte(CVantrelDoc* doc, LPARAM hint)
{
    if (ServiziDellaVista().aggiornaTutteLeViste) ServiziDellaVista().aggiornaTutteLeViste(hint);
    else if (doc) doc->UpdateAllViews(nullptr, hint);
}
} // namespace

StatoTasti CVantrelView::StatoPerTasti() const
{
    StatoTasti s;
    s.layout = LeggiProfiloIntero("", "TastiComeLarkwheel", 0) != 0;
    s.caps = (::GetKeyState(VK_CAPITAL) & 0x8001) != 0;
    s.shift = Premuto(VK_SHIFT);
    s.ctrl = Premuto(VK_CONTROL);
    s.modoModifica = ServiziDellaVista().modoModifica ? ServiziDellaVista().modoModifica() : 0;
    if (const CGestoreComandi* g = GestoreComandi()) {
        s.comando = g->Comando;
        s.comandoPrecedente = g->ComandoPrecedente;
        s.posaAttacco = g->SequenzaProfili && !g->ProfiliSequenza.empty();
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
    EseguiTasto(AzioneDelTasto(tasto, StatoPerTasti()));
}

void CVantrelView::OnKeyUp(UINT tasto, UINT ripetizioni, UINT flags)
{
    if (CGestoreComandi* g = GestoreComandi()) {
        if (tasto == VK_SHIFT) {
            if (g->ShiftPremuto) {
                g->DisegnaAnteprima(this, true, false);
                g->ShiftPremuto = false;
                g->DisegnaAnteprima(this, false, true);
            }
            TestoSuggerimento(false, false);
        } else if (tasto == VK_CONTROL && g->CtrlPremuto) {
            g->DisegnaAnteprima(this, true, false);
            g->CtrlPremuto = false;
            g->DisegnaAnteprima(this, false, true);
        }
    }
    CView::OnKeyUp(tasto, ripetizioni, flags);
}

void CVantrelView::EseguiTasto(const AzioneTasto& a)
{
    using E = EffettoTasto;
    CVantrelDoc* doc = GetDocument();
    CGestoreComandi* g = GestoreComandi();
    if (a.effetto == E::Nessuno) return;
    if (a.rinfresca && g) g->DisegnaAnteprima(this, true, false);
    switch (a.effetto) {
    case E::RiferimentoSuccessivo:
        if (g) g->CambiaRiferimento(a.valore > 0);
        break;
    case E::ProfiloSuccessivo:
        if (!g) break;
        if (g->ProfiloSuccessivo(a.valore)) g->DisegnaAnteprima(this, false, true);
        else g->RiavviaComando(true);
        break;
    case E::Invio:
        if (g) g->InvioTastiera();
        break;
    case E::ShiftPremuto:
        if (g && !g->ShiftPremuto) {
            g->DisegnaAnteprima(this, true, false);
            g->ShiftPremuto = true;
            g->DisegnaAnteprima(this, false, true);
        }
        TestoSuggerimento(true, true);
        break;
    case E::CtrlPremuto:
        if (g && !g->CtrlPremuto) {
            g->DisegnaAnteprima(this, true, false);
            g->CtrlPremuto = true;
            g->DisegnaAnteprima(this, false, true);
        }
        break;
    case E::AvvisoCaps:
        AfxMessageBox(TraduciTesto("Attenzione: non avete attivato nelle opzioni di avere i tasti stile Larkwheel e "
                                   "quindi il tasto CAPS LOCK non funziona."));
        break;
    case E::Esc:
        if (g && !HaCattura()) {
            g->Esc();
            ImpostaCursore();
        }
        break;
    case E::ComandoPrecedente:
    case E::Comando:
        if (g) g->AvviaComando(a.valore);
        break;
    case E::TastoMotore:
        if (g) g->GestisciTasto(this);
        break;
    case E::ChiediValori:
        if (g) g->ChiediValori(this);
        break;
    case E::PosizioneAttacco:
    case E::EnteAttacco:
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
        ScriviIntero("Verifiche", "RiempimentoBlocco",
                            LeggiProfiloIntero("Verifiche", "RiempimentoBlocco", 1) == 1 ? 0 : 1);
        AggiornaTutte(doc, 5);
        break;
    case E::Guide:
        if (g) g->CommutaGuide();
        break;
    case E::NomeBlocco:
        ScriviIntero("Verifiche", "NomeBlocco", (LeggiProfiloIntero("Verifiche", "NomeBlocco", 0) + 1) % 4);
        AggiornaTutte(doc, 5);
        break;
    case E::InvertiProfilo:
        if (g && g->IndiceProfilo >= 0 && g->IndiceProfilo < static_cast<int>(g->ProfiliSequenza.size())) {
            CProfilo* profilo = g->ProfiliSequenza[static_cast<size_t>(g->IndiceProfilo)];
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
            if (doc->contaSelezionati > 0) soloSelezionati = AfxMessageBox(TraduciTesto("Solo enti selezionati"), MB_YESNO) == IDYES;
            double tolleranza = g ? g->DistMin : 0.0002;
            CDescrizioneValore dialogo(this);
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
            if (!l || (a.valore < 0 && l->spessore <= 1)) break;
            l->spessore += a.valore;
            doc->UpdateAllViews(nullptr, 0);
            // Stored, not read back: reading would take the key back.
            doc->SalvaStileLivello("TaglioLastra", 1);
        }
        break;
    case E::AumentaPasso:
        if (g) g->AumentaValoreNavigatore(this);
        break;
    case E::RiduciPasso:
        if (g) g->DiminuisciValoreNavigatore(this);
        break;
    case E::CambiaPasso:
        if (g) g->CambiaPassoNavigatore();
        break;
    case E::Ruota:
        if (g) g->RuotaTrascinamento(a.dx * g->SegnoX * g->SegnoY, false);
        break;
    case E::Aggancio:
        if (g) g->ImpostaBasePunto(a.valore);
        break;
    case E::BarraTasti:
        if (ServiziDellaVista().commutaBarraTasti) ServiziDellaVista().commutaBarraTasti();
        break;
    case E::MarcaDirezioni: MarcaDirezioni(); break;
    case E::MarcaCentri: MarcaLivelliSistema(g ? g->FiltroTipi : TUTTI_I_TIPI, false); break;
    case E::MarcaVersi: MarcaVersi(); break;
    case E::Nessuno: break;
    }
    if (a.rinfresca && g) g->DisegnaAnteprima(this, false, true);
}

void CVantrelView::SpostaOrigine(int cifra)
{
    CVantrelDoc* doc = GetDocument();
    if (!doc) return;
    CQuadrotto box;
    doc->CalcolaIngombro(box, doc->contaSelezionati > 0, false, false);
    double x, y;
    if (!PuntoSpostaOrigine(box, cifra, &x, &y) || !ServiziDellaVista().spostaOrigine) return;
    // One undo step, so the move can be taken back.
    const bool proprio = !doc->annulla.IsOpen() && doc->annulla.New(doc, nullptr);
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
        if (AfxMessageBox(62719, MB_YESNO) != IDYES) return;
        soloSelezionati = true;
    }
    CWaitCursor attesa;
    const CQuadrotto finestra = m_Scala.AreaVisibile();
    // A check (the key, without the question) marks the crossings of the area shown, the open
    // ends the engine finds there included; the menu's run cuts the entities.
    CArray<CEnte*, CEnte*> estremi;
    if (!chiedi && g) g->VerificaContinuita(this, false, &finestra, &estremi);
    CArrayEnti extra;
    for (INT_PTR i = 0; i < estremi.GetSize(); ++i) extra.Add(estremi[i]);
    doc->DivideIntersezioni(tolleranza, tolleranza, soloSelezionati, chiedi, this, &finestra, &extra, true);
    for (INT_PTR i = 0; i < extra.GetSize(); ++i) delete extra[i];
    if (chiedi) doc->UpdateAllViews(nullptr, 0);
}

// ---------------------------------------------------------------- tooltip, statistics, times and costs

CEnte* CVantrelView::EnteVicino(CPuntoXYZ punto)
{
    CVantrelDoc* doc = GetDocument();
    const CGestoreComandi* g = GestoreComandi();
    if (!doc || !g) return nullptr;
    const int livello = g->SoloLivelloCorrente && doc->livelloCorrente ? doc->livelloCorrente->numero : -1;
    const CQuadrotto visibile = m_Scala.AreaVisibile();
    CPuntoXYZ q = punto;
    CEnte* e = doc->CercaEnte(q, &visibile, g->FiltroTipi, 1, false, livello, g->FiltroColore != 0, g->FiltroRaggio != 0,
                              g->RaggioMinimoFiltro, g->RaggioMassimoFiltro, -1);
    if (!e || m_Scala.Scala() <= 0) return nullptr;
    CPunto qui(punto);
    return std::fabs(e->DistanzaDaEnte(&qui)) < 2 * m_Scala.Marcatore() / m_Scala.Scala() ? e : nullptr;
}

CString CVantrelView::TestoSottoIlMouse(bool forzato)
{
    const CGestoreComandi* g = GestoreComandi();
    CVantrelDoc* doc = GetDocument();
    if (!g || !doc || g->Comando < ID_SELEZIONE_SINGOLA || g->Comando > ID_SELEZIONE_PROFILO) return {};
    CEnte* e = EnteVicino(m_Scala.SchermoAMondoInPunto(m_UltimoMouse.x, m_UltimoMouse.y));
    if (!e || !(e->Evidenziato() || forzato)) return {};
    return TestoEnte(e, *doc);
}

void CVantrelView::TestoSuggerimento(bool mostra, bool forzato)
{
    if (!m_Suggerimento.GetSafeHwnd()) return;
    const CString testo = mostra || forzato ? TestoSottoIlMouse(forzato) : CString();
    m_Suggerimento.UpdateTipText(testo, this, 0);
    if (testo.IsEmpty()) {
        m_Suggerimento.Pop();
        return;
    }
    // Shown at once, at the last mouse position.
    MSG m{};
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
    if (!doc || !SommaTempiCosti(*doc, &somme)) return;
    if (ServiziDellaVista().mostraTempiCosti) ServiziDellaVista().mostraTempiCosti(*doc, somme);
}

void CVantrelView::OnUpdateTempiCosti(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(GetDocument() && GetDocument()->livelloAttacchi);
}

// ---------------------------------------------------------------- printing

bool CVantrelView::ControllaIngombriStampa()
{
    CVantrelDoc* doc = GetDocument();
    m_NumeroIngombriStampabili = 0;
    if (doc)
        for (INT_PTR i = 0; i < doc->ingombri.GetSize(); ++i) m_NumeroIngombriStampabili += doc->ingombri[i].IsStampabile();
    if (m_NumeroIngombriStampabili == 0) {
        m_StampaIngombri = false;
        return true;
    }
    switch (AfxMessageBox(62926, MB_YESNOCANCEL | MB_ICONQUESTION)) {
    case IDYES: m_StampaIngombri = true; return true;
    case IDNO: m_StampaIngombri = false; return true;
    default: return false;
    }
}

void CVantrelView::StampaFile()
{
    if (ControllaIngombriStampa()) CView::OnFilePrint();
}

void CVantrelView::AnteprimaFile()
{
    if (!ControllaIngombriStampa()) return;
    auto& s = ServiziDellaVista();
    m_SchedeVisibili = s.barraVisibile && s.barraVisibile(0);
    m_TastiVisibili = s.barraVisibile && s.barraVisibile(1);
    if (s.mostraBarra) {
        if (m_SchedeVisibili) s.mostraBarra(0, false);
        if (m_TastiVisibili) s.mostraBarra(1, false);
    }
    CView::OnFilePrintPreview();
}

BOOL CVantrelView::OnPreparePrinting(CPrintInfo* pInfo)
{
    pInfo->SetMaxPage(m_StampaIngombri ? static_cast<UINT>(m_NumeroIngombriStampabili) : 1);
    return DoPreparePrinting(pInfo);
}

void CVantrelView::OnPrint(CDC* pDC, CPrintInfo* pInfo)
{
    m_PaginaStampa = static_cast<int>(pInfo->m_nCurPage);
    m_PrimaPagina = pInfo->m_nCurPage == pInfo->GetFromPage();
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    ElaboraMessaggiSenzaBackup();
    if (pInfo->m_bPreview && pInfo->m_pFinestraAnteprima)
        if (CWnd* barra = pInfo->m_pFinestraAnteprima->GetDlgItem(AFX_IDW_PREVIEW_BAR)) {
            if (CWnd* pagine = barra->GetDlgItem(AFX_ID_PREVIEW_NUMPAGE)) pagine->ShowWindow(SW_HIDE);
            for (CWnd* figlio = barra->GetWindow(GW_CHILD); figlio; figlio = figlio->GetNextWindow()) {
                const CString classe = figlio->GetClassName();
                if (classe.CompareNoCase("Static") != 0 && classe.CompareNoCase("Button") != 0) continue;
                CString testo;
                figlio->GetWindowText(testo);
                figlio->SetWindowText(TraduciTesto(testo, "&"));
            }
        }
    CView::OnPrint(pDC, pInfo);
}

void CVantrelView::OnEndPrinting(CDC*, CPrintInfo*)
{
    m_Scala.ScambiaVista();
    Invalidate();
}

void CVantrelView::OnEndPrintPreview(CDC* pDC, CPrintInfo* pInfo, POINT punto, CPreviewView* anteprima)
{
    CView::OnEndPrintPreview(pDC, pInfo, punto, anteprima);
    if (auto& s = ServiziDellaVista(); s.mostraBarra) {
        if (m_SchedeVisibili) s.mostraBarra(0, true);
        if (m_TastiVisibili) s.mostraBarra(1, true);
    }
}

// ---------------------------------------------------------------- more check markers

void CVantrelView::MarcaLivelliSistema(int maschera, bool)
{
    CVantrelDoc* doc = GetDocument();
    if (!doc) return;
    doc->RimuoviMarcatori(2u << 28);
    const bool registrava = doc->annulla.Suspend();
    for (INT_PTR i = 0; i < doc->livelli.GetSize(); ++i) {
        CLivello* l = doc->livelli[i];
        if (l->numero == LIVELLO_ATTACCHI) {
            CQuadrotto box;
            bool trovato = false;
            for (INT_PTR j = 0; j < l->enti.GetSize(); ++j) {
                CEnte* e = l->enti[j];
                if (e->Cancellato() || !(e->Tipo() & (ENTE_PUNTO | ENTE_SEGMENTO | ENTE_ARCO | ENTE_CERCHIO))) continue;
                if (trovato) box.Unisci(e->Estensione());
                else box = e->Estensione();
                trovato = true;
            }
            if (trovato && !box.Vuoto()) Marcatore(doc, nullptr, box.Centro(), 9, &box, TraduciTesto("Tecnologia"));
            continue;
        }
        if (l->numero < 0 || !l->Selezionabile(doc->livelloCorrente)) continue;
        for (INT_PTR j = 0; j < l->enti.GetSize(); ++j) {
            CEnte* e = l->enti[j];
            const int k = e->Tipo();
            if (e->Cancellato() || !(k & maschera) || k == ENTE_RETTA || k == ENTE_SEMIRETTA) continue;
            const CQuadrotto box = e->Estensione();
            if (box.Vuoto() && k != ENTE_PUNTO) continue;
            if (k == ENTE_PUNTO) Marcatore(doc, nullptr, CPuntoXYZ(e->geometria.xc, e->geometria.yc), 8, nullptr);
            else Marcatore(doc, nullptr, box.Centro(), 2, &box);
        }
    }
    for (INT_PTR i = 0; i < doc->ingombri.GetSize(); ++i) {
        const CIngombro& a = doc->ingombri[i];
        if (!a.IsVisibile()) continue;
        Marcatore(doc, nullptr, a.rettangolo.Centro(), 9, &a.rettangolo, a.nome.IsEmpty() ? TraduciTesto("Ingombro") : a.nome);
    }
    const CSfondo& f = doc->sfondo;
    if (f.HaImmagine() && !f.Trasparente)
        Marcatore(doc, nullptr, f.Rettangolo().Centro(), 9, &f.Rettangolo(), TraduciTesto("Bitmap"));
    doc->annulla.SetEnabled(registrava);
    doc->UpdateAllViews(nullptr);
}

void CVantrelView::MarcaDirezioni()
{
    CVantrelDoc* doc = GetDocument();
    if (!doc) return;
    doc->RimuoviMarcatori(10u << 28);
    const bool registrava = doc->annulla.Suspend();
    constexpr int DIRETTI = ENTE_SEGMENTO | ENTE_ARCO | ENTE_CERCHIO | ENTE_CURVA;
    PerOgniEnteOMembro(doc, DIRETTI, [&](CEnte* e, int) {
        if (e->Tipo() & DIRETTI) MarcatoreDirezione(doc, e, 10);
    });
    doc->annulla.SetEnabled(registrava);
    doc->UpdateAllViews(nullptr);
}

void CVantrelView::MarcaVersi()
{
    CVantrelDoc* doc = GetDocument();
    if (!doc) return;
    doc->RimuoviMarcatori(5u << 28);
    const bool registrava = doc->annulla.Suspend();
    if (CLivello* t = doc->livelloAttacchi) {
        const COLORREF rapidi = Visualizzazione().coloriAttacchi[2];
        for (INT_PTR j = 0; j < t->enti.GetSize(); ++j)
            if (CEnte* e = t->enti[j]; !e->Cancellato() && e->Colore() == rapidi) MarcatoreDirezione(doc, e, 5);
    }
    PerOgniEnteOMembro(doc, ENTE_SEGMENTO | ENTE_ARCO | ENTE_CERCHIO | ENTE_CURVA, [&](CEnte* e, int ordine) {
        CPunto* p = MarcatoreDirezione(doc, e, 5);
        if (p && ordine > 0) {
            p->geometria.raggio = ordine;
            p->ImpostaAttributoStringa(-94, "");
            p->ImpostaAttributoStringa(-29, "");
        }
    });
    doc->annulla.SetEnabled(registrava);
    doc->UpdateAllViews(nullptr);
}

// ---------------------------------------------------------------- right button

void CVantrelView::OnRButtonUp(UINT, CPoint punto)
{
    if (m_Trascinamento) {
        m_Trascinamento = false;
        return;
    }
    const CPuntoXYZ p = m_Scala.SchermoAMondoInPunto(punto.x, punto.y);
    CGestoreComandi* g = GestoreComandi();
    CVantrelDoc* doc = GetDocument();
    if (g && doc && g->PassiDati() <= 0) {
        if (CEnte* e = EnteVicino(p)) {
            g->DisegnaAnteprima(this, true, false);
            if (!e->Evidenziato()) {
                CQuadrotto area = doc->ingombroSelezione;
                doc->SelezionaEnti(false, false, false, TUTTI_I_TIPI, false, false, 0, 0);
                e->Evidenzia(true);
                doc->ingombroSelezione = e->Estensione();
                doc->contaSelezionati = 1;
                if (area.Vuoto()) area = doc->ingombroSelezione;
                else area.Unisci(doc->ingombroSelezione);
                doc->UpdateAllViews(nullptr, 1, area);
            }
            if (CMenu* menu = m_MenuContesto.GetSubMenu(0)) {
                menu->EnableMenuItem(33321, e->Tipo() == ENTE_BLOCCO ? MF_ENABLED : MF_DISABLED | MF_GRAYED);
                CPoint schermo = punto;
                ClientToScreen(&schermo);
                CWnd* cornice = AfxGetMainWnd() ? AfxGetMainWnd() : this;
                menu->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, schermo.x, schermo.y, cornice);
            }
            return;
        }
    }
    if (g) {
        g->ClicDestro(this, m_TastoDestro != 0);
        ImpostaCursore();
        g->MuoviCursore(this, p, false);
    }
}

// ---------------------------------------------------------------- edit commands of the view

namespace {
// Selects (or inverts) what the engine's pick filters allow; afterwards, when anything changed,
// the view repaints, the selection is counted and the engine works on the document.
void SelezionaConFiltri(CVantrelView& v, CVantrelDoc& doc, bool tutti, bool inverti)
{
    CGestoreComandi* g = GestoreComandi();
    const int cambiati = g ? doc.SelezionaEnti(tutti, g->SoloLivelloCorrente != 0, inverti, g->FiltroTipi, g->FiltroColore != 0,
                                               g->FiltroRaggio != 0, g->RaggioMinimoFiltro, g->RaggioMassimoFiltro)
                           : doc.SelezionaEnti(tutti, false, inverti, TUTTI_I_TIPI, false, false, 0, 0);
    if (cambiati <= 0) return;
    v.Invalidate();
    doc.AggiornaSelezione(false);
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
    if (!aggiungi) doc->SelezionaEnti(false, false, false, TUTTI_I_TIPI, false, false, 0, 0);
    SelezionaConFiltri(*this, *doc, aggiungi, !aggiungi);
}

void CVantrelView::OnElimina()
{
    CVantrelDoc* doc = GetDocument();
    if (!doc || doc->contaSelezionati <= 0) return;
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
    if (g && g->Documento && g->Documento->contaSelezionati > 0) g->AvviaComando(comando);
}

void CVantrelView::Specchia(short x, short y)
{
    CVantrelDoc* doc = GetDocument();
    if (!doc || doc->contaSelezionati <= 0) return;
    const CPuntoXYZ c = doc->ingombroSelezione.Centro();
    Trasformazione t;
    InizializzaTrasformazione(&t);
    ImpostaPernoTrasformazione(&t, c.x, c.y);
    ImpostaDestinazioneTrasformazione(&t, c.x, c.y);
    ImpostaSpecchioTrasformazione(&t, x, y);
    const bool copia = ServiziDellaVista().opzioneAttiva && ServiziDellaVista().opzioneAttiva(32918);
    const bool attributi = ServiziDellaVista().opzioneAttiva && ServiziDellaVista().opzioneAttiva(33955);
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
    doc->RimuoviMarcatori(0x60000000u);
    g->VerificaContinuita(this, true, nullptr, nullptr);
}

void CVantrelView::OnSetFocus(CWnd* precedente)
{
    CView::OnSetFocus(precedente);
    CVantrelDoc* doc = GetDocument();
    if (!doc) return;
    if (!doc->livelloCorrente) doc->livelloCorrente = doc->TrovaLivello(doc->LivelloPreferito());
    if (ServiziDellaVista().riempiComboLivelli) ServiziDellaVista().riempiComboLivelli(doc);
    if (CGestoreComandi* g = GestoreComandi()) g->CambiaVista(this);
}

void CVantrelView::OnLButtonDblClk(UINT flags, CPoint punto)
{
    // Released false: the multi-point commands (polylines, curves, polygons...) end on it.
    if (CGestoreComandi* g = GestoreComandi())
        g->RilascioSinistro(this, m_Scala.SchermoAMondoInPunto(punto.x, punto.y), (flags & MK_CONTROL) != 0, false);
    CView::OnLButtonDblClk(flags, punto);
}

// ---------------------------------------------------------------- legends

namespace {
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
    dc->SelectObject(prima);
}
} // namespace

void CVantrelView::LegendaVelocita(CDC* dc, const CRect& client)
{
    auto& s = ServiziDellaVista();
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
    const COLORREF* c = Visualizzazione().coloriAttacchi;
    DisegnaLegenda(dc, client, t,
                   {{"Attacco", 6, 5.5, 0, 2, c[0]},
                    {"Uscita", 4.5, 4, 0, 2, c[1]},
                    {"Rapidi", 3, 2.5, 0, 2, c[2]},
                    {"Marcatura", 1.5, 1, 0, 2, c[3]}});
}
