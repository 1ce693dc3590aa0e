// The last page of the engraving wizard: becoming active computes the path and writes the
// program, then shows its extents; Finish is offered half a second later.
#include "engraving/Incisione.h"
#include "engraving/pages/FigureIncisione.h"
#include "engraving/pages/PagineIncisione.h"
#include "geometry/FormatoNumeri.h"
#include "integration/ServiziSistema.h"
#include "integration/Traduzione.h"
#include "platform/resources/ModelloInCodice.h"
#include "ui/DescrizioneValore.h"
#include "ui/DialogoBase.h"

namespace {
// Becoming active starts the whole job: the page calls the wizard's CalcolaEScrivi and acts on its
// result, where 1 means written, 0 that no path could be made, and other values send the user
// back. After a success the extents are filled in, the path is painted and a timer later brings up
// Finish. Changing the precision runs the same calculation again without leaving the page. Path,
// precision and program belong to the wizard, so the page reads them from there each time.
constexpr int IDC_ESE_AREA = 1081, IDC_ESE_PRECISIONE = 1111, IDC_ESE_TEMPI = 1312, IDC_ESE_RAGGIO = 1357;
constexpr int IDC_ESE_XMIN = 1345, IDC_ESE_XMAX = 1346, IDC_ESE_YMIN = 1347, IDC_ESE_YMAX = 1348;
constexpr int IDC_ESE_ZMIN = 1351, IDC_ESE_ZMAX = 1352, IDC_ESE_AMIN = 1353, IDC_ESE_AMAX = 1354;
constexpr int IDC_ESE_CMIN = 1355, IDC_ESE_CMAX = 1356, IDC_ESE_FILE = 1359;
// The value fields and labels of one axis, hidden and shown together; the ids must match those of
// the A and C rows in the template.
const int GRUPPO_A_ESECUZIONE[] = {IDC_ESE_AMIN, IDC_ESE_AMAX, 1338, 1339, 1031};
const int GRUPPO_C_ESECUZIONE[] = {IDC_ESE_CMIN, IDC_ESE_CMAX, 1342, 1033, 1034};
constexpr UINT IDS_IMPOSSIBILE_PERCORSO = 62901, IDS_PRECISIONE_INCISIONE = 62939;
constexpr UINT IDS_SENZA_PROFONDITA_INCISIONE = 62974, IDS_PROGRAMMA_SCRITTO_INCISIONE = 62975;
constexpr UINT_PTR TIMER_FINE_INCISIONE = 1;
constexpr UINT WS_MAXIMIZEBOX_INCISIONE = 0x00010000;

// Builds the page's template in code. The rows are 14 units apart starting at 6, so C lies at 62
// and the V radius at 76. The X, Y and Z labels have id -1 because they are never hidden, while
// those of A and C need real ids.
ModelloDialogo ModelloEsecuzioneIncisione()
{
    ModelloDialogo m = CreaModelloDialogo(137, "Esecuzione", 350, 230, WS_CHILD | DS_CONTROL);
    AggiungiVisibile(m, "Static", "", IDC_ESE_AREA, 4, 4, 150, 150, SS_SUNKEN);
    const struct
    {
        const char* nome;
        int idMin, idMax, idNome, idDa, idA;
    } righe[] = {{"X", IDC_ESE_XMIN, IDC_ESE_XMAX, -1, -1, -1},
                 {"Y", IDC_ESE_YMIN, IDC_ESE_YMAX, -1, -1, -1},
                 {"Z", IDC_ESE_ZMIN, IDC_ESE_ZMAX, -1, -1, -1},
                 {"A", IDC_ESE_AMIN, IDC_ESE_AMAX, 1338, 1339, 1031},
                 {"C", IDC_ESE_CMIN, IDC_ESE_CMAX, 1342, 1033, 1034}};
    int y = 6;
    for (const auto& r : righe) {
        AggiungiVisibile(m, "Static", r.nome, r.idNome, 160, y, 12, 8, 0);
        AggiungiVisibile(m, "Static", "min", r.idDa, 174, y, 14, 8, 0);
        AggiungiVisibile(m, "Static", "", r.idMin, 190, y, 44, 8, SS_RIGHT);
        AggiungiVisibile(m, "Static", "max", r.idA, 238, y, 14, 8, 0);
        AggiungiVisibile(m, "Static", "", r.idMax, 254, y, 40, 8, SS_RIGHT);
        y += 14;
    }
    AggiungiVisibile(m, "Static", "Raggio V", -1, 160, y, 40, 8, 0);
    AggiungiVisibile(m, "Static", "", IDC_ESE_RAGGIO, 210, y, 84, 8, SS_RIGHT);
    AggiungiVisibile(m, "Button", "", IDC_ESE_PRECISIONE, 160, 120, 134, 14, WS_TABSTOP | BS_PUSHBUTTON);
    AggiungiVisibile(m, "Button", "Tempi", IDC_ESE_TEMPI, 160, 140, 134, 14, WS_TABSTOP | BS_PUSHBUTTON);
    AggiungiVisibile(m, "Static", "", IDC_ESE_FILE, 4, 160, 342, 20, 0);
    return m;
}

// Showing a button also enables it; hiding leaves its enabled state alone. A missing sheet or
// control is ignored.
void MostraSulFoglio(CPropertySheet* f, int id, bool si)
{
    if (CWnd* c = f ? f->GetDlgItem(id) : nullptr) {
        c->ShowWindow(si ? SW_SHOW : SW_HIDE);
        if (si) c->EnableWindow(TRUE);
    }
}
} // namespace

