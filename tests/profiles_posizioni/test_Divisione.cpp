// Splitting profiles by mark, highlight and colour, replacing members by pieces, orienting the
// ends, restyling every member and the profile's assignment.
#include <gtest/gtest.h>

#include <vector>

#include "Costruzione.h"

namespace {

// COLORREF keeps red in the lowest byte, so 0x0000FF is red.
constexpr COLORREF ROSSO = 0x0000FF;
constexpr COLORREF VERDE = 0x00FF00;

// Colours go to the members in order from the first; the list must not be longer than the profile.
void Colora(CProfilo& p, std::initializer_list<COLORREF> colori)
{
    INT_PTR i = 0;
    for (COLORREF c : colori) p.GetAt(i++)->ImpostaColore(c);
}

// Reads the stored Perimetro of each profile, so it also checks that the split has left that value
// up to date.
double SommaPerimetri(CArrayProfili& profili)
{
    double s = 0;
    for (INT_PTR i = 0; i < profili.GetSize(); ++i) s += profili.GetAt(i)->Perimetro;
    return s;
}

// The colours are red, red, green, red on a closed square and on an open chain of four. On the
// square the last red member touches the first, so reds 3, 0 and 1 form one run; on the open chain
// they stay as runs of two and one.
TEST(DividiPerColore, TabellaDiCasi)
{
    struct
    {
        bool chiuso, soloMarcati;
        std::vector<int> membri; // member count of each profile, in array order
    } casi[] = {
        {true, false, {3, 1}},    // the red run joins across the start
        {true, true, {3}},        // the green member is dropped
        {false, false, {2, 1, 1}}, // an open chain never joins its ends
        {false, true, {2, 1}},
    };
    for (const auto& c : casi) {
        ProfiloTest p;
        if (c.chiuso)
            Quadrato(p);
        else
            Poligonale(p, {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 20}}, false);
        // Both shapes have four members, so one colour list fits either.
        Colora(p, {ROSSO, ROSSO, VERDE, ROSSO});
        ProfiliTest uscita;
        const int n = p.DividiPerColore(uscita, VERDE, c.soloMarcati);
        // Must stop the test on a mismatch, because the loop below indexes both the output and the
        // expected counts up to n.
        ASSERT_EQ(n, static_cast<int>(c.membri.size())) << c.chiuso << c.soloMarcati;
        ASSERT_EQ(uscita.GetSize(), n);
        for (int k = 0; k < n; ++k) {
            CProfilo* r = uscita.GetAt(k);
            EXPECT_EQ(r->GetSize(), c.membri[k]) << c.chiuso << c.soloMarcati << k;
            EXPECT_TRUE(Concatenato(*r));
            for (INT_PTR i = 0; i < r->GetSize(); ++i) {
                // Clones, never the source's own members.
                for (INT_PTR j = 0; j < p.GetSize(); ++j) EXPECT_NE(r->GetAt(i), p.GetAt(j));
            }
        }
        // With soloMarcati false no member is dropped, so the pieces must add up to the length of
        // the source.
        if (!c.soloMarcati) {
            EXPECT_NEAR(SommaPerimetri(uscita), p.Perimetro, 1e-9);
        }
        EXPECT_EQ(p.GetSize(), 4);
    }
}

// The red run is members 3, 0 and 1. It has to begin at (0, 10), where the last side starts, and
// end at (10, 10), where side 1 ends: three sides, 30 long, open where the green one is missing.
// Starting the run at member 0 would break the chain.
TEST(DividiPerColore, CorsaUnitaPartedallUltimoMembro)
{
    ProfiloTest p;
    Quadrato(p);
    Colora(p, {ROSSO, ROSSO, VERDE, ROSSO});
    ProfiliTest uscita;
    ASSERT_EQ(p.DividiPerColore(uscita, VERDE, true), 1);
    CProfilo* rosso = uscita.GetAt(0);
    CPuntoXYZ a, b;
    ASSERT_TRUE(rosso->PuntoIniziale(a));
    ASSERT_TRUE(rosso->PuntoFinale(b));
    EXPECT_NEAR(a.x, 0, 1e-9);
    EXPECT_NEAR(a.y, 10, 1e-9);
    EXPECT_NEAR(b.x, 10, 1e-9);
    EXPECT_NEAR(b.y, 10, 1e-9);
    EXPECT_NEAR(rosso->Perimetro, 30, 1e-9);
    EXPECT_FALSE(rosso->Chiuso);
}

