// The rich edit control: formats per character, paragraph alignment, selections and lines in
// rich-edit positions, and the notifications its parent asks for.
#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>

#include "platform/gdi/GdiApi.h"
#include "platform/resources/Risorse.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/CRichEditCtrl.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/ProvaDialoghi.h"

namespace {

constexpr UINT IDD_RICCO = 300;
constexpr int IDC_RICCO = 3001;

const char* kScriptRicco = R"RC(
#define IDD_RICCO 300
IDD_RICCO DIALOGEX 0, 0, 200, 120
STYLE DS_SETFONT | WS_POPUP | WS_CAPTION
CAPTION "Testo"
FONT 8, "MS Shell Dlg"
BEGIN
    CONTROL "",3001,"RichEdit20A",ES_MULTILINE | ES_AUTOHSCROLL | ES_WANTRETURN | WS_VSCROLL | WS_BORDER,7,7,180,80
    DEFPUSHBUTTON "OK",1,140,95,50,14
END
)RC";

class CDialogoRicco : public CDialog
{
public:
    CDialogoRicco() : CDialog(IDD_RICCO) {}
    CRichEditCtrl m_ricco;
    std::vector<SELCHANGE> selezioni;
    int cambi = 0;

    void DoDataExchange(CDataExchange* pDX) override { DDX_Control(pDX, IDC_RICCO, m_ricco); }

protected:
    afx_msg void OnSelezione(NMHDR* nm, LRESULT* r)
    {
        selezioni.push_back(*reinterpret_cast<SELCHANGE*>(nm));
        *r = 0;
    }
    afx_msg void OnCambio() { ++cambi; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CDialogoRicco, CDialog)
    ON_NOTIFY(EN_SELCHANGE, IDC_RICCO, OnSelezione)
    ON_EN_CHANGE(IDC_RICCO, OnCambio)
END_MESSAGE_MAP()

class TestoRicco : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TabellaRisorse t;
        ErroreRisorse e;
        if (!LeggiTestoRisorse("ricco.rc", kScriptRicco, t, &e)) throw std::runtime_error(e.Testo().GetString());
        ImpostaRisorseProgramma(std::move(t));
        ASSERT_TRUE(d.Create(IDD_RICCO));
        r().SetWindowText("Uno\r\nDue tre");
    }
    CRichEditCtrl& r() { return d.m_ricco; }

    // A format read into a buffer full of noise, so every byte is the control's.
    CHARFORMAT Leggi(long da, long a)
    {
        r().SetSel(da, a);
        CHARFORMAT cf;
        std::memset(&cf, 0xCD, sizeof(cf));
        r().GetSelectionCharFormat(cf);
        return cf;
    }

    CDialogoRicco d;
};

CHARFORMAT Formato(DWORD maschera, DWORD effetti, LONG twips, COLORREF colore, const char* faccia)
{
    CHARFORMAT cf{};
    cf.cbSize = sizeof(cf);
    cf.dwMask = maschera;
    cf.dwEffects = effetti;
    cf.yHeight = twips;
    cf.crTextColor = colore;
    std::strncpy(cf.szFaceName, faccia, LF_FACESIZE - 1);
    return cf;
}

} // namespace

TEST_F(TestoRicco, ModelloCreaIlControlloRicco)
{
    CWnd* c = d.GetDlgItem(IDC_RICCO);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->GetClassName(), "RichEdit20A");
    EXPECT_NE(dynamic_cast<CRichEditCtrl*>(c), nullptr);
    // WM_GETTEXT gives paragraph ends as "\r\n"; positions count them as one "\r".
    CString t;
    r().GetWindowText(t);
    EXPECT_EQ(t, "Uno\r\nDue tre");
    r().SetSel(0, -1);
    long a = 0, b = 0;
    r().GetSel(a, b);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 11);
    EXPECT_EQ(r().GetSelText(), "Uno\rDue tre");
}

