// Editing the selection inside one undo step: move, copy, array, rotate, mirror, scale, erase,
// attributes and moving to another layer or document.
#include <gtest/gtest.h>

#include <cmath>

#include "SupportoDocumento.h"
#include "document/AvanzamentoModifica.h"
#include "platform/core/Hooks.h"
#include "platform/ui/VirtualKeys.h"
#include "support/Messaggi.h"

namespace {
// Runs edits on a small drawing of two selected segments and one unselected, each on its own
// layer, and checks the entities, the selection count and the undo journal. The fixture keeps a
// text dump of the drawing before the edit, and the tests that undo compare against it. While the
// journal is recording, an edit appends changed copies to the layers and marks the sources erased,
// so the expected indices point past the original entities. The helpers build one kind of
// transformation each, and the fixture's command wrapper puts an edit into a single undo step. The
// last test lowers a shared threshold and replaces the clock, and must put both back.
CSegmento* SegmentoModifica(double x1, double y1, double x2, double y2)
{
    return new CSegmento(x1, y1, 0, x2, y2, 0);
}

// Each of these builders first initializes the whole transformation and then sets a single part,
// so the other parts stay neutral.
Trasformazione Sposta(double dx, double dy)
{
    Trasformazione t;
    InizializzaTrasformazione(&t);
    ImpostaDestinazioneTrasformazione(&t, dx, dy);
    return t;
}

// The angle is in radians and turns counterclockwise: acos(-1)/2 takes the point (10,0) to (0,10).
Trasformazione Ruota(double angolo)
{
    Trasformazione t;
    InizializzaTrasformazione(&t);
    ImpostaAngoloTrasformazione(&t, angolo);
    return t;
}

// The same factor goes to both axes, so lengths scale by s; a factor of 0 collapses a segment to a
// point.
Trasformazione Scala(double s)
{
    Trasformazione t;
    InizializzaTrasformazione(&t);
    ImpostaScalaTrasformazione(&t, s, s);
    return t;
}

// With -1 and 0 the mirror changes the sign of x and keeps y, so x = -5 becomes 5.
Trasformazione Specchia()
{
    Trasformazione t;
    InizializzaTrasformazione(&t);
    ImpostaSpecchioTrasformazione(&t, -1, 0);
    return t;
}

struct Modifica : ::testing::Test
{
    // The entities are added with no step open, so they leave nothing to undo: the first command
    // of a test becomes step 0. The highlights are set directly on the entities, which is why the
    // selection is recounted before the dump is taken.
    void SetUp() override
    {
        PreparaLivelli(doc, 3);
        a = SegmentoModifica(0, 0, 10, 0);
        b = SegmentoModifica(0, 5, 10, 5);
        c = SegmentoModifica(0, 9, 10, 9);
        doc.AggiungiEnte(a);
        doc.AggiungiEnteAlNumero(b, 1, false);
        doc.AggiungiEnteAlNumero(c, 2, false);
        doc.livelloCorrente = doc.livelli[0];
        a->Evidenzia(true);
        b->Evidenzia(true);
        doc.AggiornaSelezione(false);
        prima = Dump(doc);
    }
    // One command: a step around the edit.
    template <class F>
    auto Comando(F f)
    {
        // The edit must return a value, because the result is held while the step is closed and
        // handed back afterwards. Checks made after the call therefore see a finished step.
        doc.annulla.New(&doc, nullptr);
        auto r = f();
        doc.annulla.Close();
        return r;
    }
    CVantrelDoc doc;
    CSegmento *a, *b, *c;
    std::string prima;
};
} // namespace

