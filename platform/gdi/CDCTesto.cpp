// Fonts resolved for the device, and text output: TextOut, ExtTextOut, DrawText, measures.
#include <QFontInfo>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QPaintEngine>
#include <QStringList>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "platform/core/detail/QtTesto.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/CFont.h"
#include "platform/gdi/detail/ContestoDC.h"

using namespace gdi;

namespace {

QString Testo(LPCSTR text, int length)
{
    if (!text || length <= 0) return QString();
    return InQString(CString(text, length));
}

LONG Intero(double v) { return static_cast<LONG>(std::lround(v)); }

// The text of a call, up to its first NUL, in a buffer kept per thread: a repaint converts
// thousands of labels.
const QString& TestoRiusato(LPCSTR text, int length)
{
    thread_local QString buffer;
    int n = 0;
    while (n < length && text[n]) ++n;
    buffer.resize(n);
    char16_t* u = reinterpret_cast<char16_t*>(buffer.data());
    for (int i = 0; i < n; ++i) u[i] = UnicodeDaCP1252(static_cast<unsigned char>(text[i]));
    return buffer;
}

} // namespace

const FontRisolto& ContestoDC::Font()
{
    if (fontValido) return *fontCorrente;
    const double scalaY = s.modoMappa == MM_TEXT ? 1.0 : std::fabs(ScalaY());
    const double scalaX = s.modoMappa == MM_TEXT ? 1.0 : std::fabs(ScalaX());
    const double spaziatura = s.spaziatura * scalaX;
    const bool memoria = CacheFontAttiva() && s.font;
    if (memoria) {
        for (FontRecente& r : fontRecenti)
            if (r.font == s.font && r.scalaX == scalaX && r.scalaY == scalaY && r.dpiY == dpiY && r.spaziatura == spaziatura) {
                fontCorrente = &r.risolto;
                fontValido = true;
                return *fontCorrente;
            }
    }
    LOGFONT lf{};
    if (s.font) lf = s.font->lf;
    lf.lfFaceName[LF_FACESIZE - 1] = '\0';
    FontRecente& r = fontRecenti[prossimoFontRecente];
    prossimoFontRecente = (prossimoFontRecente + 1) % static_cast<int>(std::size(fontRecenti));
    r.risolto = RisolviFont(lf, scalaX, scalaY, dpiY);
    r.risolto.spaziatura = spaziatura;
    r.font = memoria ? s.font : nullptr;
    r.scalaX = scalaX;
    r.scalaY = scalaY;
    r.dpiY = dpiY;
    r.spaziatura = spaziatura;
    fontCorrente = &r.risolto;
    fontValido = true;
    return *fontCorrente;
}

