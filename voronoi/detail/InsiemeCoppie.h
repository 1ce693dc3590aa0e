// A set of non-negative keys with open addressing, emptied in time proportional to the positions
// it used. Removed keys leave a mark (-2) that probes pass over and insertions reuse.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace detail
{
class TabellaChiavi
{
public:
    void Inserisci(int64_t chiave)
    {
        if ((usate.size() + 1) * 2 > tabella.size()) Cresci();
        size_t i = Posizione(chiave), libera = SIZE_MAX;
        for (; tabella[i] != VUOTA; i = (i + 1) & (tabella.size() - 1)) {
            if (tabella[i] == chiave) return;
            if (tabella[i] == TOLTA && libera == SIZE_MAX) libera = i;
        }
        if (libera != SIZE_MAX) {
            tabella[libera] = chiave;
            return;
        }
        tabella[i] = chiave;
        usate.push_back(i);
    }

    void Rimuovi(int64_t chiave)
    {
        if (tabella.empty()) return;
        for (size_t i = Posizione(chiave); tabella[i] != VUOTA; i = (i + 1) & (tabella.size() - 1))
            if (tabella[i] == chiave) {
                tabella[i] = TOLTA;
                return;
            }
    }

    bool Contiene(int64_t chiave) const
    {
        if (tabella.empty()) return false;
        for (size_t i = Posizione(chiave); tabella[i] != VUOTA; i = (i + 1) & (tabella.size() - 1))
            if (tabella[i] == chiave) return true;
        return false;
    }

    void Svuota()
    {
        for (size_t i : usate) tabella[i] = VUOTA;
        usate.clear();
    }

    // Room for this many keys without growing, sized as growth would; only while empty (after
    // Svuota), when no key has to move.
    void Riserva(size_t chiavi)
    {
        if (!usate.empty()) return;
        size_t misura = tabella.empty() ? 1024 : tabella.size();
        while ((chiavi + 1) * 4 > misura) misura *= 2;
        if (misura != tabella.size()) tabella.assign(misura, VUOTA);
    }

private:
    static constexpr int64_t VUOTA = -1, TOLTA = -2;

    size_t Posizione(int64_t chiave) const
    {
        uint64_t x = static_cast<uint64_t>(chiave) + 0x9E3779B97F4A7C15ull;
        x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
        x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
        return static_cast<size_t>(x ^ (x >> 31)) & (tabella.size() - 1);
    }

    void Cresci()
    {
        std::vector<int64_t> vecchia;
        vecchia.swap(tabella);
        // Positions ever used bound the probes (marks included); only live keys move.
        size_t vive = 0;
        for (int64_t k : vecchia) vive += k >= 0;
        size_t misura = vecchia.empty() ? 1024 : vecchia.size();
        while ((vive + 1) * 4 > misura) misura *= 2;
        tabella.assign(misura, VUOTA);
        usate.clear();
        for (int64_t k : vecchia)
            if (k >= 0) Inserisci(k);
    }

    std::vector<int64_t> tabella;
    std::vector<size_t> usate;
};

// Pairs of site numbers as keys (high << 32 | low): the first few of each high number in a row of
// their own, rows in number order, so that the pairs of nearby sites (the ones asked together)
// share cache lines; the rest, and numbers past the rows' reach, in the table above.
class InsiemeCoppie
{
public:
    void Inserisci(int64_t chiave)
    {
        Riga* r = RigaDi(chiave, true);
        if (!r) {
            resto.Inserisci(chiave);
            return;
        }
        const auto basso = static_cast<int32_t>(chiave & 0xFFFFFFFF);
        int libero = -1;
        for (int k = 0; k < IN_RIGA; ++k) {
            if (r->bassi[k] == basso) return;
            if (r->bassi[k] < 0 && libero < 0) libero = k;
        }
        if (r->fuori > 0 && resto.Contiene(chiave)) return;
        if (libero >= 0) {
            if (r->vuota) {
                r->vuota = false;
                usate.push_back(static_cast<uint32_t>(chiave >> 32));
            }
            r->bassi[libero] = basso;
            return;
        }
        resto.Inserisci(chiave);
        ++r->fuori;
    }

    void Rimuovi(int64_t chiave)
    {
        Riga* r = RigaDi(chiave, false);
        if (!r) {
            resto.Rimuovi(chiave);
            return;
        }
        const auto basso = static_cast<int32_t>(chiave & 0xFFFFFFFF);
        for (int k = 0; k < IN_RIGA; ++k)
            if (r->bassi[k] == basso) {
                r->bassi[k] = -1;
                return;
            }
        if (r->fuori > 0 && resto.Contiene(chiave)) {
            resto.Rimuovi(chiave);
            --r->fuori;
        }
    }

    bool Contiene(int64_t chiave) const
    {
        const uint64_t alto = static_cast<uint64_t>(chiave) >> 32;
        const uint64_t basso = static_cast<uint64_t>(chiave) & 0xFFFFFFFF;
        if (alto >= ALTO_IN_RIGHE || basso > INT32_MAX) return resto.Contiene(chiave);
        // A number without a row has no key.
        if (alto >= righe.size()) return false;
        const Riga& r = righe[alto];
        for (int k = 0; k < IN_RIGA; ++k)
            if (r.bassi[k] == static_cast<int32_t>(basso)) return true;
        return r.fuori > 0 && resto.Contiene(chiave);
    }

    void Svuota()
    {
        for (uint32_t a : usate) righe[a] = Riga{};
        usate.clear();
        resto.Svuota();
    }

    // Room for this many keys without growing (the rows grow with the numbers met).
    void Riserva(size_t chiavi) { resto.Riserva(chiavi / IN_RIGA); }

private:
    static constexpr int IN_RIGA = 6;
    // Numbers from here on only in the table (rows for them would take too much room).
    static constexpr uint64_t ALTO_IN_RIGHE = uint64_t{1} << 24;
    struct Riga
    {
        std::array<int32_t, IN_RIGA> bassi{-1, -1, -1, -1, -1, -1};
        // Keys of this high number in the table; whether the row was listed for emptying.
        int32_t fuori = 0;
        bool vuota = true;
    };

    // The row of the key's high number (made when asked to), null for keys only the table holds.
    Riga* RigaDi(int64_t chiave, bool crea)
    {
        const uint64_t alto = static_cast<uint64_t>(chiave) >> 32;
        const uint64_t basso = static_cast<uint64_t>(chiave) & 0xFFFFFFFF;
        if (alto >= ALTO_IN_RIGHE || basso > INT32_MAX) return nullptr;
        if (alto >= righe.size()) {
            if (!crea) return nullptr;
            righe.resize(std::max<size_t>(static_cast<size_t>(alto) + 1, 2 * righe.size()));
        }
        return &righe[alto];
    }

    std::vector<Riga> righe;
    std::vector<uint32_t> usate;
    TabellaChiavi resto;
};
} // namespace detail
