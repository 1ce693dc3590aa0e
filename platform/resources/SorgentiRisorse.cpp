// Where scripts come from: disk, memory, the program's embedded bytes; and their code page.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/core/detail/QtTesto.h"
#include "platform/core/Utf8.h"
#include "platform/resources/LettoreRisorse.h"

namespace {

char CarattereCP1252(char32_t u)
{
    if (u > 0xFFFF) return '?';
    const unsigned char c = CP1252DaUnicode(static_cast<char16_t>(u));
    return (c == 0 && u != 0) ? '?' : static_cast<char>(c);
}

std::string DaUtf16(std::string_view s, bool grandeFinale)
{
    std::string r;
    r.reserve(s.size() / 2);
    for (size_t i = 0; i + 1 < s.size(); i += 2) {
        const auto a = static_cast<unsigned char>(s[i]);
        const auto b = static_cast<unsigned char>(s[i + 1]);
        char32_t u = grandeFinale ? (a << 8 | b) : (b << 8 | a);
        if (u >= 0xD800 && u <= 0xDFFF) {
            // A surrogate pair has no Windows-1252 form either way.
            if (u < 0xDC00 && i + 3 < s.size()) i += 2;
            r += '?';
            continue;
        }
        r += CarattereCP1252(u);
    }
    return r;
}

} // namespace

std::string TestoCP1252(std::string_view dati)
{
    if (dati.size() >= 3 && dati.substr(0, 3) == "\xEF\xBB\xBF") return CP1252DaUtf8(dati.substr(3)).str();
    if (dati.size() >= 2 && dati.substr(0, 2) == "\xFF\xFE") return DaUtf16(dati.substr(2), false);
    if (dati.size() >= 2 && dati.substr(0, 2) == "\xFE\xFF") return DaUtf16(dati.substr(2), true);
    return std::string(dati);
}

CString ErroreRisorse::Testo() const
{
    CString t;
    t.Format("%s:%d: %s", file.GetString(), riga, messaggio.GetString());
    return t;
}

std::string SorgenteRisorse::NormalizzaPercorso(std::string_view percorso)
{
    std::string p(percorso);
    for (char& c : p)
        if (c == '\\') c = '/';
    const bool assoluto = !p.empty() && p[0] == '/';
    std::vector<std::string> parti;
    size_t i = 0;
    while (i <= p.size()) {
        size_t fine = p.find('/', i);
        if (fine == std::string::npos) fine = p.size();
        std::string parte = p.substr(i, fine - i);
        if (parte == "..") {
            if (!parti.empty() && parti.back() != "..")
                parti.pop_back();
            else if (!assoluto)
                parti.push_back(parte);
        } else if (!parte.empty() && parte != ".") {
            parti.push_back(std::move(parte));
        }
        i = fine + 1;
    }
    std::string r = assoluto ? "/" : "";
    for (size_t k = 0; k < parti.size(); ++k) {
        if (k) r += '/';
        r += parti[k];
    }
    return r;
}

std::string SorgenteRisorse::ChiaveRelativa(const std::string& includente, std::string_view nome)
{
    const std::string n = NormalizzaPercorso(nome);
    if (!n.empty() && n[0] == '/') return n;
    const size_t barra = includente.find_last_of('/');
    return NormalizzaPercorso(barra == std::string::npos ? n : includente.substr(0, barra + 1) + n);
}

bool SorgenteRisorse::TrovaInclude(const std::string& includente, const std::string& nome, std::string& chiave,
                                   std::string_view& testo)
{
    chiave = ChiaveRelativa(includente, nome);
    if (LeggiTesto(chiave, testo)) return true;
    for (const std::string& cartella : m_cartelle) {
        chiave = NormalizzaPercorso(cartella + "/" + NormalizzaPercorso(nome));
        if (LeggiTesto(chiave, testo)) return true;
    }
    return false;
}

std::string SorgenteDisco::PercorsoDisco(const std::string& chiave) const
{
    if (!chiave.empty() && chiave[0] == '/') return chiave;
    return m_base.empty() ? chiave : m_base + "/" + chiave;
}

std::string SorgenteDisco::NomeVisibile(const std::string& chiave) const { return PercorsoDisco(chiave); }

bool SorgenteDisco::LeggiTesto(const std::string& chiave, std::string_view& testo)
{
    auto it = m_testi.find(chiave);
    if (it == m_testi.end()) {
        const std::string percorso = PercorsoDisco(chiave);
        std::error_code e;
        if (!std::filesystem::is_regular_file(percorso, e)) return false;
        std::ifstream f(percorso, std::ios::binary);
        if (!f) return false;
        std::ostringstream contenuto;
        contenuto << f.rdbuf();
        it = m_testi.emplace(chiave, contenuto.str()).first;
        m_letti.push_back(chiave);
    }
    testo = it->second;
    return true;
}

std::string ChiaveDoppia(const std::string& chiave)
{
    const size_t barra = chiave.find_last_of('/');
    const size_t punto = chiave.find_last_of('.');
    const size_t fine = punto != std::string::npos && (barra == std::string::npos || punto > barra) ? punto : chiave.size();
    return chiave.substr(0, fine) + "@2x" + chiave.substr(fine);
}

bool SorgenteDisco::TrovaImmagine(const std::string& chiave, ImmagineRisorsa& immagine)
{
    const std::string percorso = PercorsoDisco(chiave);
    std::error_code e;
    if (!std::filesystem::is_regular_file(percorso, e)) return false;
    immagine.percorsoDisco = percorso.c_str();
    m_immagini.push_back(chiave);
    // The double-size picture travels with it (and is embedded with it).
    const std::string doppia = ChiaveDoppia(chiave);
    if (std::filesystem::is_regular_file(PercorsoDisco(doppia), e)) {
        immagine.percorsoDisco2x = PercorsoDisco(doppia).c_str();
        m_immagini.push_back(doppia);
    }
    return true;
}

void SorgenteMemoria::Aggiungi(const std::string& chiave, std::string dati)
{
    m_copie.push_back(std::move(dati));
    m_file[chiave] = m_copie.back();
}

bool SorgenteMemoria::LeggiTesto(const std::string& chiave, std::string_view& testo)
{
    auto it = m_file.find(chiave);
    if (it == m_file.end()) return false;
    testo = it->second;
    return true;
}

bool SorgenteMemoria::TrovaImmagine(const std::string& chiave, ImmagineRisorsa& immagine)
{
    auto it = m_file.find(chiave);
    if (it == m_file.end()) return false;
    immagine.dati = it->second;
    auto doppia = m_file.find(ChiaveDoppia(chiave));
    if (doppia != m_file.end()) immagine.dati2x = doppia->second;
    return true;
}