namespace {

// Whole-pixel advance of each character, as GDI measures and places them.
void Posizioni(const FontRisolto& f, const Disposizione& d, std::vector<double>& posizioni)
{
    posizioni.assign(d.avanzamenti.size() + 1, 0.0);
    for (size_t i = 0; i < d.avanzamenti.size(); ++i) posizioni[i + 1] = posizioni[i] + d.avanzamenti[i] + f.spaziatura;
}

std::vector<double> Avanzamenti(const FontRisolto& f, const QString& t)
{
    std::vector<double> posizioni;
    Posizioni(f, *DisposizioneTesto(f, t), posizioni);
    return posizioni;
}

int Larghezza(const FontRisolto& f, const QString& t) { return static_cast<int>(std::lround(Avanzamenti(f, t).back())); }

// The layout of n bytes (no NUL) in f, found by the bytes when kept; otherwise measured, held by
// `propria`, with the converted string in `t` (else t stays null: converted only when needed).
const Disposizione* DisposizioneDiByte(const FontRisolto& f, LPCSTR text, int n, std::shared_ptr<const Disposizione>& propria,
                                       const QString*& t)
{
    if (const Disposizione* d = TrovaTesto8(f, text, n)) return d;
    t = &TestoRiusato(text, n);
    propria = DisposizioneTesto(f, *t);
    RicordaTesto8(f, text, n, propria);
    return propria.get();
}

// Where d's characters start under the DC's spacing (d's own when none; else a per-thread
// buffer, good until the next call), and the whole width.
int LarghezzaSpaziata(const FontRisolto& f, const Disposizione& d, const std::vector<double>*& posizioni)
{
    if (f.spaziatura == 0) {
        posizioni = &d.posizioni;
        return d.larghezza;
    }
    thread_local std::vector<double> spaziate;
    Posizioni(f, d, spaziate);
    posizioni = &spaziate;
    return static_cast<int>(std::lround(spaziate.back()));
}

// The spaced width of n bytes (no NUL) in f, 0 for none: what a measure reports.
int LarghezzaDiByte(const FontRisolto& f, LPCSTR text, int n)
{
    if (n <= 0) return 0;
    std::shared_ptr<const Disposizione> propria;
    const QString* t = nullptr;
    const std::vector<double>* posizioni = nullptr;
    return LarghezzaSpaziata(f, *DisposizioneDiByte(f, text, n, propria, t), posizioni);
}

// The glyphs of a line as DisegnaRiga places them, drawn by Qt on p.
struct RigaQt
{
    const FontRisolto& f;
    const QString& testo;
    const Disposizione* d;      // null: character by character
    const std::vector<double>& pos;
    double dx, base, larghezza;
    const QRect* ritaglio;
    bool opaco, inclinato;
};

void DisegnaRigaQt(QPainter& p, QPointF rif, const RigaQt& r, const QColor& coloreTesto, const QColor& coloreSfondo)
{
    const bool glifi = r.d && !r.d->glifi.isEmpty();
    // The same glyphs at the same points as character by character below, without shaping each
    // character again: x to 1/64 pixel towards zero, as a line's start is taken, then moved
    // to the reference point.
    const bool raster = glifi && p.paintEngine() && p.paintEngine()->type() == QPaintEngine::Raster;
    auto corsa = [&](QPointF origine) {
        QList<QPointF> punti(r.testo.size());
        for (qsizetype i = 0; i < r.testo.size(); ++i)
            punti[i] = QPointF(origine.x() + static_cast<int>((r.dx + r.pos[static_cast<size_t>(i)]) * 64.0) / 64.0,
                               origine.y() + r.base);
        QGlyphRun g;
        g.setRawFont(r.d->grezzo);
        g.setGlyphIndexes(r.d->glifi);
        g.setPositions(punti);
        return g;
    };
    if (raster && !r.ritaglio && !r.opaco && !r.inclinato && p.transform().isIdentity()) {
        const QPen penna = p.pen();
        p.setPen(coloreTesto);
        p.drawGlyphRun(QPointF(), corsa(rif));
        p.setPen(penna);
        return;
    }
    p.save();
    if (r.ritaglio) p.setClipRect(*r.ritaglio, Qt::IntersectClip);
    p.translate(rif);
    if (r.inclinato) p.rotate(-r.f.inclinazione);
    if (r.opaco) p.fillRect(QRectF(r.dx, r.base - r.f.ascesa, r.larghezza, r.f.ascesa + r.f.discesa), coloreSfondo);
    p.setPen(coloreTesto);
    if (raster && p.transform().type() <= QTransform::TxTranslate) {
        p.drawGlyphRun(QPointF(), corsa(QPointF()));
    } else {
        p.setFont(r.f.font);
        for (int i = 0; i < r.testo.size(); ++i) p.drawText(QPointF(r.dx + r.pos[static_cast<size_t>(i)], r.base), QString(r.testo[i]));
    }
    p.restore();
}

// Stand-in colours the line is drawn with once, to read back which pixels are text and background.
constexpr QRgb PROVA_TESTO = 0xFFFF0000u;
constexpr QRgb PROVA_SFONDO = 0xFF00FF00u;

// The kept pixels of d for an alignment, spacing, mode and turn; null when not made yet.
const ImmagineTesto* TrovaImmagineRiga(const Disposizione& d, UINT allineamento, double spaziatura, bool opaco, bool ruotata)
{
    auto uguale = [&](const ImmagineTesto& i) {
        return i.allineamento == allineamento && i.spaziatura == spaziatura && i.opaco == opaco && i.ruotata == ruotata;
    };
    if (const ImmagineTesto* u = d.ultimaImmagine.load(std::memory_order_acquire); u && uguale(*u)) return u;
    std::lock_guard<std::mutex> blocco(d.mutexImmagini);
    for (const auto& i : d.immagini)
        if (uguale(*i)) {
            d.ultimaImmagine.store(i.get(), std::memory_order_release);
            return i.get();
        }
    return nullptr;
}

// Qt's pixels of a line drawn at an integral point, as runs around it: the same pixels land at
// every integral point, moved by whole pixels (turned lines only where they lie wholly on the
// surface: Qt places their edges differently where they cross its border or a clip). Made once
// per string, alignment, spacing and mode; the angle is the font's.
const ImmagineTesto* ImmagineRiga(const RigaQt& r, int raggio, UINT allineamento)
{
    const Disposizione& d = *r.d;
    if (const ImmagineTesto* u = TrovaImmagineRiga(d, allineamento, r.f.spaziatura, r.opaco, r.inclinato)) return u;
    std::lock_guard<std::mutex> blocco(d.mutexImmagini);
    for (const auto& i : d.immagini) // made meanwhile by another thread
        if (i->allineamento == allineamento && i->spaziatura == r.f.spaziatura && i->opaco == r.opaco && i->ruotata == r.inclinato)
            return i.get();
    if (d.immagini.size() >= 8) return nullptr;
    auto nuova = std::make_unique<ImmagineTesto>();
    nuova->allineamento = allineamento;
    nuova->spaziatura = r.f.spaziatura;
    nuova->opaco = r.opaco;
    nuova->ruotata = r.inclinato;
    const int lato = 2 * raggio + 1;
    QImage prova(lato, lato, QImage::Format_ARGB32_Premultiplied);
    prova.fill(0);
    {
        QPainter p(&prova);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setRenderHint(QPainter::TextAntialiasing, false);
        RigaQt intera = r; // the whole line: a clip is applied when the runs are filled
        intera.ritaglio = nullptr;
        DisegnaRigaQt(p, QPointF(raggio, raggio), intera, QColor::fromRgb(PROVA_TESTO), QColor::fromRgb(PROVA_SFONDO));
    }
    bool valida = true;
    std::vector<TrattoTesto>& tratti = nuova->tratti;
    // A row's background is one stretch of the filled box, whatever text lies on it: it goes
    // first as one run, the text's runs over it.
    for (int y = 0; y < lato && valida; ++y) {
        const QRgb* riga = reinterpret_cast<const QRgb*>(prova.constScanLine(y));
        int primoSfondo = -1, ultimoSfondo = -1;
        for (int x = 0; x < lato; ++x) {
            const QRgb v = riga[x];
            if (v == 0 || v == PROVA_TESTO) continue;
            if (v != PROVA_SFONDO) {
                valida = false; // blended edges: only Qt draws them right
                break;
            }
            if (primoSfondo < 0) primoSfondo = x;
            ultimoSfondo = x;
        }
        if (!valida) break;
        if (primoSfondo >= 0)
            tratti.push_back(TrattoTesto{static_cast<int16_t>(y - raggio), static_cast<int16_t>(primoSfondo - raggio),
                                         static_cast<int16_t>(ultimoSfondo + 1 - raggio), 1});
        for (int x = 0; x < lato;) {
            if (riga[x] != PROVA_TESTO) {
                ++x;
                continue;
            }
            int fine = x + 1;
            while (fine < lato && riga[fine] == PROVA_TESTO) ++fine;
            tratti.push_back(TrattoTesto{static_cast<int16_t>(y - raggio), static_cast<int16_t>(x - raggio),
                                         static_cast<int16_t>(fine - raggio), 0});
            x = fine;
        }
    }
    if (!tratti.empty()) {
        nuova->sinistra = nuova->alto = INT_MAX;
        nuova->destra = nuova->basso = INT_MIN;
        for (const TrattoTesto& t : tratti) {
            nuova->sinistra = std::min<int>(nuova->sinistra, t.x0);
            nuova->destra = std::max<int>(nuova->destra, t.x1);
            nuova->alto = std::min<int>(nuova->alto, t.dy);
            nuova->basso = std::max<int>(nuova->basso, t.dy + 1);
        }
    }
    nuova->valida = valida && RiservaTrattiTesto(tratti.size());
    if (!nuova->valida) std::vector<TrattoTesto>().swap(tratti);
    d.immagini.push_back(std::move(nuova));
    d.ultimaImmagine.store(d.immagini.back().get(), std::memory_order_release);
    return d.immagini.back().get();
}

// The runs filled at an integral device point, inside the surface and the clip region.
void RiempiImmagine(ContestoDC& c, QPoint rif, const ImmagineTesto& m, QRgb testo, QRgb sfondo, const QRect* ritaglio)
{
    uint8_t* const bits = c.bitsImmagine;
    const qsizetype bpl = c.bplImmagine;
    const QRect sup = ritaglio ? c.Superficie() & *ritaglio : c.Superficie();
    if (!c.s.conClip && !ritaglio && rif.x() + m.sinistra >= 0 && rif.y() + m.alto >= 0 && rif.x() + m.destra <= sup.width() &&
        rif.y() + m.basso <= sup.height()) {
        // Wholly on the surface: no run needs cutting.
        uint8_t* const origine = bits + rif.y() * bpl + static_cast<qsizetype>(rif.x()) * 4;
        for (const TrattoTesto& t : m.tratti) {
            QRgb* riga = reinterpret_cast<QRgb*>(origine + t.dy * bpl);
            const QRgb v = t.sfondo ? sfondo : testo;
            for (int x = t.x0; x < t.x1; ++x) riga[x] = v;
        }
        return;
    }
    auto riempi = [&](const QRect& r) {
        const int sx = r.left(), sy = r.top(), ex = r.right() + 1, ey = r.bottom() + 1;
        for (const TrattoTesto& t : m.tratti) {
            const int y = rif.y() + t.dy;
            if (y < sy || y >= ey) continue;
            const int x0 = std::max(sx, rif.x() + t.x0), x1 = std::min(ex, rif.x() + t.x1);
            if (x0 >= x1) continue;
            QRgb* riga = reinterpret_cast<QRgb*>(bits + y * bpl);
            std::fill(riga + x0, riga + x1, t.sfondo ? sfondo : testo);
        }
    };
    if (!c.s.conClip) {
        riempi(sup);
        return;
    }
    for (const QRect& r : c.s.clip) riempi(r & sup);
}

// Whether a level line at the device point rif, within raggio of it, can be filled from kept
// pixels on c's surface: a 32-bit picture, an integral point, a label up to a few hundred pixels
// (a larger one would need a picture of megabytes to read back).
bool RigaDaPixelTenuti(const ContestoDC& c, QPointF rif, double raggio)
{
    // Whole within ±1e9 (not a NaN) compared through a whole number: cheaper than floor.
    if (!c.bitsImmagine || c.dib || !(std::fabs(rif.x()) < 1e9) || !(std::fabs(rif.y()) < 1e9) || raggio >= 512 ||
        static_cast<double>(static_cast<int64_t>(rif.x())) != rif.x() || static_cast<double>(static_cast<int64_t>(rif.y())) != rif.y())
        return false;
    const QImage::Format formato = c.immagine ? c.immagine->format() : QImage::Format_Invalid;
    return formato == QImage::Format_RGB32 || formato == QImage::Format_ARGB32 || formato == QImage::Format_ARGB32_Premultiplied;
}

// Whether kept pixels m of a turned line may be filled at rif: wholly on the surface, no clip.
bool RuotataDentro(const ContestoDC& c, QPointF rif, const ImmagineTesto& m)
{
    const int rx = static_cast<int>(rif.x()), ry = static_cast<int>(rif.y());
    return !c.s.conClip && rx + m.sinistra >= 0 && ry + m.alto >= 0 && rx + m.destra <= c.larghezza && ry + m.basso <= c.altezza;
}

// The kept pixels m of a line at rif filled in the DC's colours, inside ritaglio when given, its
// box marked as drawn.
void RiempiRigaTenuta(ContestoDC& c, QPointF rif, double raggio, const ImmagineTesto& m, const QRect* ritaglio = nullptr)
{
    const int rx = static_cast<int>(rif.x()), ry = static_cast<int>(rif.y());
    if (ritaglio) {
        // As Qt's drawing marks it.
        c.Segna(QRectF(rif.x() - raggio, rif.y() - raggio, 2 * raggio, 2 * raggio).toAlignedRect() & *ritaglio & c.LimiteClip());
    } else if (c.s.conClip || std::floor(raggio) != raggio) {
        const QRect ingombro = QRectF(rif.x() - raggio, rif.y() - raggio, 2 * raggio, 2 * raggio).toAlignedRect();
        if (c.s.conClip) {
            c.Segna(ingombro & c.LimiteClip());
        } else {
            const int l = std::max(ingombro.left(), 0), t = std::max(ingombro.top(), 0);
            const int r = std::min(ingombro.right(), c.larghezza - 1), f = std::min(ingombro.bottom(), c.altezza - 1);
            if (l <= r && t <= f) c.SegnaArea(std::max(l - 2, 0), std::max(t - 2, 0), std::min(r + 2, c.larghezza - 1), std::min(f + 2, c.altezza - 1));
            else c.SegnaArea(0, 0, std::min(1, c.larghezza - 1), std::min(1, c.altezza - 1));
        }
    } else {
        // The same box in whole numbers (the point and the radius are whole): inside out only
        // when it misses the surface.
        const int k = static_cast<int>(raggio);
        const int l = std::max(rx - k, 0), t = std::max(ry - k, 0);
        const int r = std::min(rx + k - 1, c.larghezza - 1), f = std::min(ry + k - 1, c.altezza - 1);
        if (l <= r && t <= f) c.SegnaArea(std::max(l - 2, 0), std::max(t - 2, 0), std::min(r + 2, c.larghezza - 1), std::min(f + 2, c.altezza - 1));
        else c.SegnaArea(0, 0, std::min(1, c.larghezza - 1), std::min(1, c.altezza - 1));
    }
    RiempiImmagine(c, QPoint(rx, ry), m, c.Colore(c.s.coloreTesto) | 0xFF000000u, c.Colore(c.s.coloreSfondo) | 0xFF000000u, ritaglio);
}

// Text at a device reference point under the DC's alignment. With `immagine`, a line drawn at an
// integral point into a picture is filled from its kept pixels.
void DisegnaRiga(ContestoDC& c, QPointF rif, const QString& testo, double larghezza, const QRect* ritaglio,
                 const std::vector<double>* posizioni, UINT a, bool ruota, const Disposizione* d = nullptr,
                 bool immagine = false)
{
    if (!c.PuoDisegnare() || testo.isEmpty()) return;
    const FontRisolto& f = c.Font();
    const double dx = (a & TA_CENTER) == TA_CENTER ? -larghezza / 2 : (a & TA_RIGHT) ? -larghezza : 0.0;
    const double base = (a & TA_BASELINE) == TA_BASELINE ? 0.0 : (a & TA_BOTTOM) ? -f.discesa : f.ascesa;
    const double raggio = larghezza + f.ascesa + f.discesa + 4;
    const bool opaco = c.s.modoSfondo == OPAQUE;
    std::shared_ptr<const Disposizione> propria;
    if (!d && f.testi) {
        propria = DisposizioneTesto(f, testo);
        d = propria.get();
    }
    const bool inclinato = ruota && f.inclinazione != 0;
    std::vector<double> propri;
    if (!posizioni) propri = Avanzamenti(f, testo);
    const RigaQt riga{f, testo, d, posizioni ? *posizioni : propri, dx, base, larghezza, ritaglio, opaco, inclinato};
    // Within a clip rectangle a level line's pixels are its kept ones cut by the rectangle.
    if (immagine && d && f.testi && RigaDaPixelTenuti(c, rif, raggio)) {
        const ImmagineTesto* m = ImmagineRiga(riga, static_cast<int>(std::ceil(raggio)) + 2, a);
        if (m && m->valida && (!inclinato || (!ritaglio && RuotataDentro(c, rif, *m)))) {
            RiempiRigaTenuta(c, rif, raggio, *m, ritaglio);
            return;
        }
    }
    QRect ingombro = QRectF(rif.x() - raggio, rif.y() - raggio, 2 * raggio, 2 * raggio).toAlignedRect();
    if (ritaglio) ingombro &= *ritaglio;
    const QRgb coloreTesto = c.Colore(c.s.coloreTesto);
    const QRgb coloreSfondo = c.Colore(c.s.coloreSfondo);
    c.EseguiQt(ingombro, R2_COPYPEN, [&](QPainter& p) {
        DisegnaRigaQt(p, rif, riga, QColor::fromRgb(coloreTesto), QColor::fromRgb(coloreSfondo));
    });
}

void RegistraTesto(ContestoDC& c, QPointF rif, LPCSTR text, int length, UINT opzioni, const QRect* r)
{
    if (!c.registro) return;
    RecordDC rec = c.NuovoRecord(TipoRecordDC::Testo);
    rec.punti = {CPoint(Intero(rif.x()), Intero(rif.y()))};
    rec.testo = CString(text, length);
    rec.opzioni = opzioni;
    if (r) rec.rettangolo = CRect(r->left(), r->top(), r->right() + 1, r->bottom() + 1);
    c.Registra(std::move(rec));
}

QRect RettangoloDispositivoTesto(const ContestoDC& c, const RECT& r)
{
    const POINT a = c.ADispositivo(r.left, r.top), z = c.ADispositivo(r.right, r.bottom);
    return QRect(QPoint(std::min(a.x, z.x), std::min(a.y, z.y)), QPoint(std::max(a.x, z.x) - 1, std::max(a.y, z.y) - 1));
}

// Moves the current position past text drawn with TA_UPDATECP.
void AvanzaPosizione(ContestoDC& c, QPointF rif, double larghezza)
{
    const UINT a = c.s.allineamento;
    double avanzamento = (a & TA_CENTER) == TA_CENTER ? 0.0 : (a & TA_RIGHT) ? -larghezza : larghezza;
    const double ang = c.Font().inclinazione * M_PI / 180.0;
    const QPointF fine = rif + QPointF(avanzamento * std::cos(ang), -avanzamento * std::sin(ang));
    c.s.posizione = c.ALogico(Intero(fine.x()), Intero(fine.y()));
}

} // namespace

