/*
 * Checks the operations on whole profiles: sampling points along them, splitting, transforming,
 * measuring distances, projecting to the screen, writing records and joining nearly tangent arcs.
 * Most tests start from a square of side 10, so lengths along the outline can be worked out by
 * hand: the corners lie at 0, 10, 20 and 30 and the perimeter is 40. Values derived from the
 * members, such as area and centroid, are read after Ricalcola where the members have changed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "entities/CPunto.h"
#include "geometry/CScala.h"
#include "platform/core/ScrittoreTesto.h"
#include "support/Messaggi.h"
#include "tests/profiles_annida/SupportoProfili.h"

namespace {

void AttendiPunto(const CPuntoXYZ& p, double x, double y, const char* dove)
{
    EXPECT_NEAR(p.x, x, 1e-6) << dove;
    EXPECT_NEAR(p.y, y, 1e-6) << dove;
}

CPuntoXYZ Inizio(CProfilo& p)
{
    CPuntoXYZ q;
    // EXPECT is used because the ASSERT macros return without a value and can't compile in a
    // function that returns a point.
    EXPECT_TRUE(p.PuntoIniziale(q));
    return q;
}

TEST(TabulaPunti, AngoliDelQuadratoEProfiliCorti)
{
    ProfiloPtr q = Quadrato(0, 0, 10, true);
    CArrayPunti punti;
    ASSERT_EQ(q->TabulaPunti(punti, 4), 4);
    AttendiPunto(punti[0], 0, 0, "0");
    AttendiPunto(punti[1], 10, 0, "1");
    AttendiPunto(punti[2], 10, 10, "2");
    AttendiPunto(punti[3], 0, 10, "3");
    // The second call appends: indices 0 to 3 keep the first four points and the new ones start at
    // 4. Eight points on a perimeter of 40 are 5 apart, so index 5 is (5, 0).
    ASSERT_EQ(q->TabulaPunti(punti, 8), 8);
    AttendiPunto(punti[4 + 1], 5, 0, "midpoint of the first side");

    ProfiloPtr aperto = Poligono({{0, 0}, {10, 0}, {10, 10}}, false);
    CArrayPunti altri;
    // An open profile gets both its ends, so n points leave n - 1 gaps: 20 / 2 = 10 for three
    // points. One point would leave no gap to divide by, and nothing is added.
    EXPECT_EQ(aperto->TabulaPunti(altri, 1), 0);
    EXPECT_EQ(altri.GetSize(), 0);
    ASSERT_EQ(aperto->TabulaPunti(altri, 3), 3);
    AttendiPunto(altri[1], 10, 0, "middle");
    AttendiPunto(altri[2], 10, 10, "end");
}

TEST(TabulaPunti, MembriSenzaLunghezzaNonDividonoPerZero)
{
    CProfilo soloPunti;
    CPunto a(1, 1), b(2, 2), c(3, 3);
    soloPunti.Add(&a);
    soloPunti.Add(&b);
    soloPunti.Add(&c);
    soloPunti.Ricalcola(TOLLERANZA_GEOMETRICA);
    CArrayPunti punti;
    const int n = soloPunti.TabulaPunti(punti, 3);
    ASSERT_EQ(n, punti.GetSize());
    for (INT_PTR i = 0; i < punti.GetSize(); ++i) EXPECT_TRUE(std::isfinite(punti[i].x) && std::isfinite(punti[i].y));
    // The points live on the stack and are destroyed before soloPunti, which was declared first;
    // emptying it keeps it from holding dangling pointers.
    soloPunti.RemoveAll();
}

// Holds the square and the outputs of a split. The two parts belong to the test, which deletes
// them before reusing the pointers; TearDown deletes whatever they hold at the end.
class DividiAdAscissa : public ::testing::Test
{
protected:
    ProfiloPtr q = Quadrato(0, 0, 10, true);
    CProfilo* prima = nullptr;
    CProfilo* seconda = nullptr;
    int indice = -1;
    double frazione = -1;

    void TearDown() override
    {
        EliminaProfilo()(prima);
        EliminaProfilo()(seconda);
    }
};

TEST_F(DividiAdAscissa, InizioGiuntoEOltre)
{
    // A split at 0 still succeeds: the first part exists but is empty, and the second takes all
    // four members.
    ASSERT_TRUE(q->DividiAdAscissa(0, &prima, &seconda, &indice, &frazione, 0));
    EXPECT_EQ(prima->GetSize(), 0);
    EXPECT_EQ(seconda->GetSize(), 4);
    EXPECT_NEAR(seconda->Perimetro, 40, 1e-9);
    EliminaProfilo()(prima);
    EliminaProfilo()(seconda);

    ASSERT_TRUE(q->DividiAdAscissa(10, &prima, &seconda, &indice, &frazione, 0));
    EXPECT_EQ(prima->GetSize(), 1);
    EXPECT_EQ(seconda->GetSize(), 3);
    // The joint at 10 is reported as the end of member 0, fraction 1, and not as the start of
    // member 1. No zero-length piece may appear in either part.
    EXPECT_EQ(indice, 0);
    EXPECT_DOUBLE_EQ(frazione, 1.0);
    for (CProfilo* p : {prima, seconda})
        for (INT_PTR i = 0; i < p->GetSize(); ++i) EXPECT_NEAR(p->GetAt(i)->geometria.lunghezza, 10, 1e-9);
    EliminaProfilo()(prima);
    EliminaProfilo()(seconda);
    // The parts were just deleted. The next call must fail and leave the pointers null, and
    // TearDown would otherwise delete the old addresses again.
    prima = seconda = nullptr;

    EXPECT_FALSE(q->DividiAdAscissa(50, &prima, &seconda, &indice, &frazione, 0));
    EXPECT_EQ(prima, nullptr);
    EXPECT_EQ(seconda, nullptr);
    EXPECT_EQ(q->GetSize(), 4);
}

TEST_F(DividiAdAscissa, DentroUnMembroConSovrapposizioni)
{
    ASSERT_TRUE(q->DividiAdAscissa(15, &prima, &seconda, &indice, &frazione, 0));
    // 15 is the 10 of member 0 plus 5 of the 10 of member 1, hence index 1 and fraction 0.5.
    EXPECT_EQ(indice, 1);
    EXPECT_NEAR(frazione, 0.5, 1e-12);
    EXPECT_NEAR(prima->Perimetro, 15, 1e-9);
    EXPECT_NEAR(seconda->Perimetro, 25, 1e-9);
    // The members on both sides of the cut carry marca -1.
    EXPECT_EQ(prima->UltimoEnte()->marca, -1);
    EXPECT_EQ(seconda->PrimoEnte()->marca, -1);
    AttendiPunto(Inizio(*seconda), 10, 5, "second part starts at the split");
    EXPECT_EQ(q->GetSize(), 4) << "the profile itself is left as it was";
    EliminaProfilo()(prima);
    EliminaProfilo()(seconda);

    ASSERT_TRUE(q->DividiAdAscissa(15, &prima, &seconda, nullptr, nullptr, 5));
    // A positive overlap lengthens the second part at its end: 40 - 15 + 5 = 30. It runs through
    // the start corner (0, 0) and 5 further along the first side.
    EXPECT_NEAR(seconda->Perimetro, 30, 1e-9);
    EXPECT_EQ(seconda->UltimoEnte()->marca, -1);
    CPuntoXYZ fine;
    ASSERT_TRUE(seconda->PuntoFinale(fine));
    AttendiPunto(fine, 5, 0, "overlap past the start");
    EliminaProfilo()(prima);
    EliminaProfilo()(seconda);

    ASSERT_TRUE(q->DividiAdAscissa(15, &prima, &seconda, nullptr, nullptr, -3));
    // A negative overlap moves the start of the second part back instead: 25 + 3 = 28, beginning
    // at (10, 5 - 3).
    EXPECT_NEAR(seconda->Perimetro, 28, 1e-9);
    AttendiPunto(Inizio(*seconda), 10, 2, "overlap before the split");
    EXPECT_EQ(seconda->PrimoEnte()->marca, -1);
}

TEST_F(DividiAdAscissa, SulPostoIlChiusoIniziaAlTaglio)
{
    // Null for both parts means the profile itself is changed. The cut turns one member into two,
    // giving five, and the closed chain is turned to begin at the cut.
    ASSERT_TRUE(q->DividiAdAscissa(15, nullptr, nullptr, &indice, &frazione, 0));
    EXPECT_EQ(q->GetSize(), 5);
    AttendiPunto(Inizio(*q), 10, 5, "start");
    q->Ricalcola(TOLLERANZA_GEOMETRICA);
    EXPECT_TRUE(q->Chiuso);
    EXPECT_NEAR(q->Area, 100, 1e-9);
    EXPECT_NEAR(q->Perimetro, 40, 1e-9);

    ProfiloPtr r = Quadrato(0, 0, 10, true);
    ASSERT_TRUE(r->DividiAdAscissa(20, nullptr, nullptr, nullptr, nullptr, 0));
    EXPECT_EQ(r->GetSize(), 4) << "a split at a joint cuts nothing";
    AttendiPunto(Inizio(*r), 10, 10, "start at the joint");

    // An open chain split in place keeps its start: turning it would break the chain.
    ProfiloPtr aperto = Poligono({{0, 0}, {10, 0}, {10, 10}}, false);
    ASSERT_TRUE(aperto->DividiAdAscissa(5, nullptr, nullptr, &indice, &frazione, 0));
    // Only the first side is cut, at (5, 0), so two members become three.
    EXPECT_EQ(aperto->GetSize(), 3);
    AttendiPunto(Inizio(*aperto), 0, 0, "open start");
    aperto->Ricalcola(TOLLERANZA_GEOMETRICA);
    EXPECT_NEAR(aperto->Perimetro, 20, 1e-9);
}

TEST(SpezzaInPunto, DentroEAgliEstremi)
{
    ProfiloPtr aperto = Poligono({{0, 0}, {10, 0}, {10, 10}}, false);
    int indice = -1;
    ASSERT_TRUE(aperto->SpezzaInPunto(0, 4, 0, &indice));
    EXPECT_EQ(aperto->GetSize(), 3);
    // The index returned is that of the member beginning at the split: member 0 now ends at (4, 0)
    // and member 1 starts there.
    EXPECT_EQ(indice, 1);
    AttendiPunto(Inizio(*aperto), 0, 0, "an open profile keeps its start");

    ProfiloPtr q = Quadrato(0, 0, 10, true);
    ASSERT_TRUE(q->SpezzaInPunto(0, 5, 0, &indice));
    EXPECT_EQ(q->GetSize(), 5);
    AttendiPunto(Inizio(*q), 5, 0, "a closed profile starts at the split");

    ProfiloPtr r = Quadrato(0, 0, 10, true);
    ASSERT_TRUE(r->SpezzaInPunto(0, 10, 0, &indice));
    EXPECT_EQ(r->GetSize(), 4);
    // The index counts in the order before the start was turned: member 1 began at (10, 0), which
    // is now the profile's start.
    EXPECT_EQ(indice, 1);
    AttendiPunto(Inizio(*r), 10, 0, "split at a member's end");

    ASSERT_TRUE(r->SpezzaInPunto(9, 1, 1, &indice)) << "an index out of range changes nothing";
    EXPECT_EQ(r->GetSize(), 4);
}

TEST(OperazioniProfilo, TrasformaDistanzeEVicino)
{
    ProfiloPtr q = Quadrato(0, 0, 10, true);
    Trasformazione t;
    InizializzaTrasformazione(&t);
    ImpostaDestinazioneTrasformazione(&t, 5, 0);
    // Trasforma carries the box and the reference point along at once, but the centroid stays
    // stale until Ricalcola.
    q->Trasforma(t);
    EXPECT_NEAR(q->Ingombro.xmin, 5, 1e-9);
    EXPECT_NEAR(q->Ingombro.xmax, 15, 1e-9);
    AttendiPunto(q->PuntoRiferimento, 10, 5, "reference point carried");
    AttendiPunto(q->Baricentro, 5, 5, "centroid left for Ricalcola");
    q->Ricalcola(TOLLERANZA_GEOMETRICA);
    AttendiPunto(q->Baricentro, 10, 5, "centroid after Ricalcola");

    int indice = -1;
    // The sign of the distance is left out of the check; only its size, 2 down from the bottom
    // side, matters here.
    EXPECT_NEAR(std::fabs(q->Distanza(CPuntoXYZ(10, -2), &indice)), 2, 1e-9);
    EXPECT_EQ(indice, 0);
    EXPECT_EQ(q->EntePiuVicino(CPuntoXYZ(17, 5)), 1);
    CProfilo vuoto;
    EXPECT_EQ(vuoto.EntePiuVicino(CPuntoXYZ(0, 0)), -1);
    // With no members the distance is 0, so a caller can tell an empty profile from a touching one
    // only by the index -1.
    EXPECT_EQ(vuoto.Distanza(CPuntoXYZ(0, 0)), 0);

    ProfiloPtr lontano = Quadrato(20, 0, 10, true);
    int i1 = -1, i2 = -1;
    CPuntoXYZ p1, p2;
    // The facing sides are x = 15 and x = 20. Bottom sides 0 and 0 already reach the gap of 5 at
    // their ends, so later pairs at the same distance don't replace them.
    EXPECT_NEAR(q->DistanzaDaProfilo(*lontano, &i1, &i2, &p1, &p2), 5, 1e-9);
    EXPECT_NEAR(p1.x, 15, 1e-9);
    EXPECT_NEAR(p2.x, 20, 1e-9);
    EXPECT_EQ(i1, 0) << "ties keep the first pair";
    EXPECT_EQ(i2, 0);
    ProfiloPtr sovrapposto = Quadrato(12, 2, 10, true);
    EXPECT_NEAR(q->DistanzaDaProfilo(*sovrapposto), 0, 1e-12);
}

TEST(OperazioniProfilo, PoligonoSchermoEAreaRuotata)
{
    ProfiloPtr q = Quadrato(0, 0, 10, true);
    CScala scala(0, 0, 2);
    CArrayPuntiSchermo punti;
    CRect r;
    q->PoligonoSchermo(punti, scala, &r);
    // Four corners plus the first one repeated to close the polygon.
    EXPECT_EQ(punti.GetSize(), 5);
    EXPECT_EQ(r.Width(), 20);
    EXPECT_EQ(r.Height(), 20);
    double w = 0, h = 0;
    EXPECT_NEAR(AreaIngombroRuotato(punti, 0, w, h), 400, 1e-9);
    // Turned by 45 degrees, the 20 pixel square needs a box of side 20 * sqrt(2), about 28.3, so
    // area 800. The margin of 116 allows roughly two pixels of rounding on that side.
    EXPECT_NEAR(AreaIngombroRuotato(punti, PI_GRECO / 4, w, h), 800, 4 * 29);

    ProfiloPtr c = Cerchio(0, 0, 10);
    CArrayPuntiSchermo pc;
    c->PoligonoSchermo(pc, scala, &r);
    EXPECT_GT(pc.GetSize(), 8);
    EXPECT_NEAR(r.Width(), 40, 1);
}

std::string LeggiFile(const CString& percorso)
{
    std::string s;
    // Binary mode keeps the "\r\n" endings that the tests compare. A file that can't be opened
    // gives an empty string, which makes the comparisons fail.
    if (FILE* f = std::fopen(percorso, "rb")) {
        char b[4096];
        size_t n;
        while ((n = std::fread(b, 1, sizeof b, f)) > 0) s.append(b, n);
        std::fclose(f);
    }
    return s;
}

TEST(OperazioniProfilo, RecordDelProfilo)
{
    ProfiloPtr q = Quadrato(0, 0, 10, true);
    q->NomeProfilo = "Pezzo \"A\"";
    q->TestoAggiuntivo = "nota";
    q->CodiceProfilo = 7;
    ProfiloPtr contenitore = Quadrato(-10, -10, 50, true);
    contenitore->CodiceProfilo = 3;
    q->Contenitore = contenitore.get();
    q->ParametriFigura[0] = 2.5;
    q->GetAt(0)->ImpostaAttributoIntero(-200, 42);
    const int flag = q->GetAt(1)->geometria.flag;

    const CString percorso = CartellaTest() + "/profilo.txt";
    CScrittoreTesto file;
    ASSERT_TRUE(file.Apri(percorso));
    ASSERT_TRUE(q->ScriviRecordProfilo(&file));
    ASSERT_TRUE(file.Chiudi());
    const std::string testo = LeggiFile(percorso);
    const std::string prima = testo.substr(0, testo.find('\n') + 1);
    // Double quotes inside the name become apostrophes so that they don't end the quoted field.
    // After the texts come the profile's own code 7 and its container's code 3.
    EXPECT_EQ(prima, "\"Pezzo 'A'\",\"nota\",7,3,0,0,4,0,1,2.5,0,0,0,0,0\r\n");
    // The attribute set under -200 is written with the key 10200.
    EXPECT_NE(testo.find("10200,42\r\n"), std::string::npos);
    EXPECT_EQ(q->GetAt(1)->geometria.flag, flag) << "the group bit is restored";
}

TEST(OperazioniProfilo, RecordDeiMembriInGruppo)
{
    ProfiloPtr q = Quadrato(0, 0, 10, true);
    const CString percorso = CartellaTest() + "/membri.txt";
    CScrittoreTesto file;
    ASSERT_TRUE(file.Apri(percorso));
    q->ScriviRecord(&file, 3, 5);
    ASSERT_TRUE(file.Chiudi());
    const std::string testo = LeggiFile(percorso);
    size_t righe = 0;
    for (size_t i = 0; i < testo.size(); i = testo.find('\n', i) + 1) {
        // Must come before the step in the loop header: with no newline left, find gives npos, and
        // npos + 1 wraps to 0, restarting the loop forever.
        if (testo.find('\n', i) == std::string::npos) break;
        EXPECT_EQ(testo.compare(i, 4, "5,2,"), 0) << testo.substr(i, 20);
        ++righe;
    }
    EXPECT_EQ(righe, 4u) << "one line a member, no attribute lines";
}

TEST(OperazioniProfilo, RaccordaArchiQuasiTangenti)
{
    ProfiloPtr p(new CProfilo);
    p->Add(new CArco(0, 0, 0, 10, 0, MEZZO_PI));
    p->Add(new CArco(0.001, 0, 0, 10, MEZZO_PI + 0.0001, PI_GRECO));
    p->Ricalcola(TOLLERANZA_GEOMETRICA);
    EXPECT_EQ(p->RaccordaArchiTangenti(0.01), 1);
    CPuntoXYZ fine, inizio;
    ASSERT_TRUE(p->GetAt(0)->PuntoFinale(fine));
    ASSERT_TRUE(p->GetAt(1)->PuntoIniziale(inizio));
    // Circles of radius 10 centred at x = 0 and x = 0.001 cross halfway, at x = 0.0005; both arcs
    // must be moved to end and start there.
    EXPECT_NEAR(fine.x, 0.0005, 1e-7);
    EXPECT_NEAR(fine.x, inizio.x, 1e-9);
    EXPECT_NEAR(fine.y, inizio.y, 1e-9);
    // At the crossing the tangents still differ by about 0.001 / 10 = 0.0001 radians, far more
    // than 1e-9.
    EXPECT_EQ(p->RaccordaArchiTangenti(1e-9), 0) << "a turn above the tolerance is left";
}

} // namespace
