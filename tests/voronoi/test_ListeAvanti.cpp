// The contact step's candidate lists made ahead on several threads: the engine gives the same
// records and sites with one thread and with four, whole and within a depth.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cmath>
#include <functional>
#include <random>
#include <vector>

#include "platform/core/Parallelo.h"
#include "voronoi/CVoronoi.h"
#include "voronoi/Contorni.h"
#include "voronoi/Forme.h"

namespace
{
// A jagged star of m sides around four jagged holes (none with buchi false); with archi some
// sides bulge either way.
void StellaConBuchiListe(Contorni& c, unsigned seme, int m, bool archi, bool buchi = true)
{
    std::mt19937 caso(seme);
    auto anello = [&](double cx, double cy, double r0, double r1, int lati, bool antiorario) {
        c.Aggiungi(AnelloCasuale(caso, cx, cy, r0, r1, lati, archi, 0.03), antiorario);
    };
    anello(0, 0, 900, 1000, m, true);
    if (!buchi) return;
    for (const double x : {-300.0, 300.0})
        for (const double y : {-300.0, 300.0}) anello(x, y, 100, 150, 40, false);
}

// A toothed ring of 'denti' teeth (some flanks arcs) with two round-toothed holes.
void DentatoListe(Contorni& c, int denti)
{
    auto ruota = [&](double cx, double cy, double r0, double r1, int k, bool antiorario) {
        std::vector<Vertice> v;
        for (int i = 0; i < 2 * k; ++i) {
            const double a = (antiorario ? 1 : -1) * 2 * M_PI * i / (2 * k), r = i % 2 ? r0 : r1;
            v.push_back({cx + r * std::cos(a), cy + r * std::sin(a), i % 6 == 1 ? 0.05 : 0.0});
        }
        c.Aggiungi(v, antiorario);
    };
    ruota(0, 0, 200, 206, denti, true);
    ruota(-80, 0, 30, 33, 60, false);
    ruota(80, 0, 30, 33, 60, false);
}

struct StatoListe
{
    bool costruito = false, propagato = false;
    std::vector<std::array<double, 16>> record;
    std::vector<std::array<double, 11>> siti;
    int64_t calcolate = 0, usate = 0;
};

// Built (to the depth fino, -1 whole) and propagated as far on 'fili' threads; with sempre the
// lists are made ahead however near the contacts come.
StatoListe EseguiListe(CVoronoi& v, const std::function<void(Contorni&)>& forma, int fili, double fino,
                       bool sempre = false)
{
    parallelo::ImpostaFiliMassimi(fili);
    v.corsaListeAvanti = sempre ? 0 : 64;
    Contorni c;
    forma(c);
    StatoListe s;
    const auto prima = v.statisticheAvanti;
    s.costruito = v.Costruisci(c.profilo, nullptr, fino);
    if (s.costruito) s.propagato = v.Propaga(nullptr, fino);
    s.calcolate = v.statisticheAvanti.calcolate - prima.calcolate;
    s.usate = v.statisticheAvanti.usate - prima.usate;
    for (int k = 0; s.costruito && k <= v.ultima; ++k) {
        const Bisettrice& b = v.bisettrici[k];
        s.record.push_back({static_cast<double>(b.sitoA), static_cast<double>(b.sitoB), static_cast<double>(b.tipo),
                            static_cast<double>(b.avanti), static_cast<double>(b.indietro), b.distanzaInizio,
                            b.distanzaFine, b.inizio[0], b.inizio[1], b.fine[0], b.fine[1],
                            static_cast<double>(b.seguente), static_cast<double>(b.precedenteA),
                            static_cast<double>(b.precedenteB), static_cast<double>(b.gruppo), b.puntoCorrente[0]});
    }
    for (INT_PTR i = 0; i < v.siti.GetSize(); ++i) {
        const ElementoGeometrico& g = v.siti[i]->geometria;
        s.siti.push_back({static_cast<double>(v.siti[i]->Tipo()), g.x1, g.y1, g.x2, g.y2, g.xc, g.yc, g.raggio, g.angolo1,
                          g.angolo2, static_cast<double>(v.siti[i]->marca)});
    }
    v.siti.RemoveAll();
    return s;
}

void ConfrontaListe(const StatoListe& a, const StatoListe& b)
{
    ASSERT_EQ(a.costruito, b.costruito);
    ASSERT_EQ(a.propagato, b.propagato);
    ASSERT_EQ(a.siti.size(), b.siti.size());
    for (size_t i = 0; i < a.siti.size(); ++i) ASSERT_EQ(a.siti[i], b.siti[i]) << "site " << i;
    ASSERT_EQ(a.record.size(), b.record.size());
    for (size_t k = 0; k < a.record.size(); ++k) ASSERT_EQ(a.record[k], b.record[k]) << "record " << k;
}
} // namespace

