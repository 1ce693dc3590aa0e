// What the entities draw, read back from a recording device context.
#include <gtest/gtest.h>

#include <cmath>

#include "entities/CArco.h"
#include "entities/CCerchio.h"
#include "entities/CPunto.h"
#include "entities/CRetta.h"
#include "entities/CSegmento.h"
#include "entities/CTesto.h"
#include "entities/ImpostazioniEnti.h"
#include "geometry/CScala.h"
#include "platform/gdi/DCRegistratore.h"

namespace {

using T = TipoRecordDC;

struct Vista
{
    // World origin at the client's bottom left, 2 pixels per unit.
    CScala scala{0, 300, 2};
    Vista()
    {
        scala.ImpostaFinestra(CRect(0, 0, 400, 300), FALSE);
        scala.ImpostaFattorePenna(1);
    }
    CPoint Dev(double x, double y) const
    {
        int dx, dy;
        scala.MondoASchermoIntero(x, y, &dx, &dy);
        return CPoint(dx, dy);
    }
};

struct Anteprima
{
    Anteprima() { AnteprimaFileInCorso = 1; }
    ~Anteprima() { AnteprimaFileInCorso = 0; }
};

} // namespace

TEST(DisegnoEnti, SegmentoPennaEStatoEvidenziato)
{
    Vista v;
    CSegmento s(10, 10, 0, 40, 30, 0);
    s.ImpostaColore(RGB(200, 0, 0));
    s.ImpostaSpessore(3);
    struct Caso
    {
        bool evidenziato, anteprima;
        COLORREF colore;
        int larghezza;
    } casi[] = {{false, false, RGB(200, 0, 0), 3}, {true, false, 0xFFFFFF, 2}, {true, true, RGB(200, 0, 0), 3}};
    for (const Caso& c : casi) {
        CDCRegistratore dc;
        s.evidenziato = c.evidenziato;
        {
            std::unique_ptr<Anteprima> a(c.anteprima ? new Anteprima : nullptr);
            s.Disegna(&dc, v.scala);
        }
        // A wide dotted pen on an opaque background first lays a solid stroke of the background.
        auto linee = dc.DiTipo(T::Linea);
        ASSERT_EQ(linee.size(), c.colore == 0xFFFFFF ? 2u : 1u) << c.evidenziato << c.anteprima;
        CPoint a = linee.back()->punti[0], b = linee.back()->punti[1];
        EXPECT_TRUE((a == v.Dev(10, 10) && b == v.Dev(40, 30)) || (b == v.Dev(10, 10) && a == v.Dev(40, 30)));
        EXPECT_EQ(linee.back()->colorePenna, c.colore);
        EXPECT_EQ(linee.back()->larghezzaPenna, c.larghezza);
    }
    s.evidenziato = false;
    CDCRegistratore cancellato;
    s.Cancella(true);
    s.Disegna(&cancellato, v.scala);
    EXPECT_TRUE(cancellato.Record().empty());
}

TEST(DisegnoEnti, EntePiccoloDisegnaUnPixelOUnaCroce)
{
    Vista v;
    CSegmento s(10, 10, 0, 10.1, 10.1, 0);
    s.ImpostaColore(RGB(0, 128, 0));
    CDCRegistratore dc;
    s.Disegna(&dc, v.scala);
    ASSERT_EQ(dc.Record().size(), 1u);
    EXPECT_EQ(dc.Record()[0].tipo, T::Pixel);
    EXPECT_EQ(dc.Record()[0].colore, RGB(0, 128, 0));
    s.evidenziato = true;
    CDCRegistratore croce;
    s.Disegna(&croce, v.scala);
    EXPECT_EQ(croce.Conta(T::Linea), 2);
    EXPECT_EQ(croce.Conta(T::Pixel), 0);
}

TEST(DisegnoEnti, ArcoECerchioSulCerchioGiusto)
{
    Vista v;
    CArco arco(CPuntoXYZ(50, 40, 0), 20, 0, MEZZO_PI);
    CCerchio cerchio(CPuntoXYZ(50, 40, 0), 20);
    CPoint c = v.Dev(50, 40);
    for (CEnte* e : {static_cast<CEnte*>(&arco), static_cast<CEnte*>(&cerchio)}) {
        for (bool evidenziato : {false, true}) {
            e->evidenziato = evidenziato;
            CDCRegistratore dc;
            e->Disegna(&dc, v.scala);
            auto poli = dc.DiTipo(T::Polilinea);
            ASSERT_FALSE(poli.empty());
            for (const RecordDC* r : poli)
                for (const CPoint& p : r->punti) EXPECT_NEAR(Ipotenusa(p.x - c.x, p.y - c.y), 40, 1.5);
            EXPECT_EQ(poli.back()->colorePenna, evidenziato ? 0xFFFFFFu : 0u);
            if (e == &arco) {
                // The quarter from angle 0 to π/2 lies right of and above the centre on the device.
                for (const CPoint& p : poli[0]->punti) {
                    EXPECT_GE(p.x, c.x - 1);
                    EXPECT_LE(p.y, c.y + 1);
                }
            } else if (evidenziato) {
                // The circle keeps its own stroke under the selection pen.
                EXPECT_EQ(poli.front()->colorePenna, 0u);
            }
        }
    }
}

