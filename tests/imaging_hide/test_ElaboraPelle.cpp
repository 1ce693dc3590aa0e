// The hide elaboration on synthetic exchange files: layers, photograph, outline and holes (traced
// or confirmed earlier), signs, direction marks; the readers fed mutated files.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>

#include "blocks/hatch/CCampitura.h"
#include "imaging/hide/ElaborazionePelle.h"
#include "imaging/raster/CZevBitmap.h"
#include "platform/resources/Risorse.h"
#include "profiles/CProfilo.h"
#include "support/Messaggi.h"
#include "support/Mutazioni.h"
#include "integration/ServiziParametri.h"
#include "tests/imaging_hide/SupportoPelle.h"

using namespace supporto_pelle;

namespace {

// An 8-bit picture whose set pixels are the rectangles given (x0, y0, x1, y1 inclusive, rows from
// the bottom, value 1: only the rectangle's border, one pixel wide, set to 255).
void BitmapPelle(const CString& percorso, int w, int h, std::initializer_list<std::array<int, 5>> rettangoli)
{
    CZevBitmap b;
    ASSERT_TRUE(b.Crea(w, h));
    for (int y = 0; y < h; ++y) std::fill_n(b.PuntatorePixel(0, y), w, BYTE(0));
    for (const auto& r : rettangoli)
        for (int y = r[1]; y <= r[3]; ++y)
            for (int x = r[0]; x <= r[2]; ++x)
                if (r[4] != 1 || x == r[0] || x == r[2] || y == r[1] || y == r[3]) *b.PuntatorePixel(x, y) = static_cast<BYTE>(r[4] == 1 ? 255 : r[4]);
    ASSERT_TRUE(b.Salva(percorso));
}

// The outline as a ".kvr" record: the rectangle's corners and the first again.
std::string RettangoloKvr(int x0, int y0, int x1, int y1)
{
    char t[256];
    std::snprintf(t, sizeof t, "5  %i  1\n%i  %i\n%i  %i\n%i  %i\n%i  %i\n%i  %i\n", (x1 - x0) * (y1 - y0), x0, y0, x1, y0,
                  x1, y1, x0, y1, x0, y0);
    return t;
}

int VersoBlocco(CEnte* b)
{
    CProfilo p;
    CArrayEnti& m = *b->SottoEnti();
    for (INT_PTR i = 0; i < m.GetSize(); ++i) p.Add(m[i]);
    p.Ricalcola(0.001);
    const int verso = p.Verso;
    p.RemoveAll();
    return verso;
}

struct ElaboraPelle : ::testing::Test
{
    CVantrelDoc doc;
    CString T;
    void SetUp() override
    {
        RegistraBlocchi();
        InizializzaRisorse();
        T = CartellaPelle();
    }
};

} // namespace

