// Transforms of blocks: placement record, members, and circles and arcs under unequal scaling.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "SupportoBlocchi.h"
#include "blocks/CordeEllisse.h"
#include "geometry/Trasformazione.h"

namespace {

Trasformazione Scala(double sx, double sy)
{
    Trasformazione t;
    InizializzaTrasformazione(&t);
    ImpostaScalaTrasformazione(&t, sx, sy);
    return t;
}

double Reale(CEnte* e, int id)
{
    double v = -12345;
    e->LeggiAttributoReale(id, v);
    return v;
}

} // namespace

TEST(TrasformaBlocco, PosizioneAngoloEScalaSeguonoLaTrasformazione)
{
    struct Caso
    {
        double angolo;
        short specchioX, specchioY;
        double angoloAtteso, scalaX, scalaY;
    } casi[] = {
        {PI_GRECO / 2, 1, 1, 0.3 + PI_GRECO / 2, 2, 2},
        {0, -1, 1, -0.3, -2, 2},
        {0, 1, -1, -0.3, 2, -2},
    };
    for (const Caso& c : casi) {
        auto b = std::unique_ptr<CBlocco>(Rettangolo("r", 1, 0, 10, 5));
        b->ImpostaAngolo(0.3);
        Trasformazione t;
        InizializzaTrasformazione(&t);
        ImpostaPernoTrasformazione(&t, 0, 0);
        ImpostaDestinazioneTrasformazione(&t, 100, 50);
        ImpostaAngoloTrasformazione(&t, c.angolo);
        ImpostaScalaTrasformazione(&t, 2, 2);
        ImpostaSpecchioTrasformazione(&t, c.specchioX, c.specchioY);
        double x = 1, y = 0;
        TrasformaXY(t, &x, &y);
        ASSERT_TRUE(b->Trasforma(t));
        EXPECT_EQ(b->Tipo(), ENTE_BLOCCO);
        EXPECT_NEAR(b->Inserimento().x, x, 1e-9);
        EXPECT_NEAR(b->Inserimento().y, y, 1e-9);
        EXPECT_NEAR(b->Angolo(), c.angoloAtteso, 1e-12);
        EXPECT_NEAR(b->ScalaX(), c.scalaX, 1e-12);
        EXPECT_NEAR(b->ScalaY(), c.scalaY, 1e-12);
        // The members move with the block and the extents follow them.
        EXPECT_NEAR(b->Estensione().Larghezza() * b->Estensione().Altezza(), 200, 1e-6);
        double cx = 6, cy = 2.5;
        TrasformaXY(t, &cx, &cy);
        EXPECT_NEAR(b->Estensione().CentroX(), cx, 1e-6);
        EXPECT_NEAR(b->Estensione().CentroY(), cy, 1e-6);
    }
}

TEST(TrasformaBlocco, UnCerchioScalatoDiversamenteDiventaUnBloccoEllisse)
{
    CBlocco b("b", 0, 0);
    b.AggiungiEnte(new CCerchio(CPuntoXYZ(3, 4), 1.5));
    b.Ricalcola();
    b.Trasforma(Scala(2, 1));
    ASSERT_EQ(b.enti.GetSize(), 1);
    auto* ellisse = dynamic_cast<CBlocco*>(b.enti[0]);
    ASSERT_NE(ellisse, nullptr);
    EXPECT_TRUE(ellisse->BloccoEllisse());
    EXPECT_TRUE(ellisse->annidato);
    EXPECT_DOUBLE_EQ(Reale(ellisse, ATTRIBUTO_ELLISSE_ASSE_X), 6);
    EXPECT_DOUBLE_EQ(Reale(ellisse, ATTRIBUTO_ELLISSE_ASSE_Y), 3);
    EXPECT_DOUBLE_EQ(Reale(ellisse, ATTRIBUTO_ELLISSE_ROTAZIONE), 0);
    EXPECT_DOUBLE_EQ(Reale(ellisse, ATTRIBUTO_ELLISSE_INIZIO), 0);
    EXPECT_DOUBLE_EQ(Reale(ellisse, ATTRIBUTO_ELLISSE_FINE), 360);
    EXPECT_NEAR(ellisse->Inserimento().x, 6, 1e-9);
    EXPECT_NEAR(ellisse->Inserimento().y, 4, 1e-9);
    // The chords lie on the ellipse and fill its box.
    const CQuadrotto q = ellisse->Estensione();
    EXPECT_NEAR(q.Larghezza(), 6, 1e-3);
    EXPECT_NEAR(q.Altezza(), 3, 0.05);
    for (INT_PTR i = 0; i < ellisse->enti.GetSize(); ++i) {
        const GeometriaEnte& g = ellisse->enti[i]->geometria;
        const double u = (g.x1 - 6) / 3, v = (g.y1 - 4) / 1.5;
        EXPECT_NEAR(u * u + v * v, 1, 1e-9);
    }
}

