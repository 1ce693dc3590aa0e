// Steps shared by the constructors of the linear, radius, angular, label and chain dimensions.
#pragma once

#include "dimensions/CQuota.h"

// The horizontal-or-vertical choice from where the position lies against a rectangle: 1 when it
// lies above or below it, 2 when left or right of it, unchanged inside, on the border or beyond a
// corner, so that the previous dimension's choice carries over.
void ApplicaRegolaOrientamento(double xmin, double ymin, double xmax, double ymax, CPuntoXYZ p,
                               int* orientamento);

// Foot of p on the infinite line through origine with the direction angolo.
CPuntoXYZ PiedeSuRettaQuota(CPuntoXYZ p, CPuntoXYZ origine, double angolo);

// Justification that keeps an upright text between the dimension's end and the position:
// 2 (text ends at the position) for directions outside the upside-down band, else 1.
int GiustificazioneFasciaQuota(double angolo);
void ImpostaGiustificazioneQuota(CQuota* q, int giustificazione);

// A segment member of the group; zero-length segments are still kept (they mark their point).
CEnte* NuovoSegmentoQuota(CPuntoXYZ a, CPuntoXYZ b, int gruppo);
// Puts the principal member at index 0.
void InserisciPrincipaleQuota(CQuota* q, CEnte* membro);

// Drops everything built so far and leaves the dimension invalid (kind word 0).
void InvalidaQuota(CQuota* q);

// Common end of the geometric constructors: text laid out and recorded, arrows, extents, and the
// style's shortening of the extension lines when asked for.
void ConcludiQuota(CQuota* q, bool accorcia);

// The fields every constructor takes from its arguments.
void ImpostaCampiQuota(CQuota* q, int allineamento, bool frecceInvertite, bool testoCentrato, double altezzaTesto,
                       double larghezzaTesto);
