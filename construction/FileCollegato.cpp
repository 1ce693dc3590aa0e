// The watch on the file a drawing was read from, and reading it again. Paths are the program's
// Windows-1252 text: the platform asks the file system under its own names.

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "document/CVantrelDoc.h"
#include "integration/Traduzione.h"
#include "platform/core/CFile.h"
#include "platform/core/FileTemporanei.h"
#include "platform/core/Hooks.h"

void CVantrelDoc::VerificaFileCollegato()
{
    if (percorsoFile.IsEmpty()) return;
    CFileStatus stato;
    if (!CFile::GetStatus(percorsoFile, stato)) {
        percorsoFile.Empty();
        return;
    }
    dimensioneCollegato = static_cast<long long>(stato.m_size);
    dataCollegato = static_cast<long long>(stato.m_mtime.GetTime());
}

bool CVantrelDoc::FileCollegatoCambiato()
{
    if (percorsoFile.IsEmpty()) return false;
    CFileStatus stato;
    if (!CFile::GetStatus(percorsoFile, stato)) {
        percorsoFile.Empty();
        return false;
    }
    return static_cast<long long>(stato.m_mtime.GetTime()) != dataCollegato ||
           static_cast<long long>(stato.m_size) != dimensioneCollegato;
}

bool CVantrelDoc::RicaricaFileCollegato()
{
    if (percorsoFile.IsEmpty()) return false;
    const CString collegato = percorsoFile;
    CFileStatus stato;
    if (!CFile::GetStatus(collegato, stato)) return false;
    // Unsaved edits are not thrown away without asking.
    if (IsModified()) {
        CString testo;
        testo.Format("%s\n\n%s", static_cast<const char*>(collegato),
                     static_cast<const char*>(TraduciTesto("Le modifiche non salvate andranno perse. Rileggere il file?")));
        if (AfxMessageBox(testo, MB_YESNO | MB_ICONEXCLAMATION) != IDYES) return false;
    }
    // Read first into a document of its own: a file that cannot be read changes nothing here.
    {
        CVantrelDoc prova;
        if (!prova.OnOpenDocument(collegato)) {
            percorsoFile = collegato;
            return false;
        }
    }
    // The drawing as it is, kept aside for a file that changes again between the two reads.
    const std::string copia = CreaFileTemporaneo("ricarica", "qdx").str();
    const bool modificato = IsModified();
    const CString nomePercorso = GetPathName();
    const bool salvato = ScriviDisegno(copia.c_str(), 0, true);
    percorsoFile = collegato;
    if (!salvato) {
        std::remove(copia.c_str());
        AfxMessageBox(collegato, MB_OK | MB_ICONSTOP);
        return false;
    }
    DeleteContents();
    const bool riletto = OnOpenDocument(collegato) != FALSE;
    if (!riletto) {
        DeleteContents();
        LeggiDisegno(copia.c_str());
        percorsoFile = collegato;
        if (!nomePercorso.IsEmpty()) SetPathName(nomePercorso, FALSE);
        SetModifiedFlag(modificato);
    } else {
        percorsoFile = collegato;
        VerificaFileCollegato();
        // The drawing stays under its own name, unmodified as read.
        if (!nomePercorso.IsEmpty()) SetPathName(nomePercorso, FALSE);
        SetModifiedFlag(FALSE);
    }
    std::remove(copia.c_str());
    UpdateAllViews(nullptr, 0);
    return riletto;
}
