#include <gtest/gtest.h>

#include <sqlite3.h>

#include <cstdio>
#include <random>

#include "paramset/windows/CercaTesti.h"
#include "paramset/windows/MailTesti.h"
#include "paramset/windows/Twips.h"
#include "PostaFinta.h"
#include "support/File.h"

namespace {

TEST(UnitaDialogo, TwipsInUnitaDiDialogo)
{
    struct Caso { long x, y; int ux, uy; };
    const Caso casi[] = {
        {6915, 3765, 307, 154}, // the language window's client area
        {0, 0, 0, 0},
        {1575, 885, 70, 36},    // a flag button
        {615, 615, 27, 25},     // the confirm button
        {45, 195, 2, 8},        // whole units
        {23, 12, 1, 0},         // halves round up, less rounds down
        {-6915, -3765, -307, -154},
    };
    for (const Caso& c : casi) {
        const UnitaDialogo u = DaTwips(c.x, c.y);
        EXPECT_EQ(u.x, c.ux) << c.x;
        EXPECT_EQ(u.y, c.uy) << c.y;
    }
}

TEST(ModelloRicerca, SoloAsteriscoEPuntoInterrogativoSonoJolly)
{
    const std::pair<const char*, const char*> casi[] = {
        {"", "%%"},
        {"l'angolo", "%l'angolo%"},
        {"a|b", "%a|b%"},
        {"50%", "%50\\%%"},
        {"a_b", "%a\\_b%"},
        {"c:\\x", "%c:\\\\x%"},
        {"a*b?c", "%a%b_c%"},
        {"[a]#", "%[a]#%"},
    };
    for (const auto& [testo, modello] : casi) EXPECT_EQ(ModelloRicerca(testo), modello) << testo;
}

// A texts database with a few awkward rows, opened through the component's own class.
class CercaTesti : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_percorso = PercorsoTest("CercaTesti.mdb");
        std::remove(m_percorso);
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(m_percorso, &db), SQLITE_OK);
        const char* sql =
            "CREATE TABLE Testi (Programma TEXT, Progressivo TEXT, Testo_01 TEXT, Testo_02 TEXT, Testo_07 TEXT,"
            " ModificatoDalCliente INTEGER, DataModifica TEXT);"
            "INSERT INTO Testi VALUES ('A','1','l''angolo','the corner',NULL,0,'20200101');"
            "INSERT INTO Testi VALUES ('A','2','linea|arco','line|arc',NULL,0,'20200101');"
            "INSERT INTO Testi VALUES ('A','3','sconto 50%','50% off',NULL,0,'20200101');"
            "INSERT INTO Testi VALUES ('A','4','sconto 50 euro','50 euro off',NULL,0,'20200101');"
            "INSERT INTO Testi VALUES ('B','1','l''angolo','corner',NULL,0,'20200101');"
            "INSERT INTO Testi VALUES ('B','2',NULL,'orphan',NULL,0,'20200101');"
            "INSERT INTO Testi VALUES ('B','3','senza',NULL,NULL,0,'20200101');"
            "INSERT INTO Testi VALUES ('B','4','a_b','a_b',NULL,0,'20200101');";
        ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
        m_db.Apri(m_percorso);
        // A scratch file: no waiting for the disk on every write.
        m_db.Esegui("PRAGMA synchronous=OFF; PRAGMA journal_mode=MEMORY");
    }
    void TearDown() override
    {
        m_db.Chiudi();
        std::remove(m_percorso);
    }

    std::vector<CString> Valori(const char* testo, const char* colonna)
    {
        std::vector<CString> v;
        for (const VoceTesto& voce : EseguiCerca(m_db, testo, colonna, "Testo_02")) v.push_back(voce.valore);
        return v;
    }

    // Every row as text, to see that nothing else moved.
    std::vector<std::string> Righe()
    {
        std::vector<std::string> r;
        CIstruzione q(m_db.Handle(), "SELECT quote(Programma)||quote(Progressivo)||quote(Testo_01)||quote(Testo_02)||"
                                     "quote(Testo_07)||quote(ModificatoDalCliente)||quote(DataModifica) FROM Testi ORDER BY rowid");
        while (q.Passo()) r.push_back(q.Colonna(0).GetString());
        return r;
    }

    CString m_percorso;
    CDatabaseTesti m_db;
};

