#include "inlay/output/DialogoSimulazione.h"

#include <algorithm>
#include <cmath>

#include "geometry/CScala.h"
#include "integration/Traduzione.h"
#include "platform/core/Hooks.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/CPen.h"
#include "platform/resources/ModelloInCodice.h"
#include "platform/ui/CWinApp.h"
#include "platform/ui/ControlliComuni.h"
#include "profiles/CProfilo.h"

namespace {

ModelloDialogo ModelloSimulazioneIntarsio()
{
    ModelloDialogo m = CreaModelloDialogo(IDD_SIMULAZIONE_INTARSIO, "Simulazione", 220, 196,
                                          WS_POPUP | WS_CAPTION | DS_CENTER);
    AggiungiVisibile(m, "Static", "", IDC_ETICHETTA_SIMULAZIONE, 7, 7, 206, 10, SS_CENTER | SS_NOPREFIX);
    AggiungiVisibile(m, "msctls_progress32", "", IDC_BARRA_SIMULAZIONE, 7, 20, 206, 10, WS_BORDER);
    AggiungiVisibile(m, "Static", "", IDC_ANTEPRIMA_SIMULAZIONE, 7, 34, 206, 130, SS_BLACKFRAME | SS_SUNKEN);
    AggiungiVisibile(m, "Button", "Simulazione", IDC_CASELLA_SIMULAZIONE, 7, 168, 100, 10,
                     BS_AUTOCHECKBOX | WS_TABSTOP);
    AggiungiVisibile(m, "Static", "Premere ESC per interrompere", IDC_ESC_SIMULAZIONE, 7, 181, 206, 10, SS_CENTER);
    return m;
}

} // namespace

BEGIN_MESSAGE_MAP(CDialogoSimulazione, CDialogoBase)
    ON_WM_PAINT()
END_MESSAGE_MAP()

CDialogoSimulazione::CDialogoSimulazione(CWnd* pParent) : CDialogoBase(IDD_SIMULAZIONE_INTARSIO, pParent) {}

CDialogoSimulazione::~CDialogoSimulazione() { Chiudi(); }

bool CDialogoSimulazione::Apri(const char* titolo, int pezzi)
{
    if (!m_hWnd && !CreateIndirect(ModelloSimulazioneIntarsio(), m_pParentWnd ? m_pParentWnd : AfxGetMainWnd()))
        return false;
    TraduciDialogo(this);
    if (titolo) SetWindowText(titolo);
    CheckDlgButton(IDC_CASELLA_SIMULAZIONE, BST_CHECKED);
    if (auto* barra = static_cast<CProgressCtrl*>(GetDlgItem(IDC_BARRA_SIMULAZIONE))) {
        barra->SetRange32(0, pezzi > 1 ? pezzi - 1 : 0);
        barra->SetPos(0);
    }
    if (CWnd* area = GetDlgItem(IDC_ANTEPRIMA_SIMULAZIONE); area && !m_bAnteprima) {
        area->GetClientRect(&m_rcAnteprima);
        CClientDC dc(area);
        if (m_dcAnteprima.CreateCompatibleDC(&dc) &&
            m_bmpAnteprima.CreateCompatibleBitmap(&dc, m_rcAnteprima.Width(), m_rcAnteprima.Height())) {
            m_pBitmapPrecedente = m_dcAnteprima.SelectObject(&m_bmpAnteprima);
            m_bAnteprima = true;
            m_dcAnteprima.FillSolidRect(&m_rcAnteprima, RGB(0, 0, 0));
        }
    }
    ShowWindow(SW_SHOW);
    return true;
}

void CDialogoSimulazione::OnPaint()
{
    Default();
    CopiaAnteprima();
}

void CDialogoSimulazione::CopiaAnteprima()
{
    CWnd* area = m_hWnd ? GetDlgItem(IDC_ANTEPRIMA_SIMULAZIONE) : nullptr;
    if (!area || !m_bAnteprima) return;
    // Drawn on the dialog under the frame: the frame paints only its border.
    CRect r;
    area->GetWindowRect(&r);
    ScreenToClient(&r);
    CClientDC dc(this);
    dc.BitBlt(r.left, r.top, m_rcAnteprima.Width(), m_rcAnteprima.Height(), &m_dcAnteprima, 0, 0, SRCCOPY);
}

void CDialogoSimulazione::Pezzo(int indice, const char* etichetta)
{
    if (!m_hWnd) return;
    if (auto* barra = static_cast<CProgressCtrl*>(GetDlgItem(IDC_BARRA_SIMULAZIONE))) barra->SetPos(indice);
    SetDlgItemText(IDC_ETICHETTA_SIMULAZIONE, etichetta ? etichetta : "");
}

bool CDialogoSimulazione::Simulazione() const
{
    return m_hWnd && IsDlgButtonChecked(IDC_CASELLA_SIMULAZIONE) == BST_CHECKED;
}

