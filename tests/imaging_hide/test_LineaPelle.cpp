// The lines drawn over a hide: outline edits, defect marks and areas, each as one undo step.
#include <gtest/gtest.h>

#include <cmath>

#include "blocks/hatch/CCampitura.h"
#include "imaging/hide/ElaborazionePelle.h"
#include "platform/resources/Risorse.h"
#include "profiles/CProfilo.h"
#include "support/Messaggi.h"
#include "tests/imaging_hide/SupportoPelle.h"

using namespace supporto_pelle;

namespace {

// The line as the engine hands it over: segments through the points, each one unit long or less.
struct Linea
{
    CArrayEnti enti;
    Linea(std::initializer_list<CPuntoXYZ> punti)
    {
        std::vector<CPuntoXYZ> v(punti);
        for (size_t i = 1; i < v.size(); ++i) {
            const double l = std::hypot(v[i].x - v[i - 1].x, v[i].y - v[i - 1].y);
            const int n = std::max(1, static_cast<int>(std::ceil(l / 5)));
            for (int k = 0; k < n; ++k) {
                const CPuntoXYZ a(v[i - 1].x + (v[i].x - v[i - 1].x) * k / n, v[i - 1].y + (v[i].y - v[i - 1].y) * k / n, 0);
                const CPuntoXYZ b(v[i - 1].x + (v[i].x - v[i - 1].x) * (k + 1) / n,
                                  v[i - 1].y + (v[i].y - v[i - 1].y) * (k + 1) / n, 0);
                enti.Add(new CSegmento(a, b));
            }
        }
    }
    ~Linea()
    {
        for (INT_PTR i = 0; i < enti.GetSize(); ++i) delete enti[i];
    }
};

struct LineaPelle : ::testing::Test
{
    CVantrelDoc doc;
    CBlocco* pelle = nullptr;
    void SetUp() override
    {
        RegistraBlocchi();
        InizializzaRisorse();
        CartellaPelle();
        LivelliPelle(doc);
        // The hide: the anticlockwise square 0..100.
        pelle = Poligono(doc, 0, {{0, 0}, {100, 0}, {100, 100}, {0, 100}}, true, {{-20, 1}, {-21, -1}, {-24, 10000}});
        pelle->nome = "Pelle";
        doc.annulla.Clear();
    }
    void Corrente(int numero) { doc.livelloCorrente = doc.TrovaLivello(numero); }
    // As the engine draws a stroke of "Aree": its segments on layer 99 in a step of their own,
    // which the operation undoes first.
    int Dividi(Linea& linea)
    {
        doc.annulla.New(&doc, nullptr);
        for (INT_PTR i = 0; i < linea.enti.GetSize(); ++i) doc.AggiungiEnteAlNumero(linea.enti[i]->Clona(), 99, false);
        doc.annulla.Close();
        return doc.DividiAreaPelle(linea.enti);
    }
    double Area(CEnte* b) { return AreaPelle(b); }
};

} // namespace

TEST_F(LineaPelle, ContornoModificatoETornatoIndietro)
{
    struct Caso
    {
        const char* nome;
        std::initializer_list<CPuntoXYZ> punti;
        int risultato;
        std::vector<std::pair<int, int>> blocchi; // -20 and -24 of the layer's blocks after
    };
    const Caso casi[] = {
        // The corner cut away: the shorter side goes.
        // (The crossings lie at different fractions of the line: nearer its start is its start.)
        {"angolo", {{85, -5}, {105, 15}}, 1, {{1, 9950}}},
        {"angolo al contrario", {{105, 15}, {85, -5}}, 1, {{1, 9950}}},
        // A loop inside the hide: a hole from crossing to crossing, tails dropped.
        {"anello", {{-10, 50}, {50, 50}, {50, 80}, {30.5, 80}, {30.5, 40}}, 0, {{1, 10000}, {2, 585}}},
        // Nearly closed, inside the hide: a hole; outside: a new piece.
        {"quasi chiusa dentro", {{20, 20}, {40, 20}, {40, 40}, {20, 40}, {20, 22}}, 0, {{1, 10000}, {2, 400}}},
        {"quasi chiusa fuori", {{200, 20}, {240, 20}, {240, 40}, {200, 40}, {200, 22}}, 0, {{1, 10000}, {1, 800}}},
        // One crossing, ends far apart: nothing visible.
        {"un incrocio", {{50, 50}, {150, 50}, {150, 200}}, 0, {{1, 10000}}},
        {"nulla", {{200, 200}, {300, 200}}, 0, {{1, 10000}}},
    };
    for (const Caso& c : casi) {
        SetUp();
        Corrente(0);
        Linea linea(c.punti);
        EXPECT_EQ(doc.ModificaContornoPelle(linea.enti, false), c.risultato) << c.nome;
        std::vector<std::pair<int, int>> blocchi;
        for (CEnte* e : Enti(doc, 0)) blocchi.emplace_back(Attributo(e, -20), Attributo(e, -24));
        EXPECT_EQ(blocchi, c.blocchi) << c.nome;
        for (CEnte* e : Enti(doc, 0)) EXPECT_NEAR(Area(e), Attributo(e, -24), 1.0) << c.nome;
        // Each change one step: undone, the hide is back as it was.
        if (doc.annulla.CanUndo()) {
            ASSERT_TRUE(doc.Annulla()) << c.nome;
            ASSERT_EQ(Enti(doc, 0).size(), 1u) << c.nome;
            EXPECT_EQ(Attributo(Enti(doc, 0)[0], -24), 10000) << c.nome;
            EXPECT_NEAR(Area(Enti(doc, 0)[0]), 10000, 1e-6) << c.nome;
        }
    }
}

