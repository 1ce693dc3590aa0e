// Tool bars: buttons with the images of a strip bitmap, check and group buttons, separators
// (which may host a control such as a combo box), large and small images.
#pragma once

#include <utility>
#include <vector>

#include "platform/ui/CControlBar.h"

struct HKEY__;
class QAction;
class QActionGroup;
class QWidget;

constexpr UINT TBBS_BUTTON = 0x0000, TBBS_SEPARATOR = 0x0001, TBBS_CHECKBOX = 0x0002, TBBS_GROUP = 0x0004,
               TBBS_CHECKGROUP = TBBS_GROUP | TBBS_CHECKBOX, TBBS_DROPDOWN = 0x0008, TBBS_AUTOSIZE = 0x0010,
               TBBS_NOPREFIX = 0x0020, TBBS_CHECKED = 0x0100, TBBS_PRESSED = 0x0200, TBBS_DISABLED = 0x0400,
               TBBS_INDETERMINATE = 0x0800, TBBS_HIDDEN = 0x1000, TBBS_WRAPPED = 0x2000;
constexpr DWORD TBSTYLE_FLAT = 0x0800, TBSTYLE_LIST = 0x1000, TBSTYLE_TRANSPARENT = 0x8000, TBSTYLE_TOOLTIPS = 0x0100,
                TBSTYLE_WRAPABLE = 0x0200;

// The tool bar control's own button record and messages.
constexpr BYTE TBSTATE_CHECKED = 0x01, TBSTATE_PRESSED = 0x02, TBSTATE_ENABLED = 0x04, TBSTATE_HIDDEN = 0x08,
               TBSTATE_INDETERMINATE = 0x10, TBSTATE_WRAP = 0x20;
constexpr BYTE TBSTYLE_BUTTON = 0x00, TBSTYLE_SEP = 0x01, TBSTYLE_CHECK = 0x02, TBSTYLE_GROUP = 0x04,
               TBSTYLE_CHECKGROUP = TBSTYLE_GROUP | TBSTYLE_CHECK, TBSTYLE_DROPDOWN = 0x08, TBSTYLE_AUTOSIZE = 0x10,
               TBSTYLE_NOPREFIX = 0x20;
struct TBBUTTON
{
    int iBitmap;        // image index; a separator's width
    int idCommand;
    BYTE fsState;
    BYTE fsStyle;
    BYTE bReserved[2];
    DWORD_PTR dwData;
    INT_PTR iString;
};
using LPTBBUTTON = TBBUTTON*;
using LPCTBBUTTON = const TBBUTTON*;

constexpr UINT TB_ENABLEBUTTON = WM_USER + 1, TB_CHECKBUTTON = WM_USER + 2, TB_HIDEBUTTON = WM_USER + 4,
               TB_ISBUTTONENABLED = WM_USER + 9, TB_ISBUTTONCHECKED = WM_USER + 10, TB_ISBUTTONHIDDEN = WM_USER + 12,
               TB_SETSTATE = WM_USER + 17, TB_GETSTATE = WM_USER + 18, TB_ADDBUTTONS = WM_USER + 20,
               TB_INSERTBUTTON = WM_USER + 21, TB_DELETEBUTTON = WM_USER + 22, TB_GETBUTTON = WM_USER + 23,
               TB_BUTTONCOUNT = WM_USER + 24, TB_COMMANDTOINDEX = WM_USER + 25, TB_SAVERESTORE = WM_USER + 26,
               TB_CUSTOMIZE = WM_USER + 27;

// TB_SAVERESTORE's place: wParam TRUE saves, FALSE restores.
struct TBSAVEPARAMS
{
    HKEY__* hkr;
    LPCSTR pszSubKey;
    LPCSTR pszValueName;
};

// Notifications to the owner (WM_NOTIFY) while the user customises the bar.
constexpr UINT TBN_FIRST = 0u - 700u;
constexpr UINT TBN_GETBUTTONINFO = TBN_FIRST - 0, TBN_BEGINDRAG = TBN_FIRST - 1, TBN_ENDDRAG = TBN_FIRST - 2,
               TBN_BEGINADJUST = TBN_FIRST - 3, TBN_ENDADJUST = TBN_FIRST - 4, TBN_RESET = TBN_FIRST - 5,
               TBN_QUERYINSERT = TBN_FIRST - 6, TBN_QUERYDELETE = TBN_FIRST - 7, TBN_TOOLBARCHANGE = TBN_FIRST - 8,
               TBN_CUSTHELP = TBN_FIRST - 9, TBN_DROPDOWN = TBN_FIRST - 10;
struct NMTOOLBAR
{
    NMHDR hdr;
    int iItem;
    TBBUTTON tbButton;
    int cchText;
    LPSTR pszText;
    RECT rcButton;
};
using LPNMTOOLBAR = NMTOOLBAR*;
using TBNOTIFY = NMTOOLBAR;
using LPTBNOTIFY = NMTOOLBAR*;

// The customise dialog as the test hook sees it, and its controls.
constexpr UINT IDD_PERSONALIZZA_BARRA = 0x7F08;
constexpr int IDC_BARRA_DISPONIBILI = 0x7F10, IDC_BARRA_ATTUALI = 0x7F11, IDC_BARRA_AGGIUNGI = 0x7F12,
              IDC_BARRA_TOGLI = 0x7F13, IDC_BARRA_SU = 0x7F14, IDC_BARRA_GIU = 0x7F15, IDC_BARRA_RIPRISTINA = 0x7F16,
              IDC_BARRA_AIUTO = 0x7F17;
// Saved button sets larger than this are not believed.
constexpr int kMassimoPulsantiSalvati = 1000;

