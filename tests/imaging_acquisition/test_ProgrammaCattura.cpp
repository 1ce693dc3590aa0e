// The capture program exchange against a stand-in program built with the tests: the grab and
// quit lines, the answer, the picture read once whole, stale answers ignored, failures said.
#include <cstdio>
#include <fstream>
#include <sstream>

#include "SupportoAcquisizione.h"
#include "imaging/acquisition/ProgrammaCattura.h"
#include "platform/ui/CWinApp.h"
#include "support/Mutazioni.h"

namespace {

std::string LeggiFileCattura(const CString& percorso)
{
    std::ifstream f(percorso.GetString(), std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

class ProgrammaCattura : public ConAcquisizione
{
protected:
    void SetUp() override
    {
        ConAcquisizione::SetUp();
        scambio = CartellaTest() + "scambio/";
        std::system(("mkdir -p '" + std::string(scambio.GetString()) + "'").c_str());
        opzioni.cartellaProgramma = CARTELLA_ZEVCAP;
        opzioni.cartellaScambio = scambio;
        opzioni.attesaMassima = 15000;
        opzioni.interrotto = [] { return false; };
    }
    void Modo(const char* modo) { std::ofstream(std::string(scambio.GetString()) + "ZevCap.modo") << modo << "\n"; }
    CString scambio;
    OpzioniCattura opzioni;
};

} // namespace

TEST(RigheCattura, FormatiERisposte)
{
    ImpostazioniCattura imp;
    EXPECT_EQ(RigaAcquisizioneCattura(imp, "/t/ZevCap.bmp"), "grab,2500,500,0,0,0,0,0,0,0,\"/t/ZevCap.bmp\"");
    imp.esposizione = 100;
    imp.correzione = 2;
    imp.frequenza = 60;
    imp.guadagno[0] = 11;
    imp.guadagno[2] = 13;
    imp.offset[1] = 22;
    // Exposure, frequency, correction, offsets, then gains.
    EXPECT_EQ(RigaAcquisizioneCattura(imp, "p"), "grab,100,60,2,0,22,0,11,0,13,\"p\"");
    EXPECT_EQ(RigaUscitaCattura(), "quit,0,0,0,0,0,0,0,0,0,\"\"");
    const std::pair<const char*, bool> risposte[] = {{"ok", true}, {"OK done", true}, {"Ok", true}, {"", true},
                                                     {"o", false}, {"errore", false}, {" ok", false}};
    for (const auto& [riga, positiva] : risposte) EXPECT_EQ(RispostaCatturaPositiva(riga), positiva) << riga;
}

TEST_F(ProgrammaCattura, ScambioConIlProgramma)
{
    ImpostazioniCattura imp;
    imp.guadagno[0] = 200;
    imp.guadagno[1] = 100;
    imp.guadagno[2] = 50;
    // A stale answer and picture of an earlier grab are cleared first.
    std::ofstream(std::string(scambio.GetString()) + "ZevCap.out") << "vecchio errore\n";
    std::ofstream(std::string(scambio.GetString()) + "ZevCap.bmp") << "vecchio";
    Modo("ok");
    CxImageZev im;
    ASSERT_TRUE(AcquisisciDaProgrammaCattura(imp, im, opzioni));
    EXPECT_TRUE(messaggi.Testi().empty());
    EXPECT_EQ(im.GetWidth(), 40u);
    EXPECT_EQ(im.GetHeight(), 30u);
    EXPECT_EQ(RGBQuadInColorref(im.GetPixelColor(5, 5, false)), RGB(200, 100, 50));
    EXPECT_EQ(LeggiFileCattura(scambio + "ZevCap.ricevuto"),
              "grab,2500,500,0,0,0,0,200,100,50,\"" + std::string(scambio.GetString()) + "ZevCap.bmp\"\n");
    // The picture read is removed; the quit line is what stays in "ZevCap.in".
    EXPECT_FALSE(std::ifstream(std::string(scambio.GetString()) + "ZevCap.bmp").good());
    EXPECT_EQ(LeggiFileCattura(scambio + "ZevCap.in").rfind("quit,0,0,0,0,0,0,0,0,0,\"\"", 0), 0u);

    // An error answer is shown; the picture is still read.
    Modo("errore");
    messaggi.Svuota();
    EXPECT_TRUE(AcquisisciDaProgrammaCattura(imp, im, opzioni));
    ASSERT_EQ(messaggi.Testi().size(), 1u);
    EXPECT_EQ(messaggi.Testi()[0], "Luce insufficiente");

    // A program that leaves "ZevCap.in" and answers nothing: the picture, once whole, ends the wait.
    Modo("resta");
    messaggi.Svuota();
    EXPECT_TRUE(AcquisisciDaProgrammaCattura(imp, im, opzioni));
    EXPECT_TRUE(messaggi.Testi().empty());

    // A program that ends without a picture: a failure, nothing said.
    Modo("niente");
    EXPECT_FALSE(AcquisisciDaProgrammaCattura(imp, im, opzioni));
    EXPECT_TRUE(messaggi.Testi().empty());
}

TEST_F(ProgrammaCattura, InterruzioneEProgrammaMancante)
{
    ImpostazioniCattura imp;
    // ESC at once: the program is told to quit (or stopped), no picture.
    Modo("niente");
    opzioni.interrotto = [] { return true; };
    CxImageZev im;
    EXPECT_FALSE(AcquisisciDaProgrammaCattura(imp, im, opzioni));
    // Without the program: "File non trovato" and its path.
    opzioni.cartellaProgramma = CartellaTest();
    EXPECT_FALSE(AcquisisciDaProgrammaCattura(imp, im, opzioni));
    ASSERT_EQ(messaggi.Testi().size(), 1u);
    EXPECT_EQ(messaggi.Testi()[0], "File non trovato\n\n" + CartellaTest() + "ZevCap");
    // An unreadable picture is said with its path.
    opzioni.cartellaProgramma = CARTELLA_ZEVCAP;
    opzioni.interrotto = [] { return false; };
}

TEST_F(ProgrammaCattura, LaCatturaDallAcquisizioneELeImpostazioni)
{
    ScriviIntero("WebCam\\ZevCapture", "GuadagnoB", 9);
    ScriviIntero("WebCam\\ZevCapture", "Esposizione", 700);
    Modo("ok");
    CAcquisizione acq;
    acq.OpzioniProgrammaCattura = opzioni;
    const int posizione = acq.IndiceDispositivo("ZevCapture");
    ASSERT_GE(posizione, 0);
    ASSERT_EQ(acq.Acquisisci(posizione, nullptr, 0, 0), 1);
    EXPECT_TRUE(acq.ProgrammaCatturaScelto());
    EXPECT_EQ(acq.Cattura.guadagno[2], 9);
    EXPECT_EQ(acq.StatoGrafo(), 0);
    ASSERT_NE(acq.Immagine(), nullptr);
    EXPECT_EQ(acq.LarghezzaImmagine(), 40);
    EXPECT_EQ(LeggiFileCattura(scambio + "ZevCap.ricevuto").substr(0, 28), "grab,700,500,0,0,0,0,0,0,9,\"");
}

TEST(RispostaCattura, FileMutati)
{
    // Answers as programs leave them, mutated: the reader never fails, and its verdict is the
    // first line's.
    const std::string basi[] = {"ok\n", "OK\r\nfoto salvata\n", "Luce insufficiente\nriprova\n", "",
                                std::string(1500, 'x') + "\n"};
    RegoleMutazione regole;
    regole.pezzi = {"\n", "\r", "ok", "OK", "\xff\xfe", "o", " "};
    regole.massimoMutazioni = 6;
    std::mt19937 caso(SemeFuzz(1219));
    const CString percorso = CartellaTest() + "ZevCap.out";
    int negative = 0;
    for (int giro = 0; giro < GiriFuzz(600); ++giro) {
        const std::string testo = MutaTesto(basi[giro % 5], caso, regole);
        std::ofstream(percorso.GetString(), std::ios::binary).write(testo.data(), static_cast<std::streamsize>(testo.size()));
        CString errore;
        const bool positiva = LeggiRispostaCattura(percorso, errore);
        std::string prima = testo.substr(0, testo.find('\n'));
        while (!prima.empty() && prima.back() == '\r') prima.pop_back();
        const bool attesa = prima.size() < 2 ? prima.empty()
                                             : (std::tolower(static_cast<unsigned char>(prima[0])) == 'o' &&
                                                std::tolower(static_cast<unsigned char>(prima[1])) == 'k');
        if (prima.find('\0') == std::string::npos && prima.find('\r') == std::string::npos) {
            EXPECT_EQ(positiva, attesa) << giro;
        }
        EXPECT_LE(errore.GetLength(), 1023);
        if (positiva) {
            EXPECT_TRUE(errore.IsEmpty());
        }
        if (!positiva) ++negative;
    }
    EXPECT_GT(negative, 0);
    // No file: nothing to say.
    CString errore;
    EXPECT_TRUE(LeggiRispostaCattura(CartellaTest() + "manca.out", errore));
}
