// Hatching operations on the document: creating hatches from closed and open profiles, new angle
// and origin, exploding, removing a boundary and collecting the holes of an outline; each inside
// an undo step that gives the drawing back.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "blocks/CBlocco.h"
#include "blocks/hatch/CCampitura.h"
#include "blocks/hatch/RegistraCampiture.h"
#include "document/CLivello.h"
#include "document/CVantrelDoc.h"
#include "entities/CArco.h"
#include "entities/CCerchio.h"
#include "entities/CSegmento.h"
#include "profiles/CProfilo.h"
#include "support/Messaggi.h"

void* CreaApplicazioneTest(int& argc, char** argv) { return new QGuiApplication(argc, argv); }
void DistruggiApplicazioneTest(void* a) { delete static_cast<QGuiApplication*>(a); }

namespace {

constexpr double TOLLERANZA = 0.001;

using Punti = std::initializer_list<std::pair<double, double>>;

// An open polyline through the points, owned by the caller.
CProfilo* Polilinea(Punti punti)
{
    auto* p = new CProfilo;
    const auto* v = punti.begin();
    for (size_t i = 0; i + 1 < punti.size(); ++i)
        p->Add(new CSegmento(v[i].first, v[i].second, 0, v[i + 1].first, v[i + 1].second, 0));
    p->Ricalcola(TOLLERANZA);
    return p;
}

void EliminaProfili(CArrayProfili& profili)
{
    for (INT_PTR i = 0; i < profili.GetSize(); ++i) {
        profili[i]->EliminaEnti();
        delete profili[i];
    }
    profili.RemoveAll();
}

struct Documento : testing::Test
{
    CVantrelDoc doc;

    void SetUp() override
    {
        RegistraCampiture();
        doc.disegnoModello = false;
        ASSERT_TRUE(doc.OnNewDocument());
        ASSERT_TRUE(doc.livelloCorrente);
        CStileCampitura& stile = StileCampituraCorrente();
        stile.tipoCampitura = CAMPITURA_LINEE;
        stile.angolo1 = 45;
        stile.distanza1 = 2;
        stile.origineX = 0;
        stile.origineY = 0;
        stile.distanzaBordo = 0;
    }

    // A closed square drawn as four segments of the current layer; the first segment.
    CEnte* Quadrato(double x0, double y0, double lato)
    {
        const double v[5][2] = {{x0, y0}, {x0 + lato, y0}, {x0 + lato, y0 + lato}, {x0, y0 + lato}, {x0, y0}};
        CEnte* primo = nullptr;
        for (int i = 0; i < 4; ++i) {
            auto* s = new CSegmento(v[i][0], v[i][1], 0, v[i + 1][0], v[i + 1][1], 0);
            EXPECT_TRUE(doc.AggiungiEnte(s));
            if (!primo) primo = s;
        }
        return primo;
    }

    // The closed chain through the entity: the drawing's own entities, or a copy the caller owns.
    CProfilo* Catena(CEnte* ente, bool copia = true)
    {
        auto p = std::make_unique<CProfilo>();
        CPuntoXYZ punto;
        ente->PuntoMedio(punto);
        EXPECT_TRUE(doc.CostruisciProfilo(ente, &punto, nullptr, *p, TOLLERANZA, -1, false, false, 0, false, false));
        return copia ? p->Clona() : p.release();
    }

    // The entities present in the drawing.
    std::set<CEnte*> Presenti()
    {
        std::set<CEnte*> enti;
        for (INT_PTR i = 0; i < doc.livelli.GetSize(); ++i)
            for (INT_PTR j = 0; j < doc.livelli[i]->enti.GetSize(); ++j)
                if (!doc.livelli[i]->enti[j]->Cancellato()) enti.insert(doc.livelli[i]->enti[j]);
        return enti;
    }

    std::vector<CCampitura*> Campiture()
    {
        std::vector<CCampitura*> lista;
        for (CEnte* e : Presenti())
            if (e->Tipo() == ENTE_CAMPITURA) lista.push_back(static_cast<CCampitura*>(e));
        return lista;
    }

    // Runs the change in one undo step, then undoes it and checks the drawing is as before.
    template <typename Operazione>
    void ConAnnulla(Operazione operazione)
    {
        const std::set<CEnte*> prima = Presenti();
        doc.annulla.New(&doc, &doc);
        operazione();
        doc.annulla.Close();
        ASSERT_TRUE(doc.Annulla());
        EXPECT_EQ(Presenti(), prima);
    }

