// The parametric script interpreter on long runs: a "$JUMP" loop over 20 substituted inputs that
// draws a segment and an arc a turn, 100,000 statements at the top size. The time follows the
// statements; memory stays flat whatever the count (nothing of a statement is kept past it).
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdio>
#include <string>

#include <QDir>

#include "document/CVantrelDoc.h"
#include "script/CFiguraParametrica.h"

namespace {

std::string ScriviScriptBench(int giri)
{
    std::string s = "$IMAGE:\n";
    for (int i = 0; i < 20; ++i) {
        char riga[80];
        std::snprintf(riga, sizeof riga, "$INPUT:A%-4d %-10d%-10s\n", i, i + 1, "X");
        s += riga;
    }
    s += "$VARIABLE:I\n$VARIABLE:N\n$VARIABLE:T\n";
    s += "$FORMULA: N = " + std::to_string(giri) + "\n";
    s += "$LABEL: GIRO\n$FORMULA: I = I + 1\n";
    s += "$TRACE: LINE = I , A0 , I , A1\n$TRACE: ARC = I , A2 , A3 , 0 , 90\n";
    // 16 formulas over the inputs: the substitution of 20 names each time.
    for (int k = 0; k < 16; ++k)
        s += "$FORMULA: T = A" + std::to_string(k) + " + A" + std::to_string(k + 1) + " * A19 - I\n";
    s += "$IF: I < N GOTO GIRO\n";
    const std::string percorso = QDir::tempPath().toStdString() + "/bench_script_" + std::to_string(giri) + ".PAR";
    std::FILE* f = std::fopen(percorso.c_str(), "wb");
    if (f) {
        std::fwrite(s.data(), 1, s.size(), f);
        std::fclose(f);
    }
    return percorso;
}

long RssMassimoKb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

// giri turns of 20 statements: 5,000 turns are 100,000 statements and 10,000 entities.
void EseguiCiclo(benchmark::State& stato)
{
    const int giri = static_cast<int>(stato.range(0));
    const std::string percorso = ScriviScriptBench(giri);
    CFiguraParametrica figura;
    long long istruzioni = 0;
    const long prima = RssMassimoKb();
    for (auto _ : stato) {
        stato.PauseTiming();
        figura.SvuotaDisegno();
        figura.Disegno()->DeleteContents();
        figura.Disegno()->OnNewDocument();
        stato.ResumeTiming();
        BOOL ok = TRUE;
        if (!figura.Esegui(percorso.c_str(), &ok) || !ok) stato.SkipWithError("run failed");
        istruzioni = figura.IstruzioniEseguite();
    }
    stato.counters["istruzioni"] = static_cast<double>(istruzioni);
    stato.counters["rss_kb_cresciuti"] = static_cast<double>(RssMassimoKb() - prima);
    stato.SetComplexityN(giri);
    std::remove(percorso.c_str());
}
BENCHMARK(EseguiCiclo)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond)->Complexity();

} // namespace
