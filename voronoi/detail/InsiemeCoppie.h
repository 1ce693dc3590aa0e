// A set of non-negative keys with open addressing, emptied in time proportional to its size (the
// pair positions are rebuilt after every cut of a contact).
#pragma once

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
        size_t i = Posizione(chiave);
        while (tabella[i] >= 0) {
            if (tabella[i] == chiave) return;
            i = (i + 1) & (tabella.size() - 1);
        }
        tabella[i] = chiave;
        usate.push_back(i);
    }

    bool Contiene(int64_t chiave) const
    {
        if (tabella.empty()) return false;
        for (size_t i = Posizione(chiave); tabella[i] >= 0; i = (i + 1) & (tabella.size() - 1))
            if (tabella[i] == chiave) return true;
        return false;
    }

    void Svuota()
    {
        for (size_t i : usate) tabella[i] = -1;
        usate.clear();
    }

private:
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
        tabella.assign(vecchia.empty() ? 1024 : vecchia.size() * 2, -1);
        usate.clear();
        for (int64_t k : vecchia)
            if (k >= 0) Inserisci(k);
    }

    std::vector<int64_t> tabella;
    std::vector<size_t> usate;
};
} // namespace detail
