// Whole files read and written byte for byte, in the test's own folder.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "support/Messaggi.h"

inline CString PercorsoTest(const char* nome) { return CartellaTest() + "/" + nome; }

// The tests' data folder: VANTREL_TEST_DATA as ctest sets it, else tests/data of the source
// folder a test is run from by hand.
inline std::string CartellaDatiTest()
{
    const char* dati = std::getenv("VANTREL_TEST_DATA");
    return dati ? dati : "tests/data";
}

// The file's bytes as they are on disk; empty when it cannot be opened.
inline std::string LeggiFile(const char* percorso)
{
    std::string testo;
    std::FILE* f = std::fopen(percorso, "rb");
    if (!f) return testo;
    char blocco[65536];
    size_t n;
    while ((n = std::fread(blocco, 1, sizeof blocco, f)) > 0) testo.append(blocco, n);
    std::fclose(f);
    return testo;
}

inline void ScriviFile(const char* percorso, const std::string& testo)
{
    std::FILE* f = std::fopen(percorso, "wb");
    ASSERT_NE(f, nullptr) << percorso;
    std::fwrite(testo.data(), 1, testo.size(), f);
    std::fclose(f);
}

// The text with the line ends of the writers turned back into "\n".
inline std::string SenzaCR(const std::string& s)
{
    std::string r;
    r.reserve(s.size());
    for (char c : s)
        if (c != '\r') r += c;
    return r;
}
