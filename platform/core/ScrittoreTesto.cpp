#include "platform/core/ScrittoreTesto.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/FileSystem.h"
#include "platform/core/detail/Percorsi.h"

namespace {
// Text waiting to be written: one block of memory that grows, written through a cursor so that
// formatting puts characters straight where they go.
class Testo
{
public:
    Testo() = default;
    Testo(Testo&& altro) noexcept { *this = std::move(altro); }
    Testo& operator=(Testo&& altro) noexcept
    {
        m_dati = std::move(altro.m_dati);
        m_usati = std::exchange(altro.m_usati, 0);
        m_capacita = std::exchange(altro.m_capacita, 0);
        return *this;
    }

    size_t Dimensione() const { return m_usati; }
    bool Vuoto() const { return m_usati == 0; }
    const char* Dati() const { return m_dati.get(); }
    char Ultimo() const { return m_dati[m_usati - 1]; }
    size_t Capacita() const { return m_capacita; }
    void Svuota() { m_usati = 0; }
    void Riserva(size_t n)
    {
        if (n > m_capacita) Cresci(n);
    }
    // Room for n more characters at the end; Avanza then says how many were written there.
    char* Spazio(size_t n)
    {
        if (n > m_capacita - m_usati) Cresci(m_usati + n);
        return m_dati.get() + m_usati;
    }
    void Avanza(size_t n) { m_usati += n; }
    void Aggiungi(const char* p, size_t n)
    {
        if (n == 0) return;
        std::memcpy(Spazio(n), p, n);
        m_usati += n;
    }
    void Tronca(size_t n) { m_usati = n; }

private:
    void Cresci(size_t n)
    {
        size_t c = m_capacita < 256 ? 256 : m_capacita * 2;
        if (c < n) c = n;
        // Pages reserved and never written take no memory.
        std::unique_ptr<char[]> nuovi(new char[c]);
        if (m_usati) std::memcpy(nuovi.get(), m_dati.get(), m_usati);
        m_dati = std::move(nuovi);
        m_capacita = c;
    }

    std::unique_ptr<char[]> m_dati;
    size_t m_usati = 0;
    size_t m_capacita = 0;
};
} // namespace

struct CScrittoreTesto::Dati
{
    QSaveFile file;
    Testo buffer; // written in blocks: one QSaveFile call per line would be slow
    // Between Segna and RiprendiDopoSegno nothing is written; the text set aside by TornaAlSegno
    // is moved, never copied.
    bool trattenuto = false;
    bool inMemoria = false;  // a part for Accoda, never written to a file
    char precedente = '\0'; // of a part in memory: the character it follows
    std::vector<Testo> messiDaParte;
    char ultimoAlSegno = '\0';
    char ultimoMessoDaParte = '\0';

    bool Scrivi(const Testo& t)
    {
        return t.Vuoto() || file.write(t.Dati(), static_cast<qint64>(t.Dimensione())) == static_cast<qint64>(t.Dimensione());
    }
};

