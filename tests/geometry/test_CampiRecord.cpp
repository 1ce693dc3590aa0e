#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "geometry/CampiRecord.h"

// The one-pass scanner of fields and commas against the field reader and the comma count it
// stands for: 200,000 seeded lines of plain and signed decimals, blanks, exponents, over-long
// digits and places, lone signs and points, empty fields, texts and more fields than kept; every
// count, every value bit for bit (the sign of a zero too) and the commas the same.
TEST(CampiRecord, OnePassGivesTheFieldsAndCommasOfTheReaderAndTheCount)
{
    static const char* const pezzi[] = {"0",   "-0",  "+1", "10.96", "-1.125", "17.1887338539247", ".5", "5.", "-.25",
                                        " 3",  "\t4 ", "1e3", "2.5E-7", "1D+2", "12345678901234567890", "9007199254740993",
                                        "0.00000000000000000000001", "1e400", "-", ".", "", "\"pezzo\"", "abc", "inf",
                                        "nan", "0x1A", "1.2.3", "  ", "-0.0", "3 ,", "99999999999999999999.5"};
    uint64_t stato = 0x9E3779B97F4A7C15ULL;
    const auto prossimo = [&] {
        stato ^= stato << 13;
        stato ^= stato >> 7;
        stato ^= stato << 17;
        return stato;
    };
    for (int prova = 0; prova < 200000; ++prova) {
        std::string riga;
        const int campi = static_cast<int>(prossimo() % 40);
        for (int k = 0; k < campi; ++k) {
            if (k > 0) riga += ',';
            const uint64_t scelta = prossimo();
            if (scelta % 3 == 0) {
                riga += pezzi[(scelta >> 8) % std::size(pezzi)];
            } else {
                // Digits and places of any length up to past the exact bounds.
                if ((scelta >> 8) % 4 == 0) riga += '-';
                riga += std::to_string(prossimo() % 100000);
                if ((scelta >> 12) % 2) {
                    riga += '.';
                    const int posti = static_cast<int>((scelta >> 16) % 25);
                    for (int d = 0; d < posti; ++d) riga += static_cast<char>('0' + prossimo() % 10);
                }
            }
        }
        double attesi[CampiRecord::MASSIMO], letti[CampiRecord::MASSIMO];
        std::memset(attesi, 0, sizeof attesi);
        std::memset(letti, 0, sizeof letti);
        const int n = LeggiCampiRecord(riga.c_str(), attesi, CampiRecord::MASSIMO);
        int virgole = -1;
        const int m = LeggiCampiRecordEVirgole(riga.c_str(), letti, CampiRecord::MASSIMO, virgole);
        ASSERT_EQ(m, n) << riga;
        ASSERT_EQ(virgole, ContaVirgole(riga.c_str())) << riga;
        ASSERT_EQ(std::memcmp(attesi, letti, sizeof attesi), 0) << riga;
        const CampiRecord c(riga.c_str(), CampiRecord::ConVirgole{});
        ASSERT_EQ(c.numero, n);
        ASSERT_EQ(c.virgole, virgole);
    }
    int virgole = -1;
    double v[1];
    EXPECT_EQ(LeggiCampiRecordEVirgole(nullptr, v, 1, virgole), 0);
    EXPECT_EQ(virgole, 0);
}
