// Trim, divide and length: what the picks and answers leave in the drawing, one step each, and
// an entity never turned round by a pick or a cancelled question.
#include <algorithm>
#include <cmath>

#include "SupportoCatalogo.h"
#include "commands/catalogue/ServiziCatalogo.h"
#include "construction/DialogoSovrapposizioni.h"
#include "entities/CSegmento.h"
#include "support/Messaggi.h"

namespace {

// Drives the trim, divide, length and overlap commands with simulated picks and scripted dialog
// answers, then checks what is left in the drawing. A test adds plain segments with Segmento,
// starts a command by its number, clicks, and reads the result back through Su, which compares
// geometry alone and so does not care which objects hold it. The difference in the undo index
// tells how many steps a command made. The table returned by OperazioniCatalogo outlives a test,
// so one that replaces an entry puts the defaults back at its end.
class Taglio : public ConCatalogo
{
protected:
    CEnte* Segmento(double x1, double y1, double x2, double y2)
    {
        return Aggiungi(new CSegmento(CPuntoXYZ(x1, y1), CPuntoXYZ(x2, y2)));
    }
    // The live segments lying on y, as (xmin, xmax) sorted.
    std::vector<std::pair<double, double>> Su(double y)
    {
        std::vector<std::pair<double, double>> r;
        for (CEnte* e : Presenti(doc)) {
            CPuntoXYZ a, b;
            // Entities without two end points, or with either end more than 1e-9 off y, are passed
            // over. That is why the vertical limits of the divide test never appear in its
            // results.
            if (!e->PuntoIniziale(a) || !e->PuntoFinale(b) || std::fabs(a.y - y) > 1e-9 || std::fabs(b.y - y) > 1e-9)
                continue;
            // The ends are put in order so that the drawing direction has no effect, and rounded
            // to six decimals so that computed intersections compare equal to plain literals.
            r.emplace_back(std::round(std::min(a.x, b.x) * 1e6) / 1e6, std::round(std::max(a.x, b.x) * 1e6) / 1e6);
        }
        // Duplicates are kept: two coincident segments give two equal pairs, which the overlap
        // cases rely on.
        std::sort(r.begin(), r.end());
        return r;
    }
};

TEST_F(Taglio, LunghezzaPiuCinqueCinqueMenoCinqueSuUnSegmentoDiVenti)
{
    struct Caso
    {
        const char* risposta;
        double fine; // the moved end's x
    };
    // The segment runs from 10 to 30 and the pick at 28 is nearer to 30, so that end moves. A sign
    // means a change of length: +5 gives 35 and -5 gives 25. A bare 5 is the whole new length, 10
    // + 5 = 15.
    for (const Caso& c : {Caso{"+5", 35}, Caso{"5", 15}, Caso{"-5", 25}}) {
        SCOPED_TRACE(c.risposta);
        CEnte* s = Segmento(10, 50, 30, 50);
        Avvia(32902);
        const int passi = doc->annulla.IndiceAnnulla();
        DialoghiRegistrati dialoghi;
        // The answer has to be in place before the click, because the click is what opens the
        // question.
        RispondiDialoghi(dialoghi, {c.risposta});
        Clic(CPuntoXYZ(28, 50));
        EXPECT_TRUE(s->Cancellato());
        EXPECT_EQ(Su(50), (std::vector<std::pair<double, double>>{{10, c.fine}}));
        EXPECT_EQ(doc->annulla.IndiceAnnulla() - passi, 1);
        ASSERT_TRUE(doc->Annulla());
        EXPECT_FALSE(s->Cancellato());
        // The undo has just brought the original back, so it is deleted by hand. Otherwise Su(50)
        // would find it beside the result of the next case.
        s->Cancella(true);
        Avvia(ID_SELEZIONE_SINGOLA);
    }
}

TEST_F(Taglio, LunghezzaCancellataNonGiraLEnteNelDisegno)
{
    CEnte* s = Segmento(10, 50, 30, 50);
    Avvia(32902);
    DialoghiRegistrati dialoghi;
    RispondiDialoghi(dialoghi, {""});
    Clic(CPuntoXYZ(12, 50)); // near its start
    CPuntoXYZ inizio;
    ASSERT_TRUE(s->PuntoIniziale(inizio));
    // A segment turned round in place would now start at 30. The pick near the start is the case
    // that shows this, since here the end to move is the start.
    EXPECT_DOUBLE_EQ(inizio.x, 10);
    EXPECT_FALSE(s->Cancellato());
    // With no completed step the index stays at -1; the first completed one would make it 0.
    EXPECT_EQ(doc->annulla.IndiceAnnulla(), -1);
    // Answered, the start's end moves.
    RispondiDialoghi(dialoghi, {"+5"});
    Clic(CPuntoXYZ(12, 50));
    // The start moves outwards by 5, from 10 to 5, and the far end stays at 30.
    EXPECT_EQ(Su(50), (std::vector<std::pair<double, double>>{{5, 30}}));
}

TEST_F(Taglio, DividiConUnLimiteDueVolteEConDueLimiti)
{
    Segmento(0, 100, 200, 100);
    Segmento(100, 50, 100, 150);
    Avvia(32899);
    Clic(CPuntoXYZ(50, 100));
    Clic(CPuntoXYZ(100, 130));
    // Picking the same limit twice stands for a single limit: the segment is cut at x 100 and both
    // halves stay.
    Clic(CPuntoXYZ(100, 130));
    EXPECT_EQ(Su(100), (std::vector<std::pair<double, double>>{{0, 100}, {100, 200}}));
    // The command is ready for another entity, so the second half of the test goes on without
    // starting it again.
    EXPECT_EQ(G().IndicePasso, G().PassoIniziale);
    Segmento(0, 200, 200, 200);
    Segmento(60, 150, 60, 250);
    Segmento(140, 150, 140, 250);
    Clic(CPuntoXYZ(100, 200));
    Clic(CPuntoXYZ(60, 230));
    Clic(CPuntoXYZ(140, 230));
    // Two different limits take out the stretch between them: 60 to 140 disappears from the 0 to
    // 200 segment.
    EXPECT_EQ(Su(200), (std::vector<std::pair<double, double>>{{0, 60}, {140, 200}}));
}

TEST_F(Taglio, ModaleCinqueEntiAlloStessoLimite)
{
    Segmento(100, 10, 100, 290);
    // The five segments lie at y 20, 60, 100, 140 and 180 and stop at x 60, short of the limit at
    // x 100. Each must be extended by 40 to reach it.
    for (int i = 0; i < 5; ++i) Segmento(10, 20 + 40 * i, 60, 20 + 40 * i);
    Avvia(32896);
    // The limit is picked once, at a height clear of the five segments, and serves all the clicks
    // that follow.
    Clic(CPuntoXYZ(100, 280));
    for (int i = 0; i < 5; ++i) Clic(CPuntoXYZ(50, 20 + 40 * i));
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Su(20 + 40 * i), (std::vector<std::pair<double, double>>{{10, 100}})) << i;
    // Each extension is a step of its own, so five of them end at index 4.
    EXPECT_EQ(doc->annulla.IndiceAnnulla(), 4);
    EXPECT_EQ(G().IndicePasso, 0);
}

