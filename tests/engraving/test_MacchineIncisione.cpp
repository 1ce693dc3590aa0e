// The machine table "iconf.mac".
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "engraving/MacchineIncisione.h"
#include "support/File.h"
#include "support/Mutazioni.h"

namespace {
// Twelve fields, the fewest a row may have: the 11-field row further down is refused. What the row
// leaves out, such as AsseA_Lunghezza and CSParametri, must read as 0.
const char* const RIGA_CORTA = "3,\"Fresa\",\"/opt/post\",\"Tre assi\",1,-90,90,0,1,0,360,0";
// Seventeen fields, five past the short form. The comma inside the quoted name must not split it,
// or every later value would shift by one field.
const char* const RIGA_LUNGA = "4,\"Cinque, assi\",\"\",\"Testa\",-1,-100,100,5,2,-180,180,90,1.5,2.5,3.5,150,19";

bool LeggiTabella(const std::string& testo, TabellaMacchineIncisione& t)
{
    const CString p = PercorsoTest("iconf.mac");
    ScriviFile(p, testo);
    return LeggiIconfDa(p, t);
}
} // namespace

TEST(MacchineIncisione, RigheCommentiEErrori)
{
    TabellaMacchineIncisione t;
    ASSERT_TRUE(LeggiTabella(std::string("' commento\n\n   \n") + RIGA_CORTA + " ' note\r\n" + RIGA_LUNGA + "\n", t));
    ASSERT_EQ(t.righe.size(), 2u);
    EXPECT_EQ(t.rigaErrata, 0);
    const RigaMacchinaIncisione& a = t.righe[0];
    EXPECT_EQ(a.Codice, 3);
    EXPECT_EQ(a.Nome, "Fresa");
    EXPECT_EQ(a.PostEXE, "/opt/post");
    EXPECT_EQ(a.Descrizione, "Tre assi");
    EXPECT_EQ(a.AsseAtipo, 1);
    EXPECT_EQ(a.AsseAmin, -90);
    EXPECT_EQ(a.AsseAmax, 90);
    EXPECT_EQ(a.AsseCmax, 360);
    EXPECT_EQ(a.AsseA_Lunghezza, 0);
    EXPECT_EQ(a.CSParametri, 0);
    const RigaMacchinaIncisione& b = t.righe[1];
    EXPECT_EQ(b.Nome, "Cinque, assi");
    EXPECT_EQ(b.AsseAtipo, -1);
    EXPECT_EQ(b.AsseCstart, 90);
    EXPECT_EQ(b.AsseA_DisassamentoX, 1.5);
    EXPECT_EQ(b.AsseA_DisassamentoZ, 3.5);
    EXPECT_EQ(b.AsseA_Lunghezza, 150);
    EXPECT_EQ(b.CSParametri, 19);
    EXPECT_EQ(b.CSLunghezza, 0);

    // A malformed line ends the table there, and says which.
    const char* errate[] = {"x,\"a\",\"b\",\"c\",1,2,3,4,5,6,7,8", "1,a,\"b\",\"c\",1,2,3,4,5,6,7,8",
                            "1,\"a\",\"b\",\"c\",1,2,3,4,5,6,7", "1,\"a\",\"b\",\"c\",1,2,3,4,5,6,7,8,9"};
    // In turn: a code that is not a number, an unquoted name, 11 fields, and 13, a length between
    // the two accepted forms.
    for (const char* e : errate) {
        // The read still succeeds, since the rows before the bad one are kept. The same t serves
        // each round, so a read must replace the old rows.
        ASSERT_TRUE(LeggiTabella(std::string(RIGA_CORTA) + "\n' c\n" + e + "\n" + RIGA_LUNGA + "\n", t));
        EXPECT_EQ(t.righe.size(), 1u) << e;
        // Comment lines count: good row 1, comment 2, bad row 3. The valid row after it is not
        // read.
        EXPECT_EQ(t.rigaErrata, 3) << e;
    }
    // A missing file: no rows.
    EXPECT_FALSE(LeggiIconfDa(PercorsoTest("manca.mac"), t));
    // t still held a row from the loop, so a failed read must clear it too.
    EXPECT_TRUE(t.righe.empty());
}

TEST(MacchineIncisione, DuecentoRigheECentoventisetteTenute)
{
    std::string testo;
    for (int i = 0; i < 200; ++i) testo += std::to_string(i) + ",\"M\",\"\",\"\",1,-90,90,0,1,0,360,0\n";
    TabellaMacchineIncisione t;
    ASSERT_TRUE(LeggiTabella(testo, t));
    // Rows past the 127th are dropped without failing the read, which leaves index 127 for the
    // document's own row.
    EXPECT_EQ(t.righe.size(), 127u);
    CParametriIncisione p;
    p.Nome = "Propria";
    p.AsseCmax = 270;
    AggiungiRigaDocumento(t, p);
    EXPECT_EQ(t.righe.size(), 128u);
    EXPECT_EQ(t.rigaDocumento, 127);
    // Changed only in the table, not in p, so the 12 found in q below must come from the row.
    t.righe.back().AsseAstart = 12;
    CParametriIncisione q;
    MacchinaDaTabella(t, q);
    EXPECT_EQ(q.Nome, "Propria");
    EXPECT_EQ(q.AsseCmax, 270);
    EXPECT_EQ(q.AsseAstart, 12);
}

TEST(MacchineIncisione, Mutazioni)
{
    const std::string base = std::string("' tabella\n") + RIGA_CORTA + "\n" + RIGA_LUNGA + "\n" + RIGA_CORTA + "\n";
    RegoleMutazione regole;
    // The format's own separators, plus a number too large for a double.
    regole.pezzi = {",", "\"", "'", "\n", "-", "1e999", " "};
    regole.massimaSequenza = 300;
    std::mt19937 caso(SemeFuzz(915));
    for (int giro = 0, giri = GiriFuzz(300); giro < giri; ++giro) {
        TabellaMacchineIncisione t;
        // The result is ignored because a mutated text may rightly be read or refused; only the
        // row limit must hold.
        LeggiTabella(MutaTesto(base, caso, regole), t);
        EXPECT_LE(t.righe.size(), 127u);
    }
}
