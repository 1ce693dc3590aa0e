// The contour tracer: messages, the simple and the full tracing on drawn pictures.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "Disegni.h"
#include "PelleSintetica.h"
#include "imaging/raster/CTracciatore.h"
#include "platform/gdi/DCRegistratore.h"
#include "support/Messaggi.h"

namespace {

struct BloccoTraccia
{
    std::vector<int> testata;
    std::vector<std::pair<int, int>> punti;
};

// Blocks of a tracer file: a header line of comma-separated integers, then its points.
std::vector<BloccoTraccia> LeggiTraccia(const CString& percorso, bool semplice)
{
    std::ifstream f(percorso.GetString(), std::ios::binary);
    std::vector<BloccoTraccia> blocchi;
    std::string riga;
    auto numeri = [](const std::string& r) {
        std::vector<int> v;
        std::stringstream s(r);
        std::string campo;
        while (std::getline(s, campo, ',')) v.push_back(std::stoi(campo));
        return v;
    };
    while (std::getline(f, riga)) {
        EXPECT_TRUE(!riga.empty() && riga.back() == '\r');
        BloccoTraccia b;
        b.testata = numeri(riga);
        const int n = semplice ? b.testata.at(0) : b.testata.at(3);
        for (int i = 0; i < n && std::getline(f, riga); ++i) {
            const auto v = numeri(riga);
            b.punti.push_back({v.at(0), v.at(1)});
        }
        blocchi.push_back(b);
    }
    return blocchi;
}

bool EsisteTraccia(const CString& p)
{
    std::FILE* f = std::fopen(p, "rb");
    if (f) std::fclose(f);
    return f != nullptr;
}

// Pixels of a midpoint circle (one pixel wide, no corner triangles) between two angles (degrees).
void ArcoTraccia(CZevBitmap& b, int cx, int cy, int r, double da, double a)
{
    auto metti = [&](int dx, int dy) {
        double t = std::atan2(dy, dx) * 180 / M_PI;
        if (t < 0) t += 360;
        if (t >= da && t <= a) b.ImpostaPixel(cx + dx, cy + dy, 255);
    };
    int x = r, y = 0, e = 1 - r;
    while (x >= y) {
        for (int sx : {-1, 1})
            for (int sy : {-1, 1}) {
                metti(sx * x, sy * y);
                metti(sx * y, sy * x);
            }
        ++y;
        if (e < 0) e += 2 * y + 1;
        else {
            --x;
            e += 2 * (y - x) + 1;
        }
    }
}

double Lato(std::pair<int, int> a, std::pair<int, int> b)
{
    return std::hypot(a.first - b.first, a.second - b.second);
}

} // namespace

TEST(Tracciatore, MessaggiDiIntervalloEUscita)
{
    MessaggiRegistrati m;
    const CString uscita = CartellaTest() + "intervalli.txt";
    struct Caso
    {
        CString uscita;
        int massimo, tolleranza;
        const char* testo;
        const char* titolo;
    };
    const Caso casi[] = {
        {uscita, 1000, 101, "ERROR: link tollerance (101) is out of range (0 \xF7 100)", "SetScala_SLTrace"},
        {uscita, 99, 101, "ERROR: max points (99) is out of range (100 \xF7 10,000,000)", "SetScala_SLTrace"},
        {uscita, 10000001, 0, "ERROR: max points (10000001) is out of range (100 \xF7 10,000,000)", "SetScala_SLTrace"},
        {"", 1000, 0, "ERROR: bad output file name", "TraceHide"},
        {CartellaTest() + "manca/x.txt", 1000, 0, nullptr, "TraceHide"},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.massimo);
        { std::ofstream(uscita.GetString()) << "vecchio"; }
        m.Svuota();
        CZevBitmap b(20, 20);
        CTracciatore t;
        EXPECT_FALSE(t.Traccia(b, c.uscita, c.massimo, c.tolleranza, "TraceHide"));
        ASSERT_EQ(m.Mostrati().size(), 1u);
        if (c.testo) EXPECT_EQ(m.Mostrati()[0].testo, c.testo);
        else EXPECT_EQ(m.Mostrati()[0].testo, "ERROR: cannot open\n" + c.uscita + "\nfor writing.");
        EXPECT_EQ(m.Mostrati()[0].titolo, c.titolo);
        EXPECT_EQ(m.Mostrati()[0].tipo, MB_OK | MB_ICONERROR);
        // The old output goes once the path could be opened.
        EXPECT_EQ(EsisteTraccia(uscita), c.uscita != uscita);
    }
}

