// The steps: speeds, sub-step order, division of contours by point steps, pairing of taper contours.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "entities/CArco.h"
#include "entities/CPunto.h"
#include "entities/CSegmento.h"
#include "platform/core/ScrittoreTesto.h"
#include "support/File.h"
#include "support/Messaggi.h"
#include "wire/CFiloStepCopia.h"
#include "wire/PassiContorno.h"
#include "wire/PassiPunto.h"

namespace {
CPunto* PuntoRuolo(double x, double y, int ruolo, double z = 0)
{
    auto* p = new CPunto(x, y, z);
    p->geometria.flag = ruolo;
    return p;
}

// The objects a division hands over: the old members are the caller's, the new ones its too.
// The replaced members (bit 1) are freed here, before the contours free the rest.
struct Cambiati
{
    void LiberaSostituiti()
    {
        for (INT_PTR i = 0; i < lista.GetSize(); ++i) {
            auto* e = static_cast<CEnte*>(lista[i]);
            if (e->geometria.flag & FLAG_AUSILIARIO) delete e;
        }
        lista.RemoveAll();
    }
    CObArray lista;
};

std::unique_ptr<CFiloStepCilindrico> Linea(int velocita, int pezzi = 2)
{
    CArrayEnti enti;
    for (int i = 0; i < pezzi; ++i) enti.Add(new CSegmento(10.0 * i, 0, 0, 10.0 * (i + 1), 0, 0));
    return std::make_unique<CFiloStepCilindrico>(CPuntoXYZ(5, 1, 0), enti, velocita);
}

std::string TestoPasso(CFiloStep& s)
{
    const CString p = PercorsoTest("passo.txt");
    CScrittoreTesto f;
    EXPECT_TRUE(f.Apri(p));
    s.ScriviStep(f, -2, 0);
    EXPECT_TRUE(f.Chiudi());
    return SenzaCR(LeggiFile(p));
}

double LunghezzaTotale(const CProfilo& c, INT_PTR fino)
{
    double l = 0;
    for (INT_PTR i = 0; i <= fino; ++i) l += c[i]->geometria.lunghezza;
    return l;
}
} // namespace

TEST(Passi, Velocita)
{
    // The file's flag 1 is speed 2; toggling twice restores it and the written field follows.
    CFiloStepCilindrico letto(1, "C");
    EXPECT_EQ(letto.velocita, 2);
    EXPECT_EQ(CFiloStepCilindrico(0, "C").velocita, 1);
    auto c = Linea(2, 1);
    EXPECT_EQ(TestoPasso(*c).substr(0, 10), "Step0=1,1,");
    c->InvertiVelocita();
    EXPECT_EQ(c->velocita, 1);
    EXPECT_EQ(TestoPasso(*c).substr(0, 10), "Step0=1,0,");
    c->InvertiVelocita();
    EXPECT_EQ(c->velocita, 2);
    // A stub from the commands keeps its speed across a save and load.
    CFiloStepStub stub(CPuntoXYZ(1, 2, 0), nullptr);
    const std::string riga = TestoPasso(stub);
    EXPECT_EQ(riga, "Step0=5,0,1,2,Stub\n");
    EXPECT_EQ(CFiloStepStub(0, "Stub").velocita, stub.velocita);
    // Without point entities it has no extents and writes no entity line.
    EXPECT_TRUE(stub.ingombro.Vuoto());
    c->EliminaEnti();
}

