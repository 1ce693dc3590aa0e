/*
 * Lets the user set up and start the printed inlay report. StampaReportIntarsio fills a
 * CDialogoParametriStampa with what the report holds and allows, and after OK turns its answers
 * into an OpzioniReport and a printer DC for the page loop. Inside the dialog the members mirror
 * the controls: LeggiControlli brings them up to date before Aggiorna or Opzioni use them, and
 * ScriviControlli goes the other way. The printer setup and the page setup share printer blocks,
 * which CondividiStampante keeps in step and the destructor releases. Choices persist in the
 * application profile.
 */
#include "inlay/output/DialogoParametriStampa.h"

#include <algorithm>
#include <cstdlib>

#include "document/MessaggiDocumento.h"
#include "integration/Traduzione.h"
#include "inlay/output/UsciteIntarsio.h"
#include "inlay/workbench/DialogoIntarsio.h"
#include "platform/gdi/Appunti.h"
#include "platform/gdi/Stampante.h"
#include "platform/registry/ProfiloApplicazione.h"
#include "platform/resources/ModelloInCodice.h"
#include "platform/ui/CComboBox.h"
#include "platform/ui/Icone.h"
#include "platform/ui/CWinApp.h"
#include "platform/ui/Stampanti.h"
#include "ui/DialogoAvanzamento.h"

namespace {

constexpr const char* SEZIONE_STAMPA_INTARSIO = "IntarsioStampa";
constexpr UINT IDS_STAMPA_INTARSIO_DIMENSIONI = 62848;
constexpr UINT IDS_STAMPA_INTARSIO_FOGLIO = 62829;
constexpr UINT IDS_STAMPA_INTARSIO_IN_CORSO = 62836;
constexpr UINT IDS_STAMPA_INTARSIO_NESSUNA = 62827;

// The printer button never blank: with no printer it says so.
CString PulsanteStampanteIntarsio(const CString& nome)
{
    return nome.IsEmpty() ? TestoDaId(IDS_STAMPA_INTARSIO_NESSUNA, "Nessuna stampante!") : nome;
}

} // namespace

