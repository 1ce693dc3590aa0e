#include <cmath>
#include <set>
#include <utility>

#include "SupportoSimula.h"
#include "geometry/CQuadrotto.h"
#include "profiles/Smussi.h"

namespace {

constexpr double PI = 3.141592653589793;

// Centres of the arcs, rounded to the micron, so sets compare whatever the order.
std::set<std::pair<long, long>> CentriArchi(CProfilo& p)
{
    std::set<std::pair<long, long>> c;
    for (INT_PTR i = 0; i < p.GetSize(); ++i) {
        CEnte* e = p.GetAt(i);
        if (e->Tipo() == ENTE_ARCO) c.insert({std::lround(e->geometria.xc * 1000), std::lround(e->geometria.yc * 1000)});
    }
    return c;
}

int Conta(CProfilo& p, int tipo)
{
    int n = 0;
    for (INT_PTR i = 0; i < p.GetSize(); ++i) n += p.GetAt(i)->Tipo() == tipo;
    return n;
}

} // namespace

// ---- Corner loops ----

TEST_F(SimulaTest, LacciAdArcoSuQuadratoOrarioInOgniVersoEInizio)
{
    const std::set<std::pair<long, long>> attesi = {{-2000, 12000}, {12000, 12000}, {12000, -2000}, {-2000, -2000}};
    struct Caso
    {
        const char* nome;
        bool antiorario;
        int lato;
        int rotazione;
    } casi[] = {{"clockwise, side +1", false, 1, 0},
                {"clockwise from the third side", false, 1, 2},
                {"counter-clockwise, side -1", true, -1, 0},
                {"counter-clockwise from the second side", true, -1, 1}};
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        CProfilo& p = c.antiorario ? Poligono({{0, 0}, {10, 0}, {10, 10}, {0, 10}})
                                   : Poligono({{0, 0}, {0, 10}, {10, 10}, {10, 0}});
        p.RuotaInizio(c.rotazione);
        ASSERT_TRUE(p.Chiuso);
        p.AggiungiLacci(1, 2, 0, 0, c.lato, 0.001, nullptr);
        // Every corner gains an extension, the arc and the extension back.
        EXPECT_EQ(p.GetSize(), 16);
        EXPECT_EQ(Conta(p, ENTE_ARCO), 4);
        VerificaCatena(p, true);
        EXPECT_EQ(CentriArchi(p), attesi);
        for (INT_PTR i = 0; i < p.GetSize(); ++i) {
            CEnte* e = p.GetAt(i);
            if (e->Tipo() == ENTE_ARCO) {
                EXPECT_NEAR(std::fabs(e->geometria.raggio), 2, 1e-9);
                // Three quarters of a turn round the outside of the corner.
                EXPECT_NEAR(e->geometria.lunghezza, 3 * PI, 1e-6);
                int lato = 0;
                EXPECT_GE(e->LeggiAttributoIntero(-57, lato), 0);
                EXPECT_EQ(lato, 1);
            } else if (e->geometria.lunghezza < 5) {
                EXPECT_NEAR(e->geometria.lunghezza, 2, 1e-9);
            }
        }
    }
}

TEST_F(SimulaTest, LacciSoloDoveLoSpigoloGiraControIlLato)
{
    CProfilo& orario = Poligono({{0, 0}, {0, 10}, {10, 10}, {10, 0}});
    orario.AggiungiLacci(1, 2, 0, 0, -1, 0.001, nullptr);
    EXPECT_EQ(orario.GetSize(), 4);

    // One right-angle corner and one of about 6 degrees, on an open chain.
    struct Caso
    {
        double angoloMinimo;
        INT_PTR membri;
    } casi[] = {{0.3, 3 + 3}, {0.05, 3 + 6}, {2.0, 3}};
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.angoloMinimo);
        CProfilo& p = Poligono({{0, 0}, {10, 0}, {10, -10}, {9, -20}}, false);
        ASSERT_FALSE(p.Chiuso);
        p.AggiungiLacci(1, 1, 0, 0, 1, c.angoloMinimo, nullptr);
        EXPECT_EQ(p.GetSize(), c.membri);
        VerificaCatena(p, false);
    }
}