TEST(Tracciatore, TracciaSempliceScriveAnelliETogliLinee)
{
    // A closed square outline, an open line (pruned away) and a theta: ring with a bar.
    CZevBitmap b(120, 80);
    for (int i = 10; i <= 40; ++i) {
        b.ImpostaPixel(i, 10, 255);
        b.ImpostaPixel(i, 40, 255);
        b.ImpostaPixel(10, i, 255);
        b.ImpostaPixel(40, i, 255);
    }
    b.DisegnaLinea(50, 60, 110, 70, 255);
    ArcoTraccia(b, 85, 30, 20, 0, 360);
    b.DisegnaLinea(66, 30, 104, 30, 255);
    struct Caso
    {
        int tolleranza;
        std::size_t minimo;
    };
    for (const Caso c : {Caso{0, 2u}, Caso{2, 2u}}) {
        SCOPED_TRACE(c.tolleranza);
        CZevBitmap copia;
        copia.Copia(b);
        CTracciatore t;
        const CString uscita = CartellaTest() + "semplice.txt";
        ASSERT_TRUE(t.Traccia(copia, uscita, 200000, c.tolleranza, "TraceHide"));
        const auto blocchi = LeggiTraccia(uscita, true);
        ASSERT_GE(blocchi.size(), c.minimo);
        bool quadrato = false;
        for (const auto& bl : blocchi) {
            ASSERT_EQ(bl.testata.size(), 3u);
            EXPECT_EQ(bl.testata[1], 0);
            EXPECT_EQ(bl.testata[2], 1);
            ASSERT_EQ(static_cast<int>(bl.punti.size()), bl.testata[0]);
            // The pruning eats an open line from its ends down to at most one lone pixel.
            if (bl.punti.size() > 1) {
                for (const auto& p : bl.punti) EXPECT_LT(p.second, 55) << "the open line is pruned away";
            }
            for (std::size_t i = 1; i < bl.punti.size(); ++i)
                EXPECT_LE(Lato(bl.punti[i - 1], bl.punti[i]), c.tolleranza + 1.5);
            if (c.tolleranza > 0) {
                EXPECT_LE(static_cast<int>(Lato(bl.punti.front(), bl.punti.back())), c.tolleranza);
            }
            quadrato = quadrato || (bl.punti.size() > 100 && bl.punti.front().first <= 40);
        }
        EXPECT_TRUE(quadrato);
        EXPECT_TRUE(copia.Vuota()) << "the bitmap's pixels are consumed";
    }
}

TEST(Tracciatore, UnisciEInvertiMantengonoLeCatene)
{
    // Three separate short lines: the full tracing keeps them as chains (no pruning).
    CZevBitmap b(60, 30);
    b.DisegnaLinea(5, 5, 15, 5, 255);
    b.DisegnaLinea(20, 10, 30, 10, 255);
    b.DisegnaLinea(35, 20, 50, 20, 255);
    CTracciatore t;
    ASSERT_TRUE(t.TracciaProfili(b, CartellaTest() + "tre.txt", 1000, 0, "TraceSign"));
    ASSERT_EQ(t.Catene().size(), 3u);
    const int conte[3] = {t.Catene()[0].conta, t.Catene()[1].conta, t.Catene()[2].conta};
    const POINT fine2 = t.Catene()[2].ultimo;
    t.InvertiCatena(0);
    t.UnisciCatene(0, 2);
    ASSERT_EQ(t.Catene().size(), 2u);
    EXPECT_EQ(t.Catene()[0].conta, conte[0] + conte[2]);
    EXPECT_EQ(t.Catene()[0].ultimo.x, fine2.x);
    EXPECT_EQ(t.Catene()[1].conta, conte[1]);
    for (const auto& k : t.Catene()) EXPECT_EQ(k.posPrimo - k.posUltimo + 1, k.conta);
}