TEST_F(Taglio, InSegmentiConQuantitaZeroNonParte)
{
    Avvia(32909, {"0"});
    // A quantity of zero is refused at the start, and single selection is the current command
    // instead.
    EXPECT_EQ(G().Comando, ID_SELEZIONE_SINGOLA);
}

TEST_F(Taglio, RifilaRettangoloEsterniEInterni)
{
    struct Chiamata
    {
        CPuntoXYZ a, b;
        bool interni;
    };
    std::vector<Chiamata> chiamate;
    // The replacement only records its arguments and reports one change, so the test covers the
    // corners and the flag passed by the command, not the trimming itself.
    OperazioniCatalogo().rifilaRettangolo = [&](CVantrelDoc*, CPuntoXYZ a, CPuntoXYZ b, CQuadrotto& area, bool interni) {
        chiamate.push_back({a, b, interni});
        area.Imposta(a.x, a.y, b.x, b.y);
        return 1;
    };
    for (const int id : {32905, 32906}) {
        SCOPED_TRACE(id);
        chiamate.clear();
        Avvia(id);
        Muovi(CPuntoXYZ(10, 10));
        Clic(CPuntoXYZ(10, 10));
        Muovi(CPuntoXYZ(60, 40));
        // The rubber rectangle from the first corner to the cursor.
        EXPECT_FALSE(v->schermo.empty());
        Clic(CPuntoXYZ(60, 40));
        ASSERT_EQ(chiamate.size(), 1u);
        EXPECT_DOUBLE_EQ(chiamate[0].a.x, 10);
        EXPECT_DOUBLE_EQ(chiamate[0].b.y, 40);
        EXPECT_EQ(chiamate[0].interni, id == 32906);
        // It asks its corners again.
        EXPECT_EQ(G().Comando, id);
        EXPECT_EQ(G().PassiDati(), 0);
        G().Esc();
    }
    // The lambda refers to a vector local to this test, so it must not stay in the table after the
    // test ends.
    OperazioniCatalogo() = ServiziCatalogo();
}

