#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "document/CLivello.h"
#include "document/CVantrelDoc.h"
#include "geometry/CQuadrotto.h"
#include "geometry/RegoleNumeriche.h"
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

namespace {

// A plate [0,100]x[0,60] with a square hole holding a diamond island, a round hole, a round hole
// drawn as two arcs, a full-turn arc, an erased square and, on a hidden layer, a square over
// everything; the filter drops what is drawn in white.
struct DisegnoContorni
{
    CVantrelDoc doc;
    CLivello* nascosto = nullptr;

    DisegnoContorni()
    {
        doc.DeleteContents();
        doc.livelli.Add(new CLivello(0, "0", 0, 1, 0, LIVELLO_STANDARD));
        nascosto = new CLivello(1, "1", 0, 1, 0, LIVELLO_STANDARD & ~LIVELLO_VISIBILE);
        doc.livelli.Add(nascosto);
        doc.livelloCorrente = doc.livelli[0];
        Poligono0({{0, 0}, {100, 0}, {100, 60}, {0, 60}});
        Poligono0({{10, 10}, {10, 30}, {30, 30}, {30, 10}});
        Poligono0({{20, 12}, {28, 20}, {20, 28}, {12, 20}});
        Aggiungi(new CCerchio(CPuntoXYZ(60, 30), 10));
        Aggiungi(new CArco(85, 30, 0, 5, 0, PI_GRECO));
        Aggiungi(new CArco(85, 30, 0, 5, PI_GRECO, 0));
        Aggiungi(new CArco(60, 50, 0, 3, 1, 1));
        for (CEnte* e : Poligono0({{40, 45}, {50, 45}, {50, 55}, {40, 55}})) e->Cancella(true);
        for (CEnte* e : Poligono0({{-50, -50}, {150, -50}, {150, 150}, {-50, 150}}, 1)) (void)e;
        // A white stroke across the plate: left out by the filter.
        Aggiungi(new CSegmento(CPuntoXYZ(5, 5), CPuntoXYZ(95, 55)))->colore = RGB(255, 255, 255);
    }

    CEnte* Aggiungi(CEnte* e, int livello = 0)
    {
        e->numeroLivello = livello;
        EXPECT_TRUE(doc.AggiungiEnteNelSuoLivello(e));
        return e;
    }

