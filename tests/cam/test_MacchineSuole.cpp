// The sole machines: their registry sections with the defaults and a comma desktop, the enabling
// rule, and the dialog in full and restricted edit.
#include <gtest/gtest.h>

#include "SupportoCam.h"
#include "cam/DialogoMacchineSuole.h"
#include "geometry/RegoleNumeriche.h"
#include "platform/ui/CListBox.h"
#include "platform/ui/ProvaDialoghi.h"
#include "support/LocaleVirgola.h"
#include "support/Registro.h"

namespace {

// Tests the sole machines from the registry up to their dialog, keeping typed and stored numbers
// apart: the user types with the desktop's decimal separator, while the registry always holds a
// point. Tests start from an empty registry, so what is read is either a default or something the
// test wrote itself. The dialog tests load the document's settings first, work in the window
// through a registered function, and then check both the machine data in memory and the registry
// sections. The enabling rule is a static function and is tested without a window.
class MacchineSuole : public DisegnoCam
{
protected:
    void SetUp() override
    {
        DisegnoCam::SetUp();
        SvuotaRegistroSoftware();
    }
    void TearDown() override
    {
        // Some tests swap the separators, which are global; they are put back here even when a
        // test stops early.
        ImpostaSeparatori('.', ',');
        SvuotaRegistroSoftware();
        DisegnoCam::TearDown();
    }
};

TEST_F(MacchineSuole, SenzaChiaviIValoriPredefiniti)
{
    MacchinaSuole m0, m1;
    // Indices and registry sections count from 0 but the default codes from 1: index 0 is CN1.
    // Only the first machine starts enabled.
    LeggiMacchinaSuole(0, m0);
    LeggiMacchinaSuole(1, m1);
    EXPECT_STREQ(m0.codice, "CN1");
    EXPECT_STREQ(m1.codice, "CN2");
    EXPECT_TRUE(m0.abilitata);
    EXPECT_FALSE(m1.abilitata);
    EXPECT_EQ(m1.fileISO, "prog0.mpf");
    EXPECT_EQ(m1.fm, 3);
    // The default has its full precision, more than the six decimals the registry keeps.
    EXPECT_DOUBLE_EQ(m1.l[0], 134.55030434748);
    EXPECT_DOUBLE_EQ(m1.l[5], 10.5);
    EXPECT_DOUBLE_EQ(m1.minZ, -200);
    EXPECT_DOUBLE_EQ(m1.maxV, 7000);
    EXPECT_DOUBLE_EQ(m1.dmb, 0.1);
}

TEST_F(MacchineSuole, RegistroConPuntoSuDesktopConVirgola)
{
    LocaleVirgola virgola;
    // Decimal separator first, then the one for thousands.
    ImpostaSeparatori(',', '.');
    MacchinaSuole m;
    LeggiMacchinaSuole(1, m);
    m.diametro = 12.5;
    m.l[7] = -3.25;
    m.fm = 7;
    m.abilitata = true;
    m.fileISO = "suola.mpf";
    ScriviMacchinaSuole(1, m);
    // Reals are stored with a point and six decimals, so 12.5 becomes 12.500000 even with a comma
    // desktop; integers and the enabled flag are stored as plain digits.
    EXPECT_EQ(profilo.GetProfileString("Suole\\Macchina1", "Diametro", ""), "12.500000");
    EXPECT_EQ(profilo.GetProfileString("Suole\\Macchina1", "L8", ""), "-3.250000");
    EXPECT_EQ(profilo.GetProfileString("Suole\\Macchina1", "FM", ""), "7");
    EXPECT_EQ(profilo.GetProfileString("Suole\\Macchina1", "abilitata", ""), "1");
    EXPECT_EQ(profilo.GetProfileString("Suole\\Macchina1", "Codice", ""), "CN2");
    // Read into a fresh object, so the values can only come from the registry.
    MacchinaSuole letta;
    LeggiMacchinaSuole(1, letta);
    EXPECT_DOUBLE_EQ(letta.diametro, 12.5);
    EXPECT_DOUBLE_EQ(letta.l[7], -3.25);
    EXPECT_EQ(letta.fm, 7);
    EXPECT_TRUE(letta.abilitata);
    EXPECT_EQ(letta.fileISO, "suola.mpf");
    // A code of nine characters is read as its first eight.
    profilo.WriteProfileString("Suole\\Macchina1", "Codice", "ABCDEFGHI");
    LeggiMacchinaSuole(1, letta);
    EXPECT_STREQ(letta.codice, "ABCDEFGH");
}

TEST(RegolaMacchineSuole, ControlliAbilitati)
{
    // id, then enabled for (S, E, F) = 111, 110, 101, 011, 100, 000.
    struct Caso
    {
        int id;
        bool atteso[6];
    };
    // Each row is one (S, E, F) state, in the same order as the expected values of each control.
    const bool stati[6][3] = {{1, 1, 1}, {1, 1, 0}, {1, 0, 1}, {0, 1, 1}, {1, 0, 0}, {0, 0, 0}};
    // The table comes down to five rules: 1372 needs S and F; 1373, 1376 and 1051 need E and F;
    // 1021 and 1027 need E alone; 1345, 1375, 1105 and 1109 need F alone; 1022 and 1023 are on in
    // every state.
    const Caso casi[] = {
        {1372, {1, 0, 1, 0, 0, 0}}, {1373, {1, 0, 0, 1, 0, 0}}, {1376, {1, 0, 0, 1, 0, 0}},
        {1051, {1, 0, 0, 1, 0, 0}}, {1021, {1, 1, 0, 1, 0, 0}}, {1027, {1, 1, 0, 1, 0, 0}},
        {1345, {1, 0, 1, 1, 0, 0}}, {1375, {1, 0, 1, 1, 0, 0}}, {1105, {1, 0, 1, 1, 0, 0}},
        {1109, {1, 0, 1, 1, 0, 0}}, {1022, {1, 1, 1, 1, 1, 1}}, {1023, {1, 1, 1, 1, 1, 1}},
    };
    for (const Caso& c : casi)
        for (int k = 0; k < 6; ++k)
            EXPECT_EQ(CDialogoMacchineSuole::ControlloAbilitato(c.id, stati[k][0], stati[k][1], stati[k][2]),
                      c.atteso[k])
                << c.id << " case " << k;
}

TEST_F(MacchineSuole, DialogoCompletoFormuleECodice)
{
    doc.LeggiImpostazioni();
    CDatiSuole& s = doc.datiSuole;
    DialoghiRegistrati dialoghi;
    std::string righe[2], eco1, ecoErrato, rigaDopo;
    bool l1Attivo = false;
    dialoghi.Registra(859, [&](CWnd& w) {
        auto& lista = *static_cast<CListBox*>(w.GetDlgItem(1000));
        CString t;
        lista.GetText(0, t);
        righe[0] = t.GetString();
        lista.GetText(1, t);
        righe[1] = t.GetString();
        l1Attivo = w.GetDlgItem(1105)->IsWindowEnabled() != FALSE;
        // Field 1105 is L1 and 1104 its echo; 2*(3+4) must reach l[0] as 14.
        ImpostaTestoControllo(w, 1105, "2*(3+4)");
        eco1 = TestoControllo(w, 1104).GetString();
        ImpostaTestoControllo(w, 1095, "2*(3");
        ecoErrato = TestoControllo(w, 1096).GetString();
        // Nine characters, one more than a code keeps: the list follows the typing and shows all
        // nine, while the stored code has eight.
        ImpostaTestoControllo(w, 1373, "ABCDEFGHI");
        lista.GetText(0, t);
        rigaDopo = t.GetString();
        SalvaImmagineFinestra(w, ImmagineCam("macchine_suole.png"));
        // Machine 2: enable it.
        ScegliVoce(w, 1000, 1);
        // Machine 2 starts disabled, so one click enables it. The edits made to machine 1 before
        // the selection moved must still be there after OK.
        CliccaControllo(w, 1372);
        CliccaControllo(w, IDOK);
    });
    CDialogoMacchineSuole dialogo;
    ASSERT_EQ(dialogo.Esegui(s, true), IDOK);
    EXPECT_EQ(righe[0], "CN1");
    EXPECT_EQ(righe[1], "CN2 (Disabilitata)");
    EXPECT_TRUE(l1Attivo);
    EXPECT_EQ(eco1, "14");
    EXPECT_EQ(ecoErrato, "???");
    EXPECT_EQ(rigaDopo, "ABCDEFGHI");
    EXPECT_DOUBLE_EQ(s.macchine[0].l[0], 14);
    EXPECT_DOUBLE_EQ(s.macchine[0].l[1], 13);
    EXPECT_STREQ(s.macchine[0].codice, "ABCDEFGH");
    EXPECT_TRUE(s.macchine[1].abilitata);
    // Both sections written, in the registry's own form.
    EXPECT_EQ(profilo.GetProfileString("Suole\\Macchina0", "L1", ""), "14.000000");
    EXPECT_EQ(profilo.GetProfileString("Suole\\Macchina0", "Codice", ""), "ABCDEFGH");
    EXPECT_EQ(profilo.GetProfileString("Suole\\Macchina1", "abilitata", ""), "1");
    // An untouched length is written too, cut to six decimals: 134.55030434748 becomes 134.550304.
    EXPECT_EQ(profilo.GetProfileString("Suole\\Macchina1", "L1", ""), "134.550304");
}

TEST_F(MacchineSuole, DialogoRistrettoSoloUtensile)
{
    ImpostaSeparatori(',', '.');
    doc.LeggiImpostazioni();
    CDatiSuole& s = doc.datiSuole;
    DialoghiRegistrati dialoghi;
    bool attivi[6] = {};
    dialoghi.Registra(859, [&](CWnd& w) {
        const int ids[6] = {1372, 1373, 1021, 1022, 1345, 1105};
        // Machine 1 is enabled but the edit is restricted, so only the tool fields 1021 and 1022
        // of these six may be on.
        for (int i = 0; i < 6; ++i) attivi[i] = w.GetDlgItem(ids[i])->IsWindowEnabled() != FALSE;
        // Typed with the comma of this desktop: 55,5 is read as 55.5 and stored in the registry as
        // 55.500000.
        ImpostaTestoControllo(w, 1021, "55,5");
        ImpostaTestoControllo(w, 1023, "30");
        CliccaControllo(w, IDOK);
    });
    CDialogoMacchineSuole dialogo;
    ASSERT_EQ(dialogo.Esegui(s, false), IDOK);
    const bool attesi[6] = {false, false, true, true, false, false};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(attivi[i], attesi[i]) << i;
    EXPECT_DOUBLE_EQ(s.macchine[0].diametro, 55.5);
    EXPECT_DOUBLE_EQ(s.macchine[0].raggioSfera, 30);
    // The fields not edited keep their whole precision.
    EXPECT_DOUBLE_EQ(s.macchine[0].l[0], 134.55030434748);
    EXPECT_EQ(profilo.GetProfileString("Suole\\Macchina0", "Diametro", ""), "55.500000");

    // Cancel keeps nothing.
    dialoghi.Registra(859, [&](CWnd& w) {
        ImpostaTestoControllo(w, 1021, "1");
        CliccaControllo(w, IDCANCEL);
    });
    // A second dialog on the same data: the 1 typed before Cancel must not replace the 55.5 saved
    // by the first.
    CDialogoMacchineSuole altro;
    EXPECT_EQ(altro.Esegui(s, false), IDCANCEL);
    EXPECT_DOUBLE_EQ(s.macchine[0].diametro, 55.5);
}

} // namespace
