// A block made of the selection through the block list 448, exploded back; cancelled lists give
// the selection back.
#include "../construction/SupportoCostruzioni.h"
#include <cstdio>

#include "blocks/CBlocco.h"
#include "blocks/Disposizione.h"
#include "blocks/Librerie.h"
#include "blocks/LibrerieDialogo.h"
#include "blocks/Registra.h"
#include "../support/Messaggi.h"
#include "blocks/ElencoBlocchi.h"
#include "platform/ui/ProvaDialoghi.h"

namespace {

class BlocchiDaSelezione : public Costruzioni
{
protected:
    void SetUp() override
    {
        Costruzioni::SetUp();
        doc.annulla.Close();
        for (int i = 0; i < 3; ++i) {
            auto* s = new CSegmento(0, i, 0, 10, i, 0);
            EXPECT_TRUE(doc.AggiungiEnte(s));
            s->Evidenzia(true);
        }
        doc.AggiornaSelezione(false);
        doc.annulla.Clear();
    }
};

} // namespace

TEST_F(BlocchiDaSelezione, AnnullatoRestituisceLaSelezione)
{
    const std::string prima = Dump(doc, true);
    DialoghiRegistrati dialoghi;
    dialoghi.Registra(IDD_ELENCO_BLOCCHI, [](CWnd& w) { static_cast<CDialog&>(w).EndDialog(IDCANCEL); });
    EXPECT_EQ(doc.CreaBlocco(false), nullptr);
    EXPECT_EQ(Dump(doc, true), prima);
    EXPECT_EQ(doc.contaSelezionati, 3);
    EXPECT_FALSE(doc.annulla.CanUndo());
}

// A block among the selection: cancelled, it is the drawing's own again (no owner, not nested); made,
// the original taken away keeps what it was, for the undo to give back. It pointed at the
// discarded block and the next repaint or save read freed memory.
TEST_F(BlocchiDaSelezione, UnBloccoNellaSelezioneRestaDelDisegno)
{
    auto* interno = new CBlocco("Interno", 0, 0);
    interno->AggiungiEnte(new CSegmento(0, 50, 0, 10, 50, 0));
    interno->Ricalcola();
    ASSERT_TRUE(doc.AggiungiEnte(interno));
    interno->Evidenzia(true);
    doc.AggiornaSelezione(false);
    doc.annulla.Clear();
    ASSERT_EQ(interno->proprietario, nullptr);
    ASSERT_FALSE(interno->annidato);
    for (const int risposta : {IDCANCEL, IDOK}) {
        DialoghiRegistrati dialoghi;
        dialoghi.Registra(IDD_ELENCO_BLOCCHI, [risposta](CWnd& w) { static_cast<CDialog&>(w).EndDialog(risposta); });
        CBlocco* fatto = doc.CreaBlocco(false);
        EXPECT_EQ(fatto != nullptr, risposta == IDOK);
        EXPECT_EQ(interno->proprietario, nullptr) << risposta;
        EXPECT_FALSE(interno->annidato) << risposta;
        if (!fatto) continue;
        // The copy inside is the new block's, nested.
        bool trovato = false;
        for (INT_PTR i = 0; i < fatto->enti.GetSize(); ++i)
            if (auto* b = dynamic_cast<CBlocco*>(fatto->enti[i])) {
                trovato = true;
                EXPECT_EQ(b->proprietario, fatto);
                EXPECT_TRUE(b->annidato);
            }
        EXPECT_TRUE(trovato);
        EXPECT_TRUE(doc.Annulla());
        EXPECT_FALSE(interno->Cancellato());
    }
}

TEST_F(BlocchiDaSelezione, CreaEdEsplodi)
{
    const std::string prima = Dump(doc);
    DialoghiRegistrati dialoghi;
    dialoghi.Registra(IDD_ELENCO_BLOCCHI, [](CWnd& w) { static_cast<CDialog&>(w).EndDialog(IDOK); });
    CBlocco* blocco = doc.CreaBlocco(false);
    ASSERT_NE(blocco, nullptr);
    std::vector<CEnte*> v = Presenti(doc);
    ASSERT_EQ(v.size(), 1u);
    EXPECT_EQ(v[0], blocco);
    EXPECT_EQ(blocco->enti.GetSize(), 3);
    // Exploded in one step: three segments equal to the first ones, selected, named after the block.
    doc.annulla.New(&doc, nullptr);
    EXPECT_EQ(doc.EsplodiBlocchi(blocco, false, false, false), 1);
    doc.annulla.Close();
    EXPECT_EQ(Dump(doc), prima);
    v = Presenti(doc);
    ASSERT_EQ(v.size(), 3u);
    for (CEnte* e : v) {
        EXPECT_TRUE(e->Evidenziato());
        CString origine;
        e->LeggiAttributoStringa(-3, origine);
        EXPECT_EQ(origine, blocco->nome);
    }
    EXPECT_TRUE(doc.Annulla());
    v = Presenti(doc);
    ASSERT_EQ(v.size(), 1u);
    EXPECT_EQ(v[0], blocco);
    // And the block's own step undone: the three segments again.
    EXPECT_TRUE(doc.Annulla());
    EXPECT_EQ(Dump(doc), prima);
}