TEST_F(LineaPelle, UnaLineaVuotaNonAnnullaLaModificaPrecedente)
{
    Corrente(0);
    Linea taglio({{85, -5}, {105, 15}});
    ASSERT_EQ(doc.ModificaContornoPelle(taglio.enti, false), 1);
    Linea vuota({});
    EXPECT_EQ(doc.ModificaContornoPelle(vuota.enti, true), 0);
    Corrente(3);
    EXPECT_EQ(doc.SegnaDifetto(vuota.enti, true, false), 0);
    EXPECT_EQ(doc.DividiAreaPelle(vuota.enti), 0);
    ASSERT_EQ(Enti(doc, 0).size(), 1u);
    EXPECT_EQ(Attributo(Enti(doc, 0)[0], -24), 9950);
}

TEST_F(LineaPelle, DueContorniDiversiNonSiRimodellano)
{
    Poligono(doc, 0, {{200, 0}, {300, 0}, {300, 100}, {200, 100}}, true, {{-20, 1}, {-21, -1}, {-24, 10000}});
    Corrente(0);
    Linea linea({{50, 50}, {250, 50}});
    EXPECT_EQ(doc.ModificaContornoPelle(linea.enti, false), 0);
    for (CEnte* e : Enti(doc, 0)) EXPECT_NEAR(Area(e), 10000, 1e-6);
    EXPECT_FALSE(doc.annulla.CanUndo());
}

TEST_F(LineaPelle, MarcheSulLivelloCorrente)
{
    struct Caso
    {
        const char* nome;
        int livello;
        std::initializer_list<CPuntoXYZ> punti;
        int risultato;
        int livelloMarca;
        bool campita;
        CQuadrotto estensione;
    };
    const Caso casi[] = {
        // The corner the line cuts off, hatched, on the current layer.
        {"regione", 3, {{55, -5}, {105, 45}}, 1, 3, true, CQuadrotto(60, 0, 100, 40)},
        // A ring inside the hide.
        {"anello", 2, {{20, 20}, {40, 20}, {40, 40}, {20, 40}, {20, 22}}, 0, 2, true, CQuadrotto(20, 20, 40, 40)},
        // Open strokes reaching no outline: a slot 5 wide between the ends, on layer 5.
        {"tratto", 4, {{20, 50}, {60, 50}}, 0, 5, false, CQuadrotto(17.5, 47.5, 62.5, 52.5)},
        {"curva aperta", 4, {{20, 50}, {40, 58}, {60, 50}}, 0, 5, false, CQuadrotto(17.5, 47.5, 62.5, 52.5)},
    };
    for (const Caso& c : casi) {
        SetUp();
        Corrente(c.livello);
        Linea linea(c.punti);
        EXPECT_EQ(doc.SegnaDifetto(linea.enti, false, false), c.risultato) << c.nome;
        const std::vector<CEnte*> marche = Enti(doc, c.livelloMarca);
        ASSERT_EQ(marche.size(), 1u) << c.nome;
        CEnte* m = marche[0];
        EXPECT_EQ(Attributo(m, -22), c.livelloMarca) << c.nome;
        EXPECT_EQ(Attributo(m, -21), -1) << c.nome;
        bool campitura = false;
        for (INT_PTR i = 0; i < m->SottoEnti()->GetSize(); ++i) {
            CEnte* e = m->SottoEnti()->GetAt(i);
            if (e->Tipo() == ENTE_CAMPITURA) campitura = (e->geometria.flag & 0x80) != 0;
        }
        EXPECT_EQ(campitura, c.campita) << c.nome;
        const CQuadrotto q = m->Estensione();
        EXPECT_NEAR(q.xmin, c.estensione.xmin, 0.05) << c.nome;
        EXPECT_NEAR(q.ymin, c.estensione.ymin, 0.05) << c.nome;
        EXPECT_NEAR(q.xmax, c.estensione.xmax, 0.05) << c.nome;
        EXPECT_NEAR(q.ymax, c.estensione.ymax, 0.05) << c.nome;
        // The hide outline keeps its shape.
        EXPECT_NEAR(Area(Enti(doc, 0)[0]), 10000, 1e-6) << c.nome;
        ASSERT_TRUE(doc.Annulla()) << c.nome;
        EXPECT_TRUE(Enti(doc, c.livelloMarca).empty()) << c.nome;
    }
}

