// The state behind an HDC: surface and painter, map mode, pen and brush in Qt terms, one-pixel lines.
#include "platform/gdi/detail/ContestoDC.h"

#include <QPrinter>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <mutex>

#include "platform/gdi/detail/Raster.h"

namespace gdi {

namespace {

struct VoceDC
{
    std::shared_ptr<ContestoDC> contesto;
    std::unique_ptr<CDC> involucro;
};

struct TabellaDC
{
    std::recursive_mutex mutex;
    std::unordered_map<uintptr_t, VoceDC> voci;
    uintptr_t prossimo = 0x20000;
    std::unordered_map<QPaintDevice*, ContestoDC*> pittoriAttivi;
    std::vector<std::unique_ptr<CDC>> cimitero; // wrappers of deleted DCs, freed at the next deletion
};

std::atomic<uint64_t> g_dcEliminati{0};

TabellaDC& TD()
{
    static TabellaDC* t = new TabellaDC;
    return *t;
}

QPainter::CompositionMode ModoQt(int rop)
{
    switch (rop) {
    case R2_BLACK: return QPainter::RasterOp_ClearDestination;
    case R2_NOTMERGEPEN: return QPainter::RasterOp_NotSourceAndNotDestination;
    case R2_MASKNOTPEN: return QPainter::RasterOp_NotSourceAndDestination;
    case R2_NOTCOPYPEN: return QPainter::RasterOp_NotSource;
    case R2_MASKPENNOT: return QPainter::RasterOp_SourceAndNotDestination;
    case R2_NOT: return QPainter::RasterOp_NotDestination;
    case R2_XORPEN: return QPainter::RasterOp_SourceXorDestination;
    case R2_NOTMASKPEN: return QPainter::RasterOp_NotSourceOrNotDestination;
    case R2_MASKPEN: return QPainter::RasterOp_SourceAndDestination;
    case R2_NOTXORPEN: return QPainter::RasterOp_NotSourceXorDestination;
    case R2_MERGENOTPEN: return QPainter::RasterOp_NotSourceOrDestination;
    case R2_MERGEPENNOT: return QPainter::RasterOp_SourceOrNotDestination;
    case R2_MERGEPEN: return QPainter::RasterOp_SourceOrDestination;
    default: return QPainter::CompositionMode_SourceOver;
    }
}

LONG Limita(double v)
{
    if (!(v > -2147483647.0)) return -2147483647;
    if (v > 2147483647.0) return 2147483647;
    return static_cast<LONG>(std::llround(v));
}

QImage Tratteggio8x8(int stile, QRgb colore, QRgb sfondo, bool opaco)
{
    QImage img(8, 8, QImage::Format_ARGB32_Premultiplied);
    img.fill(opaco ? sfondo : 0u);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            bool on = false;
            switch (stile) {
            case HS_HORIZONTAL: on = y == 7; break;
            case HS_VERTICAL: on = x == 7; break;
            case HS_FDIAGONAL: on = x == y; break;
            case HS_BDIAGONAL: on = x + y == 7; break;
            case HS_CROSS: on = x == 7 || y == 7; break;
            case HS_DIAGCROSS: on = x == y || x + y == 7; break;
            default: break;
            }
            if (on) img.setPixel(x, y, colore);
        }
    return img;
}

} // namespace

HDC RegistraDC(std::shared_ptr<ContestoDC> contesto)
{
    TabellaDC& t = TD();
    std::lock_guard lock(t.mutex);
    const uintptr_t id = t.prossimo;
    t.prossimo += 4;
    HDC h = reinterpret_cast<HDC>(id);
    contesto->handle = h;
    t.voci.emplace(id, VoceDC{std::move(contesto), nullptr});
    return h;
}

std::shared_ptr<ContestoDC> TrovaDC(HDC h)
{
    if (!h) return nullptr;
    TabellaDC& t = TD();
    std::lock_guard lock(t.mutex);
    auto it = t.voci.find(reinterpret_cast<uintptr_t>(h));
    return it == t.voci.end() ? nullptr : it->second.contesto;
}

void EliminaDC(HDC h)
{
    VoceDC v;
    {
        TabellaDC& t = TD();
        std::lock_guard lock(t.mutex);
        auto it = t.voci.find(reinterpret_cast<uintptr_t>(h));
        if (it == t.voci.end()) return;
        v = std::move(it->second);
        t.voci.erase(it);
        g_dcEliminati.fetch_add(1, std::memory_order_acq_rel);
        // The wrapper may be the very object running DeleteDC: it goes at the next deletion.
        std::vector<std::unique_ptr<CDC>> vecchi;
        vecchi.swap(t.cimitero);
        if (v.involucro) t.cimitero.push_back(std::move(v.involucro));
        v.involucro.reset();
        // vecchi are released here, outside any DeleteDC of theirs
    }
    if (v.contesto) {
        v.contesto->ChiudiPittore();
        v.contesto->handle = nullptr;
    }
}

CDC* InvolucroDC(HDC h)
{
    if (!h) return nullptr;
    // The last wrapper found by this thread, good while no DC has been deleted since: a repaint
    // reaches the same DC through its handle for every entity's pen.
    thread_local HDC ultimo = nullptr;
    thread_local CDC* ultimoInvolucro = nullptr;
    thread_local uint64_t ultimaEliminazione = 0;
    const uint64_t eliminazioni = g_dcEliminati.load(std::memory_order_acquire);
    if (h == ultimo && eliminazioni == ultimaEliminazione) return ultimoInvolucro;
    TabellaDC& t = TD();
    std::lock_guard lock(t.mutex);
    auto it = t.voci.find(reinterpret_cast<uintptr_t>(h));
    if (it == t.voci.end()) return nullptr;
    if (!it->second.involucro) {
        it->second.involucro = std::make_unique<CDC>();
        it->second.involucro->Collega(it->second.contesto, false);
    }
    ultimo = h;
    ultimoInvolucro = it->second.involucro.get();
    ultimaEliminazione = eliminazioni;
    return ultimoInvolucro;
}