TEST_F(TestoRicco, FormatiDellaSelezioneRiletti)
{
    CHARFORMAT cf = Formato(CFM_BOLD | CFM_SIZE | CFM_COLOR | CFM_FACE | CFM_OFFSET, CFE_BOLD, 300, RGB(10, 20, 30), "Courier New");
    cf.yOffset = 40;
    r().SetSel(4, 7);
    ASSERT_TRUE(r().SetSelectionCharFormat(cf));

    const CHARFORMAT g = Leggi(4, 7);
    EXPECT_EQ(g.cbSize, sizeof(CHARFORMAT));
    EXPECT_EQ(g.dwMask, CFM_ALL);
    EXPECT_EQ(g.dwEffects & (CFE_BOLD | CFE_ITALIC | CFE_AUTOCOLOR), CFE_BOLD);
    EXPECT_EQ(g.yHeight, 300);
    EXPECT_EQ(g.yOffset, 40);
    EXPECT_EQ(g.crTextColor, RGB(10, 20, 30));
    EXPECT_STREQ(g.szFaceName, "Courier New");
    // Equal formats read as equal 60 bytes, padding included.
    const CHARFORMAT g2 = Leggi(5, 6);
    EXPECT_EQ(std::memcmp(&g, &g2, sizeof(CHARFORMAT)), 0);

    // Untouched text keeps the default; a range over both mixes them.
    const CHARFORMAT p = Leggi(0, 1);
    EXPECT_EQ(p.dwEffects & (CFE_BOLD | CFE_AUTOCOLOR), CFE_AUTOCOLOR);
    EXPECT_EQ(p.yHeight, 200);
    EXPECT_STREQ(p.szFaceName, "Arial");
    const CHARFORMAT m = Leggi(3, 5);
    EXPECT_EQ(m.dwMask & (CFM_BOLD | CFM_SIZE | CFM_FACE | CFM_COLOR | CFM_OFFSET), 0u);
    EXPECT_EQ(m.dwMask & (CFM_ITALIC | CFM_UNDERLINE), CFM_ITALIC | CFM_UNDERLINE);

    // Only what the mask names changes: italic over all keeps bold where it was.
    CHARFORMAT corsivo = Formato(CFM_ITALIC, CFE_ITALIC, 0, 0, "");
    CHARFORMAT tutto = corsivo;
    r().SendMessage(EM_SETCHARFORMAT, SCF_ALL, reinterpret_cast<LPARAM>(&tutto));
    const CHARFORMAT dopo = Leggi(0, 11);
    EXPECT_TRUE(dopo.dwMask & CFM_ITALIC);
    EXPECT_TRUE(dopo.dwEffects & CFE_ITALIC);
    EXPECT_FALSE(dopo.dwMask & CFM_BOLD);
    EXPECT_EQ(Leggi(4, 7).dwEffects & (CFE_BOLD | CFE_ITALIC), CFE_BOLD | CFE_ITALIC);
    EXPECT_EQ(Leggi(8, 11).dwEffects & (CFE_BOLD | CFE_ITALIC), static_cast<DWORD>(CFE_ITALIC));
}

TEST_F(TestoRicco, FormatoPredefinitoEInserimento)
{
    r().SetWindowText("");
    CHARFORMAT cf = Formato(CFM_FACE | CFM_SIZE | CFM_UNDERLINE, CFE_UNDERLINE, 280, 0, "Times New Roman");
    ASSERT_TRUE(r().SetDefaultCharFormat(cf));
    CHARFORMAT letto{};
    EXPECT_EQ(r().GetDefaultCharFormat(letto), CFM_ALL);
    EXPECT_EQ(letto.yHeight, 280);
    r().ReplaceSel("abc");
    const CHARFORMAT g = Leggi(0, 3);
    EXPECT_EQ(g.dwMask, CFM_ALL);
    EXPECT_EQ(g.yHeight, 280);
    EXPECT_TRUE(g.dwEffects & CFE_UNDERLINE);
    EXPECT_STREQ(g.szFaceName, "Times New Roman");

    // A format set on an empty selection is the one the next characters take.
    r().SetSel(3, 3);
    CHARFORMAT grassetto = Formato(CFM_BOLD, CFE_BOLD, 0, 0, "");
    r().SetSelectionCharFormat(grassetto);
    r().ReplaceSel("d");
    EXPECT_TRUE(Leggi(3, 4).dwEffects & CFE_BOLD);
    EXPECT_FALSE(Leggi(2, 3).dwEffects & CFE_BOLD);
}

