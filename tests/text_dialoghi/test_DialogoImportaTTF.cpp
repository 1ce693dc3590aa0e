// Dialog 305: its first opening, the range rules, the forms, refused tolerances and targets, and a
// conversion to the end.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "platform/core/FileSystem.h"
#include "platform/ui/CButton.h"
#include "platform/ui/ProvaDialoghi.h"
#include "support/File.h"
#include "support/Messaggi.h"
#include "text/dialogs/DialogoImportaTTF.h"
#include "text/entity/GlifiTesto.h"
#include "text/fonts/CFileFont.h"

namespace {
// Exercises CDialogoImportaTTF from its opening defaults to a finished font file, with a fixture
// that points the program's font folder at a test directory. Handlers registered before DoModal
// select a family, edit the character range and tolerance, and press the buttons while the dialog
// runs. What they leave behind is then checked from outside, through DoModal's result and the
// target file on disk. TearDown replaces the font folder setting, which is shared by the whole
// program and would otherwise carry over into other tests.
struct DialogoTTF : ::testing::Test
{
    CString cartella;
    MessaggiRegistrati messaggi;
    DialoghiRegistrati dialoghi;
    void SetUp() override
    {
        cartella = PercorsoTest("fonts_ttf");
        mkdir(cartella, 0700);
        ImpostaCartellaFont(cartella);
    }
    void TearDown() override { ImpostaCartellaFont(""); }
    // A control that doesn't exist counts as disabled, so the null from GetDlgItem is never
    // dereferenced.
    static bool Abilitato(CWnd& d, int id) { return d.GetDlgItem(id) && d.GetDlgItem(id)->IsWindowEnabled(); }
};

// Selects the family in the dialog's font list.
void ScegliFamiglia(CDialogoImportaTTF& d, const char* famiglia)
{
    // The whole string has to match, because a family name can be the beginning of another one. A
    // missing family gives a negative index, which the assertion turns into a failure carrying the
    // family's name; it leaves only this helper, not the calling handler.
    const int i = d.m_ListaFont.FindStringExact(-1, famiglia);
    ASSERT_GE(i, 0) << famiglia;
    ASSERT_TRUE(ScegliVoce(d, IDC_TTF_LISTA, i));
}
} // namespace

TEST_F(DialogoTTF, PrimaAperturaEForme)
{
    dialoghi.Registra(IDD_IMPORTA_TTF, [&](CWnd& w) {
        auto& d = static_cast<CDialogoImportaTTF&>(w);
        EXPECT_EQ(d.IsDlgButtonChecked(IDC_TTF_F2D), BST_CHECKED);
        EXPECT_FALSE(Abilitato(d, IDC_TTF_ANGOLO));
        EXPECT_EQ(TestoControllo(d, IDC_TTF_PRIMO), "!");
        EXPECT_EQ(TestoControllo(d, IDC_TTF_ULTIMO), "z");
        EXPECT_EQ(TestoControllo(d, IDC_TTF_TOLLERANZA), "0.05");
        EXPECT_EQ(TestoControllo(d, IDC_TTF_ANGOLO), "165");
        EXPECT_EQ(d.IsDlgButtonChecked(IDC_TTF_PROPORZIONALE), BST_CHECKED);
        EXPECT_EQ(d.m_ListaFont.GetCurSel(), 0);
        EXPECT_FALSE(d.GetDlgItem(IDC_TTF_PILLA)->IsWindowVisible());
        ScegliFamiglia(d, "DejaVu Sans");
        // The proposed target follows the controls without any further click: the family gives the
        // name, bold adds " Bold", and the chosen form decides between .f2d and .f3d.
        EXPECT_EQ(TestoControllo(d, IDC_TTF_FILE), cartella + "/DejaVu Sans.f2d");
        CliccaControllo(d, IDC_TTF_GRASSETTO);
        EXPECT_EQ(TestoControllo(d, IDC_TTF_FILE), cartella + "/DejaVu Sans Bold.f2d");
        CliccaControllo(d, IDC_TTF_LINEA);
        EXPECT_TRUE(Abilitato(d, IDC_TTF_ANGOLO));
        EXPECT_TRUE(d.lineaCentrale);
        EXPECT_EQ(TestoControllo(d, IDC_TTF_FILE), cartella + "/DejaVu Sans Bold.f3d");
        CliccaControllo(d, IDC_TTF_F2D);
        EXPECT_FALSE(Abilitato(d, IDC_TTF_ANGOLO));

        // Range: a code above 127 is taken as it is; the first never passes the last.
        d.SetDlgItemText(IDC_TTF_PRIMO, "\xE0");
        // The byte 0xE0 must arrive as 224 and not as the negative value a signed char would give.
        // The last character was 'z' (122), so it is pulled up to 224 along with the first.
        EXPECT_EQ(d.m_nPrimo, 224);
        EXPECT_EQ(d.m_nUltimo, 224);
        EXPECT_EQ(TestoControllo(d, IDC_TTF_ULTIMO), "\xE0");
        // With no first character there is no range to convert, so OK stays disabled until the
        // field is filled again.
        d.SetDlgItemText(IDC_TTF_PRIMO, "");
        EXPECT_FALSE(Abilitato(d, IDOK));
        d.SetDlgItemText(IDC_TTF_PRIMO, "A");
        EXPECT_TRUE(Abilitato(d, IDOK));
        // The range is now 'A' (65) to 224. Setting the last to '0' (48) puts it below the first,
        // which therefore drops to 48 too.
        d.SetDlgItemText(IDC_TTF_ULTIMO, "0");
        EXPECT_EQ(d.m_nPrimo, '0');
        CliccaControllo(d, IDC_TTF_RESET);
        EXPECT_EQ(d.m_nPrimo, 33);
        EXPECT_EQ(d.m_nUltimo, 122);
        CliccaControllo(d, IDCANCEL);
    });
    CDialogoImportaTTF d;
    EXPECT_EQ(d.DoModal(), IDCANCEL);
    // The expectations inside the handler count only if it has run, so the record of opened
    // dialogs is checked as well.
    ASSERT_EQ(dialoghi.Aperti().size(), 1u);
    EXPECT_TRUE(dialoghi.Aperti()[0].gestito);
}

