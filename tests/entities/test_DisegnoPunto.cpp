// The point's markers and display modes, on screen and on paper, read back from recording device contexts.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <cmath>
#include <memory>

#include "entities/CPunto.h"
#include "entities/CSegmento.h"
#include "entities/ImpostazioniEnti.h"
#include "geometry/CPenna.h"
#include "geometry/FormatoNumeri.h"
#include "platform/core/detail/QtTesto.h"
#include "platform/gdi/DCRegistratore.h"
#include "platform/gdi/Stampante.h"
#include "DisegnoSupporto.h"

// This declaration stays outside the anonymous namespace on purpose: inside it, the name would
// belong to a separate function with internal linkage and no definition.
CString CartellaTest();

namespace {

using T = TipoRecordDC;

// The three colours differ from one another, so a recorded colour tells which setting it came
// from.
constexpr COLORREF VERIFICHE1 = RGB(0, 200, 0), VERIFICHE2 = RGB(0, 0, 200), SELEZIONE = RGB(250, 0, 250);

// A view with a 6-pixel marker, known check and selection colours and a 12-unit label font.
struct Fixture : ::testing::Test
{
    // Members are constructed before this body runs, so ripristino already exists when the shared
    // settings are changed through s.
    Fixture()
    {
        v.scala.ImpostaMarcatore(6);
        ImpostazioniEnti& s = Impostazioni();
        s.verifiche.colore1 = VERIFICHE1;
        s.verifiche.colore2 = VERIFICHE2;
        s.selezione.colore1 = SELEZIONE;
        s.dimensioneFont = 12;
        // With 0 the tests see the marks alone; PixelDelPuntoEFuoriVista sets it to 1 to get the
        // point's own pixel.
        s.dimensioniPunto = 0;
    }
    // What the point draws on a screen DC, or on a printer DC writing a PDF.
    const std::vector<RecordDC>& Disegna(CPunto& p, bool stampa = false)
    {
        // Both paths leave their records in ultimo and return a reference to it, so the next call
        // replaces what an earlier one returned. Tests that need the records for longer copy them
        // with auto r.
        if (!stampa) {
            CDCRegistratore dc;
            p.Disegna(&dc, v.scala);
            // The records are copied out because dc, which holds them, is destroyed at the end of
            // this block.
            return ultimo = dc.Record();
        }
        std::vector<RecordDC>& registro = ultimo;
        // The printer DC writes straight into ultimo through a pointer, so the records of the
        // previous drawing have to go first.
        registro.clear();
        CString pdf = CartellaTest() + "/punto.pdf";
        CDCStampante dc;
        EXPECT_TRUE(dc.CreaPdf(pdf, 210, 297, 300));
        EXPECT_TRUE(dc.IsPrinting());
        EXPECT_GT(dc.StartDoc("Punti"), 0);
        EXPECT_GT(dc.StartPage(), 0);
        // The register is attached once the page is open, so it holds what the point draws and
        // nothing from the start of the document.
        dc.ImpostaRegistro(&registro);
        p.Disegna(&dc, v.scala);
        // What the modes changed on the DC is given back.
        EXPECT_EQ(dc.GetBkMode(), OPAQUE);
        EXPECT_EQ(dc.GetTextAlign(), static_cast<UINT>(TA_LEFT | TA_TOP));
        // From here the DC no longer points at ultimo, so closing the page and the document cannot
        // add records to it.
        dc.ImpostaRegistro(nullptr);
        dc.EndPage();
        dc.EndDoc();
        EXPECT_GT(QFileInfo(InQString(pdf)).size(), 0);
        return registro;
    }
    static std::vector<const RecordDC*> DiTipo(const std::vector<RecordDC>& r, T tipo)
    {
        // The pointers refer to elements of r, in drawing order; nothing is copied.
        // DiTipo(Disegna(p), ...) works because Disegna returns the member ultimo and not a
        // temporary, and the pointers hold until the next Disegna call.
        std::vector<const RecordDC*> v;
        for (const RecordDC& x : r)
            if (x.tipo == tipo) v.push_back(&x);
        return v;
    }
    // The colour of the configured check pen.
    static COLORREF ColoreVerifiche()
    {
        // Draws a short line with the pen on a separate recorder and reads the colour back, so the
        // expected value follows the current settings. at(0) throws if the line left no record.
        CDCRegistratore dc;
        CPenna penna(&dc, PENNA_VERIFICHE);
        dc.MoveTo(0, 0);
        dc.LineTo(1, 1);
        return dc.Record().at(0).colorePenna;
    }
    Vista v;
    // It lives as long as the fixture, so its scope covers the constructor's settings and those a
    // test body changes later, such as colore2 or dimensioniPunto.
    ImpostazioniTemporanee ripristino;
    std::vector<RecordDC> ultimo;
    // Half size of the marks in pixels. It repeats the 6 given to ImpostaMarcatore in the
    // constructor, so the two must change together.
    const int h = 6;
};

using DisegnoPunto = Fixture;

} // namespace

