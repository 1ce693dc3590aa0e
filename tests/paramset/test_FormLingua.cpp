#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>

#include "paramset/Parametri.h"
#include "paramset/windows/FormLingua.h"
#include "platform/core/Hooks.h"
#include "platform/gdi/CFont.h"
#include "platform/gdi/GdiApi.h"
#include "platform/ui/ProvaDialoghi.h"
#include "support/File.h"
#include "support/Messaggi.h"
#include "support/Registro.h"

namespace {

// A component object of the logic library, on an empty registry; the language window answered
// through the dialog test hook.
class LinguaFinestra : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SvuotaRegistroSoftware();
        m_file = CartellaDiSistema(CartellaSistema::Impostazioni) + "ZEVLING";
        std::remove(m_file);
        ASSERT_EQ(Parametri::Crea(IID__Parametri, reinterpret_cast<void**>(&m_interfaccia)), S_OK);
        m_p = static_cast<Parametri*>(m_interfaccia);
    }
    void TearDown() override
    {
        if (m_interfaccia) m_interfaccia->Release();
        std::remove(m_file);
    }

    // Opens the window on this stored language and runs the user's actions in it.
    bool Scegli(SHORT lingua, std::function<void(CWnd&)> azioni)
    {
        m_p->Lingua(lingua);
        DialoghiRegistrati dialoghi;
        dialoghi.Registra(IDD_FORM_LINGUA, [&](CWnd& w) {
            m_premuta = 0;
            for (int i = 0; i < 12; ++i)
                if (w.IsDlgButtonChecked(ID_OPTION1 + i)) m_premuta = i + 1;
            azioni(w);
        });
        const bool risultato = m_p->CambiaLingua();
        EXPECT_EQ(dialoghi.Aperti().size(), 1u);
        return risultato;
    }

    MessaggiRegistrati m_messaggi;
    _Parametri* m_interfaccia = nullptr;
    Parametri* m_p = nullptr;
    CString m_file;
    int m_premuta = 0;
};

TEST_F(LinguaFinestra, SenzaConfermaDiUnAltraLinguaNienteCambia)
{
    const std::pair<const char*, std::function<void(CWnd&)>> casi[] = {
        {"confirm the preselected flag", [](CWnd& w) { CliccaControllo(w, ID_COMMAND1); }},
        {"another flag, then cancel", [](CWnd& w) { CliccaControllo(w, ID_OPTION1 + 6); CliccaControllo(w, ID_COMMAND2); }},
        {"another flag, then Esc", [](CWnd& w) { CliccaControllo(w, ID_OPTION1 + 6); PremiTasto(w, VK_ESCAPE); }},
        {"away and back, then confirm",
         [](CWnd& w) { CliccaControllo(w, ID_OPTION1 + 6); CliccaControllo(w, ID_OPTION1 + 3); CliccaControllo(w, ID_COMMAND1); }},
    };
    for (const auto& [nome, azioni] : casi) {
        EXPECT_FALSE(Scegli(4, azioni)) << nome;
        EXPECT_EQ(m_premuta, 4) << nome;
        EXPECT_EQ(m_p->Lingua(), 4) << nome;
        EXPECT_EQ(LeggiFile(m_file), "") << nome;
    }
}

TEST_F(LinguaFinestra, ConfermaScriveLinguaELettera)
{
    const std::pair<int, const char*> casi[] = {{7, "K\r\n"}, {2, "G\r\n"}, {8, "G\r\n"}, {9, "G\r\n"}, {10, "G\r\n"},
                                                {11, "G\r\n"}, {12, "G\r\n"}, {1, "I\r\n"}, {3, "D\r\n"}, {4, "F\r\n"},
                                                {5, "S\r\n"}, {6, "P\r\n"}};
    for (const auto& [lingua, lettera] : casi) {
        const SHORT prima = lingua == 1 ? 2 : 1;
        EXPECT_TRUE(Scegli(prima, [l = lingua](CWnd& w) {
            CliccaControllo(w, ID_OPTION1 + l - 1);
            CliccaControllo(w, ID_COMMAND1);
        })) << lingua;
        EXPECT_EQ(m_premuta, prima);
        EXPECT_EQ(m_p->Lingua(), lingua);
        EXPECT_EQ(LeggiFile(m_file), lettera) << lingua;
    }
}

TEST_F(LinguaFinestra, LinguaSottoUnoApreSullaTedesca)
{
    EXPECT_FALSE(Scegli(0, [](CWnd& w) { CliccaControllo(w, ID_COMMAND2); }));
    EXPECT_EQ(m_premuta, 3);
}

