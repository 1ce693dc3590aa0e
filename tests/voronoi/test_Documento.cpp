// The engine run on drawings: the document members, the group driver and the pictures.
#include <QApplication>
#include <QImage>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "document/CVantrelDoc.h"
#include "entities/CArco.h"
#include "entities/CCerchio.h"
#include "entities/CSegmento.h"
#include "platform/gdi/CBitmap.h"
#include "platform/gdi/detail/BitmapQt.h"
#include "platform/gdi/CDC.h"
#include "support/Livelli.h"
#include "support/Messaggi.h"
#include "ui/DialogoAvanzamento.h"
#include "voronoi/CVoronoi.h"
#include "voronoi/Contorni.h"
#include "voronoi/Forme.h"
#include "voronoi/VoronoiDisegno.h"

void* CreaApplicazioneTest(int& argc, char** argv) { return new QApplication(argc, argv); }
void DistruggiApplicazioneTest(void* app) { delete static_cast<QApplication*>(app); }

namespace
{
// Profiles over entities the test owns, as a command hands them over.
struct Profili
{
    CArrayProfili lista;
    std::vector<std::unique_ptr<CEnte>> enti;
    ~Profili()
    {
        for (INT_PTR i = 0; i < lista.GetSize(); ++i) delete lista[i];
    }
    void Aggiungi(const std::vector<CEnte*>& membri)
    {
        CProfilo* p = new CProfilo;
        for (CEnte* e : membri) {
            enti.emplace_back(e);
            p->Add(e);
        }
        p->Ricalcola(TOLLERANZA_GEOMETRICA);
        lista.Add(p);
    }
    void Poligono(const std::vector<Vertice>& v)
    {
        std::vector<CEnte*> m;
        for (size_t i = 0; i < v.size(); ++i) {
            const Vertice &a = v[i], &b = v[(i + 1) % v.size()];
            m.push_back(new CSegmento(a.x, a.y, 0, b.x, b.y, 0));
        }
        Aggiungi(m);
    }
};

struct RisultatoDocumento
{
    CArrayEnti enti;
    ~RisultatoDocumento() { EliminaTuttiEnti(enti); }
};

int ContaConZ(CArrayEnti& enti, double z)
{
    int n = 0;
    for (INT_PTR i = 0; i < enti.GetSize(); ++i)
        n += std::fabs(enti[i]->geometria.Z1() - z) < 1e-9 && std::fabs(enti[i]->geometria.Z2() - z) < 1e-9;
    return n;
}

// Seen from above: the drawing saved as a picture in the build folder, and given back.
QImage SalvaImmagine(CVantrelDoc& doc, const char* nome)
{
    const int l = 900, a = 700;
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&dc, l, a);
    CBitmap* vecchia = dc.SelectObject(&bitmap);
    dc.FillSolidRect(0, 0, l, a, RGB(0, 0, 0));
    CRect r(0, 0, l, a);
    doc.DisegnaTutto(&dc, &r, false, false, false, false);
    dc.SelectObject(vecchia);
    const QImage immagine = ImmagineDaBitmap(bitmap).convertToFormat(QImage::Format_RGB32);
    EXPECT_TRUE(immagine.save(QString(VORONOI_CARTELLA_IMMAGINI "/") + nome));
    return immagine;
}

enum class ColorePixel { Sfondo, Bianco, Rosso, Verde, Altro };

ColorePixel ColoreDi(QRgb c)
{
    const int r = qRed(c), g = qGreen(c), b = qBlue(c);
    if (r < 60 && g < 60 && b < 60) return ColorePixel::Sfondo;
    if (r > 200 && g > 200 && b > 200) return ColorePixel::Bianco;
    if (r > 200 && g < 60 && b < 60) return ColorePixel::Rosso;
    if (g > 200 && r < 60 && b < 60) return ColorePixel::Verde;
    return ColorePixel::Altro;
}

