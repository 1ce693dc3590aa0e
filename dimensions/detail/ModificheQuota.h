// Steps shared by the edits of a finished dimension (arrows, moves, texts, chain lines).
#pragma once

#include "dimensions/CQuota.h"

// The principal member at index 0, or null when the dimension has no member. A first member of
// another group is reported (outside previews, which redraw on every mouse move) and used all the same.
CEnte* PrincipaleQuota(CQuota* q, bool anteprima);

// Every arrow copy removed from the members.
void TogliFrecceQuota(CQuota* q);

// Every text item laid out again at its own position; with dimensioni each item's width and
// height are taken first; in preview with empty texts. posizione comes back as it was when ripristina.
void ImpaginaTuttiTesti(CQuota* q, bool dimensioni, bool anteprima, bool ripristina);

// Moves item i's position, keeping the rest of the item.
void ImpostaPosizioneTestoQuota(CQuota* q, int i, double x, double y);

// Signed distance of p from the infinite line of a straight member (left of its direction positive).
double DistanzaConSegnoQuota(const CEnte* membro, CPuntoXYZ p);
// Unsigned distance of p from the member's own element.
double DistanzaDaMembroQuota(const CEnte* membro, CPuntoXYZ p);
// Foot of p on the member's element (clamped or not) and its position code.
int PiedeSuMembroQuota(const CEnte* membro, CPuntoXYZ p, bool blocca, CPuntoXYZ& piede);

CPuntoXYZ InizioMembroQuota(const CEnte* membro);
CPuntoXYZ FineMembroQuota(const CEnte* membro);
// New ends of a segment or arc member, its group kept.
void ImpostaEstremiMembroQuota(CEnte* membro, CPuntoXYZ inizio, CPuntoXYZ fine);