// The controls added with AggiungiControllo instead of AggiungiVisibile get their visibility at
// run time: OnInitDialog decides on the two "Stampa solo" checkboxes, ControllaAdattamento on the
// warning and its icon.
ModelloDialogo ModelloParametriStampaIntarsio()
{
    ModelloDialogo m = CreaModelloDialogo(IDD_PARAMETRI_STAMPA_INTARSIO, "Parametri di stampa", 300, 226,
                                          STILE_DIALOGO_MODALE);
    const DWORD check = BS_AUTOCHECKBOX | WS_TABSTOP;
    const DWORD edit = WS_BORDER | ES_AUTOHSCROLL | WS_TABSTOP;
    AggiungiVisibile(m, "Button", "Opzioni di stampa", IDC_STATIC, 7, 4, 170, 112, BS_GROUPBOX);
    AggiungiVisibile(m, "Button", "Stampa l'elenco dei materiali", IDC_PSI_MATERIALI, 13, 15, 160, 10, check);
    AggiungiVisibile(m, "Button", "Calcola le aree (lordo/netto)", IDC_PSI_AREE, 13, 27, 160, 10, check);
    AggiungiVisibile(m, "Button", "Stampa l'elenco dei profili", IDC_PSI_PROFILI, 13, 39, 160, 10, check);
    AggiungiVisibile(m, "Button", "Orienta i profili sul quadrotto minimo", IDC_PSI_ORIENTA, 13, 51, 160, 10, check);
    // The space after \xB0 also ends the hexadecimal escape; a hex digit placed there would be
    // read as part of it.
    AggiungiVisibile(m, "Button", "N\xB0 Marca", IDC_PSI_MARCA, 13, 63, 160, 10, check);
    AggiungiVisibile(m, "Button", "Bianco e nero", IDC_PSI_BIANCO_NERO, 13, 75, 160, 10, check);
    m.AggiungiControllo("Button", "Stampa solo le piastrelle", IDC_PSI_PIASTRELLE, 13, 87, 160, 10, check);
    m.AggiungiControllo("Button", "Stampa solo i profili selezionati", IDC_PSI_SPUNTATI, 13, 99, 160, 10, check);
    AggiungiVisibile(m, "Button", "Celle", IDC_STATIC, 183, 4, 110, 44, BS_GROUPBOX);
    AggiungiVisibile(m, "Static", "Righe", IDC_STATIC, 189, 16, 40, 8, 0);
    // ES_NUMBER limits typing to digits, but the field can still be emptied; atoi then gives 0 and
    // Aggiorna disables the print button.
    AggiungiVisibile(m, "Edit", "", IDC_PSI_RIGHE, 235, 14, 40, 12, edit | ES_NUMBER);
    AggiungiVisibile(m, "Static", "Colonne", IDC_STATIC, 189, 31, 40, 8, 0);
    AggiungiVisibile(m, "Edit", "", IDC_PSI_COLONNE, 235, 29, 40, 12, edit | ES_NUMBER);
    AggiungiVisibile(m, "Button", "Pagine da stampare", IDC_STATIC, 183, 52, 110, 24, BS_GROUPBOX);
    AggiungiVisibile(m, "Static", "", IDC_PSI_PAGINE, 189, 63, 98, 8, SS_CENTER);
    AggiungiVisibile(m, "Button", "Dimensioni Testo", IDC_STATIC, 183, 80, 110, 36, BS_GROUPBOX);
    // The height of 80 includes the dropped list, not just the closed box.
    AggiungiVisibile(m, "ComboBox", "", IDC_PSI_TESTO, 189, 93, 98, 80, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP);
    AggiungiVisibile(m, "Button", "Ordinamento profili", IDC_STATIC, 7, 120, 140, 36, BS_GROUPBOX);
    // WS_GROUP starts a new radio group. Without it on the first button of each pair, the four
    // automatic radio buttons would exclude one another across the two boxes.
    AggiungiVisibile(m, "Button", "N\xB0 Marca", IDC_PSI_ORDINA_MARCA, 13, 131, 100, 10,
                     BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP);
    AggiungiVisibile(m, "Button", "Materiale", IDC_PSI_ORDINA_MATERIALE, 13, 143, 100, 10, BS_AUTORADIOBUTTON);
    AggiungiVisibile(m, "Button", "Quotatura profili", IDC_STATIC, 153, 120, 140, 36, BS_GROUPBOX);
    AggiungiVisibile(m, "Button", "Semplice", IDC_PSI_QUOTA_SEMPLICE, 159, 131, 100, 10,
                     BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP);
    AggiungiVisibile(m, "Button", "Automatica", IDC_PSI_QUOTA_AUTOMATICA, 159, 143, 100, 10, BS_AUTORADIOBUTTON);
    m.AggiungiControllo("Static", "", IDC_PSI_ICONA_AVVISO, 7, 162, 20, 20, SS_ICON);
    m.AggiungiControllo("Static",
                      "Con le impostazioni di stampa correnti alcune informazioni potrebbero none essere visibili. "
                      "Premere il tasto Pagina per verificare l'anteprima.",
                      IDC_PSI_AVVISO, 30, 160, 263, 26, 0);
    AggiungiVisibile(m, "Button", "", IDC_PSI_STAMPANTE, 7, 190, 286, 14, BS_PUSHBUTTON | WS_TABSTOP);
    AggiungiVisibile(m, "Button", "Pagina", IDC_PSI_PAGINA, 7, 208, 50, 14, BS_PUSHBUTTON | WS_TABSTOP);
    AggiungiVisibile(m, "Button", "Stampa", IDOK, 188, 208, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP);
    AggiungiVisibile(m, "Button", "Annulla", IDCANCEL, 243, 208, 50, 14, BS_PUSHBUTTON | WS_TABSTOP);
    return m;
}

namespace {

// Falls back to the default both when the key is missing and when there is no profile at all. The
// cast back to int lets a negative number survive the unsigned return type.
int InteroStampaIntarsio(const char* chiave, int predefinito)
{
    CProfiloApplicazione* p = ProfiloApplicazione();
    return p ? static_cast<int>(p->GetProfileInt(SEZIONE_STAMPA_INTARSIO, chiave, predefinito)) : predefinito;
}

void ScriviInteroStampaIntarsio(const char* chiave, int valore)
{
    if (CProfiloApplicazione* p = ProfiloApplicazione()) p->WriteProfileInt(SEZIONE_STAMPA_INTARSIO, chiave, valore);
}

} // namespace

// PSD_MARGINS makes the page setup open with the margins found in rtMargin, which is why
// ImpostaPagina fills that field before each run.
CImpostaPaginaIntarsio::CImpostaPaginaIntarsio(CWnd* pParent) : CPageSetupDialog(PSD_MARGINS, pParent) {}

