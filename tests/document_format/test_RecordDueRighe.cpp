// The simple text record: its two lines are taken together, so a damaged field loses that text
// alone and the drawing after it is read.
#include <gtest/gtest.h>

#include "support/RecordDueRighe.h"

TEST(RecordDueRighe, TestoSempliceDanneggiatoPerdeSoloSeStesso)
{
    const struct
    {
        const char* nome;
        std::string prima;
        int testi, domande;
    } casi[] = {
        {"sound", "14,1,2,3,0,0,1,7,16,16,1,5", 1, 0},
        {"a field not a number", "14,1,2,x,0,0,1,7,16,16,1,5", 0, 1},
        {"fields missing", "14,1,2,3,0,0,1,7", 0, 1},
        {"empty", "14,", 0, 1},
    };
    for (const bool attributi : {false, true}) {
        for (const auto& c : casi) {
            SCOPED_TRACE(std::string(c.nome) + (attributi ? " (with an attribute)" : ""));
            const LetturaDueRighe r = LeggiRecordDueRighe(c.prima, "testo", attributi);
            EXPECT_TRUE(r.letto);
            EXPECT_EQ(r.puntiPrima, 1);
            EXPECT_EQ(r.puntiDopo, 2);
            EXPECT_EQ(r.altri, c.testi);
            EXPECT_EQ(r.domande, c.domande);
            // The question names the line the record starts on (its attribute block's, if any),
            // the line it quotes, not the one where its reading stopped.
            if (c.domande) {
                EXPECT_NE(r.domanda.find("Errore di lettura alla linea 5:"), std::string::npos) << r.domanda;
            }
        }
    }
}

// A text line longer than a record line is taken whole.
TEST(RecordDueRighe, RigaDiTestoLungaPresaIntera)
{
    const LetturaDueRighe r = LeggiRecordDueRighe("14,1,2,3,0,0,1,7,16,16,1,2000", std::string(2000, 'a'), false);
    EXPECT_TRUE(r.letto);
    EXPECT_EQ(r.puntiDopo, 2);
    EXPECT_EQ(r.altri, 1);
    EXPECT_EQ(r.domande, 0);
}

TEST(RecordDueRighe, TestoSempliceMutato)
{
    VerificaRecordDueRighe("14,1,2,3,0,0,1,7,16,16,1,5", "testo", 6120, 300);
}

// A NUL in either line damages the record: that text alone is lost, with one question naming the
// line it starts on, and the points after it are read. Before, the line ended at the NUL and the
// next line was taken for its rest.
TEST(RecordDueRighe, UnNulPerdeSoloIlSuoRecord)
{
    using namespace std::string_literals;
    const struct
    {
        const char* nome;
        std::string prima, seconda;
    } casi[] = {
        {"in the text", "14,1,2,3,0,0,1,7,16,16,1,7", "No\0ta A"s},
        {"at the text's start", "14,1,2,3,0,0,1,7,16,16,1,7", "\0Nota A"s},
        {"in a field", "14,1,2\0,3,0,0,1,7,16,16,1,7"s, "Nota A"},
        {"at the line's end", "14,1,2,3,0,0,1,7,16,16,1,7\0"s, "Nota A"},
        {"in a long text", "14,1,2,3,0,0,1,7,16,16,1,900", std::string(700, 'a') + "\0"s + std::string(199, 'b')},
        // Without a code before the NUL the record is still known by the code after it, and its
        // text line goes with it rather than ending the drawing.
        {"before the code", "\0"s + "14,1,2,3,0,0,1,7,16,16,1,7", "Nota A"},
        {"in the code", "1\0"s + "4,1,2,3,0,0,1,7,16,16,1,7", "Nota A"},
        {"after the code", "14\0"s + ",1,2,3,0,0,1,7,16,16,1,7", "Nota A"},
    };
    for (const bool attributi : {false, true}) {
        for (const auto& c : casi) {
            SCOPED_TRACE(std::string(c.nome) + (attributi ? " (with an attribute)" : ""));
            const LetturaDueRighe r = LeggiRecordDueRighe(c.prima, c.seconda, attributi);
            EXPECT_TRUE(r.letto);
            EXPECT_EQ(r.puntiPrima, 1);
            EXPECT_EQ(r.puntiDopo, 2);
            EXPECT_EQ(r.altri, 0);
            EXPECT_EQ(r.domande, 1);
            EXPECT_NE(r.domanda.find("Errore di lettura alla linea 5:"), std::string::npos) << r.domanda;
        }
    }
}
