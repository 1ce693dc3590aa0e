#include <gtest/gtest.h>

#include <QImage>

#include <cmath>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

#include "geometry/CPenna.h"
#include "geometry/CScala.h"
#include "geometry/DisegnoClippato.h"
#include "platform/gdi/CBitmap.h"
#include "platform/gdi/CRgn.h"
#include "platform/gdi/DCRegistratore.h"
#include "support/SuperficieDC.h"

namespace {

const CRect CLIENT(0, 0, 400, 300);

std::vector<const RecordDC*> Polilinee(const CDCRegistratore& dc) { return dc.DiTipo(TipoRecordDC::Polilinea); }

bool Dentro(const CPoint& p, const CRect& r, int margine = 1)
{
    return p.x >= r.left - margine && p.x <= r.right + margine && p.y >= r.top - margine && p.y <= r.bottom + margine;
}

void AttesoVicino(const CPoint& p, double x, double y)
{
    EXPECT_NEAR(p.x, x, 1.01);
    EXPECT_NEAR(p.y, y, 1.01);
}

TEST(DisegnaCerchioClippato, VisibleIntervals)
{
    {
        CDCRegistratore dc;
        EXPECT_EQ(DisegnaCerchioClippato(200, 150, 50, 0, 0, &CLIENT, &dc), 1);
        const auto p = Polilinee(dc);
        ASSERT_EQ(p.size(), 1u);
        AttesoVicino(p[0]->punti.front(), 250, 150);
        AttesoVicino(p[0]->punti.back(), 250, 150);
        // About 2π·sqrt(R) points for a whole circle.
        EXPECT_NEAR(static_cast<double>(p[0]->punti.size()), 2 * M_PI * std::sqrt(50.0), 3);
    }
    {
        CDCRegistratore dc;
        EXPECT_EQ(DisegnaCerchioClippato(-100, 150, 50, 0, 0, &CLIENT, &dc), 0) << "box misses";
        EXPECT_EQ(DisegnaCerchioClippato(200, 150, 1000, 0, 0, &CLIENT, &dc), 0) << "circle encloses the rectangle";
        EXPECT_TRUE(dc.Record().empty());
    }
    {
        // Only the right edge: [α, 2π − α].
        CDCRegistratore dc;
        EXPECT_EQ(DisegnaCerchioClippato(380, 150, 40, 0, 0, &CLIENT, &dc), 1);
        const auto p = Polilinee(dc);
        ASSERT_EQ(p.size(), 1u);
        const double a = std::acos(20.0 / 40);
        AttesoVicino(p[0]->punti.front(), 400, 150 + 40 * std::sin(a));
        AttesoVicino(p[0]->punti.back(), 400, 150 - 40 * std::sin(a));
        for (const CPoint& q : p[0]->punti) EXPECT_TRUE(Dentro(q, CLIENT, 0));
    }
    {
        // Crossing top and bottom leaves a left and a right arc; the right one is split at σ = 0.
        CDCRegistratore dc;
        EXPECT_EQ(DisegnaCerchioClippato(200, 150, 180, 0, 0, &CLIENT, &dc), 3);
        const auto p = Polilinee(dc);
        ASSERT_EQ(p.size(), 3u);
        AttesoVicino(p[0]->punti.front(), 380, 150);
        AttesoVicino(p[2]->punti.back(), 380, 150);
    }
}

TEST(DisegnaCerchioClippato, ArcsOnScreenAngles)
{
    {
        // World upper-right quarter: screen angles [3π/2, 2π], from the top to the right.
        CDCRegistratore dc;
        EXPECT_EQ(DisegnaCerchioClippato(200, 150, 50, 0, M_PI / 2, &CLIENT, &dc), 1);
        const auto p = Polilinee(dc);
        ASSERT_EQ(p.size(), 1u);
        AttesoVicino(p[0]->punti.front(), 200, 100);
        AttesoVicino(p[0]->punti.back(), 250, 150);
        for (const CPoint& q : p[0]->punti) {
            EXPECT_GE(q.x, 199);
            EXPECT_LE(q.y, 151);
        }
    }
    {
        // From 7π/4 to π/4 the screen span crosses σ = 0 inside the one interval: two polylines.
        CDCRegistratore dc;
        EXPECT_EQ(DisegnaCerchioClippato(200, 150, 50, 7 * M_PI / 4, M_PI / 4, &CLIENT, &dc), 1);
        const auto p = Polilinee(dc);
        ASSERT_EQ(p.size(), 2u);
        AttesoVicino(p[0]->punti.front(), 200 + 50 * std::cos(M_PI / 4), 150 - 50 * std::sin(M_PI / 4));
        AttesoVicino(p[1]->punti.back(), 200 + 50 * std::cos(M_PI / 4), 150 + 50 * std::sin(M_PI / 4));
    }
    {
        // An arc wholly beyond the edge it would cross draws nothing, the circle still counts its interval.
        CDCRegistratore dc;
        EXPECT_EQ(DisegnaCerchioClippato(380, 150, 40, M_PI * 0.9, M_PI * 1.1, &CLIENT, &dc), 1);
        EXPECT_EQ(Polilinee(dc).size(), 1u);
        dc.Svuota();
        EXPECT_EQ(DisegnaCerchioClippato(380, 150, 40, -0.2, 0.2, &CLIENT, &dc), 1);
        EXPECT_TRUE(Polilinee(dc).empty());
    }
    {
        // Half a pixel or less: a line, a dot for a whole circle.
        CDCRegistratore dc;
        EXPECT_EQ(DisegnaCerchioClippato(100, 100, 0.4, 0, 0, &CLIENT, &dc), 1);
        ASSERT_EQ(dc.Conta(TipoRecordDC::Linea), 1);
        EXPECT_EQ(dc.Conta(TipoRecordDC::Polilinea), 0);
    }
}

TEST(DisegnaCerchioClippato, ExtremeZoomStaysInsideTheRectangle)
{
    // A circle of 1e12 pixels whose edge crosses the view, and one far away whose box still does.
    const struct
    {
        double cx, cy, r;
        int intervalli;
    } casi[] = {
        {200 + 1e12, 150, 1e12 - 0.25, 1},
        {-1e12 + 100, 1e12 + 100, std::sqrt(2.0) * 1e12, 1},
        {200, -4e15, 4e15 + 150, 1},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.cx);
        CDCRegistratore dc;
        EXPECT_EQ(DisegnaCerchioClippato(c.cx, c.cy, c.r, 0, 0, &CLIENT, &dc), c.intervalli);
        const auto p = Polilinee(dc);
        ASSERT_FALSE(p.empty());
        for (const RecordDC* r : p)
            for (const CPoint& q : r->punti) EXPECT_TRUE(Dentro(q, CLIENT)) << q.x << "," << q.y;
    }
    CDCRegistratore dc;
    EXPECT_EQ(DisegnaCerchioClippato(NAN, 0, 10, 0, 0, &CLIENT, &dc), 0);
    EXPECT_EQ(DisegnaCerchioClippato(0, 0, INFINITY, 0, 0, &CLIENT, &dc), 0);
    EXPECT_TRUE(dc.Record().empty());
}