BEGIN_MESSAGE_MAP(CPaginaEsecuzione, CPaginaBase)
    ON_WM_TIMER()
    ON_WM_PAINT()
END_MESSAGE_MAP()

CPaginaEsecuzione::CPaginaEsecuzione() : CPaginaBase(137)
{
    m_modello = ModelloEsecuzioneIncisione();
    // The base keeps a pointer to the member, so the template must live as long as the page.
    m_modelloInMemoria = &m_modello;
}

// The cast is unchecked: this page must only be put in a CIncisione sheet. Without a sheet the
// result is null, which callers test.
CIncisione* CPaginaEsecuzione::Wizard() const { return static_cast<CIncisione*>(Foglio()); }

BOOL CPaginaEsecuzione::OnInitDialog()
{
    CPaginaBase::OnInitDialog();
    TraduciDialogo(this);
    return TRUE;
}

void CPaginaEsecuzione::TestoPrecisione()
{
    CIncisione* w = Wizard();
    CString t;
    t.Format("%s: %s", TraduciStringa(IDS_PRECISIONE_INCISIONE).GetString(),
             FormattaNumeroAllineato(w ? w->percorso.precisione : 0, 0, 3).GetString());
    SetDlgItemText(IDC_ESE_PRECISIONE, t);
}

void CPaginaEsecuzione::MostraRisultati(bool scritto)
{
    CIncisione* w = Wizard();
    // Same order as the array filled by LeggiIngombri: minimum and maximum for X, Y, Z, A, C, then
    // the V radius. Changing one means changing the other.
    const int ids[] = {IDC_ESE_XMIN, IDC_ESE_XMAX, IDC_ESE_YMIN, IDC_ESE_YMAX, IDC_ESE_ZMIN,
                       IDC_ESE_ZMAX, IDC_ESE_AMIN, IDC_ESE_AMAX, IDC_ESE_CMIN, IDC_ESE_CMAX, IDC_ESE_RAGGIO};
    double v[11] = {};
    if (scritto && w) w->LeggiIngombri(v);
    for (int i = 0; i < 11; ++i) SetDlgItemText(ids[i], scritto ? FormattaNumeroAllineato(v[i], 0, 3) : CString());
    // Where the program went, as the other programs' writers say.
    SetDlgItemText(IDC_ESE_FILE, scritto && w ? TraduciStringa(IDS_PROGRAMMA_SCRITTO_INCISIONE) + ":\n" +
                                                    w->programma.cartella + "ZEVFRES.CLF"
                                              : CString());
    const int modo = w ? w->paginaTipo.TipoIncisione : 0, faccia = w ? w->paginaTipo.NumeroPiano : 1;
    const bool aggregato = w && w->paginaMacchina.Aggregato;
    // A is shown only in mode 2 without the aggregate, C in mode 2 or for faces 2 to 6. Mode 0 on
    // face 3 therefore shows C and hides A.
    const bool mostraA = scritto && modo == 2 && !aggregato;
    const bool mostraC = scritto && (modo == 2 || (faccia >= 2 && faccia <= 6));
    for (int id : GRUPPO_A_ESECUZIONE)
        if (CWnd* c = GetDlgItem(id)) c->ShowWindow(mostraA ? SW_SHOW : SW_HIDE);
    for (int id : GRUPPO_C_ESECUZIONE)
        if (CWnd* c = GetDlgItem(id)) c->ShowWindow(mostraC ? SW_SHOW : SW_HIDE);
}