TEST(DisegnoEnti, PuntoMarcatoreSempliceEEvidenziato)
{
    Vista v;
    v.scala.ImpostaMarcatore(2);
    CPunto p(20, 20);
    p.ImpostaColore(RGB(0, 0, 255));
    CPoint d = v.Dev(20, 20);
    CDCRegistratore semplice;
    p.Disegna(&semplice, v.scala);
    EXPECT_EQ(semplice.Conta(T::Linea), 2);
    EXPECT_EQ(semplice.DiTipo(T::Linea)[0]->colorePenna, RGB(0, 0, 255));

    p.geometria.flag = 0x02000000;
    CDCRegistratore marcatore;
    p.Disegna(&marcatore, v.scala);
    auto ellissi = marcatore.DiTipo(T::Ellisse);
    ASSERT_EQ(ellissi.size(), 1u);
    EXPECT_EQ(ellissi[0]->colorePennello, PALETTEINDEX(15));
    EXPECT_EQ(ellissi[0]->rettangolo, CRect(d.x - 4, d.y - 4, d.x + 5, d.y + 5));

    p.geometria.flag = 0;
    p.evidenziato = true;
    CDCRegistratore evidenziato;
    p.Disegna(&evidenziato, v.scala);
    ASSERT_EQ(evidenziato.Conta(T::Linea), 2);
    EXPECT_EQ(evidenziato.DiTipo(T::Linea)[0]->colorePenna, 0xFFFFFFu);
}

TEST(DisegnoEnti, RiferimentiConCoordinate)
{
    Vista v;
    CSegmento s(10, 10, 0, 40, 30, 0);
    CDCRegistratore dc;
    s.DisegnaRiferimenti(&dc, v.scala, true);
    EXPECT_EQ(dc.Conta(T::Linea), 4);
    auto testi = dc.DiTipo(T::Testo);
    ASSERT_EQ(testi.size(), 2u);
    EXPECT_STREQ(testi[0]->testo, "(10;10)");
    EXPECT_STREQ(testi[1]->testo, "(40;30)");
    EXPECT_EQ(testi[0]->coloreTesto, Impostazioni().verifiche.colore1);
    EXPECT_EQ(testi[0]->modoSfondo, TRANSPARENT);
    EXPECT_EQ(testi[0]->allineamento, static_cast<UINT>(TA_TOP | TA_CENTER));
    CCerchio k(CPuntoXYZ(50, 40, 0), 20);
    CDCRegistratore senza;
    k.DisegnaRiferimenti(&senza, v.scala, false);
    EXPECT_TRUE(senza.Record().empty());
}

TEST(DisegnoEnti, RettaAttraversaLaVista)
{
    Vista v;
    CRetta orizzontale(CPuntoXYZ(0, 30, 0), CPuntoXYZ(10, 30, 0));
    CDCRegistratore dc;
    orizzontale.Disegna(&dc, v.scala);
    auto linee = dc.DiTipo(T::Linea);
    ASSERT_EQ(linee.size(), 1u);
    EXPECT_EQ(linee[0]->punti[0].y, v.Dev(0, 30).y);
    EXPECT_EQ(linee[0]->punti[1].y, v.Dev(0, 30).y);
    EXPECT_LE(std::min(linee[0]->punti[0].x, linee[0]->punti[1].x), 1);
    EXPECT_GE(std::max(linee[0]->punti[0].x, linee[0]->punti[1].x), 398);
}

TEST(DisegnoEnti, TestoScrittoAlSuoPunto)
{
    Vista v;
    CTesto t(20, 20, "Ciao", "Arial", 400, 0, 10);
    t.ImpostaColore(RGB(1, 2, 3));
    CDCRegistratore dc;
    t.Disegna(&dc, v.scala);
    auto testi = dc.DiTipo(T::Testo);
    ASSERT_EQ(testi.size(), 1u);
    EXPECT_STREQ(testi[0]->testo, "Ciao");
    EXPECT_EQ(testi[0]->coloreTesto, RGB(1, 2, 3));
    EXPECT_EQ(testi[0]->altezzaFont, 20);
    EXPECT_EQ(testi[0]->punti[0], v.Dev(20, 20));
}
