/*
 * Shows a set of dialog pages in one window, either under tabs with OK, Cancel and Apply or as a
 * wizard. CreaFoglio sizes and builds the window from the page templates, and Attiva creates a
 * page's window when it is first needed and switches between pages. Buttons, keys and tab
 * notifications end in a few methods that ask the active page before moving on or closing.
 * EndDialog leaves the result and a finished flag that DoModal reads. The pages are the caller's
 * objects: the sheet keeps pointers and does not delete them.
 */
#include "platform/ui/CPropertySheet.h"

#include <algorithm>

#include <QEventLoop>
#include <QWidget>

#include "platform/ui/ControlliComuni.h"
#include "platform/ui/Schermo.h"
#include "platform/ui/detail/Controlli.h"

using namespace ui;

// ---- CPropertyPage ----

IMPLEMENT_DYNAMIC(CPropertyPage, CDialog)

CPropertyPage::CPropertyPage(UINT nIDTemplate, UINT nIDCaption) : CDialog(nIDTemplate)
{
    // With no caption id the text stays empty, and the tab takes the title of the page's template.
    if (nIDCaption) m_strCaption.LoadString(nIDCaption);
}

// Returning FALSE refuses activation, and Attiva then goes back to the previous page. DoModal sets
// the first-time flag again at its end, so a sheet run twice starts afresh.
BOOL CPropertyPage::OnSetActive()
{
    // Shown again: the members are shown again.
    if (m_bFirstSetActive)
        m_bFirstSetActive = FALSE;
    else
        UpdateData(FALSE);
    return TRUE;
}

// UpdateData copies the controls into the members and answers FALSE when a value does not
// validate. That FALSE is what holds the user on the page at a tab change, Next, OK or Apply.
BOOL CPropertyPage::OnKillActive() { return UpdateData(TRUE); }
BOOL CPropertyPage::OnApply()
{
    // Routed through OnOK so that a page overriding just that method still takes part in OK and
    // Apply.
    OnOK();
    return TRUE;
}
void CPropertyPage::OnReset() { OnCancel(); }
BOOL CPropertyPage::OnQueryCancel() { return TRUE; }
// In both directions 0 means the neighbouring page, -1 means stay, and another value is the
// template id of the page to go to.
LRESULT CPropertyPage::OnWizardBack() { return 0; }
LRESULT CPropertyPage::OnWizardNext() { return 0; }
BOOL CPropertyPage::OnWizardFinish() { return TRUE; }
// Left empty because the dialog's own version would end the dialog, and closing is the sheet's
// business. OnCancel is empty for the same reason.
void CPropertyPage::OnOK() {}
void CPropertyPage::OnCancel() {}

// The mark is kept per page, so clearing it on one page leaves Apply enabled while another page is
// still marked.
void CPropertyPage::SetModified(BOOL bChanged)
{
    m_modificata = bChanged;
    if (m_foglio) m_foglio->AggiornaApplica();
}

// Meant for changes that can no longer be undone. With Cancel disabled, Escape does nothing
// either, since PressButton refuses a disabled button.
void CPropertyPage::CancelToClose()
{
    if (!m_foglio) return;
    if (CWnd* ok = m_foglio->GetDlgItem(IDOK)) ok->SetWindowText("Close");
    if (CWnd* annulla = m_foglio->GetDlgItem(IDCANCEL)) annulla->EnableWindow(FALSE);
}

// ---- CPropertySheet ----

IMPLEMENT_DYNAMIC(CPropertySheet, CWnd)

namespace {

// These are pixels, added to page sizes that MapDialogRect has already converted from dialog
// units.
constexpr int kMargine = 7;
constexpr int kLarghezzaPulsante = 75;
constexpr int kAltezzaPulsante = 23;

} // namespace

CPropertySheet::CPropertySheet() = default;

CPropertySheet::CPropertySheet(UINT nIDCaption, CWnd* pParentWnd, UINT iSelectPage)
    : m_pParentWnd(pParentWnd), m_iniziale(iSelectPage)
{
    m_titolo.LoadString(nIDCaption);
}

CPropertySheet::CPropertySheet(LPCTSTR pszCaption, CWnd* pParentWnd, UINT iSelectPage)
    : m_titolo(pszCaption), m_pParentWnd(pParentWnd), m_iniziale(iSelectPage)
{
}

