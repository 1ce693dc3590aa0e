// The shoe sizes of the sole grading: the size table "VantrelSize.txt" (styles of up to 24
// sizes) and the stretch of a side profile to another size.
#pragma once

#include <vector>

#include "platform/core/CString.h"

struct StileMisure
{
    static constexpr int MASSIMO_MISURE = 24;
    CString nome;
    double valori[MASSIMO_MISURE] = {};
    CString nomi[MASSIMO_MISURE];
    bool pollici[MASSIMO_MISURE] = {};
    int conta = 0;
};

// A fault of the size file: its line (from 1), the message, and whether reading stopped there.
struct ErroreMisure
{
    int riga = 0;
    CString testo;
    bool fatale = false;
};

inline constexpr int MASSIMO_STILI_MISURE = 100;

// Reads the size file: the styles read up to a fatal fault, the faults in order; false when the
// file cannot be opened. Lines are read whole, however long.
bool LeggiFileMisure(const char* percorso, std::vector<StileMisure>& stili, std::vector<ErroreMisure>& errori);

// "VantrelSize.txt" of the data folder when there is one, else the copy shipped with the program.
CString PercorsoFileMisure();
// The path to edit: the data folder's copy, made from the shipped one first when missing; empty
// when it cannot be made.
CString PercorsoFileMisureModificabile();

// Opens the size file for editing: in the editor the setting "Suole"/"EditorMisure" names,
// waited for (true: read the file again now); without one in the desktop's handler, not waited
// for. The message of a failure, empty when there is none.
bool ModificaFileMisure(CString& messaggio);

inline constexpr double MILLIMETRI_PER_POLLICE = 25.4;
// The size value i of the style in millimetres, the drawing's unit: inch sizes converted.
double MisuraInMillimetri(const StileMisure& stile, int i);

// The stretch factor G = (F + d - P) / (F - P) of a side profile of width F with fixed length P to
// a size d longer; false when there is no usable factor (F = P, negative, not a number).
bool FattoreScalatura(double larghezza, double differenza, double fissa, double& fattore);

// A side profile member by its x extent; thick members keep their length.
struct MembroScalatura
{
    double x1 = 0, x2 = 0;
    bool spesso = false;
};
// Maps the members of one profile in order: x' = G x + K (1 - G) for thin members, thick ones
// moved on keeping their extent (K starts at 0 for every profile).
void ScalaMembri(std::vector<MembroScalatura>& membri, double fattore);
// Maps the top profile's members as the side profile (before and after ScalaMembri) maps the x
// beneath them, so that the two profiles of one size agree: a point over a fixed member moves
// with it, and beyond the side the thin-member rule goes on.
void ScalaMembriComeLato(std::vector<MembroScalatura>& membri, const std::vector<MembroScalatura>& latoPrima,
                         const std::vector<MembroScalatura>& latoDopo, double fattore);
