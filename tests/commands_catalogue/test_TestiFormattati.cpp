// The text commands on the real formatted text and its dialog: placing (OK, Cancel, emptied),
// editing in one undo step, old texts converted with their height and descent, formatted texts
// turned into outline blocks on their own layer (also inside a block), one or all selected.
#include <cmath>

#include "SupportoCatalogo.h"
#include "blocks/CBlocco.h"
#include "entities/CSegmento.h"
#include "commands/catalogue/ServiziCatalogo.h"
#include "document/CLivello.h"
#include "entities/CTesto.h"
#include "support/Livelli.h"
#include "support/Messaggi.h"
#include "text/dialogs/DialogoTestoDWG.h"
#include "text/entity/CTestoDWG.h"

namespace {

// Runs the text commands with the real formatted text and its dialog, from the pick to the undo.
// SetUp registers the real operations in the shared table and prepares the layers, and TearDown
// puts the defaults back. A test closes the preparation step, notes the live entities and the undo
// index, then clicks with the dialog answer already registered. Afterwards it checks what was
// added, on which layer, and in how many steps; where something was converted or edited, one undo
// must give back exactly the entities noted before.
class TestiFormattati : public ConCatalogo
{
protected:
    void SetUp() override
    {
        ConCatalogo::SetUp();
        RegistraOperazioniTesti();
        // The tests use layers 0 to 3, so four are needed.
        PreparaLivelli(*doc, 4);
    }
    void TearDown() override
    {
        OperazioniCatalogo() = ServiziCatalogo();
        ConCatalogo::TearDown();
    }
    // Ricalcola comes after the fields it depends on and before the text is added. The layer
    // number is also set first, because the text is filed under its own layer and not under the
    // current one.
    CTestoDWG* Formattato(double x, double y, const char* s, int livello)
    {
        auto* t = new CTestoDWG(s);
        t->altezzaTesto = 20;
        t->allineamento = 7;
        t->ImpostaInserimento(x, y);
        t->numeroLivello = livello;
        t->Ricalcola();
        EXPECT_TRUE(doc->AggiungiEnteNelSuoLivello(t));
        return t;
    }
    void Clicca(CPuntoXYZ p)
    {
        Muovi(p);
        Clic(p);
    }
    static CPuntoXYZ Centro(CEnte* e)
    {
        const CQuadrotto q = e->Estensione();
        return CPuntoXYZ((q.xmin + q.xmax) / 2, (q.ymin + q.ymax) / 2);
    }
    // The next text dialog: the text typed (none: Cancel).
    static void RispondiTesto(DialoghiRegistrati& dialoghi, const char* testo)
    {
        // The handler is tied to the identifier of the text dialog, and this is what makes the
        // cast to its class valid. The cast is needed to fill the rich text control, which is a
        // member of the dialog.
        dialoghi.Registra(IDD_TESTO_DWG, [testo](CWnd& w) {
            auto& d = static_cast<CDialogoTestoDWG&>(w);
            if (!testo) {
                CliccaControllo(d, IDCANCEL);
                return;
            }
            d.m_Ricco.SetWindowText(testo);
            CliccaControllo(d, IDOK);
        });
    }
    // The type tag is checked before each cast, and the order of the input is kept.
    static std::vector<CTestoDWG*> SoloFormattati(const std::vector<CEnte*>& v)
    {
        std::vector<CTestoDWG*> r;
        for (CEnte* e : v)
            if (e->Tipo() == ENTE_TESTODWG) r.push_back(static_cast<CTestoDWG*>(e));
        return r;
    }
};

TEST_F(TestiFormattati, TestoNelRiquadroConIlDialogo)
{
    // A current layer other than the first shows that a new text really takes the current one.
    doc->livelloCorrente = doc->livelli[2];
    doc->annulla.Close();
    struct Caso
    {
        const char* nome;
        const char* testo; // none: Cancel
        bool aggiunto;
    };
    // Confirming an emptied dialog counts as Cancel when placing: no entity and no undo step.
    const Caso casi[] = {{"OK", "Vantrel", true}, {"Annulla", nullptr, false}, {"Svuotato", "", false}};
    double y = 50;
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        const std::vector<CEnte*> prima = Presenti(doc);
        const int passi = doc->annulla.IndiceAnnulla();
        Avvia(33403);
        {
            DialoghiRegistrati dialoghi;
            RispondiTesto(dialoghi, c.testo);
            // The corners are given bottom-left and then top-right, so the expected insertion
            // point, (10, y + 40), is neither of the two clicks but is made from both.
            Clicca(CPuntoXYZ(10, y));
            Clicca(CPuntoXYZ(200, y + 40));
        }
        const std::vector<CTestoDWG*> nuovi = SoloFormattati(Nuovi(prima));
        // All new entities are counted, not just the formatted texts, so a leftover of another
        // type would fail here.
        EXPECT_EQ(Nuovi(prima).size(), c.aggiunto ? 1u : 0u);
        EXPECT_EQ(doc->annulla.IndiceAnnulla() - passi, c.aggiunto ? 1 : 0);
        EXPECT_FALSE(doc->annulla.IsOpen());
        if (c.aggiunto) {
            ASSERT_EQ(nuovi.size(), 1u);
            EXPECT_EQ(std::string(nuovi[0]->testoSemplice), c.testo);
            EXPECT_EQ(nuovi[0]->numeroLivello, 2);
            // Its own colour, not the layer's.
            EXPECT_NE(nuovi[0]->Colore(), doc->livelli[2]->colore);
            // The box's top-left corner is its insertion point.
            EXPECT_DOUBLE_EQ(nuovi[0]->InserimentoX(), 10);
            EXPECT_DOUBLE_EQ(nuovi[0]->InserimentoY(), y + 40);
        }
        // The command asks its two corners again.
        EXPECT_EQ(G().Comando, 33403);
        EXPECT_EQ(G().PassiDati(), 0);
        // The text placed by the first case stays in the drawing, so each case works 100 higher,
        // at 50, 150 and 250.
        y += 100;
    }
}