TEST(DividiPerEvidenza, MembriCancellatiContanoSpenti)
{
    ProfiloTest p;
    Quadrato(p);
    p.GetAt(1)->Evidenzia(true);
    p.GetAt(3)->Evidenzia(true);
    p.GetAt(3)->Cancella(true);
    ProfiliTest uscita;
    // Members that are not highlighted are kept: the erased one counts as not highlighted, so
    // it runs with member 2 and joins member 0 across the start.
    ASSERT_EQ(p.DividiPerEvidenza(uscita, true, true), 1);
    EXPECT_EQ(uscita.GetAt(0)->GetSize(), 3);
    p.GetAt(3)->Cancella(false);
}

// A line, a half circle bulging to x = 15 and a line back make an open chain. Only the arc
// qualifies, so the result is 1, the number of members replaced and not the number of chords.
TEST(Discretizza, ArchiInCordeCatenaContinua)
{
    ProfiloTest p;
    p.Add(new CSegmento(0, 0, 0, 10, 0, 0));
    p.Add(new CArco(10, 5, 0, 5, -MEZZO_PI, MEZZO_PI));
    p.Add(new CSegmento(10, 10, 0, 0, 10, 0));
    p.Ricalcola(0.0002);
    const double perimetro = p.Perimetro;

    EXPECT_EQ(p.Discretizza(ENTE_ARCO, 0.01, 0), 1);
    // Two lines plus at least three chords.
    EXPECT_GT(p.GetSize(), 4);
    for (INT_PTR i = 0; i < p.GetSize(); ++i) EXPECT_EQ(p.GetAt(i)->Tipo(), ENTE_SEGMENTO);
    EXPECT_TRUE(Concatenato(p));
    p.Ricalcola(0.0002);
    // Chords lie inside the arc, so the length must drop, but only a little: it was 20 + 5π, about
    // 35.71.
    EXPECT_LT(p.Perimetro, perimetro);
    EXPECT_NEAR(p.Perimetro, perimetro, 0.1);
    // Nothing left of the kind: nothing qualifies.
    EXPECT_EQ(p.Discretizza(ENTE_ARCO, 0.01, 0), 0);

    ProfiloTest q;
    q.Add(new CArco(0, 0, 0, 10, 0, PI_GRECO));
    q.Add(new CSegmento(-10, 0, 0, 10, 0, 0));
    // The kinds combine as bits. With 8 as the last argument each member gives eight pieces, the
    // straight one too, hence 2 members replaced and 16 left.
    EXPECT_EQ(q.Discretizza(ENTE_ARCO | ENTE_SEGMENTO, 1, 8), 2);
    EXPECT_EQ(q.GetSize(), 16);
    EXPECT_TRUE(Concatenato(q));
}

// The first segment has to end where the second begins. In the second case both end at (10, 0), so
// the first stays and the last turns. Indexes of -1 are accepted, while 5 in a chain of two is
// refused and nothing moves.
TEST(OrientaDa, TabellaDiCatene)
{
    struct
    {
        double a[4], b[4]; // two segments: x1 y1 x2 y2
        int primo, ultimo;
        bool risultato;
        bool primoInvertito, ultimoInvertito;
    } casi[] = {
        {{10, 0, 0, 0}, {10, 0, 10, 10}, -1, -1, true, true, false},  // first runs backwards
        {{0, 0, 10, 0}, {10, 10, 10, 0}, -1, -1, true, false, true},  // touches at its end: only the last turns
        {{0, 0, 10, 0}, {10, 0, 10, 10}, -1, -1, true, false, false}, // already in order
        {{10, 0, 0, 0}, {10, 0, 10, 10}, 5, 5, false, false, false},  // indexes out of range
    };
    for (const auto& c : casi) {
        ProfiloTest p;
        p.Add(new CSegmento(c.a[0], c.a[1], 0, c.a[2], c.a[3], 0));
        p.Add(new CSegmento(c.b[0], c.b[1], 0, c.b[2], c.b[3], 0));
        EXPECT_EQ(p.OrientaDa(c.primo, c.ultimo), c.risultato);
        // A reversal is seen from one coordinate of the start. This works only because the first
        // segments in the table differ in x between their ends and the second ones in y; a new
        // case must keep to that.
        EXPECT_EQ(Inizio(p.GetAt(0)).x != c.a[0], c.primoInvertito);
        EXPECT_EQ(Inizio(p.GetAt(1)).y != c.b[1], c.ultimoInvertito);
    }
    // A single member has no neighbour to be oriented against, so the call fails.
    ProfiloTest uno;
    uno.Add(new CSegmento(0, 0, 0, 1, 0, 0));
    EXPECT_FALSE(uno.OrientaDa(-1, -1));
}

