/*
 * Runs a modeless window with the histograms of a document's background picture and six cursors
 * for the gains and offsets of its three colours. A document arrives through Commuta or one of two
 * hooks, and ImpostaDocumento passes it on to CalcolaIstogrammi, which fills m_istogrammi and
 * m_medie, sets the controls and has DisegnaIstogramma draw. Buttons and cursors change m_valori;
 * the document is asked to change its picture in OnApplica. While m_bBinarizza is set, a grey copy
 * replaces the colours and a click on the graph picks the threshold. The document is not owned and
 * m_pDocumento may be null.
 */
#include "imaging/calibration/DialogoRegolazioneImmagine.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "commands/view/CVantrelView.h"
#include "document/CVantrelDoc.h"
#include "geometry/CPenna.h"
#include "imaging/editing/DialogoLuminosita.h"
#include "imaging/editing/Registra.h"
#include "integration/ServiziParametri.h"
#include "integration/Traduzione.h"
#include "platform/core/Hooks.h"
#include "platform/gdi/CBitmap.h"
#include "platform/gdi/CDC.h"
#include "platform/resources/ModelloInCodice.h"
#include "platform/ui/CFileDialog.h"
#include "platform/ui/CWinApp.h"
#include "platform/ui/ControlliComuni.h"
#include "ui/DialogoAvanzamento.h"
#include "ui/finestre/PosizioneFinestra.h"

BEGIN_MESSAGE_MAP(CDialogoRegolazioneImmagine, CDialogoBase)
    ON_WM_DESTROY()
    ON_WM_CTLCOLOR()
    ON_WM_HSCROLL()
    ON_WM_LBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_BN_CLICKED(IDC_ISTO_LOG, OnOpzioneGrafico)
    ON_BN_CLICKED(IDC_ISTO_ROSSO, OnOpzioneGrafico)
    ON_BN_CLICKED(IDC_ISTO_VERDE, OnOpzioneGrafico)
    ON_BN_CLICKED(IDC_ISTO_BLU, OnOpzioneGrafico)
    ON_BN_CLICKED(IDC_ISTO_GRIGIO, OnOpzioneGrafico)
    ON_BN_CLICKED(IDC_ISTO_MEDIA, OnOpzioneGrafico)
    ON_BN_CLICKED(IDC_ISTO_AVANZATE, OnFunzioniAvanzate)
    ON_BN_CLICKED(IDC_ISTO_BINARIZZA, OnBinarizza)
    ON_BN_CLICKED(IDC_ISTO_AZZERA, OnAzzera)
    ON_BN_CLICKED(IDC_ISTO_ALLINEA, OnAllinea)
    ON_BN_CLICKED(IDC_ISTO_CALIBRAZIONE, OnCalibrazione)
    ON_BN_CLICKED(IDC_ISTO_APPLICA, OnApplica)
    ON_BN_CLICKED(IDC_ISTO_COMPENSAZIONE, OnCompensazione)
    ON_BN_CLICKED(IDC_ISTO_SALVA, OnSalva)
END_MESSAGE_MAP()

