// An open or save dialog with a strip below the standard controls: the recently used folders
// (profile section "FolderHistory") and, for an open dialog with a preview function, an
// "Anteprima" check box that previews the selected file to the right of the file list.
#pragma once

#include "platform/core/CRect.h"
#include "platform/ui/CFileDialog.h"
#include "ui/filedialogs/FunzioneAnteprima.h"
#include "ui/filedialogs/HistoryCombo.h"

constexpr int IDC_XFD_ETICHETTA_RECENTI = 1001, IDC_XFD_RECENTI = 1002, IDC_XFD_ETICHETTA_CARTELLE = 1003,
              IDC_XFD_CARTELLE = 1004, IDC_XFD_GALLERIA = 1006, IDC_XFD_ANTEPRIMA = 1007;
// The preview takes this much of the file list's width.
constexpr int LARGHEZZA_ANTEPRIMA_XFD = 150;

// The strip's template ("IDD_XFILEDIALOG"), built in code.
ModelloDialogo ModelloXFileDialog();
// The folder of a chosen path: everything before its last separator, the whole path without one.
CString CartellaDelPercorso(const CString& percorso);

class CXFileDialog : public CFileDialog
{
    DECLARE_DYNAMIC(CXFileDialog)
public:
    CXFileDialog(BOOL bOpenFileDialog, LPCTSTR lpszDefExt = nullptr, LPCTSTR lpszFileName = nullptr,
                 DWORD dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCTSTR lpszFilter = nullptr,
                 CWnd* pParentWnd = nullptr);
    ~CXFileDialog() override;

    void ImpostaAnteprima(FunzioneAnteprima funzione) { m_pAnteprima = funzione; }
    void SetTitle(LPCTSTR titolo) { m_strTitolo = titolo ? titolo : ""; }

    // IDOK or IDCANCEL; the owner takes no input meanwhile and the focus comes back after.
    INT_PTR DoModal() override;
    BOOL OnInitDialog() override;
    BOOL OnFileNameOK() override;
    void DrawPreview();
    CRect RettangoloAnteprima() const { return m_rcAnteprima; }
    // The first layout of a run gives the focus to the recent folders; later ones to the name box.
    static void RipristinaPrimaDisposizione();

    CHistoryCombo m_cbMRU;
    // The standard controls it lines up with.
    int m_idEtichettaNome = IDC_FD_ETICHETTANOME;
    int m_idNomeFile = 1148;
    int m_idEtichettaTipo = IDC_FD_ETICHETTATIPO;
    int m_idTipo = IDC_FD_TIPO;
    int m_idSolaLettura = IDC_FD_SOLALETTURA;
    int m_idElenco = IDC_FD_ELENCO;
    int m_nNomeSinistra = 90;
    DWORD m_dwFlags;
    FunzioneAnteprima m_pAnteprima = nullptr;
    CRect m_rcAnteprima;
    CString m_strSpec;
    CString m_strCartella;
    CString m_strPercorso;
    CString m_strTitolo;

protected:
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnSelendokMruCombo();
    afx_msg void OnPreview();
    DECLARE_MESSAGE_MAP()

    void Disponi();
    // A control's rectangle in the dialog's client coordinates, and back; the strip's controls
    // live in the panel, the standard ones in the dialog.
    CWnd* Controllo(int id) const;
    CRect RettangoloDi(CWnd* controllo) const;
    void Sposta(CWnd* controllo, const CRect& rettangolo) const;
    bool m_bInizializzato = false;
};