TEST(ColoraDaAttributo, IndiciFuoriTavolozzaIgnorati)
{
    ProfiloTest p;
    Quadrato(p);
    // Attribute -17 carries an index into the 16 palette colours. 3 and 15 are inside; 99 and -1
    // are outside and must leave 0x123456 in place.
    const int valori[4] = {3, 99, -1, 15};
    for (int i = 0; i < 4; ++i) {
        p.GetAt(i)->ImpostaColore(0x123456);
        p.GetAt(i)->ImpostaAttributoIntero(-17, valori[i]);
    }
    p.ColoraDaAttributo();
    EXPECT_EQ(p.GetAt(0)->Colore(), TabellaColori16[3]);
    EXPECT_EQ(p.GetAt(1)->Colore(), 0x123456u);
    EXPECT_EQ(p.GetAt(2)->Colore(), 0x123456u);
    EXPECT_EQ(p.GetAt(3)->Colore(), TabellaColori16[15]);

    // Round trip through the attribute for palette colours.
    for (int i = 0; i < 4; ++i) p.GetAt(i)->ImpostaColore(TabellaColori16[i * 4 + 1]);
    p.AttributoDaColore();
    // Wipes the colours, so what comes back can only have come from the attribute.
    p.ImpostaColore(0);
    p.ColoraDaAttributo();
    for (int i = 0; i < 4; ++i) {
        int v = -1;
        EXPECT_GE(p.GetAt(i)->LeggiAttributoIntero(-17, v), 0);
        EXPECT_EQ(v, i * 4 + 1);
        EXPECT_EQ(p.GetAt(i)->Colore(), TabellaColori16[i * 4 + 1]);
    }
}

TEST(Restyling, StileSpessoreLivelloQuota)
{
    ProfiloTest p;
    Quadrato(p);
    // The return value is the level held before the call: 0 at first, then 7. An empty profile
    // gives 0.
    EXPECT_EQ(p.ImpostaLivello(7), 0);
    EXPECT_EQ(p.ImpostaLivello(3), 7);
    p.ImpostaZ(2.5);
    p.ImpostaStile(2);
    p.ImpostaSpessore(4);
    for (INT_PTR i = 0; i < p.GetSize(); ++i) {
        CEnte* e = p.GetAt(i);
        EXPECT_EQ(e->numeroLivello, 3);
        // The height must reach both ends and the centre point of the geometry, not only the
        // start.
        EXPECT_EQ(e->geometria.Z1(), 2.5);
        EXPECT_EQ(e->geometria.Z2(), 2.5);
        EXPECT_EQ(e->geometria.Zc(), 2.5);
        EXPECT_EQ(e->Stile(), 2);
        EXPECT_EQ(e->Spessore(), 4);
    }
    ProfiloTest vuoto;
    EXPECT_EQ(vuoto.ImpostaLivello(5), 0);
}

TEST(ColoraSegmentiInRettangolo, SoloILatiSulBordo)
{
    ProfiloTest t;
    // The hypotenuse has both ends on the border of the bounding rectangle, so a check of the ends
    // alone would colour it as well.
    Poligonale(t, {{0, 0}, {10, 0}, {0, 10}}, true);
    t.ColoraSegmentiInRettangolo(VERDE, 0.001);
    EXPECT_EQ(t.GetAt(0)->Colore(), VERDE); // on the bottom side
    EXPECT_NE(t.GetAt(1)->Colore(), VERDE); // the hypotenuse crosses the inside
    EXPECT_EQ(t.GetAt(2)->Colore(), VERDE); // on the left side
}

