// Handle table, object creation, GetObject, stock objects, palettes and system colours.
#include <atomic>
#include <cstddef>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/gdi/CBitmap.h"
#include "platform/gdi/CBrush.h"
#include "platform/gdi/CFont.h"
#include "platform/gdi/CPalette.h"
#include "platform/gdi/CPen.h"
#include "platform/gdi/CRgn.h"
#include "platform/gdi/OggettiPermanenti.h"
#include "platform/gdi/detail/Oggetti.h"
#include "platform/gdi/detail/BitmapQt.h"

namespace gdi {
namespace {

// One slot of the table, free while oggetto is null. Slots are never removed, so a slot's number
// and generation keep their meaning for old handles.
struct Voce
{
    // Shared with whoever obtained the object through Trova, so freeing the slot does not take it
    // away from a user.
    std::shared_ptr<Oggetto> oggetto;
    // The wrapper that FromHandle gives out, made at the first request and owned by the table. Its
    // m_hObject must be cleared before it is destroyed, because the destructor deletes the handle
    // it holds.
    std::unique_ptr<CGdiObject> involucro;
    // Set for stock objects, system colour brushes and objects made permanent; Elimina answers
    // TRUE for them and changes nothing.
    bool stock = false;
    // Bumped each time the slot is freed, so that a stale handle no longer finds the new object.
    uint32_t generazione = 0;
};

// Handles are slot numbers with the slot's generation: found without hashing, and slots are
// reused, so a drawing that makes a pen per entity does not grow the table.
static_assert(sizeof(uintptr_t) == 8, "handles carry a 32-bit generation");
// Handles start here, so null and small integers are refused by one comparison. Slot 5 at
// generation 2 has the code 0x2000005 and so the handle 0x10000 + 0x8000014 = 0x8010014.
constexpr uintptr_t BASE_HANDLE = 0x10000;
// The low 24 bits of a code are the slot and the bits above them the generation. With the two zero
// bits below, a handle needs 24 + 32 + 2 = 58 bits, hence the 64-bit pointer.
constexpr int BIT_SLOT = 24;
constexpr uint32_t MASSIMO_SLOT = 1u << BIT_SLOT;

// The state shared by all threads apart from the deletion counter; its members are read and
// written under its mutex.
struct Tabella
{
    // Recursive because PreparaStock and GetSysColorBrush call RegistraInterno, which locks again,
    // while the lock is already held.
    std::recursive_mutex mutex;
    // Adding a slot may move the entries, so a pointer or reference to a Voce is good only while
    // the lock is held and nothing new is registered.
    std::vector<Voce> voci;
    // Slot numbers freed by Elimina, used as a stack: the last one freed is the first one reused.
    std::vector<uint32_t> liberi;
    // Indexed by the number passed to GetStockObject; a number that PreparaStock does not fill
    // stays null.
    HGDIOBJ stock[20] = {};
    bool stockPronti = false;
    HBRUSH pennelliSistema[31] = {};
    HGDIOBJ bitmapStock = nullptr;

