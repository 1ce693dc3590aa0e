// The state behind an HDC, shared by every CDC that wraps the handle.
#pragma once

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <QRegion>

#include <memory>
#include <vector>

#include "platform/gdi/DCRegistratore.h"
#include "platform/gdi/detail/CacheFont.h"
#include "platform/gdi/detail/Oggetti.h"

class QPrinter;
class CWnd;

namespace gdi {

// What SaveDC keeps.
struct StatoDC
{
    HPEN hPenna = nullptr;
    std::shared_ptr<Penna> penna;
    HBRUSH hPennello = nullptr;
    std::shared_ptr<Pennello> pennello;
    HFONT hFont = nullptr;
    std::shared_ptr<Font> font;
    HBITMAP hBitmap = nullptr;
    std::shared_ptr<Bitmap> bitmap;
    HPALETTE hPalette = nullptr;
    std::shared_ptr<Palette> palette;

    COLORREF coloreTesto = RGB(0, 0, 0);
    COLORREF coloreSfondo = RGB(255, 255, 255);
    int modoSfondo = OPAQUE;
    int rop2 = R2_COPYPEN;
    UINT allineamento = TA_LEFT | TA_TOP | TA_NOUPDATECP;
    int riempimento = ALTERNATE;
    int stretch = BLACKONWHITE;
    int direzioneArco = AD_COUNTERCLOCKWISE;
    int spaziatura = 0;

    int modoMappa = MM_TEXT;
    POINT orgFinestra{0, 0};
    POINT orgViewport{0, 0};
    SIZE estFinestra{1, 1};
    SIZE estViewport{1, 1};

    bool conClip = false;
    QRegion clip; // device units

    POINT posizione{0, 0};
    POINT orgPennello{0, 0};
};

enum class TipoContesto { Memoria, Immagine, Dispositivo, Schermo, Stampante };

class ContestoDC
{
public:
    explicit ContestoDC(TipoContesto t);
    ~ContestoDC();
    ContestoDC(const ContestoDC&) = delete;
    ContestoDC& operator=(const ContestoDC&) = delete;

    TipoContesto tipo;
    HDC handle = nullptr;
    StatoDC s;
    std::vector<StatoDC> salvati;

    // Surface: a picture (selected DDB or caller's), a DIB section, or another paint device.
    QImage* immagine = nullptr;
    uint8_t* bitsImmagine = nullptr;
    qsizetype bplImmagine = 0;
    Bitmap* dib = nullptr;
    QPaintDevice* dispositivo = nullptr;
    QPrinter* stampante = nullptr;
    std::unique_ptr<QPrinter> stampantePropria; // the printer of a DC made by CreateDC
    int larghezza = 1, altezza = 1;   // drawing surface, device pixels
    int dpiX = 96, dpiY = 96;
    bool disegna = true;
    bool stampa = false;              // IsPrinting
    bool inDocumento = false, inPagina = false;
    int pagine = 0;
    int cartaL = 0, cartaA = 0, margineX = 0, margineY = 0; // printers: paper and printable-area offset, pixels

    std::vector<RecordDC>* registro = nullptr;
    // Black drawn in this colour instead (a view's entities on a dark background); CLR_INVALID: none.
    COLORREF sostitutoNero = CLR_INVALID;
    // Other colours drawn in another colour (plain RGB, first to second); empty: none.
    std::vector<std::pair<QRgb, QRgb>> sostituti;
    CWnd* finestra = nullptr; // the window whose client area a window DC paints
    int indiceStile = 0; // position in the pen's dash pattern along LineTo chains
    // An entity selecting its pen and putting the old one back swaps the two without a lookup.
    // Each handle is known alive at its count of deletions; good while that count stays.
    HPEN hPennaTolta = nullptr; // the pen the last pen selection took out
    std::shared_ptr<Penna> pennaTolta;
    uint64_t eliminazioniPennaTolta = 0;
    HPEN hPennaVista = nullptr; // the selected pen, when it was selected by handle
    uint64_t eliminazioniPennaVista = 0;
    bool PennaVistaViva(uint64_t eliminazioni) const { return s.hPenna == hPennaVista && eliminazioniPennaVista == eliminazioni; }
    // The same for fonts: a text selects its font and puts the old one back.
    HFONT hFontTolto = nullptr;
    std::shared_ptr<gdi::Font> fontTolto;
    uint64_t eliminazioniFontTolto = 0;
    HFONT hFontVisto = nullptr;
    uint64_t eliminazioniFontVisto = 0;
    bool FontVistoVivo(uint64_t eliminazioni) const { return s.hFont == hFontVisto && eliminazioniFontVisto == eliminazioni; }
    // The font put in by a swap: the resolved font is looked for again, the painter's state stays.
    void FontScambiato() { fontValido = false; }