BOOL CDC::TextOut(int x, int y, LPCSTR text, int length)
{
    ContestoDC* c = m_contesto.get();
    if (!c || length < 0 || (!text && length > 0)) return FALSE;
    const bool dallaPosizione = (c->s.allineamento & TA_UPDATECP) != 0;
    const QPointF rif = dallaPosizione ? c->ADispositivoF(c->s.posizione.x, c->s.posizione.y) : c->ADispositivoF(x, y);
    if (c->registro) RegistraTesto(*c, rif, text, length, 0, nullptr);
    const void* nul = length > 0 ? std::memchr(text, 0, static_cast<size_t>(length)) : nullptr;
    const int n = nul ? static_cast<int>(static_cast<const char*>(nul) - text) : length; // up to the first NUL
    if (n <= 0) return TRUE;
    const FontRisolto& f = c->Font();
    // A label drawn before is found by its bytes; the string is converted only when needed.
    const QString* t = nullptr;
    std::shared_ptr<const Disposizione> propria;
    const Disposizione* d = DisposizioneDiByte(f, text, n, propria, t);
    const std::vector<double>* posizioni = nullptr;
    const double larghezza = LarghezzaSpaziata(f, *d, posizioni);
    const UINT a = c->s.allineamento;
    const double raggio = larghezza + f.ascesa + f.discesa + 4;
    const ImmagineTesto* m = nullptr;
    const bool ruotata = f.inclinazione != 0;
    if (f.testi && c->PuoDisegnare() && RigaDaPixelTenuti(*c, rif, raggio))
        m = TrovaImmagineRiga(*d, a, f.spaziatura, c->s.modoSfondo == OPAQUE, ruotata);
    if (m && m->valida && (!ruotata || RuotataDentro(*c, rif, *m))) {
        RiempiRigaTenuta(*c, rif, raggio, *m);
    } else {
        if (!t) t = &TestoRiusato(text, n);
        DisegnaRiga(*c, rif, *t, larghezza, nullptr, posizioni, a, true, d, true);
    }
    if (dallaPosizione) AvanzaPosizione(*c, rif, larghezza);
    return TRUE;
}