namespace {
constexpr size_t kBlocco = 1 << 16;

// Eight decimal digits of v (< 10^8), the first in the lowest byte, as ASCII: four and four
// split, then two and two, then one and one, all lanes at once.
inline uint64_t OttoCifre(uint32_t v)
{
    const uint64_t unite = (v / 10000) | (static_cast<uint64_t>(v % 10000) << 32);
    const uint64_t centinaia = ((unite * 10486) >> 20) & ((0x7FULL << 32) | 0x7FULL);
    const uint64_t coppie = ((unite - 100 * centinaia) << 16) + centinaia;
    uint64_t decine = ((coppie * 103) >> 10) & ((0xFULL << 48) | (0xFULL << 32) | (0xFULL << 16) | 0xFULL);
    decine += (coppie - 10 * decine) << 8;
    return decine + 0x3030303030303030ULL;
}

using Parole128 = unsigned __int128;

// n (< 10^16) as sixteen digits, leading zeros included, the first in the lowest byte of d; the
// answer is how many of them are zeros at the end, counted on the two words rather than digit
// by digit.
inline int SediciCifre(unsigned long long n, Parole128& d)
{
    const uint64_t alta = OttoCifre(static_cast<uint32_t>(n / 100000000ULL));
    const uint64_t bassa = OttoCifre(static_cast<uint32_t>(n % 100000000ULL));
    d = static_cast<Parole128>(alta) | (static_cast<Parole128>(bassa) << 64);
    // The last digit is the highest byte: zeros at the end are zero bytes at the top.
    const uint64_t zero = 0x3030303030303030ULL;
    if (bassa != zero) return __builtin_clzll(bassa ^ zero) / 8;
    if (alta != zero) return 8 + __builtin_clzll(alta ^ zero) / 8;
    return 16;
}

template <class T>
void AggiungiIntero(Testo& out, T v)
{
    char* p = out.Spazio(24);
    out.Avanza(static_cast<size_t>(std::to_chars(p, p + 24, v).ptr - p));
}

constexpr uint64_t kPotenze10[20] = {1ULL,
                                     10ULL,
                                     100ULL,
                                     1000ULL,
                                     10000ULL,
                                     100000ULL,
                                     1000000ULL,
                                     10000000ULL,
                                     100000000ULL,
                                     1000000000ULL,
                                     10000000000ULL,
                                     100000000000ULL,
                                     1000000000000ULL,
                                     10000000000000ULL,
                                     100000000000000ULL,
                                     1000000000000000ULL,
                                     10000000000000000ULL,
                                     100000000000000000ULL,
                                     1000000000000000000ULL,
                                     10000000000000000000ULL};

// |v| times 10^k rounded to the nearest integer, ties to even, as printf rounds: exact in 128-bit
// integers, since |v| is m 2^e with m below 2^53. False when v is not a normal number below 2^53
// above 2^-120, when k is outside 0 ... 19, or when the answer does not fit 64 bits. intera gets
// the product before rounding.
inline bool ScalaEsatta(double v, int k, uint64_t& arrotondato, uint64_t& intera)
{
    uint64_t bit = 0;
    std::memcpy(&bit, &v, sizeof bit);
    const int esponente = static_cast<int>((bit >> 52) & 0x7FF);
    const int spostamento = 1075 - esponente;
    if (esponente == 0 || spostamento < 1 || spostamento > 120 || k < 0 || k > 19) return false;
    const uint64_t m = (bit & ((1ULL << 52) - 1)) | (1ULL << 52);
    const unsigned __int128 prodotto = static_cast<unsigned __int128>(m) * kPotenze10[k];
    const unsigned __int128 q = prodotto >> spostamento;
    if (q >> 64) return false;
    const unsigned __int128 resto = prodotto - (q << spostamento);
    const unsigned __int128 meta = static_cast<unsigned __int128>(1) << (spostamento - 1);
    intera = static_cast<uint64_t>(q);
    arrotondato = intera + ((resto > meta || (resto == meta && (intera & 1))) ? 1 : 0);
    return true;
}

// The digits of "%.{precisione}e" exactly, for normal values from about 10^-5 to 2^53: the first
// guess of the decimal exponent from the binary one is at most one too small.
bool CifreEsatte(double v, int precisione, Parole128& d, int& esponente, bool& negativo, int& zeriFinali)
{
    if (precisione < 1 || precisione > 15) return false;
    negativo = std::signbit(v);
    const double a = std::fabs(v);
    uint64_t bit = 0;
    std::memcpy(&bit, &a, sizeof bit);
    int x = ((static_cast<int>((bit >> 52) & 0x7FF) - 1023) * 78913) >> 18;
    // The guess is x or one less; a power of ten settles it in most cases without a second
    // product (near a power the products below still decide).
    if (x >= 0 && x < 19 && a >= static_cast<double>(kPotenze10[x + 1])) ++x;
    const uint64_t minimo = kPotenze10[precisione - 1], massimo = kPotenze10[precisione];
    for (int prova = 0; prova < 3; ++prova) {
        uint64_t n = 0, intera = 0;
        if (!ScalaEsatta(a, precisione - 1 - x, n, intera)) return false;
        if (intera >= massimo) {
            ++x;
            continue;
        }
        if (intera < minimo) {
            --x;
            continue;
        }
        if (n == massimo) { // rounded up to the next power of ten
            n = minimo;
            ++x;
        }
        zeriFinali = SediciCifre(n, d);
        esponente = x;
        return true;
    }
    return false;
}

// The digits of "%.{precisione}e" for the usual magnitudes: the value scaled by an exact power
// of ten in long double carries an error far below the rounding step, so the rounding is exact
// unless the scaled value lies almost half way, where the caller takes the exact path. d gets
// the digits as sixteen characters, the precisione that count at the end.
bool CifreVeloci(double v, int precisione, Parole128& d, int& esponente, bool& negativo, int& zeriFinali)
{
    static const long double potenze[28] = {1e0L,  1e1L,  1e2L,  1e3L,  1e4L,  1e5L,  1e6L,  1e7L,  1e8L,  1e9L,
                                            1e10L, 1e11L, 1e12L, 1e13L, 1e14L, 1e15L, 1e16L, 1e17L, 1e18L, 1e19L,
                                            1e20L, 1e21L, 1e22L, 1e23L, 1e24L, 1e25L, 1e26L, 1e27L};
    negativo = std::signbit(v);
    const double a = std::fabs(v);
    if (precisione < 1 || precisione > 15 || !(a >= 1e-12 && a < 1e26)) return false;
    // The binary exponent from the bits (a is normal here), times log10(2) by a fraction:
    // off by at most one, which the loop below mends.
    uint64_t bit = 0;
    std::memcpy(&bit, &a, sizeof bit);
    const int esponente2 = static_cast<int>((bit >> 52) & 0x7FF) - 1022;
    int x = ((esponente2 - 1) * 78913) >> 18;
    const long double minimo = potenze[precisione - 1], massimo = potenze[precisione];
    long double s = 0;
    for (int prova = 0; prova < 3; ++prova) {
        const int k = precisione - 1 - x;
        if (k > 27 || k < -27) return false;
        s = k >= 0 ? static_cast<long double>(a) * potenze[k] : static_cast<long double>(a) / potenze[-k];
        if (s < minimo) --x;
        else if (s >= massimo) ++x;
        else break;
    }
    if (s < minimo || s >= massimo) return false;
#if defined(__x86_64__) && LDBL_MANT_DIG == 64
    // Adding 2^63 leaves the nearest integer in the 64-bit significand, without the slow
    // change of the rounding mode that a conversion to an integer makes.
    const long double spinto = s + 9223372036854775808.0L;
    const long double resto = s - (spinto - 9223372036854775808.0L);
    if (std::fabs(std::fabs(resto) - 0.5L) < 1e-3L) return false;
    unsigned long long n = 0;
    std::memcpy(&n, &spinto, sizeof n);
    n -= 9223372036854775808ULL;
#else
    const long double intera = std::floor(s);
    const long double resto = s - intera;
    if (std::fabs(resto - 0.5L) < 1e-3L) return false;
    unsigned long long n = static_cast<unsigned long long>(intera) + (resto > 0.5L ? 1 : 0);
#endif
    if (static_cast<long double>(n) >= massimo) {
        n /= 10;
        ++x;
    }
    zeriFinali = SediciCifre(n, d);
    esponente = x;
    return true;
}

inline void Scrivi16(char* q, Parole128 v) { std::memcpy(q, &v, 16); }

// The text of "%.{precisione}g" for precisione up to 15 from the sixteen digit characters in
// parole (the first 16 - precisione leading zeros), n of them significant: the point is put in
// by shifts and the whole is stored at once. The digits are never read back from memory, where
// a 16-byte load over the two 8-byte stores that wrote them would stall until they left the core.
char* ImpaginaGenerale(char* q, Parole128 parole, int precisione, int n, int esponente)
{
    const Parole128 d = parole >> (8 * (16 - precisione)); // digit i in byte i, zeros above
    if (esponente < -4 || esponente >= precisione) {
        if (n > 1) {
            Scrivi16(q, (d & 0xFF) | (static_cast<Parole128>('.') << 8) | ((d >> 8) << 16));
            q += n + 1;
        } else {
            *q++ = static_cast<char>(d & 0xFF);
        }
        *q++ = 'e';
        *q++ = esponente < 0 ? '-' : '+';
        const int a = esponente < 0 ? -esponente : esponente;
        if (a < 10) *q++ = '0';
        return std::to_chars(q, q + 8, a).ptr;
    }
    if (esponente < 0) {
        static const char zeri[8] = {'0', '.', '0', '0', '0', '0', '0', '0'};
        std::memcpy(q, zeri, 8);
        q += 1 - esponente;
        Scrivi16(q, d);
        return q + n;
    }
    const int k = esponente + 1; // digits before the point; those after k are zeros when n <= k
    Scrivi16(q, d);
    if (n <= k) return q + k;
    const Parole128 prima = d & ((static_cast<Parole128>(1) << (8 * k)) - 1);
    Scrivi16(q, prima | (static_cast<Parole128>('.') << (8 * k)) | ((d >> (8 * k)) << (8 * (k + 1))));
    return q + n + 1;
}

// "%.{precisione}g" from the correctly rounded digits.
bool AggiungiGenerale(Testo& out, double v, int precisione)
{
    if (precisione < 1 || precisione > 17) return false;
    char tutte[32];
    const char* d = nullptr;
    int n = precisione, esponente = 0;
    bool negativo = false;
    int zeri = 0;
    if (v == 0) {
        char* q = out.Spazio(2);
        if (std::signbit(v)) *q++ = '-';
        *q = '0';
        out.Avanza(std::signbit(v) ? 2 : 1);
        return true;
    }
    Parole128 parole = 0;
    if (CifreEsatte(v, precisione, parole, esponente, negativo, zeri) ||
        CifreVeloci(v, precisione, parole, esponente, negativo, zeri)) {
        n = zeri < precisione ? precisione - zeri : 1;
        if (precisione <= 15) {
            char* const inizio = out.Spazio(64);
            char* q = inizio;
            if (negativo) *q++ = '-';
            out.Avanza(static_cast<size_t>(ImpaginaGenerale(q, parole, precisione, n, esponente) - inizio));
            return true;
        }
        Scrivi16(tutte, parole);
        d = tutte + 16 - precisione;
    } else {
        char b[64];
        const auto r = std::to_chars(b, b + sizeof b, v, std::chars_format::scientific, precisione - 1);
        if (r.ec != std::errc()) return false;
        const char* p = b;
        negativo = *p == '-';
        if (negativo) ++p;
        n = 0;
        for (; p < r.ptr && *p != 'e'; ++p)
            if (*p != '.') tutte[n++] = *p;
        esponente = 0;
        if (p < r.ptr && *p == 'e') std::from_chars(p + (p[1] == '+' ? 2 : 1), r.ptr, esponente);
        d = tutte;
        while (n > 1 && d[n - 1] == '0') --n;
    }
    // Written in place; the copies of sixteen run past the digits into the room asked for.
    char* const inizio = out.Spazio(64);
    char* q = inizio;
    if (negativo) *q++ = '-';
    if (esponente < -4 || esponente >= precisione) {
        *q++ = d[0];
        if (n > 1) {
            *q++ = '.';
            std::memcpy(q, d + 1, 16);
            q += n - 1;
        }
        *q++ = 'e';
        *q++ = esponente < 0 ? '-' : '+';
        const int a = esponente < 0 ? -esponente : esponente;
        if (a < 10) *q++ = '0';
        q = std::to_chars(q, q + 8, a).ptr;
    } else if (esponente < 0) {
        static const char zeri[8] = {'0', '.', '0', '0', '0', '0', '0', '0'};
        std::memcpy(q, zeri, 8);
        q += 1 - esponente;
        std::memcpy(q, d, 16);
        q += n;
    } else {
        std::memcpy(q, d, 16);
        if (n <= esponente + 1) {
            q += n;
            for (int z = 0; z < esponente + 1 - n; ++z) *q++ = '0';
        } else {
            q += esponente + 1;
            *q++ = '.';
            std::memcpy(q, d + esponente + 1, 16);
            q += n - esponente - 1;
        }
    }
    out.Avanza(static_cast<size_t>(q - inizio));
    return true;
}

// "%.{precisione}f" for precisione up to 8, exactly, for values whose scaled form fits 64 bits.
bool AggiungiFisso(Testo& out, double v, int precisione)
{
    if (precisione < 0 || precisione > 8) return false;
    uint64_t n = 0, intera = 0;
    if (v == 0) n = 0;
    else if (!ScalaEsatta(std::fabs(v), precisione, n, intera)) return false;
    char* const inizio = out.Spazio(48);
    char* q = inizio;
    if (std::signbit(v)) *q++ = '-';
    q = std::to_chars(q, q + 24, n / kPotenze10[precisione]).ptr;
    if (precisione > 0) {
        const uint64_t cifre = OttoCifre(static_cast<uint32_t>(n % kPotenze10[precisione]));
        char d[8];
        std::memcpy(d, &cifre, 8);
        *q++ = '.';
        std::memcpy(q, d + 8 - precisione, static_cast<size_t>(precisione));
        q += precisione;
    }
    out.Avanza(static_cast<size_t>(q - inizio));
    return true;
}

// "%.15g" of a value within a rounding error of a decimal with at most eight places, as most
// coordinates are: |v| in [1e-4, 1e7) and |v| 10^8 within 4e-8 |v| of an integer n. Then v lies
// closer than 0.4 of a fifteenth-digit step (10^(e-14) for 10^e <= |v|) to n 10^-8, which has at
// most fifteen digits: that decimal is printf's rounding, written without its zeros at the end.
// Written at q, which has room for 40 characters; the answer is the end of the text, nullptr
// (nothing written) for any other value.
inline char* ScriviDecimaleBreve(char* q, double v)
{
    const double a = std::fabs(v);
    if (!(a >= 1e-4 && a < 1e7)) return nullptr;
    // a split in halves of 26 and 27 bits; 10^8 has 19 significant bits, so each half times 10^8
    // is exact and a 10^8 = alto + basso exactly.
    const double c = a * 134217729.0;
    const double meta = c - (c - a);
    const double alto = meta * 1e8, basso = (a - meta) * 1e8;
    const uint64_t n = static_cast<uint64_t>(alto + basso + 0.5);
    // alto is within a factor of two of n (n >= 1e4): their difference is exact.
    const double scarto = (alto - static_cast<double>(n)) + basso;
    if (!(std::fabs(scarto) < 4e-8 * a)) return nullptr;
    if (std::signbit(v)) *q++ = '-';
    q = std::to_chars(q, q + 16, static_cast<uint32_t>(n / 100000000ULL)).ptr;
    if (const uint32_t frazione = static_cast<uint32_t>(n % 100000000ULL)) {
        const uint64_t cifre = OttoCifre(frazione);
        // The last digit is the highest byte: zeros at the end are '0' bytes at the top.
        const int zeri = __builtin_clzll(cifre ^ 0x3030303030303030ULL) / 8;
        *q++ = '.';
        std::memcpy(q, &cifre, 8);
        q += 8 - zeri;
    }
    return q;
}

inline bool AggiungiDecimaleBreve(Testo& out, double v)
{
    char* const inizio = out.Spazio(40);
    char* const fine = ScriviDecimaleBreve(inizio, v);
    if (!fine) return false;
    out.Avanza(static_cast<size_t>(fine - inizio));
    return true;
}

void AggiungiReale(Testo& out, double v, char tipo, int precisione)
{
    if (tipo == 'g' && precisione == 15 && AggiungiDecimaleBreve(out, v)) return;
    if (tipo == 'g' && std::isfinite(v) && AggiungiGenerale(out, v, precisione)) return;
    if (tipo == 'f' && AggiungiFisso(out, v, precisione)) return;
    char b[400];
    const char formato[] = {'%', '.', '*', tipo, '\0'};
    if (std::isfinite(v)) {
        const std::chars_format modo = tipo == 'f' ? std::chars_format::fixed
                                       : tipo == 'e' ? std::chars_format::scientific
                                                     : std::chars_format::general;
        const auto r = std::to_chars(b, b + sizeof b, v, modo, precisione);
        if (r.ec == std::errc()) {
            out.Aggiungi(b, static_cast<size_t>(r.ptr - b));
            return;
        }
    }
    // Not finite, or longer than the buffer (%f of a huge value): the C library writes it.
    const std::string t = FormattaC(formato, precisione, v);
    out.Aggiungi(t.data(), t.size());
}

// Appends n characters, each "\n" not already after "\r" written as "\r\n"; prima is the
// character written last, updated.
void AggiungiConFineRiga(Testo& out, const char* p, size_t n, char& prima)
{
    if (n == 0) return;
    char* const inizio = out.Spazio(2 * n);
    char* q = inizio;
    char c = prima;
    for (size_t i = 0; i < n; ++i) {
        const char nuovo = p[i];
        if (nuovo == '\n' && c != '\r') *q++ = '\r';
        *q++ = c = nuovo;
    }
    prima = c;
    out.Avanza(static_cast<size_t>(q - inizio));
}

// The conversions drawing records use ("%i", "%li", "%u", "%s", "%c", "%.15g", "%.8f", "%lf"),
// without flags or widths, written straight into out in one pass over the format, line ends
// made "\r\n" on the way; to_chars writes the same text as printf in the C locale, much faster.
// At any other conversion out is left as it was and the answer is false. A NUL character ends
// the text, as when the text is written whole.
bool FormattaSemplice(Testo& out, const char* f, va_list argomenti, char& prima)
{
    const size_t inizio = out.Dimensione();
    const char primaAllInizio = prima;
    const auto rinuncia = [&] {
        out.Tronca(inizio);
        prima = primaAllInizio;
        return false;
    };
    while (*f) {
        if (*f != '%') {
            const char* a = f;
            while (*f && *f != '%') ++f;
            AggiungiConFineRiga(out, a, static_cast<size_t>(f - a), prima);
            continue;
        }
        ++f;
        if (*f == '%') {
            *out.Spazio(1) = '%';
            out.Avanza(1);
            prima = '%';
            ++f;
            continue;
        }
        int precisione = 6;
        const bool conPrecisione = *f == '.';
        if (conPrecisione) {
            ++f;
            if (*f < '0' || *f > '9') return rinuncia();
            precisione = 0;
            for (; *f >= '0' && *f <= '9'; ++f)
                if (precisione < 100000) precisione = precisione * 10 + (*f - '0');
        }
        int lunghezza = 0;
        while (*f == 'l' && lunghezza < 2) ++lunghezza, ++f;
        const char c = *f;
        const bool reale = c == 'f' || c == 'g' || c == 'e';
        if (conPrecisione && (!reale || lunghezza > 1)) return rinuncia();
        if (lunghezza > 0 && !reale && c != 'd' && c != 'i' && c != 'u') return rinuncia();
        switch (c) {
        case 'd':
        case 'i':
            if (lunghezza == 0) AggiungiIntero(out, va_arg(argomenti, int));
            else if (lunghezza == 1) AggiungiIntero(out, va_arg(argomenti, long));
            else AggiungiIntero(out, va_arg(argomenti, long long));
            prima = '0';
            break;
        case 'u':
            if (lunghezza == 0) AggiungiIntero(out, va_arg(argomenti, unsigned));
            else if (lunghezza == 1) AggiungiIntero(out, va_arg(argomenti, unsigned long));
            else AggiungiIntero(out, va_arg(argomenti, unsigned long long));
            prima = '0';
            break;
        case 's': {
            const char* t = va_arg(argomenti, const char*);
            if (!t) t = "(null)";
            AggiungiConFineRiga(out, t, std::strlen(t), prima);
            break;
        }
        case 'c': {
            const char carattere = static_cast<char>(va_arg(argomenti, int));
            if (carattere == '\0') return true;
            AggiungiConFineRiga(out, &carattere, 1, prima);
            break;
        }
        case 'f':
        case 'g':
        case 'e':
            AggiungiReale(out, va_arg(argomenti, double), c, precisione);
            prima = '0';
            break;
        default: return rinuncia();
        }
        ++f;
    }
    return true;
}
} // namespace

