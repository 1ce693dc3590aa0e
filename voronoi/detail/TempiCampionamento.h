// The sample times of a loop that adds a step one rounded sum at a time, found without the sums.
#pragma once

#include <cmath>
#include <cstdint>

namespace detail
{
// The times the sampling loop reaches from t adding passo one rounded sum at a time, without the
// sums: t is a whole number T of its binade's units in the last place, so while the sums stay in
// that binade each adds passo rounded to units (no tie: the rounding of T plus the fraction is T
// plus the rounded fraction), and t + j * delta is exact. The most steps m <= massimo with every
// time below limite (fewer where the binade ends first), and the last two times (t itself for
// m = 0); false where it cannot tell (a tie, a step below half a unit, t not a normal positive
// number, t not below limite).
inline bool TempiCampionamento(double t, double passo, double limite, int massimo, int* m, double* tPenultimo,
                               double* tUltimo)
{
    if (!(t >= 0x1p-1000) || !(t < 0x1p1000) || !(passo > 0) || !(passo < 0x1p1000) || massimo < 0) return false;
    int e;
    std::frexp(t, &e);
    const double u = std::ldexp(1.0, e - 53);
    const double q = passo / u;
    if (!(q < 0x1p52)) return false;
    const double n = std::nearbyint(q);
    if (n < 1 || q - std::floor(q) == 0.5) return false;
    // Steps whose sums stay below the binade's end (T + j n <= 2^53 - 1).
    const auto T = static_cast<int64_t>(t / u), ni = static_cast<int64_t>(n);
    const int64_t nelBinade = ((int64_t{1} << 53) - 1 - T) / ni;
    if (nelBinade < massimo) massimo = static_cast<int>(nelBinade);
    const double delta = n * u;
    if (!(t < limite)) return false;
    int lo = 0, hi = massimo;
    while (lo < hi) {
        const int mezzo = (lo + hi + 1) / 2;
        if (t + mezzo * delta < limite) lo = mezzo;
        else hi = mezzo - 1;
    }
    *m = lo;
    *tUltimo = t + lo * delta;
    *tPenultimo = lo > 0 ? t + (lo - 1) * delta : t;
    return true;
}
} // namespace detail
