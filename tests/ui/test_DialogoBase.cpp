// The dialog base on live (offscreen) windows: the keypad's decimal key, F1 help, blinking
// controls, the sort arrow, and the touch pad opened by a click on a field.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>

#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include "geometry/RegoleNumeriche.h"
#include "platform/ui/CWinApp.h"
#include "platform/ui/ProvaDialoghi.h"
#include "support/Messaggi.h"
#include "platform/ui/MetricheSistema.h"
#include "ui/DialogoBase.h"

// Drives a dialog and a page built from an in-memory template by handing messages straight to
// PreTranslateMessage or SendMessage, so hardly any test waits for real input. The fixture makes
// the application object before the window, and the touch pad tests then write their settings
// through it. A handler registered for IDD_TOUCHPAD runs while the click that opens the pad is
// still being processed; it presses keys and copies what it sees into locals, which the test
// checks once the click returns. Text, settings and handlers must therefore be in place before the
// click.
void* CreaApplicazioneTest(int& argc, char** argv) { return new QApplication(argc, argv); }
void DistruggiApplicazioneTest(void* a) { delete static_cast<QApplication*>(a); }

namespace {

constexpr int ID_CAMPO = 100, ID_SOLA_LETTURA = 101, ID_DISABILITATO = 102, ID_PULSANTE = 103, ID_LISTA = 104;

// Every control shares the same left edge and width, so callers choose only the row. The class
// name is compared through a CString because comparing two char pointers would compare addresses;
// the list gets 60 units of height and the others 12.
ModelloControllo Controllo(const char* classe, int id, int y, DWORD stile)
{
    ModelloControllo c;
    c.classe = classe;
    c.id = id;
    c.x = 10;
    c.y = y;
    c.cx = 120;
    c.cy = classe == CString("SysListView32") ? 60 : 12;
    c.stile = WS_CHILD | WS_VISIBLE | stile;
    return c;
}

// Holds one control for each way a click can be treated: an editable field, a read-only one, a
// disabled one, a button and a list. The rows do not overlap: the edits start at 5, 20 and 35 and
// are 12 high, and the list runs from 70 to 130 inside a height of 160.
ModelloDialogo ModelloProva()
{
    ModelloDialogo m;
    m.cx = 200;
    m.cy = 160;
    m.stile = WS_POPUP | WS_CAPTION;
    m.titolo = "Prova";
    m.controlli.push_back(Controllo("Edit", ID_CAMPO, 5, WS_BORDER | ES_AUTOHSCROLL | WS_TABSTOP));
    m.controlli.push_back(Controllo("Edit", ID_SOLA_LETTURA, 20, WS_BORDER | ES_READONLY));
    m.controlli.push_back(Controllo("Edit", ID_DISABILITATO, 35, WS_BORDER | WS_DISABLED));
    m.controlli.push_back(Controllo("Button", ID_PULSANTE, 50, BS_PUSHBUTTON));
    m.controlli.push_back(Controllo("SysListView32", ID_LISTA, 70, LVS_REPORT | WS_BORDER));
    return m;
}

class DialogoProva : public CDialogoBase
{
public:
    // The template number is 0 because no resource is loaded; Crea passes the template from memory
    // to CreateIndirect instead.
    DialogoProva() : CDialogoBase(0) {}
    bool Crea() { return CreateIndirect(ModelloProva()) != FALSE; }
};

class PaginaProva : public CPaginaBase
{
public:
    PaginaProva() : CPaginaBase(0) {}
    bool Crea() { return CreateIndirect(ModelloProva()) != FALSE; }
};

// Changes the number separators for one scope. The initialiser list saves the old pair before the
// body replaces it, and the destructor puts it back, so a test that returns early still leaves the
// global setting as it found it. The thousands separator is set to the opposite character, so the
// two never coincide for ',' and '.'.
class Separatori
{
public:
    explicit Separatori(char decimale) : m_decimale(SeparatoreDecimale()), m_migliaia(SeparatoreMigliaia())
    {
        ImpostaSeparatori(decimale, decimale == ',' ? '.' : ',');
    }
    ~Separatori() { ImpostaSeparatori(m_decimale, m_migliaia); }

private:
    char m_decimale, m_migliaia;
};

class DialogoBaseTest : public ::testing::Test
{
protected:
    // The dialog object is a fixture member and is constructed before this runs, so only its
    // window is created after the application. The window must be shown because a child of a
    // hidden parent does not count as visible, and several tests check IsWindowVisible. A failed
    // creation skips the test body.
    void SetUp() override
    {
        m_app = std::make_unique<CWinApp>("ProvaUI");
        m_app->SetRegistryKey("VantrelProve");
        ASSERT_TRUE(m_dialogo.Crea());
        m_dialogo.ShowWindow(SW_SHOW);
    }
    // The window goes while the application object still exists; the dialog member itself is
    // destructed only later, with the fixture.
    void TearDown() override
    {
        m_dialogo.DestroyWindow();
        m_app.reset();
    }
    // The touch pad switched on with a layout file that changes nothing.
    void AccendiTouchPad(int abilitato = 1)
    {
        const CString layout = CartellaTest() + "vuoto.KeyPad";
        if (std::FILE* f = std::fopen(layout, "wb")) std::fclose(f);
        m_app->WriteProfileInt("", "EnableTouchPad", abilitato);
        m_app->WriteProfileString("", "TouchPadProfile", layout);
        m_app->WriteProfileInt("", "BeepTouchPad", 1);
        m_app->WriteProfileInt("", "TouchPadTransparent", 0);
        m_app->WriteProfileInt("", "ArrangeTouchPad", 0);
    }
    // Returns whether the dialog consumed the click. The message is never dispatched, so on FALSE
    // the control does not receive it either. The position (3, 3) is relative to the control, as a
    // mouse message requires.
    BOOL Clic(int id)
    {
        CWnd* controllo = m_dialogo.GetDlgItem(id);
        MSG msg{controllo->m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3), 0, {0, 0}};
        return m_dialogo.PreTranslateMessage(&msg);
    }
    // Takes column first, then row, like the layout tables. Passing true asks for window
    // coordinates and for the whole rectangle of a tall key, so on the numeric pad (3, 3) and (3,
    // 4) have the same centre and both press Enter.
    static void PremiSulPad(CTouchPad& pad, int colonna, int riga)
    {
        ClicMouse(pad, pad.RettangoloTasto(true, colonna, riga).CenterPoint());
    }

