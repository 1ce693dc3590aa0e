// Corrections that turn a camera picture of a work table into a true-scale top view.
#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <vector>

#include "geometry/RegoleNumeriche.h"
#include "imaging/image/CxImageZev.h"
#include "platform/core/LettoreTesto.h"

namespace {

// A cleared picture of the same size, depth, format and palette.
void VuotaComeCorrezione(const CxImageZev& sorgente, CxImage& vuota)
{
    vuota.Create(sorgente.GetWidth(), sorgente.GetHeight(), sorgente.GetBpp(), sorgente.GetType());
    if (sorgente.GetPalette() && vuota.GetPalette()) vuota.SetPalette(sorgente.GetPalette(), sorgente.GetNumColors());
}

// trunc of a real that may lie beyond the int range (a far vanishing point): clamped.
int TroncaCorrezione(double v)
{
    if (std::isnan(v)) return 0;
    if (v >= 2147483647.0) return 2147483647;
    if (v <= -2147483648.0) return -2147483647 - 1;
    return static_cast<int>(v);
}

// The nearest whole value of a real that may lie beyond the int range.
int ArrotondaCorrezione(double v)
{
    return std::isnan(v) ? 0 : TroncaCorrezione(std::floor(v + 0.5));
}

// (Vx, Vy): where the lines through points 0-1 and 2-3 meet, with the determinant kept off 0.
void PuntoDiFuga(const double* a, const double* b, double& vx, double& vy)
{
    double det = (a[1] - a[0]) * (b[3] - b[2]) - (a[3] - a[2]) * (b[1] - b[0]);
    if (std::fabs(det) < 1e-6) det += det < 0 ? -1e-6 : 1e-6;
    vy = ((a[2] - a[0]) * (b[3] - b[2]) * (b[1] - b[0]) - b[2] * (b[1] - b[0]) * (a[3] - a[2]) +
          b[0] * (a[1] - a[0]) * (b[3] - b[2])) /
         det;
    vx = -((b[2] - b[0]) * (a[3] - a[2]) * (a[1] - a[0]) - a[2] * (a[1] - a[0]) * (b[3] - b[2]) +
           a[0] * (b[1] - b[0]) * (a[3] - a[2])) /
         det;
}

// The lines through p0-p1 and p2-p3 meet (not parallel).
bool SiIncontrano(const double* x, const double* y, int i0, int i1, int i2, int i3)
{
    const double ux = x[i1] - x[i0], uy = y[i1] - y[i0], vx = x[i3] - x[i2], vy = y[i3] - y[i2];
    return std::fabs(ux * vy - uy * vx) > 1e-5;
}

bool Quasi(double a, double b)
{
    return std::fabs(a - b) < 1e-9;
}

} // namespace