// What the picture of a shape's axis (red) and inner offsets (green) must show, checked pixel by
// pixel in world coordinates: every green pixel lies in the material at one of the offset
// distances from the outline, every red one in the material, each offset drawn, and the axis
// through the points named.
void VerificaImmagineVoronoi(const QImage& immagine, const CScala& scala, CArrayProfili& profili,
                             const std::vector<double>& distanze, const std::vector<CPuntoXYZ>& puntiAsse)
{
    // Two pixels in world units: a line is drawn within a pixel of its place, rounded.
    const double tolleranza = 2.0 / scala.Scala() + 0.02;
    auto inMateriale = [&](CPuntoXYZ p) {
        int dentro = 0;
        for (INT_PTR i = 0; i < profili.GetSize(); ++i) dentro += profili[i]->ContienePunto(p);
        return dentro % 2 == 1;
    };
    // Inside a circle or an arc the distance comes signed.
    auto distanzaContorno = [&](CPuntoXYZ p) {
        double d = 1e300;
        for (INT_PTR i = 0; i < profili.GetSize(); ++i)
            for (INT_PTR j = 0; j < profili[i]->GetSize(); ++j)
                d = std::min(d, std::fabs(profili[i]->GetAt(j)->DistanzaDaPunto(p)));
        return d;
    };
    std::vector<int> perDistanza(distanze.size(), 0);
    int rossi = 0, verdiFuori = 0, rossiFuori = 0, altri = 0;
    for (int y = 0; y < immagine.height(); ++y)
        for (int x = 0; x < immagine.width(); ++x) {
            const ColorePixel c = ColoreDi(immagine.pixel(x, y));
            if (c == ColorePixel::Sfondo || c == ColorePixel::Bianco) continue;
            if (c == ColorePixel::Altro) {
                ++altri;
                continue;
            }
            const CPuntoXYZ p = scala.SchermoAMondoInPunto(x, y);
            const double d = distanzaContorno(p);
            const bool dentro = inMateriale(p) || d <= tolleranza;
            if (c == ColorePixel::Rosso) {
                ++rossi;
                rossiFuori += !dentro;
                continue;
            }
            bool trovata = false;
            for (size_t k = 0; k < distanze.size() && !trovata; ++k)
                if (std::fabs(d - distanze[k]) <= tolleranza) {
                    ++perDistanza[k];
                    trovata = true;
                }
            verdiFuori += !dentro || !trovata;
        }
    EXPECT_EQ(altri, 0);
    EXPECT_EQ(rossiFuori, 0);
    EXPECT_EQ(verdiFuori, 0);
    EXPECT_GT(rossi, 100);
    for (size_t k = 0; k < distanze.size(); ++k) EXPECT_GT(perDistanza[k], 50) << "offset " << distanze[k];
    for (const CPuntoXYZ& p : puntiAsse) {
        int sx = 0, sy = 0;
        scala.MondoASchermoInteroDaPunto(p, &sx, &sy);
        bool rosso = false;
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx)
                if (immagine.valid(sx + dx, sy + dy))
                    rosso = rosso || ColoreDi(immagine.pixel(sx + dx, sy + dy)) == ColorePixel::Rosso;
        EXPECT_TRUE(rosso) << "asse in " << p.x << "," << p.y;
    }
}
} // namespace

TEST(GruppoDocumento, DistanzaZeroTuttoLAssePiatto)
{
    Profili p;
    p.Poligono(Rettangolo(0, 0, 10, 10));
    CVantrelDoc doc(false, false, false, false, true, true);
    RisultatoDocumento r;
    EXPECT_EQ(doc.CalcolaVoronoi(nullptr, 0, 0, p.lista, r.enti, false, false, false), 4);
    EXPECT_EQ(ContaConZ(r.enti, 0), 4);
}

TEST(GruppoDocumento, DistanzaPositivaAsseConQuoteEAnello)
{
    Profili p;
    p.Poligono(Rettangolo(0, 0, 10, 10));
    CVantrelDoc doc(false, false, false, false, true, true);
    RisultatoDocumento r;
    const int n = doc.CalcolaVoronoi(nullptr, 5, 2, p.lista, r.enti, false, false, true);
    ASSERT_EQ(n, 8);
    // Four axis pieces from z 0 to 2, then the 6-square at z 2.
    int asse = 0;
    for (INT_PTR i = 0; i < 4; ++i) {
        const GeometriaEnte& g = r.enti[i]->geometria;
        asse += g.Z1() == 0 && std::fabs(g.Z2() - 2) < 1e-9;
    }
    EXPECT_EQ(asse, 4);
    double perimetro = 0;
    for (INT_PTR i = 4; i < 8; ++i) {
        EXPECT_EQ(r.enti[i]->geometria.Z1(), 2);
        EXPECT_EQ(r.enti[i]->geometria.Z2(), 2);
        perimetro += r.enti[i]->geometria.lunghezza;
    }
    EXPECT_NEAR(perimetro, 24, 1e-9);
}

