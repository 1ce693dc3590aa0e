/*
 * Runs the wire job inside a modal progress window. OnInitDialog arms m_primoDisegno, and the
 * first paint after that calls EseguiLavorazione, which ties the window to the hooks of lavoro and
 * blocks until the job returns; its result then ends the dialog. No message loop of the dialog
 * runs meanwhile, so MostraFase has to force each redraw itself.
 */
#include "wire/DialogoLavorazioneFilo.h"

#include "integration/ServiziSistema.h"
#include "integration/Traduzione.h"
#include "platform/gdi/CDC.h"
#include "platform/resources/CostantiRisorse.h"
#include "platform/resources/ModelloInCodice.h"
#include "platform/ui/CWinApp.h"
#include "platform/ui/ControlliComuni.h"
#include "platform/ui/Icone.h"
#include "platform/ui/Messaggi.h"
#include "platform/ui/VirtualKeys.h"

namespace {
constexpr int IDC_BARRA_LAVORO_FILO = 1066, IDC_FASE_LAVORO_FILO = 1003;
constexpr UINT IDI_LAVORO_FILO = 128;

ModelloDialogo ModelloLavoroFilo()
{
    ModelloDialogo m = CreaModelloDialogo(CDialogoLavorazioneFilo::IDD, "Lavorazione filo", 220, 52,
                                          WS_POPUP | WS_CAPTION | WS_MINIMIZEBOX | DS_MODALFRAME | DS_CENTER);
    AggiungiVisibile(m, "Static", "", IDC_FASE_LAVORO_FILO, 7, 7, 206, 10, SS_LEFT);
    AggiungiVisibile(m, "msctls_progress32", "", IDC_BARRA_LAVORO_FILO, 7, 24, 206, 14, WS_BORDER);
    return m;
}
} // namespace

BEGIN_MESSAGE_MAP(CDialogoLavorazioneFilo, CDialogoBase)
    ON_WM_PAINT()
END_MESSAGE_MAP()

CDialogoLavorazioneFilo::CDialogoLavorazioneFilo(CVantrelDoc* documento, CWnd* pParent)
    : CDialogoBase(IDD, pParent), lavoro(documento)
{
    InitModalIndirect(ModelloLavoroFilo(), pParent);
}

BOOL CDialogoLavorazioneFilo::OnInitDialog()
{
    CDialogoBase::OnInitDialog();
    m_icona = CaricaIcona32(IDI_LAVORO_FILO);
    if (m_icona) SetIcon(m_icona, TRUE);
    if (HICON piccola = CaricaIcona16(IDI_LAVORO_FILO)) SetIcon(piccola, FALSE);
    if (auto* barra = static_cast<CProgressCtrl*>(GetDlgItem(IDC_BARRA_LAVORO_FILO))) barra->SetRange32(0, 5);
    TraduciDialogo(this);
    m_primoDisegno = true;
    return TRUE;
}

void CDialogoLavorazioneFilo::OnPaint()
{
    {
        // The inner block destroys the CPaintDC before the job starts; otherwise the repaints
        // forced by MostraFase would happen inside a paint still open.
        CPaintDC dc(this);
        if (IsIconic() && m_icona) {
            CRect r;
            GetClientRect(&r);
            ::DrawIcon(dc.GetSafeHdc(), (r.Width() - 32) / 2, (r.Height() - 32) / 2, m_icona);
        }
    }
    if (!m_primoDisegno) return;
    // Cleared before the job because UpdateWindow in MostraFase can re-enter OnPaint while the job
    // runs; left true, that paint would start a second job.
    m_primoDisegno = false;
    EndDialog(EseguiLavorazione());
}

void CDialogoLavorazioneFilo::MostraFase(int fase, const char* testo)
{
    // The bar counts finished phases: when phase 3 begins it stands at 2 of 5.
    if (auto* barra = static_cast<CProgressCtrl*>(GetDlgItem(IDC_BARRA_LAVORO_FILO))) barra->SetPos(fase - 1);
    SetDlgItemText(IDC_FASE_LAVORO_FILO, testo);
    UpdateWindow();
}

int CDialogoLavorazioneFilo::EseguiLavorazione()
{
    lavoro.mostraFase = [this](int fase, const char* testo) { MostraFase(fase, testo); };
    // Escape waiting among the keys given to the window, or the hook already set.
    lavoro.interrompi = [precedente = lavoro.interrompi] {
        MSG m{};
        // Each call takes at most one key press, from any window of this thread; a key other than
        // Escape is dropped and the earlier hook decides.
        if (PeekMessage(&m, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE) && m.wParam == VK_ESCAPE) return true;
        return precedente && precedente();
    };
    CWaitCursor attesa;
    return lavoro.EseguiLavorazione();
}
