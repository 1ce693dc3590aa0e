// Hatch-style files (".lcp", one archived style each) in the hatch-style folder, and the current
// hatch style that new hatches are made with.
#include "dimensions/CStileCampitura.h"
#include "dimensions/detail/FileArchivio.h"
#include "integration/ServiziParametri.h"

CString LeggiPercorsoCampiture()
{
    CString cartella = LeggiPercorso("Campiture");
    // The setting may lack its separator: the file must still land inside the folder.
    if (!cartella.IsEmpty()) {
        const char ultimo = cartella[cartella.GetLength() - 1];
        if (ultimo != '/' && ultimo != '\\') cartella += '/';
    }
    // Styles are written here from the first run on: a fresh profile's folder is made.
    PreparaCartella(cartella);
    return cartella;
}

bool NomeStileCampituraValido(const char* nome)
{
    if (!nome || !*nome) return false;
    const CString n = nome;
    if (n == "." || n == ".." || n.FindOneOf("/\\:") >= 0) return false;
    for (const char* p = nome; *p; ++p)
        if (static_cast<unsigned char>(*p) < 32) return false;
    return true;
}

CString PercorsoStileCampitura(const char* nome)
{
    if (!NomeStileCampituraValido(nome)) return CString();
    return LeggiPercorsoCampiture() + nome + ".lcp";
}

EsitoFileStile CaricaStileCampituraEsito(CStileCampitura& stile)
{
    const CString percorso = PercorsoStileCampitura(stile.nomeStile);
    if (percorso.IsEmpty()) return EsitoFileStile::NonAperto;
    bool aperto = false;
    const std::unique_ptr<CObject> letto = LeggiOggettoArchiviato(percorso, RUNTIME_CLASS(CStileCampitura), aperto);
    if (!aperto) return EsitoFileStile::NonAperto;
    const CString nome = stile.nomeStile;
    EsitoFileStile esito = EsitoFileStile::Illeggibile;
    if (const auto* s = dynamic_cast<const CStileCampitura*>(letto.get())) {
        stile.Applica(*s);
        stile.caricato = true;
        esito = EsitoFileStile::Letto;
    } else {
        // What cannot be read must not be drawn with.
        stile.tipoCampitura = CAMPITURA_NON_IMPOSTATA;
    }
    stile.nomeStile = nome;
    return esito;
}

bool CaricaStileCampitura(CStileCampitura& stile) { return CaricaStileCampituraEsito(stile) == EsitoFileStile::Letto; }

bool SalvaStileCampitura(const CStileCampitura& stile)
{
    const CString percorso = PercorsoStileCampitura(stile.nomeStile);
    return !percorso.IsEmpty() && ScriviOggettoArchiviato(percorso, stile);
}

CStileCampitura& StileCampituraCorrente()
{
    // Kept to the very end of the process: hatches drawn late still ask for it.
    static CStileCampitura* corrente = new CStileCampitura;
    if (!corrente->caricato) CaricaStileCampitura(*corrente);
    return *corrente;
}