TEST_F(TestiFormattati, ModificaDiUnTestoFormattatoInUnPasso)
{
    // The part up to the semicolon is a font code; the visible text is only W.
    CTestoDWG* t = Formattato(50, 50, "\\fArial;W", 1);
    doc->annulla.Close();
    const CPuntoXYZ dentro = Centro(t);
    struct Caso
    {
        const char* nome;
        const char* testo;
        bool rimane;
        int passi;
    };
    // Emptying an existing text is a real change, unlike when placing: the text is removed, in one
    // step.
    const Caso casi[] = {{"Annulla", nullptr, true, 0}, {"Nuovo", "WX", false, 1}, {"Svuotato", "", false, 1}};
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        const std::vector<CEnte*> prima = Presenti(doc);
        const int passi = doc->annulla.IndiceAnnulla();
        Avvia(33404);
        {
            DialoghiRegistrati dialoghi;
            RispondiTesto(dialoghi, c.testo);
            Clicca(dentro);
        }
        EXPECT_EQ(doc->annulla.IndiceAnnulla() - passi, c.passi);
        EXPECT_EQ(!t->Cancellato(), c.rimane);
        const std::vector<CEnte*> nuovi = Nuovi(prima);
        // Both checks are needed: null stands for Cancel and an empty string for an emptied text,
        // and neither leaves a new entity.
        if (c.testo && *c.testo) {
            ASSERT_EQ(nuovi.size(), 1u);
            ASSERT_EQ(nuovi[0]->Tipo(), ENTE_TESTODWG);
            EXPECT_EQ(std::string(static_cast<CTestoDWG*>(nuovi[0])->testoSemplice), c.testo);
            // The replacement stays on the layer of the text it replaces.
            EXPECT_EQ(nuovi[0]->numeroLivello, 1);
        } else {
            EXPECT_TRUE(nuovi.empty());
        }
        EXPECT_FALSE(doc->annulla.IsOpen());
        // Undoing revives the same object t, so the next case can edit it again at the same point.
        for (int i = 0; i < c.passi; ++i) EXPECT_TRUE(doc->Annulla());
        EXPECT_EQ(Presenti(doc), prima);
        G().Esc();
        G().Esc();
    }
}

TEST_F(TestiFormattati, VecchioTestoConvertitoConAltezzaEDiscesa)
{
    // Braces and backslashes are control characters in formatted text. The conversion has to
    // escape them, and the plain text checked below must come out with the same characters.
    auto* vecchio = new CTesto(40, 60, "a{b}\\c", "Arial", 400, 0, 10);
    vecchio->numeroLivello = 3;
    ASSERT_TRUE(doc->AggiungiEnteNelSuoLivello(vecchio));
    vecchio->ImpostaColore(RGB(0, 128, 255));
    // Kept before the conversion because the expected height of the insertion point depends on it:
    // a descent of 2 would move it from y 60 to y 62.
    const double discesa = vecchio->discesa;
    EXPECT_GT(discesa, 0);
    doc->annulla.Close();
    const std::vector<CEnte*> prima = Presenti(doc);
    const int passi = doc->annulla.IndiceAnnulla();
    Avvia(33405);
    Clicca(Centro(vecchio));
    EXPECT_TRUE(vecchio->Cancellato());
    const std::vector<CTestoDWG*> nuovi = SoloFormattati(Nuovi(prima));
    ASSERT_EQ(nuovi.size(), 1u);
    CTestoDWG* t = nuovi[0];
    EXPECT_DOUBLE_EQ(t->altezzaTesto, 6.35);
    EXPECT_EQ(std::string(t->testoSemplice), "a{b}\\c");
    EXPECT_EQ(std::string(t->nomeFont), "Arial");
    EXPECT_EQ(t->allineamento, 7);
    EXPECT_DOUBLE_EQ(t->InserimentoX(), 40);
    EXPECT_DOUBLE_EQ(t->InserimentoY(), 60 + discesa);
    EXPECT_EQ(t->numeroLivello, 3);
    EXPECT_EQ(t->Colore(), RGB(0, 128, 255));
    // The new text goes to layer 3 without the current layer being left changed.
    EXPECT_EQ(doc->livelloCorrente, doc->livelli[0]);
    EXPECT_EQ(doc->annulla.IndiceAnnulla() - passi, 1);
    EXPECT_TRUE(doc->Annulla());
    EXPECT_EQ(Presenti(doc), prima);

    // Anything but a simple text is left alone.
    CTestoDWG* f = Formattato(300, 300, "\\fArial;X", 0);
    // A text that is already formatted gives a null result and stays alive.
    EXPECT_FALSE(doc->AggiornaTesto(f));
    EXPECT_FALSE(f->Cancellato());
}

