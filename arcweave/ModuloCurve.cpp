#include "arcweave/ModuloCurve.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <numbers>
#include <vector>

#include "arcweave/CCurvaBSpline.h"

double** CreaMatrice(int righe, int colonne)
{
    if (righe < 1 || colonne < 1) return nullptr;
    auto** m = static_cast<double**>(std::calloc(static_cast<std::size_t>(righe), sizeof(double*)));
    if (!m) return nullptr;
    for (int i = 0; i < righe; ++i) {
        m[i] = static_cast<double*>(std::calloc(static_cast<std::size_t>(colonne), sizeof(double)));
        if (!m[i]) {
            LiberaMatrice(m, i);
            return nullptr;
        }
    }
    return m;
}

void LiberaMatrice(double** m, int righe)
{
    if (!m) return;
    for (int i = 0; i < righe; ++i) std::free(m[i]);
    std::free(m);
}

void CopiaMatrice(double* const* da, int righe, int colonne, double** a)
{
    for (int i = 0; i < righe; ++i) std::memcpy(a[i], da[i], static_cast<std::size_t>(colonne) * sizeof(double));
}

void TrasponiMatrice(double* const* m, int righe, int colonne, double** out)
{
    for (int i = 0; i < righe; ++i)
        for (int j = 0; j < colonne; ++j) out[j][i] = m[i][j];
}

void MoltiplicaMatrici(double* const* a, double* const* b, int r, int n, int c, double** out)
{
    for (int i = 0; i < r; ++i)
        for (int j = 0; j < c; ++j) {
            double s = 0.0;
            for (int k = 0; k < n; ++k) s += a[i][k] * b[k][j];
            out[i][j] = s;
        }
}

double InvertiMatrice(double** m, int n)
{
    if (!m || n < 1) return 0.0;
    std::vector<int> rigaPivot(static_cast<std::size_t>(n)), colonnaPivot(static_cast<std::size_t>(n));
    std::vector<char> usata(static_cast<std::size_t>(n), 0);
    double determinante = 1.0;
    for (int passo = 0; passo < n; ++passo) {
        int riga = -1, colonna = -1;
        double massimo = -1.0;
        for (int i = 0; i < n; ++i) {
            if (usata[static_cast<std::size_t>(i)]) continue;
            for (int j = 0; j < n; ++j)
                if (!usata[static_cast<std::size_t>(j)] && std::fabs(m[i][j]) > massimo) {
                    massimo = std::fabs(m[i][j]);
                    riga = i;
                    colonna = j;
                }
        }
        if (riga < 0) return 0.0;
        const double pivot = m[riga][colonna];
        if (pivot == 0.0) return 0.0;
        usata[static_cast<std::size_t>(colonna)] = 1;
        if (riga != colonna) {
            std::swap(m[riga], m[colonna]);
            determinante = -determinante;
        }
        rigaPivot[static_cast<std::size_t>(passo)] = riga;
        colonnaPivot[static_cast<std::size_t>(passo)] = colonna;
        determinante *= pivot;
        double* r = m[colonna];
        r[colonna] = 1.0;
        for (int j = 0; j < n; ++j) r[j] /= pivot;
        for (int i = 0; i < n; ++i) {
            if (i == colonna) continue;
            const double f = m[i][colonna];
            m[i][colonna] = 0.0;
            for (int j = 0; j < n; ++j) m[i][j] -= r[j] * f;
        }
    }
    // Undo the row exchanges as column exchanges, last first.
    for (int passo = n - 1; passo >= 0; --passo) {
        const int a = rigaPivot[static_cast<std::size_t>(passo)], b = colonnaPivot[static_cast<std::size_t>(passo)];
        if (a == b) continue;
        for (int i = 0; i < n; ++i) std::swap(m[i][a], m[i][b]);
    }
    return determinante;
}

int CercaIntervalloOrdinato(const double* a, int n, double x, int& l)
{
    l = 1;
    if (n < 1 || x < a[1]) return -1;
    if (x >= a[n]) {
        l = n;
        return 1;
    }
    // Doubling steps from the start bracket x, then bisection: a[lo] <= x < a[hi].
    int lo = 1, passo = 1, hi = 2;
    while (hi < n && a[hi] <= x) {
        lo = hi;
        passo *= 2;
        hi = lo + passo < n ? lo + passo : n;
    }
    while (hi - lo > 1) {
        const int mezzo = lo + (hi - lo) / 2;
        if (a[mezzo] <= x) lo = mezzo;
        else hi = mezzo;
    }
    l = lo;
    return 0;
}

