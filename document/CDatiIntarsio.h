// The inlay machining values a document carries.
#pragma once

struct CDatiIntarsio
{
    double fresD = 0, fresDX = 0, fresDY = 0, fresDZ = 0, fresZLavoro = 0;
    int fresAvanzamento = 0;
    double fresDistanzaAttacco = 0, fresLunghezzaLavoro = 0;
    // Tools 1 to 3: diameter, depth, feed, speed.
    double dt[3] = {};
    double zt[3] = {};
    int ft[3] = {};
    int st[3] = {};
    double distanzaEntrata = 0, distanzaUscita = 0, angoloAttacco = 0, sovramateriale = 0;
    double zLavoro = 0, zSicurezza = 0;
};
