#include "arcweave/TabulazioneQuadratica.h"

#include <cmath>
#include <memory>

namespace {

constexpr double kScartoFine = 1e-7;
constexpr int kCampioni = kCampioniScostamento;
// Bound on the rounding of the general path's evaluation and distance, and of the estimate here,
// in units of the coordinates' size: thousands of times what they can reach.
constexpr double kErroreRelativo = 0x1p-40;
// Below this the general path's distance may underflow to 0: such tests are sampled exactly.
constexpr double kErroreAssoluto = 1e-50;
constexpr double kCordaMinima = 1e-100;
constexpr int kSpanLocali = 32;

// n + 3 knots: 0, 0, 0, j / (n - 2) for j = 1 ... n - 3, 1, 1, 1, each interior one j times
// the reciprocal.
void NodiQuadratici(int n, double* nodi)
{
    for (int i = 0; i < 3; ++i) {
        nodi[i] = 0.0;
        nodi[n + 2 - i] = 1.0;
    }
    const double reciproco = 1.0 / ((n - 3) + 1);
    for (int j = 1; j <= n - 3; ++j) nodi[2 + j] = j * reciproco;
}

struct Punto2 {
    double x, y;
};

class Tabulazione
{
public:
    Tabulazione(int n, const double* xy, double passo, double scala) : m_n(n), m_xy(xy), m_passo(passo)
    {
        const int nodi = n + 3, span = n - 2;
        if (n <= kSpanLocali) {
            m_nodi = m_nodiLocali;
            m_coefficienti = m_coefficientiLocali;
        } else {
            m_memoria.reset(new double[static_cast<std::size_t>(nodi) + 6 * static_cast<std::size_t>(span)]);
            m_nodi = m_memoria.get();
            m_coefficienti = m_memoria.get() + nodi;
        }
        NodiQuadratici(n, m_nodi);
        // Each piece as a + b w + c w^2 in w = u - its first knot, for the estimates only.
        for (int s = 2; s <= n - 1; ++s) {
            const double u0 = m_nodi[s], u1 = m_nodi[s + 1], h = u1 - u0;
            const Punto2 p0 = PuntoNelloSpan(s, u0), pm = PuntoNelloSpan(s, u0 + h / 2), p1 = PuntoNelloSpan(s, u1);
            double* c = m_coefficienti + 6 * (s - 2);
            c[4] = 2 * (p0.x - 2 * pm.x + p1.x) / (h * h);
            c[5] = 2 * (p0.y - 2 * pm.y + p1.y) / (h * h);
            c[2] = (p1.x - p0.x) / h - c[4] * h;
            c[3] = (p1.y - p0.y) / h - c[5] * h;
            c[0] = p0.x;
            c[1] = p0.y;
        }
        // Everything the general path rounds scales with the coordinates and, through the
        // parameter, with the curve's speed, which grows with the number of pieces.
        m_errore = kErroreRelativo * scala * (n + 4);
    }

    int Tabula(double* out)
    {
        m_out = out;
        m_conta = 0;
        const Punto2 a = Punto(0.0), b = Punto(1.0);
        Suddividi(0.0, 1.0, a, b, 0);
        Emetti(b);
        return m_conta;
    }

private:
    // The general evaluation with the same operations in the same order: the parameter kept
    // inside [0, 1 - 1e-7], the piece found among the knots, the basis by the triangular scheme,
    // the weighted sum from 0 divided by the sum of the weights (all 1).
    static double Limita(double u)
    {
        if (u < 0.0) u = 0.0;
        else if (u > 1.0) u = 1.0 - kScartoFine;
        if (u >= 1.0 - kScartoFine) u = 1.0 - kScartoFine;
        return u;
    }

    // The last knot index s in [2, n - 1] with knot[s] <= u, as a binary search finds it.
    int Span(double u) const
    {
        int s = 2 + static_cast<int>(u * (m_n - 2));
        if (s > m_n - 1) s = m_n - 1;
        if (s < 2) s = 2;
        while (s < m_n - 1 && m_nodi[s + 1] <= u) ++s;
        while (s > 2 && m_nodi[s] > u) --s;
        return s;
    }

    static double Rapporto(double numeratore, double den)
    {
        // x / 1 is x exactly: the division is saved where the knots are 0 and 1.
        return den == 1.0 ? numeratore : numeratore / den;
    }

