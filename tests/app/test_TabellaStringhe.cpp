// Every string id the program's sources pass to the text lookup has a text, not empty, in the
// program's string table. The sources and the resource scripts are read as they are when the
// test runs, so ids and texts added anywhere are checked without a list to keep.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string LeggiTuttoStringhe(const fs::path& p)
{
    std::ifstream f(p, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

// The program's source files: every folder of the tree except tests, benchmarks, documents,
// scripts and build folders.
std::vector<fs::path> SorgentiProgramma(const fs::path& radice)
{
    std::vector<fs::path> file;
    for (auto it = fs::recursive_directory_iterator(radice); it != fs::recursive_directory_iterator(); ++it) {
        const std::string nome = it->path().filename().string();
        if (it->is_directory()) {
            if (it.depth() == 0 && (nome == "tests" || nome == "bench" || nome == "docs" || nome == "scripts" ||
                                    nome.rfind("build", 0) == 0 || nome[0] == '.'))
                it.disable_recursion_pending();
            continue;
        }
        const std::string est = it->path().extension().string();
        if (est == ".cpp" || est == ".h") file.push_back(it->path());
    }
    return file;
}

struct UsoStringa
{
    std::string file;
    int riga = 0;
    std::string argomento;
};

// Named ids: "#define NAME 123" and "NAME = 123" (constants and enumerators).
void RaccogliNomi(const std::string& testo, std::map<std::string, long>& nomi)
{
    static const std::regex definizione(R"(#define\s+([A-Za-z_]\w*)\s+(\d+)\b)");
    static const std::regex costante(R"(\b([A-Z][A-Z0-9_]*)\s*=\s*(\d+)\b)");
    for (const std::regex* r : {&definizione, &costante})
        for (std::sregex_iterator m(testo.begin(), testo.end(), *r), fine; m != fine; ++m)
            nomi.emplace((*m)[1].str(), std::stol((*m)[2].str()));
}

// The ids given to the lookups: TraduciStringa(id), TraduciStringa(testo, id),
// TraduciFormatta1(testo, id, ...), MessaggioDaId(id, ...), RiempiComboDaStringa(combo, id),
// CaricaStringaRisorsa(id, ...), CString's LoadString(id) and the "Attenzione" box's Mostra(id, ...).
void RaccogliUsi(const std::string& nomeFile, const std::string& testo, std::vector<UsoStringa>& usi)
{
    static const std::regex chiamate[] = {
        std::regex(R"(\b(?:TraduciStringa|MessaggioDaId|CaricaStringaRisorsa)\s*\(\s*([A-Za-z0-9_]+)\s*[,)])"),
        std::regex(R"(\b(?:TraduciStringa|RiempiComboDaStringa)\s*\(\s*[\w.>*-]+\s*,\s*([A-Za-z0-9_]+)\s*\))"),
        std::regex(R"(\bTraduciFormatta1\s*\(\s*[\w.>*-]+\s*,\s*([A-Za-z0-9_]+)\s*,)"),
        std::regex(R"(\.LoadString\s*\(\s*([A-Za-z0-9_]+)\s*\))"),
        // The "Attenzione" box looks its text up by the id it is shown with.
        std::regex(R"((?:\.|->)\s*Mostra\s*\(\s*(\d+|IDS_\w+)\s*,)"),
    };
    std::istringstream righe(testo);
    std::string riga;
    for (int n = 1; std::getline(righe, riga); ++n) {
        if (riga.find("Traduci") == std::string::npos && riga.find("Messaggio") == std::string::npos &&
            riga.find("LoadString") == std::string::npos && riga.find("RiempiCombo") == std::string::npos &&
            riga.find("CaricaStringa") == std::string::npos && riga.find("Mostra") == std::string::npos)
            continue;
        for (const std::regex& r : chiamate)
            for (std::sregex_iterator m(riga.begin(), riga.end(), r), fine; m != fine; ++m)
                usi.push_back({nomeFile, n, (*m)[1].str()});
    }
}

// The string tables of a resource script: id (number or name) to text.
void LeggiTabellaStringhe(const std::string& testo, const std::map<std::string, long>& nomi, std::map<long, std::string>& tabella)
{
    static const std::regex voce(R"(^\s*([A-Za-z0-9_]+)\s*,?\s*"((?:[^"]|"")*)\"\s*$)");
    std::istringstream righe(testo);
    std::string riga;
    bool dentro = false, tabellaAperta = false;
    while (std::getline(righe, riga)) {
        if (!riga.empty() && riga.back() == '\r') riga.pop_back();
        if (riga.rfind("STRINGTABLE", 0) == 0) {
            tabellaAperta = true;
            continue;
        }
        if (tabellaAperta && (riga == "BEGIN" || riga == "{")) {
            dentro = true;
            tabellaAperta = false;
            continue;
        }
        if (dentro && (riga == "END" || riga == "}")) {
            dentro = false;
            continue;
        }
        std::smatch m;
        if (!dentro || !std::regex_match(riga, m, voce)) continue;
        const std::string id = m[1].str();
        long numero = -1;
        if (std::isdigit(static_cast<unsigned char>(id[0]))) numero = std::stol(id);
        else if (auto it = nomi.find(id); it != nomi.end()) numero = it->second;
        if (numero >= 0) tabella[numero] = m[2].str();
    }
}

} // namespace

TEST(TabellaStringhe, OgniIdUsatoHaUnTesto)
{
    const fs::path radice = VANTREL_CARTELLA_SORGENTI;
    std::map<std::string, long> nomiGlobali;
    RaccogliNomi(LeggiTuttoStringhe(radice / "app/resources/resource.h"), nomiGlobali);
    std::vector<UsoStringa> usi;
    std::map<std::string, std::map<std::string, long>> nomiPerFile;
    for (const fs::path& p : SorgentiProgramma(radice)) {
        const std::string testo = LeggiTuttoStringhe(p);
        const std::string relativo = fs::relative(p, radice).string();
        // Read once: a name keeps its first value in either map, as each file is read in turn.
        std::map<std::string, long>& locali = nomiPerFile[relativo];
        RaccogliNomi(testo, locali);
        nomiGlobali.insert(locali.begin(), locali.end());
        RaccogliUsi(relativo, testo, usi);
    }
    // The program's string table: the resource scripts of the program, as it loads them.
    std::map<long, std::string> tabella;
    for (const char* rc : {"app/resources/Vantrel.rc", "app/resources/Barre.rc"})
        LeggiTabellaStringhe(LeggiTuttoStringhe(radice / rc), nomiGlobali, tabella);
    ASSERT_GT(tabella.size(), 200u);

    int controllati = 0;
    std::set<std::string> mancanti;
    for (const UsoStringa& u : usi) {
        long id = -1;
        if (std::isdigit(static_cast<unsigned char>(u.argomento[0]))) {
            id = std::stol(u.argomento);
        } else {
            // A name of the file itself first (two files may give one name different ids).
            const auto& locali = nomiPerFile[u.file];
            if (auto it = locali.find(u.argomento); it != locali.end()) id = it->second;
            else if (auto g = nomiGlobali.find(u.argomento); g != nomiGlobali.end()) id = g->second;
        }
        // A variable: its values are the caller's, not a constant of the call.
        if (id < 0) continue;
        ++controllati;
        const auto it = tabella.find(id);
        if (it == tabella.end() || it->second.empty())
            mancanti.insert(u.file + ":" + std::to_string(u.riga) + " " + u.argomento + " (" + std::to_string(id) +
                            (it == tabella.end() ? ") missing" : ") empty"));
    }
    EXPECT_GT(controllati, 40);
    for (const std::string& m : mancanti) ADD_FAILURE() << m;
}

// Every button of the tool bars has its command's text: the part before "\n" starts the status
// prompt of an engine command ("Raccordo: selezionare ..."), the part after is the button's tool
// tip. The ids below have no text of their own: the combo boxes standing in a bar, the hide's
// layer buttons, and buttons still without a name.
TEST(TabellaStringhe, OgniPulsanteDelleBarreHaUnTesto)
{
    const fs::path radice = VANTREL_CARTELLA_SORGENTI;
    std::map<std::string, long> nomi;
    RaccogliNomi(LeggiTuttoStringhe(radice / "app/resources/resource.h"), nomi);
    std::map<long, std::string> tabella;
    for (const char* rc : {"app/resources/Vantrel.rc", "app/resources/Barre.rc"})
        LeggiTabellaStringhe(LeggiTuttoStringhe(radice / rc), nomi, tabella);
    const std::set<long> senzaTesto = {32148, 33110, 33145, 33146, 33147, 33532, 33783, 33784, 33785, 33786,
                                       32894, 33395, 33396, 33650, 33651, 33652, 33653, 33654, 33655, 33656,
                                       33657, 33658, 33659, 33660, 33661, 33662, 33663, 33664, 33665, 33732,
                                       33733, 33734, 33735, 33736, 33737, 33853, 34021, 34022};
    static const std::regex pulsante(R"(^\s*BUTTON\s+(\d+)\s*$)");
    std::istringstream righe(LeggiTuttoStringhe(radice / "app/resources/Barre.rc"));
    std::string riga;
    std::set<std::string> mancanti;
    int pulsanti = 0;
    while (std::getline(righe, riga)) {
        if (!riga.empty() && riga.back() == '\r') riga.pop_back();
        std::smatch m;
        if (!std::regex_match(riga, m, pulsante)) continue;
        const long id = std::stol(m[1].str());
        if (senzaTesto.count(id)) continue;
        ++pulsanti;
        const auto it = tabella.find(id);
        if (it == tabella.end() || it->second.empty() || it->second[0] == '\\') mancanti.insert(std::to_string(id));
    }
    EXPECT_GT(pulsanti, 300);
    for (const std::string& id : mancanti) ADD_FAILURE() << "button " << id << " has no text";
}
