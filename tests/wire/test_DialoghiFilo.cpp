// The wire dialogs driven as the user does: the wire parameters (formulas, layers, refusals), the
// machines and the machining library (Cancel puts back what was there), the machining editor,
// and the job's window with Escape; pictures of them.
#include <gtest/gtest.h>

#include "LavoroProva.h"
#include "integration/ServiziSistema.h"
#include "platform/ui/ProvaDialoghi.h"
#include "support/Messaggi.h"
#include "wire/DialoghiLavorazione.h"
#include "wire/DialogoConico.h"
#include "wire/DialogoLavorazioneFilo.h"
#include "wire/DialogoPassate.h"

namespace {
// The wire tables' folder of these cases, empty at the start of each.
CString CartellaTabelleDialoghiFilo()
{
    // The calls below clear the files only. Tabelle() in memory is left alone, so a case that
    // depends on its machines or machinings fills them itself.
    const CString c = CartellaLavoroFilo("dialoghi_filo");
    ScriviRegistroStringa(RadiceRegistro(), c, "PercorsoDBTornex", "");
    // The result of remove is ignored: a table that was never written is as good as one just
    // deleted.
    for (const char* f : {"VishelM.dat", "VishelP.dat", "VishelL.dat"}) std::remove(c + f);
    return c;
}

// Replaces the machine table in memory, not the one on disk. The names keep the order given, which
// is the index the cases pass to ScegliVoce.
void MacchineDialoghiFilo(std::initializer_list<const char*> nomi)
{
    Tabelle().macchine.clear();
    for (const char* n : nomi) Tabelle().macchine.push_back(std::make_unique<CMacchinaFilo>(n));
}

// Copies the names in table order, so one comparison checks count, order and renames together.
std::vector<CString> NomiMacchineDialoghiFilo()
{
    std::vector<CString> v;
    for (const auto& m : Tabelle().macchine) v.push_back(m->nome);
    return v;
}

// Replaces the machining library in memory. Each entry gets a name, its number and one roughing
// pass; the number matters because a new machining is numbered on from those already there.
void ArchivioDialoghiFilo(std::initializer_list<std::pair<const char*, int>> voci)
{
    Tabelle().lavorazioni.clear();
    for (const auto& [nome, numero] : voci) {
        auto l = std::make_unique<CLavorazioneFilo>();
        l->nome = nome;
        l->numero = numero;
        l->passate.push_back(PassataFilo("Sgrossa", 1, 0.1));
        Tabelle().lavorazioni.push_back(std::move(l));
    }
}

// The text of the list box's selected entry.
CString VoceSceltaFilo(CWnd& w, int id)
{
    const auto i = w.SendDlgItemMessage(id, LB_GETCURSEL, 0, 0);
    // LB_GETCURSEL gives LB_ERR, a negative value, when nothing is selected; that comes back as an
    // empty string.
    if (i < 0) return CString();
    char testo[256] = {};
    w.SendDlgItemMessage(id, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(testo));
    return testo;
}

// A control the dialog does not have counts as off. Expecting true therefore also proves that it
// exists, expecting false does not.
bool Abilitato(CWnd& w, int id) { return w.GetDlgItem(id) && w.GetDlgItem(id)->IsWindowEnabled(); }
} // namespace

