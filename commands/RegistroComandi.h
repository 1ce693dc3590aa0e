// Commands by id: what each does at its start, at its steps, in its preview and on its keys.
// The catalogue and the later subsystems register their commands here; the engine's core only
// runs the cycle. An empty member means the command has no such action.
#pragma once

#include <functional>

#include "geometry/CPuntoXYZ.h"

class CGestoreComandi;
class CVistaComandi;

struct ComportamentoComando
{
    // The command's own values, asked before it starts; false (cancelled) keeps the running
    // command as it was.
    std::function<bool(CGestoreComandi&)> chiediValori;
    // Pushes the steps (the list is empty and the id already current).
    std::function<void(CGestoreComandi&)> avvia;
    // An intermediate step was given (IndicePasso already decremented).
    std::function<void(CGestoreComandi&, CVistaComandi*)> passoDato;
    // The last step was given: runs inside the undo step the engine opened on the command's
    // document. A command that repeats sets IndicePasso back to PassoIniziale.
    std::function<void(CGestoreComandi&, CVistaComandi*)> esegui;
    // The command's own picture for the step index, in exclusive or (drawn twice it is gone).
    std::function<void(CGestoreComandi&, CVistaComandi*, int indice, bool disegna)> anteprima;
    // The highlight marks of the command (entities shown inverted), exclusive or.
    std::function<void(CGestoreComandi&, CVistaComandi*)> evidenzia;
    // Button release (rilascio true) or double click (false).
    std::function<void(CGestoreComandi&, CVistaComandi*, CPuntoXYZ, bool ctrl, bool rilascio)> rilascio;
    // The key End / "E".
    std::function<void(CGestoreComandi&, CVistaComandi*)> tasto;
    // A right click of its own; false leaves it to the general rule.
    std::function<bool(CGestoreComandi&, CVistaComandi*, bool indietro)> clicDestro;
    // Its last step may repeat an earlier point.
    bool ultimoPassoRipetibile = false;
    // A pick may name again the entity of the pick just before it (one entity as both ends of a
    // profile, a circle above all).
    bool stessoEnteDiSeguito = false;
    // It acts at once through avvia and leaves the running command as it was.
    bool immediato = false;
};

// Replaces what was registered for the id.
void RegistraComando(int id, ComportamentoComando comportamento);
void TogliComando(int id);
// None when nothing is registered.
const ComportamentoComando* TrovaComando(int id);