TEST_F(ElaboraPelle, LaStradaDellaPelleDaFileDiScambio)
{
    // A hide with a hole, a speck too small to be a hide, and an island inside the hole.
    BitmapPelle(T + "SLBordo.bmp", 400, 300,
                {{50, 50, 349, 249, 1}, {150, 120, 199, 169, 1}, {170, 140, 179, 149, 1}, {370, 270, 379, 279, 1}});
    BitmapPelle(T + "SLDifetti.bmp", 400, 300, {});
    BitmapPelle(T + "SLPelle.bmp", 40, 30, {{0, 0, 39, 29, 128}});
    Scrivi(T + "SLDirezioni.txt", "3\n100 120\nsenza-spazio\n200 130\n");
    Scrivi(T + "SLPelle.kvr", "vecchio");
    MessaggiRegistrati messaggi;
    const int risultato = doc.ElaboraPelle();
    for (const CString& t : messaggi.Testi()) ADD_FAILURE() << t;
    ASSERT_EQ(risultato, 1);

    // The hide's layers in order, with their colours, thickness 2 and the standard flags.
    const struct
    {
        int numero;
        const char* nome;
        COLORREF colore;
    } livelli[] = {{0, "A", 0xFF00FF}, {1, "X", 0xFFFFFF}, {2, "B", 0x00FFFF}, {3, "C", 0x00FF00}, {4, "D", 0xFF0000},
                   {5, "E", 0x0000FF}, {6, "Errori", 0x0000FF}, {98, "Mediana", 0x008080}, {99, "Aree", 0x800080}};
    std::vector<CLivello*> propri;
    for (INT_PTR i = 0; i < doc.livelli.GetSize(); ++i)
        if (doc.livelli[i]->numero >= 0) propri.push_back(doc.livelli[i]);
    ASSERT_EQ(propri.size(), std::size(livelli));
    for (size_t i = 0; i < propri.size(); ++i) {
        EXPECT_EQ(propri[i]->numero, livelli[i].numero);
        EXPECT_EQ(propri[i]->nome, livelli[i].nome);
        EXPECT_EQ(propri[i]->colore, livelli[i].colore);
        EXPECT_EQ(propri[i]->spessore, 2);
        EXPECT_EQ(propri[i]->flag, 0x8B);
    }
    EXPECT_EQ(doc.livelloCorrente->numero, 98);

    const std::vector<CEnte*> contorni = Enti(doc, 0);
    ASSERT_EQ(contorni.size(), 2u);
    CEnte* pelle = contorni[0];
    CEnte* buco = contorni[1];
    if (Attributo(pelle, -20) != 1) std::swap(pelle, buco);
    EXPECT_EQ(Attributo(pelle, -20), 1);
    EXPECT_EQ(Attributo(buco, -20), 2);
    EXPECT_EQ(Attributo(pelle, -21), -1);
    EXPECT_EQ(Attributo(buco, -21), -1);
    // Traced through the drawn pixels' centres, the corners linked across.
    EXPECT_NEAR(Attributo(pelle, -24), 299 * 199, 600);
    EXPECT_NEAR(Attributo(buco, -24), 49 * 49, 120);
    EXPECT_EQ(VersoBlocco(pelle), -1);
    EXPECT_EQ(VersoBlocco(buco), -1);
    const CQuadrotto q = pelle->Estensione();
    EXPECT_NEAR(q.xmin, 50, 1.01);
    EXPECT_NEAR(q.xmax, 350, 1.01);
    EXPECT_NEAR(q.ymin, 50, 1.01);
    EXPECT_NEAR(q.ymax, 250, 1.01);

    // The direction marks, exactly on the written coordinates; the line without a blank skipped.
    const std::vector<CEnte*> direzioni = Enti(doc, 1);
    ASSERT_EQ(direzioni.size(), 2u);
    CPuntoXYZ c;
    ASSERT_TRUE(direzioni[0]->SottoEnti()->GetAt(0)->Centro(c));
    EXPECT_EQ(c.x, 100);
    EXPECT_EQ(c.y, 120);
    EXPECT_EQ(Attributo(direzioni[1], -22), 80);
    EXPECT_EQ(Attributo(direzioni[1], -21), 1);
    EXPECT_EQ(Attributo(direzioni[1], -23), 0);
    EXPECT_EQ(direzioni[1]->SottoEnti()->GetAt(1)->geometria.flag & 0x80, 0x80);

    EXPECT_TRUE(doc.sfondo.Presente);
    EXPECT_EQ(doc.sfondo.Percorso, T + "SLPelle.bmp");
    EXPECT_TRUE(doc.documentoPelle);
    EXPECT_TRUE(doc.IsModified());
    for (const char* nome : {"SLPelle.kvr", "SLBordo.txt", "SLDifetti.txt"}) EXPECT_FALSE(Esiste(T + nome)) << nome;
    EXPECT_TRUE(Esiste(T + "SLDirezioni.txt"));
}

// A hide cut by the photograph's edge, or whose outline runs along it (or one pixel inside it), is
// closed along the edge, and the operator is told; 2 to 5 pixels clear of the edge it is traced as
// ever, untold.
TEST_F(ElaboraPelle, PelleSulBordoDellaFotografiaChiusaLungoIlBordo)
{
    // -1: the hide goes on past the left edge, its outline cut there.
    for (const int margine : {-1, 0, 1, 2, 3, 5}) {
        SCOPED_TRACE(margine);
        CVantrelDoc d;
        if (margine < 0)
            BitmapPelle(T + "SLBordo.bmp", 400, 300, {{0, 50, 349, 50, 255}, {0, 249, 349, 249, 255}, {349, 50, 349, 249, 255}});
        else
            BitmapPelle(T + "SLBordo.bmp", 400, 300, {{margine, 50, 349, 249, 1}});
        BitmapPelle(T + "SLDifetti.bmp", 400, 300, {});
        BitmapPelle(T + "SLPelle.bmp", 40, 30, {{0, 0, 39, 29, 128}});
        Scrivi(T + "SLDirezioni.txt", "0\n");
        MessaggiRegistrati messaggi;
        ASSERT_EQ(d.ElaboraPelle(), 1);
        const std::vector<CEnte*> contorni = Enti(d, 0);
        ASSERT_EQ(contorni.size(), 1u);
        const CQuadrotto q = contorni[0]->Estensione();
        EXPECT_NEAR(q.xmin, std::max(margine, 2), 1.01);
        EXPECT_NEAR(q.xmax, 350, 1.01);
        EXPECT_NEAR(Attributo(contorni[0], -24), (349.0 - std::max(margine, 2)) * 199, 600);
        ASSERT_EQ(messaggi.Testi().size(), margine < 2 ? 1u : 0u);
        if (margine < 2) EXPECT_NE(messaggi.Testi()[0].Find("bordo della fotografia"), -1) << messaggi.Testi()[0];
    }
}

