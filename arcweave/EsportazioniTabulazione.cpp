// Tabulation, Bezier and circle-fit exports.
#include "arcweave/Arcweave.h"

#include <cmath>
#include <memory>
#include <vector>

#include "arcweave/CCurvaBSpline.h"
#include "arcweave/CCurvaBezier.h"

namespace {

constexpr int kIterazioniCerchio = 100;
constexpr double kSogliaCerchio = 1e-6;
constexpr double kAllineamentoRelativo = 1e-9;

struct PuntiTabulati {
    double* punti = nullptr;
    ~PuntiTabulati() { CCurvaParametrica::LiberaPunti(punti); }
};

struct ControlliBSpline {
    double** controlli = nullptr;
    int conta = 0;
    ~ControlliBSpline() { LiberaPuntiControllo(controlli, conta); }
};

short VerificaArgomenti(short n, const double* xy, double step, const int* nOut, const double* out)
{
    if (n < 1 || !xy || !nOut || !out) return kArcweaveNumeroErrato;
    if (!(step > 0.0)) return kArcweaveTolleranzaErrata;
    return kArcweaveRiuscito;
}

short ScriviPunti(const double* punti, int k, int* nOut, double* out)
{
    if (!punti || k < 1 || k > kArcweaveMassimoPunti) return kArcweaveMemoriaEsaurita;
    *nOut = k;
    for (int i = 0; i < k; ++i) {
        out[2 * i] = punti[3 * i];
        out[2 * i + 1] = punti[3 * i + 1];
    }
    return kArcweaveRiuscito;
}

short TabulaBSplineQuadratica(short n, const double* xy, double step, int* nOut, double* out)
{
    // One or two control points cannot carry a quadratic: the degree drops to what they carry.
    const int grado = n >= 3 ? 2 : n - 1;
    std::vector<double> nodi(static_cast<std::size_t>(n) + grado + 1);
    if (grado == 2) {
        for (int i = 0; i < 3; ++i) {
            nodi[i] = 0.0;
            nodi[n + 2 - i] = 1.0;
        }
        const double reciproco = 1.0 / ((n - 3) + 1);
        for (int j = 1; j <= n - 3; ++j) nodi[2 + j] = j * reciproco;
    } else {
        for (int i = 0; i <= grado; ++i) {
            nodi[i] = 0.0;
            nodi[n + grado - i] = 1.0;
        }
    }
    double rotture[2] = {0.0, 1.0};

    ControlliBSpline controlli;
    controlli.controlli = CreaPuntiControllo(n, 1);
    if (!controlli.controlli) return kArcweaveMemoriaEsaurita;
    controlli.conta = n;
    for (int i = 0; i < n; ++i) {
        double* q = controlli.controlli[i];
        q[0] = xy[2 * i];
        q[1] = xy[2 * i + 1];
        q[2] = 0.0;
        q[3] = 1.0;
    }

    CCurvaBSpline curva;
    curva.m_grado = grado;
    curva.m_numeroNodi = static_cast<int>(nodi.size());
    curva.m_nodi = nodi.data();
    curva.m_numeroRotture = 2;
    curva.m_rotture = rotture;
    curva.m_numeroControlli = n;
    curva.m_controlli = controlli.controlli;
    curva.m_intervalloU[0] = 0.0;
    curva.m_intervalloU[1] = 1.0;

    int k = 0;
    PuntiTabulati tabulati;
    tabulati.punti = curva.TabulaCurva(step, nullptr, &k);
    return ScriviPunti(tabulati.punti, k, nOut, out);
}

bool CreaBezier(short n, const double* xy, CCurvaBezier& curva)
{
    if (curva.ImpostaGrado(n - 1) != 0) return false;
    for (int i = 0; i < n; ++i) {
        double* c = curva.Controllo(i);
        c[0] = xy[2 * i];
        c[1] = xy[2 * i + 1];
        c[2] = 0.0;
    }
    curva.m_intervalloU[0] = 0.0;
    curva.m_intervalloU[1] = 1.0;
    return true;
}

// No circle passes through points that all coincide or all lie on one line.
bool PuntiDegeneri(int n, const double* x, const double* y, double mx, double my)
{
    double raggio = 0.0, dx = 0.0, dy = 0.0;
    for (int i = 0; i < n; ++i) {
        const double d = std::hypot(x[i] - mx, y[i] - my);
        if (d > raggio) {
            raggio = d;
            dx = x[i] - mx;
            dy = y[i] - my;
        }
    }
    if (!(raggio > 0.0)) return true;
    dx /= raggio;
    dy /= raggio;
    for (int i = 0; i < n; ++i)
        if (std::fabs((x[i] - mx) * dy - (y[i] - my) * dx) > kAllineamentoRelativo * raggio) return false;
    return true;
}

} // namespace

