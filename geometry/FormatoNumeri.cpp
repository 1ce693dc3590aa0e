#include "geometry/FormatoNumeri.h"

#include <cmath>
#include <charconv>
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
    return v + Segno(v) * std::pow(10.0, -(n + 1));
}

// Printing more than this many decimals says nothing more about a double.
static int DecimaliStampabili(int n) { return n > 40 ? 40 : n; }

CString FormattaNumeroDecimali(double v, int n, bool togliZeri, bool migliaia)
{
    v = ArrotondaDecimali(v, n);
    CString t;
    if (n == 0) t.Format("%d", Arrotonda(v));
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

double LeggiNumeroC(const char* s, int* consumati)
{
    if (consumati) *consumati = 0;
    if (!s) return 0;
    const char* inizio = s;
    while (*s == ' ' || *s == '\t' || *s == '\r' || *s == '\n' || *s == '\v' || *s == '\f') ++s;
    bool negativo = false;
    if (*s == '+' || *s == '-') negativo = *s++ == '-';
    if (!((*s >= '0' && *s <= '9') || (*s == '.' && s[1] >= '0' && s[1] <= '9'))) return 0;
    // Digits, one point and an exponent, read the same whatever the process locale.
    const char* fine = s;
    while (*fine >= '0' && *fine <= '9') ++fine;
    if (*fine == '.') {
        ++fine;
        while (*fine >= '0' && *fine <= '9') ++fine;
    }
    if ((*fine == 'e' || *fine == 'E')) {
        const char* e = fine + 1;
        if (*e == '+' || *e == '-') ++e;
        if (*e >= '0' && *e <= '9') {
            while (*e >= '0' && *e <= '9') ++e;
            fine = e;
        }
    }
    double v = 0;
    std::string testo;
    if (*s == '.') testo.push_back('0');
    testo.append(s, static_cast<size_t>(fine - s));
    std::from_chars(testo.data(), testo.data() + testo.size(), v);
    if (consumati) *consumati = static_cast<int>(fine - inizio);
    return negativo ? -v : v;
}

double TestoInNumero(const char* testo)
{
    if (!testo) return 0;
    CString t(testo);
    t.Replace(SeparatoreDecimale(), '.');
    return LeggiNumeroC(t.GetString(), nullptr);
}