bool CxImageZev::RaddrizzaProspettiva(int* xs, int* ys, int focale)
{
    if (!IsValid() || !xs || !ys) return false;
    const long W = static_cast<long>(GetWidth()), H = static_cast<long>(GetHeight());
    const double ang = NormalizzaAngolo(std::atan2(double(ys[1] - ys[0]), double(xs[1] - xs[0]))) * 57.29577951308232;
    static const int idxA[8] = {1, 2, 0, 3, 0, 1, 3, 2}, idxB[8] = {0, 1, 3, 2, 3, 0, 2, 1};
    const int* idx = (ang < 45 || ang > 315 || (ang > 135 && ang < 225)) ? idxA : idxB;
    double px[8], py[8];
    for (int i = 0; i < 8; ++i) {
        px[i] = xs[idx[i]];
        py[i] = ys[idx[i]];
    }
    if (!SiIncontrano(px, py, 0, 1, 2, 3) || !SiIncontrano(px, py, 4, 5, 6, 7)) return false;
    // P1 and P2: where the unbounded lines meet.
    auto incontro = [&](int i0, int i1, int i2, int i3, double& ix, double& iy) {
        const double ux = px[i1] - px[i0], uy = py[i1] - py[i0], vx = px[i3] - px[i2], vy = py[i3] - py[i2];
        const double t = ((px[i2] - px[i0]) * vy - (py[i2] - py[i0]) * vx) / (ux * vy - uy * vx);
        ix = px[i0] + t * ux;
        iy = py[i0] + t * uy;
    };
    double p1x, p1y, p2x, p2y;
    incontro(0, 1, 2, 3, p1x, p1y);
    incontro(4, 5, 6, 7, p2x, p2y);
    const bool capovolta = p1y < H / 2.0, specchiata = p2x < W / 2.0;
    // Pixel indices are pixel centres: mirroring takes index x to W - 1 - x.
    double xw[8], yw[8];
    for (int i = 0; i < 8; ++i) {
        xw[i] = specchiata ? W - 1 - px[i] : px[i];
        yw[i] = capovolta ? H - 1 - py[i] : py[i];
    }
    const double cx = double(W / 2), cy = double(H / 2);
    const double f = double(focale) * double(std::max(W, H)) / 36.0;
    // Stage 1 figures.
    double a[4], b[4];
    for (int i = 0; i < 4; ++i) {
        a[i] = xw[i] - cx;
        b[i] = yw[i] - cy;
    }
    double Vx, Vy;
    PuntoDiFuga(a, b, Vx, Vy);
    // A vanishing point on the centre line or at ±cy makes the formulas divide by zero: refused.
    if (Quasi(Vy, 0) || Quasi(Vy, cy) || Quasi(Vy, -cy)) return false;
    const double r = std::sqrt(f * f + Vy * Vy), x0 = cx + Vx, k = -cy * cy / Vy;
    const double D = std::fabs(Vy) * r / (Vy + cy), e = (cy + k) * D / (Vy - cy);
    // Stage 2 figures, from the stage-1 mapping of points 4..7.
    double a2[4], b2[4];
    for (int i = 0; i < 4; ++i) {
        const double aa = xw[4 + i] - cx, bb = yw[4 + i] - cy;
        if (Quasi(Vy, bb)) return false;
        a2[i] = (aa - Vx) * (Vy - cy) / (Vy - bb) + Vx;
        b2[i] = (bb + k) * D / (Vy - bb);
    }
    double Wx, Wy;
    PuntoDiFuga(a2, b2, Wx, Wy);
    if (Quasi(Wx, 0) || Quasi(Wx, cx) || Quasi(Wx, -cx)) return false;
    const double r2 = std::sqrt(f * f + Wx * Wx), k2 = -cx * cx / Wx;
    const double D2 = std::fabs(Wx) * r2 / (Wx + cx), e2 = (cx + k2) * D2 / (Wx - cx);
    if (!std::isfinite(e) || !std::isfinite(e2) || !std::isfinite(D) || !std::isfinite(D2)) return false;

    if (capovolta) Flip(false, true);
    if (specchiata) Mirror(false, true);
    CxImage n;
    VuotaComeCorrezione(*this, n);
    const int m1 = std::min(TroncaCorrezione(2 * e), static_cast<int>(H - 2));
    for (int j = 0; j < m1; ++j) {
        const double t = ((j - e) * Vy - D * k) / ((j - e) + D);
        // Nearest source pixel: truncation would shift the picture half a pixel off its corners.
        const int sr = ArrotondaCorrezione(t + cy);
        if (sr < 0 || sr >= H) continue;
        for (long i = 0; i < W; ++i) {
            const int sc = ArrotondaCorrezione((i - x0) * (Vy - t) / (Vy - cy) + x0);
            if (sc >= 0 && sc < W) n.SetPixelColor(i, j, GetPixelColor(sc, sr, true), true);
        }
    }
    // The corners stay real between the stages; only the final ones are rounded.
    double nx[4], ny[4];
    for (int p = 0; p < 4; ++p) {
        const double jp = (k - cy + yw[p]) * D / (Vy + cy - yw[p]) + e;
        const double tp = ((jp - e) * Vy - D * k) / ((jp - e) + D);
        nx[p] = (xw[p] * (Vy - cy) - (tp - cy) * x0) / (Vy - tp);
        ny[p] = jp;
    }
    const RGBQUAD nero{};
    const int m2 = std::min(TroncaCorrezione(2 * e2), static_cast<int>(W - 2));
    for (int i = 0; i < m2; ++i) {
        const double t2 = ((i - e2) * Wx - D2 * k2) / ((i - e2) + D2);
        const int sc = ArrotondaCorrezione(t2 + cx);
        if (sc < 0 || sc >= W) continue;
        for (long j = 0; j < H; ++j) {
            const int sr = ArrotondaCorrezione((j - e - Wy) * (Wx - t2) / (Wx - e2) + Wy + e);
            SetPixelColor(i, j, sr < 0 || sr >= H ? nero : n.GetPixelColor(sc, sr, true), true);
        }
    }
    for (int p = 0; p < 4; ++p) {
        const double jx = (k2 - cx + nx[p]) * D2 / (Wx + cx - nx[p]) + e2;
        const double t2p = ((jx - e2) * Wx - D2 * k2) / ((jx - e2) + D2);
        const double jy = (ny[p] - Wy - e) * (Wx - e2) / (Wx - t2p) + e + Wy;
        xs[p] = ArrotondaCorrezione(specchiata ? W - 1 - jx : jx);
        ys[p] = ArrotondaCorrezione(capovolta ? H - 1 - jy : jy);
    }
    if (capovolta) Flip(false, true);
    if (specchiata) Mirror(false, true);
    return true;
}

