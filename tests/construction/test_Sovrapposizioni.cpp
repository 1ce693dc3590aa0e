// Removal of overlaps without the report: what stays, merges, layers and colours, near-vertical
// overlaps, blocks left whole when nobody is asked, ESC and the undo step.
#include <algorithm>

#include "SupportoCostruzioni.h"
#include "../support/Messaggi.h"
#include "blocks/CBlocco.h"
#include "entities/CArco.h"
#include "entities/CCerchio.h"
#include "entities/CPunto.h"
#include "platform/ui/VirtualKeys.h"

namespace {

// Degrees times GRADI give radians, and radians divided by GRADI give degrees. The arcs are built
// one way and described the other.
constexpr double GRADI = 3.14159265358979323846 / 180;

// The plain layers' entities, each as kind and rounded geometry, sorted.
std::vector<std::string> Descrivi(CVantrelDoc& doc)
{
    // Only what is written here can fail a case: direction counts for segments, but an arc's
    // centre and radius, a circle's centre and a point's position are left out.
    std::vector<std::string> v;
    char riga[160];
    for (CEnte* e : Presenti(doc)) {
        const GeometriaEnte& g = e->geometria;
        switch (e->Tipo()) {
        case ENTE_SEGMENTO:
            // Four significant digits, not four decimals: 0.00155 is kept whole, while 1.0001
            // would print as 1.
            std::snprintf(riga, sizeof riga, "S %.4g,%.4g %.4g,%.4g", g.x1, g.y1, g.x2, g.y2);
            break;
        case ENTE_ARCO:
            std::snprintf(riga, sizeof riga, "A %.4g %.4g", g.angolo1 / GRADI, g.angolo2 / GRADI);
            break;
        case ENTE_CERCHIO: std::snprintf(riga, sizeof riga, "C %.4g", std::fabs(g.raggio)); break;
        case ENTE_PUNTO: std::snprintf(riga, sizeof riga, "P"); break;
        default: std::snprintf(riga, sizeof riga, "%d", e->Tipo());
        }
        v.push_back(riga);
    }
    // The expected lists must be in string order, not in order of creation: "A 30 150" comes
    // before "A 60 120" though that arc is added second.
    std::sort(v.begin(), v.end());
    return v;
}

class Sovrapposizioni : public Costruzioni
{
protected:
    void SetUp() override
    {
        Costruzioni::SetUp();
        doc.annulla.Close();
    }
};

// The arc runs from da up to a with growing angles, so da greater than a passes through 0:
// Arco(300, 60) covers 120 degrees.
CEnte* Arco(double da, double a) { return new CArco(0, 0, 0, 5, da * GRADI, a * GRADI); }
CEnte* Colorato(CEnte* e, COLORREF c)
{
    e->colore = c;
    return e;
}

} // namespace