TEST(TrasformaBlocco, ScalaQuasiUniformeLasciaIlCerchio)
{
    CBlocco b("b", 0, 0);
    b.AggiungiEnte(new CCerchio(CPuntoXYZ(0, 0), 1));
    b.Ricalcola();
    b.Trasforma(Scala(2, 2.0001));
    ASSERT_EQ(b.enti.GetSize(), 1);
    EXPECT_EQ(b.enti[0]->Tipo(), ENTE_CERCHIO);
    EXPECT_NEAR(std::fabs(b.enti[0]->geometria.raggio), 2, 1e-3);
}

TEST(TrasformaBlocco, GliAngoliDegliArchiSeguonoLaScala)
{
    struct Caso
    {
        double inizio, fine, inizioAtteso, fineAtteso;
    } casi[] = {{0, 90, 0, 90}, {45, 135, 63.4349488, 116.5650512}};
    for (const Caso& c : casi) {
        CBlocco b("b", 0, 0);
        b.AggiungiEnte(new CArco(0, 0, 0, 2, c.inizio * PI_GRECO / 180, c.fine * PI_GRECO / 180));
        b.Ricalcola();
        b.Trasforma(Scala(1, 2));
        auto* ellisse = dynamic_cast<CBlocco*>(b.enti[0]);
        ASSERT_NE(ellisse, nullptr);
        EXPECT_NEAR(Reale(ellisse, ATTRIBUTO_ELLISSE_INIZIO), c.inizioAtteso, 1e-6);
        EXPECT_NEAR(Reale(ellisse, ATTRIBUTO_ELLISSE_FINE), c.fineAtteso, 1e-6);
        // The ends of the elliptic arc are the ends of the scaled arc.
        CArrayPunti estremi;
        ellisse->RaccogliEstremi(estremi);
        ASSERT_GE(estremi.GetSize(), 2);
        EXPECT_NEAR(estremi[0].x, 2 * std::cos(c.inizio * PI_GRECO / 180), 1e-9);
        EXPECT_NEAR(estremi[0].y, 4 * std::sin(c.inizio * PI_GRECO / 180), 1e-9);
        const CPuntoXYZ ultimo = estremi[estremi.GetSize() - 1];
        EXPECT_NEAR(ultimo.x, 2 * std::cos(c.fine * PI_GRECO / 180), 1e-9);
        EXPECT_NEAR(ultimo.y, 4 * std::sin(c.fine * PI_GRECO / 180), 1e-9);
    }
}

// The ellipse stays with the other members whatever the pivot, target and turn.
TEST(TrasformaBlocco, LEllisseSegueLaTrasformazioneIntera)
{
    struct Caso
    {
        double pernoX, pernoY, destinazioneX, destinazioneY, angolo;
        short specchioX;
    } casi[] = {{5, 5, 100, 50, 0, 1}, {5, 5, 5, 5, PI_GRECO / 6, 1}, {-3, 2, 40, -7, 1.1, -1}};
    for (const Caso& c : casi) {
        CBlocco b("b", 0, 0);
        b.AggiungiEnte(new CCerchio(CPuntoXYZ(10, 0), 1));
        b.AggiungiEnte(new CArco(10, 0, 0, 1, 0, PI_GRECO / 2));
        b.Ricalcola();
        Trasformazione t;
        InizializzaTrasformazione(&t);
        ImpostaPernoTrasformazione(&t, c.pernoX, c.pernoY);
        ImpostaDestinazioneTrasformazione(&t, c.destinazioneX, c.destinazioneY);
        ImpostaAngoloTrasformazione(&t, c.angolo);
        ImpostaScalaTrasformazione(&t, 2, 1);
        ImpostaSpecchioTrasformazione(&t, c.specchioX, 1);
        b.Trasforma(t);
        double cx = 10, cy = 0;
        TrasformaXY(t, &cx, &cy);
        auto* cerchio = dynamic_cast<CBlocco*>(b.enti[0]);
        auto* arco = dynamic_cast<CBlocco*>(b.enti[1]);
        ASSERT_TRUE(cerchio && arco);
        EXPECT_NEAR(cerchio->Inserimento().x, cx, 1e-9);
        EXPECT_NEAR(cerchio->Inserimento().y, cy, 1e-9);
        EXPECT_NEAR(cerchio->Estensione().CentroX(), cx, 1e-3);
        EXPECT_NEAR(cerchio->Estensione().CentroY(), cy, 1e-3);
        // The arc's ends land where the transform puts the original ends.
        CArrayPunti estremi;
        arco->RaccogliEstremi(estremi);
        double x0 = 11, y0 = 0, x1 = 10, y1 = 1;
        TrasformaXY(t, &x0, &y0);
        TrasformaXY(t, &x1, &y1);
        ASSERT_GE(estremi.GetSize(), 2);
        const CPuntoXYZ a = estremi[0], z = estremi[estremi.GetSize() - 1];
        const bool diritto = a.DistanzaPiana(CPuntoXYZ(x0, y0)) < 1e-6 && z.DistanzaPiana(CPuntoXYZ(x1, y1)) < 1e-6;
        const bool rovescio = a.DistanzaPiana(CPuntoXYZ(x1, y1)) < 1e-6 && z.DistanzaPiana(CPuntoXYZ(x0, y0)) < 1e-6;
        EXPECT_TRUE(diritto || rovescio) << c.angolo;
    }
}