namespace {

// Heights of the whole window in pixels, as SetWindowPos takes them in AdattaAltezza; the template
// below is in dialog units, so the two cannot be compared directly.
constexpr int ALTEZZA_CON_AVANZATE = 435, ALTEZZA_SENZA_AVANZATE = 275;
// Saving and restoring the window's place both use this key: with a different one on either side
// the saved place would not be found.
const char* const POSIZIONE_ISTOGRAMMA = "Histogram";

ModelloDialogo ModelloRegolazioneImmagine()
{
    ModelloDialogo m = CreaModelloDialogo(IDD_REGOLAZIONE_IMMAGINE, "Istogramma", 317, 254,
                                          WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME);
    // Without SS_NOTIFY a static lets the mouse through to its parent; that is how OnMouseMove and
    // OnLButtonDown of the dialog get the movements and clicks over the graph.
    AggiungiVisibile(m, "Static", "", IDC_AREA_ISTOGRAMMA, 7, 7, 256, 110, SS_BITMAP | SS_SUNKEN);
    const struct
    {
        int id;
        const char* testo;
        int y;
    } scelte[] = {{IDC_ISTO_LOG, "Log", 7},     {IDC_ISTO_ROSSO, "Rosso", 21}, {IDC_ISTO_VERDE, "Verde", 35},
                  {IDC_ISTO_BLU, "Blu", 49},     {IDC_ISTO_GRIGIO, "Grigio", 63}, {IDC_ISTO_MEDIA, "Media", 77},
                  {IDC_ISTO_BINARIZZA, "Binarizza", 91}};
    for (const auto& s : scelte) AggiungiVisibile(m, "Button", s.testo, s.id, 268, s.y, 44, 12, BS_AUTOCHECKBOX | WS_TABSTOP);
    AggiungiVisibile(m, "Static", "", IDC_ISTO_LIVELLO, 7, 120, 30, 10, SS_LEFT);
    AggiungiVisibile(m, "Static", "", IDC_ISTO_CONTA_R, 40, 120, 40, 10, SS_LEFT);
    AggiungiVisibile(m, "Static", "", IDC_ISTO_CONTA_G, 84, 120, 40, 10, SS_LEFT);
    AggiungiVisibile(m, "Static", "", IDC_ISTO_CONTA_B, 128, 120, 40, 10, SS_LEFT);
    AggiungiVisibile(m, "Button", "Funzioni avanzate", IDC_ISTO_AVANZATE, 180, 119, 80, 12, BS_AUTOCHECKBOX | WS_TABSTOP);
    AggiungiVisibile(m, "Button", "OK", IDOK, 268, 118, 44, 14, BS_DEFPUSHBUTTON | WS_TABSTOP);
    AggiungiVisibile(m, "Button", "Guadagno", 1001, 7, 138, 150, 62, BS_GROUPBOX);
    AggiungiVisibile(m, "Button", "Offset", 1002, 162, 138, 150, 62, BS_GROUPBOX);
    // Cursors 0-2 go in the left group, 3-5 in the right one, a row every 16 units: cursor 4 lands
    // at x 167, y 150 + 16 * 1 = 166. ImpostaCursori and LeggiCursori rely on the same order,
    // gains first and offsets after.
    for (int i = 0; i < 6; ++i) {
        const int x = i < 3 ? 12 : 167, y = 150 + 16 * (i % 3);
        AggiungiVisibile(m, "ScrollBar", "", IDC_ISTO_BARRE[i], x, y, 110, 11, SBS_HORZ | WS_TABSTOP);
        AggiungiVisibile(m, "Static", "0", IDC_ISTO_VALORI[i], x + 114, y + 1, 24, 10, SS_RIGHT);
    }
    const struct
    {
        int id;
        const char* testo;
    } pulsanti[] = {{IDC_ISTO_AZZERA, "Azzera"},         {IDC_ISTO_ALLINEA, "Allinea"},
                    {IDC_ISTO_CALIBRAZIONE, "Calibrazione"}, {IDC_ISTO_APPLICA, "Applica"},
                    {IDC_ISTO_COMPENSAZIONE, "Compensazione"}, {IDC_ISTO_SALVA, "Salva"}};
    // Steps of 51 with a width of 48 leave gaps of 3; the last button starts at 7 + 51 * 5 = 262
    // and ends at 310, inside the 317 of the dialog.
    for (int i = 0; i < 6; ++i)
        AggiungiVisibile(m, "Button", pulsanti[i].testo, pulsanti[i].id, 7 + 51 * i, 206, 48, 14, BS_PUSHBUTTON | WS_TABSTOP);
    return m;
}

// The dialog the hooks speak to, not owned. Its destructor sets this back to null.
CDialogoRegolazioneImmagine* g_regolazioneImmagine = nullptr;

} // namespace

CDialogoRegolazioneImmagine::CDialogoRegolazioneImmagine() : CDialogoBase(IDD_REGOLAZIONE_IMMAGINE, nullptr) {}

// The order matters: the hooks lose the dialog first, then the window goes, and the bitmap and
// brushes are deleted once no control can still be using them.
CDialogoRegolazioneImmagine::~CDialogoRegolazioneImmagine()
{
    if (g_regolazioneImmagine == this) g_regolazioneImmagine = nullptr;
    if (m_hWnd) DestroyWindow();
    if (m_disegno) ::DeleteObject(m_disegno);
    for (HBRUSH b : m_pennelliRighe)
        if (b) ::DeleteObject(b);
}

// The hooks capture nothing and look up g_regolazioneImmagine at each call, so registering another
// dialog redirects both, and null makes them do nothing. The first hook skips a document that is
// already bound; the second forces its histograms to be taken again.
void RegistraRegolazioneImmagine(CDialogoRegolazioneImmagine* dialogo)
{
    g_regolazioneImmagine = dialogo;
    ServiziDellaVista().legaRegolazioneImmagine = [](CVantrelDoc* d) {
        if (g_regolazioneImmagine) g_regolazioneImmagine->ImpostaDocumento(d, false);
    };
    RilegaRegolazioneImmagine() = [](CVantrelDoc* d) {
        if (g_regolazioneImmagine) g_regolazioneImmagine->ImpostaDocumento(d, true);
    };
}