TEST(DisegnaArcoPolilinea, TheSharedBufferIsNeverOverrun)
{
    // A whole circle of four million pixels needs about 12,600 points: drawn in pieces of at most the
    // buffer's size, each starting where the previous one ended.
    const CRect grande(-9000000, -9000000, 9000000, 9000000);
    CDCRegistratore dc;
    EXPECT_EQ(DisegnaCerchioClippato(0, 0, 4e6, 0, 0, &grande, &dc), 1);
    const auto p = Polilinee(dc);
    ASSERT_EQ(p.size(), 4u);
    size_t totale = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        EXPECT_LE(p[i]->punti.size(), static_cast<size_t>(PUNTI_POLILINEA));
        totale += p[i]->punti.size();
        if (i > 0) {
            EXPECT_EQ(p[i]->punti.front(), p[i - 1]->punti.back());
        }
    }
    EXPECT_EQ(p.front()->punti.size(), static_cast<size_t>(PUNTI_POLILINEA));
    const double passo = std::atan(std::sqrt(0.5 * (8e6 - 0.5)) / (4e6 - 0.5));
    const size_t attesi = static_cast<size_t>(std::ceil(2 * M_PI / passo)) + 1;
    EXPECT_EQ(totale - (p.size() - 1), attesi);
    AttesoVicino(p.back()->punti.back(), 4e6, 0);

    // Exactly the buffer: one polyline.
    dc.Svuota();
    DisegnaArcoPolilinea(0, 0, 100, 0, 3599 * 0.001, 0.001, &dc);
    ASSERT_EQ(Polilinee(dc).size(), 1u);
    EXPECT_EQ(Polilinee(dc)[0]->punti.size(), static_cast<size_t>(PUNTI_POLILINEA));

    // A step far too small or not positive is coarsened rather than looping for ever.
    dc.Svuota();
    DisegnaArcoPolilinea(0, 0, 100, 0, 2 * M_PI, 1e-15, &dc);
    DisegnaArcoPolilinea(0, 0, 100, 0, 1, 0, &dc);
    DisegnaArcoPolilinea(0, 0, 100, 0, 1, NAN, &dc);
    size_t punti = 0;
    for (const RecordDC* r : Polilinee(dc)) {
        EXPECT_LE(r->punti.size(), static_cast<size_t>(PUNTI_POLILINEA));
        punti += r->punti.size();
    }
    EXPECT_LE(punti, 3'100'000u);
}

