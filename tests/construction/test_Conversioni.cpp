// Conversions of entities and of the selection: what replaces what, where, and the selection count.
#include "SupportoCostruzioni.h"
#include "../support/AllocatoreGuasto.h"
#include "../support/Messaggi.h"
#include "entities/CArco.h"
#include "entities/CCerchio.h"
#include "entities/CCurva.h"
#include "entities/CPunto.h"
#include "platform/core/CException.h"

namespace {

// Kinds of the entities present on the layer, in order.
std::vector<int> TipiNelLivello(CLivello* l)
{
    // Deleted entities stay in the layer's list with their mark, so they have to be skipped by
    // hand; the size of the list alone would count them too.
    std::vector<int> v;
    for (INT_PTR i = 0; i < l->enti.GetSize(); ++i)
        if (!l->enti[i]->Cancellato()) v.push_back(l->enti[i]->Tipo());
    return v;
}

} // namespace

TEST_F(Costruzioni, ConversioniTabella)
{
    const CPuntoXYZ puntiCurva[] = {{0, 0, 0}, {5, 3, 0}, {10, 0, 0}};
    // The entity starts on layer 1 while layer 0 is current, so the two lists tell apart pieces
    // that stay on the entity's layer and points that go to the current one. An empty livello1
    // does not mean an empty layer: it asks for at least one piece of whatever kind.
    struct Caso
    {
        const char* nome;
        std::function<CEnte*()> crea;
        std::function<int(CVantrelDoc&, CEnte*)> converti;
        int risultato;
        std::vector<int> livello1;  // what the entity's layer 1 holds after it
        std::vector<int> livello0;  // what the current layer 0 holds after it
        bool restaIlOriginale;
    };
    const int S = ENTE_SEGMENTO, A = ENTE_ARCO, P = ENTE_PUNTO, C = ENTE_CERCHIO;
    // Four divisions need five points, the ends included, and a circle also gives five because it
    // closes on its first point. Points leave the original in place; arcs and segments replace it.
    // A step of 2.5 on a length of 10 makes 4 pieces. The infinite line and the point cannot be
    // divided and return 0. The curve's count is reduced to 1, since its number of pieces is not
    // fixed here.
    const Caso casi[] = {
        {"segmento in 4 punti", [] { return new CSegmento(0, 0, 0, 8, 0, 0); },
         [](CVantrelDoc& d, CEnte* e) { return d.InPuntiNumero(e, 4); }, 5, {S}, {P, P, P, P, P}, true},
        {"cerchio in 4 punti", [] { return new CCerchio(CPuntoXYZ(0, 0, 0), 5.0); },
         [](CVantrelDoc& d, CEnte* e) { return d.InPuntiNumero(e, -4); }, 5, {C}, {P, P, P, P, P}, true},
        {"cerchio in 3 archi", [] { return new CCerchio(CPuntoXYZ(0, 0, 0), 5.0); },
         [](CVantrelDoc& d, CEnte* e) { return d.InArchi(e, 3); }, 3, {A, A, A}, {}, false},
        {"arco in 4 segmenti", [] { return new CArco(CPuntoXYZ(0, 0, 0), 5.0, 0, MEZZO_PI); },
         [](CVantrelDoc& d, CEnte* e) { return d.InSegmentiQuantita(e, 4); }, 4, {S, S, S, S}, {}, false},
        {"segmento a passo", [] { return new CSegmento(0, 0, 0, 10, 0, 0); },
         [](CVantrelDoc& d, CEnte* e) { return d.InSegmentiTolleranza(e, -2.5); }, 4, {S, S, S, S}, {}, false},
        {"retta senza divisione", [] { return new CRetta(CPuntoXYZ(0, 0, 0), CPuntoXYZ(1, 0, 0)); },
         [](CVantrelDoc& d, CEnte* e) { return d.InSegmentiTolleranza(e, 1); }, 0, {ENTE_RETTA}, {}, true},
        {"punto senza divisione", [] { return new CPunto(1, 1); },
         [](CVantrelDoc& d, CEnte* e) { return d.InPuntiNumero(e, 3); }, 0, {P}, {}, true},
        {"curva in enti", [&] { return new CCurva(puntiCurva, 3, 0, false, 0.01, 0.01, 5, true); },
         [](CVantrelDoc& d, CEnte* e) { return d.EsplodiCurve(e, false, true) > 0 ? 1 : 0; }, 1, {}, {}, false},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        SetUp();
        CEnte* e = c.crea();
        ASSERT_TRUE(doc.AggiungiEnteAlLivello(e, 1));
        // A colour of its own lets the check below tell whether the pieces took it from the
        // entity.
        e->colore = RGB(5, 6, 7);
        e->Evidenzia(true);
        // The test marks the entity directly, so it also sets the document's count of selected
        // entities to match.
        doc.contaSelezionati = 1;
        // Closing the step that holds the insertion and opening another keeps the conversion
        // apart, so undoing it brings back the entity instead of removing it.
        doc.annulla.Close();
        doc.annulla.New(&doc, nullptr);
        const std::string prima = Dump(doc);
        const int r = c.converti(doc, e);
        EXPECT_EQ(r, c.risultato);
        EXPECT_EQ(e->Cancellato(), !c.restaIlOriginale);
        if (c.livello1.empty()) {
            // A curve: pieces of its own kinds, at least one.
            EXPECT_FALSE(TipiNelLivello(doc.livelli[1]).empty());
        } else {
            EXPECT_EQ(TipiNelLivello(doc.livelli[1]), c.livello1);
        }
        EXPECT_EQ(TipiNelLivello(doc.livelli[0]), c.livello0);
        // Every piece carries the entity's attributes on its layer; points take the current layer's.
        for (INT_PTR i = 0; i < doc.livelli[1]->enti.GetSize(); ++i) EXPECT_EQ(doc.livelli[1]->enti[i]->colore, RGB(5, 6, 7));
        // When nothing is converted the undo step must stay empty and the selection count
        // unchanged.
        if (r == 0) {
            EXPECT_TRUE(doc.annulla.PassoVuoto());
            EXPECT_EQ(doc.contaSelezionati, 1);
            continue;
        }
        // A conversion clears the selection even where the original stays, as in the rows that
        // make points. The entity can still be read after a replacement because it is marked as
        // deleted, not freed.
        EXPECT_EQ(doc.contaSelezionati, 0);
        EXPECT_FALSE(e->Evidenziato());
        AnnullaRipristina(prima);
    }
}

