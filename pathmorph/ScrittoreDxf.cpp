#include "pathmorph/detail/ScrittoreDxf.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

#include <dl_exception.h>

namespace pathmorph {
namespace {
constexpr std::size_t kBloccoScrittoreDxf = std::size_t(1) << 20;
// "%.16f" of the largest double: 309 digits, the point, 16 decimals and the sign.
constexpr std::size_t kCifreRealeDxf = 400;
// Room past the block for one code and one value line; longer values are written straight.
constexpr std::size_t kMargineScrittoreDxf = 4096;

// Two decimal digits a step.
constexpr char kCoppieCifreDxf[] = "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
                                   "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
                                   "8081828384858687888990919293949596979899";

// "%.16f" of a finite value below 2^53, without the zeros that end its decimals (one kept): its
// whole part from the bits above the point, and the bits below it times 10^16 as an exact 128-bit
// product, shifted with the C library's exact rounding (halves to even). Null where the value is
// not of that kind.
char* SedicidecimaliScrittoreDxf(double valore, char* uscita)
{
    std::uint64_t bit;
    std::memcpy(&bit, &valore, sizeof bit);
    const int campoEsponente = static_cast<int>((bit >> 52) & 0x7FF);
    // Infinities, NaNs and values from 2^53 up go the general way.
    if (campoEsponente >= 1023 + 53) return nullptr;
    // |valore| = mantissa · 2^-spostamento.
    std::uint64_t mantissa = bit & ((std::uint64_t{1} << 52) - 1);
    int spostamento = 1075 - campoEsponente;
    if (campoEsponente == 0)
        spostamento = 1074;
    else
        mantissa |= std::uint64_t{1} << 52;
    constexpr std::uint64_t kDieciAlla16 = 10000000000000000ULL;
    std::uint64_t intera = 0, decimali = 0;
    if (spostamento <= 0) {
        intera = mantissa;
    } else if (mantissa != 0 && spostamento < 128) {
        std::uint64_t sotto = mantissa;
        if (spostamento < 64) {
            intera = mantissa >> spostamento;
            sotto = mantissa & ((std::uint64_t{1} << spostamento) - 1);
        }
        const unsigned __int128 prodotto = static_cast<unsigned __int128>(sotto) * kDieciAlla16;
        unsigned __int128 n = prodotto >> spostamento;
        const unsigned __int128 resto = prodotto - (n << spostamento);
        const unsigned __int128 meta = static_cast<unsigned __int128>(1) << (spostamento - 1);
        if (resto > meta || (resto == meta && (n & 1))) ++n;
        decimali = static_cast<std::uint64_t>(n);
        if (decimali == kDieciAlla16) {
            ++intera;
            decimali = 0;
        }
    }
    char* p = uscita;
    if (bit >> 63) *p++ = '-';
    p = std::to_chars(p, p + 20, intera).ptr;
    *p++ = '.';
    if (decimali == 0) {
        *p++ = '0';
        return p;
    }
    // Eight digits at a time in 32 bits, two a step; the lower eight only when not all zeros.
    auto otto = [](std::uint32_t v, char* d) {
        for (int i = 6; i >= 0; i -= 2) {
            std::memcpy(d + i, kCoppieCifreDxf + 2 * (v % 100), 2);
            v /= 100;
        }
    };
    const auto basse = static_cast<std::uint32_t>(decimali % 100000000u);
    otto(static_cast<std::uint32_t>(decimali / 100000000u), p);
    char* fine = p + 8;
    if (basse != 0) {
        otto(basse, p + 8);
        fine = p + 16;
    }
    while (fine[-1] == '0') --fine;
    return fine;
}

// The group codes dxflib writes, each right-aligned in three columns with its line end.
struct CodiciScrittoreDxf
{
    static constexpr int kNumero = 1100;
    char testo[kNumero][8];
    unsigned char lunghezza[kNumero];
    CodiciScrittoreDxf()
    {
        for (int gc = 0; gc < kNumero; ++gc) {
            char* p = testo[gc];
            if (gc < 10) *p++ = ' ';
            if (gc < 100) *p++ = ' ';
            p = std::to_chars(p, testo[gc] + 7, gc).ptr;
            *p++ = '\n';
            lunghezza[gc] = static_cast<unsigned char>(p - testo[gc]);
        }
    }
};
const CodiciScrittoreDxf g_codiciScrittoreDxf;
} // namespace

// dxflib's base opens its own stream: on the null device, since every value comes here.
ScrittoreDxf::ScrittoreDxf(const char* percorso, DL_Codes::version versione)
    : DL_WriterA("/dev/null", versione), m_dati(new char[kBloccoScrittoreDxf + kMargineScrittoreDxf])
{
    m_fd = ::open(percorso, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
}

ScrittoreDxf::~ScrittoreDxf()
{
    if (m_fd >= 0) ::close(m_fd);
}

bool ScrittoreDxf::Chiudi()
{
    if (m_fd < 0) return false;
    Svuota();
    const bool chiuso = ::close(m_fd) == 0;
    m_fd = -1;
    return chiuso && !m_fallito;
}

void ScrittoreDxf::Scrivi(const char* p, std::size_t n) const
{
    while (n > 0 && !m_fallito) {
        const ssize_t scritti = ::write(m_fd, p, n);
        if (scritti < 0 && errno == EINTR) continue;
        if (scritti <= 0) {
            m_fallito = true;
            break;
        }
        p += scritti;
        n -= static_cast<std::size_t>(scritti);
    }
}

void ScrittoreDxf::Svuota() const
{
    if (m_fd >= 0) Scrivi(m_dati.get(), m_usati);
    m_usati = 0;
}

// The group code right-aligned in three columns, as dxflib writes it.
void ScrittoreDxf::Codice(int gc) const
{
    char* p = m_dati.get() + m_usati;
    if (gc >= 0 && gc < CodiciScrittoreDxf::kNumero) {
        std::memcpy(p, g_codiciScrittoreDxf.testo[gc], 8);
        m_usati += g_codiciScrittoreDxf.lunghezza[gc];
        return;
    }
    char* const inizio = p;
    if (gc < 10) {
        *p++ = ' ';
        *p++ = ' ';
    } else if (gc < 100) {
        *p++ = ' ';
    }
    p = std::to_chars(p, p + 16, gc).ptr;
    *p++ = '\n';
    m_usati += static_cast<std::size_t>(p - inizio);
}

// The value's line after its code; the buffer goes to the file once it holds a block.
void ScrittoreDxf::Riga(const char* testo, std::size_t n) const
{
    if (n > kMargineScrittoreDxf / 2) {
        Svuota();
        if (m_fd >= 0) {
            Scrivi(testo, n);
            Scrivi("\n", 1);
        }
        return;
    }
    char* p = m_dati.get() + m_usati;
    std::memcpy(p, testo, n);
    p[n] = '\n';
    m_usati += n + 1;
    if (m_usati >= kBloccoScrittoreDxf) Svuota();
}

std::size_t ScrittoreDxf::FormattaReale(double valore, char* uscita)
{
    if (const char* fine = SedicidecimaliScrittoreDxf(valore, uscita)) return static_cast<std::size_t>(fine - uscita);
    char* fine = std::to_chars(uscita, uscita + kCifreRealeDxf, valore, std::chars_format::fixed, 16).ptr;
    // The zeros after the last significant decimal go; one decimal stays.
    const char* punto = static_cast<const char*>(std::memchr(uscita, '.', static_cast<std::size_t>(fine - uscita)));
    if (!punto) return static_cast<std::size_t>(fine - uscita);
    const char* ultimo = punto + 1;
    for (const char* c = punto + 1; c < fine; ++c)
        if (*c != '0') ultimo = c;
    return static_cast<std::size_t>(ultimo + 1 - uscita);
}

void ScrittoreDxf::dxfReal(int gc, double value) const
{
    Codice(gc);
    char* p = m_dati.get() + m_usati;
    const std::size_t n = FormattaReale(value, p);
    p[n] = '\n';
    m_usati += n + 1;
    if (m_usati >= kBloccoScrittoreDxf) Svuota();
}

void ScrittoreDxf::dxfInt(int gc, int value) const
{
    char testo[16];
    Codice(gc);
    Riga(testo, static_cast<std::size_t>(std::to_chars(testo, testo + sizeof testo, value).ptr - testo));
}

// "%0X": the int's bits as an unsigned number, capital digits.
void ScrittoreDxf::dxfHex(int gc, int value) const
{
    char testo[16];
    char* fine = std::to_chars(testo, testo + sizeof testo, static_cast<unsigned>(value), 16).ptr;
    for (char* c = testo; c < fine; ++c)
        if (*c >= 'a' && *c <= 'f') *c = static_cast<char>(*c - 'a' + 'A');
    Codice(gc);
    Riga(testo, static_cast<std::size_t>(fine - testo));
}

void ScrittoreDxf::dxfString(int gc, const char* value) const
{
    if (!value) throw DL_NullStrExc();
    Codice(gc);
    Riga(value, std::strlen(value));
}

void ScrittoreDxf::dxfString(int gc, const std::string& value) const
{
    Codice(gc);
    Riga(value.data(), value.size());
}

} // namespace pathmorph
