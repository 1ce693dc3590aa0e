// Text to geometry: the layout (attachments, line spacing, rotation, mirror), the stroke-font
// fallback chain, the glyph cache, TrueType glyphs on the installed faces, and a picture.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Testi.h"
#include "blocks/CBlocco.h"
#include "entities/ImpostazioniEnti.h"
#include "geometry/CScala.h"
#include "imaging/image/CxImageZev.h"
#include "platform/gdi/CBitmap.h"
#include "platform/gdi/CDC.h"
#include "platform/core/FileSystem.h"
#include "platform/core/PoolOggetti.h"
#include "text/import/ConversioneTTF.h"
#include <cstring>

namespace {
// Glyphs of the test fonts: the letters are strokes one unit high, advance 0.8 (× 1.035 on
// reading); with text height 2 the scale is 2.
constexpr double AVANZAMENTO_TXT = 0.8 * 1.035 * 2;

struct Layout : ::testing::Test
{
    void SetUp() override { CartellaFontProva(); }
    static std::unique_ptr<CTestoDWG> Testo(const char* codificato, int allineamento = 1, double angolo = 0)
    {
        auto t = std::make_unique<CTestoDWG>(codificato);
        t->altezzaTesto = 2;
        t->allineamento = allineamento;
        t->ImpostaAngoloGradi(angolo);
        t->Ricalcola();
        return t;
    }
};

CQuadrotto IngombroGlifo(const CTestoDWG& t, size_t i)
{
    const CCarattereTesto& c = t.caratteri[i];
    CQuadrotto q = IngombroGlifoAlPosto(CacheGlifi()[static_cast<size_t>(c.indiceGlifo)], t.rotazione, t.segnoDirezione);
    q.Trasla(c.x, c.y);
    return q;
}
} // namespace

TEST_F(Layout, Allineamenti)
{
    const double W = 2 * AVANZAMENTO_TXT, H = 2;
    for (int a = 1; a <= 9; ++a) {
        auto t = Testo("\\fTXT;AB", a);
        ASSERT_EQ(t->caratteri.size(), 2u);
        ASSERT_GE(t->caratteri[0].indiceGlifo, 0);
        const double fx = ((a - 1) % 3) * 0.5, fy = ((a - 1) / 3) * 0.5;
        EXPECT_NEAR(t->caratteri[0].x, -fx * W, 1e-9) << a;
        EXPECT_NEAR(t->caratteri[1].x, -fx * W + AVANZAMENTO_TXT, 1e-9) << a;
        EXPECT_NEAR(t->caratteri[0].y, fy * H, 1e-9) << a;
        EXPECT_NEAR(t->larghezza, W, 1e-9);
        // The letters hang below their origin, 2 high; SHX-named fonts sit 0.33 font units lower.
        const CQuadrotto q = IngombroGlifo(*t, 0);
        EXPECT_NEAR(q.ymax, fy * H - 0.66, 1e-9) << a;
        EXPECT_NEAR(q.ymin, fy * H - 2.66, 1e-9) << a;
    }
}

TEST_F(Layout, DueRigheRotazioneSpecchio)
{
    auto t = Testo("\\fTXT;A\\PB");
    ASSERT_EQ(t->caratteri.size(), 2u);
    // Two lines of height h at spacing 1.6: 2.6 h.
    EXPECT_NEAR(IngombroGlifo(*t, 0).ymax - IngombroGlifo(*t, 1).ymin, 5.2, 1e-9);
    // A tenth of the first line's height round the glyphs, and the insertion point.
    EXPECT_NEAR(t->ingombro.ymin, IngombroGlifo(*t, 1).ymin - 0.1, 1e-9);
    EXPECT_NEAR(t->ingombro.ymax, 0, 1e-9);
    EXPECT_NEAR(t->altezzaTotale, 4, 1e-9);

    auto r = Testo("\\fTXT;AB", 1, 90);
    EXPECT_NEAR(r->caratteri[1].x, 0, 1e-9);
    EXPECT_NEAR(r->caratteri[1].y, AVANZAMENTO_TXT, 1e-9);
    // The glyph turned with the text: the stroke lies along x, to the right of the origin.
    const CQuadrotto g = IngombroGlifo(*r, 0);
    EXPECT_NEAR(g.xmax, 2.66, 1e-9);
    EXPECT_NEAR(g.ymin, 0, 1e-9);

    auto s = std::make_unique<CTestoDWG>("\\fTXT;AB");
    s->altezzaTesto = 2;
    s->segnoDirezione = -1;
    s->Ricalcola();
    EXPECT_NEAR(s->caratteri[1].x, -AVANZAMENTO_TXT, 1e-9);
    EXPECT_LE(IngombroGlifo(*s, 0).xmax, 1e-9);
}

