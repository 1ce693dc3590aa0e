// The entity tooltip's texts and its showing, the statistics and the times and costs figures.
#include <gtest/gtest.h>

#include "AmbienteVista.h"
#include "blocks/CBlocco.h"
#include "commands/CGestoreComandi.h"
#include "commands/view/Riepiloghi.h"
#include "document/ImpostazioniGriglia.h"
#include "entities/CArco.h"
#include "entities/CCerchio.h"
#include "entities/CCurva.h"
#include "entities/CPunto.h"
#include "entities/CRetta.h"
#include "entities/CSegmento.h"
#include "entities/CTesto.h"
#include "platform/core/Hooks.h"
#include "platform/registry/ProfiloApplicazione.h"
#include "platform/ui/ProvaDialoghi.h"

namespace {

// Each test gets its own 400 × 300 drawing, reached through v and doc. The fixture also fixes the
// number of decimals, because the expected strings below are compared character by character.
struct Riepiloghi : ::testing::Test
{
    void SetUp() override
    {
        v = a.NuovoDisegno(400, 300);
        ASSERT_NE(v, nullptr);
        doc = v->GetDocument();
        // Three decimals for lengths and two for angles. They turn π into "3.142" and 53.1301
        // degrees into "53.13"; with other settings the literals in the tests would no longer
        // match.
        ProfiloApplicazione()->WriteProfileInt("", "NumDecimali", 3);
        ProfiloApplicazione()->WriteProfileInt("", "NumDecimaliAngoli", 2);
    }
    // Returns the entity it was given, so a caller can change it right after adding it, for
    // example to erase it or alter its type. A refused entity fails the test but does not stop it.
    CEnte* Aggiungi(CEnte* e, int livello = 1)
    {
        EXPECT_TRUE(doc->AggiungiEnteAlLivello(e, livello));
        return e;
    }
    AmbienteVista a;
    CVantrelView* v = nullptr;
    CVantrelDoc* doc = nullptr;
};

} // namespace