TEST(GruppoDocumento, SvuotaturaPassateFinoAllaProfondita)
{
    Profili p;
    p.Poligono(Rettangolo(0, 0, 10, 10));
    CVantrelDoc doc(false, false, false, false, true, true);
    PreparaLivelli(doc, 3);
    const int n = doc.OffsetVoronoi(5, 1, true, p.lista, 2);
    // Passes at 1, 2, 3 and 4 (none at the depth 5): squares of side 8, 6, 4, 2.
    CLivello* l = doc.TrovaLivello(2);
    ASSERT_TRUE(l);
    EXPECT_EQ(n, l->enti.GetSize());
    double perimetro = 0;
    for (INT_PTR i = 0; i < l->enti.GetSize(); ++i) {
        EXPECT_EQ(l->enti[i]->geometria.Z1(), 1);
        perimetro += l->enti[i]->geometria.lunghezza;
    }
    EXPECT_NEAR(perimetro, 4 * (8 + 6 + 4 + 2), 1e-6);
}

// The passes of a round pocket close into circles, which stay at the pass depth as every piece does.
TEST(GruppoDocumento, SvuotaturaCircolarePassateAllaProfondita)
{
    Profili p;
    p.Aggiungi({new CCerchio(CPuntoXYZ(0, 0, 0), 5)});
    CVantrelDoc doc(false, false, false, false, true, true);
    PreparaLivelli(doc, 3);
    const int n = doc.OffsetVoronoi(5, 1, true, p.lista, 2);
    CLivello* l = doc.TrovaLivello(2);
    ASSERT_TRUE(l);
    ASSERT_EQ(n, l->enti.GetSize());
    double raggi = 0;
    for (INT_PTR i = 0; i < l->enti.GetSize(); ++i) {
        const GeometriaEnte& g = l->enti[i]->geometria;
        EXPECT_EQ(l->enti[i]->Tipo(), ENTE_CERCHIO);
        EXPECT_EQ(g.Z1(), 1);
        EXPECT_EQ(g.Z2(), 1);
        raggi += std::fabs(g.raggio);
    }
    // Circles of radius 4, 3, 2 and 1.
    EXPECT_NEAR(raggi, 10, 1e-6);
}

TEST(GruppoDocumento, SenzaLivelloModificabileNiente)
{
    Profili p;
    p.Poligono(Rettangolo(0, 0, 10, 10));
    CVantrelDoc doc(false, false, false, false, true, true);
    PreparaLivelli(doc, 0);
    EXPECT_EQ(doc.OffsetVoronoi(5, 1, false, p.lista, 10), 0);
}

TEST(GruppoDocumento, ProfiloNelForoFaGruppoASe)
{
    Profili p;
    p.Poligono(Rettangolo(0, 0, 100, 100));
    p.Poligono(Rettangolo(20, 20, 80, 80));
    p.Poligono(Rettangolo(40, 40, 60, 60));
    CVantrelDoc doc(false, false, false, false, true, true);
    RisultatoDocumento r;
    ASSERT_GT(doc.CalcolaVoronoi(nullptr, 5, 0, p.lista, r.enti, false, false, false), 0);
    EXPECT_EQ(p.lista[0]->Profondita, -1);
    EXPECT_EQ(p.lista[1]->Profondita, 0);
    EXPECT_EQ(p.lista[2]->Profondita, -1);
    // The island's own axis: its centre is reached.
    bool centro = false;
    for (INT_PTR i = 0; i < r.enti.GetSize(); ++i) {
        const GeometriaEnte& g = r.enti[i]->geometria;
        centro = centro || std::hypot(g.x2 - 50, g.y2 - 50) < 1e-6 || std::hypot(g.x1 - 50, g.y1 - 50) < 1e-6;
    }
    EXPECT_TRUE(centro);
}

TEST(GruppoDocumento, ForoCheToccaIlContornoFaGruppoASe)
{
    // Touching the outer side, it is not nested: two outer profiles, each with its own axis.
    Profili p;
    p.Poligono(Rettangolo(0, 0, 20, 20));
    p.Poligono(Rettangolo(0, 5, 5, 10));
    CVantrelDoc doc(false, false, false, false, true, true);
    RisultatoDocumento r;
    EXPECT_GT(doc.CalcolaVoronoi(nullptr, 0, 0, p.lista, r.enti, false, false, false), 0);
    EXPECT_EQ(p.lista[0]->Profondita, -1);
    EXPECT_EQ(p.lista[1]->Profondita, -1);
}

