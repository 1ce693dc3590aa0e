#include "document/IngombriMultipli.h"

#include "geometry/CScala.h"
#include "geometry/FormatoNumeri.h"
#include "platform/gdi/CPen.h"
#include "platform/gdi/GdiApi.h"
#include "geometry/RegoleNumeriche.h"
#include "geometry/ValutaEspressione.h"
#include "integration/Traduzione.h"
#include "platform/registry/ProfiloApplicazione.h"
#include "platform/resources/CostantiRisorse.h"
#include "platform/resources/ModelliRisorse.h"
#include "platform/ui/CComboBox.h"
#include "platform/ui/Messaggi.h"
#include "platform/resources/ModelloInCodice.h"

namespace {

constexpr int IDC_MULTIPLI_SCALA = 1201, IDC_MULTIPLI_VALORE_SCALA = 1202, IDC_MULTIPLI_SOVRAPPOSIZIONE = 1203,
              IDC_MULTIPLI_VALORE_SOVRAPPOSIZIONE = 1204, IDC_MULTIPLI_ORIZZONTALE = 1205,
              IDC_MULTIPLI_VERTICALE = 1206, IDC_MULTIPLI_ANTEPRIMA = 1207;

const char* const kSezioneIngombri = "IngombriMultipli";

// Counts cells along one side the way the user sees them: one more while the drawing is wider.
bool ContaCelle(double lato, double cella, double passo, int& conta, double& coperto)
{
    conta = 1;
    coperto = cella;
    while (lato > coperto) {
        if (++conta > MASSIMO_INGOMBRI_GRIGLIA) return false;
        coperto += passo;
    }
    return true;
}

ModelloDialogo ModelloIngombriMultipli()
{
    ModelloDialogo m = CreaModelloDialogo(IDD_INGOMBRI_MULTIPLI, "Ingombri Multipli", 260, 170, STILE_DIALOGO_MODALE);
    const DWORD campo = WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;
    const DWORD valore = WS_BORDER | ES_AUTOHSCROLL | ES_READONLY;
    AggiungiVisibile(m, "Static", "Scala", IDC_STATIC, 7, 9, 60, 8, 0);
    AggiungiVisibile(m, "Edit", "", IDC_MULTIPLI_SCALA, 70, 7, 60, 14, campo);
    AggiungiVisibile(m, "Edit", "", IDC_MULTIPLI_VALORE_SCALA, 134, 7, 50, 14, valore);
    AggiungiVisibile(m, "Static", "Sovrapposizione", IDC_STATIC, 7, 27, 60, 8, 0);
    AggiungiVisibile(m, "Edit", "", IDC_MULTIPLI_SOVRAPPOSIZIONE, 70, 25, 60, 14, campo);
    AggiungiVisibile(m, "Edit", "", IDC_MULTIPLI_VALORE_SOVRAPPOSIZIONE, 134, 25, 50, 14, valore);
    AggiungiVisibile(m, "Button", "Allineamento", IDC_STATIC, 7, 43, 177, 36, BS_GROUPBOX);
    AggiungiVisibile(m, "Static", "Orizzontale", IDC_STATIC, 12, 56, 40, 8, 0);
    AggiungiVisibile(m, "ComboBox", "", IDC_MULTIPLI_ORIZZONTALE, 12, 64, 80, 60,
                     CBS_DROPDOWNLIST | WS_TABSTOP | WS_VSCROLL);
    AggiungiVisibile(m, "Static", "Verticale", IDC_STATIC, 98, 56, 40, 8, 0);
    AggiungiVisibile(m, "ComboBox", "", IDC_MULTIPLI_VERTICALE, 98, 64, 80, 60,
                     CBS_DROPDOWNLIST | WS_TABSTOP | WS_VSCROLL);
    AggiungiVisibile(m, "Static", "", IDC_MULTIPLI_ANTEPRIMA, 7, 84, 246, 60, SS_BLACKFRAME);
    AggiungiVisibile(m, "Button", "OK", IDOK, 7, 150, 50, 14, WS_TABSTOP | BS_DEFPUSHBUTTON);
    AggiungiVisibile(m, "Button", "Annulla", IDCANCEL, 203, 150, 50, 14, WS_TABSTOP | BS_PUSHBUTTON);
    return m;
}

} // namespace

