// Running the engine on the profiles of a drawing: grouping, clean-up and one run per group.
#pragma once

#include <functional>

#include "profiles/CProfilo.h"

class CVantrelDoc;
class CVoronoi;

// Codes of a failed group.
constexpr int VORONOI_ERRORE_COSTRUZIONE = -1;
constexpr int VORONOI_ERRORE_PROPAGAZIONE = -2;
// The engine's tracing refused its records; a group goes on without offsets (never returned by it).
constexpr int VORONOI_ERRORE_TRACCIAMENTO = -3;

// Operations of higher layers that the shared preparation calls; an empty hook skips its step.
struct AgganciVoronoi
{
    // The closed-profile search on a temporary drawing (options, tolerances, flags, layer), the
    // new profiles appended to the list; their count.
    std::function<int(CVantrelDoc& doc, int opzioni, double tolleranza, double tolleranzaChiusura, bool a, bool b,
                      bool c, int livello, CArrayProfili& uscita)>
        trovaProfiliChiusi;
    // The number of crossings in a temporary drawing, in checking mode (tolerance, minimum length).
    std::function<int(CVantrelDoc& doc, double tolleranza, double lunghezzaMinima)> contaIntersezioni;
};
AgganciVoronoi& Agganci();

// The orientation Ricalcola would give a closed profile of segments and arcs, set in Verso without
// the arcs' chord vertices: the polygon of the entities' ends differs from the chord polygon by at
// most the arcs' circular segments plus rounding. False, the profile untouched, when that bound
// does not settle the sign and the degenerate test (or the profile is open or holds other kinds).
bool VersoSenzaCordeVoronoi(CProfilo& p);

// One group (an outer profile, then its holes): the size of the result list, or a failure code.
int CalcolaVoronoiGruppo(CVoronoi* motore, double angolo, double distanza, CArrayProfili& gruppo, CArrayEnti& risultato,
                         bool avanzamento, bool ripeti, bool makeUp);