TEST(DisegnaLineaClippata, ClipsToTheRectangle)
{
    CDCRegistratore dc;
    EXPECT_FALSE(DisegnaLineaClippata(-10, 10, -5, 200, &CLIENT, &dc)) << "both ends left";
    EXPECT_FALSE(DisegnaLineaClippata(-100, 20, 20, -100, &CLIENT, &dc)) << "passes outside a corner";
    EXPECT_FALSE(DisegnaLineaClippata(NAN, 20, 20, 20, &CLIENT, &dc));
    EXPECT_TRUE(dc.Record().empty());

    ASSERT_TRUE(DisegnaLineaClippata(100, 100, 1e15, 100, &CLIENT, &dc));
    ASSERT_EQ(dc.Conta(TipoRecordDC::Linea), 1);
    EXPECT_EQ(dc.Record()[0].punti[0], CPoint(100, 100));
    EXPECT_EQ(dc.Record()[0].punti[1], CPoint(400, 100));

    // At any zoom both ends come inside the rectangle, on the original line.
    const struct
    {
        double x1, y1, x2, y2;
    } casi[] = {
        {-1e12, 150 - 4e11, 1e12, 150 + 4e11},
        {200, 150, 3e9, -7e9},
        {100 - 5e15, 100 + 1e15, 100 + 5e15, 100 - 1e15},
        {1e300, 1e300, -1e300, -1e300},
        {150.4, -1e20, 150.4, 1e20},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.x1);
        dc.Svuota();
        ASSERT_TRUE(DisegnaLineaClippata(c.x1, c.y1, c.x2, c.y2, &CLIENT, &dc));
        const RecordDC& r = dc.Record().back();
        for (const CPoint& q : r.punti) {
            EXPECT_TRUE(Dentro(q, CLIENT, 0)) << q.x << "," << q.y;
            if (std::fabs(c.x1) > 1e100) continue;
            // Distance of the drawn end from the original line.
            const long double dx = c.x2 - c.x1, dy = c.y2 - c.y1;
            const long double l = std::hypot(dx, dy);
            const long double d = std::fabs((q.x - c.x1) * (dy / l) - (q.y - c.y1) * (dx / l));
            EXPECT_LT(static_cast<double>(d), 1.5);
        }
    }

    int x1 = -50, y1 = 50, x2 = 450, y2 = 50;
    ASSERT_TRUE(DisegnaLineaClippataIntera(&x1, &y1, &x2, &y2, &CLIENT, &dc));
    EXPECT_EQ(CPoint(x1, y1), CPoint(0, 50));
    EXPECT_EQ(CPoint(x2, y2), CPoint(400, 50));
    int a = 2147483647, b = -2147483647, c = -2147483647, d = 2147483647;
    ASSERT_TRUE(DisegnaLineaClippataIntera(&a, &b, &c, &d, &CLIENT, &dc));
    EXPECT_TRUE(Dentro(CPoint(a, b), CLIENT, 0));
    EXPECT_TRUE(Dentro(CPoint(c, d), CLIENT, 0));
}

