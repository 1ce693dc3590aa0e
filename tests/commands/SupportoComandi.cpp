/*
 * Runs the command engine in a real MDI application under test and turns its drawing into
 * something a test can check. Ambiente starts the application, whose frame builds the engine and
 * registers the callbacks the engine reports through. Input helpers convert world points to pixels
 * and send window messages; the view's handlers convert them back and call the engine. The engine
 * answers through the view's drawing methods, which both paint into immagine and record the
 * picture by a text key. A repaint empties the on-screen record before the engine draws again, and
 * teardown closes the windows before the global callbacks are cleared.
 */
#include "SupportoComandi.h"

#include <cmath>
#include <cstdio>

#include "platform/gdi/CDC.h"
#include "platform/gdi/CPen.h"
#include "platform/ui/ProvaDialoghi.h"

namespace {

// The document template creates this child frame through its runtime class, hence the dynamic
// creation macros on an otherwise empty class.
class FiglioProva : public CMDIChildWnd
{
    DECLARE_DYNCREATE(FiglioProva)
};
IMPLEMENT_DYNCREATE(FiglioProva, CMDIChildWnd)

std::string Chiave(const std::string& tipo, CPuntoXYZ a, CPuntoXYZ b, double extra)
{
    // Four decimals make the key tolerant of rounding: points that differ by less than that cancel
    // each other. Type, both points and the extra value must all match, so a line drawn from b to
    // a does not erase one drawn from a to b.
    char testo[200];
    std::snprintf(testo, sizeof testo, "%s %.4f %.4f %.4f %.4f %.4f", tipo.c_str(), a.x, a.y, b.x, b.y, extra);
    return testo;
}

} // namespace

IMPLEMENT_DYNCREATE(VistaComandiProva, CView)
BEGIN_MESSAGE_MAP(VistaComandiProva, CView)
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_RBUTTONUP()
    ON_WM_MOUSEMOVE()
    ON_WM_KEYDOWN()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

VistaComandiProva::VistaComandiProva()
    : scala(0, ALTEZZA_VISTA, 1), immagine(LARGHEZZA_VISTA, ALTEZZA_VISTA, QImage::Format_RGB32)
{
    // No document is attached yet, so this only paints the white ground; the entities appear at
    // the first Ridisegna.
    Sfondo();
}

VistaComandiProva::~VistaComandiProva() = default;

void VistaComandiProva::Sfondo()
{
    immagine.fill(Qt::white);
    CDC dc;
    dc.CreaSuImmagine(&immagine);
    if (CVantrelDoc* d = GetDocument()) d->DisegnaLivelli(&dc, scala);
}

// World to whole pixels, so a fraction of a pixel is lost; at scale 1, points with whole
// coordinates survive the trip through a mouse message.
CPoint VistaComandiProva::Dispositivo(CPuntoXYZ p) const
{
    int x = 0, y = 0;
    scala.MondoASchermoIntero(p.x, p.y, &x, &y);
    return CPoint(x, y);
}

CPuntoXYZ VistaComandiProva::Mondo(CPoint p) const { return scala.SchermoAMondoInPunto(p.x, p.y); }

// Device y grows downwards and world y upwards, so the bottom left corner is pixel (0, 300) and
// the top right (400, 0).
CQuadrotto VistaComandiProva::RettangoloVisibile() const
{
    return CQuadrotto(Mondo(CPoint(0, ALTEZZA_VISTA)), Mondo(CPoint(LARGHEZZA_VISTA, 0)));
}

CQuadrotto VistaComandiProva::AreaPick(CPuntoXYZ p) const
{
    // Five pixels on each side whatever the zoom: 5 world units at scale 1, 2.5 at scale 2.
    const double r = 5 / scala.Scala();
    return CQuadrotto(p.x - r, p.y - r, p.x + r, p.y + r);
}

void VistaComandiProva::Registra(const std::string& tipo, CPuntoXYZ a, CPuntoXYZ b, double extra)
{
    const std::string k = Chiave(tipo, a, b, extra);
    registro.push_back(k);
    // Mirrors exclusive-or drawing: the first drawing of a key shows it, the second removes it, a
    // third shows it again. The entry is erased at two, so the map's size is the number of
    // pictures visible, while registro keeps the whole history.
    if (++schermo[k] == 2) schermo.erase(k);
}

int VistaComandiProva::SulloSchermo() const { return static_cast<int>(schermo.size()); }

