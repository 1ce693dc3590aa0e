#include "geometry/DisegnoClippato.h"

#include <algorithm>
#include <cmath>
#include <climits>
#include <cstdint>
#include <cstring>

#include "geometry/CPenna.h"
#include "geometry/RegoleNumeriche.h"
#include "platform/gdi/CDC.h"

namespace {

constexpr double CINQUE_MEZZI_PI = 7.853981633974483;
constexpr double TRE_MEZZI_PI = 4.71238898038469;
// A polyline of more points than this is drawn with a coarser step: only a caller's bad step gets there.
constexpr double PUNTI_MASSIMI_ARCO = 1e6;

// The one buffer every polyline is built in; not reentrant.
POINT g_punti[PUNTI_POLILINEA];

struct Evento
{
    double angolo;
    int chiude;
};

int Tronca(double v)
{
    if (!(v == v)) return 0;
    if (v >= 2147483647.0) return INT_MAX;
    if (v <= -2147483648.0) return INT_MIN;
    return static_cast<int>(v);
}

double Coseno(double v) { return std::clamp(v, -1.0, 1.0); }

// A repaint draws the same radii and angles again and again (the arcs of a drawing share their ends
// and steps): what std::cos, std::sin and std::atan give for them is kept per thread, by the bits of
// the argument. An empty slot holds a NaN's bits, which no finite argument has.
constexpr uint64_t MEMORIA_VUOTA = 0x7FF8000000000001ull;
constexpr int BIT_MEMORIA_TRIGONOMETRICA = 6;

inline uint64_t BitDi(double v)
{
    uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

inline size_t PostoInMemoria(uint64_t bit) { return static_cast<size_t>((bit * 0x9E3779B97F4A7C15ull) >> (64 - BIT_MEMORIA_TRIGONOMETRICA)); }

struct CosenoSenoNoti
{
    uint64_t angolo = MEMORIA_VUOTA;
    double coseno = 0, seno = 0;
};

void CosenoSeno(double angolo, double& coseno, double& seno)
{
    thread_local CosenoSenoNoti memoria[1 << BIT_MEMORIA_TRIGONOMETRICA];
    const uint64_t bit = BitDi(angolo);
    CosenoSenoNoti& m = memoria[PostoInMemoria(bit)];
    if (m.angolo != bit) {
        m.angolo = bit;
        m.coseno = std::cos(angolo);
        m.seno = std::sin(angolo);
    }
    coseno = m.coseno;
    seno = m.seno;
}

struct PassoNoto
{
    uint64_t raggio = MEMORIA_VUOTA;
    double passo = 0;
};

// The angle step of a polyline whose chords stay within half a pixel of a circle of radius R > 0.5.
double PassoDelRaggio(double R)
{
    thread_local PassoNoto memoria[1 << BIT_MEMORIA_TRIGONOMETRICA];
    const uint64_t bit = BitDi(R);
    PassoNoto& m = memoria[PostoInMemoria(bit)];
    if (m.raggio != bit) {
        const double D = R - 0.5;
        // R² − D² written as (R − D)(R + D): the difference of squares would cancel out for large radii.
        m.raggio = bit;
        m.passo = std::atan(std::sqrt(0.5 * (R + D)) / D);
    }
    return m.passo;
}

struct PennaCorrente
{
    int larghezza = 1;
    DWORD stile = PS_SOLID;
};

PennaCorrente LeggiPennaCorrente(CDC* dc)
{
    PennaCorrente p;
    LOGPEN lp{};
    if (dc->PennaSelezionata(lp)) {
        p.larghezza = lp.lopnWidth.x;
        p.stile = lp.lopnStyle;
    }
    return p;
}

bool SfondoDaRipassare(CDC* dc) { return dc->GetBkMode() == OPAQUE && dc->GetROP2() == R2_COPYPEN; }

// Draws with the current pen, first laying the pen's width in the background colour under it when
// asked, so the gaps of a styled pen show the background on an opaque surface.
template <class Disegno1, class Disegno2>
void DisegnaConSfondo(CDC* dc, bool ripassa, int larghezza, Disegno1 primo, Disegno2 secondo)
{
    if (!ripassa) {
        primo();
        return;
    }
    // A solid pen of flat ends lent by the style cache, as wide as the styled one's dashes: one per
    // highlighted entity of a repaint, made once.
    const HGDIOBJ prestata = PennaStilePrestata(STILE_CONTINUO, larghezza, dc->GetBkColor());
    const HGDIOBJ sfondo = prestata ? prestata : ::CreatePen(PS_SOLID, larghezza, dc->GetBkColor());
    if (!sfondo) {
        primo();
        return;
    }
    const HGDIOBJ precedente = dc->SelectObject(sfondo);
    primo();
    dc->SelectObject(precedente);
    dc->SetBkMode(TRANSPARENT);
    secondo();
    dc->SetBkMode(OPAQUE);
    if (!prestata) ::DeleteObject(sfondo);
}

void DisegnaPunti(CDC* dc, int n)
{
    const PennaCorrente p = LeggiPennaCorrente(dc);
    const bool ripassa = p.larghezza > 1 && SfondoDaRipassare(dc);
    auto polilinea = [dc, n] { dc->Polyline(g_punti, n); };
    DisegnaConSfondo(dc, ripassa, p.larghezza, polilinea, polilinea);
}

int CodiceClip(double x, double y, const CRect& r)
{
    int c = 0;
    if (x < r.left)
        c |= 1;
    else if (x > r.right)
        c |= 2;
    if (y > r.bottom)
        c |= 4;
    else if (y < r.top)
        c |= 8;
    return c;
}

// Moves the ends lying beyond the vertical edges onto them (orizzontale) or those beyond the
// horizontal edges (otherwise), each along the line through the other end.
void TagliaAsse(double& x1, double& y1, double& x2, double& y2, const CRect& r, bool orizzontale)
{
    const double dx = x2 - x1;
    const double dy = y2 - y1;
    if (orizzontale) {
        const double pendenza = dy / dx;
        const int c1 = CodiceClip(x1, y1, r);
        if (c1 & 3) {
            const double x = (c1 & 1) ? r.left : r.right;
            y1 = (x - x2) * pendenza + y2;
            x1 = x;
        }
        const int c2 = CodiceClip(x2, y2, r);
        if (c2 & 3) {
            const double x = (c2 & 1) ? r.left : r.right;
            y2 = (x - x1) * pendenza + y1;
            x2 = x;
        }
    } else {
        const double inversa = dx / dy;
        const int c1 = CodiceClip(x1, y1, r);
        if (c1 & 12) {
            const double y = (c1 & 8) ? r.top : r.bottom;
            x1 = (y - y2) * inversa + x2;
            y1 = y;
        }
        const int c2 = CodiceClip(x2, y2, r);
        if (c2 & 12) {
            const double y = (c2 & 8) ? r.top : r.bottom;
            x2 = (y - y1) * inversa + x1;
            y2 = y;
        }
    }
}

void DisegnaLinea(CDC* dc, int x1, int y1, int x2, int y2)
{
    const PennaCorrente p = LeggiPennaCorrente(dc);
    const bool ripassa = p.larghezza > 1 && (p.stile & 0xF) != 0 && SfondoDaRipassare(dc);
    DisegnaConSfondo(
        dc, ripassa, p.larghezza,
        [&] {
            dc->MoveTo(x1, y1);
            dc->LineTo(x2, y2);
        },
        [&] {
            dc->MoveTo(x2, y2);
            dc->LineTo(x1, y1);
        });
}

} // namespace

int ConfrontaDouble(const double* a, const double* b)
{
    if (std::isnan(*a) || std::isnan(*b)) return -1;
    if (*a < *b) return -1;
    return *a > *b ? 1 : 0;
}

bool RitagliaLineaRettangolo(double& x1, double& y1, double& x2, double& y2, const CRect& r)
{
    if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2)) return false;
    if (CodiceClip(x1, y1, r) & CodiceClip(x2, y2, r)) return false;
    if ((CodiceClip(x1, y1, r) | CodiceClip(x2, y2, r)) == 0) return true;
    // The dominant axis first, then the other one for an end still beyond it: at a high zoom that
    // end can lie billions of pixels away, out of any device's range.
    const bool orizzontale = std::fabs(y2 - y1) < std::fabs(x2 - x1);
    TagliaAsse(x1, y1, x2, y2, r, orizzontale);
    if (CodiceClip(x1, y1, r) & CodiceClip(x2, y2, r)) return false;
    if (CodiceClip(x1, y1, r) | CodiceClip(x2, y2, r)) {
        TagliaAsse(x1, y1, x2, y2, r, !orizzontale);
        if (CodiceClip(x1, y1, r) & CodiceClip(x2, y2, r)) return false;
    }
    if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2)) return false;
    // What is left outside is rounding noise.
    x1 = std::clamp<double>(x1, r.left, r.right);
    x2 = std::clamp<double>(x2, r.left, r.right);
    y1 = std::clamp<double>(y1, r.top, r.bottom);
    y2 = std::clamp<double>(y2, r.top, r.bottom);
    return true;
}