double ValoreSpline(const double* t, const double* c, int n, int k, double x, int j)
{
    constexpr int kOrdineMassimo = 25;
    if (!t || !c || k < 1 || k > kOrdineMassimo || n < k || j < 0 || j >= k) return 0.0;
    // The interval t[i] <= x < t[i + 1] among k - 1 .. n - 1; the last one is closed on the right.
    int i = k - 1;
    while (i < n - 1 && t[i + 1] <= x) ++i;
    if (!(t[i + 1] > t[i])) return 0.0;
    double a[kOrdineMassimo], dm[kOrdineMassimo], dp[kOrdineMassimo];
    for (int m = 0; m < k; ++m) a[m] = c[i - k + 1 + m];
    for (int m = 1; m < k; ++m) {
        dm[m] = x - t[i + 1 - m];
        dp[m] = t[i + m] - x;
    }
    // Differencing the coefficients gives those of the derivative, one order lower each time.
    for (int d = 1; d <= j; ++d) {
        const int kmj = k - d;
        int ilo = kmj;
        for (int m = 0; m < kmj; ++m, --ilo) a[m] = (a[m + 1] - a[m]) / (dm[ilo] + dp[m + 1]) * kmj;
    }
    for (int d = j + 1; d < k; ++d) {
        const int kmj = k - d;
        int ilo = kmj;
        for (int m = 0; m < kmj; ++m, --ilo) a[m] = (a[m + 1] * dm[ilo] + a[m] * dp[m + 1]) / (dm[ilo] + dp[m + 1]);
    }
    return a[0];
}

void DividiUniforme(double a, double b, int n, double* valori)
{
    if (n < 1) {
        valori[0] = b;
        return;
    }
    const double passo = (b - a) / n;
    for (int i = 0; i < n; ++i) valori[i] = a + i * passo;
    valori[n] = b;
}

void NormalizzaNodi(double* nodi, int conta, double& u0, double& u1)
{
    if (conta < 2) return;
    const double primo = nodi[0], lunghezza = nodi[conta - 1] - nodi[0];
    if (lunghezza == 0.0) return;
    for (int i = 0; i < conta; ++i) nodi[i] = (nodi[i] - primo) / lunghezza;
    nodi[conta - 1] = 1.0;
    u0 = (u0 - primo) / lunghezza;
    u1 = (u1 - primo) / lunghezza;
}

double PuntoPiuVicino(CCurvaParametrica& oggetto, const double* punto, double& u, double& v, double* puntoOut,
                      double* du, double* dv, double* duv)
{
    if (oggetto.m_tipo == kTipoCurva) return 1e20;
    constexpr int kNodi = 100;
    constexpr int kPassate = 1000;
    const double u0 = oggetto.m_intervalloU[0], u1 = oggetto.m_intervalloU[1];
    const double v0 = oggetto.m_intervalloV[0], v1 = oggetto.m_intervalloV[1];
    auto distanza2 = [&](double a, double b) {
        double p[3];
        oggetto.PuntoInParametro(a, b, p);
        const double dx = p[0] - punto[0], dy = p[1] - punto[1], dz = p[2] - punto[2];
        return dx * dx + dy * dy + dz * dz;
    };
    double migliore = distanza2(u0, v0), bu = u0, bv = v0;
    double da = u0, aa = u1, db = v0, ab = v1;
    for (int passata = 0; passata < kPassate; ++passata) {
        const double passoU = (aa - da) / (kNodi - 1), passoV = (ab - db) / (kNodi - 1);
        const double precedente = migliore;
        for (int i = 0; i < kNodi; ++i)
            for (int j = 0; j < kNodi; ++j) {
                const double a = da + i * passoU, b = db + j * passoV;
                const double d = distanza2(a, b);
                if (d < migliore) {
                    migliore = d;
                    bu = a;
                    bv = b;
                }
            }
        if (migliore < 0.0001 || (passata > 0 && !(migliore < precedente))) break;
        // The next window: one old step around the best node, inside the ranges.
        da = std::max(u0, bu - passoU);
        aa = std::min(u1, bu + passoU);
        db = std::max(v0, bv - passoV);
        ab = std::min(v1, bv + passoV);
    }
    u = bu;
    v = bv;
    double p[3], scarto[9];
    oggetto.PuntoEDerivate(u, v, puntoOut ? puntoOut : p, du ? du : scarto, dv ? dv : scarto + 3,
                           duv ? duv : scarto + 6);
    return std::sqrt(migliore);
}

void InvertiBSpline(CCurvaBSpline& c)
{
    if (c.m_controlli) std::reverse(c.m_controlli, c.m_controlli + c.m_numeroControlli);
    if (!c.m_nodi || c.m_numeroNodi < 1) return;
    const double ultimo = c.m_nodi[c.m_numeroNodi - 1];
    std::reverse(c.m_nodi, c.m_nodi + c.m_numeroNodi);
    for (int i = 0; i < c.m_numeroNodi; ++i) c.m_nodi[i] = ultimo - c.m_nodi[i];
    if (c.m_rotture) {
        std::reverse(c.m_rotture, c.m_rotture + c.m_numeroRotture);
        for (int i = 0; i < c.m_numeroRotture; ++i) c.m_rotture[i] = ultimo - c.m_rotture[i];
    }
    const double inizio = c.m_intervalloU[0];
    c.m_intervalloU[0] = ultimo - c.m_intervalloU[1];
    c.m_intervalloU[1] = ultimo - inizio;
}

