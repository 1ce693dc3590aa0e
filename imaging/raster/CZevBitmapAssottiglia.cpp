// Thinning of set regions to 8-connected lines one pixel wide, in three mark-and-delete phases.
#include <array>
#include <cstdlib>
#include <vector>

#include "imaging/raster/CZevBitmap.h"

namespace {

// Neighbour cells by bit: 0 (x−1, y−1), 1 (x, y−1), 2 (x+1, y−1), 3 (x+1, y), 4 (x+1, y+1),
// 5 (x, y+1), 6 (x−1, y+1), 7 (x−1, y).
constexpr int CellaDx[8] = {-1, 0, 1, 1, 1, 0, -1, -1};
constexpr int CellaDy[8] = {-1, -1, -1, 0, 1, 1, 1, 0};

// A pixel is essential when its set neighbours fall into two or more groups that are not
// 8-adjacent among themselves: removing it would split its neighbourhood.
std::array<unsigned char, 256> CalcolaEssenziali()
{
    std::array<unsigned char, 256> t{};
    for (int codice = 0; codice < 256; ++codice) {
        int gruppo[8];
        for (int& g : gruppo) g = -1;
        int gruppi = 0;
        for (int i = 0; i < 8; ++i) {
            if (!(codice & (1 << i)) || gruppo[i] >= 0) continue;
            int pila[8], n = 0;
            pila[n++] = i;
            gruppo[i] = gruppi;
            while (n > 0) {
                const int a = pila[--n];
                for (int j = 0; j < 8; ++j)
                    if ((codice & (1 << j)) && gruppo[j] < 0 && std::abs(CellaDx[a] - CellaDx[j]) <= 1 &&
                        std::abs(CellaDy[a] - CellaDy[j]) <= 1) {
                        gruppo[j] = gruppi;
                        pila[n++] = j;
                    }
            }
            ++gruppi;
        }
        t[static_cast<std::size_t>(codice)] = gruppi >= 2 ? 1 : 0;
    }
    return t;
}

const std::array<unsigned char, 256>& Essenziali()
{
    static const std::array<unsigned char, 256> tabella = CalcolaEssenziali();
    return tabella;
}

class Assottigliatore
{
public:
    Assottigliatore(std::vector<BYTE>& griglia, int w, int h) : g(griglia), W(w), H(h)
    {
        for (int k = 0; k < 8; ++k) off[k] = CellaDy[k] * W + CellaDx[k];
    }

    void Esegui()
    {
        // Phase 1: interior pixels.
        for (;;) {
            if (Marca(4)) break;
            if (Cancella(4)) break;
        }
        Fase(3);
        Fase(2);
    }

private:
    int Codice(int p) const
    {
        int c = 0;
        for (int k = 0; k < 8; ++k)
            if (g[static_cast<std::size_t>(p + off[k])]) c |= 1 << k;
        return c;
    }

    bool Test(int m, int p) const
    {
        const bool b = g[static_cast<std::size_t>(p - W)] != 0, d = g[static_cast<std::size_t>(p + 1)] != 0;
        const bool a = g[static_cast<std::size_t>(p + W)] != 0, s = g[static_cast<std::size_t>(p - 1)] != 0;
        const int n = b + d + a + s;
        if (m == 4) return n == 4;
        if (m == 3) return n == 3;
        return n == 2 && (b || a) && (s || d);
    }

    // true when no pixel got the mark.
    bool Marca(int m)
    {
        bool nessuno = true;
        for (int y = 1; y < H - 1; ++y)
            for (int x = 1; x < W - 1; ++x) {
                const int p = y * W + x;
                if (!g[static_cast<std::size_t>(p)]) continue;
                const bool ok = Test(m, p);
                g[static_cast<std::size_t>(p)] = static_cast<BYTE>(ok ? m : 1);
                if (ok) nessuno = false;
            }
        return nessuno;
    }

    // true when nothing was cleared.
    bool Cancella(int m)
    {
        const auto& essenziale = Essenziali();
        bool nessuno = true;
        for (int y = 1; y < H - 1; ++y)
            for (int x = 1; x < W - 1; ++x) {
                const int p = y * W + x;
                if (g[static_cast<std::size_t>(p)] != 1) continue;
                bool vicino = false;
                for (int k = 0; k < 8 && !vicino; ++k) vicino = g[static_cast<std::size_t>(p + off[k])] == m;
                if (!vicino || essenziale[static_cast<std::size_t>(Codice(p))]) continue;
                g[static_cast<std::size_t>(p)] = 0;
                nessuno = false;
            }
        return nessuno;
    }

    void Fase(int m)
    {
        const auto& essenziale = Essenziali();
        for (;;) {
            if (Marca(m)) return;
            if (!Cancella(m)) continue;
            for (int y = 1; y < H - 1; ++y)
                for (int x = 1; x < W - 1; ++x) {
                    const int p = y * W + x;
                    if (g[static_cast<std::size_t>(p)] == m && !essenziale[static_cast<std::size_t>(Codice(p))]) g[static_cast<std::size_t>(p)] = 0;
                }
            return;
        }
    }

    std::vector<BYTE>& g;
    int W;
    int H;
    int off[8];
};

} // namespace

bool PixelEssenziale(int codice)
{
    return codice >= 0 && codice < 256 && Essenziali()[static_cast<std::size_t>(codice)] != 0;
}

bool CZevBitmap::Assottiglia()
{
    return AssottigliaIn(*this);
}

bool CZevBitmap::AssottigliaIn(CZevBitmap& destinazione)
{
    if (!Caricata()) return false;
    if (&destinazione != this && (destinazione.m_larghezza != m_larghezza || destinazione.m_altezza != m_altezza || !destinazione.Presente()))
        if (!destinazione.Crea(m_larghezza, m_altezza)) return false;
    const int W = m_larghezza + 2, H = m_altezza + 2;
    std::vector<BYTE> griglia(static_cast<std::size_t>(W) * H, 0);
    for (int y = 0; y < m_altezza; ++y)
        for (int x = 0; x < m_larghezza; ++x)
            griglia[static_cast<std::size_t>(y + 1) * W + x + 1] = m_pixel[m_tabellaRighe[y] + x] ? 1 : 0;
    Assottigliatore(griglia, W, H).Esegui();
    for (int y = 0; y < m_altezza; ++y)
        for (int x = 0; x < m_larghezza; ++x)
            destinazione.m_pixel[destinazione.m_tabellaRighe[y] + x] = griglia[static_cast<std::size_t>(y + 1) * W + x + 1] ? 255 : 0;
    return true;
}
