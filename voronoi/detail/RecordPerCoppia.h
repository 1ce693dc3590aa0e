// The records of each ordered pair of sites, in record order: the first record of a pair found
// without reading the others. Emptied without giving back its room, so a reused engine does not
// allocate it again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace detail
{
class RecordPerCoppia
{
public:
    void Svuota()
    {
        for (size_t i : usate) tabella[i] = Voce{};
        usate.clear();
        successivo.clear();
    }

    // Room for this many pairs and records at once, instead of growing the table step by step
    // (each step places every pair again).
    void Riserva(size_t coppie, size_t record)
    {
        size_t dimensione = tabella.empty() ? 1024 : tabella.size();
        while ((coppie + 1) * 2 > dimensione) dimensione *= 2;
        if (dimensione > tabella.size() && usate.empty()) tabella.assign(dimensione, Voce{});
        successivo.reserve(record);
    }

    // Record k now has the pair (a, b); it goes before the pair's records numbered above it.
    void Aggiungi(int a, int b, int k)
    {
        if (successivo.size() <= static_cast<size_t>(k)) successivo.resize(static_cast<size_t>(k) + 1, -1);
        int& testa = Testa(Chiave(a, b));
        if (testa < 0 || testa > k) {
            successivo[static_cast<size_t>(k)] = testa;
            testa = k;
            return;
        }
        int p = testa;
        while (successivo[static_cast<size_t>(p)] >= 0 && successivo[static_cast<size_t>(p)] < k)
            p = successivo[static_cast<size_t>(p)];
        successivo[static_cast<size_t>(k)] = successivo[static_cast<size_t>(p)];
        successivo[static_cast<size_t>(p)] = k;
    }

    // Record k no longer has the pair (a, b).
    void Togli(int a, int b, int k)
    {
        const size_t i = Cerca(Chiave(a, b));
        if (i == NESSUNA) return;
        int& testa = tabella[i].testa;
        if (testa == k) {
            testa = successivo[static_cast<size_t>(k)];
            return;
        }
        for (int p = testa; p >= 0; p = successivo[static_cast<size_t>(p)])
            if (successivo[static_cast<size_t>(p)] == k) {
                successivo[static_cast<size_t>(p)] = successivo[static_cast<size_t>(k)];
                return;
            }
    }

    // The lowest record with the pair (a, b), or -1.
    int Primo(int a, int b) const
    {
        const size_t i = Cerca(Chiave(a, b));
        return i == NESSUNA ? -1 : tabella[i].testa;
    }

private:
    struct Voce
    {
        uint64_t chiave = VUOTA;
        int testa = -1;
    };
    static constexpr uint64_t VUOTA = ~0ull;
    static constexpr size_t NESSUNA = SIZE_MAX;

    static uint64_t Chiave(int a, int b)
    {
        return (static_cast<uint64_t>(static_cast<uint32_t>(a)) << 32) | static_cast<uint32_t>(b);
    }

    size_t Posizione(uint64_t chiave) const
    {
        uint64_t x = chiave + 0x9E3779B97F4A7C15ull;
        x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
        x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
        return static_cast<size_t>(x ^ (x >> 31)) & (tabella.size() - 1);
    }

    size_t Cerca(uint64_t chiave) const
    {
        if (tabella.empty()) return NESSUNA;
        for (size_t i = Posizione(chiave);; i = (i + 1) & (tabella.size() - 1)) {
            if (tabella[i].chiave == chiave) return i;
            if (tabella[i].chiave == VUOTA) return NESSUNA;
        }
    }

    int& Testa(uint64_t chiave)
    {
        if ((usate.size() + 1) * 2 > tabella.size()) Cresci();
        size_t i = Posizione(chiave);
        for (; tabella[i].chiave != VUOTA; i = (i + 1) & (tabella.size() - 1))
            if (tabella[i].chiave == chiave) return tabella[i].testa;
        tabella[i].chiave = chiave;
        usate.push_back(i);
        return tabella[i].testa;
    }

    void Cresci()
    {
        std::vector<Voce> vecchia;
        vecchia.swap(tabella);
        tabella.assign(vecchia.empty() ? 1024 : 2 * vecchia.size(), Voce{});
        usate.clear();
        for (const Voce& v : vecchia)
            if (v.chiave != VUOTA) {
                size_t i = Posizione(v.chiave);
                while (tabella[i].chiave != VUOTA) i = (i + 1) & (tabella.size() - 1);
                tabella[i] = v;
                usate.push_back(i);
            }
    }

    std::vector<Voce> tabella;
    std::vector<size_t> usate;
    std::vector<int> successivo;
};
} // namespace detail
