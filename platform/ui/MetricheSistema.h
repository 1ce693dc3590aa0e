// The system's metrics (GetSystemMetrics) and the screens the windows are placed on. Tests set
// the screens through ImpostaFornitoreSchermi.
#pragma once

#include <functional>
#include <vector>

#include "platform/core/CRect.h"

constexpr int SM_CXSCREEN = 0, SM_CYSCREEN = 1, SM_CXVSCROLL = 2, SM_CYHSCROLL = 3, SM_CYCAPTION = 4,
              SM_CXBORDER = 5, SM_CYBORDER = 6, SM_CXDLGFRAME = 7, SM_CYDLGFRAME = 8, SM_CXFIXEDFRAME = 7,
              SM_CYFIXEDFRAME = 8, SM_CXICON = 11, SM_CYICON = 12, SM_CYMENU = 15, SM_CYVSCROLL = 20, SM_CXHSCROLL = 21, SM_CXFULLSCREEN = 16,
              SM_CYFULLSCREEN = 17, SM_CXFRAME = 32, SM_CYFRAME = 33, SM_CXSIZEFRAME = 32, SM_CYSIZEFRAME = 33,
              SM_CXEDGE = 45, SM_CYEDGE = 46, SM_CXSMICON = 49, SM_CYSMICON = 50, SM_CYSMCAPTION = 51,
              SM_XVIRTUALSCREEN = 76, SM_YVIRTUALSCREEN = 77, SM_CXVIRTUALSCREEN = 78, SM_CYVIRTUALSCREEN = 79,
              SM_CMONITORS = 80;

// 0 for a metric it does not know.
int GetSystemMetrics(int nIndex);

// The screens' rectangles, the primary one first (one 1920 × 1080 screen when none is known).
std::vector<CRect> RettangoliSchermi();
// The primary screen's rectangle.
CRect RettangoloDesktop();
// The screens' free areas (without panels), in the same order; the tests' screens as they are.
std::vector<CRect> AreeLibereSchermi();

// Where the screens come from instead of the system's (tests); answers the previous source.
using FornitoreSchermi = std::function<std::vector<CRect>()>;
FornitoreSchermi ImpostaFornitoreSchermi(FornitoreSchermi fornitore);

// The mouse cursor's position in screen coordinates. Tests put it where they want through
// ImpostaFornitoreCursore; answers the previous source (an empty one: the system's cursor).
BOOL GetCursorPos(LPPOINT lpPoint);
using FornitoreCursore = std::function<CPoint()>;
FornitoreCursore ImpostaFornitoreCursore(FornitoreCursore fornitore);
