// The slab rectangle command on a document: the exchange file as written for known outlines,
// the block "Min" placed from the answer, and the answers that must leave the drawing alone.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "blocks/CBlocco.h"
#include "blocks/Registra.h"
#include "document/CLivello.h"
#include "document/CVantrelDoc.h"
#include "document/EntiComposti.h"
#include "entities/CCerchio.h"
#include "entities/CSegmento.h"
#include "profiles/slab/QuadrottoMassimo.h"
#include "profiles/slab/ServiziLastra.h"
#include "support/File.h"
#include "support/Livelli.h"
#include "support/Messaggi.h"

namespace {

class RettangoloLastra : public ::testing::Test
{
protected:
    RettangoloLastra()
    {
        RegistraBlocchi();
        PreparaLivelli(doc, 2);
        doc.livelloCorrente = doc.livelli[1];
        // The lambda reads comando when it is called, so a test can set it after the fixture is
        // built. It holds this, so the destructor must replace the services before the fixture
        // goes away.
        EntiComposti().comandoCorrente = [this] { return comando; };
    }
    ~RettangoloLastra() override
    {
        sostitutoQuadrottoMassimo = nullptr;
        EntiComposti() = ServiziEntiComposti();
        Lastra() = ServiziLastra();
    }

    // A square outline of side lato from (x, y), counter-clockwise from that corner, on layer 1.
    CEnte* Quadrato(double x, double y, double lato)
    {
        const double xs[] = {x, x + lato, x + lato, x};
        const double ys[] = {y, y, y + lato, y + lato};
        CEnte* primo = nullptr;
        for (int i = 0; i < 4; ++i) {
            auto* s = new CSegmento(xs[i], ys[i], 0, xs[(i + 1) % 4], ys[(i + 1) % 4], 0);
            doc.AggiungiEnteAlLivello(s, 1);
            // The side returned is the bottom one, from (x, y) to (x + lato, y); the tests hand it
            // to the command as the picked entity.
            if (!primo) primo = s;
        }
        return primo;
    }

    // Keeps the exchange file and its path, then answers as the real search would.
    void Registra()
    {
        // The text has to be read here, inside the call, because the command deletes the exchange
        // file before it returns. The answer still comes from the real search.
        sostitutoQuadrottoMassimo = [this](const char* p, int* a, int* b, int* c, int* d) {
            percorsi.push_back(p);
            file = LeggiFile(p);
            return QuadrottoMassimoInPoligono(p, a, b, c, d);
        };
    }

    std::vector<CBlocco*> Blocchi(const char* nome)
    {
        std::vector<CBlocco*> r;
        for (INT_PTR l = 0; l < doc.livelli.GetSize(); ++l)
            for (INT_PTR i = 0; i < doc.livelli[l]->enti.GetSize(); ++i) {
                auto* b = dynamic_cast<CBlocco*>(doc.livelli[l]->enti[i]);
                // Erased blocks can still be in a layer's list, so they must be left out for the
                // count to mean blocks in the drawing.
                if (b && !b->Cancellato() && b->nome == nome) r.push_back(b);
            }
        return r;
    }

    CVantrelDoc doc;
    MessaggiRegistrati messaggi;
    int comando = 0;
    std::string file;
    std::vector<std::string> percorsi;
};

// Checks direction and starting corner as well as size: the sides must run counter-clockwise from
// the lower left corner, with the insertion point at the centre of the rectangle.
void AttesoRettangolo(CBlocco* b, double x0, double y0, double x1, double y1)
{
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(b->enti.GetSize(), 4);
    const double xs[] = {x0, x1, x1, x0}, ys[] = {y0, y0, y1, y1};
    for (int i = 0; i < 4; ++i) {
        const GeometriaEnte& g = b->enti[i]->geometria;
        EXPECT_NEAR(g.x1, xs[i], 1e-9) << i;
        EXPECT_NEAR(g.y1, ys[i], 1e-9) << i;
        EXPECT_NEAR(g.x2, xs[(i + 1) % 4], 1e-9) << i;
        EXPECT_NEAR(g.y2, ys[(i + 1) % 4], 1e-9) << i;
    }
    EXPECT_NEAR(b->Inserimento().x, (x0 + x1) / 2, 1e-9);
    EXPECT_NEAR(b->Inserimento().y, (y0 + y1) / 2, 1e-9);
}

} // namespace

