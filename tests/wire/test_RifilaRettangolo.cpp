// The drawing trimmed by a rectangle: its elements lose the part outside (or inside) it, an infinite
// line kept inside becoming its inner segment; locked layers and lines that miss it stay.
#include <gtest/gtest.h>

#include <cmath>

#include "SequenzaProva.h"
#include "commands/catalogue/ServiziCatalogo.h"
#include "entities/CCerchio.h"
#include "entities/CRetta.h"

namespace {
std::vector<CEnte*> VivaDiTipo(CVantrelDoc& doc, int tipo)
{
    std::vector<CEnte*> r;
    for (INT_PTR l = 0; l < doc.livelli.GetSize(); ++l)
        for (INT_PTR i = 0; i < doc.livelli[l]->enti.GetSize(); ++i) {
            CEnte* e = doc.livelli[l]->enti[i];
            if (!e->Cancellato() && e->Tipo() == tipo) r.push_back(e);
        }
    return r;
}
} // namespace

TEST(RifilaRettangolo, RetteESegmenti)
{
    struct Caso
    {
        const char* nome;
        bool interni;
        size_t segmenti;
        double lunghezza;
        size_t semirette; // the line's parts beyond the rectangle
    };
    // A line y = 25 across the rectangle (20, 20)-(30, 30), a segment from (15, 22) to (35, 22).
    const Caso casi[] = {{"outside removed", false, 2, 10 + 10, 0}, {"inside removed", true, 2, 5 + 5, 2}};
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        DocumentoFilo d;
        CVantrelDoc& doc = d.doc;
        // The new drawing's axes miss the rectangle.
        const size_t rette = VivaDiTipo(doc, ENTE_RETTA).size();
        doc.AggiungiEnteConAttributi(new CRetta(-3, 25, 0, 4, 25, 0));
        doc.AggiungiEnteConAttributi(new CRetta(-3, 50, 0, 4, 50, 0));
        doc.AggiungiEnteConAttributi(new CSegmento(15, 22, 0, 35, 22, 0));
        CQuadrotto area;
        ASSERT_TRUE(OperazioniCatalogo().rifilaRettangolo);
        ASSERT_TRUE(doc.annulla.New(&doc, nullptr));
        EXPECT_EQ(OperazioniCatalogo().rifilaRettangolo(&doc, CPuntoXYZ(30, 30, 0), CPuntoXYZ(20, 20, 0), area, c.interni), 2);
        doc.annulla.Close();
        // The line that misses the rectangle stays.
        EXPECT_EQ(VivaDiTipo(doc, ENTE_RETTA).size(), rette + 1);
        const auto segmenti = VivaDiTipo(doc, ENTE_SEGMENTO);
        ASSERT_EQ(segmenti.size(), c.segmenti);
        double totale = 0;
        for (CEnte* s : segmenti) totale += s->geometria.lunghezza;
        EXPECT_NEAR(totale, c.lunghezza, 1e-9);
        // Removed inside, the line runs on from each side of the rectangle, away from it.
        const auto semirette = VivaDiTipo(doc, ENTE_SEMIRETTA);
        ASSERT_EQ(semirette.size(), c.semirette);
        for (CEnte* s : semirette) {
            CPuntoXYZ p;
            s->PuntoIniziale(p);
            EXPECT_NEAR(p.y, 25, 1e-9);
            EXPECT_TRUE(std::fabs(p.x - 20) < 1e-9 || std::fabs(p.x - 30) < 1e-9) << p.x;
            double angolo = 0;
            s->AngoloTangente(0, angolo);
            EXPECT_NEAR(std::cos(angolo), p.x < 25 ? -1 : 1, 1e-9) << p.x;
        }
        // One undo step brings everything back.
        doc.annulla.Undo(&CVantrelDoc::ApplicaAnnulla);
        EXPECT_EQ(VivaDiTipo(doc, ENTE_RETTA).size(), rette + 2);
        EXPECT_EQ(VivaDiTipo(doc, ENTE_SEGMENTO).size(), 1u);
        EXPECT_TRUE(VivaDiTipo(doc, ENTE_SEMIRETTA).empty());
    }
}