// Draws a miniature of the report layout in the sample page. Returning 0 leaves the drawing to the
// system; returning 1 says the sample text area has been drawn here, so the system's own dummy
// text is not added.
UINT CImpostaPaginaIntarsio::OnDrawPage(CDC* pDC, UINT nMessage, LPRECT lpRect)
{
    if (nMessage != WM_PSD_GREEKTEXTRECT || !pDC || !lpRect) return 0;
    // The right and bottom edges of a RECT lie outside it, so w and h are reduced by one to keep
    // the last lines within the area.
    const int l = lpRect->left, t = lpRect->top, w = lpRect->right - l - 1, h = lpRect->bottom - t - 1;
    CGdiObject* prima = pDC->SelectStockObject(BLACK_PEN);
    // With l = 0 and w = 100 the vertical lines fall at 0, 10, 60, 80 and 100; with t = 0 and h =
    // 200 the horizontal ones fall at 0, 20 and 200.
    if (soloMateriali) {
        // The materials page's columns and its heading row.
        for (int x : {l, l + w / 10, l + w - w / 5 - w / 5, l + w - w / 5, l + w}) {
            pDC->MoveTo(x, t);
            pDC->LineTo(x, t + h);
        }
        for (int y : {t, t + h / 10, t + h}) {
            pDC->MoveTo(l, y);
            pDC->LineTo(l + w, y);
        }
    } else if (righe > 0 && colonne > 0) {
        for (int i = 0; i <= righe; ++i) {
            // Multiplying before dividing spreads the rounding over the rows, so the last line
            // lands exactly on t + h. A fixed integer row height would drift short of it.
            pDC->MoveTo(l, t + h * i / righe);
            pDC->LineTo(l + w, t + h * i / righe);
        }
        for (int j = 0; j <= colonne; ++j) {
            pDC->MoveTo(l + w * j / colonne, t);
            pDC->LineTo(l + w * j / colonne, t + h);
        }
        // In each cell the square at its left where the report draws the piece; kept inside a
        // cell narrower than high, so it never runs off the page.
        CPen grigio(PS_SOLID, 1, RGB(0x80, 0x80, 0x80));
        pDC->SelectObject(&grigio);
        for (int i = 0; i < righe; ++i)
            for (int j = 0; j < colonne; ++j) {
                const int x = l + w * j / colonne + 2;
                // With l = 0, w = 80, h = 120 and 6 rows, a cell is 20 high. For 2 columns the
                // first square runs from 2 to min(22, 39) = 22; for 8 columns the cell is only 10
                // wide and the square stops at min(22, 9) = 9.
                const int destra = std::min(x + h / righe, l + w * (j + 1) / colonne - 1);
                pDC->Rectangle(x, t + h * i / righe + 2, destra, t + h * (i + 1) / righe - 1);
            }
        // The grey pen must leave the DC before its destructor runs at the end of this block,
        // because GDI cannot properly delete a pen that is still selected.
        pDC->SelectObject(prima);
    }
    pDC->SelectObject(prima);
    return 1;
}

// One flag shared by all instances for the life of the process, returned by reference so that
// callers can set it. It tells CreaDCStampa to try the page setup's printer first.
bool& CDialogoParametriStampa::StampanteCambiata()
{
    static bool cambiata = false;
    return cambiata;
}

// The first argument, TRUE, makes the printer dialog a setup only: it returns printer blocks, not
// a DC, so CreaDCStampa has to create one.
CDialogoParametriStampa::CDialogoParametriStampa(CWnd* pParent)
    : CDialogoBase(IDD_PARAMETRI_STAMPA_INTARSIO, pParent),
      m_stampante(TRUE, PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOPAGENUMS | PD_HIDEPRINTTOFILE | PD_NOSELECTION, pParent),
      m_pagina(this)
{
    InitModalIndirect(ModelloParametriStampaIntarsio(), pParent);
}

CDialogoParametriStampa::~CDialogoParametriStampa()
{
    // The printer setup's blocks are ours to free unless the program took them as its printer.
    const CWinApp* app = AfxGetApp();
    // After SelectPrinter the application holds these same handles; freeing them here would leave
    // the whole program with dangling printer settings.
    for (HANDLE h : {m_stampante.m_pd.hDevMode, m_stampante.m_pd.hDevNames})
        if (h && (!app || (h != app->m_hDevMode && h != app->m_hDevNames))) ::GlobalFree(h);
    // The page setup frees only its own; the shared ones are not its to free.
    if (m_pagina.m_psd.hDevMode == m_stampante.m_pd.hDevMode) m_pagina.m_psd.hDevMode = nullptr;
    if (m_pagina.m_psd.hDevNames == m_stampante.m_pd.hDevNames) m_pagina.m_psd.hDevNames = nullptr;
}