TEST_F(RettangoloLastra, FileDiScambioEDRettangoloPerLatoDellaLastra)
{
    Registra();
    struct Caso
    {
        double x, y, lato;
        const char* file;
        double riduzione; // one grid unit: 1 / s
    };
    // The scale s is grid length over side. A side of 1000 becomes 2000 units, so s is 2 and one
    // unit is 0.5; a side of 50000 becomes 5000, so one unit is 10. In the last case s is 200 and
    // the numbers are measured from (-7, 2): -0.5 · 200 = -100 and 0.25 · 200 = 50.
    const Caso casi[] = {
        {3, 5, 1000, "1\n5 4000000 1\n0 0\n2000 0\n2000 2000\n0 2000\n0 0\n", 0.5},
        {0, 0, 100, "1\n5 4000000 1\n0 0\n2000 0\n2000 2000\n0 2000\n0 0\n", 0.05},
        {0, 0, 50000, "1\n5 25000000 1\n0 0\n5000 0\n5000 5000\n0 5000\n0 0\n", 10},
        {-7.5, 2.25, 10, "1\n5 4000000 1\n-100 50\n1900 50\n1900 2050\n-100 2050\n-100 50\n", 0.005},
    };
    for (const Caso& c : casi) {
        // Layers are prepared anew for each case, so the current layer is set again and the count
        // of one "Min" concerns this case alone.
        PreparaLivelli(doc, 2);
        doc.livelloCorrente = doc.livelli[1];
        CEnte* primo = Quadrato(c.x, c.y, c.lato);
        // Picked near its end, the first side keeps its direction: the chain runs counter-clockwise.
        const CPuntoXYZ scelto(c.x + c.lato * 0.9, c.y + c.lato * 0.01, 0);
        ASSERT_TRUE(doc.RettangoloMassimoLastra(primo, scelto, 0, 0.01, 0, false));
        EXPECT_EQ(file, c.file) << c.lato;
        const auto min = Blocchi("Min");
        ASSERT_EQ(min.size(), 1u) << c.lato;
        // The rectangle fills the square and loses one grid unit in width and height.
        const double h = c.riduzione / 2;
        // For the first case h is 0.25, so the sides lie at 3.25 and 1002.75 in x.
        AttesoRettangolo(min[0], c.x + h, c.y + h, c.x + c.lato - h, c.y + c.lato - h);
        EXPECT_EQ(min[0]->numeroLivello, 1);
    }
    // The margin comes off as well, half on each side.
    PreparaLivelli(doc, 2);
    CEnte* primo = Quadrato(0, 0, 100);
    // With margin 10, each side moves in by 5, plus half of the 0.05 grid unit: 0 becomes 5.025
    // and 100 becomes 94.975.
    ASSERT_TRUE(doc.RettangoloMassimoLastra(primo, CPuntoXYZ(1, 1, 0), 10, 0.01, 0, false));
    AttesoRettangolo(Blocchi("Min").at(0), 5.025, 5.025, 94.975, 94.975);
}

