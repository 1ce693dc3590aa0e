#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "Tela.h"
#include "platform/gdi/ContorniGlifi.h"
#include "platform/gdi/EnumerazioneFont.h"

namespace {

LOGFONT CarattereTesto(LONG altezza, LONG inclinazione = 0)
{
    LOGFONT lf{};
    lf.lfHeight = altezza;
    lf.lfEscapement = inclinazione;
    lf.lfWeight = FW_NORMAL;
    std::strcpy(lf.lfFaceName, "Arial");
    return lf;
}

} // namespace

TEST(Testo, LAllineamentoMetteIlPuntoDiRiferimentoDoveDiceTA)
{
    struct Caso { UINT allineamento; };
    for (UINT a : {TA_LEFT | TA_TOP, TA_RIGHT | TA_BOTTOM, TA_CENTER | TA_BASELINE, TA_LEFT | TA_BASELINE, TA_RIGHT | TA_TOP}) {
        Tela t(200, 200);
        const LOGFONT lf = CarattereTesto(-30);
        CFont f;
        f.CreateFontIndirect(&lf);
        t.dc.SelectObject(&f);
        t.dc.SetBkMode(TRANSPARENT);
        t.dc.SetTextAlign(a);
        TEXTMETRIC tm{};
        t.dc.GetTextMetrics(&tm);
        const CSize dim = t.dc.GetTextExtent("HH", 2);
        t.dc.TextOut(100, 100, "HH", 2);
        const QRect r = t.Inchiostro();
        SCOPED_TRACE(::testing::Message() << "align " << a << " ink " << r.left() << "," << r.top() << " " << r.width() << "x" << r.height());
        ASSERT_FALSE(r.isEmpty());
        // Horizontal: the ink starts, ends or centres on x = 100.
        if ((a & TA_CENTER) == TA_CENTER) EXPECT_NEAR((r.left() + r.right()) / 2.0, 100, 3);
        else if (a & TA_RIGHT) EXPECT_NEAR(r.right(), 100 - 1, 4);
        else EXPECT_NEAR(r.left(), 100, 4);
        // Vertical: capitals sit on the baseline, which is y = 100 for TA_BASELINE.
        const int base = (a & TA_BASELINE) == TA_BASELINE ? 100 : (a & TA_BOTTOM) ? 100 - tm.tmDescent : 100 + tm.tmAscent;
        EXPECT_NEAR(r.bottom() + 1, base, 2);
        EXPECT_LE(r.width(), dim.cx + 1);
    }
}

TEST(Testo, LInclinazioneRuotaInSensoAntiorario)
{
    Tela t(200, 200);
    const LOGFONT lf = CarattereTesto(-20, 900);
    CFont f;
    f.CreateFontIndirect(&lf);
    t.dc.SelectObject(&f);
    t.dc.SetBkMode(TRANSPARENT);
    t.dc.TextOut(100, 150, "LLLL", 4);
    const QRect r = t.Inchiostro();
    EXPECT_GT(r.height(), r.width()); // reads upwards
    EXPECT_LE(r.bottom(), 150);
    EXPECT_GE(r.left(), 100);
}

TEST(Testo, SfondoOpacoEAggiornamentoDellaPosizione)
{
    Tela t(200, 60);
    const LOGFONT lf = CarattereTesto(-20);
    CFont f;
    f.CreateFontIndirect(&lf);
    t.dc.SelectObject(&f);
    t.dc.SetBkColor(RGB(0, 255, 0));
    t.dc.SetTextAlign(TA_UPDATECP);
    t.dc.MoveTo(10, 10);
    const CSize dim = t.dc.GetTextExtent("ab", 2);
    t.dc.TextOut(0, 0, "ab", 2);
    EXPECT_EQ(t.dc.GetCurrentPosition(), CPoint(10 + dim.cx, 10));
    EXPECT_EQ(t.dc.GetPixel(10, 10), RGB(0, 255, 0));
    EXPECT_EQ(t.dc.GetPixel(10 + dim.cx - 1, 10 + dim.cy - 1), RGB(0, 255, 0));
    EXPECT_TRUE(t.Bianco(10 + dim.cx, 10));
    EXPECT_TRUE(t.Bianco(10, 10 + dim.cy));
}