TEST_F(DisegnoPunto, MarcatoriConIColoriDellaTavolozza)
{
    struct Caso
    {
        // m is the marker number; pennello and penna are the palette indexes expected for its fill
        // and its outline.
        int m;
        WORD pennello, penna;
    } casi[] = {{1, 14, 2}, {2, 15, 3}, {3, 13, 1}, {4, 16, 4}, {5, 7, 10}, {6, 10, 0}};
    CPunto p(50, 40);
    CPoint d = v.Dev(50, 40);
    // Size 2 tests the lower limit, where the ellipse is drawn as if the mark were 4; size 6 is
    // used as it is.
    for (int marcatore : {2, 6}) {
        v.scala.ImpostaMarcatore(marcatore);
        int m = marcatore < 4 ? 4 : marcatore;
        for (const Caso& c : casi) {
            // The marker number sits in bits 24 to 27, so marker 6 gives 0x06000000 and leaves the
            // mode in the top four bits at 0.
            p.geometria.flag = c.m << 24;
            auto r = Disegna(p);
            auto ellissi = DiTipo(r, T::Ellisse);
            ASSERT_EQ(ellissi.size(), 1u) << c.m;
            EXPECT_EQ(ellissi[0]->colorePennello, PALETTEINDEX(c.pennello)) << c.m;
            EXPECT_EQ(ellissi[0]->colorePenna, PALETTEINDEX(c.penna)) << c.m;
            // The right and bottom edges of a CRect are exclusive, hence the + 1: with m = 4 the
            // ellipse spans 9 pixels, centred on d.
            EXPECT_EQ(ellissi[0]->rettangolo, CRect(d.x - m, d.y - m, d.x + m + 1, d.y + m + 1)) << c.m;
            EXPECT_EQ(DiTipo(r, T::Linea).size(), c.m == 6 ? 2u : 0u) << c.m;
        }
        // Drawing a marker leaves the view's own mark size alone.
        EXPECT_EQ(v.scala.Marcatore(), marcatore);
    }
}