TEST_F(RettangoloLastra, CerchioComePoligonoDiArchiDiUnDecimo)
{
    Registra();
    auto* cerchio = new CCerchio(100, 100, 0, 50);
    doc.AggiungiEnteAlLivello(cerchio, 1);
    ASSERT_TRUE(doc.RettangoloMassimoLastra(cerchio, CPuntoXYZ(100, 100, 0), 0, 0.01, 0, false));
    // 2π·50 / 0.1 = 3141.6 arcs: 3142 vertices and the closing one.
    EXPECT_EQ(file.substr(0, file.find('\n', 2) + 1).substr(0, 7), "1\n3143 ");
    const auto min = Blocchi("Min");
    ASSERT_EQ(min.size(), 1u);
    // The largest square in a circle of radius 50 has sides near 50·√2.
    const CQuadrotto q = min[0]->Estensione();
    // Near the best square the area hardly changes with the proportions: a width of 71.2 leaves a
    // height of about 70.2 and still nearly 5000. The sides therefore get a loose tolerance and
    // the area a tighter one.
    EXPECT_NEAR(q.Larghezza(), 50 * std::sqrt(2.0), 0.5);
    EXPECT_NEAR(q.Altezza(), 50 * std::sqrt(2.0), 0.5);
    EXPECT_NEAR(q.Larghezza() * q.Altezza(), 5000, 10);
    EXPECT_NEAR(q.CentroX(), 100, 0.1);
    EXPECT_NEAR(q.CentroY(), 100, 0.1);
}

TEST_F(RettangoloLastra, DueVolteUnSoloMinENessunIngombroMin)
{
    Registra();
    CEnte* primo = Quadrato(0, 0, 200);
    CIngombro campo;
    campo.nome = "Min";
    campo.rettangolo = CQuadrotto(0, 0, 10, 10);
    CIngombro altro;
    altro.nome = "Tavolo";
    doc.ingombri.Add(campo);
    doc.ingombri.Add(altro);
    doc.ingombri.Add(campo);
    // The current index points at the second "Min", which the command removes together with the
    // first. It must end on 0, the place of the one entry left, and not beyond the list.
    doc.ingombroCorrente = 2;
    ASSERT_TRUE(doc.RettangoloMassimoLastra(primo, CPuntoXYZ(1, 1, 0), 0, 0.01, 0, false));
    ASSERT_TRUE(doc.RettangoloMassimoLastra(primo, CPuntoXYZ(1, 1, 0), 0, 0.01, 0, false));
    EXPECT_EQ(Blocchi("Min").size(), 1u);
    ASSERT_EQ(doc.ingombri.GetSize(), 1);
    EXPECT_EQ(doc.ingombri[0].nome, CString("Tavolo"));
    EXPECT_EQ(doc.ingombroCorrente, 0);
    // A name of its own each run, in the temporary folder, removed afterwards.
    ASSERT_EQ(percorsi.size(), 2u);
    EXPECT_NE(percorsi[0], percorsi[1]);
    for (const std::string& p : percorsi) {
        EXPECT_EQ(p.find(static_cast<const char*>(CartellaDiSistema(CartellaSistema::Temporanea))), 0u);
        EXPECT_TRUE(LeggiFile(p.c_str()).empty());
    }
}

TEST_F(RettangoloLastra, ComandiLastraSulLivelloZeroConLoStileDellaLastra)
{
    Registra();
    // With this command number the block goes to layer 0 in its own style, although the current
    // layer is still livelli[1]. With comando at 0, the earlier test finds the block on layer 1.
    comando = 33914;
    CEnte* primo = Quadrato(0, 0, 100);
    ASSERT_TRUE(doc.RettangoloMassimoLastra(primo, CPuntoXYZ(1, 1, 0), 0, 0.01, 0, false));
    const auto min = Blocchi("Min");
    ASSERT_EQ(min.size(), 1u);
    EXPECT_EQ(min[0]->numeroLivello, 0);
    EXPECT_EQ(min[0]->colore, COLORREF(0xFFFF));
    EXPECT_EQ(min[0]->spessore, 1);
    EXPECT_EQ(min[0]->stile, 0);
}