    // Picks the surface after a bitmap is selected or the target changes.
    void ImpostaSuperficie();
    void ChiudiPittore();
    // The painter on the picture or device, begun if needed, with clip and raster op set.
    QPainter* Pittore(int rop);
    bool PuoDisegnare() const { return disegna && (immagine || dib || (dispositivo && (tipo != TipoContesto::Stampante || inPagina))); }

    // Map mode.
    bool Identita() const { return s.modoMappa == MM_TEXT || (s.estFinestra.cx == s.estViewport.cx && s.estFinestra.cy == s.estViewport.cy); }
    double ScalaX() const { return static_cast<double>(s.estViewport.cx) / s.estFinestra.cx; }
    double ScalaY() const { return static_cast<double>(s.estViewport.cy) / s.estFinestra.cy; }
    // Inline in device units: a repaint maps every point of every line.
    POINT ADispositivo(LONG x, LONG y) const
    {
        if (s.modoMappa != MM_TEXT) return ADispositivoMappa(x, y);
        auto limita = [](int64_t v) { return static_cast<LONG>(v < -2147483647 ? -2147483647 : v > 2147483647 ? 2147483647 : v); };
        return POINT{limita(int64_t(x) - s.orgFinestra.x + s.orgViewport.x), limita(int64_t(y) - s.orgFinestra.y + s.orgViewport.y)};
    }
    POINT ADispositivoMappa(LONG x, LONG y) const;
    QPointF ADispositivoF(double x, double y) const;
    POINT ALogico(LONG x, LONG y) const;
    LONG LarghezzaDispositivo(LONG w) const; // a logical length along x, in pixels
    LONG AltezzaDispositivo(LONG h) const;
    void AggiornaMappa();       // fixed modes and isotropic correction
    void StatoCambiato() { ++versione; fontValido = false; }

    // Colours and styles.
    // Plain RGB values inline (every pixel of a repaint asks); palette indices through the table.
    QRgb Colore(COLORREF c) const
    {
        const QRgb v = (c >> 24) != 0x01 ? qRgb(GetRValue(c), GetGValue(c), GetBValue(c)) : ColoreRgb(c, s.palette.get());
        // Black in any form (plain, palette-relative, a palette's entry).
        if ((v & 0x00FFFFFFu) == 0 && sostitutoNero != CLR_INVALID)
            return qRgb(GetRValue(sostitutoNero), GetGValue(sostitutoNero), GetBValue(sostitutoNero));
        for (const auto& [da, a] : sostituti)
            if (((v ^ da) & 0x00FFFFFFu) == 0) return a;
        return v;
    }
    bool PennaNulla() const;
    bool PennaCosmetica() const;  // drawn by the one-pixel rasteriser
    int LarghezzaPennaPixel() const;
    const std::vector<uint8_t>& MotivoTratteggio(); // on/off per pixel for one-pixel styled pens; empty = solid
    QPen PennaQt();
    QBrush PennelloQt(const Pennello* p);
    bool PennelloNullo() const { return !s.pennello || s.pennello->stile == BS_NULL; }
    const FontRisolto& Font();
    QRect Superficie() const { return QRect(0, 0, larghezza, altezza); }
    QRect LimiteClip() const { return s.conClip ? s.clip.boundingRect() & Superficie() : Superficie(); }

    // Drawing: one-pixel lines by the rasteriser, the rest by Qt (through a mask for DIB sections).
    void Segmento(QPoint a, QPoint b, int& indiceStile);
    void AvanzaStile(int& indice, int64_t passi);
    template <class F> void EseguiQt(QRect ingombro, int rop, F&& disegnaCon);
    void ScriviPixel(int x, int y, QRgb colore, int rop);
    QRgb LeggiPixel(int x, int y) const;

    // Records.
    RecordDC NuovoRecord(TipoRecordDC t) const;
    void Registra(RecordDC&& r) { if (registro) registro->push_back(std::move(r)); }

