// Trim and extend against a boundary, both entities to their corner, automatic trim and divide.
#include "SupportoSpigoli.h"

namespace {

using Trim = Disegno;

// Boundaries the table test can build: the segment x = 10 from y = 0 to 20, and the upper half or
// the whole of the circle of radius 5 about (10, 10).
enum Confine { VERTICALE_10, ARCO_SUPERIORE, CERCHIO };

// One row of the table: an entity, a boundary, where the user picks and what must come out. Start
// and end are compared in order, so a result that runs backwards fails.
struct CasoTrim
{
    const char* nome;
    int tipo;                  // kind of the entity to change
    double x1, y1, x2, y2;     // its points (a line or half-line: through (x1, y1) with angle 0)
    Confine confine;
    double px, py;             // pick point
    // When false, a null pointer is passed and qx, qy are not used.
    bool conPreferito;
    double qx, qy;             // preferred point
    int tipoAtteso;            // 0: refused
    double ax1, ay1, ax2, ay2; // expected start and end (half-lines: start only)
};

// The segments and lines run along y = 10, so they meet the vertical boundary at x = 10 and the
// circle at x = 5 and 15. The part holding the pick stays: with the circle and a pick at x = 1,
// the cut falls at 5, or at 15 when that point is preferred. A half-line picked before the
// crossing keeps its start and gains an end, so it becomes a segment.
const CasoTrim casiTrim[] = {
    {"segmento corto allungato", ENTE_SEGMENTO, 0, 10, 5, 10, VERTICALE_10, 2, 10, false, 0, 0, ENTE_SEGMENTO, 0, 10,
     10, 10},
    {"segmento tagliato tiene il lato scelto", ENTE_SEGMENTO, 0, 10, 20, 10, VERTICALE_10, 15, 10, false, 0, 0,
     ENTE_SEGMENTO, 10, 10, 20, 10},
    {"contro un arco sul suo cerchio", ENTE_SEGMENTO, 0, 10, 20, 10, ARCO_SUPERIORE, 18, 10, false, 0, 0,
     ENTE_SEGMENTO, 15, 10, 20, 10},
    {"contro un cerchio, punto preferito", ENTE_SEGMENTO, 0, 10, 20, 10, CERCHIO, 1, 10, true, 15, 10, ENTE_SEGMENTO,
     0, 10, 15, 10},
    {"contro un cerchio, senza preferito", ENTE_SEGMENTO, 0, 10, 20, 10, CERCHIO, 1, 10, false, 0, 0, ENTE_SEGMENTO,
     0, 10, 5, 10},
    {"retta diventa semiretta", ENTE_RETTA, 0, 10, 0, 0, VERTICALE_10, 15, 10, false, 0, 0, ENTE_SEMIRETTA, 10, 10, 0,
     0},
    {"semiretta scelta prima dell'incrocio", ENTE_SEMIRETTA, 0, 10, 0, 0, VERTICALE_10, 5, 10, false, 0, 0,
     ENTE_SEGMENTO, 0, 10, 10, 10},
    {"semiretta scelta oltre l'incrocio", ENTE_SEMIRETTA, 0, 10, 0, 0, VERTICALE_10, 15, 10, false, 0, 0,
     ENTE_SEMIRETTA, 10, 10, 0, 0},
    {"incrocio su un estremo: niente", ENTE_SEGMENTO, 0, 10, 10, 10, VERTICALE_10, 5, 10, false, 0, 0, 0, 0, 0, 0, 0},
};

TEST_F(Trim, AccorciaOAllungaTabella)
{
    for (const CasoTrim& c : casiTrim) {
        SCOPED_TRACE(c.nome);
        // Every row starts from an empty document, so the boundary of the row before cannot be met
        // and the count of undo steps starts from nothing.
        SetUp();
        CEnte* ente = nullptr;
        if (c.tipo == ENTE_SEGMENTO) ente = Segmento(c.x1, c.y1, c.x2, c.y2);
        else if (c.tipo == ENTE_RETTA) ente = Aggiungi(new CRetta(CPuntoXYZ(c.x1, c.y1), CPuntoXYZ(c.x1 + 1, c.y1)));
        else ente = Aggiungi(new CSemiRetta(CPuntoXYZ(c.x1, c.y1), 0.0));
        CEnte* confine = nullptr;
        switch (c.confine) {
        case VERTICALE_10: confine = Segmento(10, 0, 10, 20); break;
        case ARCO_SUPERIORE: confine = Aggiungi(new CArco(CPuntoXYZ(10, 10, 0), 5.0, 0.0, PI_GRECO)); break;
        case CERCHIO: confine = Aggiungi(new CCerchio(CPuntoXYZ(10, 10, 0), 5.0)); break;
        }
        // Taken once both entities are in and before the command, so it serves the refused rows as
        // well as the undo at the end.
        const std::string prima = Dump();
        const CPuntoXYZ preferito(c.qx, c.qy);
        CEnte* nuovo = Comando(
            [&] { return doc.AccorciaOAllunga(confine, c.conPreferito ? &preferito : nullptr, ente,
                                              CPuntoXYZ(c.px, c.py), true); });
        if (c.tipoAtteso == 0) {
            EXPECT_EQ(nuovo, nullptr);
            EXPECT_EQ(Dump(), prima);
            EXPECT_EQ(doc.annulla.NumeroPassi(), 0) << "the journal is unchanged";
            continue;
        }
        ASSERT_NE(nuovo, nullptr);
        EXPECT_EQ(nuovo->Tipo(), c.tipoAtteso);
        EXPECT_NEAR(nuovo->geometria.x1, c.ax1, 1e-6);
        EXPECT_NEAR(nuovo->geometria.y1, c.ay1, 1e-6);
        // A half-line has no end to compare. What is checked is xc, which is close to 1 when it
        // runs along +x.
        if (c.tipoAtteso == ENTE_SEMIRETTA) {
            EXPECT_GT(nuovo->geometria.xc, 0.99) << "runs towards the pick side";
        } else {
            EXPECT_NEAR(nuovo->geometria.x2, c.ax2, 1e-6);
            EXPECT_NEAR(nuovo->geometria.y2, c.ay2, 1e-6);
        }
        // The values given by Aggiungi: the new entity must take colour and style from the one it
        // replaces.
        EXPECT_EQ(nuovo->colore, RGB(1, 2, 3));
        EXPECT_EQ(nuovo->stile, 2);
        EXPECT_TRUE(ente->Cancellato()) << "the old entity is erased, kept for undo";
        ASSERT_TRUE(doc.Annulla());
        EXPECT_EQ(Dump(), prima);
        // Undo brings back the same object, not a copy, so pointers held from before the command
        // are good again.
        EXPECT_FALSE(ente->Cancellato());
    }
}

// With the last argument false the result is worked out and returned, but it enters no layer and
// the old entity stays live. There is nothing to undo, so the call needs no Comando.
TEST_F(Trim, SenzaApplicaIlDisegnoNonCambia)
{
    CSegmento* s = Segmento(0, 10, 5, 10);
    CSegmento* b = Segmento(10, 0, 10, 20);
    const std::string prima = Dump();
    CEnte* nuovo = doc.AccorciaOAllunga(b, nullptr, s, CPuntoXYZ(2, 10), false);
    ASSERT_NE(nuovo, nullptr);
    EXPECT_NEAR(nuovo->geometria.x2, 10, 1e-9);
    EXPECT_EQ(Dump(), prima);
    EXPECT_FALSE(s->Cancellato());
    // The returned entity belongs to the caller, as no layer holds it.
    delete nuovo;
}

// The quarter arc runs from (5, 0) to (0, 5), and x = -3 meets its circle at (-3, 4) and (-3, -4).
// The pick is on the end, so the end moves on counterclockwise to the first of these.
TEST_F(Trim, ArcoAllungatoDallEstremoVicino)
{
    CArco* a = Aggiungi(new CArco(CPuntoXYZ(0, 0, 0), 5.0, 0.0, MEZZO_PI));
    CSegmento* b = Segmento(-3, -10, -3, 10);
    CEnte* nuovo = Comando([&] { return doc.AccorciaOAllunga(b, nullptr, a, CPuntoXYZ(0, 5), true); });
    ASSERT_NE(nuovo, nullptr);
    EXPECT_EQ(nuovo->Tipo(), ENTE_ARCO);
    EXPECT_NEAR(nuovo->geometria.x1, 5, 1e-9) << "the start stays";
    EXPECT_NEAR(nuovo->geometria.x2, -3, 1e-9);
    EXPECT_NEAR(nuovo->geometria.y2, 4, 1e-9);
}

TEST_F(Trim, EntrambiAlloSpigolo)
{
    // The first segment stops 5 short of the corner (10, 10) and the second starts 5 above it, so
    // both have to grow.
    CSegmento* a = Segmento(0, 10, 5, 10);
    CSegmento* b = Segmento(10, 15, 10, 30);
    Comando([&] {
        doc.AccorciaOAllungaEntrambi(a, CPuntoXYZ(2, 10), b, CPuntoXYZ(10, 25), false);
        // Comando keeps what the lambda returns in a variable, so the lambda has to return
        // something.
        return 0;
    });
    EXPECT_NE(Trova(ENTE_SEGMENTO, 0, 10, 10, 10), nullptr);
    EXPECT_NE(Trova(ENTE_SEGMENTO, 10, 10, 10, 30), nullptr);
    EXPECT_EQ(Vivi().size(), 2u);
    // Already meeting at their ends: both cuts fail, nothing changes, no step is recorded.
    const std::string prima = Dump();
    // The first command has already left its step, so the comparison is with this count and not
    // with zero.
    const int passi = doc.annulla.NumeroPassi();
    // The old pointers now refer to erased entities, so the live ones are fetched again. Each must
    // go with its own pick: the horizontal segment comes first in the layer.
    std::vector<CEnte*> v = Vivi();
    Comando([&] {
        doc.AccorciaOAllungaEntrambi(v[0], CPuntoXYZ(2, 10), v[1], CPuntoXYZ(10, 25), false);
        return 0;
    });
    EXPECT_EQ(Dump(), prima);
    EXPECT_EQ(doc.annulla.NumeroPassi(), passi);
}

// Automatic trim and divide.

TEST_F(Trim, AutomaticoSegmentoTraDueIncroci)
{
    // The crossings at x = 10 and 20 enclose the pick at 15. Trimming removes that piece and
    // leaves 0 to 10 and 20 to 30; dividing leaves the piece alone.
    for (bool taglia : {true, false}) {
        SCOPED_TRACE(taglia);
        SetUp();
        // Made directly and not through Segmento, which would set both heights to 0.
        CSegmento* s = Aggiungi(new CSegmento(0, 10, 2, 30, 10, 2));
        Segmento(10, 0, 10, 20);
        Segmento(20, 0, 20, 20);
        const std::string prima = Dump();
        ASSERT_TRUE(Comando([&] { return doc.AccorciaAutomatico(s, CPuntoXYZ(15, 10), taglia); }));
        EXPECT_TRUE(s->Cancellato());
        if (taglia) {
            CEnte* sinistra = Trova(ENTE_SEGMENTO, 0, 10, 10, 10);
            ASSERT_NE(sinistra, nullptr);
            ASSERT_NE(Trova(ENTE_SEGMENTO, 20, 10, 30, 10), nullptr);
            EXPECT_EQ(sinistra->geometria.Z1(), 2) << "heights are kept";
            // Two remaining pieces and the two crossing segments; dividing gives one piece and the
            // same two.
            EXPECT_EQ(Vivi().size(), 4u);
        } else {
            ASSERT_NE(Trova(ENTE_SEGMENTO, 10, 10, 20, 10), nullptr);
            EXPECT_EQ(Vivi().size(), 3u);
        }
        ASSERT_TRUE(doc.Annulla());
        EXPECT_EQ(Dump(), prima);
    }
}

TEST_F(Trim, AutomaticoUnSoloIncrocioELivelliBloccati)
{
    CSegmento* s = Segmento(0, 10, 30, 10);
    Segmento(10, 0, 10, 20);
    Segmento(20, 0, 20, 20, 1);
    // Takes the crossing at x = 20 out of play: entities on a layer that cannot be edited do not
    // count as boundaries.
    doc.livelli[1]->flag &= static_cast<WORD>(~LIVELLO_MODIFICABILE);
    ASSERT_TRUE(Comando([&] { return doc.AccorciaAutomatico(s, CPuntoXYZ(15, 10), true); }));
    EXPECT_NE(Trova(ENTE_SEGMENTO, 0, 10, 10, 10), nullptr) << "the clicked side of the only crossing goes";
    // Revives the same segment, so the second command can be given the same pointer.
    doc.Annulla();
    ASSERT_TRUE(Comando([&] { return doc.AccorciaAutomatico(s, CPuntoXYZ(15, 10), false); }));
    // The piece reaches 30 and not 20, which shows that the segment on the locked layer was passed
    // over.
    EXPECT_NE(Trova(ENTE_SEGMENTO, 10, 10, 30, 10), nullptr) << "divide keeps the clicked side";
}

TEST_F(Trim, AutomaticoSenzaIncrociNonCambiaNiente)
{
    CSegmento* s = Segmento(0, 10, 30, 10);
    Segmento(30, 10, 30, 20); // touches only at the entity's own end
    const std::string prima = Dump();
    std::vector<std::pair<LPARAM, CQuadrotto>> avvisi;
    // Registered after the drawing is made, so the list holds the notices of the command alone. A
    // notice may come without an object, which is stored as a default rectangle.
    doc.AggiungiOsservatore([&](LPARAM h, CObject* o) {
        avvisi.emplace_back(h, o ? dynamic_cast<CAreaAggiornata&>(*o).area : CQuadrotto());
    });
    EXPECT_FALSE(Comando([&] { return doc.AccorciaAutomatico(s, CPuntoXYZ(15, 10), true); }));
    EXPECT_EQ(Dump(), prima);
    EXPECT_EQ(doc.annulla.NumeroPassi(), 0);
    ASSERT_EQ(avvisi.size(), 1u) << "the picked entity's area is repainted all the same";
    EXPECT_EQ(avvisi[0].first, 1);
    // The right end of the picked segment, which shows whose area was announced.
    EXPECT_EQ(avvisi[0].second.xmax, 30);
}

TEST_F(Trim, AutomaticoCerchio)
{
    for (bool taglia : {true, false}) {
        SCOPED_TRACE(taglia);
        SetUp();
        CCerchio* c = Aggiungi(new CCerchio(CPuntoXYZ(50, 50, 0), 10.0));
        Segmento(50, 30, 50, 70);
        Segmento(30, 50, 70, 50);
        // The two lines cut the circle at 0, 90, 180 and 270 degrees. The pick is 10.04 from the
        // centre at about 46 degrees, so it chooses the first quarter.
        ASSERT_TRUE(Comando([&] { return doc.AccorciaAutomatico(c, CPuntoXYZ(57, 57.2), taglia); }));
        EXPECT_TRUE(c->Cancellato());
        std::vector<CEnte*> v = Vivi();
        ASSERT_EQ(v.size(), 3u);
        // Entities come in the order they were added: the two lines, then the arc made by the
        // command.
        CEnte* arco = v[2];
        ASSERT_EQ(arco->Tipo(), ENTE_ARCO);
        const double atteso = taglia ? 1.5 * PI_GRECO * 10 : MEZZO_PI * 10;
        EXPECT_NEAR(arco->geometria.lunghezza, atteso, 1e-6);
        // Start angle plus half the sweep gives the middle of the arc. Trimming leaves π/2 to 2π,
        // with its middle at 1.25π; dividing leaves 0 to π/2, with its middle at 0.25π. Length
        // alone would not tell which quarter was chosen.
        const double mezzo = NormalizzaAngolo(arco->geometria.angolo1 + (taglia ? 0.75 : 0.25) * PI_GRECO);
        EXPECT_NEAR(mezzo, taglia ? 1.25 * PI_GRECO : 0.25 * PI_GRECO, 1e-6);
    }
}

} // namespace

namespace {

// The crossing at x = 10 makes the cut itself possible; what fails is finding a place for the new
// piece.
TEST_F(Trim, AutomaticoPezzoRifiutatoLasciaLEnte)
{
    CSegmento* s = Segmento(0, 10, 30, 10);
    Segmento(10, 0, 10, 20);
    // The replacement goes to the entity's layer, which no longer exists, and there is no current
    // layer to fall back on: the picked entity must stay.
    s->numeroLivello = 9;
    doc.livelloCorrente = nullptr;
    // Taken after the layer number is changed, because Dump prints it. The segment is still
    // listed, as Vivi walks the layers' own lists and not the numbers.
    const std::string prima = Dump();
    EXPECT_FALSE(Comando([&] { return doc.AccorciaAutomatico(s, CPuntoXYZ(15, 10), true); }));
    EXPECT_FALSE(s->Cancellato());
    EXPECT_EQ(Dump(), prima);
    EXPECT_EQ(doc.annulla.NumeroPassi(), 0);
}

} // namespace