TEST_F(TestiFormattati, ConvertiTreVecchiTestiSelezionatiInUnPasso)
{
    std::vector<CTesto*> vecchi;
    for (int i = 0; i < 3; ++i) {
        vecchi.push_back(Aggiungi(new CTesto(40, 40 + 60 * i, "abc", "Arial", 400, 0, 10)));
        vecchi.back()->Evidenzia(true);
    }
    doc->AggiornaSelezione(false);
    doc->annulla.Close();
    const std::vector<CEnte*> prima = Presenti(doc);
    const int passi = doc->annulla.IndiceAnnulla();
    MessaggiRegistrati messaggi;
    messaggi.Rispondi(IDYES);
    // The texts start at x 40, so the cursor is parked far to the right before the command starts.
    Muovi(CPuntoXYZ(350, 280));
    Avvia(33405);
    // One question covers the whole selection; it is not repeated for each text.
    ASSERT_EQ(messaggi.Mostrati().size(), 1u);
    for (CTesto* t : vecchi) EXPECT_TRUE(t->Cancellato());
    EXPECT_EQ(SoloFormattati(Nuovi(prima)).size(), 3u);
    EXPECT_EQ(doc->annulla.IndiceAnnulla() - passi, 1);
    EXPECT_FALSE(doc->annulla.IsOpen());
    // Then it waits for single picks.
    EXPECT_EQ(G().Comando, 33405);
    EXPECT_EQ(G().PassiDati(), 0);
    EXPECT_TRUE(doc->Annulla());
    EXPECT_EQ(Presenti(doc), prima);
}

TEST_F(TestiFormattati, TestoInEntiSulSuoLivelloSelezionati)
{
    CTestoDWG* t = Formattato(50, 50, "\\fArial;HI", 3);
    // The text is on layer 3 and the current layer is 1, so outlines put on the wrong one of the
    // two would be noticed.
    doc->livelloCorrente = doc->livelli[1];
    doc->annulla.Close();
    const std::vector<CEnte*> prima = Presenti(doc);
    const int passi = doc->annulla.IndiceAnnulla();
    Avvia(33406);
    Clicca(Centro(t));
    EXPECT_TRUE(t->Cancellato());
    const std::vector<CEnte*> nuovi = Nuovi(prima);
    ASSERT_EQ(nuovi.size(), 2u); // one block a character
    for (CEnte* e : nuovi) {
        EXPECT_EQ(e->Tipo(), ENTE_BLOCCO);
        EXPECT_EQ(e->numeroLivello, 3);
        // The new blocks are left selected in place of the text, which is why the selection count
        // below is 2 for the two letters.
        EXPECT_TRUE(e->Evidenziato());
        EXPECT_GT(static_cast<CBlocco*>(e)->enti.GetSize(), 0);
    }
    EXPECT_EQ(doc->livelloCorrente, doc->livelli[1]);
    EXPECT_EQ(doc->contaSelezionati, 2);
    EXPECT_EQ(doc->annulla.IndiceAnnulla() - passi, 1);
    EXPECT_TRUE(doc->Annulla());
    EXPECT_EQ(Presenti(doc), prima);
    EXPECT_EQ(G().Comando, 33406);
}

