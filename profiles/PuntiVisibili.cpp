// The profile's characteristic points seen from one side, and how often a ray from a point
// meets the profile.
#include <algorithm>
#include <cmath>
#include <vector>

#include "profiles/CProfilo.h"

namespace {

constexpr double TOLLERANZA_VISIBILI = 0.0002;

struct RaggioVisibili
{
    CPuntoXYZ origine;
    double dx, dy;
    // Along the ray and across it.
    double Lungo(double x, double y) const { return (x - origine.x) * dx + (y - origine.y) * dy; }
    double Attraverso(double x, double y) const { return (x - origine.x) * dy - (y - origine.y) * dx; }
};

bool AngoloNellArcoVisibili(const ElementoGeometrico& g, double angolo, double margine)
{
    const double ampiezza = NormalizzaAngolo(g.angolo2 - g.angolo1);
    const double da = NormalizzaAngolo(angolo - g.angolo1);
    return da <= ampiezza + margine || da >= DUE_PI - margine;
}

// Where the member meets the ray beyond its start, as distances along it (a collinear run by its
// far end).
void IncontriRaggioVisibili(CEnte* e, const RaggioVisibili& r, std::vector<double>& incontri)
{
    const GeometriaEnte& g = e->geometria;
    const double t = TOLLERANZA_VISIBILI;
    if (e->Tipo() == ENTE_ARCO || e->Tipo() == ENTE_CERCHIO) {
        const double raggio = std::fabs(g.raggio);
        const double wx = r.origine.x - g.xc, wy = r.origine.y - g.yc;
        const double b = wx * r.dx + wy * r.dy;
        const double c = wx * wx + wy * wy - raggio * raggio;
        double disc = b * b - c;
        // A ray touching the circle within the tolerance counts as meeting it.
        const double margineDisc = 2 * raggio * t;
        if (disc < -margineDisc) return;
        disc = std::max(disc, 0.0);
        const double s = std::sqrt(disc);
        const bool tangente = disc < margineDisc;
        const double radici[2] = {tangente ? -b : -b - s, -b + s};
        for (int k = 0; k < (tangente ? 1 : 2); ++k) {
            const double v = radici[k];
            if (v <= t) continue;
            if (e->Tipo() == ENTE_ARCO) {
                const double x = r.origine.x + v * r.dx, y = r.origine.y + v * r.dy;
                const double a = NormalizzaAngolo(std::atan2(y - g.yc, x - g.xc));
                if (!AngoloNellArcoVisibili(g, a, raggio > 0 ? t / raggio : 0)) continue;
            }
            incontri.push_back(v);
        }
        return;
    }
    CPuntoXYZ a, b;
    if (!e->PuntoIniziale(a)) return;
    if (!e->PuntoFinale(b)) b = a;
    const double ua = r.Attraverso(a.x, a.y), ub = r.Attraverso(b.x, b.y);
    const double va = r.Lungo(a.x, a.y), vb = r.Lungo(b.x, b.y);
    double v = -1;
    if (std::fabs(ua) < t && std::fabs(ub) < t) v = std::max(va, vb);
    else if (std::fabs(ua) < t) v = va;
    else if (std::fabs(ub) < t) v = vb;
    else if ((ua > 0) != (ub > 0)) v = va + ua / (ua - ub) * (vb - va);
    if (v > t) incontri.push_back(v);
}

void PuntiCaratteristiciVisibili(CEnte* e, std::vector<CPuntoXYZ>& punti)
{
    const GeometriaEnte& g = e->geometria;
    CPuntoXYZ p;
    if (e->Tipo() == ENTE_ARCO || e->Tipo() == ENTE_CERCHIO) {
        const double raggio = std::fabs(g.raggio);
        for (int q = 0; q < 4; ++q) {
            const double a = q * MEZZO_PI;
            if (e->Tipo() == ENTE_ARCO && !AngoloNellArcoVisibili(g, a, 0)) continue;
            punti.emplace_back(g.xc + raggio * std::cos(a), g.yc + raggio * std::sin(a), 0);
        }
        if (e->Tipo() == ENTE_CERCHIO) return;
    }
    if (e->PuntoIniziale(p)) punti.push_back(p);
    if (e->PuntoFinale(p)) punti.push_back(p);
}

} // namespace