TEST_F(DisegnoPunto, SegniSempliciAlPrimoPuntoOAlPunto)
{
    CPunto p(50, 40);
    p.ImpostaColore(RGB(1, 2, 3));
    // x1 is moved away from the point's own 50 so that marks drawn at f can be told from those
    // drawn at c.
    p.geometria.x1 = 52;
    CPoint c = v.Dev(50, 40), f = v.Dev(52, 40);
    using Linee = std::vector<std::pair<CPoint, CPoint>>;
    struct Caso
    {
        int modo;
        Linee linee;
    } casi[] = {
        {1, {{{f.x, f.y - h}, {f.x, f.y + h}}, {{f.x - h, f.y}, {f.x + h, f.y}}}},
        {7, {{{f.x - h, f.y - h}, {f.x + h, f.y + h}}, {{f.x - h, f.y + h}, {f.x + h, f.y - h}}}},
    };
    for (const Caso& k : casi) {
        // The mode fills the top four bits, so 7 gives 0x70000000. The shift is done as unsigned
        // because from mode 8 upwards the result exceeds the largest int.
        p.geometria.flag = static_cast<int>(static_cast<unsigned>(k.modo) << 28);
        auto r = Disegna(p);
        auto linee = DiTipo(r, T::Linea);
        ASSERT_EQ(linee.size(), k.linee.size()) << k.modo;
        for (size_t i = 0; i < linee.size(); ++i) {
            EXPECT_EQ(linee[i]->punti[0], k.linee[i].first) << k.modo;
            EXPECT_EQ(linee[i]->punti[1], k.linee[i].second) << k.modo;
            // The lines take the colour of the check pen, although the point has a colour of its
            // own.
            EXPECT_EQ(linee[i]->colorePenna, ColoreVerifiche());
        }
    }
    p.geometria.flag = 6 << 28;
    auto rombo = DiTipo(Disegna(p), T::Polilinea);
    ASSERT_EQ(rombo.size(), 1u);
    // Five points for four corners: the diamond starts at the top, goes right, down and left, and
    // closes by repeating the first point.
    std::vector<CPoint> attesi = {{f.x, f.y - h}, {f.x + h, f.y}, {f.x, f.y + h}, {f.x - h, f.y}, {f.x, f.y - h}};
    EXPECT_EQ(rombo[0]->punti, attesi);
    // Mode 4 is centred on the point itself, at c, and not at f as modes 1, 6 and 7 are. The
    // tolerance of 1.5 pixels leaves room for vertices rounded to whole pixels.
    p.geometria.flag = 4 << 28;
    auto cerchio = DiTipo(Disegna(p), T::Polilinea);
    ASSERT_FALSE(cerchio.empty());
    for (const RecordDC* x : cerchio)
        for (const CPoint& q : x->punti) EXPECT_NEAR(Ipotenusa(q.x - c.x, q.y - c.y), h, 1.5);
    // These modes have no mark, and with dimensioniPunto at 0 there is no pixel either, so the
    // record stays empty.
    for (int modo = 11; modo <= 15; ++modo) {
        p.geometria.flag = static_cast<int>(static_cast<unsigned>(modo) << 28);
        EXPECT_TRUE(Disegna(p).empty()) << modo;
    }
    // Outside the client rectangle the marks are left out.
    CPunto fuori(250, 40);
    fuori.geometria.flag = 1 << 28;
    EXPECT_TRUE(Disegna(fuori).empty());
}

TEST_F(DisegnoPunto, LetturaCoordinateSuSchermoESuCarta)
{
    CPunto p(50, 40);
    // The top bit alone is mode 8. The literal is unsigned because 0x80000000 does not fit an int.
    p.geometria.flag = static_cast<int>(0x80000000u);
    CPoint d = v.Dev(50, 40);
    for (bool stampa : {false, true}) {
        auto r = Disegna(p, stampa);
        auto testi = DiTipo(r, T::Testo);
        ASSERT_EQ(testi.size(), 2u) << stampa;
        // Y comes first, nearest the point, and X one font height above it: with h = 6 and a font
        // of 12 the baselines lie 6 and 18 pixels above the point.
        EXPECT_STREQ(testi[0]->testo, CString("Y") + p.TestoY());
        EXPECT_EQ(testi[0]->punti[0], CPoint(d.x, d.y - h));
        EXPECT_STREQ(testi[1]->testo, CString("X") + p.TestoX());
        EXPECT_EQ(testi[1]->punti[0], CPoint(d.x, d.y - h - 12));
        for (const RecordDC* t : testi) {
            EXPECT_EQ(t->allineamento, static_cast<UINT>(TA_BASELINE | TA_CENTER));
            EXPECT_EQ(t->coloreTesto, VERIFICHE1);
            // The background mode is checked on paper only; on screen this line passes whatever
            // the mode is.
            EXPECT_TRUE(!stampa || t->modoSfondo == TRANSPARENT);
            EXPECT_EQ(t->stampa, stampa);
        }
        auto linee = DiTipo(r, T::Linea);
        ASSERT_EQ(linee.size(), 2u);
        EXPECT_EQ(linee[0]->punti[0], CPoint(d.x, d.y - h));
        EXPECT_EQ(linee[0]->punti[1], CPoint(d.x, d.y + h));
        EXPECT_EQ(linee[1]->punti[0], CPoint(d.x - h, d.y));
        EXPECT_EQ(linee[1]->punti[1], CPoint(d.x + h, d.y));
    }
}

