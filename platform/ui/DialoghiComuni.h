// The system's common dialogs: colour, font, print, page set-up, folder, print preview. Each is a
// modal window the test hook (DialoghiRegistrati, by the kind's id below) can answer: the
// function sets the choice (SetCurrentColor, m_lf, StampaSuPdf...) and ends it with EndDialog.
// Offscreen with nobody answering, they end with IDCANCEL; on screen the Qt dialog asks the user.
#pragma once

#include <memory>
#include <vector>

#include "platform/gdi/GdiTypes.h"
#include "platform/ui/CDialog.h"

class QPrinter;
class CDCStampante;
class CView;
struct CPrintInfo;

// The kinds of common dialog, as the template ids the test hook sees.
constexpr UINT IDD_DIALOGO_FILE = 0x7F01, IDD_DIALOGO_COLORE = 0x7F02, IDD_DIALOGO_FONT = 0x7F03,
               IDD_DIALOGO_STAMPA = 0x7F04, IDD_DIALOGO_PAGINA = 0x7F05, IDD_DIALOGO_CARTELLA = 0x7F06,
               IDD_DIALOGO_ANTEPRIMA = 0x7F07;

// Common dialogs: the window the hook sees, or the Qt dialog on screen.
class CCommonDialog : public CDialog
{
    DECLARE_DYNAMIC(CCommonDialog)
public:
    explicit CCommonDialog(CWnd* pParentWnd = nullptr) : m_pGenitore(pParentWnd) {}
    INT_PTR DoModal() override;
    UINT TipoDialogo() const { return m_nTipo; }

protected:
    // The window's template: a title and, for the file dialog, the caller's extension controls.
    virtual ModelloDialogo ModelloFinestra() const;
    // Asks the user with the Qt dialog; answers IDOK or IDCANCEL.
    virtual INT_PTR EseguiQt() = 0;
    // True for a window built from our own controls: it is shown and runs until EndDialog.
    virtual bool FinestraPropria() const { return false; }
    // After the end, with the result.
    virtual void Concluso(INT_PTR) {}
    UINT m_nTipo = 0;
    CString m_titoloFinestra;
    CWnd* m_pGenitore;
};

constexpr DWORD CC_RGBINIT = 0x0001, CC_FULLOPEN = 0x0002, CC_PREVENTFULLOPEN = 0x0004, CC_SHOWHELP = 0x0008,
                CC_ANYCOLOR = 0x0100, CC_SOLIDCOLOR = 0x0080;
struct CHOOSECOLOR
{
    DWORD lStructSize;
    HWND hwndOwner;
    COLORREF rgbResult;
    COLORREF* lpCustColors;
    DWORD Flags;
};

class CColorDialog : public CCommonDialog
{
    DECLARE_DYNAMIC(CColorDialog)
public:
    explicit CColorDialog(COLORREF clrInit = 0, DWORD dwFlags = 0, CWnd* pParentWnd = nullptr);
    COLORREF GetColor() const { return m_cc.rgbResult; }
    void SetCurrentColor(COLORREF clr) { m_cc.rgbResult = clr; }
    CHOOSECOLOR m_cc{};
    static COLORREF* GetSavedCustomColors();

protected:
    INT_PTR EseguiQt() override;
};

constexpr DWORD CF_SCREENFONTS = 0x0001, CF_PRINTERFONTS = 0x0002, CF_BOTH = 0x0003, CF_SHOWHELP = 0x0004,
                CF_INITTOLOGFONTSTRUCT = 0x0040, CF_EFFECTS = 0x0100, CF_TTONLY = 0x00040000,
                CF_NOVERTFONTS = 0x01000000, CF_FORCEFONTEXIST = 0x00010000;
struct CHOOSEFONT
{
    DWORD lStructSize;
    HWND hwndOwner;
    LOGFONT* lpLogFont;
    INT iPointSize; // tenths of a point
    DWORD Flags;
    COLORREF rgbColors;
};

