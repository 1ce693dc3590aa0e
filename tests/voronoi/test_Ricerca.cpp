// The contact search through the spatial index against the plain search over every site: the same
// records on seeded random regions.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <limits>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "voronoi/CVoronoi.h"
#include "voronoi/Contorni.h"
#include "voronoi/Forme.h"
#include "voronoi/detail/AngoloRapido.h"
#include "voronoi/detail/BisezioneGuidata.h"
#include "voronoi/detail/ContattoEscluso.h"
#include "voronoi/detail/IndiceSiti.h"
#include "voronoi/detail/InsiemeCoppie.h"
#include "voronoi/detail/PosizioneBisettrice.h"
#include "voronoi/detail/PostiSpostati.h"
#include "voronoi/detail/RecordPerCoppia.h"
#include "voronoi/detail/ScatolaBisettrice.h"
#include "voronoi/detail/PassaFuori.h"
#include "geometry/IntersecaElementi.h"
#include "geometry/RegoleNumeriche.h"

namespace
{
// A noisy star with a grid of noisy polygonal holes; with archi some sides of every contour bulge
// either way.
void RegioneFitta(Contorni& c, unsigned seme, bool archi)
{
    std::mt19937 caso(seme);
    std::uniform_int_distribution<int> latiFuori(20, 60), latiBuco(3, 9), righe(1, 4);
    auto anello = [&](double cx, double cy, double r0, double r1, int m, bool antiorario) {
        const std::vector<Vertice> v = AnelloCasuale(caso, cx, cy, r0, r1, m, archi, 0.05);
        if (v.size() >= 3) c.Aggiungi(v, antiorario);
    };
    anello(0, 0, 80, 100, latiFuori(caso), true);
    const int k = righe(caso);
    const double passo = 100.0 / k;
    for (int i = 0; i < k; ++i)
        for (int j = 0; j < k; ++j)
            anello(-50 + passo * (i + 0.5), -50 + passo * (j + 0.5), passo * 0.15, passo * 0.3, latiBuco(caso), false);
}

// The propagation proofs' shapes: odd seeds a random polygon, even ones a dense region, each with
// arcs for every other seed; built and propagated up to fino.
bool FermataSuForma(Contorni& c, CVoronoi& v, unsigned seme, double fino)
{
    if (seme % 2) {
        std::mt19937 forma(seme);
        PoligonoCasuale(c, forma, seme % 4 == 1);
    } else {
        RegioneFitta(c, seme, seme % 4 == 0);
    }
    if (!v.Costruisci(c.profilo, nullptr)) return false;
    v.Propaga(nullptr, fino);
    return true;
}

struct Esito
{
    bool costruito = false, propagato = false;
    double propagataFino = -1;
    std::vector<Bisettrice> record;
};

// propaga: propagated too, up to the depth fino (-1: the whole region).
template <class Forma>
Esito Esegui(Forma forma, bool completa, bool insieme = false, bool propaga = false, double fino = -1)
{
    Contorni c;
    forma(c);
    CVoronoi v;
    v.ricercaCompleta = completa;
    if (insieme) v.matriceMassima = 0;
    Esito e;
    e.costruito = v.Costruisci(c.profilo, nullptr);
    if (e.costruito && propaga) e.propagato = v.Propaga(nullptr, fino);
    e.propagataFino = v.propagataFino;
    if (e.costruito) e.record.assign(v.bisettrici, v.bisettrici + v.ultima + 1);
    v.siti.RemoveAll();
    return e;
}

void ConfrontaEsiti(const Esito& a, const Esito& b)
{
    ASSERT_EQ(a.costruito, b.costruito);
    ASSERT_EQ(a.propagato, b.propagato);
    ASSERT_EQ(a.propagataFino, b.propagataFino);
    ASSERT_EQ(a.record.size(), b.record.size());
    for (size_t k = 0; k < a.record.size(); ++k) {
        const Bisettrice &p = a.record[k], &q = b.record[k];
        SCOPED_TRACE(k);
        EXPECT_EQ(p.sitoA, q.sitoA);
        EXPECT_EQ(p.sitoB, q.sitoB);
        EXPECT_EQ(p.tipo, q.tipo);
        EXPECT_EQ(p.avanti, q.avanti);
        EXPECT_EQ(p.indietro, q.indietro);
        EXPECT_EQ(p.distanzaInizio, q.distanzaInizio);
        EXPECT_EQ(p.distanzaFine, q.distanzaFine);
        EXPECT_EQ(p.inizio[0], q.inizio[0]);
        EXPECT_EQ(p.inizio[1], q.inizio[1]);
        EXPECT_EQ(p.fine[0], q.fine[0]);
        EXPECT_EQ(p.fine[1], q.fine[1]);
        EXPECT_EQ(p.seguente, q.seguente);
        EXPECT_EQ(p.precedenteA, q.precedenteA);
        EXPECT_EQ(p.precedenteB, q.precedenteB);
        EXPECT_EQ(p.gruppo, q.gruppo);
    }
}

// The spatial search against the plain one, and the pairs kept as a set against the matrix.
template <class Forma>
void Confronta(Forma forma)
{
    const Esito a = Esegui(forma, true);
    {
        SCOPED_TRACE("spatial search");
        ConfrontaEsiti(a, Esegui(forma, false));
    }
    {
        SCOPED_TRACE("pairs as a set");
        ConfrontaEsiti(a, Esegui(forma, false, true));
    }
}

// The marked pairs are exactly the site pairs of the records: a cut renumbers the sites and
// changes only the pairs of the records on the cut site.
template <class Forma>
void CoppieComeRecord(Forma forma, bool insieme)
{
    Contorni c;
    forma(c);
    CVoronoi v;
    if (insieme) v.matriceMassima = 0;
    if (!v.Costruisci(c.profilo, nullptr)) return;
    EXPECT_EQ(v.coppie == nullptr, insieme);
    auto confronta = [&](const char* fase) {
        SCOPED_TRACE(fase);
        const int n = static_cast<int>(v.siti.GetSize());
        std::set<std::pair<int, int>> attese;
        for (int k = 0; k <= v.ultima; ++k)
            attese.emplace(std::min(v.bisettrici[k].sitoA, v.bisettrici[k].sitoB),
                           std::max(v.bisettrici[k].sitoA, v.bisettrici[k].sitoB));
        int diverse = 0;
        for (int i = 0; i < n; ++i)
            for (int j = i; j < n; ++j) diverse += v.CoppiaSegnata(i, j) != (attese.count({i, j}) > 0);
        EXPECT_EQ(diverse, 0);
    };
    confronta("costruito");
    v.Propaga(nullptr);
    confronta("propagato");
    v.siti.RemoveAll();
}

// A rectangle added after the last site or inserted at a random position, in the index and in
// the reference list by position alike.
void AggiungiOInserisci(detail::IndiceSiti& indice, std::vector<CQuadrotto>& perPosizione, const CQuadrotto& q,
                        bool inFondo, std::mt19937& caso)
{
    if (inFondo) {
        indice.AggiungiRettangolo(static_cast<int>(perPosizione.size()), q);
        perPosizione.push_back(q);
    } else {
        const int pos = static_cast<int>(caso() % perPosizione.size());
        indice.Inserisci(pos, q);
        perPosizione.insert(perPosizione.begin() + pos, q);
    }
}

} // namespace

TEST(RicercaContatti, CoppieSegnateSonoQuelleDeiRecord)
{
    // Both stores: the matrix, and the set large inputs use.
    for (bool insieme : {false, true})
        for (unsigned seme = 1; seme <= 20; ++seme) {
            SCOPED_TRACE(testing::Message() << seme << (insieme ? " set" : " matrix"));
            CoppieComeRecord(
                [&](Contorni& c) {
                    std::mt19937 caso(seme);
                    PoligonoCasuale(c, caso, seme % 2 == 0);
                },
                insieme);
            CoppieComeRecord([&](Contorni& c) { RegioneFitta(c, seme, seme % 3 != 0); }, insieme);
        }
}