    // Decodes a handle and checks it step by step: range, alignment, slot number, then occupant.
    // The caller holds the mutex and keeps it while using the result.
    Voce* Cerca(HGDIOBJ h)
    {
        const uintptr_t v = reinterpret_cast<uintptr_t>(h);
        if (v < BASE_HANDLE || (v & 3) != 0) return nullptr;
        const uintptr_t codice = (v - BASE_HANDLE) >> 2;
        const uintptr_t slot = codice & (MASSIMO_SLOT - 1), generazione = codice >> BIT_SLOT;
        if (slot >= voci.size()) return nullptr;
        Voce& voce = voci[slot];
        // A stale handle fails on the generation. Slot 5 first gives 0x10014 and, after one
        // deletion, 0x4010014; the old value still leads to slot 5 but carries generation 0
        // against 1.
        return voce.oggetto && voce.generazione == generazione ? &voce : nullptr;
    }
};

// Raised at each real deletion. Trova compares it with the value stored beside a remembered
// object, so one deletion makes the remembered entries of every thread out of date at once.
std::atomic<uint64_t> g_oggettiEliminati{0};

Tabella& T()
{
    static Tabella* t = new Tabella; // never destroyed: wrappers may outlive static destructors
    return *t;
}

// Puts the object in a freed slot if there is one, otherwise in a new one, and builds the handle
// from the slot and its generation. Elimina has already raised the generation of a freed slot, so
// the new handle differs from the old one.
HGDIOBJ RegistraInterno(std::shared_ptr<Oggetto> o, bool stock)
{
    Tabella& t = T();
    std::lock_guard lock(t.mutex);
    uint32_t slot = 0;
    if (!t.liberi.empty()) {
        slot = t.liberi.back();
        t.liberi.pop_back();
    } else {
        // As the system does when its handles run out: no object.
        if (t.voci.size() >= MASSIMO_SLOT) return nullptr;
        slot = static_cast<uint32_t>(t.voci.size());
        t.voci.emplace_back();
    }
    Voce& v = t.voci[slot];
    v.oggetto = std::move(o);
    v.stock = stock;
    const uintptr_t codice = (static_cast<uintptr_t>(v.generazione) << BIT_SLOT) | slot;
    return reinterpret_cast<HGDIOBJ>(BASE_HANDLE + (codice << 2));
}

std::shared_ptr<Penna> NuovaPennaStock(DWORD stile, COLORREF c)
{
    auto p = std::make_shared<Penna>();
    p->stile = stile;
    p->larghezza = 0;
    p->pennello = LOGBRUSH{BS_SOLID, c, 0};
    return p;
}

std::shared_ptr<Pennello> NuovoPennelloStock(UINT stile, COLORREF c)
{
    auto p = std::make_shared<Pennello>();
    p->stile = stile;
    p->colore = c;
    return p;
}

std::shared_ptr<Font> NuovoFontStock(LONG altezza, LONG peso, const char* faccia, BYTE passo)
{
    auto f = std::make_shared<Font>();
    f->lf.lfHeight = altezza;
    f->lf.lfWeight = peso;
    f->lf.lfCharSet = ANSI_CHARSET;
    f->lf.lfPitchAndFamily = passo;
    std::strncpy(f->lf.lfFaceName, faccia, LF_FACESIZE - 1);
    return f;
}

// The 16 VGA colours, the default palette.
constexpr QRgb kVga[16] = {
    0xFF000000, 0xFF800000, 0xFF008000, 0xFF808000, 0xFF000080, 0xFF800080, 0xFF008080, 0xFFC0C0C0,
    0xFF808080, 0xFFFF0000, 0xFF00FF00, 0xFFFFFF00, 0xFF0000FF, 0xFFFF00FF, 0xFF00FFFF, 0xFFFFFFFF,
};

// Creates the stock objects at the first request; the caller holds the lock. They may come after
// ordinary objects, so their slots are not fixed and t.stock maps each number to its handle.
void PreparaStock(Tabella& t)
{
    if (t.stockPronti) return;
    t.stockPronti = true;
    auto reg = [&](int i, std::shared_ptr<Oggetto> o) { t.stock[i] = RegistraInterno(std::move(o), true); };
    reg(WHITE_BRUSH, NuovoPennelloStock(BS_SOLID, RGB(255, 255, 255)));
    reg(LTGRAY_BRUSH, NuovoPennelloStock(BS_SOLID, RGB(192, 192, 192)));
    reg(GRAY_BRUSH, NuovoPennelloStock(BS_SOLID, RGB(128, 128, 128)));
    reg(DKGRAY_BRUSH, NuovoPennelloStock(BS_SOLID, RGB(64, 64, 64)));
    reg(BLACK_BRUSH, NuovoPennelloStock(BS_SOLID, RGB(0, 0, 0)));
    reg(NULL_BRUSH, NuovoPennelloStock(BS_NULL, 0));
    reg(WHITE_PEN, NuovaPennaStock(PS_SOLID, RGB(255, 255, 255)));
    reg(BLACK_PEN, NuovaPennaStock(PS_SOLID, RGB(0, 0, 0)));
    reg(NULL_PEN, NuovaPennaStock(PS_NULL, 0));
    reg(OEM_FIXED_FONT, NuovoFontStock(12, FW_NORMAL, "Terminal", FIXED_PITCH | FF_MODERN));
    reg(ANSI_FIXED_FONT, NuovoFontStock(12, FW_NORMAL, "Courier", FIXED_PITCH | FF_MODERN));
    reg(ANSI_VAR_FONT, NuovoFontStock(12, FW_NORMAL, "MS Sans Serif", VARIABLE_PITCH | FF_SWISS));
    reg(SYSTEM_FONT, NuovoFontStock(16, FW_BOLD, "System", VARIABLE_PITCH | FF_SWISS));
    reg(DEVICE_DEFAULT_FONT, NuovoFontStock(16, FW_BOLD, "System", VARIABLE_PITCH | FF_SWISS));
    auto pal = std::make_shared<Palette>();
    for (QRgb c : kVga)
        pal->voci.push_back(PALETTEENTRY{static_cast<BYTE>(qRed(c)), static_cast<BYTE>(qGreen(c)), static_cast<BYTE>(qBlue(c)), 0});
    reg(DEFAULT_PALETTE, pal);
    reg(SYSTEM_FIXED_FONT, NuovoFontStock(16, FW_NORMAL, "Fixedsys", FIXED_PITCH | FF_MODERN));
    // A negative height asks for the character height instead of the cell height: 11 pixels are
    // about 8 points at 96 dpi.
    reg(DEFAULT_GUI_FONT, NuovoFontStock(-11, FW_NORMAL, "MS Shell Dlg", VARIABLE_PITCH | FF_SWISS));
    reg(DC_BRUSH, NuovoPennelloStock(BS_SOLID, RGB(255, 255, 255)));
    reg(DC_PEN, NuovaPennaStock(PS_SOLID, RGB(0, 0, 0)));
    auto bmp = std::make_shared<Bitmap>();
    bmp->larghezza = bmp->altezza = 1;
    bmp->bitPixel = 1;
    bmp->mono = true;
    bmp->condivisa = true;
    bmp->immagine = QImage(1, 1, QImage::Format_RGB32);
    bmp->immagine.fill(0xFFFFFFFF);
    // This bitmap has no number in t.stock; only BitmapStock hands it out.
    t.bitmapStock = RegistraInterno(bmp, true);
}

} // namespace

// An ordinary pen reports only its style bits, while an extended pen keeps the type, end cap and
// join bits as well. The width goes in x, and y is 0.
LOGPEN LogPenDi(const Penna& p)
{
    const bool estesa = p.tipo == OBJ_EXTPEN;
    return LOGPEN{p.stile & (estesa ? ~0u : PS_STYLE_MASK), POINT{p.larghezza, 0}, p.pennello.lbColor};
}

// A null object gives a null handle, so a creator can pass on its result unchecked. A full table
// gives null too.
HGDIOBJ Registra(std::shared_ptr<Oggetto> oggetto) { return oggetto ? RegistraInterno(std::move(oggetto), false) : nullptr; }

// Gives a shared owner of the object, or null for a null, deleted or unknown handle. The entries
// of the calling thread are tried first without the lock, and only a miss goes to the table.
std::shared_ptr<Oggetto> Trova(HGDIOBJ h)
{
    if (!h) return nullptr;
    // The objects this thread found last, good while no object has been deleted since: a repaint
    // selects the same few pens and fonts for every entity. Held weakly, so a deleted object
    // does not live on here.
    struct Recente
    {
        HGDIOBJ h = nullptr;
        uint64_t eliminazioni = 0;
        std::weak_ptr<Oggetto> oggetto;
    };
    // Room for the pens of a drawing's colours (32 bytes each).
    constexpr uintptr_t RECENTI = 4096;
    // Takes 4096 * 32 bytes = 128 KB for each thread. The place is the low 12 bits of the slot
    // number, so slots 5 and 4101 share one and the later lookup replaces the earlier.
    thread_local Recente recenti[RECENTI];
    // A handle's place is its slot number: a lookup is one comparison.
    Recente& r = recenti[(reinterpret_cast<uintptr_t>(h) >> 2) & (RECENTI - 1)];
    // Read before the table is searched. If a deletion falls between the two, the entry is stored
    // with the older count and will not match next time; reading it afterwards could keep a
    // deleted object in use.
    const uint64_t eliminazioni = g_oggettiEliminati.load(std::memory_order_acquire);
    // The weak pointer alone is not enough: a device context may keep a deleted object alive, and
    // lock() would still succeed. The count makes the handle count as dead all the same.
    if (r.h == h && r.eliminazioni == eliminazioni)
        if (std::shared_ptr<Oggetto> o = r.oggetto.lock()) return o;
    std::shared_ptr<Oggetto> o;
    {
        Tabella& t = T();
        std::lock_guard lock(t.mutex);
        const Voce* v = t.Cerca(h);
        if (v) o = v->oggetto;
    }
    // Failed lookups are not remembered, so each one goes to the table again.
    if (o) r = Recente{h, eliminazioni, o};
    return o;
}

bool EStock(HGDIOBJ h)
{
    Tabella& t = T();
    std::lock_guard lock(t.mutex);
    const Voce* v = t.Cerca(h);
    return v && v->stock;
}

// Frees the slot and invalidates the handle, but the object lives on while anyone else shares it.
// The steps under the lock belong together: a slot may enter the free list only once it is empty
// and its generation raised.
BOOL Elimina(HGDIOBJ h)
{
    if (!h) return FALSE;
    // Declared outside the locked block so that the object and the wrapper are destroyed after the
    // lock is released.
    Voce v;
    {
        Tabella& t = T();
        std::lock_guard lock(t.mutex);
        Voce* trovata = t.Cerca(h);
        if (!trovata) return FALSE;
        // Success without any change, as GDI does for stock objects, so callers may delete
        // whatever handle they were given.
        if (trovata->stock) return TRUE;
        v.oggetto = std::move(trovata->oggetto);
        v.involucro = std::move(trovata->involucro);
        trovata->oggetto.reset();
        ++trovata->generazione;
        g_oggettiEliminati.fetch_add(1, std::memory_order_acq_rel); // 2^32 reuses of one slot before a handle comes back
        t.liberi.push_back(static_cast<uint32_t>(trovata - t.voci.data()));
    }
    // Without this the wrapper's destructor would call DeleteObject on the handle that has just
    // been deleted.
    if (v.involucro) v.involucro->m_hObject = nullptr;
    return TRUE; // a DC still holding the object keeps it alive until it lets go
}

HGDIOBJ HandleStock(int quale)
{
    if (quale < 0 || quale >= 20) return nullptr;
    Tabella& t = T();
    std::lock_guard lock(t.mutex);
    PreparaStock(t);
    return t.stock[quale];
}

HBITMAP BitmapStock()
{
    Tabella& t = T();
    std::lock_guard lock(t.mutex);
    PreparaStock(t);
    return static_cast<HBITMAP>(t.bitmapStock);
}

// Returns the same wrapper for a handle at each call. It belongs to the table: callers do not
// delete it, and the pointer dies when the handle is deleted.
CGdiObject* Involucro(HGDIOBJ h)
{
    if (!h) return nullptr;
    Tabella& t = T();
    std::lock_guard lock(t.mutex);
    Voce* trovata = t.Cerca(h);
    if (!trovata) return nullptr;
    Voce& v = *trovata;
    if (!v.involucro) {
        // Cerca returns only occupied slots, so oggetto is not null here. The class follows the
        // type of the object, which lets callers cast the result to the matching wrapper.
        switch (v.oggetto->tipo) {
        case OBJ_PEN:
        case OBJ_EXTPEN: v.involucro = std::make_unique<CPen>(); break;
        case OBJ_BRUSH: v.involucro = std::make_unique<CBrush>(); break;
        case OBJ_FONT: v.involucro = std::make_unique<CFont>(); break;
        case OBJ_BITMAP: v.involucro = std::make_unique<CBitmap>(); break;
        case OBJ_REGION: v.involucro = std::make_unique<CRgn>(); break;
        case OBJ_PAL: v.involucro = std::make_unique<CPalette>(); break;
        default: v.involucro = std::make_unique<CGdiObject>(); break;
        }
        v.involucro->m_hObject = h;
    }
    return v.involucro.get();
}

// Turns a COLORREF, with red in the low byte, into Qt's order with red above blue and full alpha:
// 0x000000FF becomes 0xFFFF0000.
QRgb ColoreRgb(COLORREF c, const Palette* palette)
{
    // A high byte of 1 marks a palette index in the low word instead of a colour. Other high bytes
    // are ignored and the three low bytes are taken as red, green and blue.
    if ((c >> 24) == 0x01) {
        const unsigned i = c & 0xFFFF;
        if (palette && i < palette->voci.size()) {
            const PALETTEENTRY& e = palette->voci[i];
            return qRgb(e.peRed, e.peGreen, e.peBlue);
        }
        // Without a palette, or past its end, the index wraps into the 16 default colours: 17
        // gives entry 1, dark red.
        return kVga[i & 15];
    }
    return qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
}

COLORREF DaRgb(QRgb c) { return RGB(qRed(c), qGreen(c), qBlue(c)); }

} // namespace gdi

