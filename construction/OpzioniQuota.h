// The command engine's dimension settings the dimension builders pass on to the constructors.
#pragma once

struct OpzioniQuota
{
    int sottoTipo = 0;                // the element mode
    int* orientamento = nullptr;      // out: the orientation the construction chose
    int allineamento = 0;             // text alignment
    bool frecceInvertite = false;
    bool testoCentrato = false;
    bool senzaTesto = false;
    bool nonAllungare = false;        // labels: the leader keeps its length
    double altezzaTesto = 0;          // 0: the style's
    double larghezzaTesto = 0;
};
