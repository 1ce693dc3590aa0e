// The engraving path: depths from the V-bit, passes, holes, the section of mode 1 and the wrap of
// mode 2.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engraving/PercorsoIncisione.h"
#include "entities/CCerchio.h"
#include "entities/CPunto.h"
#include "entities/CSegmento.h"

namespace {
// Profiles owned with their members.
struct ProfiliProva
{
    std::vector<std::unique_ptr<CProfilo, EliminaProfiloIncisione>> profili;
    CProfilo* Aggiungi(std::initializer_list<CEnte*> enti)
    {
        auto* p = new CProfilo;
        for (CEnte* e : enti) p->Add(e);
        p->Ricalcola(0.001);
        profili.emplace_back(p);
        return p;
    }
    std::vector<CProfilo*> Lista() const
    {
        std::vector<CProfilo*> l;
        for (const auto& p : profili) l.push_back(p.get());
        return l;
    }
};

CParametriIncisione ParametriBase()
{
    CParametriIncisione p;
    p.AngoloPunta = 90;
    p.PercentualeZ = 100;
    p.ZRiferimento = 0;
    p.RaggioUtensile = 10;
    p.Passate = 1;
    p.Tolleranza = 0.01;
    return p;
}

std::vector<const PuntoPercorso*> DiCodice(const std::vector<PuntoPercorso>& b, int32_t codice)
{
    std::vector<const PuntoPercorso*> r;
    for (const PuntoPercorso& q : b)
        if (q.codice == codice) r.push_back(&q);
    return r;
}
} // namespace

TEST(PercorsoIncisione, ProfonditaDellaPuntaAV)
{
    const struct
    {
        double angolo, z, riferimento;
        int percentuale;
        double profondita, raggio;
    } casi[] = {
        {90, 1, 0, 100, -1, 1},
        {90, 2, 0, 100, -2, 2},
        {60, 2, 0, 100, -3.4641016, 2},
        {90, 2, 10, 100, 8, 2},   // the same V radius measured from the reference height
        {90, 2, 0, 50, -1, 1},    // half the depth: the groove half as wide
        {120, 3, -5, 100, -5 - 3 / std::tan(60 * M_PI / 180), 3},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.angolo);
        ProfiliProva profili;
        profili.Aggiungi({new CSegmento(CPuntoXYZ(0, 0, c.z), CPuntoXYZ(100, 0, c.z))});
        CParametriIncisione p = ParametriBase();
        p.AngoloPunta = c.angolo;
        p.ZRiferimento = c.riferimento;
        p.PercentualeZ = c.percentuale;
        IngressoIncisione in;
        in.disegno = profili.Lista();
        CPercorsoIncisione percorso;
        ASSERT_EQ(percorso.CalcolaPercorsoIncisione(p, in), 1);
        ASSERT_EQ(percorso.principale.size(), 2u);
        for (const PuntoPercorso& q : percorso.principale) {
            EXPECT_NEAR(q.t, c.profondita, 1e-5);
            EXPECT_NEAR(q.z, c.profondita, 1e-5); // vertical tool: Z is the depth
        }
        EXPECT_EQ(percorso.principale[0].codice, PERCORSO_MOVIMENTO);
        EXPECT_EQ(percorso.principale[1].codice, PERCORSO_LAVORO);
        EXPECT_NEAR(percorso.raggioMassimoV, c.raggio, 1e-9);
    }
}

TEST(PercorsoIncisione, AngoliDellaPuntaSenzaTaglio)
{
    for (double angolo : {0.0, -10.0, 180.0, 185.0}) {
        ProfiliProva profili;
        profili.Aggiungi({new CSegmento(CPuntoXYZ(0, 0, 1), CPuntoXYZ(10, 0, 1))});
        CParametriIncisione p = ParametriBase();
        p.AngoloPunta = angolo;
        IngressoIncisione in;
        in.disegno = profili.Lista();
        CPercorsoIncisione percorso;
        EXPECT_EQ(percorso.CalcolaPercorsoIncisione(p, in), 0) << angolo;
    }
    // A depth read from a file does not need the tip angle.
    ProfiliProva profili;
    profili.Aggiungi({new CSegmento(CPuntoXYZ(0, 0, -3), CPuntoXYZ(10, 0, -3))});
    CParametriIncisione p = ParametriBase();
    p.AngoloPunta = 0;
    p.ZRiferimento = 2;
    IngressoIncisione in;
    in.disegno = profili.Lista();
    in.profonditaDiretta = true;
    CPercorsoIncisione percorso;
    ASSERT_EQ(percorso.CalcolaPercorsoIncisione(p, in), 1);
    EXPECT_NEAR(percorso.principale.back().t, -1, 1e-6);
    EXPECT_EQ(percorso.raggioMassimoV, 0);
}

