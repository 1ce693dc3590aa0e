// The joint side tests of a contact (SettorePuntoSpigolo at a point, RegionePuntoArco on an arc)
// with the cosines and sines of each site's lines taken once per site: a site meets many
// candidates, and the lines are the same for all of them. Same expressions, same results.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "geometry/ClassificazionePunti.h"
#include "geometry/ElementoGeometrico.h"
#include "geometry/RegoleNumeriche.h"

namespace detail
{
// A line's direction as SettorePuntoSpigolo and RegionePuntoArco measure from it.
struct DirezioneLato
{
    double coseno = 1, seno = 0;
};

inline DirezioneLato DirezioneAngolo(double theta) { return {std::cos(theta), std::sin(theta)}; }

// Signed distance of (x, y) from the line through (cx, cy) along d, positive on the left.
inline double DistanzaDaLato(double cx, double cy, const DirezioneLato& d, double x, double y)
{
    return d.coseno * (y - cy) - d.seno * (x - cx);
}

// The normals SettorePuntoSpigolo draws at an element's end and start.
inline double NormaleFineLato(const ElementoGeometrico& e)
{
    if (e.tipo == ELEMENTO_SEGMENTO) return std::atan2(e.y2 - e.y1, e.x2 - e.x1) - MEZZO_PI - PI_GRECO;
    return e.raggio > 0 ? e.angolo2 - PI_GRECO : e.angolo1;
}

inline double NormaleInizioLato(const ElementoGeometrico& e)
{
    if (e.tipo == ELEMENTO_SEGMENTO) return std::atan2(e.y2 - e.y1, e.x2 - e.x1) - MEZZO_PI - PI_GRECO;
    return e.raggio > 0 ? e.angolo1 - PI_GRECO : e.angolo2;
}

// The least and greatest DistanzaDaLato over a box (at its corners), as computed in doubles.
inline void DistanzeSuScatola(double cx, double cy, const DirezioneLato& d, double xmin, double ymin, double xmax,
                              double ymax, double* minima, double* massima)
{
    const double y0 = d.coseno * (ymin - cy), y1 = d.coseno * (ymax - cy);
    const double x0 = d.seno * (xmin - cx), x1 = d.seno * (xmax - cx);
    *minima = std::min(y0, y1) - std::max(x0, x1);
    *massima = std::max(y0, y1) - std::min(x0, x1);
}

// From a point site p between e1 and e2, the side test (SettoreLati) takes a contact's midpoint,
// halfway from p to the foot on the other site: a site whose box lies past one of the two lines by
// more than twice the tolerance, plus p's own offset from the line and a margin for the rounding
// of the coordinates, puts every such midpoint outside the sector.
class FuoriSettore
{
public:
    FuoriSettore() = default;
    FuoriSettore(const ElementoGeometrico& p, const ElementoGeometrico& e1, const DirezioneLato& fine1,
                 const ElementoGeometrico& e2, const DirezioneLato& inizio2)
        : x1(e1.x2), y1(e1.y2), x2(e2.x1), y2(e2.y1), n1(fine1), n2(inizio2),
          scala(1 + std::fabs(p.xc) + std::fabs(p.yc) + std::fabs(x1) + std::fabs(y1) + std::fabs(x2) + std::fabs(y2)),
          oltre1(2 * 0.001 + std::fabs(DistanzaDaLato(x1, y1, n1, p.xc, p.yc))),
          oltre2(2 * 0.001 + std::fabs(DistanzaDaLato(x2, y2, n2, p.xc, p.yc)))
    {
    }

    [[gnu::always_inline]] bool Fuori(const ElementoGeometrico& h) const { return Fuori(h.xmin, h.ymin, h.xmax, h.ymax); }

