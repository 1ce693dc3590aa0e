// A small drawing for the trim and corner tests: layers, a dump of what is visible, and a
// command wrapped in its own undo step.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "document/CVantrelDoc.h"
#include "entities/CArco.h"
#include "entities/CCerchio.h"
#include "entities/CRetta.h"
#include "entities/CSegmento.h"

struct Disegno : ::testing::Test
{
    void SetUp() override
    {
        doc.DeleteContents();
        for (int i = 0; i < 2; ++i) {
            CString nome;
            nome.Format("L%i", i);
            doc.livelli.Add(new CLivello(i, nome, TabellaColori16[i], 1, 0, LIVELLO_STANDARD));
        }
        doc.livelloCorrente = doc.livelli[0];
    }

    template <class E>
    E* Aggiungi(E* e, int livello = 0)
    {
        e->numeroLivello = livello;
        e->colore = RGB(1, 2, 3);
        e->stile = 2;
        EXPECT_TRUE(doc.AggiungiEnteNelSuoLivello(e));
        return e;
    }
    CSegmento* Segmento(double x1, double y1, double x2, double y2, int livello = 0)
    {
        return Aggiungi(new CSegmento(x1, y1, 0, x2, y2, 0), livello);
    }

    // One command: its own undo step around the edit.
    template <class F>
    auto Comando(F f)
    {
        doc.annulla.New(&doc, nullptr);
        auto r = f();
        doc.annulla.Close();
        return r;
    }

    // The entities not erased, in layer and entity order.
    std::vector<CEnte*> Vivi(int mascheraTipi = TUTTI_I_TIPI)
    {
        std::vector<CEnte*> v;
        for (INT_PTR i = 0; i < doc.livelli.GetSize(); ++i)
            for (INT_PTR j = 0; j < doc.livelli[i]->enti.GetSize(); ++j) {
                CEnte* e = doc.livelli[i]->enti[j];
                if (!e->Cancellato() && (e->Tipo() & mascheraTipi)) v.push_back(e);
            }
        return v;
    }

    std::string Dump()
    {
        std::string s;
        char riga[400];
        for (CEnte* e : Vivi()) {
            const GeometriaEnte& g = e->geometria;
            std::snprintf(riga, sizeof riga, "%d %.5f %.5f %.5f %.5f %.5f %.5f %.5f %.5f %.5f %d %06x %d\n", e->Tipo(),
                          g.x1, g.y1, g.x2, g.y2, g.xc, g.yc, g.raggio, g.angolo1, g.angolo2,
                          static_cast<int>(e->stile), static_cast<unsigned>(e->colore),
                          static_cast<int>(e->numeroLivello));
            s += riga;
        }
        return s;
    }

    // The live entity of that kind whose end points are (x1, y1) and (x2, y2) in either order.
    CEnte* Trova(int tipo, double x1, double y1, double x2, double y2, double tol = 1e-6)
    {
        for (CEnte* e : Vivi()) {
            const GeometriaEnte& g = e->geometria;
            if (e->Tipo() != tipo) continue;
            auto vicino = [&](double ax, double ay, double bx, double by) {
                return std::fabs(ax - bx) < tol && std::fabs(ay - by) < tol;
            };
            if ((vicino(g.x1, g.y1, x1, y1) && vicino(g.x2, g.y2, x2, y2)) ||
                (vicino(g.x1, g.y1, x2, y2) && vicino(g.x2, g.y2, x1, y1)))
                return e;
        }
        return nullptr;
    }

    CVantrelDoc doc;
};
