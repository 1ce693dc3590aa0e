// Refreshing blocks from their library drawings, and the chooser of a block name.
#include <gtest/gtest.h>

#include "SupportoLibrerie.h"
#include "blocks/AggiornaBlocchi.h"
#include "platform/ui/CComboBox.h"
#include "platform/ui/ProvaDialoghi.h"

namespace {

// A drawing holding copies of library blocks with their reference.
struct Disegno
{
    // The members are built before this body runs, so the blocks are already registered when the
    // library is written. Its blocks "a" and "c" are 20 long, against the 5 of the copies made by
    // Aggiungi, so a replaced copy shows by its width.
    Disegno()
    {
        PreparaLivelli(doc, 1);
        libreria = ScriviDisegnoLibreria(CartellaTest() + "agg.qdx", 20);
    }
    // The copy's reference time is the library file's own time less ritardo seconds: 0 makes it
    // look current, 10 makes it older than the file and so due for a refresh. The document owns
    // the returned block.
    CBlocco* Aggiungi(const char* nome, double x, const char* file, long ritardo)
    {
        CBlocco* b = BloccoSegmento(nome, x, 5);
        b->fileLibreria = file;
        b->tempoLibreria = CTime(OraFileTest(libreria).GetTime() - ritardo);
        EXPECT_TRUE(doc.AggiungiEnteAlLivello(b, 0));
        return b;
    }
    // Declared first so that it is destroyed last, after the document and its blocks.
    RegistratiLibrerie registrati;
    CVantrelDoc doc;
    CString libreria;
};

// Counts the entities of the first layer that are not marked as deleted. The array's size alone
// would also count deleted ones still held there.
int Vivi(CVantrelDoc& doc)
{
    int n = 0;
    for (INT_PTR i = 0; i < doc.livelli[0]->enti.GetSize(); ++i) n += !doc.livelli[0]->enti[i]->Cancellato();
    return n;
}

} // namespace

TEST(AggiornaBlocchi, GruppiStatiESostituzione)
{
    Disegno d;
    // Same name and same file: the three copies fall into one group, not three.
    for (int i = 0; i < 3; ++i) d.Aggiungi("c", i * 100.0, d.libreria, 10);
    d.Aggiungi("a", 0, d.libreria, 0);                       // unchanged: not listed
    d.Aggiungi("x", 0, d.libreria, 10);                      // no such block
    d.Aggiungi("c", 0, CartellaTest() + "manca.qdx", 10);    // unreadable file
    d.Aggiungi("c", 0, "", 0);                               // no file
    CAggiornamentoBlocchi lavoro(d.doc);
    lavoro.ElencaBlocchi(false);
    // Seven blocks were added. The current "a" is left out and the other six make four groups:
    // three "c" together, then one each for the missing block, the unreadable file and the empty
    // file name.
    ASSERT_EQ(lavoro.gruppi.size(), 4u);
    EXPECT_EQ(lavoro.gruppi[0].blocchi.size(), 3u);
    EXPECT_EQ(lavoro.gruppi[0].stato, STATO_DA_AGGIORNARE);
    EXPECT_EQ(lavoro.gruppi[1].stato, STATO_BLOCCO_MANCANTE);
    EXPECT_EQ(lavoro.gruppi[2].stato, STATO_FILE_ILLEGGIBILE);
    EXPECT_EQ(lavoro.gruppi[3].stato, STATO_SENZA_FILE);
    CString atteso;
    atteso.Format("%s (3)", static_cast<const char*>(TestoStatoAggiornamento(STATO_DA_AGGIORNARE)));
    EXPECT_EQ(lavoro.TestoStato(0), atteso);
    EXPECT_TRUE(lavoro.RestaDaAggiornare());

    // Unchecked: nothing is replaced and the work stays.
    lavoro.gruppi[0].spuntato = false;
    EXPECT_EQ(lavoro.Aggiorna(), 0);
    EXPECT_TRUE(lavoro.RestaDaAggiornare());
    EXPECT_EQ(Vivi(d.doc), 7);

    // The replacement runs inside one undo step, opened here and closed right after, so the single
    // Annulla() below takes back all three blocks.
    d.doc.annulla.New(&d.doc, &d.doc);
    lavoro.gruppi[0].spuntato = true;
    EXPECT_EQ(lavoro.Aggiorna(), 3);
    d.doc.annulla.Close();
    EXPECT_FALSE(lavoro.RestaDaAggiornare());
    EXPECT_EQ(lavoro.gruppi[0].stato, STATO_AGGIORNATO);
    EXPECT_EQ(Vivi(d.doc), 7);
    // The new members are the library's (20 long), placed on each block's insertion point.
    for (CBlocco* b : lavoro.gruppi[0].blocchi) {
        EXPECT_NEAR(b->Estensione().Larghezza(), 20, 1e-9);
        // Asking again finds nothing to do, which shows that the reference time was refreshed
        // together with the members.
        EXPECT_EQ(b->AggiornaDaLibreria(false), STATO_AGGIORNATO);
    }
    EXPECT_NEAR(lavoro.areaCambiata.xmin, 0, 1e-9);
    // The copies stand at 0, 100 and 200. The library's "c" runs from 50 to 70 with its insertion
    // point at 50, so the last copy now ends at 200 + 20 = 220.
    EXPECT_NEAR(lavoro.areaCambiata.xmax, 220, 1e-9);
    EXPECT_TRUE(d.doc.Annulla());
    EXPECT_EQ(Vivi(d.doc), 7);

    // Group 1 is the block "x" that its library lacks. Dropping the reference clears the block's
    // file name and moves the group to the state without file.
    lavoro.RimuoviRiferimento(1);
    EXPECT_TRUE(lavoro.gruppi[1].blocchi.front()->fileLibreria.IsEmpty());
    EXPECT_EQ(lavoro.gruppi[1].stato, STATO_SENZA_FILE);
}

