// Exploding blocks: copies on their layers with the origin name, nested names, recursion, the
// blocks layer, nested copies met later in the same run, one undo, and the registered hook.
#include "SupportoCostruzioni.h"
#include "blocks/CBlocco.h"
#include "entities/CArco.h"
#include "construction/Registra.h"
#include "document/EntiComposti.h"

namespace {

class Blocchi : public Costruzioni
{
protected:
    void SetUp() override
    {
        Costruzioni::SetUp();
        PreparaLivelli(doc, 3);
        doc.livelli.Add(new CLivello(LIVELLO_BLOCCHI, "Blocchi", 0, 1, 0, LIVELLO_STANDARD));
        doc.annulla.Clear();
    }
    static CEnte* Membro(CEnte* e, int livello)
    {
        e->numeroLivello = livello;
        return e;
    }
    static CBlocco* Blocco(const char* nome, std::vector<CEnte*> membri, int livello)
    {
        auto* b = new CBlocco(nome, 0, 0);
        for (CEnte* m : membri) b->AggiungiEnte(m);
        b->Ricalcola();
        b->numeroLivello = livello;
        return b;
    }
    static CString Origine(CEnte* e)
    {
        CString s;
        e->LeggiAttributoStringa(-3, s);
        return s;
    }
};

} // namespace

TEST_F(Blocchi, EsplodiTreSegmentiEUnAnnulla)
{
    CBlocco* b = Blocco("Flangia",
                        {Membro(new CSegmento(0, 0, 0, 1, 0, 0), 1), Membro(new CSegmento(1, 0, 0, 1, 1, 0), 2),
                         Membro(new CSegmento(1, 1, 0, 0, 0, 0), LIVELLO_BLOCCHI)},
                        0);
    ASSERT_TRUE(doc.AggiungiEnteAlLivello(b, 0));
    const std::string prima = Dump(doc);
    doc.annulla.New(&doc, nullptr);
    EXPECT_TRUE(doc.EsplodiBlocco(b, false, true, nullptr));
    doc.annulla.Close();
    EXPECT_TRUE(b->Cancellato());
    std::vector<CEnte*> v = Presenti(doc);
    ASSERT_EQ(v.size(), 3u);
    for (CEnte* e : v) {
        EXPECT_EQ(Origine(e), "Flangia");
        EXPECT_EQ(e->Tipo(), ENTE_SEGMENTO);
    }
    // On their own layers, selected; the member of the blocks layer on the block's, not selected.
    std::map<int, bool> livelli;
    for (CEnte* e : v) livelli[e->numeroLivello] = e->Evidenziato();
    EXPECT_EQ(livelli, (std::map<int, bool>{{0, false}, {1, true}, {2, true}}));
    EXPECT_TRUE(doc.Annulla());
    EXPECT_EQ(Dump(doc), prima);
    // Not a block: false, nothing changes.
    EXPECT_FALSE(doc.EsplodiBlocco(b->enti[0], false, true, nullptr));
}

TEST_F(Blocchi, AnnidatiNomiERicorsione)
{
    auto crea = [&] {
        CBlocco* a = Blocco("Dado", {Membro(new CSegmento(0, 0, 0, 1, 0, 0), 1)}, 1);
        CBlocco* c = Blocco("Vite", {Membro(new CSegmento(0, 1, 0, 1, 1, 0), 1)}, 1);
        CBlocco* esterno = Blocco("Gruppo", {a, c}, 0);
        EXPECT_TRUE(doc.AggiungiEnteAlLivello(esterno, 0));
        return esterno;
    };
    CBlocco* esterno = crea();
    EXPECT_TRUE(doc.EsplodiBlocco(esterno, false, false, nullptr));
    std::vector<std::string> nomi;
    for (CEnte* e : Presenti(doc))
        if (auto* b = dynamic_cast<CBlocco*>(e)) nomi.push_back(static_cast<const char*>(b->nome));
    EXPECT_EQ(nomi, (std::vector<std::string>{"Gruppo.1", "Gruppo.2"}));
    // Exploding a copy further keeps the outermost origin.
    CEnte* copia = nullptr;
    for (CEnte* e : Presenti(doc))
        if (e->Tipo() == ENTE_BLOCCO) copia = e;
    EXPECT_TRUE(doc.EsplodiBlocco(copia, false, false, nullptr));
    for (CEnte* e : Presenti(doc))
        if (e->Tipo() == ENTE_SEGMENTO) {
            EXPECT_EQ(Origine(e), "Gruppo");
        }

    PreparaLivelli(doc, 3);
    esterno = crea();
    EXPECT_TRUE(doc.EsplodiBlocco(esterno, true, false, nullptr));
    std::vector<CEnte*> v = Presenti(doc);
    ASSERT_EQ(v.size(), 2u);
    for (CEnte* e : v) {
        EXPECT_EQ(e->Tipo(), ENTE_SEGMENTO);
        EXPECT_EQ(Origine(e), "Gruppo");
    }
}

