#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <random>

#include "Supporto.h"
#include "entities/CArco.h"
#include "entities/CCurva.h"
#include "entities/CPunto.h"
#include "entities/CSegmento.h"
#include "geometry/CScala.h"
#include "geometry/DistanzaElementi.h"
#include "platform/gdi/DCRegistratore.h"
#include "platform/core/CException.h"
#include "platform/core/Hooks.h"

namespace {
constexpr int ESC = 0x1B;

std::unique_ptr<CCurva> Curva(std::vector<CPuntoXYZ> nodi, int tipo, bool chiusa = false, double tol = 0.01,
                              bool costruisci = true)
{
    // The constructor takes the points from the last: give them reversed to keep this order.
    std::vector<CPuntoXYZ> r(nodi.rbegin(), nodi.rend());
    return std::make_unique<CCurva>(r.data(), static_cast<int>(r.size()), tipo, chiusa, tol, 0.01, 5, costruisci);
}

const std::vector<CPuntoXYZ> ONDA = {{0, 0, 0}, {10, 5, 0}, {20, -3, 0}, {30, 4, 0}, {40, 0, 0}};
const std::vector<CPuntoXYZ> ANELLO = {{0, 0, 0}, {10, 0, 0}, {12, 8, 0}, {3, 10, 0}};

double DistanzaDallaCatena(CCurva& c, double x, double y)
{
    ElementoGeometrico p = ElementoPunto(x, y);
    double migliore = 1e300;
    for (INT_PTR i = 0; i < c.pezzi.GetSize(); ++i) {
        ElementoGeometrico v1, v2;
        migliore = std::min(migliore, std::fabs(DistanzaElementi(c.pezzi[i]->geometria, p, &v1, &v2, 0, 0.0002)));
    }
    return migliore;
}

// Chain pieces follow one another and every sampled point lies within the tolerance of the chain.
void VerificaCatena(CCurva& c, bool campioniVicini)
{
    ASSERT_GT(c.pezzi.GetSize(), 0);
    for (INT_PTR i = 1; i < c.pezzi.GetSize(); ++i) {
        CPuntoXYZ a, b;
        c.pezzi[i - 1]->PuntoFinale(a);
        c.pezzi[i]->PuntoIniziale(b);
        EXPECT_LT(Ipotenusa(a.x - b.x, a.y - b.y), 0.001) << "joint " << i;
    }
    if (campioniVicini) {
        for (INT_PTR i = 0; i < c.PuntiTabulati().GetSize(); ++i)
            EXPECT_LE(DistanzaDallaCatena(c, c.PuntiTabulati()[i].x, c.PuntiTabulati()[i].y), c.tolleranza + 1e-9);
    }
    for (int i = 0; i < c.NumeroPoli(); ++i)
        EXPECT_LE(DistanzaDallaCatena(c, c.Nodo(i).x, c.Nodo(i).y), c.tolleranza + 1e-6) << "node " << i;
}
} // namespace

TEST(CCurva, CostruzioneNodiETangenti)
{
    CPuntoXYZ p[] = {{1, 1, 0}, {5, 2, 0}, {9, 0, 0}};
    CCurva c(p, 3, 0, false, 0.01, 0.01, 5, true);
    ASSERT_EQ(c.Tipo(), ENTE_CURVA);
    EXPECT_EQ(c.PuntoPolo(0).x, 9);
    EXPECT_EQ(c.PuntoPolo(2).x, 1);
    EXPECT_TRUE(c.ImpostaPolo(1, 0.3, 150, true));
    EXPECT_DOUBLE_EQ(c.Nodo(1).peso, 1.5);
    EXPECT_TRUE(c.ImpostaPolo(1, 0.5, -1, true));
    EXPECT_DOUBLE_EQ(c.Nodo(1).peso, 1.5);
    EXPECT_TRUE(c.HaPuntoIniziale());

    std::vector<CPuntoXYZ> troppi(5000, CPuntoXYZ(0, 0, 0));
    CCurva grande(troppi.data(), 5000, 0, false, 0.01, 0.01, 5, true);
    EXPECT_EQ(grande.Tipo(), 0);
    EXPECT_EQ(grande.NumeroPoli(), 0);

    auto vicini = Curva({{0, 0, 0}, {0.0001, 0, 0}}, 0);
    EXPECT_EQ(vicini->Tipo(), 0);
    EXPECT_EQ(vicini->NumeroPoli(), 1);

    auto strano = Curva(ONDA, 0);
    strano->tipoCurva = 7;
    EXPECT_FALSE(strano->Ricostruisci());
    strano->tolleranza = 1e-7;
    strano->tipoCurva = 0;
    EXPECT_FALSE(strano->Ricostruisci());
}

