// Profiles for the simulation and bevel tests; the fixture deletes every entity the profiles
// held, whoever inserted it.
#pragma once

#include <cmath>
#include <initializer_list>
#include <set>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "entities/CArco.h"
#include "entities/CSegmento.h"
#include "profiles/CProfilo.h"
#include "support/PuntiEnte.h"

class SimulaTest : public ::testing::Test
{
protected:
    ~SimulaTest() override
    {
        std::set<CEnte*> tutti(fatti.begin(), fatti.end());
        for (CProfilo* p : profili) {
            for (INT_PTR i = 0; i < p->GetSize(); ++i) tutti.insert(p->GetAt(i));
            p->RemoveAll();
        }
        for (CProfilo* p : profiliPropri) delete p;
        for (CEnte* e : tutti) delete e;
    }

    CProfilo& Nuovo()
    {
        profiliPropri.push_back(new CProfilo);
        profili.push_back(profiliPropri.back());
        return *profiliPropri.back();
    }
    // A profile made by the code under test: its members are freed with the others.
    CProfilo* Tieni(CProfilo* p)
    {
        if (p) {
            profili.push_back(p);
            profiliPropri.push_back(p);
        }
        return p;
    }

    // A polyline through the vertices, closed back to the first when chiuso.
    CProfilo& Poligono(std::initializer_list<std::pair<double, double>> vertici, bool chiuso = true)
    {
        CProfilo& p = Nuovo();
        std::vector<std::pair<double, double>> v(vertici);
        const size_t n = chiuso ? v.size() : v.size() - 1;
        for (size_t i = 0; i < n; ++i) {
            auto a = v[i];
            auto b = v[(i + 1) % v.size()];
            p.Add(new CSegmento(a.first, a.second, 0, b.first, b.second, 0));
        }
        p.Ricalcola(0.0002);
        return p;
    }

    static double Distanza(const CPuntoXYZ& a, const CPuntoXYZ& b) { return std::hypot(a.x - b.x, a.y - b.y); }

    // Every member ends where the next one starts (and the last where the first starts when closed).
    static void VerificaCatena(CProfilo& p, bool chiuso)
    {
        const INT_PTR n = p.GetSize();
        for (INT_PTR i = 0; i + (chiuso ? 0 : 1) < n; ++i) {
            CEnte* a = p.GetAt(i);
            CEnte* b = p.GetAt((i + 1) % n);
            EXPECT_NE(a->Tipo(), 0) << "member " << i;
            EXPECT_LT(Distanza(Fine(a), Inizio(b)), 1e-7) << "joint after member " << i;
        }
    }

    std::vector<CEnte*> fatti;
    std::vector<CProfilo*> profili;
    std::vector<CProfilo*> profiliPropri;
};
