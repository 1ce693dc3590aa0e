#include "geometry/FormatoNumeri.h"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "geometry/ProfiloApplicazione.h"
#include "geometry/RegoleNumeriche.h"
#include "platform/core/Hooks.h"

void LeggiSeparatoriLocali()
{
    char d[8] = {0}, m[8] = {0};
    char decimale = SeparatoreDecimale(), migliaia = SeparatoreMigliaia();
    if (GetLocaleInfo(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, d, sizeof d) > 0 && d[0]) decimale = d[0];
    if (GetLocaleInfo(LOCALE_USER_DEFAULT, LOCALE_STHOUSAND, m, sizeof m) > 0 && m[0]) migliaia = m[0];
    ImpostaSeparatori(decimale, migliaia);
}

int LeggiNumDecimali() { return LeggiProfiloIntero("", "NumDecimali", 4); }
int LeggiNumDecimaliAngoli() { return LeggiProfiloIntero("", "NumDecimaliAngoli", 2); }

double ArrotondaDecimali(double v, int n)
{
    if (n < 0) return v;
    // Labels of every point are formatted as the drawing loads: the steps are kept, made by
    // pow itself so that the sums stay what they always were.
    static const auto passi = [] {
        std::array<double, 41> a{};
        for (int i = 0; i < static_cast<int>(a.size()); ++i) a[static_cast<size_t>(i)] = std::pow(10.0, -(i + 1));
        return a;
    }();
    const double passo = n < static_cast<int>(passi.size()) ? passi[static_cast<size_t>(n)] : std::pow(10.0, -(n + 1));
    return v + Segno(v) * passo;
}

// Printing more than this many decimals says nothing more about a double.
static int DecimaliStampabili(int n) { return n > 40 ? 40 : n; }

// "%.*f" of v with 1 to 8 decimals, trailing zeros dropped when asked, the user's separator:
// the text the general path below gives, from the exact binary value (mantissa times 5^n,
// shifted, halves to even). Every point's two labels are made so while a drawing loads.
// Returns the length written into `testo` (at least 32 bytes), or -1 for the general path.
static int FormattaDecimaliBrevi(char* testo, double v, int n, bool togliZeri)
{
    static constexpr uint64_t POTENZE_DI_5[9] = {1, 5, 25, 125, 625, 3125, 15625, 78125, 390625};
    if (n < 1 || n > 8 || !(std::fabs(v) < 1e9)) return -1;
    const auto bit = std::bit_cast<uint64_t>(v);
    const int esponente = static_cast<int>((bit >> 52) & 0x7ff);
    uint64_t q = 0;
    // Zero and subnormals print as zero at 8 decimals.
    if (esponente != 0) {
        const uint64_t mantissa = (bit & ((uint64_t{1} << 52) - 1)) | (uint64_t{1} << 52);
        const unsigned __int128 p = static_cast<unsigned __int128>(mantissa) * POTENZE_DI_5[n];
        // |v|·10^n = p·2^-k.
        const int k = 1075 - esponente - n;
        if (k <= 0) {
            q = static_cast<uint64_t>(p << -k);
        } else if (k < 127) {
            unsigned __int128 intero = p >> k;
            const unsigned __int128 resto = p - (intero << k), meta = static_cast<unsigned __int128>(1) << (k - 1);
            if (resto > meta || (resto == meta && (intero & 1))) ++intero;
            q = static_cast<uint64_t>(intero);
        }
    }
    // The integer part and the n decimals (those left after dropping trailing zeros when asked),
    // each written from its last digit, two a division.
    static constexpr uint64_t POTENZE_DI_10[9] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};
    static constexpr char COPPIE[] = "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
                                     "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
                                     "8081828384858687888990919293949596979899";
    uint64_t intera = q / POTENZE_DI_10[n], frazione = q - intera * POTENZE_DI_10[n];
    int decimali = n;
    if (togliZeri)
        while (decimali > 0 && frazione % 10 == 0) {
            frazione /= 10;
            --decimali;
        }
    int l = 0;
    if (bit >> 63) testo[l++] = '-';
    int cifre = 1;
    for (uint64_t soglia = 10; cifre < 20 && intera >= soglia; soglia *= 10) ++cifre;
    l += cifre;
    for (char* c = testo + l; cifre > 0;) {
        if (cifre >= 2) {
            const auto r = static_cast<unsigned>(intera % 100);
            intera /= 100;
            c -= 2;
            std::memcpy(c, COPPIE + 2 * r, 2);
            cifre -= 2;
        } else {
            *--c = static_cast<char>('0' + intera);
            cifre = 0;
        }
    }
    if (decimali == 0) return l;
    testo[l++] = SeparatoreDecimale();
    for (int k = decimali; k > 0;) {
        if (k >= 2) {
            const auto r = static_cast<unsigned>(frazione % 100);
            frazione /= 100;
            k -= 2;
            std::memcpy(testo + l + k, COPPIE + 2 * r, 2);
        } else {
            testo[l] = static_cast<char>('0' + frazione);
            k = 0;
        }
    }
    return l + decimali;
}

