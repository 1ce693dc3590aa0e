#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

#include "geometry/FormatoNumeri.h"
#include "platform/registry/ProfiloApplicazione.h"
#include "geometry/Percorsi.h"
#include "geometry/RegoleNumeriche.h"
#include "geometry/Testi.h"
#include "platform/core/FileTemporanei.h"
#include "platform/core/Hooks.h"
#include "support/Messaggi.h"

namespace {

// The user's separators, restored after each test.
class Separatori : public ::testing::Test
{
protected:
    void Imposta(char d, char m)
    {
        ImpostaSeparatoriUtente(d, m);
        LeggiSeparatoriLocali();
    }
    void TearDown() override
    {
        RipristinaSeparatoriUtente();
        ImpostaSeparatori('.', ',');
    }
};

TEST_F(Separatori, FormattingWithTheDefaultSeparators)
{
    Imposta('.', ',');
    struct Caso { double v; int n; bool z, t; const char* atteso; };
    const Caso casi[] = {
        {1.005, 2, false, false, "1.01"}, {2.5, 0, false, false, "3"}, {-2.5, 0, false, false, "-3"},
        {1234567.891, 2, false, true, "1,234,567.89"}, {-123456, 0, false, true, "-123,456"},
        {-1234.5, 1, false, true, "-1,234.5"}, {100, 2, true, false, "100"}, {0.1, -1, true, false, "0.1"},
        {1.5, 4, false, false, "1.5000"}, {1.5, 4, true, false, "1.5"}, {-0.0001, 2, true, false, "-0"},
        {12.0049, 2, false, false, "12.01"}, {123, 0, false, true, "123"}, {-123, 0, false, true, "-123"},
        {1234, 0, false, true, "1,234"}, {0, 3, false, false, "0.000"},
    };
    for (const auto& c : casi) EXPECT_EQ(FormattaNumeroDecimali(c.v, c.n, c.z, c.t), CString(c.atteso)) << c.v;
    EXPECT_EQ(FormattaNumero(2.5, true), CString("2.5")) << "4 decimals by default, stripped";
    EXPECT_EQ(FormattaAngolo(3 * MEZZO_PI, true), CString("270"));
    EXPECT_EQ(FormattaAngolo(-MEZZO_PI, true), CString("270"));
    EXPECT_EQ(FormattaAngolo(45.678, false), CString("45.68"));
    EXPECT_EQ(FormattaNumeroAllineato(2.85, 3, 0), CString("  2"));
    EXPECT_EQ(FormattaNumeroAllineato(2.95, 3, 0), CString("  3"));
    EXPECT_EQ(FormattaNumeroAllineato(2.5, 3, 2), CString("  2.50"));
    EXPECT_EQ(FormattaNumeroAllineato(1, 100, 0).GetLength(), 21) << "at most 20 blanks";
    EXPECT_EQ(TestoInNumero("1,5"), 1);
    EXPECT_EQ(TestoInNumero("  -2.5e1x"), -25);
    EXPECT_EQ(TestoInNumero("abc"), 0);
    EXPECT_EQ(FormattaNumeroDecimali(1e300, 2, false, true).GetLength() > 300, true) << "huge values do not overrun";
}

TEST_F(Separatori, FormattingWithCommaAsDecimalSeparator)
{
    Imposta(',', '.');
    EXPECT_EQ(SeparatoreDecimale(), ',');
    EXPECT_EQ(FormattaNumeroDecimali(1234.5, 2, false, true), CString("1.234,50"));
    EXPECT_EQ(FormattaNumeroDecimali(1.5, 4, true, false), CString("1,5"));
    EXPECT_EQ(TestoInNumero("1,5"), 1.5);
    EXPECT_EQ(FormattaAngolo(PI_GRECO / 4, true), CString("45"));
    EXPECT_EQ(FormattaNumeroAllineato(2.5, 2, 1), CString(" 2,5"));
}

// What FormattaNumeroDecimali gave through to_chars for every count of decimals, without thousands.
std::string DecimaliDiRiferimento(double v, int n, bool togliZeri)
{
    v = ArrotondaDecimali(v, n);
    // Room for the largest double: the function's own "%.*f" fallback writes the same digits.
    char b[400];
    const auto r = std::to_chars(b, b + sizeof b, v, std::chars_format::fixed, n);
    std::string t(b, r.ptr);
    if (togliZeri && t.find('.') != std::string::npos) {
        while (!t.empty() && t.back() == '0') t.pop_back();
        while (!t.empty() && t.back() == '.') t.pop_back();
    }
    for (char& c : t)
        if (c == '.') c = SeparatoreDecimale();
    return t;
}

// Values of every kind a label meets: any magnitude, short decimals, binary fractions that fall
// exactly halfway after the rounding step, the edges of the short path, zeros and subnormals.
std::vector<double> ValoriDaFormattare()
{
    std::mt19937_64 g(20261214);
    std::uniform_real_distribution<double> esponente(-12, 10.5), unita(0, 1);
    std::vector<double> v = {0.0, -0.0, 5e-324, -5e-324, 2.2e-308, 1e-9, -1e-9, 999999999.99999, -999999999.99999,
                             1e9, -1e9, 1e9 + 1, 0.5, -0.5, 0.25, 0.125, 2.675, 1.005, 1e-4, 5e-5, -5e-5,
                             123456789.123456789, 0.1 + 0.2};
    for (int i = 0; i < 150000; ++i) {
        const double s = (g() & 1) ? -1 : 1;
        v.push_back(s * std::pow(10.0, esponente(g)) * (1 + unita(g)));
        v.push_back(s * static_cast<double>(g() % 100000000) / std::pow(10.0, static_cast<int>(g() % 9)));
        // A binary fraction halfway between two decimals of n places, less the rounding step.
        const int n = 1 + static_cast<int>(g() % 8);
        const double meta = static_cast<double>(g() % 4096) + static_cast<double>(2 * (g() % 64) + 1) / std::ldexp(1.0, n + 1);
        v.push_back(s * (meta - std::pow(10.0, -(n + 1))));
        v.push_back(std::bit_cast<double>(g()));
    }
    return v;
}

TEST_F(Separatori, ShortDecimalsWriteWhatToCharsWrote)
{
    const std::vector<double> valori = ValoriDaFormattare();
    for (char separatore : {'.', ','}) {
        Imposta(separatore, separatore == '.' ? ',' : '.');
        for (size_t i = 0; i < valori.size(); ++i) {
            const double v = valori[i];
            if (!std::isfinite(v)) continue;
            const int n = 1 + static_cast<int>(i % 8);
            const bool togli = (i / 8) % 2 == 0;
            ASSERT_EQ(std::string(FormattaNumeroDecimali(v, n, togli, false).GetString()), DecimaliDiRiferimento(v, n, togli))
                << std::hexfloat << v << " n=" << n << " togli=" << togli;
        }
    }
}

// A point's label buffer gets FormattaNumero's text cut as a C string copy would cut it.
TEST_F(Separatori, LabelBuffersHoldTheFormattedNumber)
{
    Imposta('.', ',');
    const std::vector<double> valori = ValoriDaFormattare();
    for (size_t i = 0; i < valori.size(); i += 7) {
        const double v = valori[i];
        for (int dimensione : {20, 6, 1}) {
            char buffer[24];
            std::memset(buffer, 'x', sizeof buffer);
            FormattaNumeroInTesto(buffer, dimensione, v, i % 2 == 0);
            const CString t = FormattaNumero(v, i % 2 == 0);
            const std::string atteso = std::string(t.GetString()).substr(0, static_cast<size_t>(dimensione - 1));
            ASSERT_EQ(std::string(buffer), atteso) << std::hexfloat << v;
            ASSERT_EQ(buffer[dimensione], 'x') << "nothing written past the buffer";
        }
    }
    // A separator that is NUL ends the label there, as a copy of the C string did.
    ImpostaSeparatori('\0', ',');
    char buffer[20];
    FormattaNumeroInTesto(buffer, sizeof buffer, 12.5, true);
    EXPECT_STREQ(buffer, "12");
}

TEST(Testi, TrimmingCountingAndCase)
{
    CString t("\t x \r\n");
    EXPECT_EQ(TogliSpazi(t), CString("\t x"));
    CString vuoto;
    EXPECT_EQ(TogliSpazi(vuoto), CString());
    EXPECT_EQ(ContaCaratteri("a,b,,c", ','), 3);
    CString s("a-b-c");
    EXPECT_EQ(SostituisciCarattere(s, '-', '+'), CString("a+b+c"));
    CString m("mARIO rossi  bianchi");
    EXPECT_EQ(MaiuscoleIniziali(m), CString("Mario Rossi  Bianchi"));
    EXPECT_EQ(DopoUltimoACapo("lungo\nmedio\ncorto"), CString("corto"));
    EXPECT_EQ(PrimaDelACapo("lungo\nmedio"), CString("lungo"));
    EXPECT_EQ(PrimaDelACapo("\nx"), CString("\nx"));
}

TEST(Testi, TokensAndQuotedFields)
{
    CString tok("prima");
    const char* r = ProssimoToken(tok, "12,34,", ",");
    EXPECT_EQ(tok, CString("12"));
    r = ProssimoToken(tok, r, ",");
    EXPECT_EQ(tok, CString("34"));
    ASSERT_NE(r, nullptr);
    EXPECT_STREQ(r, "");
    const char* r3 = ProssimoToken(tok, r, ",");
    EXPECT_EQ(tok, CString("34")) << "no delimiter: the token is kept";
    EXPECT_EQ(r3, r);
    r = ProssimoToken(tok, "12,34", ",");
    r = ProssimoToken(tok, r, ",");
    EXPECT_EQ(tok, CString("12"));
    EXPECT_STREQ(r, "34");
    r = ProssimoToken(tok, "\"abc\",5,", "\",");
    EXPECT_EQ(tok, CString("abc"));
    EXPECT_STREQ(r, ",5,");
    r = ProssimoToken(tok, r, "\",");
    EXPECT_EQ(tok, CString("5"));
    double d = 0;
    int i = 0;
    bool b = false;
    r = ProssimoTokenDouble(d, "2.5;7;1;", ";");
    r = ProssimoTokenIntero(i, r, ";");
    ProssimoTokenBool(b, r, ";");
    EXPECT_EQ(d, 2.5);
    EXPECT_EQ(i, 7);
    EXPECT_TRUE(b);
    ProssimoTokenIntero(i, "99999999999999999999,", ",");
    EXPECT_EQ(i, 2147483647) << "saturated, not overflowed";
    CString riga("a,\"b\"\"c\",d");
    EXPECT_EQ(EstraiTestoTraVirgolette(riga), CString("b\"c"));
    EXPECT_EQ(riga, CString("a,d"));
    CString aperta("a,\"b");
    EXPECT_EQ(EstraiTestoTraVirgolette(aperta), CString());
    EXPECT_EQ(aperta, CString("a,\"b"));
    EXPECT_EQ(RaddoppiaVirgolette("x\"y"), CString("x\"\"y"));
}

TEST(Testi, KeyedNames)
{
    EXPECT_EQ(ComponiNomeChiaveIndice(0, "Nome", ""), CString("Nome"));
    EXPECT_EQ(ComponiNomeChiaveIndice(3, "Nome", "K"), CString("Nome<K><3>"));
    EXPECT_EQ(ComponiNomeChiaveIndice(0, "Nome", "K"), CString("Nome<K>"));
    EXPECT_EQ(ComponiNomeChiave("T", "Nome", "K"), CString("Nome<K><T>"));
    int indice;
    CString nome, chiave, terza;
    ASSERT_TRUE(ScomponiNomeChiaveIndice("Nome < K > <3>", indice, nome, chiave));
    EXPECT_EQ(nome, CString("Nome"));
    EXPECT_EQ(chiave, CString("K"));
    EXPECT_EQ(indice, 3);
    EXPECT_FALSE(ScomponiNomeChiaveIndice("Nome<K", indice, nome, chiave));
    EXPECT_FALSE(ScomponiNomeChiaveIndice("Nome<K><3", indice, nome, chiave));
    ASSERT_TRUE(ScomponiNomeChiaveTesto("N<K>< testo >", terza, nome, chiave));
    EXPECT_EQ(terza, CString("testo"));
}

TEST(Testi, HexadecimalBothWays)
{
    const unsigned char byte[] = {15, 160};
    char buffer[8];
    EXPECT_EQ(BinarioInEsadecimale(byte, 2, buffer, sizeof buffer), 5);
    EXPECT_STREQ(buffer, "0FA0");
    EXPECT_EQ(BinarioInEsadecimale(byte, 2, buffer, 4), -1);
    EXPECT_EQ(BinarioInEsadecimale(byte, 2, nullptr, 0), 5);
    unsigned char indietro[4];
    EXPECT_EQ(EsadecimaleInBinario("0fA0", 4, indietro, 4), 2);
    EXPECT_EQ(indietro[1], 160);
    EXPECT_EQ(EsadecimaleInBinario("0FA", 3, indietro, 4), -1);
    EXPECT_EQ(EsadecimaleInBinario("0FA0", 4, indietro, 1), -1);
    EXPECT_EQ(EsadecimaleInBinario("0G", 2, indietro, 4), -1) << "not a hexadecimal digit";
    EXPECT_EQ(CifraEsadecimale('b'), 11);
    EXPECT_EQ(CifraInEsadecimale(12), 'C');
    CString h("ff");
    EXPECT_EQ(EsadecimaleInIntero(h), 255);
    EXPECT_EQ(h, CString("FF"));
}

TEST(Testi, KeyLinesWrittenAndRead)
{
    const CString percorso = CartellaTest() + "chiavi.txt";
    FILE* f = std::fopen(percorso, "w");
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(ScriviChiaveTesto(f, "Nome", "  Mario "));
    EXPECT_TRUE(ScriviChiaveDouble(f, "Quota", 2.5));
    EXPECT_TRUE(ScriviChiaveIntero(f, "Numero", -7));
    EXPECT_TRUE(ScriviChiaveLong(f, "Lungo", 123456));
    std::fclose(f);
    EXPECT_FALSE(ScriviChiaveIntero(nullptr, "X", 1));
    std::ifstream in(percorso.GetString());
    std::string riga;
    std::vector<std::string> righe;
    while (std::getline(in, riga)) righe.push_back(riga + "\n");
    ASSERT_EQ(righe.size(), 4u);
    EXPECT_EQ(righe[1], "Quota=2.500000\n");
    CString testo;
    EXPECT_TRUE(LeggiChiaveTesto(righe[0].c_str(), "Nome", testo));
    EXPECT_EQ(testo, CString("Mario"));
    double d = 0;
    int i = 0;
    long l = 0;
    EXPECT_TRUE(LeggiChiaveDouble(righe[1].c_str(), "Quota", d));
    EXPECT_TRUE(LeggiChiaveIntero(righe[2].c_str(), "Numero", i));
    EXPECT_TRUE(LeggiChiaveLong(righe[3].c_str(), "Lungo", l));
    EXPECT_EQ(d, 2.5);
    EXPECT_EQ(i, -7);
    EXPECT_EQ(l, 123456);
    CString intatto("prima");
    EXPECT_FALSE(LeggiChiaveTesto("CogNome=x", "Nome", intatto)) << "a longer key that ends with this one";
    EXPECT_EQ(intatto, CString("prima"));
    EXPECT_TRUE(LeggiChiaveTesto("CogNome=x Nome=y", "Nome", intatto));
    EXPECT_EQ(intatto, CString("y"));
}

TEST(Percorsi, PartsOfPathsAndFolders)
{
    EXPECT_EQ(NomeDelFile("/a/b/disegno.qdx"), CString("disegno"));
    EXPECT_EQ(TogliEstensione("/a/b/disegno.qdx"), CString("/a/b/disegno"));
    EXPECT_EQ(SostituisciNomeFile("/a/b/disegno.qdx", "/c/altro.txt"), CString("/a/b/altro.qdx"));
    EXPECT_EQ(CartellaDiPercorso("/a/b/disegno.qdx"), CString("/a/b/"));
    EXPECT_EQ(CartellaDiPercorso("C:\\dati\\x.qdx"), CString("C:\\dati\\"));
    EXPECT_EQ(NormalizzaPercorso("\\"), CString());
    EXPECT_EQ(NormalizzaPercorso("\\\\server\\\\a"), CString("\\\\server\\a"));
    EXPECT_EQ(NormalizzaPercorso("/a//b///c/"), CString("/a/b/c/"));
}

TEST(Percorsi, TemporaryNamesStayInTheTemporaryFolder)
{
    const CString t = CartellaDiSistema(CartellaSistema::Temporanea);
    const CString a = NomeFileTemporaneo("../../fuori.txt", nullptr);
    EXPECT_EQ(a, t + "fuori.txt");
    const CString b = NomeFileTemporaneo(nullptr, "dxf");
    EXPECT_EQ(b.Left(t.GetLength()), t);
    EXPECT_EQ(b.Right(4), CString(".dxf"));
    {
        std::ofstream f((t + "vecchio.qdx").GetString());
        f << "x";
    }
    const CString c = NomeFileTemporaneo("vecchio.bak", "qdx");
    EXPECT_EQ(c, t + "vecchio.qdx");
    EXPECT_FALSE(std::ifstream(c.GetString()).good()) << "an existing file there is deleted";
}

// The program's own temporary folder (no test folder set): the user's alone, and every name
// handed out there is new, also after its file is gone.
TEST(Percorsi, TemporaryFilesArePrivateAndNeverReused)
{
    const CString provaCartella = CartellaDiSistema(CartellaSistema::Temporanea);
    ImpostaCartellaSistema(CartellaSistema::Temporanea, "");
    const CString t = CartellaDiSistema(CartellaSistema::Temporanea);
    ASSERT_FALSE(t.IsEmpty());
    EXPECT_EQ(t, CartellaTemporaneaPrivata());
    struct stat s{};
    ASSERT_EQ(::lstat(t.Left(t.GetLength() - 1).GetString(), &s), 0);
    EXPECT_TRUE(S_ISDIR(s.st_mode));
    EXPECT_EQ(s.st_mode & 0777, 0700u);
    EXPECT_EQ(s.st_uid, ::geteuid());
    std::set<std::string> visti;
    for (int i = 0; i < 300; ++i) {
        SCOPED_TRACE(i);
        const CString f = CreaFileTemporaneo("ricarica", i % 2 ? "qdx" : ".qdx");
        ASSERT_EQ(f.Left(t.GetLength()), t);
        EXPECT_EQ(f.Right(4), CString(".qdx"));
        ASSERT_EQ(::lstat(f.GetString(), &s), 0) << "the file is made, so the name is taken";
        EXPECT_TRUE(S_ISREG(s.st_mode));
        EXPECT_EQ(s.st_mode & 0777, 0600u);
        EXPECT_TRUE(visti.insert(f.str()).second) << f.GetString();
        std::remove(f.GetString());
        const CString n = NomeFileTemporaneo(nullptr, "qdx");
        EXPECT_EQ(n.Left(t.GetLength()), t);
        EXPECT_NE(::lstat(n.GetString(), &s), 0) << "a name for the caller to make";
        EXPECT_TRUE(visti.insert(n.str()).second) << n.GetString();
    }
    EXPECT_TRUE(CreaFileTemporaneo("../../fuori", "qdx").Find("/../") < 0);
    ImpostaCartellaSistema(CartellaSistema::Temporanea, provaCartella);
}

// The runtime folder is taken only when it is the user's alone; otherwise a folder of its own.
TEST(Percorsi, PrivateTemporaryFolderChoice)
{
    const std::string radice = std::string(CartellaTest()) + "runtime";
    const std::string aperta = std::string(CartellaTest()) + "runtime-aperta";
    ::mkdir(radice.c_str(), 0700);
    ::mkdir(aperta.c_str(), 0700);
    ::chmod(aperta.c_str(), 0777);
    bool fatta = true;
    EXPECT_EQ(ScegliCartellaTemporaneaPrivata(radice.c_str(), &fatta), CString(radice + "/Vantrel/"));
    EXPECT_FALSE(fatta);
    struct stat s{};
    ASSERT_EQ(::stat((radice + "/Vantrel").c_str(), &s), 0);
    EXPECT_EQ(s.st_mode & 0777, 0700u);
    for (const char* runtime : {aperta.c_str(), static_cast<const char*>(nullptr), "relativa"}) {
        const CString c = ScegliCartellaTemporaneaPrivata(runtime, &fatta);
        ASSERT_FALSE(c.IsEmpty());
        EXPECT_TRUE(fatta);
        EXPECT_EQ(c.Find("Vantrel/"), -1);
        ASSERT_EQ(::lstat(c.Left(c.GetLength() - 1).GetString(), &s), 0);
        EXPECT_EQ(s.st_mode & 0777, 0700u);
        ::rmdir(c.Left(c.GetLength() - 1).GetString());
    }
}

TEST(Percorsi, FindingAFileInSubfolders)
{
    const CString radice = CartellaTest() + "albero/";
    const std::string profonda = std::string(radice) + "a/b/c";
    std::system(("mkdir -p " + profonda + " " + std::string(radice) + "z").c_str());
    { std::ofstream f(profonda + "/cercato.dat"); f << "1"; }
    CString cartella;
    ASSERT_TRUE(CercaFileInSottocartelle(radice, "cercato.dat", cartella));
    EXPECT_EQ(cartella, CString(profonda.c_str()) + "/");
    EXPECT_FALSE(CercaFileInSottocartelle(radice, "assente.dat", cartella));
    // A link back up the tree is not followed.
    std::system(("ln -s " + std::string(radice) + " " + profonda + "/giro").c_str());
    EXPECT_FALSE(CercaFileInSottocartelle(radice, "assente.dat", cartella));
}

} // namespace

