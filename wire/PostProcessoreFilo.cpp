/*
 * Finds an outside program, runs it to its end while the caller waits, and turns each way it can
 * fail into a message and a return code.
 */
#include "wire/PostProcessoreFilo.h"

#include <unistd.h>

#include <vector>

#include "integration/ServiziSistema.h"
#include "integration/Traduzione.h"
#include "platform/core/Hooks.h"
#include "platform/core/Programmi.h"

namespace {
bool EsisteFilePostProcessore(const CString& percorso) { return !percorso.IsEmpty() && ::access(percorso, F_OK) == 0; }
} // namespace

int EseguiPostProcessoreFilo(const CString& programma, const CString& cartellaLavoro)
{
    if (programma.IsEmpty()) return 0;
    CString percorso = programma;
    // The path as given wins; only then is it looked for under the program folder. The two parts
    // are joined with no separator added here.
    if (!EsisteFilePostProcessore(percorso)) percorso = PercorsoProgramma() + programma;
    if (!EsisteFilePostProcessore(percorso)) {
        AfxMessageBox(TraduciTesto("Impossibile aprire il file") + "\n\n" + percorso, MB_OK | MB_ICONINFORMATION);
        return -1;
    }
    CProcessoEsterno processo;
    // Only the program's own path, as argv[0]; never a shell.
    if (!processo.Avvia(percorso, std::vector<CString>(), cartellaLavoro)) {
        AfxMessageBox(TraduciTesto("Impossibile avviare il programma") + "\n\n" + percorso + "\n" + processo.Errore(),
                      MB_OK | MB_ICONSTOP);
        return -1;
    }
    processo.Attendi();
    // The exit code is read only after the wait. A crash answers -2, distinct from the -1 of a
    // program that never started, and is reported below like other nonzero codes.
    const int codice = processo.Caduto() ? -2 : processo.CodiceUscita();
    if (codice != 0) {
        CString testo;
        testo.Format("%s\n\n%s: %i", percorso.GetString(), TraduciTesto("Codice di uscita").GetString(), codice);
        AfxMessageBox(testo, MB_OK | MB_ICONEXCLAMATION);
    }
    return codice;
}
