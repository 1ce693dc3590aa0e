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

// The read of a line in its normal form against the general reader: 300,000 seeded lines of the
// writer's decimals mixed with every other kind of field, line ends and trailing text. Where the
// quick read takes a line, the line is one the general reader takes as it is (no blank, tab, 'D'
// or leading comma) and every field, its count and the commas are the general reader's bit for
// bit; it takes nearly every line of plain decimals.
TEST(CampiRecord, NormalLineReadGivesTheGeneralReadersFields)
{
    static const char* const pezzi[] = {"0",   "-0", "+1", "10.96", "-1.125", "17.1887338539247", ".5", "5.", "-.25",
                                        " 3",  "\t4", "1e3", "2.5E-7", "1D+2", "12345678901234567890", "9007199254740993",
                                        "9007199254740992", "0.00000000000000000000001", "-", ".", "", "\"pezzo\"", "inf",
                                        "0x1A", "1.2.3", "-0.0", "3 ", "99999999999999999999.5", "1234567890123456789"};
    static const char* const fini[] = {"", "\n", "\r\n", "\r", "\n\r\n", " \n", "x\n", "\n1", ",", ",\n", "\t"};
    uint64_t stato = 0xD1B54A32D192ED03ULL;
    const auto prossimo = [&] {
        stato ^= stato << 13;
        stato ^= stato >> 7;
        stato ^= stato << 17;
        return stato;
    };
    int prese = 0, semplici = 0;
    for (int prova = 0; prova < 300000; ++prova) {
        std::string riga;
        const int campi = 1 + static_cast<int>(prossimo() % 36);
        const bool strane = prossimo() % 4 == 0;
        for (int k = 0; k < campi; ++k) {
            if (k > 0) riga += ',';
            const uint64_t scelta = prossimo();
            if (strane && scelta % 5 == 0) {
                riga += pezzi[(scelta >> 8) % std::size(pezzi)];
            } else {
                if ((scelta >> 8) % 4 == 0) riga += '-';
                riga += std::to_string(prossimo() % ((scelta >> 20) % 2 ? 100 : 100000000));
                if ((scelta >> 12) % 2) {
                    riga += '.';
                    const int posti = static_cast<int>((scelta >> 16) % 8);
                    for (int d = 0; d < posti; ++d) riga += static_cast<char>('0' + prossimo() % 10);
                }
            }
        }
        const bool semplice = !strane && campi <= CampiRecord::MASSIMO;
        const uint64_t fine = prossimo() % 16;
        riga += fine < std::size(fini) ? fini[fine] : "\r\n";
        const bool fineSemplice = fine == 0 || fine == 1 || fine == 2 || fine == 3 || fine == 4 || fine >= std::size(fini);
        CampiRecord veloce;
        size_t lunghezza = 0;
        const bool presa = veloce.LeggiRigaNormale(riga.c_str(), lunghezza);
        if (semplice && fineSemplice) {
            ++semplici;
            prese += presa;
        }
        if (!presa) continue;
        const CampiRecord generale(riga.c_str(), CampiRecord::ConVirgole{});
        ASSERT_EQ(veloce.numero, generale.numero) << riga;
        ASSERT_EQ(veloce.virgole, generale.virgole) << riga;
        ASSERT_EQ(std::memcmp(veloce.valori, generale.valori, sizeof(double) * static_cast<size_t>(generale.numero)), 0)
            << riga;
        size_t n = riga.size();
        while (n > 0 && (riga[n - 1] == '\n' || riga[n - 1] == '\r')) --n;
        ASSERT_EQ(lunghezza, n) << riga;
        ASSERT_EQ(riga.substr(0, n).find_first_of(" \tD\r\n"), std::string::npos) << riga;
        ASSERT_NE(riga[0], ',') << riga;
    }
    // Plain decimals of up to 15 digits are taken unless they are more than MASSIMO.
    EXPECT_EQ(prese, semplici);
    EXPECT_GT(semplici, 100000);
    CampiRecord c;
    size_t n = 0;
    EXPECT_FALSE(c.LeggiRigaNormale(nullptr, n));
    EXPECT_FALSE(c.LeggiRigaNormale("", n));
    EXPECT_FALSE(c.LeggiRigaNormale(",1", n));
}
