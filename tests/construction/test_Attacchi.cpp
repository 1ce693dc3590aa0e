// Leads on the segment (0,0)-(100,0) cut at (50,0): the three shapes, the overlap, the other side,
// the torch attributes, the open-profile leads, one undo.
#include <cmath>

#include "SupportoCostruzioni.h"
#include "entities/CArco.h"

namespace {

// Present entities as "S x1,y1 x2,y2 cCOLOUR" or "A cx,cy r from,to", in order.
std::vector<std::string> DescriviAttacchi(CVantrelDoc& doc)
{
    // The strings follow drawing order, not the direction of travel, so a change in the order in
    // which CreaAttacco adds its pieces breaks the comparison even when the geometry is right.
    std::vector<std::string> v;
    char riga[160];
    for (CEnte* e : Presenti(doc)) {
        CPuntoXYZ i, f;
        e->PuntoIniziale(i);
        e->PuntoFinale(f);
        const char* k = e->Tipo() == ENTE_ARCO ? "A" : "S";
        // Adding 0.0 turns a negative zero into a plain zero, so a coordinate of -0.0 prints as
        // "0" and not "-0". Four significant digits hide rounding noise around values such as 50,
        // but not around zero, where 1e-17 would still print as such.
        std::snprintf(riga, sizeof riga, "%s %.4g,%.4g %.4g,%.4g c%d", k, i.x + 0.0, i.y + 0.0, f.x + 0.0, f.y + 0.0,
                      IndiceColore16(e->colore));
        v.push_back(riga);
    }
    return v;
}

} // namespace

TEST_F(Costruzioni, AttacchiSulSegmento)
{
    // One call of CreaAttacco and what it must leave: the entities as text in atteso, plus the two
    // outer ends it reports, the start of the lead-in and the end of the lead-out.
    struct Caso
    {
        const char* nome;
        int comando;
        double V;
        int lato;
        std::vector<std::string> atteso;
        CPuntoXYZ inizio, fine;
    };
    // Layer 0's colour is palette 0; the lead-in colour 10, the lead-out colour 4.
    const Caso casi[] = {
        {"diritto", 33393, 0, 1, {"S 0,0 50,0 c0", "S 50,0 100,0 c0", "S 50,10 50,0 c10", "S 50,0 50,10 c4"}, {50, 10, 0}, {50, 10, 0}},
        {"diritto con sovrapposizione", 33393, 2, 1,
         {"S 0,0 51,0 c0", "S 49,0 100,0 c0", "S 49,10 49,0 c10", "S 51,0 51,10 c4"}, {49, 10, 0}, {51, 10, 0}},
        {"gradino e arco", 33391, 0, 1,
         {"S 0,0 50,0 c0", "S 50,0 100,0 c0", "S 50,10 45,10 c10", "S 45,10 45,5 c10", "A 45,5 50,0 c10", "S 55,5 55,10 c4",
          "A 50,0 55,5 c4"},
         {50, 10, 0}, {55, 10, 0}},
        {"arco", 33392, 0, 1, {"S 0,0 50,0 c0", "S 50,0 100,0 c0", "A 45,5 50,0 c10", "A 50,0 55,5 c4"}, {45, 5, 0}, {55, 5, 0}},
        {"arco dall'altra parte", 33392, 0, -1, {"S 0,0 50,0 c0", "S 50,0 100,0 c0", "A 45,-5 50,0 c10", "A 50,0 55,-5 c4"},
         {45, -5, 0}, {55, -5, 0}},
        {"comando sconosciuto", 1, 0, 1, {"S 0,0 50,0 c0", "S 50,0 100,0 c0"}, {0, 0, 0}, {0, 0, 0}},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        // The cases share one doc, so the layers are prepared again and the undo list emptied
        // before the next segment goes in.
        PreparaLivelli(doc, 2);
        doc.annulla.Clear();
        CEnte* s = new CSegmento(0, 0, 0, 100, 0, 0);
        ASSERT_TRUE(doc.AggiungiEnte(s));
        // Taken after the segment is added and before the undo step opens: one undo must give back
        // the uncut segment, not an empty drawing.
        const std::string prima = Dump(doc);
        doc.annulla.New(&doc, nullptr);
        CPuntoXYZ inizio, fine;
        EXPECT_TRUE(doc.CreaAttacco(s, nullptr, CPuntoXYZ(50, 0, 0), c.comando, 10, 50, 10, c.V, 0, 0, 0, 0, false, c.lato,
                                    false, &inizio, &fine));
        doc.annulla.Close();
        EXPECT_EQ(DescriviAttacchi(doc), c.atteso);
        // The unknown command has no leads, so its reported points are not compared.
        if (c.comando != 1) {
            EXPECT_NEAR(inizio.x, c.inizio.x, 1e-9);
            EXPECT_NEAR(inizio.y, c.inizio.y, 1e-9);
            EXPECT_NEAR(fine.x, c.fine.x, 1e-9);
            EXPECT_NEAR(fine.y, c.fine.y, 1e-9);
        }
        // The colours 10 and 4 belong to the lead entities; the layer that holds them must keep
        // its own.
        EXPECT_EQ(doc.livelli[0]->colore, TabellaColori16[0]);
        EXPECT_TRUE(doc.Annulla());
        EXPECT_EQ(Dump(doc), prima);
    }
    // Without an entity there is nothing to cut, and the call must answer false.
    EXPECT_FALSE(doc.CreaAttacco(nullptr, nullptr, CPuntoXYZ(), 33393, 10, 50, 10, 0, 0, 0, 0, 0, false, 1, false, nullptr,
                                 nullptr));
}

