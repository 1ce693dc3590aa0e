// Pattern fills: copies over a square with a hole, the turned and moved lattice, arrangements and
// mirrors, sub-programs, the question and the refusal of fills too dense, and a large slab.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cmath>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

#include "blocks/CBlocco.h"
#include "blocks/hatch/CCampitura.h"
#include "entities/CCerchio.h"
#include "entities/CPunto.h"
#include "entities/CSegmento.h"
#include "profiles/CProfilo.h"
#include "platform/ui/VirtualKeys.h"
#include "support/Messaggi.h"

namespace {

struct Punto2
{
    double x, y;
};

CProfilo* Poligono(const std::vector<Punto2>& v)
{
    auto* p = new CProfilo;
    for (size_t i = 0; i < v.size(); ++i) {
        const Punto2 a = v[i], b = v[(i + 1) % v.size()];
        p->Add(new CSegmento(a.x, a.y, 0, b.x, b.y, 0));
    }
    p->Ricalcola(0.0002);
    return p;
}

Punto2 Ruota(Punto2 p, double gradi, Punto2 o)
{
    const double a = gradi * M_PI / 180, c = std::cos(a), s = std::sin(a);
    return {o.x + (p.x - o.x) * c - (p.y - o.y) * s, o.y + (p.x - o.x) * s + (p.y - o.y) * c};
}

// The square [x0, x0 + lato]², turned by the angle about o and moved by (dx, dy).
CProfilo* Quadrato(double x0, double y0, double lato, double gradi = 0, Punto2 o = {0, 0}, double dx = 0,
                   double dy = 0)
{
    std::vector<Punto2> v = {{x0, y0}, {x0 + lato, y0}, {x0 + lato, y0 + lato}, {x0, y0 + lato}};
    for (Punto2& p : v) {
        p = Ruota(p, gradi, o);
        p.x += dx, p.y += dy;
    }
    return Poligono(v);
}

// Pattern: the square [-m, m]² of four segments (centre at the block's zero).
void MotivoQuadrato(CStileCampitura& s, double m)
{
    s.bloccoMotivo.SvuotaEnti();
    s.bloccoMotivo.AggiungiEnte(new CSegmento(-m, -m, 0, m, -m, 0));
    s.bloccoMotivo.AggiungiEnte(new CSegmento(m, -m, 0, m, m, 0));
    s.bloccoMotivo.AggiungiEnte(new CSegmento(m, m, 0, -m, m, 0));
    s.bloccoMotivo.AggiungiEnte(new CSegmento(-m, m, 0, -m, -m, 0));
    s.bloccoMotivo.Ricalcola();
}

std::unique_ptr<CCampitura> Campitura(std::initializer_list<CProfilo*> profili)
{
    auto h = std::make_unique<CCampitura>();
    for (CProfilo* p : profili) h->contorni.Add(p);
    CStileCampitura& s = h->stileCampitura;
    s.tipoCampitura = CAMPITURA_MOTIVO;
    s.fileMotivo = "motivo.qdx";
    s.scalaMotivo = 1;
    s.angoloMotivo = 0;
    s.origineX = s.origineY = 0;
    h->AnnidaProfili();
    return h;
}

// Length of the segment inside the open square [a, b]².
double DentroQuadrato(CEnte* e, double a, double b)
{
    const GeometriaEnte& g = e->geometria;
    double t0 = 0, t1 = 1;
    const double d[2] = {g.x2 - g.x1, g.y2 - g.y1}, p[2] = {g.x1, g.y1};
    for (int k = 0; k < 2; ++k) {
        if (std::fabs(d[k]) < 1e-15) {
            if (p[k] <= a || p[k] >= b) return 0;
            continue;
        }
        double u = (a - p[k]) / d[k], v = (b - p[k]) / d[k];
        if (u > v) std::swap(u, v);
        t0 = std::max(t0, u), t1 = std::min(t1, v);
    }
    return t1 > t0 ? (t1 - t0) * std::hypot(d[0], d[1]) : 0;
}

double Lunghezza(CEnte* e) { return std::hypot(e->geometria.x2 - e->geometria.x1, e->geometria.y2 - e->geometria.y1); }

// Every fill entity lies in the region: its midpoint in an odd number of boundaries.
void ControllaDentro(CCampitura& h)
{
    for (INT_PTR i = 0; i < h.riempimento.GetSize(); ++i) {
        CEnte* e = h.riempimento[i];
        CPuntoXYZ m;
        ASSERT_TRUE(e->PuntoMedio(m));
        int dentro = 0;
        for (INT_PTR k = 0; k < h.contorni.GetSize(); ++k) dentro += h.contorni[k]->ContienePunto(m) ? 1 : 0;
        EXPECT_EQ(dentro % 2, 1) << "entity " << i << " at " << m.x << "," << m.y;
    }
}

double LunghezzaTotale(CCampitura& h)
{
    double s = 0;
    for (INT_PTR i = 0; i < h.riempimento.GetSize(); ++i) s += Lunghezza(h.riempimento[i]);
    return s;
}

} // namespace

