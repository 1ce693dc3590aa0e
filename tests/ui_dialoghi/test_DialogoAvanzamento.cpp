// The progress window without a main window: open, advance, close and open again, the Esc hint,
// and Esc polled by the operation.
#include <gtest/gtest.h>

#include "platform/ui/Animazione.h"
#include "platform/ui/ControlliComuni.h"
#include "platform/ui/ProvaDialoghi.h"
#include "platform/ui/detail/Finestra.h"
#include "platform/ui/detail/FinestreMessaggi.h"
#include "ui/DialogoAvanzamento.h"
#include "ui/ModelliDialoghiCondivisi.h"

namespace {

int Altezza(CWnd& w)
{
    CRect r;
    w.GetWindowRect(&r);
    return r.Height();
}

int Larghezza(CWnd& w)
{
    CRect r;
    w.GetWindowRect(&r);
    return r.Width();
}

CProgressCtrl* Barra(CWnd& w) { return static_cast<CProgressCtrl*>(w.GetDlgItem(IDC_BARRA_AVANZAMENTO)); }

} // namespace

TEST(DialogoAvanzamento, AvanzaPrimaDiAprireSoloMemorizza)
{
    CDialogoAvanzamento d;
    d.Avanza(7, "niente");
    EXPECT_EQ(d.Posizione(), 7);
    EXPECT_FALSE(d.Aperto());
    EXPECT_EQ(d.m_hWnd, nullptr);
    EXPECT_TRUE(d.Messaggio().IsEmpty());
    d.Chiudi(); // nothing to close
}

TEST(DialogoAvanzamento, ApriAvanzaChiudiRiapri)
{
    CDialogoAvanzamento d;
    d.Apri(100, "Lettura", 0);
    ASSERT_TRUE(d.Aperto());
    ASSERT_TRUE(d.IsWindowVisible());
    const int alta = Altezza(d);
    const int larga = Larghezza(d);
    int minimo = -1, massimo = -1;
    Barra(d)->GetRange(minimo, massimo);
    EXPECT_EQ(massimo, 100);
    EXPECT_TRUE(d.GetDlgItem(IDC_SUGGERIMENTO_ESC)->IsWindowVisible());
    EXPECT_EQ(TestoControllo(d, IDC_SUGGERIMENTO_ESC), "Premere ESC per interrompere");
    EXPECT_FALSE(d.GetDlgItem(IDC_ANIMAZIONE)->IsWindowVisible());
    for (int i = 0; i <= 40; ++i) d.Avanza(i);
    EXPECT_EQ(Barra(d)->GetPos(), 40);
    // Called for every record of a large file, it stays cheap.
    for (int i = 0; i < 200000; ++i) d.Avanza(i % 100);
    d.Avanza(50, "Scrittura");
    EXPECT_EQ(TestoControllo(d, IDC_MESSAGGIO_AVANZAMENTO), "Scrittura");
    d.Chiudi();
    EXPECT_FALSE(d.Aperto());
    EXPECT_EQ(d.m_hWnd, nullptr);

    d.Riapri();
    ASSERT_TRUE(d.Aperto());
    EXPECT_EQ(Barra(d)->GetPos(), 50);
    EXPECT_EQ(TestoControllo(d, IDC_MESSAGGIO_AVANZAMENTO), "Scrittura");
    d.Chiudi();

    // Negative range: the same bar without the hint, 16 pixels shorter; with an animation, wider.
    CDialogoAvanzamento n;
    n.Apri(-100, nullptr, 1);
    Barra(n)->GetRange(minimo, massimo);
    EXPECT_EQ(massimo, 100);
    EXPECT_FALSE(n.GetDlgItem(IDC_SUGGERIMENTO_ESC)->IsWindowVisible());
    EXPECT_EQ(Altezza(n), alta - 16);
    EXPECT_EQ(Larghezza(n), larga + 64);
    auto* animazione = static_cast<CAnimateCtrl*>(n.GetDlgItem(IDC_ANIMAZIONE));
    EXPECT_TRUE(animazione->IsWindowVisible());
    EXPECT_TRUE(animazione->IsPlaying());
    // Opened again without animation: it stops; range 0 leaves the bar alone.
    n.Avanza(30);
    n.Apri(0, "Altro", 0);
    EXPECT_FALSE(animazione->IsWindowVisible());
    EXPECT_FALSE(animazione->IsPlaying());
    EXPECT_EQ(Barra(n)->GetPos(), 30);
    // Destroying the object closes the window.
}

TEST(DialogoAvanzamento, EscSentitoDallOperazione)
{
    AzzeraStatoTasti();
    CDialogoAvanzamento d;
    d.Apri(10, "Lavoro", 0);
    ElaboraMessaggiInCoda();
    EXPECT_FALSE(CDialogoAvanzamento::EscPremuto());
    // Esc on the window does not close it: the operation reads it.
    PremiTasto(d, VK_ESCAPE);
    EXPECT_TRUE(d.Aperto());
    EXPECT_TRUE(d.IsWindowVisible());
    ImpostaStatoTasto(VK_ESCAPE, true);
    ImpostaStatoTasto(VK_ESCAPE, false);
    EXPECT_TRUE(CDialogoAvanzamento::EscPremuto());
    EXPECT_FALSE(CDialogoAvanzamento::EscPremuto());
}

// The progress window, above every other, steps aside while a message box is up, whoever shows
// the box, and comes back after it as it was.
TEST(DialogoAvanzamento, SiScostaMentreUnMessaggioEMostrato)
{
    CDialogoAvanzamento d;
    d.Apri(100, "Ricerca profili del disegno...");
    d.Avanza(40);
    ASSERT_TRUE(d.m_hWnd);
    QWidget* w = ui::WidgetDi(d.m_hWnd);
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->isVisible());
    {
        FinestreScostate scostate;
        EXPECT_FALSE(w->isVisible());
    }
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(d.Posizione(), 40);
    EXPECT_EQ(Barra(d)->GetPos(), 40);
    d.Chiudi();
}