// A defect sign drawn two pixels wide round a small hole reaches the point file as a mark round
// the hole, as a one-pixel ring does, not as a sliver of its edge.
TEST_F(ElaboraPelle, SegnoLargoDuePixelNelFileDeiPunti)
{
    for (const int raggio : {6, 8})
        for (const int largo : {1, 2}) {
            SCOPED_TRACE(testing::Message() << "R" << raggio << " " << largo << " px");
            CVantrelDoc d;
            BitmapPelle(T + "SLBordo.bmp", 400, 300, {{50, 50, 349, 249, 1}});
            CZevBitmap b;
            ASSERT_TRUE(b.Crea(400, 300));
            for (int y = 0; y < 300; ++y)
                for (int x = 0; x < 400; ++x) {
                    const double r = std::hypot(x - 200.5, y - 150.5);
                    *b.PuntatorePixel(x, y) = r >= raggio - 0.5 * largo && r < raggio + 0.5 * largo ? 3 : 0;
                }
            ASSERT_TRUE(b.Salva(T + "SLDifetti.bmp"));
            BitmapPelle(T + "SLPelle.bmp", 40, 30, {{0, 0, 39, 29, 128}});
            Scrivi(T + "SLDirezioni.txt", "0\n");
            MessaggiRegistrati messaggi;
            ASSERT_EQ(d.ElaboraPelle(), 1);
            ASSERT_EQ(d.SalvaPuntiPelle(false), 1);
            std::FILE* f = std::fopen(LeggiPercorsoTemporaneo() + "SLPelle.kvr", "r");
            ASSERT_TRUE(f);
            int contorni = 0, segni = 0, n = 0, a = 0, c = 0, e = 0, g = 0;
            ASSERT_EQ(std::fscanf(f, "%d %d %d %d", &contorni, &n, &a, &c), 4);
            for (int i = 0; i < n; ++i) ASSERT_EQ(std::fscanf(f, "%d %d", &a, &c), 2);
            ASSERT_EQ(std::fscanf(f, "%d %d %d %d %d %d", &segni, &a, &c, &e, &n, &g), 6);
            ASSERT_EQ(segni, 1);
            std::vector<std::pair<int, int>> q(static_cast<size_t>(n));
            for (auto& p : q) ASSERT_EQ(std::fscanf(f, "%d %d", &p.first, &p.second), 2);
            std::fclose(f);
            double doppia = 0;
            for (size_t i = 0; i < q.size(); ++i)
                doppia += double(q[i].first) * q[(i + 1) % q.size()].second - double(q[(i + 1) % q.size()].first) * q[i].second;
            EXPECT_GT(std::fabs(doppia) / 2, 2.5 * (raggio - 1) * (raggio - 1)) << n;
        }
}

TEST_F(ElaboraPelle, ContornoGiaConfermatoEAnnidamento)
{
    struct Caso
    {
        std::string kvr;
        int risultato;
        std::vector<int> tipi; // -20 of the blocks made, largest first
    };
    const Caso casi[] = {
        // Hide, hole, island in the hole (dropped).
        {"3\n" + RettangoloKvr(0, 0, 200, 100) + RettangoloKvr(50, 20, 100, 60) + RettangoloKvr(60, 30, 70, 40) + "0\n", 1,
         {1, 2}},
        // Too small, too narrow: no hide; a hole of any size inside a hide stays.
        {"1\n" + RettangoloKvr(0, 0, 10, 10) + "0\n", 0, {}},
        {"1\n" + RettangoloKvr(0, 0, 1000, 40) + "0\n", 0, {}},
        {"2\n" + RettangoloKvr(0, 0, 100, 100) + RettangoloKvr(40, 40, 42, 42) + "0\n", 1, {1, 2}},
        // Two hides side by side.
        {"2\n" + RettangoloKvr(0, 0, 100, 100) + RettangoloKvr(200, 0, 260, 60) + "0\n", 1, {1, 1}},
    };
    for (const Caso& c : casi) {
        T = CartellaPelle();
        Scrivi(T + "SLBordo.kvr", c.kvr);
        MessaggiRegistrati messaggi;
        CVantrelDoc d;
        EXPECT_EQ(d.ElaboraPelle(), c.risultato) << c.kvr;
        std::vector<int> tipi;
        for (CEnte* e : Enti(d, 0)) tipi.push_back(Attributo(e, -20));
        EXPECT_EQ(tipi, c.tipi) << c.kvr;
        EXPECT_EQ(d.documentoPelle, c.risultato == 1);
        EXPECT_EQ(d.IsModified() != FALSE, c.risultato == 1);
        if (c.risultato == 0) {
            ASSERT_FALSE(messaggi.Testi().empty());
            EXPECT_EQ(messaggi.Testi().back(), "Nessun profilo di pelle valido!");
        }
        // Confirmed earlier: kept for the next time.
        EXPECT_TRUE(Esiste(T + "SLBordo.kvr"));
    }
}