// Square 100 with a hole [30, 70]², pattern 8 wide on a 10 lattice: the copies centred at 10·i.
TEST(RiempimentoMotivo, QuadratoConForo)
{
    auto h = Campitura({Quadrato(30, 30, 40), Quadrato(0, 0, 100)});
    MotivoQuadrato(h->stileCampitura, 4);
    h->stileCampitura.spaziaturaX = h->stileCampitura.spaziaturaY = 2;
    ASSERT_TRUE(h->Calcola());
    ControllaDentro(*h);

    // Exactly the pattern squares' edges inside the square and outside the hole.
    double atteso = 0;
    for (int i = -1; i <= 11; ++i)
        for (int j = -1; j <= 11; ++j) {
            const double cx = 10 * i, cy = 10 * j;
            CSegmento lati[4] = {CSegmento(cx - 4, cy - 4, 0, cx + 4, cy - 4, 0),
                                 CSegmento(cx + 4, cy - 4, 0, cx + 4, cy + 4, 0),
                                 CSegmento(cx + 4, cy + 4, 0, cx - 4, cy + 4, 0),
                                 CSegmento(cx - 4, cy + 4, 0, cx - 4, cy - 4, 0)};
            for (CSegmento& l : lati) atteso += DentroQuadrato(&l, 0, 100) - DentroQuadrato(&l, 30, 70);
        }
    EXPECT_NEAR(LunghezzaTotale(*h), atteso, 1e-6);

    // Whole copies stay whole: 56 squares of four members; nothing starts in the hole.
    int interi = 0;
    for (INT_PTR i = 0; i < h->riempimento.GetSize(); ++i) {
        const GeometriaEnte& g = h->riempimento[i]->geometria;
        EXPECT_FALSE(g.x1 > 30 && g.x1 < 70 && g.y1 > 30 && g.y1 < 70);
        if (std::fabs(Lunghezza(h->riempimento[i]) - 8) < 1e-9) ++interi;
    }
    EXPECT_GE(interi, 56 * 4);
    EXPECT_EQ(h->rigaMassima, 11);
    EXPECT_EQ(h->colonnaMassima, 11);

    // The whole-pattern flag drops every cut copy; with punching each copy is one block.
    h->stileCampitura.intera = 1;
    ASSERT_TRUE(h->Calcola());
    ASSERT_EQ(h->riempimento.GetSize(), 56);
    for (INT_PTR i = 0; i < h->riempimento.GetSize(); ++i) {
        auto* b = dynamic_cast<CBlocco*>(h->riempimento[i]);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->nome, "Punzone");
        EXPECT_EQ(b->tipoBlocco, 12);
        EXPECT_EQ(b->enti.GetSize(), 4);
        const CPuntoXYZ p = b->Inserimento();
        EXPECT_NEAR(std::fmod(p.x + 1000, 10), 0, 1e-9);
        EXPECT_FALSE(p.x > 25 && p.x < 75 && p.y > 25 && p.y < 75);
    }
}

// Esc pressed before the fill starts does not stop it.
TEST(RiempimentoMotivo, EscPrecedenteNonConta)
{
    auto h = Campitura({Quadrato(0, 0, 100)});
    MotivoQuadrato(h->stileCampitura, 4);
    h->stileCampitura.spaziaturaX = h->stileCampitura.spaziaturaY = 2;
    ImpostaStatoTasto(VK_ESCAPE, true);
    ImpostaStatoTasto(VK_ESCAPE, false);
    ASSERT_TRUE(h->Calcola());
    EXPECT_EQ(h->rigaMassima, 11);
    EXPECT_EQ(h->colonnaMassima, 11);
    AzzeraStatoTasti();
}