TEST(Passi, OrdineSottoPassi)
{
    auto c = Linea(2, 4);
    CFiloStepPausa a(CPuntoXYZ(), nullptr, nullptr, 1, 2), b(CPuntoXYZ(), nullptr, nullptr, 2, 2);
    CPunto* pa = PuntoRuolo(25, 0, RUOLO_PAUSA);
    c->contorno.InsertAt(2, pa);
    a.puntoXY = pa;
    c->AggiungiSottoPasso(&a);
    EXPECT_EQ(a.posizione, -3);
    // A point that went in at member 1 comes first and moves the older one on.
    CPunto* pb = PuntoRuolo(15, 0, RUOLO_PAUSA);
    c->contorno.InsertAt(1, pb);
    b.puntoXY = pb;
    c->AggiungiSottoPasso(&b);
    ASSERT_EQ(c->sottoPassi.GetSize(), 2);
    EXPECT_EQ(c->sottoPassi[0], &b);
    EXPECT_EQ(b.posizione, -2);
    EXPECT_EQ(a.posizione, -4);
    EXPECT_EQ(c->NumeroPausa(1), 2);
    EXPECT_EQ(c->NumeroPausa(3), -1);
    c->sottoPassi.RemoveAll();
    c->EliminaEnti();
}

TEST(Passi, DivisioneCilindrica)
{
    struct Caso
    {
        const char* nome;
        int velocita;
        int ruolo;
        double x;
        bool divide;
        INT_PTR membri;
        INT_PTR indicePunto;
    };
    const Caso casi[] = {
        {"pausa a velocit\xe0 1", 1, RUOLO_PAUSA, 5, false, 2, -1},
        {"pausa a velocit\xe0 2", 2, RUOLO_PAUSA, 5, true, 4, 1},
        {"stub a velocit\xe0 1", 1, RUOLO_STUB, 15, true, 4, 2},
        {"alla fine di un membro", 2, RUOLO_STOP, 10, true, 3, 1},
        {"all'inizio", 2, RUOLO_STOP, 0, true, 3, 0},
        {"vai solo sul primo", 1, RUOLO_VAI, 15, false, 2, -1},
        {"vai sul primo", 1, RUOLO_VAI, 4, true, 4, 1},
        {"fuori", 2, RUOLO_PAUSA, 25, false, 2, -1},
    };
    for (const Caso& c : casi) {
        MessaggiRegistrati messaggi;
        auto passo = Linea(c.velocita);
        CPunto* p = PuntoRuolo(c.x, 0, c.ruolo);
        Cambiati cambiati;
        const CPuntoXYZ v(c.x, 0, 0);
        EXPECT_EQ(passo->Dividi(&v, p, nullptr, &cambiati.lista), c.divide) << c.nome;
        EXPECT_EQ(passo->contorno.GetSize(), c.membri) << c.nome;
        if (c.indicePunto >= 0) {
            EXPECT_EQ(passo->contorno[c.indicePunto], p) << c.nome;
            // The pieces meet at the point: the contour still runs from 0 to 20.
            EXPECT_NEAR(LunghezzaTotale(passo->contorno, passo->contorno.GetSize() - 1), 20, 1e-9) << c.nome;
        } else {
            delete p;
        }
        if (c.divide && c.membri == 4) {
            EXPECT_EQ(cambiati.lista.GetSize(), 3) << c.nome;
        }
        // A second point of the same kind at the same place is refused.
        if (c.divide) {
            CPunto* doppio = PuntoRuolo(c.x, 0, c.ruolo);
            EXPECT_FALSE(passo->Dividi(&v, doppio, nullptr, &cambiati.lista)) << c.nome;
            delete doppio;
        }
        EXPECT_TRUE(messaggi.Testi().empty()) << c.nome;
        cambiati.LiberaSostituiti();
        passo->EliminaEnti();
    }
}