TEST_F(ElaboraPelle, IlContornoConfermatoScendeDiTreEPoiMezzoPixel)
{
    Scrivi(T + "SLBordo.kvr", "1\n" + RettangoloKvr(0, 0, 200, 100) + "0\n");
    ASSERT_EQ(doc.ElaboraPelle(), 1);
    const std::vector<CEnte*> contorni = Enti(doc, 0);
    ASSERT_EQ(contorni.size(), 1u);
    const CQuadrotto q = contorni[0]->Estensione();
    EXPECT_DOUBLE_EQ(q.xmin, 0.5);
    EXPECT_DOUBLE_EQ(q.ymin, -2.5);
    EXPECT_DOUBLE_EQ(q.xmax, 200.5);
    EXPECT_DOUBLE_EQ(q.ymax, 97.5);
    EXPECT_EQ(Attributo(contorni[0], -24), 20000);
    // Handed back, it reads as it came in, three rows lower.
    ASSERT_EQ(doc.SalvaPuntiPelle(false), 1);
    EXPECT_EQ(Leggi(T + "SLPelle.kvr"), "1\r\n5  20000  1\r\n0  -3\r\n200  -3\r\n200  97\r\n0  97\r\n0  -3\r\n0\r\n");
}

TEST_F(ElaboraPelle, FilePuntiDelContorno)
{
    // Header counts, records of two points, lines that do not parse (still counted).
    Scrivi(T + "contorni.txt", "3,0,1\n0,0\n10,0\n10,10\n"
                               "2,0,1\n0,0\n5,5\n"
                               "0,0,1\n"
                               "5,0,1\n20,20\nx\n40,20\n40,40\n20,40\n");
    MessaggiRegistrati messaggi;
    std::vector<std::unique_ptr<CProfilo>> profili;
    ASSERT_TRUE(LeggiContorniPelle(T + "contorni.txt", profili));
    ASSERT_EQ(profili.size(), 2u);
    EXPECT_TRUE(profili[0]->Chiuso);
    EXPECT_NEAR(profili[0]->Area, 50, 1e-9);
    EXPECT_NEAR(profili[1]->Area, 400, 1e-9);
    for (auto& p : profili) p->EliminaEnti();
    EXPECT_FALSE(Esiste(T + "contorni.txt"));
    // A file that is not there is said as a read failure.
    ASSERT_TRUE(LeggiContorniPelle(T + "manca.txt", profili));
    ASSERT_EQ(messaggi.Testi().size(), 1u);
    EXPECT_EQ(messaggi.Testi()[0], "Impossibile aprire il file in lettura!\n" + T + "manca.txt");
}

namespace {

// The pixel points of a polyline through the corners, one per unit step.
std::string SegnoPixel(int qualita, int tipo, std::initializer_list<std::pair<int, int>> angoli)
{
    std::vector<std::pair<int, int>> punti;
    std::vector<std::pair<int, int>> v(angoli);
    punti.push_back(v[0]);
    for (size_t i = 1; i < v.size(); ++i) {
        auto [x, y] = v[i - 1];
        while (x != v[i].first || y != v[i].second) {
            x += (v[i].first > x) - (v[i].first < x);
            y += (v[i].second > y) - (v[i].second < y);
            punti.emplace_back(x, y);
        }
    }
    std::string t = "0," + std::to_string(qualita) + "," + std::to_string(tipo) + "," + std::to_string(punti.size()) + ",0\n";
    for (auto [x, y] : punti) t += std::to_string(x) + "," + std::to_string(y) + "\n";
    return t;
}

} // namespace

