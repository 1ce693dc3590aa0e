// Arrangements, drawings and files of the arrangement tests.
#pragma once

#include <string>
#include <vector>

#include "blocks/Disposizione.h"
#include "document/CLivello.h"
#include "document/CVantrelDoc.h"
#include "entities/CArco.h"
#include "entities/CSegmento.h"
#include "platform/core/LettoreTesto.h"
#include "platform/core/ScrittoreTesto.h"
#include "support/File.h"
#include "support/RecordBlocco.h"

// A block of one segment (0,0)-(lunghezza,0) placed at the origin.
inline CBlocco* BloccoBarra(const char* nome, double lunghezza)
{
    CBlocco* b = new CBlocco(nome, 0, 0);
    b->AggiungiEnte(new CSegmento(0, 0, 0, lunghezza, 0, 0));
    b->Ricalcola();
    return b;
}

// An arrangement of that block along the chain of points, with no copies yet.
inline CDisposizione* NuovaDisposizione(const std::vector<CPuntoXYZ>& punti, double lunghezzaBlocco = 10)
{
    CDisposizione* d = new CDisposizione;
    d->nome = "Fila";
    CBlocco* b = BloccoBarra("B", lunghezzaBlocco);
    d->bloccoContenuto.Copia(*b);
    delete b;
    for (size_t i = 1; i < punti.size(); ++i)
        d->percorso.Add(new CSegmento(punti[i - 1].x, punti[i - 1].y, 0, punti[i].x, punti[i].y, 0));
    d->percorso.Ricalcola(0.001);
    d->salvaInizio = d->salvaFine = false;
    return d;
}

// A reset document with the system layers and layer 1.
struct Disegno
{
    Disegno()
    {
        doc.disegnoModello = false;
        doc.OnNewDocument();
        if (!doc.TrovaLivello(1)) doc.livelli.Add(new CLivello(1, "Livello", 0, 1, 0, LIVELLO_STANDARD));
        for (INT_PTR i = 0; i < doc.livelli.GetSize(); ++i) doc.livelli[i]->flag |= LIVELLO_DEFINITO_DA_FILE;
    }
    CVantrelDoc doc;
};

inline std::string ScriviDisegno(CVantrelDoc& doc, const char* nome)
{
    const CString p = PercorsoTest(nome);
    if (!doc.ScriviDisegno(p, 0, false)) return "";
    return SenzaCR(LeggiFile(p));
}

inline std::vector<CDisposizione*> Disposizioni(CLivello* l)
{
    std::vector<CDisposizione*> v;
    if (!l) return v;
    for (INT_PTR i = 0; i < l->enti.GetSize(); ++i)
        if (CDisposizione* d = ComeDisposizione(l->enti[i])) v.push_back(d);
    return v;
}