CPropertySheet::~CPropertySheet()
{
    if (m_hWnd && ::IsWindow(m_hWnd)) DestroyWindow();
    // A page that has since been added to another sheet keeps its link to that one.
    for (CPropertyPage* p : m_pagine)
        if (p->m_foglio == this) p->m_foglio = nullptr;
}

void CPropertySheet::AddPage(CPropertyPage* pPage)
{
    if (!pPage) return;
    pPage->m_foglio = this;
    m_pagine.push_back(pPage);
    // Before the window exists the page is just listed, and CreaFoglio makes its tab later. The
    // page is already in the list here, so its tab index is the count less one.
    if (m_hWnd && !IsWizard()) {
        CString t = pPage->m_strCaption;
        if (t.IsEmpty()) {
            if (const ModelloDialogo* m = pPage->Modello()) t = m->titolo;
        }
        GetTabControl()->InsertItem(GetPageCount() - 1, t);
    }
}

// A page that is not in the list gives index -1, which the other overload rejects.
void CPropertySheet::RemovePage(CPropertyPage* pPage) { RemovePage(GetPageIndex(pPage)); }

void CPropertySheet::RemovePage(int nPage)
{
    if (nPage < 0 || nPage >= GetPageCount()) return;
    CPropertyPage* p = m_pagine[static_cast<size_t>(nPage)];
    // Destroys the page's window; the page object stays with its owner.
    if (p->m_hWnd) p->DestroyWindow();
    m_pagine.erase(m_pagine.begin() + nPage);
    if (m_hWnd && !IsWizard()) GetTabControl()->DeleteItem(nPage);
    // Keeps m_attiva on the same page after the shift: with page 2 active, removing page 0 makes
    // it 1. When the active page goes, the index is cleared first, so that Attiva does not take
    // the page now in that place for the one being left. Removing the last of three activates page
    // 1.
    if (m_attiva == nPage) {
        m_attiva = -1;
        if (m_hWnd && !m_pagine.empty()) Attiva(std::min(nPage, GetPageCount() - 1), false);
    } else if (m_attiva > nPage) {
        --m_attiva;
    }
}

CPropertyPage* CPropertySheet::GetPage(int nPage) const
{
    return nPage >= 0 && nPage < GetPageCount() ? m_pagine[static_cast<size_t>(nPage)] : nullptr;
}

int CPropertySheet::GetPageIndex(CPropertyPage* pPage) const
{
    auto it = std::find(m_pagine.begin(), m_pagine.end(), pPage);
    return it == m_pagine.end() ? -1 : static_cast<int>(it - m_pagine.begin());
}

// While no page is active it answers with the one that would open first.
CPropertyPage* CPropertySheet::GetActivePage() const { return GetPage(m_attiva >= 0 ? m_attiva : static_cast<int>(m_iniziale)); }

// Looked up by id each time; a wizard has no tab control, so callers test for a wizard first.
CTabCtrl* CPropertySheet::GetTabControl() const { return static_cast<CTabCtrl*>(GetDlgItem(AFX_IDC_TAB_CONTROL)); }

void CPropertySheet::SetTitle(LPCTSTR lpszText, UINT)
{
    m_titolo = lpszText;
    if (m_hWnd) SetWindowText(lpszText);
}

