// The Navigator's engraving commands on the engine's headless frame: the paths at the V-bit's
// depth, the switch to edge engraving in the middle of a path, single points, the tangent depth
// and its limit; the automatic engraving whose every depth is the distance to the outline,
// checked against Boost.Geometry.
#include <cmath>
#include <cstdlib>
#include <set>

// Boost.Geometry still includes a header Boost marks as deprecated.
#define BOOST_ALLOW_DEPRECATED_HEADERS
#include <boost/geometry.hpp>

#include "blocks/CBlocco.h"
#include "commands_catalogue/SupportoCatalogo.h"
#include "document/CVantrelDoc.h"
#include "entities/CArco.h"
#include "entities/CCerchio.h"
#include "entities/CEnte.h"
#include "entities/CSegmento.h"
#include "ui/ModelliDialoghiCondivisi.h"
#include "platform/ui/CWinApp.h"
#include "support/Messaggi.h"

namespace {
namespace bg = boost::geometry;
using PuntoBg = bg::model::d2::point_xy<double>;
using LineaBg = bg::model::linestring<PuntoBg>;

class ComandiIncisione : public ConCatalogo
{
protected:
    void SetUp() override
    {
        ConCatalogo::SetUp();
        G().LivelloNavigatore = 1;
        G().ParametroIncisione = 5;
        G().MassimoNavigatore = 3;
        G().ValoreNavigatoreUsato = 2;
        G().ModoNavigatore = 33131;
    }
    // The entities on the engraving layer.
    std::vector<CEnte*> Incisi()
    {
        std::vector<CEnte*> r;
        for (CEnte* e : Presenti(doc))
            if (e->numeroLivello == 1) r.push_back(e);
        return r;
    }
};

CPuntoXYZ Inizio(CEnte* e)
{
    CPuntoXYZ p;
    e->PuntoIniziale(p);
    return p;
}

CPuntoXYZ Fine(CEnte* e)
{
    CPuntoXYZ p;
    e->PuntoFinale(p);
    return p;
}
} // namespace

TEST_F(ComandiIncisione, SenzaParametriNonParte)
{
    G().ParametroIncisione = 0;
    const int prima = G().Comando;
    Avvia(33060);
    EXPECT_EQ(G().Comando, prima);
    // Without the engraving layer it does not start either while the parameters stay unset.
    G().LivelloNavigatore = 7;
    Avvia(33061);
    EXPECT_EQ(G().Comando, prima);
}

TEST_F(ComandiIncisione, PercorsoLiberoESpigoloAMetaStrada)
{
    Avvia(33060);
    ASSERT_EQ(G().Comando, 33060);
    Clic(CPuntoXYZ(0, 0, 0));
    Clic(CPuntoXYZ(10, 0, 0));
    Clic(CPuntoXYZ(10, 10, 0));
    auto incisi = Incisi();
    ASSERT_EQ(incisi.size(), 2u);
    EXPECT_EQ(incisi[0]->Tipo(), ENTE_SEGMENTO);
    EXPECT_DOUBLE_EQ(Inizio(incisi[0]).z, 2);
    EXPECT_DOUBLE_EQ(Fine(incisi[0]).z, 2);
    // The path goes on from the last point.
    EXPECT_DOUBLE_EQ(Inizio(incisi[1]).x, 10);
    EXPECT_DOUBLE_EQ(Inizio(incisi[1]).y, 0);
    // Edge engraving now: the start point stays, the next segment ends at depth 0, auxiliary.
    Avvia(33062);
    EXPECT_EQ(G().Comando, 33062);
    EXPECT_EQ(G().PassiDati(), 1);
    // Its points snap to entity ends; here the cursor's point is taken as it is.
    EXPECT_EQ(G().BasePunto, BP_FINE_ENTE);
    G().ImpostaBasePunto(BP_CURSORE);
    Clic(CPuntoXYZ(0, 0, 0));
    incisi = Incisi();
    ASSERT_EQ(incisi.size(), 3u);
    EXPECT_DOUBLE_EQ(Inizio(incisi[2]).x, 10);
    EXPECT_DOUBLE_EQ(Inizio(incisi[2]).y, 10);
    EXPECT_NEAR(Fine(incisi[2]).x, 0, 1e-9);
    EXPECT_DOUBLE_EQ(Fine(incisi[2]).z, 0);
    EXPECT_NE(incisi[2]->geometria.flag & FLAG_AUSILIARIO, 0);
    // One undo step an element.
    EXPECT_TRUE(doc->Annulla());
    EXPECT_EQ(Incisi().size(), 2u);
}

