#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "Supporto.h"
#include "entities/CArco.h"
#include "entities/CCerchio.h"
#include "entities/CPunto.h"
#include "entities/CSegmento.h"
#include "entities/CTesto.h"
#include "geometry/CScala.h"
#include "platform/gdi/DCRegistratore.h"


TEST(CEnte, StatoDiBase)
{
    CEnte e;
    EXPECT_EQ(e.Tipo(), 0);
    EXPECT_EQ(e.Spessore(), 1);
    EXPECT_EQ(e.Colore(), 0u);
    CScala s;
    CDCRegistratore dc;
    EXPECT_TRUE(e.DisegnaSePiccolo(&dc, s));
    EXPECT_TRUE(dc.Record().empty());

    CSegmento seg(0, 0, 0, 10, 0, 0);
    seg.Cancella(true);
    EXPECT_EQ(seg.Tipo(), 131072);
    seg.Cancella(true);
    EXPECT_EQ(seg.Tipo(), 131072);
    // A recompute while erased keeps the entity erased.
    seg.Ricalcola();
    EXPECT_EQ(seg.Tipo(), 131072);
    seg.Cancella(false);
    EXPECT_EQ(seg.Tipo(), 2);

    EXPECT_EQ(seg.ImpostaSpessore(5), 1);
    EXPECT_EQ(seg.ImpostaSpessore(0), 5);
    EXPECT_EQ(seg.Spessore(), 1);
}

TEST(CEnte, ColoreDaIndiceDelFile)
{
    CSegmento s(0, 0, 0, 10, 0, 0);
    s.ImpostaAttributoIntero(ATTRIBUTO_INDICE_COLORE, 9);
    s.ImpostaColore(0x0000FF);
    EXPECT_EQ(s.Colore(), 0xFF0000u);
    EXPECT_EQ(s.TipoAttributo(ATTRIBUTO_INDICE_COLORE), 0);
    s.ImpostaColore(0x0000FF);
    EXPECT_EQ(s.Colore(), 0x0000FFu);
    // An index outside the table is dropped and the colour given is kept.
    for (int indice : {-1, 16, 1000000}) {
        s.ImpostaAttributoIntero(ATTRIBUTO_INDICE_COLORE, indice);
        s.ImpostaColore(0x123456);
        EXPECT_EQ(s.Colore(), 0x123456u) << indice;
        EXPECT_EQ(s.TipoAttributo(ATTRIBUTO_INDICE_COLORE), 0);
    }
}

TEST(CEnte, RipristinaAttributiAlterna)
{
    CSegmento s(0, 0, 0, 10, 0, 0);
    s.ImpostaColore(0x0000FF);
    s.RipristinaAttributi(true, false, false);
    EXPECT_EQ(s.Colore(), 0u);
    s.RipristinaAttributi(true, false, false);
    EXPECT_EQ(s.Colore(), 0x0000FFu);
}