void StatoIniziale(StatoDC& s)
{
    s.hPenna = static_cast<HPEN>(HandleStock(BLACK_PEN));
    s.penna = TrovaDi<Penna>(s.hPenna);
    s.hPennello = static_cast<HBRUSH>(HandleStock(WHITE_BRUSH));
    s.pennello = TrovaDi<Pennello>(s.hPennello);
    s.hFont = static_cast<HFONT>(HandleStock(SYSTEM_FONT));
    s.font = TrovaDi<Font>(s.hFont);
    s.hPalette = static_cast<HPALETTE>(HandleStock(DEFAULT_PALETTE));
    s.palette = TrovaDi<Palette>(s.hPalette);
}

ContestoDC::ContestoDC(TipoContesto t) : tipo(t) { StatoIniziale(s); }

ContestoDC::~ContestoDC()
{
    ChiudiPittore();
    if (s.bitmap && s.bitmap->selezionataIn == this) s.bitmap->selezionataIn = nullptr;
}

void ContestoDC::ChiudiPittore()
{
    if (!pittore.isActive()) return;
    QPaintDevice* dev = pittore.device();
    pittore.end();
    TabellaDC& t = TD();
    std::lock_guard lock(t.mutex);
    auto it = t.pittoriAttivi.find(dev);
    if (it != t.pittoriAttivi.end() && it->second == this) t.pittoriAttivi.erase(it);
}

void ContestoDC::ImpostaSuperficie()
{
    if (tipo != TipoContesto::Memoria) return;
    ChiudiPittore();
    immagine = nullptr;
    bitsImmagine = nullptr;
    dib = nullptr;
    Bitmap* b = s.bitmap.get();
    if (!b) return;
    larghezza = b->larghezza;
    altezza = b->altezza;
    if (b->dib) {
        dib = b;
    } else {
        immagine = &b->immagine;
        bitsImmagine = immagine->bits();
        bplImmagine = immagine->bytesPerLine();
    }
    StatoCambiato();
}

QPainter* ContestoDC::Pittore(int rop)
{
    QPaintDevice* dev = immagine ? static_cast<QPaintDevice*>(immagine) : dispositivo;
    if (!dev) return nullptr;
    if (!pittore.isActive()) {
        if (tipo == TipoContesto::Stampante) return nullptr;
        {
            TabellaDC& t = TD();
            std::lock_guard lock(t.mutex);
            auto it = t.pittoriAttivi.find(dev);
            if (it != t.pittoriAttivi.end() && it->second != this) it->second->ChiudiPittore();
        }
        if (!pittore.begin(dev)) return nullptr;
        {
            TabellaDC& t = TD();
            std::lock_guard lock(t.mutex);
            t.pittoriAttivi[dev] = this;
        }
        pittore.setRenderHint(QPainter::Antialiasing, false);
        pittore.setRenderHint(QPainter::TextAntialiasing, false);
        versionePittore = 0;
        ropPittore = -1;
    }
    if (versionePittore != versione) {
        if (s.conClip) pittore.setClipRegion(s.clip);
        else pittore.setClipping(false);
        versionePittore = versione;
    }
    if (rop != ropPittore) {
        // Raster operations need a picture; printers and other devices paint over.
        pittore.setCompositionMode(immagine ? ModoQt(rop) : QPainter::CompositionMode_SourceOver);
        ropPittore = rop;
    }
    return &pittore;
}

POINT ContestoDC::ADispositivoMappa(LONG x, LONG y) const
{
    return POINT{Limita((double(x) - s.orgFinestra.x) * ScalaX() + s.orgViewport.x),
                 Limita((double(y) - s.orgFinestra.y) * ScalaY() + s.orgViewport.y)};
}

QPointF ContestoDC::ADispositivoF(double x, double y) const
{
    if (s.modoMappa == MM_TEXT) return QPointF(x - s.orgFinestra.x + s.orgViewport.x, y - s.orgFinestra.y + s.orgViewport.y);
    return QPointF((x - s.orgFinestra.x) * ScalaX() + s.orgViewport.x, (y - s.orgFinestra.y) * ScalaY() + s.orgViewport.y);
}

POINT ContestoDC::ALogico(LONG x, LONG y) const
{
    if (s.modoMappa == MM_TEXT)
        return POINT{Limita(double(x) - s.orgViewport.x + s.orgFinestra.x), Limita(double(y) - s.orgViewport.y + s.orgFinestra.y)};
    return POINT{Limita((double(x) - s.orgViewport.x) / ScalaX() + s.orgFinestra.x),
                 Limita((double(y) - s.orgViewport.y) / ScalaY() + s.orgFinestra.y)};
}

LONG ContestoDC::LarghezzaDispositivo(LONG w) const { return s.modoMappa == MM_TEXT ? w : Limita(std::fabs(w * ScalaX())); }
LONG ContestoDC::AltezzaDispositivo(LONG h) const { return s.modoMappa == MM_TEXT ? h : Limita(std::fabs(h * ScalaY())); }

