/*
 * Checks the thickness and line-style combos in two ways. Live controls on a frame window are
 * asked for their texts, selection and behaviour when disabled. The static drawing functions paint
 * single items on canvases in memory, whose pixels are then counted or compared. A canvas starts
 * in the sentinel colour, so an untouched pixel can be told from a painted background.
 */
#include <gtest/gtest.h>

#include "Finestre.h"
#include "platform/gdi/GdiApi.h"
#include "platform/ui/ProvaDialoghi.h"
#include "ui/controls/ComboSpessore.h"
#include "ui/controls/ComboStile.h"

namespace {

constexpr DWORD kStile = WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED;

} // namespace

TEST(ComboSpessore, TestiDelleVociEScelteDalloSpessore)
{
    FinestraProva f;
    CComboSpessore c;
    ASSERT_TRUE(c.Create(kStile, CRect(0, 0, 60, 200), &f.cornice, 33147));
    // Filled and on the first item when created; the closed box is as high as the items.
    ASSERT_EQ(c.GetCount(), 20);
    EXPECT_EQ(c.GetCurSel(), 0);
    EXPECT_EQ(c.GetItemHeight(-1), 16);
    // One-digit numbers get a second space so that the texts have equal length; indexes 8 and 9
    // are the two sides of that change.
    const struct { int indice; const char* testo; } testi[] = {{0, "1  p."}, {8, "9  p."}, {9, "10 p."}, {19, "20 p."}};
    for (const auto& t : testi) {
        CString voce;
        c.GetLBText(t.indice, voce);
        EXPECT_STREQ(voce, t.testo) << t.indice;
        EXPECT_STREQ(CComboSpessore::TestoVoce(t.indice), t.testo);
    }
    // Selection and thickness map by one, both ends included; a value outside shows none.
    for (int s = 1; s <= 20; ++s) {
        c.Seleziona(s);
        EXPECT_EQ(c.GetCurSel(), s - 1);
        EXPECT_EQ(c.Spessore(), s);
    }
    for (int fuori : {0, 21, -3}) {
        // Selects a real item first, so the -1 below comes from the refused value and not from the
        // round before.
        c.Seleziona(20);
        c.Seleziona(fuori);
        EXPECT_EQ(c.GetCurSel(), -1) << fuori;
        // Thickness is the selection plus one, so no selection reads as -1 + 1 = 0.
        EXPECT_EQ(c.Spessore(), 0) << fuori;
    }
}

TEST(ComboStile, CinqueVociSenzaTestoEScelteDalloStile)
{
    FinestraProva f;
    CComboStile c;
    ASSERT_TRUE(c.Create(kStile, CRect(0, 0, 80, 200), &f.cornice, 33146));
    ASSERT_EQ(c.GetCount(), 5);
    EXPECT_EQ(c.Stile(), 0);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(c.GetLBTextLen(i), 0);
    // Here the style is the item index itself, so no selection reads as -1. Counting down makes
    // the first step a change from the initial 0.
    for (int s = 4; s >= 0; --s) {
        c.Seleziona(s);
        EXPECT_EQ(c.Stile(), s);
    }
    for (int fuori : {5, -1}) {
        c.Seleziona(2);
        c.Seleziona(fuori);
        EXPECT_EQ(c.Stile(), -1) << fuori;
    }
}