    CCampitura* CampituraDi(std::initializer_list<CProfilo*> profili, double distanza = 0, bool suIngombro = true)
    {
        CArrayProfili lista;
        for (CProfilo* p : profili) lista.Add(p);
        CCampitura* h = doc.CreaCampitura(&lista, TOLLERANZA, distanza, suIngombro);
        EliminaProfili(lista);
        return h;
    }
};

bool NelForo(CEnte* e, double x0, double y0, double lato)
{
    const double mx = (e->geometria.x1 + e->geometria.x2) / 2, my = (e->geometria.y1 + e->geometria.y2) / 2;
    return mx > x0 + 0.01 && mx < x0 + lato - 0.01 && my > y0 + 0.01 && my < y0 + lato - 0.01;
}

} // namespace

TEST_F(Documento, CampituraManualeConForoNellUndo)
{
    CEnte* esterno = Quadrato(0, 0, 100);
    CEnte* foro = Quadrato(30, 30, 40);
    CCampitura* h = nullptr;
    ConAnnulla([&] {
        h = CampituraDi({Catena(esterno), Catena(foro)});
        ASSERT_TRUE(h);
        EXPECT_EQ(h->contorni.GetSize(), 2);
        EXPECT_EQ(h->tolleranzaChiusura, TOLLERANZA);
        EXPECT_EQ(h->stileCampitura.distanza1, 2);
        EXPECT_EQ(h->numeroLivello, doc.livelloCorrente->numero);
        ASSERT_GT(h->riempimento.GetSize(), 0);
        for (INT_PTR i = 0; i < h->riempimento.GetSize(); ++i)
            EXPECT_FALSE(NelForo(h->riempimento[i], 30, 30, 40)) << i;
        EXPECT_EQ(Campiture().size(), 1u);
    });
    EXPECT_TRUE(h->Cancellato());
    // Nothing usable: no hatch and the drawing untouched.
    CArrayProfili vuota;
    EXPECT_EQ(doc.CreaCampitura(&vuota, TOLLERANZA, 0, true), nullptr);
    EXPECT_EQ(doc.CreaCampitura(nullptr, TOLLERANZA, 0, true), nullptr);
    EXPECT_EQ(CampituraDi({Polilinea({{0, 0}, {10, 0}, {20, 0}})}), nullptr); // closes to no area
    // An offset band that cannot be built (the arc collapses on its inner side): said, and no
    // hatch at all, not even from the closed profile before it.
    MessaggiRegistrati messaggi;
    const size_t presenti = Presenti().size();
    int nulle = 0;
    for (double d : {10.0, -10.0}) {
        auto* arco = new CProfilo;
        arco->Add(new CArco(200, 200, 0, 5, 0, M_PI));
        arco->Ricalcola(TOLLERANZA);
        if (!CampituraDi({Catena(esterno), arco}, d)) ++nulle;
    }
    EXPECT_EQ(nulle, 1);
    ASSERT_EQ(messaggi.Testi().size(), 1u);
    EXPECT_STREQ(messaggi.Testi()[0], "CAMPITURE INTERNAL ERROR\n automatic profile not closed!");
    EXPECT_EQ(Campiture().size(), 1u);
    EXPECT_EQ(Presenti().size(), presenti + 1);
}

TEST_F(Documento, InterniAutomaticiSoloIlPrimoLivello)
{
    CEnte* esterno = Quadrato(0, 0, 200);
    Quadrato(20, 20, 80);  // a hole
    Quadrato(40, 40, 20);  // an island inside it
    Quadrato(120, 20, 30); // a smaller hole
    std::unique_ptr<CProfilo> contorno(Catena(esterno, false));
    ASSERT_TRUE(contorno->Chiuso);
    const size_t presenti = Presenti().size();
    CArrayProfili interni;
    const int n = doc.CopiaIconeConInterni(interni, *contorno, TOLLERANZA, FinestraSelezione{});
    ASSERT_EQ(n, 2);
    ASSERT_EQ(interni.GetSize(), 2);
    EXPECT_NEAR(std::fabs(interni[0]->Area), 900, 1e-6);
    EXPECT_NEAR(std::fabs(interni[1]->Area), 6400, 1e-6);
    EXPECT_EQ(doc.contaSelezionati, 0);
    // The copies are the caller's: the drawing's segments stay.
    EXPECT_EQ(Presenti().size(), presenti);
    EXPECT_EQ(Presenti().count(interni[0]->GetAt(0)), 0u);

    ConAnnulla([&] {
        interni.Add(contorno->Clona());
        CCampitura* h = doc.CreaCampitura(&interni, TOLLERANZA, 0, true);
        ASSERT_TRUE(h);
        EXPECT_EQ(h->contorni.GetSize(), 3);
        for (INT_PTR i = 0; i < h->riempimento.GetSize(); ++i) {
            EXPECT_FALSE(NelForo(h->riempimento[i], 20, 20, 80)) << i; // island unhatched with its hole
            EXPECT_FALSE(NelForo(h->riempimento[i], 120, 20, 30)) << i;
        }
    });
    EliminaProfili(interni);
}