// The values saved by the setters live outside the entity's record: each setter saves the value
// it replaces, copies and clones carry the three, and the attribute table sits beside them.
TEST(CEnte, ValoriSalvatiDaiSetter)
{
    struct Caso
    {
        const char* nome;
        void (*passi)(CEnte&);
        COLORREF colore;
        int spessore, stile;
    };
    const Caso casi[] = {
        {"nuovo", [](CEnte&) {}, 0, 1, 0},
        {"colore", [](CEnte& e) { e.ImpostaColore(0x112233); }, 0, 1, 0},
        {"colore due volte", [](CEnte& e) { e.ImpostaColore(0x112233); e.ImpostaColore(0x445566); }, 0x112233, 1, 0},
        {"rgb", [](CEnte& e) { e.ImpostaColoreRGB(1, 2, 3); e.ImpostaColoreRGB(4, 5, 6); }, RGB(1, 2, 3), 1, 0},
        {"tutti", [](CEnte& e) { e.ImpostaStile(3); e.ImpostaSpessore(7); e.ImpostaColore(9); e.ImpostaStile(4);
             e.ImpostaSpessore(0); e.ImpostaColore(10); }, 9, 7, 3},
        {"di nuovo i primi", [](CEnte& e) { e.ImpostaStile(3); e.ImpostaStile(0); e.ImpostaStile(0); }, 0, 1, 0},
        {"disegno evidenziato", [](CEnte& e) { e.ImpostaColore(0x0A0B0C);
             CScala s; CDCRegistratore dc; e.DisegnaConAttributi(&dc, s, 2, 5, 0xFF00FF); }, 0xFF00FF, 5, 2},
        {"con attributi", [](CEnte& e) { e.ImpostaAttributoIntero(4, 40); e.ImpostaColore(0x77); e.ImpostaColore(0x88);
             e.SvuotaAttributi(false); }, 0x77, 1, 0},
    };
    for (const Caso& c : casi) {
        CSegmento s(0, 0, 0, 10, 0, 0);
        c.passi(s);
        CSegmento copia(1, 1, 0, 2, 2, 0);
        copia.ImpostaColore(0x999999);
        copia.ImpostaColore(0x888888);
        copia = s;
        std::unique_ptr<CEnte> clone(s.Clona());
        for (const CEnte* e : {static_cast<const CEnte*>(&s), static_cast<const CEnte*>(&copia), static_cast<const CEnte*>(clone.get())}) {
            EXPECT_EQ(e->coloreSalvato(), c.colore) << c.nome;
            EXPECT_EQ(e->spessoreSalvato(), c.spessore) << c.nome;
            EXPECT_EQ(e->stileSalvato(), c.stile) << c.nome;
        }
        // Restoring swaps the colour with the saved one.
        const COLORREF prima = s.Colore();
        s.RipristinaAttributi(true, false, false);
        EXPECT_EQ(s.Colore(), c.colore) << c.nome;
        EXPECT_EQ(s.coloreSalvato(), prima) << c.nome;
    }
}

// More distinct saved threes than the shared table holds: the rest go to the entities' own side
// entries, beside their attributes, and every value comes back, from several threads at once.
TEST(CEnte, ValoriSalvatiOltreLaTabellaComune)
{
    constexpr int FILI = 4, PER_FILO = 20000;
    std::vector<std::unique_ptr<CSegmento>> enti(FILI * PER_FILO);
    std::vector<std::thread> fili;
    for (int f = 0; f < FILI; ++f)
        fili.emplace_back([&enti, f] {
            for (int i = f * PER_FILO; i < (f + 1) * PER_FILO; ++i) {
                auto s = std::make_unique<CSegmento>(0, 0, 0, 1, 0, 0);
                if (i % 3 == 0) s->ImpostaAttributoIntero(5, i);
                s->ImpostaColore(0x100000 + i);
                s->ImpostaSpessore(i % 11);
                s->ImpostaColore(1);
                s->ImpostaSpessore(2);
                enti[i] = std::move(s);
            }
        });
    for (std::thread& t : fili) t.join();
    for (int i = 0; i < FILI * PER_FILO; ++i) {
        const CSegmento& s = *enti[i];
        ASSERT_EQ(s.coloreSalvato(), COLORREF(0x100000 + i)) << i;
        ASSERT_EQ(s.spessoreSalvato(), i % 11 == 0 ? 1 : i % 11) << i;
        int v = -1;
        ASSERT_EQ(s.LeggiAttributoIntero(5, v) >= 0, i % 3 == 0) << i;
        if (i % 3 == 0) ASSERT_EQ(v, i);
    }
    // A copy of an entity whose three is in its own entry, and back to the first values.
    CSegmento& ultimo = *enti.back();
    CSegmento copia(ultimo);
    EXPECT_EQ(copia.coloreSalvato(), ultimo.coloreSalvato());
    EXPECT_EQ(copia.spessoreSalvato(), ultimo.spessoreSalvato());
    ultimo.ImpostaColoreSalvato(0);
    ultimo.ImpostaSpessoreSalvato(1);
    ultimo.ImpostaAttributoReale(6, 2.5);
    EXPECT_EQ(ultimo.coloreSalvato(), 0u);
    EXPECT_EQ(ultimo.spessoreSalvato(), 1);
    double r = 0;
    EXPECT_GE(ultimo.LeggiAttributoReale(6, r), 0);
    EXPECT_EQ(r, 2.5);
    EXPECT_EQ(copia.coloreSalvato(), COLORREF(0x100000 + FILI * PER_FILO - 1));
}

