/*
 * Picks the process's private folder and makes uniquely named files. CartellaTemporaneaPrivata
 * runs ScegliCartellaTemporaneaPrivata once and keeps the result in a static, whose destructor
 * deletes a folder made with mkdtemp. CreaFileTemporaneo gets its folder from CartellaDiSistema,
 * so one set there comes before the private one. Failures are returned as empty strings.
 */
#include "platform/core/FileTemporanei.h"

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/core/Hooks.h"

namespace {

// A folder of the user's alone: a real directory (not a link), owned by the user, closed to others.
bool CartellaDelSoloUtente(const std::string& percorso)
{
    struct stat s{};
    // lstat does not follow links, so a link to a proper directory fails S_ISDIR too.
    if (::lstat(percorso.c_str(), &s) != 0) return false;
    // Mode 0700 passes; 0750 leaves 050 under the mask and is refused.
    return S_ISDIR(s.st_mode) && s.st_uid == ::geteuid() && (s.st_mode & 077) == 0;
}

struct CartellaDelProcesso
{
    std::string percorso;
    bool daRimuovere = false;
    ~CartellaDelProcesso()
    {
        std::error_code ec;
        if (daRimuovere) std::filesystem::remove_all(percorso, ec);
    }
};

} // namespace

CString ScegliCartellaTemporaneaPrivata(const char* runtime, bool* fatta)
{
    if (fatta) *fatta = false;
    if (runtime && *runtime == '/' && CartellaDelSoloUtente(runtime)) {
        std::string cartella = runtime;
        if (cartella.back() != '/') cartella += '/';
        cartella += "Vantrel";
        ::mkdir(cartella.c_str(), 0700);
        // An mkdir failure is not tested because the folder may remain from an earlier run; this
        // check settles both cases, and a refusal falls through to mkdtemp.
        if (CartellaDelSoloUtente(cartella)) return CString(cartella + "/");
    }
    std::string base = "/tmp";
    if (const char* t = std::getenv("TMPDIR"); t && *t == '/') base = t;
    if (base.back() != '/') base += '/';
    std::string modello = base + "vantrel-XXXXXX";
    if (!::mkdtemp(modello.data())) return CString();
    if (fatta) *fatta = true;
    return CString(modello + "/");
}

CString CartellaTemporaneaPrivata()
{
    // Initialised once even when threads arrive together; later changes to the environment have no
    // effect.
    static const CartellaDelProcesso cartella = [] {
        CartellaDelProcesso c;
        const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        c.percorso = ScegliCartellaTemporaneaPrivata(runtime, &c.daRimuovere).GetString();
        return c;
    }();
    return CString(cartella.percorso);
}

CString CreaFileTemporaneo(const char* prefisso, const char* estensione)
{
    static std::atomic<unsigned> progressivo{0};
    const CString cartella = CartellaDiSistema(CartellaSistema::Temporanea);
    if (cartella.IsEmpty()) return CString();
    std::string nome = prefisso && *prefisso ? prefisso : "QDX";
    // Only a name: nothing given reaches outside the folder.
    for (char& c : nome)
        if (c == '/' || c == '\\') c = '_';
    std::string coda = estensione && *estensione ? estensione : "";
    while (!coda.empty() && coda.front() == '.') coda.erase(0, 1);
    for (char& c : coda)
        if (c == '/' || c == '\\') c = '_';
    if (!coda.empty()) coda = "." + coda;
    std::string modello = std::string(cartella.GetString()) + nome + std::to_string(++progressivo) + "_XXXXXX" + coda;
    // The suffix length lets mkstemps find the X's: with no prefix and extension "tmp", the first
    // call passes "QDX1_XXXXXX.tmp" and 4.
    const int fd = ::mkstemps(modello.data(), static_cast<int>(coda.size()));
    if (fd < 0) return CString();
    ::close(fd);
    return CString(modello);
}