TEST_F(Riepiloghi, TestiDelSuggerimento)
{
    CString nome = doc->TrovaLivello(1)->nome;
    // The level label is built from the document's own name for level 1, so the expected texts do
    // not depend on what a new drawing calls it.
    const CString l = "(1:" + nome + ")";
    const CPuntoXYZ punti[] = {CPuntoXYZ(0, 0), CPuntoXYZ(10, 0), CPuntoXYZ(10, 10)};
    CBlocco* pezzo = new CBlocco("Flangia", 5, 6);
    pezzo->codice = "12";
    pezzo->tipoBlocco = BLOCCO_PEZZO;
    pezzo->ImpostaAttributoStringa(-27, "Acciaio");
    CBlocco* semplice = new CBlocco("Vite", 1, 2);
    CCurva* curva5 = new CCurva(punti, 3, 0, false, 0.01, 0, 0, true);
    struct Caso
    {
        CEnte* ente;
        CString atteso;
    };
    // The figures follow from the geometry. The segment to (3, 4) has length 5 and angle atan(4/3)
    // = 53.13. The arc of radius 2 over a quarter turn measures 2 × π/2 = 3.142, as does the
    // circle of radius 0.5, 2π × 0.5. Angles go in as radians and come out as degrees, and
    // trailing zeros are dropped ("1.5", "-2"). A text entity gives an empty string, so it has no
    // tooltip.
    const Caso casi[] = {
        {new CPunto(CPuntoXYZ(1.5, -2)), "Punto " + l + "\nXC=1.5 YC=-2"},
        {new CSegmento(CPuntoXYZ(0, 0), CPuntoXYZ(3, 4)),
         "Segmento " + l + "\nX1=0 Y1=0\nX2=3 Y2=4\nAngolo=53.13\nLunghezza=5"},
        {new CArco(CPuntoXYZ(0, 0), 2, 0, 1.5707963267948966),
         "Arco " + l + "\nX1=2 Y1=0\nX2=0 Y2=2\nA=0 B=90\nXC=0 YC=0\nRaggio=2\nLunghezza=3.142"},
        {new CCerchio(CPuntoXYZ(1, 1), 0.5), "Cerchio " + l + "\nXC=1 YC=1\nRaggio=0.5\nLunghezza=3.142"},
        {new CRetta(CPuntoXYZ(0, 0), CPuntoXYZ(1, 1)), "Retta " + l + "\nAngolo=45"},
        {new CSemiRetta(CPuntoXYZ(2, 3), 3.141592653589793), "Semiretta " + l + "\nX1=2 Y1=3\nAngolo=180"},
        {new CCurva(punti, 3, 1, true, 0.25, 0, 0, true), "Curva " + l + "\nChiusa\nArchi\nTolleranza=0.25"},
        {new CTesto(0, 0, "ciao", "Arial", 400, 0, 5), ""},
    };
    for (const Caso& c : casi) {
        Aggiungi(c.ente);
        EXPECT_EQ(TestoEnte(c.ente, *doc), c.atteso) << c.atteso;
    }
    Aggiungi(pezzo);
    Aggiungi(semplice);
    const CString testoPezzo = TestoEnte(pezzo, *doc);
    // Eleven characters cover "12.Flangia" and its line break, so the code, the dot and the name
    // must fill the first line exactly.
    EXPECT_EQ(testoPezzo.Left(11), CString("12.Flangia\n"));
    // \xB0 is the degree sign as a single byte, the encoding these strings use. The line breaks on
    // both sides prove that the position has a line to itself.
    EXPECT_NE(testoPezzo.Find("\nX=5 Y=6 A=0\xB0\n"), -1) << testoPezzo;
    EXPECT_NE(testoPezzo.Find("\nAcciaio Spessore="), -1) << testoPezzo;
    EXPECT_NE(testoPezzo.Find("Orientabile=si"), -1) << testoPezzo; // no -28: taken as 1
    // Attribute -28 is now present with value 0, which must read differently from the absent
    // attribute tested just above.
    pezzo->ImpostaAttributoIntero(-28, 0);
    EXPECT_NE(TestoEnte(pezzo, *doc).Find("Orientabile=no"), -1);
    const CString testoVite = TestoEnte(semplice, *doc);
    EXPECT_EQ(testoVite.Left(5), CString("Vite\n"));
    // This block was never given the type BLOCCO_PEZZO, so its text must lack the material and
    // thickness line that the other block has.
    EXPECT_EQ(testoVite.Find("Spessore"), -1);
    // A curve kind past the four named ones leaves its line empty.
    Aggiungi(curva5);
    curva5->tipoCurva = 4;
    EXPECT_NE(TestoEnte(curva5, *doc).Find("Aperta\n\nTolleranza"), -1) << TestoEnte(curva5, *doc);
}

TEST_F(Riepiloghi, SuggerimentoConShiftESoloInSelezione)
{
    CGestoreComandi motore;
    motore.Vista = v;
    motore.Documento = doc;
    CEnte* s = Aggiungi(new CSegmento(CPuntoXYZ(-100, 0), CPuntoXYZ(100, 0)));
    // Switches the tooltip option off. TestoSottoIlMouse does not depend on it, as the checks on
    // the selected segment show; it matters further down, where mouse moves decide whether the tip
    // appears.
    v->m_ToolTip = 0;
    int x, y;
    // World point (80, 0) lies on the segment, which runs from -100 to 100 along the X axis. It is
    // converted to a pixel because the view looks for entities from its last mouse position.
    v->m_Scala.MondoASchermoIntero(80, 0, &x, &y);
    v->m_UltimoMouse = CPoint(x, y);
    // Not selected: only forced (Shift) shows it.
    EXPECT_TRUE(v->TestoSottoIlMouse(false).IsEmpty());
    EXPECT_EQ(v->TestoSottoIlMouse(true).Left(8), CString("Segmento"));
    s->Evidenzia(true);
    EXPECT_EQ(v->TestoSottoIlMouse(false).Left(8), CString("Segmento"));
    // Beyond two marker half-sizes from the entity (and from the axes), nothing.
    const double raggio = 2 * v->m_Scala.Marcatore() / v->m_Scala.Scala();
    v->m_Scala.MondoASchermoIntero(80, raggio * 1.5, &x, &y);
    v->m_UltimoMouse = CPoint(x, y);
    EXPECT_TRUE(v->TestoSottoIlMouse(true).IsEmpty());
    // The option off: a move shows nothing, Shift shows it, releasing Shift hides it.
    v->m_Scala.MondoASchermoIntero(80, 0, &x, &y);
    // The segment is still selected, so a text is available here; only the option keeps it from
    // being shown.
    MuoviMouse(*v, CPoint(x, y));
    EXPECT_TRUE(v->Suggerimento().TestoMostrato().IsEmpty());
    MuoviMouse(*v, CPoint(x, y), MK_SHIFT);
    EXPECT_EQ(v->Suggerimento().TestoMostrato().Left(8), CString("Segmento"));
    v->TestoSuggerimento(false, false);
    EXPECT_TRUE(v->Suggerimento().TestoMostrato().IsEmpty());
    // The tip must come back without any mouse move, from the position the view remembers.
    v->TestoSuggerimento(true, true);
    EXPECT_EQ(v->Suggerimento().TestoMostrato().Left(8), CString("Segmento"));
    v->TestoSuggerimento(false, false);
    EXPECT_TRUE(v->Suggerimento().TestoMostrato().IsEmpty());
    // A drawing command hides it on every move.
    motore.ImpostaComando(32910);
    EXPECT_TRUE(v->TestoSottoIlMouse(true).IsEmpty());
}

