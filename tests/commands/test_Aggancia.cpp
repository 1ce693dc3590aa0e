// Snapping and picking on two crossing segments and a circle, through clicks and the idle snap.
#include <gtest/gtest.h>

#include <random>

#include "ComandiProva.h"
#include "document/IndiceEnti.h"
#include "entities/CArco.h"
#include "entities/CCerchio.h"
#include "platform/ui/ProvaDialoghi.h"
#include "ui/ModelliDialoghiCondivisi.h"

namespace {

// Fills layer 0 with three entities at indexes 0 to 2, so whatever a test adds starts at index 3.
// The one-point command is left running, and since it goes back to its first step after each
// point, a test can probe or click repeatedly.
class Aggancio : public ConUnDisegno
{
protected:
    void SetUp() override
    {
        // A fatal assertion in the base SetUp returns only from that function, so the failure has
        // to be checked here before doc is used.
        ConUnDisegno::SetUp();
        if (HasFatalFailure()) return;
        // Two segments crossing at (100, 100), sharing no end; a circle of radius 20 at (250, 100).
        s1 = new CSegmento(CPuntoXYZ(50, 100), CPuntoXYZ(150, 100));
        // Both segments have their midpoint at the crossing, (100, 100).
        s2 = new CSegmento(CPuntoXYZ(100, 50), CPuntoXYZ(100, 150));
        c = new CCerchio(CPuntoXYZ(250, 100), 20);
        ASSERT_TRUE(doc->AggiungiEnte(s1));
        ASSERT_TRUE(doc->AggiungiEnte(s2));
        ASSERT_TRUE(doc->AggiungiEnte(c));
        a.G().AvviaComando(ID_PUNTO);
    }
    // The point the one-point command would take at the click.
    CPuntoXYZ Punto(CPuntoXYZ clic)
    {
        // Calls the snap directly instead of clicking, so no marker entity is added and the
        // drawing stays the same between probes. A failed snap gives (-1, -1), outside the visible
        // area.
        CGestoreComandi& g = a.G();
        a.Muovi(v, clic);
        // The move went through whole pixels and may have changed this point, so the exact click
        // is written back before snapping.
        g.PuntiPasso[0] = clic;
        EXPECT_EQ(g.IndicePasso, 0);
        return g.Aggancia(true) ? g.PuntiPasso[0] : CPuntoXYZ(-1, -1);
    }
    CSegmento* s1 = nullptr;
    CSegmento* s2 = nullptr;
    CCerchio* c = nullptr;
};

} // namespace

TEST_F(Aggancio, OgniModoSuDueSegmentiEUnCerchio)
{
    struct Caso
    {
        int modo;
        CPuntoXYZ clic;
        bool riesce;
        CPuntoXYZ atteso;
    };
    // Each click lies a few units off its target. The end mode goes from (58, 103) to the nearer
    // end of s1; gravity drops (80, 104) straight onto the segment at (80, 100); the midpoint mode
    // on the circle gives (270, 100), its centre plus the radius. Nothing lies near (390, 290), so
    // that snap must fail.
    const Caso casi[] = {
        {BP_CURSORE, {61, 103}, true, {61, 103}},
        {BP_FINE_ENTE, {58, 103}, true, {50, 100}},
        {BP_META_ENTE, {96, 140}, true, {100, 100}},
        {BP_META_ENTE, {268, 103}, true, {270, 100}},
        {BP_CENTRO, {268, 103}, true, {250, 100}},
        {BP_GRAVITATO, {80, 104}, true, {80, 100}},
        {BP_FINE_ENTE, {390, 290}, false, {}},
    };
    for (const Caso& k : casi) {
        SCOPED_TRACE(k.modo);
        a.G().BasePunto = k.modo;
        const size_t suoni = a.suoni.size();
        const CPuntoXYZ p = Punto(k.clic);
        if (!k.riesce) {
            // A failed snap makes exactly one sound and a successful one none; the returned point
            // means nothing here, so its checks are skipped.
            EXPECT_EQ(a.suoni.size(), suoni + 1);
            continue;
        }
        EXPECT_NEAR(p.x, k.atteso.x, 1e-9);
        EXPECT_NEAR(p.y, k.atteso.y, 1e-9);
        EXPECT_EQ(a.suoni.size(), suoni);
    }
}