// Turning the region, the pattern angle and the origin together, or moving region and origin,
// turns or moves the fill: same pieces, same total length.
TEST(RiempimentoMotivo, AngoloEOrigine)
{
    struct Caso
    {
        double gradi, ox, oy;
    };
    const Caso casi[] = {{0, 0, 0}, {30, 0, 0}, {0, 3.5, -7.25}, {-75, 12, 5}, {90, 1, 1}, {137, -20, 40}};
    double riferimento = -1;
    INT_PTR pezzi = -1;
    for (const Caso& c : casi) {
        SCOPED_TRACE(testing::Message() << "angle " << c.gradi << " origin " << c.ox << "," << c.oy);
        const Punto2 o{c.ox, c.oy};
        // No boundary side runs along a copy's side.
        auto h = Campitura({Quadrato(31.3, 33.2, 38, c.gradi, {0, 0}, c.ox, c.oy),
                            Quadrato(1.7, 2.4, 97, c.gradi, {0, 0}, c.ox, c.oy)});
        MotivoQuadrato(h->stileCampitura, 3);
        h->stileCampitura.spaziaturaX = 2.5;
        h->stileCampitura.spaziaturaY = 1;
        h->stileCampitura.angoloMotivo = c.gradi;
        h->stileCampitura.origineX = o.x;
        h->stileCampitura.origineY = o.y;
        ASSERT_TRUE(h->Calcola());
        ControllaDentro(*h);
        const double totale = LunghezzaTotale(*h);
        if (riferimento < 0) {
            riferimento = totale;
            pezzi = h->riempimento.GetSize();
            EXPECT_GT(pezzi, 200);
        }
        EXPECT_NEAR(totale, riferimento, 1e-6);
        EXPECT_EQ(h->riempimento.GetSize(), pezzi);
        // A whole copy sits on the turned lattice: its first member starts at o + R·(8.5·i - 3, 7·j - 3).
        for (INT_PTR i = 0; i < h->riempimento.GetSize(); ++i) {
            if (std::fabs(Lunghezza(h->riempimento[i]) - 6) > 1e-9) continue;
            const GeometriaEnte& g = h->riempimento[i]->geometria;
            const Punto2 q = Ruota({g.x1 - o.x, g.y1 - o.y}, -c.gradi, {0, 0});
            const double u = (q.x + 3) / 8.5, v = (q.y + 3) / 7;
            const double w = (q.x - 3) / 8.5, z = (q.y - 3) / 7;
            const bool suReticolo = (std::fabs(u - std::round(u)) < 1e-7 || std::fabs(w - std::round(w)) < 1e-7) &&
                                    (std::fabs(v - std::round(v)) < 1e-7 || std::fabs(z - std::round(z)) < 1e-7);
            EXPECT_TRUE(suReticolo) << q.x << "," << q.y;
        }
    }
}