CString FormattaNumeroDecimali(double v, int n, bool togliZeri, bool migliaia)
{
    v = ArrotondaDecimali(v, n);
    if (!migliaia) {
        char breve[32];
        const int l = FormattaDecimaliBrevi(breve, v, n, togliZeri);
        if (l >= 0) return CString(breve, l);
    }
    CString t;
    char breve[128];
    std::to_chars_result fatto{breve, std::errc::value_too_large};
    // to_chars writes exactly what "%.*f" writes for finite values, without the C library's
    // formatting machinery.
    if (n != 0 && std::isfinite(v))
        fatto = std::to_chars(breve, breve + sizeof breve, v, std::chars_format::fixed, n < 0 ? 6 : DecimaliStampabili(n));
    if (fatto.ec == std::errc()) t = CString(breve, static_cast<int>(fatto.ptr - breve));
    else if (n == 0) t.Format("%d", Arrotonda(v));
    else if (n < 0) t.Format("%f", v);
    else t.Format("%.*f", DecimaliStampabili(n), v);
    if (n != 0) {
        if (togliZeri && t.Find('.') >= 0) {
            t.TrimRight('0');
            t.TrimRight('.');
        }
        t.Replace('.', SeparatoreDecimale());
    }
    if (migliaia) {
        int p = n != 0 ? t.Find(SeparatoreDecimale()) : -1;
        if (p < 0) p = t.GetLength();
        for (int i = p - 3; i >= 1; i -= 3) {
            if (i == 1 && t[0] == '-') break;
            t.Insert(i, SeparatoreMigliaia());
        }
    }
    return t;
}

CString FormattaNumero(double v, bool togliZeri) { return FormattaNumeroDecimali(v, LeggiNumDecimali(), togliZeri, false); }

void FormattaNumeroInTesto(char* testo, int dimensione, double v, bool togliZeri)
{
    if (dimensione <= 0) return;
    FormattaNumeroInTesto(testo, dimensione, v, togliZeri, LeggiNumDecimali());
}

void FormattaNumeroInTesto(char* testo, int dimensione, double v, bool togliZeri, int n)
{
    if (dimensione <= 0) return;
    char breve[32];
    int l = FormattaDecimaliBrevi(breve, ArrotondaDecimali(v, n), n, togliZeri);
    if (l < 0) {
        const CString t = FormattaNumeroDecimali(v, n, togliZeri, false);
        l = static_cast<int>(std::strlen(t.GetString()));
        if (l >= dimensione) l = dimensione - 1;
        std::memcpy(testo, t.GetString(), static_cast<size_t>(l));
        testo[l] = '\0';
        return;
    }
    // Cut as a C string would be: at the first NUL (a separator set to NUL) or the buffer's end.
    const void* zero = std::memchr(breve, '\0', static_cast<size_t>(l));
    if (zero) l = static_cast<int>(static_cast<const char*>(zero) - breve);
    if (l >= dimensione) l = dimensione - 1;
    std::memcpy(testo, breve, static_cast<size_t>(l));
    testo[l] = '\0';
}

CString FormattaAngolo(double a, bool inRadianti)
{
    const double v = inRadianti ? NormalizzaAngolo(a) * 57.29577951308232 : a;
    return FormattaNumeroDecimali(v, LeggiNumDecimaliAngoli(), true, false);
}

CString FormattaNumeroAllineato(double v, int w, int n)
{
    v = ArrotondaDecimali(v, n);
    CString t;
    int larghezza;
    if (n < 1) {
        const double tr = std::trunc(v);
        t.Format("%lld", std::isfinite(tr) && std::fabs(tr) < 9e18 ? static_cast<long long>(tr) : 0LL);
        larghezza = w;
    } else {
        t.Format("%.*f", DecimaliStampabili(n), v);
        larghezza = w + n + 1;
    }
    t.Replace('.', SeparatoreDecimale());
    int manca = larghezza - t.GetLength();
    if (manca > 20) manca = 20;
    if (manca > 0) t = CString(' ', manca) + t;
    return t;
}

double TestoInNumero(const char* testo)
{
    if (!testo) return 0;
    CString t(testo);
    t.Replace(SeparatoreDecimale(), '.');
    return LeggiNumeroC(t.GetString(), nullptr);
}
