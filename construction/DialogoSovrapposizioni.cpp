/*
 * Builds a small modal dialog in memory, one row per kind of entity, and fills it from eight
 * counters as it opens. The caller must set conteggi between constructing and showing the dialog,
 * because OnInitDialog reads it once and nothing refreshes the rows later. One row index picks the
 * label, the two number fields and the pair of counters, so the tables in both functions must keep
 * the same order.
 */
#include "construction/DialogoSovrapposizioni.h"

#include "integration/Traduzione.h"
#include "platform/resources/ModelloInCodice.h"

namespace {

ModelloDialogo ModelloSovrapposizioni()
{
    ModelloDialogo m = CreaModelloDialogo(IDD_SOVRAPPOSIZIONI, "Elimina sovrapposizioni", 160, 112, STILE_DIALOGO_MODALE);
    AggiungiVisibile(m, "Button", "Quantit{a}", -1, 7, 7, 146, 76, BS_GROUPBOX);
    const char* etichette[4] = {"Punti", "Segmenti", "Archi", "Cerchi"};
    const int idEtichette[4] = {IDC_SOVRAPPOSIZIONI_PUNTI, IDC_SOVRAPPOSIZIONI_SEGMENTI, IDC_SOVRAPPOSIZIONI_ARCHI,
                                IDC_SOVRAPPOSIZIONI_CERCHI};
    const int trovati[4] = {IDC_SOVRAPPOSIZIONI_PUNTI_TROVATI, IDC_SOVRAPPOSIZIONI_SEGMENTI_TROVATI,
                            IDC_SOVRAPPOSIZIONI_ARCHI_TROVATI, IDC_SOVRAPPOSIZIONI_CERCHI_TROVATI};
    const int tolti[4] = {IDC_SOVRAPPOSIZIONI_PUNTI_TOLTI, IDC_SOVRAPPOSIZIONI_SEGMENTI_TOLTI,
                          IDC_SOVRAPPOSIZIONI_ARCHI_TOLTI, IDC_SOVRAPPOSIZIONI_CERCHI_TOLTI};
    for (int r = 0; r < 4; ++r) {
        // Rows start at 20, 35, 50 and 65; the last ends at 75, inside the group box that closes
        // at 83.
        const int y = 20 + 15 * r;
        AggiungiVisibile(m, "Static", etichette[r], idEtichette[r], 15, y, 55, 10, WS_DISABLED);
        AggiungiVisibile(m, "Static", "", trovati[r], 75, y, 35, 10, SS_RIGHT);
        AggiungiVisibile(m, "Static", "", tolti[r], 112, y, 35, 10, SS_RIGHT);
    }
    AggiungiVisibile(m, "Button", "OK", IDOK, 55, 90, 50, 14, WS_TABSTOP | BS_DEFPUSHBUTTON);
    return m;
}

} // namespace

CDialogoSovrapposizioni::CDialogoSovrapposizioni(CWnd* pParent) : CDialogoBase(IDD_SOVRAPPOSIZIONI, pParent)
{
    InitModalIndirect(ModelloSovrapposizioni(), pParent);
}

BOOL CDialogoSovrapposizioni::OnInitDialog()
{
    CDialogoBase::OnInitDialog();
    const int idEtichette[4] = {IDC_SOVRAPPOSIZIONI_PUNTI, IDC_SOVRAPPOSIZIONI_SEGMENTI, IDC_SOVRAPPOSIZIONI_ARCHI,
                                IDC_SOVRAPPOSIZIONI_CERCHI};
    const int trovati[4] = {IDC_SOVRAPPOSIZIONI_PUNTI_TROVATI, IDC_SOVRAPPOSIZIONI_SEGMENTI_TROVATI,
                            IDC_SOVRAPPOSIZIONI_ARCHI_TROVATI, IDC_SOVRAPPOSIZIONI_CERCHI_TROVATI};
    const int tolti[4] = {IDC_SOVRAPPOSIZIONI_PUNTI_TOLTI, IDC_SOVRAPPOSIZIONI_SEGMENTI_TOLTI,
                          IDC_SOVRAPPOSIZIONI_ARCHI_TOLTI, IDC_SOVRAPPOSIZIONI_CERCHI_TOLTI};
    for (int r = 0; r < 4; ++r) {
        // A kind with nothing found keeps its greyed label and two blank fields.
        if (conteggi[2 * r] == 0) continue;
        if (CWnd* w = GetDlgItem(idEtichette[r])) w->EnableWindow(TRUE);
        CString testo;
        testo.Format("%d", conteggi[2 * r]);
        SetDlgItemText(trovati[r], testo);
        if (conteggi[2 * r + 1] != 0) {
            // Removals are shown as a loss: 12 found and 5 removed read 12 and -5.
            testo.Format("%d", -conteggi[2 * r + 1]);
            SetDlgItemText(tolti[r], testo);
        }
    }
    TraduciDialogo(this);
    return TRUE;
}
