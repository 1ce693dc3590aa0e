// Exports that turn DXF fit points, or control points with their knots, into NURBS data or a polyline.
#include "arcweave/Arcweave.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "arcweave/CCurvaBSpline.h"
#include "arcweave/InterpolazioneDXF.h"

namespace {

constexpr double kPassoPredefinito = 0.01;
constexpr int kSpazioNuovoArrayPunti = 100;
constexpr int kSpazioArrayPuntiChiamante = 1;
constexpr std::size_t kByteDiScorta = 80;

// Delivers values into *array: a new one of nuovi elements when it is null, otherwise the
// caller's resized to ridimensionati elements. scrivi fills the locked data.
template <typename Scrittura>
int ConsegnaArray(SAFEARRAY** array, ULONG nuovi, ULONG ridimensionati, Scrittura scrivi)
{
    void* dati = nullptr;
    if (!*array) {
        SAFEARRAY* psa = nullptr;
        if (FAILED(SafeArrayAllocDescriptor(1, &psa))) return -2;
        psa->fFeatures = 0;
        psa->cbElements = sizeof(double);
        psa->rgsabound[0].lLbound = 0;
        psa->rgsabound[0].cElements = nuovi;
        if (FAILED(SafeArrayAllocData(psa))) {
            SafeArrayDestroyDescriptor(psa);
            return -3;
        }
        if (FAILED(SafeArrayAccessData(psa, &dati))) {
            SafeArrayDestroy(psa);
            return -4;
        }
        scrivi(static_cast<double*>(dati));
        SafeArrayUnaccessData(psa);
        *array = psa;
        return 0;
    }
    SAFEARRAY* psa = *array;
    // Doubles written into an array of other elements or shape would run past its data.
    if (psa->cDims != 1 || psa->cbElements != sizeof(double)) return -5;
    const SAFEARRAYBOUND limite{ridimensionati, 0};
    if (FAILED(SafeArrayRedim(psa, &limite))) return -5;
    if (FAILED(SafeArrayAccessData(psa, &dati))) return -6;
    scrivi(static_cast<double*>(dati));
    SafeArrayUnaccessData(psa);
    return 0;
}

struct ControlliBSpline {
    double** controlli = nullptr;
    int conta = 0;
    ~ControlliBSpline() { LiberaPuntiControllo(controlli, conta); }
};

struct PuntiTabulati {
    double* punti = nullptr;
    ~PuntiTabulati() { CCurvaParametrica::LiberaPunti(punti); }
};

// Arguments of the direct mode, checked before the curve is built from them.
bool ArgomentiDirettiValidi(int count, const double* points, int knotCount, const double* knots)
{
    if (count < 2 || !points || !knots) return false;
    if (knotCount < count + 2 || knotCount - count - 1 > kGradoMassimoBSpline) return false;
    for (int i = 0; i < knotCount; ++i) {
        if (!std::isfinite(knots[i])) return false;
        if (i > 0 && knots[i] < knots[i - 1]) return false;
    }
    for (long long i = 0; i < 3LL * count; ++i)
        if (!std::isfinite(points[i])) return false;
    const double inizio = knots[0] < 0.0 ? 0.0 : knots[0];
    return knots[knotCount - 1] > inizio;
}

int TabulaNURBS(int mode, int count, const double* points, double tolerance, const double* startTangent,
                const double* endTangent, int knotCount, const double* knots, double step, int* pointCount,
                double** pointsOut)
{
    std::vector<double> nodi;
    std::vector<double> controlli;
    int grado = 0;
    if (mode == 0) {
        InterpolazioneDXF esito;
        const int stato = InterpolaPuntiDXF(count, points, tolerance, startTangent, endTangent, esito);
        if (stato != 0) return stato;
        const int K = esito.nodi->Conta();
        grado = 3;
        nodi.resize(static_cast<std::size_t>(K) + 4);
        for (int i = 0; i < K + 4; ++i) nodi[i] = esito.nodi->Nodo(i);
        const int N = esito.controlli->Conta();
        controlli.resize(3 * static_cast<std::size_t>(N));
        for (int i = 0; i < N; ++i) esito.controlli->Punto(i).CopiaIn(&controlli[3 * i]);
    } else {
        if (!ArgomentiDirettiValidi(count, points, knotCount, knots)) return -2;
        grado = knotCount - count - 1;
        nodi.assign(knots, knots + knotCount);
        controlli.assign(points, points + 3 * static_cast<std::size_t>(count));
    }

    const int numeroControlli = static_cast<int>(controlli.size() / 3);
    ControlliBSpline omogenei;
    omogenei.controlli = CreaPuntiControllo(numeroControlli, 1);
    if (!omogenei.controlli) return -1;
    omogenei.conta = numeroControlli;
    for (int i = 0; i < numeroControlli; ++i) {
        double* q = omogenei.controlli[i];
        q[0] = controlli[3 * i];
        q[1] = controlli[3 * i + 1];
        q[2] = controlli[3 * i + 2];
        q[3] = 1.0;
    }
    double rotture[2] = {nodi.front() < 0.0 ? 0.0 : nodi.front(), nodi.back()};

    CCurvaBSpline curva;
    curva.m_grado = grado;
    curva.m_numeroNodi = static_cast<int>(nodi.size());
    curva.m_nodi = nodi.data();
    curva.m_numeroRotture = 2;
    curva.m_rotture = rotture;
    curva.m_numeroControlli = numeroControlli;
    curva.m_controlli = omogenei.controlli;
    curva.m_intervalloU[0] = nodi.front();
    curva.m_intervalloU[1] = nodi.back();
    if (!curva.Valida()) return -2;

    if (!(step > 0.0)) step = kPassoPredefinito;
    int k = 0;
    PuntiTabulati tabulati;
    tabulati.punti = curva.TabulaCurva(step, nullptr, &k);
    if (!tabulati.punti) return -1;

    auto* blocco = static_cast<double*>(std::malloc(static_cast<std::size_t>(k) * 3 * sizeof(double) + kByteDiScorta));
    if (!blocco) return -1;
    std::memcpy(blocco, tabulati.punti, static_cast<std::size_t>(k) * 3 * sizeof(double));
    *pointCount = k;
    *pointsOut = blocco;
    return k <= 2 ? -1 : 0;
}

} // namespace

