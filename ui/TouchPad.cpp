/*
 * Shows an on-screen keypad for an edit field and writes the confirmed text back to it. Apri
 * checks the field, reads the settings and runs the pad modally, once more after each switch
 * between the numeric and the alphabetic layout. OnInitDialog places the window, prepares two
 * off-screen surfaces (background and finished picture) and loads the text into the display field
 * in use. Mouse messages are turned into keys in PreTranslateMessage, and OnOK delivers the text.
 * A null m_pDestinazione means a preview without a field, which several methods test.
 */
#include "ui/TouchPad.h"

#include <algorithm>
#include <cstring>

#include "geometry/RegoleNumeriche.h"
#include "imaging/image/CxImageZev.h"
#include "platform/gdi/CBrush.h"
#include "platform/gdi/CFont.h"
#include "platform/gdi/CPen.h"
#include "platform/gdi/GdiApi.h"
#include "platform/registry/ProfiloApplicazione.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/DimensioneFinestra.h"
#include "platform/ui/MetricheSistema.h"
#include "platform/ui/Schermo.h"
#include "platform/ui/TastiPostati.h"

IMPLEMENT_DYNAMIC(CTouchPad, CDialog)

namespace {

constexpr int LARGHEZZA_NUMERICA = 450;
constexpr int LARGHEZZA_ALFABETICA = 900;
constexpr int ALTEZZA_PAD = 371;
constexpr int ALTEZZA_CAMPO = 20;
constexpr int MARGINE_AREA = 24;

// A read-only field is given no tab stop, so tabbing skips the value boxes.
ModelloControllo Campo(int id, int x, int y, int cx, int cy, bool solaLettura)
{
    return ModelloControllo::Crea("Edit", "", id, x, y, cx, cy,
                                  WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL | (solaLettura ? ES_READONLY : WS_TABSTOP));
}

ModelloDialogo CreaModelloTouchPad()
{
    // 450 × 371 pixels at the default dialog units (6 × 13).
    ModelloDialogo m;
    m.id.numero = IDD_TOUCHPAD;
    m.esteso = true;
    // A dialog unit is a quarter of the base width and an eighth of the base height: 300 * 6 / 4 =
    // 450, and 228 * 13 / 8 = 370.5, rounded to 371.
    m.cx = 300;
    m.cy = 228;
    m.stile = WS_POPUP | DS_SETFONT;
    m.stileEsteso = WS_EX_TOPMOST | WS_EX_TOOLWINDOW;
    m.font.presente = true;
    m.font.punti = 8;
    m.font.nome = "MS Sans Serif";
    // The two pairs fill the top and bottom edges (220 + 80 = 300, 216 + 12 = 228); OnInitDialog
    // shows one of them, depending on where the pad opens.
    m.controlli.push_back(Campo(IDC_TOUCHPAD_SOPRA, 0, 0, 220, 12, false));
    m.controlli.push_back(Campo(IDC_TOUCHPAD_VALORE_SOPRA, 220, 0, 80, 12, true));
    m.controlli.push_back(Campo(IDC_TOUCHPAD_SOTTO, 0, 216, 220, 12, false));
    m.controlli.push_back(Campo(IDC_TOUCHPAD_VALORE_SOTTO, 220, 216, 80, 12, true));
    return m;
}

} // namespace

// Built on the first call and shared afterwards; EseguiModale changes the style on a copy.
const ModelloDialogo& ModelloTouchPad()
{
    static const ModelloDialogo modello = CreaModelloTouchPad();
    return modello;
}

BEGIN_MESSAGE_MAP(CTouchPad, CDialog)
    ON_WM_PAINT()
    ON_EN_CHANGE(IDC_TOUCHPAD_SOPRA, OnCambioTesto)
    ON_EN_CHANGE(IDC_TOUCHPAD_SOTTO, OnCambioTesto)
    ON_WM_TIMER()
END_MESSAGE_MAP()

CTouchPad::CTouchPad(CWnd* pParent) : CDialog(IDD_TOUCHPAD, pParent) {}

CTouchPad::~CTouchPad()
{
    if (m_hWnd) DestroyWindow();
    RilasciaSuperfici();
}