    unsigned versione = 1;
    // Device pixels drawn since the DC was made (what a window DC shows when released).
    QRect disegnato;
    void Segna(const QRect& r) { disegnato |= r.adjusted(-2, -2, 2, 2) & Superficie(); }
    void SegnaSegmento(QPoint a, QPoint b);
    void SegnaArea(int l, int t, int r, int f); // inclusive; nothing when empty
    // A polyline of device points drawn at once when its pen, surface and state allow; false: not drawn.
    bool SpezzataVeloce(const QPoint* v, size_t n, bool chiusa);
    // True when logical points are device points and SpezzataVeloce's pass would draw: the state's
    // part is checked once per state version (a repaint draws many lines with each pen).
    bool CorsiaVeloce()
    {
        if (versioneCorsia != versione) CalcolaCorsia();
        return corsiaPronta && PuoDisegnare() && (immagine || Dib32());
    }
    bool Dib32() const { return dib && dib->bitPixel == 32 && dib->bits && dib->passoRiga == 4 * larghezza; }
    // An open polyline of at least two points, drawn as SpezzataVeloce draws it when every point lies
    // on the surface; false (nothing drawn) otherwise. Only after CorsiaVeloce().
    bool SpezzataDentro(const POINT* v, size_t n);
    // The same for one segment.
    bool LineaDentro(POINT a, POINT b);
    // A polyline of device points with a narrow geometric pen of flat ends and a solid brush
    // (2 to 16 pixels, solid or dashed: the selection pen) on a picture, copied, the clip one
    // rectangle or none: drawn as spans across the line's major axis, the gaps left as they are
    // (as Qt's stroke leaves them); false (nothing drawn) when the state asks for Qt.
    bool SpezzataLarga(const QPoint* v, size_t n, bool chiusa);
private:
    void CalcolaCorsia();
    // The surface's pixel at (x, y), its row step in pixels and the pen's colour as stored there.
    QRgb* PixelCorsia(int x, int y, qsizetype& riga, QRgb& colore) const;
    unsigned versioneCorsia = 0;
    bool corsiaPronta = false;
    QRgb coloreCorsia = 0; // the pen's colour, kept unless it is a palette index
    bool coloreCorsiaFisso = false;
    void CombinaMaschera(const QImage& maschera, QPoint origine, int rop);
    unsigned versionePittore = 0;
    int ropPittore = -1;
    bool fontValido = false;
    // The last fonts resolved for this DC: a drawing's texts select the same few fonts in turn.
    struct FontRecente
    {
        std::shared_ptr<gdi::Font> font; // kept alive, so the pointer cannot name another font
        double scalaX = 0, scalaY = 0, spaziatura = 0;
        int dpiY = 0;
        FontRisolto risolto;
    };
    FontRecente fontRecenti[8];
    int prossimoFontRecente = 0;
    const FontRisolto* fontCorrente = nullptr;
    std::vector<uint8_t> motivo;
    unsigned versioneMotivo = 0;
    // The on/off pixels of a wide pen's dashes along the line, kept per state version; empty: solid.
    const std::vector<uint8_t>& MotivoLargo(int w);
    std::vector<uint8_t> motivoLargo;
    unsigned versioneMotivoLargo = 0;
    QPainter pittore;
};

template <class F> void ContestoDC::EseguiQt(QRect ingombro, int rop, F&& disegnaCon)
{
    if (!PuoDisegnare() || rop == R2_NOP) return;
    Segna(ingombro & LimiteClip());
    // Qt's raster operations cover pictures only, and not the constant ones: the rest goes through a mask.
    const bool maschera = dib || (immagine && (rop == R2_BLACK || rop == R2_WHITE));
    if (!maschera) {
        if (QPainter* p = Pittore(rop)) disegnaCon(*p);
        return;
    }
    const QRect area = ingombro & LimiteClip();
    if (area.isEmpty()) return;
    QImage copertura(area.size(), QImage::Format_ARGB32_Premultiplied);
    copertura.fill(0);
    {
        QPainter p(&copertura);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setRenderHint(QPainter::TextAntialiasing, false);
        p.translate(-area.topLeft());
        if (s.conClip) p.setClipRegion(s.clip);
        disegnaCon(p);
    }
    CombinaMaschera(copertura, area.topLeft(), rop);
}

// The DC table behind HDC values.
HDC RegistraDC(std::shared_ptr<ContestoDC> contesto);
std::shared_ptr<ContestoDC> TrovaDC(HDC h);
void EliminaDC(HDC h);
CDC* InvolucroDC(HDC h);

// Stock objects selected into a new DC.
void StatoIniziale(StatoDC& s);

} // namespace gdi