// The device name is read from the DEVNAMES block first; the dialog's own accessor serves only
// when the block gives no name.
CString CDialogoParametriStampa::NomeStampante() const
{
    CString driver, dispositivo, porta;
    if (LeggiDevNames(m_stampante.m_pd.hDevNames, driver, dispositivo, porta) && !dispositivo.IsEmpty()) return dispositivo;
    return m_stampante.GetDeviceName();
}

// Lends the printer setup's blocks to the page setup. m_nomiCondivisi remembers the last names
// handle lent: if the page setup still holds A and the user now picks B, A matches the remembered
// handle and is replaced by B. If the page setup came back with its own C, C matches neither and
// is kept.
void CDialogoParametriStampa::CondividiStampante()
{
    // A printer the page setup chose with its own button stays its own.
    const bool propria = m_pagina.m_psd.hDevNames && m_pagina.m_psd.hDevNames != m_stampante.m_pd.hDevNames &&
                         m_pagina.m_psd.hDevNames != m_nomiCondivisi;
    if (propria) return;
    m_pagina.m_psd.hDevMode = m_stampante.m_pd.hDevMode;
    m_pagina.m_psd.hDevNames = m_nomiCondivisi = m_stampante.m_pd.hDevNames;
}

// Turns the members into report options without touching the controls, so it also works after the
// window has closed. The three restrictions set by the caller are applied here again, whatever the
// stored choices say.
OpzioniReport CDialogoParametriStampa::Opzioni() const
{
    OpzioniReport o;
    // Text that is empty or does not start with a number becomes 0, which Aggiorna and
    // StampaReportIntarsio treat as no usable grid.
    o.righe = std::atoi(Righe);
    o.colonne = std::atoi(Colonne);
    o.profili = Profili != 0;
    o.materiali = Materiali != 0;
    o.aree = Aree != 0;
    o.orienta = Orienta != 0 && !nessunOrientamento;
    o.ordinaMateriale = OrdinaMateriale != 0;
    o.quotaAutomatica = QuotaAutomatica != 0;
    o.marca = Marca != 0;
    o.soloPiastrelle = Piastrelle != 0 && consentiPiastrelle;
    o.soloSpuntati = Spuntati != 0 && consentiSpuntati;
    o.biancoNero = BiancoNero != 0;
    o.testo = Testo;
    o.margineSinistro = margini.left;
    o.margineAlto = margini.top;
    o.margineDestro = margini.right;
    o.margineBasso = margini.bottom;
    return o;
}

// Tries up to three sources in turn: the page setup once a printer or page has been confirmed,
// then the printer setup, then the program's defaults. FALSE means that no DC could be made or
// attached.
BOOL CDialogoParametriStampa::CreaDCStampa(CDC& dc)
{
    HDC h = StampanteCambiata() ? m_pagina.CreatePrinterDC() : nullptr;
    if (!h) h = m_stampante.CreatePrinterDC();
    if (!h) {
        // The program's printer settings, or the default printer's.
        PRINTDLG pd{};
        if (CWinApp* app = AfxGetApp(); app && app->GetPrinterDeviceDefaults(&pd)) h = CreaDCDaImpostazioni(pd.hDevNames, pd.hDevMode);
    }
    if (!h) return FALSE;
    // Once attached, the handle belongs to dc, which deletes it when destroyed; if attaching fails
    // it is still ours and has to be deleted here.
    if (dc.Attach(h)) return TRUE;
    ::DeleteDC(h);
    return FALSE;
}

