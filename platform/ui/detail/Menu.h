// What a menu handle holds, and the Qt menus made from it.
#pragma once

#include <memory>
#include <vector>

#include "platform/ui/CMenu.h"

class QMenu;
class QMenuBar;

struct VoceMenuVivo
{
    UINT id = 0;
    UINT flag = 0;            // MF_* type and state bits
    CString testo;
    HMENU sottomenu = nullptr;
    ULONG_PTR dati = 0;       // owner-drawn items' data
    HBITMAP bitmap = nullptr; // image beside the text
};

struct HMENU__
{
    std::vector<VoceMenuVivo> voci;
    bool popup = false;
    CMenu* oggetto = nullptr;             // attached permanently
    std::unique_ptr<CMenu> temporaneo;    // FromHandle of a menu nobody attached
};

namespace ui {

bool MenuValido(HMENU h);
// Fills a Qt menu from the handle; commands go to the owner as WM_COMMAND. The pop-ups fill
// themselves when they open, after the owner heard WM_INITMENUPOPUP.
void RiempiMenuQt(QMenu* menu, HMENU h, HWND proprietario, bool perScelta);
void RiempiBarraMenuQt(QMenuBar* barra, HMENU h, HWND proprietario);

} // namespace ui
