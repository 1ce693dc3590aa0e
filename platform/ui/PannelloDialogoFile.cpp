// The Explorer-style file dialog with an extension panel: standard controls by their system ids,
// the panel made from the caller's template, notices to it and answers to its queries.
#include <algorithm>
#include <cstring>

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

#include "platform/core/detail/QtTesto.h"
#include "platform/resources/CostantiRisorse.h"
#include "platform/resources/Risorse.h"
#include "platform/ui/CFileDialog.h"

namespace {

// The space kept for the standard controls, in template units: the list ends at 7 + 286 = 293
// across and the check box at 134 + 10 = 144 down.
constexpr int LARGHEZZA_STANDARD = 300, ALTEZZA_STANDARD = 150;

ModelloControllo Controllo(const char* classe, const char* testo, int id, int x, int y, int cx, int cy, DWORD stile)
{
    return ModelloControllo::Crea(classe, testo, id, x, y, cx, cy, stile);
}

// Copies the answer into the caller's buffer as far as it fits; answers the size it needs.
LRESULT Risposta(const CString& testo, WPARAM dimensione, LPARAM buffer)
{
    const auto lunghezza = static_cast<size_t>(testo.GetLength());
    if (buffer && dimensione > 0) {
        // One place is kept for the NUL: for "prova.txt" (9 characters) and a size of 5, 4
        // characters and the NUL are written and the answer is still 10.
        const size_t n = std::min(lunghezza, static_cast<size_t>(dimensione) - 1);
        std::memcpy(reinterpret_cast<char*>(buffer), testo.GetString(), n);
        reinterpret_cast<char*>(buffer)[n] = '\0';
    }
    return static_cast<LRESULT>(lunghezza + 1);
}

bool Assoluto(const CString& p) { return !p.IsEmpty() && QDir::isAbsolutePath(InQString(p)); }

} // namespace

// The child dialog of the extension: the hook sees its messages first; its commands and notices
// go on to the file dialog object.
class CPannelloDialogoFile : public CDialog
{
public:
    explicit CPannelloDialogoFile(CFileDialog* dialogo) : m_dialogo(dialogo) {}
    // Not owned. It is read for each message the panel gets, so the file dialog must outlive the
    // panel.
    CFileDialog* m_dialogo;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        const OPENFILENAME& ofn = m_dialogo->m_ofn;
        if ((ofn.Flags & OFN_ENABLEHOOK) && ofn.lpfnHook) {
            // At WM_INITDIALOG the hook gets the OPENFILENAME record as lParam. Its answer to that
            // message does not consume it, so the panel's own initialisation still runs; for other
            // messages nonzero ends the handling here.
            const LPARAM l = message == WM_INITDIALOG ? reinterpret_cast<LPARAM>(&m_dialogo->m_ofn) : lParam;
            const UINT_PTR r = ofn.lpfnHook(m_hWnd, message, wParam, l);
            if (r && message != WM_INITDIALOG) return static_cast<LRESULT>(r);
        }
        // This also sends back the dialog's own notices that the hook left alone, so the answer
        // NotificaPannello gets is then the one of the file dialog's handling.
        if (message == WM_COMMAND || message == WM_NOTIFY) return m_dialogo->SendMessage(message, wParam, lParam);
        return CDialog::WindowProc(message, wParam, lParam);
    }
    // The base class's translation is not called, so the panel claims no message before it is
    // dispatched.
    BOOL PreTranslateMessage(MSG*) override { return FALSE; }
    void PostNcDestroy() override
    {
        // The panel is made with new and deletes itself here; the dialog's pointer is cleared
        // first, so that it does not dangle.
        if (m_dialogo->m_pPannello == this) m_dialogo->m_pPannello = nullptr;
        delete this;
    }
};

// Keeps a copy of the model, which from then on wins over a template named in m_ofn.
void CFileDialog::ImpostaPannello(const ModelloDialogo& modello)
{
    m_modelloPannello = modello;
    m_pannelloImpostato = true;
    m_ofn.Flags |= OFN_EXPLORER;
}