TEST(GruppoDocumento, GruppoFallitoMostraIlCodice)
{
    MessaggiRegistrati messaggi;
    Profili p;
    p.Poligono({{0, 0}, {10, 0}, {10, 0}, {10, 10}, {0, 10}});
    CVantrelDoc doc(false, false, false, false, true, true);
    RisultatoDocumento r;
    EXPECT_EQ(doc.CalcolaVoronoi(nullptr, 0, 0, p.lista, r.enti, false, false, false), -1);
    ASSERT_EQ(messaggi.Testi().size(), 1u);
    EXPECT_EQ(messaggi.Testi()[0], "Voroni Error -1");
}

// A tracing that fails (a hole along the outer side leaves records that never close) does not
// fail the group: the size of the result comes back.
TEST(GruppoDocumento, TracciamentoFallitoNonFermaIlGruppo)
{
    Contorni c;
    c.Aggiungi(Rettangolo(0, 0, 20, 20), true);
    Contorni foro;
    foro.Aggiungi(Rettangolo(0, 5, 5, 10), false);
    Profili p;
    std::vector<CEnte*> fuori, dentro;
    for (CEnte* e : c.originali) fuori.push_back(e->Clona());
    for (CEnte* e : foro.originali) dentro.push_back(e->Clona());
    p.Aggiungi(fuori);
    p.Aggiungi(dentro);
    CVoronoi motore;
    RisultatoDocumento r;
    const int esito = CalcolaVoronoiGruppo(&motore, 0, 0, p.lista, r.enti, false, false, false);
    EXPECT_EQ(esito, r.enti.GetSize());
}

TEST(GruppoDocumento, SitiDiUnCerchioEDiUnForoCircolare)
{
    // Cut into quarters: 0-3 counter-clockwise outside, 3-0 clockwise for a hole.
    Profili p;
    p.Aggiungi({new CCerchio(CPuntoXYZ(0, 0, 0), 20)});
    p.Aggiungi({new CCerchio(CPuntoXYZ(0, 0, 0), 5)});
    CVoronoi motore;
    CArrayProfili gruppo;
    gruppo.Add(p.lista[0]);
    gruppo.Add(p.lista[1]);
    RisultatoDocumento r;
    EXPECT_GE(CalcolaVoronoiGruppo(&motore, 0, 3, gruppo, r.enti, false, false, false), 0);
    double raggi = 0;
    for (INT_PTR i = 0; i < r.enti.GetSize(); ++i) raggi += std::fabs(r.enti[i]->geometria.raggio);
    // Loops at 3: radius 17 outside, 8 around the hole, four quarters each.
    EXPECT_NEAR(raggi, 4 * 17 + 4 * 8, 1e-6);
}

TEST(GruppoDocumento, LineaCentraleDiUnContorno)
{
    CArrayProfili profili;
    std::vector<std::unique_ptr<CEnte>> enti;
    CProfilo* p = new CProfilo;
    for (const auto& s : {std::vector<double>{0, 0, 20, 0}, {20, 0, 20, 4}, {20, 4, 0, 4}, {0, 4, 0, 0}}) {
        enti.emplace_back(new CSegmento(s[0], s[1], 0, s[2], s[3], 0));
        p->Add(enti.back().get());
    }
    p->Ricalcola(TOLLERANZA_GEOMETRICA);
    profili.Add(p);
    CVantrelDoc doc(false, false, false, false, true, true);
    RisultatoDocumento r;
    ASSERT_EQ(doc.LineaCentraleVoronoi(profili, 0, r.enti), 5);
    EXPECT_EQ(profili.GetSize(), 0);
    bool mezzeria = false;
    for (INT_PTR i = 0; i < r.enti.GetSize(); ++i) {
        const GeometriaEnte& g = r.enti[i]->geometria;
        mezzeria = mezzeria || (std::fabs(g.y1 - 2) < 1e-9 && std::fabs(g.y2 - 2) < 1e-9 && std::fabs(g.x2 - g.x1) > 15);
    }
    EXPECT_TRUE(mezzeria);
}

