// A set of non-negative keys with open addressing, emptied in time proportional to the positions
// it used. Removed keys leave a mark (-2) that probes pass over and insertions reuse.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace detail
{
class InsiemeCoppie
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
} // namespace detail
