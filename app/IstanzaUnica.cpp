/*
 * Writes and reads the text with which one start of the program passes drawing paths to another,
 * and derives the channel's name from the settings folder. The text is a fixed header line
 * followed by one path per line. The writer checks nothing, so its caller must keep to the limits
 * the reader enforces.
 */
#include "app/IstanzaUnica.h"

#include <cstdio>

#include "platform/core/Hooks.h"

namespace {
constexpr const char kIntestazioneIstanza[] = "VANTREL-APRI 1\n";
}

std::string RichiestaIstanza(const std::vector<CString>& percorsi)
{
    std::string r = kIntestazioneIstanza;
    for (const CString& p : percorsi) {
        r += p.GetString();
        r += '\n';
    }
    return r;
}

bool LeggiRichiestaIstanza(const std::string& dati, std::vector<CString>& percorsi)
{
    percorsi.clear();
    const std::string intestazione = kIntestazioneIstanza;
    if (dati.size() < intestazione.size() || dati.compare(0, intestazione.size(), intestazione) != 0) return false;
    // Paths gather here and reach the caller after the last check, so a bad line half way never
    // leaves a partial list.
    std::vector<CString> letti;
    std::size_t i = intestazione.size();
    // A request that is the header alone skips the loop and is valid, with no paths.
    while (i < dati.size()) {
        const std::size_t fine = dati.find('\n', i);
        if (fine == std::string::npos) return false; // every path ends with its line feed
        const std::string p = dati.substr(i, fine - i);
        i = fine + 1;
        if (p.empty() || p.size() > static_cast<std::size_t>(kMassimaLunghezzaPercorsoIstanza) || p[0] != '/') return false;
        for (unsigned char c : p)
            if (c < 0x20 || c == 0x7F || c == '@') return false;
        // Tested before the insertion: the 64th path is still taken, a 65th refuses the whole
        // request.
        if (letti.size() == kMassimoPercorsiIstanza) return false;
        letti.emplace_back(p.c_str());
    }
    percorsi = std::move(letti);
    return true;
}

CString NomeCanaleIstanza()
{
    // FNV-1a of the settings folder: tests and separate settings run side by side.
    const CString cartella = CartellaDiSistema(CartellaSistema::Impostazioni);
    unsigned long long h = 1469598103934665603ULL;
    for (int k = 0; k < cartella.GetLength(); ++k) {
        h ^= static_cast<unsigned char>(cartella[k]);
        h *= 1099511628211ULL;
    }
    char nome[40];
    std::snprintf(nome, sizeof nome, "vantrel-%016llx", h);
    return nome;
}