// Insertions, removals and emptying against a model, through growth and reuse of removed places.
TEST(RicercaContatti, InsiemeCoppieComeUnModello)
{
    std::mt19937 caso(11);
    detail::InsiemeCoppie insieme;
    std::set<int64_t> modello;
    for (int giro = 0; giro < 5; ++giro) {
        // The third round starts from room made beforehand.
        if (giro == 2) insieme.Riserva(40000);
        std::uniform_int_distribution<int64_t> chiave(0, giro == 1 ? 50 : 20000);
        // Rounds 3 and 4: pairs of site numbers, a high number with up to 4 or 12 lower ones
        // (rows filled and overflowing), and high numbers past the rows' reach.
        std::uniform_int_distribution<int64_t> alto(0, 3000), scarto(0, giro == 3 ? 3 : 11);
        auto nuova = [&]() -> int64_t {
            if (giro < 3) return chiave(caso) << (giro * 16);
            const int64_t a = caso() % 50 == 0 ? (int64_t{1} << 24) + alto(caso) : alto(caso);
            return (a << 32) | std::max<int64_t>(0, a - scarto(caso));
        };
        for (int passo = 0; passo < 60000; ++passo) {
            const int64_t k = nuova();
            if (caso() % 3 == 0) {
                insieme.Rimuovi(k);
                modello.erase(k);
            } else {
                insieme.Inserisci(k);
                modello.insert(k);
            }
            if (passo % 997 == 0) {
                if (giro < 3)
                    for (int64_t q = 0; q <= 20000; q += 7)
                        ASSERT_EQ(insieme.Contiene(q << (giro * 16)), modello.count(q << (giro * 16)) > 0);
                else
                    for (int q = 0; q < 3000; ++q) {
                        const int64_t k = nuova();
                        ASSERT_EQ(insieme.Contiene(k), modello.count(k) > 0);
                    }
            }
        }
        for (int64_t k : modello) ASSERT_TRUE(insieme.Contiene(k));
        insieme.Svuota();
        for (int64_t k : modello) ASSERT_FALSE(insieme.Contiene(k));
        modello.clear();
    }
}

// The first record of a pair against a scan of the records in order, as records are added and
// change their pair (the propagation reverses a record's sites), through growth and emptying.
TEST(RicercaContatti, RecordPerCoppiaComeUnaScansione)
{
    std::mt19937 caso(5);
    detail::RecordPerCoppia indice;
    for (int giro = 0; giro < 3; ++giro) {
        // Few sites: many records share a pair; many sites: the table grows.
        const int siti = giro == 1 ? 4000 : 6;
        std::uniform_int_distribution<int> sito(-1, siti);
        std::vector<std::pair<int, int>> record;
        auto prima = [&](int a, int b) {
            for (size_t k = 0; k < record.size(); ++k)
                if (record[k] == std::make_pair(a, b)) return static_cast<int>(k);
            return -1;
        };
        for (int k = 100; k >= 0; --k) record.emplace_back(sito(caso), sito(caso));
        for (int k = static_cast<int>(record.size()) - 1; k >= 0; --k)
            indice.Aggiungi(record[static_cast<size_t>(k)].first, record[static_cast<size_t>(k)].second, k);
        for (int passo = 0; passo < 6000; ++passo) {
            const int a = sito(caso), b = sito(caso);
            if (caso() % 2 == 0) {
                indice.Aggiungi(a, b, static_cast<int>(record.size()));
                record.emplace_back(a, b);
            } else {
                const size_t k = caso() % record.size();
                indice.Togli(record[k].first, record[k].second, static_cast<int>(k));
                std::swap(record[k].first, record[k].second);
                indice.Aggiungi(record[k].first, record[k].second, static_cast<int>(k));
            }
            ASSERT_EQ(indice.Primo(a, b), prima(a, b)) << passo;
            ASSERT_EQ(indice.Primo(b, a), prima(b, a)) << passo;
        }
        indice.Svuota();
        for (const auto& [a, b] : record) ASSERT_EQ(indice.Primo(a, b), -1);
    }
}

// The places kept per block against a plain list moved one by one: insertions among the places,
// new numbers placed where inserted or at the end, numbers without a place (-1), block edges.
TEST(RicercaContatti, PostiSpostatiComeUnaPassata)
{
    std::mt19937 caso(7);
    for (const int iniziali : {0, 1, 63, 64, 65, 3000}) {
        std::vector<int> modello;
        for (int i = 0; i < iniziali; ++i) modello.push_back(caso() % 17 == 0 ? -1 : i);
        detail::PostiSpostati posti;
        posti.Assegna(modello);
        int conta = iniziali;
        for (int passo = 0; passo < 400; ++passo) {
            const int posto = static_cast<int>(caso() % static_cast<unsigned>(conta + 1));
            for (int& p : modello) p += p >= posto;
            posti.Inserisci(posto);
            ++conta;
            // The new site, then now and then one at the end of the list.
            modello.push_back(posto);
            posti.push_back(posto);
            if (caso() % 4 == 0) {
                modello.push_back(conta++);
                posti.push_back(modello.back());
            }
            ASSERT_EQ(posti.size(), modello.size());
            for (size_t i = 0; i < modello.size(); ++i) ASSERT_EQ(posti[i], modello[i]) << iniziali << " " << passo << " " << i;
        }
    }
}

// The nearest crossing along a ray against every rectangle tried in turn, with rectangles added
// and inserted (positions moving up) after the search structure was first used; some rays along
// the axes.
TEST(RicercaContatti, PrimoColpoComeIlPiuVicinoDiTutti)
{
    std::mt19937 caso(5);
    std::uniform_real_distribution<double> u(0, 1000), lato(0, 30), angolo(0, 2 * M_PI);
    std::vector<CQuadrotto> scatole;
    for (int i = 0; i < 2000; ++i) {
        const double x = u(caso), y = u(caso);
        scatole.emplace_back(x, y, x + lato(caso), y + lato(caso));
    }
    detail::IndiceSiti indice;
    indice.Costruisci(scatole);
    // Position of each rectangle's number, as the index keeps it.
    std::vector<int> posizioni(scatole.size());
    for (size_t i = 0; i < posizioni.size(); ++i) posizioni[i] = static_cast<int>(i);
    std::vector<CQuadrotto> perPosizione = scatole;
    // A crossing: where the ray enters the rectangle, beyond 1 unit from the origin.
    auto entrata = [](const CQuadrotto& q, double ox, double oy, double ux, double uy, double l) {
        double t0 = 0, t1 = l;
        for (int asse = 0; asse < 2; ++asse) {
            const double o = asse ? oy : ox, d = asse ? uy : ux, lo = asse ? q.ymin : q.xmin, hi = asse ? q.ymax : q.xmax;
            if (d == 0) {
                if (o < lo || o > hi) return -1.0;
                continue;
            }
            double a = (lo - o) / d, b = (hi - o) / d;
            if (a > b) std::swap(a, b);
            t0 = std::max(t0, a);
            t1 = std::min(t1, b);
        }
        return t0 <= t1 && t0 > 1 ? t0 : -1.0;
    };
    for (int giro = 0; giro < 600; ++giro) {
        if (giro % 3 == 0) {
            const double x = u(caso), y = u(caso);
            const CQuadrotto q(x, y, x + lato(caso), y + lato(caso));
            AggiungiOInserisci(indice, perPosizione, q, giro % 2 == 0, caso);
        }
        // Now and then along an axis (a component exactly zero).
        const double ox = u(caso), oy = u(caso), a = angolo(caso);
        const int asse = giro % 7 == 0 ? giro / 7 % 4 : -1;
        const double ux = asse < 0 ? std::cos(a) : asse == 0 ? 1 : asse == 2 ? -1 : 0;
        const double uy = asse < 0 ? std::sin(a) : asse == 1 ? 1 : asse == 3 ? -1 : 0;
        const double l = giro % 5 == 0 ? 2000 : lato(caso) * 5;
        double atteso = -1;
        for (const CQuadrotto& q : perPosizione) {
            const double t = entrata(q, ox, oy, ux, uy, l);
            if (t >= 0 && (atteso < 0 || t < atteso)) atteso = t;
        }
        const double trovato =
            indice.PrimoColpo(ox, oy, ux, uy, l, [&](int s) { return entrata(perPosizione[static_cast<size_t>(s)], ox, oy, ux, uy, l); });
        ASSERT_EQ(trovato, atteso) << "ray " << giro;
    }
}