TEST_F(Layout, CatenaDeiFontSHX)
{
    struct Caso
    {
        const char* font;
        double avanzamento;
    };
    // ROMANS.f2d has strokes 2 high and advance 1: at height 2 the scale is 1.
    for (const Caso& c : {Caso{"ROMANS.SHX", 1.035}, Caso{"romans", 1.035}, Caso{"nessuno.shx", AVANZAMENTO_TXT},
                          Caso{"TXT", AVANZAMENTO_TXT}, Caso{"", AVANZAMENTO_TXT}}) {
        CString codice;
        codice.Format("\\f%s;AB", c.font);
        auto t = Testo(codice);
        ASSERT_EQ(t->caratteri.size(), 2u) << c.font;
        EXPECT_NEAR(t->caratteri[1].x, c.avanzamento, 1e-9) << c.font;
    }
    // Without the "dwgdxf" folder the fonts folder's "Quote.f2d".
    const CString solaQuote = PercorsoTest("soloquote");
    mkdir(solaQuote, 0700);
    ScriviFontProva(solaQuote + "/Quote.f2d", 1.0, 0.5);
    ImpostaCartellaFont(solaQuote);
    auto q = Testo("\\fROMANS;AB");
    EXPECT_NEAR(q->caratteri[1].x, 0.5 * 1.035 * 2, 1e-9);
    // A font that appears after one text was made is found by the next: what a text found and
    // opened is kept only while it is made.
    mkdir(solaQuote + "/dwgdxf", 0700);
    ScriviFontProva(solaQuote + "/dwgdxf/Romans.f2d", 1.0, 0.7);
    DimenticaGlifi();
    EXPECT_NEAR(Testo("\\fROMANS;AB")->caratteri[1].x, 0.7 * 1.035 * 2, 1e-9);
    ImpostaCartellaFont(CartellaFontProva());
}

TEST_F(Layout, CacheRiusataEGlifiMancanti)
{
    auto a = Testo("\\fTXT;\\H3;xyxy");
    const size_t dopoPrimo = CacheGlifi().size();
    auto b = Testo("\\fTXT;\\H3;yx");
    EXPECT_EQ(CacheGlifi().size(), dopoPrimo);
    EXPECT_EQ(a->caratteri[0].indiceGlifo, b->caratteri[1].indiceGlifo);
    // A code the font lacks keeps its place: the text still has its geometry.
    auto m = Testo("\\fTXT;AqB");
    EXPECT_EQ(m->caratteri[1].indiceGlifo, -1);
    EXPECT_EQ(m->Tipo(), ENTE_TESTODWG);
    EXPECT_GT(m->caratteri[2].x, m->caratteri[1].x);
}

// The glyph cache is kept for the whole run: its pieces come from the heap, never from the
// object pool's big pages, which a closed drawing gives back. Before, each glyph's segments stayed
// among the pages of the drawing it was first drawn in (a 1,000,000-entity DXF with texts kept
// 12 MB of the pool after it closed).
TEST_F(Layout, GlifiFuoriDalPool)
{
    const bool attivo = pool::Attivo();
    pool::ImpostaAttivo(true);
    DimenticaGlifi();
    auto t = Testo("\\fTXT;\\H3;xy");
    pool::ImpostaAttivo(attivo);
    ASSERT_EQ(t->caratteri.size(), 2u);
    for (const CCarattereTesto& c : t->caratteri) {
        ASSERT_GE(c.indiceGlifo, 0);
        const CCarattereFont& g = CacheGlifi()[static_cast<size_t>(c.indiceGlifo)];
        ASSERT_GT(g.enti.GetSize(), 0);
        for (INT_PTR i = 0; i < g.enti.GetSize(); ++i) EXPECT_FALSE(pool::DelPool(g.enti[i]));
    }
}