BOOL CDialogoParametriStampa::OnInitDialog()
{
    CDialogoBase::OnInitDialog();
    // The dialog's small icon (resource 683), where the resources have it.
    if (HICON icona = static_cast<HICON>(
            ::LoadImage(AfxGetResourceHandle(), MAKEINTRESOURCE(683), IMAGE_ICON, 16, 16, LR_DEFAULTCOLOR)))
        SetIcon(icona, FALSE);
    if (auto* combo = static_cast<CComboBox*>(GetDlgItem(IDC_PSI_TESTO))) {
        CString voci = TestoDaId(IDS_STAMPA_INTARSIO_DIMENSIONI, "Caratteri piccoli\nCaratteri medi\nCaratteri grandi");
        int inizio = 0;
        // The entries are one text split at line breaks. In the built-in text the first break is
        // at 17, so the first entry is characters 0 to 16 and the search resumes at 18; when no
        // break is left, the remainder is the last entry. Their order matters, as Testo stores the
        // index.
        for (;;) {
            const int capo = voci.Find('\n', inizio);
            combo->AddString(capo < 0 ? voci.Mid(inizio) : voci.Mid(inizio, capo - inizio));
            if (capo < 0) break;
            inizio = capo + 1;
        }
    }
    Testo = InteroStampaIntarsio("Testo", 1);
    Materiali = InteroStampaIntarsio("Materiali", 1);
    Aree = InteroStampaIntarsio("Aree", 1);
    Profili = InteroStampaIntarsio("Profili", 1);
    Orienta = InteroStampaIntarsio("Orienta", 1);
    Marca = InteroStampaIntarsio("Marca", 1);
    Piastrelle = InteroStampaIntarsio("Piastrelle", 1);
    // The key must be spelled the same here and in OnOK, or the stored choice would not be found
    // again.
    BiancoNero = InteroStampaIntarsio("BancoNero", 1);
    OrdinaMateriale = InteroStampaIntarsio("OrdinaMateriale", 1);
    QuotaAutomatica = InteroStampaIntarsio("QuotaAutomatica", 0);
    if (CProfiloApplicazione* p = ProfiloApplicazione()) {
        // The defaults of 6 rows and 2 columns give 12 cells to a page. Without a profile both
        // texts keep the values they already had.
        Righe = p->GetProfileString(SEZIONE_STAMPA_INTARSIO, "Righe", "6");
        Colonne = p->GetProfileString(SEZIONE_STAMPA_INTARSIO, "Colonne", "2");
    }
    if (auto* combo = static_cast<CComboBox*>(GetDlgItem(IDC_PSI_TESTO))) combo->SetCurSel(Testo);
    if (nessunOrientamento) {
        if (CWnd* c = GetDlgItem(IDC_PSI_ORIENTA)) c->EnableWindow(FALSE);
        Orienta = 0;
    }
    // The program's printer settings: the printer setup and the page setup work on them.
    if (CWinApp* app = AfxGetApp()) app->GetPrinterDeviceDefaults(&m_stampante.m_pd);
    SetDlgItemText(IDC_PSI_STAMPANTE, PulsanteStampanteIntarsio(NomeStampante()));
    CondividiStampante();
    int larghezza = 0, altezza = 0;
    // The service is optional, and the paper size stays as it was if it is absent, fails or gives
    // a side that is not positive. A sheet of 210 by 297 is stored as 21000 by 29700.
    if (ServiziDelBancoIntarsio().dimensioniFoglio && ServiziDelBancoIntarsio().dimensioniFoglio(larghezza, altezza) &&
        larghezza > 0 && altezza > 0)
        m_pagina.m_psd.ptPaperSize = POINT{larghezza * 100, altezza * 100};
    // Margins: the page setup's, replaced by the kept ones.
    margini = m_pagina.m_psd.rtMargin;
    // Each side falls back separately: a margin with no stored value keeps the one the page setup
    // started with.
    margini.left = InteroStampaIntarsio("Ml", margini.left);
    margini.right = InteroStampaIntarsio("Mr", margini.right);
    margini.top = InteroStampaIntarsio("Mt", margini.top);
    margini.bottom = InteroStampaIntarsio("Mb", margini.bottom);
    m_pagina.m_psd.rtMargin = margini;
    if (CWnd* c = GetDlgItem(IDC_PSI_SPUNTATI)) c->ShowWindow(consentiSpuntati ? SW_SHOW : SW_HIDE);
    // A hidden option is also cleared, so the control the user cannot see does not hold a ticked
    // state.
    if (!consentiSpuntati) Spuntati = 0;
    if (CWnd* c = GetDlgItem(IDC_PSI_PIASTRELLE)) c->ShowWindow(consentiPiastrelle ? SW_SHOW : SW_HIDE);
    if (!consentiPiastrelle) Piastrelle = 0;
    // The controls must be filled before ClicProfili, whose first step reads them back into the
    // members; in the opposite order blank controls would overwrite the loaded settings.
    ScriviControlli();
    ClicProfili();
    ControllaAdattamento();
    // Set only after the controls are filled, because writing an edit box sends EN_CHANGE. If
    // OnCommand reacted to it, writing Righe would trigger LeggiControlli, which would replace the
    // loaded Colonne with the still empty field.
    m_inizializzato = true;
    // The printer setup therefore opens during initialisation; cancelling it simply lets this
    // dialog carry on.
    ScegliStampante();
    TraduciDialogo(this);
    return TRUE;
}