// The sector search, which passes over runs of empty cells, against its steps one by one through
// the plain box search: the same sites, on a ring of boxes with an empty inside where boxes are
// added and inserted between the searches; a second sector in the same search meets only the
// sites the first did not.
TEST(RicercaContatti, CercaSettoreComeISuoiPassiUnoPerUno)
{
    std::mt19937 caso(11);
    std::uniform_real_distribution<double> u(0, 1000), lato(0, 8), angolo(0, 2 * M_PI);
    auto rettangolo = [&](double x, double y) { return CQuadrotto(x, y, x + lato(caso), y + lato(caso)); };
    std::vector<CQuadrotto> perPosizione;
    for (int i = 0; i < 3000; ++i) {
        const double a = angolo(caso), r = 450 + lato(caso);
        perPosizione.push_back(rettangolo(500 + r * std::cos(a), 500 + r * std::sin(a)));
    }
    detail::IndiceSiti indice;
    indice.Costruisci(perPosizione);
    // The steps as the search takes them, each through Cerca.
    auto passiUnoPerUno = [&](double cx, double cy, double a0, double a1, double r0, double r1, double margine) {
        std::set<int> visti;
        auto visita = [&](int s) { visti.insert(s); };
        r0 = std::max(0.0, r0);
        if (r1 < r0) return visti;
        const double passo = std::max(indice.Passo(), (r1 - r0) / 1024);
        const int fette = std::max(1, static_cast<int>(std::ceil((a1 - a0) / 0.25)));
        for (double p0 = r0; p0 <= r1; p0 += passo) {
            const double p1 = std::min(r1, p0 + passo);
            for (int k = 0; k < fette; ++k) {
                const double b0 = a0 + (a1 - a0) * k / fette, b1 = a0 + (a1 - a0) * (k + 1) / fette;
                const double c0 = std::cos(b0), s0 = std::sin(b0), c1 = std::cos(b1), s1 = std::sin(b1);
                double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
                for (double rr : {p0, p1})
                    for (const auto& [c, s] : {std::pair{c0, s0}, std::pair{c1, s1}}) {
                        const double x = cx + rr * c, y = cy + rr * s;
                        x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
                    }
                const double m = margine + p1 * (1 - std::cos((b1 - b0) / 2));
                indice.Cerca(x0 - m, y0 - m, x1 + m, y1 + m, visita);
            }
            if (p1 >= r1) break;
        }
        return visti;
    };
    int nonVuote = 0;
    for (int giro = 0; giro < 400; ++giro) {
        // Now and then a burst of boxes anywhere, the inside too, some past the last rebuild's count.
        if (giro % 10 == 0)
            for (int i = 0, quante = giro % 20 == 0 ? 40 : 3; i < quante; ++i) {
                const CQuadrotto q = rettangolo(u(caso), u(caso));
                AggiungiOInserisci(indice, perPosizione, q, i % 2 == 0, caso);
            }
        // From the ring across the inside, or from anywhere.
        const double a = angolo(caso);
        const bool anello = giro % 2 == 0;
        const double cx = anello ? 500 + 450 * std::cos(a) : u(caso), cy = anello ? 500 + 450 * std::sin(a) : u(caso);
        const double a0 = anello ? a + M_PI - 0.03 * (1 + giro % 4) : angolo(caso);
        const double a1 = a0 + (giro % 3 == 0 ? 0.06 : 0.6 * lato(caso));
        const double r0 = giro % 5 == 0 ? 300 : 0, r1 = r0 + (giro % 7 == 0 ? 40 : 950);
        const std::set<int> atteso = passiUnoPerUno(cx, cy, a0, a1, r0, r1, 0.01);
        // Then a sector overlapping it within the same search: only the sites not met yet.
        std::set<int> atteso2 = passiUnoPerUno(cx, cy, a0 + 0.03, a1 + 0.03, r0, r1 + 20, 0.01);
        for (int s : atteso) atteso2.erase(s);
        std::vector<int> trovato, trovato2;
        indice.CercaSettore(cx, cy, a0, a1, r0, r1, 0.01, [&](int s) { trovato.push_back(s); });
        indice.CercaSettore(cx, cy, a0 + 0.03, a1 + 0.03, r0, r1 + 20, 0.01, [&](int s) { trovato2.push_back(s); }, false);
        for (std::vector<int>* v : {&trovato, &trovato2}) {
            std::sort(v->begin(), v->end());
            ASSERT_TRUE(std::adjacent_find(v->begin(), v->end()) == v->end()) << "sector " << giro;
        }
        ASSERT_EQ(std::vector<int>(atteso.begin(), atteso.end()), trovato) << "sector " << giro;
        ASSERT_EQ(std::vector<int>(atteso2.begin(), atteso2.end()), trovato2) << "sector " << giro;
        nonVuote += !atteso.empty();
    }
    EXPECT_GT(nonVuote, 200);
}

// The ring-by-ring search of windows, whose reach comes down as it meets boxes: every box whose
// centre lies in a window within that window's last reach is met, each box once, on a ring of
// boxes with an empty inside (runs of empty cells passed over) and boxes added between searches.
TEST(RicercaContatti, CercaFinestreTrovaOgniScatolaEntroLaPortata)
{
    std::mt19937 caso(23);
    std::uniform_real_distribution<double> u(0, 1000), lato(0, 6), angolo(0, 2 * M_PI), uno(0, 1);
    auto rettangolo = [&](double x, double y) { return CQuadrotto(x, y, x + lato(caso), y + lato(caso)); };
    std::vector<CQuadrotto> perPosizione;
    for (int i = 0; i < 3000; ++i) {
        const double a = angolo(caso), r = 450 + lato(caso);
        perPosizione.push_back(rettangolo(500 + r * std::cos(a), 500 + r * std::sin(a)));
    }
    detail::IndiceSiti indice;
    indice.Costruisci(perPosizione);
    int trovate = 0;
    for (int giro = 0; giro < 300; ++giro) {
        if (giro % 10 == 0)
            for (int i = 0, quante = giro % 20 == 0 ? 40 : 3; i < quante; ++i)
                AggiungiOInserisci(indice, perPosizione, rettangolo(u(caso), u(caso)), i % 2 == 0, caso);
        const double a = angolo(caso);
        const bool anello = giro % 2 == 0;
        const double cx = anello ? 500 + 450 * std::cos(a) : u(caso), cy = anello ? 500 + 450 * std::sin(a) : u(caso);
        const int finestre = 1 + giro % 40;
        const double w = giro % 3 == 0 ? 0.06 : 0.01 + 0.15 * uno(caso);
        const double a0 = anello ? a + M_PI - w * finestre / 2 : angolo(caso);
        std::vector<double> ex, ey;
        for (int k = 0; k <= finestre; ++k) {
            ex.push_back(std::cos(a0 + k * w));
            ey.push_back(std::sin(a0 + k * w));
        }
        std::vector<double> portata(static_cast<size_t>(finestre), giro % 7 == 0 ? 40 : 950);
        std::vector<int> visti;
        indice.NuovaRicerca();
        indice.CercaFinestre(
            cx, cy, ex.data(), ey.data(), finestre, w, [&](int k) { return portata[static_cast<size_t>(k)]; }, 0.01,
            [&](int s, int k) {
                visti.push_back(s);
                // The box's window, and now and then another, reach less from now on.
                const CQuadrotto& q = perPosizione[static_cast<size_t>(s)];
                const double d = std::hypot((q.xmin + q.xmax) / 2 - cx, (q.ymin + q.ymax) / 2 - cy) * (1 + uno(caso));
                double& p = portata[static_cast<size_t>(giro % 4 == 0 ? static_cast<int>(caso() % finestre) : k)];
                p = std::min(p, d);
            });
        std::sort(visti.begin(), visti.end());
        ASSERT_TRUE(std::adjacent_find(visti.begin(), visti.end()) == visti.end()) << "search " << giro;
        for (size_t s = 0; s < perPosizione.size(); ++s) {
            const CQuadrotto& q = perPosizione[s];
            const double px = (q.xmin + q.xmax) / 2 - cx, py = (q.ymin + q.ymax) / 2 - cy;
            const double oltre = std::fmod(std::atan2(py, px) - a0 + 4 * M_PI, 2 * M_PI);
            if (oltre > w * finestre) continue;
            const int k = std::min(finestre - 1, static_cast<int>(oltre / w));
            if (std::hypot(px, py) > portata[static_cast<size_t>(k)]) continue;
            ASSERT_TRUE(std::binary_search(visti.begin(), visti.end(), static_cast<int>(s)))
                << "search " << giro << " box " << s;
            ++trovate;
        }
    }
    EXPECT_GT(trovate, 1000);
}

