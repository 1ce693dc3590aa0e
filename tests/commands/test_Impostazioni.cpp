// Settings round trip, the status prompt as a table, the "resource.h" symbols (also from
// mutated files), and the live value of the idle command.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>

#include <gtest/gtest.h>

#include "ComandiProva.h"
#include "commands/SimboliRisorse.h"
#include "document/CLivello.h"
#include "entities/CCurva.h"

// Checks that settings written by one engine reach a newly built one, that the status text can be
// taken once per request, that command symbols follow the "resource.h" of the current directory,
// and that the idle command shows a live value. The fixture tests drive the program's engine, got
// from a.G(), on one drawing and view; the fuzz test calls the symbol reader directly. The two
// symbol tests use the same temporary directory path, so each removes it at its end. The last test
// reads a small drawing file to see that engine tolerances set beforehand reach the curve built
// from it.
CString CartellaTest();

namespace {

class Impostazioni : public ConUnDisegno
{
};

} // namespace

TEST_F(Impostazioni, IValoriTornanoUgualiDopoScritturaELettura)
{
    CGestoreComandi& g = a.G();
    // The fractions used here (12.5, 33.25, 0.125, 2.5) are exact in binary, so a mismatch after
    // reading comes from the round trip and not from the literals.
    g.Attacchi.Entrata = 12.5;
    g.Attacchi.Angolo4 = 33.25;
    g.Attacchi.Laccio = 3;
    g.Attacchi.Cianfrino = 4;
    g.Attacchi.CianfrinoInt = "abc";
    g.ToleranzaSpline = 0.125;
    g.TipoSpline = 2;
    g.SplineAutomatica = false;
    g.PuntiSpline = 77;
    g.DMin = 2.5;
    g.DMax = 250;
    g.LivelloAttacchi = false;
    g.ScriviImpostazioni();
    // No LeggiImpostazioni call precedes the checks, so constructing the engine is what loads the
    // profile; it has to come after ScriviImpostazioni.
    CGestoreComandi altro;
    EXPECT_DOUBLE_EQ(altro.Attacchi.Entrata, 12.5);
    EXPECT_DOUBLE_EQ(altro.Attacchi.Angolo4, 33.25);
    EXPECT_EQ(altro.Attacchi.Laccio, 3);
    EXPECT_EQ(altro.Attacchi.Cianfrino, 4);
    EXPECT_EQ(altro.Attacchi.CianfrinoInt, "abc");
    EXPECT_DOUBLE_EQ(altro.ToleranzaSpline, 0.125);
    EXPECT_EQ(altro.TipoSpline, 2);
    EXPECT_FALSE(altro.SplineAutomatica);
    EXPECT_EQ(altro.PuntiSpline, 77);
    EXPECT_DOUBLE_EQ(altro.DMin, 2.5);
    EXPECT_DOUBLE_EQ(altro.DMax, 250);
    EXPECT_FALSE(altro.LivelloAttacchi);
    // Values the profile does not hold: the defaults, AlfaMax 180; a bad Cianfrino becomes 1.
    EXPECT_DOUBLE_EQ(altro.AlfaMax, 180);
    EXPECT_EQ(altro.ParametroQuota1, 0);
    EXPECT_EQ(altro.ParametroQuota2, 0);
    // Written straight to the profile so that the bad value gets to the reading code. The second
    // engine still holds 4 from the first load, so a result of 1 shows that the value is replaced
    // and not merely left alone.
    AfxGetApp()->WriteProfileString("Attacchi", "Cianfrino", "9");
    altro.LeggiImpostazioni();
    EXPECT_EQ(altro.Attacchi.Cianfrino, 1);
    // The program's engine keeps the hooks.
    EXPECT_EQ(GestoreComandi(), &g);
}

