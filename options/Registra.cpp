/*
 * Fills the hooks through which other layers open the entity properties, entity parameters and
 * block type dialogs, so that they need not know the dialog classes; a dialog object is built for
 * each call and gone when it returns.
 */
#include "options/Registra.h"

#include "blocks/ElencoBlocchi.h"
#include "commands/DialoghiEnte.h"
#include "options/ParametriEnte.h"
#include "options/ProprietaEnte.h"
#include "options/TipiBlocco.h"

void RegistraDialoghiOpzioni()
{
    // The engine clones the entity and puts the edited copy in its place on OK.
    DialoghiEnte().proprietaEnte = [](CEnte* copia, CVantrelDoc* documento) {
        CProprietaEnte dlg;
        return dlg.ModificaCopia(copia, documento);
    };
    DialoghiEnte().parametriEnte = [](CEnte* copia) {
        CParametriEnte dlg;
        return dlg.ModificaCopia(copia);
    };
    ServiziTipiBlocco& tipi = TipiBloccoRegistrati();
    tipi.leggi = [] {
        std::vector<CString> righe;
        CTipiBlocco::Leggi(righe);
        std::vector<std::pair<int, CString>> r;
        // A stored row that Scomponi cannot split into number and description is left out of the
        // list.
        for (const CString& riga : righe) {
            int numero = 0;
            CString descrizione;
            if (CTipiBlocco::Scomponi(riga, numero, descrizione)) r.emplace_back(numero, descrizione);
        }
        return r;
    };
    tipi.modifica = [](CWnd* genitore) {
        CTipiBlocco dlg(genitore);
        return dlg.DoModal() == IDOK;
    };
}