// Each radio pair is set from a single member, so exactly one of its buttons is on. The text size
// list is not handled here; OnInitDialog selects its entry.
void CDialogoParametriStampa::ScriviControlli()
{
    CheckDlgButton(IDC_PSI_MATERIALI, Materiali);
    CheckDlgButton(IDC_PSI_AREE, Aree);
    CheckDlgButton(IDC_PSI_PROFILI, Profili);
    CheckDlgButton(IDC_PSI_ORIENTA, Orienta);
    CheckDlgButton(IDC_PSI_MARCA, Marca);
    CheckDlgButton(IDC_PSI_PIASTRELLE, Piastrelle);
    CheckDlgButton(IDC_PSI_SPUNTATI, Spuntati);
    CheckDlgButton(IDC_PSI_BIANCO_NERO, BiancoNero);
    CheckDlgButton(IDC_PSI_ORDINA_MARCA, OrdinaMateriale ? 0 : 1);
    CheckDlgButton(IDC_PSI_ORDINA_MATERIALE, OrdinaMateriale ? 1 : 0);
    CheckDlgButton(IDC_PSI_QUOTA_SEMPLICE, QuotaAutomatica ? 0 : 1);
    CheckDlgButton(IDC_PSI_QUOTA_AUTOMATICA, QuotaAutomatica ? 1 : 0);
    SetDlgItemText(IDC_PSI_RIGHE, Righe);
    SetDlgItemText(IDC_PSI_COLONNE, Colonne);
}

void CDialogoParametriStampa::LeggiControlli()
{
    Materiali = IsDlgButtonChecked(IDC_PSI_MATERIALI) == BST_CHECKED;
    Aree = IsDlgButtonChecked(IDC_PSI_AREE) == BST_CHECKED;
    Profili = IsDlgButtonChecked(IDC_PSI_PROFILI) == BST_CHECKED;
    Orienta = IsDlgButtonChecked(IDC_PSI_ORIENTA) == BST_CHECKED;
    Marca = IsDlgButtonChecked(IDC_PSI_MARCA) == BST_CHECKED;
    Piastrelle = IsDlgButtonChecked(IDC_PSI_PIASTRELLE) == BST_CHECKED;
    Spuntati = IsDlgButtonChecked(IDC_PSI_SPUNTATI) == BST_CHECKED;
    BiancoNero = IsDlgButtonChecked(IDC_PSI_BIANCO_NERO) == BST_CHECKED;
    OrdinaMateriale = IsDlgButtonChecked(IDC_PSI_ORDINA_MATERIALE) == BST_CHECKED;
    QuotaAutomatica = IsDlgButtonChecked(IDC_PSI_QUOTA_AUTOMATICA) == BST_CHECKED;
    GetDlgItemText(IDC_PSI_RIGHE, Righe);
    GetDlgItemText(IDC_PSI_COLONNE, Colonne);
    // With nothing selected the index is -1, which is stored as 0, the first entry.
    if (auto* combo = static_cast<CComboBox*>(GetDlgItem(IDC_PSI_TESTO))) Testo = combo->GetCurSel() < 0 ? 0 : combo->GetCurSel();
}

// Works on the members, not on the controls, so a caller reacting to an edit has to run
// LeggiControlli first. Printing needs a positive grid and at least one of the two lists: 6 by 2
// with both lists off leaves the button disabled.
void CDialogoParametriStampa::Aggiorna()
{
    const int righe = std::atoi(Righe), colonne = std::atoi(Colonne);
    const bool abilita = righe > 0 && colonne > 0 && (Materiali || Profili);
    if (CWnd* ok = GetDlgItem(IDOK)) ok->EnableWindow(abilita);
    SetDlgItemText(IDC_PSI_PAGINE, TestoPagineReport(pezziDaStampare, materiali, Opzioni()));
}

void CDialogoParametriStampa::ClicProfili()
{
    LeggiControlli();
    Aggiorna();
    for (int id : {IDC_PSI_RIGHE, IDC_PSI_COLONNE, IDC_PSI_ORDINA_MARCA, IDC_PSI_ORDINA_MATERIALE, IDC_PSI_QUOTA_SEMPLICE,
                   IDC_PSI_QUOTA_AUTOMATICA, IDC_PSI_AREE, IDC_PSI_SPUNTATI, IDC_PSI_MARCA, IDC_PSI_PIASTRELLE})
        if (CWnd* c = GetDlgItem(id)) c->EnableWindow(Profili ? TRUE : FALSE);
    // Kept out of the loop above because orientation also depends on nessunOrientamento; in the
    // loop, ticking the profiles would enable it again.
    if (CWnd* c = GetDlgItem(IDC_PSI_ORIENTA)) c->EnableWindow(Profili && !nessunOrientamento);
}

bool CDialogoParametriStampa::AvvisoMostrato() const
{
    const CWnd* c = GetDlgItem(IDC_PSI_AVVISO);
    // IsWindowVisible also looks at the parent windows, so the answer is false while the dialog
    // itself is not shown, even if the warning has been switched on.
    return c && c->IsWindowVisible();
}