TEST_F(DisegnoPunto, RettangoloMisurato)
{
    CPunto p(50, 40);
    p.etichetta = "Q";
    // Sets two opposite corners of the rectangle. The point's own position at 50, 40 is held apart
    // from them and does not move.
    auto rettangolo = [&](double x1, double y1, double x2, double y2) {
        p.geometria.x1 = x1;
        p.geometria.y1 = y1;
        p.geometria.x2 = x2;
        p.geometria.y2 = y2;
    };
    struct Caso
    {
        // larghezza and altezza say which of the two labels is expected. The view draws two pixels
        // per unit, so a side from 20 to 28 is 16 pixels, still too short for a label.
        unsigned modo;
        double x2, y2;
        bool larghezza, altezza;
        UINT allineamento;
    } casi[] = {
        {2, 120, 70, true, true, TA_TOP | TA_CENTER},   // 200 × 100 pixels
        {3, 120, 70, true, true, TA_TOP | TA_CENTER},
        {9, 120, 70, true, true, TA_BOTTOM | TA_CENTER},
        {2, 28, 70, false, true, TA_TOP | TA_CENTER},   // exactly 16 pixels wide: no width label
        {2, 120, 28, true, false, TA_TOP | TA_CENTER},  // 16 pixels high
    };
    for (const Caso& c : casi) {
        rettangolo(20, 20, c.x2, c.y2);
        p.geometria.flag = static_cast<int>(c.modo << 28);
        auto r = Disegna(p);
        CPoint a = v.Dev(20, 20), b = v.Dev(c.x2, c.y2);
        auto testi = DiTipo(r, T::Testo);
        ASSERT_EQ(testi.size(), (c.larghezza ? 1u : 0u) + (c.altezza ? 1u : 0u)) << c.modo << " " << c.x2;
        // The width label comes first when there is one, so i tells where to look for the height
        // label: index 1 after a width label, index 0 without it.
        size_t i = 0;
        if (c.larghezza) {
            EXPECT_STREQ(testi[i]->testo, CString("Q ") + FormattaNumero(c.x2 - 20, true));
            EXPECT_EQ(testi[i]->punti[0], CPoint((a.x + b.x) / 2, b.y));
            EXPECT_EQ(testi[i]->inclinazione, 0);
            EXPECT_EQ(testi[i]->allineamento, c.allineamento);
            EXPECT_EQ(testi[i]->coloreTesto, VERIFICHE1);
            ++i;
        }
        if (c.altezza) {
            EXPECT_STREQ(testi[i]->testo, CString("Q ") + FormattaNumero(c.y2 - 20, true));
            EXPECT_EQ(testi[i]->punti[0], CPoint(a.x, (a.y + b.y) / 2));
            // The angle is in tenths of a degree, so 900 turns the height label to run along the
            // side at x1.
            EXPECT_EQ(testi[i]->inclinazione, 900);
            EXPECT_EQ(testi[i]->allineamento, c.allineamento);
        }
        auto linee = DiTipo(r, T::Linea);
        ASSERT_EQ(linee.size(), 4u);
        // The endpoints are compared with the corner coordinates alone, so this check does not
        // depend on the order of the sides.
        for (const RecordDC* l : linee)
            for (const CPoint& q : l->punti) {
                EXPECT_TRUE(q.x == a.x || q.x == b.x) << q.x;
                EXPECT_TRUE(q.y == a.y || q.y == b.y) << q.y;
            }
    }
    // A rectangle without width is widened by the marker on both sides.
    rettangolo(20, 20, 20, 70);
    p.geometria.flag = 2 << 28;
    auto linee = DiTipo(Disegna(p), T::Linea);
    ASSERT_EQ(linee.size(), 4u);
    CPoint a = v.Dev(20, 20);
    // Both corners map to a.x, so the first two lines land at a.x - 6 and a.x + 6 and the
    // rectangle becomes 12 pixels wide.
    EXPECT_EQ(linee[0]->punti[0].x, a.x - h);
    EXPECT_EQ(linee[1]->punti[0].x, a.x + h);
}