// Fails when the window already exists or there are no pages. The state of an earlier run is reset
// first, so the same object can be shown again.
BOOL CPropertySheet::CreaFoglio(CWnd* pParentWnd, bool modale)
{
    if (m_hWnd || m_pagine.empty()) return FALSE;
    m_modale = modale;
    m_terminato = FALSE;
    m_risultato = -1;
    m_attiva = -1;
    // The largest page sets the room for all of them.
    CSize massimo(100, 50);
    // Template sizes are in dialog units and each page converts its own. Pages without a template
    // are passed over, and the area never falls below 100 by 50.
    for (CPropertyPage* p : m_pagine) {
        if (const ModelloDialogo* m = p->Modello()) {
            CRect r(0, 0, m->cx, m->cy);
            p->MapDialogRect(&r);
            massimo.cx = std::max(massimo.cx, r.Width());
            massimo.cy = std::max(massimo.cy, r.Height());
        }
    }
    const bool wizard = IsWizard();
    // Tabs take 28 pixels above the page and 4 around it. A 300 by 200 page lies at 11, 35 in a
    // client area of 322 by 276; in a wizard it lies at 7, 7 in one of 314 by 244.
    const int altoSchede = wizard ? 0 : 28;
    m_areaPagina = CRect(kMargine + (wizard ? 0 : 4), kMargine + altoSchede, 0, 0);
    m_areaPagina.right = m_areaPagina.left + massimo.cx;
    m_areaPagina.bottom = m_areaPagina.top + massimo.cy;
    const int larghezza = m_areaPagina.right + kMargine + (wizard ? 0 : 4);
    const int altezza = m_areaPagina.bottom + kMargine * 2 + kAltezzaPulsante + (wizard ? 0 : 4);
    CRect r(0, 0, larghezza, altezza);
    if (pParentWnd) {
        // Centred over its owner, as the system places a sheet.
        CRect g;
        pParentWnd->GetWindowRect(&g);
        // The maximum keeps a sheet larger than its owner from starting left of it or above it.
        // With an owner at 100 and a sheet 322 wide, a width of 800 gives 339, and a width of 200
        // gives 100 instead of 39.
        r.OffsetRect(std::max(g.left, g.left + (g.Width() - larghezza) / 2), std::max(g.top, g.top + (g.Height() - altezza) / 2));
    }
    m_pParentWnd = pParentWnd;
    if (!CreateEx(WS_EX_CONTROLPARENT, "#32770", m_titolo, WS_POPUP | WS_CAPTION | WS_SYSMENU, r, pParentWnd, 0)) return FALSE;
    // Page area and buttons are placed once from these numbers, so the window must not be resized.
    if (QWidget* w = Widget()) w->setFixedSize(larghezza, altezza);
    // The frame corner at the centred place, the whole frame kept on the screen's free area, as
    // the dialogs are placed.
    PiazzaCorniceSulloSchermo(*this, r.left, r.top);
    if (!wizard) {
        CTabCtrl* schede = new CTabCtrl;
        schede->Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP,
                       CRect(kMargine, kMargine, larghezza - kMargine, m_areaPagina.bottom + 4), this, AFX_IDC_TAB_CONTROL);
        for (int i = 0; i < GetPageCount(); ++i) {
            CString t = m_pagine[static_cast<size_t>(i)]->m_strCaption;
            if (t.IsEmpty()) {
                if (const ModelloDialogo* m = m_pagine[static_cast<size_t>(i)]->Modello()) t = m->titolo;
            }
            schede->InsertItem(i, t);
        }
        // The control is owned by its window: freed when the window goes.
        schede->Detach();
        delete schede;
    }
    struct Pulsante
    {
        int id;
        const char* testo;
        bool mostra;
    };
    std::vector<Pulsante> pulsanti;
    // The system's own buttons in the program's language, as the message boxes have them.
    if (wizard)
        pulsanti = {{ID_WIZBACK, "< &Indietro", true}, {ID_WIZNEXT, "&Avanti >", true}, {ID_WIZFINISH, "Fine", false},
                    {IDCANCEL, "Annulla", true}, {IDHELP, "&Guida", (m_psh.dwFlags & PSH_HASHELP) != 0}};
    else
        pulsanti = {{IDOK, "OK", true}, {IDCANCEL, "Annulla", true}, {ID_APPLY_NOW, "A&pplica", !(m_psh.dwFlags & PSH_NOAPPLYNOW)},
                    {IDHELP, "&Guida", (m_psh.dwFlags & PSH_HASHELP) != 0}};
    // The list is in reading order and is walked backwards from the right edge. In a sheet 322
    // wide without Help, Apply lands at 240, Cancel at 159 and OK at 78.
    int x = larghezza - kMargine - kLarghezzaPulsante;
    const int y = altezza - kMargine - kAltezzaPulsante;
    for (auto it = pulsanti.rbegin(); it != pulsanti.rend(); ++it) {
        // Finish is created even though it starts hidden, because SetWizardButtons later swaps it
        // with Next. Other buttons that are not wanted are not created at all.
        if (!it->mostra && it->id != ID_WIZFINISH) continue;
        const DWORD stile = WS_CHILD | WS_TABSTOP | (it->mostra ? WS_VISIBLE : 0) |
                            (it->id == IDOK || it->id == ID_WIZNEXT ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
        ::CreateWindowEx(0, "Button", it->testo, stile, x, y, kLarghezzaPulsante, kAltezzaPulsante, m_hWnd,
                         reinterpret_cast<HMENU>(static_cast<INT_PTR>(it->id)), nullptr, nullptr);
        // Finish takes the place of Next.
        if (it->id != ID_WIZFINISH) x -= kLarghezzaPulsante + 6;
    }
    if (CWnd* finish = GetDlgItem(ID_WIZFINISH)) {
        if (CWnd* next = GetDlgItem(ID_WIZNEXT)) {
            CRect rn;
            next->GetWindowRect(&rn);
            // GetWindowRect answers in screen coordinates, while MoveWindow wants those of the
            // parent.
            ScreenToClient(&rn);
            finish->MoveWindow(&rn);
        }
    }
    if (CWnd* applica = GetDlgItem(ID_APPLY_NOW)) applica->EnableWindow(FALSE);
    // An initial page beyond the end opens the last one.
    const int iniziale = std::clamp(static_cast<int>(m_iniziale), 0, GetPageCount() - 1);
    // The first page exists before OnInitDialog runs, so an override can reach its controls.
    Attiva(iniziale, false);
    OnInitDialog();
    // Flags set before the window existed, or by a page while it was being activated, were
    // remembered and take effect here.
    if (wizard) SetWizardButtons(m_pulsantiWizard);
    // The handlers just called may have destroyed the window, so success is tested and not
    // assumed.
    return ::IsWindow(m_hWnd);
}

