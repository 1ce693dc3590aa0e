// The dimension commands as tables: settings, clicks → dimensions added (kind), beeps, the step
// asked next, one undo step each; the chained end, the nested alignments, the element switch.
#include <cmath>

#include "SupportoCatalogo.h"
#include "commands/catalogue/ServiziCatalogo.h"
#include "construction/OpzioniQuota.h"
#include "dimensions/CQuota.h"
#include "dimensions/CStileQuota.h"
#include "dimensions/FontQuotaProva.h"
#include "dimensions/OpzioniQuotatura.h"
#include "entities/CArco.h"
#include "entities/CCerchio.h"
#include "entities/CSegmento.h"

namespace {

// Options with only sottoTipo changed from the defaults, for the tests that build a dimension
// straight through the document instead of through a command.
OpzioniQuota Allineata()
{
    OpzioniQuota o;
    o.sottoTipo = 3;
    return o;
}

// One row of the tables that Esegui runs. The rows are filled by position, so a field moved or
// inserted here shifts the meaning of each row's values.
struct CasoQuota
{
    const char* nome;
    int id;
    bool piuElementi;
    int selezione; // 33091 points, 33092 entities
    std::vector<std::string> risposte;
    std::vector<CPuntoXYZ> clic;
    // With 0 here the genere of the row is not compared, because there is no last dimension to
    // ask.
    int quote;      // dimensions added
    int genere;     // kind of the last one
    int passi;      // undo steps added
    int beep;
    // The difference between PassoIniziale and IndicePasso, which counts down: 0 means the command
    // asks its first step again, 1 that one answer is kept.
    int passoDopo;  // steps given after
};

// Fixture with a usable dimension style and five entities to click on. Tests that call Esegui must
// first store in basePunto the base point they expect to find afterwards.
class Quote : public ConCatalogo
{
protected:
    void SetUp() override
    {
        ConCatalogo::SetUp();
        // The files and the character height come from the font member, which exists before SetUp
        // runs; the style must be complete before a dimension is created from it.
        CStileQuota* s = StileQuotaCorrente();
        s->fileFont = font.stile.fileFont;
        s->fileSimboli = font.stile.fileSimboli;
        s->altezzaCaratteri = font.stile.altezzaCaratteri;
        s->altezzaFreccia = 1.0;
        // The arrow is added only to an empty block, so a style that already has one keeps it
        // instead of gathering a second segment.
        if (s->bloccoFreccia.ContaEnti() == 0) s->bloccoFreccia.AggiungiEnte(new CSegmento(0, 0, 0, -1, 0, 0));
        // Inside the 400 × 300 view: a horizontal segment, a vertical one, a diagonal from the
        // horizontal one's start, a circle, an arc.
        orizzontale = Aggiungi(new CSegmento(CPuntoXYZ(0, 0), CPuntoXYZ(100, 0)));
        verticale = Aggiungi(new CSegmento(CPuntoXYZ(200, 0), CPuntoXYZ(200, 100)));
        Aggiungi(new CSegmento(CPuntoXYZ(0, 0), CPuntoXYZ(100, 100)));
        Aggiungi(new CCerchio(CPuntoXYZ(300, 50), 20));
        Aggiungi(new CArco(CPuntoXYZ(300, 200), 30, 0, 1.5707963267948966));
        // Leaves no undo step open, so the steps counted by the tests are those of the commands
        // and the IsOpen checks start from a closed state.
        doc->annulla.Close();
    }
    void TearDown() override
    {
        // Released before the base teardown, the reverse of the order in SetUp, so the next test
        // fills its style afresh.
        LiberaStileQuotaCorrente();
        ConCatalogo::TearDown();
    }
    // Keeps the dimensions among the entities that Nuovi returns for the earlier list. The Tipo
    // test has to come before the static_cast, which checks nothing at run time.
    std::vector<CQuota*> Quote_(const std::vector<CEnte*>& prima)
    {
        std::vector<CQuota*> q;
        for (CEnte* e : Nuovi(prima))
            if (e->Tipo() == ENTE_QUOTA) q.push_back(static_cast<CQuota*>(e));
        return q;
    }
    // Runs one row from the settings to the undo. A failed ASSERT leaves only this function, not
    // the calling loop: the later rows still run, but without the undo and the Esc at the end, so
    // their failures may be consequences of the first.
    void Esegui(const CasoQuota& c)
    {
        SCOPED_TRACE(c.nome);
        // Both settings must be in place before Avvia, because the command lays out its steps from
        // them when it starts.
        G().PiuElementiQuota = c.piuElementi;
        G().SelezioneElementiQuota = c.selezione;
        const std::vector<CEnte*> prima = Presenti(doc);
        const int passiPrima = doc->annulla.IndiceAnnulla();
        // The list of sounds keeps growing through the test, so its length is noted here and only
        // what follows counts for this row.
        const size_t suoniPrima = a.suoni.size();
        Avvia(c.id, c.risposte);
        ASSERT_EQ(G().Comando, c.id);
        // A log printed only on failure, with one group for each click: steps given, sounds so
        // far, base point. For example 1/0/ and the base point after a first accepted pick with no
        // sound.
        std::string diario;
        for (const CPuntoXYZ& p : c.clic) {
            Muovi(p);
            Clic(p);
            diario += std::to_string(G().PassiDati()) + "/" + std::to_string(a.suoni.size() - suoniPrima) + "/" +
                      std::to_string(G().BasePunto) + " ";
        }
        const std::vector<CQuota*> q = Quote_(prima);
        ASSERT_EQ(static_cast<int>(q.size()), c.quote) << diario;
        if (!q.empty()) {
            EXPECT_EQ(q.back()->Genere(), c.genere);
        }
        // Placing a dimension must close its own undo step: the index moves by one for each
        // placement, and the next line checks that none is left open.
        EXPECT_EQ(doc->annulla.IndiceAnnulla() - passiPrima, c.passi);
        EXPECT_FALSE(doc->annulla.IsOpen());
        EXPECT_EQ(Beep500(std::vector<Suono>(a.suoni.begin() + static_cast<long>(suoniPrima), a.suoni.end())), c.beep)
            << diario;
        EXPECT_EQ(G().PassoIniziale - G().IndicePasso, c.passoDopo);
        // The placement's free cursor is given back after each execution.
        EXPECT_EQ(G().BasePunto, basePunto);
        // Takes back exactly the steps the row made. The comparison after it is by pointer and
        // order, so it proves that the drawing is the same as before, and it gives the next row
        // the same entities to click.
        for (int i = 0; i < c.passi; ++i) EXPECT_TRUE(doc->Annulla());
        EXPECT_EQ(Presenti(doc), prima);
        // Leaves the command even where a row ends with a step still given, as the modal ones do,
        // so nothing of it reaches the next row.
        G().Esc();
        G().Esc();
    }
    // A member, so that it is built before SetUp reads its style and outlives TearDown.
    AmbienteFontQuota font{1.0};
    CEnte* orizzontale = nullptr;
    CEnte* verticale = nullptr;
    int basePunto = 0;
};

TEST_F(Quote, CreazioneDaiPassi)
{
    // Points where they are clicked.
    G().ImpostaBasePunto(BP_CURSORE);
    // Read back after the change, since Esegui compares the base point with this value once the
    // placement is over.
    basePunto = G().BasePunto;
    const int P = 33091, E = 33092;
    // In the row that keeps the first element, the clicks (10, 50) and (60, 50) give the points
    // and (30, 80) places the first dimension. The point (10, 50) stays given, so (90, 50) is the
    // second point and (30, 90) places again: two dimensions, two undo steps, one step given
    // after.
    const CasoQuota casi[] = {
        {"Lineare un ente", 33072, false, E, {}, {{50, 0}, {50, 20}}, 1, QUOTA_LINEARE, 1, 0, 0},
        {"Lineare due punti", 33072, true, P, {}, {{10, 50}, {60, 50}, {30, 80}}, 1, QUOTA_LINEARE, 1, 0, 0},
        {"Lineare due enti", 33072, true, E, {}, {{50, 0}, {200, 50}, {150, 150}}, 1, QUOTA_LINEARE, 1, 0, 0},
        {"Lineare: la stessa scelta due volte suona", 33072, true, E, {}, {{50, 0}, {60, 0}}, 0, 0, 0, 1, 1},
        {"Modale tiene il primo elemento", 33077, true, P, {}, {{10, 50}, {60, 50}, {30, 80}, {90, 50}, {30, 90}}, 2,
         QUOTA_LINEARE, 2, 0, 1},
        {"Modale di un ente: di nuovo la posizione", 33077, false, E, {}, {{50, 0}, {50, 20}, {50, 40}}, 2,
         QUOTA_LINEARE, 2, 0, 1},
        {"Raggio", 33073, false, E, {}, {{320, 50}, {350, 80}}, 1, QUOTA_RAGGIO, 1, 0, 0},
        {"Diametro", 33074, false, E, {}, {{320, 50}, {350, 80}}, 1, QUOTA_DIAMETRO, 1, 0, 0},
        {"Angolare tre punti", 33075, true, P, {}, {{20, 200}, {70, 200}, {20, 250}, {50, 230}}, 1, QUOTA_ANGOLARE, 1,
         0, 0},
        {"Angolare due enti", 33075, true, E, {}, {{70, 0}, {50, 50}, {60, 20}}, 1, QUOTA_ANGOLARE, 1, 0, 0},
        {"Accorcia annullato non parte", 33102, false, E, {""}, {}, 0, 0, 0, 0, 0},
    };
    for (const CasoQuota& c : casi) {
        // Esegui asserts that the row's command is the running one, which a cancelled command
        // never becomes, so this row is checked here instead.
        if (c.id == 33102) {
            // A cancelled value dialog leaves the running command.
            G().AvviaComando(32812);
            Avvia(33102, {""});
            EXPECT_EQ(G().Comando, 32812);
            continue;
        }
        Esegui(c);
    }
}

TEST_F(Quote, AngolareDiUnArco)
{
    G().ImpostaBasePunto(BP_CURSORE);
    auto* arco = new CArco(CPuntoXYZ(150, 150), 40, 0, 1.5707963267948966);
    Aggiungi(arco);
    CPuntoXYZ medio, centro;
    // The click point is read from the arc itself: about (178.3, 178.3), at the radius of 40 from
    // the centre (150, 150) on the 45 degree line.
    ASSERT_TRUE(arco->PuntoMedio(medio));
    ASSERT_TRUE(arco->Centro(centro));
    const std::vector<CEnte*> prima = Presenti(doc);
    Avvia(33075);
    Muovi(medio);
    Clic(medio);
    // The arc alone is enough: one pick counts as one step, and the next click is already the
    // position.
    ASSERT_EQ(G().PassiDati(), 1);
    // The position beyond the arc's middle, from its centre.
    const CPuntoXYZ posizione(centro.x + 1.5 * (medio.x - centro.x), centro.y + 1.5 * (medio.y - centro.y));
    // At 1.5 times the radius the point is 60 from the centre, about (192.4, 192.4), still within
    // the opening of the arc.
    Muovi(posizione);
    Clic(posizione);
    const std::vector<CQuota*> q = Quote_(prima);
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0]->Genere(), QUOTA_ANGOLARE);
}