TEST(Passi, Accoppiamento)
{
    struct Caso
    {
        const char* nome;
        int membriXY, membriUV;
        bool sincronizzati;
        INT_PTR attesi;
    };
    const Caso casi[] = {
        {"4 e 4", 4, 4, true, 4},
        {"2 e 3", 2, 3, true, 4},
        {"senza flag restano", 2, 3, false, 2},
    };
    for (const Caso& c : casi) {
        CArrayEnti xy, uv;
        for (int i = 0; i < c.membriXY; ++i) xy.Add(new CSegmento(12.0 / c.membriXY * i, 0, 0, 12.0 / c.membriXY * (i + 1), 0, 0));
        for (int i = 0; i < c.membriUV; ++i) uv.Add(new CSegmento(0, 6.0 / c.membriUV * i, 0, 0, 6.0 / c.membriUV * (i + 1), 0));
        CFiloStepConico passo(CPuntoXYZ(0, 1, 0), CPuntoXYZ(1, 0, 0), xy, uv, 2);
        passo.Accoppia(nullptr, c.sincronizzati);
        ASSERT_EQ(passo.contorno.GetSize(), c.attesi) << c.nome;
        ASSERT_EQ(passo.contornoUV.GetSize(), c.sincronizzati ? c.attesi : c.membriUV) << c.nome;
        if (c.sincronizzati) {
            // Each XY member ends at the fraction of its run where its UV partner ends.
            for (INT_PTR i = 0; i < c.attesi; ++i)
                EXPECT_NEAR(LunghezzaTotale(passo.contorno, i) / 12, LunghezzaTotale(passo.contornoUV, i) / 6, 1e-9)
                    << c.nome << " " << i;
        }
        EXPECT_EQ(passo.Concorde(), passo.contorno.GetSize() == passo.contornoUV.GetSize());
        passo.EliminaEnti();
    }
    // 2 and 3 equal members end at 1/3, 1/2, 2/3 and 1.
    CArrayEnti xy, uv;
    for (int i = 0; i < 2; ++i) xy.Add(new CSegmento(6.0 * i, 0, 0, 6.0 * (i + 1), 0, 0));
    for (int i = 0; i < 3; ++i) uv.Add(new CSegmento(4.0 * i, 5, 0, 4.0 * (i + 1), 5, 0));
    CFiloStepConico passo(CPuntoXYZ(0, 1, 0), CPuntoXYZ(1, 0, 0), xy, uv, 2);
    passo.Accoppia(nullptr, true);
    const double frazioni[] = {1.0 / 3, 0.5, 2.0 / 3, 1};
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(LunghezzaTotale(passo.contorno, i) / 12, frazioni[i], 1e-9);
    passo.EliminaEnti();

    // A synchronisation point opening the XY run only: one copy of it per UV member before its own.
    CArrayEnti sx, su;
    sx.Add(PuntoRuolo(0, 0, RUOLO_SINCRONISMO));
    sx.Add(new CSegmento(0, 0, 0, 10, 0, 0));
    su.Add(new CSegmento(0, 5, 0, 3, 5, 0));
    su.Add(new CSegmento(3, 5, 0, 6, 5, 0));
    su.Add(PuntoRuolo(6, 5, RUOLO_SINCRONISMO));
    su.Add(new CSegmento(6, 5, 0, 10, 5, 0));
    CFiloStepConico sinc(CPuntoXYZ(0, 1, 0), CPuntoXYZ(1, 0, 0), sx, su, 2);
    sinc.Accoppia(nullptr, false);
    EXPECT_EQ(sinc.contorno.GetSize(), sinc.contornoUV.GetSize());
    EXPECT_TRUE(EntePunto(sinc.contorno[0]) && EntePunto(sinc.contorno[1]) && EntePunto(sinc.contorno[2]));
    sinc.EliminaEnti();
}

TEST(Passi, DivisioneConica)
{
    // A pause at the middle of the XY member: its UV partner is made at the same fraction.
    CArrayEnti xy, uv;
    xy.Add(new CSegmento(0, 0, 0, 10, 0, 0));
    uv.Add(new CSegmento(0, 2, -5, 20, 2, -5));
    CFiloStepConico passo(CPuntoXYZ(0, 1, 0), CPuntoXYZ(0, 3, 0), xy, uv, 2);
    CPunto* p = PuntoRuolo(5, 0, RUOLO_PAUSA);
    CEnte* partner = nullptr;
    Cambiati cambiati;
    const CPuntoXYZ v(5, 0, 0);
    ASSERT_TRUE(passo.Dividi(&v, p, &partner, &cambiati.lista));
    ASSERT_NE(partner, nullptr);
    CPuntoXYZ q;
    partner->Centro(q);
    EXPECT_NEAR(q.x, 10, 1e-9);
    EXPECT_NEAR(q.y, 2, 1e-9);
    EXPECT_EQ(partner->geometria.flag, RUOLO_PAUSA);
    ASSERT_EQ(passo.contorno.GetSize(), 3);
    ASSERT_EQ(passo.contornoUV.GetSize(), 3);
    EXPECT_EQ(passo.contorno[1], p);
    EXPECT_EQ(passo.contornoUV[1], partner);
    cambiati.LiberaSostituiti();
    passo.EliminaEnti();
}

