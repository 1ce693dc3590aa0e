// The library files dialog: its name rules, the folder listing and runs through the modal hook.
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "blocks/styles/DialogoFileLibreria.h"
#include "platform/core/FileSystem.h"
#include "platform/registry/ProfiloApplicazione.h"
#include "platform/ui/CListBox.h"
#include "platform/ui/DialoghiComuni.h"
#include "platform/ui/ProvaDialoghi.h"
#include "support/Messaggi.h"

namespace {

// Builds the expected lists, so EXPECT_EQ compares names, their order and their number in one go.
std::vector<CString> Elenco(std::initializer_list<const char*> nomi)
{
    std::vector<CString> v;
    for (const char* n : nomi) v.emplace_back(n);
    return v;
}

// Creates or replaces a file in binary mode, so the bytes land as given. ASSERT_NE needs a
// function returning void, which is why the constructor reaches it through this helper; a failed
// open leaves only Scrivi, and the caller goes on.
void Scrivi(const CString& percorso, const char* testo)
{
    std::FILE* f = std::fopen(percorso, "wb");
    ASSERT_NE(f, nullptr) << percorso.GetString();
    std::fputs(testo, f);
    std::fclose(f);
}

// Mode 0 asks for existence alone, not for read or write permission.
bool Esiste(const CString& percorso) { return _access(percorso, 0) == 0; }

// Reads the rows by index, so the result keeps the order shown in the dialog. The cast needs
// IDC_LIB_LISTA to be a list box.
std::vector<CString> VociLista(CWnd& w)
{
    auto* lista = static_cast<CListBox*>(w.GetDlgItem(IDC_LIB_LISTA));
    std::vector<CString> v;
    for (int i = 0; i < lista->GetCount(); ++i) {
        CString t;
        lista->GetText(i, t);
        v.push_back(t);
    }
    return v;
}

bool Abilitato(CWnd& w, int id) { return w.GetDlgItem(id)->IsWindowEnabled() != FALSE; }

// Googletest builds a new fixture for each test, so the folder is filled again before each body
// runs. A test then calls Prepara, registers a script for the dialog and calls DoModal, which runs
// that script against the open window; disk, fields and recorded messages are checked after it
// returns.
class DialogoLibreria : public ::testing::Test
{
protected:
    DialogoLibreria()
    {
        app.SetRegistryKey("Fendra");
        // A null value removes the entry. CambioCartellaRicordato leaves a folder there, and a
        // remembered folder wins over m_strCartellaPredefinita, so the other tests would list the
        // wrong place.
        app.WriteProfileString("Percorsi", "Campiture", nullptr);
        cartella = CartellaTest() + "/stili";
        // The result is not checked: the call also fails when the folder is already there, which
        // suits the test just as well.
        CreateDirectory(cartella, nullptr);
        modello = cartella + "/[blank].lcp";
        Scrivi(modello, "predefinito");
        // Marmo is written before Legno while the tests expect Legno first, so the listing has to
        // sort and cannot rely on creation order.
        Scrivi(cartella + "/Marmo.lcp", "marmo");
        Scrivi(cartella + "/Legno.lcp", "legno");
        Scrivi(cartella + "/altro.txt", "no");
    }
    // Sets what the dialog needs before DoModal. m_strTipo is the same word as the profile entry
    // cleared in the constructor. The current name and the two callbacks stay unset, for the tests
    // that need them.
    void Prepara(CDialogoGestioneLibrerie& d)
    {
        d.m_strFileModello = modello;
        d.m_strTitolo = "Stili campiture";
        d.m_strEstensione = "lcp";
        d.m_strTipo = "Campiture";
        d.m_strCartellaPredefinita = cartella;
    }
    // Members are built before the constructor body runs, so the profile calls there find a ready
    // object.
    CProfiloApplicazione app{"Vantrel"};
    DialoghiRegistrati dialoghi;
    MessaggiRegistrati messaggi;
    CString cartella, modello;
};

} // namespace

