// The order of the cuts: nearest next, the start's preference of 0.1, insertion between placed
// profiles, hatches never reversed; and the indexed search against a plain scan.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

#include "engraving/PercorsoIncisione.h"
#include "entities/CSegmento.h"

namespace {
struct ProfiliOrdine
{
    std::vector<std::unique_ptr<CProfilo, EliminaProfiloIncisione>> profili;
    CProfilo* Segmento(double x1, double y1, double x2, double y2)
    {
        auto* p = new CProfilo;
        p->Add(new CSegmento(CPuntoXYZ(x1, y1, 1), CPuntoXYZ(x2, y2, 1)));
        p->Ricalcola(0.001);
        profili.emplace_back(p);
        return p;
    }
};

// The profiles' order and start points after the computation.
std::vector<CPuntoXYZ> Inizi(const std::vector<PuntoPercorso>& b)
{
    std::vector<CPuntoXYZ> r;
    for (const PuntoPercorso& q : b)
        if (q.codice == PERCORSO_MOVIMENTO) r.emplace_back(q.x, q.y, 0);
    return r;
}

std::vector<CPuntoXYZ> Calcola(ProfiliOrdine& p, int livello = 13)
{
    CParametriIncisione par;
    par.LivelloDisegno = livello;
    IngressoIncisione in;
    for (auto& q : p.profili) in.disegno.push_back(q.get());
    CPercorsoIncisione percorso;
    EXPECT_EQ(percorso.CalcolaPercorsoIncisione(par, in), 1);
    return Inizi(percorso.principale);
}
} // namespace

TEST(OrdinaIncisione, PiuViciniEPreferenzaDellInizio)
{
    ProfiliOrdine p;
    p.Segmento(100, 0, 110, 0);
    p.Segmento(20, 0, 30, 0);
    p.Segmento(-0.05, 0.0, -10, 0); // its end is 0.05 nearer the origin than its start: kept
    const auto inizi = Calcola(p);
    ASSERT_EQ(inizi.size(), 3u);
    EXPECT_DOUBLE_EQ(inizi[0].x, -0.05f);
    EXPECT_DOUBLE_EQ(inizi[1].x, 20);
    EXPECT_DOUBLE_EQ(inizi[2].x, 100);
}

TEST(OrdinaIncisione, FineMoltoPiuVicinaInverte)
{
    ProfiliOrdine p;
    p.Segmento(10, 0, 1, 0);
    const auto inizi = Calcola(p);
    ASSERT_EQ(inizi.size(), 1u);
    EXPECT_DOUBLE_EQ(inizi[0].x, 1);
    // A hatch keeps its direction.
    ProfiliOrdine q;
    q.Segmento(10, 0, 1, 0)->CodiceFigura = FIGURA_NON_INVERTIRE;
    const auto fisso = Calcola(q);
    EXPECT_DOUBLE_EQ(fisso[0].x, 10);
}

TEST(OrdinaIncisione, InserimentoTraDueGiaPosti)
{
    // Going 0 → 100 → 200 and a short piece at 50 found last: it goes between the first two.
    ProfiliOrdine p;
    p.Segmento(0, 0, 10, 0);
    p.Segmento(100, 0, 110, 0);
    p.Segmento(200, 0, 210, 0);
    p.Segmento(50, 300, 51, 300);
    const auto inizi = Calcola(p);
    ASSERT_EQ(inizi.size(), 4u);
    EXPECT_DOUBLE_EQ(inizi[0].x, 0);
    EXPECT_DOUBLE_EQ(inizi[1].x, 100);
    EXPECT_DOUBLE_EQ(inizi[2].x, 200);
    EXPECT_NEAR(inizi[3].x, 50, 1.01); // far away from all: after them

    ProfiliOrdine q;
    q.Segmento(0, 0, 10, 0);
    q.Segmento(100, 0, 110, 0);
    q.Segmento(120, 0, 130, 0);
    q.Segmento(56, 1, 54, 1); // nearer the chain 10 → 100 than the end at 130, and reversed fits
    const auto inseriti = Calcola(q);
    ASSERT_EQ(inseriti.size(), 4u);
    EXPECT_DOUBLE_EQ(inseriti[0].x, 0);
    EXPECT_NEAR(inseriti[1].x, 54, 1e-4);
    EXPECT_DOUBLE_EQ(inseriti[2].x, 100);
}

TEST(OrdinaIncisione, StratoDegliAttacchiTieneLOrdine)
{
    ProfiliOrdine p;
    p.Segmento(100, 0, 110, 0);
    p.Segmento(0, 0, 10, 0);
    const auto inizi = Calcola(p, -5);
    ASSERT_EQ(inizi.size(), 2u);
    EXPECT_DOUBLE_EQ(inizi[0].x, 100);
}