bool CDialogoSimulazione::MostraPercorso(const CDatiIntarsio& d, PercorsoPiastrella& percorso)
{
    CWnd* area = m_hWnd ? GetDlgItem(IDC_ANTEPRIMA_SIMULAZIONE) : nullptr;
    if (!area || !m_bAnteprima) return true;
    const bool simula = Simulazione();
    CRect r = m_rcAnteprima;
    r.DeflateRect(2, 2);
    CScala vista;
    vista.ImpostaEstensione(percorso.tile);
    vista.ImpostaFinestra(r, TRUE);
    vista.CalcolaMarcatore(r);
    CDC& dc = m_dcAnteprima;
    dc.FillSolidRect(&m_rcAnteprima, RGB(0, 0, 0));
    // The tile less its joint, in the tile colour.
    CPen penna(PS_SOLID, 1, static_cast<COLORREF>(d.ColorePiastrella));
    CPen* prima = dc.SelectObject(&penna);
    const CQuadrotto& t = (d.Parametri & INTARSIO_PIASTRELLE) ? percorso.tileFuga : percorso.tile;
    int x1, y1, x2, y2;
    vista.MondoASchermoIntero(t.xmin, t.ymin, &x1, &y1);
    vista.MondoASchermoIntero(t.xmax, t.ymax, &x2, &y2);
    dc.MoveTo(x1, y1);
    dc.LineTo(x2, y1);
    dc.LineTo(x2, y2);
    dc.LineTo(x1, y2);
    dc.LineTo(x1, y1);
    dc.SelectObject(prima);
    if (percorso.copia) percorso.copia->DisegnaColorato(&dc, vista, RGB(96, 96, 96));
    CopiaAnteprima();
    for (CProfilo* p : percorso.profili) {
        while (simula) {
            CClientDC schermo(area);
            schermo.IntersectClipRect(&r);
            if (p->SimulaLavorazione(&schermo, vista, -10, false)) break;
            if (AfxMessageBox(TraduciTesto("Annulla l'operazione in corso"), MB_OKCANCEL | MB_ICONQUESTION) == IDOK)
                return false;
            CopiaAnteprima();
        }
        p->Disegna(&dc, vista, true);
        CopiaAnteprima();
    }
    return true;
}

void CDialogoSimulazione::MostraPezzo(CProfilo& pezzo, double margine)
{
    if (!m_bAnteprima) return;
    CRect r = m_rcAnteprima;
    r.DeflateRect(2, 2);
    CQuadrotto estensione = pezzo.Ingombro;
    estensione.AllargaUniforme(margine);
    CScala vista;
    vista.ImpostaEstensione(estensione);
    vista.ImpostaFinestra(r, TRUE);
    vista.CalcolaMarcatore(r);
    m_dcAnteprima.FillSolidRect(&m_rcAnteprima, RGB(0, 0, 0));
    pezzo.Disegna(&m_dcAnteprima, vista, false);
    CopiaAnteprima();
}

EsitoProgrammiISO CDialogoSimulazione::ScriviISOConFinestra(const CDatiIntarsio& d, const std::vector<CProfilo*>& pezzi,
                                                            CWnd* genitore, const char* cartellaCommesse)
{
    if (pezzi.empty()) return EsitoProgrammiISO{};
    if (AfxMessageBox(TraduciTesto("Lancio simulazione delle lavorazioni selezionate"), MB_YESNO | MB_ICONQUESTION) !=
        IDYES)
        return ScriviISOIntarsio(d, pezzi, cartellaCommesse, nullptr);
    CDialogoSimulazione finestra(genitore);
    finestra.Apri(d.NomeProgetto, static_cast<int>(pezzi.size()));
    const double margine = std::max({d.dt[0], d.dt[1], d.dt[2]}) + d.Incastro;
    VistaProgrammiISO vista;
    bool primo = true;
    vista.pezzo = [&](int k, const CString& etichetta, CProfilo& q) {
        // A second to look at the previous piece.
        if (!primo) Sleep(1000);
        primo = false;
        finestra.Pezzo(k, etichetta);
        finestra.MostraPezzo(q, margine);
    };
    const EsitoProgrammiISO esito = ScriviISOIntarsio(d, pezzi, cartellaCommesse, &vista);
    finestra.Chiudi();
    return esito;
}

void CDialogoSimulazione::Chiudi()
{
    if (m_bAnteprima) {
        if (m_pBitmapPrecedente) m_dcAnteprima.SelectObject(m_pBitmapPrecedente);
        m_pBitmapPrecedente = nullptr;
        m_bAnteprima = false;
    }
    if (!m_hWnd) return;
    ShowWindow(SW_HIDE);
    DestroyWindow();
}

VistaProgrammaPiastrelle CDialogoSimulazione::VistaPiastrelle(const CDatiIntarsio& dati)
{
    VistaProgrammaPiastrelle v;
    v.pezzo = [this](int k, const CString& etichetta, CProfilo&) { Pezzo(k, etichetta); };
    v.mostra = [this, &dati](CProfilo&, PercorsoPiastrella& p) { return MostraPercorso(dati, p); };
    return v;
}

VistaProgrammiISO CDialogoSimulazione::VistaISO()
{
    VistaProgrammiISO v;
    v.pezzo = [this](int k, const CString& etichetta, CProfilo&) { Pezzo(k, etichetta); };
    return v;
}
