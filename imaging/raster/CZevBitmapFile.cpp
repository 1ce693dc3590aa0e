// .bmp files and the archive form of the working bitmap.
#include <cstring>
#include <vector>

#include "imaging/raster/CZevBitmap.h"
#include "platform/core/InfoFile.h"
#include "platform/core/CArchive.h"
#include "platform/core/CException.h"
#include "platform/gdi/GdiApi.h"
#include "platform/image/CxImage.h"

namespace {

void Scrivi16(std::vector<BYTE>& b, unsigned v)
{
    b.push_back(static_cast<BYTE>(v & 0xFF));
    b.push_back(static_cast<BYTE>((v >> 8) & 0xFF));
}

void Scrivi32(std::vector<BYTE>& b, unsigned long v)
{
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<BYTE>((v >> (8 * i)) & 0xFF));
}

int RigaBitmap24(int larghezza)
{
    return (3 * larghezza + 3) & ~3;
}

} // namespace

bool CZevBitmap::Carica(const char* percorso, bool controllo)
{
    const CString nome(percorso ? percorso : "");
    const bool nomeCattivo = nome.IsEmpty() || nome.GetLength() > 255;
    if (nome.IsEmpty() || !ApribileInLettura(nome)) {
        CString testo;
        if (nomeCattivo) testo = "ERROR: bad bitmap file name";
        else testo.Format("ERROR: cannot open\n%s\nfor reading.", static_cast<const char*>(nome));
        MostraErroreBitmap(testo, "CBitmap.Load");
        return false;
    }
    CxImage immagine;
    if (!immagine.Load(nome, CXIMAGE_FORMAT_BMP)) {
        CString testo;
        if (nomeCattivo) testo = "ERROR: invalid bitmap file.";
        else testo.Format("ERROR:\n%s\nis not a valid bitmap file.", static_cast<const char*>(nome));
        MostraErroreBitmap(testo, "CBitmap.Load");
        return false;
    }
    return Assegna(immagine, controllo);
}

bool CZevBitmap::Salva(const char* percorso)
{
    if (!Presente()) {
        MostraErroreBitmap("ERROR: bitmap not loaded!", "CBitmap.Save");
        return false;
    }
    // File header, 40-byte info header, the grey palette, then the rows as they are held.
    const unsigned long intestazione = 40 + 4 * 256;
    const unsigned long immagine = static_cast<unsigned long>(m_dimensione);
    std::vector<BYTE> b;
    b.reserve(14 + intestazione + immagine);
    Scrivi16(b, 0x4D42);
    Scrivi32(b, 14 + intestazione + immagine);
    Scrivi16(b, 0);
    Scrivi16(b, 0);
    Scrivi32(b, 14 + intestazione);
    Scrivi32(b, 40);
    Scrivi32(b, static_cast<unsigned long>(m_larghezza));
    Scrivi32(b, static_cast<unsigned long>(m_altezza));
    Scrivi16(b, 1);
    Scrivi16(b, 8);
    Scrivi32(b, BI_RGB);
    Scrivi32(b, immagine);
    Scrivi32(b, 0);
    Scrivi32(b, 0);
    Scrivi32(b, 0);
    Scrivi32(b, 0);
    // The section's own colour table (grey for those made by Crea).
    std::vector<BYTE> info(DimensioneBitmapInfo(256));
    auto* bi = reinterpret_cast<BITMAPINFO*>(info.data());
    bi->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi->bmiHeader.biWidth = m_larghezza;
    bi->bmiHeader.biHeight = m_altezza;
    bi->bmiHeader.biPlanes = 1;
    bi->bmiHeader.biBitCount = 8;
    const bool tavolozza = m_bitmap && ::GetDIBits(nullptr, m_bitmap, 0, 0, nullptr, bi, DIB_RGB_COLORS) > 0;
    for (int i = 0; i < 256; ++i) {
        const BYTE* c = info.data() + sizeof(BITMAPINFOHEADER) + 4 * static_cast<std::size_t>(i);
        const BYTE g = static_cast<BYTE>(i);
        if (tavolozza) b.insert(b.end(), {c[0], c[1], c[2], 0});
        else b.insert(b.end(), {g, g, g, 0});
    }
    b.insert(b.end(), m_pixel, m_pixel + m_dimensione);
    if (!percorso || !*percorso || !ScriviFileAtomico(percorso, b.data(), b.size())) {
        CString testo;
        testo.Format("ERROR: cannot write\n%s", percorso ? percorso : "");
        MostraErroreBitmap(testo, "CBitmap.Save");
        return false;
    }
    return true;
}

BITMAPINFOHEADER* CZevBitmap::InfoBitmap24(int larghezza, int altezza)
{
    auto* h = new BITMAPINFOHEADER{};
    h->biSize = 40;
    h->biWidth = static_cast<short>(larghezza);
    h->biHeight = static_cast<short>(altezza);
    h->biPlanes = 1;
    h->biBitCount = 24;
    h->biCompression = BI_RGB;
    h->biSizeImage = static_cast<DWORD>(RigaBitmap24(h->biWidth) * h->biHeight);
    return h;
}

// Stored as 16-bit width and height and 24-bit grey rows; read back into the 8-bit form.
void CZevBitmap::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        if (!Presente()) {
            ar << static_cast<WORD>(0) << static_cast<WORD>(0);
            return;
        }
        ar << static_cast<WORD>(m_larghezza) << static_cast<WORD>(m_altezza);
        const int w = static_cast<WORD>(m_larghezza), h = static_cast<WORD>(m_altezza);
        std::vector<BYTE> riga(static_cast<std::size_t>(RigaBitmap24(w)), 0);
        for (int y = 0; y < h && y < m_altezza; ++y) {
            for (int x = 0; x < w && x < m_larghezza; ++x) {
                const BYTE v = m_pixel[m_tabellaRighe[y] + x];
                riga[3 * x] = riga[3 * x + 1] = riga[3 * x + 2] = v;
            }
            ar.Write(riga.data(), static_cast<UINT>(riga.size()));
        }
        return;
    }
    Rilascia();
    WORD w = 0, h = 0;
    ar >> w >> h;
    if (w == 0 || h == 0) return;
    if (!CxImage::DimensioniAccettabili(w, h, 24)) AfxThrowArchiveException(CArchiveException::badIndex);
    std::vector<BYTE> riga(static_cast<std::size_t>(RigaBitmap24(w)));
    if (!Crea(w, h)) AfxThrowArchiveException(CArchiveException::badIndex);
    for (int y = 0; y < h; ++y) {
        if (ar.Read(riga.data(), static_cast<UINT>(riga.size())) != riga.size()) {
            Rilascia();
            AfxThrowArchiveException(CArchiveException::endOfFile);
        }
        for (int x = 0; x < w; ++x)
            m_pixel[m_tabellaRighe[y] + x] = static_cast<BYTE>((riga[3 * x] + riga[3 * x + 1] + riga[3 * x + 2]) / 3);
    }
}
