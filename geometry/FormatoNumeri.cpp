#include "geometry/FormatoNumeri.h"

#include <array>
#include <charconv>
#include <cmath>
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

double TestoInNumero(const char* testo)
{
    if (!testo) return 0;
    CString t(testo);
    t.Replace(SeparatoreDecimale(), '.');
    return LeggiNumeroC(t.GetString(), nullptr);
}