TEST_F(Documento, ChiusuraDeiProfiliAperti)
{
    struct Caso
    {
        const char* nome;
        Punti punti;
        bool suIngombro;
        std::pair<double, double> dentro, fuori;
    };
    const Caso casi[] = {
        // Left edge to top edge: through the top-left corner.
        {"sinistra-alto", {{0, 50}, {40, 40}, {100, 60}, {80, 100}}, true, {5, 95}, {95, 45}},
        // Corner to opposite corner: away from the side the profile bulges to.
        {"diagonale sotto", {{0, 0}, {90, 10}, {100, 100}}, true, {50, 20}, {95, 5}},
        {"diagonale sopra", {{0, 0}, {10, 90}, {100, 100}}, true, {20, 50}, {5, 95}},
        {"altra diagonale sotto", {{100, 0}, {10, 10}, {0, 100}}, true, {50, 50}, {5, 5}},
        {"altra diagonale sopra", {{100, 0}, {90, 90}, {0, 100}}, true, {50, 50}, {95, 95}},
        // Closing along the extents off: the straight segment.
        {"diritta", {{0, 0}, {90, 10}, {100, 100}}, false, {80, 30}, {50, 80}},
        // Both ends on one side: straight.
        {"stesso lato", {{0, 10}, {50, 90}, {0, 80}}, true, {10, 50}, {60, 50}},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        ConAnnulla([&] {
            CCampitura* h = CampituraDi({Polilinea(c.punti)}, 0, c.suIngombro);
            ASSERT_TRUE(h);
            ASSERT_EQ(h->contorni.GetSize(), 1);
            CProfilo* p = h->contorni[0];
            EXPECT_TRUE(p->Chiuso);
            EXPECT_TRUE(p->ContienePunto(CPuntoXYZ(c.dentro.first, c.dentro.second)));
            EXPECT_FALSE(p->ContienePunto(CPuntoXYZ(c.fuori.first, c.fuori.second)));
        });
    }
}

TEST_F(Documento, EstremiSuLatiOppostiChiusiLungoIlLatoMinore)
{
    // The ends lie inside the left and right sides: the closing runs along the bottom or the top
    // of the extents, whichever leaves the smaller part, never out to the drawing's origin.
    struct Caso
    {
        Punti punti;
        double area;
        std::pair<double, double> dentro;
    };
    const Caso casi[] = {
        {{{0, 50}, {40, 80}, {70, 20}, {100, 50}}, 2850, {20, 75}},  // along the top
        {{{0, 50}, {40, 20}, {70, 80}, {100, 50}}, 2850, {20, 25}},  // along the bottom
        {{{60, 0}, {80, 40}, {50, 70}, {60, 100}}, 1400, {52, 90}},  // bottom to top, along the left
        {{{60, 100}, {50, 70}, {80, 40}, {60, 0}}, 1400, {52, 90}},  // the same reversed
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.area);
        CCampitura* h = CampituraDi({Polilinea(c.punti)});
        ASSERT_TRUE(h);
        CProfilo* p = h->contorni[0];
        EXPECT_TRUE(p->Chiuso);
        EXPECT_FALSE(p->Ingombro.ContienePunto(CPuntoXYZ(0, 0), 0));
        EXPECT_NEAR(std::fabs(p->Area), c.area, 1e-6);
        EXPECT_TRUE(p->ContienePunto(CPuntoXYZ(c.dentro.first, c.dentro.second)));
    }
}

TEST_F(Documento, BandaOffsetDaiDueLati)
{
    double lati[2] = {};
    int i = 0;
    for (double d : {5.0, -5.0}) {
        SCOPED_TRACE(d);
        ConAnnulla([&] {
            CCampitura* h = CampituraDi({Polilinea({{0, 0}, {100, 0}})}, d);
            ASSERT_TRUE(h);
            CProfilo* p = h->contorni[0];
            EXPECT_TRUE(p->Chiuso);
            EXPECT_NEAR(std::fabs(p->Area), 500, 1e-6);
            EXPECT_NEAR(p->Ingombro.Altezza(), 5, 1e-9);
            lati[i] = p->Ingombro.CentroY();
        });
        ++i;
    }
    EXPECT_NEAR(lati[0], -lati[1], 1e-9);
    EXPECT_NEAR(std::fabs(lati[0]), 2.5, 1e-9);
}

