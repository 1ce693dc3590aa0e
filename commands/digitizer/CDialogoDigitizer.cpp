/*
 * Shows a list of tablet drivers, edits the settings of the chosen one and runs its reader. The
 * constructor creates the drivers, and m_nDriver is both the index into m_aDriver and the row in
 * the list; the handlers reach the driver through DriverScelto and do nothing when it gives none.
 * OnComm and OnParametri write into the driver as soon as their own form is confirmed, without
 * waiting for this dialog's OK. The reader works on the chosen driver, so it must be stopped
 * before that driver is destroyed.
 */
#include "commands/digitizer/CDialogoDigitizer.h"

#include "commands/digitizer/CDialogoComm.h"
#include "commands/digitizer/CDialogoTestDigitizer.h"
#include "integration/ServiziSistema.h"
#include "integration/Traduzione.h"
#include "platform/ui/CStatic.h"
#include "ui/DescrizioneFinestra.h"
#include "platform/ui/CListBox.h"
#include "platform/ui/CWinApp.h"
#include "platform/resources/ModelloInCodice.h"

namespace {

ModelloDialogo ModelloDigitizer()
{
    ModelloDialogo m = CreaModelloDialogo(IDD_DIGITIZER, "DIGITIZER", 300, 170, STILE_DIALOGO_MODALE);
    // LBS_NOTIFY is needed for the selection message to reach OnSelezioneDriver. Without LBS_SORT
    // the rows stay in the order of m_aDriver, which lets a row number serve as the driver's
    // index.
    m.AggiungiControllo("ListBox", "", IDC_DIG_LISTA, 7, 7, 130, 70, WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY);
    AggiungiVisibile(m, "Static", "", IDC_DIG_FIGURA, 7, 82, 130, 80, SS_BITMAP | SS_CENTERIMAGE);
    AggiungiVisibile(m, "Button", "Pulsanti", -1, 145, 7, 148, 62, BS_GROUPBOX);
    for (int i = 0; i < 4; ++i) {
        const char* n[] = {"1.", "2.", "3.", "4."};
        AggiungiVisibile(m, "Static", n[i], -1, 152, 19 + i * 12, 12, 8, 0);
        // The four ids must be consecutive, since MostraDriver fills them with the same offset:
        // 1291 to 1294, just below the picture's 1295.
        AggiungiVisibile(m, "Static", "", IDC_DIG_TASTO1 + i, 166, 19 + i * 12, 120, 8, 0);
    }
    AggiungiVisibile(m, "Button", "Info", -1, 145, 72, 148, 36, BS_GROUPBOX);
    AggiungiVisibile(m, "Static", "", IDC_DIG_INFO, 152, 84, 134, 20, 0);
    AggiungiVisibile(m, "Button", "&Comm", IDC_DIG_COMM, 145, 114, 46, 14, WS_TABSTOP);
    AggiungiVisibile(m, "Button", "&Test", IDC_DIG_TEST, 196, 114, 46, 14, WS_TABSTOP);
    AggiungiVisibile(m, "Button", "&Parametri", IDC_DIG_PARAMETRI, 247, 114, 46, 14, WS_TABSTOP);
    AggiungiVisibile(m, "Button", "OK", IDOK, 196, 148, 46, 14, WS_TABSTOP | BS_DEFPUSHBUTTON);
    AggiungiVisibile(m, "Button", "Cancel", IDCANCEL, 247, 148, 46, 14, WS_TABSTOP);
    return m;
}

} // namespace

BEGIN_MESSAGE_MAP(CDialogoDigitizer, CDialogoBase)
    ON_LBN_SELCHANGE(IDC_DIG_LISTA, OnSelezioneDriver)
    ON_BN_CLICKED(IDC_DIG_COMM, OnComm)
    ON_BN_CLICKED(IDC_DIG_TEST, OnTest)
    ON_BN_CLICKED(IDC_DIG_PARAMETRI, OnParametri)
END_MESSAGE_MAP()

CDialogoDigitizer::CDialogoDigitizer(CWnd* pParent) : CDialogoBase(IDD_DIGITIZER, pParent)
{
    InitModalIndirect(ModelloDigitizer(), pParent);
    // The order fixes the meaning of m_nDriver, so inserting a driver in the middle shifts the
    // index of those after it.
    m_aDriver.emplace_back(new CDigitizerCoopmes);
    m_aDriver.emplace_back(new CDigitizerNeolt);
    m_aDriver.emplace_back(new CDigitizerSummaBinario);
    m_aDriver.emplace_back(new CDigitizerWintrax);
    m_aDriver.emplace_back(new CDigitizerWacom);
    m_aDriver.emplace_back(new CDigitizerSummaAscii);
}

CDialogoDigitizer::~CDialogoDigitizer()
{
    // The loop ends before its driver goes; each driver stores its settings as it is deleted.
    FermaLettura();
    m_aDriver.clear();
}

