// Bitmaps: device-dependent ones over QImage, DIB sections in the DIB layout, and DIB conversions.
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/gdi/CDC.h"
#include "platform/gdi/detail/ContestoDC.h"
#include "platform/gdi/detail/Oggetti.h"
#include "platform/gdi/detail/BitmapQt.h"

namespace gdi {

namespace {

constexpr LONG kLatoMassimo = 1 << 16;
constexpr int64_t kPixelMassimi = int64_t(1) << 28;

bool DimensioniValide(int64_t w, int64_t h)
{
    return w >= 1 && h >= 1 && w <= kLatoMassimo && h <= kLatoMassimo && w * h <= kPixelMassimi;
}

int PassoDib(int w, int bpp) { return ((w * bpp + 31) / 32) * 4; }

QRgb LeggiRigaDib(const uint8_t* riga, int x, int bpp, const std::vector<QRgb>& tavolozza)
{
    auto dallaTavolozza = [&](unsigned i) { return i < tavolozza.size() ? tavolozza[i] : 0xFF000000u; };
    switch (bpp) {
    case 1: return dallaTavolozza((riga[x >> 3] >> (7 - (x & 7))) & 1);
    case 4: return dallaTavolozza((riga[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xF);
    case 8: return dallaTavolozza(riga[x]);
    case 16: {
        const unsigned v = riga[2 * x] | (riga[2 * x + 1] << 8);
        auto c = [](unsigned k) { return static_cast<int>((k << 3) | (k >> 2)); };
        return qRgb(c((v >> 10) & 31), c((v >> 5) & 31), c(v & 31));
    }
    case 24: return qRgb(riga[3 * x + 2], riga[3 * x + 1], riga[3 * x]);
    default: return qRgb(riga[4 * x + 2], riga[4 * x + 1], riga[4 * x]);
    }
}

void ScriviRigaDib(uint8_t* riga, int x, int bpp, unsigned indice, QRgb c)
{
    switch (bpp) {
    case 1: {
        const uint8_t m = static_cast<uint8_t>(0x80 >> (x & 7));
        riga[x >> 3] = static_cast<uint8_t>(indice ? (riga[x >> 3] | m) : (riga[x >> 3] & ~m));
        break;
    }
    case 4: {
        uint8_t& b = riga[x >> 1];
        b = (x & 1) ? static_cast<uint8_t>((b & 0xF0) | (indice & 0xF)) : static_cast<uint8_t>((b & 0x0F) | ((indice & 0xF) << 4));
        break;
    }
    case 8: riga[x] = static_cast<uint8_t>(indice); break;
    case 16: {
        const unsigned v = ((qRed(c) >> 3) << 10) | ((qGreen(c) >> 3) << 5) | (qBlue(c) >> 3);
        riga[2 * x] = static_cast<uint8_t>(v);
        riga[2 * x + 1] = static_cast<uint8_t>(v >> 8);
        break;
    }
    case 24:
        riga[3 * x] = static_cast<uint8_t>(qBlue(c));
        riga[3 * x + 1] = static_cast<uint8_t>(qGreen(c));
        riga[3 * x + 2] = static_cast<uint8_t>(qRed(c));
        break;
    default:
        riga[4 * x] = static_cast<uint8_t>(qBlue(c));
        riga[4 * x + 1] = static_cast<uint8_t>(qGreen(c));
        riga[4 * x + 2] = static_cast<uint8_t>(qRed(c));
        riga[4 * x + 3] = 0;
        break;
    }
}

std::vector<QRgb> TavolozzaDib(const BITMAPINFO* info, int colori, UINT uso, const Palette* palette)
{
    std::vector<QRgb> t(static_cast<size_t>(colori));
    const auto* base = reinterpret_cast<const uint8_t*>(info) + info->bmiHeader.biSize;
    for (int i = 0; i < colori; ++i) {
        if (uso == DIB_PAL_COLORS) {
            WORD k;
            std::memcpy(&k, base + 2 * i, 2);
            t[static_cast<size_t>(i)] = ColoreRgb(PALETTEINDEX(k), palette);
        } else {
            const uint8_t* q = base + 4 * i;
            t[static_cast<size_t>(i)] = qRgb(q[2], q[1], q[0]);
        }
    }
    return t;
}

// Palette of a DIB that GetDIBits writes at a depth the bitmap does not have.
std::vector<QRgb> TavolozzaStandard(int bpp)
{
    std::vector<QRgb> t;
    if (bpp == 1) return {0xFF000000u, 0xFFFFFFFFu};
    const QRgb vga[16] = {0xFF000000, 0xFF800000, 0xFF008000, 0xFF808000, 0xFF000080, 0xFF800080, 0xFF008080, 0xFFC0C0C0,
                          0xFF808080, 0xFFFF0000, 0xFF00FF00, 0xFFFFFF00, 0xFF0000FF, 0xFFFF00FF, 0xFF00FFFF, 0xFFFFFFFF};
    t.assign(vga, vga + 16);
    if (bpp == 4) return t;
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b) t.push_back(qRgb(r * 51, g * 51, b * 51));
    for (int i = 0; i < 24; ++i) t.push_back(qRgb(i * 11, i * 11, i * 11));
    return t;
}

unsigned Vicino(const std::vector<QRgb>& t, QRgb c)
{
    unsigned migliore = 0;
    int dMin = 1 << 30;
    for (unsigned i = 0; i < t.size(); ++i) {
        const int dr = qRed(t[i]) - qRed(c), dg = qGreen(t[i]) - qGreen(c), db = qBlue(t[i]) - qBlue(c);
        const int d = dr * dr + dg * dg + db * db;
        if (d < dMin) { dMin = d; migliore = i; if (d == 0) break; }
    }
    return migliore;
}

std::mutex g_mutexCaricatore;
CaricatoreBitmap g_caricatore;

} // namespace

Bitmap::~Bitmap() = default;

QRgb Bitmap::Leggi(int x, int y) const
{
    if (x < 0 || y < 0 || x >= larghezza || y >= altezza) return 0xFF000000u;
    if (!dib) return reinterpret_cast<const QRgb*>(immagine.constScanLine(y))[x] | 0xFF000000u;
    return LeggiRigaDib(Riga(y), x, bitPixel, tavolozza) | 0xFF000000u;
}

void Bitmap::Scrivi(int x, int y, QRgb c)
{
    if (x < 0 || y < 0 || x >= larghezza || y >= altezza) return;
    if (!dib) {
        if (mono) c = qGray(c) >= 128 ? 0xFFFFFFFFu : 0xFF000000u;
        reinterpret_cast<QRgb*>(immagine.scanLine(y))[x] = c | 0xFF000000u;
        return;
    }
    ScriviRigaDib(Riga(y), x, bitPixel, bitPixel <= 8 ? IndiceVicino(c) : 0, c);
}

uint8_t Bitmap::IndiceVicino(QRgb c)
{
    c |= 0xFF000000u;
    auto it = cacheIndici.find(c);
    if (it != cacheIndici.end()) return it->second;
    if (cacheIndici.size() > 65536) cacheIndici.clear();
    const uint8_t i = static_cast<uint8_t>(Vicino(tavolozza, c));
    cacheIndici.emplace(c, i);
    return i;
}

int ColoriTabella(const BITMAPINFOHEADER& h)
{
    if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biSize > 4096) return -1;
    if (h.biCompression != BI_RGB) return -1;
    const int64_t w = h.biWidth, a = h.biHeight < 0 ? -static_cast<int64_t>(h.biHeight) : h.biHeight;
    if (!DimensioniValide(w, a)) return -1;
    switch (h.biBitCount) {
    case 1:
    case 4:
    case 8: {
        const DWORD massimo = 1u << h.biBitCount;
        if (h.biClrUsed > massimo) return -1;
        return static_cast<int>(h.biClrUsed ? h.biClrUsed : massimo);
    }
    case 16:
    case 24:
    case 32: return h.biClrUsed > 256 ? -1 : static_cast<int>(h.biClrUsed);
    default: return -1;
    }
}

QImage ImmagineDaDib(const BITMAPINFO* info, const void* bits, UINT uso, const Palette* palette, bool& ok)
{
    ok = false;
    if (!info || !bits) return {};
    const int colori = ColoriTabella(info->bmiHeader);
    if (colori < 0) return {};
    const BITMAPINFOHEADER& h = info->bmiHeader;
    const int w = h.biWidth, a = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    const int bpp = h.biBitCount;
    const std::vector<QRgb> tav = bpp <= 8 ? TavolozzaDib(info, colori, uso, palette) : std::vector<QRgb>{};
    QImage img(w, a, QImage::Format_ARGB32);
    if (img.isNull()) return {};
    const int passo = PassoDib(w, bpp);
    const auto* base = static_cast<const uint8_t*>(bits);
    for (int y = 0; y < a; ++y) {
        const uint8_t* riga = base + static_cast<size_t>(h.biHeight > 0 ? a - 1 - y : y) * static_cast<size_t>(passo);
        QRgb* out = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < w; ++x) out[x] = LeggiRigaDib(riga, x, bpp, tav) | 0xFF000000u;
    }
    ok = true;
    return img;
}

} // namespace gdi