TEST_F(ComandiIncisione, PuntiSingoliEProfonditaTangente)
{
    Avvia(33060);
    G().ImpostaModoNavigatore(33134);
    Clic(CPuntoXYZ(5, 5, 0));
    Clic(CPuntoXYZ(6, 5, 0));
    auto incisi = Incisi();
    ASSERT_EQ(incisi.size(), 2u);
    EXPECT_EQ(incisi[0]->Tipo(), ENTE_PUNTO);
    EXPECT_EQ(G().PassiDati(), 0); // restarted after each point

    // The tangent depth: the circle at the point touching the edge at y = 0, limited to 3.
    Aggiungi(new CSegmento(CPuntoXYZ(-100, 0, 0), CPuntoXYZ(100, 0, 0)))->numeroLivello = 0;
    Avvia(33061);
    G().ImpostaModoNavigatore(33131);
    Clic(CPuntoXYZ(0, 5, 0));
    Clic(CPuntoXYZ(10, 2, 0));
    Clic(CPuntoXYZ(20, 8, 0));
    incisi = Incisi();
    ASSERT_EQ(incisi.size(), 4u);
    EXPECT_NEAR(Fine(incisi[2]).z, 2, 1e-9);
    EXPECT_NEAR(Fine(incisi[3]).z, 3, 1e-9); // 8 limited to the largest depth
}

TEST_F(ComandiIncisione, AutomaticoSullAnelloEProfonditaComeBoost)
{
    // A ring of radii 10 and 6 with radius 5: the middle circle of radius 8 at z = 2.
    Aggiungi(new CCerchio(0, 0, 0, 10))->numeroLivello = 0;
    Aggiungi(new CCerchio(0, 0, 0, 6))->numeroLivello = 0;
    // Angles 0 and 200 are asked again.
    Avvia(33063, {"5|0", "5|200", "5|90"});
    ASSERT_EQ(G().Comando, 33063);
    Clic(CPuntoXYZ(10, 0, 0));
    auto incisi = Incisi();
    ASSERT_FALSE(incisi.empty());
    for (CEnte* e : incisi) {
        CPuntoXYZ a = Inizio(e);
        EXPECT_NEAR(std::hypot(a.x, a.y), 8, 1e-3);
        EXPECT_NEAR(a.z, 2, 1e-3);
    }
    EXPECT_TRUE(doc->Annulla());
    EXPECT_TRUE(Incisi().empty());
}

// On first use the automatic engraving offers radius 0 and angle 175; what the user gives is
// offered the next time.
TEST_F(ComandiIncisione, AutomaticoPropone0E175AlPrimoUso)
{
    AfxGetApp()->WriteProfileString("", "IncisioneAutoRaggio", nullptr);
    AfxGetApp()->WriteProfileString("", "IncisioneAutoAngolo", nullptr);
    const auto offerti = [this](bool conferma) {
        std::vector<double> valori;
        DialoghiRegistrati dialoghi;
        dialoghi.RegistraProssimo([&](CWnd& w) {
            for (int riga = 0; riga < 2; ++riga)
                valori.push_back(std::atof(TestoControllo(w, kRigheDescrizioneFinestra[riga].formula)));
            if (conferma) {
                ImpostaTestoControllo(w, kRigheDescrizioneFinestra[0].formula, "2.5");
                ImpostaTestoControllo(w, kRigheDescrizioneFinestra[1].formula, "120");
                CliccaControllo(w, IDOK);
            } else {
                CliccaControllo(w, IDCANCEL);
            }
        });
        G().AvviaComando(33063);
        return valori;
    };
    EXPECT_EQ(offerti(true), (std::vector<double>{0, 175}));
    EXPECT_EQ(offerti(false), (std::vector<double>{2.5, 120}));
    AfxGetApp()->WriteProfileString("", "IncisioneAutoRaggio", nullptr);
    AfxGetApp()->WriteProfileString("", "IncisioneAutoAngolo", nullptr);
}

