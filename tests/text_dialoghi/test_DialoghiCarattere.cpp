// Dialogs 275 and 277: a drawn glyph written (refused for depths in a flat font), the next code;
// a glyph read with its measures, its spacing saved keeping its pair table, copy, paste and delete.
#include <gtest/gtest.h>

#include "entities/CSegmento.h"
#include "platform/ui/ProvaDialoghi.h"
#include "support/File.h"
#include "support/Messaggi.h"
#include "text/dialogs/DialoghiCarattere.h"
#include "text/fonts/CFileFont.h"

namespace {
// Both dialogs are driven by handlers that run inside DoModal, and their effect is checked by
// opening the font file again with a separate CFileFont. The fixture rebuilds that file before
// each test with one glyph, "a", so the tests do not depend on each other's changes. The message
// and dialog recorders are members, so they are in place before a dialog opens, and answers to
// questions must be queued before the click that asks them.
struct DialoghiCarattereProva : ::testing::Test
{
    MessaggiRegistrati messaggi;
    DialoghiRegistrati dialoghi;
    CString font = PercorsoTest("editor_dialoghi.F2D");
    void SetUp() override
    {
        // A file left by an earlier test or run would still hold its glyphs, so it is removed
        // first.
        std::remove(font);
        // The second argument selects the constructor: the double 0.0 is used here to write a new
        // font, while the tests pass false to open an existing one.
        CFileFont f(font, 0.0);
        CArrayEnti l;
        l.Add(new CSegmento(0, 0, 0, 0.5, 1, 0));
        double t[256] = {};
        t['b'] = 0.4;
        // The stroke is 0.5 wide and the advance 0.7, which is why the reading dialog later shows
        // a spacing of 0.200. The 0.4 is the pair entry for a following "b".
        f.ScriviCarattere('a', 0.7, &l, nullptr, t, 0);
        EliminaTuttiEnti(l);
    }
};
} // namespace

TEST_F(DialoghiCarattereProva, ScriviUnCarattere)
{
    CSegmento piatto(10, 0, 0, 10.6, 1, 0), profondo(10, 0, -1, 10.6, 1, 0);
    // The stroke with depth goes first: it must be refused without writing anything, and then the
    // flat one is stored under the same letter.
    for (CSegmento* s : {&profondo, &piatto}) {
        CDialogoScriviCarattere d;
        d.m_strFont = font;
        d.m_Primo.Add(s);
        d.m_Ingombro = s->Estensione();
        d.m_bIngombroVuoto = false;
        d.m_strCarattere = "Z";
        // Emptied for each stroke, so that the single message expected belongs to this one.
        messaggi.Svuota();
        dialoghi.Registra(IDD_SCRIVI_CARATTERE, [&](CWnd& w) {
            // Extents hold the depths as a tool radius: only the flat stroke is 0.6 wide.
            if (s == &piatto) {
                EXPECT_EQ(TestoControllo(w, IDC_CAR_LARGHEZZA), "0.6");
            }
            EXPECT_EQ(w.IsDlgButtonChecked(IDC_CAR_2D), BST_CHECKED);
            CliccaControllo(w, IDOK);
            // The refusal leaves the dialog open, so it has to be closed with Cancel or DoModal
            // would not return.
            if (s == &profondo) {
                ASSERT_EQ(messaggi.Mostrati().size(), 1u);
                EXPECT_EQ(messaggi.Mostrati()[0].testo, "Nei caratteri 2D non \xE8 possibile usare enti con la Z diversa da 0!");
                CliccaControllo(w, IDCANCEL);
            }
        });
        const INT_PTR r = d.DoModal();
        // The strokes are local variables, so the array is emptied to make sure the dialog is not
        // left holding pointers to them.
        d.m_Primo.RemoveAll();
        EXPECT_EQ(r, s == &profondo ? IDCANCEL : IDOK);
        if (s == &piatto) {
            // After a successful write the dialog offers the next code: Z is 90 and the bracket is
            // 91.
            EXPECT_EQ(d.m_strCarattere, "[");
        }
    }
    CFileFont f(font, false);
    CArrayEnti l;
    double a = 0;
    ASSERT_TRUE(f.LeggiCarattere('Z', &a, &l, nullptr, nullptr));
    // The stroke ran from x 10 to 10.6. It is stored from x 0, and its advance is the width 0.6
    // plus a spacing of 0.048.
    EXPECT_NEAR(a, 0.6 + 0.048, 1e-9);
    EXPECT_EQ(l[0]->geometria.x1, 0);
    EliminaTuttiEnti(l);
}

