// The axis traced on several threads: the same entities, in the same order, and the same records
// after it, as on one thread.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "entities/CSegmento.h"
#include "platform/core/Parallelo.h"
#include "voronoi/CVoronoi.h"
#include "voronoi/Contorni.h"
#include "voronoi/detail/TempiCampionamento.h"

namespace
{
struct FiliTracciamentoRipristinati
{
    int prima = parallelo::FiliMassimi();
    ~FiliTracciamentoRipristinati() { parallelo::ImpostaFiliMassimi(prima); }
};

// Everything a tracing gives, bit for bit: its count, each entity's kind, geometry, flags and
// colour, and every record's fields afterwards.
std::vector<uint64_t> FotoTracciamentoFili(CVoronoi& v, double angolo, double d, bool conZ, CArrayEnti& lista)
{
    std::vector<uint64_t> f;
    const int n = v.TracciaOffset(angolo, d, lista, conZ);
    f.push_back(static_cast<uint64_t>(static_cast<int64_t>(n)));
    f.push_back(static_cast<uint64_t>(lista.GetSize()));
    for (INT_PTR i = 0; i < lista.GetSize(); ++i) {
        CEnte* e = lista[i];
        const GeometriaEnte& g = e->geometria;
        f.push_back(static_cast<uint64_t>(e->Tipo()));
        f.push_back(static_cast<uint64_t>(g.flag));
        f.push_back(static_cast<uint64_t>(e->Colore()));
        for (double x : {g.x1, g.y1, g.Z1(), g.x2, g.y2, g.Z2(), g.xc, g.yc, g.raggio, g.angolo1, g.angolo2, g.lunghezza})
            f.push_back(std::bit_cast<uint64_t>(x));
    }
    for (int k = 0; k <= v.ultima; ++k) {
        const Bisettrice& r = v.bisettrici[k];
        for (double x : {r.inizio[0], r.inizio[1], r.distanzaInizio, r.fine[0], r.fine[1], r.distanzaFine,
                         r.puntoCorrente[0], r.puntoCorrente[1], r.puntoCorrente[2], r.puntoPrecedente[0],
                         r.puntoPrecedente[1], r.puntoPrecedente[2]})
            f.push_back(std::bit_cast<uint64_t>(x));
        f.push_back(static_cast<uint64_t>(r.tracciata) << 32 | static_cast<uint64_t>(r.primaTracciata) << 16 |
                    static_cast<uint64_t>(r.latoA + 1));
    }
    return f;
}

// A toothed wheel (every other side an arc when archi) with star holes: thousands of records and
// hundreds of curved bisectors, enough for the choice and the tracing to go to several threads;
// the wheel's contour starts at a corner point, whose side is found by the search through the
// contour (left for the pass in order when threaded).
void RuotaTracciamentoFili(Contorni& c, int denti, bool archi)
{
    std::vector<Vertice> v;
    for (int i = 1; i <= 2 * denti; ++i) {
        const double a = 2 * M_PI * i / (2 * denti), r = i % 2 ? 90 : 100 + (i % 7);
        v.push_back({r * std::cos(a), r * std::sin(a), archi && i % 2 ? 0.05 : 0.0});
    }
    c.Aggiungi(v, true);
    for (int h = 0; h < 4; ++h) {
        const double x = 40 * std::cos(h * M_PI / 2 + 0.3), y = 40 * std::sin(h * M_PI / 2 + 0.3);
        std::vector<Vertice> foro;
        for (int i = 0; i < 16; ++i) {
            const double a = 2 * M_PI * i / 16, r = i % 2 ? 4 : 7;
            foro.push_back({x + r * std::cos(a), y + r * std::sin(a), 0});
        }
        c.Aggiungi(foro, false);
    }
}

int CurviTracciati(const CVoronoi& v)
{
    int n = 0;
    for (int k = 0; k <= v.ultima; ++k) {
        const Bisettrice& r = v.bisettrici[k];
        n += r.tracciata && r.tipo != CURVA_RETTA && r.tipo != CURVA_PARALLELI && r.tipo != CURVA_FERMA;
    }
    return n;
}
} // namespace

