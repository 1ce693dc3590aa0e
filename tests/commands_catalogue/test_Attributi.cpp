// The attribute buttons: the move to the current layer and its attributes undone together; the
// current layer taking what the selection has in common.
#include "SupportoCatalogo.h"
#include "commands/catalogue/ServiziCatalogo.h"
#include "document/CLivello.h"
#include "entities/CSegmento.h"

namespace {

class Attributi : public ConCatalogo
{
protected:
    // conta lifts each new segment by 10, the first lying at y 10 and the second at y 20, so that
    // they never overlap. The segment is left highlighted as part of the selection.
    CEnte* Su(int livello, COLORREF colore, int stile)
    {
        auto* s = new CSegmento(CPuntoXYZ(10, 10 + 10 * conta), CPuntoXYZ(50, 10 + 10 * conta));
        ++conta;
        doc->AggiungiEnteAlLivello(s, livello);
        s->ImpostaColore(colore);
        s->ImpostaStile(stile);
        s->Evidenzia(true);
        return s;
    }
    int conta = 0;
};

TEST_F(Attributi, ModificaSpostaEDaGliAttributiInUnSoloPassoDiAnnulla)
{
    CLivello* zero = doc->livelli[0];
    zero->colore = RGB(1, 2, 3);
    zero->stile = 0;
    Su(1, RGB(200, 0, 0), 2);
    Su(1, RGB(0, 200, 0), 1);
    CEnte* giaQui = Su(0, RGB(9, 9, 9), 0);
    doc->AggiornaSelezione(false);
    // Writes layer, colour and style of the entities present into one string, so the state after
    // the undo can be compared in a single check, order included.
    const std::string prima = [&] {
        std::string s;
        for (CEnte* e : Presenti(doc)) s += std::to_string(e->numeroLivello) + ":" + std::to_string(e->Colore()) + ":" +
                                           std::to_string(e->Stile()) + " ";
        return s;
    }();
    // Read before both commands start, so the single step expected below is the total for 32812
    // and 33295 together.
    const int passi = doc->annulla.IndiceAnnulla();
    // Through the engine, as the router sends it: at once, the running command stays.
    Avvia(32812);
    G().AvviaComando(33295);
    EXPECT_EQ(G().Comando, 32812);
    EXPECT_EQ(doc->annulla.IndiceAnnulla() - passi, 1);
    EXPECT_FALSE(doc->annulla.IsOpen());
    const std::vector<CEnte*> dopo = Presenti(doc);
    ASSERT_EQ(dopo.size(), 3u);
    for (CEnte* e : dopo) {
        EXPECT_EQ(e->numeroLivello, 0);
        EXPECT_EQ(e->Colore(), RGB(1, 2, 3));
        EXPECT_EQ(e->Stile(), 0);
    }
    // Even the entity that was already on layer 0 is replaced instead of edited in place, which is
    // why the checks above read a fresh list and not the old pointers.
    EXPECT_TRUE(giaQui->Cancellato());
    ASSERT_TRUE(doc->Annulla());
    std::string ripristinato;
    for (CEnte* e : Presenti(doc))
        ripristinato += std::to_string(e->numeroLivello) + ":" + std::to_string(e->Colore()) + ":" +
                        std::to_string(e->Stile()) + " ";
    EXPECT_EQ(ripristinato, prima);
}

TEST_F(Attributi, DaSelezioneDueLivelliUnColore)
{
    AttributiTrovati visti;
    OperazioniCatalogo().mostraAttributi = [&](const AttributiTrovati& a) { visti = a; };
    Su(0, RGB(7, 7, 7), 0);
    Su(1, RGB(7, 7, 7), 2);
    CLivello* corrente = doc->livelloCorrente;
    G().AvviaComando(33296);
    // The function set above refers to the local visti, so the services are put back before the
    // test ends.
    OperazioniCatalogo() = ServiziCatalogo();
    // The two entities lie on different layers, so the current layer stays; their colour is
    // shared, so that layer takes it.
    EXPECT_EQ(doc->livelloCorrente, corrente);
    EXPECT_EQ(corrente->colore, RGB(7, 7, 7));
    // quanti counts distinct values: layers 0 and 1 give 2, the shared colour gives 1, styles 0
    // and 2 give 2.
    EXPECT_EQ(visti.livello.quanti, 2);
    EXPECT_EQ(visti.colore.quanti, 1);
    EXPECT_EQ(visti.stile.quanti, 2);
    EXPECT_EQ(visti.spessore.quanti, 1);
}

TEST_F(Attributi, SenzaSelezioneNienteCambia)
{
    int mostrati = 0;
    OperazioniCatalogo().mostraAttributi = [&](const AttributiTrovati&) { ++mostrati; };
    CEnte* e = Su(1, RGB(7, 7, 7), 2);
    e->Evidenzia(false);
    doc->AggiornaSelezione(false);
    // Closes the step of the setup before the index is read, so that a step left by either command
    // would show.
    doc->annulla.Close();
    CLivello* corrente = doc->livelloCorrente;
    const COLORREF colore = corrente->colore;
    const int passi = doc->annulla.IndiceAnnulla();
    G().AvviaComando(33295);
    G().AvviaComando(33296);
    OperazioniCatalogo() = ServiziCatalogo();
    EXPECT_EQ(mostrati, 0);
    EXPECT_EQ(doc->annulla.IndiceAnnulla(), passi);
    EXPECT_EQ(e->numeroLivello, 1);
    EXPECT_EQ(doc->livelloCorrente, corrente);
    EXPECT_EQ(corrente->colore, colore);
}

} // namespace
