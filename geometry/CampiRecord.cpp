#include "geometry/CampiRecord.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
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

namespace {
constexpr double POTENZE_DIECI_CAMPI[23] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                            1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// A plain decimal (blanks, sign, digits with at most one point, no exponent) taken by the same
// single exact division as LeggiNumeroC takes it, read here without a call per field; 0 when the
// number is not of that form, and LeggiNumeroC decides.
inline int DecimaleCampoSemplice(const char* s, double& valore)
{
    const char* const inizio = s;
    // Blanks are looked for only where the field does not start with a digit.
    if (static_cast<unsigned>(static_cast<unsigned char>(*s)) - unsigned{'0'} > 9)
        while (*s == ' ' || *s == '\t' || *s == '\r' || *s == '\n' || *s == '\v' || *s == '\f') ++s;
    bool negativo = false;
    if (*s == '+' || *s == '-') negativo = *s++ == '-';
    // The digits counted from where they start and end, not one by one.
    const auto cifra = [](char c) { return static_cast<unsigned>(static_cast<unsigned char>(c)) - unsigned{'0'}; };
    uint64_t mantissa = 0;
    const char* const intere = s;
    for (unsigned d; (d = cifra(*s)) <= 9; ++s) mantissa = mantissa * 10 + d;
    int cifre = static_cast<int>(s - intere), decimali = 0;
    if (*s == '.') {
        const char* const frazione = ++s;
        for (unsigned d; (d = cifra(*s)) <= 9; ++s) mantissa = mantissa * 10 + d;
        decimali = static_cast<int>(s - frazione);
        cifre += decimali;
    }
    if (cifre == 0 || *s == 'e' || *s == 'E' || cifre > 19 || mantissa > (uint64_t{1} << 53) || decimali > 22) return 0;
    const double v = static_cast<double>(mantissa) / POTENZE_DIECI_CAMPI[decimali];
    valore = negativo ? -v : v;
    return static_cast<int>(s - inizio);
}
} // namespace

int LeggiCampiRecordEVirgole(const char* p, double* valori, int massimo, int& virgole)
{
    virgole = 0;
    if (!p) return 0;
    int n = 0;
    while (n < massimo) {
        double v = 0;
        int usati = DecimaleCampoSemplice(p, v);
        if (usati == 0) {
            v = LeggiNumeroC(p, &usati);
            if (usati <= 0 || !std::isfinite(v)) break;
        }
        valori[n++] = v;
        p += usati;
        if (n == massimo) break;
        const char* q = p;
        while (Blank(*q)) ++q;
        if (*q != ',') break;
        ++virgole;
        p = q + 1;
    }
    // The commas after the last field read, and before the first when none was.
    virgole += ContaVirgole(p);
    return n;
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

namespace {
// The run of digits at s appended to mantissa (wrapping past 19 digits, which the caller refuses);
// the place after it. Two digits a step: one multiplication and one loop test for both.
inline const char* CifreRigaNormale(const char* s, uint64_t& mantissa)
{
    const auto cifra = [](char c) { return static_cast<unsigned>(static_cast<unsigned char>(c)) - unsigned{'0'}; };
    uint64_t m = mantissa;
    while (true) {
        const unsigned a = cifra(s[0]);
        if (a > 9) break;
        // s[1] is there: at worst the terminator.
        const unsigned b = cifra(s[1]);
        if (b > 9) {
            m = m * 10 + a;
            ++s;
            break;
        }
        m = m * 100 + (a * 10 + b);
        s += 2;
    }
    mantissa = m;
    return s;
}
} // namespace

bool CampiRecord::LeggiRigaNormale(const char* riga, size_t& lunghezza)
{
    if (!riga) return false;
    const char* s = riga;
    int n = 0;
    const auto cifra = [](char c) { return static_cast<unsigned>(static_cast<unsigned char>(c)) - unsigned{'0'}; };
    while (true) {
        if (n == MASSIMO) return false;
        // Colours, styles, widths and layers: one or two digits and a comma, the value itself.
        if (const unsigned a = cifra(s[0]); a <= 9) {
            if (s[1] == ',') {
                valori[n++] = a;
                s += 2;
                continue;
            }
            if (const unsigned b = cifra(s[1]); b <= 9 && s[2] == ',') {
                valori[n++] = a * 10 + b;
                s += 3;
                continue;
            }
        }
        bool negativo = false;
        if (*s == '-' || *s == '+') negativo = *s++ == '-';
        // The same single exact division as DecimaleCampoSemplice, with the same bounds.
        uint64_t mantissa = 0;
        const char* const intere = s;
        s = CifreRigaNormale(s, mantissa);
        int cifre = static_cast<int>(s - intere), decimali = 0;
        if (*s == '.') {
            const char* const frazione = ++s;
            s = CifreRigaNormale(s, mantissa);
            decimali = static_cast<int>(s - frazione);
            cifre += decimali;
        }
        // Up to 15 digits are within every bound below: one test for the usual field.
        if (static_cast<unsigned>(cifre - 1) >= 15u &&
            (cifre == 0 || cifre > 19 || mantissa > (uint64_t{1} << 53) || decimali > 22))
            return false;
        // At most 2^53 here: converted as a signed value, the same double in fewer steps.
        const double v = static_cast<double>(static_cast<int64_t>(mantissa)) / POTENZE_DIECI_CAMPI[decimali];
        valori[n++] = negativo ? -v : v;
        if (*s != ',') break;
        ++s;
    }
    const char* const fine = s;
    while (*s == '\r' || *s == '\n') ++s;
    if (*s) return false;
    numero = n;
    virgole = n - 1;
    lunghezza = static_cast<size_t>(fine - riga);
    return true;
}

CampiRecord::CampiRecord(const char* riga, ConVirgole)
{
    numero = LeggiCampiRecordEVirgole(riga, valori, MASSIMO, virgole);
}
