// The pass writer: records of every kind of pair, four-axis records checked against their
// geometry, the division of unlike pairs and its prompt, point markers, moves-only passes.
#include <cmath>

#include <gtest/gtest.h>

#include "LavoroProva.h"
#include "entities/CCerchio.h"
#include "entities/CPunto.h"
#include "platform/core/ScrittoreBinario.h"
#include "support/Messaggi.h"

namespace {
constexpr double PI_PROVA_FILO = 3.14159265358979323846;

struct PassataProva
{
    explicit PassataProva(int modoAssi, int modoDivisione)
    {
        p.modoAssi = modoAssi;
        p.modoDivisione = modoDivisione;
        p.tolleranzaCorda = 0.01;
        p.lunghezzaMinima = 0.1;
        p.tipo = 1;
    }
    // The written records from position 2 on; esito gets the writer's answer.
    std::vector<RecordCLFFilo> Scrivi(int* esito = nullptr, double* x = nullptr)
    {
        const CString percorso = PercorsoTest("passata.clf");
        CScrittoreBinario f;
        EXPECT_TRUE(f.Apri(percorso));
        int posizione = 0;
        double xi = -1, yi = -1;
        const int e = p.ScriviPassata(f, 1, posizione, 1, -1, 1, 0, xi, yi);
        if (esito) *esito = e;
        if (x) *x = xi;
        EXPECT_TRUE(f.Chiudi());
        auto r = LeggiProgrammaFilo(LeggiFile(percorso));
        if (!r.empty()) r.erase(r.begin());
        fine = posizione;
        return r;
    }
    void Coppia(CEnte* a, CEnte* b)
    {
        p.xy.Add(a);
        if (b) {
            p.haUV = true;
            p.uv.Add(b);
        }
    }
    CPassataFilo p;
    int fine = 0;
};

double DistanzaDaCentro(double x, double y, double cx, double cy) { return std::hypot(x - cx, y - cy); }
} // namespace

TEST(PassataFilo, TroncoDiPiramide)
{
    // A square frustum: every XY corner and its UV corner lie on a line through the apex above (10, 10).
    PassataProva t(2, 0);
    const double xy[5][2] = {{0, 0}, {20, 0}, {20, 20}, {0, 20}, {0, 0}};
    const double uv[5][2] = {{2, 2}, {18, 2}, {18, 18}, {2, 18}, {2, 2}};
    t.Coppia(new CSegmento(-5, 0, 0, 0, 0, 0), new CSegmento(-5, 2, 0, 2, 2, 0));
    for (int i = 0; i < 4; ++i)
        t.Coppia(new CSegmento(xy[i][0], xy[i][1], 0, xy[i + 1][0], xy[i + 1][1], 0),
                 new CSegmento(uv[i][0], uv[i][1], 0, uv[i + 1][0], uv[i + 1][1], 0));
    t.Coppia(new CSegmento(0, 0, 0, -5, 0, 0), new CSegmento(2, 2, 0, -5, 2, 0));
    double x = 0;
    const auto r = t.Scrivi(nullptr, &x);
    ASSERT_EQ(r.size(), 8u);
    EXPECT_EQ(r[0].codice, 7);
    EXPECT_EQ(x, -5);
    EXPECT_EQ(r[1].codice, 29);
    EXPECT_EQ(r[1].numeroValori, 9);
    for (int i = 2; i < 6; ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(r[i].codice, 35);
        EXPECT_EQ(CampoFilo(r[i].nome), "LineXYLineUV");
        ASSERT_EQ(r[i].numeroValori, 9);
        const double* v = r[i].valori;
        // Start of XY, start of UV and the apex's foot are on one line.
        const double croce = (v[4] - v[0]) * (10 - v[1]) - (v[5] - v[1]) * (10 - v[0]);
        EXPECT_NEAR(croce, 0, 1e-9);
        EXPECT_EQ(v[0], xy[i - 2][0]);
        EXPECT_EQ(v[6], uv[i - 1][0]);
    }
    EXPECT_EQ(r[6].codice, 31);
    EXPECT_EQ(r[7].codice, 8);
    EXPECT_EQ(t.fine, 9);
}

