/*
 * Checks the folder history combo against a real control and the application's profile. Each test
 * starts with an empty profile section and a combo subclassed on a host dialog. LoadHistory fixes
 * the section and the prefix that later saves use, AddString keeps the newest entry on top, and
 * SaveHistory writes the list as numbered values plus the current text under a key of its own. The
 * two functions that create and destroy the QApplication for the tests are also defined here.
 */
#include <QApplication>
#include <QDir>
#include <gtest/gtest.h>

#include "platform/registry/ProfiloApplicazione.h"
#include "platform/resources/CostantiRisorse.h"
#include "platform/ui/CDialog.h"
#include "support/Messaggi.h"
#include "ui/filedialogs/HistoryCombo.h"

// QApplication keeps the reference to argc, so argc must outlive it; hence the reference parameter
// rather than a copy.
void* CreaApplicazioneTest(int& argc, char** argv) { return new QApplication(argc, argv); }
// The cast back is required: deleting through a void pointer is undefined and would run no
// destructor.
void DistruggiApplicazioneTest(void* a) { delete static_cast<QApplication*>(a); }

namespace {

constexpr const char* SEZIONE = "FolderHistory";

// The combo is attached to a control made by the dialog template, so the window must exist before
// SubclassDlgItem and is destroyed in TearDown, before the members go.
class StoriaCartelle : public ::testing::Test
{
protected:
    void SetUp() override
    {
        profilo.SetRegistryKey("ProvaStoria");
        // A null entry name deletes the whole section, so values left by an earlier test cannot be
        // loaded.
        profilo.WriteProfileString(SEZIONE, nullptr, nullptr);
        ModelloDialogo m;
        m.cx = 200;
        m.cy = 60;
        m.stile = WS_POPUP;
        ModelloControllo c;
        c.classe = "ComboBox";
        c.id = 1002;
        c.x = 5;
        c.y = 5;
        c.cx = 150;
        c.cy = 80;
        // CBS_SORT is set on purpose: the first test expects subclassing to have taken it away,
        // since a sorted list could not keep the newest entry first.
        c.stile = WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL;
        m.controlli.push_back(c);
        ASSERT_TRUE(ospite.CreateIndirect(m, nullptr));
        ASSERT_TRUE(combo.SubclassDlgItem(1002, &ospite));
    }
    void TearDown() override { ospite.DestroyWindow(); }

    CString Valore(const char* nome) { return profilo.GetProfileString(SEZIONE, nome, ""); }
    std::vector<CString> Voci()
    {
        std::vector<CString> v;
        for (int i = 0; i < combo.GetCount(); ++i) {
            CString t;
            combo.GetLBText(i, t);
            v.push_back(t);
        }
        return v;
    }
    // Creates the folder on disk, because a history loaded with the access check drops folders
    // that don't exist.
    CString Cartella(const char* nome)
    {
        const CString c = CartellaTest() + "/" + nome;
        QDir().mkpath(QString::fromLatin1(c.GetString()));
        return c;
    }

