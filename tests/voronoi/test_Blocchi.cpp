// The engine and the group driver on several threads against one thread: the sites, corner
// points, records, offset pieces and orientation must come out bit for bit the same.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "entities/CArco.h"
#include "entities/CPunto.h"
#include "entities/CSegmento.h"
#include "platform/core/Parallelo.h"
#include "voronoi/CVoronoi.h"
#include "voronoi/Contorni.h"
#include "voronoi/Forme.h"
#include "voronoi/VoronoiDisegno.h"

namespace
{
struct FiliBlocchiRipristinati
{
    int prima = parallelo::FiliMassimi();
    ~FiliBlocchiRipristinati() { parallelo::ImpostaFiliMassimi(prima); }
};

// A toothed ring of n sides, segments and arcs in turn, as the benches' offset profile.
void Ingranaggio(Contorni& c, int n, bool antiorario = true)
{
    std::vector<Vertice> v;
    const double base = std::max(90.0, 0.16 * n);
    for (int i = 0; i < n; ++i) {
        const double a = 2 * M_PI * i / n, r = i % 2 ? base : base + 10;
        v.push_back({r * std::cos(a), r * std::sin(a), i % 2 ? 0.05 : 0.0});
    }
    c.Aggiungi(v, antiorario);
}

// Everything a build leaves that a caller reads: sites (with the corner points' labels), records
// byte for byte and the pairs marked.
std::string StatoMotore(const CVoronoi& v)
{
    std::string s;
    auto aggiungi = [&](const void* p, size_t n) { s.append(static_cast<const char*>(p), n); };
    const int ultima = v.ultima, siti = static_cast<int>(v.siti.GetSize());
    aggiungi(&ultima, sizeof ultima);
    aggiungi(&siti, sizeof siti);
    for (INT_PTR i = 0; i < v.siti.GetSize(); ++i) {
        const CEnte* e = v.siti[i];
        const int tipo = e->Tipo(), marca = e->marca;
        aggiungi(&tipo, sizeof tipo);
        aggiungi(&marca, sizeof marca);
        const ElementoGeometrico g = e->geometria;
        aggiungi(&g, sizeof g);
        if (const auto* p = dynamic_cast<const CPunto*>(e)) {
            s += p->TestoX();
            s += '|';
            s += p->TestoY();
        }
    }
    if (ultima >= 0) aggiungi(v.bisettrici, sizeof(Bisettrice) * static_cast<size_t>(ultima + 1));
    // The pairs marked, on the smaller inputs.
    if (siti <= 400)
        for (int i = 0; i < siti; ++i)
            for (int j = i + 1; j < siti; ++j) s += v.CoppiaSegnata(i, j) ? '1' : '0';
    return s;
}

std::string StatoEnti(const CArrayEnti& enti)
{
    std::string s;
    for (INT_PTR i = 0; i < enti.GetSize(); ++i) {
        const CEnte* e = enti[i];
        const ElementoGeometrico g = e->geometria;
        s.append(reinterpret_cast<const char*>(&g), sizeof g);
        s += std::to_string(e->Tipo()) + "," + std::to_string(e->colore);
        for (int id : {-1, -2}) {
            int valore = -7;
            const int posto = e->LeggiAttributoIntero(id, valore);
            s += "," + std::to_string(posto) + ":" + std::to_string(valore);
        }
        s += ";";
    }
    return s;
}

// One engine run: built (whole or to a depth), propagated, offsets read at a few distances.
std::string EseguiConSoglia(const std::function<void(Contorni&)>& forma, int soglia, double fino, bool* costruito = nullptr)
{
    Contorni c;
    forma(c);
    CVoronoi v;
    v.sitiPerBlocchi = soglia;
    const bool ok = v.Costruisci(c.profilo, nullptr, fino);
    if (costruito) *costruito = ok;
    std::string s = StatoMotore(v);
    if (ok && v.Propaga(nullptr, fino)) {
        s += StatoMotore(v);
        for (double d : {0.5, 2.0, 3.0, 7.5}) {
            if (fino >= 0 && d > fino) continue;
            CArrayEnti pezzi;
            v.EstraiAnelli(d, pezzi, d == 3.0 ? 1e12 : d, nullptr);
            s += "|" + StatoEnti(pezzi);
            EliminaTuttiEnti(pezzi);
        }
    }
    v.siti.RemoveAll();
    return s;
}
} // namespace