    std::vector<CEnte*> Poligono0(const std::vector<CPuntoXYZ>& v, int livello = 0)
    {
        std::vector<CEnte*> lati;
        for (size_t i = 0; i < v.size(); ++i)
            lati.push_back(Aggiungi(new CSegmento(v[i], v[(i + 1) % v.size()]), livello));
        return lati;
    }
};

bool NonBianco(const CEnte* e) { return e->colore != RGB(255, 255, 255); }

// The ray is lifted by 1.234567e-7: a probe that far below a height sends the ray along it.
constexpr double SOTTO = 1.234567e-7;

struct Sonda
{
    double x, y;
    int materia; // 1 in a part, 0 in the scrap, -1 not asked (an edge: either may be right)
    const char* descrizione;
};

const Sonda Sonde[] = {
    {50, 5, 1, "in the plate"},
    {-5, 30, 0, "left of the plate"},
    {105, 30, 0, "right of the plate"},
    {15, 15, 0, "in the square hole"},
    {20, 20, 1, "on the island in the hole"},
    {60, 30, 0, "centre of the round hole"},
    {85, 30, 0, "centre of the two-arc hole"},
    {85, 34, 0, "in the two-arc hole, near the top"},
    {45, 50, 1, "where the erased square was"},
    {0, 0, -1, "on the plate's corner"},
    {100, 60, -1, "on the opposite corner"},
    {10, 10, -1, "on the hole's corner"},
    {-5, 60 - SOTTO, -1, "ray along the plate's top edge"},
    {-5, -SOTTO, -1, "ray along the plate's bottom edge"},
    {5, 30 - SOTTO, -1, "ray through both arcs' joins and the circle's sides"},
    {5, 10 - SOTTO, -1, "ray along the hole's bottom edge"},
    {5, 20 - SOTTO, -1, "ray through the island's side vertices"},
    {5, 40 - SOTTO, -1, "ray tangent to the circle"},
    {5, 35 - SOTTO, -1, "ray tangent to the two arcs"},
    {5, 50 - SOTTO, -1, "ray through the full-turn arc's centre"},
    {95, 30, -1, "in the plate past the arcs"},
    {80, 30, -1, "on the two arcs' join"},
    {70, 30, -1, "on the circle"},
    {1e9, 30, 0, "far right"},
    {-1e9, 30, -1, "far left"},
    {50, 1e9, 0, "far above"},
};

// The crossings counted by the index against the plain scan, and the part's material where the
// probe is not on an edge (when the drawing is the plate's).
void ConfrontaSonde(CVantrelDoc& doc, CIndiceContorni& indice, const char* quando, bool materia = true)
{
    for (const Sonda& s : Sonde) {
        const CPuntoXYZ p(s.x, s.y);
        const int scansione = AttraversamentiContorni(doc, p, NonBianco);
        EXPECT_EQ(indice.Attraversamenti(p), scansione) << s.descrizione << ", " << quando;
        if (materia && s.materia >= 0) {
            EXPECT_EQ(scansione % 2, s.materia) << s.descrizione << ", " << quando;
        }
    }
}

TEST(IndiceContorni, AttraversamentiComeLaScansione)
{
    DisegnoContorni d;
    CIndiceContorni indice(d.doc, NonBianco);
    ConfrontaSonde(d.doc, indice, "as built");
}

// Entities added or erased after the index was made, as a lead-in's split does, and a layer shown.
TEST(IndiceContorni, SegueIlDisegnoCheCambia)
{
    DisegnoContorni d;
    CIndiceContorni indice(d.doc, NonBianco);
    ConfrontaSonde(d.doc, indice, "as built");
    // The plate's bottom edge split at (50, 0), as a lead-in opens it; a new part on the right.
    CEnte* fondo = d.doc.livelli[0]->enti[0];
    d.doc.EliminaEnte(fondo);
    d.Aggiungi(new CSegmento(CPuntoXYZ(0, 0), CPuntoXYZ(50, 0)));
    d.Aggiungi(new CSegmento(CPuntoXYZ(50, 0), CPuntoXYZ(100, 0)));
    d.Poligono0({{200, 0}, {260, 0}, {260, 60}, {200, 60}});
    ConfrontaSonde(d.doc, indice, "after a split and a new part");
    EXPECT_EQ(indice.Attraversamenti(CPuntoXYZ(230, 30)) % 2, 1);
    EXPECT_EQ(indice.Attraversamenti(CPuntoXYZ(150, 30)) % 2, 0);
    // The hidden layer shown: its square encloses everything.
    d.nascosto->flag |= LIVELLO_VISIBILE;
    ConfrontaSonde(d.doc, indice, "with the hidden layer shown", false);
    EXPECT_EQ(indice.Attraversamenti(CPuntoXYZ(-5, 30)) % 2, 1);
}

// The boxes' neighbours: every entity the plain test keeps is visited, the erased and filtered
// ones never.
TEST(IndiceContorni, ViciniNonNePerdeNessuno)
{
    DisegnoContorni d;
    CIndiceContorni indice(d.doc, NonBianco);
    const struct
    {
        CQuadrotto area;
        double margine;
    } casi[] = {
        {CQuadrotto(CPuntoXYZ(49, -1), CPuntoXYZ(51, 1)), 0.001},
        {CQuadrotto(CPuntoXYZ(30.0005, 15), CPuntoXYZ(35, 16)), 0.001},
        {CQuadrotto(CPuntoXYZ(70.0005, 29), CPuntoXYZ(75, 31)), 0.001},
        {CQuadrotto(CPuntoXYZ(44, 49), CPuntoXYZ(46, 51)), 0.01},
        {CQuadrotto(CPuntoXYZ(-10, -10), CPuntoXYZ(110, 70)), 0},
        {CQuadrotto(CPuntoXYZ(300, 300), CPuntoXYZ(301, 301)), 0.5},
    };
    for (const auto& c : casi) {
        std::set<CEnte*> visti;
        indice.PerOgniVicino(c.area, c.margine, [&](CEnte* e) { visti.insert(e); });
        CLivello* l = d.doc.livelli[0];
        for (INT_PTR i = 0; i < l->enti.GetSize(); ++i) {
            CEnte* e = l->enti[i];
            const bool atteso = !e->Cancellato() && NonBianco(e) && e->Estensione().Interseca(c.area, c.margine);
            if (atteso) {
                EXPECT_TRUE(visti.count(e)) << "entity " << i << " near " << c.area.xmin << " " << c.area.ymin;
            }
            if (e->Cancellato() || !NonBianco(e)) {
                EXPECT_FALSE(visti.count(e)) << "entity " << i;
            }
        }
        for (INT_PTR i = 0; i < d.nascosto->enti.GetSize(); ++i) EXPECT_FALSE(visti.count(d.nascosto->enti[i]));
    }
}

} // namespace