TEST_F(Costruzioni, PuntiDelCerchioPrimoEUltimoCoincidono)
{
    CCerchio* c = new CCerchio(CPuntoXYZ(1, 1, 0), 5.0);
    ASSERT_TRUE(doc.AggiungiEnteAlLivello(c, 1));
    ASSERT_EQ(doc.InPuntiNumero(c, 4), 5);
    CLivello* l = doc.livelli[0];
    ASSERT_EQ(l->enti.GetSize(), 5);
    // The first and last points are separate entities at the same place, one full turn apart.
    EXPECT_NEAR(l->enti[0]->geometria.xc, l->enti[4]->geometria.xc, 1e-9);
    EXPECT_NEAR(l->enti[0]->geometria.yc, l->enti[4]->geometria.yc, 1e-9);
    for (INT_PTR i = 0; i < 5; ++i) EXPECT_EQ(l->enti[i]->colore, l->colore);
}

TEST_F(Costruzioni, SelezioneSaltaLivelliNonModificabiliECancellati)
{
    CLivello* bloccato = doc.livelli[1];
    // Clears the one bit and keeps the other flags; the cast is there because ~ works on an int,
    // wider than the WORD stored.
    bloccato->flag &= static_cast<WORD>(~LIVELLO_MODIFICABILE);
    CEnte* a = new CSegmento(0, 0, 0, 4, 0, 0);
    CEnte* b = new CSegmento(0, 1, 0, 4, 1, 0);
    CEnte* c = new CSegmento(0, 2, 0, 4, 2, 0);
    CEnte* d = new CSegmento(0, 3, 0, 4, 3, 0);
    ASSERT_TRUE(doc.AggiungiEnte(a) && doc.AggiungiEnte(b) && doc.AggiungiEnte(c) && doc.AggiungiEnteAlLivello(d, 1));
    // Each of the four segments tests one condition: a is selected and must be converted, b is
    // selected but deleted next, c is not selected, and d is selected on the layer that cannot be
    // modified.
    for (CEnte* e : {a, b, d}) e->Evidenzia(true);
    doc.contaSelezionati = 3;
    b->Cancella(true);
    // The result counts converted entities, not pieces: a alone, so 1.
    EXPECT_EQ(doc.SelezioneInSegmentiQuantita(-2), 1);
    EXPECT_TRUE(a->Cancellato());
    EXPECT_FALSE(c->Cancellato());
    EXPECT_FALSE(d->Cancellato());
    EXPECT_TRUE(d->Evidenziato());
    // The two new pieces of a, after the layer's three entities, were not visited again.
    EXPECT_EQ(doc.livelli[0]->enti.GetSize(), 5);
}