class CFontDialog : public CCommonDialog
{
    DECLARE_DYNAMIC(CFontDialog)
public:
    explicit CFontDialog(const LOGFONT* lplfInitial = nullptr, DWORD dwFlags = CF_EFFECTS | CF_SCREENFONTS,
                         void* pdcPrinter = nullptr, CWnd* pParentWnd = nullptr);
    CString GetFaceName() const { return CString(m_lf.lfFaceName); }
    int GetSize() const { return m_cf.iPointSize; }
    COLORREF GetColor() const { return m_cf.rgbColors; }
    int GetWeight() const { return static_cast<int>(m_lf.lfWeight); }
    BOOL IsBold() const { return m_lf.lfWeight >= 600; }
    BOOL IsItalic() const { return m_lf.lfItalic != 0; }
    void GetCurrentFont(LOGFONT* lplf) const { *lplf = m_lf; }
    // The choice as the user makes it: face, size in tenths of a point, weight, italic.
    void ScegliFont(const char* nome, int decimiPunto, int peso = 400, BOOL corsivo = FALSE);
    CHOOSEFONT m_cf{};
    LOGFONT m_lf{};

protected:
    INT_PTR EseguiQt() override;
    void Concluso(INT_PTR risultato) override;
};

constexpr DWORD PD_ALLPAGES = 0x0000, PD_SELECTION = 0x0001, PD_PAGENUMS = 0x0002, PD_NOSELECTION = 0x0004,
                PD_NOPAGENUMS = 0x0008, PD_COLLATE = 0x0010, PD_PRINTTOFILE = 0x0020, PD_PRINTSETUP = 0x0040,
                PD_RETURNDC = 0x0100, PD_RETURNDEFAULT = 0x0400, PD_USEDEVMODECOPIES = 0x00040000,
                PD_HIDEPRINTTOFILE = 0x00100000;
struct PRINTDLG
{
    DWORD lStructSize;
    HWND hwndOwner;
    DWORD Flags;
    WORD nFromPage;
    WORD nToPage;
    WORD nMinPage;
    WORD nMaxPage;
    WORD nCopies;
    // The printer settings (DEVMODE, DEVNAMES blocks): given, they start the dialog and take its choice.
    HANDLE hDevMode;
    HANDLE hDevNames;
};

struct DEVMODE;

class CPrintDialog : public CCommonDialog
{
    DECLARE_DYNAMIC(CPrintDialog)
public:
    explicit CPrintDialog(BOOL bPrintSetupOnly, DWORD dwFlags = PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOPAGENUMS |
                                                                PD_HIDEPRINTTOFILE | PD_NOSELECTION,
                          CWnd* pParentWnd = nullptr);
    ~CPrintDialog() override;

    int GetFromPage() const { return m_pd.nFromPage; }
    int GetToPage() const { return m_pd.nToPage; }
    int GetCopies() const { return m_pd.nCopies; }
    BOOL PrintAll() const { return !(m_pd.Flags & (PD_PAGENUMS | PD_SELECTION)); }
    BOOL PrintRange() const { return (m_pd.Flags & PD_PAGENUMS) != 0; }
    BOOL PrintSelection() const { return (m_pd.Flags & PD_SELECTION) != 0; }
    CString GetDeviceName() const;
    // The printer the dialog sets up: the application's (kept) or one of its own.
    void PrendiStampante(QPrinter* stampante) { m_stampanteEsterna = stampante; }
    QPrinter* Stampante();
    // The job goes to a PDF file instead of a printer (tests, "print to file").
    void StampaSuPdf(const char* percorso);
    // A printer DC on the chosen printer; FALSE when it cannot be had.
    BOOL CreaDCStampa(CDCStampante& dc);
    // The settings of m_pd's blocks (made at the end of the dialog when it had none; the caller frees them).
    DEVMODE* GetDevMode() const;
    CString GetDriverName() const;
    CString GetPortName() const;
    // A DC of the printer the blocks name (the caller deletes it), nullptr when there is none.
    HDC CreatePrinterDC();
    INT_PTR DoModal() override;
    PRINTDLG m_pd{};

protected:
    // The printer setup is our own window ("Imposta stampante"): printer or PDF file, paper, orientation.
    bool FinestraPropria() const override { return m_soloImpostazione != FALSE; }
    ModelloDialogo ModelloFinestra() const override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    INT_PTR EseguiQt() override;
    void Concluso(INT_PTR risultato) override;
    void AggiornaFileStampa();
    QPrinter* m_stampanteEsterna = nullptr;
    QPrinter* m_propria = nullptr;
    CString m_pdf;
    BOOL m_soloImpostazione;
};

