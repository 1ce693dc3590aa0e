// Dialog 181: opening on a font, the preview, the arc's minimum radius, the checks on OK and the
// hand-over of the laid-out text, a fixed-pitch font, and a picture of the dialog.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "entities/CSegmento.h"
#include "platform/ui/ProvaDialoghi.h"
#include "support/File.h"
#include "support/Messaggi.h"
#include "text/dialogs/DialogoTesto.h"
#include "text/entity/GlifiTesto.h"
#include "text/fonts/CFileFont.h"
#include "geometry/RegoleNumeriche.h"

namespace {
// Every letter of "AbcxYZw" and "Hi" a stroke one unit high with advance 0.8.
CString FontDelDialogoTesto(double passo = 0.0, const char* nome = "dialogo.f2d")
{
    // Any earlier file is removed first, so the font holds nothing but the characters written
    // here.
    const CString percorso = PercorsoTest(nome);
    std::remove(percorso);
    CFileFont f(percorso, passo);
    for (const char* c = "AbcxYZwHi"; *c; ++c) {
        CArrayEnti enti;
        // Each letter is made of two segments, up to (0.4, 1) and down to (0.7, 0). The entity
        // counts in the tests rest on this: seven letters give 14 entities and "Hi" gives 4.
        enti.Add(new CSegmento(0, 0, 0, 0.4, 1, 0));
        enti.Add(new CSegmento(0.4, 1, 0, 0.7, 0, 0));
        f.ScriviCarattere(*c, 0.8, &enti, nullptr, nullptr, 0);
        // The segments were made with new for this letter only and are freed once the character
        // has been written.
        EliminaTuttiEnti(enti);
    }
    return percorso;
}

// Registers a hand-over callback that counts the calls and notes how many entities the dialog held
// at that moment, because cancelling empties the list later. The callback is global and captures
// this fixture, so TearDown must clear it before the fixture is destroyed.
struct DialogoTestoProva : ::testing::Test
{
    MessaggiRegistrati messaggi;
    int consegnati = 0;
    INT_PTR entiConsegnati = 0;
    void SetUp() override
    {
        CDialogoTesto::Consegna() = [this](CDialogoTesto& d) {
            ++consegnati;
            entiConsegnati = d.m_Disposti.GetSize();
        };
    }
    void TearDown() override { CDialogoTesto::Consegna() = nullptr; }
};

// Moves the focus to OK before clicking, as a real click would. Focus matters in this dialog:
// Enter pressed in the spacing field only refreshes the preview and hands nothing over.
void Ok(CDialogoTesto& d)
{
    d.GotoDlgCtrl(d.GetDlgItem(IDOK));
    CliccaControllo(d, IDOK);
}
} // namespace

