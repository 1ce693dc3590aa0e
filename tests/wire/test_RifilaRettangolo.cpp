// The drawing trimmed by a rectangle: infinite lines become their inner segment, other elements
// lose the part outside (or inside) it; locked layers and lines that miss it stay.
#include <gtest/gtest.h>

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
    };
    // A line y = 25 across the rectangle (20, 20)-(30, 30), a segment from (15, 22) to (35, 22).
    const Caso casi[] = {{"outside removed", false, 2, 10 + 10}, {"inside removed", true, 3, 10 + 5 + 5}};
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
        // One undo step brings everything back.
        doc.annulla.Undo(&CVantrelDoc::ApplicaAnnulla);
        EXPECT_EQ(VivaDiTipo(doc, ENTE_RETTA).size(), rette + 2);
        EXPECT_EQ(VivaDiTipo(doc, ENTE_SEGMENTO).size(), 1u);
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
