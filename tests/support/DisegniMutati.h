// The reader fed mutated copies of a drawing, for the loops that check it never crashes or hangs.
#pragma once

#include <chrono>
#include <random>
#include <string>

#include "document/CVantrelDoc.h"
#include "support/File.h"
#include "support/Messaggi.h"

using MutaDisegno = std::string (*)(const std::string& base, std::mt19937& caso);

// Reads up to volte mutants of base, each into a fresh document, answering the reader's questions
// yes and no in turn; stops early past the time limit. Returns how many were read.
inline int LeggiDisegniMutati(const std::string& base, MutaDisegno muta, unsigned seme, int volte,
                              std::chrono::seconds limite)
{
    std::mt19937 caso(seme);
    MessaggiRegistrati messaggi;
    const CString percorso = PercorsoTest("mutante.qdx");
    const auto inizio = std::chrono::steady_clock::now();
    int letti = 0;
    for (int i = 0; i < volte; ++i) {
        ScriviFile(percorso, muta(base, caso));
        CVantrelDoc doc;
        for (int r = 0; r < 4; ++r) messaggi.Rispondi(i % 2 ? IDNO : IDYES);
        if (doc.LeggiDisegno(percorso)) ++letti;
        messaggi.Svuota();
        if (std::chrono::steady_clock::now() - inizio > limite) break;
    }
    return letti;
}