// Style, width and layer number are kept narrow in the entity; any int still reads back as set,
// through copies, alongside attributes and after them, and back inside the narrow range.
TEST(CEnte, CampiStrettiTengonoOgniValore)
{
    const int valori[] = {0, 1, 127, -127, -128, 128, 255, 1000, -300, 32767, -32767, -32768, 32768, 40000,
                          INT_MIN, INT_MAX};
    for (const int v : valori) {
        for (const bool conAttributo : {false, true}) {
            auto s = std::make_unique<CSegmento>(0, 0, 0, 1, 0, 0);
            if (conAttributo) s->ImpostaAttributoIntero(5, 77);
            s->stile = v;
            s->spessore = ~v;
            s->numeroLivello = v / 2 + 1;
            ASSERT_EQ(s->stile, v) << v;
            ASSERT_EQ(s->Stile(), v) << v;
            ASSERT_EQ(s->spessore, ~v) << v;
            ASSERT_EQ(s->numeroLivello, v / 2 + 1) << v;
            // Emptying the attribute table leaves the wide values in the side entry.
            if (conAttributo) {
                s->SvuotaAttributi(false);
                EXPECT_EQ(s->NumeroAttributi(), 0u) << v;
            }
            EXPECT_EQ(s->stile, v) << v;
            EXPECT_EQ(s->spessore, ~v) << v;
            EXPECT_EQ(s->numeroLivello, v / 2 + 1) << v;
            std::unique_ptr<CEnte> clone(s->Clona());
            CSegmento copia(*s);
            CSegmento assegnato(5, 5, 0, 6, 6, 0);
            assegnato = *s;
            for (const CEnte* c : {static_cast<const CEnte*>(clone.get()), static_cast<const CEnte*>(&copia),
                                   static_cast<const CEnte*>(&assegnato)}) {
                EXPECT_EQ(c->stile, v) << v;
                EXPECT_EQ(c->spessore, ~v) << v;
                EXPECT_EQ(c->numeroLivello, v / 2 + 1) << v;
            }
            // Back in range: the copies keep their own values.
            s->stile = 3;
            s->spessore = 2;
            s->numeroLivello = -5;
            s->ImpostaAttributoReale(6, 1.5);
            EXPECT_EQ(s->stile, 3) << v;
            EXPECT_EQ(s->spessore, 2) << v;
            EXPECT_EQ(s->numeroLivello, -5) << v;
            EXPECT_EQ(copia.stile, v) << v;
            EXPECT_EQ(copia.numeroLivello, v / 2 + 1) << v;
            double r = 0;
            EXPECT_GE(s->LeggiAttributoReale(6, r), 0) << v;
            EXPECT_EQ(r, 1.5) << v;
        }
    }
}

