// Dimension builders (which layer) and editors (one undo step; refusals shown, nothing changed).
#include "SupportoCostruzioni.h"
#include "../dimensions/FontQuotaProva.h"
#include "../support/Messaggi.h"
#include "construction/OpzioniQuota.h"
#include "dimensions/CQuota.h"
#include "dimensions/CStileQuota.h"
#include "entities/CCerchio.h"

// The current style draws its texts with the test font.
class Quote : public Costruzioni
{
protected:
    // May run more than once within a test, because the layer cases call it again themselves. The
    // check on bloccoFreccia keeps a repeated call from adding a second line to an arrow that
    // already has one.
    void SetUp() override
    {
        Costruzioni::SetUp();
        CStileQuota* s = StileQuotaCorrente();
        s->fileFont = font.stile.fileFont;
        s->fileSimboli = font.stile.fileSimboli;
        s->altezzaCaratteri = font.stile.altezzaCaratteri;
        s->altezzaFreccia = 1.0;
        if (s->bloccoFreccia.ContaEnti() == 0) s->bloccoFreccia.AggiungiEnte(new CSegmento(0, 0, 0, -1, 0, 0));
    }
    void TearDown() override
    {
        // The current style is reached through a function and not held by the fixture, so it is
        // released here to keep these changes from reaching other tests.
        LiberaStileQuotaCorrente();
        Costruzioni::TearDown();
    }
    AmbienteFontQuota font{1.0};
    MessaggiRegistrati messaggi;
    OpzioniQuota opzioni;
};

TEST_F(Quote, IlGruppoSceglieIlLivello)
{
    struct Caso
    {
        const char* nome;
        int usa, numero;
        bool sospeso;
        int livelloAtteso; // -1: not added
        bool segnalato;
    };
    // Entry 1 of usaLivello and livello governs the radius dimension built below. livelloAtteso is
    // an index into doc.livelli, whereas numero is a layer number, and 7 matches no layer in the
    // drawing.
    const Caso casi[] = {
        {"livello corrente", 0, 1, false, 0, false},
        {"livello dello stile", 1, 1, false, 1, false},
        {"livello dello stile sospeso", 1, 1, true, -1, true},
        {"livello dello stile assente", 1, 7, false, -1, true},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        SetUp();
        // The recorder belongs to the fixture object and SetUp does not empty it, so messages from
        // earlier cases would otherwise be counted.
        messaggi.Svuota();
        CStileQuota* stile = StileQuotaCorrente();
        stile->usaLivello[1] = c.usa;
        stile->livello[1] = c.numero;
        const std::string prima = Dump(doc);
        doc.livelli[1]->Sospendi(c.sospeso);
        CCerchio cerchio(CPuntoXYZ(0, 0, 0), 5.0);
        CQuota* q = doc.CreaQuotaRaggio(&cerchio, CPuntoXYZ(8, 3, 0), 0, opzioni);
        EXPECT_EQ(messaggi.Mostrati().size(), c.segnalato ? 1u : 0u);
        // The suspension is lifted before any comparison, because prima was dumped before it was
        // applied. Otherwise the layer's own state could show up as a difference.
        doc.livelli[1]->Sospendi(false);
        if (c.livelloAtteso < 0) {
            EXPECT_EQ(q, nullptr);
            EXPECT_EQ(Dump(doc), prima);
            continue;
        }
        ASSERT_NE(q, nullptr);
        EXPECT_EQ(q->numeroLivello, doc.livelli[c.livelloAtteso]->numero);
        EXPECT_EQ(q->Genere(), QUOTA_RAGGIO);
        AnnullaRipristina(prima);
    }
}

TEST_F(Quote, ModificheInUnPasso)
{
    CCerchio cerchio(CPuntoXYZ(0, 0, 0), 5.0);
    CQuota* q = doc.CreaQuotaDiametro(&cerchio, CPuntoXYZ(8, 3, 0), 0, opzioni);
    ASSERT_NE(q, nullptr);
    // Closes the step that holds the creation and opens a new one, so the undo below takes back
    // only the move and leaves the original dimension in place.
    doc.annulla.Close();
    doc.annulla.New(&doc, nullptr);
    const std::string prima = Dump(doc);

    // A diameter has no lines to shorten: shown, nothing changed.
    EXPECT_EQ(doc.AccorciaQuota(CPuntoXYZ(8, 3, 0), q, 0.5), nullptr);
    ASSERT_EQ(messaggi.Testi().size(), 1u);
    EXPECT_EQ(messaggi.Testi()[0], "Impossibile accorciare le linee di questa quota!");
    EXPECT_EQ(Dump(doc), prima);
    // The refusal must also leave the open step empty, or the user would get an undo that does
    // nothing.
    EXPECT_TRUE(doc.annulla.PassoVuoto());

    // Moving builds a new dimension and marks the old one as deleted. The old object stays
    // readable through q, and undo brings it back.
    CQuota* nuova = doc.SpostaQuota(q, CPuntoXYZ(0, 9, 0));
    ASSERT_NE(nuova, nullptr);
    EXPECT_TRUE(q->Cancellato());
    EXPECT_EQ(nuova->numeroLivello, q->numeroLivello);
    EXPECT_NE(Dump(doc), prima);
    AnnullaRipristina(prima);
}

TEST_F(Quote, CatenaEAggiunte)
{
    const CPuntoXYZ punti[] = {{0, 0, 0}, {10, 0, 0}, {25, 0, 0}};
    CQuota* q = doc.CreaQuotaSeriale(nullptr, punti, 3, CPuntoXYZ(12, 8, 0), 0, opzioni);
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->Genere(), QUOTA_SERIE);
    // A single point leaves nothing to measure, so the builder returns null.
    EXPECT_EQ(doc.CreaQuotaProgressiva(nullptr, punti, 1, CPuntoXYZ(12, 8, 0), 0, opzioni), nullptr);
    doc.annulla.Close();
    doc.annulla.New(&doc, nullptr);
    const std::string prima = Dump(doc);

    // A segment adds both of its ends to the chain, in one step.
    CSegmento s(40, 0, 0, 55, 0, 0);
    CQuota* nuova = doc.AggiungiAQuota(q, &s, CPuntoXYZ(40, 0, 0));
    ASSERT_NE(nuova, nullptr);
    EXPECT_TRUE(q->Cancellato());
    // The segment is picked at its near end, x = 40. Only if the far end at 55 was added too does
    // the extent pass 50.
    EXPECT_GT(nuova->Estensione().xmax, 50);
    EXPECT_TRUE(messaggi.Mostrati().empty());
    AnnullaRipristina(prima);
}
