// The bevel table: the plasma technology rows by material, intensity, kind of cut, thickness and
// bevel angle, kept in "chamfer.txt".
#pragma once

#include <vector>

#include "platform/core/CString.h"

struct RigaCianfrino
{
    CString materiale, intensita, tipo;
    double spessore = 0, angolo = 0, a1 = 0, a2 = 0, k2a1 = 0, k2a2 = 0, attacco = 0, raggio = 0;
};

class CTabellaCianfrini
{
public:
    // Rows including row 0 ("no bevel").
    static constexpr int MASSIMO_RIGHE = 1000;

    // Loads "chamfer.txt" from the DBTornex folder; the row count (row 0 included).
    int LeggiTabellaCianfrini(int nonUsato = 0);
    // Loads the file at the path; the row count. A missing file gives row 0 alone
    // quietly; a file there that cannot be read shows its message.
    // Rows past the capacity are dropped with one message.
    int Leggi(const char* percorso);
    // Rows 1 on, ascending by the three texts, then thickness and angle within 0.0002.
    void OrdinaTabellaCianfrini();
    CString ChiaveCianfrino(int riga) const;
    // Writes rows 1 on; false (old file kept) when it cannot be written or a text holds a double
    // quote (which the file cannot carry).
    bool Scrivi(const char* percorso) const;
    // Where the table is read from, and where OK writes it.
    static CString Percorso();
    static CString PercorsoDaScrivere();
    // Whether a text can stand in the file (no double quote, no line end).
    static bool TestoAmmesso(const CString& testo);

    int Conta() const { return static_cast<int>(righe.size()); }
    std::vector<RigaCianfrino> righe;
    // Rows the last load dropped past the capacity.
    int righeScartate = 0;
};
