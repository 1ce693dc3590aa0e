// Chaining from an entity, joining open profiles and the cutting order of the profiles.
#include <gtest/gtest.h>

#include "SupportoOrdina.h"
#include "platform/core/Hooks.h"
#include "platform/ui/VirtualKeys.h"
#include "profiles/edit/CatenaProfili.h"

namespace {

class Catene : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PreparaLivelli(doc, 3);
        l0 = doc.livelli[0];
        AzzeraStatoTasti();
    }
    void TearDown() override { AzzeraStatoTasti(); }

    int Indice(CEnte* e)
    {
        for (INT_PTR i = 0; i < l0->enti.GetSize(); ++i)
            if (l0->enti[i] == e) return static_cast<int>(i);
        return -1;
    }
    std::vector<int> Membri(CProfilo& p)
    {
        std::vector<int> v;
        for (INT_PTR i = 0; i < p.GetSize(); ++i) v.push_back(Indice(p[i]));
        return v;
    }

    CVantrelDoc doc;
    CLivello* l0 = nullptr;
};

} // namespace

TEST_F(Catene, QuadratoSceltoDaUnLato)
{
    CSegmento* a = Seg(l0, 0, 0, 10, 0);
    Seg(l0, 10, 10, 10, 0); // reversed: the chaining turns it
    Seg(l0, 10, 10, 0, 10);
    Seg(l0, 0, 10, 0, 0);
    CProfilo p;
    // Picked near the left end, inside: the chain leaves from the left end.
    const CPuntoXYZ scelto(2, 0.1);
    ASSERT_TRUE(doc.CostruisciProfilo(a, &scelto, nullptr, p, 0.001, -1, false, false, 0, false, false));
    ASSERT_EQ(p.GetSize(), 4);
    EXPECT_EQ(p[0], a);
    EXPECT_TRUE(p.Chiuso);
    EXPECT_EQ(Estremi(a), "(10.0000,0.0000)-(0.0000,0.0000)");
    for (INT_PTR i = 1; i < 4; ++i) {
        CPuntoXYZ f, s;
        p[i - 1]->PuntoFinale(f);
        p[i]->PuntoIniziale(s);
        EXPECT_LT(Distanza3D(f, s), 0.001);
    }
    for (INT_PTR i = 0; i < l0->enti.GetSize(); ++i) EXPECT_EQ(l0->enti[i]->marca, 0);
}

TEST_F(Catene, BivioSecondoIlLato)
{
    // Arriving along +x at (10,0): left goes up, right goes down, straight goes on; a duplicate
    // of the arriving segment and a segment straight back are never preferred.
    struct Caso
    {
        int lato;
        int atteso; // index of the second member
    } casi[] = {{1, 1}, {-1, 2}, {0, 3}};
    for (const Caso& c : casi) {
        PreparaLivelli(doc, 1);
        l0 = doc.livelli[0];
        CSegmento* a = Seg(l0, 0, 0, 10, 0);
        Seg(l0, 10, 0, 10, 5);
        Seg(l0, 10, 0, 10, -5);
        Seg(l0, 10, 0, 15, 0);
        Seg(l0, 0, 0, 10, 0); // duplicate lying on the first
        CProfilo p;
        doc.CostruisciProfilo(a, nullptr, nullptr, p, 0.001, -1, false, false, c.lato, false, true);
        ASSERT_GE(p.GetSize(), 2) << c.lato;
        EXPECT_EQ(Indice(p[1]), c.atteso) << c.lato;
        for (INT_PTR i = 0; i < p.GetSize(); ++i) EXPECT_NE(Indice(p[i]), 4);
    }
}

TEST_F(Catene, RitornoProvatoPerUltimo)
{
    // From (10,0) one candidate runs back within 0.01 degree (by its angle, +180: the sharpest
    // left turn), the other turns sharply right: with side +1 (left first) the right turn still
    // comes before the way back.
    CSegmento* a = Seg(l0, 0, 0, 10, 0);
    Seg(l0, 10, 0, 5, 0.0005);
    Seg(l0, 10, 0, 9, -0.1);
    CProfilo p;
    doc.CostruisciProfilo(a, nullptr, nullptr, p, 0.001, -1, false, false, 1, false, true);
    ASSERT_GE(p.GetSize(), 2);
    EXPECT_EQ(Indice(p[1]), 2);
}

