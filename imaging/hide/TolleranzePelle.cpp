// The command "Tolleranze": the fourteen hide recognition tolerances in dialog 881, kept by the
// drawing and in the profile for the drawings made later.
#include "imaging/hide/TolleranzePelle.h"

#include <cstdlib>

#include "document/CVantrelDoc.h"
#include "integration/Traduzione.h"
#include "platform/gdi/CDC.h"
#include "platform/resources/ModelloInCodice.h"
#include "platform/ui/CWinApp.h"

BEGIN_MESSAGE_MAP(CDialogoTolleranzePelle, CDialogoBase)
    ON_WM_CREATE()
    ON_BN_CLICKED(IDC_PREDEFINITO_PELLE, OnPredefinito)
    ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

namespace {

constexpr UINT IDS_RIPRISTINO_PREDEFINITI = 62907;
// The edit of each text tolerance in the profile's order (keys 1 to 11), then the quality boxes.
constexpr int EDIT_TOLLERANZE_PELLE[11] = {1003, 1006, 1004, 1005, 1007, 1008, 1009, 1010, 1011, 1012, 1013};
constexpr int CASELLE_QUALITA_PELLE[3] = {1101, 1102, 1103};
constexpr COLORREF COLORI_QUALITA_PELLE[3] = {0x00C0C0, 0x00C000, 0xC00000};

const char* const ETICHETTE_TOLLERANZE_PELLE[11] = {
    "Distanza minima contatto glifo con il bordo pelle (TollEdge)",
    "Tolleranza chiusura profilo pelle (TollLinkPelle)",
    "Tolleranza chiusura glifo (TollLinkGlifo)",
    "Lunghezza minima di un glifo per chiuderlo sul profilo pelle (TollOnEdge)",
    "Prolungamento massimo estremit\xe0 glifo per chiuderlo sul profilo pelle (TollCloseOnEdge)",
    "Area minima per un profilo pelle valido (HideMinArea)",
    "Lato minimo per un profilo pelle valido (HideMinSize)",
    "Lunghezza minima di un glifo sotto il quale diventa di 5\xb0 qualit\xe0 (MinSignLength)",
    "Lunghezza minima del ramo di un glifo (MinBranchLength)",
    "Percentuale distanza estremi glifo per considerarlo chiuso (ClosedRatio)",
    "Distanza dal profilo della pelle per creare il bordo di 5\xb0 qualit\xe0 (EdgeFromHide)",
};

ModelloDialogo ModelloTolleranzePelle()
{
    ModelloDialogo m = CreaModelloDialogo(IDD_TOLLERANZE_PELLE, "Tolleranze", 404, 259, STILE_DIALOGO_MODALE);
    for (int i = 0; i < 11; ++i) {
        const int y = 7 + 16 * i;
        CString numero;
        numero.Format("%i", i + 1);
        AggiungiVisibile(m, "Static", numero, -1, 7, y + 2, 12, 8, 0);
        AggiungiVisibile(m, "Static", ETICHETTE_TOLLERANZE_PELLE[i], -1, 22, y + 2, 300, 8, 0);
        AggiungiVisibile(m, "Edit", "", EDIT_TOLLERANZE_PELLE[i], 328, y, 68, 13, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP);
    }
    AggiungiVisibile(m, "Button", "Qualit\xe0 riconosciute", -1, 7, 185, 180, 30, BS_GROUPBOX);
    const char* nomi[3] = {"B", "C", "D"};
    for (int i = 0; i < 3; ++i)
        AggiungiVisibile(m, "Button", nomi[i], CASELLE_QUALITA_PELLE[i], 20 + 55 * i, 197, 40, 12,
                         BS_AUTOCHECKBOX | WS_TABSTOP);
    AggiungiVisibile(m, "Button", "OK", IDOK, 200, 238, 60, 14, BS_DEFPUSHBUTTON | WS_TABSTOP);
    AggiungiVisibile(m, "Button", "Annulla", IDCANCEL, 266, 238, 60, 14, BS_PUSHBUTTON | WS_TABSTOP);
    AggiungiVisibile(m, "Button", "Predefinito", IDC_PREDEFINITO_PELLE, 332, 238, 64, 14, BS_PUSHBUTTON | WS_TABSTOP);
    return m;
}

} // namespace

