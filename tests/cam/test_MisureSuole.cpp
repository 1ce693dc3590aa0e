// The sole size table: styles and sizes, each fault with its line, mutated files; the stretch of
// a side profile with thin and thick members.
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "SupportoCam.h"
#include "cam/MisureSuole.h"
#include "integration/ServiziSistema.h"
#include "support/Mutazioni.h"

namespace {

// Opening for writing truncates, so each call replaces the text of the one before, and without the
// text flag the line ends reach the file exactly as given. The file is closed when f goes out of
// scope, before the caller reads it. A failed ASSERT here leaves only this helper; the calling
// test goes on.
void ScriviFileMisureProva(const CString& percorso, const std::string& testo)
{
    QFile f(QString::fromLocal8Bit(percorso.GetString()));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(testo.data(), static_cast<qint64>(testo.size()));
}

TEST(MisureSuole, StiliEMisure)
{
    const CString percorso = CartellaTest() + "/VantrelSize.txt";
    // One text holds the variations the reader must accept: CRLF and LF ends, a blank line,
    // padding round fields and inside brackets, quoted and bare names, units in either case and an
    // empty unit.
    ScriviFileMisureProva(percorso, "[Men]\r\n250,MM,\"38\"\n  9.5,in,42  \n\n[ Donna ]\n230,,\"36\"\n0,mm,37\n");
    std::vector<StileMisure> stili;
    std::vector<ErroreMisure> errori;
    ASSERT_TRUE(LeggiFileMisure(percorso, stili, errori));
    EXPECT_TRUE(errori.empty());
    ASSERT_EQ(stili.size(), 2u);
    EXPECT_EQ(stili[0].nome, "Men");
    ASSERT_EQ(stili[0].conta, 2);
    EXPECT_EQ(stili[0].valori[0], 250);
    EXPECT_EQ(stili[0].nomi[0], "38");
    EXPECT_FALSE(stili[0].pollici[0]);
    EXPECT_EQ(stili[0].valori[1], 9.5);
    EXPECT_EQ(stili[0].nomi[1], "42");
    EXPECT_TRUE(stili[0].pollici[1]);
    EXPECT_EQ(stili[1].nome, "Donna");
    // A value of 0 is read: the size is shown disabled.
    EXPECT_EQ(stili[1].conta, 2);
    // Only a file that cannot be opened is shown to give false; faults in the content still return
    // true and are listed in errori.
    EXPECT_FALSE(LeggiFileMisure(CartellaTest() + "/nessuno.txt", stili, errori));
}

// One faulty text and what must come of it: the line at fault counted from 1, part of its message,
// whether reading stops there, the styles kept and the sizes in the last of them.
struct CasoErroreMisure
{
    const char* nome;
    std::string testo;
    int riga;
    const char* messaggio;
    bool fatale;
    int stili, misure;
};

std::string StiliProva(int n)
{
    std::string s;
    for (int i = 0; i < n; ++i) s += "[S" + std::to_string(i) + "]\n";
    return s;
}

std::string MisureProva(int n)
{
    std::string s = "[A]\n";
    for (int i = 0; i < n; ++i) s += std::to_string(200 + i) + ",mm," + std::to_string(i) + "\n";
    return s;
}

TEST(MisureSuole, ErroriConIlNumeroDiRiga)
{
    const CasoErroreMisure casi[] = {
        {"101 stili", StiliProva(101), 101, "too many STYLES (Max. is 100)!!!", true, 100, 0},
        {"una parentesi", "[A]\n[B\n250,mm,38\n", 2, "bad format for new STYLE!!!", true, 1, 0},
        {"misura prima dello stile", "\n250,mm,38\n[A]\n", 2, "missing main STYLE definition!!!", true, 0, 0},
        {"25 misure", MisureProva(25), 26, "too many SIZES for this STLYE (Max. is 24)!!!", true, 1, 24},
        {"valore negativo", "[A]\n-250,mm,38\n", 2, "bad SIZE value (<= 0)!!!", true, 1, 0},
        {"nome vuoto", "[A]\n250,mm,\"\"\n", 2, "missing SIZE name!!!", true, 1, 0},
        {"nome lungo", "[A]\n250,mm,\"123456789\"\n260,mm,x\n", 2, "SIZE name too long (Max. is 9)!!!", false, 1, 2},
    };
    const CString percorso = CartellaTest() + "/VantrelSize.txt";
    for (const CasoErroreMisure& c : casi) {
        SCOPED_TRACE(c.nome);
        ScriviFileMisureProva(percorso, c.testo);
        std::vector<StileMisure> stili;
        std::vector<ErroreMisure> errori;
        ASSERT_TRUE(LeggiFileMisure(percorso, stili, errori));
        ASSERT_EQ(errori.size(), 1u);
        EXPECT_EQ(errori[0].riga, c.riga);
        EXPECT_EQ(errori[0].fatale, c.fatale);
        const std::string testo = errori[0].testo.GetString();
        EXPECT_NE(testo.find(c.messaggio), std::string::npos) << testo;
        EXPECT_NE(testo.find("in line " + std::to_string(c.riga)), std::string::npos) << testo;
        // rfind from position 0 can match only at the start, so this is a prefix test.
        EXPECT_EQ(testo.rfind(c.fatale ? "Error reading file\n" : "Warning reading file\n", 0), 0u) << testo;
        ASSERT_EQ(static_cast<int>(stili.size()), c.stili);
        // back() on an empty vector is undefined, and a size placed before any style leaves none.
        if (c.stili > 0) {
            EXPECT_EQ(stili.back().conta, c.misure);
        }
    }
    // The long name keeps its first eight characters.
    ScriviFileMisureProva(percorso, "[A]\n250,mm,\"123456789\"\n");
    std::vector<StileMisure> stili;
    std::vector<ErroreMisure> errori;
    LeggiFileMisure(percorso, stili, errori);
    EXPECT_EQ(stili[0].nomi[0], "12345678");
    // A line of any length is one line.
    ScriviFileMisureProva(percorso, "[A]\n250,mm," + std::string(3000, 'x') + "\n260,mm,y\n");
    stili.clear();
    errori.clear();
    LeggiFileMisure(percorso, stili, errori);
    ASSERT_EQ(stili.size(), 1u);
    EXPECT_EQ(stili[0].conta, 2);
    // Had the 3000 characters been read in pieces, the leftovers would count as further lines with
    // faults of their own.
    EXPECT_EQ(errori.size(), 1u);
}

TEST(MisureSuole, FileMutatiLettiSenzaDanni)
{
    const std::string base = "[Men]\n250,MM,\"38\"\n9.5,in,42\n[Donna]\n230,mm,\"36\"\n240,mm,37\n";
    const CString percorso = CartellaTest() + "/VantrelSize_mutato.txt";
    // The generator carries on from round to round, so a failing round is reproduced by running
    // the earlier ones from the same seed.
    std::mt19937 caso(SemeFuzz(1716));
    RegoleMutazione regole;
    // Fragments aimed at the format's own syntax, so that mutations reach the bracket, quote,
    // number and unit handling.
    regole.pezzi = {"[", "]", ",", "\"", "-1", "nan", "\n", "in"};
    for (int giro = 0; giro < GiriFuzz(300); ++giro) {
        ScriviFileMisureProva(percorso, MutaTesto(base, caso, regole));
        std::vector<StileMisure> stili;
        std::vector<ErroreMisure> errori;
        ASSERT_TRUE(LeggiFileMisure(percorso, stili, errori));
        ASSERT_LE(stili.size(), static_cast<size_t>(MASSIMO_STILI_MISURE));
        for (const StileMisure& s : stili) {
            // Checked with ASSERT before conta bounds the loop below, which would otherwise index
            // past the arrays.
            ASSERT_LE(s.conta, StileMisure::MASSIMO_MISURE);
            for (int i = 0; i < s.conta; ++i) {
                // This also rejects a value read from "nan", since any comparison with NaN is
                // false.
                EXPECT_GE(s.valori[i], 0);
                EXPECT_LE(s.nomi[i].GetLength(), 8);
                EXPECT_FALSE(s.nomi[i].IsEmpty());
            }
        }
    }
}

TEST(MisureSuole, IlFileDaModificareStaNellaCartellaDati)
{
    const CString dati = CartellaTest() + "/dati_misure/";
    // A copy left by an earlier run would make the first expectation below fail.
    QDir(QString::fromLocal8Bit(dati.GetString())).removeRecursively();
    QDir().mkpath(QString::fromLocal8Bit(dati.GetString()));
    ImpostaCartellaSistema(CartellaSistema::Dati, dati);
    // Nothing there: the shipped copy is read, and copied there before it is edited.
    EXPECT_EQ(PercorsoFileMisure(), PercorsoProgramma() + "VantrelSize.txt");
    // Asking for the editable path is what makes the copy, so PercorsoFileMisure answers
    // differently before and after this call.
    EXPECT_EQ(PercorsoFileMisureModificabile(), dati + "VantrelSize.txt");
    EXPECT_TRUE(QFile::exists(QString::fromLocal8Bit((dati + "VantrelSize.txt").GetString())));
    EXPECT_EQ(PercorsoFileMisure(), dati + "VantrelSize.txt");
    // The folder setting outlives the test, so it is reset for those that run after it.
    ImpostaCartellaSistema(CartellaSistema::Dati, "");
}

TEST(MisureSuole, ScalaturaDelProfiloDiFianco)
{
    // F = 200, reference 250, size 260, no thick member: G = 1.05, 0..200 becomes 0..210.
    double g = 0;
    // The factor spreads the whole growth over the stretchable width: (200 + 10) / 200 = 1.05.
    ASSERT_TRUE(FattoreScalatura(200, 10, 0, g));
    EXPECT_DOUBLE_EQ(g, 1.05);
    std::vector<MembroScalatura> sottili = {{0, 100, false}, {100, 200, false}};
    ScalaMembri(sottili, g);
    EXPECT_NEAR(sottili.back().x2, 210, 1e-9);
    // A thick member of 30 in the middle keeps its length; the profile still ends at F + d.
    ASSERT_TRUE(FattoreScalatura(200, 10, 30, g));
    // Only 170 of the 200 can stretch, so the factor is 180 / 170, about 1.0588: 80 becomes 84.71,
    // the thick member runs from there to 114.71, and the last 90 becomes 95.29, ending at 210.
    std::vector<MembroScalatura> spesso = {{0, 80, false}, {80, 110, true}, {110, 200, false}};
    ScalaMembri(spesso, g);
    EXPECT_NEAR(spesso[1].x2 - spesso[1].x1, 30, 1e-9);
    EXPECT_NEAR(spesso[1].x1, spesso[0].x2, 1e-9);
    EXPECT_NEAR(spesso[2].x1, spesso[1].x2, 1e-9);
    EXPECT_NEAR(spesso[2].x2, 210, 1e-9);
    // A second profile starts again from K = 0: the top profile is not shifted by the side's.
    std::vector<MembroScalatura> sopra = {{0, 200, false}};
    ScalaMembri(sopra, g);
    EXPECT_NEAR(sopra[0].x1, 0, 1e-12);
    // No factor: the whole width fixed, or a size so small the factor turns negative.
    EXPECT_FALSE(FattoreScalatura(200, 10, 200, g));
    EXPECT_FALSE(FattoreScalatura(200, -300, 0, g));
    // Zero is the boundary: (200 - 200) / 200 = 0 is accepted, while the -300 above gives -0.5 and
    // is refused.
    EXPECT_TRUE(FattoreScalatura(200, -200, 0, g));
    EXPECT_EQ(g, 0);
}

} // namespace
