#include <gtest/gtest.h>

#include <algorithm>

#include "profiles/Annidamento.h"
#include "support/Messaggi.h"
#include "tests/profiles_annida/SupportoProfili.h"

namespace {

struct CasoPunto
{
    double x, y;
    bool dentro;
    const char* descrizione;
};

// The crossing rule on the square [0,10]²: left and lower edges inside, right and upper outside.
const CasoPunto CasiQuadrato[] = {
    {5, 5, true, "centre"},
    {0.001, 9.999, true, "just inside a corner"},
    {15, 5, false, "right of the extents"},
    {-1, 5, false, "left of the extents"},
    {0, 5, true, "on the left edge"},
    {10, 5, false, "on the right edge"},
    {5, 0, true, "on the lower edge"},
    {5, 10, false, "on the upper edge"},
    {0, 0, true, "lower-left vertex"},
    {10, 0, false, "lower-right vertex"},
    {10, 10, false, "upper-right vertex"},
    {0, 10, false, "upper-left vertex"},
};

TEST(ContienePunto, QuadratoStessoRisultatoPerOgniVersoEInizio)
{
    for (bool antiorario : {true, false}) {
        for (int inizio = 0; inizio < 4; ++inizio) {
            ProfiloPtr q = Quadrato(0, 0, 10, antiorario);
            q->RuotaInizio(inizio);
            for (const CasoPunto& c : CasiQuadrato)
                EXPECT_EQ(q->ContienePunto(CPuntoXYZ(c.x, c.y)), c.dentro)
                    << c.descrizione << " antiorario " << antiorario << " inizio " << inizio;
        }
    }
}

TEST(ContienePunto, RaggioPerUnVerticeContaUnaVolta)
{
    // A diamond: the ray from (2,5) leaves through the vertex (10,5) where the outline crosses it.
    ProfiloPtr rombo = Poligono({{5, 0}, {10, 5}, {5, 10}, {0, 5}});
    EXPECT_TRUE(rombo->ContienePunto(CPuntoXYZ(2, 5)));
    EXPECT_TRUE(rombo->ContienePunto(CPuntoXYZ(5, 1)));
    EXPECT_FALSE(rombo->ContienePunto(CPuntoXYZ(1, 1)));
    // A notch whose tip (5,5) only touches the ray: in at (2,5), out above the tip at (5,8).
    ProfiloPtr tacca = Poligono({{0, 0}, {10, 0}, {10, 10}, {5, 5}, {0, 10}});
    EXPECT_TRUE(tacca->ContienePunto(CPuntoXYZ(2, 5)));
    EXPECT_TRUE(tacca->ContienePunto(CPuntoXYZ(8, 5)));
    EXPECT_FALSE(tacca->ContienePunto(CPuntoXYZ(5, 8)));
    EXPECT_TRUE(tacca->ContienePunto(CPuntoXYZ(5, 4)));
}

TEST(ContienePunto, ArchiECerchi)
{
    ProfiloPtr c = Cerchio(0, 0, 10);
    EXPECT_TRUE(c->ContienePunto(CPuntoXYZ(0, 0)));
    EXPECT_TRUE(c->ContienePunto(CPuntoXYZ(9.5, 0)));
    EXPECT_TRUE(c->ContienePunto(CPuntoXYZ(0, -9.5)));
    EXPECT_FALSE(c->ContienePunto(CPuntoXYZ(7.5, 7.5))) << "inside the extents, outside the circle";
    EXPECT_FALSE(c->ContienePunto(CPuntoXYZ(10.5, 0)));

    // A slot: two half circles joined by segments, counter-clockwise.
    ProfiloPtr asola(new CProfilo);
    asola->Add(new CSegmento(CPuntoXYZ(0, -5), CPuntoXYZ(20, -5)));
    asola->Add(new CArco(20, 0, 0, 5, -MEZZO_PI, MEZZO_PI));
    asola->Add(new CSegmento(CPuntoXYZ(20, 5), CPuntoXYZ(0, 5)));
    asola->Add(new CArco(0, 0, 0, 5, MEZZO_PI, 3 * MEZZO_PI));
    asola->Ricalcola(TOLLERANZA_GEOMETRICA);
    ASSERT_TRUE(asola->Chiuso);
    EXPECT_TRUE(asola->ContienePunto(CPuntoXYZ(24.5, 0)));
    EXPECT_TRUE(asola->ContienePunto(CPuntoXYZ(-4.5, 0)));
    EXPECT_FALSE(asola->ContienePunto(CPuntoXYZ(24, 4))) << "the arc's corner of the extents";
    EXPECT_FALSE(asola->ContienePunto(CPuntoXYZ(-4, -4)));
    EXPECT_TRUE(asola->ContienePunto(CPuntoXYZ(10, 4.9)));
}

TEST(ContienePunto, ApertoNonContieneNulla)
{
    ProfiloPtr aperto = Poligono({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, false);
    ASSERT_FALSE(aperto->Chiuso);
    EXPECT_FALSE(aperto->ContienePunto(CPuntoXYZ(5, 5)));
}

TEST(ContienePunto, ProfiloMoltoDivisoRispondeSenzaMessaggio)
{
    // Tens of thousands of chords at deviation 0.1: answered like any other profile.
    MessaggiRegistrati messaggi;
    ProfiloPtr grande = Cerchio(0, 0, 1e8);
    EXPECT_GT(CPoligonoProfilo(*grande).NumeroVertici(), 20000);
    EXPECT_TRUE(grande->ContienePunto(CPuntoXYZ(5e7, 5e7)));
    EXPECT_FALSE(grande->ContienePunto(CPuntoXYZ(9e7, 9e7)));
    EXPECT_TRUE(messaggi.Mostrati().empty());
    ProfiloPtr medio = Cerchio(0, 0, 1000);
    EXPECT_TRUE(medio->ContienePunto(CPuntoXYZ(999, 0)));
}

// Outer square, a hole, an island in the hole, a separate square and an open chain inside the outer.
class Annidamento : public ::testing::Test
{
protected:
    ProfiloPtr esterno = Quadrato(0, 0, 100, false);
    ProfiloPtr foro = Quadrato(10, 10, 50, true);
    ProfiloPtr isola = Quadrato(20, 20, 10, false);
    ProfiloPtr separato = Quadrato(200, 0, 30, false);
    ProfiloPtr aperto = Poligono({{70, 70}, {80, 70}, {80, 80}}, false);

    CArrayProfili Tutti()
    {
        CArrayProfili a;
        a.Add(aperto.get());
        a.Add(isola.get());
        a.Add(esterno.get());
        a.Add(separato.get());
        a.Add(foro.get());
        return a;
    }
};

TEST_F(Annidamento, ProfonditaContenitoriEVersi)
{
    CPuntoXYZ inizioAperto;
    aperto->PuntoIniziale(inizioAperto);
    for (int passata = 0; passata < 2; ++passata) {
        CArrayProfili a = Tutti();
        AnnidaProfili(a);
        // Closed by decreasing area, the open one last.
        ASSERT_EQ(a.GetSize(), 5);
        EXPECT_EQ(a[0], esterno.get());
        EXPECT_EQ(a[1], foro.get());
        EXPECT_EQ(a[2], separato.get());
        EXPECT_EQ(a[3], isola.get());
        EXPECT_EQ(a[4], aperto.get());

        EXPECT_EQ(esterno->Profondita, 0);
        EXPECT_EQ(esterno->Contenitore, esterno.get());
        EXPECT_EQ(esterno->Verso, VERSO_ANTIORARIO);
        EXPECT_EQ(foro->Profondita, 1);
        EXPECT_EQ(foro->Contenitore, esterno.get());
        EXPECT_EQ(foro->Verso, VERSO_ORARIO);
        EXPECT_EQ(isola->Profondita, 2);
        EXPECT_EQ(isola->Contenitore, foro.get());
        EXPECT_EQ(isola->Verso, VERSO_ANTIORARIO);
        EXPECT_EQ(separato->Profondita, 0);
        EXPECT_EQ(separato->Contenitore, separato.get());
        EXPECT_EQ(separato->Verso, VERSO_ANTIORARIO);
        EXPECT_EQ(aperto->Profondita, 1);
        EXPECT_EQ(aperto->Contenitore, esterno.get());
        CPuntoXYZ p;
        aperto->PuntoIniziale(p);
        EXPECT_TRUE(p.Uguale(inizioAperto)) << "an open profile keeps its direction";
    }
    // The orientation each profile was given matches its recomputed outline.
    for (CProfilo* p : {esterno.get(), foro.get(), isola.get(), separato.get()}) {
        const int verso = p->Verso;
        p->Ricalcola(TOLLERANZA_GEOMETRICA);
        EXPECT_EQ(p->Verso, verso);
    }
}

TEST_F(Annidamento, ContenitoreDirettoConApertoInTesta)
{
    // An open profile early in the array must not let a larger profile be taken for the direct container.
    ProfiloPtr grande = Quadrato(0, 0, 100, true);
    ProfiloPtr medio = Quadrato(10, 10, 60, true);
    ProfiloPtr piccolo = Quadrato(20, 20, 10, true);
    CArrayProfili a;
    a.Add(aperto.get());
    a.Add(piccolo.get());
    a.Add(grande.get());
    a.Add(medio.get());
    AnnidaProfili(a);
    EXPECT_EQ(a[0], grande.get());
    EXPECT_EQ(a[1], medio.get());
    EXPECT_EQ(a[2], piccolo.get());
    EXPECT_EQ(a[3], aperto.get());
    EXPECT_EQ(piccolo->Profondita, 2);
    EXPECT_EQ(piccolo->Contenitore, medio.get());
    EXPECT_EQ(medio->Contenitore, grande.get());
}

TEST(AnnidamentoCerchi, ForoEIsolaCircolari)
{
    ProfiloPtr piastra = Quadrato(0, 0, 100, true);
    ProfiloPtr foro = Cerchio(50, 50, 30);
    ProfiloPtr isola = Cerchio(50, 50, -10);
    CArrayProfili a;
    a.Add(isola.get());
    a.Add(foro.get());
    a.Add(piastra.get());
    AnnidaProfili(a);
    EXPECT_EQ(piastra->Verso, VERSO_ANTIORARIO);
    EXPECT_EQ(foro->Profondita, 1);
    EXPECT_EQ(foro->Verso, VERSO_ORARIO);
    EXPECT_EQ(foro->Contenitore, piastra.get());
    EXPECT_EQ(isola->Profondita, 2);
    EXPECT_EQ(isola->Verso, VERSO_ANTIORARIO);
    EXPECT_EQ(isola->Contenitore, foro.get());
    foro->Ricalcola(TOLLERANZA_GEOMETRICA);
    EXPECT_EQ(foro->Verso, VERSO_ORARIO) << "the reversal reached the circle's own sense";
}

TEST(AnnidamentoGrande, DecineDiMigliaiaDiProfili)
{
    // 40000 holes in one plate, each with an island: pruned by the extents, not tested pair by pair.
    const int lato = 200;
    ProfiloPtr lastra = Quadrato(-1, -1, lato * 10 + 2, true);
    std::vector<ProfiloPtr> fori, isole;
    CArrayProfili a;
    for (int i = 0; i < lato; ++i) {
        for (int j = 0; j < lato; ++j) {
            fori.push_back(Quadrato(i * 10.0, j * 10.0, 8, true));
            isole.push_back(Quadrato(i * 10.0 + 2, j * 10.0 + 2, 4, false));
            a.Add(isole.back().get());
            a.Add(fori.back().get());
        }
    }
    a.Add(lastra.get());
    AnnidaProfili(a);
    EXPECT_EQ(a[0], lastra.get());
    EXPECT_EQ(lastra->Profondita, 0);
    for (size_t k = 0; k < fori.size(); ++k) {
        ASSERT_EQ(fori[k]->Profondita, 1);
        ASSERT_EQ(fori[k]->Contenitore, lastra.get());
        ASSERT_EQ(fori[k]->Verso, VERSO_ORARIO);
        ASSERT_EQ(isole[k]->Profondita, 2);
        ASSERT_EQ(isole[k]->Contenitore, fori[k].get());
        ASSERT_EQ(isole[k]->Verso, VERSO_ANTIORARIO);
    }
}

} // namespace