TEST_F(TestoRicco, AllineamentoDeiParagrafi)
{
    PARAFORMAT pf{};
    pf.cbSize = sizeof(pf);
    pf.dwMask = PFM_ALIGNMENT;
    pf.wAlignment = PFA_CENTER;
    r().SetSel(5, 5);
    ASSERT_TRUE(r().SetParaFormat(pf));

    const struct { long da, a; DWORD maschera; WORD allineamento; } casi[] = {
        {6, 6, PFM_ALIGNMENT, PFA_CENTER},
        {0, 2, PFM_ALIGNMENT, PFA_LEFT},
        {1, 6, 0, PFA_LEFT},   // both paragraphs: mixed, the first one's value
    };
    for (const auto& c : casi) {
        r().SetSel(c.da, c.a);
        PARAFORMAT g{};
        g.cbSize = sizeof(g);
        EXPECT_EQ(r().GetParaFormat(g) & PFM_ALIGNMENT, c.maschera) << c.da << "-" << c.a;
        EXPECT_EQ(g.wAlignment, c.allineamento) << c.da << "-" << c.a;
    }
    pf.wAlignment = PFA_RIGHT;
    r().SetSel(0, -1);
    r().SetParaFormat(pf);
    PARAFORMAT g{};
    g.cbSize = sizeof(g);
    EXPECT_EQ(r().GetParaFormat(g), PFM_ALIGNMENT);
    EXPECT_EQ(g.wAlignment, PFA_RIGHT);
    // A short record is refused rather than written past.
    g.cbSize = 8;
    EXPECT_EQ(r().GetParaFormat(g), 0u);
}

TEST_F(TestoRicco, SelezioniSostituzioniELimite)
{
    const struct { long da, a, min, max; } casi[] = {
        {2, 5, 2, 5}, {5, 2, 2, 5}, {5, 100, 5, 11}, {0, -1, 0, 11}, {20, 30, 11, 11},
    };
    for (const auto& c : casi) {
        r().SetSel(c.da, c.a);
        CHARRANGE cr{};
        r().GetSel(cr);
        EXPECT_EQ(cr.cpMin, c.min) << c.da << "," << c.a;
        EXPECT_EQ(cr.cpMax, c.max) << c.da << "," << c.a;
    }
    r().SetSel(2, 5);
    EXPECT_EQ(r().GetSelText(), "o\rD");
    EXPECT_EQ(r().GetSelectionType(), SEL_TEXT | SEL_MULTICHAR);
    r().ReplaceSel("X\r\nY");
    CString t;
    r().GetWindowText(t);
    EXPECT_EQ(t, "UnX\r\nYue tre");
    CString parte;
    EXPECT_EQ(r().GetTextRange(2, 5, parte), 3);
    EXPECT_EQ(parte, "X\rY");

    // The limit cuts what is put in, not what is there.
    r().LimitText(13);
    EXPECT_EQ(r().GetLimitText(), 13);
    r().SetSel(11, 11);
    r().ReplaceSel("abcdef");
    r().SetSel(0, -1);
    EXPECT_EQ(r().GetSelText(), "UnX\rYue treab");
}