using namespace gdi;

namespace {

std::shared_ptr<Bitmap> NuovaDdb(int w, int h, bool mono)
{
    if (!DimensioniValide(w, h)) return nullptr;
    auto b = std::make_shared<Bitmap>();
    b->larghezza = w;
    b->altezza = h;
    b->mono = mono;
    b->bitPixel = mono ? 1 : 32;
    b->immagine = QImage(w, h, QImage::Format_RGB32);
    if (b->immagine.isNull()) return nullptr;
    b->immagine.fill(mono ? 0xFFFFFFFFu : 0xFF000000u);
    return b;
}

// Before a bitmap's pixels change outside its DC, that DC's painter lets go of them.
void PreparaScrittura(Bitmap& b)
{
    if (b.selezionataIn) b.selezionataIn->ChiudiPittore();
}

} // namespace

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits)
{
    if (width == 0 || height == 0) return BitmapStock();
    if (planes != 1) return nullptr;
    const bool mono = bitsPerPixel == 1;
    auto b = NuovaDdb(width, height, mono);
    if (!b) return nullptr;
    if (bits) {
        const auto* p = static_cast<const uint8_t*>(bits);
        const int passo = ((width * static_cast<int>(bitsPerPixel) + 15) / 16) * 2;
        for (int y = 0; y < height; ++y) {
            const uint8_t* riga = p + static_cast<size_t>(y) * static_cast<size_t>(passo);
            QRgb* out = reinterpret_cast<QRgb*>(b->immagine.scanLine(y));
            for (int x = 0; x < width; ++x) {
                if (mono) out[x] = ((riga[x >> 3] >> (7 - (x & 7))) & 1) ? 0xFFFFFFFFu : 0xFF000000u;
                else if (bitsPerPixel == 32) out[x] = qRgb(riga[4 * x + 2], riga[4 * x + 1], riga[4 * x]);
                else if (bitsPerPixel == 24) out[x] = qRgb(riga[3 * x + 2], riga[3 * x + 1], riga[3 * x]);
            }
        }
    }
    return static_cast<HBITMAP>(Registra(b));
}

