/*
 * Shows the progress of long work in a modeless window that the work itself drives. Apri creates
 * the window or adjusts the open one, Avanza moves the bar and text, and Ridisegna limits how
 * often they are painted. Chiudi destroys the window but keeps message, range, position and
 * animation number, from which Riapri builds it again. EscPremuto is polled by the work and also
 * handles waiting window events.
 */
#include "ui/DialogoAvanzamento.h"

#include <algorithm>
#include <climits>

#include "integration/Traduzione.h"
#include "platform/ui/Animazione.h"
#include "platform/ui/CWinApp.h"
#include "platform/ui/ControlliComuni.h"
#include "platform/ui/DimensioneFinestra.h"
#include "platform/ui/FinestreMessaggi.h"
#include "platform/ui/PompaMessaggi.h"
#include "ui/ModelliDialoghiCondivisi.h"

namespace {

// The magnitude of a range, without overflow for the most negative int.
int Modulo(int v) { return v == INT_MIN ? INT_MAX : (v < 0 ? -v : v); }

// Narrows a child's width (the window lost that much to the right).
void Restringi(CWnd* dialogo, int id, int di)
{
    CWnd* c = dialogo->GetDlgItem(id);
    if (!c) return;
    CRect r;
    c->GetWindowRect(&r);
    dialogo->ScreenToClient(&r);
    // Clamped at zero, so a control narrower than the cut does not get a negative width.
    c->MoveWindow(r.left, r.top, std::max(0, r.Width() - di), r.Height(), FALSE);
}

} // namespace

CDialogoAvanzamento::CDialogoAvanzamento(CWnd* pParent) : CDialogoBase(IDD_AVANZAMENTO, pParent)
{
    // Done before Apri can create the window, since a dialog whose template names an unregistered
    // control class fails to open.
    RegistraClasseAnimazione();
}

CDialogoAvanzamento::~CDialogoAvanzamento() { Chiudi(); }