// A hook alone is enough, even with no template. The overrides below leave the work to the base
// class when this is false.
BOOL CFileDialog::ConPannello() const
{
    return m_pannelloImpostato || ((m_ofn.Flags & OFN_ENABLEHOOK) && m_ofn.lpfnHook);
}

// Lets a hook, which is given only the panel's handle, reach the file dialog; null when the handle
// is not that of such a panel.
CFileDialog* CFileDialog::DaPannello(HWND pannello)
{
    auto* p = dynamic_cast<CPannelloDialogoFile*>(CWnd::FromHandlePermanent(pannello));
    return p ? p->m_dialogo : nullptr;
}

void CFileDialog::MostraEstensioni(BOOL mostra)
{
    m_bMostraEstensioni = mostra;
    // Without a window nothing is refilled now: OnInitDialog fills the list later and reads the
    // flag then.
    if (m_hWnd && ConPannello()) RiempiElenco();
}

// The model set by ImpostaPannello comes first, then the template from the program's resources.
// With a hook only, or a template that is not found, the answer is an empty model.
ModelloDialogo CFileDialog::ModelloDelPannello() const
{
    if (m_pannelloImpostato) return m_modelloPannello;
    ModelloDialogo m;
    if ((m_ofn.Flags & OFN_ENABLETEMPLATE) && m_ofn.lpTemplateName) {
        const TabellaRisorse& r = RisorseProgramma();
        // The name may be a small integer id stored in the pointer, so it must be tested before it
        // is read as text.
        if (const ModelloDialogo* t = IS_INTRESOURCE(m_ofn.lpTemplateName)
                                          ? r.TrovaDialogo(static_cast<UINT>(reinterpret_cast<ULONG_PTR>(m_ofn.lpTemplateName)))
                                          : r.TrovaDialogo(m_ofn.lpTemplateName))
            m = *t;
    }
    return m;
}

// Builds the outer dialog's template: the standard controls replace those of m and move by the
// placeholder's position. With a placeholder at (10, 40) the list goes to (17, 47); without one
// the shift is 0.
ModelloDialogo CFileDialog::ModelloConPannello(ModelloDialogo m) const
{
    const ModelloDialogo pannello = ModelloDelPannello();
    const ModelloControllo* segnaposto = pannello.TrovaControllo(IDC_FD_SEGNAPOSTO);
    const int dx = segnaposto ? segnaposto->x : 0, dy = segnaposto ? segnaposto->y : 0;
    const DWORD vis = WS_VISIBLE;
    m.controlli = {
        Controllo("ListBox", "", IDC_FD_ELENCO, dx + 7, dy + 7, 286, 90, vis | WS_TABSTOP | WS_VSCROLL | WS_BORDER | LBS_NOTIFY),
        Controllo("Static", "Nome file:", IDC_FD_ETICHETTANOME, dx + 7, dy + 104, 52, 8, vis | SS_LEFT),
        Controllo("Edit", "", IDC_FD_NOMEFILE, dx + 62, dy + 102, 170, 12, vis | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL),
        Controllo("Static", "Tipo file:", IDC_FD_ETICHETTATIPO, dx + 7, dy + 120, 52, 8, vis | SS_LEFT),
        Controllo("ComboBox", "", IDC_FD_TIPO, dx + 62, dy + 118, 170, 80, vis | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST),
        Controllo("Button", "Sola lettura", IDC_FD_SOLALETTURA, dx + 62, dy + 134, 100, 10,
                  ((m_ofn.Flags & OFN_HIDEREADONLY) ? 0 : vis) | WS_TABSTOP | BS_AUTOCHECKBOX),
        Controllo("Button", m_bOpenFileDialog ? "Apri" : "Salva", IDOK, dx + 238, dy + 102, 55, 14,
                  vis | WS_TABSTOP | BS_DEFPUSHBUTTON),
        Controllo("Button", "Annulla", IDCANCEL, dx + 238, dy + 118, 55, 14, vis | WS_TABSTOP | BS_PUSHBUTTON),
    };
    if (pannello.font.presente) m.font = pannello.font;
    m.cx = std::max({LARGHEZZA_STANDARD + dx, pannello.cx, 1});
    // With a placeholder the panel encloses the standard area, so the larger height wins: panel
    // 200 and shift 40 give max(200, 190) = 200. Without one the two are stacked: 150 + 60 = 210
    // for a panel of 60.
    m.cy = segnaposto ? std::max(pannello.cy, ALTEZZA_STANDARD + dy) : ALTEZZA_STANDARD + pannello.cy;
    m.stile |= WS_SYSMENU;
    return m;
}