// The number in brackets is cut from the selected name to get the base, and the copy gets one more
// than the highest number found from the selected item onwards. With "Marmo (2)" selected, "Marmo
// (5)" follows and gives 6, while the earlier "Marmo (10)" does not count. Gaps are not filled:
// "Marmo" and "Marmo (2)" give 3, not 1.
TEST(RegoleLibreria, NomeDellaCopiaNumerata)
{
    const struct
    {
        std::vector<CString> voci;
        // Index into voci. In the last row the scan from index 1 finds 9 and proposes 10; the item
        // at index 0 holds that name, so the number moves on to 11.
        int selezionato;
        const char* atteso;
    } casi[] = {
        {Elenco({"Marmo"}), 0, "Marmo (1)"},
        {Elenco({"Marmo", "Marmo (2)"}), 0, "Marmo (3)"},
        {Elenco({"Marmo (10)", "Marmo (2)", "Marmo (5)"}), 1, "Marmo (6)"},
        {Elenco({"Marmo (x)"}), 0, "Marmo (1)"},
        {Elenco({"Legno (3)", "Marmo", "Marmo (4)"}), 1, "Marmo (5)"},
        {Elenco({"Marmo", "marmo (7)"}), 0, "Marmo (1)"}, // another base: case counts
        // An earlier item holding the number: the copy must still get a free name.
        {Elenco({"Marmo (10)", "Marmo (9)"}), 1, "Marmo (11)"},
    };
    for (const auto& c : casi) EXPECT_EQ(NomeCopiaNumerato(c.voci, c.selezionato), CString(c.atteso)) << c.atteso;
    // Index 3 is past the end of a one-item list; the answer is an empty name, not a read out of
    // range.
    EXPECT_TRUE(NomeCopiaNumerato(Elenco({"A"}), 3).IsEmpty());
}

TEST(RegoleLibreria, NomiCheRestanoNellaCartella)
{
    // A dot inside a name is allowed, as are brackets, spaces and commas.
    for (const char* buono : {"Marmo", "Marmo (2)", "a.b", "Stile, nuovo"})
        EXPECT_TRUE(NomeVoceLibreriaValido(buono)) << buono;
    // Separators, a drive colon and the dot names could lead the path elsewhere; wildcards cannot
    // be part of a Windows file name.
    for (const char* cattivo : {"", ".", "..", "../fuori", "a/b", "a\\b", "c:x", "*", "a?"})
        EXPECT_FALSE(NomeVoceLibreriaValido(cattivo)) << cattivo;
    // The folder already ends with a slash, and the joined path must not get a second one.
    EXPECT_EQ(PercorsoVoceLibreria("/x/stili/", "Marmo", "lcp"), CString("/x/stili/Marmo.lcp"));
}

// The typed text is trimmed and compared without case, so " marmo " counts as the listed "Marmo".
// A blank or listed name turns all three flags off. A new name allows adding, and with a selection
// also copying and renaming.
TEST(RegoleLibreria, PulsantiDelNomeDigitato)
{
    const auto voci = Elenco({"Legno", "Marmo"});
    const struct
    {
        const char* testo;
        bool selezione;
        // One expected value serves both copia and rinomina, which agree in each row.
        bool aggiungi, altri;
    } casi[] = {{"", true, false, false},       {"  ", true, false, false}, {"MARMO", true, false, false},
                {" marmo ", true, false, false}, {"Pietra", false, true, false}, {"Pietra", true, true, true}};
    for (const auto& c : casi) {
        const PulsantiLibreria p = PulsantiPerNome(c.testo, voci, c.selezione);
        EXPECT_EQ(p.aggiungi, c.aggiungi) << c.testo;
        EXPECT_EQ(p.copia, c.altri) << c.testo;
        EXPECT_EQ(p.rinomina, c.altri) << c.testo;
    }
}

