// Drawings and files of the block record tests, made and read by the program's own writer and reader.
#pragma once

#include <string>

#include "blocks/CBlocco.h"
#include "document/CVantrelDoc.h"
#include "entities/CArco.h"
#include "entities/CCerchio.h"
#include "entities/CPunto.h"
#include "entities/CSegmento.h"
#include "entities/CTesto.h"
#include "platform/core/ScrittoreTesto.h"
#include "support/File.h"
#include "support/RecordBlocco.h"

// A reset document with the system layers (the block table among them) and layers 1 and 2.
struct Disegno
{
    Disegno()
    {
        doc.disegnoModello = false;
        doc.OnNewDocument();
        for (int n : {1, 2})
            if (!doc.TrovaLivello(n)) doc.livelli.Add(new CLivello(n, "Livello", 0, 1, 0, LIVELLO_STANDARD));
        // As the reader marks them, so that a file read back writes its layers alike.
        for (INT_PTR i = 0; i < doc.livelli.GetSize(); ++i) doc.livelli[i]->flag |= LIVELLO_DEFINITO_DA_FILE;
    }
    CLivello& Livello(int n) { return *doc.TrovaLivello(n); }
    CBlocco* Metti(CBlocco* b, int livello)
    {
        Livello(livello).Aggiungi(b, true);
        return b;
    }
    CVantrelDoc doc;
};

inline CBlocco* NuovoBlocco(const char* nome, double x, double y)
{
    CBlocco* b = new CBlocco(nome, x, y);
    b->AggiungiEnte(new CSegmento(0, 0, 0, 10, 0, 0));
    b->Ricalcola();
    return b;
}

inline std::string ScriviDisegno(CVantrelDoc& doc, const char* nome)
{
    const CString p = PercorsoTest(nome);
    if (!doc.ScriviDisegno(p, 0, false)) return "";
    return LeggiFile(p);
}

// Every block of the layer, in order.
inline std::vector<CBlocco*> Blocchi(CLivello* l)
{
    std::vector<CBlocco*> v;
    if (!l) return v;
    for (INT_PTR i = 0; i < l->enti.GetSize(); ++i)
        if (CBlocco* b = dynamic_cast<CBlocco*>(l->enti[i])) v.push_back(b);
    return v;
}