TEST(DialoghiFilo, ParametriFormuleESceltaDellaLavorazione)
{
    CartellaTabelleDialoghiFilo();
    DocumentoFilo d;
    CDialogoSequenzaFilo& s = d.Sequenza();
    s.spessore = 3;
    DialoghiRegistrati dialoghi;
    // The handler runs while the modal dialog is open and must end with a click that closes it,
    // since ParametriFilo returns only then. The values it typed are checked after that.
    dialoghi.Registra(CDialogoConico::IDD, [](CWnd& w) {
        EXPECT_EQ(TestoControllo(w, 1143), "3");
        // The formula goes into one control and its result shows in another: 3*4 typed in 1135
        // reads 12 in 1143, and 12 is what OK stores as the thickness.
        ImpostaTestoControllo(w, 1135, "3*4");
        EXPECT_EQ(TestoControllo(w, 1143), "12");
        // The index chosen in the list is stored as it is: entry 4 becomes strategia 4.
        ScegliVoce(w, 1202, 4);
        // Without "layers defined" the layer lists are off.
        EXPECT_FALSE(Abilitato(w, 1313));
        EXPECT_FALSE(Abilitato(w, 1137));
        EXPECT_TRUE(SalvaImmagineFinestra(w, VANTREL_CARTELLA_BUILD "/filo_parametri.png"));
        CliccaControllo(w, IDOK);
    });
    EXPECT_TRUE(s.ParametriFilo());
    EXPECT_EQ(s.spessore, 12);
    EXPECT_EQ(s.strategia, 4);
    EXPECT_TRUE(d.doc.modificaSistema);
}

TEST(DialoghiFilo, ParametriRifiutatiRestanoAperti)
{
    CartellaTabelleDialoghiFilo();
    MessaggiRegistrati messaggi;
    DocumentoFilo d;
    d.doc.livelli.Add(new CLivello(101, "Sotto", 0, 1, 0, 0));
    d.doc.livelli.Add(new CLivello(102, "Sopra", 0, 1, 0, 0));
    CDialogoSequenzaFilo& s = d.Sequenza();
    // Known values to compare with afterwards: the dialog will hold 0.5 and a ticked offset when
    // it is cancelled, and neither may reach the sequence.
    s.distanzaOffset = 0.25;
    s.numeroInferiore = 101;
    s.numeroSuperiore = 102;
    DialoghiRegistrati dialoghi;
    dialoghi.Registra(CDialogoConico::IDD, [](CWnd& w) {
        // The offset field is off until this box is ticked, and the formula is typed only then.
        CliccaControllo(w, 1144);
        EXPECT_TRUE(Abilitato(w, 1137));
        // An unfinished formula such as "2+" has no value, which the result control shows as
        // question marks.
        ImpostaTestoControllo(w, 1137, "2+");
        EXPECT_EQ(TestoControllo(w, 1107), "???");
        // An offset that is no number is refused, not taken as 0.
        CliccaControllo(w, IDOK);
        // Still being visible is the sign of a refusal: an accepted OK would have closed the
        // window.
        EXPECT_TRUE(w.IsWindowVisible());
        ImpostaTestoControllo(w, 1137, "0.5");
        // The same layer above and below, with layers defined.
        CliccaControllo(w, 1145);
        EXPECT_TRUE(Abilitato(w, 1313));
        auto* sopra = static_cast<CComboLivelli*>(w.GetDlgItem(1313));
        auto* sotto = static_cast<CComboLivelli*>(w.GetDlgItem(1314));
        ASSERT_TRUE(sopra && sotto);
        // The index of the lower list is used in the upper one, which names the same layer only
        // because both lists hold the layers in the same order.
        ScegliVoce(w, 1313, sotto->GetCurSel());
        CliccaControllo(w, IDOK);
        EXPECT_TRUE(w.IsWindowVisible());
        // Both OKs were refused, so the dialog is still open and needs Cancel to let ParametriFilo
        // return false.
        CliccaControllo(w, IDCANCEL);
    });
    EXPECT_FALSE(s.ParametriFilo());
    EXPECT_EQ(s.distanzaOffset, 0.25);
    EXPECT_FALSE(s.offsetAbilitato);
    ASSERT_FALSE(messaggi.Testi().empty());
    // The last message is the one looked at, because the bad offset was refused earlier in the
    // same run.
    EXPECT_EQ(messaggi.Testi().back(), "I livelli dei profili superiore/inferiore devono essere diversi.");
}