// Random regions with holes and toothed rings, built whole and to a depth, with the threshold
// lowered so that the rings' records go in blocks, on one and on four threads.
TEST(Blocchi, MotoreComeSuUnFilo)
{
    FiliBlocchiRipristinati ripristino;
    std::vector<std::pair<std::string, std::function<void(Contorni&)>>> forme;
    for (unsigned seme = 1; seme <= 8; ++seme)
        forme.push_back({"regione " + std::to_string(seme), [seme](Contorni& c) {
                             std::mt19937 caso(seme);
                             PoligonoCasuale(c, caso, seme % 2 == 0);
                         }});
    forme.push_back({"ingranaggio 300", [](Contorni& c) { Ingranaggio(c, 300); }});
    forme.push_back({"ingranaggio 1200", [](Contorni& c) { Ingranaggio(c, 1200); }});
    int confronti = 0;
    for (const auto& [nome, forma] : forme)
        for (int soglia : {8, 1024})
            for (double fino : {-1.0, 3.0}) {
                SCOPED_TRACE(nome + " threshold " + std::to_string(soglia) + " depth " + std::to_string(fino));
                parallelo::ImpostaFiliMassimi(1);
                const std::string uno = EseguiConSoglia(forma, soglia, fino);
                parallelo::ImpostaFiliMassimi(4);
                const std::string quattro = EseguiConSoglia(forma, soglia, fino);
                ASSERT_EQ(uno.size(), quattro.size());
                EXPECT_TRUE(uno == quattro);
                ++confronti;
            }
    EXPECT_EQ(confronti, 40);
}

// A ring whose record cannot be made (an arc too small for a curve) stops the build at that
// record on any thread count, the records before it as one thread leaves them.
TEST(Blocchi, AnelloInterrottoComeSuUnFilo)
{
    FiliBlocchiRipristinati ripristino;
    auto forma = [](Contorni& c) {
        Ingranaggio(c, 64);
        // A tiny arc in place of the 40th side's end: the ring's record there has no curve.
        CEnte* e = c.profilo[40];
        const ElementoGeometrico g = e->geometria;
        CArco* minimo = new CArco(g.x2, g.y2 + 0.0005, 0, 0.0005, -M_PI / 2, M_PI / 2);
        minimo->marca = e->marca;
        c.enti.push_back(minimo);
        c.profilo.InsertAt(41, minimo);
    };
    for (int soglia : {8, 1024}) {
        SCOPED_TRACE(soglia);
        bool costruito1 = true, costruito4 = true;
        parallelo::ImpostaFiliMassimi(1);
        const std::string uno = EseguiConSoglia(forma, soglia, -1, &costruito1);
        parallelo::ImpostaFiliMassimi(4);
        const std::string quattro = EseguiConSoglia(forma, soglia, -1, &costruito4);
        EXPECT_FALSE(costruito1);
        EXPECT_FALSE(costruito4);
        EXPECT_TRUE(uno == quattro);
        // Stopped inside the ring: fewer records than joints.
        int ultima = -2, siti = -2;
        std::memcpy(&ultima, uno.data(), sizeof ultima);
        std::memcpy(&siti, uno.data() + sizeof ultima, sizeof siti);
        EXPECT_GT(ultima, 8);
        EXPECT_LT(ultima, siti - 1);
    }
}

// The group driver on long toothed rings (default thresholds): orientation, offsets inward and
// outward, one thread against four.
TEST(Blocchi, GruppoComeSuUnFilo)
{
    FiliBlocchiRipristinati ripristino;
    for (int lati : {2000, 3000})
        for (bool antiorario : {true, false}) {
            SCOPED_TRACE(testing::Message() << lati << (antiorario ? " ccw" : " cw"));
            std::string esiti[2];
            int versi[2] = {0, 0};
            for (int f = 0; f < 2; ++f) {
                parallelo::ImpostaFiliMassimi(f == 0 ? 1 : 4);
                Contorni c;
                Ingranaggio(c, lati, antiorario);
                CProfilo* copia = c.profilo.Clona();
                ASSERT_TRUE(VersoSenzaCordeVoronoi(*copia));
                versi[f] = copia->Verso;
                copia->EliminaEnti();
                delete copia;
                CArrayProfili gruppo;
                gruppo.Add(&c.profilo);
                // One thread with a new engine each run, four with one engine run again on the
                // storage the runs before kept.
                CVoronoi tenuto;
                for (double d : {-3.0, 3.0, -7.0, -3.0}) {
                    CVoronoi nuovo;
                    CArrayEnti r;
                    CVoronoi* motore = f == 0 ? &nuovo : &tenuto;
                    const int esito = CalcolaVoronoiGruppo(motore, 0, d, gruppo, r, false, false, false);
                    esiti[f] += std::to_string(esito) + ":" + StatoEnti(r) + "|";
                    EliminaTuttiEnti(r);
                }
            }
            EXPECT_EQ(versi[0], antiorario ? VERSO_ANTIORARIO : VERSO_ORARIO);
            EXPECT_EQ(versi[0], versi[1]);
            EXPECT_TRUE(esiti[0] == esiti[1]);
            EXPECT_GT(esiti[0].size(), 1000u);
        }
}