    std::unique_ptr<CWinApp> m_app;
    DialogoProva m_dialogo;
};

} // namespace

// The translation happens inside the message: wParam is rewritten in place, so the test reads msg
// after the call. With ',' VK_DECIMAL becomes VK_OEM_COMMA; with '.' it stays as it was. The
// separators are restored at the end of each round.
TEST_F(DialogoBaseTest, TastoDecimaleDelTastierino)
{
    struct Caso { char separatore; WPARAM atteso; };
    for (const Caso& c : {Caso{',', VK_OEM_COMMA}, Caso{'.', VK_DECIMAL}}) {
        Separatori separatori(c.separatore);
        MSG msg{m_dialogo.GetDlgItem(ID_CAMPO)->m_hWnd, WM_KEYDOWN, VK_DECIMAL, 0, 0, {0, 0}};
        m_dialogo.PreTranslateMessage(&msg);
        EXPECT_EQ(msg.wParam, c.atteso) << c.separatore;
    }
}

// WM_HELP answers TRUE in both cases, but the help opener is called only once a number is set. The
// number is passed with 0x10000 added, so 42 arrives as 65578. The earlier opener is put back at
// the end because the lambda refers to a vector local to this test.
TEST_F(DialogoBaseTest, AiutoSoloConNumero)
{
    std::vector<std::pair<UINT, DWORD_PTR>> chiesti;
    ApritoreAiuto prima = ImpostaApritoreAiuto([&](const CString&, UINT comando, DWORD_PTR dati) {
        chiesti.emplace_back(comando, dati);
        return true;
    });
    HELPINFO info{};
    info.cbSize = sizeof info;
    EXPECT_EQ(m_dialogo.SendMessage(WM_HELP, 0, reinterpret_cast<LPARAM>(&info)), TRUE);
    EXPECT_TRUE(chiesti.empty());
    m_dialogo.m_nNumeroAiuto = 42;
    EXPECT_EQ(m_dialogo.SendMessage(WM_HELP, 0, reinterpret_cast<LPARAM>(&info)), TRUE);
    ASSERT_EQ(chiesti.size(), 1u);
    EXPECT_EQ(chiesti[0].first, HELP_CONTEXT);
    EXPECT_EQ(chiesti[0].second, 42u + 0x10000u);
    ImpostaApritoreAiuto(prima);
}