TEST_F(Costruzioni, PezziNonAggiuntiLascianoLaSelezione)
{
    // The entity's layer has gone (suspended): its pieces have nowhere to go.
    CSegmento* s = new CSegmento(0, 0, 0, 100, 0, 0);
    ASSERT_TRUE(doc.AggiungiEnteAlLivello(s, 1));
    s->Evidenzia(true);
    doc.contaSelezionati = 1;
    doc.annulla.Close();
    doc.annulla.New(&doc, nullptr);
    // The layer is suspended after the segment has been added and selected, so the conversion gets
    // a valid entity and fails only when it places the pieces.
    doc.livelli[1]->Sospendi(true);
    const std::string prima = Dump(doc, true);
    // With no piece placed the answer is 0, and the original must remain present, selected and
    // counted. Deleting it before the pieces are in would lose it.
    EXPECT_EQ(doc.InSegmentiQuantita(s, 5), 0);
    EXPECT_EQ(Dump(doc, true), prima);
    EXPECT_TRUE(s->Evidenziato());
    EXPECT_FALSE(s->Cancellato());
    EXPECT_EQ(doc.contaSelezionati, 1);
    EXPECT_TRUE(doc.annulla.PassoVuoto());
}

// Every division routine running out of memory at each allocation in turn: the pieces already in
// the list are the caller's, the piece being made is freed (the leak check of the sanitizer build
// catches one that is not), and the document's conversion leaves the drawing whole.
TEST_F(Costruzioni, DivisioneSenzaMemoriaNonPerdePezzi)
{
    const CPuntoXYZ puntiCurva[] = {{0, 0, 0}, {5, 3, 0}, {10, 0, 0}, {15, -2, 0}};
    // The division routines are called directly on an entity outside the document, so the pieces
    // they put in the list belong to this test, which deletes them.
    struct Caso
    {
        const char* nome;
        std::function<CEnte*()> crea;
        std::function<bool(CEnte*, CArrayEnti&)> dividi;
    };
    const Caso casi[] = {
        {"segmento in segmenti", [] { return new CSegmento(0, 0, 0, 8, 0, 0); },
         [](CEnte* e, CArrayEnti& l) { return e->DividiInSegmenti(l, 40); }},
        {"arco in segmenti", [] { return new CArco(CPuntoXYZ(0, 0, 0), 5.0, 0, MEZZO_PI); },
         [](CEnte* e, CArrayEnti& l) { return e->DividiInSegmenti(l, 40); }},
        {"arco in archi", [] { return new CArco(CPuntoXYZ(0, 0, 0), 5.0, 0, MEZZO_PI); },
         [](CEnte* e, CArrayEnti& l) { return e->DividiInParti(l, 40, 0); }},
        {"cerchio in segmenti", [] { return new CCerchio(CPuntoXYZ(0, 0, 0), 5.0); },
         [](CEnte* e, CArrayEnti& l) { return e->DividiInSegmenti(l, 40); }},
        {"cerchio in archi", [] { return new CCerchio(CPuntoXYZ(0, 0, 0), -5.0); },
         [](CEnte* e, CArrayEnti& l) { return e->DividiInParti(l, 40, 0); }},
        {"curva a passo", [&] { return new CCurva(puntiCurva, 4, 0, false, 0.01, 0.01, 5, true); },
         [](CEnte* e, CArrayEnti& l) { return e->DividiInSegmentiPasso(l, 0.05); }},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        std::unique_ptr<CEnte> e(c.crea());
        CArrayEnti tutti;
        // A first run without failures gives the number of pieces that a complete run must reach.
        ASSERT_TRUE(c.dividi(e.get(), tutti));
        const INT_PTR attesi = tutti.GetSize();
        for (INT_PTR i = 0; i < attesi; ++i) delete tutti[i];
        int fallimenti = 0;
        // The failure point moves on by one at a time until a run gets through with the full
        // number of pieces, so the loop needs no advance knowledge of how many allocations a
        // routine makes.
        for (int k = 1;; ++k) {
            CArrayEnti pezzi;
            bool fatto = false, guasto = false;
            allocazioniPrimaDelGuasto = k;
            try {
                fatto = c.dividi(e.get(), pezzi);
            } catch (const std::bad_alloc&) {
                // Running out of memory can arrive in two forms: the standard exception, caught by
                // reference, and the MFC-style one, thrown as a pointer that the catcher must
                // release with Delete.
                guasto = true;
            } catch (CMemoryException* e) {
                e->Delete();
                guasto = true;
            }
            // Disarmed before the clean-up and the checks, so that their own allocations do not
            // fail.
            allocazioniPrimaDelGuasto = 0;
            const INT_PTR fatti = pezzi.GetSize();
            // Whatever reached the list before the failure is complete and is freed here; a
            // half-made piece is the routine's to free.
            for (INT_PTR i = 0; i < fatti; ++i) delete pezzi[i];
            // A curve's own copy and rebuild report running out as a plain failure.
            if (!guasto && fatto && fatti == attesi) break;
            ++fallimenti;
            // Stops a loop that would otherwise run on if a routine did not reach its full count.
            ASSERT_LT(k, 100000);
        }
        // Forty pieces need at least one allocation each, and the list needs memory as well, so a
        // lower count would mean that some failures went unseen.
        EXPECT_GT(fallimenti, 40);
    }

    // Through the document: either the whole replacement or the drawing as it was.
    MessaggiRegistrati messaggi;
    int fallimenti = 0;
    for (int k = 1;; ++k) {
        // Each attempt starts from a fresh document. The segment is handed to it, so unlike the
        // pieces above it is not deleted here.
        SetUp();
        CSegmento* s = new CSegmento(0, 0, 0, 100, 0, 0);
        ASSERT_TRUE(doc.AggiungiEnteAlLivello(s, 1));
        doc.annulla.Close();
        doc.annulla.New(&doc, nullptr);
        const std::string prima = Dump(doc);
        allocazioniPrimaDelGuasto = k;
        // There is no try around this call: the conversion has to deal with the failure itself and
        // report it as 0.
        const int n = doc.InSegmentiQuantita(s, 30);
        allocazioniPrimaDelGuasto = 0;
        // The result is either 30 or 0; a number in between would mean a drawing left half
        // converted.
        if (n == 30) break;
        EXPECT_EQ(n, 0);
        EXPECT_EQ(Dump(doc), prima);
        ++fallimenti;
        ASSERT_LT(k, 100000);
    }
    EXPECT_GT(fallimenti, 30);
    // The failures must also have been reported to the user, so at least one message has been
    // recorded.
    EXPECT_FALSE(messaggi.Mostrati().empty());
}