// The driver reads one profile's orientation without its chord vertices; where it does, it must
// be Ricalcola's, on shapes whose arcs turn the chord polygon against the polygon of the ends.
TEST(GruppoDocumento, VersoSenzaCordeComeRicalcola)
{
    std::vector<std::vector<Vertice>> forme = {
        // Teeth as in the bench: the short way must be taken.
        {{100, 0, 0}, {45, 77.9, 0.05}, {-50, 86.6, 0}, {-100, 0, 0.05}, {-45, -77.9, 0}, {50, -86.6, 0.05}},
        // Thin: a clockwise bulge below outweighs the ends' small positive area.
        {{0, 0, -0.2}, {10, 0, 0}, {0, 0.5, 0}},
        {{0, 0, 0.2}, {10, 0, 0}, {0, 0.5, 0}},
        // Ends out and back: no area but the arcs'.
        {{0, 0, 0.1}, {10, 0, 0.1}},
        {{0, 0, 0.1}, {10, 0, -0.1}},
        {{0, 0, 1e-4}, {10, 0, -1e-4}},
        // Collinear ends.
        {{0, 0, 0}, {5, 0, 0}, {10, 0, 0}},
    };
    std::mt19937 caso(11);
    std::uniform_real_distribution<double> u(0, 1);
    const double bombature[] = {0.05, 0.3, 0.9, 1.5, -0.05, -0.3, -0.9};
    std::vector<bool> ordinarie(forme.size(), false);
    ordinarie[0] = true;
    for (int k = 0; k < 200; ++k) {
        const int n = 3 + k % 9;
        const double scala = k % 3 == 0 ? 1e-3 : k % 3 == 1 ? 1 : 1e4, spostamento = k % 4 == 0 ? 1e7 : 0;
        const double schiaccia = k % 5 == 0 ? 1e-4 : 1;
        std::vector<Vertice> v;
        for (int i = 0; i < n; ++i) {
            const double a = 2 * M_PI * (i + 0.4 * u(caso)) / n, r = scala * (0.5 + u(caso));
            v.push_back({spostamento + r * std::cos(a), spostamento + schiaccia * r * std::sin(a),
                         u(caso) < 0.5 ? bombature[static_cast<int>(u(caso) * 7)] : 0});
        }
        forme.push_back(v);
        ordinarie.push_back(spostamento == 0 && schiaccia == 1);
    }
    int senzaCorde = 0, casi = 0;
    for (const auto& forma : forme)
        for (bool antiorario : {true, false}) {
            Contorni c;
            c.Aggiungi(forma, antiorario);
            CProfilo* rapido = c.profilo.Clona();
            CProfilo* intero = c.profilo.Clona();
            rapido->Verso = 0;
            intero->Ricalcola(TOLLERANZA_GEOMETRICA);
            const bool ordinaria = ordinarie[static_cast<size_t>(&forma - forme.data())];
            casi += ordinaria;
            if (VersoSenzaCordeVoronoi(*rapido)) {
                senzaCorde += ordinaria;
                EXPECT_EQ(rapido->Verso, intero->Verso) << "shape " << (&forma - forme.data()) << " " << antiorario;
            } else {
                EXPECT_EQ(rapido->Verso, 0);
            }
            rapido->EliminaEnti();
            intero->EliminaEnti();
            delete rapido;
            delete intero;
        }
    // Ordinary outlines (not far from the origin, not flattened) take the short way.
    EXPECT_GT(senzaCorde, casi * 3 / 4);
}