// Segments and arcs, flat and with z (a branch angle of 30), the whole axis and a cut at a depth,
// a whole propagation and one stopped at the depth, and a failing tracing (a traced record left
// open two thirds of the way): 1 and 4 threads give the same bits, the failure deletes only what
// it appended and leaves the records past the failing one as they were.
TEST(Tracciamento, FiliDiversiStessiEntiEStessiRecord)
{
    FiliTracciamentoRipristinati ripristino;
    struct Caso
    {
        bool archi;
        double fino; // < 0: whole propagation
        double angolo, d;
        bool conZ, fallisce;
    };
    const Caso casi[] = {{false, -1, 0, 99999, false, false}, {true, -1, 0, 99999, false, false},
                         {false, -1, 30, 3, true, false},     {true, -1, 30, 3, true, false},
                         {true, 3, 30, 3, true, false},       {false, 4, 0, 2.5, false, false},
                         {true, -1, 0, 99999, false, true},   {false, -1, 30, 3, true, true}};
    for (const Caso& caso : casi) {
        SCOPED_TRACE(testing::Message() << caso.archi << " " << caso.fino << " " << caso.d << " " << caso.conZ << " "
                                        << caso.fallisce);
        Contorni c;
        RuotaTracciamentoFili(c, 400, caso.archi);
        CVoronoi v;
        ASSERT_TRUE(v.Costruisci(c.profilo, nullptr));
        ASSERT_TRUE(v.Propaga(nullptr, caso.fino));
        std::vector<Bisettrice> salvati(v.bisettrici, v.bisettrici + v.ultima + 1);
        int guasto = -1;
        if (caso.fallisce) {
            CArrayEnti prova;
            ASSERT_GE(v.TracciaOffset(caso.angolo, caso.d, prova, caso.conZ), 0);
            EliminaTuttiEnti(prova);
            std::vector<int> tracciati;
            for (int k = 0; k <= v.ultima; ++k)
                if (v.bisettrici[k].tracciata) tracciati.push_back(k);
            ASSERT_GT(tracciati.size(), 300u);
            guasto = tracciati[tracciati.size() * 2 / 3];
            salvati[static_cast<size_t>(guasto)].distanzaFine = -1;
        }
        std::vector<uint64_t> foto[2];
        for (int fili : {1, 4}) {
            std::copy(salvati.begin(), salvati.end(), v.bisettrici);
            parallelo::ImpostaFiliMassimi(fili);
            CArrayEnti lista;
            CSegmento* prima = new CSegmento(0, 0, 0, 1, 1, 0);
            lista.Add(prima);
            foto[fili == 4] = FotoTracciamentoFili(v, caso.angolo, caso.d, caso.conZ, lista);
            ASSERT_GE(CurviTracciati(v), 256);
            ASSERT_GE(lista.GetSize(), 1);
            EXPECT_EQ(lista[0], prima);
            if (caso.fallisce) {
                EXPECT_EQ(foto[fili == 4][0], static_cast<uint64_t>(-1));
                EXPECT_EQ(lista.GetSize(), 1);
            } else {
                EXPECT_GT(lista.GetSize(), 300);
            }
            EliminaTuttiEnti(lista);
        }
        EXPECT_TRUE(foto[0] == foto[1]);
        // The records past the failing one are not touched.
        int toccati = 0;
        for (int k = guasto + 1; guasto >= 0 && k <= v.ultima; ++k) {
            const Bisettrice &r = v.bisettrici[k], &s = salvati[static_cast<size_t>(k)];
            toccati += std::memcmp(r.puntoCorrente, s.puntoCorrente, sizeof s.puntoCorrente) != 0 ||
                       std::memcmp(r.puntoPrecedente, s.puntoPrecedente, sizeof s.puntoPrecedente) != 0;
        }
        EXPECT_EQ(toccati, 0);
    }
}

// The sample times found without the sums are the loop's own, bit for bit: seeded times and steps
// of every scale the tracing uses, times just below a power of two (the binade ends within the
// steps), steps of an exact half unit past a whole number (ties: refused) and limits anywhere.
TEST(Tracciamento, TempiDeiCampioniComeLeSomme)
{
    std::mt19937 caso(11);
    std::uniform_real_distribution<double> u(0, 1);
    int trovati = 0, casi = 0;
    for (int k = 0; k < 20000; ++k) {
        double t = std::pow(10.0, 8 * u(caso) - 4);
        const double s = std::pow(10.0, 5 * u(caso) - 4);
        const int divisioni = std::array<int, 4>{10, 100, 1000, 10000}[caso() % 4];
        double passo = s / divisioni;
        int e;
        std::frexp(t, &e);
        if (k % 4 == 1) t = std::ldexp(1.0, e) - std::ldexp(1.0, e - 53) * static_cast<double>(caso() % 5000);
        if (k % 8 == 2) passo = (std::floor(passo / std::ldexp(1.0, e - 53)) + 0.5) * std::ldexp(1.0, e - 53);
        const double limite = t + passo * (u(caso) * 5000 - 5);
        const int massimo = static_cast<int>(caso() % 4096);
        std::vector<double> tempi{t};
        while (static_cast<int>(tempi.size()) <= massimo) {
            const double tn = tempi.back() + passo;
            if (!(tn < limite)) break;
            tempi.push_back(tn);
        }
        int m = -1;
        double penultimo = 0, ultimo = 0;
        ++casi;
        if (!detail::TempiCampionamento(t, passo, limite, massimo, &m, &penultimo, &ultimo)) continue;
        ++trovati;
        ASSERT_LT(m, static_cast<int>(tempi.size())) << k;
        ASSERT_EQ(std::bit_cast<uint64_t>(ultimo), std::bit_cast<uint64_t>(tempi[static_cast<size_t>(m)])) << k;
        ASSERT_EQ(std::bit_cast<uint64_t>(penultimo), std::bit_cast<uint64_t>(tempi[static_cast<size_t>(m > 0 ? m - 1 : 0)]))
            << k;
        // Fewer steps than the loop's only where the next sum leaves the binade.
        if (m + 1 < static_cast<int>(tempi.size())) {
            int e2;
            std::frexp(tempi[static_cast<size_t>(m) + 1], &e2);
            ASSERT_NE(e2, e) << k;
        }
    }
    EXPECT_GT(trovati, casi * 3 / 5);
}