    Punto2 PuntoNelloSpan(int s, double u) const
    {
        const double* k = m_nodi;
        double den = k[s + 1] - k[s];
        const double a = den != 0.0 ? Rapporto(u - k[s], den) : 0.0;
        double N0 = a * 1.0;
        double N1 = (1.0 - a) * 1.0 + 0.0;
        den = k[s + 1] - k[s - 1];
        const double a1 = den != 0.0 ? Rapporto(u - k[s - 1], den) : 0.0;
        const double N2 = (1.0 - a1) * N1 + 0.0;
        N1 = a1 * N1;
        den = k[s + 2] - k[s];
        const double a2 = den != 0.0 ? Rapporto(u - k[s], den) : 0.0;
        N1 = (1.0 - a2) * N0 + N1;
        N0 = a2 * N0;
        const double* q0 = m_xy + 2 * (s - 2);
        const double sx = ((0.0 + N2 * q0[0]) + N1 * q0[2]) + N0 * q0[4];
        const double sy = ((0.0 + N2 * q0[1]) + N1 * q0[3]) + N0 * q0[5];
        const double w = ((0.0 + N2 * 1.0) + N1 * 1.0) + N0 * 1.0;
        return {Rapporto(sx, w), Rapporto(sy, w)};
    }

    Punto2 Punto(double u) const
    {
        u = Limita(u);
        return PuntoNelloSpan(Span(u), u);
    }

    Punto2 Stima(int s, double u) const
    {
        const double* c = m_coefficienti + 6 * (s - 2);
        const double w = u - m_nodi[s];
        return {c[0] + w * (c[2] + w * c[4]), c[1] + w * (c[3] + w * c[5])};
    }

    void Emetti(const Punto2& p)
    {
        m_out[2 * m_conta] = p.x;
        m_out[2 * m_conta + 1] = p.y;
        ++m_conta;
    }

    void Suddividi(double t0, double t1, const Punto2& a, const Punto2& b, int profondita)
    {
        if (profondita < kProfonditaPredefinita && !Piatto(t0, t1, a, b)) {
            const double mezzo = t0 + (t1 - t0) / 2.0;
            const Punto2 m = Punto(mezzo);
            Suddividi(t0, mezzo, a, m, profondita + 1);
            Suddividi(mezzo, t1, m, b, profondita + 1);
            return;
        }
        Emetti(a);
    }

    // What the general path's flatness test answers. The general path measures the ten samples
    // against the line through the ends with the line-distance routine; a sample farther than
    // passo fails the interval. Here a distance is only estimated, and trusted where it lies
    // farther from passo than the error bound of both computations.
    bool Piatto(double t0, double t1, const Punto2& a, const Punto2& b) const
    {
        // Ends that coincide make every distance 0 in the general routine.
        if (a.x == b.x && a.y == b.y) return true;
        const double dx = b.x - a.x, dy = b.y - a.y;
        // The chord's length L lies between L1 / sqrt(2) and L1.
        const double L1 = std::fabs(dx) + std::fabs(dy);
        if (!(L1 >= kCordaMinima)) return PiattoEsatto(t0, t1, a, b);
        const double u0 = Limita(t0), u1 = Limita(t1);
        const double dt = (t1 - t0) / (kCampioni - 1);
        const int s = Span(u0);
        if (u1 <= m_nodi[s + 1]) {
            // One parabola between the ends: its distance from their line is c x (t - t0)(t - t1),
            // largest at the fourth or fifth sample. Compared times L, which saves two divisions;
            // the bounds on L decide most tests without the square root.
            const double* c = m_coefficienti + 6 * (s - 2);
            const double D = u1 - u0;
            const double g4 = 4 * dt * (D - 4 * dt), g5 = 5 * dt * (D - 5 * dt);
            const double stima = std::fabs(c[4] * dy - c[5] * dx) * (g4 > g5 ? g4 : g5);
            const double H = (std::fabs(c[4]) + std::fabs(c[5])) * D * D;
            const auto errore = [&](double L) {
                return (m_errore + kErroreAssoluto) * L + kErroreRelativo * (L + H) * (2 * L + H);
            };
            const double erroreMassimo = errore(L1);
            if (stima - erroreMassimo > m_passo * L1) return false;
            if (stima + erroreMassimo <= m_passo * L1 * 0.7071) return true;
            const double L = std::sqrt(dx * dx + dy * dy);
            const double e = errore(L), soglia = m_passo * L;
            if (stima - e > soglia) return false;
            if (stima + e <= soglia) return true;
            return PiattoEsatto(t0, t1, a, b);
        }
        // Across knots: each sample estimated on its own piece, again times L.
        const double L = std::sqrt(dx * dx + dy * dy);
        bool incerto = false;
        double t = t0;
        int span = s;
        const double erroreFisso = (m_errore + kErroreAssoluto) * L, soglia = m_passo * L;
        for (int i = 1; i < kCampioni - 1; ++i) {
            t = t + dt;
            const double u = Limita(t);
            while (span < m_n - 1 && m_nodi[span + 1] <= u) ++span;
            const Punto2 p = Stima(span, u);
            const double px = p.x - a.x, py = p.y - a.y;
            const double d = std::fabs(px * dy - py * dx);
            const double R = std::fabs(px) + std::fabs(py);
            const double errore = erroreFisso + kErroreRelativo * (L + R) * (2 * L + R);
            if (d - errore > soglia) return false;
            if (!(d + errore <= soglia)) incerto = true;
        }
        return incerto ? PiattoEsatto(t0, t1, a, b) : true;
    }