using namespace gdi;

// ---- CGdiObject ----

CGdiObject::~CGdiObject()
{
    // A wrapper owns its handle; call Detach first if the object must outlive it.
    if (m_hObject) ::DeleteObject(m_hObject);
}

CGdiObject* CGdiObject::FromHandle(HGDIOBJ h) { return Involucro(h); }

BOOL CGdiObject::Attach(HGDIOBJ h)
{
    if (!h) return FALSE;
    // The previous object is deleted, except when the same handle is attached again, which would
    // otherwise destroy the object being attached. A null handle was refused above, so a failed
    // creation leaves the old object in place.
    if (m_hObject && m_hObject != h) ::DeleteObject(m_hObject);
    m_hObject = h;
    return TRUE;
}

HGDIOBJ CGdiObject::Detach()
{
    HGDIOBJ h = m_hObject;
    m_hObject = nullptr;
    return h;
}

BOOL CGdiObject::DeleteObject()
{
    if (!m_hObject) return FALSE;
    // Detach comes first so that the handle is not deleted twice. A wrapper owned by the table is
    // destroyed inside this call, so nothing may touch a member after it.
    return ::DeleteObject(Detach());
}

// ---- objects ----

HGDIOBJ GetStockObject(int index) { return HandleStock(index); }

BOOL DeleteObject(HGDIOBJ object) { return Elimina(object); }

