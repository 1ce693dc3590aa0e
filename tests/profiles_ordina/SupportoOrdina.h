// Drawings for the chaining and ordering tests.
#pragma once

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "document/CVantrelDoc.h"
#include "entities/CArco.h"
#include "entities/CCerchio.h"
#include "entities/CPunto.h"
#include "entities/CSegmento.h"
#include "profiles/CProfilo.h"
#include "support/Livelli.h"

// Builds drawings from segments added to a layer, holds the profiles a search returns, and renders
// an entity's end points as text so that tests can compare geometry with plain string equality.
inline CSegmento* Seg(CLivello* l, double x1, double y1, double x2, double y2)
{
    auto* s = new CSegmento(x1, y1, 0, x2, y2, 0);
    l->Aggiungi(s, true);
    return s;
}

// 25,000 unit squares 3 apart, 250 to a row: their 100,000 sides go into the layer shuffled, every
// second one reversed.
inline void AggiungiQuadratiMescolati(CLivello& l, unsigned seme)
{
    std::vector<CSegmento*> lati;
    for (int q = 0; q < 25000; ++q) {
        // Integer division picks the row: q = 251 gives column 1, row 1, so its corner is (3, 3).
        const double x = (q % 250) * 3.0, y = (q / 250) * 3.0;
        lati.push_back(new CSegmento(x, y, 0, x + 1, y, 0));
        lati.push_back(new CSegmento(x + 1, y, 0, x + 1, y + 1, 0));
        lati.push_back(new CSegmento(x + 1, y + 1, 0, x, y + 1, 0));
        lati.push_back(new CSegmento(x, y + 1, 0, x, y, 0));
    }
    std::mt19937 g(seme);
    std::shuffle(lati.begin(), lati.end(), g);
    for (size_t i = 0; i < lati.size(); ++i) {
        // Parity is taken after the shuffle, so a square may have anywhere from none to four sides
        // reversed.
        if (i % 2) lati[i]->Inverti();
        l.Aggiungi(lati[i], true);
    }
}

// Deletes the profiles but not their entities, which must be freed elsewhere.
struct ProfiliPosseduti
{
    CArray<CProfilo*, CProfilo*> a;
    ~ProfiliPosseduti()
    {
        for (INT_PTR i = 0; i < a.GetSize(); ++i) delete a[i];
    }
    CProfilo* operator[](INT_PTR i) { return a[i]; }
    INT_PTR Conta() const { return a.GetSize(); }
};

inline std::string Estremi(CEnte* e)
{
    CPuntoXYZ a, b;
    e->PuntoIniziale(a);
    e->PuntoFinale(b);
    char t[160];
    // Z is left out, so ends differing only in height give equal text.
    std::snprintf(t, sizeof t, "(%.4f,%.4f)-(%.4f,%.4f)", a.x, a.y, b.x, b.y);
    return t;
}
