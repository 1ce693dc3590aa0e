// The "Attenzione" box: buttons by style, and the suppression a user asks for with the check box.
#include <gtest/gtest.h>

#include "platform/registry/ProfiloApplicazione.h"
#include "platform/ui/ProvaDialoghi.h"
#include "support/Messaggi.h"
#include "ui/Attenzione.h"
#include "ui/ModelliDialoghiCondivisi.h"

namespace {

// Drives the box through its dialog: each test registers a handler for IDD_ATTENZIONE that plays
// the user while Mostra runs, then checks the returned button id and the flags under "OnlyOne" in
// the profile. A handler has to be registered before the Mostra call it serves, because that call
// returns only once the box is closed. The fixture empties the section first, since a flag left by
// one test would keep the box from opening in another.
class Attenzione : public ::testing::Test
{
protected:
    void SetUp() override
    {
        profilo.SetRegistryKey("ProvaAttenzione");
        // A null entry name deletes the whole section, so every ID_ flag goes at once.
        profilo.WriteProfileString("OnlyOne", nullptr, nullptr);
    }
    CProfiloApplicazione profilo{"Vantrel"};
    DialoghiRegistrati dialoghi;
    MessaggiRegistrati messaggi;
};

bool VisibileAttenzione(CWnd& d, int id) { return d.GetDlgItem(id) && d.GetDlgItem(id)->IsWindowVisible(); }

} // namespace

TEST_F(Attenzione, PulsantiSecondoLoStile)
{
    dialoghi.Registra(IDD_ATTENZIONE, [](CWnd& w) {
        EXPECT_TRUE(VisibileAttenzione(w, IDYES));
        EXPECT_TRUE(VisibileAttenzione(w, IDNO));
        EXPECT_FALSE(VisibileAttenzione(w, IDOK));
        EXPECT_EQ(TestoControllo(w, IDC_NON_VISUALIZZARE), "Non visualizzare pi\xF9 questo messaggio");
        CliccaControllo(w, IDNO);
    });
    CAttenzione a;
    EXPECT_EQ(a.Mostra(62940, MB_YESNO), IDNO);
    dialoghi.Registra(IDD_ATTENZIONE, [](CWnd& w) {
        EXPECT_FALSE(VisibileAttenzione(w, IDYES));
        EXPECT_TRUE(VisibileAttenzione(w, IDOK));
        CliccaControllo(w, IDOK);
    });
    CAttenzione b;
    EXPECT_EQ(b.Mostra(62941, MB_OK), IDOK);
    // Answering without ticking the box leaves no flag, even though the answer was No.
    EXPECT_EQ(profilo.GetProfileInt("OnlyOne", "ID_62940", 0), 0u);
}

TEST_F(Attenzione, SoppressioneSceltaDallUtente)
{
    // Ticked and closed with Esc: not suppressed.
    dialoghi.Registra(IDD_ATTENZIONE, [](CWnd& w) {
        CliccaControllo(w, IDC_NON_VISUALIZZARE);
        PremiTasto(*w.GetDlgItem(IDC_NON_VISUALIZZARE), VK_ESCAPE);
    });
    // Esc gives IDCANCEL although a Yes/No box shows no Cancel button, and the tick is dropped
    // with it.
    EXPECT_EQ(CAttenzione().Mostra(100, MB_YESNO), IDCANCEL);
    EXPECT_FALSE(CAttenzione::MessaggioSoppresso(100));

    // Ticked and answered Yes: never shown again, and answered Yes at once.
    dialoghi.Registra(IDD_ATTENZIONE, [](CWnd& w) {
        CliccaControllo(w, IDC_NON_VISUALIZZARE);
        CliccaControllo(w, IDYES);
    });
    EXPECT_EQ(CAttenzione().Mostra(100, MB_YESNO), IDYES);
    EXPECT_EQ(profilo.GetProfileInt("OnlyOne", "ID_100", 0), 1u);
    // The registered handler would also answer Yes, so the return value alone can't prove
    // suppression; an unchanged count of opened dialogs does.
    const size_t aperti = dialoghi.Aperti().size();
    EXPECT_EQ(CAttenzione().Mostra(100, MB_YESNO | MB_ICONQUESTION), IDYES);
    EXPECT_EQ(CAttenzione().Mostra(100, MB_OK), IDOK);
    EXPECT_EQ(dialoghi.Aperti().size(), aperti);

    // Ticked with OK.
    dialoghi.Registra(IDD_ATTENZIONE, [](CWnd& w) {
        CliccaControllo(w, IDC_NON_VISUALIZZARE);
        CliccaControllo(w, IDOK);
    });
    EXPECT_EQ(CAttenzione().Mostra(101, "x", MB_OK), IDOK);
    EXPECT_TRUE(CAttenzione::MessaggioSoppresso(101));
}