// Circles cut by round boundaries: the arcs kept are exactly the parts of the copies inside.
TEST(RiempimentoMotivo, CerchiInCorona)
{
    for (double gradi : {0.0, 20.0, -115.0}) {
        SCOPED_TRACE(gradi);
        auto esterno = new CProfilo, foro = new CProfilo;
        esterno->Add(new CCerchio(1.3, 0.7, 0, 40));
        esterno->Ricalcola(0.0002);
        foro->Add(new CCerchio(2.1, -1.4, 0, 15));
        foro->Ricalcola(0.0002);
        auto h = Campitura({foro, esterno});
        CStileCampitura& s = h->stileCampitura;
        s.bloccoMotivo.AggiungiEnte(new CCerchio(0, 0, 0, 3));
        s.bloccoMotivo.Ricalcola();
        s.spaziaturaX = s.spaziaturaY = 2; // copies centred at R·(8·i, 8·j)
        s.angoloMotivo = gradi;
        ASSERT_TRUE(h->Calcola());
        double totale = 0;
        for (INT_PTR i = 0; i < h->riempimento.GetSize(); ++i) {
            CEnte* e = h->riempimento[i];
            ASSERT_TRUE(e->Tipo() == ENTE_ARCO || e->Tipo() == ENTE_CERCHIO);
            const GeometriaEnte& g = e->geometria;
            const double ampiezza =
                e->Tipo() == ENTE_CERCHIO ? 2 * M_PI : std::fmod(g.angolo2 - g.angolo1 + 4 * M_PI, 2 * M_PI);
            totale += 3 * ampiezza;
            const double ra = std::hypot(g.xc + 3 * std::cos(g.angolo1 + ampiezza / 2) - 1.3,
                                         g.yc + 3 * std::sin(g.angolo1 + ampiezza / 2) - 0.7);
            const double rb = std::hypot(g.xc + 3 * std::cos(g.angolo1 + ampiezza / 2) - 2.1,
                                         g.yc + 3 * std::sin(g.angolo1 + ampiezza / 2) + 1.4);
            EXPECT_TRUE(ra < 40 && rb > 15) << i;
        }
        double atteso = 0;
        const int campioni = 20000;
        const double a = gradi * M_PI / 180;
        for (int i = -7; i <= 7; ++i)
            for (int j = -7; j <= 7; ++j) {
                const double cx = 8 * i * std::cos(a) - 8 * j * std::sin(a);
                const double cy = 8 * i * std::sin(a) + 8 * j * std::cos(a);
                int dentro = 0;
                for (int k = 0; k < campioni; ++k) {
                    const double t = 2 * M_PI * (k + 0.5) / campioni;
                    const double x = cx + 3 * std::cos(t), y = cy + 3 * std::sin(t);
                    dentro += std::hypot(x - 1.3, y - 0.7) < 40 && std::hypot(x - 2.1, y + 1.4) > 15;
                }
                atteso += 2 * M_PI * 3 * dentro / campioni;
            }
        EXPECT_NEAR(totale, atteso, 0.01);
    }
}

// "Alternata" moves the copies of odd rows by half a cell; "Isoscele" also sets the row pitch to
// W·sin 60°, and still covers the whole region.
TEST(RiempimentoMotivo, Disposizioni)
{
    for (int disposizione : {1, 2}) {
        SCOPED_TRACE(disposizione);
        auto h = Campitura({Quadrato(0, 0, 300)});
        CStileCampitura& s = h->stileCampitura;
        s.bloccoMotivo.AggiungiEnte(new CCerchio(0, 0, 0, 1));
        s.bloccoMotivo.Ricalcola();
        s.spaziaturaX = s.spaziaturaY = 8; // W = H = 10
        s.disposizione = disposizione;
        s.intera = 1;
        ASSERT_TRUE(h->Calcola());
        const double passo = disposizione == 2 ? 10 * 0.8660254037844386 : 10;
        double ymax = 0;
        for (INT_PTR i = 0; i < h->riempimento.GetSize(); ++i) {
            const CPuntoXYZ p = h->riempimento[i]->Estensione().Centro();
            const double j = p.y / passo;
            ASSERT_NEAR(j, std::round(j), 1e-7);
            const double atteso = (static_cast<long>(std::round(j)) & 1) ? 5 : 0;
            EXPECT_NEAR(std::fmod(p.x + 1000, 10), atteso, 1e-7) << p.x << "," << p.y;
            ymax = std::max(ymax, p.y);
        }
        // The top row is the last that fits under the top side.
        EXPECT_NEAR(ymax, std::floor(299 / passo) * passo, 1e-7);
    }
}

// The horizontal X flag mirrors copies of odd columns across the pattern's X axis.
TEST(RiempimentoMotivo, SimmetriaColonneDispari)
{
    for (double spostamento : {0.0, 10.0, 37.0}) {
        auto h = Campitura({Quadrato(spostamento, 0, 60)});
        CStileCampitura& s = h->stileCampitura;
        s.bloccoMotivo.AggiungiEnte(new CSegmento(-4, -4, 0, 4, 4, 0)); // a diagonal shows the mirror
        s.bloccoMotivo.Ricalcola();
        s.spaziaturaX = s.spaziaturaY = 2;
        s.simmetriaOrizzontaleX = 1;
        s.intera = 1;
        s.coloriMotivo = 1;
        ASSERT_TRUE(h->Calcola());
        ASSERT_GT(h->riempimento.GetSize(), 0);
        for (INT_PTR i = 0; i < h->riempimento.GetSize(); ++i) {
            auto* b = dynamic_cast<CBlocco*>(h->riempimento[i]);
            ASSERT_TRUE(b && b->enti.GetSize() == 1);
            const GeometriaEnte& g = b->enti[0]->geometria;
            const long colonna = std::lround(((g.x1 + g.x2) / 2) / 10);
            const double pendenza = (g.y2 - g.y1) / (g.x2 - g.x1);
            EXPECT_NEAR(pendenza, (colonna & 1) ? -1 : 1, 1e-9) << "column " << colonna;
        }
    }
}

