// Dimensions and files of the dimension-record tests, made by the program's own writers.
#pragma once

#include <string>

#include "dimensions/CQuota.h"
#include "dimensions/Registra.h"
#include "document/CVantrelDoc.h"
#include "entities/CArco.h"
#include "entities/CCerchio.h"
#include "entities/CSegmento.h"
#include "platform/core/ScrittoreTesto.h"
#include "support/File.h"

inline CSegmento* SegmentoMembro(double x1, double y1, double x2, double y2, int gruppo)
{
    CSegmento* s = new CSegmento(x1, y1, 0, x2, y2, 0);
    s->geometria.flag = gruppo;
    return s;
}

// A linear dimension as a constructor would leave it, with fixed style files (none), so that its
// records do not depend on the program's folders. Members in groups 3, 1, 4, 3.
inline CQuota* QuotaProva()
{
    CQuota* q = new CQuota;
    q->ImpostaPunto1(0, 0);
    q->ImpostaPunto2(10, 0);
    q->ImpostaPosizione(5, 3);
    q->tipo = QUOTA_LINEARE | QUOTA_ALLINEATA;
    q->allineamento = 0x21;
    q->angoloTesto = 0.25;
    q->altezzaTesto = 5;
    q->larghezzaTesto = 12.5;
    q->misura = 10;
    q->testo = "10";
    q->colore = 0x0000FF;
    q->CEnte::stile = 2;
    q->spessore = 3;
    q->stile.allineamentoVerticale = 1;
    q->stile.altezzaCaratteri = 5;
    q->stile.altezzaFreccia = 2.5;
    q->stile.distanzaTesto = 1;
    q->stile.raddrizza = 0;
    q->stile.fileFreccia = "";
    q->stile.fileSimboli = "";
    q->stile.fileFont = "";
    q->testi.AggiungiTesto(5, 3, 0, 0, 10, 0, 12.5, 5, 10, "10");
    q->punti.Aggiungi(0, 3, 3.141592653589793);
    q->punti.Aggiungi(10, 3, 0);
    q->membri.Add(SegmentoMembro(0, 0, 0, 3, MEMBRO_LINEA));
    q->membri.Add(SegmentoMembro(0, 3, 10, 3, MEMBRO_PRINCIPALE));
    q->membri.Add(SegmentoMembro(0, 3, 1, 3.5, MEMBRO_FRECCIA));
    q->membri.Add(SegmentoMembro(10, 0, 10, 3, MEMBRO_LINEA));
    q->etichetta.Add(SegmentoMembro(4, 4, 6, 4, 0));
    for (INT_PTR i = 0; i < q->membri.GetSize(); ++i) {
        q->membri[i]->colore = q->colore;
        q->membri[i]->stile = 2;
        q->membri[i]->spessore = 3;
    }
    q->etichetta[0]->colore = q->colore;
    q->etichetta[0]->stile = 2;
    q->etichetta[0]->spessore = 3;
    q->Ricalcola();
    return q;
}

// The dimension's records as its writer makes them, line ends as "\n".
inline std::string RecordDi(CQuota& q, int livello)
{
    const CString p = PercorsoTest("record.txt");
    CScrittoreTesto f;
    if (!f.Apri(p)) return {};
    q.ScriviRecord(&f, livello, -1);
    if (!f.Chiudi()) return {};
    return SenzaCR(LeggiFile(p));
}

// A document with one layer holding the entities.
inline void PreparaDocumento(CVantrelDoc& d)
{
    RegistraQuote();
    d.livelli.Add(new CLivello(1, "Uno", 0, 1, 0, LIVELLO_STANDARD));
    d.livelloCorrente = d.livelli[0];
}

inline int ContaQuote(CVantrelDoc& d, CQuota** prima = nullptr)
{
    int n = 0;
    for (INT_PTR i = 0; i < d.livelli.GetSize(); ++i)
        for (INT_PTR k = 0; k < d.livelli[i]->enti.GetSize(); ++k) {
            CEnte* e = d.livelli[i]->enti[k];
            if (e->IsKindOf(RUNTIME_CLASS(CQuota))) {
                if (prima && n == 0) *prima = static_cast<CQuota*>(e);
                ++n;
            }
        }
    return n;
}