TEST_F(Quote, ProgressivaChiusaConFine)
{
    G().SelezioneElementiQuota = 33091;
    // A value different from the one expected after the start, so the check below proves that the
    // command changes it.
    G().AllineamentoQuota = 3;
    const int base = G().BasePunto;
    const std::vector<CEnte*> prima = Presenti(doc);
    Avvia(33078);
    // Orthogonal from the start.
    EXPECT_EQ(G().AllineamentoQuota, 4);
    EXPECT_EQ(G().OrtogonaleQuota, 1);
    for (CPuntoXYZ p : {CPuntoXYZ(0, 250), CPuntoXYZ(40, 250), CPuntoXYZ(100, 250)}) {
        Muovi(p);
        Clic(p);
    }
    // The list of points has no fixed length: three clicks leave three steps given, and the
    // command waits for End before asking the position.
    EXPECT_EQ(G().PassiDati(), 3);
    G().GestisciTasto(v);
    // The placement with the free cursor.
    EXPECT_EQ(G().IndicePasso, 0);
    EXPECT_EQ(G().BasePunto, BP_CURSORE);
    // A right click reopens the list where it was ended.
    G().ClicDestro(v, true);
    // Reopening loses none of the three points and also restores the base point that the placement
    // had replaced.
    EXPECT_EQ(G().PassiDati(), 3);
    EXPECT_EQ(G().BasePunto, base);
    G().GestisciTasto(v);
    Muovi(CPuntoXYZ(50, 280));
    Clic(CPuntoXYZ(50, 280));
    const std::vector<CQuota*> q = Quote_(prima);
    // The three points make a single dimension, not one for each interval.
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0]->Genere(), QUOTA_PROGRESSIVA);
    EXPECT_EQ(G().BasePunto, base);
    EXPECT_EQ(G().PassiDati(), 0);
    EXPECT_FALSE(doc->annulla.IsOpen());
    // End with no element given does nothing.
    G().GestisciTasto(v);
    EXPECT_EQ(G().PassiDati(), 0);
}

