// A drawing of mixed entities with readable texts, shared by the drawing and view benchmarks.
#pragma once

#include <cstdio>
#include <cstring>

#include "document/CVantrelDoc.h"
#include "entities/CArco.h"
#include "entities/CCerchio.h"
#include "entities/CPunto.h"
#include "entities/CSegmento.h"
#include "entities/CTesto.h"

namespace {

bool MisuraFissa(const char*, int, const char* testo, int* larghezza, int* discesa, int* cella)
{
    *larghezza = 48 * static_cast<int>(std::strlen(testo));
    *discesa = 20;
    *cella = 110;
    return true;
}

// The i-th entity of a drawing of points, segments, arcs, circles and texts in the proportions
// of a cutting drawing; texts in three faces and sizes with a few hundred distinct labels, 7 to 9
// pixels high when the whole drawing fills the buffer. soloTesti: every entity a smaller text;
// corsivi: every other thirty texts italic.
inline CEnte* EnteMisto(int i, bool soloTesti, bool corsivi)
{
    static const char* const facce[] = {"Arial", "Times New Roman", "Courier New"};
    static const double altezze[] = {5, 6.5, 5.75};
    const double x = (i % 1000) * 1.37, y = (i / 1000) * 2.11;
    switch (soloTesti ? 9 : i % 10) {
    case 0: return new CPunto(x, y);
    case 1:
    case 2:
    case 3:
    case 4: return new CSegmento(x, y, 0, x + 3.25, y + 1.125, 0);
    case 5:
    case 6: return new CArco(x, y, 0, 1.75, 0.3, 2.9);
    case 7: return new CCerchio(x, y, 0, 0.625);
    case 8: return new CSegmento(x, y, 0.5, x + 1, y - 1, 0.25);
    default: {
        char etichetta[32];
        std::snprintf(etichetta, sizeof etichetta, "P%d-%d", (i / 10) % 300, i % 7);
        const int k = (i / 10) % 3;
        return new CTesto(x, y, etichetta, facce[k], 400, corsivi ? (i / 30) % 2 : 0, altezze[k] * (soloTesti ? 0.5 : 1));
    }
    }
}

// The i-th entity of a drawing of segments, arcs, circles and texts 4:3:2:1, the texts those of
// the mixed drawing: a cutting drawing with its labels.
inline CEnte* EnteConTesti(int i)
{
    const double x = (i % 1000) * 1.37, y = (i / 1000) * 2.11;
    switch (i % 10) {
    case 0:
    case 1:
    case 2: return new CSegmento(x, y, 0, x + 3.25, y + 1.125, 0);
    case 3: return new CSegmento(x, y, 0.5, x + 1, y - 1, 0.25);
    case 4:
    case 5:
    case 6: return new CArco(x, y, 0, 1.75, 0.3, 2.9);
    case 7:
    case 8: return new CCerchio(x, y, 0, 0.625);
    default: return EnteMisto(i, false, true);
    }
}

// Such a drawing on 8 layers appended to the drawing's, coloured, with texts measured at a fixed
// size; conTesti: the drawing of EnteConTesti instead.
inline void RiempiDisegno(CVantrelDoc& d, int enti, bool soloTesti, bool conTesti = false)
{
    ImpostaMisuraTesto(MisuraFissa);
    const INT_PTR base = d.livelli.GetSize();
    for (int l = 0; l < 8; ++l)
        d.livelli.Add(new CLivello(l, "Livello", 0x102030 * l, 1, 0, LIVELLO_STANDARD | LIVELLO_DEFINITO_DA_FILE));
    for (int i = 0; i < enti; ++i) {
        CEnte* e = conTesti ? EnteConTesti(i) : EnteMisto(i, soloTesti, true);
        e->colore = RGB(i % 200, (i / 7) % 200, 40);
        d.livelli[base + i % 8]->Aggiungi(e, true);
    }
}

} // namespace
