// Where each number's site stands in a list that grows by insertions: an insertion at p moves
// every site at p or later up by one. A block of numbers whose sites all move takes the move as
// one offset, so an insertion costs the blocks and the entries of the blocks it splits, not one
// step per number.
#pragma once

#include <algorithm>
#include <climits>
#include <cstddef>
#include <vector>

namespace detail
{
class PostiSpostati
{
public:
    static constexpr size_t BLOCCO = 64;

    void clear()
    {
        valori.clear();
        scarti.clear();
        minimi.clear();
        massimi.clear();
    }
    void reserve(size_t n)
    {
        valori.reserve(n);
        const size_t b = n / BLOCCO + 1;
        scarti.reserve(b);
        minimi.reserve(b);
        massimi.reserve(b);
    }
    size_t size() const { return valori.size(); }

    // The numbers' places, in number order.
    void Assegna(const std::vector<int>& posti)
    {
        clear();
        reserve(posti.size());
        for (int p : posti) push_back(p);
    }
    void push_back(int posto)
    {
        if (valori.size() % BLOCCO == 0) {
            scarti.push_back(0);
            minimi.push_back(INT_MAX);
            massimi.push_back(INT_MIN);
        }
        valori.push_back(posto - scarti.back());
        Allarga(valori.size() - 1, valori.back());
    }

    int operator[](size_t i) const { return valori[i] + scarti[i / BLOCCO]; }

    // A site inserted at 'posto': every number at 'posto' or later moves up by one.
    void Inserisci(int posto)
    {
        const size_t blocchi = scarti.size();
        for (size_t k = 0; k < blocchi; ++k) {
            // The stored values that move. The bounds may be loose (a block's move by entries
            // keeps its low bound), never narrow.
            const int soglia = posto - scarti[k];
            if (massimi[k] < soglia) continue;
            if (minimi[k] >= soglia) {
                ++scarti[k];
                continue;
            }
            int* x = valori.data() + k * BLOCCO;
            const size_t m = std::min(BLOCCO, valori.size() - k * BLOCCO);
            // Branch-free, so that the compiler runs it on whole vector registers.
            for (size_t j = 0; j < m; ++j) x[j] += x[j] >= soglia;
            ++massimi[k];
        }
    }

private:
    void Allarga(size_t i, int v)
    {
        const size_t k = i / BLOCCO;
        minimi[k] = std::min(minimi[k], v);
        massimi[k] = std::max(massimi[k], v);
    }
    // By number, the place less its block's offset.
    std::vector<int> valori;
    // By block of BLOCCO numbers: its offset and bounds of its stored values.
    std::vector<int> scarti, minimi, massimi;
};
} // namespace detail