bool CxImageZev::CorreggiFocale(float kx, float ky)
{
    if (!IsValid() || (std::fabs(kx) < 1 && std::fabs(ky) < 1) || GetPalette()) return false;
    const long W = static_cast<long>(GetWidth()), H = static_cast<long>(GetHeight());
    const double ax = kx * 0.01 / 30, ay = ky * 0.01 / 30;
    CxImage n;
    VuotaComeCorrezione(*this, n);
    for (long j = 0; j < H; ++j)
        for (long i = 0; i < W; ++i) {
            const double xn = double(2 * i - W) / W, yn = double(2 * j - H) / H, q = xn * xn + yn * yn;
            const int sx = Arrotonda(((xn * (1 - ax * q)) + 1) * W / 2), sy = Arrotonda(((yn * (1 - ay * q)) + 1) * H / 2);
            n.SetPixelColor(i, j, GetPixelColor(sx, sy, true), true);
        }
    Transfer(n);
    return true;
}

bool CxImageZev::CorreggiProporzione(double rapporto)
{
    if (!IsValid()) return false;
    const long W = static_cast<long>(GetWidth()), H = static_cast<long>(GetHeight());
    if (rapporto > 1.001) Resample(TroncaCorrezione(W / rapporto), H, 1);
    else if (rapporto < 0.999) Resample(W, TroncaCorrezione(H * rapporto), 1);
    return true;
}

// One pass of the parallax correction along columns (colonne) or rows.
static bool CorreggiPosizioneLungo(CxImageZev& im, bool colonne, double campo, double altezza, double spessore)
{
    if (!im.IsValid()) return false;
    const long W = static_cast<long>(im.GetWidth()), H = static_cast<long>(im.GetHeight());
    const long n = colonne ? W : H, altre = colonne ? H : W;
    if (std::fabs(spessore) < 0.0002) return true;
    // A camera at height 0 or a field of 0 has no parallax to take out.
    if (altezza == 0 || campo <= 0) return true;
    const double p = campo / n, meta = campo / 2;
    CxImage nuova;
    VuotaComeCorrezione(im, nuova);
    long prossima = 0;
    for (long i = 0; i < n; ++i) {
        const double g = i * p - meta, g2 = (altezza - spessore) * g / altezza;
        const long c = TroncaCorrezione(TroncaCorrezione(meta + g2) / p);
        for (long d = prossima; d <= c && d < n; ++d)
            for (long o = 0; o < altre; ++o) {
                if (colonne) nuova.SetPixelColor(d, o, im.GetPixelColor(i, o, true), true);
                else nuova.SetPixelColor(o, d, im.GetPixelColor(o, i, true), true);
            }
        prossima = c + 1;
    }
    im.Transfer(nuova);
    return true;
}

bool CxImageZev::CorreggiPosizioneX(double campo, double altezza, double spessore)
{
    return CorreggiPosizioneLungo(*this, true, campo, altezza, spessore);
}