// Heights live outside the record: every way an element reaches an entity, or leaves it, carries
// them, and an entity made where a destroyed one lay starts at 0.
TEST(CEnte, AltezzeFuoriDalRecord)
{
    struct Caso
    {
        double z1, z2;
    };
    for (const Caso c : {Caso{0, 0}, Caso{2.5, -1}, Caso{0, 7}, Caso{-0.0, 0}, Caso{1e-300, 0}}) {
        SCOPED_TRACE(c.z1);
        auto s = std::make_unique<CSegmento>(0, 0, c.z1, 3, 4, c.z2);
        EXPECT_EQ(std::signbit(s->geometria.Z1()), std::signbit(c.z1));
        EXPECT_EQ(s->geometria.Z1(), c.z1);
        EXPECT_EQ(s->geometria.Z2(), c.z2);
        const ElementoGeometrico g = s->geometria;
        EXPECT_EQ(g.z1, c.z1);
        EXPECT_EQ(g.z2, c.z2);
        EXPECT_EQ(g.lunghezza, std::sqrt(25 + (c.z1 - c.z2) * (c.z1 - c.z2)));
        std::unique_ptr<CEnte> clone(s->Clona());
        CSegmento copia(*s);
        CSegmento assegnato(5, 5, 9, 6, 6, 9);
        assegnato = *s;
        CSegmento daElemento(5, 5, 9, 6, 6, 9);
        daElemento.geometria = g;
        for (const CEnte* e : {static_cast<const CEnte*>(clone.get()), static_cast<const CEnte*>(&copia),
                               static_cast<const CEnte*>(&assegnato), static_cast<const CEnte*>(&daElemento)}) {
            EXPECT_EQ(e->geometria.Z1(), c.z1);
            EXPECT_EQ(e->geometria.Z2(), c.z2);
            EXPECT_EQ(e->geometria.x2, 3);
        }
        // A change in place through the solvers' element keeps the heights with the ends.
        ASSERT_TRUE(s->Inverti());
        EXPECT_EQ(s->geometria.Z1(), c.z2);
        EXPECT_EQ(s->geometria.Z2(), c.z1);
        EXPECT_EQ(copia.geometria.Z1(), c.z1);
        // Back to 0, then gone: a new entity in the freed place starts level.
        s->geometria.ImpostaZ(0, 0, 0);
        EXPECT_EQ(s->geometria.Elemento().z2, 0);
        clone.reset();
        auto nuovo = std::make_unique<CSegmento>(1, 1, 0, 2, 2, 0);
        EXPECT_EQ(nuovo->geometria.Z1(), 0);
        EXPECT_EQ(nuovo->geometria.Z2(), 0);
    }
    // The pool hands a freed place to the next entity of its size: it must not find the old heights.
    for (int i = 0; i < 100; ++i) {
        auto alto = std::make_unique<CArco>(0, 0, 5, 10, 0, 1);
        alto->geometria.ImpostaZ(1, 2, 5);
        alto.reset();
        auto basso = std::make_unique<CArco>(0, 0, 0, 10, 0, 1);
        ASSERT_EQ(basso->geometria.Zc(), 0);
        ASSERT_EQ(basso->geometria.Z1(), 0);
    }
    // Threads making entities with heights at once each find their own.
    std::vector<std::thread> fili;
    std::vector<int> sbagliati(4, 0);
    for (int t = 0; t < 4; ++t)
        fili.emplace_back([t, &sbagliati] {
            std::vector<std::unique_ptr<CPunto>> punti;
            for (int i = 0; i < 2000; ++i) punti.push_back(std::make_unique<CPunto>(i, t, t * 10000 + i + 1));
            for (int i = 0; i < 2000; ++i)
                if (punti[static_cast<size_t>(i)]->geometria.Zc() != t * 10000 + i + 1) ++sbagliati[static_cast<size_t>(t)];
        });
    for (std::thread& f : fili) f.join();
    EXPECT_EQ(sbagliati, std::vector<int>(4, 0));
    // Every text has a descent: it is the text's own, not a height.
    CTesto testo(0, 0, "Ag", "Arial", 400, 0, 10);
    EXPECT_EQ(testo.geometria.Z1(), 0);
}

TEST(CEnte, SpezzaInIntersezione)
{
    // Segment crossed at its middle: the second half stays, the first goes to the new piece.
    CSegmento a(0, 0, 0, 10, 0, 0), b(5, -5, 0, 5, 5, 0);
    a.ImpostaAttributoIntero(3, 7);
    CEnte* pezzo = nullptr;
    ASSERT_TRUE(a.SpezzaInIntersezione(&b, pezzo, 0, 0, 0, 0.0002));
    ASSERT_NE(pezzo, nullptr);
    EXPECT_NEAR(a.geometria.x1, 5, 1e-9);
    EXPECT_NEAR(a.geometria.x2, 10, 1e-9);
    EXPECT_NEAR(pezzo->geometria.x1, 0, 1e-9);
    EXPECT_NEAR(pezzo->geometria.x2, 5, 1e-9);
    int v = 0;
    EXPECT_GE(pezzo->LeggiAttributoIntero(3, v), 0);
    EXPECT_EQ(v, 7);
    EXPECT_STREQ(pezzo->GetRuntimeClass()->m_lpszClassName, "CSegmento");
    delete pezzo;

    // Crossing at an end: nothing is split and nothing changes.
    CSegmento c(0, 0, 0, 10, 0, 0), d(10, -5, 0, 10, 5, 0);
    EXPECT_FALSE(c.SpezzaInIntersezione(&d, pezzo, 0, 0, 0, 0.0002));
    EXPECT_EQ(pezzo, nullptr);
    EXPECT_NEAR(c.geometria.x1, 0, 1e-12);
    EXPECT_NEAR(c.geometria.x2, 10, 1e-12);

    // A circle gives a full arc from the crossing and stays as it was.
    CCerchio k(0, 0, 0, 5);
    CSegmento e(0, 0, 0, 10, 0, 0);
    ASSERT_TRUE(k.SpezzaInIntersezione(&e, pezzo, 0, 0, 0, 0.0002));
    ASSERT_NE(pezzo, nullptr);
    EXPECT_EQ(pezzo->Tipo(), ENTE_ARCO);
    EXPECT_NEAR(pezzo->geometria.x1, 5, 1e-6);
    EXPECT_NEAR(pezzo->geometria.y1, 0, 1e-6);
    EXPECT_NEAR(pezzo->geometria.lunghezza, DUE_PI * 5, 1e-6);
    EXPECT_EQ(k.Tipo(), ENTE_CERCHIO);
    delete pezzo;
}