ARCWEAVE_API int SplineDXF_NURBS(int fitCount, const double* fitPoints, double tolerance, const double* startTangent,
                                 const double* endTangent, LONG, short* degree, int* knotCount, int* controlCount,
                                 SAFEARRAY** knots, SAFEARRAY** controlPoints)
{
    if (!degree || !knotCount || !controlCount || !knots || !controlPoints) return -2;
    try {
        InterpolazioneDXF esito;
        const int stato = InterpolaPuntiDXF(fitCount, fitPoints, tolerance, startTangent, endTangent, esito);
        if (stato != 0) return stato;
        const CVettoreNodi& nodi = *esito.nodi;
        CArrayPunti& punti = *esito.controlli;
        const int K = nodi.Conta();
        const int N = punti.Conta();
        *degree = 3;
        *knotCount = K;
        *controlCount = N;

        const ULONG valoriNodi = static_cast<ULONG>(K) + 4;
        int esitoArray = ConsegnaArray(knots, valoriNodi, valoriNodi, [&](double* dati) {
            for (int i = 0; i < K + 4; ++i) dati[i] = nodi.Nodo(i);
        });
        if (esitoArray != 0) return esitoArray;
        esitoArray = ConsegnaArray(controlPoints, 3 * static_cast<ULONG>(N + kSpazioNuovoArrayPunti),
                                   3 * static_cast<ULONG>(N + kSpazioArrayPuntiChiamante), [&](double* dati) {
                                       for (int i = 0; i < N; ++i) punti.Punto(i).CopiaIn(dati + 3 * i);
                                   });
        return esitoArray;
    } catch (...) {
        return -1;
    }
}

ARCWEAVE_API int SplineDXF_NURBS_Diretta(int mode, int count, const double* points, double tolerance,
                                         const double* startTangent, const double* endTangent, LONG, int knotCount,
                                         const double* knots, double step, int* pointCount, double** pointsOut)
{
    if (!pointCount || !pointsOut) return -2;
    try {
        return TabulaNURBS(mode, count, points, tolerance, startTangent, endTangent, knotCount, knots, step,
                           pointCount, pointsOut);
    } catch (...) {
        return -1;
    }
}