TEST(DialoghiFilo, MacchineNuoveRinominateEAnnullate)
{
    CartellaTabelleDialoghiFilo();
    MessaggiRegistrati messaggi;
    // New names the next free "Macchina n"; a renamed machine keeps its place.
    MacchineDialoghiFilo({"Macchina 2", "Macchina 1"});
    {
        DialoghiRegistrati dialoghi;
        dialoghi.Registra(CDialogoMacchineFilo::IDD, [](CWnd& w) {
            // Nothing is selected when the dialog opens, so there is no machine whose name could
            // be edited.
            EXPECT_FALSE(Abilitato(w, 1219));
            CliccaControllo(w, 1165);
            // With "Macchina 2" and "Macchina 1" in the table, in that order, the first free
            // number is 3.
            EXPECT_EQ(TestoControllo(w, 1219), "Macchina 3");
            ScegliVoce(w, 1000, 0);
            // A quote would break the table's line: the name stays.
            ImpostaTestoControllo(w, 1219, "Agie \"X\"");
            // Choosing another entry is what makes the dialog take over the typed fields. Going
            // there and back shows the name that was really stored.
            ScegliVoce(w, 1000, 1);
            ScegliVoce(w, 1000, 0);
            EXPECT_EQ(TestoControllo(w, 1219), "Macchina 2");
            ImpostaTestoControllo(w, 1219, "Agie");
            ImpostaTestoControllo(w, 1222, "0.05");
            ScegliVoce(w, 1224, 1);
            // Leaving entry 0 again stores the new name, the chord tolerance and the format
            // together, and the list must not be reordered by the rename.
            ScegliVoce(w, 1000, 1);
            EXPECT_EQ(VoceSceltaFilo(w, 1000), "Macchina 1");
            EXPECT_EQ(TestoControllo(w, 1219), "Macchina 1");
            EXPECT_TRUE(SalvaImmagineFinestra(w, VANTREL_CARTELLA_BUILD "/filo_macchine.png"));
            CliccaControllo(w, IDOK);
        });
        CDialogoMacchineFilo m;
        EXPECT_EQ(m.DoModal(), IDOK);
    }
    // "Agie" stands where "Macchina 2" was, and the new machine is at the end.
    EXPECT_EQ(NomiMacchineDialoghiFilo(), (std::vector<CString>{"Agie", "Macchina 1", "Macchina 3"}));
    EXPECT_EQ(Tabelle().macchine[0]->tolleranzaCorda, 0.05);
    EXPECT_EQ(Tabelle().macchine[0]->formato, 1);
    // Deleted and edited, then Cancel: the list as it was.
    {
        DialoghiRegistrati dialoghi;
        // The answer is set up before the dialog runs, ready for the question that the deletion
        // asks.
        messaggi.Rispondi(IDYES);
        dialoghi.Registra(CDialogoMacchineFilo::IDD, [](CWnd& w) {
            ScegliVoce(w, 1000, 1);
            ImpostaTestoControllo(w, 1219, "Cambiata");
            // Moving to entry 0 stores the rename of entry 1, then entry 0 is deleted. Cancel thus
            // has both an edit and a deletion to undo.
            ScegliVoce(w, 1000, 0);
            CliccaControllo(w, 1167);
            CliccaControllo(w, IDCANCEL);
        });
        CDialogoMacchineFilo m;
        EXPECT_EQ(m.DoModal(), IDCANCEL);
    }
    EXPECT_EQ(NomiMacchineDialoghiFilo(), (std::vector<CString>{"Agie", "Macchina 1", "Macchina 3"}));
}

