// Fonts resolved for a device scale, kept by logical font; advances of strings kept by font.
#include <QFontMetrics>
#include <QHash>
#include <QRawFont>
#include <QStringList>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "platform/core/detail/QtTesto.h"
#include "platform/gdi/detail/CacheFont.h"

namespace gdi {

namespace {

// Bounds: a drawing uses a handful of fonts and a few thousand distinct labels; past the bound
// a table starts again empty rather than growing.
constexpr size_t MASSIMO_FONT = 64;
constexpr size_t MASSIMO_TESTI = 4096;
// About 16 MB of runs: tens of thousands of labels at the sizes a drawing shows them.
constexpr size_t MASSIMO_TRATTI = size_t(2) << 20;

std::atomic<bool> g_attiva{true};
std::atomic<size_t> g_tratti{0};

void Sostituzioni()
{
    static std::once_flag fatto;
    std::call_once(fatto, [] {
        const QStringList sans{"Liberation Sans", "Arimo", "Nimbus Sans", "DejaVu Sans"};
        const QStringList mono{"Liberation Mono", "Cousine", "Nimbus Mono PS", "DejaVu Sans Mono"};
        const QStringList serif{"Liberation Serif", "Tinos", "Nimbus Roman", "DejaVu Serif"};
        for (const char* n : {"MS Sans Serif", "Microsoft Sans Serif", "MS Shell Dlg", "MS Shell Dlg 2", "Arial", "Helvetica",
                              "System", "Tahoma", "Segoe UI", "Verdana"})
            QFont::insertSubstitutions(n, sans);
        for (const char* n : {"Courier", "Courier New", "Lucida Console", "Terminal", "Fixedsys", "Consolas"})
            QFont::insertSubstitutions(n, mono);
        for (const char* n : {"Times New Roman", "Times", "MS Serif"}) QFont::insertSubstitutions(n, serif);
    });
}

FontRisolto Risolvi(const LOGFONT& lf, double scalaX, double scalaY, int dpiY)
{
    Sostituzioni();
    QFont f;
    const char* faccia = lf.lfFaceName[0] ? lf.lfFaceName : "MS Sans Serif";
    f.setFamily(InQString(faccia));
    switch (lf.lfPitchAndFamily & 0xF0) {
    case FF_ROMAN: f.setStyleHint(QFont::Serif); break;
    case FF_MODERN: f.setStyleHint(QFont::Monospace); break;
    case FF_SWISS: f.setStyleHint(QFont::SansSerif); break;
    default: break;
    }
    // GDI draws text without anti-aliasing unless asked; fixed pixels keep drawings repeatable.
    f.setStyleStrategy(lf.lfQuality == ANTIALIASED_QUALITY ? QFont::PreferDefault : QFont::NoAntialias);
    f.setWeight(static_cast<QFont::Weight>(std::clamp<LONG>(lf.lfWeight ? lf.lfWeight : FW_NORMAL, 1, 1000)));
    f.setItalic(lf.lfItalic != 0);
    f.setUnderline(lf.lfUnderline != 0);
    f.setStrikeOut(lf.lfStrikeOut != 0);
    double em;
    if (lf.lfHeight == 0) {
        em = 12.0 * dpiY / 96.0;
    } else if (lf.lfHeight < 0) {
        em = -static_cast<double>(lf.lfHeight) * scalaY; // character height
    } else {
        // Cell height: ascent plus descent.
        const double cella = lf.lfHeight * scalaY;
        QFont prova(f);
        prova.setPixelSize(std::max(1, static_cast<int>(std::lround(cella))));
        QFontMetricsF m(prova);
        const double altezza = m.ascent() + m.descent();
        em = altezza > 0 ? cella * cella / altezza : cella;
    }
    em = std::clamp(em, 1.0, 32767.0);
    f.setPixelSize(std::max(1, static_cast<int>(std::lround(em))));
    if (lf.lfWidth > 0) {
        QFontMetricsF m(f);
        const double media = m.averageCharWidth();
        if (media > 0) f.setStretch(std::clamp(static_cast<int>(std::lround(100.0 * lf.lfWidth * scalaX / media)), 1, 4000));
    }
    f.setKerning(false); // GDI adds whole advances, character by character
    QFontMetrics m(f);
    FontRisolto r;
    r.font = f;
    r.ascesa = m.ascent();
    r.discesa = m.descent();
    r.interlinea = std::max(0, m.leading());
    r.emPixel = f.pixelSize();
    r.mediaCarattere = m.averageCharWidth();
    r.massimoCarattere = m.maxWidth();
    r.inclinazione = lf.lfEscapement / 10.0;
    return r;
}

// What of a LOGFONT and the device changes the resolved font.
struct ChiaveFont
{
    LONG altezza, larghezza, inclinazione, peso;
    BYTE corsivo, sottolineato, barrato, qualita, famiglia;
    char faccia[LF_FACESIZE];
    double scalaX, scalaY;
    int dpiY;
    std::thread::id filo; // Qt's font engines belong to the thread that loaded them
    bool operator==(const ChiaveFont& o) const
    {
        return altezza == o.altezza && larghezza == o.larghezza && inclinazione == o.inclinazione && peso == o.peso &&
               corsivo == o.corsivo && sottolineato == o.sottolineato && barrato == o.barrato && qualita == o.qualita &&
               famiglia == o.famiglia && scalaX == o.scalaX && scalaY == o.scalaY && dpiY == o.dpiY && filo == o.filo &&
               std::strncmp(faccia, o.faccia, LF_FACESIZE) == 0;
    }
};

struct HashChiave
{
    size_t operator()(const ChiaveFont& k) const
    {
        uint64_t h = 1469598103934665603ull;
        auto mescola = [&h](uint64_t v) { h = (h ^ v) * 1099511628211ull; };
        mescola(static_cast<uint32_t>(k.altezza));
        mescola(static_cast<uint32_t>(k.larghezza));
        mescola(static_cast<uint32_t>(k.inclinazione));
        mescola(static_cast<uint32_t>(k.peso));
        mescola(k.corsivo | k.sottolineato << 8 | k.barrato << 16 | static_cast<uint64_t>(k.qualita) << 24 |
                static_cast<uint64_t>(k.famiglia) << 32);
        for (size_t i = 0; i < LF_FACESIZE && k.faccia[i]; ++i) mescola(static_cast<unsigned char>(k.faccia[i]));
        uint64_t bx, by;
        std::memcpy(&bx, &k.scalaX, 8);
        std::memcpy(&by, &k.scalaY, 8);
        mescola(bx);
        mescola(by);
        mescola(static_cast<uint32_t>(k.dpiY));
        mescola(std::hash<std::thread::id>()(k.filo));
        return static_cast<size_t>(h);
    }
};

struct Cache
{
    std::mutex mutex;
    std::unordered_map<ChiaveFont, FontRisolto, HashChiave> font;
};

Cache& C()
{
    static Cache* c = new Cache; // never destroyed: fonts may be asked for during static destruction
    return *c;
}

} // namespace

class CacheTesti
{
public:
    QRawFont grezzo; // the font's first face, whose glyphs the shaper gives for the characters it has
    std::mutex mutex;
    QHash<QString, std::shared_ptr<const Disposizione>> testi;
};

FontRisolto RisolviFont(const LOGFONT& lf, double scalaX, double scalaY, int dpiY)
{
    if (!g_attiva.load(std::memory_order_relaxed)) return Risolvi(lf, scalaX, scalaY, dpiY);
    ChiaveFont k{lf.lfHeight, lf.lfWidth, lf.lfEscapement, lf.lfWeight, lf.lfItalic, lf.lfUnderline, lf.lfStrikeOut,
                 lf.lfQuality, static_cast<BYTE>(lf.lfPitchAndFamily & 0xF0), {}, scalaX, scalaY, dpiY,
                 std::this_thread::get_id()};
    // The key is zeroed: the face up to its NUL or the 31st byte, the rest stays NUL.
    std::memcpy(k.faccia, lf.lfFaceName, strnlen(lf.lfFaceName, LF_FACESIZE - 1));
    Cache& c = C();
    {
        std::lock_guard<std::mutex> blocco(c.mutex);
        auto it = c.font.find(k);
        if (it != c.font.end()) return it->second;
    }
    FontRisolto r = Risolvi(lf, scalaX, scalaY, dpiY);
    static std::atomic<uint64_t> serie{0};
    r.testi = std::make_shared<CacheTesti>();
    r.serieTesti = serie.fetch_add(1, std::memory_order_relaxed) + 1;
    if (!r.font.underline() && !r.font.strikeOut()) r.testi->grezzo = QRawFont::fromFont(r.font);
    std::lock_guard<std::mutex> blocco(c.mutex);
    if (c.font.size() >= MASSIMO_FONT) c.font.clear();
    c.font.emplace(k, r);
    return r;
}

namespace {
// Characters a shaper maps to their own glyph, one to one: printable, not a control or an
// invisible format character.
bool Semplice(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x20 || (u >= 0x7F && u < 0xA0) || u == 0xAD) return false;
    if (c.isSurrogate() || c.isMark()) return false;
    const QChar::Category k = c.category();
    return k != QChar::Other_Format && k != QChar::Other_Control && k != QChar::Other_NotAssigned &&
           k != QChar::Separator_Line && k != QChar::Separator_Paragraph;
}

void Glifi(const QRawFont& grezzo, const QString& t, Disposizione& d)
{
    for (QChar c : t)
        if (!Semplice(c)) return;
    QList<quint32> g = grezzo.glyphIndexesForString(t);
    if (g.size() != t.size()) return;
    for (quint32 i : g)
        if (i == 0) return; // missing here: the shaper takes it from another face
    d.grezzo = grezzo;
    d.glifi = std::move(g);
}

std::shared_ptr<Disposizione> Misura(const QFont& font, const QString& t)
{
    const QFontMetrics m(font);
    auto d = std::make_shared<Disposizione>();
    d->avanzamenti.resize(static_cast<size_t>(t.size()));
    for (qsizetype i = 0; i < t.size(); ++i) d->avanzamenti[static_cast<size_t>(i)] = m.horizontalAdvance(t[i]);
    d->posizioni.assign(d->avanzamenti.size() + 1, 0.0);
    for (size_t i = 0; i < d->avanzamenti.size(); ++i) d->posizioni[i + 1] = d->posizioni[i] + d->avanzamenti[i];
    d->larghezza = static_cast<int>(std::lround(d->posizioni.back()));
    return d;
}
} // namespace