// Returns the previous owner so that a caller can put it back. The pointer is kept without taking
// ownership, so the window must outlive its use here.
CWnd* CTouchPad::Collega(CWnd* pProprietario)
{
    CWnd* prima = m_pProprietario;
    m_pProprietario = pProprietario;
    return prima;
}

bool CTouchPad::EseguiModale()
{
    ModelloDialogo modello = ModelloTouchPad();
    // An opaque pad gets a frame; a transparent one shows what lies behind it instead.
    if (!m_bTrasparente) modello.stile |= WS_DLGFRAME;
    // No parent: the pad is placed in screen coordinates and leaves its owner's fields usable.
    InitModalIndirect(modello, nullptr);
    // DoModal gives -1 when the dialog could not be created; OK and cancel both count as success.
    return DoModal() != -1;
}

// False means that the pad was not opened because a check failed: no owner window, an unsuitable
// field, the pad switched off in the profile, or a layout that did not load. True says nothing
// about whether the text was confirmed or cancelled.
bool CTouchPad::Apri(int idControllo)
{
    // The preview reads no profile, so layout, transparency and opacity are those already held in
    // the members.
    if (idControllo == TOUCHPAD_ANTEPRIMA) {
        m_bDisponi = false;
        m_bAlfabetico = false;
        m_bCambio = false;
        m_pDestinazione = nullptr;
        AzzeraStato();
        EseguiModale();
        m_bCambio = false;
        return true;
    }

    if (!m_pProprietario || !m_pProprietario->m_hWnd) return false;
    CWnd* destinazione = m_pProprietario->GetDlgItem(idControllo);
    if (!destinazione || !destinazione->IsWindowEnabled()) return false;
    char classe[100] = {};
    destinazione->GetClassName(classe, static_cast<int>(sizeof classe));
    // The class name must be exactly "Edit": combo boxes, controls of other classes and read-only
    // fields are refused.
    if (std::strcmp(classe, "Edit") != 0 || (destinazione->GetStyle() & ES_READONLY)) return false;

    // The settings are read again at each opening, so a change in the profile takes effect the
    // next time a field is used.
    CProfiloApplicazione* profilo = ProfiloApplicazione();
    if (!profilo) return false;
    m_bAbilitato = profilo->GetProfileInt("", "EnableTouchPad", 0) == 1;
    if (!m_bAbilitato) return false;
    m_bTrasparente = profilo->GetProfileInt("", "TouchPadTransparent", 0) == 1;
    m_bBeep = profilo->GetProfileInt("", "BeepTouchPad", 0) == 1;
    m_strLayout = profilo->GetProfileString("", "TouchPadProfile", "");
    m_nOpacita = std::clamp(static_cast<int>(profilo->GetProfileInt("", "AlphaTouchPad", 128)), 0, 255);
    m_bDisponi = profilo->GetProfileInt("", "ArrangeTouchPad", 0) == 1;

    CString testo;
    destinazione->GetWindowText(testo);
    // The field's present content picks the first layout: text that does not pass as numeric opens
    // the alphabetic pad.
    m_bAlfabetico = !TestoNumerico(testo, SeparatoreDecimale());
    if (!CaricaLayout(m_strLayout)) return false;

    m_pDestinazione = destinazione;
    m_bCambio = false;
    m_strTestoTenuto.Empty();
    // One pass is one run of the dialog. To switch layouts, OnOK with m_bCambio set keeps the text
    // and flips m_bAlfabetico; the next OnInitDialog takes that text over and clears the flag, so
    // the following ordinary OK ends the loop.
    do {
        m_nIdDestinazione = idControllo;
        AzzeraStato();
        // A window that cannot be made would otherwise switch for ever.
        if (!EseguiModale()) m_bCambio = false;
    } while (m_bCambio);
    m_pDestinazione = nullptr;
    // The field may have been destroyed while the pad was running, so its handle is tested before
    // it gets the focus back.
    if (::IsWindow(destinazione->m_hWnd)) destinazione->SetFocus();
    return true;
}

void CTouchPad::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_TOUCHPAD_SOTTO, m_CampoSotto);
    DDX_Control(pDX, IDC_TOUCHPAD_SOPRA, m_CampoSopra);
}

void CTouchPad::PreSubclassWindow()
{
    if (!m_bTrasparente) ModifyStyle(0, WS_DLGFRAME);
    CDialog::PreSubclassWindow();
}

