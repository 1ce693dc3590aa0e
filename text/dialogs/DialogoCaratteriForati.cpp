/*
 * Lets the user pick one font out of a drilling description. LeggiCaratteri parses the description
 * and the optional approach file into m_Descrizione before it starts the modal loop, because
 * OnInitDialog fills the list from there. OnOK then leaves the index of the chosen font in m_nFont
 * for the caller.
 */
#include "text/dialogs/DialogoCaratteriForati.h"

#include "integration/Traduzione.h"
#include "platform/core/Hooks.h"
#include "platform/resources/ModelloInCodice.h"
#include "platform/ui/Messaggi.h"

namespace {
ModelloDialogo ModelloForati()
{
    ModelloDialogo m = CreaModelloDialogo(IDD_CARATTERI_FORATI, "Dialog", 200, 150, STILE_DIALOGO_MODALE);
    AggiungiVisibile(m, "ListBox", "", IDC_FORATI_LISTA, 7, 7, 186, 115, LBS_NOTIFY | WS_BORDER | WS_VSCROLL | WS_TABSTOP);
    // OK starts disabled; OnSelezione enables it while a row is selected, and OnOK checks the
    // selection again.
    AggiungiVisibile(m, "Button", "OK", IDOK, 7, 129, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_DISABLED);
    AggiungiVisibile(m, "Button", "Annulla", IDCANCEL, 143, 129, 50, 14, BS_PUSHBUTTON | WS_TABSTOP);
    return m;
}
} // namespace

BEGIN_MESSAGE_MAP(CDialogoCaratteriForati, CDialogoBase)
    ON_LBN_SELCHANGE(IDC_FORATI_LISTA, OnSelezione)
END_MESSAGE_MAP()

CDialogoCaratteriForati::CDialogoCaratteriForati(CWnd* pParent) : CDialogoBase(IDD_CARATTERI_FORATI, pParent)
{
    InitModalIndirect(ModelloForati(), pParent);
}

INT_PTR CDialogoCaratteriForati::LeggiCaratteri(const char* descrizione, const char* avvicinamenti)
{
    m_strDescrizione = descrizione ? descrizione : "";
    m_strAvvicinamenti = avvicinamenti ? avvicinamenti : "";
    std::vector<CString> righe;
    if (!LeggiRigheFile(m_strDescrizione, righe)) {
        AfxMessageBox(TraduciTesto("Impossibile aprire il file in lettura!") + "\n\n" + m_strDescrizione, MB_OK | MB_ICONSTOP);
        // 2 equals IDCANCEL, so a caller that compares with IDOK treats an unreadable file like a
        // cancelled dialog.
        return 2;
    }
    LeggiDescrizioneForature(righe, m_Descrizione);
    std::vector<CString> avv;
    if (!m_strAvvicinamenti.IsEmpty() && LeggiRigheFile(m_strAvvicinamenti, avv)) ApplicaAvvicinamenti(avv, m_Descrizione);
    return DoModal();
}

BOOL CDialogoCaratteriForati::OnInitDialog()
{
    CDialogoBase::OnInitDialog();
    TraduciDialogo(this);
    m_Lista.SubclassDlgItem(IDC_FORATI_LISTA, this);
    for (size_t i = 0; i < m_Descrizione.fonts.size(); ++i) {
        const int k = m_Lista.AddString(m_Descrizione.fonts[i]);
        // The item data keeps the index into fonts, so the choice maps back even where row order
        // differs from insertion order.
        m_Lista.SetItemData(k, static_cast<DWORD_PTR>(i));
    }
    return TRUE;
}

void CDialogoCaratteriForati::OnSelezione()
{
    if (CWnd* ok = GetDlgItem(IDOK)) ok->EnableWindow(m_Lista.GetCurSel() >= 0);
}

void CDialogoCaratteriForati::OnOK()
{
    const int sel = m_Lista.GetCurSel();
    if (sel < 0) return;
    m_nFont = static_cast<int>(m_Lista.GetItemData(sel));
    EndDialog(IDOK);
}
