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
#include <string>
#include <vector>

#include "platform/core/detail/Percorsi.h"

struct CScrittoreTesto::Dati
{
    QSaveFile file;
    std::string buffer; // written in blocks: one QSaveFile call per line would be slow
    // Between Segna and RiprendiDopoSegno nothing is written; the text set aside by TornaAlSegno
    // is moved, never copied.
    bool trattenuto = false;
    std::vector<std::string> messiDaParte;
    char ultimoAlSegno = '\0';
    char ultimoMessoDaParte = '\0';

    bool Scrivi(const std::string& t)
    {
        return t.empty() || file.write(t.data(), static_cast<qint64>(t.size())) == static_cast<qint64>(t.size());
    }
};

namespace {
constexpr size_t kBlocco = 1 << 16;

// The conversions drawing records use ("%i", "%li", "%u", "%s", "%c", "%.15g", "%.8f", "%lf"),
// without flags or widths. to_chars writes the same text as printf in the C locale, much faster.
bool FormatoSemplice(const char* f)
{
    for (; *f; ++f) {
        if (*f != '%') continue;
        ++f;
        if (*f == '%') continue;
        if (*f == '.') {
            ++f;
            if (*f < '0' || *f > '9') return false;
            while (*f >= '0' && *f <= '9') ++f;
            if (*f == 'l') ++f;
            if (*f != 'f' && *f != 'g' && *f != 'e') return false;
            continue;
        }
        if (*f == 'l') {
            ++f;
            if (*f == 'l') ++f;
            if (*f != 'd' && *f != 'i' && *f != 'u' && *f != 'f' && *f != 'g' && *f != 'e') return false;
            continue;
        }
        switch (*f) {
        case 'd':
        case 'i':
        case 'u':
        case 's':
        case 'c':
        case 'f':
        case 'g':
        case 'e': break;
        default: return false;
        }
    }
    return true;
}

template <class T>
void AggiungiIntero(std::string& out, T v)
{
    char b[32];
    const auto r = std::to_chars(b, b + sizeof b, v);
    out.append(b, r.ptr);
}

// The digits of "%.{precisione}e" for the usual magnitudes: the value scaled by an exact power
// of ten in long double carries an error far below the rounding step, so the rounding is exact
// unless the scaled value lies almost half way, where the caller takes the exact path.
bool CifreVeloci(double v, int precisione, char* d, int& esponente, bool& negativo)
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
    // Two independent halves of at most eight digits, two digits at a time.
    static const char coppie[] = "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
                                 "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
                                 "8081828384858687888990919293949596979899";
    char tutte[16];
    unsigned alta = static_cast<unsigned>(n / 100000000ULL), bassa = static_cast<unsigned>(n % 100000000ULL);
    for (int i = 3; i >= 0; --i) {
        std::memcpy(tutte + 8 + 2 * i, coppie + 2 * (bassa % 100), 2);
        std::memcpy(tutte + 2 * i, coppie + 2 * (alta % 100), 2);
        bassa /= 100;
        alta /= 100;
    }
    std::memcpy(d, tutte + 16 - precisione, static_cast<size_t>(precisione));
    esponente = x;
    return true;
}

// "%.{precisione}g" from the correctly rounded digits.
bool AggiungiGenerale(std::string& out, double v, int precisione)
{
    if (precisione < 1 || precisione > 17) return false;
    char d[32];
    int n = precisione, esponente = 0;
    bool negativo = false;
    if (v == 0 || !CifreVeloci(v, precisione, d, esponente, negativo)) {
        char b[64];
        const auto r = std::to_chars(b, b + sizeof b, v, std::chars_format::scientific, precisione - 1);
        if (r.ec != std::errc()) return false;
        const char* p = b;
        negativo = *p == '-';
        if (negativo) ++p;
        n = 0;
        for (; p < r.ptr && *p != 'e'; ++p)
            if (*p != '.') d[n++] = *p;
        esponente = 0;
        if (p < r.ptr && *p == 'e') std::from_chars(p + (p[1] == '+' ? 2 : 1), r.ptr, esponente);
    }
    while (n > 1 && d[n - 1] == '0') --n;
    if (negativo) out.push_back('-');
    if (esponente < -4 || esponente >= precisione) {
        out.push_back(d[0]);
        if (n > 1) {
            out.push_back('.');
            out.append(d + 1, static_cast<size_t>(n - 1));
        }
        out.push_back('e');
        out.push_back(esponente < 0 ? '-' : '+');
        const int a = esponente < 0 ? -esponente : esponente;
        if (a < 10) out.push_back('0');
        AggiungiIntero(out, a);
    } else if (esponente < 0) {
        out.append("0.");
        out.append(static_cast<size_t>(-esponente - 1), '0');
        out.append(d, static_cast<size_t>(n));
    } else if (n <= esponente + 1) {
        out.append(d, static_cast<size_t>(n));
        out.append(static_cast<size_t>(esponente + 1 - n), '0');
    } else {
        out.append(d, static_cast<size_t>(esponente + 1));
        out.push_back('.');
        out.append(d + esponente + 1, static_cast<size_t>(n - esponente - 1));
    }
    return true;
}

void AggiungiReale(std::string& out, double v, char tipo, int precisione)
{
    if (tipo == 'g' && std::isfinite(v) && AggiungiGenerale(out, v, precisione)) return;
    char b[400];
    const char formato[] = {'%', '.', '*', tipo, '\0'};
    if (!std::isfinite(v)) {
        out += FormattaC(formato, precisione, v);
        return;
    }
    const std::chars_format modo = tipo == 'f' ? std::chars_format::fixed
                                   : tipo == 'e' ? std::chars_format::scientific
                                                 : std::chars_format::general;
    const auto r = std::to_chars(b, b + sizeof b, v, modo, precisione);
    if (r.ec == std::errc()) {
        out.append(b, r.ptr);
        return;
    }
    // Longer than the buffer (%f of a huge value): the C library writes it.
    out += FormattaC(formato, precisione, v);
}