ARCWEAVE_API short TabulaArcweave(short n, const double* xy, double step, int* nOut, double* out)
{
    const short stato = VerificaArgomenti(n, xy, step, nOut, out);
    if (stato != kArcweaveRiuscito) return stato;
    try {
        return TabulaBSplineQuadratica(n, xy, step, nOut, out);
    } catch (...) {
        return kArcweaveMemoriaEsaurita;
    }
}

ARCWEAVE_API short TabulaArcweave2(short n, const double* xy, double step, int* nOut, double* out)
{
    const short stato = VerificaArgomenti(n, xy, step, nOut, out);
    if (stato != kArcweaveRiuscito) return stato;
    if (n > kArcweaveMassimoPuntiBezier) return kArcweaveNumeroErrato;
    try {
        CCurvaBezier curva;
        if (!CreaBezier(n, xy, curva)) return kArcweaveNumeroErrato;
        int k = 0;
        PuntiTabulati tabulati;
        tabulati.punti = curva.TabulaBordo(step, 0.0, 1.0, 0.0, 1.0, nullptr, &k);
        return ScriviPunti(tabulati.punti, k, nOut, out);
    } catch (...) {
        return kArcweaveMemoriaEsaurita;
    }
}

ARCWEAVE_API short PuntoSuBezier(short n, const double* xy, double t, double* point)
{
    if (n < 1 || n > kArcweaveMassimoPuntiBezier || !xy || !point) return kArcweaveNumeroErrato;
    CCurvaBezier curva;
    if (!CreaBezier(n, xy, curva)) return kArcweaveNumeroErrato;
    curva.PuntoInParametro(t, 0.0, point);
    return kArcweaveRiuscito;
}

ARCWEAVE_API int CerchioMinimiQuadrati(int n, const double* x, const double* y, double* cx, double* cy, double* r)
{
    if (n < 4 || !x || !y || !cx || !cy || !r) return -2;
    double mx = 0.0, my = 0.0;
    for (int i = 0; i < n; ++i) {
        if (!std::isfinite(x[i]) || !std::isfinite(y[i])) return -2;
        mx += x[i];
        my += y[i];
    }
    mx /= n;
    my /= n;
    if (PuntiDegeneri(n, x, y, mx, my)) return -2;

    double a = mx, b = my, raggio = 0.0;
    int risultato = -1;
    for (int iterazione = 0; iterazione < kIterazioniCerchio; ++iterazione) {
        const double a0 = a, b0 = b;
        double S = 0.0, Sa = 0.0, Sb = 0.0;
        for (int i = 0; i < n; ++i) {
            const double dx = x[i] - a, dy = y[i] - b;
            const double l = std::sqrt(dx * dx + dy * dy);
            if (l > kSogliaCerchio) {
                S += l;
                Sa -= dx / l;
                Sb -= dy / l;
            }
        }
        S /= n;
        Sa /= n;
        Sb /= n;
        a = mx + S * Sa;
        b = my + S * Sb;
        raggio = S;
        if (std::fabs(a - a0) <= kSogliaCerchio && std::fabs(b - b0) <= kSogliaCerchio) {
            risultato = iterazione;
            break;
        }
    }
    *cx = a;
    *cy = b;
    *r = raggio;
    return risultato;
}