namespace {

// Many small contours make rows of about a unit: rays along edges, rays on every row of the
// lattice and across the row of a box taller than the rows allow, before and after the drawing
// changes, count as the scan counts.
TEST(IndiceContorni, RaggiPerOgniRigaComeLaScansione)
{
    DisegnoContorni d;
    // The plate's drawing is kept: a lattice of unit squares, every third with a round hole, and
    // a frame far taller than the rows.
    for (int i = 0; i < 10; ++i)
        for (int j = 0; j < 10; ++j) {
            const double x = 200 + i * 1.5, y = j * 1.5;
            d.Poligono0({{x, y}, {x + 1, y}, {x + 1, y + 1}, {x, y + 1}});
            if ((i + j) % 3 == 0) d.Aggiungi(new CCerchio(CPuntoXYZ(x + 0.5, y + 0.5), 0.3));
        }
    d.Poligono0({{190, -5}, {230, -5}, {230, 400}, {190, 400}});
    CIndiceContorni indice(d.doc, NonBianco);
    auto confronta = [&](const char* quando) {
        for (double y = -6; y <= 16; y += 0.25)
            for (double ya : {y, y - SOTTO})
                for (double x : {-10.0, 150.0, 199.0, 200.0, 200.5, 203.25, 207.0, 212.5, 214.0, 225.0, 240.0}) {
                    const CPuntoXYZ p(x, ya);
                    ASSERT_EQ(indice.Attraversamenti(p), AttraversamentiContorni(d.doc, p, NonBianco))
                        << "at " << x << " " << ya << ", " << quando;
                }
    };
    confronta("as built");
    // A square erased, one drawn in its place a little higher, a tall slanted stroke appended left
    // of the lattice.
    CLivello* l = d.doc.livelli[0];
    for (INT_PTR k = 0; k < l->enti.GetSize(); ++k) {
        CEnte* e = l->enti[k];
        const ElementoGeometrico& g = e->geometria;
        if (!e->Cancellato() && e->Tipo() == ENTE_SEGMENTO && std::min(g.x1, g.x2) >= 206 && std::max(g.x1, g.x2) <= 207 &&
            std::min(g.y1, g.y2) >= 6 && std::max(g.y1, g.y2) <= 7)
            d.doc.EliminaEnte(e);
    }
    d.Poligono0({{206, 6.2}, {207, 6.2}, {207, 7.2}, {206, 7.2}});
    d.Aggiungi(new CSegmento(CPuntoXYZ(185, -4), CPuntoXYZ(186, 300)));
    confronta("after the changes");
    EXPECT_EQ(indice.Attraversamenti(CPuntoXYZ(206.5, 6.1)) % 2, 1) << "the frame only";
    EXPECT_EQ(indice.Attraversamenti(CPuntoXYZ(206.5, 6.5)) % 2, 0) << "in the new square";
}

} // namespace