TEST_F(LineaPelle, PerOrientamentoTieneIlLatoAntiorario)
{
    for (bool orientamento : {false, true}) {
        SetUp();
        Corrente(2);
        // Across the hide: by orientation the side kept runs with orientation -1.
        Linea linea({{30, -10}, {30, 110}});
        ASSERT_EQ(doc.SegnaDifetto(linea.enti, false, orientamento), 1);
        const std::vector<CEnte*> marche = Enti(doc, 2);
        ASSERT_EQ(marche.size(), 1u);
        if (orientamento) {
            EXPECT_EQ(VersoPelle(marche[0]), -1);
        } else {
            // By perimeter: the narrow left part.
            EXPECT_NEAR(marche[0]->Estensione().xmin, 0, 0.01);
            EXPECT_NEAR(marche[0]->Estensione().xmax, 30, 0.01);
        }
    }
}

TEST_F(LineaPelle, AreeDivise)
{
    Corrente(3);
    {
        // The first line seeds the areas with the hide and splits it.
        Linea linea({{40, -10}, {40, 110}});
        EXPECT_EQ(Dividi(linea), 1);
    }
    std::vector<CEnte*> aree = Enti(doc, 99);
    ASSERT_EQ(aree.size(), 2u);
    std::vector<int> superfici;
    for (CEnte* a : aree) superfici.push_back(static_cast<int>(std::lround(Area(a))));
    std::sort(superfici.begin(), superfici.end());
    EXPECT_EQ(superfici, (std::vector<int>{4000, 6000}));
    for (CEnte* a : aree) EXPECT_EQ(Attributo(a, -22), 99);
    {
        // A second line splits only the area it crosses at both ends.
        Linea linea({{60, 50}, {110, 50}});
        EXPECT_EQ(Dividi(linea), 0);
        Linea attraverso({{70, -10}, {70, 110}});
        EXPECT_EQ(Dividi(attraverso), 1);
    }
    superfici.clear();
    for (CEnte* a : Enti(doc, 99)) superfici.push_back(static_cast<int>(std::lround(Area(a))));
    std::sort(superfici.begin(), superfici.end());
    EXPECT_EQ(superfici, (std::vector<int>{3000, 3000, 4000}));
    // Each split one step; the seed stays (it was never journaled).
    ASSERT_TRUE(doc.Annulla());
    EXPECT_EQ(Enti(doc, 99).size(), 2u);
    ASSERT_TRUE(doc.Annulla());
    EXPECT_EQ(Enti(doc, 99).size(), 1u);
    // The hide itself is untouched.
    EXPECT_NEAR(Area(Enti(doc, 0)[0]), 10000, 1e-6);
}

TEST_F(LineaPelle, LeAreeNasconoDallaPelleAncheDopoUnTaglioDelContorno)
{
    // A hole in the hide; the hide's corner cut away puts the reshaped hide after the hole.
    Poligono(doc, 0, {{40, 40}, {40, 60}, {60, 60}, {60, 40}}, true, {{-20, 2}, {-21, -1}, {-24, 400}});
    Corrente(0);
    Linea taglio({{85, -5}, {105, 15}});
    ASSERT_EQ(doc.ModificaContornoPelle(taglio.enti, false), 1);
    Corrente(3);
    // The first area line seeds the areas with the hide, not with the hole, and splits it.
    Linea linea({{20, -10}, {20, 110}});
    EXPECT_EQ(Dividi(linea), 1);
    std::vector<int> superfici;
    for (CEnte* a : Enti(doc, 99)) {
        superfici.push_back(static_cast<int>(std::lround(Area(a))));
        EXPECT_EQ(Attributo(a, -20), 1);
    }
    std::sort(superfici.begin(), superfici.end());
    EXPECT_EQ(superfici, (std::vector<int>{2000, 7950}));
}