TEST_F(Layout, MilleAngoliDiversiStiliContati)
{
    // Glyphs serve every angle: a thousand angles add one style and one glyph per distinct
    // letter; the same angles again add nothing and find the same glyphs.
    const size_t stili0 = ListaStili().size(), glifi0 = CacheGlifi().size();
    std::vector<int> primi;
    for (int k = 0; k < 1000; ++k) {
        auto t = Testo("\\fTXT;ABAB", 1, 100 + k * 0.013);
        ASSERT_EQ(t->caratteri.size(), 4u);
        ASSERT_GE(t->caratteri[0].indiceGlifo, 0);
        EXPECT_EQ(t->caratteri[0].indiceGlifo, t->caratteri[2].indiceGlifo);
        primi.push_back(t->caratteri[1].indiceGlifo);
    }
    EXPECT_LE(ListaStili().size() - stili0, 2u);
    EXPECT_LE(CacheGlifi().size() - glifi0, 2u);
    for (int k = 0; k < 1000; k += 7) {
        auto t = Testo("\\fTXT;BA", 1, 100 + k * 0.013);
        EXPECT_EQ(t->caratteri[0].indiceGlifo, primi[static_cast<size_t>(k)]) << k;
        const CCarattereTesto* s = TrovaStile(t->caratteri[0]);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->indiceGlifo, primi[static_cast<size_t>(k)]);
    }
    EXPECT_LE(ListaStili().size() - stili0, 2u);
    EXPECT_LE(CacheGlifi().size() - glifi0, 2u);
    // A style differing only in the sign of a zero is the same style.
    // Any listed style (the texts above may have found theirs listed by an earlier test).
    ASSERT_FALSE(ListaStili().empty());
    CCarattereTesto z = ListaStili().back();
    z.altezza = -0.0;
    z.indiceGlifo = -1;
    CCarattereTesto p = z;
    p.altezza = 0.0;
    RegistraStile(z);
    const size_t dopo = ListaStili().size();
    RegistraStile(p);
    EXPECT_EQ(ListaStili().size(), dopo);
    EXPECT_EQ(TrovaStile(z), TrovaStile(p));
}

TEST(GeometriaTrueType, LaIAltaComeIlTesto)
{
    CTestoDWG t("\\fArial;iI");
    t.altezzaTesto = 10;
    t.Ricalcola();
    ASSERT_EQ(t.caratteri.size(), 2u);
    ASSERT_GE(t.caratteri[0].indiceGlifo, 0) << "Liberation Sans for Arial (fonts-liberation2)";
    const CCarattereFont& i = CacheGlifi()[static_cast<size_t>(t.caratteri[0].indiceGlifo)];
    EXPECT_FALSE(i.dimensioniContorni.empty());
    CQuadrotto q;
    bool primo = true;
    for (INT_PTR k = 0; k < i.enti.GetSize(); ++k) {
        const CQuadrotto r = i.enti[k]->Estensione();
        if (primo) q = r, primo = false;
        q.xmin = std::min(q.xmin, r.xmin), q.ymin = std::min(q.ymin, r.ymin);
        q.xmax = std::max(q.xmax, r.xmax), q.ymax = std::max(q.ymax, r.ymax);
    }
    EXPECT_NEAR(q.Altezza(), 10, 1e-6);
    EXPECT_NEAR(q.ymax, 0, 1e-6);
    int segmenti = 0;
    for (int n : i.dimensioniContorni) segmenti += n;
    EXPECT_EQ(segmenti, i.enti.GetSize());
}