BOOL CDC::ExtTextOut(int x, int y, UINT options, LPCRECT r, LPCSTR text, UINT length, const INT* dx)
{
    ContestoDC* c = m_contesto.get();
    if (!c || (!text && length > 0) || length > (1u << 24)) return FALSE;
    const bool dallaPosizione = (c->s.allineamento & TA_UPDATECP) != 0;
    const QPointF rif = dallaPosizione ? c->ADispositivoF(c->s.posizione.x, c->s.posizione.y) : c->ADispositivoF(x, y);
    QRect rd;
    if (r) rd = RettangoloDispositivoTesto(*c, *r);
    RegistraTesto(*c, rif, text, static_cast<int>(length), options, r ? &rd : nullptr);
    if (r && (options & ETO_OPAQUE) && c->PuoDisegnare() && rd.isValid()) {
        const QColor sfondo = QColor::fromRgb(c->Colore(c->s.coloreSfondo));
        c->EseguiQt(rd, R2_COPYPEN, [&](QPainter& p) { p.fillRect(rd, sfondo); });
    }
    const QString t = Testo(text, static_cast<int>(length));
    if (t.isEmpty()) return TRUE;
    const FontRisolto& f = c->Font();
    double larghezza = Larghezza(f, t);
    std::vector<double> posizioni;
    // Advances given per byte; only kept when they match the characters one to one.
    if (dx && static_cast<UINT>(t.size()) == length) {
        double somma = 0;
        for (UINT i = 0; i < length; ++i) {
            posizioni.push_back(somma);
            somma += dx[i] * (c->s.modoMappa == MM_TEXT ? 1.0 : std::fabs(c->ScalaX()));
        }
        larghezza = somma;
    }
    // Own advances place the glyphs elsewhere than the kept pixels.
    DisegnaRiga(*c, rif, t, larghezza, (r && (options & ETO_CLIPPED)) ? &rd : nullptr, posizioni.empty() ? nullptr : &posizioni,
                c->s.allineamento, true, nullptr, posizioni.empty());
    if (dallaPosizione) AvanzaPosizione(*c, rif, larghezza);
    return TRUE;
}