TEST_F(ComandiIncisione, AutomaticoSuSegmentiProfonditaDistanzaDalContorno)
{
    // A convex outline of segments: every traced z is the distance to the outline.
    const double esterno[][2] = {{0, 0}, {60, 0}, {70, 20}, {40, 40}, {0, 30}};
    LineaBg anello;
    for (int i = 0; i < 5; ++i) {
        const int j = (i + 1) % 5;
        Aggiungi(new CSegmento(CPuntoXYZ(esterno[i][0], esterno[i][1], 0), CPuntoXYZ(esterno[j][0], esterno[j][1], 0)))
            ->numeroLivello = 0;
        bg::append(anello, PuntoBg(esterno[i][0], esterno[i][1]));
    }
    bg::append(anello, PuntoBg(esterno[0][0], esterno[0][1]));
    Avvia(33063, {"50|90"});
    Clic(CPuntoXYZ(30, 0, 0));
    const auto incisi = Incisi();
    ASSERT_FALSE(incisi.empty());
    int controllati = 0;
    for (CEnte* e : incisi)
        for (const CPuntoXYZ& p : {Inizio(e), Fine(e)}) {
            EXPECT_NEAR(p.z, bg::distance(PuntoBg(p.x, p.y), anello), 1e-3) << p.x << " " << p.y;
            ++controllati;
        }
    EXPECT_GT(controllati, 4);
}

// "Cava parallela" asks the radius alone and pockets the picked outline by parallel passes: a
// 20 x 20 square with radius 2 gives the squares 2, 4, 6 and 8 inside it (its centre is 10 deep),
// one undo step.
TEST_F(ComandiIncisione, CavaParallelaPassateADistanzeMultiple)
{
    const double v[][2] = {{0, 0}, {20, 0}, {20, 20}, {0, 20}};
    LineaBg anello;
    for (int i = 0; i < 4; ++i) {
        const int j = (i + 1) % 4;
        Aggiungi(new CSegmento(CPuntoXYZ(v[i][0], v[i][1], 0), CPuntoXYZ(v[j][0], v[j][1], 0)))->numeroLivello = 0;
        bg::append(anello, PuntoBg(v[i][0], v[i][1]));
    }
    bg::append(anello, PuntoBg(v[0][0], v[0][1]));
    Avvia(33957, {"2"});
    ASSERT_EQ(G().Comando, 33957);
    Clic(CPuntoXYZ(10, 0, 0));
    const auto incisi = Incisi();
    ASSERT_FALSE(incisi.empty());
    std::set<int> passate;
    for (CEnte* e : incisi)
        for (const CPuntoXYZ& p : {Inizio(e), Fine(e)}) {
            const double d = bg::distance(PuntoBg(p.x, p.y), anello);
            const int k = static_cast<int>(std::lround(d / 2));
            EXPECT_NEAR(d, 2.0 * k, 1e-3) << p.x << " " << p.y;
            passate.insert(k);
        }
    EXPECT_EQ(passate, (std::set<int>{1, 2, 3, 4}));
    EXPECT_TRUE(doc->Annulla());
    EXPECT_TRUE(Incisi().empty());
}