// Shows or hides the warning according to the printer's page size and the grid. With no printer
// there is nothing to measure, so it reports that and leaves the warning as it was.
void CDialogoParametriStampa::ControllaAdattamento()
{
    // The page setup's printer, or else the default printer.
    HDC h = m_pagina.CreatePrinterDC();
    PRINTDLG pd{};
    if (!h) {
        if (CWinApp* app = AfxGetApp(); app && app->GetPrinterDeviceDefaults(&pd)) h = CreaDCDaImpostazioni(pd.hDevNames, pd.hDevMode);
    }
    if (!h) {
        AfxMessageBox(TestoDaId(IDS_STAMPA_INTARSIO_NESSUNA, "Nessuna stampante!"), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // HORZSIZE and VERTSIZE are in millimetres. The DC is needed only for these two values and is
    // released straight away.
    const int larghezza = ::GetDeviceCaps(h, HORZSIZE), altezza = ::GetDeviceCaps(h, VERTSIZE);
    ::DeleteDC(h);
    const int righe = std::atoi(Righe), colonne = std::atoi(Colonne);
    const bool avviso = AvvisoAdattamentoReport(larghezza, altezza, righe, colonne);
    for (int id : {IDC_PSI_AVVISO, IDC_PSI_ICONA_AVVISO})
        if (CWnd* c = GetDlgItem(id)) c->ShowWindow(avviso ? SW_SHOW : SW_HIDE);
}

void CDialogoParametriStampa::ScegliStampante()
{
    // Reloads the program's current printer, so the setup opens on it even if it changed since the
    // last time.
    if (CWinApp* app = AfxGetApp()) app->GetPrinterDeviceDefaults(&m_stampante.m_pd);
    if (m_stampante.DoModal() != IDOK) return;
    // The choice becomes the program's printer.
    if (CWinApp* app = AfxGetApp()) app->SelectPrinter(m_stampante.m_pd.hDevNames, m_stampante.m_pd.hDevMode, TRUE);
    CondividiStampante();
    StampanteCambiata() = true;
    SetDlgItemText(IDC_PSI_STAMPANTE, PulsanteStampanteIntarsio(NomeStampante()));
    ControllaAdattamento();
}

void CDialogoParametriStampa::ImpostaPagina()
{
    LeggiControlli();
    m_pagina.righe = std::atoi(Righe);
    m_pagina.colonne = std::atoi(Colonne);
    // The sample shows the materials table only when that list is printed alone; with the profiles
    // ticked it shows the grid of cells.
    m_pagina.soloMateriali = !Profili && Materiali;
    m_pagina.m_psd.rtMargin = margini;
    if (m_pagina.DoModal() != IDOK) return;
    RECT minimi{};
    m_pagina.GetMargins(&margini, &minimi);
    // Margins are stored as soon as the page setup is confirmed, so they are kept even if this
    // dialog is then cancelled. The other settings wait for OnOK.
    ScriviInteroStampaIntarsio("Ml", margini.left);
    ScriviInteroStampaIntarsio("Mr", margini.right);
    ScriviInteroStampaIntarsio("Mt", margini.top);
    ScriviInteroStampaIntarsio("Mb", margini.bottom);
    ControllaAdattamento();
    StampanteCambiata() = true;
}

BOOL CDialogoParametriStampa::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam), codice = HIWORD(wParam);
    // Ignores the notifications that filling the controls sends during OnInitDialog.
    if (!m_inizializzato) return CDialogoBase::OnCommand(wParam, lParam);
    switch (id) {
    case IDC_PSI_MATERIALI:
        LeggiControlli();
        Aggiorna();
        return TRUE;
    case IDC_PSI_PROFILI: ClicProfili(); return TRUE;
    case IDC_PSI_RIGHE:
    case IDC_PSI_COLONNE:
        // Edit boxes send other notifications too, such as focus changes; only a change of text
        // calls for a new count and a new fit check.
        if (codice != EN_CHANGE) break;
        LeggiControlli();
        Aggiorna();
        ControllaAdattamento();
        return TRUE;
    case IDC_PSI_ORDINA_MARCA:
    case IDC_PSI_ORDINA_MATERIALE:
        // Both buttons are set explicitly from the clicked id, so the pair and the member agree
        // without reading the controls again.
        CheckDlgButton(IDC_PSI_ORDINA_MARCA, id == IDC_PSI_ORDINA_MARCA);
        CheckDlgButton(IDC_PSI_ORDINA_MATERIALE, id == IDC_PSI_ORDINA_MATERIALE);
        OrdinaMateriale = id == IDC_PSI_ORDINA_MATERIALE;
        Aggiorna();
        return TRUE;
    case IDC_PSI_QUOTA_SEMPLICE:
    case IDC_PSI_QUOTA_AUTOMATICA:
        CheckDlgButton(IDC_PSI_QUOTA_SEMPLICE, id == IDC_PSI_QUOTA_SEMPLICE);
        CheckDlgButton(IDC_PSI_QUOTA_AUTOMATICA, id == IDC_PSI_QUOTA_AUTOMATICA);
        QuotaAutomatica = id == IDC_PSI_QUOTA_AUTOMATICA;
        return TRUE;
    case IDC_PSI_STAMPANTE: ScegliStampante(); return TRUE;
    case IDC_PSI_PAGINA: ImpostaPagina(); return TRUE;
    default: break;
    }
    return CDialogoBase::OnCommand(wParam, lParam);
}

