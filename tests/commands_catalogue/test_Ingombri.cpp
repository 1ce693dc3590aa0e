// The extent commands and the slab outline commands: the work-field extent refused, the dialog's
// cancel, the inner outline "Min" of layer 0 made and replaced (a user's "Min" elsewhere stays).
#include "SupportoCatalogo.h"
#include "blocks/CBlocco.h"
#include "commands/catalogue/ServiziCatalogo.h"
#include "document/CLivello.h"
#include "document/DialogoIngombri.h"
#include "entities/CCerchio.h"
#include "entities/CSegmento.h"
#include "support/Messaggi.h"

namespace {

// Tests the commands that edit work extents, build the slab's inner outline and align a profile to
// its base. The inner outline is a block named "Min" on layer 0, so the fixture can list the
// blocks of that name on a layer and plant one as the user's own. The tests run a command, then
// check which blocks were cancelled, how far the undo index moved and how many beeps were heard.
// Geometry hooks set by a test are cleared in TearDown, before the document goes.
class Ingombri : public ConCatalogo
{
protected:
    void TearDown() override
    {
        // The hooks hold references to counters and lists of a finished test, so the table must
        // not keep them.
        OperazioniCatalogo() = ServiziCatalogo();
        ConCatalogo::TearDown();
    }
    void Clicca(CPuntoXYZ p)
    {
        Muovi(p);
        Clic(p);
    }
    // Pass the size of a.suoni taken before the action; only sounds from that index on are
    // counted.
    int Suoni(size_t da) const
    {
        return Beep500(std::vector<Suono>(a.suoni.begin() + static_cast<long>(da), a.suoni.end()));
    }
    // Lists the blocks still present: a replaced outline drops out, so a size of 1 after a
    // replacement means that the old one went and a new one came. The cast gives null for other
    // entities, hence the test of b before its name is read.
    std::vector<CBlocco*> Min(int livello)
    {
        std::vector<CBlocco*> r;
        for (CEnte* e : Presenti(doc))
            if (auto* b = dynamic_cast<CBlocco*>(e); b && b->nome == "Min" && b->numeroLivello == livello) r.push_back(b);
        return r;
    }
    CBlocco* MinUtente(int livello)
    {
        auto* b = new CBlocco("Min", 0, 250);
        b->AggiungiEnte(new CCerchio(CPuntoXYZ(0, 250), 5));
        b->Ricalcola();
        // A non-fatal check, because the ASSERT macros of GoogleTest return without a value and
        // cannot be used in a function that returns a block.
        EXPECT_TRUE(doc->AggiungiEnteAlLivello(b, livello));
        return b;
    }
};

// The same rectangle is tried on two extents. The one named as the work-field limits refuses it
// with a beep and keeps xmax 10; the ordinary one takes it.
TEST_F(Ingombri, ModificaIngombroRifiutaIlCampoDiLavoro)
{
    CIngombro limiti, altro;
    limiti.nome = NomeLimitiCampoLavoro();
    limiti.rettangolo = CQuadrotto(0, 0, 10, 10);
    altro.nome = "A";
    altro.rettangolo = CQuadrotto(0, 0, 10, 10);
    doc->ingombri.Add(limiti);
    doc->ingombri.Add(altro);
    doc->ingombroCorrente = 0;
    const size_t suoni = a.suoni.size();
    Avvia(33304);
    Clicca(CPuntoXYZ(20, 20));
    Clicca(CPuntoXYZ(80, 60));
    EXPECT_EQ(Suoni(suoni), 1);
    EXPECT_DOUBLE_EQ(doc->ingombri[0].rettangolo.xmax, 10);
    doc->ingombroCorrente = 1;
    // The command is still active after the refusal. The corners now come in reverse order, yet
    // xmin must be 20 and ymax 60, so the result may not depend on which corner is clicked first.
    Clicca(CPuntoXYZ(80, 60));
    Clicca(CPuntoXYZ(20, 20));
    EXPECT_DOUBLE_EQ(doc->ingombri[1].rettangolo.xmin, 20);
    EXPECT_DOUBLE_EQ(doc->ingombri[1].rettangolo.ymax, 60);
    // "Crea ingombro" cancelled: the list stays.
    Avvia(33305);
    Clicca(CPuntoXYZ(30, 30));
    {
        DialoghiRegistrati dialoghi;
        // The dialog opens inside the second click, so its answer has to be registered before that
        // click.
        dialoghi.RegistraProssimo([](CWnd& w) { CliccaControllo(w, IDCANCEL); });
        Clicca(CPuntoXYZ(90, 90));
    }
    EXPECT_EQ(doc->ingombri.GetSize(), 2);
}

// Draws two inner outlines in a row. The second must replace the first, while the block of the
// same name on layer 1 stays.
TEST_F(Ingombri, OffsetBordoInternoSostituisceIlMin)
{
    CBlocco* utente = MinUtente(1);
    doc->annulla.Close();
    const int passi = doc->annulla.IndiceAnnulla();
    Avvia(33982);
    for (CPuntoXYZ p : {CPuntoXYZ(0, 0), CPuntoXYZ(100, 0), CPuntoXYZ(50, 80)}) Clicca(p);
    // Ends the outline at the last click: three clicks give a closed outline of three sides, the
    // closing one included.
    G().RilascioSinistro(v, CPuntoXYZ(50, 80), false, false);
    std::vector<CBlocco*> min = Min(0);
    ASSERT_EQ(min.size(), 1u);
    EXPECT_EQ(min[0]->enti.GetSize(), 3);
    EXPECT_TRUE(min[0]->enti.Chiuso);
    EXPECT_EQ(doc->annulla.IndiceAnnulla() - passi, 1);
    EXPECT_EQ(G().PassiDati(), 0);
    CBlocco* primo = min[0];
    // The command goes on without being started again, and this time four clicks give four sides.
    for (CPuntoXYZ p : {CPuntoXYZ(10, 10), CPuntoXYZ(90, 10), CPuntoXYZ(90, 90), CPuntoXYZ(10, 90)}) Clicca(p);
    G().RilascioSinistro(v, CPuntoXYZ(10, 90), false, false);
    min = Min(0);
    ASSERT_EQ(min.size(), 1u);
    // A different object, not the old block edited; the old one is cancelled, which lets undo
    // bring it back.
    EXPECT_NE(min[0], primo);
    EXPECT_EQ(min[0]->enti.GetSize(), 4);
    EXPECT_TRUE(primo->Cancellato());
    EXPECT_FALSE(utente->Cancellato());
    // One step for each outline: cancelling the old block shares the step of the new one.
    EXPECT_EQ(doc->annulla.IndiceAnnulla() - passi, 2);
    EXPECT_FALSE(doc->annulla.IsOpen());
}

// The outline is made by an inward offset of a picked profile. Both a "Min" on layer 0 and one on
// layer 1 exist beforehand, and only the first may be replaced.
TEST_F(Ingombri, OffsetInternoSoloIlMinDelLivelloZero)
{
    const CPuntoXYZ v4[5] = {{0, 0, 0}, {100, 0, 0}, {100, 100, 0}, {0, 100, 0}, {0, 0, 0}};
    for (int i = 0; i < 4; ++i) Aggiungi(new CSegmento(v4[i], v4[i + 1]));
    CBlocco* utente = MinUtente(1);
    // An earlier outline of layer 0.
    auto* vecchio = new CBlocco("Min", 0, 0);
    vecchio->AggiungiEnte(new CSegmento(CPuntoXYZ(0, 0), CPuntoXYZ(5, 5)));
    vecchio->Ricalcola();
    ASSERT_TRUE(doc->AggiungiEnteAlLivello(vecchio, 0));
    doc->annulla.Close();
    int quadrotti = 0;
    // Counts the calls and reports success without drawing, so the "Min" block measured below does
    // not come from this hook.
    OperazioniCatalogo().creaQuadrotto = [&](CVantrelDoc*, CEnte*, CPuntoXYZ, double, double, bool, int) {
        ++quadrotti;
        return true;
    };
    const int passi = doc->annulla.IndiceAnnulla();
    Avvia(33915, {"5"});
    Clicca(CPuntoXYZ(50, 0));
    EXPECT_EQ(quadrotti, 1);
    std::vector<CBlocco*> min = Min(0);
    ASSERT_EQ(min.size(), 1u);
    EXPECT_NE(min[0], vecchio);
    EXPECT_TRUE(vecchio->Cancellato());
    EXPECT_FALSE(utente->Cancellato());
    const CQuadrotto box = min[0]->Estensione();
    // The square from 0 to 100 moved inwards by 5 on each side runs from 5 to 95.
    EXPECT_NEAR(box.xmin, 5, 1e-6);
    EXPECT_NEAR(box.xmax, 95, 1e-6);
    EXPECT_EQ(doc->annulla.IndiceAnnulla() - passi, 1);
    // The picked outline keeps its directions.
    CPuntoXYZ p;
    // Index 0 is the first segment added, from (0,0) to (100,0). A start at (100,0) would mean
    // that the offset had reversed the user's entity.
    ASSERT_TRUE(Presenti(doc)[0]->PuntoIniziale(p));
    EXPECT_NEAR(p.x, 0, 1e-9);
    EXPECT_NEAR(p.y, 0, 1e-9);
    // "Quadrotto interno" without a rectangle beeps.
    OperazioniCatalogo().rettangoloMassimoLastra = [](CVantrelDoc*, CEnte*, CPuntoXYZ, double, double, bool, bool) {
        return false;
    };
    Avvia(33958, {"5"});
    // Taken after the start, so only the beep of the click is counted.
    const size_t suoni = a.suoni.size();
    Clicca(CPuntoXYZ(50, 0));
    EXPECT_EQ(Suoni(suoni), 1);
}

} // namespace