TEST_F(ElaboraPelle, SegniSulLivelloDellaLoroQualita)
{
    struct Caso
    {
        const char* nome;
        std::string record;
        int qualitaB, qualitaC, qualitaD;
        int livello;  // where the block lands
        int tipo;     // its -21
        bool campito; // its hatch lines, flagged
    };
    const std::string quadrato = SegnoPixel(3, -1, {{100, 100}, {140, 100}, {140, 140}, {100, 140}, {100, 101}});
    const std::string quadratoB = SegnoPixel(2, -1, {{100, 100}, {140, 100}, {140, 140}, {100, 140}, {100, 101}});
    const Caso casi[] = {
        {"chiuso C", quadrato, 1, 1, 1, 3, -1, true},
        {"C non riconosciuta", quadrato, 1, 0, 1, 4, -1, true},
        {"C e D non riconosciute", quadrato, 1, 0, 0, 5, -1, true},
        {"B non riconosciuta", quadratoB, 0, 1, 1, 5, -1, true},
        {"aperto corto", SegnoPixel(4, -2, {{0, 0}, {0, 9}, {9, 9}}), 1, 1, 1, 4, -2, false},
        {"aperto chiuso dalla corda", SegnoPixel(3, -2, {{0, 0}, {0, 30}, {30, 30}, {30, 0}, {5, 0}}), 1, 1, 1, 3, -1, true},
        {"qualit\xe0 fuori misura", SegnoPixel(9, -1, {{0, 0}, {20, 0}, {20, 20}, {0, 20}, {0, 1}}), 1, 1, 1, 6, -1, true},
        {"qualit\xe0 zero", SegnoPixel(0, -1, {{0, 0}, {20, 0}, {20, 20}, {0, 20}, {0, 1}}), 1, 1, 1, 6, -1, true},
    };
    for (const Caso& c : casi) {
        LivelliPelle(doc);
        doc.livelloCorrente = doc.TrovaLivello(98);
        doc.QualitaB = c.qualitaB;
        doc.QualitaC = c.qualitaC;
        doc.QualitaD = c.qualitaD;
        Scrivi(T + "segni.txt", c.record);
        ASSERT_TRUE(LeggiSegniPelle(doc, T + "segni.txt", 0)) << c.nome;
        std::vector<CEnte*> tutti;
        for (int n : {2, 3, 4, 5, 6})
            for (CEnte* e : Enti(doc, n)) tutti.push_back(e);
        ASSERT_EQ(tutti.size(), 1u) << c.nome;
        CEnte* b = tutti[0];
        EXPECT_EQ(b->numeroLivello, c.livello) << c.nome;
        EXPECT_EQ(Attributo(b, -22), c.livello) << c.nome;
        EXPECT_EQ(Attributo(b, -21), c.tipo) << c.nome;
        int decori = 0, angoloGiusto = 0;
        CArrayEnti& m = *b->SottoEnti();
        for (INT_PTR i = 0; i < m.GetSize(); ++i)
            if (m[i]->geometria.flag & 0x80) {
                ++decori;
                const auto& g = m[i]->geometria;
                const double a = std::atan2(g.y2 - g.y1, g.x2 - g.x1) * 180 / M_PI;
                if (std::fabs(std::fabs(std::remainder(a, 180.0)) - 45) < 1e-6) ++angoloGiusto;
            }
        EXPECT_EQ(decori > 0, c.campito) << c.nome;
        EXPECT_EQ(angoloGiusto, decori) << c.nome;
        if (c.livello == 6) {
            EXPECT_EQ(doc.livelloCorrente->numero, 6);
        }
        EXPECT_FALSE(Esiste(T + "segni.txt"));
    }
}

TEST_F(ElaboraPelle, ConfineDiSecondaQualita)
{
    LivelliPelle(doc);
    Poligono(doc, 0, {{0, 0}, {200, 0}, {200, 100}, {0, 100}}, true, {{-20, 1}, {-21, -1}, {-24, 20000}});
    // The marks' records in no order; one of two points gives no centre.
    std::string t;
    for (int x : {100, 20, 160, 60, 140, 40, 80, 120, 180}) t += "0,6,-3,3,0\n" + std::to_string(x - 1) + ",30\n" +
                                                             std::to_string(x) + ",31\n" + std::to_string(x + 1) + ",29\n";
    t += "0,6,-3,2,0\n500,500\n501,501\n";
    Scrivi(T + "2aQ.txt", t);
    LeggiSecondaQualitaPelle(doc, T + "2aQ.txt");
    const std::vector<CEnte*> zone = Enti(doc, 2);
    ASSERT_EQ(zone.size(), 1u);
    EXPECT_EQ(Attributo(zone[0], -22), 2);
    EXPECT_EQ(Attributo(zone[0], -21), -1);
    // The side kept runs with orientation -1; it lies on one side of the boundary at y 30.
    EXPECT_EQ(VersoPelle(zone[0]), -1);
    const CQuadrotto q = zone[0]->Estensione();
    EXPECT_TRUE(std::fabs(q.ymin - 30) < 1 || std::fabs(q.ymax - 30) < 1) << q.ymin << " " << q.ymax;
    EXPECT_NEAR(q.xmin, 0, 1);
    EXPECT_NEAR(q.xmax, 200, 1);
    // The hide is not changed; the current layer is the one before the last again.
    EXPECT_NEAR(AreaPelle(Enti(doc, 0)[0]), 20000, 1e-6);
    EXPECT_EQ(doc.livelloCorrente, doc.livelli[doc.livelli.GetSize() - 2]);
    EXPECT_FALSE(Esiste(T + "2aQ.txt"));
}