BOOL CPropertySheet::OnInitDialog() { return TRUE; }

BOOL CPropertySheet::Create(CWnd* pParentWnd, DWORD, DWORD)
{
    if (!CreaFoglio(pParentWnd, false)) return FALSE;
    ShowWindow(SW_SHOW);
    return TRUE;
}

INT_PTR CPropertySheet::DoModal()
{
    CicloAnnidato annidato;
    CWnd* proprietario = ProprietarioModale(m_pParentWnd, this);
    HWND genitore = proprietario ? proprietario->m_hWnd : nullptr;
    if (!CreaFoglio(proprietario, true)) return -1;
    if (!genitore) ModaleSenzaProprietario(*this);
    // The owner is disabled before the sheet shows and enabled again before the sheet is
    // destroyed; otherwise the system would pass activation to some other window.
    const bool riabilita = DisabilitaProprietarioModale(*this, genitore);
    ShowWindow(SW_SHOW);
    // A page or OnInitDialog may already have called EndDialog while the sheet was being built. A
    // loop started after that would wait for a quit that has already gone by.
    if (!m_terminato && !AffidaFinestraModale(*this, 0)) {
        QEventLoop ciclo;
        m_ciclo = &ciclo;
        ciclo.exec();
        // The loop is a local object, so a later EndDialog must not find its address.
        m_ciclo = nullptr;
    }
    // A loop that stopped without EndDialog counts as a cancel.
    if (!m_terminato) EndDialog(IDCANCEL);
    if (riabilita && ::IsWindow(genitore)) ::EnableWindow(genitore, TRUE);
    // Copied before the steps that close and destroy the window, so what runs in them cannot
    // change the answer.
    const INT_PTR r = m_risultato;
    FinestraModaleChiusa(*this, 0, r);
    if (m_hWnd) DestroyWindow();
    for (CPropertyPage* p : m_pagine) p->m_bFirstSetActive = TRUE;
    ElaboraMessaggiInCoda();
    return r;
}

// Works before, during and without the local loop: the result and the flag are set in any case,
// and the loop is stopped if there is one. The window is only hidden here; DoModal destroys it
// once it has read the result.
void CPropertySheet::EndDialog(int nEndID)
{
    m_risultato = nEndID;
    m_terminato = TRUE;
    if (m_ciclo) static_cast<QEventLoop*>(m_ciclo)->quit();
    if (m_hWnd) ShowWindow(SW_HIDE);
}