// Timer ticks are sent by hand, so the 50 and 500 intervals play no part in the result. Each tick
// flips the button's visibility, and adding the same control twice keeps a single entry.
TEST_F(DialogoBaseTest, ControlliLampeggianti)
{
    CWnd* pulsante = m_dialogo.GetDlgItem(ID_PULSANTE);
    m_dialogo.AggiungiLampeggio(ID_PULSANTE, 50);
    m_dialogo.AggiungiLampeggio(ID_PULSANTE, 500);
    EXPECT_EQ(m_dialogo.m_aLampeggianti.GetSize(), 1);
    ASSERT_TRUE(pulsante->IsWindowVisible());
    m_dialogo.SendMessage(WM_TIMER, TIMER_LAMPEGGIO);
    EXPECT_FALSE(pulsante->IsWindowVisible());
    m_dialogo.SendMessage(WM_TIMER, TIMER_LAMPEGGIO);
    EXPECT_TRUE(pulsante->IsWindowVisible());

    m_dialogo.TogliLampeggio(999, FALSE);   // not in the list: nothing hidden, still blinking
    EXPECT_EQ(m_dialogo.m_aLampeggianti.GetSize(), 1);
    EXPECT_TRUE(pulsante->IsWindowVisible());
    // The FALSE argument decides the final state: the button was visible after the second tick and
    // is hidden on removal. The further tick below proves that it has really left the list, since
    // a listed control would reappear.
    m_dialogo.TogliLampeggio(ID_PULSANTE, FALSE);
    EXPECT_EQ(m_dialogo.m_aLampeggianti.GetSize(), 0);
    EXPECT_FALSE(pulsante->IsWindowVisible());
    m_dialogo.SendMessage(WM_TIMER, TIMER_LAMPEGGIO);
    EXPECT_FALSE(pulsante->IsWindowVisible());
}

// Sorts by each column in turn. The sorted column's header holds only the bitmap, and the other
// falls back to centred text although both were inserted left-aligned. On the second round column
// 0 must therefore lose the bitmap it got on the first.
TEST_F(DialogoBaseTest, FrecciaNellIntestazione)
{
    CListCtrl lista;
    ASSERT_TRUE(lista.SubclassDlgItem(ID_LISTA, &m_dialogo));
    lista.InsertColumn(0, "Nome", LVCFMT_LEFT, 80);
    lista.InsertColumn(1, "N", LVCFMT_LEFT, 30);
    for (int colonna : {0, 1}) {
        m_dialogo.FrecciaIntestazione(&lista, colonna, colonna == 0);
        ASSERT_NE(m_dialogo.m_hBitmapIntestazione, nullptr);
        CHeaderCtrl* intestazione = lista.GetHeaderCtrl();
        ASSERT_NE(intestazione, nullptr);
        for (int i = 0; i < 2; ++i) {
            HDITEM voce{};
            voce.mask = HDI_FORMAT | HDI_BITMAP;
            intestazione->GetItem(i, &voce);
            if (i == colonna) {
                EXPECT_EQ(voce.fmt, HDF_BITMAP);
                EXPECT_EQ(voce.hbm, m_dialogo.m_hBitmapIntestazione);
            } else {
                EXPECT_EQ(voce.fmt, HDF_STRING | HDF_CENTER);
            }
        }
        // The bitmap is made as wide as its column: 80 for the first, 30 for the second. GetObject
        // returns 0 on failure, so a stale handle would be caught before the width is read.
        BITMAP bm{};
        ASSERT_NE(::GetObject(m_dialogo.m_hBitmapIntestazione, sizeof bm, &bm), 0);
        EXPECT_EQ(bm.bmWidth, colonna == 0 ? 80 : 30);
    }
    // The list window belongs to the dialog, so the local object must let go of it before being
    // destroyed at the end of the test.
    lista.UnsubclassWindow();
}

TEST_F(DialogoBaseTest, ClicSuCampiCheNonAprono)
{
    AccendiTouchPad();
    DialoghiRegistrati dialoghi;
    EXPECT_FALSE(Clic(ID_SOLA_LETTURA));
    EXPECT_FALSE(Clic(ID_DISABILITATO));
    EXPECT_FALSE(Clic(ID_PULSANTE));
    // The click is on the ordinary field, which does open the pad when the setting is 1, so here
    // only the value 2 can be what prevents it. The setting is then put back to 1 so that the
    // missing layout file is the only remaining obstacle.
    AccendiTouchPad(2);
    EXPECT_FALSE(Clic(ID_CAMPO));
    m_app->WriteProfileInt("", "EnableTouchPad", 1);
    m_app->WriteProfileString("", "TouchPadProfile", CartellaTest() + "manca.KeyPad");
    EXPECT_FALSE(Clic(ID_CAMPO));
    EXPECT_TRUE(dialoghi.Aperti().empty());
}

