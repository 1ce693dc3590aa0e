// Dialogs 304, 348 and 800 answered through the dialog hook, over a pseudo-terminal.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "commands/digitizer/CDialogoComm.h"
#include "commands/digitizer/CDialogoDigitizer.h"
#include "commands/digitizer/CDialogoTestDigitizer.h"
#include "integration/ServiziSistema.h"
#include "integration/Traduzione.h"
#include "platform/core/Utf8.h"
#include "platform/ui/CStatic.h"
#include "platform/core/Hooks.h"
#include "platform/registry/ProfiloApplicazione.h"
#include "platform/ui/CListBox.h"
#include "platform/ui/ProvaDialoghi.h"
#include "support/Messaggi.h"
#include "support/Pty.h"
#include "support/Registro.h"
#include "ui/DescrizioneFinestra.h"
#include "ui/ModelliDialoghiCondivisi.h"

namespace {

// Opens the serial port, reader test and tablet dialogs modally and answers them from code. Each
// test registers a lambda for a dialog id; it runs with the open window while DoModal is waiting,
// checks the controls and must end by clicking a button that closes the dialog. Lambdas for nested
// dialogs are registered before the click that opens them, and a later one for the same id takes
// over. A fake serial line stands for COM2, and settings are checked through the application
// profile, written when the dialog object is destroyed.
CString Selezione(CWnd& d, int id) { return TestoControllo(d, id); }

std::string Artefatto(const char* nome) { return std::string(nome) + ".png"; }

// A missing file and an empty one both give an empty string, so callers first check that the save
// succeeded.
std::string LeggiFile(const std::string& percorso)
{
    std::ifstream f(percorso, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

} // namespace

TEST(DialogoComm, ShowsValuesDefaultsPortChangeAndOK)
{
    LineaFinta linea(2);
    ASSERT_TRUE(linea.Valida());
    MessaggiRegistrati messaggi;
    DialoghiRegistrati dialoghi;
    CDialogoComm comm;
    // The fields are zero-based list positions: port 1 is COM2, baud 10 is 9600 and handshake 3 is
    // None. The defaults below differ in every field, so no control can show the right text by
    // chance.
    comm.ImpostaValori(ParametriComm{1, 10, 0, 2, 2, 3});
    comm.ImpostaDefault(ParametriComm{0, 16, 2, 1, 1, 4});
    comm.ImpostaTitolo("Wacom");
    // Cancel keeps the values, even after the port combo changed; the port read for its state is not held.
    dialoghi.Registra(IDD_COMM, [&](CWnd& d) {
        CString titolo;
        d.GetWindowText(titolo);
        EXPECT_EQ(titolo, CString("Wacom"));
        EXPECT_EQ(Selezione(d, IDC_COMM_PORTA), CString("COM2"));
        EXPECT_EQ(Selezione(d, IDC_COMM_BAUD), CString("9600"));
        EXPECT_EQ(Selezione(d, IDC_COMM_PARITA), CString("Even"));
        EXPECT_EQ(Selezione(d, IDC_COMM_BIT), CString("7"));
        EXPECT_EQ(Selezione(d, IDC_COMM_HANDSHAKE), CString("None"));
        SalvaImmagineFinestra(d, Artefatto("dialogo_304").c_str());
        // COM2 is already selected, so the choice passes through COM1 to make a real change; on
        // the way back the fields show the state of the port and are locked.
        EXPECT_TRUE(ScegliVoce(d, IDC_COMM_PORTA, 0));
        EXPECT_TRUE(ScegliVoce(d, IDC_COMM_PORTA, 1));
        EXPECT_FALSE(d.GetDlgItem(IDC_COMM_BAUD)->IsWindowEnabled());
        EXPECT_EQ(Selezione(d, IDC_COMM_BIT), CString("8")); // what the pseudo-terminal carries
        // This button unlocks the fields and disables itself until another port is chosen.
        CliccaControllo(d, IDC_COMM_IMPOSTAZIONI);
        EXPECT_TRUE(d.GetDlgItem(IDC_COMM_BAUD)->IsWindowEnabled());
        EXPECT_FALSE(d.GetDlgItem(IDC_COMM_IMPOSTAZIONI)->IsWindowEnabled());
        CliccaControllo(d, IDC_COMM_DEFAULT);
        EXPECT_EQ(Selezione(d, IDC_COMM_PORTA), CString("COM1"));
        EXPECT_EQ(Selezione(d, IDC_COMM_BAUD), CString("115200"));
        EXPECT_EQ(Selezione(d, IDC_COMM_STOP), CString("2"));
        EXPECT_EQ(Selezione(d, IDC_COMM_PARITA), CString("Odd"));
        EXPECT_EQ(Selezione(d, IDC_COMM_HANDSHAKE), CString("Hardware"));
        // Share mode 0 asks for the port exclusively, so the open succeeds only if the dialog is
        // not holding it.
        HANDLE h = CreateFile("COM2", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        EXPECT_NE(h, INVALID_HANDLE_VALUE);
        CloseHandle(h);
        CliccaControllo(d, IDCANCEL);
    });
    EXPECT_EQ(comm.DoModal(), IDCANCEL);
    // The defaults and the port state shown in the controls were never copied into the object.
    EXPECT_EQ(comm.Valori(), (ParametriComm{1, 10, 0, 2, 2, 3}));
    // OK on a port that is not there stays open; on COM2 it stores the choice and keeps the port.
    ImpostaDispositivoSeriale(3, "/tmp/nessuna-porta-vantrel");
    dialoghi.Registra(IDD_COMM, [&](CWnd& d) {
        ScegliVoce(d, IDC_COMM_PORTA, 2);
        CliccaControllo(d, IDC_COMM_IMPOSTAZIONI);
        // Counted before OK, so that only a message caused by this click satisfies the check.
        const std::size_t prima = messaggi.Mostrati().size();
        CliccaControllo(d, IDOK);
        EXPECT_TRUE(::IsWindow(d.m_hWnd));
        EXPECT_GT(messaggi.Mostrati().size(), prima);
        ScegliVoce(d, IDC_COMM_PORTA, 1);
        // Choosing the port has locked the fields again, so they must be unlocked before baud and
        // stop bits are set.
        CliccaControllo(d, IDC_COMM_IMPOSTAZIONI);
        ScegliVoce(d, IDC_COMM_BAUD, 12);
        ScegliVoce(d, IDC_COMM_STOP, 2);
        CliccaControllo(d, IDOK);
    });
    EXPECT_EQ(comm.DoModal(), IDOK);
    // The binding is global to the process and would reach the tests that follow.
    ImpostaDispositivoSeriale(3, nullptr);
    EXPECT_EQ(comm.Valori().Porta, 1);
    EXPECT_EQ(comm.Valori().BaudRate, 12);
    EXPECT_EQ(comm.Valori().Stop, 2);
    // The port stays open in comm after the dialog has closed, so a second exclusive open is
    // refused.
    EXPECT_EQ(CreateFile("COM2", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
    EXPECT_TRUE(comm.Chiudi());
    // The first call released the port; nothing is left to close.
    EXPECT_FALSE(comm.Chiudi());
}

// ImpostaDefault is never called here, and the object starts with baud item 3, so the 9600 shown
// cannot come from its own values or from given defaults.
TEST(DialogoComm, DefaultWithoutGivenDefaultsReadsTheSystem)
{
    LineaFinta linea(2);
    ASSERT_TRUE(linea.Valida());
    DialoghiRegistrati dialoghi;
    CDialogoComm comm;
    comm.ImpostaValori(ParametriComm{1, 3, 2, 2, 1, 3});
    dialoghi.Registra(IDD_COMM, [&](CWnd& d) {
        CliccaControllo(d, IDC_COMM_DEFAULT);
        EXPECT_EQ(Selezione(d, IDC_COMM_BAUD), CString("9600"));
        EXPECT_EQ(Selezione(d, IDC_COMM_BIT), CString("8"));
        EXPECT_EQ(Selezione(d, IDC_COMM_PARITA), CString("None"));
        EXPECT_EQ(Selezione(d, IDC_COMM_STOP), CString("1"));
        EXPECT_EQ(Selezione(d, IDC_COMM_HANDSHAKE), CString("None"));
        CliccaControllo(d, IDCANCEL);
    });
    comm.DoModal();
}

// Lines and points reach the window in two ways: directly with AggiungiRiga, or through Coda,
// which posts a message and needs the message loop to run before anything shows.
TEST(DialogoTestDigitizer, ListsOnceResetsAndSaves)
{
    DialoghiRegistrati dialoghi;
    MessaggiRegistrati messaggi;
    CDialogoTestDigitizer test;
    test.m_sTitolo = "Wacom";
    const std::string file = "test_digitizer.txt";
    dialoghi.Registra(IDD_TEST_DIGITIZER, [&](CWnd& d) {
        CString titolo;
        d.GetWindowText(titolo);
        EXPECT_EQ(titolo, CString("Wacom"));
        // Saving an empty list succeeds and leaves an empty file.
        EXPECT_TRUE(test.SalvaSu(file.c_str()));
        EXPECT_EQ(LeggiFile(file), "");
        // From the reader's side: queued and posted, shown when the message arrives.
        test.Coda().AggiungiRiga("A");
        test.Coda().AggiungiRiga("A");
        test.Coda().AggiungiRiga("B");
        test.Coda().MostraPunto('1', 1.5, -2.25);
        // Nothing runs the message loop while this lambda works, so the queued items are delivered
        // here by hand.
        ElaboraMessaggiInCoda();
        // The button is shown as the hexadecimal code of its character: '1' is 31.
        EXPECT_EQ(TestoControllo(d, IDC_TEST_TASTO), CString("31"));
        EXPECT_EQ(TestoControllo(d, IDC_TEST_X), CString("1.500"));
        EXPECT_EQ(TestoControllo(d, IDC_TEST_Y), CString("-2.250"));
        SalvaImmagineFinestra(d, Artefatto("dialogo_800").c_str());
        EXPECT_TRUE(test.SalvaSu(file.c_str()));
        // The second A equals the line before it and is not listed again.
        EXPECT_EQ(LeggiFile(file), "A\nB\n");
        CliccaControllo(d, IDC_TEST_RESET);
        test.AggiungiRiga("B"); // the last text is remembered across a reset
        test.AggiungiRiga("C");
        EXPECT_TRUE(test.SalvaSu(file.c_str()));
        // B was the last text before the reset, so it still counts as a repeat and only C is
        // listed.
        EXPECT_EQ(LeggiFile(file), "C\n");
        EXPECT_FALSE(test.SalvaSu("/nessuna-cartella-vantrel/x.txt"));
        CliccaControllo(d, IDOK);
    });
    test.DoModal();
    std::remove(file.c_str());
}

TEST(DialogoDigitizer, ModelsCommTestAndTheReaderStoppedOnDestruction)
{
    // An empty registry makes the tablets start from their built-in settings, whatever earlier
    // tests have stored.
    SvuotaRegistroSoftware();
    // Declared outside the inner block so that it outlives the dialog object, whose destruction
    // writes to this profile.
    CProfiloApplicazione app{"Vantrel"};
    app.SetRegistryKey("Fendra");
    LineaFinta linea(2);
    ASSERT_TRUE(linea.Valida());
    DialoghiRegistrati dialoghi;
    MessaggiRegistrati messaggi;
    {
        CDialogoDigitizer dig;
        dialoghi.Registra(IDD_DIGITIZER, [&](CWnd& d) {
            auto* lista = static_cast<CListBox*>(d.GetDlgItem(IDC_DIG_LISTA));
            ASSERT_EQ(lista->GetCount(), 6);
            CString nome;
            lista->GetText(5, nome);
            EXPECT_EQ(nome, CString("Summagraphics - MM ASCI CR"));
            ScegliVoce(d, IDC_DIG_LISTA, 2);
            // The button labels have consecutive ids, so TASTO1 + 3 is the fourth button.
            EXPECT_EQ(TestoControllo(d, IDC_DIG_TASTO1 + 3), CString("Tasto FINE"));
            EXPECT_EQ(TestoControllo(d, IDC_DIG_INFO), CString("Summagraphics MM (Binary); SummaSketch III"));
            ScegliVoce(d, IDC_DIG_LISTA, 1);
            EXPECT_EQ(TestoControllo(d, IDC_DIG_TASTO1 + 1), CString("Aggiorna"));
            SalvaImmagineFinestra(d, Artefatto("dialogo_348").c_str());
            // "&Comm" runs 304 with the tablet's settings; OK stores them.
            dialoghi.Registra(IDD_COMM, [&](CWnd& c) {
                CliccaControllo(c, IDC_COMM_IMPOSTAZIONI);
                ScegliVoce(c, IDC_COMM_BAUD, 12);
                CliccaControllo(c, IDOK);
            });
            CliccaControllo(d, IDC_DIG_COMM);
            // "&Test" runs 800 with the reader on the tablet.
            dialoghi.Registra(IDD_TEST_DIGITIZER, [&](CWnd& t) {
                // The bytes travel through the pseudo-terminal to the reader and come back as a
                // posted message, so the record follows the same path as one from a real tablet.
                linea.Scrivi("+0001.000+0002.0004\r");
                // The reading arrives at an unknown moment, so the loop delivers messages and
                // waits 5 ms, at most 500 times: about 2.5 seconds before the check below fails.
                for (int i = 0; i < 500 && TestoControllo(t, IDC_TEST_X).IsEmpty(); ++i) {
                    ElaboraMessaggiInCoda();
                    Sleep(5);
                }
                EXPECT_EQ(TestoControllo(t, IDC_TEST_X), CString("1.000"));
                CliccaControllo(t, IDOK);
            });
            CliccaControllo(d, IDC_DIG_TEST);
            CliccaControllo(d, IDOK);
        });
        EXPECT_EQ(dig.DoModal(), IDOK);
        // Baud item 12, chosen in the nested dialog, has reached the settings of the selected
        // tablet.
        EXPECT_EQ(dig.DriverScelto()->m_Parametri.BaudRate, 12);
        EXPECT_TRUE(dig.AvviaLettura());
        EXPECT_TRUE(dig.LetturaInCorso());
        // Opening the dialog stops the reader.
        dialoghi.Registra(IDD_DIGITIZER, [&](CWnd& d) {
            EXPECT_FALSE(dig.LetturaInCorso());
            CliccaControllo(d, IDCANCEL);
        });
        EXPECT_EQ(dig.DoModal(), IDCANCEL);
        // Started again on purpose, so that the end of the block destroys the object while it is
        // reading.
        EXPECT_TRUE(dig.AvviaLettura());
    }
    // Destroyed with the reader running: stopped, the port closed, the settings stored.
    HANDLE h = CreateFile("COM2", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_NE(h, INVALID_HANDLE_VALUE);
    CloseHandle(h);
    // The fallback is -1, so a missing entry cannot pass for 12.
    EXPECT_EQ(app.GetProfileInt("MX DIGIT 2000 - Neolt", "BaudRate", -1), 12u);
    // Wacom and Coopmes were not the tablet chosen with OK, yet their settings are stored as well.
    EXPECT_EQ(app.GetProfileString("Wacom", "ScalaX"), CString("0.020000"));
    EXPECT_EQ(app.GetProfileString("Coopmes '88", "OrigineY"), CString("0.000000"));
}

TEST(DialogoDigitizer, ParametriPicturesAndIcon)
{
    SvuotaRegistroSoftware();
    CProfiloApplicazione app{"Vantrel"};
    app.SetRegistryKey("Fendra");
    DialoghiRegistrati dialoghi;
    MessaggiRegistrati messaggi;
    {
        CDialogoDigitizer dig;
        dialoghi.Registra(IDD_DIGITIZER, [&](CWnd& d) {
            // Without this check a missing icon would pass, since the comparison below would find
            // null on both sides.
            ASSERT_NE(CaricaIcona16(IDI_DIGITIZER), nullptr);
            EXPECT_EQ(d.GetIcon(FALSE), CaricaIcona16(IDI_DIGITIZER));
            // A picture for the models that have one, none for the others.
            auto* figura = static_cast<CStatic*>(d.GetDlgItem(IDC_DIG_FIGURA));
            // The list ends by going back to model 1 after one without a picture, to show that a
            // cleared picture is set again.
            const struct
            {
                int modello;
                bool figura;
            } casi[] = {{0, false}, {1, true}, {2, true}, {3, false}, {4, true}, {5, false}, {1, true}};
            for (const auto& c : casi) {
                ScegliVoce(d, IDC_DIG_LISTA, c.modello);
                EXPECT_EQ(figura->GetBitmap() != nullptr, c.figura) << c.modello;
            }
            ScegliVoce(d, IDC_DIG_LISTA, 4);
            SalvaImmagineFinestra(d, Artefatto("dialogo_348_wacom").c_str());
            // "&Parametri": origin X, Y and scale X, Y of the chosen tablet in the shared form; OK stores them.
            dialoghi.Registra(IDD_DESCRIZIONE_FINESTRA, [&](CWnd& f) {
                CString titolo;
                f.GetWindowText(titolo);
                EXPECT_EQ(titolo, CString("Parametri"));
                // The four labels and values follow the row order of the shared form: origin X,
                // origin Y, scale X, scale Y. The same order holds for the new values further
                // down.
                const char* etichette[] = {"Origine (X)", "Origine (Y)", "Scala (X)", "Scala (Y)"};
                const char* valori[] = {"0", "0", "0.02", "0.02"};
                for (int i = 0; i < 4; ++i) {
                    EXPECT_EQ(TestoControllo(f, kRigheDescrizioneFinestra[i].gruppo), CString(etichette[i]));
                    EXPECT_EQ(TestoControllo(f, kRigheDescrizioneFinestra[i].formula), CString(valori[i]));
                }
                // The shared form has more rows than the four needed here; the next one must be
                // hidden.
                EXPECT_FALSE(f.GetDlgItem(kRigheDescrizioneFinestra[4].formula)->IsWindowVisible());
                EXPECT_TRUE(f.GetDlgItem(kRigheDescrizioneFinestra[0].formula)->IsWindowEnabled());
                EXPECT_TRUE(f.IsWindowEnabled());
                SalvaImmagineFinestra(f, Artefatto("dialogo_348_parametri").c_str());
                // The fields take expressions as well as numbers: 0.1*2 is stored as 0.2.
                const char* nuovi[] = {"12.5", "-3", "0.1*2", "0.25"};
                for (int i = 0; i < 4; ++i) ImpostaTestoControllo(f, kRigheDescrizioneFinestra[i].formula, nuovi[i]);
                CliccaControllo(f, IDOK);
            });
            CliccaControllo(d, IDC_DIG_PARAMETRI);
            // Cancel keeps what is stored.
            dialoghi.Registra(IDD_DESCRIZIONE_FINESTRA, [&](CWnd& f) {
                ImpostaTestoControllo(f, kRigheDescrizioneFinestra[0].formula, "99");
                CliccaControllo(f, IDCANCEL);
            });
            CliccaControllo(d, IDC_DIG_PARAMETRI);
            CliccaControllo(d, IDOK);
        });
        EXPECT_EQ(dig.DoModal(), IDOK);
        const CDriverDigitizer& w = *dig.DriverScelto();
        EXPECT_EQ(w.m_sNomeDispositivo, CString("Wacom"));
        EXPECT_DOUBLE_EQ(w.OrigineX, 12.5);
        EXPECT_DOUBLE_EQ(w.OrigineY, -3);
        EXPECT_DOUBLE_EQ(w.ScalaX, 0.2);
        EXPECT_DOUBLE_EQ(w.ScalaY, 0.25);
    }
    // Stored with "%f" when the dialog object ends, read back by a new one.
    EXPECT_EQ(app.GetProfileString("Wacom", "OrigineX"), CString("12.500000"));
    EXPECT_EQ(app.GetProfileString("Wacom", "ScalaX"), CString("0.200000"));
    // The first object is gone by now, so these values can only come from the profile. Model 0 was
    // never edited and keeps origin 0.
    CDialogoDigitizer di_nuovo;
    EXPECT_DOUBLE_EQ(di_nuovo.m_aDriver[4]->OrigineY, -3);
    EXPECT_DOUBLE_EQ(di_nuovo.m_aDriver[4]->ScalaY, 0.25);
    EXPECT_DOUBLE_EQ(di_nuovo.m_aDriver[0]->OrigineX, 0);
}

namespace {

// The program's texts database with an English column, in language 2, for one test.
class TestiInglesi : public ::testing::Test
{
protected:
    // Builds the database, closes it and only then switches the language, so the translation finds
    // a complete file. The texts are found by their Italian wording in Testo_01, and language 2
    // takes Testo_02.
    void SetUp() override
    {
        m_cartella = CartellaTest() + "testi-digitizer/";
        CreateDirectory(m_cartella, nullptr);
        sqlite3* db = nullptr;
        // SQLite expects the path in UTF-8, while the CString holds it in code page 1252.
        ASSERT_EQ(sqlite3_open(Utf8DaCP1252(m_cartella + "ZevTradU.mdb").c_str(), &db), SQLITE_OK);
        // The file can survive from an earlier run, so the table is dropped and built again. Some
        // texts, such as Origine (Y), have no row here: they must stay in Italian.
        const char* sql =
            "DROP TABLE IF EXISTS Testi;"
            "CREATE TABLE Testi (Programma TEXT, Progressivo TEXT, Testo_01 TEXT, Testo_02 TEXT);"
            "INSERT INTO Testi VALUES ('V', '1', 'Pulsanti', 'Buttons');"
            "INSERT INTO Testi VALUES ('V', '2', 'Tasto FINE', 'END key');"
            "INSERT INTO Testi VALUES ('V', '3', 'Aggiorna', 'Update');"
            "INSERT INTO Testi VALUES ('V', '4', 'Parametri', 'Parameters');"
            "INSERT INTO Testi VALUES ('V', '5', 'Origine (X)', 'Origin (X)');"
            "INSERT INTO Testi VALUES ('V', '6', 'Scala (Y)', 'Scale (Y)');"
            "INSERT INTO Testi VALUES ('V', '7', '&Impostazioni', '&Settings');"
            "INSERT INTO Testi VALUES ('V', '8', 'Salva', 'Save');";
        ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
        ImpostaLinguaTraduzione(m_cartella, 2);
    }
    // The language is global to the process; going back to language 1 with no folder keeps the
    // English texts out of other tests.
    void TearDown() override { ImpostaLinguaTraduzione("", 1); }
    CString m_cartella;
};

} // namespace

TEST_F(TestiInglesi, TheThreeDialogsAndTheButtonRolesAreTranslated)
{
    SvuotaRegistroSoftware();
    CProfiloApplicazione app{"Vantrel"};
    app.SetRegistryKey("Fendra");
    DialoghiRegistrati dialoghi;
    MessaggiRegistrati messaggi;
    // The button roles are translated when the object is built, so it has to be created after
    // SetUp has set the language; the checks below read them before any window exists.
    CDialogoDigitizer dig;
    EXPECT_EQ(dig.m_aDriver[1]->m_sTasti[1], CString("Update"));
    EXPECT_EQ(dig.m_aDriver[2]->m_sTasti[3], CString("END key"));
    // OK has no row in the table and comes through unchanged.
    EXPECT_EQ(dig.m_aDriver[2]->m_sTasti[0], CString("OK"));
    dialoghi.Registra(IDD_DIGITIZER, [&](CWnd& d) {
        // The group box is found by its caption among all the child windows, not by id; one match
        // is enough.
        bool gruppo = false;
        for (CWnd* c = d.GetWindow(GW_CHILD); c; c = c->GetWindow(GW_HWNDNEXT)) {
            CString t;
            c->GetWindowText(t);
            gruppo = gruppo || t == "Buttons";
        }
        EXPECT_TRUE(gruppo);
        ScegliVoce(d, IDC_DIG_LISTA, 2);
        EXPECT_EQ(TestoControllo(d, IDC_DIG_TASTO1 + 3), CString("END key"));
        SalvaImmagineFinestra(d, Artefatto("dialogo_348_inglese").c_str());
        dialoghi.Registra(IDD_DESCRIZIONE_FINESTRA, [&](CWnd& f) {
            CString titolo;
            f.GetWindowText(titolo);
            EXPECT_EQ(titolo, CString("Parameters"));
            EXPECT_EQ(TestoControllo(f, kRigheDescrizioneFinestra[0].gruppo), CString("Origin (X)"));
            EXPECT_EQ(TestoControllo(f, kRigheDescrizioneFinestra[1].gruppo), CString("Origine (Y)"));
            EXPECT_EQ(TestoControllo(f, kRigheDescrizioneFinestra[3].gruppo), CString("Scale (Y)"));
            CliccaControllo(f, IDCANCEL);
        });
        CliccaControllo(d, IDC_DIG_PARAMETRI);
        // 304 keeps the tablet's name as its caption and carries its own icon.
        dialoghi.Registra(IDD_COMM, [&](CWnd& c) {
            CString titolo;
            c.GetWindowText(titolo);
            EXPECT_EQ(titolo, CString("Summagraphics - MM BINARY 5"));
            // The ampersand that marks the shortcut key is part of the text looked up, and the
            // translation brings its own.
            EXPECT_EQ(TestoControllo(c, IDC_COMM_IMPOSTAZIONI), CString("&Settings"));
            // As for the tablet dialog, rules out a match between two null icons.
            ASSERT_NE(CaricaIcona16(IDI_COMM), nullptr);
            EXPECT_EQ(c.GetIcon(FALSE), CaricaIcona16(IDI_COMM));
            CliccaControllo(c, IDCANCEL);
        });
        CliccaControllo(d, IDC_DIG_COMM);
        CliccaControllo(d, IDCANCEL);
    });
    dig.DoModal();
    // 800: translated, then captioned with the tablet's name.
    CDialogoTestDigitizer test;
    // This title has a translation in the table, Parameters. It must still appear as given, which
    // shows that the caption is set after the window has been translated and is not looked up
    // itself.
    test.m_sTitolo = "Parametri";
    dialoghi.Registra(IDD_TEST_DIGITIZER, [&](CWnd& t) {
        CString titolo;
        t.GetWindowText(titolo);
        EXPECT_EQ(titolo, CString("Parametri"));
        EXPECT_EQ(TestoControllo(t, IDC_TEST_SALVA), CString("Save"));
        CliccaControllo(t, IDOK);
    });
    test.DoModal();
}
