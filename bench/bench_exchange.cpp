// The DXF converter on a 100,000-entity drawing: DXF to the native file and back, in bytes of DXF
// per second; beside it ezdxf's own read of the same file (Debian python3-ezdxf), timed by itself.
// Its own main: the conversions run in a graphical application, as in the program.
#include <benchmark/benchmark.h>


#include <dl_dxf.h>
#include <dl_writer_ascii.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "bench/PitturaQt.h"
#include "entities/CTesto.h"
#include "pathmorph/Pathmorph.h"

namespace {
constexpr int ENTI = 100000;

// Texts are measured without a screen.
bool MisuraFissa(const char*, int, const char* testo, int* larghezza, int* discesa, int* cella)
{
    *larghezza = 48 * static_cast<int>(std::strlen(testo));
    *discesa = 20;
    *cella = 110;
    return true;
}

std::string Percorso(const char* nome) { return "/tmp/bench_exchange_" + std::to_string(getpid()) + "_" + nome; }

// The files the runs leave go at exit.
struct Pulizia
{
    ~Pulizia()
    {
        for (const char* nome : {"disegno.dxf", "disegno.qdx", "uscita.dxf"}) std::remove(Percorso(nome).c_str());
    }
} g_pulizia;

long Dimensione(const std::string& percorso)
{
    struct stat st{};
    return ::stat(percorso.c_str(), &st) == 0 ? static_cast<long>(st.st_size) : 0;
}

// Lines, arcs, circles, polylines with bulges and texts on 8 layers, written by dxflib.
const std::string& FileDxf()
{
    static const std::string percorso = [] {
        ImpostaMisuraTesto(MisuraFissa);
        const std::string p = Percorso("disegno.dxf");
        DL_Dxf dxf;
        std::unique_ptr<DL_WriterA> dw(dxf.out(p.c_str(), DL_Codes::AC1015));
        dxf.writeHeader(*dw);
        dw->dxfString(9, "$INSUNITS");
        dw->dxfInt(70, 4);
        dw->sectionEnd();
        dw->sectionTables();
        dxf.writeVPort(*dw);
        dw->tableLinetypes(1);
        dxf.writeLinetype(*dw, DL_LinetypeData("CONTINUOUS", "", 0, 0, 0.0));
        dw->tableEnd();
        dw->tableLayers(8);
        for (int l = 0; l < 8; ++l)
            dxf.writeLayer(*dw, DL_LayerData("L" + std::to_string(l), 0), DL_Attributes("", 1 + l, -1, "CONTINUOUS", 1.0));
        dw->tableEnd();
        dw->sectionEnd();
        dw->sectionEntities();
        for (int i = 0; i < ENTI; ++i) {
            const double x = (i % 1000) * 1.37, y = (i / 1000) * 2.11;
            const DL_Attributes a("L" + std::to_string(i % 8), 256, -1, "BYLAYER", 1.0);
            switch (i % 10) {
            case 0:
            case 1:
            case 2:
            case 3: dxf.writeLine(*dw, DL_LineData(x, y, 0, x + 3.25, y + 1.125, 0), a); break;
            case 4:
            case 5: dxf.writeArc(*dw, DL_ArcData(x, y, 0, 1.75, 17, 166), a); break;
            case 6: dxf.writeCircle(*dw, DL_CircleData(x, y, 0, 0.625), a); break;
            case 7:
            case 8:
                dxf.writePolyline(*dw, DL_PolylineData(4, 0, 0, 1), a);
                dxf.writeVertex(*dw, DL_VertexData(x, y, 0, 0));
                dxf.writeVertex(*dw, DL_VertexData(x + 1, y, 0, 0.4));
                dxf.writeVertex(*dw, DL_VertexData(x + 1, y + 1, 0, 0));
                dxf.writeVertex(*dw, DL_VertexData(x, y + 1, 0, -0.2));
                dxf.writePolylineEnd(*dw);
                break;
            default:
                dxf.writeText(*dw, DL_TextData(x, y, 0, x, y, 0, 2.5, 1, 0, 0, 0, "Pezzo 12", "STANDARD", 0), a);
                break;
            }
        }
        dw->sectionEnd();
        dw->dxfEOF();
        dw->close();
        return p;
    }();
    return percorso;
}

// dopoPittura: each conversion after a small paint through Qt, as the program's runs follow GUI code.
void DxfInNativoDa(benchmark::State& state, bool dopoPittura)
{
    const std::string& dxf = FileDxf();
    const std::string qdx = Percorso("disegno.qdx");
    for (auto _ : state) {
        if (dopoPittura) {
            state.PauseTiming();
            DipingiConQt();
            state.ResumeTiming();
        }
        const int codice = ImportaDXF(dxf.c_str(), qdx.c_str(), 0, nullptr, nullptr);
        if (codice != PATHMORPH_OK) state.SkipWithError("conversion failed");
    }
    state.SetBytesProcessed(state.iterations() * Dimensione(dxf));
    state.counters["entita"] = ENTI;
}
void DxfInNativo(benchmark::State& state) { DxfInNativoDa(state, false); }
void DxfInNativoDopoPittura(benchmark::State& state) { DxfInNativoDa(state, true); }
// Wall time: the entities are read on several threads.
BENCHMARK(DxfInNativoDopoPittura)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(DxfInNativo)->UseRealTime()->Unit(benchmark::kMillisecond);

void NativoInDxfDa(benchmark::State& state, bool dopoPittura)
{
    const std::string qdx = Percorso("disegno.qdx");
    if (ImportaDXF(FileDxf().c_str(), qdx.c_str(), 0, nullptr, nullptr) != PATHMORPH_OK) {
        state.SkipWithError("conversion failed");
        return;
    }
    const std::string uscita = Percorso("uscita.dxf");
    for (auto _ : state) {
        if (dopoPittura) {
            state.PauseTiming();
            DipingiConQt();
            state.ResumeTiming();
        }
        if (EsportaDXF(qdx.c_str(), uscita.c_str(), 8) != PATHMORPH_OK) state.SkipWithError("export failed");
    }
    state.SetBytesProcessed(state.iterations() * Dimensione(uscita));
}
void NativoInDxf(benchmark::State& state) { NativoInDxfDa(state, false); }
void NativoInDxfDopoPittura(benchmark::State& state) { NativoInDxfDa(state, true); }
BENCHMARK(NativoInDxf)->Unit(benchmark::kMillisecond);
BENCHMARK(NativoInDxfDopoPittura)->Unit(benchmark::kMillisecond);

// ezdxf's read of the same file, timed inside Python so the interpreter's start does not count.
void LetturaEzdxf(benchmark::State& state)
{
    const std::string& dxf = FileDxf();
    const std::string comando = "/usr/bin/python3 -c \"import ezdxf, time; t = time.perf_counter(); ezdxf.readfile('" +
                                dxf + "'); print(time.perf_counter() - t)\" 2>/dev/null";
    for (auto _ : state) {
        FILE* p = popen(comando.c_str(), "r");
        double secondi = -1;
        if (!p || std::fscanf(p, "%lf", &secondi) != 1) secondi = -1;
        if (p) pclose(p);
        if (secondi < 0) {
            state.SkipWithError("python3-ezdxf is not installed");
            return;
        }
        state.SetIterationTime(secondi);
    }
    state.SetBytesProcessed(state.iterations() * Dimensione(dxf));
}
BENCHMARK(LetturaEzdxf)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);

} // namespace