TEST_F(Documento, ParallelaEOrigineSostituisconoLeCampiture)
{
    CEnte* esterno = Quadrato(0, 0, 100);
    CCampitura* h = CampituraDi({Catena(esterno)});
    ASSERT_TRUE(h);
    auto* riferimento = new CSegmento(0, 0, 0, 10, 10 * std::tan(30 * M_PI / 180), 0);
    ASSERT_TRUE(doc.AggiungiEnte(riferimento));
    h->Evidenzia(true);
    ConAnnulla([&] {
        EXPECT_EQ(doc.ParallelaCampiture(riferimento, nullptr), 1); // the selected hatch
        EXPECT_TRUE(h->Cancellato());
        const auto lista = Campiture();
        ASSERT_EQ(lista.size(), 1u);
        EXPECT_NEAR(lista[0]->stileCampitura.angolo1, 30, 1e-9);
        EXPECT_GT(lista[0]->riempimento.GetSize(), 0);
        EXPECT_EQ(lista[0]->numeroLivello, h->numeroLivello);
    });
    EXPECT_FALSE(h->Cancellato());

    // A hatch reference gives its angle only when it has one; other references change nothing.
    auto* piena = static_cast<CCampitura*>(h->Clona());
    piena->stileCampitura.tipoCampitura = CAMPITURA_PIENA;
    std::unique_ptr<CCampitura> tieni(piena);
    EXPECT_EQ(doc.ParallelaCampiture(piena, h), 0);
    CCerchio cerchio(0, 0, 0, 5);
    EXPECT_EQ(doc.ParallelaCampiture(&cerchio, h), 0);
    EXPECT_FALSE(h->Cancellato());

    ConAnnulla([&] {
        EXPECT_EQ(doc.OrigineCampiture(CPuntoXYZ(1, 0.5), h), 1);
        const auto lista = Campiture();
        ASSERT_EQ(lista.size(), 1u);
        EXPECT_EQ(lista[0]->stileCampitura.origineX, 1);
        EXPECT_EQ(lista[0]->stileCampitura.origineY, 0.5);
    });
}

// A hatch picked inside a block gets its new origin or angle there: no hatch appears on the layer,
// the block holds the changed one, and undo gives the block back as it was.
TEST_F(Documento, CampituraNelBloccoRestaNelBlocco)
{
    CEnte* esterno = Quadrato(0, 0, 100);
    auto* riferimento = new CSegmento(0, 0, 0, 10, 10 * std::tan(30 * M_PI / 180), 0);
    ASSERT_TRUE(doc.AggiungiEnte(riferimento));
    CCampitura* h = CampituraDi({Catena(esterno)});
    ASSERT_TRUE(h);
    CLivello* l = doc.TrovaLivello(h->numeroLivello);
    ASSERT_TRUE(l);
    for (INT_PTR i = l->enti.GetSize() - 1; i >= 0; --i)
        if (l->enti[i] == h) l->enti.RemoveAt(i);
    auto* blocco = new CBlocco("B", 0, 0);
    blocco->AggiungiEnte(h);
    blocco->Ricalcola();
    ASSERT_TRUE(doc.AggiungiEnte(blocco));
    auto campituraNelBlocco = [&]() -> CCampitura* {
        CCampitura* trovata = nullptr;
        for (CEnte* e : Presenti()) {
            auto* b = e->Tipo() == ENTE_BLOCCO ? dynamic_cast<CBlocco*>(e) : nullptr;
            CArrayEnti lista;
            if (b && b->RaccogliEnti(ENTE_CAMPITURA, lista, true) == 1) trovata = dynamic_cast<CCampitura*>(lista[0]);
        }
        return trovata;
    };
    const struct
    {
        const char* nome;
        std::function<int()> esegui;
        std::function<bool(const CStileCampitura&)> cambiata;
    } casi[] = {
        {"Origine", [&] { return doc.OrigineCampiture(CPuntoXYZ(1, 0.5), h); },
         [](const CStileCampitura& s) { return s.origineX == 1 && s.origineY == 0.5; }},
        {"Parallela", [&] { return doc.ParallelaCampiture(riferimento, h); },
         [](const CStileCampitura& s) { return std::fabs(s.angolo1 - 30) < 1e-9; }},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.nome);
        ConAnnulla([&] {
            EXPECT_EQ(c.esegui(), 1);
            EXPECT_TRUE(Campiture().empty());
            CCampitura* nuova = campituraNelBlocco();
            ASSERT_TRUE(nuova);
            EXPECT_NE(nuova, h);
            EXPECT_TRUE(c.cambiata(nuova->stileCampitura));
            EXPECT_GT(nuova->riempimento.GetSize(), 0);
        });
        EXPECT_EQ(campituraNelBlocco(), h);
        EXPECT_FALSE(c.cambiata(h->stileCampitura));
    }
}

