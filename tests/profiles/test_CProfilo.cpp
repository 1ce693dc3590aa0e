/*
 * Exercises a profile, an ordered array of entity pointers, from its measurements to the edits
 * that reorder, copy, join and simplify it. Most tests add members, call Ricalcola to derive
 * closure, orientation, area and centroid, then edit and check the fields again. Verso is -1 for
 * counter-clockwise and 1 for clockwise. Destroying a profile leaves its members alive, so each
 * entity needs exactly one owner: the fixture deletes those built by its helpers, while those made
 * with plain new are released through EliminaEnti or by being copied over.
 */
#include <cmath>

#include "SupportoProfili.h"

namespace {

using CProfiloTest = ProfiliTest;

// With no members Ricalcola returns without writing any of the fields checked here, so the seeded
// values survive. A caller that empties a profile therefore keeps the old measurements.
TEST_F(CProfiloTest, ProfiloVuotoRestaComE)
{
    CProfilo p;
    p.Perimetro = 7;
    p.Area = 3;
    p.Chiuso = true;
    p.Ingombro = CQuadrotto(1, 2, 3, 4);
    p.Ricalcola(0.001);
    EXPECT_EQ(p.Perimetro, 7);
    EXPECT_EQ(p.Area, 3);
    EXPECT_TRUE(p.Chiuso);
    EXPECT_EQ(p.Ingombro.xmax, 3);
    EXPECT_EQ(p.PrimoEnte(), nullptr);
    EXPECT_EQ(p.UltimoEnte(), nullptr);
    EXPECT_EQ(p.Livello(), 0);
    CPuntoXYZ q;
    EXPECT_FALSE(p.PuntoIniziale(q));
    EXPECT_FALSE(p.PuntoFinale(q));
}

// A lone circle is closed by itself and the sign of its radius carries the direction: 10 gives -1,
// -10 gives 1. Length and area stay positive and match 2πr and πr² to a few units in the last
// place, so no chords are involved.
TEST_F(CProfiloTest, CerchioSoloNeiDueVersi)
{
    for (double r : {10.0, -10.0}) {
        CProfilo p;
        p.Add(Cerchio(3, 4, r));
        p.Ricalcola(0.0002);
        EXPECT_TRUE(p.Chiuso);
        EXPECT_EQ(p.Verso, r > 0 ? -1 : 1);
        EXPECT_DOUBLE_EQ(p.Perimetro, 62.83185307179586);
        EXPECT_DOUBLE_EQ(p.Area, 314.1592653589793);
        AttesoVicino(p.Baricentro, 3, 4);
        AttesoVicino(p.PuntoRiferimento, 3, 4);
    }
}

// The square from every start vertex, both ways, and moved: area, centroid and orientation hold.
TEST_F(CProfiloTest, QuadratoDaOgniVerticeNeiDueVersi)
{
    const double v[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // The shift moves the square far from the origin, where products of coordinates grow and
    // cancellation could spoil the area and centroid.
    for (double dx : {0.0, -1234.5}) {
        for (int inizio = 0; inizio < 4; ++inizio) {
            for (int senso : {1, -1}) {
                CProfilo p;
                for (int k = 0; k < 4; ++k) {
                    // The 8 keeps the dividend positive, because % keeps the sign in C++. With
                    // inizio 0, senso -1 and k 3, a is (0 - 3 + 8) % 4 = 1; without it the index
                    // would be -3.
                    int a = (inizio + senso * k + 8) % 4;
                    int b = (inizio + senso * (k + 1) + 8) % 4;
                    p.Add(Segmento(v[a][0] + dx, v[a][1], v[b][0] + dx, v[b][1]));
                }
                p.Ricalcola(0.0002);
                SCOPED_TRACE(testing::Message() << "inizio " << inizio << " senso " << senso << " dx " << dx);
                EXPECT_TRUE(p.Chiuso);
                EXPECT_EQ(p.Verso, senso > 0 ? -1 : 1);
                EXPECT_NEAR(p.Area, 1, 1e-9);
                EXPECT_NEAR(p.Perimetro, 4, 1e-12);
                AttesoVicino(p.Baricentro, 0.5 + dx, 0.5, 1e-7);
                AttesoVicino(p.PuntoRiferimento, 0.5 + dx, 0.5, 1e-7);
                // Exact comparison works because 0 + dx does not round and the box keeps member
                // coordinates as they are.
                EXPECT_EQ(p.Ingombro.xmin, dx);
                EXPECT_EQ(p.Ingombro.ymax, 1);
            }
        }
    }
}

// A half disc of radius 10 closed by its diameter: the arc counts through its chords.
TEST_F(CProfiloTest, SemicerchioConArcoNeiDueVersi)
{
    const double atteso = M_PI * 100 / 2;
    CProfilo antiorario;
    antiorario.Add(Segmento(-10, 0, 10, 0));
    // The arc starts at (10, 0), where the diameter ends, and comes back over the top to (-10, 0),
    // so the chain closes.
    antiorario.Add(Arco(0, 0, 10, 0, M_PI));
    antiorario.Ricalcola(0.0002);
    EXPECT_TRUE(antiorario.Chiuso);
    EXPECT_EQ(antiorario.Verso, -1);
    // The chords at a deviation of 0.001 lose about two thirds of length × deviation.
    EXPECT_LT(antiorario.Area, atteso);
    // The arc is about 31.4 long, so the expected loss is 31.4 × 0.001 × 2/3, about 0.021; 0.03
    // leaves a little room.
    EXPECT_GT(antiorario.Area, atteso - 0.03);
    // Unlike the area, the perimeter uses the true arc length; a sum of chords would miss this
    // tolerance.
    EXPECT_NEAR(antiorario.Perimetro, 20 + M_PI * 10, 1e-9);
    AttesoVicino(antiorario.Baricentro, 0, 4 * 10 / (3 * M_PI), 1e-3);

    CProfilo orario;
    // The reversed arc runs from (-10, 0) to (10, 0), so it must come first here for the segment
    // to continue it.
    orario.Add(Arco(0, 0, 10, 0, M_PI, true));
    orario.Add(Segmento(10, 0, -10, 0));
    orario.Ricalcola(0.0002);
    EXPECT_TRUE(orario.Chiuso);
    EXPECT_EQ(orario.Verso, 1);
    EXPECT_NEAR(orario.Area, antiorario.Area, 1e-9);
    AttesoVicino(orario.Baricentro, antiorario.Baricentro.x, antiorario.Baricentro.y, 1e-9);
}

// Two half arcs make the same outline as a circle but are measured through chords, hence the
// relative tolerance of 1e-3 on the area. The centroid can still be held to 1e-9 because the chord
// errors of the two halves cancel by symmetry.
TEST_F(CProfiloTest, CerchioDaDueArchi)
{
    CProfilo p;
    p.Add(Arco(5, 5, 2, 0, M_PI));
    p.Add(Arco(5, 5, 2, M_PI, 2 * M_PI));
    p.Ricalcola(0.0002);
    EXPECT_TRUE(p.Chiuso);
    EXPECT_EQ(p.Verso, -1);
    EXPECT_NEAR(p.Area, M_PI * 4, M_PI * 4 * 1e-3);
    AttesoVicino(p.Baricentro, 5, 5, 1e-9);
}

// The gap must be strictly below the tolerance.
TEST_F(CProfiloTest, ChiusoSoloSottoLaTolleranza)
{
    // The chain starts at (salto, 0) and ends at (0, 0), so salto is exactly the gap to be
    // compared with the tolerance.
    struct Caso
    {
        double salto, tolleranza;
        bool chiuso;
    };
    // 0.5 and 0.25 are exact in binary, so the case with gap equal to tolerance really tests the
    // strict comparison and not a rounding accident.
    for (Caso c : {Caso{0.5, 0.5, false}, Caso{0.25, 0.5, true}, Caso{0, 0.0002, true}, Caso{0.001, 0.0002, false}}) {
        CProfilo p;
        p.Add(Segmento(c.salto, 0, 10, 0));
        p.Add(Segmento(10, 0, 10, 10));
        p.Add(Segmento(10, 10, 0, 0));
        // Seeds that no calculation here would produce: they show that an open result resets Area
        // to 0 but leaves the previous Verso and Baricentro in place. Check Chiuso before reading
        // either of them.
        p.Verso = 7;
        p.Baricentro = CPuntoXYZ(-3, -3);
        p.Ricalcola(c.tolleranza);
        EXPECT_EQ(p.Chiuso, c.chiuso) << c.salto;
        if (c.chiuso) {
            // The last end point must count. Using only the three start points with a gap of 0.25
            // would give 9.75 × 10 / 2 = 48.75, below this limit.
            EXPECT_GT(p.Area, 49);
        } else {
            EXPECT_EQ(p.Area, 0);
            EXPECT_EQ(p.Verso, 7);
            EXPECT_EQ(p.Baricentro.x, -3);
        }
    }
}

// Outlines along one line enclose nothing; the rounding of the sum must not turn them into a
// sliver with a centroid somewhere else.
TEST_F(CProfiloTest, ContornoDegenere)
{
    struct Caso
    {
        std::vector<std::pair<double, double>> vertici;
        double cx, cy;
    };
    // Each outline runs out along a line and back, so the expected centroid is the middle of that
    // line. The third case repeats the second at x near 1e5, where rounding errors in the products
    // are much larger.
    const Caso casi[] = {
        {{{0, 0}, {2, 2}}, 1, 1},
        {{{0.1, 0.3}, {0.4, 0.6}, {0.7, 0.9}}, 0.4, 0.6}, // the sum rounds to 4e-17
        {{{1e5 + 0.1, 0.3}, {1e5 + 0.4, 0.6}, {1e5 + 0.7, 0.9}}, 1e5 + 0.4, 0.6},
    };
    for (const Caso& c : casi) {
        CProfilo p;
        for (size_t i = 0; i < c.vertici.size(); ++i) {
            auto a = c.vertici[i];
            // The wrap adds the way back, even for two vertices. Poligono does the same but takes
            // an initializer_list, which a vector cannot become.
            auto b = c.vertici[(i + 1) % c.vertici.size()];
            p.Add(Segmento(a.first, a.second, b.first, b.second));
        }
        p.Ricalcola(0.0002);
        EXPECT_TRUE(p.Chiuso);
        // With zero area there is no direction to find, and Verso settles on 1.
        EXPECT_EQ(p.Verso, 1);
        EXPECT_EQ(p.Area, 0);
        AttesoVicino(p.Baricentro, c.cx, c.cy);
    }
}

// Points alone enclose nothing, but the profile is not empty, so Ricalcola does overwrite the
// seeded Chiuso and Area. The two end queries differ: a point is accepted as the start of a
// profile, not as its end.
TEST_F(CProfiloTest, SoloPuntiAperto)
{
    CProfilo p;
    p.Add(Punto(1, 2));
    p.Add(Punto(3, 4));
    p.Chiuso = true;
    p.Area = 5;
    p.Ricalcola(1);
    EXPECT_FALSE(p.Chiuso);
    EXPECT_EQ(p.Area, 0);
    CPuntoXYZ q;
    ASSERT_TRUE(p.PuntoIniziale(q));
    AttesoVicino(q, 1, 2);
    EXPECT_FALSE(p.PuntoFinale(q));
}

TEST_F(CProfiloTest, EstremiSaltanoITipiNonGeometrici)
{
    CProfilo p;
    p.Add(Segmento(1, 1, 2, 1));
    p.Add(Cerchio(0, 0, 3));
    p.Add(Punto(9, 9));
    CPuntoXYZ q;
    ASSERT_TRUE(p.PuntoIniziale(q));
    AttesoVicino(q, 1, 1);
    // The search goes backwards past the point at (9, 9) to the circle, whose end is at angle
    // zero: (0 + 3, 0).
    ASSERT_TRUE(p.PuntoFinale(q));
    AttesoVicino(q, 3, 0);
}

TEST_F(CProfiloTest, InvertireDueVolteRestituisceIlProfilo)
{
    for (bool tieniPrimo : {false, true}) {
        CProfilo p;
        p.Add(Segmento(0, 0, 4, 0));
        p.Add(Arco(4, 2, 2, -M_PI / 2, M_PI / 2));
        p.Add(Segmento(4, 4, 0, 4));
        p.Add(Segmento(0, 4, 0, 0));
        p.Ricalcola(0.0002);
        // Both the pointers and the start points are saved, since Inverti turns the members in
        // place: the order could be restored while a member still ran backwards.
        std::vector<CEnte*> ordine(p.GetData(), p.GetData() + p.GetSize());
        std::vector<CPuntoXYZ> inizi;
        for (CEnte* e : ordine) inizi.push_back(Inizio(e));
        double area = p.Area;

        p.Inverti(tieniPrimo);
        // Inverti flips Verso itself on a closed profile; the Ricalcola that follows must reach
        // the same value from the geometry.
        EXPECT_EQ(p.Verso, 1);
        p.Ricalcola(0.0002);
        EXPECT_EQ(p.Verso, 1) << "the reversal keeps the orientation consistent";
        EXPECT_NEAR(p.Area, area, 1e-9);
        for (INT_PTR i = 1; i < p.GetSize(); ++i)
            EXPECT_LT(Distanza3D(Fine(p[i - 1]), Inizio(p[i])), 1e-9) << "chain broken at " << i;

        p.Inverti(tieniPrimo);
        EXPECT_EQ(p.Verso, -1);
        for (size_t i = 0; i < ordine.size(); ++i) {
            EXPECT_EQ(p[static_cast<INT_PTR>(i)], ordine[i]);
            AttesoVicino(Inizio(ordine[i]), inizi[i].x, inizi[i].y);
        }
    }
}

TEST_F(CProfiloTest, InvertireTenendoIlPrimo)
{
    CProfilo p;
    CEnte* a = Segmento(0, 0, 1, 0);
    CEnte* b = Segmento(1, 0, 1, 1);
    CEnte* c = Segmento(1, 1, 0, 1);
    CEnte* d = Segmento(0, 1, 0, 0);
    for (CEnte* e : {a, b, c, d}) p.Add(e);
    // The order becomes a, d, c, b with each member turned, so a now ends at (0, 0) where d
    // begins. Ricalcola has not run, so the profile counts as open although its segments meet.
    p.Inverti(true);
    ASSERT_EQ(p.GetSize(), 4);
    EXPECT_EQ(p[0], a);
    EXPECT_EQ(p[1], d);
    EXPECT_EQ(p[2], c);
    EXPECT_EQ(p[3], b);
    AttesoVicino(Inizio(a), 1, 0);
    AttesoVicino(Inizio(d), 0, 0);
    AttesoVicino(Inizio(b), 1, 1);
    EXPECT_EQ(p.Verso, 1) << "open profile: orientation untouched";

    CProfilo uno;
    CEnte* s = Segmento(0, 0, 5, 0);
    uno.Add(s);
    // With a single member there is nothing to reorder, yet the member itself must still be
    // turned.
    uno.Inverti(true);
    AttesoVicino(Inizio(s), 5, 0);
}

TEST_F(CProfiloTest, ClonePossiedeIPropriMembri)
{
    CProfilo p;
    Poligono(p, {{0, 0}, {2, 0}, {2, 2}, {0, 2}});
    p.Ricalcola(0.0002);
    p.NomeProfilo = "pezzo";
    p.TestoEtichetta = "A";
    p.ParametriFigura[5] = 6.5;
    p.Ausiliari[2] = 3;
    p.CodiceProfilo = 42;
    // A pointer to the source itself shows that Modello is copied as it is and not redirected to
    // the clone.
    p.Modello = &p;

    CProfilo* c = p.Clona();
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(c->GetSize(), p.GetSize());
    for (INT_PTR i = 0; i < p.GetSize(); ++i) {
        EXPECT_NE((*c)[i], p[i]);
        AttesoVicino(Inizio((*c)[i]), Inizio(p[i]).x, Inizio(p[i]).y);
    }
    EXPECT_EQ(c->NomeProfilo, CString("pezzo"));
    EXPECT_EQ(c->TestoEtichetta, CString("A"));
    EXPECT_EQ(c->ParametriFigura[5], 6.5);
    EXPECT_EQ(c->Ausiliari[2], 3);
    EXPECT_EQ(c->CodiceProfilo, 42);
    EXPECT_EQ(c->Modello, &p);
    EXPECT_EQ(c->Area, p.Area);

    // Copying over a profile with members deletes them first; copying into itself changes nothing.
    CProfilo altro;
    // Plain new, not Segmento: CopiaIn deletes this member, and the fixture would delete it a
    // second time.
    altro.Add(new CSegmento(0, 0, 0, 5, 5, 0));
    c->CopiaIn(altro);
    EXPECT_EQ(altro.GetSize(), 4);
    c->CopiaIn(*c);
    EXPECT_EQ(c->GetSize(), 4);
    (*c)[0]->Inverti(); // still alive

    // The clones belong to no fixture, so they must be freed before their profiles go; deleting c
    // alone would leak them.
    altro.EliminaEnti();
    c->EliminaEnti();
    EXPECT_EQ(c->GetSize(), 0);
    delete c;
    // The originals stay (the fixture deletes them).
    EXPECT_EQ(p.GetSize(), 4);
}

// A target that shares the source's members: the clones are taken before the target's members go,
// by CopiaIn and by assignment alike.
TEST_F(CProfiloTest, CopiaInUnProfiloCheCondivideIMembri)
{
    using Copia = void (*)(CProfilo& da, CProfilo& a);
    // Lambdas without captures convert to a plain function pointer, which lets one body test both
    // ways of copying.
    const Copia copie[] = {
        [](CProfilo& da, CProfilo& a) { da.CopiaIn(a); },
        [](CProfilo& da, CProfilo& a) { a = da; },
    };
    for (const Copia copia : copie) {
        CProfilo sorgente;
        sorgente.Add(new CSegmento(0, 0, 0, 3, 0, 0));
        sorgente.Add(new CSegmento(3, 0, 0, 3, 3, 0));
        CProfilo destinazione;
        // Copy takes the pointers only, so both profiles now hold the same two segments.
        destinazione.Copy(sorgente);
        copia(sorgente, destinazione);
        ASSERT_EQ(destinazione.GetSize(), 2);
        // If the target's members were deleted before cloning, the clones would be read from freed
        // memory.
        AttesoVicino(Fine(destinazione[1]), 3, 3);
        sorgente.RemoveAll(); // its members were the target's and are gone
        destinazione.EliminaEnti();
    }
}

TEST_F(CProfiloTest, DistruggereNonEliminaIMembri)
{
    CSegmento* s = Segmento(0, 0, 1, 0);
    {
        CProfilo p;
        p.Add(s);
        p.Add(s);
    }
    // Reading the type after the profile is gone shows that the segment is still alive, although
    // it was held twice.
    EXPECT_EQ(s->Tipo(), ENTE_SEGMENTO);

    // A member held twice is deleted once.
    CProfilo q;
    // EliminaEnti frees this one, so it must not be registered with the fixture.
    CEnte* e = new CSegmento(0, 0, 0, 1, 1, 0);
    q.Add(e);
    q.Add(nullptr);
    q.Add(e);
    q.EliminaEnti();
    EXPECT_EQ(q.GetSize(), 0);
    // Also in a long profile, where the repeats are far apart (a double delete shows under ASan).
    for (int i = 0; i < 40; ++i) q.Add(new CSegmento(i, 0, 0, i + 1, 0, 0));
    // The loop filled indices 0 to 39, so this repeat of index 3 lands at 40 and the later repeat
    // of 39 lands at 42, after a null.
    q.Add(q[3]);
    q.Add(nullptr);
    q.Add(q[39]);
    q.EliminaEnti();
    EXPECT_EQ(q.GetSize(), 0);
}

TEST_F(CProfiloTest, AccodaEAnteponi)
{
    CEnte* a = Segmento(0, 0, 1, 0);
    CEnte* b = Segmento(1, 0, 2, 0);
    CEnte* c = Segmento(-1, 0, 0, 0);
    CProfilo p, dopo, prima;
    p.Add(a);
    dopo.Add(b);
    prima.Add(c);
    for (CProfilo* q : {&p, &dopo, &prima}) q->Ricalcola(0.0002);

    ASSERT_TRUE(p.Accoda(dopo));
    ASSERT_TRUE(p.Anteponi(prima));
    ASSERT_EQ(p.GetSize(), 3);
    EXPECT_EQ(p[0], c);
    EXPECT_EQ(p[1], a);
    EXPECT_EQ(p[2], b);
    // The length is 1 + 1 + 1 without another Ricalcola: joining brings Perimetro up to date
    // itself.
    EXPECT_NEAR(p.Perimetro, 3, 1e-12);
    EXPECT_EQ(dopo.GetSize(), 1) << "the other keeps its pointers";

    CProfilo chiuso;
    Poligono(chiuso, {{0, 0}, {1, 0}, {0, 1}});
    chiuso.Ricalcola(0.0002);
    // A closed profile can neither be joined nor be joined to, and a refusal leaves both sides as
    // they were.
    EXPECT_FALSE(p.Accoda(chiuso));
    EXPECT_FALSE(p.Anteponi(chiuso));
    EXPECT_FALSE(chiuso.Accoda(dopo));
    EXPECT_EQ(p.GetSize(), 3);
    EXPECT_EQ(chiuso.GetSize(), 3);
    EXPECT_EQ(dopo.GetSize(), 1);

    // Joining a profile to itself doubles it once. A loop bounded by the growing size would never
    // end.
    ASSERT_TRUE(dopo.Accoda(dopo));
    EXPECT_EQ(dopo.GetSize(), 2);
    ASSERT_TRUE(prima.Anteponi(prima));
    EXPECT_EQ(prima.GetSize(), 2);
}

TEST_F(CProfiloTest, RuotaInizio)
{
    CProfilo aperto;
    aperto.Add(Segmento(0, 0, 1, 0));
    aperto.Add(Segmento(1, 0, 2, 0));
    aperto.Ricalcola(0.0002);
    CEnte* primo = aperto[0];
    EXPECT_FALSE(aperto.RuotaInizio(1));
    EXPECT_EQ(aperto[0], primo);

    CProfilo p;
    Poligono(p, {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    p.Ricalcola(0.0002);
    std::vector<CEnte*> ordine(p.GetData(), p.GetData() + 4);
    struct Caso
    {
        int n, primo;
    };
    // Large shifts wrap around the four members: 5 and 1000000001 both leave remainder 1. A
    // negative shift leaves the start where it is and still returns true.
    for (Caso c : {Caso{0, 0}, Caso{1, 1}, Caso{3, 3}, Caso{5, 1}, Caso{1000000001, 1}, Caso{-2, 0}}) {
        CProfilo q;
        q.Copy(p);
        // Copy brings over the members but not the flag, and RuotaInizio refuses an open profile.
        q.Chiuso = true;
        EXPECT_TRUE(q.RuotaInizio(c.n));
        for (int i = 0; i < 4; ++i) EXPECT_EQ(q[i], ordine[(c.primo + i) % 4]) << c.n;
        q.RemoveAll();
    }
}

TEST_F(CProfiloTest, ChiudiConUnSegmento)
{
    CProfilo p;
    p.Add(Segmento(0, 0, 3, 0));
    p.Add(Segmento(3, 0, 3, 4));
    p.Ricalcola(0.0002);
    ASSERT_FALSE(p.Chiuso);
    EXPECT_TRUE(p.Chiudi(0.0002));
    ASSERT_EQ(p.GetSize(), 3);
    // Chiudi allocates the closing segment and the profile will not delete it, so the fixture
    // takes it over.
    Tieni(p[2]);
    AttesoVicino(Inizio(p[2]), 3, 4);
    AttesoVicino(Fine(p[2]), 0, 0);
    // The triangle has area 3 × 4 / 2 = 6; Chiudi has already refreshed the measurements.
    EXPECT_NEAR(p.Area, 6, 1e-12);
    EXPECT_EQ(p.Verso, -1);

    EXPECT_TRUE(p.Chiudi(0.0002));
    EXPECT_EQ(p.GetSize(), 3) << "already closed";

    CProfilo punti;
    punti.Add(Punto(0, 0));
    punti.Ricalcola(0.0002);
    // A lone point gives no end point to close from, so the call fails and adds nothing.
    EXPECT_FALSE(punti.Chiudi(0.0002));
    EXPECT_EQ(punti.GetSize(), 1);
}

TEST_F(CProfiloTest, MarcheEvidenzaLivello)
{
    CProfilo p;
    CEnte* a = Segmento(0, 0, 1, 0);
    CEnte* b = Segmento(1, 0, 2, 0);
    a->numeroLivello = 7;
    p.Add(a);
    p.Add(b);
    EXPECT_EQ(p.Livello(), 7);
    p.MarcaEnti(2);
    EXPECT_EQ(a->marca, 2);
    EXPECT_EQ(b->marca, 2);

    // The flag changes the question: false demands that every member is highlighted, while true is
    // already satisfied below with b alone.
    EXPECT_FALSE(p.TuttiEvidenziati(false));
    EXPECT_FALSE(p.TuttiEvidenziati(true));
    b->Evidenzia(true);
    EXPECT_FALSE(p.TuttiEvidenziati(false));
    EXPECT_TRUE(p.TuttiEvidenziati(true));
    p.Evidenzia(true);
    EXPECT_TRUE(p.TuttiEvidenziati(false));
    a->Cancella(true);
    EXPECT_FALSE(p.TuttiEvidenziati(false)) << "an erased member does not count as highlighted";
    a->Cancella(false);

    CProfilo vuoto;
    // An empty profile answers the two forms in opposite ways: with no members nothing contradicts
    // "all", but nothing meets the other form either.
    EXPECT_TRUE(vuoto.TuttiEvidenziati(false));
    EXPECT_FALSE(vuoto.TuttiEvidenziati(true));
}

} // namespace

namespace {

// A profile of segments through the points, owned by the profile.
void SpezzataProfilo(CProfilo& p, const std::vector<CPuntoXYZ>& punti)
{
    // Starting at 1 pairs each point with the one before it, so n points give n - 1 segments and a
    // single point gives none.
    for (std::size_t i = 1; i < punti.size(); ++i) p.Add(new CSegmento(punti[i - 1], punti[i]));
}

} // namespace

// Runs of segments become one chord while every joint stays within half the tolerance; an arc
// or a joint farther away ends the run.
TEST_F(CProfiloTest, SemplificaPerCorde)
{
    struct Caso
    {
        const char* nome;
        std::vector<CPuntoXYZ> punti;
        double tolleranza;
        std::size_t membri;
    };
    // With tolerance 1 the limit is 0.5: joints 0.2 from the chord merge into one member, joints
    // 0.6 away keep all four. The corner at (2, 0) splits its path into two runs. With tolerance
    // zero aligned joints still merge, so the limit is inclusive.
    const std::vector<Caso> casi = {
        {"scalini entro la meta", {{0, 0}, {1, 0.2}, {2, 0}, {3, 0.2}, {4, 0}}, 1.0, 1},
        {"scalini oltre la meta", {{0, 0}, {1, 0.6}, {2, 0}, {3, 0.6}, {4, 0}}, 1.0, 4},
        {"angolo", {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}}, 0.1, 2},
        {"tolleranza zero", {{0, 0}, {1, 0}, {2, 0}}, 0, 1},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        CProfilo p;
        SpezzataProfilo(p, c.punti);
        p.Semplifica(c.tolleranza);
        EXPECT_EQ(static_cast<std::size_t>(p.GetSize()), c.membri);
        CPuntoXYZ a, b;
        ASSERT_TRUE(p.PuntoIniziale(a));
        ASSERT_TRUE(p.PuntoFinale(b));
        // Exact equality, because the outer end points must be carried over and not fitted, or
        // neighbouring geometry would no longer meet them.
        EXPECT_EQ(a.x, c.punti.front().x);
        EXPECT_EQ(b.x, c.punti.back().x);
        EXPECT_EQ(b.y, c.punti.back().y);
        // Frees whatever members remain after simplifying; the fixture knows none of them.
        p.EliminaEnti();
    }
}