    CProfiloApplicazione profilo{"Vantrel"};
    CDialog ospite;
    CHistoryCombo combo;
};

TEST_F(StoriaCartelle, SortedStyleIsRemovedUnlessAllowed)
{
    EXPECT_EQ(combo.GetStyle() & CBS_SORT, 0u);
}

TEST_F(StoriaCartelle, LoadStopsAtFirstGapSkipsMissingFoldersAndRestoresCurrent)
{
    const CString a = Cartella("A"), b = Cartella("B");
    profilo.WriteProfileString(SEZIONE, "Folder0", a);
    // A missing folder is skipped but is no gap: reading goes on to Folder2 and stops only at the
    // absent Folder3.
    profilo.WriteProfileString(SEZIONE, "Folder1", CartellaTest() + "/sparita");
    profilo.WriteProfileString(SEZIONE, "Folder2", b);
    profilo.WriteProfileString(SEZIONE, "Folder4", Cartella("C")); // after the gap: never read
    CString bMaiuscolo = b;
    bMaiuscolo.MakeUpper();
    profilo.WriteProfileString(SEZIONE, "Folder", bMaiuscolo);
    combo.SetCheckAccess(TRUE);
    // The current text is returned exactly as stored, in capitals, although the list holds the
    // other spelling.
    EXPECT_EQ(combo.LoadHistory(SEZIONE, "Folder"), bMaiuscolo);
    EXPECT_EQ(Voci(), (std::vector<CString>{a, b}));
    EXPECT_EQ(combo.GetCurSel(), 1); // matched whatever the case
    // Without the check the missing folder is listed.
    combo.ResetContent();
    combo.SetCheckAccess(FALSE);
    combo.LoadHistory(SEZIONE, "Folder");
    // Folder0 to Folder2 are now all listed; Folder4 still lies beyond the gap.
    EXPECT_EQ(combo.GetCount(), 3);
    // No section or prefix: nothing.
    CHistoryCombo altro;
    EXPECT_EQ(altro.LoadHistory("", "Folder"), CString());
    EXPECT_EQ(altro.LoadHistory(SEZIONE, ""), CString());
}

TEST_F(StoriaCartelle, AddStringMovesToTopWithoutDuplicatesAndKeepsTheLimit)
{
    combo.LoadHistory(SEZIONE, "Folder");
    EXPECT_EQ(combo.AddString("  C:/Uno  "), 0);
    EXPECT_EQ(combo.AddString("C:/Due"), 0);
    // The blanks around the first text were trimmed, so this equals it apart from case. The old
    // entry is removed and the new spelling goes on top, which leaves two entries, not three.
    EXPECT_EQ(combo.AddString("c:/uno"), 0);
    EXPECT_EQ(Voci(), (std::vector<CString>{"c:/uno", "C:/Due"}));
    EXPECT_EQ(combo.GetCurSel(), 0);
    // Text made only of blanks is refused with -1 and leaves the list alone.
    EXPECT_EQ(combo.AddString("   "), -1);
    EXPECT_EQ(combo.GetCount(), 2);
    combo.SetHistoryLimit(3);
    // With room for three, each new text pushes out the last one: after z the list is z, y, x, and
    // w then drops x.
    for (const char* t : {"x", "y", "z", "w"}) combo.AddString(t);
    EXPECT_EQ(Voci(), (std::vector<CString>{"w", "z", "y"}));
    // Lowering the limit cuts the list at once, without waiting for the next AddString.
    combo.SetHistoryLimit(1);
    EXPECT_EQ(Voci(), (std::vector<CString>{"w"}));
}

TEST_F(StoriaCartelle, SaveWritesExactlyTheLimitAndDeletesStaleValuesUpToTheFirstGap)
{
    combo.LoadHistory(SEZIONE, "Folder");
    // Stale values of an older, longer list, with a gap after Folder104.
    for (int i = 0; i <= 104; ++i) {
        // These values are written after LoadHistory, so the combo is still empty and they exist
        // only in the profile.
        CString k;
        k.Format("Folder%d", i);
        profilo.WriteProfileString(SEZIONE, k, "vecchio");
    }
    // Folder105 is absent, so the deletion that starts at Folder100 ends there and never reaches
    // this value.
    profilo.WriteProfileString(SEZIONE, "Folder106", "oltre il buco");
    for (int i = 0; i < 101; ++i) {
        CString t;
        t.Format("/cartella/%03d", i);
        combo.AddString(t);
    }
    EXPECT_EQ(combo.GetCount(), 100); // the oldest dropped
    combo.SaveHistory(FALSE);
    EXPECT_EQ(Valore("Folder0"), CString("/cartella/100"));
    // Of the texts 000 to 100 the first was dropped at the limit of 100. Folder0 holds 100, and so
    // Folder99 holds 001.
    EXPECT_EQ(Valore("Folder99"), CString("/cartella/001"));
    for (const char* k : {"Folder100", "Folder101", "Folder104"}) EXPECT_EQ(Valore(k), CString()) << k;
    EXPECT_EQ(Valore("Folder106"), CString("oltre il buco"));
    EXPECT_EQ(Valore("Folder"), CString("/cartella/100"));

    // Emptying removes the values and the current text.
    combo.EmptyHistory(TRUE);
    EXPECT_EQ(combo.GetCount(), 0);
    EXPECT_EQ(Valore("Folder0"), CString());
    EXPECT_EQ(Valore("Folder99"), CString());
    EXPECT_EQ(Valore("Folder"), CString());
}

TEST_F(StoriaCartelle, CurrentTextKey)
{
    // Before any load the key is "Last". LoadHistory then makes it the prefix itself, unless a
    // fourth argument names another key.
    EXPECT_EQ(combo.ChiaveCorrente(), CString("Last"));
    combo.LoadHistory(SEZIONE, "Folder");
    EXPECT_EQ(combo.ChiaveCorrente(), CString("Folder"));
    combo.LoadHistory(SEZIONE, "Folder", TRUE, "Attuale");
    EXPECT_EQ(combo.ChiaveCorrente(), CString("Attuale"));
    combo.AddString("/q");
    combo.SaveHistory(TRUE);
    EXPECT_EQ(Valore("Attuale"), CString("/q"));
}

} // namespace