TEST(DialoghiFilo, MacchinaNuovaSubitoNellaScelta)
{
    // A machine made from "Macchine" shows in the parameters' machine list at once, chosen; without
    // a new one the machine chosen before stays, renamed or not.
    struct Caso
    {
        const char* nome;
        std::initializer_list<const char*> tabella;
        // Index picked in the parameters' list before the machines dialog is opened, -1 for none.
        // A case that renames uses the same index in the machines dialog.
        int sceltaPrima;
        bool nuova;
        const char* rinomina;
        // The name expected twice: in the parameters' list on return from the machines dialog, and
        // in the sequence after OK.
        const char* attesa;
    };
    const Caso casi[] = {
        {"no machine at all", {}, -1, true, nullptr, "Macchina 1"},
        {"a current machine", {"Agie", "Fanuc"}, 0, true, nullptr, "Macchina 1"},
        {"nothing new, choice changed before", {"Agie", "Fanuc"}, 1, false, nullptr, "Fanuc"},
        {"nothing new, the chosen one renamed", {"Agie", "Fanuc"}, 1, false, "Japax", "Japax"},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        CartellaTabelleDialoghiFilo();
        MacchineDialoghiFilo(c.tabella);
        // The table is written to disk as well, so that file and memory agree whichever of them a
        // dialog reads.
        SalvaMacchineFilo(PercorsoTabellaFilo("VishelM.dat"));
        DocumentoFilo d;
        CDialogoSequenzaFilo& s = d.Sequenza();
        s.macchina.nome = c.tabella.size() ? "Agie" : "";
        DialoghiRegistrati dialoghi;
        // This dialog opens from inside the parameters' one, by its button 3, so both handlers
        // have to be registered before ParametriFilo is called.
        dialoghi.Registra(CDialogoMacchineFilo::IDD, [&c](CWnd& w) {
            if (c.nuova) CliccaControllo(w, 1165);
            if (c.rinomina) {
                ScegliVoce(w, 1000, c.sceltaPrima);
                ImpostaTestoControllo(w, 1219, c.rinomina);
            }
            CliccaControllo(w, IDOK);
        });
        dialoghi.Registra(CDialogoConico::IDD, [&c](CWnd& w) {
            if (c.sceltaPrima >= 0) ScegliVoce(w, 1123, c.sceltaPrima);
            CliccaControllo(w, 3);
            EXPECT_EQ(TestoControllo(w, 1123), CString(c.attesa));
            // The first two cases both get here and write the same picture file; the second one's
            // picture is what remains.
            if (!c.rinomina && c.nuova)
                EXPECT_TRUE(SalvaImmagineFinestra(w, VANTREL_CARTELLA_BUILD "/filo_parametri_macchina_nuova.png"));
            CliccaControllo(w, IDOK);
        });
        EXPECT_TRUE(s.ParametriFilo());
        EXPECT_EQ(s.macchina.nome, CString(c.attesa));
    }
}

TEST(DialoghiFilo, ArchivioPreselezioneSceltaENuova)
{
    const CString cartella = CartellaTabelleDialoghiFilo();
    ArchivioDialoghiFilo({{"Acciaio 5", 3}, {"Rame", 5}, {"acciaio 9", 7}});
    // A prefix of the first and third names, looked for from the second on: the third.
    {
        DialoghiRegistrati dialoghi;
        dialoghi.Registra(CDialogoArchivioLavorazioni::IDD, [](CWnd& w) {
            // The match ignores case: "ACC" finds "acciaio 9".
            EXPECT_EQ(VoceSceltaFilo(w, 1000), "acciaio 9");
            // A chooser changes nothing.
            for (int id : {1225, 1226, 1233, 1212, 1165, 1167}) EXPECT_FALSE(Abilitato(w, id)) << id;
            CliccaControllo(w, IDOK);
        });
        CDialogoArchivioLavorazioni a;
        a.nomePreselezionato = "ACC";
        a.modifica = false;
        EXPECT_EQ(a.DoModal(), IDOK);
        ASSERT_NE(a.scelta, nullptr);
        EXPECT_EQ(a.scelta->nome, "acciaio 9");
        // Choosing without editing must not write the library, so its file, deleted at the start,
        // still reads as empty.
        EXPECT_TRUE(LeggiFile(cartella + "VishelL.dat").empty());
    }
    // New after number 7 is number 8; Cancel takes it away again.
    for (int risultato : {IDCANCEL, IDOK}) {
        DialoghiRegistrati dialoghi;
        dialoghi.Registra(CDialogoArchivioLavorazioni::IDD, [risultato](CWnd& w) {
            CliccaControllo(w, 1165);
            // Name and number are counted apart: no entry is called "Lavorazione n" yet, so the
            // name starts at 1 while the number becomes 8.
            EXPECT_EQ(TestoControllo(w, 1225), "Lavorazione 1");
            ScegliVoce(w, 1226, 1);
            CliccaControllo(w, risultato);
        });
        CDialogoArchivioLavorazioni a;
        EXPECT_EQ(a.DoModal(), risultato);
        ASSERT_EQ(Tabelle().lavorazioni.size(), risultato == IDOK ? 4u : 3u);
    }
    EXPECT_EQ(Tabelle().lavorazioni.back()->numero, 8);
    EXPECT_EQ(Tabelle().lavorazioni.back()->lato, 1);
    EXPECT_FALSE(LeggiFile(cartella + "VishelL.dat").empty());
}