void CDialogoAvanzamento::Apri(int range, const char* messaggio, int animazione)
{
    if (!m_bAperto) {
        // On failure m_bAperto stays FALSE, so later calls to Avanza only store the position and
        // the work goes on without a window.
        if (!m_hWnd && !CreateIndirect(ModelloAvanzamento(), AfxGetMainWnd())) return;
        // Above every other window it would hide a message box shown while it works.
        CediAiMessaggi(this);
        CRect r;
        GetWindowRect(&r);
        if (animazione == 0) {
            // Without the animation 32 pixels go from each side, 64 in all, which is why the
            // children below are narrowed by 64.
            r.DeflateRect(32, 0);
            for (int id : {IDC_MESSAGGIO_AVANZAMENTO, IDC_BARRA_AVANZAMENTO, IDC_SUGGERIMENTO_ESC}) Restringi(this, id, 64);
        }
        if (range < 0) {
            // Takes 8 pixels from top and bottom, 16 in all, when there is no Esc hint.
            r.top += 8;
            r.bottom -= 8;
        }
        ImpostaRettangoloFinestra(this, r);
        SetWindowPos(reinterpret_cast<const CWnd*>(HWND_TOPMOST), 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
        m_pBarra = static_cast<CProgressCtrl*>(GetDlgItem(IDC_BARRA_AVANZAMENTO));
    }
    if (animazione != 0) {
        m_pAnimazione = static_cast<CAnimateCtrl*>(GetDlgItem(IDC_ANIMAZIONE));
        if (m_pAnimazione) {
            // Play runs from the first frame to the last (0xFFFF) and repeats until stopped (-1).
            m_pAnimazione->ShowWindow(SW_SHOW);
            // Without the clip the control shows an activity: the window works on either way.
            if (m_pAnimazione->Open(static_cast<UINT>(animazione))) m_pAnimazione->Play(0, 0xFFFF, static_cast<UINT>(-1));
        }
    } else if (m_pAnimazione) {
        m_pAnimazione->Stop();
        m_pAnimazione->ShowWindow(SW_HIDE);
        m_pAnimazione = nullptr;
    }
    if (range != 0 && m_pBarra) {
        // A range of -500 gives a bar from 0 to 500; the sign only governs the hint and the
        // height.
        m_pBarra->SetRange32(0, Modulo(range));
        m_pBarra->SetPos(0);
    }
    if (CWnd* suggerimento = GetDlgItem(IDC_SUGGERIMENTO_ESC)) {
        if (range < 0) {
            suggerimento->ShowWindow(SW_HIDE);
        } else {
            suggerimento->SetWindowText(TraduciTesto("Premere ESC per interrompere"));
            suggerimento->ShowWindow(SW_SHOW);
        }
    }
    if (messaggio) {
        m_strMessaggio = messaggio;
        SetDlgItemText(IDC_MESSAGGIO_AVANZAMENTO, m_strMessaggio);
    }
    m_bAperto = TRUE;
    m_nRange = Modulo(range);
    m_nAnimazione = animazione;
    Ridisegna(true);
}

void CDialogoAvanzamento::ApriConId(int range, UINT idMessaggio, int animazione)
{
    Apri(range, TraduciStringa(idMessaggio), animazione);
}

void CDialogoAvanzamento::Avanza(int posizione, const char* messaggio)
{
    // Stored even while the window is closed, so that Riapri can show the latest position.
    m_nPosizione = posizione;
    if (!m_bAperto) return;
    if (m_pBarra) m_pBarra->SetPos(posizione);
    // The same text is not written again, which spares a repaint on each step of a tight loop.
    if (messaggio && m_strMessaggio != messaggio) {
        m_strMessaggio = messaggio;
        SetDlgItemText(IDC_MESSAGGIO_AVANZAMENTO, m_strMessaggio);
    }
    Ridisegna(false);
}

void CDialogoAvanzamento::Ridisegna(bool subito)
{
    const DWORD ora = GetTickCount();
    // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 it
    // gives 32 ms, still under the 50 ms limit. The flag lets the first repaint through whatever
    // the clock says.
    if (!subito && m_bRidisegnato && ora - m_nUltimoRidisegno < kIntervalloRidisegno) return;
    m_nUltimoRidisegno = ora;
    m_bRidisegnato = true;
    if (subito) Invalidate();
    // UpdateWindow paints at once, without waiting for the message loop, which the running work
    // may not reach for a while.
    if (m_pBarra) m_pBarra->UpdateWindow();
    if (CWnd* testo = GetDlgItem(IDC_MESSAGGIO_AVANZAMENTO)) testo->UpdateWindow();
    AggiornaAnimazione();
    if (subito) UpdateWindow();
}

void CDialogoAvanzamento::Chiudi()
{
    if (!m_bAperto) return;
    if (m_pAnimazione) m_pAnimazione->Stop();
    if (m_hWnd) {
        ShowWindow(SW_HIDE);
        DestroyWindow();
    }
    m_bAperto = FALSE;
    // These point to children that went with the window; cleared, they make later calls skip them
    // until Apri looks them up again.
    m_pAnimazione = nullptr;
    m_pBarra = nullptr;
    m_bRidisegnato = false;
}

void CDialogoAvanzamento::MostraPrimaDelLavoro()
{
    if (m_bAperto) ElaboraMessaggiFinoAllaVista(m_hWnd, kAttesaSulloSchermo);
}

void CDialogoAvanzamento::Riapri()
{
    if (m_nRange <= 0) return;
    // Apri assigns m_strMessaggio from its argument, so it gets a copy and not a pointer into the
    // string being replaced.
    const CString messaggio = m_strMessaggio;
    Apri(m_nRange, messaggio, m_nAnimazione);
    // Must follow Apri, which sets the bar back to zero but leaves m_nPosizione alone.
    Avanza(m_nPosizione);
}

void CDialogoAvanzamento::AggiornaAnimazione()
{
    if (m_bAperto && m_pAnimazione) m_pAnimazione->UpdateWindow();
}

void CDialogoAvanzamento::DimenticaEsc()
{
    // Reading the key clears its "pressed since" bit; a key still held keeps counting.
    if (!(GetKeyState(VK_ESCAPE) & 0x8000)) GetAsyncKeyState(VK_ESCAPE);
}

bool CDialogoAvanzamento::EscPremuto()
{
    // Static, so all callers share one interval, whichever window is open.
    static DWORD ultimo = 0;
    static bool primo = true;
    const DWORD ora = GetTickCount();
    if (primo || ora - ultimo >= kIntervalloRidisegno) {
        primo = false;
        ultimo = ora;
        // Input is dropped (its keys still reach the key state): no command or edit runs
        // inside the work.
        ElaboraMessaggiSenzaInput();
    }
    // The low bit means pressed since the last read, and reading clears it: a press is reported
    // once, so the caller must act on the first true.
    return (GetAsyncKeyState(VK_ESCAPE) & 1) != 0;
}
