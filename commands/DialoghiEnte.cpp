/*
 * Edits an entity by showing a dialog on a clone of it, so a cancel only deletes the clone and
 * leaves the drawing as it was. On confirmation the clone takes the entity's place in the document
 * within an undo step, and the views redraw the area that both cover. The dialogs come from a
 * shared set of callbacks, which must be filled before either method can change anything.
 */
#include "commands/DialoghiEnte.h"

#include "commands/CGestoreComandi.h"
#include "document/CVantrelDoc.h"

ServiziDialoghiEnte& DialoghiEnte()
{
    static ServiziDialoghiEnte servizi;
    return servizi;
}

namespace {

// The entity replaced by its edited copy, which keeps its own layer and attributes.
void Sostituisci(CVantrelDoc* doc, CEnte* ente, CEnte* copia)
{
    doc->EliminaEnte(ente);
    doc->AggiungiEnteNelSuoLivello(copia);
}

} // namespace

void CGestoreComandi::ModificaParametriEnte(CEnte* ente)
{
    CVantrelDoc* doc = Documento;
    if (!doc || !ente) return;
    CEnte* copia = ente->Clona();
    if (!copia) return;
    const auto& chiedi = DialoghiEnte().parametriEnte;
    if (!chiedi || !chiedi(copia)) {
        delete copia;
        return;
    }
    // The old extents are taken while the entity is still in the drawing.
    CQuadrotto regione = ente->Estensione();
    regione.Unisci(copia->Estensione(), true);
    const bool passo = doc->annulla.New(doc, nullptr);
    Sostituisci(doc, ente, copia);
    if (passo) doc->annulla.Close();
    // The views show the edited copy at once, as after the properties dialog.
    doc->UpdateAllViews(nullptr, 1, regione);
}

void CGestoreComandi::ModificaProprietaEnte(CEnte* ente)
{
    CVantrelDoc* doc = Documento;
    if (!doc || !ente) return;
    CEnte* copia = ente->Clona();
    if (!copia) return;
    const auto& chiedi = DialoghiEnte().proprietaEnte;
    if (!chiedi || !chiedi(copia, doc)) {
        delete copia;
        return;
    }
    CQuadrotto regione = ente->Estensione();
    regione.Unisci(copia->Estensione(), true);
    // When a step is already open the change joins it, and closing is left to whoever opened it.
    const bool proprio = !doc->annulla.IsOpen() && doc->annulla.New(doc, nullptr);
    Sostituisci(doc, ente, copia);
    if (proprio) doc->annulla.Close();
    doc->UpdateAllViews(nullptr, 1, regione);
}