bool CxImageZev::CorreggiPosizioneY(double campo, double altezza, double spessore)
{
    return CorreggiPosizioneLungo(*this, false, campo, altezza, spessore);
}

bool CxImageZev::RimuoviOmbra(int lato, BYTE tolleranza, int lunghezza)
{
    if (!IsValid() || lunghezza < 1 || lato < 1 || lato > 4) return false;
    static const int passi[4][2] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}};
    return RimuoviOmbraLungo(passi[lato - 1][0], passi[lato - 1][1], tolleranza, lunghezza, true);
}

bool CxImageZev::RimuoviOmbraLungo(int dx, int dy, BYTE tolleranza, int n, bool primaSola)
{
    if (!IsValid()) return false;
    const long W = static_cast<long>(GetWidth()), H = static_cast<long>(GetHeight());
    auto vicino = [&](RGBQUAD a, RGBQUAD b) {
        return std::abs(a.rgbRed - b.rgbRed) <= tolleranza && std::abs(a.rgbGreen - b.rgbGreen) <= tolleranza &&
               std::abs(a.rgbBlue - b.rgbBlue) <= tolleranza;
    };
    // One line of the scan: along x (riga fixed) when lungoX, else along y.
    auto scandisci = [&](bool lungoX, long fissa, int d, long lato) {
        const long inizio = d > 0 ? 1 : lato - 2, fine = d > 0 ? lato - n : n;
        auto pixel = [&](long v) { return lungoX ? GetPixelColor(v, fissa, true) : GetPixelColor(fissa, v, true); };
        const RGBQUAD riferimento = pixel(inizio);
        bool dentro = true;
        for (long v = inizio + d; d > 0 ? v <= fine : v >= fine; v += d) {
            if (vicino(pixel(v), riferimento)) {
                dentro = true;
                continue;
            }
            if (!dentro) continue;
            for (int k = 0; k < n && v >= 0 && v < lato; ++k, v += d) {
                if (lungoX) SetPixelColor(v, fissa, riferimento, true);
                else SetPixelColor(fissa, v, riferimento, true);
            }
            if (primaSola) break;
            dentro = false;
        }
    };
    if (dx != 0)
        for (long y = 0; y < H; ++y) scandisci(true, y, dx, W);
    if (dy != 0)
        for (long x = 0; x < W; ++x) scandisci(false, x, dy, H);
    return true;
}

void CxImageZev::MarcaFondo(int primaRiga, int ultimaRiga, int tolleranza)
{
    if (!IsValid()) return;
    const long W = static_cast<long>(GetWidth()), H = static_cast<long>(GetHeight());
    const RGBQUAD verde{0, 255, 0, 0};
    auto media = [&](long x, bool dallAlto) {
        long s[3] = {}, conta = 0;
        for (int r = primaRiga; r <= ultimaRiga; ++r) {
            const long y = dallAlto ? H - r : r;
            const RGBQUAD c = GetPixelColor(x, y, true);
            s[0] += c.rgbRed;
            s[1] += c.rgbGreen;
            s[2] += c.rgbBlue;
            ++conta;
        }
        // No sample rows: no colour to compare with.
        if (conta == 0) return RGBQUAD{0, 0, 0, 1};
        return RGBQUAD{BYTE(s[2] / conta), BYTE(s[1] / conta), BYTE(s[0] / conta), 0};
    };
    auto vicino = [&](RGBQUAD a, RGBQUAD m) {
        return m.rgbReserved == 0 && std::abs(a.rgbRed - m.rgbRed) <= tolleranza &&
               std::abs(a.rgbGreen - m.rgbGreen) <= tolleranza && std::abs(a.rgbBlue - m.rgbBlue) <= tolleranza;
    };
    for (long x = 0; x < W; ++x) {
        const RGBQUAD m1 = media(x, true);
        for (long y = H - 1; y >= H / 2 + 1; --y)
            if (vicino(GetPixelColor(x, y, true), m1)) SetPixelColor(x, y, verde, false);
    }
    for (long x = 0; x < W; ++x) {
        const RGBQUAD m2 = media(x, false);
        for (long y = 0; y < H; ++y)
            if (vicino(GetPixelColor(x, y, true), m2)) SetPixelColor(x, y, verde, false);
    }
}

