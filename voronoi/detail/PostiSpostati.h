// Where each number's site stands in a list that grows by insertions: an insertion at p moves
// every site at p or later up by one. Each block of numbers keeps its largest place, so an
// insertion passes over the blocks that move (whole vector registers) and skips the others;
// reading a place stays one load, as the searches read places far more often than sites are cut.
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
        massimi.clear();
    }
    void reserve(size_t n)
    {
        valori.reserve(n);
        massimi.reserve(n / BLOCCO + 1);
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
        if (valori.size() % BLOCCO == 0) massimi.push_back(INT_MIN);
        valori.push_back(posto);
        massimi.back() = std::max(massimi.back(), posto);
    }

    int operator[](size_t i) const { return valori[i]; }

    // A site inserted at 'posto': every number at 'posto' or later moves up by one.
    void Inserisci(int posto)
    {
        const size_t blocchi = massimi.size();
        for (size_t k = 0; k < blocchi; ++k) {
            if (massimi[k] < posto) continue;
            int* x = valori.data() + k * BLOCCO;
            const size_t m = std::min(BLOCCO, valori.size() - k * BLOCCO);
            // Branch-free, so that the compiler runs it on whole vector registers.
            for (size_t j = 0; j < m; ++j) x[j] += x[j] >= posto;
            ++massimi[k];
        }
    }

private:
    // By number, its place; by block of BLOCCO numbers, the largest of their places.
    std::vector<int> valori, massimi;
};
} // namespace detail