namespace {

struct CasoProfili
{
    const char* nome;
    std::function<void(CZevBitmap&)> disegna;
    int classe, stato, punti; // punti -1: not checked
    bool ripete;              // first point repeated at the end
};

} // namespace

TEST(Tracciatore, TracciaProfiliClassiEStati)
{
    const CasoProfili casi[] = {
        {"ring closed on itself: written as a cycle", [](CZevBitmap& b) { ArcoTraccia(b, 60, 60, 32, 0, 360); }, 5, -1, -1,
         false},
        {"two arcs closing a ring",
         [](CZevBitmap& b) {
             ArcoTraccia(b, 60, 60, 32, 3, 177);
             ArcoTraccia(b, 60, 60, 32, 183, 357);
         },
         5, -1, -1, false},
        {"open line of 150", [](CZevBitmap& b) { b.DisegnaLinea(10, 20, 159, 20, 255); }, 2, -2, 150, false},
        {"open line of 50", [](CZevBitmap& b) { b.DisegnaLinea(10, 20, 59, 20, 255); }, 5, 0, 50, false},
        {"50 points with ends 8 apart",
         [](CZevBitmap& b) {
             b.DisegnaLinea(10, 20, 10, 40, 255);
             b.DisegnaLinea(11, 40, 17, 40, 255);
             b.DisegnaLinea(18, 40, 18, 20, 255);
         },
         5, -1, 49, true},
        {"chain of 8 points", [](CZevBitmap& b) { b.DisegnaLinea(10, 20, 17, 20, 255); }, 5, 0, 8, false},
    };
    for (const CasoProfili& c : casi) {
        SCOPED_TRACE(c.nome);
        CZevBitmap b(200, 130);
        c.disegna(b);
        CTracciatore t;
        const CString uscita = CartellaTest() + "profili.txt";
        ASSERT_TRUE(t.TracciaProfili(b, uscita, 10000, 6, "TraceSign"));
        const auto blocchi = LeggiTraccia(uscita, false);
        ASSERT_EQ(blocchi.size(), 1u);
        const auto& bl = blocchi[0];
        ASSERT_EQ(bl.testata.size(), 5u);
        EXPECT_EQ(bl.testata[0], 0);
        EXPECT_EQ(bl.testata[1], c.classe);
        EXPECT_EQ(bl.testata[2], c.stato);
        EXPECT_EQ(bl.testata[4], 0);
        const int attesi = c.punti + (c.ripete ? 1 : 0);
        if (c.punti >= 0) EXPECT_EQ(static_cast<int>(bl.punti.size()), attesi);
        else EXPECT_GT(bl.punti.size(), 150u);
        ASSERT_FALSE(bl.punti.empty());
        EXPECT_EQ(bl.punti.front() == bl.punti.back(), c.ripete);
        for (std::size_t i = 1; i < bl.punti.size(); ++i) EXPECT_LE(Lato(bl.punti[i - 1], bl.punti[i]), 8.0) << i;
        // Links stay symmetric.
        for (std::size_t a = 0; a < t.Catene().size(); ++a)
            for (int d : t.Catene()[a].legamiPrimo) EXPECT_NE(t.TipoCollegamento(d, static_cast<int>(a)), 0);
    }
}