// The propagation with its pair index, its front edges' signs read without arc tangents and its
// sampled lengths compared through the quick angle, against the scan and the full measure.
TEST(RicercaContatti, PropagazioneComeLaRicercaCompleta)
{
    for (unsigned seme = 1; seme <= 12; ++seme) {
        SCOPED_TRACE(seme);
        auto poligono = [&](Contorni& c) {
            std::mt19937 caso(seme);
            PoligonoCasuale(c, caso, seme % 2 == 0);
        };
        auto regione = [&](Contorni& c) { RegioneFitta(c, seme, seme % 3 != 0); };
        ConfrontaEsiti(Esegui(poligono, true, false, true), Esegui(poligono, false, false, true));
        ConfrontaEsiti(Esegui(regione, true, false, true), Esegui(regione, false, false, true));
    }
}

// Stopped at a depth, the propagation with its meetings bisected only when they come first (or
// never, past the depth), against the full measure bisecting each at once: the same records, also
// where a record that may still close below the depth makes it go on to the end.
TEST(RicercaContatti, PropagazioneFermataComeLaRicercaCompleta)
{
    int proseguite = 0;
    for (unsigned seme = 1; seme <= 16; ++seme) {
        SCOPED_TRACE(seme);
        auto poligono = [&](Contorni& c) {
            std::mt19937 caso(seme);
            PoligonoCasuale(c, caso, seme % 2 == 0);
        };
        for (double fino : {0.5, 2.0, 4.0, 12.0}) {
            SCOPED_TRACE(fino);
            const Esito completo = Esegui(poligono, true, false, true, fino);
            ConfrontaEsiti(completo, Esegui(poligono, false, false, true, fino));
            proseguite += completo.propagataFino < 0;
        }
    }
    EXPECT_GT(proseguite, 4);
}

// The axis traced with its runs of samples passed over (a box of the vertex within the unit of the
// last point kept) against every sample taken: the same pieces and record points, value for value, on
// toothed rings cut at depths where many short curved bisectors are sampled ten thousand times,
// and on seeded regions.
TEST(RicercaContatti, TracciamentoComeLaRicercaCompleta)
{
    auto ingranaggio = [](Contorni& c, int n) {
        const double base = 90;
        std::vector<Vertice> v;
        for (int i = 0; i < n; ++i) {
            const double a = 2 * M_PI * i / n, r = i % 2 ? base : base + 10;
            v.push_back({r * std::cos(a), r * std::sin(a), i % 2 ? 0.05 : 0.0});
        }
        c.Aggiungi(v, true);
    };
    struct Caso
    {
        int denti;
        unsigned seme;
        double fino;
    };
    const Caso casi[] = {{400, 0, 3}, {400, 0, 5.5}, {800, 0, 3}, {0, 1, 0.7}, {0, 2, 2.5}, {0, 3, -1}, {0, 4, -1}, {0, 6, 2.5}};
    for (const Caso& caso : casi) {
        SCOPED_TRACE(testing::Message() << caso.denti << " " << caso.seme << " " << caso.fino);
        auto traccia = [&](bool completa, std::vector<std::array<double, 10>>& pezzi, std::vector<double>& punti) {
            Contorni c;
            if (caso.denti) {
                ingranaggio(c, caso.denti);
            } else {
                std::mt19937 g(caso.seme);
                PoligonoCasuale(c, g, caso.seme % 2 == 0);
            }
            CVoronoi v;
            v.ricercaCompleta = completa;
            ASSERT_TRUE(v.Costruisci(c.profilo, nullptr));
            ASSERT_TRUE(v.Propaga(nullptr, caso.fino));
            for (bool conZ : {false, true}) {
                CArrayEnti asse;
                ASSERT_GE(v.TracciaOffset(conZ ? 30 : 0, caso.fino < 0 ? 99999 : caso.fino, asse, conZ), 0);
                for (INT_PTR i = 0; i < asse.GetSize(); ++i) {
                    const GeometriaEnte& e = asse[i]->geometria;
                    pezzi.push_back({static_cast<double>(asse[i]->Tipo()), e.x1, e.y1, e.Z1(), e.x2, e.y2, e.Z2(), e.xc, e.yc, e.raggio});
                }
                EliminaTuttiEnti(asse);
                for (int k = 0; k <= v.ultima; ++k)
                    for (int j = 0; j < 3; ++j) {
                        punti.push_back(v.bisettrici[k].puntoCorrente[j]);
                        punti.push_back(v.bisettrici[k].puntoPrecedente[j]);
                    }
            }
            v.siti.RemoveAll();
        };
        std::vector<std::array<double, 10>> attesi, pezzi;
        std::vector<double> puntiAttesi, punti;
        traccia(true, attesi, puntiAttesi);
        traccia(false, pezzi, punti);
        ASSERT_GT(attesi.size(), 0u);
        EXPECT_EQ(attesi, pezzi);
        EXPECT_EQ(puntiAttesi, punti);
    }
}

// The quick angle the propagation's front lengths are first compared by stays within its bound of
// atan2: axes, octant borders, signed zeros, the half turn, tiny and huge vectors, and seeded
// vectors of every scale.
TEST(RicercaContatti, AngoloRapidoEntroIlSuoLimite)
{
    const double minimo = std::numeric_limits<double>::denorm_min();
    const std::vector<std::pair<double, double>> casi = {
        {0, 1}, {1, 0}, {0, -1}, {-1, 0}, {0.0, -1}, {-0.0, -1}, {-0.0, 1}, {1, 1}, {-1, 1}, {1, -1}, {-1, -1},
        {1e-300, -1}, {-1e-300, -1}, {1, 1 + 1e-15}, {1 + 1e-15, 1}, {3, 4}, {-4, 3}, {1e-200, 3e-200},
        {5e250, -7e250}, {minimo, 1}, {1, minimo}, {-minimo, -minimo}, {0.41421356237309503, 1}};
    auto verifica = [](double y, double x) {
        const double atteso = std::atan2(y, x), trovato = detail::AngoloRapido(y, x);
        EXPECT_LE(std::fabs(trovato - atteso), detail::ANGOLO_RAPIDO_ERRORE) << y << ", " << x;
        EXPECT_EQ(std::signbit(trovato), std::signbit(atteso)) << y << ", " << x;
    };
    for (const auto& [y, x] : casi) verifica(y, x);
    std::mt19937 caso(11);
    std::uniform_real_distribution<double> u(-1, 1), esponente(-150, 150);
    for (int i = 0; i < 200000; ++i) {
        const double scala = std::pow(10.0, esponente(caso));
        const double y = u(caso) * scala, x = u(caso) * (i % 3 == 0 ? scala * 1e-9 : scala);
        verifica(i % 2 ? y : x, i % 2 ? x : y);
    }
}

