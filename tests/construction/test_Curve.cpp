// Curve edits: each replaces the curve by an edited copy on its layer in one undo step, or changes
// nothing.
#include <functional>

#include "SupportoCostruzioni.h"
#include "entities/CCurva.h"
#include "entities/CPunto.h"

namespace {

// The curve takes its nodes last first: (15, -2), (10, 0), (5, 3), (0, 0).
const CPuntoXYZ NODI[] = {{0, 0, 0}, {5, 3, 0}, {10, 0, 0}, {15, -2, 0}};

// Takes the first nodi entries of NODI, so nodi may not exceed 4. The pointer is raw and no test
// here deletes it: the curve is handed to the document, which refers to it from then on.
CCurva* NuovaCurva(bool chiusa, int nodi = 4)
{
    return new CCurva(NODI, nodi, CURVA_ARCHI, chiusa, 0.01, 0.01, 5, true);
}

// Angle in radians of the tangent at node i. The second output is not wanted, so a null pointer
// stands in for it.
double Tangente(const CCurva* c, int i)
{
    double a = 0;
    c->TangentiPolo(i, &a, nullptr);
    return a;
}

} // namespace

// Adds to the shared fixture a way to place a curve so that the edit under test is alone in the
// open undo step.
class ModificheCurva : public Costruzioni
{
protected:
    // A curve on layer 1 (the current layer is 0), in a step of its own.
    CCurva* Metti(CCurva* c)
    {
        // EXPECT and not ASSERT, because ASSERT_TRUE returns without a value and so cannot be used
        // in a function that returns a pointer.
        EXPECT_TRUE(doc.AggiungiEnteAlLivello(c, 1));
        // Closing the step that holds the addition and opening a new one means that undoing the
        // edit leaves the curve in the drawing. It also lets the refusal tests ask for an empty
        // step.
        doc.annulla.Close();
        doc.annulla.New(&doc, nullptr);
        return c;
    }
};

