// Corrections of a camera picture: perspective, lens, ratio, parallax, shadow, backdrop, colours.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <random>
#include <utility>
#include <vector>

#include "imaging/image/CxImageZev.h"
#include "support/Messaggi.h"
#include "support/Mutazioni.h"

namespace {

// A 24-bit picture whose pixel (x, y) is (x mod 256, y mod 256, (x + y) mod 256).
CxImageZev Gradiente(long w, long h)
{
    CxImageZev im;
    im.Create(static_cast<DWORD>(w), static_cast<DWORD>(h), 24);
    for (long y = 0; y < h; ++y)
        for (long x = 0; x < w; ++x)
            im.SetPixelColor(x, y, RGBQUAD{BYTE((x + y) % 256), BYTE(y % 256), BYTE(x % 256), 0});
    return im;
}

bool Uguali(const CxImage& a, const CxImage& b)
{
    if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight()) return false;
    for (long y = 0; y < static_cast<long>(a.GetHeight()); ++y)
        for (long x = 0; x < static_cast<long>(a.GetWidth()); ++x) {
            const RGBQUAD p = a.GetPixelColor(x, y, false), q = b.GetPixelColor(x, y, false);
            if (p.rgbRed != q.rgbRed || p.rgbGreen != q.rgbGreen || p.rgbBlue != q.rgbBlue) return false;
        }
    return true;
}

void ScriviCorrezione(const CString& percorso, const std::string& testo)
{
    std::ofstream(percorso.GetString(), std::ios::binary) << testo;
}

} // namespace

TEST(Correzioni, ImmagineVuotaRifiuta)
{
    CxImageZev im;
    int xs[4] = {0, 10, 10, 0}, ys[4] = {0, 0, 10, 12};
    EXPECT_FALSE(im.RaddrizzaProspettiva(xs, ys, 22));
    EXPECT_FALSE(im.CorreggiFocale(5, 5));
    EXPECT_FALSE(im.CorreggiProporzione(2));
    EXPECT_FALSE(im.CorreggiPosizioneX(1000, 2000, 20));
    EXPECT_FALSE(im.RimuoviOmbra(1, 10, 5));
    EXPECT_FALSE(im.CaricaCompensazione(CartellaTest() + "manca.par"));
}

TEST(Correzioni, ProspettivaRettangoloEsattoRifiutato)
{
    const CxImageZev modello = Gradiente(200, 150);
    CxImageZev im(modello);
    int xs[4] = {20, 180, 180, 20}, ys[4] = {10, 10, 140, 140};
    EXPECT_FALSE(im.RaddrizzaProspettiva(xs, ys, 22));
    EXPECT_TRUE(Uguali(im, modello));
    EXPECT_EQ(xs[1], 180);
    EXPECT_EQ(ys[2], 140);
    // Coincident corners give no side at all: refused the same way.
    int cx[4] = {50, 50, 180, 20}, cy[4] = {60, 60, 140, 130};
    EXPECT_FALSE(im.RaddrizzaProspettiva(cx, cy, 22));
    EXPECT_TRUE(Uguali(im, modello));
    EXPECT_EQ(cx[2], 180);
}

TEST(Correzioni, ProspettivaTrapezioRaddrizzato)
{
    const long W = 400, H = 300;
    CxImageZev im = Gradiente(W, H);
    // Narrower at the top, the bottom and top sides parallel: no second vanishing point, refused.
    {
        CxImageZev pari = Gradiente(W, H);
        int xs[4] = {0, W, W - 100, 100}, ys[4] = {0, 0, H, H};
        EXPECT_FALSE(pari.RaddrizzaProspettiva(xs, ys, 22));
        EXPECT_EQ(xs[2], W - 100);
    }
    int xs[4] = {20, W - 20, W - 100, 100}, ys[4] = {10, 10, H - 10, H - 14};
    ASSERT_TRUE(im.RaddrizzaProspettiva(xs, ys, 22));
    EXPECT_EQ(im.GetWidth(), static_cast<DWORD>(W));
    // The slanted sides come out upright: corners 1 and 2 share a column, 0 and 3 too.
    // Slots hold corners 1, 2, 0, 3: they land on an upright rectangle.
    EXPECT_NEAR(xs[0], xs[1], 1);
    EXPECT_NEAR(xs[2], xs[3], 1);
    EXPECT_NEAR(ys[0], ys[2], 1);
    EXPECT_NEAR(ys[1], ys[3], 1);
    EXPECT_GT(xs[0] - xs[2], 100);
    EXPECT_GT(ys[1] - ys[0], 150);
}

