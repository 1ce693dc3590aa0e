// Chains of 8-connected pixels, line cleaning and line drawing of the working bitmap.
#include <cstdlib>
#include <vector>

#include "imaging/raster/CZevBitmap.h"
#include "platform/core/Hooks.h"

namespace {

constexpr int VK_ESC = 0x1B;

bool EscPremuto()
{
    return (GetAsyncKeyState(VK_ESC) & 0x8001) != 0;
}

} // namespace

bool CZevBitmap::RegistraCatena(int* indici, int& contatore, int valore) const
{
    if (contatore < 1) return false;
    indici[--contatore] = valore;
    return true;
}

bool CZevBitmap::SeguiCatena(int posizione, int* indici, int& contatore)
{
    if (!Caricata() || !indici || !Acceso(posizione)) return false;
    int p = posizione;
    for (;;) {
        m_pixel[p] = 0;
        if (!RegistraCatena(indici, contatore, p)) return false;
        // Neighbours beyond the buffer count as clear, so the walk never leaves it.
        int prossimo = -1;
        for (int k = 0; k < 8; ++k)
            if (Acceso(static_cast<long long>(p) + m_dirette[k])) {
                prossimo = p + m_dirette[k];
                break;
            }
        if (prossimo < 0) break;
        p = prossimo;
    }
    return RegistraCatena(indici, contatore, 0);
}

bool CZevBitmap::EstraiCatene(int* indici, int& contatore)
{
    if (!Caricata()) return false;
    for (int p = m_primoInterno; p < m_fineInterno; ++p)
        if (m_pixel[p] && !SeguiCatena(p, indici, contatore)) return false;
    return true;
}

// Depth first from an end pixel; the pending neighbours are kept on a stack of our own
// because chains run to hundreds of thousands of pixels.
bool CZevBitmap::SeguiRamo(int posizione, int* indici, int& contatore, int capacita)
{
    if (!Caricata() || !indici || !Acceso(posizione)) return false;
    auto separatore = [&](int i) { return i >= capacita || indici[i] == 0; };
    auto entra = [&](int p) {
        if (EscPremuto()) return false;
        m_pixel[p] = 0;
        if (!RegistraCatena(indici, contatore, p)) return false;
        const int n = ViciniAccesi(p);
        const bool prosegue = n == 1 || (n == 2 && (separatore(contatore + 1) || separatore(contatore + 2)));
        return prosegue || RegistraCatena(indici, contatore, 0);
    };
    struct Passo
    {
        int posizione;
        int prossimo;
    };
    std::vector<Passo> pila;
    if (!entra(posizione)) return false;
    pila.push_back({posizione, 0});
    while (!pila.empty()) {
        Passo& cima = pila.back();
        int q = -1;
        while (cima.prossimo < 8 && q < 0) {
            const long long c = static_cast<long long>(cima.posizione) + m_dirette[cima.prossimo++];
            if (Acceso(c)) q = static_cast<int>(c);
        }
        if (q < 0) {
            pila.pop_back();
            continue;
        }
        if (!entra(q)) return false;
        pila.push_back({q, 0});
    }
    return true;
}

bool CZevBitmap::EstraiCateneDaEstremi(int* indici, int& contatore)
{
    if (!Caricata()) return false;
    GetAsyncKeyState(VK_ESC); // a press made before the work started does not count
    const int capacita = contatore;
    bool avviato = true;
    while (avviato) {
        avviato = false;
        for (int p = m_primoInterno; p < m_fineInterno; ++p) {
            if (!m_pixel[p]) continue;
            int n = 0;
            for (int k = 0; k < 8; ++k) n += m_pixel[p + m_anello[k]] ? 1 : 0;
            if (n != 1) continue;
            if (!SeguiRamo(p, indici, contatore, capacita)) return false;
            avviato = true;
        }
    }
    return true;
}

bool CZevBitmap::PotaEstremi(int passate)
{
    if (!Caricata()) return false;
    for (int i = 0; i < passate; ++i) {
        int tolti = 0;
        for (int p = m_primoInterno; p < m_fineInterno; ++p) {
            if (!m_pixel[p]) continue;
            int n = 0;
            for (int k = 0; k < 8; ++k) n += m_pixel[p + m_anello[k]] ? 1 : 0;
            if (n == 1) {
                m_pixel[p] = 0;
                ++tolti;
            }
        }
        if (tolti == 0) break;
    }
    return true;
}