// Reading, typing and evaluating go through this choice, so they act on the display field that
// OnInitDialog made visible.
CEdit* CTouchPad::CampoInUso() { return m_bSopraInUso ? &m_CampoSopra : &m_CampoSotto; }

void CTouchPad::MostraControllo(int id, bool mostra)
{
    if (CWnd* controllo = GetDlgItem(id)) controllo->ShowWindow(mostra ? SW_SHOW : SW_HIDE);
}

BOOL CTouchPad::OnInitDialog()
{
    CDialog::OnInitDialog();
    const CSize schermo(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    CRect finestra;
    GetWindowRect(&finestra);

    if (m_pDestinazione) {
        const int larghezza = m_bAlfabetico ? LARGHEZZA_ALFABETICA : LARGHEZZA_NUMERICA;
        const int altezza = ALTEZZA_PAD;
        // The alphabetic pad is twice as wide as the template, so the text fields are stretched
        // over the whole width; its value boxes stay hidden.
        if (m_bAlfabetico) {
            m_CampoSopra.MoveWindow(0, 0, LARGHEZZA_ALFABETICA, ALTEZZA_CAMPO);
            m_CampoSotto.MoveWindow(0, altezza - ALTEZZA_CAMPO, LARGHEZZA_ALFABETICA, ALTEZZA_CAMPO);
        }
        int x = 0, y = finestra.top;
        m_bSopraInUso = true;
        if (m_bDisponi) {
            CRect campo;
            m_pDestinazione->GetWindowRect(&campo);
            x = campo.left;
            y = campo.top;
            // On a screen 1080 high, a field 20 high at 900 would push the pad down to 1271. It
            // moves up by 371 - 20 to 549 and ends at 920, the field's own lower edge.
            if (y + altezza > schermo.cy) {
                // Drawn upwards: the lower display field lies over the clicked field.
                y -= altezza - campo.Height();
                m_bSopraInUso = false;
            }
            // Keeps the right edge on the screen by sliding the pad left.
            if (x + larghezza > schermo.cx) x = schermo.cx - larghezza;
        } else {
            x = (schermo.cx - larghezza) / 2;
        }
        MostraControllo(IDC_TOUCHPAD_SOPRA, m_bSopraInUso);
        MostraControllo(IDC_TOUCHPAD_VALORE_SOPRA, m_bSopraInUso && !m_bAlfabetico);
        MostraControllo(IDC_TOUCHPAD_SOTTO, !m_bSopraInUso);
        MostraControllo(IDC_TOUCHPAD_VALORE_SOTTO, !m_bSopraInUso && !m_bAlfabetico);
        ImpostaRettangoloFinestra(this, CRect(x, y, x + larghezza, y + altezza));
    } else {
        for (int id : {IDC_TOUCHPAD_SOPRA, IDC_TOUCHPAD_VALORE_SOPRA, IDC_TOUCHPAD_SOTTO, IDC_TOUCHPAD_VALORE_SOTTO})
            MostraControllo(id, false);
        CenterWindow();
    }

    // Taken after the window has its final place: PreparaSuperfici sizes its bitmaps by this
    // rectangle and, for a transparent pad, copies that part of the screen.
    GetWindowRect(&m_rcFinestra);
    PreparaSuperfici();
    CRect area = m_rcFinestra;
    ScreenToClient(&area);
    // The 24 pixel strips above and below leave room for the 20 pixel display fields; 371 - 48 =
    // 323 pixels remain for the keys.
    area.top += MARGINE_AREA;
    area.bottom -= MARGINE_AREA;
    m_rcTasti = area;

    DisegnaTasti();

    if (m_pDestinazione) {
        CString testo;
        // After a layout switch the field still has its old text, so the text kept by OnOK is used
        // instead.
        if (m_bCambio) testo = m_strTestoTenuto;
        else m_pDestinazione->GetWindowText(testo);
        CEdit* campo = CampoInUso();
        campo->SetWindowText(testo);
        // The field reports its change itself; evaluate once more in case it did not.
        OnCambioTesto();
        campo->SetFocus();
        campo->SetSel(0, -1);
    }
    // Cleared only now, because the choice of the text above depends on it.
    m_bCambio = false;
    // FALSE tells the dialog manager not to move the focus, which would undo the SetFocus above.
    return FALSE;
}

void CTouchPad::PreparaSuperfici()
{
    RilasciaSuperfici();
    const int larghezza = m_rcFinestra.Width(), altezza = m_rcFinestra.Height();
    if (larghezza <= 0 || altezza <= 0) return;
    m_dcSfondo.CreateCompatibleDC(nullptr);
    // Stays false for an opaque pad and also when the screen copy fails; in both cases a newly
    // made bitmap serves as the background.
    bool copiato = false;
    if (m_bTrasparente) {
        if (HBITMAP foto = CopiaSchermo(m_rcFinestra)) copiato = m_bmpSfondo.Attach(foto) != FALSE;
    }
    if (!copiato) m_bmpSfondo.CreateCompatibleBitmap(&m_dcSfondo, larghezza, altezza);
    m_pBmpSfondoPrima = m_dcSfondo.SelectObject(&m_bmpSfondo);
    if (!copiato) m_dcSfondo.FillSolidRect(0, 0, larghezza, altezza, ::GetSysColor(COLOR_BTNFACE));
    m_dcSuperficie.CreateCompatibleDC(nullptr);
    m_bmpSuperficie.CreateCompatibleBitmap(&m_dcSfondo, larghezza, altezza);
    m_pBmpSuperficiePrima = m_dcSuperficie.SelectObject(&m_bmpSuperficie);
}

// Can be called repeatedly: the handles are tested and the saved pointers reset. The original
// bitmaps go back into the contexts first, because GDI does not delete a bitmap that is still
// selected.
void CTouchPad::RilasciaSuperfici()
{
    if (m_dcSfondo.GetSafeHdc()) {
        if (m_pBmpSfondoPrima) m_dcSfondo.SelectObject(m_pBmpSfondoPrima);
        m_dcSfondo.DeleteDC();
    }
    if (m_dcSuperficie.GetSafeHdc()) {
        if (m_pBmpSuperficiePrima) m_dcSuperficie.SelectObject(m_pBmpSuperficiePrima);
        m_dcSuperficie.DeleteDC();
    }
    m_pBmpSfondoPrima = m_pBmpSuperficiePrima = nullptr;
    m_bmpSfondo.DeleteObject();
    m_bmpSuperficie.DeleteObject();
}

BOOL CTouchPad::DestroyWindow()
{
    // The timers belong to the window, so they are stopped while its handle still exists.
    KillTimer(TIMER_TOUCHPAD_ATTESA);
    KillTimer(TIMER_TOUCHPAD_RIPETIZIONE);
    RilasciaSuperfici();
    return CDialog::DestroyWindow();
}

// Mouse messages are seen here before they reach the child windows, so a press is handled even
// when it lands on a display field. Each message still goes on to the base class afterwards.
BOOL CTouchPad::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg && m_hWnd) {
        // The second of two quick taps arrives as a double click instead of a button-down; without
        // this case it would be lost.
        if (pMsg->message == WM_LBUTTONDOWN || pMsg->message == WM_LBUTTONDBLCLK) {
            CPoint punto(GET_X_LPARAM(pMsg->lParam), GET_Y_LPARAM(pMsg->lParam));
            if (pMsg->hwnd && pMsg->hwnd != m_hWnd) {
                // A press on a display field, in that field's coordinates.
                if (CWnd* campo = CWnd::FromHandle(pMsg->hwnd)) campo->ClientToScreen(&punto);
                ScreenToClient(&punto);
            }
            int colonna = -1, riga = -1;
            if (InAreaTasti(punto)) {
                if (TastoSulPunto(punto, colonna, riga)) {
                    // Drawing the old highlight again removes it, so this has to come before
                    // m_ptPremuto changes. The new position is stored before PremiTasto because
                    // OnOK flashes the key found there.
                    EvidenziaTasto(m_ptPremuto.x, m_ptPremuto.y);
                    m_ptPremuto = CPoint(colonna, riga);
                    EvidenziaTasto(colonna, riga);
                    PremiTasto();
                    if (m_bBeep) Beep(1000, 50);
                    // A key that closed the pad does not repeat.
                    if (m_hWnd && !Terminato()) SetTimer(TIMER_TOUCHPAD_ATTESA, 500);
                }
            } else {
                // A press outside the key area removes the highlight and forgets the key.
                EvidenziaTasto(m_ptPremuto.x, m_ptPremuto.y);
                m_ptPremuto = CPoint(-1, -1);
            }
        } else if (pMsg->message == WM_LBUTTONUP) {
            // Both timers are stopped, since the release may come before or after repeating has
            // begun.
            KillTimer(TIMER_TOUCHPAD_ATTESA);
            KillTimer(TIMER_TOUCHPAD_RIPETIZIONE);
            EvidenziaTasto(m_ptPremuto.x, m_ptPremuto.y);
            m_ptPremuto = CPoint(-1, -1);
        }
    }
    return CDialog::PreTranslateMessage(pMsg);
}

