// The program's texts are 8-bit Windows-1252 inside: a letter beyond ASCII is written in the
// sources as an escape ("\xF7"), never as the source file's own (UTF-8) bytes, which would reach
// the user as two or three wrong letters. The resource scripts are Windows-1252 themselves.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {
namespace fs = std::filesystem;

std::string LeggiTutto(const fs::path& p)
{
    std::ifstream f(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

bool NonAscii(char c) { return static_cast<unsigned char>(c) >= 0x80; }

// The string and character literals of a C++ text that hold raw bytes beyond ASCII, each as
// "line: literal". Comments are passed over.
std::vector<std::string> LetteraliNonAscii(const std::string& t)
{
    std::vector<std::string> trovati;
    const size_t n = t.size();
    size_t i = 0;
    auto riga = [&](size_t k) { return 1 + std::count(t.begin(), t.begin() + static_cast<std::ptrdiff_t>(k), '\n'); };
    auto annota = [&](size_t da, size_t a) {
        const std::string l = t.substr(da, a - da);
        if (std::any_of(l.begin(), l.end(), NonAscii)) trovati.push_back(std::to_string(riga(da)) + ": " + l);
    };
    while (i < n) {
        if (t.compare(i, 2, "//") == 0) {
            const size_t f = t.find('\n', i);
            i = f == std::string::npos ? n : f;
        } else if (t.compare(i, 2, "/*") == 0) {
            const size_t f = t.find("*/", i + 2);
            i = f == std::string::npos ? n : f + 2;
        } else if (t.compare(i, 2, "R\"") == 0 && (i == 0 || !(std::isalnum(static_cast<unsigned char>(t[i - 1])) || t[i - 1] == '_'))) {
            const size_t aperta = t.find('(', i + 2);
            if (aperta == std::string::npos) break;
            const std::string chiusura = ")" + t.substr(i + 2, aperta - i - 2) + "\"";
            const size_t f = t.find(chiusura, aperta);
            const size_t fine = f == std::string::npos ? n : f + chiusura.size();
            annota(i, fine);
            i = fine;
        } else if (t[i] == '"' || (t[i] == '\'' && !(i > 0 && std::isalnum(static_cast<unsigned char>(t[i - 1]))))) {
            const char q = t[i];
            size_t j = i + 1;
            while (j < n && t[j] != q && t[j] != '\n') j += t[j] == '\\' ? 2 : 1;
            annota(i, std::min(j + 1, n));
            i = j + 1;
        } else {
            ++i;
        }
    }
    return trovati;
}

// A well-formed UTF-8 sequence of two to four bytes starting at k.
bool SequenzaUtf8(const std::string& t, size_t k)
{
    const auto b = static_cast<unsigned char>(t[k]);
    const size_t lunghezza = b >= 0xC2 && b <= 0xDF ? 2 : b >= 0xE0 && b <= 0xEF ? 3 : b >= 0xF0 && b <= 0xF4 ? 4 : 0;
    if (lunghezza == 0 || k + lunghezza > t.size()) return false;
    for (size_t m = 1; m < lunghezza; ++m)
        if ((static_cast<unsigned char>(t[k + m]) & 0xC0) != 0x80) return false;
    return true;
}

bool ProdottoSorgente(const fs::path& relativo)
{
    const std::string primo = relativo.begin()->string();
    for (const char* escluso : {"tests", "bench", "docs", "scripts", "cmake", "build", "build-test"})
        if (primo == escluso || primo.rfind("build", 0) == 0) return false;
    return primo.empty() || primo[0] != '.';
}
} // namespace

TEST(TestiSorgenti, LetteraliDelProgrammaSoloInWindows1252)
{
    const fs::path radice(VANTREL_CARTELLA_SORGENTI);
    std::vector<std::string> errati;
    size_t file = 0;
    for (auto it = fs::recursive_directory_iterator(radice); it != fs::recursive_directory_iterator(); ++it) {
        const fs::path relativo = fs::relative(it->path(), radice);
        if (it->is_directory()) {
            if (!ProdottoSorgente(relativo)) it.disable_recursion_pending();
            continue;
        }
        const std::string estensione = it->path().extension().string();
        if (!ProdottoSorgente(relativo)) continue;
        const std::string testo = LeggiTutto(it->path());
        if (estensione == ".cpp" || estensione == ".h") {
            ++file;
            for (const std::string& l : LetteraliNonAscii(testo)) errati.push_back(relativo.string() + ":" + l);
        } else if (estensione == ".rc") {
            ++file;
            for (size_t k = 0; k < testo.size(); ++k)
                if (SequenzaUtf8(testo, k))
                    errati.push_back(relativo.string() + ":" + std::to_string(1 + std::count(testo.begin(), testo.begin() + static_cast<std::ptrdiff_t>(k), '\n')) + ": UTF-8 bytes");
        }
    }
    EXPECT_GT(file, 100u) << "the sources were not found under " << radice;
    for (const std::string& e : errati) ADD_FAILURE() << e;
}

TEST(TestiSorgenti, IlControlloTrovaUnLetteraleUtf8)
{
    // The scanner itself: a UTF-8 letter in a literal is found, one in a comment or escaped is not.
    EXPECT_EQ(LetteraliNonAscii("// \xC3\xB7 in a comment\nconst char* a = \"(0 \\xF7 100)\";\n").size(), 0u);
    EXPECT_EQ(LetteraliNonAscii("/* \xC3\xB7 */ int b = 1'000; char c = '\\'';\n").size(), 0u);
    const auto trovati = LetteraliNonAscii("int x;\nconst char* a = \"(0 \xC3\xB7 100)\";\n");
    ASSERT_EQ(trovati.size(), 1u);
    EXPECT_EQ(trovati[0].substr(0, 3), "2: ");
    EXPECT_EQ(LetteraliNonAscii("auto r = R\"x(\xC3\xA8)x\";").size(), 1u);
    EXPECT_TRUE(SequenzaUtf8("\xC3\xB7", 0));
    EXPECT_FALSE(SequenzaUtf8("\xF7 ", 0));
}