CDialogoTolleranzePelle::CDialogoTolleranzePelle(CWnd* pParent) : CDialogoBase(IDD_TOLLERANZE_PELLE, pParent)
{
    InitModalIndirect(ModelloTolleranzePelle(), pParent);
}

int CDialogoTolleranzePelle::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CDialogoBase::OnCreate(lpCreateStruct) == -1) return -1;
    m_grassetto.CreateFont(20, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_CHARACTER_PRECIS,
                           CLIP_CHARACTER_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, "MS Sans Serif");
    return 0;
}

void CDialogoTolleranzePelle::Riempi()
{
    for (int i = 0; i < 11; ++i) {
        CString testo;
        testo.Format("%i", valori[i]);
        SetDlgItemText(EDIT_TOLLERANZE_PELLE[i], testo);
    }
    for (int i = 0; i < 3; ++i) CheckDlgButton(CASELLE_QUALITA_PELLE[i], valori[11 + i] ? BST_CHECKED : BST_UNCHECKED);
}

BOOL CDialogoTolleranzePelle::OnInitDialog()
{
    CDialogoBase::OnInitDialog();
    TraduciDialogo(this);
    Riempi();
    return TRUE;
}

void CDialogoTolleranzePelle::OnOK()
{
    // No range check, as the vision product's settings always were: text that is no number gives 0.
    for (int i = 0; i < 11; ++i) {
        CString testo;
        GetDlgItemText(EDIT_TOLLERANZE_PELLE[i], testo);
        valori[i] = std::atoi(testo);
    }
    for (int i = 0; i < 3; ++i) valori[11 + i] = IsDlgButtonChecked(CASELLE_QUALITA_PELLE[i]) == BST_CHECKED ? 1 : 0;
    CDialogoBase::OnOK();
}

void CDialogoTolleranzePelle::OnPredefinito()
{
    CString domanda;
    TraduciFormatta1(domanda, IDS_RIPRISTINO_PREDEFINITI, "SABERLINE");
    if (MessageBox(domanda, "Saberline", MB_YESNO) != IDYES) return;
    for (int i = 0; i < 14; ++i) valori[i] = predefiniti[i];
    Riempi();
}

HBRUSH CDialogoTolleranzePelle::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    HBRUSH pennello = CDialogoBase::OnCtlColor(pDC, pWnd, nCtlColor);
    if (pDC && pWnd)
        for (int i = 0; i < 3; ++i)
            if (pWnd->GetDlgCtrlID() == CASELLE_QUALITA_PELLE[i]) {
                pDC->SetTextColor(COLORI_QUALITA_PELLE[i]);
                if (m_grassetto.GetSafeHandle()) pDC->SelectObject(&m_grassetto);
                // The colour counts only with a brush, which the base gives for none: the
                // dialog's own face, left unpainted.
                if (!pennello) {
                    if (!m_fondo.GetSafeHandle()) m_fondo.CreateSolidBrush(::GetSysColor(COLOR_BTNFACE));
                    pDC->SetBkMode(TRANSPARENT);
                    pennello = static_cast<HBRUSH>(m_fondo.GetSafeHandle());
                }
            }
    return pennello;
}

void CVantrelDoc::ModificaTolleranzePelle()
{
    CDialogoTolleranzePelle dialogo;
    const TolleranzaPelle* t = TolleranzePelle();
    for (int i = 0; i < NUMERO_TOLLERANZE_PELLE; ++i) {
        dialogo.valori[i] = this->*t[i].membro;
        dialogo.predefiniti[i] = t[i].predefinito;
    }
    if (dialogo.DoModal() != IDOK) return;
    for (int i = 0; i < NUMERO_TOLLERANZE_PELLE; ++i) this->*t[i].membro = dialogo.valori[i];
    CWinApp* app = AfxGetApp();
    if (!app) return;
    for (int i = 0; i < NUMERO_TOLLERANZE_PELLE; ++i) {
        if (t[i].intero) {
            app->WriteProfileInt("Saberline2", t[i].chiave, dialogo.valori[i]);
        } else {
            CString testo;
            testo.Format("%i", dialogo.valori[i]);
            app->WriteProfileString("Saberline2", t[i].chiave, testo);
        }
    }
}