bool DisegnaLineaClippata(double x1, double y1, double x2, double y2, const CRect* rettangolo, CDC* dc)
{
    if (!rettangolo || !dc) return false;
    if (!RitagliaLineaRettangolo(x1, y1, x2, y2, *rettangolo)) return false;
    DisegnaLinea(dc, Arrotonda(x1), Arrotonda(y1), Arrotonda(x2), Arrotonda(y2));
    return true;
}

void DisegnaLatiClippati(double x1, double y1, double x2, double y2, const CRect* rettangolo, CDC* dc)
{
    if (!rettangolo || !dc) return;
    // A box inside the rectangle (the tiny text boxes of a preview, by the thousand): no side is
    // cut, and the pen read once serves the four sides when no background goes under them.
    if (std::isfinite(x1) && std::isfinite(y1) && std::isfinite(x2) && std::isfinite(y2) &&
        CodiceClip(x1, y1, *rettangolo) == 0 && CodiceClip(x2, y2, *rettangolo) == 0) {
        const PennaCorrente p = LeggiPennaCorrente(dc);
        if (!(p.larghezza > 1 && (p.stile & 0xF) != 0 && SfondoDaRipassare(dc))) {
            const int a1 = Arrotonda(x1), b1 = Arrotonda(y1), a2 = Arrotonda(x2), b2 = Arrotonda(y2);
            dc->MoveTo(a1, b1);
            dc->LineTo(a1, b2);
            dc->MoveTo(a2, b1);
            dc->LineTo(a2, b2);
            dc->MoveTo(a1, b1);
            dc->LineTo(a2, b1);
            dc->MoveTo(a1, b2);
            dc->LineTo(a2, b2);
            return;
        }
    }
    DisegnaLineaClippata(x1, y1, x1, y2, rettangolo, dc);
    DisegnaLineaClippata(x2, y1, x2, y2, rettangolo, dc);
    DisegnaLineaClippata(x1, y1, x2, y1, rettangolo, dc);
    DisegnaLineaClippata(x1, y2, x2, y2, rettangolo, dc);
}

