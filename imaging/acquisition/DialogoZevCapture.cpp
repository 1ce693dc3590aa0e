/*
 * Shows the capture settings in a dialog built in memory and exchanges them directly with the
 * public Impostazioni member. The caller fills that member before running the dialog and reads it
 * after OK. The limits appear twice, as text added to the captions at start-up and as checks
 * during the data exchange, and the two must be kept equal.
 */
#include "imaging/acquisition/DialogoZevCapture.h"

#include "geometry/FormatoNumeri.h"
#include "integration/Traduzione.h"
#include "platform/resources/ModelloInCodice.h"
#include "platform/ui/DataExchange.h"

namespace {

ModelloDialogo ModelloZevCapture()
{
    ModelloDialogo m = CreaModelloDialogo(IDD_ZEVCAPTURE, "ZevCapture", 236, 150, STILE_DIALOGO_MODALE);
    AggiungiVisibile(m, "Static", "Esposizione", -1, 7, 9, 60, 8, SS_LEFT);
    AggiungiVisibile(m, "Edit", "", IDC_CATTURA_ESPOSIZIONE, 70, 7, 50, 12, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP);
    // The escape \xb5 is the micro sign as a single byte; it ends before the s, which is not a
    // hexadecimal digit.
    AggiungiVisibile(m, "Static", "\xb5s", IDC_CATTURA_UNITA, 124, 9, 80, 8, SS_LEFT);
    AggiungiVisibile(m, "Static", "Correzione", -1, 7, 25, 60, 8, SS_LEFT);
    AggiungiVisibile(m, "Edit", "", IDC_CATTURA_CORREZIONE, 70, 23, 50, 12, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP);
    AggiungiVisibile(m, "Static", "Frequenza", -1, 7, 41, 60, 8, SS_LEFT);
    AggiungiVisibile(m, "Edit", "", IDC_CATTURA_FREQUENZA, 70, 39, 50, 12, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP);
    AggiungiVisibile(m, "Static", "Hz", -1, 124, 41, 30, 8, SS_LEFT);
    const char* colori[3] = {"Rosso", "Verde", "Blu"};
    for (int gruppo = 0; gruppo < 2; ++gruppo) {
        const int x = 7 + gruppo * 114;
        AggiungiVisibile(m, "Button", gruppo == 0 ? "Guadagno" : "Offset",
                         gruppo == 0 ? IDC_CATTURA_GUADAGNO : IDC_CATTURA_OFFSET, x, 58, 108, 62, BS_GROUPBOX);
        for (int c = 0; c < 3; ++c) {
            AggiungiVisibile(m, "Static", colori[c], -1, x + 6, 72 + c * 15, 40, 8, SS_LEFT);
            // The first three ids are gains and the last three offsets: gruppo = 1 and c = 2 give
            // index 5, control 1013, the blue offset.
            AggiungiVisibile(m, "Edit", "", IDC_CATTURA_CANALI[gruppo * 3 + c], x + 50, 70 + c * 15, 50, 12,
                             ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP);
        }
    }
    AggiungiVisibile(m, "Button", "OK", IDOK, 60, 128, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP);
    AggiungiVisibile(m, "Button", "Annulla", IDCANCEL, 126, 128, 50, 14, BS_PUSHBUTTON | WS_TABSTOP);
    return m;
}

// "%s (0÷%s)": the control's text and its maximum.
void AggiungiIntervalloCattura(CWnd* dialogo, int id, double massimo)
{
    CWnd* c = dialogo->GetDlgItem(id);
    if (!c) return;
    CString testo, nuovo;
    // The range is added to the text the control has now, so a second call on the same control
    // would add it twice.
    c->GetWindowText(testo);
    nuovo.Format("%s (0\xf7%s)", testo.GetString(), FormattaNumero(massimo, true).GetString());
    c->SetWindowText(nuovo);
}

} // namespace

CDialogoZevCapture::CDialogoZevCapture(CWnd* pParent) : CDialogoBase(IDD_ZEVCAPTURE, pParent)
{
    InitModalIndirect(ModelloZevCapture(), pParent);
}

BOOL CDialogoZevCapture::OnInitDialog()
{
    CDialogoBase::OnInitDialog();
    TraduciDialogo(this);
    // The ranges are added after the translation, so they extend the translated captions. The
    // numbers repeat the limits checked in DoDataExchange.
    AggiungiIntervalloCattura(this, IDC_CATTURA_UNITA, 10000);
    AggiungiIntervalloCattura(this, IDC_CATTURA_GUADAGNO, 1000);
    AggiungiIntervalloCattura(this, IDC_CATTURA_OFFSET, 1000);
    return TRUE;
}

void CDialogoZevCapture::DoDataExchange(CDataExchange* pDX)
{
    CDialogoBase::DoDataExchange(pDX);
    // A reference, not a copy: the exchange reads and writes the caller's settings directly.
    ImpostazioniCattura& v = Impostazioni;
    DDX_Text(pDX, IDC_CATTURA_ESPOSIZIONE, v.esposizione);
    // Each range check directly follows the exchange of its own field, so that a rejected value
    // returns the focus to the right edit. The correction and the frequency have no range check.
    DDV_MinMaxInt(pDX, v.esposizione, 0, 10000);
    DDX_Text(pDX, IDC_CATTURA_CORREZIONE, v.correzione);
    DDX_Text(pDX, IDC_CATTURA_FREQUENZA, v.frequenza);
    for (int c = 0; c < 3; ++c) {
        DDX_Text(pDX, IDC_CATTURA_CANALI[c], v.guadagno[c]);
        DDV_MinMaxInt(pDX, v.guadagno[c], 0, 1000);
    }
    for (int c = 0; c < 3; ++c) {
        DDX_Text(pDX, IDC_CATTURA_CANALI[3 + c], v.offset[c]);
        DDV_MinMaxInt(pDX, v.offset[c], 0, 1000);
    }
}