void ContestoDC::AggiornaMappa()
{
    auto fissa = [&](LONG unitaPerPollice) {
        s.estFinestra = SIZE{unitaPerPollice, unitaPerPollice};
        s.estViewport = SIZE{dpiX, -dpiY};
    };
    switch (s.modoMappa) {
    case MM_TEXT: s.estFinestra = SIZE{1, 1}; s.estViewport = SIZE{1, 1}; break;
    case MM_LOMETRIC: fissa(254); break;
    case MM_HIMETRIC: fissa(2540); break;
    case MM_LOENGLISH: fissa(100); break;
    case MM_HIENGLISH: fissa(1000); break;
    case MM_TWIPS: fissa(1440); break;
    case MM_ISOTROPIC: {
        const double sx = ScalaX(), sy = ScalaY();
        const double m = std::min(std::fabs(sx), std::fabs(sy));
        auto adatta = [&](LONG finestra, double segno) {
            const LONG v = Limita(finestra * m * segno);
            return v != 0 ? v : (segno < 0 ? -1 : 1);
        };
        s.estViewport.cx = adatta(s.estFinestra.cx, sx < 0 ? -1.0 : 1.0);
        s.estViewport.cy = adatta(s.estFinestra.cy, sy < 0 ? -1.0 : 1.0);
        break;
    }
    default: break;
    }
    StatoCambiato();
}

bool ContestoDC::PennaNulla() const
{
    return !s.penna || s.penna->Stile() == static_cast<int>(PS_NULL) || s.penna->pennello.lbStyle == BS_NULL;
}

int ContestoDC::LarghezzaPennaPixel() const
{
    if (!s.penna) return 1;
    if (s.penna->tipo == OBJ_EXTPEN && !s.penna->Geometrica()) return 1;
    if (s.penna->larghezza <= 0) return 1;
    return std::max<LONG>(1, LarghezzaDispositivo(s.penna->larghezza));
}

bool ContestoDC::PennaCosmetica() const
{
    return LarghezzaPennaPixel() <= 1 && s.penna && s.penna->pennello.lbStyle == BS_SOLID;
}

const std::vector<uint8_t>& ContestoDC::MotivoTratteggio()
{
    if (versioneMotivo == versione) return motivo;
    versioneMotivo = versione;
    motivo.clear();
    if (!s.penna) return motivo;
    std::vector<int> lunghezze;
    switch (s.penna->Stile()) {
    case PS_DASH: lunghezze = {18, 6}; break;
    case PS_DOT: lunghezze = {3, 3}; break;
    case PS_DASHDOT: lunghezze = {9, 6, 3, 6}; break;
    case PS_DASHDOTDOT: lunghezze = {9, 3, 3, 3, 3, 3}; break;
    case PS_ALTERNATE: lunghezze = {1, 1}; break;
    case PS_USERSTYLE:
        for (DWORD l : s.penna->trattini) lunghezze.push_back(std::min<int>(4096, LarghezzaDispositivo(static_cast<LONG>(l))));
        if (lunghezze.size() % 2) lunghezze.insert(lunghezze.end(), lunghezze.begin(), lunghezze.end());
        break;
    default: return motivo;
    }
    for (size_t i = 0; i < lunghezze.size(); ++i) motivo.insert(motivo.end(), static_cast<size_t>(lunghezze[i]), (i % 2) == 0);
    if (motivo.empty()) motivo.push_back(1);
    return motivo;
}

QPen ContestoDC::PennaQt()
{
    if (PennaNulla()) return QPen(Qt::NoPen);
    const Penna& p = *s.penna;
    QPen pen;
    switch (p.pennello.lbStyle) {
    case BS_PATTERN:
    case BS_DIBPATTERNPT: pen.setBrush(QBrush(p.motivo)); break;
    case BS_HATCHED:
        pen.setBrush(QBrush(Tratteggio8x8(static_cast<int>(p.pennello.lbHatch), Colore(p.pennello.lbColor), Colore(s.coloreSfondo), s.modoSfondo == OPAQUE)));
        break;
    default: pen.setColor(QColor::fromRgb(Colore(p.pennello.lbColor))); break;
    }
    const int w = LarghezzaPennaPixel();
    if (w <= 1 && !(p.Geometrica() && p.pennello.lbStyle != BS_SOLID)) {
        pen.setWidth(0);
        pen.setCapStyle(Qt::FlatCap);
        pen.setJoinStyle(Qt::MiterJoin);
        const std::vector<uint8_t>& m = MotivoTratteggio();
        if (!m.empty()) {
            QList<qreal> trattini;
            size_t i = 0;
            while (i < m.size()) {
                size_t j = i;
                while (j < m.size() && m[j] == m[i]) ++j;
                trattini << qreal(j - i);
                i = j;
            }
            if (m[0] == 0) trattini.prepend(0.0001);
            if (trattini.size() % 2) trattini << 0.0001;
            pen.setDashPattern(trattini);
        }
        return pen;
    }
    pen.setWidth(w);
    if (p.tipo == OBJ_EXTPEN) {
        switch (p.stile & PS_ENDCAP_MASK) {
        case PS_ENDCAP_SQUARE: pen.setCapStyle(Qt::SquareCap); break;
        case PS_ENDCAP_FLAT: pen.setCapStyle(Qt::FlatCap); break;
        default: pen.setCapStyle(Qt::RoundCap); break;
        }
        switch (p.stile & PS_JOIN_MASK) {
        case PS_JOIN_BEVEL: pen.setJoinStyle(Qt::BevelJoin); break;
        case PS_JOIN_MITER: pen.setJoinStyle(Qt::MiterJoin); pen.setMiterLimit(10); break;
        default: pen.setJoinStyle(Qt::RoundJoin); break;
        }
        QList<qreal> trattini;
        switch (p.Stile()) {
        case PS_DASH: trattini = {3, 1}; break;
        case PS_DOT: trattini = {1, 1}; break;
        case PS_DASHDOT: trattini = {3, 1, 1, 1}; break;
        case PS_DASHDOTDOT: trattini = {3, 1, 1, 1, 1, 1}; break;
        case PS_USERSTYLE:
            // Lengths are logical units; Qt counts in pen widths.
            for (DWORD l : p.trattini) trattini << std::max(0.0001, LarghezzaDispositivo(static_cast<LONG>(l)) / double(w));
            if (trattini.size() % 2) trattini += trattini;
            break;
        default: break;
        }
        if (!trattini.isEmpty()) pen.setDashPattern(trattini);
    } else {
        // CreatePen: wide pens are solid with round ends and joins.
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
    }
    return pen;
}