// Held for one second, a key acts at once, waits 500 ms, then repeats about every 100 ms, from
// roughly 600 ms on. The waiting timer must be killed because a Windows timer keeps firing until
// then.
void CTouchPad::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == TIMER_TOUCHPAD_ATTESA) {
        // The finger rested: the key repeats.
        KillTimer(TIMER_TOUCHPAD_ATTESA);
        SetTimer(TIMER_TOUCHPAD_RIPETIZIONE, 100);
        return;
    }
    if (nIDEvent == TIMER_TOUCHPAD_RIPETIZIONE) {
        PremiTasto();
        return;
    }
    CDialog::OnTimer(nIDEvent);
}

void CTouchPad::DisegnaEvidenza(CDC& dc, int colonna, int riga)
{
    if (colonna < 0 || riga < 0) return;
    CPen penna(PS_SOLID, 1, RGB(255, 255, 255));
    CBrush pennello(RGB(255, 255, 255));
    CPen* pennaPrima = dc.SelectObject(&penna);
    CBrush* pennelloPrimo = dc.SelectObject(&pennello);
    // XOR with white inverts the pixels, so the same ellipse drawn twice restores them. Calls must
    // therefore come in pairs, one to show and one to remove.
    const int modoPrima = dc.SetROP2(R2_XORPEN);
    const CRect tasto = RettangoloTasto(true, colonna, riga);
    dc.Ellipse(&tasto);
    dc.SetROP2(modoPrima);
    dc.SelectObject(pennelloPrimo);
    dc.SelectObject(pennaPrima);
}

