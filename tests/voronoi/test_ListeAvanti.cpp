// The contact step's candidate lists made on several threads (all first in a whole build, ahead in
// batches within a depth): the engine gives the same records and sites with one thread and with
// four.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdio>
#include <cmath>
#include <functional>
#include <random>
#include <vector>

#include "platform/core/Parallelo.h"
#include "voronoi/CVoronoi.h"
#include "voronoi/Contorni.h"
#include "voronoi/Forme.h"
#include "voronoi/detail/PezziSiti.h"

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
    int64_t calcolate = 0, usate = 0, prime = 0, dallePrime = 0;
};

// Built (to the depth fino, -1 whole) and propagated as far on 'fili' threads; with sempre the
// lists are made ahead in batches however near the contacts come, whole builds too.
StatoListe EseguiListe(CVoronoi& v, const std::function<void(Contorni&)>& forma, int fili, double fino,
                       bool sempre = false)
{
    parallelo::ImpostaFiliMassimi(fili);
    v.corsaListeAvanti = sempre ? 0 : 64;
    v.sitiListePrime = sempre ? INT_MAX : 256;
    Contorni c;
    forma(c);
    StatoListe s;
    const auto prima = v.statisticheAvanti;
    s.costruito = v.Costruisci(c.profilo, nullptr, fino);
    if (s.costruito) s.propagato = v.Propaga(nullptr, fino);
    s.calcolate = v.statisticheAvanti.calcolate - prima.calcolate;
    s.usate = v.statisticheAvanti.usate - prima.usate;
    s.prime = v.statisticheAvanti.prime - prima.prime;
    s.dallePrime = v.statisticheAvanti.dallePrime - prima.dallePrime;
    for (int k = 0; s.costruito && k <= v.ultima; ++k) {
        const Bisettrice& b = v.bisettrici[k];
        s.record.push_back({static_cast<double>(b.sitoA), static_cast<double>(b.sitoB), static_cast<double>(b.tipo),
                            static_cast<double>(b.avanti), static_cast<double>(b.indietro), b.distanzaInizio,
                            b.distanzaFine, b.inizio[0], b.inizio[1], b.fine[0], b.fine[1],
                            static_cast<double>(b.seguente), static_cast<double>(b.precedenteA),
                            static_cast<double>(b.precedenteB), static_cast<double>(b.gruppo), b.puntoCorrente[0]});
    }
    for (INT_PTR i = 0; i < v.siti.GetSize(); ++i) {
        const GeometriaEnte& g = v.siti[i]->geometria;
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
// (its threads' kept directions and runs must not outlive a build), and with lists made ahead in
// batches at every examined site (many batches dropped at contacts). The large shapes make their
// lists on the threads (whole builds all first, serving sites cut around them since); the small
// ones make none.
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
        // By default builds to a depth make lists ahead in batches, whole builds all first.
        if (caso.fino >= 0) {
            EXPECT_EQ(nuovo.calcolate > 0, caso.avanti) << nuovo.calcolate;
            EXPECT_EQ(nuovo.prime, 0);
        } else {
            EXPECT_EQ(nuovo.calcolate, 0);
            EXPECT_EQ(nuovo.prime > 0 && nuovo.dallePrime > 0, caso.avanti) << nuovo.prime << " " << nuovo.dallePrime;
        }
        const StatoListe sempre = EseguiListe(riusato, caso.forma, 4, caso.fino, true);
        ConfrontaListe(atteso, sempre);
        EXPECT_EQ(sempre.calcolate > 0, caso.avanti) << sempre.calcolate;
        EXPECT_EQ(sempre.prime, 0);
        std::printf("%s: %d sites, lists first %lld (%lld served), ahead %lld (%lld used), always %lld (%lld used)\n",
                    caso.nome, static_cast<int>(nuovo.siti.size()), static_cast<long long>(nuovo.prime),
                    static_cast<long long>(nuovo.dallePrime), static_cast<long long>(nuovo.calcolate),
                    static_cast<long long>(nuovo.usate), static_cast<long long>(sempre.calcolate),
                    static_cast<long long>(sempre.usate));
        calcolate += sempre.calcolate;
        usate += sempre.usate;
    }
    // Some batches were cut short by contacts.
    EXPECT_GT(calcolate, usate);
    parallelo::ImpostaFiliMassimi(filiPrima);
}

// The runs of pieces against a list of the sites' numbers cut one at a time: each number's site
// and each site's first number, with no cut, after a few and after many.
TEST(ListeAvanti, PezziComeUnaLista)
{
    std::mt19937 caso(5);
    for (const int siti : {1, 2, 7, 64, 1000}) {
        detail::PezziSiti pezzi;
        pezzi.Avvia(siti);
        std::vector<int> lista(static_cast<size_t>(siti));
        for (int i = 0; i < siti; ++i) lista[static_cast<size_t>(i)] = i;
        for (int tagli = 0; tagli <= 3 * siti; ++tagli) {
            if (tagli == 0 || tagli == 1 || tagli == 3 * siti) {
                for (int x = 0; x < static_cast<int>(lista.size()); ++x)
                    ASSERT_EQ(pezzi.Sito(x), lista[static_cast<size_t>(x)]) << siti << " " << x;
                for (int j = 0; j < siti; ++j) {
                    const auto primo = std::find(lista.begin(), lista.end(), j);
                    ASSERT_EQ(pezzi.Inizio(j), primo - lista.begin());
                    ASSERT_EQ(pezzi.Pezzi(j), std::count(lista.begin(), lista.end(), j));
                }
            }
            // A piece goes in before or after the one cut, as the contact step puts it.
            const int x = std::uniform_int_distribution<int>(0, static_cast<int>(lista.size()) - 1)(caso);
            const int j = lista[static_cast<size_t>(x)];
            pezzi.Taglio(pezzi.Sito(x));
            lista.insert(lista.begin() + x + (caso() & 1), j);
        }
    }
}