// Lets other code that remembers handles notice that some may have died. Deleting a stock object
// does not raise the count.
unsigned long long ContaEliminazioni() { return g_oggettiEliminati.load(std::memory_order_acquire); }

// Gives the object stock status: DeleteObject then leaves it alone and SetPaletteEntries refuses
// to change it. Nothing here takes the status back.
BOOL RendiPermanente(HGDIOBJ h)
{
    Tabella& t = T();
    std::lock_guard lock(t.mutex);
    Voce* v = t.Cerca(h);
    if (!v) return FALSE;
    v->stock = true;
    return TRUE;
}

DWORD GetObjectType(HGDIOBJ object)
{
    auto o = Trova(object);
    return o ? o->tipo : 0;
}

// With a null buffer the answer is the size to provide, otherwise the bytes written, and 0 for a
// dead handle or a negative count. Only fonts and the style entries of extended pens are cut to
// fit; other types need room for their whole structure.
int GetObject(HGDIOBJ object, int count, LPVOID buffer)
{
    auto o = Trova(object);
    if (!o || count < 0) return 0;
    const size_t n = static_cast<size_t>(count);
    switch (o->tipo) {
    case OBJ_PEN:
    case OBJ_EXTPEN: {
        auto p = std::static_pointer_cast<Penna>(o);
        const bool estesa = o->tipo == OBJ_EXTPEN;
        const size_t fisso = offsetof(EXTLOGPEN, elpStyleEntry);
        // An extended pen also answers as a LOGPEN when the count is exactly that size; any other
        // count gives the EXTLOGPEN form.
        if (!estesa || n == sizeof(LOGPEN)) {
            // Handy for callers that only want the width and style of whatever pen is current.
            if (!buffer) return sizeof(LOGPEN);
            if (n < sizeof(LOGPEN)) return 0;
            const LOGPEN lp = LogPenDi(*p);
            std::memcpy(buffer, &lp, sizeof lp);
            return sizeof(LOGPEN);
        }
        const size_t voci = p->trattini.size();
        // EXTLOGPEN already has room for a style entry, so for a pen without entries the size of
        // the structure is the larger value.
        const size_t tutto = std::max(sizeof(EXTLOGPEN), fisso + voci * sizeof(DWORD));
        if (!buffer) return static_cast<int>(tutto);
        if (n < fisso) return 0;
        EXTLOGPEN e{};
        e.elpPenStyle = p->stile;
        e.elpWidth = static_cast<DWORD>(p->larghezza);
        e.elpBrushStyle = p->pennello.lbStyle;
        e.elpColor = p->pennello.lbColor;
        e.elpHatch = p->pennello.lbHatch;
        e.elpNumEntries = static_cast<DWORD>(voci);
        // Only the part before the style entries is copied, since the buffer may end there.
        // elpNumEntries still gives the full number when fewer entries fit: with 10 bytes left,
        // two are copied.
        std::memcpy(buffer, &e, fisso);
        // The style entries that fit.
        const size_t entrano = std::min(voci, (n - fisso) / sizeof(DWORD));
        if (entrano) std::memcpy(static_cast<char*>(buffer) + fisso, p->trattini.data(), entrano * sizeof(DWORD));
        return static_cast<int>(fisso + entrano * sizeof(DWORD));
    }
    case OBJ_BRUSH: {
        if (!buffer) return sizeof(LOGBRUSH);
        if (n < sizeof(LOGBRUSH)) return 0;
        auto p = std::static_pointer_cast<Pennello>(o);
        LOGBRUSH lb{p->stile, p->colore, p->tratteggio};
        std::memcpy(buffer, &lb, sizeof lb);
        return sizeof(LOGBRUSH);
    }
    case OBJ_FONT: {
        if (!buffer) return sizeof(LOGFONT);
        auto f = std::static_pointer_cast<Font>(o);
        const size_t k = std::min(n, sizeof(LOGFONT));
        std::memcpy(buffer, &f->lf, k);
        return static_cast<int>(k);
    }
    case OBJ_PAL: {
        if (!buffer) return sizeof(WORD);
        if (n < sizeof(WORD)) return 0;
        const WORD voci = static_cast<WORD>(std::static_pointer_cast<Palette>(o)->voci.size());
        std::memcpy(buffer, &voci, sizeof voci);
        return sizeof(WORD);
    }
    case OBJ_BITMAP: {
        auto b = std::static_pointer_cast<Bitmap>(o);
        BITMAP bm{};
        bm.bmWidth = b->larghezza;
        bm.bmHeight = b->altezza;
        bm.bmPlanes = 1;
        bm.bmBitsPixel = static_cast<WORD>(b->bitPixel);
        // Rows of a device-dependent bitmap are padded to 16 bits: 17 pixels of 1 bit give (17 +
        // 15) / 16 = 2 words, 4 bytes. A DIB reports its own row step.
        bm.bmWidthBytes = b->dib ? b->passoRiga : ((b->larghezza * b->bitPixel + 15) / 16) * 2;
        // The caller receives the bitmap's own memory, not a copy, so the pointer is good only as
        // long as the bitmap.
        bm.bmBits = b->dib ? b->bits.get() : nullptr;
        if (!buffer) return sizeof(BITMAP);
        // A DIB fills the larger structure only when the buffer has room for it; otherwise the
        // plain BITMAP is returned, which is also the size given for a null buffer.
        if (b->dib && n >= sizeof(DIBSECTION)) {
            DIBSECTION ds{};
            ds.dsBm = bm;
            ds.dsBmih = b->intestazione;
            std::memcpy(buffer, &ds, sizeof ds);
            return sizeof(DIBSECTION);
        }
        if (n < sizeof(BITMAP)) return 0;
        std::memcpy(buffer, &bm, sizeof bm);
        return sizeof(BITMAP);
    }
    default: return 0;
    }
}

