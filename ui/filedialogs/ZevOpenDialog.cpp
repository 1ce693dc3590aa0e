/*
 * Runs the system's file dialog modally around a child panel built in code. Esegui loads the
 * settings, fills the shortcut list, runs DoModal and writes the settings back; everything between
 * happens in ProceduraHook, which turns the panel's messages into calls on the dialog object.
 * Those handlers share three strings: m_strFile follows the name box, m_strCartella is the current
 * folder, and m_strPercorso is the path or search pattern in use. An empty m_strFile makes a
 * repaint show the background instead of the saved preview. The shortcut button exists only after
 * Inizializzato has run.
 */
#include "ui/filedialogs/ZevOpenDialog.h"

#include "integration/ServiziParametri.h"
#include "integration/Traduzione.h"
#include "platform/core/InfoFile.h"
#include "platform/registry/ProfiloApplicazione.h"
#include "platform/resources/CostantiRisorse.h"
#include "platform/ui/ControlliComuni.h"
#include "platform/ui/NotificheDialogoFile.h"
#include "ui/filedialogs/FiltriApertura.h"
#include "ui/filedialogs/Galleria.h"
#include "integration/Sfondo.h"

IMPLEMENT_DYNAMIC(CZevOpenDialog, CFileDialog)

namespace {

constexpr const char* SEZIONE = "ZevOpenDialog";

ModelloControllo VoceZevOpen(const char* classe, const char* testo, int id, int x, int y, int cx, int cy, DWORD stile,
                      DWORD esteso = 0)
{
    return ModelloControllo::Crea(classe, testo, id, x, y, cx, cy, stile, esteso);
}

// The shortcuts in menu order: "@" shows the path, an empty label the folder's name.
struct VoceTabella
{
    const char* nome;
    const char* etichetta;
};
// The first field is both the name handed to the resolver and the key remembered in the profile,
// so renaming one loses a stored choice. Order here fixes the menu order, with folders that do not
// exist left out.
constexpr VoceTabella TABELLA_CARTELLE[] = {
    {"Custom1", "@"}, {"Custom2", "@"}, {"Custom3", "@"}, {"Custom4", "@"}, {"Custom5", "@"},
    {"Custom6", "@"}, {"Custom7", "@"}, {"Custom8", "@"}, {"Custom9", "@"},
    {"Disegni", "Disegni"}, {"Lastre", "Lastre"}, {"Immagini", "Immagini"}, {"Intarsio", "Materiali"},
    {"Campiture", "Campiture"}, {"Parametriche", "Parametriche"},
    {"ProgettiBrolvik", "Progetti (Brolvik)"}, {"ProgettiMorvasco", "Progetti (Morvasco)"},
    {"ProgettiGlimhaven", "Progetti (Glimhaven)"}, {"Stili", "Stili"}, {"Blocchi", "Blocchi"},
    {"Font", ""}, {"DFF", ""}, {"DEF", ""}, {"DXF", ""}, {"DWG", ""}, {"EPS", ""}, {"ESSI", ""},
    {"QDX", ""}, {"STL", ""}, {"Iges", ""},
};

// The drive and folder of a path; a path naming an existing folder is that folder.
CString CartellaIniziale(const CString& percorso)
{
    // An existing folder is returned whole, since cutting at its last separator would yield its
    // parent. Otherwise the later of the two separator kinds decides: "C:\Lavori\a.dxf" has its
    // last one at index 9, so Left(10) gives "C:\Lavori\". The separator stays because "C:" alone
    // would mean the drive's current directory. A bare "a.dxf" gives an empty string.
    if (!percorso.IsEmpty() && EUnaCartella(percorso)) return percorso;
    const int i = std::max(percorso.ReverseFind('/'), percorso.ReverseFind('\\'));
    return i < 0 ? CString() : percorso.Left(i + 1);
}

} // namespace

