// Blocks in the document through the registered hooks: exploding a picked block inside an undo
// step, and the rules for pieces (types −1 and −7).
#include <gtest/gtest.h>

#include "SupportoBlocchi.h"
#include "blocks/Registra.h"
#include "document/CLivello.h"
#include "document/EntiComposti.h"
#include "document/SupportoDocumento.h"
#include "geometry/Trasformazione.h"
#include "support/Messaggi.h"

namespace {

// The hooks live in one shared table, which the destructor puts back to its empty state. The tests
// create this object before the document, so the document is destroyed while the hooks are still
// registered.
struct Registrati
{
    Registrati() { RegistraBlocchi(); }
    ~Registrati() { EntiComposti() = ServiziEntiComposti(); }
};

// A document with two layers and on layer 1 a block of two segments and a nested block.
struct Disegno
{
    Disegno()
    {
        PreparaLivelli(doc, 2);
        doc.AggiungiEnteAlLivello(Segmento(-50, -50, -40, -50), 0);
        blocco = new CBlocco("blocco", 0, 0);
        primo = Segmento(0, 0, 10, 0);
        secondo = Segmento(0, 10, 10, 10);
        auto* annidato = new CBlocco("annidato", 30, 0);
        interno = Segmento(30, 0, 30, 10);
        annidato->AggiungiEnte(interno);
        blocco->AggiungiEnte(primo);
        // The order of these calls fixes the indexes used later: the two segments at 0 and 1, the
        // nested block at 2.
        blocco->AggiungiEnte(secondo);
        blocco->AggiungiEnte(annidato);
        blocco->colore = 0x00FF00;
        blocco->Ricalcola();
        doc.AggiungiEnteAlLivello(blocco, 1);
        // Dropping the history of the setup leaves only the step made by the test, so a single
        // Annulla leads back to exactly this state.
        doc.annulla.Clear();
    }
    CVantrelDoc doc;
    CBlocco* blocco;
    // These pointers only observe; the entities belong to the block, which has been handed to the
    // document.
    CEnte* primo;
    CEnte* secondo;
    CEnte* interno;
};

} // namespace

TEST(EsplodiBlocco, IMembriPrendonoIlPostoDelBloccoELAnnullaLoRimette)
{
    Registrati registrati;
    Disegno d;
    const std::string prima = Dump(d.doc);
    ASSERT_TRUE(d.doc.annulla.New(&d.doc, nullptr));
    // The picked member is passed in and its counterpart in the document is returned: equal
    // geometry, but another object on the block's layer and without an owner. The block is only
    // marked as deleted and keeps its own members, which is why d.secondo can still be read and
    // undo can bring the block back.
    CEnte* nuovo = EntiComposti().esplodiBlocco(&d.doc, d.blocco, d.secondo);
    d.doc.annulla.Close();
    ASSERT_NE(nuovo, nullptr);
    EXPECT_NE(nuovo, d.secondo);
    EXPECT_TRUE(ElementiIdentici(nuovo->geometria, d.secondo->geometria));
    EXPECT_EQ(nuovo->numeroLivello, 1);
    EXPECT_EQ(nuovo->proprietario, nullptr);
    EXPECT_TRUE(d.blocco->Cancellato());
    CLivello* livello = d.doc.TrovaLivello(1);
    int presenti = 0;
    // The exploded block stays in the layer's list, so deleted entries are skipped; what remains
    // is two segments and the nested block.
    for (INT_PTR i = 0; i < livello->enti.GetSize(); ++i) presenti += !livello->enti[i]->Cancellato();
    EXPECT_EQ(presenti, 3);
    EXPECT_NE(Dump(d.doc), prima);

    ASSERT_TRUE(d.doc.Annulla());
    EXPECT_EQ(Dump(d.doc), prima);
    EXPECT_FALSE(d.blocco->Cancellato());
    ASSERT_TRUE(d.doc.Ripristina());
    EXPECT_TRUE(d.blocco->Cancellato());
}

TEST(EsplodiBlocco, UnMembroAnnidatoERappresentatoDalSuoBlocco)
{
    Registrati registrati;
    Disegno d;
    // Exploding opens one level only. The picked segment sits inside the nested block, so the
    // result is that block, now on its own and no longer marked as nested.
    CEnte* nuovo = EntiComposti().esplodiBlocco(&d.doc, d.blocco, d.interno);
    auto* blocco = dynamic_cast<CBlocco*>(nuovo);
    ASSERT_NE(blocco, nullptr);
    EXPECT_EQ(blocco->nome, "annidato");
    EXPECT_FALSE(blocco->annidato);
    EXPECT_EQ(EntiComposti().esplodiBlocco(&d.doc, d.blocco, d.primo), nullptr); // already gone
    EXPECT_EQ(EntiComposti().tipoBlocco(d.blocco), BLOCCO_SEMPLICE);
    CSegmento segmento(CPuntoXYZ(0, 0), CPuntoXYZ(1, 1));
    EXPECT_EQ(EntiComposti().tipoBlocco(&segmento), 0);
}

