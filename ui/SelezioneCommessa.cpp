/*
 * Splits a ';'-separated list into combo box entries and returns the one the user confirms. Chiedi
 * parses the list before the dialog runs, OnInitDialog fills the combo from m_voci, and OnOK uses
 * the selected position as an index into the same vector. The combo therefore has to keep the
 * order of insertion.
 */
#include "ui/SelezioneCommessa.h"

#include "integration/Traduzione.h"
#include "platform/ui/CComboBox.h"
#include "ui/ModelliDialoghiCondivisi.h"

// "A;#;B" gives a free "    A" and a blocked "# B". A null list gives no entries.
std::vector<VoceCommessa> VociSelezioneCommessa(const char* lista)
{
    std::vector<VoceCommessa> voci;
    const CString tutto(lista ? lista : "");
    bool dopoBlocco = false;
    int inizio = 0;
    while (inizio <= tutto.GetLength()) {
        int fine = tutto.Find(';', inizio);
        if (fine < 0) fine = tutto.GetLength();
        const CString voce = tutto.Mid(inizio, fine - inizio);
        inizio = fine + 1;
        CString pulita = voce;
        pulita.Trim();
        // Blank entries are skipped without clearing dopoBlocco, so in "#;;B" the mark still
        // reaches B.
        if (pulita.IsEmpty()) continue;
        if (voce[0] == '#') {
            dopoBlocco = true;
            continue;
        }
        if (dopoBlocco) voci.push_back(VoceCommessa{"# " + voce, true});
        else voci.push_back(VoceCommessa{"    " + voce, false});
        dopoBlocco = false;
    }
    return voci;
}

CString CommessaDaVoce(const VoceCommessa& voce)
{
    CString t = voce.bloccata ? voce.testo.Mid(2) : voce.testo;
    t.TrimLeft();
    return t;
}

CSelezioneCommessa::CSelezioneCommessa(CWnd* pParent) : CDialogoBase(IDD_SELEZIONE_COMMESSA, pParent)
{
    InitModalIndirect(ModelloSelezioneCommessa(), pParent);
}

bool CSelezioneCommessa::Chiedi(const char* lista, CString& commessa)
{
    m_voci = VociSelezioneCommessa(lista);
    m_strScelta.Empty();
    if (DoModal() != IDOK) return false;
    commessa = m_strScelta;
    return true;
}

BOOL CSelezioneCommessa::OnInitDialog()
{
    CDialogoBase::OnInitDialog();
    for (const VoceCommessa& v : m_voci)
        SendDlgItemMessage(IDC_COMBO_COMMESSA, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(v.testo.GetString()));
    if (!m_voci.empty()) SendDlgItemMessage(IDC_COMBO_COMMESSA, CB_SETCURSEL, 0);
    TraduciDialogo(this);
    return TRUE;
}

void CSelezioneCommessa::OnOK()
{
    const int scelta = static_cast<int>(SendDlgItemMessage(IDC_COMBO_COMMESSA, CB_GETCURSEL));
    // CB_GETCURSEL gives -1 without a selection; the dialog then stays open, as it does for a
    // blocked entry.
    if (scelta < 0 || scelta >= static_cast<int>(m_voci.size())) return;
    if (m_voci[static_cast<size_t>(scelta)].bloccata) {
        AfxMessageBox(TraduciTesto("Commessa bloccata"), MB_ICONEXCLAMATION);
        return;
    }
    // Stored before the dialog ends, because Chiedi reads it as soon as DoModal returns IDOK.
    m_strScelta = CommessaDaVoce(m_voci[static_cast<size_t>(scelta)]);
    EndDialog(IDOK);
}