TEST(DisegnoClippato, WideStyledPensAreLaidOverTheBackground)
{
    const COLORREF sfondo = RGB(0, 0, 255);
    const struct
    {
        int stile;
        int spessore;
        int modo;
        int rop;
        int polilinee; // per arc
        int linee;     // per line
    } casi[] = {
        {STILE_CONTINUO, 1, OPAQUE, R2_COPYPEN, 1, 1},
        {STILE_PUNTINATO, 1, OPAQUE, R2_COPYPEN, 1, 1},
        {STILE_CONTINUO, 3, OPAQUE, R2_COPYPEN, 2, 1},
        {STILE_TRATTEGGIATO, 3, OPAQUE, R2_COPYPEN, 2, 2},
        {STILE_TRATTEGGIATO, 3, TRANSPARENT, R2_COPYPEN, 1, 1},
        {STILE_TRATTEGGIATO, 3, OPAQUE, R2_XORPEN, 1, 1},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(testing::Message() << c.stile << " w" << c.spessore << " mode " << c.modo << " rop " << c.rop);
        CDCRegistratore dc;
        dc.SetBkMode(c.modo);
        dc.SetBkColor(sfondo);
        dc.SetROP2(c.rop);
        CPenna penna(&dc, c.stile, c.spessore, RGB(255, 0, 0));
        const HGDIOBJ selezionata = dc.GetCurrentObject(OBJ_PEN);
        DisegnaCerchioClippato(200, 150, 50, 0, M_PI, &CLIENT, &dc);
        DisegnaLineaClippata(10, 10, 100, 10, &CLIENT, &dc);
        const auto poli = Polilinee(dc);
        const auto linee = dc.DiTipo(TipoRecordDC::Linea);
        ASSERT_EQ(static_cast<int>(poli.size()), c.polilinee);
        ASSERT_EQ(static_cast<int>(linee.size()), c.linee);
        if (c.polilinee == 2) {
            // Solid in the background colour, then the pen itself transparently, over the same points.
            EXPECT_EQ(poli[0]->colorePenna, sfondo);
            EXPECT_EQ(poli[0]->StilePenna(), static_cast<int>(PS_SOLID));
            EXPECT_EQ(poli[0]->larghezzaPenna, c.spessore);
            EXPECT_EQ(poli[1]->colorePenna, RGB(255, 0, 0));
            EXPECT_EQ(poli[1]->modoSfondo, TRANSPARENT);
            EXPECT_EQ(poli[0]->punti, poli[1]->punti);
        }
        if (c.linee == 2) {
            EXPECT_EQ(linee[0]->colorePenna, sfondo);
            EXPECT_EQ(linee[1]->modoSfondo, TRANSPARENT);
            EXPECT_EQ(linee[1]->punti[0], linee[0]->punti[1]) << "drawn back from the second end";
        }
        // The DC is left as it was found.
        EXPECT_EQ(dc.GetCurrentObject(OBJ_PEN), selezionata);
        EXPECT_EQ(dc.GetBkMode(), c.modo);
        EXPECT_EQ(dc.GetBkColor(), sfondo);
    }
}

