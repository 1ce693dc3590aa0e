// Texts and fonts: a long formatted text laid out with its glyphs cached, every glyph of a font
// read, and TrueType glyphs converted in outline form.
#include <benchmark/benchmark.h>


#include <cstdio>
#include <string>

#include "geometry/Percorsi.h"
#include "platform/core/FileSystem.h"
#include "text/entity/CTestoDWG.h"
#include "text/entity/GlifiTesto.h"
#include "text/fonts/CFileFont.h"
#include "text/import/ConversioneTTF.h"

namespace {
const char* CartellaFont() { return VANTREL_CARTELLA_BUILD "/fonts"; }

std::string TestoLungo(int caratteri)
{
    std::string t = "\\fTXT;";
    for (int i = 0; i < caratteri; ++i) {
        if (i && i % 100 == 0) t += "\\P";
        t += static_cast<char>('A' + i % 26);
    }
    return t;
}

void BM_TestoDiecimilaCaratteriCacheCalda(benchmark::State& state)
{
    ImpostaCartellaFont(CartellaFont());
    CTestoDWG testo(TestoLungo(10000).c_str());
    testo.altezzaTesto = 2.5;
    testo.Ricalcola();
    for (auto _ : state) {
        testo.GeneraGeometria();
        benchmark::DoNotOptimize(testo.larghezza);
    }
}
BENCHMARK(BM_TestoDiecimilaCaratteriCacheCalda)->Unit(benchmark::kMillisecond);

// A thousand short texts, each at an angle no earlier text had: glyphs are shared by every angle
// and styles are found by hash, so each text costs the same.
void BM_MilleTestiAdAngoliDiversi(benchmark::State& state)
{
    ImpostaCartellaFont(CartellaFont());
    int giro = 0;
    for (auto _ : state) {
        double larghezza = 0;
        for (int k = 0; k < 1000; ++k) {
            CTestoDWG testo("\\fTXT;ABCDEFGH");
            testo.altezzaTesto = 2.5;
            testo.ImpostaAngoloGradi(giro * 0.5 + k * 0.0004);
            testo.Ricalcola();
            larghezza += testo.larghezza;
        }
        ++giro;
        benchmark::DoNotOptimize(larghezza);
    }
}
BENCHMARK(BM_MilleTestiAdAngoliDiversi)->Unit(benchmark::kMillisecond);

// One text of the 95 printable characters in a style no text had before (a new height): each glyph
// is read from the font file, as the first text of each height in a drawing reads them.
void BM_TestoInUnoStileNuovo(benchmark::State& state)
{
    ImpostaCartellaFont(CartellaFont());
    std::string testo = "\\fTXT;";
    for (char c = 33; c < 127; ++c)
        if (c != '\\' && c != '{' && c != '}') testo += c;
    int giro = 0;
    for (auto _ : state) {
        CTestoDWG t(testo.c_str());
        t.altezzaTesto = 1.0 + giro++ * 1e-6;
        t.Ricalcola();
        benchmark::DoNotOptimize(t.larghezza);
        // The cache would keep every height's glyphs: emptied outside the timing.
        state.PauseTiming();
        DimenticaGlifi();
        CacheGlifi().clear();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_TestoInUnoStileNuovo)->Unit(benchmark::kMillisecond);

// All 256 glyphs of the stroke font read once; with dimentica, no glyph kept from an earlier read
// (what the first text in a font pays).
void LeggiTuttiIGlifi(benchmark::State& state, bool dimentica)
{
    const CString percorso = CString(CartellaFont()) + "/Quote.f2d";
    for (auto _ : state) {
        if (dimentica) CFileFont::DimenticaGlifiLetti();
        CFileFont font(percorso, false);
        int entita = 0;
        for (int c = 0; c < 256; ++c) {
            CArrayEnti l1, l2;
            double a = 0;
            font.LeggiCarattere(c, &a, &l1, &l2, nullptr);
            entita += static_cast<int>(l1.GetSize() + l2.GetSize());
            EliminaTuttiEnti(l1);
            EliminaTuttiEnti(l2);
        }
        benchmark::DoNotOptimize(entita);
    }
}

void BM_LetturaDi256Glifi(benchmark::State& state) { LeggiTuttiIGlifi(state, false); }
BENCHMARK(BM_LetturaDi256Glifi)->Unit(benchmark::kMillisecond);

void BM_LetturaDi256GlifiPrimaVolta(benchmark::State& state) { LeggiTuttiIGlifi(state, true); }
BENCHMARK(BM_LetturaDi256GlifiPrimaVolta)->Unit(benchmark::kMillisecond);

void BM_Conversione95GlifiContorno(benchmark::State& state)
{
    const CString bersaglio = NomeFileTemporaneo("bench_conversione", "f2d");
    for (auto _ : state) {
        CConversioneTTF conversione;
        const bool fatto = conversione.Converti("Liberation Sans", bersaglio, SPAZIATURA_PROPORZIONALE, 0, 32, 126,
                                                0.1, 0, false, false, true);
        benchmark::DoNotOptimize(fatto);
    }
    DeleteFile(bersaglio);
}
BENCHMARK(BM_Conversione95GlifiContorno)->Unit(benchmark::kMillisecond);
} // namespace