// The style is WS_CHILD with DS_CONTROL because the panel lives inside the system's dialog and its
// controls join that dialog's keyboard navigation. IDC_ZOD_POSTO_CARTELLE is left invisible: it
// only marks the rectangle where Inizializzato creates the shortcut button. The up-down control
// must directly follow the column number, because UDS_AUTOBUDDY pairs it with the preceding
// control and UDS_SETBUDDYINT writes the value there.
ModelloDialogo ModelloZevOpenDialog()
{
    ModelloDialogo m;
    m.id.numero = IDD_ZEVOPENDIALOG;
    m.cx = 547;
    m.cy = 204;
    m.stile = WS_CHILD | WS_CLIPSIBLINGS | DS_CONTROL | DS_SETFONT;
    m.font.presente = true;
    m.font.punti = 8;
    m.font.nome = "MS Sans Serif";
    const DWORD v = WS_VISIBLE;
    m.controlli = {
        VoceZevOpen("Static", "", IDC_FD_SEGNAPOSTO, 0, 0, 304, 156, 0),
        VoceZevOpen("Static", "", IDC_ZOD_AREA, 309, 23, 232, 174, v | SS_BLACKFRAME),
        VoceZevOpen("Button", "Anteprima", IDC_ZOD_ANTEPRIMA, 313, 11, 65, 8, v | BS_AUTOCHECKBOX | WS_TABSTOP),
        VoceZevOpen("Button", "Galleria", -1, 68, 164, 163, 32, v | BS_GROUPBOX),
        VoceZevOpen("Button", "&Mostra", IDC_ZOD_MOSTRA, 76, 175, 41, 14, v | BS_PUSHBUTTON | WS_TABSTOP),
        VoceZevOpen("Static", "Colonne", -1, 126, 180, 31, 8, v | SS_LEFT),
        VoceZevOpen("Static", "", IDC_ZOD_NUMERO_COLONNE, 162, 178, 12, 9, v | SS_CENTER | SS_SUNKEN),
        VoceZevOpen("msctls_updown32", "", IDC_ZOD_COLONNE, 178, 178, 45, 10,
             v | UDS_HORZ | UDS_ARROWKEYS | UDS_AUTOBUDDY | UDS_SETBUDDYINT),
        VoceZevOpen("Static", "", IDC_ZOD_POSTO_CARTELLE, 398, 3, 139, 11, 0),
    };
    return m;
}

// Returns a reference to one function shared by all dialogs, so assigning to it replaces the
// lookup for every later RiempiCartelle. An empty function is accepted and resolves nothing.
std::function<CString(const char*)>& CZevOpenDialog::RisolviCartella()
{
    static std::function<CString(const char*)> risolvi = [](const char* nome) { return PercorsoCartella(nome, false); };
    return risolvi;
}

CZevOpenDialog::CZevOpenDialog(BOOL bOpenFileDialog, LPCTSTR lpszDefExt, LPCTSTR lpszFileName, DWORD dwFlags,
                               LPCTSTR lpszFilter, CWnd* pParentWnd)
    : CFileDialog(bOpenFileDialog, lpszDefExt, lpszFileName, dwFlags, lpszFilter, pParentWnd)
{
}

CZevOpenDialog::~CZevOpenDialog()
{
    // Members are destroyed in reverse order, so the bitmap would go while still selected in the
    // context. Putting the previous bitmap back first lets GDI delete it.
    if (m_dcSalvata && m_pBmpPrima) m_dcSalvata->SelectObject(m_pBmpPrima);
}

// A name that resolves to nothing or to a missing folder is skipped without leaving a gap, so a
// shortcut's index can differ from its table position. "Custom1" with "@" is labelled with its
// path, "Font" with an empty or null label reads "Font", and "Intarsio" shows the translation of
// "Materiali".
void CZevOpenDialog::AggiungiCartella(const char* nome, const char* etichetta)
{
    const CString percorso = RisolviCartella() ? RisolviCartella()(nome) : CString();
    if (percorso.IsEmpty() || !EUnaCartella(percorso)) return;
    const CString e = etichetta ? etichetta : "";
    CString testo;
    if (e == "@")
        testo = percorso;
    else if (e.IsEmpty())
        testo = nome;
    else
        testo = TraduciTesto(e);
    m_aCartelle.push_back(CartellaRapida{nome, percorso, testo});
}

void CZevOpenDialog::RiempiCartelle()
{
    // Clearing first keeps a second run on the same object from listing each folder twice.
    m_aCartelle.clear();
    for (const VoceTabella& v : TABELLA_CARTELLE) AggiungiCartella(v.nome, v.etichetta);
}