namespace {

QString TogliPrefissi(const QString& t)
{
    QString r;
    for (int i = 0; i < t.size(); ++i) {
        if (t[i] == u'&' && i + 1 < t.size()) {
            r += t[++i];
            continue;
        }
        if (t[i] != u'&') r += t[i];
    }
    return r;
}

QString EspandiTabulazioni(const QString& t)
{
    QString r;
    for (QChar ch : t) {
        if (ch == u'\t') {
            do r += u' ';
            while (r.size() % 8);
        } else {
            r += ch;
        }
    }
    return r;
}

QString EllissiFinale(const FontRisolto& m, const QString& t, int larghezza)
{
    if (Larghezza(m, t) <= larghezza) return t;
    const QString puntini = QStringLiteral("...");
    for (int n = static_cast<int>(t.size()) - 1; n >= 0; --n) {
        const QString prova = t.left(n) + puntini;
        if (Larghezza(m, prova) <= larghezza) return prova;
    }
    return puntini;
}

QString EllissiPercorso(const FontRisolto& m, const QString& t, int larghezza)
{
    if (Larghezza(m, t) <= larghezza) return t;
    const int sep = static_cast<int>(std::max(t.lastIndexOf(u'\\'), t.lastIndexOf(u'/')));
    if (sep < 0) return EllissiFinale(m, t, larghezza);
    const QString coda = t.mid(sep);
    for (int n = sep - 1; n >= 0; --n) {
        const QString prova = t.left(n) + QStringLiteral("...") + coda;
        if (Larghezza(m, prova) <= larghezza) return prova;
    }
    return EllissiFinale(m, QStringLiteral("...") + coda, larghezza);
}

QStringList AndaACapo(const FontRisolto& m, const QString& riga, int larghezza)
{
    QStringList righe;
    QString attuale;
    int i = 0;
    while (i < riga.size()) {
        int j = i;
        while (j < riga.size() && riga[j] != u' ') ++j;
        while (j < riga.size() && riga[j] == u' ') ++j;
        const QString parola = riga.mid(i, j - i);
        if (!attuale.isEmpty() && Larghezza(m, (attuale + parola).trimmed()) > larghezza) {
            righe << attuale.trimmed();
            attuale = parola;
        } else {
            attuale += parola;
        }
        i = j;
    }
    righe << (righe.isEmpty() ? attuale : attuale.trimmed());
    return righe;
}

} // namespace

