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

namespace {

// Every line, arc, circle and polyline dxflib hands over, its reals as bits.
class GeometrieLetteDxf final : public DL_CreationAdapter
{
public:
    void addLine(const DL_LineData& d) override { Aggiungi('L', {d.x1, d.y1, d.z1, d.x2, d.y2, d.z2}); }
    void addArc(const DL_ArcData& d) override { Aggiungi('A', {d.cx, d.cy, d.cz, d.radius, d.angle1, d.angle2}); }
    void addCircle(const DL_CircleData& d) override { Aggiungi('C', {d.cx, d.cy, d.cz, d.radius}); }
    void addPolyline(const DL_PolylineData& d) override
    {
        Aggiungi('P', {static_cast<double>(d.number), static_cast<double>(d.flags), d.elevation});
    }
    void addVertex(const DL_VertexData& d) override { Aggiungi('V', {d.x, d.y, d.z, d.bulge}); }
    std::vector<std::pair<char, std::vector<std::uint64_t>>> lette;

private:
    void Aggiungi(char tipo, std::initializer_list<double> valori)
    {
        std::vector<std::uint64_t> bit;
        for (double v : valori) {
            std::uint64_t b;
            std::memcpy(&b, &v, sizeof b);
            bit.push_back(b);
        }
        lette.emplace_back(tipo, std::move(bit));
    }
};

} // namespace

// The handlers that read reals of their own give what dxflib's give, for every spelling, for
// codes left out, for polylines whose vertices do not match their count and for group codes
// spelt in every way strtol reads.
TEST(GestoriDxf, LineeArchiCerchiPolilineeComeLiLeggeDxflib)
{
    for (const char* nome : {"_ZN6DL_Dxf13readDxfGroupsERSiP20DL_CreationInterface",
                             "_ZN6DL_Dxf20handleLWPolylineDataEP20DL_CreationInterface",
                             "_ZN6DL_Dxf7addLineEP20DL_CreationInterface", "_ZN6DL_Dxf6addArcEP20DL_CreationInterface",
                             "_ZN6DL_Dxf9addCircleEP20DL_CreationInterface"}) {
        void* proprio = dlsym(RTLD_DEFAULT, nome);
        void* originale = dlsym(RTLD_NEXT, nome);
        ASSERT_NE(originale, nullptr) << nome;
        EXPECT_NE(proprio, originale) << nome;
    }
    const std::vector<std::string> grafie = SpellingsRealiDxf();
    std::string file = "0\nSECTION\n2\nENTITIES\n";
    for (std::size_t i = 0; i < grafie.size(); i += 4) {
        const std::string& a = grafie[i];
        const std::string& b = grafie[(i + 1) % grafie.size()];
        const std::string& c = grafie[(i + 2) % grafie.size()];
        file += "0\nLINE\n8\n0\n10\n" + a + "\n20\n" + b + "\n30\n" + c + "\n11\n" + c + "\n21\n" + a + "\n31\n" + b + "\n";
        file += "0\nARC\n8\n0\n10\n" + b + "\n20\n" + c + "\n30\n" + a + "\n40\n" + a + "\n50\n" + b + "\n51\n" + c + "\n";
        file += "0\nCIRCLE\n8\n0\n10\n" + c + "\n20\n" + a + "\n30\n" + b + "\n40\n" + b + "\n";
        file += "0\nLWPOLYLINE\n8\n0\n90\n3\n70\n1\n10\n" + a + "\n20\n" + b + "\n42\n" + c + "\n10\n" + b + "\n20\n" +
                c + "\n10\n" + c + "\n20\n" + a + "\n42\n" + a + "\n";
    }
    // Codes left out take the defaults.
    file += "0\nLINE\n8\n0\n0\nLINE\n8\n0\n11\n5\n0\nARC\n8\n0\n0\nARC\n8\n0\n10\n1\n0\nCIRCLE\n8\n0\n0\nCIRCLE\n8\n0\n40\n2\n";
    // Polylines off their counts: more vertices than counted, fewer, a bulge or a y before any x,
    // a count of 0, a negative one, none at all (dxflib keeps the last polyline's list).
    const char* const polilinee[] = {
        "90\n2\n10\n1\n20\n2\n10\n3\n20\n4\n10\n5\n20\n6\n42\n0.5\n",
        "90\n4\n10\n1\n20\n2\n",
        "90\n2\n42\n0.25\n20\n7\n30\n8\n10\n1\n20\n2\n",
        "90\n0\n10\n1\n20\n2\n42\n1\n",
        "90\n-3\n10\n1\n20\n2\n",
        "10\n9\n20\n8\n42\n-1\n",
        "90\n1\n10\n1,5\n20\n 2\n42\n3e1\n30\n-.5\n",
    };
    for (const char* p : polilinee) file += std::string("0\nLWPOLYLINE\n8\n0\n") + p;
    // Group codes spelt otherwise: leading zeros, a plus, blanks, a tail strtol stops at, more
    // digits than an int holds, a minus, a code that is no number.
    file += "0\nLINE\n8\n0\n010\n1\n+20\n2\n 30\t\n3\n11e0\n4\n0000000021\n5\n99999999999\n6\n-0\n7\n-31\n8\nx\n9\n";
    file += "0\nCIRCLE\n8\n0\n000010\n1\n4294967336\n2\n-4294967256\n3\n";
    file += "0\nENDSEC\n0\nEOF\n";

    GeometrieLetteDxf proprie, originali;
    {
        DL_Dxf dxf;
        std::istringstream flusso(file);
        dxf.in(flusso, &proprie);
    }
    {
        pathmorph::GestoriDxflibOriginali(true);
        DL_Dxf dxf;
        std::istringstream flusso(file);
        dxf.in(flusso, &originali);
        pathmorph::GestoriDxflibOriginali(false);
    }
    ASSERT_GT(proprie.lette.size(), grafie.size());
    ASSERT_EQ(proprie.lette.size(), originali.lette.size());
    for (std::size_t i = 0; i < proprie.lette.size(); ++i) {
        EXPECT_EQ(proprie.lette[i].first, originali.lette[i].first) << i;
        EXPECT_EQ(proprie.lette[i].second, originali.lette[i].second) << i << ' ' << proprie.lette[i].first;
    }
}