    // The same for a site's box given apart.
    [[gnu::always_inline]] bool Fuori(double xmin, double ymin, double xmax, double ymax) const
    {
        const double margine = 4e-9 * (scala + std::fabs(xmin) + std::fabs(xmax) + std::fabs(ymin) + std::fabs(ymax));
        double minima, massima;
        DistanzeSuScatola(x1, y1, n1, xmin, ymin, xmax, ymax, &minima, &massima);
        if (minima > oltre1 + margine) return true;
        DistanzeSuScatola(x2, y2, n2, xmin, ymin, xmax, ymax, &minima, &massima);
        return massima < -(oltre2 + margine);
    }

private:
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    DirezioneLato n1, n2;
    double scala = 0, oltre1 = 0, oltre2 = 0;
};

// SettorePuntoSpigolo(e1, e2, x, y) with the end normal of e1 and the start normal of e2 given.
inline int SettoreLati(const ElementoGeometrico& e1, const DirezioneLato& fine1, const ElementoGeometrico& e2,
                       const DirezioneLato& inizio2, double x, double y)
{
    return SettoreDaDistanze(DistanzaDaLato(e1.x2, e1.y2, fine1, x, y), DistanzaDaLato(e2.x1, e2.y1, inizio2, x, y));
}

// RegionePuntoArco(&arco, x, y) with the directions of the arc's two end angles given.
inline short RegioneLati(const ElementoGeometrico& arco, const DirezioneLato& a1, const DirezioneLato& a2, double x,
                         double y)
{
    const double dP = Ipotenusa(x - arco.xc, y - arco.yc);
    const double S = DifferenzaAngoloAntiorario(arco.angolo1, arco.angolo2);
    return RegioneDaDistanze(arco.raggio, S, dP, DistanzaDaLato(arco.xc, arco.yc, a1, x, y),
                             DistanzaDaLato(arco.xc, arco.yc, a2, x, y));
}

// The directions of each site, numbered as the caller's sites, taken at the first ask and kept
// until Svuota (every change of a site's geometry or number calls it).
class DirezioniSiti
{
public:
    void Svuota()
    {
        if (++timbro == 0) {
            voci.assign(voci.size(), Voce{});
            settori.assign(settori.size(), {0u, FuoriSettore{}});
            timbro = 1;
        }
    }

    // A point site's sector test (FuoriSettore), made by 'fai' at the first ask and kept in the
    // same way; the reference holds until the next ask.
    template <class Fai>
    [[gnu::always_inline]] const FuoriSettore& Settore(int s, Fai fai)
    {
        const size_t i = static_cast<size_t>(s);
        if (i < settori.size() && settori[i].first == timbro) return settori[i].second;
        FuoriSettore nuovo = fai();
        if (i >= settori.size()) settori.resize(i + 1, {0u, FuoriSettore{}});
        settori[i] = {timbro, nuovo};
        return settori[i].second;
    }

    // Changed by every Svuota: what was taken from the sites before is stale when it differs.
    uint32_t Timbro() const { return timbro; }

    // The end normal and the start normal; copies, as a later ask may move the kept ones.
    std::array<DirezioneLato, 2> Normali(int s, const ElementoGeometrico& e)
    {
        if (static_cast<size_t>(s) < voci.size() && voci[static_cast<size_t>(s)].timbroNormali == timbro)
            return voci[static_cast<size_t>(s)].normali;
        return NuoveNormali(s, e);
    }

    // The directions of angolo1 and angolo2, copied in the same way.
    std::array<DirezioneLato, 2> Angoli(int s, const ElementoGeometrico& e)
    {
        if (static_cast<size_t>(s) < voci.size() && voci[static_cast<size_t>(s)].timbroAngoli == timbro)
            return voci[static_cast<size_t>(s)].angoli;
        return NuoviAngoli(s, e);
    }

private:
    struct Voce
    {
        uint32_t timbroNormali = 0, timbroAngoli = 0;
        std::array<DirezioneLato, 2> normali, angoli;
    };

    // The first ask of a site since Svuota, apart: the kept answers are read inline.
    [[gnu::noinline]] std::array<DirezioneLato, 2> NuoveNormali(int s, const ElementoGeometrico& e)
    {
        Voce& v = Posto(s);
        v.timbroNormali = timbro;
        v.normali[0] = DirezioneAngolo(NormaleFineLato(e));
        // A segment's two normals are one.
        v.normali[1] = e.tipo == ELEMENTO_SEGMENTO ? v.normali[0] : DirezioneAngolo(NormaleInizioLato(e));
        return v.normali;
    }

    [[gnu::noinline]] std::array<DirezioneLato, 2> NuoviAngoli(int s, const ElementoGeometrico& e)
    {
        Voce& v = Posto(s);
        v.timbroAngoli = timbro;
        v.angoli[0] = DirezioneAngolo(e.angolo1);
        v.angoli[1] = DirezioneAngolo(e.angolo2);
        return v.angoli;
    }

    Voce& Posto(int s)
    {
        if (static_cast<size_t>(s) >= voci.size()) voci.resize(static_cast<size_t>(s) + 1);
        return voci[static_cast<size_t>(s)];
    }

    std::vector<Voce> voci;
    std::vector<std::pair<uint32_t, FuoriSettore>> settori;
    uint32_t timbro = 1;
};
} // namespace detail