TEST_F(TestiFormattati, TestoInEntiDentroUnBlocco)
{
    auto* t = new CTestoDWG("\\fArial;M");
    t->altezzaTesto = 30;
    t->allineamento = 7;
    t->ImpostaInserimento(100, 100);
    // The text is laid out before it goes into the block, and the block is recalculated only once
    // both its members are in, so that its extents cover them.
    t->Ricalcola();
    auto* b = new CBlocco("T", 100, 100);
    b->AggiungiEnte(t);
    // A second member, not a text, shows that the rest of the block is kept and in the same order.
    b->AggiungiEnte(new CSegmento(CPuntoXYZ(0, 0), CPuntoXYZ(10, 0)));
    b->Ricalcola();
    Aggiungi(b);
    doc->annulla.Close();
    const std::vector<CEnte*> prima = Presenti(doc);
    const int passi = doc->annulla.IndiceAnnulla();
    Avvia(33406);
    // The extents of the inner text are used, so the pick falls on the letter and not on the
    // segment near the origin.
    Clicca(Centro(t));
    // A copy of the block, the text's outline in its place, replaces the block: the text is no
    // longer drawn nor written with it.
    EXPECT_TRUE(b->Cancellato());
    const std::vector<CEnte*> nuovi = Nuovi(prima);
    ASSERT_EQ(nuovi.size(), 1u);
    auto* copia = dynamic_cast<CBlocco*>(nuovi[0]);
    ASSERT_NE(copia, nullptr);
    EXPECT_EQ(copia->nome, CString("T"));
    ASSERT_EQ(copia->enti.GetSize(), 2);
    EXPECT_EQ(copia->enti[0]->Tipo(), ENTE_BLOCCO); // the outline of "M"
    // The outline must point to the copy as its owner, not to the block that was replaced.
    EXPECT_EQ(copia->enti[0]->proprietario, copia);
    EXPECT_GT(static_cast<CBlocco*>(copia->enti[0])->enti.GetSize(), 0);
    EXPECT_EQ(copia->enti[1]->Tipo(), ENTE_SEGMENTO);
    EXPECT_EQ(doc->annulla.IndiceAnnulla() - passi, 1);
    EXPECT_TRUE(doc->Annulla());
    EXPECT_FALSE(b->Cancellato());
    // The text was never deleted by itself; it comes back into view with its block.
    EXPECT_FALSE(t->Cancellato());
    EXPECT_EQ(Presenti(doc), prima);
}

TEST_F(TestiFormattati, TuttiISelezionatiInUnPasso)
{
    CTestoDWG* a = Formattato(50, 50, "\\fArial;A", 0);
    CTestoDWG* b = Formattato(50, 150, "\\fArial;B", 2);
    // This one is never selected. It shares layer 2 with b, so it would reveal a conversion that
    // went by layer instead of by selection.
    CTestoDWG* c = Formattato(50, 250, "\\fArial;C", 2);
    doc->annulla.Close();
    struct Caso
    {
        const char* nome;
        bool selezionati;
        int risposta;
        int convertiti;
        int domande;
    };
    // Without a selection no question is asked. With one, a single question decides for both
    // texts: No converts neither, Yes converts the two in one step.
    const Caso casi[] = {
        {"Nessuno selezionato", false, IDYES, 0, 0},
        {"No", true, IDNO, 0, 1},
        {"Si", true, IDYES, 2, 1},
    };
    for (const Caso& k : casi) {
        SCOPED_TRACE(k.nome);
        a->Evidenzia(k.selezionati);
        b->Evidenzia(k.selezionati);
        c->Evidenzia(false);
        // The selection is updated after the flags are set and before the command starts, since
        // the command looks at it right away.
        doc->AggiornaSelezione(false);
        const std::vector<CEnte*> prima = Presenti(doc);
        const int passi = doc->annulla.IndiceAnnulla();
        MessaggiRegistrati messaggi;
        messaggi.Rispondi(k.risposta);
        Muovi(CPuntoXYZ(400, 400));
        Avvia(33406);
        EXPECT_EQ(static_cast<int>(messaggi.Mostrati().size()), k.domande);
        EXPECT_EQ(a->Cancellato() && b->Cancellato(), k.convertiti == 2);
        EXPECT_FALSE(c->Cancellato());
        // Two converted texts still make one step, and no conversion makes none.
        EXPECT_EQ(doc->annulla.IndiceAnnulla() - passi, k.convertiti ? 1 : 0);
        EXPECT_FALSE(doc->annulla.IsOpen());
        // Either way the command waits for single picks.
        EXPECT_EQ(G().Comando, 33406);
        EXPECT_EQ(G().PassiDati(), 0);
        G().Esc();
        if (k.convertiti) {
            // Only the case that converted has a step to undo; an undo in the others would reach
            // back into the preparation.
            EXPECT_TRUE(doc->Annulla());
            EXPECT_EQ(Presenti(doc), prima);
        }
    }
    // Selected only with none selected: nothing, 0.
    for (CEnte* e : Presenti(doc)) e->Evidenzia(false);
    doc->AggiornaSelezione(false);
    EXPECT_EQ(doc->TestoInEnti(nullptr, true, true), 0);
    EXPECT_FALSE(a->Cancellato());
}

} // namespace
