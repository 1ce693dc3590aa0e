// Dialog 870: rotation expressions, the attachment from the two alignments, formats applied to
// the selection, an unchanged edit that keeps the text (heights with their fraction), an emptied text.
#include <gtest/gtest.h>

#include <QGroupBox>
#include <QWidget>

#include <algorithm>
#include <cstring>

#include "platform/gdi/CDC.h"
#include "platform/gdi/ContorniGlifi.h"
#include "platform/gdi/GdiApi.h"
#include "platform/ui/ProvaDialoghi.h"
#include "support/File.h"
#include "support/Messaggi.h"
#include "text/dialogs/DialogoTestoDWG.h"
#include "text/entity/GlifiTesto.h"

namespace {
// Runs CDialogoTestoDWG on CTestoDWG objects and checks what the dialog writes back into them. A
// test creates the text, hands it over through m_pTesto, and registers a handler that edits and
// presses OK while DoModal runs; the characters, colours, angle and attachment are compared
// afterwards. The text stays the test's to delete, except when it is emptied: the dialog then
// deletes it and sets m_pTesto to null. Besides the data, the tests look at the window itself:
// button images, tooltips, the colour list and the layout of the group box. The last test needs no
// dialog and compares the button bitmaps pixel by pixel.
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
            // Selects only the 'B', so bold must reach character 1 and leave character 0 alone.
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
        // The dialog edits the object it was given instead of replacing it, so t is still valid
        // for the checks and for the delete below.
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
    // Brings the characters in line with the height, attachment and angle just assigned, before
    // the dialog reads them.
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
    // The height is compared without tolerance: 2.5 has to survive the trip through the dialog's
    // controls without being rounded to a whole number.
    EXPECT_EQ(t->altezzaTesto, 2.5);
    EXPECT_EQ(t->caratteri[0].altezza, 2.5);
    EXPECT_EQ(t->caratteri[2].riga, 1);
    // A COLORREF keeps red in its lowest byte, so pure red is 0x0000FF and blue is 0xFF0000.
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
    // The dialog has deleted the text, so t now dangles and must not be used or deleted here.
    EXPECT_EQ(e.m_pTesto, nullptr);
}