// Switches pages in a fixed order: ask the old one, create the new one if needed, hide the old,
// move the index and tab, ask the new one, show it. Callers pass false for controllaUscita when
// the old page has already been asked or must not be able to object.
BOOL CPropertySheet::Attiva(int nPage, bool controllaUscita)
{
    CPropertyPage* nuova = GetPage(nPage);
    if (!nuova || !m_hWnd) return FALSE;
    CPropertyPage* vecchia = GetPage(m_attiva);
    // The active page is made again if it has lost its window; otherwise there is nothing to do.
    if (vecchia == nuova && vecchia->m_hWnd) return TRUE;
    if (vecchia && controllaUscita && vecchia->m_hWnd && !vecchia->OnKillActive()) return FALSE;
    if (!nuova->m_hWnd) {
        const ModelloDialogo* m = nuova->Modello();
        if (!m) return FALSE;
        ModelloDialogo figlio = *m;
        // The page's template describes a dialog of its own. Here it becomes a captionless child,
        // stays hidden until OnSetActive has agreed, and gets DS_CONTROL so that Tab moves through
        // its controls as part of the sheet.
        figlio.stile = (figlio.stile & ~(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_VISIBLE)) | WS_CHILD | DS_CONTROL;
        figlio.x = 0;
        figlio.y = 0;
        // Kept in the page because m_modelloInMemoria points to it; the local copy ends with this
        // block.
        nuova->m_copiaModello = figlio;
        nuova->m_modelloInMemoria = &nuova->m_copiaModello;
        nuova->m_foglio = this;
        if (!nuova->CreaDaModello(nuova->m_copiaModello, this, false)) return FALSE;
        nuova->MoveWindow(m_areaPagina.left, m_areaPagina.top, m_areaPagina.Width(), m_areaPagina.Height());
    }
    const int precedente = m_attiva;
    if (vecchia && vecchia->m_hWnd) vecchia->ShowWindow(SW_HIDE);
    // Set before OnSetActive, so that a page asking the sheet for the active page finds itself.
    m_attiva = nPage;
    if (CTabCtrl* t = IsWizard() ? nullptr : GetTabControl()) t->SetCurSel(nPage);
    // A refusal counts only when there is a previous page to return to, so the first page is shown
    // even if it refuses.
    if (!nuova->OnSetActive() && vecchia && vecchia->m_hWnd) {
        // A page that refuses to become active leaves the previous one where it was.
        m_attiva = precedente;
        if (CTabCtrl* t = IsWizard() ? nullptr : GetTabControl()) t->SetCurSel(precedente);
        vecchia->ShowWindow(SW_SHOW);
        return FALSE;
    }
    nuova->ShowWindow(SW_SHOW);
    if (!m_modale || m_hWnd) AggiornaApplica();
    return TRUE;
}

BOOL CPropertySheet::SetActivePage(int nPage)
{
    // Before the window exists the choice is just remembered for CreaFoglio.
    if (!m_hWnd) {
        if (nPage < 0 || nPage >= GetPageCount()) return FALSE;
        m_iniziale = static_cast<UINT>(nPage);
        return TRUE;
    }
    return Attiva(nPage, true);
}

void CPropertySheet::AggiornaApplica()
{
    CWnd* applica = m_hWnd ? GetDlgItem(ID_APPLY_NOW) : nullptr;
    // Wizards and sheets made with PSH_NOAPPLYNOW have no such button.
    if (!applica) return;
    bool modificata = false;
    for (CPropertyPage* p : m_pagine) modificata = modificata || p->m_modificata;
    applica->EnableWindow(modificata);
}

// The active page validates first, then the created pages apply in order. If page 1 of three
// refuses, page 0 has already applied, page 2 is not asked, and page 1 is shown. The modified
// marks are cleared only after a full success, so Apply stays available for another try.
BOOL CPropertySheet::Applica()
{
    CPropertyPage* attiva = GetPage(m_attiva);
    if (attiva && !attiva->OnKillActive()) return FALSE;
    // Every page that was made hears, in order; a refusal shows that page.
    for (int i = 0; i < GetPageCount(); ++i) {
        CPropertyPage* p = m_pagine[static_cast<size_t>(i)];
        // A page that was never opened has no controls the user could have changed.
        if (!p->m_hWnd) continue;
        if (!p->OnApply()) {
            Attiva(i, false);
            return FALSE;
        }
    }
    for (CPropertyPage* p : m_pagine) p->m_modificata = FALSE;
    AggiornaApplica();
    return TRUE;
}