// The boxes are set from the members, so the choices survive the window being made again. From
// then on the flow is reversed: LeggiOpzioni copies the boxes into the members.
BOOL CDialogoRegolazioneImmagine::OnInitDialog()
{
    CDialogoBase::OnInitDialog();
    TraduciDialogo(this);
    CheckDlgButton(IDC_ISTO_LOG, m_bLog);
    CheckDlgButton(IDC_ISTO_ROSSO, m_bRosso);
    CheckDlgButton(IDC_ISTO_VERDE, m_bVerde);
    CheckDlgButton(IDC_ISTO_BLU, m_bBlu);
    CheckDlgButton(IDC_ISTO_GRIGIO, m_bGrigio);
    CheckDlgButton(IDC_ISTO_MEDIA, m_bMedia);
    CheckDlgButton(IDC_ISTO_AVANZATE, m_bAvanzate);
    CheckDlgButton(IDC_ISTO_BINARIZZA, m_bBinarizza);
    ImpostaCursori();
    return TRUE;
}

// Hiding keeps the window and the members, unlike Commuta, which also lets go of the document when
// it hides.
void CDialogoRegolazioneImmagine::OnOK()
{
    // Hidden, still bound; "Colori" shows it again.
    ShowWindow(SW_HIDE);
}

void CDialogoRegolazioneImmagine::OnDestroy()
{
    CDialogoBase::OnDestroy();
    m_pDocumento = nullptr;
}

// Works as a switch: a visible window is hidden and unbound, a hidden one shown, a missing one
// created. If creation fails nothing is bound.
void CDialogoRegolazioneImmagine::Commuta(CVantrelDoc* documento)
{
    if (m_hWnd && IsWindowVisible()) {
        SalvaPosizioneFinestra(this, POSIZIONE_ISTOGRAMMA);
        ShowWindow(SW_HIDE);
        m_pDocumento = nullptr;
        return;
    }
    if (!m_hWnd) {
        if (!CreateIndirect(ModelloRegolazioneImmagine(), AfxGetMainWnd())) return;
        ShowWindow(SW_SHOW);
        RipristinaPosizioneFinestra(this, POSIZIONE_ISTOGRAMMA, TRUE);
        // Done after the restore, so that the height follows m_bAvanzate whatever size came back
        // with the position.
        AdattaAltezza();
    } else {
        ShowWindow(SW_SHOW);
    }
    // Forced, because after OnOK the same document is still bound and an unforced call would
    // return early, leaving histograms of a picture that may have changed meanwhile.
    ImpostaDocumento(documento, true);
}

// Without a window a document is refused and not remembered, while null still clears m_pDocumento.
// With a window, null puts back the general title and goes on to CalcolaIstogrammi, which empties
// the graph and disables the controls.
void CDialogoRegolazioneImmagine::ImpostaDocumento(CVantrelDoc* documento, bool forzato)
{
    if (documento) {
        if (!m_hWnd || (documento == m_pDocumento && !forzato)) return;
        m_pDocumento = documento;
        SetWindowText(documento->GetTitle());
    } else {
        m_pDocumento = nullptr;
        if (!m_hWnd) return;
        SetWindowText(TraduciTesto("Istogramma"));
    }
    CalcolaIstogrammi();
}

// Covers the null document too, so callers may dereference m_pDocumento once this has returned
// true.
bool CDialogoRegolazioneImmagine::ImmagineValida() const
{
    return m_pDocumento && m_pDocumento->sfondo.Immagine.IsValid();
}