struct PAGESETUPDLG
{
    DWORD lStructSize;
    HWND hwndOwner;
    // The printer settings (DEVMODE, DEVNAMES blocks): given, they start the dialog and take its
    // choice; made by the dialog when missing, and then freed with it.
    HANDLE hDevMode;
    HANDLE hDevNames;
    DWORD Flags;
    POINT ptPaperSize;  // the paper as turned, hundredths of a millimetre
    RECT rtMinMargin;
    RECT rtMargin;
};
using LPPAGESETUPDLG = PAGESETUPDLG*;
constexpr DWORD PSD_MINMARGINS = 0x0001, PSD_MARGINS = 0x0002, PSD_INHUNDREDTHSOFMILLIMETERS = 0x0008,
                PSD_DISABLEMARGINS = 0x0010, PSD_DISABLEPRINTER = 0x0020, PSD_DISABLEORIENTATION = 0x0100,
                PSD_DISABLEPAPER = 0x0200, PSD_ENABLEPAGEPAINTHOOK = 0x00040000, PSD_DISABLEPAGEPAINTING = 0x00080000;
// The page preview's steps, each offered to OnDrawPage with the rectangle it paints.
constexpr UINT WM_PSD_PAGESETUPDLG = 0x0400, WM_PSD_FULLPAGERECT = 0x0401, WM_PSD_MINMARGINRECT = 0x0402,
               WM_PSD_MARGINRECT = 0x0403, WM_PSD_GREEKTEXTRECT = 0x0404, WM_PSD_ENVSTAMPRECT = 0x0405,
               WM_PSD_YAFULLPAGERECT = 0x0406;
// Controls of the printer and page setup windows.
constexpr int IDC_IMPOSTA_STAMPANTE_NOME = 0x0473, IDC_IMPOSTA_FILE = 0x0480, IDC_IMPOSTA_CARTA = 0x0471,
              IDC_IMPOSTA_VERTICALE = 0x0420, IDC_IMPOSTA_ORIZZONTALE = 0x0421, IDC_IMPOSTA_SINISTRO = 0x0483,
              IDC_IMPOSTA_SUPERIORE = 0x0484, IDC_IMPOSTA_DESTRO = 0x0485, IDC_IMPOSTA_INFERIORE = 0x0486,
              IDC_IMPOSTA_ANTEPRIMA = 0x0438, IDC_IMPOSTA_STAMPANTE = 0x0402;