TEST_F(Aggancio, IntersezioneInDueClic)
{
    CGestoreComandi& g = a.G();
    g.ImpostaBasePunto(BP_INTERSEZIONE);
    // Only s1 is near this point; the click stores it and must not complete the step, hence still
    // three entities.
    a.Clic(v, CPuntoXYZ(70, 101));
    EXPECT_EQ(g.IntersezioneAperta, 1);
    EXPECT_EQ(EntiVivi(doc), 3);
    EXPECT_EQ(Beep500(a.suoni), 0);
    // The first entity shows highlighted while the second is awaited.
    EXPECT_EQ(v->schermo.count("ente 50.0000 100.0000 150.0000 100.0000 0.0000"), 1u);
    // Near s2 only, so the pair is complete and the command runs.
    a.Clic(v, CPuntoXYZ(101, 130));
    EXPECT_EQ(g.IntersezioneAperta, 0);
    ASSERT_EQ(EntiVivi(doc), 4);
    // The first entity after the fixture's three; the command starts its marker segment at the
    // snapped point, so its initial point is the crossing.
    CEnte* nuovo = doc->livelli[0]->enti[3];
    CPuntoXYZ p;
    nuovo->PuntoIniziale(p);
    EXPECT_NEAR(p.x, 100, 1e-9);
    EXPECT_NEAR(p.y, 100, 1e-9);
    // A right click between the two clicks cancels the first pick only.
    a.Clic(v, CPuntoXYZ(70, 101));
    EXPECT_EQ(g.IntersezioneAperta, 1);
    // The command itself must survive: only the open intersection is dropped, and the highlight of
    // s1 is erased by a second drawing.
    a.Destro(v);
    EXPECT_EQ(g.IntersezioneAperta, 0);
    EXPECT_EQ(g.Comando, ID_PUNTO);
    EXPECT_EQ(v->SulloSchermo(), 1); // the cursor cross only
}

TEST_F(Aggancio, IntersezioneConIlCerchioPrendeQuellaVicinaAlSecondoClic)
{
    // Runs through the circle's centre, so it cuts the circle at x = 230 and x = 270.
    auto* s = new CSegmento(CPuntoXYZ(200, 100), CPuntoXYZ(300, 100));
    ASSERT_TRUE(doc->AggiungiEnte(s));
    CGestoreComandi& g = a.G();
    g.BasePunto = BP_INTERSEZIONE;
    a.Clic(v, CPuntoXYZ(250, 120));
    EXPECT_EQ(g.IntersezioneAperta, 1);
    // 5 units from x = 230 and 45 from x = 270, so the left crossing is expected.
    a.Clic(v, CPuntoXYZ(225, 101));
    ASSERT_EQ(EntiVivi(doc), 5);
    CPuntoXYZ p;
    // Index 3 is the segment added above, so the marker is at 4.
    doc->livelli[0]->enti[4]->PuntoIniziale(p);
    EXPECT_NEAR(p.x, 230, 1e-9);
    EXPECT_NEAR(p.y, 100, 1e-9);
}