// A lone outer profile that needs no turning is copied member by member: the caller's profile stays
// as it was, and the offset matches the one of the same outline given clockwise (copied and turned).
TEST(GruppoDocumento, ProfiloSoloCopiatoPerMembriComeGirato)
{
    std::vector<std::vector<Vertice>> forme = {
        {{100, 0, 0}, {45, 77.9, 0.05}, {-50, 86.6, 0}, {-100, 0, 0.05}, {-45, -77.9, 0}, {50, -86.6, 0.05}},
        {{0, 0, 0}, {40, 0, 0.2}, {40, 30, 0}, {0, 30, -0.1}},
        {{0, 0, 0}, {60, 0, 0}, {60, 20, 0}, {30, 35, 0}, {0, 20, 0}},
    };
    for (size_t k = 0; k < forme.size(); ++k) {
        CArrayEnti risultati[2];
        for (int verso = 0; verso < 2; ++verso) {
            Contorni c;
            c.Aggiungi(forme[k], verso == 0);
            c.profilo.Ricalcola(TOLLERANZA_GEOMETRICA);
            // A mark the driver would overwrite on the entities it works on.
            for (INT_PTR i = 0; i < c.profilo.GetSize(); ++i) c.profilo[i]->marca = c.originali[static_cast<size_t>(i)]->marca = 7;
            const int versoPrima = c.profilo.Verso;
            CArrayProfili gruppo;
            gruppo.Add(&c.profilo);
            CVoronoi motore;
            EXPECT_GT(CalcolaVoronoiGruppo(&motore, 0, -3, gruppo, risultati[verso], false, false, false), 0) << k;
            EXPECT_EQ(c.profilo.Verso, versoPrima) << k;
            ASSERT_EQ(c.profilo.GetSize(), static_cast<INT_PTR>(c.originali.size()));
            for (INT_PTR i = 0; i < c.profilo.GetSize(); ++i) {
                const ElementoGeometrico dopo = c.profilo[i]->geometria, prima = c.originali[i]->geometria;
                EXPECT_EQ(std::memcmp(&dopo, &prima, sizeof(ElementoGeometrico)), 0) << k << " " << i;
                EXPECT_EQ(c.profilo[i]->marca, c.originali[i]->marca) << k << " " << i;
            }
        }
        ASSERT_EQ(risultati[0].GetSize(), risultati[1].GetSize()) << k;
        for (INT_PTR i = 0; i < risultati[0].GetSize(); ++i) {
            const GeometriaEnte& a = risultati[0][i]->geometria;
            bool trovato = false;
            for (INT_PTR j = 0; j < risultati[1].GetSize() && !trovato; ++j) {
                const GeometriaEnte& b = risultati[1][j]->geometria;
                trovato = risultati[0][i]->Tipo() == risultati[1][j]->Tipo() && std::fabs(a.x1 - b.x1) < 1e-7 &&
                          std::fabs(a.y1 - b.y1) < 1e-7 && std::fabs(a.x2 - b.x2) < 1e-7 && std::fabs(a.y2 - b.y2) < 1e-7 &&
                          a.Z1() == 3 && b.Z1() == 3;
            }
            EXPECT_TRUE(trovato) << k << " " << i;
        }
        EliminaTuttiEnti(risultati[0]);
        EliminaTuttiEnti(risultati[1]);
    }
}

// One engine run again and again on lone profiles of changing size, its kept copies assigned
// afresh each time, gives what a new engine gives, and leaves the callers' profiles as they were.
TEST(GruppoDocumento, MotoreRiusatoComeNuovo)
{
    const std::vector<std::vector<Vertice>> forme = {
        {{100, 0, 0}, {45, 77.9, 0.05}, {-50, 86.6, 0}, {-100, 0, 0.05}, {-45, -77.9, 0}, {50, -86.6, 0.05}},
        // A notch down to the opposite side: the contour touches itself.
        {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {5.5, 10, 0}, {5, 0, 0}, {4.5, 10, 0}, {0, 10, 0}},
        {{0, 0, 0}, {40, 0, 0.2}, {40, 30, 0}, {0, 30, -0.1}},
    };
    auto esegui = [](CVoronoi& motore, const std::vector<Vertice>& forma, double d, std::vector<uint8_t>& uscita) {
        Contorni c;
        c.Aggiungi(forma, true);
        c.profilo.Ricalcola(TOLLERANZA_GEOMETRICA);
        CArrayProfili gruppo;
        gruppo.Add(&c.profilo);
        CArrayEnti r;
        const int esito = CalcolaVoronoiGruppo(&motore, 0, d, gruppo, r, false, false, false);
        uscita.assign(reinterpret_cast<const uint8_t*>(&esito), reinterpret_cast<const uint8_t*>(&esito + 1));
        for (INT_PTR i = 0; i < r.GetSize(); ++i) {
            const ElementoGeometrico el = r[i]->geometria;
            const uint8_t* g = reinterpret_cast<const uint8_t*>(&el);
            uscita.insert(uscita.end(), g, g + sizeof(ElementoGeometrico));
        }
        EliminaTuttiEnti(r);
        for (INT_PTR i = 0; i < c.profilo.GetSize(); ++i) {
            const ElementoGeometrico dopo = c.profilo[i]->geometria,
                                     prima = c.originali[static_cast<size_t>(i)]->geometria;
            EXPECT_EQ(std::memcmp(&dopo, &prima, sizeof(ElementoGeometrico)), 0);
        }
    };
    CVoronoi riusato;
    for (int giro = 0; giro < 2; ++giro)
        for (size_t k = 0; k < forme.size(); ++k)
            for (double d : {-1.0, 2.0}) {
                std::vector<uint8_t> a, b;
                esegui(riusato, forme[k], d, a);
                CVoronoi nuovo;
                esegui(nuovo, forme[k], d, b);
                EXPECT_EQ(a, b) << giro << " " << k << " " << d;
            }
}

