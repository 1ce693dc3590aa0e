// Trim, divide and length: what the picks and answers leave in the drawing, one step each, and
// an entity never turned round by a pick or a cancelled question.
#include <algorithm>
#include <cmath>

#include "SupportoCatalogo.h"
#include "entities/CSegmento.h"

namespace {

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
            if (!e->PuntoIniziale(a) || !e->PuntoFinale(b) || std::fabs(a.y - y) > 1e-9 || std::fabs(b.y - y) > 1e-9)
                continue;
            r.emplace_back(std::round(std::min(a.x, b.x) * 1e6) / 1e6, std::round(std::max(a.x, b.x) * 1e6) / 1e6);
        }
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
    for (const Caso& c : {Caso{"+5", 35}, Caso{"5", 15}, Caso{"-5", 25}}) {
        SCOPED_TRACE(c.risposta);
        CEnte* s = Segmento(10, 50, 30, 50);
        Avvia(32902);
        const int passi = doc->annulla.IndiceAnnulla();
        DialoghiRegistrati dialoghi;
        RispondiDialoghi(dialoghi, {c.risposta});
        Clic(CPuntoXYZ(28, 50));
        EXPECT_TRUE(s->Cancellato());
        EXPECT_EQ(Su(50), (std::vector<std::pair<double, double>>{{10, c.fine}}));
        EXPECT_EQ(doc->annulla.IndiceAnnulla() - passi, 1);
        ASSERT_TRUE(doc->Annulla());
        EXPECT_FALSE(s->Cancellato());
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
    EXPECT_DOUBLE_EQ(inizio.x, 10);
    EXPECT_FALSE(s->Cancellato());
    EXPECT_EQ(doc->annulla.IndiceAnnulla(), -1);
    // Answered, the start's end moves.
    RispondiDialoghi(dialoghi, {"+5"});
    Clic(CPuntoXYZ(12, 50));
    EXPECT_EQ(Su(50), (std::vector<std::pair<double, double>>{{5, 30}}));
}

TEST_F(Taglio, DividiConUnLimiteDueVolteEConDueLimiti)
{
    Segmento(0, 100, 200, 100);
    Segmento(100, 50, 100, 150);
    Avvia(32899);
    Clic(CPuntoXYZ(50, 100));
    Clic(CPuntoXYZ(100, 130));
    Clic(CPuntoXYZ(100, 130));
    EXPECT_EQ(Su(100), (std::vector<std::pair<double, double>>{{0, 100}, {100, 200}}));
    EXPECT_EQ(G().IndicePasso, G().PassoIniziale);
    Segmento(0, 200, 200, 200);
    Segmento(60, 150, 60, 250);
    Segmento(140, 150, 140, 250);
    Clic(CPuntoXYZ(100, 200));
    Clic(CPuntoXYZ(60, 230));
    Clic(CPuntoXYZ(140, 230));
    EXPECT_EQ(Su(200), (std::vector<std::pair<double, double>>{{0, 60}, {140, 200}}));
}

TEST_F(Taglio, ModaleCinqueEntiAlloStessoLimite)
{
    Segmento(100, 10, 100, 290);
    for (int i = 0; i < 5; ++i) Segmento(10, 20 + 40 * i, 60, 20 + 40 * i);
    Avvia(32896);
    Clic(CPuntoXYZ(100, 280));
    for (int i = 0; i < 5; ++i) Clic(CPuntoXYZ(50, 20 + 40 * i));
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Su(20 + 40 * i), (std::vector<std::pair<double, double>>{{10, 100}})) << i;
    EXPECT_EQ(doc->annulla.IndiceAnnulla(), 4);
    EXPECT_EQ(G().IndicePasso, 0);
}

TEST_F(Taglio, InSegmentiConQuantitaZeroNonParte)
{
    Avvia(32909, {"0"});
    EXPECT_EQ(G().Comando, ID_SELEZIONE_SINGOLA);
}

} // namespace
