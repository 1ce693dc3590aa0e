// The interactive removal of overlaps: the report 615, the beep without candidates, and the block
// question asked once per run.
#include "../construction/SupportoCostruzioni.h"
#include "../support/Messaggi.h"
#include "blocks/CBlocco.h"
#include "construction/DialogoSovrapposizioni.h"
#include "platform/ui/ProvaDialoghi.h"

namespace {

// Runs the removal of overlaps in its interactive form and checks what the user is shown as well
// as what is left in the drawing. Tests fill level 0, register handlers for the windows and
// answers for the messages, then call EliminaSovrapposizioni and compare its return value, the
// number of entities removed, with the report or the remaining entities. Answers and handlers must
// be in place before that call, because the questions come up during it. The undo step is closed
// first, so a test can tell whether the command left one open.
class SovrapposizioniInterattive : public Costruzioni
{
protected:
    void SetUp() override
    {
        Costruzioni::SetUp();
        doc.annulla.Close();
    }
};

} // namespace

TEST_F(SovrapposizioniInterattive, RapportoConTrovatiETolti)
{
    ASSERT_TRUE(doc.AggiungiEnteAlNumero(new CSegmento(0, 0, 0, 10, 0, 0), 0, false));
    ASSERT_TRUE(doc.AggiungiEnteAlNumero(new CSegmento(0, 0, 0, 10, 0, 0), 0, false));
    DialoghiRegistrati dialoghi;
    // Shows that the report really opened; without it the checks inside the handler could be
    // skipped unnoticed.
    bool visto = false;
    dialoghi.Registra(IDD_SOVRAPPOSIZIONI, [&](CWnd& w) {
        visto = true;
        EXPECT_EQ(TestoControllo(w, IDC_SOVRAPPOSIZIONI_SEGMENTI_TROVATI), "2");
        // Found counts both coinciding segments, removed is shown with a minus sign: 2 found, 1
        // taken away, and 1 returned.
        EXPECT_EQ(TestoControllo(w, IDC_SOVRAPPOSIZIONI_SEGMENTI_TOLTI), "-1");
        EXPECT_EQ(TestoControllo(w, IDC_SOVRAPPOSIZIONI_PUNTI_TROVATI), "");
        EXPECT_TRUE(w.GetDlgItem(IDC_SOVRAPPOSIZIONI_SEGMENTI)->IsWindowEnabled());
        EXPECT_FALSE(w.GetDlgItem(IDC_SOVRAPPOSIZIONI_ARCHI)->IsWindowEnabled());
        SalvaImmagineFinestra(w, "sovrapposizioni_615.png");
        CliccaControllo(w, IDOK);
    });
    EXPECT_EQ(doc.EliminaSovrapposizioni(nullptr, true, false, false, 0.0002, false, true), 1);
    EXPECT_TRUE(visto);
}

TEST_F(SovrapposizioniInterattive, SenzaCandidatiSoloUnBeep)
{
    // A CRetta is not a candidate for this command, so there is nothing to compare and no report.
    ASSERT_TRUE(doc.AggiungiEnteAlNumero(new CRetta(CPuntoXYZ(0, 0, 0), CPuntoXYZ(1, 1, 0)), 0, false));
    DialoghiRegistrati dialoghi;
    MessaggiRegistrati messaggi;
    EXPECT_EQ(doc.EliminaSovrapposizioni(nullptr, true, false, false, 0.0002, false, true), 0);
    EXPECT_TRUE(dialoghi.Aperti().empty());
    ASSERT_EQ(messaggi.Suoni().size(), 1u);
    EXPECT_EQ(messaggi.Suoni()[0].frequenza, 500u);
}

TEST_F(SovrapposizioniInterattive, DomandaBlocchiUnaVoltaPerCorsa)
{
    // Two separate overlaps, at y = 0 and y = 1, each between a segment inside a block and a loose
    // one of the same ends. Two are needed to see that the question is not repeated.
    for (int i = 0; i < 2; ++i) {
        auto* b = new CBlocco("Flangia", 0, 0);
        auto* s = new CSegmento(0, i, 0, 10, i, 0);
        // Gives the inner segment the colour of level 0, where its loose twin is placed.
        s->colore = doc.livelli[0]->colore;
        b->AggiungiEnte(s);
        b->Ricalcola();
        ASSERT_TRUE(doc.AggiungiEnteAlNumero(b, 0, false));
        ASSERT_TRUE(doc.AggiungiEnteAlNumero(new CSegmento(0, i, 0, 10, i, 0), 0, false));
    }
    DialoghiRegistrati dialoghi;
    MessaggiRegistrati messaggi;
    messaggi.Rispondi(IDYES);
    EXPECT_EQ(doc.EliminaSovrapposizioni(nullptr, true, false, false, 0.0002, false, true), 2);
    EXPECT_EQ(messaggi.Mostrati().size(), 1u);
    // Two blocks and two loose segments come down to two plain segments, with no block left.
    for (CEnte* e : Presenti(doc)) EXPECT_EQ(e->Tipo(), ENTE_SEGMENTO);
    EXPECT_EQ(Presenti(doc).size(), 2u);
}

TEST_F(SovrapposizioniInterattive, OltreMilleSiChiedePrima)
{
    // 1001 is the first count over the limit. The points are all distinct, for example i = 8 gives
    // (1, 1), so the question depends on the number of entities and not on overlaps found.
    for (int i = 0; i < 1001; ++i) ASSERT_TRUE(doc.AggiungiEnteAlNumero(new CPunto(i % 7, i / 7), 0, false));
    const std::string prima = Dump(doc);
    DialoghiRegistrati dialoghi;
    MessaggiRegistrati messaggi;
    messaggi.Rispondi(IDNO);
    EXPECT_EQ(doc.EliminaSovrapposizioni(nullptr, true, false, false, 0.0002, false, true), 0);
    EXPECT_EQ(messaggi.Mostrati().size(), 1u);
    EXPECT_TRUE(dialoghi.Aperti().empty());
    EXPECT_EQ(Dump(doc), prima);
    EXPECT_FALSE(doc.annulla.IsOpen());
}
