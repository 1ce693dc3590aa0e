// The reader fed mutated copies of a drawing, for the loops that check it never crashes or hangs:
// each file read is drawn and written back, as a user would open, look at and save it.
#pragma once

#include <functional>
#include <random>
#include <string>

#include "document/CVantrelDoc.h"
#include "imaging/image/CxImageZev.h"
#include "support/File.h"
#include "support/Messaggi.h"
#include "support/Mutazioni.h"

using MutaDisegno = std::string (*)(const std::string& base, std::mt19937& caso);
using PreparaDisegno = void (*)(CVantrelDoc& doc);

// Reads the text as a file into a fresh document, answering the reader's questions yes and no
// by turn, then draws and writes back what it read (dopo sees it first). Answers whether the
// reader took the file.
inline bool LeggiDisegnaRiscrivi(const std::string& testo, int giro, MessaggiRegistrati& messaggi,
                                 PreparaDisegno prepara = nullptr,
                                 const std::function<void(CVantrelDoc&)>& dopo = nullptr)
{
    const CString percorso = PercorsoTest("mutante.qdx");
    ScriviFile(percorso, testo);
    CVantrelDoc doc;
    if (prepara) prepara(doc);
    doc.anteprimaGrafica = giro % 5 == 0;
    for (int r = 0; r < 4; ++r) messaggi.Rispondi(giro % 2 ? IDNO : IDYES);
    const bool letto = doc.LeggiDisegno(percorso);
    if (dopo) dopo(doc);
    // Drawn as the file preview draws it, on a small picture to keep the loop quick.
    CxImageZev immagine;
    if (immagine.Create(48, 36, 24)) DisegnaAnteprimaDocumento(doc, immagine);
    EXPECT_TRUE(doc.ScriviDisegno(PercorsoTest("riscritto.qdx"), 0, false)) << "giro " << giro;
    messaggi.Svuota();
    return letto;
}

// Reads volte mutants of base from a fixed seed; returns how many were read.
inline int LeggiDisegniMutati(const std::string& base, MutaDisegno muta, unsigned seme, int volte,
                              PreparaDisegno prepara = nullptr)
{
    std::mt19937 caso(SemeFuzz(seme));
    MessaggiRegistrati messaggi;
    int letti = 0;
    volte = GiriFuzz(volte);
    for (int i = 0; i < volte; ++i)
        if (LeggiDisegnaRiscrivi(muta(base, caso), i, messaggi, prepara)) ++letti;
    return letti;
}
