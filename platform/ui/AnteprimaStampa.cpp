// The print preview: a modal window with the preview bar and the pages the view prints; the view
// reaches the window through its print information while it prints the pages, and hears when the
// preview ends.
#include "platform/ui/AnteprimaStampa.h"

#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QTemporaryDir>
#include <QWidget>

#include "platform/core/detail/QtTesto.h"
#include "platform/gdi/Stampante.h"
#include "platform/ui/CButton.h"
#include "platform/ui/CFrameWnd.h"
#include "platform/ui/CStatic.h"
#include "platform/ui/CView.h"
#include "platform/ui/DialoghiComuni.h"
#include "platform/ui/Stampanti.h"

namespace {

constexpr int kAltezzaBarraAnteprima = 30;
constexpr double kPassoZoomAnteprima = 1.25;

// The bar's buttons in their order, with their texts.
struct PulsanteAnteprima
{
    UINT id;
    const char* testo;
};
constexpr PulsanteAnteprima kPulsantiAnteprima[] = {
    {AFX_ID_PREVIEW_PRINT, "&Stampa..."},       {AFX_ID_PREVIEW_NEXT, "Pagina &succ."},
    {AFX_ID_PREVIEW_PREV, "Pagina &prec."},     {AFX_ID_PREVIEW_NUMPAGE, "&Due pagine"},
    {AFX_ID_PREVIEW_ZOOMIN, "Zoom &avanti"},    {AFX_ID_PREVIEW_ZOOMOUT, "Zoom &indietro"},
    {AFX_ID_PREVIEW_CLOSE, "&Chiudi"},
};
constexpr int kLarghezzaPulsanteAnteprima = 84;

// The preview bar: its buttons' commands go to the preview window, as a dialog bar's go to its owner.
class CBarraAnteprima : public CWnd
{
public:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        CWnd* g = GetParent();
        if (!g) return FALSE;
        g->SendMessage(WM_COMMAND, wParam, lParam);
        return TRUE;
    }
};

} // namespace

// ---- CPreviewView ----

IMPLEMENT_DYNAMIC(CPreviewView, CWnd)

BEGIN_MESSAGE_MAP(CPreviewView, CWnd)
    ON_WM_SIZE()
END_MESSAGE_MAP()

CPreviewView::CPreviewView(CView* vista, CPrintInfo* info) : m_vista(vista), m_info(info) {}

CPreviewView::~CPreviewView()
{
    if (m_hWnd) DestroyWindow();
}

BOOL CPreviewView::Crea(CWnd* genitore, const RECT& rettangolo, UINT id)
{
    if (!Create(nullptr, "", WS_CHILD | WS_VISIBLE, rettangolo, genitore, id)) return FALSE;
    QWidget* w = Widget();
    QPrinter* p = m_info && m_info->m_pPD ? m_info->m_pPD->Stampante() : nullptr;
    if (!w || !p) return FALSE;
    m_pagine = new QPrintPreviewWidget(p, w);
    m_pagine->setGeometry(0, 0, w->width(), w->height());
    m_pagine->setViewMode(QPrintPreviewWidget::SinglePageView);
    m_pagine->setZoomMode(QPrintPreviewWidget::FitInView);
    QObject::connect(m_pagine, &QPrintPreviewWidget::paintRequested, m_pagine, [this](QPrinter* s) { Disegna(s); });
    return TRUE;
}

void CPreviewView::Disegna(QPrinter* stampante)
{
    if (!m_vista || !m_info) return;
    ++m_stesure;
    CDCStampante dc;
    if (!dc.CreaSuStampante(stampante)) return;
    m_info->m_bContinuePrinting = TRUE;
    StampaVista(*m_vista, *m_info, dc);
}

void CPreviewView::Aggiorna()
{
    if (m_pagine) m_pagine->updatePreview();
}

int CPreviewView::NumeroPagine() const { return m_pagine ? m_pagine->pageCount() : 0; }

int CPreviewView::PaginaCorrente() const { return m_pagine ? m_pagine->currentPage() : 0; }

void CPreviewView::VaiAPagina(int pagina)
{
    if (m_pagine && pagina >= 1 && pagina <= m_pagine->pageCount()) m_pagine->setCurrentPage(pagina);
}

void CPreviewView::DuePagine(bool due)
{
    m_duePagine = due;
    if (!m_pagine) return;
    m_pagine->setViewMode(due ? QPrintPreviewWidget::FacingPagesView : QPrintPreviewWidget::SinglePageView);
    m_pagine->fitInView();
}

void CPreviewView::Ingrandisci()
{
    if (m_pagine) m_pagine->zoomIn(kPassoZoomAnteprima);
}

void CPreviewView::Riduci()
{
    if (m_pagine) m_pagine->zoomOut(kPassoZoomAnteprima);
}