// Everything is reset first, so a missing or invalid picture leaves zero counts and means.
// Clearing m_riferimento also takes the graph back from the level lines of OnCompensazione to the
// mean lines.
void CDialogoRegolazioneImmagine::CalcolaIstogrammi()
{
    m_istogrammi = IstogrammiImmagine();
    std::fill(std::begin(m_medie), std::end(m_medie), 0);
    std::fill(std::begin(m_riferimento), std::end(m_riferimento), 0);
    m_disponibile = false;
    if (ImmagineValida()) {
        if (m_bBinarizza) {
            // A copy, since GrayScale changes the picture it is called on and the document's own
            // must keep its colours while this is a preview.
            CxImageZev grigia(m_pDocumento->sfondo.Immagine);
            grigia.GrayScale();
            MostraAnteprima(grigia);
            CalcolaIstogrammiImmagine(grigia, m_istogrammi);
        } else {
            CalcolaIstogrammiImmagine(m_pDocumento->sfondo.Immagine, m_istogrammi);
        }
    }
    // A maximum of 0 means that nothing was counted: the means stay at 0 and m_disponibile stays
    // false, which disables the controls below.
    if (m_istogrammi.massimo != 0) {
        const double n = double(m_istogrammi.pixel);
        if (!m_bBinarizza) {
            m_medie[0] = MediaIstogramma(m_istogrammi.rosso, n);
            m_medie[1] = MediaIstogramma(m_istogrammi.verde, n);
            m_medie[2] = MediaIstogramma(m_istogrammi.blu, n);
        }
        m_medie[3] = MediaIstogramma(m_istogrammi.grigio, n);
        m_disponibile = true;
    }
    // In binary mode the colour controls are disabled and Applica stays enabled, since it then
    // applies the threshold.
    const bool attivi = m_disponibile && !m_bBinarizza;
    if (!m_hWnd) return;
    for (int id : {IDC_ISTO_ROSSO, IDC_ISTO_VERDE, IDC_ISTO_BLU, IDC_ISTO_GRIGIO, IDC_ISTO_AZZERA, IDC_ISTO_ALLINEA,
                   IDC_ISTO_CALIBRAZIONE, IDC_ISTO_COMPENSAZIONE, IDC_ISTO_SALVA})
        if (CWnd* w = GetDlgItem(id)) w->EnableWindow(attivi);
    for (int id : IDC_ISTO_BARRE)
        if (CWnd* w = GetDlgItem(id)) w->EnableWindow(attivi);
    if (CWnd* w = GetDlgItem(IDC_ISTO_APPLICA)) w->EnableWindow(attivi || m_bBinarizza);
    DisegnaIstogramma();
}

// The graph's area in the dialog's client coordinates, one pixel in from the control's edge on
// each side. It is empty when the control is missing; callers test the width before dividing by
// it.
CRect CDialogoRegolazioneImmagine::AreaIstogramma() const
{
    CRect r(0, 0, 0, 0);
    CWnd* area = GetDlgItem(IDC_AREA_ISTOGRAMMA);
    if (!area) return r;
    area->GetWindowRect(&r);
    ScreenToClient(&r);
    r.DeflateRect(1, 1);
    return r;
}