// The page setup: paper, orientation and margins of a printer's settings, with a page preview
// whose drawing a derived class takes over step by step through OnDrawPage. Our own window.
class CPageSetupDialog : public CCommonDialog
{
    DECLARE_DYNAMIC(CPageSetupDialog)
public:
    explicit CPageSetupDialog(DWORD dwFlags = PSD_MARGINS | PSD_INHUNDREDTHSOFMILLIMETERS, CWnd* pParentWnd = nullptr);
    ~CPageSetupDialog() override;
    CSize GetPaperSize() const { return CSize(m_psd.ptPaperSize.x, m_psd.ptPaperSize.y); }
    void GetMargins(LPRECT lpRectMargins, LPRECT lpRectMinMargins) const;
    // The settings' device and its DEVMODE (nullptr without a block).
    CString GetDeviceName() const;
    CString GetDriverName() const;
    CString GetPortName() const;
    DEVMODE* GetDevMode() const;
    // A DC of the chosen printer with the chosen paper and orientation (the caller deletes it);
    // nullptr when the settings name no printer that is there.
    HDC CreatePrinterDC();
    // The preview's steps: nonzero from PreDrawPage skips the whole preview, from OnDrawPage the
    // step's own drawing. wFlags bit 0: the paper is turned (landscape).
    virtual UINT PreDrawPage(WORD wPaper, WORD wFlags, LPPAGESETUPDLG pPSD);
    virtual UINT OnDrawPage(CDC* pDC, UINT nMessage, LPRECT lpRect);
    // Draws the preview of the window's current choice into the area (the window paints it so).
    void DisegnaAnteprima(CDC& dc, const RECT& area);
    PAGESETUPDLG m_psd{};

protected:
    bool FinestraPropria() const override { return true; }
    ModelloDialogo ModelloFinestra() const override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    INT_PTR EseguiQt() override { return IDCANCEL; }
    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()
    // The paper and orientation shown: from the controls while the window lives.
    void LeggiScelta();
    void ImpostaStampante();
    HANDLE m_modoProprio = nullptr, m_nomiPropri = nullptr;
    double m_cartaL = 210.0, m_cartaA = 297.0; // millimetres, upright
    bool m_orizzontale = false;
};

// Choosing a folder.
class CDialogoCartella : public CCommonDialog
{
    DECLARE_DYNAMIC(CDialogoCartella)
public:
    explicit CDialogoCartella(LPCTSTR titolo = nullptr, LPCTSTR iniziale = nullptr, CWnd* pParentWnd = nullptr);
    CString GetPath() const { return m_cartella; }
    void ScegliCartella(const char* percorso) { m_cartella = percorso ? percorso : ""; }

protected:
    INT_PTR EseguiQt() override;
    CString m_cartella;
};

// The print preview: a window with the preview bar (child AFX_IDW_PREVIEW_BAR, its buttons with
// the AFX_ID_PREVIEW_* ids) and the pages as the view prints them (child AFX_IDW_PANE_FIRST). While
// it lives, the print information points at it; when it ends the view's OnEndPrintPreview runs once.
// It ends with AFX_ID_PREVIEW_PRINT when its print button was pressed.
class CDialogoAnteprima : public CCommonDialog
{
    DECLARE_DYNAMIC(CDialogoAnteprima)
public:
    CDialogoAnteprima(CView* vista, CPrintInfo* info);
    ~CDialogoAnteprima() override;
    INT_PTR DoModal() override;
    // Renders the pages into a PDF and answers how many (the preview's page count).
    int ContaPagine();
    CWnd* BarraAnteprima() const;
    class CPreviewView* Pagine() const { return m_anteprima.get(); }

protected:
    ModelloDialogo ModelloFinestra() const override;
    INT_PTR EseguiQt() override;
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()
    void AggiornaBarraAnteprima();
    void DisponiBarraAnteprima();

    CView* m_vista;
    CPrintInfo* m_info;
    std::unique_ptr<CWnd> m_barra;
    std::vector<std::unique_ptr<CWnd>> m_controlli;
    std::unique_ptr<class CPreviewView> m_anteprima;
    bool m_finePreviewDetta = false;
};

// Shell folder browsing in the form the Parts call it.
struct BROWSEINFO
{
    HWND hwndOwner;
    void* pidlRoot;
    LPSTR pszDisplayName;
    LPCSTR lpszTitle;
    UINT ulFlags;
    void* lpfn;
    LPARAM lParam;
    int iImage;
};
using LPITEMIDLIST = struct ITEMIDLIST__*;
constexpr UINT BIF_RETURNONLYFSDIRS = 0x0001, BIF_NEWDIALOGSTYLE = 0x0040;
// Null when cancelled; the result is freed with CoTaskMemFree-like LiberaPidl.
LPITEMIDLIST SHBrowseForFolder(BROWSEINFO* lpbi);
BOOL SHGetPathFromIDList(LPITEMIDLIST pidl, LPSTR pszPath);
void LiberaPidl(LPITEMIDLIST pidl);