TEST_F(Quote, AggiungiSoloAUnaCatena)
{
    G().SelezioneElementiQuota = 33091;
    CPuntoXYZ punti[] = {CPuntoXYZ(0, 250), CPuntoXYZ(100, 250)};
    // Both dimensions are made through the document, at known positions, so that a click on (50,
    // 280) finds the chain and one on (50, 40) the linear one.
    CQuota* serie = doc->CreaQuotaSeriale(nullptr, punti, 2, CPuntoXYZ(50, 280), 0, Allineata());
    ASSERT_NE(serie, nullptr);
    CQuota* lineare = doc->CreaQuotaEnte(orizzontale, CPuntoXYZ(50, 40), 0, Allineata());
    ASSERT_NE(lineare, nullptr);
    // Closed before the index is read, so the creation of the two dimensions is not counted among
    // the steps of the command.
    doc->annulla.Close();
    const int passiPrima = doc->annulla.IndiceAnnulla();
    Avvia(33104);
    // The linear dimension is refused: beep, the dimension asked again.
    const size_t suoni = a.suoni.size();
    Muovi(CPuntoXYZ(50, 40));
    Clic(CPuntoXYZ(50, 40));
    EXPECT_EQ(Beep500(std::vector<Suono>(a.suoni.begin() + static_cast<long>(suoni), a.suoni.end())), 1);
    EXPECT_EQ(G().PassiDati(), 0);
    // The chain takes two points, each its own step, on the same chain.
    Muovi(CPuntoXYZ(50, 280));
    Clic(CPuntoXYZ(50, 280));
    ASSERT_EQ(G().PassiDati(), 1);
    Muovi(CPuntoXYZ(150, 250));
    Clic(CPuntoXYZ(150, 250));
    Muovi(CPuntoXYZ(250, 250));
    Clic(CPuntoXYZ(250, 250));
    EXPECT_EQ(doc->annulla.IndiceAnnulla() - passiPrima, 2);
    // Adding a point does not change the chain in place: the old object is marked deleted and a
    // new one takes its place. A pointer kept from before an addition is therefore out of date.
    EXPECT_TRUE(serie->Cancellato());
    EXPECT_EQ(G().PassiDati(), 1);
    // The current chain is read from the entity of the first step, which the command must bring up
    // to date after each addition; otherwise the second point would go to the deleted object.
    CQuota* ultima = dynamic_cast<CQuota*>(G().EntiPasso[G().PassoIniziale]);
    ASSERT_NE(ultima, nullptr);
    EXPECT_FALSE(ultima->Cancellato());
    EXPECT_EQ(ultima->Genere(), QUOTA_SERIE);
}