TEST(CEnte, ClonaMantieneLaClasseECopiaGliAttributi)
{
    CArco a(0, 0, 0, 2, 0, MEZZO_PI);
    a.ImpostaAttributoStringa(1, "uno", "nome");
    CEnte* c = a.Clona();
    ASSERT_NE(c, nullptr);
    EXPECT_STREQ(c->GetRuntimeClass()->m_lpszClassName, "CArco");
    EXPECT_EQ(c->Tipo(), ENTE_ARCO);
    a.ImpostaAttributoStringa(1, "cambiato");
    CString t;
    c->LeggiAttributoStringa(1, t);
    EXPECT_EQ(t, CString("uno"));
    delete c;
}

TEST(CEnte, TrasformazioniConservanoLunghezze)
{
    Trasformazione t;
    InizializzaTrasformazione(&t);
    ImpostaAngoloTrasformazione(&t, 0.7);
    ImpostaDestinazioneTrasformazione(&t, 13, -4);
    CSegmento s(1, 2, 0, 7, 5, 0);
    CArco a(3, 3, 0, 2, 0.2, 2.5);
    double ls = s.geometria.lunghezza, la = a.geometria.lunghezza;
    ASSERT_TRUE(s.Trasforma(t));
    ASSERT_TRUE(a.Trasforma(t));
    EXPECT_NEAR(s.geometria.lunghezza, ls, 1e-9);
    EXPECT_NEAR(a.geometria.lunghezza, la, 1e-9);
    ImpostaSpecchioTrasformazione(&t, -1, 0);
    ASSERT_TRUE(a.Trasforma(t));
    EXPECT_NEAR(a.geometria.lunghezza, la, 1e-9);
    // The extents follow the geometry.
    EXPECT_NEAR(s.ingombro.xmin, Minimo(s.geometria.x1, s.geometria.x2), 1e-9);
    EXPECT_NEAR(s.ingombro.ymax, Massimo(s.geometria.y1, s.geometria.y2), 1e-9);

    Trasformazione sc;
    InizializzaTrasformazione(&sc);
    ImpostaScalaTrasformazione(&sc, 2, 2);
    CSegmento s2(0, 0, 0, 3, 4, 0);
    ASSERT_TRUE(s2.Trasforma(sc));
    EXPECT_NEAR(s2.geometria.lunghezza, 10, 1e-9);
}

TEST(CEnte, FormaDArchivioDellaBase)
{
    CEnte e;
    e.ingombro = CQuadrotto(1, 2, 3, 4);
    e.colore = 0x00112233;
    e.stile = 3;
    e.spessore = 7;
    std::vector<BYTE> b = ByteArchivio(e);
    ASSERT_EQ(b.size(), 44u);
    double d[4];
    std::memcpy(d, b.data(), 32);
    EXPECT_EQ(d[0], 1);
    EXPECT_EQ(d[3], 4);
    EXPECT_EQ(b[32], 0x33);
    EXPECT_EQ(b[40], 7);
    CEnte f;
    CaricaDaByte(f, b);
    EXPECT_EQ(ByteArchivio(f), b);
}