BOOL CPaginaEsecuzione::OnSetActive()
{
    CPaginaBase::OnSetActive();
    CIncisione* w = Wizard();
    if (!w) return FALSE;
    MostraSulFoglio(w, ID_WIZNEXT, false);
    MostraSulFoglio(w, ID_WIZFINISH, false);
    // Repainted before the calculation, which runs inside this handler and would otherwise leave
    // the hidden buttons on screen meanwhile.
    w->RedrawWindow();
    const int r = w->CalcolaEScrivi(true);
    if (r == 0) {
        MessaggioDaId(IDS_IMPOSSIBILE_PERCORSO);
        MostraSulFoglio(w, ID_WIZNEXT, true);
        MostraSulFoglio(w, ID_WIZFINISH, false);
        MostraSulFoglio(w, IDCANCEL, true);
        return FALSE;
    }
    if (r == 1) {
        ImpostaCursoreAttesa(false);
        MostraRisultati(true);
        // The path picture is drawn in OnPaint, so it appears only through a repaint.
        Invalidate();
        SetTimer(TIMER_FINE_INCISIONE, 500, nullptr);
        // The maximize box lasts while the result is shown; OnWizardBack removes it.
        w->ModifyStyle(0, WS_MAXIMIZEBOX_INCISIONE);
        TestoPrecisione();
        // Written, but at no depth: said, so that the user gives the depths first.
        if (w->percorso.SenzaProfondita(w->Parametri().ZRiferimento))
            MessaggioDaId(IDS_SENZA_PROFONDITA_INCISIONE, MB_OK | MB_ICONEXCLAMATION);
        return TRUE;
    }
    // Declined, stopped or not written: the previous program stays, the wizard on the machine page.
    MostraRisultati(false);
    // Called directly to restore the buttons and stop the timer as the Back button would; its
    // result is not used.
    OnWizardBack();
    return FALSE;
}

void CPaginaEsecuzione::OnPaint()
{
    CPaintDC dc(this);
    // Area 1081: the computed path in the plane.
    CIncisione* w = Wizard();
    if (CWnd* area = GetDlgItem(IDC_ESE_AREA); area && w) {
        CRect r;
        area->GetWindowRect(&r);
        // The control's rectangle comes in screen coordinates, while the device context is that of
        // the page.
        ScreenToClient(&r);
        DisegnaPercorsoIncisione(dc, r, w->percorso.principale);
    }
}

void CPaginaEsecuzione::OnTimer(UINT_PTR id)
{
    if (id != TIMER_FINE_INCISIONE) return;
    // Windows timers repeat, so it is stopped at the first tick to act once.
    KillTimer(TIMER_FINE_INCISIONE);
    if (CIncisione* w = Wizard()) {
        MostraSulFoglio(w, ID_WIZFINISH, true);
        w->SetWizardButtons(PSWIZB_BACK | PSWIZB_FINISH);
    }
}

void CPaginaEsecuzione::CambiaPrecisione()
{
    CIncisione* w = Wizard();
    if (!w) return;
    double valore = w->percorso.precisione;
    do {
        CDescrizioneValore d(this);
        if (!d.ChiediRealeConId(IDS_PRECISIONE_INCISIONE, 0, &valore, IDS_PRECISIONE_INCISIONE)) return;
    } while (!(valore > 0.09999));
    // Reached only with an accepted value. The loop asks again for anything not above 0.09999, so
    // 0.1 passes and 0.05 does not; cancelling returns with the wizard's precision untouched,
    // since valore is a copy.
    ImpostaCursoreAttesa(false);
    // Stored before the calculation, which is to use it, and kept even when no program gets
    // written.
    w->percorso.precisione = valore;
    TestoPrecisione();
    // The extents shown describe the program written now (left as they were when it was not).
    if (w->CalcolaEScrivi(false) == 1) MostraRisultati(true);
}

LRESULT CPaginaEsecuzione::OnWizardBack()
{
    ImpostaCursoreAttesa(false);
    // Leaving within the half second would otherwise let the timer bring up Finish on another
    // page.
    KillTimer(TIMER_FINE_INCISIONE);
    if (CIncisione* w = Wizard()) {
        MostraSulFoglio(w, ID_WIZNEXT, true);
        MostraSulFoglio(w, ID_WIZFINISH, false);
        w->SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
        w->RedrawWindow();
        w->ModifyStyle(WS_MAXIMIZEBOX_INCISIONE, 0);
    }
    return CPaginaBase::OnWizardBack();
}

// Nothing is left to do here: the program was written when the page became active or the precision
// changed.
BOOL CPaginaEsecuzione::OnWizardFinish() { return TRUE; }

BOOL CPaginaEsecuzione::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    if (HIWORD(wParam) == BN_CLICKED && id == IDC_ESE_PRECISIONE) {
        CambiaPrecisione();
        return TRUE;
    }
    if (HIWORD(wParam) == BN_CLICKED && id == IDC_ESE_TEMPI) {
        if (CIncisione* w = Wizard()) w->MostraTempi();
        return TRUE;
    }
    // Everything but the two buttons goes on to the base class.
    return CPaginaBase::OnCommand(wParam, lParam);
}