TEST_F(ElaboraPelle, SegniApertiChiusiSulBordo)
{
    struct Caso
    {
        const char* nome;
        int pezziLato; // the hide's bottom in pieces of this length
    };
    // A U drawn up from near the bottom: its ends extended reach the bottom. On one member the
    // chord along it closes the sign; on members far apart the shorter way along the outline.
    const Caso casi[] = {{"stesso membro", 200}, {"membri lontani", 10}};
    for (const Caso& c : casi) {
        LivelliPelle(doc);
        auto* pelle = new CBlocco("Pelle", CPuntoXYZ(100, 50));
        for (int x = 0; x < 200; x += c.pezziLato) pelle->AggiungiEnte(new CSegmento(CPuntoXYZ(x, 0), CPuntoXYZ(x + c.pezziLato, 0)));
        pelle->AggiungiEnte(new CSegmento(CPuntoXYZ(200, 0), CPuntoXYZ(200, 100)));
        pelle->AggiungiEnte(new CSegmento(CPuntoXYZ(200, 100), CPuntoXYZ(0, 100)));
        pelle->AggiungiEnte(new CSegmento(CPuntoXYZ(0, 100), CPuntoXYZ(0, 0)));
        pelle->Ricalcola();
        pelle->ImpostaAttributoIntero(-20, 1);
        ASSERT_TRUE(doc.AggiungiEnteAlNumero(pelle, 0, false));
        Scrivi(T + "segni.txt", SegnoPixel(3, -2, {{50, 5}, {50, 40}, {90, 40}, {90, 5}}));
        ASSERT_TRUE(LeggiSegniPelle(doc, T + "segni.txt", 100)) << c.nome;
        const std::vector<CEnte*> segni = Enti(doc, 3);
        ASSERT_EQ(segni.size(), 1u) << c.nome;
        EXPECT_EQ(Attributo(segni[0], -21), -1) << c.nome;
        EXPECT_EQ(Attributo(segni[0], -22), 3) << c.nome;
        CProfilo p;
        ProfiloDiBlocco(segni[0], p);
        EXPECT_TRUE(p.Chiuso) << c.nome;
        EXPECT_NEAR(p.Ingombro.ymin, 0, 0.01) << c.nome;
        EXPECT_NEAR(p.Ingombro.xmin, 50.5, 0.5) << c.nome;
        EXPECT_NEAR(p.Ingombro.xmax, 90.5, 0.5) << c.nome;
        EXPECT_NEAR(p.Area, 40 * 40.5, 60) << c.nome;
        p.RemoveAll();
    }
}

TEST_F(ElaboraPelle, DueSegniAffiancatiDiventanoUno)
{
    struct Caso
    {
        int q1, q2, unita;
    };
    // Two narrow loops closed by their chords, ends facing across a gap smaller than the chords:
    // the region they bound together is larger than both, one hatched block of the higher
    // quality (quality B becomes fifth).
    const Caso casi[] = {{2, 3, 3}, {2, 2, 5}, {4, 3, 4}};
    for (const Caso& c : casi) {
        LivelliPelle(doc);
        Scrivi(T + "segni.txt", SegnoPixel(c.q1, -2, {{0, 0}, {0, -100}, {5, -105}, {10, -100}, {10, 0}}) +
                                    SegnoPixel(c.q2, -2, {{0, 5}, {0, 105}, {5, 110}, {10, 105}, {10, 5}}));
        ASSERT_TRUE(LeggiSegniPelle(doc, T + "segni.txt", 100));
        std::vector<CEnte*> segni;
        for (int n : {2, 3, 4, 5, 6})
            for (CEnte* e : Enti(doc, n)) segni.push_back(e);
        ASSERT_EQ(segni.size(), 1u) << c.q1 << c.q2;
        EXPECT_EQ(segni[0]->numeroLivello, c.unita);
        EXPECT_EQ(Attributo(segni[0], -22), c.unita);
        EXPECT_EQ(Attributo(segni[0], -21), -1);
        CProfilo p;
        ProfiloDiBlocco(segni[0], p);
        EXPECT_TRUE(p.Chiuso);
        EXPECT_NEAR(p.Area, 2050, 80);
        EXPECT_LT(p.GetSize(), segni[0]->SottoEnti()->GetSize());
        p.RemoveAll();
    }
}