TEST_F(CercaTesti, TestiScomodiTrovatiAllaLettera)
{
    using V = std::vector<CString>;
    EXPECT_EQ(Valori("l'angolo", "TESTO_01"), (V{"l'angolo", "l'angolo"}));
    EXPECT_EQ(Valori("|", "TESTO_01"), (V{"linea|arco"}));
    EXPECT_EQ(Valori("50%", "TESTO_01"), (V{"sconto 50%"}));
    EXPECT_EQ(Valori("50*off", "Testo_02"), (V{"50 euro off", "50% off"}));
    EXPECT_EQ(Valori("a_b", "TESTO_01"), (V{"a_b"}));
    EXPECT_EQ(Valori("sconto 50?", "TESTO_01"), (V{"sconto 50 euro", "sconto 50%"}));
    EXPECT_EQ(Valori("ANGOLO", "TESTO_01").size(), 2u) << "the search ignores case as before";
    // Every non-null value of the column, sorted by it.
    EXPECT_EQ(Valori("", "TESTO_01"),
              (V{"a_b", "l'angolo", "l'angolo", "linea|arco", "sconto 50 euro", "sconto 50%", "senza"}));
    EXPECT_EQ(Valori("", "Testo_02").size(), 7u);
    // A column that is not the table's finds nothing and runs nothing.
    EXPECT_TRUE(Valori("", "Testo_01 OR 1=1 --").empty());
    EXPECT_TRUE(Valori("", "Testo_99").empty());

    const std::vector<VoceTesto> voci = EseguiCerca(m_db, "senza", "TESTO_01", "Testo_02");
    ASSERT_EQ(voci.size(), 1u);
    EXPECT_EQ(voci[0].italiano, "senza");
    EXPECT_EQ(voci[0].traduzione, "") << "a null translation reads as empty text";
}

TEST_F(CercaTesti, AggiornaScriveOgniRigaConQuelTestoItaliano)
{
    const std::vector<std::string> prima = Righe();
    EXPECT_FALSE(AggiornaTraduzione(m_db, "Testo_02", "linea|arco", "line|arc", "20261214"));
    EXPECT_EQ(Righe(), prima) << "an unchanged text writes nothing";

    EXPECT_TRUE(AggiornaTraduzione(m_db, "Testo_02", "l'angolo", "the angle", "20261214"));
    std::vector<std::string> atteso = prima;
    atteso[0] = "'A''1''l''angolo''the angle'NULL1'20261214'";
    atteso[4] = "'B''1''l''angolo''the angle'NULL1'20261214'";
    EXPECT_EQ(Righe(), atteso);

    // A null translation counts as different, so its row can be corrected.
    EXPECT_TRUE(AggiornaTraduzione(m_db, "Testo_07", "senza", "bez", "20261215"));
    atteso[6] = "'B''3''senza'NULL'bez'1'20261215'";
    EXPECT_EQ(Righe(), atteso);

    EXPECT_FALSE(AggiornaTraduzione(m_db, "Testo_02", "assente", "x", "20261215"));
    EXPECT_FALSE(AggiornaTraduzione(m_db, "Testo_02 = 'x' --", "senza", "x", "20261215"));
    EXPECT_EQ(Righe(), atteso);
}

