#include <gtest/gtest.h>

#include "platform/core/Hooks.h"
#include "support/Messaggi.h"

TEST(MessageBox, ScriptedAnswersAndTextsShown)
{
    MessaggiRegistrati messaggi;
    messaggi.Rispondi(IDNO);
    EXPECT_EQ(AfxMessageBox("Salvare?", MB_YESNO | MB_ICONQUESTION), IDNO);
    // Nothing queued: the default button answers.
    EXPECT_EQ(AfxMessageBox("Continuare?", MB_YESNO | MB_DEFBUTTON2), IDNO);
    EXPECT_EQ(MessageBox(nullptr, "Errore", "Titolo", MB_OK), IDOK);
    ASSERT_EQ(messaggi.Mostrati().size(), 3u);
    EXPECT_STREQ(messaggi.Mostrati()[0].testo, "Salvare?");
    EXPECT_STREQ(messaggi.Mostrati()[0].titolo, "Vantrel");
    EXPECT_EQ(messaggi.Mostrati()[0].tipo, MB_YESNO | MB_ICONQUESTION);
    EXPECT_STREQ(messaggi.Mostrati()[2].titolo, "Titolo");
}

TEST(MessageBox, DefaultButtons)
{
    struct Caso { UINT tipo; int risposta; };
    const Caso casi[] = {
        {MB_OK, IDOK}, {MB_OKCANCEL, IDOK}, {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
        {MB_YESNOCANCEL, IDYES}, {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL}, {MB_YESNO | MB_ICONSTOP, IDYES},
        {MB_RETRYCANCEL, IDRETRY}, {MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, IDRETRY},
    };
    for (const auto& c : casi) EXPECT_EQ(RispostaPredefinita(c.tipo), c.risposta) << c.tipo;
}

TEST(MessageBox, ResourceTextById)
{
    MessaggiRegistrati messaggi;
    auto precedente = ImpostaCaricatoreStringhe([](UINT id, CString& t) {
        if (id != 100) return false;
        t = "Testo %1";
        return true;
    });
    AfxMessageBox(100);
    CString r;
    AfxFormatString1(r, 100, "uno");
    EXPECT_STREQ(r, "Testo uno");
    ImpostaCaricatoreStringhe(std::move(precedente));
    ASSERT_EQ(messaggi.Testi().size(), 1u);
    EXPECT_STREQ(messaggi.Testi()[0], "Testo %1");
}

TEST(Sounds, BeepsAreRecorded)
{
    MessaggiRegistrati messaggi;
    Beep(500, 100);
    MessageBeep(0xFFFFFFFF);
    ASSERT_EQ(messaggi.Suoni().size(), 2u);
    EXPECT_EQ(messaggi.Suoni()[0].frequenza, 500u);
    EXPECT_EQ(messaggi.Suoni()[0].durata, 100u);
    EXPECT_TRUE(messaggi.Suoni()[1].messaggio);
}

TEST(Keyboard, EscPressedSinceLastAskedIsReportedOnce)
{
    constexpr int VK_ESC = 0x1B;
    AzzeraStatoTasti();
    EXPECT_EQ(GetAsyncKeyState(VK_ESC), 0);
    ImpostaStatoTasto(VK_ESC, true);
    ImpostaStatoTasto(VK_ESC, false);
    EXPECT_EQ(GetAsyncKeyState(VK_ESC) & 1, 1);
    EXPECT_EQ(GetAsyncKeyState(VK_ESC), 0);
    ImpostaStatoTasto(VK_ESC, true);
    EXPECT_NE(GetAsyncKeyState(VK_ESC) & 0x8000, 0);
    EXPECT_NE(GetKeyState(VK_ESC) & 0x8000, 0);
    AzzeraStatoTasti();
}

TEST(Clock, TestsControlTheTickCount)
{
    DWORD ora = 1000;
    auto precedente = ImpostaGestoreTick([&] { return ora; });
    EXPECT_EQ(GetTickCount(), 1000u);
    ora += 2000;
    EXPECT_EQ(GetTickCount(), 3000u);
    ImpostaGestoreTick(std::move(precedente));
}

TEST(Locale, SeparatorsFollowTheHook)
{
    char buf[4] = {};
    ImpostaSeparatoriUtente(',', '.');
    EXPECT_EQ(GetLocaleInfo(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, buf, 4), 2);
    EXPECT_STREQ(buf, ",");
    EXPECT_EQ(GetLocaleInfo(LOCALE_USER_DEFAULT, LOCALE_STHOUSAND, buf, 4), 2);
    EXPECT_STREQ(buf, ".");
    EXPECT_EQ(GetLocaleInfo(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, buf, 1), 0);
    RipristinaSeparatoriUtente();
}

TEST(Folders, TestsRunInTheirOwnFolders)
{
    const CString impostazioni = CartellaDiSistema(CartellaSistema::Impostazioni);
    EXPECT_EQ(impostazioni.Find(CartellaTest()), 0) << impostazioni.GetString();
    EXPECT_EQ(impostazioni.Right(1), CString("/"));
    EXPECT_EQ(CartellaDiSistema(CartellaSistema::Programma).Right(1), CString("/"));
    ImpostaCartellaSistema(CartellaSistema::Dati, "/x/y");
    EXPECT_STREQ(CartellaDiSistema(CartellaSistema::Dati), "/x/y/");
    ImpostaCartellaSistema(CartellaSistema::Dati, (CartellaTest() + "data").GetString());
}