// The text must be set before the click because it selects the pad: "12" reads as a number and
// gives the numeric one. The keys then build 8, 8*, 8*( and, after the refused Enter, 8*(3), which
// evaluates to 24. The field receives the result, not the formula.
TEST_F(DialogoBaseTest, PadNumericoScriveIlValore)
{
    AccendiTouchPad();
    MessaggiRegistrati messaggi;
    DialoghiRegistrati dialoghi;
    m_dialogo.SetDlgItemText(ID_CAMPO, "12");
    CString mostrato, valore, dopoErrore;
    dialoghi.Registra(IDD_TOUCHPAD, [&](CWnd& finestra) {
        auto& pad = static_cast<CTouchPad&>(finestra);
        EXPECT_FALSE(pad.m_bAlfabetico);
        mostrato = TestoControllo(pad, IDC_TOUCHPAD_SOPRA);
        PremiSulPad(pad, 1, 1); // 8 replaces the selected text
        PremiSulPad(pad, 2, 0); // *
        PremiSulPad(pad, 4, 1); // (
        PremiSulPad(pad, 3, 4); // Enter on an unbalanced formula: refused
        dopoErrore = TestoControllo(pad, IDC_TOUCHPAD_VALORE_SOPRA);
        EXPECT_FALSE(pad.Terminato());
        PremiSulPad(pad, 2, 3); // 3
        PremiSulPad(pad, 4, 2); // )
        valore = TestoControllo(pad, IDC_TOUCHPAD_VALORE_SOPRA);
        PremiSulPad(pad, 3, 3); // Enter
    });
    EXPECT_TRUE(Clic(ID_CAMPO));
    EXPECT_EQ(mostrato, "12");
    EXPECT_EQ(dopoErrore, "???");
    EXPECT_EQ(valore, "24");
    EXPECT_EQ(TestoControllo(m_dialogo, ID_CAMPO), "24");
    ASSERT_EQ(dialoghi.Aperti().size(), 1u);
    EXPECT_EQ(dialoghi.Aperti()[0].risultato, IDOK);
    int acuti = 0, gravi = 0;
    for (const Suono& s : messaggi.Suoni()) {
        acuti += s.frequenza == 1000;
        gravi += s.frequenza == 100;
    }
    // Seven keys are pressed and one of them, the Enter on 8*(, is refused with the single 100
    // tone. The lower bound of six covers the accepted keys and leaves open whether the refused
    // one also sounds at 1000.
    EXPECT_EQ(gravi, 1);
    EXPECT_GE(acuti, 6);
}

// The switch key closes one pad and opens another, so two handlers are registered and used in
// order, and two dialogs are recorded. The second pad is numeric although "ab" is not a number:
// the switch overrides the choice by text and carries the text over unchanged. ESC then leaves the
// field alone.
TEST_F(DialogoBaseTest, CambioDiPadTieneIlTesto)
{
    AccendiTouchPad();
    DialoghiRegistrati dialoghi;
    m_dialogo.SetDlgItemText(ID_CAMPO, "ab");
    CString mostrato;
    bool primoAlfabetico = false, secondoNumerico = false;
    dialoghi.Registra(IDD_TOUCHPAD, [&](CWnd& finestra) {
        auto& pad = static_cast<CTouchPad&>(finestra);
        primoAlfabetico = pad.m_bAlfabetico;
        PremiSulPad(pad, 13, 4); // to the numeric pad
    });
    dialoghi.Registra(IDD_TOUCHPAD, [&](CWnd& finestra) {
        auto& pad = static_cast<CTouchPad&>(finestra);
        secondoNumerico = !pad.m_bAlfabetico;
        mostrato = TestoControllo(pad, IDC_TOUCHPAD_SOPRA);
        PremiSulPad(pad, 0, 0); // ESC
    });
    EXPECT_TRUE(Clic(ID_CAMPO));
    EXPECT_TRUE(primoAlfabetico);
    EXPECT_TRUE(secondoNumerico);
    EXPECT_EQ(mostrato, "ab");
    EXPECT_EQ(TestoControllo(m_dialogo, ID_CAMPO), "ab");
    ASSERT_EQ(dialoghi.Aperti().size(), 2u);
    EXPECT_EQ(dialoghi.Aperti()[1].risultato, IDCANCEL);
}