std::shared_ptr<const Disposizione> DisposizioneTesto(const FontRisolto& f, const QString& t)
{
    if (!f.testi || !g_attiva.load(std::memory_order_relaxed)) return Misura(f.font, t);
    CacheTesti& c = *f.testi;
    {
        std::lock_guard<std::mutex> blocco(c.mutex);
        auto it = c.testi.constFind(t);
        if (it != c.testi.cend()) return it.value();
    }
    auto d = Misura(f.font, t);
    if (c.grezzo.isValid()) Glifi(c.grezzo, t, *d);
    std::lock_guard<std::mutex> blocco(c.mutex);
    if (c.testi.size() >= static_cast<qsizetype>(MASSIMO_TESTI)) c.testi.clear();
    // A copy of its own: t may be a caller's buffer that is written again.
    c.testi.insert(QString(t.constData(), t.size()), d);
    return d;
}

namespace {
// Per thread, by font and bytes: a repaint looks up each label without a lock, a conversion or
// a string hash. Four ways per set, most recently used first; an entry holds its layout alive.
struct TestoVeloce
{
    uint64_t chiave = 0; // the font's series and the length in the top byte; 0: empty
    uint64_t parole[3] = {};
    std::shared_ptr<const Disposizione> d;
};
constexpr unsigned BIT_TESTI_VELOCI = 12; // sets
constexpr int VIE_TESTI_VELOCI = 4;
constexpr int MASSIMO_BYTE_VELOCI = 24;

struct InsiemeTestiVeloci
{
    TestoVeloce vie[VIE_TESTI_VELOCI];
};

struct ChiaveTestoVeloce
{
    uint64_t chiave = 0;
    uint64_t parole[3] = {};
    size_t insieme = 0;
    bool Uguale(const TestoVeloce& v) const
    {
        return v.chiave == chiave && v.parole[0] == parole[0] && v.parole[1] == parole[1] && v.parole[2] == parole[2];
    }
};

bool ChiaveVeloce(const FontRisolto& f, const char* testo, int n, ChiaveTestoVeloce& k)
{
    if (!f.testi || f.serieTesti == 0 || f.serieTesti >= (uint64_t(1) << 56) || n <= 0 || n > MASSIMO_BYTE_VELOCI ||
        !g_attiva.load(std::memory_order_relaxed))
        return false;
    std::memcpy(k.parole, testo, static_cast<size_t>(n));
    k.chiave = f.serieTesti | static_cast<uint64_t>(n) << 56;
    uint64_t h = k.chiave * 0x9E3779B97F4A7C15ull;
    for (uint64_t p : k.parole) h = (h ^ p) * 0xBF58476D1CE4E5B9ull;
    k.insieme = static_cast<size_t>((h ^ (h >> 29)) >> (64 - BIT_TESTI_VELOCI));
    return true;
}

// The table, made on a thread's first label; a plain pointer reads without a guard.
thread_local InsiemeTestiVeloci* t_testiVeloci = nullptr;

InsiemeTestiVeloci& TestiVeloci(size_t insieme)
{
    if (!t_testiVeloci) {
        thread_local std::unique_ptr<InsiemeTestiVeloci[]> proprietaria;
        proprietaria = std::make_unique<InsiemeTestiVeloci[]>(size_t(1) << BIT_TESTI_VELOCI);
        t_testiVeloci = proprietaria.get();
    }
    return t_testiVeloci[insieme];
}
} // namespace