void CDialogoRegolazioneImmagine::DisegnaIstogramma()
{
    CWnd* area = GetDlgItem(IDC_AREA_ISTOGRAMMA);
    const CRect r = AreaIstogramma();
    if (!area || r.Width() <= 0 || r.Height() <= 0) return;
    const int w = r.Width(), h = r.Height();
    CDC dc;
    if (!dc.CreateCompatibleDC(nullptr)) return;
    CBitmap bitmap;
    if (!bitmap.CreateCompatibleBitmap(&dc, w, h)) return;
    CBitmap* vecchia = dc.SelectObject(&bitmap);
    dc.FillSolidRect(0, 0, w, h, RGB(0, 0, 0));
    const double scalaX = w / 256.0;
    const long massimo = m_istogrammi.massimo;
    // The added 1 keeps an empty level at 0 in the logarithmic view, where log10(0) would have no
    // value. With a maximum of 999 and h 150, a count of 99 gives 2 of 3 decades, so y = 150 - 50
    // * 2 = 50; in the linear view it gives y = 135.
    const auto valore = [&](long n) { return m_bLog ? std::log10(double(n) + 1) : double(n); };
    const double scalaY = massimo <= 0 ? 1.0 : h / (m_bLog ? std::log10(double(massimo) + 1) : double(massimo));
    {
        CPenna griglia(&dc, STILE_PUNTINATO, 1, RGB(64, 64, 64));
        for (int b = 32; b < 256; b += 32) {
            dc.MoveTo(static_cast<int>(b * scalaX), 0);
            dc.LineTo(static_cast<int>(b * scalaX), h);
        }
        if (massimo > 0) {
            // Whole division: a maximum of 999 gives steps of 99, so the last line stands at 990,
            // just under the top. Below 10 the step is 0 and the eleven lines coincide at the
            // bottom.
            const long d = massimo / 10;
            for (int i = 0; i <= 10; ++i) {
                const int y = static_cast<int>(h - scalaY * valore(i * d));
                dc.MoveTo(0, y);
                dc.LineTo(w, y);
            }
        }
    }
    if (massimo > 0) {
        const auto curva = [&](const long* istogramma, int ultimo, COLORREF colore, int media, int riferimento) {
            std::vector<POINT> punti;
            for (int i = 0; i <= ultimo; ++i)
                punti.push_back(POINT{static_cast<int>(i * scalaX), static_cast<int>(h - scalaY * valore(istogramma[i]))});
            {
                CPenna penna(&dc, STILE_CONTINUO, 1, colore);
                dc.Polyline(punti.data(), static_cast<int>(punti.size()));
            }
            if (!m_bMedia) return;
            CPenna tratteggio(&dc, STILE_TRATTEGGIATO, 1, colore);
            // Without a reference the dashed line is vertical, at the mean level. With one, set by
            // OnCompensazione, it is horizontal, at that height on the count scale.
            if (riferimento < 1) {
                dc.MoveTo(static_cast<int>(media * scalaX), 0);
                dc.LineTo(static_cast<int>(media * scalaX), h);
            } else {
                const int y = static_cast<int>(h - scalaY * valore(riferimento));
                dc.MoveTo(0, y);
                dc.LineTo(w, y);
            }
        };
        if (!m_bBinarizza) {
            if (m_bRosso) curva(m_istogrammi.rosso, 255, RGB(255, 0, 0), m_medie[0], m_riferimento[0]);
            if (m_bVerde) curva(m_istogrammi.verde, 255, RGB(0, 255, 0), m_medie[1], m_riferimento[1]);
            if (m_bBlu) curva(m_istogrammi.blu, 255, RGB(0, 0, 255), m_medie[2], m_riferimento[2]);
        }
        // The grey curve stops at 254, so level 255 is not drawn. Its reference is passed as 0, so
        // its dashed line marks the mean.
        if (m_bGrigio || m_bBinarizza) curva(m_istogrammi.grigio, 254, RGB(192, 192, 192), m_medie[3], 0);
    }
    // The bitmap must leave the memory DC before the static gets it, as a bitmap can be selected
    // into one DC at a time. Detach then lets the handle outlive the local object.
    dc.SelectObject(vecchia);
    HBITMAP nuovo = static_cast<HBITMAP>(bitmap.Detach());
    // The static shows our bitmap without owning it: the one it showed before is ours to delete.
    area->SendMessage(STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(nuovo));
    if (m_disegno) ::DeleteObject(m_disegno);
    m_disegno = nuovo;
}

void CDialogoRegolazioneImmagine::LeggiOpzioni()
{
    m_bLog = IsDlgButtonChecked(IDC_ISTO_LOG);
    m_bRosso = IsDlgButtonChecked(IDC_ISTO_ROSSO);
    m_bVerde = IsDlgButtonChecked(IDC_ISTO_VERDE);
    m_bBlu = IsDlgButtonChecked(IDC_ISTO_BLU);
    m_bGrigio = IsDlgButtonChecked(IDC_ISTO_GRIGIO);
    m_bMedia = IsDlgButtonChecked(IDC_ISTO_MEDIA);
    m_bAvanzate = IsDlgButtonChecked(IDC_ISTO_AVANZATE);
    m_bBinarizza = IsDlgButtonChecked(IDC_ISTO_BINARIZZA);
}

// These options change how the counts are shown and not the counts, so a new drawing is enough.
// Binarizza has its own handler because it needs the histograms taken again.
void CDialogoRegolazioneImmagine::OnOpzioneGrafico()
{
    LeggiOpzioni();
    DisegnaIstogramma();
}

void CDialogoRegolazioneImmagine::OnFunzioniAvanzate()
{
    LeggiOpzioni();
    AdattaAltezza();
}