TEST_F(Aggancio, AutomaticoAllAngoloCondivisoEAlPuntoMedio)
{
    // Two segments meeting at (300, 250): the shared end, owned by the segment nearer the cursor.
    auto* a1 = new CSegmento(CPuntoXYZ(250, 250), CPuntoXYZ(300, 250));
    auto* a2 = new CSegmento(CPuntoXYZ(300, 250), CPuntoXYZ(300, 200));
    ASSERT_TRUE(doc->AggiungiEnte(a1));
    ASSERT_TRUE(doc->AggiungiEnte(a2));
    CGestoreComandi& g = a.G();
    g.BasePunto = BP_AUTOMATICO;
    // The click is 1 unit from a2 and 4 from a1, so a2 must be reported as the owner of the shared
    // end.
    CPuntoXYZ p = Punto(CPuntoXYZ(299, 246));
    EXPECT_NEAR(p.x, 300, 1e-9);
    EXPECT_NEAR(p.y, 250, 1e-9);
    EXPECT_EQ(g.AgganciaTrovato, BP_FINE_ENTE);
    EXPECT_EQ(g.EntiPasso[0], a2);
    // In the middle of a segment with no end inside the square: its midpoint.
    p = Punto(CPuntoXYZ(275, 255));
    // Both ends of a1 are 25 units away along x, beyond the reach of 20, while the midpoint (275,
    // 250) is 5 units below.
    EXPECT_EQ(g.AgganciaTrovato, BP_META_ENTE);
    EXPECT_NEAR(p.x, 275, 1e-9);
    // A crossing away from ends and midpoints.
    auto* a3 = new CSegmento(CPuntoXYZ(120, 60), CPuntoXYZ(120, 180));
    ASSERT_TRUE(doc->AggiungiEnte(a3));
    // The crossing with s1 at (120, 100) is about 2 units away; the midpoint of a3, (120, 120), is
    // about 18 away and loses.
    p = Punto(CPuntoXYZ(121, 102));
    EXPECT_NEAR(p.x, 120, 1e-9);
    EXPECT_NEAR(p.y, 100, 1e-9);
    EXPECT_EQ(g.AgganciaTrovato, TROVATO_INTERSEZIONE);
}

TEST_F(Aggancio, PickRangeLimitaIlQuadratoDiRicerca)
{
    // The visible area is 400 wide: with PickRange 20 the square reaches 20 units from the cursor.
    CGestoreComandi& g = a.G();
    g.BasePunto = BP_AUTOMATICO;
    // The end of s1 at x = 50 is exactly 20 units away, so the limit itself still counts; from x =
    // 29 it is 21 away and the click stays where it was.
    CPuntoXYZ p = Punto(CPuntoXYZ(30, 90));
    EXPECT_NEAR(p.x, 50, 1e-9);
    p = Punto(CPuntoXYZ(29, 90));
    EXPECT_NEAR(p.x, 29, 1e-9);
    // With nothing found, the result keeps the automatic mode's own value.
    EXPECT_EQ(g.AgganciaTrovato, BP_AUTOMATICO);
    // A larger value narrows the search: at 40 the same end, 20 units away, is out of reach. The
    // new value must take effect at the next snap.
    AfxGetApp()->WriteProfileInt("", "PickRange", 40);
    p = Punto(CPuntoXYZ(30, 90));
    EXPECT_NEAR(p.x, 30, 1e-9);
    // Put back because the setting belongs to the application's profile, not to this test's
    // objects.
    AfxGetApp()->WriteProfileInt("", "PickRange", 20);
}

TEST_F(Aggancio, IlSnapAlMinimoNonSuonaEDisegnaIlPuntoTrovato)
{
    CGestoreComandi& g = a.G();
    g.BasePunto = BP_AUTOMATICO;
    a.Muovi(v, CPuntoXYZ(52, 103));
    // True asks for the idle snap, which moves the point to the end of s1. The mark drawn by the
    // ordinary move must be erased, leaving one picture.
    g.MuoviCursore(v, CPuntoXYZ(52, 103), true);
    EXPECT_NEAR(g.PuntiPasso[0].x, 50, 1e-9);
    EXPECT_EQ(v->SulloSchermo(), 1);
    // Nothing is within reach here; the idle snap keeps the cursor's point and, unlike a click,
    // stays silent.
    g.MuoviCursore(v, CPuntoXYZ(150, 250), true);
    EXPECT_NEAR(g.PuntiPasso[0].x, 150, 1e-9);
    EXPECT_EQ(v->SulloSchermo(), 1);
    EXPECT_EQ(Beep500(a.suoni), 0);
}