// Each field gets a value unlike its default, so one the assignment forgets shows up. Fields meant
// to stay behind are set on the source too, otherwise their empty state in the copy would prove
// nothing.
TEST(Copia, CampiCopiatiEMembriClonati)
{
    ProfiloTest a;
    Quadrato(a);
    a.Profondita = 2;
    a.Ausiliari[0] = 1.5;
    a.Ausiliari[5] = 6.5;
    a.NumeroCopie = -1;
    a.TestoAggiuntivo = "uno";
    a.NomeProfilo = "due";
    a.CodiceProfilo = 2;
    a.NumeroProfilo = 9;
    a.CodiceFigura = 3;
    a.QuotaZ = 4;
    a.AngoloIngombroMinimo = 0.3;
    a.IngombroAusiliario.Imposta(1, 2, 3, 4);
    // Serves only as an address for the link fields; it has no members.
    CProfilo contenitore;
    a.Contenitore = &contenitore;
    a.Modello = &contenitore;
    a.AngoloModello = 1.25;
    a.TestoEtichetta = "etichetta";
    a.DatoUtente = &contenitore;
    a.ParametriFigura[0] = 7;

    ProfiloTest b;
    // The target starts with a member of its own, which the assignment must replace: four members
    // afterwards, not five.
    Poligonale(b, {{5, 5}, {6, 6}}, false);
    b = a;
    ASSERT_EQ(b.GetSize(), 4);
    for (INT_PTR i = 0; i < 4; ++i) {
        // Both profiles delete their members when they go out of scope, so a shared pointer would
        // be deleted twice.
        EXPECT_NE(b.GetAt(i), a.GetAt(i));
        EXPECT_TRUE(Inizio(b.GetAt(i)).Uguale(Inizio(a.GetAt(i))));
    }
    EXPECT_EQ(b.Chiuso, a.Chiuso);
    EXPECT_EQ(b.Verso, a.Verso);
    EXPECT_EQ(b.Perimetro, 40);
    EXPECT_EQ(b.Area, 100);
    EXPECT_EQ(b.Profondita, 2);
    EXPECT_EQ(b.Ausiliari[0], 1.5);
    EXPECT_EQ(b.Ausiliari[5], 6.5);
    EXPECT_EQ(b.NumeroCopie, -1);
    EXPECT_STREQ(b.TestoAggiuntivo, "uno");
    EXPECT_STREQ(b.NomeProfilo, "due");
    EXPECT_EQ(b.CodiceProfilo, 2);
    EXPECT_EQ(b.NumeroProfilo, 9);
    EXPECT_EQ(b.CodiceFigura, 3);
    EXPECT_EQ(b.QuotaZ, 4);
    EXPECT_EQ(b.AngoloIngombroMinimo, 0.3);
    EXPECT_EQ(b.IngombroAusiliario.ymax, 4);
    EXPECT_EQ(b.Ingombro.xmax, 10);
    // Links, the alignment angle, the label text, the user pointer and the figure parameters stay.
    EXPECT_EQ(b.Contenitore, nullptr);
    EXPECT_EQ(b.Modello, nullptr);
    EXPECT_EQ(b.AngoloModello, 0);
    EXPECT_TRUE(b.TestoEtichetta.IsEmpty());
    EXPECT_EQ(b.DatoUtente, nullptr);
    EXPECT_EQ(b.ParametriFigura[0], 0);

    // Self-assignment must keep the members; clearing the target before cloning would empty the
    // source as well.
    b = b;
    EXPECT_EQ(b.GetSize(), 4);
    CProfilo c(a);
    EXPECT_EQ(c.GetSize(), 4);
    EXPECT_EQ(c.NumeroProfilo, 9);
    // A plain CProfilo lacks the deleting destructor of ProfiloTest, so the clones are freed by
    // hand.
    c.EliminaEnti();
}

} // namespace