// Whole unmirrored copies give one sub-program placed once per copy; the style keeps its block.
TEST(RiempimentoMotivo, Sottoprogrammi)
{
    auto h = Campitura({Quadrato(0, 0, 50)});
    CStileCampitura& s = h->stileCampitura;
    MotivoQuadrato(s, 4);
    s.bloccoMotivo.AggiungiEnte(new CPunto(-4, -4));
    s.bloccoMotivo.Ricalcola();
    s.spaziaturaX = s.spaziaturaY = 2;
    s.intera = 1;
    h->conSottoprogrammi = true;
    ASSERT_TRUE(h->Calcola());
    EXPECT_EQ(s.bloccoMotivo.enti.GetSize(), 5); // the point member is still there
    ASSERT_EQ(h->profiliSottoprogrammi.GetSize(), 1);
    EXPECT_EQ(h->profiliSottoprogrammi[0]->CodiceProfilo, 1);
    EXPECT_TRUE(h->profiliSottoprogrammi[0]->Chiuso);
    ASSERT_EQ(h->posizioniSottoprogrammi.GetSize(), 1);
    EXPECT_EQ(h->posizioniSottoprogrammi[0]->GetSize(), h->riempimento.GetSize());
    EXPECT_EQ(h->riempimento.GetSize(), 16); // centres 10 … 40 in both directions
    // Recomputing gives the same.
    ASSERT_TRUE(h->Calcola());
    EXPECT_EQ(h->profiliSottoprogrammi.GetSize(), 1);
    EXPECT_EQ(h->posizioniSottoprogrammi[0]->GetSize(), 16);
}

// Centring moves the punched copies so that they sit in the middle of the region.
TEST(RiempimentoMotivo, CentraturaConPunzoni)
{
    auto h = Campitura({Quadrato(0, 0, 95)});
    CStileCampitura& s = h->stileCampitura;
    MotivoQuadrato(s, 4);
    s.spaziaturaX = s.spaziaturaY = 2;
    s.intera = 1;
    s.centrata = 1;
    ASSERT_TRUE(h->Calcola());
    ASSERT_EQ(h->riempimento.GetSize(), 81); // centres 10 … 90, placed over [6, 94]
    CQuadrotto q = h->riempimento[0]->Estensione();
    for (INT_PTR i = 1; i < h->riempimento.GetSize(); ++i) q.Unisci(h->riempimento[i]->Estensione());
    EXPECT_NEAR(q.CentroX(), 47.5, 1e-9);
    EXPECT_NEAR(q.CentroY(), 47.5, 1e-9);
}

// Cut copies give closed sub-programs too; every placed copy has one placement.
TEST(RiempimentoMotivo, SottoprogrammiTagliati)
{
    MessaggiRegistrati messaggi;
    auto h = Campitura({Quadrato(0, 0, 50)});
    CStileCampitura& s = h->stileCampitura;
    MotivoQuadrato(s, 4);
    s.spaziaturaX = s.spaziaturaY = 2;
    h->conSottoprogrammi = true;
    ASSERT_TRUE(h->Calcola());
    ControllaDentro(*h);
    INT_PTR posti = 0, interi = 0;
    ASSERT_EQ(h->posizioniSottoprogrammi.GetSize(), h->profiliSottoprogrammi.GetSize());
    for (INT_PTR k = 0; k < h->profiliSottoprogrammi.GetSize(); ++k) {
        EXPECT_TRUE(h->profiliSottoprogrammi[k]->Chiuso);
        posti += h->posizioniSottoprogrammi[k]->GetSize();
        if (h->profiliSottoprogrammi[k]->CodiceProfilo == 1) interi += h->posizioniSottoprogrammi[k]->GetSize();
    }
    EXPECT_EQ(posti, 36); // copies centred at 0, 10 … 50 in both directions
    EXPECT_EQ(interi, 16);
    // Halves and quarters: a few shapes, not one per copy.
    EXPECT_LE(h->profiliSottoprogrammi.GetSize(), 9);
    EXPECT_TRUE(messaggi.Mostrati().empty());
}