TEST(EsplodiBlocco, LaScelta_DiUnMembroChiedeEDivideSoloIBlocchiSemplici)
{
    // Only a simple block leads to a question. Yes splits it and returns the new segment, no
    // returns nothing, and a piece is left whole without asking while the search returns its
    // original member.
    struct Caso
    {
        int tipo;
        int risposta;
        bool domanda;
        bool diviso;
    } casi[] = {
        {BLOCCO_SEMPLICE, IDYES, true, true},
        {BLOCCO_SEMPLICE, IDNO, true, false},
        {BLOCCO_PEZZO, IDYES, false, false},
        {BLOCCO_PEZZO_QUANTITA, IDYES, false, false},
    };
    for (const Caso& c : casi) {
        Registrati registrati;
        Disegno d;
        d.blocco->tipoBlocco = c.tipo;
        const std::string prima = Dump(d.doc);
        MessaggiRegistrati messaggi;
        // The answer has to be queued before the search, which asks its question while it runs.
        messaggi.Rispondi(c.risposta);
        // The point is 0.5 above the second segment and 10.5 above the first, so the second is the
        // one picked.
        CPuntoXYZ punto(5, 10.5);
        CQuadrotto finestra(-100, -100, 100, 100);
        CEnte* trovato = d.doc.CercaEnte(punto, &finestra, ENTE_SEGMENTO, 0x01 | CERCA_ESPLODI_BLOCCO, false, -1,
                                         false, false, 0, 0, -1);
        EXPECT_EQ(messaggi.Mostrati().size(), c.domanda ? 1u : 0u) << c.tipo;
        EXPECT_EQ(d.blocco->Cancellato(), c.diviso) << c.tipo;
        if (c.diviso) {
            ASSERT_NE(trovato, nullptr);
            EXPECT_NE(trovato, d.secondo);
            EXPECT_TRUE(ElementiIdentici(trovato->geometria, d.secondo->geometria));
            // The test opens no undo step here, so the search must have recorded the split by
            // itself.
            ASSERT_TRUE(d.doc.Annulla());
            EXPECT_EQ(Dump(d.doc), prima);
        } else if (c.domanda) {
            EXPECT_EQ(trovato, nullptr);
        } else {
            EXPECT_EQ(trovato, d.secondo) << c.tipo;
        }
    }
}

TEST(EsplodiBlocco, LeCopieRipetuteDeiPezziContanoLeRipetizioni)
{
    for (int tipo : {BLOCCO_SEMPLICE, BLOCCO_PEZZO, BLOCCO_PEZZO_QUANTITA, BLOCCO_VENTOSA}) {
        Registrati registrati;
        Disegno d;
        d.blocco->tipoBlocco = tipo;
        d.blocco->Evidenzia(true);
        Trasformazione t;
        InizializzaTrasformazione(&t);
        ImpostaDestinazioneTrasformazione(&t, 100, 0);
        CLivello* livello = d.doc.TrovaLivello(1);
        d.doc.annulla.New(&d.doc, nullptr);
        livello->Ripeti(1, &d.doc.annulla, t, true, nullptr, true, false);
        d.doc.annulla.Close();
        CBlocco* copia = nullptr;
        // The block was alone on this layer, so an entry that is not the original must be the
        // copy.
        for (INT_PTR i = 0; i < livello->enti.GetSize(); ++i)
            if (livello->enti[i] != d.blocco) copia = dynamic_cast<CBlocco*>(livello->enti[i]);
        ASSERT_NE(copia, nullptr) << tipo;
        EXPECT_NE(copia->enti[0], d.blocco->enti[0]);
        // The copy's insertion point moves with the shift of 100.
        EXPECT_NEAR(copia->Inserimento().x - d.blocco->Inserimento().x, 100, 1e-9);
        const bool pezzo = tipo == BLOCCO_PEZZO || tipo == BLOCCO_PEZZO_QUANTITA;
        // Only the two piece types get a repetition number on the copy, and the original is never
        // given one.
        EXPECT_EQ(copia->TipoAttributo(ATTRIBUTO_NUMERO_RIPETIZIONI) == ATTRIBUTO_INTERO, pezzo) << tipo;
        EXPECT_EQ(d.blocco->TipoAttributo(ATTRIBUTO_NUMERO_RIPETIZIONI), ATTRIBUTO_LIBERO);
    }
}

