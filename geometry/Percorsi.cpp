#include "geometry/Percorsi.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/core/FileTemporanei.h"
#include "platform/core/Hooks.h"

namespace fs = std::filesystem;

namespace {

bool Separatore(char c) { return c == '/' || c == '\\'; }

struct PartiPercorso
{
    std::string unita, cartella, nome, estensione;
};

// Drive ("X:"), folder with its trailing separator, name, extension with its dot.
PartiPercorso Separa(const std::string& p)
{
    PartiPercorso r;
    size_t i = 0;
    if (p.size() >= 2 && p[1] == ':' && std::isalpha(static_cast<unsigned char>(p[0]))) {
        r.unita = p.substr(0, 2);
        i = 2;
    }
    size_t ultimo = std::string::npos;
    for (size_t k = i; k < p.size(); ++k)
        if (Separatore(p[k])) ultimo = k;
    const size_t inizioNome = ultimo == std::string::npos ? i : ultimo + 1;
    r.cartella = p.substr(i, inizioNome - i);
    const std::string file = p.substr(inizioNome);
    const size_t punto = file.rfind('.');
    if (punto == std::string::npos) {
        r.nome = file;
    } else {
        r.nome = file.substr(0, punto);
        r.estensione = file.substr(punto);
    }
    return r;
}

} // namespace

CString NomeFileTemporaneo(const char* nome, const char* estensione)
{
    std::string percorso;
    if (nome && *nome) {
        // Only the name: a path from outside never reaches beyond the temporary folder.
        std::string solo = Separa(nome).nome + Separa(nome).estensione;
        if (solo.empty() || solo == "." || solo == "..") solo = "QDX";
        percorso = CartellaDiSistema(CartellaSistema::Temporanea).str() + solo;
        if (estensione && *estensione) {
            const PartiPercorso p = Separa(percorso);
            percorso = p.unita + p.cartella + p.nome + "." + (*estensione == '.' ? estensione + 1 : estensione);
        }
    } else {
        // A name no file of this process ever had, freed for the caller who makes the file.
        percorso = CreaFileTemporaneo(estensione && *estensione ? estensione : "QDX", estensione).str();
    }
    std::error_code ec;
    if (!percorso.empty() && fs::is_regular_file(percorso, ec)) fs::remove(percorso, ec);
    return CString(percorso);
}

CString NormalizzaPercorso(const char* f)
{
    const std::string s = f ? f : "";
    if (s.size() <= 2) return (s.size() == 1 && Separatore(s[0])) ? CString() : CString(s);
    std::string r = s.substr(0, 2);
    for (size_t i = 2; i < s.size(); ++i) {
        if (Separatore(s[i]) && Separatore(r.back()) && r.size() > 2) continue;
        if (Separatore(s[i]) && i == 2 && Separatore(r.back()) && !Separatore(r[0])) continue;
        r += s[i];
    }
    return CString(r);
}

CString CartellaDiPercorso(const char* percorso)
{
    const std::string p = percorso ? percorso : "";
    const PartiPercorso parti = Separa(p);
    if (parti.estensione.empty()) return NormalizzaPercorso(p.c_str());
    std::string r = parti.cartella.empty() ? parti.unita + "/" : parti.unita + parti.cartella;
    return NormalizzaPercorso(r.c_str());
}

CString NomeDelFile(const char* percorso) { return CString(Separa(percorso ? percorso : "").nome); }

CString TogliEstensione(const char* percorso)
{
    const PartiPercorso p = Separa(percorso ? percorso : "");
    return CString(p.unita + p.cartella + p.nome);
}

CString SostituisciNomeFile(const char* p, const char* q)
{
    const PartiPercorso a = Separa(p ? p : "");
    const PartiPercorso b = Separa(q ? q : "");
    return CString(a.unita + a.cartella + b.nome + a.estensione);
}

static bool Cerca(const fs::path& radice, const std::string& nome, int profondita, CString& cartella)
{
    std::error_code ec;
    if (fs::exists(radice / nome, ec)) {
        std::string r = radice.string();
        if (r.empty() || !Separatore(r.back())) r += '/';
        // Out buffers of callers hold a path of 260 characters.
        if (r.size() >= MAX_PATH) return false;
        cartella = CString(r);
        return true;
    }
    if (profondita >= 64) return false;
    fs::directory_iterator it(radice, fs::directory_options::skip_permission_denied, ec);
    if (ec) return false;
    for (const auto& voce : it) {
        // Links are not followed: a link loop would never end.
        if (voce.is_symlink(ec) || !voce.is_directory(ec)) continue;
        if (Cerca(voce.path(), nome, profondita + 1, cartella)) return true;
    }
    return false;
}

bool CercaFileInSottocartelle(const char* radice, const char* nomeFile, CString& cartella)
{
    if (!radice || !nomeFile || !*nomeFile) return false;
    return Cerca(fs::path(radice), nomeFile, 0, cartella);
}
