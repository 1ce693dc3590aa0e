// The window classes of frames, the MDI client and the bars, over Qt's main window, MDI area,
// tool bar and status bar.
#pragma once

#include "platform/ui/detail/Finestra.h"

class QMainWindow;
class QMdiArea;
class QMdiSubWindow;

namespace ui {

constexpr const char* kClasseCornice = "VantrelCornice";
constexpr const char* kClasseClientMDI = "MDIClient";
constexpr const char* kClasseFiglioMDI = "VantrelFiglioMDI";
constexpr const char* kClasseBarraStrumenti = "VantrelBarraStrumenti";
constexpr const char* kClasseBarraStato = "msctls_statusbar32";
constexpr const char* kClasseBarraDialogo = "VantrelBarraDialogo";
constexpr const char* kClasseVista = "AfxFrameOrView";

void RegistraClassiCornici();
QMainWindow* CorniceQt(HWND h);
QMdiArea* AreaQt(HWND h);
// The MDI sub-window that frames a child frame's widget.
QMdiSubWindow* SottofinestraQt(HWND h);
// A child frame's sub-window leaves its area; the child the frame then acts on is activated, as the
// system's MDI brings the next child to the front.
void TogliSottofinestra(QMdiSubWindow* sub);
// Menu bars follow the frame's menu.
void AggiornaBarraMenu(HWND h);
HMENU& MenuDi(HWND h);
void DimenticaMenu(HWND h);

} // namespace ui

struct ImmagineRisorsa;
class QImage;
class CCmdUI;
class CMenu;

namespace ui {

// The picture a BITMAP or ICON resource names; false when it cannot be read.
bool LeggiImmagineRisorsa(const ImmagineRisorsa& risorsa, QImage& immagine);
// The double-size picture of the resource; false when it has none.
bool LeggiImmagineRisorsa2x(const ImmagineRisorsa& risorsa, QImage& immagine);

} // namespace ui

// A menu item's state as a command's interface.
class CCmdUIMenu : public CCmdUI
{
public:
    CMenu* m_pMenu = nullptr;
    UINT m_nIndexMax = 0;
    void Enable(BOOL bOn = TRUE) override;
    void SetCheck(int nCheck = 1) override;
    void SetRadio(BOOL bOn = TRUE) override;
    void SetText(LPCTSTR lpszText) override;
};
