// Scanning through SANE's "test" backend (its own configuration, no scanner needed): a page read
// whole by the worker, posted as command 1029 and taken into the drawing's background; ESC
// cancels without a partial picture; SANE's data formats into pictures.
#include <QCoreApplication>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "SupportoAcquisizione.h"
#include "imaging/acquisition/CScannerTwain.h"
#include "ui/ModelliDialoghiCondivisi.h"
#include "imaging/acquisition/Registra.h"
#include "platform/ui/CWinApp.h"
#include "platform/ui/Messaggi.h"

namespace {

// A SANE configuration with only the test backend (SANE reads where it is once a process): a
// colour page of 40 x 30 mm at 50 dpi read 16 bytes at a time, so that it takes about a second.
void ConfiguraSaneDiProva()
{
    const std::string cartella = std::string(VANTREL_CARTELLA_BUILD) + "/sane_prova";
    std::system(("mkdir -p '" + cartella + "'").c_str());
    std::ofstream(cartella + "/dll.conf") << "test\n";
    std::ofstream(cartella + "/test.conf") << "number_of_devices 1\nmode Color\ndepth 8\nresolution 50\n"
                                              "test-picture \"Color pattern\"\nread-limit true\nread-limit-size 16\nread-delay true\n"
                                              "read-delay-duration 200000\n"
                                              "tl_x 0\ntl_y 0\nbr_x 40\nbr_y 30\n";
    setenv("SANE_CONFIG_DIR", cartella.c_str(), 1);
}

// The program's main window as far as the scanner goes: 1029 takes the page into the drawing.
class FinestraScannerProva : public CWnd
{
public:
    CVantrelDoc* documento = nullptr;
    int ricevuti = 0;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        if (LOWORD(wParam) == ID_IMMAGINE_SCANNER) {
            ++ricevuti;
            if (documento) documento->AcquisisciSfondo();
            return TRUE;
        }
        return CWnd::OnCommand(wParam, lParam);
    }
};

