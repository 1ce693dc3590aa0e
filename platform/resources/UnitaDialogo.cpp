#include "platform/resources/UnitaDialogo.h"

namespace {

// a * b / c rounded half away from zero.
int Proporzione(int a, int b, int c)
{
    if (c == 0) return 0;
    const long long p = static_cast<long long>(a) * b;
    const long long m = c < 0 ? -static_cast<long long>(c) : c;
    const long long n = c < 0 ? -p : p;
    return static_cast<int>(n >= 0 ? (n + m / 2) / m : -((-n + m / 2) / m));
}

} // namespace

UnitaBaseDialogo UnitaBaseDaFont(int larghezzaAlfabeto, int altezzaCarattere)
{
    UnitaBaseDialogo u;
    u.x = (larghezzaAlfabeto / 26 + 1) / 2;
    u.y = altezzaCarattere;
    if (u.x <= 0) u.x = 1;
    if (u.y <= 0) u.y = 1;
    return u;
}

int PixelOrizzontali(int unita, UnitaBaseDialogo base) { return Proporzione(unita, base.x, 4); }
int PixelVerticali(int unita, UnitaBaseDialogo base) { return Proporzione(unita, base.y, 8); }

void ConvertiUnitaDialogo(RECT& r, UnitaBaseDialogo base)
{
    r.left = PixelOrizzontali(r.left, base);
    r.right = PixelOrizzontali(r.right, base);
    r.top = PixelVerticali(r.top, base);
    r.bottom = PixelVerticali(r.bottom, base);
}

CRect RettangoloPixel(const ModelloControllo& c, UnitaBaseDialogo base)
{
    const CPoint p(PixelOrizzontali(c.x, base), PixelVerticali(c.y, base));
    return CRect(p, CSize(PixelOrizzontali(c.cx, base), PixelVerticali(c.cy, base)));
}

CSize DimensionePixel(const ModelloDialogo& d, UnitaBaseDialogo base)
{
    return CSize(PixelOrizzontali(d.cx, base), PixelVerticali(d.cy, base));
}