TEST(GeometriaTrueType, ImmagineDiUnTesto)
{
    // The stroke fonts made at build time, and a 3-D font converted here from DejaVu Sans.
    const CString cartella = PercorsoTest("fonts_immagine");
    mkdir(cartella, 0700);
    mkdir(cartella + "/dwgdxf", 0700);
    ASSERT_TRUE(CopyFile(VANTREL_CARTELLA_BUILD "/fonts/Quote.f2d", cartella + "/Quote.f2d", FALSE));
    ASSERT_TRUE(CopyFile(VANTREL_CARTELLA_BUILD "/fonts/dwgdxf/txt.f2d", cartella + "/dwgdxf/txt.f2d", FALSE));
    CConversioneTTF tre;
    ASSERT_TRUE(tre.Converti("DejaVu Sans", cartella + "/Incisione.f3d", SPAZIATURA_PROPORZIONALE, 0, ' ', 'z', 0.05,
                             0.001, false, false, false));
    ImpostaCartellaFont(cartella);
    CVantrelDoc doc;
    doc.disegnoModello = false;
    doc.OnNewDocument();
    const char* testi[] = {"\\fTXT;Stroke txt.f2d: AB12 gq", "\\fTXT;\\C255;Rosso \\H5;piccolo", "\\fArial;Liberation Sans Agj",
                           "\\fDejaVu Serif|b1;DejaVu Serif g&", "\\fIncisione;3-D Incisione"};
    double y = 0;
    for (const char* s : testi) {
        auto* t = new CTestoDWG(s);
        t->altezzaTesto = 10;
        t->ImpostaInserimento(0, y);
        t->colore = 0xFFFFFF;
        t->preferisci3D = std::strstr(s, "Incisione") != nullptr;
        t->Ricalcola();
        ASSERT_TRUE(doc.AggiungiEnteAlLivello(t, 1));
        y -= 16;
    }
    CxImageZev immagine;
    ASSERT_TRUE(immagine.Create(800, 480, 24));
    DisegnaAnteprimaDocumento(doc, immagine);
    EXPECT_TRUE(immagine.Save(VANTREL_CARTELLA_BUILD "/testo_font.png", CXIMAGE_FORMAT_PNG));
    // What the picture shows: five lines of text one under the other, the second one's first word
    // red and its last word smaller, the others white of about one height.
    {
        // The background is a gradient of dark blues: white and red texts are the pixels with red.
        auto inchiostro = [&](long x, long y) { return immagine.GetPixelColor(x, y).rgbRed > 120; };
        auto rosso = [&](long x, long y) {
            const RGBQUAD c = immagine.GetPixelColor(x, y);
            return c.rgbRed > 180 && c.rgbGreen < 80 && c.rgbBlue < 80;
        };
        const long w = static_cast<long>(immagine.GetWidth()), h = static_cast<long>(immagine.GetHeight());
        struct Fascia
        {
            long da, a;
            int rossi = 0, pixel = 0;
        };
        std::vector<Fascia> fasce;
        long vuote = 0;
        for (long y = 0; y < h; ++y) {
            int pixel = 0, rossi = 0;
            for (long x = 0; x < w; ++x) {
                pixel += inchiostro(x, y);
                rossi += rosso(x, y);
            }
            if (pixel == 0) {
                ++vuote;
                continue;
            }
            // Rows apart by less than a few blank ones (accents, descenders) are one line.
            if (fasce.empty() || vuote > 3) fasce.push_back({y, y});
            fasce.back().a = y;
            fasce.back().pixel += pixel;
            fasce.back().rossi += rossi;
            vuote = 0;
        }
        ASSERT_EQ(fasce.size(), 5u);
        // The picture's rows may run either way: the red band is the second from the top one.
        const size_t secondo = fasce[1].rossi > 0 ? 1 : 3;
        for (size_t i = 0; i < fasce.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_GT(fasce[i].pixel, 50);
            if (i == secondo) EXPECT_GT(fasce[i].rossi, 20);
            else EXPECT_EQ(fasce[i].rossi, 0);
        }
        const size_t primo = secondo == 1 ? 0 : 4;
        const long alta = fasce[primo].a - fasce[primo].da + 1;
        for (size_t i = 0; i < fasce.size(); ++i) {
            if (i == primo || i == secondo) continue;
            const long altezza = fasce[i].a - fasce[i].da + 1;
            EXPECT_GT(altezza * 2, alta) << i;
            EXPECT_LT(altezza, alta * 2) << i;
        }
    }
    const auto t = TestiDi(doc);
    ASSERT_EQ(t.size(), 5u);
    EXPECT_GE(t[0]->caratteri[0].indiceGlifo, 0);
    EXPECT_TRUE(t[4]->caratteri[0].font3D);
    ImpostaCartellaFont(CartellaFontProva());
}