bool DisegnaLineaClippataIntera(int* x1, int* y1, int* x2, int* y2, const CRect* rettangolo, CDC* dc)
{
    if (!x1 || !y1 || !x2 || !y2 || !rettangolo || !dc) return false;
    const CRect& r = *rettangolo;
    // Ends inside the rectangle are left as they are: whole numbers round to themselves.
    if (*x1 >= r.left && *x1 <= r.right && *x2 >= r.left && *x2 <= r.right && *y1 >= r.top && *y1 <= r.bottom &&
        *y2 >= r.top && *y2 <= r.bottom) {
        DisegnaLinea(dc, *x1, *y1, *x2, *y2);
        return true;
    }
    double ax = *x1, ay = *y1, bx = *x2, by = *y2;
    if (!RitagliaLineaRettangolo(ax, ay, bx, by, *rettangolo)) return false;
    *x1 = Arrotonda(ax);
    *y1 = Arrotonda(ay);
    *x2 = Arrotonda(bx);
    *y2 = Arrotonda(by);
    DisegnaLinea(dc, *x1, *y1, *x2, *y2);
    return true;
}

void DisegnaArcoPolilinea(double cx, double cy, double raggio, double inizio, double fine, double passo, CDC* dc)
{
    if (!dc || !std::isfinite(cx) || !std::isfinite(cy) || !std::isfinite(raggio) || !std::isfinite(inizio) ||
        !std::isfinite(fine))
        return;
    if (!(passo > 0) || (fine - inizio) / passo > PUNTI_MASSIMI_ARCO) passo = (fine - inizio) / PUNTI_MASSIMI_ARCO;
    // The buffer is filled and drawn as often as needed; each piece starts where the last one ended.
    int n = 0;
    // Well inside the range of int every point is a finite value that a plain conversion truncates.
    const bool entroInt = std::fabs(cx) + std::fabs(raggio) < 2e9 && std::fabs(cy) + std::fabs(raggio) < 2e9;
    auto aggiungi = [&](double coseno, double seno) {
        if (n == PUNTI_POLILINEA) {
            DisegnaPunti(dc, n);
            g_punti[0] = g_punti[n - 1];
            n = 1;
        }
        const double x = cx + raggio * coseno, y = cy + raggio * seno;
        g_punti[n++] = entroInt ? POINT{static_cast<int>(x), static_cast<int>(y)} : POINT{Tronca(x), Tronca(y)};
    };
    if (passo > 0) {
        // The angles step by a rotation, taken afresh from the exact angle every few points:
        // the error stays far below a pixel and the trigonometry is paid once in 16 points.
        double cp, sp;
        CosenoSeno(passo, cp, sp);
        double coseno = 1, seno = 0;
        for (long long k = 0;; ++k) {
            const double sigma = inizio + static_cast<double>(k) * passo;
            if (!(sigma < fine)) break;
            if ((k & 15) == 0) CosenoSeno(sigma, coseno, seno);
            aggiungi(coseno, seno);
            const double c = coseno * cp - seno * sp;
            seno = seno * cp + coseno * sp;
            coseno = c;
        }
    }
    double cf, sf;
    CosenoSeno(fine, cf, sf);
    aggiungi(cf, sf);
    DisegnaPunti(dc, n);
}