TEST_F(Quote, EtichettaConDoppioClic)
{
    const std::vector<CEnte*> prima = Presenti(doc);
    const int passiPrima = doc->annulla.IndiceAnnulla();
    Avvia(33076, {"Nota"});
    ASSERT_EQ(G().Comando, 33076);
    for (CPuntoXYZ p : {CPuntoXYZ(250, 100), CPuntoXYZ(290, 140)}) {
        Muovi(p);
        Clic(p);
    }
    // The release at the last point ends the label. The checks after it want one dimension, one
    // undo step for the whole label and no step left given.
    G().RilascioSinistro(v, CPuntoXYZ(290, 140), false, false);
    std::vector<CQuota*> q = Quote_(prima);
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0]->Genere(), QUOTA_ETICHETTA);
    EXPECT_EQ(doc->annulla.IndiceAnnulla() - passiPrima, 1);
    EXPECT_FALSE(doc->annulla.IsOpen());
    EXPECT_EQ(G().PassiDati(), 0);
    // The text dialog cancelled: the label command does not start again.
    G().AvviaComando(32812);
    Avvia(33076, {""});
    EXPECT_EQ(G().Comando, 32812);
}

TEST_F(Quote, AllineamentiAnnidati)
{
    G().PiuElementiQuota = true;
    G().SelezioneElementiQuota = 33091;
    Avvia(33072);
    Muovi(CPuntoXYZ(10, 50));
    Clic(CPuntoXYZ(10, 50));
    // One answer is already given here, and the alignment commands started below must hand it back
    // untouched.
    ASSERT_EQ(G().PassiDati(), 1);
    // Two points: the angle from the second to the first.
    Avvia(33086);
    EXPECT_EQ(G().Comando, 33086);
    Clic(CPuntoXYZ(10, 10));
    Clic(CPuntoXYZ(0, 0));
    EXPECT_EQ(G().Comando, 33072);
    EXPECT_EQ(G().PassiDati(), 1);
    EXPECT_EQ(G().AllineamentoQuota, 5);
    // From (0, 0) to (10, 10) both differences are 10, which gives 45: the angle is kept in
    // degrees.
    EXPECT_NEAR(G().AngoloQuota, 45, 1e-9);
    // A right click gives the command back unchanged.
    Avvia(33085);
    G().ClicDestro(v, true);
    EXPECT_EQ(G().Comando, 33072);
    EXPECT_EQ(G().PassiDati(), 1);
    EXPECT_NEAR(G().AngoloQuota, 45, 1e-9);
    // Perpendicular to the vertical segment.
    Avvia(33085);
    Clic(CPuntoXYZ(200, 50));
    EXPECT_EQ(G().Comando, 33072);
    // The vertical segment lies at 90, and the perpendicular comes out as 180, not as 0, which
    // would be the same line.
    EXPECT_NEAR(G().AngoloQuota, 180, 1e-9);
    // With the interrupted command back in place its saved slot must be free again, after the
    // cancelled alignment as after the completed ones.
    EXPECT_TRUE(G().Salvataggi[1].Libero);
}

