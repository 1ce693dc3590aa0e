// A nested sheet for the cutting benches: parts with a hole each, cut from lead-in to lead-out.
#pragma once

#include <cmath>

#include "document/CLivello.h"
#include "document/CVantrelDoc.h"
#include "entities/CSegmento.h"

namespace {

// The colours of the roles as the program's defaults give them (lead-in, lead-out, cut, rapid,
// marking).
constexpr COLORREF BENCH_ENTRATA = 0x00FF00, BENCH_USCITA = 0x000080, BENCH_TAGLIO = 0x0000FF,
                   BENCH_RAPIDO = 0x800000, BENCH_MARCATURA = 0xFFFFFF;

inline void SegmentoBench(CVantrelDoc& doc, double x1, double y1, double x2, double y2, COLORREF c, int livello = 0)
{
    auto* s = new CSegmento(x1, y1, 0, x2, y2, 0);
    s->numeroLivello = livello;
    if (doc.AggiungiEnteNelSuoLivello(s)) s->colore = c;
}

// A square cut of side l from the middle of its left edge, lead-in from the left, lead-out after
// an overlap.
inline void QuadratoBench(CVantrelDoc& doc, double x, double y, double l, int livello = 0)
{
    const double m = y + l / 2;
    SegmentoBench(doc, x - l / 8, m, x, m, BENCH_ENTRATA, livello);
    SegmentoBench(doc, x, m, x, y + l, BENCH_TAGLIO, livello);
    SegmentoBench(doc, x, y + l, x + l, y + l, BENCH_TAGLIO, livello);
    SegmentoBench(doc, x + l, y + l, x + l, y, BENCH_TAGLIO, livello);
    SegmentoBench(doc, x + l, y, x, y, BENCH_TAGLIO, livello);
    SegmentoBench(doc, x, y, x, m + l / 20, BENCH_TAGLIO, livello);
    SegmentoBench(doc, x, m + l / 20, x - l / 10, m + l / 10, BENCH_USCITA, livello);
}

// n profiles on the layer: parts of 20 with a hole of 6 each (n / 2 parts), in rows; the holes
// led in, or plain squares that the run finds left uncut; led-in holes on livelloFori when it is
// given.
inline void RiempiFoglioParti(CVantrelDoc& doc, int n, bool foriConAttacco, int livello = 0, int livelloFori = -1)
{
    if (livelloFori < 0) livelloFori = livello;
    const int parti = n / 2;
    const int colonne = static_cast<int>(std::ceil(std::sqrt(parti)));
    for (int k = 0; k < parti; ++k) {
        const double x = (k % colonne) * 30.0, y = (k / colonne) * 30.0;
        QuadratoBench(doc, x, y, 20, livello);
        if (foriConAttacco) {
            QuadratoBench(doc, x + 7, y + 7, 6, livelloFori);
            continue;
        }
        SegmentoBench(doc, x + 7, y + 7, x + 13, y + 7, BENCH_TAGLIO, livello);
        SegmentoBench(doc, x + 13, y + 7, x + 13, y + 13, BENCH_TAGLIO, livello);
        SegmentoBench(doc, x + 13, y + 13, x + 7, y + 13, BENCH_TAGLIO, livello);
        SegmentoBench(doc, x + 7, y + 13, x + 7, y + 7, BENCH_TAGLIO, livello);
    }
}

} // namespace
