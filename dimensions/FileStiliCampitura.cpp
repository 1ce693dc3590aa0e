// Hatch-style files (".lcp", one archived style each) in the hatch-style folder, and the current
// hatch style that new hatches are made with.
#include <QSaveFile>

#include "dimensions/CStileCampitura.h"
#include "integration/ServiziParametri.h"
#include "platform/core/CArchive.h"
#include "platform/core/CException.h"
#include "platform/core/CFile.h"
#include "platform/core/CMemFile.h"
#include "platform/core/QtTesto.h"

namespace {
constexpr int BUFFER_ARCHIVIO = 4096;
}

CString LeggiPercorsoCampiture()
{
    CString cartella = LeggiPercorso("Campiture");
    // The setting may lack its separator: the file must still land inside the folder.
    if (!cartella.IsEmpty()) {
        const char ultimo = cartella[cartella.GetLength() - 1];
        if (ultimo != '/' && ultimo != '\\') cartella += '/';
    }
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
    CFile file;
    if (!file.Open(percorso, CFile::modeRead | CFile::shareDenyWrite)) return EsitoFileStile::NonAperto;

    const CString nome = stile.nomeStile;
    EsitoFileStile esito = EsitoFileStile::Letto;
    CStileCampitura* letto = nullptr;
    try {
        CArchive ar(&file, CArchive::load, BUFFER_ARCHIVIO);
        ar.m_strFileName = percorso;
        letto = static_cast<CStileCampitura*>(ar.ReadObject(RUNTIME_CLASS(CStileCampitura)));
        if (!letto) AfxThrowArchiveException(CArchiveException::badClass, percorso);
        stile.Applica(*letto);
        stile.caricato = true;
    } catch (CException* e) {
        e->Delete();
        esito = EsitoFileStile::Illeggibile;
    }
    delete letto;
    // What cannot be read must not be drawn with.
    if (esito == EsitoFileStile::Illeggibile) stile.tipoCampitura = CAMPITURA_NON_IMPOSTATA;
    stile.nomeStile = nome;
    file.Close();
    return esito;
}

bool CaricaStileCampitura(CStileCampitura& stile) { return CaricaStileCampituraEsito(stile) == EsitoFileStile::Letto; }

bool SalvaStileCampitura(const CStileCampitura& stile)
{
    const CString percorso = PercorsoStileCampitura(stile.nomeStile);
    if (percorso.IsEmpty()) return false;
    CMemFile memoria;
    try {
        CArchive ar(&memoria, CArchive::store, BUFFER_ARCHIVIO);
        ar.m_strFileName = percorso;
        ar.WriteObject(&stile);
        ar.Close();
    } catch (CException* e) {
        e->Delete();
        return false;
    }
    const std::vector<BYTE> dati = memoria.CopiaContenuto();
    QSaveFile file(InQString(percorso));
    if (!file.open(QIODevice::WriteOnly)) return false;
    const auto n = static_cast<qint64>(dati.size());
    if (file.write(reinterpret_cast<const char*>(dati.data()), n) != n) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

CStileCampitura& StileCampituraCorrente()
{
    // Kept to the very end of the process: hatches drawn late still ask for it.
    static CStileCampitura* corrente = new CStileCampitura;
    if (!corrente->caricato) CaricaStileCampitura(*corrente);
    return *corrente;
}