TEST_F(ComandiIncisione, AnteprimaDelTrattoEDellImpronta)
{
    G().PassoNavigatore = 0.25;
    Avvia(33060);
    ASSERT_EQ(G().Comando, 33060);
    // Before the first point: the footprint at the cursor, radius the current depth.
    Muovi(CPuntoXYZ(5, 5, 0));
    EXPECT_EQ(v->schermo.count("cerchio 5.0000 5.0000 5.0000 5.0000 2.0000"), 1u);
    EXPECT_EQ(G().TestoValore, "(0.25) R");
    // After it: the segment to the cursor as well; the last pictures are gone.
    Clic(CPuntoXYZ(0, 0, 0));
    Muovi(CPuntoXYZ(10, 0, 0));
    EXPECT_EQ(v->schermo.count("cerchio 5.0000 5.0000 5.0000 5.0000 2.0000"), 0u);
    EXPECT_EQ(v->schermo.count("cerchio 10.0000 0.0000 10.0000 0.0000 2.0000"), 1u);
    // The segment from the first point (its depth 2 widening its extents) to the cursor.
    EXPECT_EQ(v->schermo.count("ente -2.0000 -2.0000 10.0000 2.0000 0.0000"), 1u);
}

// Outlines with a reflex corner: the axis there is a parabola, fitted by arcs that join between
// its samples a little off it; every traced z is still the distance to the outline (the depth was
// the distance to the farther site before, up to 0.008 too deep at a radius of 2.5).
TEST_F(ComandiIncisione, AutomaticoConSpigoloRientranteProfonditaDistanzaDalContorno)
{
    // Side by side: a channel 20 high, then one 5 high (the parabola's apex at a radius of 2.5).
    const double alti[] = {20, 5};
    size_t giaIncisi = 0;
    for (int k = 0; k < 2; ++k) {
        const double alto = alti[k], x0 = 100.0 * k;
        SCOPED_TRACE(alto);
        const double esterno[][2] = {{x0, 0}, {x0 + 60, 0}, {x0 + 60, 40}, {x0 + 30, 40}, {x0 + 30, alto}, {x0, alto}};
        const int n = 6;
        LineaBg anello;
        for (int i = 0; i < n; ++i) {
            const int j = (i + 1) % n;
            Aggiungi(new CSegmento(CPuntoXYZ(esterno[i][0], esterno[i][1], 0), CPuntoXYZ(esterno[j][0], esterno[j][1], 0)))
                ->numeroLivello = 0;
            bg::append(anello, PuntoBg(esterno[i][0], esterno[i][1]));
        }
        bg::append(anello, PuntoBg(esterno[0][0], esterno[0][1]));
        Avvia(33063, {"50|90"});
        Clic(CPuntoXYZ(x0 + 30, 0, 0));
        int curvi = 0, controllati = 0;
        const auto incisi = Incisi();
        ASSERT_GT(incisi.size(), giaIncisi);
        for (size_t q = giaIncisi; q < incisi.size(); ++q) {
            CEnte* e = incisi[q];
            if (e->Tipo() == ENTE_ARCO) ++curvi;
            for (const CPuntoXYZ& p : {Inizio(e), Fine(e)}) {
                EXPECT_NEAR(p.z, bg::distance(PuntoBg(p.x, p.y), anello), 2e-4) << p.x << " " << p.y;
                ++controllati;
            }
        }
        EXPECT_GT(curvi, 2); // the parabola's arcs
        EXPECT_GT(controllati, 10);
        giaIncisi = incisi.size();
    }
}

