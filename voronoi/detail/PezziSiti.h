// The sites as they were at a step's start, each now standing as a run of pieces in the list:
// where a site's run begins and which site a number falls in, while cuts add pieces.
#pragma once

#include <cstddef>
#include <vector>

namespace detail
{
// Pieces are inserted next to the site they are cut from, so site j's pieces hold the numbers
// Inizio(j) .. Inizio(j) + Pezzi(j) - 1. A tree of sums over the counts keeps both questions at
// the logarithm of the sites.
class PezziSiti
{
public:
    void Avvia(int siti)
    {
        conta = siti;
        pezzi.assign(static_cast<size_t>(siti), 1);
        somme.assign(static_cast<size_t>(siti) + 1, 0);
        for (int i = 1; i <= siti; ++i) {
            somme[static_cast<size_t>(i)] += 1;
            const int su = i + (i & -i);
            if (su <= siti) somme[static_cast<size_t>(su)] += somme[static_cast<size_t>(i)];
        }
        alto = 1;
        while (alto * 2 <= siti) alto *= 2;
        tagli = 0;
    }
    int Siti() const { return conta; }
    int Pezzi(int j) const { return pezzi[static_cast<size_t>(j)]; }
    // The first number of site j's pieces.
    int Inizio(int j) const
    {
        if (tagli == 0) return j;
        int s = 0;
        for (int i = j; i > 0; i -= i & -i) s += somme[static_cast<size_t>(i)];
        return s;
    }
    // The site number x is a piece of (x below the pieces' count).
    int Sito(int x) const
    {
        if (tagli == 0) return x;
        int p = 0, resto = x;
        for (int passo = alto; passo > 0; passo /= 2) {
            const int q = p + passo;
            if (q <= conta && somme[static_cast<size_t>(q)] <= resto) {
                p = q;
                resto -= somme[static_cast<size_t>(q)];
            }
        }
        return p;
    }
    // Site j was cut: one piece more.
    void Taglio(int j)
    {
        ++pezzi[static_cast<size_t>(j)];
        ++tagli;
        for (int i = j + 1; i <= conta; i += i & -i) ++somme[static_cast<size_t>(i)];
    }

private:
    int conta = 0, alto = 1, tagli = 0;
    std::vector<int> pezzi, somme;
};
} // namespace detail
