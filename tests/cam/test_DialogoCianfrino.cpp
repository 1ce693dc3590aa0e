// The bevel technology dialog: the keys of the bevel table, the flags word through the controls
// and back, the thickness, Cancel changing nothing.
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include "platform/ui/CStatic.h"

#include "SupportoCam.h"
#include "cam/DialogoCianfrino.h"
#include "document/FlagCianfrino.h"
#include "integration/ServiziSistema.h"
#include "platform/ui/ProvaDialoghi.h"
#include "support/Registro.h"

namespace {

// Drives the bevel technology dialog as a user would: each test registers a function that receives
// the open window, types and clicks in it, and closes it, and then calls Modifica. That call takes
// the flags word, the bevel key and the thickness by reference, so the results are read from the
// same variables. SetUp writes a small bevel table into a test folder and names the folder in the
// registry, which must happen before a dialog is opened; TearDown empties the registry again.
class DialogoTecnologia : public DisegnoCam
{
protected:
    void SetUp() override
    {
        DisegnoCam::SetUp();
        SvuotaRegistroSoftware();
        const CString cartella = CartellaTest() + "/DBTornexTecnologia/";
        QDir().mkpath(QString::fromLocal8Bit(cartella.GetString()));
        // The dialog gets no path from the tests; it finds the table through this registry value.
        ScriviRegistroStringa(RadiceRegistro(), cartella, "PercorsoDBTornex", "");
        // Ferro twice by thickness, once in other letter case; Inox once.
        const std::string tabella = "\"Ferro\",\"Dritto\"\n\"130A\",10,0,0,0,0.5,0.6,1,0\n"
                                    "\"Ferro\",\"Dritto\"\n\"130A\",8,0,0,0,0.4,0.4,1,0\n"
                                    "\"ferro\",\"dritto\"\n\"130a\",12,0,0,0,0.4,0.4,1,0\n"
                                    "\"Inox\",\"V\"\n\"80A\",5,45,1.5,2.5,0.3,0.35,2,0\n";
        QFile f(QString::fromLocal8Bit((cartella + "chamfer.txt").GetString()));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(tabella.data(), static_cast<qint64>(tabella.size()));
    }
    void TearDown() override
    {
        SvuotaRegistroSoftware();
        DisegnoCam::TearDown();
    }
};

TEST_F(DialogoTecnologia, ParolaPredefinitaEChiavi)
{
    // The word for an untouched drawing. With it the dialog is expected to show compensation off
    // and the CAM offset on.
    int flag = 2048;
    CString chiave;
    double spessore = 10;
    DialoghiRegistrati dialoghi;
    int voci = -1;
    bool radioAttive = true;
    std::string ecoSpessore;
    UINT casella[4] = {};
    UINT radio[6] = {};
    HBITMAP figuraYX = nullptr, figuraK = nullptr;
    bool figuraNascosta = false;
    // Registered before Modifica, which returns only once the dialog is closed; the function
    // therefore ends with a click on OK. What it sees is copied to the locals above and checked
    // afterwards.
    dialoghi.RegistraProssimo([&](CWnd& w) {
        voci = static_cast<int>(w.GetDlgItem(1137)->SendMessage(CB_GETCOUNT));
        radioAttive = w.GetDlgItem(1300)->IsWindowEnabled() != FALSE;
        const int ids[4] = {1101, 1102, 1103, 1104};
        for (int i = 0; i < 4; ++i) casella[i] = w.IsDlgButtonChecked(ids[i]);
        const int primi[6] = {1299, 1302, 1310, 1304, 1306, 1308};
        for (int i = 0; i < 6; ++i) radio[i] = w.IsDlgButtonChecked(primi[i]);
        // An unclosed bracket, so there is no value to echo. OK is still accepted later, and the
        // thickness stays at the caller's 10.
        ImpostaTestoControllo(w, 1093, "2*(3");
        ecoSpessore = TestoControllo(w, 1094).GetString();
        SalvaImmagineFinestra(w, ImmagineCam("tecnologia_cianfrino.png"));
        // The cut sequences' pictures while their combos have the focus.
        auto* figura = static_cast<CStatic*>(w.GetDlgItem(1049));
        // Hidden until one of the two sequence combos has the focus.
        EXPECT_FALSE(figura->IsWindowVisible());
        w.GetDlgItem(1138)->SetFocus();
        // A hidden picture counts as null, so the later checks prove both that it was shown and
        // that the two combos show different bitmaps.
        figuraYX = figura->IsWindowVisible() ? figura->GetBitmap() : nullptr;
        SalvaImmagineFinestra(w, ImmagineCam("tecnologia_cianfrino_sequenza.png"));
        w.GetDlgItem(1139)->SetFocus();
        figuraK = figura->IsWindowVisible() ? figura->GetBitmap() : nullptr;
        // Moving the focus to a field that is not a sequence combo must hide the picture again.
        w.GetDlgItem(1093)->SetFocus();
        figuraNascosta = !figura->IsWindowVisible();
        CliccaControllo(w, IDOK);
    });
    CDialogoCianfrino dialogo;
    ASSERT_EQ(dialogo.Modifica(flag, chiave, spessore), IDOK);
    // Row 0, Ferro (letter case folded, thicknesses folded), Inox.
    EXPECT_EQ(voci, 3);
    // No bevel chosen: the radios are off.
    EXPECT_FALSE(radioAttive);
    EXPECT_EQ(casella[0], 0u);
    EXPECT_EQ(casella[1], 0u);
    EXPECT_EQ(casella[2], 0u); // "Calcolo compensazione" not ticked
    EXPECT_EQ(casella[3], 1u); // "Offset da CAM" ticked
    // The first button of each of the six groups is the chosen one.
    for (UINT r : radio) EXPECT_EQ(r, 1u);
    EXPECT_EQ(ecoSpessore, "???");
    EXPECT_NE(figuraYX, nullptr);
    EXPECT_NE(figuraK, nullptr);
    EXPECT_NE(figuraYX, figuraK);
    EXPECT_TRUE(figuraNascosta);
    EXPECT_EQ(flag, 2048);
    EXPECT_EQ(chiave, "");
    EXPECT_EQ(spessore, 10);
}

TEST_F(DialogoTecnologia, LaParolaPassaPeiControlliETorna)
{
    namespace F = FlagCianfrino;
    // Mixes named flags with sequence numbers 1 and 4 in their own bit fields, plus bits 8 and 24,
    // which belong to no control and must be dropped on the way back.
    const unsigned parola = F::PalpaturaSequenziale | F::Tangenziale | F::Discorde | F::Laccio | F::Qualita |
                            F::SenzaOffsetCam | (1u << F::ScartoSequenzaYX) | (4u << F::ScartoSequenzaK) | (1u << 8) |
                            (1u << 24);
    int flag = static_cast<int>(parola);
    // Lower case and without the last part: the dialog must still match it to a table row, which
    // is also what enables the radios.
    CString chiave = "ferro 130a";
    double spessore = 10;
    DialoghiRegistrati dialoghi;
    bool radioAttive = false;
    dialoghi.RegistraProssimo([&](CWnd& w) {
        radioAttive = w.GetDlgItem(1300)->IsWindowEnabled() != FALSE;
        // A formula is accepted as a thickness: 2*6 comes back as 12.
        ImpostaTestoControllo(w, 1093, "2*6");
        CliccaControllo(w, IDOK);
    });
    CDialogoCianfrino dialogo;
    ASSERT_EQ(dialogo.Modifica(flag, chiave, spessore), IDOK);
    EXPECT_TRUE(radioAttive);
    // Bit 8 and bits 20-31 do not come back.
    EXPECT_EQ(static_cast<unsigned>(flag), F::Ammessi(parola));
    // The key returned has the table's own spelling and is complete: material, the text from the
    // second line of the record, then the type.
    EXPECT_EQ(chiave, "Ferro 130A Dritto");
    EXPECT_EQ(spessore, 12);

    // Cancel: nothing changes, whatever was typed.
    dialoghi.RegistraProssimo([](CWnd& w) {
        // Both a text and a check box are changed, so either one leaking through Cancel would show
        // in the comparisons below.
        ImpostaTestoControllo(w, 1093, "99");
        w.CheckDlgButton(1101, BST_CHECKED);
        CliccaControllo(w, IDCANCEL);
    });
    CDialogoCianfrino altro;
    const int prima = flag;
    EXPECT_EQ(altro.Modifica(flag, chiave, spessore), IDCANCEL);
    EXPECT_EQ(flag, prima);
    EXPECT_EQ(spessore, 12);
}

// The thickness shows rounded; OK untouched hands back the drawing's own, not the rounded text.
TEST_F(DialogoTecnologia, SpessoreNonToccatoResta)
{
    // The first three have more decimals than a rounded text may keep; 10 is the plain case that
    // rounding cannot alter.
    const double casi[] = {0.79375, 4.7625, 1.234567, 10};
    for (double iniziale : casi) {
        int flag = 2048;
        CString chiave;
        double spessore = iniziale;
        DialoghiRegistrati dialoghi;
        std::string mostrato;
        dialoghi.RegistraProssimo([&](CWnd& w) {
            mostrato = TestoControllo(w, 1093).GetString();
            CliccaControllo(w, IDOK);
        });
        CDialogoCianfrino dialogo;
        ASSERT_EQ(dialogo.Modifica(flag, chiave, spessore), IDOK);
        // Proves that the field was filled, so the equality below does not pass merely because
        // nothing was shown.
        EXPECT_FALSE(mostrato.empty());
        // Exact comparison on purpose: a value read back from the rounded text would differ in its
        // last decimals, and a tolerance could hide that.
        EXPECT_EQ(spessore, iniziale) << mostrato;
    }
}

} // namespace