TEST(CCurva, CatenaEntroLaTolleranzaPerTipo)
{
    struct Caso
    {
        const char* nome;
        std::vector<CPuntoXYZ> nodi;
        int tipo;
        bool chiusa;
    };
    const Caso casi[] = {
        {"onda segmenti", ONDA, 0, false}, {"onda archi", ONDA, 1, false}, {"onda tangenti", ONDA, 2, false},
        {"anello segmenti", ANELLO, 0, true}, {"anello archi", ANELLO, 1, true}, {"anello tangenti", ANELLO, 2, true},
        {"onda c-spline", ONDA, 3, false},
    };
    for (const Caso& k : casi) {
        SCOPED_TRACE(k.nome);
        auto c = Curva(k.nodi, k.tipo, k.chiusa, 0.01);
        ASSERT_EQ(c->Tipo(), ENTE_CURVA);
        VerificaCatena(*c, k.tipo <= 1);
        if (k.chiusa) {
            EXPECT_FALSE(c->HaPuntoIniziale());
            CPuntoXYZ p;
            EXPECT_FALSE(c->PuntoIniziale(p));
            EXPECT_EQ(c->NumeroPoli(), static_cast<int>(k.nodi.size()) + 1);
        }
        for (int i = 0; i < c->NumeroPoli(); ++i) {
            const CQuadrotto& q = c->ingombro;
            EXPECT_TRUE(q.xmin <= c->Nodo(i).x && c->Nodo(i).x <= q.xmax && q.ymin <= c->Nodo(i).y &&
                        c->Nodo(i).y <= q.ymax);
        }
        if (k.tipo == 2) {
            for (INT_PTR i = 1; i < c->pezzi.GetSize(); ++i) {
                double a = 0, b = 0;
                c->pezzi[i - 1]->AngoloTangente(1, a);
                c->pezzi[i]->AngoloTangente(0, b);
                if (!k.chiusa) {
                    EXPECT_LE(DifferenzaAngolareAssoluta(a, b), PI_GRECO / 180 + 1e-9);
                }
            }
        }
    }
}

// The kind-1 chain with its plain-arithmetic candidate tests against the one that builds and measures
// every candidate, and without the samples' angles: the same pieces to the last bit, on seeded shapes from tight to loose
// tolerances, small to far coordinates, sharp to nearly straight, dense to sparse nodes.
// A kind-1 chain built the quick way against every candidate built and measured and every
// curvature taken with pow (provaDiretta), and against the sampling without angles: the same
// samples and pieces bit for bit, the same node piece ranges and tangents.
namespace {
struct ConfrontoArchi
{
    int casi = 0, pezzi = 0, archi = 0, unPezzo = 0;

    static bool Bit(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }
    static bool StessiPezzi(CCurva& a, CCurva& b)
    {
        if (a.pezzi.GetSize() != b.pezzi.GetSize()) return false;
        for (INT_PTR i = 0; i < a.pezzi.GetSize(); ++i) {
            const GeometriaEnte &x = a.pezzi[i]->geometria, &y = b.pezzi[i]->geometria;
            if (a.pezzi[i]->Tipo() != b.pezzi[i]->Tipo() || !ElementiIdentici(x, y)) return false;
            for (double GeometriaEnte::*c :
                 {&GeometriaEnte::x1, &GeometriaEnte::y1, &GeometriaEnte::x2, &GeometriaEnte::y2, &GeometriaEnte::xc,
                  &GeometriaEnte::yc, &GeometriaEnte::raggio, &GeometriaEnte::angolo1, &GeometriaEnte::angolo2})
                if (!Bit(x.*c, y.*c)) return false;
        }
        for (int i = 0; i < a.NumeroPoli(); ++i)
            if (a.Nodo(i).primoPezzo != b.Nodo(i).primoPezzo || a.Nodo(i).ultimoPezzo != b.Nodo(i).ultimoPezzo)
                return false;
        return true;
    }
    static bool StessiCampioni(CCurva& a, CCurva& b)
    {
        if (a.PuntiTabulati().GetSize() != b.PuntiTabulati().GetSize()) return false;
        for (INT_PTR i = 0; i < a.PuntiTabulati().GetSize(); ++i)
            if (!Bit(a.PuntiTabulati()[i].x, b.PuntiTabulati()[i].x) || !Bit(a.PuntiTabulati()[i].y, b.PuntiTabulati()[i].y))
                return false;
        return true;
    }
    void operator()(const std::vector<CPuntoXYZ>& nodi, double tol, bool chiusa)
    {
        SCOPED_TRACE(testing::Message() << "caso " << casi << " tol " << tol << " nodi " << nodi.size());
        ++casi;
        auto rapida = Curva(nodi, 1, chiusa, tol, false), completa = Curva(nodi, 1, chiusa, tol, false);
        completa->provaDiretta = true;
        const bool a = rapida->Ricostruisci(), b = completa->Ricostruisci();
        ASSERT_EQ(a, b);
        ASSERT_TRUE(StessiCampioni(*rapida, *completa));
        ASSERT_TRUE(StessiPezzi(*rapida, *completa));
        // Without the sampling's angles: the same chain, the same tangents where a node has one.
        auto senzaAngoli = Curva(nodi, 1, chiusa, tol, false);
        senzaAngoli->angoliTabulati = false;
        senzaAngoli->soloCatena = casi % 2 == 0;
        ASSERT_EQ(senzaAngoli->Ricostruisci(), a);
        ASSERT_TRUE(StessiCampioni(*senzaAngoli, *rapida));
        ASSERT_TRUE(StessiPezzi(*senzaAngoli, *rapida));
        for (int i = 0; i < rapida->NumeroPoli(); ++i) {
            const NodoCurva &x = senzaAngoli->Nodo(i), &y = rapida->Nodo(i);
            ASSERT_EQ(x.tangenteAutomatica, y.tangenteAutomatica);
            if (!x.tangenteAutomatica) continue;
            ASSERT_TRUE(Bit(x.angolo, y.angolo));
            ASSERT_TRUE(Bit(x.peso, y.peso));
        }
        // The plain form of the rebuild's loops where the processor would take the AVX one.
        for (bool angoli : {true, false}) {
            auto semplice = Curva(nodi, 1, chiusa, tol, false);
            semplice->senzaAvx = true;
            semplice->angoliTabulati = angoli;
            ASSERT_EQ(semplice->Ricostruisci(), a);
            ASSERT_TRUE(StessiCampioni(*semplice, *rapida));
            ASSERT_TRUE(StessiPezzi(*semplice, *rapida));
        }
        // The nodes' sample ranges follow one another, each not empty: the chain's node marks
        // find a sample's node by walking on from the last one.
        for (int i = 0; i + 1 < rapida->NumeroPoli(); ++i) {
            ASSERT_LE(rapida->Nodo(i).primoPunto, rapida->Nodo(i).ultimoPunto);
            if (i > 0) {
                ASSERT_EQ(rapida->Nodo(i).primoPunto, rapida->Nodo(i - 1).ultimoPunto + 1);
            }
        }
        pezzi += static_cast<int>(rapida->pezzi.GetSize());
        unPezzo += rapida->pezzi.GetSize() == 1;
        for (INT_PTR i = 0; i < rapida->pezzi.GetSize(); ++i) archi += rapida->pezzi[i]->Tipo() == ENTE_ARCO;
    }
};
} // namespace

