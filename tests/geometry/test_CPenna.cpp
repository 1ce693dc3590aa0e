/*
 * Pens and brushes are made through their wrappers or through free functions, then read back from
 * GDI to compare style, width, colour and dash lengths with expected values. Other tests draw on a
 * recording DC and look at the pixels or at the recorded line. Inner blocks mark the life of a
 * wrapper: the checks inside see its pen or brush selected, and those after the block see what its
 * destructor put back. The last test covers pens that are lent from a shared stock instead of
 * being owned by one wrapper.
 */
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>

#include <vector>

#include "geometry/CPenna.h"
#include "platform/gdi/DCRegistratore.h"
#include "platform/registry/ProfiloApplicazione.h"

// The geometry tests draw on DCs and use the clipboard: they need an application object.
void* CreaApplicazioneTest(int& argc, char** argv) { return new QGuiApplication(argc, argv); }
// The cast back to the type that was created is needed, since deleting through a void pointer
// would not run the destructor. Qt keeps a reference to argc, so that variable must still exist at
// this point.
void DistruggiApplicazioneTest(void* a) { delete static_cast<QGuiApplication*>(a); }

namespace {

// Common form for the two kinds of GDI pen, so the tests can compare them alike. tratti stays
// empty for a pen without its own dash table.
struct Penna
{
    DWORD stile = 0;
    DWORD larghezza = 0;
    COLORREF colore = 0;
    std::vector<DWORD> tratti;
    bool nulla = false;
};

// Reads a pen back from its handle. The object type decides which structure GetObject fills:
// EXTLOGPEN for extended pens, LOGPEN for simple ones.
Penna LeggiPenna(HGDIOBJ h)
{
    Penna p;
    // Called without a buffer, GetObject returns the size it needs, which for an extended pen
    // depends on the number of dash entries. The 64 bytes are spare room.
    std::vector<BYTE> buffer(static_cast<size_t>(::GetObject(h, 0, nullptr)) + 64);
    if (::GetObjectType(h) == OBJ_EXTPEN) {
        ::GetObject(h, static_cast<int>(buffer.size()), buffer.data());
        const auto* e = reinterpret_cast<const EXTLOGPEN*>(buffer.data());
        p.stile = e->elpPenStyle;
        p.larghezza = e->elpWidth;
        p.colore = e->elpColor;
        // elpStyleEntry is declared with a single element, and the true length is in
        // elpNumEntries.
        p.tratti.assign(e->elpStyleEntry, e->elpStyleEntry + e->elpNumEntries);
    } else {
        LOGPEN lp{};
        ::GetObject(h, sizeof lp, &lp);
        p.stile = lp.lopnStyle;
        // A LOGPEN keeps its width in a POINT, of which only x is used.
        p.larghezza = static_cast<DWORD>(lp.lopnWidth.x);
        p.colore = lp.lopnColor;
    }
    // The mask removes the type, end cap and join bits, which share the same word with the dash
    // style.
    p.nulla = (p.stile & PS_STYLE_MASK) == PS_NULL;
    return p;
}

constexpr COLORREF ROSSO = RGB(255, 0, 0);

// One row of the table below. Caps and dash lengths are compared only for geometric pens, and for
// a null pen nothing else is looked at.
struct CasoPenna
{
    bool daCPenna; // CPenna::CreaStile (style bits) or CreaPennaStile (style value)
    int stile;
    int spessore;
    DWORD tipo;    // PS_COSMETIC / PS_GEOMETRIC, or PS_NULL for the null pen
    DWORD trattoWin32;
    DWORD estremi;
    // Drawn and empty lengths in turn, in the units passed to the pen.
    std::vector<DWORD> tratti;
};

// Dash lengths grow with the width. Style 1 is 6 and 3 times the width, so width 2 gives {12, 6};
// style 3 adds a dot of one width and another gap of three, {12, 6, 2, 6}. The single dots of
// styles 10 and 11 have gaps of 10 + 3 × width: 13, 16 and 25 for widths 1, 2 and 5. A width of
// zero or less gives the null pen, not a failure.
TEST(CPenna, StylesAndWidthsGiveTheDashTables)
{
    const CasoPenna casi[] = {
        {false, 2, 3, PS_GEOMETRIC, PS_USERSTYLE, PS_ENDCAP_FLAT, {3, 6}},
        {false, 1, 1, PS_COSMETIC, PS_DASH, 0, {}},
        {false, 10, 1, PS_GEOMETRIC, PS_USERSTYLE, PS_ENDCAP_FLAT, {1, 13}},
        {false, 0, 4, PS_GEOMETRIC, PS_SOLID, PS_ENDCAP_FLAT, {}},
        {false, 1, 2, PS_GEOMETRIC, PS_USERSTYLE, PS_ENDCAP_FLAT, {12, 6}},
        {false, 3, 2, PS_GEOMETRIC, PS_USERSTYLE, PS_ENDCAP_FLAT, {12, 6, 2, 6}},
        {false, 4, 2, PS_GEOMETRIC, PS_USERSTYLE, PS_ENDCAP_FLAT, {12, 6, 2, 6, 2, 6}},
        {false, 10, 5, PS_GEOMETRIC, PS_USERSTYLE, PS_ENDCAP_FLAT, {5, 25}},
        {false, 3, 0, PS_NULL, 0, 0, {}},
        {true, 5, 4, PS_GEOMETRIC, PS_USERSTYLE, PS_ENDCAP_FLAT, {24, 12, 4, 12, 4, 12}},
        {true, 0, 4, PS_GEOMETRIC, PS_SOLID, PS_ENDCAP_ROUND, {}},
        {true, 3, 3, PS_GEOMETRIC, PS_USERSTYLE, PS_ENDCAP_FLAT, {18, 9, 3, 9}},
        {true, 11, 2, PS_GEOMETRIC, PS_USERSTYLE, PS_ENDCAP_FLAT, {2, 16}},
        {true, 2, 1, PS_COSMETIC, PS_DOT, 0, {}},
        {true, 10, 1, PS_GEOMETRIC, PS_USERSTYLE, PS_ENDCAP_FLAT, {1, 13}},
        {true, 4, 0, PS_NULL, 0, 0, {}},
        {true, 2, -3, PS_NULL, 0, 0, {}},
    };
    for (const CasoPenna& c : casi) {
        SCOPED_TRACE(testing::Message() << (c.daCPenna ? "CPenna " : "CreaPennaStile ") << c.stile << " w " << c.spessore);
        // Declared inside the loop, so each wrapper lets go of its pen before the next row starts.
        CPenna propria;
        HGDIOBJ h = nullptr;
        if (c.daCPenna) {
            ASSERT_TRUE(propria.CreaStile(c.stile, c.spessore, ROSSO));
            h = propria.GetSafeHandle();
        } else {
            h = CreaPennaStile(c.stile, c.spessore, ROSSO);
        }
        ASSERT_NE(h, nullptr);
        const Penna p = LeggiPenna(h);
        if (c.tipo == PS_NULL) {
            EXPECT_TRUE(p.nulla);
        } else {
            EXPECT_FALSE(p.nulla);
            EXPECT_EQ(p.stile & PS_STYLE_MASK, c.trattoWin32);
            EXPECT_EQ(p.colore, ROSSO);
            if (c.tipo == PS_GEOMETRIC) {
                EXPECT_EQ(p.stile & PS_TYPE_MASK, PS_GEOMETRIC);
                EXPECT_EQ(p.stile & PS_ENDCAP_MASK, c.estremi);
                EXPECT_EQ(p.larghezza, static_cast<DWORD>(c.spessore));
                EXPECT_EQ(p.tratti, c.tratti);
            } else {
                // Widths 0 and 1 both draw a cosmetic pen one pixel wide, so either is accepted.
                EXPECT_LE(p.larghezza, 1u);
            }
        }
        // A pen from CreaPennaStile belongs to the caller and is deleted here, while the handle of
        // a CPenna is left to its wrapper.
        if (!c.daCPenna) ::DeleteObject(h);
    }
}

TEST(CPenna, WideDashesReachThePixels)
{
    // A 3-pixel dotted pen (3 on, 6 off) across a white picture leaves 3-pixel runs 6 apart.
    CDCRegistratore dc(60, 20, true);
    CPenna penna(&dc, STILE_PUNTINATO, 3, RGB(0, 0, 0));
    // With an opaque background the gaps would be filled with the background colour; transparent
    // mode leaves the picture's own pixels there.
    dc.SetBkMode(TRANSPARENT);
    dc.MoveTo(0, 10);
    dc.LineTo(60, 10);
    const QImage& img = *dc.Immagine();
    std::vector<int> inizi;
    int corsa = 0;
    for (int x = 0; x < 60; ++x) {
        // The middle threshold accepts pixels that are not pure black.
        const bool nero = qRed(img.pixel(x, 10)) < 128;
        // A run is noted only at its first dark pixel, while the count is still zero; any light
        // pixel resets the count.
        if (nero && corsa == 0) inizi.push_back(x);
        corsa = nero ? corsa + 1 : 0;
        EXPECT_LE(corsa, 3) << x;
    }
    // Starts 9 pixels apart from x = 0 would be 0, 9, ... 54, seven in all. Asking for five leaves
    // room for a shifted pattern and ensures that the next loop has gaps to compare.
    ASSERT_GE(inizi.size(), 5u);
    for (size_t i = 1; i < inizi.size(); ++i) EXPECT_EQ(inizi[i] - inizi[i - 1], 9);
}

// Each pen here changes the background as well as the pen, and its destructor must restore all of
// it. The mode and colour set beforehand are unlike the pen's own, so a missing restore would
// show.
TEST(CPenna, SelectingRestoresPenAndBackgroundOnDestruction)
{
    CDCRegistratore dc;
    dc.SetBkMode(OPAQUE);
    dc.SetBkColor(RGB(1, 2, 3));
    const HGDIOBJ prima = dc.GetCurrentObject(OBJ_PEN);
    {
        // Without an application profile the configured pens take their defaults.
        ASSERT_EQ(ProfiloApplicazione(), nullptr);
        CPenna verifiche(&dc, PENNA_VERIFICHE);
        const Penna p = LeggiPenna(dc.GetCurrentObject(OBJ_PEN));
        EXPECT_EQ(p.stile & PS_STYLE_MASK, PS_SOLID);
        EXPECT_EQ(p.larghezza, 2u);
        // A COLORREF holds blue, green and red from the high byte down, so this value is yellow
        // and 0xFF0000 below is blue.
        EXPECT_EQ(p.colore, 0x00FFFFu);
        EXPECT_EQ(dc.GetBkMode(), TRANSPARENT);
    }
    EXPECT_EQ(dc.GetCurrentObject(OBJ_PEN), prima);
    EXPECT_EQ(dc.GetBkMode(), OPAQUE);
    EXPECT_EQ(dc.GetBkColor(), RGB(1, 2, 3));
    {
        // The mode is switched first because this dashed pen sets OPAQUE; starting from OPAQUE
        // would hide both the change and its undoing.
        dc.SetBkMode(TRANSPARENT);
        CPenna selezione(&dc, PENNA_SELEZIONE);
        const Penna p = LeggiPenna(dc.GetCurrentObject(OBJ_PEN));
        EXPECT_EQ(p.tratti, (std::vector<DWORD>{2, 5}));
        EXPECT_EQ(p.colore, 0xFFFFFFu);
        EXPECT_EQ(dc.GetBkMode(), OPAQUE);
        EXPECT_EQ(dc.GetBkColor(), 0xFF0000u);
        dc.MoveTo(0, 0);
        dc.LineTo(10, 0);
        ASSERT_EQ(dc.Conta(TipoRecordDC::Linea), 1);
        // The record keeps the background in force when the line was drawn, which shows that the
        // pen had set it before drawing.
        EXPECT_EQ(dc.Record().back().modoSfondo, OPAQUE);
        EXPECT_EQ(dc.Record().back().coloreSfondo, 0xFF0000u);
    }
    EXPECT_EQ(dc.GetCurrentObject(OBJ_PEN), prima);
    EXPECT_EQ(dc.GetBkMode(), TRANSPARENT);
    EXPECT_EQ(dc.GetBkColor(), RGB(1, 2, 3));
    {
        CPenna composti(&dc, PENNA_COMPOSTI);
        EXPECT_EQ(dc.GetBkColor(), 0x0000FFu);
        CPenna nessuna;
        // An unknown number for a configured pen fails and leaves the wrapper without a handle.
        // The DC still returns to its earlier state when the block ends.
        EXPECT_FALSE(nessuna.CreaPredefinita(&dc, 3));
        EXPECT_EQ(nessuna.GetSafeHandle(), nullptr);
    }
    EXPECT_EQ(dc.GetCurrentObject(OBJ_PEN), prima);
    EXPECT_EQ(dc.GetBkColor(), RGB(1, 2, 3));
}

// Values written to the profile decide the style, width and two colours of a configured pen. The
// second colour becomes the background behind the dashes.
TEST(CPenna, ConfiguredPensFollowTheProfile)
{
    CProfiloApplicazione profilo("Vantrel");
    profilo.SetRegistryKey("ProvaPenne");
    profilo.WriteProfileInt("Verifiche", "Stile", 1);
    profilo.WriteProfileInt("Verifiche", "Spessore", 3);
    profilo.WriteProfileInt("Verifiche", "Colore1", 0x123456);
    profilo.WriteProfileInt("Verifiche", "Colore2", 0x654321);
    profilo.WriteProfileInt("Composti", "Spessore", 100000000);
    CDCRegistratore dc;
    {
        CPenna p(&dc, PENNA_VERIFICHE);
        const Penna letta = LeggiPenna(dc.GetCurrentObject(OBJ_PEN));
        // Style 1 at width 3 gives 6 × 3 = 18 drawn and 3 × 3 = 9 empty.
        EXPECT_EQ(letta.tratti, (std::vector<DWORD>{18, 9}));
        EXPECT_EQ(letta.colore, 0x123456u);
        EXPECT_EQ(dc.GetBkMode(), OPAQUE);
        EXPECT_EQ(dc.GetBkColor(), 0x654321u);
    }
    // Read again once the profile changed: the values are kept between pens, not for ever.
    profilo.WriteProfileInt("Verifiche", "Colore1", 0x0000FE);
    {
        CPenna p(&dc, PENNA_VERIFICHE);
        EXPECT_EQ(LeggiPenna(dc.GetCurrentObject(OBJ_PEN)).colore, 0x0000FEu);
    }
    {
        // A damaged width still gives a pen, of a bounded width.
        CPenna p(&dc, PENNA_COMPOSTI);
        ASSERT_NE(p.GetSafeHandle(), nullptr);
        EXPECT_LE(LeggiPenna(p.GetSafeHandle()).larghezza, 1000u);
    }
}

// A pen handed over by the caller is only selected and later taken out, whereas a brush made by
// the wrapper is also deleted by it.
TEST(CPenna, CallerPenAndBrushesAreGivenBack)
{
    CDCRegistratore dc;
    const HGDIOBJ pennaPrima = dc.GetCurrentObject(OBJ_PEN);
    const HGDIOBJ pennelloPrima = dc.GetCurrentObject(OBJ_BRUSH);
    HPEN propria = ::CreatePen(PS_SOLID, 3, ROSSO);
    {
        CPenna p(&dc, propria);
        EXPECT_EQ(dc.GetCurrentObject(OBJ_PEN), propria);
    }
    // The block must end before the caller deletes its pen, because until then it is still
    // selected in the DC.
    EXPECT_EQ(dc.GetCurrentObject(OBJ_PEN), pennaPrima);
    // GetObjectType returns 0 for a handle that no longer exists, so this shows that the pen is
    // still alive.
    EXPECT_EQ(::GetObjectType(propria), OBJ_PEN) << "the caller's pen is not deleted";
    ::DeleteObject(propria);
    {
        CPennello b(&dc, 10, 20, 30);
        LOGBRUSH lb{};
        ::GetObject(dc.GetCurrentObject(OBJ_BRUSH), sizeof lb, &lb);
        EXPECT_EQ(lb.lbColor, RGB(10, 20, 30));
        // Making another brush takes the first one out before deleting it.
        EXPECT_TRUE(b.CreaTratteggio(&dc, HS_CROSS, ROSSO));
        ::GetObject(dc.GetCurrentObject(OBJ_BRUSH), sizeof lb, &lb);
        EXPECT_EQ(lb.lbStyle, BS_HATCHED);
        // The hatch number is refused, but the earlier brush has already been taken out, so the DC
        // is back on its first brush while b still exists.
        EXPECT_FALSE(b.CreaTratteggio(&dc, 99, ROSSO));
        EXPECT_EQ(dc.GetCurrentObject(OBJ_BRUSH), pennelloPrima);
    }
    EXPECT_EQ(dc.GetCurrentObject(OBJ_BRUSH), pennelloPrima);
}

// A pattern of width 0 is valid and gives a null pen; height 0 and a pattern of 100000 × 100000
// are refused.
TEST(CPenna, BitmapPatternPen)
{
    CPenna vuota;
    ASSERT_TRUE(vuota.CreaTrattoBitmap(0, 4, ROSSO));
    EXPECT_TRUE(LeggiPenna(vuota.GetSafeHandle()).nulla);
    CPenna rotta;
    EXPECT_FALSE(rotta.CreaTrattoBitmap(4, 0, ROSSO));
    EXPECT_FALSE(rotta.CreaTrattoBitmap(100000, 100000, ROSSO));

    CDCRegistratore dc(40, 10, true);
    const HGDIOBJ prima = dc.GetCurrentObject(OBJ_PEN);
    {
        CPenna p;
        ASSERT_TRUE(p.SelezionaTrattoBitmap(&dc, 4, 4, ROSSO));
        const Penna letta = LeggiPenna(dc.GetCurrentObject(OBJ_PEN));
        EXPECT_EQ(letta.larghezza, 1u);
        EXPECT_EQ(letta.stile & PS_ENDCAP_MASK, PS_ENDCAP_FLAT);
        EXPECT_EQ(letta.stile & PS_JOIN_MASK, PS_JOIN_MITER);
        // Drawn while the pen is selected. The pixels are counted after the block, when the pen is
        // gone but the picture remains.
        dc.MoveTo(0, 5);
        dc.LineTo(40, 5);
    }
    EXPECT_EQ(dc.GetCurrentObject(OBJ_PEN), prima);
    // The line shows the pattern: some pixels in the colour, not all of them.
    int rossi = 0;
    // Each comparison adds 1 for an exact match with the colour and 0 otherwise.
    for (int x = 0; x < 40; ++x) rossi += dc.Immagine()->pixel(x, 5) == qRgb(255, 0, 0);
    EXPECT_GT(rossi, 0);
    EXPECT_LT(rossi, 40);
}

} // namespace