TEST(TrasformaBlocco, CalcolaIngombroInseritoRuotaSulRettangoloMinimo)
{
    auto b = std::unique_ptr<CBlocco>(Rettangolo("r", 0, 0, 10, 2));
    Trasformazione t;
    InizializzaTrasformazione(&t);
    ImpostaAngoloTrasformazione(&t, PI_GRECO / 6);
    b->Trasforma(t);
    b->enti.AngoloIngombroMinimo = -PI_GRECO / 6;
    b->CalcolaIngombroInserito();
    EXPECT_NEAR(b->enti.IngombroAusiliario.Larghezza(), 10, 1e-9);
    EXPECT_NEAR(b->enti.IngombroAusiliario.Altezza(), 2, 1e-9);
    b->enti.AngoloIngombroMinimo = 0;
    b->CalcolaIngombroInserito();
    EXPECT_NEAR(b->enti.IngombroAusiliario.Larghezza(), b->ingombro.Larghezza(), 1e-12);
}

namespace {

// An ellipse block as the ellipse record reads one: chords and the five attributes.
CBlocco* BloccoEllisse(double cx, double cy, double asseX, double asseY, double rotazione, double inizio, double fine)
{
    auto* b = new CBlocco("Ellisse", cx, cy);
    CArrayEnti pezzi;
    const double g = PI_GRECO / 180;
    EXPECT_TRUE(CostruisciEllisse(CPuntoXYZ(cx, cy), asseX, asseY, rotazione * g, inizio * g, fine * g, pezzi));
    for (INT_PTR i = 0; i < pezzi.GetSize(); ++i) b->AggiungiEnte(pezzi[i]);
    b->ImpostaAttributoReale(ATTRIBUTO_ELLISSE_ASSE_X, asseX);
    b->ImpostaAttributoReale(ATTRIBUTO_ELLISSE_ASSE_Y, asseY);
    b->ImpostaAttributoReale(ATTRIBUTO_ELLISSE_ROTAZIONE, rotazione);
    b->ImpostaAttributoReale(ATTRIBUTO_ELLISSE_INIZIO, inizio);
    b->ImpostaAttributoReale(ATTRIBUTO_ELLISSE_FINE, fine);
    b->Ricalcola();
    return b;
}

// The polar angle (degrees, 0..360) of a point on the ellipse the attributes describe, and how far
// the point lies off it (0 on it).
void SullEllisse(CBlocco& e, CPuntoXYZ p, double& polare, double& scarto)
{
    const double a = Reale(&e, ATTRIBUTO_ELLISSE_ASSE_X) / 2, b = Reale(&e, ATTRIBUTO_ELLISSE_ASSE_Y) / 2;
    const double r = Reale(&e, ATTRIBUTO_ELLISSE_ROTAZIONE) * PI_GRECO / 180;
    const CPuntoXYZ c = e.Inserimento();
    const double lx = (p.x - c.x) * std::cos(r) + (p.y - c.y) * std::sin(r);
    const double ly = -(p.x - c.x) * std::sin(r) + (p.y - c.y) * std::cos(r);
    scarto = std::fabs((lx / a) * (lx / a) + (ly / b) * (ly / b) - 1);
    polare = std::atan2(ly, lx) * 180 / PI_GRECO;
    if (polare < 0) polare += 360;
}

// The counter-clockwise sweep from a to b (degrees) holds x.
bool NelGiro(double a, double b, double x)
{
    auto giro = [](double v) { return std::fmod(std::fmod(v, 360) + 360, 360); };
    return giro(x - a) <= giro(b - a) + 1e-6;
}

// Every chord end of the ellipse block lies on the ellipse of its attributes, and an elliptic arc's
// chords lie in its sweep with its ends at the start and end angles: what the record and the DXF
// export write from the attributes is what the drawing shows.
void AttributiComeLeCorde(CBlocco& e, bool arco, const char* caso)
{
    ASSERT_TRUE(e.BloccoEllisse()) << caso;
    const double inizio = Reale(&e, ATTRIBUTO_ELLISSE_INIZIO), fine = Reale(&e, ATTRIBUTO_ELLISSE_FINE);
    std::vector<double> polari;
    for (INT_PTR i = 0; i < e.enti.GetSize(); ++i) {
        const GeometriaEnte& g = e.enti[i]->geometria;
        for (CPuntoXYZ p : {CPuntoXYZ(g.x1, g.y1), CPuntoXYZ(g.x2, g.y2)}) {
            double polare = 0, scarto = 0;
            SullEllisse(e, p, polare, scarto);
            EXPECT_LT(scarto, 1e-6) << caso;
            polari.push_back(polare);
        }
    }
    if (!arco) return;
    for (double p : polari) EXPECT_TRUE(NelGiro(inizio, fine, p)) << caso << ": " << p << " not in " << inizio << ".." << fine;
    const double primo = polari.front(), ultimo = polari.back();
    const bool diritto = std::fabs(std::remainder(primo - inizio, 360)) < 1e-6 && std::fabs(std::remainder(ultimo - fine, 360)) < 1e-6;
    const bool rovescio = std::fabs(std::remainder(primo - fine, 360)) < 1e-6 && std::fabs(std::remainder(ultimo - inizio, 360)) < 1e-6;
    EXPECT_TRUE(diritto || rovescio) << caso << ": ends " << primo << ", " << ultimo << " against " << inizio << ".." << fine;
}

} // namespace

