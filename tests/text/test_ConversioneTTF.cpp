// TrueType glyphs into stroke fonts: nominal heights and pitch, spacing, the outline walk on
// synthetic and real outlines, Esc, the centre-line engine and its failures, the copy over the target.
#include <gtest/gtest.h>

#include <cmath>
#include <array>
#include <cstring>

#include "FontProva.h"
#include "platform/core/FileSystem.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/CFont.h"
#include "platform/gdi/ContorniGlifi.h"
#include "text/fonts/ContornoGlifo.h"
#include "text/import/ConversioneTTF.h"

namespace {
// Stops with Esc after so many polls.
struct ConversioneProva : CConversioneTTF
{
    // Negative means that Esc is never pressed.
    int escDopo = -1;
    int domande = 0;
    std::vector<int> posizioni;
    // The count moves only when escDopo is set. With 3, the first three polls answer no, the
    // fourth answers yes, and so does each one after it.
    bool EscPremuto() override { return escDopo >= 0 && domande++ >= escDopo; }
    void Avanzamento(int azione, int a, int) override
    {
        // Other actions are ignored; for action 1 the second argument is the character code
        // reached.
        if (azione == 1) posizioni.push_back(a);
    }
};

CQuadrotto Estensione(const CArrayEnti& enti)
{
    CQuadrotto q;
    for (INT_PTR i = 0; i < enti.GetSize(); ++i) {
        const CQuadrotto r = enti[i]->Estensione();
        // The first box replaces the default one, whose own limits would otherwise enter the
        // minimum and maximum. An empty list returns the default box.
        if (i == 0) q = r;
        q.xmin = std::min(q.xmin, r.xmin), q.ymin = std::min(q.ymin, r.ymin);
        q.xmax = std::max(q.xmax, r.xmax), q.ymax = std::max(q.ymax, r.ymax);
    }
    return q;
}

struct Conversione : ::testing::Test
{
    CString bersaglio = PercorsoTest("convertito.f2d");
    MessaggiRegistrati messaggi;
    void SetUp() override
    {
        RimuoviFile(bersaglio);
        // The registered engine outlives a test, so it is cleared before and after each one;
        // otherwise an engine set by one test would serve the next.
        RegistraMotoreLineaCentrale(nullptr);
    }
    void TearDown() override { RegistraMotoreLineaCentrale(nullptr); }
};

// The number of files of the temporary folder whose name ends so.
int FileTemporanei(const char* estensione)
{
    char cartella[MAX_PATH];
    GetTempPath(MAX_PATH, cartella);
    int n = 0;
    WIN32_FIND_DATA dati;
    // The path from GetTempPath already ends with a separator, so the pattern is appended
    // directly.
    HANDLE h = FindFirstFile(CString(cartella) + "*" + estensione, &dati);
    if (h == INVALID_HANDLE_VALUE) return 0;
    // FindFirstFile has already delivered one match, so the count goes up before the next one is
    // asked for.
    do ++n;
    while (FindNextFile(h, &dati));
    FindClose(h);
    return n;
}
} // namespace