TEST_F(DialogoTestoProva, AnteprimaArcoEConsegna)
{
    CDialogoTesto d;
    ASSERT_TRUE(d.ApriFont(FontDelDialogoTesto()));
    // The dialog is modeless: ApriFont creates it and returns, so the test drives it directly,
    // with no registered handler and no DoModal.
    ASSERT_TRUE(d.Creato());
    EXPECT_EQ(TestoControllo(d, IDC_TESTO_FILE), "dialogo.f2d");
    EXPECT_EQ(TestoControllo(d, IDC_TESTO_TESTO), "AbcxYZw");
    EXPECT_FALSE(d.GetDlgItem(IDC_TESTO_RAGGIO)->IsWindowVisible());
    EXPECT_FALSE(d.GetDlgItem(IDC_TESTO_F3D_F2D)->IsWindowEnabled());
    EXPECT_EQ(d.m_Disposti.GetSize(), 14);

    d.SetDlgItemText(IDC_TESTO_TESTO, "Hi");
    d.SetDlgItemText(IDC_TESTO_ALTEZZA, "10");
    d.SetDlgItemText(IDC_TESTO_ANGOLO, "22.5");
    CliccaControllo(d, IDC_TESTO_AGGIORNA);
    EXPECT_EQ(d.m_Disposti.GetSize(), 4);
    EXPECT_DOUBLE_EQ(d.m_dAngolo, 22.5);
    // Entity 2 is the first stroke of the 'i'. It starts one advance to the right, 0.8 x 10 = 8,
    // and the 22.5 degree slant must not shift a point lying on the baseline.
    EXPECT_NEAR(d.m_Disposti[2]->geometria.x1, 8, 1e-9);

    // The arc proposes its smallest radius and raises a smaller one.
    CliccaControllo(d, IDC_TESTO_CURVATA);
    EXPECT_TRUE(d.GetDlgItem(IDC_TESTO_RAGGIO)->IsWindowVisible());
    const CString minimo = TestoControllo(d, IDC_TESTO_RAGGIO);
    EXPECT_EQ(minimo, "3");
    // A refresh raises a radius below the minimum from 1 to 3 without a message; the same value on
    // OK, tried further down, is reported.
    d.SetDlgItemText(IDC_TESTO_RAGGIO, "1");
    CliccaControllo(d, IDC_TESTO_AGGIORNA);
    EXPECT_EQ(TestoControllo(d, IDC_TESTO_RAGGIO), minimo);
    EXPECT_TRUE(messaggi.Mostrati().empty());
    d.SetDlgItemText(IDC_TESTO_RAGGIO, "20");
    CliccaControllo(d, IDC_TESTO_AGGIORNA);
    EXPECT_TRUE(SalvaImmagineFinestra(d, VANTREL_CARTELLA_BUILD "/dialogo_testo.png"));

    // OK: the checks, then the hand-over.
    struct Caso
    {
        int campo;
        const char* valore;
        const char* messaggio;
    };
    // Each case spoils one field, expects its own message and no hand-over, then puts the old
    // value back so that the next case fails for its own reason only.
    for (const Caso& c : {Caso{IDC_TESTO_ANGOLO, "", "Digitare un valore in gradi per <Angolo inclinazione>"},
                          Caso{IDC_TESTO_ALTEZZA, "0", "Digitare un valore positivo per <Altezza>"},
                          Caso{IDC_TESTO_TESTO, "", "Digitare un stringa per <Testo desiderato>"}}) {
        CString prima = TestoControllo(d, c.campo);
        d.SetDlgItemText(c.campo, c.valore);
        messaggi.Svuota();
        Ok(d);
        ASSERT_EQ(messaggi.Mostrati().size(), 1u) << c.messaggio;
        EXPECT_EQ(messaggi.Mostrati()[0].testo, c.messaggio);
        EXPECT_EQ(consegnati, 0);
        d.SetDlgItemText(c.campo, prima);
    }
    // OK reports the small radius, corrects the field to the minimum and stops there. The second
    // OK finds a valid value and delivers, which is why the total after both is 1.
    d.SetDlgItemText(IDC_TESTO_RAGGIO, "1");
    messaggi.Svuota();
    Ok(d);
    ASSERT_EQ(messaggi.Mostrati().size(), 1u);
    EXPECT_EQ(TestoControllo(d, IDC_TESTO_RAGGIO), minimo);
    messaggi.Svuota();
    Ok(d);
    EXPECT_TRUE(messaggi.Mostrati().empty());
    EXPECT_EQ(consegnati, 1);
    EXPECT_EQ(entiConsegnati, 4);
    // Handing the text over doesn't close the dialog, so further texts can be placed from it.
    EXPECT_TRUE(d.Creato());

    // Enter in the spacing field only refreshes.
    d.SetDlgItemText(IDC_TESTO_SPAZIATURA, "200");
    d.GotoDlgCtrl(d.GetDlgItem(IDC_TESTO_SPAZIATURA));
    PremiTasto(*d.GetDlgItem(IDC_TESTO_SPAZIATURA), VK_RETURN);
    EXPECT_EQ(consegnati, 1);
    // The new spacing has been read, which shows that Enter did refresh although nothing was
    // handed over.
    EXPECT_DOUBLE_EQ(d.m_dSpaziatura, 200);

    CliccaControllo(d, IDCANCEL);
    // Cancelling destroys the window and empties the laid-out entities, while the C++ object
    // itself lives on.
    EXPECT_FALSE(d.Creato());
    EXPECT_EQ(d.m_Disposti.GetSize(), 0);
}

TEST_F(DialogoTestoProva, FontAPassoFisso)
{
    CDialogoTesto d;
    // A pitch other than 0 makes the font fixed-pitch: the dialog then shows the pitch, 2.5, in
    // place of the height, and the height stays at 1.
    ASSERT_TRUE(d.ApriFont(FontDelDialogoTesto(2.5, "fisso.f2d")));
    EXPECT_FALSE(d.GetDlgItem(IDC_TESTO_ALTEZZA)->IsWindowVisible());
    EXPECT_TRUE(d.GetDlgItem(IDC_TESTO_PASSO)->IsWindowVisible());
    EXPECT_EQ(TestoControllo(d, IDC_TESTO_PASSO), "2.5");
    EXPECT_EQ(d.m_dAltezza, 1);
    CliccaControllo(d, IDCANCEL);
}

TEST_F(DialogoTestoProva, AngoloERaggioConLaVirgola)
{
    // The separators are global. They are switched before the dialog opens, so that its fields are
    // written and read with the comma, and set back on the last line for the tests that follow.
    ImpostaSeparatori(',', '.');
    CDialogoTesto d;
    ASSERT_TRUE(d.ApriFont(FontDelDialogoTesto()));
    d.SetDlgItemText(IDC_TESTO_ANGOLO, "22,5");
    d.SetDlgItemText(IDC_TESTO_ALTEZZA, "2,5");
    CliccaControllo(d, IDC_TESTO_AGGIORNA);
    EXPECT_DOUBLE_EQ(d.m_dAngolo, 22.5);
    EXPECT_DOUBLE_EQ(d.m_dAltezza, 2.5);
    CliccaControllo(d, IDC_TESTO_CURVATA);
    // The radius has to be above the arc's minimum, or the refresh would replace it and the
    // comparison with 40.5 would say nothing about the comma.
    d.SetDlgItemText(IDC_TESTO_RAGGIO, "40,5");
    CliccaControllo(d, IDC_TESTO_AGGIORNA);
    EXPECT_DOUBLE_EQ(d.m_dRaggio, 40.5);
    CliccaControllo(d, IDCANCEL);
    ImpostaSeparatori('.', ',');
}