    // The general path's own test: the ten samples at the parameters it steps through.
    bool PiattoEsatto(double t0, double t1, const Punto2& a, const Punto2& b) const
    {
        double punti[3 * kCampioni];
        const double dt = (t1 - t0) / (kCampioni - 1);
        double t = t0;
        for (int i = 0; i < kCampioni; ++i) {
            const Punto2 p = i == 0 ? a : i == kCampioni - 1 ? b : Punto(t);
            punti[3 * i] = p.x;
            punti[3 * i + 1] = p.y;
            punti[3 * i + 2] = 0.0;
            t = i == kCampioni - 2 ? t1 : t + dt;
        }
        int piatto = 0;
        CCurvaParametrica::VerificaScostamento(m_passo, kCampioni, punti, &piatto);
        return piatto != 0;
    }

    int m_n;
    const double* m_xy;
    double m_passo;
    double m_errore = 0.0;
    double* m_nodi = nullptr;
    double* m_coefficienti = nullptr;
    double m_nodiLocali[kSpanLocali + 3];
    double m_coefficientiLocali[6 * kSpanLocali];
    std::unique_ptr<double[]> m_memoria;
    double* m_out = nullptr;
    int m_conta = 0;
};

} // namespace

bool TabulaQuadraticaUniforme(int n, const double* xy, double passo, int* conta, double* out)
{
    if (n < 3 || !(passo > 0.0)) return false;
    double scala = 0.0;
    for (int i = 0; i < 2 * n; ++i) {
        const double v = std::fabs(xy[i]);
        if (!(v <= kTabulazioneQuadraticaMassimo)) return false;
        if (v > scala) scala = v;
    }
    Tabulazione tabulazione(n, xy, passo, scala);
    *conta = tabulazione.Tabula(out);
    return true;
}

CurvaQuadraticaGenerale::CurvaQuadraticaGenerale(int n, const double* xy)
{
    // One or two control points cannot carry a quadratic: the degree drops to what they carry.
    const int grado = n >= 3 ? 2 : n - 1;
    m_nodi.resize(static_cast<std::size_t>(n) + grado + 1);
    if (grado == 2) {
        NodiQuadratici(n, m_nodi.data());
    } else {
        for (int i = 0; i <= grado; ++i) {
            m_nodi[i] = 0.0;
            m_nodi[n + grado - i] = 1.0;
        }
    }
    m_curva.m_controlli = CreaPuntiControllo(n, 1);
    if (!m_curva.m_controlli) return;
    for (int i = 0; i < n; ++i) {
        double* q = m_curva.m_controlli[i];
        q[0] = xy[2 * i];
        q[1] = xy[2 * i + 1];
        q[2] = 0.0;
        q[3] = 1.0;
    }
    m_curva.m_grado = grado;
    m_curva.m_numeroNodi = static_cast<int>(m_nodi.size());
    m_curva.m_nodi = m_nodi.data();
    m_curva.m_numeroRotture = 2;
    m_curva.m_rotture = m_rotture;
    m_curva.m_numeroControlli = n;
    m_curva.m_intervalloU[0] = 0.0;
    m_curva.m_intervalloU[1] = 1.0;
}

CurvaQuadraticaGenerale::~CurvaQuadraticaGenerale()
{
    LiberaPuntiControllo(m_curva.m_controlli, m_curva.m_numeroControlli);
}

double* TabulaQuadraticaGenerale(int n, const double* xy, double passo, int* conta)
{
    *conta = 0;
    CurvaQuadraticaGenerale curva(n, xy);
    return curva.Curva() ? curva.Curva()->TabulaCurva(passo, nullptr, conta) : nullptr;
}
