// The profiles the cut simulation runs over: kept, reversed on a copy, or dropped by the colour
// classes of their ends; the drawing's directions stay as they were.
#include "SupportoCostruzioni.h"
#include "construction/SimulazioneTaglio.h"
#include "entities/CArco.h"

TEST_F(Costruzioni, ProfiliDellaSimulazione)
{
    doc.annulla.Close();
    const COLORREF entrata = TabellaColori16[10], uscita = TabellaColori16[4], rapido = TabellaColori16[1],
                   altro = TabellaColori16[6];
    auto catena = [&](double y, COLORREF primo, COLORREF secondo) {
        auto* a = new CSegmento(0, y, 0, 10, y, 0);
        auto* b = new CSegmento(10, y, 0, 20, y + 5, 0);
        EXPECT_TRUE(doc.AggiungiEnte(a));
        EXPECT_TRUE(doc.AggiungiEnte(b));
        a->colore = primo;
        b->colore = secondo;
        return a;
    };
    CEnte* rovescia = catena(0, uscita, entrata);
    CEnte* tieni = catena(50, rapido, altro);
    catena(100, altro, altro);
    const std::string prima = Dump(doc);
    std::vector<ProfiloSimulato> lista;
    ProfiliSimulazione(doc, lista);
    ASSERT_EQ(lista.size(), 2u);
    int copie = 0;
    for (ProfiloSimulato& s : lista) {
        CEnte* primo = s.profilo->PrimoEnte();
        if (s.copia) {
            ++copie;
            // The reversed copy starts with the lead-in colour at the far end of the chain.
            EXPECT_EQ(primo->colore, entrata);
            CPuntoXYZ p;
            ASSERT_TRUE(primo->PuntoIniziale(p));
            EXPECT_NEAR(p.x, 20, 1e-9);
            EXPECT_NE(primo, rovescia);
        } else {
            EXPECT_EQ(primo, tieni);
        }
    }
    EXPECT_EQ(copie, 1);
    lista.clear();
    EXPECT_EQ(Dump(doc), prima);
}

namespace {

enum RuoloPezzo { Taglio, Entrata, Uscita, Rapido };
struct PezzoPiastra
{
    RuoloPezzo ruolo;
    bool arco;
    double a, b, c, d, e; // segment x1, y1, x2, y2; arc xc, yc, r, start and end in degrees
};

// As "Crea attacco diritto" leaves a plate with two round holes of radius 30 at (100, 125) and
// (280, 125), lead-ins on the left of each hole and on the plate's left side: with the offered
// values (L1 10, L2 10, S 0) the lead-out runs back over the lead-in and every circle is split
// where both meet it; with S 1 the two arcs overlap and "Rapidi automatici" adds the rapids, on the
// same layer, from each lead-out to the next lead-in.
std::vector<PezzoPiastra> PiastraConFori(bool sovrapposti)
{
    std::vector<PezzoPiastra> v = {
        {Taglio, false, 0, 0, 400, 0, 0},
        {Taglio, false, 400, 0, 400, 250, 0},
        {Taglio, false, 400, 250, 0, 250, 0},
    };
    if (!sovrapposti) {
        v.push_back({Taglio, false, 0, 250, 0, 125, 0});
        v.push_back({Taglio, false, 0, 125, 0, 0, 0});
        v.push_back({Entrata, false, 10, 125, 0, 125, 0});
        v.push_back({Uscita, false, 0, 125, 10, 125, 0});
        for (double x : {100.0, 280.0}) {
            v.push_back({Taglio, true, x, 125, 30, 0, 180});
            v.push_back({Taglio, true, x, 125, 30, 180, 0});
            v.push_back({Entrata, false, x - 20, 125, x - 30, 125, 0});
            v.push_back({Uscita, false, x - 30, 125, x - 20, 125, 0});
        }
        return v;
    }
    const double x1 = 80.002777713478, y1 = 125.333317901449, x2 = 70.0041665702169, y2 = 125.499976852173,
                 y3 = 124.500023147827, x4 = 75.0034721418475, y4 = 124.583352623189, a1 = 180.954929658551,
                 a2 = 179.045070341449;
    v.push_back({Taglio, false, 0, 250, 0, 124.5, 0});
    v.push_back({Taglio, false, 0, 125.5, 0, 0, 0});
    v.push_back({Entrata, false, 10, 125.5, 0, 125.5, 0});
    v.push_back({Uscita, false, 0, 124.5, 5, 124.5, 0});
    for (double dx : {0.0, 180.0}) {
        v.push_back({Taglio, true, 100 + dx, 125, 30, 0, a1});
        v.push_back({Taglio, true, 100 + dx, 125, 30, a2, 0});
        v.push_back({Entrata, false, x1 + dx, y1, x2 + dx, y2, 0});
        v.push_back({Uscita, false, x2 + dx, y3, x4 + dx, y4, 0});
    }
    v.push_back({Rapido, false, x4, y4, x1 + 180, y1, 0});
    v.push_back({Rapido, false, x4 + 180, y4, 10, 125.5, 0});
    return v;
}

} // namespace

