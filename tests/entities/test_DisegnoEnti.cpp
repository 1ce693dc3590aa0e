// What the entities draw, read back from a recording device context.
#include <gtest/gtest.h>

#include <algorithm>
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
#include "DisegnoSupporto.h"

namespace {

using T = TipoRecordDC;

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

// On a picture, as a view paints: a highlighted segment and circle show the selection pen's dashes
// (white) over its background (blue) along their whole length, not their own colour.
TEST(DisegnoEnti, EvidenziatiNeiColoriDellaSelezione)
{
    Vista v;
    const COLORREF proprio = RGB(0, 200, 0), penna = 0xFFFFFF, lacuna = 0xFF0000;
    CSegmento s(10, 20, 0, 110, 20, 0);
    CCerchio c(CPuntoXYZ(60, 80, 0), 20);
    for (CEnte* e : std::initializer_list<CEnte*>{&s, &c}) {
        e->ImpostaColore(proprio);
        e->evidenziato = true;
        Tela t(RGB(0, 0, 0));
        e->Disegna(&t.dc, v.scala);
        int bianchi = 0, blu = 0;
        for (const CPoint& p : t.Disegnati()) {
            const COLORREF k = t.dc.GetPixel(p);
            EXPECT_TRUE(k == penna || k == lacuna) << p.x << "," << p.y << " " << std::hex << k;
            bianchi += k == penna;
            blu += k == lacuna;
        }
        EXPECT_GT(bianchi, 40);
        EXPECT_GT(blu, 80);
    }
    // The segment's row: every pixel of its length is drawn, two of each seven white.
    Tela t(RGB(0, 0, 0));
    s.Disegna(&t.dc, v.scala);
    const CPoint a = v.Dev(10, 20), b = v.Dev(110, 20);
    int bianchi = 0;
    for (int x = a.x + 2; x < b.x - 2; ++x) {
        const COLORREF k = t.dc.GetPixel(x, a.y);
        EXPECT_TRUE(k == penna || k == lacuna) << x;
        bianchi += k == penna;
    }
    EXPECT_NEAR(bianchi, (b.x - a.x - 4) * 2 / 7, 3);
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

// Whatever pens an entity draws with (its own, the selection pen, a band or the tool circles in
// between), the DC is given back with the pen, background mode and colour it had, and the pens of
// successive entities follow each one's own colour and width.
TEST(DisegnoEnti, LaPennaDelDCTornaQuellaDiPrima)
{
    Vista v;
    CSegmento semplice(10, 10, 0, 40, 30, 0), fascia(10, 10, 2, 40, 30, 2), utensile(10, 10, 1, 40, 30, 3);
    fascia.geometria.flag |= FLAG_FASCIA;
    CArco arco(CPuntoXYZ(50, 40, 0), 20, 0, MEZZO_PI);
    arco.geometria.ImpostaZEstremi(1, 2);
    CCerchio cerchio(CPuntoXYZ(50, 40, 0), 20);
    CEnte* enti[] = {&semplice, &fascia, &utensile, &arco, &cerchio};
    int k = 0;
    for (CEnte* e : enti)
        for (bool evidenziato : {false, true}) {
            SCOPED_TRACE(testing::Message() << k << " " << evidenziato);
            e->evidenziato = evidenziato;
            e->ImpostaColore(RGB(10 * k, 0, 255 - k));
            e->ImpostaSpessore(1 + k % 3);
            ++k;
            CDCRegistratore dc;
            CPen mia(PS_DASH, 1, RGB(1, 2, 3));
            CPen* vecchia = dc.SelectObject(&mia);
            dc.SetBkMode(TRANSPARENT);
            dc.SetBkColor(RGB(4, 5, 6));
            e->Disegna(&dc, v.scala);
            EXPECT_EQ(dc.GetCurrentObject(OBJ_PEN), mia.m_hObject);
            EXPECT_EQ(dc.GetBkMode(), TRANSPARENT);
            EXPECT_EQ(dc.GetBkColor(), RGB(4, 5, 6));
            const auto poli = dc.DiTipo(T::Polilinea);
            const auto linee = dc.DiTipo(T::Linea);
            const RecordDC* primo = !linee.empty() ? linee.front() : poli.empty() ? nullptr : poli.front();
            ASSERT_NE(primo, nullptr);
            if (!evidenziato) {
                EXPECT_EQ(primo->colorePenna, e->colore);
                if (e != &fascia) {
                    EXPECT_EQ(primo->larghezzaPenna, e->spessore);
                }
            }
            dc.SelectObject(vecchia);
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

TEST(DisegnoEnti, PixelDiSegmentoArcoEEntePiccolo)
{
    Vista v;
    // The view puts the world origin at the client's bottom left, 2 pixels per unit.
    EXPECT_EQ(v.Dev(10, 20), CPoint(20, 260));
    const COLORREF verde = RGB(0, 128, 0);

    CSegmento s(10, 20, 0, 60, 20, 0);
    s.ImpostaColore(verde);
    Tela ts;
    s.Disegna(&ts.dc, v.scala);
    auto linea = ts.Disegnati();
    ASSERT_GE(linea.size(), 100u);
    ASSERT_LE(linea.size(), 101u);
    for (const CPoint& p : linea) {
        EXPECT_EQ(p.y, 260);
        EXPECT_GE(p.x, 20);
        EXPECT_LE(p.x, 120);
        EXPECT_EQ(ts.dc.GetPixel(p), verde);
    }

    // A quarter of radius 100 pixels about (200, 150), from east to north.
    CArco a(CPuntoXYZ(100, 75, 0), 50, 0, MEZZO_PI);
    a.ImpostaColore(verde);
    Tela ta;
    a.Disegna(&ta.dc, v.scala);
    auto arco = ta.Disegnati();
    ASSERT_GT(arco.size(), 140u);
    ASSERT_LT(arco.size(), 220u);
    for (const CPoint& p : arco) {
        EXPECT_NEAR(Ipotenusa(p.x - 200, p.y - 150), 100, 1.5) << p.x << "," << p.y;
        EXPECT_GE(p.x, 199);
        EXPECT_LE(p.y, 151);
    }
    EXPECT_EQ(ta.dc.GetPixel(200, 150), RGB(255, 255, 255));

    // Smaller than two pixels either way: one pixel of its colour at the centre of its extents,
    // or, highlighted, a cross in the selection colour.
    CSegmento piccolo(10, 10, 0, 10.4, 10.4, 0);
    piccolo.ImpostaColore(verde);
    Tela tp;
    piccolo.Disegna(&tp.dc, v.scala);
    auto pixel = tp.Disegnati();
    ASSERT_EQ(pixel.size(), 1u);
    EXPECT_EQ(pixel[0], v.Dev(10.2, 10.2));
    EXPECT_EQ(tp.dc.GetPixel(pixel[0]), verde);
    piccolo.evidenziato = true;
    Tela te(RGB(0, 0, 0));
    piccolo.Disegna(&te.dc, v.scala);
    CPoint c = v.Dev(10.2, 10.2);
    auto croce = te.Disegnati();
    EXPECT_GE(croce.size(), static_cast<size_t>(4 * v.scala.Marcatore()));
    for (const CPoint& p : croce) {
        EXPECT_TRUE(std::abs(p.x - c.x) <= 1 || std::abs(p.y - c.y) <= 1) << p.x << "," << p.y;
        // The pen is two pixels wide.
        EXPECT_LE(std::max(std::abs(p.x - c.x), std::abs(p.y - c.y)), v.scala.Marcatore() + 2);
        EXPECT_EQ(te.dc.GetPixel(p), Impostazioni().selezione.colore1);
    }
    // Just two pixels long it draws as a line again.
    CSegmento lungo(10, 10, 0, 11, 10, 0);
    CDCRegistratore dc;
    lungo.Disegna(&dc, v.scala);
    EXPECT_EQ(dc.Conta(T::Pixel), 0);
    EXPECT_EQ(dc.Conta(T::Linea), 1);
}

TEST(DisegnoEnti, SegmentoConAltezzeUtensile)
{
    Vista v;
    auto cerchi = [&](CSegmento& s) {
        CDCRegistratore dc;
        s.Disegna(&dc, v.scala);
        return dc.Record();
    };
    auto conta = [](const std::vector<RecordDC>& r, T tipo) {
        return static_cast<int>(std::count_if(r.begin(), r.end(), [&](const RecordDC& x) { return x.tipo == tipo; }));
    };
    // Equal heights with the band bit: the line again, as wide as the tool.
    CSegmento fascia(10, 50, 3, 100, 50, 3);
    fascia.geometria.flag = FLAG_FASCIA;
    auto f = cerchi(fascia);
    ASSERT_EQ(conta(f, T::Linea), 2);
    EXPECT_EQ(f[1].larghezzaPenna, 12);
    EXPECT_EQ(conta(f, T::Polilinea), 0);

    // Otherwise tool circles along it, centred on it, growing from the start height to the end height.
    CSegmento utensile(10, 50, 1, 100, 50, 4);
    auto u = cerchi(utensile);
    EXPECT_EQ(conta(u, T::Linea), 1);
    ASSERT_GT(conta(u, T::Polilinea), 10);
    int y = v.Dev(0, 50).y;
    for (const RecordDC& r : u) {
        if (r.tipo != T::Polilinea) continue;
        int alto = INT32_MAX, basso = INT32_MIN;
        for (const CPoint& p : r.punti) {
            alto = std::min(alto, static_cast<int>(p.y));
            basso = std::max(basso, static_cast<int>(p.y));
        }
        EXPECT_LE(std::abs((alto + basso) / 2 - y), 1);
        EXPECT_LE(basso - alto, 2 * 8 + 2);
    }
    // No tool circles on a system layer.
    utensile.numeroLivello = -2;
    auto sistema = cerchi(utensile);
    EXPECT_EQ(conta(sistema, T::Polilinea), 0);
    EXPECT_EQ(conta(sistema, T::Linea), 1);

    // At high zoom a long tool segment walks only what can show: at 10,000 pixels per unit the whole
    // walk would be 600 million circles, a hang on every repaint.
    CScala vicino{0, 300, 10000};
    vicino.ImpostaFinestra(CRect(0, 0, 400, 300), FALSE);
    vicino.ImpostaFattorePenna(1);
    CSegmento lunghissimo(-100000, 0.01, 0.0001, 100000, 0.01, 0.00012);
    CDCRegistratore z;
    lunghissimo.Disegna(&z, vicino);
    // What can show is a few hundred circles' worth, not millions.
    EXPECT_GT(z.Conta(T::Polilinea), 50);
    EXPECT_LT(z.Conta(T::Polilinea), 20000);
    EXPECT_EQ(z.Conta(T::Linea), 1);

    // The same holds for an arc with heights: only the part of a huge arc near the window is walked.
    CArco grande(0, -100000 + 0.01, 0.0001, 0.00012, 100000, 0.1, 3.0);
    CDCRegistratore a;
    grande.Disegna(&a, vicino);
    EXPECT_GT(a.Conta(T::Polilinea), 50);
    EXPECT_LT(a.Conta(T::Polilinea), 20000);
}

TEST(DisegnoEnti, ContornoUtensile)
{
    Vista v;
    // Radius 5 at (50, 50), radius 10 at (100, 50): 10 and 20 pixels on the device.
    CSegmento s(50, 50, 5, 100, 50, 10);
    CPoint a = v.Dev(50, 50), b = v.Dev(100, 50);
    CDCRegistratore dc;
    s.DisegnaUtensile(&dc, v.scala);
    auto lati = dc.DiTipo(T::Linea);
    ASSERT_EQ(lati.size(), 2u);
    for (const RecordDC* l : lati) {
        // Each side touches both circles, the first above the axis on the device, the second below.
        CPoint p = l->punti[0], q = l->punti[1];
        if (Ipotenusa(p.x - a.x, p.y - a.y) > Ipotenusa(q.x - a.x, q.y - a.y)) std::swap(p, q);
        EXPECT_NEAR(Ipotenusa(p.x - a.x, p.y - a.y), 10, 1);
        EXPECT_NEAR(Ipotenusa(q.x - b.x, q.y - b.y), 20, 1);
        EXPECT_EQ(p.y < a.y, l == lati[0]);
    }
    // The caps: behind the start, ahead of the end (told apart by their radius).
    int inizio = 0, fine = 0;
    for (const RecordDC* r : dc.DiTipo(T::Polilinea)) {
        bool coda = Ipotenusa(r->punti[0].x - a.x, r->punti[0].y - a.y) < 15;
        (coda ? inizio : fine) += static_cast<int>(r->punti.size());
        for (const CPoint& p : r->punti) {
            if (coda) {
                EXPECT_NEAR(Ipotenusa(p.x - a.x, p.y - a.y), 10, 1.5);
                EXPECT_LE(p.x, a.x + 1);
            } else {
                EXPECT_NEAR(Ipotenusa(p.x - b.x, p.y - b.y), 20, 1.5);
                // The larger end wraps a little past its half: sin α = (20 − 10) / 100 gives 2 pixels.
                EXPECT_GE(p.x, b.x - 3);
            }
        }
    }
    EXPECT_GT(inizio, 3);
    EXPECT_GT(fine, 3);
    // One circle inside the other has no outline.
    CSegmento dentro(50, 50, 40, 60, 50, 1);
    CDCRegistratore niente;
    dentro.DisegnaUtensile(&niente, v.scala);
    EXPECT_TRUE(niente.Record().empty());
}
