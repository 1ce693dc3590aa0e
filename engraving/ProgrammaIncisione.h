// The engraving program "ZEVFRES.CLF": fixed 292-byte records (header with the work frames, the
// motion records of the path with cut markers, closing block, directory rewritten in record 0),
// and the probing grid "punti.txt" beside it.
#pragma once

#include <cstdint>
#include <functional>

#include "document/CParametriIncisione.h"
#include "engraving/MacchineIncisione.h"
#include "engraving/PercorsoIncisione.h"

class CScrittoreBinario;

constexpr int LUNGHEZZA_RECORD_CLF_INCISIONE = 292;
// The previous angles before any was written: the motion writer reads them as "no angle".
constexpr double ANGOLO_ASSENTE_INCISIONE = 5.729577951308232e+38;

// Kinds of motion.
constexpr int MOTO_RAPIDO = 0;
constexpr int MOTO_ACCOSTAMENTO = 1;
constexpr int MOTO_LAVORO = 2;
constexpr int MOTO_RAPIDO_ZMAX = 3;
constexpr int MOTO_DISIMPEGNO = 4;

class CProgrammaIncisione
{
public:
    // What the program is written from.
    const CParametriIncisione* par = nullptr;
    const CPercorsoIncisione* percorso = nullptr;
    RigaMacchinaIncisione macchina;     // the chosen row
    CString cartella;                   // the cutting programs' folder, ending with a separator
    CString disegno;                    // the drawing's path
    CQuadrotto rettangoloTastatura;
    bool tastatura = false;             // the probing switch of the profile page
    // Asked every few thousand path points with the count written and the total; false stops the
    // writing silently (interrotto set), the previous files kept.
    std::function<bool(size_t fatti, size_t totale)> avanzamento;
    bool interrotto = false;

    // Writes ZEVFRES.CLF (and punti.txt): true when written to its end. Any failure leaves the
    // previous files as they were and is shown.
    bool ScriviCLFIncisione();
    // One record; written when the file is given. The running record count.
    int ScriviRecordCLFIncisione(CScrittoreBinario* file, int codice, const char* etichetta, int conta,
                                 const double* valori, const char* nome1, const char* nome2);
    int ScriviMovimentoCLFIncisione(CScrittoreBinario* file, double x, double y, double z, double a, double c,
                                    int tipo, double fattore);
    // A and C in degrees for a point of the tool angle (radians); true when axis A was reversed here.
    bool CalcolaAssiRotativi(int faccia, const RigaMacchinaIncisione& riga, double angolo, double& a, double& c,
                             bool& fuoriLimiti);
    // The eleven extents the run page shows: X, Y, Z, A, C (minimum, maximum) and the largest V radius.
    void LeggiIngombri(double valori[11]) const;

    // The writer's state.
    int contaRecord = 0;
    double xPrec = 1e37, yPrec = 1e37, zPrec = 1e37;
    double aPrec = ANGOLO_ASSENTE_INCISIONE, cPrec = ANGOLO_ASSENTE_INCISIONE;
    int segnoA = 1;
    double cPrecedenteAssi = 0;
    double minimi[5] = {}, massimi[5] = {}; // X, Y, Z, A, C
    double lunghezze[5] = {};               // by kind of motion

private:
    void Azzera();
    bool ScriviPuntiTastatura(class CScrittoreTesto& file) const;
};