// One offset searches the contacts only to its depth, and builds the whole engine again where a
// meeting below it may depend on deeper ones: its loops are the whole engine's either way (whose
// pieces are also cut where deeper contacts touch the contours).
TEST(GruppoDocumento, UnOffsetComeDalMotoreIntero)
{
    int rifatti = 0, fermi = 0;
    for (unsigned seme = 1; seme <= 40; ++seme)
        for (bool archi : {false, true})
            for (double d : {1.5, 4.0}) {
                auto forma = [&](Contorni& c) {
                    std::mt19937 caso(seme);
                    PoligonoCasuale(c, caso, archi);
                };
                Contorni ci, cf, cg;
                forma(ci);
                forma(cf);
                forma(cg);
                CVoronoi intero, fermo;
                ASSERT_TRUE(intero.Costruisci(ci.profilo, nullptr));
                ASSERT_TRUE(intero.Propaga(nullptr, d));
                CArrayEnti attesi;
                intero.EstraiAnelli(d, attesi, 0, nullptr);
                ASSERT_TRUE(fermo.Costruisci(cf.profilo, nullptr, d));
                const bool rifatto = !fermo.Propaga(nullptr, d);
                EXPECT_EQ(fermo.interaNecessaria, rifatto);
                (rifatto ? rifatti : fermi)++;
                // The driver on one profile per contour, the outer first.
                Profili p;
                for (int k = 0; k < cg.contorno; ++k) {
                    std::vector<CEnte*> membri;
                    for (CEnte* e : cg.originali)
                        if (e->marca == k) membri.push_back(e->Clona());
                    p.Aggiungi(membri);
                }
                CVoronoi motore;
                CArrayEnti r;
                ASSERT_GT(CalcolaVoronoiGruppo(&motore, 0, -d, p.lista, r, false, false, false), 0);
                const std::string dove = "seed " + std::to_string(seme) + " arcs " + std::to_string(archi) + " d " + std::to_string(d);
                // Rebuilt whole: the same pieces; else as many or fewer, with the same ends and length.
                if (rifatto) {
                    EXPECT_EQ(r.GetSize(), attesi.GetSize()) << dove;
                } else {
                    EXPECT_LE(r.GetSize(), attesi.GetSize()) << dove;
                }
                double la = 0, lr = 0;
                for (INT_PTR i = 0; i < attesi.GetSize(); ++i) la += attesi[i]->geometria.lunghezza;
                for (INT_PTR i = 0; i < r.GetSize(); ++i) {
                    const GeometriaEnte& g = r[i]->geometria;
                    lr += g.lunghezza;
                    EXPECT_EQ(g.Z1(), d);
                    for (const auto& [x, y] : {std::pair{g.x1, g.y1}, std::pair{g.x2, g.y2}}) {
                        bool trovato = false;
                        for (INT_PTR j = 0; j < attesi.GetSize() && !trovato; ++j) {
                            const GeometriaEnte& a = attesi[j]->geometria;
                            trovato = std::hypot(a.x1 - x, a.y1 - y) < 1e-7 || std::hypot(a.x2 - x, a.y2 - y) < 1e-7;
                        }
                        EXPECT_TRUE(trovato) << dove << " piece " << i;
                    }
                }
                EXPECT_NEAR(lr, la, 1e-7 * la) << dove;
                EliminaTuttiEnti(attesi);
                EliminaTuttiEnti(r);
            }
    // Both ways were taken.
    EXPECT_GT(rifatti, 0);
    EXPECT_GT(fermi, 0);
}