TEST_F(TestoRicco, RigheEPosizioni)
{
    EXPECT_EQ(r().GetLineCount(), 2);
    EXPECT_EQ(r().LineIndex(0), 0);
    EXPECT_EQ(r().LineIndex(1), 4);
    EXPECT_EQ(r().LineIndex(2), -1);
    EXPECT_EQ(r().LineLength(5), 7);
    EXPECT_EQ(r().LineLength(1), 3);
    EXPECT_EQ(r().LineFromChar(3), 0);
    EXPECT_EQ(r().LineFromChar(4), 1);

    char riga[64];
    const struct { int indice; const char* testo; } righe[] = {{0, "Uno\r"}, {1, "Due tre"}};
    for (const auto& c : righe) {
        std::memset(riga, 0, sizeof(riga));
        const int n = r().GetLine(c.indice, riga, sizeof(riga) - 1);
        EXPECT_EQ(CString(riga, n), c.testo);
    }
    // The buffer's size is respected.
    std::memset(riga, 'z', sizeof(riga));
    EXPECT_EQ(r().GetLine(1, riga, 3), 3);
    EXPECT_EQ(riga[3], 'z');

    const CPoint p0 = r().GetCharPos(0), p1 = r().GetCharPos(1), p4 = r().GetCharPos(4);
    EXPECT_GT(p1.x, p0.x);
    EXPECT_EQ(p1.y, p0.y);
    EXPECT_GT(p4.y, p0.y);
    EXPECT_EQ(r().CharFromPos(CPoint(p4.x + 1, p4.y + 2)), 4);
    // The edit form of EM_POSFROMCHAR answers both coordinates in one value.
    const LRESULT v = r().SendMessage(EM_POSFROMCHAR, 4, 0);
    EXPECT_EQ(static_cast<short>(HIWORD(v)), p4.y);
}

TEST_F(TestoRicco, NotificheAlGenitore)
{
    // Nothing before the parent asks.
    r().SetSel(1, 2);
    r().ReplaceSel("n");
    EXPECT_TRUE(d.selezioni.empty());
    EXPECT_EQ(d.cambi, 0);

    EXPECT_EQ(r().SetEventMask(ENM_CHANGE | ENM_SELCHANGE), ENM_NONE);
    EXPECT_EQ(r().GetEventMask(), ENM_CHANGE | ENM_SELCHANGE);
    r().SetModify(FALSE);
    r().SetSel(1, 3);
    ASSERT_EQ(d.selezioni.size(), 1u);
    const SELCHANGE& s = d.selezioni.back();
    EXPECT_EQ(s.nmhdr.code, EN_SELCHANGE);
    EXPECT_EQ(s.nmhdr.idFrom, static_cast<UINT_PTR>(IDC_RICCO));
    EXPECT_EQ(s.nmhdr.hwndFrom, r().m_hWnd);
    EXPECT_EQ(s.chrg.cpMin, 1);
    EXPECT_EQ(s.chrg.cpMax, 3);
    EXPECT_EQ(s.seltyp, SEL_TEXT | SEL_MULTICHAR);
    // The same selection again says nothing.
    r().SetSel(1, 3);
    EXPECT_EQ(d.selezioni.size(), 1u);

    // A format change is not a text change.
    CHARFORMAT cf = Formato(CFM_BOLD, CFE_BOLD, 0, 0, "");
    r().SetSelectionCharFormat(cf);
    EXPECT_EQ(d.cambi, 0);
    EXPECT_FALSE(r().GetModify());

    // Typing changes the text and moves the caret: both heard.
    r().SetSel(11, 11);
    const size_t prima = d.selezioni.size();
    DigitaTesto(r(), "ab");
    EXPECT_EQ(d.cambi, 2);
    EXPECT_TRUE(r().GetModify());
    ASSERT_GT(d.selezioni.size(), prima);
    EXPECT_EQ(d.selezioni.back().chrg.cpMin, 13);
    EXPECT_EQ(d.selezioni.back().seltyp, SEL_EMPTY);
    CString t;
    r().GetWindowText(t);
    EXPECT_EQ(t, "Uno\r\nDue treab");
}

TEST_F(TestoRicco, ColoreDiSfondo)
{
    EXPECT_EQ(r().SetBackgroundColor(FALSE, RGB(1, 2, 3)), GetSysColor(COLOR_WINDOW));
    EXPECT_EQ(r().SetBackgroundColor(TRUE, 0), RGB(1, 2, 3));
    EXPECT_EQ(r().SetBackgroundColor(FALSE, RGB(9, 9, 9)), GetSysColor(COLOR_WINDOW));
}
