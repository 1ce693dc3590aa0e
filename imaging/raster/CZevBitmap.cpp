#include "imaging/raster/CZevBitmap.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/core/Hooks.h"
#include "platform/gdi/GdiApi.h"
#include "platform/image/CxImage.h"

VANTREL_IMPLEMENT_RUNTIMECLASS(CZevBitmap, CObject, 0, CZevBitmap::CreateObject)
CObject* CZevBitmap::CreateObject() { return new CZevBitmap; }

void MostraErroreBitmap(const char* testo, const char* didascalia)
{
    MessageBox(nullptr, testo, didascalia, MB_OK | MB_ICONERROR);
}

CZevBitmap::CZevBitmap() = default;

CZevBitmap::CZevBitmap(int larghezza, int altezza)
{
    Crea(larghezza, altezza);
}

CZevBitmap::~CZevBitmap()
{
    Rilascia();
}

bool CZevBitmap::Caricata() const
{
    if (Presente()) return true;
    MostraErroreBitmap("ERROR: bitmap not loaded!", "CBitmap.Profile");
    return false;
}

bool CZevBitmap::Crea(int larghezza, int altezza)
{
    Rilascia();
    if (larghezza <= 0 || altezza <= 0 || !CxImage::DimensioniAccettabili(larghezza, altezza, 8)) return Caricata();
    // 8-bit bottom-up section with the grey palette.
    std::vector<BYTE> memoriaInfo(DimensioneBitmapInfo(256));
    auto* info = reinterpret_cast<BITMAPINFO*>(memoriaInfo.data());
    BITMAPINFOHEADER& h = info->bmiHeader;
    h.biSize = sizeof(BITMAPINFOHEADER);
    h.biWidth = larghezza;
    h.biHeight = altezza;
    h.biPlanes = 1;
    h.biBitCount = 8;
    h.biCompression = BI_RGB;
    h.biClrUsed = 256;
    h.biClrImportant = 256;
    for (int i = 0; i < 256; ++i) {
        const BYTE g = static_cast<BYTE>(i);
        const RGBQUAD c{g, g, g, 0};
        std::memcpy(memoriaInfo.data() + sizeof(BITMAPINFOHEADER) + static_cast<std::size_t>(i) * sizeof(RGBQUAD), &c, sizeof c);
    }
    const HDC schermo = ::GetDC(nullptr);
    void* bits = nullptr;
    const HBITMAP sezione = ::CreateDIBSection(schermo, info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ::ReleaseDC(nullptr, schermo);
    if (sezione && !Assegna(sezione, true) && m_bitmap != sezione) ::DeleteObject(sezione);
    return Caricata();
}

void CZevBitmap::Rilascia()
{
    if (m_bitmap) ::DeleteObject(m_bitmap);
    m_bitmap = nullptr;
    m_record = BITMAP{};
    m_lavoro.clear();
    m_lavoro.shrink_to_fit();
    m_tabellaRighe.clear();
    m_tabellaRighe.shrink_to_fit();
    m_pixel = nullptr;
    m_larghezza = m_altezza = m_riga = m_dimensione = 0;
    m_primoInterno = m_fineInterno = 0;
}

bool CZevBitmap::PreparaTabelle()
{
    const int s = m_riga;
    const int anello[9] = {s - 1, s, s + 1, 1, 1 - s, -s, -s - 1, -1, s - 1};
    const int dirette[8] = {s, 1, -s, -1, s - 1, s + 1, 1 - s, -s - 1};
    std::copy(anello, anello + 9, m_anello);
    std::copy(dirette, dirette + 8, m_dirette);
    m_dimensione = m_riga * m_altezza;
    m_primoInterno = s + 1;
    m_fineInterno = m_dimensione - s - 1;
    try {
        m_lavoro.assign(static_cast<std::size_t>(m_dimensione), 0);
        m_tabellaRighe.resize(static_cast<std::size_t>(m_altezza));
    } catch (const std::bad_alloc&) {
        MostraErroreBitmap("ERROR: cannot allocate enough memory for filters", "CBitmap.Load");
        Rilascia();
        return false;
    }
    for (int y = 0; y < m_altezza; ++y) m_tabellaRighe[static_cast<std::size_t>(y)] = y * s;
    return true;
}

bool CZevBitmap::Assegna(const CxImage& immagine, bool controllo)
{
    Rilascia();
    if (!immagine.IsValid()) return false;
    if (controllo && immagine.GetBpp() != 8) {
        MostraErroreBitmap("ERROR: bitmap must be 8 bits.", "CBitmap.Load");
        return false;
    }
    const int w = static_cast<int>(immagine.GetWidth()), h = static_cast<int>(immagine.GetHeight());
    if (!Crea(w, h)) return false;
    if (immagine.GetBpp() == 8) {
        // The bytes as the section holds them: palette indices.
        for (int y = 0; y < h; ++y) std::memcpy(m_pixel + m_tabellaRighe[y], immagine.GetBits(static_cast<DWORD>(y)), static_cast<std::size_t>(w));
    } else {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) m_pixel[m_tabellaRighe[y] + x] = immagine.GetPixelGray(x, y);
    }
    return true;
}

