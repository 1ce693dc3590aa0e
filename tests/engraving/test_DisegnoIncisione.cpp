// The drawing to engrave and the working profile: layers, selection, holes, the ".res" file (with
// a mutation loop), the checks of modes 1 and 2 and the layers shown again after the chaining.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "document/CVantrelDoc.h"
#include "engraving/DisegnoIncisione.h"
#include "entities/CCerchio.h"
#include "entities/CPunto.h"
#include "entities/CSegmento.h"
#include "platform/registry/ProfiloApplicazione.h"
#include "support/File.h"
#include "support/Livelli.h"
#include "support/Mutazioni.h"

namespace {
class DisegnoIncisione : public ::testing::Test
{
protected:
    DisegnoIncisione()
    {
        doc.disegnoModello = false;
        PreparaLivelli(doc, 12);
    }
    void Aggiungi(CEnte* e, int livello, bool selezionato = false)
    {
        ASSERT_TRUE(doc.AggiungiEnteAlNumero(e, livello, false));
        if (selezionato) e->Evidenzia(true);
    }
    // A square of side l at (x, y) on the layer.
    void Quadrato(double x, double y, double l, int livello, bool selezionato = false)
    {
        const CPuntoXYZ v[4] = {{x, y, 0}, {x + l, y, 0}, {x + l, y + l, 0}, {x, y + l, 0}};
        for (int i = 0; i < 4; ++i) Aggiungi(new CSegmento(v[i], v[(i + 1) % 4]), livello, selezionato);
    }
    CVantrelDoc doc;
};

CString ScriviRes(const std::string& testo)
{
    const CString p = PercorsoTest("prova.res");
    ScriviFile(p, testo);
    return p;
}
} // namespace

TEST_F(DisegnoIncisione, Modo0TuttoSelezioneELivello)
{
    Quadrato(0, 0, 10, 1);
    Quadrato(20, 0, 10, 2, true);
    Aggiungi(new CCerchio(50, 5, 0, 1), 2);
    Aggiungi(new CPunto(60, 5), 3);
    const struct
    {
        int tipo, livello;
        size_t profili;
        double xmin, xmax;
    } casi[] = {{0, 0, 4, 0, 60}, {1, 0, 1, 20, 30}, {2, 2, 2, 20, 51}, {2, 3, 1, 60, 60}};
    for (const auto& c : casi) {
        CDisegnoIncisione d;
        SceltaDisegnoIncisione s;
        s.TipoDisegno = c.tipo;
        s.livelloDisegno = doc.TrovaLivello(c.livello);
        EXPECT_EQ(d.CalcolaDisegnoEProfilo(&doc, s), true) << c.tipo << " " << c.livello;
        EXPECT_EQ(d.disegno.size(), c.profili) << c.tipo << " " << c.livello;
        EXPECT_NEAR(d.ingombroDisegno.xmin, c.xmin, 1e-3);
        EXPECT_NEAR(d.ingombroDisegno.xmax, c.xmax, 1e-3);
    }
    // Every layer's flags are as before the chaining.
    for (INT_PTR l = 0; l < doc.livelli.GetSize(); ++l) EXPECT_EQ(doc.livelli[l]->flag, LIVELLO_STANDARD);
}

