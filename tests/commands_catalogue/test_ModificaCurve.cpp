// The curve editing commands through the engine: node edits continue on the edited curve, the
// first pick carries over between node commands, the vector form, the C-spline refusal, the
// bulk explode; a refused copy leaves the curve in the drawing.
#include "SupportoCatalogo.h"
#include "document/CLivello.h"
#include "entities/CCurva.h"
#include "support/Messaggi.h"

namespace {

// Drives the curve commands with simulated moves and clicks on a small four-node curve, then
// checks the drawing, the undo index and the number of picks the engine holds. A successful edit
// does not change the curve in place: the old object is marked deleted and a new one takes its
// place as the engine's first pick. Tests therefore reread that pick after each edit instead of
// reusing the earlier pointer. Undo counts are differences from an index read after the curves
// have been added.
const CPuntoXYZ NODI_CURVA[] = {{0, 0, 0}, {50, 30, 0}, {100, 0, 0}, {150, -20, 0}};

class ModificaCurve : public ConCatalogo
{
protected:
    CCurva* Curva(int tipo = CURVA_ARCHI, double dx = 0)
    {
        CPuntoXYZ nodi[4];
        for (int i = 0; i < 4; ++i) nodi[i] = CPuntoXYZ(NODI_CURVA[i].x + dx, NODI_CURVA[i].y, 0);
        auto* c = new CCurva(nodi, 4, tipo, false, 0.01, 0.01, 5, true);
        EXPECT_TRUE(doc->AggiungiEnte(c));
        // Ends the undo step of the insertion, so a command run afterwards gets a step of its own
        // and the counts do not include the curve's creation.
        doc->annulla.Close();
        return c;
    }
    void Clicca(CPuntoXYZ p)
    {
        Muovi(p);
        Clic(p);
    }
    // Gives null when the first pick is empty or is not a curve, so callers assert on it before
    // they dereference it.
    CCurva* Scelta() { return dynamic_cast<CCurva*>(G().EntiPasso[G().PassoIniziale]); }
    static bool HaPolo(const CCurva* c, CPuntoXYZ p)
    {
        for (int i = 0; i < c->NumeroPoli(); ++i)
            if (c->PuntoPolo(i).DistanzaPiana(p) < 1e-6) return true;
        return false;
    }
};

TEST_F(ModificaCurve, MuoviPoliContinuaSullaCurvaNuova)
{
    CCurva* c = Curva();
    const int passi = doc->annulla.IndiceAnnulla();
    Avvia(32977);
    Clicca(CPuntoXYZ(50, 30));
    // The click is about 1.41 away from the node at (100, 0), so it also shows that a node can be
    // picked without hitting it exactly. The next click moves that node to (100, 20).
    Clicca(CPuntoXYZ(101, 1));
    ASSERT_EQ(G().PassiDati(), 2);
    Clicca(CPuntoXYZ(100, 20));
    EXPECT_EQ(doc->annulla.IndiceAnnulla() - passi, 1);
    EXPECT_TRUE(c->Cancellato());
    CCurva* nuova = Scelta();
    ASSERT_NE(nuova, nullptr);
    EXPECT_FALSE(nuova->Cancellato());
    EXPECT_TRUE(HaPolo(nuova, CPuntoXYZ(100, 20)));
    // The next click chooses another node of the new curve.
    EXPECT_EQ(G().PassiDati(), 1);
    Clicca(CPuntoXYZ(1, 1));
    Clicca(CPuntoXYZ(0, -10));
    EXPECT_EQ(doc->annulla.IndiceAnnulla() - passi, 2);
    ASSERT_NE(Scelta(), nullptr);
    EXPECT_TRUE(HaPolo(Scelta(), CPuntoXYZ(0, -10)));
    // The first edit must survive the second: a command still working on the original curve would
    // lose the node at (100, 20).
    EXPECT_TRUE(HaPolo(Scelta(), CPuntoXYZ(100, 20)));
    // Switching to "Cancella poli" keeps the curve: the node is asked at once.
    CCurva* ultima = Scelta();
    Avvia(32980);
    EXPECT_EQ(G().PassiDati(), 1);
    EXPECT_EQ(Scelta(), ultima);
    Clicca(CPuntoXYZ(150, -20));
    ASSERT_NE(Scelta(), nullptr);
    EXPECT_EQ(Scelta()->NumeroPoli(), 3);
    EXPECT_EQ(doc->annulla.IndiceAnnulla() - passi, 3);
    // A right click gives back the pick.
    G().ClicDestro(v, true);
    EXPECT_EQ(G().PassiDati(), 0);
    // Three undos match two moved nodes and one removed node. The original object itself comes
    // back to life, which is why its pointer can still be used here.
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(doc->Annulla());
    EXPECT_FALSE(c->Cancellato());
}

TEST_F(ModificaCurve, CSplineRifiutata)
{
    Curva(CURVA_CSPLINE);
    MessaggiRegistrati messaggi;
    for (int id : {32981, 32982, 32983}) {
        SCOPED_TRACE(id);
        // Emptied for each command, so the count of one message below belongs to this id alone.
        messaggi.Svuota();
        Avvia(id);
        Clicca(CPuntoXYZ(50, 30));
        EXPECT_EQ(G().PassiDati(), 0);
        ASSERT_EQ(messaggi.Mostrati().size(), 1u);
        G().Esc();
        G().Esc();
    }
}

TEST_F(ModificaCurve, VettoreDalFormEConUnCampoVuoto)
{
    CCurva* c = Curva();
    Avvia(32983);
    Clicca(CPuntoXYZ(50, 30));
    Clicca(CPuntoXYZ(101, 1));
    ASSERT_EQ(G().PassiDati(), 2);
    // Kept because the vector edit leaves the node's position in the list unchanged, so the same
    // index can be checked on each new curve.
    const int polo = G().IndicePolo;
    {
        DialoghiRegistrati dialoghi;
        RispondiDialoghi(dialoghi, {"30|50"});
        G().GestisciTasto(v);
    }
    ASSERT_TRUE(c->Cancellato());
    CCurva* nuova = Scelta();
    ASSERT_NE(nuova, nullptr);
    EXPECT_TRUE(nuova->Nodo(polo).tangenteFissata);
    // The form takes degrees and the node stores radians: 30 becomes about 0.5236.
    EXPECT_NEAR(nuova->Nodo(polo).angolo, 30 * 0.017453292519943295, 1e-9);
    EXPECT_EQ(G().PassiDati(), 1);
    Clicca(CPuntoXYZ(101, 1));
    {
        DialoghiRegistrati dialoghi;
        // With the angle left empty the tangent fixed by the previous edit is released, even
        // though the second field is still filled.
        RispondiDialoghi(dialoghi, {"|50"});
        G().GestisciTasto(v);
    }
    ASSERT_TRUE(nuova->Cancellato());
    ASSERT_NE(Scelta(), nullptr);
    EXPECT_FALSE(Scelta()->Nodo(polo).tangenteFissata);
    EXPECT_FALSE(doc->annulla.IsOpen());
}

TEST_F(ModificaCurve, VettoreRifiutatoLasciaLaCurva)
{
    CCurva* c = Curva();
    Avvia(32983);
    Clicca(CPuntoXYZ(50, 30));
    Clicca(CPuntoXYZ(101, 1));
    ASSERT_EQ(G().PassiDati(), 2);
    // Compares entity pointers, so both a leftover copy and a missing original would show.
    const std::vector<CEnte*> prima = Presenti(doc);
    const int passi = doc->annulla.IndiceAnnulla();
    // No layer takes the copy: its own is suspended and there is no current one.
    CLivello* livello = doc->livelloCorrente;
    livello->Sospendi(true);
    doc->livelloCorrente = nullptr;
    {
        DialoghiRegistrati dialoghi;
        RispondiDialoghi(dialoghi, {"30|50"});
        G().GestisciTasto(v);
    }
    // Layer and current layer are put back before the checks, so the drawing is compared in the
    // same state as when the list was taken.
    doc->livelloCorrente = livello;
    livello->Sospendi(false);
    EXPECT_FALSE(c->Cancellato());
    EXPECT_EQ(Presenti(doc), prima);
    EXPECT_EQ(doc->annulla.IndiceAnnulla(), passi);
    EXPECT_FALSE(doc->annulla.IsOpen());
    // Back to the pick.
    EXPECT_EQ(G().PassiDati(), 0);
}

TEST_F(ModificaCurve, CurveSelezionateInEntiInUnPasso)
{
    CCurva* a = Curva();
    CCurva* b = Curva(CURVA_ARCHI, 300);
    a->Evidenzia(true);
    b->Evidenzia(true);
    doc->AggiornaSelezione(false);
    MessaggiRegistrati messaggi;
    // The answer is queued before the start because the command asks its question while starting,
    // with no click needed.
    messaggi.Rispondi(IDYES);
    const int passi = doc->annulla.IndiceAnnulla();
    // Keeps the cursor clear of both curves, the second of which ends at x = 450, so only the
    // selection can supply them.
    Muovi(CPuntoXYZ(500, 500));
    Avvia(32989);
    EXPECT_EQ(messaggi.Mostrati().size(), 1u);
    EXPECT_TRUE(a->Cancellato());
    EXPECT_TRUE(b->Cancellato());
    EXPECT_EQ(doc->annulla.IndiceAnnulla() - passi, 1);
    EXPECT_EQ(G().Comando, 32989);
    EXPECT_EQ(G().PassiDati(), 0);
}

} // namespace