// Reads the controls one last time while the window exists, because StampaReportIntarsio calls
// Opzioni after the dialog has closed. Rows and columns are stored as text to match how
// OnInitDialog loads them.
void CDialogoParametriStampa::OnOK()
{
    LeggiControlli();
    CProfiloApplicazione* p = ProfiloApplicazione();
    if (p) {
        p->WriteProfileString(SEZIONE_STAMPA_INTARSIO, "Righe", Righe);
        p->WriteProfileString(SEZIONE_STAMPA_INTARSIO, "Colonne", Colonne);
    }
    ScriviInteroStampaIntarsio("Orienta", Orienta);
    ScriviInteroStampaIntarsio("Aree", Aree);
    ScriviInteroStampaIntarsio("Materiali", Materiali);
    ScriviInteroStampaIntarsio("Profili", Profili);
    ScriviInteroStampaIntarsio("OrdinaMateriale", OrdinaMateriale);
    ScriviInteroStampaIntarsio("QuotaAutomatica", QuotaAutomatica);
    ScriviInteroStampaIntarsio("Testo", Testo);
    ScriviInteroStampaIntarsio("Marca", Marca);
    ScriviInteroStampaIntarsio("Piastrelle", Piastrelle);
    ScriviInteroStampaIntarsio("BancoNero", BiancoNero);
    EndDialog(IDOK);
}

void StampaReportIntarsio(CDialogoIntarsio& banco)
{
    CDatiIntarsio& dati = banco.dati;
    CCopieScalate& copie = banco.CopieScalate();
    // The scaled copies are rebuilt from the current data before the report that uses them is
    // constructed.
    copie.Crea(dati);
    CReportIntarsio report(dati, banco.banco, copie);
    CDialogoParametriStampa dlg(&banco);
    // These fields have to be set before DoModal, since OnInitDialog uses them to show, hide or
    // disable options and to write the page count.
    dlg.pezziDaStampare = report.PezziDaStampare();
    dlg.materiali = report.MaterialiDelBanco();
    dlg.consentiSpuntati = banco.banco.EsistonoPezziSpuntati();
    dlg.consentiPiastrelle = (dati.Parametri & INTARSIO_PIASTRELLE) != 0;
    dlg.nessunOrientamento = (dati.Parametri & INTARSIO_IN_VENA) != 0;
    if (dlg.DoModal() != IDOK) return;
    CDC dc;
    // The dialog's window is gone, but its printer and page setup members live as long as dlg, so
    // a DC can still be made from them.
    if (!dlg.CreaDCStampa(dc)) {
        MessaggioDaId(IDS_STAMPA_INTARSIO_NESSUNA, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    const OpzioniReport o = dlg.Opzioni();
    if (o.righe <= 0 || o.colonne <= 0) {
        MessaggioDaId(IDS_STAMPA_INTARSIO_FOGLIO, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    CDialogoAvanzamento avanzamento(&banco);
    avanzamento.ApriConId(dlg.pezziDaStampare, IDS_STAMPA_INTARSIO_IN_CORSO);
    report.Prepara(o);
    if (o.quotaAutomatica) {
        // The whole drawing and no title block: those choices are hidden.
        CDialogoQuotaturaAutomatica quotatura(&banco);
        quotatura.m_bNascondiApplica = TRUE;
        quotatura.m_bNascondiCartiglio = TRUE;
        // Cancelling here abandons the report before the page loop has received the printer DC.
        if (quotatura.DoModal() != IDOK) return;
        report.ImpostaQuotatura(quotatura);
    }
    // Between cells the window's messages are handled and Esc asks whether to stop.
    StampaPagineReport(dc, report, dati.NomeProgetto, [&](int n) {
        avanzamento.Avanza(n);
        return ElaboraMessaggiUscita() && !ChiediAbbandonoUscita();
    });
    avanzamento.Chiudi();
}