TEST_F(DisegnoPunto, PuntoOrientatoSoloPunte)
{
    CPunto p(50, 40);
    CPoint d = v.Dev(50, 40);
    for (unsigned modo : {5u, 10u}) {
        for (int due : {0, 1}) {
            p.geometria.flag = static_cast<int>(modo << 28);
            // The two words differ in bit 0 alone, which adds a second arrowhead pointing the
            // opposite way.
            p.parolaPunto = due ? 0x70001 : 0x70000;
            auto r = Disegna(p);
            auto punte = DiTipo(r, T::Poligono);
            ASSERT_EQ(punte.size(), due ? 2u : 1u) << modo;
            // Each arrowhead has its tip h pixels from the point (size 2h).
            EXPECT_EQ(punte[0]->punti[0], CPoint(d.x + h, d.y));
            if (due) {
                EXPECT_EQ(punte[1]->punti[0], CPoint(d.x - h, d.y));
            }
            EXPECT_EQ(punte[0]->colorePenna, VERIFICHE1);
            EXPECT_EQ(punte[0]->colorePennello, VERIFICHE2);
            // The point has no numbering attribute, so the arrowheads come without text.
            EXPECT_TRUE(DiTipo(r, T::Testo).empty());
        }
    }
    // Equal check colours draw the outline only.
    Impostazioni().verifiche.colore2 = VERIFICHE1;
    p.geometria.flag = 5 << 28;
    p.parolaPunto = 0;
    auto r = Disegna(p);
    // The outline is recorded as a Polilinea and the filled head as a Poligono, so the record type
    // tells the two apart.
    EXPECT_EQ(DiTipo(r, T::Poligono).size(), 0u);
    EXPECT_EQ(DiTipo(r, T::Polilinea).size(), 1u);
}

TEST_F(DisegnoPunto, PuntoNumeratoConTriangoloEFrecce)
{
    CPunto p(50, 40);
    CPoint d = v.Dev(50, 40);
    p.geometria.flag = 5 << 28;
    // 7.9 shows that the number is cut to its whole part and not rounded: the label reads 7.
    p.geometria.raggio = 7.9;
    // The presence of attribute -29 turns the numbering on even though its value is 0; -34 at 1
    // adds the word STOP.
    p.ImpostaAttributoIntero(-29, 0);
    p.ImpostaAttributoIntero(-34, 1);
    // h 6 and font 12: M = 6, N = 2.
    auto r = Disegna(p);
    auto triangoli = DiTipo(r, T::Poligono);
    ASSERT_EQ(triangoli.size(), 1u);
    // The tip lies M/2 = 3 pixels ahead of the point, the base 3 behind it, and the base corners N
    // = 2 pixels to either side.
    std::vector<CPoint> attesi = {{d.x + 3, d.y}, {d.x - 3, d.y - 2}, {d.x - 3, d.y + 2}};
    EXPECT_EQ(triangoli[0]->punti, attesi);
    EXPECT_EQ(triangoli[0]->colorePenna, VERIFICHE1);
    // The triangle is filled with its outline colour, unlike the arrowheads of an unnumbered
    // point, which take the second check colour.
    EXPECT_EQ(triangoli[0]->colorePennello, VERIFICHE1);
    auto testi = DiTipo(r, T::Testo);
    ASSERT_EQ(testi.size(), 1u);
    EXPECT_STREQ(testi[0]->testo, "7 STOP");
    EXPECT_EQ(testi[0]->punti[0], CPoint(d.x, d.y - 4));
    EXPECT_EQ(testi[0]->allineamento, static_cast<UINT>(TA_BASELINE | TA_CENTER));
    EXPECT_EQ(testi[0]->coloreTesto, VERIFICHE1);
    EXPECT_TRUE(DiTipo(r, T::Polilinea).empty());

    // −94 alone turns the numbering on too; −34 other than 1 leaves STOP out; marks stack the labels.
    p.RimuoviAttributo(-29);
    p.ImpostaAttributoIntero(-94, 3);
    p.ImpostaAttributoIntero(-34, 2);
    p.marca = 1;
    testi = DiTipo(Disegna(p), T::Testo);
    ASSERT_EQ(testi.size(), 1u);
    EXPECT_STREQ(testi[0]->testo, "7");
    // With marca at 1 the label moves up 9 pixels more, to 13 above the point.
    EXPECT_EQ(testi[0]->punti[0], CPoint(d.x, d.y - 4 - 9));
    p.marca = 0;
    // A negative number is no numbering.
    p.ImpostaAttributoIntero(-94, -1);
    EXPECT_TRUE(DiTipo(Disegna(p), T::Testo).empty());
    // Zero counts as a numbering, and the angle checks below need the label back.
    p.ImpostaAttributoIntero(-94, 0);

    // Three chevrons from M/2 + u ahead, u apart, their arms turned back; a negative factor flips them.
    for (int k : {1, -1}) {
        p.geometria.angolo2 = k;
        auto frecce = DiTipo(Disegna(p), T::Polilinea);
        ASSERT_EQ(frecce.size(), 3u) << k;
        for (int i = 0; i < 3; ++i) {
            // Here u is 1, so the tips lie 4, 5 and 6 pixels from the point, to the right for k =
            // 1 and to the left for k = -1.
            CPoint apice(d.x + k * (4 + i), d.y);
            EXPECT_EQ(frecce[i]->punti[1], apice) << k << " " << i;
            EXPECT_EQ(frecce[i]->punti[0], CPoint(apice.x - k, d.y - k)) << k << " " << i;
            EXPECT_EQ(frecce[i]->punti[2], CPoint(apice.x - k, d.y + k)) << k << " " << i;
            EXPECT_EQ(frecce[i]->larghezzaPenna, 2);
        }
    }
    p.geometria.angolo2 = 0;

    // The number stays upright: turned by π when the direction points left or down.
    struct Caso
    {
        // a is the direction in radians and scarto the label's offset from d. At 3π/2 the text
        // would stand at 2700, so it is turned by 1800 to 900. At -π/4 the 4 pixels across the
        // direction split into 2.83 on each axis, rounded to 3.
        double a;
        int inclinazione;
        CPoint scarto;
    } casi[] = {
        {MEZZO_PI, 900, {-4, 0}},
        {PI_GRECO, 0, {0, -4}},
        {3 * MEZZO_PI, 900, {-4, 0}},
        {-PI_GRECO / 4, 3150, {3, -3}},
    };
    for (const Caso& c : casi) {
        p.geometria.angolo1 = c.a;
        testi = DiTipo(Disegna(p), T::Testo);
        ASSERT_EQ(testi.size(), 1u);
        EXPECT_EQ(testi[0]->inclinazione, c.inclinazione) << c.a;
        EXPECT_EQ(testi[0]->punti[0], CPoint(d.x + c.scarto.x, d.y + c.scarto.y)) << c.a;
    }
}