bool CZevOpenDialog::Esegui(LPCTSTR titolo, LPCTSTR percorsoIniziale, LPCTSTR filtro, LPCTSTR estensione,
                            FunzioneAnteprima anteprima, CString& percorsoScelto)
{
    m_pAnteprima = anteprima;
    m_strTitolo = titolo ? titolo : "";
    m_strFiltro = filtro ? filtro : "";
    ImpostaFiltro(m_strFiltro);
    // A negative result, meaning no usable index, is raised to 0 before the conversion to an
    // unsigned value.
    m_ofn.nFilterIndex = static_cast<DWORD>(std::max(IndiceFiltroIniziale(m_strFiltro, estensione ? estensione : ""), 0));
    m_strCartella = CartellaIniziale(percorsoIniziale ? percorsoIniziale : "");
    // m_ofn holds a bare pointer into m_strCartella, so the string must outlive the dialog and the
    // pointer must be set again whenever the string changes. The same holds for m_defExt below,
    // where an empty extension is passed as null.
    m_ofn.lpstrInitialDir = m_strCartella.GetString();
    m_strFile.Empty();
    std::fill(m_buffer.begin(), m_buffer.end(), '\0');
    m_defExt = estensione ? estensione : "";
    m_ofn.lpstrDefExt = m_defExt.IsEmpty() ? nullptr : m_defExt.GetString();
    m_ofn.Flags = FLAG_ZEVOPENDIALOG;
    m_ofn.lpfnHook = &CZevOpenDialog::ProceduraHook;
    ImpostaPannello(ModelloZevOpenDialog());

    CProfiloApplicazione* profilo = ProfiloApplicazione();
    // Defaults for a run without a profile: four columns and no preview.
    m_nColonne = 4;
    m_nAnteprima = 0;
    CString cartellaRapida;
    if (profilo) {
        // The stored column count is forced into 2 to 16, so a profile value of 40 becomes 16 and
        // 1 becomes 2.
        m_nColonne = std::clamp(static_cast<int>(profilo->GetProfileInt(SEZIONE, "Galleria", 4)), COLONNE_MINIME_GALLERIA,
                                COLONNE_MASSIME_GALLERIA);
        m_nAnteprima = profilo->GetProfileInt(SEZIONE, "Preview", 0) ? 1 : 0;
        cartellaRapida = profilo->GetProfileString(SEZIONE, "DefPath", "");
    }
    RiempiCartelle();
    // The shortcut is remembered by its folder's name: the list changes with the folders that exist.
    m_nCartellaRapida = 0;
    // When no name matches, the index stays 0, the first shortcut that exists.
    for (size_t i = 0; i < m_aCartelle.size(); ++i)
        if (m_aCartelle[i].nome.CompareNoCase(cartellaRapida) == 0) m_nCartellaRapida = static_cast<int>(i);
    if (!m_pAnteprima) m_nAnteprima = 0;
    m_bSalvataValida = false;

    INT_PTR r = DoModal();
    // DoModal returns -1 when the dialog could not be created. The replacement takes over the
    // filter index and the starting folder, and its result then counts as the result of the whole
    // call.
    if (r == -1) {
        // The plain dialog, without our panel.
        CFileDialog semplice(TRUE, m_defExt, nullptr, OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST,
                             m_strFiltro, m_pGenitore);
        semplice.m_ofn.nFilterIndex = m_ofn.nFilterIndex;
        semplice.m_ofn.lpstrInitialDir = m_strCartella.GetString();
        r = semplice.DoModal();
        if (r == IDOK) percorsoScelto = semplice.GetPathName();
    } else if (r == IDOK) {
        // Columns and preview state are stored only after an accepted file in the full dialog;
        // cancelling drops changes made to them.
        if (profilo) {
            profilo->WriteProfileInt(SEZIONE, "Galleria", m_nColonne);
            profilo->WriteProfileInt(SEZIONE, "Preview", m_nAnteprima);
        }
        percorsoScelto = GetPathName();
    }
    // The shortcut is stored even after a cancel. With no valid index, for example when none of
    // the folders exists, the name read at the start is written back so the earlier choice is not
    // lost.
    if (profilo) {
        const bool valido = m_nCartellaRapida >= 0 && static_cast<size_t>(m_nCartellaRapida) < m_aCartelle.size();
        profilo->WriteProfileString(SEZIONE, "DefPath", valido ? m_aCartelle[static_cast<size_t>(m_nCartellaRapida)].nome
                                                               : cartellaRapida);
    }
    // The bitmap is taken out of the context before both are released. Clearing the pointer keeps
    // the destructor from selecting it again, and the next run builds a new pair.
    if (m_dcSalvata) {
        if (m_pBmpPrima) m_dcSalvata->SelectObject(m_pBmpPrima);
        m_pBmpPrima = nullptr;
        m_dcSalvata.reset();
        m_bmpSalvata.reset();
    }
    m_bSalvataValida = false;
    return r == IDOK;
}

