// Random edit sequences undone all the way give back the start, redone give back the end; and
// adding, selecting and undoing stay linear on large drawings.
#include <algorithm>

#include <gtest/gtest.h>

#include <random>

#include "SupportoDocumento.h"
#include "support/Messaggi.h"

namespace {
// Builds random transformations, entities and editing commands from one generator, and checks that
// the undo journal can walk back to the start and forward to the end. Each command runs in a step
// of its own, so a sequence becomes a chain of steps that the test undoes and redoes until none is
// left, comparing text dumps. The seed is printed on failure and repeats the sequence in the same
// build. The second test puts a hundred thousand entities through whole steps and checks counts
// and results instead of dumps.
Trasformazione Casuale(std::mt19937& g)
{
    std::uniform_real_distribution<double> u(-20, 20);
    Trasformazione t;
    InizializzaTrasformazione(&t);
    switch (g() % 4) {
    case 0: ImpostaDestinazioneTrasformazione(&t, u(g), u(g)); break;
    case 1: ImpostaAngoloTrasformazione(&t, u(g) / 7); break;
    case 2: ImpostaSpecchioTrasformazione(&t, -1, 0); break;
    // Each axis draws its own factor from 0.5, 1 and 1.5, so the scale may be uneven but is never
    // zero.
    default: ImpostaScalaTrasformazione(&t, 0.5 + (g() % 3) * 0.5, 0.5 + (g() % 3) * 0.5); break;
    }
    return t;
}

// Radii lie between 1 and 11, since up to 100 / 10 is added to 1, so no circle or arc starts out
// degenerate. The two angles of an arc are drawn separately, and the end may be smaller than the
// start.
CEnte* EnteCasuale(std::mt19937& g)
{
    std::uniform_real_distribution<double> u(-100, 100);
    switch (g() % 4) {
    case 0: return new CPunto(u(g), u(g));
    case 1: return new CSegmento(u(g), u(g), 0, u(g), u(g), 0);
    case 2: return new CCerchio(u(g), u(g), 0, 1 + std::fabs(u(g)) / 10);
    default: return new CArco(u(g), u(g), 0, 1 + std::fabs(u(g)) / 10, u(g) / 30, u(g) / 30 + 2);
    }
}

// One random command inside its own step.
void ComandoCasuale(CVantrelDoc& doc, std::mt19937& g)
{
    doc.annulla.New(&doc, nullptr);
    // The same range serves as layer number and as array index, which needs layers numbered from 0
    // without gaps.
    const int n = static_cast<int>(doc.livelli.GetSize());
    // Two of the eight cases add entities, which keeps material coming for the commands that
    // erase.
    switch (g() % 8) {
    case 0:
    case 1: {
        const int quanti = 1 + static_cast<int>(g() % 4);
        for (int i = 0; i < quanti; ++i) doc.AggiungiEnteAlNumero(EnteCasuale(g), static_cast<int>(g() % n), false);
        break;
    }
    // The shift gives 1, 2, 4 or 8, a mask with a single kind of entity, whose selection is
    // inverted.
    case 2: doc.SelezionaEnti(false, false, true, 1 << (g() % 4), false, false, 0, 0); break;
    case 3:
        doc.TrasformaSelezione(1 + static_cast<int>(g() % 2), Casuale(g), g() % 2 == 0, false, false, nullptr, false);
        break;
    case 4: doc.EliminaSelezione(false); break;
    case 5: doc.CambiaAttributiSelezione(0xFFF, static_cast<int>(g() % 5), 1 + static_cast<int>(g() % 4),
                                         TabellaColori16[g() % 16], true, true, TUTTI_I_LIVELLI);
        break;
    case 6: doc.SpostaSelezioneSuLivello(doc.livelli[static_cast<INT_PTR>(g() % n)]); break;
    default: {
        CLivello* l = doc.livelli[static_cast<INT_PTR>(g() % n)];
        // Erases about one live entity in three; those already erased are skipped, so none is
        // recorded twice.
        for (INT_PTR i = 0; i < l->enti.GetSize(); ++i)
            if (!l->enti[i]->Cancellato() && g() % 3 == 0) doc.EliminaEnte(l->enti[i]);
        break;
    }
    }
    doc.annulla.Close();
    doc.AggiornaSelezione(false);
}
} // namespace

TEST(ProprietaAnnulla, SequenzeCasualiTornanoAllInizioEAllaFine)
{
    MessaggiRegistrati messaggi; // scaling may erase entities and say so
    for (unsigned seme = 1; seme <= 25; ++seme) {
        std::mt19937 g(seme);
        CVantrelDoc doc;
        PreparaLivelli(doc, 4);
        for (int i = 0; i < 10; ++i) doc.AggiungiEnteAlNumero(EnteCasuale(g), i % 4, false);
        // Drops any steps from the setup, so undoing to the end stops at the ten starting
        // entities.
        doc.annulla.Clear();
        const std::string inizio = Dump(doc);
        // Between 10 and 69 commands for each seed.
        const int comandi = 10 + static_cast<int>(g() % 60);
        for (int c = 0; c < comandi; ++c) ComandoCasuale(doc, g);
        const std::string fine = Dump(doc);
        int annullati = 0;
        while (doc.Annulla()) ++annullati;
        ASSERT_EQ(Dump(doc), inizio) << "seme " << seme << " dopo " << annullati << " passi";
        while (doc.Ripristina()) {
        }
        ASSERT_EQ(Dump(doc), fine) << "seme " << seme;
    }
}

TEST(ProprietaAnnulla, CentomiliEntiInUnPasso)
{
    // A hundred thousand entities added, moved, erased, undone and redone in whole steps (the
    // time it takes, and that it grows linearly, is measured in bench_document).
    const int n = 100000;
    CVantrelDoc doc;
    PreparaLivelli(doc, 8);
    doc.annulla.New(&doc, nullptr);
    for (int i = 0; i < n; ++i) doc.AggiungiEnteAlNumero(new CSegmento(i, 0, 0, i + 1, 1, 0), i % 8, false);
    doc.annulla.Close();
    doc.SelezionaEnti(true, false, false, TUTTI_I_TIPI, false, false, 0, 0);
    doc.AggiornaSelezione(false);
    EXPECT_EQ(doc.contaSelezionati, n);
    doc.annulla.New(&doc, nullptr);
    Trasformazione t;
    InizializzaTrasformazione(&t);
    ImpostaDestinazioneTrasformazione(&t, 1, 1);
    doc.TrasformaSelezione(1, t, false, false, false, nullptr, false);
    // The move left its copies selected, and the erase takes those n copies inside the same step.
    // One undo must therefore take back both edits.
    EXPECT_EQ(doc.EliminaSelezione(false), n);
    doc.annulla.Close();
    EXPECT_TRUE(doc.Annulla());
    // The originals come back selected, not the moved copies.
    EXPECT_EQ(doc.contaSelezionati, n);
    // The second undo takes back the step that added the entities, and the redo after it adds them
    // again.
    EXPECT_TRUE(doc.Annulla());
    EXPECT_TRUE(doc.Ripristina());
}
