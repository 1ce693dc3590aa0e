// The value rules of the shared input dialogs, apart from their windows: what a formula field's
// value box shows, how the scale dialog's fields follow each other, and the forms' geometry.
#pragma once

#include "platform/core/CString.h"

// What a value box shows for a formula that does not evaluate.
inline constexpr const char* kValoreNonValido = "???";

// The value box text of a formula: six decimals without trailing zeros, or the rounded integer.
CString TestoValoreFormula(const char* formula, bool intero);
bool ValoreMostratoValido(const CString& testoValore);
// A decimal integer from the start of the text: blanks skipped, optional sign, digits up to the
// first other character; 0 without digits. Values beyond the int range are clamped.
int LeggiInteroDecimale(const char* testo);
// A scale factor as the scale dialog prints it: "%.8g" with the user's decimal separator.
CString FormattaFattore(double valore);

// The fields of the scale dialog (CCalcolatrice) and their display boxes.
struct CampiCalcolatrice
{
    double larghezzaBase = 0.0;
    double altezzaBase = 0.0;
    bool proporzionale = true;
    bool ultimoX = true; // the axis edited last
    CString fattoreX = "1";
    CString fattoreY = "1";
    CString larghezza;
    CString altezza;
    CString mostraFattoreX;
    CString mostraLarghezza;
    CString mostraFattoreY;
    CString mostraAltezza;
};

enum class CampoCalcolatrice { Larghezza, Altezza, FattoreX, FattoreY };

// A field was edited: the others follow it, then the display boxes are recomputed.
void CambiaCampoCalcolatrice(CampiCalcolatrice& c, CampoCalcolatrice campo);
// The proportional box was clicked: the last edited axis's factor goes to the other axis.
void CambiaProporzionaleCalcolatrice(CampiCalcolatrice& c);
void AggiornaRisultatiCalcolatrice(CampiCalcolatrice& c);

// How the form of up to six values shrinks for fewer rows and no picture, in pixels.
struct GeometriaDescrizioneFinestra
{
    int riduzioneAltezza = 0;
    int riduzioneLarghezza = 0;
    int spostamentoRighe = 0; // rows move left by this much
};
GeometriaDescrizioneFinestra CalcolaGeometriaDescrizioneFinestra(int conta, bool immagine, int larghezzaCornice);
// The narrowing of a window of this width that leaves at least larghezzaTitolo for its title
// (never more than asked, never negative).
int LimitaRiduzionePerTitolo(int riduzione, int larghezza, int larghezzaTitolo);
// The picture frame's new top, centred above the OK button; -1 when it stays where it is.
int CimaCorniceDescrizioneFinestra(int cimaOK, int altezzaCornice);

// How much the button list's window grows (negative: shrinks) for this many texts.
int VariazioneAltezzaListaPulsanti(int numeroTesti);
inline constexpr int kMassimoPulsantiLista = 8;
