// The statistics' "Calcola": the drawing's profiles chained and measured, holes subtracted. A
// square grid of plates, each with a hole: the fitted growth shows whether the nesting test
// follows the profiles or their square.
#include <benchmark/benchmark.h>

#include "document/CVantrelDoc.h"
#include "entities/CSegmento.h"
#include "options/Statistiche.h"

namespace {

void QuadratoBench(CLivello* l, double x, double y, double lato)
{
    const double p[5][2] = {{x, y}, {x + lato, y}, {x + lato, y + lato}, {x, y + lato}, {x, y}};
    for (int i = 0; i < 4; ++i) l->Aggiungi(new CSegmento(p[i][0], p[i][1], 0, p[i + 1][0], p[i + 1][1], 0), true);
}

// n × n plates of side 10 with a centred hole of side 4: 2·n² closed profiles.
void PreparaPiastre(CVantrelDoc& doc, int n)
{
    doc.DeleteContents();
    auto* l = new CLivello(0, "Piastre", 0, 1, 0, LIVELLO_STANDARD);
    doc.livelli.Add(l);
    doc.livelloCorrente = l;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            QuadratoBench(l, 20.0 * i, 20.0 * j, 10);
            QuadratoBench(l, 20.0 * i + 3, 20.0 * j + 3, 4);
        }
}

void CalcolaStatistiche(benchmark::State& stato)
{
    const int n = static_cast<int>(stato.range(0));
    CVantrelDoc doc;
    PreparaPiastre(doc, n);
    MisureProfili m;
    for (auto _ : stato) {
        CArray<CProfilo*, CProfilo*> profili;
        doc.OrdinaProfili(profili, false, nullptr, nullptr, false);
        m = MisuraProfili(profili);
        for (INT_PTR i = 0; i < profili.GetSize(); ++i) delete profili[i];
    }
    stato.counters["profili"] = m.chiusi;
    stato.counters["area"] = m.area;
    stato.SetComplexityN(2LL * n * n);
}
// 71 × 71 plates: 10,082 closed profiles.
BENCHMARK(CalcolaStatistiche)->Arg(18)->Arg(35)->Arg(71)->Unit(benchmark::kMillisecond)->Complexity();

} // namespace