namespace {

double* CopiaValori(const double* da, int n)
{
    if (!da || n < 1) return nullptr;
    auto* a = static_cast<double*>(std::malloc(static_cast<std::size_t>(n) * sizeof(double)));
    if (a) std::memcpy(a, da, static_cast<std::size_t>(n) * sizeof(double));
    return a;
}

} // namespace

void LiberaBSpline(CCurvaBSpline& c)
{
    std::free(c.m_nodi);
    std::free(c.m_rotture);
    LiberaPuntiControllo(c.m_controlli, c.m_numeroControlli);
    c.m_nodi = c.m_rotture = nullptr;
    c.m_controlli = nullptr;
    c.m_numeroNodi = c.m_numeroRotture = c.m_numeroControlli = 0;
}

int CopiaBSpline(const CCurvaBSpline& da, CCurvaBSpline& a)
{
    a.m_tipo = da.m_tipo;
    a.m_accoppiato = da.m_accoppiato;
    std::copy(da.m_intervalloU, da.m_intervalloU + 2, a.m_intervalloU);
    std::copy(da.m_intervalloV, da.m_intervalloV + 2, a.m_intervalloV);
    a.m_nome = da.m_nome;
    a.m_oggettoAccoppiato = da.m_oggettoAccoppiato;
    a.m_profonditaMassima = da.m_profonditaMassima;
    a.m_grado = da.m_grado;
    a.m_numeroNodi = da.m_numeroNodi;
    a.m_numeroRotture = da.m_numeroRotture;
    a.m_numeroControlli = da.m_numeroControlli;
    a.m_nodi = CopiaValori(da.m_nodi, da.m_numeroNodi);
    a.m_rotture = CopiaValori(da.m_rotture, da.m_numeroRotture);
    a.m_controlli = da.m_controlli ? CreaPuntiControllo(da.m_numeroControlli, 1) : nullptr;
    if ((da.m_nodi && da.m_numeroNodi > 0 && !a.m_nodi) || (da.m_rotture && da.m_numeroRotture > 0 && !a.m_rotture)
        || (da.m_controlli && da.m_numeroControlli > 0 && !a.m_controlli)) {
        LiberaBSpline(a);
        return -1;
    }
    for (int i = 0; a.m_controlli && i < da.m_numeroControlli; ++i)
        std::memcpy(a.m_controlli[i], da.m_controlli[i], 4 * sizeof(double));
    return 0;
}

int IntersezioneRette(const double* p1, const double* p2, const double* q1, const double* q2, double* out)
{
    constexpr double kVerticale = 1e10;
    auto pendenza = [](const double* a, const double* b) {
        const double dx = b[0] - a[0];
        return dx == 0.0 ? kVerticale : (b[1] - a[1]) / dx;
    };
    const double m1 = pendenza(p1, p2), m2 = pendenza(q1, q2);
    if (m1 == m2) return -1;
    const double x = (q1[1] - p1[1] + m1 * p1[0] - m2 * q1[0]) / (m1 - m2);
    // The y of the less steep line keeps the rounding small.
    out[0] = x;
    out[1] = std::fabs(m1) <= std::fabs(m2) ? p1[1] + m1 * (x - p1[0]) : q1[1] + m2 * (x - q1[0]);
    return 0;
}