// Trimming a block against a boundary cuts its members on the pick point's side, nested ones
// too, in the caller's undo step; without blocks in the program run the block is refused.
TEST(AccorciaBlocco, IMembriTagliatiDalConfineInUnPasso)
{
    Registrati registrati;
    Disegno d;
    // The boundary runs along x = 5 and the pick at (2, 0) is left of it, so both segments shrink
    // from 0..10 to 0..5.
    CEnte* confine = Segmento(5, -20, 5, 20);
    d.doc.AggiungiEnteAlLivello(confine, 0);
    d.doc.annulla.Clear();
    const std::string prima = Dump(d.doc);
    // The engine's step around the operation.
    ASSERT_TRUE(d.doc.annulla.New(&d.doc, nullptr));
    CEnte* nuovo = d.doc.AccorciaOAllunga(confine, nullptr, d.blocco, CPuntoXYZ(2, 0), false);
    d.doc.annulla.Close();
    ASSERT_NE(nuovo, nullptr);
    ASSERT_EQ(nuovo->Tipo(), ENTE_BLOCCO);
    // Trimming builds a replacement and marks the old block as deleted, which is what lets undo
    // return to the same dump.
    EXPECT_TRUE(d.blocco->Cancellato());
    // Both segments keep their left halves; the nested block beyond the cut is emptied.
    CArrayEnti* membri = nuovo->SottoEnti();
    ASSERT_NE(membri, nullptr);
    int segmenti = 0;
    for (INT_PTR i = 0; i < membri->GetSize(); ++i) {
        CEnte* m = membri->GetAt(i);
        // The nested block may still be in the list, so it is passed over and only segments are
        // measured.
        if (m->Tipo() != ENTE_SEGMENTO) continue;
        ++segmenti;
        EXPECT_NEAR(m->ingombro.xmin, 0, 1e-9);
        EXPECT_NEAR(m->ingombro.xmax, 5, 1e-9);
        EXPECT_EQ(m->proprietario, nuovo);
    }
    EXPECT_EQ(segmenti, 2);
    // The extents must follow the cut: the nested block at x = 30 no longer stretches them.
    EXPECT_NEAR(nuovo->ingombro.xmax, 5, 1e-9);
    EXPECT_EQ(nuovo->numeroLivello, 1);
    ASSERT_TRUE(d.doc.Annulla());
    EXPECT_EQ(Dump(d.doc), prima);

    // With this one hook removed the document must refuse the block and stay unchanged. The rest
    // of the table needs no care, since the destructor of Registrati resets it.
    EntiComposti().accorciaBlocco = nullptr;
    EXPECT_EQ(d.doc.AccorciaOAllunga(confine, nullptr, d.blocco, CPuntoXYZ(2, 0), false), nullptr);
    EXPECT_EQ(Dump(d.doc), prima);
}

// A boundary shorter than the block, crossing none of its members: every member lies right of
// its line, so a pick on the right keeps them all, whichever way the boundary runs and wherever
// along it the pick falls (past its ends too).
TEST(AccorciaBlocco, IlLatoSecondoLaRettaDelConfineNonLaSuaDistanza)
{
    struct Caso
    {
        const char* descrizione;
        double x1, y1, x2, y2;
        CPuntoXYZ scelta;
    };
    // The first two cases differ only in the boundary's direction, which flips the sign of a side
    // test but must not flip the result. In the third the pick at y = 0 is past the boundary's
    // lower end at y = 4.
    const Caso casi[] = {
        {"confine in su, scelta di fianco", 3, 4, 3, 6, CPuntoXYZ(20, 5)},
        {"confine in giù, scelta di fianco", 3, 6, 3, 4, CPuntoXYZ(20, 5)},
        {"scelta oltre la fine del confine", 3, 4, 3, 6, CPuntoXYZ(8, 0)},
    };
    Registrati registrati;
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.descrizione);
        // Each case trims its own fresh document, because the operation replaces the block.
        Disegno d;
        CEnte* confine = Segmento(c.x1, c.y1, c.x2, c.y2);
        d.doc.AggiungiEnteAlLivello(confine, 0);
        d.doc.annulla.Clear();
        ASSERT_TRUE(d.doc.annulla.New(&d.doc, nullptr));
        CEnte* nuovo = d.doc.AccorciaOAllunga(confine, nullptr, d.blocco, c.scelta, false);
        d.doc.annulla.Close();
        ASSERT_NE(nuovo, nullptr);
        CArrayEnti* membri = nuovo->SottoEnti();
        ASSERT_NE(membri, nullptr);
        ASSERT_EQ(membri->GetSize(), 3);
        // Only the two segments are measured here. They still run from 0 to 10 although the line x
        // = 3, if prolonged, would cross them: the side is judged on the whole line, but the cut
        // needs a real crossing.
        for (INT_PTR i = 0; i < 2; ++i) {
            EXPECT_NEAR(membri->GetAt(i)->ingombro.xmin, 0, 1e-9);
            EXPECT_NEAR(membri->GetAt(i)->ingombro.xmax, 10, 1e-9);
        }
        EXPECT_NEAR(nuovo->ingombro.xmin, 0, 1e-9);
        // The right edge at 30 comes from the nested block, which must be kept with its segment.
        EXPECT_NEAR(nuovo->ingombro.xmax, 30, 1e-9);
    }
}
