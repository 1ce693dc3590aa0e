#include "arcweave/CCurvaParametrica.h"

#include <cstdlib>
#include <vector>

#include "arcweave/Geometria.h"

namespace {
constexpr int kMassimoCampioni = 64;
}

CCurvaParametrica::CCurvaParametrica() = default;

CCurvaParametrica::~CCurvaParametrica() = default;

int CCurvaParametrica::PuntoEDerivate(double, double, double* punto, double* du, double* dv, double* duv)
{
    for (double* v : {punto, du, dv, duv})
        if (v) v[0] = v[1] = v[2] = 0.0;
    return 0;
}

int CCurvaParametrica::PuntoInParametro(double, double, double* punto)
{
    punto[0] = punto[1] = punto[2] = 0.0;
    return 0;
}

void CCurvaParametrica::Trasforma(double** m)
{
    m[0][0] = 0.0;
}

void CCurvaParametrica::LiberaPunti(double* punti)
{
    std::free(punti);
}

void CCurvaParametrica::CampionaIntervallo(int campioni, int direzione, double s, double t0, double t1, double* punti)
{
    const double dt = (t1 - t0) / (campioni - 1);
    double t = t0;
    for (int i = 0; i < campioni; ++i) {
        if (direzione == 1) PuntoInParametro(t, s, punti + 3 * i);
        else PuntoInParametro(s, t, punti + 3 * i);
        t = i == campioni - 2 ? t1 : t + dt;
    }
}

void CCurvaParametrica::VerificaScostamento(double passo, int campioni, const double* punti, int* piatto)
{
    *piatto = 1;
    const double* primo = punti;
    const double* ultimo = punti + 3 * (campioni - 1);
    for (int i = 1; i < campioni - 1; ++i) {
        int stato = 0;
        const double d = DistanzaPuntoRetta(punti + 3 * i, primo, ultimo, &stato);
        if (d > passo) {
            *piatto = 0;
            return;
        }
    }
}

void CCurvaParametrica::SuddividiIntervallo(int campioni, int direzione, double s, double t0, double t1, double passo,
                                            const int* profondita, int maxProfondita, int* conta, double* valori)
{
    if (campioni < 2) campioni = 2;
    if (campioni > kMassimoCampioni) campioni = kMassimoCampioni;
    if (direzione <= 0) direzione = 1;
    double punti[3 * kMassimoCampioni];
    CampionaIntervallo(campioni, direzione, s, t0, t1, punti);
    int piatto = 0;
    VerificaScostamento(passo, campioni, punti, &piatto);
    // The last slot of the list is kept for the interval's end.
    if (piatto || *profondita >= maxProfondita || *conta >= kParametriPerSpan - 2) {
        if (*conta < kParametriPerSpan - 1) valori[(*conta)++] = t0;
        return;
    }
    const double mezzo = t0 + (t1 - t0) / 2.0;
    const int figlio = *profondita + 1;
    SuddividiIntervallo(campioni, direzione, s, t0, mezzo, passo, &figlio, maxProfondita, conta, valori);
    SuddividiIntervallo(campioni, direzione, s, mezzo, t1, passo, &figlio, maxProfondita, conta, valori);
}

void CCurvaParametrica::TabulaIntervallo(double passo, double t0, double t1, int direzione, double s, int* conta,
                                         double* valori)
{
    *conta = 0;
    const int profondita = 0;
    int massima = m_profonditaMassima;
    if (massima > kProfonditaMassima) massima = kProfonditaMassima;
    if (massima < 0) massima = 0;
    SuddividiIntervallo(kCampioniScostamento, direzione, s, t0, t1, passo, &profondita, massima, conta, valori);
    valori[(*conta)++] = t1;
}

double* CCurvaParametrica::ValutaParametri(const double* parametri, int n, double v, int* conta)
{
    *conta = 0;
    auto* punti = static_cast<double*>(std::malloc(static_cast<std::size_t>(n + kPuntiDiScorta) * 3 * sizeof(double)));
    if (!punti) return nullptr;
    for (int i = 0; i < n; ++i) PuntoInParametro(parametri[i], v, punti + 3 * i);
    *conta = n;
    return punti;
}

double* CCurvaParametrica::TabulaCurva(double passo, CCurvaParametrica* accoppiato, int* conta)
{
    *conta = 0;
    if (CCurvaParametrica* altro = OggettoAccoppiato(accoppiato)) {
        const double* rotture = nullptr;
        const int numeroRotture = PuntiRottura(rotture);
        if (numeroRotture >= 2) return TabulaInAccoppiata(passo, rotture, numeroRotture, altro, conta);
        return TabulaInAccoppiata(passo, m_intervalloU, 2, altro, conta);
    }
    std::vector<double> parametri;
    std::vector<double> span(kParametriPerSpan);
    const double* rotture = nullptr;
    const int numeroRotture = PuntiRottura(rotture);
    const int grado = GradoTabulazione();

    if (grado < 1) {
        int n = 0;
        TabulaIntervallo(passo, m_intervalloU[0], m_intervalloU[1], 1, 0.0, &n, span.data());
        parametri.assign(span.begin(), span.begin() + n);
        if (numeroRotture > 2) {
            if (n + numeroRotture > kParametriPerTabulazione) return nullptr;
            parametri.resize(static_cast<std::size_t>(n) + numeroRotture);
            FondiParametri(&n, parametri.data(), numeroRotture, rotture);
            parametri.resize(static_cast<std::size_t>(n));
        }
    } else if (grado == 1) {
        if (numeroRotture > kParametriPerTabulazione) return nullptr;
        parametri.assign(rotture, rotture + numeroRotture);
    } else {
        for (int i = 0; i + 1 < numeroRotture; ++i) {
            int n = 0;
            TabulaIntervallo(passo, rotture[i], rotture[i + 1], 1, 0.0, &n, span.data());
            const int da = i == 0 ? 0 : 1;
            if (static_cast<int>(parametri.size()) + n - da > kParametriPerTabulazione) return nullptr;
            parametri.insert(parametri.end(), span.begin() + da, span.begin() + n);
        }
    }
    return ValutaParametri(parametri.data(), static_cast<int>(parametri.size()), 0.0, conta);
}