TEST(DialoghiFilo, EditorTieneIlNomeScrittoEPassaDallArchivio)
{
    CartellaTabelleDialoghiFilo();
    ArchivioDialoghiFilo({{"Acciaio", 0}, {"Rame", 1}});
    CLavorazioneFilo l;
    l.nome = "Mia";
    l.spessore = 4;
    DialoghiRegistrati dialoghi;
    dialoghi.Registra(CDialogoModificaLavorazione::IDD, [](CWnd& w) {
        EXPECT_EQ(TestoControllo(w, 1135), "4");
        ImpostaTestoControllo(w, 1225, "Scritta");
        // This button opens the pass list on top of the editor. The name typed just before has not
        // been confirmed by OK yet and must still be there on return.
        CliccaControllo(w, 1233);
        EXPECT_EQ(TestoControllo(w, 1225), "Scritta");
        EXPECT_TRUE(SalvaImmagineFinestra(w, VANTREL_CARTELLA_BUILD "/filo_lavorazione.png"));
        CliccaControllo(w, IDOK);
    });
    dialoghi.Registra(CDialogoPassate::IDD, [](CWnd& w) {
        CliccaControllo(w, 1165);
        CliccaControllo(w, IDOK);
    });
    EXPECT_TRUE(ModificaLavorazioneFilo(nullptr, l));
    EXPECT_EQ(l.nome, "Scritta");
    EXPECT_EQ(l.spessore, 4);
    // The machining started without passes, so this one is the pass added in the nested dialog.
    ASSERT_EQ(l.passate.size(), 1u);

    // Taken whole from the library; Cancel leaves the machining as it was.
    dialoghi.Registra(CDialogoModificaLavorazione::IDD, [](CWnd& w) {
        // The handler registered anew for the editor takes the place of the first. Button 3 opens
        // the library, where the handler below picks entry 1, "Rame".
        CliccaControllo(w, 3);
        EXPECT_EQ(TestoControllo(w, 1225), "Rame");
        CliccaControllo(w, IDCANCEL);
    });
    dialoghi.Registra(CDialogoArchivioLavorazioni::IDD, [](CWnd& w) {
        ScegliVoce(w, 1000, 1);
        CliccaControllo(w, IDOK);
    });
    EXPECT_FALSE(ModificaLavorazioneFilo(nullptr, l));
    EXPECT_EQ(l.nome, "Scritta");
}