bool CZevOpenDialog::AnteprimaAttiva() const
{
    // The check box itself is asked, not m_nAnteprima, which only carries the state to and from
    // the profile. Without a drawing function or before the panel exists the answer is false.
    return m_pAnteprima && Pannello() && Pannello()->IsDlgButtonChecked(IDC_ZOD_ANTEPRIMA) == BST_CHECKED;
}

CWnd* CZevOpenDialog::Area() const { return Pannello() ? Pannello()->GetDlgItem(IDC_ZOD_AREA) : nullptr; }

CRect CZevOpenDialog::RettangoloArea() const
{
    CRect r;
    if (CWnd* a = Area()) a->GetClientRect(&r);
    return r;
}

void CZevOpenDialog::SalvaAnteprima(CDC* pDC, const CRect& rettangolo)
{
    if (!pDC || rettangolo.IsRectEmpty()) return;
    // The context and bitmap are created once, at the size of the first rectangle, and reused
    // afterwards. They move into the members only when both were created, so a non-null
    // m_dcSalvata always has its bitmap selected; on failure nothing is saved and the valid flag
    // stays as it was.
    if (!m_dcSalvata) {
        auto dc = std::make_unique<CDC>();
        auto bmp = std::make_unique<CBitmap>();
        if (!dc->CreateCompatibleDC(pDC) || !bmp->CreateCompatibleBitmap(pDC, rettangolo.Width(), rettangolo.Height())) return;
        m_pBmpPrima = dc->SelectObject(bmp.get());
        m_dcSalvata = std::move(dc);
        m_bmpSalvata = std::move(bmp);
    }
    m_dcSalvata->BitBlt(0, 0, rettangolo.Width(), rettangolo.Height(), pDC, rettangolo.left, rettangolo.top, SRCCOPY);
    m_bSalvataValida = true;
}

void CZevOpenDialog::RipristinaAnteprima(CDC* pDC, const CRect& rettangolo)
{
    // Does nothing until a picture has been saved in this run, because the bitmap's first contents
    // are undefined.
    if (!pDC || !m_dcSalvata || !m_bSalvataValida) return;
    pDC->BitBlt(rettangolo.left, rettangolo.top, rettangolo.Width(), rettangolo.Height(), m_dcSalvata.get(), 0, 0, SRCCOPY);
}

void CZevOpenDialog::DisegnaFile()
{
    CWnd* area = Area();
    if (!area || !m_pAnteprima) return;
    // A folder or a vanished file leaves the area as it was.
    if (!PercorsoEsiste(m_strPercorso) || EUnaCartella(m_strPercorso)) return;
    const CRect r = RettangoloArea();
    CClientDC dc(area);
    // The drawing function may change the context and is clipped to the area. RestoreDC(-1) undoes
    // both before the finished picture is copied from the window into the saved bitmap.
    dc.SaveDC();
    dc.IntersectClipRect(&r);
    m_pAnteprima(&dc, m_strPercorso, r, &dc, r);
    dc.RestoreDC(-1);
    SalvaAnteprima(&dc, r);
}

// With salva true the background replaces the saved picture, so later restores show it; with false
// the last saved preview is kept.
void CZevOpenDialog::DisegnaSfondoArea(bool salva)
{
    CWnd* area = Area();
    if (!area) return;
    const CRect r = RettangoloArea();
    CClientDC dc(area);
    DisegnaSfondo(&dc, r, TRUE);
    if (salva) SalvaAnteprima(&dc, r);
}

