/*
 * Puts images, packed DIBs and placeable metafiles into a form that GDI can show, with the colour
 * and rectangle helpers that go with them. AnteprimaImmagine loads a file and hands it to
 * DisegnaImmagineAdattata, which paints the background first and then the scaled image.
 * CaricaMetafilePiazzabile reads a file whole, has its header parsed and turned into a picture
 * size, and gives the bytes after the header to GDI. No state is kept between calls.
 */
#include "integration/DisegnoImmagini.h"

#include <cmath>
#include <vector>

#include "geometry/CPenna.h"
#include "geometry/RegoleNumeriche.h"
#include "imaging/image/CxImageZev.h"
#include "platform/core/CException.h"
#include "platform/core/CFile.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/FinestraDC.h"
#include "platform/gdi/GdiApi.h"
#include "platform/ui/CWinApp.h"
#include "platform/ui/CWnd.h"
#include "integration/Sfondo.h"

namespace {

// Placeable metafiles are small; a larger file is not one we read whole into memory.
constexpr ULONGLONG MASSIMO_METAFILE = 256ull * 1024 * 1024;

// Built from single bytes, low byte first, so the pointer needs no alignment.
WORD Parola(const BYTE* p) { return static_cast<WORD>(p[0] | (p[1] << 8)); }
DWORD DoppiaParola(const BYTE* p)
{
    // Each byte is widened before its shift: as a plain int, a top byte of 0x80 or more shifted by
    // 24 would run into the sign bit.
    return static_cast<DWORD>(p[0]) | (static_cast<DWORD>(p[1]) << 8) | (static_cast<DWORD>(p[2]) << 16)
           | (static_cast<DWORD>(p[3]) << 24);
}

// The difference is taken as int and may be negative: from 200 to 100 at t 0.25 gives 175. The
// result fits a byte only for t in 0..1, which InterpolaColore ensures.
BYTE Mescola(BYTE a, BYTE b, double t) { return static_cast<BYTE>(static_cast<int>(a + (b - a) * t)); }

} // namespace

COLORREF InterpolaColore(COLORREF a, COLORREF b, double t)
{
    // NaN fails both comparisons, so without its own test it would pass the clamps and reach the
    // cast to int.
    if (std::isnan(t) || t < 0) t = 0;
    if (t > 1) t = 1;
    return RGB(Mescola(GetRValue(a), GetRValue(b), t), Mescola(GetGValue(a), GetGValue(b), t),
               Mescola(GetBValue(a), GetBValue(b), t));
}

CRect RettangoloDC(CDC* dc)
{
    CRect r(0, 0, 0, 0);
    if (!dc || !dc->GetSafeHdc()) return r;
    // The window comes first; a memory DC has none and is measured by its bitmap.
    if (CWnd* finestra = FinestraDelDC(dc); finestra && finestra->GetSafeHwnd()) {
        finestra->GetClientRect(&r);
        return r;
    }
    if (const HGDIOBJ bitmap = dc->GetCurrentObject(OBJ_BITMAP)) {
        BITMAP bm{};
        if (::GetObject(bitmap, sizeof bm, &bm)) r.SetRect(0, 0, bm.bmWidth, bm.bmHeight);
    }
    return r;
}

void DisegnaImmagineAdattata(CDC* dc, CxImageZev* immagine, const CRect& rettangolo)
{
    if (!dc) return;
    DisegnaSfondo(dc, rettangolo, TRUE);
    // Tested after the background is painted, so a missing or invalid image still leaves the
    // rectangle cleared. A zero width or height would be a divisor below.
    if (!immagine || !immagine->IsValid() || immagine->GetWidth() == 0 || immagine->GetHeight() == 0) return;
    const double larghezza = immagine->GetWidth();
    const double altezza = immagine->GetHeight();
    const double rw = rettangolo.Width() / larghezza;
    const double rh = rettangolo.Height() / altezza;
    CRect dentro = rettangolo;
    // The smaller ratio decides the scale and the other direction gets the margins. A 200x100
    // image in a 300x300 rectangle has rw 1.5 and rh 3, so the top and bottom margins are (300 -
    // 100 * 1.5) / 2 = 75.
    if (rw >= rh) {
        const int margine = Arrotonda((rettangolo.Width() - larghezza * rh) / 2);
        dentro.left += margine;
        dentro.right -= margine;
    } else {
        const int margine = Arrotonda((rettangolo.Height() - altezza * rw) / 2);
        dentro.top += margine;
        dentro.bottom -= margine;
    }
    immagine->Draw(dc->GetSafeHdc(), dentro);
}

void AnteprimaImmagine(CDC* dc, LPCTSTR percorso, const CRect& rettangolo, CDC*, const CRect&)
{
    if (!dc) return;
    CWaitCursor attesa;
    CxImageZev immagine;
    if (percorso && immagine.Carica(percorso) != 0) {
        DisegnaImmagineAdattata(dc, &immagine, rettangolo);
        return;
    }
    const HGDIOBJ penna = CreaPennaStile(STILE_CONTINUO, 1, RGB(0, 0, 0));
    const HGDIOBJ precedente = penna ? dc->SelectObject(penna) : nullptr;
    dc->MoveTo(rettangolo.left, rettangolo.top);
    dc->LineTo(rettangolo.right, rettangolo.bottom);
    dc->MoveTo(rettangolo.left, rettangolo.bottom);
    dc->LineTo(rettangolo.right, rettangolo.top);
    // The old pen goes back first, because GDI does not delete a pen that is still selected.
    if (precedente) dc->SelectObject(precedente);
    if (penna) ::DeleteObject(penna);
}

