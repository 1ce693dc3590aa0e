// What the pages of the hatch-style sheet show of a style and how typed values go back into it:
// unset fields shown empty, type radios, enabling of the pattern and line controls.
#pragma once

#include "dimensions/CStileCampitura.h"
#include "platform/core/CString.h"
#include "platform/core/WinTypes.h"

// Page templates.
constexpr UINT IDD_CAMPITURA_GENERALE = 110;
constexpr UINT IDD_CAMPITURA_MOTIVO = 111;
constexpr UINT IDD_CAMPITURA_TRATTEGGIO = 112;

// Page 110.
constexpr int IDC_CAMPITURA_TIPO_MOTIVO = 1275;
constexpr int IDC_CAMPITURA_TIPO_LINEE = 1276;
constexpr int IDC_CAMPITURA_TIPO_PIENA = 1278;
constexpr int IDC_CAMPITURA_ORIGINE_X = 1039;
constexpr int IDC_CAMPITURA_ORIGINE_Y = 1041;
constexpr int IDC_CAMPITURA_BORDO = 1027;
constexpr int IDC_CAMPITURA_Z = 1237;
// Page 111.
constexpr int IDC_CAMPITURA_FILE = 1086;
constexpr int IDC_CAMPITURA_SFOGLIA = 1084;
constexpr int IDC_CAMPITURA_AGGIORNA = 1284;
constexpr int IDC_CAMPITURA_COLORI = 1276;
constexpr int IDC_CAMPITURA_TINTA_UNITA = 1277;
constexpr int IDC_CAMPITURA_SIMMETRIA_OX = 1101;
constexpr int IDC_CAMPITURA_SIMMETRIA_OY = 1102;
constexpr int IDC_CAMPITURA_SIMMETRIA_VX = 1105;
constexpr int IDC_CAMPITURA_SIMMETRIA_VY = 1107;
constexpr int IDC_CAMPITURA_INTERA = 1103;
constexpr int IDC_CAMPITURA_DISPOSIZIONE = 1137;
constexpr int IDC_CAMPITURA_SPAZIATURA_X = 1042;
constexpr int IDC_CAMPITURA_SPAZIATURA_Y = 1043;
constexpr int IDC_CAMPITURA_SCALA = 1007;
constexpr int IDC_CAMPITURA_SCALA_VALORE = 1094;
constexpr int IDC_CAMPITURA_ANGOLO = 1023;
constexpr int IDC_CAMPITURA_ETICHETTA_SPAZIATURA = 1338;
constexpr int IDC_CAMPITURA_ETICHETTA_X = 1339;
constexpr int IDC_CAMPITURA_ETICHETTA_Y = 1031;
// Page 112.
constexpr int IDC_CAMPITURA_STILE1 = 1266;
constexpr int IDC_CAMPITURA_COLORE1 = 1139;
constexpr int IDC_CAMPITURA_SPESSORE1 = 1136;
constexpr int IDC_CAMPITURA_DISTANZA1 = 1260;
constexpr int IDC_CAMPITURA_ANGOLO1 = 1261;
constexpr int IDC_CAMPITURA_TIPO_LINEA2 = 1264;
constexpr int IDC_CAMPITURA_COPIA_STILE = 1265;
constexpr int IDC_CAMPITURA_STILE2 = 1263;
constexpr int IDC_CAMPITURA_COLORE2 = 1138;
constexpr int IDC_CAMPITURA_SPESSORE2 = 1274;
constexpr int IDC_CAMPITURA_DISTANZA2 = 1009;
constexpr int IDC_CAMPITURA_ANGOLO2 = 1262;
// The sample window of the sheet.
constexpr int IDC_CAMPITURA_ANTEPRIMA = 4096;

// Line 2 kinds.
constexpr int LINEA2_DISABILITATA = 0;
constexpr int LINEA2_LIBERA = 3;
// Arrangements of the pattern copies.
constexpr int DISPOSIZIONE_ISOSCELE = 2;
// Angle fields take this many characters ("-112.5" and more must fit).
constexpr int LUNGHEZZA_CAMPO_ANGOLO = 12;

bool RealeImpostato(double valore);
// A number as its field shows it: empty when unset.
CString TestoRealeStile(double valore);
CString TestoAngoloStile(double valore);
CString TestoScalaStile(double valore);
// A typed number into its field. Text that is no number leaves the field as it was and answers
// false, so an emptied or mistyped field does not turn a distance into 0.
bool LeggiRealeStile(const char* testo, double& campo);
// The scale typed as a formula: stored and shown evaluated, or "???" with the scale unchanged.
bool LeggiScalaStile(const char* testo, CStileCampitura& stile, CString& mostrato);

// The type radio of the style's type, 0 for an unset or other type (image fill).
int RadioTipoCampitura(short tipo);
short TipoDaRadioCampitura(int idRadio);
// Arrangement combo selection to the stored value (unknown selections give the matrix).
int DisposizioneDaScelta(int scelta);
// The combo position of a choice, -1 when unset or out of the list of conta items.
int SceltaDaValore(int valore, int conta);
// The index of a standard colour, -1 when the colour is not one of the sixteen.
int IndiceColoreCampitura(COLORREF colore);
COLORREF ColoreCampitura(int indice);

struct AbilitazioneMotivo
{
    bool controlli = false; // browse, colours, spacing, scale, angle, checks, arrangement
    bool aggiorna = false;  // reload the pattern from its file
};
AbilitazioneMotivo CalcolaAbilitazioneMotivo(const CStileCampitura& stile);

struct AbilitazioneTratteggio
{
    bool linea1 = false;     // line 1's controls and line 2's kind
    bool angolo2 = false;
    bool distanza2 = false;  // also the copy check box
    bool stileLinea2 = false; // line 2's style, colour and thickness
};
AbilitazioneTratteggio CalcolaAbilitazioneTratteggio(const CStileCampitura& stile);

struct EtichetteDisposizione
{
    CString spaziatura, x, y;
    bool mostraY = true;
};
// Labels of the spacing for an arrangement, before translation.
EtichetteDisposizione CalcolaEtichetteDisposizione(int disposizione);

// The sheet's caption before translation.
CString TitoloFoglioCampiture(const CString& nomeStile);