void CTouchPad::EvidenziaTasto(int colonna, int riga)
{
    if (colonna < 0 || riga < 0 || !m_hWnd) return;
    CClientDC dc(this);
    DisegnaEvidenza(dc, colonna, riga);
}

// The text is evaluated in both layouts, but the result is displayed only in the numeric one,
// which has a visible value box.
void CTouchPad::OnCambioTesto()
{
    if (!m_hWnd) return;
    CString testo;
    CampoInUso()->GetWindowText(testo);
    const CString valore = ValutaTesto(testo);
    if (!m_bAlfabetico) SetDlgItemText(m_bSopraInUso ? IDC_TOUCHPAD_VALORE_SOPRA : IDC_TOUCHPAD_VALORE_SOTTO, valore);
}

void CTouchPad::OnOK()
{
    if (!m_pDestinazione) {
        // The preview has no field to fill.
        m_bCambio = false;
        EndDialog(IDOK);
        return;
    }
    CString testoCampo, testo;
    CampoInUso()->GetWindowText(testoCampo);
    // Refused text leaves the pad open. The key blinks for about 10 * 20 = 200 ms, and the twenty
    // XOR drawings, an even number, leave the highlight as it was.
    if (!TestoDaConfermare(testoCampo, testo)) {
        if (m_bBeep) Beep(100, 50);
        for (int i = 0; i < 10; ++i) {
            EvidenziaTasto(m_ptPremuto.x, m_ptPremuto.y);
            Sleep(10);
            EvidenziaTasto(m_ptPremuto.x, m_ptPremuto.y);
            Sleep(10);
        }
        return;
    }
    // For a layout switch the text is kept for the next pass of the loop in Apri, and the
    // destination field is not touched yet.
    if (m_bCambio) {
        m_strTestoTenuto = testo;
        m_bAlfabetico = !m_bAlfabetico;
    } else {
        m_pDestinazione->SetWindowText(testo);
    }
    EndDialog(IDOK);
}

void CTouchPad::InviaTastoCampo(int virtualKey)
{
    CEdit* campo = CampoInUso();
    if (campo->m_hWnd) PostaTastoPremuto(campo->m_hWnd, virtualKey);
}

