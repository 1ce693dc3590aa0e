#include "platform/resources/Risorse.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/core/Hooks.h"
#include "platform/resources/LettoreRisorse.h"

namespace {

struct StatoRisorse
{
    std::mutex mutex;
    TabellaRisorse tabella;
    bool letta = false;
    bool riuscita = false;
};

StatoRisorse& Stato()
{
    static StatoRisorse stato;
    return stato;
}

std::vector<const ScriptIncorporato*>& ScriptRegistrati()
{
    static std::vector<const ScriptIncorporato*> script;
    return script;
}

void InstallaCaricatore()
{
    ImpostaCaricatoreStringhe([](UINT id, CString& testo) {
        // An empty entry reads as missing, as Win32 stores none.
        CString s;
        if (!RisorseProgramma().TrovaStringa(id, s) || s.IsEmpty()) return false;
        testo = s;
        return true;
    });
}

} // namespace

bool LeggiRisorseIncorporate(TabellaRisorse& tabella, ErroreRisorse* errore)
{
    for (const ScriptIncorporato* script : ScriptRegistrati()) {
        SorgenteMemoria sorgente;
        for (unsigned k = 0; k < script->numeroFile; ++k)
            sorgente.AggiungiVista(script->file[k].percorso, std::string_view(script->file[k].dati, script->file[k].dimensione));
        for (unsigned k = 0; k < script->numeroCartelle; ++k) sorgente.AggiungiCartellaInclude(script->cartelleInclude[k]);
        if (!LeggiRisorse(sorgente, script->script, tabella, errore)) return false;
    }
    return true;
}

bool RegistraScriptIncorporato(const ScriptIncorporato* script)
{
    if (script) ScriptRegistrati().push_back(script);
    return script != nullptr;
}

bool InizializzaRisorse()
{
    StatoRisorse& stato = Stato();
    ErroreRisorse errore;
    {
        std::lock_guard<std::mutex> blocco(stato.mutex);
        if (stato.letta) return stato.riuscita;
        stato.letta = true;
        stato.riuscita = LeggiRisorseIncorporate(stato.tabella, &errore);
    }
    InstallaCaricatore();
    if (!stato.riuscita) AfxMessageBox("ERROR: resources: " + errore.Testo(), MB_OK | MB_ICONERROR);
    return stato.riuscita;
}

const TabellaRisorse& RisorseProgramma()
{
    StatoRisorse& stato = Stato();
    bool daLeggere;
    {
        std::lock_guard<std::mutex> blocco(stato.mutex);
        daLeggere = !stato.letta;
    }
    if (daLeggere) InizializzaRisorse();
    return stato.tabella;
}

void ImpostaRisorseProgramma(TabellaRisorse tabella)
{
    StatoRisorse& stato = Stato();
    {
        std::lock_guard<std::mutex> blocco(stato.mutex);
        stato.tabella = std::move(tabella);
        stato.letta = true;
        stato.riuscita = true;
    }
    InstallaCaricatore();
}

int LoadString(HINSTANCE, UINT id, LPSTR buffer, int bufferMax)
{
    if (!buffer || bufferMax <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    CString testo;
    if (!RisorseProgramma().TrovaStringa(id, testo)) {
        buffer[0] = '\0';
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return 0;
    }
    const int n = std::min(testo.GetLength(), bufferMax - 1);
    std::memcpy(buffer, testo.GetString(), static_cast<size_t>(n));
    buffer[n] = '\0';
    return n;
}

HACCEL LoadAccelerators(HINSTANCE, LPCSTR nome)
{
    const TabellaAcceleratori* t = nome ? RisorseProgramma().TrovaAcceleratori(nome) : nullptr;
    if (!t) SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return reinterpret_cast<HACCEL>(const_cast<TabellaAcceleratori*>(t));
}

const TabellaAcceleratori* TabellaDaAcceleratori(HACCEL tabella)
{
    return reinterpret_cast<const TabellaAcceleratori*>(tabella);
}

int CopyAcceleratorTable(HACCEL tabella, ACCEL* destinazione, int numero)
{
    const TabellaAcceleratori* t = TabellaDaAcceleratori(tabella);
    if (!t) return 0;
    const int totale = static_cast<int>(t->voci.size());
    if (!destinazione) return totale;
    const int copiate = std::clamp(numero, 0, totale);
    std::copy_n(t->voci.begin(), copiate, destinazione);
    return copiate;
}

BOOL DestroyAcceleratorTable(HACCEL) { return TRUE; }
