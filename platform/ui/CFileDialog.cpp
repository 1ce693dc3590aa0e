#include "platform/ui/CFileDialog.h"

#include <cstring>

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QRegularExpression>
#include <QGridLayout>

#include "platform/core/detail/QtTesto.h"
#include "platform/ui/detail/ElencoDialogoFile.h"
#include "platform/resources/Risorse.h"

IMPLEMENT_DYNAMIC(CFileDialog, CCommonDialog)

CFileDialog::CFileDialog(BOOL bOpenFileDialog, LPCTSTR lpszDefExt, LPCTSTR lpszFileName, DWORD dwFlags,
                         LPCTSTR lpszFilter, CWnd* pParentWnd, DWORD, BOOL)
    : CCommonDialog(pParentWnd), m_bOpenFileDialog(bOpenFileDialog)
{
    m_nTipo = IDD_DIALOGO_FILE;
    m_titoloFinestra = bOpenFileDialog ? "Apri" : "Salva con nome";
    m_defExt = lpszDefExt ? lpszDefExt : "";
    ImpostaFiltro(lpszFilter);
    m_buffer.assign(32768, '\0');
    if (lpszFileName) std::snprintf(m_buffer.data(), m_buffer.size(), "%s", lpszFileName);
    m_ofn.lStructSize = sizeof(OPENFILENAME);
    m_ofn.hwndOwner = pParentWnd ? pParentWnd->m_hWnd : nullptr;
    m_ofn.lpstrFile = m_buffer.data();
    m_ofn.nMaxFile = static_cast<DWORD>(m_buffer.size());
    m_ofn.Flags = dwFlags | OFN_EXPLORER;
    m_ofn.lpstrDefExt = m_defExt.IsEmpty() ? nullptr : m_defExt.GetString();
}

CFileDialog::~CFileDialog() = default;

void CFileDialog::ImpostaFiltro(LPCTSTR lpszFilter)
{
    m_filtri.clear();
    // "text|patterns|text|patterns||": pairs until the empty one.
    const CString filtro = lpszFilter ? lpszFilter : "";
    std::vector<CString> parti;
    int inizio = 0;
    for (int i = 0; i < filtro.GetLength(); ++i)
        if (filtro[i] == '|') {
            parti.push_back(filtro.Mid(inizio, i - inizio));
            inizio = i + 1;
        }
    if (inizio < filtro.GetLength()) parti.push_back(filtro.Mid(inizio));
    for (size_t i = 0; i + 1 < parti.size(); i += 2) {
        if (parti[i].IsEmpty()) break;
        m_filtri.emplace_back(parti[i], parti[i + 1]);
    }
    std::string nul;
    for (const auto& [testo, modelli] : m_filtri) {
        nul.append(testo.GetString()).push_back('\0');
        nul.append(modelli.GetString()).push_back('\0');
    }
    nul.push_back('\0');
    m_strFilter = CString(nul.data(), static_cast<int>(nul.size()));
    m_ofn.lpstrFilter = m_filtri.empty() ? nullptr : m_strFilter.GetString();
    m_ofn.nFilterIndex = m_filtri.empty() ? 0 : 1;
}

ModelloDialogo CFileDialog::ModelloFinestra() const
{
    ModelloDialogo m = CCommonDialog::ModelloFinestra();
    if (m_ofn.lpstrTitle) m.titolo = m_ofn.lpstrTitle;
    // The caller's controls (a preview) live in the dialog's window, where it finds them by id.
    if ((m_ofn.Flags & OFN_ENABLETEMPLATE) && m_ofn.lpTemplateName) {
        const TabellaRisorse& r = RisorseProgramma();
        const ModelloDialogo* t = IS_INTRESOURCE(m_ofn.lpTemplateName)
                                      ? r.TrovaDialogo(static_cast<UINT>(reinterpret_cast<ULONG_PTR>(m_ofn.lpTemplateName)))
                                      : r.TrovaDialogo(m_ofn.lpTemplateName);
        if (t) {
            m.controlli = t->controlli;
            m.cx = std::max(m.cx, t->cx);
            m.cy = std::max(m.cy, t->cy);
            m.font = t->font;
        }
    }
    if (ConPannello()) return ModelloConPannello(m);
    return m;
}

void CFileDialog::ImpostaFileCorrente(const char* percorso)
{
    m_corrente = percorso ? percorso : "";
    if (ConPannello() && m_hWnd) {
        if (!m_corrente.IsEmpty()) SetDlgItemText(IDC_FD_NOMEFILE, SpecCorrente());
        NotificaPannello(CDN_SELCHANGE);
    }
    OnFileNameChange();
}

void CFileDialog::ScegliFile(const char* percorso) { ScegliFile(std::vector<CString>{CString(percorso ? percorso : "")}); }