// The verdict before the measure drops a pair only where the full measure drops it too: a foot
// not inside, or a distance the step refuses (beyond the depth or the largest, or none), on
// seeded points, segments and arcs (shared ends, tangents, concentric circles, crossings).
TEST(RicercaContatti, ContattoEsclusoSoloDoveLaMisuraScarta)
{
    std::mt19937 caso(29);
    std::uniform_real_distribution<double> u(0, 1);
    auto arco = [&](double xc, double yc) {
        const double a1 = u(caso) * DUE_PI;
        return ElementoArco(xc, yc, (u(caso) < 0.5 ? -1 : 1) * (0.2 + 5 * u(caso)), a1, a1 + 0.05 + 3 * u(caso));
    };
    auto elemento = [&](int tipo, const ElementoGeometrico* vicino) {
        // Near the other one: from one of its ends or a point on its circle or line (often off
        // the element), about its centre, or anywhere.
        const int modo = vicino ? static_cast<int>(u(caso) * 4) % 4 : 3;
        double x = 10 * u(caso), y = 10 * u(caso);
        if (modo == 0) x = vicino->x2, y = vicino->y2;
        if (modo == 2 && vicino->tipo == ELEMENTO_ARCO) {
            const double a = u(caso) * DUE_PI, R = std::fabs(vicino->raggio);
            x = vicino->xc + R * std::cos(a), y = vicino->yc + R * std::sin(a);
        } else if (modo == 2) {
            const double t = 3 * u(caso) - 1;
            x = vicino->x1 + t * (vicino->x2 - vicino->x1), y = vicino->y1 + t * (vicino->y2 - vicino->y1);
        }
        if (modo == 1 && vicino->tipo == ELEMENTO_ARCO) x = vicino->xc, y = vicino->yc;
        if (tipo == ELEMENTO_PUNTO) return ElementoPunto(x, y);
        if (tipo == ELEMENTO_SEGMENTO) {
            const double a = u(caso) * DUE_PI, L = 0.1 + 6 * u(caso);
            return ElementoSegmento(x, y, x + L * std::cos(a), y + L * std::sin(a));
        }
        if (modo == 0 || modo == 2) {
            // The arc starts at (x, y).
            const double a1 = u(caso) * DUE_PI, R = 0.2 + 5 * u(caso);
            return ElementoArco(x - R * std::cos(a1), y - R * std::sin(a1), R, a1, a1 + 0.05 + 3 * u(caso));
        }
        return arco(x + (modo == 1 ? 1e-9 * u(caso) : 0), y);
    };
    int esclusi = 0, perDistanza = 0, tenuti = 0;
    for (int i = 0; i < 60000; ++i) {
        const int ta = u(caso) < 0.4 ? ELEMENTO_SEGMENTO : u(caso) < 0.2 ? ELEMENTO_PUNTO : ELEMENTO_ARCO;
        const int tb = u(caso) < 0.3 ? ELEMENTO_SEGMENTO : u(caso) < 0.2 ? ELEMENTO_PUNTO : ELEMENTO_ARCO;
        const ElementoGeometrico a = elemento(ta, nullptr);
        const ElementoGeometrico b = elemento(tb, &a);
        const double massima = i % 5 == 0 ? 1e300 : 1 + 4 * u(caso);
        const double fino = i % 3 == 0 ? -1 : 2 * u(caso);
        auto scarta = [&](double D) { return D > 2 * massima || !(D > 0.0001) || (fino >= 0 && D / 2 > fino); };
        ElementoGeometrico v1, v2;
        const double D = std::fabs(DistanzaElementi(a, b, &v1, &v2, 0.001, TOLLERANZA_GEOMETRICA));
        const bool piediFuori = (v1.tipo & 7) != POSIZIONE_DENTRO || (v2.tipo & 7) != POSIZIONE_DENTRO;
        if (!detail::ContattoEscluso(a, b, scarta)) {
            tenuti += !piediFuori && !scarta(D);
            continue;
        }
        ++esclusi;
        if (!piediFuori) ++perDistanza;
        ASSERT_TRUE(piediFuori || scarta(D)) << i << ": " << ta << "-" << tb << " D " << D;
    }
    // Each verdict is met often enough to mean something.
    EXPECT_GT(perDistanza, 2000);
    EXPECT_GT(esclusi - perDistanza, 2000);
    EXPECT_GT(tenuti, 500);
    // Its end test alone: a point surely nearer an arc than the bound, as the measure finds it.
    int battuti = 0;
    for (int i = 0; i < 60000; ++i) {
        const ElementoGeometrico b = arco(5, 5);
        const int modo = i % 4;
        const double t = u(caso) * DUE_PI, r = std::fabs(b.raggio) * (0.8 + 0.4 * u(caso));
        double x = b.xc + r * std::cos(t), y = b.yc + r * std::sin(t);
        if (modo == 1) x = b.x1 + 1e-7 * u(caso), y = b.y1;
        if (modo == 2) x = b.xc + 1e-7 * u(caso), y = b.yc;
        if (modo == 3) x = 10 * u(caso), y = 10 * u(caso);
        const ElementoGeometrico p = ElementoPunto(x, y);
        const double soglia = 3 * u(caso) - 0.1;
        ElementoGeometrico v1, v2;
        const double d = std::fabs(DistanzaElementi(p, b, &v1, &v2, 0.001, TOLLERANZA_GEOMETRICA));
        if (!detail::EstremoBatte(x, y, b, soglia)) continue;
        ++battuti;
        ASSERT_LT(d, soglia) << i << ": " << x << ", " << y;
    }
    EXPECT_GT(battuti, 10000);
}

// The vertex boxes over ranges of distances against the places at 33 distances of each range, and
// the open fronts they show against the full measure of the front's length there, on the records
// of seeded polygons and regions stopped at a depth (segments, arcs and corner points).
TEST(RicercaContatti, ScatolaEFronteApertoComeIPostiCampionati)
{
    int scatole = 0, aperti = 0, chiusi = 0;
    for (unsigned seme = 1; seme <= 8; ++seme) {
        SCOPED_TRACE(seme);
        Contorni c;
        CVoronoi v;
        ASSERT_TRUE(FermataSuForma(c, v, seme, 3.0 + seme));
        std::mt19937 caso(seme);
        std::uniform_real_distribution<double> u(0, 1);
        // The front length as the propagation measures it in full (two arc tangents).
        auto lunghezza = [&](const Bisettrice& ra, double t, double xa, double ya, double xb, double yb) {
            const double* g = ra.geometriaB;
            if (ra.tipoB == SITO_SEGMENTO)
                return ((xb - xa) * (g[G_X2] - g[G_X1]) + (yb - ya) * (g[G_Y2] - g[G_Y1])) /
                       std::hypot(g[G_X2] - g[G_X1], g[G_Y2] - g[G_Y1]);
            double dth = std::atan2(yb - g[G_YC], xb - g[G_XC]) - std::atan2(ya - g[G_YC], xa - g[G_XC]);
            while (dth > PI_GRECO) dth -= DUE_PI;
            while (dth <= -PI_GRECO) dth += DUE_PI;
            if (ra.tipoB == SITO_ARCO && g[G_RAGGIO] > 0) return dth * (g[G_RAGGIO] - t);
            return -dth * ((ra.tipoB == SITO_ARCO ? -g[G_RAGGIO] : 0) + t);
        };
        for (int a = 0; a <= v.ultima; ++a) {
            const Bisettrice& ra = v.bisettrici[a];
            const int b = ra.avanti;
            const bool coppia = b >= 0 && b != a && v.bisettrici[b].sitoA == ra.sitoB;
            for (int prova = 0; prova < 6; ++prova) {
                const double d0 = std::max(0.0, ra.distanzaInizio) + 8 * u(caso);
                const double d1 = d0 + std::pow(10.0, -3 + 3.5 * u(caso));
                double x0, x1, y0, y1;
                if (detail::ScatolaBisettrice(ra, d0, d1, &x0, &x1, &y0, &y1)) {
                    ++scatole;
                    for (int k = 0; k <= 32; ++k) {
                        double x, y, dd;
                        const double d = k == 32 ? d1 : d0 + (d1 - d0) * k / 32;
                        ASSERT_TRUE(detail::PosizioneBisettrice(ra, d, &x, &y, &dd)) << a << " " << d;
                        ASSERT_TRUE(x >= x0 && x <= x1 && y >= y0 && y <= y1) << a << " " << d;
                        ASSERT_EQ(dd, d);
                    }
                }
                if (!coppia) continue;
                const Bisettrice& rb = v.bisettrici[b];
                if (!detail::FronteApertoSuTratto(ra, rb, d0, d1)) {
                    ++chiusi;
                    continue;
                }
                ++aperti;
                for (int k = 0; k <= 32; ++k) {
                    double xa, ya, xb, yb, da, db;
                    const double t = k == 32 ? d1 : d0 + (d1 - d0) * k / 32;
                    ASSERT_TRUE(detail::PosizioneBisettrice(ra, t, &xa, &ya, &da) &&
                                detail::PosizioneBisettrice(rb, t, &xb, &yb, &db));
                    ASSERT_GT(lunghezza(ra, t, xa, ya, xb, yb), 0) << a << " " << t;
                }
            }
        }
    }
    EXPECT_GT(scatole, 2000);
    EXPECT_GT(aperti, 1000);
    EXPECT_GT(chiusi, 1000);
}