TEST(CCurva, ArchiComeLaVerificaCompleta)
{
    ConfrontoArchi confronta;
    std::mt19937 caso(11);
    std::uniform_real_distribution<double> u(-1, 1);
    // Nodes along a shape: t in [0, 1] to a point; noise in units.
    using Forma = CPuntoXYZ (*)(double t);
    const Forma forme[] = {
        [](double t) { return CPuntoXYZ(40 * std::cos(3 * t), 40 * std::sin(3 * t), 0); },
        [](double t) { return CPuntoXYZ(100 * t - 50, (100 * t - 50) * (100 * t - 50) / 30, 0); },
        [](double t) { return CPuntoXYZ(60 * t, 8 * std::sin(9 * t), 0); },
        [](double t) { return CPuntoXYZ((5 + 30 * t) * std::cos(12 * t), (5 + 30 * t) * std::sin(12 * t), 0); },
        [](double t) { return CPuntoXYZ(200 * t, 0.0, 0); },
        [](double t) { return CPuntoXYZ(1e7 * std::cos(t * 1e-5), 1e7 * std::sin(t * 1e-5), 0); },
        [](double t) { return CPuntoXYZ(t * 0.01, 0.002 * std::sin(40 * t), 0); },
        [](double t) { return CPuntoXYZ(std::fmod(t * 7, 1.0) * 20, std::floor(t * 7) * 3, 0); },
    };
    const double tolleranze[] = {1e-4, 0.001, 0.3};
    const double spostamenti[] = {0, 12345.678, -3e6};
    const double rumori[] = {0, 1e-9, 1e-5, 0.05};
    for (Forma f : forme)
        for (double tol : tolleranze)
            for (double sp : spostamenti)
                for (double rumore : rumori) {
                    const int n = 3 + static_cast<int>(caso() % 40);
                    std::vector<CPuntoXYZ> nodi;
                    for (int i = 0; i < n; ++i) {
                        CPuntoXYZ p = f((i + 0.3 * u(caso) * (i > 0 && i + 1 < n)) / (n - 1));
                        nodi.emplace_back(p.x + sp + rumore * u(caso), p.y - sp / 2 + rumore * u(caso), 0);
                    }
                    confronta(nodi, tol, confronta.casi % 3 == 0);
                }
    // Nodes so close on a gentle circle that they are the samples, and the third point of a
    // candidate lies within 1e-8 of the first chord, or just beyond.
    for (double raggio : {5.0, 10.0, 20.0, 40.0})
        for (double passo : {2.5e-4, 3e-4, 4e-4, 6e-4, 1e-3})
            for (double tol : {1e-3, 0.3}) {
                std::vector<CPuntoXYZ> nodi;
                for (int i = 0; i < 40; ++i)
                    nodi.emplace_back(raggio * std::cos(i * passo / raggio), raggio * std::sin(i * passo / raggio), 0);
                confronta(nodi, tol, false);
            }
    // A traced centre line's chain: nodes half a unit apart along the bisector of a point and a
    // line from near its apex, long enough for arcs over many samples (the ends tried in lanes).
    for (int n : {40, 150, 400})
        for (double sp : {0.0, 12345.678}) {
            std::vector<CPuntoXYZ> nodi;
            for (int i = 0; i < n; ++i) {
                const double x = 0.5 * i + 0.1;
                nodi.emplace_back(sp + x, -sp / 2 + x * x / 20 + 2.5, 0);
            }
            confronta(nodi, 0.001, false);
        }
    // The table reaches both kinds of piece in numbers.
    EXPECT_GT(confronta.archi, 5000);
    EXPECT_GT(confronta.pezzi - confronta.archi, 200);
}

