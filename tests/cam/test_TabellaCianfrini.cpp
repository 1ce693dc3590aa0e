// The bevel table file: reading rules, order, keys, writing back, a bounded table, mutated files.
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include "SupportoCam.h"
#include "cam/TabellaCianfrini.h"
#include "support/Mutazioni.h"

namespace {

// The file is opened without text mode, so "\n" and "\r\n" reach the disk exactly as the test
// spells them. WriteOnly also truncates, which lets every case reuse one path without remains of
// the longer text before it.
void ScriviFileCianfrini(const CString& percorso, const std::string& testo)
{
    QFile f(QString::fromLocal8Bit(percorso.GetString()));
    // A failed ASSERT leaves only this helper: the calling test goes on with whatever is on disk.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(testo.data(), static_cast<qint64>(testo.size()));
}

struct CasoLettura
{
    const char* nome;
    const char* testo;
    // The count Leggi returns, with the built-in row 0 in it: one good data line gives 2. Below 2
    // the fields that follow are not compared.
    int righe;
    const char* materiale;
    const char* intensita;
    const char* tipo;
    double angolo, raggio;
};

// In "130A",10,30,1,2,0.5,0.6,3,4 the first number is the thickness, the second the angle (30) and
// the eighth the radius (4). The eighth may be absent and counts as 0, but with six numbers the
// line is dropped. A sign on the angle is lost, and only the outer quotes delimit the text.
const CasoLettura kCasiLettura[] = {
    {"solo la riga dei nomi", "\"Ferro\",\"Dritto\"\n", 1, "", "", "", 0, 0},
    {"otto numeri", "\"Ferro\",\"Dritto\"\n\"130A\",10,30,1,2,0.5,0.6,3,4\n", 2, "Ferro", "130A", "Dritto", 30, 4},
    {"sette numeri: raggio 0", "\"Ferro\",\"Dritto\"\n\"130A\",10,30,1,2,0.5,0.6,3\n", 2, "Ferro", "130A", "Dritto", 30, 0},
    {"sei numeri: nessuna riga", "\"Ferro\",\"Dritto\"\n\"130A\",10,30,1,2,0.5,0.6\n", 1, "", "", "", 0, 0},
    {"angolo negativo", "\"Ferro\",\"Dritto\"\n\"130A\",10,-30,1,2,0.5,0.6,3,4\n", 2, "Ferro", "130A", "Dritto", 30, 4},
    {"virgolette nell'intensita'", "\"Ferro\",\"Dritto\"\n  \"Alta \"x\" 2\",10,5,1,2,0.5,0.6,3,4  \r\n", 2, "Ferro",
     "Alta \"x\" 2", "Dritto", 5, 4},
    {"valori senza nomi", "\"130A\",10,30,1,2,0.5,0.6,3,4\n", 2, "", "130A", "", 30, 4},
    {"riga vuota e senza virgola", "\n\"Ferro\",\"Dritto\"\n\"130A\"\n\"130A\",10,30,1,2,0.5,0.6,3,4\n", 2, "Ferro", "130A",
     "Dritto", 30, 4},
};

TEST(TabellaCianfrini, LetturaRigaPerRiga)
{
    const CString percorso = CartellaTest() + "/chamfer.txt";
    for (const CasoLettura& c : kCasiLettura) {
        SCOPED_TRACE(c.nome);
        ScriviFileCianfrini(percorso, c.testo);
        CTabellaCianfrini t;
        // Must stop the test on a mismatch, since righe[1] is indexed below on the strength of
        // this count.
        ASSERT_EQ(t.Leggi(percorso), c.righe);
        EXPECT_STREQ(t.righe[0].intensita, "(Nessuno)");
        if (c.righe < 2) continue;
        const RigaCianfrino& r = t.righe[1];
        EXPECT_STREQ(r.materiale, c.materiale);
        EXPECT_STREQ(r.intensita, c.intensita);
        EXPECT_STREQ(r.tipo, c.tipo);
        EXPECT_DOUBLE_EQ(r.angolo, c.angolo);
        EXPECT_DOUBLE_EQ(r.raggio, c.raggio);
    }
}

TEST(TabellaCianfrini, OrdineChiaviEScrittura)
{
    const CString percorso = CartellaTest() + "/chamfer.txt";
    ScriviFileCianfrini(percorso, "\"B\",\"T\"\n\"I\",10,5,0,0,0,0,0,0\n"
                                  "\"A\",\"T\"\n\"I\",10.0001,40,0,0,0,0,0,0\n"
                                  "\"A\",\"T\"\n\"I\",10,20,0,0,0,0,0,0\n"
                                  "\"\",\"\"\n\"K\",1234.5678901234,0,0.1,0,0,0,0,0\n");
    // Four data rows plus row 0 make 5. They sort by material, the empty one first, then A, A, B.
    // The two A rows are 10.0001 and 10 thick, so angle 20 comes before 40 although its row is
    // read later.
    CTabellaCianfrini t;
    ASSERT_EQ(t.Leggi(percorso), 5);
    // Thicknesses 0.0001 apart are equal: the angle decides.
    EXPECT_STREQ(t.ChiaveCianfrino(1), " K ");
    EXPECT_EQ(t.righe[2].angolo, 20);
    EXPECT_EQ(t.righe[3].angolo, 40);
    EXPECT_STREQ(t.ChiaveCianfrino(4), "B I T");
    // One past the last row gives an empty key, not an error.
    EXPECT_STREQ(t.ChiaveCianfrino(5), "");
    // Both separators stay when material and type are empty, hence the blank at each end.
    EXPECT_STREQ(t.ChiaveCianfrino(0), " (Nessuno) ");
    // Written with every digit, read back the same.
    const CString copia = CartellaTest() + "/copia.txt";
    ASSERT_TRUE(t.Scrivi(copia));
    CTabellaCianfrini u;
    ASSERT_EQ(u.Leggi(copia), 5);
    // Compared exactly, not within a tolerance: a writer that rounds to a few decimals would fail
    // here.
    EXPECT_EQ(u.righe[1].spessore, 1234.5678901234);
    EXPECT_EQ(u.righe[1].a1, 0.1);
    // The second copy also serves below as the reference for what the first must still contain
    // after the refused write.
    ASSERT_TRUE(u.Scrivi(copia + "2"));
    EXPECT_EQ(LeggiTestoCam(copia), LeggiTestoCam(copia + "2"));
    // A double quote cannot be carried: refused, the old file kept.
    u.righe[2].materiale = "A\"B";
    EXPECT_FALSE(u.Scrivi(copia));
    EXPECT_EQ(LeggiTestoCam(copia), LeggiTestoCam(copia + "2"));
}

TEST(TabellaCianfrini, FileMancanteERigheOltreIlLimite)
{
    MessaggiRegistrati messaggi;
    CTabellaCianfrini t;
    // Not there yet: row 0 alone, no message; there but unreadable (a folder): the message.
    EXPECT_EQ(t.Leggi(CartellaTest() + "/manca.txt"), 1);
    EXPECT_TRUE(messaggi.Mostrati().empty());
    const CString cartella = CartellaTest() + "/cartella.txt";
    ASSERT_TRUE(QDir().mkpath(QString::fromLocal8Bit(cartella.GetString())));
    // The same table is read again and again here: each read starts over from row 0 and does not
    // add to the earlier rows.
    EXPECT_EQ(t.Leggi(cartella), 1);
    ASSERT_EQ(messaggi.Mostrati().size(), 1u);
    std::string testo;
    for (int i = 0; i < 1100; ++i) testo += "\"M\",\"T\"\n\"I\"," + std::to_string(i) + ",1,0,0,0,0,0,0\n";
    const CString percorso = CartellaTest() + "/grande.txt";
    ScriviFileCianfrini(percorso, testo);
    EXPECT_EQ(t.Leggi(percorso), CTabellaCianfrini::MASSIMO_RIGHE);
    // Row 0 takes one of the places, so only MASSIMO_RIGHE - 1 rows of the file fit and the rest
    // of the 1100 are counted as discarded.
    EXPECT_EQ(t.righeScartate, 1100 - (CTabellaCianfrini::MASSIMO_RIGHE - 1));
    // One more message for the whole overflow, not one per discarded row.
    EXPECT_EQ(messaggi.Mostrati().size(), 2u);
}

TEST(TabellaCianfrini, LaCartellaDeiDatiFattaQuandoManca)
{
    // With no "DBTornex" folder set, the table lives in the data folder, made on the first save.
    const CString prima = CartellaDiSistema(CartellaSistema::Dati);
    // The folder setting outlives this test, so it is put back at the end. The checks in between
    // are all EXPECT, so a failed one does not skip that step.
    ImpostaCartellaSistema(CartellaSistema::Dati, CartellaTest() + "/dati_nuovi/sotto");
    const CString atteso = CartellaTest() + "/dati_nuovi/sotto/chamfer.txt";
    EXPECT_EQ(CTabellaCianfrini::PercorsoDaScrivere(), atteso);
    EXPECT_EQ(CTabellaCianfrini::Percorso(), atteso);
    MessaggiRegistrati messaggi;
    CTabellaCianfrini t;
    EXPECT_EQ(t.LeggiTabellaCianfrini(0), 1); // nothing yet: an empty table, no message
    RigaCianfrino r;
    r.materiale = "Ferro";
    r.intensita = "130A";
    r.tipo = "Dritto";
    r.spessore = 10;
    // The read above left row 0 in place, so this becomes row 1 and the file reads back as 2.
    t.righe.push_back(r);
    EXPECT_TRUE(t.Scrivi(CTabellaCianfrini::PercorsoDaScrivere()));
    CTabellaCianfrini letta;
    EXPECT_EQ(letta.LeggiTabellaCianfrini(0), 2);
    // A file standing where the folder should be: it truly cannot be written.
    ScriviFileCianfrini(CartellaTest() + "/un_file", "x");
    ImpostaCartellaSistema(CartellaSistema::Dati, CartellaTest() + "/un_file/dati");
    EXPECT_FALSE(t.Scrivi(CTabellaCianfrini::PercorsoDaScrivere()));
    // The failed write is reported by its return value alone.
    EXPECT_TRUE(messaggi.Mostrati().empty());
    ImpostaCartellaSistema(CartellaSistema::Dati, prima);
}

TEST(TabellaCianfrini, FileMutatiLettiSenzaDanni)
{
    const std::string base = "\"Ferro\",\"Dritto\"\n\"130A\",10,30,1,2,0.5,0.6,3,4\n\"Inox\",\"Smusso\"\n"
                             "\"80A\",6,0,0,0,0.4,0.4,2,0\n\"80A\",6,45,1.5,-1.5,0.7,0.8,2,1\n";
    const CString percorso = CartellaTest() + "/mutato.txt";
    MessaggiRegistrati messaggi;
    std::mt19937 caso(SemeFuzz(1705));
    RegoleMutazione regole;
    // Quotes and commas upset the splitting of a line, the newline cuts rows apart, and the last
    // two kinds of piece strain the number parsing.
    regole.pezzi = {"\"", ",", "\",\"", "-1e308", "nan", "\n"};
    for (int giro = 0; giro < GiriFuzz(300); ++giro) {
        ScriviFileCianfrini(percorso, MutaTesto(base, caso, regole));
        CTabellaCianfrini t;
        const int n = t.Leggi(percorso);
        ASSERT_GE(n, 1);
        ASSERT_LE(n, CTabellaCianfrini::MASSIMO_RIGHE);
        // This also rules out a NaN angle, because NaN >= 0 is false.
        for (int i = 1; i < n; ++i) EXPECT_GE(t.righe[static_cast<size_t>(i)].angolo, 0);
    }
}

} // namespace