TEST(FormattaNumero, DecimalsComeFromTheApplicationProfile)
{
    {
        CProfiloApplicazione profilo("Vantrel");
        profilo.SetRegistryKey("Fendra");
        ASSERT_TRUE(profilo.WriteProfileInt("", "NumDecimali", 2));
        EXPECT_EQ(FormattaNumero(2.5, false), CString("2.50"));
        profilo.WriteProfileString("", "NumDecimali", nullptr);
    }
    // Without an application object the default of four decimals holds.
    EXPECT_EQ(FormattaNumero(2.5, false), CString("2.5000"));
}

// Numbers of drawing files: the quick path for short texts must give the correctly rounded value
// that a full conversion gives, for every length, exponent and rounding case.
TEST(LeggiNumeroC, UgualeAllaConversioneCompleta)
{
    std::vector<std::string> testi = {"0", "-0", "1", ".5", "-.25", "0.1", "0.3", "2.675", "1e22", "1e23", "9007199254740993",
                                      "9007199254740992.5", "1234567890123456789", "12345678901234567890", "1.7976931348623157e308",
                                      "4.9e-324", "2.2250738585072011e-308", "0.000000000000000000000001", "123.456e-5",
                                      "1E+2", "7e-22", "7e-23", "0.1000000000000000055511151231257827", "00000000000000000000012.5"};
    std::mt19937_64 caso(11);
    for (int i = 0; i < 200000; ++i) {
        std::string t = i % 3 == 0 ? "-" : "";
        const int cifre = 1 + static_cast<int>(caso() % 20), punto = static_cast<int>(caso() % (cifre + 1));
        for (int k = 0; k < cifre; ++k) {
            if (k == punto && k > 0) t += '.';
            t += static_cast<char>('0' + caso() % 10);
        }
        if (i % 4 == 0) t += "e" + std::to_string(static_cast<int>(caso() % 61) - 30);
        testi.push_back(t);
    }
    for (const std::string& t : testi) {
        int usati = 0;
        const double letto = LeggiNumeroC(t.c_str(), &usati);
        const char* inizio = t.c_str() + (t[0] == '-' ? 1 : 0);
        std::string cifre = *inizio == '.' ? "0" + std::string(inizio) : std::string(inizio);
        double atteso = 0;
        std::from_chars(cifre.data(), cifre.data() + cifre.size(), atteso);
        if (t[0] == '-') atteso = -atteso;
        ASSERT_EQ(std::memcmp(&letto, &atteso, sizeof letto), 0) << t << ": " << letto << " instead of " << atteso;
        ASSERT_EQ(usati, static_cast<int>(t.size())) << t;
    }
}
