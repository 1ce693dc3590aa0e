// Small profiles built from entities for the nesting and profile-operation tests.
#pragma once

#include <memory>
#include <vector>

#include "entities/CArco.h"
#include "entities/CCerchio.h"
#include "entities/CSegmento.h"
#include "profiles/CProfilo.h"

// Deletes the members with the profile.
struct EliminaProfilo
{
    void operator()(CProfilo* p) const
    {
        if (!p) return;
        p->EliminaEnti();
        delete p;
    }
};
using ProfiloPtr = std::unique_ptr<CProfilo, EliminaProfilo>;

// A closed polygon of segments through the vertices, in the order given.
inline ProfiloPtr Poligono(const std::vector<CPuntoXYZ>& v, bool chiudi = true)
{
    ProfiloPtr p(new CProfilo);
    const size_t n = v.size();
    for (size_t i = 0; i + (chiudi ? 0 : 1) < n; ++i) p->Add(new CSegmento(v[i], v[(i + 1) % n]));
    p->Ricalcola(TOLLERANZA_GEOMETRICA);
    return p;
}

// The axis-aligned square of corner (x, y) and side l, starting at that corner.
inline ProfiloPtr Quadrato(double x, double y, double l, bool antiorario)
{
    std::vector<CPuntoXYZ> v{{x, y}, {x + l, y}, {x + l, y + l}, {x, y + l}};
    if (!antiorario) v = {{x, y}, {x, y + l}, {x + l, y + l}, {x + l, y}};
    return Poligono(v);
}

inline ProfiloPtr Cerchio(double x, double y, double r)
{
    ProfiloPtr p(new CProfilo);
    p->Add(new CCerchio(CPuntoXYZ(x, y), r));
    p->Ricalcola(TOLLERANZA_GEOMETRICA);
    return p;
}
