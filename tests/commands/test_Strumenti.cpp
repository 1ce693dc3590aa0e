// The drag list's reference points, the Navigator's keys and modes, the continuity check and
// the entity dialogs.
#include <gtest/gtest.h>

#include "ComandiProva.h"
#include "commands/DialoghiEnte.h"
#include "entities/CArco.h"
#include "entities/CCerchio.h"
#include "platform/ui/ProvaDialoghi.h"
#include "profiles/CProfilo.h"
#include "ui/ModelliDialoghiCondivisi.h"

namespace {

// Tests the tools around the commands by setting the engine's steps, points and modes directly and
// reading back the result, often from a table of cases. Steps are numbered downwards and a point
// is stored under the number of its step, so with two steps the first point is PuntiPasso[1] and
// the second PuntiPasso[0]. Dialogs are answered by hooks or by handlers registered before the
// call that opens them. The entity dialog hooks are reached through a function and outlive a test,
// so TearDown puts the defaults back.
class Strumenti : public ConUnDisegno
{
protected:
    void TearDown() override { DialoghiEnte() = ServiziDialoghiEnte(); }
};

} // namespace

TEST_F(Strumenti, IPuntiDiRiferimentoDiCentra)
{
    CGestoreComandi& g = a.G();
    g.AbilitaPuntiImp = true;
    g.ImpostaComando(ID_CENTRA);
    g.AggiungiPasso(PASSO_PUNTO);
    g.Documento = doc;
    g.ImpostaTrascinamento(1, nullptr);
    g.AggiungiATrascinamento(new CSegmento(CPuntoXYZ(0, 0), CPuntoXYZ(10, 0)), true);
    g.AggiungiATrascinamento(new CSegmento(CPuntoXYZ(10, 0), CPuntoXYZ(10, 4)), false);
    EXPECT_EQ(g.ListaTrascinamento[0]->marca, -1);
    EXPECT_EQ(g.ListaTrascinamento[1]->marca, -2);
    EXPECT_EQ(g.EntiTrascinati, 2);
    // Two segments sharing an end: three candidates.
    EXPECT_EQ(g.PreparaTrascinamento(), 3);
    struct Caso
    {
        int scelta;
        double x, y;
    };
    // Choices below 10 are places on the group's 10 by 4 box: 1 is the lower left corner, 3 the
    // upper left, 5 the centre, 8 the middle of the right side, 9 the upper right. 10 and 11 step
    // forwards and backwards through the candidates, so the order of the rows matters: two steps
    // forward give (0, 0) and (10, 0), one back returns to (0, 0), and another wraps round to the
    // last, (10, 4).
    const Caso casi[] = {{1, 0, 0}, {8, 10, 2}, {5, 5, 2}, {9, 10, 4}, {3, 0, 4}, {10, 0, 0}, {10, 10, 0}, {11, 0, 0}, {11, 10, 4}};
    for (const Caso& c : casi) {
        if (c.scelta >= 10) g.CambiaRiferimento(c.scelta == 10);
        else g.ScegliPuntoRiferimento(c.scelta, true, true);
        EXPECT_DOUBLE_EQ(g.PuntiPasso[1].x, c.x) << c.scelta;
        EXPECT_DOUBLE_EQ(g.PuntiPasso[1].y, c.y) << c.scelta;
    }
    // Turning after a mirror in X turns the other way.
    g.RuotaTrascinamento(15, false);
    g.SpecchiaTrascinamento(-1, 1);
    g.RuotaTrascinamento(15, false);
    // The mirror reverses the second turn, so 15 and -15 cancel out.
    EXPECT_DOUBLE_EQ(g.RotazioneTrascinamento, 0);
    // Without candidates the group is held by its centre and stepping back beeps.
    g.AbilitaPuntiImp = false;
    // The candidates are gathered here, so switching them off takes effect only after preparing
    // again.
    g.PreparaTrascinamento();
    g.CambiaRiferimento(false);
    EXPECT_DOUBLE_EQ(g.PuntiPasso[1].x, 5);
    EXPECT_EQ(Beep500(a.suoni), 1);
    g.SvuotaTrascinamento();
    EXPECT_EQ(g.ListaTrascinamento.GetSize(), 0);
}