void CTouchPad::SostituisciSelezioneCampo(const CString& testo)
{
    CEdit* campo = CampoInUso();
    // FALSE makes the replacement one that the edit control cannot undo.
    if (campo->m_hWnd) campo->ReplaceSel(testo, FALSE);
}

// Takes the same path as the dialog's OK, so the text check and the layout switch apply here too.
void CTouchPad::Conferma() { OnOK(); }

void CTouchPad::Annulla() { OnCancel(); }

void CTouchPad::RidisegnaTasti()
{
    if (m_hWnd) DisegnaTasti();
}

void CTouchPad::DisegnaTastiPredefiniti(CDC& dc, int larghezza, int altezza)
{
    // Without an image the keys are plain grey plates on white (white becomes transparent).
    dc.FillSolidRect(0, 0, larghezza, altezza, RGB(255, 255, 255));
    CPen bordo(PS_SOLID, 1, RGB(96, 96, 96));
    CBrush piastra(RGB(208, 208, 208));
    CPen* pennaPrima = dc.SelectObject(&bordo);
    CBrush* pennelloPrimo = dc.SelectObject(&piastra);
    for (int c = 0; c < Colonne(); ++c)
        for (int r = 0; r < TOUCHPAD_RIGHE; ++r) {
            // A plate is left out when the key has neither caption nor code; in the alphabetic
            // layout it must also lack Shift and AltGr captions.
            if (DidascaliaTasto(c, r).IsEmpty() && CodiceTasto(c, r) == 0 &&
                (!m_bAlfabetico || (m_Layout.didascalieShift[c][r].IsEmpty() && m_Layout.didascalieAltGr[c][r].IsEmpty())))
                continue;
            CRect tasto = RettangoloTasto(true, c, r);
            // The rectangle is in window coordinates, while this bitmap starts at the corner of
            // the key area.
            tasto.OffsetRect(-m_rcTasti.left, -m_rcTasti.top);
            dc.RoundRect(&tasto, CPoint(10, 10));
        }
    dc.SelectObject(pennelloPrimo);
    dc.SelectObject(pennaPrima);
}