CScrittoreTesto::CScrittoreTesto() = default;

CScrittoreTesto::~CScrittoreTesto() { Annulla(); }

bool CScrittoreTesto::Apri(const char* percorso)
{
    IgnoraSegnaleLimiteFile();
    Annulla();
    m_fallito = false;
    m_ultimo = '\0';
    const std::string nativo = percorsi::Nativo(percorso);
    if (nativo.empty()) return false;
    const QString nome = QFile::decodeName(QByteArray::fromStdString(nativo));
    // The save renames a new file over the target: a device or folder there must stay as it is.
    const QFileInfo esistente(nome);
    if (esistente.exists() && !esistente.isFile()) return false;
    auto dati = std::make_unique<Dati>();
    dati->file.setFileName(nome);
    if (!dati->file.open(QIODevice::WriteOnly)) return false;
    m_dati = std::move(dati);
    return true;
}

bool CScrittoreTesto::ApriInMemoria(size_t previsti, char precedente)
{
    Annulla();
    m_fallito = false;
    m_ultimo = precedente;
    try {
        auto dati = std::make_unique<Dati>();
        dati->inMemoria = true;
        dati->trattenuto = true;
        dati->precedente = precedente;
        dati->buffer.Riserva(previsti);
        m_dati = std::move(dati);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

bool CScrittoreTesto::Accoda(CScrittoreTesto& parte)
{
    if (!m_dati || m_fallito || m_dati->inMemoria) return false;
    if (!parte.m_dati || !parte.m_dati->inMemoria || parte.m_fallito || parte.m_dati->precedente != m_ultimo) return false;
    Dati& d = *m_dati;
    const Testo& t = parte.m_dati->buffer;
    if (!t.Vuoto()) {
        if (d.trattenuto) {
            d.buffer.Aggiungi(t.Dati(), t.Dimensione());
        } else {
            // What waits here goes first; the part then goes out whole, without a copy.
            if (!d.Scrivi(d.buffer) || !d.Scrivi(t)) m_fallito = true;
            d.buffer.Svuota();
        }
        m_ultimo = parte.m_ultimo;
    }
    parte.m_dati.reset();
    return !m_fallito;
}

bool CScrittoreTesto::Aperto() const { return m_dati != nullptr; }

bool CScrittoreTesto::ScriviGrezzo(const char* p, size_t n)
{
    if (!m_dati || m_fallito) return false;
    Dati& d = *m_dati;
    d.buffer.Aggiungi(p, n);
    // While holding, everything stays in the one block, which proved cheaper than many blocks.
    if (d.buffer.Dimensione() >= kBlocco && !d.trattenuto) {
        if (!d.Scrivi(d.buffer)) m_fallito = true;
        d.buffer.Svuota();
    }
    return !m_fallito;
}

bool CScrittoreTesto::ScriviTesto(const char* testo)
{
    if (!testo) return !m_fallito && m_dati;
    const size_t n = std::strlen(testo);
    const char* p = testo;
    const char* const fine = testo + n;
    while (const char* a = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(fine - p)))) {
        const char prima = a > testo ? a[-1] : m_ultimo;
        if (prima == '\r') { // already a Windows ending
            if (!ScriviGrezzo(p, static_cast<size_t>(a + 1 - p))) return false;
        } else if (!ScriviGrezzo(p, static_cast<size_t>(a - p)) || !ScriviGrezzo("\r\n", 2)) {
            return false;
        }
        p = a + 1;
    }
    if (!ScriviGrezzo(p, static_cast<size_t>(fine - p))) return false;
    if (n > 0) m_ultimo = testo[n - 1];
    return true;
}

