#include "ui/Attenzione.h"

#include "integration/Traduzione.h"
#include "platform/registry/ProfiloApplicazione.h"
#include "platform/ui/CStatic.h"
#include "platform/ui/DataExchange.h"
#include "ui/ModelliDialoghiCondivisi.h"

namespace {

constexpr const char* kSezione = "OnlyOne";

CAttenzione::Gruppo* gruppoAperto = nullptr;

} // namespace

BEGIN_MESSAGE_MAP(CAttenzione, CDialogoBase)
    ON_BN_CLICKED(IDYES, OnSi)
    ON_BN_CLICKED(IDNO, OnNo)
END_MESSAGE_MAP()

CAttenzione::CAttenzione(CWnd* pParent) : CDialogoBase(IDD_ATTENZIONE, pParent)
{
    InitModalIndirect(ModelloAttenzione(), pParent);
}

CString CAttenzione::ChiaveMessaggio(UINT idMessaggio)
{
    CString chiave;
    chiave.Format("ID_%d", static_cast<int>(idMessaggio));
    return chiave;
}

bool CAttenzione::MessaggioSoppresso(UINT idMessaggio)
{
    CProfiloApplicazione* profilo = ProfiloApplicazione();
    return profilo && profilo->GetProfileInt(kSezione, ChiaveMessaggio(idMessaggio), 0) != 0;
}

CAttenzione::Gruppo::Gruppo(std::map<UINT, int>& r) : risposte(r), prima(gruppoAperto) { gruppoAperto = this; }

CAttenzione::Gruppo::~Gruppo() { gruppoAperto = prima; }

int CAttenzione::Mostra(UINT idMessaggio, const char* testo, int stile, UINT idImmagine)
{
    // The user chose not to see this message again: it answers as if confirmed.
    if (MessaggioSoppresso(idMessaggio)) return RispostaSoppressa(stile);
    if (gruppoAperto) {
        const auto detto = gruppoAperto->risposte.find(idMessaggio);
        if (detto != gruppoAperto->risposte.end()) return detto->second;
    }
    if (testo) TraduciFormatta1(m_strMessaggio, idMessaggio, testo);
    else m_strMessaggio = TraduciStringa(idMessaggio);
    m_nStile = stile;
    m_nImmagine = idImmagine;
    m_nNonVisualizzare = 0;
    const int risultato = static_cast<int>(DoModal());
    // Esc does not read the box: only a button press counts as the choice.
    if (risultato != IDCANCEL && m_nNonVisualizzare != 0)
        if (CProfiloApplicazione* profilo = ProfiloApplicazione())
            profilo->WriteProfileInt(kSezione, ChiaveMessaggio(idMessaggio), 1);
    if (gruppoAperto) gruppoAperto->risposte[idMessaggio] = risultato;
    return risultato;
}

void CAttenzione::DoDataExchange(CDataExchange* pDX)
{
    CDialogoBase::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_NON_VISUALIZZARE, m_nNonVisualizzare);
}

BOOL CAttenzione::OnInitDialog()
{
    CDialogoBase::OnInitDialog();
    SetDlgItemText(IDC_MESSAGGIO_ATTENZIONE, m_strMessaggio);
    if (m_nImmagine != 0) {
        m_immagine.DeleteObject();
        if (m_immagine.LoadBitmap(m_nImmagine))
            SendDlgItemMessage(IDC_IMMAGINE, STM_SETIMAGE, IMAGE_BITMAP,
                               reinterpret_cast<LPARAM>(m_immagine.GetSafeHandle()));
    }
    TraduciDialogo(this);
    const bool siNo = m_nStile == MB_YESNO;
    for (int id : {IDYES, IDNO})
        if (CWnd* c = GetDlgItem(id)) c->ShowWindow(siNo ? SW_SHOW : SW_HIDE);
    if (CWnd* c = GetDlgItem(IDOK)) c->ShowWindow(siNo ? SW_HIDE : SW_SHOW);
    if (siNo) SetDefID(IDYES);
    return TRUE;
}

void CAttenzione::OnSi()
{
    if (!UpdateData(TRUE)) return;
    EndDialog(IDYES);
}

void CAttenzione::OnNo()
{
    if (!UpdateData(TRUE)) return;
    EndDialog(IDNO);
}
