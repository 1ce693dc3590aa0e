// What the open dialog works out of its filter text ("name|patterns|name|patterns||") and of the
// current path: the initial filter, the current pattern, and the files the gallery shows.
#pragma once

#include <vector>

#include "platform/core/CString.h"

// 1-based index of the first pattern list holding the default extension (upper-case, trimmed);
// the last filter when none does, 0 for a filter without pattern lists.
int IndiceFiltroIniziale(const CString& filtro, const CString& estensione);
// The text after the name of the 1-based filter (its pattern list and what follows); empty past the end.
CString RestoDopoNomeFiltro(const CString& filtro, int indice1);
// After a folder change: the filter's first pattern.
CString PrimoModelloFiltro(const CString& filtro, int indice1);
// After a type change: the filter's whole pattern list.
CString ListaModelliFiltro(const CString& filtro, int indice1);
// The folder and the pattern, as the path the handlers work on.
CString UnisciCartellaModello(const CString& cartella, const CString& modello);

// The gallery's search: the current path itself when its name holds '?' or '*', else every file
// of the folder with the path's extension; empty for an empty path.
CString ModelloRicercaGalleria(const CString& percorso);
// "folder/*.a;*.b" as the separate searches "folder/*.a", "folder/*.b".
std::vector<CString> SeparaModelli(const CString& modello);

struct FileGalleria
{
    CString titolo; // name without extension
    CString nome;
};
// The files (not folders) matching any of the patterns, without repeats; letter case ignored.
std::vector<FileGalleria> CercaFileGalleria(const CString& modello);
// The names of the found files in the order of the dialog's list, matched by the text the list
// shows (a name, or a title when extensions are hidden); each file at most once.
std::vector<CString> OrdinaComeElenco(const std::vector<CString>& visualizzati, const std::vector<FileGalleria>& trovati);
