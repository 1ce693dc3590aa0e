#include "platform/gdi/Appunti.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_set>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <map>
#include <string>

#include "platform/core/detail/QtTesto.h"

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
    // The program's own formats put there by us: format → block.
    std::map<UINT, HGLOBAL> propri;
};
StatoAppunti g_appunti;

// Formats registered by name, numbered from 0xC000 as the system numbers them.
constexpr UINT kPrimoFormatoRegistrato = 0xC000;
std::map<std::string, UINT> g_formatiPerNome;
std::map<UINT, std::string> g_nomiFormati;

bool FormatoRegistrato(UINT formato) { return g_nomiFormati.count(formato) != 0; }

// The program's formats travel as MIME types of their own, so other programs leave them alone.
QString TipoMime(UINT formato)
{
    const QByteArray nome = QByteArray::fromStdString(g_nomiFormati[formato]).toPercentEncoding();
    return QStringLiteral("application/x-vantrel-") + QString::fromLatin1(nome);
}

QClipboard* Appunti() { return QGuiApplication::instance() ? QGuiApplication::clipboard() : nullptr; }

bool FormatoTesto(UINT formato) { return formato == CF_TEXT || formato == CF_OEMTEXT; }

void LiberaTesto()
{
    if (g_appunti.testo) GlobalFree(g_appunti.testo);
    g_appunti.testo = nullptr;
    g_appunti.testoQt.clear();
}

void LiberaPropri()
{
    for (auto& [formato, blocco] : g_appunti.propri) GlobalFree(blocco);
    g_appunti.propri.clear();
}

QByteArray BytesDelBlocco(HGLOBAL h)
{
    Blocco* b = Trova(h);
    return b ? QByteArray(reinterpret_cast<const char*>(Dati(b)), static_cast<qsizetype>(b->dimensione)) : QByteArray();
}

// Everything we hold goes to the system clipboard at once: setting one format must not drop the others.
void Pubblica(QClipboard* appunti)
{
    auto* dati = new QMimeData;
    if (g_appunti.testo) dati->setText(g_appunti.testoQt);
    for (const auto& [formato, blocco] : g_appunti.propri) dati->setData(TipoMime(formato), BytesDelBlocco(blocco));
    appunti->setMimeData(dati);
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
    LiberaPropri();
    appunti->clear();
    return TRUE;
}

UINT RegisterClipboardFormat(LPCSTR nome)
{
    if (!nome || !*nome) return 0;
    const std::string chiave = CString(nome).MakeLower().str();
    std::lock_guard<std::mutex> l(g_mutex);
    auto it = g_formatiPerNome.find(chiave);
    if (it != g_formatiPerNome.end()) return it->second;
    if (g_formatiPerNome.size() >= 0x3FFF) return 0;
    const UINT formato = kPrimoFormatoRegistrato + static_cast<UINT>(g_formatiPerNome.size());
    g_formatiPerNome[chiave] = formato;
    g_nomiFormati[formato] = chiave;
    return formato;
}

HANDLE SetClipboardData(UINT formato, HANDLE dati)
{
    QClipboard* appunti = Appunti();
    if (!g_appunti.aperti || !appunti || !Trova(dati)) return nullptr;
    if (FormatoRegistrato(formato)) {
        HGLOBAL& posto = g_appunti.propri[formato];
        if (posto && posto != dati) GlobalFree(posto);
        posto = dati;
    } else {
        if (!FormatoTesto(formato)) return nullptr;
        if (dati != g_appunti.testo) LiberaTesto();
        g_appunti.testo = dati;
        g_appunti.testoQt = InQString(TestoDelBlocco(dati));
    }
    Pubblica(appunti);
    return dati;
}

HANDLE GetClipboardData(UINT formato)
{
    QClipboard* appunti = Appunti();
    if (!g_appunti.aperti || !appunti) return nullptr;
    if (FormatoRegistrato(formato)) {
        const QMimeData* mime = appunti->mimeData();
        if (!mime || !mime->hasFormat(TipoMime(formato))) return nullptr;
        const QByteArray bytes = mime->data(TipoMime(formato));
        HGLOBAL& posto = g_appunti.propri[formato];
        if (posto && BytesDelBlocco(posto) == bytes) return posto;
        // Another instance of the program put them there: a block of our own stands for them.
        if (posto) GlobalFree(posto);
        posto = GlobalAlloc(GMEM_MOVEABLE, static_cast<SIZE_T>(bytes.size()));
        if (!posto) {
            g_appunti.propri.erase(formato);
            return nullptr;
        }
        if (!bytes.isEmpty()) std::memcpy(GlobalLock(posto), bytes.constData(), static_cast<size_t>(bytes.size()));
        GlobalUnlock(posto);
        return posto;
    }
    if (!FormatoTesto(formato)) return nullptr;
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
    if (!appunti) return FALSE;
    if (FormatoRegistrato(formato)) {
        const QMimeData* mime = appunti->mimeData();
        return mime && mime->hasFormat(TipoMime(formato));
    }
    return FormatoTesto(formato) && !appunti->text().isEmpty();
}