QBrush ContestoDC::PennelloQt(const Pennello* p)
{
    if (!p || p->stile == BS_NULL) return QBrush(Qt::NoBrush);
    switch (p->stile) {
    case BS_HATCHED:
        return QBrush(Tratteggio8x8(static_cast<int>(p->tratteggio), Colore(p->colore), Colore(s.coloreSfondo), s.modoSfondo == OPAQUE));
    case BS_PATTERN:
    case BS_DIBPATTERNPT: {
        if (!p->motivoMono) return QBrush(p->motivo);
        // Monochrome patterns: black pixels take the text colour, white ones the background colour.
        QImage img = p->motivo.copy();
        const QRgb t = Colore(s.coloreTesto), b = Colore(s.coloreSfondo);
        for (int y = 0; y < img.height(); ++y) {
            QRgb* r = reinterpret_cast<QRgb*>(img.scanLine(y));
            for (int x = 0; x < img.width(); ++x) r[x] = (r[x] & 0xFFFFFF) ? b : t;
        }
        return QBrush(img);
    }
    default: return QBrush(QColor::fromRgb(Colore(p->colore)));
    }
}

void ContestoDC::AvanzaStile(int& indice, int64_t passi)
{
    const std::vector<uint8_t>& m = MotivoTratteggio();
    indice = m.empty() ? 0 : static_cast<int>((indice + passi % static_cast<int64_t>(m.size())) % static_cast<int64_t>(m.size()));
}

namespace {

// What Segna(QRect(a, b).normalized() & lim) adds, in whole numbers, grown into [l, r] x [t, f].
inline void AggiungiSegnoSegmento(QPoint a, QPoint b, const QRect& lim, int larghezza, int altezza, int& l, int& t,
                                  int& r, int& f)
{
    int sl = std::max(std::min(a.x(), b.x()), lim.left()), sr = std::min(std::max(a.x(), b.x()), lim.right());
    int st = std::max(std::min(a.y(), b.y()), lim.top()), sf = std::min(std::max(a.y(), b.y()), lim.bottom());
    if (lim.isNull() || sl > sr || st > sf) {
        sl = st = 0; // the empty rectangle, as QRect's intersection gives it
        sr = sf = -1;
    }
    sl = std::max(sl - 2, 0);
    st = std::max(st - 2, 0);
    sr = std::min(sr + 2, larghezza - 1);
    sf = std::min(sf + 2, altezza - 1);
    if (sl > sr || st > sf) return;
    l = std::min(l, sl);
    t = std::min(t, st);
    r = std::max(r, sr);
    f = std::max(f, sf);
}

// In MM_TEXT, a pen the one-pixel pass draws: what PennaNulla, PennaCosmetica and
// MotivoTratteggio allow (drawn, a solid brush, one pixel wide, no dash pattern), without their work.
bool PennaDiUnPixelPiena(const Penna& p)
{
    if (p.pennello.lbStyle != BS_SOLID) return false;
    switch (p.Stile()) {
    case PS_NULL:
    case PS_DASH:
    case PS_DOT:
    case PS_DASHDOT:
    case PS_DASHDOTDOT:
    case PS_ALTERNATE:
    case PS_USERSTYLE: return false;
    default: break;
    }
    return (p.tipo == OBJ_EXTPEN && !p.Geometrica()) || p.larghezza <= 1;
}

// TracciaSegmento's walk by pointer steps from p by (dx, dy), its end left out; p ends on the end.
inline void CamminaDentro(QRgb*& p, int dx, int dy, qsizetype riga, QRgb colore)
{
    const int adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
    QRgb* const fine = p + dx + dy * riga;
    if (adx <= 1 && ady <= 1) {
        if (adx | ady) *p = colore;
    } else {
        const bool xMaggiore = adx >= ady;
        const int nPassi = xMaggiore ? adx : ady;
        const qsizetype passoX = dx < 0 ? -1 : 1, passoY = dy < 0 ? -riga : riga;
        const qsizetype passoMaggiore = xMaggiore ? passoX : passoY, passoMinore = xMaggiore ? passoY : passoX;
        int64_t resto = nPassi;
        const int64_t due_n = 2 * int64_t(nPassi), due_m = 2 * int64_t(xMaggiore ? ady : adx);
        for (int k = 0; k < nPassi; ++k) {
            *p = colore;
            p += passoMaggiore;
            resto += due_m;
            if (resto >= due_n) {
                resto -= due_n;
                p += passoMinore;
            }
        }
    }
    p = fine;
}

} // namespace