TEST_F(Catene, SperoneDoppioSensoAndataERitorno)
{
    // A closed triangle with a two-way spur at its first corner.
    Seg(l0, 0, 0, 10, 0);
    Seg(l0, 10, 0, 5, 8);
    Seg(l0, 5, 8, 0, 0);
    CSegmento* sperone = Seg(l0, 0, 0, -5, 0);
    sperone->geometria.flag |= 0x1;
    int marcaDurante = -1;
    CVantrelDoc::avanzamentoProfili = [&](int azione, int) {
        if (azione == 1 && marcaDurante < sperone->marca) marcaDurante = sperone->marca;
    };
    ProfiliPosseduti p;
    const double tolleranza = 0.001;
    const int n = doc.OrdinaProfili(p.a, true, nullptr, &tolleranza, false);
    CVantrelDoc::avanzamentoProfili = nullptr;
    ASSERT_EQ(n, 1);
    const std::vector<int> m = Membri(*p[0]);
    EXPECT_EQ(std::count(m.begin(), m.end(), 3), 2);
    EXPECT_EQ(m.size(), 5u);
    EXPECT_EQ(marcaDurante, 2);
    for (INT_PTR i = 0; i < l0->enti.GetSize(); ++i) EXPECT_EQ(l0->enti[i]->marca, 0);
}

TEST_F(Catene, EscInterrompe)
{
    Seg(l0, 0, 0, 10, 0);
    Seg(l0, 10, 0, 10, 10);
    ImpostaStatoTasto(VK_ESCAPE, true);
    ProfiliPosseduti p;
    const double tolleranza = 0.001;
    EXPECT_EQ(doc.OrdinaProfili(p.a, false, nullptr, &tolleranza, true), 0);
    EXPECT_TRUE(CVantrelDoc::CatenaInterrotta);
    for (INT_PTR i = 0; i < l0->enti.GetSize(); ++i) EXPECT_EQ(l0->enti[i]->marca, 0);
}

TEST_F(Catene, RegoleDiUnione)
{
    // Two open one-segment profiles; P = [0,0]-[10,0], Q varies.
    struct Caso
    {
        double qx1, qy1, qx2, qy2;
        int livelloP, livelloQ;
        int profili; // after joining
        const char* primo; // end points of the joined profile's first member
    } casi[] = {
        {10, 0, 10, 5, 1, 1, 1, "(0.0000,0.0000)-(10.0000,0.0000)"},  // Q starts at P's end
        {10, 0, 10, 5, 1, 2, 2, nullptr},                               // ... on another layer
        {-5, 0, 0, 0, 1, 1, 1, "(-5.0000,0.0000)-(0.0000,0.0000)"},     // Q ends at P's start
        {10, 5, 10, 0, 1, 2, 1, "(0.0000,0.0000)-(10.0000,0.0000)"},    // both ends, any layers
        {10, 5, 10, 0, 0, 0, 2, nullptr},                               // ... but not on layer 0
        {0, 0, 0, 5, 2, 2, 1, "(10.0000,0.0000)-(0.0000,0.0000)"},      // both starts: P reversed
    };
    for (const Caso& c : casi) {
        PreparaLivelli(doc, 3);
        CSegmento* sp = Seg(doc.livelli[c.livelloP], 0, 0, 10, 0);
        CSegmento* sq = Seg(doc.livelli[c.livelloQ], c.qx1, c.qy1, c.qx2, c.qy2);
        ProfiliPosseduti p;
        for (CSegmento* s : {sp, sq}) {
            auto* pr = new CProfilo;
            pr->Add(s);
            pr->Ricalcola(0.001);
            p.a.Add(pr);
        }
        EXPECT_EQ(doc.UnisciProfiliAperti(p.a, true, 0.001, -1, -1), c.profili);
        ASSERT_EQ(p.Conta(), c.profili);
        if (c.primo) {
            EXPECT_EQ(p[0]->GetSize(), 2);
            EXPECT_EQ(Estremi(p[0]->GetAt(0)), c.primo);
        }
    }
}