namespace {

// Checks which of the two builders each command calls, in what order and with which values. The
// hooks write each call as a short text, so one comparison of lists covers everything.
TEST_F(Ingombri, ContorniDellaLastraPerAgganci)
{
    Aggiungi(new CSegmento(CPuntoXYZ(0, 0), CPuntoXYZ(100, 0)));
    std::vector<std::string> chiamate;
    OperazioniCatalogo().creaQuadrotto = [&](CVantrelDoc*, CEnte* e, CPuntoXYZ, double margine, double tolleranza,
                                             bool selezione, int) {
        EXPECT_NE(e, nullptr);
        EXPECT_FALSE(selezione);
        // Q, the margin without its fraction, then the tolerance. The expected texts use
        // std::to_string as well, so the number of decimals cannot make them differ.
        chiamate.push_back("Q" + std::to_string(static_cast<int>(margine)) + "/" + std::to_string(tolleranza));
        return true;
    };
    OperazioniCatalogo().rettangoloMassimoLastra = [&](CVantrelDoc*, CEnte*, CPuntoXYZ, double distanza,
                                                       double tolleranza, bool, bool ultimo) {
        // The sign at the end records the last flag: the calls of 33913 and 33914 differ in
        // nothing else.
        chiamate.push_back("M" + std::to_string(static_cast<int>(distanza)) + "/" + std::to_string(tolleranza) +
                           (ultimo ? "+" : "-"));
        return true;
    };
    // The typed 7 goes to the largest rectangle as its distance, while the other builder gets a
    // margin of 0. The first and last commands use the finer tolerance 0.001, the middle two 0.01,
    // and 33958 skips the first builder.
    const struct
    {
        int id;
        std::vector<std::string> attese;
    } casi[] = {
        {33912, {"Q0/" + std::to_string(0.001), "M7/" + std::to_string(0.001) + "-"}},
        {33913, {"Q0/" + std::to_string(0.01), "M7/" + std::to_string(0.01) + "+"}},
        {33914, {"Q0/" + std::to_string(0.01), "M7/" + std::to_string(0.01) + "-"}},
        {33958, {"M7/" + std::to_string(0.001) + "-"}},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.id);
        chiamate.clear();
        Avvia(c.id, {"7"});
        Clicca(CPuntoXYZ(50, 0));
        EXPECT_EQ(chiamate, c.attese);
        // The hooks succeed but add nothing; even so, no undo step may be left open.
        EXPECT_FALSE(doc->annulla.IsOpen());
        G().Esc();
        G().Esc();
    }
}