TEST(CCurva, ArchiDrittiComeLaVerificaCompleta)
{
    // Nodes along straight lines in any direction, far or near the origin, bent sideways by noise
    // from nothing to well past what a straight run allows, with short first or last spans.
    ConfrontoArchi confronta;
    std::mt19937 caso(23);
    std::uniform_real_distribution<double> u(0, 1);
    const double rumori[] = {0, 1e-12, 1e-10, 4e-10, 1e-9, 1e-8, 1e-7, 4e-7, 1e-6, 3e-6, 1e-5, 1e-4};
    const double spostamenti[] = {0, 4321.5, -2.5e5, 4e6};
    const double tolleranze[] = {1e-5, 1e-4, 0.001, 0.3};
    for (double rumore : rumori)
        for (double sp : spostamenti)
            for (double tol : tolleranze)
                for (int ripeti = 0; ripeti < 4; ++ripeti) {
                    const double a = 2 * PI_GRECO * u(caso), ca = std::cos(a), sa = std::sin(a);
                    const int n = 3 + static_cast<int>(caso() % 30);
                    const double passo = 0.3 + 20 * u(caso) * u(caso);
                    // Even spans; or most of them tiny, then long ones (or the other way): the
                    // middle sample of a candidate then lies next to one end, where an arc through
                    // three points of the band bends far off it.
                    const int affollati = ripeti == 2 ? (3 * n) / 5 : ripeti == 3 ? n - 1 - (3 * n) / 5 : -1;
                    std::vector<CPuntoXYZ> nodi;
                    double t = 0;
                    for (int i = 0; i < n; ++i) {
                        const double lato = rumore * (2 * u(caso) - 1);
                        nodi.emplace_back(sp + t * ca - lato * sa, -sp / 3 + t * sa + lato * ca, 0);
                        const int corto = static_cast<int>(caso() % 8);
                        if (affollati >= 0)
                            t += (ripeti == 2) == (i < affollati) ? 0.0017 * (1 + 0.2 * u(caso)) : 5 + 5 * u(caso);
                        else
                            t += (i == 0 && corto == 0) || (i == n - 2 && corto == 1) ? 0.0003 + 0.01 * u(caso)
                                                                                      : passo * (0.5 + u(caso));
                    }
                    confronta(nodi, tol, false);
                }
    // Most straight runs within the tolerance end as one piece.
    EXPECT_GT(confronta.unPezzo, confronta.casi / 2);
}

TEST(CCurva, CoefficientiDelleDueAssiInUnPasso)
{
    // Random nodes, some with tangents set, open or closed: the spline from the one-pass
    // coefficients is the one from the two passes, bit for bit, at every span's ends and inside.
    std::mt19937 caso(31);
    std::uniform_real_distribution<double> u(0, 1);
    int confronti = 0;
    for (int ripeti = 0; ripeti < 120; ++ripeti) {
        const int n = 2 + static_cast<int>(caso() % (ripeti % 10 == 0 ? 90 : 12));
        const double sp = ripeti % 3 == 0 ? 0 : 1e5 * (u(caso) - 0.5);
        std::vector<CPuntoXYZ> nodi;
        for (int i = 0; i < n; ++i)
            nodi.emplace_back(sp + i * (0.01 + 30 * u(caso)), -sp + 50 * (u(caso) - 0.5), 0);
        auto c = Curva(nodi, 1, ripeti % 4 == 0, 0.01, false);
        for (int i = 0; i < c->NumeroPoli(); ++i)
            if (caso() % 3 == 0) {
                c->nodi[i].tangenteFissata = true;
                c->nodi[i].angolo = 2 * PI_GRECO * u(caso);
                c->nodi[i].peso = 0.2 + 2 * u(caso);
            }
        ASSERT_TRUE(c->Ricostruisci());
        auto valori = [&]() {
            std::vector<double> v;
            for (int i = 0; i + 1 < c->NumeroPoli(); ++i) {
                const double h = Ipotenusa(c->Nodo(i + 1).x - c->Nodo(i).x, c->Nodo(i + 1).y - c->Nodo(i).y);
                for (double t : {0.0, 0.37 * h, h}) {
                    double x, y, a, w;
                    c->ValutaSpline(i, t, x, y, a, w);
                    v.insert(v.end(), {x, y, a, w});
                }
            }
            return v;
        };
        c->CoefficientiX();
        c->CoefficientiY();
        const std::vector<double> due = valori();
        c->CoefficientiXY();
        const std::vector<double> uno = valori();
        ASSERT_EQ(due.size(), uno.size());
        ASSERT_EQ(std::memcmp(due.data(), uno.data(), due.size() * sizeof(double)), 0) << "case " << ripeti;
        // The plain form where the processor would take the AVX one: the same numbers.
        c->senzaAvx = true;
        c->CoefficientiXY();
        const std::vector<double> semplice = valori();
        c->senzaAvx = false;
        ASSERT_EQ(std::memcmp(due.data(), semplice.data(), due.size() * sizeof(double)), 0) << "case " << ripeti;
        confronti += static_cast<int>(due.size());
    }
    EXPECT_GT(confronti, 5000);
}