TEST_F(Catene, CatenaSpezzataRiunita)
{
    // A polyline whose segments are stored last first: each seed stops at a taken one, and the
    // joining puts the pieces back together into one open profile.
    const int n = 100000;
    for (int k = n - 1; k >= 0; --k) Seg(l0, k, 0, k + 1, 0);
    ProfiliPosseduti p;
    const double tolleranza = 0.001;
    ASSERT_EQ(doc.OrdinaProfili(p.a, false, nullptr, &tolleranza, false), 1);
    EXPECT_EQ(p[0]->GetSize(), n);
    EXPECT_FALSE(p[0]->Chiuso);
    EXPECT_NEAR(p[0]->Perimetro, n, 1e-6);
    for (INT_PTR i = 1; i < p[0]->GetSize(); ++i) {
        CPuntoXYZ f, s;
        p[0]->GetAt(i - 1)->PuntoFinale(f);
        p[0]->GetAt(i)->PuntoIniziale(s);
        ASSERT_LT(Distanza3D(f, s), 0.001) << i;
    }
}

namespace {

// Nearest-neighbour order as a plain quadratic loop, for comparison.
void OrdinaScansione(CArray<CProfilo*, CProfilo*>& pr, bool conFine)
{
    const INT_PTR m = pr.GetSize();
    for (INT_PTR i = 0; i < m - 1; ++i) {
        if (i == 0 && conFine) {
            CPuntoXYZ s, e, o;
            if (pr[0]->PuntoFinale(e) && pr[0]->PuntoIniziale(s) && Distanza3D(e, o) < Distanza3D(s, o))
                pr[0]->Inverti(false);
        }
        CPuntoXYZ l;
        if (!pr[i]->PuntoFinale(l)) continue;
        double ds = DISTANZA_NESSUNA, de = DISTANZA_NESSUNA;
        INT_PTR js = -1, je = -1;
        for (INT_PTR j = i + 1; j < m; ++j) {
            CPuntoXYZ q;
            if (pr[j]->PuntoIniziale(q) && Distanza3D(l, q) < ds) ds = Distanza3D(l, q), js = j;
            if (conFine && pr[j]->PuntoFinale(q) && Distanza3D(l, q) < de) de = Distanza3D(l, q), je = j;
        }
        INT_PTR prossimo = js;
        if (!(ds < de)) {
            prossimo = je;
            if (prossimo < 0) continue;
            pr[prossimo]->Inverti(false);
        }
        std::swap(pr[i + 1], pr[prossimo]);
    }
}

} // namespace

TEST_F(Catene, OrdineDelVicinoPiuProssimo)
{
    for (unsigned seme = 1; seme <= 40; ++seme) {
        std::uniform_int_distribution<int> c(0, 30);
        for (int variante = 0; variante < 2; ++variante) {
            PreparaLivelli(doc, 1);
            l0 = doc.livelli[0];
            std::mt19937 gg(seme);
            for (int k = 0; k < 60; ++k) {
                const double x = c(gg), y = c(gg);
                Seg(l0, x, y, x + 0.5, y + (k % 3) * 0.25);
            }
            ProfiliPosseduti p;
            const double tolleranza = 0.001;
            CLivello* livello = variante ? l0 : nullptr;
            doc.OrdinaProfili(p.a, true, livello, &tolleranza, false);
            // The same profiles in the found order, ordered by the plain loop.
            CArray<CProfilo*, CProfilo*> attesi;
            for (INT_PTR i = 0; i < p.Conta(); ++i) attesi.Add(p[i]->Clona());
            OrdinaScansione(attesi, livello == nullptr);
            PreparaLivelli(doc, 1);
            l0 = doc.livelli[0];
            std::mt19937 g2(seme);
            for (int k = 0; k < 60; ++k) {
                const double x = c(g2), y = c(g2);
                Seg(l0, x, y, x + 0.5, y + (k % 3) * 0.25);
            }
            ProfiliPosseduti q;
            doc.OrdinaProfili(q.a, true, variante ? l0 : nullptr, &tolleranza, true);
            ASSERT_EQ(q.Conta(), attesi.GetSize());
            for (INT_PTR i = 0; i < q.Conta(); ++i) {
                ASSERT_EQ(q[i]->GetSize(), attesi[i]->GetSize());
                for (INT_PTR j = 0; j < q[i]->GetSize(); ++j)
                    EXPECT_EQ(Estremi(q[i]->GetAt(j)), Estremi(attesi[i]->GetAt(j))) << seme << " " << i;
            }
            for (INT_PTR i = 0; i < attesi.GetSize(); ++i) {
                attesi[i]->EliminaEnti();
                delete attesi[i];
            }
        }
    }
}