// An ellipse (from a DXF, or a circle of a block scaled unequally) turned, scaled or mirrored keeps
// attributes that describe its chords: they used to keep the first turn, axes and angles, so the
// saved drawing reopened with the ellipse back in its old shape and the DXF export drew it so.
TEST(TrasformaBlocco, LAttributoDellEllisseSegueLeTrasformazioni)
{
    struct Caso
    {
        const char* nome;
        double angolo, scalaX, scalaY;
        short specchioX, specchioY;
    } casi[] = {
        {"turned 90", PI_GRECO / 2, 1, 1, 1, 1},
        {"scaled 2", 0.4, 2, 2, 1, 1},
        {"mirrored x", 0, 1, 1, -1, 1},
        {"mirrored y and turned", 1.1, 1, 1, 1, -1},
        {"unequal 2,1", 0, 2, 1, 1, 1},
        {"turned, unequal, mirrored", 0.7, 1, 3, -1, 1},
    };
    for (const Caso& c : casi) {
        for (bool arco : {false, true}) {
            auto e = std::unique_ptr<CBlocco>(BloccoEllisse(20, 10, 8, 4, 30, arco ? 10 : 0, arco ? 100 : 360));
            Trasformazione t;
            InizializzaTrasformazione(&t);
            ImpostaPernoTrasformazione(&t, 5, -3);
            ImpostaDestinazioneTrasformazione(&t, 40, 7);
            ImpostaAngoloTrasformazione(&t, c.angolo);
            ImpostaScalaTrasformazione(&t, c.scalaX, c.scalaY);
            ImpostaSpecchioTrasformazione(&t, c.specchioX, c.specchioY);
            ASSERT_TRUE(e->Trasforma(t));
            AttributiComeLeCorde(*e, arco, c.nome);
            // Nested in a block, as a DXF insert brings it.
            CBlocco esterno("esterno", 0, 0);
            esterno.AggiungiEnte(BloccoEllisse(20, 10, 8, 4, 30, arco ? 10 : 0, arco ? 100 : 360));
            esterno.Ricalcola();
            esterno.Trasforma(t);
            AttributiComeLeCorde(*static_cast<CBlocco*>(esterno.enti[0]), arco, c.nome);
        }
    }
}

// An arc of a block scaled unequally and mirrored becomes an elliptic arc on the mirrored side.
TEST(TrasformaBlocco, LArcoScalatoESpecchiatoHaGliAngoliDelloSpecchio)
{
    for (short sx : {-1, 1}) {
        for (short sy : {-1, 1}) {
            CBlocco b("b", 0, 0);
            b.AggiungiEnte(new CArco(3, 1, 0, 2, 0.2, 1.4));
            b.Ricalcola();
            Trasformazione t = Scala(1, 2);
            ImpostaSpecchioTrasformazione(&t, sx, sy);
            b.Trasforma(t);
            auto* ellisse = dynamic_cast<CBlocco*>(b.enti[0]);
            ASSERT_NE(ellisse, nullptr);
            AttributiComeLeCorde(*ellisse, true, sx < 0 ? (sy < 0 ? "both" : "x") : (sy < 0 ? "y" : "none"));
        }
    }
}