// Random texts full of the characters a query language cares about: the statement never changes,
// a search finds exactly the rows holding the text, an update touches only the rows with its key.
TEST_F(CercaTesti, TestiCasualiNonCambianoLIstruzione)
{
    std::mt19937 caso(27);
    const char alfabeto[] = "ab'\"|%_*?\\[]#;-\x01\x09\x0A\x0D\x7F\xE0 ";
    auto testoCasuale = [&] {
        std::uniform_int_distribution<int> lunghezza(0, 12), lettera(0, sizeof alfabeto - 2);
        CString t;
        for (int n = lunghezza(caso); n > 0; --n) t += alfabeto[lettera(caso)];
        return t;
    };
    for (int i = 0; i < 300; ++i) {
        const CString testo = testoCasuale();
        // Literal search (no wildcards): compare with a plain substring test over every row.
        CString letterale;
        for (int k = 0; k < testo.GetLength(); ++k)
            if (testo[k] != '*' && testo[k] != '?') letterale += testo[k];
        size_t attesi = 0;
        {
            CIstruzione q(m_db.Handle(), "SELECT Testo_02 FROM Testi WHERE Testo_02 IS NOT NULL");
            while (q.Passo()) {
                CString v = q.Colonna(0), a = letterale;
                v.MakeLower();
                a.MakeLower();
                if (v.Find(a) != -1) ++attesi;
            }
        }
        EXPECT_EQ(EseguiCerca(m_db, letterale, "Testo_02", "Testo_02").size(), attesi) << letterale.GetString();

        // A new row keyed by the random text: the update writes it and nothing else.
        CIstruzione nuova(m_db.Handle(), "INSERT INTO Testi (Programma, Testo_01, Testo_02) VALUES ('R', ?1, 'vecchio')");
        nuova.Testo(1, testo).Esegui();
        const std::vector<std::string> prima = Righe();
        const CString traduzione = testoCasuale() + "!";
        ASSERT_TRUE(AggiornaTraduzione(m_db, "Testo_02", testo, traduzione, "20261214")) << testo.GetString();
        const std::vector<std::string> dopo = Righe();
        ASSERT_EQ(dopo.size(), prima.size());
        for (size_t r = 0; r < dopo.size(); ++r) {
            CIstruzione chiave(m_db.Handle(), "SELECT Testo_01 IS ?1, Testo_02 FROM Testi WHERE rowid = ?2");
            chiave.Testo(1, testo).Intero(2, static_cast<long long>(r) + 1);
            ASSERT_TRUE(chiave.Passo());
            if (chiave.ColonnaIntera(0)) EXPECT_EQ(chiave.Colonna(1), traduzione);
            else EXPECT_EQ(dopo[r], prima[r]) << "row " << r << " moved for " << testo.GetString();
        }
        CIstruzione togli(m_db.Handle(), "DELETE FROM Testi WHERE Programma = 'R'");
        togli.Esegui();
    }
}

} // namespace

TEST_F(CercaTesti, LaMailPrendeLeRigheCorretteInOrdine)
{
    EXPECT_TRUE(TestiDaInviare(m_db, "Testo_02").empty());
    ASSERT_TRUE(AggiornaTraduzione(m_db, "Testo_02", "sconto 50%", "50 % off", "20261214"));
    ASSERT_TRUE(AggiornaTraduzione(m_db, "Testo_02", "l'angolo", "the angle", "20261214"));
    const std::vector<VoceTesto> voci = TestiDaInviare(m_db, "Testo_02");
    ASSERT_EQ(voci.size(), 3u);
    EXPECT_EQ(voci[0].italiano, CString("l'angolo"));
    EXPECT_EQ(voci[1].traduzione, CString("the angle"));
    EXPECT_EQ(voci[2].italiano, CString("sconto 50%"));
    EXPECT_EQ(voci[2].traduzione, CString("50 % off"));
    EXPECT_TRUE(TestiDaInviare(m_db, "Testo_99").size() == 3u) << "an unknown language column sends empty translations";
    EXPECT_EQ(TestiDaInviare(m_db, "Testo_99")[0].traduzione, CString());
}

namespace {

std::vector<VoceTesto> Voci(int n, int lunghezza = 1)
{
    std::vector<VoceTesto> v;
    for (int i = 0; i < n; ++i) {
        CString it, tr;
        it.Format("testo %03d", i);
        tr.Format("text %03d", i);
        while (it.GetLength() < lunghezza) it += 'x';
        v.push_back({tr, it, tr});
    }
    return v;
}

} // namespace

