#include "platform/ui/CDialog.h"

#include <QEventLoop>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QWidget>

#include "platform/core/Hooks.h"
#include "platform/core/detail/QtTesto.h"
#include "platform/resources/Risorse.h"
#include "platform/resources/UnitaDialogo.h"
#include "platform/gdi/CDC.h"
#include "platform/ui/detail/Controlli.h"
#include "platform/ui/CWinApp.h"
#include "platform/ui/Icone.h"
#include "platform/ui/detail/Pittura.h"
#include "platform/ui/Schermo.h"

using namespace ui;

namespace {

GestoreFinestreModali g_gestoreModali;

struct StatoDialogo
{
    int idPredefinito = IDOK;
    UnitaBaseDialogo base;
};

// The dialog class: Esc and the close box become IDCANCEL; DM_GETDEFID/DM_SETDEFID keep the default.
class ClasseDialogo : public ClasseFinestra
{
public:
    QWidget* CreaWidget(HWND h, QWidget* genitore, const CREATESTRUCT& cs) override
    {
        Dati<StatoDialogo>(h);
        QWidget* w = ClasseFinestra::CreaWidget(h, genitore, cs);
        w->setAttribute(Qt::WA_OpaquePaintEvent, false);
        w->setAutoFillBackground(true);
        return w;
    }