// Fills the standard controls before the panel exists, so that the panel's first notices find the
// folder, the name and the list ready.
BOOL CFileDialog::OnInitDialog()
{
    const BOOL r = CCommonDialog::OnInitDialog();
    if (!ConPannello()) return r;
    for (const auto& f : m_filtri) SendDlgItemMessage(IDC_FD_TIPO, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(f.first.GetString()));
    // The filter index counts from 1 and the combo box from 0; index 0 selects nothing.
    if (m_ofn.nFilterIndex >= 1) SendDlgItemMessage(IDC_FD_TIPO, CB_SETCURSEL, m_ofn.nFilterIndex - 1, 0);
    // The initial folder: as given, else the one of the initial name, else the working folder.
    const CString iniziale(m_buffer.data());
    if (m_ofn.lpstrInitialDir && *m_ofn.lpstrInitialDir)
        m_cartella = m_ofn.lpstrInitialDir;
    else if (Assoluto(iniziale))
        m_cartella = DaQString(QFileInfo(InQString(iniziale)).absolutePath());
    else
        m_cartella = DaQString(QDir::currentPath());
    SetDlgItemText(IDC_FD_NOMEFILE, DaQString(QFileInfo(InQString(iniziale)).fileName()));
    RiempiElenco();

    ModelloDialogo p = ModelloDelPannello();
    const bool segnaposto = p.TrovaControllo(IDC_FD_SEGNAPOSTO) != nullptr;
    // A template written as a framed popup must become a bare visible child to sit inside the
    // dialog.
    p.stile = (p.stile & ~(WS_POPUP | WS_CAPTION | WS_SYSMENU)) | WS_CHILD | WS_VISIBLE;
    p.titolo.Empty();
    // The panel covers the whole dialog, as the system sizes the child; without a placeholder its
    // controls sit below the standard ones.
    if (!segnaposto)
        for (ModelloControllo& c : p.controlli) c.y += ALTEZZA_STANDARD;
    p.x = 0;
    p.y = 0;
    p.cx = m_copiaModello.cx;
    p.cy = m_copiaModello.cy;
    if (!p.font.presente) p.font = m_copiaModello.font;
    auto* pannello = new CPannelloDialogoFile(this);
    // Stored before creation, so that a notice raised while the window is being made can already
    // find the panel.
    m_pPannello = pannello;
    // When creation fails the dialog goes on with its standard controls only, and none of the
    // notices below is sent.
    if (!pannello->CreateIndirect(p, this)) {
        m_pPannello = nullptr;
        delete pannello;
        return r;
    }
    // The standard controls stay above the panel that covers them.
    if (QWidget* w = pannello->Widget()) w->lower();
    NotificaPannello(CDN_INITDONE);
    OnInitDone();
    NotificaPannello(CDN_FOLDERCHANGE);
    CRect c;
    GetClientRect(&c);
    // Sent by hand once the panel exists, so that code that lays out controls on WM_SIZE gets the
    // starting client size.
    SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(c.Width(), c.Height()));
    return r;
}