TEST_F(Modifica, SpostareRegistraSorgenteECopiaInUnPasso)
{
    EXPECT_EQ(Comando([&] { return doc.TrasformaSelezione(1, Sposta(3, 1), false, false, false, nullptr, false); }), 2);
    EXPECT_TRUE(a->Cancellato());
    EXPECT_TRUE(b->Cancellato());
    ASSERT_EQ(doc.annulla.NumeroPassi(), 1);
    CPassoAnnulla* p = doc.annulla.Passo(0);
    // Two sources erased and two copies added, one pair for each selected segment; c does not
    // appear in the step.
    EXPECT_EQ(p->cancellati.GetSize(), 2);
    EXPECT_EQ(p->aggiunti.GetSize(), 2);
    EXPECT_EQ(p->flag, 1);
    // Index 0 still holds the erased source a; its moved copy follows at index 1.
    CEnte* mosso = doc.livelli[0]->enti[1];
    EXPECT_DOUBLE_EQ(mosso->geometria.x1, 3);
    EXPECT_DOUBLE_EQ(mosso->geometria.y1, 1);
    EXPECT_TRUE(mosso->Evidenziato());
    EXPECT_EQ(doc.contaSelezionati, 2);
    const std::string dopo = Dump(doc);
    ASSERT_TRUE(doc.Annulla());
    EXPECT_EQ(Dump(doc), prima);
    // Undo with flag 1 selects what comes back.
    EXPECT_TRUE(a->Evidenziato());
    EXPECT_EQ(doc.contaSelezionati, 2);
    // Redo must rebuild exactly the state dumped after the move.
    ASSERT_TRUE(doc.Ripristina());
    EXPECT_EQ(Dump(doc), dopo);
}

// The third argument asks for a copy, so the sources survive. Three copies of two segments make 6,
// and the selection passes to the last copy of each, which leaves 2 selected.
TEST_F(Modifica, CopiaASerieDiTre)
{
    EXPECT_EQ(Comando([&] { return doc.TrasformaSelezione(3, Sposta(0, 20), true, false, false, nullptr, false); }),
              6);
    EXPECT_FALSE(a->Cancellato());
    EXPECT_FALSE(a->Evidenziato());
    ASSERT_EQ(doc.livelli[0]->enti.GetSize(), 4);
    // The displacement adds up from copy to copy: y1 is 20, 40 and 60.
    for (int i = 1; i <= 3; ++i) EXPECT_DOUBLE_EQ(doc.livelli[0]->enti[i]->geometria.y1, 20.0 * i);
    EXPECT_FALSE(doc.livelli[0]->enti[1]->Evidenziato());
    EXPECT_FALSE(doc.livelli[0]->enti[2]->Evidenziato());
    EXPECT_TRUE(doc.livelli[0]->enti[3]->Evidenziato());
    EXPECT_EQ(doc.contaSelezionati, 2);
    ASSERT_TRUE(doc.Annulla());
    EXPECT_EQ(Dump(doc), prima);
}

TEST_F(Modifica, RuotaSpecchiaScala)
{
    // The three edits work on each other's results, since each one leaves its copies selected. On
    // layer 0 the live entity is therefore at index 1, then 2, then 3.
    Comando([&] { return doc.TrasformaSelezione(1, Ruota(std::acos(-1.0) / 2), false, false, false, nullptr, false); });
    CEnte* r = doc.livelli[0]->enti[1];
    EXPECT_NEAR(r->geometria.x2, 0, 1e-9);
    EXPECT_NEAR(r->geometria.y2, 10, 1e-9);
    Comando([&] { return doc.TrasformaSelezione(1, Specchia(), false, false, false, nullptr, false); });
    CEnte* m = doc.livelli[0]->enti[2];
    EXPECT_NEAR(m->geometria.y2, 10, 1e-9);
    EXPECT_NEAR(m->geometria.x2, 0, 1e-9);
    CEnte* mb = doc.livelli[1]->enti[2];
    // b started at (0,5); the quarter turn brought that end to (-5,0) and the mirror to (5,0).
    EXPECT_NEAR(mb->geometria.x1, 5, 1e-9);
    Comando([&] { return doc.TrasformaSelezione(1, Scala(2), false, false, false, nullptr, false); });
    // Rotation and mirror keep the length of 10, and the scale by 2 doubles it.
    EXPECT_NEAR(doc.livelli[0]->enti[3]->geometria.lunghezza, 20, 1e-9);
    // Undoes until no step is left, here the three commands, and so must arrive at the dump of the
    // fixture.
    while (doc.Annulla()) {
    }
    EXPECT_EQ(Dump(doc), prima);
}

