// Plain layers for the document tests, without the system layers a new document gets.
#pragma once

#include "document/CVantrelDoc.h"

// A document with the given layers numbered 0..n−1 (flags 0x8B) and layer 0 current; no system
// layers, no profile.
inline void PreparaLivelli(CVantrelDoc& doc, int n)
{
    doc.DeleteContents();
    for (int i = 0; i < n; ++i) {
        CString nome;
        nome.Format("L%i", i);
        doc.livelli.Add(new CLivello(i, nome, TabellaColori16[i % 16], 1, 0, LIVELLO_STANDARD));
    }
    doc.livelloCorrente = n > 0 ? doc.livelli[0] : nullptr;
}