TEST(CCurva, PezziCedutiComeLeCopie)
{
    // The pieces handed over are the copies EsplodiInEnti gives, with the curve's attributes; the
    // curve keeps none.
    for (int tipo : {0, 1, 2, 3}) {
        auto a = Curva(ONDA, tipo), b = Curva(ONDA, tipo);
        for (CCurva* c : {a.get(), b.get()}) {
            c->ImpostaColoreRGB(10, 200, 30);
            c->numeroLivello = 7;
        }
        CArrayEnti copie, cedute;
        const int n = a->EsplodiInEnti(copie);
        ASSERT_EQ(b->CediPezzi(cedute), n);
        ASSERT_GT(n, 0);
        ASSERT_EQ(cedute.GetSize(), copie.GetSize());
        EXPECT_EQ(b->pezzi.GetSize(), 0);
        for (INT_PTR i = 0; i < copie.GetSize(); ++i) {
            EXPECT_EQ(cedute[i]->Tipo(), copie[i]->Tipo());
            EXPECT_TRUE(ElementiIdentici(cedute[i]->geometria, copie[i]->geometria)) << tipo << " " << i;
            EXPECT_EQ(cedute[i]->colore, copie[i]->colore);
            EXPECT_EQ(cedute[i]->numeroLivello, 7);
            delete copie[i];
            delete cedute[i];
        }
        // Rebuilt after the hand-over, the curve has its chain again.
        ASSERT_TRUE(b->Ricostruisci());
        EXPECT_EQ(b->pezzi.GetSize(), n);
    }
}

TEST(CCurva, ArchiFermatiAlPezzoRifiutato)
{
    // The chain stops at the first piece the check refuses, that piece kept: the pieces built are
    // those of the whole chain up to it, the same to the bit; a check that refuses none changes
    // nothing (a straight chain is one piece).
    const std::vector<CPuntoXYZ> DRITTA = {{0, 0, 0}, {10, 1, 0}, {20, 2, 0}, {30, 3, 0}};
    for (const auto* nodi : {&ONDA, &DRITTA}) {
        auto intera = Curva(*nodi, 1);
        const INT_PTR n = intera->pezzi.GetSize();
        ASSERT_GT(n, 0);
        for (INT_PTR rifiutato = 0; rifiutato <= n; ++rifiutato) {
            auto c = Curva(*nodi, 1, false, 0.01, false);
            INT_PTR visti = 0;
            c->pezzoAccettabile = [&](const CEnte& e) {
                EXPECT_TRUE(ElementiIdentici(e.geometria, intera->pezzi[visti]->geometria)) << visti;
                return visti++ != rifiutato;
            };
            ASSERT_TRUE(c->Ricostruisci());
            const INT_PTR attesi = std::min(rifiutato + 1, n);
            EXPECT_EQ(visti, attesi);
            ASSERT_EQ(c->pezzi.GetSize(), attesi);
            for (INT_PTR i = 0; i < attesi; ++i)
                EXPECT_TRUE(ElementiIdentici(c->pezzi[i]->geometria, intera->pezzi[i]->geometria)) << i;
            // Without the check the rebuild makes the whole chain again.
            c->pezzoAccettabile = nullptr;
            ASSERT_TRUE(c->Ricostruisci());
            EXPECT_EQ(c->pezzi.GetSize(), n);
        }
    }
}

TEST(CCurva, CampionamentoERettilineo)
{
    // A straight run of free nodes samples every curvature interval with one step.
    auto c = Curva({{0, 0, 0}, {3, 0, 0}, {10, 0, 0}}, 0);
    ASSERT_EQ(c->Tipo(), ENTE_CURVA);
    EXPECT_EQ(c->PuntiTabulati().GetSize(), 2 * 5);
    EXPECT_EQ(c->Nodo(0).primoPunto, 0);
    EXPECT_EQ(c->Nodo(0).ultimoPunto, 4);
    EXPECT_EQ(c->Nodo(1).primoPunto, 5);
    EXPECT_EQ(c->Nodo(2).ultimoPunto, -1);

    // A closed curve of two nodes gets tangents perpendicular to the chord, turned by pi at the second.
    auto cerchio = Curva({{0, 0, 0}, {10, 0, 0}}, 0, true);
    ASSERT_EQ(cerchio->NumeroPoli(), 3);
    EXPECT_TRUE(cerchio->Nodo(0).tangenteAutomatica);
    EXPECT_NEAR(cerchio->Nodo(0).angolo, MEZZO_PI, 1e-12);
    EXPECT_NEAR(cerchio->Nodo(1).angolo, 3 * MEZZO_PI, 1e-12);

    // The spline honours a fixed tangent: the first sample leaves the node along it.
    auto fissa = Curva(ONDA, 0);
    ASSERT_TRUE(fissa->ImpostaPolo(0, MEZZO_PI, 200, true));
    EXPECT_NEAR(fissa->PuntiTabulati()[0].angolo, MEZZO_PI, 1e-9);

    // Samples from a file are bounded: a huge count still finishes.
    auto molti = Curva(ONDA, 0);
    molti->campioni = 2000000000;
    EXPECT_TRUE(molti->Ricostruisci());
}