HBITMAP CreateBitmapIndirect(const BITMAP* bitmap)
{
    if (!bitmap) return nullptr;
    return CreateBitmap(bitmap->bmWidth, bitmap->bmHeight, bitmap->bmPlanes, bitmap->bmBitsPixel, bitmap->bmBits);
}

HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height)
{
    if (width == 0 || height == 0) return BitmapStock();
    auto b = NuovaDdb(width, height, false);
    return b ? static_cast<HBITMAP>(Registra(b)) : nullptr;
}

HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD offset)
{
    if (bits) *bits = nullptr;
    if (!info || section) return nullptr;
    const int colori = ColoriTabella(info->bmiHeader);
    if (colori < 0) return nullptr;
    const BITMAPINFOHEADER& h = info->bmiHeader;
    auto b = std::make_shared<Bitmap>();
    b->dib = true;
    b->larghezza = h.biWidth;
    b->altezza = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    b->dalBasso = h.biHeight > 0;
    b->bitPixel = h.biBitCount;
    b->passoRiga = PassoDib(b->larghezza, b->bitPixel);
    b->dimensioneBits = static_cast<size_t>(b->passoRiga) * static_cast<size_t>(b->altezza);
    b->bits.reset(new (std::nothrow) uint8_t[b->dimensioneBits]());
    if (!b->bits) return nullptr;
    const Palette* pal = nullptr;
    std::shared_ptr<ContestoDC> c = TrovaDC(dc);
    if (c) pal = c->s.palette.get();
    if (h.biBitCount <= 8) b->tavolozza = TavolozzaDib(info, colori, usage, pal);
    b->intestazione = h;
    b->intestazione.biSize = sizeof(BITMAPINFOHEADER);
    b->intestazione.biSizeImage = static_cast<DWORD>(b->dimensioneBits);
    b->intestazione.biClrUsed = h.biBitCount <= 8 ? static_cast<DWORD>(colori) : 0;
    if (bits) *bits = b->bits.get();
    return static_cast<HBITMAP>(Registra(b));
}