TEST_F(Riepiloghi, Statistiche)
{
    // Ten vertical segments of length 2 at x = 0 to 9, with the first three selected. They account
    // for the "10 (3)" row, the total length of 20 and the selected width of 2, from x = 0 to x =
    // 2.
    for (int i = 0; i < 10; ++i) {
        CEnte* s = Aggiungi(new CSegmento(CPuntoXYZ(i, 0), CPuntoXYZ(i, 2)));
        if (i < 3) s->Evidenzia(true);
    }
    Aggiungi(new CRetta(CPuntoXYZ(0, 0), CPuntoXYZ(1, 1)));
    Aggiungi(new CRetta(CPuntoXYZ(0, 0), CPuntoXYZ(1, 2)));
    // Rays share the row of the infinite lines, so two lines and one ray give 3.
    Aggiungi(new CSemiRetta(CPuntoXYZ(0, 0), 1.0));
    for (int i = 0; i < 4; ++i) Aggiungi(new CTesto(0, 0, "t", "Arial", 400, 0, 5));
    // The type is changed after the entity is added. These two must be counted apart from the four
    // simple texts, hence "4 - 2".
    for (int i = 0; i < 2; ++i) Aggiungi(new CTesto(0, 0, "d", "Arial", 400, 0, 5))->geometria.tipo = ENTE_TESTODWG;
    // The point stretches the drawing to x = 50, and the extent starts at the first segment's x =
    // 0, so the width reads 50.
    Aggiungi(new CPunto(CPuntoXYZ(50, 50)));
    // Were this erased circle counted, it would fill its own row, add 2π to the lengths and move
    // the left edge to -1. Three of the checks below would notice.
    Aggiungi(new CCerchio(CPuntoXYZ(0, 0), 1))->Cancella(true);
    doc->AggiornaSelezione(false);
    Statistiche s = ContaStatistiche(*doc);
    TestiStatistiche t = TestiDelleStatistiche(s);
    EXPECT_EQ(t.righe[RIGA_SEGMENTI], CString("10 (3)"));
    EXPECT_EQ(t.righe[RIGA_RETTE], CString("3"));
    EXPECT_EQ(t.righe[RIGA_PUNTI], CString("1"));
    EXPECT_TRUE(t.righe[RIGA_CERCHI].IsEmpty()); // erased
    EXPECT_EQ(t.testi, CString("4 - 2"));
    EXPECT_EQ(t.lunghezze, CString("20")); // lines, points and texts add nothing
    EXPECT_EQ(t.latoX.Left(2), CString("50"));
    EXPECT_NE(t.latoX.Find(" (2)"), -1) << t.latoX;

    // Simple texts alone; an empty drawing gives empty rows and no extents.
    Statistiche solo;
    // Only the total is set, so the text must be a bare "4", without a " - 0" for the other kind.
    solo.totale[RIGA_TESTI] = 4;
    EXPECT_EQ(TestiDelleStatistiche(solo).testi, CString("4"));
    const TestiStatistiche vuoto = TestiDelleStatistiche(Statistiche{});
    for (const CString& r : vuoto.righe) EXPECT_TRUE(r.IsEmpty());
    EXPECT_TRUE(vuoto.latoX.IsEmpty());
    EXPECT_TRUE(vuoto.lunghezze.IsEmpty());

    struct Caso
    {
        int totale, selezionati;
        const char* atteso;
    } casi[] = {{0, 0, ""}, {-1, 3, ""}, {5, 0, "5"}, {5, -2, "5"}, {5, 1, "5 (1)"}};
    for (const Caso& c : casi) EXPECT_EQ(TestoConteggio(c.totale, c.selezionati), CString(c.atteso));

    // The command hands the texts to the dialog.
    TestiStatistiche mostrati;
    // The hook captures a local variable by reference and the services object outlives the test,
    // so it has to be cleared before the test returns.
    ServiziDellaVista().mostraStatistiche = [&](CVantrelDoc&, const TestiStatistiche& x) { mostrati = x; };
    // SendMessage returns only after the command has been handled, so the texts can be checked on
    // the next line.
    v->SendMessage(WM_COMMAND, 33024);
    EXPECT_EQ(mostrati.righe[RIGA_SEGMENTI], CString("10 (3)"));
    ServiziDellaVista().mostraStatistiche = nullptr;
}

