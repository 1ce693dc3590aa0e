#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

#include "platform/core/ScrittoreBinario.h"
#include "support/File.h"

TEST(ScrittoreBinario, CampiInPiccoloFinaleEIntestazioneRiscritta)
{
    const CString percorso = PercorsoTest("record.bin");
    ScriviFile(percorso, "vecchio");
    CScrittoreBinario s;
    ASSERT_TRUE(s.Apri(percorso));
    EXPECT_TRUE(s.ScriviU32(0));            // header, rewritten at the end
    EXPECT_TRUE(s.ScriviI16(-2));
    EXPECT_TRUE(s.ScriviU16(0xBEEF));
    EXPECT_TRUE(s.ScriviI32(-1000000));
    EXPECT_TRUE(s.ScriviF32(1.5f));
    EXPECT_TRUE(s.ScriviF64(-0.1));
    EXPECT_TRUE(s.ScriviU8(7));
    // More than one block, so that the rewrite reaches a part already on disk.
    const std::string grande(200000, 'z');
    EXPECT_TRUE(s.Scrivi(grande.data(), grande.size()));
    const uint64_t fine = s.Posizione();
    EXPECT_EQ(fine, 4u + 2 + 2 + 4 + 4 + 8 + 1 + grande.size());
    EXPECT_FALSE(s.VaiA(fine + 1));
    ASSERT_TRUE(s.VaiA(0));
    EXPECT_TRUE(s.ScriviU32(0x01020304));
    ASSERT_TRUE(s.VaiA(fine));
    EXPECT_TRUE(s.ScriviU8(9));
    // The old file stays until the end.
    EXPECT_EQ(LeggiFile(percorso), "vecchio");
    ASSERT_TRUE(s.Chiudi());

    const std::string atteso = std::string("\x04\x03\x02\x01", 4) + "\xFE\xFF" + "\xEF\xBE" + std::string("\xC0\xBD\xF0\xFF", 4) +
                               std::string("\x00\x00\xC0\x3F", 4) + std::string("\x9A\x99\x99\x99\x99\x99\xB9\xBF", 8) + "\x07" +
                               grande + "\x09";
    EXPECT_EQ(LeggiFile(percorso), atteso);
}

TEST(ScrittoreBinario, AbbandonatoOCartellaMancanteLasciaIlVecchio)
{
    const CString percorso = PercorsoTest("abbandonato.bin");
    ScriviFile(percorso, "vecchio");
    {
        CScrittoreBinario s;
        ASSERT_TRUE(s.Apri(percorso));
        s.ScriviU32(1);
    }
    EXPECT_EQ(LeggiFile(percorso), "vecchio");
    CScrittoreBinario mancante;
    EXPECT_FALSE(mancante.Apri(PercorsoTest("nessuna/cartella/x.bin")));
    EXPECT_FALSE(mancante.ScriviU8(1));
    EXPECT_FALSE(mancante.Chiudi());
}
