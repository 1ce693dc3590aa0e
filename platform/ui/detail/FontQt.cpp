#include "platform/ui/detail/FontQt.h"

#include "platform/gdi/GdiApi.h"
#include "platform/gdi/detail/CacheFont.h"

namespace ui {

QFont FontQtDa(HFONT h)
{
    LOGFONT lf{};
    if (!h || ::GetObject(h, sizeof(lf), &lf) != static_cast<int>(sizeof(lf))) return QFont();
    // The drawing layer's resolution gives the same face, size and weight as text drawn in a DC.
    QFont f = gdi::RisolviFont(lf, 1.0, 1.0, 96).font;
    f.setStyleStrategy(QFont::PreferDefault);
    f.setKerning(true);
    return f;
}

} // namespace ui