TEST_F(Conversione, AltezzaNominaleEPasso)
{
    struct Caso
    {
        double H;
        double altezzaI;
        bool fisso;
    };
    // A nominal height of 0 gives a font scaled to capitals of height 1, with its own header and
    // no fixed pitch. A height of 25 keeps the capitals at 25 and stores 25 as the pitch.
    for (const Caso& c : {Caso{0.0, 1.0, false}, Caso{25.0, 25.0, true}}) {
        RimuoviFile(bersaglio);
        ConversioneProva conv;
        ASSERT_TRUE(conv.Converti("Liberation Sans", bersaglio, SPAZIATURA_PROPORZIONALE, c.H, 'H', 'J', 0.1, 0, false,
                                  false, true));
        CFileFont f(bersaglio, false);
        EXPECT_EQ(f.PassoFisso(), c.fisso);
        EXPECT_EQ(LeggiFile(bersaglio).substr(0, 7), c.fisso ? "ZEVFIX0" : "ZEVFNT0");
        if (c.fisso) {
            EXPECT_EQ(f.Passo(), 25.0);
        }
        ListaEnti i;
        double a = 0;
        ASSERT_TRUE(f.LeggiCarattere('I', &a, &i.enti, nullptr, nullptr));
        EXPECT_NEAR(Estensione(i.enti).Altezza(), c.altezzaI, 1e-9);
        EXPECT_GT(a, 0);
        // K is the first code past the requested range and the space lies before it: neither may
        // be written.
        EXPECT_FALSE(f.LeggiCarattere('K', &a, nullptr, nullptr, nullptr));
        EXPECT_FALSE(f.LeggiCarattere(' ', &a, nullptr, nullptr, nullptr));
        // The first character is there twice: once as the opening report, once when it is
        // converted.
        EXPECT_EQ(conv.posizioni, (std::vector<int>{'H', 'H', 'I', 'J'}));
    }
    // The space is written with the face's advance and no entities, and moves no progress.
    RimuoviFile(bersaglio);
    ConversioneProva conv;
    ASSERT_TRUE(conv.Converti("Liberation Sans", bersaglio, SPAZIATURA_PROPORZIONALE, 0, ' ', '!', 0.1, 0, false, false, true));
    CFileFont f(bersaglio, false);
    ListaEnti spazio;
    double a = 0;
    EXPECT_TRUE(f.LeggiCarattere(' ', &a, &spazio.enti, nullptr, nullptr));
    EXPECT_EQ(spazio.size(), 0);
    EXPECT_GT(a, 0);
    // The single space is the opening report; converting the space adds none.
    EXPECT_EQ(conv.posizioni, (std::vector<int>{' ', '!'}));
}

TEST_F(Conversione, SpaziaturaFissaEAutomatica)
{
    ConversioneProva fissa;
    ASSERT_TRUE(fissa.Converti("Liberation Sans", bersaglio, SPAZIATURA_FISSA, 10, 'i', 'm', 0.2, 0, false, false, true));
    {
        // The inner block closes the reader before the file is measured and removed below.
        CFileFont f(bersaglio, false);
        double am = 0, ai = 0;
        f.LeggiCarattere('m', &am, nullptr, nullptr, nullptr);
        f.LeggiCarattere('i', &ai, nullptr, nullptr, nullptr);
        EXPECT_GT(am, 0);
        // The narrow i is given the same advance as m, so the comparison can be exact.
        EXPECT_EQ(ai, am);
    }
    // Compact: every glyph once (a second conversion without the spacing pass is no smaller).
    const size_t compatto = LeggiFile(bersaglio).size();
    const CString proporzionale = PercorsoTest("proporzionale.f2d");
    RimuoviFile(proporzionale);
    ConversioneProva p;
    ASSERT_TRUE(p.Converti("Liberation Sans", proporzionale, SPAZIATURA_PROPORZIONALE, 10, 'i', 'm', 0.2, 0, false, false, true));
    // Fixed spacing changes advances that were already stored. Equal sizes show that they were
    // replaced in place, without a second copy of the glyphs being appended.
    EXPECT_EQ(compatto, LeggiFile(proporzionale).size());

    RimuoviFile(bersaglio);
    ConversioneProva automatica;
    ASSERT_TRUE(automatica.Converti("Liberation Sans", bersaglio, SPAZIATURA_AUTOMATICA, 10, 'A', 'V', 0.2, 0, false, false, true));
    CFileFont f(bersaglio, false);
    double tabella[256], a = 0;
    ASSERT_TRUE(f.LeggiCarattere('A', &a, nullptr, nullptr, tabella));
    // The table has a place for each of the 256 codes, but pairs are worked out just within the
    // converted range; the rest must stay zero.
    for (int j = 0; j < 256; ++j)
        if (j < 'A' || j > 'V') {
            EXPECT_EQ(tabella[j], 0.0) << j;
        }
    // "V" after "A" comes closer than A's own advance; nothing exceeds it.
    EXPECT_GT(tabella['V'], 0.0);
    EXPECT_LT(tabella['V'], a);
    for (int j = 'A'; j <= 'V'; ++j) EXPECT_LE(tabella[j], a) << j;
}

