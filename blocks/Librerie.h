// Block libraries: folders of native drawings whose blocks can be taken into a drawing, the
// program-wide global list of library blocks, and the search of a block by name.
#pragma once

#include <memory>

#include "platform/core/CArray.h"
#include "platform/core/CString.h"

class CBlocco;
class CTime;
class CVantrelDoc;

// Entries of the global list beyond this are dropped when it is read.
constexpr int MASSIMO_VOCI_GLOBALI = 100000;

// "%sGloLib.txt" in the program folder.
CString PercorsoLibrerieGlobali();
// Entries "file#block". A missing file gives an empty list and counts as read.
bool LeggiLibrerieGlobali(CStringArray& lista);
bool LeggiLibrerieGlobaliDa(const char* percorso, CStringArray& lista);
// Shows "Impossibile aprire il file" with the path when the file cannot be written.
bool ScriviLibrerieGlobali(const CStringArray& lista);
bool ScriviLibrerieGlobaliIn(const char* percorso, const CStringArray& lista);
// The parts of an entry around its last "#".
CString NomeVoceGlobale(const CString& voce);
CString FileVoceGlobale(const CString& voce);
// Index of the entry naming that block (ignoring case), or -1.
INT_PTR TrovaVoceGlobale(const CStringArray& lista, const char* nomeBlocco);

// The block of that path name ("a\b" a nested block) on the drawing's editable layers; the hit
// gets the file as library file, its time and mark 1. A clone goes to copia when asked.
bool CercaBloccoInFile(const char* percorso, const char* nomeBlocco, CBlocco** copia);

// A drawing name taken from the tree or typed: no separators, no "..", no drive.
bool NomeFileLibreriaValido(const char* nome);
// "folder\name" (the name confined to the folder), or empty when the name is not valid.
CString PercorsoInLibreria(const char* cartella, const char* nomeFile);
// Drawings ".qdx" of the folder as file names, in the order the file system gives them.
void ElencaDisegniLibreria(const char* cartella, CStringArray& file);
// The tree text of a drawing: its file name cut at the first ".".
CString TitoloDisegnoLibreria(const CString& nomeFile);

// The open library folders and their names (same index), kept in section "LibrerieBlocchi".
class CElencoLibrerie
{
public:
    // Trailing separators are removed; false when a library of that name (ignoring case) exists.
    bool AggiungiLibreria(const char* percorso, const char* nome);
    // The path is emptied so that the library is not saved again.
    void ChiudiLibreria(INT_PTR indice);
    void LeggiProfilo();
    void SalvaProfilo() const;
    INT_PTR GetSize() const { return percorsi.GetSize(); }

    CStringArray percorsi;
    CStringArray nomi;
    bool mantieniRiferimento = true;
};

// Import by name: the definition layer of the drawing, then the global list, then every drawing
// of the open folders. A definition is handed out as it is (definizione true); a block read from
// a file is a new block the caller owns. None when no source holds the name.
struct BloccoTrovato
{
    CBlocco* definizione = nullptr;
    std::unique_ptr<CBlocco> caricato;
    CBlocco* Blocco() const { return definizione ? definizione : caricato.get(); }
};
BloccoTrovato CercaBloccoPerNome(CVantrelDoc& documento, const char* nome, const CStringArray& globali,
                                 const CStringArray& cartelle);

// The library reference a block read from a library drawing carries: library file, time and
// mark on the block; its nested blocks get the same time.
void ImpostaRiferimentoLibreria(CBlocco* b, const char* percorso, const CTime& ora, int marca);
