// The program's open dialog: the system's open dialog with a preview area, a button of folder
// shortcuts and a gallery of thumbnails of the current folder (settings in "ZevOpenDialog").
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/gdi/CBitmap.h"
#include "platform/gdi/CDC.h"
#include "platform/ui/CFileDialog.h"
#include "ui/TouchPad.h"
#include "ui/filedialogs/DialogoFile.h"
#include "ui/filedialogs/FunzioneAnteprima.h"
#include "app/bars/PulsanteMenu.h"

constexpr UINT IDD_ZEVOPENDIALOG = 130;
constexpr int IDC_ZOD_MOSTRA = 1001, IDC_ZOD_ANTEPRIMA = 1004, IDC_ZOD_COLONNE = 1007, IDC_ZOD_NUMERO_COLONNE = 1008,
              IDC_ZOD_AREA = 1027, IDC_ZOD_CARTELLE = 1021, IDC_ZOD_POSTO_CARTELLE = 1338;
// The shortcut button's picture; black is transparent.
constexpr UINT IDB_CARTELLE_RAPIDE = 936;
constexpr int COLONNE_MINIME_GALLERIA = 2, COLONNE_MASSIME_GALLERIA = 16;
// OFN_EXPLORER, OFN_ENABLESIZING, OFN_FILEMUSTEXIST, OFN_PATHMUSTEXIST, OFN_ENABLETEMPLATE,
// OFN_ENABLEHOOK, OFN_HIDEREADONLY.
constexpr DWORD FLAG_ZEVOPENDIALOG = 0x00881864;

// The child template 130, built in code.
ModelloDialogo ModelloZevOpenDialog();

// One folder shortcut: the logical folder name, its resolved path and the menu label.
struct CartellaRapida
{
    CString nome;
    CString percorso;
    CString etichetta;
};

class CZevOpenDialog : public CFileDialog
{
    DECLARE_DYNAMIC(CZevOpenDialog)
public:
    CZevOpenDialog(BOOL bOpenFileDialog, LPCTSTR lpszDefExt = nullptr, LPCTSTR lpszFileName = nullptr,
                   DWORD dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCTSTR lpszFilter = nullptr,
                   CWnd* pParentWnd = nullptr);
    ~CZevOpenDialog() override;

    // True when a file was accepted; its full path is then in percorsoScelto, else that is unchanged.
    bool Esegui(LPCTSTR titolo, LPCTSTR percorsoIniziale, LPCTSTR filtro, LPCTSTR estensione,
                FunzioneAnteprima anteprima, CString& percorsoScelto);
    // Adds the shortcut when its folder resolves and exists.
    void AggiungiCartella(const char* nome, const char* etichetta);
    // The shortcut table, in menu order.
    void RiempiCartelle();
    static UINT_PTR ProceduraHook(HWND hdlg, UINT message, WPARAM wParam, LPARAM lParam);
    void SalvaAnteprima(CDC* pDC, const CRect& rettangolo);
    void RipristinaAnteprima(CDC* pDC, const CRect& rettangolo);

    // Resolves a logical folder name (the parameters component's folders by default).
    static std::function<CString(const char*)>& RisolviCartella();

    // The state of the running dialog, kept per dialog.
    CString m_strTitolo;
    CString m_strFile;
    CString m_strCartella;
    CString m_strPercorso;
    CString m_strModello;
    CString m_strFiltro;
    CString m_strUltimaAnteprima;
    FunzioneAnteprima m_pAnteprima = nullptr;
    int m_nColonne = 4;
    int m_nAnteprima = 0;
    int m_nCartellaRapida = 0;
    std::vector<CartellaRapida> m_aCartelle;
    std::unique_ptr<CPulsanteMenu> m_pPulsante;
    CTouchPad m_TouchPad;
    CEditNomeFile m_NomeFile;

protected:
    bool AnteprimaAttiva() const;
    CWnd* Area() const;
    CRect RettangoloArea() const;
    void DisegnaFile();       // the preview of m_strPercorso, kept for repainting
    void DisegnaSfondoArea(bool salva);
    void CambioCartella(bool tuttiIModelli);
    void MostraGalleria();
    void ScegliCartellaRapida();
    void Inizializzato();

    std::unique_ptr<CDC> m_dcSalvata;
    std::unique_ptr<CBitmap> m_bmpSalvata;
    CBitmap* m_pBmpPrima = nullptr;
    bool m_bSalvataValida = false;
};