// The fronts shown open by the directions of straight and two-point vertices (corner points'
// fronts, ranges from the records' starts and from seeded distances, short and long) against
// the places at 65 distances of each range and at 64 seeded ones: the claim FronteApertoSuTratto
// makes, the cross product of the vertex vectors with the front's sign and a sine over 1.01e-6,
// and the full measure positive; and the cross product's claim for 64 seeded pairs of distances.
TEST(RicercaContatti, SettoriApertiComeIPostiCampionati)
{
    int provati = 0, soloSettori = 0, rifiutati = 0;
    for (unsigned seme = 1; seme <= 24; ++seme) {
        SCOPED_TRACE(seme);
        Contorni c;
        CVoronoi v;
        ASSERT_TRUE(FermataSuForma(c, v, seme, 4.0 + seme));
        std::mt19937 caso(seme);
        std::uniform_real_distribution<double> u(0, 1);
        for (int a = 0; a <= v.ultima; ++a) {
            const Bisettrice& ra = v.bisettrici[a];
            const int b = ra.avanti;
            if (b < 0 || b == a || v.bisettrici[b].sitoA != ra.sitoB || ra.tipoB == SITO_SEGMENTO) continue;
            const Bisettrice& rb = v.bisettrici[b];
            const double* g = ra.geometriaB;
            for (int prova = 0; prova < 12; ++prova) {
                const double inizio = std::max({0.0, ra.distanzaInizio, rb.distanzaInizio});
                const double d0 = inizio + (prova < 3 ? 1e-7 * prova : 8 * u(caso));
                const double d1 = d0 + std::pow(10.0, -3 + 4.5 * u(caso));
                if (!detail::SettoriApertiSuTratto(ra, rb, d0, d1)) {
                    ++rifiutati;
                    continue;
                }
                ++provati;
                soloSettori += !detail::FronteApertoScatole(ra, rb, d0, d1);
                for (int k = 0; k <= 192; ++k) {
                    const double t = k == 64 ? d1 : k < 64 ? d0 + (d1 - d0) * k / 64 : d0 + (d1 - d0) * u(caso);
                    // Past 128, the two vertices at different distances: the proof holds for any
                    // pair of places in the range.
                    const double tb = k > 128 ? d0 + (d1 - d0) * u(caso) : t;
                    double xa, ya, xb, yb, da, db;
                    ASSERT_TRUE(detail::PosizioneBisettrice(ra, t, &xa, &ya, &da) &&
                                detail::PosizioneBisettrice(rb, tb, &xb, &yb, &db));
                    const double pax = xa - g[G_XC], pay = ya - g[G_YC], pbx = xb - g[G_XC], pby = yb - g[G_YC];
                    const long double croce = static_cast<long double>(pax) * pby - static_cast<long double>(pay) * pbx;
                    const long double norme = std::sqrt((static_cast<long double>(pax) * pax + static_cast<long double>(pay) * pay) *
                                                        (static_cast<long double>(pbx) * pbx + static_cast<long double>(pby) * pby));
                    const bool arcoChiude = ra.tipoB == SITO_ARCO && g[G_RAGGIO] > 0;
                    ASSERT_GT((arcoChiude ? croce : -croce), 1.01e-6L * norme) << a << " " << t << " " << tb;
                    if (k > 128) continue;
                    // The full measure (two arc tangents), as the propagation takes it.
                    double dth = std::atan2(pby, pbx) - std::atan2(pay, pax);
                    while (dth > PI_GRECO) dth -= DUE_PI;
                    while (dth <= -PI_GRECO) dth += DUE_PI;
                    ASSERT_GT(arcoChiude ? dth * (g[G_RAGGIO] - t) : -dth * ((ra.tipoB == SITO_ARCO ? -g[G_RAGGIO] : 0) + t), 0)
                        << a << " " << t;
                }
            }
        }
    }
    EXPECT_GT(provati, 3000);
    EXPECT_GT(soloSettori, 400);
    EXPECT_GT(rifiutati, 1000);
}

// The same claim on seeded pairs of straight and two-point vertices about a point (any line, one
// from the point itself, two-point bisectors of either orientation; ranges from their starts), at
// 128 seeded pairs of distances each: many fronts there close or turn past a half turn.
TEST(RicercaContatti, SettoriApertiSuVerticiCasuali)
{
    std::mt19937 caso(11);
    std::uniform_real_distribution<double> u(0, 1);
    int provati = 0;
    for (int prova = 0; prova < 20000; ++prova) {
        const double px = (u(caso) - 0.5) * 2000, py = (u(caso) - 0.5) * 2000;
        auto vertice = [&](Bisettrice& r) {
            r = Bisettrice{};
            r.tipoB = SITO_PUNTO;
            r.geometriaB[G_XC] = px;
            r.geometriaB[G_YC] = py;
            r.distanzaFine = -1;
            const double fi = 2 * M_PI * u(caso);
            if (u(caso) < 0.5) {
                // Two-point bisector: midpoint at h along fi, moving along the normal's side.
                const double h = std::pow(10.0, -2 + 3 * u(caso)), lato = u(caso) < 0.5 ? 1 : -1;
                r.tipo = CURVA_ASSE_PUNTI;
                r.coefficienti[0] = px + h * std::cos(fi);
                r.coefficienti[3] = py + h * std::sin(fi);
                r.coefficienti[1] = lato * std::sin(fi);
                r.coefficienti[4] = lato * std::cos(fi);
                r.coefficienti[2] = -h * h;
                r.distanzaInizio = h;
            } else {
                // A line from the point (a corner) or off it.
                const double scosta = u(caso) < 0.5 ? 0 : (u(caso) - 0.5) * std::pow(10.0, -2 + 3 * u(caso));
                r.tipo = CURVA_RETTA;
                r.coefficienti[0] = px - scosta * std::sin(fi);
                r.coefficienti[2] = py + scosta * std::cos(fi);
                r.coefficienti[1] = std::cos(fi);
                r.coefficienti[3] = std::sin(fi);
                r.distanzaInizio = 0;
            }
        };
        Bisettrice ra, rb;
        vertice(ra);
        vertice(rb);
        const double d0 = std::max(ra.distanzaInizio, rb.distanzaInizio) + (u(caso) < 0.3 ? 0 : std::pow(10.0, -3 + 4 * u(caso)));
        const double d1 = d0 + std::pow(10.0, -3 + 5 * u(caso));
        if (!detail::SettoriApertiSuTratto(ra, rb, d0, d1)) continue;
        ++provati;
        for (int k = 0; k < 128; ++k) {
            const double ta = d0 + (d1 - d0) * u(caso), tb = k % 2 ? ta : d0 + (d1 - d0) * u(caso);
            double xa, ya, xb, yb, da, db;
            ASSERT_TRUE(detail::PosizioneBisettrice(ra, ta, &xa, &ya, &da) && detail::PosizioneBisettrice(rb, tb, &xb, &yb, &db));
            const long double pax = xa - px, pay = ya - py, pbx = xb - px, pby = yb - py;
            ASSERT_GT(pay * pbx - pax * pby, 1.01e-6L * std::sqrt((pax * pax + pay * pay) * (pbx * pbx + pby * pby)))
                << prova << " " << ta << " " << tb;
        }
    }
    EXPECT_GT(provati, 2000);
}

// The cross product decides the sign of the arc tangents' difference only where that difference
// has its sign: vectors at seeded angles from 1e-15 to 1e-9 off parallel and off opposite, of
// lengths from 1e-4 to 1e4 about centres up to 1e7 away, taken as the propagation takes them
// (place less centre); and a table where it must not decide.
TEST(RicercaContatti, CroceDaIlSegnoComeLeArcotangenti)
{
    std::mt19937 caso(7);
    std::uniform_real_distribution<double> u(0, 1);
    int decise = 0, strette = 0;
    for (int k = 0; k < 400000; ++k) {
        const double cx = (u(caso) - 0.5) * std::pow(10.0, 7 * u(caso)), cy = (u(caso) - 0.5) * std::pow(10.0, 7 * u(caso));
        const double fi = 2 * M_PI * u(caso), r1 = std::pow(10.0, -4 + 8 * u(caso)), r2 = std::pow(10.0, -4 + 8 * u(caso));
        double th = std::pow(10.0, -15 + 6 * u(caso)) * (u(caso) < 0.5 ? -1 : 1);
        if (u(caso) < 0.5) th = (th > 0 ? M_PI : -M_PI) - th;
        const double xa = cx + r1 * std::cos(fi), ya = cy + r1 * std::sin(fi);
        const double xb = cx + r2 * std::cos(fi + th), yb = cy + r2 * std::sin(fi + th);
        const double pax = xa - cx, pay = ya - cy, pbx = xb - cx, pby = yb - cy;
        const double croce = pax * pby - pay * pbx, norme = (pax * pax + pay * pay) * (pbx * pbx + pby * pby);
        if (!detail::CroceDaIlSegno(croce, norme)) continue;
        ++decise;
        strette += croce * croce < 1e-22 * norme;
        double dth = std::atan2(pby, pbx) - std::atan2(pay, pax);
        while (dth > PI_GRECO) dth -= DUE_PI;
        while (dth <= -PI_GRECO) dth += DUE_PI;
        ASSERT_TRUE(dth != 0 && (dth > 0) == (croce > 0)) << k << " " << croce << " " << norme << " " << dth;
    }
    EXPECT_GT(decise, 100000);
    EXPECT_GT(strette, 10000);
    struct Caso
    {
        double ax, ay, bx, by;
    };
    for (const Caso& c : std::vector<Caso>{{1, 0, 2, 0}, {1, 0, -3, 0}, {0, 1, 0, -1e-3}, {1e-150, 0, 0, 1e-150},
                                           {1e151, 0, 0, 1e151}, {1, 1e-14, 1, 0}, {1, 0, -1, 1e-14}})
        EXPECT_FALSE(detail::CroceDaIlSegno(c.ax * c.by - c.ay * c.bx, (c.ax * c.ax + c.ay * c.ay) * (c.bx * c.bx + c.by * c.by)))
            << c.ax << " " << c.ay << " " << c.bx << " " << c.by;
}

