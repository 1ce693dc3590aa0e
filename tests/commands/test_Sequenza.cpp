// The profile sequence of the lead-in commands: holes first, nearest the origin first, chains
// already led in left out, and the drawing itself never turned round.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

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

namespace {

// The order step by step as the lead-in sequence defines it, on the array: the outermost profile
// nearest the origin swapped in, its later holes each moved to the front of its group, the group
// put in nearest-neighbour order from the outline's bottom-left corner.
void OrdinePassoPassoSequenza(CArrayProfili& profili)
{
    auto distanza = [](const CProfilo* p) { return std::hypot(p->Ingombro.CentroX(), p->Ingombro.CentroY()); };
    for (INT_PTR i = 0; i < profili.GetSize(); ++i) {
        if (profili[i]->Profondita != 0) continue;
        CProfilo* p = profili[i];
        for (INT_PTR k = i + 1; k < profili.GetSize(); ++k) {
            CProfilo* q = profili[k];
            if (q->Profondita == 0 && distanza(p) > distanza(q)) {
                profili[i] = q;
                profili[k] = p;
                p = q;
            }
        }
        INT_PTR inizio = i;
        while (inizio > 0 && profili[inizio - 1]->Contenitore == p) --inizio;
        for (INT_PTR k = i + 1; k < profili.GetSize(); ++k) {
            CProfilo* q = profili[k];
            if (q->Contenitore != p || q == p) continue;
            profili.RemoveAt(k);
            profili.InsertAt(inizio, q);
            ++i;
        }
        if (i == inizio) continue;
        CPuntoXYZ riferimento = p->Ingombro.BassoSinistra();
        for (INT_PTR j = inizio; j < i - 1; ++j) {
            INT_PTR scelto = j;
            double migliore = profili[j]->Ingombro.Centro().DistanzaPiana(riferimento);
            for (INT_PTR k = j + 1; k < i; ++k) {
                const double d = profili[k]->Ingombro.Centro().DistanzaPiana(riferimento);
                if (d < migliore) {
                    migliore = d;
                    scelto = k;
                }
            }
            CProfilo* h = profili[scelto];
            profili.RemoveAt(scelto);
            profili.InsertAt(j, h);
            riferimento = h->Ingombro.Centro();
        }
    }
}

} // namespace

// Many outlines with many holes, some holding islands: the sequence is the step-by-step order
// (outlines at distinct distances), built without comparing every profile with every other.
TEST_F(Sequenza, MoltiForiNellOrdineDelPassoPasso)
{
    std::mt19937 caso(11);
    std::uniform_real_distribution<double> scarto(0, 0.5);
    std::uniform_int_distribution<int> fori(0, 40);
    for (int cx = 0; cx < 6; ++cx)
        for (int cy = 0; cy < 5; ++cy) {
            const double x0 = cx * 120 + scarto(caso), y0 = cy * 130 + scarto(caso);
            Rettangolo(doc, x0, y0, x0 + 100, y0 + 100);
            const int n = fori(caso);
            for (int h = 0; h < n; ++h) {
                // Holes on a 7 x 7 grid of cells inside the outline, some with an island.
                const int cella = (h * 17 + cx * 5 + cy) % 49;
                const double hx = x0 + 2 + (cella % 7) * 14 + scarto(caso), hy = y0 + 2 + (cella / 7) * 14 + scarto(caso);
                Rettangolo(doc, hx, hy, hx + 10, hy + 10);
                if (h % 5 == 0) Rettangolo(doc, hx + 3, hy + 3, hx + 6, hy + 6);
            }
        }
    CGestoreComandi& g = a.G();
    g.CostruisciSequenzaProfili(nullptr);
    // The same profiles, on copies of their members as the engine takes them.
    CArrayProfili attesi;
    const double tolleranza = g.DistMin;
    ASSERT_GT(doc->OrdinaProfili(attesi, false, nullptr, &tolleranza, true), 300);
    for (INT_PTR i = 0; i < attesi.GetSize(); ++i)
        for (INT_PTR j = 0; j < attesi[i]->GetSize(); ++j) attesi[i]->SetAt(j, attesi[i]->GetAt(j)->Clona());
    AnnidaProfili(attesi);
    OrdinePassoPassoSequenza(attesi);
    ASSERT_EQ(g.ProfiliSequenza.size(), static_cast<size_t>(attesi.GetSize()));
    for (size_t i = 0; i < g.ProfiliSequenza.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Ingombro(i).xmin, attesi[static_cast<INT_PTR>(i)]->Ingombro.xmin);
        EXPECT_EQ(Ingombro(i).ymin, attesi[static_cast<INT_PTR>(i)]->Ingombro.ymin);
    }
    for (INT_PTR i = 0; i < attesi.GetSize(); ++i) {
        for (INT_PTR j = 0; j < attesi[i]->GetSize(); ++j) delete attesi[i]->GetAt(j);
        delete attesi[i];
    }
}