TEST_F(Aggancio, TastieraPolareConRelativeAttivo)
{
    CGestoreComandi& g = a.G();
    g.AvviaComando(ID_LINEA);
    a.Clic(v, CPuntoXYZ(5, 5));
    DialoghiRegistrati dialoghi;
    // "Relative" (3, 4) first, then the polar entry: angle 90, distance 10.
    dialoghi.RegistraProssimo([](CWnd& d) {
        ImpostaTestoControllo(d, kRigheDescrizioneFinestra[0].formula, "3");
        ImpostaTestoControllo(d, kRigheDescrizioneFinestra[1].formula, "4");
        CliccaControllo(d, IDOK);
    });
    g.ImpostaCoordinate(COORDINATE_RELATIVE);
    EXPECT_EQ(g.ModoCoordinate, COORDINATE_RELATIVE);
    dialoghi.RegistraProssimo([](CWnd& d) {
        ImpostaTestoControllo(d, kRigheDescrizioneFinestra[0].formula, "90");
        ImpostaTestoControllo(d, kRigheDescrizioneFinestra[1].formula, "10");
        CliccaControllo(d, IDOK);
    });
    g.ImpostaBasePunto(BP_TASTIERA_POLARE);
    // The typed point was taken at once and the mode fell back to the plain cursor.
    EXPECT_EQ(g.BasePunto, BP_CURSORE);
    ASSERT_EQ(EntiVivi(doc), 4);
    CPuntoXYZ p, q;
    doc->livelli[0]->enti[3]->PuntoIniziale(p);
    doc->livelli[0]->enti[3]->PuntoFinale(q);
    EXPECT_NEAR(p.x, 5, 1e-9);
    EXPECT_NEAR(q.x, 5, 1e-9);
    // From (5, 5), angle 90 and distance 10 give (5, 15). Adding the relative offset (3, 4) as
    // well would give (8, 19).
    EXPECT_NEAR(q.y, 15, 1e-9);
    // A cancelled form enters nothing.
    a.Clic(v, CPuntoXYZ(5, 5));
    // No handler is queued for this form. The first point stays entered, so the command still
    // waits for its second at step 0.
    g.ImpostaBasePunto(BP_TASTIERA);
    EXPECT_EQ(EntiVivi(doc), 4);
    EXPECT_EQ(g.IndicePasso, 0);
}

TEST_F(Aggancio, SoloXTieneLaYDelPuntoPrecedente)
{
    CGestoreComandi& g = a.G();
    g.AvviaComando(ID_LINEA);
    g.SoloX = true;
    a.Clic(v, CPuntoXYZ(0, 7));
    // The lock shows while moving, not just at the click: y = 90 is replaced by the first point's
    // 7.
    a.Muovi(v, CPuntoXYZ(40, 90));
    EXPECT_NEAR(g.PuntiPasso[0].y, 7, 1e-9);
    a.Clic(v, CPuntoXYZ(40, 90));
    CPuntoXYZ q;
    doc->livelli[0]->enti[3]->PuntoFinale(q);
    EXPECT_NEAR(q.x, 40, 1e-9);
    EXPECT_NEAR(q.y, 7, 1e-9);
}

