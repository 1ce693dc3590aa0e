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
