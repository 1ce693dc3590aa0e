// Scan lines that turn runs of set pixels into segments, and point-list simplification.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "geometry/ClassificazionePunti.h"
#include "geometry/RegoleNumeriche.h"
#include "imaging/raster/CZevBitmap.h"

void CZevBitmap::RecordSegmento(int primo, int ultimo, int& conta, POINT* punti) const
{
    int x = 0, y = 0;
    CoordinateDaIndice(primo, x, y);
    punti[conta++] = POINT{x, y};
    CoordinateDaIndice(ultimo, x, y);
    punti[conta++] = POINT{x, y};
}

// The scan-line operations stop before a run would not fit, so an odd capacity is never overrun.
int CZevBitmap::TratteggioOrizzontale(int passo, int capacita, POINT* punti)
{
    if (!Caricata() || !punti) return 0;
    passo = std::max(passo, 1);
    int conta = 0;
    for (int y = 0; y < m_altezza; y += passo) {
        const BYTE* r = m_pixel + m_tabellaRighe[y];
        for (int x = 1; x <= m_larghezza - 2; ++x) {
            if (!r[x] || r[x - 1]) continue;
            const int inizio = x;
            while (x + 1 <= m_larghezza - 2 && r[x + 1]) ++x;
            if (r[x + 1]) continue;
            if (conta + 2 > capacita) return conta;
            RecordSegmento(m_tabellaRighe[y] + inizio, m_tabellaRighe[y] + x, conta, punti);
            if (conta >= capacita) return conta;
        }
    }
    return conta;
}

int CZevBitmap::TratteggioVerticale(int passo, int capacita, POINT* punti)
{
    if (!Caricata() || !punti) return 0;
    passo = std::max(passo, 1);
    int conta = 0;
    for (int x = 0; x < m_larghezza; x += passo) {
        auto b = [&](int y) { return m_pixel[m_tabellaRighe[y] + x] != 0; };
        int inizio = -1;
        for (int y = 1; y <= m_altezza - 3; ++y) {
            if (b(y) && !b(y - 1)) inizio = y;
            if (b(y) && !b(y + 1) && inizio >= 0) {
                if (conta + 2 > capacita) return conta;
                RecordSegmento(m_tabellaRighe[inizio] + x, m_tabellaRighe[y] + x, conta, punti);
                inizio = -1;
                if (conta >= capacita) return conta;
            }
        }
    }
    return conta;
}

bool CZevBitmap::SegmentiLungoLinea(int x1, int y1, int x2, int y2, int& conta, int capacita, POINT* punti)
{
    if (!Caricata() || !punti) return false;
    const int dx = x2 - x1, dy = y2 - y1;
    const bool maggioreX = std::abs(dx) >= std::abs(dy);
    const int d = maggioreX ? dx : dy, minore = maggioreX ? dy : dx;
    const int passi = std::abs(d);
    int primo = -1, ultimo = -1;
    for (int i = 0; i < passi; ++i) {
        const long long spostamento = d > 0 ? i : -i;
        const int m = static_cast<int>(spostamento * minore / d);
        const int x = maggioreX ? x1 + static_cast<int>(spostamento) : x1 + m;
        const int y = maggioreX ? y1 + m : y1 + static_cast<int>(spostamento);
        const bool dentro = x >= 0 && x < m_larghezza && y >= 0 && y < m_altezza;
        const int p = dentro ? m_tabellaRighe[y] + x : -1;
        if (dentro && m_pixel[p]) {
            if (primo < 0) primo = p;
            ultimo = p;
            continue;
        }
        if (primo >= 0) {
            if (conta + 2 > capacita) return false;
            RecordSegmento(primo, ultimo, conta, punti);
            primo = -1;
            if (conta >= capacita) return false;
        }
    }
    return true;
}

// The count of points written; when the capacity is reached the runs found so far are kept
// and counted (capacity reached: the count equals it, or leaves no room for one more run).
int CZevBitmap::TratteggioInclinato(double spaziatura, double angolo, int capacita, POINT* punti)
{
    if (!Caricata() || !punti) return 0;
    const double cx = m_larghezza / 2.0, cy = m_altezza / 2.0;
    const double R = std::sqrt(cx * cx + cy * cy) + 2;
    const double alfa = NormalizzaAngolo(-angolo * PI_GRECO / 180.0);
    const double dx = std::cos(alfa), dy = std::sin(alfa);
    const double nx = std::cos(alfa + MEZZO_PI), ny = std::sin(alfa + MEZZO_PI);
    const double passo = std::max(spaziatura, 1.0);
    double s = 1;
    int conta = 0;
    for (double t = -R; t < R; t += passo) {
        const double ox = cx + t * nx, oy = cy + t * ny;
        double xa = ox - R * s * dx, ya = oy - R * s * dy, xb = ox + R * s * dx, yb = oy + R * s * dy;
        s = -s;
        if (!ClipSegmentoRettangolo(&xa, &ya, &xb, &yb, 1, 1, m_larghezza - 2, m_altezza - 2)) continue;
        if (!SegmentiLungoLinea(static_cast<int>(xa), static_cast<int>(ya), static_cast<int>(xb), static_cast<int>(yb), conta, capacita, punti))
            return conta;
    }
    return conta;
}

namespace {

bool ESeparatore(const POINT& p)
{
    return p.x == CZevBitmap::Separatore && p.y == CZevBitmap::Separatore;
}

double DistanzaDaRetta(const POINT& a, const POINT& b, const POINT& p)
{
    const double vx = b.x - a.x, vy = b.y - a.y;
    const double l = std::sqrt(vx * vx + vy * vy);
    if (l == 0) return std::hypot(p.x - a.x, p.y - a.y);
    return std::fabs(vx * (p.y - a.y) - vy * (p.x - a.x)) / l;
}

} // namespace

int CZevBitmap::SemplificaPunti(int n, POINT* punti)
{
    if (!punti || n <= 0) return 0;
    int inizio = 0;
    while (inizio < n) {
        int fine = inizio;
        while (fine < n && !ESeparatore(punti[fine])) ++fine;
        int ultimo = fine - 1;
        if (fine - inizio > 3) {
            for (int k = inizio; k < ultimo - 1; ++k) {
                if (DistanzaDaRetta(punti[k], punti[k + 2], punti[k + 1]) >= 0.5) continue;
                int j = ultimo;
                for (int i = k + 4; i <= ultimo; ++i)
                    if (DistanzaDaRetta(punti[k], punti[k + 2], punti[i]) > 0.5) {
                        j = i;
                        break;
                    }
                const int tolti = j - 2 - k;
                if (tolti <= 0) continue;
                std::copy(punti + j - 1, punti + n, punti + k + 1);
                n -= tolti;
                fine -= tolti;
                ultimo -= tolti;
            }
        }
        inizio = fine + 1;
    }
    return n;
}