void CFileDialog::ScegliFile(const std::vector<CString>& percorsi)
{
    m_scelti = percorsi;
    if (!m_bOpenFileDialog || !(m_ofn.Flags & OFN_ALLOWMULTISELECT))
        if (m_scelti.size() > 1) m_scelti.resize(1);
    ScriviRisultato();
}

void CFileDialog::ScegliFiltro(int indice1)
{
    if (indice1 >= 1 && static_cast<size_t>(indice1) <= m_filtri.size()) {
        m_ofn.nFilterIndex = static_cast<DWORD>(indice1);
        if (ConPannello() && m_hWnd) {
            SendDlgItemMessage(IDC_FD_TIPO, CB_SETCURSEL, static_cast<WPARAM>(indice1 - 1), 0);
            RiempiElenco();
            NotificaPannello(CDN_TYPECHANGE);
        }
        OnTypeChange();
    }
}

void CFileDialog::ScriviRisultato()
{
    // The class library's layout: one path, or the folder and then the names, NUL-separated.
    std::string r;
    if (m_scelti.size() == 1) {
        r = m_scelti[0].GetString();
    } else if (m_scelti.size() > 1) {
        r = DaQString(QFileInfo(InQString(m_scelti[0])).absolutePath()).GetString();
        for (const CString& s : m_scelti) {
            r.push_back('\0');
            r.append(DaQString(QFileInfo(InQString(s)).fileName()).GetString());
        }
    }
    r.push_back('\0');
    r.push_back('\0');
    if (r.size() > m_buffer.size()) {
        // Too many files for the caller's buffer: nothing is chosen rather than half a list.
        m_scelti.clear();
        r.assign(2, '\0');
    }
    std::memcpy(m_buffer.data(), r.data(), r.size());
}

BOOL CFileDialog::Conferma()
{
    if (m_scelti.empty() || m_scelti[0].IsEmpty()) return FALSE;
    // A name without extension takes the default one on save: the chosen kind's own extension when
    // its first pattern names one ("*.dxf"), as the system's save dialog does, else the caller's.
    if (!m_bOpenFileDialog && !m_defExt.IsEmpty() && QFileInfo(InQString(m_scelti[0])).suffix().isEmpty()) {
        CString estensione = m_defExt[0] == '.' ? m_defExt.Mid(1) : m_defExt;
        if (m_ofn.nFilterIndex >= 1 && m_ofn.nFilterIndex <= m_filtri.size()) {
            const QString modello = InQString(m_filtri[m_ofn.nFilterIndex - 1].second).section(QLatin1Char(';'), 0, 0).trimmed();
            const QString propria = modello.startsWith(QStringLiteral("*.")) ? modello.mid(2) : QString();
            if (!propria.isEmpty() && !propria.contains(QLatin1Char('*')) && !propria.contains(QLatin1Char('?')))
                estensione = DaQString(propria);
        }
        m_scelti[0] += "." + estensione;
        ScriviRisultato();
    }
    for (const CString& s : m_scelti) {
        const QFileInfo fi(InQString(s));
        if ((m_ofn.Flags & OFN_FILEMUSTEXIST) && !fi.exists()) {
            AfxMessageBox(s + "\nFile non trovato.", MB_ICONEXCLAMATION);
            return FALSE;
        }
        if ((m_ofn.Flags & OFN_PATHMUSTEXIST) && !fi.absoluteDir().exists()) {
            AfxMessageBox(s + "\nPercorso non trovato.", MB_ICONEXCLAMATION);
            return FALSE;
        }
    }
    if (!m_bOpenFileDialog && (m_ofn.Flags & OFN_OVERWRITEPROMPT) && QFileInfo::exists(InQString(m_scelti[0])) &&
        AfxMessageBox(m_scelti[0] + " esiste gi\xE0.\nSostituirlo?", MB_YESNO | MB_ICONEXCLAMATION) != IDYES)
        return FALSE;
    if (ConPannello() && m_hWnd && NotificaPannello(CDN_FILEOK)) return FALSE;
    if (OnFileNameOK()) return FALSE;
    EndDialog(IDOK);
    return TRUE;
}

CString CFileDialog::GetPathName() const
{
    if (m_scelti.empty()) return CString(m_buffer.data());
    return m_scelti[0];
}

CString CFileDialog::GetFileName() const { return DaQString(QFileInfo(InQString(GetPathName())).fileName()); }
CString CFileDialog::GetFileExt() const { return DaQString(QFileInfo(InQString(GetPathName())).suffix()); }
CString CFileDialog::GetFileTitle() const { return DaQString(QFileInfo(InQString(GetPathName())).completeBaseName()); }
CString CFileDialog::GetFolderPath() const { return DaQString(QFileInfo(InQString(GetPathName())).absolutePath()); }

POSITION CFileDialog::GetStartPosition() const
{
    return m_scelti.empty() ? nullptr : reinterpret_cast<POSITION>(static_cast<std::intptr_t>(1));
}