TEST_F(DialogoTestoDWGProva, TestoSempliceRiportatoNelFormattato)
{
    auto* t = new CTestoDWG("\\fArial;ab\\C255;cd");
    t->Ricalcola();
    dialoghi.Registra(IDD_TESTO_DWG, [&](CWnd& w) {
        auto& d = static_cast<CDialogoTestoDWG&>(w);
        // Clicking toggles the box, so it is clicked only when formatting is on; otherwise the
        // click would turn formatting on and hide the plain field.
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
    // Going from "abcd" to "abXYcd" keeps "ab" in front and "cd" behind. X, at index 2, takes the
    // colour of the 'b' before it, and the 'c', now at index 4, is still red.
    EXPECT_EQ(t->caratteri[2].colore, t->caratteri[1].colore);
    EXPECT_EQ(t->caratteri[4].colore, 0x0000FFu);
    delete t;
}

TEST_F(DialogoTestoDWGProva, PulsantiConImmaginiSuggerimentiEComboDeiColori)
{
    auto* t = new CTestoDWG("\\fArial;\\C255;AB");
    t->Ricalcola();
    dialoghi.Registra(IDD_TESTO_DWG, [&](CWnd& w) {
        auto& d = static_cast<CDialogoTestoDWG&>(w);
        // The colour list is the program's owner-drawn one: sixteen swatches, the text's red selected.
        CWnd* combo = d.GetDlgItem(IDC_TDWG_COLORE);
        ASSERT_NE(combo, nullptr);
        EXPECT_TRUE(combo->GetStyle() & CBS_OWNERDRAWFIXED);
        // FromHandlePermanent returns only the C++ object attached to the window, not a temporary
        // wrapper, so the cast succeeds only if the dialog really put a CComboColore on this
        // control.
        auto* colori = dynamic_cast<CComboColore*>(CWnd::FromHandlePermanent(combo->m_hWnd));
        ASSERT_NE(colori, nullptr);
        EXPECT_EQ(colori->GetCount(), 16);
        // The colour list follows the selection, and selecting the first character alone also
        // limits the colour change made further down to that character.
        d.m_Ricco.SetSel(0, 1);
        EXPECT_EQ(colori->Colore(), 0x0000FFu);
        struct Caso
        {
            int id;
            bool immagine;
            const char* suggerimento;
        };
        for (const Caso& c : {Caso{IDC_TDWG_GRASSETTO, true, "Grassetto"}, Caso{IDC_TDWG_CORSIVO, true, "Corsivo"},
                              Caso{IDC_TDWG_SOTTOLINEATO, true, "Sottolineato"},
                              Caso{IDC_TDWG_SINISTRA, true, "Allinea il paragrafo a sinistra"},
                              Caso{IDC_TDWG_CENTRO, true, "Centra il paragrafo"},
                              Caso{IDC_TDWG_DESTRA, true, "Allinea il paragrafo a destra"},
                              Caso{IDC_TDWG_ALTO, true, "In Alto"}, Caso{IDC_TDWG_MEZZO, true, "Centro"},
                              Caso{IDC_TDWG_BASSO, true, "In Basso"}, Caso{IDC_TDWG_FACCIA, false, "Carattere"},
                              Caso{IDC_TDWG_ALTEZZA, false, "Dimensione"}, Caso{IDC_TDWG_COLORE, false, "Colore"},
                              Caso{IDCANCEL, false, "Annulla"}}) {
            CWnd* pulsante = d.GetDlgItem(c.id);
            ASSERT_NE(pulsante, nullptr) << c.id;
            // BM_GETIMAGE answers with the bitmap's handle or 0, so the comparison also catches an
            // image on a control that should have none.
            EXPECT_EQ(pulsante->SendMessage(BM_GETIMAGE, IMAGE_BITMAP, 0) != 0, c.immagine) << c.id;
            // A hand-made mouse move at (3, 3) inside the control goes straight to the tooltip, so
            // the test needs neither a real pointer nor the hover delay.
            MSG m{pulsante->m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(3, 3), 0, {0, 0}};
            d.m_ToolTip.RelayEvent(&m);
            EXPECT_EQ(d.m_ToolTip.TestoMostrato(), c.suggerimento) << c.id;
        }
        // Choosing blue from the list colours the selection.
        colori->SetCurSel(9);
        // SetCurSel changes the list without notifying the parent, so the CBN_SELCHANGE that a
        // user's choice would cause is sent by hand.
        d.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_TDWG_COLORE, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo->m_hWnd));
        EXPECT_TRUE(SalvaImmagineFinestra(d, VANTREL_CARTELLA_BUILD "/dialogo_testo_dwg.png"));
        CliccaControllo(d, IDOK);
    });
    CDialogoTestoDWG d;
    d.m_pTesto = t;
    ASSERT_EQ(d.DoModal(), IDOK);
    ASSERT_EQ(t->caratteri.size(), 2u);
    // Only the first character was selected, so it turns blue and the second keeps its red.
    EXPECT_EQ(t->caratteri[0].colore, 0xFF0000u);
    EXPECT_EQ(t->caratteri[1].colore, 0x0000FFu);
    delete t;
}