TEST(Passi, Coincidenze)
{
    CPunto a(1, 1), b(2, 2), c(1, 1), d(2, 2);
    CFiloStepPausa p1(CPuntoXYZ(1, 1, 0), &a, &b, 1, 2), p2(CPuntoXYZ(1, 1, 0), &d, &c, 1, 2);
    EXPECT_TRUE(p1.Coincide(&p2));
    CFiloStepPausa p3(CPuntoXYZ(1, 1, 0), &a, nullptr, 1, 2);
    EXPECT_FALSE(p1.Coincide(&p3));
    CFiloStepStub s1(CPuntoXYZ(1, 1, 0), &a), s2(CPuntoXYZ(1, 1, 0), &c);
    EXPECT_FALSE(s1.Coincide(&s2));
    // A go-to at a cylindrical contour's end.
    auto linea = Linea(1);
    CPunto fine(20, 0);
    CFiloStepVai vai(&fine, nullptr, 1);
    EXPECT_TRUE(linea->Coincide(&vai));
    linea->EliminaEnti();
    // The copy steps: an empty start writes its count 0; the end has no extents.
    CFiloStepCopia inizio(true), fineCopia(false);
    EXPECT_EQ(TestoPasso(inizio), "Step0=7,0,Copia\n");
    EXPECT_TRUE(fineCopia.ingombro.Vuoto());
}

TEST(Passi, TrasformaPunto)
{
    // The stored position follows a rotation, not only the move.
    CPunto* xy = PuntoRuolo(10, 0, RUOLO_STOP);
    CFiloStepStop stop(CPuntoXYZ(10, 0, 0), xy, nullptr, 2);
    Trasformazione t;
    InizializzaTrasformazione(&t);
    ImpostaAngoloTrasformazione(&t, M_PI / 2);
    stop.Trasforma(t);
    CPuntoXYZ c;
    xy->Centro(c);
    EXPECT_NEAR(stop.punto.x, c.x, 1e-9);
    EXPECT_NEAR(stop.punto.y, c.y, 1e-9);
    stop.EliminaEnti();
}

namespace {
// A closed square of four segments, counter-clockwise from (x0, y0).
void QuadratoFilo(CArrayEnti& enti, double x0, double y0, double lato, double z = 0)
{
    const double x[] = {x0, x0 + lato, x0 + lato, x0, x0};
    const double y[] = {y0, y0, y0 + lato, y0 + lato, y0};
    for (int i = 0; i < 4; ++i) enti.Add(new CSegmento(x[i], y[i], z, x[i + 1], y[i + 1], z));
}

// The width of the members' start points.
double LarghezzaMembriFilo(const CProfilo& c)
{
    double a = 1e300, b = -1e300;
    for (INT_PTR i = 0; i < c.GetSize(); ++i) {
        const CPuntoXYZ p = InizioEnte(c[i]);
        a = std::min(a, p.x);
        b = std::max(b, p.x);
    }
    return b - a;
}

INT_PTR RiempitiviFilo(const CProfilo& c)
{
    INT_PTR n = 0;
    for (INT_PTR i = 0; i < c.GetSize(); ++i) n += EntePunto(c[i]) && RuoloEnte(c[i]) == RUOLO_STUB;
    return n;
}
} // namespace