// Rebuilds two parallel vectors, real names and shown names. Row i of the list box must match
// index i in both, so the box is created without a sorting style and the order comes from QDir.
void CFileDialog::RiempiElenco()
{
    m_visualizzati.clear();
    m_nomiVisualizzati.clear();
    QStringList modelli;
    if (m_ofn.nFilterIndex >= 1 && m_ofn.nFilterIndex <= m_filtri.size())
        for (const QString& m : InQString(m_filtri[m_ofn.nFilterIndex - 1].second).split(QLatin1Char(';'), Qt::SkipEmptyParts))
            modelli << (m.trimmed() == QStringLiteral("*.*") ? QStringLiteral("*") : m.trimmed());
    if (modelli.isEmpty()) modelli << QStringLiteral("*");
    QDir cartella(InQString(m_cartella));
    cartella.setNameFilters(modelli);
    // Folders are not listed; one is entered by typing it in the name box (see OnOK).
    cartella.setFilter(QDir::Files | QDir::Hidden);
    cartella.setSorting(QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& f : cartella.entryInfoList()) {
        m_nomiVisualizzati.push_back(DaQString(f.fileName()));
        // With extensions hidden only the last one goes: "dati.tar.gz" is shown as "dati.tar".
        m_visualizzati.push_back(DaQString(m_bMostraEstensioni || f.suffix().isEmpty() ? f.fileName() : f.completeBaseName()));
    }
    if (!m_hWnd) return;
    SendDlgItemMessage(IDC_FD_ELENCO, LB_RESETCONTENT);
    for (const CString& v : m_visualizzati) SendDlgItemMessage(IDC_FD_ELENCO, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(v.GetString()));
}

// The folder and the list change before the notice goes out, so a panel that asks for the folder
// path while handling it gets the new one. OnFolderChange is called with or without a panel; null
// counts as an empty path.
void CFileDialog::ImpostaCartellaCorrente(const char* cartella)
{
    m_cartella = cartella ? cartella : "";
    if (m_hWnd && ConPannello()) {
        RiempiElenco();
        if (m_qt) static_cast<QFileDialog*>(m_qt)->setDirectory(InQString(m_cartella));
        NotificaPannello(CDN_FOLDERCHANGE);
    }
    OnFolderChange();
}

CString CFileDialog::SpecCorrente() const { return DaQString(QFileInfo(InQString(m_corrente)).fileName()); }

LRESULT CFileDialog::NotificaPannello(UINT codice)
{
    // With no live panel the answer is 0, the same as a notice nobody consumed.
    if (!m_pPannello || !::IsWindow(m_pPannello->m_hWnd)) return 0;
    // The record is on the stack, so the panel may use it only while the message is being handled.
    OFNOTIFY n{{m_hWnd, 0, codice}, &m_ofn, m_ofn.lpstrFile};
    return ::SendMessage(m_pPannello->m_hWnd, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&n));
}

LRESULT CFileDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // These numbers lie in the WM_USER range, so they are taken as queries only when there is a
    // panel; otherwise they go to the base class.
    if (message >= CDM_FIRST && message <= CDM_SETDEFEXT && ConPannello()) {
        CString spec;
        GetDlgItemText(IDC_FD_NOMEFILE, spec);
        spec.Trim();
        switch (message) {
        case CDM_GETSPEC: return Risposta(spec, wParam, lParam);
        case CDM_GETFOLDERPATH: return Risposta(m_cartella, wParam, lParam);
        case CDM_GETFILEPATH: {
            CString percorso = m_corrente;
            // An absolute name stands as it is and another is joined to the folder: "/dati" and
            // "a.txt" give "/dati/a.txt", while "/" gets no second slash. With an empty name box
            // the current file is the answer.
            if (!spec.IsEmpty()) percorso = Assoluto(spec) ? spec : m_cartella + (m_cartella.Right(1) == "/" ? "" : "/") + spec;
            return Risposta(percorso, wParam, lParam);
        }
        case CDM_SETCONTROLTEXT:
            SetDlgItemText(static_cast<int>(wParam), lParam ? reinterpret_cast<LPCSTR>(lParam) : "");
            return TRUE;
        case CDM_HIDECONTROL:
            if (CWnd* c = GetDlgItem(static_cast<int>(wParam))) c->ShowWindow(SW_HIDE);
            return TRUE;
        case CDM_SETDEFEXT:
            m_defExt = lParam ? reinterpret_cast<LPCSTR>(lParam) : "";
            // The record points into m_defExt's own text, so it must be set again after each
            // change of that string.
            m_ofn.lpstrDefExt = m_defExt.IsEmpty() ? nullptr : m_defExt.GetString();
            return TRUE;
        // -1 tells the caller there is no answer; the folder id list ends here.
        default: return -1;
        }
    }
    return CCommonDialog::WindowProc(message, wParam, lParam);
}

