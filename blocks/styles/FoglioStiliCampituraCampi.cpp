/*
 * Converts between a hatch style's fields and the text, radio ids and combo positions that show
 * them, and works out from the style which controls are enabled. Typed text is stored only once it
 * has given a finite number. No function here touches a window or keeps state, so the caller must
 * apply each result to its controls.
 */
#include "blocks/styles/FoglioStiliCampituraCampi.h"

#include <cmath>

#include "document/ImpostazioniGriglia.h"
#include "geometry/FormatoNumeri.h"
#include "geometry/RegoleNumeriche.h"
#include "geometry/ValutaEspressione.h"

bool RealeImpostato(double valore)
{
    // Exact comparison is intended: the unset mark is one particular value, not a range.
    return valore != STILE_CAMPITURA_REALE_NON_IMPOSTATO;
}

CString TestoRealeStile(double valore)
{
    return RealeImpostato(valore) ? FormattaNumero(valore, true) : CString();
}

CString TestoAngoloStile(double valore)
{
    return RealeImpostato(valore) ? FormattaAngolo(valore, false) : CString();
}

CString TestoScalaStile(double valore)
{
    return RealeImpostato(valore) ? FormattaNumeroDecimali(valore, -1, true, false) : CString();
}

bool LeggiRealeStile(const char* testo, double& campo)
{
    CString t(testo ? testo : "");
    t.Trim();
    const char separatore = SeparatoreDecimale();
    // The locale's separator and the comma both become a point, so "2,5" reads as 2.5 under either
    // setting. A thousands separator is not removed.
    if (separatore != '.') t.Replace(separatore, '.');
    t.Replace(',', '.');
    int consumati = 0;
    const double valore = LeggiNumeroC(t, &consumati);
    if (consumati <= 0 || !std::isfinite(valore)) return false;
    // Reached only after both checks, so a failed read cannot disturb the caller's value.
    campo = valore;
    return true;
}

bool LeggiScalaStile(const char* testo, CStileCampitura& stile, CString& mostrato)
{
    double valore = 0;
    // Infinite or NaN results are refused like syntax errors, before the style is written.
    if (!testo || !*testo || !ValutaEspressione(testo, &valore, false, SeparatoreDecimale()) || !std::isfinite(valore)) {
        mostrato = "???";
        return false;
    }
    stile.scalaMotivo = valore;
    mostrato = FormattaNumeroDecimali(valore, -1, true, false);
    return true;
}

int RadioTipoCampitura(short tipo)
{
    switch (tipo) {
    case CAMPITURA_MOTIVO: return IDC_CAMPITURA_TIPO_MOTIVO;
    case CAMPITURA_LINEE: return IDC_CAMPITURA_TIPO_LINEE;
    case CAMPITURA_PIENA: return IDC_CAMPITURA_TIPO_PIENA;
    default: return 0;
    }
}

short TipoDaRadioCampitura(int idRadio)
{
    switch (idRadio) {
    case IDC_CAMPITURA_TIPO_MOTIVO: return CAMPITURA_MOTIVO;
    case IDC_CAMPITURA_TIPO_PIENA: return CAMPITURA_PIENA;
    // Any id other than the pattern and solid radios, 0 included, gives lines.
    default: return CAMPITURA_LINEE;
    }
}

int DisposizioneDaScelta(int scelta)
{
    return (scelta == 1 || scelta == 2) ? scelta : 0;
}

int SceltaDaValore(int valore, int conta)
{
    // With conta 4, values 0 to 3 pass and 4 gives -1.
    return (valore >= 0 && valore < conta) ? valore : -1;
}

int IndiceColoreCampitura(COLORREF colore)
{
    for (int i = 0; i < 16; ++i)
        if (ColoriStandard16[i] == colore) return i;
    return -1;
}

COLORREF ColoreCampitura(int indice)
{
    // An index outside 0 to 15, such as the -1 of an unlisted colour, gives the last entry.
    return (indice >= 0 && indice < 16) ? ColoriStandard16[indice] : ColoriStandard16[15];
}

AbilitazioneMotivo CalcolaAbilitazioneMotivo(const CStileCampitura& stile)
{
    AbilitazioneMotivo a;
    a.controlli = stile.tipoCampitura == CAMPITURA_MOTIVO;
    a.aggiorna = a.controlli && !stile.fileMotivo.IsEmpty();
    return a;
}

AbilitazioneTratteggio CalcolaAbilitazioneTratteggio(const CStileCampitura& stile)
{
    AbilitazioneTratteggio a;
    // For other types every flag keeps its false default.
    if (stile.tipoCampitura != CAMPITURA_LINEE) return a;
    a.linea1 = true;
    a.angolo2 = stile.tipoLinea2 == LINEA2_LIBERA;
    // An unset kind (combined styles) leaves line 2 editable.
    const bool attiva = stile.tipoLinea2 != LINEA2_DISABILITATA;
    a.distanza2 = attiva;
    a.stileLinea2 = attiva && stile.copiaStileLinea1 != 1;
    return a;
}

EtichetteDisposizione CalcolaEtichetteDisposizione(int disposizione)
{
    EtichetteDisposizione e;
    if (disposizione == DISPOSIZIONE_ISOSCELE) {
        // The isosceles arrangement has one distance.
        e.spaziatura = "Distanza";
        // The x and y labels stay empty here.
        e.mostraY = false;
    } else {
        e.spaziatura = "Spaziatura";
        e.x = "X";
        e.y = "Y";
    }
    return e;
}

CString TitoloFoglioCampiture(const CString& nomeStile)
{
    CString t("Stili campiture");
    t += " (";
    t += nomeStile;
    t += ")";
    return t;
}