bool CxImageZev::CaricaCompensazione(const CString& percorso)
{
    if (!IsValid()) return false;
    CLettoreTesto file;
    if (!file.Apri(percorso)) return false;
    // Numbers with a point whatever the locale of the user interface.
    const CString localePrecedente = std::setlocale(LC_NUMERIC, nullptr);
    std::setlocale(LC_NUMERIC, "C");
    bool applicato = false;
    CString riga;
    int g[3] = {}, o[3] = {};
    if (file.LeggiRiga(riga) && std::sscanf(riga, "%i %i %i %i %i %i", &g[0], &g[1], &g[2], &o[0], &o[1], &o[2]) == 6) {
        if (g[0] || g[1] || g[2]) {
            GammaRGB(1 + g[0] / 256.0f, 1 + g[1] / 256.0f, 1 + g[2] / 256.0f);
            applicato = true;
        }
        if (o[0] || o[1] || o[2]) {
            ShiftRGB(o[0], o[1], o[2]);
            applicato = true;
        }
    }
    int n = 0;
    if (file.LeggiRiga(riga) && std::sscanf(riga, "%i", &n) == 1 && n >= 0) {
        std::vector<float> terne;
        // A count larger than any picture's columns is read no further than the file goes.
        while (static_cast<int>(terne.size() / 3) < n && file.LeggiRiga(riga)) {
            float r, v, b;
            if (std::sscanf(riga, "%f %f %f", &r, &v, &b) != 3) break;
            terne.insert(terne.end(), {r, v, b});
        }
        // Factors the picture refuses (fewer than its columns) are not a success.
        if (static_cast<int>(terne.size() / 3) == n)
            applicato = (n == 0 || ApplicaGuadagniColonne(n, terne.data())) || applicato;
    }
    std::setlocale(LC_NUMERIC, localePrecedente);
    return applicato;
}

bool CxImageZev::ApplicaGuadagniColonne(int n, const float* terne)
{
    if (!IsValid() || !terne) return false;
    const long W = static_cast<long>(GetWidth()), H = static_cast<long>(GetHeight());
    if (n < W) return false;
    const int passo = std::max(1, static_cast<int>(n / W));
    auto limita = [](double v) { return static_cast<BYTE>(std::clamp(v, 0.0, 255.0)); };
    long x = 0;
    for (int p = 0; p < n && x < W; p += passo, ++x) {
        double g[3] = {};
        const int fine = std::min(n, p + passo);
        for (int q = p; q < fine; ++q)
            for (int c = 0; c < 3; ++c) g[c] += terne[3 * q + c];
        for (double& v : g) v /= (fine - p);
        for (long y = 0; y < H; ++y) {
            RGBQUAD c = GetPixelColor(x, y, true);
            c.rgbRed = limita(c.rgbRed * g[0]);
            c.rgbGreen = limita(c.rgbGreen * g[1]);
            c.rgbBlue = limita(c.rgbBlue * g[2]);
            SetPixelColor(x, y, c, false);
        }
    }
    return true;
}

