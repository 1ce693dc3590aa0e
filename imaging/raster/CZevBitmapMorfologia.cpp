// Frame, inversion, thresholding and the binary morphology of the working bitmap.
#include <cstring>

#include "imaging/raster/CZevBitmap.h"

bool CZevBitmap::RiempiCornice(int sopra, int sotto, int destra, int sinistra, BYTE valore)
{
    if (!Caricata()) return false;
    sopra = sopra < 0 ? 0 : sopra;
    sotto = sotto < 0 ? 0 : sotto;
    destra = destra < 0 ? 0 : destra;
    sinistra = sinistra < 0 ? 0 : sinistra;
    if (sopra + sotto > m_altezza) {
        sopra = m_altezza;
        sotto = 0;
    }
    if (destra + sinistra > m_riga) {
        destra = m_riga;
        sinistra = 0;
    }
    for (int y = 0; y < sotto; ++y) std::memset(m_pixel + m_tabellaRighe[y], valore, static_cast<std::size_t>(m_riga));
    for (int y = m_altezza - sopra; y < m_altezza; ++y) std::memset(m_pixel + m_tabellaRighe[y], valore, static_cast<std::size_t>(m_riga));
    const int primaDestra = m_larghezza - destra < 0 ? 0 : m_larghezza - destra;
    for (int y = 0; y < m_altezza; ++y) {
        BYTE* r = m_pixel + m_tabellaRighe[y];
        for (int x = 0; x < sinistra && x < m_riga; ++x) r[x] = valore;
        for (int x = primaDestra; x < m_larghezza; ++x) r[x] = valore;
    }
    return true;
}

bool CZevBitmap::Inverti()
{
    if (!Caricata()) return false;
    for (int i = 0; i < m_dimensione; ++i) m_pixel[i] = static_cast<BYTE>(~m_pixel[i]);
    return true;
}

bool CZevBitmap::Binarizza(BYTE soglia, BYTE valore)
{
    if (!Caricata()) return false;
    const BYTE altro = static_cast<BYTE>(~valore);
    for (int i = 0; i < m_dimensione; ++i) m_pixel[i] = m_pixel[i] > soglia ? valore : altro;
    return true;
}

bool CZevBitmap::Vuota()
{
    if (!Caricata()) return true;
    for (int i = 0; i < m_dimensione; ++i)
        if (m_pixel[i]) return false;
    return true;
}

bool CZevBitmap::Dilata()
{
    if (!Caricata()) return false;
    std::memset(m_lavoro.data(), 0, m_lavoro.size());
    for (int p = m_primoInterno; p < m_fineInterno; ++p)
        for (int k = 0; k < 8; ++k)
            if (m_pixel[p + m_anello[k]]) {
                m_lavoro[p] = 255;
                break;
            }
    std::memcpy(m_pixel, m_lavoro.data(), static_cast<std::size_t>(m_dimensione));
    return true;
}

bool CZevBitmap::Erodi()
{
    if (!Caricata()) return false;
    CopiaInLavoro();
    bool cambiato = false;
    for (int p = m_primoInterno; p < m_fineInterno; ++p) {
        if (!m_pixel[p]) continue;
        for (int k = 0; k < 8; ++k)
            if (!m_pixel[p + m_anello[k]]) {
                m_lavoro[p] = 0;
                cambiato = true;
                break;
            }
    }
    std::memcpy(m_pixel, m_lavoro.data(), static_cast<std::size_t>(m_dimensione));
    return cambiato;
}

bool CZevBitmap::EstraiBordi()
{
    if (!Caricata()) return false;
    std::memset(m_lavoro.data(), 0, m_lavoro.size());
    for (int p = m_primoInterno; p < m_fineInterno; ++p) {
        const int coppie[2] = {p + 1, p - m_riga};
        for (int q : coppie)
            if (m_pixel[p] != m_pixel[q]) {
                if (m_pixel[p] == 255) m_lavoro[p] = 255;
                else if (m_pixel[q] == 255) m_lavoro[q] = 255;
            }
    }
    std::memcpy(m_pixel, m_lavoro.data(), static_cast<std::size_t>(m_dimensione));
    return true;
}

bool CZevBitmap::TogliPuntiIsolati()
{
    if (!Caricata()) return false;
    CopiaInLavoro();
    for (int p = m_primoInterno; p < m_fineInterno; ++p) {
        const BYTE v = m_pixel[p];
        bool uguale = false;
        for (int k = 0; k < 8 && !uguale; ++k) uguale = m_pixel[p + m_anello[k]] == v;
        if (!uguale) m_lavoro[p] = static_cast<BYTE>(~v);
    }
    std::memcpy(m_pixel, m_lavoro.data(), static_cast<std::size_t>(m_dimensione));
    return true;
}

int CZevBitmap::PixelPiuDenso()
{
    if (!Caricata()) return -1;
    int migliore = -1, massimo = -1;
    for (int p = m_primoInterno; p < m_fineInterno; ++p) {
        if (!m_pixel[p]) continue;
        int n = 0;
        for (int k = 0; k < 8; ++k) n += m_pixel[p + m_anello[k]] ? 1 : 0;
        if (n > massimo) {
            massimo = n;
            migliore = p;
            if (n == 8) break;
        }
    }
    return migliore;
}