// The bisection of a meeting with the steps a proven bound answers against the plain one, on every
// change of the front's sign (full measure) sampled at three spacings along the fronts of seeded
// polygons and regions (segments, arcs and corner points): the same distance, bit for bit.
TEST(RicercaContatti, BisezioneGuidataComeLaPiena)
{
    int forchette = 0, risposte = 0;
    for (unsigned seme = 1; seme <= 10; ++seme) {
        SCOPED_TRACE(seme);
        Contorni c;
        CVoronoi v;
        ASSERT_TRUE(FermataSuForma(c, v, seme, 2.0 + seme));
        const double scala = std::max(1.0, v.distanzaMassima);
        for (int a = 0; a <= v.ultima; ++a) {
            const Bisettrice& ra = v.bisettrici[a];
            const int b = ra.avanti;
            if (b < 0 || b == a || v.bisettrici[b].sitoA != ra.sitoB) continue;
            const Bisettrice& rb = v.bisettrici[b];
            auto aperto = [&](double t, bool* ok) {
                double xa, ya, xb, yb, da, db;
                *ok = detail::PosizioneBisettrice(ra, t, &xa, &ya, &da) && detail::PosizioneBisettrice(rb, t, &xb, &yb, &db);
                if (!*ok) return false;
                const double* g = ra.geometriaB;
                if (ra.tipoB == SITO_SEGMENTO)
                    return ((xb - xa) * (g[G_X2] - g[G_X1]) + (yb - ya) * (g[G_Y2] - g[G_Y1])) /
                               std::hypot(g[G_X2] - g[G_X1], g[G_Y2] - g[G_Y1]) >
                           0;
                double dth = std::atan2(yb - g[G_YC], xb - g[G_XC]) - std::atan2(ya - g[G_YC], xa - g[G_XC]);
                while (dth > PI_GRECO) dth -= DUE_PI;
                while (dth <= -PI_GRECO) dth += DUE_PI;
                if (ra.tipoB == SITO_ARCO && g[G_RAGGIO] > 0) return dth * (g[G_RAGGIO] - t) > 0;
                return -dth * ((ra.tipoB == SITO_ARCO ? -g[G_RAGGIO] : 0) + t) > 0;
            };
            const double lo = std::max({0.0, ra.distanzaInizio, rb.distanzaInizio}), hi = v.distanzaMassima + 0.1;
            for (int n : {7, 64, 509}) {
                bool okp;
                double tp = lo;
                bool apertoP = aperto(tp, &okp);
                for (int i = 1; i <= n; ++i) {
                    const double t = lo + (hi - lo) * i / n;
                    bool ok;
                    const bool apertoT = aperto(t, &ok);
                    if (okp && ok && apertoP && !apertoT) {
                        ++forchette;
                        double x0 = tp, x1 = t;
                        for (int k = 0; k < 100 && x1 - x0 > 1e-13 * scala; ++k) {
                            const double m = (x0 + x1) / 2;
                            bool okm;
                            if (aperto(m, &okm) && okm) x0 = m;
                            else x1 = m;
                        }
                        ASSERT_EQ(x1, detail::BisezioneGuidata(ra, rb, tp, t, scala, aperto, &risposte))
                            << a << " " << tp << " " << t;
                    }
                    tp = t;
                    okp = ok;
                    apertoP = apertoT;
                }
            }
        }
    }
    EXPECT_GT(forchette, 1000);
    EXPECT_GT(risposte, 10 * forchette);
}

// The corner points put into the site list in one pass against one insertion each: the same
// sites and records, also with the contours' sites interleaved in the list.
TEST(RicercaContatti, AngoliInUnaPassataComeUnoAllaVolta)
{
    auto costruisci = [](Contorni& c, bool mescola, int soglia) {
        CVoronoi v;
        v.angoliUnoAllaVolta = soglia;
        if (mescola) {
            // Every third entity moved to the end: contours stand apart in pieces.
            std::vector<CEnte*> enti, dopo;
            for (INT_PTR i = 0; i < c.profilo.GetSize(); ++i) (i % 3 == 1 ? dopo : enti).push_back(c.profilo[i]);
            enti.insert(enti.end(), dopo.begin(), dopo.end());
            for (size_t i = 0; i < enti.size(); ++i) c.profilo[static_cast<INT_PTR>(i)] = enti[i];
        }
        Esito e;
        e.costruito = v.Costruisci(c.profilo, nullptr);
        if (e.costruito) e.record.assign(v.bisettrici, v.bisettrici + v.ultima + 1);
        std::vector<std::array<double, 5>> siti;
        for (INT_PTR i = 0; i < v.siti.GetSize(); ++i) {
            const GeometriaEnte& g = v.siti[i]->geometria;
            siti.push_back({static_cast<double>(v.siti[i]->Tipo()), g.x1, g.y1, g.angolo1, g.angolo2});
        }
        v.siti.RemoveAll();
        return std::make_pair(e, siti);
    };
    for (unsigned seme = 1; seme <= 12; ++seme)
        for (bool mescola : {false, true}) {
            SCOPED_TRACE(testing::Message() << seme << (mescola ? " interleaved" : ""));
            Contorni a, b;
            RegioneFitta(a, seme, seme % 3 != 0);
            RegioneFitta(b, seme, seme % 3 != 0);
            const auto uno = costruisci(a, mescola, INT_MAX);
            const auto passata = costruisci(b, mescola, 0);
            EXPECT_EQ(uno.second, passata.second);
            ConfrontaEsiti(uno.first, passata.first);
        }
}

// The disc search against every rectangle tried in turn: each one within the disc met once, none
// clearly outside it, and no more after the visitor says stop; a few rectangles in one cell, and
// many through the tree with rectangles added and inserted (positions moving up) after it was built.
TEST(RicercaContatti, CercaDiscoComeTuttiIRettangoli)
{
    for (int conta : {10, 3000}) {
        SCOPED_TRACE(conta);
        const bool albero = conta > detail::IndiceSiti::SITI_SENZA_GRIGLIA;
        std::mt19937 caso(static_cast<unsigned>(conta));
        std::uniform_real_distribution<double> u(0, 1000), lato(0, 30);
        auto rettangolo = [&]() {
            const double x = u(caso), y = u(caso);
            return CQuadrotto(x, y, x + lato(caso), y + lato(caso));
        };
        std::vector<CQuadrotto> perPosizione;
        for (int i = 0; i < conta; ++i) perPosizione.push_back(rettangolo());
        detail::IndiceSiti indice;
        indice.Costruisci(perPosizione);
        auto distanza = [](const CQuadrotto& q, double cx, double cy) {
            return std::hypot(std::max({q.xmin - cx, cx - q.xmax, 0.0}), std::max({q.ymin - cy, cy - q.ymax, 0.0}));
        };
        for (int giro = 0; giro < 300; ++giro) {
            if (albero && giro % 3 == 0) {
                const CQuadrotto q = rettangolo();
                AggiungiOInserisci(indice, perPosizione, q, giro % 2 == 0, caso);
            }
            const double cx = u(caso), cy = u(caso), r = giro % 7 == 0 ? 900 : lato(caso) * 3;
            std::vector<int> visti;
            indice.CercaDisco(cx, cy, r, [&](int s) {
                visti.push_back(s);
                return true;
            });
            std::vector<int> ordinati = visti;
            std::sort(ordinati.begin(), ordinati.end());
            ASSERT_TRUE(std::adjacent_find(ordinati.begin(), ordinati.end()) == ordinati.end()) << "disc " << giro;
            for (size_t s = 0; s < perPosizione.size(); ++s) {
                const double d = distanza(perPosizione[s], cx, cy);
                const bool incontrato = std::binary_search(ordinati.begin(), ordinati.end(), static_cast<int>(s));
                if (d < r) {
                    ASSERT_TRUE(incontrato) << "disc " << giro << " rectangle " << s;
                }
                if (albero && d > r + 0.01) {
                    ASSERT_FALSE(incontrato) << "disc " << giro << " rectangle " << s;
                }
            }
            int chiamate = 0;
            indice.CercaDisco(cx, cy, r, [&](int) { return ++chiamate < 3; });
            ASSERT_EQ(chiamate, std::min<int>(3, static_cast<int>(visti.size())));
        }
    }
}