HPEN CreatePen(int style, int width, COLORREF color)
{
    // Only the plain styles up to PS_INSIDEFRAME are taken; user-defined and alternate dashes need
    // ExtCreatePen.
    if (style < 0 || style > static_cast<int>(PS_INSIDEFRAME)) return nullptr;
    auto p = std::make_shared<Penna>();
    p->stile = static_cast<DWORD>(style);
    // A negative width is treated as 0 instead of being refused.
    p->larghezza = width < 0 ? 0 : width;
    p->pennello = LOGBRUSH{style == static_cast<int>(PS_NULL) ? BS_NULL : BS_SOLID, color, 0};
    return static_cast<HPEN>(Registra(p));
}

HPEN CreatePenIndirect(const LOGPEN* pen)
{
    return pen ? CreatePen(static_cast<int>(pen->lopnStyle), pen->lopnWidth.x, pen->lopnColor) : nullptr;
}

HPEN ExtCreatePen(DWORD style, DWORD width, const LOGBRUSH* brush, DWORD styleCount, const DWORD* styles)
{
    if (!brush) return nullptr;
    const DWORD tratto = style & PS_STYLE_MASK;
    if (tratto > PS_ALTERNATE) return nullptr;
    const bool geometrica = (style & PS_TYPE_MASK) == PS_GEOMETRIC;
    // A cosmetic pen must be one unit wide and solid; wider or patterned pens have to be
    // geometric.
    if (!geometrica && (width != 1 || brush->lbStyle != BS_SOLID)) return nullptr;
    if (tratto == PS_ALTERNATE && geometrica) return nullptr;
    auto p = std::make_shared<Penna>();
    p->tipo = OBJ_EXTPEN;
    p->stile = style;
    p->larghezza = static_cast<LONG>(std::min<DWORD>(width, 0x7FFFFFF));
    p->pennello = *brush;
    if (tratto == PS_USERSTYLE) {
        // One to 16 lengths, each at most 0xFFFFFF, so the sum stays at or below 268435440 and
        // cannot overflow a DWORD. A sum of 0 is refused because such a pattern has no length to
        // repeat.
        if (styleCount == 0 || styleCount > 16 || !styles) return nullptr;
        DWORD somma = 0;
        for (DWORD i = 0; i < styleCount; ++i) {
            if (styles[i] > 0xFFFFFF) return nullptr;
            somma += styles[i];
        }
        if (somma == 0) return nullptr;
        p->trattini.assign(styles, styles + styleCount);
    } else if (styleCount != 0) {
        // Lengths given with any other style are refused, not ignored.
        return nullptr;
    }
    switch (brush->lbStyle) {
    case BS_SOLID:
    case BS_NULL:
    case BS_HATCHED: break;
    case BS_PATTERN: {
        const QImage img = ImmagineDaBitmap(reinterpret_cast<HBITMAP>(brush->lbHatch));
        if (img.isNull()) return nullptr;
        p->motivo = img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        break;
    }
    case BS_DIBPATTERNPT: {
        bool ok = false;
        auto* info = reinterpret_cast<const BITMAPINFO*>(brush->lbHatch);
        if (!info) return nullptr;
        const int colori = ColoriTabella(info->bmiHeader);
        if (colori < 0) return nullptr;
        // A packed DIB has its pixels right after the header and the colour table, whose entries
        // take 4 bytes, or 2 when they are palette indexes. A 40-byte header with 16 colours puts
        // the pixels at byte 104, or at 72 with indexes.
        const auto* bits = reinterpret_cast<const uint8_t*>(info) + info->bmiHeader.biSize + colori * (brush->lbColor == DIB_PAL_COLORS ? 2 : 4);
        p->motivo = ImmagineDaDib(info, bits, static_cast<UINT>(brush->lbColor & 0xFFFF), nullptr, ok);
        if (!ok) return nullptr;
        // For this style lbColor held the table usage, so it is cleared to keep GetObject from
        // reporting it as a colour.
        p->pennello.lbColor = 0;
        break;
    }
    default: return nullptr;
    }
    return static_cast<HPEN>(Registra(p));
}