TEST_F(Riepiloghi, TempiECosti)
{
    SommeTempiCosti somme;
    CLivello* tecnologia = doc->livelloAttacchi;
    // Without a technology level there is nothing to sum and the function reports false. The test
    // then creates the level and sets it both in the list and in the document's direct pointer.
    if (!tecnologia) {
        EXPECT_FALSE(SommaTempiCosti(*doc, &somme));
        tecnologia = new CLivello(LIVELLO_ATTACCHI, "Attacchi", 0, 1, 0, LIVELLO_VISIBILE);
        doc->livelli.Add(tecnologia);
        doc->livelloAttacchi = tecnologia;
    }
    const int rapidi = Visualizzazione().indiciAttacchi[2], marcatura = Visualizzazione().indiciAttacchi[3];
    // Puts a horizontal path straight on the technology level. It starts at x = 0, so its length
    // equals the first argument.
    auto percorso = [&](double lunghezza, COLORREF colore) {
        CEnte* e = new CSegmento(CPuntoXYZ(0, 0), CPuntoXYZ(lunghezza, 0));
        e->colore = colore;
        tecnologia->Aggiungi(e, true);
        return e;
    };
    // Expected sums: the red paths of 100, 3 and 2 make 105 of cutting. The 50 is a rapid by its
    // colour. The 7 is marking through attribute -17 although it is red, and the erased 1000
    // counts nowhere. Attribute -18 adds a piercing only when it is not zero, so one of the last
    // two paths counts.
    percorso(100, RGB(255, 0, 0));
    percorso(50, ColoriStandard16[rapidi]);
    percorso(7, RGB(255, 0, 0))->ImpostaAttributoIntero(-17, marcatura);
    percorso(1000, ColoriStandard16[rapidi])->Cancella(true);
    percorso(3, RGB(255, 0, 0))->ImpostaAttributoIntero(-18, 1);
    percorso(2, RGB(255, 0, 0))->ImpostaAttributoIntero(-18, 0);
    ASSERT_TRUE(SommaTempiCosti(*doc, &somme));
    EXPECT_DOUBLE_EQ(somme.taglio, 105);
    EXPECT_DOUBLE_EQ(somme.rapidi, 50);
    EXPECT_DOUBLE_EQ(somme.marcatura, 7);
    EXPECT_EQ(somme.sfondamenti, 1);

    SommeTempiCosti date;
    ServiziDellaVista().mostraTempiCosti = [&](CVantrelDoc&, const SommeTempiCosti& x) { date = x; };
    v->SendMessage(WM_COMMAND, 33965);
    EXPECT_DOUBLE_EQ(date.taglio, 105);
    ServiziDellaVista().mostraTempiCosti = nullptr;
}
