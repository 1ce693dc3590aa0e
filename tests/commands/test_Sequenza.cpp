// The profile sequence of the lead-in commands: holes first, nearest the origin first, chains
// already led in left out, and the drawing itself never turned round.
#include <gtest/gtest.h>

#include "ComandiProva.h"
#include "document/ImpostazioniGriglia.h"
#include "profiles/CProfilo.h"

namespace {

void Rettangolo(CVantrelDoc* d, double x1, double y1, double x2, double y2, COLORREF primo = 0, COLORREF ultimo = 0)
{
    const CPuntoXYZ p[4] = {{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}};
    for (int i = 0; i < 4; ++i) {
        auto* s = new CSegmento(p[i], p[(i + 1) % 4]);
        ASSERT_TRUE(d->AggiungiEnte(s));
        if (i == 0 && primo) s->ImpostaColore(primo);
        if (i == 3 && ultimo) s->ImpostaColore(ultimo);
    }
}

class Sequenza : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(a.cornice, nullptr);
        v = a.NuovoDisegno();
        ASSERT_NE(v, nullptr);
        doc = Disegno(v);
        a.G().Documento = doc;
        a.G().SequenzaProfili = true;
    }
    CQuadrotto Ingombro(size_t i) { return a.G().ProfiliSequenza[i]->Ingombro; }
    Ambiente a;
    VistaComandiProva* v = nullptr;
    CVantrelDoc* doc = nullptr;
};

} // namespace

TEST_F(Sequenza, IFori1PrimaDelContornoEIContorniPiuViciniAllOrigine)
{
    Rettangolo(doc, 300, 0, 360, 60);   // far outline
    Rettangolo(doc, 100, 0, 200, 100);  // near outline
    Rettangolo(doc, 170, 70, 190, 90);  // its hole away from the corner
    Rettangolo(doc, 110, 10, 130, 30);  // its hole near the bottom-left corner
    doc->livelli[0]->enti[0]->Evidenzia(true);
    // The drawing as written, to see that nothing of it turns round.
    std::vector<std::pair<CPuntoXYZ, CPuntoXYZ>> estremi;
    for (INT_PTR i = 0; i < doc->livelli[0]->enti.GetSize(); ++i) {
        CPuntoXYZ p, q;
        doc->livelli[0]->enti[i]->PuntoIniziale(p);
        doc->livelli[0]->enti[i]->PuntoFinale(q);
        estremi.emplace_back(p, q);
    }
    CGestoreComandi& g = a.G();
    g.CostruisciSequenzaProfili(nullptr);
    ASSERT_EQ(g.ProfiliSequenza.size(), 4u);
    EXPECT_DOUBLE_EQ(Ingombro(0).xmin, 110);
    EXPECT_DOUBLE_EQ(Ingombro(1).xmin, 170);
    EXPECT_DOUBLE_EQ(Ingombro(2).xmin, 100);
    EXPECT_DOUBLE_EQ(Ingombro(3).xmin, 300);
    EXPECT_FALSE(doc->livelli[0]->enti[0]->Evidenziato());
    EXPECT_EQ(g.IndiceProfilo, 0);
    // Holes and outline take opposite sides; stepping on keeps to usable profiles.
    const int latoForo = g.LatoAttacco;
    ASSERT_TRUE(g.ProfiloSuccessivo(1));
    ASSERT_TRUE(g.ProfiloSuccessivo(1));
    EXPECT_EQ(g.IndiceProfilo, 2);
    EXPECT_EQ(g.LatoAttacco, latoForo);
    EXPECT_NE(g.ProfiliSequenza[0]->Verso, g.ProfiliSequenza[2]->Verso);
    for (INT_PTR i = 0; i < doc->livelli[0]->enti.GetSize(); ++i) {
        CPuntoXYZ p, q;
        doc->livelli[0]->enti[i]->PuntoIniziale(p);
        doc->livelli[0]->enti[i]->PuntoFinale(q);
        EXPECT_DOUBLE_EQ(p.x, estremi[static_cast<size_t>(i)].first.x);
        EXPECT_DOUBLE_EQ(q.y, estremi[static_cast<size_t>(i)].second.y);
    }
    EXPECT_EQ(doc->annulla.NumeroPassi(), 0);
    // An erased member makes its profile unusable: the next step passes it by.
    doc->livelli[0]->enti[8]->Cancella(true);
    ASSERT_TRUE(g.ProfiloSuccessivo(-1));
    EXPECT_EQ(g.IndiceProfilo, 0);
}

TEST_F(Sequenza, UnaCatenaGiaConAttaccoResta1FuoriEDaIlPuntoDiPartenza)
{
    const ImpostazioniVisualizzazione& c = Visualizzazione();
    Rettangolo(doc, 10, 10, 50, 50, c.coloriAttacchi[0], c.coloriAttacchi[1]);
    CGestoreComandi& g = a.G();
    g.CostruisciSequenzaProfili(nullptr);
    EXPECT_TRUE(g.ProfiliSequenza.empty());
    EXPECT_DOUBLE_EQ(g.PuntoPartenza.x, 10);
    EXPECT_DOUBLE_EQ(g.PuntoPartenza.y, 10);
    // With nothing usable the engine goes idle.
    g.AvviaComando(ID_LINEA);
    EXPECT_FALSE(g.ProfiloSuccessivo(0));
    EXPECT_EQ(g.Comando, ID_SELEZIONE_SINGOLA);
}
