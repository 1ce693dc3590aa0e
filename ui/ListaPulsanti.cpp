/*
 * Shows a choice of up to eight buttons and reports which one was pressed. The caller fills the
 * texts and icons before running the dialog; OnInitDialog puts them on the template's fixed
 * buttons and hides the rest. A press stores its position in m_nScelto and closes the dialog as
 * OK.
 */
#include "ui/ListaPulsanti.h"

#include "platform/ui/DataExchange.h"
#include "platform/ui/DimensioneFinestra.h"
#include "ui/ModelliDialoghiCondivisi.h"
#include "ui/RegoleInput.h"

BEGIN_MESSAGE_MAP(CListaPulsanti, CDialog)
    ON_COMMAND_RANGE(IDC_PRIMO_PULSANTE, IDC_PRIMO_PULSANTE + CListaPulsanti::kMassimoPulsanti - 1, OnPulsante)
END_MESSAGE_MAP()

CListaPulsanti::CListaPulsanti(CWnd* pParent) : CDialog(IDD_LISTA_PULSANTI, pParent)
{
    InitModalIndirect(ModelloListaPulsanti(), pParent);
}

CListaPulsanti::~CListaPulsanti() = default;

int CListaPulsanti::AggiungiPulsante(const char* testo, int idIcona)
{
    // Icons skipped by callers that filled the texts directly keep their positions.
    while (m_aIcone.GetSize() < m_aTesti.GetSize()) m_aIcone.Add(0);
    // If two texts were added directly and no icons, two zeros have just been filled in, and this
    // button gets position 2 in both arrays.
    m_aTesti.Add(testo ? testo : "");
    m_aIcone.Add(idIcona);
    return static_cast<int>(m_aTesti.GetSize() - 1);
}

void CListaPulsanti::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    // Each of the eight ids must exist in the template, including those of buttons that will be
    // hidden.
    for (int i = 0; i < kMassimoPulsanti; ++i) DDX_Control(pDX, IDC_PRIMO_PULSANTE + i, m_pulsanti[i]);
    DDX_Control(pDX, IDC_ETICHETTA_LISTA, m_etichetta);
}

BOOL CListaPulsanti::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (!m_strTitolo.IsEmpty()) SetWindowText(m_strTitolo);
    m_etichetta.ImpostaTesto(m_strMessaggio);
    const int testi = static_cast<int>(m_aTesti.GetSize());
    int mostrati = 0;
    for (int i = 0; i < kMassimoPulsanti; ++i) {
        CPulsanteImmagine& p = m_pulsanti[i];
        if (i >= testi) {
            p.ShowWindow(SW_HIDE);
            continue;
        }
        p.SetWindowText(m_aTesti[i]);
        p.ShowWindow(SW_SHOW);
        ++mostrati;
        if (m_aTesti[i] == m_strPreselezionato) GotoDlgCtrl(&p);
        if (i < m_aIcone.GetSize() && m_aIcone[i] != 0) p.ImpostaIcona(static_cast<UINT>(m_aIcone[i]), 32, 32);
    }
    // No empty room below the last button.
    CRect r;
    GetWindowRect(&r);
    ImpostaRettangoloFinestra(this, CRect(r.left, r.top, r.right, r.bottom + VariazioneAltezzaListaPulsanti(mostrati)));
    // Reset on each opening, so after a cancel the caller finds -1.
    m_nScelto = -1;
    // FALSE keeps the focus given to the preselected button; TRUE would let the dialog manager
    // move it to the first control.
    return FALSE;
}

void CListaPulsanti::OnPulsante(UINT id)
{
    // Relies on the button ids being consecutive: the first id plus 2 gives position 2.
    m_nScelto = static_cast<int>(id) - IDC_PRIMO_PULSANTE;
    OnOK();
}