TEST_F(Strumenti, ITastiDelNavigatoreComeTabella)
{
    struct Caso
    {
        int comando;
        double valore;
        double passo;
        bool aumenta;
        double atteso;
    };
    // For 33060 the value stays between 0 and 50: 0.5 - 1 stops at 0 and 49.5 + 1 at 50. The same
    // step under 33947 goes on to 50.5. Under 32857 the value does not move at all.
    const Caso casi[] = {
        {33060, 0.5, 1, false, 0}, {33060, 49.5, 1, true, 50}, {33947, 49.5, 1, true, 50.5}, {33061, 10, 0.1, false, 9.9},
        {32857, 10, 1, true, 10},
    };
    CGestoreComandi& g = a.G();
    for (const Caso& c : casi) {
        // The command comes first because it decides whether the value may change and within which
        // limits.
        g.ImpostaComando(c.comando);
        g.ValoreNavigatore = c.valore;
        g.PassoNavigatore = c.passo;
        if (c.aumenta) g.AumentaValoreNavigatore(v);
        else g.DiminuisciValoreNavigatore(v);
        EXPECT_DOUBLE_EQ(g.ValoreNavigatore, c.atteso) << c.comando;
    }
    g.ImpostaComando(33060);
    g.PassoNavigatore = 1;
    // The step goes from 1 to 0.1, 0.01 and 0.001 and then back to 1.
    const double passi[] = {0.1, 0.01, 0.001, 1};
    for (double p : passi) {
        g.CambiaPassoNavigatore();
        EXPECT_DOUBLE_EQ(g.PassoNavigatore, p);
    }
    // From "Linea" to "Arco tre punti" after the first point: that point stays the first.
    g.ImpostaModoNavigatore(33131);
    g.ModoNavigatore = 33131;
    g.ImpostaComando(33060);
    g.AggiungiPasso(PASSO_PUNTO).AggiungiPasso(PASSO_PUNTO);
    g.PuntiPasso[1] = CPuntoXYZ(3, 4);
    // Stands for the first point having been given: it is stored under step 1, and step 0 waits
    // for the second.
    g.IndicePasso = 0;
    g.ImpostaModoNavigatore(33133);
    // Three steps now, numbered 2 to 0. The point already given moves from index 1 to index 2 to
    // remain the first, and step 1 is the next to fill.
    EXPECT_EQ(g.PassoIniziale, 2);
    EXPECT_EQ(g.IndicePasso, 1);
    EXPECT_DOUBLE_EQ(g.PuntiPasso[2].x, 3);
}

TEST_F(Strumenti, LaVerificaDiContinuitaComeTabella)
{
    struct Caso
    {
        const char* nome;
        std::vector<std::pair<CPuntoXYZ, CPuntoXYZ>> segmenti;
        bool lista;
        int atteso;
        int chiusure;
    };
    // Without a list a gap of 0.0005 counts as joined, leaving the two outer ends. With a list the
    // same gap adds one to the result and yields one closing entity, while a gap of 0.00001 is
    // still taken as joined.
    const Caso casi[] = {
        {"un segmento solo: due estremi aperti", {{{0, 0}, {10, 0}}}, false, 2, 0},
        {"rettangolo chiuso", {{{0, 0}, {10, 0}}, {{10, 0}, {10, 5}}, {{10, 5}, {0, 5}}, {{0, 5}, {0, 0}}}, false, 0, 0},
        {"spazio di 0.0005", {{{0, 0}, {10, 0}}, {{10.0005, 0}, {20, 0}}}, false, 2, 0},
        {"spazio di 0.0005 con lista", {{{0, 0}, {10, 0}}, {{10.0005, 0}, {20, 0}}}, true, 3, 1},
        {"spazio di 0.00001 con lista", {{{0, 0}, {10, 0}}, {{10.00001, 0}, {20, 0}}}, true, 2, 0},
        {"estremi lontani contati tutti", {{{0, 0}, {10, 0}}, {{300, 200}, {350, 200}}}, false, 4, 0},
    };
    CGestoreComandi& g = a.G();
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        // Starts each row with an empty layer, so that open ends of earlier rows are not counted.
        PreparaLivelli(*doc, 1);
        for (const auto& [p, q] : c.segmenti) ASSERT_TRUE(doc->AggiungiEnte(new CSegmento(p, q)));
        CArray<CEnte*, CEnte*> chiusure;
        // The view's record keeps growing from row to row, so the markers of this row are found by
        // difference.
        const size_t marcatori = v->registro.size();
        const CQuadrotto finestra = v->RettangoloVisibile();
        EXPECT_EQ(g.VerificaContinuita(v, !c.lista, &finestra, c.lista ? &chiusure : nullptr), c.atteso);
        EXPECT_EQ(chiusure.GetSize(), c.chiusure);
        if (!c.lista) {
            EXPECT_EQ(static_cast<int>(v->registro.size() - marcatori), c.atteso);
        }
        // The closing entities are not added to the drawing; whoever passed the array has to
        // delete them.
        for (INT_PTR i = 0; i < chiusure.GetSize(); ++i) delete chiusure[i];
        // The check must leave undo recording switched on.
        EXPECT_TRUE(doc->annulla.Abilitato());
    }
    // An arc almost a full circle whose ends meet closes on itself.
    PreparaLivelli(*doc, 1);
    // The sweep falls short of a full turn by about 7e-9 radians, a gap of some 1.4e-7 at radius
    // 20, far below the 0.00001 accepted above.
    ASSERT_TRUE(doc->AggiungiEnte(new CArco(CPuntoXYZ(100, 100), 20, 0.5, 0.5 + 6.2831853)));
    EXPECT_EQ(g.VerificaContinuita(v, false, nullptr, nullptr), 0);
}

