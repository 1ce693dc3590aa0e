// The menu button: its entries, its menu chosen through the pop-up hook, its drawing.
#include <gtest/gtest.h>

#include <QImage>

#include "RisorseProva.h"
#include "app/bars/PulsanteMenu.h"
#include "platform/gdi/CDC.h"
#include "platform/ui/ProvaDialoghi.h"

namespace {

// The parent counts the commands it hears from the button.
class Genitore : public CWnd
{
public:
    int comandi = 0;
    WORD ultimoId = 0;
    BOOL OnCommand(WPARAM wParam, LPARAM) override
    {
        ++comandi;
        ultimoId = LOWORD(wParam);
        return TRUE;
    }
};

struct Finestra
{
    Genitore genitore;
    CPulsanteMenu pulsante;
    Finestra()
    {
        EXPECT_TRUE(genitore.CreateEx(0, "VantrelProvaMenu", "M", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 80), nullptr, 0));
        EXPECT_TRUE(pulsante.Crea(WS_CHILD | WS_VISIBLE, CRect(10, 10, 210, 40), &genitore, 1021));
    }
    ~Finestra() { genitore.DestroyWindow(); }
    // A click in the middle of the arrow part.
    void ClicFreccia()
    {
        CRect client, p, f;
        pulsante.GetClientRect(&client);
        pulsante.CalcolaParti(client, p, f);
        ClicMouse(pulsante, f.CenterPoint());
        ElaboraMessaggiInCoda();
    }
};

// Answers the pop-up menus with a fixed command and counts them.
struct MenuScelto
{
    int aperti = 0;
    GestoreMenuContestuali prima;
    explicit MenuScelto(UINT comando)
    {
        prima = ImpostaGestoreMenuContestuali([this, comando](HMENU, HWND) {
            ++aperti;
            return comando;
        });
    }
    ~MenuScelto() { ImpostaGestoreMenuContestuali(prima); }
};

bool Spuntata(HMENU menu, int posizione)
{
    return (::GetMenuState(menu, static_cast<UINT>(posizione), MF_BYPOSITION) & MF_CHECKED) != 0;
}

CString Didascalia(CWnd& w)
{
    CString t;
    w.GetWindowText(t);
    return t;
}

} // namespace

TEST(CPulsanteMenu, EntriesAndTheFirstOneAsCaption)
{
    Finestra f;
    EXPECT_FALSE(f.pulsante.HaMenu());
    EXPECT_EQ(f.pulsante.VoceScelta(), -1);
    EXPECT_TRUE(f.pulsante.GetStyle() & BS_OWNERDRAW);
    EXPECT_EQ(f.pulsante.AggiungiVoce("Disegni"), 0);
    EXPECT_EQ(f.pulsante.AggiungiVoce("Lastre"), 1);
    EXPECT_EQ(f.pulsante.AggiungiVoce("Immagini"), 2);
    EXPECT_TRUE(f.pulsante.HaMenu());
    EXPECT_EQ(Didascalia(f.pulsante), CString("Disegni"));
    EXPECT_EQ(f.pulsante.VoceScelta(), 0);
    // A missing entry changes nothing.
    f.pulsante.ScegliVoce(3);
    f.pulsante.ScegliVoce(-1);
    EXPECT_EQ(f.pulsante.VoceScelta(), 0);
    EXPECT_EQ(Didascalia(f.pulsante), CString("Disegni"));
    // Entry ids are 9216 + position; greying answers whether it was enabled.
    EXPECT_TRUE(f.pulsante.AbilitaVoce(1, FALSE));
    EXPECT_FALSE(f.pulsante.AbilitaVoce(1, TRUE));
}

TEST(CPulsanteMenu, ChoosingTheThirdEntryTicksItAloneAndPostsOneCommand)
{
    Finestra f;
    for (const char* t : {"Disegni", "Lastre", "Immagini"}) f.pulsante.AggiungiVoce(t);
    HMENU menu = nullptr;
    {
        GestoreMenuContestuali prima = ImpostaGestoreMenuContestuali([&](HMENU m, HWND) {
            menu = m;
            return ID_PRIMA_VOCE_MENU + 2;
        });
        f.ClicFreccia();
        ImpostaGestoreMenuContestuali(prima);
    }
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(Didascalia(f.pulsante), CString("Immagini"));
    EXPECT_EQ(f.pulsante.VoceScelta(), 2);
    EXPECT_FALSE(Spuntata(menu, 0));
    EXPECT_FALSE(Spuntata(menu, 1));
    EXPECT_TRUE(Spuntata(menu, 2));
    EXPECT_EQ(f.genitore.comandi, 1);
    EXPECT_EQ(f.genitore.ultimoId, 1021);
    EXPECT_FALSE(f.pulsante.EPremuto());
}