TEST_F(SimulaTest, LaccioDrittoConUnSoloAllungamentoRestaUnaCatena)
{
    CProfilo& p = Poligono({{0, 0}, {0, 10}, {10, 10}, {10, 0}});
    p.AggiungiLacci(2, 2, 5, 0, 1, 0.001, nullptr);
    // Per corner: the extension of 5 and the straight piece back to the corner.
    ASSERT_EQ(p.GetSize(), 12);
    VerificaCatena(p, true);
    for (INT_PTR i = 0; i < p.GetSize(); i += 3) {
        CEnte* allungamento = p.GetAt(i + 1);
        CEnte* giunto = p.GetAt(i + 2);
        EXPECT_NEAR(allungamento->geometria.lunghezza, 5, 1e-9);
        EXPECT_NEAR(giunto->geometria.lunghezza, 5, 1e-9);
        EXPECT_LT(Distanza(Fine(giunto), Fine(p.GetAt(i))), 1e-9);
        int lato = 0;
        EXPECT_GE(giunto->LeggiAttributoIntero(-57, lato), 0);
        EXPECT_EQ(lato, 2);
    }
}

TEST_F(SimulaTest, LaccioSenzaGeometriaNonEntra)
{
    // Both extensions 0: the straight piece would have no length.
    CProfilo& p = Poligono({{0, 0}, {0, 10}, {10, 10}, {10, 0}});
    p.AggiungiLacci(2, 2, 0, 0, 1, 0.001, nullptr);
    EXPECT_EQ(p.GetSize(), 4);
    VerificaCatena(p, true);
}

TEST_F(SimulaTest, LaccioAdArcoSuUnaInversioneNonVaAllInfinito)
{
    CProfilo& p = Poligono({{0, 0}, {10, 0}, {0, 0}}, false);
    p.AggiungiLacci(1, 2, 0, 0, -1, 0.001, nullptr);
    EXPECT_EQ(p.GetSize(), 2);
    for (INT_PTR i = 0; i < p.GetSize(); ++i) EXPECT_TRUE(std::isfinite(p.GetAt(i)->geometria.lunghezza));
}

TEST_F(SimulaTest, AllungamentoFermatoDalRettangoloNellOrdineDeiLati)
{
    const CQuadrotto r(0, 0, 100, 50);
    struct Caso
    {
        const char* nome;
        double x, y, angolo, lunghezza, atteso;
    } casi[] = {
        {"tip inside", 10, 10, 0, 20, 20},
        {"tip on the border", 90, 10, 0, 10, 10},
        {"leaves by the right side", 90, 10, 0, 20, 10},
        {"leaves by the top", 10, 40, PI / 2, 20, 10},
        {"left before right, nearer", -10, 25, 0, 200, 10},
        {"left before right, farther", 110, 25, PI, 200, 110},
        {"top before bottom, farther", 50, -10, PI / 2, 100, 60},
        {"misses the sheet", 200, 200, 0, 10, 10},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        EXPECT_NEAR(LimitaAllungamentoAlRettangolo(r, c.x, c.y, c.angolo, c.lunghezza), c.atteso, 1e-9);
    }

    // A straight loop whose extension would leave the sheet ends on its border.
    CProfilo& p = Poligono({{0, 0}, {0, 10}, {10, 10}, {10, 0}});
    const CQuadrotto foglio(-3, -3, 13, 11);
    p.AggiungiLacci(2, 2, 5, 0, 1, 0.001, &foglio);
    ASSERT_EQ(p.GetSize(), 12);
    EXPECT_NEAR(p.GetAt(1)->geometria.lunghezza, 1, 1e-9); // from (0,10) up to the top at 11
    VerificaCatena(p, true);
}

// ---- Bevel faces ----

TEST_F(SimulaTest, QuoteSmussoPerGruppoETipo)
{
    struct Caso
    {
        int gruppo, tipo;
        double membro, nuovo;
    } casi[] = {{5, 1, 7, 10},  {6, 2, 0, 7},  {5, 3, 0, 7},   {7, 1, 3, 10}, {8, 2, 0, 3},
                {9, 0, 0, 3},   {10, 1, 7, 10}, {11, 2, 3, 7}, {12, 3, 0, 3}, {4, 1, 0, 10},
                {13, 2, 0, 10}, {-1, 1, 0, 10}};
    for (const Caso& c : casi) {
        SCOPED_TRACE(::testing::Message() << "group " << c.gruppo << " type " << c.tipo);
        double zm = -1, zn = -1;
        QuoteSmusso(c.gruppo, c.tipo, 10, 3, 4, zm, zn);
        EXPECT_EQ(zm, c.membro);
        EXPECT_EQ(zn, c.nuovo);
    }
}

