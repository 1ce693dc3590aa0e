// Small builders of profiles for the position, splitting and synchronising tests.
#pragma once

#include <initializer_list>
#include <utility>
#include <vector>

#include "entities/CArco.h"
#include "entities/CCerchio.h"
#include "entities/CSegmento.h"
#include "profiles/CProfilo.h"
#include "support/PuntiEnte.h"

// A profile that deletes its members with itself.
class ProfiloTest : public CProfilo
{
public:
    ProfiloTest() = default;
    ~ProfiloTest() override { EliminaEnti(); }
};

// Output profiles of a split, deleted with their members.
struct ProfiliTest : CArrayProfili
{
    ~ProfiliTest() override
    {
        for (INT_PTR i = 0; i < GetSize(); ++i) {
            GetAt(i)->EliminaEnti();
            delete GetAt(i);
        }
    }
};

// Segments through the points in order; closed adds the segment back to the first point.
inline void Poligonale(CProfilo& p, std::initializer_list<std::pair<double, double>> punti, bool chiuso)
{
    std::vector<std::pair<double, double>> v(punti);
    for (size_t i = 0; i + 1 < v.size(); ++i)
        p.Add(new CSegmento(v[i].first, v[i].second, 0, v[i + 1].first, v[i + 1].second, 0));
    if (chiuso) p.Add(new CSegmento(v.back().first, v.back().second, 0, v.front().first, v.front().second, 0));
    p.Ricalcola(0.0002);
}

// The 10 × 10 square from the origin, counter-clockwise.
inline void Quadrato(CProfilo& p, double lato = 10, double x = 0, double y = 0)
{
    p.Add(new CSegmento(x, y, 0, x + lato, y, 0));
    p.Add(new CSegmento(x + lato, y, 0, x + lato, y + lato, 0));
    p.Add(new CSegmento(x + lato, y + lato, 0, x, y + lato, 0));
    p.Add(new CSegmento(x, y + lato, 0, x, y, 0));
    p.Ricalcola(0.0002);
}

// Every member starts where the one before ends.
inline bool Concatenato(CProfilo& p, double tolleranza = 1e-6)
{
    for (INT_PTR i = 1; i < p.GetSize(); ++i)
        if (Fine(p.GetAt(i - 1)).DistanzaPiana(Inizio(p.GetAt(i))) > tolleranza) return false;
    return true;
}
