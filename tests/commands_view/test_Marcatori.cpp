/*
 * Runs the view's marking commands, automatic fillets and segment clean-up on small drawings.
 * Marking puts entities on the document's checks layer, where the helpers count them by the kind
 * held in their flag or by position. Several commands run twice, because some kinds replace their
 * earlier markers while others add up. The tests also check that marking leaves nothing to undo,
 * while the fillets and the cutting of crossings are undone in one step. Dialogs are answered by
 * handlers that must be registered before the command opens them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "AmbienteVista.h"
#include "commands/view/LogicaVista.h"
#include "construction/DialogoRaccordo.h"
#include "geometry/ProfiloApplicazione.h"
#include "platform/registry/ProfiloApplicazione.h"
#include "platform/ui/ProvaDialoghi.h"
#include "../document/SupportoDocumento.h"
#include "document/CIngombro.h"
#include "entities/CArco.h"
#include "entities/CCerchio.h"
#include "entities/CPunto.h"
#include "entities/CSegmento.h"
#include "document/CLivello.h"
#include "ui/ModelliDialoghiCondivisi.h"

namespace {

// A kind with no markers has no entry, so comparing the whole map also proves that no other kind
// is on the layer.
std::map<int, int> ContaPerTipo(CVantrelDoc* doc)
{
    std::map<int, int> conta;
    for (INT_PTR i = 0; i < doc->livelloVerifiche->enti.GetSize(); ++i)
        ++conta[TipoMarcatore(doc->livelloVerifiche->enti[i]->geometria.flag)];
    return conta;
}

// The markers standing at the point.
int MarcatoriIn(CVantrelDoc* doc, CPuntoXYZ p)
{
    int qui = 0;
    for (INT_PTR i = 0; i < doc->livelloVerifiche->enti.GetSize(); ++i) {
        const auto& g = doc->livelloVerifiche->enti[i]->geometria;
        // Each coordinate is compared within 1e-9, as marker positions are computed; the
        // comparison's true adds 1 to the count.
        qui += std::abs(g.xc - p.x) < 1e-9 && std::abs(g.yc - p.y) < 1e-9;
    }
    return qui;
}

} // namespace

TEST(Marcatori, DimensioneSuUnaTabellaDiTipiEMisure)
{
    AmbienteVista a;
    CVantrelView* v = a.NuovoDisegno();
    ASSERT_NE(v, nullptr);
    CVantrelDoc* doc = v->GetDocument();
    struct Caso
    {
        const char* nome;
        CEnte* ente;
        bool marcato;
    } casi[] = {
        {"segmento lungo 10", new CSegmento(CPuntoXYZ(0, 0), CPuntoXYZ(6, 8)), true},
        {"segmento lungo 11", new CSegmento(CPuntoXYZ(0, 0), CPuntoXYZ(11, 0)), false},
        {"cerchio di raggio 10", new CCerchio(CPuntoXYZ(50, 50), 10), true},
        {"cerchio di diametro 10", new CCerchio(CPuntoXYZ(-50, 50), 5), false},
        {"punto", new CPunto(CPuntoXYZ(10, 10)), false},
        {"fuori dalla finestra", new CSegmento(CPuntoXYZ(1e6, 0), CPuntoXYZ(1e6 + 10, 0)), false},
    };
    for (const Caso& c : casi) ASSERT_TRUE(doc->AggiungiEnteAlLivello(c.ente, 1));
    // The narrow range around 10 allows for rounding in the computed length. The second, identical
    // run must replace the first one's markers, so the count below stays at 2 instead of 4.
    v->MarcaPerDimensione(10 - 1e-9, 10 + 1e-9);
    v->MarcaPerDimensione(10 - 1e-9, 10 + 1e-9);
    EXPECT_EQ(ContaPerTipo(doc), (std::map<int, int>{{3, 2}}));
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        // A marker stands at the centre of the entity's extent, such as (3, 4) for the first
        // segment. The table's pointers are still read here, after the document has taken the
        // entities.
        EXPECT_EQ(MarcatoriIn(doc, c.ente->Estensione().Centro()) > 0, c.marcato);
    }
    // Marking leaves no undo step, yet undo must be enabled again afterwards, or later edits could
    // not be taken back.
    EXPECT_FALSE(doc->annulla.CanUndo());
    EXPECT_TRUE(doc->annulla.Abilitato());
}

TEST(Marcatori, EstremiSuUnaCatenaChiusa)
{
    AmbienteVista a;
    CVantrelView* v = a.NuovoDisegno();
    ASSERT_NE(v, nullptr);
    CVantrelDoc* doc = v->GetDocument();
    const CPuntoXYZ q[] = {CPuntoXYZ(0, 0), CPuntoXYZ(20, 0), CPuntoXYZ(20, 20), CPuntoXYZ(0, 20)};
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(doc->AggiungiEnteAlLivello(new CSegmento(q[i], q[(i + 1) % 4]), 1));
    ASSERT_TRUE(doc->AggiungiEnteAlLivello(new CCerchio(CPuntoXYZ(50, 50), 5), 1));
    v->MarcaEstremi(false);
    v->MarcaEstremi(false);
    // Each joint twice; the circle has no ends.
    EXPECT_EQ(ContaPerTipo(doc), (std::map<int, int>{{1, 8}}));
    for (const CPuntoXYZ& angolo : q) EXPECT_EQ(MarcatoriIn(doc, angolo), 2);
    // With the extra points the circle's centre too, all of kind 8; the kind-1 set goes first.
    v->MarcaEstremi(true);
    // Eight segment ends and one circle centre make 9; the eight kind-1 markers of the earlier
    // runs must be gone, or the map would hold a second entry.
    EXPECT_EQ(ContaPerTipo(doc), (std::map<int, int>{{8, 9}}));
    EXPECT_FALSE(doc->annulla.CanUndo());
    // R: all of them go.
    EXPECT_EQ(doc->RimuoviMarcatori(0xF0000000u), 9);
}

TEST(Marcatori, RaccordiAutomaticiSuUnQuadrato)
{
    AmbienteVista a;
    CVantrelView* v = a.NuovoDisegno();
    ASSERT_NE(v, nullptr);
    CVantrelDoc* doc = v->GetDocument();
    const CPuntoXYZ q[] = {CPuntoXYZ(0, 0), CPuntoXYZ(20, 0), CPuntoXYZ(20, 20), CPuntoXYZ(0, 20)};
    // Drawn with alternating directions, so every way two ends meet comes up.
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(doc->AggiungiEnteAlLivello(
            i % 2 ? new CSegmento(q[(i + 1) % 4], q[i]) : new CSegmento(q[i], q[(i + 1) % 4]), 1));
    // Collinear with the first side: angle 0, and its start is taken by no one else.
    ASSERT_TRUE(doc->AggiungiEnteAlLivello(new CSegmento(CPuntoXYZ(-10, 0), CPuntoXYZ(0, 0)), 1));
    // The angles are in degrees: 80 to 100 takes the square's four right angles and leaves out the
    // collinear pair.
    v->RaccordiAutomatici(80, 100, 0.01, 0, false);
    EXPECT_EQ(ContaPerTipo(doc), (std::map<int, int>{{4, 4}}));
    for (const CPuntoXYZ& angolo : q) EXPECT_EQ(MarcatoriIn(doc, angolo), 1);
    // Fillet markers add up; an angle range from 0 takes nothing new, every end being joined already.
    v->RaccordiAutomatici(0, 100, 0.01, 0, false);
    // Unlike the end markers, these are not replaced: the second run puts four more on the same
    // corners, 4 + 4.
    EXPECT_EQ(ContaPerTipo(doc), (std::map<int, int>{{4, 8}}));
    EXPECT_FALSE(doc->annulla.CanUndo());
}

// Applying: each qualifying corner asked in the fillet question; the first answer "No", the second
// "Si" with a radius of 3, then "Si, tutti": three corners rounded, tangent to both sides, the
// sides trimmed; the typed radius kept in the settings; the view back where it was; one undo.
TEST(Marcatori, RaccordiAutomaticiApplicatiConLaDomanda)
{
    AmbienteVista a;
    CVantrelView* v = a.NuovoDisegno();
    ASSERT_NE(v, nullptr);
    CVantrelDoc* doc = v->GetDocument();
    // Writing a null value removes the stored radius. It is done first, so that the dialog
    // proposes its default of 10 whatever was stored before, and again at the end, so that the 3
    // typed here does not reach later tests.
    auto azzera = [] {
        if (CProfiloApplicazione* p = ProfiloApplicazione()) p->WriteProfileString("", "RaggioRaccordiAuto", nullptr);
    };
    azzera();
    const CPuntoXYZ q[] = {CPuntoXYZ(0, 0), CPuntoXYZ(20, 0), CPuntoXYZ(20, 20), CPuntoXYZ(0, 20)};
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(doc->AggiungiEnteAlLivello(
            i % 2 ? new CSegmento(q[(i + 1) % 4], q[i]) : new CSegmento(q[i], q[(i + 1) % 4]), 1));
    // The whole document is dumped before the run, to be compared after the undo.
    const std::string prima = Dump(*doc);
    const CScala scala = v->ScalaVista();
    DialoghiRegistrati dialoghi;
    std::vector<CString> raggi;
    // The handlers answer the questions in the order they are registered, one for each opening;
    // each notes the proposed radius before it answers.
    dialoghi.Registra(IDD_RACCORDO, [&](CWnd& w) {
        raggi.push_back(TestoControllo(w, IDC_RACCORDO_RAGGIO));
        CliccaControllo(w, IDC_RACCORDO_NO);
    });
    dialoghi.Registra(IDD_RACCORDO, [&](CWnd& w) {
        raggi.push_back(TestoControllo(w, IDC_RACCORDO_RAGGIO));
        ImpostaTestoControllo(w, IDC_RACCORDO_RAGGIO, "3");
        CliccaControllo(w, IDOK);
    });
    dialoghi.Registra(IDD_RACCORDO, [&](CWnd& w) {
        raggi.push_back(TestoControllo(w, IDC_RACCORDO_RAGGIO));
        CliccaControllo(w, IDC_RACCORDO_SI_TUTTI);
    });
    v->RaccordiAutomatici(80, 100, 0.01, 0, true);
    // "No" leaves the proposal at 10, and the typed 3 is proposed from the next question on. Four
    // corners need just three dialogs, as "Si, tutti" also covers the last one.
    EXPECT_EQ(raggi, (std::vector<CString>{"10", "10", "3"}));
    EXPECT_EQ(dialoghi.Aperti().size(), 3u);
    EXPECT_EQ(LeggiProfiloStringa("", "RaggioRaccordiAuto", ""), "3");
    EXPECT_EQ(v->ScalaVista().Scala(), scala.Scala());
    int archi = 0, segmenti = 0;
    for (INT_PTR i = 0; i < doc->livelli.GetSize(); ++i)
        for (INT_PTR j = 0; j < doc->livelli[i]->enti.GetSize(); ++j) {
            CEnte* e = doc->livelli[i]->enti[j];
            // Deleted entities stay in their layer's list and must be skipped; layers with a
            // negative number, such as those for the system's own use, are not part of the
            // drawing.
            if (e->Cancellato() || doc->livelli[i]->numero < 0) continue;
            if (e->Tipo() == ENTE_ARCO) {
                ++archi;
                EXPECT_NEAR(std::fabs(e->geometria.raggio), 3, 1e-9);
                // A right-angle corner takes a quarter circle: 3 * pi / 2, about 4.71.
                EXPECT_NEAR(e->geometria.lunghezza, 3 * M_PI / 2, 1e-9);
            } else if (e->Tipo() == ENTE_SEGMENTO) {
                ++segmenti;
            }
        }
    EXPECT_EQ(archi, 3);
    EXPECT_EQ(segmenti, 4);
    // Three corners gone, one left sharp: a side 20 long lost 3 at each rounded end.
    double lunghezza = 0;
    CLivello* lati = doc->TrovaLivello(1);
    ASSERT_NE(lati, nullptr);
    for (INT_PTR j = 0; j < lati->enti.GetSize(); ++j) {
        CEnte* e = lati->enti[j];
        if (!e->Cancellato() && e->Tipo() == ENTE_SEGMENTO) lunghezza += e->geometria.lunghezza;
    }
    // At a right angle the arc touches each side one radius from the corner. Three corners with
    // two sides each make six cuts of 3, so the perimeter goes from 80 to 62.
    EXPECT_NEAR(lunghezza, 80 - 6 * 3, 1e-9);
    EXPECT_TRUE(doc->Annulla());
    EXPECT_EQ(Dump(*doc), prima);
    azzera();
}

TEST(Marcatori, CentriDirezioniEVersi)
{
    AmbienteVista a;
    CVantrelView* v = a.NuovoDisegno();
    ASSERT_NE(v, nullptr);
    CVantrelDoc* doc = v->GetDocument();
    ASSERT_TRUE(doc->AggiungiEnteAlLivello(new CSegmento(CPuntoXYZ(0, 0), CPuntoXYZ(10, 0)), 1));
    ASSERT_TRUE(doc->AggiungiEnteAlLivello(new CSegmento(CPuntoXYZ(10, 0), CPuntoXYZ(10, 20)), 1));
    ASSERT_TRUE(doc->AggiungiEnteAlLivello(new CPunto(CPuntoXYZ(5, 5)), 1));
    CIngombro area;
    area.rettangolo = CQuadrotto(-50, -50, 50, 50);
    area.flag = INGOMBRO_VISIBILE;
    doc->ingombri.Add(area);
    CLivello* verifiche = doc->livelloVerifiche;
    // Counts the markers of one kind, since the layer holds several kinds at once here and the
    // later steps add to those already there.
    auto conta = [&](unsigned tipo) {
        int n = 0;
        for (INT_PTR i = 0; i < verifiche->enti.GetSize(); ++i) n += TipoMarcatore(verifiche->enti[i]->geometria.flag) == static_cast<int>(tipo);
        return n;
    };
    // Q twice: one set of kind-2 centres; the named kind-9 markers add up.
    v->MarcaLivelliSistema(TUTTI_I_TIPI, false);
    v->MarcaLivelliSistema(TUTTI_I_TIPI, false);
    // The two segments give the kind-2 markers, replaced by the second run. The point gives one of
    // kind 8 and the area one of kind 9 per run, so each of these reaches 2.
    EXPECT_EQ(conta(2), 2);
    EXPECT_EQ(conta(8), 2);
    EXPECT_EQ(conta(9), 2);
    CPunto* centro = nullptr;
    for (INT_PTR i = 0; i < verifiche->enti.GetSize(); ++i)
        if (TipoMarcatore(verifiche->enti[i]->geometria.flag) == 9) centro = static_cast<CPunto*>(verifiche->enti[i]);
    ASSERT_NE(centro, nullptr);
    // No name is set on the area above, and its marker still carries this label.
    EXPECT_EQ(centro->etichetta, CString("Ingombro"));
    // Only the kinds of the mask.
    doc->RimuoviMarcatori(0xF0000000u);
    v->MarcaLivelliSistema(ENTE_PUNTO, false);
    EXPECT_EQ(conta(2), 0);
    EXPECT_EQ(conta(8), 1);

    // L: one kind-10 marker at mid-entity with the direction and the length; V likewise kind 5.
    v->MarcaDirezioni();
    // Two segments, two markers: the point has no direction and gets none.
    ASSERT_EQ(conta(10), 2);
    bool verticale = false;
    for (INT_PTR i = 0; i < verifiche->enti.GetSize(); ++i) {
        const GeometriaEnte& g = verifiche->enti[i]->geometria;
        // The second segment goes from (10, 0) to (10, 20), so its middle is (10, 10), its
        // direction pi / 2 and its length 20.
        if (TipoMarcatore(g.flag) == 10 && std::fabs(g.xc - 10) < 1e-9 && std::fabs(g.yc - 10) < 1e-9) {
            verticale = true;
            EXPECT_NEAR(g.angolo1, 1.5707963267948966, 1e-9);
            EXPECT_NEAR(g.lunghezza, 20, 1e-9);
        }
    }
    EXPECT_TRUE(verticale);
    v->MarcaDirezioni();
    EXPECT_EQ(conta(10), 2);
    v->MarcaVersi();
    EXPECT_EQ(conta(5), 2);
    EXPECT_FALSE(doc->annulla.CanUndo());
}

namespace {
// Counts the segments that are not deleted on layers numbered from 0 up, so markers and deleted
// originals do not alter the result.
int SegmentiVivi(CVantrelDoc* doc)
{
    int n = 0;
    for (INT_PTR l = 0; l < doc->livelli.GetSize(); ++l)
        if (doc->livelli[l]->numero >= 0)
            for (INT_PTR i = 0; i < doc->livelli[l]->enti.GetSize(); ++i)
                if (doc->livelli[l]->enti[i]->Tipo() == ENTE_SEGMENTO && !doc->livelli[l]->enti[i]->Cancellato()) ++n;
    return n;
}
} // namespace

// Strumenti > "Divide intersezioni" cuts two crossing segments where they cross, in one undo step;
// the key S, its tolerance confirmed, removes a segment lying twice. Both used to do nothing.
TEST(Marcatori, DivideIntersezioniESovrapposizioniCambianoIlDisegno)
{
    AmbienteVista a;
    CVantrelView* v = a.NuovoDisegno(400, 300);
    ASSERT_NE(v, nullptr);
    CVantrelDoc* doc = v->GetDocument();
    doc->AggiungiEnte(new CSegmento(CPuntoXYZ(0, 0), CPuntoXYZ(100, 0)));
    doc->AggiungiEnte(new CSegmento(CPuntoXYZ(50, -40), CPuntoXYZ(50, 40)));
    ASSERT_EQ(SegmentiVivi(doc), 2);
    v->OnDivideIntersezioni(true);
    // The segments cross at (50, 0), inside both, so each becomes two pieces. Undoing one step
    // brings back the two originals and does not touch their drawing.
    EXPECT_EQ(SegmentiVivi(doc), 4);
    v->Annulla(1);
    EXPECT_EQ(SegmentiVivi(doc), 2);

    // An exact copy of the first segment, so one of the two must go and the count return from 3 to
    // 2.
    doc->AggiungiEnte(new CSegmento(CPuntoXYZ(0, 0), CPuntoXYZ(100, 0)));
    ASSERT_EQ(SegmentiVivi(doc), 3);
    DialoghiRegistrati dialoghi;
    // Accepts the tolerance as proposed. The handler must be in place before the key's action
    // runs, because the dialog opens within it.
    dialoghi.Registra(IDD_DESCRIZIONE_VALORE, [](CWnd& w) { CliccaControllo(w, IDOK); });
    StatoTasti stato;
    const AzioneTasto s = AzioneDelTasto('S', stato);
    // The key's mapping is checked before the action is run, so a changed key table fails here and
    // not as a wrong segment count.
    ASSERT_EQ(s.effetto, EffettoTasto::EliminaSovrapposizioni);
    v->EseguiTasto(s);
    EXPECT_EQ(SegmentiVivi(doc), 2);
    ASSERT_FALSE(dialoghi.Aperti().empty());
    EXPECT_EQ(dialoghi.Aperti().front().idModello, IDD_DESCRIZIONE_VALORE);
}