// Called on CDN_INITDONE, when the system has finished arranging its own controls, so the name box
// can be found and the placeholder's position is final.
void CZevOpenDialog::Inizializzato()
{
    ModifyStyleEx(WS_EX_CONTEXTHELP, 0);
    SetWindowText(m_strTitolo);
    CWnd* pannello = Pannello();
    if (!pannello) return;
    // The range goes in before the position, because the up-down control limits a position to its
    // current range.
    pannello->SendDlgItemMessage(IDC_ZOD_COLONNE, UDM_SETRANGE32, COLONNE_MINIME_GALLERIA, COLONNE_MASSIME_GALLERIA);
    pannello->SendDlgItemMessage(IDC_ZOD_COLONNE, UDM_SETPOS32, 0, m_nColonne);
    pannello->SetDlgItemInt(IDC_ZOD_NUMERO_COLONNE, static_cast<UINT>(m_nColonne));
    m_TouchPad.Collega(this);
    // The handle test prevents subclassing an edit that is already attached. The touch pad pointer
    // is set first, since m_NomeFile starts receiving messages as soon as the subclassing
    // succeeds.
    if (GetDlgItem(IDC_FD_NOMEFILE) && !m_NomeFile.m_hWnd) {
        m_NomeFile.m_pTouchPad = &m_TouchPad;
        m_NomeFile.SubclassDlgItem(IDC_FD_NOMEFILE, this);
    }
    pannello->CheckDlgButton(IDC_ZOD_ANTEPRIMA, m_nAnteprima ? BST_CHECKED : BST_UNCHECKED);
    if (CWnd* posto = pannello->GetDlgItem(IDC_ZOD_POSTO_CARTELLE)) {
        CRect r;
        // GetWindowRect gives screen coordinates, while a child window is placed in its parent's
        // client coordinates.
        posto->GetWindowRect(&r);
        pannello->ScreenToClient(&r);
        m_pPulsante = std::make_unique<CPulsanteMenu>();
        if (!m_pPulsante->Crea(WS_CHILD | WS_VISIBLE | WS_TABSTOP, r, pannello, IDC_ZOD_CARTELLE)) {
            // A button that could not be created is dropped, so the null test in
            // ScegliCartellaRapida covers this case too.
            m_pPulsante.reset();
            return;
        }
        m_pPulsante->ImpostaImmagine(IDB_CARTELLE_RAPIDE, RGB(0, 0, 0), TRUE);
        if (m_aCartelle.empty()) {
            m_pPulsante->EnableWindow(FALSE);
        } else {
            // Entries are added in list order, which lets VoceScelta's result serve directly as an
            // index into m_aCartelle.
            for (const CartellaRapida& c : m_aCartelle) m_pPulsante->AggiungiVoce(c.etichetta);
            m_pPulsante->ScegliVoce(m_nCartellaRapida);
        }
    }
}

void CZevOpenDialog::CambioCartella(bool tuttiIModelli)
{
    // A file name from the previous folder no longer applies, so the box and m_strFile are emptied
    // together; repaints then draw the background.
    SendMessage(CDM_SETCONTROLTEXT, IDC_FD_NOMEFILE, reinterpret_cast<LPARAM>(""));
    m_strFile.Empty();
    m_strCartella = ChiediTestoDialogoFile(this, CDM_GETFOLDERPATH);
    // The initial folder pointed into the string just replaced: the dialog reads it again.
    m_ofn.lpstrInitialDir = m_strCartella.GetString();
    const int indice = static_cast<int>(m_ofn.nFilterIndex);
    // A change of file type takes the filter's whole pattern list, a change of folder only its
    // first pattern. Joined to the folder it becomes m_strPercorso, from which MostraGalleria
    // derives its search.
    m_strModello = tuttiIModelli ? ListaModelliFiltro(m_strFiltro, indice) : PrimoModelloFiltro(m_strFiltro, indice);
    m_strPercorso = UnisciCartellaModello(m_strCartella, m_strModello);
    if (CWnd* area = Area()) area->Invalidate();
}

