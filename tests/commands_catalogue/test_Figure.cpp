// The macro figure commands with stand-in figure builders: what each builder is given, the
// entities added in one undo step, the refusals; the ring's angle; the slab rectangle.
#include <cmath>
#include <string>

#include "SupportoCatalogo.h"
#include "blocks/CBlocco.h"
#include "commands/catalogue/ServiziCatalogo.h"
#include "document/CLivello.h"
#include "entities/CCerchio.h"
#include "entities/CSegmento.h"

namespace {

constexpr COLORREF GIALLO = RGB(255, 255, 0);

// Four segments head to tail; the fifth vertex repeats the first so that the loop closes the
// outline. Corners (0,0) and (40,20) give (0,0), (40,0), (40,20), (0,20) and back.
void Rettangolo(CArrayEnti& f, CPuntoXYZ a, CPuntoXYZ b)
{
    const CPuntoXYZ v[5] = {a, CPuntoXYZ(b.x, a.y), b, CPuntoXYZ(a.x, b.y), a};
    for (int i = 0; i < 4; ++i) f.Add(new CSegmento(v[i], v[i + 1]));
}

// The hook captures this, so it must be gone before the fixture is: TearDown resets the table
// first. Recorded names and requests pile up during a test, and a test clears them where it needs
// only the latest.
class Figure : public ConCatalogo
{
protected:
    void SetUp() override
    {
        ConCatalogo::SetUp();
        OperazioniCatalogo().creaFigura = [this](const char* nome, const FiguraRichiesta& r, CArrayEnti& f) {
            // Recorded before building, so a refused request is on record too.
            costruttori.push_back(nome);
            richieste.push_back(r);
            const std::string n = nome;
            if (n == "CreaRettangolo") {
                Rettangolo(f, r.p1, r.p2);
            } else if (n == "CreaPoligonoRegolare") {
                const int lati = static_cast<int>(r.valori[1]);
                // Returning false is the refusal: the command must then add nothing and beep. A
                // polygon of 2 sides takes this way.
                if (lati < 3 || lati > 99) return false;
                // Side i spans the angles from 2*pi*i/n to 2*pi*(i+1)/n on a fixed radius of 10.
                // The requested size is ignored, as the tests count the sides and do not measure
                // them.
                for (int i = 0; i < lati; ++i) {
                    const double a1 = 6.283185307179586 * i / lati, a2 = 6.283185307179586 * (i + 1) / lati;
                    f.Add(new CSegmento(CPuntoXYZ(r.p1.x + 10 * std::cos(a1), r.p1.y + 10 * std::sin(a1)),
                                        CPuntoXYZ(r.p1.x + 10 * std::cos(a2), r.p1.y + 10 * std::sin(a2))));
                }
            } else {
                // Other figures become one circle, which is why the ellipse and the ring count as
                // 1 entity in the table.
                f.Add(new CCerchio(r.p1, 5));
            }
            return true;
        };
    }
    void TearDown() override
    {
        OperazioniCatalogo() = ServiziCatalogo();
        ConCatalogo::TearDown();
    }
    void Clicca(CPuntoXYZ p)
    {
        Muovi(p);
        Clic(p);
    }
    // da is the size of a.suoni taken before the action, so earlier sounds are left out.
    int Suoni(size_t da) const
    {
        return Beep500(std::vector<Suono>(a.suoni.begin() + static_cast<long>(da), a.suoni.end()));
    }
    std::vector<std::string> costruttori;
    std::vector<FiguraRichiesta> richieste;
};

TEST_F(Figure, RettangoloPoligonoEllisse)
{
    struct Caso
    {
        const char* nome;
        int id;
        std::vector<std::string> risposte;
        std::vector<CPuntoXYZ> clic;
        size_t aggiunti;
        int passi;
        int beep;
    };
    // 6.4 sides become 6 segments. The 2-sided polygon beeps at each of its two clicks and keeps
    // no step. A ring of outer radius 20 accepts a width of 20 but not 50, as its diameter is 40.
    const Caso casi[] = {
        {"Rettangolo", 32992, {}, {{0, 0}, {40, 20}}, 4, 1, 0},
        {"Poligono 6.4 lati: esagono", 32998, {"10|6.4|0"}, {{100, 100}}, 6, 1, 0},
        {"Poligono di 2 lati suona a ogni clic", 32998, {"10|2|0"}, {{100, 100}, {200, 100}}, 0, 0, 2},
        {"Ellisse nella scatola", 33002, {}, {{0, 0}, {40, 20}}, 1, 1, 0},
        {"Corona 10-20 larga 20", 34033, {"10|20|0|20"}, {{300, 300}}, 1, 1, 0},
        {"Corona piu larga del diametro", 34033, {"10|20|0|50"}, {{300, 300}}, 0, 0, 1},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        richieste.clear();
        const std::vector<CEnte*> prima = Presenti(doc);
        const int passi = doc->annulla.IndiceAnnulla();
        const size_t suoni = a.suoni.size();
        Avvia(c.id, c.risposte);
        // Stops here if the command did not start; the clicks would then test nothing.
        ASSERT_EQ(G().Comando, c.id);
        for (CPuntoXYZ p : c.clic) Clicca(p);
        const std::vector<CEnte*> nuovi = Nuovi(prima);
        EXPECT_EQ(nuovi.size(), c.aggiunti);
        for (CEnte* e : nuovi) EXPECT_EQ(e->numeroLivello, doc->livelloCorrente->numero);
        EXPECT_EQ(doc->annulla.IndiceAnnulla() - passi, c.passi);
        EXPECT_EQ(Suoni(suoni), c.beep);
        EXPECT_EQ(G().PassiDati(), 0);
        // Takes back just the steps the case made, so the next one starts from the same entities;
        // the comparison below proves it.
        for (int i = 0; i < c.passi; ++i) EXPECT_TRUE(doc->Annulla());
        EXPECT_EQ(Presenti(doc), prima);
        G().Esc();
        G().Esc();
    }
    // The last polygon asked for 2 sides. The value is kept although the builder refused it, and
    // the ellipse and rings after it leave it alone.
    EXPECT_EQ(G().QuantitaImpostata, 2);
}

TEST_F(Figure, ValoriPassatiAiCostruttori)
{
    Avvia(32998, {"10|6.4|30"});
    EXPECT_EQ(G().QuantitaImpostata, 6);
    Clicca(CPuntoXYZ(100, 100));
    ASSERT_FALSE(richieste.empty());
    // The builder gets the rounded 6, not 6.4, and the angle in radians: 30 degrees are about
    // 0.5236.
    EXPECT_EQ(richieste.back().valori[1], 6);
    EXPECT_NEAR(richieste.back().valori[2], 30 * 0.017453292519943295, 1e-12);

    Avvia(33002);
    Clicca(CPuntoXYZ(0, 0));
    // Drops the requests up to the first click, so the one read below comes from the second.
    richieste.clear();
    Clicca(CPuntoXYZ(40, 20));
    ASSERT_FALSE(richieste.empty());
    const FiguraRichiesta& e = richieste.back();
    EXPECT_EQ(costruttori.back(), "CreaEllisse");
    // The box from (0,0) to (40,20) becomes its centre (20,10) and its full sides 40 and 20; the
    // last value checked is a full turn.
    EXPECT_NEAR(e.p1.x, 20, 1e-12);
    EXPECT_NEAR(e.p1.y, 10, 1e-12);
    EXPECT_NEAR(e.valori[0], 40, 1e-12);
    EXPECT_NEAR(e.valori[1], 20, 1e-12);
    EXPECT_NEAR(e.valori[4], 6.283185307179586, 1e-12);

    Avvia(34033, {"10|20|0|20"});
    Clicca(CPuntoXYZ(300, 300));
    // A width of 20 is a chord of the outer circle of radius 20: 2 * asin(10 / 20) = 60 degrees.
    EXPECT_NEAR(G().AngoloB, 60, 1e-9);
    // Wider than the outer diameter: refused, the angle as it was.
    Avvia(34029, {"10|20|0|60"});
    Avvia(34033, {"10|20|0|50"});
    Clicca(CPuntoXYZ(300, 300));
    EXPECT_NEAR(G().AngoloB, 60, 1e-9);
    // A width of 50 would need asin(25 / 20), which has no real value; the refusal must come
    // before a NaN is stored.
    EXPECT_FALSE(std::isnan(G().AngoloB));
}

TEST_F(Figure, RettangoloLastraTogliSoloIlContornoPrecedente)
{
    CLivello* zero = doc->TrovaLivello(0);
    CLivello* uno = doc->TrovaLivello(1);
    ASSERT_TRUE(zero && uno);
    // The earlier slab outline (four yellow segments), a yellow segment of the user, and a yellow
    // square of the user on layer 1.
    CArrayEnti vecchio;
    Rettangolo(vecchio, CPuntoXYZ(0, 0), CPuntoXYZ(100, 50));
    for (INT_PTR i = 0; i < vecchio.GetSize(); ++i) {
        ASSERT_TRUE(doc->AggiungiEnteAlLivello(vecchio[i], 0));
        vecchio[i]->ImpostaColore(GIALLO);
    }
    CEnte* utente = new CSegmento(CPuntoXYZ(0, 200), CPuntoXYZ(50, 200));
    ASSERT_TRUE(doc->AggiungiEnteAlLivello(utente, 0));
    utente->ImpostaColore(GIALLO);
    CArrayEnti altro;
    Rettangolo(altro, CPuntoXYZ(0, 300), CPuntoXYZ(10, 310));
    for (INT_PTR i = 0; i < altro.GetSize(); ++i) {
        ASSERT_TRUE(doc->AggiungiEnteAlLivello(altro[i], 1));
        altro[i]->ImpostaColore(GIALLO);
    }
    // Layer 1 is current while the outline belongs on layer 0, so the test sees both that the new
    // segments go to 0 and that the current layer is still 1 afterwards.
    doc->livelloCorrente = uno;
    doc->annulla.Close();
    OperazioniCatalogo().toolbarSchedaCorrente = [] { return 911; };
    const std::vector<CEnte*> prima = Presenti(doc);
    const int passi = doc->annulla.IndiceAnnulla();
    Avvia(32992);
    Clicca(CPuntoXYZ(500, 500));
    Clicca(CPuntoXYZ(600, 550));
    // Cancelling the old outline and adding the new one are one step, so the single undo below
    // brings back the first and removes the second.
    EXPECT_EQ(doc->annulla.IndiceAnnulla() - passi, 1);
    EXPECT_EQ(doc->livelloCorrente, uno);
    for (INT_PTR i = 0; i < vecchio.GetSize(); ++i) EXPECT_TRUE(vecchio[i]->Cancellato());
    // Right colour and layer, but a lone segment is no rectangle. The square in altro is one, but
    // on the wrong layer.
    EXPECT_FALSE(utente->Cancellato());
    for (INT_PTR i = 0; i < altro.GetSize(); ++i) EXPECT_FALSE(altro[i]->Cancellato());
    const std::vector<CEnte*> nuovi = Nuovi(prima);
    ASSERT_EQ(nuovi.size(), 4u);
    for (CEnte* e : nuovi) {
        EXPECT_EQ(e->numeroLivello, 0);
        EXPECT_EQ(e->Colore(), GIALLO);
    }
    EXPECT_TRUE(doc->Annulla());
    EXPECT_EQ(Presenti(doc), prima);
    // Full-edit mode 1: the new outline is a block "Min"; the earlier block goes, a block "Min"
    // of the user that is no rectangle stays, and so does the yellow segment.
    OperazioniCatalogo().modoPienoEdit = [] { return 1; };
    Avvia(32992);
    Clicca(CPuntoXYZ(500, 500));
    Clicca(CPuntoXYZ(600, 550));
    CBlocco* blocco = nullptr;
    for (CEnte* e : Nuovi(prima))
        if (e->Tipo() == ENTE_BLOCCO) blocco = static_cast<CBlocco*>(e);
    ASSERT_NE(blocco, nullptr);
    EXPECT_EQ(blocco->nome, "Min");
    EXPECT_EQ(blocco->numeroLivello, 0);
    // Shares name and layer with the outline block; only its content, a circle, tells it apart. It
    // is added after the first block, so the next rectangle finds both and must cancel just one.
    auto* proprio = new CBlocco("Min", 0, 400);
    proprio->AggiungiEnte(new CCerchio(CPuntoXYZ(0, 400), 5));
    proprio->Ricalcola();
    ASSERT_TRUE(doc->AggiungiEnteAlLivello(proprio, 0));
    doc->annulla.Close();
    // No new start is needed: the command stays active after a finished rectangle.
    Clicca(CPuntoXYZ(700, 700));
    Clicca(CPuntoXYZ(800, 750));
    EXPECT_TRUE(blocco->Cancellato());
    EXPECT_FALSE(proprio->Cancellato());
    EXPECT_FALSE(utente->Cancellato());
    EXPECT_EQ(doc->livelloCorrente, uno);
}

} // namespace