// The straight working profile: on the X axis over the drawing's X range widened by a tenth of
// its larger side (60 wide, 10 high: 6 each way), in the compound entities' second colour; none
// without a drawing.
TEST_F(DisegnoIncisione, ProfiloRettilineoSullAsseX)
{
    CProfiloApplicazione app("Vantrel");
    app.SetRegistryKey("Fendra");
    app.WriteProfileInt("Composti", "Colore2", 0x123456);
    {
        CDisegnoIncisione vuoto;
        EXPECT_FALSE(vuoto.CreaProfiloRettilineo());
        EXPECT_EQ(vuoto.profiloLavoro, nullptr);
    }
    Quadrato(0, 0, 10, 1);
    Quadrato(20, 0, 10, 2);
    Aggiungi(new CCerchio(50, 5, 0, 1), 2);
    Aggiungi(new CPunto(60, 5), 3);
    CDisegnoIncisione d;
    ASSERT_TRUE(d.CalcolaDisegnoEProfilo(&doc, SceltaDisegnoIncisione{}));
    ASSERT_TRUE(d.CreaProfiloRettilineo());
    ASSERT_NE(d.profiloLavoro, nullptr);
    ASSERT_EQ(d.profiloLavoro->GetSize(), 1);
    const CEnte* s = d.profiloLavoro->GetAt(0);
    ASSERT_EQ(s->Tipo(), ENTE_SEGMENTO);
    EXPECT_NEAR(s->geometria.x1, -6, 1e-3);
    EXPECT_NEAR(s->geometria.x2, 66, 1e-3);
    for (double v : {s->geometria.y1, s->geometria.y2, s->geometria.Z1(), s->geometria.Z2()}) EXPECT_EQ(v, 0);
    EXPECT_EQ(s->colore, static_cast<COLORREF>(0x123456));
    EXPECT_NEAR(d.ingombroLavoro.xmin, -6, 1e-3);
    EXPECT_NEAR(d.ingombroLavoro.xmax, 66, 1e-3);
    EXPECT_NEAR(d.ingombroLavoro.ymax, 0, 1e-9);
}

TEST_F(DisegnoIncisione, ForiSoloForiEOrdine)
{
    Quadrato(0, 0, 10, 1);
    Aggiungi(new CCerchio(50, 5, 0, 2), 1);
    Aggiungi(new CCerchio(70, 5, 0, 3), 1);
    CDisegnoIncisione d;
    SceltaDisegnoIncisione s;
    s.RaggioFori = 2;
    s.SoloFori = true;
    ASSERT_TRUE(d.CalcolaDisegnoEProfilo(&doc, s));
    EXPECT_TRUE(d.foriTrovati);
    EXPECT_TRUE(d.LavoraSoloFori());
    EXPECT_EQ(d.disegno.size(), 1u);
    EXPECT_EQ(d.accantonati.size(), 2u);
    IngressoIncisione in = d.Ingresso(0, false);
    EXPECT_EQ(in.secondi.size(), 2u);
    // Off again: everything back among the drawing profiles.
    d.scelta.SoloFori = false;
    EXPECT_TRUE(d.SeparaFori());
    EXPECT_EQ(d.disegno.size(), 3u);
    EXPECT_TRUE(d.accantonati.empty());
    // No holes: nothing set aside.
    s.RaggioFori = 1;
    ASSERT_TRUE(d.CalcolaDisegnoEProfilo(&doc, s));
    EXPECT_FALSE(d.foriTrovati);
    EXPECT_EQ(d.disegno.size(), 3u);
}

TEST_F(DisegnoIncisione, ControlliDeiModi1E2)
{
    Quadrato(0, 0, 10, 1);
    // Two open profiles on layer 4, drawn right to left.
    auto* sezione = new CSegmento(CPuntoXYZ(30, -5, 0), CPuntoXYZ(-5, -5, 0));
    Aggiungi(sezione, 4);
    SceltaDisegnoIncisione s;
    s.modo = 1;
    s.TipoDisegno = 2;
    s.livelloDisegno = doc.TrovaLivello(1);
    s.TipoProfilo = 2;
    s.livelloProfilo = doc.TrovaLivello(4);
    {
        CDisegnoIncisione d;
        ASSERT_TRUE(d.CalcolaDisegnoEProfilo(&doc, s)) << d.ultimoErrore;
        ASSERT_NE(d.profiloLavoro, nullptr);
        CPuntoXYZ a;
        d.profiloLavoro->PuntoIniziale(a);
        EXPECT_EQ(a.x, -5); // inverted: it runs left to right
        // The drawing's own segment is left as drawn.
        EXPECT_EQ(sezione->geometria.x1, 30);
        EXPECT_EQ(sezione->geometria.x2, -5);
    }
    Aggiungi(new CSegmento(CPuntoXYZ(-5, -20, 0), CPuntoXYZ(30, -20, 0)), 4);
    const struct
    {
        int modo, faccia, livelloProfilo;
        UINT errore;
    } casi[] = {
        {1, 1, 4, 62904}, // two open profiles
        {1, 1, 5, 62866}, // nothing on the profile layer
        {1, 1, 1, 62868}, // the same layer twice
        {2, 1, 4, 62788}, // no working point
    };
    for (const auto& c : casi) {
        CDisegnoIncisione d;
        s.modo = c.modo;
        s.faccia = c.faccia;
        s.livelloProfilo = doc.TrovaLivello(c.livelloProfilo);
        EXPECT_FALSE(d.CalcolaDisegnoEProfilo(&doc, s)) << c.errore;
        EXPECT_EQ(d.idErrore, c.errore);
    }
}