TEST(CCurva, CampioniRiscrittiComeNuovi)
{
    // A rebuild writes its samples over the last one's: after a longer curve, with or without
    // angles, another kind, or a rebuild that fails early, the samples are those of a new curve.
    std::mt19937 caso(41);
    std::uniform_real_distribution<double> u(-1, 1);
    // Nodes about a unit apart, gently bent (one step per curvature interval) or wavy.
    auto nodi = [&](int n) {
        const double onda = caso() % 2 ? 0.02 : 2;
        std::vector<CPuntoXYZ> v;
        for (int i = 0; i < n; ++i) v.emplace_back(i + 0.1 * u(caso), onda * u(caso), 0);
        return v;
    };
    auto c = Curva(nodi(60), 1, false, 0.001);
    for (int passo = 0; passo < 24; ++passo) {
        const std::vector<CPuntoXYZ> v = nodi(3 + static_cast<int>(caso() % 40));
        const int tipo = passo % 4 == 3 ? 3 : passo % 4 == 2 ? 0 : 1;
        const bool angoli = passo % 3 != 1;
        auto nuova = Curva(v, tipo, false, 0.001, false);
        nuova->angoliTabulati = angoli;
        const bool attesa = nuova->Ricostruisci();
        // The same nodes, kind and sampling on the curve that was rebuilt before.
        c->nodi.SetSize(0);
        for (auto it = v.begin(); it != v.end(); ++it) c->AggiungiNodo(it->x, it->y);
        c->tipoCurva = tipo;
        c->angoliTabulati = angoli;
        ASSERT_EQ(c->Ricostruisci(), attesa) << passo;
        ASSERT_EQ(c->PuntiTabulati().GetSize(), nuova->PuntiTabulati().GetSize()) << passo;
        for (INT_PTR i = 0; i < c->PuntiTabulati().GetSize(); ++i) {
            const PuntoTabulato &a = c->PuntiTabulati()[i], &b = nuova->PuntiTabulati()[i];
            ASSERT_EQ(std::memcmp(&a, &b, sizeof a), 0) << passo << " " << i;
        }
        ASSERT_EQ(c->pezzi.GetSize(), nuova->pezzi.GetSize()) << passo;
    }
    // An early failure (a tolerance below the least) leaves no samples.
    c->tolleranza = 1e-9;
    EXPECT_FALSE(c->Ricostruisci());
    EXPECT_EQ(c->PuntiTabulati().GetSize(), 0);
}

TEST(CCurva, InvariantiDiTrasformazioneEInversione)
{
    for (int tipo : {0, 1, 2}) {
        SCOPED_TRACE(tipo);
        auto base = Curva(ONDA, tipo);
        double lunghezza = base->geometria.lunghezza;

        auto inversa = Curva(ONDA, tipo);
        ASSERT_TRUE(inversa->Inverti());
        EXPECT_NEAR(inversa->geometria.lunghezza, lunghezza, 0.05 * lunghezza);
        CPuntoXYZ a, b;
        inversa->PuntoIniziale(a);
        EXPECT_EQ(a.x, 40);
        ASSERT_TRUE(inversa->Inverti());
        EXPECT_NEAR(inversa->geometria.lunghezza, lunghezza, 1e-6);

        Trasformazione traslazione, rotazione, specchio;
        InizializzaTrasformazione(&traslazione);
        ImpostaDestinazioneTrasformazione(&traslazione, 100, -50);
        InizializzaTrasformazione(&rotazione);
        ImpostaAngoloTrasformazione(&rotazione, 0.7);
        InizializzaTrasformazione(&specchio);
        ImpostaSpecchioTrasformazione(&specchio, 1, 0);
        for (Trasformazione* t : {&traslazione, &rotazione, &specchio}) {
            auto c = Curva(ONDA, tipo);
            ASSERT_TRUE(c->Trasforma(*t));
            EXPECT_NEAR(c->geometria.lunghezza, lunghezza, 1e-3 * lunghezza);
            for (int i = 0; i < c->NumeroPoli(); ++i) {
                double x = ONDA[static_cast<size_t>(i)].x, y = ONDA[static_cast<size_t>(i)].y;
                TrasformaXY(*t, &x, &y);
                EXPECT_NEAR(c->Nodo(i).x, x, 1e-9);
                EXPECT_NEAR(c->Nodo(i).y, y, 1e-9);
            }
            VerificaCatena(*c, tipo <= 1);
        }
    }
}

TEST(CCurva, ParametroSullaCatena)
{
    CCurva c;
    c.pezzi.Add(new CSegmento(0, 0, 0, 1, 0, 0));
    c.pezzi.Add(new CSegmento(1, 0, 0, 1, 3, 0));
    c.Ricalcola();
    CPuntoXYZ p;
    ASSERT_TRUE(c.PuntoAParametro(0.5, p));
    EXPECT_NEAR(p.x, 1, 1e-12);
    EXPECT_NEAR(p.y, 1, 1e-12);
    double a = 0;
    ASSERT_TRUE(c.AngoloTangente(0.5, a));
    EXPECT_NEAR(a, MEZZO_PI, 1e-12);
    EXPECT_FALSE(c.PuntoAParametro(1.2, p));
    ASSERT_TRUE(c.AngoloTangente(1.2, a));
    EXPECT_NEAR(a, MEZZO_PI, 1e-12);
}