// Over 500000 cell-members the user is asked; beyond what memory holds the fill is refused.
TEST(RiempimentoMotivo, TroppoFitto)
{
    {
        MessaggiRegistrati messaggi;
        messaggi.Rispondi(IDNO);
        auto h = Campitura({Quadrato(0, 0, 1000)});
        h->stileCampitura.bloccoMotivo.AggiungiEnte(new CSegmento(0, 0, 0, 0.5, 0, 0));
        h->stileCampitura.spaziaturaX = 0.5;
        h->stileCampitura.spaziaturaY = 1; // 1000 × 1000 cells
        EXPECT_FALSE(h->Calcola());
        EXPECT_EQ(h->riempimento.GetSize(), 0);
        ASSERT_EQ(messaggi.Mostrati().size(), 1u);
        EXPECT_EQ(messaggi.Mostrati()[0].tipo & 0xF, MB_YESNO);
        // Yes: a million copies, each a whole segment but for the outer ring.
        messaggi.Rispondi(IDYES);
        const auto inizio = std::chrono::steady_clock::now();
        EXPECT_TRUE(h->Calcola());
        std::printf("%lld copies in %.2f s\n", static_cast<long long>(h->riempimento.GetSize()),
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - inizio).count());
        EXPECT_GE(h->riempimento.GetSize(), 998000);
    }
    for (double passo : {0.01, 1e-9}) {
        MessaggiRegistrati messaggi;
        auto h = Campitura({Quadrato(0, 0, 1000)});
        h->stileCampitura.bloccoMotivo.AggiungiEnte(new CSegmento(0, 0, 0, passo / 2, 0, 0));
        h->stileCampitura.spaziaturaX = passo / 2;
        h->stileCampitura.spaziaturaY = passo;
        EXPECT_FALSE(h->Calcola());
        EXPECT_EQ(h->riempimento.GetSize(), 0);
        ASSERT_EQ(messaggi.Mostrati().size(), 1u);
        EXPECT_EQ(messaggi.Mostrati()[0].tipo & 0xF, MB_OK);
    }
    // A pattern without extent and spacing gives nothing rather than dividing by zero.
    MessaggiRegistrati messaggi;
    auto h = Campitura({Quadrato(0, 0, 10)});
    h->stileCampitura.bloccoMotivo.AggiungiEnte(new CPunto(1, 1));
    EXPECT_FALSE(h->Calcola());
    EXPECT_TRUE(messaggi.Mostrati().empty());
}

// A round slab of 8000 chords with a round hole, covered by some 100000 copies: the fill is where
// the region is.
TEST(RiempimentoMotivo, LastraGrande)
{
    std::vector<Punto2> esterno, interno;
    const int n = 8000;
    for (int k = 0; k < n; ++k) {
        const double a = 2 * M_PI * k / n;
        esterno.push_back({300 * std::cos(a), 300 * std::sin(a)});
        interno.push_back({100 * std::cos(-a), 100 * std::sin(-a)});
    }
    auto h = Campitura({Poligono(interno), Poligono(esterno)});
    h->stileCampitura.bloccoMotivo.AggiungiEnte(new CSegmento(0, 0, 0, 1, 0, 0));
    h->stileCampitura.spaziaturaX = 0.5; // W = 1.5
    h->stileCampitura.spaziaturaY = 1.5; // H = 1.5
    // Its speed is measured by bench_blocks (MotivoLastraForata).
    ASSERT_TRUE(h->Calcola());
    EXPECT_GT(h->riempimento.GetSize(), 100000);
    // Segments of length 1 every 1.5 × 1.5: 1/2.25 of the area in length.
    const double area = M_PI * (300.0 * 300.0 - 100.0 * 100.0);
    EXPECT_NEAR(LunghezzaTotale(*h), area / 2.25, area / 2.25 * 0.01);
    for (INT_PTR i = 0; i < h->riempimento.GetSize(); i += 97) {
        CPuntoXYZ m;
        h->riempimento[i]->PuntoMedio(m);
        const double r = std::hypot(m.x, m.y);
        EXPECT_TRUE(r > 99.9 && r < 300.1) << r;
    }
}