TEST_F(Modifica, ScalaZeroCancellaEAvvisaUnaVolta)
{
    MessaggiRegistrati messaggi;
    Comando([&] { return doc.TrasformaSelezione(1, Scala(0), false, false, false, nullptr, false); });
    // Two segments collapse in this one command, yet a single message is expected for both.
    ASSERT_EQ(messaggi.Testi().size(), 1u);
    EXPECT_NE(messaggi.Testi()[0].Find("diventati nulli"), -1);
    EXPECT_EQ(messaggi.Mostrati()[0].tipo & MB_ICONMASK, MB_ICONEXCLAMATION);
    // Looks at sources and any copies alike: nothing on the two layers may remain live with zero
    // length.
    for (CLivello* l : {doc.livelli[0], doc.livelli[1]})
        for (INT_PTR i = 0; i < l->enti.GetSize(); ++i) EXPECT_TRUE(l->enti[i]->Cancellato());
    ASSERT_TRUE(doc.Annulla());
    EXPECT_EQ(Dump(doc), prima);
}

TEST_F(Modifica, SenzaRegistroTrasformaSulPosto)
{
    // With the journal suspended there is nothing to bring a source back, so no copy is appended:
    // a itself moves from x1 = 0 to 1 and the layer still holds one entity.
    doc.annulla.Suspend();
    doc.TrasformaSelezione(1, Sposta(1, 0), false, false, false, nullptr, false);
    EXPECT_EQ(doc.livelli[0]->enti.GetSize(), 1);
    EXPECT_DOUBLE_EQ(a->geometria.x1, 1);
}

TEST_F(Modifica, EliminaSelezioneNelSuoPasso)
{
    // With true the call opens and closes a step of its own, so no step may be open around it.
    EXPECT_EQ(doc.EliminaSelezione(true), 2);
    EXPECT_FALSE(doc.annulla.IsOpen());
    EXPECT_EQ(doc.annulla.NumeroPassi(), 1);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_FALSE(c->Cancellato());
    ASSERT_TRUE(doc.Annulla());
    EXPECT_EQ(Dump(doc), prima);
    // Inside a command's step it records there and leaves the step open.
    doc.annulla.New(&doc, nullptr);
    // Only a is highlighted by hand, and the count of 1 below shows that b did not come back
    // selected from the undo of the erase.
    a->Evidenzia(true);
    EXPECT_EQ(doc.EliminaSelezione(false), 1);
    EXPECT_TRUE(doc.annulla.IsOpen());
    doc.annulla.Close();
}

TEST_F(Modifica, CambiaAttributi)
{
    doc.annulla.New(&doc, nullptr);
    // The first argument is a mask of what to change: 4 is the colour, 2 the thickness and 1 the
    // style. Style 0 is passed here but its bit is off, so the copy keeps the style of its source.
    EXPECT_EQ(doc.CambiaAttributiSelezione(4 | 2, 0, 5, 0x0000FF, true, true, TUTTI_I_LIVELLI), 2);
    // The command's step stays open.
    EXPECT_TRUE(doc.annulla.IsOpen());
    doc.annulla.Close();
    CEnte* nuovo = doc.livelli[0]->enti[1];
    EXPECT_EQ(nuovo->colore, 0x0000FFu);
    EXPECT_EQ(nuovo->spessore, 5);
    EXPECT_EQ(nuovo->stile, a->stile);
    EXPECT_TRUE(a->Cancellato());
    ASSERT_TRUE(doc.Annulla());
    EXPECT_EQ(Dump(doc), prima);

    // On one layer by its number, without undo, on every entity.
    EXPECT_EQ(doc.CambiaAttributiSelezione(1, 2, 0, 0, false, false, 2), 1);
    // c was never selected, and the entity itself carries the new style: without undo the change
    // is made in place.
    EXPECT_EQ(c->stile, 2);

    // While this lock is on, both edits refuse to act and report 0 entities, although entities are
    // passed over rather than failing with a message.
    doc.bloccoSelezioneProfili = true;
    EXPECT_EQ(doc.CambiaAttributiSelezione(4, 0, 0, 0xFF, true, true, TUTTI_I_LIVELLI), 0);
    EXPECT_EQ(doc.SpostaSelezioneSuLivello(doc.livelli[2]), 0);
    // Selecting clears the lock.
    doc.SelezionaEnti(false, false, false, 0, false, false, 0, 0);
    EXPECT_FALSE(doc.bloccoSelezioneProfili);
}