TEST(Correzioni, FocaleProporzioneParallasse)
{
    {
        CxImageZev im = Gradiente(40, 30);
        EXPECT_FALSE(im.CorreggiFocale(0.5f, 0.9f));
        CxImageZev pal;
        pal.Create(40, 30, 8);
        EXPECT_FALSE(pal.CorreggiFocale(5, 5));
        EXPECT_TRUE(im.CorreggiFocale(30, 30));
    }
    struct CasoProporzione
    {
        double rapporto;
        DWORD w, h;
    };
    for (const CasoProporzione c : {CasoProporzione{1.0005, 101, 60}, CasoProporzione{2, 50, 60},
                                    CasoProporzione{0.5, 101, 30}, CasoProporzione{0, 101, 60}}) {
        SCOPED_TRACE(c.rapporto);
        CxImageZev im = Gradiente(101, 60);
        EXPECT_TRUE(im.CorreggiProporzione(c.rapporto));
        EXPECT_EQ(im.GetWidth(), c.w);
        EXPECT_EQ(im.GetHeight(), c.h);
    }
    {
        const CxImageZev modello = Gradiente(1000, 4);
        CxImageZev im(modello);
        EXPECT_TRUE(im.CorreggiPosizioneX(1000, 2000, 0));
        EXPECT_TRUE(Uguali(im, modello));
        EXPECT_TRUE(im.CorreggiPosizioneX(1000, 2000, 20));
        for (long x = 0; x <= 5; ++x) EXPECT_EQ(im.GetPixelColor(x, 2).rgbRed, 0) << x; // source column 0
        EXPECT_EQ(im.GetPixelColor(6, 2).rgbRed, 2); // source column 1 lands on 5, already taken
        for (long x = 995; x < 1000; ++x) {
            const RGBQUAD c = im.GetPixelColor(x, 2);
            EXPECT_EQ(c.rgbRed + c.rgbGreen + c.rgbBlue, 0) << x;
        }
        EXPECT_EQ(im.GetPixelColor(994, 2).rgbRed, 999 % 256);
        // Rows: the same mapping across the height; a camera at height 0 changes nothing.
        CxImageZev alta = Gradiente(4, 1000);
        EXPECT_TRUE(alta.CorreggiPosizioneY(1000, 2000, 20));
        EXPECT_EQ(alta.GetPixelColor(1, 5).rgbGreen, 0);
        EXPECT_EQ(alta.GetPixelColor(1, 994).rgbGreen, 999 % 256);
        CxImageZev zero(modello);
        EXPECT_TRUE(zero.CorreggiPosizioneX(1000, 0, 20));
        EXPECT_TRUE(Uguali(zero, modello));
    }
}

TEST(Correzioni, OmbraEFondo)
{
    CxImageZev im;
    im.Create(30, 20, 24);
    for (long y = 0; y < 20; ++y)
        for (long x = 0; x < 30; ++x) im.SetPixelColor(x, y, RGBQUAD{200, 200, 200, 0});
    // A dark band 3 wide at column 20 on each row.
    for (long y = 0; y < 20; ++y)
        for (long x = 20; x < 23; ++x) im.SetPixelColor(x, y, RGBQUAD{20, 20, 20, 0});
    EXPECT_FALSE(im.RimuoviOmbra(5, 10, 3));
    EXPECT_FALSE(im.RimuoviOmbra(1, 10, 0));
    EXPECT_TRUE(im.RimuoviOmbra(4, 10, 3));
    for (long x = 20; x < 23; ++x) EXPECT_EQ(im.GetPixelColor(x, 7).rgbRed, 200) << x;
    // Backdrop: a uniform picture turns green all over.
    im.MarcaFondo(1, 3, 5);
    const RGBQUAD c = im.GetPixelColor(10, 10);
    EXPECT_EQ(c.rgbRed, 0);
    EXPECT_EQ(c.rgbGreen, 255);
    EXPECT_EQ(c.rgbBlue, 0);
}

