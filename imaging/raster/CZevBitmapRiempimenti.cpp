// Parity fills, fills from the edges, widening and filled shapes of the working bitmap.
// Shapes are clipped to the bitmap.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "imaging/raster/CZevBitmap.h"

bool CZevBitmap::RiempiTraBordi(int primo, int fine, BYTE valore)
{
    if (!Caricata()) return false;
    primo = std::max(primo, 0);
    fine = std::min(fine, m_dimensione);
    const BYTE* bordi = m_lavoro.data();
    auto acceso = [&](long long q) { return q >= 0 && q < m_dimensione && bordi[q]; };
    auto sopra = [&](int p) { return acceso(p + m_riga - 1LL) || acceso(p + static_cast<long long>(m_riga)) || acceso(p + m_riga + 1LL); };
    auto sotto = [&](int p) { return acceso(p - m_riga + 1LL) || acceso(p - static_cast<long long>(m_riga)) || acceso(p - m_riga - 1LL); };
    bool dentro = false;
    int inizioSegmento = primo;
    for (int i = primo; i < fine;) {
        if (!bordi[i]) {
            ++i;
            continue;
        }
        const int p = i;
        while (i + 1 < fine && bordi[i + 1]) ++i;
        const int q = i++;
        if (dentro)
            for (int j = inizioSegmento; j < q; ++j) m_pixel[j] = valore;
        // A run crosses the outline when it joins it both above and below; a run that only
        // touches it from one side leaves inside and outside as they were.
        if ((sopra(p) || sopra(q)) && (sotto(p) || sotto(q))) dentro = !dentro;
        inizioSegmento = q + 1;
    }
    return !dentro;
}

bool CZevBitmap::RiempiRighe(int passo, BYTE valore)
{
    if (!Caricata()) return false;
    passo = std::max(passo, 1);
    CopiaInLavoro();
    for (int y = 1; y < m_altezza - 1; y += passo)
        if (!RiempiTraBordi(m_tabellaRighe[y] + 1, m_tabellaRighe[y] + m_riga, valore)) return false;
    return true;
}

bool CZevBitmap::RiempiInterno(BYTE valore)
{
    if (!Caricata()) return false;
    CopiaInLavoro();
    return RiempiTraBordi(m_primoInterno, m_fineInterno, valore);
}

bool CZevBitmap::RiempiDaiBordi(int orizzontale, int verticale, bool meta)
{
    if (!Caricata()) return false;
    const int w = m_larghezza, h = m_altezza;
    if (orizzontale > 0) {
        const int limite = meta ? w / 2 : w;
        for (int y = 0; y < h; ++y) {
            BYTE* r = m_pixel + m_tabellaRighe[y];
            for (int x = 0; x < limite; ++x)
                if (r[x]) {
                    std::memset(r + x, 255, static_cast<std::size_t>(w - x));
                    break;
                }
        }
        return true;
    }
    if (orizzontale < 0) {
        const int limite = meta ? w / 2 : 0;
        for (int y = 0; y < h; ++y) {
            BYTE* r = m_pixel + m_tabellaRighe[y];
            for (int x = w - 1; x >= limite; --x)
                if (r[x]) {
                    std::memset(r, 255, static_cast<std::size_t>(x));
                    break;
                }
        }
        return true;
    }
    if (verticale > 0) {
        const int righe = meta ? h / 2 : h;
        for (int x = 0; x < w; ++x) {
            bool trovato = false;
            for (int y = 0; y < righe; ++y) {
                BYTE& b = m_pixel[m_tabellaRighe[y] + x];
                if (trovato) b = 255;
                else trovato = b != 0;
            }
        }
        return true;
    }
    if (verticale < 0) {
        const int limite = meta ? h / 2 : 0;
        for (int x = 0; x < w; ++x) {
            bool trovato = false;
            for (int y = h - 1; y >= limite; --y) {
                BYTE& b = m_pixel[m_tabellaRighe[y] + x];
                if (trovato) b = 255;
                else trovato = b != 0;
            }
        }
        return true;
    }
    return false;
}

bool CZevBitmap::Ingrossa(bool righe, bool colonne, int n)
{
    if (!Caricata() || n <= 0 || (!righe && !colonne)) return false;
    const int w = m_larghezza, h = m_altezza;
    if (righe) {
        for (int y = 0; y < h; ++y) {
            BYTE* r = m_pixel + m_tabellaRighe[y];
            for (int x = 1; x < w; ++x)
                if (r[x] && !r[x - 1])
                    for (int i = std::max(0, x - n); i < x; ++i) r[i] = 255;
            for (int x = w - 2; x >= 0; --x)
                if (r[x] && !r[x + 1])
                    for (int i = x + 1; i <= std::min(w - 1, x + n); ++i) r[i] = 255;
        }
        return true;
    }
    for (int x = 0; x < w; ++x) {
        auto b = [&](int y) -> BYTE& { return m_pixel[m_tabellaRighe[y] + x]; };
        for (int y = 1; y < h; ++y)
            if (b(y) && !b(y - 1))
                for (int i = std::max(0, y - n); i < y; ++i) b(i) = 255;
        for (int y = h - 2; y >= 0; --y)
            if (b(y) && !b(y + 1))
                for (int i = y + 1; i <= std::min(h - 1, y + n); ++i) b(i) = 255;
    }
    return true;
}

void CZevBitmap::RiempiRiga(int y, int xa, int xb, bool complemento)
{
    if (y < 0 || y >= m_altezza) return;
    xa = std::max(xa, 0);
    xb = std::min(xb, m_larghezza - 1);
    BYTE* r = m_pixel + m_tabellaRighe[y];
    for (int x = xa; x <= xb; ++x) r[x] = complemento ? static_cast<BYTE>(~r[x]) : 255;
}

bool CZevBitmap::RiempiRettangolo(int x1, int y1, int x2, int y2, bool complemento)
{
    if (!Caricata()) return false;
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    for (int y = std::max(y1, 0); y <= std::min(y2, m_altezza - 1); ++y) RiempiRiga(y, x1, x2, complemento);
    return true;
}

bool CZevBitmap::RiempiCerchio(int cx, int cy, int raggio, bool complemento)
{
    if (!Caricata()) return false;
    for (int i = 0; i <= raggio; ++i) {
        const int d = static_cast<int>(std::sqrt(static_cast<double>(i) * (2.0 * raggio - i)));
        if (d <= 0) continue;
        RiempiRiga(cy + raggio - i, cx - d, cx + d, complemento);
        if (i != raggio) RiempiRiga(cy - raggio + i, cx - d, cx + d, complemento);
    }
    return true;
}

bool CZevBitmap::RiempiRettangoloArrotondato(int x1, int y1, int x2, int y2, int raggio)
{
    if (!Caricata()) return false;
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    const int r = std::max(raggio, 0);
    RiempiRettangolo(x1 + r, y1 + r, x2 - r, y2 - r, false);
    RiempiRettangolo(x1 + r, y1, x2 - r, y1 + r, false);
    RiempiRettangolo(x1 + r, y2 - r, x2 - r, y2, false);
    RiempiRettangolo(x1, y1 + r, x1 + r, y2 - r, false);
    RiempiRettangolo(x2 - r, y1 + r, x2, y2 - r, false);
    RiempiCerchio(x1 + r, y1 + r, r, false);
    RiempiCerchio(x2 - r, y1 + r, r, false);
    RiempiCerchio(x1 + r, y2 - r, r, false);
    RiempiCerchio(x2 - r, y2 - r, r, false);
    return true;
}