// Runs every row through the same checks: the old curve is cancelled, one new curve stands in its
// place with the same layer and colour, and the edit can be undone. What is particular to an edit
// is checked by the row's own controlla.
TEST_F(ModificheCurva, OgniModificaSostituisceLaCurva)
{
    // modifica performs the edit and returns the new curve, or null if there is none. controlla
    // then receives the old curve, which is cancelled but still readable, and the new one.
    struct Caso
    {
        const char* nome;
        bool chiusa;
        std::function<CCurva*(CVantrelDoc&, CCurva*)> modifica;
        std::function<void(const CCurva& prima, const CCurva& dopo)> controlla;
    };
    const Caso casi[] = {
        {"muovi poli", false, [](CVantrelDoc& d, CCurva* c) { return d.MuoviPoli(c, 1, CPuntoXYZ(10, 8, 0)); },
         [](const CCurva&, const CCurva& n) {
             // Node 1 is (10, 0), since the nodes are held last first; moving it to (10, 8)
             // changes y and leaves the count at 4.
             EXPECT_EQ(n.PuntoPolo(1).y, 8);
             EXPECT_EQ(n.NumeroPoli(), 4);
         }},
        {"muovi il primo poli di una chiusa", true,
         [](CVantrelDoc& d, CCurva* c) { return d.MuoviPoli(c, 0, CPuntoXYZ(-1, -1, 0)); },
         [](const CCurva&, const CCurva& n) {
             // In a closed curve the last node coincides with the first, so moving node 0 must
             // carry the last one along. Otherwise the outline would no longer meet itself at (-1,
             // -1).
             EXPECT_EQ(n.PuntoPolo(0).x, -1);
             EXPECT_EQ(n.PuntoPolo(n.NumeroPoli() - 1).x, -1);
             EXPECT_EQ(n.PuntoPolo(n.NumeroPoli() - 1).y, -1);
         }},
        {"muovi di troppo poco per ricostruire", false,
         [](CVantrelDoc& d, CCurva* c) { return d.MuoviPoli(c, 1, CPuntoXYZ(10.0001, 0, 0)); },
         [](const CCurva&, const CCurva& n) { EXPECT_EQ(n.PuntoPolo(1).x, 10); }},
        {"aggiungi poli", false, [](CVantrelDoc& d, CCurva* c) { return d.AggiungiPoli(c, CPuntoXYZ(7.5, 2, 0), 1); },
         [](const CCurva&, const CCurva& n) {
             // The new node goes in after index 1, between (10, 0) and (5, 3), and so becomes node
             // 2 of 5. The count is an ASSERT because a node at that index is read next.
             ASSERT_EQ(n.NumeroPoli(), 5);
             EXPECT_EQ(n.PuntoPolo(2).x, 7.5);
         }},
        {"continua curva", false, [](CVantrelDoc& d, CCurva* c) { return d.AggiungiPoli(c, CPuntoXYZ(-5, 0, 0), 0); },
         [](const CCurva&, const CCurva& n) {
             // With index 0 the point lengthens the curve at its far end: (-5, 0) follows (0, 0)
             // and becomes node 4.
             ASSERT_EQ(n.NumeroPoli(), 5);
             EXPECT_EQ(n.PuntoPolo(4).x, -5);
         }},
        {"cancella poli", false, [](CVantrelDoc& d, CCurva* c) { return d.CancellaPoli(c, 1); },
         [](const CCurva&, const CCurva& n) {
             // Without (10, 0) the nodes are (15, -2), (5, 3), (0, 0), so index 1 now has x = 5.
             ASSERT_EQ(n.NumeroPoli(), 3);
             EXPECT_EQ(n.PuntoPolo(1).x, 5);
         }},
        {"inverte tangenza", false, [](CVantrelDoc& d, CCurva* c) { return d.InverteTangenza(c, 1); },
         [](const CCurva& v, const CCurva& n) {
             // The tangent goes from 0.1 to 0.1 + π. The difference is normalised before the
             // comparison, so a whole turn between the two angles does not matter.
             EXPECT_NEAR(NormalizzaAngolo(Tangente(&n, 1) - Tangente(&v, 1)), PI_GRECO, 1e-9);
             EXPECT_TRUE(n.Nodo(1).tangenteFissata);
         }},
        {"vettore", false,
         [](CVantrelDoc& d, CCurva* c) -> CCurva* {
             // VettoreCurva returns a number and not the curve, so the row fetches the new curve
             // as the last entity present. If the old one was not cancelled it returns null, which
             // stops the test at the common check.
             EXPECT_EQ(d.VettoreCurva(c, 1, CPuntoXYZ(13, 4, 0)), 0);
             return c->Cancellato() ? static_cast<CCurva*>(Presenti(d).back()) : nullptr;
         },
         [](const CCurva&, const CCurva& n) {
             double a = 0, p = 0;
             n.TangentiPolo(1, &a, &p);
             // From node 1 at (10, 0) to (13, 4) the vector is (3, 4): its direction is atan2(4,
             // 3) and its length 5, which is stored divided by 100 as 0.05.
             EXPECT_NEAR(a, std::atan2(4, 3), 1e-12);
             EXPECT_NEAR(p, 5.0 / 100, 1e-12);
         }},
        {"tangenza contro il verso presente", false,
         [](CVantrelDoc& d, CCurva* c) {
             CSegmento s(10, 1, 0, 0, 0, 0); // drawn towards π + 0.0997
             // The tangent already set, 0.1, points almost opposite to the segment. The node takes
             // the segment's line but keeps its own sense, so the result is 0.0997 and not π +
             // 0.0997.
             return d.TangenzaPolo(c, 1, &s);
         },
         [](const CCurva&, const CCurva& n) { EXPECT_NEAR(Tangente(&n, 1), std::atan2(1, 10), 1e-9); }},
        {"tangenza nel verso presente", false,
         [](CVantrelDoc& d, CCurva* c) {
             // Direction -0.0997, within a quarter turn of the 0.1 already set, so it is taken
             // unturned. The expected angle is normalised because the node gives its tangent in
             // that form.
             CSegmento s(0, 0, 0, 10, -1, 0);
             return d.TangenzaPolo(c, 1, &s);
         },
         [](const CCurva&, const CCurva& n) {
             EXPECT_NEAR(Tangente(&n, 1), NormalizzaAngolo(std::atan2(-1, 10)), 1e-9);
         }},
        {"apri", true, [](CVantrelDoc& d, CCurva* c) { return d.ApriChiudiCurva(c); },
         [](const CCurva&, const CCurva& n) { EXPECT_FALSE(n.Chiusa()); }},
        {"chiudi", false, [](CVantrelDoc& d, CCurva* c) { return d.ApriChiudiCurva(c); },
         [](const CCurva&, const CCurva& n) { EXPECT_TRUE(n.Chiusa()); }},
        {"tolleranza negativa vale il suo valore assoluto", false,
         [](CVantrelDoc& d, CCurva* c) { return d.TolleranzaCurva(c, CURVA_SEGMENTI, false, -0.5); },
         [](const CCurva&, const CCurva& n) {
             // The starting values differ from the expected ones, so a LeggiParametri that left an
             // output unwritten would fail the row.
             int tipo = -1;
             double tolleranza = 0;
             bool chiusa = true;
             n.LeggiParametri(tipo, tolleranza, chiusa);
             EXPECT_EQ(tipo, CURVA_SEGMENTI);
             EXPECT_EQ(tolleranza, 0.5);
             EXPECT_FALSE(chiusa);
         }},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        // The framework calls SetUp once per test, not per row. Calling it here gives the row a
        // drawing of its own; the later check that one entity is present depends on that.
        SetUp();
        CCurva* curva = NuovaCurva(c.chiusa);
        // Node 1 carries a set tangent of 0.1 for the tangent rows.
        ASSERT_TRUE(curva->ImpostaPolo(1, 0.1, -1, true));
        // A colour set on purpose before the curve is added, so that finding it on the new curve
        // shows it was copied from the old one.
        curva->colore = RGB(1, 2, 3);
        Metti(curva);
        // Taken after Metti and before the edit: this is the state that undo has to give back.
        const std::string prima = Dump(doc);
        CCurva* nuova = c.modifica(doc, curva);
        ASSERT_NE(nuova, nullptr);
        // The replaced curve is marked as cancelled and not destroyed. That is why it can still be
        // read below and brought back by undo.
        EXPECT_TRUE(curva->Cancellato());
        EXPECT_FALSE(nuova->Cancellato());
        EXPECT_EQ(nuova->numeroLivello, curva->numeroLivello);
        EXPECT_EQ(nuova->colore, RGB(1, 2, 3));
        EXPECT_FALSE(nuova->pezzi.IsEmpty());
        EXPECT_EQ(Presenti(doc), std::vector<CEnte*>{nuova});
        c.controlla(*curva, *nuova);
        AnnullaRipristina(prima);
    }
}

