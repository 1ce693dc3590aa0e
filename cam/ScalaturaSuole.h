// The sole grading on a drawing: the side, top and raw profiles taken from layers into the soles
// data, the computed raw rectangle, the grading of the chosen sizes into layers and the removal
// of the grading layers.
#pragma once

#include <functional>

#include "cam/MisureSuole.h"
#include "platform/core/CString.h"

class CVantrelDoc;
class CLivello;

// The soles data's three profiles.
enum class ProfiloSuola
{
    Lato,  // the side profile (profile in Z), open
    Sopra, // the top profile (profile in Y), open
    Grezzo // the raw outline, closed
};

// Takes the one profile of that kind from the layer (none: -1) into the soles data, which keep
// it only when it suits (open or closed, the side and raw ones in the first quadrant); the
// message of a refusal or warning is given back, empty when there is none.
bool PrendiProfiloSuola(CVantrelDoc& doc, ProfiloSuola tipo, int livello, CString& messaggio);

// The raw outline as the rectangle from (0, 0) to the side profile's x maximum and AltezzaGrezzo.
void CreaGrezzoRettangolare(CVantrelDoc& doc);

// What a grading run did.
enum class EsitoScalatura
{
    Fatta,     // layers made; the dialog ends
    Rifiutata, // a message was shown; the dialog stays open, nothing changed
    Interrotta, // ESC during the run: drawing, soles data, journal and settings as they were
    Niente     // no style or no side layer: nothing happens
};

// The grading of the document's selected sizes of the style (steps of the OK button): two layers
// per size from LivelloScalate, copied from the side profile's and the raw outline's layers, the
// other numbers of the 48 deleted, all in one undo step. A progress window counts the sizes;
// ESC between sizes abandons the run whole.
EsitoScalatura ScalaSuole(CVantrelDoc& doc, const StileMisure* stile, CLivello* livelloLato, CLivello* livelloGrezzo);

// The ESC poll of a grading run; empty: the progress window's Esc (tests replace it).
std::function<bool()>& InterruzioneScalatura();

// Deletes the grading layers LivelloScalate … LivelloScalate + 47 after asking (one undo step);
// the size selections cleared but the reference. False when declined.
bool EliminaLivelliScalature(CVantrelDoc& doc);