bool CScrittoreTesto::ScriviV(const char* formato, va_list argomenti)
{
    if (!formato) return !m_fallito && m_dati;
    if (!m_dati || m_fallito) return false;
    // Formatted straight into the block; other forms go through the C library.
    Testo& b = m_dati->buffer;
    const size_t inizio = b.Dimensione();
    char prima = inizio > 0 ? b.Ultimo() : m_ultimo;
    va_list copia;
    va_copy(copia, argomenti);
    const bool semplice = FormattaSemplice(b, formato, argomenti, prima);
    if (!semplice) {
        const std::string testo = FormattaCV(formato, copia);
        va_end(copia);
        return ScriviTesto(testo.c_str());
    }
    va_end(copia);
    if (b.Dimensione() == inizio) return true;
    m_ultimo = b.Ultimo();
    return ScriviGrezzo(nullptr, 0);
}

bool CScrittoreTesto::ScriviRecordNumeri(int codice, std::initializer_list<double> reali,
                                         std::initializer_list<int> interi)
{
    if (!m_dati || m_fallito) return false;
    Testo& b = m_dati->buffer;
    AggiungiIntero(b, codice);
    for (const double v : reali) {
        // The usual short decimal straight after its comma; any other value the whole way.
        char* const virgola = b.Spazio(41);
        *virgola = ',';
        if (char* const fine = ScriviDecimaleBreve(virgola + 1, v)) {
            b.Avanza(static_cast<size_t>(fine - virgola));
            continue;
        }
        b.Avanza(1);
        AggiungiReale(b, v, 'g', 15);
    }
    for (const int v : interi) {
        *b.Spazio(1) = ',';
        b.Avanza(1);
        AggiungiIntero(b, v);
    }
    // After a digit (or a letter of "nan"/"inf") the line end is always the full one.
    char* fine = b.Spazio(2);
    fine[0] = '\r';
    fine[1] = '\n';
    b.Avanza(2);
    m_ultimo = '\n';
    return ScriviGrezzo(nullptr, 0);
}