TEST_F(Strumenti, IlDialogoDelleProprietaEntraNelPassoAperto)
{
    CGestoreComandi& g = a.G();
    auto* c = new CCerchio(CPuntoXYZ(50, 50), 10);
    ASSERT_TRUE(doc->AggiungiEnte(c));
    // Forgets the step that added the circle, so the count checked later belongs to the click
    // alone.
    doc->annulla.Clear();
    g.Documento = doc;
    // The hook edits a copy and returns true to confirm. The original keeps its radius and is only
    // marked erased, which is why undo can bring it back.
    DialoghiEnte().proprietaEnte = [](CEnte* copia, CVantrelDoc*) {
        copia->geometria.raggio = 20;
        copia->Ricalcola();
        return true;
    };
    // Inside a command's step: one undo takes both back.
    ComportamentoComando info;
    // A single point step, so one click is enough to run the command.
    info.avvia = [](CGestoreComandi& gg) { gg.AggiungiPasso(PASSO_PUNTO); };
    info.esegui = [c](CGestoreComandi& gg, CVistaComandi*) {
        gg.Documento->AggiungiEnte(new CSegmento(CPuntoXYZ(0, 0), CPuntoXYZ(5, 5)));
        gg.ModificaProprietaEnte(c);
        // Puts the command back to its first step, ready for another run.
        gg.IndicePasso = gg.PassoIniziale;
    };
    RegistraComando(40010, info);
    g.AvviaComando(40010);
    a.Clic(v, CPuntoXYZ(200, 200));
    EXPECT_EQ(doc->annulla.NumeroPassi(), 1);
    EXPECT_TRUE(c->Cancellato());
    // The new segment and the edited copy of the circle are alive. After one undo only the
    // original circle is.
    EXPECT_EQ(EntiVivi(doc), 2);
    ASSERT_TRUE(doc->Annulla());
    EXPECT_FALSE(c->Cancellato());
    EXPECT_EQ(EntiVivi(doc), 1);
    // Cancelled: nothing changes; without a hook it is a cancel too.
    DialoghiEnte().parametriEnte = [](CEnte*) { return false; };
    g.ModificaParametriEnte(c);
    DialoghiEnte().parametriEnte = nullptr;
    g.ModificaParametriEnte(c);
    EXPECT_FALSE(c->Cancellato());
    // Confirmed parameters: the copy takes the entity's place on its own layer, in its own step.
    PreparaLivelli(*doc, 2);
    auto* s = new CSegmento(CPuntoXYZ(0, 0), CPuntoXYZ(5, 0));
    ASSERT_TRUE(doc->AggiungiEnte(s));
    s->ImpostaColore(RGB(1, 2, 3));
    // The current layer differs from the entity's own, so a copy put on the current layer by
    // mistake would show up in the checks.
    doc->livelloCorrente = doc->livelli[1];
    DialoghiEnte().parametriEnte = [](CEnte*) { return true; };
    g.ModificaParametriEnte(s);
    EXPECT_TRUE(s->Cancellato());
    // The erased original stays in the array at index 0, and the copy follows it at index 1.
    ASSERT_EQ(doc->livelli[0]->enti.GetSize(), 2);
    CEnte* copia = doc->livelli[0]->enti[1];
    EXPECT_EQ(copia->Colore(), RGB(1, 2, 3));
    EXPECT_EQ(doc->livelli[1]->enti.GetSize(), 0);
    // The registered command holds a pointer to this test's circle, so it must not stay available
    // to later tests.
    TogliComando(40010);
}

