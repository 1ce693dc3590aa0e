// Where each number's site stands in a list that grows by insertions: an insertion at p moves
// every site at p or later up by one. Each block of numbers keeps its largest place, and for the
// insertions its smallest, so an insertion skips the blocks that stay, adds one to the blocks
// that move whole and compares only in the others (whole vector registers);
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
        blocchi.clear();
    }
    void reserve(size_t n)
    {
        std::vector<int>::reserve(n);
        blocchi.reserve(n / BLOCCO + 1);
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
        // A largest place of 0 where all are -1 (no place) only makes the insertions visit the block.
        if (size() % BLOCCO == 0) blocchi.push_back({0, NON_NOTO});
        std::vector<int>::push_back(posto);
        blocchi.back().massimo = std::max(blocchi.back().massimo, posto);
    }

    // A site inserted at 'posto': every number at 'posto' or later moves up by one.
    [[gnu::noinline]] void Inserisci(int posto)
    {
        const size_t conta = blocchi.size();
        if (conta == 0) return;
        // Branch-free, so that the compiler runs it on whole vector registers; whole blocks with
        // their count known, so that the loops are unrolled. Places and 'posto' are >= 0: the
        // difference's sign bit is x >= posto.
        const int prima = posto - 1;
        int* x = data();
        for (size_t k = 0; k + 1 < conta; ++k, x += BLOCCO) {
            Blocco& b = blocchi[k];
            if (b.massimo < posto) continue;
            int minimo = b.minimo;
            if (minimo == NON_NOTO) {
                minimo = INT_MAX;
                for (size_t j = 0; j < BLOCCO; ++j) minimo = std::min(minimo, x[j]);
            }
            if (minimo >= posto) {
                // The whole block moves, its smallest place too.
                for (size_t j = 0; j < BLOCCO; ++j) ++x[j];
                ++minimo;
            } else {
                for (size_t j = 0; j < BLOCCO; ++j) x[j] += static_cast<int>(static_cast<unsigned>(prima - x[j]) >> 31);
            }
            b.minimo = minimo;
            ++b.massimo;
        }
        // The last block still takes push_backs: its smallest place is left unknown.
        Blocco& u = blocchi.back();
        if (u.massimo < posto) return;
        const size_t m = size() - (conta - 1) * BLOCCO;
        for (size_t j = 0; j < m; ++j) x[j] += x[j] >= posto;
        ++u.massimo;
    }

private:
    // A block's smallest place not yet found: 0, so that a new block is all zeros (one store); a
    // block whose smallest place is 0 only finds it again when an insertion reaches it.
    static constexpr int NON_NOTO = 0;
    // By block of BLOCCO numbers, the largest and the smallest of their places.
    struct Blocco
    {
        int massimo;
        int minimo;
    };
    std::vector<Blocco> blocchi;
};
} // namespace detail
