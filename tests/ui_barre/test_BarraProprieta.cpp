/*
 * Builds toolbars whose first four places hold combo boxes and checks them on a real frame window.
 * The fixture first puts a resource table with the script and bitmap of bar 147 into program-wide
 * state, then creates the frame; each test makes its own bar there and reads it back through
 * button data, child windows and command messages. One test swaps in an empty table to make
 * creation fail, and the fixture leaves an empty one behind at the end.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <stdexcept>

#include "platform/resources/Risorse.h"
#include "platform/ui/CDocument.h"
#include "platform/ui/CFrameWnd.h"
#include "platform/ui/CView.h"
#include "platform/ui/CWinApp.h"
#include "ui/barre/BarraProprieta.h"

namespace {

// Gives the bar indexes 0 to 3 for the combo places, 4 for the separator and 5 for button 33200,
// which a test looks up by that index.
constexpr const char* kScriptBarra =
    "147 TOOLBAR 16, 15\n"
    "BEGIN\n"
    "    BUTTON 33145\n"
    "    BUTTON 33146\n"
    "    BUTTON 33147\n"
    "    BUTTON 32148\n"
    "    SEPARATOR\n"
    "    BUTTON 33200\n"
    "END\n";

void CaricaBarra147()
{
    // The image record gets a view of these bytes, not the array itself, so the buffer is static
    // to stay valid after the function returns.
    static QByteArray png;
    QImage img(5 * 16, 15, QImage::Format_RGB32);
    img.fill(qRgb(0, 128, 0));
    QBuffer b(&png);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "PNG");
    TabellaRisorse t;
    ErroreRisorse e;
    // Throws because a fatal assertion would return only from this helper and let SetUp go on
    // without the bar's resources.
    if (!LeggiTestoRisorse("barra.rc", kScriptBarra, t, &e)) throw std::runtime_error(e.Testo().GetString());
    ImmagineRisorsa r;
    r.tipo = TipoImmagine::Bitmap;
    r.id.numero = 147;
    r.percorso = "barra.png";
    r.dati = std::string_view(png.constData(), static_cast<size_t>(png.size()));
    if (!t.AggiungiImmagine(r)) throw std::runtime_error("bitmap 147");
    ImpostaRisorseProgramma(std::move(t));
}

class Vista : public CView
{
public:
    int aggiornamenti = 0;
    void OnDraw(CDC*) override {}
    void OnUpdate(CView*, LPARAM, CObject*) override { ++aggiornamenti; }
};

class BarraProprieta : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CaricaBarra147();
        ASSERT_TRUE(cornice.Create(nullptr, "Prova", WS_OVERLAPPEDWINDOW, CRect(0, 0, 700, 400)));
        app.m_pMainWnd = &cornice;
    }
    void TearDown() override
    {
        // Cleared while the frame still exists, since DestroyWindow deletes the object it points
        // to.
        app.m_pMainWnd = nullptr;
        cornice.DestroyWindow();
        ImpostaRisorseProgramma(TabellaRisorse());
    }

    CWinApp app{"ProvaBarra"};
    CFrameWnd& cornice = *new CFrameWnd; // deletes itself when destroyed
};

} // namespace

TEST_F(BarraProprieta, QuattroComboSuiSeparatoriDeiPrimiPosti)
{
    CBarraProprieta barra;
    ASSERT_TRUE(barra.Create(&cornice));
    const struct { int id; int larghezza; CComboBox* combo; } posti[] = {
        {ID_COMBO_COLORE, 120, &barra.ComboColore()},
        {ID_COMBO_STILE, 75, &barra.ComboStile()},
        {ID_COMBO_SPESSORE, 50, &barra.ComboSpessore()},
        {ID_COMBO_LIVELLO, 150, &barra.ComboLivelli()},
    };
    for (int i = 0; i < 4; ++i) {
        UINT id = 0, stile = 0;
        int larghezza = 0;
        // For a separator the last value is its width in pixels rather than an image index.
        barra.GetButtonInfo(i, id, stile, larghezza);
        EXPECT_EQ(static_cast<int>(id), posti[i].id);
        EXPECT_TRUE(stile & TBBS_SEPARATOR);
        EXPECT_EQ(larghezza, posti[i].larghezza);
        // The combo is the bar's child with the place's id, as wide as the place.
        ASSERT_NE(posti[i].combo, nullptr);
        EXPECT_EQ(barra.GetDlgItem(posti[i].id), posti[i].combo);
        const DWORD s = posti[i].combo->GetStyle();
        EXPECT_EQ(s & (CBS_OWNERDRAWFIXED | CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP),
                  static_cast<DWORD>(CBS_OWNERDRAWFIXED | CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP));
        CRect r;
        posti[i].combo->GetClientRect(&r);
        EXPECT_EQ(r.Width(), posti[i].larghezza) << i;
    }
    // The colour, style and thickness combos filled themselves; the rest of the bar is left as loaded.
    EXPECT_EQ(barra.ComboColore().GetCount(), 16);
    EXPECT_EQ(barra.ComboStile().GetCount(), 5);
    EXPECT_EQ(barra.ComboSpessore().GetCount(), 20);
    EXPECT_EQ(barra.GetItemID(5), 33200u);
}

TEST_F(BarraProprieta, IComboSeguonoIlLoroPostoQuandoLaBarraCambia)
{
    CBarraProprieta barra;
    ASSERT_TRUE(barra.Create(&cornice));
    cornice.ShowWindow(SW_SHOW);
    // A rebuild of the bar (a button restyled into a wider separator) moves the places after it.
    barra.SetButtonInfo(4, ID_SEPARATOR, TBBS_SEPARATOR, 6);
    // Place 0 grows from 120 to 160 pixels, which pushes places 1 to 3 along, while index 4 lies
    // after them.
    barra.SetButtonInfo(0, ID_COMBO_COLORE, TBBS_SEPARATOR, 160);
    for (int i = 0; i < 4; ++i) {
        CWnd* combo = barra.GetDlgItem(CBarraProprieta::kPosti[i].id);
        ASSERT_NE(combo, nullptr);
        CRect posto, finestra;
        barra.GetItemRect(i, &posto);
        combo->GetWindowRect(&finestra);
        // GetItemRect answers in the bar's client coordinates and GetWindowRect in screen ones, so
        // the combo's rectangle is converted before comparing.
        barra.ScreenToClient(&finestra);
        EXPECT_EQ(finestra.left, posto.left) << i;
        EXPECT_EQ(finestra.Width(), posto.Width()) << i;
    }
}

TEST_F(BarraProprieta, LaChiusuraDelleListeRidaIlFuocoAllaVista)
{
    CBarraProprieta barra;
    ASSERT_TRUE(barra.Create(&cornice));
    auto* documento = new CDocument; // closes itself with its last view
    auto* vista = new Vista; // deletes itself with its window
    ASSERT_TRUE(vista->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 40, 600, 300), &cornice, AFX_IDW_PANE_FIRST));
    documento->AddView(vista);
    cornice.SetActiveView(vista);
    cornice.ShowWindow(SW_SHOW);

    for (int id : {ID_COMBO_COLORE, ID_COMBO_STILE, ID_COMBO_SPESSORE}) {
        barra.GetDlgItem(id)->SetFocus();
        // Imitates the notification a combo sends its parent: id in the low word, code in the high
        // word, handle in lParam. No list has to be opened.
        barra.SendMessage(WM_COMMAND, MAKEWPARAM(id, CBN_CLOSEUP), reinterpret_cast<LPARAM>(barra.GetDlgItem(id)->m_hWnd));
        EXPECT_EQ(CWnd::GetFocus(), vista) << id;
    }
    // Still zero after three closings, so the one update counted below comes from the layer list.
    EXPECT_EQ(vista->aggiornamenti, 0);
    // The layer list repaints the drawing's views first.
    barra.GetDlgItem(ID_COMBO_LIVELLO)->SetFocus();
    barra.SendMessage(WM_COMMAND, MAKEWPARAM(ID_COMBO_LIVELLO, CBN_CLOSEUP),
                      reinterpret_cast<LPARAM>(barra.GetDlgItem(ID_COMBO_LIVELLO)->m_hWnd));
    EXPECT_EQ(vista->aggiornamenti, 1);
    EXPECT_EQ(CWnd::GetFocus(), vista);
    // Deletes the view and, with its last view gone, the document; neither pointer may be used
    // afterwards.
    vista->DestroyWindow();
}

TEST_F(BarraProprieta, SenzaRisorsaOComboLaCreazioneFallisce)
{
    // Takes away the table set by the fixture, so bar 147 cannot be found and the combos must be
    // left without windows.
    ImpostaRisorseProgramma(TabellaRisorse());
    CBarraProprieta barra;
    EXPECT_FALSE(barra.Create(&cornice));
    EXPECT_EQ(barra.ComboColore().m_hWnd, nullptr);
    EXPECT_EQ(barra.ComboLivelli().m_hWnd, nullptr);
}
