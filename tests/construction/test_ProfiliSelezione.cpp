// Profiles from the selection (consumed), and the bounding rectangle as a labelled block or as
// the work field "Max".
#include "SupportoCostruzioni.h"
#include "blocks/CBlocco.h"
#include "profiles/CProfilo.h"

namespace {

// Draws a counter-clockwise square in the document. A failed ASSERT_TRUE leaves only this helper,
// not the calling test. Callers that select the sides must follow with AggiornaSelezione before
// using the selection.
void Quadrato(CVantrelDoc& doc, double x, double y, double lato, bool seleziona)
{
    const double px[5] = {x, x + lato, x + lato, x, x};
    const double py[5] = {y, y, y + lato, y + lato, y};
    for (int i = 0; i < 4; ++i) {
        auto* s = new CSegmento(px[i], py[i], 0, px[i + 1], py[i + 1], 0);
        ASSERT_TRUE(doc.AggiungiEnte(s));
        s->Evidenzia(seleziona);
    }
}

} // namespace

TEST_F(Costruzioni, ProfiliDaSelezioneConsumaLaSelezione)
{
    Quadrato(doc, 0, 0, 10, true);
    Quadrato(doc, 20, 0, 10, true);
    doc.AggiornaSelezione(false);
    CArray<CProfilo*, CProfilo*> profili;
    EXPECT_EQ(doc.ProfiliDaSelezione(profili, 0.0002, false), 2);
    EXPECT_EQ(doc.contaSelezionati, 0);
    for (INT_PTR i = 0; i < profili.GetSize(); ++i) {
        EXPECT_TRUE(profili[i]->Chiuso);
        EXPECT_EQ(profili[i]->GetSize(), 4);
        // The returned CProfilo objects belong to the caller. Unlike the bevel tests, only the
        // profile is deleted here, without a call to EliminaEnti for its members.
        delete profili[i];
    }
    profili.RemoveAll();
    // Closed only: an open polyline is dropped and deselected.
    Quadrato(doc, 40, 0, 10, true);
    for (int i = 0; i < 2; ++i) {
        auto* s = new CSegmento(60 + i, 0, 0, 61 + i, 5, 0);
        ASSERT_TRUE(doc.AggiungiEnte(s));
        s->Evidenzia(true);
    }
    doc.AggiornaSelezione(false);
    // With the last argument true only the square comes back, yet the selection count must still
    // fall to zero, open pieces included.
    EXPECT_EQ(doc.ProfiliDaSelezione(profili, 0.0002, true), 1);
    EXPECT_EQ(doc.contaSelezionati, 0);
    for (INT_PTR i = 0; i < profili.GetSize(); ++i) delete profili[i];
}

TEST_F(Costruzioni, QuadrottoDellaSelezione)
{
    struct Caso
    {
        double margine;
        const char* nome;
        double larghezza, altezza;
    };
    // The margin is the total added to each dimension, half on each side: 10 turns 100 x 50 into
    // 110 x 60 with its corner at (-5, -5). The bracketed figure in the name is the area divided
    // by a million, so 110 * 60 = 6600 gives 0.0066.
    const Caso casi[] = {{0, "100 x 50 (0.005)", 100, 50}, {10, "110 x 60 (0.0066)", 110, 60}};
    for (const Caso& c : casi) {
        PreparaLivelli(doc, 2);
        auto* a = new CSegmento(0, 0, 0, 100, 50, 0);
        ASSERT_TRUE(doc.AggiungiEnte(a));
        a->Evidenzia(true);
        doc.AggiornaSelezione(false);
        // With a null profile, the fifth argument restricts the rectangle to the selection. The
        // last one chooses between a block (false) and a work field (true).
        ASSERT_TRUE(doc.CreaQuadrotto(nullptr, CPuntoXYZ(), c.margine, 0.0002, true, false));
        CBlocco* blocco = nullptr;
        for (CEnte* e : Presenti(doc))
            if (auto* b = dynamic_cast<CBlocco*>(e)) blocco = b;
        ASSERT_NE(blocco, nullptr);
        EXPECT_EQ(blocco->nome, c.nome);
        ASSERT_EQ(blocco->enti.GetSize(), 4);
        // Counter-clockwise from the lower-left corner.
        const GeometriaEnte& primo = blocco->enti[0]->geometria;
        EXPECT_NEAR(primo.x1, -c.margine / 2, 1e-9);
        EXPECT_NEAR(primo.y1, -c.margine / 2, 1e-9);
        EXPECT_NEAR(primo.x2 - primo.x1, c.larghezza, 1e-9);
        // Member 1 is the right-hand side, running upwards, so its y difference is the height.
        EXPECT_NEAR(blocco->enti[1]->geometria.y2 - blocco->enti[1]->geometria.y1, c.altezza, 1e-9);
    }
    // Flat: a single horizontal segment gives nothing.
    PreparaLivelli(doc, 1);
    ASSERT_TRUE(doc.AggiungiEnte(new CSegmento(0, 0, 0, 10, 0, 0)));
    const std::string prima = Dump(doc);
    EXPECT_FALSE(doc.CreaQuadrotto(nullptr, CPuntoXYZ(), 0, 0.0002, false, false));
    EXPECT_EQ(Dump(doc), prima);
    // As work field: the record "Max" replaced, current.
    ASSERT_TRUE(doc.AggiungiEnte(new CSegmento(0, 0, 0, 10, 20, 0)));
    // An unrelated record takes index 0, so "Max" must land at index 1 and leave it alone. The
    // second call has to overwrite "Max", or the size would be 3.
    CIngombro altro;
    altro.nome = "Altro";
    doc.ingombri.Add(altro);
    ASSERT_TRUE(doc.CreaQuadrotto(nullptr, CPuntoXYZ(), 0, 0.0002, false, true));
    ASSERT_TRUE(doc.CreaQuadrotto(nullptr, CPuntoXYZ(), 2, 0.0002, false, true));
    ASSERT_EQ(doc.ingombri.GetSize(), 2);
    EXPECT_EQ(doc.ingombroCorrente, 1);
    EXPECT_EQ(doc.ingombri[1].nome, "Max");
    // The drawing reaches x = 10 and the second call's margin of 2 adds 1 on each side, giving 11.
    // A value of 10 would mean the first call's record had survived.
    EXPECT_NEAR(doc.ingombri[1].rettangolo.xmax, 11, 1e-9);
    EXPECT_EQ(doc.ingombri[1].flag, 3);
    EXPECT_EQ(doc.ingombri[1].colore, 65535u);
}