TEST_F(Taglio, SovrapposizioniEUnisciInUnPasso)
{
    struct Caso
    {
        const char* nome;
        int id;
        bool selezione;
        int risposta;     // to "Solo enti selezionati"
        const char* tolleranza; // "" cancels
        std::vector<std::pair<double, double>> su0, su100;
    };
    const Caso casi[] = {
        // Only the selected pair on y 0 is treated: the duplicate goes, y 100 keeps both.
        {"Solo selezionati", 32907, true, IDYES, "0.001", {{0, 50}}, {{0, 50}, {0, 50}}},
        {"Tutto il disegno", 32907, true, IDNO, "0.001", {{0, 50}}, {{0, 50}}},
        // Joining: two segments in line become one.
        {"Unisci", 33781, false, IDYES, "0.001", {{0, 50}}, {{0, 80}}},
        {"Annullato", 33781, false, IDYES, "", {{0, 50}, {0, 50}}, {{0, 50}, {50, 80}}},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        for (CEnte* e : Presenti(doc)) e->Cancella(true);
        CEnte* a = Segmento(0, 0, 50, 0);
        CEnte* b = Segmento(0, 0, 50, 0);
        Segmento(0, 100, 50, 100);
        // For 33781 the second segment carries on from the first, 50 to 80, so the two can be
        // joined. For 32907 it is an exact duplicate.
        Segmento(c.id == 33781 ? 50 : 0, 100, c.id == 33781 ? 80 : 50, 100);
        a->Evidenzia(c.selezione);
        b->Evidenzia(c.selezione);
        doc->AggiornaSelezione(false);
        // Closing here keeps the preparation out of the step count taken below.
        doc->annulla.Close();
        Avvia(ID_SELEZIONE_SINGOLA);
        const int passi = doc->annulla.IndiceAnnulla();
        const int comando = G().Comando;
        MessaggiRegistrati messaggi;
        messaggi.Rispondi(c.risposta);
        DialoghiRegistrati dialoghi;
        RispondiDialoghi(dialoghi, {c.tolleranza});
        G().AvviaComando(c.id);
        // The question about selected entities only is asked when there is a selection; without
        // one, no message appears.
        EXPECT_EQ(static_cast<int>(messaggi.Mostrati().size()), c.selezione ? 1 : 0);
        EXPECT_EQ(Su(0), c.su0);
        EXPECT_EQ(Su(100), c.su100);
        const bool cambiato = *c.tolleranza != 0;
        EXPECT_EQ(doc->annulla.IndiceAnnulla() - passi, cambiato ? 1 : 0);
        EXPECT_FALSE(doc->annulla.IsOpen());
        // The report is shown once it ran.
        const bool rapporto = std::any_of(dialoghi.Aperti().begin(), dialoghi.Aperti().end(),
                                          [](const DialoghiRegistrati::Aperto& d) { return d.idModello == IDD_SOVRAPPOSIZIONI; });
        EXPECT_EQ(rapporto, cambiato);
        // The running command is left as it was.
        EXPECT_EQ(G().Comando, comando);
        if (cambiato) {
            EXPECT_TRUE(doc->Annulla());
            // A single undo must bring back both coincident segments.
            EXPECT_EQ(Su(0), (std::vector<std::pair<double, double>>{{0, 50}, {0, 50}}));
        }
    }
}

} // namespace