namespace {

// DrawText of one plain line (a block's label on every repaint) without making strings, lists
// or measures: the same height, place and pixels as the general way below. False: not such a line.
bool RigaSingolaVeloce(ContestoDC& c, LPCSTR text, int length, const RECT& r, UINT format, int& altezzaLogica)
{
    constexpr UINT ALTRO = DT_CALCRECT | DT_EXPANDTABS | DT_END_ELLIPSIS | DT_PATH_ELLIPSIS | DT_WORD_ELLIPSIS;
    if (!(format & DT_SINGLELINE) || (format & ALTRO) || length <= 0 || !CacheFontAttiva()) return false;
    const bool prefissi = !(format & DT_NOPREFIX);
    for (int i = 0; i < length; ++i) {
        const char ch = text[i];
        if (ch == '\0' || ch == '\r' || ch == '\n' || (prefissi && ch == '&')) return false;
    }
    const FontRisolto& f = c.Font();
    if (!f.testi) return false;
    std::shared_ptr<const Disposizione> propria;
    const QString* t = nullptr;
    const Disposizione* d = DisposizioneDiByte(f, text, length, propria, t);
    const std::vector<double>* posizioni = nullptr;
    const int w = LarghezzaSpaziata(f, *d, posizioni);
    const QRect rd = RettangoloDispositivoTesto(c, r);
    const int altezzaRiga = static_cast<int>(f.ascesa + f.discesa) + ((format & DT_EXTERNALLEADING) ? static_cast<int>(f.interlinea) : 0);
    const double scalaY = c.s.modoMappa == MM_TEXT ? 1.0 : std::fabs(c.ScalaY());
    altezzaLogica = static_cast<int>(std::lround(altezzaRiga / scalaY));
    RegistraTesto(c, QPointF(rd.topLeft()), text, length, format, &rd);
    if (!c.PuoDisegnare()) return true;
    int y = rd.top();
    if (format & DT_VCENTER) y = rd.top() + (rd.height() - altezzaRiga) / 2;
    else if (format & DT_BOTTOM) y = rd.bottom() + 1 - altezzaRiga;
    int x = rd.left();
    if (format & DT_CENTER) x = rd.left() + (rd.width() - w) / 2;
    else if (format & DT_RIGHT) x = rd.right() + 1 - w;
    const QRect* ritaglio = (format & DT_NOCLIP) ? nullptr : &rd;
    // Drawn before: its kept pixels, without converting the string (as DisegnaRiga would fill them).
    const double raggio = w + f.ascesa + f.discesa + 4;
    if (RigaDaPixelTenuti(c, QPointF(x, y), raggio))
        if (const ImmagineTesto* m = TrovaImmagineRiga(*d, TA_LEFT | TA_TOP, f.spaziatura, c.s.modoSfondo == OPAQUE, false); m && m->valida) {
            RiempiRigaTenuta(c, QPointF(x, y), raggio, *m, ritaglio);
            return true;
        }
    if (!t) t = &TestoRiusato(text, length);
    DisegnaRiga(c, QPointF(x, y), *t, w, ritaglio, posizioni, TA_LEFT | TA_TOP, false, d, true);
    return true;
}

} // namespace