TEST(CCurva, CSplineEConica)
{
    auto arco = Curva({{0, 0, 0}, {10, 10, 0}, {20, 0, 0}}, 3);
    ASSERT_EQ(arco->pezzi.GetSize(), 2);
    for (INT_PTR i = 0; i < 2; ++i) {
        EXPECT_EQ(arco->pezzi[i]->geometria.tipo, ENTE_ARCO);
        EXPECT_NEAR(std::fabs(arco->pezzi[i]->geometria.raggio), 10, 1e-9);
    }
    auto cerchio = Curva({{0, 0, 0}, {10, 10, 0}, {20, 0, 0}}, 3, true);
    ASSERT_EQ(cerchio->pezzi.GetSize(), 3);
    EXPECT_NEAR(cerchio->geometria.lunghezza, 2 * PI_GRECO * 10, 1e-6);
    auto onda = Curva(ONDA, 3);
    ASSERT_EQ(onda->Tipo(), ENTE_CURVA);
    VerificaCatena(*onda, false);
    EXPECT_EQ(onda->ImpostaPolo(1, 0, 100, true), false);

    ParametriConica k;
    k.A = CPuntoXYZ(0, 0, 0);
    k.B = CPuntoXYZ(20, 0, 0);
    k.V = CPuntoXYZ(10, 10, 0);
    k.W = CPuntoXYZ(10, 4, 0);
    k.numeroNodi = 100;
    CCurva conica(k);
    ASSERT_EQ(conica.Tipo(), ENTE_CURVA);
    EXPECT_EQ(conica.NumeroPoli(), 100);
    bool suW = false;
    for (int i = 0; i < conica.NumeroPoli(); ++i) suW |= conica.Nodo(i).x == 10 && conica.Nodo(i).y == 4;
    EXPECT_TRUE(suW);
    k.W = CPuntoXYZ(10, 20, 0);
    EXPECT_EQ(CCurva(k).Tipo(), 0);
}

TEST(CCurva, PezzoTangente)
{
    // a = b: the segment PQ only when it runs along a.
    std::unique_ptr<CEnte> s(ArcoOSegmentoTangente({0, 0, 0}, 0, {10, 0, 0}, 0, 0.01));
    ASSERT_TRUE(s);
    EXPECT_EQ(s->geometria.tipo, ENTE_SEGMENTO);
    EXPECT_EQ(ArcoOSegmentoTangente({0, 0, 0}, 0, {10, 1, 0}, 0, 0.01), nullptr);
    // A quarter circle: end tangent within one degree is kept.
    std::unique_ptr<CEnte> a(ArcoOSegmentoTangente({10, 0, 0}, MEZZO_PI, {0, 10, 0}, PI_GRECO + 0.01, 0.01));
    ASSERT_TRUE(a);
    EXPECT_EQ(a->geometria.tipo, ENTE_ARCO);
    EXPECT_EQ(ArcoOSegmentoTangente({10, 0, 0}, MEZZO_PI, {0, 10, 0}, PI_GRECO + 0.05, 0.01), nullptr);
    EXPECT_NEAR(DifferenzaAngolareAssoluta(0.1, DUE_PI - 0.1), 0.2, 1e-12);
}

TEST(CCurva, EscFermaLaRicostruzione)
{
    auto c = Curva(ONDA, 1);
    ImpostaStatoTasto(ESC, true);
    EXPECT_FALSE(c->Ricostruisci());
    EXPECT_EQ(c->pezzi.GetSize(), 0);
    // Only the points written stay (none before the first span's read of the key).
    EXPECT_EQ(c->PuntiTabulati().GetSize(), 0);
    ImpostaStatoTasto(ESC, false);
    // A press before the rebuild started does not stop it.
    EXPECT_TRUE(c->Ricostruisci());
    AzzeraStatoTasti();
    EXPECT_GT(c->pezzi.GetSize(), 0);
}

TEST(CCurva, CancellaERipristina)
{
    auto c = Curva(ONDA, 1);
    INT_PTR pezzi = c->pezzi.GetSize();
    c->Cancella(true);
    EXPECT_EQ(c->ContaEnti(), 0);
    EXPECT_EQ(c->Tipo(), ENTE_CURVA << 16);
    c->Cancella(false);
    EXPECT_EQ(c->Tipo(), ENTE_CURVA);
    EXPECT_EQ(c->pezzi.GetSize(), pezzi);
}

TEST(CCurva, DividiInPunto)
{
    auto c = Curva(ONDA, 0);
    std::unique_ptr<CCurva> seconda(c->DividiInPunto(CPuntoXYZ(20, -3, 0)));
    ASSERT_TRUE(seconda);
    EXPECT_EQ(c->NumeroPoli(), 3);
    EXPECT_EQ(seconda->NumeroPoli(), 3);
    EXPECT_EQ(seconda->PuntoPolo(0).x, 20);

    auto d = Curva(ONDA, 0);
    EXPECT_EQ(d->DividiInPunto(CPuntoXYZ(0.001, 0, 0)), nullptr);
    EXPECT_EQ(d->NumeroPoli(), 5);
    EXPECT_EQ(d->Tipo(), ENTE_CURVA);

    // The flag marks for drawing survive a rebuild.
    d->geometria.flag = FLAG_FRECCIA | FLAG_GRUPPO;
    ASSERT_TRUE(d->Ricostruisci());
    EXPECT_EQ(d->geometria.flag, FLAG_FRECCIA);
}