TEST_F(Conversione, EscLasciaIlBersaglio)
{
    // Text that is no font at all, so that the slightest write to the target would show.
    ScriviFile(bersaglio, "vecchio font");
    // The folder may hold such files from elsewhere, so what is compared is the count before and
    // after, not zero.
    const int prima = FileTemporanei(".f3d");
    // Esc at the very first poll and at two later ones, when the conversion is already under way.
    for (int dopo : {0, 3, 8}) {
        ConversioneProva conv;
        conv.escDopo = dopo;
        EXPECT_FALSE(conv.Converti("Liberation Sans", bersaglio, SPAZIATURA_PROPORZIONALE, 0, 'a', 'z', 0.1, 0, false,
                                   false, true));
        EXPECT_EQ(conv.motivoFallimento, 1);
        EXPECT_EQ(LeggiFile(bersaglio), "vecchio font");
        EXPECT_EQ(FileTemporanei(".f3d"), prima);
    }
    // A target that cannot be written is reported, not taken as done.
    ConversioneProva conv;
    // The parent folder does not exist, so the finished font cannot be put in place. The reason is
    // 4, distinct from the 1 of an Esc.
    EXPECT_FALSE(conv.Converti("Liberation Sans", PercorsoTest("manca/x.f2d"), SPAZIATURA_PROPORZIONALE, 0, 'a', 'b',
                               0.1, 0, false, false, true));
    EXPECT_EQ(conv.motivoFallimento, 4);
}

TEST_F(Conversione, LineaCentraleEFallimentiDelMotore)
{
    struct Caso
    {
        MotoreLineaCentrale motore;
        const char* messaggio;
        bool contorno;
    };
    static CArrayEnti* ricevuti = nullptr;
    // The first three engines fail with different codes, and the glyph must then keep its outline:
    // -2 and -1 each show their own message, -7 shows none. The fourth succeeds, and its single
    // segment must take the outline's place.
    const Caso casi[] = {
        {[](const CArrayEnti&, double, CArrayEnti&) { return -2; }, "Voronoi non costruibile!", true},
        {[](const CArrayEnti&, double, CArrayEnti&) { return -1; }, "Profilo errato!", true},
        {[](const CArrayEnti&, double, CArrayEnti&) { return -7; }, nullptr, true},
        {[](const CArrayEnti& c, double angolo, CArrayEnti& u) {
             // One segment at the glyph's normalised height with a depth.
             EXPECT_NEAR(angolo, 179.999, 1e-9);
             // The outline reaches the engine about 100 high, although the font asked for is 10:
             // the engine works at one size and its result is scaled back afterwards.
             const CQuadrotto q = Estensione(c);
             EXPECT_NEAR(q.Altezza(), 100, 2);
             // The two ends have different depths, both below zero. At a tenth of the size -3
             // would become -0.3, so the limit of -0.1 used below leaves room for the letter's own
             // proportions.
             u.Add(new CSegmento(q.xmin, q.ymin, -3, q.xmax, q.ymax, -4));
             return 1;
         },
         nullptr, false},
    };
    for (const Caso& c : casi) {
        RimuoviFile(bersaglio);
        // Cleared once per engine, outside the inner loop, so the messages of both conversions add
        // up.
        messaggi.Svuota();
        RegistraMotoreLineaCentrale(c.motore);
        // The engine is called either way. The flag decides what becomes of the depths: flattened
        // to 0 when it is set, kept and scaled when it is not.
        for (bool lineaCentrale : {false, true}) {
            RimuoviFile(bersaglio);
            ConversioneProva conv;
            conv.lineaCentrale = lineaCentrale;
            // The conversion must succeed even when the engine fails, since a failure costs the
            // centre line and not the glyph.
            ASSERT_TRUE(conv.Converti("Liberation Sans", bersaglio, SPAZIATURA_PROPORZIONALE, 10, 'o', 'o', 0.1, 0.001,
                                      false, false, false));
            CFileFont f(bersaglio, false);
            ListaEnti o;
            ASSERT_TRUE(f.LeggiCarattere('o', nullptr, &o.enti, nullptr, nullptr));
            if (c.contorno) {
                // The outline of a round letter takes many pieces, so more than four cannot be
                // mistaken for the engine's single segment.
                EXPECT_GT(o.size(), 4);
            } else {
                ASSERT_EQ(o.size(), 1);
                // Depths scale back with the glyph in the 3-D form.
                if (lineaCentrale) EXPECT_EQ(o[0]->geometria.Z1(), 0.0);
                else EXPECT_LT(o[0]->geometria.Z1(), -0.1);
            }
        }
        if (c.messaggio) {
            // One message for each of the two conversions.
            ASSERT_EQ(messaggi.Mostrati().size(), 2u);
            EXPECT_EQ(messaggi.Mostrati()[0].testo, c.messaggio);
        } else {
            EXPECT_TRUE(messaggi.Mostrati().empty());
        }
    }
    (void)ricevuti;
}

