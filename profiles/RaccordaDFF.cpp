// Corner rounding of a written native file for DFF use, offered to the document's save.
#include "document/CVantrelDoc.h"
#include "document/EntiComposti.h"
#include "profiles/CProfilo.h"
#include "profiles/RaccordaDFF.h"

namespace {

// Rewrites the file at percorso in place by way of a temporary document; a failed read or a
// drawing without profiles leaves the file as it was.
void RaccordaFile(const char* percorso, double raggio, double angolo, bool fileCompleto)
{
    CVantrelDoc temporaneo(false, false, false, false, true, fileCompleto);
    if (!temporaneo.LeggiDisegno(percorso)) return;
    CArrayProfili profili;
    temporaneo.OrdinaProfili(profili, false, nullptr, nullptr, false);
    if (profili.GetSize() > 0) {
        AnnidaProfili(profili);
        for (INT_PTR i = 0; i < profili.GetSize(); ++i) {
            CProfilo* copia = profili[i]->Clona();
            if (!copia) continue;
            // The rounding works on a clone, so a profile for which it returns false keeps its own
            // members in the document.
            if (copia->RaccordaSpigoli(raggio, angolo, false, true)) {
                temporaneo.annulla.Suspend();
                for (INT_PTR j = 0; j < profili[i]->GetSize(); ++j) profili[i]->GetAt(j)->Cancella(true);
                for (INT_PTR j = 0; j < copia->GetSize(); ++j) temporaneo.AggiungiEnteNelSuoLivello(copia->GetAt(j));
                // The document now holds these entities, so the clone's list is emptied before the
                // clone itself is deleted.
                copia->RemoveAll();
            } else {
                copia->EliminaEnti();
            }
            delete copia;
        }
        // One write after the loop covers the rounded and the unchanged profiles together.
        temporaneo.ScriviDisegno(percorso, 0, fileCompleto);
    }
    for (INT_PTR i = 0; i < profili.GetSize(); ++i) delete profili[i];
}

} // namespace

void RegistraRaccordaDFF() { EntiComposti().raccordaSpigoliDFF = RaccordaFile; }
