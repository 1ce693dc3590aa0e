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

// A document with layers numbered 0..n−1 (flags 0x8B) and layer 0 current.
inline void PreparaLivelli(CVantrelDoc& doc, int n)
{
    doc.DeleteContents();
    for (int i = 0; i < n; ++i) {
        CString nome;
        nome.Format("L%i", i);
        doc.livelli.Add(new CLivello(i, nome, TabellaColori16[i % 16], 1, 0, LIVELLO_STANDARD));
    }
    doc.livelloCorrente = n > 0 ? doc.livelli[0] : nullptr;
}

inline CSegmento* Seg(CLivello* l, double x1, double y1, double x2, double y2)
{
    auto* s = new CSegmento(x1, y1, 0, x2, y2, 0);
    l->Aggiungi(s, true);
    return s;
}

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
    std::snprintf(t, sizeof t, "(%.4f,%.4f)-(%.4f,%.4f)", a.x, a.y, b.x, b.y);
    return t;
}