TEST(PercorsoIncisione, PassateForiETratto)
{
    // Three passes walk everything three times, the drawing's Z scaled by 1/3, 2/3 and 1.
    {
        ProfiliProva profili;
        profili.Aggiungi({new CSegmento(CPuntoXYZ(0, 0, 3), CPuntoXYZ(10, 0, 3))});
        CParametriIncisione p = ParametriBase();
        p.Passate = 3;
        IngressoIncisione in;
        in.disegno = profili.Lista();
        CPercorsoIncisione percorso;
        ASSERT_EQ(percorso.CalcolaPercorsoIncisione(p, in), 1);
        const auto lavori = DiCodice(percorso.principale, PERCORSO_LAVORO);
        ASSERT_EQ(lavori.size(), 3u);
        EXPECT_NEAR(lavori[0]->t, -1, 1e-6);
        EXPECT_NEAR(lavori[1]->t, -2, 1e-6);
        EXPECT_NEAR(lavori[2]->t, -3, 1e-6);
        // Clamped to 1..10.
        p.Passate = 25;
        EXPECT_EQ(percorso.CalcolaPercorsoIncisione(p, in), 1);
        EXPECT_EQ(percorso.passate, 10);
        p.Passate = 0;
        EXPECT_EQ(percorso.CalcolaPercorsoIncisione(p, in), 1);
        EXPECT_EQ(percorso.passate, 1);
    }
    // A circle of radius 2 with RaggioFori 2 is one hole: a move and a work point at its centre.
    {
        ProfiliProva profili;
        profili.Aggiungi({new CCerchio(5, 6, 1.5, 2)});
        CParametriIncisione p = ParametriBase();
        p.RaggioFori = 2;
        IngressoIncisione in;
        in.disegno = profili.Lista();
        CPercorsoIncisione percorso;
        ASSERT_EQ(percorso.CalcolaPercorsoIncisione(p, in), 1);
        ASSERT_EQ(percorso.principale.size(), 2u);
        for (const PuntoPercorso& q : percorso.principale) {
            EXPECT_FLOAT_EQ(q.x, 5);
            EXPECT_FLOAT_EQ(q.y, 6);
            EXPECT_NEAR(q.t, -1.5, 1e-6);
        }
        EXPECT_EQ(percorso.principale[0].codice, PERCORSO_MOVIMENTO);
        EXPECT_EQ(percorso.principale[1].codice, PERCORSO_LAVORO);
        // Larger: engraved as chords.
        p.RaggioFori = 1.9;
        ASSERT_EQ(percorso.CalcolaPercorsoIncisione(p, in), 1);
        EXPECT_GT(percorso.principale.size(), 10u);
    }
    // A 4 x 100 stroke traced along its middle at half width 2: depth −2 all along.
    {
        ProfiliProva profili;
        profili.Aggiungi({new CSegmento(CPuntoXYZ(0, 2, 2), CPuntoXYZ(100, 2, 2))});
        CParametriIncisione p = ParametriBase();
        IngressoIncisione in;
        in.disegno = profili.Lista();
        CPercorsoIncisione percorso;
        ASSERT_EQ(percorso.CalcolaPercorsoIncisione(p, in), 1);
        for (const PuntoPercorso& q : percorso.principale) {
            EXPECT_NEAR(q.t, -2, 1e-6);
            EXPECT_FLOAT_EQ(q.y, 2);
        }
        EXPECT_DOUBLE_EQ(percorso.xmin, 0);
        EXPECT_DOUBLE_EQ(percorso.xmax, 100);
    }
}