// Sends the timer messages by hand so that the count is exact. The press, the waiting tick and the
// two repeat ticks together give three characters, not four, and the tick after the release must
// add none. The first 8 replaces the selected "12", and ESC discards everything typed, so the
// field keeps its text.
TEST_F(DialogoBaseTest, TastoTenutoSiRipete)
{
    AccendiTouchPad();
    MessaggiRegistrati messaggi;
    DialoghiRegistrati dialoghi;
    m_dialogo.SetDlgItemText(ID_CAMPO, "12");
    CString digitato;
    dialoghi.Registra(IDD_TOUCHPAD, [&](CWnd& finestra) {
        auto& pad = static_cast<CTouchPad&>(finestra);
        const CPoint p = pad.RettangoloTasto(true, 1, 1).CenterPoint(); // 8
        MSG giu{pad.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y), 0, {0, 0}};
        pad.PreTranslateMessage(&giu);
        pad.SendMessage(WM_TIMER, TIMER_TOUCHPAD_ATTESA);      // half a second held
        pad.SendMessage(WM_TIMER, TIMER_TOUCHPAD_RIPETIZIONE);
        pad.SendMessage(WM_TIMER, TIMER_TOUCHPAD_RIPETIZIONE);
        MSG su{pad.m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y), 0, {0, 0}};
        pad.PreTranslateMessage(&su);
        pad.SendMessage(WM_TIMER, TIMER_TOUCHPAD_RIPETIZIONE); // released: nothing more
        digitato = TestoControllo(pad, IDC_TOUCHPAD_SOPRA);
        PremiSulPad(pad, 0, 0);
    });
    EXPECT_TRUE(Clic(ID_CAMPO));
    EXPECT_EQ(digitato, "888");
    EXPECT_EQ(TestoControllo(m_dialogo, ID_CAMPO), "12");
    int acuti = 0;
    for (const Suono& s : messaggi.Suoni()) acuti += s.frequenza == 1000;
    EXPECT_EQ(acuti, 2); // the held key and ESC; repeats are silent
}

// Near the bottom of the screen the pad grows upwards from the field and uses its lower display;
// near the top it grows downwards and uses the upper one. In the second case the dialog starts at
// 1280 - 120 = 1160, so a pad 900 wide cannot start at the field and is pushed back to the right
// edge.
TEST_F(DialogoBaseTest, PadDispostoSulCampo)
{
    AccendiTouchPad();
    m_app->WriteProfileInt("", "ArrangeTouchPad", 1);
    m_app->WriteProfileInt("", "TouchPadTransparent", 1); // no frame: the window is the pad
    FornitoreSchermi primo = ImpostaFornitoreSchermi([] { return std::vector<CRect>{CRect(0, 0, 1280, 1024)}; });
    DialoghiRegistrati dialoghi;
    const CSize schermo(1280, 1024);
    CRect dialogo;
    m_dialogo.GetWindowRect(&dialogo);
    struct Caso { CPoint posizione; bool sopra; };
    const Caso casi[] = {{CPoint(40, schermo.cy - 60), false}, {CPoint(schermo.cx - 120, 0), true}};
    for (const Caso& caso : casi) {
        m_dialogo.MoveWindow(caso.posizione.x, caso.posizione.y, dialogo.Width(), dialogo.Height());
        CRect campo, pad;
        // Starts as the opposite of the expected value, so the check fails if the handler never
        // runs.
        bool sopra = !caso.sopra, sopraVisibile = false, sottoVisibile = false;
        dialoghi.Registra(IDD_TOUCHPAD, [&](CWnd& finestra) {
            auto& p = static_cast<CTouchPad&>(finestra);
            p.GetWindowRect(&pad);
            sopra = p.m_bSopraInUso;
            sopraVisibile = p.GetDlgItem(IDC_TOUCHPAD_SOPRA)->IsWindowVisible();
            sottoVisibile = p.GetDlgItem(IDC_TOUCHPAD_SOTTO)->IsWindowVisible();
            p.EndDialog(IDCANCEL);
        });
        // Measured after the move and before the click, because the pad is compared with the
        // field's position on the screen.
        m_dialogo.GetDlgItem(ID_CAMPO)->GetWindowRect(&campo);
        EXPECT_TRUE(Clic(ID_CAMPO));
        EXPECT_EQ(sopra, caso.sopra);
        EXPECT_EQ(sopraVisibile, caso.sopra);
        EXPECT_EQ(sottoVisibile, !caso.sopra);
        // The height is the key area plus a 24-pixel display strip above and below it: 24 + 323 +
        // 24 = 371.
        EXPECT_EQ(pad.Height(), 371);
        EXPECT_EQ(pad.Width(), 900); // an empty field: the alphabetic pad
        if (caso.sopra) {
            EXPECT_EQ(pad.top, campo.top);
            EXPECT_EQ(pad.right, schermo.cx);
        } else {
            EXPECT_EQ(pad.bottom, campo.bottom);
            EXPECT_EQ(pad.left, campo.left);
        }
    }
    ImpostaFornitoreSchermi(primo);
}

