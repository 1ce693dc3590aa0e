// Small blocks for the block tests.
#pragma once

#include <memory>

#include "blocks/CBlocco.h"
#include "entities/CArco.h"
#include "entities/CCerchio.h"
#include "entities/CPunto.h"
#include "entities/CSegmento.h"

// An entity of any kind at a fixed distance from everything: it stands for hatches here.
class EnteDiTipo : public CEnte
{
public:
    EnteDiTipo(int tipo, double x1, double y1, double x2, double y2, double d) : distanza(d)
    {
        geometria = ElementoSegmento(x1, y1, x2, y2);
        ingombro.Imposta(x1, y1, x2, y2);
        ImpostaTipo(tipo);
    }
    CEnte* Clona() override { return new EnteDiTipo(*this); }
    double DistanzaDaEnte(CEnte*, CEnte** vicino) override
    {
        if (vicino) *vicino = this;
        return distanza;
    }
    double distanza;
};

inline CSegmento* Segmento(double x1, double y1, double x2, double y2)
{
    return new CSegmento(CPuntoXYZ(x1, y1), CPuntoXYZ(x2, y2));
}

// The rectangle (x, y, w, h) as four segments, counter-clockwise from its lower-left corner.
inline CBlocco* Rettangolo(const char* nome, double x, double y, double w, double h)
{
    auto* b = new CBlocco(nome, x, y);
    b->AggiungiEnte(Segmento(x, y, x + w, y));
    b->AggiungiEnte(Segmento(x + w, y, x + w, y + h));
    b->AggiungiEnte(Segmento(x + w, y + h, x, y + h));
    b->AggiungiEnte(Segmento(x, y + h, x, y));
    b->Ricalcola();
    return b;
}