TEST(CCurva, DisegnoDellaCatena)
{
    auto c = Curva({{0, 0, 0}, {50, 0, 0}}, 0);
    ASSERT_EQ(c->pezzi.GetSize(), 4);
    c->colore = RGB(0, 0, 255);
    c->spessore = 2;
    CScala scala(100, 200, 2);
    scala.ImpostaFinestra(CRect(0, 0, 400, 300), FALSE);
    CDCRegistratore dc;
    c->Disegna(&dc, scala);
    auto linee = dc.DiTipo(TipoRecordDC::Linea);
    ASSERT_EQ(linee.size(), 4u);
    EXPECT_EQ(linee.front()->punti[0], CPoint(100, 200));
    EXPECT_EQ(linee.back()->punti[1], CPoint(200, 200));
    EXPECT_EQ(linee.front()->colorePenna, RGB(0, 0, 255));
    EXPECT_EQ(linee.front()->larghezzaPenna, 2);

    dc.Svuota();
    c->DisegnaGiunzioni(&dc, scala);
    EXPECT_EQ(dc.Conta(TipoRecordDC::Linea), 3 * 2);

    dc.Svuota();
    c->Cancella(true);
    c->Disegna(&dc, scala);
    EXPECT_EQ(dc.Record().size(), 0u);
}

// Deleting a node of a closed curve takes the curve away from that point, whichever node is
// picked: the first node (or its closing copy, which the pick near the start finds) stayed in the
// curve, since the rebuild closed it again through the copy left at the end.
TEST(CCurva, CancellaPoloDiUnaCurvaChiusa)
{
    for (int tipo : {CURVA_SEGMENTI, CURVA_ARCHI, CURVA_ARCHI_TANGENTI}) {
        auto modello = Curva(ANELLO, tipo, true);
        ASSERT_GT(modello->pezzi.GetSize(), 0);
        const int n = modello->NumeroPoli();
        ASSERT_EQ(n, 5);
        struct Caso
        {
            int polo;
            CPuntoXYZ tolto;
        } casi[] = {{0, ANELLO[0]}, {n - 1, ANELLO[0]}, {2, ANELLO[2]}};
        for (const Caso& c : casi) {
            std::unique_ptr<CCurva> curva(modello->Duplica(true));
            ASSERT_TRUE(curva->CancellaPolo(c.polo)) << tipo << " node " << c.polo;
            EXPECT_EQ(curva->NumeroPoli(), 4) << tipo << " node " << c.polo;
            EXPECT_TRUE(curva->Chiusa());
            EXPECT_GT(DistanzaDallaCatena(*curva, c.tolto.x, c.tolto.y), 0.5) << tipo << " node " << c.polo;
            VerificaCatena(*curva, false);
            // First and last node the same point: the curve still closes on itself.
            EXPECT_LT(Ipotenusa(curva->Nodo(0).x - curva->Nodo(3).x, curva->Nodo(0).y - curva->Nodo(3).y), 1e-9);
        }
    }
}

// A tangent set at the start of a closed curve holds where the curve closes too, whichever of the
// two copies of the first node is picked: the closing copy kept its own direction (the curve closed
// with a corner), and a tangent set on it was overwritten by the automatic one.
TEST(CCurva, TangenteDelPrimoPoloDiUnaCurvaChiusa)
{
    for (int tipo : {CURVA_SEGMENTI, CURVA_ARCHI, CURVA_ARCHI_TANGENTI}) {
        auto modello = Curva(ANELLO, tipo, true);
        const int n = modello->NumeroPoli();
        for (int polo : {0, n - 1}) {
            for (bool inverti : {false, true}) {
                std::unique_ptr<CCurva> curva(modello->Duplica(true));
                ASSERT_TRUE(curva->ImpostaPolo(polo, -PI_GRECO / 3, 100, true)) << tipo;
                if (inverti) ASSERT_TRUE(curva->InvertiTangenza(n - 1 - polo));
                const int m = curva->NumeroPoli();
                ASSERT_EQ(m, n);
                const double atteso = inverti ? 2 * PI_GRECO / 3 : -PI_GRECO / 3;
                for (int k : {0, m - 1}) {
                    EXPECT_NEAR(std::remainder(curva->Nodo(k).angolo - atteso, 2 * PI_GRECO), 0, 1e-9)
                        << tipo << " node " << polo << (inverti ? " turned" : "") << ", copy " << k;
                    EXPECT_NEAR(curva->Nodo(k).peso, 1, 1e-9) << tipo << " node " << polo << ", copy " << k;
                    EXPECT_TRUE(curva->Nodo(k).tangenteFissata);
                }
                VerificaCatena(*curva, false);
            }
        }
    }
}
