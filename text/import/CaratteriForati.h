// Makers' drilled-character sets: the drilling-description and approach files, and the round
// drilling marks found among a glyph's closed profiles.
#pragma once

#include <vector>

#include "profiles/CProfilo.h"

struct CCarattereForato
{
    int font = 0;
    unsigned char codice = 0;
    double altezza = 0, larghezza = 0, spazio = 0;
    int dimensione = 0;
    double foroY[3] = {0, 0, 0};
    double foroX[3] = {0, 0, 0};
    std::vector<double> tabella = std::vector<double>(256, 0.0);
};

// The description's records and its font list ("%s (%s)": name and the first record's height).
struct DescrizioneForature
{
    std::vector<CCarattereForato> caratteri;
    std::vector<CString> fonts;
};

// Reads the description lines; records with a missing or incomplete size or hole line are dropped.
void LeggiDescrizioneForature(const std::vector<CString>& righe, DescrizioneForature& d);
// Applies approach lines: "c1c2 v" gives every record of c1 the pair entry for c2
// width − (width + space) × |v|.
void ApplicaAvvicinamenti(const std::vector<CString>& righe, DescrizioneForature& d);
// The lines of a text file (at most 1,022 characters each); false when it cannot be opened.
bool LeggiRigheFile(const char* percorso, std::vector<CString>& righe);

// Criteria of a round mark among a glyph's closed profiles.
struct CriteriSegnoTondo
{
    double lunghezzaMassima = 1.0; // of every member that is not an arc
    int membriMinimi = 0;          // more than this many members
    int dimensioneNominale = 25;   // the extents' height stays under dimensione / 5 (integer division)
};
constexpr CriteriSegnoTondo SEGNI_VEZZANI{1.0, 0, 25};
constexpr CriteriSegnoTondo SEGNI_CAGGIATI{10.0, 5, 25};

// Up to two round marks among the profiles, examined from the smallest larger side up.
std::vector<CProfilo*> TrovaSegniTondi(const CArrayProfili& profili, const CriteriSegnoTondo& criteri);

class CVantrelDoc;

// VEZZANI: the pins of a plain glyph (its round marks) as points for the filled glyph, each at
// its mark's centre moved by f towards the glyph's middle; the number of points added.
int PuntiVezzani(const CArrayEnti& piano, int dimensione, double fattore, CArrayEnti& pieno);

// CAGGIATI: one character drawn in a document: entities with a colour component above 64 removed,
// one or two round marks as points, the other profiles made up, all moved so that the smallest x
// and y are 0. The number of marks (the glyph is valid with 1 or 2); the glyph and its advance out.
int GlifoCaggiati(CVantrelDoc& documento, int dimensione, CArrayEnti& glifo, double& avanzamento);

// The metafile import the CAGGIATI converter needs (the document's, registered by its owner).
using ImportatoreMetafile = bool (*)(CVantrelDoc& documento, const char* percorso);
void RegistraImportatoreMetafile(ImportatoreMetafile importatore);
ImportatoreMetafile ImportatoreMetafileRegistrato();
// The folder of the CAGGIATI metafiles: a setting ("ImportTTF", "CartellaCaggiati").
CString CartellaCaggiati();
void ImpostaCartellaCaggiati(const char* cartella);