TEST_F(ElaboraPelle, TrattiDirittiDiventanoAsole)
{
    struct Caso
    {
        const char* nome;
        std::string record;
        int asole;
    };
    const Caso casi[] = {
        {"diritto", SegnoPixel(2, -2, {{10, 10}, {70, 10}}), 1},
        {"stato 0 del tracciatore", SegnoPixel(3, 0, {{10, 10}, {40, 10}}), 1},
        {"a gomito", SegnoPixel(2, 0, {{10, 10}, {70, 10}, {70, 70}}), 2},
    };
    for (const Caso& c : casi) {
        LivelliPelle(doc);
        Scrivi(T + "segni.txt", c.record);
        ASSERT_TRUE(LeggiSegniPelle(doc, T + "segni.txt", 0));
        const std::vector<CEnte*> asole = Enti(doc, 5);
        ASSERT_EQ(static_cast<int>(asole.size()), c.asole) << c.nome;
        for (CEnte* a : asole) {
            EXPECT_EQ(Attributo(a, -22), 5);
            EXPECT_EQ(Attributo(a, -21), -1);
        }
        // Width 6 around the stroke's pixel centres (the bent one is cut where it leaves 2 units).
        if (c.asole > 1) continue;
        const CQuadrotto q = asole[0]->Estensione();
        EXPECT_NEAR(q.ymin, 10.5 - 3, 0.01) << c.nome;
        EXPECT_NEAR(q.ymax, 10.5 + 3, 0.01) << c.nome;
        EXPECT_NEAR(q.xmin, 10.5 - 3, 0.01) << c.nome;
    }
}

// Whether every entity left on the layers has a finite extent (a reader that takes a record must
// give geometry, never NaN or an unset box), counting them.
bool EntiBenFormati(CVantrelDoc& d, int& quanti)
{
    quanti = 0;
    for (INT_PTR i = 0; i < d.livelli.GetSize(); ++i)
        for (INT_PTR j = 0; j < d.livelli[i]->enti.GetSize(); ++j) {
            CEnte* e = d.livelli[i]->enti[j];
            if (e->Cancellato()) continue;
            const CQuadrotto q = e->Estensione();
            if (!(std::isfinite(q.xmin) && std::isfinite(q.xmax) && std::isfinite(q.ymin) && std::isfinite(q.ymax) &&
                  q.xmin <= q.xmax && q.ymin <= q.ymax))
                return false;
            ++quanti;
        }
    return true;
}