TEST(CQuadrotto, DrawnThroughTheView)
{
    CScala scala(100, 200, 2);
    scala.ImpostaFinestra(CLIENT, FALSE);
    CDCRegistratore dc;
    const HGDIOBJ prima = dc.GetCurrentObject(OBJ_PEN);
    CQuadrotto(0, 0, 50, 40).DisegnaColore(&dc, scala, RGB(0, 255, 0));
    const auto linee = dc.DiTipo(TipoRecordDC::Linea);
    ASSERT_EQ(linee.size(), 4u);
    // Device corners (100, 200) and (200, 120): left, right, bottom, top.
    const CPoint attesi[4][2] = {{{100, 200}, {100, 120}}, {{200, 200}, {200, 120}}, {{100, 200}, {200, 200}},
                                 {{100, 120}, {200, 120}}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(linee[i]->punti[0], attesi[i][0]) << i;
        EXPECT_EQ(linee[i]->punti[1], attesi[i][1]) << i;
        EXPECT_EQ(linee[i]->colorePenna, RGB(0, 255, 0));
        EXPECT_EQ(linee[i]->larghezzaPenna, 1);
    }
    EXPECT_EQ(dc.GetCurrentObject(OBJ_PEN), prima);

    // Zoomed far in: only the sides crossing the client reach the device, inside it.
    dc.Svuota();
    CScala vicino(200 - 25 * 1e9, 150 + 20 * 1e9, 1e9);
    vicino.ImpostaFinestra(CLIENT, FALSE);
    CQuadrotto(0, 0, 50, 40).Disegna(&dc, vicino);
    EXPECT_EQ(dc.Conta(TipoRecordDC::Linea), 0) << "the view lies inside the rectangle, away from its sides";
    dc.Svuota();
    CScala bordo(200 - 50 * 1e9, 150 + 20 * 1e9, 1e9);
    bordo.ImpostaFinestra(CLIENT, FALSE);
    CQuadrotto(0, 0, 50, 40).Disegna(&dc, bordo);
    ASSERT_EQ(dc.Conta(TipoRecordDC::Linea), 1) << "only the right side";
    EXPECT_EQ(dc.Record()[0].punti[0], CPoint(200, 300));
    EXPECT_EQ(dc.Record()[0].punti[1], CPoint(200, 0));
}

TEST(DisegnaLineaAntialias, EndsInTheColourAndBlendedSteps)
{
    CDCRegistratore dc(40, 40, true);
    const COLORREF nero = RGB(0, 0, 0);
    DisegnaLineaAntialias(&dc, 2, 5, 30, 5, nero);
    const QImage& img = *dc.Immagine();
    for (int x = 2; x <= 30; ++x) EXPECT_EQ(img.pixel(x, 5), qRgb(0, 0, 0)) << x;
    EXPECT_EQ(img.pixel(31, 5), qRgb(255, 255, 255));
    DisegnaLineaAntialias(&dc, 30, 30, 2, 20, nero);
    EXPECT_EQ(img.pixel(2, 20), qRgb(0, 0, 0));
    EXPECT_EQ(img.pixel(30, 30), qRgb(0, 0, 0));
    int grigi = 0;
    for (int x = 3; x < 30; ++x)
        for (int y = 19; y <= 31; ++y) {
            const int r = qRed(img.pixel(x, y));
            grigi += r > 0 && r < 255;
        }
    EXPECT_GT(grigi, 10);
    // A line of billions of pixels only walks the part that can show.
    DisegnaLineaAntialias(&dc, -2000000000, 10, 2000000000, 12, nero);
}

} // namespace

TEST(DisegnaArcoPolilinea, IPuntiSonoQuelliDegliAngoliEsatti)
{
    // The points stepped by rotation land on the pixels of each angle's own cosine and sine.
    std::mt19937 caso(7);
    auto U = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(caso); };
    auto Intero = [](double v) { return static_cast<int>(v); };
    size_t confrontati = 0;
    for (int giro = 0; giro < 3000; ++giro) {
        double cx = U(-500, 2500), cy = U(-500, 1500), r = U(1, giro % 10 == 0 ? 5000 : 300);
        // Whole-number centres and radii put many exact values on pixel edges.
        if (giro % 3 == 0) {
            cx = std::floor(cx);
            cy = std::floor(cy);
            r = std::floor(r);
        }
        const double d = r - 0.5, passo = std::atan(std::sqrt(0.5 * (r + d)) / d);
        const double inizio = giro % 2 ? U(-7, 7) : 0, fine = giro % 2 ? inizio + U(0.01, 6.3) : 2 * M_PI;
        std::vector<CPoint> attesi;
        for (long long k = 0;; ++k) {
            const double sigma = inizio + static_cast<double>(k) * passo;
            if (!(sigma < fine)) break;
            attesi.emplace_back(Intero(cx + r * std::cos(sigma)), Intero(cy + r * std::sin(sigma)));
        }
        attesi.emplace_back(Intero(cx + r * std::cos(fine)), Intero(cy + r * std::sin(fine)));
        CDCRegistratore dc;
        DisegnaArcoPolilinea(cx, cy, r, inizio, fine, passo, &dc);
        std::vector<CPoint> disegnati;
        for (const RecordDC* p : Polilinee(dc))
            disegnati.insert(disegnati.end(), p->punti.begin() + (disegnati.empty() ? 0 : 1), p->punti.end());
        ASSERT_EQ(disegnati, attesi) << giro;
        confrontati += attesi.size();
    }
    EXPECT_GT(confrontati, 100000u);
}

