// Window layouts are given in twips; dialog templates want dialog units.
#pragma once

#include "platform/resources/ModelloInCodice.h"

struct UnitaDialogo
{
    int x;
    int y;
};

// 15 twips to a pixel at 96 dpi and the 8-point font's base units 6 x 13:
// x = twips / 22.5, y = twips / 24.375, rounded to the nearest unit.
constexpr UnitaDialogo DaTwips(long twipsX, long twipsY)
{
    auto arrotonda = [](long numeratore, long denominatore) {
        const long n = numeratore < 0 ? -numeratore : numeratore;
        const long q = (2 * n + denominatore) / (2 * denominatore);
        return static_cast<int>(numeratore < 0 ? -q : q);
    };
    // Both divisors as fractions (45/2, 195/8) keep the arithmetic in integers.
    return {arrotonda(twipsX * 2, 45), arrotonda(twipsY * 8, 195)};
}

// A visible control of a window laid out in twips.
inline void AggiungiDaTwips(ModelloDialogo& m, const char* classe, const CString& testo, int id, int x, int y, int cx,
                            int cy, DWORD stile)
{
    const UnitaDialogo p = DaTwips(x, y), d = DaTwips(cx, cy);
    AggiungiVisibile(m, classe, testo, id, p.x, p.y, d.x, d.y, stile);
}
