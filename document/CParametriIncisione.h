// The engraving settings every drawing carries: kept in the registry section "Incisione", edited
// by the engraving wizard and saved with the drawing as the "[INCISIONE]" section.
#pragma once

#include "geometry/CPuntoXYZ.h"
#include "platform/core/CString.h"

class CLettoreTesto;
class CScrittoreTesto;

struct CParametriIncisione
{
    int TipoIncisione = 0;
    int NumeroPiano = 1;
    int LivelloDisegno = 13;
    int TipoDisegno = 0;
    int LivelloProfilo = 10;
    CPuntoXYZ PrimoPunto;
    int TipoProfilo = 2;
    double Tolleranza = 0.01;
    double ErroreArco = 0.01;
    double Offset = 0;
    double RaggioFori = 0;
    bool SoloFori = false;
    bool ProfiloOrario = true;
    bool ProfiloEsterno = true;
    double ZRiferimento = 0;
    double ZDisimpegno = 20;
    double ZAccostamento = 10;
    int PercentualeZ = 100;
    double Avanzamento = 1000;
    double Accostamento = 200;
    double Disimpegno = 2500;
    CString Utensile = "1";
    double AngoloPunta = 90;
    double LunghezzaUtensile = 0;
    double Rotazione = 10000;
    int SensoRotazione = 2;
    int Macchina = 0;
    bool Aggregato = false;
    double Lunghezza = 0;
    bool RefEsterno = true;
    bool RefInterno = false;
    bool ZMax = true;
    double RaggioUtensile = 10;
    bool SvincoloSpigoli = true;
    double AngoloMinSvincolo = 10;
    int Passate = 1;
    int Riduzione = 100;
    int Codice = 0;
    CString Nome = "Custom";
    CString PostEXE;
    int AsseAtipo = 1;
    double AsseAmin = -90;
    double AsseAmax = 90;
    double AsseAstart = 0;
    double AsseA_DisassamentoX = 0;
    double AsseA_DisassamentoY = 0;
    double AsseA_DisassamentoZ = 0;
    double AsseA_Lunghezza = 0;
    int AsseCtipo = 1;
    double AsseCmin = 0;
    double AsseCmax = 360;
    double AsseCstart = 0;
    int CSParametri = 0;
    double CSLunghezza = 0;
    int TipoTastatura = 0;
    double PassoX = 0;
    double PassoY = 0;
    double Velocita = 0;
    CString NomeFile3D;
};

// The registry section "Incisione": read with the defaults (a section of another "Versione" is
// wiped first), and written back. Without an application object nothing is read or written.
void LeggiParametriIncisione(CParametriIncisione& p);
void ScriviParametriIncisione(const CParametriIncisione& p);

// Whether two records would write the same "[INCISIONE]" section: every saved field equal (the
// point's Z is not saved).
bool StessaSezioneIncisione(const CParametriIncisione& a, const CParametriIncisione& b);

// The "[INCISIONE]" section, heading and "[FINE]" included; true.
bool ScriviSezioneIncisione(CScrittoreTesto* file, const CParametriIncisione& p);
// The lines after the heading up to "[FINE]", each counted in contatore; true when "[FINE]" was
// reached. An unknown key is shown as an error and ends the reading with false.
bool LeggiSezioneIncisione(CLettoreTesto* file, int& contatore, CParametriIncisione& p);
