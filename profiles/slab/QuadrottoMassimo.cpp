/*
 * Searches a polygon with integer corners for its largest axis-parallel rectangle made of whole
 * unit cells. The edges are first spread over the rows they cross, each entry keeping a crossing
 * and the columns the edge touches. Each row then turns its entries into a mask of inside cells,
 * adds the mask to running column heights and scans those heights with a stack. The file entry
 * point checks and loads the vertices of one polygon, then hands them to that search, and a
 * rectangle with min above max means that nothing was found.
 */
#include "profiles/slab/QuadrottoMassimo.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <memory>

// The slab command tests this before the call and ignores the returned bool, so a replacement
// reports failure by leaving min > max in the outputs.
std::function<bool(const char*, int*, int*, int*, int*)> sostitutoQuadrottoMassimo;

namespace {

// What one edge gives one row of cells: its crossing of the row's centre line and the columns
// whose interior it meets.
struct TrattoRigaQuadrotto
{
    double x = 0;
    int primo = 0, ultimo = -1;
};

// Integer division truncates towards zero, so a negative quotient with a remainder needs one less:
// -7 / 2 gives -3 and becomes -4.
long long DividiInBassoQuadrotto(long long a, long long b) // b > 0
{
    long long q = a / b;
    if ((a % b != 0) && (a < 0)) --q;
    return q;
}

long long DividiInAltoQuadrotto(long long a, long long b) { return -DividiInBassoQuadrotto(-a, b); }

} // namespace

RettangoloIntero RettangoloMassimoInPoligono(const std::vector<VerticeIntero>& ingresso)
{
    RettangoloIntero migliore;
    std::vector<VerticeIntero> v(ingresso);
    // The repeated closing vertex goes first, so that the size test below counts real corners.
    if (v.size() >= 2 && v.front().x == v.back().x && v.front().y == v.back().y) v.pop_back();
    if (v.size() < 3) return migliore;
    long long x0 = LLONG_MAX, y0 = LLONG_MAX, x1 = LLONG_MIN, y1 = LLONG_MIN;
    for (const VerticeIntero& p : v) {
        x0 = std::min<long long>(x0, p.x);
        y0 = std::min<long long>(y0, p.y);
        x1 = std::max<long long>(x1, p.x);
        y1 = std::max<long long>(y1, p.y);
    }
    const long long larghezza = x1 - x0, altezza = y1 - y0;
    if (larghezza <= 0 || altezza <= 0 || larghezza * altezza > MASSIMO_CELLE_GRIGLIA) return migliore;
    const int W = int(larghezza), H = int(altezza);

    // Rows crossed by each non-horizontal edge, gathered row by row (counted first, then filled).
    std::vector<int> inizio(size_t(H) + 1, 0);
    const size_t n = v.size();
    for (size_t i = 0; i < n; ++i) {
        const VerticeIntero& a = v[i];
        const VerticeIntero& b = v[(i + 1) % n];
        if (a.y == b.y) continue;
        // Row r lies between y0 + r and y0 + r + 1, so with y0 = 0 an edge from y = 2 to y = 5
        // belongs to rows 2, 3 and 4. Counting at r + 1 lets the running sum turn counts into
        // start positions.
        const int r0 = int(std::min(a.y, b.y) - y0), r1 = int(std::max(a.y, b.y) - y0);
        for (int r = r0; r < r1; ++r) ++inizio[size_t(r) + 1];
    }
    // Row counts 2, 2, 4 become starts 0, 2, 4, 8: the entries of row r fill [inizio[r], inizio[r
    // + 1]).
    for (int r = 0; r < H; ++r) inizio[size_t(r) + 1] += inizio[size_t(r)];
    std::vector<TrattoRigaQuadrotto> tratti(size_t(inizio[size_t(H)]));
    std::vector<int> riempiti(inizio.begin(), inizio.end() - 1);
    for (size_t i = 0; i < n; ++i) {
        VerticeIntero a = v[i], b = v[(i + 1) % n];
        if (a.y == b.y) continue;
        // Upward direction makes D positive, which the rounding divisions need.
        if (a.y > b.y) std::swap(a, b);
        // Relative coordinates; x at height y is (ax·D + (y − ay)·dx) / D exactly.
        const long long ax = a.x - x0, ay = a.y - y0, by = b.y - y0;
        const long long D = by - ay, dx = (long long)b.x - a.x;
        for (long long y = ay; y < by; ++y) {
            // n0 and n1 are the edge's x at the bottom and top of the row, times D. For an edge
            // from (0, 0) to (3, 2), row 0 has 0 and 3 over D = 2: the crossing is 0.75 and the
            // columns are 0 to 1. A vertical edge gives an empty range, since it runs along a cell
            // border.
            const long long n0 = ax * D + (y - ay) * dx, n1 = n0 + dx;
            const long long basso = std::min(n0, n1), alto = std::max(n0, n1);
            TrattoRigaQuadrotto t;
            t.x = double(n0 + n1) / double(2 * D);
            // Columns c whose open interval (c, c + 1) meets [basso / D, alto / D].
            t.primo = int(std::max<long long>(0, DividiInBassoQuadrotto(basso, D)));
            t.ultimo = int(std::min<long long>(W - 1, DividiInAltoQuadrotto(alto, D) - 1));
            tratti[size_t(riempiti[size_t(y)]++)] = t;
        }
    }

    std::vector<unsigned char> dentro(static_cast<size_t>(W));
    std::vector<int> colonne(static_cast<size_t>(W) + 1, 0);
    std::vector<int> pila;
    pila.reserve(size_t(W) + 1);
    std::vector<double> incroci;
    long long areaMigliore = 0;
    for (int r = 0; r < H; ++r) {
        const auto primo = tratti.begin() + inizio[size_t(r)], fine = tratti.begin() + inizio[size_t(r) + 1];
        incroci.clear();
        for (auto it = primo; it != fine; ++it) incroci.push_back(it->x);
        std::sort(incroci.begin(), incroci.end());
        std::fill(dentro.begin(), dentro.end(), 0);
        // Centre lines lie at half-integer heights and meet no vertex, so a closed outline crosses
        // them an even number of times and the sorted crossings pair up.
        for (size_t k = 0; k + 1 < incroci.size(); k += 2) {
            // Centres c + 0.5 strictly between the two crossings.
            const long long c0 = std::max<long long>(0, (long long)std::floor(incroci[k] - 0.5) + 1);
            const long long c1 = std::min<long long>(W - 1, (long long)std::ceil(incroci[k + 1] - 0.5) - 1);
            for (long long c = c0; c <= c1; ++c) dentro[size_t(c)] = 1;
        }
        // Must follow the filling: a slanted edge can cut a cell whose centre is inside, like
        // column 1 in a row where the edge runs from x = 0 to 1.5.
        for (auto it = primo; it != fine; ++it)
            for (int c = it->primo; c <= it->ultimo; ++c) dentro[size_t(c)] = 0;

        for (int c = 0; c < W; ++c) colonne[size_t(c)] = dentro[size_t(c)] ? colonne[size_t(c)] + 1 : 0;
        // Height 0 past the last column forces the stack to empty at c = W, so rectangles reaching
        // the right border are measured too.
        colonne[size_t(W)] = 0;
        pila.clear();
        for (int c = 0; c <= W; ++c) {
            // Heights 2, 3, 2 show the scan: at c = 2 column 1 gives 3 x 1 and column 0 gives 2 x
            // 2; at c = 3 column 2 finds the stack empty, starts at 0 and gives 2 x 3 = 6. Popping
            // equal heights early loses nothing, because the last of them covers the full width.
            while (!pila.empty() && colonne[size_t(pila.back())] >= colonne[size_t(c)]) {
                const int h = colonne[size_t(pila.back())];
                pila.pop_back();
                const int sinistra = pila.empty() ? 0 : pila.back() + 1;
                const long long area = (long long)h * (c - sinistra);
                if (area > areaMigliore) {
                    areaMigliore = area;
                    migliore.xmin = int(x0 + sinistra);
                    migliore.xmax = int(x0 + c);
                    migliore.ymax = int(y0 + r + 1);
                    migliore.ymin = int(y0 + r + 1 - h);
                }
            }
            pila.push_back(c);
        }
    }
    return migliore;
}