TEST(PassataFilo, CoppieDiArchiECerchi)
{
    struct Caso
    {
        const char* nome;
        int modoAssi, modoDivisione;
        bool cerchio;
        int codice, valori;
        size_t record;
    };
    const Caso casi[] = {
        {"arc alone, XY records", 1, 0, false, 22, 10, 3},
        {"arc pair exact", 2, 0, false, 38, 18, 3},
        {"arc pair FANUC exact", 2, 2, false, 38, 18, 3},
        {"arc pair JAPAX leaves a position", 2, 4, false, 0, 0, 3},
        {"circle pair never divided", 2, 1, true, 38, 14, 3},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        PassataProva t(c.modoAssi, c.modoDivisione);
        if (c.cerchio)
            t.Coppia(new CCerchio(0, 0, 0, 10), new CCerchio(0, 0, 0, 8));
        else
            t.Coppia(new CArco(0, 0, 0, 10, 0, PI_PROVA_FILO / 2), new CArco(0, 0, 0, 8, 0, PI_PROVA_FILO / 2));
        const auto r = t.Scrivi();
        ASSERT_EQ(r.size(), c.record);
        EXPECT_EQ(r[1].codice, c.codice);
        EXPECT_EQ(r[1].numeroValori, c.valori);
        EXPECT_EQ(r.back().codice, 8);
    }
}

TEST(PassataFilo, SoloPuntiEntroLaCorda)
{
    // A quarter of a circle of radius 10 over one of radius 8, divided: equal counts, every chord
    // within the tolerance of its arc, the pairs at the same angle.
    PassataProva t(2, 1);
    t.Coppia(new CArco(0, 0, 0, 10, 0, PI_PROVA_FILO / 2), new CArco(0, 0, 0, 8, 0, PI_PROVA_FILO / 2));
    const auto r = t.Scrivi();
    ASSERT_GT(r.size(), 4u);
    for (size_t i = 1; i + 1 < r.size(); ++i) {
        ASSERT_EQ(r[i].codice, 35);
        const double* v = r[i].valori;
        EXPECT_NEAR(DistanzaDaCentro(v[0], v[1], 0, 0), 10, 1e-9);
        EXPECT_NEAR(DistanzaDaCentro(v[4], v[5], 0, 0), 8, 1e-9);
        const double sagitta = 10 - DistanzaDaCentro((v[0] + v[2]) / 2, (v[1] + v[3]) / 2, 0, 0);
        EXPECT_LE(sagitta, 0.01 + 1e-9);
        EXPECT_NEAR(std::atan2(v[1], v[0]), std::atan2(v[5], v[4]), 1e-9);
    }
}

TEST(PassataFilo, PromptDellaDivisione)
{
    struct Caso
    {
        const char* nome;
        int risposta;
        int esito;
        double pezzo;
    };
    // A 0.5 segment under a quarter arc of radius 10 (chord 0.01 gives short pieces).
    const Caso casi[] = {
        {"abort", IDABORT, -1, 0},
        {"retry: the segment in pieces of the shortest length", IDRETRY, 0, 0.1},
        {"ignore", IDIGNORE, 0, -1},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        MessaggiRegistrati messaggi;
        messaggi.Rispondi(c.risposta);
        PassataProva t(2, 1);
        t.Coppia(new CSegmento(0, 0, 0, 0.5, 0, 0), new CArco(0, 0, 0, 10, 0, PI_PROVA_FILO / 2));
        int esito = 0;
        const auto r = t.Scrivi(&esito);
        EXPECT_EQ(esito, c.esito);
        ASSERT_EQ(messaggi.Mostrati().size(), 1u);
        EXPECT_EQ(messaggi.Mostrati()[0].tipo & MB_TYPEMASK, MB_ABORTRETRYIGNORE);
        if (c.esito < 0) continue;
        ASSERT_GT(r.size(), 2u);
        EXPECT_EQ(r[1].codice, 35);
        if (c.pezzo > 0) {
            EXPECT_EQ(r.size(), 2u + 5u);
            EXPECT_NEAR(r[1].valori[2] - r[1].valori[0], c.pezzo, 1e-12);
        }
    }
}