// The same reflex corners: the fitted arcs join on the axis, where the corner and the outline
// across are equally far (between samples kept 1 apart the joins fell up to 0.004 off it).
TEST_F(ComandiIncisione, AutomaticoConSpigoloRientranteGiunzioniSullAsse)
{
    const double alti[] = {20, 5, 1};
    size_t giaIncisi = 0;
    for (int k = 0; k < 3; ++k) {
        const double alto = alti[k], x0 = 100.0 * k;
        SCOPED_TRACE(alto);
        const double esterno[][2] = {{x0, 0}, {x0 + 60, 0}, {x0 + 60, 40}, {x0 + 30, 40}, {x0 + 30, alto}, {x0, alto}};
        const int n = 6, spigolo = 4;
        std::vector<LineaBg> lati;
        for (int i = 0; i < n; ++i) {
            const int j = (i + 1) % n;
            Aggiungi(new CSegmento(CPuntoXYZ(esterno[i][0], esterno[i][1], 0), CPuntoXYZ(esterno[j][0], esterno[j][1], 0)))
                ->numeroLivello = 0;
            lati.push_back(LineaBg{PuntoBg(esterno[i][0], esterno[i][1]), PuntoBg(esterno[j][0], esterno[j][1])});
        }
        Avvia(33063, {"50|90"});
        Clic(CPuntoXYZ(x0 + 30, 0, 0));
        const PuntoBg angolo(esterno[spigolo][0], esterno[spigolo][1]);
        int vicinoAllAngolo = 0;
        const auto incisi = Incisi();
        ASSERT_GT(incisi.size(), giaIncisi);
        for (size_t q = giaIncisi; q < incisi.size(); ++q)
            for (const CPuntoXYZ& p : {Inizio(incisi[q]), Fine(incisi[q])}) {
                const PuntoBg pb(p.x, p.y);
                const double daAngolo = bg::distance(pb, angolo);
                // The sides not meeting at the corner: the nearest of them is the other site.
                double daAltri = 1e300, daTutti = 1e300;
                for (int i = 0; i < n; ++i) {
                    const double di = bg::distance(pb, lati[static_cast<size_t>(i)]);
                    daTutti = std::min(daTutti, di);
                    if (i != spigolo && i != spigolo - 1) daAltri = std::min(daAltri, di);
                }
                // The corner alone nearest among the sides' lines: inside its wedge, off the
                // lines normal to its sides (those records are straight).
                const double daLati = std::max(std::fabs(p.x - angolo.x()), std::fabs(p.y - angolo.y()));
                if (daAngolo > daTutti + 1e-3 || daLati > daAngolo - 1e-3) continue;
                ++vicinoAllAngolo;
                EXPECT_NEAR(daAltri, daAngolo, 4e-4) << p.x << " " << p.y;
            }
        EXPECT_GT(vicinoAllAngolo, 3);
        giaIncisi = incisi.size();
    }
}

// "Automatico" on what has no closed outline of its own traces nothing and says why: on a block
// (a text turned into entities is one) it names the explosion, on an open line that it is open;
// picked or selected alike.
TEST_F(ComandiIncisione, AutomaticoSenzaContornoChiusoLoDice)
{
    auto* blocco = new CBlocco("Lettera", 0, 0);
    const double v[][2] = {{0, 0}, {20, 0}, {20, 20}, {0, 20}};
    for (int k = 0; k < 4; ++k) {
        auto* s = new CSegmento(CPuntoXYZ(v[k][0], v[k][1], 0), CPuntoXYZ(v[(k + 1) % 4][0], v[(k + 1) % 4][1], 0));
        s->numeroLivello = 0;
        blocco->AggiungiEnte(s);
    }
    blocco->Ricalcola();
    Aggiungi(blocco)->numeroLivello = 0;
    Aggiungi(new CSegmento(CPuntoXYZ(0, 50, 0), CPuntoXYZ(40, 50, 0)))->numeroLivello = 0;
    MessaggiRegistrati messaggi;
    Avvia(33063, {"5|90"});
    ASSERT_EQ(G().Comando, 33063);
    Clic(CPuntoXYZ(10, 0, 0));
    ASSERT_EQ(messaggi.Testi().size(), 1u);
    EXPECT_NE(messaggi.Testi()[0].Find("Blocchi > Esplode"), -1) << messaggi.Testi()[0].GetString();
    Clic(CPuntoXYZ(20, 50, 0));
    ASSERT_EQ(messaggi.Testi().size(), 2u);
    EXPECT_NE(messaggi.Testi()[1].Find("chiuso"), -1) << messaggi.Testi()[1].GetString();
    EXPECT_TRUE(Incisi().empty());
    G().Esc();
    // The block selected: the command runs at once and says the same.
    blocco->Evidenzia(true);
    doc->AggiornaSelezione(false);
    ASSERT_GT(doc->contaSelezionati, 0);
    Avvia(33063, {"5|90"});
    ASSERT_EQ(messaggi.Testi().size(), 3u);
    EXPECT_NE(messaggi.Testi()[2].Find("Blocchi > Esplode"), -1) << messaggi.Testi()[2].GetString();
    EXPECT_TRUE(Incisi().empty());
}
