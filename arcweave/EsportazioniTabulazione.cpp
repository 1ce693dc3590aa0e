// Tabulation, Bezier and circle-fit exports.
#include "arcweave/Arcweave.h"

#include <cmath>
#include <memory>
#include <vector>

#include "arcweave/CCurvaBezier.h"
#include "arcweave/TabulazioneQuadratica.h"

namespace {

constexpr int kIterazioniCerchio = 100;
constexpr double kSogliaCerchio = 1e-6;
constexpr double kAllineamentoRelativo = 1e-9;

struct PuntiTabulatiTabulazione {
    double* punti = nullptr;
    ~PuntiTabulatiTabulazione() { CCurvaParametrica::LiberaPunti(punti); }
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
        if (TabulaQuadraticaUniforme(n, xy, step, nOut, out)) return kArcweaveRiuscito;
        int k = 0;
        PuntiTabulatiTabulazione tabulati;
        tabulati.punti = TabulaQuadraticaGenerale(n, xy, step, &k);
        return ScriviPunti(tabulati.punti, k, nOut, out);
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
        PuntiTabulatiTabulazione tabulati;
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
