#include "support/Mutazioni.h"

#include <cstdlib>

int GiriFuzz(int giri)
{
    const char* v = std::getenv("VANTREL_FUZZ");
    const long k = v ? std::strtol(v, nullptr, 10) : 1;
    return k > 1 ? static_cast<int>(giri * k) : giri;
}

unsigned SemeFuzz(unsigned seme)
{
    const char* v = std::getenv("VANTREL_FUZZ_SEME");
    return v ? seme + static_cast<unsigned>(std::strtoul(v, nullptr, 10)) * 7919u : seme;
}

std::string MutaTesto(const std::string& base, std::mt19937& caso, const RegoleMutazione& r)
{
    std::string s = base;
    const int mutazioni = 1 + static_cast<int>(caso() % static_cast<unsigned>(r.massimoMutazioni));
    const unsigned generi = r.massimaSequenza > 0 ? 7 : 6;
    for (int m = 0; m < mutazioni && !s.empty(); ++m) {
        const size_t pos = caso() % s.size();
        const unsigned genere = caso() % generi;
        switch (genere == generi - 1 ? 6 : genere) {
        case 0: s[pos] = static_cast<char>(caso() % 256); break;
        case 1:
            if (!r.pezzi.empty()) s.insert(pos, r.pezzi[caso() % r.pezzi.size()]);
            break;
        case 2: s.erase(pos, 1 + caso() % r.massimoTaglio); break;
        case 3: {
            const size_t fine = s.find('\n', pos);
            const size_t inizio = s.rfind('\n', pos);
            if (fine != std::string::npos && inizio != std::string::npos && fine > inizio)
                s.insert(fine + 1, s.substr(inizio + 1, fine - inizio));
            break;
        }
        case 4: s.resize(pos); break;
        case 5: s.insert(pos, std::string(1 + caso() % r.massimaSequenza, static_cast<char>('0' + caso() % 10))); break;
        default: {
            const size_t cifra = s.find_first_of("0123456789", pos);
            if (cifra != std::string::npos) s[cifra] = static_cast<char>('0' + caso() % 10);
            break;
        }
        }
    }
    return s;
}
