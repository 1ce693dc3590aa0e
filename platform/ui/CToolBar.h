// Tool bars: buttons with the images of a strip bitmap, check and group buttons, separators
// (which may host a control such as a combo box), large and small images.
#pragma once

#include <vector>

#include "platform/ui/CControlBar.h"

class QAction;
class QActionGroup;
class QWidget;

constexpr UINT TBBS_BUTTON = 0x0000, TBBS_SEPARATOR = 0x0001, TBBS_CHECKBOX = 0x0002, TBBS_GROUP = 0x0004,
               TBBS_CHECKGROUP = TBBS_GROUP | TBBS_CHECKBOX, TBBS_DROPDOWN = 0x0008, TBBS_AUTOSIZE = 0x0010,
               TBBS_NOPREFIX = 0x0020, TBBS_CHECKED = 0x0100, TBBS_PRESSED = 0x0200, TBBS_DISABLED = 0x0400,
               TBBS_INDETERMINATE = 0x0800, TBBS_HIDDEN = 0x1000, TBBS_WRAPPED = 0x2000;
constexpr DWORD TBSTYLE_FLAT = 0x0800, TBSTYLE_LIST = 0x1000, TBSTYLE_TRANSPARENT = 0x8000, TBSTYLE_TOOLTIPS = 0x0100,
                TBSTYLE_WRAPABLE = 0x0200;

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

    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;
    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;

protected:
    void Aggancia(CFrameWnd* pFrame) override;

private:
    struct Pulsante
    {
        UINT id = 0;
        UINT stile = TBBS_BUTTON;
        int immagine = -1;      // image index, or a separator's width
        CString testo;
        QAction* azione = nullptr;
        QWidget* spazio = nullptr; // the room a wide separator keeps
    };
    void Ricostruisci();
    void AggiornaAzione(Pulsante& p);
    void Cliccato(int indice);

    std::vector<Pulsante> m_pulsanti;
    CSize m_sizeButton{23, 22};
    CSize m_sizeImage{16, 15};
    void* m_immagini = nullptr;   // QImage of the strip
    QActionGroup* m_gruppo = nullptr;
};