void CZevOpenDialog::ScegliCartellaRapida()
{
    if (!m_pPulsante) return;
    m_nCartellaRapida = m_pPulsante->VoceScelta();
    if (m_nCartellaRapida < 0 || static_cast<size_t>(m_nCartellaRapida) >= m_aCartelle.size()) return;
    // The dialog moves to a folder typed into its name box; what the user typed stays.
    const CString digitato = ChiediTestoDialogoFile(this, CDM_GETSPEC);
    SendMessage(CDM_SETCONTROLTEXT, IDC_FD_NOMEFILE, reinterpret_cast<LPARAM>(""));
    m_strFile.Empty();
    const CString cartella = m_aCartelle[static_cast<size_t>(m_nCartellaRapida)].percorso;
    SendMessage(CDM_SETCONTROLTEXT, IDC_FD_NOMEFILE, reinterpret_cast<LPARAM>(cartella.GetString()));
    // Sent, not posted: the dialog must act on the folder while it is still in the name box,
    // before the next line puts the typed text back.
    SendMessage(WM_COMMAND, IDOK, 0);
    SendMessage(CDM_SETCONTROLTEXT, IDC_FD_NOMEFILE, reinterpret_cast<LPARAM>(digitato.GetString()));
    DisegnaSfondoArea(true);
}

void CZevOpenDialog::MostraGalleria()
{
    // The search must come before m_strPercorso is overwritten with the folder below. The hits are
    // then arranged to match the files as the dialog's list shows them, and with no hits the
    // gallery does not open.
    const std::vector<FileGalleria> trovati = CercaFileGalleria(ModelloRicercaGalleria(m_strPercorso));
    const std::vector<CString> nomi = OrdinaComeElenco(FileVisualizzati(), trovati);
    m_strFile = ChiediTestoDialogoFile(this, CDM_GETSPEC);
    if (nomi.empty()) return;
    m_strPercorso = m_strCartella;
    CString buffer = m_strPercorso;
    bool scelto = false;
    CGalleria galleria(this);
    galleria.m_aNomi = nomi;
    galleria.Esegui(m_strTitolo, buffer, COLONNE_MINIME_GALLERIA, COLONNE_MASSIME_GALLERIA, m_nColonne, m_pAnteprima, scelto);
    if (scelto) {
        SendMessage(CDM_SETCONTROLTEXT, IDC_FD_NOMEFILE, reinterpret_cast<LPARAM>(buffer.GetString()));
        // Posted so that the dialog accepts the file only after this handler has returned to the
        // hook.
        PostMessage(WM_COMMAND, IDOK, 0);
        return;
    }
    // The up-down control is brought in line with m_nColonne, because the hook reads the count
    // back from it on later notifications.
    if (CWnd* p = Pannello()) {
        p->SendDlgItemMessage(IDC_ZOD_COLONNE, UDM_SETPOS32, 0, m_nColonne);
        p->SetDlgItemInt(IDC_ZOD_NUMERO_COLONNE, static_cast<UINT>(m_nColonne));
    }
    // Without a final choice, a name left in the buffer still goes into the name box. The full
    // path is then asked from the dialog, which combines the box's text with its folder, and is
    // previewed if previews are on.
    if (!buffer.IsEmpty()) {
        SendMessage(CDM_SETCONTROLTEXT, IDC_FD_NOMEFILE, reinterpret_cast<LPARAM>(buffer.GetString()));
        m_strFile = buffer;
        if (AnteprimaAttiva()) {
            m_strPercorso = ChiediTestoDialogoFile(this, CDM_GETFILEPATH);
            DisegnaFile();
        }
    } else if (AnteprimaAttiva()) {
        DisegnaSfondoArea(false);
    }
}