TEST_F(DisegnoPunto, RiferimentoEvidenziatoInverteEUnoScadutoNo)
{
    CPunto p(50, 40);
    p.geometria.flag = 5 << 28;
    p.geometria.raggio = 4;
    p.ImpostaAttributoIntero(-29, 0);
    auto altro = std::make_unique<CSegmento>(0, 0, 0, 10, 0, 0);
    // The attribute holds an integer handle and is set once; changing altro->evidenziato
    // afterwards is enough to change the next drawing.
    p.ImpostaAttributoIntero(ATTRIBUTO_RIFERIMENTO_ENTE, RiferimentoEnte(altro.get()));
    for (bool evidenziato : {false, true}) {
        altro->evidenziato = evidenziato;
        auto r = Disegna(p);
        auto testi = DiTipo(r, T::Testo);
        ASSERT_EQ(testi.size(), 1u);
        EXPECT_EQ(testi[0]->coloreTesto, evidenziato ? SELEZIONE : VERIFICHE1);
        EXPECT_EQ(testi[0]->rop2, evidenziato ? R2_NOT : R2_COPYPEN);
        EXPECT_EQ(DiTipo(r, T::Poligono)[0]->rop2, evidenziato ? R2_NOT : R2_COPYPEN);
    }
    // Once the other entity is gone its handle gives nothing, even to one born at the same address.
    altro.reset();
    auto nuovo = std::make_unique<CSegmento>(0, 0, 0, 10, 0, 0);
    // The new segment is highlighted, so a handle that went by address alone would show up here as
    // SELEZIONE and R2_NOT.
    nuovo->evidenziato = true;
    auto r = Disegna(p);
    auto testi = DiTipo(r, T::Testo);
    ASSERT_EQ(testi.size(), 1u);
    EXPECT_EQ(testi[0]->coloreTesto, VERIFICHE1);
    EXPECT_EQ(testi[0]->rop2, R2_COPYPEN);
}

