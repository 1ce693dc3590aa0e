// A GDI font as the Qt font a control shows its text in.
#pragma once

#include <QFont>

#include "platform/gdi/GdiTypes.h"

namespace ui {

// The logical font of h at the screen's 96 dpi, antialiased as control texts are; the default
// font for a null or unknown handle.
QFont FontQtDa(HFONT h);

} // namespace ui