TEST(PassataFilo, PuntiEMovimenti)
{
    struct Caso
    {
        const char* nome;
        int marca;
        int codice;
        double valore;
    };
    const Caso casi[] = {{"pause", -5, 24, 5}, {"stop", RUOLO_STOP, 6, 0}, {"nothing", 0, 8, 0}};
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        PassataProva t(0, 0);
        auto* punto = new CPunto(3, 4);
        punto->geometria.flag = c.marca;
        t.Coppia(punto, nullptr);
        const auto r = t.Scrivi();
        ASSERT_GE(r.size(), 2u);
        EXPECT_EQ(r[1].codice, c.codice);
        EXPECT_EQ(r[1].valori[0], c.valore);
    }
    for (int assi : {0, 1}) {
        PassataProva t(assi, 0);
        t.p.soloMovimenti = true;
        t.p.rapido = assi == 1;
        t.Coppia(new CSegmento(0, 0, 0, 5, 5, 0), nullptr);
        const auto r = t.Scrivi();
        ASSERT_EQ(r.size(), 3u);
        EXPECT_EQ(r[1].codice, assi == 1 ? 3 : 40);
        EXPECT_EQ(r[1].numeroValori, assi == 1 ? 4 : 2);
    }
    PassataProva vuota(0, 0);
    vuota.p.messaggioPassata = "Controllare il filo";
    double x = 123;
    const auto r = vuota.Scrivi(nullptr, &x);
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[1].codice, 19);
    EXPECT_EQ(CampoFilo(r[1].testo), "Controllare il filo");
    EXPECT_EQ(x, -1);
}

// A contour with nothing to cut (a point alone) gets no lead and refuses its pass; a round die
// drawn as one circle gets its lead-in like a contour of arcs: the lead length square to the
// circle, to its start.
TEST(PassataFilo, AttaccoSenzaEntiDiTaglioESulCerchio)
{
    for (const bool cerchio : {false, true}) {
        SCOPED_TRACE(cerchio ? "circle" : "point");
        CEsecuzioneLavorazione e;
        e.lavoroXY = std::make_unique<CProfilo>();
        if (cerchio) e.lavoroXY->Add(new CCerchio(0, 0, 0, 5));
        else e.lavoroXY->Add(new CPunto(CPuntoXYZ(5, 0, 0)));
        e.lavoroXY->Ricalcola(0.001);
        e.lunghezzaAttacco = 2;
        e.puntiPartenza.push_back(std::make_unique<CPuntoXYZ>());
        e.passateLavoro.push_back(std::make_unique<CPassataFilo>());
        std::unique_ptr<CEnte> attacco(e.CostruisciAttacco(false, false, 1, 1));
        if (!cerchio) {
            EXPECT_EQ(attacco, nullptr);
            EXPECT_EQ(e.PreparaSgrossatura(0), ERRORE_ATTACCO_FILO);
            continue;
        }
        ASSERT_NE(attacco, nullptr);
        CPuntoXYZ a, b;
        ASSERT_TRUE(attacco->PuntoIniziale(a) && attacco->PuntoFinale(b));
        // Square to the circle at its start, the lead length long (the side is the pass's).
        EXPECT_NEAR(std::fabs(a.x - 5), 2, 1e-9);
        EXPECT_NEAR(a.y, 0, 1e-9);
        EXPECT_NEAR(b.x, 5, 1e-9);
        EXPECT_NEAR(b.y, 0, 1e-9);
        EXPECT_NE(e.PreparaSgrossatura(0), ERRORE_ATTACCO_FILO);
    }
}