TEST(PercorsoIncisione, AvvisoDelRaggioUtensile)
{
    ProfiliProva profili;
    profili.Aggiungi({new CSegmento(CPuntoXYZ(0, 0, 6), CPuntoXYZ(10, 0, 6))});
    CParametriIncisione p = ParametriBase();
    p.RaggioUtensile = 5;
    IngressoIncisione in;
    in.disegno = profili.Lista();
    CPercorsoIncisione percorso;
    double chiesto = 0;
    percorso.chiediRaggio = [&](double r) {
        chiesto = r;
        return false;
    };
    EXPECT_EQ(percorso.CalcolaPercorsoIncisione(p, in), -1);
    EXPECT_DOUBLE_EQ(chiesto, 6);
    percorso.chiediRaggio = [&](double) { return true; };
    EXPECT_EQ(percorso.CalcolaPercorsoIncisione(p, in), 1);
    // Within the tool: not asked.
    p.RaggioUtensile = 6;
    chiesto = 0;
    percorso.chiediRaggio = [&](double r) {
        chiesto = r;
        return false;
    };
    EXPECT_EQ(percorso.CalcolaPercorsoIncisione(p, in), 1);
    EXPECT_EQ(chiesto, 0);
}

TEST(PercorsoIncisione, EscFermaIlCalcolo)
{
    ProfiliProva profili;
    for (int i = 0; i < 20; ++i)
        profili.Aggiungi({new CSegmento(CPuntoXYZ(i * 10, 0, 1), CPuntoXYZ(i * 10 + 5, 0, 1))});
    CParametriIncisione p = ParametriBase();
    IngressoIncisione in;
    in.disegno = profili.Lista();
    CPercorsoIncisione percorso;
    int chiamate = 0, totale = 0;
    percorso.avanzamento = [&](int posizione, int t) {
        if (posizione < 0) totale = t;
        return ++chiamate < 5;
    };
    EXPECT_EQ(percorso.CalcolaPercorsoIncisione(p, in), -2);
    EXPECT_EQ(totale, 20);
}

TEST(PercorsoIncisione, SezioneDelModo1)
{
    // A roof section: up from (0, 0) to (50, 10), down to (100, 0). The drawing follows it.
    ProfiliProva profili;
    CProfilo* sezione =
        profili.Aggiungi({new CSegmento(CPuntoXYZ(0, 0, 0), CPuntoXYZ(50, 10, 0)), new CSegmento(CPuntoXYZ(50, 10, 0), CPuntoXYZ(100, 0, 0))});
    ProfiliProva disegno;
    disegno.Aggiungi({new CSegmento(CPuntoXYZ(10, 3, 1), CPuntoXYZ(90, 3, 1))});
    CParametriIncisione p = ParametriBase();
    p.TipoIncisione = 1;
    IngressoIncisione in;
    in.disegno = disegno.Lista();
    in.profiloLavoro = sezione;
    in.offsetPiano = 5;
    CPercorsoIncisione percorso;
    ASSERT_EQ(percorso.CalcolaPercorsoIncisione(p, in), 1);
    // Move to 10, the ridge at 50 as a work point, then 90.
    ASSERT_EQ(percorso.principale.size(), 3u);
    const PuntoPercorso& a = percorso.principale[0];
    const PuntoPercorso& b = percorso.principale[1];
    const PuntoPercorso& c = percorso.principale[2];
    EXPECT_NEAR(a.z, 2 + 5 - 1, 1e-5);
    EXPECT_FLOAT_EQ(b.x, 50);
    EXPECT_NEAR(b.z, 10 + 5 - 1, 1e-5);
    EXPECT_EQ(b.codice, PERCORSO_LAVORO);
    EXPECT_NEAR(c.z, 2 + 5 - 1, 1e-5);
    EXPECT_EQ(percorso.TrovaSegmentoSotto(200), 0); // the copy is emptied after the computation
}

