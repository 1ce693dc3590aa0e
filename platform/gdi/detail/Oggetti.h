// What the GDI handles stand for, and the table that turns handles into objects.
#pragma once

#include <QImage>
#include <QRegion>

#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/gdi/GdiTypes.h"

class CGdiObject;

namespace gdi {

class ContestoDC;

struct Oggetto
{
    explicit Oggetto(DWORD t) : tipo(t) {}
    virtual ~Oggetto() = default;
    DWORD tipo;
};

struct Penna : Oggetto
{
    Penna() : Oggetto(OBJ_PEN) {}
    DWORD stile = PS_SOLID;  // full style: type, caps, join and dash style
    LONG larghezza = 0;      // logical units; cosmetic pens draw one pixel
    LOGBRUSH pennello{BS_SOLID, 0, 0};
    std::vector<DWORD> trattini; // PS_USERSTYLE lengths, logical units
    QImage motivo;               // BS_DIBPATTERNPT / BS_PATTERN pens
    bool Geometrica() const { return (stile & PS_TYPE_MASK) == PS_GEOMETRIC; }
    int Stile() const { return static_cast<int>(stile & PS_STYLE_MASK); }
};

struct Pennello : Oggetto
{
    Pennello() : Oggetto(OBJ_BRUSH) {}
    UINT stile = BS_SOLID;
    COLORREF colore = 0;
    ULONG_PTR tratteggio = 0;
    QImage motivo;            // pattern brushes, ARGB32
    bool motivoMono = false;  // monochrome pattern: text and background colours paint it
};

struct Font : Oggetto
{
    Font() : Oggetto(OBJ_FONT) {}
    LOGFONT lf{};
};

struct Palette : Oggetto
{
    Palette() : Oggetto(OBJ_PAL) {}
    std::vector<PALETTEENTRY> voci;
};

struct Regione : Oggetto
{
    Regione() : Oggetto(OBJ_REGION) {}
    QRegion regione; // device units
};

// A bitmap is either a device-dependent one kept as a QImage (RGB32; monochrome ones hold only
// black and white) or a DIB section whose bits the program reads and writes in the DIB layout.
struct Bitmap : Oggetto
{
    Bitmap() : Oggetto(OBJ_BITMAP) {}
    ~Bitmap() override;

    int larghezza = 0;
    int altezza = 0;
    int bitPixel = 32;
    bool mono = false;
    bool dib = false;
    QImage immagine;                       // device-dependent bitmaps
    std::unique_ptr<uint8_t[]> bits;       // DIB sections
    size_t dimensioneBits = 0;
    int passoRiga = 0;                     // bytes per DIB row, padded to 4
    bool dalBasso = true;                  // DIB rows bottom-up
    BITMAPINFOHEADER intestazione{};
    std::vector<QRgb> tavolozza;           // DIB colour table
    ContestoDC* selezionataIn = nullptr;   // memory DC holding it
    bool condivisa = false;                // the stock 1x1 bitmap can sit in any number of DCs
    std::unordered_map<QRgb, uint8_t> cacheIndici;

    QRgb Leggi(int x, int y) const;        // 0xFFRRGGBB
    void Scrivi(int x, int y, QRgb colore);
    uint8_t IndiceVicino(QRgb colore);
    uint8_t* Riga(int y) const { return bits.get() + static_cast<size_t>(dalBasso ? altezza - 1 - y : y) * static_cast<size_t>(passoRiga); }
};

// Handle table. Handles are small numbers; a deleted handle is simply unknown afterwards.
HGDIOBJ Registra(std::shared_ptr<Oggetto> oggetto);
// The pen as GetObject describes it in a LOGPEN.
LOGPEN LogPenDi(const Penna& p);
std::shared_ptr<Oggetto> Trova(HGDIOBJ h);
template <class T> std::shared_ptr<T> TrovaDi(HGDIOBJ h)
{
    return std::dynamic_pointer_cast<T>(Trova(h));
}
bool EStock(HGDIOBJ h);
BOOL Elimina(HGDIOBJ h);
HGDIOBJ HandleStock(int quale);
// The 1x1 bitmap a new memory DC holds.
HBITMAP BitmapStock();
// The permanent wrapper FromHandle gives for a handle; nullptr for an unknown handle.
CGdiObject* Involucro(HGDIOBJ h);

// Colour of a COLORREF: palette indexes pick from the palette (or the 16 VGA colours).
QRgb ColoreRgb(COLORREF c, const Palette* palette);
COLORREF DaRgb(QRgb c);

// A DIB (header, colour table, bits) into an ARGB32 image, checking the header first.
QImage ImmagineDaDib(const BITMAPINFO* info, const void* bits, UINT uso, const Palette* palette, bool& ok);
// Size of the colour table a header asks for; -1 when the header is not one we accept.
int ColoriTabella(const BITMAPINFOHEADER& h);

} // namespace gdi
