// File paths, temporary file names and the search of a file in a folder tree.
#pragma once

#include "platform/core/CString.h"

// A path in the user's private temporary folder: with a name, that name (its last component only); without,
// a name never given before, prefixed with the extension (or "QDX"). With an extension it replaces the name's.
// No file is there. Callers that write the file themselves take CreaFileTemporaneo, which keeps it reserved.
CString NomeFileTemporaneo(const char* nome, const char* estensione);
CString CartellaDiPercorso(const char* percorso);
CString NormalizzaPercorso(const char* cartella);
CString NomeDelFile(const char* percorso);
CString TogliEstensione(const char* percorso);
CString SostituisciNomeFile(const char* p, const char* q);
// Depth-first search below radice (ending with a separator); the folder holding the file goes to cartella.
bool CercaFileInSottocartelle(const char* radice, const char* nomeFile, CString& cartella);