TEST_F(Sovrapposizioni, Tabella)
{
    struct Voce
    {
        // A factory rather than a pointer, so that an entity is made only when its case runs and
        // goes straight into the drawing.
        std::function<CEnte*()> crea;
        int livello;
        bool selezionato;
    };
    struct Caso
    {
        const char* nome;
        std::vector<Voce> enti;
        bool soloSelezionati;
        bool unisci;
        // Not the only limit at work: the arc 0.005 off the circle in centre and radius is
        // absorbed with 0.0002 given here.
        double tolleranza;
        // Not always the drop in the number of entities: two arcs that close into a circle count
        // 2, though one circle stands in their place.
        int risultato;
        std::vector<std::string> resta;
    };
    auto seg = [](double x1, double y1, double x2, double y2) {
        return [=] { return static_cast<CEnte*>(new CSegmento(x1, y1, 0, x2, y2, 0)); };
    };
    // Worked examples: arcs 300-60 and 30-330 overlap at 30-60 and 300-330 and leave no gap, hence
    // a circle. In the near-vertical pair the longer line would reach x 0.0015 at y 15 and the
    // other ends at 0.00155, only 0.00005 away. The touching arcs share (0, 5), but the small one
    // ends at (2.6, 3.5), 4.36 from the large one's centre, so nothing is shared beyond the touch.
    const Caso casi[] = {
        {"segmenti identici", {{seg(0, 0, 10, 0), 0, false}, {seg(0, 0, 10, 0), 0, false}}, false, false, 0.0002, 1,
         {"S 0,0 10,0"}},
        {"identici su livelli diversi", {{seg(0, 0, 10, 0), 0, false}, {seg(0, 0, 10, 0), 1, false}}, false, false, 0.0002,
         0, {"S 0,0 10,0", "S 0,0 10,0"}},
        {"collineari sovrapposti", {{seg(0, 0, 10, 0), 0, false}, {seg(5, 0, 15, 0), 0, false}}, false, false, 0.0002, 1,
         {"S 0,0 15,0"}},
        {"collineari opposti", {{seg(5, 0, 15, 0), 0, false}, {seg(10, 0, 0, 0), 0, false}}, false, false, 0.0002, 1,
         {"S 0,0 15,0"}},
        {"di seguito, senza unire", {{seg(0, 0, 10, 0), 0, false}, {seg(10, 0, 20, 0), 0, false}}, false, false, 0.0002, 0,
         {"S 0,0 10,0", "S 10,0 20,0"}},
        {"di seguito, unendo", {{seg(0, 0, 10, 0), 0, false}, {seg(10, 0, 20, 0), 0, false}}, false, true, 0.0002, 1,
         {"S 0,0 20,0"}},
        // Raw slopes 10000 and 9524 differ, the directions by 5e-6 radians: one overlap.
        {"quasi verticali", {{seg(0, 0, 0.001, 10), 0, false}, {seg(0.0005, 5, 0.00155, 15), 0, false}}, false, false,
         0.0002, 1, {"S 0,0 0.00155,15"}},
        {"archi 10-200 e 180-350", {{[] { return Arco(10, 200); }, 0, false}, {[] { return Arco(180, 350); }, 0, false}},
         false, false, 0.0002, 1, {"A 10 350"}},
        {"archi che fanno il cerchio", {{[] { return Arco(300, 60); }, 0, false}, {[] { return Arco(30, 330); }, 0, false}},
         false, false, 0.0002, 2, {"C 5"}},
        {"arco dentro un arco per 0", {{[] { return Arco(310, 350); }, 0, false}, {[] { return Arco(300, 60); }, 0, false}},
         false, false, 0.0002, 1, {"A 300 60"}},
        {"archi per 0 che fanno il cerchio", {{[] { return Arco(200, 100); }, 0, false}, {[] { return Arco(250, 210); }, 0, false}},
         false, false, 0.0002, 2, {"C 5"}},
        {"arco sul cerchio entro 0.01",
         {{[] { return static_cast<CEnte*>(new CArco(0.005, 0, 0, 5.005, 0.1, 1)); }, 0, false},
          {[] { return static_cast<CEnte*>(new CCerchio(0, 0, 0, 5)); }, 0, false}},
         false, false, 0.0002, 1, {"C 5"}},
        {"colori diversi, tutti", {{seg(0, 0, 10, 0), 0, false}, {[] { return Colorato(new CSegmento(0, 0, 0, 10, 0, 0), 0xFF); }, 0, false}},
         false, false, 0.0002, 0, {"S 0,0 10,0", "S 0,0 10,0"}},
        {"colori diversi, selezionati", {{seg(0, 0, 10, 0), 0, true}, {[] { return Colorato(new CSegmento(0, 0, 0, 10, 0, 0), 0xFF); }, 0, true}},
         true, false, 0.0002, 1, {"S 0,0 10,0"}},
        // The walls of a slot 0.85 wide across the axes, the shorter on either side of the
        // longer: parallel, apart.
        {"paralleli a 0.85, a sinistra", {{seg(0, 0, 10, 10), 0, false}, {seg(9.3, 10.5, -0.5, 0.7), 0, false}}, false, false,
         0.001, 0, {"S 0,0 10,10", "S 9.3,10.5 -0.5,0.7"}},
        {"paralleli a 0.85, a destra", {{seg(0, 0, 10, 10), 0, false}, {seg(10.5, 9.3, 0.7, -0.5), 0, false}}, false, true,
         0.001, 0, {"S 0,0 10,10", "S 10.5,9.3 0.7,-0.5"}},
        // Middles touching, the small arc's ends inside the large one's circle.
        {"archi che si toccano nel mezzo",
         {{[] { return static_cast<CEnte*>(new CArco(0, 0, 0, 5, 60 * GRADI, 120 * GRADI)); }, 0, false},
          {[] { return static_cast<CEnte*>(new CArco(0, 2, 0, 3, 30 * GRADI, 150 * GRADI)); }, 0, false}},
         false, false, 0.001, 0, {"A 30 150", "A 60 120"}},
        {"punti e cerchi doppi",
         {{[] { return static_cast<CEnte*>(new CPunto(1, 1)); }, 0, false}, {[] { return static_cast<CEnte*>(new CPunto(1, 1.0001)); }, 0, false},
          {[] { return static_cast<CEnte*>(new CCerchio(0, 0, 0, 3)); }, 0, false}, {[] { return static_cast<CEnte*>(new CCerchio(0, 0, 0, 3)); }, 0, false}},
         false, false, 0.0002, 2, {"C 3", "P"}},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        // Each case needs layers 0 and 1 empty: the undo at the end of the loop brings the
        // previous entities back, and Descrivi would list them too.
        PreparaLivelli(doc, 2);
        doc.annulla.Clear();
        for (const Voce& v : c.enti) {
            CEnte* e = v.crea();
            // The colour is read before the entity is added and written back after, so that adding
            // cannot change it. Zero means the case asked for none.
            const COLORREF colore = e->colore;
            ASSERT_TRUE(doc.AggiungiEnteAlNumero(e, v.livello, false));
            if (colore) e->colore = colore;
            e->Evidenzia(v.selezionato);
        }
        // Taken after colours and selection are set, so the undo is compared with exactly what the
        // removal was given.
        const std::string prima = Dump(doc);
        MessaggiRegistrati messaggi;
        EXPECT_EQ(doc.EliminaSovrapposizioni(nullptr, false, c.soloSelezionati, c.unisci, c.tolleranza, false, true),
                  c.risultato);
        EXPECT_EQ(Descrivi(doc), c.resta);
        EXPECT_TRUE(messaggi.Mostrati().empty());
        // Holds for a result of 0 too: a run that finds nothing must not leave a step open.
        EXPECT_FALSE(doc.annulla.IsOpen());
        // One Annulla must bring everything back, so removals, merges and a newly made circle all
        // belong to a single step.
        if (c.risultato) {
            EXPECT_TRUE(doc.Annulla());
            EXPECT_EQ(Dump(doc), prima);
        }
    }
}