TEST_F(Quote, LaSceltaElementiRiscriveIPassi)
{
    G().PiuElementiQuota = true;
    G().SelezioneElementiQuota = 33092;
    Avvia(33072);
    // Masked to the kind, because an entity step may carry other bits; the point steps below are
    // compared whole.
    EXPECT_EQ(G().Passi[2] & PASSO_TIPO, PASSO_ENTE);
    catalogo::ImpostazioneQuota(G(), 33091);
    EXPECT_EQ(G().Passi[2], PASSO_PUNTO | PASSO_SOLO_PUNTO);
    EXPECT_EQ(G().Passi[1], PASSO_PUNTO | PASSO_SOLO_PUNTO);
    // The last step is the position of the dimension, a point whatever the elements are, so it
    // does not get PASSO_SOLO_PUNTO.
    EXPECT_EQ(G().Passi[0], PASSO_PUNTO);
    // The first point given; back to entities; the right click takes the first step back with
    // the current kind and no entity.
    Clic(CPuntoXYZ(10, 50));
    catalogo::ImpostazioneQuota(G(), 33092);
    // A step already answered keeps the kind it was answered with; only the steps still to come
    // are rewritten.
    EXPECT_EQ(G().Passi[2], PASSO_PUNTO | PASSO_SOLO_PUNTO);
    EXPECT_EQ(G().Passi[1] & PASSO_TIPO, PASSO_ENTE);
    G().ClicDestro(v, true);
    EXPECT_EQ(G().PassiDati(), 0);
    EXPECT_EQ(G().Passi[2] & PASSO_TIPO, PASSO_ENTE);
    EXPECT_EQ(G().EntiPasso[2], nullptr);
    // The settings of the frame.
    catalogo::ImpostazioneQuota(G(), 33082);
    EXPECT_EQ(G().AllineamentoQuota, 4);
    EXPECT_EQ(G().ComandoAllineamentoQuota, 33082);
    catalogo::ImpostazioneQuota(G(), 33090);
    EXPECT_FALSE(G().PiuElementiQuota);
}

