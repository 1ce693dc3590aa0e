// Black drawn in another colour on one DC: a view's entities on a dark background.
#pragma once

#include <utility>
#include <vector>

#include "platform/gdi/GdiTypes.h"

class CDC;

// Black pens, brushes, texts and pixels drawn on the DC from now on come out in the substitute
// (CLR_INVALID or black: black again); records keep the colours asked. Gives the previous one.
COLORREF ImpostaSostitutoNero(CDC* dc, COLORREF sostituto);
// Each plain colour of the table (first) drawn on the DC from now on comes out as its second, as
// black does with the substitute above; records keep the colours asked. Gives the previous table.
std::vector<std::pair<COLORREF, COLORREF>> ImpostaSostitutiColore(CDC* dc,
                                                                  const std::vector<std::pair<COLORREF, COLORREF>>& tabella);
