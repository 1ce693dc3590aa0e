// Small builders of profiles for the tests; the fixture deletes every member it made.
#pragma once

#include <cmath>
#include <initializer_list>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "entities/CArco.h"
#include "entities/CCerchio.h"
#include "entities/CPunto.h"
#include "entities/CSegmento.h"
#include "profiles/CProfilo.h"
#include "support/PuntiEnte.h"

class ProfiliTest : public ::testing::Test
{
protected:
    ~ProfiliTest() override
    {
        for (CEnte* e : fatti) delete e;
    }

    template <class T>
    T* Tieni(T* e)
    {
        fatti.push_back(e);
        return e;
    }

    CSegmento* Segmento(double x1, double y1, double x2, double y2)
    {
        return Tieni(new CSegmento(x1, y1, 0, x2, y2, 0));
    }
    // Counter-clockwise from angle a to angle b (radians); reversed for clockwise.
    CArco* Arco(double xc, double yc, double r, double a, double b, bool orario = false)
    {
        CArco* arco = Tieni(new CArco(xc, yc, 0, r, a, b));
        if (orario) arco->Inverti();
        return arco;
    }
    CCerchio* Cerchio(double xc, double yc, double r) { return Tieni(new CCerchio(xc, yc, 0, r)); }
    CPunto* Punto(double x, double y) { return Tieni(new CPunto(x, y)); }

    // A polygon through the vertices, closed back to the first.
    void Poligono(CProfilo& p, std::initializer_list<std::pair<double, double>> vertici)
    {
        std::vector<std::pair<double, double>> v(vertici);
        for (size_t i = 0; i < v.size(); ++i) {
            auto a = v[i];
            auto b = v[(i + 1) % v.size()];
            p.Add(Segmento(a.first, a.second, b.first, b.second));
        }
    }

    std::vector<CEnte*> fatti;
};

inline void AttesoVicino(const CPuntoXYZ& p, double x, double y, double tolleranza = 1e-9)
{
    EXPECT_NEAR(p.x, x, tolleranza);
    EXPECT_NEAR(p.y, y, tolleranza);
}