TEST_F(Sovrapposizioni, BlocchiInteriSenzaDomanda)
{
    auto* blocco = new CBlocco("Flangia", 0, 0);
    // The same segment as the loose one added below: it would count as a duplicate if the block
    // were opened.
    blocco->AggiungiEnte(new CSegmento(0, 0, 0, 10, 0, 0));
    blocco->Ricalcola();
    ASSERT_TRUE(doc.AggiungiEnteAlNumero(blocco, 0, false));
    ASSERT_TRUE(doc.AggiungiEnteAlNumero(new CSegmento(0, 0, 0, 10, 0, 0), 0, false));
    MessaggiRegistrati messaggi;
    const std::string prima = Dump(doc);
    // Joining is on and every entity is considered, yet the result is 0: a block's members are not
    // compared with loose entities.
    EXPECT_EQ(doc.EliminaSovrapposizioni(nullptr, false, false, true, 0.0002, false, true), 0);
    EXPECT_TRUE(messaggi.Mostrati().empty());
    EXPECT_EQ(Dump(doc), prima);
}

TEST_F(Sovrapposizioni, EscNegativoUnPasso)
{
    // Six separate pairs of duplicates, so that there is still work left when ESC arrives. SetUp
    // closed the undo step, so these additions leave nothing to undo, which the last check relies
    // on.
    for (int i = 0; i < 6; ++i) {
        ASSERT_TRUE(doc.AggiungiEnteAlNumero(new CSegmento(0, i, 0, 10, i, 0), 0, false));
        ASSERT_TRUE(doc.AggiungiEnteAlNumero(new CSegmento(0, i, 0, 10, i, 0), 0, false));
    }
    const std::string prima = Dump(doc);
    int passi = 0;
    // The callback belongs to the class, not to one drawing, and holds a reference to the local
    // passi: it must be cleared before the test ends.
    CVantrelDoc::avanzamentoProfili = [&](int azione, int) {
        // Only calls with azione 1 are counted, and the fifth presses the key, which stays down
        // until the run returns.
        if (azione == 1 && ++passi == 5) ImpostaStatoTasto(VK_ESCAPE, true);
    };
    const int n = doc.EliminaSovrapposizioni(nullptr, false, false, false, 0.0002, false, true);
    // The key state outlives the run; left down, it could stop a later one.
    ImpostaStatoTasto(VK_ESCAPE, false);
    AzzeraStatoTasti();
    CVantrelDoc::avanzamentoProfili = nullptr;
    // A stopped run answers with a negative number and keeps what it has done as one closed step,
    // which a single Annulla takes back.
    EXPECT_EQ(n, -2);
    EXPECT_FALSE(doc.annulla.IsOpen());
    EXPECT_TRUE(doc.Annulla());
    EXPECT_EQ(Dump(doc), prima);
    EXPECT_FALSE(doc.annulla.CanUndo());
}