TEST_F(Conversione, LineaCentraleDelMotoreVoronoi)
{
    // SetUp has left no test engine registered, so the centre line here comes from the converter's
    // own.
    ConversioneProva conv;
    conv.lineaCentrale = true;
    ASSERT_TRUE(conv.Converti("DejaVu Sans", bersaglio, SPAZIATURA_PROPORZIONALE, 10, 'l', 'l', 0.05, 0.001, false,
                              false, false));
    CFileFont f(bersaglio, false);
    ListaEnti l;
    ASSERT_TRUE(f.LeggiCarattere('l', nullptr, &l.enti, nullptr, nullptr));
    ASSERT_GE(l.size(), 1);
    // The stem's centre line: about as tall as the letter, all at depth 0, within the stem.
    const CQuadrotto q = Estensione(l.enti);
    // The nominal height is 10, but a centre line may stop short of the ends of the stem, hence
    // the low limit. The width limit rules out a result that strays from the stem.
    EXPECT_GT(q.Altezza(), 6);
    EXPECT_LT(q.Larghezza(), 1.5);
    for (INT_PTR i = 0; i < l.size(); ++i) EXPECT_EQ(l[i]->geometria.Z1(), 0.0);
}

TEST(ContornoGlifo, PercorsoSuContorniSintetici)
{
    // A square of lines, then a contour whose last run ends on its first point.
    std::vector<PuntoGlifo> p = {{0, 0, 1}, {4, 0, 1}, {4, 4, 1}, {0, 4, 3},
                                 {10, 0, 1}, {12, 2, 0}, {10, 4, 1}, {8, 2, 0}, {10, 0, 3}};
    std::vector<std::array<double, 4>> segmenti;
    std::vector<std::vector<double>> tratti;
    PercorriContorno(
        p, [&](double a, double b, double c, double d) { segmenti.push_back({a, b, c, d}); },
        [&](const std::vector<double>& t) { tratti.push_back(t); });
    // Four sides of the square, the last one added by the walk to get back to the start, plus one
    // closing piece for the second contour.
    ASSERT_EQ(segmenti.size(), 5u);
    EXPECT_EQ(segmenti[2], (std::array<double, 4>{4, 4, 0, 4}));
    EXPECT_EQ(segmenti[3], (std::array<double, 4>{0, 4, 0, 0}));
    // The closing piece of the second contour has no length: the caller drops it.
    EXPECT_EQ(segmenti[4], (std::array<double, 4>{10, 0, 10, 0}));
    ASSERT_EQ(tratti.size(), 2u);
    // A run goes from one point on the curve to the next with the control point between them, so
    // (10, 4) ends the first run and starts the second.
    EXPECT_EQ(tratti[0], (std::vector<double>{10, 0, 12, 2, 10, 4}));
    EXPECT_EQ(tratti[1], (std::vector<double>{10, 4, 8, 2, 10, 0}));

    // The same from a native buffer.
    auto fisso = [](double v) {
        const long f = std::lround(v * 65536);
        return std::array<unsigned char, 4>{static_cast<unsigned char>(f), static_cast<unsigned char>(f >> 8),
                                            static_cast<unsigned char>(f >> 16), static_cast<unsigned char>(f >> 24)};
    };
    std::vector<unsigned char> b;
    auto punto = [&](double x, double y) {
        for (unsigned char c : fisso(x)) b.push_back(c);
        for (unsigned char c : fisso(y)) b.push_back(c);
    };
    auto parola = [&](unsigned v) { b.push_back(static_cast<unsigned char>(v)), b.push_back(static_cast<unsigned char>(v >> 8)); };
    // The contour header starts with two four-byte fields, its size and its type. The size stays
    // zero until the curve has been appended.
    const size_t inizio = b.size();
    for (int k = 0; k < 8; ++k) b.push_back(0);
    b[inizio + 4] = 24;
    b.resize(inizio + 8);
    punto(10, 0);
    parola(TT_PRIM_QSPLINE);
    parola(4);
    punto(12, 2), punto(10, 4), punto(8, 2), punto(10, 0);
    // The header's size covers the whole contour: 8 bytes of fields, 8 for the start point, 4 for
    // the curve's type and count, and 32 for its four points, 52 in all. It fits in the lowest
    // byte.
    b[inizio] = static_cast<unsigned char>(b.size() - inizio);
    std::vector<PuntoGlifo> letti;
    ASSERT_TRUE(LeggiContornoNativo(b.data(), static_cast<DWORD>(b.size()), letti));
    ASSERT_EQ(letti.size(), 5u);
    EXPECT_EQ(letti[0].flag, 1);
    EXPECT_EQ(letti[1].flag, 0);
    // In a native quadratic spline all points but the last are control points, so (10, 4), on the
    // curve in the list above, is read here with flag 0.
    EXPECT_EQ(letti[2].flag, 0);
    EXPECT_EQ(letti[4].flag, 3);
    // Damaged buffers are refused.
    std::vector<PuntoGlifo> niente;
    // The length given is 49 while the header still says 52, so the last point is cut.
    EXPECT_FALSE(LeggiContornoNativo(b.data(), static_cast<DWORD>(b.size() - 3), niente));
}