TEST_F(DisegnoIncisione, Modo2ProfiloApertoChiusoSottoECerchioInQuattroArchi)
{
    Quadrato(0, 0, 10, 1);
    // An open working profile of height 20 whose lowest point is at Y 5.
    Aggiungi(new CSegmento(CPuntoXYZ(0, 5, 0), CPuntoXYZ(10, 25, 0)), 4);
    Aggiungi(new CPunto(5, 15), 4);
    SceltaDisegnoIncisione s;
    s.modo = 2;
    s.faccia = 1;
    s.TipoDisegno = 2;
    s.livelloDisegno = doc.TrovaLivello(1);
    s.livelloProfilo = doc.TrovaLivello(4);
    {
        CDisegnoIncisione d;
        ASSERT_TRUE(d.CalcolaDisegnoEProfilo(&doc, s)) << d.ultimoErrore;
        ASSERT_NE(d.profiloLavoro, nullptr);
        EXPECT_TRUE(d.profiloLavoro->Chiuso);
        EXPECT_NEAR(d.profiloLavoro->Ingombro.ymin, -25, 1e-9);
        ASSERT_EQ(d.puntiLavoro.size(), 1u);
        // On another face an open profile is refused.
        s.faccia = 6;
        EXPECT_FALSE(d.CalcolaDisegnoEProfilo(&doc, s));
        EXPECT_EQ(d.idErrore, 62903u);
    }
    // A circle with three working points: four arcs, the points sorted along it and the one at
    // PrimoPunto first.
    PreparaLivelli(doc, 12);
    Quadrato(0, 0, 10, 1);
    Aggiungi(new CCerchio(0, 0, 0, 50), 4);
    Aggiungi(new CPunto(0, 50), 4);
    Aggiungi(new CPunto(50, 0), 4);
    Aggiungi(new CPunto(-50, 0), 4);
    s.livelloDisegno = doc.TrovaLivello(1);
    s.livelloProfilo = doc.TrovaLivello(4);
    s.faccia = 6;
    s.PrimoPunto = CPuntoXYZ(50, 0, 0);
    CDisegnoIncisione d;
    ASSERT_TRUE(d.CalcolaDisegnoEProfilo(&doc, s)) << d.ultimoErrore;
    ASSERT_NE(d.profiloLavoro, nullptr);
    EXPECT_EQ(d.profiloLavoro->GetSize(), 4);
    ASSERT_EQ(d.puntiLavoro.size(), 3u);
    EXPECT_EQ(d.puntiLavoro[0].x, 50);
    // The circle of the document is left as it was.
    EXPECT_EQ(doc.TrovaLivello(4)->enti.GetSize(), 4);
    {
        // A closed working profile turned the other way round: the drawing's sides stay as drawn.
        PreparaLivelli(doc, 12);
        Quadrato(0, 0, 10, 1);
        Quadrato(-20, -20, 60, 4);
        Aggiungi(new CPunto(-20, 0), 4);
        s.livelloDisegno = doc.TrovaLivello(1);
        s.livelloProfilo = doc.TrovaLivello(4);
        s.PrimoPunto = CPuntoXYZ(-20, 0, 0);
        std::vector<std::pair<CPuntoXYZ, CPuntoXYZ>> lati;
        const CLivello* quarto = doc.TrovaLivello(4);
        for (INT_PTR i = 0; i < 4; ++i) {
            CPuntoXYZ a, b;
            quarto->enti[i]->PuntoIniziale(a);
            quarto->enti[i]->PuntoFinale(b);
            lati.emplace_back(a, b);
        }
        for (bool orario : {true, false}) {
            s.ProfiloOrario = orario;
            CDisegnoIncisione q;
            ASSERT_TRUE(q.CalcolaDisegnoEProfilo(&doc, s)) << q.ultimoErrore;
            ASSERT_NE(q.profiloLavoro, nullptr);
            EXPECT_EQ(q.profiloLavoro->Verso, orario ? VERSO_ORARIO : VERSO_ANTIORARIO);
            q.ApplicaOrientamento(!orario);
            for (INT_PTR i = 0; i < 4; ++i) {
                CPuntoXYZ a, b;
                quarto->enti[i]->PuntoIniziale(a);
                quarto->enti[i]->PuntoFinale(b);
                EXPECT_EQ(a.x, lati[static_cast<size_t>(i)].first.x) << i;
                EXPECT_EQ(a.y, lati[static_cast<size_t>(i)].first.y) << i;
                EXPECT_EQ(b.x, lati[static_cast<size_t>(i)].second.x) << i;
                EXPECT_EQ(b.y, lati[static_cast<size_t>(i)].second.y) << i;
            }
        }
    }
    // Rotating the points moves the first one and with it PrimoPunto.
    const CPuntoXYZ secondo = d.puntiLavoro[1];
    EXPECT_EQ(d.RuotaPunti(true).x, secondo.x);
    EXPECT_EQ(d.puntiLavoro.back().x, 50);
    d.RuotaPunti(false);
    EXPECT_EQ(d.puntiLavoro[0].x, 50);
}