TEST(Testo, MisureCoerentiConLAltezzaRichiesta)
{
    CDC schermo;
    schermo.Attach(GetDC(nullptr));
    for (LONG h : {-12, -24, 16, 30}) {
        const LOGFONT lf = CarattereTesto(h);
        CFont f;
        f.CreateFontIndirect(&lf);
        schermo.SelectObject(&f);
        TEXTMETRIC tm{};
        ASSERT_TRUE(schermo.GetTextMetrics(&tm));
        SCOPED_TRACE(h);
        EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
        if (h < 0) EXPECT_NEAR(tm.tmHeight - tm.tmInternalLeading, -h, 1);
        else EXPECT_NEAR(tm.tmHeight, h, 1);
        EXPECT_GT(tm.tmAveCharWidth, 0);
        EXPECT_GE(tm.tmMaxCharWidth, tm.tmAveCharWidth);
        SIZE uno{}, due{};
        GetTextExtentPoint32(schermo, "Mi", 2, &uno);
        GetTextExtentPoint32(schermo, "MiMi", 4, &due);
        EXPECT_EQ(due.cx, 2 * uno.cx);
        EXPECT_EQ(uno.cy, tm.tmHeight);
        schermo.SelectStockObject(SYSTEM_FONT);
    }
    CString faccia;
    schermo.SelectStockObject(DEFAULT_GUI_FONT);
    schermo.GetTextFace(faccia);
    EXPECT_EQ(faccia, "MS Shell Dlg");
    schermo.Detach();
}

TEST(Testo, DrawTextCalcolaCentraETaglia)
{
    Tela t(300, 100);
    const LOGFONT lf = CarattereTesto(-16);
    CFont f;
    f.CreateFontIndirect(&lf);
    t.dc.SelectObject(&f);
    t.dc.SetBkMode(TRANSPARENT);
    CRect calcolo(0, 0, 0, 0);
    const int h = t.dc.DrawText("Prima riga\nseconda", &calcolo, DT_CALCRECT);
    TEXTMETRIC tm{};
    t.dc.GetTextMetrics(&tm);
    EXPECT_EQ(h, 2 * tm.tmHeight);
    EXPECT_EQ(calcolo.Height(), 2 * tm.tmHeight);
    EXPECT_EQ(calcolo.Width(), t.dc.GetTextExtent("Prima riga").cx);
    EXPECT_EQ(t.ContaNonBianchi(), 0);

    CRect centro(0, 0, 300, 100);
    t.dc.DrawText("&Centro", &centro, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    QRect r = t.Inchiostro();
    EXPECT_NEAR((r.left() + r.right()) / 2.0, 150, 3);
    EXPECT_NEAR((r.top() + r.bottom()) / 2.0, 50, 5);

    Tela u(300, 40);
    u.dc.SelectObject(&f);
    CRect stretto(10, 0, 80, 40);
    u.dc.DrawText("Un testo troppo lungo per starci", &stretto, DT_SINGLELINE | DT_END_ELLIPSIS);
    r = u.Inchiostro();
    EXPECT_GE(r.left(), 10);
    EXPECT_LT(r.right(), 80);
    Tela v(300, 40);
    v.dc.SelectObject(&f);
    v.dc.DrawText("C:\\cartella\\sotto\\ancora\\disegno.qdx", &stretto, DT_SINGLELINE | DT_PATH_ELLIPSIS | DT_NOPREFIX);
    EXPECT_LT(v.Inchiostro().right(), 80);

    CRect parole(0, 0, 60, 0);
    const int alta = u.dc.DrawText("uno due tre quattro", &parole, DT_CALCRECT | DT_WORDBREAK);
    EXPECT_GT(alta, tm.tmHeight);
}

// The family a face name is drawn with: an installed family is its own; a name not installed is
// drawn with an installed stand-in, which the system's family list holds.
TEST(Testo, LaFacciaDisegnataDiUnNomeNonInstallato)
{
    auto famiglia = [](const char* nome) {
        LOGFONT lf{};
        std::strncpy(lf.lfFaceName, nome, LF_FACESIZE - 1);
        lf.lfWeight = FW_NORMAL;
        return FamigliaFacciaFont(lf);
    };
    EXPECT_EQ(famiglia("DejaVu Sans"), CString("DejaVu Sans"));
    const CString arial = famiglia("Arial");
    ASSERT_FALSE(arial.IsEmpty());
    std::vector<CString> elenco;
    LOGFONT tutte{};
    tutte.lfCharSet = DEFAULT_CHARSET;
    ::EnumFontFamiliesEx(nullptr, &tutte,
                         [](const LOGFONT* lf, const TEXTMETRIC*, DWORD, LPARAM dati) {
                             reinterpret_cast<std::vector<CString>*>(dati)->emplace_back(lf->lfFaceName);
                             return 1;
                         },
                         reinterpret_cast<LPARAM>(&elenco), 0);
    EXPECT_NE(std::find(elenco.begin(), elenco.end(), arial), elenco.end()) << static_cast<const char*>(arial);
    // Installed, it is its own family; not installed, another stands in.
    const bool installata = std::find(elenco.begin(), elenco.end(), CString("Arial")) != elenco.end();
    EXPECT_EQ(arial == CString("Arial"), installata) << static_cast<const char*>(arial);
}
