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
// By number, its place: read as the plain vector it is (the searches' hot loops read it). Its
// changes are out of line: inlined where the index takes a site, they crowded the searches out
// of the compiler's inlining budget.
class PostiSpostati : private std::vector<int>
{
public:
    static constexpr size_t BLOCCO = 64;
    using std::vector<int>::operator[];
    using std::vector<int>::size;

    void clear()
    {
        std::vector<int>::clear();
        massimi.clear();
    }
    void reserve(size_t n)
    {
        std::vector<int>::reserve(n);
        massimi.reserve(n / BLOCCO + 1);
    }

    // The numbers' places, in number order.
    void Assegna(const std::vector<int>& posti)
    {
        clear();
        reserve(posti.size());
        for (int p : posti) push_back(p);
    }
    [[gnu::noinline]] void push_back(int posto)
    {
        if (size() % BLOCCO == 0) massimi.push_back(INT_MIN);
        std::vector<int>::push_back(posto);
        massimi.back() = std::max(massimi.back(), posto);
    }

    // A site inserted at 'posto': every number at 'posto' or later moves up by one.
    [[gnu::noinline]] void Inserisci(int posto)
    {
        const size_t blocchi = massimi.size();
        for (size_t k = 0; k < blocchi; ++k) {
            if (massimi[k] < posto) continue;
            int* x = data() + k * BLOCCO;
            const size_t m = std::min(BLOCCO, size() - k * BLOCCO);
            // Branch-free, so that the compiler runs it on whole vector registers; a whole block
            // with its count known, so that the loop is unrolled. Places and 'posto' are >= 0: the
            // difference's sign bit is x >= posto.
            const int prima = posto - 1;
            if (m == BLOCCO)
                for (size_t j = 0; j < BLOCCO; ++j) x[j] += static_cast<int>(static_cast<unsigned>(prima - x[j]) >> 31);
            else
                for (size_t j = 0; j < m; ++j) x[j] += x[j] >= posto;
            ++massimi[k];
        }
    }

private:
    // By block of BLOCCO numbers, the largest of their places.
    std::vector<int> massimi;
};
} // namespace detail
