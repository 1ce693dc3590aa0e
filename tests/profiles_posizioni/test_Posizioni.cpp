// Points and directions at lengths along a profile, projection, and the profile's screen marks.
#include <gtest/gtest.h>

#include <cmath>

#include "Costruzione.h"
#include "entities/CPunto.h"
#include "entities/CRetta.h"
#include "geometry/CScala.h"
#include "platform/gdi/DCRegistratore.h"

#include <QGuiApplication>

// The label text is measured with Qt fonts.
void* CreaApplicazioneTest(int& argc, char** argv) { return new QGuiApplication(argc, argv); }
// The application travels as void*, and deleting through that type is undefined, so it is cast
// back to the type it was created with.
void DistruggiApplicazioneTest(void* a) { delete static_cast<QGuiApplication*>(a); }

namespace {

// One length with its expected outcome. For a length that is refused, x, y and indice hold the
// starting values, 0, 0 and -99, which shows that the outputs were not touched.
struct CasoAscissa
{
    double s;
    bool riuscito;
    double x, y;
    int indice;
};

// Each length's point and element index, within the given tolerance on the coordinates.
template <size_t N>
void VerificaAscisse(ProfiloTest& profilo, const CasoAscissa (&casi)[N], double tolleranza)
{
    for (const auto& c : casi) {
        CPuntoXYZ p;
        // No case expects -99 from a successful call, so an index that was never written is
        // noticed. The point is also new in each round, so nothing carries over from the case
        // before.
        int i = -99;
        EXPECT_EQ(profilo.PuntoAdAscissa(c.s, &p, &i), c.riuscito) << c.s;
        EXPECT_NEAR(p.x, c.x, tolleranza) << c.s;
        EXPECT_NEAR(p.y, c.y, tolleranza) << c.s;
        EXPECT_EQ(i, c.indice) << c.s;
    }
}

// On a closed profile the index goes on counting over the laps: lap times 4 plus the member.
// Length 45 is lap 1, member 0, so 4; -5 is lap -1, member 3, so -1; -45 gives -8 + 3 = -5.
// Exactly 40 still belongs to the end of member 3, not to the start of the next lap.
TEST(PuntoAdAscissa, QuadratoChiusoGiraInTondo)
{
    ProfiloTest q;
    Quadrato(q);
    ASSERT_TRUE(q.Chiuso);
    const CasoAscissa casi[] = {
        {0, true, 0, 0, 0},         {5, true, 5, 0, 0},        {15, true, 10, 5, 1},
        {40, true, 0, 0, 3},        {45, true, 5, 0, 4},        {-5, true, 0, 5, -1},
        {-45, true, 0, 5, -5},      {85, true, 5, 0, 8},        {1e9 + 5, true, 5, 0, 100000000},
        {-1e9 - 5, true, 0, 5, -100000001},
    };
    // Looser than the 1e-9 used for the open profile, because doubles near 1e9 are about 1.2e-7
    // apart.
    VerificaAscisse(q, casi, 1e-6);
}

// An open profile does not wrap: only lengths from 0 to 20 are accepted, both ends included. The
// joint at 10 belongs to the member that ends there, so its index is 0, and 12.5 is 2.5 along
// member 1.
TEST(PuntoAdAscissa, ProfiloApertoNonEsceDaiSuoiEstremi)
{
    ProfiloTest p;
    Poligonale(p, {{0, 0}, {10, 0}, {10, 10}}, false);
    ASSERT_FALSE(p.Chiuso);
    const CasoAscissa casi[] = {
        {-0.001, false, 0, 0, -99}, {20.001, false, 0, 0, -99}, {0, true, 0, 0, 0},
        {20, true, 10, 10, 1},      {10, true, 10, 0, 0},       {12.5, true, 10, 2.5, 1},
    };
    VerificaAscisse(p, casi, 1e-9);
}

TEST(PuntoAdAscissa, ProfiloChiusoSenzaLunghezzaNonSiBlocca)
{
    // A closed outline of no length once looped for ever on any positive length.
    ProfiloTest p;
    p.Add(new CPunto(1, 1));
    // Closed state and perimeter are set by hand, without Ricalcola, to get a closed profile that
    // walking round never shortens the remaining length of.
    p.Chiuso = true;
    p.Perimetro = 0;
    CPuntoXYZ punto;
    EXPECT_FALSE(p.PuntoAdAscissa(5, &punto, nullptr));
    EXPECT_FALSE(p.PuntoAdAscissa(-5, &punto, nullptr));
    ProfiloTest q;
    Quadrato(q);
    // A proper square must refuse these too: NaN gives no position, and the lap count of 1e300
    // does not fit an int index.
    EXPECT_FALSE(q.PuntoAdAscissa(std::nan(""), &punto, nullptr));
    EXPECT_FALSE(q.PuntoAdAscissa(1e300, &punto, nullptr));
}

// For a circle the point is input as well as output: the walk starts from it. A quarter turn from
// (10, 0) ends at (0, 10), and half a turn from (0, -10) ends there too. The sign of the radius
// must not change the direction.
TEST(PuntoAdAscissa, CerchioCamminaInSensoAntiorarioDalPuntoDato)
{
    for (double r : {10.0, -10.0}) {
        ProfiloTest c;
        c.Add(new CCerchio(0, 0, 0, r));
        c.Ricalcola(0.0002);
        CPuntoXYZ p(10, 0, 0);
        int i = -1;
        ASSERT_TRUE(c.PuntoAdAscissa(DUE_PI * 10 / 4, &p, &i)) << r;
        EXPECT_NEAR(p.x, 0, 1e-9) << r;
        EXPECT_NEAR(p.y, 10, 1e-9) << r;
        EXPECT_EQ(i, 0);
        // The starting point is the one held on entry.
        CPuntoXYZ q(0, -10, 0);
        ASSERT_TRUE(c.PuntoAdAscissa(DUE_PI * 10 / 2, &q, nullptr));
        EXPECT_NEAR(q.x, 0, 1e-9);
        EXPECT_NEAR(q.y, 10, 1e-9);
    }
}

// Takes a length to a point and the point back to a length; member index, length and position must
// all agree.
TEST(PuntoAdAscissa, LaProiezioneRitrovaLaLunghezza)
{
    // Square with a half-circle on its top side; translated and rotated starts must agree.
    for (double dx : {0.0, 123.5}) {
        ProfiloTest p;
        p.Add(new CSegmento(dx, 0, 0, dx + 10, 0, 0));
        p.Add(new CSegmento(dx + 10, 0, 0, dx + 10, 10, 0));
        p.Add(new CArco(dx + 5, 10, 0, 5, 0, PI_GRECO));
        p.Add(new CSegmento(dx, 10, 0, dx, 0, 0));
        p.Ricalcola(0.0002);
        ASSERT_TRUE(p.Chiuso);
        ASSERT_NEAR(p.Perimetro, 30 + 5 * PI_GRECO, 1e-9);
        // The steps miss the joints at 10, 20 and about 35.71. On a joint two members are equally
        // near, and the two calls could name different ones.
        for (double s = 0.25; s < p.Perimetro; s += 1.7) {
            CPuntoXYZ punto;
            int i = -1;
            ASSERT_TRUE(p.PuntoAdAscissa(s, &punto, &i)) << s;
            double lunghezza = -1;
            // Proietta overwrites the point it is given, so a copy goes in and the original stays
            // for the comparison.
            CPuntoXYZ proiettato = punto;
            EXPECT_EQ(p.Proietta(&proiettato, &lunghezza, nullptr), i) << s;
            EXPECT_NEAR(lunghezza, s, 1e-6) << s;
            EXPECT_NEAR(proiettato.DistanzaPiana(punto), 0, 1e-6) << s;
        }
    }
}

TEST(Proietta, PiedeLunghezzaDirezioneEParita)
{
    ProfiloTest q;
    Quadrato(q);
    CPuntoXYZ p(5, -3, 0);
    double l = -1, d = -1;
    // The foot replaces the point, the length runs from the start of the profile to the foot, and
    // the direction is that of the member there.
    EXPECT_EQ(q.Proietta(&p, &l, &d), 0);
    EXPECT_NEAR(p.x, 5, 1e-9);
    EXPECT_NEAR(p.y, 0, 1e-9);
    EXPECT_NEAR(l, 5, 1e-9);
    EXPECT_NEAR(d, 0, 1e-9);

    CPuntoXYZ lato(12, 4, 0);
    EXPECT_EQ(q.Proietta(&lato, &l, &d), 1);
    EXPECT_NEAR(lato.x, 10, 1e-9);
    EXPECT_NEAR(lato.y, 4, 1e-9);
    // The 10 of the first side plus 4 up the second.
    EXPECT_NEAR(l, 14, 1e-9);
    EXPECT_NEAR(d, MEZZO_PI, 1e-9);

    // Equal distances from two members: the first one keeps it.
    CPuntoXYZ angolo(-1, -1, 0);
    EXPECT_EQ(q.Proietta(&angolo, nullptr, nullptr), 0);
    EXPECT_NEAR(angolo.x, 0, 1e-9);
    EXPECT_NEAR(angolo.y, 0, 1e-9);

    // By value the caller's point stays where it was.
    CPuntoXYZ fermo(5, -3, 0);
    EXPECT_EQ(q.ProiettaPunto(fermo, nullptr, nullptr), 0);
    EXPECT_EQ(fermo.y, -3);

    ProfiloTest vuoto;
    CPuntoXYZ v(1, 2, 0);
    // With no members the result is -1 and the point keeps its coordinates.
    EXPECT_EQ(vuoto.Proietta(&v, &l, &d), -1);
    EXPECT_EQ(v.x, 1);
    EXPECT_EQ(v.y, 2);
}

// The square is 40 long, so its middle is at 20, the corner (10, 10). The open chain is also 40
// long, but its first member alone has 30, so the middle falls inside it and not at a joint.
TEST(PuntoMedio, AMetaPerimetro)
{
    ProfiloTest q;
    Quadrato(q);
    CPuntoXYZ p;
    ASSERT_TRUE(q.PuntoMedio(p));
    EXPECT_NEAR(p.x, 10, 1e-9);
    EXPECT_NEAR(p.y, 10, 1e-9);

    ProfiloTest a;
    Poligonale(a, {{0, 0}, {30, 0}, {30, 10}}, false);
    ASSERT_TRUE(a.PuntoMedio(p));
    EXPECT_NEAR(p.x, 20, 1e-9);
    EXPECT_NEAR(p.y, 0, 1e-9);

    ProfiloTest vuoto;
    EXPECT_FALSE(vuoto.PuntoMedio(p));
}

// The fraction is taken of the perimeter of 40. At 0.25 the length is 10, the corner, and the
// first side still answers; 10.0001 does too, and 10.001 passes to the second side. 0.6 is 24, on
// the third side. Unlike PuntoAdAscissa, a fraction of 1.5 is refused even though the profile is
// closed.
TEST(AngoloAFrazione, DirezioneConTolleranzaAllaFine)
{
    ProfiloTest q;
    Quadrato(q);
    struct
    {
        double f, direzione;
    } casi[] = {
        {0, 0},
        {0.25, 0},
        {(10 + 0.0001) / 40, 0},        // within the allowance: still the first side
        {(10 + 0.001) / 40, MEZZO_PI},  // beyond it: the second side
        {0.6, PI_GRECO},
        {1, 3 * MEZZO_PI},
    };
    for (const auto& c : casi) {
        double d = -1;
        ASSERT_TRUE(q.AngoloAFrazione(c.f, &d)) << c.f;
        EXPECT_NEAR(d, c.direzione, 1e-9) << c.f;
    }
    double d = 0;
    EXPECT_FALSE(q.AngoloAFrazione(1.5, &d));
}

TEST(PrimaIntersezione, PrimoMembroCheIncontra)
{
    ProfiloTest q;
    Quadrato(q);
    // The line crosses sides 0 and 2; member order decides, so the answer is (5, 0) and not (5,
    // 10).
    CRetta verticale(CPuntoXYZ(5, -20, 0), CPuntoXYZ(5, 20, 0));
    CPuntoXYZ p;
    ASSERT_TRUE(q.PrimaIntersezione(&verticale, &p));
    EXPECT_NEAR(p.x, 5, 1e-9);
    EXPECT_NEAR(p.y, 0, 1e-9);
    CRetta fuori(CPuntoXYZ(50, -20, 0), CPuntoXYZ(50, 20, 0));
    EXPECT_FALSE(q.PrimaIntersezione(&fuori, &p));
    EXPECT_TRUE(q.EnteUnicoDiTipo(ENTE_SEGMENTO) == false);
}

// Number 0 draws nothing. Mode -1 puts the number in brackets and ignores the label; mode 0 draws
// the label, or the plain number when the label is empty.
TEST(DisegnaNumero, TestoSecondoModoEtichetta)
{
    CScala scala(100, 500, 10);
    scala.ImpostaFinestra(CRect(0, 0, 1000, 1000), FALSE);
    ProfiloTest q;
    Quadrato(q);
    struct
    {
        int numero, modo;
        const char* etichetta;
        const char* atteso; // nullptr: nothing drawn
    } casi[] = {
        {0, 0, "", nullptr}, {3, -1, "X", "[3]"}, {3, 0, "A1", "A1"}, {7, 0, "", "7"},
    };
    for (const auto& c : casi) {
        q.NumeroProfilo = c.numero;
        q.NumeroCopie = c.modo;
        q.TestoEtichetta = c.etichetta;
        // A new recorder for each case, so the count of texts is not carried over.
        CDCRegistratore dc;
        q.DisegnaNumero(&dc, scala, 0x0000FF);
        auto testi = dc.DiTipo(TipoRecordDC::Testo);
        if (!c.atteso) {
            EXPECT_TRUE(testi.empty());
            continue;
        }
        ASSERT_EQ(testi.size(), 1u);
        EXPECT_STREQ(testi[0]->testo, c.atteso);
        EXPECT_EQ(testi[0]->coloreTesto, 0x0000FFu);
        EXPECT_EQ(testi[0]->modoSfondo, TRANSPARENT);
    }
}

TEST(DisegnaEstremi, CroceSoloDentroLaVista)
{
    CScala scala(100, 500, 10);
    scala.ImpostaFinestra(CRect(0, 0, 1000, 1000), FALSE);
    ProfiloTest a;
    Poligonale(a, {{0, 0}, {10, 0}, {500, 0}}, false);
    CDCRegistratore dc;
    EXPECT_TRUE(a.DisegnaEstremi(&dc, scala, false));
    // The start is inside the view; the end at x = 5100 pixels is not.
    EXPECT_EQ(dc.Conta(TipoRecordDC::Linea), 2);
    // Without a device nothing can be drawn, yet the profile has ends, so the result is still
    // true; a lone point has none and gives false.
    EXPECT_TRUE(a.DisegnaEstremi(nullptr, scala, false));

    ProfiloTest punti;
    punti.Add(new CPunto(1, 1));
    punti.Ricalcola(0.0002);
    EXPECT_FALSE(punti.DisegnaEstremi(&dc, scala, false));
}

TEST(DisegnaFreccia, FrecciaDoppiaSuiPezziAusiliari)
{
    CScala scala(100, 500, 10);
    scala.ImpostaFinestra(CRect(0, 0, 1000, 1000), FALSE);
    ProfiloTest q;
    Quadrato(q);
    for (bool ausiliario : {false, true}) {
        // Member 2 is the top side, the nearest to (5, 12). Switching only its flag between rounds
        // ties the second arrow to that member.
        q.GetAt(2)->geometria.flag = ausiliario ? FLAG_AUSILIARIO : 0;
        CDCRegistratore dc;
        q.DisegnaFrecciaInPunto(&dc, scala, CPuntoXYZ(5, 12, 0), 0);
        EXPECT_EQ(dc.Conta(TipoRecordDC::Polilinea), ausiliario ? 2 : 1);
        // Half the perimeter is reached on the third side: its arrow, in its middle.
        CDCRegistratore meta;
        q.DisegnaFreccia(&meta, scala, 0, 1);
        EXPECT_EQ(meta.Conta(TipoRecordDC::Polilinea), ausiliario ? 2 : 1);
    }
    CDCRegistratore niente;
    ProfiloTest vuoto;
    vuoto.DisegnaFreccia(&niente, scala, 0, 0);
    vuoto.DisegnaFrecciaInPunto(&niente, scala, CPuntoXYZ(1, 1, 0), 0);
    EXPECT_TRUE(niente.Record().empty());
}

} // namespace