// Equal style, width and colour give the same handle. Neither deleting it through a wrapper, nor
// the end of a wrapper, nor a direct DeleteObject call may destroy it.
TEST(CPenna, PennaPrestataSopravviveAChiLaCancella)
{
    // Pens of one style are lent, the same pen to both; one borrower deleting its pen by hand
    // leaves the other's usable, and the wrapper's end deletes nothing.
    CPenna a, b;
    ASSERT_TRUE(a.CreaStile(STILE_TRATTEGGIATO, 3, RGB(1, 2, 3)));
    ASSERT_TRUE(b.CreaStile(STILE_TRATTEGGIATO, 3, RGB(1, 2, 3)));
    EXPECT_EQ(a.m_hObject, b.m_hObject);
    const HGDIOBJ condivisa = b.m_hObject;
    a.DeleteObject();
    EXPECT_EQ(::GetObjectType(condivisa), OBJ_EXTPEN);
    {
        // A third borrower with the same values gets the handle that a has already tried to
        // delete.
        CPenna c(STILE_TRATTEGGIATO, 3, RGB(1, 2, 3));
        EXPECT_EQ(c.m_hObject, condivisa);
    }
    EXPECT_EQ(::GetObjectType(condivisa), OBJ_EXTPEN);
    const HPEN punto = PennaStilePrestata(STILE_CONTINUO, 1, RGB(9, 9, 9));
    ASSERT_NE(punto, nullptr);
    ::DeleteObject(punto);
    // Asking again after the direct deletion returns the same handle, and the next check shows
    // that it is still a pen.
    EXPECT_EQ(PennaStilePrestata(STILE_CONTINUO, 1, RGB(9, 9, 9)), punto);
    EXPECT_EQ(::GetObjectType(punto), OBJ_PEN);
}