BOOL CFileDialog::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (ConPannello()) {
        const int id = LOWORD(wParam), codice = HIWORD(wParam);
        if (id == IDC_FD_ELENCO && (codice == LBN_SELCHANGE || codice == LBN_DBLCLK)) {
            const int i = static_cast<int>(SendDlgItemMessage(IDC_FD_ELENCO, LB_GETCURSEL));
            if (i >= 0 && static_cast<size_t>(i) < m_nomiVisualizzati.size()) {
                // The path is built from the real name, since the row's text may lack its
                // extension.
                ImpostaFileCorrente(m_cartella + (m_cartella.Right(1) == "/" ? "" : "/") + m_nomiVisualizzati[static_cast<size_t>(i)]);
                if (codice == LBN_DBLCLK) OnOK();
            }
            return TRUE;
        }
        if (id == IDC_FD_TIPO && codice == CBN_SELCHANGE) {
            // Back to the index that counts from 1; no selection (-1) becomes 0, which means no
            // filter.
            ScegliFiltro(static_cast<int>(SendDlgItemMessage(IDC_FD_TIPO, CB_GETCURSEL)) + 1);
            return TRUE;
        }
    }
    return CCommonDialog::OnCommand(wParam, lParam);
}

void CFileDialog::OnOK()
{
    if (!ConPannello()) {
        CCommonDialog::OnOK();
        return;
    }
    // A folder in the name box moves there; a name chooses the file.
    CString testo;
    GetDlgItemText(IDC_FD_NOMEFILE, testo);
    testo.Trim();
    // An empty name leaves the dialog open.
    if (testo.IsEmpty()) return;
    const CString percorso = Assoluto(testo) ? testo : m_cartella + (m_cartella.Right(1) == "/" ? "" : "/") + testo;
    const QFileInfo fi(InQString(percorso));
    if (fi.isDir()) {
        SetDlgItemText(IDC_FD_NOMEFILE, "");
        ImpostaCartellaCorrente(DaQString(fi.absoluteFilePath()));
        return;
    }
    if (m_qt) {
        auto* d = static_cast<QFileDialog*>(m_qt);
        d->selectFile(InQString(percorso));
        // Queued, so that this handler returns before the Qt dialog closes.
        QMetaObject::invokeMethod(d, "accept", Qt::QueuedConnection);
        return;
    }
    // Without a Qt dialog the choice is made and confirmed directly.
    ScegliFile(percorso);
    Conferma();
}

CString ChiediTestoDialogoFile(const CWnd* dialogo, UINT cdm)
{
    if (!dialogo) return CString();
    const LRESULT n = dialogo->SendMessage(cdm, 0, 0);
    // 1 is the NUL alone and -1 is no answer; both give an empty text.
    if (n <= 1) return CString();
    std::vector<char> b(static_cast<size_t>(n) + 1, '\0');
    dialogo->SendMessage(cdm, static_cast<WPARAM>(b.size()), reinterpret_cast<LPARAM>(b.data()));
    return CString(b.data());
}