TEST_F(Catene, SenzaAvanzamentoNessunOrdine)
{
    Seg(l0, 50, 50, 51, 50);
    Seg(l0, 0, 0, 1, 0);
    ProfiliPosseduti p;
    const double tolleranza = 0.001;
    ASSERT_EQ(doc.OrdinaProfili(p.a, false, nullptr, &tolleranza, true), 2);
    CPuntoXYZ s;
    p[0]->PuntoIniziale(s);
    EXPECT_EQ(s.x, 50);
}

TEST_F(Catene, GrandeDisegnoNonQuadratico)
{
    // 100,000 segments: 25,000 squares with shuffled, half-reversed sides, chained, joined and
    // ordered.
    AggiungiQuadratiMescolati(*l0, 3);
    ProfiliPosseduti p;
    const double tolleranza = 0.001;
    ASSERT_EQ(doc.OrdinaProfili(p.a, true, nullptr, &tolleranza, true), 25000);
    for (INT_PTR i = 0; i < p.Conta(); ++i) ASSERT_TRUE(p[i]->Chiuso);
    // The squares are 3 apart: a nearest-neighbour tour moves about that far between them.
    double salti = 0;
    for (INT_PTR i = 1; i < p.Conta(); ++i) {
        CPuntoXYZ e, s;
        p[i - 1]->PuntoFinale(e);
        p[i]->PuntoIniziale(s);
        salti += Distanza3D(e, s);
    }
    EXPECT_LT(salti, 25000 * 4.0);
}

namespace {

// The joining as a plain quadratic loop over the array, for comparison.
void UnisciScansione(CArray<CProfilo*, CProfilo*>& a, double tolleranza)
{
    INT_PTR ultimo = a.GetSize() - 1;
    for (INT_PTR i = 0; i <= ultimo && i < a.GetSize();) {
        CProfilo* p = a[i];
        if (p->Chiuso) {
            ++i;
            continue;
        }
        if (p->GetSize() == 2 && p->GetAt(0)->Tipo() == ENTE_SEGMENTO) {
            CPuntoXYZ s, e;
            p->GetAt(0)->PuntoIniziale(s);
            p->GetAt(1)->PuntoFinale(e);
            if (s.DistanzaPiana(e) < tolleranza) {
                p->RemoveAt(1);
                p->Ricalcola(tolleranza);
            }
        }
        CPuntoXYZ s, e;
        p->PrimoEnte()->PuntoIniziale(s);
        p->UltimoEnte()->PuntoFinale(e);
        CEnte* f = p->PrimoEnte();
        CEnte* l = p->UltimoEnte();
        bool unito = false;
        for (INT_PTR j = i + 1; j < a.GetSize() && !unito; ++j) {
            CProfilo* q = a[j];
            if (q->Chiuso) continue;
            CPuntoXYZ s2, e2;
            q->PrimoEnte()->PuntoIniziale(s2);
            q->UltimoEnte()->PuntoFinale(e2);
            CEnte* f2 = q->PrimoEnte();
            CEnte* l2 = q->UltimoEnte();
            CProfilo* assorbito = q;
            if (Distanza3D(s2, e) < tolleranza && l->numeroLivello == f2->numeroLivello) {
                for (INT_PTR k = 0; k < q->GetSize(); ++k) p->Add(q->GetAt(k));
            } else if (Distanza3D(e2, s) < tolleranza && l2->numeroLivello == f->numeroLivello) {
                std::swap(a[i], a[j]);
                for (INT_PTR k = 0; k < p->GetSize(); ++k) q->Add(p->GetAt(k));
                assorbito = p;
            } else if (Distanza3D(e2, e) < tolleranza && l->numeroLivello != 0 && l2->numeroLivello != 0) {
                q->Inverti(false);
                for (INT_PTR k = 0; k < q->GetSize(); ++k) p->Add(q->GetAt(k));
            } else if (Distanza3D(s2, s) < tolleranza && f->numeroLivello == f2->numeroLivello) {
                p->Inverti(false);
                for (INT_PTR k = 0; k < q->GetSize(); ++k) p->Add(q->GetAt(k));
            } else {
                continue;
            }
            delete assorbito;
            a.RemoveAt(j);
            --ultimo;
            unito = true;
        }
        a[i]->Ricalcola(0.001);
        if (!unito) ++i;
    }
}

// Random open chains on a small lattice, on layers 0 to 2, each chain its own profile.
void ChaineCasuali(std::mt19937& g, std::vector<CEnte*>& enti, CArray<CProfilo*, CProfilo*>& profili)
{
    std::uniform_int_distribution<int> c(0, 5), lunghezza(1, 3), livello(0, 2), passo(0, 3);
    const int dx[4] = {1, 0, -1, 0}, dy[4] = {0, 1, 0, -1};
    const int n = 4 + static_cast<int>(g() % 30);
    for (int k = 0; k < n; ++k) {
        auto* p = new CProfilo;
        int x = c(g), y = c(g);
        const int m = lunghezza(g);
        for (int j = 0; j < m; ++j) {
            const int d = passo(g);
            auto* s = new CSegmento(x, y, 0, x + dx[d], y + dy[d], 0);
            s->numeroLivello = livello(g);
            x += dx[d];
            y += dy[d];
            enti.push_back(s);
            p->Add(s);
        }
        p->Ricalcola(0.001);
        profili.Add(p);
    }
}

std::string DescriviProfili(CArray<CProfilo*, CProfilo*>& a)
{
    std::string s;
    for (INT_PTR i = 0; i < a.GetSize(); ++i) {
        s += a[i]->Chiuso ? "closed" : "open";
        for (INT_PTR j = 0; j < a[i]->GetSize(); ++j) s += " " + Estremi(a[i]->GetAt(j));
        s += "\n";
    }
    return s;
}

} // namespace