void CDialogoRegolazioneImmagine::AdattaAltezza()
{
    CRect r;
    GetWindowRect(&r);
    SetWindowPos(nullptr, 0, 0, r.Width(), m_bAvanzate ? ALTEZZA_CON_AVANZATE : ALTEZZA_SENZA_AVANZATE,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Pushes m_valori to the scroll bars, then reads them back through LeggiCursori, which refreshes
// the numbers and buttons. The round trip also limits the values: a gain of 200 left by
// AllineaMedie comes back as 128.
void CDialogoRegolazioneImmagine::ImpostaCursori()
{
    const int valori[6] = {m_valori.guadagno[0], m_valori.guadagno[1], m_valori.guadagno[2],
                           m_valori.offset[0],   m_valori.offset[1],   m_valori.offset[2]};
    for (int i = 0; i < 6; ++i) {
        auto* barra = static_cast<CScrollBar*>(GetDlgItem(IDC_ISTO_BARRE[i]));
        if (!barra) continue;
        SCROLLINFO si{};
        si.cbSize = sizeof si;
        si.fMask = SIF_RANGE | SIF_PAGE;
        si.nMin = -128;
        // A scroll bar with a page stops at nMax - nPage + 1, here 143 - 16 + 1 = 128, so the
        // reachable range is -128 to 128. Changing the page means changing nMax with it.
        si.nMax = 143;
        si.nPage = 16;
        barra->SetScrollInfo(&si, TRUE);
        barra->SetScrollPos(valori[i], TRUE);
    }
    LeggiCursori();
}

// The bars are the source here: each position is written into m_valori and shown as text. Applica
// is enabled when a value differs from 0 or in binary mode, Azzera when a value differs from 0.
void CDialogoRegolazioneImmagine::LeggiCursori()
{
    int* valori[6] = {&m_valori.guadagno[0], &m_valori.guadagno[1], &m_valori.guadagno[2],
                      &m_valori.offset[0],   &m_valori.offset[1],   &m_valori.offset[2]};
    bool qualcuno = false;
    for (int i = 0; i < 6; ++i) {
        auto* barra = static_cast<CScrollBar*>(GetDlgItem(IDC_ISTO_BARRE[i]));
        if (!barra) continue;
        *valori[i] = std::clamp(barra->GetScrollPos(), -128, 128);
        CString t;
        t.Format("%i", *valori[i]);
        SetDlgItemText(IDC_ISTO_VALORI[i], t);
        qualcuno = qualcuno || *valori[i] != 0;
    }
    if (CWnd* w = GetDlgItem(IDC_ISTO_APPLICA)) w->EnableWindow(qualcuno || m_bBinarizza);
    if (CWnd* w = GetDlgItem(IDC_ISTO_AZZERA)) w->EnableWindow(qualcuno);
}

// A standard scroll bar does not move its own thumb for these requests, so the new position has to
// be set here, within the limits.
void CDialogoRegolazioneImmagine::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    if (pScrollBar) {
        const int pos = pScrollBar->GetScrollPos();
        switch (nSBCode) {
        case SB_LINELEFT: pScrollBar->SetScrollPos(std::max(pos - 1, -128)); LeggiCursori(); break;
        case SB_LINERIGHT: pScrollBar->SetScrollPos(std::min(pos + 1, 128)); LeggiCursori(); break;
        case SB_PAGELEFT: pScrollBar->SetScrollPos(std::max(pos - 16, -128)); LeggiCursori(); break;
        case SB_PAGERIGHT: pScrollBar->SetScrollPos(std::min(pos + 16, 128)); LeggiCursori(); break;
        // The position travels in 16 bits, so -5 may arrive as 65531; the cast to short gives back
        // the sign. The value is read into m_valori at the SB_ENDSCROLL that follows.
        case SB_THUMBPOSITION: pScrollBar->SetScrollPos(std::clamp(static_cast<int>(static_cast<short>(nPos)), -128, 128)); break;
        case SB_THUMBTRACK:
        case SB_ENDSCROLL: LeggiCursori(); break;
        default: break;
        }
    }
    CDialogoBase::OnHScroll(nSBCode, nPos, pScrollBar);
}

// The level under a point, rounded to the nearest, or -1 outside the graph. With a width of 512,
// an offset of 101 gives 50.5 + 0.5 = 51; the last pixel, 511, would give 256, hence the limit of
// 255.
int CDialogoRegolazioneImmagine::LivelloDalPunto(CPoint punto) const
{
    const CRect r = AreaIstogramma();
    if (!r.PtInRect(punto) || r.Width() <= 0) return -1;
    return std::min(255, static_cast<int>((punto.x - r.left) / (r.Width() / 256.0) + 0.5));
}

// The tint of a control's row, red, green or blue, or CLR_INVALID for a control that belongs to
// none. OnCtlColor turns the tint back into a row number, so the colours here and there must be
// changed together.
COLORREF CDialogoRegolazioneImmagine::ColoreRiga(int idControllo)
{
    static constexpr COLORREF COLORI[3] = {RGB(255, 200, 200), RGB(200, 255, 200), RGB(200, 200, 255)};
    static constexpr int RIGHE[3][4] = {{1338, 1342, 1035, 1389}, {1339, 1033, 1036, 1390}, {1031, 1034, 1037, 1391}};
    for (int r = 0; r < 3; ++r) {
        for (int id : RIGHE[r])
            if (id == idControllo) return COLORI[r];
        if (idControllo == IDC_ISTO_BARRE[3 + r]) return COLORI[r];
    }
    return CLR_INVALID;
}

HBRUSH CDialogoRegolazioneImmagine::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    HBRUSH pennello = CDialogoBase::OnCtlColor(pDC, pWnd, nCtlColor);
    const COLORREF colore = pWnd ? ColoreRiga(pWnd->GetDlgCtrlID()) : CLR_INVALID;
    if (colore == CLR_INVALID || !pDC) return pennello;
    const int riga = colore == RGB(255, 200, 200) ? 0 : colore == RGB(200, 255, 200) ? 1 : 2;
    // Made at first use and kept until the destructor: Windows paints with the returned brush
    // after this handler has ended, so it cannot be a local one.
    if (!m_pennelliRighe[riga]) m_pennelliRighe[riga] = ::CreateSolidBrush(colore);
    pDC->SetBkColor(colore);
    return m_pennelliRighe[riga];
}