// Builds the finished picture in stages: key image or default plates, captions on top, conversion
// to an image whose white is transparent, then that image over a fresh copy of the background in
// m_dcSuperficie. OnPaint merely copies the result, so a change of captions shows only after this
// has run.
void CTouchPad::DisegnaTasti()
{
    if (!m_hWnd || !m_dcSuperficie.GetSafeHdc()) return;
    const CString percorso = m_bAlfabetico ? m_Layout.immagineAlfabetica : m_Layout.immagineNumerica;
    CxImageZev immagine;
    const bool caricata = !percorso.IsEmpty() && immagine.Carica(percorso) != 0 && immagine.IsValid();

    CDC dc;
    dc.CreateCompatibleDC(&m_dcSuperficie);
    CBitmap bitmap;
    // The size of the key grid is the default; a loaded image brings its own size instead.
    int larghezza = Colonne() * m_nLarghezzaTasto, altezza = TOUCHPAD_RIGHE * m_nAltezzaTasto;
    if (caricata) {
        larghezza = static_cast<int>(immagine.GetWidth());
        altezza = static_cast<int>(immagine.GetHeight());
        bitmap.Attach(immagine.MakeBitmap(m_dcSuperficie.GetSafeHdc()));
    }
    if (!bitmap.GetSafeHandle()) bitmap.CreateCompatibleBitmap(&m_dcSuperficie, larghezza, altezza);
    CBitmap* bitmapPrima = dc.SelectObject(&bitmap);
    if (!caricata) DisegnaTastiPredefiniti(dc, larghezza, altezza);

    CFont grande, piccolo;
    // A negative height asks for the character height rather than the cell height, here 26 and 20
    // units.
    grande.CreateFont(-26, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
    piccolo.CreateFont(-20, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
    CPen bianca(PS_SOLID, 1, RGB(255, 255, 255));
    CBrush bianco(RGB(255, 255, 255));
    CFont* fontPrima = dc.SelectObject(&piccolo);
    CPen* pennaPrima = dc.SelectObject(&bianca);
    CBrush* pennelloPrimo = dc.SelectObject(&bianco);
    dc.SetTextColor(RGB(0, 0, 0));
    dc.SetBkMode(TRANSPARENT);

    const bool anteprima = m_pDestinazione == nullptr;
    const int W = m_nLarghezzaTasto, H = m_nAltezzaTasto;
    if (m_bAlfabetico) {
        for (int c = 0; c < TOUCHPAD_COLONNE_ALFA; ++c)
            for (int r = 0; r < TOUCHPAD_RIGHE; ++r) {
                const bool vuoto = m_Layout.didascalieAlfa[c][r].IsEmpty() && m_Layout.didascalieShift[c][r].IsEmpty() &&
                                   m_Layout.didascalieAltGr[c][r].IsEmpty() && m_Layout.codiciAlfa[c][r] == 0;
                if (vuoto) {
                    // Paints out a key that the image shows but the layout does not use; the white
                    // turns transparent further down.
                    dc.FillSolidRect(c * W, r * H, W - 2, H - 2, RGB(255, 255, 255));
                    continue;
                }
                CRect spazio = RettangoloTasto(false, c, r);
                dc.SelectObject(&piccolo);
                dc.DrawText(TestoTastoAlfa(c, r, anteprima), &spazio, DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);
            }
    } else {
        for (int c = 0; c < TOUCHPAD_COLONNE_NUM; ++c)
            for (int r = 0; r < TOUCHPAD_RIGHE; ++r) {
                const CString& didascalia = m_Layout.didascalieNum[c][r];
                if (didascalia.IsEmpty()) continue;
                CRect spazio = RettangoloTasto(false, c, r);
                // Up to three characters, such as "Esc", fit on one centred line in the large
                // font; "Enter", with five, gets the small font and may wrap.
                if (didascalia.GetLength() <= 3) {
                    dc.SelectObject(&grande);
                    dc.DrawText(didascalia, &spazio, DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX);
                } else {
                    dc.SelectObject(&piccolo);
                    dc.DrawText(didascalia, &spazio, DT_CENTER | DT_WORDBREAK | DT_NOPREFIX);
                }
            }
    }
    dc.SelectObject(pennelloPrimo);
    dc.SelectObject(pennaPrima);
    dc.SelectObject(fontPrima);
    // The bitmap has to leave the context before its pixels are read below, as GetDIBits requires.
    // The pens, brushes and fonts were deselected because they are deleted at the end of this
    // method.
    dc.SelectObject(bitmapPrima);

    immagine.CreateFromHBITMAP(static_cast<HBITMAP>(bitmap.GetSafeHandle()));
    RGBQUAD bianca4{255, 255, 255, 0};
    // CxImage applies transparency once the index is not negative; the colour set next is the one
    // it compares in true-colour images.
    immagine.SetTransIndex(0);
    immagine.SetTransColor(bianca4);
    if (m_bTrasparente) {
        immagine.AlphaCreate();
        // Opacity covers the whole key image: 0 makes it invisible, 128 about half see-through,
        // 255 solid.
        immagine.AlphaSet(static_cast<BYTE>(std::clamp(m_nOpacita, 0, 255)));
    }

    // The new picture contains no highlight. If the old position were kept, the next
    // EvidenziaTasto meant to remove it would draw it instead.
    m_ptPremuto = CPoint(-1, -1);
    m_dcSuperficie.BitBlt(0, 0, m_rcFinestra.Width(), m_rcFinestra.Height(), &m_dcSfondo, 0, 0, SRCCOPY);
    immagine.Draw(m_dcSuperficie.GetSafeHdc(), 0, m_rcTasti.top);
    // No background erase is needed, since OnPaint covers the window from the surface; this avoids
    // flicker.
    Invalidate(FALSE);
}

void CTouchPad::OnPaint()
{
    CPaintDC dc(this);
    if (m_dcSuperficie.GetSafeHdc())
        dc.BitBlt(0, 0, m_rcFinestra.Width(), m_rcFinestra.Height(), &m_dcSuperficie, 0, 0, SRCCOPY);
    // Drawn after the copy, because XOR needs pixels without a highlight. Both are clipped to the
    // same invalid region, so a partial repaint stays consistent; a negative position draws
    // nothing.
    DisegnaEvidenza(dc, m_ptAltGr.x, m_ptAltGr.y);
}