TEST(ContornoGlifo, GetGlyphOutlineDelleFacceInstallate)
{
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    CFont font;
    // A negative height asks for an em of 96 pixels rather than a cell of 96, which is what lets
    // font units be converted with 96 / 2048.
    ASSERT_TRUE(font.CreateFont(-96, 0, 0, 0, 400, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Arial"));
    dc.SelectObject(&font);
    MAT2 m{};
    // The identity matrix: the outline comes back neither scaled nor turned.
    m.eM11.value = m.eM22.value = 1;
    GLYPHMETRICS gm{};
    // With no buffer the call returns the number of bytes needed, which sizes the real request
    // below.
    const DWORD n = GetGlyphOutline(&dc, 'I', GGO_NATIVE, &gm, 0, nullptr, &m);
    ASSERT_NE(n, GDI_ERROR);
    ASSERT_GT(n, 0u);
    std::vector<unsigned char> b(n);
    // One byte too few must fail as a whole, not return part of the outline.
    EXPECT_EQ(GetGlyphOutline(&dc, 'I', GGO_NATIVE, &gm, n - 1, b.data(), &m), GDI_ERROR);
    ASSERT_EQ(GetGlyphOutline(&dc, 'I', GGO_NATIVE, &gm, n, b.data(), &m), n);
    std::vector<PuntoGlifo> p;
    ASSERT_TRUE(LeggiContornoNativo(b.data(), n, p));
    // Liberation Sans: the capital I is a rectangle 1409 units of 2048 tall, on the baseline.
    double ymin = 1e9, ymax = -1e9;
    for (const PuntoGlifo& q : p) ymin = std::min(ymin, q.y), ymax = std::max(ymax, q.y);
    EXPECT_NEAR(ymin, 0, 1e-3);
    // 1409 * 96 / 2048 is about 66.05 pixels.
    EXPECT_NEAR(ymax, 1409 * 96.0 / 2048, 1e-3);
    EXPECT_EQ(p.back().flag, 3);
    EXPECT_GT(gm.gmCellIncX, 20);
    // A space has no outline: zero bytes is a valid answer and must stay distinct from GDI_ERROR.
    EXPECT_EQ(GetGlyphOutline(&dc, ' ', GGO_NATIVE, &gm, 0, nullptr, &m), 0u);
    OUTLINETEXTMETRIC otm{};
    ASSERT_EQ(GetOutlineTextMetrics(&dc, sizeof otm, &otm), sizeof otm);
    EXPECT_EQ(otm.otmEMSquare, 2048u);
    // The position is measured upwards from the baseline, so an underscore below it is negative.
    EXPECT_LT(otm.otmsUnderscorePosition, 0);
    // A rotated matrix is not supported.
    MAT2 r = m;
    r.eM12.value = 1;
    EXPECT_EQ(GetGlyphOutline(&dc, 'I', GGO_NATIVE, &gm, 0, nullptr, &r), GDI_ERROR);
}
