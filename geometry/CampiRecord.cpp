#include "geometry/CampiRecord.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
bool Blank(char c) { return c == ' ' || c == '\t'; }

// "%i" in base ten: sign and digits, the value bounded to what a double keeps of it.
int LeggiIntero(const char* s, double& valore)
{
    const char* p = s;
    while (Blank(*p)) ++p;
    const bool meno = *p == '-';
    if (*p == '+' || *p == '-') ++p;
    if (*p < '0' || *p > '9') return 0;
    double v = 0;
    for (; *p >= '0' && *p <= '9'; ++p)
        if (v < 1e18) v = v * 10 + (*p - '0');
    valore = meno ? -v : v;
    return static_cast<int>(p - s);
}
} // namespace

int InteroCampo(double v)
{
    if (!(v < 2147483647.0)) return 2147483647;
    if (!(v > -2147483648.0)) return -2147483647 - 1;
    return static_cast<int>(v);
}

int LeggiCampiRecord(const char* p, double* valori, int massimo, const char** fine, const char* tipi)
{
    int n = 0;
    while (p && n < massimo) {
        const bool intero = tipi && tipi[n] == 'i';
        int usati = 0;
        double v = 0;
        if (intero)
            usati = LeggiIntero(p, v);
        else
            v = LeggiNumeroC(p, &usati);
        if (usati <= 0 || !std::isfinite(v)) break;
        valori[n++] = v;
        p += usati;
        if (n == massimo || (tipi && !tipi[n])) break;
        const char* q = p;
        while (Blank(*q)) ++q;
        if (*q != ',') break;
        p = q + 1;
    }
    if (fine) *fine = p;
    return n;
}

int ContaVirgole(const char* testo)
{
    if (!testo) return 0;
    // Over a known length the count runs many characters a step.
    return static_cast<int>(std::count(testo, testo + std::strlen(testo), ','));
}

CampiRecord::CampiRecord(const char* riga, int massimo, const char* tipi)
{
    if (massimo > MASSIMO) massimo = MASSIMO;
    numero = LeggiCampiRecord(riga, valori, massimo, nullptr, tipi);
}