TEST_F(RettangoloLastra, RispostaNonValidaNessunBlocco)
{
    CEnte* primo = Quadrato(0, 0, 100);
    struct Risposta
    {
        bool tocca;
        int a, b, c, d;
    };
    // Untouched integers, min above max, an empty rectangle, corners outside the file's grid,
    // a rectangle of one grid unit (nothing left after the shrink).
    const Risposta risposte[] = {{false, 0, 0, 0, 0},      {true, 10, 10, 5, 50},  {true, 10, 10, 10, 50},
                                 {true, -5, 0, 100, 100},  {true, 0, 0, 2001, 100}, {true, 0, 0, 100, 2500},
                                 {true, 0, -1, 100, 100}, {true, 3, 3, 4, 4}};
    // A side of 100 gives a grid from 0 to 2000, so -5, -1, 2001 and 2500 are outside it. The
    // answer from (3, 3) to (4, 4) is valid in itself, but taking off one grid unit leaves a width
    // of 0.
    for (const Risposta& r : risposte) {
        sostitutoQuadrottoMassimo = [r](const char*, int* a, int* b, int* c, int* d) {
            if (r.tocca) {
                *a = r.a;
                *b = r.b;
                *c = r.c;
                *d = r.d;
            }
            // The result is true even for bad answers, so the command can refuse them only by
            // checking the integers. It still returns true itself and shows no message.
            return true;
        };
        EXPECT_TRUE(doc.RettangoloMassimoLastra(primo, CPuntoXYZ(1, 1, 0), 0, 0.01, 0, false));
        EXPECT_TRUE(Blocchi("Min").empty()) << r.a << " " << r.c;
    }
    EXPECT_TRUE(messaggi.Mostrati().empty());
}

TEST_F(RettangoloLastra, NienteSceltoOProfiloAperto)
{
    // With nothing picked the command fails silently, unlike the open outline below, which is
    // reported.
    EXPECT_FALSE(doc.RettangoloMassimoLastra(nullptr, CPuntoXYZ(), 0, 0.01, 0, false));
    EXPECT_TRUE(messaggi.Mostrati().empty());
    auto* s = new CSegmento(0, 0, 0, 10, 0, 0);
    doc.AggiungiEnteAlLivello(s, 1);
    // The two segments join at (10, 0), but the chain ends at (10, 10) and does not come back to
    // (0, 0).
    doc.AggiungiEnteAlLivello(new CSegmento(10, 0, 0, 10, 10, 0), 1);
    EXPECT_FALSE(doc.RettangoloMassimoLastra(s, CPuntoXYZ(5, 1, 0), 0, 0.01, 0, false));
    ASSERT_EQ(messaggi.Testi().size(), 1u);
    EXPECT_EQ(messaggi.Testi()[0], CString("Attenzione:Il profilo non \xe8 chiuso"));
    EXPECT_TRUE(Blocchi("Min").empty());
}

TEST_F(RettangoloLastra, BloccoPezzoDalSuoContorno)
{
    Registra();
    auto* pezzo = new CBlocco("pezzo", 0, 0);
    const double xs[] = {0, 60, 60, 0}, ys[] = {0, 0, 30, 30};
    for (int i = 0; i < 4; ++i) pezzo->AggiungiEnte(new CSegmento(xs[i], ys[i], 0, xs[(i + 1) % 4], ys[(i + 1) % 4], 0));
    pezzo->Ricalcola();
    doc.AggiungiEnteAlLivello(pezzo, 1);
    // A plain block is no cut piece: nothing to work on.
    EXPECT_FALSE(doc.RettangoloMassimoLastra(pezzo, CPuntoXYZ(1, 1, 0), 0, 0.01, 0, false));
    // The same block with the same sides is accepted once its type is a piece. Messages are
    // cleared first so that the refused attempt leaves nothing behind.
    pezzo->tipoBlocco = BLOCCO_PEZZO;
    messaggi.Svuota();
    ASSERT_TRUE(doc.RettangoloMassimoLastra(pezzo, CPuntoXYZ(1, 1, 0), 0, 0.01, 0, false));
    EXPECT_EQ(file.substr(0, 2), "1\n");
    const auto min = Blocchi("Min");
    ASSERT_EQ(min.size(), 1u);
    // The longer side sets the scale: 60 becomes 2000 units, one unit is 0.03, and the width left
    // is 59.97.
    EXPECT_NEAR(min[0]->Estensione().Larghezza(), 60 - 60.0 / 2000, 1e-9);
}
