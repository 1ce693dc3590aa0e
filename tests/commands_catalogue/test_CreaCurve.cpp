// The curve creation commands: curves through clicks ended by a double click, the kinds of the
// selected curves, the tolerance while drawing, a curve along a profile that leaves the
// drawing's directions alone.
#include <algorithm>

#include "SupportoCatalogo.h"
#include "commands/catalogue/ServiziCatalogo.h"
#include "entities/CCurva.h"
#include "entities/CPunto.h"
#include "entities/CSegmento.h"
#include "profiles/CProfilo.h"
#include "support/Messaggi.h"

namespace {

// Runs the curve commands by id against a live document and checks what each leaves behind. A test
// takes a snapshot of the entities and of the undo index, starts a command, sends clicks or
// recorded answers, then compares: new entities come from the snapshot, undo steps from the
// difference of the indices. Where the geometry itself is not under test, a lambda in the shared
// OperazioniCatalogo() table takes the place of the builder and records its arguments. Escapes
// between the parts of a test keep pending clicks from reaching the next command.
class CreaCurve : public ConCatalogo
{
protected:
    void SetUp() override
    {
        ConCatalogo::SetUp();
        G().ImpostaBasePunto(BP_CURSORE);
    }
    void TearDown() override
    {
        // The hooks capture locals of the test body by reference. The table outlives the body, so
        // it is emptied here before anything else can call a dangling lambda.
        OperazioniCatalogo() = ServiziCatalogo();
        ConCatalogo::TearDown();
    }
    void Clicca(CPuntoXYZ p)
    {
        Muovi(p);
        Clic(p);
    }
    // prima must be taken before the command runs. New entities of other types are dropped, so a
    // test can count curves even if something else was added.
    std::vector<CCurva*> Curve(const std::vector<CEnte*>& prima)
    {
        std::vector<CCurva*> r;
        for (CEnte* e : Nuovi(prima))
            if (auto* c = dynamic_cast<CCurva*>(e)) r.push_back(c);
        return r;
    }
};

// Curves of earlier cases stay in the document, so both the entity snapshot and the undo index are
// taken again for each case.
TEST_F(CreaCurve, PerPuntiFinoAlDoppioClic)
{
    struct Caso
    {
        const char* nome;
        int id;
        int clic;
        size_t curve;
        bool chiusa;
    };
    // clic counts the first press of the double click too: three clicks and a double click make 4.
    // The closed curve then has 4 + 1 = 5 nodes, the open one 4.
    const Caso casi[] = {
        {"Crea: tre clic e il doppio clic", 32970, 4, 1, false},
        {"Curva chiusa", 32971, 4, 1, true},
        {"Un punto solo: niente", 32970, 1, 0, false},
    };
    const CPuntoXYZ punti[] = {{10, 10, 0}, {60, 80, 0}, {120, 20, 0}, {180, 90, 0}};
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        const std::vector<CEnte*> prima = Presenti(doc);
        const int passi = doc->annulla.IndiceAnnulla();
        Avvia(c.id);
        for (int i = 0; i < c.clic; ++i) Clicca(punti[i]);
        // The release at the last clicked point stands for the end of the double click. It
        // finishes the curve without adding a node: four clicks still give four.
        G().RilascioSinistro(v, punti[c.clic - 1], false, false);
        const std::vector<CCurva*> k = Curve(prima);
        ASSERT_EQ(k.size(), c.curve);
        // The expected number of curves serves as the number of undo steps too: one curve is one
        // step, and the single click that makes no curve must leave none.
        EXPECT_EQ(doc->annulla.IndiceAnnulla() - passi, static_cast<int>(c.curve));
        EXPECT_FALSE(doc->annulla.IsOpen());
        if (!k.empty()) {
            // A closed curve repeats its first node at the end.
            EXPECT_EQ(k[0]->NumeroPoli(), c.clic + (c.chiusa ? 1 : 0));
            EXPECT_EQ(k[0]->Chiusa(), c.chiusa);
            EXPECT_EQ(G().PassiDati(), 0);
            bool primo = false, ultimo = false;
            // Looks through the nodes rather than at fixed positions, so the check holds for the
            // closed curve too, where the last node is the first click again.
            for (int i = 0; i < k[0]->NumeroPoli(); ++i) {
                primo = primo || k[0]->PuntoPolo(i).DistanzaPiana(punti[0]) < 1e-9;
                ultimo = ultimo || k[0]->PuntoPolo(i).DistanzaPiana(punti[3]) < 1e-9;
            }
            EXPECT_TRUE(primo && ultimo);
        }
        G().Esc();
        G().Esc();
    }
}