TEST_F(Aggancio, IlFiltroDiSelezioneComeTabella)
{
    struct Caso
    {
        int id;
        int prima;
        int dopo;
    };
    // The first command clears a full filter and turns any other value, even 0 or 0x4, into a full
    // one. The others flip bits: 0x4 leaves 0xFFB of 0xFFF, 0x840 leaves 0x7BF, and 0x200 is set
    // from 0. The last one must change nothing.
    const Caso casi[] = {
        {32874, 0xFFF, 0}, {32874, 0, 0xFFF}, {32874, 0x4, 0xFFF}, {32878, 0xFFF, 0xFFB},
        {32885, 0xFFF, 0x7BF}, {32883, 0, 0x200}, {32899, 0x12, 0x12},
    };
    CGestoreComandi& g = a.G();
    for (const Caso& k : casi) {
        g.FiltroTipi = k.prima;
        g.FiltroSelezione(k.id);
        EXPECT_EQ(g.FiltroTipi, k.dopo) << k.id;
    }
    // With only arcs admitted, a pick of segments and arcs finds no segment.
    auto* arco = new CArco(CPuntoXYZ(100, 250), 20, 0, 3.14159);
    ASSERT_TRUE(doc->AggiungiEnte(arco));
    g.FiltroTipi = ENTE_ARCO;
    g.AvviaComando(ID_PICK);
    // This click falls on s1, which the command accepts but the filter does not, so the step stays
    // at 1 with one beep.
    a.Clic(v, CPuntoXYZ(80, 101));
    EXPECT_EQ(g.IndicePasso, 1);
    EXPECT_EQ(Beep500(a.suoni), 1);
    // Next to the arc's start at (120, 250). Steps count down, so the entity is stored at index 1
    // and the point is awaited at 0.
    a.Clic(v, CPuntoXYZ(120, 251));
    EXPECT_EQ(g.IndicePasso, 0);
    EXPECT_EQ(g.EntiPasso[1], arco);
}

TEST_F(Aggancio, AutomaticoConLIndiceComeLaScansione)
{
    // Thousands of entities, so that the layer is searched through its index, against the scan.
    std::mt19937 caso(5);
    // A fixed seed gives the same drawing and clicks at every run, so a failing k can be repeated.
    std::uniform_real_distribution<double> u(0, 400);
    for (int i = 0; i < 3000; ++i) {
        const double x = u(caso), y = u(caso);
        // Out of every five entities, one is a circle, one an arc and three are short segments.
        CEnte* e = i % 5 == 0 ? static_cast<CEnte*>(new CCerchio(CPuntoXYZ(x, y), 1 + u(caso) / 100))
                   : i % 5 == 1 ? static_cast<CEnte*>(new CArco(CPuntoXYZ(x, y), 2, 0.5, 2.5))
                                : static_cast<CEnte*>(new CSegmento(CPuntoXYZ(x, y), CPuntoXYZ(x + u(caso) / 20, y + 3)));
        ASSERT_TRUE(doc->AggiungiEnte(e));
    }
    CGestoreComandi& g = a.G();
    const INT_PTR soglia = SogliaIndiceEnti();
    for (int k = 0; k < 150; ++k) {
        const CPuntoXYZ clic(u(caso), u(caso));
        // The 150 clicks are shared equally among the three modes, 50 each.
        g.BasePunto = k % 3 == 0 ? BP_AUTOMATICO : k % 3 == 1 ? BP_FINE_ENTE : BP_GRAVITATO;
        CPuntoXYZ p[2];
        CEnte* e[2];
        int trovato[2];
        for (int modo = 0; modo < 2; ++modo) {
            // The function returns a reference to the setting itself. A threshold of 0 sends any
            // layer through the index; 2 to the 40th is never reached, which forces the scan.
            SogliaIndiceEnti() = modo == 0 ? 0 : INT_PTR(1) << 40;
            p[modo] = Punto(clic);
            e[modo] = g.EntiPasso[0];
            trovato[modo] = g.AgganciaTrovato;
        }
        // Exact equality is meant: both searches must settle on the same entity, even between
        // equal candidates, and so compute the same point. Failed snaps are compared too.
        ASSERT_EQ(p[0].x, p[1].x) << k;
        ASSERT_EQ(p[0].y, p[1].y) << k;
        ASSERT_EQ(e[0], e[1]) << k;
        ASSERT_EQ(trovato[0], trovato[1]) << k;
    }
    SogliaIndiceEnti() = soglia;
}

