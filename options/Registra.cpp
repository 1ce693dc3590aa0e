#include "options/Registra.h"

#include "blocks/ElencoBlocchi.h"
#include "options/TipiBlocco.h"

void RegistraDialoghiOpzioni()
{
    ServiziTipiBlocco& tipi = TipiBloccoRegistrati();
    tipi.leggi = [] {
        std::vector<CString> righe;
        CTipiBlocco::Leggi(righe);
        std::vector<std::pair<int, CString>> r;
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
