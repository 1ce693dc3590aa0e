// Work split into blocks run on the processors this process may use. Each call waits until every
// block is done; blocks are handed out in order, so a caller that writes each block's results to
// its own place gets the same results for any number of threads.
#pragma once

#include <functional>

namespace parallelo {

// The processors this process may run on (a process pinned to one core counts one).
int ProcessoriDisponibili();

// The most threads a call uses, the caller's included (1: everything on the caller's thread).
// Starts at VANTREL_FILI from the environment if set, else ProcessoriDisponibili() capped at 8;
// tests set it to compare counts.
int FiliMassimi();
void ImpostaFiliMassimi(int fili);

// Runs corpo(blocco, filo) for every blocco in [0, blocchi), filo in [0, fili) naming the thread
// (for per-thread scratch room), on at most `fili` threads (capped by FiliMassimi()). A call made
// from inside a block, or while another call runs, runs its blocks on its own thread. The first
// exception a block throws is thrown again on the caller's thread once all blocks have ended.
void PerBlocchi(int blocchi, int fili, const std::function<void(int blocco, int filo)>& corpo);

} // namespace parallelo