void CPropertySheet::Annulla()
{
    CPropertyPage* attiva = GetPage(m_attiva);
    // The active page alone can stop the cancel; after that each page with a window is told to
    // reset.
    if (attiva && !attiva->OnQueryCancel()) return;
    for (CPropertyPage* p : m_pagine)
        if (p->m_hWnd) p->OnReset();
    EndDialog(IDCANCEL);
}

void CPropertySheet::Successiva()
{
    CPropertyPage* attiva = GetPage(m_attiva);
    // Asked before OnWizardNext, so that the handler works with members already updated from the
    // controls.
    if (!attiva || !attiva->OnKillActive()) return;
    const LRESULT r = attiva->OnWizardNext();
    if (r == -1) return;
    int destinazione = m_attiva + 1;
    if (r != 0) {
        // Starts as not found, so an id that matches no page leaves the wizard where it is.
        destinazione = -1;
        for (int i = 0; i < GetPageCount(); ++i)
            if (m_pagine[static_cast<size_t>(i)]->IdModello() == static_cast<UINT>(r)) destinazione = i;
    }
    // On the last page the next index equals the count and nothing happens.
    if (destinazione >= 0 && destinazione < GetPageCount()) Attiva(destinazione, false);
}

void CPropertySheet::Precedente()
{
    CPropertyPage* attiva = GetPage(m_attiva);
    if (!attiva) return;
    // OnKillActive is not called on the way back, so a value that would not validate does not hold
    // the user here.
    const LRESULT r = attiva->OnWizardBack();
    if (r == -1) return;
    int destinazione = m_attiva - 1;
    if (r != 0) {
        destinazione = -1;
        for (int i = 0; i < GetPageCount(); ++i)
            if (m_pagine[static_cast<size_t>(i)]->IdModello() == static_cast<UINT>(r)) destinazione = i;
    }
    if (destinazione >= 0 && destinazione < GetPageCount()) Attiva(destinazione, false);
}

void CPropertySheet::Fine()
{
    CPropertyPage* attiva = GetPage(m_attiva);
    // OnWizardFinish is the page's one chance to object, as OnKillActive is not called here
    // either.
    if (attiva && !attiva->OnWizardFinish()) return;
    EndDialog(ID_WIZFINISH);
}

void CPropertySheet::SetWizardButtons(DWORD dwFlags)
{
    // Remembered even without a window, for CreaFoglio to apply.
    m_pulsantiWizard = dwFlags;
    if (!m_hWnd) return;
    CWnd* back = GetDlgItem(ID_WIZBACK);
    CWnd* next = GetDlgItem(ID_WIZNEXT);
    CWnd* finish = GetDlgItem(ID_WIZFINISH);
    if (back) back->EnableWindow((dwFlags & PSWIZB_BACK) != 0);
    // Next and Finish share one place, so one is hidden when the other shows.
    // PSWIZB_DISABLEDFINISH gives a visible Finish that cannot be pressed.
    const bool fine = (dwFlags & (PSWIZB_FINISH | PSWIZB_DISABLEDFINISH)) != 0;
    if (next) {
        next->ShowWindow(fine ? SW_HIDE : SW_SHOW);
        next->EnableWindow((dwFlags & PSWIZB_NEXT) != 0);
    }
    if (finish) {
        finish->ShowWindow(fine ? SW_SHOW : SW_HIDE);
        finish->EnableWindow((dwFlags & PSWIZB_FINISH) != 0);
    }
}

void CPropertySheet::SetFinishText(LPCTSTR lpszText)
{
    if (CWnd* finish = GetDlgItem(ID_WIZFINISH)) {
        finish->SetWindowText(lpszText);
        // Naming the button also puts it in place of Next; the Back bit is carried over from the
        // last flags.
        SetWizardButtons(PSWIZB_FINISH | (m_pulsantiWizard & PSWIZB_BACK));
    }
}