BOOL CDialogoDigitizer::OnInitDialog()
{
    // Reading may have been started before the dialog was shown. It stops here and isn't resumed
    // by this method.
    FermaLettura();
    CDialogoBase::OnInitDialog();
    SetIcon(CaricaIcona16(IDI_DIGITIZER), FALSE);
    auto* lista = static_cast<CListBox*>(GetDlgItem(IDC_DIG_LISTA));
    for (const auto& d : m_aDriver) lista->AddString(d->m_sNomeDispositivo);
    if (m_aDriver.empty()) {
        GetDlgItem(IDC_DIG_COMM)->EnableWindow(FALSE);
        GetDlgItem(IDC_DIG_TEST)->EnableWindow(FALSE);
    } else {
        // Only the first showing falls back to the first driver; later ones return to the driver
        // chosen before.
        if (m_nDriver < 0) m_nDriver = 0;
        lista->SetCurSel(m_nDriver);
    }
    // Must follow the choice of m_nDriver, as it shows the driver that index points to.
    MostraDriver();
    TraduciDialogo(this);
    return TRUE;
}

// Fills the button descriptions, the information and the picture from the chosen driver.
void CDialogoDigitizer::MostraDriver()
{
    CDriverDigitizer* d = DriverScelto();
    if (!d) return;
    for (int i = 0; i < 4; ++i) SetDlgItemText(IDC_DIG_TASTO1 + i, d->m_sTasti[i]);
    SetDlgItemText(IDC_DIG_INFO, d->m_sInfo);
    auto* figura = static_cast<CStatic*>(GetDlgItem(IDC_DIG_FIGURA));
    // The static lets go of the old picture before it is freed.
    figura->SetBitmap(nullptr);
    m_Figura.DeleteObject();
    // A bitmap number of 0, or one that fails to load, leaves the picture area empty.
    if (d->m_nBitmap != 0 && m_Figura.LoadBitmap(d->m_nBitmap)) figura->SetBitmap(m_Figura);
}

void CDialogoDigitizer::OnSelezioneDriver()
{
    const int scelta = static_cast<CListBox*>(GetDlgItem(IDC_DIG_LISTA))->GetCurSel();
    // GetCurSel gives -1 when no row is selected, and the previous driver then stays chosen. The
    // upper limit matters because DriverScelto checks only for a negative index.
    if (scelta < 0 || scelta >= static_cast<int>(m_aDriver.size())) return;
    m_nDriver = scelta;
    MostraDriver();
}

void CDialogoDigitizer::OnComm()
{
    CDriverDigitizer* d = DriverScelto();
    if (!d) return;
    CDialogoComm comm;
    comm.ImpostaValori(d->m_Parametri);
    comm.ImpostaDefault(d->m_ParametriDefault);
    comm.ImpostaTitolo(d->m_sNomeDispositivo);
    // A cancelled dialog leaves the driver's line settings untouched.
    if (comm.DoModal() == IDOK) d->m_Parametri = comm.Valori();
}

// The queue belongs to the local test dialog, so the order matters: the driver gets the queue
// before reading starts, and reading stops before the queue is taken away. Both must be finished
// before the method returns and the queue is destroyed.
void CDialogoDigitizer::OnTest()
{
    CDriverDigitizer* d = DriverScelto();
    if (!d) return;
    CDialogoTestDigitizer test;
    d->AttivaTest(&test.Coda());
    AvviaLettura();
    test.m_sTitolo = d->m_sNomeDispositivo;
    test.DoModal();
    FermaLettura();
    d->DisattivaTest();
}

// Starts the reader on the chosen driver; false without one, otherwise the reader's own result.
bool CDialogoDigitizer::AvviaLettura()
{
    CDriverDigitizer* d = DriverScelto();
    if (!d) return false;
    // A window set in m_hPrincipale takes precedence over the application's main window. With
    // neither, the handle passed on is null.
    HWND principale = m_hPrincipale;
    if (!principale)
        if (CWnd* w = AfxGetMainWnd()) principale = w->m_hWnd;
    return m_Lettore.AvviaLettura(*d, principale);
}

void CDialogoDigitizer::OnParametri()
{
    CDriverDigitizer* d = DriverScelto();
    if (!d) return;
    // Same order as the labels in IDS_DIG_ETICHETTE. The form edits this copy, so cancelling it
    // leaves the driver's origin and scale unchanged.
    double valori[4] = {d->OrigineX, d->OrigineY, d->ScalaX, d->ScalaY};
    CDescrizioneFinestra modulo(this);
    if (!modulo.ChiediConId(IDS_DIG_PARAMETRI, 0, 0, IDS_DIG_ETICHETTE, valori, 4)) return;
    d->OrigineX = valori[0];
    d->OrigineY = valori[1];
    d->ScalaX = valori[2];
    d->ScalaY = valori[3];
}