TEST(Correzioni, CompensazioneCasi)
{
    const CString percorso = CartellaTest() + "comp.par";
    std::string nove = " 0 0 0 0 0 0 \r\n 10 \r\n";
    for (int i = 0; i < 9; ++i) nove += " 1.000000 1.000000 1.000000 \r\n";
    std::string colonne = " 0 0 0 0 0 0 \r\n 8 \r\n";
    for (int i = 0; i < 8; ++i) colonne += i < 4 ? " 0.500000 1.000000 2.000000 \r\n" : " 1.000000 1.000000 1.000000 \r\n";
    struct Caso
    {
        const char* nome;
        std::string testo;
        bool risultato, cambia;
    };
    const Caso casi[] = {
        {"gains and offsets only", " 10 20 30 5 5 5 \r\n", true, true},
        {"zeros, 10 announced, 9 read", nove, false, false},
        {"zeros and no points", " 0 0 0 0 0 0 \r\n 0 \r\n", true, false},
        {"eight factors averaged over four columns", colonne, true, true},
        {"fewer factors than columns: refused, not a success", " 0 0 0 0 0 0 \r\n 2 \r\n 2.0 2.0 2.0 \r\n 2.0 2.0 2.0 \r\n", false, false},
        {"nothing readable", "x\r\n", false, false},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        ScriviCorrezione(percorso, c.testo);
        const CxImageZev modello = Gradiente(4, 3);
        CxImageZev im(modello);
        EXPECT_EQ(im.CaricaCompensazione(percorso), c.risultato);
        EXPECT_EQ(!Uguali(im, modello), c.cambia);
    }
    // Factors averaged in pairs: the first two columns halve red and double blue.
    ScriviCorrezione(percorso, colonne);
    CxImageZev im = Gradiente(4, 3);
    im.SetPixelColor(1, 1, RGBQUAD{100, 100, 100, 0});
    ASSERT_TRUE(im.CaricaCompensazione(percorso));
    const RGBQUAD p = im.GetPixelColor(1, 1);
    EXPECT_EQ(p.rgbRed, 50);
    EXPECT_EQ(p.rgbGreen, 100);
    EXPECT_EQ(p.rgbBlue, 200);
    EXPECT_EQ(im.GetPixelColor(3, 1).rgbGreen, 1);
}

TEST(Correzioni, CompensazioneFuzz)
{
    const CString percorso = CartellaTest() + "fuzz.par";
    std::string base = " 12 -7 3 4 -128 128 \r\n 6 \r\n";
    for (int i = 0; i < 6; ++i) base += " 0.900000 1.100000 1.000000 \r\n";
    std::mt19937 caso(SemeFuzz(2102));
    RegoleMutazione regole;
    regole.pezzi = {"-", "999999999", " ", "\r\n", "nan", "1e308", "-2147483648", ","};
    regole.massimaSequenza = 12;
    for (int giro = 0; giro < GiriFuzz(600); ++giro) {
        ScriviCorrezione(percorso, MutaTesto(base, caso, regole));
        CxImageZev im = Gradiente(5, 2);
        im.CaricaCompensazione(percorso);
        EXPECT_EQ(im.GetWidth(), 5u);
    }
}

TEST(Correzioni, InclinazioneEQuadrilatero)
{
    struct Caso
    {
        const char* nome;
        double a, b, c;
        bool risultato, cambia;
    };
    const Caso casi[] = {
        {"camera above the middle: no tilt", 1000, 500, 800, true, false},
        {"camera off the middle", 1000, 200, 800, true, true},
        {"table of no length: nothing to correct", 0, 200, 800, true, false},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        const CxImageZev modello = Gradiente(60, 40);
        CxImageZev x(modello), y(modello);
        EXPECT_EQ(x.CorreggiInclinazioneX(c.a, c.b, c.c), c.risultato);
        EXPECT_EQ(!Uguali(x, modello), c.cambia);
        EXPECT_EQ(y.CorreggiInclinazioneY(c.a, c.b, c.c), c.risultato);
    }
    const CxImageZev modello = Gradiente(60, 40);
    CxImageZev q(modello);
    const int xs[4] = {0, 100, 100, 0}, ys[4] = {0, 0, 100, 100};
    EXPECT_FALSE(q.DeformaInQuadrilatero(xs, ys, 0));
    EXPECT_TRUE(Uguali(q, modello));
    // The whole frame as quadrilateral: every pixel lands within a pixel of where it was
    // (red holds the column, green the row).
    EXPECT_TRUE(q.DeformaInQuadrilatero(xs, ys, 100));
    EXPECT_NEAR(q.GetPixelColor(30, 20).rgbRed, 30, 1);
    EXPECT_NEAR(q.GetPixelColor(30, 20).rgbGreen, 20, 1);
}