// A sign drawn more than one pixel wide is one mark: its chains lie side by side and make one
// group, written once as its largest closed outline.
TEST(Tracciatore, UnSegnoLargoDuePixelEUnProfilo)
{
    auto disco = [](CZevBitmap& b, int r) {
        for (int dx = -r; dx <= r; ++dx)
            for (int dy = -r; dy <= r; ++dy)
                if (dx * dx + dy * dy <= r * r) b.ImpostaPixel(40 + dx, 40 + dy, 255);
    };
    const struct
    {
        const char* nome;
        std::function<void(CZevBitmap&)> disegna;
    } casi[] = {
        {"ring R6, 1 px", [](CZevBitmap& b) { ArcoTraccia(b, 40, 40, 6, 0, 360); }},
        {"ring R6, 2 px", [](CZevBitmap& b) { ArcoTraccia(b, 40, 40, 6, 0, 360); ArcoTraccia(b, 40, 40, 7, 0, 360); }},
        {"ring R8, 2 px", [](CZevBitmap& b) { ArcoTraccia(b, 40, 40, 8, 0, 360); ArcoTraccia(b, 40, 40, 9, 0, 360); }},
        {"ring R20, 3 px",
         [](CZevBitmap& b) {
             for (int r : {19, 20, 21}) ArcoTraccia(b, 40, 40, r, 0, 360);
         }},
        {"disk R4", [&](CZevBitmap& b) { disco(b, 4); }},
        {"disk R6", [&](CZevBitmap& b) { disco(b, 6); }},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.nome);
        CZevBitmap b(80, 80);
        c.disegna(b);
        CTracciatore t;
        const CString uscita = CartellaTest() + "largo.txt";
        ASSERT_TRUE(t.TracciaProfili(b, uscita, 10000, 6, "TraceSign"));
        const auto blocchi = LeggiTraccia(uscita, false);
        ASSERT_EQ(blocchi.size(), 1u);
        ASSERT_FALSE(blocchi[0].punti.empty());
    }
    // Two rings apart stay two marks.
    CZevBitmap b(80, 80);
    ArcoTraccia(b, 20, 20, 6, 0, 360);
    ArcoTraccia(b, 20, 20, 7, 0, 360);
    ArcoTraccia(b, 55, 55, 6, 0, 360);
    ArcoTraccia(b, 55, 55, 7, 0, 360);
    CTracciatore t;
    ASSERT_TRUE(t.TracciaProfili(b, CartellaTest() + "due.txt", 10000, 6, "TraceSign"));
    EXPECT_EQ(LeggiTraccia(CartellaTest() + "due.txt", false).size(), 2u);
}

// Rings two pixels wide at radii 6 to 9, centred on a pixel or between pixels: one closed mark
// round the ring's hole, never a sliver of its edge.
TEST(Tracciatore, AnelloLargoDuePixelRacchiudeIlSuoBuco)
{
    for (const double scarto : {0.0, 0.5})
        for (int r = 6; r <= 9; ++r) {
            SCOPED_TRACE(testing::Message() << "R" << r << " centre +" << scarto);
            CZevBitmap b(80, 80);
            for (int y = 0; y < 80; ++y)
                for (int x = 0; x < 80; ++x) {
                    const double d = std::hypot(x - 40 - scarto, y - 40 - scarto);
                    if (d >= r - 1 && d < r + 1) b.ImpostaPixel(x, y, 255);
                }
            CTracciatore t;
            const CString uscita = CartellaTest() + "anello.txt";
            ASSERT_TRUE(t.TracciaProfili(b, uscita, 10000, 6, "TraceSign"));
            const auto blocchi = LeggiTraccia(uscita, false);
            ASSERT_EQ(blocchi.size(), 1u);
            EXPECT_EQ(blocchi[0].testata[2], -1);
            const auto& q = blocchi[0].punti;
            double doppia = 0;
            for (size_t i = 0; i < q.size(); ++i)
                doppia += double(q[i].first) * q[(i + 1) % q.size()].second - double(q[(i + 1) % q.size()].first) * q[i].second;
            EXPECT_GT(std::fabs(doppia) / 2, M_PI * (r - 1.5) * (r - 1.5)) << q.size();
            EXPECT_LT(std::fabs(doppia) / 2, M_PI * (r + 1) * (r + 1)) << q.size();
        }
}