int CDC::DrawText(LPCSTR text, int length, LPRECT r, UINT format)
{
    ContestoDC* c = m_contesto.get();
    if (!c || !r || !text) return 0;
    if (length < 0) length = static_cast<int>(std::strlen(text));
    if (int altezza = 0; RigaSingolaVeloce(*c, text, length, *r, format, altezza)) return altezza;
    QString t = Testo(text, length);
    if (!(format & DT_NOPREFIX)) t = TogliPrefissi(t);
    if (format & DT_EXPANDTABS) t = EspandiTabulazioni(t);
    const FontRisolto& f = c->Font();
    const QFontMetrics metriche(f.font);
    const FontRisolto& m = f;
    const QRect rd = RettangoloDispositivoTesto(*c, *r);
    const int larghezza = rd.width();
    QStringList righe;
    if (format & DT_SINGLELINE) {
        t.replace(u'\r', u' ').replace(u'\n', u' ');
        righe << t;
    } else {
        t.remove(u'\r');
        for (const QString& riga : t.split(u'\n')) {
            if ((format & DT_WORDBREAK) && !(format & DT_CALCRECT && larghezza <= 0)) righe << AndaACapo(m, riga, larghezza);
            else righe << riga;
        }
    }
    if (format & (DT_END_ELLIPSIS | DT_PATH_ELLIPSIS | DT_WORD_ELLIPSIS)) {
        for (QString& riga : righe)
            riga = (format & DT_PATH_ELLIPSIS) ? EllissiPercorso(m, riga, larghezza) : EllissiFinale(m, riga, larghezza);
    }
    const int altezzaRiga = metriche.ascent() + metriche.descent() + ((format & DT_EXTERNALLEADING) ? std::max(0, metriche.leading()) : 0);
    const int altezza = altezzaRiga * static_cast<int>(righe.size());
    int piu = 0;
    for (const QString& riga : righe) piu = std::max(piu, Larghezza(m, riga));
    const double scalaY = c->s.modoMappa == MM_TEXT ? 1.0 : std::fabs(c->ScalaY());
    const int altezzaLogica = static_cast<int>(std::lround(altezza / scalaY));
    if (format & DT_CALCRECT) {
        const POINT alto = c->ADispositivo(r->left, r->top);
        const POINT fine = c->ALogico(alto.x + piu, alto.y + altezza);
        if (!(format & DT_WORDBREAK) || larghezza <= 0 || piu > larghezza) r->right = fine.x;
        r->bottom = fine.y;
        return altezzaLogica;
    }
    RegistraTesto(*c, QPointF(rd.topLeft()), text, length, format, &rd);
    if (!c->PuoDisegnare()) return altezzaLogica;
    int y = rd.top();
    if (format & DT_SINGLELINE) {
        if (format & DT_VCENTER) y = rd.top() + (rd.height() - altezzaRiga) / 2;
        else if (format & DT_BOTTOM) y = rd.bottom() + 1 - altezzaRiga;
    }
    for (const QString& riga : righe) {
        const int w = Larghezza(m, riga);
        int x = rd.left();
        if (format & DT_CENTER) x = rd.left() + (rd.width() - w) / 2;
        else if (format & DT_RIGHT) x = rd.right() + 1 - w;
        DisegnaRiga(*c, QPointF(x, y), riga, w, (format & DT_NOCLIP) ? nullptr : &rd, nullptr, TA_LEFT | TA_TOP, false, nullptr, true);
        y += altezzaRiga;
    }
    return altezzaLogica;
}

CSize CDC::GetTextExtent(LPCSTR text, int length) const
{
    ContestoDC* c = m_contesto.get();
    if (!c) return CSize();
    const FontRisolto& f = c->Font();
    // The bytes up to the first NUL, found by them when measured before.
    const void* nul = text && length > 0 ? std::memchr(text, 0, static_cast<size_t>(length)) : nullptr;
    const int n = !text || length <= 0 ? 0 : nul ? static_cast<int>(static_cast<const char*>(nul) - text) : length;
    const double w = LarghezzaDiByte(f, text, n);
    const double h = f.ascesa + f.discesa;
    const double sx = c->s.modoMappa == MM_TEXT ? 1.0 : std::fabs(c->ScalaX());
    const double sy = c->s.modoMappa == MM_TEXT ? 1.0 : std::fabs(c->ScalaY());
    return CSize(Intero(w / sx), Intero(h / sy));
}

