#include "geometry/FormatoNumeri.h"

#include <array>
#include <cmath>
#include <charconv>
#include <cstdint>
#include <cstdlib>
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

CString FormattaNumeroDecimali(double v, int n, bool togliZeri, bool migliaia)
{
    v = ArrotondaDecimali(v, n);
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

namespace {
// Exact powers of ten that a double holds.
constexpr double POTENZE_ESATTE[23] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                       1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The value of an unsigned decimal text [s, fine) already checked by the caller, correctly
// rounded. Short texts (most of a drawing file) take one exact multiplication or division,
// which rounds once, as a full conversion would; the others go through from_chars.
double LeggiCifre(const char* s, const char* fine)
{
    uint64_t mantissa = 0;
    int cifre = 0, esponente = 0;
    const char* p = s;
    for (; p < fine && *p >= '0' && *p <= '9'; ++p, ++cifre) mantissa = mantissa * 10 + static_cast<unsigned>(*p - '0');
    if (p < fine && *p == '.')
        for (++p; p < fine && *p >= '0' && *p <= '9'; ++p, ++cifre, --esponente)
            mantissa = mantissa * 10 + static_cast<unsigned>(*p - '0');
    if (p < fine && (*p == 'e' || *p == 'E')) {
        ++p;
        const bool meno = *p == '-';
        if (*p == '+' || *p == '-') ++p;
        int e = 0;
        for (; p < fine && e < 10000; ++p) e = e * 10 + (*p - '0');
        if (p < fine) cifre = 99; // an exponent this long goes the slow way
        esponente += meno ? -e : e;
    }
    if (cifre <= 19 && mantissa <= (uint64_t{1} << 53) && esponente >= -22 && esponente <= 22) {
        const double m = static_cast<double>(mantissa);
        return esponente >= 0 ? m * POTENZE_ESATTE[esponente] : m / POTENZE_ESATTE[-esponente];
    }
    // from_chars wants a digit before the point.
    double v = 0;
    std::string testo;
    if (*s == '.') testo.push_back('0');
    testo.append(s, static_cast<size_t>(fine - s));
    std::from_chars(testo.data(), testo.data() + testo.size(), v);
    return v;
}
} // namespace

double LeggiNumeroC(const char* s, int* consumati)
{
    if (consumati) *consumati = 0;
    if (!s) return 0;
    const char* inizio = s;
    while (*s == ' ' || *s == '\t' || *s == '\r' || *s == '\n' || *s == '\v' || *s == '\f') ++s;
    bool negativo = false;
    if (*s == '+' || *s == '-') negativo = *s++ == '-';
    if (!((*s >= '0' && *s <= '9') || (*s == '.' && s[1] >= '0' && s[1] <= '9'))) return 0;
    // Digits, one point and an exponent, read the same whatever the process locale. The digits
    // are gathered on the way: a number without exponent that LeggiCifre would take by one exact
    // multiplication or division takes the same one here, without a second pass.
    const char* fine = s;
    uint64_t mantissa = 0;
    int cifre = 0, decimali = 0;
    for (; *fine >= '0' && *fine <= '9'; ++fine, ++cifre) mantissa = mantissa * 10 + static_cast<unsigned>(*fine - '0');
    if (*fine == '.') {
        for (++fine; *fine >= '0' && *fine <= '9'; ++fine, ++cifre, ++decimali)
            mantissa = mantissa * 10 + static_cast<unsigned>(*fine - '0');
    }
    if (*fine != 'e' && *fine != 'E' && cifre <= 19 && mantissa <= (uint64_t{1} << 53) && decimali <= 22) {
        if (consumati) *consumati = static_cast<int>(fine - inizio);
        const double m = static_cast<double>(mantissa);
        const double v = m / POTENZE_ESATTE[decimali];
        return negativo ? -v : v;
    }
    if ((*fine == 'e' || *fine == 'E')) {
        const char* e = fine + 1;
        if (*e == '+' || *e == '-') ++e;
        if (*e >= '0' && *e <= '9') {
            while (*e >= '0' && *e <= '9') ++e;
            fine = e;
        }
    }
    if (consumati) *consumati = static_cast<int>(fine - inizio);
    const double v = LeggiCifre(s, fine);
    return negativo ? -v : v;
}

double TestoInNumero(const char* testo)
{
    if (!testo) return 0;
    CString t(testo);
    t.Replace(SeparatoreDecimale(), '.');
    return LeggiNumeroC(t.GetString(), nullptr);
}