double CPreviewView::Zoom() const { return m_pagine ? m_pagine->zoomFactor() : 0.0; }

void CPreviewView::OnSize(UINT, int cx, int cy)
{
    if (m_pagine) m_pagine->setGeometry(0, 0, cx, cy);
}

// ---- CDialogoAnteprima ----

IMPLEMENT_DYNAMIC(CDialogoAnteprima, CCommonDialog)

BEGIN_MESSAGE_MAP(CDialogoAnteprima, CCommonDialog)
    ON_WM_SIZE()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CDialogoAnteprima::CDialogoAnteprima(CView* vista, CPrintInfo* info)
    : CCommonDialog(vista ? vista->GetTopLevelParent() : nullptr), m_vista(vista), m_info(info)
{
    m_nTipo = IDD_DIALOGO_ANTEPRIMA;
    m_titoloFinestra = "Anteprima di stampa";
}

CDialogoAnteprima::~CDialogoAnteprima() = default;

ModelloDialogo CDialogoAnteprima::ModelloFinestra() const
{
    ModelloDialogo m = CCommonDialog::ModelloFinestra();
    m.stile = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME;
    m.cx = 420;
    m.cy = 320;
    return m;
}

INT_PTR CDialogoAnteprima::DoModal()
{
    // A window of our own runs, on screen as in tests, so the view can reach its bar.
    m_finePreviewDetta = false;
    InitModalIndirect(ModelloFinestra(), m_pGenitore);
    m_nIDTemplate = m_nTipo;
    return CDialog::DoModal();
}

INT_PTR CDialogoAnteprima::EseguiQt() { return IDCANCEL; }

CWnd* CDialogoAnteprima::BarraAnteprima() const { return m_barra && m_barra->m_hWnd ? m_barra.get() : nullptr; }

BOOL CDialogoAnteprima::OnInitDialog()
{
    CCommonDialog::OnInitDialog();
    if (!m_vista || !m_info) return TRUE;
    // Over the whole main frame, as large as the pages can be shown: the same place and size, and
    // maximised with it.
    if (CWnd* cornice = m_vista->GetTopLevelParent(); cornice && cornice != this)
        if (QWidget *w = Widget(), *principale = cornice->Widget(); w && principale && w->isWindow()) {
            w->setGeometry(principale->geometry());
            if (principale->isMaximized()) w->setWindowState(w->windowState() | Qt::WindowMaximized);
        }
    CRect c;
    GetClientRect(&c);
    m_barra = std::make_unique<CBarraAnteprima>();
    m_barra->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, c.Width(), kAltezzaBarraAnteprima), this,
                    AFX_IDW_PREVIEW_BAR);
    int x = 4;
    for (const PulsanteAnteprima& p : kPulsantiAnteprima) {
        auto b = std::make_unique<CButton>();
        b->Create(p.testo, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON,
                  CRect(x, 3, x + kLarghezzaPulsanteAnteprima - 4, kAltezzaBarraAnteprima - 3), m_barra.get(), p.id);
        x += kLarghezzaPulsanteAnteprima;
        m_controlli.push_back(std::move(b));
    }
    auto pagina = std::make_unique<CStatic>();
    pagina->Create("Pagina 1", WS_CHILD | WS_VISIBLE | SS_LEFT, CRect(x + 8, 8, x + 120, kAltezzaBarraAnteprima - 6),
                   m_barra.get(), AFX_ID_PREVIEW_PAGINA);
    m_controlli.push_back(std::move(pagina));

    m_anteprima = std::make_unique<CPreviewView>(m_vista, m_info);
    m_info->m_pFinestraAnteprima = this;
    m_anteprima->Crea(this, CRect(0, kAltezzaBarraAnteprima, c.Width(), c.Height()), AFX_IDW_PANE_FIRST);
    // The pages are asked now, so the view has adjusted the bar before anyone sees it.
    m_anteprima->Aggiorna();
    AggiornaBarraAnteprima();
    return TRUE;
}

void CDialogoAnteprima::AggiornaBarraAnteprima()
{
    if (!m_anteprima || !m_barra) return;
    const int n = m_anteprima->NumeroPagine(), corrente = m_anteprima->PaginaCorrente();
    if (CWnd* s = m_barra->GetDlgItem(AFX_ID_PREVIEW_PAGINA)) {
        // Only the number changes, so a text the view translated stays translated.
        CString t;
        s->GetWindowText(t);
        int fine = t.GetLength();
        while (fine > 0 && t[fine - 1] >= '0' && t[fine - 1] <= '9') --fine;
        CString numero;
        numero.Format("%d", corrente);
        s->SetWindowText(fine < t.GetLength() ? t.Left(fine) + numero : CString("Pagina ") + numero);
    }
    if (CWnd* b = m_barra->GetDlgItem(AFX_ID_PREVIEW_NEXT)) b->EnableWindow(corrente < n);
    if (CWnd* b = m_barra->GetDlgItem(AFX_ID_PREVIEW_PREV)) b->EnableWindow(corrente > 1);
    if (CWnd* b = m_barra->GetDlgItem(AFX_ID_PREVIEW_NUMPAGE))
        b->SetWindowText(m_anteprima->MostraDuePagine() ? "&Una pagina" : "&Due pagine");
    DisponiBarraAnteprima();
}