namespace {
struct ChiudiFileQuadrotto
{
    void operator()(std::FILE* f) const { std::fclose(f); }
};
// Vertex lines beyond this are no slab outline the program writes.
constexpr long MASSIMO_VERTICI_SCAMBIO = 50'000'000;
} // namespace

bool QuadrottoMassimoInPoligono(const char* percorso, int* xmin, int* ymin, int* xmax, int* ymax)
{
    const RettangoloIntero nessuno;
    int* uscite[] = {xmin, ymin, xmax, ymax};
    const int valori[] = {nessuno.xmin, nessuno.ymin, nessuno.xmax, nessuno.ymax};
    // Runs before the null test, so a caller who passes one null pointer still finds the other
    // outputs invalid.
    for (int i = 0; i < 4; ++i)
        if (uscite[i]) *uscite[i] = valori[i];
    if (!percorso || !xmin || !ymin || !xmax || !ymax) return false;
    std::unique_ptr<std::FILE, ChiudiFileQuadrotto> f(std::fopen(percorso, "r"));
    if (!f) return false;
    long poligoni = 0, righe = 0, costante = 0;
    double area = 0;
    if (std::fscanf(f.get(), "%ld", &poligoni) != 1 || poligoni < 1) return false;
    if (std::fscanf(f.get(), "%ld %lf %ld", &righe, &area, &costante) != 3) return false;
    // Four lines are the least for a closed outline: three corners and the first one again.
    if (righe < 4 || righe > MASSIMO_VERTICI_SCAMBIO) return false;
    std::vector<VerticeIntero> vertici;
    vertici.reserve(size_t(righe));
    for (long i = 0; i < righe; ++i) {
        long x = 0, y = 0;
        if (std::fscanf(f.get(), "%ld %ld", &x, &y) != 2) return false;
        // Half the int range on either side keeps every difference of two coordinates within an
        // int, as the rectangle's own methods subtract in int.
        if (x < INT_MIN / 2 || x > INT_MAX / 2 || y < INT_MIN / 2 || y > INT_MAX / 2) return false;
        vertici.push_back(VerticeIntero{int(x), int(y)});
    }
    const RettangoloIntero r = RettangoloMassimoInPoligono(vertici);
    if (!r.Valido()) return false;
    *xmin = r.xmin;
    *ymin = r.ymin;
    *xmax = r.xmax;
    *ymax = r.ymax;
    return true;
}