TEST_F(Documento, EsplodiLasciaIlRiempimentoSelezionato)
{
    doc.livelloCorrente->colore = RGB(10, 20, 30);
    CCampitura* h = CampituraDi({Catena(Quadrato(0, 0, 50))});
    ASSERT_TRUE(h);
    h->stileCampitura.coloriMotivo = 1;
    h->riempimento[0]->colore = RGB(200, 0, 0);
    const INT_PTR quanti = h->riempimento.GetSize();
    doc.SelezionaEnti(false, false, false, TUTTI_I_TIPI, false, false, 0, 0);
    ConAnnulla([&] {
        EXPECT_FALSE(doc.EsplodiCampitura(h->contorni[0]->GetAt(0)));
        EXPECT_EQ(doc.EsplodiCampiture(h, true), 1);
        EXPECT_TRUE(h->Cancellato());
        EXPECT_EQ(doc.contaSelezionati, quanti);
        int rosso = 0;
        for (CEnte* e : Presenti())
            if (e->Evidenziato()) {
                EXPECT_EQ(e->Tipo(), ENTE_SEGMENTO);
                EXPECT_EQ(e->numeroLivello, h->numeroLivello);
                if (e->colore == RGB(200, 0, 0)) ++rosso;
            }
        EXPECT_EQ(rosso, 1); // each keeps its own colour
    });
    // A solid fill has nothing to leave behind.
    h->stileCampitura.tipoCampitura = CAMPITURA_PIENA;
    ASSERT_TRUE(h->Calcola());
    h->Evidenzia(true);
    const size_t prima = Presenti().size();
    EXPECT_EQ(doc.EsplodiCampiture(nullptr, false), 1);
    EXPECT_EQ(Presenti().size(), prima - 1);
}

TEST_F(Documento, EliminaProfiloFinoAllUltimo)
{
    CEnte* esterno = Quadrato(0, 0, 100);
    CEnte* foro = Quadrato(30, 30, 40);
    CCampitura* h = CampituraDi({Catena(esterno), Catena(foro)});
    ASSERT_TRUE(h);
    EXPECT_EQ(doc.EliminaProfiloCampitura(CPuntoXYZ(0, 0), nullptr), nullptr);
    CCampitura* senzaForo = nullptr;
    ConAnnulla([&] {
        senzaForo = doc.EliminaProfiloCampitura(CPuntoXYZ(35, 50), h);
        ASSERT_TRUE(senzaForo);
        EXPECT_TRUE(h->Cancellato());
        ASSERT_EQ(senzaForo->contorni.GetSize(), 1);
        EXPECT_NEAR(std::fabs(senzaForo->contorni[0]->Area), 10000, 1e-6);
        bool nelVecchioForo = false;
        for (INT_PTR i = 0; i < senzaForo->riempimento.GetSize(); ++i)
            nelVecchioForo = nelVecchioForo || NelForo(senzaForo->riempimento[i], 30, 30, 40);
        EXPECT_TRUE(nelVecchioForo);
        // The last boundary: the hatch goes, nothing replaces it.
        EXPECT_EQ(doc.EliminaProfiloCampitura(CPuntoXYZ(35, 50), senzaForo), nullptr);
        EXPECT_TRUE(senzaForo->Cancellato());
        EXPECT_TRUE(Campiture().empty());
    });
    EXPECT_FALSE(h->Cancellato());
    // The nearest boundary goes: here the outer one, the hole's square stays hatched.
    CCampitura* soloForo = doc.EliminaProfiloCampitura(CPuntoXYZ(-5, 50), h);
    ASSERT_TRUE(soloForo);
    EXPECT_NEAR(std::fabs(soloForo->contorni[0]->Area), 1600, 1e-6);
    EXPECT_GT(soloForo->riempimento.GetSize(), 0);
}