// Opens the pad directly, with no field or settings behind it, so the test itself sets the
// transparency and loads the layout before Apri. The preview comes up numeric with all four
// display controls hidden.
TEST_F(DialogoBaseTest, AnteprimaSenzaCampi)
{
    DialoghiRegistrati dialoghi;
    CTouchPad pad;
    pad.m_bTrasparente = false;
    const CString layout = CartellaTest() + "anteprima.KeyPad";
    if (std::FILE* f = std::fopen(layout, "wb")) std::fclose(f);
    ASSERT_TRUE(pad.CaricaLayout(layout));
    // Both starting values are ones the handler must change; otherwise a handler that never ran
    // would look like a pass.
    int campiVisibili = -1;
    bool alfabetico = true;
    dialoghi.Registra(IDD_TOUCHPAD, [&](CWnd& finestra) {
        auto& p = static_cast<CTouchPad&>(finestra);
        campiVisibili = 0;
        for (int id : {IDC_TOUCHPAD_SOPRA, IDC_TOUCHPAD_VALORE_SOPRA, IDC_TOUCHPAD_SOTTO, IDC_TOUCHPAD_VALORE_SOTTO})
            campiVisibili += p.GetDlgItem(id)->IsWindowVisible() ? 1 : 0;
        alfabetico = p.m_bAlfabetico;
        PremiSulPad(p, 3, 4); // Enter closes the preview
    });
    EXPECT_TRUE(pad.Apri(TOUCHPAD_ANTEPRIMA));
    EXPECT_EQ(campiVisibili, 0);
    EXPECT_FALSE(alfabetico);
    ASSERT_EQ(dialoghi.Aperti().size(), 1u);
    EXPECT_EQ(dialoghi.Aperti()[0].risultato, IDOK);
}

// The page repeats the dialog's help and touch pad behaviour through its own base class, and its
// pad must point back to the page as owner. The first WM_HELP finds no number and records nothing;
// the second records 7 + 0x10000, which is 0x10007. Enter on an untouched "5" writes the same
// value back.
TEST_F(DialogoBaseTest, PaginaBase)
{
    PaginaProva pagina;
    ASSERT_TRUE(pagina.Crea());
    EXPECT_EQ(pagina.m_TouchPad.m_pProprietario, &pagina);
    std::vector<DWORD_PTR> chiesti;
    ApritoreAiuto prima = ImpostaApritoreAiuto([&](const CString&, UINT, DWORD_PTR dati) {
        chiesti.push_back(dati);
        return true;
    });
    HELPINFO info{};
    pagina.SendMessage(WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
    pagina.m_nNumeroAiuto = 7;
    EXPECT_EQ(pagina.SendMessage(WM_HELP, 0, reinterpret_cast<LPARAM>(&info)), TRUE);
    EXPECT_EQ(chiesti, (std::vector<DWORD_PTR>{0x10007}));
    ImpostaApritoreAiuto(prima);

    AccendiTouchPad();
    DialoghiRegistrati dialoghi;
    pagina.SetDlgItemText(ID_CAMPO, "5");
    dialoghi.Registra(IDD_TOUCHPAD, [&](CWnd& finestra) { PremiSulPad(static_cast<CTouchPad&>(finestra), 3, 3); });
    CWnd* campo = pagina.GetDlgItem(ID_CAMPO);
    MSG msg{campo->m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3), 0, {0, 0}};
    EXPECT_TRUE(pagina.PreTranslateMessage(&msg));
    EXPECT_EQ(dialoghi.Aperti().size(), 1u);
    EXPECT_EQ(TestoControllo(pagina, ID_CAMPO), "5");
    pagina.DestroyWindow();
}