double* CCurvaParametrica::TabulaBordo(double passo, double uInizio, double uFine, double vInizio, double,
                                       CCurvaParametrica* accoppiato, int* conta)
{
    *conta = 0;
    if (CCurvaParametrica* altro = OggettoAccoppiato(accoppiato)) {
        const double limiti[2] = {uInizio, uFine};
        return TabulaInAccoppiata(passo, limiti, 2, altro, conta);
    }
    std::vector<double> parametri(kParametriPerSpan);
    int n = 0;
    TabulaIntervallo(passo, uInizio, uFine, 1, vInizio, &n, parametri.data());
    return ValutaParametri(parametri.data(), n, vInizio, conta);
}

CCurvaParametrica* CCurvaParametrica::OggettoAccoppiato(CCurvaParametrica* argomento) const
{
    if (m_accoppiato != 1) return nullptr;
    CCurvaParametrica* altro = argomento ? argomento : m_oggettoAccoppiato;
    // An object paired with itself would map its own points forever.
    return altro == this ? nullptr : altro;
}

void CCurvaParametrica::ParametriAccoppiati(double t, double* uv)
{
    double p[3];
    PuntoInParametro(t, 0.0, p);
    uv[0] = p[0];
    uv[1] = p[1];
}

void CCurvaParametrica::SuddividiAccoppiato(double t0, double t1, double passo, int profondita, int maxProfondita,
                                            CCurvaParametrica* altro, int* conta, double* us, double* vs)
{
    double punti[3 * kCampioniScostamento];
    double uv[2];
    const double dt = (t1 - t0) / (kCampioniScostamento - 1);
    double t = t0;
    for (int i = 0; i < kCampioniScostamento; ++i) {
        ParametriAccoppiati(t, uv);
        altro->PuntoInParametro(uv[0], uv[1], punti + 3 * i);
        t = i == kCampioniScostamento - 2 ? t1 : t + dt;
    }
    int piatto = 0;
    VerificaScostamento(passo, kCampioniScostamento, punti, &piatto);
    if (piatto || profondita >= maxProfondita || *conta >= kParametriPerSpan - 2) {
        if (*conta < kParametriPerSpan - 1) {
            ParametriAccoppiati(t0, uv);
            us[*conta] = uv[0];
            vs[(*conta)++] = uv[1];
        }
        return;
    }
    const double mezzo = t0 + (t1 - t0) / 2.0;
    SuddividiAccoppiato(t0, mezzo, passo, profondita + 1, maxProfondita, altro, conta, us, vs);
    SuddividiAccoppiato(mezzo, t1, passo, profondita + 1, maxProfondita, altro, conta, us, vs);
}

int CCurvaParametrica::TabulaAccoppiata(double passo, double t0, double t1, CCurvaParametrica* altro, int* conta,
                                        double* us, double* vs)
{
    if (!altro || altro == this) return *conta;
    // Each call gets a list of its own: its values start where the caller's end.
    int locale = 0;
    int massima = m_profonditaMassima;
    if (massima > kProfonditaMassima) massima = kProfonditaMassima;
    if (massima < 0) massima = 0;
    std::vector<double> u(kParametriPerSpan), v(kParametriPerSpan);
    SuddividiAccoppiato(t0, t1, passo, 0, massima, altro, &locale, u.data(), v.data());
    double uv[2];
    ParametriAccoppiati(t1, uv);
    u[locale] = uv[0];
    v[locale++] = uv[1];
    const int inizio = *conta < 0 ? 0 : *conta;
    const int n = locale < kParametriPerSpan - inizio ? locale : kParametriPerSpan - inizio;
    for (int i = 0; i < n; ++i) {
        us[inizio + i] = u[i];
        vs[inizio + i] = v[i];
    }
    *conta = inizio + n;
    return *conta;
}

double* CCurvaParametrica::TabulaInAccoppiata(double passo, const double* limiti, int numeroLimiti,
                                              CCurvaParametrica* altro, int* conta)
{
    *conta = 0;
    std::vector<double> us, vs;
    std::vector<double> spanU(kParametriPerSpan), spanV(kParametriPerSpan);
    for (int i = 0; i + 1 < numeroLimiti; ++i) {
        int n = 0;
        TabulaAccoppiata(passo, limiti[i], limiti[i + 1], altro, &n, spanU.data(), spanV.data());
        const int da = i == 0 ? 0 : 1;
        if (static_cast<int>(us.size()) + n - da > kParametriPerTabulazione) return nullptr;
        us.insert(us.end(), spanU.begin() + da, spanU.begin() + n);
        vs.insert(vs.end(), spanV.begin() + da, spanV.begin() + n);
    }
    const int n = static_cast<int>(us.size());
    auto* punti = static_cast<double*>(std::malloc(static_cast<std::size_t>(n + kPuntiDiScorta) * 3 * sizeof(double)));
    if (!punti) return nullptr;
    for (int i = 0; i < n; ++i) altro->PuntoInParametro(us[i], vs[i], punti + 3 * i);
    *conta = n;
    return punti;
}