TEST(Passi, CopieCompensate)
{
    // A cylindrical square with a pause: the copy is offset by the distance on the step's side,
    // the pause re-bound to the offset copy of its point, the step's own objects untouched.
    MessaggiRegistrati messaggi;
    CArrayEnti q;
    QuadratoFilo(q, 0, 0, 10);
    CFiloStepCilindrico c(CPuntoXYZ(5, -1, 0), q, 2);
    CPunto* pp = PuntoRuolo(5, 0, RUOLO_PAUSA);
    CFiloStepPausa pausa(CPuntoXYZ(5, 0, 0), pp, nullptr, 3, 2);
    Cambiati cambiati;
    const CPuntoXYZ v(5, 0, 0);
    ASSERT_TRUE(c.Dividi(&v, pp, nullptr, &cambiati.lista));
    c.AggiungiSottoPasso(&pausa);
    pausa.ImpostaProprietario(&c);
    c.lavorazione.nome = "Finitura";
    std::unique_ptr<CFiloStep> copia(c.Compensa(1, true));
    ASSERT_NE(copia, nullptr);
    auto* k = dynamic_cast<CFiloStepCilindrico*>(copia.get());
    ASSERT_NE(k, nullptr);
    EXPECT_TRUE(k->Compensato());
    EXPECT_FALSE(c.Compensato());
    EXPECT_DOUBLE_EQ(k->offset, 1);
    EXPECT_EQ(k->lato, c.lato);
    EXPECT_EQ(k->velocita, 2);
    EXPECT_EQ(k->lavorazione.nome, "Finitura");
    // The square grew or shrank by 1 on every side.
    EXPECT_NEAR(std::fabs(LarghezzaMembriFilo(k->contorno) - 10), 2, 1e-6);
    ASSERT_EQ(k->sottoPassi.GetSize(), 1);
    auto* kp = dynamic_cast<CFiloStepPausa*>(k->sottoPassi[0]);
    ASSERT_NE(kp, nullptr);
    EXPECT_NE(kp, &pausa);
    EXPECT_EQ(kp->numero, 3);
    EXPECT_NE(kp->puntoXY, pp);
    EXPECT_EQ(kp->proprietario, k);
    EXPECT_EQ(kp->posizione, ~static_cast<int>([&] {
                  for (INT_PTR i = 0; i < k->contorno.GetSize(); ++i)
                      if (k->contorno[i] == kp->puntoXY) return i;
                  return INT_PTR{-100};
              }()));
    EXPECT_NEAR(std::fabs(kp->punto.y), 1, 1e-9);
    EXPECT_EQ(c.sottoPassi[0], &pausa);
    EXPECT_EQ(pausa.puntoXY, pp);
    // A second compensation adds to the offset.
    std::unique_ptr<CFiloStep> doppia(k->Compensa(0.5, true));
    ASSERT_NE(doppia, nullptr);
    EXPECT_DOUBLE_EQ(static_cast<CFiloStepCilindrico*>(doppia.get())->offset, 1.5);
    EXPECT_TRUE(messaggi.Testi().empty());
    // Each step frees its own: nothing twice (the sanitizers watch).
    doppia->EliminaEnti();
    copia->EliminaEnti();
    c.sottoPassi.RemoveAll();
    cambiati.LiberaSostituiti();
    c.EliminaEnti();
}