TEST_F(SimulaTest, FacciaInclinataSenzaAngoliRipeteISegmenti)
{
    CProfilo& p = Poligono({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    p.QuotaZ = 10;
    CProfilo* n = Tieni(p.ProfiloInclinato(10, 2, 3, 4));
    ASSERT_NE(n, nullptr);
    ASSERT_EQ(n->GetSize(), 4);
    ASSERT_EQ(p.GetSize(), 4);
    for (INT_PTR i = 0; i < 4; ++i) {
        EXPECT_LT(Distanza(Inizio(n->GetAt(i)), Inizio(p.GetAt(i))), 1e-9);
        EXPECT_LT(Distanza(Fine(n->GetAt(i)), Fine(p.GetAt(i))), 1e-9);
        EXPECT_EQ(p.GetAt(i)->geometria.Z1(), 3);
        EXPECT_EQ(p.GetAt(i)->geometria.Z2(), 3);
        EXPECT_EQ(n->GetAt(i)->geometria.Z1(), 7);
        EXPECT_EQ(n->GetAt(i)->geometria.Z2(), 7);
    }
    EXPECT_TRUE(n->Chiuso);
}

TEST_F(SimulaTest, FacciaInclinataCostanteEdEvolutiva)
{
    auto Smussa = [](CProfilo& p, double inizio, double fine) {
        for (INT_PTR i = 0; i < p.GetSize(); ++i) {
            p.GetAt(i)->ImpostaAttributoReale(-58, inizio);
            p.GetAt(i)->ImpostaAttributoReale(-59, fine);
        }
    };

    // Counter-clockwise with the bevel to the left (inside): each face starts where the last ended.
    CProfilo& antiorario = Poligono({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    antiorario.QuotaZ = 2;
    Smussa(antiorario, 45, 45);
    CProfilo* n = Tieni(antiorario.ProfiloInclinato(0, 1, 0, 0));
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(antiorario.GetSize(), 4);
    ASSERT_EQ(n->GetSize(), 4);
    EXPECT_LT(Distanza(Inizio(n->GetAt(0)), CPuntoXYZ(0, 2)), 1e-9);
    EXPECT_LT(Distanza(Fine(n->GetAt(0)), CPuntoXYZ(10, 2)), 1e-9);
    for (INT_PTR i = 1; i < 4; ++i) EXPECT_LT(Distanza(Inizio(n->GetAt(i)), Fine(n->GetAt(i - 1))), 1e-9);

    // Clockwise: the bevel is outside and each corner turns away from it, so a step face joins
    // the displaced sides, and a point keeps this profile in step with the new one.
    CProfilo& orario = Poligono({{0, 0}, {0, 10}, {10, 10}, {10, 0}});
    orario.QuotaZ = 10;
    Smussa(orario, 45, 45);
    n = Tieni(orario.ProfiloInclinato(0, 1, 0, 0));
    ASSERT_NE(n, nullptr);
    ASSERT_EQ(orario.GetSize(), 7);
    ASSERT_EQ(n->GetSize(), 7);
    for (INT_PTR i : {1, 3, 5}) {
        EXPECT_EQ(orario.GetAt(i)->Tipo(), ENTE_PUNTO);
        EXPECT_LT(Distanza(Inizio(n->GetAt(i)), Fine(n->GetAt(i - 1))), 1e-9);
        EXPECT_LT(Distanza(Fine(n->GetAt(i)), Inizio(n->GetAt(i + 1))), 1e-9);
    }
    EXPECT_LT(Distanza(Inizio(n->GetAt(0)), CPuntoXYZ(-10, 0)), 1e-9);
    EXPECT_LT(Distanza(Fine(n->GetAt(0)), CPuntoXYZ(-10, 10)), 1e-9);
    EXPECT_LT(Distanza(Inizio(n->GetAt(2)), CPuntoXYZ(0, 20)), 1e-9);

    // Evolving from 0 to 45 degrees; side -1 puts the face on the right.
    struct Caso
    {
        int lato;
        double yFine;
    } casi[] = {{0, 10}, {2, -10}, {-1, -10}, {5, 10}};
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.lato);
        CProfilo& s = Poligono({{0, 0}, {10, 0}}, false);
        s.QuotaZ = 10;
        Smussa(s, 0, 45);
        if (c.lato) s.GetAt(0)->ImpostaAttributoIntero(-57, c.lato);
        n = Tieni(s.ProfiloInclinato(0, 1, 0, 0));
        ASSERT_NE(n, nullptr);
        EXPECT_LT(Distanza(Inizio(n->GetAt(0)), CPuntoXYZ(0, 0)), 1e-9);
        EXPECT_LT(Distanza(Fine(n->GetAt(0)), CPuntoXYZ(10, c.yFine)), 1e-9);
    }

    // Attribute -18 of absolute value 3 cancels the angles.
    CProfilo& annullato = Poligono({{0, 0}, {10, 0}}, false);
    annullato.QuotaZ = 10;
    Smussa(annullato, 30, 45);
    annullato.GetAt(0)->ImpostaAttributoIntero(-18, -3);
    n = Tieni(annullato.ProfiloInclinato(0, 1, 0, 0));
    ASSERT_NE(n, nullptr);
    EXPECT_LT(Distanza(Fine(n->GetAt(0)), CPuntoXYZ(10, 0)), 1e-9);
}

TEST_F(SimulaTest, FacciaInclinataAdAngoloRettoRestaFinita)
{
    CProfilo& s = Poligono({{0, 0}, {10, 0}, {10, 10}}, false);
    s.QuotaZ = 10;
    for (INT_PTR i = 0; i < s.GetSize(); ++i) {
        s.GetAt(i)->ImpostaAttributoReale(-58, 90);
        s.GetAt(i)->ImpostaAttributoReale(-59, -90);
    }
    CProfilo* n = Tieni(s.ProfiloInclinato(0, 1, 0, 0));
    ASSERT_NE(n, nullptr);
    for (INT_PTR i = 0; i < n->GetSize(); ++i) {
        const GeometriaEnte& g = n->GetAt(i)->geometria;
        EXPECT_TRUE(std::isfinite(g.x1) && std::isfinite(g.y1) && std::isfinite(g.x2) && std::isfinite(g.y2));
        EXPECT_LT(std::fabs(g.y1), 10 * TangenteSmusso(ANGOLO_SMUSSO_MASSIMO) + 20);
    }
}

TEST_F(SimulaTest, FacciaInclinataGruppoDaAttributoPerMembro)
{
    CProfilo& p = Poligono({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, false);
    p.QuotaZ = 10;
    p.GetAt(0)->ImpostaAttributoIntero(-50, 7);
    p.GetAt(2)->ImpostaAttributoIntero(-50, 5);
    CProfilo* n = Tieni(p.ProfiloInclinato(-1, 2, 3, 4));
    ASSERT_NE(n, nullptr);
    // Group 7, the same kept by the member without it, then group 5.
    const double attesi[3] = {3, 3, 7};
    for (INT_PTR i = 0; i < 3; ++i) {
        EXPECT_EQ(p.GetAt(i)->geometria.Z1(), 0);
        EXPECT_EQ(n->GetAt(i)->geometria.Z1(), attesi[i]);
    }
}

TEST_F(SimulaTest, FacciaInclinataRifiutaUnArcoELasciaIlProfiloComEra)
{
    CProfilo& p = Poligono({{0, 0}, {10, 0}, {10, 10}}, false);
    p.QuotaZ = 10;
    for (INT_PTR i = 0; i < p.GetSize(); ++i) {
        p.GetAt(i)->ImpostaAttributoReale(-58, 45);
        p.GetAt(i)->ImpostaAttributoReale(-59, -45);
    }
    p.Add(new CArco(10, 5, 0, -5, PI / 2, 3 * PI / 2));
    EXPECT_EQ(p.ProfiloInclinato(10, 2, 3, 4), nullptr);
    ASSERT_EQ(p.GetSize(), 3);
    for (INT_PTR i = 0; i < p.GetSize(); ++i) {
        EXPECT_NE(p.GetAt(i)->Tipo(), ENTE_PUNTO);
        EXPECT_EQ(p.GetAt(i)->geometria.Z1(), 0);
    }
}