namespace {

// A context on the view's picture, ready for pictures that vanish when drawn twice. The null brush
// leaves the inside of rectangles and ellipses untouched.
struct DCXor
{
    explicit DCXor(QImage& immagine, int modo = R2_XORPEN, int stile = PS_SOLID) : penna(stile, 1, RGB(128, 128, 128))
    {
        dc.CreaSuImmagine(&immagine);
        dc.SetROP2(modo);
        dc.SelectObject(&penna);
        dc.SelectStockObject(NULL_BRUSH);
    }
    CDC dc;
    CPen penna;
};

} // namespace

void VistaComandiProva::DisegnaLineaXor(CPuntoXYZ da, CPuntoXYZ a, int flag)
{
    Registra("linea", da, a, flag);
    DCXor x(immagine);
    x.dc.MoveTo(Dispositivo(da));
    x.dc.LineTo(Dispositivo(a));
}

void VistaComandiProva::DisegnaRettangoloXor(CPuntoXYZ a, CPuntoXYZ b, int gonfia, int stile)
{
    // Dashed and solid rectangles get different keys, so one never counts as erasing the other.
    Registra(stile ? "rettangolo tratteggiato" : "rettangolo", a, b, gonfia);
    DCXor x(immagine, R2_XORPEN, stile ? PS_DASH : PS_SOLID);
    CRect r(Dispositivo(a), Dispositivo(b));
    // The corners come in any order and the y axis is flipped; without this, inflating a reversed
    // rectangle would shrink it.
    r.NormalizeRect();
    r.InflateRect(gonfia, gonfia);
    x.dc.Rectangle(&r);
}

void VistaComandiProva::DisegnaFrecciaXor(CPuntoXYZ da, CPuntoXYZ a)
{
    // Only the shaft is painted; the key is what tells an arrow from a line.
    Registra("freccia", da, a);
    DCXor x(immagine);
    x.dc.MoveTo(Dispositivo(da));
    x.dc.LineTo(Dispositivo(a));
}

void VistaComandiProva::DisegnaCroce(CPuntoXYZ p)
{
    Registra("croce", p, p);
    DCXor x(immagine, R2_XORPEN, PS_DOT);
    const CPoint c = Dispositivo(p);
    x.dc.MoveTo(c.x - 6, c.y);
    // LineTo leaves out its end pixel, so 7 against 6 gives arms of equal length.
    x.dc.LineTo(c.x + 7, c.y);
    x.dc.MoveTo(c.x, c.y - 6);
    x.dc.LineTo(c.x, c.y + 7);
}

void VistaComandiProva::DisegnaCerchioXor(CPuntoXYZ centro, double raggio)
{
    // The centre fills both points of the key and the radius, in world units, goes in as the extra
    // value.
    Registra("cerchio", centro, centro, raggio);
    DCXor x(immagine);
    const CPoint c = Dispositivo(centro);
    const int r = static_cast<int>(std::lround(raggio * scala.Scala()));
    x.dc.Ellipse(c.x - r, c.y - r, c.x + r, c.y + r);
}

// Recorded only; the picture gets no text.
void VistaComandiProva::DisegnaTestoXor(const char* testo, CPuntoXYZ p) { Registra(std::string("testo ") + testo, p, p); }

void VistaComandiProva::EvidenziaEnte(CEnte* ente, int modo)
{
    // By its place, as the picture on screen is: a copy drawn again erases the original's.
    const CQuadrotto q = ente->Estensione();
    Registra("ente", q.BassoSinistra(), q.AltoDestra(), modo);
    // R2_NOT inverts the pixels whatever pen the entity draws with, so a second pass restores
    // them.
    DCXor x(immagine, R2_NOT);
    ente->Disegna(&x.dc, scala);
}

void VistaComandiProva::Ridisegna()
{
    ++ridisegni;
    // Cleared before the engine is told, because VistaRidisegnata may draw its pictures again and
    // those must count from zero on the fresh background.
    schermo.clear();
    Sfondo();
    if (CGestoreComandi* g = GestoreComandi()) g->VistaRidisegnata(this);
}

// Copies the kept picture instead of drawing the entities, so exclusive-or pictures survive a
// window repaint.
void VistaComandiProva::OnDraw(CDC* pDC)
{
    CDC sorgente;
    sorgente.CreaSuImmagine(&immagine);
    pDC->BitBlt(0, 0, LARGHEZZA_VISTA, ALTEZZA_VISTA, &sorgente, 0, 0, SRCCOPY);
}