TEST_F(Quote, ModificheDiUnaQuota)
{
    CQuota* q = doc->CreaQuotaEnte(orizzontale, CPuntoXYZ(50, 40), 0, Allineata());
    ASSERT_NE(q, nullptr);
    doc->annulla.Close();
    struct Caso
    {
        const char* nome;
        int id;
        std::vector<std::string> risposte;
        std::vector<CPuntoXYZ> clic;
        std::vector<std::string> dopo; // dialogs the clicks open
    };
    // Rows that leave out dopo get an empty list, which means that their clicks open no dialog.
    // The values in risposte answer the start of the command instead.
    const Caso casi[] = {
        {"Accorcia", 33102, {"2"}, {{50, 40}}},
        {"Modifica testo", 33108, {}, {{50, 40}}, {"QUOTA"}},
        {"Trasla", 33100, {}, {{50, 40}, {50, 60}}},
        {"Sposta", 33101, {}, {{50, 40}, {50, 60}}},
        {"Inverti frecce", 33105, {}, {{50, 40}}},
        {"Esplode", 33106, {}, {{50, 40}}},
        {"Sposta testo", 33107, {}, {{50, 40}, {70, 50}}},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        const int passiPrima = doc->annulla.IndiceAnnulla();
        Avvia(c.id, c.risposte);
        {
            // The block ends the registration before the undo checks and before the next row
            // starts its command.
            DialoghiRegistrati dialoghi;
            RispondiDialoghi(dialoghi, c.dopo);
            for (CPuntoXYZ p : c.clic) {
                Muovi(p);
                Clic(p);
            }
        }
        EXPECT_EQ(doc->annulla.IndiceAnnulla() - passiPrima, 1);
        // Whatever the change, the original is marked deleted within one undo step. The undo below
        // revives the same object, so q stays good for the next row.
        EXPECT_TRUE(q->Cancellato());
        EXPECT_EQ(G().PassiDati(), 0);
        EXPECT_TRUE(doc->Annulla());
        EXPECT_FALSE(q->Cancellato());
        G().Esc();
        G().Esc();
    }
}

TEST_F(Quote, AutomaticaDopoIlDialogo)
{
    int chiamate = 0;
    OperazioniCatalogo().quotaturaAutomatica = [&](CVantrelDoc* d, CDialogoQuotaturaAutomatica&, CVistaComandi*,
                                                   int flag, double tolleranza) {
        ++chiamate;
        EXPECT_EQ(flag, 1);
        EXPECT_DOUBLE_EQ(tolleranza, 0.0002);
        d->AggiungiEnte(new CSegmento(CPuntoXYZ(0, 200), CPuntoXYZ(50, 200)));
    };
    G().AvviaComando(32812);
    G().Vista = v;
    const int passi = doc->annulla.IndiceAnnulla();
    // Cancel comes first and OK second: a single call and a single undo step in total show that
    // only OK runs the operation.
    for (int risposta : {IDCANCEL, IDOK}) {
        DialoghiRegistrati dialoghi;
        // The answer is registered before the command starts, because the dialog opens inside
        // AvviaComando.
        dialoghi.RegistraProssimo([risposta](CWnd& w) { CliccaControllo(w, risposta); });
        G().AvviaComando(33081);
    }
    OperazioniCatalogo().quotaturaAutomatica = nullptr;
    EXPECT_EQ(chiamate, 1);
    EXPECT_EQ(doc->annulla.IndiceAnnulla() - passi, 1);
    EXPECT_EQ(G().Comando, 32812);
}

TEST_F(Quote, CartiglioPerAgganci)
{
    int chiamate = 0;
    OperazioniCatalogo().inserisciCartiglio = [&](CVantrelDoc* d, const char* nome) {
        ++chiamate;
        EXPECT_STREQ(nome, "");
        d->AggiungiEnte(new CSegmento(CPuntoXYZ(0, 0), CPuntoXYZ(1000, 0)));
        return true;
    };
    G().AvviaComando(32812);
    const int passiPrima = doc->annulla.IndiceAnnulla();
    G().Vista = v;
    // No click follows: the whole command is over when this call returns, which is why its result
    // can be checked at once.
    G().AvviaComando(33080);
    OperazioniCatalogo().inserisciCartiglio = nullptr;
    EXPECT_EQ(chiamate, 1);
    EXPECT_EQ(doc->annulla.IndiceAnnulla() - passiPrima, 1);
    EXPECT_FALSE(doc->annulla.IsOpen());
    // The running command stays.
    EXPECT_EQ(G().Comando, 32812);
}

} // namespace

namespace {

TEST_F(Quote, ImmagineAnteprimaLineare)
{
    v->scala.ImpostaFinestra(CRect(0, 0, LARGHEZZA_VISTA, ALTEZZA_VISTA), FALSE);
    Avvia(33072);
    Muovi(CPuntoXYZ(50, 0));
    Clic(CPuntoXYZ(50, 0));
    v->Ridisegna();
    const CPuntoXYZ posizione(60, 60);
    // A move without a click: the position is only previewed and no dimension is created.
    Muovi(posizione);
    EXPECT_GT(v->SulloSchermo(), 0);
    // Only the success of the saving is checked; the picture itself is left in the build folder to
    // be looked at.
    EXPECT_TRUE(v->immagine.save(QString(VANTREL_CARTELLA_BUILD "/") + "anteprima_quota_lineare.png"));
}

} // namespace