TEST_F(DialoghiCarattereProva, LeggiSpaziaturaCopiaEdElimina)
{
    dialoghi.Registra(IDD_LEGGI_CARATTERE, [&](CWnd& w) {
        auto& d = static_cast<CDialogoLeggiCarattere&>(w);
        EXPECT_EQ(TestoControllo(d, IDC_CAR_LARGHEZZA), "0.500");
        EXPECT_EQ(TestoControllo(d, IDC_CAR_SPAZIO), "0.200");
        EXPECT_EQ(TestoControllo(d, IDC_CAR_ASCII), "(ASCII 97)");
        // Save is enabled only once the spacing differs from the loaded one. The new 0.3 gives an
        // advance of 0.5 + 0.3 = 0.8.
        EXPECT_FALSE(d.GetDlgItem(IDC_CAR_SALVA)->IsWindowEnabled());
        d.SetDlgItemText(IDC_CAR_SPAZIO, "0.3");
        EXPECT_TRUE(d.GetDlgItem(IDC_CAR_SALVA)->IsWindowEnabled());
        // Answering No still saves the new spacing, and the pair table is kept. The copy is made
        // after this, so it carries both.
        messaggi.Rispondi(IDNO);
        CliccaControllo(d, IDC_CAR_SALVA);
        CliccaControllo(d, IDC_CAR_COPIA);
        EXPECT_TRUE(d.GetDlgItem(IDC_CAR_INCOLLA)->IsWindowEnabled());
        // The font has no "c" yet, so there is nothing to copy, but the glyph copied before is
        // still held and can be pasted under the new letter.
        d.SetDlgItemText(IDC_CAR_CARATTERE, "c");
        EXPECT_FALSE(d.GetDlgItem(IDC_CAR_COPIA)->IsWindowEnabled());
        messaggi.Rispondi(IDYES);
        CliccaControllo(d, IDC_CAR_INCOLLA);
        EXPECT_EQ(TestoControllo(d, IDC_CAR_LARGHEZZA), "0.500");
        d.SetDlgItemText(IDC_CAR_CARATTERE, "a");
        messaggi.Rispondi(IDYES);
        CliccaControllo(d, IDC_CAR_ELIMINA);
        // Deleting the glyph also ends the possibility of pasting, so the paste into "c" has to
        // come before it.
        EXPECT_FALSE(d.GetDlgItem(IDC_CAR_INCOLLA)->IsWindowEnabled());
        EXPECT_FALSE(d.GetDlgItem(IDC_CAR_COPIA)->IsWindowEnabled());
        CliccaControllo(d, IDOK);
    });
    CDialogoLeggiCarattere d;
    d.m_strFont = font;
    d.m_strCarattere = "a";
    EXPECT_EQ(d.DoModal(), IDOK);
    CFileFont f(font, false);
    double a = 0, t[256];
    EXPECT_FALSE(f.LeggiCarattere('a', &a, nullptr, nullptr, nullptr));
    // The copy under "c" has the saved advance and the pair table.
    ASSERT_TRUE(f.LeggiCarattere('c', &a, nullptr, nullptr, t));
    EXPECT_DOUBLE_EQ(a, 0.8);
    EXPECT_EQ(t['b'], 0.4);
}
