// The bevel table editor through its window: rows shown, values edited and echoed, rows added,
// the file written at full precision, texts with quotes refused, Cancel asking to save.
#include <QFile>

#include <gtest/gtest.h>

#include "SupportoCam.h"
#include "cam/DialogoTabellaCianfrini.h"
#include "platform/ui/CListCtrl.h"
#include "platform/ui/ProvaDialoghi.h"

namespace {

// Exercises the bevel table editor on a three-row file through its real window. Each test
// registers a function that selects rows, types and clicks, queues the answers to the message
// boxes it expects, and then calls DoModal; afterwards the file is read again to see what was
// really stored. The rows in the file are deliberately not in order, since the list shows them
// sorted by material and thickness, and row numbers in the tests refer to that sorted list.
class DialogoCianfrini : public DisegnoCam
{
protected:
    void SetUp() override
    {
        DisegnoCam::SetUp();
        percorso = CartellaTest() + "/chamfer_dialogo.txt";
        const std::string testo = "\"Ferro\",\"Dritto\"\n\"130A\",10,30,1,2,0.5,0.6,3,4\n"
                                  "\"Ferro\",\"Dritto\"\n\"130A\",8,0,0,0,0.4,0.4,1,0\n"
                                  "\"Inox\",\"V\"\n\"80A\",5,45,1.5,2.5,0.3,0.35,2,0\n";
        QFile f(QString::fromLocal8Bit(percorso.GetString()));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(testo.data(), static_cast<qint64>(testo.size()));
    }
    // Counts through the list's window message, so it is the rows shown that are counted, not
    // those in the table object.
    static int Righe(CWnd& w) { return static_cast<int>(w.GetDlgItem(1000)->SendMessage(LVM_GETITEMCOUNT)); }
    static void Seleziona(CWnd& w, int riga)
    {
        auto* lista = dynamic_cast<CListCtrl*>(w.GetDlgItem(1000));
        ASSERT_NE(lista, nullptr);
        // Selected and focused are set together, as a click would do; the dialog then loads the
        // row into its edit fields.
        lista->SetItemState(riga, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    }
    CString percorso;
};

TEST_F(DialogoCianfrini, ModificaAggiungeEScriveAPrecisioneIntera)
{
    CDialogoTabellaCianfrini dialogo;
    dialogo.percorso = percorso;
    DialoghiRegistrati dialoghi;
    std::string spessore, eco, ecoAngolo, ecoFormula;
    int righe = 0, righeDopo = 0;
    dialoghi.RegistraProssimo([&](CWnd& w) {
        righe = Righe(w);
        // Sorted: Ferro 8, Ferro 10, Inox.
        Seleziona(w, 1);
        // Row 1 is Ferro 10, although it comes first in the file.
        spessore = TestoControllo(w, 1095).GetString();
        // Nine decimals typed, four echoed: the echo is 0.1235 while the value kept must be the
        // whole one.
        ImpostaTestoControllo(w, 1107, "0.123456789");
        eco = TestoControllo(w, 1110).GetString();
        ImpostaTestoControllo(w, 1097, "-5");
        ecoAngolo = TestoControllo(w, 1098).GetString();
        ImpostaTestoControllo(w, 1099, "2*(3");
        ecoFormula = TestoControllo(w, 1100).GetString();
        // The material is changed before the add button is clicked, so the new row can be told
        // apart from the one it was made from.
        ImpostaTestoControllo(w, 1135, "Rame");
        CliccaControllo(w, 1165);
        righeDopo = Righe(w);
        SalvaImmagineFinestra(w, ImmagineCam("tabella_cianfrini.png"));
        CliccaControllo(w, IDOK);
    });
    EXPECT_EQ(dialogo.DoModal(), IDOK);
    EXPECT_EQ(righe, 3);
    EXPECT_EQ(spessore, "10");
    EXPECT_EQ(eco, "0.1235");
    EXPECT_EQ(ecoAngolo, "ERRORE");
    EXPECT_EQ(ecoFormula, "???");
    EXPECT_EQ(righeDopo, 4);
    // What was typed is stored, not what the list shows; the angle refused kept its value.
    CTabellaCianfrini t;
    // Leggi returns one more than the number of bevels: four rows give 5, and two rows give 3 in
    // the deletion test.
    ASSERT_EQ(t.Leggi(percorso), 5);
    bool trovata = false;
    for (const RigaCianfrino& r : t.righe)
        if (r.materiale == "Rame" && r.spessore == 10) {
            trovata = true;
            // Exact equality, since the decimals must survive both the writing and the reading.
            EXPECT_EQ(r.k2a1, 0.123456789);
            EXPECT_EQ(r.angolo, 30);
            EXPECT_EQ(r.a1, 1);
        }
    EXPECT_TRUE(trovata);
    EXPECT_NE(LeggiTestoCam(percorso).find("0.123456789"), std::string::npos);
}

TEST_F(DialogoCianfrini, VirgoletteRifiutateEAnnullaChiedeDiSalvare)
{
    // The whole text is kept, so that even a rewrite with equal values but other formatting would
    // be noticed.
    const std::string prima = LeggiTestoCam(percorso);
    CDialogoTabellaCianfrini dialogo;
    dialogo.percorso = percorso;
    DialoghiRegistrati dialoghi;
    bool apertoDopoOK = false;
    dialoghi.RegistraProssimo([&](CWnd& w) {
        Seleziona(w, 0);
        // Quotes enclose the texts in the file, so one inside a material could not be told from
        // its end.
        ImpostaTestoControllo(w, 1135, "Fe\"rro");
        CliccaControllo(w, IDOK);
        apertoDopoOK = w.IsWindowVisible() != FALSE;
        CliccaControllo(w, IDCANCEL);
    });
    // Answers in the order the boxes appear: OK to the refusal of the quote, then No to the
    // question whether to save.
    messaggi.Rispondi(IDOK);
    messaggi.Rispondi(IDNO);
    EXPECT_EQ(dialogo.DoModal(), IDCANCEL);
    EXPECT_TRUE(apertoDopoOK);
    ASSERT_EQ(messaggi.Mostrati().size(), 2u);
    // Nothing was written.
    EXPECT_EQ(LeggiTestoCam(percorso), prima);
}

TEST_F(DialogoCianfrini, EliminaDopoConfermaESelezionaLaPrima)
{
    CDialogoTabellaCianfrini dialogo;
    dialogo.percorso = percorso;
    DialoghiRegistrati dialoghi;
    int righeNo = 0, righeSi = 0, selezionata = -1;
    dialoghi.RegistraProssimo([&](CWnd& w) {
        auto* lista = dynamic_cast<CListCtrl*>(w.GetDlgItem(1000));
        ASSERT_NE(lista, nullptr);
        // Sorted: Ferro 8, Ferro 10, Inox. The last row goes: No keeps it, Yes deletes it.
        Seleziona(w, 2);
        // The first click is answered No and the second Yes. Row 2 is not selected again in
        // between, so a refused deletion must also leave the selection alone.
        CliccaControllo(w, 1167);
        righeNo = Righe(w);
        CliccaControllo(w, 1167);
        righeSi = Righe(w);
        selezionata = lista->GetNextItem(-1, LVNI_SELECTED);
        CliccaControllo(w, IDOK);
    });
    messaggi.Rispondi(IDNO);
    messaggi.Rispondi(IDYES);
    EXPECT_EQ(dialogo.DoModal(), IDOK);
    EXPECT_EQ(righeNo, 3);
    EXPECT_EQ(righeSi, 2);
    EXPECT_EQ(selezionata, 0); // no row after the deleted last one: the first
    CTabellaCianfrini t;
    ASSERT_EQ(t.Leggi(percorso), 3);
    for (const RigaCianfrino& r : t.righe) EXPECT_NE(r.materiale, "Inox");
}

TEST_F(DialogoCianfrini, OKFaLaCartellaDeiDatiEAvvisaSoloSeNonSiPuoScrivere)
{
    // The data folder is a setting that outlives the dialog, so it is remembered here and put back
    // at the end of the test.
    const CString prima = CartellaDiSistema(CartellaSistema::Dati);
    struct Caso {
        const char* cartella;
        bool scritto;
    };
    // An ordinary file with this name: no folder can be created beneath it, which makes the second
    // case fail on every run.
    QFile ostacolo(QString::fromLocal8Bit((CartellaTest() + "/ostacolo").GetString()));
    ASSERT_TRUE(ostacolo.open(QIODevice::WriteOnly));
    ostacolo.close();
    // A data folder not made yet is made; one under a file cannot be: the message, the dialog open.
    for (const Caso& caso : {Caso{"/dati_dialogo/nuovi", true}, Caso{"/ostacolo/dati", false}}) {
        SCOPED_TRACE(caso.cartella);
        ImpostaCartellaSistema(CartellaSistema::Dati, CartellaTest() + caso.cartella);
        // Messages add up over both cases, so each case compares with the count at its own start.
        const size_t messaggiPrima = messaggi.Mostrati().size();
        CDialogoTabellaCianfrini dialogo;
        DialoghiRegistrati dialoghi;
        bool apertoDopoOK = false;
        dialoghi.RegistraProssimo([&](CWnd& w) {
            ImpostaTestoControllo(w, 1135, "Rame");
            CliccaControllo(w, 1165);
            CliccaControllo(w, IDOK);
            apertoDopoOK = w.IsWindowVisible() != FALSE;
            // Only a failed save leaves the window open; it then has to be cancelled, or DoModal
            // would not return.
            if (apertoDopoOK) CliccaControllo(w, IDCANCEL);
        });
        // Meant for the failing case: OK to the error, No to saving on Cancel. The other case must
        // show no message at all.
        messaggi.Rispondi(IDOK);
        messaggi.Rispondi(IDNO);
        dialogo.DoModal();
        // No path was given to the dialog this time, so the table goes to chamfer.txt in the data
        // folder.
        const CString file = CartellaTest() + caso.cartella + "/chamfer.txt";
        EXPECT_EQ(QFile::exists(QString::fromLocal8Bit(file.GetString())), caso.scritto);
        EXPECT_EQ(apertoDopoOK, !caso.scritto);
        EXPECT_EQ(messaggi.Mostrati().size() > messaggiPrima, !caso.scritto);
    }
    ImpostaCartellaSistema(CartellaSistema::Dati, prima);
}

} // namespace