// The extents hold the main buffer's points and the second list's, with one pass as with
// several (begun afresh at the second buffer's first point they lost the engraving itself when
// the second list follows it in a single pass); Z only from the main buffer.
TEST(PercorsoIncisione, EstensioniDiEntrambiIBuffer)
{
    for (int passate : {1, 2}) {
        SCOPED_TRACE(passate);
        ProfiliProva disegno, secondi;
        disegno.Aggiungi({new CSegmento(CPuntoXYZ(0, 0, 1), CPuntoXYZ(100, 0, 1))});
        secondi.Aggiungi({new CSegmento(CPuntoXYZ(-20, 50, 7), CPuntoXYZ(10, 60, 7))});
        CParametriIncisione p = ParametriBase();
        p.Passate = passate;
        IngressoIncisione in;
        in.disegno = disegno.Lista();
        in.secondi = secondi.Lista();
        CPercorsoIncisione percorso;
        ASSERT_EQ(percorso.CalcolaPercorsoIncisione(p, in), 1);
        EXPECT_FALSE(percorso.secondo.empty());
        EXPECT_DOUBLE_EQ(percorso.xmin, -20);
        EXPECT_DOUBLE_EQ(percorso.xmax, 100);
        EXPECT_DOUBLE_EQ(percorso.ymin, 0);
        EXPECT_DOUBLE_EQ(percorso.ymax, 60);
        EXPECT_NEAR(percorso.zmin, -1, 1e-6);
        EXPECT_NEAR(percorso.zmax, passate == 1 ? -1 : -0.5, 1e-6);
    }
}

// A circle larger than the hole radius is cut round its outline however coarse the tolerance
// against its radius: in the drawing, among the set-aside profiles and on the probing grid.
TEST(PercorsoIncisione, CerchioPiccoloNonSiPerde)
{
    const struct
    {
        double raggio, tolleranza;
        int dove; // 0 drawing, 1 set-aside profiles, 2 probing
    } casi[] = {
        {0.3, 0.5, 0}, {1, 1, 0}, {1, 0.8, 0}, {5, 0.01, 0}, {0.3, 0.5, 1}, {0.3, 0.5, 2}, {1, 1, 2},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(testing::Message() << c.raggio << " " << c.tolleranza << " " << c.dove);
        ProfiliProva disegno, secondi;
        ProfiliProva& dove = c.dove == 1 ? secondi : disegno;
        dove.Aggiungi({new CCerchio(5, 6, 1, c.raggio)});
        if (c.dove == 1) disegno.Aggiungi({new CSegmento(CPuntoXYZ(0, 0, 1), CPuntoXYZ(10, 0, 1))});
        CParametriIncisione p = ParametriBase();
        p.Tolleranza = p.ErroreArco = c.tolleranza;
        IngressoIncisione in;
        in.disegno = disegno.Lista();
        in.secondi = secondi.Lista();
        if (c.dove == 2) {
            in.tastatura = true;
            in.rettangoloTastatura.Imposta(0, 0, 100, 100);
            p.PassoX = p.PassoY = 10;
        }
        CPercorsoIncisione percorso;
        ASSERT_EQ(percorso.CalcolaPercorsoIncisione(p, in), 1);
        // The outline's points: on the circle, round it (a figure with an area), closed.
        std::vector<const PuntoPercorso*> giro;
        for (const PuntoPercorso& q : c.dove == 1 ? percorso.secondo : percorso.principale)
            if (std::hypot(q.x - 5, q.y - 6) > c.raggio / 2) giro.push_back(&q);
        ASSERT_GE(giro.size(), 4u);
        double area = 0;
        for (size_t i = 0; i + 1 < giro.size(); ++i) {
            EXPECT_NEAR(std::hypot(giro[i]->x - 5, giro[i]->y - 6), c.raggio, 1e-5);
            area += (giro[i]->x - 5) * (giro[i + 1]->y - 6) - (giro[i + 1]->x - 5) * (giro[i]->y - 6);
        }
        EXPECT_GT(std::fabs(area) / 2, c.raggio * c.raggio);
        EXPECT_NEAR(giro.front()->x, giro.back()->x, 1e-5);
        EXPECT_NEAR(giro.front()->y, giro.back()->y, 1e-5);
    }
}