bool CZevBitmap::AssegnaDaDib(const void* dib, std::size_t dimensione)
{
    if (!dib) return false;
    CxImage immagine;
    if (!immagine.CreateFromDIB(static_cast<const BYTE*>(dib), dimensione)) return false;
    return Assegna(immagine, false);
}

CZevBitmap& CZevBitmap::Copia(const CZevBitmap& altra)
{
    if (&altra == this) return *this;
    if (altra.m_larghezza != m_larghezza || altra.m_altezza != m_altezza || !Presente()) Crea(altra.m_larghezza, altra.m_altezza);
    if (Presente() && altra.Presente()) std::memcpy(m_pixel, altra.m_pixel, static_cast<std::size_t>(m_dimensione));
    return *this;
}

bool CZevBitmap::CaricaDaMemoria(int larghezza, int altezza, const BYTE* dati)
{
    if (larghezza != m_larghezza || altezza != m_altezza || !Presente()) {
        if (!Crea(larghezza, altezza)) return false;
    }
    if (dati) std::memcpy(m_pixel, dati, static_cast<std::size_t>(m_dimensione));
    return PreparaTabelle();
}

BYTE* CZevBitmap::PuntatorePixel(int x, int y)
{
    if (!Presente()) return nullptr;
    const long long p = static_cast<long long>(y) * m_riga + x;
    if (p < 0) return m_pixel;
    if (p >= m_dimensione) return m_pixel + m_dimensione - 1;
    return m_pixel + p;
}

BYTE CZevBitmap::ValorePixel(int x, int y) const
{
    if (!Presente()) return 0;
    const long long p = static_cast<long long>(y) * m_riga + x;
    return p >= 0 && p < m_dimensione ? m_pixel[p] : 0;
}

void CZevBitmap::ImpostaPixel(int x, int y, BYTE valore)
{
    if (Presente() && x >= 0 && x < m_riga && y >= 0 && y < m_altezza) m_pixel[m_tabellaRighe[static_cast<std::size_t>(y)] + x] = valore;
}

void CZevBitmap::ImpostaByte(int posizione, BYTE valore)
{
    if (Presente() && posizione >= 0 && posizione < m_dimensione) m_pixel[posizione] = valore;
}

void CZevBitmap::CoordinateDaIndice(int posizione, int& x, int& y) const
{
    if (m_riga <= 0) {
        x = y = 0;
        return;
    }
    y = posizione / m_riga;
    x = posizione - y * m_riga;
}

int CZevBitmap::ViciniAccesi(int posizione) const
{
    int n = 0;
    for (int k = 0; k < 8; ++k) n += Acceso(static_cast<long long>(posizione) + m_dirette[k]) ? 1 : 0;
    return n;
}

void CZevBitmap::CopiaInLavoro()
{
    std::memcpy(m_lavoro.data(), m_pixel, static_cast<std::size_t>(m_dimensione));
}

bool CZevBitmap::Unisci(const CZevBitmap& altra)
{
    if (!Presente() || !altra.Presente() || altra.m_larghezza != m_larghezza || altra.m_altezza != m_altezza) return false;
    for (int i = 0; i < m_dimensione; ++i) m_pixel[i] |= altra.m_pixel[i];
    return true;
}

// The count of differing bytes, stopping at the limit (a limit below 1 counts them all).
int CZevBitmap::ContaDifferenze(const CZevBitmap& altra, int limite)
{
    if (!Presente()) return -1;
    if (!altra.Presente()) return -2;
    if (altra.m_larghezza != m_larghezza) return -3;
    if (altra.m_altezza != m_altezza) return -4;
    int conta = 0;
    for (int i = 0; i < m_dimensione; ++i)
        if (m_pixel[i] != altra.m_pixel[i] && ++conta == limite) break;
    return conta;
}

void CZevBitmap::Riempi(BYTE valore)
{
    if (!Presente() || m_lavoro.empty()) return;
    std::memset(m_pixel, valore, static_cast<std::size_t>(m_dimensione));
    std::memset(m_lavoro.data(), valore, m_lavoro.size());
}