BOOL CPropertySheet::PressButton(int nButton)
{
    // Indexed by the PSBTN_ values, so the order must match theirs.
    static const int id[] = {ID_WIZBACK, ID_WIZNEXT, ID_WIZFINISH, IDOK, ID_APPLY_NOW, IDCANCEL, IDHELP};
    if (nButton < 0 || nButton > PSBTN_HELP) return FALSE;
    HWND h = ::GetDlgItem(m_hWnd, id[nButton]);
    if (h && !::IsWindowEnabled(h)) return FALSE;
    // Takes the same path as a click, so a program's own handler for the button is heard here too.
    SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id[nButton]), BN_CLICKED), reinterpret_cast<LPARAM>(h));
    return TRUE;
}

BOOL CPropertySheet::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The sheet's own map first (a program may take over a button).
    if (CWnd::OnCommand(wParam, lParam)) return TRUE;
    if (HIWORD(wParam) != BN_CLICKED) return FALSE;
    switch (LOWORD(wParam)) {
    case IDOK:
        // A page that refuses keeps the sheet open.
        if (Applica()) EndDialog(IDOK);
        return TRUE;
    case IDCANCEL: Annulla(); return TRUE;
    case ID_APPLY_NOW: Applica(); return TRUE;
    case ID_WIZNEXT: Successiva(); return TRUE;
    case ID_WIZBACK: Precedente(); return TRUE;
    case ID_WIZFINISH: Fine(); return TRUE;
    case IDHELP:
        // Help belongs to the page being shown, so the command is passed on to it.
        if (CPropertyPage* p = GetPage(m_attiva)) p->SendMessage(WM_COMMAND, MAKEWPARAM(IDHELP, BN_CLICKED), 0);
        return TRUE;
    default: return FALSE;
    }
}

BOOL CPropertySheet::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // The sheet's own map first (a program may watch its tabs).
    if (CWnd::OnNotify(wParam, lParam, pResult)) return TRUE;
    const auto* nm = reinterpret_cast<const NMHDR*>(lParam);
    CTabCtrl* schede = IsWizard() ? nullptr : GetTabControl();
    if (!nm || !schede || nm->hwndFrom != schede->m_hWnd) return FALSE;
    if (nm->code == TCN_SELCHANGING) {
        // A value the page refuses (its message shown) keeps the page and its tab.
        CPropertyPage* attiva = GetPage(m_attiva);
        // TRUE in the result tells the tab control to stay where it is.
        if (pResult) *pResult = attiva && attiva->m_hWnd && !attiva->OnKillActive() ? TRUE : FALSE;
        return TRUE;
    }
    if (nm->code == TCN_SELCHANGE) {
        // The page left already took its values.
        const int scelta = schede->GetCurSel();
        // If the page cannot be shown, the tab returns to the one still active. Setting the
        // selection from code sends no notification, so this does not come back here.
        if (!Attiva(scelta, false) && m_attiva >= 0) schede->SetCurSel(m_attiva);
        return TRUE;
    }
    return FALSE;
}

BOOL CPropertySheet::PreTranslateMessage(MSG* pMsg)
{
    if (CWnd::PreTranslateMessage(pMsg)) return TRUE;
    if (pMsg->message != WM_KEYDOWN) return FALSE;
    CWnd* bersaglio = CWnd::FromHandle(pMsg->hwnd);
    // Keys meant for windows outside the sheet are left alone.
    if (!bersaglio || (bersaglio != this && !IsChild(bersaglio))) return FALSE;
    if (pMsg->wParam == VK_ESCAPE) {
        PressButton(PSBTN_CANCEL);
        return TRUE;
    }
    if (pMsg->wParam == VK_RETURN) {
        const UINT codice = static_cast<UINT>(bersaglio->SendMessage(WM_GETDLGCODE));
        // A multi-line edit that wants Enter keeps it. Both tests are needed, because the same
        // style bit has another meaning in other window classes.
        if ((codice & DLGC_WANTALLKEYS) && (bersaglio->GetStyle() & ES_WANTRETURN)) return FALSE;
        if (IsWizard()) {
            CWnd* finish = GetDlgItem(ID_WIZFINISH);
            // Follows what SetWizardButtons left visible. If that button is disabled the press
            // does nothing, yet the key is still consumed.
            PressButton(finish && finish->IsWindowVisible() ? PSBTN_FINISH : PSBTN_NEXT);
        } else {
            PressButton(PSBTN_OK);
        }
        return TRUE;
    }
    return FALSE;
}