TEST_F(Costruzioni, AttacchiTorceEdEstremi)
{
    CEnte* s = new CSegmento(0, 0, 0, 100, 0, 0);
    ASSERT_TRUE(doc.AggiungiEnte(s));
    ASSERT_TRUE(doc.CreaAttacco(s, nullptr, CPuntoXYZ(50, 0, 0), 33393, 10, 50, 10, 0, 3, 5, 1.5, 2.5, false, 1, false,
                                nullptr, nullptr));
    int torce = 0, maschera = 0;
    double px = 0;
    // The order is the one of the straight shape above: the two halves at 0 and 1, the lead-in at
    // 2, the lead-out at 3.
    CEnte* entrata = Presenti(doc)[2];
    // The reader answers zero or more when the attribute is there and a negative number when it is
    // not, which is how its absence on the lead-out is tested below.
    EXPECT_EQ(entrata->LeggiAttributoIntero(-10, torce) >= 0, true);
    EXPECT_EQ(torce, 3);
    entrata->LeggiAttributoIntero(-11, maschera);
    EXPECT_EQ(maschera, 5);
    entrata->LeggiAttributoReale(-12, px);
    EXPECT_EQ(px, 1.5);
    // The lead-out never carries them.
    EXPECT_LT(Presenti(doc)[3]->LeggiAttributoIntero(-10, torce), 0);

    PreparaLivelli(doc, 1);
    CEnte* a = new CSegmento(0, 0, 0, 10, 0, 0);
    CEnte* b = new CSegmento(10, 0, 0, 10, 10, 0);
    ASSERT_TRUE(doc.AggiungiEnte(a));
    ASSERT_TRUE(doc.AggiungiEnte(b));
    CPuntoXYZ inizio, fine;
    // An open profile needs both its first and its last entity; a null last one is refused.
    EXPECT_FALSE(doc.CreaAttacchiEstremi(a, nullptr, 5, 5, 0, 0, 0, 0, 0, &inizio, &fine));
    // The profile runs (0,0), (10,0), (10,10). The lead-in of 5 extends it backwards to (-5,0),
    // the lead-out of 7 carries on upwards to (10,17). Nothing is cut, so two entities and two
    // leads make 4.
    EXPECT_TRUE(doc.CreaAttacchiEstremi(a, b, 5, 7, 0, 0, 0, 0, 0, &inizio, &fine));
    EXPECT_NEAR(inizio.x, -5, 1e-9);
    EXPECT_NEAR(fine.y, 17, 1e-9);
    EXPECT_EQ(Presenti(doc).size(), 4u);
}

TEST_F(Costruzioni, AttaccoSullArco)
{
    // A half circle of radius 10 from (10,0) to (-10,0). The cut at its top, (0,10), leaves two
    // quarters, each 10 * PI / 2 = 5 * PI long.
    CEnte* a = new CArco(0, 0, 0, 10, 0, PI_GRECO);
    ASSERT_TRUE(doc.AggiungiEnte(a));
    CPuntoXYZ inizio, fine;
    ASSERT_TRUE(doc.CreaAttacco(a, nullptr, CPuntoXYZ(0, 10, 0), 33393, 4, 50, 4, 0, 0, 0, 0, 0, false, 1, false, &inizio,
                                &fine));
    int archi = 0;
    // The straight leads are segments, so counting arcs counts just the two halves.
    for (CEnte* e : Presenti(doc))
        if (e->Tipo() == ENTE_ARCO) {
            ++archi;
            EXPECT_NEAR(e->geometria.lunghezza, 5 * PI_GRECO, 1e-6);
        }
    EXPECT_EQ(archi, 2);
    // Inside the arc, on the left of the counter-clockwise travel.
    EXPECT_NEAR(inizio.y, 6, 1e-6);
    // Both leads are 4 long and stand square to the arc at y = 10, hence 10 - 4 = 6.
    EXPECT_NEAR(fine.y, 6, 1e-6);
}