// Works in the static's own client coordinates, hence the 1 added for the edge: at width 512 level
// 128 is at x = 1 + 256 = 257. m_lineaCursore remembers the level drawn, -1 for none, so that the
// same line can be found again.
void CDialogoRegolazioneImmagine::DisegnaCursoreLivello(int livello)
{
    CWnd* area = GetDlgItem(IDC_AREA_ISTOGRAMMA);
    const CRect r = AreaIstogramma();
    if (!area || r.Width() <= 0) return;
    CClientDC dc(area);
    const int rop = dc.SetROP2(R2_XORPEN);
    HGDIOBJ penna = dc.SelectObject(::GetStockObject(WHITE_PEN));
    const auto linea = [&](int l) {
        const int x = 1 + static_cast<int>(l * (r.Width() / 256.0));
        dc.MoveTo(x, 1);
        dc.LineTo(x, 1 + r.Height());
    };
    // The line drawn before is drawn again, which takes it away.
    if (m_lineaCursore >= 0) linea(m_lineaCursore);
    m_lineaCursore = livello >= 0 && livello <= 255 ? livello : -1;
    if (m_lineaCursore >= 0) linea(m_lineaCursore);
    dc.SelectObject(penna);
    dc.SetROP2(rop);
}

// Outside the graph the level is -1, which removes the line and leaves the four texts empty. After
// OnCompensazione the numbers shown are column averages, because the profiles then stand in
// m_istogrammi.
void CDialogoRegolazioneImmagine::OnMouseMove(UINT nFlags, CPoint point)
{
    const int livello = LivelloDalPunto(point);
    DisegnaCursoreLivello(livello);
    CString t[4];
    if (livello >= 0) {
        t[0].Format("%i", livello);
        t[1].Format("%li", m_istogrammi.rosso[livello]);
        t[2].Format("%li", m_istogrammi.verde[livello]);
        t[3].Format("%li", m_istogrammi.blu[livello]);
    }
    SetDlgItemText(IDC_ISTO_LIVELLO, t[0]);
    SetDlgItemText(IDC_ISTO_CONTA_R, t[1]);
    SetDlgItemText(IDC_ISTO_CONTA_G, t[2]);
    SetDlgItemText(IDC_ISTO_CONTA_B, t[3]);
    CDialogoBase::OnMouseMove(nFlags, point);
}

void CDialogoRegolazioneImmagine::OnLButtonDown(UINT nFlags, CPoint point)
{
    SogliaDalPunto(point);
    CDialogoBase::OnLButtonDown(nFlags, point);
}

// Acts in binary mode on a point inside the graph. The threshold is tried on a copy and shown as a
// preview; the document's picture waits for OnApplica.
void CDialogoRegolazioneImmagine::SogliaDalPunto(CPoint punto)
{
    const int livello = LivelloDalPunto(punto);
    if (!m_bBinarizza || livello < 0 || !ImmagineValida()) return;
    m_soglia = livello;
    CxImageZev anteprima(m_pDocumento->sfondo.Immagine);
    anteprima.GrayScale();
    anteprima.Threshold(static_cast<BYTE>(m_soglia));
    MostraAnteprima(anteprima);
    if (CWinApp* app = AfxGetApp()) app->WriteProfileInt("Trace", "Binary", m_soglia);
}

void CDialogoRegolazioneImmagine::OnBinarizza()
{
    LeggiOpzioni();
    if (m_bBinarizza) {
        // Each time the mode is switched on the threshold starts from the middle; Applica without
        // a click on the graph uses this 128. The preview is plain grey until a click.
        m_soglia = 128;
        CalcolaIstogrammi();
        return;
    }
    CalcolaIstogrammi();
    // The preview goes.
    if (m_pDocumento) m_pDocumento->UpdateAllViews(nullptr, 0);
}

