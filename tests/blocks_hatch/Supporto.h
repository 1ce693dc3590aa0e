// Boundaries and measures shared by the hatch tests.
#pragma once

#include <cmath>
#include <initializer_list>
#include <utility>

#include "blocks/hatch/CCampitura.h"
#include "entities/CArco.h"
#include "entities/CCerchio.h"
#include "entities/CSegmento.h"
#include "profiles/CProfilo.h"

// A closed polygon through the points, in their order.
inline CProfilo* Poligono(std::initializer_list<std::pair<double, double>> punti)
{
    auto* p = new CProfilo;
    const auto* v = punti.begin();
    const size_t n = punti.size();
    for (size_t i = 0; i < n; ++i) {
        const auto& a = v[i];
        // The modulo closes the outline: with four points the last segment runs from point 3 back
        // to point 0.
        const auto& b = v[(i + 1) % n];
        p->Add(new CSegmento(a.first, a.second, 0, b.first, b.second, 0));
    }
    p->Ricalcola(0.0002);
    return p;
}

// With antiorario false the same corners are visited the other way round, still starting from (x0,
// y0).
inline CProfilo* Quadrato(double x0, double y0, double lato, bool antiorario = true)
{
    if (antiorario) return Poligono({{x0, y0}, {x0 + lato, y0}, {x0 + lato, y0 + lato}, {x0, y0 + lato}});
    return Poligono({{x0, y0}, {x0, y0 + lato}, {x0 + lato, y0 + lato}, {x0 + lato, y0}});
}

inline CProfilo* Cerchio(double x, double y, double r)
{
    auto* p = new CProfilo;
    p->Add(new CCerchio(x, y, 0, r));
    p->Ricalcola(0.0002);
    return p;
}

// A line-set hatch over the profiles, nested and computed.
inline CCampitura* CampituraLinee(std::initializer_list<CProfilo*> profili, double angolo, double distanza,
                                  double ox = 0, double oy = 0)
{
    auto* h = new CCampitura;
    // The hatch keeps the profiles passed in: callers create them with new and do not delete them.
    for (CProfilo* p : profili) h->contorni.Add(p);
    h->stileCampitura.tipoCampitura = CAMPITURA_LINEE;
    h->stileCampitura.angolo1 = angolo;
    h->stileCampitura.distanza1 = distanza;
    h->stileCampitura.origineX = ox;
    h->stileCampitura.origineY = oy;
    // Style and boundaries must be set by now, since Calcola builds the lines from them. The
    // caller owns the returned hatch.
    h->AnnidaProfili();
    h->Calcola();
    return h;
}

// Straight distance between the end points in the plane, so it is the true length for segments
// only; an arc would give its chord.
inline double Lunghezza(CEnte* e)
{
    return std::hypot(e->geometria.x2 - e->geometria.x1, e->geometria.y2 - e->geometria.y1);
}

// Adds up the computed fill lines, not the boundaries; an empty fill gives 0.
inline double LunghezzaTotale(CCampitura& h)
{
    double s = 0;
    for (INT_PTR i = 0; i < h.riempimento.GetSize(); ++i) s += Lunghezza(h.riempimento[i]);
    return s;
}
