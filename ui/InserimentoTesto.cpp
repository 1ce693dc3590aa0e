/*
 * Asks the user for one line of text through a modal dialog built from a template in code. Chiedi
 * stores the prompt, title and default, runs the dialog, and copies the field back to the caller
 * after OK. The field travels through m_strTesto by the framework's data exchange.
 */
#include "ui/InserimentoTesto.h"

#include "integration/Traduzione.h"
#include "platform/ui/DataExchange.h"
#include "ui/ModelliDialoghiCondivisi.h"

BEGIN_MESSAGE_MAP(CInserimentoTesto, CDialogoBase)
    ON_BN_CLICKED(IDC_PREDEFINITO_TESTO, OnPredefinito)
END_MESSAGE_MAP()

CInserimentoTesto::CInserimentoTesto(CWnd* pParent)
    : CDialogoBase(IDD_INSERIMENTO_TESTO, pParent),
      m_strPrompt(TraduciTesto("Digitare il testo desiderato")),
      m_strTitolo(TraduciTesto("Testo"))
{
    InitModalIndirect(ModelloInserimentoTesto(), pParent);
}

bool CInserimentoTesto::Chiedi(const char* prompt, CString& testo, const char* titolo)
{
    m_strPrompt = prompt ? prompt : "";
    m_strTitolo = titolo ? titolo : "";
    m_strPredefinito = testo;
    // Any ending other than OK leaves the caller's text untouched.
    if (DoModal() != IDOK) return false;
    testo = m_strTesto;
    return true;
}

bool CInserimentoTesto::ChiediConId(UINT idPrompt, CString& testo, UINT idTitolo)
{
    return Chiedi(TraduciStringa(idPrompt), testo, TraduciStringa(idTitolo));
}

void CInserimentoTesto::DoDataExchange(CDataExchange* pDX)
{
    CDialogoBase::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_FORMULA, m_strTesto);
    // Must follow the DDX call for the same field, because validation applies to the control
    // exchanged last.
    DDV_MaxChars(pDX, m_strTesto, kMassimoCaratteri);
}

BOOL CInserimentoTesto::OnInitDialog()
{
    CDialogoBase::OnInitDialog();
    SetDlgItemText(IDC_TESTO_DESCRIZIONE, m_strPrompt);
    SetWindowText(m_strTitolo);
    if (m_bNascosto) SendDlgItemMessage(IDC_FORMULA, EM_SETPASSWORDCHAR, '*');
    // With no default to offer, the button is disabled.
    if (CWnd* p = GetDlgItem(IDC_PREDEFINITO_TESTO)) p->EnableWindow(!m_strPredefinito.IsEmpty());
    TraduciDialogo(this);
    return TRUE;
}

void CInserimentoTesto::OnPredefinito()
{
    // The default is copied to the member and the control together, leaving the dialog open for
    // editing.
    m_strTesto = m_strPredefinito;
    SetDlgItemText(IDC_FORMULA, m_strTesto);
}
