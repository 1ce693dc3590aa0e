/*
 * Checks undo and redo of the drawing at two levels. Some tests call the document's ApplicaAnnulla
 * directly, one operation on one layer or entity; the others go through the view, where the
 * running command, selection, markers and progress window must follow the step. Changes become one
 * step when made between New and Close of the document's journal. The progress threshold, clock,
 * key state, callbacks and command table are shared by the whole process, so a test that changes
 * one puts it back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "AmbienteVista.h"
#include "blocks/CBlocco.h"
#include "commands/CGestoreComandi.h"
#include "commands/IdComandi.h"
#include "commands/RegistroComandi.h"
#include "document/AvanzamentoModifica.h"
#include "document/EntiComposti.h"
#include "entities/CArco.h"
#include "entities/CPunto.h"
#include "entities/CSegmento.h"
#include "geometry/Trasformazione.h"
#include "platform/core/Hooks.h"
#include "platform/ui/CWnd.h"

namespace {

// The slots as the case sets them up: one slot in use or not, with its two layer numbers.
struct CasoSlot
{
    const char* nome;
    // 1 takes the object away (a layer is suspended, an entity deleted) and 0 gives it back.
    int operazione;
    bool usato;
    int livello1, livello2;
    // Whether the call is expected to empty the slots, all of them and not just the matching one.
    bool svuotati;
};

// Only slot 5 can be in use. The others get numbers such as 103 and 203, which match no layer of
// the cases and differ from -1, so clearing them is visible too.
void RiempiSlot(CVantrelDoc& doc, const CasoSlot& c)
{
    for (int i = 0; i < CVantrelDoc::NUMERO_SLOT_SPECIALI; ++i) doc.slotSpeciali[i] = {i == 5 && c.usato, 100 + i, 200 + i};
    doc.slotSpeciali[5].livello1 = c.livello1;
    doc.slotSpeciali[5].livello2 = c.livello2;
}

bool SlotSvuotati(const CVantrelDoc& doc)
{
    for (const auto& s : doc.slotSpeciali)
        if (s.usato || s.livello1 != -1 || s.livello2 != -1) return false;
    return true;
}

// How many times each entity was drawn.
std::map<const CEnte*, int>& VolteDisegnate()
{
    // The key is only an address and is never followed, so entries of deleted entities do no harm;
    // the map is cleared before each count.
    static std::map<const CEnte*, int> volte;
    return volte;
}

// Each object is its own key in the map, so a copy made by a move is counted apart from the entity
// it came from.
struct SegmentoContato : CSegmento
{
    using CSegmento::CSegmento;
    void Disegna(CDC* dc, const CScala& s) override
    {
        ++VolteDisegnate()[this];
        CSegmento::Disegna(dc, s);
    }
    // A move's copies are counted too.
    CEnte* Clona() override { return new SegmentoContato(*this); }
};

} // namespace

TEST(Annulla, IlPassoGrandeSiDisegnaUnaVoltaDopo)
{
    // The undo and redo of a step past the progress threshold pump the window's messages while a
    // whole picture is owed (the command restarted): a paint that comes meanwhile shows the last
    // picture, and the step's own area is not drawn before the whole picture. Each entity is drawn
    // once, by the picture owed.
    AmbienteVista a;
    CGestoreComandi motore;
    CVantrelView* v = a.NuovoDisegno();
    ASSERT_NE(v, nullptr);
    CVantrelDoc* doc = v->GetDocument();
    const INT_PTR soglia = SogliaAvanzamentoModifica();
    // The function returns a reference. With the limit at 100, the 150 entities below are enough
    // to open the progress window.
    SogliaAvanzamentoModifica() = 100;
    for (int i = 0; i < 150; ++i) {
        CEnte* s = new SegmentoContato(CPuntoXYZ(-300 + 4 * i, -100), CPuntoXYZ(-300 + 4 * i, 100));
        ASSERT_TRUE(doc->AggiungiEnteAlLivello(s, 1));
        s->Evidenzia(true);
    }
    // The entities were highlighted one by one, so the document has to bring its selection up to
    // date before the move works on it.
    doc->AggiornaSelezione(false);
    Trasformazione t;
    InizializzaTrasformazione(&t);
    ImpostaDestinazioneTrasformazione(&t, 20, 10);
    ASSERT_TRUE(doc->annulla.New(doc, nullptr));
    ASSERT_EQ(doc->TrasformaSelezione(1, t, false, false, false, nullptr, false), 150);
    doc->annulla.Close();
    motore.Vista = v;
    motore.Documento = doc;
    // A command must be running, since it is its restart that leaves a whole picture owed.
    motore.AvviaComando(ID_SELEZIONE_SINGOLA);
    // The paint the window system sends while the progress window opens (this environment sends
    // none by itself).
    bool dipinta = false;
    DWORD ora = 0;
    // The clock serves as a way into the step while it runs: the first reading with the progress
    // window open paints the view. The flag is set before painting, so clock readings made by the
    // paint itself do not start another. Each reading moves time on by 10.
    const GestoreOrologio orologio = ImpostaGestoreTick([&] {
        if (doc->avanzamento.Aperto() && !dipinta) {
            dipinta = true;
            Dipingi(*v);
        }
        return ora += 10;
    });
    // Undo comes first because the redo needs its step.
    for (const bool annulla : {true, false}) {
        // Settles any picture still owed, so that the count starts from nothing.
        Dipingi(*v);
        VolteDisegnate().clear();
        dipinta = false;
        ASSERT_TRUE(annulla ? v->Annulla(1) : v->Ripeti());
        EXPECT_TRUE(dipinta);
        Dipingi(*v);
        // The originals and their moved copies both exist, but only one set is visible at a time:
        // 150 entries with a count of 1 mean that set was drawn once and the other not at all.
        ASSERT_EQ(VolteDisegnate().size(), 150u) << annulla;
        for (const auto& [ente, volte] : VolteDisegnate()) EXPECT_EQ(volte, 1) << annulla;
    }
    // The handler refers to local variables, so it must be gone before they are.
    ImpostaGestoreTick(orologio);
    SogliaAvanzamentoModifica() = soglia;
}

TEST(Annulla, RichiamoSuUnLivelloEGliSlotSpeciali)
{
    AmbienteVista a;
    CVantrelView* v = a.NuovoDisegno();
    ASSERT_NE(v, nullptr);
    CVantrelDoc* doc = v->GetDocument();
    CLivello* l = new CLivello(7, "Sette", RGB(0, 0, 0), 1, 0, LIVELLO_SELEZIONABILE | LIVELLO_VISIBILE | LIVELLO_MODIFICABILE);
    doc->livelli.Add(l);
    doc->AggiungiEnteAlLivello(new CSegmento(CPuntoXYZ(-30, -10), CPuntoXYZ(40, 20)), 7);

    // The first row puts 7 and 3 in slot 5: layer 7 goes away, one number matches, and every slot
    // is emptied. A match in either number is enough, but only for a slot in use and only when the
    // layer is taken away.
    const CasoSlot casi[] = {
        {"primo numero uguale", 1, true, 7, 3, true},
        {"secondo numero uguale", 1, true, 3, 7, true},
        {"slot non usato", 1, false, 7, 7, false},
        {"altri livelli", 1, true, 3, 4, false},
        {"il ripristino non tocca gli slot", 0, true, 7, 7, false},
    };
    for (const CasoSlot& c : casi) {
        SCOPED_TRACE(c.nome);
        // The layer starts in the opposite state, so the call has something to change.
        l->Sospendi(c.operazione == 0);
        RiempiSlot(*doc, c);
        doc->areaCambiata.Azzera();
        CVantrelDoc::livelliCambiati = false;
        // This static function is also what the journal receives as its callback; here it is
        // called without a journal, to test one operation alone.
        CVantrelDoc::ApplicaAnnulla(c.operazione, l, doc, 0);
        EXPECT_EQ(l->Sospeso(), c.operazione == 1);
        EXPECT_TRUE(CVantrelDoc::livelliCambiati);
        EXPECT_EQ(SlotSvuotati(*doc), c.svuotati);
        // The whole drawing, measured while the layer is there.
        EXPECT_LE(doc->areaCambiata.xmin, -30);
        // The segment runs from x = -30 to 40; the changed area may be larger, but must contain
        // it.
        EXPECT_GE(doc->areaCambiata.xmax, 40);
    }
}

TEST(Annulla, RichiamoSuUnEnteEIlContatoreDeiBlocchiTagliati)
{
    AmbienteVista a;
    CVantrelView* v = a.NuovoDisegno();
    ASSERT_NE(v, nullptr);
    CVantrelDoc* doc = v->GetDocument();
    CEnte* s = new CSegmento(CPuntoXYZ(1, 2), CPuntoXYZ(5, 9));
    ASSERT_TRUE(doc->AggiungiEnteAlLivello(s, 1));

    struct Caso
    {
        // The flag counts only when the entity comes back: 0 with flag 1 returns it highlighted
        // and counted, while 1 with flag 1 leaves nothing selected.
        int operazione, flag;
        bool cancellato, evidenziato;
        int selezionati;
    } casi[] = {{1, 0, true, false, 0}, {0, 0, false, false, 0}, {0, 1, false, true, 1}, {1, 1, true, false, 0}};
    for (const Caso& c : casi) {
        SCOPED_TRACE(testing::Message() << c.operazione << "," << c.flag);
        // Highlight and count are reset by hand for each row, but the deleted state carries over
        // from the row before.
        s->Evidenzia(false);
        doc->contaSelezionati = 0;
        doc->areaCambiata.Azzera();
        CVantrelDoc::livelliCambiati = false;
        CVantrelDoc::ApplicaAnnulla(c.operazione, s, doc, c.flag);
        EXPECT_EQ(s->Cancellato(), c.cancellato);
        EXPECT_EQ(s->Evidenziato(), c.evidenziato);
        EXPECT_EQ(doc->contaSelezionati, c.selezionati);
        // Unlike a layer, an entity does not mark the layers as changed.
        EXPECT_FALSE(CVantrelDoc::livelliCambiati);
        // The area is exactly that of the segment from (1, 2) to (5, 9).
        EXPECT_DOUBLE_EQ(doc->areaCambiata.xmin, 1);
        EXPECT_DOUBLE_EQ(doc->areaCambiata.ymax, 9);
    }

    // A cut piece (−25 = −1) counts on the first present block of its name on the blocks layer.
    EntiComposti().nomeBlocco = [](const CEnte* e) {
        // Anything that is not a block yields an empty name.
        const CBlocco* b = dynamic_cast<const CBlocco*>(e);
        return b ? b->nome : CString();
    };
    CBlocco* cancellato = new CBlocco("Pezzo", 0, 0);
    CBlocco* tabella = new CBlocco("Pezzo", 0, 0);
    CBlocco* altroNome = new CBlocco("Altro", 0, 0);
    // The order matters: the deleted block of the same name and the one with another name both
    // stand before the right one, so the search has to pass over both.
    ASSERT_TRUE(doc->AggiungiEnteAlLivello(cancellato, LIVELLO_BLOCCHI));
    ASSERT_TRUE(doc->AggiungiEnteAlLivello(altroNome, LIVELLO_BLOCCHI));
    ASSERT_TRUE(doc->AggiungiEnteAlLivello(tabella, LIVELLO_BLOCCHI));
    cancellato->Cancella(true);
    // Attribute -26 holds the counter, which starts at 3.
    tabella->ImpostaAttributoIntero(-26, 3);
    CBlocco* tagliato = new CBlocco("Pezzo", 50, 50);
    tagliato->ImpostaAttributoIntero(-25, -1);
    CBlocco* intero = new CBlocco("Pezzo", 60, 60);
    ASSERT_TRUE(doc->AggiungiEnteAlLivello(tagliato, 1));
    ASSERT_TRUE(doc->AggiungiEnteAlLivello(intero, 1));

    struct CasoBlocco
    {
        CEnte* ente;
        int operazione;
        int contatore;
    } blocchi[] = {{tagliato, 1, 4}, {tagliato, 0, 3}, {tagliato, 0, 2}, {intero, 1, 2}, {intero, 0, 2}};
    // The rows add up: undoing the cut piece takes the counter from 3 to 4, and giving it back
    // twice takes it to 3 and then 2, as the call does not check whether the piece was already
    // there. The whole block lacks attribute -25 and leaves it at 2.
    for (const CasoBlocco& c : blocchi) {
        CVantrelDoc::ApplicaAnnulla(c.operazione, c.ente, doc, 0);
        int conta = 0;
        EXPECT_GE(tabella->LeggiAttributoIntero(-26, conta), 0);
        EXPECT_EQ(conta, c.contatore);
    }
    int nessuno = 0;
    // A negative result means the attribute is absent, so these blocks were never counted on.
    EXPECT_LT(altroNome->LeggiAttributoIntero(-26, nessuno), 0);
    EXPECT_LT(cancellato->LeggiAttributoIntero(-26, nessuno), 0);
    EntiComposti().nomeBlocco = nullptr;
}

TEST(Annulla, AnnullaInSpostaTornaAllaSelezioneERipetiDeseleziona)
{
    AmbienteVista a;
    CGestoreComandi motore;
    CVantrelView* v = a.NuovoDisegno();
    ASSERT_NE(v, nullptr);
    CVantrelDoc* doc = v->GetDocument();
    int combo = 0;
    // Counts requests to refill the layer list for this document; undoing a plain entity must make
    // none.
    ServiziDellaVista().riempiComboLivelli = [&](CVantrelDoc* d) { combo += d == doc; };
    CEnte* fermo = new CSegmento(CPuntoXYZ(0, 0), CPuntoXYZ(10, 0));
    ASSERT_TRUE(doc->AggiungiEnteAlLivello(fermo, 1));
    // The first segment went in with no step open, so it cannot be undone. That is why the second
    // undo further down returns false.
    ASSERT_TRUE(doc->annulla.New(doc, doc));
    CEnte* nuovo = new CSegmento(CPuntoXYZ(0, 5), CPuntoXYZ(10, 5));
    ASSERT_TRUE(doc->AggiungiEnteAlLivello(nuovo, 1));
    doc->annulla.Close();
    nuovo->Evidenzia(true);
    doc->AggiornaSelezione(false);
    ASSERT_EQ(doc->contaSelezionati, 1);
    motore.Vista = v;
    motore.Documento = doc;
    motore.AvviaComando(ID_SPOSTA);
    ASSERT_EQ(motore.Comando, ID_SPOSTA);

    v->AggiungiMarcatore(CPuntoXYZ(3, 3));
    ASSERT_EQ(doc->livelloVerifiche->enti.GetSize(), 1);
    // One call does all of this: it removes the marker, deletes the new segment, empties the
    // selection and, since the move has nothing left to work on, goes back to the selection
    // command.
    EXPECT_TRUE(v->Annulla(1));
    EXPECT_EQ(doc->livelloVerifiche->enti.GetSize(), 0);
    EXPECT_TRUE(nuovo->Cancellato());
    EXPECT_EQ(doc->contaSelezionati, 0);
    EXPECT_EQ(motore.Comando, ID_SELEZIONE_SINGOLA);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(combo, 0);
    EXPECT_FALSE(v->Annulla(1));

    // Something is selected again on purpose, to show that redo clears the selection and does not
    // highlight what it brings back.
    fermo->Evidenzia(true);
    doc->AggiornaSelezione(false);
    EXPECT_TRUE(v->Ripeti());
    EXPECT_FALSE(nuovo->Cancellato());
    EXPECT_FALSE(fermo->Evidenziato());
    EXPECT_FALSE(nuovo->Evidenziato());
    EXPECT_EQ(doc->contaSelezionati, 0);
    // Only the restored segment, at y = 5, is in the changed area; the deselected one at y = 0 is
    // not.
    EXPECT_DOUBLE_EQ(doc->areaCambiata.ymin, 5);
    EXPECT_FALSE(v->Ripeti());
    // The callback refers to local variables, so it cannot outlive the test.
    ServiziDellaVista().riempiComboLivelli = nullptr;
}

TEST(Annulla, RimuoviMarcatoriPerTipo)
{
    AmbienteVista a;
    CVantrelView* v = a.NuovoDisegno();
    ASSERT_NE(v, nullptr);
    CVantrelDoc* doc = v->GetDocument();
    CLivello* verifiche = doc->livelloVerifiche;
    ASSERT_NE(verifiche, nullptr);
    auto riempi = [&] {
        for (unsigned tipo = 0; tipo <= 10; ++tipo) {
            CEnte* p = new CPunto(CPuntoXYZ(tipo, 0));
            // The marker's type sits in the top four bits. From 8 up the value is negative as an
            // int, so comparisons go through unsigned.
            p->geometria.flag = static_cast<int>(tipo << 28);
            ASSERT_TRUE(doc->AggiungiProvvisorio(p, nullptr));
        }
    };
    // 0xF0000000 stands for every type except 0, which is why it removes 10 of the 11 markers.
    // Type 11 has no marker and removes none.
    struct Caso
    {
        unsigned tipo;
        int tolti;
    } casi[] = {{3u << 28, 1}, {8u << 28, 1}, {0xF0000000u, 10}, {11u << 28, 0}};
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.tipo);
        doc->RimuoviMarcatori(0xF0000000u);
        riempi();
        // The markers of type 0 survive the clearing above and gather from row to row, so the
        // count is compared with this value and not with a constant.
        const int prima = verifiche->enti.GetSize();
        EXPECT_EQ(doc->RimuoviMarcatori(c.tipo), c.tolti);
        EXPECT_EQ(verifiche->enti.GetSize(), prima - c.tolti);
        for (INT_PTR i = 0; i < verifiche->enti.GetSize(); ++i)
            EXPECT_NE(static_cast<unsigned>(verifiche->enti[i]->geometria.flag) & 0xF0000000u, c.tipo);
    }
    // Nothing of it went into the journal.
    EXPECT_FALSE(doc->annulla.CanUndo());
}

TEST(Annulla, ComandiDiModificaDellaVista)
{
    AmbienteVista a;
    CGestoreComandi motore;
    CVantrelView* v = a.NuovoDisegno();
    ASSERT_NE(v, nullptr);
    CVantrelDoc* doc = v->GetDocument();
    // Only the view is set; the document is left out so that the check below can see the view's
    // command fill it in.
    motore.Vista = v;
    CEnte* s = new CSegmento(CPuntoXYZ(0, 0), CPuntoXYZ(10, 0));
    ASSERT_TRUE(doc->AggiungiEnteAlLivello(s, 1));
    CEnte* p = new CPunto(CPuntoXYZ(5, 5));
    ASSERT_TRUE(doc->AggiungiEnteAlLivello(p, 1));
    CEnte* c = new CSegmento(CPuntoXYZ(0, 0), CPuntoXYZ(0, 6));
    ASSERT_TRUE(doc->AggiungiEnteAlLivello(c, 1));

    // "Seleziona tutto" with only segments allowed: only the segments; with Ctrl it adds them.
    motore.FiltroTipi = ENTE_SEGMENTO;
    p->Evidenzia(true);
    doc->AggiornaSelezione(false);
    // Without Ctrl the new selection replaces the old one, so the point, which the filter does not
    // allow, loses its highlight.
    v->SendMessage(WM_COMMAND, 32890);
    EXPECT_TRUE(s->Evidenziato());
    EXPECT_TRUE(c->Evidenziato());
    EXPECT_FALSE(p->Evidenziato());
    EXPECT_EQ(motore.Documento, doc);
    s->Evidenzia(false);
    p->Evidenzia(true);
    doc->AggiornaSelezione(false);
    ImpostaStatoTasto(VK_CONTROL, true);
    v->SendMessage(WM_COMMAND, 32890);
    ImpostaStatoTasto(VK_CONTROL, false);
    EXPECT_TRUE(s->Evidenziato());
    EXPECT_TRUE(p->Evidenziato());
    // Inverting the selection touches only the allowed kinds.
    v->SendMessage(WM_COMMAND, 32889);
    EXPECT_FALSE(s->Evidenziato());
    EXPECT_FALSE(c->Evidenziato());
    EXPECT_TRUE(p->Evidenziato());

    // Mirror about the selection's centre in one undo step.
    doc->SelezionaEnti(false, false, false, TUTTI_I_TIPI, false, false, 0, 0);
    s->Evidenzia(true);
    c->Evidenzia(true);
    doc->AggiornaSelezione(false);
    // The state before the mirror: undoing one step must lead back to it, which shows that the
    // mirror made just one.
    const int passi = doc->annulla.CanUndo();
    v->SendMessage(WM_COMMAND, 32916);
    CLivello* l = doc->TrovaLivello(1);
    bool specchiato = false;
    // The two segments span x = 0 to 10, so the mirror axis is at x = 5 and the vertical segment
    // moves from x = 0 to 10. The deleted original is still on the layer and has to be skipped.
    for (INT_PTR i = 0; i < l->enti.GetSize(); ++i) {
        const GeometriaEnte& g = l->enti[i]->geometria;
        if (!l->enti[i]->Cancellato() && l->enti[i]->Tipo() == ENTE_SEGMENTO && std::fabs(g.x1 - g.x2) < 1e-9)
            specchiato = std::fabs(g.x1 - 10) < 1e-9;
    }
    EXPECT_TRUE(specchiato);
    EXPECT_TRUE(doc->annulla.CanUndo());
    EXPECT_TRUE(v->Annulla(1));
    EXPECT_FALSE(c->Cancellato());
    EXPECT_DOUBLE_EQ(c->geometria.x1, 0);
    EXPECT_EQ(doc->annulla.CanUndo(), passi != 0);

    // Deleting with nothing selected does nothing; with a selection, one undo step.
    doc->SelezionaEnti(false, false, false, TUTTI_I_TIPI, false, false, 0, 0);
    doc->AggiornaSelezione(false);
    v->SendMessage(WM_COMMAND, 33569);
    EXPECT_FALSE(s->Cancellato());
    s->Evidenzia(true);
    doc->AggiornaSelezione(false);
    v->SendMessage(WM_COMMAND, 33569);
    EXPECT_TRUE(s->Cancellato());
    EXPECT_EQ(doc->contaSelezionati, 0);
    // This time undo goes through the window's command instead of a direct call to the view.
    v->SendMessage(WM_COMMAND, 57643);
    EXPECT_FALSE(s->Cancellato());
}

// A Navigator path whose last elements are taken back goes on from where the undone element
// began (its step entity the element now last); redo at the start of a path gives the element
// back and goes on from its end.
TEST(Annulla, IlNavigatoreRiprendeIlPercorsoDopoAnnullaERipeti)
{
    AmbienteVista a;
    CGestoreComandi motore;
    CVantrelView* v = a.NuovoDisegno();
    ASSERT_NE(v, nullptr);
    CVantrelDoc* doc = v->GetDocument();
    // Stand-in for the Navigator's own start: the steps of its mode.
    for (int id : {33060, 33061, 33062}) {
        // Two steps are enough for a path. In mode 33132 the first one is 0x8006 and not a plain
        // point, which matters for the tangent row further down.
        ComportamentoComando c;
        c.avvia = [](CGestoreComandi& g) {
            g.AggiungiPasso(g.ModoNavigatore == 33132 ? 0x8006 : PASSO_PUNTO).AggiungiPasso(PASSO_PUNTO);
        };
        RegistraComando(id, c);
    }
    motore.Vista = v;
    motore.Documento = doc;
    // Each element gets a step of its own, so one undo takes back one element.
    auto aggiungi = [&](CEnte* e) {
        EXPECT_TRUE(doc->annulla.New(doc, doc));
        EXPECT_TRUE(doc->AggiungiEnteAlLivello(e, 1));
        doc->annulla.Close();
    };
    // The path stands at the end of its last element, one point given.
    auto inCammino = [&](int comando, CPuntoXYZ punto) {
        motore.AvviaComando(comando);
        // Step indexes count down: a path begins at step 1, the point given there is kept in slot
        // 1, and index 0 waits for the next one.
        ASSERT_EQ(motore.PassoIniziale, 1);
        motore.PuntiPasso[1] = punto;
        motore.IndicePasso = 0;
    };
    CSegmento* primo = new CSegmento(CPuntoXYZ(0, 0), CPuntoXYZ(10, 0));
    CSegmento* secondo = new CSegmento(CPuntoXYZ(10, 0, 2), CPuntoXYZ(10, 10, 2));
    aggiungi(primo);
    aggiungi(secondo);

    // The third coordinate is 3 here and 2 at the segment's end, yet the path goes on: the two are
    // matched on x and y alone.
    inCammino(33060, CPuntoXYZ(10, 10, 3));
    EXPECT_TRUE(v->Annulla(1));
    EXPECT_TRUE(secondo->Cancellato());
    EXPECT_EQ(motore.Comando, 33060);
    EXPECT_EQ(motore.IndicePasso, 0);
    EXPECT_DOUBLE_EQ(motore.PuntiPasso[1].x, 10);
    EXPECT_DOUBLE_EQ(motore.PuntiPasso[1].y, 0);
    // With the second segment gone the path stands at (10, 0), and the first segment is the last
    // element left.
    EXPECT_EQ(motore.EntiPasso[1], primo);
    EXPECT_TRUE(v->Annulla(1));
    EXPECT_EQ(motore.IndicePasso, 0);
    EXPECT_DOUBLE_EQ(motore.PuntiPasso[1].x, 0);
    // The path is back at the start of its first element, with no earlier element to lean on.
    EXPECT_EQ(motore.EntiPasso[1], nullptr);

    // Redo from the path's start gives the elements back one by one and goes on from their ends.
    motore.RiavviaComando(false);
    EXPECT_TRUE(v->Ripeti());
    EXPECT_FALSE(primo->Cancellato());
    EXPECT_EQ(motore.IndicePasso, 0);
    EXPECT_DOUBLE_EQ(motore.PuntiPasso[1].x, 10);
    EXPECT_DOUBLE_EQ(motore.PuntiPasso[1].y, 0);
    // The redo has left a point given, so the command is put back at its start; otherwise the next
    // redo would only restart it, as checked below.
    motore.RiavviaComando(false);
    EXPECT_TRUE(v->Ripeti());
    EXPECT_DOUBLE_EQ(motore.PuntiPasso[1].y, 10);
    // Redo with a point given: plain restart.
    EXPECT_TRUE(v->Annulla(1));
    ASSERT_EQ(motore.IndicePasso, 0);
    EXPECT_TRUE(v->Ripeti());
    EXPECT_EQ(motore.IndicePasso, motore.PassoIniziale);

    struct Caso
    {
        const char* nome;
        int comando, modo;
        CEnte* elemento;
        CPuntoXYZ dove;     // where the path stands
        // When false, the undo just restarts the command and the point it goes on from is not
        // checked.
        bool riprende;
        CPuntoXYZ da;       // where it goes on from
        int indice;         // step index after the undo
    };
    CSegmento* rovescio = new CSegmento(CPuntoXYZ(50, 50), CPuntoXYZ(60, 50));
    rovescio->marca = 1; // drawn from its end to its start
    // A quarter circle of radius 10 from (10, 0) to (0, 10): a path standing at its end goes back
    // to (10, 0).
    CArco* arco = new CArco(CPuntoXYZ(0, 0), 10, 0, 1.5707963267948966);
    // The reversed segment ends at x = 50, so undoing it leads to x = 60. In the tangent row the
    // point is kept, but the index stays at 1 because no element is left to be tangent to. The
    // last two rows do not resume: the path is not at the element's end, or the element is a
    // point.
    const Caso casi[] = {
        {"reversed segment", 33061, 33131, rovescio, CPuntoXYZ(50, 50), true, CPuntoXYZ(60, 50), 0},
        {"arc", 33062, 33131, arco, CPuntoXYZ(0, 10), true, CPuntoXYZ(10, 0), 0},
        {"tangent arc with nothing to touch", 33060, 33132, new CSegmento(CPuntoXYZ(1, 1), CPuntoXYZ(2, 2)),
         CPuntoXYZ(2, 2), true, CPuntoXYZ(1, 1), 1},
        {"elsewhere", 33060, 33131, new CSegmento(CPuntoXYZ(1, 1), CPuntoXYZ(2, 2)), CPuntoXYZ(7, 7), false, {}, 1},
        {"a point", 33060, 33131, new CPunto(CPuntoXYZ(3, 3)), CPuntoXYZ(3, 3), false, {}, 1},
    };
    // Every row first undoes all earlier steps, so no element of a previous row can be taken as
    // the one now last.
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        while (doc->annulla.CanUndo()) doc->annulla.Undo(&CVantrelDoc::ApplicaAnnulla);
        motore.RiavviaComando(false);
        motore.ImpostaModoNavigatore(c.modo);
        // The registered start reads this field, so it is set directly as well and holds the row's
        // mode before the command begins.
        motore.ModoNavigatore = c.modo;
        aggiungi(c.elemento);
        inCammino(c.comando, c.dove);
        EXPECT_TRUE(v->Annulla(1));
        EXPECT_EQ(motore.Comando, c.comando);
        EXPECT_EQ(motore.IndicePasso, c.indice);
        if (c.riprende) {
            EXPECT_DOUBLE_EQ(motore.PuntiPasso[1].x, c.da.x);
            EXPECT_DOUBLE_EQ(motore.PuntiPasso[1].y, c.da.y);
        }
    }
    motore.ModoNavigatore = 33131;
    for (int id : {33060, 33061, 33062}) TogliComando(id);
}