void FormattaSemplice(std::string& out, const char* f, va_list argomenti)
{
    for (; *f; ++f) {
        if (*f != '%') {
            const char* inizio = f;
            while (f[1] && f[1] != '%') ++f;
            out.append(inizio, static_cast<size_t>(f - inizio + 1));
            continue;
        }
        ++f;
        if (*f == '%') {
            out.push_back('%');
            continue;
        }
        int precisione = 6;
        if (*f == '.') {
            precisione = 0;
            for (++f; *f >= '0' && *f <= '9'; ++f) precisione = precisione * 10 + (*f - '0');
        }
        int lunghezza = 0;
        while (*f == 'l') ++lunghezza, ++f;
        switch (*f) {
        case 'd':
        case 'i':
            if (lunghezza == 0) AggiungiIntero(out, va_arg(argomenti, int));
            else if (lunghezza == 1) AggiungiIntero(out, va_arg(argomenti, long));
            else AggiungiIntero(out, va_arg(argomenti, long long));
            break;
        case 'u':
            if (lunghezza == 0) AggiungiIntero(out, va_arg(argomenti, unsigned));
            else if (lunghezza == 1) AggiungiIntero(out, va_arg(argomenti, unsigned long));
            else AggiungiIntero(out, va_arg(argomenti, unsigned long long));
            break;
        case 's': {
            const char* t = va_arg(argomenti, const char*);
            out.append(t ? t : "(null)");
            break;
        }
        case 'c': out.push_back(static_cast<char>(va_arg(argomenti, int))); break;
        default: AggiungiReale(out, va_arg(argomenti, double), *f, precisione); break;
        }
    }
}
} // namespace

CScrittoreTesto::CScrittoreTesto() = default;

CScrittoreTesto::~CScrittoreTesto() { Annulla(); }

bool CScrittoreTesto::Apri(const char* percorso)
{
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

bool CScrittoreTesto::Aperto() const { return m_dati != nullptr; }

bool CScrittoreTesto::ScriviGrezzo(const char* p, size_t n)
{
    if (!m_dati || m_fallito) return false;
    Dati& d = *m_dati;
    if (n > 0) d.buffer.append(p, n);
    // While holding, everything stays in the one block, which proved cheaper than many blocks.
    if (d.buffer.size() >= kBlocco && !d.trattenuto) {
        if (!d.Scrivi(d.buffer)) m_fallito = true;
        d.buffer.clear();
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
    if (!FormatoSemplice(formato)) {
        const std::string testo = FormattaCV(formato, argomenti);
        return ScriviTesto(testo.c_str());
    }
    if (!m_dati || m_fallito) return false;
    // Formatted straight into the block, then its line ends made "\r\n" where they stand.
    std::string& b = m_dati->buffer;
    const size_t inizio = b.size();
    FormattaSemplice(b, formato, argomenti);
    if (const void* zero = std::memchr(b.data() + inizio, '\0', b.size() - inizio))
        b.resize(static_cast<size_t>(static_cast<const char*>(zero) - b.data()));
    if (b.size() == inizio) return true;
    size_t aggiunti = 0;
    char prima = inizio > 0 ? b[inizio - 1] : m_ultimo;
    for (size_t i = inizio; i < b.size(); ++i) {
        if (b[i] == '\n' && prima != '\r') ++aggiunti;
        prima = b[i];
    }
    if (aggiunti > 0) {
        size_t da = b.size();
        b.resize(da + aggiunti);
        size_t a = b.size();
        while (aggiunti > 0) {
            const char c = b[--da];
            b[--a] = c;
            if (c == '\n' && (da > inizio ? b[da - 1] : (inizio > 0 ? b[inizio - 1] : m_ultimo)) != '\r') {
                b[--a] = '\r';
                --aggiunti;
            }
        }
    }
    m_ultimo = b.back();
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
    if (!m_dati || m_fallito) return;
    Dati& d = *m_dati;
    // What stands before the mark goes out now; from here on the text is kept.
    if (!d.Scrivi(d.buffer)) m_fallito = true;
    d.buffer.clear();
    // Pages reserved and never written take no memory.
    if (previsti > d.buffer.capacity()) d.buffer.reserve(previsti);
    d.trattenuto = true;
    d.messiDaParte.clear();
    d.ultimoAlSegno = m_ultimo;
}

void CScrittoreTesto::TornaAlSegno()
{
    if (!m_dati || !m_dati->trattenuto) return;
    Dati& d = *m_dati;
    d.messiDaParte.push_back(std::move(d.buffer));
    d.buffer = std::string();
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
    for (const std::string& b : d.messiDaParte) ok = ok && d.Scrivi(b);
    if (!d.messiDaParte.empty()) m_ultimo = d.ultimoMessoDaParte;
    d.buffer = std::string();
    std::vector<std::string>().swap(d.messiDaParte);
    if (!ok) m_fallito = true;
    return ok;
}

bool CScrittoreTesto::Chiudi()
{
    if (!m_dati) return false;
    RiprendiDopoSegno();
    bool ok = !m_fallito;
    if (ok && !m_dati->buffer.empty()) {
        const auto scritti = m_dati->file.write(m_dati->buffer.data(), static_cast<qint64>(m_dati->buffer.size()));
        ok = scritti == static_cast<qint64>(m_dati->buffer.size());
    }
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
    m_dati->file.cancelWriting();
    m_dati.reset();
}