int ArcoCircolare(CCurvaBSpline& c, const double* centro, double raggio, const double* asseX, const double* asseY,
                  double inizio, double fine)
{
    const double ampiezza = fine - inizio;
    if (!std::isfinite(ampiezza) || !std::isfinite(raggio) || ampiezza == 0.0 || std::fabs(ampiezza) > 2 * std::numbers::pi + 1e-12)
        return -1;
    const int segmenti = std::clamp(static_cast<int>(std::ceil(std::fabs(ampiezza) / (std::numbers::pi / 2) - 1e-12)), 1, 4);
    const int controlli = 2 * segmenti + 1;
    const int nodi = controlli + 3;
    auto* k = static_cast<double*>(std::malloc(static_cast<std::size_t>(nodi) * sizeof(double)));
    auto* rotture = static_cast<double*>(std::malloc(2 * sizeof(double)));
    double** q = CreaPuntiControllo(controlli, 1);
    if (!k || !rotture || !q) {
        std::free(k);
        std::free(rotture);
        LiberaPuntiControllo(q, controlli);
        return -1;
    }
    k[0] = k[1] = k[2] = 0.0;
    for (int s = 1; s < segmenti; ++s) k[2 * s + 1] = k[2 * s + 2] = static_cast<double>(s) / segmenti;
    k[nodi - 3] = k[nodi - 2] = k[nodi - 1] = 1.0;
    const double passo = ampiezza / segmenti;
    const double peso = std::cos(passo / 2);
    auto metti = [&](int i, double angolo, double distanza, double w) {
        const double cx = std::cos(angolo) * distanza, sy = std::sin(angolo) * distanza;
        for (int h = 0; h < 3; ++h) q[i][h] = (centro[h] + cx * asseX[h] + sy * asseY[h]) * w;
        q[i][3] = w;
    };
    for (int s = 0; s <= segmenti; ++s) metti(2 * s, inizio + s * passo, raggio, 1.0);
    for (int s = 0; s < segmenti; ++s) metti(2 * s + 1, inizio + (s + 0.5) * passo, raggio / peso, peso);
    rotture[0] = 0.0;
    rotture[1] = 1.0;
    c.m_grado = 2;
    c.m_numeroNodi = nodi;
    c.m_nodi = k;
    c.m_numeroControlli = controlli;
    c.m_controlli = q;
    c.m_numeroRotture = 2;
    c.m_rotture = rotture;
    c.m_intervalloU[0] = 0.0;
    c.m_intervalloU[1] = 1.0;
    return 0;
}

int CaricaDaValori(CCurvaBSpline& c, const double* v, int disponibili)
{
    constexpr int kIntestazione = 5;
    if (!v || disponibili < kIntestazione) return -1;
    for (int i = 0; i < kIntestazione; ++i)
        if (!std::isfinite(v[i]) || std::fabs(v[i]) > 1e6) return -1;
    const int tipo = static_cast<int>(v[0]), grado = static_cast<int>(v[1]);
    const int nNodi = static_cast<int>(v[2]), nControlli = static_cast<int>(v[3]), nRotture = static_cast<int>(v[4]);
    if (nNodi < 0 || nControlli < 1 || nRotture < 0) return -1;
    const long long servono = kIntestazione + static_cast<long long>(nNodi) + 4LL * nControlli + 2 + 3 + nRotture;
    if (servono > disponibili) return -1;
    for (long long i = kIntestazione; i < servono; ++i)
        if (!std::isfinite(v[i])) return -1;
    CCurvaBSpline nuova;
    nuova.m_tipo = tipo;
    nuova.m_grado = grado;
    nuova.m_numeroNodi = nNodi;
    nuova.m_numeroControlli = nControlli;
    nuova.m_numeroRotture = nRotture;
    const double* p = v + kIntestazione;
    nuova.m_nodi = CopiaValori(p, nNodi);
    p += nNodi;
    const double* pesi = p;
    const double* x = pesi + nControlli;
    const double* y = x + nControlli;
    const double* z = y + nControlli;
    p = z + nControlli;
    nuova.m_intervalloU[0] = p[0];
    nuova.m_intervalloU[1] = p[1];
    p += 2 + 3;
    nuova.m_rotture = CopiaValori(p, nRotture);
    nuova.m_controlli = CreaPuntiControllo(nControlli, 1);
    if (!nuova.m_controlli || (nNodi > 0 && !nuova.m_nodi) || (nRotture > 0 && !nuova.m_rotture) || !nuova.Valida()) {
        LiberaBSpline(nuova);
        return -1;
    }
    for (int i = 0; i < nControlli; ++i) {
        const double w = pesi[i];
        double* q = nuova.m_controlli[i];
        q[0] = x[i] * w;
        q[1] = y[i] * w;
        q[2] = z[i] * w;
        q[3] = w;
    }
    c.m_tipo = nuova.m_tipo;
    c.m_grado = nuova.m_grado;
    c.m_numeroNodi = nNodi;
    c.m_nodi = nuova.m_nodi;
    c.m_numeroControlli = nControlli;
    c.m_controlli = nuova.m_controlli;
    c.m_numeroRotture = nRotture;
    c.m_rotture = nuova.m_rotture;
    c.m_intervalloU[0] = nuova.m_intervalloU[0];
    c.m_intervalloU[1] = nuova.m_intervalloU[1];
    nuova.m_nodi = nuova.m_rotture = nullptr;
    nuova.m_controlli = nullptr;
    return 0;
}

std::int32_t InFissa16(double valore)
{
    if (std::isnan(valore)) return 0;
    const double f = std::trunc(valore * 65536.0);
    if (f >= 2147483647.0) return INT32_MAX;
    if (f <= -2147483648.0) return INT32_MIN;
    return static_cast<std::int32_t>(f);
}