int CProfilo::IncontriRaggio(CPuntoXYZ punto, double angolo)
{
    const RaggioVisibili r{punto, std::cos(angolo), std::sin(angolo)};
    std::vector<double> incontri;
    for (INT_PTR i = 0; i < GetSize(); ++i) {
        CEnte* e = GetAt(i);
        if (e && !e->Cancellato()) IncontriRaggioVisibili(e, r, incontri);
    }
    // A vertex two members share is met once.
    std::sort(incontri.begin(), incontri.end());
    int conta = 0;
    for (size_t k = 0; k < incontri.size(); ++k)
        if (k == 0 || incontri[k] - incontri[k - 1] > TOLLERANZA_VISIBILI) ++conta;
    return conta;
}

int CProfilo::PuntiVisibili(double angolo, CArrayPunti& punti)
{
    punti.RemoveAll();
    std::vector<CPuntoXYZ> candidati;
    for (INT_PTR i = 0; i < GetSize(); ++i) {
        CEnte* e = GetAt(i);
        if (e && !e->Cancellato()) PuntiCaratteristiciVisibili(e, candidati);
    }
    // Across a view from above or below the order is by x, otherwise by y.
    const bool perX = std::fabs(std::sin(angolo)) >= std::fabs(std::cos(angolo));
    auto chiave = [&](const CPuntoXYZ& p) { return perX ? p.x : p.y; };
    auto altra = [&](const CPuntoXYZ& p) { return perX ? p.y : p.x; };
    std::sort(candidati.begin(), candidati.end(), [&](const CPuntoXYZ& a, const CPuntoXYZ& b) {
        return chiave(a) != chiave(b) ? chiave(a) < chiave(b) : altra(a) < altra(b);
    });
    std::vector<CPuntoXYZ> unici;
    for (const CPuntoXYZ& p : candidati) {
        bool doppio = false;
        // Equal points lie within the tolerance along the sort key: look back only that far.
        for (auto it = unici.rbegin(); it != unici.rend() && chiave(p) - chiave(*it) <= TOLLERANZA_VISIBILI; ++it)
            if (std::fabs(altra(p) - altra(*it)) <= TOLLERANZA_VISIBILI) {
                doppio = true;
                break;
            }
        if (!doppio) unici.push_back(p);
    }
    for (const CPuntoXYZ& p : unici)
        if (IncontriRaggio(p, angolo) == 0) punti.Add(p);
    if (unici.empty()) return 0;
    // The extremes across the view stand first and last, each by its point nearest the viewer,
    // seen or not (the side of a rounded corner shows nothing from above).
    const double dx = std::cos(angolo), dy = std::sin(angolo);
    auto estremo = [&](double valore) {
        const CPuntoXYZ* scelto = nullptr;
        for (const CPuntoXYZ& p : unici)
            if (std::fabs(chiave(p) - valore) <= TOLLERANZA_VISIBILI &&
                (!scelto || p.x * dx + p.y * dy > scelto->x * dx + scelto->y * dy))
                scelto = &p;
        return *scelto;
    };
    const double minimo = chiave(unici.front()), massimo = chiave(unici.back());
    if (punti.GetSize() == 0 || chiave(punti[0]) - minimo > TOLLERANZA_VISIBILI) punti.InsertAt(0, estremo(minimo));
    if (massimo - minimo > TOLLERANZA_VISIBILI &&
        massimo - chiave(punti[punti.GetSize() - 1]) > TOLLERANZA_VISIBILI)
        punti.Add(estremo(massimo));
    return static_cast<int>(punti.GetSize());
}