bool AttendiCondizione(const std::function<bool()>& fatto, int millisecondi)
{
    const auto fine = std::chrono::steady_clock::now() + std::chrono::milliseconds(millisecondi);
    while (!fatto()) {
        if (std::chrono::steady_clock::now() > fine) return false;
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

} // namespace

TEST_F(ConAcquisizione, PaginaDelScannerDiProvaNelloSfondo)
{
    ConfiguraSaneDiProva();
    FinestraScannerProva finestra;
    ASSERT_TRUE(finestra.CreateEx(0, "VantrelProvaScanner", "S", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
    finestra.documento = doc;
    CScannerTwain scanner;
    CWnd* principale = AfxGetApp()->m_pMainWnd;
    AfxGetApp()->m_pMainWnd = &finestra;
    CAcquisizione& acq = AcquisizioneDocumento(*doc);
    acq.Twain = &scanner;
    const int posizione = acq.IndiceDispositivo("Twain");
    ASSERT_GE(posizione, 0);
    const int esito = acq.Acquisisci(posizione, nullptr, 0, 0);
    AfxGetApp()->m_pMainWnd = principale;
    ASSERT_EQ(esito, 1) << scanner.UltimoErrore().GetString();
    EXPECT_EQ(scanner.NomeSorgente(), "test:0");
    // Before the page arrives there is nothing to take.
    ASSERT_TRUE(AttendiCondizione([&] { return finestra.ricevuti > 0; }, 20000));
    EXPECT_TRUE(scanner.Attendi(5000));
    EXPECT_EQ(scanner.ImmaginiRicevute(), 1);
    EXPECT_EQ(scanner.UltimoCodice(), 0);
    ASSERT_TRUE(doc->sfondo.HaImmagine());
    CxImageZev& im = doc->sfondo.Immagine;
    // 40 x 30 mm at 50 dpi.
    EXPECT_NEAR(static_cast<double>(im.GetWidth()), 40 / 25.4 * 50, 1.5);
    EXPECT_NEAR(static_cast<double>(im.GetHeight()), 30 / 25.4 * 50, 1.5);
    // The colour pattern: not one colour.
    int colori = 0;
    COLORREF primo = RGBQuadInColorref(im.GetPixelColor(0, 0, false));
    for (long x = 0; x < static_cast<long>(im.GetWidth()); x += 3)
        if (RGBQuadInColorref(im.GetPixelColor(x, static_cast<long>(im.GetHeight()) / 2, false)) != primo) ++colori;
    EXPECT_GT(colori, 3);
    im.Save(VANTREL_CARTELLA_BUILD "/scanner_prova.png", CXIMAGE_FORMAT_PNG);
    EXPECT_TRUE(doc->IsModified());
    // Taken once: a second 1029 finds nothing new.
    EXPECT_EQ(scanner.PrendiImmagine(), nullptr);
    scanner.Rilascia();
    finestra.DestroyWindow();
}

TEST_F(ConAcquisizione, EscAnnullaLaScansioneSenzaImmagine)
{
    // ESC arrives while the page is being read.
    ConfiguraSaneDiProva();
    CScannerTwain scanner;
    ASSERT_TRUE(scanner.Inizializza(nullptr));
    ASSERT_TRUE(scanner.SorgentePredefinita());
    ASSERT_TRUE(scanner.Acquisisci(1));
    EXPECT_FALSE(scanner.Acquisisci(1)); // one scan at a time
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    MSG esc{};
    esc.message = WM_KEYDOWN;
    esc.wParam = VK_ESCAPE;
    MSG altro = esc;
    altro.wParam = 'A';
    EXPECT_FALSE(scanner.ElaboraMessaggio(&altro));
    EXPECT_TRUE(scanner.ElaboraMessaggio(&esc));
    EXPECT_TRUE(scanner.Attendi(10000));
    EXPECT_EQ(scanner.ImmaginiRicevute(), 0);
    EXPECT_EQ(scanner.PrendiImmagine(), nullptr);
    // Nothing runs: ESC is the program's again.
    EXPECT_FALSE(scanner.ElaboraMessaggio(&esc));
    // A source that is not there cannot be opened: no picture, its status kept.
    scanner.ImpostaSorgente("test:7");
    ASSERT_TRUE(scanner.Acquisisci(1));
    EXPECT_TRUE(scanner.Attendi(10000));
    EXPECT_NE(scanner.UltimoCodice(), 0);
    EXPECT_EQ(scanner.ImmaginiRicevute(), 0);
}

// The source window of the device's settings: the test device with each value of its "source"
// option; the choice is stored and a grab reads from it without asking; Cancel keeps the default.
TEST_F(ConAcquisizione, SelezioneDellaSorgenteDelloScanner)
{
    ConfiguraSaneDiProva();
    CScannerTwain scanner;
    ASSERT_TRUE(scanner.Inizializza(nullptr));
    const std::vector<CString> origini = scanner.Origini("test:0");
    ASSERT_GE(origini.size(), 2u);
    EXPECT_EQ(origini[0], "Flatbed");
    EXPECT_TRUE(scanner.Origini("test:9").empty());
    CAcquisizione acq;
    acq.Twain = &scanner;
    {
        DialoghiRegistrati dialoghi;
        int aperte = 0;
        dialoghi.RegistraProssimo([&](CWnd& w) {
            ++aperte;
            EXPECT_STREQ(TestoControllo(w, IDC_PRIMO_PULSANTE), "test:0 - Flatbed");
            CliccaControllo(w, IDC_PRIMO_PULSANTE + 1);
        });
        EXPECT_TRUE(acq.Configura(nullptr, "Twain"));
        EXPECT_EQ(aperte, 1);
    }
    EXPECT_EQ(Testo("WebCam\\Twain", "Sorgente"), "test:0");
    EXPECT_EQ(Testo("WebCam\\Twain", "Origine"), origini[1]);
    // The next grab takes the stored source and its feeder, with no window.
    {
        DialoghiRegistrati dialoghi;
        ASSERT_EQ(acq.Acquisisci(acq.IndiceDispositivo("Twain"), nullptr, 0, 0), 1);
        EXPECT_TRUE(scanner.Attendi(20000));
    }
    EXPECT_EQ(scanner.NomeSorgente(), "test:0");
    EXPECT_EQ(scanner.Origine(), origini[1]);
    EXPECT_EQ(scanner.ImmaginiRicevute(), 1);
    // Cancelled: false, the stored source stays the default.
    {
        DialoghiRegistrati dialoghi;
        EXPECT_FALSE(acq.Configura(nullptr, "Twain"));
    }
    EXPECT_TRUE(scanner.SorgenteScelta());
    EXPECT_EQ(Testo("WebCam\\Twain", "Origine"), origini[1]);
    scanner.Rilascia();
}

TEST(PaginaSane, FormatiDeiDati)
{
    // SANE_FRAME_GRAY 0, SANE_FRAME_RGB 1.
    struct Caso
    {
        int formato, profondita, larghezza, byteRiga, righe;
        std::vector<unsigned char> dati;
        bool valida;
        COLORREF primo, ultimo; // top-left and bottom-right pixels
    };
    const Caso casi[] = {
        {0, 8, 2, 2, 2, {10, 20, 30, 40}, true, RGB(10, 10, 10), RGB(40, 40, 40)},
        {1, 8, 1, 3, 2, {1, 2, 3, 4, 5, 6}, true, RGB(1, 2, 3), RGB(4, 5, 6)},
        // 16-bit samples in the machine's order: the top byte kept.
        {1, 16, 1, 6, 1, {0x00, 0x12, 0x00, 0x34, 0xFF, 0x56}, true, RGB(0x12, 0x34, 0x56), RGB(0x12, 0x34, 0x56)},
        // Line art: a set bit is black.
        {0, 1, 9, 2, 1, {0x80, 0x00}, true, RGB(0, 0, 0), RGB(255, 255, 255)},
        {0, 8, 2, 2, 2, {10, 20, 30}, false, 0, 0},  // short
        {1, 1, 8, 3, 1, {0, 0, 0}, false, 0, 0},     // colour line art is not SANE's
        {2, 8, 1, 1, 1, {0}, false, 0, 0},           // one pass of three
        {0, 8, 4, 2, 1, {0, 0}, false, 0, 0},        // a row shorter than its pixels
        {0, 8, 0, 2, 1, {0, 0}, false, 0, 0},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(testing::Message() << c.formato << "/" << c.profondita << "/" << c.dati.size());
        auto im = ImmagineDaPaginaSane(c.formato, c.profondita, c.larghezza, c.byteRiga, c.righe, c.dati);
        ASSERT_EQ(im != nullptr, c.valida);
        if (!im) continue;
        EXPECT_EQ(RGBQuadInColorref(im->GetPixelColor(0, c.righe - 1, false)), c.primo);
        EXPECT_EQ(RGBQuadInColorref(im->GetPixelColor(c.larghezza - 1, 0, false)), c.ultimo);
    }
}
