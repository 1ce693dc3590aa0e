// Dialogs 304, 348 and 800 answered through the dialog hook, over a pseudo-terminal.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "commands/digitizer/CDialogoComm.h"
#include "commands/digitizer/CDialogoDigitizer.h"
#include "commands/digitizer/CDialogoTestDigitizer.h"
#include "platform/core/Hooks.h"
#include "platform/registry/ProfiloApplicazione.h"
#include "platform/ui/CListBox.h"
#include "platform/ui/ProvaDialoghi.h"
#include "support/Messaggi.h"
#include "support/Pty.h"
#include "support/Registro.h"

namespace {

CString Selezione(CWnd& d, int id) { return TestoControllo(d, id); }

std::string Artefatto(const char* nome) { return std::string(nome) + ".png"; }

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
        EXPECT_TRUE(ScegliVoce(d, IDC_COMM_PORTA, 0));
        EXPECT_TRUE(ScegliVoce(d, IDC_COMM_PORTA, 1));
        EXPECT_FALSE(d.GetDlgItem(IDC_COMM_BAUD)->IsWindowEnabled());
        EXPECT_EQ(Selezione(d, IDC_COMM_BIT), CString("8")); // what the pseudo-terminal carries
        CliccaControllo(d, IDC_COMM_IMPOSTAZIONI);
        EXPECT_TRUE(d.GetDlgItem(IDC_COMM_BAUD)->IsWindowEnabled());
        EXPECT_FALSE(d.GetDlgItem(IDC_COMM_IMPOSTAZIONI)->IsWindowEnabled());
        CliccaControllo(d, IDC_COMM_DEFAULT);
        EXPECT_EQ(Selezione(d, IDC_COMM_PORTA), CString("COM1"));
        EXPECT_EQ(Selezione(d, IDC_COMM_BAUD), CString("115200"));
        EXPECT_EQ(Selezione(d, IDC_COMM_STOP), CString("2"));
        EXPECT_EQ(Selezione(d, IDC_COMM_PARITA), CString("Odd"));
        EXPECT_EQ(Selezione(d, IDC_COMM_HANDSHAKE), CString("Hardware"));
        HANDLE h = CreateFile("COM2", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        EXPECT_NE(h, INVALID_HANDLE_VALUE);
        CloseHandle(h);
        CliccaControllo(d, IDCANCEL);
    });
    EXPECT_EQ(comm.DoModal(), IDCANCEL);
    EXPECT_EQ(comm.Valori(), (ParametriComm{1, 10, 0, 2, 2, 3}));
    // OK on a port that is not there stays open; on COM2 it stores the choice and keeps the port.
    ImpostaDispositivoSeriale(3, "/tmp/nessuna-porta-vantrel");
    dialoghi.Registra(IDD_COMM, [&](CWnd& d) {
        ScegliVoce(d, IDC_COMM_PORTA, 2);
        CliccaControllo(d, IDC_COMM_IMPOSTAZIONI);
        const std::size_t prima = messaggi.Mostrati().size();
        CliccaControllo(d, IDOK);
        EXPECT_TRUE(::IsWindow(d.m_hWnd));
        EXPECT_GT(messaggi.Mostrati().size(), prima);
        ScegliVoce(d, IDC_COMM_PORTA, 1);
        CliccaControllo(d, IDC_COMM_IMPOSTAZIONI);
        ScegliVoce(d, IDC_COMM_BAUD, 12);
        ScegliVoce(d, IDC_COMM_STOP, 2);
        CliccaControllo(d, IDOK);
    });
    EXPECT_EQ(comm.DoModal(), IDOK);
    ImpostaDispositivoSeriale(3, nullptr);
    EXPECT_EQ(comm.Valori().Porta, 1);
    EXPECT_EQ(comm.Valori().BaudRate, 12);
    EXPECT_EQ(comm.Valori().Stop, 2);
    EXPECT_EQ(CreateFile("COM2", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
    EXPECT_TRUE(comm.Chiudi());
    EXPECT_FALSE(comm.Chiudi());
}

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
        EXPECT_TRUE(test.SalvaSu(file.c_str()));
        EXPECT_EQ(LeggiFile(file), "");
        // From the reader's side: queued and posted, shown when the message arrives.
        test.Coda().AggiungiRiga("A");
        test.Coda().AggiungiRiga("A");
        test.Coda().AggiungiRiga("B");
        test.Coda().MostraPunto('1', 1.5, -2.25);
        ElaboraMessaggiInCoda();
        EXPECT_EQ(TestoControllo(d, IDC_TEST_TASTO), CString("31"));
        EXPECT_EQ(TestoControllo(d, IDC_TEST_X), CString("1.500"));
        EXPECT_EQ(TestoControllo(d, IDC_TEST_Y), CString("-2.250"));
        SalvaImmagineFinestra(d, Artefatto("dialogo_800").c_str());
        EXPECT_TRUE(test.SalvaSu(file.c_str()));
        EXPECT_EQ(LeggiFile(file), "A\nB\n");
        CliccaControllo(d, IDC_TEST_RESET);
        test.AggiungiRiga("B"); // the last text is remembered across a reset
        test.AggiungiRiga("C");
        EXPECT_TRUE(test.SalvaSu(file.c_str()));
        EXPECT_EQ(LeggiFile(file), "C\n");
        EXPECT_FALSE(test.SalvaSu("/nessuna-cartella-vantrel/x.txt"));
        CliccaControllo(d, IDOK);
    });
    test.DoModal();
    std::remove(file.c_str());
}

TEST(DialogoDigitizer, ModelsCommTestAndTheReaderStoppedOnDestruction)
{
    SvuotaRegistroSoftware();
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
                linea.Scrivi("+0001.000+0002.0004\r");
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
        EXPECT_EQ(dig.DriverScelto()->m_Parametri.BaudRate, 12);
        EXPECT_TRUE(dig.AvviaLettura());
        EXPECT_TRUE(dig.LetturaInCorso());
        // Opening the dialog stops the reader.
        dialoghi.Registra(IDD_DIGITIZER, [&](CWnd& d) {
            EXPECT_FALSE(dig.LetturaInCorso());
            CliccaControllo(d, IDCANCEL);
        });
        EXPECT_EQ(dig.DoModal(), IDCANCEL);
        EXPECT_TRUE(dig.AvviaLettura());
    }
    // Destroyed with the reader running: stopped, the port closed, the settings stored.
    HANDLE h = CreateFile("COM2", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_NE(h, INVALID_HANDLE_VALUE);
    CloseHandle(h);
    EXPECT_EQ(app.GetProfileInt("MX DIGIT 2000 - Neolt", "BaudRate", -1), 12u);
    EXPECT_EQ(app.GetProfileString("Wacom", "ScalaX"), CString("0.020000"));
    EXPECT_EQ(app.GetProfileString("Coopmes '88", "OrigineY"), CString("0.000000"));
}