TEST_F(ElaboraPelle, FileDiScambioMutati)
{
    // The readers of the exchange files under the sanitizers: whatever the bytes, no crash, no leak;
    // and in any build each reader either refuses (no ESC was pressed, so it goes on, taking
    // nothing) or gives well-formed geometry: closed outlines of finite points, sign blocks and an
    // elaborated hide whose every entity has a finite extent.
    const std::string contorni = "4,0,1\n0,0\n100,0\n100,100\n0,100\n3,0,1\n10,10\n20,10\n20,20\n";
    const std::string segni = SegnoPixel(3, -1, {{10, 10}, {40, 10}, {40, 40}, {10, 40}, {10, 11}}) +
                              SegnoPixel(2, -2, {{0, 0}, {60, 0}}) + SegnoPixel(4, -2, {{0, 0}, {0, 30}, {30, 30}, {30, 0}, {5, 0}});
    const std::string kvr = "2\n" + RettangoloKvr(0, 0, 200, 100) + RettangoloKvr(50, 20, 100, 60) + "1\n-1  5  -1  4  0\n0  0\n10  0\n10  10\n0  0\n";
    const std::string direzioni = "3\n10 20\n30 40\n50 60\n";
    RegoleMutazione regole;
    regole.pezzi = {",", "\n", "-", "0", "99999", "-2147483648", " ", "2147483647", "1e9"};
    regole.massimaSequenza = 12;
    std::mt19937 caso(SemeFuzz(5150));
    MessaggiRegistrati messaggi;
    for (int giro = 0; giro < GiriFuzz(40); ++giro) {
        messaggi.Svuota();
        std::vector<std::unique_ptr<CProfilo>> profili;
        SCOPED_TRACE(giro);
        Scrivi(T + "c.txt", MutaTesto(contorni, caso, regole));
        EXPECT_TRUE(LeggiContorniPelle(T + "c.txt", profili));
        for (auto& p : profili) {
            EXPECT_GT(p->GetSize(), 0);
            EXPECT_TRUE(p->Chiuso);
            const CQuadrotto& q = p->Ingombro;
            EXPECT_TRUE(std::isfinite(q.xmin) && std::isfinite(q.xmax) && std::isfinite(q.ymin) &&
                        std::isfinite(q.ymax) && q.xmin <= q.xmax && q.ymin <= q.ymax);
            p->EliminaEnti();
        }
        LivelliPelle(doc);
        Scrivi(T + "s.txt", MutaTesto(segni, caso, regole));
        EXPECT_TRUE(LeggiSegniPelle(doc, T + "s.txt", 100));
        int segniLetti = 0;
        EXPECT_TRUE(EntiBenFormati(doc, segniLetti));
        T = CartellaPelle();
        Scrivi(T + "SLBordo.kvr", MutaTesto(kvr, caso, regole));
        Scrivi(T + "SLDirezioni.txt", MutaTesto(direzioni, caso, regole));
        CVantrelDoc d;
        d.ElaboraPelle();
        int elaborati = 0;
        EXPECT_TRUE(EntiBenFormati(d, elaborati));
    }
}

TEST_F(ElaboraPelle, EscDuranteLaLetturaChiedeSeInterrompere)
{
    struct Caso
    {
        const char* fase;
        bool contornoConfermato; // with "SLBordo.kvr" the outline is not read point by point: the signs ask
        int risposta;
    };
    const Caso casi[] = {
        {"contorno", false, IDYES}, {"contorno", false, IDNO}, {"segni", true, IDYES}, {"segni", true, IDNO}};
    for (const Caso& c : casi) {
        T = CartellaPelle();
        if (c.contornoConfermato)
            Scrivi(T + "SLBordo.kvr", "1\n" + RettangoloKvr(50, 50, 350, 250) + "0\n");
        else
            BitmapPelle(T + "SLBordo.bmp", 400, 300, {{50, 50, 349, 249, 1}});
        BitmapPelle(T + "SLDifetti.bmp", 400, 300, {{100, 100, 160, 160, 1}});
        CVantrelDoc d;
        int domande = 0;
        std::vector<CString> altri;
        GestoreMessaggi prima = ImpostaGestoreMessaggi([&](const RichiestaMessaggio& r) {
            if (r.testo != "Interruzione forzata?") {
                altri.push_back(r.testo);
                return IDOK;
            }
            ++domande;
            EXPECT_EQ(r.tipo & 0xF, static_cast<UINT>(MB_YESNO));
            // The operator lets the key go while the question is up.
            ImpostaStatoTasto(VK_ESCAPE, false);
            return c.risposta;
        });
        // Held down from before the run: the first point or sign read sees it.
        ImpostaStatoTasto(VK_ESCAPE, true);
        const int risultato = d.ElaboraPelle();
        ImpostaStatoTasto(VK_ESCAPE, false);
        ImpostaGestoreMessaggi(prima);
        for (const CString& t : altri) ADD_FAILURE() << c.fase << ": " << t;
        EXPECT_EQ(domande, 1) << c.fase;
        size_t segni = 0;
        for (int n : {2, 3, 4, 5, 6}) segni += Enti(d, n).size();
        if (c.risposta == IDYES) {
            // Stopped: no hide flag, not modified; what was read stays.
            EXPECT_EQ(risultato, 0) << c.fase;
            EXPECT_FALSE(d.documentoPelle) << c.fase;
            EXPECT_FALSE(d.IsModified()) << c.fase;
            EXPECT_EQ(Enti(d, 0).size(), c.contornoConfermato ? 1u : 0u) << c.fase;
            EXPECT_EQ(segni, 0u) << c.fase;
        } else {
            // Answered No: the reading goes on to the end.
            EXPECT_EQ(risultato, 1) << c.fase;
            EXPECT_TRUE(d.documentoPelle) << c.fase;
            EXPECT_TRUE(d.IsModified()) << c.fase;
            EXPECT_EQ(Enti(d, 0).size(), 1u) << c.fase;
            EXPECT_GE(segni, 1u) << c.fase;
        }
    }
}
