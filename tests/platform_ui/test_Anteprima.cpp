// The print preview window: its bar and buttons, the view reaching the bar while it prints the
// preview's pages, and the view told once when the preview ends.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QGraphicsView>
#include <QKeyEvent>

#include "platform/ui/AnteprimaStampa.h"
#include "platform/ui/CFrameWnd.h"
#include "platform/ui/DialoghiComuni.h"
#include "platform/ui/ProvaDialoghi.h"

namespace {

// A view of three pages that records what the preview asks of it.
class CVistaAnteprimaProva : public CView
{
public:
    std::vector<UINT> pagineStampate;
    int barraVistaInStampa = 0; // OnPrint calls that found the preview's bar
    int fini = 0;
    bool anteprimaVivaAllaFine = false;
    int stampeDopo = 0;
    BOOL OnPreparePrinting(CPrintInfo* pInfo) override
    {
        pInfo->SetMaxPage(3);
        return DoPreparePrinting(pInfo);
    }
    void OnPrint(CDC* pDC, CPrintInfo* pInfo) override
    {
        pagineStampate.push_back(pInfo->m_nCurPage);
        if (pInfo->m_bPreview && pInfo->m_pFinestraAnteprima &&
            pInfo->m_pFinestraAnteprima->GetDlgItem(AFX_IDW_PREVIEW_BAR))
            ++barraVistaInStampa;
        CString t;
        t.Format("Pagina %u", pInfo->m_nCurPage);
        pDC->Rectangle(100, 100, 1100, 700);
        pDC->TextOut(150, 150, t);
    }
    void OnDraw(CDC*) override {}
    void OnEndPrintPreview(CDC* pDC, CPrintInfo* pInfo, POINT point, CPreviewView* pView) override
    {
        ++fini;
        anteprimaVivaAllaFine = pView && ::IsWindow(pView->m_hWnd) && pInfo && pInfo->m_pFinestraAnteprima;
        CView::OnEndPrintPreview(pDC, pInfo, point, pView);
    }

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        if (LOWORD(wParam) == ID_FILE_PRINT) {
            ++stampeDopo;
            return TRUE;
        }
        return CView::OnCommand(wParam, lParam);
    }
};

struct FinestraAnteprimaProva
{
    CWnd cornice;
    CVistaAnteprimaProva* vista = new CVistaAnteprimaProva;
    FinestraAnteprimaProva()
    {
        cornice.CreateEx(0, nullptr, "Prova", WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 300), nullptr, 0);
        vista->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 300), &cornice, AFX_IDW_PANE_FIRST);
    }
    ~FinestraAnteprimaProva() { cornice.DestroyWindow(); }
};

} // namespace