TEST_F(Strumenti, IlDifettoSiPiazzaAlleDistanzeScritte)
{
    CGestoreComandi& g = a.G();
    // The defect commands take the slab outline from the blocks when they start.
    CGestoreComandi::contornoMax = [](CVantrelDoc*, CProfilo& profilo) {
        const CPuntoXYZ p[4] = {{0, 0}, {100, 0}, {100, 50}, {0, 50}};
        for (int i = 0; i < 4; ++i) profilo.Add(new CSegmento(p[i], p[(i + 1) % 4]));
        return true;
    };
    g.Documento = doc;
    g.AvviaComando(34017);
    CGestoreComandi::contornoMax = nullptr;
    ASSERT_NE(g.ProfiloLastra, nullptr);
    EXPECT_EQ(g.ProfiloLastra->GetSize(), 4);
    EXPECT_TRUE(g.ProfiloLastra->Chiuso);
    // Sets the steps up by hand on the same command; the slab outline taken at the start is still
    // needed by the dialog below.
    g.ImpostaComando(34017);
    g.AggiungiPasso(PASSO_PUNTO).AggiungiPasso(PASSO_PUNTO);
    g.PuntiPasso[1] = CPuntoXYZ(30, 20);
    g.PuntiPasso[0] = CPuntoXYZ(60, 40);
    DialoghiRegistrati dialoghi;
    CString proposti[2];
    // Must be registered before ChiediCoordinateDifetto, which returns only after the dialog has
    // been answered.
    dialoghi.RegistraProssimo([&](CWnd& d) {
        proposti[0] = TestoControllo(d, kRigheDescrizioneFinestra[0].formula);
        proposti[1] = TestoControllo(d, kRigheDescrizioneFinestra[1].formula);
        CliccaControllo(d, IDOK);
    });
    ASSERT_TRUE(g.ChiediCoordinateDifetto(1));
    // The dialog proposes the distances from the right and upper sides: 100 - 30 = 70 and 50 - 20
    // = 30. Confirming them unchanged must give the same point back.
    EXPECT_EQ(proposti[0], "70");
    EXPECT_EQ(proposti[1], "30");
    EXPECT_NEAR(g.PuntiPasso[1].x, 30, 1e-9);
    EXPECT_NEAR(g.PuntiPasso[1].y, 20, 1e-9);
    // Typed 10 and 5: the point at those distances from the right and upper sides, not the
    // crossing nearest the old point.
    dialoghi.RegistraProssimo([](CWnd& d) {
        ImpostaTestoControllo(d, kRigheDescrizioneFinestra[0].formula, "10");
        ImpostaTestoControllo(d, kRigheDescrizioneFinestra[1].formula, "5");
        CliccaControllo(d, IDOK);
    });
    ASSERT_TRUE(g.ChiediCoordinateDifetto(1));
    // 100 - 10 = 90 and 50 - 5 = 45.
    EXPECT_NEAR(g.PuntiPasso[1].x, 90, 1e-9);
    EXPECT_NEAR(g.PuntiPasso[1].y, 45, 1e-9);
    // No handler is registered for this third dialog, so it ends without a confirmation and the
    // call returns false.
    EXPECT_FALSE(g.ChiediCoordinateDifetto(1)); // cancelled
    // The readout: four distances, each erased by drawing it again.
    g.BasePunto = BP_COORDINATE_DIFETTO;
    g.ImpostaComando(34020);
    g.AggiungiPasso(PASSO_PUNTO);
    g.Documento = doc;
    g.PuntiPasso[0] = CPuntoXYZ(30, 20);
    g.DisegnaAnteprima(v, true, true);
    EXPECT_EQ(v->SulloSchermo(), 12);
    // The distance to the right side is 100 - 30 = 70, written halfway between the point and that
    // side: x is (30 + 100) / 2 = 65, at the point's own y of 20.
    EXPECT_EQ(v->schermo.count("testo 70 65.0000 20.0000 65.0000 20.0000 0.0000"), 1u);
    // The null view draws nothing new, so only the erasing pass runs and the screen must end up
    // empty.
    g.DisegnaAnteprima(nullptr, true, true);
    EXPECT_EQ(v->SulloSchermo(), 0);
}