void CDialogoRegolazioneImmagine::OnAzzera()
{
    m_valori = GuadagniOffset();
    ImpostaCursori();
}

// Turns the channel means of the last count into new gains and offsets. They are a proposal on the
// cursors until OnApplica hands them to the document.
void CDialogoRegolazioneImmagine::OnAllinea()
{
    AllineaMedie(m_medie, m_valori);
    ImpostaCursori();
}

void CDialogoRegolazioneImmagine::OnCalibrazione()
{
    if (!ImmagineValida()) return;
    int medie[3] = {};
    // A negative result ends the command before the means, cursors and graph are touched.
    if (CalibraBianco(m_pDocumento->sfondo.Immagine, m_istogrammi, m_valori, medie) < 0) return;
    // Until the histograms are taken again the means stand at 0.
    std::fill(std::begin(m_medie), std::end(m_medie), 0);
    ImpostaCursori();
    DisegnaIstogramma();
}

// The histograms are taken again from the changed picture. The cursors keep their values, so
// another click hands the same correction over once more.
void CDialogoRegolazioneImmagine::OnApplica()
{
    if (!m_pDocumento) return;
    if (m_bBinarizza) {
        m_pDocumento->SogliaSfondo(static_cast<BYTE>(std::clamp(m_soglia, 0, 255)));
    } else {
        m_pDocumento->CompensaColoriSfondo(m_valori.guadagno[0], m_valori.guadagno[1], m_valori.guadagno[2],
                                           m_valori.offset[0], m_valori.offset[1], m_valori.offset[2]);
    }
    CalcolaIstogrammi();
}

// Measures the picture column by column into m_compensazione, which OnSalva later writes out, and
// borrows the histogram arrays to show the result. The next CalcolaIstogrammi brings the real
// counts back.
void CDialogoRegolazioneImmagine::OnCompensazione()
{
    if (!ImmagineValida()) return;
    CDialogoAvanzamento avanzamento;
    avanzamento.Apri(11, TraduciTesto("Compensazione"));
    avanzamento.Avanza(1);
    if (!MisuraCompensazione(m_pDocumento->sfondo.Immagine, m_compensazione)) {
        avanzamento.Chiudi();
        AfxMessageBox("Out of memory", MB_ICONSTOP);
        return;
    }
    // The histogram shows the column profiles with the common level.
    m_istogrammi = IstogrammiImmagine();
    const std::size_t w = m_compensazione.medie[0].size();
    for (std::size_t x = 0; x < w; ++x) {
        // Stretches or squeezes the columns over the 256 places: with w 1024, column 1023 goes to
        // 1023 * 256 / 1024 = 255. There four columns share a place and the last one stays, while
        // the maximum takes all of them into account.
        const std::size_t i = x * 256 / w;
        m_istogrammi.rosso[i] = m_compensazione.medie[0][x];
        m_istogrammi.verde[i] = m_compensazione.medie[1][x];
        m_istogrammi.blu[i] = m_compensazione.medie[2][x];
        m_istogrammi.massimo = std::max({m_istogrammi.massimo, static_cast<long>(m_compensazione.medie[0][x]),
                                         static_cast<long>(m_compensazione.medie[1][x]),
                                         static_cast<long>(m_compensazione.medie[2][x])});
    }
    std::fill(std::begin(m_riferimento), std::end(m_riferimento), m_compensazione.riferimento);
    DisegnaIstogramma();
    avanzamento.Chiudi();
}

// Writes the current cursor values together with the triples from m_compensazione; nothing is
// measured here.
void CDialogoRegolazioneImmagine::OnSalva()
{
    CString filtro;
    filtro.Format("%s (.par)|*.par||", TraduciTesto("Compensazione").GetString());
    CFileDialog dialogo(FALSE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, filtro, this);
    // Kept in a named variable because lpstrInitialDir just points to the text, which has to live
    // until DoModal returns.
    const CString cartella = CartellaDBTornex();
    dialogo.m_ofn.lpstrInitialDir = cartella;
    if (dialogo.DoModal() != IDOK) return;
    const CString percorso = dialogo.GetPathName();
    if (!ScriviFileCompensazione(percorso, m_valori, m_compensazione.terne))
        AfxMessageBox(TraduciStringa(62815) + "\n" + percorso, MB_ICONSTOP);
}

void CDialogoRegolazioneImmagine::MostraAnteprima(const CxImageZev& immagine)
{
    if (ImmagineValida()) MostraSfondoInAnteprima(*m_pDocumento, immagine);
}