TEST_F(DisegnoIncisione, FileRes)
{
    Quadrato(0, 0, 10, 1);
    const CString p = ScriviRes("0 0 -1 -1002\n1 0 -1 -1002\n5 5 5 0\n"
                                "0 1 -2 -1002\n0 1 -2 -1002\nnon letta\n1 1 -2 -1002\n2 1 -3 -1002\n");
    std::vector<PolilineaRes> linee;
    ASSERT_EQ(LeggiFileRes(p, linee), 1);
    ASSERT_EQ(linee.size(), 2u);
    EXPECT_EQ(linee[0].size(), 2u);
    EXPECT_EQ(linee[1].size(), 4u); // the skipped line does not end the run
    SceltaDisegnoIncisione s;
    s.NomeFile3D = p;
    CDisegnoIncisione d;
    ASSERT_TRUE(d.CalcolaDisegnoEProfilo(&doc, s));
    EXPECT_TRUE(d.profonditaDiretta);
    ASSERT_EQ(d.disegno.size(), 2u);
    EXPECT_EQ(d.disegno[0]->GetSize(), 1);
    EXPECT_EQ(d.disegno[1]->GetSize(), 2); // the repeated point adds no segment
    // The extents of a segment in depth take the depth as its engraving radius.
    EXPECT_NEAR(d.ingombroDisegno.xmax, 2 + 3, 1e-12);
    // A stop while reading, and a missing file: nothing to engrave, the failure kept.
    d.avanzamento = [](int) { return false; };
    EXPECT_FALSE(d.CalcolaDisegnoEProfilo(&doc, s));
    EXPECT_EQ(d.idErrore, 62866u);
    d.avanzamento = nullptr;
    s.NomeFile3D = PercorsoTest("manca.res");
    EXPECT_FALSE(d.CalcolaDisegnoEProfilo(&doc, s));
    EXPECT_TRUE(d.disegno.empty());
    EXPECT_FALSE(d.profonditaDiretta);
}

TEST_F(DisegnoIncisione, FileResMutato)
{
    const std::string base = "0 0 -1 -1002\n1 0 -1 -1002\n5 5 5 0\n0 1 -2 -1002\n1 1 -2 -1002\n2 1 -3 -1002\n";
    RegoleMutazione regole;
    regole.pezzi = {"-1002", " ", "\n", "nan", "1e999", "-", "\r"};
    regole.massimaSequenza = 400;
    std::mt19937 caso(SemeFuzz(1106));
    for (int giro = 0, giri = GiriFuzz(200); giro < giri; ++giro) {
        SceltaDisegnoIncisione s;
        s.NomeFile3D = ScriviRes(MutaTesto(base, caso, regole));
        CDisegnoIncisione d;
        d.CalcolaDisegnoEProfilo(&doc, s);
        for (CProfilo* p : d.disegno) EXPECT_GT(p->GetSize(), 0);
    }
}