HBRUSH CreateSolidBrush(COLORREF color)
{
    // The style is not set, so the brush relies on the one Pennello starts with.
    auto p = std::make_shared<Pennello>();
    p->colore = color;
    return static_cast<HBRUSH>(Registra(p));
}

HBRUSH CreateHatchBrush(int hatch, COLORREF color)
{
    if (hatch < HS_HORIZONTAL || hatch > HS_DIAGCROSS) return nullptr;
    auto p = std::make_shared<Pennello>();
    p->stile = BS_HATCHED;
    p->colore = color;
    p->tratteggio = static_cast<ULONG_PTR>(hatch);
    return static_cast<HBRUSH>(Registra(p));
}

HBRUSH CreatePatternBrush(HBITMAP bitmap)
{
    auto b = TrovaDi<Bitmap>(bitmap);
    if (!b) return nullptr;
    auto p = std::make_shared<Pennello>();
    p->stile = BS_PATTERN;
    // Stored as a number for GetObject to report. It holds no reference, so the brush does not
    // keep the bitmap alive.
    p->tratteggio = reinterpret_cast<ULONG_PTR>(bitmap);
    p->motivo = ImmagineDaBitmap(bitmap).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    p->motivoMono = b->mono;
    if (p->motivo.isNull()) return nullptr;
    return static_cast<HBRUSH>(Registra(p));
}