TEST(Passi, CopieCompensateConiche)
{
    struct Caso
    {
        const char* nome;
        double latoUV; // the XY side is the one that adds corner joins
        bool opzione;
    };
    // Sharp corners, as the wire job offsets: both contours keep their four members.
    const Caso casi[] = {
        {"stesso lato", 1, true},
        {"lati opposti", -1, true},
        {"lati opposti, senza opzione", -1, false},
    };
    for (const Caso& caso : casi) {
        MessaggiRegistrati messaggi;
        CArrayEnti xy, uv;
        QuadratoFilo(xy, 0, 0, 10);
        QuadratoFilo(uv, 2, 2, 6, -5);
        CFiloStepConico passo(CPuntoXYZ(), CPuntoXYZ(), xy, uv, 2);
        // The side that grows a counter-clockwise square.
        std::unique_ptr<CProfilo> prova(passo.contorno.Offset(1, 0, true, false, false));
        ASSERT_NE(prova, nullptr);
        const double fuori = LarghezzaMembriFilo(*prova) > 10 ? 1 : -1;
        prova->EliminaEnti();
        passo.lato = fuori;
        passo.latoUV = fuori * caso.latoUV;
        std::unique_ptr<CFiloStep> copia(passo.Compensa(0.5, caso.opzione));
        EXPECT_NE(copia, nullptr) << caso.nome;
        EXPECT_TRUE(messaggi.Testi().empty()) << caso.nome;
        if (copia) {
            auto* k = dynamic_cast<CFiloStepConico*>(copia.get());
            ASSERT_NE(k, nullptr);
            EXPECT_TRUE(k->Concorde()) << caso.nome;
            EXPECT_TRUE(k->Compensato()) << caso.nome;
            EXPECT_EQ(k->origine, &passo) << caso.nome;
            EXPECT_EQ(k->latoUV, passo.latoUV) << caso.nome;
            EXPECT_EQ(k->contorno.GetSize(), 4) << caso.nome;
            EXPECT_EQ(RiempitiviFilo(k->contornoUV), 0) << caso.nome;
            EXPECT_NEAR(LarghezzaMembriFilo(k->contorno), 11, 1e-6) << caso.nome;
            EXPECT_NEAR(LarghezzaMembriFilo(k->contornoUV), caso.latoUV < 0 ? 5 : 7, 1e-6) << caso.nome;
            // A copy of the copy keeps the first origin.
            std::unique_ptr<CFiloStep> seconda(k->Compensa(0.1, caso.opzione));
            if (seconda) {
                EXPECT_EQ(seconda->origine, &passo) << caso.nome;
                seconda->EliminaEnti();
            }
            copia->EliminaEnti();
        }
        passo.EliminaEnti();
    }
    // Contours of different counts give no copy.
    CArrayEnti xy, uv;
    QuadratoFilo(xy, 0, 0, 10);
    uv.Add(new CSegmento(0, 0, 0, 10, 0, 0));
    CFiloStepConico discorde(CPuntoXYZ(), CPuntoXYZ(), xy, uv, 2);
    EXPECT_EQ(discorde.Compensa(1, true), nullptr);
    discorde.EliminaEnti();
}

namespace {
// A square of side 10 from the origin, counter-clockwise, whose upper left corner is cut by a
// concave quarter circle of radius r round the corner.
void QuadratoIncavatoFilo(CArrayEnti& enti, double r, double z)
{
    constexpr double pi = 3.14159265358979323846;
    enti.Add(new CSegmento(0, 0, z, 10, 0, z));
    enti.Add(new CSegmento(10, 0, z, 10, 10, z));
    enti.Add(new CSegmento(10, 10, z, r, 10, z));
    enti.Add(new CArco(0, 10, z, -r, 1.5 * pi, 2 * pi));
    enti.Add(new CSegmento(0, 10 - r, z, 0, 0, z));
}
} // namespace