HBITMAP BitmapDaDIB(HGLOBAL dib)
{
    const SIZE_T dimensione = ::GlobalSize(dib);
    const BYTE* dati = static_cast<const BYTE*>(::GlobalLock(dib));
    if (!dati) return nullptr;
    CxImageZev immagine;
    // The block has to stay locked while it is parsed; its global size limits the reading.
    const bool letta = immagine.CreateFromDIB(dati, dimensione);
    ::GlobalUnlock(dib);
    return letta ? immagine.MakeBitmap(nullptr) : nullptr;
}

bool LeggiIntestazionePiazzabile(const BYTE* dati, std::size_t dimensione, IntestazionePiazzabile* intestazione)
{
    if (!dati || dimensione < DIMENSIONE_INTESTAZIONE_PIAZZABILE) return false;
    if (DoppiaParola(dati) != CHIAVE_METAFILE_PIAZZABILE) return false;
    IntestazionePiazzabile h;
    // The cast restores the sign of the coordinates: the word 0xFF9C becomes -100. Bytes 4 and 5,
    // the handle field, are skipped.
    h.sinistra = static_cast<SHORT>(Parola(dati + 6));
    h.alto = static_cast<SHORT>(Parola(dati + 8));
    h.destra = static_cast<SHORT>(Parola(dati + 10));
    h.basso = static_cast<SHORT>(Parola(dati + 12));
    h.unitaPerPollice = Parola(dati + 14);
    // Refused here because ImmagineMetafilePiazzabile divides by it.
    if (h.unitaPerPollice == 0) return false;
    if (intestazione) *intestazione = h;
    return true;
}

METAFILEPICT ImmagineMetafilePiazzabile(const IntestazionePiazzabile& h)
{
    METAFILEPICT mfp;
    mfp.mm = MM_ANISOTROPIC;
    if (h.unitaPerPollice == 0) return mfp;
    // An inch is 2540 hundredths of a millimetre. Multiplying first keeps the precision: 2880
    // units at 1440 per inch give 5080, or 50.8 mm.
    mfp.xExt = static_cast<LONG>((static_cast<long long>(h.destra) - h.sinistra) * 2540 / h.unitaPerPollice);
    mfp.yExt = static_cast<LONG>((static_cast<long long>(h.basso) - h.alto) * 2540 / h.unitaPerPollice);
    mfp.hMF = nullptr;
    return mfp;
}

bool EMetafilePiazzabile(LPCTSTR percorso)
{
    if (!percorso) return false;
    CFile file;
    if (!file.Open(percorso, CFile::modeRead | CFile::typeBinary)) return false;
    BYTE intestazione[DIMENSIONE_INTESTAZIONE_PIAZZABILE];
    try {
        if (file.Read(intestazione, sizeof intestazione) != sizeof intestazione) return false;
    } catch (CFileException* e) {
        e->Delete();
        return false;
    }
    // Only the key is compared, so a file accepted here can still be refused by
    // CaricaMetafilePiazzabile, for instance for zero units per inch.
    return DoppiaParola(intestazione) == CHIAVE_METAFILE_PIAZZABILE;
}

HENHMETAFILE CaricaMetafilePiazzabile(LPCTSTR percorso)
{
    if (!percorso) return nullptr;
    CFile file;
    if (!file.Open(percorso, CFile::modeRead | CFile::shareExclusive | CFile::typeBinary)) return nullptr;
    std::vector<BYTE> dati;
    try {
        const ULONGLONG lunghezza = file.GetLength();
        // Both limits are checked before the buffer is allocated; the upper one also keeps the
        // later casts to UINT exact.
        if (lunghezza < DIMENSIONE_INTESTAZIONE_PIAZZABILE || lunghezza > MASSIMO_METAFILE) return nullptr;
        dati.resize(static_cast<std::size_t>(lunghezza));
        if (file.Read(dati.data(), static_cast<UINT>(dati.size())) != dati.size()) return nullptr;
    } catch (CFileException* e) {
        e->Delete();
        return nullptr;
    }
    IntestazionePiazzabile intestazione;
    if (!LeggiIntestazionePiazzabile(dati.data(), dati.size(), &intestazione)) return nullptr;
    const METAFILEPICT immagine = ImmagineMetafilePiazzabile(intestazione);
    // With no reference DC, GDI assumes the display's resolution; the picture supplies the
    // intended size.
    return ::SetWinMetaFileBits(static_cast<UINT>(dati.size() - DIMENSIONE_INTESTAZIONE_PIAZZABILE),
                                dati.data() + DIMENSIONE_INTESTAZIONE_PIAZZABILE, nullptr, &immagine);
}