TEST(OrdinaIncisione, IndiceComeRicercaSemplice)
{
    // Random strokes: the grid's choice equals a plain scan of the Part's key at every step.
    std::mt19937 caso(77);
    std::uniform_real_distribution<double> u(0, 1000);
    ProfiliOrdine p;
    for (int i = 0; i < 300; ++i) {
        const double x = u(caso), y = u(caso);
        p.Segmento(x, y, x + u(caso) / 50, y + u(caso) / 50);
    }
    // The plain greedy order, without insertion, for the first pick only (insertion changes later ones).
    CPuntoXYZ origine(0, 0, 0);
    size_t migliore = 0;
    double chiave = 1e300;
    for (size_t i = 0; i < p.profili.size(); ++i) {
        CPuntoXYZ s, e;
        p.profili[i]->PuntoIniziale(s);
        p.profili[i]->PuntoFinale(e);
        const double ds = origine.DistanzaPiana(s), de = origine.DistanzaPiana(e);
        const double k = de < ds - 0.1 ? de : ds;
        if (k < chiave) {
            chiave = k;
            migliore = i;
        }
    }
    CPuntoXYZ atteso;
    {
        CPuntoXYZ s, e;
        p.profili[migliore]->PuntoIniziale(s);
        p.profili[migliore]->PuntoFinale(e);
        atteso = origine.DistanzaPiana(s) > origine.DistanzaPiana(e) + 0.1 ? e : s;
    }
    const auto inizi = Calcola(p);
    ASSERT_EQ(inizi.size(), 300u);
    EXPECT_NEAR(inizi[0].x, atteso.x, 1e-3);
    EXPECT_NEAR(inizi[0].y, atteso.y, 1e-3);
}

namespace {
// The order as the plain loops give it: the nearest by the key, then every pair of placed
// profiles tried for an insertion in their order. Start points of the profiles in that order.
std::vector<CPuntoXYZ> OrdineSemplice(const std::vector<std::pair<CPuntoXYZ, CPuntoXYZ>>& tratti)
{
    struct Posto
    {
        CPuntoXYZ s, e;
    };
    std::vector<Posto> liberi;
    for (const auto& t : tratti) liberi.push_back({t.first, t.second});
    std::vector<Posto> ordine;
    CPuntoXYZ corrente(0, 0, 0);
    auto chiave = [](const Posto& p, const CPuntoXYZ& q) {
        const double ds = q.DistanzaPiana(p.s), de = q.DistanzaPiana(p.e);
        return de < ds - 0.1 ? de : ds;
    };
    while (!liberi.empty()) {
        size_t scelto = 0;
        for (size_t i = 1; i < liberi.size(); ++i)
            if (chiave(liberi[i], corrente) < chiave(liberi[scelto], corrente)) scelto = i;
        Posto p = liberi[scelto];
        liberi.erase(liberi.begin() + static_cast<long>(scelto));
        double migliore = chiave(p, corrente);
        long posto = -1;
        bool rovescio = false;
        for (size_t c = 0; c + 1 < ordine.size(); ++c) {
            const double d = posto < 0 ? ordine[c].e.DistanzaPiana(ordine[c + 1].s) : 0;
            const double avanti = ordine[c].e.DistanzaPiana(p.s) + p.e.DistanzaPiana(ordine[c + 1].s);
            if (2 * avanti < d + migliore) {
                posto = static_cast<long>(c);
                rovescio = false;
                migliore = avanti;
            }
            const double indietro = ordine[c].e.DistanzaPiana(p.e) + p.s.DistanzaPiana(ordine[c + 1].s);
            if (2 * indietro < d + migliore) {
                posto = static_cast<long>(c);
                rovescio = true;
                migliore = indietro;
            }
        }
        if (posto < 0) {
            if (corrente.DistanzaPiana(p.s) > corrente.DistanzaPiana(p.e) + 0.1) std::swap(p.s, p.e);
            ordine.push_back(p);
        } else {
            if (rovescio) std::swap(p.s, p.e);
            ordine.insert(ordine.begin() + posto + 1, p);
        }
        corrente = ordine.back().e;
    }
    std::vector<CPuntoXYZ> r;
    for (const Posto& p : ordine) r.push_back(p.s);
    return r;
}
} // namespace