// Mode 2 around a square: a stroke that crosses corners is cut on each side with that side's
// tool axis, and the tool turns on the spot at the corner. Every move keeps the tip on the side
// whose outward normal is the tool angle at both of its ends, whichever way the stroke runs and
// wherever the profile starts.
TEST(PercorsoIncisione, AvvoltoGiraAlloSpigolo)
{
    const double pi = std::acos(-1.0);
    const struct
    {
        double x0, x1;
        int inizio;  // first side of the profile
        int spigoli; // corners crossed
    } casi[] = {{0, 150, 0, 3}, {150, 0, 0, 3}, {10, 70, 1, 1}, {70, 10, 2, 1}, {35, 45, 3, 1}, {-30, 50, 0, 2}};
    for (const auto& c : casi) {
        SCOPED_TRACE(testing::Message() << c.x0 << " -> " << c.x1 << " from side " << c.inizio);
        const CPuntoXYZ angoli[4] = {CPuntoXYZ(-20, -20, 0), CPuntoXYZ(20, -20, 0), CPuntoXYZ(20, 20, 0), CPuntoXYZ(-20, 20, 0)};
        ProfiliProva profili, disegno;
        std::initializer_list<CEnte*> lati = {
            new CSegmento(angoli[c.inizio % 4], angoli[(c.inizio + 1) % 4]),
            new CSegmento(angoli[(c.inizio + 1) % 4], angoli[(c.inizio + 2) % 4]),
            new CSegmento(angoli[(c.inizio + 2) % 4], angoli[(c.inizio + 3) % 4]),
            new CSegmento(angoli[(c.inizio + 3) % 4], angoli[c.inizio % 4])};
        CProfilo* quadrato = profili.Aggiungi(lati);
        disegno.Aggiungi({new CSegmento(CPuntoXYZ(c.x0, 0, 1), CPuntoXYZ(c.x1, 0, 1))});
        CParametriIncisione p = ParametriBase();
        p.TipoIncisione = 2;
        p.SvincoloSpigoli = false;
        IngressoIncisione in;
        in.disegno = disegno.Lista();
        in.profiloLavoro = quadrato;
        in.puntiLavoro = {angoli[c.inizio % 4]};
        CPercorsoIncisione percorso;
        ASSERT_EQ(percorso.CalcolaPercorsoIncisione(p, in), 1);
        // The point of the profile under each path point, and the side whose normal the tool has.
        struct Sul
        {
            double x, z, angolo;
        };
        std::vector<Sul> punti;
        for (const PuntoPercorso& q : percorso.principale) {
            const double f = q.angolo, l = q.t + p.Lunghezza;
            punti.push_back({q.x - std::cos(f) * l, q.z - std::sin(f) * l, f});
        }
        // On the side with outward normal at angle f: the square's side x = 20 for 0, y = −20 for −π/2…
        const auto sulLato = [&](const Sul& s, double f) {
            const double nx = std::cos(f), nz = std::sin(f);
            if (std::fabs(std::fabs(nx) + std::fabs(nz) - 1) > 1e-3) return false;
            return std::fabs(s.x * nx + s.z * nz - 20) < 1e-3 && std::fabs(s.x) < 20 + 1e-3 && std::fabs(s.z) < 20 + 1e-3;
        };
        int lavori = 0, svolte = 0;
        for (size_t i = 1; i < percorso.principale.size(); ++i) {
            if (percorso.principale[i].codice != PERCORSO_LAVORO) continue;
            ++lavori;
            const Sul& a = punti[i - 1];
            const Sul& b = punti[i];
            if (std::hypot(a.x - b.x, a.z - b.z) < 1e-6) {
                if (std::fabs(a.angolo - b.angolo) > 1e-6) ++svolte;
                continue;
            }
            EXPECT_TRUE(sulLato(a, b.angolo)) << i << ": from " << a.x << " " << a.z << " angle " << b.angolo * 180 / pi;
            EXPECT_TRUE(sulLato(b, b.angolo)) << i << ": to " << b.x << " " << b.z << " angle " << b.angolo * 180 / pi;
        }
        EXPECT_GT(lavori, 0);
        EXPECT_EQ(svolte, c.spigoli);
    }
}