TEST_F(Impostazioni, IlTestoDiStatoComeTabella)
{
    struct Caso
    {
        int comando;
        std::vector<int> passi; // pushed in order
        int dati;               // steps given
        const char* atteso;
    };
    // An entity step names one type for each set bit of its mask: 0xC has two bits and gives "arco
    // cerchio", 0x3B3 has seven and gives seven names. The full mask 0xFFF names no type, and the
    // fourth point gets no ordinal, which leaves the double spaces in the expected texts.
    const Caso casi[] = {
        {ID_LINEA, {PASSO_PUNTO, PASSO_PUNTO}, 0, "Line tra due punti: primo punto"},
        {ID_LINEA, {PASSO_PUNTO, PASSO_PUNTO}, 1, "Line tra due punti: secondo punto"},
        {ID_LINEA, {PASSO_ENTE | 0xC, PASSO_ENTE | 0xC}, 0, "Line tra due punti: selezionare primo arco cerchio"},
        {ID_LINEA, {PASSO_ENTE | 0xFFF}, 0, "Line tra due punti: selezionare  ente"},
        {ID_LINEA, {PASSO_ENTE | 0x3B3}, 0, "Line tra due punti: selezionare  punto segmento semiretta retta Blocco curva quota"},
        {ID_SELEZIONE_SINGOLA, {PASSO_FINESTRA}, 0, "Selezione singola o in area"},
        {ID_LINEA, {PASSO_PUNTO, PASSO_PUNTO, PASSO_PUNTO, PASSO_PUNTO}, 3, "Line tra due punti:  punto"},
    };
    CGestoreComandi& g = a.G();
    for (const Caso& c : casi) {
        g.ImpostaComando(c.comando);
        for (int p : c.passi) g.AggiungiPasso(p);
        // IndicePasso counts down as steps are given, so lowering it stands in for real input:
        // with two points pushed, dati 1 leaves the engine waiting for the second.
        g.IndicePasso -= c.dati;
        // This has to be the first call for the row, because reading the text also clears the
        // request and a second call returns an empty string.
        EXPECT_EQ(g.TestoStato(), c.atteso);
        EXPECT_EQ(a.cornice->testiStato.back(), c.atteso);
        EXPECT_FALSE(g.TestoDaAggiornare);
        EXPECT_EQ(g.TestoStato(), ""); // nothing until asked again
    }
}

namespace {

// The process id keeps test programs running side by side apart. An existing directory is no
// error, so every caller can ask for it again.
std::string CartellaProva()
{
    const auto c = std::filesystem::temp_directory_path() / ("vantrel_comandi_" + std::to_string(::getpid()));
    std::filesystem::create_directories(c);
    return c.string();
}

// Binary mode keeps the byte count equal to the text's length, and the stream closes on return, so
// a reader called next sees the whole file.
void Scrivi(const std::string& percorso, const std::string& testo)
{
    std::ofstream f(percorso, std::ios::binary | std::ios::trunc);
    f << testo;
}

} // namespace

TEST_F(Impostazioni, ISimboliDiResourceHNelTestoDiStato)
{
    const std::string cartella = CartellaProva();
    const auto vecchia = std::filesystem::current_path();
    // The engine looks for "resource.h" relative to the current directory, which belongs to the
    // whole process; it is put back below before the directory is removed.
    std::filesystem::current_path(cartella);
    CGestoreComandi& g = a.G();
    // The symbol is found by its number: 32857 is the value of ID_LINEA, and the name shown is
    // whatever the file gives that number.
    Scrivi("resource.h", "// ids\n#define ID_LINEA_DUE_PUNTI                  32857\n#define ID_ALTRO 1\n");
    g.AvviaComando(ID_LINEA);
    EXPECT_EQ(g.TestoStato(), "(ID_LINEA_DUE_PUNTI) Line tra due punti: primo punto");
    // A changed file is read again (another size).
    Scrivi("resource.h", "#define ID_NUOVO                            32857\n");
    // Asks for the text again; without this the next TestoStato would return an empty string.
    g.AggiornaTestoStato();
    EXPECT_EQ(g.TestoStato(), "(ID_NUOVO) Line tra due punti: primo punto");
    std::filesystem::remove("resource.h");
    // With the file gone the prefix must go too, so a name read earlier may not linger.
    g.AggiornaTestoStato();
    EXPECT_EQ(g.TestoStato(), "Line tra due punti: primo punto");
    std::filesystem::current_path(vecchia);
    std::filesystem::remove_all(cartella);
}