BOOL CDC::GetTextMetrics(LPTEXTMETRIC tm) const
{
    ContestoDC* c = m_contesto.get();
    if (!c || !tm) return FALSE;
    const FontRisolto& f = c->Font();
    const double sx = c->s.modoMappa == MM_TEXT ? 1.0 : std::fabs(c->ScalaX());
    const double sy = c->s.modoMappa == MM_TEXT ? 1.0 : std::fabs(c->ScalaY());
    LOGFONT lf{};
    if (c->s.font) lf = c->s.font->lf;
    *tm = TEXTMETRIC{};
    tm->tmAscent = Intero(f.ascesa / sy);
    tm->tmDescent = Intero(f.discesa / sy);
    tm->tmHeight = tm->tmAscent + tm->tmDescent;
    tm->tmInternalLeading = std::max<LONG>(0, tm->tmHeight - Intero(f.emPixel / sy));
    tm->tmExternalLeading = Intero(f.interlinea / sy);
    tm->tmAveCharWidth = Intero(f.mediaCarattere / sx);
    tm->tmMaxCharWidth = Intero(f.massimoCarattere / sx);
    tm->tmWeight = lf.lfWeight ? lf.lfWeight : FW_NORMAL;
    tm->tmDigitizedAspectX = c->dpiX;
    tm->tmDigitizedAspectY = c->dpiY;
    tm->tmFirstChar = 0x20;
    tm->tmLastChar = 0xFF;
    tm->tmDefaultChar = 0x1F;
    tm->tmBreakChar = 0x20;
    tm->tmItalic = lf.lfItalic ? 0xFF : 0;
    tm->tmUnderlined = lf.lfUnderline ? 0xFF : 0;
    tm->tmStruckOut = lf.lfStrikeOut ? 0xFF : 0;
    // TMPF_FIXED_PITCH set means a variable-pitch font.
    const bool fissa = QFontInfo(f.font).fixedPitch();
    tm->tmPitchAndFamily = static_cast<BYTE>((fissa ? 0 : TMPF_FIXED_PITCH) | TMPF_VECTOR | TMPF_TRUETYPE | (lf.lfPitchAndFamily & 0xF0));
    tm->tmCharSet = lf.lfCharSet;
    return TRUE;
}

int CDC::GetTextFace(int count, LPSTR face) const
{
    ContestoDC* c = m_contesto.get();
    if (!c) return 0;
    // The face the program asked for, as it compares names it set itself.
    CString nome = c->s.font && c->s.font->lf.lfFaceName[0] ? CString(c->s.font->lf.lfFaceName) : DaQString(QFontInfo(c->Font().font).family());
    if (!face) return nome.GetLength() + 1;
    if (count <= 0) return 0;
    const int n = std::min(count - 1, nome.GetLength());
    std::memcpy(face, nome.GetString(), static_cast<size_t>(n));
    face[n] = '\0';
    return n;
}

int CDC::GetTextFace(CString& face) const
{
    char buffer[LF_FACESIZE * 2] = {};
    const int n = GetTextFace(static_cast<int>(sizeof buffer), buffer);
    face = buffer;
    return n;
}

void MisuraTestoSenzaDC(const LOGFONT& font, const char* testo, int* larghezza, int* discesa, int* altezza)
{
    // As a new DC resolves its font: MM_TEXT, no spacing, 96 dpi.
    LOGFONT lf = font;
    lf.lfFaceName[LF_FACESIZE - 1] = '\0';
    const FontRisolto f = RisolviFont(lf, 1.0, 1.0, 96);
    const int n = testo ? static_cast<int>(std::strlen(testo)) : 0;
    const double w = LarghezzaDiByte(f, testo, n);
    *larghezza = Intero(w);
    *discesa = Intero(f.discesa);
    *altezza = Intero(f.ascesa) + Intero(f.discesa);
}

BOOL CFont::CreatePointFontIndirect(const LOGFONT* font, CDC* dc)
{
    if (!font) return FALSE;
    LOGFONT lf = *font;
    const int dpi = dc ? dc->GetDeviceCaps(LOGPIXELSY) : 96;
    POINT p{0, static_cast<LONG>(std::lround(dpi * static_cast<double>(lf.lfHeight) / 720.0))};
    POINT o{0, 0};
    if (dc) {
        dc->DPtoLP(&p);
        dc->DPtoLP(&o);
    }
    lf.lfHeight = -std::abs(p.y - o.y);
    return CreateFontIndirect(&lf);
}

BOOL CFont::CreatePointFont(int pointSize, LPCSTR faceName, CDC* dc)
{
    LOGFONT lf{};
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfHeight = pointSize;
    if (faceName) std::strncpy(lf.lfFaceName, faceName, LF_FACESIZE - 1);
    return CreatePointFontIndirect(&lf, dc);
}