TEST(RifilaRettangolo, CerchiELivelliBloccati)
{
    DocumentoFilo d;
    CVantrelDoc& doc = d.doc;
    // A circle of radius 5 about (30, 25): the rectangle's side x = 30 halves it.
    doc.AggiungiEnteConAttributi(new CCerchio(30, 25, 0, 5));
    CQuadrotto area;
    EXPECT_EQ(doc.RifilaRettangolo(CPuntoXYZ(20, 10, 0), CPuntoXYZ(30, 40, 0), area, false), 1);
    const auto archi = VivaDiTipo(doc, ENTE_ARCO);
    ASSERT_EQ(archi.size(), 1u);
    EXPECT_NEAR(archi[0]->geometria.lunghezza, 3.14159265358979 * 5, 1e-9);
    EXPECT_TRUE(VivaDiTipo(doc, ENTE_CERCHIO).empty());

    // A locked layer keeps its lines.
    DocumentoFilo e;
    e.doc.AggiungiEnteConAttributi(new CRetta(-3, 25, 0, 4, 25, 0));
    const size_t rette = VivaDiTipo(e.doc, ENTE_RETTA).size();
    CLivello* bloccato = e.doc.livelloCorrente;
    bloccato->flag &= static_cast<WORD>(~LIVELLO_MODIFICABILE);
    e.doc.livelloCorrente = e.doc.livelli[0] == bloccato ? e.doc.livelli[1] : e.doc.livelli[0];
    EXPECT_EQ(e.doc.TagliaRetteInterne(CPuntoXYZ(20, 20, 0), CPuntoXYZ(30, 30, 0), false, area), 0);
    EXPECT_EQ(VivaDiTipo(e.doc, ENTE_RETTA).size(), rette);
}

// Half-lines through the rectangle (20, 20)-(30, 30), inside removed: what lies before the
// rectangle stays as a segment, what lies beyond as a half-line; kept inside, their segment there.
TEST(RifilaRettangolo, SemiretteDentroEFuori)
{
    const struct
    {
        double x; // the half-line's start on y = 25, running towards +x
        bool interni;
        int segmenti, semirette;
        double lunghezza; // of the segments
    } casi[] = {{10, true, 1, 1, 10}, {25, true, 0, 1, 0}, {10, false, 1, 0, 10}, {25, false, 1, 0, 5}};
    for (const auto& c : casi) {
        DocumentoFilo d;
        const size_t semirettePrima = VivaDiTipo(d.doc, ENTE_SEMIRETTA).size();
        d.doc.AggiungiEnteConAttributi(new CSemiRetta(CPuntoXYZ(c.x, 25, 0), 0.0));
        CQuadrotto area;
        EXPECT_EQ(d.doc.TagliaRetteInterne(CPuntoXYZ(20, 20, 0), CPuntoXYZ(30, 30, 0), c.interni, area), 1);
        const auto segmenti = VivaDiTipo(d.doc, ENTE_SEGMENTO);
        ASSERT_EQ(static_cast<int>(segmenti.size()), c.segmenti) << c.x << c.interni;
        if (!segmenti.empty()) EXPECT_NEAR(segmenti[0]->geometria.lunghezza, c.lunghezza, 1e-9);
        const auto semirette = VivaDiTipo(d.doc, ENTE_SEMIRETTA);
        ASSERT_EQ(static_cast<int>(semirette.size() - semirettePrima), c.semirette) << c.x << c.interni;
        if (c.semirette) {
            CPuntoXYZ p;
            semirette.back()->PuntoIniziale(p);
            EXPECT_NEAR(p.x, 30, 1e-9);
        }
    }
}
