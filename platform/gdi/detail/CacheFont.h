// Fonts resolved once per logical font and scale, and the advances of strings drawn again: a
// drawing asks for the same few fonts and labels on every repaint.
#pragma once

#include <QFont>
#include <QList>
#include <QRawFont>
#include <QString>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/gdi/GdiTypes.h"

namespace gdi {

class CacheTesti;

// The font of the DC resolved for its device and map mode.
struct FontRisolto
{
    QFont font;
    double ascesa = 0;    // device pixels
    double discesa = 0;
    double interlinea = 0;
    double emPixel = 0;
    double mediaCarattere = 0;
    double massimoCarattere = 0;
    double inclinazione = 0; // degrees, counter-clockwise
    double spaziatura = 0;   // extra pixels after each character
    std::shared_ptr<CacheTesti> testi; // strings measured in this font; null when the cache is off
    uint64_t serieTesti = 0;           // names `testi` for the per-thread table of 8-bit strings
};

// The whole-pixel advance of each character of a string, as GDI places them; with the cache on,
// also the glyph of each character in the font's own face, when every character has one and
// the font draws no lines (the string is then drawn as one run of glyphs, not character by
// character through the shaper).
// The pixels a string leaves, as runs of one row relative to its reference point: drawn again
// by filling the runs, without Qt laying out and rasterising the glyphs.
struct TrattoTesto
{
    int16_t dy, x0, x1; // x1 excluded
    uint8_t sfondo;     // 1: the opaque background, 0: the text
};

struct ImmagineTesto
{
    UINT allineamento = 0;
    double spaziatura = 0;
    bool opaco = false;
    bool ruotata = false;
    bool valida = false; // false: Qt's pixels were not two plain colours; drawn by Qt
    std::vector<TrattoTesto> tratti;
    int sinistra = 0, alto = 0, destra = 0, basso = 0; // the runs' extent, right and bottom excluded
    ImmagineTesto() = default;
    ImmagineTesto(const ImmagineTesto&) = delete;
    ImmagineTesto& operator=(const ImmagineTesto&) = delete;
    ~ImmagineTesto();
};

struct Disposizione
{
    std::vector<int> avanzamenti;
    std::vector<double> posizioni; // where each character starts without extra spacing, then the end
    int larghezza = 0;             // the end rounded to a whole pixel
    QRawFont grezzo;
    QList<quint32> glifi; // empty: drawn character by character
    // The string's pixels for the alignments, spacings and modes it was drawn with (a handful).
    mutable std::mutex mutexImmagini;
    mutable std::vector<std::unique_ptr<ImmagineTesto>> immagini;
    // The one last found: kept pixels are never dropped while the string lives.
    mutable std::atomic<const ImmagineTesto*> ultimaImmagine{nullptr};
};

// Runs kept by every string's pixels together; past the bound new strings are drawn by Qt.
bool RiservaTrattiTesto(size_t n);


// The font for a LOGFONT at the map mode's scale (1 in MM_TEXT) and the device's vertical dpi,
// from the cache when it was resolved before.
FontRisolto RisolviFont(const LOGFONT& lf, double scalaX, double scalaY, int dpiY);

// The advances of t in f, kept with the font when the cache is on.
std::shared_ptr<const Disposizione> DisposizioneTesto(const FontRisolto& f, const QString& t);

// The layout of an 8-bit string kept in this thread's table by its bytes (up to 24), or null:
// looked up without converting the string. Valid until this thread records another.
const Disposizione* TrovaTesto8(const FontRisolto& f, const char* testo, int n);
// Puts d (the layout of those bytes in f) in this thread's table when it has room for them.
void RicordaTesto8(const FontRisolto& f, const char* testo, int n, const std::shared_ptr<const Disposizione>& d);

// Off: every font resolved and every string measured afresh (the comparison the tests make).
void ImpostaCacheFont(bool attiva);
bool CacheFontAttiva();

} // namespace gdi