bool CalcolaGrigliaIngombri(const CQuadrotto& disegno, double paginaX, double paginaY, double scala,
                            double sovrapposizione, int orizzontale, int verticale, GrigliaIngombri& g)
{
    // A scale of zero or below would give infinite or negative cells.
    if (!(scala > 0)) return false;
    if (orizzontale < 0 || orizzontale > 2 || verticale < 0 || verticale > 2) return false;
    g.larghezza = paginaX / scala;
    g.altezza = paginaY / scala;
    g.passoX = g.larghezza - sovrapposizione;
    g.passoY = g.altezza - sovrapposizione;
    if (!(g.passoX > 0) || !(g.passoY > 0)) return false;
    const double lx = disegno.xmax - disegno.xmin, ly = disegno.ymax - disegno.ymin;
    if (!ContaCelle(lx, g.larghezza, g.passoX, g.colonne, g.larghezzaCoperta)) return false;
    if (!ContaCelle(ly, g.altezza, g.passoY, g.righe, g.altezzaCoperta)) return false;
    if (static_cast<long long>(g.colonne) * g.righe > MASSIMO_INGOMBRI_GRIGLIA) return false;
    switch (orizzontale) {
    case ALLINEA_SINISTRA: g.origineX = disegno.xmin; break;
    case ALLINEA_CENTRO_X: g.origineX = disegno.xmin + (lx - g.larghezzaCoperta) / 2; break;
    default: g.origineX = disegno.xmax - g.larghezzaCoperta; break;
    }
    switch (verticale) {
    case ALLINEA_ALTO: g.origineY = disegno.ymax - g.altezzaCoperta; break;
    case ALLINEA_CENTRO_Y: g.origineY = disegno.ymin + (ly - g.altezzaCoperta) / 2; break;
    default: g.origineY = disegno.ymin; break;
    }
    return true;
}

void AggiungiGrigliaIngombri(CArrayIngombri& ingombri, const GrigliaIngombri& g)
{
    for (int r = 0; r < g.righe; ++r)
        for (int c = 0; c < g.colonne; ++c) {
            CIngombro nuovo;
            nuovo.rettangolo.xmin = g.origineX + c * g.passoX;
            nuovo.rettangolo.ymin = g.origineY + r * g.passoY;
            nuovo.rettangolo.xmax = nuovo.rettangolo.xmin + g.larghezza;
            nuovo.rettangolo.ymax = nuovo.rettangolo.ymin + g.altezza;
            ingombri.Add(nuovo);
        }
}

void DisegnaAnteprimaGriglia(CDC* dc, const CRect& client, const CQuadrotto& disegno, bool valida,
                             const GrigliaIngombri& g)
{
    dc->FillSolidRect(&client, GetSysColor(COLOR_BTNFACE));
    if (!valida) return;
    CScala scala;
    scala.ImpostaEstensione(CQuadrotto(g.origineX, g.origineY, g.origineX + g.larghezzaCoperta,
                                       g.origineY + g.altezzaCoperta));
    scala.ImpostaFinestra(client, TRUE);
    scala.CalcolaMarcatore(client);
    auto rettangolo = [&](double x1, double y1, double x2, double y2) {
        int sx1, sy1, sx2, sy2;
        scala.MondoASchermoIntero(x1, y2, &sx1, &sy1);
        scala.MondoASchermoIntero(x2, y1, &sx2, &sy2);
        dc->Rectangle(sx1, sy1, sx2, sy2);
    };
    CGdiObject* pennaPrima = dc->SelectStockObject(BLACK_PEN);
    CGdiObject* pennelloPrima = dc->SelectStockObject(WHITE_BRUSH);
    rettangolo(disegno.xmin, disegno.ymin, disegno.xmax, disegno.ymax);
    CPen blu;
    blu.CreatePen(PS_SOLID, 0, 0xFF0000);
    dc->SelectObject(&blu);
    dc->SelectStockObject(NULL_BRUSH);
    for (int r = 0; r < g.righe; ++r)
        for (int c = 0; c < g.colonne; ++c) {
            const double x = g.origineX + c * g.passoX, y = g.origineY + r * g.passoY;
            rettangolo(x, y, x + g.larghezza, y + g.altezza);
        }
    if (pennaPrima) dc->SelectObject(pennaPrima);
    if (pennelloPrima) dc->SelectObject(pennelloPrima);
}

BEGIN_MESSAGE_MAP(CDialogoIngombriMultipli, CDialogoBase)
    ON_EN_CHANGE(IDC_MULTIPLI_SCALA, OnCambio)
    ON_EN_CHANGE(IDC_MULTIPLI_SOVRAPPOSIZIONE, OnCambio)
    ON_CBN_SELCHANGE(IDC_MULTIPLI_ORIZZONTALE, OnCambio)
    ON_CBN_SELCHANGE(IDC_MULTIPLI_VERTICALE, OnCambio)
    ON_WM_PAINT()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CDialogoIngombriMultipli::CDialogoIngombriMultipli(CWnd* pParent) : CDialogoBase(IDD_INGOMBRI_MULTIPLI, pParent)
{
    InitModalIndirect(ModelloIngombriMultipli(), pParent);
}