// Circles and arcs drawn straight into a 32-bit picture, with the kept trigonometry warm, leave the
// pixels of the general path: there each is drawn in a thread of its own (nothing kept yet: every
// cosine, sine and step computed afresh) under a clip region of the whole picture (segment by
// segment). Tiny, clipped, integer (segment heights) and far larger than the picture; pictures,
// and DIB sections with rows up and down.
TEST(DisegnaCerchioClippato, DirettoNellaFiguraComeIlPercorsoGenerale)
{
    constexpr int L = 160, A = 100;
    struct Cerchio
    {
        double cx, cy, r, a1, a2;
    };
    std::mt19937 caso(20261215);
    auto U = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(caso); };
    std::vector<Cerchio> cerchi;
    for (int i = 0; i < 900; ++i) {
        Cerchio c{U(-20, L + 20), U(-20, A + 20), U(0.2, 5), 0, 0};
        switch (i % 6) {
        case 0: break;
        case 1: c.a1 = U(-7, 7), c.a2 = U(-7, 7); break;
        case 2: c.r = U(5, 90); break;
        case 3: c.r = U(0.4, 90), c.a1 = U(0, 6.3), c.a2 = U(0, 6.3); break;
        case 4: {
            // Far larger than the picture, its edge running across it.
            c.r = std::pow(10.0, U(3, 7));
            const double t = U(0, 6.3);
            c.cx = L / 2 + c.r * std::cos(t) + U(-40, 40), c.cy = A / 2 + c.r * std::sin(t) + U(-40, 40);
            if (i % 12 == 4) c.a1 = t + M_PI - U(0, 0.01), c.a2 = t + M_PI + U(0, 0.01);
            break;
        }
        default: c.cx = std::floor(c.cx), c.cy = std::floor(c.cy), c.r = std::floor(U(1, 8)); break;
        }
        cerchi.push_back(c);
    }
    // The rectangle reaches one pixel past the picture, as a view's client rectangle does.
    const CRect client(0, 0, L, A);
    for (int superficie = 0; superficie < 3; ++superficie) {
        SCOPED_TRACE(superficie);
        std::vector<BYTE> risultati[2];
        for (int riferimento = 0; riferimento < 2; ++riferimento) {
            SuperficieDC sup;
            ASSERT_TRUE(sup.Crea(superficie, L, A, QImage::Format_RGB32, 0xFF203040u, 0x5A));
            CDC& dc = sup.dc;
            CRgn tutto;
            tutto.CreateRectRgn(0, 0, L, A);
            if (riferimento) dc.SelectClipRgn(&tutto);
            for (size_t k = 0; k < cerchi.size(); ++k) {
                CPen penna(PS_SOLID, k % 4 ? 1 : 0, RGB(k % 256, 255 - k % 200, 7 * k % 256));
                CPen* prima = dc.SelectObject(&penna);
                const Cerchio& c = cerchi[k];
                auto disegna = [&] { DisegnaCerchioClippato(c.cx, c.cy, c.r, c.a1, c.a2, &client, &dc); };
                if (riferimento) std::thread(disegna).join();
                else disegna();
                dc.SelectObject(prima);
            }
            risultati[riferimento] = sup.Byte();
        }
        ASSERT_EQ(risultati[0].size(), risultati[1].size());
        size_t diversi = 0, disegnati = 0;
        for (size_t i = 0; i < risultati[0].size(); i += 4) {
            diversi += std::memcmp(&risultati[0][i], &risultati[1][i], 4) != 0;
            disegnati += risultati[0][i] != (superficie == 0 ? 0x40 : 0x5A);
        }
        EXPECT_EQ(diversi, 0u);
        EXPECT_GT(disegnati, static_cast<size_t>(L * A / 4));
    }
}