HBITMAP CreateDIBitmap(HDC dc, const BITMAPINFOHEADER* header, DWORD init, const void* bits, const BITMAPINFO* info, UINT usage)
{
    if (!header) return nullptr;
    const int a = header->biHeight < 0 ? -header->biHeight : header->biHeight;
    auto b = NuovaDdb(header->biWidth, a, false);
    if (!b) return nullptr;
    if (init & CBM_INIT) {
        std::shared_ptr<ContestoDC> c = TrovaDC(dc);
        bool ok = false;
        QImage img = ImmagineDaDib(info, bits, usage, c ? c->s.palette.get() : nullptr, ok);
        if (!ok) return nullptr;
        for (int y = 0; y < std::min(a, img.height()); ++y)
            for (int x = 0; x < std::min(b->larghezza, img.width()); ++x) b->Scrivi(x, y, img.pixel(x, y));
    }
    return static_cast<HBITMAP>(Registra(b));
}

int GetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, LPVOID bits, BITMAPINFO* info, UINT usage)
{
    auto b = TrovaDi<Bitmap>(bitmap);
    if (!b || !info || info->bmiHeader.biSize < sizeof(BITMAPINFOHEADER)) return 0;
    BITMAPINFOHEADER& h = info->bmiHeader;
    if (h.biBitCount == 0) {
        // Asking for the format only.
        h.biWidth = b->larghezza;
        h.biHeight = b->altezza;
        h.biPlanes = 1;
        h.biBitCount = static_cast<WORD>(b->dib ? b->bitPixel : (b->mono ? 1 : 32));
        h.biCompression = BI_RGB;
        h.biSizeImage = static_cast<DWORD>(PassoDib(b->larghezza, h.biBitCount) * b->altezza);
        h.biClrUsed = 0;
        return bits ? 0 : b->altezza;
    }
    const WORD bpp = h.biBitCount;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return 0;
    if (h.biWidth <= 0 || h.biHeight == 0) return 0;
    h.biCompression = BI_RGB;
    h.biPlanes = 1;
    h.biSizeImage = static_cast<DWORD>(PassoDib(h.biWidth, bpp) * (h.biHeight < 0 ? -h.biHeight : h.biHeight));
    std::vector<QRgb> tav;
    if (bpp <= 8) {
        const size_t n = size_t(1) << bpp;
        tav = (b->dib && b->bitPixel == bpp) ? b->tavolozza : (b->mono && bpp == 1 ? TavolozzaStandard(1) : TavolozzaStandard(bpp));
        tav.resize(n, 0xFF000000u);
        h.biClrUsed = 0;
        for (size_t i = 0; i < n; ++i) {
            if (usage == DIB_PAL_COLORS) {
                WORD k = static_cast<WORD>(i);
                std::memcpy(reinterpret_cast<uint8_t*>(info->bmiColors) + 2 * i, &k, 2);
            } else {
                info->bmiColors[i] = RGBQUAD{static_cast<BYTE>(qBlue(tav[i])), static_cast<BYTE>(qGreen(tav[i])), static_cast<BYTE>(qRed(tav[i])), 0};
            }
        }
    }
    if (!bits) return b->altezza;
    const bool dalBasso = h.biHeight > 0;
    const int passo = PassoDib(h.biWidth, bpp);
    const int w = std::min<int>(h.biWidth, b->larghezza);
    const int a = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    auto* out = static_cast<uint8_t*>(bits);
    UINT copiate = 0;
    for (UINT k = 0; k < lines; ++k) {
        const int64_t linea = static_cast<int64_t>(start) + k; // scan line in DIB order
        if (linea >= a || linea >= b->altezza) break;
        const int ySorgente = dalBasso ? b->altezza - 1 - static_cast<int>(linea) : static_cast<int>(linea);
        uint8_t* riga = out + static_cast<size_t>(k) * static_cast<size_t>(passo);
        std::memset(riga, 0, static_cast<size_t>(passo));
        const bool stessoFormato = b->dib && b->bitPixel == bpp;
        if (stessoFormato) {
            std::memcpy(riga, b->Riga(ySorgente), static_cast<size_t>(std::min(passo, b->passoRiga)));
        } else if (b->dib && b->bitPixel == 32 && bpp == 24) {
            // A 32-bit section into 24 bits (the file preview): blue, green, red kept, the fourth byte dropped.
            const uint8_t* s = b->Riga(ySorgente);
            for (int x = 0; x < w; ++x) {
                riga[3 * x] = s[4 * x];
                riga[3 * x + 1] = s[4 * x + 1];
                riga[3 * x + 2] = s[4 * x + 2];
            }
        } else {
            for (int x = 0; x < w; ++x) {
                const QRgb c = b->Leggi(x, ySorgente);
                ScriviRigaDib(riga, x, bpp, bpp <= 8 ? Vicino(tav, c) : 0, c);
            }
        }
        ++copiate;
    }
    return static_cast<int>(copiate);
}

int SetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, const void* bits, const BITMAPINFO* info, UINT usage)
{
    auto b = TrovaDi<Bitmap>(bitmap);
    if (!b || !info || !bits) return 0;
    const int colori = ColoriTabella(info->bmiHeader);
    if (colori < 0) return 0;
    const BITMAPINFOHEADER& h = info->bmiHeader;
    std::shared_ptr<ContestoDC> c = TrovaDC(dc);
    const std::vector<QRgb> tav = h.biBitCount <= 8 ? TavolozzaDib(info, colori, usage, c ? c->s.palette.get() : nullptr) : std::vector<QRgb>{};
    const int a = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    const int passo = PassoDib(h.biWidth, h.biBitCount);
    const bool dalBasso = h.biHeight > 0;
    const int w = std::min<int>(h.biWidth, b->larghezza);
    PreparaScrittura(*b);
    const auto* base = static_cast<const uint8_t*>(bits);
    UINT scritte = 0;
    for (UINT k = 0; k < lines; ++k) {
        const int64_t linea = static_cast<int64_t>(start) + k;
        if (linea >= a || linea >= b->altezza) break;
        const int y = dalBasso ? b->altezza - 1 - static_cast<int>(linea) : static_cast<int>(linea);
        const uint8_t* riga = base + static_cast<size_t>(k) * static_cast<size_t>(passo);
        for (int x = 0; x < w; ++x) b->Scrivi(x, y, LeggiRigaDib(riga, x, h.biBitCount, tav));
        ++scritte;
    }
    return static_cast<int>(scritte);
}

LONG GetBitmapBits(HBITMAP bitmap, LONG count, LPVOID bits)
{
    auto b = TrovaDi<Bitmap>(bitmap);
    if (!b || count <= 0 || !bits) return 0;
    const int bpp = b->dib ? b->bitPixel : (b->mono ? 1 : 32);
    const int passo = ((b->larghezza * bpp + 15) / 16) * 2;
    auto* out = static_cast<uint8_t*>(bits);
    LONG scritti = 0;
    for (int y = 0; y < b->altezza && scritti + passo <= count; ++y) {
        uint8_t* riga = out + scritti;
        if (b->dib) std::memcpy(riga, b->Riga(y), static_cast<size_t>(std::min(passo, b->passoRiga)));
        else {
            std::memset(riga, 0, static_cast<size_t>(passo));
            for (int x = 0; x < b->larghezza; ++x) ScriviRigaDib(riga, x, bpp, (b->Leggi(x, y) & 0xFFFFFF) ? 1 : 0, b->Leggi(x, y));
        }
        scritti += passo;
    }
    return scritti;
}