// Each row hands an edit something it must refuse, then checks that the curve, the drawing's dump
// and the open undo step are as they were.
TEST_F(ModificheCurva, ModificaRifiutataNonCambiaNulla)
{
    // modifica answers true if the edit went through. The edits report in different ways, so each
    // row turns its own result into that answer.
    struct Caso
    {
        const char* nome;
        int nodi;
        std::function<bool(CVantrelDoc&, CCurva*)> modifica;
    };
    // The four nodes have indexes 0 to 3, so 4 and -1 are the nearest values outside the range on
    // either side.
    const Caso casi[] = {
        {"cancella un poli fuori dalla curva", 4, [](CVantrelDoc& d, CCurva* c) { return d.CancellaPoli(c, 4) != nullptr; }},
        {"poli fuori dalla curva", 4, [](CVantrelDoc& d, CCurva* c) { return d.MuoviPoli(c, 4, CPuntoXYZ()) != nullptr; }},
        {"vettore su poli fuori dalla curva", 4,
         [](CVantrelDoc& d, CCurva* c) {
             // The returned number is ignored here; whether the curve was cancelled tells if it
             // was replaced.
             d.VettoreCurva(c, -1, CPuntoXYZ(1, 1, 0));
             return c->Cancellato();
         }},
        {"tolleranza zero", 4,
         [](CVantrelDoc& d, CCurva* c) { return d.TolleranzaCurva(c, CURVA_ARCHI, false, 0) != nullptr; }},
        {"tolleranza non finita", 4,
         [](CVantrelDoc& d, CCurva* c) { return d.TolleranzaCurva(c, CURVA_ARCHI, false, NAN) != nullptr; }},
        {"tangenza da un punto", 4,
         [](CVantrelDoc& d, CCurva* c) {
             // A point has no direction, so there is no tangent to take from it.
             CPunto p(1, 1);
             return d.TangenzaPolo(c, 1, &p) != nullptr;
         }},
        {"dividi con un ente lontano", 4,
         [](CVantrelDoc& d, CCurva* c) {
             // The nodes lie between y = -2 and y = 3, so a segment at y = 50 has no crossing at
             // which to divide the curve.
             CSegmento s(0, 50, 0, 10, 50, 0);
             return d.DividiCurva(c, &s, CPuntoXYZ(5, 50, 0));
         }},
        {"livello sospeso", 4,
         [](CVantrelDoc& d, CCurva* c) {
             d.livelli[1]->Sospendi(true);
             // The result is kept so that the layer can be resumed before returning; the checks
             // after the row compare with a dump taken while it was not suspended.
             const bool r = d.ApriChiudiCurva(c) != nullptr;
             d.livelli[1]->Sospendi(false);
             return r;
         }},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        SetUp();
        CCurva* curva = Metti(NuovaCurva(false, c.nodi));
        const std::string prima = Dump(doc);
        EXPECT_FALSE(c.modifica(doc, curva));
        EXPECT_FALSE(curva->Cancellato());
        EXPECT_EQ(Dump(doc), prima);
        EXPECT_TRUE(doc.annulla.PassoVuoto());
    }
    // Not a curve.
    CSegmento* s = new CSegmento(0, 0, 0, 1, 1, 0);
    ASSERT_TRUE(doc.AggiungiEnteAlLivello(s, 1));
    EXPECT_EQ(doc.ApriChiudiCurva(s), nullptr);
    EXPECT_FALSE(s->Cancellato());
}

