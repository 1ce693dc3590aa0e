/*
 * Exercises CProfilo::Concatena, which orders and reverses a profile's members so that each one
 * ends where the next begins. Small hand-made chains pin down the choice of first member, growth
 * at either end, broken chains and the tolerance. Random lattices are then compared with a plain
 * step-by-step version of the rules, and a long shuffled outline tries the size. Chaining reverses
 * the entities themselves, so the tests keep their pointers and read order and direction from them
 * afterwards.
 */
#include <algorithm>

#include "SupportoProfili.h"

namespace {

using ConcatenaTest = ProfiliTest;

// Profiles of zero or one member pass without a check. The 1e-9 limit is far below the chaining
// tolerances, so this suits only drawings whose joints coincide.
void AttesaCatena(CProfilo& p)
{
    for (INT_PTR i = 1; i < p.GetSize(); ++i) {
        CPuntoXYZ f, s;
        p[i - 1]->PuntoFinale(f);
        p[i]->PuntoIniziale(s);
        EXPECT_LT(Distanza3D(f, s), 1e-9) << "chain broken before member " << i;
    }
}

// A closed outline of segments and an arc, given in scrambled order with some members reversed.
TEST_F(ConcatenaTest, MembriMescolatiEInvertiti)
{
    CEnte* a = Segmento(0, 0, 10, 0);
    CEnte* b = Segmento(10, 0, 10, 10);
    CEnte* c = Arco(5, 10, 5, 0, M_PI);
    CEnte* d = Segmento(0, 10, 0, 0);
    b->Inverti();
    c->Inverti();
    CProfilo p;
    for (CEnte* e : {a, d, c, b}) p.Add(e);
    ASSERT_TRUE(p.Concatena(nullptr, 0.001));
    ASSERT_EQ(p.GetSize(), 4);
    EXPECT_EQ(p[0], a);
    AttesaCatena(p);
    p.Ricalcola(0.001);
    EXPECT_TRUE(p.Chiuso);
    // With a kept as drawn the outline runs (0,0), (10,0), (10,10), (0,10), counter-clockwise,
    // which Verso reports as -1.
    EXPECT_EQ(p.Verso, -1);
}

TEST_F(ConcatenaTest, UnMembroSolo)
{
    CEnte* a = Segmento(0, 0, 10, 0);
    CProfilo p;
    p.Add(a);
    EXPECT_TRUE(p.Concatena(nullptr, 0.001));
    AttesoVicino(Inizio(a), 0, 0);
    // This point is 0.5 from the end (10,0) and about 10 from (0,0), so the lone member must be
    // reversed.
    CPuntoXYZ vicino(10, 0.5);
    EXPECT_TRUE(p.Concatena(&vicino, 0.001));
    AttesoVicino(Inizio(a), 10, 0); // the end nearer the start point comes first

    CProfilo vuoto;
    EXPECT_TRUE(vuoto.Concatena(nullptr, 0.001));
}

// Without a start point the chain grows backwards from whatever member came first.
TEST_F(ConcatenaTest, CrescitaAllIndietro)
{
    CEnte* a = Segmento(0, 0, 1, 0);
    CEnte* b = Segmento(1, 0, 2, 0);
    CEnte* c = Segmento(2, 0, 3, 0);
    // Only the pointer is copied, so this reverses a itself: it now runs from (1,0) to (0,0) and
    // has to be turned back when it is put before b.
    CEnte* aInvertito = a;
    aInvertito->Inverti();
    CProfilo p;
    for (CEnte* e : {b, c, aInvertito}) p.Add(e);
    ASSERT_TRUE(p.Concatena(nullptr, 0.001));
    EXPECT_EQ(p[0], a);
    EXPECT_EQ(p[1], b);
    EXPECT_EQ(p[2], c);
    AttesaCatena(p);
    AttesoVicino(Inizio(a), 0, 0);

    // Starting in the middle of a chain listed backwards.
    CProfilo q;
    CEnte* e1 = Segmento(0, 5, 1, 5);
    CEnte* e2 = Segmento(1, 5, 2, 5);
    CEnte* e3 = Segmento(2, 5, 3, 5);
    CEnte* e4 = Segmento(3, 5, 4, 5);
    // From e3 the chain first gains e4 at its end, although e2 is listed earlier; then e2 and e1
    // go in front, one per step.
    for (CEnte* e : {e3, e2, e4, e1}) q.Add(e);
    ASSERT_TRUE(q.Concatena(nullptr, 0.001));
    AttesaCatena(q);
    EXPECT_EQ(q[0], e1);
    EXPECT_EQ(q[3], e4);
}

TEST_F(ConcatenaTest, PuntoInizialeSceglieEInverte)
{
    CEnte* a = Segmento(0, 0, 5, 0);
    CEnte* b = Segmento(5, 0, 5, 5);
    CEnte* c = Segmento(5, 5, 0, 0);
    CProfilo p;
    for (CEnte* e : {a, b, c}) p.Add(e);
    // The nearest corner (5,5) is both the end of b and the start of c. The earlier member, b, is
    // expected to win and be reversed, which makes a and c turn round too.
    CPuntoXYZ vicino(5.1, 4.9);
    ASSERT_TRUE(p.Concatena(&vicino, 0.001));
    EXPECT_EQ(p[0], b);
    AttesoVicino(Inizio(b), 5, 5);
    AttesaCatena(p);
    EXPECT_EQ(p[1], a);
    EXPECT_EQ(p[2], c);
}

TEST_F(ConcatenaTest, DueCateneSeparate)
{
    CEnte* a = Segmento(0, 0, 1, 0);
    CEnte* x = Segmento(50, 50, 51, 50);
    CEnte* b = Segmento(2, 0, 1, 0);
    CEnte* y = Segmento(52, 50, 51, 50);
    CProfilo p;
    for (CEnte* e : {a, x, b, y}) p.Add(e);
    CPuntoXYZ inizio(0, 0);
    EXPECT_FALSE(p.Concatena(&inizio, 0.001));
    // A failed call still keeps all the members, with the part chained so far at the front.
    ASSERT_EQ(p.GetSize(), 4);
    EXPECT_EQ(p[0], a);
    EXPECT_EQ(p[1], b);
    AttesoVicino(Inizio(b), 1, 0);
    EXPECT_FALSE(p.Concatena(nullptr, 0.001));
}

// The forward search honours the tolerance strictly.
TEST_F(ConcatenaTest, TolleranzaStretta)
{
    CEnte* a = Segmento(0, 0, 1, 0);
    CEnte* b = Segmento(1.5, 0, 3, 0);
    CProfilo p;
    p.Add(a);
    p.Add(b);
    CPuntoXYZ inizio(0, 0);
    // The gap from 1 to 1.5 is exactly 0.5 in binary, so a tolerance of 0.5 must refuse it.
    EXPECT_FALSE(p.Concatena(&inizio, 0.5));
    EXPECT_TRUE(p.Concatena(&inizio, 0.5000001));
}

} // namespace

