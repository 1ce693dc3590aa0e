// The repetition search of the inlay pieces: pieces of the same shape linked to their model.
#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "inlay/Riconoscimento.h"
#include "profiles/CProfilo.h"
#include "ui/DialogoAvanzamento.h"

namespace {
// Pieces and islands both go through here, so the same option bits decide equality for both; the
// islands pass a null angolo because only the yes or no is needed.
bool StessaFormaIntarsio(CProfilo& x, CProfilo& y, int opzioni, double t, double a, double* angolo)
{
    return x.StessaForma(y, t, a, (opzioni & INTARSIO_SPECULARI) != 0, (opzioni & INTARSIO_DISTINGUE_COLORE) != 0,
                         (opzioni & INTARSIO_DISTINGUE_LIVELLO) != 0, (opzioni & INTARSIO_IN_VENA) != 0, false,
                         angolo);
}

// Every island of x finds its own equal island of y.
bool IsoleUguali(std::vector<CProfilo*>& ix, std::vector<CProfilo*> iy, int opzioni, double t, double a)
{
    if (ix.size() != iy.size()) return false;
    for (CProfilo* i : ix) {
        auto it = std::find_if(iy.begin(), iy.end(), [&](CProfilo* j) { return StessaFormaIntarsio(*i, *j, opzioni, t, a, nullptr); });
        if (it == iy.end()) return false;
        // A matched island is taken out so that it can't answer for two equal islands of x. iy is
        // a copy, so the caller's list stays whole for later pairs.
        iy.erase(it);
    }
    return true;
}
} // namespace

bool CercaRipetizioni(CArray<CProfilo*, CProfilo*>& pezzi, CArray<CProfilo*, CProfilo*>& contorni, int opzioni,
                      double tolleranza, double tolleranzaAngolo, CDialogoAvanzamento* avanzamento)
{
    const INT_PTR n = pezzi.GetSize();
    // The pairs, n (n - 1) / 2, scaled to the bar's int range.
    const double coppie = static_cast<double>(n) * static_cast<double>(n > 0 ? n - 1 : 0) / 2;
    // With 100000 pieces there are about 5e9 pairs, beyond an int, so the scale drops to about
    // 0.2.
    const double scala = coppie > 1e9 ? 1e9 / coppie : 1;
    double fatte = 0;
    if (avanzamento) avanzamento->ApriConId(static_cast<int>(coppie * scala), 62819);
    std::unordered_map<const CProfilo*, std::vector<CProfilo*>> isole;
    if (opzioni & INTARSIO_ORDINA)
        for (INT_PTR i = 0; i < contorni.GetSize(); ++i)
            if (contorni[i]->Contenitore) isole[contorni[i]->Contenitore].push_back(contorni[i]);
    // The pieces by area: a pair whose areas differ by more than 1 % of their sum is never equal.
    std::vector<INT_PTR> perArea(static_cast<size_t>(n));
    for (INT_PTR i = 0; i < n; ++i) perArea[static_cast<size_t>(i)] = i;
    auto area = [&](INT_PTR i) { return std::fabs(pezzi[i]->Area); };
    // Equal areas fall back to the index, which keeps the order the same from run to run.
    std::sort(perArea.begin(), perArea.end(), [&](INT_PTR a, INT_PTR b) { return area(a) < area(b) || (area(a) == area(b) && a < b); });
    // The inverse of perArea: areas 30, 10, 20 give perArea 1, 2, 0 and posto 2, 0, 1.
    std::vector<size_t> posto(static_cast<size_t>(n));
    for (size_t k = 0; k < perArea.size(); ++k) posto[static_cast<size_t>(perArea[k])] = k;
    std::vector<CProfilo*> vuote;
    for (INT_PTR xi = 0; xi + 1 < n; ++xi) {
        if (avanzamento) {
            // All pairs of this piece count at once, even those skipped below, so the sum ends at
            // the total: for n = 4, 3 + 2 + 1 = 6.
            fatte += static_cast<double>(n - 1 - xi);
            avanzamento->Avanza(static_cast<int>(fatte * scala));
            // Links made up to here stay on the pieces.
            if (CDialogoAvanzamento::EscPremuto()) return false;
        }
        CProfilo* x = pezzi[xi];
        // A copy never serves as a model, so links are one level deep.
        if (x->Modello) continue;
        const double ax = area(xi);
        // The 1 % rule solved for the other area: for 1000 the window is about 980.2 to 1020.2.
        // The 1e-9 absorbs rounding and keeps zero areas comparable.
        const double basso = ax * 0.99 / 1.01 - 1e-9, alto = ax * 1.01 / 0.99 + 1e-9;
        size_t k = posto[static_cast<size_t>(xi)];
        while (k > 0 && area(perArea[k - 1]) >= basso) --k;
        for (; k < perArea.size() && area(perArea[k]) <= alto; ++k) {
            const INT_PTR yi = perArea[k];
            // Candidates come in area order, so the index test is what keeps the model the earlier
            // piece and each pair tried once.
            if (yi <= xi) continue;
            CProfilo* y = pezzi[yi];
            // A piece that already has copies must not become a copy itself, or its own copies
            // would point to a non-model.
            if (y->Modello || y->NumeroCopie > 0) continue;
            double angolo = 0;
            if (!StessaFormaIntarsio(*x, *y, opzioni, tolleranza, tolleranzaAngolo, &angolo)) continue;
            if ((opzioni & INTARSIO_ORDINA) && x->Chiuso) {
                auto ix = isole.find(x);
                auto iy = isole.find(y);
                // A piece without an entry counts as having no islands, and so equals only another
                // without any.
                if (!IsoleUguali(ix != isole.end() ? ix->second : vuote, iy != isole.end() ? iy->second : vuote,
                                 opzioni, tolleranza, tolleranzaAngolo))
                    continue;
            }
            y->Modello = x;
            y->AngoloModello = angolo;
            ++x->NumeroCopie;
        }
    }
    return true;
}