// A new text, as the command makes it, with the settings of a fresh profile: the face list shows
// the face the text is drawn in ("Arial", not installed, is drawn in its stand-in) and the colour
// list the colour the text gets; the group "Paragrafo" frames its buttons with nothing over its
// title or its frame.
TEST_F(DialogoTestoDWGProva, FacciaColoreEParagrafoComeIlTestoLiAvra)
{
    LOGFONT arial{};
    // Copying at most LF_FACESIZE - 1 characters into the zeroed structure leaves the name
    // terminated.
    std::strncpy(arial.lfFaceName, "Arial", LF_FACESIZE - 1);
    arial.lfWeight = FW_NORMAL;
    const CString disegnata = FamigliaFacciaFont(arial);
    ASSERT_FALSE(disegnata.IsEmpty());
    auto* t = new CTestoDWG(CPuntoXYZ(0, 0, 0), CPuntoXYZ(100, 20, 0));
    // This value has its top byte set, which no plain RGB colour has, so the comparison at the end
    // fails if the handler never stored the colour it saw.
    COLORREF mostrato = 0xFFFFFFFF;
    dialoghi.Registra(IDD_TESTO_DWG, [&](CWnd& w) {
        auto& d = static_cast<CDialogoTestoDWG&>(w);
        auto* facce = static_cast<CComboBox*>(d.GetDlgItem(IDC_TDWG_FACCIA));
        ASSERT_GE(facce->GetCurSel(), 0);
        CString faccia;
        facce->GetLBText(facce->GetCurSel(), faccia);
        EXPECT_EQ(faccia, disegnata);
        auto* colori = dynamic_cast<CComboColore*>(CWnd::FromHandlePermanent(d.GetDlgItem(IDC_TDWG_COLORE)->m_hWnd));
        ASSERT_NE(colori, nullptr);
        ASSERT_GE(colori->GetCurSel(), 0);
        mostrato = colori->Colore();

        const QWidget* dialogo = d.Widget();
        ASSERT_NE(dialogo, nullptr);
        int gruppi = 0;
        for (const QGroupBox* g : dialogo->findChildren<QGroupBox*>(Qt::FindDirectChildrenOnly)) {
            ++gruppi;
            // contentsRect is relative to the group box, whereas the other controls' geometry is
            // relative to the dialog. Moving it by the box's position makes the two comparable.
            const QRect dentro = g->contentsRect().translated(g->pos());
            EXPECT_GT(dentro.top(), g->geometry().top()) << g->title().toStdString();
            for (const QWidget* c : dialogo->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                // Hidden controls and those clear of the box don't matter. Any other control that
                // touches it must lie entirely within its contents, so one straddling the frame or
                // covering the title fails.
                if (c == g || !c->isVisible() || !c->geometry().intersects(g->geometry())) continue;
                EXPECT_TRUE(dentro.contains(c->geometry()))
                    << g->title().toStdString() << ": control at " << c->x() << "," << c->y() << " " << c->width() << "x"
                    << c->height() << " outside " << dentro.x() << "," << dentro.y() << " " << dentro.width() << "x"
                    << dentro.height();
            }
        }
        // Without this count, a dialog with no group box would pass the loop without a single
        // check.
        EXPECT_EQ(gruppi, 1);
        EXPECT_TRUE(SalvaImmagineFinestra(d, VANTREL_CARTELLA_BUILD "/dialogo_testo_dwg_nuovo.png"));
        d.m_Ricco.SetWindowText("AB");
        CliccaControllo(d, IDOK);
    });
    CDialogoTestoDWG d;
    d.m_pTesto = t;
    ASSERT_EQ(d.DoModal(), IDOK);
    ASSERT_EQ(t->caratteri.size(), 2u);
    EXPECT_EQ(t->Colore(), mostrato);
    for (const auto& c : t->caratteri) EXPECT_EQ(c.colore, mostrato);
    delete t;

    // A text being edited shows its own face and colour from the start, and keeps them.
    t = new CTestoDWG("\\fDejaVu Sans|b0|i0|c0|p0;\\C255;AB");
    // Builds the character list from the codes, so that the dialog has a face and a colour to show
    // when it opens.
    t->Ricalcola();
    dialoghi.Registra(IDD_TESTO_DWG, [&](CWnd& w) {
        auto& d = static_cast<CDialogoTestoDWG&>(w);
        auto* facce = static_cast<CComboBox*>(d.GetDlgItem(IDC_TDWG_FACCIA));
        ASSERT_GE(facce->GetCurSel(), 0);
        CString faccia;
        facce->GetLBText(facce->GetCurSel(), faccia);
        EXPECT_EQ(faccia, CString("DejaVu Sans"));
        auto* colori = dynamic_cast<CComboColore*>(CWnd::FromHandlePermanent(d.GetDlgItem(IDC_TDWG_COLORE)->m_hWnd));
        ASSERT_NE(colori, nullptr);
        EXPECT_EQ(colori->Colore(), 0x0000FFu);
        CliccaControllo(d, IDOK);
    });
    CDialogoTestoDWG e;
    e.m_pTesto = t;
    ASSERT_EQ(e.DoModal(), IDOK);
    EXPECT_EQ(t->Colore(), 0x0000FFu);
    delete t;
}

TEST(ImmaginiTestoDWG, NoveImmaginiDiversePerINovePulsanti)
{
    std::vector<std::vector<COLORREF>> viste;
    // For each id the bitmap is read back through a memory DC and compared with those already
    // seen, so two buttons sharing a picture fail the test.
    for (UINT id : {500u, 501u, 508u, 503u, 504u, 505u, 813u, 814u, 815u}) {
        HBITMAP b = CDialogoTestoDWG::CreaImmaginePulsante(id);
        ASSERT_NE(b, nullptr) << id;
        CDC dc;
        dc.CreateCompatibleDC(nullptr);
        // The previous bitmap is kept so that it can be selected back before the deletion, because
        // a bitmap can't be deleted while it is selected into a DC.
        HGDIOBJ prima = ::SelectObject(dc.m_hDC, b);
        std::vector<COLORREF> pixel;
        for (int y = 0; y < 15; ++y)
            for (int x = 0; x < 16; ++x) pixel.push_back(dc.GetPixel(x, y));
        ::SelectObject(dc.m_hDC, prima);
        ::DeleteObject(b);
        // More than 10 black pixels among the 16 x 15 = 240 read rules out a blank or nearly blank
        // picture.
        EXPECT_GT(std::count(pixel.begin(), pixel.end(), RGB(0, 0, 0)), 10) << id;
        for (const auto& v : viste) EXPECT_NE(v, pixel) << id;
        viste.push_back(pixel);
    }
    // An id with no picture gives null, not an empty bitmap.
    EXPECT_EQ(CDialogoTestoDWG::CreaImmaginePulsante(999), nullptr);
}