TEST_F(DisegnoPunto, ValoreDelModo10)
{
    CPunto p(50, 40);
    CPoint d = v.Dev(50, 40);
    p.geometria.flag = static_cast<int>(10u << 28);
    p.geometria.lunghezza = 12.5;
    auto r = Disegna(p);
    auto testi = DiTipo(r, T::Testo);
    ASSERT_EQ(testi.size(), 1u);
    EXPECT_STREQ(testi[0]->testo, FormattaNumero(12.5, true));
    EXPECT_EQ(testi[0]->punti[0], CPoint(d.x, d.y - h));
    EXPECT_EQ(testi[0]->coloreTesto, VERIFICHE1);
    // Without numbering the arrowhead is drawn along with the value.
    EXPECT_EQ(DiTipo(r, T::Poligono).size(), 1u);
    // Numbered: the number (no triangle in this mode), then the value.
    p.ImpostaAttributoIntero(-29, 0);
    p.geometria.raggio = 2;
    r = Disegna(p);
    testi = DiTipo(r, T::Testo);
    ASSERT_EQ(testi.size(), 2u);
    EXPECT_STREQ(testi[0]->testo, "2");
    EXPECT_TRUE(DiTipo(r, T::Poligono).empty());
    // A zero lunghezza has no value label, which leaves the number as the one text.
    p.geometria.lunghezza = 0;
    EXPECT_EQ(DiTipo(Disegna(p), T::Testo).size(), 1u);
}

TEST_F(DisegnoPunto, SuCartaTestoNeroSuFondoTrasparente)
{
    CPunto p(50, 40);
    p.geometria.flag = static_cast<int>(10u << 28);
    p.geometria.lunghezza = 3;
    p.ImpostaAttributoIntero(-29, 0);
    // White is the colour that separates the two labels: testi[0] is the number, testi[1] the
    // value.
    Impostazioni().verifiche.colore1 = RGB(255, 255, 255);
    for (bool stampa : {false, true}) {
        auto testi = DiTipo(Disegna(p, stampa), T::Testo);
        ASSERT_EQ(testi.size(), 2u);
        // White numbers would vanish on paper; the value label keeps the check colour.
        EXPECT_EQ(testi[0]->coloreTesto, stampa ? RGB(0, 0, 0) : RGB(255, 255, 255)) << stampa;
        EXPECT_EQ(testi[1]->coloreTesto, RGB(255, 255, 255));
        for (const RecordDC* t : testi) EXPECT_TRUE(!stampa || t->modoSfondo == TRANSPARENT);
    }
    // A coloured number keeps its colour on paper.
    Impostazioni().verifiche.colore1 = VERIFICHE1;
    auto testi = DiTipo(Disegna(p, true), T::Testo);
    ASSERT_EQ(testi.size(), 2u);
    EXPECT_EQ(testi[0]->coloreTesto, VERIFICHE1);
}

TEST_F(DisegnoPunto, PixelDelPuntoEFuoriVista)
{
    ImpostazioniEnti& s = Impostazioni();
    s.dimensioniPunto = 1;
    CPunto p(50, 40);
    p.ImpostaColore(RGB(10, 20, 30));
    CPoint d = v.Dev(50, 40);
    for (bool evidenziato : {false, true}) {
        p.evidenziato = evidenziato;
        // A fresh canvas for each pass, so the count of one pixel refers to this drawing alone.
        Tela t;
        p.Disegna(&t.dc, v.scala);
        auto pixel = t.Disegnati();
        ASSERT_EQ(pixel.size(), 1u) << evidenziato;
        EXPECT_EQ(pixel[0], d);
        EXPECT_EQ(t.dc.GetPixel(d), evidenziato ? SELEZIONE : RGB(10, 20, 30));
    }
    // Out of the visible world nothing is drawn, and a point beyond 1e9 is invalid.
    CPunto lontano(5000, 40), invalido(2e9, 0);
    // Mode 2 has something to draw, so an empty record shows that the drawing was skipped for its
    // position.
    lontano.geometria.flag = 2 << 28;
    EXPECT_TRUE(Disegna(lontano).empty());
    EXPECT_EQ(invalido.Tipo(), 0);
    EXPECT_TRUE(Disegna(invalido).empty());
}
