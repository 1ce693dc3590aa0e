// The largest axis-parallel rectangle inside a polygon with integer vertices, on the integer
// grid: the polygon is rasterised into unit cells lying wholly inside it, and the largest
// rectangle of that binary matrix is found row by row from column heights with a stack.
#pragma once

#include <functional>
#include <vector>

struct VerticeIntero
{
    int x = 0, y = 0;
};

struct RettangoloIntero
{
    // Invalid until set: min > max.
    int xmin = 1, ymin = 1, xmax = 0, ymax = 0;
    bool Valido() const { return xmin < xmax && ymin < ymax; }
    long long Area() const { return Valido() ? (long long)(xmax - xmin) * (ymax - ymin) : 0; }
};

// Grids larger than this many cells are refused (nothing found) instead of exhausting memory.
constexpr long long MASSIMO_CELLE_GRIGLIA = 64LL * 1024 * 1024;

// The polygon is closed implicitly (a repeated first vertex at the end is allowed). Inside is
// taken by the even-odd rule; a cell counts when its interior meets no edge and its centre is
// inside. The first largest rectangle found (lowest top row, then leftmost) is answered; an
// invalid rectangle when no cell is inside.
RettangoloIntero RettangoloMassimoInPoligono(const std::vector<VerticeIntero>& vertici);

// Reads the exchange file (polygon count, then per polygon "n area 1" and n vertex lines) and
// answers the rectangle of its first polygon through the four integers. They are set invalid
// (min > max) first; false when the file cannot be read or nothing fits.
bool QuadrottoMassimoInPoligono(const char* percorso, int* xmin, int* ymin, int* xmax, int* ymax);

// What the slab command calls; tests put a stand-in here. Empty: QuadrottoMassimoInPoligono.
extern std::function<bool(const char*, int*, int*, int*, int*)> sostitutoQuadrottoMassimo;