TEST(Tracciatore, LineaAperta150DallUltimoEstremo)
{
    CZevBitmap b(200, 50);
    b.DisegnaLinea(10, 20, 159, 20, 255);
    CTracciatore t;
    const CString uscita = CartellaTest() + "linea.txt";
    ASSERT_TRUE(t.TracciaProfili(b, uscita, 10000, 6, "TraceSign"));
    ASSERT_EQ(t.Catene().size(), 1u);
    const POINT ultimo = t.Catene()[0].ultimo;
    const auto blocchi = LeggiTraccia(uscita, false);
    ASSERT_EQ(blocchi.size(), 1u);
    EXPECT_EQ(blocchi[0].punti.front(), std::make_pair(int(ultimo.x), int(ultimo.y)));
}

TEST(Tracciatore, NoveLegamiAUnEstremoRestanoSimmetrici)
{
    // Ten separate two-pixel dominoes all within 4 pixels of each other: more than eight links at one end.
    CZevBitmap b(40, 40);
    for (int x = 10; x <= 18; x += 2)
        for (int y : {10, 13}) {
            b.ImpostaPixel(x, y, 255);
            b.ImpostaPixel(x, y + 1, 255);
        }
    CTracciatore t;
    ASSERT_TRUE(t.TracciaProfili(b, CartellaTest() + "stella.txt", 10000, 6, "TraceSign"));
    std::size_t massimo = 0;
    for (std::size_t a = 0; a < t.Catene().size(); ++a) {
        const auto& k = t.Catene()[a];
        massimo = std::max({massimo, k.legamiPrimo.size(), k.legamiUltimo.size()});
        for (int d : k.legamiPrimo) EXPECT_NE(t.TipoCollegamento(d, static_cast<int>(a)), 0);
        for (int d : k.legamiUltimo) EXPECT_NE(t.TipoCollegamento(d, static_cast<int>(a)), 0);
    }
    EXPECT_GT(massimo, 8u);
}

TEST(Tracciatore, TroppeCateneChiedeENoNonScrive)
{
    MessaggiRegistrati m;
    CZevBitmap b(220, 100);
    // 1001 separate dots, two pixels wide so the full tracing keeps them.
    int n = 0;
    for (int y = 4; y < 96 && n < 1001; y += 3)
        for (int x = 4; x < 216 && n < 1001; x += 3, ++n) {
            b.ImpostaPixel(x, y, 255);
            b.ImpostaPixel(x + 1, y, 255);
        }
    ASSERT_EQ(n, 1001);
    m.Rispondi(IDNO);
    CTracciatore t;
    const CString uscita = CartellaTest() + "sporca.txt";
    EXPECT_FALSE(t.TracciaProfili(b, uscita, 100000, 0, "TraceSign"));
    ASSERT_EQ(m.Mostrati().size(), 1u);
    EXPECT_EQ(m.Mostrati()[0].testo, "ERROR: probably image too dirty (1001 profiles founded)\nContinue anyway?");
    EXPECT_EQ(m.Mostrati()[0].tipo, MB_YESNO | MB_ICONQUESTION);
    EXPECT_FALSE(EsisteTraccia(uscita));
}

TEST(Tracciatore, TroppiPuntiAvvisa)
{
    MessaggiRegistrati m;
    CZevBitmap b(300, 50);
    b.DisegnaLinea(5, 20, 290, 20, 255);
    CTracciatore t;
    EXPECT_FALSE(t.TracciaProfili(b, CartellaTest() + "punti.txt", 100, 0, "TraceSign"));
    ASSERT_EQ(m.Mostrati().size(), 1u);
    EXPECT_EQ(m.Mostrati()[0].testo, "ERROR: too many points (more than 100)");
    EXPECT_EQ(m.Mostrati()[0].titolo, "TraceSign");
}