void CDialogoAnteprima::DisponiBarraAnteprima()
{
    // The controls the view hid leave no gap.
    int x = 4;
    for (const PulsanteAnteprima& p : kPulsantiAnteprima) {
        CWnd* b = m_barra->GetDlgItem(static_cast<int>(p.id));
        if (!b || !(b->GetStyle() & WS_VISIBLE)) continue;
        b->MoveWindow(x, 3, kLarghezzaPulsanteAnteprima - 4, kAltezzaBarraAnteprima - 6);
        x += kLarghezzaPulsanteAnteprima;
    }
    if (CWnd* s = m_barra->GetDlgItem(AFX_ID_PREVIEW_PAGINA)) s->MoveWindow(x + 8, 8, 112, kAltezzaBarraAnteprima - 14);
}

BOOL CDialogoAnteprima::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (!m_anteprima) return CCommonDialog::OnCommand(wParam, lParam);
    switch (LOWORD(wParam)) {
    case AFX_ID_PREVIEW_CLOSE: EndDialog(IDCANCEL); return TRUE;
    case AFX_ID_PREVIEW_PRINT: EndDialog(AFX_ID_PREVIEW_PRINT); return TRUE;
    case AFX_ID_PREVIEW_NEXT: m_anteprima->VaiAPagina(m_anteprima->PaginaCorrente() + 1); break;
    case AFX_ID_PREVIEW_PREV: m_anteprima->VaiAPagina(m_anteprima->PaginaCorrente() - 1); break;
    case AFX_ID_PREVIEW_NUMPAGE: m_anteprima->DuePagine(!m_anteprima->MostraDuePagine()); break;
    case AFX_ID_PREVIEW_ZOOMIN: m_anteprima->Ingrandisci(); break;
    case AFX_ID_PREVIEW_ZOOMOUT: m_anteprima->Riduci(); break;
    default: return CCommonDialog::OnCommand(wParam, lParam);
    }
    AggiornaBarraAnteprima();
    return TRUE;
}

BOOL CDialogoAnteprima::PreTranslateMessage(MSG* pMsg)
{
    // Esc closes the preview from its bar's buttons and its pages too, not only from the window.
    CWnd* bersaglio = pMsg && pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_ESCAPE && m_hWnd
                          ? CWnd::FromHandle(pMsg->hwnd)
                          : nullptr;
    if (bersaglio && (bersaglio == this || IsChild(bersaglio))) {
        EndDialog(IDCANCEL);
        return TRUE;
    }
    return CCommonDialog::PreTranslateMessage(pMsg);
}

void CDialogoAnteprima::OnSize(UINT nType, int cx, int cy)
{
    CCommonDialog::OnSize(nType, cx, cy);
    if (m_barra && m_barra->m_hWnd) m_barra->MoveWindow(0, 0, cx, kAltezzaBarraAnteprima);
    if (m_anteprima && m_anteprima->m_hWnd)
        m_anteprima->MoveWindow(0, kAltezzaBarraAnteprima, cx, std::max(0, cy - kAltezzaBarraAnteprima));
}

void CDialogoAnteprima::OnDestroy()
{
    // However the preview ends (its button, ESC, the program), the view hears it once, while
    // the preview's windows still exist.
    if (!m_finePreviewDetta && m_vista && m_info && m_anteprima) {
        m_finePreviewDetta = true;
        CClientDC dc(m_vista);
        m_vista->OnEndPrintPreview(&dc, m_info, CPoint(0, 0), m_anteprima.get());
    }
    if (m_info) m_info->m_pFinestraAnteprima = nullptr;
    CCommonDialog::OnDestroy();
}

int CDialogoAnteprima::ContaPagine()
{
    QTemporaryDir cartella;
    if (!cartella.isValid() || !m_vista || !m_info) return 0;
    CDCStampante dc;
    const QString pdf = cartella.filePath(QStringLiteral("anteprima.pdf"));
    if (!dc.CreaPdf(DaQString(pdf), 210.0, 297.0, 150)) return 0;
    m_info->m_nCurPage = m_info->GetFromPage();
    m_info->m_bContinuePrinting = TRUE;
    const int n = StampaVista(*m_vista, *m_info, dc);
    return n < 0 ? 0 : n;
}
