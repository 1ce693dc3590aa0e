#include "platform/gdi/Appunti.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_set>

#include <QClipboard>
#include <QGuiApplication>

#include "platform/core/QtTesto.h"

namespace {

// Header in front of the bytes of a block; the handle is the header's address.
struct Blocco
{
    SIZE_T dimensione;
    int blocchi;
};

std::mutex g_mutex;
std::unordered_set<const void*> g_blocchi;

Blocco* Trova(HGLOBAL h)
{
    std::lock_guard<std::mutex> l(g_mutex);
    return g_blocchi.count(h) ? static_cast<Blocco*>(h) : nullptr;
}

BYTE* Dati(Blocco* b) { return reinterpret_cast<BYTE*>(b) + sizeof(Blocco); }

// The clipboard's side: open or not, and the text block it owns with the text it stood for.
struct StatoAppunti
{
    bool aperti = false;
    HGLOBAL testo = nullptr;
    QString testoQt;
};
StatoAppunti g_appunti;

QClipboard* Appunti() { return QGuiApplication::instance() ? QGuiApplication::clipboard() : nullptr; }

bool FormatoTesto(UINT formato) { return formato == CF_TEXT || formato == CF_OEMTEXT; }

void LiberaTesto()
{
    if (g_appunti.testo) GlobalFree(g_appunti.testo);
    g_appunti.testo = nullptr;
    g_appunti.testoQt.clear();
}

// The bytes of a block up to its first 0 (or its end).
CString TestoDelBlocco(HGLOBAL h)
{
    Blocco* b = Trova(h);
    if (!b) return CString();
    const char* p = reinterpret_cast<const char*>(Dati(b));
    const void* zero = std::memchr(p, 0, b->dimensione);
    const size_t n = zero ? static_cast<size_t>(static_cast<const char*>(zero) - p) : b->dimensione;
    return CString(p, static_cast<int>(n));
}

} // namespace

HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes)
{
    if (bytes > (SIZE_T(1) << 40)) return nullptr;
    void* memoria = (flags & GMEM_ZEROINIT) ? std::calloc(1, sizeof(Blocco) + bytes) : std::malloc(sizeof(Blocco) + bytes);
    if (!memoria) return nullptr;
    auto* b = static_cast<Blocco*>(memoria);
    b->dimensione = bytes;
    b->blocchi = 0;
    std::lock_guard<std::mutex> l(g_mutex);
    g_blocchi.insert(b);
    return b;
}

LPVOID GlobalLock(HGLOBAL memoria)
{
    Blocco* b = Trova(memoria);
    if (!b) return nullptr;
    ++b->blocchi;
    return Dati(b);
}

BOOL GlobalUnlock(HGLOBAL memoria)
{
    Blocco* b = Trova(memoria);
    if (!b || b->blocchi <= 0) return FALSE;
    return --b->blocchi > 0;
}

HGLOBAL GlobalFree(HGLOBAL memoria)
{
    if (!memoria) return nullptr;
    {
        std::lock_guard<std::mutex> l(g_mutex);
        if (!g_blocchi.erase(memoria)) return memoria;
    }
    std::free(memoria);
    return nullptr;
}

SIZE_T GlobalSize(HGLOBAL memoria)
{
    Blocco* b = Trova(memoria);
    return b ? b->dimensione : 0;
}

BOOL OpenClipboard(HWND)
{
    if (!Appunti() || g_appunti.aperti) return FALSE;
    g_appunti.aperti = true;
    return TRUE;
}

BOOL CloseClipboard()
{
    if (!g_appunti.aperti) return FALSE;
    g_appunti.aperti = false;
    return TRUE;
}

BOOL EmptyClipboard()
{
    QClipboard* appunti = Appunti();
    if (!g_appunti.aperti || !appunti) return FALSE;
    LiberaTesto();
    appunti->clear();
    return TRUE;
}

HANDLE SetClipboardData(UINT formato, HANDLE dati)
{
    QClipboard* appunti = Appunti();
    if (!g_appunti.aperti || !appunti || !FormatoTesto(formato) || !Trova(dati)) return nullptr;
    if (dati != g_appunti.testo) LiberaTesto();
    g_appunti.testo = dati;
    g_appunti.testoQt = InQString(TestoDelBlocco(dati));
    appunti->setText(g_appunti.testoQt);
    return dati;
}

HANDLE GetClipboardData(UINT formato)
{
    QClipboard* appunti = Appunti();
    if (!g_appunti.aperti || !appunti || !FormatoTesto(formato)) return nullptr;
    const QString testo = appunti->text();
    if (g_appunti.testo && testo == g_appunti.testoQt) return g_appunti.testo;
    // Another program put text there: a block of our own stands for it.
    LiberaTesto();
    if (testo.isNull()) return nullptr;
    const CString cp = DaQString(testo);
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, static_cast<SIZE_T>(cp.GetLength()) + 1);
    if (!h) return nullptr;
    std::memcpy(GlobalLock(h), cp.GetString(), static_cast<size_t>(cp.GetLength()));
    GlobalUnlock(h);
    g_appunti.testo = h;
    g_appunti.testoQt = testo;
    return h;
}

BOOL IsClipboardFormatAvailable(UINT formato)
{
    QClipboard* appunti = Appunti();
    return appunti && FormatoTesto(formato) && !appunti->text().isEmpty();
}