UINT_PTR CZevOpenDialog::ProceduraHook(HWND hdlg, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The static hook finds its object through the panel's window handle. Messages for which no
    // such object is found, or whose dialog is of another class, are left to the system.
    auto* d = dynamic_cast<CZevOpenDialog*>(CFileDialog::DaPannello(hdlg));
    if (!d) return 0;
    CWnd* pannello = d->Pannello();
    switch (message) {
    case WM_INITDIALOG:
        if (CWnd* p = CWnd::FromHandle(hdlg)) {
            TraduciDialogo(p);
            // Both the preview and the gallery need the drawing function, so their controls are
            // disabled without one.
            if (!d->m_pAnteprima) {
                if (CWnd* c = p->GetDlgItem(IDC_ZOD_ANTEPRIMA)) c->EnableWindow(FALSE);
                if (CWnd* c = p->GetDlgItem(IDC_ZOD_MOSTRA)) c->EnableWindow(FALSE);
            }
        }
        break;
    case WM_NOTIFY: {
        const auto* n = reinterpret_cast<const NMHDR*>(lParam);
        if (!n) break;
        if (n->code == CDN_INITDONE) {
            d->Inizializzato();
        } else if (n->code == CDN_SELCHANGE) {
            CString nome;
            d->GetDlgItemText(IDC_FD_NOMEFILE, nome);
            d->m_strFile = nome;
            if (!nome.IsEmpty()) {
                d->m_strPercorso = ChiediTestoDialogoFile(d, CDM_GETFILEPATH);
                // The path is remembered even while previews are off, so that ticking the box
                // later can tell whether the name box still refers to the selected file.
                d->m_strUltimaAnteprima = d->m_strPercorso;
                if (d->AnteprimaAttiva()) d->DisegnaFile();
            } else if (d->AnteprimaAttiva()) {
                d->DisegnaSfondoArea(false);
            }
        } else if (n->code == CDN_FOLDERCHANGE) {
            d->CambioCartella(false);
        } else if (n->code == CDN_TYPECHANGE) {
            d->CambioCartella(true);
        }
        // The column count has no handler of its own: it is reread here after a notification and
        // clamped to 2 to 16 before the gallery or the profile uses it.
        if (pannello && pannello->GetDlgItem(IDC_ZOD_COLONNE)) {
            const int c = static_cast<int>(pannello->SendDlgItemMessage(IDC_ZOD_COLONNE, UDM_GETPOS32));
            d->m_nColonne = std::clamp(c, COLONNE_MINIME_GALLERIA, COLONNE_MASSIME_GALLERIA);
        }
        break;
    }
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDC_ZOD_ANTEPRIMA:
            if (d->AnteprimaAttiva()) {
                if (CWnd* a = d->Area()) a->EnableWindow(TRUE);
                d->m_nAnteprima = 1;
                if (!d->m_strFile.IsEmpty()) {
                    d->m_strPercorso = ChiediTestoDialogoFile(d, CDM_GETFILEPATH);
                    // The preview is drawn only if the name box still resolves to the last
                    // selected file, ignoring case. A name typed since then gets the background.
                    if (d->m_strPercorso.CompareNoCase(d->m_strUltimaAnteprima) == 0)
                        d->DisegnaFile();
                    else
                        d->DisegnaSfondoArea(false);
                }
            } else {
                d->m_nAnteprima = 0;
                if (CWnd* a = d->Area()) a->EnableWindow(FALSE);
                if (pannello) pannello->Invalidate();
            }
            break;
        case IDC_ZOD_CARTELLE: d->ScegliCartellaRapida(); break;
        case IDC_ZOD_MOSTRA: d->MostraGalleria(); break;
        default: break;
        }
        break;
    case WM_PAINT:
        // Repainting copies the saved picture instead of calling the drawing function again, so
        // covering and uncovering the window does not reload the file.
        if (!d->m_strFile.IsEmpty()) d->m_strPercorso = ChiediTestoDialogoFile(d, CDM_GETFILEPATH);
        if (d->AnteprimaAttiva()) {
            if (CWnd* area = d->Area()) {
                CClientDC dc(area);
                if (!d->m_strFile.IsEmpty())
                    d->RipristinaAnteprima(&dc, d->RettangoloArea());
                else
                    DisegnaSfondo(&dc, d->RettangoloArea(), TRUE);
            }
        }
        break;
    case WM_DESTROY:
        // The edit is detached and the button destroyed while their windows still exist. This
        // leaves m_NomeFile without a handle, which Inizializzato needs in order to attach it in
        // another run.
        if (d->m_NomeFile.m_hWnd) d->m_NomeFile.UnsubclassWindow();
        d->m_NomeFile.m_pTouchPad = nullptr;
        if (d->m_pPulsante) {
            if (d->m_pPulsante->m_hWnd) d->m_pPulsante->DestroyWindow();
            d->m_pPulsante.reset();
        }
        break;
    default: break;
    }
    // The system's handling always goes on.
    return 0;
}