TEST(DialoghiFilo, LavoroNellaSuaFinestraEdEscape)
{
    CartellaTabelleDialoghiFilo();
    for (bool escape : {false, true}) {
        SCOPED_TRACE(escape);
        MessaggiRegistrati messaggi;
        DocumentoFilo d;
        d.doc.SetPathName("/lavori/finestra.qdx", false);
        CDialogoSequenzaFilo& s = d.Sequenza();
        MacchinaFilo(s, 0);
        s.spessore = 10;
        CArrayEnti quadro;
        QuadratoFilo(d, quadro, 0, 0, 20);
        auto* c = new CFiloStepCilindrico(CPuntoXYZ(10, 10, 0), quadro, 2);
        c->lavorazione.nome = "Quadro";
        c->lavorazione.lunghezzaAttacco = 2;
        c->lavorazione.passate.push_back(PassataFilo("Sgrossa", 1, 0.1));
        c->posizione = 0;
        s.AggiungiPasso(c);
        CDialogoLavorazioneFilo dialogo(&d.doc);
        // Both folders are set before DoModal, so the job writes its files in the test's own
        // folder.
        dialogo.lavoro.cartellaCLF = CartellaLavoroFilo("dialogo_lavoro");
        dialogo.lavoro.cartellaTemporanea = dialogo.lavoro.cartellaCLF;
        // The round without Escape leaves a program here. Without this removal the Escape round
        // would read that one and not find it empty.
        std::remove(dialogo.lavoro.cartellaCLF + "Vishel.clf");
        int fasi = 0;
        // Asked repeatedly during the job. With Escape the first call counts to 1 and lets it go
        // on, the second reaches 2 and stops it; without Escape the counter never moves.
        dialogo.lavoro.interrompi = [escape, &fasi] { return escape && ++fasi >= 2; };
        DialoghiRegistrati dialoghi;
        CString fase;
        dialoghi.Registra(CDialogoLavorazioneFilo::IDD, [&fase](CWnd& w) {
            // The first paint starts the job, which closes the window.
            w.SendMessage(WM_PAINT);
            // SendMessage returns only when the message has been handled, so the text read here is
            // the one the finished job left.
            fase = TestoControllo(w, 1003);
        });
        EXPECT_EQ(dialogo.DoModal(), escape ? IDCANCEL : IDOK);
        const std::string programma = LeggiFile(dialogo.lavoro.cartellaCLF + "Vishel.clf");
        if (escape) {
            EXPECT_TRUE(programma.empty());
            ASSERT_FALSE(messaggi.Testi().empty());
            EXPECT_EQ(messaggi.Testi().back(), "Esc! ");
        } else {
            EXPECT_EQ(fase, "Fine Lavorazioni");
            // The size is a multiple of 224 bytes and above 224, so the program holds at least two
            // such blocks, 448 bytes.
            EXPECT_GT(programma.size(), 224u);
            EXPECT_EQ(programma.size() % 224, 0u);
        }
    }
}

TEST(DialoghiFilo, VisualizzazioneChiedeLoSpessore)
{
    CartellaTabelleDialoghiFilo();
    struct Caso
    {
        const char* spessore; // typed in the parameters, null: Cancel
        bool esito;
        const char* messaggio;
        bool soloVai = false; // the sequence holds go-to steps only: no contour to show
    };
    // A thickness of 0.001 counts as none, just like Cancel. The last case gives a good thickness
    // and fails later, for want of a contour.
    const Caso casi[] = {{nullptr, false, "Spessore nullo."},
                         {"0.001", false, "Spessore nullo."},
                         {"8", true, ""},
                         {"8", false, "Impossibile simulare in questo momento.", true}};
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.spessore ? c.spessore : "Cancel");
        MessaggiRegistrati messaggi;
        DocumentoFilo d;
        CDialogoSequenzaFilo& s = d.Sequenza();
        if (c.soloVai) {
            for (int i = 0; i < 2; ++i) {
                auto* vai = new CFiloStepVai(d.Punto(5 * i, 0, RUOLO_VAI), nullptr, 1);
                vai->posizione = i;
                s.AggiungiPasso(vai);
            }
        } else {
            CArrayEnti quadro;
            QuadratoFilo(d, quadro, 0, 0, 10);
            auto* cil = new CFiloStepCilindrico(CPuntoXYZ(5, 5, 0), quadro, 1);
            cil->posizione = 0;
            s.AggiungiPasso(cil);
        }
        DialoghiRegistrati dialoghi;
        dialoghi.Registra(CDialogoConico::IDD, [&c](CWnd& w) {
            if (c.spessore) ImpostaTestoControllo(w, 1135, c.spessore);
            CliccaControllo(w, c.spessore ? IDOK : IDCANCEL);
        });
        EXPECT_EQ(s.VisualizzazioneDinamica(), c.esito);
        // The thickness is asked for once in every case, also when the sequence turns out to have
        // nothing to show.
        EXPECT_EQ(dialoghi.Aperti().size(), 1u);
        EXPECT_EQ(messaggi.Testi().empty() ? CString() : messaggi.Testi().back(), c.messaggio);
    }
}