void ContestoDC::SegnaArea(int l, int t, int r, int f)
{
    if (l > r || t > f) return;
    if (disegnato.isNull()) {
        disegnato = QRect(QPoint(l, t), QPoint(r, f));
        return;
    }
    if (l < disegnato.left()) disegnato.setLeft(l);
    if (t < disegnato.top()) disegnato.setTop(t);
    if (r > disegnato.right()) disegnato.setRight(r);
    if (f > disegnato.bottom()) disegnato.setBottom(f);
}

// Segna(QRect(a, b).normalized() & LimiteClip()) in whole numbers: a repaint marks every segment.
void ContestoDC::SegnaSegmento(QPoint a, QPoint b)
{
    const QRect lim = s.conClip ? LimiteClip() : QRect(0, 0, larghezza, altezza);
    int l = INT_MAX, t = INT_MAX, r = INT_MIN, f = INT_MIN;
    AggiungiSegnoSegmento(a, b, lim, larghezza, altezza, l, t, r, f);
    SegnaArea(l, t, r, f);
}

bool ContestoDC::SpezzataVeloce(const QPoint* v, size_t n, bool chiusa)
{
    // 32-bit DIB sections (the file preview's picture) take the walk too: Bitmap::Scrivi's
    // blue, green, red, 0 is the colour without alpha, rows running up from the last.
    const bool dib32 = dib && dib->bitPixel == 32 && dib->bits && dib->passoRiga == 4 * larghezza;
    if (!(immagine || dib32) || s.conClip || s.rop2 != R2_COPYPEN || !PuoDisegnare() || PennaNulla() ||
        !PennaCosmetica() || !MotivoTratteggio().empty())
        return false;
    // Solid one-pixel lines without clipping: what Segmento draws, with its checks made once.
    const QRgb colore = immagine ? Colore(s.penna->pennello.lbColor) | 0xFF000000u : Colore(s.penna->pennello.lbColor) & 0x00FFFFFFu;
    uint8_t* const bits = immagine ? bitsImmagine : dib->Riga(0);
    const qsizetype bpl = immagine ? bplImmagine : (dib->dalBasso ? -qsizetype(dib->passoRiga) : qsizetype(dib->passoRiga));
    const QRect lim(0, 0, larghezza, altezza);
    int l = INT_MAX, t = INT_MAX, r = INT_MIN, f = INT_MIN;
    const size_t segmenti = n - 1 + (chiusa ? 1 : 0);
    for (size_t i = 0; i < segmenti; ++i) {
        const QPoint a = v[i], b = v[(i + 1) % n];
        if (a == b) continue;
        AggiungiSegnoSegmento(a, b, lim, larghezza, altezza, l, t, r, f);
        if (a.x() >= 0 && a.x() < larghezza && b.x() >= 0 && b.x() < larghezza && a.y() >= 0 && a.y() < altezza &&
            b.y() >= 0 && b.y() < altezza) {
            QRgb* p = reinterpret_cast<QRgb*>(bits + a.y() * bpl) + a.x();
            CamminaDentro(p, b.x() - a.x(), b.y() - a.y(), bpl / 4, colore);
            continue;
        }
        TracciaSegmento(a.x(), a.y(), b.x(), b.y(), 0, 0, larghezza, altezza,
                        [&](int x, int y, int) { reinterpret_cast<QRgb*>(bits + y * bpl)[x] = colore; });
    }
    SegnaArea(l, t, r, f);
    indiceStile = 0;
    return true;
}


void ContestoDC::CalcolaCorsia()
{
    versioneCorsia = versione;
    corsiaPronta = s.modoMappa == MM_TEXT && s.orgFinestra.x == s.orgViewport.x && s.orgFinestra.y == s.orgViewport.y &&
                   !s.conClip && s.rop2 == R2_COPYPEN && s.penna && PennaDiUnPixelPiena(*s.penna);
    // A palette index is looked up at each drawing: SetPaletteEntries changes a selected palette in place.
    coloreCorsiaFisso = corsiaPronta && (s.penna->pennello.lbColor >> 24) != 0x01;
    if (coloreCorsiaFisso) coloreCorsia = Colore(s.penna->pennello.lbColor);
}

QRgb* ContestoDC::PixelCorsia(int x, int y, qsizetype& riga, QRgb& colore) const
{
    // 32-bit DIB sections: Bitmap::Scrivi's blue, green, red, 0, rows running up from the last.
    const QRgb penna = coloreCorsiaFisso ? coloreCorsia : Colore(s.penna->pennello.lbColor);
    colore = immagine ? penna | 0xFF000000u : penna & 0x00FFFFFFu;
    uint8_t* const bits = immagine ? bitsImmagine : dib->Riga(0);
    const qsizetype bpl = immagine ? bplImmagine : (dib->dalBasso ? -qsizetype(dib->passoRiga) : qsizetype(dib->passoRiga));
    riga = bpl / 4;
    return reinterpret_cast<QRgb*>(bits + y * bpl) + x;
}

bool ContestoDC::SpezzataDentro(const POINT* v, size_t n)
{
    // Inside the surface every segment is walked whole, and the segments' marked boxes join into the
    // points' box (a point only in repeated segments equals a neighbour that is in a drawn one).
    int xMin = v[0].x, xMax = v[0].x, yMin = v[0].y, yMax = v[0].y;
    bool traccia = false;
    for (size_t i = 0; i < n; ++i) {
        const int x = v[i].x, y = v[i].y;
        if (x < 0 || x >= larghezza || y < 0 || y >= altezza) return false;
        xMin = std::min(xMin, x);
        xMax = std::max(xMax, x);
        yMin = std::min(yMin, y);
        yMax = std::max(yMax, y);
        if (i > 0 && (x != v[i - 1].x || y != v[i - 1].y)) traccia = true;
    }
    if (!traccia) return true;
    qsizetype riga;
    QRgb colore;
    QRgb* p = PixelCorsia(v[0].x, v[0].y, riga, colore);
    for (size_t i = 1; i < n; ++i) CamminaDentro(p, v[i].x - v[i - 1].x, v[i].y - v[i - 1].y, riga, colore);
    SegnaArea(std::max(xMin - 2, 0), std::max(yMin - 2, 0), std::min(xMax + 2, larghezza - 1), std::min(yMax + 2, altezza - 1));
    indiceStile = 0;
    return true;
}

