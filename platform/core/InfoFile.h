// What the program asks of a path without opening it for its contents, whole-file atomic writes,
// the user's standard folders and pattern listings of a folder. Paths are Windows-1252, native.
#pragma once

#include <cstddef>
#include <ctime>
#include <string>
#include <vector>

#include "platform/core/CString.h"

bool PercorsoEsiste(const char* percorso);
bool EUnaCartella(const char* percorso);
bool FileLeggibile(const char* percorso);
// The running user may write the file (its mode and owner allow it).
bool FileScrivibile(const char* percorso);
// The file opens for reading (a folder or a missing file does not).
bool ApribileInLettura(const char* percorso);
// Last change, seconds since 1970 (0 when the path does not exist).
std::time_t UltimaModifica(const char* percorso);
// The name the file system holds for the path, for libraries that open files by name themselves.
std::string NomeNelFileSystem(const char* percorso);
// Where a symbolic link leads; empty for anything else.
CString DestinazioneCollegamento(const char* percorso);
// The file's own name after every link and "." / ".." is resolved; empty when it does not exist.
CString NomeCanonico(const char* percorso);

// Writes the whole file or nothing: through a temporary file renamed over the target, so a failed
// write leaves the previous file as it was.
bool ScriviFileAtomico(const char* percorso, const void* dati, std::size_t dimensione);

enum class CartellaUtente
{
    Documenti,
    Immagini
};
// The user's standard folder of that kind; empty when the system has none. The documents folder
// is the home folder when the one the user's folder settings name does not exist.
CString PercorsoCartellaUtente(CartellaUtente quale);

// The files (hidden ones too, no folders) of a folder whose names match a wildcard pattern, in
// name order ignoring case: the name and the name without its last extension.
struct FileTrovato
{
    CString nome;
    CString senzaEstensione;
};
std::vector<FileTrovato> FileDellaCartella(const char* cartella, const char* modello);
