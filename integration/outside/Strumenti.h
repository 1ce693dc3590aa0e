// Records exchanged with the tools component: machine and material, tool sequences,
// material-thickness rows and acquired materials. The caller owns them.
#pragma once

#include "integration/ComponentiEsterni.h"

// Index of an axis in the per-axis arrays of MacchinaMateriale.
constexpr int ASSE_X = 0;
constexpr int ASSE_Y = 1;
constexpr int ASSE_C = 2;
constexpr int ASSE_A = 3;
// Bits of the axis mask.
constexpr LONG MASCHERA_ASSE_X = 1;
constexpr LONG MASCHERA_ASSE_Y = 2;
constexpr LONG MASCHERA_ASSE_C = 4;
constexpr LONG MASCHERA_ASSE_A = 8;

struct MacchinaMateriale
{
    LONG codiceMacchina = 0;      // negative: read that machine without the choice form
    CString descrizioneMacchina;
    LONG codiceMateriale = 0;
    double spessoreMateriale = 0.0;
    CString testoMateriale;       // "descrizione<file disegno><codice>"
    CString nomePostprocessor;
    double disassamentoD = 0.0;
    double disassamentoL = 0.0;
    double disassamentoLaterale = 0.0;
    double disassamentoE = 0.0;
    LONG mascheraAssi = 0;        // MASCHERA_ASSE_*
    double minimoAsse[4]{};       // X, Y, C, A
    double massimoAsse[4]{};
    double angoloAsse[4]{};
    LONG direzioneAsse[4]{};      // +1 or -1
    bool rollOverC = false;
    bool tcp = false;
    bool testaTavolaC = false;
    bool testaTavolaA = false;
    bool abilitaStop = false;
    double stopFineLavoroX = 0.0;
    double stopFineLavoroY = 0.0;
    LONG nonUsato = 0;
    CString fileTavola;
};

// Element i of every array belongs to the i-th tool stored; each array holds the capacity
// given to SceltaSequenzaUtensili.
struct SequenzaUtensili
{
    LONG modoScelta = 0;          // > 0: the choice form opens with this mode
    CString* codiciUtensile = nullptr;
    double* diametro = nullptr;
    double* giriMinuto = nullptr;
    double* mmMinuto = nullptr;
    double* percentualeFeed = nullptr;
    double* sovrametalloRaggio = nullptr;
    double* sovrametalloZ = nullptr;
    double* raggioIngresso = nullptr;
    double* raggioUscita = nullptr;
    double* avanzamentoRaggioIngresso = nullptr;
    double* avanzamentoRaggioUscita = nullptr;
    LONG* numeroPassate = nullptr;
    double* percentualeFSuArchiInterni = nullptr;
    LONG numeroUtensili = 0;
    CString codiceSequenza;
};

struct RigaMaterialeSpessore
{
    LONG modo = 0;                // 1 writes the row, 0 reads it back, others only set the key
    LONG materiale = 0;
    double spessore = 0.0;
    double profonditaLavoro = 0.0;
    double percAvanzamentoIngresso = 0.0;
    double daZ = 0.0;
    LONG numeroPassate = 0;
    double stepZ = 0.0;
    double zSicurezza = 0.0;
    double zAccostamento = 0.0;
    bool rotazioneTesta = false;
    bool zigZag = false;
    bool ravvivatura = false;
    double profonditaRitorno = 0.0;
    double velocitaRitorno = 0.0;
    double distanzaSicurezzaP = 0.0;
    double materialeDistaccoA = 0.0;
    bool orientabile = false;
    double velocitaRotazioneMandrino = 0.0;
    double avanzamentoLavoro = 0.0;
    double stepZArchi = 0.0;
    double percRiduzioneFinePassata = 0.0;
    double raggioMinimoInterno = 0.0;
    double raggioMinimoEsterno = 0.0;
};

struct MaterialeAcquisito
{
    CString fileAcquisizione;
    LONG settore = 0;
    double spessore = 0.0;
    LONG codiceMateriale = 0;
    CString descrizione;
    CString codiceParametro;
};

// A choice form asked again for its other look (answer 999) at most this many times.
constexpr int MAX_RIPETIZIONI_SCELTA = 10;
// Counts answered by the component beyond these are taken as broken answers.
constexpr LONG MAX_ASSI_MACCHINA = 64;
constexpr LONG MAX_PASSI_SEQUENZA = 10000;