namespace {

// The chaining rules step by step over the array, as a check of the indexed search.
bool ConcatenaPassoPasso(std::vector<CEnte*>& m, bool conPunto, double tolleranza)
{
    auto inizio = [](CEnte* e) {
        CPuntoXYZ p;
        if (!e->PuntoIniziale(p)) e->Centro(p);
        return p;
    };
    auto fine = [](CEnte* e) {
        CPuntoXYZ p;
        if (!e->PuntoFinale(p)) e->Centro(p);
        return p;
    };
    size_t n = m.size();
    // At the start of step i, members 0 to i form the chain and m[i] is its tail. A member put in
    // front shifts the tail to i + 1, so this holds for both kinds of growth.
    for (size_t i = 0; i + 1 < n; ++i) {
        CPuntoXYZ s0 = inizio(m[0]);
        CPuntoXYZ e = fine(m[i]);
        long prossimo = -1, dietro = -1;
        for (size_t j = i + 1; j < n; ++j) {
            if (Distanza3D(inizio(m[j]), e) < tolleranza) {
                prossimo = static_cast<long>(j);
                break;
            }
            if (Distanza3D(fine(m[j]), e) < tolleranza) {
                m[j]->Inverti();
                prossimo = static_cast<long>(j);
                break;
            }
            // Candidates for the front use a fixed 0.0002, not the tolerance. The scan goes on
            // after one is found, so the last match wins and a later forward match overrides it. A
            // member matched by its start is reversed at once, even if it is not moved in this
            // step.
            if (!conPunto) {
                if (Distanza3D(fine(m[j]), s0) < 0.0002) dietro = static_cast<long>(j);
                if (Distanza3D(inizio(m[j]), s0) < 0.0002) {
                    dietro = static_cast<long>(j);
                    m[j]->Inverti();
                }
            }
        }
        if (prossimo >= 0) {
            // The swap sends the displaced member to the vacated place. That order decides which
            // match later scans meet first, so it is part of the result.
            std::swap(m[i + 1], m[static_cast<size_t>(prossimo)]);
            continue;
        }
        if (dietro < 0) return false;
        CEnte* d = m[static_cast<size_t>(dietro)];
        m.erase(m.begin() + dietro);
        m.insert(m.begin(), d);
    }
    return true;
}

// Random segments between the nodes of a small lattice: branches, loops, duplicates and gaps.
TEST_F(ConcatenaTest, UgualeAllaRicercaPassoPasso)
{
    unsigned seme = 12345;
    auto caso = [&seme](int k) {
        // The fixed seed makes each run repeat the same cases. The high bits are used because the
        // low bits of such a generator have short periods.
        seme = seme * 1103515245u + 12345u;
        return static_cast<int>((seme >> 16) % static_cast<unsigned>(k));
    };
    int diversi = 0;
    for (int prova = 0; prova < 400; ++prova) {
        int conta = 1 + caso(12);
        bool conPunto = prova % 3 == 0;
        // 0.6 exceeds the 0.5 length of the segments made below from coinciding nodes, so both
        // their ends can match one point and the order of the tests matters.
        double tolleranza = prova % 5 == 0 ? 0.6 : 0.001;
        std::vector<CEnte*> a, b;
        for (int k = 0; k < conta; ++k) {
            double x1 = caso(4), y1 = caso(3), x2 = caso(4), y2 = caso(3);
            if (x1 == x2 && y1 == y2) x2 += 0.5;
            // Both searches reverse entities in place, so each gets its own twin; the shared index
            // in a and b pairs them.
            a.push_back(Segmento(x1, y1, x2, y2));
            b.push_back(Segmento(x1, y1, x2, y2));
        }
        CProfilo p;
        for (CEnte* e : a) p.Add(e);
        CPuntoXYZ punto(caso(4), caso(3));
        // The start point step is the same code either way; the reference starts after it.
        if (conPunto) p.Concatena(&punto, -1);
        // No distance is below a tolerance of -1, so the call above can only apply the start point
        // and not chain anything.
        std::vector<CEnte*> dopoPunto(p.GetData(), p.GetData() + p.GetSize());
        std::vector<CEnte*> riferimento;
        for (CEnte* e : dopoPunto) {
            size_t i = static_cast<size_t>(std::find(a.begin(), a.end(), e) - a.begin());
            CEnte* gemello = b[i];
            CPuntoXYZ s1 = Inizio(e), s2 = Inizio(gemello);
            // The twin is still as drawn, so differing starts mean that the start point step
            // reversed e. No segment has zero length, so comparing starts is enough.
            if (Distanza3D(s1, s2) > 1e-12) gemello->Inverti();
            riferimento.push_back(gemello);
        }
        bool atteso = ConcatenaPassoPasso(riferimento, conPunto, tolleranza);
        bool ottenuto = p.Concatena(conPunto ? &punto : nullptr, tolleranza);
        SCOPED_TRACE(testing::Message() << "prova " << prova);
        ASSERT_EQ(ottenuto, atteso);
        for (size_t i = 0; i < riferimento.size(); ++i) {
            size_t j = static_cast<size_t>(std::find(b.begin(), b.end(), riferimento[i]) - b.begin());
            ASSERT_EQ(p[static_cast<INT_PTR>(i)], a[j]) << "member " << i;
            AttesoVicino(Inizio(a[j]), Inizio(b[j]).x, Inizio(b[j]).y);
        }
        // Counts the cases where the reference finds no complete chain.
        if (!atteso) ++diversi;
    }
    EXPECT_GT(diversi, 50) << "the cases should include broken chains";
}

} // namespace

