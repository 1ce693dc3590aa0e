#include "ui/Calcolatrice.h"

#include "geometry/FormatoNumeri.h"
#include "integration/Traduzione.h"
#include "platform/ui/DataExchange.h"
#include "ui/ModelliDialoghiCondivisi.h"

BEGIN_MESSAGE_MAP(CCalcolatrice, CDialogoBase)
    ON_EN_CHANGE(IDC_LARGHEZZA, OnCambioLarghezza)
    ON_EN_CHANGE(IDC_ALTEZZA, OnCambioAltezza)
    ON_EN_CHANGE(IDC_FATTORE_X, OnCambioFattoreX)
    ON_EN_CHANGE(IDC_FATTORE_Y, OnCambioFattoreY)
    ON_BN_CLICKED(IDC_PROPORZIONALE, OnProporzionale)
END_MESSAGE_MAP()

CCalcolatrice::CCalcolatrice(CWnd* pParent) : CDialogoBase(IDD_CALCOLATRICE, pParent)
{
    InitModalIndirect(ModelloCalcolatrice(), pParent);
}

CampiCalcolatrice CCalcolatrice::Campi() const
{
    CampiCalcolatrice c;
    c.larghezzaBase = m_dLarghezzaBase;
    c.altezzaBase = m_dAltezzaBase;
    c.proporzionale = m_nProporzionale != 0;
    c.ultimoX = m_bUltimoX;
    c.fattoreX = m_strFattoreX;
    c.fattoreY = m_strFattoreY;
    c.larghezza = m_strLarghezza;
    c.altezza = m_strAltezza;
    return c;
}

void CCalcolatrice::DaCampi(const CampiCalcolatrice& c)
{
    m_bUltimoX = c.ultimoX;
    m_strFattoreX = c.fattoreX;
    m_strFattoreY = c.fattoreY;
    m_strLarghezza = c.larghezza;
    m_strAltezza = c.altezza;
    m_strMostraFattoreX = c.mostraFattoreX;
    m_strMostraFattoreY = c.mostraFattoreY;
    m_strMostraLarghezza = c.mostraLarghezza;
    m_strMostraAltezza = c.mostraAltezza;
}

void CCalcolatrice::AggiornaRisultati()
{
    CampiCalcolatrice c = Campi();
    AggiornaRisultatiCalcolatrice(c);
    DaCampi(c);
}

INT_PTR CCalcolatrice::DoModal()
{
    m_strLarghezza = FormattaNumero(m_dLarghezzaBase, true);
    m_strAltezza = FormattaNumero(m_dAltezzaBase, true);
    m_bUltimoX = true;
    AggiornaRisultati();
    return CDialogoBase::DoModal();
}

void CCalcolatrice::DoDataExchange(CDataExchange* pDX)
{
    CDialogoBase::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_LARGHEZZA, m_strLarghezza);
    DDX_Text(pDX, IDC_ALTEZZA, m_strAltezza);
    DDX_Check(pDX, IDC_PROPORZIONALE, m_nProporzionale);
    DDX_Text(pDX, IDC_FATTORE_X, m_strFattoreX);
    DDX_Text(pDX, IDC_FATTORE_Y, m_strFattoreY);
    DDX_Text(pDX, IDC_MOSTRA_FATTORE_X, m_strMostraFattoreX);
    DDX_Text(pDX, IDC_MOSTRA_LARGHEZZA, m_strMostraLarghezza);
    DDX_Text(pDX, IDC_MOSTRA_FATTORE_Y, m_strMostraFattoreY);
    DDX_Text(pDX, IDC_MOSTRA_ALTEZZA, m_strMostraAltezza);
    DDX_Check(pDX, IDC_OPZIONE, m_nOpzione);
}

void CCalcolatrice::LeggiControlli()
{
    GetDlgItemText(IDC_LARGHEZZA, m_strLarghezza);
    GetDlgItemText(IDC_ALTEZZA, m_strAltezza);
    GetDlgItemText(IDC_FATTORE_X, m_strFattoreX);
    GetDlgItemText(IDC_FATTORE_Y, m_strFattoreY);
    m_nProporzionale = IsDlgButtonChecked(IDC_PROPORZIONALE) ? 1 : 0;
}

void CCalcolatrice::ScriviControlli()
{
    // Texts written here must not start the change handlers again.
    m_bAggiornando = true;
    auto scrivi = [this](int id, const CString& t) {
        CString ora;
        GetDlgItemText(id, ora);
        if (ora != t) SetDlgItemText(id, t);
    };
    scrivi(IDC_LARGHEZZA, m_strLarghezza);
    scrivi(IDC_ALTEZZA, m_strAltezza);
    scrivi(IDC_FATTORE_X, m_strFattoreX);
    scrivi(IDC_FATTORE_Y, m_strFattoreY);
    scrivi(IDC_MOSTRA_FATTORE_X, m_strMostraFattoreX);
    scrivi(IDC_MOSTRA_LARGHEZZA, m_strMostraLarghezza);
    scrivi(IDC_MOSTRA_FATTORE_Y, m_strMostraFattoreY);
    scrivi(IDC_MOSTRA_ALTEZZA, m_strMostraAltezza);
    m_bAggiornando = false;
}

void CCalcolatrice::Cambia(CampoCalcolatrice campo)
{
    if (m_bAggiornando || !m_hWnd) return;
    LeggiControlli();
    CampiCalcolatrice c = Campi();
    CambiaCampoCalcolatrice(c, campo);
    DaCampi(c);
    ScriviControlli();
}

void CCalcolatrice::OnProporzionale()
{
    if (m_bAggiornando) return;
    LeggiControlli();
    CampiCalcolatrice c = Campi();
    CambiaProporzionaleCalcolatrice(c);
    DaCampi(c);
    ScriviControlli();
}

BOOL CCalcolatrice::OnInitDialog()
{
    m_bAggiornando = true;
    CDialogoBase::OnInitDialog();
    m_bAggiornando = false;
    if (CWnd* c = GetDlgItem(IDC_PROPORZIONALE)) c->EnableWindow(!m_bBloccato && !m_bOpzioneDisponibile);
    // The sizes follow the factors the caller gave.
    Cambia(CampoCalcolatrice::FattoreX);
    Cambia(CampoCalcolatrice::FattoreY);
    m_nOpzione = m_bOpzioneDisponibile ? 1 : 0;
    if (CWnd* c = GetDlgItem(IDC_OPZIONE)) c->EnableWindow(m_bOpzioneDisponibile);
    CheckDlgButton(IDC_OPZIONE, static_cast<UINT>(m_nOpzione));
    ScriviControlli();
    TraduciDialogo(this);
    return TRUE;
}

void CCalcolatrice::OnOK()
{
    LeggiControlli();
    AggiornaRisultati();
    ScriviControlli();
    // The caller evaluates the factor texts: a factor that does not evaluate is not confirmed.
    for (int id : {IDC_FATTORE_X, IDC_FATTORE_Y}) {
        const CString& mostrato = id == IDC_FATTORE_X ? m_strMostraFattoreX : m_strMostraFattoreY;
        if (!ValoreMostratoValido(mostrato)) {
            MessageBeep(MB_ICONEXCLAMATION);
            AttivaControllo(static_cast<UINT>(id));
            return;
        }
    }
    CDialogoBase::OnOK();
}

BOOL CCalcolatrice::PreTranslateMessage(MSG* pMsg) { return CDialogoBase::PreTranslateMessage(pMsg); }