    LRESULT Procedura(HWND h, UINT message, WPARAM wParam, LPARAM lParam) override
    {
        switch (message) {
        case WM_ERASEBKGND: {
            // The dialog's own colour message may give the background brush.
            const HBRUSH b = reinterpret_cast<HBRUSH>(::SendMessage(h, WM_CTLCOLORDLG, wParam, reinterpret_cast<LPARAM>(h)));
            CDC* dc = DCDaHandle(wParam);
            QWidget* w = WidgetDi(h);
            if (b && dc && w) {
                const RECT r{0, 0, w->width(), w->height()};
                dc->FillRect(&r, b);
                return TRUE;
            }
            return ClasseFinestra::Procedura(h, message, wParam, lParam);
        }
        case WM_CLOSE:
            ::SendMessage(h, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                          reinterpret_cast<LPARAM>(::GetDlgItem(h, IDCANCEL)));
            return 0;
        case DM_GETDEFID: return MAKELONG(static_cast<WORD>(Dati<StatoDialogo>(h).idPredefinito), DC_HASDEFID);
        case DM_SETDEFID: {
            StatoDialogo& s = Dati<StatoDialogo>(h);
            // The old default button loses its frame, the new one gets it.
            HWND vecchio = ::GetDlgItem(h, s.idPredefinito);
            if (vecchio && (::SendMessage(vecchio, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON))
                ::SendMessage(vecchio, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
            s.idPredefinito = static_cast<int>(wParam);
            HWND nuovo = ::GetDlgItem(h, s.idPredefinito);
            if (nuovo && (::SendMessage(nuovo, WM_GETDLGCODE, 0, 0) & DLGC_UNDEFPUSHBUTTON))
                ::SendMessage(nuovo, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
            return TRUE;
        }
        case WM_NEXTDLGCTL: {
            CWnd* d = CWnd::FromHandle(h);
            CWnd* ora = CWnd::GetFocus();
            CWnd* dopo = lParam ? CWnd::FromHandle(reinterpret_cast<HWND>(wParam))
                                : d->GetNextDlgTabItem(ora && d->IsChild(ora) ? ora : nullptr, wParam != 0);
            if (dopo) {
                dopo->SetFocus();
                if (dopo->SendMessage(WM_GETDLGCODE) & DLGC_HASSETSEL) dopo->SendMessage(EM_SETSEL, 0, -1);
            }
            return 0;
        }
        default: return ClasseFinestra::Procedura(h, message, wParam, lParam);
        }
    }
};

void RegistraClasseDialogo()
{
    static ClasseDialogo classe;
    static const bool fatto = [] {
        RegistraClasse("#32770", &classe);
        return true;
    }();
    (void)fatto;
}

bool NessunoRisponde()
{
    return QGuiApplication::platformName() == QLatin1String("offscreen") ||
           QGuiApplication::platformName() == QLatin1String("minimal");
}

} // namespace

GestoreFinestreModali ImpostaGestoreFinestreModali(GestoreFinestreModali gestore)
{
    GestoreFinestreModali prima = std::move(g_gestoreModali);
    g_gestoreModali = std::move(gestore);
    return prima;
}

bool AffidaFinestraModale(CWnd& finestra, UINT idModello)
{
    if (g_gestoreModali.apri && g_gestoreModali.apri(finestra, idModello)) return true;
    if (NessunoRisponde()) {
        CString t;
        finestra.GetWindowText(t);
        std::fprintf(stderr, "modal window %u \"%s\" not driven: answered IDCANCEL\n", idModello, t.GetString());
        return true;
    }
    return false;
}

bool DisabilitaProprietarioModale(CWnd& finestra, HWND proprietario)
{
    if (!proprietario || !::IsWindowEnabled(proprietario)) return false;
    ::EnableWindow(proprietario, FALSE);
    if (QWidget* w = finestra.Widget(); w && !(finestra.GetStyle() & WS_DISABLED)) w->setEnabled(true);
    return true;
}

CWnd* ProprietarioModale(CWnd* dato, const CWnd* finestra)
{
    if (dato) return dato;
    CWnd* principale = AfxGetMainWnd();
    if (principale && principale != finestra && principale->GetSafeHwnd() && principale->IsWindowVisible())
        return principale;
    return nullptr;
}

void ModaleSenzaProprietario(CWnd& finestra)
{
    if (QWidget* w = finestra.Widget(); w && w->isWindow() && !w->isVisible())
        w->setWindowModality(Qt::ApplicationModal);
}

void FinestraModaleChiusa(CWnd& finestra, UINT idModello, INT_PTR risultato)
{
    if (g_gestoreModali.chiudi) g_gestoreModali.chiudi(finestra, idModello, risultato);
}

// ---- CDialog ----

IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
    ON_COMMAND(IDOK, OnOK)
    ON_COMMAND(IDCANCEL, OnCancel)
    ON_MESSAGE(WM_INITDIALOG, HandleInitDialog)
    ON_WM_CLOSE()
END_MESSAGE_MAP()

CDialog::CDialog() = default;

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd) : m_nIDTemplate(nIDTemplate), m_pParentWnd(pParentWnd)
{
    m_nIDHelp = nIDTemplate;
}

CDialog::CDialog(LPCTSTR lpszTemplateName, CWnd* pParentWnd)
    : m_lpszTemplateName(lpszTemplateName), m_pParentWnd(pParentWnd)
{
}

CDialog::~CDialog()
{
    if (m_hWnd && ::IsWindow(m_hWnd)) DestroyWindow();
}

const ModelloDialogo* CDialog::Modello() const
{
    if (m_modelloInMemoria) return m_modelloInMemoria;
    const TabellaRisorse& r = RisorseProgramma();
    if (!m_lpszTemplateName.IsEmpty()) return r.TrovaDialogo(m_lpszTemplateName.GetString());
    return r.TrovaDialogo(m_nIDTemplate);
}

BOOL CDialog::InitModalIndirect(const ModelloDialogo& modello, CWnd* pParentWnd)
{
    m_copiaModello = modello;
    m_modelloInMemoria = &m_copiaModello;
    if (pParentWnd) m_pParentWnd = pParentWnd;
    return TRUE;
}

BOOL CDialog::CreaDaModello(const ModelloDialogo& modello, CWnd* pParentWnd, bool modale)
{
    RegistraClasseDialogo();
    if (m_hWnd) return FALSE;
    m_modale = modale;
    m_terminato = FALSE;
    m_nModalResult = -1;
    m_pParentWnd = pParentWnd;

    // The template's font gives the dialog units.
    QFont font(InQString(modello.font.presente ? modello.font.nome : CString("MS Shell Dlg")));
    font.setPointSize(modello.font.presente && modello.font.punti > 0 ? modello.font.punti : 8);
    if (modello.font.peso >= 600) font.setBold(true);
    font.setItalic(modello.font.corsivo != 0);
    const QFontMetrics fm(font);
    UnitaBaseDialogo base = UnitaBaseDaFont(fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")),
                                            fm.height());
    if (base.x <= 0 || base.y <= 0) base = UnitaBaseDialogo{};

    DWORD stile = modello.stile & ~WS_VISIBLE;
    const bool figlio = (stile & WS_CHILD) != 0;
    if (!figlio) stile |= WS_POPUP;
    const CSize dimensione = DimensionePixel(modello, base);
    HWND genitore = pParentWnd ? pParentWnd->m_hWnd : nullptr;
    if (figlio && !genitore) return FALSE;
    int x = PixelOrizzontali(modello.x, base), y = PixelVerticali(modello.y, base);
    // A popup's template position counts from the owner's client area (from the screen with
    // DS_ABSALIGN) and places the dialog's frame corner.
    if (!figlio && genitore && !(modello.stile & DS_ABSALIGN)) {
        CPoint origine(0, 0);
        pParentWnd->ClientToScreen(&origine);
        x += origine.x;
        y += origine.y;
    }
    HWND h = CreaFinestra(this, modello.stileEsteso, "#32770", modello.titolo, stile, x, y, dimensione.cx,
                          dimensione.cy, genitore, nullptr, nullptr);
    if (!h) return FALSE;
    // Its whole frame, title bar included, on the screen's free area, so it can be dragged.
    if (!figlio) PiazzaCorniceSulloSchermo(*this, x, y);
    Dati<StatoDialogo>(h).base = base;
    if (modale && !figlio && !genitore) ModaleSenzaProprietario(*this);
    if (QWidget* w = WidgetDi(h)) {
        w->setFont(font);
        // A sizing border lets the user resize the dialog; any other keeps the template's size.
        if (stile & WS_THICKFRAME) w->resize(dimensione.cx, dimensione.cy);
        else w->setFixedSize(dimensione.cx, dimensione.cy);
        if (!modello.titolo.IsEmpty()) w->setWindowTitle(InQString(modello.titolo));
    }

    for (const ModelloControllo& c : modello.controlli) {
        CRect r = RettangoloPixel(c, base);
        const CString& classe = c.classe;
        const DWORD stileControllo = c.stile | WS_CHILD;
        // A picture static named by number gets "#number" as its text and loads the bitmap itself.
        CString testo = c.testoPerId ? CString() : c.testo;
        if (c.testoPerId && classe.CompareNoCase("Static") == 0 && (c.stile & SS_TYPEMASK) == SS_BITMAP)
            testo.Format("#%u", c.idTesto);
        HWND hc = ::CreateWindowEx(c.stileEsteso, classe, testo, stileControllo & ~WS_VISIBLE,
                                   r.left, r.top, r.Width(), r.Height(), h,
                                   reinterpret_cast<HMENU>(static_cast<INT_PTR>(c.id)), nullptr, nullptr);
        if (!hc) continue;
        if (c.testoPerId && classe.CompareNoCase("Static") == 0) {
            // ICON controls name their icon by id (a shared icon: nothing to free with the control).
            if ((c.stile & SS_TYPEMASK) == SS_ICON)
                if (HICON icona = ::LoadIcon(nullptr, MAKEINTRESOURCE(c.idTesto)))
                    ::SendMessage(hc, STM_SETICON, reinterpret_cast<WPARAM>(icona), 0);
        }
        QWidget* wc = WidgetDi(hc);
        if (wc && classe.CompareNoCase("ComboBox") == 0) {
            // The template gives the height with the list open; the window is the closed box.
            wc->resize(r.Width(), std::min(r.Height(), std::max(wc->sizeHint().height(), PixelVerticali(12, base))));
        }
        if ((c.stile & BS_TYPEMASK) == BS_DEFPUSHBUTTON && classe.CompareNoCase("Button") == 0)
            Dati<StatoDialogo>(h).idPredefinito = c.id;
        if (c.stile & WS_VISIBLE) ::ShowWindow(hc, SW_SHOWNA);
    }
    // Group boxes stay behind the controls they frame.
    for (HWND f : h->figli)
        if (NomeClasse(f).CompareNoCase("Button") == 0 && (f->stile & BS_TYPEMASK) == BS_GROUPBOX && f->widget)
            f->widget->lower();

    // The first control that takes Tab gets the focus unless OnInitDialog sets it.
    CWnd* primo = GetNextDlgTabItem(nullptr);
    if (SendMessage(WM_INITDIALOG, reinterpret_cast<WPARAM>(primo ? primo->m_hWnd : nullptr), 0) && primo && ::IsWindow(h))
        GotoDlgCtrl(primo);
    if (!::IsWindow(h)) return FALSE;
    if (!figlio && (modello.stile & DS_CENTER)) CenterWindow();
    if ((modello.stile & WS_VISIBLE) || modale) {
        if (!m_terminato) ShowWindow(SW_SHOW);
    }
    return TRUE;
}

INT_PTR CDialog::DoModal()
{
    CicloAnnidato annidato;
    const ModelloDialogo* modello = Modello();
    if (!modello) {
        CString t;
        t.Format("Dialog template %u not found.", m_nIDTemplate);
        AfxMessageBox(t, MB_ICONSTOP);
        return -1;
    }
    // A modal dialog given no owner belongs to the program's visible main window, so it stays
    // over it and the window takes no input meanwhile.
    CWnd* genitore = ProprietarioModale(m_pParentWnd, this);
    HWND hGenitore = genitore ? genitore->m_hWnd : nullptr;
    // The window that has the keys (the drawing's view) gets them back when the dialog ends.
    const HWND fuocoPrima = ::GetFocus();
    if (!CreaDaModello(*modello, genitore, true)) return -1;
    const bool riabilita = DisabilitaProprietarioModale(*this, hGenitore);
    if (!m_terminato && !AffidaFinestraModale(*this, m_nIDTemplate)) {
        QEventLoop ciclo;
        m_ciclo = &ciclo;
        ciclo.exec();
        m_ciclo = nullptr;
    }
    if (!m_terminato) EndDialog(IDCANCEL);
    if (riabilita && ::IsWindow(hGenitore)) ::EnableWindow(hGenitore, TRUE);
    const INT_PTR risultato = m_nModalResult;
    FinestraModaleChiusa(*this, m_nIDTemplate, risultato);
    if (m_hWnd) DestroyWindow();
    // Disabling the owner took the keys from its children; the toolkit would hand them to the
    // owner's first control (a bar's combo box) as the system does not.
    if (riabilita && fuocoPrima && ::IsWindow(fuocoPrima) && ::IsWindowEnabled(fuocoPrima)) {
        CWnd* fuoco = ::GetFocus() == fuocoPrima ? CWnd::FromHandle(fuocoPrima) : nullptr;
        if (QWidget* w = fuoco ? fuoco->Widget() : nullptr)
            w->setFocus(Qt::OtherFocusReason);
        else
            ::SetFocus(fuocoPrima);
    }
    ElaboraMessaggiInCoda();
    return risultato;
}

BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd)
{
    m_nIDTemplate = nIDTemplate;
    m_lpszTemplateName.Empty();
    const ModelloDialogo* m = Modello();
    return m ? CreaDaModello(*m, pParentWnd, false) : FALSE;
}

BOOL CDialog::Create(LPCTSTR lpszTemplateName, CWnd* pParentWnd)
{
    if (IS_INTRESOURCE(lpszTemplateName)) return Create(static_cast<UINT>(reinterpret_cast<ULONG_PTR>(lpszTemplateName)), pParentWnd);
    m_lpszTemplateName = lpszTemplateName;
    const ModelloDialogo* m = Modello();
    return m ? CreaDaModello(*m, pParentWnd, false) : FALSE;
}

BOOL CDialog::CreateIndirect(const ModelloDialogo& modello, CWnd* pParentWnd)
{
    m_copiaModello = modello;
    m_modelloInMemoria = &m_copiaModello;
    return CreaDaModello(m_copiaModello, pParentWnd, false);
}

void CDialog::EndDialog(int nResult)
{
    m_nModalResult = nResult;
    m_terminato = TRUE;
    if (m_modale) {
        if (m_ciclo) static_cast<QEventLoop*>(m_ciclo)->quit();
    }
    if (m_hWnd) ShowWindow(SW_HIDE);
}

LRESULT CDialog::HandleInitDialog(WPARAM, LPARAM) { return OnInitDialog(); }

BOOL CDialog::OnInitDialog()
{
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK()
{
    if (!UpdateData(TRUE)) return;
    EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

void CDialog::OnClose() { Default(); }

BOOL CDialog::PreTranslateMessage(MSG* pMsg)
{
    if (CWnd::PreTranslateMessage(pMsg)) return TRUE;
    return IsDialogMessage(pMsg);
}

BOOL CDialog::IsDialogMessage(LPMSG lpMsg)
{
    if (!m_hWnd || !lpMsg || lpMsg->message != WM_KEYDOWN) return FALSE;
    CWnd* bersaglio = CWnd::FromHandle(lpMsg->hwnd);
    if (!bersaglio || (bersaglio != this && !IsChild(bersaglio))) return FALSE;
    // Only the dialog that directly holds the control answers (pages inside sheets answer for theirs).
    CWnd* contenitore = bersaglio == this ? this : bersaglio->GetParent();
    if (contenitore != this) return FALSE;
    const UINT codice = static_cast<UINT>(bersaglio->SendMessage(WM_GETDLGCODE, lpMsg->wParam, reinterpret_cast<LPARAM>(lpMsg)));
    const bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
    // Dialogs inside another window (property pages) leave Enter and Esc to it.
    if ((GetStyle() & WS_CHILD) && (lpMsg->wParam == VK_RETURN || lpMsg->wParam == VK_ESCAPE)) return FALSE;
    switch (lpMsg->wParam) {
    case VK_TAB:
        if (codice & DLGC_WANTTAB) return FALSE;
        if (shift) PrevDlgCtrl(); else NextDlgCtrl();
        return TRUE;
    case VK_RETURN: {
        if ((codice & DLGC_WANTALLKEYS) && (bersaglio->GetStyle() & ES_WANTRETURN)) return FALSE;
        int id = LOWORD(SendMessage(DM_GETDEFID));
        if (bersaglio != this && (codice & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON))) id = bersaglio->GetDlgCtrlID();
        HWND pulsante = ::GetDlgItem(m_hWnd, id);
        if (pulsante && !::IsWindowEnabled(pulsante)) {
            MessageBeep(0);
            return TRUE;
        }
        SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED), reinterpret_cast<LPARAM>(pulsante));
        return TRUE;
    }
    case VK_ESCAPE: {
        HWND annulla = ::GetDlgItem(m_hWnd, IDCANCEL);
        if (annulla && !::IsWindowEnabled(annulla)) return TRUE;
        SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(annulla));
        return TRUE;
    }
    default: return FALSE;
    }
}

void CDialog::NextDlgCtrl() const { SendMessage(WM_NEXTDLGCTL, 0, 0); }
void CDialog::PrevDlgCtrl() const { SendMessage(WM_NEXTDLGCTL, 1, 0); }

void CDialog::GotoDlgCtrl(CWnd* pWndCtrl)
{
    if (pWndCtrl) SendMessage(WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(pWndCtrl->m_hWnd), 1);
}

void CDialog::SetDefID(UINT nID) { SendMessage(DM_SETDEFID, nID); }
DWORD CDialog::GetDefID() const { return static_cast<DWORD>(SendMessage(DM_GETDEFID)); }

void CDialog::MapDialogRect(LPRECT lpRect) const
{
    UnitaBaseDialogo base;
    if (::IsWindow(m_hWnd)) base = Dati<StatoDialogo>(m_hWnd).base;
    ConvertiUnitaDialogo(*lpRect, base);
}