TEST_F(Modifica, SpostaSuLivelloTieneGliAttributi)
{
    // Values set by hand, so that the copy can be seen to take them from its source and not from
    // the new layer.
    a->colore = 0x00AA00;
    a->stile = 4;
    EXPECT_EQ(Comando([&] { return doc.SpostaSelezioneSuLivello(doc.livelli[2]); }), 2);
    // c was already there; the copies of a and b follow it at indices 1 and 2.
    ASSERT_EQ(doc.livelli[2]->enti.GetSize(), 3);
    CEnte* spostato = doc.livelli[2]->enti[1];
    EXPECT_EQ(spostato->colore, 0x00AA00u);
    EXPECT_EQ(spostato->stile, 4);
    EXPECT_EQ(spostato->numeroLivello, 2);
    doc.Annulla();
    // Undo keeps the added copy in the layer's array and only marks it erased, so indices on the
    // layer do not shift.
    EXPECT_EQ(doc.livelli[2]->enti[1]->Cancellato(), true);
    EXPECT_FALSE(a->Cancellato());
}

TEST_F(Modifica, CopiaInAltroDocumentoConNuoviLivelli)
{
    CVantrelDoc altro;
    PreparaLivelli(altro, 2);
    // Renumbering the second layer leaves a gap between 0 and 7. New layers must start at 8, not
    // fill the gap.
    altro.livelli[1]->numero = 7;
    Comando([&] { return doc.TrasformaSelezione(1, Sposta(0, 0), true, true, false, &altro, false); });
    // New layers above every existing number, sorted.
    ASSERT_EQ(altro.livelli.GetSize(), 4);
    EXPECT_EQ(altro.livelli[0]->numero, 0);
    EXPECT_EQ(altro.livelli[1]->numero, 7);
    EXPECT_EQ(altro.livelli[2]->numero, 8);
    EXPECT_EQ(altro.livelli[3]->numero, 9);
    EXPECT_EQ(altro.livelli[2]->enti.GetSize(), 1);
    EXPECT_EQ(altro.contaSelezionati, 2);
    EXPECT_EQ(doc.contaSelezionati, 0);
    EXPECT_TRUE(altro.IsModified());
    // Its own step holds the new layers and the copies; this document keeps its entities.
    ASSERT_EQ(altro.annulla.NumeroPassi(), 1);
    // Two new layers and two copied segments make the four added objects.
    EXPECT_EQ(altro.annulla.Passo(0)->aggiunti.GetSize(), 4);
    EXPECT_FALSE(a->Cancellato());
    ASSERT_TRUE(altro.Annulla());
    // Undoing the creation of a layer suspends it; the layer stays in the array.
    EXPECT_TRUE(altro.livelli[2]->Sospeso());
    EXPECT_TRUE(altro.livelli[3]->Sospeso());
}

TEST_F(Modifica, SpostaInAltroDocumentoSegnaEntrambi)
{
    CVantrelDoc altro;
    PreparaLivelli(altro, 1);
    // Cleared first, so that the flag checked below can only come from the move.
    doc.SetModifiedFlag(false);
    Comando([&] { return doc.TrasformaSelezione(1, Sposta(0, 0), false, false, false, &altro, false); });
    EXPECT_TRUE(a->Cancellato());
    EXPECT_TRUE(doc.IsModified());
    EXPECT_TRUE(altro.IsModified());
    // Layer 1 did not exist there: a copy of it was appended.
    ASSERT_NE(altro.TrovaLivello(1), nullptr);
    EXPECT_EQ(altro.TrovaLivello(1)->enti.GetSize(), 1);
    EXPECT_EQ(altro.TrovaLivello(0)->enti.GetSize(), 1);
}