// Division gives two curves and a yes or no instead of one new curve, so it is checked apart from
// the table of edits.
TEST_F(ModificheCurva, DividiCurvaInDueSulSuoLivello)
{
    CCurva* curva = Metti(NuovaCurva(false));
    const std::string prima = Dump(doc);
    // The line x = 7 crosses the curve between nodes (10, 0) and (5, 3). The segment is a local
    // that is not added to the document, so the entities present afterwards are just the two
    // parts.
    CSegmento taglio(7, -10, 0, 7, 10, 0);
    ASSERT_TRUE(doc.DividiCurva(curva, &taglio, CPuntoXYZ(7, 5, 0)));
    EXPECT_TRUE(curva->Cancellato());
    const std::vector<CEnte*> parti = Presenti(doc);
    ASSERT_EQ(parti.size(), 2u);
    CPuntoXYZ fine, inizio;
    for (CEnte* p : parti) {
        EXPECT_EQ(p->Tipo(), ENTE_CURVA);
        EXPECT_EQ(p->numeroLivello, curva->numeroLivello);
    }
    // The parts meet on the cutting line.
    ASSERT_TRUE(parti[0]->PuntoFinale(fine));
    // The parts follow the direction of the curve: the first ends where the second begins, so
    // their order in the drawing matters here.
    ASSERT_TRUE(parti[1]->PuntoIniziale(inizio));
    EXPECT_NEAR(fine.x, 7, 1e-6);
    EXPECT_NEAR(inizio.x, 7, 1e-6);
    EXPECT_NEAR(fine.y, inizio.y, 1e-6);
    AnnullaRipristina(prima);
}
