// Profiles built from points for the record and shape tests; they own their members.
#pragma once

#include <cmath>
#include <memory>
#include <vector>

#include "entities/CArco.h"
#include "entities/CCerchio.h"
#include "entities/CSegmento.h"
#include "geometry/Trasformazione.h"
#include "profiles/CProfilo.h"

struct EliminaProfilo
{
    void operator()(CProfilo* p) const
    {
        p->EliminaEnti();
        delete p;
    }
};
using Profilo = std::unique_ptr<CProfilo, EliminaProfilo>;

struct Vertice
{
    double x, y;
};

inline Profilo NuovoProfilo() { return Profilo(new CProfilo); }

// Segments through the vertices in order, closed back to the first when asked.
inline Profilo Poligono(const std::vector<Vertice>& v, bool chiuso = true, COLORREF colore = 0)
{
    Profilo p = NuovoProfilo();
    const size_t n = v.size();
    for (size_t i = 0; i + (chiuso ? 0 : 1) < n; ++i) {
        const Vertice& a = v[i];
        const Vertice& b = v[(i + 1) % n];
        auto* s = new CSegmento(CPuntoXYZ(a.x, a.y), CPuntoXYZ(b.x, b.y));
        s->ImpostaColore(colore);
        p->Add(s);
    }
    p->Ricalcola(0.0002);
    return p;
}

inline Trasformazione Rotazione(double angolo, double tx = 0, double ty = 0)
{
    Trasformazione t;
    InizializzaTrasformazione(&t);
    ImpostaPernoTrasformazione(&t, 0, 0);
    ImpostaDestinazioneTrasformazione(&t, tx, ty);
    ImpostaAngoloTrasformazione(&t, angolo);
    return t;
}

// A copy moved by the transform and starting at member 'inizio'.
inline Profilo CopiaTrasformata(CProfilo& p, const Trasformazione& t, int inizio = 0)
{
    Profilo q = NuovoProfilo();
    const int n = static_cast<int>(p.GetSize());
    for (int k = 0; k < n; ++k) {
        CEnte* e = p.GetAt((k + inizio) % n)->Clona();
        e->Trasforma(t);
        q->Add(e);
    }
    q->Ricalcola(0.0002);
    return q;
}

inline bool Vicino(double a, double b, double t = 1e-9) { return std::fabs(a - b) <= t; }