// A language whose folder of texts holds an ordinary file looks raised; hidden files and folders do not count.
TEST_F(LinguaFinestra, PulsantiRialzatiSoloConFileNellaCartella)
{
    const CString testi = m_p->Percorso("Testi");
    ASSERT_FALSE(testi.IsEmpty());
    std::filesystem::create_directories((testi + "2").GetString());
    std::filesystem::create_directories((testi + "3/sotto").GetString());
    std::filesystem::create_directories((testi + "4").GetString());
    ScriviFile(testi + "2/testi.txt", "x");
    ScriviFile(testi + "4/.nascosto", "x");
    std::array<bool, 12> piatti{};
    EXPECT_FALSE(Scegli(1, [&](CWnd& w) {
        for (int i = 0; i < 12; ++i) piatti[i] = (w.GetDlgItem(ID_OPTION1 + i)->GetStyle() & BS_FLAT) != 0;
        EXPECT_TRUE(SalvaImmagineFinestra(w, CString(VANTREL_CARTELLA_BUILD) + "/paramset_FormLingua.png"));
        CliccaControllo(w, ID_COMMAND2);
    }));
    for (int i = 0; i < 12; ++i) EXPECT_EQ(piatti[i], i != 1) << i + 1;
    std::filesystem::remove_all((testi + "2").GetString());
    std::filesystem::remove_all((testi + "3").GetString());
    std::filesystem::remove_all((testi + "4").GetString());
}

// The globe turns through its sixteen frames, one a tick, from frame 1 on the first tick.
TEST_F(LinguaFinestra, GloboGiraASediciFotogrammi)
{
    std::vector<int> fotogrammi;
    std::vector<bool> icone;
    EXPECT_FALSE(Scegli(1, [&](CWnd& w) {
        auto& f = dynamic_cast<FormLingua&>(w);
        fotogrammi.push_back(f.Fotogramma());
        for (int t = 0; t < 17; ++t) {
            w.SendMessage(WM_TIMER, 1);
            fotogrammi.push_back(f.Fotogramma());
            icone.push_back(w.GetIcon(FALSE) == f.Globo(f.Fotogramma()));
        }
        EXPECT_NE(f.Globo(1), f.Globo(2));
        PremiTasto(w, VK_ESCAPE);
    }));
    EXPECT_EQ(fotogrammi, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 1}));
    EXPECT_EQ(icone, std::vector<bool>(17, true));
}

// The window's look: light grey, MS Sans Serif 8.25 pt bold, the flags regular; tips on confirm
// and cancel only.
TEST_F(LinguaFinestra, AspettoFontESuggerimenti)
{
    EXPECT_FALSE(Scegli(1, [&](CWnd& w) {
        auto peso = [](CWnd* c) {
            LOGFONT lf{};
            CFont* f = c ? c->GetFont() : nullptr;
            if (f) f->GetLogFont(&lf);
            return std::make_pair(lf.lfWeight, lf.lfHeight);
        };
        EXPECT_EQ(peso(&w), std::make_pair(LONG{FW_BOLD}, LONG{-11}));
        EXPECT_EQ(peso(w.GetDlgItem(ID_COMMAND1)), std::make_pair(LONG{FW_BOLD}, LONG{-11}));
        for (int i = 0; i < 12; ++i) EXPECT_EQ(peso(w.GetDlgItem(ID_OPTION1 + i)), std::make_pair(LONG{FW_NORMAL}, LONG{-11}));
        const auto sfondo = reinterpret_cast<HBRUSH>(w.SendMessage(WM_CTLCOLORDLG, 0, reinterpret_cast<LPARAM>(w.m_hWnd)));
        LOGBRUSH lb{};
        ASSERT_EQ(::GetObject(sfondo, sizeof(lb), &lb), static_cast<int>(sizeof(lb)));
        EXPECT_EQ(lb.lbColor, RGB(192, 192, 192));
        const auto& tips = dynamic_cast<FormLingua&>(w).Suggerimenti();
        const std::pair<int, const char*> attesi[] = {{ID_COMMAND1, "conferma"}, {ID_COMMAND2, "esc"}, {ID_CMDMISURE, ""}};
        for (const auto& [id, testo] : attesi) {
            MSG m{w.GetDlgItem(id)->m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(3, 3), 0, {0, 0}};
            w.PreTranslateMessage(&m);
            EXPECT_EQ(tips.TestoMostrato(), testo) << id;
        }
        EXPECT_TRUE(SalvaImmagineFinestra(w, CString(VANTREL_CARTELLA_BUILD) + "/paramset_FormLingua_aspetto.png"));
        PremiTasto(w, VK_ESCAPE);
    }));
}

} // namespace