// The rays' quick miss test against the general crossing: wherever it says a ray misses a segment
// or an arc, the crossing finds nothing beyond the ray's start. Arcs of every sweep and radius, and
// rays grazing their circles, ends and chords.
TEST(RicercaContatti, PassaFuoriSoloDoveLIncrocioNonTrova)
{
    std::mt19937 caso(11);
    std::uniform_real_distribution<double> u(-1, 1);
    int mancati = 0, prove = 0;
    // Whether the quick test says the ray misses g; if so, 'incrocio' is how far from the ray's start
    // the general crossing meets g (-1: nowhere).
    auto mancato = [&](const ElementoGeometrico& g, double ox, double oy, double ux, double uy, double lunghezza,
                       double& incrocio) {
        const double fuori = 100 * TOLLERANZA_GEOMETRICA + 1e-9 * (std::fabs(ox) + std::fabs(oy) + lunghezza);
        ++prove;
        if (!detail::PassaFuori(g, ox, oy, ux, uy, lunghezza, fuori)) return false;
        ++mancati;
        const ElementoGeometrico r = ElementoSegmento(ox, oy, ox + lunghezza * ux, oy + lunghezza * uy);
        double x = ox, y = oy;
        const int esito = IntersecaElementi(&x, &y, r, g, 1, TOLLERANZA_GEOMETRICA);
        incrocio = esito == INTERSEZIONE_NESSUNA ? -1.0 : std::hypot(x - ox, y - oy);
        return true;
    };
    for (int giro = 0; giro < 200000; ++giro) {
        const double scala = std::pow(10.0, 3 * u(caso) + 1);
        ElementoGeometrico g;
        double mira[2];
        if (giro % 2 == 0) {
            g = ElementoSegmento(scala * u(caso), scala * u(caso), scala * u(caso), scala * u(caso));
            const double t = 0.5 + 0.6 * u(caso);
            mira[0] = g.x1 + t * (g.x2 - g.x1), mira[1] = g.y1 + t * (g.y2 - g.y1);
            // Rays from an end of the segment, now and then nearly along it.
            if (giro % 4 == 0) {
                // Now and then a little off the end.
                const double spinta = giro % 16 == 4 ? 1e-3 * scala : giro % 16 == 12 ? 1e-7 * scala : 0;
                const double ox = (giro % 8 == 0 ? g.x1 : g.x2) + spinta * u(caso), oy = (giro % 8 == 0 ? g.y1 : g.y2) + spinta * u(caso);
                const double ang = std::atan2(g.y2 - g.y1, g.x2 - g.x1) + (giro % 3 == 0 ? 1e-3 * u(caso) : M_PI * u(caso));
                const double lunghezza = scala * (1 + u(caso));
                const double ux = std::cos(ang), uy = std::sin(ang);
                double incrocio;
                // From an end, a crossing a hair from the start bounds nothing either.
                if (mancato(g, ox, oy, ux, uy, lunghezza, incrocio)) {
                    ASSERT_TRUE(incrocio < 1e-5 * (1 + scala)) << "round " << giro << " crossing at " << incrocio;
                }
                continue;
            }
        } else {
            const double R = scala * std::pow(10.0, 2 * u(caso)), a = M_PI * (1 + u(caso));
            const double sweep = giro % 6 == 1 ? 2 * M_PI * (0.5 + 0.5 * u(caso)) : M_PI * (0.5 + 0.5 * u(caso));
            g = ElementoArco(scala * u(caso), scala * u(caso), u(caso) < 0 ? -R : R, NormalizzaAngolo(a),
                             NormalizzaAngolo(a + sweep));
            // Aim at the circle, an end, the chord's middle or the centre, a little off.
            const double b = a + sweep * (0.5 + 0.7 * u(caso));
            const int dove = static_cast<int>(caso() % 4);
            const double rr = R * (1 + 1e-4 * u(caso));
            mira[0] = dove == 0 ? g.xc + rr * std::cos(b) : dove == 1 ? g.x1 : dove == 2 ? (g.x1 + g.x2) / 2 : g.xc;
            mira[1] = dove == 0 ? g.yc + rr * std::sin(b) : dove == 1 ? g.y1 : dove == 2 ? (g.y1 + g.y2) / 2 : g.yc;
        }
        const double ox = mira[0] + scala * u(caso), oy = mira[1] + scala * u(caso);
        double ux = mira[0] - ox, uy = mira[1] - oy;
        // Now and then a ray turned off its aim, or tangent to the circle.
        const double deviazione = giro % 3 == 0 ? 0.3 * u(caso) : 1e-3 * u(caso);
        const double ang = std::atan2(uy, ux) + deviazione;
        ux = std::cos(ang), uy = std::sin(ang);
        const double lunghezza = std::hypot(mira[0] - ox, mira[1] - oy) * (giro % 5 == 0 ? 0.999 : 1 + u(caso));
        if (!(lunghezza > 0)) continue;
        double incrocio;
        if (mancato(g, ox, oy, ux, uy, lunghezza, incrocio)) {
            ASSERT_TRUE(incrocio < 1e-6) << "round " << giro << " crossing at " << incrocio;
        }
    }
    // The test answers for most rays that miss.
    EXPECT_GT(mancati, prove / 4);
}

TEST(RicercaContatti, ComeLaRicercaCompletaSuRegioniCasuali)
{
    for (unsigned seme = 1; seme <= 20; ++seme) {
        SCOPED_TRACE(seme);
        Confronta([&](Contorni& c) {
            std::mt19937 caso(seme);
            PoligonoCasuale(c, caso, seme % 2 == 0);
        });
        Confronta([&](Contorni& c) { RegioneFitta(c, seme, seme % 3 != 0); });
    }
}

// A jagged star of a few hundred sides around a wide empty ring and four jagged holes: the contact
// candidates' searches reach across many cells and pass over runs of empty ones. The second and
// third seeds bulge some sides into arcs of large radius, concave (both) and convex (the third).
TEST(RicercaContatti, ComeLaRicercaCompletaSuUnaStellaFitta)
{
    for (unsigned seme = 1; seme <= 3; ++seme) {
        SCOPED_TRACE(seme);
        Confronta([&](Contorni& c) {
            std::mt19937 caso(seme);
            std::uniform_real_distribution<double> u(0, 1);
            auto anello = [&](double cx, double cy, double r0, double r1, int m, bool antiorario) {
                std::vector<Vertice> v;
                for (int i = 0; i < m; ++i) {
                    const double a = 2 * M_PI * (i + 0.6 * (u(caso) - 0.5)) / m;
                    const double r = r0 + (r1 - r0) * u(caso);
                    Vertice w{std::round(cx + r * std::cos(a)), std::round(cy + r * std::sin(a))};
                    if (seme >= 2 && u(caso) < (seme == 2 ? 0.1 : 0.35)) w.bombatura = seme == 2 || u(caso) < 0.5 ? 0.02 : -0.02;
                    if (!v.empty() && v.back().x == w.x && v.back().y == w.y) continue;
                    v.push_back(w);
                }
                c.Aggiungi(v, antiorario);
            };
            anello(0, 0, 900, 1000, 300, true);
            for (const double x : {-225.0, 225.0})
                for (const double y : {-225.0, 225.0}) anello(x, y, 100, 150, 40, false);
        });
    }
}