HBRUSH CreateDIBPatternBrushPt(const void* packedDib, UINT usage)
{
    auto* info = static_cast<const BITMAPINFO*>(packedDib);
    if (!info) return nullptr;
    const int colori = ColoriTabella(info->bmiHeader);
    if (colori < 0) return nullptr;
    const auto* bits = static_cast<const uint8_t*>(packedDib) + info->bmiHeader.biSize + colori * (usage == DIB_PAL_COLORS ? 2 : 4);
    bool ok = false;
    auto p = std::make_shared<Pennello>();
    p->stile = BS_DIBPATTERNPT;
    // As in a LOGBRUSH of this style, the colour field carries the table usage, and the field
    // below only the address the caller passed.
    p->colore = usage;
    p->tratteggio = reinterpret_cast<ULONG_PTR>(packedDib);
    p->motivo = ImmagineDaDib(info, bits, usage, nullptr, ok);
    if (!ok) return nullptr;
    return static_cast<HBRUSH>(Registra(p));
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* brush)
{
    if (!brush) return nullptr;
    switch (brush->lbStyle) {
    case BS_SOLID: return CreateSolidBrush(brush->lbColor);
    // This is the shared stock brush, not a new one; deleting it has no effect, so callers can
    // treat it like the others.
    case BS_NULL: return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
    case BS_HATCHED: return CreateHatchBrush(static_cast<int>(brush->lbHatch), brush->lbColor);
    case BS_PATTERN: return CreatePatternBrush(reinterpret_cast<HBITMAP>(brush->lbHatch));
    case BS_DIBPATTERNPT: return CreateDIBPatternBrushPt(reinterpret_cast<const void*>(brush->lbHatch), brush->lbColor & 0xFFFF);
    default: return nullptr;
    }
}

HFONT CreateFontIndirect(const LOGFONT* font)
{
    if (!font) return nullptr;
    auto f = std::make_shared<Font>();
    f->lf = *font;
    // The caller's name may fill the whole array without a terminator, so the last byte is forced
    // to zero.
    f->lf.lfFaceName[LF_FACESIZE - 1] = '\0';
    return static_cast<HFONT>(Registra(f));
}

HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                 DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision,
                 DWORD quality, DWORD pitchAndFamily, LPCSTR faceName)
{
    LOGFONT lf{};
    lf.lfHeight = height;
    lf.lfWidth = width;
    lf.lfEscapement = escapement;
    lf.lfOrientation = orientation;
    lf.lfWeight = weight;
    lf.lfItalic = static_cast<BYTE>(italic);
    lf.lfUnderline = static_cast<BYTE>(underline);
    lf.lfStrikeOut = static_cast<BYTE>(strikeOut);
    lf.lfCharSet = static_cast<BYTE>(charSet);
    lf.lfOutPrecision = static_cast<BYTE>(outPrecision);
    lf.lfClipPrecision = static_cast<BYTE>(clipPrecision);
    lf.lfQuality = static_cast<BYTE>(quality);
    lf.lfPitchAndFamily = static_cast<BYTE>(pitchAndFamily);
    // lf starts zeroed and the copy stops one byte short, so the name stays terminated; a null
    // name leaves it empty.
    if (faceName) std::strncpy(lf.lfFaceName, faceName, LF_FACESIZE - 1);
    return CreateFontIndirect(&lf);
}