TEST(OrdinaIncisione, InserimentoIndicizzatoComeIlCicloSemplice)
{
    // Strokes of every length, clustered and spread, and enough of them for the placed ones to
    // fill many blocks: the indexed places give the plain order.
    const struct
    {
        unsigned seme;
        int conta;
        double lato, lunghezza;
    } casi[] = {{11, 200, 1000, 20}, {12, 300, 100, 60}, {13, 150, 5000, 2000}, {14, 400, 50, 1}, {15, 1500, 3000, 40}};
    for (const auto& c : casi) {
        std::mt19937 caso(c.seme);
        std::uniform_real_distribution<double> u(0, 1);
        ProfiliOrdine p;
        std::vector<std::pair<CPuntoXYZ, CPuntoXYZ>> tratti;
        for (int i = 0; i < c.conta; ++i) {
            const double x = u(caso) * c.lato, y = u(caso) * c.lato;
            const double dx = (u(caso) - 0.5) * c.lunghezza, dy = (u(caso) - 0.5) * c.lunghezza;
            p.Segmento(x, y, x + dx, y + dy);
            tratti.push_back({CPuntoXYZ(x, y, 0), CPuntoXYZ(x + dx, y + dy, 0)});
        }
        const auto atteso = OrdineSemplice(tratti);
        const auto inizi = Calcola(p);
        ASSERT_EQ(inizi.size(), atteso.size()) << c.seme; // the buffers hold floats
        for (size_t i = 0; i < atteso.size(); ++i) {
            EXPECT_NEAR(inizi[i].x, atteso[i].x, 2e-3) << c.seme << " " << i;
            EXPECT_NEAR(inizi[i].y, atteso[i].y, 2e-3) << c.seme << " " << i;
        }
    }
}

TEST(OrdinaIncisione, IProfiliDelDisegnoRestanoComeDisegnati)
{
    // The order reverses a stroke and starts a closed outline at its shallowest member, reversing
    // that one: the path shows it, the drawing's own entities and profiles stay as drawn.
    ProfiliOrdine p;
    CProfilo* tratto = p.Segmento(10, 0, 1, 0);
    auto* quadro = new CProfilo;
    CSegmento* lati[4] = {new CSegmento(CPuntoXYZ(50, 0, 2), CPuntoXYZ(60, 0, 2)),
                          new CSegmento(CPuntoXYZ(60, 0, 2), CPuntoXYZ(60, 10, 0.5)),
                          new CSegmento(CPuntoXYZ(60, 10, 0.5), CPuntoXYZ(50, 10, 2)),
                          new CSegmento(CPuntoXYZ(50, 10, 2), CPuntoXYZ(50, 0, 2))};
    for (CSegmento* s : lati) quadro->Add(s);
    quadro->Ricalcola(0.001);
    ASSERT_TRUE(quadro->Chiuso);
    p.profili.emplace_back(quadro);
    for (int volta = 0; volta < 2; ++volta) {
        SCOPED_TRACE(volta);
        const auto inizi = Calcola(p);
        ASSERT_EQ(inizi.size(), 2u);
        EXPECT_DOUBLE_EQ(inizi[0].x, 1);
        EXPECT_DOUBLE_EQ(inizi[1].x, 60); // at the shallowest member
        EXPECT_DOUBLE_EQ(tratto->GetAt(0)->geometria.x1, 10);
        ASSERT_EQ(quadro->GetSize(), 4);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(quadro->GetAt(i), lati[i]) << i;
        EXPECT_DOUBLE_EQ(lati[1]->geometria.x1, 60);
        EXPECT_DOUBLE_EQ(lati[1]->geometria.y1, 0);
        EXPECT_DOUBLE_EQ(lati[1]->geometria.Z2(), 0.5);
    }
}

TEST(OrdinaIncisione, EstremiAusiliariTolti)
{
    // An open outline that starts by going out and back along two auxiliary pieces: the order
    // drops them from its copy (the run ends on the same piece again), the drawing keeps them.
    ProfiliOrdine p;
    auto* profilo = new CProfilo;
    auto* a = new CSegmento(CPuntoXYZ(0, 0, 1), CPuntoXYZ(0, 5, 1));
    auto* b = new CSegmento(CPuntoXYZ(0, 5, 1), CPuntoXYZ(0, 8, 1));
    auto* c = new CSegmento(CPuntoXYZ(0, 0, 1), CPuntoXYZ(10, 0, 1));
    a->geometria.flag |= FLAG_AUSILIARIO;
    b->geometria.flag |= FLAG_AUSILIARIO;
    for (CEnte* e : std::initializer_list<CEnte*>{a, b, a, c}) profilo->Add(e);
    profilo->Ricalcola(0.001);
    p.profili.emplace_back(profilo);
    const auto inizi = Calcola(p);
    ASSERT_EQ(inizi.size(), 1u);
    EXPECT_DOUBLE_EQ(inizi[0].x, 0);
    EXPECT_DOUBLE_EQ(inizi[0].y, 0);
    EXPECT_EQ(profilo->GetSize(), 4);
}
