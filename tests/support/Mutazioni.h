// Mutated copies of written files, for the loops that feed them to the readers.
#pragma once

#include <random>
#include <string>
#include <vector>

struct RegoleMutazione
{
    std::vector<const char*> pezzi; // texts inserted at random places: codes, separators, odd numbers
    int massimoMutazioni = 5;       // 1 to this many changes per copy
    size_t massimoTaglio = 64;      // longest piece cut out
    size_t massimaSequenza = 0;     // longest run of one digit inserted; 0: no runs
};

// Longer campaigns of the mutation loops: VANTREL_FUZZ=k runs k times their rounds and
// VANTREL_FUZZ_SEME=s shifts their seeds (unset: the suite's own rounds and seeds).
int GiriFuzz(int giri);
unsigned SemeFuzz(unsigned seme);

// A copy of the text with a few random changes: a byte replaced, a piece inserted, a stretch cut,
// a line repeated (groups opened or closed twice), the end cut off, a run of digits inserted, a
// digit changed where numbers stand (so counts and indexes go wrong).
std::string MutaTesto(const std::string& base, std::mt19937& caso, const RegoleMutazione& regole);