TEST(SimboliRisorse, FileMutatiNonRomponoLaLettura)
{
    const std::string cartella = CartellaProva();
    const std::string percorso = cartella + "/resource.h";
    std::string base;
    for (int i = 0; i < 40; ++i) {
        char riga[128];
        // Each line is 49 characters (19 of text, 24 for the padded index, 5 digits and the line
        // end), well inside the buffer. The ids run from 32800 to 32839.
        std::snprintf(riga, sizeof riga, "#define ID_SIMBOLO_%-24d%d\n", i, 32800 + i);
        base += riga;
    }
    // A fixed seed makes a failing round repeatable.
    std::mt19937 caso(19);
    for (int giro = 0; giro < 300; ++giro) {
        std::string testo = base;
        const int mutazioni = 1 + static_cast<int>(caso() % 8);
        for (int m = 0; m < mutazioni && !testo.empty(); ++m) {
            // The loop condition keeps the text non-empty, which this remainder needs.
            const size_t pos = caso() % testo.size();
            switch (caso() % 4) {
            case 0: testo[pos] = static_cast<char>(caso()); break;
            case 1: testo.erase(pos, caso() % 50); break;
            // Up to 2999 equal digits can land inside a name or a number, giving lines and values
            // far longer than a normal file has.
            case 2: testo.insert(pos, std::string(caso() % 3000, static_cast<char>('0' + caso() % 10))); break;
            default: testo.insert(pos, "\n#define "); break;
            }
        }
        // A different size each round, so the file is read again.
        testo += std::string(static_cast<size_t>(giro % 7), ' ');
        Scrivi(percorso, testo);
        // The first, a middle and the last id of the unmutated file, then two it does not hold.
        // The results are dropped because a mutation may rightly change them; the reader only has
        // to survive.
        for (int id : {32800, 32815, 32839, 0, -1}) (void)SimboloComando(percorso, id);
    }
    Scrivi(percorso, base);
    // After all the damaged versions an intact file must read correctly: 32805 is 32800 + 5, and
    // the padding after the name is not part of it.
    EXPECT_EQ(SimboloComando(percorso, 32805), "ID_SIMBOLO_5");
    std::filesystem::remove_all(cartella);
}

TEST_F(Impostazioni, IlValoreVivoDelComandoInattivo)
{
    CGestoreComandi& g = a.G();
    ASSERT_TRUE(doc->AggiungiEnte(new CSegmento(CPuntoXYZ(0, 0), CPuntoXYZ(30, 12))));
    // The cursor is at (5, 5), so the 30 and 12 expected below come from the segment near it and
    // not from the cursor.
    a.Muovi(v, CPuntoXYZ(5, 5));
    g.ValoriCorrenti();
    EXPECT_EQ(g.TestoValore, "[X]=30 [Y]=12");
    // The cursor has not moved, so this shows that a selection takes precedence over the entity
    // near the cursor.
    doc->livelli[0]->enti[0]->Evidenzia(true);
    g.ValoriCorrenti();
    EXPECT_EQ(g.TestoValore, "Enti selezionati");
    EXPECT_EQ(g.ValoreCorrente, 1);
}

// With the engine in the program, curves of the older records are built with its tolerances.
TEST_F(Impostazioni, LeCurveDeiFileConLeTolleranzeDelMotore)
{
    CGestoreComandi& g = a.G();
    // Both values must be set before the file is read, because the curve takes them while it is
    // being built.
    g.AlfaMin = 0.004;
    g.NumDivisioni = 8;
    const std::string percorso = std::string(CartellaTest().GetString()) + "curva100.qdx";
    {
        // The inner block closes the stream, so the file is complete before LeggiDisegno opens it.
        std::ofstream f(percorso, std::ios::binary);
        f << "*** MIRKOL v 2.0/1998 ***\n200,13,171,1,0,0,Tredici\n100,12,3,0\n"
             "1,0,0,0,1,0,100\n1,10,0,0,1,0,100\n1,10,10,0,1,0,100\n1,0,10,0,1,0,100\n 111\n0\n";
    }
    CVantrelDoc letto;
    ASSERT_TRUE(letto.LeggiDisegno(percorso.c_str()));
    const CCurva* curva = nullptr;
    for (INT_PTR l = 0; l < letto.livelli.GetSize(); ++l)
        for (INT_PTR i = 0; i < letto.livelli[l]->enti.GetSize(); ++i)
            if (auto* c = dynamic_cast<const CCurva*>(letto.livelli[l]->enti[i])) curva = c;
    ASSERT_NE(curva, nullptr);
    EXPECT_DOUBLE_EQ(curva->tolleranzaAngolare, 0.004);
    EXPECT_EQ(curva->campioni, 8);
}