CString CFileDialog::GetNextPathName(POSITION& pos) const
{
    const auto i = static_cast<size_t>(reinterpret_cast<std::intptr_t>(pos));
    if (i == 0 || i > m_scelti.size()) {
        pos = nullptr;
        return CString();
    }
    pos = i < m_scelti.size() ? reinterpret_cast<POSITION>(static_cast<std::intptr_t>(i + 1)) : nullptr;
    return m_scelti[i - 1];
}

INT_PTR CFileDialog::EseguiQt()
{
    // The caption as our window has it: callers set theirs while the dialog starts.
    CString titolo = m_copiaModello.titolo;
    if (m_hWnd) GetWindowText(titolo);
    QFileDialog d(m_pGenitore ? m_pGenitore->Widget() : nullptr, InQString(titolo));
    d.setOption(QFileDialog::DontUseNativeDialog, true);
    d.setOption(QFileDialog::HideNameFilterDetails, true);
    d.setOption(QFileDialog::DontConfirmOverwrite, true); // the prompt is ours
    d.setAcceptMode(m_bOpenFileDialog ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    d.setFileMode(!m_bOpenFileDialog ? QFileDialog::AnyFile
                  : (m_ofn.Flags & OFN_ALLOWMULTISELECT) ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    QStringList filtri;
    for (const auto& [testo, modelli] : m_filtri)
        filtri << InQString(testo) + QStringLiteral(" (") + InQString(modelli).replace(QLatin1Char(';'), QLatin1Char(' ')) + QLatin1Char(')');
    d.setNameFilters(filtri);
    if (m_ofn.nFilterIndex >= 1 && static_cast<qsizetype>(m_ofn.nFilterIndex) <= filtri.size())
        d.selectNameFilter(filtri[static_cast<qsizetype>(m_ofn.nFilterIndex) - 1]);
    if (m_ofn.lpstrInitialDir) d.setDirectory(InQString(m_ofn.lpstrInitialDir));
    if (m_buffer[0]) d.selectFile(InQString(CString(m_buffer.data())));
    m_qt = &d;
    struct Azzera { void*& p; ~Azzera() { p = nullptr; } } azzera{m_qt};
    // The panel goes back into our window before the Qt dialog is destroyed with its children.
    struct Restituisci
    {
        QWidget* pannello = nullptr;
        QWidget* casa = nullptr;
        ~Restituisci()
        {
            if (pannello && casa) pannello->setParent(casa);
        }
    } restituisci;
    if (ConPannello()) {
        // The panel alone goes under the Qt dialog; the standard controls stay hidden and follow it.
        if (QWidget* w = m_pPannello ? m_pPannello->Widget() : nullptr)
            if (auto* griglia = qobject_cast<QGridLayout*>(d.layout())) {
                restituisci.pannello = w;
                restituisci.casa = Widget();
                griglia->addWidget(w, griglia->rowCount(), 0, 1, -1);
                w->show();
            }
        QObject::connect(&d, &QFileDialog::directoryEntered, &d,
                         [this](const QString& c) { if (InQString(m_cartella) != c) ImpostaCartellaCorrente(DaQString(c)); });
        QObject::connect(&d, &QFileDialog::filterSelected, &d,
                         [this, filtri](const QString& f) { ScegliFiltro(static_cast<int>(filtri.indexOf(f)) + 1); });
    } else if (QWidget* w = Widget(); w && !m_copiaModello.controlli.empty())
        // The extension area: our window, with the caller's controls, under the Qt dialog's.
        if (auto* griglia = qobject_cast<QGridLayout*>(d.layout())) {
            griglia->addWidget(w, griglia->rowCount(), 0, 1, -1);
            w->show();
        }
    QObject::connect(&d, &QFileDialog::currentChanged, &d, [this](const QString& p) { ImpostaFileCorrente(DaQString(p)); });
    SistemaElencoFile(d);
    for (;;) {
        if (d.exec() != QDialog::Accepted) return IDCANCEL;
        std::vector<CString> scelti;
        for (const QString& f : d.selectedFiles()) scelti.push_back(DaQString(f));
        // With the details hidden Qt may answer the kind's shown text, the kind without its
        // trailing patterns, rather than the kind given to it.
        const QString selezionato = d.selectedNameFilter();
        qsizetype scelto = filtri.indexOf(selezionato);
        static const QRegularExpression modelli(
            QStringLiteral("^(.*)\\(([a-zA-Z0-9_.,*? +;#\\-\\[\\]@\\{\\}/!<>\\$%&=^~:\\|]*)\\)$"));
        for (qsizetype i = 0; scelto < 0 && i < filtri.size(); ++i)
            if (const QRegularExpressionMatch m = modelli.match(filtri[i]); m.hasMatch() && m.captured(1).simplified() == selezionato)
                scelto = i;
        m_ofn.nFilterIndex = static_cast<DWORD>(scelto + 1);
        ScegliFile(scelti);
        if (Conferma()) return IDOK;
    }
}