// Two picks that must change nothing, for different reasons: a rectangle already standing on its
// base is accepted silently, an open chain is refused.
TEST_F(Ingombri, AllineaUnProfiloAllaBaseConLeCostruzioni)
{
    RegistraOperazioniProfili();
    // A standing rectangle is left as it is; an open chain is refused with its message and a beep.
    const double x[4] = {0, 100, 100, 0}, y[4] = {0, 0, 40, 40};
    // The index (i + 1) % 4 joins the last corner to the first and closes the rectangle. The two
    // segments added next meet at (310, 0) but do not close.
    for (int i = 0; i < 4; ++i)
        Aggiungi(new CSegmento(CPuntoXYZ(x[i], y[i]), CPuntoXYZ(x[(i + 1) % 4], y[(i + 1) % 4])));
    Aggiungi(new CSegmento(CPuntoXYZ(300, 0), CPuntoXYZ(310, 0)));
    Aggiungi(new CSegmento(CPuntoXYZ(310, 0), CPuntoXYZ(310, 10)));
    doc->annulla.Close();
    const std::vector<CEnte*> prima = Presenti(doc);
    struct Caso
    {
        const char* nome;
        CPuntoXYZ punto;
        int beep, messaggi;
    };
    for (const Caso& c : {Caso{"In piedi", CPuntoXYZ(50, 0), 0, 0}, Caso{"Aperto", CPuntoXYZ(305, 0), 1, 1}}) {
        SCOPED_TRACE(c.nome);
        const size_t suoni = a.suoni.size();
        MessaggiRegistrati messaggi;
        const int passi = doc->annulla.IndiceAnnulla();
        Avvia(33956);
        Clicca(c.punto);
        // A beep may be recorded by the fixture or by the message recorder, so both counts are
        // added and the sum is compared.
        EXPECT_EQ(Suoni(suoni) + static_cast<int>(Beep500(messaggi.Suoni())), c.beep);
        EXPECT_EQ(static_cast<int>(messaggi.Testi().size()), c.messaggi);
        EXPECT_EQ(Presenti(doc), prima);
        // The index itself must not move: neither case may leave even an empty step to undo.
        EXPECT_EQ(doc->annulla.IndiceAnnulla(), passi);
        EXPECT_FALSE(doc->annulla.IsOpen());
        G().Esc();
    }
}

} // namespace