HPALETTE CreatePalette(const LOGPALETTE* palette)
{
    if (!palette || palette->palNumEntries == 0) return nullptr;
    auto p = std::make_shared<Palette>();
    p->voci.assign(palette->palPalEntry, palette->palPalEntry + palette->palNumEntries);
    return static_cast<HPALETTE>(Registra(p));
}

UINT GetPaletteEntries(HPALETTE palette, UINT start, UINT count, PALETTEENTRY* entries)
{
    auto p = TrovaDi<Palette>(palette);
    if (!p) return 0;
    const UINT n = static_cast<UINT>(p->voci.size());
    if (!entries) return n;
    if (start >= n) return 0;
    // start is already below n, so the subtraction cannot wrap, whereas start + count could. With
    // 16 entries, start 12 and count 10 give 4.
    const UINT k = std::min(count, n - start);
    std::copy(p->voci.begin() + start, p->voci.begin() + start + k, entries);
    return k;
}

UINT SetPaletteEntries(HPALETTE palette, UINT start, UINT count, const PALETTEENTRY* entries)
{
    auto p = TrovaDi<Palette>(palette);
    // Stock palettes are shared by the whole program, so they are not changed. A null entries
    // pointer is refused here, while in GetPaletteEntries it asks for the size.
    if (!p || !entries || EStock(palette)) return 0;
    const UINT n = static_cast<UINT>(p->voci.size());
    if (start >= n) return 0;
    const UINT k = std::min(count, n - start);
    std::copy(entries, entries + k, p->voci.begin() + start);
    return k;
}

UINT GetNearestPaletteIndex(HPALETTE palette, COLORREF color)
{
    auto p = TrovaDi<Palette>(palette);
    if (!p || p->voci.empty()) return CLR_INVALID;
    // A colour given as a palette index is looked up in this same palette before the comparison.
    const QRgb c = ColoreRgb(color, p.get());
    UINT migliore = 0;
    // Larger than any real distance, at most 3 * 255 * 255 = 195075, so the first entry is always
    // taken. The strict comparison below then keeps the lowest index among equals.
    int distanza = 1 << 30;
    for (UINT i = 0; i < p->voci.size(); ++i) {
        const PALETTEENTRY& e = p->voci[i];
        const int dr = e.peRed - qRed(c), dg = e.peGreen - qGreen(c), db = e.peBlue - qBlue(c);
        const int d = dr * dr + dg * dg + db * db;
        if (d < distanza) { distanza = d; migliore = i; }
    }
    return migliore;
}

namespace {
// The system colours of the standard Windows scheme.
constexpr COLORREF kColoriSistema[31] = {
    RGB(200, 200, 200), RGB(0, 0, 0), RGB(153, 180, 209), RGB(191, 205, 219), RGB(240, 240, 240),
    RGB(255, 255, 255), RGB(100, 100, 100), RGB(0, 0, 0), RGB(0, 0, 0), RGB(0, 0, 0),
    RGB(180, 180, 180), RGB(244, 247, 252), RGB(171, 171, 171), RGB(0, 120, 215), RGB(255, 255, 255),
    RGB(240, 240, 240), RGB(160, 160, 160), RGB(109, 109, 109), RGB(0, 0, 0), RGB(0, 0, 0),
    RGB(255, 255, 255), RGB(105, 105, 105), RGB(227, 227, 227), RGB(0, 0, 0), RGB(255, 255, 225),
    RGB(0, 0, 0), RGB(0, 102, 204), RGB(185, 209, 234), RGB(215, 228, 242), RGB(0, 120, 215),
    RGB(240, 240, 240),
};
} // namespace

COLORREF GetSysColor(int index)
{
    // An index out of range gives 0, which is also black, so the result does not tell the two
    // apart.
    if (index < 0 || index >= 31) return 0;
    return kColoriSistema[index];
}

HBRUSH GetSysColorBrush(int index)
{
    if (index < 0 || index >= 31) return nullptr;
    Tabella& t = T();
    std::lock_guard lock(t.mutex);
    // Each brush is made at its first request and kept, so an index gives the same handle from
    // then on. It is registered as stock, so DeleteObject cannot take it from other users.
    if (!t.pennelliSistema[index])
        t.pennelliSistema[index] = static_cast<HBRUSH>(RegistraInterno(NuovoPennelloStock(BS_SOLID, kColoriSistema[index]), true));
    return t.pennelliSistema[index];
}

BOOL CBrush::CreateSysColorBrush(int index)
{
    // A brush of its own, so deleting it leaves the shared system brush alone.
    return Attach(::CreateSolidBrush(GetSysColor(index)));
}

BOOL CBrush::CreatePatternBrush(CBitmap* bitmap)
{
    // The global prefix is needed because the member function hides the function of the same name.
    // If the creation fails, Attach refuses the null handle and the brush held before stays.
    return bitmap && Attach(::CreatePatternBrush(*bitmap));
}