TEST_F(BlocchiDaSelezione, UnisciABlocco)
{
    auto* b = new CBlocco("Uno", 0, 0);
    b->AggiungiEnte(new CSegmento(0, 50, 0, 10, 50, 0));
    b->Ricalcola();
    ASSERT_TRUE(doc.AggiungiEnte(b));
    doc.annulla.Clear();
    CEnte* altro = Presenti(doc)[0];
    EXPECT_EQ(doc.UnisciABlocco(b, b), nullptr);
    EXPECT_EQ(doc.UnisciABlocco(nullptr, altro), nullptr);
    doc.annulla.New(&doc, nullptr);
    CBlocco* nuovo = doc.UnisciABlocco(b, altro);
    doc.annulla.Close();
    ASSERT_NE(nuovo, nullptr);
    EXPECT_EQ(nuovo->enti.GetSize(), 2);
    EXPECT_TRUE(b->Cancellato());
    EXPECT_TRUE(altro->Cancellato());
    // The two selected segments left join the new block in one step.
    CBlocco* terzo = doc.UnisciSelezioneABlocco(nuovo);
    ASSERT_NE(terzo, nullptr);
    EXPECT_EQ(terzo->enti.GetSize(), 4);
    EXPECT_EQ(Presenti(doc).size(), 1u);
    EXPECT_TRUE(doc.Annulla());
    EXPECT_EQ(Presenti(doc).size(), 3u);
    // A plain block is no arrangement.
    EXPECT_FALSE(doc.ModificaDisposizione(nuovo));
}

TEST_F(Costruzioni, DisposizioneConLeVociDellaLibreriaGlobale)
{
    RegistraBlocchi();
    doc.livelli.Add(new CLivello(LIVELLO_BLOCCHI, "Blocchi", 0, 1, 0, LIVELLO_STANDARD));
    auto Blocco = [](const char* nome, std::vector<CEnte*> membri, int livello) {
        auto* b = new CBlocco(nome, 0, 0);
        for (CEnte* m : membri) b->AggiungiEnte(m);
        b->Ricalcola();
        b->numeroLivello = livello;
        return b;
    };
    // A library drawing holding the block "Ruota".
    const CString libreria = CartellaTest() + "/libreria.qdx";
    {
        CVantrelDoc lib;
        PreparaLivelli(lib, 1);
        ASSERT_TRUE(lib.AggiungiEnte(Blocco("Ruota", {new CSegmento(0, 0, 0, 5, 0, 0)}, 0)));
        ASSERT_TRUE(lib.ScriviDisegno(libreria, 0xFFFF, true));
    }
    CStringArray voci;
    voci.Add(libreria + "#Ruota");
    voci.Add(libreria + "#Manca");
    ASSERT_TRUE(ScriviLibrerieGlobali(voci));
    // The drawing's own block of that name (any case) is the one offered, marked as found again.
    CBlocco* proprio = Blocco("RUOTA", {new CSegmento(0, 0, 0, 1, 0, 0)}, LIVELLO_BLOCCHI);
    ASSERT_TRUE(doc.AggiungiEnteAlNumero(proprio, LIVELLO_BLOCCHI, false));
    CDisposizione disposizione;
    MessaggiRegistrati messaggi;

    // Cancel on the missing block's question: no dialog, false, the list untouched.
    messaggi.Rispondi(IDCANCEL);
    EXPECT_FALSE(doc.ParametriDisposizione(&disposizione));
    ASSERT_EQ(messaggi.Testi().size(), 1u);
    EXPECT_NE(messaggi.Testi()[0].Find("\"Manca\""), -1);
    EXPECT_EQ(proprio->marca, 12);
    CStringArray lette;
    ASSERT_TRUE(LeggiLibrerieGlobali(lette));
    EXPECT_EQ(lette.GetSize(), 2);

    // Yes strikes the entry off and writes the list back; the dialog then opens.
    messaggi.Svuota();
    messaggi.Rispondi(IDYES);
    int aperti = 0;
    {
        DialoghiRegistrati dialoghi;
        dialoghi.RegistraProssimo([&](CWnd& w) {
            ++aperti;
            CliccaControllo(w, IDCANCEL);
        });
        EXPECT_FALSE(doc.ParametriDisposizione(&disposizione));
    }
    EXPECT_EQ(aperti, 1);
    ASSERT_TRUE(LeggiLibrerieGlobali(lette));
    ASSERT_EQ(lette.GetSize(), 1);
    EXPECT_STREQ(lette[0], libreria + "#Ruota");

    // Without a contained block, the one chosen last in the import dialog becomes it.
    {
        CBlocco scelto("Scelto", 0, 0);
        scelto.AggiungiEnte(new CSegmento(0, 0, 0, 2, 0, 0));
        scelto.Ricalcola();
        CDialogoImportaBlocchi importa;
        ASSERT_EQ(DialogoImportaBlocchiCorrente(), &importa);
        importa.m_pCorrente = &scelto;
        DialoghiRegistrati dialoghi;
        dialoghi.RegistraProssimo([](CWnd& w) { CliccaControllo(w, IDCANCEL); });
        EXPECT_FALSE(doc.ParametriDisposizione(&disposizione));
        importa.m_pCorrente = nullptr;
    }
    EXPECT_STREQ(disposizione.bloccoContenuto.nome, "Scelto");
    EXPECT_EQ(disposizione.bloccoContenuto.enti.GetSize(), 1);
    EXPECT_EQ(DialogoImportaBlocchiCorrente(), nullptr);
    std::remove(PercorsoLibrerieGlobali());
}