LONG SetBitmapBits(HBITMAP bitmap, DWORD count, const void* bits)
{
    auto b = TrovaDi<Bitmap>(bitmap);
    if (!b || !bits || b->dib) return 0;
    const int bpp = b->mono ? 1 : 32;
    const int passo = ((b->larghezza * bpp + 15) / 16) * 2;
    PreparaScrittura(*b);
    const auto* in = static_cast<const uint8_t*>(bits);
    LONG letti = 0;
    static const std::vector<QRgb> bn{0xFF000000u, 0xFFFFFFFFu};
    for (int y = 0; y < b->altezza && static_cast<DWORD>(letti + passo) <= count; ++y) {
        for (int x = 0; x < b->larghezza; ++x) b->Scrivi(x, y, LeggiRigaDib(in + letti, x, bpp, bn));
        letti += passo;
    }
    return letti;
}

// ---- CBitmap and the Qt boundary ----

BOOL CBitmap::CreateCompatibleBitmap(CDC* dc, int width, int height)
{
    return Attach(::CreateCompatibleBitmap(dc ? dc->GetSafeHdc() : nullptr, width, height));
}

CSize CBitmap::GetBitmapDimension() const { return CSize(0, 0); }

CaricatoreBitmap ImpostaCaricatoreBitmap(CaricatoreBitmap caricatore)
{
    std::lock_guard lock(g_mutexCaricatore);
    std::swap(g_caricatore, caricatore);
    return caricatore;
}

BOOL CBitmap::LoadBitmap(UINT id)
{
    CaricatoreBitmap c;
    {
        std::lock_guard lock(g_mutexCaricatore);
        c = g_caricatore;
    }
    QImage img;
    if (!c || !c(id, img) || img.isNull()) return FALSE;
    HBITMAP h = CreaBitmapDaImmagine(img);
    return h ? Attach(h) : FALSE;
}

HBITMAP CreaBitmapDaImmagine(const QImage& immagine)
{
    if (immagine.isNull()) return nullptr;
    auto b = NuovaDdb(immagine.width(), immagine.height(), false);
    if (!b) return nullptr;
    QImage opaca = immagine.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < b->altezza; ++y) {
        const QRgb* in = reinterpret_cast<const QRgb*>(opaca.constScanLine(y));
        QRgb* out = reinterpret_cast<QRgb*>(b->immagine.scanLine(y));
        for (int x = 0; x < b->larghezza; ++x) out[x] = in[x] | 0xFF000000u;
    }
    return static_cast<HBITMAP>(Registra(b));
}

QImage ImmagineDaBitmap(HBITMAP bitmap)
{
    auto b = TrovaDi<Bitmap>(bitmap);
    if (!b) return {};
    if (!b->dib) return b->immagine.copy();
    QImage img(b->larghezza, b->altezza, QImage::Format_RGB32);
    for (int y = 0; y < b->altezza; ++y) {
        QRgb* out = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < b->larghezza; ++x) out[x] = b->Leggi(x, y);
    }
    return img;
}

HBITMAP CreaBitmapDaRighe(const char* const* righe, int numeroRighe, const ColorePixel* colori, int numeroColori)
{
    if (!righe || numeroRighe <= 0 || !colori || numeroColori <= 0 || !righe[0]) return nullptr;
    const size_t larghezza = std::strlen(righe[0]);
    if (larghezza == 0) return nullptr;
    std::vector<DWORD> pixel;
    pixel.reserve(larghezza * static_cast<size_t>(numeroRighe));
    for (int y = 0; y < numeroRighe; ++y) {
        if (!righe[y] || std::strlen(righe[y]) != larghezza) return nullptr;
        for (size_t x = 0; x < larghezza; ++x) {
            COLORREF c = colori[0].colore;
            for (int k = 0; k < numeroColori; ++k)
                if (colori[k].carattere == righe[y][x]) c = colori[k].colore;
            // Rows of 32-bit pixels as blue, green, red, unused.
            pixel.push_back(static_cast<DWORD>(GetBValue(c)) | static_cast<DWORD>(GetGValue(c)) << 8 |
                            static_cast<DWORD>(GetRValue(c)) << 16);
        }
    }
    return CreateBitmap(static_cast<int>(larghezza), numeroRighe, 1, 32, pixel.data());
}