int DisegnaCerchioClippato(double cx, double cy, double raggio, double angolo1, double angolo2, const CRect* rettangolo,
                           CDC* dc)
{
    if (!rettangolo || !dc) return 0;
    if (!std::isfinite(cx) || !std::isfinite(cy) || !std::isfinite(raggio) || !std::isfinite(angolo1) ||
        !std::isfinite(angolo2))
        return 0;
    const double R = std::fabs(raggio);
    const CRect& r = *rettangolo;
    if (r.right < cx - R || r.left > cx + R || r.bottom < cy - R || r.top > cy + R) return 0;

    // Spans of the circle beyond each edge it crosses, as opening and closing screen angles.
    Evento eventi[14];
    int ne = 0;
    auto evento = [&](double angolo, int chiude) { eventi[ne++] = Evento{angolo, chiude}; };
    if (cx + R > r.right) {
        const double a = std::acos(Coseno((r.right - cx) / R));
        evento(0, 0);
        evento(a, 1);
        evento(DUE_PI - a, 0);
        evento(DUE_PI, 1);
    }
    if (cy + R > r.bottom) {
        const double b = std::acos(Coseno((r.bottom - cy) / R));
        if (MEZZO_PI - b >= 0) {
            evento(MEZZO_PI - b, 0);
        } else {
            evento(CINQUE_MEZZI_PI - b, 0);
            evento(DUE_PI, 1);
            evento(0, 0);
        }
        evento(MEZZO_PI + b, 1);
    }
    if (cx - R < r.left) {
        const double g = std::acos(Coseno((cx - r.left) / R));
        evento(PI_GRECO - g, 0);
        evento(PI_GRECO + g, 1);
    }
    if (cy - R < r.top) {
        const double d = std::acos(Coseno((cy - r.top) / R));
        evento(TRE_MEZZI_PI - d, 0);
        if (TRE_MEZZI_PI + d <= DUE_PI) {
            evento(TRE_MEZZI_PI + d, 1);
        } else {
            evento(DUE_PI, 1);
            evento(0, 0);
            evento(TRE_MEZZI_PI + d - DUE_PI, 1);
        }
    }

    double visibili[16][2];
    int nv = 0;
    if (ne == 0) {
        visibili[0][0] = 0;
        visibili[0][1] = DUE_PI;
        nv = 1;
    } else {
        std::stable_sort(eventi, eventi + ne,
                         [](const Evento& a, const Evento& b) { return ConfrontaDouble(&a.angolo, &b.angolo) < 0; });
        int profondita = 0;
        double precedente = 0;
        for (int i = 0; i < ne; ++i) {
            if (profondita == 0 && precedente < eventi[i].angolo) {
                visibili[nv][0] = precedente;
                visibili[nv][1] = eventi[i].angolo;
                ++nv;
            }
            profondita += eventi[i].chiude ? -1 : 1;
            precedente = eventi[i].angolo;
        }
        if (precedente < DUE_PI) {
            visibili[nv][0] = precedente;
            visibili[nv][1] = DUE_PI;
            ++nv;
        }
    }
    if (nv == 0) return 0;

    const double D = R - 0.5;
    if (D <= 0) {
        DisegnaLineaClippata(cx + R * std::cos(angolo1), cy - R * std::sin(angolo1), cx + R * std::cos(angolo2),
                             cy - R * std::sin(angolo2), rettangolo, dc);
        return nv;
    }
    const double passo = PassoDelRaggio(R);
    if (angolo1 == angolo2) {
        for (int i = 0; i < nv; ++i) DisegnaArcoPolilinea(cx, cy, R, visibili[i][0], visibili[i][1], passo, dc);
        return nv;
    }
    // On screen the arc runs from S to E.
    const double S = DUE_PI - angolo2;
    const double E = DUE_PI - angolo1;
    for (int i = 0; i < nv; ++i) {
        const double s = visibili[i][0];
        const double e = visibili[i][1];
        const bool conS = AngoloInArco(S, s, e, 0);
        const bool conE = AngoloInArco(E, s, e, 0);
        if (conS && conE) {
            if (E >= S) {
                DisegnaArcoPolilinea(cx, cy, R, S, E, passo, dc);
            } else {
                DisegnaArcoPolilinea(cx, cy, R, S, e, passo, dc);
                DisegnaArcoPolilinea(cx, cy, R, s, E, passo, dc);
            }
        } else if (conS) {
            DisegnaArcoPolilinea(cx, cy, R, S, e, passo, dc);
        } else if (conE) {
            DisegnaArcoPolilinea(cx, cy, R, s, E, passo, dc);
        } else if (AngoloInArco(s, S, E, 0)) {
            DisegnaArcoPolilinea(cx, cy, R, s, e, passo, dc);
        }
    }
    return nv;
}

