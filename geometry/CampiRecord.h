// The one scanner of record fields: numbers separated by commas, read as the C library reads them
// in the C locale, whatever the process locale.
#pragma once

#include <cstddef>

#include "geometry/FormatoNumeri.h"

// A field as an integer as the C library reads it: the integer part, bounded to 32 bits.
inline int InteroCampo(double v)
{
    if (!(v < 2147483647.0)) return 2147483647;
    if (!(v > -2147483648.0)) return -2147483647 - 1;
    return static_cast<int>(v);
}
// Up to massimo numbers separated by commas, as sscanf reads "%lf,%lf,…": reading stops at the
// first field that is not a finite number. tipi, when given, has one letter a field: 'i' reads
// the field as "%i" (sign and digits, so "2.5" gives 2 and ends the reading), 'f' as "%lf".
// Blanks around a field are skipped. fine gets the place after the last number read.
int LeggiCampiRecord(const char* p, double* valori, int massimo, const char** fine = nullptr,
                     const char* tipi = nullptr);
int ContaVirgole(const char* testo);
// LeggiCampiRecord without types or end, and ContaVirgole of the same line, in one pass.
int LeggiCampiRecordEVirgole(const char* p, double* valori, int massimo, int& virgole);

// A record line's fields, read once.
struct CampiRecord
{
    static constexpr int MASSIMO = 32;
    double valori[MASSIMO];
    int numero = 0;
    int virgole = 0; // ContaVirgole(riga), by the constructor taking ConVirgole only

    struct ConVirgole
    {
    };
    CampiRecord() = default;
    explicit CampiRecord(const char* riga, int massimo = MASSIMO, const char* tipi = nullptr);
    // All fields, and the line's commas counted in the same pass.
    CampiRecord(const char* riga, ConVirgole);
    // A line of plain decimals (sign, digits, at most one point) joined by single commas up to its
    // line end ("\r", "\n"), at most MASSIMO: the fields and commas the constructor taking
    // ConVirgole reads, and lunghezza the line's length without its end. false for any other line
    // (blanks, exponents, empty fields, more digits than a double keeps exactly...), with nothing
    // promised about the fields: the caller reads such a line the general way.
    bool LeggiRigaNormale(const char* riga, size_t& lunghezza);
    double Reale(int i) const { return valori[i]; }
    int Intero(int i) const { return InteroCampo(valori[i]); }
};