// The simulation runs every hole whole, in the order the cut takes: both arcs of each circle once,
// each lead-in followed by its contour (not by its lead-out, which meets it at the same point), the
// first hole before the second and both before the plate when rapids say so.
TEST_F(Costruzioni, IlForoSimulatoIntero)
{
    doc.annulla.Close();
    const COLORREF colori[] = {TabellaColori16[2], TabellaColori16[10], TabellaColori16[4], TabellaColori16[1]};
    for (bool sovrapposti : {false, true}) {
        SCOPED_TRACE(sovrapposti);
        CVantrelDoc d;
        PreparaLivelli(d, 2);
        for (const PezzoPiastra& p : PiastraConFori(sovrapposti)) {
            CEnte* e = p.arco ? static_cast<CEnte*>(new CArco(p.a, p.b, 0, p.c, p.d * PI_GRECO / 180, p.e * PI_GRECO / 180))
                              : new CSegmento(p.a, p.b, 0, p.c, p.d, 0);
            ASSERT_TRUE(d.AggiungiEnte(e));
            e->colore = colori[p.ruolo];
            if (p.ruolo == Entrata) {
                e->ImpostaAttributoIntero(-15, 1);
                e->ImpostaAttributoIntero(-18, 3);
            }
            if (p.ruolo == Uscita) e->ImpostaAttributoIntero(-16, 1);
        }
        const std::string prima = Dump(d);

        std::vector<ProfiloSimulato> lista;
        ProfiliSimulazione(d, lista);
        // Members are the drawing's own or copies: each hole is told by its arcs' centre, the plate
        // by its bottom side.
        double lunghezzaForo[2] = {0, 0};
        int primoForo[2] = {-1, -1}, lastra = -1, lati = 0, n = 0;
        for (ProfiloSimulato& s : lista) {
            CProfilo& p = *s.profilo;
            for (INT_PTR i = 0; i < p.GetSize(); ++i, ++n) {
                CEnte* e = p.GetAt(i);
                if (e->Tipo() == ENTE_ARCO) {
                    const int foro = e->geometria.xc > 200 ? 1 : 0;
                    lunghezzaForo[foro] += e->geometria.lunghezza;
                    if (primoForo[foro] < 0) primoForo[foro] = n;
                }
                CPuntoXYZ a, b;
                if (e->Tipo() == ENTE_SEGMENTO && e->PuntoIniziale(a) && e->PuntoFinale(b) && std::fabs(a.y) < 1e-9 &&
                    std::fabs(b.y) < 1e-9 && std::fabs(a.x - b.x) > 399) {
                    ++lati;
                    lastra = n;
                }
                int v = 0;
                if (i + 1 < p.GetSize())
                    EXPECT_FALSE(e->LeggiAttributoIntero(-15, v) >= 0 && p.GetAt(i + 1)->LeggiAttributoIntero(-16, v) >= 0)
                        << "a lead-in followed by its lead-out at member " << i;
            }
        }
        // Each circle once, whole (the overlapping arcs a little more).
        for (double l : lunghezzaForo) {
            EXPECT_GE(l, 2 * PI_GRECO * 30 - 1e-6);
            EXPECT_LT(l, 2 * PI_GRECO * 30 + 2);
        }
        EXPECT_EQ(lati, 1);
        if (sovrapposti) {
            EXPECT_LT(primoForo[0], primoForo[1]);
            EXPECT_LT(primoForo[1], lastra);
        }
        lista.clear();
        EXPECT_EQ(Dump(d), prima);
    }
}
