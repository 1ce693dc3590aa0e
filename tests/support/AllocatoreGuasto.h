// Global operator new that fails on demand, for the tests of running out of memory. Link
// support/AllocatoreGuasto.cpp into the one test executable that needs it.
#pragma once

#include <atomic>

// When positive, counts allocations down; the one that reaches 0 throws std::bad_alloc.
// 1 fails the next allocation.
extern std::atomic<int> allocazioniPrimaDelGuasto;

// Every allocation through operator new, counted always (read before and after a piece of work).
extern std::atomic<long long> allocazioniContate;