void DisegnaLineaAntialias(CDC* dc, int x1, int y1, int x2, int y2, COLORREF colore)
{
    if (!dc) return;
    // A line with no caller need not walk billions of pixels: only the part in the clip box is drawn.
    CRect box;
    dc->GetClipBox(&box);
    if (std::llabs(static_cast<long long>(x2) - x1) > 65536 || std::llabs(static_cast<long long>(y2) - y1) > 65536) {
        double ax = x1, ay = y1, bx = x2, by = y2;
        if (!RitagliaLineaRettangolo(ax, ay, bx, by, box)) return;
        x1 = Arrotonda(ax);
        y1 = Arrotonda(ay);
        x2 = Arrotonda(bx);
        y2 = Arrotonda(by);
    }
    if (y1 > y2) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    dc->SetPixel(x1, y1, colore);
    dc->SetPixel(x2, y2, colore);
    const long long dx0 = static_cast<long long>(x2) - x1;
    const long long dy = static_cast<long long>(y2) - y1;
    const int passoX = dx0 >= 0 ? 1 : -1;
    const long long dx = std::llabs(dx0);
    if (dy == 0 || dx == 0 || dx == dy) {
        // Plain pixel runs.
        const long long n = std::max(dx, dy);
        for (long long k = 1; k < n; ++k)
            dc->SetPixel(static_cast<int>(x1 + (dx ? passoX * k : 0)), static_cast<int>(y1 + (dy ? k : 0)), colore);
        return;
    }
    // Weight 0 gives the line's colour, 255 the pixel already there.
    auto mescola = [dc, colore](int x, int y, unsigned peso) {
        const COLORREF fondo = dc->GetPixel(x, y);
        if (fondo == CLR_INVALID) return;
        auto canale = [peso](BYTE linea, BYTE sotto) {
            return static_cast<int>(linea) + (static_cast<int>(sotto) - linea) * static_cast<int>(peso) / 255;
        };
        dc->SetPixel(x, y, RGB(canale(GetRValue(colore), GetRValue(fondo)), canale(GetGValue(colore), GetGValue(fondo)),
                               canale(GetBValue(colore), GetBValue(fondo))));
    };
    unsigned accumulatore = 0;
    int x = x1, y = y1;
    if (dy > dx) {
        const auto incremento = static_cast<unsigned>((dx << 16) / dy);
        for (long long k = 1; k < dy; ++k) {
            const unsigned prima = accumulatore;
            accumulatore = (accumulatore + incremento) & 0xFFFF;
            if (accumulatore <= prima) x += passoX;
            ++y;
            const unsigned peso = accumulatore >> 8;
            mescola(x, y, peso);
            mescola(x + passoX, y, peso ^ 255);
        }
    } else {
        const auto incremento = static_cast<unsigned>((dy << 16) / dx);
        for (long long k = 1; k < dx; ++k) {
            const unsigned prima = accumulatore;
            accumulatore = (accumulatore + incremento) & 0xFFFF;
            if (accumulatore <= prima) ++y;
            x += passoX;
            const unsigned peso = accumulatore >> 8;
            mescola(x, y, peso);
            mescola(x, y + 1, peso ^ 255);
        }
    }
}
