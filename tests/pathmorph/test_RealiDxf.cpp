// dxflib's lines and reals are read by the converter in its place: every line and every spelling
// of a real a file may hold gives what dxflib's own reading gives, bit for bit.
#include <dlfcn.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <sstream>

#include <dl_creationadapter.h>

#include "Supporto.h"
#include "pathmorph/detail/LetturaDxflib.h"

namespace {

// The insertion point and height of each text dxflib reads (every real of a text is asked for by
// the name the converter replaces), with its text and layer.
class TestiLettiRealiDxf final : public DL_CreationAdapter
{
public:
    void addText(const DL_TextData& d) override
    {
        valori.push_back({d.ipx, d.ipy, d.height});
        testi.push_back(d.text + "|" + d.style + "|" + attributes.getLayer());
    }
    std::vector<std::array<double, 3>> valori;
    std::vector<std::string> testi;
};

bool StessiBitRealiDxf(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

std::vector<std::string> SpellingsRealiDxf()
{
    std::vector<std::string> v = {"0", "-0", "0.0", "-0.0", "1", "-1", "1.5", "-2.25", "00012.500", "3.14159265358979323846",
                                  "0.1", "0.30000000000000004", "123456789012345678901234567890", "9007199254740993",
                                  "1.00000000000000011102230246251565404236316680908203125",
                                  "2.2250738585072011e-308", "4.9e-324", "1e400", "-1e400", "1e-400", "1.5e3",
                                  "1.5E-3", "+1.5", ".5", "-.5", "5.", "-", "1,5", "-0,25", " 2.5", "2.5x", "0x1A",
                                  "nan", "inf", "1..2", "--1", std::string(64, '9'), std::string(65, '9'),
                                  "0." + std::string(62, '1'), "0." + std::string(63, '1'), "1.7976931348623157e308"};
    std::mt19937_64 caso(2026);
    std::uniform_real_distribution<double> mantissa(-1000, 1000);
    std::uniform_int_distribution<int> decimali(0, 20), esponente(-30, 30);
    char testo[64];
    for (int i = 0; i < 4000; ++i) {
        const double x = mantissa(caso) * std::pow(10.0, esponente(caso) / 3);
        std::snprintf(testo, sizeof testo, "%.*f", decimali(caso), x);
        v.push_back(testo);
        std::snprintf(testo, sizeof testo, "%.17g", x);
        v.push_back(testo);
    }
    return v;
}

TEST(RealiDxf, OgniGraficaDaLoStessoValoreDiDxflib)
{
    const std::vector<std::string> grafie = SpellingsRealiDxf();
    std::string file = "0\nSECTION\n2\nENTITIES\n";
    for (const std::string& g : grafie) file += "0\nTEXT\n8\n0\n10\n" + g + "\n20\n-" + g + "\n40\n" + g + "\n1\nx\n";
    file += "0\nENDSEC\n0\nEOF\n";
    DL_Dxf dxf;
    TestiLettiRealiDxf testi;
    std::istringstream flusso(file);
    dxf.in(flusso, &testi);
    // The reading ran in place of dxflib's.
    EXPECT_TRUE(pathmorph::RealiLettiQui());
    ASSERT_EQ(testi.valori.size(), grafie.size());
    for (std::size_t i = 0; i < grafie.size(); ++i) {
        const std::string& g = grafie[i];
        EXPECT_TRUE(StessiBitRealiDxf(testi.valori[i][0], dxf.toReal(g))) << '"' << g << '"';
        EXPECT_TRUE(StessiBitRealiDxf(testi.valori[i][1], dxf.toReal("-" + g))) << "\"-" << g << '"';
        EXPECT_TRUE(StessiBitRealiDxf(testi.valori[i][2], dxf.toReal(g))) << '"' << g << '"';
    }
}

// A code the entity leaves out keeps dxflib's default.
TEST(RealiDxf, CodiceAssenteDaIlPredefinito)
{
    DL_Dxf dxf;
    TestiLettiRealiDxf testi;
    std::istringstream flusso("0\nSECTION\n2\nENTITIES\n0\nTEXT\n8\n0\n10\n4\n1\nx\n0\nENDSEC\n0\nEOF\n");
    dxf.in(flusso, &testi);
    ASSERT_EQ(testi.valori.size(), 1u);
    EXPECT_EQ(testi.valori[0][0], 4.0);
    EXPECT_EQ(testi.valori[0][1], 0.0);
    EXPECT_EQ(testi.valori[0][2], 2.5);
}

using RigaDxflibOriginale = bool (*)(std::string&, unsigned int, std::istream&, bool);

// Lines of every kind, read by dxflib's own line reading (the next definition past this program's)
// and by the converter's, over the same stream: the same text, answer and stream state each time.
TEST(RigheDxf, OgniRigaComeLaLeggeDxflib)
{
    const auto originale = reinterpret_cast<RigaDxflibOriginale>(
        dlsym(RTLD_NEXT, "_ZN6DL_Dxf15getStrippedLineERNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEEjRSib"));
    ASSERT_NE(originale, nullptr);
    const std::string casi[] = {"abc\n  10 \r\n\t x \t\n\n\nfine",
                                std::string("a\0b \nc\0\n\0\n", 10),
                                "x\r\r\n \r \n\t\n",
                                std::string(1022, 'a') + "\n" + std::string(1023, 'b') + "\n" + std::string(1024, 'c') + "\nd\n",
                                std::string(3000, 'e') + "\nf\n",
                                "",
                                "\n",
                                "ultima senza fine "};
    for (const std::string& caso : casi)
        for (bool spazi : {true, false}) {
            std::istringstream a(caso), b(caso);
            for (int i = 0; i < 12; ++i) {
                std::string sa = "prima", sb = "prima";
                const bool ra = originale(sa, 1024, a, spazi);
                const bool rb = DL_Dxf::getStrippedLine(sb, 1024, b, spazi);
                ASSERT_EQ(ra, rb) << i;
                ASSERT_EQ(sa, sb) << i;
                ASSERT_EQ(a.rdstate(), b.rdstate()) << i;
            }
        }
}

// A drawing whose codes and values carry blanks, tabs, carriage returns and NULs: read from the
// text by the converter, it gives what the reading of a plain stream gives.
TEST(RigheDxf, TestoLettoComeUnFlusso)
{
    std::string file = "0\nSECTION\n2\nENTITIES\n";
    const std::string valori[] = {"  testo", "testo  ", "\ttab\t", "cr\r", std::string("nul\0dopo", 8), "", " ",
                                  std::string(900, 'l'), "\t1.5 ", "2,5"};
    const std::string reali[] = {"1", " 2", "3 ", "\t4", "5\r", "6,5", std::string("7\08", 3), "-8.25\t", "9e1", "+10"};
    static_assert(std::size(valori) == std::size(reali));
    for (std::size_t i = 0; i < std::size(valori); ++i) {
        const std::string& v = valori[i];
        file += "  0 \nTEXT\n8\n" + v + "\n 10\t\n" + reali[i] + "\n20\n1\n1\n" + v + "\n7\n" + v + "\n";
    }
    file += "0\nENDSEC\n0\nEOF\n";
    DL_Dxf perFlusso, perTesto;
    TestiLettiRealiDxf daFlusso, daTesto;
    std::istringstream flusso(file);
    perFlusso.in(flusso, &daFlusso);
    pathmorph::LeggiConDxflib(perTesto, file, &daTesto);
    EXPECT_TRUE(pathmorph::RigheLetteQui());
    ASSERT_EQ(daTesto.testi.size(), std::size(valori));
    EXPECT_EQ(daTesto.testi, daFlusso.testi);
    for (std::size_t i = 0; i < std::size(valori); ++i)
        EXPECT_TRUE(StessiBitRealiDxf(daTesto.valori[i][0], daFlusso.valori[i][0])) << i;
}

} // namespace