void VistaComandiProva::OnUpdate(CView*, LPARAM, CObject*) { Ridisegna(); }

void VistaComandiProva::OnLButtonDown(UINT, CPoint punto)
{
    SetCapture();
    if (CGestoreComandi* g = GestoreComandi()) g->ClicSinistro(this, Mondo(punto));
}

void VistaComandiProva::OnLButtonUp(UINT flags, CPoint punto)
{
    // Capture is given up before the engine runs, so HaCattura is already false during
    // RilascioSinistro.
    if (HaCattura()) ReleaseCapture();
    CGestoreComandi* g = GestoreComandi();
    if (g && g->Documento) g->RilascioSinistro(this, Mondo(punto), (flags & MK_CONTROL) != 0, true);
}

void VistaComandiProva::OnLButtonDblClk(UINT flags, CPoint punto)
{
    // The last argument is false here and true for an ordinary release, which lets the engine tell
    // the two apart.
    if (CGestoreComandi* g = GestoreComandi()) g->RilascioSinistro(this, Mondo(punto), (flags & MK_CONTROL) != 0, false);
}

void VistaComandiProva::OnRButtonUp(UINT, CPoint)
{
    if (CGestoreComandi* g = GestoreComandi()) g->ClicDestro(this, tastoDestro != 0);
}

void VistaComandiProva::OnMouseMove(UINT, CPoint punto)
{
    if (CGestoreComandi* g = GestoreComandi()) g->MuoviCursore(this, Mondo(punto), false);
}

void VistaComandiProva::OnKeyDown(UINT tasto, UINT, UINT)
{
    CGestoreComandi* g = GestoreComandi();
    if (!g) return;
    // Letters arrive as virtual key codes, so 'E' matches with or without Shift.
    switch (tasto) {
    case VK_ESCAPE: g->Esc(); break;
    case VK_RETURN: g->InvioTastiera(); break;
    case VK_END:
    case 'E': g->GestisciTasto(this); break;
    case VK_INSERT:
    case 'M': g->ChiediValori(this); break;
    case 'K': g->CambiaAssi(); break;
    case VK_SPACE:
        // Space starts the previous command again, unless it is the one already running.
        if (g->ComandoPrecedente != g->Comando) g->AvviaComando(g->ComandoPrecedente);
        break;
    default: break;
    }
}

void VistaComandiProva::OnDestroy()
{
    // Told before the base class handles the destruction, while the view can still be used.
    if (CGestoreComandi* g = GestoreComandi()) g->VistaDistrutta(this);
    CView::OnDestroy();
}

BEGIN_MESSAGE_MAP(CorniceComandiProva, CMDIFrameWnd)
    ON_WM_CREATE()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

int CorniceComandiProva::OnCreate(LPCREATESTRUCT lpcs)
{
    if (CMDIFrameWnd::OnCreate(lpcs) == -1) return -1;
    ServiziCornice& c = CorniceComandi();
    // These callbacks hold the frame's address in a global, so they must be cleared once the frame
    // is gone; ~Ambiente does that.
    c.aggiornaBarraTasti = [this](int n) { barraTasti.push_back(n); };
    c.testoStato = [this](const char* t) { testiStato.emplace_back(t); };
    c.vistaAttiva = [this]() -> CVistaComandi* {
        CMDIChildWnd* figlio = MDIGetActive();
        return figlio ? dynamic_cast<VistaComandiProva*>(figlio->GetActiveView()) : nullptr;
    };
    gestore = std::make_unique<CGestoreComandi>();
    // Clicks are taken as they fall until a test picks a snap mode.
    gestore->BasePunto = BP_CURSORE;
    return 0;
}

void CorniceComandiProva::OnDestroy()
{
    CMDIFrameWnd::OnDestroy();
}

BOOL AppComandiProva::InitInstance()
{
    SetRegistryKey("ProveComandi");
    modello = new CMultiDocTemplate(129, RUNTIME_CLASS(CVantrelDoc), RUNTIME_CLASS(FiglioProva),
                                    RUNTIME_CLASS(VistaComandiProva));
    AddDocTemplate(modello);
    auto* cornice = new CorniceComandiProva;
    if (!cornice->LoadFrame(128)) {
        delete cornice;
        return FALSE;
    }
    // Set only after the frame has loaded; Ambiente reads it to find out whether there is a frame
    // at all.
    m_pMainWnd = cornice;
    cornice->ShowWindow(SW_SHOW);
    return TRUE;
}