TEST_F(DialogoTTF, TolleranzaEBersaglioRifiutatiPoiConversione)
{
    const CString bersaglio = cartella + "/Liberation Sans.f2d";
    // A font left by an earlier run would break the checks below that no file exists yet.
    std::remove(bersaglio);
    dialoghi.Registra(IDD_IMPORTA_TTF, [&](CWnd& w) {
        auto& d = static_cast<CDialogoImportaTTF&>(w);
        ScegliFamiglia(d, "Liberation Sans");
        d.SetDlgItemText(IDC_TTF_PRIMO, "A");
        d.SetDlgItemText(IDC_TTF_ULTIMO, "C");
        // Each of these values must be refused with one message and before the target is created.
        // The dialog stays open after a refusal, which lets the loop try the next value in the
        // same session.
        for (const char* t : {"0", "-1", "2"}) {
            messaggi.Svuota();
            d.SetDlgItemText(IDC_TTF_TOLLERANZA, t);
            CliccaControllo(d, IDOK);
            ASSERT_EQ(messaggi.Mostrati().size(), 1u) << t;
            EXPECT_EQ(messaggi.Mostrati()[0].testo, "Valore di tolleranza errato.");
            EXPECT_EQ(GetFileAttributes(bersaglio), INVALID_FILE_ATTRIBUTES);
        }
        d.SetDlgItemText(IDC_TTF_TOLLERANZA, "0.1");
        // An existing target: declined, nothing converted.
        ScriviFile(bersaglio, "vecchio");
        messaggi.Svuota();
        // The answer has to be set before the click, since the question is asked while the click
        // is being handled.
        messaggi.Rispondi(IDNO);
        CliccaControllo(d, IDOK);
        ASSERT_EQ(messaggi.Mostrati().size(), 1u);
        EXPECT_EQ(LeggiFile(bersaglio), "vecchio");
        // Accepting the overwrite runs the conversion and closes the dialog with IDOK, so this
        // handler needs no closing click of its own.
        messaggi.Rispondi(IDYES);
        CliccaControllo(d, IDOK);
    });
    CDialogoImportaTTF d;
    EXPECT_EQ(d.DoModal(), IDOK);
    CFileFont f(bersaglio, false);
    ASSERT_FALSE(f.VecchioFormato());
    // The range A to C must be present in the new file, and 'D', the first code past it, must be
    // absent. This also proves that the old contents were replaced.
    for (int c : {'A', 'B', 'C'}) EXPECT_TRUE(f.LeggiCarattere(c, nullptr, nullptr, nullptr, nullptr)) << c;
    EXPECT_FALSE(f.LeggiCarattere('D', nullptr, nullptr, nullptr, nullptr));
}

TEST_F(DialogoTTF, FacciaSenzaContorniTrueTypeRifiutata)
{
    // Families that several foundries give are listed with the foundry; these have cubic (CFF,
    // Type 1) outlines only: refused with a message, no font written (not another face converted).
    for (const char* famiglia : {"C059 [urw]", "Nimbus Sans [UKWN]"}) {
        // The recorder belongs to the fixture and lives through both families, so the first one's
        // message must not count for the second.
        messaggi.Svuota();
        // Declared outside the handler because the path is checked again after the dialog has
        // closed.
        CString bersaglio;
        dialoghi.Registra(IDD_IMPORTA_TTF, [&](CWnd& w) {
            auto& d = static_cast<CDialogoImportaTTF&>(w);
            ScegliFamiglia(d, famiglia);
            d.SetDlgItemText(IDC_TTF_PRIMO, "A");
            d.SetDlgItemText(IDC_TTF_ULTIMO, "C");
            // The path is taken from the dialog itself and any leftover file is removed before the
            // attempt, so a file found afterwards could only come from this import.
            bersaglio = TestoControllo(d, IDC_TTF_FILE);
            std::remove(bersaglio);
            CliccaControllo(d, IDOK);
            ASSERT_EQ(messaggi.Mostrati().size(), 1u) << famiglia;
            EXPECT_EQ(messaggi.Mostrati()[0].testo, CString("Impossibile importare ") + famiglia);
            // A refused import leaves the dialog open, so it has to be cancelled for DoModal to
            // return.
            CliccaControllo(d, IDCANCEL);
        });
        CDialogoImportaTTF d;
        EXPECT_EQ(d.DoModal(), IDCANCEL) << famiglia;
        // The foundry in brackets is part of the file name as well, as in "C059 [urw].f2d".
        EXPECT_EQ(bersaglio, cartella + "/" + famiglia + ".f2d");
        EXPECT_EQ(GetFileAttributes(bersaglio), INVALID_FILE_ATTRIBUTES) << famiglia;
    }
}