TEST(Tracciatore, PelleComePotrace)
{
    // The hide road: the boundary of the hide, traced simply, against libpotrace on the same picture.
    struct Caso
    {
        int w, h;
    };
    for (const Caso c : {Caso{600, 420}, Caso{1300, 900}}) {
        SCOPED_TRACE(c.w);
        const auto pixel = PelleSintetica::Pixel(c.w, c.h);
        CZevBitmap b;
        PelleSintetica::InBitmap(pixel, c.w, c.h, b);
        ASSERT_TRUE(b.EstraiBordi());
        CTracciatore t;
        const CString uscita = CartellaTest() + "pelle.txt";
        ASSERT_TRUE(t.Traccia(b, uscita, 200000, 2, "TraceHide"));
        const auto nostri = PelleSintetica::LeggiContorni(uscita);
        const auto loro = PelleSintetica::Potrace(pixel, c.w, c.h);
        EXPECT_EQ(nostri.size(), 13u) << "the hide and its twelve holes";
        EXPECT_EQ(loro.size(), 13u);
        EXPECT_LE(PelleSintetica::Hausdorff(nostri, loro), 1.5);
    }
}

TEST(Tracciatore, LAnteprimaMostraLaBitmapELeCatene)
{
    // The preview as large as the bitmap: one device pixel a pixel, row y at H - y (so row 0 falls
    // just below the preview and is clipped).
    constexpr int W = 200, H = 130;
    struct Caso
    {
        const char* nome;
        bool semplice;
        int bitmapDisegnate; // whole pictures of the bitmap drawn
        int pixelCatene;     // chain pixels in the chain colours
    };
    const Caso casi[] = {{"simple tracing: before and after the cleaning, and at the end", true, 3, 0},
                         {"full tracing: the chains, then the bitmap", false, 1, 150}};
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        CZevBitmap b(W, H);
        if (c.semplice) {
            b.DisegnaLinea(10, 20, 159, 20, 255);
            b.DisegnaLinea(159, 20, 159, 100, 255);
            b.DisegnaLinea(159, 100, 10, 100, 255);
            b.DisegnaLinea(10, 100, 10, 20, 255);
        } else {
            b.DisegnaLinea(10, 20, 159, 20, 255);
        }
        CDCRegistratore dc(W, H);
        CTracciatore t;
        t.Anteprima = &dc;
        t.LarghezzaAnteprima = W;
        t.AltezzaAnteprima = H;
        const CString uscita = CartellaTest() + "anteprima.txt";
        ASSERT_TRUE(c.semplice ? t.Traccia(b, uscita, 10000, 2, "TraceHide") : t.TracciaProfili(b, uscita, 10000, 6, "TraceSign"));
        const auto pixel = dc.DiTipo(TipoRecordDC::Pixel);
        int catene = 0, verdi = 0;
        for (size_t i = 0; i < pixel.size(); ++i) {
            const RecordDC* r = pixel[i];
            if (r->colore == RGB(255, 128, 0)) {
                ++catene;
                EXPECT_EQ(r->punti[0].y, H - 20);
                // Drawn before the last picture of the bitmap.
                EXPECT_LT(i, pixel.size() - static_cast<size_t>(W * (H - 1)));
            } else if (GetRValue(r->colore) == 0 && GetBValue(r->colore) == 0) {
                ++verdi;
            }
        }
        EXPECT_EQ(catene, c.pixelCatene);
        EXPECT_EQ(verdi, c.bitmapDisegnate * W * (H - 1));
        // The bitmap's line, as it was before the tracing consumed it, shows in the first picture.
        if (c.semplice) {
            const RecordDC* primo = pixel[static_cast<size_t>((20 - 1) * W + 50)];
            EXPECT_EQ(primo->punti[0], CPoint(50, H - 20));
            EXPECT_EQ(primo->colore, RGB(0, 255, 0));
        }
    }
}