namespace {

// The projective map taking the board corners (0, 0), (n, 0), (n, m), (0, m) onto the four
// picture points, as the eight unknowns of a 3 x 3 matrix with its last entry 1.
struct OmografiaScacchiera
{
    double h[9];
    OmografiaScacchiera(int n, int m, const double* xs, const double* ys)
    {
        const double u[4] = {0, double(n), double(n), 0}, v[4] = {0, 0, double(m), double(m)};
        double a[8][9] = {};
        for (int i = 0; i < 4; ++i) {
            double* r = a[2 * i];
            r[0] = u[i], r[1] = v[i], r[2] = 1, r[6] = -u[i] * xs[i], r[7] = -v[i] * xs[i], r[8] = xs[i];
            r = a[2 * i + 1];
            r[3] = u[i], r[4] = v[i], r[5] = 1, r[6] = -u[i] * ys[i], r[7] = -v[i] * ys[i], r[8] = ys[i];
        }
        for (int c = 0; c < 8; ++c) {
            int p = c;
            for (int r = c + 1; r < 8; ++r)
                if (std::fabs(a[r][c]) > std::fabs(a[p][c])) p = r;
            for (int k = 0; k < 9; ++k) std::swap(a[c][k], a[p][k]);
            for (int r = 0; r < 8; ++r) {
                if (r == c) continue;
                const double f = a[r][c] / a[c][c];
                for (int k = c; k < 9; ++k) a[r][k] -= f * a[c][k];
            }
        }
        for (int i = 0; i < 8; ++i) h[i] = a[i][8] / a[i][i];
        h[8] = 1;
    }
    // Picture point to board point: the inverse map through the adjugate.
    void Inversa(double x, double y, double& u, double& v) const
    {
        const double i0 = h[4] * h[8] - h[5] * h[7], i1 = h[2] * h[7] - h[1] * h[8], i2 = h[1] * h[5] - h[2] * h[4];
        const double i3 = h[5] * h[6] - h[3] * h[8], i4 = h[0] * h[8] - h[2] * h[6], i5 = h[2] * h[3] - h[0] * h[5];
        const double i6 = h[3] * h[7] - h[4] * h[6], i7 = h[1] * h[6] - h[0] * h[7], i8 = h[0] * h[4] - h[1] * h[3];
        const double w = i6 * x + i7 * y + i8;
        u = (i0 * x + i1 * y + i2) / w;
        v = (i3 * x + i4 * y + i5) / w;
    }
};

// A board of n x m squares seen through the map, rendered analytically (4 x 4 samples a pixel,
// the pixel of index x centred on the coordinate x, as the corrections count):
// dark squares where u and v have floors of even sum, grey outside the board.
CxImageZev ScacchieraProiettata(long w, long h, int n, int m, const OmografiaScacchiera& o)
{
    CxImageZev im;
    im.Create(static_cast<DWORD>(w), static_cast<DWORD>(h), 24);
    for (long y = 0; y < h; ++y)
        for (long x = 0; x < w; ++x) {
            int somma = 0;
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx) {
                    double u, v;
                    o.Inversa(x - 0.5 + (sx + 0.5) / 4, y - 0.5 + (sy + 0.5) / 4, u, v);
                    if (u < 0 || v < 0 || u >= n || v >= m) somma += 128;
                    else somma += (static_cast<int>(u) + static_cast<int>(v)) % 2 == 0 ? 20 : 235;
                }
            const BYTE g = static_cast<BYTE>(somma / 16);
            im.SetPixelColor(x, y, RGBQUAD{g, g, g, 0});
        }
    return im;
}

// Where the grey level along a row (or column) crosses 127.5 between two positions, to a
// fraction of a pixel (pixel centres at whole coordinates); -1 when it does not.
double Attraversamento(const CxImage& im, bool lungoRiga, int fissa, int da, int a)
{
    auto livello = [&](int i) {
        const RGBQUAD c = lungoRiga ? im.GetPixelColor(i, fissa, false) : im.GetPixelColor(fissa, i, false);
        return double(c.rgbGreen);
    };
    for (int i = da; i < a; ++i) {
        const double p = livello(i) - 127.5, q = livello(i + 1) - 127.5;
        if ((p < 0) != (q < 0)) return i + p / (p - q);
    }
    return -1;
}

} // namespace