const std::vector<uint8_t>& ContestoDC::MotivoLargo(int w)
{
    if (versioneMotivoLargo == versione) return motivoLargo;
    versioneMotivoLargo = versione;
    motivoLargo.clear();
    // The lengths PennaQt gives Qt, in pixels: the standard styles in pen widths, the user's in units.
    std::vector<int> lunghezze;
    switch (s.penna->Stile()) {
    case PS_DASH: lunghezze = {3 * w, w}; break;
    case PS_DOT: lunghezze = {w, w}; break;
    case PS_DASHDOT: lunghezze = {3 * w, w, w, w}; break;
    case PS_DASHDOTDOT: lunghezze = {3 * w, w, w, w, w, w}; break;
    case PS_USERSTYLE:
        for (DWORD l : s.penna->trattini) lunghezze.push_back(std::clamp<LONG>(LarghezzaDispositivo(static_cast<LONG>(l)), 0, 4096));
        if (lunghezze.size() % 2) lunghezze.insert(lunghezze.end(), lunghezze.begin(), lunghezze.end());
        break;
    default: return motivoLargo;
    }
    for (size_t i = 0; i < lunghezze.size(); ++i) motivoLargo.insert(motivoLargo.end(), static_cast<size_t>(lunghezze[i]), (i % 2) == 0);
    // One without gaps is solid.
    if (std::find(motivoLargo.begin(), motivoLargo.end(), 0) == motivoLargo.end()) motivoLargo.clear();
    return motivoLargo;
}

bool ContestoDC::SpezzataLarga(const QPoint* v, size_t n, bool chiusa)
{
    if (!immagine || !bitsImmagine || !s.penna || s.rop2 != R2_COPYPEN || !PuoDisegnare()) return false;
    const Penna& p = *s.penna;
    if (p.tipo != OBJ_EXTPEN || !p.Geometrica() || p.pennello.lbStyle != BS_SOLID || (p.stile & PS_ENDCAP_MASK) != PS_ENDCAP_FLAT)
        return false;
    switch (p.Stile()) {
    case PS_SOLID:
    case PS_DASH:
    case PS_DOT:
    case PS_DASHDOT:
    case PS_DASHDOTDOT:
    case PS_USERSTYLE: break;
    default: return false;
    }
    const int w = LarghezzaPennaPixel();
    if (w < 2 || w > 16) return false;
    QRect lim = Superficie();
    if (s.conClip) {
        if (s.clip.rectCount() != 1) return false;
        lim &= s.clip.boundingRect();
    }
    const std::vector<uint8_t>& m = MotivoLargo(w);
    // A pattern of gaps only draws nothing.
    if (!m.empty() && std::all_of(m.begin(), m.end(), [](uint8_t x) { return x == 0; })) return true;
    const QRgb colore = Colore(p.pennello.lbColor) | 0xFF000000u;
    const size_t periodo = m.size();
    uint8_t* const bits = bitsImmagine;
    const qsizetype bpl = bplImmagine;
    const int l = lim.left(), t = lim.top(), r = lim.right() + 1, f = lim.bottom() + 1;
    if (l >= r || t >= f) return true;
    // The span across the major axis: w pixels from w / 2 before the line's pixel, as Qt covers a
    // flat-ended stroke of that width on an axis.
    const int prima = w / 2;
    size_t passo = 0; // the dash runs on along the polyline, as Qt's does
    const size_t segmenti = n - 1 + (chiusa ? 1 : 0);
    int minX = INT_MAX, minY = INT_MAX, maxX = INT_MIN, maxY = INT_MIN;
    for (size_t k = 0; k < segmenti; ++k) {
        const QPoint a = v[k], b = v[(k + 1) % n];
        if (a == b) continue;
        const bool xMaggiore = std::abs(int64_t(b.x()) - a.x()) >= std::abs(int64_t(b.y()) - a.y());
        const int64_t lunghezza = std::max(std::abs(int64_t(b.x()) - a.x()), std::abs(int64_t(b.y()) - a.y()));
        minX = std::min({minX, a.x(), b.x()});
        maxX = std::max({maxX, a.x(), b.x()});
        minY = std::min({minY, a.y(), b.y()});
        maxY = std::max({maxY, a.y(), b.y()});
        if (!periodo && (a.x() == b.x() || a.y() == b.y())) {
            // A solid stroke along an axis covers a rectangle (its end left out, as the walk's):
            // filled by rows. A large selection at a small scale is a cross of two per entity.
            const bool orizzontale = a.y() == b.y();
            const int64_t da = orizzontale ? a.x() : a.y(), fino = orizzontale ? b.x() : b.y();
            const int64_t inizio = fino > da ? da : fino + 1, oltre = fino > da ? fino : da + 1;
            const int64_t croce = int64_t(orizzontale ? a.y() : a.x()) - prima;
            const int64_t x0 = std::max<int64_t>(orizzontale ? inizio : croce, l);
            const int64_t x1 = std::min<int64_t>(orizzontale ? oltre : croce + w, r);
            const int64_t y0 = std::max<int64_t>(orizzontale ? croce : inizio, t);
            const int64_t y1 = std::min<int64_t>(orizzontale ? croce + w : oltre, f);
            for (int64_t y = y0; x0 < x1 && y < y1; ++y)
                std::fill(reinterpret_cast<QRgb*>(bits + y * bpl) + x0, reinterpret_cast<QRgb*>(bits + y * bpl) + x1, colore);
            continue;
        }
        const size_t base = passo;
        // Qt lays the dashes along the line's length, not its major axis: a slanting line's pixels
        // step further than one.
        const double lungo = std::hypot(double(b.x() - a.x()), double(b.y() - a.y()));
        const double scala = lungo / static_cast<double>(lunghezza);
        TracciaSegmento(a.x(), a.y(), b.x(), b.y(), l - w, t - w, r + w, f + w, [&](int x, int y, int i) {
            if (periodo && !m[(base + static_cast<size_t>(i * scala)) % periodo]) return;
            if (xMaggiore) {
                if (x < l || x >= r) return;
                const int y0 = std::max(y - prima, t), y1 = std::min(y - prima + w, f);
                for (int yy = y0; yy < y1; ++yy) reinterpret_cast<QRgb*>(bits + yy * bpl)[x] = colore;
            } else {
                if (y < t || y >= f) return;
                const int x0 = std::max(x - prima, l), x1 = std::min(x - prima + w, r);
                QRgb* riga = reinterpret_cast<QRgb*>(bits + y * bpl);
                for (int xx = x0; xx < x1; ++xx) riga[xx] = colore;
            }
        });
        if (periodo) passo = (passo + static_cast<size_t>(std::llround(lungo)) % periodo) % periodo;
    }
    if (minX <= maxX) {
        const QRect segno = QRect(QPoint(minX - w, minY - w), QPoint(maxX + w, maxY + w)) & lim;
        if (!segno.isEmpty()) SegnaArea(std::max(segno.left() - 2, 0), std::max(segno.top() - 2, 0),
                                        std::min(segno.right() + 2, larghezza - 1), std::min(segno.bottom() + 2, altezza - 1));
    }
    indiceStile = 0;
    return true;
}

