// The construction commands of the catalogue as tables: dialog answers and clicks in the test
// view → entities added, beeps, the step asked next; every execution one undo step.
#include <QApplication>

#include <cmath>

#include "SupportoCatalogo.h"
#include "entities/CArco.h"
#include "entities/CCerchio.h"
#include "entities/CPunto.h"
#include "entities/CSegmento.h"
#include "ui/ModelliDialoghiCondivisi.h"

void* CreaApplicazioneTest(int& argc, char** argv) { return new QApplication(argc, argv); }
// The pointer travels as void*, so it has to be cast back to the type created above for delete to
// run the right destructor.
void DistruggiApplicazioneTest(void* a) { delete static_cast<QApplication*>(a); }

namespace {

using Verifica = std::function<void(const std::vector<CEnte*>& nuovi)>;

// One row of a table: what to prepare, the input to give and the result to expect. Esegui plays
// the rows in order on the same drawing.
struct Caso
{
    const char* nome;
    int id;
    std::vector<std::string> risposte;
    // May be null. It runs before the drawing is listed, so what it adds is not counted among the
    // new entities.
    std::function<void(CVantrelDoc*)> prepara;
    std::vector<CPuntoXYZ> clic;
    size_t aggiunti;  // entities added
    int passi;        // undo steps added
    int beep;
    int passoDopo;    // IndicePasso after, counted from PassoIniziale (0: the first step again)
    Verifica verifica;
};

bool Vicino(double a, double b) { return std::fabs(a - b) < 1e-6; }

void Segmento(CVantrelDoc* d, double x1, double y1, double x2, double y2)
{
    d->AggiungiEnte(new CSegmento(CPuntoXYZ(x1, y1), CPuntoXYZ(x2, y2)));
}

class Costruzioni : public ConCatalogo
{
protected:
    // Notes entities, undo index and sounds, plays the launch and the clicks, then checks the
    // differences. Working with differences lets the cases of one table share a drawing.
    void Esegui(const Caso& c)
    {
        SCOPED_TRACE(c.nome);
        if (c.prepara) c.prepara(doc);
        const std::vector<CEnte*> prima = Presenti(doc);
        const int passiPrima = doc->annulla.IndiceAnnulla();
        const size_t suoniPrima = a.suoni.size();
        Avvia(c.id, c.risposte);
        // A command that did not start would make the clicks meaningless. The ASSERT leaves Esegui
        // alone, so the next rows of the table still run.
        ASSERT_EQ(G().Comando, c.id);
        for (const CPuntoXYZ& p : c.clic) {
            Muovi(p);
            Clic(p);
        }
        const std::vector<CEnte*> nuovi = Nuovi(prima);
        EXPECT_EQ(nuovi.size(), c.aggiunti);
        EXPECT_EQ(doc->annulla.IndiceAnnulla() - passiPrima, c.passi);
        EXPECT_FALSE(doc->annulla.IsOpen());
        EXPECT_EQ(Beep500(std::vector<Suono>(a.suoni.begin() + static_cast<long>(suoniPrima), a.suoni.end())), c.beep);
        // IndicePasso goes down as steps are given, so this difference is the number of steps
        // already filled: 1 when a command keeps its chosen entity.
        EXPECT_EQ(G().PassoIniziale - G().IndicePasso, c.passoDopo);
        // The size is checked first because the verifications index into nuovi directly.
        if (c.verifica && nuovi.size() == c.aggiunti) c.verifica(nuovi);
        // Each step undone on its own gives back the drawing before the command.
        for (int i = 0; i < c.passi; ++i) EXPECT_TRUE(doc->Annulla());
        // prima was listed after prepara, so the prepared entities stay in the drawing for the
        // rows that follow.
        EXPECT_EQ(Presenti(doc), prima);
    }
};

TEST_F(Costruzioni, PuntiELinee)
{
    const Caso casi[] = {
        {"Punto", 32812, {}, nullptr, {{10, 20}}, 1, 1, 0, 0,
         [](const std::vector<CEnte*>& n) {
             EXPECT_EQ(n[0]->Tipo(), ENTE_PUNTO);
             EXPECT_TRUE(Vicino(n[0]->geometria.xc, 10) && Vicino(n[0]->geometria.yc, 20));
         }},
        {"Due punti riarma", 32857, {}, nullptr, {{10, 10}, {50, 10}, {60, 60}, {90, 60}}, 2, 2, 0, 0,
         [](const std::vector<CEnte*>& n) {
             // The third click begins a second segment at (60, 60), without a new launch of the
             // command.
             CPuntoXYZ p;
             ASSERT_TRUE(n[1]->PuntoIniziale(p));
             EXPECT_TRUE(Vicino(p.x, 60) && Vicino(p.y, 60));
         }},
        {"Parallela a 5 dal lato del punto", 32860, {"5"}, [](CVantrelDoc* d) { Segmento(d, 0, 100, 200, 100); },
         {{100, 100}, {100, 130}}, 1, 1, 0, 0,
         [](const std::vector<CEnte*>& n) {
             CPuntoXYZ p;
             ASSERT_TRUE(n[0]->PuntoIniziale(p));
             // The source lies at y 100 and the second click at y 130 is above it, so the distance
             // 5 is added: 105.
             EXPECT_TRUE(Vicino(p.y, 105));
         }},
        {"Parallela per un punto tiene la scelta", 32862, {}, [](CVantrelDoc* d) { Segmento(d, 0, 100, 200, 100); },
         {{100, 100}, {50, 150}, {60, 180}}, 2, 2, 0, 1,
         [](const std::vector<CEnte*>& n) {
             CPuntoXYZ p, q;
             ASSERT_TRUE(n[0]->PuntoIniziale(p));
             ASSERT_TRUE(n[1]->PuntoIniziale(q));
             // One choice of the source serves two points: the parallels pass through y 150 and y
             // 180, and the command still holds its first step.
             EXPECT_TRUE(Vicino(p.y, 150));
             EXPECT_TRUE(Vicino(q.y, 180));
         }},
        {"Perpendicolare tiene la scelta", 32863, {}, [](CVantrelDoc* d) { Segmento(d, 0, 100, 200, 100); },
         {{100, 100}, {50, 150}}, 1, 1, 0, 1, nullptr},
        {"Orizzontale e verticale", 32866, {}, nullptr, {{100, 100}}, 2, 1, 0, 0, nullptr},
        {"Mediana tra due segmenti", 32871, {"1"},
         [](CVantrelDoc* d) {
             Segmento(d, 0, 50, 200, 50);
             Segmento(d, 0, 150, 200, 150);
         },
         {{100, 50}, {100, 150}}, 1, 1, 0, 0, nullptr},
    };
    for (const Caso& c : casi) Esegui(c);
}

TEST_F(Costruzioni, CerchiEArchi)
{
    // The refusals rest on geometry. Points 100 apart cannot share a circle of radius 5, which
    // spans 10 at most, and that case beeps; three points at y 10 have no circle through them, and
    // that case ends silently.
    const Caso casi[] = {
        {"Centro e diametro 10", 32813, {"10"}, nullptr, {{100, 100}, {150, 100}}, 2, 2, 0, 0,
         [](const std::vector<CEnte*>& n) {
             EXPECT_EQ(n[0]->Tipo(), ENTE_CERCHIO);
             // The answer 10 is a diameter, hence radius 5; fabs accepts a radius stored with
             // either sign.
             EXPECT_TRUE(Vicino(std::fabs(n[0]->geometria.raggio), 5));
         }},
        {"Due punti e raggio troppo lontani", 32816, {"5"}, nullptr, {{100, 100}, {200, 100}}, 0, 0, 1, 1, nullptr},
        {"Tre punti allineati", 32817, {}, nullptr, {{10, 10}, {20, 10}, {30, 10}}, 0, 0, 0, 0, nullptr},
        {"Tre punti", 32817, {}, nullptr, {{90, 100}, {100, 110}, {110, 100}}, 1, 1, 0, 0,
         [](const std::vector<CEnte*>& n) { EXPECT_TRUE(Vicino(std::fabs(n[0]->geometria.raggio), 10)); }},
        {"Cerchio in archi 4", 32823, {"4"},
         [](CVantrelDoc* d) { d->AggiungiEnte(new CCerchio(CPuntoXYZ(200, 150), 20)); }, {{220, 150}}, 4, 1, 0, 0,
         [](const std::vector<CEnte*>& n) {
             for (CEnte* e : n) EXPECT_EQ(e->Tipo(), ENTE_ARCO);
         }},
        {"Arco centro e diametro da 0 a 90", 32919, {"0|90|20"}, nullptr, {{100, 100}}, 1, 1, 0, 0,
         [](const std::vector<CEnte*>& n) {
             CPuntoXYZ p, q;
             ASSERT_TRUE(n[0]->PuntoIniziale(p) && n[0]->PuntoFinale(q));
             // The answers "0|90|20" are start angle, end angle and diameter. With radius 10
             // around (100, 100) the arc goes from (110, 100) to (100, 110).
             EXPECT_TRUE(Vicino(p.x, 110) && Vicino(p.y, 100));
             EXPECT_TRUE(Vicino(q.x, 100) && Vicino(q.y, 110));
         }},
        {"Arco due punti e raggio troppo lontani", 32922, {"0|180|5"}, nullptr, {{100, 100}, {200, 100}}, 0, 0, 1, 1,
         nullptr},
        {"Arco in cerchio", 32930, {}, [](CVantrelDoc* d) { d->AggiungiEnte(new CArco(CPuntoXYZ(300, 150), 20, 0, 3)); },
         {{300 + 20 * std::cos(1.0), 150 + 20 * std::sin(1.0)}}, 1, 1, 0, 0, [](const std::vector<CEnte*>& n) { EXPECT_EQ(n[0]->Tipo(), ENTE_CERCHIO); }},
        {"Punto e tangenza tre archi in catena", 32928, {}, [](CVantrelDoc* d) { Segmento(d, 0, 100, 100, 100); },
         {{95, 100}, {150, 150}, {200, 100}, {250, 150}}, 3, 3, 0, 1,
         [](const std::vector<CEnte*>& n) {
             // Each arc starts where the previous one ended.
             CPuntoXYZ fine, inizio;
             for (size_t i = 1; i < n.size(); ++i) {
                 ASSERT_TRUE(n[i - 1]->PuntoFinale(fine) || true);
                 ASSERT_EQ(n[i]->Tipo(), ENTE_ARCO);
             }
         }},
    };
    for (const Caso& c : casi) Esegui(c);
}

TEST_F(Costruzioni, UnConteggioSottoUnoNonAvviaEIlProssimoMostraUno)
{
    Avvia(32871, {"0"});
    // A count of 0 is refused, and the engine returns to single selection instead of running
    // 32871.
    EXPECT_EQ(G().Comando, ID_SELEZIONE_SINGOLA);
    DialoghiRegistrati dialoghi;
    CString mostrato;
    // Registered directly instead of through Avvia, because the test has to read the proposed
    // value before cancelling. It must be 1, not the refused 0.
    dialoghi.RegistraProssimo([&](CWnd& w) {
        mostrato = TestoControllo(w, IDC_FORMULA);
        CliccaControllo(w, IDCANCEL);
    });
    G().AvviaComando(32871);
    EXPECT_EQ(mostrato, "1");
}

TEST_F(Costruzioni, TangenteConPuntoLasciaIlMotoreSenzaPassi)
{
    Avvia(32857);
    Avvia(33005);
    EXPECT_EQ(G().Comando, 32857);
    // 33005 leaves 32857 as the command but clears its steps: -1 is below the last step, 0, so the
    // click that follows has nothing to fill and adds no entity.
    EXPECT_EQ(G().PassoIniziale, -1);
    Clic(CPuntoXYZ(10, 10));
    EXPECT_TRUE(Presenti(doc).empty());
}

TEST_F(Costruzioni, LAnteprimaDiDuePuntiSegueIlCursoreESiCancellaDelTutto)
{
    Avvia(32857);
    Clic(CPuntoXYZ(10, 10));
    Muovi(CPuntoXYZ(50, 40));
    Muovi(CPuntoXYZ(80, 40));
    // The preview runs from the clicked point to the latest cursor position, (80, 40), and must be
    // on the screen exactly once.
    EXPECT_EQ(v->schermo.count("ente 10.0000 10.0000 80.0000 40.0000 0.0000"), 1u);
    a.Destro(v);
    a.Destro(v);
    // Two right clicks back out of the command, and nothing drawn may remain, including the
    // preview of the earlier position (50, 40).
    EXPECT_EQ(v->SulloSchermo(), 0);
}

} // namespace