TEST(ComponiMail, CentoTestiPerMessaggioEIlTotaleContaIMessaggi)
{
    const struct
    {
        int testi;
        std::vector<int> perMessaggio;
    } casi[] = {{0, {}}, {1, {1}}, {99, {99}}, {100, {100}}, {101, {100, 1}}, {250, {100, 100, 50}}, {300, {100, 100, 100}}};
    for (const auto& c : casi) {
        const std::vector<MessaggioMail> m = ComponiMail(Voci(c.testi), 7);
        ASSERT_EQ(m.size(), c.perMessaggio.size()) << c.testi;
        for (size_t i = 0; i < m.size(); ++i) {
            CString oggetto;
            oggetto.Format("[ZEVTRAD] Lang=7 (Mail %d/%d)", static_cast<int>(i + 1), static_cast<int>(m.size()));
            EXPECT_EQ(m[i].oggetto, oggetto);
            EXPECT_EQ(std::string(m[i].corpo).find('\r'), std::string::npos);
            int righe = 0;
            for (int k = 0; k < m[i].corpo.GetLength(); ++k) righe += m[i].corpo[k] == '\n';
            EXPECT_EQ(righe, 3 * c.perMessaggio[i]) << c.testi << " " << i;
        }
    }
    EXPECT_EQ(ComponiMail(Voci(1), 2)[0].corpo, CString("1:testo 000 \n2:text 000 \n \n"));
}

TEST(ComponiMail, UnCorpoTroppoLungoPassaAlMessaggioSeguente)
{
    // 60 texts of 5000 characters: about 300 KB, so fewer than 100 per message.
    const std::vector<VoceTesto> voci = Voci(60, 5000);
    const std::vector<MessaggioMail> m = ComponiMail(voci, 2);
    ASSERT_GT(m.size(), 2u);
    int testi = 0;
    for (const MessaggioMail& x : m) {
        EXPECT_LE(x.corpo.GetLength(), kMassimoCorpoMail);
        for (int k = 0; k + 1 < x.corpo.GetLength(); ++k) testi += x.corpo[k] == '\n' && x.corpo[k + 1] == '1';
        testi += x.corpo.Left(2) == "1:";
    }
    EXPECT_EQ(testi, 60) << "every text once";
    // A text that alone exceeds a body still goes, on its own.
    EXPECT_EQ(ComponiMail(Voci(2, kMassimoCorpoMail + 10), 2).size(), 2u);
}

TEST(InviaMail, UnaFinestraDiComposizionePerMessaggioConIlSuoElencoDiArgomenti)
{
    PostaFinta posta("xdg");
    std::vector<MessaggioMail> messaggi = ComponiMail(Voci(250), 2);
    messaggi[1].corpo = "--help; rm -rf / $(id) `id` 'x' \"y\"\n";
    EXPECT_TRUE(InviaMail(messaggi, "traduzioni@example.com"));
    // No recipient set: none given; an option in its place is not passed on.
    const std::vector<MessaggioMail> senza{{"[ZEVTRAD] Lang=2 (Mail 1/1)", "senza"}};
    const std::vector<MessaggioMail> opzione{{"[ZEVTRAD] Lang=2 (Mail 1/1)", "opzione"}};
    EXPECT_TRUE(InviaMail(senza, ""));
    EXPECT_TRUE(InviaMail(opzione, "--utf8"));
    const std::set<PostaFinta::Chiamata> chiamate = posta.Chiamate(5);
    ASSERT_EQ(chiamate.size(), 5u);
    for (const MessaggioMail& m : messaggi)
        EXPECT_EQ(chiamate.count({"--subject", std::string(m.oggetto), "--body", std::string(m.corpo), "traduzioni@example.com"}), 1u)
            << m.oggetto;
    EXPECT_EQ(chiamate.count({"--subject", "[ZEVTRAD] Lang=2 (Mail 1/1)", "--body", "senza"}), 1u);
    EXPECT_EQ(chiamate.count({"--subject", "[ZEVTRAD] Lang=2 (Mail 1/1)", "--body", "opzione"}), 1u);

    posta.Togli();
    EXPECT_FALSE(InviaMail(messaggi, "traduzioni@example.com")) << "a client that cannot start is reported";
}
