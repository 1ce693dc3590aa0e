// Dialog 870: rotation expressions, the attachment from the two alignments, formats applied to
// the selection, an unchanged edit that keeps the text (heights with their fraction), an emptied text.
#include <gtest/gtest.h>

#include "platform/ui/ProvaDialoghi.h"
#include "support/File.h"
#include "support/Messaggi.h"
#include "text/dialogs/DialogoTestoDWG.h"
#include "text/entity/GlifiTesto.h"

namespace {
struct DialogoTestoDWGProva : ::testing::Test
{
    MessaggiRegistrati messaggi;
    DialoghiRegistrati dialoghi;
};
} // namespace

TEST_F(DialogoTestoDWGProva, RotazioneAllineamentiEFormati)
{
    struct Caso
    {
        const char* rotazione;
        const char* valore;
        double angolo;
        int orizzontale, verticale, attacco;
    };
    for (const Caso& c : {Caso{"45/2", "22.5", 22.5, IDC_TDWG_CENTRO, IDC_TDWG_MEZZO, 5},
                          Caso{"-90", "-90", 270, IDC_TDWG_DESTRA, IDC_TDWG_BASSO, 9},
                          Caso{"4+", "???", 0, IDC_TDWG_SINISTRA, IDC_TDWG_ALTO, 1}}) {
        auto* t = new CTestoDWG();
        dialoghi.Registra(IDD_TESTO_DWG, [&](CWnd& w) {
            auto& d = static_cast<CDialogoTestoDWG&>(w);
            d.m_Ricco.SetWindowText("AB");
            d.m_Ricco.SetSel(1, 2);
            CliccaControllo(d, IDC_TDWG_GRASSETTO);
            d.SetDlgItemText(IDC_TDWG_ROTAZIONE, c.rotazione);
            EXPECT_EQ(TestoControllo(d, IDC_TDWG_VALORE_ROTAZIONE), c.valore);
            CliccaControllo(d, c.orizzontale);
            CliccaControllo(d, c.verticale);
            CliccaControllo(d, IDOK);
        });
        CDialogoTestoDWG d;
        d.m_pTesto = t;
        ASSERT_EQ(d.DoModal(), IDOK);
        ASSERT_EQ(d.m_pTesto, t);
        EXPECT_DOUBLE_EQ(t->AngoloGradi(), c.angolo) << c.rotazione;
        EXPECT_EQ(t->allineamento, c.attacco);
        ASSERT_EQ(t->caratteri.size(), 2u);
        EXPECT_EQ(std::string(t->testoSemplice), "AB");
        EXPECT_FALSE(t->caratteri[0].grassetto);
        EXPECT_TRUE(t->caratteri[1].grassetto);
        delete t;
    }
}

TEST_F(DialogoTestoDWGProva, ModificaSenzaCambiTieneIlTesto)
{
    auto* t = new CTestoDWG("\\fArial|b0|i0|c0|p0;AB\\PC\\C255;D");
    t->altezzaTesto = 2.5;
    t->allineamento = 5;
    t->ImpostaAngoloGradi(30);
    t->Ricalcola();
    dialoghi.Registra(IDD_TESTO_DWG, [&](CWnd& w) {
        auto& d = static_cast<CDialogoTestoDWG&>(w);
        EXPECT_EQ(d.IsDlgButtonChecked(IDC_TDWG_CENTRO), BST_CHECKED);
        EXPECT_EQ(d.IsDlgButtonChecked(IDC_TDWG_MEZZO), BST_CHECKED);
        CliccaControllo(d, IDOK);
    });
    CDialogoTestoDWG d;
    d.m_pTesto = t;
    ASSERT_EQ(d.DoModal(), IDOK);
    EXPECT_EQ(std::string(t->testoSemplice), "ABCD");
    EXPECT_EQ(t->altezzaTesto, 2.5);
    EXPECT_EQ(t->caratteri[0].altezza, 2.5);
    EXPECT_EQ(t->caratteri[2].riga, 1);
    EXPECT_EQ(t->caratteri[3].colore, 0x0000FFu);
    EXPECT_EQ(t->allineamento, 5);
    EXPECT_DOUBLE_EQ(t->AngoloGradi(), 30);

    // Emptied: the text is deleted.
    dialoghi.Registra(IDD_TESTO_DWG, [&](CWnd& w) {
        auto& d = static_cast<CDialogoTestoDWG&>(w);
        d.m_Ricco.SetWindowText("");
        CliccaControllo(d, IDOK);
    });
    CDialogoTestoDWG e;
    e.m_pTesto = t;
    ASSERT_EQ(e.DoModal(), IDOK);
    EXPECT_EQ(e.m_pTesto, nullptr);
}

TEST_F(DialogoTestoDWGProva, TestoSempliceRiportatoNelFormattato)
{
    auto* t = new CTestoDWG("\\fArial;ab\\C255;cd");
    t->Ricalcola();
    dialoghi.Registra(IDD_TESTO_DWG, [&](CWnd& w) {
        auto& d = static_cast<CDialogoTestoDWG&>(w);
        if (d.IsDlgButtonChecked(IDC_TDWG_FORMATTAZIONE) == BST_CHECKED) CliccaControllo(d, IDC_TDWG_FORMATTAZIONE);
        EXPECT_TRUE(d.GetDlgItem(IDC_TDWG_SEMPLICE)->IsWindowVisible());
        // The changed middle takes the format of the character before it.
        d.SetDlgItemText(IDC_TDWG_SEMPLICE, "abXYcd");
        CliccaControllo(d, IDOK);
    });
    CDialogoTestoDWG d;
    d.m_pTesto = t;
    ASSERT_EQ(d.DoModal(), IDOK);
    EXPECT_EQ(std::string(t->testoSemplice), "abXYcd");
    EXPECT_EQ(t->caratteri[2].colore, t->caratteri[1].colore);
    EXPECT_EQ(t->caratteri[4].colore, 0x0000FFu);
    delete t;
}