// The tolerance command runs inside a curve being drawn. The answer 0 is refused with one message
// and 0.5 is taken; the drawing command and its two clicks must survive.
TEST_F(CreaCurve, TolleranzaDuranteCreaTieneIPunti)
{
    Avvia(32970);
    Clicca(CPuntoXYZ(10, 10));
    Clicca(CPuntoXYZ(60, 80));
    // Created after the clicks, so the count below covers only messages shown from here on.
    MessaggiRegistrati messaggi;
    Avvia(32988, {"0", "0.5"});
    EXPECT_EQ(messaggi.Mostrati().size(), 1u);
    EXPECT_DOUBLE_EQ(G().ToleranzaSpline, 0.5);
    EXPECT_EQ(G().Comando, 32970);
    EXPECT_EQ(G().PassiDati(), 2);
}

// One command, two behaviours. While a curve is being drawn with nothing selected it only changes
// the kind for new curves; with curves selected it converts them.
TEST_F(CreaCurve, TipoSoloOConvertendoLaSelezione)
{
    Avvia(32970);
    Clicca(CPuntoXYZ(10, 10));
    // Starts from a kind other than the expected 0, so the check below proves that the command
    // changed it.
    G().TipoSpline = 1;
    Avvia(32984);
    EXPECT_EQ(G().TipoSpline, 0);
    EXPECT_EQ(G().Comando, 32970);
    EXPECT_EQ(G().PassiDati(), 1);
    G().Esc();
    G().Esc();
    const CPuntoXYZ nodi[] = {{0, 0, 0}, {50, 30, 0}, {100, 0, 0}};
    auto* archi = new CCurva(nodi, 3, CURVA_ARCHI, false, 0.01, 0.01, 5, true);
    auto* segmenti = new CCurva(nodi, 3, CURVA_SEGMENTI, false, 0.01, 0.01, 5, true);
    Aggiungi(archi)->Evidenzia(true);
    Aggiungi(segmenti)->Evidenzia(true);
    doc->AggiornaSelezione(false);
    // Closes the step that holds the two added curves; otherwise the conversion could not be
    // counted as a step of its own.
    doc->annulla.Close();
    const int passi = doc->annulla.IndiceAnnulla();
    G().Vista = v;
    Avvia(32984);
    // Conversion replaces a curve: the original of arcs is cancelled, while the one built of
    // segments stays as it is. The whole conversion is one undo step.
    EXPECT_TRUE(archi->Cancellato());
    EXPECT_FALSE(segmenti->Cancellato());
    EXPECT_EQ(doc->annulla.IndiceAnnulla() - passi, 1);
    // The conversion is done at once and does not remain as the active command waiting for clicks.
    EXPECT_NE(G().Comando, 32984);
}

// Three segments form an open U, drawn head to tail. Their start points are stored first, because
// ordering a chain may reverse its members and that must happen on copies only.
TEST_F(CreaCurve, CurvaDaProfiloSuCopie)
{
    Aggiungi(new CSegmento(CPuntoXYZ(0, 0), CPuntoXYZ(100, 0)));
    Aggiungi(new CSegmento(CPuntoXYZ(100, 0), CPuntoXYZ(100, 100)));
    Aggiungi(new CSegmento(CPuntoXYZ(100, 100), CPuntoXYZ(0, 100)));
    std::vector<CPuntoXYZ> inizi;
    for (CEnte* e : Presenti(doc)) {
        CPuntoXYZ p;
        e->PuntoIniziale(p);
        inizi.push_back(p);
    }
    std::vector<int> membri;
    // Records how many members the chain has and returns null, so no curve enters the document and
    // the entities can be compared one by one at the end. With SplineAutomatica off the point
    // count must arrive as -1.
    OperazioniCatalogo().curvaDaProfilo = [&](CVantrelDoc*, CProfilo& p, int, double, int punti, int) -> CEnte* {
        membri.push_back(static_cast<int>(p.GetSize()));
        EXPECT_EQ(punti, -1);
        return nullptr;
    };
    G().SplineAutomatica = false;
    Avvia(32973);
    // Picked near its start: the chain runs the other way on a copy.
    Clicca(CPuntoXYZ(10, 0));
    Muovi(CPuntoXYZ(50, 50));
    Clicca(CPuntoXYZ(50, 100));
    // The chain from its start does not reach the last entity: the pick is asked again.
    EXPECT_TRUE(membri.empty());
    // Only the second pick was rejected; the first one still counts.
    EXPECT_EQ(G().PassiDati(), 1);
    // Drops the first pick but leaves the command active: the next two clicks work without
    // starting it again.
    G().Esc();
    // Near the end at (100, 0) the chain goes on through the side to (0, 100), so the pick at (50,
    // 100) is reached and the hook gets 3 members.
    Clicca(CPuntoXYZ(90, 0));
    Clicca(CPuntoXYZ(50, 100));
    EXPECT_EQ(membri, std::vector<int>{3});
    size_t i = 0;
    for (CEnte* e : Presenti(doc)) {
        CPuntoXYZ p;
        e->PuntoIniziale(p);
        EXPECT_LT(p.DistanzaPiana(inizi[i++]), 1e-9);
    }
}

} // namespace

