// Thinning of a 1-bit picture in five passes of mark-and-delete sweeps.
#include <vector>

#include "imaging/image/CxImageZev.h"

namespace {

// 1 where the neighbourhood code (weights below) must keep its centre pixel.
constexpr unsigned char TabellaScheletro[256] = {
    0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, //   0
    0, 1, 1, 1, 1, 1, 1, 1, 0, 1, 0, 0, 0, 1, 0, 0, //  16
    0, 1, 1, 1, 1, 1, 1, 1, 0, 1, 0, 0, 0, 1, 0, 0, //  32
    0, 1, 1, 1, 1, 1, 1, 1, 0, 1, 0, 0, 0, 1, 0, 0, //  48
    0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, //  64
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, //  80
    0, 1, 1, 1, 1, 1, 1, 1, 0, 1, 0, 0, 0, 1, 0, 0, //  96
    0, 1, 1, 1, 1, 1, 1, 1, 0, 1, 0, 0, 0, 1, 0, 0, // 112
    0, 0, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, // 128
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 1, 1, 0, 0, // 144
    0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, // 160
    0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, // 176
    0, 0, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, // 192
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 1, 1, 0, 0, // 208
    0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, // 224
    0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, // 240
};

// The eight neighbours: (dx, dy) and weight 1 << k.
constexpr int VicinoDx[8] = {-1, 0, 1, 1, 1, 0, -1, -1};
constexpr int VicinoDy[8] = {-1, -1, -1, 0, 1, 1, 1, 0};

// Pixels and marks in planes with a clear border of one pixel all round, so that
// neighbours of the box edge never leave the arrays.
class Lavoro
{
public:
    Lavoro(long w, long h) : m_w(w + 2), m_pixel(static_cast<std::size_t>(w + 2) * (h + 2), 0), m_marca(m_pixel.size(), 0) {}
    std::size_t Indice(long x, long y) const { return static_cast<std::size_t>(y + 1) * m_w + static_cast<std::size_t>(x + 1); }
    long Riga() const { return m_w; }
    long m_w;
    std::vector<unsigned char> m_pixel;
    std::vector<unsigned char> m_marca;
};

} // namespace

bool CxImageZev::Scheletrizza()
{
    if (!IsValid() || GetBpp() != 1) return false;
    const long w = static_cast<long>(GetWidth()), h = static_cast<long>(GetHeight());
    Lavoro lavoro(w, h);
    for (long y = 0; y < h; ++y)
        for (long x = 0; x < w; ++x) lavoro.m_pixel[lavoro.Indice(x, y)] = BlindGetPixelIndex(x, y) ? 1 : 0;

    long x0 = 1, x1 = w - 1, y0 = 1, y1 = h - 1; // x1, y1 exclusive
    if (SelectionIsValid()) {
        RECT box;
        SelectionGetBox(box);
        x0 = box.left;
        x1 = box.right;
        y0 = box.bottom;
        y1 = box.top;
    }
    x0 = x0 < 0 ? 0 : x0;
    y0 = y0 < 0 ? 0 : y0;
    x1 = x1 > w ? w : x1;
    y1 = y1 > h ? h : y1;

    unsigned char* pix = lavoro.m_pixel.data();
    unsigned char* marca = lavoro.m_marca.data();
    const long r = lavoro.Riga();
    long offset[8];
    for (int k = 0; k < 8; ++k) offset[k] = VicinoDy[k] * r + VicinoDx[k];

    auto passata = [&](int passo) -> long {
        for (long y = y0; y < y1; ++y) std::fill_n(marca + lavoro.Indice(x0, y), x1 > x0 ? x1 - x0 : 0, 0);
        for (long y = y0; y < y1; ++y)
            for (long x = x0; x < x1; ++x) {
                const std::size_t i = lavoro.Indice(x, y);
                if (!pix[i]) continue;
                const int s = pix[i - 1], b = pix[i - r], d = pix[i + 1], a = pix[i + r];
                const int n = s + b + d + a;
                unsigned char m = 1;
                if (passo == 1) m = n == 4 ? 2 : 1;
                else if (passo <= 3) m = n == 3 ? 2 : 1;
                else if (n == 2 && (s || d) && (b || a)) m = 2;
                marca[i] = m;
            }
        long cancellati = 0;
        for (long y = y1 - 1; y >= y0; --y)
            for (long x = x0; x < x1; ++x) {
                const std::size_t i = lavoro.Indice(x, y);
                const unsigned char m = marca[i];
                if (!m) continue;
                int codice = 0;
                bool vicinoDue = false;
                for (int k = 0; k < 8; ++k) {
                    // Marks exist only inside the box: outside it they read 0.
                    const unsigned char mv = marca[i + offset[k]];
                    if (mv) codice |= 1 << k;
                    if (mv == 2) vicinoDue = true;
                }
                bool cancella = false;
                if (passo == 3) cancella = m == 2;
                else if (passo == 5) cancella = m == 2 && !TabellaScheletro[codice];
                else cancella = m == 1 && vicinoDue && !TabellaScheletro[codice];
                if (cancella) {
                    marca[i] = 0;
                    pix[i] = 0;
                    ++cancellati;
                }
            }
        return cancellati;
    };

    bool fermato = false;
    for (int passo = 1; passo <= 5 && !fermato; ++passo) {
        SetProgress(passo * 100 / 5);
        if (GetEscape()) break;
        const bool unaSola = passo == 3 || passo == 5;
        for (;;) {
            if (GetEscape()) {
                fermato = true;
                break;
            }
            if (passata(passo) == 0 || unaSola) break;
        }
    }

    for (long y = 0; y < h; ++y)
        for (long x = 0; x < w; ++x) {
            const BYTE v = lavoro.m_pixel[lavoro.Indice(x, y)];
            if (v != (BlindGetPixelIndex(x, y) ? 1 : 0)) BlindSetPixelIndex(x, y, v);
        }
    return true;
}