const Disposizione* TrovaTesto8(const FontRisolto& f, const char* testo, int n)
{
    ChiaveTestoVeloce k;
    if (!ChiaveVeloce(f, testo, n, k)) return nullptr;
    TestoVeloce* vie = TestiVeloci(k.insieme).vie;
    if (k.Uguale(vie[0])) return vie[0].d.get();
    for (int via = 1; via < VIE_TESTI_VELOCI; ++via)
        if (k.Uguale(vie[via])) {
            std::swap(vie[via], vie[via - 1]); // one step towards the front
            return vie[via - 1].d.get();
        }
    return nullptr;
}

void RicordaTesto8(const FontRisolto& f, const char* testo, int n, const std::shared_ptr<const Disposizione>& d)
{
    ChiaveTestoVeloce k;
    if (!d || !ChiaveVeloce(f, testo, n, k)) return;
    TestoVeloce* vie = TestiVeloci(k.insieme).vie;
    // The last way goes; the new entry enters halfway, so a label seen once does not push out
    // the ones seen again.
    for (int via = VIE_TESTI_VELOCI - 1; via > VIE_TESTI_VELOCI / 2; --via) std::swap(vie[via], vie[via - 1]);
    TestoVeloce& v = vie[VIE_TESTI_VELOCI / 2];
    v.chiave = k.chiave;
    std::memcpy(v.parole, k.parole, sizeof v.parole);
    v.d = d;
}

bool RiservaTrattiTesto(size_t n)
{
    size_t attuali = g_tratti.load(std::memory_order_relaxed);
    do {
        if (attuali + n > MASSIMO_TRATTI) return false;
    } while (!g_tratti.compare_exchange_weak(attuali, attuali + n, std::memory_order_relaxed));
    return true;
}

ImmagineTesto::~ImmagineTesto()
{
    if (valida) g_tratti.fetch_sub(tratti.size(), std::memory_order_relaxed);
}

void ImpostaCacheFont(bool attiva)
{
    g_attiva.store(attiva, std::memory_order_relaxed);
    if (attiva) return;
    Cache& c = C();
    std::lock_guard<std::mutex> blocco(c.mutex);
    c.font.clear();
}

bool CacheFontAttiva() { return g_attiva.load(std::memory_order_relaxed); }

} // namespace gdi