TEST(Anteprima, BarraConIPulsantiEFineDettaUnaVoltaSola)
{
    FinestraAnteprimaProva f;
    DialoghiRegistrati dialoghi;
    bool vista = false;
    dialoghi.Registra(IDD_DIALOGO_ANTEPRIMA, [&](CWnd& w) {
        vista = true;
        auto& d = dynamic_cast<CDialogoAnteprima&>(w);
        CWnd* barra = d.GetDlgItem(AFX_IDW_PREVIEW_BAR);
        ASSERT_NE(barra, nullptr);
        EXPECT_EQ(barra, d.BarraAnteprima());
        for (UINT id : {AFX_ID_PREVIEW_PRINT, AFX_ID_PREVIEW_NEXT, AFX_ID_PREVIEW_PREV, AFX_ID_PREVIEW_NUMPAGE,
                        AFX_ID_PREVIEW_ZOOMIN, AFX_ID_PREVIEW_ZOOMOUT, AFX_ID_PREVIEW_CLOSE}) {
            CWnd* b = barra->GetDlgItem(static_cast<int>(id));
            ASSERT_NE(b, nullptr) << id;
            EXPECT_EQ(b->GetClassName().CompareNoCase("Button"), 0) << id;
        }
        ASSERT_NE(barra->GetDlgItem(AFX_ID_PREVIEW_PAGINA), nullptr);
        EXPECT_EQ(barra->GetDlgItem(AFX_ID_PREVIEW_PAGINA)->GetClassName().CompareNoCase("Static"), 0);
        // The pages were asked before anyone saw the window, with the bar reachable.
        CPreviewView* pagine = d.Pagine();
        ASSERT_NE(pagine, nullptr);
        EXPECT_EQ(d.GetDlgItem(AFX_IDW_PANE_FIRST), pagine);
        EXPECT_EQ(pagine->NumeroPagine(), 3);
        EXPECT_EQ(f.vista->pagineStampate, (std::vector<UINT>{1, 2, 3}));
        EXPECT_EQ(f.vista->barraVistaInStampa, 3);
        EXPECT_EQ(TestoControllo(*barra, AFX_ID_PREVIEW_PAGINA), CString("Pagina 1"));
        EXPECT_FALSE(barra->GetDlgItem(AFX_ID_PREVIEW_PREV)->IsWindowEnabled());

        // The buttons drive the pages.
        CliccaControllo(*barra, AFX_ID_PREVIEW_NEXT);
        EXPECT_EQ(pagine->PaginaCorrente(), 2);
        EXPECT_EQ(TestoControllo(*barra, AFX_ID_PREVIEW_PAGINA), CString("Pagina 2"));
        CliccaControllo(*barra, AFX_ID_PREVIEW_NEXT);
        EXPECT_EQ(pagine->PaginaCorrente(), 3);
        EXPECT_FALSE(barra->GetDlgItem(AFX_ID_PREVIEW_NEXT)->IsWindowEnabled());
        CliccaControllo(*barra, AFX_ID_PREVIEW_PREV);
        EXPECT_EQ(pagine->PaginaCorrente(), 2);
        const double zoom = pagine->Zoom();
        CliccaControllo(*barra, AFX_ID_PREVIEW_ZOOMIN);
        EXPECT_GT(pagine->Zoom(), zoom);
        CliccaControllo(*barra, AFX_ID_PREVIEW_ZOOMOUT);
        EXPECT_NEAR(pagine->Zoom(), zoom, 1e-9);
        CliccaControllo(*barra, AFX_ID_PREVIEW_NUMPAGE);
        EXPECT_TRUE(pagine->MostraDuePagine());
        EXPECT_EQ(TestoControllo(*barra, AFX_ID_PREVIEW_NUMPAGE), CString("&Una pagina"));
        CliccaControllo(*barra, AFX_ID_PREVIEW_NUMPAGE);
        EXPECT_FALSE(pagine->MostraDuePagine());

        d.MoveWindow(0, 0, 700, 500);
        const CString png = CString(VANTREL_CARTELLA_BUILD) + "/platform_ui_anteprima.png";
        EXPECT_TRUE(SalvaImmagineFinestra(d, png));
        EXPECT_EQ(f.vista->fini, 0);
        CliccaControllo(*barra, AFX_ID_PREVIEW_CLOSE);
    });
    f.vista->SendMessage(WM_COMMAND, ID_FILE_PRINT_PREVIEW);
    EXPECT_TRUE(vista);
    ASSERT_EQ(dialoghi.Aperti().size(), 1u);
    EXPECT_TRUE(dialoghi.Aperti()[0].gestito);
    EXPECT_FALSE(dialoghi.Aperti()[0].lasciatoAperto);
    EXPECT_EQ(f.vista->fini, 1);
    EXPECT_TRUE(f.vista->anteprimaVivaAllaFine);
    EXPECT_EQ(f.vista->stampeDopo, 0);
}

TEST(Anteprima, EscOStampaLaChiudonoESoloStampaStampa)
{
    struct Caso
    {
        const char* nome;
        std::function<void(CDialogoAnteprima&)> chiudi;
        int stampe;
        bool lasciataAperta = false;
    } casi[] = {
        {"esc", [](CDialogoAnteprima& d) { PremiTasto(d, VK_ESCAPE); }, 0},
        // ESC where the user's focus sits: inside the pages.
        {"esc sulle pagine",
         [](CDialogoAnteprima& d) {
             auto* pagine = d.Pagine()->Widget()->findChild<QGraphicsView*>();
             ASSERT_NE(pagine, nullptr);
             QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, QString(QChar(0x1B)));
             QCoreApplication::sendEvent(pagine, &esc);
         },
         0},
        {"stampa", [](CDialogoAnteprima& d) { CliccaControllo(*d.BarraAnteprima(), AFX_ID_PREVIEW_PRINT); }, 1},
        {"lasciata aperta", [](CDialogoAnteprima&) {}, 0, true},
    };
    for (const Caso& c : casi) {
        FinestraAnteprimaProva f;
        DialoghiRegistrati dialoghi;
        bool aperta = false;
        dialoghi.Registra(IDD_DIALOGO_ANTEPRIMA, [&](CWnd& w) {
            auto& d = dynamic_cast<CDialogoAnteprima&>(w);
            ASSERT_NE(d.BarraAnteprima(), nullptr);
            aperta = true;
            c.chiudi(d);
        });
        f.vista->SendMessage(WM_COMMAND, ID_FILE_PRINT_PREVIEW);
        EXPECT_TRUE(aperta) << c.nome;
        EXPECT_EQ(f.vista->fini, 1) << c.nome;
        EXPECT_EQ(f.vista->stampeDopo, c.stampe) << c.nome;
        ASSERT_EQ(dialoghi.Aperti().size(), 1u);
        EXPECT_EQ(dialoghi.Aperti()[0].lasciatoAperto, c.lasciataAperta) << c.nome;
    }
}
