// The 224-byte record of the wire cutting program, byte by byte.
#include <gtest/gtest.h>

#include <cstring>

#include "entities/CArco.h"
#include "entities/CPunto.h"
#include "entities/CSegmento.h"
#include "platform/core/ScrittoreBinario.h"
#include "support/File.h"
#include "wire/CFiloStep.h"
#include "wire/RecordCLFFilo.h"

TEST(RecordCLFFilo, Byte)
{
    RecordCLFFilo r(-2, "Goto RAPIDO", {1.5, -2}, "pezzo");
    uint8_t b[DIMENSIONE_RECORD_CLF_FILO];
    // The buffer starts as 0xAA, so a byte that InByte leaves unwritten shows up below instead of
    // passing for a zero or a blank.
    std::memset(b, 0xAA, sizeof b);
    r.InByte(b);
    // The code is a 16-bit little-endian integer: -2 is 0xFFFE, so the low byte 0xFE comes first.
    EXPECT_EQ(b[0], 0xFE);
    EXPECT_EQ(b[1], 0xFF);
    // Text fields are 30 bytes wide and padded with blanks, not ended by a zero: 11 characters
    // plus 19 blanks.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(b + 2), 30), "Goto RAPIDO" + std::string(19, ' '));
    EXPECT_EQ(b[32], 2);
    EXPECT_EQ(b[33], 0);
    // 1.5 = 0x3FF8000000000000, little-endian and unaligned at byte 34.
    const uint8_t unoEMezzo[8] = {0, 0, 0, 0, 0, 0, 0xF8, 0x3F};
    EXPECT_EQ(std::memcmp(b + 34, unoEMezzo, 8), 0);
    // Value slots past the two given are written as zeros; slot 2 starts at byte 34 + 8 * 2 = 50.
    for (int i = 2; i < VALORI_RECORD_CLF_FILO; ++i)
        for (int k = 0; k < 8; ++k) EXPECT_EQ(b[34 + 8 * i + k], 0) << i;
    EXPECT_EQ(std::string(reinterpret_cast<char*>(b + 194), 30), "pezzo" + std::string(25, ' '));
    // Reading the same bytes back must keep the sign of the code and the count of values.
    const RecordCLFFilo letto(b);
    EXPECT_EQ(letto.codice, -2);
    EXPECT_EQ(letto.numeroValori, 2);
    EXPECT_DOUBLE_EQ(letto.valori[1], -2);

    // A text of 30 characters or more keeps its first 29 instead of turning into blanks.
    RecordCLFFilo lungo(19, "Messaggio su Passata", {0}, "0123456789012345678901234567890123");
    lungo.InByte(b);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(b + 194), 30), "01234567890123456789012345678 ");
}

TEST(RecordCLFFilo, PosizioniNelFile)
{
    const CString p = PercorsoTest("Vishel.clf");
    CScrittoreBinario f;
    ASSERT_TRUE(f.Apri(p));
    // Record 1 is written last, over the place kept for it.
    EXPECT_EQ(ScriviRecordCLFFilo(RecordCLFFilo(), f, 1), 0);
    EXPECT_EQ(ScriviRecordCLFFilo(RecordTagliaFilo(), f, 2), 0);
    EXPECT_EQ(ScriviRecordCLFFilo(RecordInfilaFilo(), f, 3), 0);
    // A position skipped (a pair JAPAX leaves out) holds a record of 224 zero bytes.
    EXPECT_EQ(ScriviRecordCLFFilo(RecordTagliaFilo(), f, 5), 0);
    // Positions count from 1, so 0 is refused with -2 and adds nothing to the file.
    EXPECT_EQ(ScriviRecordCLFFilo(RecordTagliaFilo(), f, 0), -2);
    // Going back to position 1 after 5 replaces that record in place: the file keeps its five
    // records.
    EXPECT_EQ(ScriviRecordCLFFilo(RecordCLFFilo(9999, "Tappo", {1, 2, 3, 1, 0, 4, 4}, "disegno"), f, 1), 0);
    ASSERT_TRUE(f.Chiudi());
    const std::string dati = LeggiFile(p);
    ASSERT_EQ(dati.size(), 5u * DIMENSIONE_RECORD_CLF_FILO);
    // Position n starts at (n - 1) * 224, so the skipped position 4 is at byte 672.
    EXPECT_EQ(dati.substr(3 * DIMENSIONE_RECORD_CLF_FILO, DIMENSIONE_RECORD_CLF_FILO),
              std::string(DIMENSIONE_RECORD_CLF_FILO, '\0'));
    const RecordCLFFilo tappo(reinterpret_cast<const uint8_t*>(dati.data()));
    EXPECT_EQ(tappo.codice, 9999);
    EXPECT_EQ(tappo.numeroValori, 7);
    EXPECT_EQ(RecordCLFFilo(reinterpret_cast<const uint8_t*>(dati.data()) + 2 * DIMENSIONE_RECORD_CLF_FILO).codice, 4);
}

TEST(RecordCLFFilo, RecordDegliEnti)
{
    struct Caso
    {
        CEnte* ente;
        int codice;
        int numero;
    };
    CPunto pausa(1, 2), stop(3, 4), semplice(5, 6);
    // A negative flag marks a pause and its magnitude is the value recorded: -7 gives 7.
    pausa.geometria.flag = -7;
    stop.geometria.flag = RUOLO_STOP;
    CSegmento s(0, 0, 0, 3, 4, 0);
    CArco a(0, 0, 0, 2, 0, 1.5);
    // A code of 0 stands for an entity that yields no record, where RecordEnte returns false.
    const Caso casi[] = {{&pausa, 24, 1}, {&stop, 6, 1}, {&semplice, 0, 0}, {&s, 20, 4}, {&a, 22, 9}};
    for (const Caso& c : casi) {
        RecordCLFFilo r;
        EXPECT_EQ(RecordEnte(c.ente, r), c.codice != 0);
        if (!c.codice) continue;
        EXPECT_EQ(r.codice, c.codice);
        EXPECT_EQ(r.numeroValori, c.numero);
    }
    // One record serves both calls, so the stop's 0 has to replace the 7 left by the pause.
    RecordCLFFilo r;
    RecordEnte(&pausa, r);
    EXPECT_DOUBLE_EQ(r.valori[0], 7);
    RecordEnte(&stop, r);
    EXPECT_DOUBLE_EQ(r.valori[0], 0);
}