bool ContestoDC::LineaDentro(POINT a, POINT b)
{
    if (a.x < 0 || a.x >= larghezza || a.y < 0 || a.y >= altezza || b.x < 0 || b.x >= larghezza || b.y < 0 || b.y >= altezza)
        return false;
    if (a.x == b.x && a.y == b.y) return true;
    qsizetype riga;
    QRgb colore;
    QRgb* p = PixelCorsia(a.x, a.y, riga, colore);
    CamminaDentro(p, b.x - a.x, b.y - a.y, riga, colore);
    SegnaArea(std::max(std::min(a.x, b.x) - 2, 0), std::max(std::min(a.y, b.y) - 2, 0), std::min(std::max(a.x, b.x) + 2, larghezza - 1),
              std::min(std::max(a.y, b.y) + 2, altezza - 1));
    indiceStile = 0;
    return true;
}

void ContestoDC::Segmento(QPoint a, QPoint b, int& indiceStile)
{
    const int64_t lunghezza = std::max(std::abs(int64_t(b.x()) - a.x()), std::abs(int64_t(b.y()) - a.y()));
    const int base = indiceStile;
    const std::vector<uint8_t>& m = MotivoTratteggio();
    const int64_t periodo = static_cast<int64_t>(m.size());
    indiceStile = m.empty() ? 0 : static_cast<int>((indiceStile + lunghezza % periodo) % periodo);
    if (!PuoDisegnare() || PennaNulla() || s.rop2 == R2_NOP || lunghezza == 0) return;
    SegnaSegmento(a, b);
    if (!immagine && !dib) {
        EseguiQt(QRect(a, b).normalized().adjusted(-2, -2, 2, 2), s.rop2, [&](QPainter& p) {
            p.setPen(PennaQt());
            p.drawLine(a, b);
        });
        return;
    }
    const QRgb colore = Colore(s.penna->pennello.lbColor) | 0xFF000000u;
    const QRgb sfondo = Colore(s.coloreSfondo) | 0xFF000000u;
    const bool opaco = s.modoSfondo == OPAQUE;
    const int rop = s.rop2;
    const QRect sup = Superficie();

    auto perRettangolo = [&](auto&& traccia) {
        if (!s.conClip) {
            traccia(sup);
            return;
        }
        for (const QRect& r : s.clip) traccia(r & sup);
    };

    if (immagine) {
        uint8_t* const bits = bitsImmagine;
        const qsizetype bpl = bplImmagine;
        if (m.empty() && rop == R2_COPYPEN) {
            perRettangolo([&](const QRect& r) {
                TracciaSegmento(a.x(), a.y(), b.x(), b.y(), r.left(), r.top(), r.right() + 1, r.bottom() + 1,
                                [&](int x, int y, int) { reinterpret_cast<QRgb*>(bits + y * bpl)[x] = colore; });
            });
            return;
        }
        const size_t n = m.size();
        perRettangolo([&](const QRect& r) {
            TracciaSegmento(a.x(), a.y(), b.x(), b.y(), r.left(), r.top(), r.right() + 1, r.bottom() + 1, [&](int x, int y, int i) {
                const bool acceso = n == 0 || m[static_cast<size_t>(base + i) % n];
                if (!acceso && !opaco) return;
                QRgb& px = reinterpret_cast<QRgb*>(bits + y * bpl)[x];
                px = 0xFF000000u | ApplicaRop2(rop, acceso ? colore : sfondo, px);
            });
        });
        return;
    }
    if (m.empty() && rop == R2_COPYPEN && dib->bitPixel == 32) {
        // Solid lines on 32-bit DIBs (the file pictures): the bytes Bitmap::Scrivi would write,
        // written in place; the surface is the bitmap, so the traced pixels lie inside it.
        const uint8_t blu = static_cast<uint8_t>(qBlue(colore)), verde = static_cast<uint8_t>(qGreen(colore)),
                      rosso = static_cast<uint8_t>(qRed(colore));
        perRettangolo([&](const QRect& r) {
            TracciaSegmento(a.x(), a.y(), b.x(), b.y(), r.left(), r.top(), r.right() + 1, r.bottom() + 1, [&](int x, int y, int) {
                uint8_t* p = dib->Riga(y) + 4 * static_cast<size_t>(x);
                p[0] = blu;
                p[1] = verde;
                p[2] = rosso;
                p[3] = 0;
            });
        });
        return;
    }
    const size_t n = m.size();
    perRettangolo([&](const QRect& r) {
        TracciaSegmento(a.x(), a.y(), b.x(), b.y(), r.left(), r.top(), r.right() + 1, r.bottom() + 1, [&](int x, int y, int i) {
            const bool acceso = n == 0 || m[static_cast<size_t>(base + i) % n];
            if (!acceso && !opaco) return;
            const QRgb c = acceso ? colore : sfondo;
            dib->Scrivi(x, y, rop == R2_COPYPEN ? c : ApplicaRop2(rop, c, dib->Leggi(x, y)));
        });
    });
}