// The control behind a tool bar: its messages as calls. It does not own the window.
class CToolBarCtrl
{
public:
    HWND m_hWnd = nullptr;
    int GetButtonCount() const;
    BOOL GetButton(int nIndex, LPTBBUTTON lpButton) const;
    BOOL AddButtons(int nNumButtons, LPCTBBUTTON lpButtons);
    BOOL InsertButton(int nIndex, LPCTBBUTTON lpButton);
    BOOL DeleteButton(int nIndex);
    int CommandToIndex(UINT nID) const;
    BOOL HideButton(int nID, BOOL bHide = TRUE);
    BOOL IsButtonHidden(int nID) const;
    void SaveState(HKEY__* hKeyRoot, LPCTSTR lpszSubKey, LPCTSTR lpszValueName);
    BOOL RestoreState(HKEY__* hKeyRoot, LPCTSTR lpszSubKey, LPCTSTR lpszValueName);
    void Customize();
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
};

class CToolBar : public CControlBar
{
    DECLARE_DYNAMIC(CToolBar)
public:
    CToolBar();
    ~CToolBar() override;

    BOOL Create(CWnd* pParentWnd, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP, UINT nID = 0xE800);
    BOOL CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle = TBSTYLE_FLAT,
                  DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, CRect rcBorders = CRect(0, 0, 0, 0),
                  UINT nID = 0xE800);

    // The TOOLBAR resource's buttons and size, and the bitmap of the same id.
    BOOL LoadToolBar(UINT nIDResource);
    BOOL LoadToolBar(LPCTSTR lpszResourceName);
    // The count of buttons LoadToolBar would give the bar, 0 where it would fail: found without
    // building a bar.
    static int ContaPulsanti(UINT nIDResource);
    // The images: a strip of buttons each as wide as the image size; light grey is transparent.
    BOOL LoadBitmap(UINT nIDResource);
    BOOL SetBitmap(HBITMAP hbmImageWell);
    void SetSizes(SIZE sizeButton, SIZE sizeImage);
    void SetHeight(int cyHeight);
    // Buttons from ids (ID_SEPARATOR for separators); null makes empty buttons to fill later.
    BOOL SetButtons(const UINT* lpIDArray, int nIDCount);

    int GetCount() const { return static_cast<int>(m_pulsanti.size()); }
    int CommandToIndex(UINT nIDFind) const;
    UINT GetItemID(int nIndex) const;
    // The button's rectangle in the bar's client coordinates (separators included).
    void GetItemRect(int nIndex, LPRECT lpRect) const;
    UINT GetButtonStyle(int nIndex) const;
    void SetButtonStyle(int nIndex, UINT nStyle);
    void GetButtonInfo(int nIndex, UINT& nID, UINT& nStyle, int& iImage) const;
    // For a separator, iImage is its width: the place a control can be put on.
    void SetButtonInfo(int nIndex, UINT nID, UINT nStyle, int iImage);
    BOOL SetButtonText(int nIndex, LPCTSTR lpszText);
    CString GetButtonText(int nIndex) const;
    // The button's state as the tool bar control knows it.
    BOOL IsButtonEnabled(UINT nID) const;
    BOOL IsButtonChecked(UINT nID) const;
    // A click on the button, as the user makes it.
    BOOL CliccaPulsante(UINT nID);
    CToolBarCtrl& GetToolBarCtrl() const;
    // Puts a control (a child of the bar) on the wide separator at that index: it keeps the
    // separator's place and width, and the bar's height, however the bar lays its buttons out.
    BOOL OspitaControllo(int nIndex, CWnd* pControllo);

    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;
    // The same for any target: a tool bar inside a dialog asks the dialog.
    void AggiornaPulsanti(CCmdTarget* pTarget, BOOL bDisableIfNoHndler);
    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;

protected:
    void Aggancia(CFrameWnd* pFrame) override;
    // The tool bar control's messages (TB_*); the rest as any window.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    struct Pulsante
    {
        UINT id = 0;
        UINT stile = TBBS_BUTTON;
        int immagine = -1;      // image index, or a separator's width
        CString testo;
        QAction* azione = nullptr;
        QWidget* spazio = nullptr; // the room a wide separator keeps
        DWORD_PTR dati = 0;
        INT_PTR stringa = -1;
    };
    friend class CDialogoPersonalizzaBarra;
    static Pulsante DaTBBUTTON(const TBBUTTON& b);
    TBBUTTON InTBBUTTON(const Pulsante& p) const;
    BOOL InserisciPulsante(int indice, const TBBUTTON& b);
    BOOL TogliPulsante(int indice);
    BOOL SalvaStato(const TBSAVEPARAMS& dove) const;
    BOOL RipristinaStato(const TBSAVEPARAMS& dove);
    void Personalizza();
    // A notification to the owner about the button at that index (-1: none).
    LRESULT Notifica(UINT codice, int indice, const TBBUTTON* pulsante = nullptr, LPSTR testo = nullptr, int spazio = 0);
    void Ricostruisci();
    void AggiornaAzione(Pulsante& p);
    void Cliccato(int indice);

    // Places the hosted controls on their separators (after every rebuild).
    void AllineaOspiti();

    std::vector<Pulsante> m_pulsanti;
    std::vector<std::pair<int, HWND>> m_ospiti; // separator index, hosted control
    CSize m_sizeButton{23, 22};
    CSize m_sizeImage{16, 15};
    static constexpr size_t kMassimoPulsanti = 4096; // more than any bar shows: a bound on outside counts
    void* m_immagini = nullptr;   // the strip of pictures, and its double-size form
    bool m_rinviaRicostruzione = false; // while loading: the bar is rebuilt once, at the end
    QActionGroup* m_gruppo = nullptr;
    mutable CToolBarCtrl m_controllo;
};
