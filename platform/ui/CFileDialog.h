// The open and save-as dialogs: filters in the "text|*.ext;*.ex2|...||" form, several files,
// the overwrite prompt and an extension area from the caller's template (a preview it draws).
#pragma once

#include <vector>

#include "platform/core/Posizione.h"

#include "platform/ui/DialoghiComuni.h"
#include "platform/ui/NotificheDialogoFile.h"

constexpr DWORD OFN_READONLY = 0x00000001, OFN_OVERWRITEPROMPT = 0x00000002, OFN_HIDEREADONLY = 0x00000004,
                OFN_NOCHANGEDIR = 0x00000008, OFN_SHOWHELP = 0x00000010, OFN_ENABLEHOOK = 0x00000020,
                OFN_ENABLETEMPLATE = 0x00000040, OFN_NOVALIDATE = 0x00000100, OFN_ALLOWMULTISELECT = 0x00000200,
                OFN_EXTENSIONDIFFERENT = 0x00000400, OFN_PATHMUSTEXIST = 0x00000800, OFN_FILEMUSTEXIST = 0x00001000,
                OFN_CREATEPROMPT = 0x00002000, OFN_NOREADONLYRETURN = 0x00008000, OFN_EXPLORER = 0x00080000,
                OFN_ENABLESIZING = 0x00800000;
constexpr UINT AFX_IDS_OPENFILE = 0xF000, AFX_IDS_SAVEFILE = 0xF001, AFX_IDS_SAVEFILECOPY = 0xF002 + 0x100;

struct OPENFILENAME
{
    DWORD lStructSize;
    HWND hwndOwner;
    HINSTANCE hInstance;
    LPCSTR lpstrFilter;       // pairs of NUL-ended texts, a final NUL
    DWORD nFilterIndex;       // 1-based
    LPSTR lpstrFile;          // the chosen file(s): for several, the folder then the names, NUL-separated
    DWORD nMaxFile;
    LPCSTR lpstrInitialDir;
    LPCSTR lpstrTitle;
    DWORD Flags;
    LPCSTR lpstrDefExt;
    LPCSTR lpTemplateName;
    LPARAM lCustData;
    LPOFNHOOKPROC lpfnHook;   // with OFN_ENABLEHOOK: sees the extension panel's messages first
};

class CFileDialog : public CCommonDialog
{
    DECLARE_DYNAMIC(CFileDialog)
public:
    CFileDialog(BOOL bOpenFileDialog, LPCTSTR lpszDefExt = nullptr, LPCTSTR lpszFileName = nullptr,
                DWORD dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCTSTR lpszFilter = nullptr,
                CWnd* pParentWnd = nullptr, DWORD dwSize = 0, BOOL bVistaStyle = TRUE);
    ~CFileDialog() override;

    CString GetPathName() const;
    CString GetFileName() const;
    CString GetFileExt() const;
    CString GetFileTitle() const;
    CString GetFolderPath() const;
    BOOL GetReadOnlyPref() const { return (m_ofn.Flags & OFN_READONLY) != 0; }
    POSITION GetStartPosition() const;
    CString GetNextPathName(POSITION& pos) const;

    // Hooks of the derived dialogs: the current file changed (previews), the choice accepted.
    virtual void OnFileNameChange() {}
    virtual void OnFolderChange() {}
    virtual void OnTypeChange() {}
    virtual BOOL OnFileNameOK() { return FALSE; }
    virtual void OnInitDone() {}

    // What the user does, for tests and the Qt dialog: the file under the cursor, the files
    // chosen, the filter; Conferma checks the choice (existence, overwrite prompt, extension)
    // and ends the dialog with IDOK when it stands. FALSE leaves it open.
    void ImpostaFileCorrente(const char* percorso);
    CString FileCorrente() const { return m_corrente; }
    void ScegliFile(const char* percorso);
    void ScegliFile(const std::vector<CString>& percorsi);
    void ScegliFiltro(int indice1);
    BOOL Conferma();
    // A new filter ("text|patterns|...||"); the first entry becomes the current one.
    void ImpostaFiltro(LPCTSTR lpszFilter);
    // The filter as given: (text, patterns) pairs.
    const std::vector<std::pair<CString, CString>>& Filtri() const { return m_filtri; }

    OPENFILENAME m_ofn{};
    BOOL m_bOpenFileDialog;

    // Explorer style with an extension panel: the dialog shows its standard controls (file list
    // 1121, name box 1152, type combo 1136, ...) and hosts a child panel made from this template
    // (built in code; with a hook and no template the panel is empty). The panel covers the
    // dialog's client area; a template with control 1119 places the standard controls there.
    // The panel's commands and notices reach this object, as the class library attaches it.
    void ImpostaPannello(const ModelloDialogo& modello);
    BOOL ConPannello() const;
    CWnd* Pannello() const { return m_pPannello; }
    // The folder shown; a change notifies the panel (CDN_FOLDERCHANGE) and OnFolderChange.
    void ImpostaCartellaCorrente(const char* cartella);
    CString CartellaCorrente() const { return m_cartella; }
    // The file names the list shows, in its order (with or without extensions, as it shows them).
    std::vector<CString> FileVisualizzati() const { return m_visualizzati; }
    void MostraEstensioni(BOOL mostra);
    // The dialog object whose panel this window is; null for any other window.
    static CFileDialog* DaPannello(HWND pannello);
    BOOL OnInitDialog() override;
    void OnOK() override;

protected:
    ModelloDialogo ModelloFinestra() const override;
    INT_PTR EseguiQt() override;
    void ScriviRisultato();

    CString m_strFilter;          // NUL-separated, as m_ofn points at
    std::vector<std::pair<CString, CString>> m_filtri;
    std::vector<CString> m_scelti;
    CString m_corrente;
    std::vector<char> m_buffer;
    CString m_defExt;

    // Extension panel.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT NotificaPannello(UINT codice);
    ModelloDialogo ModelloConPannello(ModelloDialogo m) const;
    ModelloDialogo ModelloDelPannello() const;
    friend class CPannelloDialogoFile;
    void RiempiElenco();
    CString SpecCorrente() const;
    bool m_pannelloImpostato = false;
    ModelloDialogo m_modelloPannello;
    CWnd* m_pPannello = nullptr;
    CString m_cartella;
    std::vector<CString> m_visualizzati;
    std::vector<CString> m_nomiVisualizzati; // the files' real names, parallel to m_visualizzati
    BOOL m_bMostraEstensioni = TRUE;
    void* m_qt = nullptr; // the Qt dialog while it asks
};