BOOL CDialogoIngombriMultipli::OnInitDialog()
{
    CDialogoBase::OnInitDialog();
    auto* oriz = static_cast<CComboBox*>(GetDlgItem(IDC_MULTIPLI_ORIZZONTALE));
    auto* vert = static_cast<CComboBox*>(GetDlgItem(IDC_MULTIPLI_VERTICALE));
    for (const char* t : {"Sinistra", "Centro", "Destra"})
        if (oriz) oriz->AddString(TraduciTesto(t));
    for (const char* t : {"Alto", "Centro", "Basso"})
        if (vert) vert->AddString(TraduciTesto(t));
    TraduciDialogo(this);
    if (CWnd* anteprima = GetDlgItem(IDC_MULTIPLI_ANTEPRIMA)) {
        anteprima->GetClientRect(&m_rcAnteprima);
        CClientDC dc(anteprima);
        if (m_dcAnteprima.CreateCompatibleDC(&dc) &&
            m_bmpAnteprima.CreateCompatibleBitmap(&dc, m_rcAnteprima.Width(), m_rcAnteprima.Height()))
            m_pBitmapPrecedente = m_dcAnteprima.SelectObject(&m_bmpAnteprima);
    }
    if (CProfiloApplicazione* p = ProfiloApplicazione()) {
        m_strScala = p->GetProfileString(kSezioneIngombri, "Scala", "1");
        m_strSovrapposizione = p->GetProfileString(kSezioneIngombri, "Sovrapposizione", "0");
        m_nOrizzontale = static_cast<int>(p->GetProfileInt(kSezioneIngombri, "Orizzontale", 0));
        m_nVerticale = static_cast<int>(p->GetProfileInt(kSezioneIngombri, "Verticale", 0));
    }
    // Set before the texts, so the change notifications compute with the right lists.
    if (oriz) oriz->SetCurSel(m_nOrizzontale);
    if (vert) vert->SetCurSel(m_nVerticale);
    SetDlgItemText(IDC_MULTIPLI_SCALA, m_strScala);
    SetDlgItemText(IDC_MULTIPLI_SOVRAPPOSIZIONE, m_strSovrapposizione);
    Calcola();
    return TRUE;
}

void CDialogoIngombriMultipli::Calcola()
{
    GetDlgItemText(IDC_MULTIPLI_SCALA, m_strScala);
    GetDlgItemText(IDC_MULTIPLI_SOVRAPPOSIZIONE, m_strSovrapposizione);
    auto* oriz = static_cast<CComboBox*>(GetDlgItem(IDC_MULTIPLI_ORIZZONTALE));
    auto* vert = static_cast<CComboBox*>(GetDlgItem(IDC_MULTIPLI_VERTICALE));
    m_nOrizzontale = oriz ? oriz->GetCurSel() : -1;
    m_nVerticale = vert ? vert->GetCurSel() : -1;
    bool valida = true;
    double scala = 0, sovrapposizione = 0;
    if (ValutaEspressione(m_strScala, &scala, false, SeparatoreDecimale()))
        SetDlgItemText(IDC_MULTIPLI_VALORE_SCALA, FormattaNumeroDecimali(scala, -1, true, false));
    else {
        SetDlgItemText(IDC_MULTIPLI_VALORE_SCALA, "???");
        valida = false;
    }
    if (ValutaEspressione(m_strSovrapposizione, &sovrapposizione, false, SeparatoreDecimale()))
        SetDlgItemText(IDC_MULTIPLI_VALORE_SOVRAPPOSIZIONE, FormattaNumeroDecimali(sovrapposizione, -1, true, false));
    else {
        SetDlgItemText(IDC_MULTIPLI_VALORE_SOVRAPPOSIZIONE, "???");
        valida = false;
    }
    if (valida)
        valida = CalcolaGrigliaIngombri(m_disegno, m_nPaginaX, m_nPaginaY, scala, sovrapposizione, m_nOrizzontale,
                                        m_nVerticale, m_griglia);
    m_bValida = valida;
    MostraAnteprima();
    if (CWnd* ok = GetDlgItem(IDOK)) ok->EnableWindow(valida);
}

void CDialogoIngombriMultipli::OnCambio() { Calcola(); }

void CDialogoIngombriMultipli::MostraAnteprima()
{
    CWnd* anteprima = GetDlgItem(IDC_MULTIPLI_ANTEPRIMA);
    if (!anteprima || !m_pBitmapPrecedente) return;
    DisegnaAnteprimaGriglia(&m_dcAnteprima, m_rcAnteprima, m_disegno, m_bValida, m_griglia);
    CClientDC dc(anteprima);
    dc.BitBlt(0, 0, m_rcAnteprima.Width(), m_rcAnteprima.Height(), &m_dcAnteprima, 0, 0, SRCCOPY);
}

void CDialogoIngombriMultipli::OnPaint()
{
    Default();
    MostraAnteprima();
}

void CDialogoIngombriMultipli::OnDestroy()
{
    if (m_pBitmapPrecedente) {
        m_dcAnteprima.SelectObject(m_pBitmapPrecedente);
        m_pBitmapPrecedente = nullptr;
    }
    CDialogoBase::OnDestroy();
}

void CDialogoIngombriMultipli::OnOK()
{
    Calcola();
    if (!m_bValida) return;
    if (CProfiloApplicazione* p = ProfiloApplicazione()) {
        p->WriteProfileString(kSezioneIngombri, "Scala", m_strScala);
        p->WriteProfileString(kSezioneIngombri, "Sovrapposizione", m_strSovrapposizione);
        p->WriteProfileInt(kSezioneIngombri, "Orizzontale", m_nOrizzontale);
        p->WriteProfileInt(kSezioneIngombri, "Verticale", m_nVerticale);
    }
    EndDialog(IDOK);
}
