/*
 * Puts one bitmap window on screen at start-up and takes it away again. AbilitaSplash(true) must
 * come before MostraSplash, which otherwise returns at once. The timer, FiltroMessaggi and the
 * hook for modal windows all end in Nascondi, and the shared pointer g_splash tells them whether a
 * picture is still up.
 */
#include "app/FinestraAvvio.h"

#include "platform/core/Hooks.h"
#include "platform/gdi/CDC.h"
#include "platform/ui/Icone.h"
#include "platform/ui/CWinApp.h"
#include "platform/ui/FinestreMessaggi.h"
#include "platform/ui/Messaggi.h"

namespace {
bool g_splashAbilitato = false;
CFinestraAvvio* g_splash = nullptr;
} // namespace

BEGIN_MESSAGE_MAP(CFinestraAvvio, CWnd)
    ON_WM_CREATE()
    ON_WM_PAINT()
    ON_WM_TIMER()
END_MESSAGE_MAP()

void CFinestraAvvio::AbilitaSplash(bool abilita) { g_splashAbilitato = abilita; }

CFinestraAvvio* CFinestraAvvio::Corrente() { return g_splash; }

void CFinestraAvvio::MostraSplash(CWnd* genitore)
{
    if (!g_splashAbilitato || g_splash) return;
    g_splash = new CFinestraAvvio;
    if (!g_splash->Crea(genitore)) {
        delete g_splash;
        return;
    }
    g_splash->UpdateWindow();
    // Its three seconds count from when it is seen, however long the painting took.
    g_splash->SetTimer(1, 3000);
    // A question or dialog at start is never hidden behind the picture.
    CediAlleFinestreModali(g_splash, [] { Nascondi(); });
}

CFinestraAvvio::~CFinestraAvvio()
{
    // The test matters because Nascondi clears the pointer before the window dies; when the object
    // is deleted directly, as after a missing bitmap, the pointer is cleared here.
    if (g_splash == this) g_splash = nullptr;
}

BOOL CFinestraAvvio::Crea(CWnd* genitore)
{
    // The program folder, or the installation's data folder beside it.
    const CString programma = CartellaDiSistema(CartellaSistema::Programma);
    HBITMAP h = nullptr;
    for (const CString& file : {programma + "Vantrel.bmp", programma + "../share/vantrel/Vantrel.bmp"})
        if (!h) h = static_cast<HBITMAP>(::LoadImage(nullptr, file, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
    // With no bitmap in either folder no window is made, and start-up goes on without a picture.
    if (!h) return FALSE;
    immagine.Attach(h);
    BITMAP b{};
    immagine.GetBitmap(&b);
    dimensione = CSize(b.bmWidth, b.bmHeight);
    return CreateEx(0, "FinestraAvvio", nullptr, WS_POPUP | WS_VISIBLE, 0, 0, b.bmWidth, b.bmHeight,
                    genitore ? genitore->m_hWnd : nullptr, nullptr);
}

int CFinestraAvvio::OnCreate(LPCREATESTRUCT lpcs)
{
    if (CWnd::OnCreate(lpcs) == -1) return -1;
    // The window is created at 0, 0 in the bitmap's size, so it gets its place here.
    CenterWindow();
    return 0;
}

void CFinestraAvvio::OnPaint()
{
    CPaintDC dc(this);
    CDC memoria;
    if (!memoria.CreateCompatibleDC(&dc)) return;
    CBitmap* prima = memoria.SelectObject(&immagine);
    dc.BitBlt(0, 0, dimensione.cx, dimensione.cy, &memoria, 0, 0, SRCCOPY);
    // The bitmap is taken out of the memory context before that context is destroyed, so the
    // member can be selected again at the next paint.
    memoria.SelectObject(prima);
}

void CFinestraAvvio::OnTimer(UINT_PTR) { Nascondi(); }

void CFinestraAvvio::Nascondi()
{
    if (!g_splash) return;
    CFinestraAvvio* s = g_splash;
    // Cleared before DestroyWindow, because PostNcDestroy deletes the object during that call and
    // a nested Nascondi must find nothing left to close.
    g_splash = nullptr;
    s->DestroyWindow();
    // Repaints the area the picture covered without waiting for the message loop.
    if (CWnd* w = AfxGetMainWnd()) w->UpdateWindow();
}

BOOL CFinestraAvvio::FiltroMessaggi(const MSG* msg)
{
    if (!g_splash || !msg) return FALSE;
    switch (msg->message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_NCLBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
    // TRUE tells the caller to drop the message, so the press that closes the picture does not
    // also act on the window below.
    case WM_NCMBUTTONDOWN: Nascondi(); return TRUE;
    default: return FALSE;
    }
}