// "[blank]" has the right extension and must still stay out of the list. The extension is matched
// without case, a trailing slash on the folder changes nothing, and a missing folder gives an
// empty list just like one without matches.
TEST_F(DialogoLibreria, ElencoSenzaModelloNeAltreEstensioni)
{
    EXPECT_EQ(ElencaVociLibreria(cartella, "lcp"), Elenco({"Legno", "Marmo"}));
    EXPECT_EQ(ElencaVociLibreria(cartella + "/", "LCP"), Elenco({"Legno", "Marmo"}));
    EXPECT_TRUE(ElencaVociLibreria(cartella, "lqt").empty());
    EXPECT_TRUE(ElencaVociLibreria(CartellaTest() + "/manca", "lcp").empty());
}

TEST_F(DialogoLibreria, AperturaSelezionaIlNomeCorrente)
{
    CDialogoGestioneLibrerie d;
    Prepara(d);
    d.m_strNomeCorrente = "Marmo";
    dialoghi.Registra(IDD_GESTIONE_LIBRERIE, [](CWnd& w) {
        EXPECT_EQ(VociLista(w), Elenco({"Legno", "Marmo"}));
        EXPECT_EQ(TestoControllo(w, IDC_LIB_NOME), CString("Marmo"));
        EXPECT_FALSE(Abilitato(w, IDC_LIB_AGGIUNGI));
        EXPECT_FALSE(Abilitato(w, IDC_LIB_RINOMINA));
        // Copy is on although the typed name is in the list, a case where PulsantiPerNome answers
        // false: the selected item can still be copied under a numbered name.
        EXPECT_TRUE(Abilitato(w, IDC_LIB_COPIA));
        EXPECT_TRUE(Abilitato(w, IDC_LIB_ELIMINA));
        // Without callbacks the sample and the properties button are hidden.
        EXPECT_FALSE(w.GetDlgItem(IDC_LIB_CAMPIONE)->IsWindowVisible());
        EXPECT_FALSE(w.GetDlgItem(IDC_LIB_PROPRIETA)->IsWindowVisible());
        // Enter with an empty name neither adds nor closes.
        ImpostaTestoControllo(w, IDC_LIB_NOME, "");
        PremiTasto(w, VK_RETURN);
        EXPECT_FALSE(static_cast<CDialog&>(w).Terminato());
        EXPECT_EQ(VociLista(w).size(), 2u);
        CliccaControllo(w, IDCANCEL);
    });
    EXPECT_EQ(d.DoModal(), IDCANCEL);
    // The Enter on an empty name was ignored silently, without a message box.
    EXPECT_TRUE(messaggi.Mostrati().empty());
}

TEST_F(DialogoLibreria, CartellaVuotaESenzaModello)
{
    const CString vuota = CartellaTest() + "/vuota";
    CreateDirectory(vuota, nullptr);
    CDialogoGestioneLibrerie d;
    Prepara(d);
    d.m_strCartellaPredefinita = vuota;
    // This path names a file that is not created, which triggers the message checked below and
    // hides the add button.
    d.m_strFileModello = vuota + "/[blank].lcp";
    // With a callback the properties button is in use, so its disabled state here comes from the
    // missing selection.
    d.m_pModifica = [](const CString&) { return true; };
    dialoghi.Registra(IDD_GESTIONE_LIBRERIE, [](CWnd& w) {
        EXPECT_TRUE(VociLista(w).empty());
        EXPECT_FALSE(w.GetDlgItem(IDC_LIB_AGGIUNGI)->IsWindowVisible());
        for (int id : {IDC_LIB_COPIA, IDC_LIB_ELIMINA, IDC_LIB_PROPRIETA}) EXPECT_FALSE(Abilitato(w, id)) << id;
        CliccaControllo(w, IDCANCEL);
    });
    d.DoModal();
    // ASSERT stops the test here, because the next lines index the first message.
    ASSERT_EQ(messaggi.Mostrati().size(), 1u);
    EXPECT_NE(messaggi.Mostrati()[0].testo.Find("Impossibile aprire il file"), -1);
    EXPECT_EQ(messaggi.Mostrati()[0].titolo, CString("Libreria"));
}