// One pass of the tilt correction along columns (colonne) or rows.
static bool CorreggiInclinazioneLungo(CxImageZev& im, bool colonne, double a, double b, double c)
{
    if (!im.IsValid()) return false;
    const long W = static_cast<long>(im.GetWidth()), H = static_cast<long>(im.GetHeight());
    const long n = colonne ? W : H, altre = colonne ? H : W;
    const double g = std::sqrt((a - b) * (a - b) + c * c), h = std::sqrt(b * b + c * c);
    if (std::fabs(g - h) < 0.0002) return true;
    // A table of no length or a camera on it gives no triangle: refused rather than divided by zero.
    if (a <= 0 || g <= 0 || h <= 0) return false;
    const double coseno1 = (g * g + h * h - a * a) / (2 * g * h), coseno2 = (a * a + h * h - g * g) / (2 * a * h);
    if (std::fabs(coseno1) > 1 || std::fabs(coseno2) > 1) return false;
    const double alfa = std::acos(coseno1), beta = std::acos(coseno2);
    if (std::sin(alfa / 2) == 0) return false;
    const double R = (n / 2.0) / std::sin(alfa / 2), delta = M_PI / 2 - alfa / 2;
    CxImage nuova;
    VuotaComeCorrezione(im, nuova);
    for (double q = 0; q < a; q += 1) {
        const double theta = std::atan(q * std::sin(beta) / (h - q * std::cos(beta))), phi = M_PI - theta - delta;
        const long sorgente = TroncaCorrezione(R * std::sin(theta) / std::sin(phi));
        const long destinazione = TroncaCorrezione(n * q / a);
        if (sorgente < 0 || sorgente >= n || destinazione < 0 || destinazione >= n) continue;
        for (long o = 0; o < altre; ++o) {
            if (colonne) nuova.SetPixelColor(destinazione, o, im.GetPixelColor(sorgente, o, true), true);
            else nuova.SetPixelColor(o, destinazione, im.GetPixelColor(o, sorgente, true), true);
        }
    }
    im.Transfer(nuova);
    return true;
}

bool CxImageZev::CorreggiInclinazioneX(double lunghezza, double distanza, double altezza)
{
    return CorreggiInclinazioneLungo(*this, true, lunghezza, distanza, altezza);
}

bool CxImageZev::CorreggiInclinazioneY(double lunghezza, double distanza, double altezza)
{
    return CorreggiInclinazioneLungo(*this, false, lunghezza, distanza, altezza);
}

bool CxImageZev::DeformaInQuadrilatero(const int* xs, const int* ys, int divisore)
{
    // A divisor of 0 would divide every corner by zero: refused.
    if (!IsValid() || !xs || !ys || divisore == 0) return false;
    const long W = static_cast<long>(GetWidth()), H = static_cast<long>(GetHeight());
    double px[4], py[4];
    for (int i = 0; i < 4; ++i) {
        px[i] = static_cast<double>((W - 1) * static_cast<long long>(xs[i]) / divisore);
        py[i] = static_cast<double>((H - 1) * static_cast<long long>(ys[i]) / divisore);
    }
    auto pendenza = [](double dx, double dy) {
        if (dx == 0) return dy >= 0 ? 1e10 : -1e10;
        return std::clamp(dy / dx, -1e10, 1e10);
    };
    CxImage nuova;
    VuotaComeCorrezione(*this, nuova);
    for (long j = 0; j < H; ++j) {
        const double fj = double(j) / H;
        // Points at fraction j / H along P0→P3 and P1→P2.
        const double ax = px[0] + Arrotonda((px[3] - px[0]) * fj), ay = py[0] + Arrotonda((py[3] - py[0]) * fj);
        const double bx = px[1] + Arrotonda((px[2] - px[1]) * fj), by = py[1] + Arrotonda((py[2] - py[1]) * fj);
        const double m1 = pendenza(bx - ax, by - ay);
        for (long k = 0; k < W; ++k) {
            const double fk = double(k) / W;
            const double cx = px[0] + Arrotonda((px[1] - px[0]) * fk), cy = py[0] + Arrotonda((py[1] - py[0]) * fk);
            const double dx = px[3] + Arrotonda((px[2] - px[3]) * fk), dy = py[3] + Arrotonda((py[2] - py[3]) * fk);
            const double m2 = pendenza(dx - cx, dy - cy);
            if (m1 == m2) continue;
            // Intersection of y = ay + m1 (x - ax) and y = cy + m2 (x - cx).
            const double x = (cy - ay + m1 * ax - m2 * cx) / (m1 - m2), y = ay + m1 * (x - ax);
            if (!std::isfinite(x) || !std::isfinite(y)) continue;
            const int tx = Arrotonda(x), ty = Arrotonda(y);
            for (int u = 0; u < 2; ++u)
                for (int v = 0; v < 2; ++v)
                    if (IsInside(k + u, j + v) && nuova.IsInside(tx + u, ty + v))
                        nuova.SetPixelColor(tx + u, ty + v, GetPixelColor(k + u, j + v, true), true);
        }
    }
    Transfer(nuova);
    return true;
}
