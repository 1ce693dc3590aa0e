/*
 * Checks the geometric entities through their results: which inputs make a valid one, how they
 * measure, divide and overlap, and what survives cloning, saving and loading. Validity is read
 * from Tipo(), which gives 0 for an entity with unusable geometry. Divisions fill an array with
 * new entities that the test must delete before using the array again. Tests that need predictable
 * text extents install MisuraFissa as the shared measuring function and put nullptr back at the
 * end, since later tests would otherwise inherit it; the pool test likewise restores the pool
 * switch.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <thread>
#include <vector>

#include "Supporto.h"
#include "entities/CArco.h"
#include "entities/CCerchio.h"
#include "entities/CPunto.h"
#include "entities/CRetta.h"
#include "entities/CSegmento.h"
#include "entities/CTesto.h"
#include "platform/core/PoolOggetti.h"

#include <QGuiApplication>

// Handed out as void* so that the caller needs no Qt type. argc is taken by reference because
// QGuiApplication keeps referring to it, so both arguments must outlive the application.
void* CreaApplicazioneTest(int& argc, char** argv) { return new QGuiApplication(argc, argv); }
// The cast back to the real type is needed for the destructor to run; deleting a void* would be
// undefined.
void DistruggiApplicazioneTest(void* a) { delete static_cast<QGuiApplication*>(a); }

namespace {
// Stands in for a real font measure: 48 units a character whatever the font or style, so ten
// characters give 480. strlen needs a non-null testo.
bool MisuraFissa(const char*, int, const char* testo, int* larghezza, int* discesa, int* cella)
{
    *larghezza = 48 * static_cast<int>(std::strlen(testo));
    *discesa = 20;
    *cella = 110;
    return true;
}

// Saves e, loads the bytes into a default-made T and saves that again. Equal bytes show that what
// the archive stores survives the round trip; fields the archive leaves out are not compared.
template <class T>
void VerificaArchivio(T& e, size_t byteAttesi)
{
    std::vector<BYTE> b = ByteArchivio(e);
    EXPECT_EQ(b.size(), byteAttesi) << e.GetRuntimeClass()->m_lpszClassName;
    T r;
    CaricaDaByte(r, b);
    EXPECT_EQ(ByteArchivio(r), b) << e.GetRuntimeClass()->m_lpszClassName;
    EXPECT_EQ(r.Tipo(), e.Tipo());
}
} // namespace

TEST(Entita, Validita)
{
    // The limits are tried on both sides: a circle of radius 5e8 is valid and one of 5.0000001e8
    // is not. A segment 2e9 long is invalid, while one with 2e9 as a height is valid, and a
    // negative arc radius is accepted. Three points in line give no circle.
    struct Caso
    {
        std::unique_ptr<CEnte> e;
        int tipo;
    };
    Caso casi[] = {
        {std::make_unique<CPunto>(1, 2), ENTE_PUNTO},
        {std::make_unique<CPunto>(2e9, 0), 0},
        {std::make_unique<CSegmento>(0, 0, 0, 10, 0, 0), ENTE_SEGMENTO},
        {std::make_unique<CSegmento>(0, 0, 0, 0.000005, 0, 0), 0},
        {std::make_unique<CSegmento>(0, 0, 0, 2e9, 0, 0), 0},
        {std::make_unique<CSegmento>(0, 0, 2e9, 1, 0, 0), ENTE_SEGMENTO},
        {std::make_unique<CArco>(0, 0, 0, 0.0001, 0, 1), 0},
        {std::make_unique<CArco>(0, 0, 0, 6e8, 0, 1), 0},
        {std::make_unique<CArco>(2e9, 0, 0, 1, 0, 1), 0},
        {std::make_unique<CArco>(0, 0, 0, -3, 0, 1), ENTE_ARCO},
        {std::make_unique<CCerchio>(0, 0, 0, 0.0001), 0},
        {std::make_unique<CCerchio>(0, 0, 0, 5e8), ENTE_CERCHIO},
        {std::make_unique<CCerchio>(0, 0, 0, 5.0000001e8), 0},
        {std::make_unique<CCerchio>(CPuntoXYZ(0, 0), CPuntoXYZ(1, 1), CPuntoXYZ(2, 2)), 0},
        {std::make_unique<CRetta>(CPuntoXYZ(0, 0), CPuntoXYZ(10, 0)), ENTE_RETTA},
        {std::make_unique<CRetta>(CPuntoXYZ(0, 0), CPuntoXYZ(0.0001, 0)), 0},
        {std::make_unique<CSemiRetta>(CPuntoXYZ(2e9, 0), 0.0), 0},
        {std::make_unique<CSemiRetta>(CPuntoXYZ(1, 2), MEZZO_PI), ENTE_SEMIRETTA},
    };
    for (size_t i = 0; i < std::size(casi); ++i) EXPECT_EQ(casi[i].e->Tipo(), casi[i].tipo) << i;
    // The three points run clockwise, from the right through the bottom to the left, and the sign
    // of the radius records that sense.
    CCerchio orario(CPuntoXYZ(1, 0), CPuntoXYZ(0, -1), CPuntoXYZ(-1, 0));
    EXPECT_LT(orario.geometria.raggio, 0);
}

TEST(Entita, PuntiEQuote)
{
    CSegmento s(0, 0, 0, 10, 0, 4);
    CPuntoXYZ p;
    // A quarter of the way along, x is 10 / 4 = 2.5 and the height, rising from 0 to 4, is 1.
    s.PuntoAParametro(0.25, p);
    EXPECT_NEAR(p.x, 2.5, 1e-12);
    EXPECT_NEAR(p.z, 1, 1e-12);
    // Points beyond the ends are held to them: x = -5 counts as 0 and x = 15 as the full length of
    // 10.
    EXPECT_NEAR(s.LunghezzaFinoA(CPuntoXYZ(-5, 3)), 0, 1e-12);
    EXPECT_NEAR(s.LunghezzaFinoA(CPuntoXYZ(15, 3)), 10, 1e-12);

    // With a negative radius the arc runs clockwise from π/2 down to 0, so it starts at (0, 2) and
    // the length as far as (2, 0) is the whole arc, 2 · π/2 = π.
    CArco orario(0, 0, 0, -2, 0, MEZZO_PI);
    EXPECT_NEAR(orario.LunghezzaFinoA(CPuntoXYZ(2, 0)), PI_GRECO, 1e-9);
    CArco antiorario(0, 0, 0, 2, 0, MEZZO_PI);
    orario.PuntoIniziale(p);
    EXPECT_NEAR(p.y, 2, 1e-9);
    antiorario.PuntoIniziale(p);
    EXPECT_NEAR(p.x, 2, 1e-9);
    // The same points in either sense.
    EXPECT_TRUE(orario.Coincide(&antiorario, 1e-6));
    // The clone belongs to the test, which deletes it below; Inverti changes the clone and leaves
    // orario as it was.
    CEnte* inverso = orario.Clona();
    inverso->Inverti();
    EXPECT_TRUE(inverso->Coincide(&antiorario, 1e-6));
    delete inverso;

    // Tangent from (0, 10) to the circle of radius 5: the pick chooses the side.
    CCerchio k(0, 0, 0, 5);
    // The tangent point has y = 5² / 10 = 2.5 and x = ±√(25 - 6.25) = ±4.330127.
    CSegmento t1(CPuntoXYZ(0, 10), &k, CPuntoXYZ(6, 3)), t2(CPuntoXYZ(0, 10), &k, CPuntoXYZ(-6, 3));
    EXPECT_NEAR(t1.geometria.x2, 4.330127, 1e-6);
    EXPECT_NEAR(t1.geometria.y2, 2.5, 1e-6);
    EXPECT_NEAR(t2.geometria.x2, -4.330127, 1e-6);

    CSegmento base(0, 0, 0, 10, 0, 0);
    // The pick at y = -3 chooses the side and the last argument the distance, so the parallel lies
    // at y = -2 and not at -3.
    CSegmento parallelo(&base, CPuntoXYZ(5, -3), 2);
    EXPECT_NEAR(parallelo.geometria.y1, -2, 1e-9);
    EXPECT_NEAR(parallelo.geometria.x2, 10, 1e-9);

    CRetta asse(CPuntoXYZ(0, 0), CPuntoXYZ(10, 0));
    // Again the pick gives just the side: the line lies 5 below the axis, through (7, -5).
    CRetta r(&asse, CPuntoXYZ(3, -1), 5.0);
    EXPECT_NEAR(r.DistanzaDaPunto(CPuntoXYZ(7, -5)), 0, 1e-9);
    double a = 0;
    CSemiRetta h(CPuntoXYZ(1, 2), PI_GRECO / 6);
    h.AngoloTangente(0, a);
    EXPECT_NEAR(a, 0.5235987755982988, 1e-12);
}

TEST(Entita, Divisioni)
{
    CArrayEnti pezzi;
    CSegmento s(0, 0, 0, 10, 0, 0);
    // Pieces are equal and their count is whole, so a step of 3 over 10 gives 3 pieces of 3.33
    // rather than three of 3 and a remainder.
    s.DividiInSegmentiPasso(pezzi, 3);
    ASSERT_EQ(pezzi.GetSize(), 3);
    EXPECT_NEAR(pezzi[1]->geometria.lunghezza, 10.0 / 3, 1e-9);
    EliminaTuttiEnti(pezzi);
    // A step longer than the segment still gives one piece.
    s.DividiInSegmentiPasso(pezzi, 25);
    EXPECT_EQ(pezzi.GetSize(), 1);
    EliminaTuttiEnti(pezzi);
    // A step tiny against the length gives a bounded count.
    s.DividiInSegmentiPasso(pezzi, 1e-300);
    EXPECT_LE(pezzi.GetSize(), 1000000);
    EliminaTuttiEnti(pezzi);

    CArco a(0, 0, 0, 0, 5, 0, PI_GRECO);
    // The arc now climbs from 0 to 4, so each of its four pieces rises by 1 and the first and
    // third end at 1 and 3. Ricalcola follows because the geometry was changed directly.
    a.geometria.ImpostaZ2(4);
    a.Ricalcola();
    a.DividiInSegmenti(pezzi, 4);
    ASSERT_EQ(pezzi.GetSize(), 4);
    EXPECT_NEAR(pezzi[0]->geometria.Z2(), 1, 1e-9);
    EXPECT_NEAR(pezzi[2]->geometria.Z2(), 3, 1e-9);
    EliminaTuttiEnti(pezzi);
    a.DividiInSegmentiPasso(pezzi, 1e-12);
    EXPECT_LE(pezzi.GetSize(), MAX_PEZZI_DIVISIONE);
    EliminaTuttiEnti(pezzi);
    a.DividiInParti(pezzi, 3, 0);
    ASSERT_EQ(pezzi.GetSize(), 3);
    double somma = 0;
    for (INT_PTR i = 0; i < pezzi.GetSize(); ++i) somma += pezzi[i]->geometria.lunghezza;
    EXPECT_NEAR(somma, a.geometria.lunghezza, 1e-9);
    EliminaTuttiEnti(pezzi);

    CCerchio c(0, 0, 0, 0.5);
    // The refused call is expected to add no pieces, which is why pezzi is not cleared before the
    // next division.
    EXPECT_FALSE(c.DividiInSegmentiPasso(pezzi, 2));
    CCerchio k(0, 0, 0, 3);
    k.DividiInParti(pezzi, 4, 0);
    ASSERT_EQ(pezzi.GetSize(), 4);
    // Four parts of a full turn span a quarter each, less 1e-7 radians.
    EXPECT_NEAR(pezzi[0]->geometria.angolo2 - pezzi[0]->geometria.angolo1, MEZZO_PI - 1e-7, 1e-9);
    EliminaTuttiEnti(pezzi);
}

// A circle divided within a tolerance never leaves the circle by more than it, and takes the
// fewest chords that do so: one more than pi over the half angle a chord may span.
TEST(Entita, CerchioInCordeEntroLaTolleranza)
{
    const struct
    {
        double raggio, tolleranza;
        // For radius 1 and tolerance 0.25 the half angle is acos(0.75) = 0.7227; π / 0.7227 is
        // 4.35, so 5 chords. With a tolerance equal to the radius or larger the count stays at 3.
        int corde;
    } casi[] = {{1, 0.25, 5},   {10, 0.1, 23},  {100, 0.05, 100}, {10, 8, 3},      {-10, 8, 3},    {10, 30, 3},
                {3, 0.001, 122}, {0.5, 0.2, 4}, {1000, 0.01, 703}, {-7.5, 0.07, 23}, {2, 2, 3}};
    for (const auto& c : casi) {
        SCOPED_TRACE(testing::Message() << "R " << c.raggio << " tol " << c.tolleranza);
        CCerchio cerchio(4, -2, 0, c.raggio);
        CArrayEnti pezzi;
        ASSERT_TRUE(cerchio.DividiInSegmentiPasso(pezzi, c.tolleranza));
        EXPECT_EQ(pezzi.GetSize(), c.corde);
        // The sign of the radius gives the sense of the circle alone, so distances use its
        // absolute value.
        const double r = std::fabs(c.raggio);
        double scostamento = 0;
        for (INT_PTR i = 0; i < pezzi.GetSize(); ++i) {
            const GeometriaEnte& g = pezzi[i]->geometria;
            EXPECT_NEAR(std::hypot(g.x1 - 4, g.y1 + 2), r, 1e-9);
            // A chord is farthest from its circle at the midpoint, so the radius less the
            // midpoint's distance from the centre (4, -2) is the largest deviation of that piece.
            scostamento = std::max(scostamento, r - std::hypot((g.x1 + g.x2) / 2 - 4, (g.y1 + g.y2) / 2 + 2));
            if (i > 0) {
                EXPECT_NEAR(std::hypot(pezzi[i - 1]->geometria.x2 - g.x1, pezzi[i - 1]->geometria.y2 - g.y1), 0, 1e-9);
            }
        }
        EXPECT_LE(scostamento, c.tolleranza);
        // One chord fewer would leave the circle by more.
        EXPECT_GT(r * (1 - std::cos(PI_GRECO / (c.corde - 1))), std::min(c.tolleranza, r - 1e-12));
        EliminaTuttiEnti(pezzi);
    }
}

TEST(Entita, Sovrapposizioni)
{
    CSegmento s(0, 0, 0, 10, 0, 0);
    struct Caso
    {
        double x1, y1, x2, y2;
        // 0 means no overlap, also when the segments merely touch at an end; 1 a partial one, 2
        // the same extent, 3 this entity inside the other, 4 the other inside this one.
        int atteso;
    };
    const Caso casi[] = {{2, 0, 5, 0, 4}, {5, 0, 15, 0, 1}, {10, 0, 20, 0, 0}, {0, 0, 10, 0, 2}, {0, 0, 10, 0.1, 0}};
    for (const Caso& c : casi) {
        CSegmento o(c.x1, c.y1, 0, c.x2, c.y2, 0);
        EXPECT_EQ(s.Sovrapposizione(&o, 0.001), c.atteso) << c.x1 << "," << c.x2;
    }
    CArco a(0, 0, 0, 5, PI_GRECO / 4, 3 * PI_GRECO / 4), b(0, 0, 0, 5, 0, PI_GRECO), c(0, 0, 0, 5, 0, MEZZO_PI);
    EXPECT_EQ(a.Sovrapposizione(&a, 0.001), 2);
    EXPECT_EQ(a.Sovrapposizione(&b, 0.001), 3);
    EXPECT_EQ(b.Sovrapposizione(&a, 0.001), 4);
    // c lies within b but shares its start, and this counts as partial, 1, rather than as inside,
    // 3.
    EXPECT_EQ(c.Sovrapposizione(&b, 0.001), 1);
}

TEST(Entita, FormeDArchivio)
{
    CPunto p(1, 2, 3);
    p.geometria.flag = 0x20000000;
    // The sizes are written as 44 bytes common to the kinds tested here plus the kind's own part.
    VerificaArchivio(p, 44 + 28);
    CSegmento s(1, 2, 3, 4, 5, 6);
    s.geometria.flag = FLAG_AUSILIARIO;
    VerificaArchivio(s, 44 + 52);
    CSegmento sr;
    CaricaDaByte(sr, ByteArchivio(s));
    // The byte comparison does not look at the loaded fields, so the flag is read from the object
    // as well.
    EXPECT_EQ(sr.geometria.flag, FLAG_AUSILIARIO);
    CRetta r(CPuntoXYZ(0, 0), CPuntoXYZ(3, 4));
    VerificaArchivio(r, 44 + 24);
    CSemiRetta h(CPuntoXYZ(1, 2, 3), 0.5);
    VerificaArchivio(h, 44 + 48);
    CArco a(1, 2, 3, 4, -2, 0.5, 2);
    VerificaArchivio(a, 44 + 64);
    CCerchio k(1, 2, 3, -4);
    VerificaArchivio(k, 44 + 32);
    ImpostaMisuraTesto(MisuraFissa);
    // The text itself has no archive form.
    CTesto t(0, 0, "", "Arial", 400, 1, 10);
    // 5 doubles, the font name (length byte and 5 characters), 3 ints.
    VerificaArchivio(t, 44 + 40 + 6 + 12);
    ImpostaMisuraTesto(nullptr);
}

// A text's face name is one shared entry per name, whichever thread or way (made, copied,
// assigned, loaded) set it; a copy keeps it when the source changes.
TEST(Entita, NomiFontCondivisi)
{
    ImpostaMisuraTesto(MisuraFissa);
    // The second name is joined at run time, so sharing has to go by the characters and not by the
    // address of a literal.
    CTesto a(0, 0, "a", "Arial", 400, 0, 10), b(0, 0, "b", CString("Ari") + "al", 400, 0, 10);
    EXPECT_EQ(a.nomeFont, b.nomeFont);
    // Equal addresses show one shared entry, which equal text alone would not.
    EXPECT_EQ(&static_cast<const CString&>(a.nomeFont), &static_cast<const CString&>(b.nomeFont));
    CTesto c(a);
    // Assigning moves a to another entry and leaves the shared one unchanged, so c still reads
    // Arial.
    a.nomeFont = "Courier New";
    EXPECT_STREQ(c.nomeFont.GetString(), "Arial");
    EXPECT_STREQ(a.nomeFont.GetString(), "Courier New");
    EXPECT_FALSE(a.nomeFont == c.nomeFont);
    c.nomeFont.Empty();
    EXPECT_TRUE(c.nomeFont.IsEmpty());
    // A null face name and an emptied one lead to the same empty name.
    EXPECT_EQ(c.nomeFont, CTesto(0, 0, "x", nullptr, 400, 0, 10).nomeFont);
    CTesto caricato(0, 0, "z", "", 400, 0, 10);
    CaricaDaByte(caricato, ByteArchivio(a));
    EXPECT_EQ(caricato.nomeFont, a.nomeFont);
    // Threads making texts of the same faces at once get the same entries.
    std::vector<const CString*> visti(8 * 3);
    std::vector<std::thread> fili;
    for (int f = 0; f < 8; ++f)
        fili.emplace_back([f, &visti] {
            const char* const facce[] = {"Faccia di prova A", "Faccia di prova B", "Arial"};
            for (int i = 0; i < 300; ++i) {
                NomeFontCondiviso n(facce[i % 3]);
                // The first three passes record the entries; the remaining 297 keep the threads
                // competing for the same names.
                if (i < 3) visti[static_cast<size_t>(f * 3 + i)] = &static_cast<const CString&>(n);
            }
        });
    // The joins must come before the comparisons: until then the threads may still be writing to
    // visti.
    for (std::thread& t : fili) t.join();
    for (int f = 1; f < 8; ++f)
        for (int i = 0; i < 3; ++i) EXPECT_EQ(visti[static_cast<size_t>(f * 3 + i)], visti[static_cast<size_t>(i)]);
    EXPECT_EQ(visti[2], &static_cast<const CString&>(b.nomeFont));
    ImpostaMisuraTesto(nullptr);
}

TEST(Entita, TestoMisuratoETrasformato)
{
    ImpostaMisuraTesto(MisuraFissa);
    CTesto t(0, 0, "0123456789", "Arial", 400, 0, 10);
    EXPECT_NEAR(t.ingombro.xmax, 50, 1e-9);
    EXPECT_NEAR(t.ingombro.ymax, 10, 1e-9);
    EXPECT_NEAR(t.geometria.lunghezza, 10, 1e-9);
    Trasformazione tr;
    // The transformation is initialised before the scale is set on it; a scale of 2 then takes the
    // height from 10 to 20.
    InizializzaTrasformazione(&tr);
    ImpostaScalaTrasformazione(&tr, 2, 2);
    EXPECT_TRUE(t.Trasforma(tr));
    EXPECT_NEAR(t.altezza, 20, 1e-9);
    EXPECT_EQ(t.Tipo(), ENTE_TESTO);
    CTesto vuoto(0, 0, nullptr, "Arial", 400, 0, 10);
    EXPECT_NEAR(vuoto.geometria.lunghezza, 0, 1e-12);
    ImpostaMisuraTesto(nullptr);
}

// The screen measures kept per face, style and string give every text exactly the extents a
// fresh measure gives, filling the store and once it is warm.
TEST(Entita, TestiMisuratiUnaVoltaComeMisuratiOgniVolta)
{
    ImpostaMisuraTesto(nullptr);
    const char* const facce[] = {"Arial", "Times New Roman", "Courier New", "", "Nessun font così"};
    const char* const testi[] = {"", " ", "Pezzo 12", "P1-3", "WWWWiiii", "\xC0\xE8\xF6\x80 \xA9", "riga lunga di prova 0123456789"};
    auto misura = [&] {
        // The loops run in a fixed order over 5 faces, 8 styles and 7 strings, so the 280 results
        // of two runs can be compared index by index.
        std::vector<ElementoGeometrico> g;
        for (const char* f : facce)
            for (int stile = 0; stile < 8; ++stile)
                for (const char* t : testi) {
                    CTesto testo(1.5, -2, t, f, 400, stile, 7.25);
                    g.push_back(testo.geometria);
                }
        return g;
    };
    ImpostaMisureTestoRicordate(false);
    const std::vector<ElementoGeometrico> fresche = misura();
    ImpostaMisureTestoRicordate(true);
    for (int giro = 0; giro < 2; ++giro) {
        const std::vector<ElementoGeometrico> ricordate = misura();
        ASSERT_EQ(ricordate.size(), fresche.size());
        for (size_t i = 0; i < fresche.size(); ++i) {
            const ElementoGeometrico &a = ricordate[i], &b = fresche[i];
            // The doubles are compared exactly, without a tolerance, because a remembered measure
            // must lead to the same values as a fresh one.
            EXPECT_TRUE(a.tipo == b.tipo && a.z1 == b.z1 && a.xc == b.xc && a.yc == b.yc && a.xmin == b.xmin &&
                        a.xmax == b.xmax && a.ymin == b.ymin && a.ymax == b.ymax && a.lunghezza == b.lunghezza)
                << giro << " " << i;
        }
    }
    // Widths differ between faces and strings: the measure is a real one.
    EXPECT_NE(fresche[2].xmax, fresche[3].xmax);
}

// Entities of every kind come from the object pool while it is on, whichever way they are made
// (new, nothrow new, copies, the class table), and go back through any base pointer, also after
// the pool was turned off; those made with it off stay heap objects.
TEST(Entita, EntitaDalPoolEResePerQualsiasiBase)
{
    ImpostaMisuraTesto(MisuraFissa);
    const bool prima = pool::Attivo();
    for (const bool acceso : {true, false}) {
        pool::ImpostaAttivo(acceso);
        std::vector<CEnte*> enti = {new CPunto(1, 2),
                                    new (std::nothrow) CSegmento(0, 0, 0, 1, 1, 0),
                                    new CArco(0, 0, 0, 2, 0.1, 1),
                                    new CCerchio(0, 0, 0, 1),
                                    new CRetta(1, 0, 0),
                                    new CSemiRetta(CPuntoXYZ(0, 0), 0.5),
                                    new CTesto(0, 0, "Pezzo", "Arial", 400, 0, 5)};
        const size_t fatti = enti.size();
        // fatti is fixed beforehand because the vector grows inside the loop, and elements are
        // reached by index because push_back may move them.
        for (size_t i = 0; i < fatti; ++i) enti.push_back(enti[i]->Clona());
        enti.push_back(static_cast<CEnte*>(RUNTIME_CLASS(CSegmento)->CreateObject()));
        for (CEnte* e : enti) {
            ASSERT_NE(e, nullptr);
            EXPECT_EQ(pool::DelPool(e), acceso) << e->GetRuntimeClass()->m_lpszClassName;
        }
        // The switch is flipped before the deletes, so an entity has to go back where it came from
        // and not where the current setting points.
        pool::ImpostaAttivo(!acceso);
        for (size_t i = 0; i < enti.size(); ++i) {
            // Deleting through CObject* and CEnte* in turn covers both bases for the mixed kinds
            // in the list.
            if (i % 2) delete static_cast<CObject*>(enti[i]);
            else delete enti[i];
        }
    }
    // The pool switch is shared by the whole program, so the setting found at the start is put
    // back.
    pool::ImpostaAttivo(prima);
    ImpostaMisuraTesto(nullptr);
}