// Whole-number ends, inside, on the edges or beyond them: the ends written back and the line drawn
// are those of the same line through the general clipping of doubles.
TEST(DisegnaLineaClippata, EstremiInteriComeQuelliDecimali)
{
    std::mt19937 caso(99);
    auto I = [&](int a, int b) { return std::uniform_int_distribution<int>(a, b)(caso); };
    for (int i = 0; i < 4000; ++i) {
        const int m = i % 3 == 0 ? 1000000 : 40;
        int x1 = I(-m, 400 + m), y1 = I(-m, 300 + m), x2 = I(-m, 400 + m), y2 = I(-m, 300 + m);
        if (i % 5 == 0) x1 = i % 2 ? 0 : 400, y2 = i % 4 ? 300 : 0;
        CDCRegistratore interi, decimali;
        const bool disegnata = DisegnaLineaClippata(x1, y1, x2, y2, &CLIENT, &decimali);
        ASSERT_EQ(DisegnaLineaClippataIntera(&x1, &y1, &x2, &y2, &CLIENT, &interi), disegnata) << i;
        const auto a = interi.DiTipo(TipoRecordDC::Linea), b = decimali.DiTipo(TipoRecordDC::Linea);
        ASSERT_EQ(a.size(), b.size()) << i;
        if (a.empty()) continue;
        ASSERT_EQ(a[0]->punti, b[0]->punti) << i;
        EXPECT_EQ(a[0]->punti, (std::vector<CPoint>{CPoint(x1, y1), CPoint(x2, y2)})) << i;
    }
}

// The four sides of a box in one call are what four clipped lines draw, for boxes inside the
// rectangle, across it and outside it, under thin and wide, solid and styled pens.
TEST(DisegnaLatiClippati, UgualiAQuattroLineeClippate)
{
    std::mt19937 casuale(18);
    std::uniform_real_distribution<double> coordinata(-60, 460);
    const struct
    {
        int stile, spessore, modo;
    } penne[] = {{STILE_CONTINUO, 1, OPAQUE}, {STILE_TRATTEGGIATO, 3, OPAQUE}, {STILE_TRATTEGGIATO, 3, TRANSPARENT}};
    for (const auto& p : penne)
        for (int i = 0; i < 400; ++i) {
            const double x1 = coordinata(casuale), y1 = coordinata(casuale) * 0.7;
            const double x2 = i % 3 ? x1 + coordinata(casuale) / 40 : coordinata(casuale), y2 = y1 - (i % 5) * 0.6;
            CDCRegistratore insieme, separate;
            for (CDCRegistratore* dc : {&insieme, &separate}) {
                dc->SetBkMode(p.modo);
                dc->MoveTo(7, 9);
            }
            {
                CPenna penna(&insieme, p.stile, p.spessore, RGB(255, 0, 0));
                DisegnaLatiClippati(x1, y1, x2, y2, &CLIENT, &insieme);
            }
            {
                CPenna penna(&separate, p.stile, p.spessore, RGB(255, 0, 0));
                DisegnaLineaClippata(x1, y1, x1, y2, &CLIENT, &separate);
                DisegnaLineaClippata(x2, y1, x2, y2, &CLIENT, &separate);
                DisegnaLineaClippata(x1, y1, x2, y1, &CLIENT, &separate);
                DisegnaLineaClippata(x1, y2, x2, y2, &CLIENT, &separate);
            }
            SCOPED_TRACE(testing::Message() << "pen " << p.stile << " w" << p.spessore << " box " << x1 << "," << y1
                                            << " " << x2 << "," << y2);
            ASSERT_EQ(insieme.Record().size(), separate.Record().size());
            for (size_t k = 0; k < insieme.Record().size(); ++k) {
                const RecordDC &a = insieme.Record()[k], &b = separate.Record()[k];
                EXPECT_EQ(a.tipo, b.tipo) << k;
                EXPECT_EQ(a.punti, b.punti) << k;
                EXPECT_EQ(a.colorePenna, b.colorePenna) << k;
                EXPECT_EQ(a.larghezzaPenna, b.larghezzaPenna) << k;
                EXPECT_EQ(a.modoSfondo, b.modoSfondo) << k;
            }
            EXPECT_EQ(insieme.GetCurrentPosition(), separate.GetCurrentPosition());
        }
}