// A chequered board photographed at a slant (two vanishing points, the map known) comes back
// upright: its corners land on a rectangle and the inner corners of the squares on a regular
// grid inside it.
TEST(Correzioni, ScacchieraSottoOmografiaNotaRaddrizzata)
{
    const long W = 480, H = 360;
    const int N = 8, M = 6;
    struct Caso
    {
        double xs[4], ys[4];
    };
    const Caso casi[] = {
        {{60, 420, 380, 110}, {40, 55, 320, 300}},
        {{40, 440, 350, 150}, {30, 20, 330, 310}},
        {{90, 400, 430, 60}, {60, 30, 310, 335}},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.xs[0]);
        const OmografiaScacchiera o(N, M, c.xs, c.ys);
        CxImageZev im = ScacchieraProiettata(W, H, N, M, o);
        int xs[4], ys[4];
        for (int i = 0; i < 4; ++i) {
            xs[i] = static_cast<int>(std::lround(c.xs[i]));
            ys[i] = static_cast<int>(std::lround(c.ys[i]));
        }
        if (&c == casi) CxImageZev(im).Save(CString(VANTREL_CARTELLA_BUILD) + "/scacchiera_prima.png", CXIMAGE_FORMAT_PNG);
        ASSERT_TRUE(im.RaddrizzaProspettiva(xs, ys, 22));
        // What a person checks: the board upright, its corners marked in red.
        if (&c == casi) {
            CxImageZev vista(im);
            for (int k = 0; k < 4; ++k)
                for (int d = -3; d <= 3; ++d) {
                    vista.SetPixelColor(xs[k] + d, ys[k], RGBQUAD{0, 0, 255, 0});
                    vista.SetPixelColor(xs[k], ys[k] + d, RGBQUAD{0, 0, 255, 0});
                }
            vista.Save(CString(VANTREL_CARTELLA_BUILD) + "/scacchiera_raddrizzata.png", CXIMAGE_FORMAT_PNG);
        }
        // Slots 0..3 hold board corners (n, 0), (n, m), (0, 0), (0, m): an upright rectangle.
        EXPECT_EQ(xs[2], xs[3]);
        EXPECT_EQ(xs[0], xs[1]);
        EXPECT_EQ(ys[2], ys[0]);
        EXPECT_EQ(ys[3], ys[1]);
        const double x0 = (xs[2] + xs[3]) / 2.0, x1 = (xs[0] + xs[1]) / 2.0;
        const double y0 = (ys[2] + ys[0]) / 2.0, y1 = (ys[3] + ys[1]) / 2.0;
        ASSERT_GT(x1 - x0, 4.0 * N);
        ASSERT_GT(y1 - y0, 4.0 * M);
        const double passoX = (x1 - x0) / N, passoY = (y1 - y0) / M;
        // Every inner vertical edge met on each row of squares, every inner horizontal edge on
        // each column: a straight line through them (position against edge number) is the grid
        // the picture shows, and its ends at edge 0 and edge n are where the board's corners are.
        struct Retta
        {
            double s = 0, si = 0, sii = 0, sv = 0, siv = 0;
            std::vector<std::pair<int, double>> punti;
            void Aggiungi(int i, double v)
            {
                s += 1, si += i, sii += double(i) * i, sv += v, siv += i * v;
                punti.emplace_back(i, v);
            }
            double Pendenza() const { return (s * siv - si * sv) / (s * sii - si * si); }
            double A(int i) const { return (sv - Pendenza() * si) / s + Pendenza() * i; }
        } vx, vy;
        for (int j = 0; j < M; ++j) {
            const int riga = static_cast<int>(y0 + (j + 0.5) * passoY);
            for (int i = 1; i < N; ++i) {
                const double atteso = x0 + i * passoX;
                const double trovato = Attraversamento(im, true, riga, static_cast<int>(atteso - passoX / 2),
                                                       static_cast<int>(atteso + passoX / 2));
                ASSERT_GE(trovato, 0) << "riga " << j << " lato " << i;
                vx.Aggiungi(i, trovato);
            }
        }
        for (int i = 0; i < N; ++i) {
            const int colonna = static_cast<int>(x0 + (i + 0.5) * passoX);
            for (int j = 1; j < M; ++j) {
                const double atteso = y0 + j * passoY;
                const double trovato = Attraversamento(im, false, colonna, static_cast<int>(atteso - passoY / 2),
                                                       static_cast<int>(atteso + passoY / 2));
                ASSERT_GE(trovato, 0) << "colonna " << i << " lato " << j;
                vy.Aggiungi(j, trovato);
            }
        }
        // The squares are regular: every edge within the nearest-pixel resampling's step of the line.
        for (const Retta* r : {&vx, &vy})
            for (const auto& [i, v] : r->punti) EXPECT_LE(std::fabs(v - r->A(i)), 1.0) << "lato " << i;
        // The corners handed back lie on the board the picture shows, to the nearest pixel.
        EXPECT_LE(std::fabs(vx.A(0) - x0), 0.75);
        EXPECT_LE(std::fabs(vx.A(N) - x1), 0.75);
        EXPECT_LE(std::fabs(vy.A(0) - y0), 0.75);
        EXPECT_LE(std::fabs(vy.A(M) - y1), 0.75);
    }
}