Ambiente::Ambiente()
{
    // Installed first, so that sounds made during start-up are collected too.
    suoniPrecedenti = ImpostaGestoreSuoni([this](const Suono& s) { suoni.push_back(s); });
    app = std::make_unique<AppComandiProva>();
    // Leaves cornice null, which the fixture's SetUp checks before using the engine.
    if (!app->InitInstance()) return;
    cornice = static_cast<CorniceComandiProva*>(app->m_pMainWnd);
}

Ambiente::~Ambiente()
{
    if (app->m_pMainWnd) {
        // Modified drawings would ask to be saved on closing and stop the test at a dialog.
        for (CDocument* d : std::vector<CDocument*>(app->modello->Documenti())) d->SetModifiedFlag(FALSE);
        app->m_pMainWnd->SendMessage(WM_CLOSE);
    }
    app->ExitInstance();
    app.reset();
    ElaboraMessaggiInCoda();
    // The callbacks captured a frame that no longer exists, and the sound handler below captured
    // this object, so both go before the next test.
    CorniceComandi() = ServiziCornice();
    ImpostaGestoreSuoni(suoniPrecedenti);
}

VistaComandiProva* Ambiente::NuovoDisegno()
{
    CDocument* d = app->modello->OpenDocumentFile(nullptr);
    if (!d) return nullptr;
    CMDIChildWnd* figlio = cornice->MDIGetActive();
    auto* v = figlio ? dynamic_cast<VistaComandiProva*>(figlio->GetActiveView()) : nullptr;
    // Starts the new view from an empty on-screen record with the document painted.
    if (v) v->Ridisegna();
    return v;
}

VistaComandiProva* Ambiente::AltraVista(CVantrelDoc* documento)
{
    CFrameWnd* f = app->modello->CreateNewFrame(documento, nullptr);
    if (!f) return nullptr;
    // The new frame has its views but they have not had their first update until this call.
    app->modello->InitialUpdateFrame(f, documento);
    auto* v = dynamic_cast<VistaComandiProva*>(f->GetActiveView());
    if (v) v->Ridisegna();
    return v;
}

void Ambiente::Chiudi(VistaComandiProva* vista)
{
    vista->GetDocument()->SetModifiedFlag(FALSE);
    vista->GetParentFrame()->SendMessage(WM_CLOSE);
}

namespace {

LPARAM Posizione(VistaComandiProva* v, CPuntoXYZ p)
{
    const CPoint d = v->Dispositivo(p);
    return MAKELPARAM(d.x, d.y);
}

} // namespace

void Ambiente::Clic(VistaComandiProva* v, CPuntoXYZ p) { ClicMouse(*v, v->Dispositivo(p)); }

void Ambiente::Muovi(VistaComandiProva* v, CPuntoXYZ p) { v->SendMessage(WM_MOUSEMOVE, 0, Posizione(v, p)); }

void Ambiente::Rilascia(VistaComandiProva* v, CPuntoXYZ p) { v->SendMessage(WM_LBUTTONUP, 0, Posizione(v, p)); }

void Ambiente::Trascina(VistaComandiProva* v, CPuntoXYZ da, CPuntoXYZ a)
{
    v->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, Posizione(v, da));
    // A move halfway, such as (5, 10) between (0, 0) and (10, 20), gives the engine a drag in
    // progress before the end point.
    v->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, Posizione(v, CPuntoXYZ((da.x + a.x) / 2, (da.y + a.y) / 2)));
    v->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, Posizione(v, a));
    v->SendMessage(WM_LBUTTONUP, 0, Posizione(v, a));
}

void Ambiente::DoppioClic(VistaComandiProva* v, CPuntoXYZ p) { v->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, Posizione(v, p)); }

// Any pixel will do, as OnRButtonUp ignores the position.
void Ambiente::Destro(VistaComandiProva* v) { ClicMouse(*v, CPoint(1, 1), MK_RBUTTON); }

void Ambiente::Tasto(VistaComandiProva* v, int tasto, bool shift, bool ctrl) { PremiTasto(*v, tasto, shift, ctrl); }

int Beep500(const std::vector<Suono>& suoni)
{
    int n = 0;
    // Counts plain tones of 500 Hz lasting 100 ms; message sounds are left out.
    for (const Suono& s : suoni) n += !s.messaggio && s.frequenza == 500 && s.durata == 100;
    return n;
}