TEST(ComboSpessore, LaVoceMostraIlNumeroConUnoSpazio)
{
    // Item i is painted as the text "%i p." of i + 1 at (3, 1), not as its item text.
    for (int indice : {0, 19}) {
        for (UINT stato : {0u, static_cast<UINT>(ODS_SELECTED)}) {
            // The expected picture is painted by hand with the fill, colours and text position of
            // an item, for example "1 p." for item 0 although its stored text has two spaces.
            Tela voce(60, 16), attesa(60, 16);
            CComboSpessore::DisegnaVoce(&voce.dc, voce.Voce(ODT_COMBOBOX, indice, stato), true, nullptr);
            const bool scelta = stato != 0;
            const COLORREF sfondo = ColoreSistema(scelta ? COLOR_HIGHLIGHT : COLOR_WINDOW);
            attesa.dc.FillSolidRect(0, 0, 60, 16, sfondo);
            attesa.dc.SetBkColor(sfondo);
            attesa.dc.SetTextColor(ColoreSistema(scelta ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
            CString testo;
            testo.Format("%i p.", indice + 1);
            attesa.dc.TextOut(3, 1, testo);
            EXPECT_EQ(voce.DiversiIn(RECT{0, 0, 60, 16}, sfondo), attesa.DiversiIn(RECT{0, 0, 60, 16}, sfondo));
            // Guards against two empty pictures that would match each other.
            EXPECT_GT(voce.DiversiIn(RECT{0, 0, 60, 16}, sfondo), 0);
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 60; ++x) ASSERT_EQ(voce.Pixel(x, y), attesa.Pixel(x, y)) << x << "," << y;
        }
    }
}

TEST(ComboStile, OgniStileHaLaSuaLineaDiCampione)
{
    const COLORREF fondo = ColoreSistema(COLOR_WINDOW);
    const COLORREF linea = ColoreSistema(COLOR_WINDOWTEXT);
    // No count can be -1, so style 0 passes the comparison with its predecessor; later styles are
    // compared with the one just before, not with all.
    int pienoPrecedente = -1;
    for (int s = 0; s < 5; ++s) {
        Tela t(80, 16);
        CComboStile::DisegnaVoce(&t.dc, t.Voce(ODT_COMBOBOX, s, 0), true);
        // The line runs across the rectangle shrunk by 2 and 1, at its middle height, and nowhere else.
        const int y = (1 + 15) / 2;
        int pieni = 0;
        for (int x = 2; x < 78; ++x) pieni += t.Pixel(x, y) == linea ? 1 : 0;
        EXPECT_EQ(t.Diversi(y, 0, 2, fondo), 0) << s;
        EXPECT_EQ(t.Diversi(y, 78, 80, fondo), 0) << s;
        EXPECT_EQ(t.DiversiIn(RECT{0, 0, 80, y}, fondo), 0) << s;
        EXPECT_EQ(t.DiversiIn(RECT{0, y + 1, 80, 16}, fondo), 0) << s;
        // The shrunken rectangle runs from x = 2 to 78, so a solid line has 76 pixels; the other
        // styles must leave gaps.
        if (s == 0)
            EXPECT_EQ(pieni, 76);
        else
            EXPECT_TRUE(pieni > 0 && pieni < 76) << s << ": " << pieni;
        EXPECT_NE(pieni, pienoPrecedente) << s;
        pienoPrecedente = pieni;
    }
}

TEST(ComboAttributi, UnControlloDisabilitatoNonDisegnaLeVoci)
{
    FinestraProva f;
    CComboSpessore spessore;
    CComboStile stile;
    ASSERT_TRUE(spessore.Create(kStile, CRect(0, 0, 60, 200), &f.cornice, 33147));
    ASSERT_TRUE(stile.Create(kStile, CRect(60, 0, 140, 200), &f.cornice, 33146));
    for (CComboBox* c : {static_cast<CComboBox*>(&spessore), static_cast<CComboBox*>(&stile)}) {
        // Through the owner's WM_DRAWITEM, as the control asks for its items.
        Tela acceso(80, 16 * c->GetCount());
        DisegnaVociSuDC(*c, acceso.dc.GetSafeHdc(), 80);
        // The top row of the first item is fully painted while the control is enabled; after
        // disabling, the same request must leave every sentinel pixel.
        EXPECT_EQ(acceso.Diversi(0, 0, 80, kSentinella), 80);
        c->EnableWindow(FALSE);
        Tela spento(80, 16 * c->GetCount());
        DisegnaVociSuDC(*c, spento.dc.GetSafeHdc(), 80);
        EXPECT_EQ(spento.DiversiIn(RECT{0, 0, 80, 16 * c->GetCount()}, kSentinella), 0);
    }
}

TEST(ComboAttributi, IlRettangoloDelFuocoSoloQuandoCambiaIlFuoco)
{
    // The focus rectangle is dotted along the border: the corners tell whether it was drawn.
    for (UINT azione : {static_cast<UINT>(ODA_DRAWENTIRE), static_cast<UINT>(ODA_FOCUS)}) {
        Tela a(60, 16), b(80, 16);
        CComboSpessore::DisegnaVoce(&a.dc, a.Voce(ODT_COMBOBOX, 5, ODS_FOCUS, azione), true, nullptr);
        CComboStile::DisegnaVoce(&b.dc, b.Voce(ODT_COMBOBOX, 2, ODS_FOCUS, azione), true);
        const COLORREF fondo = ColoreSistema(COLOR_WINDOW);
        const bool fuoco = azione == ODA_FOCUS;
        // Row 0 tells the two actions apart because the text starts at y = 1 and the style line
        // lies at y = 8, so only the focus rectangle can mark it.
        EXPECT_EQ(a.Diversi(0, 0, 60, fondo) > 0, fuoco);
        EXPECT_EQ(b.Diversi(0, 0, 80, fondo) > 0, fuoco);
    }
}