TEST_F(Blocchi, SelezionatiAnnidatiSuLivelloSeguenteNellaStessaCorsa)
{
    CBlocco* interno = Blocco("Interno", {Membro(new CSegmento(0, 0, 0, 1, 0, 0), 2)}, 2);
    interno->Evidenzia(true);
    CBlocco* esterno = Blocco("Esterno", {interno, Membro(new CSegmento(0, 1, 0, 1, 1, 0), 0)}, 0);
    ASSERT_TRUE(doc.AggiungiEnteAlLivello(esterno, 0));
    esterno->Evidenzia(true);
    EXPECT_EQ(doc.EsplodiBlocchi(nullptr, true, false, false), 2);
    for (CEnte* e : Presenti(doc)) EXPECT_EQ(e->Tipo(), ENTE_SEGMENTO);
    EXPECT_EQ(Presenti(doc).size(), 2u);
}

TEST_F(Blocchi, AgganciRegistrati)
{
    RegistraCostruzioni();
    CEnte* membro = Membro(new CSegmento(0, 0, 0, 1, 0, 0), 1);
    CBlocco* b = Blocco("Uno", {membro}, 0);
    ASSERT_TRUE(doc.AggiungiEnteAlLivello(b, 0));
    CEnte* copia = EntiComposti().esplodiBlocco(&doc, b, membro);
    ASSERT_NE(copia, nullptr);
    EXPECT_NE(copia, membro);
    EXPECT_FALSE(copia->Cancellato());
    EXPECT_EQ(Origine(copia), "Uno");
    EntiComposti().esplodiBlocco = nullptr;
}

// A member picked inside a nested block and cut into segments: the outermost block is replaced by
// a copy holding the pieces where the member was (erasing the member alone left it drawn and
// written with its block); the drawing keeps one block; one undo gives the old block back.
TEST_F(Blocchi, MembroDiBloccoInSegmentiNellaCopiaDelBlocco)
{
    CArco* arco = new CArco(0, 0, 0, 2, 0, M_PI / 2);
    CBlocco* interno = Blocco("Interno", {Membro(arco, 1), Membro(new CSegmento(5, 0, 0, 6, 0, 0), 1)}, 1);
    CBlocco* esterno = Blocco("Esterno", {interno, Membro(new CSegmento(9, 9, 0, 10, 9, 0), 1)}, 0);
    ASSERT_TRUE(doc.AggiungiEnteAlLivello(esterno, 0));
    esterno->Evidenzia(true);
    doc.contaSelezionati = 1;
    const std::string prima = Dump(doc);
    doc.annulla.New(&doc, nullptr);
    const int pezzi = doc.InSegmentiQuantita(arco, 4);
    doc.annulla.Close();
    EXPECT_EQ(pezzi, 4);
    EXPECT_TRUE(esterno->Cancellato());
    EXPECT_FALSE(arco->Cancellato());
    std::vector<CEnte*> v = Presenti(doc);
    ASSERT_EQ(v.size(), 1u);
    auto* nuovo = dynamic_cast<CBlocco*>(v[0]);
    ASSERT_TRUE(nuovo);
    EXPECT_TRUE(nuovo->Evidenziato());
    ASSERT_EQ(nuovo->enti.GetSize(), 2);
    auto* dentro = dynamic_cast<CBlocco*>(nuovo->enti[0]);
    ASSERT_TRUE(dentro);
    // The four chords stand where the arc stood, before the block's own segment.
    ASSERT_EQ(dentro->enti.GetSize(), 5);
    for (INT_PTR i = 0; i < 4; ++i) {
        EXPECT_EQ(dentro->enti[i]->Tipo(), ENTE_SEGMENTO);
        EXPECT_EQ(dentro->enti[i]->proprietario, dentro);
        EXPECT_NEAR(std::hypot(dentro->enti[i]->geometria.x1, dentro->enti[i]->geometria.y1), 2, 1e-9);
    }
    EXPECT_NEAR(dentro->enti[4]->geometria.x1, 5, 1e-12);
    EXPECT_TRUE(doc.Annulla());
    EXPECT_EQ(Dump(doc), prima);
    EXPECT_FALSE(esterno->Cancellato());
}