TEST(Immagini, AsseRossoEOffsetVerdi)
{
    struct Figura
    {
        const char* file;
        std::function<void(Profili&)> forma;
        std::vector<double> distanze;  // the offsets that fit in the shape
        std::vector<CPuntoXYZ> asse;   // points of the axis
    };
    auto stella = [](Profili& p) {
        std::vector<Vertice> v;
        for (int i = 0; i < 10; ++i) {
            const double a = M_PI * i / 5 + M_PI / 2, r = i % 2 ? 18.0 : 45.0;
            v.push_back({r * std::cos(a), r * std::sin(a)});
        }
        p.Poligono(v);
        p.lista[0]->RaccordaSpigoli(3, 179, false, false);
        p.lista[0]->Ricalcola(TOLLERANZA_GEOMETRICA);
    };
    auto lastra = [](Profili& p) {
        p.Poligono({{0, 0}, {120, 0}, {120, 50}, {90, 80}, {0, 80}});
        p.Poligono(Rettangolo(15, 15, 40, 35));
        p.Aggiungi({new CCerchio(CPuntoXYZ(75, 35, 0), 12)});
        p.Poligono({{20, 55}, {45, 50}, {30, 68}});
    };
    auto lettera = [](Profili& p) {
        // A "D": a stem and a half-round bowl, with its counter.
        p.Aggiungi({new CSegmento(0, 0, 0, 20, 0, 0), new CArco(20, 30, 0, 30, -M_PI / 2, M_PI / 2),
                    new CSegmento(20, 60, 0, 0, 60, 0), new CSegmento(0, 60, 0, 0, 0, 0)});
        p.Aggiungi({new CSegmento(10, 10, 0, 10, 50, 0), new CSegmento(10, 50, 0, 20, 50, 0),
                    new CArco(20, 30, 0, -20, -M_PI / 2, M_PI / 2), new CSegmento(20, 10, 0, 10, 10, 0)});
    };
    // The slab: between its bottom edge and the square hole; the star: its five branches meet at
    // the centre; the letter: the middle of its stem, 10 wide (only offsets 2 and 4 fit).
    const Figura figure[] = {
        {"voronoi_lastra.png", lastra, {2, 4, 6, 8}, {CPuntoXYZ(27.5, 7.5, 0)}},
        {"voronoi_stella.png", stella, {2, 4, 6, 8}, {CPuntoXYZ(0, 0, 0)}},
        {"voronoi_lettera.png", lettera, {2, 4}, {CPuntoXYZ(5, 30, 0), CPuntoXYZ(20, 5, 0)}},
    };
    for (const Figura& f : figure) {
        SCOPED_TRACE(f.file);
        Profili p;
        f.forma(p);
        CVantrelDoc doc(false, false, false, false, true, true);
        PreparaLivelli(doc, 3);
        for (INT_PTR i = 0; i < p.lista.GetSize(); ++i)
            for (INT_PTR j = 0; j < p.lista[i]->GetSize(); ++j) {
                CEnte* c = p.lista[i]->GetAt(j)->Clona();
                c->ImpostaColoreRGB(255, 255, 255);
                doc.AggiungiEnteAlLivello(c, 0);
            }
        RisultatoDocumento asse;
        ASSERT_GT(doc.CalcolaVoronoi(nullptr, 0, 0, p.lista, asse.enti, false, false, true), 0);
        for (INT_PTR i = 0; i < asse.enti.GetSize(); ++i) {
            asse.enti[i]->ImpostaColoreRGB(255, 0, 0);
            doc.AggiungiEnteAlLivello(asse.enti[i], 1);
        }
        asse.enti.RemoveAll();
        for (double d : {2.0, 4.0, 6.0, 8.0}) {
            RisultatoDocumento anelli;
            doc.CalcolaVoronoi(nullptr, 0, -d, p.lista, anelli.enti, false, false, true);
            for (INT_PTR i = 0; i < anelli.enti.GetSize(); ++i) {
                // Flat: the view draws heights as tool circles.
                anelli.enti[i]->geometria.ImpostaZEstremi(0, 0);
                anelli.enti[i]->Ricalcola();
                anelli.enti[i]->ImpostaColoreRGB(0, 255, 0);
                doc.AggiungiEnteAlLivello(anelli.enti[i], 2);
            }
            anelli.enti.RemoveAll();
        }
        const QImage immagine = SalvaImmagine(doc, f.file);
        VerificaImmagineVoronoi(immagine, doc.scalaDocumento, p.lista, f.distanze, f.asse);
    }
}

// A region whose shorter side is at most 1 leaves the progress bar with a finite position.
TEST(GruppoDocumento, AvanzamentoSuRegionePiccola)
{
    for (double lato : {0.5, 1.0, 2.0}) {
        Contorni c;
        c.Aggiungi(Rettangolo(0, 0, lato, lato), true);
        CVoronoi v;
        CDialogoAvanzamento dialogo;
        dialogo.Apri(100, "");
        ASSERT_TRUE(v.Costruisci(c.profilo, &dialogo));
        ASSERT_TRUE(v.Propaga(&dialogo));
        EXPECT_EQ(dialogo.Posizione(), 100);
        dialogo.Chiudi();
    }
}
