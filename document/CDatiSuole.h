// The shoe-sole settings a document carries: the graded and rough layers, lead-in and working
// values, and the two machines.
#pragma once

#include "platform/core/CString.h"

struct MacchinaSuole
{
    char codice[10] = {};
    CString fileISO;
    int fm = 3;
    bool abilitata = false;
    double diametro = 90;
    double diametroSfera = 60;
    double raggioSfera = 60;
    double l[8] = {};
    double minX = 0, maxX = 800;
    double minY = 0, maxY = 200;
    double minZ = -200, maxZ = 200;
    double minV = 100, maxV = 7000;
    double dmb = 0.1;
};

struct CDatiSuole
{
    int livelloScalate = 100;
    int livelloGrezzo = -1;
    double distanzaAttacco = 1;
    bool attaccoSuPezzo = false;
    double aYmax = 2000;
    double aYmin = 1000;
    double sovra = 5;
    double svuota = 3;
    double distX = 100;
    double distY = 10;
    double larghezza = 140;
    int lavorazione = 0;
    MacchinaSuole macchine[2];
};

// The machining kind kept for a "Lavorazione" value of the profile.
int LavorazioneSuole(int valore);