namespace {

// A block of the test: its members as it holds them, its extents theirs.
class BloccoFintoAggancio : public CEnte
{
public:
    // Takes ownership of the members, which the destructor deletes. The list must not be empty,
    // since the first member's extents start the union.
    explicit BloccoFintoAggancio(const std::vector<CEnte*>& m)
    {
        CQuadrotto q = m.front()->Estensione();
        for (CEnte* e : m) {
            membri.Add(e);
            const CQuadrotto b = e->Estensione();
            q = CQuadrotto(std::min(q.xmin, b.xmin), std::min(q.ymin, b.ymin), std::max(q.xmax, b.xmax), std::max(q.ymax, b.ymax));
        }
        // The diagonal of the joined extents serves as geometry, so the block's own extents cover
        // its members.
        geometria = ElementoSegmento(q.xmin, q.ymin, q.xmax, q.ymax);
        Ricalcola();
        ImpostaTipo(ENTE_BLOCCO);
    }
    ~BloccoFintoAggancio() override
    {
        for (INT_PTR i = 0; i < membri.GetSize(); ++i) delete membri[i];
    }
    // Hands out the block's own array, not a copy; the members still belong to the block.
    CArrayEnti* SottoEnti() override { return &membri; }
    int ContaEnti() override { return static_cast<int>(membri.GetSize()); }
    CArrayEnti membri;
};

} // namespace

// A block of thousands of members under the cursor offers the points its members would offer as
// loose entities: ends, midpoints, centres and crossings.
TEST_F(Aggancio, AutomaticoSulBloccoComeSuiMembriSciolti)
{
    std::mt19937 caso(9);
    std::uniform_real_distribution<double> u(0, 400);
    std::vector<CEnte*> membri;
    for (int i = 0; i < 4000; ++i) {
        // Segments run up to 10 units left or right and up to 10 upwards, short enough to stay
        // local but dense enough to cross.
        const double x = u(caso), y = u(caso);
        if (i % 7 == 0) membri.push_back(new CCerchio(CPuntoXYZ(x, y), 1 + u(caso) / 100));
        else membri.push_back(new CSegmento(CPuntoXYZ(x, y), CPuntoXYZ(x + u(caso) / 20 - 10, y + u(caso) / 40)));
    }
    std::vector<CEnte*> sciolti;
    // Cloned before the block takes the originals, so both passes search the same geometry in the
    // same order.
    for (CEnte* e : membri) sciolti.push_back(e->Clona());
    auto* blocco = new BloccoFintoAggancio(membri);
    ASSERT_TRUE(doc->AggiungiEnte(blocco));
    CGestoreComandi& g = a.G();
    g.BasePunto = BP_AUTOMATICO;
    std::vector<CPuntoXYZ> clic, punti;
    std::vector<int> trovati;
    // First pass, with the members reachable only through the block; clicks, points and kinds are
    // kept for the second.
    for (int k = 0; k < 120; ++k) {
        clic.emplace_back(u(caso), u(caso));
        punti.push_back(Punto(clic.back()));
        trovati.push_back(g.AgganciaTrovato);
    }
    // Taken out of the search first, or the block would go on offering the same points beside the
    // loose copies.
    blocco->Cancella(true);
    for (CEnte* e : sciolti) ASSERT_TRUE(doc->AggiungiEnte(e));
    int intersezioni = 0;
    for (size_t k = 0; k < clic.size(); ++k) {
        SCOPED_TRACE(k);
        const CPuntoXYZ p = Punto(clic[k]);
        EXPECT_EQ(p.x, punti[k].x);
        EXPECT_EQ(p.y, punti[k].y);
        EXPECT_EQ(g.AgganciaTrovato, trovati[k]);
        intersezioni += trovati[k] == TROVATO_INTERSEZIONE;
    }
    // Guards the test itself: without at least four crossings among the 120 clicks, the comparison
    // would say little about them.
    EXPECT_GT(intersezioni, 3);
}