bool CScrittoreTesto::Scrivi(const char* formato, ...)
{
    va_list argomenti;
    va_start(argomenti, formato);
    const bool ok = ScriviV(formato, argomenti);
    va_end(argomenti);
    return ok;
}

bool CScrittoreTesto::ScriviRiga(const char* testo)
{
    return ScriviTesto(testo) && ScriviTesto("\n");
}

void CScrittoreTesto::Segna(size_t previsti)
{
    if (!m_dati || m_fallito || m_dati->inMemoria) return;
    Dati& d = *m_dati;
    // What stands before the mark goes out now; from here on the text is kept.
    if (!d.Scrivi(d.buffer)) m_fallito = true;
    d.buffer.Svuota();
    d.buffer.Riserva(previsti);
    d.trattenuto = true;
    d.messiDaParte.clear();
    d.ultimoAlSegno = m_ultimo;
}

void CScrittoreTesto::TornaAlSegno()
{
    if (!m_dati || !m_dati->trattenuto) return;
    Dati& d = *m_dati;
    d.messiDaParte.push_back(std::move(d.buffer));
    d.buffer = Testo();
    d.ultimoMessoDaParte = m_ultimo;
    m_ultimo = d.ultimoAlSegno;
}

bool CScrittoreTesto::RiprendiDopoSegno()
{
    if (!m_dati) return false;
    Dati& d = *m_dati;
    if (!d.trattenuto) return !m_fallito;
    d.trattenuto = false;
    // What was written since the mark or since TornaAlSegno, then what was set aside.
    bool ok = !m_fallito && d.Scrivi(d.buffer);
    for (const Testo& b : d.messiDaParte) ok = ok && d.Scrivi(b);
    if (!d.messiDaParte.empty()) m_ultimo = d.ultimoMessoDaParte;
    d.buffer = Testo();
    std::vector<Testo>().swap(d.messiDaParte);
    if (!ok) m_fallito = true;
    return ok;
}

bool CScrittoreTesto::Chiudi()
{
    if (!m_dati) return false;
    if (m_dati->inMemoria) {
        m_dati.reset();
        return false;
    }
    RiprendiDopoSegno();
    bool ok = !m_fallito;
    if (ok) ok = m_dati->Scrivi(m_dati->buffer);
    if (ok)
        ok = m_dati->file.commit();
    else
        m_dati->file.cancelWriting();
    m_dati.reset();
    m_fallito = !ok;
    return ok;
}

void CScrittoreTesto::Annulla()
{
    if (!m_dati) return;
    if (!m_dati->inMemoria) m_dati->file.cancelWriting();
    m_dati.reset();
}
