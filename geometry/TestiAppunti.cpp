#include "geometry/Testi.h"

#include <cstring>

#include "platform/gdi/Appunti.h"

bool CopiaTestoNegliAppunti(const char* testo)
{
    if (!testo) testo = "";
    const size_t lunghezza = std::strlen(testo);
    HGLOBAL blocco = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, lunghezza + 1);
    if (!blocco) return false;
    void* dati = GlobalLock(blocco);
    if (!dati) {
        GlobalFree(blocco);
        return false;
    }
    std::memcpy(dati, testo, lunghezza);
    GlobalUnlock(blocco);
    if (!OpenClipboard(nullptr)) {
        GlobalFree(blocco);
        return false;
    }
    EmptyClipboard();
    // A block the clipboard refuses stays ours to free.
    const bool dato = SetClipboardData(CF_TEXT, blocco) != nullptr;
    if (!dato) GlobalFree(blocco);
    CloseClipboard();
    return dato;
}

bool CopiaNegliAppunti(const CString& testo) { return CopiaTestoNegliAppunti(testo.GetString()); }

bool CopiaNumeroNegliAppunti(double valore)
{
    CString testo;
    testo.Format("%f", valore);
    return CopiaTestoNegliAppunti(testo);
}