// Stars with holes (segments; arcs both ways) built whole, a toothed ring with round-toothed holes
// whole and within two depths, and a small polygon: the same sites (the contacts' cuts) and
// records on four threads as on one, with one engine reused across all the shapes on four threads
// (its threads' kept directions and runs must not outlive a build), and with lists made ahead at
// every examined site (many batches dropped at contacts). The large shapes make lists ahead; the
// small ones make none.
TEST(ListeAvanti, ComeSuUnFilo)
{
    struct Caso
    {
        const char* nome;
        std::function<void(Contorni&)> forma;
        double fino;
        bool avanti;
    };
    const std::vector<Caso> casi = {
        {"star", [](Contorni& c) { StellaConBuchiListe(c, 1, 400, false); }, -1, true},
        {"star with arcs", [](Contorni& c) { StellaConBuchiListe(c, 2, 400, true); }, -1, true},
        {"toothed ring", [](Contorni& c) { DentatoListe(c, 500); }, -1, true},
        {"toothed ring to 0.8", [](Contorni& c) { DentatoListe(c, 500); }, 0.8, true},
        {"toothed ring to 4", [](Contorni& c) { DentatoListe(c, 500); }, 4, true},
        {"small star", [](Contorni& c) { StellaConBuchiListe(c, 3, 60, true, false); }, -1, false},
        {"small star to 5", [](Contorni& c) { StellaConBuchiListe(c, 3, 60, true, false); }, 5, false},
    };
    const int filiPrima = parallelo::FiliMassimi();
    CVoronoi riusato;
    int64_t calcolate = 0, usate = 0;
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.nome);
        CVoronoi uno, quattro;
        const StatoListe atteso = EseguiListe(uno, caso.forma, 1, caso.fino);
        EXPECT_TRUE(atteso.costruito && atteso.propagato);
        EXPECT_EQ(atteso.calcolate, 0);
        const StatoListe nuovo = EseguiListe(quattro, caso.forma, 4, caso.fino);
        ConfrontaListe(atteso, nuovo);
        ConfrontaListe(atteso, EseguiListe(riusato, caso.forma, 4, caso.fino));
        // By default only builds to a depth start making lists ahead.
        if (caso.fino >= 0) {
            EXPECT_EQ(nuovo.calcolate > 0, caso.avanti) << nuovo.calcolate;
        }
        const StatoListe sempre = EseguiListe(riusato, caso.forma, 4, caso.fino, true);
        ConfrontaListe(atteso, sempre);
        EXPECT_EQ(sempre.calcolate > 0, caso.avanti) << sempre.calcolate;
        std::printf("%s: %d sites, lists ahead %lld (%lld used), always %lld (%lld used)\n", caso.nome,
                    static_cast<int>(nuovo.siti.size()), static_cast<long long>(nuovo.calcolate),
                    static_cast<long long>(nuovo.usate), static_cast<long long>(sempre.calcolate),
                    static_cast<long long>(sempre.usate));
        calcolate += sempre.calcolate;
        usate += sempre.usate;
    }
    // Some batches were cut short by contacts.
    EXPECT_GT(calcolate, usate);
    parallelo::ImpostaFiliMassimi(filiPrima);
}