TEST_F(Layout, EsplosoInBlocchiEMisure)
{
    auto t = Testo("\\fTXT;A\\A2;\\H1;B");
    t->ImpostaInserimento(10, 20);
    t->Ricalcola();
    // Alignment 2 raises the smaller character by the difference of the heights: without it the
    // characters stand on one line.
    EXPECT_NEAR(t->caratteri[1].y, t->caratteri[0].y, 1e-9);
    EXPECT_NEAR(Testo("\\fTXT;A\\H1;B")->caratteri[1].y, -1, 1e-9);
    CArrayEnti blocchi;
    ASSERT_TRUE(t->DividiInSegmentiPasso(blocchi, 0.1));
    ASSERT_EQ(blocchi.GetSize(), 2);
    auto* a = static_cast<CBlocco*>(blocchi[0]);
    EXPECT_EQ(a->tipoBlocco, -8);
    EXPECT_EQ(a->nome, "A (TXT)");
    EXPECT_EQ(a->enti.GetSize(), 2);
    // The members stand where the text draws them.
    EXPECT_NEAR(a->enti[0]->geometria.x1, 10 + 0.2, 1e-9);
    EliminaTuttiEnti(blocchi);

    CSegmento attraverso(10.2, 30, 0, 10.2, 10, 0);
    double x[16] = {}, y[16] = {};
    EXPECT_TRUE(t->Interseca(x, y, &attraverso, 0));
    CSegmento lontano(100, 30, 0, 100, 10, 0);
    EXPECT_FALSE(t->Interseca(x, y, &lontano, 0));
    CPunto vicino(10.4, 19);
    CEnte* quale = nullptr;
    EXPECT_LT(std::fabs(t->DistanzaDaEnte(&vicino, &quale)), 1.0);
    EXPECT_EQ(quale, t.get());
}

TEST_F(Layout, GlifoRiscrittoLettoDiNuovo)
{
    const CString cartella = PercorsoTest("fonts_riscritti");
    mkdir(cartella, 0700);
    mkdir(cartella + "/dwgdxf", 0700);
    ScriviFontProva(cartella + "/dwgdxf/txt.f2d", 1.0, 0.8);
    ImpostaCartellaFont(cartella);
    auto prima = Testo("\\fTXT;\\H7;xy");
    EXPECT_NEAR(prima->caratteri[1].x, AVANZAMENTO_TXT * 3.5, 1e-9);
    {
        CFileFont f(cartella + "/dwgdxf/txt.f2d", false);
        ListaEnti l;
        GlifoAsta(l.enti, 0.1, 1.0);
        ASSERT_TRUE(f.ScriviCarattere('x', 1.6, &l.enti, nullptr, nullptr, 0));
    }
    // Until told, the cache keeps the glyph it had; then the font is read again.
    EXPECT_NEAR(Testo("\\fTXT;\\H7;xy")->caratteri[1].x, AVANZAMENTO_TXT * 3.5, 1e-9);
    DimenticaGlifi();
    EXPECT_NEAR(Testo("\\fTXT;\\H7;xy")->caratteri[1].x, 1.6 * 1.035 * 7, 1e-9);
    ImpostaCartellaFont(CartellaFontProva());
}

TEST_F(Layout, GlifiGiratiAlPosto)
{
    // Glyphs are shared by every angle and turned where placed: the text is hit where its placed
    // pieces are, and a picture shows the turned and mirrored texts.
    CVantrelDoc doc;
    doc.disegnoModello = false;
    doc.OnNewDocument();
    double y = 40;
    for (const char* s : {"\\fArial;Agj", "\\fTXT;AB12"})
        for (double ang : {0.0, 30.0, 135.0})
            for (int segno : {1, -1}) {
                auto* t = new CTestoDWG(s);
                t->altezzaTesto = 8;
                t->segnoDirezione = segno;
                t->ImpostaAngoloGradi(ang);
                t->ImpostaInserimento(segno > 0 ? 60 + ang : -60 - ang, y);
                t->colore = 0xFFFFFF;
                t->Ricalcola();
                ASSERT_TRUE(doc.AggiungiEnteAlLivello(t, 1));
                CArrayEnti blocchi;
                ASSERT_TRUE(t->DividiInSegmentiPasso(blocchi, 0.1));
                size_t b = 0;
                for (size_t i = 0; i < t->caratteri.size(); ++i) {
                    if (t->caratteri[i].indiceGlifo < 0) continue;
                    ASSERT_LT(b, static_cast<size_t>(blocchi.GetSize()));
                    auto* blocco = static_cast<CBlocco*>(blocchi[static_cast<INT_PTR>(b++)]);
                    if (i == 0 && blocco->enti.GetSize() > 0) {
                        const GeometriaEnte& g = blocco->enti[0]->geometria;
                        const double mx = (g.x1 + g.x2) / 2, my = (g.y1 + g.y2) / 2;
                        const double nx = -(g.y2 - g.y1), ny = g.x2 - g.x1;
                        CSegmento attraverso(mx - nx, my - ny, 0, mx + nx, my + ny, 0);
                        double xs[64] = {}, ys[64] = {};
                        EXPECT_TRUE(t->Interseca(xs, ys, &attraverso, 0)) << s << ang << segno;
                    }
                }
                EliminaTuttiEnti(blocchi);
                y -= ang == 135.0 && segno < 0 ? 30 : 0;
            }
    const auto t = TestiDi(doc);
    ASSERT_EQ(t.size(), 12u);
    EXPECT_EQ(t[0]->caratteri[1].indiceGlifo, t[2]->caratteri[1].indiceGlifo);
    EXPECT_EQ(t[6]->caratteri[0].indiceGlifo, t[10]->caratteri[0].indiceGlifo);
    CxImageZev immagine;
    ASSERT_TRUE(immagine.Create(800, 480, 24));
    DisegnaAnteprimaDocumento(doc, immagine);
    EXPECT_TRUE(immagine.Save(VANTREL_CARTELLA_BUILD "/testo_girato.png", CXIMAGE_FORMAT_PNG));
}