TEST(AggiornaBlocchi, DialogoSenzaLavoroAvvisaSoloSeChiesto)
{
    // With a delay of 0 the only block is current, so the call returns false without a dialog. The
    // flag decides just whether a message says so.
    for (bool avvisa : {true, false}) {
        Disegno d;
        d.Aggiungi("c", 0, d.libreria, 0);
        MessaggiRegistrati messaggi;
        DialoghiRegistrati dialoghi;
        CQuadrotto area;
        EXPECT_FALSE(EseguiAggiornaBlocchi(d.doc, avvisa, area));
        EXPECT_EQ(messaggi.Mostrati().size(), avvisa ? 1u : 0u);
    }
}

TEST(AggiornaBlocchi, DialogoAggiornaIBlocchiSpuntati)
{
    Disegno d;
    d.Aggiungi("c", 0, d.libreria, 10);
    d.Aggiungi("c", 100, d.libreria, 10);
    MessaggiRegistrati messaggi;
    DialoghiRegistrati dialoghi;
    CString stato;
    // The handler plays the user once dialog 516 is open. OK refreshes the checked blocks but
    // leaves the dialog open with OK disabled, so Cancel is needed to close it. The call still
    // returns true because blocks were changed.
    dialoghi.Registra(516, [&](CWnd& w) {
        stato = TestoControllo(w, 1029);
        CliccaControllo(w, IDOK);
        EXPECT_FALSE(w.GetDlgItem(IDOK)->IsWindowEnabled());
        CliccaControllo(w, IDCANCEL);
    });
    CQuadrotto area;
    EXPECT_TRUE(EseguiAggiornaBlocchi(d.doc, true, area));
    EXPECT_NE(stato.Find("(2)"), -1);
    // The second copy stands at 100 and is 20 long after the refresh.
    EXPECT_NEAR(area.xmax, 120, 1e-9);
    EXPECT_EQ(Vivi(d.doc), 2);
}

TEST(NomeBlocco, AggiungiNomeSostituisceSenzaBadareAlleMaiuscole)
{
    CElencoNomiBlocco elenco;
    elenco.AggiungiNome("Pezzo", true);
    elenco.AggiungiNome("altro", false);
    // Equal to "Pezzo" but for case: the entry is overwritten in place with the new spelling and
    // flag, keeping index 0, and becomes the chosen name.
    elenco.AggiungiNome("PEZZO", false);
    ASSERT_EQ(elenco.nomi.GetSize(), 2);
    EXPECT_EQ(elenco.nomi[0], "PEZZO");
    EXPECT_FALSE(elenco.noti[0]);
    EXPECT_EQ(elenco.nomeScelto, "PEZZO");
}

TEST(NomeBlocco, DialogoSceltaDallaListaODigitata)
{
    CDialogoNomeBlocco dialogo;
    dialogo.AggiungiNome("Uno", true);
    dialogo.AggiungiNome("Due", false);
    DialoghiRegistrati dialoghi;
    dialoghi.Registra(528, [](CWnd& w) {
        EXPECT_TRUE(ScegliVoce(w, 1137, "Uno"));
        CliccaControllo(w, IDOK);
    });
    ASSERT_EQ(dialogo.DoModal(), IDOK);
    EXPECT_EQ(dialogo.m_Elenco.nomeScelto, "Uno");
    EXPECT_TRUE(dialogo.m_Elenco.notoScelto);

    dialoghi.Registra(528, [](CWnd& w) {
        auto* combo = static_cast<CComboBox*>(w.GetDlgItem(1137));
        // Clears the choice left from the first run, so that the typed text counts. Its outer
        // blanks are trimmed, and a name outside the list comes back as not known.
        combo->SetCurSel(-1);
        ImpostaTestoControllo(w, 1137, " Nuovo ");
        CliccaControllo(w, IDOK);
    });
    ASSERT_EQ(dialogo.DoModal(), IDOK);
    EXPECT_EQ(dialogo.m_Elenco.nomeScelto, "Nuovo");
    EXPECT_FALSE(dialogo.m_Elenco.notoScelto);
}