TEST(Passi, CopieCompensateConPezziDiRaccordoSuUnContorno)
{
    // Offset outwards by 1.5, the small hollow (radius 2) shrinks to 0.5 and no longer meets its
    // neighbours: the offset adds a corner arc on each side of it. The large one (radius 5) still
    // meets them. Only that contour gains pieces, which the other contour answers with fillers;
    // without pairing the counts differ and the copy is refused with its message.
    struct Caso
    {
        const char* nome;
        bool piccoloInXY; // the small hollow is on the XY contour
        bool opzione;
    };
    const Caso casi[] = {
        {"XY, accoppiati", true, true},
        {"UV, accoppiati", false, true},
        {"XY, senza opzione", true, false},
        {"UV, senza opzione", false, false},
    };
    for (const Caso& caso : casi) {
        MessaggiRegistrati messaggi;
        CArrayEnti xy, uv;
        QuadratoIncavatoFilo(xy, caso.piccoloInXY ? 2 : 5, 0);
        QuadratoIncavatoFilo(uv, caso.piccoloInXY ? 5 : 2, -5);
        CFiloStepConico passo(CPuntoXYZ(), CPuntoXYZ(), xy, uv, 2);
        ASSERT_TRUE(passo.Concorde()) << caso.nome;
        std::unique_ptr<CProfilo> prova(passo.contorno.Offset(1, 0, true, false, false));
        ASSERT_NE(prova, nullptr);
        const double fuori = LarghezzaMembriFilo(*prova) > 10 ? 1 : -1;
        prova->EliminaEnti();
        passo.lato = passo.latoUV = fuori;
        std::unique_ptr<CFiloStep> copia(passo.Compensa(1.5, caso.opzione));
        if (!caso.opzione) {
            EXPECT_EQ(copia, nullptr) << caso.nome;
            ASSERT_EQ(messaggi.Mostrati().size(), 1u) << caso.nome;
            EXPECT_EQ(messaggi.Testi()[0], "Impossibile compensare: i profili diventerebbero discordi.") << caso.nome;
            passo.EliminaEnti();
            continue;
        }
        ASSERT_NE(copia, nullptr) << caso.nome;
        EXPECT_TRUE(messaggi.Testi().empty()) << caso.nome;
        auto* k = dynamic_cast<CFiloStepConico*>(copia.get());
        ASSERT_NE(k, nullptr);
        EXPECT_TRUE(k->Concorde()) << caso.nome;
        EXPECT_EQ(k->origine, &passo) << caso.nome;
        const CProfilo& conPezzi = caso.piccoloInXY ? k->contorno : k->contornoUV;
        const CProfilo& conRiempitivi = caso.piccoloInXY ? k->contornoUV : k->contorno;
        ASSERT_EQ(conPezzi.GetSize(), 7) << caso.nome;
        ASSERT_EQ(conRiempitivi.GetSize(), 7) << caso.nome;
        EXPECT_EQ(RiempitiviFilo(conPezzi), 0) << caso.nome;
        EXPECT_EQ(RiempitiviFilo(conRiempitivi), 2) << caso.nome;
        // Each filler faces a corner arc of radius 1.5 and stands where its own contour turns (in
        // the plane: an offset arc comes at height 0): the first at the end of the member before
        // it, the second at the start of the one after.
        for (INT_PTR r : {INT_PTR{3}, INT_PTR{5}}) {
            ASSERT_TRUE(EntePunto(conRiempitivi[r])) << caso.nome << " " << r;
            EXPECT_EQ(conPezzi[r]->geometria.tipo, ENTE_ARCO) << caso.nome << " " << r;
            EXPECT_NEAR(std::fabs(conPezzi[r]->geometria.raggio), 1.5, 1e-9) << caso.nome << " " << r;
        }
        EXPECT_LT(InizioEnte(conRiempitivi[3]).DistanzaPiana(FineEnte(conRiempitivi[2])), 1e-9) << caso.nome;
        EXPECT_LT(InizioEnte(conRiempitivi[5]).DistanzaPiana(InizioEnte(conRiempitivi[6])), 1e-9) << caso.nome;
        for (const CProfilo* c : {&k->contorno, &k->contornoUV})
            for (INT_PTR i = 0; i < c->GetSize(); ++i) EXPECT_EQ((*c)[i]->marca, 0) << caso.nome;
        copia->EliminaEnti();
        passo.EliminaEnti();
    }
}

