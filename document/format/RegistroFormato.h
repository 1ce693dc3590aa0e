// The points where subsystems plug into the native drawing file: readers of the records they
// own (blocks, hatches, dimensions, …) and the trailing sections they read and write.
#pragma once

#include <cstddef>
#include <string>

#include "geometry/CampiRecord.h"
#include "platform/core/CString.h"

class CEnte;
class CVantrelDoc;
class CLettoreTesto;
class CScrittoreTesto;

// One record handed to its reader. riga is the first line after the dispatcher's
// normalisation; numeroAttributi > 0 when an attribute block came before the record, whose
// lines the reader reads after adding the entity (CEnte::LeggiAttributi).
struct ContestoRecord
{
    CVantrelDoc& documento;
    CLettoreTesto* file;
    int codice;
    CString& riga;
    int& contatore;
    bool& errore;
    bool aggiungi;
    bool prefissato;
    unsigned numeroAttributi;
};
using LettoreRecord = CEnte* (*)(ContestoRecord& contesto);

// false when the code is already taken by another reader.
bool RegistraLettoreRecord(int codice, LettoreRecord lettore);
LettoreRecord TrovaLettoreRecord(int codice);

// The trailing sections in the order the writer emits them. A reader reads from the line after
// the name to its "[FINE]" and answers whether it did; a writer writes nothing when it has nothing.
enum class SezioneFile { Erosione, Intarsio, Incisione, Suole, Scalinata, TaglioLastra, Numero };
using LettoreSezione = bool (*)(CVantrelDoc& documento, CLettoreTesto* file, int& contatore);
using ScrittoreSezione = bool (*)(CVantrelDoc& documento, CScrittoreTesto* file);
void RegistraSezione(SezioneFile sezione, LettoreSezione lettore, ScrittoreSezione scrittore);
LettoreSezione TrovaLettoreSezione(SezioneFile sezione);
ScrittoreSezione TrovaScrittoreSezione(SezioneFile sezione);
// The section whose name the (upper-case) line holds, searched in the writer's order
// starting at da; Numero when none.
SezioneFile SezioneNellaRiga(const char* riga, SezioneFile da);
// Whether the file begins with a native drawing's header (either version).
bool FileConIntestazioneDisegno(const char* percorso);
// The read-error question (61636) quoting the first 40 characters of citato: Yes clears the
// document's warn flag, Cancel answers false.
bool ChiediErroreLetturaTesto(CVantrelDoc& documento, const CString& citato, int contatore, const char* percorso);
// A member record dropped by a composite record that is kept with its other members (a block
// keeps its good members): the drawing reader asks the read-error question for it once the
// composite record is read. Only the first one dropped since the last question is kept.
void SegnalaRecordScartato(const CVantrelDoc& documento, const CString& citato, int contatore);
// The record dropped for this document since the last call, if any; taking it clears it.
bool PrendiRecordScartato(const CVantrelDoc& documento, CString& citato, int& contatore);

// The dispatcher's common normalisation of a record line: line end cut, blanks removed (except
// in the records that carry texts), one leading comma skipped (except for blocks), "D" exponents
// turned into "E".
void NormalizzaRigaRecord(int codice, CString& riga);
// Whether NormalizzaRigaRecord only cuts the line's end (no blank, tab or 'D', no leading comma
// where one is taken away); lunghezza gets the length without the end.
bool RigaRecordNormale(int codice, const char* riga, size_t& lunghezza);
// Whether the record reader takes its quick ways (the default): a line of plain numbers read in
// one pass as its own normal form, an entity it made put on its layer with CEnte's own setters
// done in place. false takes the general way, for tests that compare the two.
void ImpostaLetturaVeloce(bool veloce);
bool LetturaVeloce();
// "%i" at p after blanks and line ends, as strtol reads it, bounded to int, then one optional
// comma; p moves past them. false when no integer stands there.
bool LeggiCodiceRiga(const char*& p, int& codice);
// A record line just read that held a NUL with no code before it (danniPrima the reader's damaged
// lines before the read): riga becomes the line as it stands without its NULs when a code starts
// that, so that a record of several lines is read to its end, then dropped as damaged.
bool RigaRecordDopoNul(const CLettoreTesto& file, unsigned danniPrima, char* riga, int dimensione);
// The records whose lines carry texts, where blanks are part of the data.
bool CodiceConTesti(int codice);
// A text value kept on its record's line: its line breaks become blanks, since one would end
// the record early and start a bogus one.
CString TestoSuUnaRiga(const CString& testo);
// The line end ("\n", "\r\n") cut from a line read.
void TogliFineRiga(CString& riga);
// A record's text line: its first massimo characters without the line end, the rest of the line
// read and dropped, so that the next record starts on the next line whatever the text held;
// false at the end of the file.
bool LeggiRigaTestoRecord(CLettoreTesto* file, size_t massimo, std::string& testo);

// Draws the drawing into the preview picture written into every full file (373 × 280 pixels);
// without one the picture stays plain.
class CxImageZev;
using DisegnatoreAnteprima = void (*)(CVantrelDoc& documento, CxImageZev& immagine);
void RegistraDisegnoAnteprima(DisegnatoreAnteprima disegnatore);
DisegnatoreAnteprima DisegnoAnteprima();
