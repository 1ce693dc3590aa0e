// The job-order list: blocked entries, indentation, and the choice returned without blanks.
#include <gtest/gtest.h>

#include "platform/ui/ProvaDialoghi.h"
#include "support/Messaggi.h"
#include "ui/ModelliDialoghiCondivisi.h"
#include "ui/SelezioneCommessa.h"

TEST(SelezioneCommessa, Elenco)
{
    // The text splits at ';'. A piece that starts with '#', such as "#" or "#x", blocks the entry
    // after it, and an empty piece is dropped. Seven pieces therefore give four entries.
    const std::vector<VoceCommessa> v = VociSelezioneCommessa("A;#;B;C;;#x; D");
    ASSERT_EQ(v.size(), 4u);
    EXPECT_EQ(v[0].testo, "    A");
    EXPECT_FALSE(v[0].bloccata);
    EXPECT_EQ(v[1].testo, "# B");
    EXPECT_TRUE(v[1].bloccata);
    EXPECT_EQ(v[2].testo, "    C");
    // The piece is " D" with its own blank, which follows the "# " prefix, hence two blanks.
    EXPECT_EQ(v[3].testo, "#  D");
    EXPECT_TRUE(v[3].bloccata);
    EXPECT_EQ(CommessaDaVoce(v[0]), "A");
    EXPECT_EQ(CommessaDaVoce(v[2]), "C");
    EXPECT_TRUE(VociSelezioneCommessa("").empty());
    EXPECT_TRUE(VociSelezioneCommessa(nullptr).empty());
}

TEST(SelezioneCommessa, CommessaBloccataNonSiConferma)
{
    DialoghiRegistrati dialoghi;
    MessaggiRegistrati messaggi;
    CSelezioneCommessa d;
    // The handler runs while Chiedi has the dialog open. OK on the blocked B leaves it open with
    // one message. OK on the third entry closes it, and " C" comes back trimmed.
    dialoghi.Registra(IDD_SELEZIONE_COMMESSA, [](CWnd& w) {
        EXPECT_EQ(w.SendDlgItemMessage(IDC_COMBO_COMMESSA, CB_GETCURSEL), 0);
        ScegliVoce(w, IDC_COMBO_COMMESSA, 1);
        CliccaControllo(w, IDOK);
        EXPECT_FALSE(static_cast<CDialog&>(w).Terminato());
        ScegliVoce(w, IDC_COMBO_COMMESSA, 2);
        CliccaControllo(w, IDOK);
    });
    CString scelta;
    ASSERT_TRUE(d.Chiedi("A;#;B; C", scelta));
    EXPECT_EQ(scelta, "C");
    ASSERT_EQ(messaggi.Testi().size(), 1u);
    EXPECT_EQ(messaggi.Testi()[0], "Commessa bloccata");
}