// A move of a selection past the progress threshold shows the progress window and goes to its end
// whatever ESC says (a stop halfway would leave part of the selection moved); the one undo step
// brings every entity back and redo moves them all again, each with its progress and to its end.
TEST_F(Modifica, SpostamentoGrandeMostraAvanzamentoNonSiFermaConEscEAnnullaTutto)
{
    // i % 3 spreads the segments over the three layers. With a and b they make 202 selected; c
    // stays out and serves as the one entity that must not move.
    for (int i = 0; i < 200; ++i) {
        CSegmento* s = SegmentoModifica(i, 20, i + 1, 21);
        doc.AggiungiEnteAlNumero(s, i % 3, false);
        s->Evidenzia(true);
    }
    doc.livelloCorrente = doc.livelli[0];
    doc.AggiornaSelezione(false);
    ASSERT_EQ(doc.contaSelezionati, 202);
    const std::string primaDelGrande = Dump(doc);
    const INT_PTR soglia = SogliaAvanzamentoModifica();
    // The accessor gives a reference to a shared setting. Lowering it to 100 puts the 202 entities
    // above the threshold; the old value is kept to be restored.
    SogliaAvanzamentoModifica() = 100;
    int mostrato = 0;
    DWORD ora = 0;
    // Each clock read while the progress window is open counts as one sighting and taps ESC. The
    // clock advances by 60 at each read, so time passes without waiting.
    const GestoreOrologio orologio = ImpostaGestoreTick([&] {
        if (doc.avanzamento.Aperto()) {
            ++mostrato;
            ImpostaStatoTasto(VK_ESCAPE, true);
            ImpostaStatoTasto(VK_ESCAPE, false);
        }
        return ora += 60;
    });
    const int mossi = Comando([&] { return doc.TrasformaSelezione(1, Sposta(0, 100), false, false, false, nullptr, false); });
    EXPECT_EQ(mossi, 202);
    EXPECT_GT(mostrato, 0);
    EXPECT_FALSE(doc.avanzamento.Aperto());
    int sopra = 0;
    for (INT_PTR l = 0; l < doc.livelli.GetSize(); ++l)
        for (INT_PTR j = 0; j < doc.livelli[l]->enti.GetSize(); ++j) {
            const CEnte* e = doc.livelli[l]->enti[j];
            if (!e->Cancellato()) {
                // The selected entities started at y1 of 0, 5 or 20 and end at 100, 105 or 120; c
                // remains at 9.
                EXPECT_TRUE(e->geometria.y1 >= 100 || e == c) << e->geometria.y1;
                sopra += e->geometria.y1 >= 100;
            }
        }
    EXPECT_EQ(sopra, 202);
    const std::string dopo = Dump(doc);
    mostrato = 0;
    ASSERT_TRUE(doc.Annulla());
    EXPECT_GT(mostrato, 0);
    EXPECT_FALSE(doc.avanzamento.Aperto());
    EXPECT_EQ(Dump(doc), primaDelGrande);
    mostrato = 0;
    ASSERT_TRUE(doc.Ripristina());
    EXPECT_GT(mostrato, 0);
    EXPECT_FALSE(doc.avanzamento.Aperto());
    EXPECT_EQ(Dump(doc), dopo);
    // Below the threshold a step shows none.
    SogliaAvanzamentoModifica() = soglia;
    mostrato = 0;
    ASSERT_TRUE(doc.Annulla());
    EXPECT_EQ(mostrato, 0);
    // The handler refers to local variables of this test, so it must be replaced before they go
    // out of scope.
    ImpostaGestoreTick(orologio);
    AzzeraStatoTasti();
}