namespace {
// Pixels of one colour in a 400 × 300 picture of a text drawn on black.
struct TelaTesto
{
    CScala scala;
    CDC dc;
    CBitmap bitmap;
    CBitmap* vecchia = nullptr;
    TelaTesto()
    {
        scala.ImpostaFinestra(CRect(0, 0, 400, 300), FALSE);
        scala.ImpostaEstensione(CQuadrotto(-10, -40, 90, 20));
        scala.ImpostaFinestra(CRect(0, 0, 400, 300), TRUE);
        scala.AggiornaAreaVisibile();
        dc.CreateCompatibleDC(nullptr);
        bitmap.CreateCompatibleBitmap(&dc, 400, 300);
        vecchia = dc.SelectObject(&bitmap);
        dc.FillSolidRect(0, 0, 400, 300, RGB(0, 0, 0));
    }
    ~TelaTesto() { dc.SelectObject(vecchia); }
    int Conta(COLORREF c)
    {
        int n = 0;
        for (int y = 0; y < 300; ++y)
            for (int x = 0; x < 400; ++x) n += dc.GetPixel(x, y) == c;
        return n;
    }
};
} // namespace

TEST_F(Layout, EvidenziatoConLaPennaDiSelezioneEIlSegnoDiInserimento)
{
    // Default selection pen: white on blue; the text is red on black.
    constexpr COLORREF bianco = RGB(255, 255, 255), rosso = RGB(255, 0, 0);
    for (const char* codificato : {"\\fTXT;AB", "\\fArial;AB"}) {
        int croce[2] = {0, 0};
        for (bool evidenziato : {false, true}) {
            TelaTesto tela;
            auto t = Testo(codificato);
            t->altezzaTesto = 20;
            t->colore = rosso;
            t->Ricalcola();
            t->Evidenzia(evidenziato);
            t->Disegna(&tela.dc, tela.scala);
            const int selezione = tela.Conta(bianco);
            // Lit pixels on the cross of the marker size at the insertion point.
            int x = 0, y = 0;
            tela.scala.MondoASchermoIntero(t->InserimentoX(), t->InserimentoY(), &x, &y);
            const int h = tela.scala.Marcatore();
            for (int k = -h; k <= h; ++k)
                croce[evidenziato] += (tela.dc.GetPixel(x + k, y) != RGB(0, 0, 0)) + (tela.dc.GetPixel(x, y + k) != RGB(0, 0, 0));
            if (!evidenziato) {
                EXPECT_GT(tela.Conta(rosso), 0) << codificato;
                EXPECT_EQ(selezione, 0) << codificato;
                continue;
            }
            EXPECT_GT(selezione, 20) << codificato;
            EXPECT_GE(croce[1], croce[0] + h) << codificato;
            // Not in the file's preview picture.
            TelaTesto anteprima;
            AnteprimaFileInCorso = 1;
            t->Disegna(&anteprima.dc, anteprima.scala);
            AnteprimaFileInCorso = 0;
            EXPECT_EQ(anteprima.Conta(bianco), 0) << codificato;
            EXPECT_GT(anteprima.Conta(rosso), 0) << codificato;
        }
    }
}
