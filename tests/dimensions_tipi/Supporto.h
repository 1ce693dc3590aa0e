// A stroke font of fixed glyphs, a style using it, and readers of a dimension's members and
// arrow placements for the tests of the dimension kinds.
#pragma once

#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "support/Messaggi.h"
#include "dimensions/CQuota.h"
#include "dimensions/TestiQuota.h"
#include "../dimensions/FontQuotaProva.h"
#include "entities/CSegmento.h"

// A style with the test font, arrow height 5.0.
struct AmbienteTipi : AmbienteFontQuota
{
    AmbienteTipi() : AmbienteFontQuota(5.0) {}
};

struct Segmento
{
    double x1, y1, x2, y2;
};

inline Segmento LeggiSegmento(const CEnte* e)
{
    return {e->geometria.x1, e->geometria.y1, e->geometria.x2, e->geometria.y2};
}

// The members of one group, in order.
inline std::vector<CEnte*> MembriGruppo(CQuota& q, int gruppo)
{
    std::vector<CEnte*> r;
    for (INT_PTR i = 0; i < q.membri.GetSize(); ++i)
        if (CQuota::GruppoMembro(q.membri.GetAt(i)) == gruppo) r.push_back(q.membri.GetAt(i));
    return r;
}

struct Freccia
{
    double x, y, angolo;
};

inline std::vector<Freccia> Frecce(CQuota& q)
{
    std::vector<Freccia> r;
    q.punti.AzzeraCursore();
    while (q.punti.Successivo()) r.push_back({q.punti.x, q.punti.y, q.punti.angolo});
    return r;
}

inline double Normale(double a) { return NormalizzaAngolo(a); }

inline bool Valida(const CQuota& q) { return q.Tipo() == ENTE_QUOTA; }

// The same segment in either direction.
inline bool StessoSegmento(const Segmento& s, double x1, double y1, double x2, double y2, double t = 1e-6)
{
    auto vicini = [t](double a, double b, double c, double d) {
        return std::fabs(a - c) < t && std::fabs(b - d) < t;
    };
    return (vicini(s.x1, s.y1, x1, y1) && vicini(s.x2, s.y2, x2, y2)) ||
           (vicini(s.x1, s.y1, x2, y2) && vicini(s.x2, s.y2, x1, y1));
}

#define EXPECT_PUNTO(p, px, py)          \
    do {                                 \
        EXPECT_NEAR((p).x, (px), 1e-6);  \
        EXPECT_NEAR((p).y, (py), 1e-6);  \
    } while (0)
