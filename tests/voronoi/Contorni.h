// Site lists for the engine built from polygons and arcs: the outer contour counter-clockwise,
// the holes clockwise, each entity marked with its contour number.
#pragma once

#include <cmath>
#include <memory>
#include <vector>

#include "entities/CArco.h"
#include "entities/CSegmento.h"
#include "profiles/CProfilo.h"

struct Vertice
{
    double x, y;
    double bombatura = 0; // tangent of a quarter of the arc's sweep to the next vertex (0: a segment)
};

class Contorni
{
public:
    ~Contorni()
    {
        for (CEnte* e : enti) delete e;
        for (CEnte* e : originali) delete e;
    }
    // One contour; antiorario says how it must run, the vertices are reversed when needed.
    void Aggiungi(std::vector<Vertice> v, bool antiorario)
    {
        double area = 0;
        for (size_t i = 0; i < v.size(); ++i) {
            const Vertice &a = v[i], &b = v[(i + 1) % v.size()];
            area += a.x * b.y - b.x * a.y;
        }
        if ((area > 0) != antiorario) {
            std::vector<Vertice> r;
            for (size_t i = v.size(); i-- > 0;) {
                Vertice w = v[i];
                w.bombatura = -v[(i + v.size() - 1) % v.size()].bombatura;
                r.push_back(w);
            }
            v = r;
        }
        for (size_t i = 0; i < v.size(); ++i) {
            const Vertice &a = v[i], &b = v[(i + 1) % v.size()];
            CEnte* e;
            if (a.bombatura == 0) {
                e = new CSegmento(a.x, a.y, 0, b.x, b.y, 0);
            } else {
                const double ampiezza = 4 * std::atan(a.bombatura);
                const double corda = std::hypot(b.x - a.x, b.y - a.y);
                const double r = corda / (2 * std::sin(std::fabs(ampiezza) / 2));
                const double mx = (a.x + b.x) / 2, my = (a.y + b.y) / 2;
                const double h = r * std::cos(ampiezza / 2);
                const double ux = (b.x - a.x) / corda, uy = (b.y - a.y) / corda;
                const double s = ampiezza > 0 ? 1 : -1;
                const double cx = mx - uy * h * s, cy = my + ux * h * s;
                const double t1 = std::atan2(a.y - cy, a.x - cx), t2 = std::atan2(b.y - cy, b.x - cx);
                e = ampiezza > 0 ? new CArco(cx, cy, 0, r, t1, t2) : new CArco(cx, cy, 0, -r, t2, t1);
            }
            e->marca = contorno;
            enti.push_back(e);
            originali.push_back(e->Clona());
            profilo.Add(e);
        }
        poligoni.push_back(v);
        ++contorno;
    }
    // A circle cut into four flagged quarter arcs.
    void Cerchio(double cx, double cy, double r, bool antiorario)
    {
        for (int k = 0; k < 4; ++k) {
            const int q = antiorario ? k : 3 - k;
            const double a1 = q * M_PI / 2, a2 = (q + 1) * M_PI / 2;
            CArco* e = new CArco(cx, cy, 0, antiorario ? r : -r, a1, a2);
            e->geometria.flag |= 1;
            e->marca = contorno;
            enti.push_back(e);
            originali.push_back(e->Clona());
            profilo.Add(e);
        }
        ++contorno;
    }
    CProfilo profilo;
    std::vector<CEnte*> enti;
    // Copies as built: construction moves the ends of the entities it cuts.
    std::vector<CEnte*> originali;
    std::vector<std::vector<Vertice>> poligoni;
    int contorno = 0;
};

inline std::vector<Vertice> Rettangolo(double x0, double y0, double x1, double y1)
{
    return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

// A star of 20 points 50 long between inner corners 1 from the centre.
inline std::vector<Vertice> StellaSottile()
{
    std::vector<Vertice> v;
    for (int i = 0; i < 40; ++i) {
        const double a = M_PI * i / 20, r = i % 2 ? 1.0 : 50.0;
        v.push_back({r * std::cos(a), r * std::sin(a)});
    }
    return v;
}