TEST(Passi, CopieCompensateConMembroPersoSuUnContorno)
{
    // Two squares with a chamfer at the upper left corner, offset inwards by 1: the small chamfer
    // (0.5) is closed over and its member dropped, the large one (3) stays. The contour that lost
    // it takes a filler at the corner, so that the chamfer pairs with the filler and each edge
    // with its own partner; without pairing the copy is refused.
    for (const bool piccoloInXY : {true, false}) {
        for (const bool opzione : {true, false}) {
            MessaggiRegistrati messaggi;
            const double zp = piccoloInXY ? 0 : -5, zg = piccoloInXY ? -5 : 0;
            CArrayEnti piccolo, grande;
            const double p[][2] = {{0, 0}, {10, 0}, {10, 10}, {0.5, 10}, {0, 9.5}};
            const double g[][2] = {{0, 0}, {10, 0}, {10, 10}, {3, 10}, {0, 7}};
            for (int i = 0; i < 5; ++i) {
                piccolo.Add(new CSegmento(p[i][0], p[i][1], zp, p[(i + 1) % 5][0], p[(i + 1) % 5][1], zp));
                grande.Add(new CSegmento(g[i][0], g[i][1], zg, g[(i + 1) % 5][0], g[(i + 1) % 5][1], zg));
            }
            CFiloStepConico passo(CPuntoXYZ(), CPuntoXYZ(), piccoloInXY ? piccolo : grande,
                                  piccoloInXY ? grande : piccolo, 2);
            std::unique_ptr<CProfilo> prova(passo.contorno.Offset(1, 0, true, false, false));
            ASSERT_NE(prova, nullptr);
            const double dentro = LarghezzaMembriFilo(*prova) > 10 ? -1 : 1;
            prova->EliminaEnti();
            passo.lato = passo.latoUV = dentro;
            std::unique_ptr<CFiloStep> copia(passo.Compensa(1, opzione));
            if (!opzione) {
                EXPECT_EQ(copia, nullptr);
                EXPECT_EQ(messaggi.Mostrati().size(), 1u);
                passo.EliminaEnti();
                continue;
            }
            ASSERT_NE(copia, nullptr) << piccoloInXY;
            EXPECT_TRUE(messaggi.Testi().empty());
            auto* k = dynamic_cast<CFiloStepConico*>(copia.get());
            ASSERT_NE(k, nullptr);
            const CProfilo& conFiller = piccoloInXY ? k->contorno : k->contornoUV;
            const CProfilo& intero = piccoloInXY ? k->contornoUV : k->contorno;
            ASSERT_EQ(conFiller.GetSize(), 5) << piccoloInXY;
            ASSERT_EQ(intero.GetSize(), 5) << piccoloInXY;
            EXPECT_EQ(RiempitiviFilo(conFiller), 1) << piccoloInXY;
            EXPECT_EQ(RiempitiviFilo(intero), 0) << piccoloInXY;
            // Pairs: member by member, each XY edge beside the UV edge it came with; the filler at
            // the inner corner (1, 9) beside the chamfer.
            ASSERT_TRUE(EntePunto(conFiller[3])) << piccoloInXY;
            EXPECT_LT(InizioEnte(conFiller[3]).DistanzaPiana(CPuntoXYZ(1, 9, 0)), 1e-9) << piccoloInXY;
            EXPECT_LT(InizioEnte(intero[3]).DistanzaPiana(CPuntoXYZ(2 + std::sqrt(2.0), 9, 0)), 1e-9)
                << piccoloInXY;
            for (INT_PTR i : {INT_PTR{0}, INT_PTR{1}, INT_PTR{2}, INT_PTR{4}}) {
                const CPuntoXYZ a = InizioEnte(conFiller[i]), b = FineEnte(conFiller[i]);
                const CPuntoXYZ c = InizioEnte(intero[i]), d = FineEnte(intero[i]);
                // Parallel edges: the same direction.
                EXPECT_NEAR(std::atan2(b.y - a.y, b.x - a.x), std::atan2(d.y - c.y, d.x - c.x), 1e-9) << i;
            }
            copia->EliminaEnti();
            passo.EliminaEnti();
        }
    }
}