void ContestoDC::ScriviPixel(int x, int y, QRgb colore, int rop)
{
    if (!PuoDisegnare() || rop == R2_NOP) return;
    if (x < 0 || y < 0 || x >= larghezza || y >= altezza) return;
    if (s.conClip && !s.clip.contains(QPoint(x, y))) return;
    // Segna's margin of 2 and cut to the surface, without the rectangle union: one pixel per tiny entity.
    SegnaArea(std::max(x - 2, 0), std::max(y - 2, 0), std::min(x + 2, larghezza - 1), std::min(y + 2, altezza - 1));
    if (immagine) {
        QRgb& px = reinterpret_cast<QRgb*>(bitsImmagine + y * bplImmagine)[x];
        px = 0xFF000000u | (rop == R2_COPYPEN ? colore : ApplicaRop2(rop, colore, px));
    } else if (dib && dib->bitPixel == 32 && rop == R2_COPYPEN) {
        // Bitmap::Scrivi's blue, green, red, 0 in one store: one pixel per tiny entity of a preview.
        reinterpret_cast<QRgb*>(dib->Riga(y))[x] = colore & 0x00FFFFFFu;
    } else if (dib) {
        dib->Scrivi(x, y, rop == R2_COPYPEN ? colore : ApplicaRop2(rop, colore, dib->Leggi(x, y)));
    } else if (QPainter* p = Pittore(R2_COPYPEN)) {
        p->fillRect(QRect(x, y, 1, 1), QColor::fromRgb(colore));
    }
}

QRgb ContestoDC::LeggiPixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= larghezza || y >= altezza) return 0;
    if (immagine) return reinterpret_cast<const QRgb*>(bitsImmagine + y * bplImmagine)[x] | 0xFF000000u;
    if (dib) return dib->Leggi(x, y);
    return 0;
}

void ContestoDC::CombinaMaschera(const QImage& maschera, QPoint origine, int rop)
{
    for (int y = 0; y < maschera.height(); ++y) {
        const QRgb* riga = reinterpret_cast<const QRgb*>(maschera.constScanLine(y));
        for (int x = 0; x < maschera.width(); ++x) {
            const QRgb sorgente = riga[x];
            if (qAlpha(sorgente) < 128) continue;
            const int X = origine.x() + x, Y = origine.y() + y;
            const QRgb c = qUnpremultiply(sorgente) | 0xFF000000u;
            if (immagine) {
                QRgb& px = reinterpret_cast<QRgb*>(bitsImmagine + Y * bplImmagine)[X];
                px = 0xFF000000u | (rop == R2_COPYPEN ? c : ApplicaRop2(rop, c, px));
            } else {
                dib->Scrivi(X, Y, rop == R2_COPYPEN ? c : ApplicaRop2(rop, c, dib->Leggi(X, Y)));
            }
        }
    }
}

RecordDC ContestoDC::NuovoRecord(TipoRecordDC t) const
{
    RecordDC r;
    r.tipo = t;
    if (s.penna) {
        r.stilePenna = s.penna->stile;
        r.larghezzaPenna = LarghezzaPennaPixel();
        r.colorePenna = s.penna->pennello.lbColor;
        r.trattiniPenna = s.penna->trattini;
    }
    if (s.pennello) {
        r.stilePennello = s.pennello->stile;
        r.colorePennello = s.pennello->colore;
        r.tratteggio = s.pennello->tratteggio;
    }
    if (s.font) {
        r.faccia = s.font->lf.lfFaceName;
        r.altezzaFont = s.font->lf.lfHeight;
        r.inclinazione = s.font->lf.lfEscapement;
        r.peso = s.font->lf.lfWeight;
        r.corsivo = s.font->lf.lfItalic != 0;
        r.sottolineato = s.font->lf.lfUnderline != 0;
    }
    r.allineamento = s.allineamento;
    r.coloreTesto = s.coloreTesto;
    r.coloreSfondo = s.coloreSfondo;
    r.modoSfondo = s.modoSfondo;
    r.rop2 = s.rop2;
    r.stampa = stampa;
    return r;
}

} // namespace gdi