TEST(CEnte, FrecceInDueVersi)
{
    CDCRegistratore dc;
    CScala s;
    DisegnaFreccia(&dc, s, CPuntoXYZ(100, 100), 0, 0, 0.5, 2);
    auto linee = dc.DiTipo(TipoRecordDC::Polilinea);
    ASSERT_EQ(linee.size(), 2u);
    // The tips lie on opposite sides of the point.
    EXPECT_GT(linee[0]->punti[0].x, 100);
    EXPECT_LT(linee[1]->punti[0].x, 100);
    EXPECT_EQ(linee[0]->punti.size(), 4u);
}

namespace {
// Out of line, so that the write and the read go through two unrelated pointers.
[[gnu::noinline]] double LeggiDopoScritturaTestEnte(GeometriaEnte* g, const CQuadrotto* q, double v)
{
    g->xmax = v;
    return q->xmax;
}
} // namespace

// The extents are the element's bounding box itself: every kind, after building, a transform,
// a copy and an assignment, and a write through either name is read back through the other.
TEST(CEnte, IngombroEIlRiquadroDellElemento)
{
    std::vector<std::unique_ptr<CEnte>> enti;
    enti.emplace_back(new CPunto(1, 2, 3));
    enti.emplace_back(new CSegmento(0, 0, 0.5, 3, -4, 0));
    enti.emplace_back(new CArco(1, 1, 0, 2, 0.3, 2.9));
    enti.emplace_back(new CCerchio(-1, 2, 0, 0.75));
    enti.emplace_back(new CTesto(5, 6, "Abc", "Arial", 400, 0, 2.5));
    Trasformazione t;
    InizializzaTrasformazione(&t);
    ImpostaScalaTrasformazione(&t, 2, 3);
    ImpostaDestinazioneTrasformazione(&t, 7, -1);
    for (auto& e : enti) {
        SCOPED_TRACE(e->Tipo());
        auto uguali = [](CEnte& x) {
            EXPECT_EQ(static_cast<const void*>(&x.ingombro.xmin), static_cast<const void*>(&x.geometria.xmin));
            EXPECT_EQ(x.ingombro.xmin, x.geometria.xmin);
            EXPECT_EQ(x.ingombro.ymin, x.geometria.ymin);
            EXPECT_EQ(x.ingombro.xmax, x.geometria.xmax);
            EXPECT_EQ(x.ingombro.ymax, x.geometria.ymax);
            EXPECT_LT(x.ingombro.xmin, x.ingombro.xmax);
        };
        uguali(*e);
        const CQuadrotto prima = e->Estensione();
        ASSERT_TRUE(e->Trasforma(t));
        uguali(*e);
        EXPECT_NE(e->Estensione().xmin, prima.xmin);
        std::unique_ptr<CEnte> copia(e->Clona());
        uguali(*copia);
        EXPECT_EQ(copia->Estensione().xmax, e->Estensione().xmax);
        // The element's other fields are untouched by a write of the extents.
        const double lunghezza = e->geometria.lunghezza, x1 = e->geometria.x1;
        e->ingombro = CQuadrotto(-9, -8, 9, 8);
        EXPECT_EQ(e->geometria.xmin, -9);
        EXPECT_EQ(e->geometria.ymax, 8);
        EXPECT_EQ(e->geometria.lunghezza, lunghezza);
        EXPECT_EQ(e->geometria.x1, x1);
        EXPECT_EQ(LeggiDopoScritturaTestEnte(&e->geometria, &e->ingombro, 123.5), 123.5);
        *copia = *e;
        EXPECT_EQ(copia->ingombro.xmax, 123.5);
        // Extents copied alone leave the rest of the element as it was.
        std::unique_ptr<CEnte> altro(new CSegmento(100, 200, 0, 300, 400, 0));
        altro->ingombro = e->ingombro;
        EXPECT_EQ(altro->Tipo(), ENTE_SEGMENTO);
        EXPECT_EQ(altro->geometria.x1, 100);
        EXPECT_EQ(altro->geometria.y2, 400);
        EXPECT_EQ(altro->ingombro.xmax, 123.5);
        EXPECT_EQ(altro->geometria.ymin, -8);
    }
}
