// The block, arrangement and hatch commands through the engine, with stand-ins for the block
// operations: what each passes on, the undo steps, and that picks and previews leave the drawing
// alone; a hatch adds the hatch step only, whatever its preparation did.
#include <cmath>
#include <memory>

#include "SupportoCatalogo.h"
#include "blocks/CBlocco.h"
#include "blocks/hatch/CCampitura.h"
#include "blocks/hatch/RegistraCampiture.h"
#include "commands/catalogue/ServiziCatalogo.h"
#include "dimensions/CStileCampitura.h"
#include "entities/CSegmento.h"
#include "profiles/CProfilo.h"
#include "support/Messaggi.h"

namespace {

// Compares in the plane with a tolerance of 1e-6, since computed points need not match bit for
// bit.
bool Vicini(CPuntoXYZ a, CPuntoXYZ b) { return a.DistanzaPiana(b) < 1e-6; }

// Compares position by position, so a changed order of entities fails just as a reversed segment
// does.
bool StessiInizi(const std::vector<CPuntoXYZ>& a, const std::vector<CPuntoXYZ>& b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (!Vicini(a[i], b[i])) return false;
    return true;
}

class BlocchiCampiture : public ConCatalogo
{
protected:
    void SetUp() override
    {
        ConCatalogo::SetUp();
        RegistraCampiture();
        // The current hatch style is shared state that the commands read, so each test sets the
        // fields it depends on instead of inheriting them from an earlier test.
        CStileCampitura& stile = StileCampituraCorrente();
        stile.tipoCampitura = CAMPITURA_LINEE;
        stile.angolo1 = 45;
        stile.distanza1 = 5;
        stile.origineX = stile.origineY = 0;
        stile.distanzaBordo = 0;
    }
    void TearDown() override
    {
        // The functions that tests install capture their locals by reference. Resetting here drops
        // them even when a failed ASSERT has left the test body early.
        OperazioniCatalogo() = ServiziCatalogo();
        ConCatalogo::TearDown();
    }
    // A square of four segments; the first.
    CEnte* Quadrato(double x0, double y0, double lato)
    {
        // The first corner is repeated at the end, so side i runs from v[i] to v[i + 1] and the
        // fourth closes the square. The entity returned is the bottom side, from (x0, y0) to (x0 +
        // lato, y0).
        const double v[5][2] = {{x0, y0}, {x0 + lato, y0}, {x0 + lato, y0 + lato}, {x0, y0 + lato}, {x0, y0}};
        CEnte* primo = nullptr;
        for (int i = 0; i < 4; ++i) {
            CEnte* s = Aggiungi(new CSegmento(CPuntoXYZ(v[i][0], v[i][1]), CPuntoXYZ(v[i + 1][0], v[i + 1][1])));
            if (!primo) primo = s;
        }
        return primo;
    }
    // The block holds one segment from (x, 0) to (x + 10, 0), so a click at x + 5 falls on it.
    // Ricalcola comes after the segment is added, so that it sees the contents.
    CBlocco* Blocco(double x)
    {
        auto* b = new CBlocco("B", x, 0);
        b->AggiungiEnte(new CSegmento(CPuntoXYZ(x, 0), CPuntoXYZ(x + 10, 0)));
        b->Ricalcola();
        return Aggiungi(b);
    }
    // Moves before clicking, as a real mouse would, so the step's preview code runs as well as its
    // pick.
    void Clicca(CPuntoXYZ p)
    {
        Muovi(p);
        Clic(p);
    }
    std::vector<CCampitura*> Campiture(const std::vector<CEnte*>& prima)
    {
        std::vector<CCampitura*> r;
        for (CEnte* e : Nuovi(prima))
            if (e->Tipo() == ENTE_CAMPITURA) r.push_back(static_cast<CCampitura*>(e));
        return r;
    }
    void PulisciSelezioneProva()
    {
        for (CEnte* e : Presenti(doc)) e->Evidenzia(false);
        // Clearing the highlights one by one is followed by this call so that the document's own
        // selection data agrees with them.
        doc->AggiornaSelezione(false);
    }
    // The start point of every entity present, to see that nothing was turned round.
    std::vector<CPuntoXYZ> Inizi()
    {
        std::vector<CPuntoXYZ> r;
        for (CEnte* e : Presenti(doc)) {
            CPuntoXYZ p;
            if (e->PuntoIniziale(p)) r.push_back(p);
        }
        return r;
    }
};

TEST_F(BlocchiCampiture, CreaBloccoSubitoInUnPasso)
{
    int chiamate = 0;
    OperazioniCatalogo().creaBlocco = [&](CVantrelDoc* d, int) {
        ++chiamate;
        return Aggiungi(new CSegmento(CPuntoXYZ(0, 0), CPuntoXYZ(5, 5)));
    };
    G().AvviaComando(32812);
    // No mouse event has gone through the view in this test yet, so the engine's view is set by
    // hand before 33320 runs.
    G().Vista = v;
    const int passi = doc->annulla.IndiceAnnulla();
    G().AvviaComando(33320);
    EXPECT_EQ(chiamate, 1);
    EXPECT_EQ(doc->annulla.IndiceAnnulla() - passi, 1);
    // The block command runs at once and leaves 32812 as the running command.
    EXPECT_EQ(G().Comando, 32812);
}

TEST_F(BlocchiCampiture, EsplodeLaSelezioneConSiPoiAttendeUnBlocco)
{
    CBlocco* a = Blocco(0);
    CBlocco* b = Blocco(50);
    a->Evidenzia(true);
    b->Evidenzia(true);
    doc->AggiornaSelezione(false);
    std::vector<CEnte*> esplosi;
    // A null blocco means the whole selection, so this replacement erases both blocks in that
    // case; with a block given it just records the pointer.
    OperazioniCatalogo().esplodiBlocchi = [&](CVantrelDoc* d, CEnte* blocco, bool, bool, bool) {
        esplosi.push_back(blocco);
        if (!blocco) {
            d->EliminaEnte(a);
            d->EliminaEnte(b);
        }
        return 2;
    };
    MessaggiRegistrati messaggi;
    messaggi.Rispondi(IDYES);
    const int passi = doc->annulla.IndiceAnnulla();
    Muovi(CPuntoXYZ(100, 100));
    Avvia(33321);
    // The Yes answer leads to a single call with null for both blocks. The command then stays
    // active with no step given, and the click further down passes block c itself.
    EXPECT_EQ(esplosi, std::vector<CEnte*>{nullptr});
    EXPECT_EQ(doc->annulla.IndiceAnnulla() - passi, 1);
    EXPECT_EQ(G().Comando, 33321);
    EXPECT_EQ(G().PassiDati(), 0);
    CBlocco* c = Blocco(100);
    Clicca(CPuntoXYZ(105, 0));
    EXPECT_EQ(esplosi, (std::vector<CEnte*>{nullptr, c}));
}

TEST_F(BlocchiCampiture, PivotDelBloccoSelezionatoChiedeSoloIlPunto)
{
    CBlocco* b = Blocco(0);
    b->Evidenzia(true);
    doc->AggiornaSelezione(false);
    Muovi(CPuntoXYZ(100, 100));
    const std::vector<CEnte*> prima = Presenti(doc);
    const int passi = doc->annulla.IndiceAnnulla();
    Avvia(33322);
    // The selected block already counts as the first step, so just the point remains to be asked.
    ASSERT_EQ(G().PassiDati(), 1);
    Clicca(CPuntoXYZ(30, 40));
    EXPECT_EQ(doc->annulla.IndiceAnnulla() - passi, 1);
    // The block is not moved in place: the old one is erased and a new entity with its centre at
    // (30, 40) takes its position in the drawing. Undo brings back the same pointer, which lets
    // the lists compare equal.
    EXPECT_TRUE(b->Cancellato());
    const std::vector<CEnte*> nuovi = Nuovi(prima);
    ASSERT_EQ(nuovi.size(), 1u);
    CPuntoXYZ pivot;
    ASSERT_TRUE(nuovi[0]->Centro(pivot));
    EXPECT_TRUE(Vicini(pivot, CPuntoXYZ(30, 40)));
    EXPECT_TRUE(doc->Annulla());
    EXPECT_FALSE(b->Cancellato());
    EXPECT_EQ(Presenti(doc), prima);
}

TEST_F(BlocchiCampiture, DisposizioniSuCopieOrientate)
{
    CEnte* s = Aggiungi(new CSegmento(CPuntoXYZ(0, 0), CPuntoXYZ(100, 0)));
    Aggiungi(new CSegmento(CPuntoXYZ(100, 0), CPuntoXYZ(100, 100)));
    Aggiungi(new CSegmento(CPuntoXYZ(100, 100), CPuntoXYZ(0, 100)));
    std::vector<CPuntoXYZ> inizi, punti;
    std::vector<int> membri;
    // Records the point, the member count and the start of the first member for each call.
    // Returning null means nothing was created, so the commands must leave no undo step behind.
    OperazioniCatalogo().creaDisposizione = [&](CVantrelDoc*, CPuntoXYZ p, CProfilo& percorso) -> CEnte* {
        punti.push_back(p);
        membri.push_back(static_cast<int>(percorso.GetSize()));
        CPuntoXYZ q;
        if (percorso.GetSize() > 0 && percorso[0]->PuntoIniziale(q)) inizi.push_back(q);
        return nullptr;
    };
    const std::vector<CPuntoXYZ> versi = Inizi();
    // On the entity clicked near its start: the path runs from its end.
    Avvia(33328);
    // x 10 is nearer the start of a segment running from 0 to 100, so the path begins at (100, 0).
    // The turn is made on a copy: s itself still starts at (0, 0).
    Clicca(CPuntoXYZ(10, 0));
    ASSERT_EQ(inizi.size(), 1u);
    EXPECT_TRUE(Vicini(inizi[0], CPuntoXYZ(100, 0)));
    CPuntoXYZ q;
    ASSERT_TRUE(s->PuntoIniziale(q));
    EXPECT_TRUE(Vicini(q, CPuntoXYZ(0, 0)));
    // Free line: a segment of the two points.
    Avvia(33327);
    Clicca(CPuntoXYZ(0, 200));
    Clicca(CPuntoXYZ(50, 200));
    // membri gets one entry per arrangement: index 0 came from 33328, index 1 is this free line
    // and index 2 will be the open profile.
    ASSERT_EQ(membri.size(), 2u);
    EXPECT_EQ(membri[1], 1);
    // Open profile from the first pick to the second; the preview of the first pick between.
    Avvia(33330);
    Clicca(CPuntoXYZ(90, 0));
    Muovi(CPuntoXYZ(50, 50));
    Muovi(CPuntoXYZ(60, 60));
    EXPECT_TRUE(StessiInizi(Inizi(), versi));
    Clicca(CPuntoXYZ(50, 100));
    ASSERT_EQ(membri.size(), 3u);
    // The picks lie on the first and the third segment, so the path takes those two and the one
    // joining them.
    EXPECT_EQ(membri[2], 3);
    EXPECT_TRUE(StessiInizi(Inizi(), versi));
    // No operation ran, no step stayed.
    EXPECT_FALSE(doc->annulla.IsOpen());
}

TEST_F(BlocchiCampiture, CampituraAggiungeSoloLaCampitura)
{
    CEnte* lato = Quadrato(0, 0, 100);
    Quadrato(40, 40, 20);
    doc->annulla.Close();
    // A first step of history to keep.
    doc->annulla.New(doc, nullptr);
    // This segment gets a closed step of its own. The undo inside the loop must not reach it, and
    // the last undo of the test removes it alone.
    Aggiungi(new CSegmento(CPuntoXYZ(300, 0), CPuntoXYZ(400, 0)));
    doc->annulla.Close();
    // The preparation splits and explodes in the drawing it is given.
    std::vector<CVantrelDoc*> preparati;
    OperazioniCatalogo().esplodiBlocchi = [&](CVantrelDoc* d, CEnte*, bool, bool, bool) {
        preparati.push_back(d);
        return 0;
    };
    // Deliberately alters the document it receives, adding a segment at x 500 and erasing the one
    // at x 300. Were that document the user's drawing, the comparisons with prima below would
    // fail.
    OperazioniCatalogo().divideIntersezioni = [&](CVantrelDoc* d, double, double) {
        preparati.push_back(d);
        d->AggiungiEnte(new CSegmento(CPuntoXYZ(500, 0), CPuntoXYZ(600, 0)));
        for (INT_PTR i = 0; i < d->livelli[0]->enti.GetSize(); ++i) {
            CPuntoXYZ p;
            if (d->livelli[0]->enti[i]->PuntoIniziale(p) && Vicini(p, CPuntoXYZ(300, 0)))
                d->EliminaEnte(d->livelli[0]->enti[i]);
        }
    };
    struct Caso
    {
        const char* nome;
        int id;
        CPuntoXYZ clic;
        // The number of outlines expected in the hatch: 33512 finds the inner square of side 20 by
        // itself and gives 2, while the other cases keep the outer square alone and give 1.
        INT_PTR contorni;
        std::vector<std::string> risposte;
    };
    const Caso casi[] = {
        {"Interni automatici", 33512, {50, 0}, 2, {}},
        {"No interni", 33514, {50, 0}, 1, {}},
        {"Quadrotto", 33518, {50, 0}, 1, {}},
        {"Offsettata", 33516, {50, 3}, 1, {"2"}},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        preparati.clear();
        // Taken anew for each case, because the checks compare the drawing with its state just
        // before this command.
        const std::vector<CEnte*> prima = Presenti(doc);
        const std::vector<CPuntoXYZ> versi = Inizi();
        const int passi = doc->annulla.IndiceAnnulla();
        Avvia(c.id, c.risposte);
        // The offset hatch's pick shows its entity without turning it in the drawing.
        Muovi(CPuntoXYZ(50, 30));
        EXPECT_TRUE(StessiInizi(Inizi(), versi));
        Clicca(c.clic);
        const std::vector<CCampitura*> h = Campiture(prima);
        ASSERT_EQ(h.size(), 1u);
        EXPECT_EQ(Nuovi(prima).size(), 1u);
        EXPECT_EQ(h[0]->contorni.GetSize(), c.contorni);
        EXPECT_EQ(doc->annulla.IndiceAnnulla() - passi, 1);
        EXPECT_FALSE(doc->annulla.IsOpen());
        // One explode and one split for each hatch, both recorded in call order; the first must
        // have received a document other than doc.
        ASSERT_EQ(preparati.size(), 2u);
        EXPECT_NE(preparati[0], doc);
        EXPECT_FALSE(lato->Cancellato());
        EXPECT_TRUE(doc->Annulla());
        EXPECT_EQ(Presenti(doc), prima);
        EXPECT_TRUE(StessiInizi(Inizi(), versi));
        // With the index back where it was, the next case starts from the same drawing and the
        // same history.
        EXPECT_EQ(doc->annulla.IndiceAnnulla(), passi);
        G().Esc();
        G().Esc();
    }
    // The earlier history is intact.
    EXPECT_TRUE(doc->Annulla());
    // Nine entities were drawn: two squares of four sides and the segment at x 300. Undoing the
    // step of that segment leaves 8.
    EXPECT_EQ(Presenti(doc).size(), 8u);
}

TEST_F(BlocchiCampiture, CampituraApertaSuUnProfiloAperto)
{
    // Three sides of a square, the middle one drawn backwards.
    Aggiungi(new CSegmento(CPuntoXYZ(0, 100), CPuntoXYZ(0, 0)));
    // Runs from (100, 0) to (0, 0), against the direction of the chain, so building the profile
    // has to turn this member round. The comparison of start points below shows that the turn
    // never reaches the drawing.
    Aggiungi(new CSegmento(CPuntoXYZ(100, 0), CPuntoXYZ(0, 0)));
    Aggiungi(new CSegmento(CPuntoXYZ(100, 0), CPuntoXYZ(100, 100)));
    doc->annulla.Close();
    const std::vector<CEnte*> prima = Presenti(doc);
    const std::vector<CPuntoXYZ> versi = Inizi();
    // A closed-outline hatch refuses it.
    const size_t suoni = a.suoni.size();
    Avvia(33514);
    Clicca(CPuntoXYZ(50, 0));
    // a.suoni grows through the whole test, so just the sounds after the saved position are
    // counted.
    EXPECT_EQ(Beep500(std::vector<Suono>(a.suoni.begin() + static_cast<long>(suoni), a.suoni.end())), 1);
    EXPECT_EQ(Presenti(doc), prima);
    G().Esc();
    const int passi = doc->annulla.IndiceAnnulla();
    Avvia(33517);
    // The same click that 33514 refused is accepted by 33517, which can hatch an outline that is
    // not closed.
    Clicca(CPuntoXYZ(50, 0));
    const std::vector<CCampitura*> h = Campiture(prima);
    ASSERT_EQ(h.size(), 1u);
    EXPECT_EQ(Nuovi(prima).size(), 1u);
    EXPECT_EQ(doc->annulla.IndiceAnnulla() - passi, 1);
    EXPECT_FALSE(doc->annulla.IsOpen());
    EXPECT_TRUE(StessiInizi(Inizi(), versi));
    EXPECT_EQ(G().Comando, 33517);
    EXPECT_TRUE(doc->Annulla());
    EXPECT_EQ(Presenti(doc), prima);
}

TEST_F(BlocchiCampiture, NessunProfiloSuona)
{
    Aggiungi(new CSegmento(CPuntoXYZ(0, 0), CPuntoXYZ(100, 0)));
    const std::vector<CEnte*> prima = Presenti(doc);
    const size_t suoni = a.suoni.size();
    Avvia(33514);
    // A lone segment closes no outline, so the pick ends in one beep, with no entity added and no
    // undo step left open.
    Clicca(CPuntoXYZ(50, 0));
    EXPECT_EQ(Beep500(std::vector<Suono>(a.suoni.begin() + static_cast<long>(suoni), a.suoni.end())), 1);
    EXPECT_EQ(Presenti(doc), prima);
    EXPECT_FALSE(doc->annulla.IsOpen());
}

TEST_F(BlocchiCampiture, ConLaSelezioneESiLaCampituraSubito)
{
    CEnte* lato = Quadrato(0, 0, 100);
    for (CEnte* e : Presenti(doc)) e->Evidenzia(true);
    doc->AggiornaSelezione(false);
    // Builds the profile from the real side lato, as a pick at (50, 0) would, so the command
    // receives members that exist in the drawing.
    OperazioniCatalogo().profiliDaSelezione = [&](CVantrelDoc* d, CArray<CProfilo*, CProfilo*>& profili, double,
                                                  bool soloChiusi) {
        EXPECT_TRUE(soloChiusi);
        CProfilo p;
        CPuntoXYZ m(50, 0);
        d->CostruisciProfilo(lato, &m, nullptr, p, 0.001, -1, false, false, 0, false, false);
        // The list receives a clone because p is local and ends with this function; p is emptied
        // before that happens.
        profili.Add(p.Clona());
        p.RemoveAll();
        return 1;
    };
    MessaggiRegistrati messaggi;
    messaggi.Rispondi(IDYES);
    const std::vector<CEnte*> prima = Presenti(doc);
    const int passi = doc->annulla.IndiceAnnulla();
    Muovi(CPuntoXYZ(200, 200));
    Avvia(33514);
    EXPECT_EQ(Campiture(prima).size(), 1u);
    EXPECT_EQ(doc->annulla.IndiceAnnulla() - passi, 1);
    // The hatch was made at launch without a click, and the command then waits at its first step
    // for another outline.
    EXPECT_EQ(G().Comando, 33514);
    EXPECT_EQ(G().PassiDati(), 0);
}

TEST_F(BlocchiCampiture, InterniManualiEFine)
{
    Quadrato(0, 0, 100);
    Quadrato(20, 20, 20);
    Quadrato(60, 60, 20);
    const std::vector<CEnte*> prima = Presenti(doc);
    const std::vector<CPuntoXYZ> versi = Inizi();
    const int passi = doc->annulla.IndiceAnnulla();
    Avvia(33513);
    Clicca(CPuntoXYZ(50, 0));
    Clicca(CPuntoXYZ(30, 20));
    // The same profile again: refused.
    const size_t suoni = a.suoni.size();
    // (40, 30) lies on the right side of the inner square already picked through its bottom side
    // at (30, 20). The command recognises the same outline from a different member, beeps and
    // keeps its two steps.
    Clicca(CPuntoXYZ(40, 30));
    EXPECT_EQ(Beep500(std::vector<Suono>(a.suoni.begin() + static_cast<long>(suoni), a.suoni.end())), 1);
    EXPECT_EQ(G().PassiDati(), 2);
    Clicca(CPuntoXYZ(70, 60));
    // Taken back with a right click, then again.
    G().ClicDestro(v, true);
    // The right click removes just the last outline, so the count goes from 3 back to 2 and the
    // same square can be picked again.
    EXPECT_EQ(G().PassiDati(), 2);
    Clicca(CPuntoXYZ(70, 60));
    // The number of inner outlines is open, so a key ends the picking and creates the hatch.
    G().GestisciTasto(v);
    const std::vector<CCampitura*> h = Campiture(prima);
    ASSERT_EQ(h.size(), 1u);
    // The outer square and the two inner ones; neither the refused pick nor the one taken back is
    // counted twice.
    EXPECT_EQ(h[0]->contorni.GetSize(), 3);
    EXPECT_EQ(doc->annulla.IndiceAnnulla() - passi, 1);
    EXPECT_EQ(doc->contaSelezionati, 0);
    EXPECT_EQ(G().PassiDati(), 0);
    // The picked outlines are highlighted while the command runs, and finishing must leave none of
    // them lit.
    for (CEnte* e : prima) EXPECT_FALSE(e->Evidenziato());
    EXPECT_TRUE(doc->Annulla());
    EXPECT_TRUE(StessiInizi(Inizi(), versi));
}

TEST_F(BlocchiCampiture, ModificheDelleCampiture)
{
    Quadrato(0, 0, 100);
    Quadrato(20, 20, 20);
    Quadrato(60, 60, 20);
    Avvia(33512);
    Clicca(CPuntoXYZ(50, 0));
    // With an empty list every entity present counts as new, so this returns all the hatches in
    // the drawing.
    std::vector<CCampitura*> h = Campiture({});
    ASSERT_EQ(h.size(), 1u);
    ASSERT_EQ(h[0]->contorni.GetSize(), 3);
    // One hole removed: the new hatch is kept for the next point.
    const int passi = doc->annulla.IndiceAnnulla();
    Avvia(33522);
    Clicca(CPuntoXYZ(50, 50));
    // (20, 30) lies on the left side of the square at (20, 20), so that hole goes and the outlines
    // drop from 3 to 2.
    Clicca(CPuntoXYZ(20, 30));
    EXPECT_EQ(doc->annulla.IndiceAnnulla() - passi, 1);
    EXPECT_TRUE(h[0]->Cancellato());
    // EntiPasso is indexed by step and PassoIniziale is the first one, so the new hatch has taken
    // the place of the erased one as the picked entity.
    auto* nuova = dynamic_cast<CCampitura*>(G().EntiPasso[G().PassoIniziale]);
    ASSERT_NE(nuova, nullptr);
    EXPECT_EQ(nuova->contorni.GetSize(), 2);
    EXPECT_EQ(G().PassiDati(), 1);
    // A full hatch cannot be exploded.
    nuova->stileCampitura.tipoCampitura = CAMPITURA_PIENA;
    Avvia(33519);
    const size_t suoni = a.suoni.size();
    Clicca(CPuntoXYZ(50, 50));
    EXPECT_EQ(Beep500(std::vector<Suono>(a.suoni.begin() + static_cast<long>(suoni), a.suoni.end())), 1);
    EXPECT_FALSE(nuova->Cancellato());
}

} // namespace