TEST_F(DialogoBaseTest, ImmagineDeiTasti)
{
    // A red picture covers the keys; a white one is transparent and leaves the background;
    // without a picture the keys are grey plates.
    auto salva = [](const char* nome, QColor colore) {
        // 450 by 320 is enough for the numeric pad's seven columns and five rows of 64 pixels,
        // which take 448 by 320.
        QImage immagine(450, 320, QImage::Format_RGB32);
        immagine.fill(colore);
        return immagine.save(QString::fromLocal8Bit((CartellaTest() + nome).GetString()));
    };
    ASSERT_TRUE(salva("rosso.png", QColor(255, 0, 0)));
    ASSERT_TRUE(salva("bianco.png", QColor(255, 255, 255)));
    // Transparent pads are blended over the picture of the screen behind them at the opacity
    // (AlphaTouchPad, 128 when absent, kept within 0-255).
    struct Caso { const char* riga; int trasparente; int opacita; COLORREF atteso; int alfa; };
    // An opacity of -1 means the setting is removed, which gives 128. The value 300 is brought
    // down to 255, so the picture hides the screen completely even though the pad is transparent.
    const Caso casi[] = {{"NUMPAD=rosso.png", 0, -1, RGB(255, 0, 0), 255},
                         {"NUMPAD=bianco.png", 0, -1, ::GetSysColor(COLOR_BTNFACE), 255},
                         {"NUMPAD=manca.png", 0, -1, RGB(208, 208, 208), 255},
                         {"NUMPAD=rosso.png", 1, -1, RGB(255, 0, 0), 128},
                         {"NUMPAD=rosso.png", 1, 300, RGB(255, 0, 0), 255},
                         {"NUMPAD=rosso.png", 1, 64, RGB(255, 0, 0), 64}};
    DialoghiRegistrati dialoghi;
    m_dialogo.SetDlgItemText(ID_CAMPO, "3");
    for (const Caso& caso : casi) {
        const CString layout = CartellaTest() + "immagine.KeyPad";
        if (std::FILE* f = std::fopen(layout, "wb")) {
            std::fputs(caso.riga, f);
            std::fclose(f);
        }
        // This call resets the layout path and the transparency, so the case's own values have to
        // be written after it.
        AccendiTouchPad();
        m_app->WriteProfileString("", "TouchPadProfile", layout);
        m_app->WriteProfileInt("", "TouchPadTransparent", caso.trasparente);
        // Writing a null string deletes the entry, so the default opacity applies rather than a
        // value stored earlier.
        if (caso.opacita < 0) m_app->WriteProfileString("", "AlphaTouchPad", nullptr);
        else m_app->WriteProfileInt("", "AlphaTouchPad", caso.opacita);
        COLORREF visto = 0, dietro = 0;
        dialoghi.Registra(IDD_TOUCHPAD, [&](CWnd& finestra) {
            auto& pad = static_cast<CTouchPad&>(finestra);
            CRect tasto = pad.RettangoloTasto(true, 0, 1);
            // Inside the key, left of where its caption is written.
            visto = pad.m_dcSuperficie.GetPixel(tasto.left + 3, tasto.top + 30);
            dietro = pad.m_dcSfondo.GetPixel(tasto.left + 3, tasto.top + 30);
            pad.EndDialog(IDCANCEL);
        });
        EXPECT_TRUE(Clic(ID_CAMPO));
        // Expected blend of one colour channel. With alpha 128 and a background of 100, red gives
        // (255*128 + 100*127)/255 = 177 and green gives 100*127/255 = 49. With alpha 255 the
        // background drops out, so the opaque cases use the same formula. The tolerance of 2
        // absorbs rounding.
        auto fuso = [&](int davanti, int sotto) { return (davanti * caso.alfa + sotto * (255 - caso.alfa)) / 255; };
        EXPECT_NEAR(GetRValue(visto), fuso(GetRValue(caso.atteso), GetRValue(dietro)), 2) << caso.riga << " " << caso.opacita;
        EXPECT_NEAR(GetGValue(visto), fuso(GetGValue(caso.atteso), GetGValue(dietro)), 2) << caso.riga << " " << caso.opacita;
    }
}

TEST_F(DialogoBaseTest, TastiCodiceArrivanoAlCampo)
{
    AccendiTouchPad();
    DialoghiRegistrati dialoghi;
    m_dialogo.SetDlgItemText(ID_CAMPO, "12");
    CString dopo;
    dialoghi.Registra(IDD_TOUCHPAD, [&](CWnd& finestra) {
        auto& pad = static_cast<CTouchPad&>(finestra);
        PremiSulPad(pad, 0, 1); // 7
        PremiSulPad(pad, 1, 1); // 8
        PremiSulPad(pad, 4, 0); // C: backspace, as a key for the field
        // Backspace travels through the message queue, unlike the digits, so the queue must be
        // emptied before the text is read; otherwise "78" could still be there.
        ElaboraMessaggiInCoda();
        dopo = TestoControllo(pad, IDC_TOUCHPAD_SOPRA);
        PremiSulPad(pad, 3, 3);
    });
    EXPECT_TRUE(Clic(ID_CAMPO));
    EXPECT_EQ(dopo, "7");
    EXPECT_EQ(TestoControllo(m_dialogo, ID_CAMPO), "7");
}

