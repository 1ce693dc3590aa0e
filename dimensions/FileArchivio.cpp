/*
 * Reads and writes files that hold one archived object, turning archive exceptions into a null or
 * false result.
 */
#include "dimensions/detail/FileArchivio.h"

#include "platform/core/InfoFile.h"
#include "platform/core/CArchive.h"
#include "platform/core/CException.h"
#include "platform/core/CFile.h"
#include "platform/core/CMemFile.h"

namespace {
constexpr int BUFFER_ARCHIVIO = 4096;
}

std::unique_ptr<CObject> LeggiOggettoArchiviato(const CString& percorso, const CRuntimeClass* classe, bool& aperto)
{
    CFile file;
    // aperto tells the caller a file that would not open from one that opened but could not be
    // read, since both return null.
    aperto = file.Open(percorso, CFile::modeRead | CFile::shareDenyWrite);
    if (!aperto) return nullptr;
    std::unique_ptr<CObject> letto;
    try {
        CArchive ar(&file, CArchive::load, BUFFER_ARCHIVIO);
        ar.m_strFileName = percorso;
        letto.reset(ar.ReadObject(classe));
        ar.Close();
    } catch (CException* e) {
        e->Delete();
        return nullptr;
    }
    return letto;
}

bool ScriviOggettoArchiviato(const CString& percorso, const CObject& oggetto)
{
    CMemFile memoria;
    try {
        CArchive ar(&memoria, CArchive::store, BUFFER_ARCHIVIO);
        ar.m_strFileName = percorso;
        ar.WriteObject(&oggetto);
        // Closing flushes the archive's buffer into memory, so it must come before the content is
        // copied. The file itself is touched only after the whole object has been archived, and a
        // failure up to here leaves an existing file as it was.
        ar.Close();
    } catch (CException* e) {
        e->Delete();
        return false;
    }
    const std::vector<BYTE> dati = memoria.CopiaContenuto();
    return ScriviFileAtomico(percorso, dati.data(), dati.size());
}