TEST_F(DialogoLibreria, AggiungiCopiaRinominaElimina)
{
    CDialogoGestioneLibrerie d;
    Prepara(d);
    std::vector<CString> modificati;
    // Refusing only "Legno" lets one run cover both answers. The script runs inside DoModal, so
    // the locals captured by reference are still alive.
    d.m_pModifica = [&](const CString& nome) {
        modificati.push_back(nome);
        return nome != "Legno";
    };
    int campioni = 0;
    // Only a count above zero is checked later, since the number of repaints is not fixed.
    d.m_pCampione = [&](const CString&, CDC* pDC, const CRect& r) {
        EXPECT_NE(pDC, nullptr);
        EXPECT_GT(r.Width(), 0);
        ++campioni;
    };
    dialoghi.Registra(IDD_GESTIONE_LIBRERIE, [&](CWnd& w) {
        // A name differing only in case cannot be added.
        ImpostaTestoControllo(w, IDC_LIB_NOME, "marmo");
        EXPECT_FALSE(Abilitato(w, IDC_LIB_AGGIUNGI));
        // The blanks around the name must be gone from both the list and the field after adding.
        ImpostaTestoControllo(w, IDC_LIB_NOME, "  Pietra ");
        EXPECT_TRUE(Abilitato(w, IDC_LIB_AGGIUNGI));
        PremiTasto(w, VK_RETURN); // Enter adds and keeps the dialog open
        EXPECT_EQ(VociLista(w), Elenco({"Legno", "Marmo", "Pietra"}));
        EXPECT_EQ(TestoControllo(w, IDC_LIB_NOME), CString("Pietra"));

        // Copy of the selected item with its own name in the field: a numbered name.
        ScegliVoce(w, IDC_LIB_LISTA, "Marmo");
        CliccaControllo(w, IDC_LIB_COPIA);
        EXPECT_EQ(VociLista(w), Elenco({"Legno", "Marmo", "Marmo (1)", "Pietra"}));

        // Rename the copy.
        ImpostaTestoControllo(w, IDC_LIB_NOME, "Ardesia");
        EXPECT_TRUE(Abilitato(w, IDC_LIB_RINOMINA));
        CliccaControllo(w, IDC_LIB_RINOMINA);
        EXPECT_EQ(VociLista(w), Elenco({"Ardesia", "Legno", "Marmo", "Pietra"}));

        // A name leading out of the folder is refused.
        ScegliVoce(w, IDC_LIB_LISTA, "Pietra");
        // Joined to the folder, this would give fuori.lcp one level up; the check after DoModal
        // looks for that file.
        ImpostaTestoControllo(w, IDC_LIB_NOME, "../fuori");
        CliccaControllo(w, IDC_LIB_RINOMINA);

        // Properties: true reselects, false tells.
        ScegliVoce(w, IDC_LIB_LISTA, "Legno");
        CliccaControllo(w, IDC_LIB_PROPRIETA);
        ScegliVoce(w, IDC_LIB_LISTA, "Marmo");
        CliccaControllo(w, IDC_LIB_PROPRIETA);

        // Delete: declined, then confirmed.
        ScegliVoce(w, IDC_LIB_LISTA, "Pietra");
        // Answers are queued before the clicks, because each question is modal and needs its reply
        // ready. They are used in order: the first click gets No, the second Yes.
        messaggi.Rispondi(IDNO);
        messaggi.Rispondi(IDYES);
        CliccaControllo(w, IDC_LIB_ELIMINA);
        EXPECT_EQ(VociLista(w).size(), 4u);
        // No new pick is needed, since a declined deletion leaves "Pietra" selected.
        CliccaControllo(w, IDC_LIB_ELIMINA);
        EXPECT_EQ(VociLista(w), Elenco({"Ardesia", "Legno", "Marmo"}));
        EXPECT_TRUE(TestoControllo(w, IDC_LIB_NOME).IsEmpty());
        CliccaControllo(w, IDCANCEL);
    });
    EXPECT_EQ(d.DoModal(), IDCANCEL);

    // The list was checked inside the script; these lines check that the files on disk followed.
    EXPECT_TRUE(Esiste(cartella + "/Ardesia.lcp"));
    EXPECT_FALSE(Esiste(cartella + "/Marmo (1).lcp"));
    EXPECT_FALSE(Esiste(cartella + "/Pietra.lcp"));
    EXPECT_FALSE(Esiste(CartellaTest() + "/fuori.lcp"));
    EXPECT_TRUE(d.m_strNomeCorrente.IsEmpty());
    EXPECT_EQ(modificati, Elenco({"Legno", "Marmo"}));
    EXPECT_GT(campioni, 0);

    // Shown: the refused rename, the failed properties, the two delete questions.
    const std::vector<CString> testi = messaggi.Testi();
    ASSERT_EQ(testi.size(), 4u);
    EXPECT_EQ(testi[0], CString("Non posso rinominare questo elemento."));
    // The accented letter is given as its single-byte code, independent of the source file's
    // encoding. The space after it ends the hex escape.
    EXPECT_EQ(testi[1], CString("Non posso visualizzare le propriet\xE0 di questo elemento."));
    EXPECT_EQ(testi[2], CString("Confermate l'eliminazione dell'elemento \"Pietra\"?"));
}