// End moves the cursor behind "ab" and drops the selection, and cursor left puts it between the
// two letters, so x gives "axb". The queue must be emptied before x is pressed, or x could still
// replace the selected text.
TEST_F(DialogoBaseTest, TastiDelCursoreSulPadAlfabetico)
{
    AccendiTouchPad();
    DialoghiRegistrati dialoghi;
    m_dialogo.SetDlgItemText(ID_CAMPO, "ab");
    dialoghi.Registra(IDD_TOUCHPAD, [&](CWnd& finestra) {
        auto& pad = static_cast<CTouchPad&>(finestra);
        PremiSulPad(pad, 12, 3); // End: the selection goes
        PremiSulPad(pad, 3, 4);  // cursor left
        ElaboraMessaggiInCoda();
        PremiSulPad(pad, 3, 3);  // x
        PremiSulPad(pad, 13, 2); // the tall Enter's lower half
    });
    EXPECT_TRUE(Clic(ID_CAMPO));
    EXPECT_EQ(TestoControllo(m_dialogo, ID_CAMPO), "axb");
}

// Uses the real timers, unlike the test with hand-sent ticks. Timer messages arrive only while the
// queue is being processed, hence the loop, and the wide bounds allow for a slow or busy machine.
TEST_F(DialogoBaseTest, RipetizioneNelTempo)
{
    AccendiTouchPad();
    DialoghiRegistrati dialoghi;
    m_dialogo.SetDlgItemText(ID_CAMPO, "12");
    int lunghezza = 0;
    dialoghi.Registra(IDD_TOUCHPAD, [&](CWnd& finestra) {
        auto& pad = static_cast<CTouchPad&>(finestra);
        const CPoint p = pad.RettangoloTasto(true, 1, 1).CenterPoint();
        MSG giu{pad.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y), 0, {0, 0}};
        pad.PreTranslateMessage(&giu);
        const auto fine = std::chrono::steady_clock::now() + std::chrono::milliseconds(850);
        while (std::chrono::steady_clock::now() < fine) {
            ElaboraMessaggiInCoda();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        MSG su{pad.m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y), 0, {0, 0}};
        pad.PreTranslateMessage(&su);
        lunghezza = TestoControllo(pad, IDC_TOUCHPAD_SOPRA).GetLength();
        pad.EndDialog(IDCANCEL);
    });
    EXPECT_TRUE(Clic(ID_CAMPO));
    // One press, then after half a second a key every 100 ms: about four in 850 ms.
    EXPECT_GE(lunghezza, 3);
    EXPECT_LE(lunghezza, 6);
}

// The selection is first collapsed to position 1, so the range 0 to 3 can only come from
// AttivaControllo. EM_GETSEL packs the start into the low word and the end into the high word.
TEST_F(DialogoBaseTest, AttivaControlloSelezionaIlTesto)
{
    m_dialogo.SetDlgItemText(ID_CAMPO, "abc");
    m_dialogo.GetDlgItem(ID_CAMPO)->SendMessage(EM_SETSEL, 1, 1);
    m_dialogo.AttivaControllo(ID_CAMPO);
    const DWORD selezione = static_cast<DWORD>(m_dialogo.GetDlgItem(ID_CAMPO)->SendMessage(EM_GETSEL));
    EXPECT_EQ(LOWORD(selezione), 0);
    EXPECT_EQ(HIWORD(selezione), 3);
    EXPECT_EQ(CWnd::GetFocus()->m_hWnd, m_dialogo.GetDlgItem(ID_CAMPO)->m_hWnd);
    m_dialogo.AttivaControllo(ID_PULSANTE); // not an edit: focus only
    EXPECT_EQ(CWnd::GetFocus()->m_hWnd, m_dialogo.GetDlgItem(ID_PULSANTE)->m_hWnd);
    EXPECT_TRUE(m_dialogo.Visibile());
    m_dialogo.ShowWindow(SW_HIDE);
    EXPECT_FALSE(m_dialogo.Visibile());
}