namespace {

// A long outline in scrambled order chains without a pass over the members per step.
TEST_F(ConcatenaTest, ProfiloLungo)
{
    const int n = 100000;
    std::vector<CEnte*> m;
    m.reserve(n);
    for (int i = 0; i < n; ++i) {
        // Neighbours compute their shared node from the same expression, so interior joints match
        // exactly. Chords are about 0.063 long, far above the 0.0001 tolerance, so only true
        // neighbours can join.
        double a1 = DUE_PI * i / n, a2 = DUE_PI * (i + 1) / n;
        CEnte* s = Segmento(1000 * std::cos(a1), 1000 * std::sin(a1), 1000 * std::cos(a2), 1000 * std::sin(a2));
        if (i % 3 == 1) s->Inverti();
        m.push_back(s);
    }
    unsigned seme = 7;
    // A shuffle from the last place down, where each member may also stay put; the fixed seed
    // keeps the order repeatable.
    for (int i = n - 1; i > 0; --i) {
        seme = seme * 1103515245u + 12345u;
        std::swap(m[static_cast<size_t>(i)], m[(seme >> 8) % static_cast<unsigned>(i + 1)]);
    }
    CProfilo p;
    for (CEnte* e : m) p.Add(e);
    ASSERT_TRUE(p.Concatena(nullptr, 0.0001));
    AttesaCatena(p);
    p.Ricalcola(0.0001);
    EXPECT_TRUE(p.Chiuso);
    // The polygon's area is only about 0.002 less than the circle's, well within the margin of 1.
    EXPECT_NEAR(p.Area, M_PI * 1e6, 1);
}

} // namespace