TEST_F(DialogoLibreria, RinominaAggiornaIlNomeCorrente)
{
    CDialogoGestioneLibrerie d;
    Prepara(d);
    d.m_strNomeCorrente = "Legno";
    dialoghi.Registra(IDD_GESTIONE_LIBRERIE, [](CWnd& w) {
        // Opening has already selected "Legno" through m_strNomeCorrente, so the rename needs no
        // pick.
        ImpostaTestoControllo(w, IDC_LIB_NOME, "Rovere");
        CliccaControllo(w, IDC_LIB_RINOMINA);
        // A rename onto an existing file fails and leaves the list.
        ScegliVoce(w, IDC_LIB_LISTA, "Marmo");
        ImpostaTestoControllo(w, IDC_LIB_NOME, "Rovere2");
        CliccaControllo(w, IDCANCEL);
    });
    d.DoModal();
    // "Marmo" was the last item picked. Text that is only typed does not become the current name,
    // and Cancel does not restore the name from the opening.
    EXPECT_EQ(d.m_strNomeCorrente, CString("Marmo"));
    EXPECT_TRUE(Esiste(cartella + "/Rovere.lcp"));
    EXPECT_FALSE(Esiste(cartella + "/Legno.lcp"));
}

TEST_F(DialogoLibreria, CambioCartellaRicordato)
{
    const CString altra = CartellaTest() + "/altra";
    CreateDirectory(altra, nullptr);
    Scrivi(altra + "/Quota.lcp", "q");
    CDialogoGestioneLibrerie d;
    Prepara(d);
    dialoghi.Registra(IDD_GESTIONE_LIBRERIE, [&](CWnd& w) {
        // The inner script is registered before the browse click, because that click opens the
        // folder dialog and returns only when it has closed.
        dialoghi.Registra(IDD_DIALOGO_CARTELLA, [&](CWnd& c) {
            static_cast<CDialogoCartella&>(c).ScegliCartella(altra + "/");
            static_cast<CDialog&>(c).EndDialog(IDOK);
        });
        CliccaControllo(w, IDC_LIB_SFOGLIA);
        EXPECT_EQ(VociLista(w), Elenco({"Quota"}));
        // The field shows the folder without the trailing slash, while the profile entry checked
        // below keeps it.
        EXPECT_EQ(TestoControllo(w, IDC_LIB_CARTELLA), altra);
        CliccaControllo(w, IDCANCEL);
    });
    d.DoModal();
    EXPECT_EQ(app.GetProfileString("Percorsi", "Campiture"), altra + "/");
    // A second object gets the same default folder from Prepara, yet lists "Quota": the remembered
    // folder is read from the profile.
    CDialogoGestioneLibrerie dopo;
    Prepara(dopo);
    dialoghi.Registra(IDD_GESTIONE_LIBRERIE, [&](CWnd& w) {
        EXPECT_EQ(VociLista(w), Elenco({"Quota"}));
        CliccaControllo(w, IDCANCEL);
    });
    dopo.DoModal();
}