namespace {

TEST_F(BlocchiCampiture, OrigineEParallelaDelleCampiture)
{
    Quadrato(0, 0, 100);
    Aggiungi(new CSegmento(CPuntoXYZ(150, 0), CPuntoXYZ(250, 50)));
    Avvia(33514);
    Clicca(CPuntoXYZ(50, 0));
    std::vector<CCampitura*> h = Campiture({});
    ASSERT_EQ(h.size(), 1u);
    G().Esc();
    G().Esc();
    // With the hatch selected and Yes: only the point, on every selected hatch.
    h[0]->Evidenzia(true);
    doc->AggiornaSelezione(false);
    {
        // The scope ends the recorded messages after this launch, so the Yes does not carry over
        // to the later command.
        MessaggiRegistrati messaggi;
        messaggi.Rispondi(IDYES);
        Muovi(CPuntoXYZ(300, 200));
        Avvia(33520);
        EXPECT_EQ(messaggi.Mostrati().size(), 1u);
    }
    // Steps count down to 0, so a first step of 0 means a single pick is left: the point.
    EXPECT_EQ(G().PassoIniziale, 0);
    int passi = doc->annulla.IndiceAnnulla();
    Clicca(CPuntoXYZ(33, 27));
    EXPECT_EQ(doc->annulla.IndiceAnnulla() - passi, 1);
    EXPECT_FALSE(doc->annulla.IsOpen());
    G().Esc();
    G().Esc();
    PulisciSelezioneProva();
    // Without a selection: the hatch, then the reference.
    h = Campiture({});
    // The hatch is looked up again after the change of origin instead of relying on the earlier
    // pointer.
    ASSERT_EQ(h.size(), 1u);
    Avvia(33521);
    // Two picks this time, the hatch at step 1 and the reference at step 0.
    EXPECT_EQ(G().PassoIniziale, 1);
    passi = doc->annulla.IndiceAnnulla();
    Clicca(CPuntoXYZ(50, 50));
    // (200, 25) is the midpoint of the slanted segment from (150, 0) to (250, 50), which serves as
    // the reference.
    Clicca(CPuntoXYZ(200, 25));
    EXPECT_EQ(doc->annulla.IndiceAnnulla() - passi, 1);
    EXPECT_EQ(G().PassiDati(), 0);
}

TEST_F(BlocchiCampiture, DisposizioneSuProfiloChiusoEAggiuntaAlBlocco)
{
    Quadrato(0, 0, 100);
    Aggiungi(new CSegmento(CPuntoXYZ(150, 0), CPuntoXYZ(250, 0)));
    std::vector<std::pair<int, bool>> percorsi;
    OperazioniCatalogo().creaDisposizione = [&](CVantrelDoc*, CPuntoXYZ, CProfilo& p) -> CEnte* {
        percorsi.emplace_back(static_cast<int>(p.GetSize()), p.Chiuso);
        return nullptr;
    };
    Avvia(33329);
    Clicca(CPuntoXYZ(50, 0));
    ASSERT_EQ(percorsi.size(), 1u);
    // One click on a side collects the four sides of the square, and the path arrives marked as
    // closed.
    EXPECT_EQ(percorsi[0].first, 4);
    EXPECT_TRUE(percorsi[0].second);
    // An open entity gives no closed profile: a beep, nothing arranged.
    const size_t suoni = a.suoni.size();
    // The command is still running from the first arrangement, so this click needs no new launch.
    Clicca(CPuntoXYZ(200, 0));
    EXPECT_EQ(Beep500(std::vector<Suono>(a.suoni.begin() + static_cast<long>(suoni), a.suoni.end())), 1);
    EXPECT_EQ(percorsi.size(), 1u);
    G().Esc();
    G().Esc();

    CBlocco* b = Blocco(300);
    CEnte* s = Aggiungi(new CSegmento(CPuntoXYZ(300, 100), CPuntoXYZ(350, 100)));
    std::vector<std::pair<CEnte*, CEnte*>> unioni;
    OperazioniCatalogo().unisciABlocco = [&](CVantrelDoc* d, CEnte* blocco, CEnte* ente) -> CEnte* {
        unioni.emplace_back(blocco, ente);
        // Erasing the absorbed entity changes the drawing, so the command has a real change to
        // record in its one step.
        d->EliminaEnte(ente);
        return blocco;
    };
    const int passi = doc->annulla.IndiceAnnulla();
    Avvia(33326);
    // The block is picked first, on its segment from x 300 to 310, then the entity to add; the
    // checks below confirm that the two are passed on in that order.
    Clicca(CPuntoXYZ(305, 0));
    Clicca(CPuntoXYZ(320, 100));
    ASSERT_EQ(unioni.size(), 1u);
    EXPECT_EQ(unioni[0].first, b);
    EXPECT_EQ(unioni[0].second, s);
    EXPECT_EQ(doc->annulla.IndiceAnnulla() - passi, 1);
    EXPECT_EQ(G().PassiDati(), 0);
}

} // namespace