TEST(CPulsanteMenu, ClosingWithoutAChoiceChangesNothing)
{
    Finestra f;
    for (const char* t : {"Disegni", "Lastre"}) f.pulsante.AggiungiVoce(t);
    f.pulsante.ScegliVoce(1);
    MenuScelto nessuno(0);
    f.ClicFreccia();
    EXPECT_EQ(nessuno.aperti, 1);
    EXPECT_EQ(Didascalia(f.pulsante), CString("Lastre"));
    EXPECT_EQ(f.pulsante.VoceScelta(), 1);
    EXPECT_FALSE(f.pulsante.EPremuto());
    EXPECT_EQ(f.genitore.comandi, 0);
}

TEST(CPulsanteMenu, ArrowWithoutMenuDoesNothingAndTheFaceIsOneClick)
{
    Finestra f;
    MenuScelto scelta(ID_PRIMA_VOCE_MENU);
    // Without entries the whole button is face: a click near the right edge is a click.
    f.ClicFreccia();
    EXPECT_EQ(scelta.aperti, 0);
    EXPECT_EQ(f.genitore.comandi, 1);
    f.pulsante.AggiungiVoce("Disegni");
    f.ClicFreccia();
    EXPECT_EQ(scelta.aperti, 1);
    EXPECT_EQ(f.genitore.comandi, 2);
    // The face sends exactly one command, not the platform's click as well.
    ClicMouse(f.pulsante, CPoint(20, 15));
    ElaboraMessaggiInCoda();
    EXPECT_EQ(scelta.aperti, 1);
    EXPECT_EQ(f.genitore.comandi, 3);
    EXPECT_FALSE(f.pulsante.EPremuto());
}

TEST(CPulsanteMenu, ArrowWidthHasAFloorFromTheMargin)
{
    Finestra f;
    f.pulsante.AggiungiVoce("Disegni");
    ASSERT_EQ(f.pulsante.Margine(), 4);
    f.pulsante.ImpostaLarghezzaFreccia(5);
    EXPECT_EQ(f.pulsante.LarghezzaFreccia(), 15);
    f.pulsante.ImpostaLarghezzaFreccia(30);
    EXPECT_EQ(f.pulsante.LarghezzaFreccia(), 30);
    f.pulsante.ImpostaLarghezzaFreccia(5);
    CRect p, a;
    f.pulsante.CalcolaParti(CRect(0, 0, 100, 24), p, a);
    EXPECT_EQ(a, CRect(85, 0, 100, 24));
    EXPECT_EQ(p, CRect(0, 0, 85, 24));
}

TEST(CPulsanteMenu, ACaptionTooWideIsCutWithDots)
{
    QImage img(400, 40, QImage::Format_RGB32);
    CDC dc;
    ASSERT_TRUE(dc.CreaSuImmagine(&img));
    const CString corto = "Disegni";
    EXPECT_EQ(CPulsanteMenu::TestoAdattato(dc, corto, 200), corto);
    const CString lungo = "Una cartella dal nome molto lungo per il pulsante";
    for (int larghezza : {20, 60, 120}) {
        const CString t = CPulsanteMenu::TestoAdattato(dc, lungo, larghezza);
        EXPECT_EQ(t.Right(3), CString("...")) << larghezza;
        EXPECT_LE(dc.GetTextExtent(t).cx, larghezza) << larghezza;
        EXPECT_EQ(lungo.Left(t.GetLength() - 3), t.Left(t.GetLength() - 3));
    }
}

TEST(CPulsanteMenu, PictureOfTheButtonAndItsMenu)
{
    Finestra f;
    for (const char* t : {"Disegni", "Lastre", "Una cartella dal nome molto lungo"}) f.pulsante.AggiungiVoce(t);
    f.pulsante.ScegliVoce(2);
    ElaboraMessaggiInCoda();
    EXPECT_TRUE(SalvaImmagineFinestra(f.genitore, Artefatto("pulsante_menu")));
}