TEST_F(Catene, UnioneComeLaScansione)
{
    for (unsigned seme = 1; seme <= 400; ++seme) {
        std::mt19937 g1(seme), g2(seme);
        std::vector<CEnte*> e1, e2;
        CArray<CProfilo*, CProfilo*> a1, a2;
        ChaineCasuali(g1, e1, a1);
        ChaineCasuali(g2, e2, a2);
        doc.UnisciProfiliAperti(a1, true, 0.001, -1, -1);
        UnisciScansione(a2, 0.001);
        ASSERT_EQ(DescriviProfili(a1), DescriviProfili(a2)) << "seed " << seme;
        for (INT_PTR i = 0; i < a1.GetSize(); ++i) delete a1[i];
        for (INT_PTR i = 0; i < a2.GetSize(); ++i) delete a2[i];
        for (CEnte* e : e1) delete e;
        for (CEnte* e : e2) delete e;
    }
}

TEST_F(Catene, EstensioneAllIndietro)
{
    // Starting in the middle of an open polyline with a side: the chain runs to the open end, then
    // the other way from the start, and comes out as one run from end to end.
    Seg(l0, 0, 0, 1, 0);
    CSegmento* b = Seg(l0, 1, 0, 2, 0);
    Seg(l0, 2, 0, 3, 0);
    CProfilo p;
    EXPECT_TRUE(doc.CostruisciProfilo(b, nullptr, nullptr, p, 0.001, -1, false, false, 1, false, true));
    EXPECT_EQ(Membri(p), (std::vector<int>{2, 1, 0}));
    EXPECT_FALSE(p.Chiuso);
    EXPECT_EQ(Estremi(p[0]), "(3.0000,0.0000)-(2.0000,0.0000)");
    EXPECT_EQ(Estremi(p[2]), "(1.0000,0.0000)-(0.0000,0.0000)");
}

TEST_F(Catene, PercorsoFinoAllEnteFinale)
{
    // At the branch the candidate whose far end lies nearer the end entity is tried first.
    struct Caso
    {
        double fx1, fy1, fx2, fy2;
        std::vector<int> membri;
    } casi[] = {{2, 0, 3, 0, {0, 2, 3}}, {1, 1, 1, 2, {0, 1, 3}}};
    for (const Caso& c : casi) {
        PreparaLivelli(doc, 1);
        l0 = doc.livelli[0];
        CSegmento* s = Seg(l0, 0, 0, 1, 0);
        Seg(l0, 1, 0, 1, 1);
        Seg(l0, 1, 0, 2, 0);
        CSegmento* f = Seg(l0, c.fx1, c.fy1, c.fx2, c.fy2);
        CProfilo p;
        EXPECT_TRUE(doc.CostruisciProfilo(s, nullptr, f, p, 0.001, -1, false, false, 0, false, false));
        EXPECT_EQ(Membri(p), c.membri);
        for (INT_PTR i = 0; i < l0->enti.GetSize(); ++i) EXPECT_EQ(l0->enti[i]->marca, 0);
    }
}