namespace {

TEST_F(CreaCurve, ConicaECurvaDaPunti)
{
    std::vector<CPuntoXYZ> quattro;
    OperazioniCatalogo().conica = [&](CVantrelDoc*, const CPuntoXYZ* p, int, int, double, int) -> CEnte* {
        // Copies the four points out, since they are compared after the call has returned. They
        // must arrive in the order of the clicks.
        quattro.assign(p, p + 4);
        return nullptr;
    };
    Avvia(32972);
    const CPuntoXYZ clic[] = {{10, 10, 0}, {110, 10, 0}, {60, 90, 0}, {60, 40, 0}};
    for (CPuntoXYZ p : clic) Clicca(p);
    ASSERT_EQ(quattro.size(), 4u);
    for (int i = 0; i < 4; ++i) EXPECT_LT(quattro[i].DistanzaPiana(clic[i]), 1e-9);
    G().Esc();
    G().Esc();

    CEnte* a = Aggiungi(new CPunto(200, 100, 0));
    CEnte* b = Aggiungi(new CPunto(250, 150, 0));
    // The third point stays unselected, which tells the two calls apart: the selection gives 2
    // points, the whole drawing 3.
    Aggiungi(new CPunto(300, 100, 0));
    a->Evidenzia(true);
    b->Evidenzia(true);
    doc->AggiornaSelezione(false);
    doc->annulla.Close();
    std::vector<std::vector<CPuntoXYZ>> chiamate;
    // Adds its own entity, as the command needs a real change to make an undo step. It is a
    // segment, so the number of points in the drawing stays 3.
    OperazioniCatalogo().curvaDaPunti = [&](CVantrelDoc* d, std::vector<CPuntoXYZ>& punti, double, double, int,
                                            double) -> CEnte* {
        chiamate.push_back(punti);
        CEnte* s = new CSegmento(punti[0], punti[1]);
        d->AggiungiEnte(s);
        return s;
    };
    MessaggiRegistrati messaggi;
    messaggi.Rispondi(IDYES);
    const int passi = doc->annulla.IndiceAnnulla();
    Muovi(CPuntoXYZ(390, 290));
    Avvia(32974, {"1|100"});
    ASSERT_EQ(chiamate.size(), 1u);
    EXPECT_EQ(chiamate[0].size(), 2u);
    EXPECT_EQ(doc->annulla.IndiceAnnulla() - passi, 1);
    EXPECT_EQ(G().Comando, 32974);
    // A pick: the picked point first, then every point of the drawing.
    Clicca(CPuntoXYZ(300, 100));
    ASSERT_EQ(chiamate.size(), 2u);
    // 4 is the picked point plus the 3 points of the drawing, so (300, 100) is in the list twice.
    ASSERT_EQ(chiamate[1].size(), 4u);
    EXPECT_LT(chiamate[1][0].DistanzaPiana(CPuntoXYZ(300, 100)), 1e-9);
    EXPECT_EQ(doc->annulla.IndiceAnnulla() - passi, 2);
}

// Here the registered profile operations do the work. The second segment runs against the chain,
// so the profile must be ordered without turning the entities of the drawing.
TEST_F(CreaCurve, CurvaPerPuntiDiUnProfiloConLeOperazioni)
{
    RegistraOperazioniProfili();
    Aggiungi(new CSegmento(CPuntoXYZ(0, 0), CPuntoXYZ(100, 0)));
    Aggiungi(new CSegmento(CPuntoXYZ(100, 100), CPuntoXYZ(100, 0)));
    Aggiungi(new CSegmento(CPuntoXYZ(100, 100), CPuntoXYZ(0, 100)));
    doc->annulla.Close();
    std::vector<CPuntoXYZ> inizi;
    for (CEnte* e : Presenti(doc)) {
        CPuntoXYZ p;
        e->PuntoIniziale(p);
        inizi.push_back(p);
    }
    // Cancelled count: the command does not start.
    const int comando = G().Comando;
    Avvia(32975, {""});
    EXPECT_EQ(G().Comando, comando);
    G().SplineAutomatica = true;
    Avvia(32975, {"12"});
    EXPECT_EQ(G().Comando, 32975);
    EXPECT_EQ(G().PuntiSpline, 12);
    const std::vector<CEnte*> prima = Presenti(doc);
    const int passi = doc->annulla.IndiceAnnulla();
    Clicca(CPuntoXYZ(50, 0));
    const std::vector<CCurva*> curve = Curve(prima);
    ASSERT_EQ(curve.size(), 1u);
    EXPECT_EQ(doc->annulla.IndiceAnnulla() - passi, 1);
    EXPECT_FALSE(doc->annulla.IsOpen());
    // The curve runs from one end of the profile to the other.
    CPuntoXYZ a, b;
    ASSERT_TRUE(curve[0]->PuntoIniziale(a));
    ASSERT_TRUE(curve[0]->PuntoFinale(b));
    // The curve may run either way along the profile, so the nearer of its two ends is compared
    // with each end of the chain.
    EXPECT_LT(std::min(a.DistanzaPiana(CPuntoXYZ(0, 0)), b.DistanzaPiana(CPuntoXYZ(0, 0))), 1e-6);
    EXPECT_LT(std::min(a.DistanzaPiana(CPuntoXYZ(0, 100)), b.DistanzaPiana(CPuntoXYZ(0, 100))), 1e-6);
    EXPECT_TRUE(doc->Annulla());
    EXPECT_EQ(Presenti(doc), prima);
    size_t i = 0;
    for (CEnte* e : Presenti(doc)) {
        CPuntoXYZ p;
        e->PuntoIniziale(p);
        // Checked after the undo, so the starts must be the original ones once both the command
        // and its undo have run.
        EXPECT_LT(p.DistanzaPiana(inizi[i++]), 1e-9);
    }
}

TEST_F(CreaCurve, PuntiSezioneSelezionatiOPresi)
{
    CEnte* a = Aggiungi(new CPunto(0, 0, 0));
    CEnte* b = Aggiungi(new CPunto(50, 20, 0));
    Aggiungi(new CPunto(100, 0, 0));
    a->Evidenzia(true);
    b->Evidenzia(true);
    doc->AggiornaSelezione(false);
    doc->annulla.Close();
    std::vector<size_t> chiamate;
    // Reads punti[0] and punti[1], so it needs two points at least; the expected calls bring 2 and
    // 4.
    OperazioniCatalogo().elaboraPuntiSezione = [&](CVantrelDoc* d, std::vector<CPuntoXYZ>& punti) -> CEnte* {
        chiamate.push_back(punti.size());
        CEnte* s = new CSegmento(punti[0], punti[1]);
        d->AggiungiEnte(s);
        return s;
    };
    struct Caso
    {
        const char* nome;
        int risposta;
        std::vector<size_t> chiamate;
        int passi;
    };
    // "No" must make no call and no step but leave the command active; "Si" makes one call with
    // the 2 selected points and one step.
    for (const Caso& c : {Caso{"No", IDNO, {}, 0}, Caso{"Si", IDYES, {2}, 1}}) {
        SCOPED_TRACE(c.nome);
        chiamate.clear();
        MessaggiRegistrati messaggi;
        messaggi.Rispondi(c.risposta);
        const int passi = doc->annulla.IndiceAnnulla();
        Muovi(CPuntoXYZ(300, 300));
        // No values asked: the question on the selected points only.
        Avvia(33739);
        EXPECT_EQ(messaggi.Mostrati().size(), 1u);
        EXPECT_EQ(chiamate, c.chiamate);
        EXPECT_EQ(doc->annulla.IndiceAnnulla() - passi, c.passi);
        EXPECT_EQ(G().Comando, 33739);
        EXPECT_EQ(G().PassiDati(), 0);
        G().Esc();
    }
    // A pick: the picked point and every point of the drawing, one step.
    chiamate.clear();
    // Clears the selection, so the command starts with no selected points to ask about; no
    // recorder is there to answer.
    for (CEnte* e : Presenti(doc)) e->Evidenzia(false);
    doc->AggiornaSelezione(false);
    const int passi = doc->annulla.IndiceAnnulla();
    Avvia(33739);
    Clicca(CPuntoXYZ(100, 0));
    // 1 picked point plus 3 in the drawing. The segment added by the "Si" case is not a point and
    // does not count.
    EXPECT_EQ(chiamate, std::vector<size_t>{4});
    EXPECT_EQ(doc->annulla.IndiceAnnulla() - passi, 1);
}

} // namespace