bool CZevBitmap::TogliPuntiMediani()
{
    if (!Caricata()) return false;
    for (int p = m_primoInterno; p < m_fineInterno; ++p) {
        if (!m_pixel[p]) continue;
        for (int j = 0; j < 8; j += 2)
            if (m_pixel[p + m_anello[j]] && m_pixel[p + m_anello[j + 1]] && m_pixel[p + m_anello[j + 2]]) {
                m_pixel[p + m_anello[j + 1]] = 0;
                break;
            }
    }
    return true;
}

bool CZevBitmap::TogliSpigoli()
{
    if (!Caricata()) return false;
    for (int p = m_primoInterno; p < m_fineInterno; ++p) {
        if (!m_pixel[p]) continue;
        int n = 0, primo = -1, secondo = -1;
        for (int k = 0; k < 8; ++k)
            if (m_pixel[p + m_anello[k]]) {
                if (++n == 1) primo = k;
                else secondo = k;
            }
        if (n == 2 && (primo == 1 || primo == 3 || primo == 5) && secondo == primo + 2) m_pixel[p] = 0;
    }
    return true;
}

bool CZevBitmap::TogliPuntiDoppi()
{
    if (!Caricata()) return false;
    for (int p = m_primoInterno; p < m_fineInterno; ++p) {
        if (!m_pixel[p]) continue;
        int n = 0;
        for (int k = 0; k < 8; ++k) n += m_pixel[p + m_anello[k]] ? 1 : 0;
        if (n != 2) continue;
        for (int j = 0; j < 8; ++j)
            if (m_pixel[p + m_anello[j]] && m_pixel[p + m_anello[j + 1]]) {
                m_pixel[p] = 0;
                break;
            }
    }
    return true;
}

int CZevBitmap::CateneInPunti(const int* indici, int alto, int basso, POINT* punti, bool chiudi, int capacita)
{
    if (!indici || !punti) return -1;
    int n = 0;
    bool haPrimo = false;
    POINT primo{};
    auto metti = [&](LONG x, LONG y) {
        if (n >= capacita) return false;
        punti[n++] = POINT{x, y};
        return true;
    };
    auto chiudiCatena = [&]() {
        if (chiudi && haPrimo && !metti(primo.x, primo.y)) return false;
        haPrimo = false;
        return metti(Separatore, Separatore);
    };
    for (int i = alto - 1; i > basso; --i) {
        const int v = indici[i];
        if (v == 0) {
            if (!chiudiCatena()) return -1;
            continue;
        }
        int x = 0, y = 0;
        CoordinateDaIndice(v, x, y);
        if (!metti(x, y)) return -1;
        if (!haPrimo) {
            primo = POINT{x, y};
            haPrimo = true;
        }
    }
    if (!chiudiCatena()) return -1;
    return n;
}

void CZevBitmap::DisegnaLinea(int x1, int y1, int x2, int y2, BYTE valore)
{
    if (!Presente()) return;
    const int dx = x2 - x1, dy = y2 - y1;
    const bool maggioreY = std::abs(dx) < std::abs(dy);
    const int d = maggioreY ? dy : dx;
    const int minore = maggioreY ? dx : dy;
    const int inizio = maggioreY ? y1 : x1;
    // 16.16 fixed point on the minor axis, starting at the pixel's middle.
    const long long k = d != 0 ? static_cast<long long>(minore) * 65536 / d : 0;
    long long accumulo = static_cast<long long>(maggioreY ? x1 : y1) * 65536 + 32768;
    const int passi = std::abs(d);
    for (int i = 0; i <= passi; ++i) {
        const int maggiore = d > 0 ? inizio + i : inizio - i;
        const int m = static_cast<int>(accumulo >> 16);
        if (maggioreY) ImpostaPixel(m, maggiore, valore);
        else ImpostaPixel(maggiore, m, valore);
        accumulo = d > 0 ? accumulo + k : accumulo - k;
    }
}
