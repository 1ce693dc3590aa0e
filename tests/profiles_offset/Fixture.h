// Small profiles built from corner lists; the profiles own their members.
#pragma once

#include <cmath>
#include <initializer_list>
#include <memory>
#include <random>
#include <utility>
#include <vector>

#include "entities/CArco.h"
#include "entities/CCerchio.h"
#include "entities/CPunto.h"
#include "entities/CSegmento.h"
#include "profiles/CProfilo.h"

constexpr double PI = 3.141592653589793;

struct ProfiloPosseduto
{
    CProfilo* p = nullptr;
    explicit ProfiloPosseduto(CProfilo* q = nullptr) : p(q) {}
    ~ProfiloPosseduto()
    {
        if (p) {
            p->EliminaEnti();
            delete p;
        }
    }
    ProfiloPosseduto(const ProfiloPosseduto&) = delete;
    ProfiloPosseduto& operator=(const ProfiloPosseduto&) = delete;
    CProfilo* operator->() const { return p; }
    CProfilo& operator*() const { return *p; }
};

inline void AggiungiSegmento(CProfilo& p, double x1, double y1, double x2, double y2)
{
    p.Add(new CSegmento(x1, y1, 0, x2, y2, 0));
}

// Counter-clockwise arc from angle a to b (radians) around (x, y); reversed when orario.
inline void AggiungiArco(CProfilo& p, double x, double y, double r, double a, double b, bool orario = false)
{
    CArco* arco = new CArco(x, y, 0, r, a, b);
    if (orario) arco->Inverti();
    p.Add(arco);
}

// Closed polygon through the corners, in the order given.
inline CProfilo* Poligono(std::initializer_list<std::pair<double, double>> vertici)
{
    CProfilo* p = new CProfilo;
    auto it = vertici.begin();
    std::pair<double, double> primo = *it, prec = *it;
    for (++it; it != vertici.end(); ++it) {
        AggiungiSegmento(*p, prec.first, prec.second, it->first, it->second);
        prec = *it;
    }
    AggiungiSegmento(*p, prec.first, prec.second, primo.first, primo.second);
    p->Ricalcola(0.0002);
    return p;
}

inline CProfilo* Quadrato(double lato, bool orario = false)
{
    if (orario) return Poligono({{0, 0}, {0, lato}, {lato, lato}, {lato, 0}});
    return Poligono({{0, 0}, {lato, 0}, {lato, lato}, {0, lato}});
}

inline CProfilo* Cerchio(double r, bool orario = false)
{
    CProfilo* p = new CProfilo;
    p->Add(new CCerchio(0, 0, 0, orario ? -r : r));
    p->Ricalcola(0.0002);
    return p;
}

// Counter-clockwise rectangle w × h with corners rounded by tangent arcs of radius r.
inline CProfilo* RettangoloArrotondato(double w, double h, double r)
{
    constexpr double q = 1.5707963267948966;
    CProfilo* p = new CProfilo;
    AggiungiSegmento(*p, r, 0, w - r, 0);
    AggiungiArco(*p, w - r, r, r, 3 * q, 0);
    AggiungiSegmento(*p, w, r, w, h - r);
    AggiungiArco(*p, w - r, h - r, r, 0, q);
    AggiungiSegmento(*p, w - r, h, r, h);
    AggiungiArco(*p, r, h - r, r, q, 2 * q);
    AggiungiSegmento(*p, 0, h - r, 0, r);
    AggiungiArco(*p, r, r, r, 2 * q, 3 * q);
    p->Ricalcola(0.0002);
    return p;
}

inline int ContaTipo(const CProfilo& p, int tipo)
{
    int n = 0;
    for (INT_PTR i = 0; i < p.GetSize(); ++i)
        if (p.GetAt(i)->Tipo() == tipo) ++n;
    return n;
}

// Every member starts where the one before it ends (points skipped), the closing pair too.
inline bool Continuo(const CProfilo& p, double tol = 0.001)
{
    const CEnte* prec = nullptr;
    const CEnte* primo = nullptr;
    for (INT_PTR i = 0; i < p.GetSize(); ++i) {
        const CEnte* e = p.GetAt(i);
        if (e->Tipo() != ENTE_SEGMENTO && e->Tipo() != ENTE_ARCO) continue;
        if (!primo) primo = e;
        if (prec && std::hypot(prec->geometria.x2 - e->geometria.x1, prec->geometria.y2 - e->geometria.y1) > tol)
            return false;
        prec = e;
    }
    if (p.Chiuso && primo && prec)
        return std::hypot(prec->geometria.x2 - primo->geometria.x1, prec->geometria.y2 - primo->geometria.y1) <= tol;
    return true;
}

struct Vertice
{
    double x, y;
};

// Closed polygon of segments through the corners, in the order given.
inline CProfilo* DaVertici(const std::vector<Vertice>& v)
{
    CProfilo* p = new CProfilo;
    for (size_t i = 0; i < v.size(); ++i) {
        const Vertice& a = v[i];
        const Vertice& b = v[(i + 1) % v.size()];
        AggiungiSegmento(*p, a.x, a.y, b.x, b.y);
    }
    p->Ricalcola(0.0002);
    return p;
}

// A counter-clockwise skyline on the unit grid: columns of random whole widths and heights standing on
// the x axis, only the corners that turn kept.
inline std::vector<Vertice> Skyline(std::mt19937& caso, int colonne, int larghezzaMassima, int altezzaMinima,
                                    int altezzaMassima)
{
    std::uniform_int_distribution<int> larghezza(1, larghezzaMassima), altezza(altezzaMinima, altezzaMassima);
    std::vector<Vertice> v = {{0, 0}};
    double x = 0;
    std::vector<Vertice> tetto;
    for (int colonna = 0; colonna < colonne; ++colonna) {
        const double h = altezza(caso);
        tetto.push_back({x, h});
        x += larghezza(caso);
        tetto.push_back({x, h});
    }
    v.push_back({x, 0});
    for (auto it = tetto.rbegin(); it != tetto.rend(); ++it)
        if (it->x != v.back().x || it->y != v.back().y) v.push_back(*it);
    std::vector<Vertice> w;
    for (size_t i = 0; i < v.size(); ++i) {
        const Vertice& a = v[(i + v.size() - 1) % v.size()];
        const Vertice& b = v[i];
        const Vertice& c = v[(i + 1) % v.size()];
        if ((b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x) != 0) w.push_back(b);
    }
    return w;
}
