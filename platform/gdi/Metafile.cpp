#include "platform/gdi/Metafile.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <unordered_set>
#include <vector>

struct HENHMETAFILE__
{
    ENHMETAHEADER intestazione;
    std::vector<BYTE> bitsWmf;
};

namespace {

std::mutex g_mutexMetafile;
std::unordered_set<HENHMETAFILE> g_vivi;

WORD Parola(const BYTE* p) { return static_cast<WORD>(p[0] | (p[1] << 8)); }
DWORD DoppiaParola(const BYTE* p)
{
    return static_cast<DWORD>(p[0]) | (static_cast<DWORD>(p[1]) << 8) | (static_cast<DWORD>(p[2]) << 16)
           | (static_cast<DWORD>(p[3]) << 24);
}

// Counts the records after the 18-byte header; false when one runs past the end or the bits
// stop inside a record.
bool ContaRecord(const BYTE* bits, UINT n, DWORD* record)
{
    std::size_t pos = 18;
    DWORD conta = 0;
    while (pos < n) {
        if (n - pos < 6) return false;
        const DWORD parole = DoppiaParola(bits + pos);
        if (parole < 3 || parole > (n - pos) / 2) return false;
        ++conta;
        if (Parola(bits + pos + 4) == 0) break; // end-of-file record
        pos += static_cast<std::size_t>(parole) * 2;
    }
    *record = conta;
    return true;
}

} // namespace

HENHMETAFILE SetWinMetaFileBits(UINT nSize, const BYTE* dati, HDC, const METAFILEPICT* mfp)
{
    if (!dati || nSize < 18) return nullptr;
    const WORD tipo = Parola(dati);
    const WORD paroleIntestazione = Parola(dati + 2);
    if ((tipo != 1 && tipo != 2) || paroleIntestazione != 9) return nullptr;
    // The header's own size, in words, must be there.
    if (static_cast<unsigned long long>(DoppiaParola(dati + 6)) * 2 > nSize) return nullptr;
    DWORD record = 0;
    if (!ContaRecord(dati, nSize, &record)) return nullptr;

    auto* h = new HENHMETAFILE__;
    h->bitsWmf.assign(dati, dati + nSize);
    ENHMETAHEADER& e = h->intestazione;
    e.nBytes = nSize;
    e.nRecords = record;
    e.nHandles = Parola(dati + 10);
    e.szlDevice = SIZEL{1024, 768};
    e.szlMillimeters = SIZEL{271, 203}; // 96 dpi
    const bool scalabile = mfp && (mfp->mm == MM_ANISOTROPIC || mfp->mm == MM_ISOTROPIC);
    if (scalabile && mfp->xExt > 0 && mfp->yExt > 0) {
        e.rclFrame = RECTL{0, 0, mfp->xExt, mfp->yExt};
        e.rclBounds = RECTL{0, 0, static_cast<LONG>(static_cast<long long>(mfp->xExt) * 96 / 2540),
                            static_cast<LONG>(static_cast<long long>(mfp->yExt) * 96 / 2540)};
    }
    std::lock_guard lock(g_mutexMetafile);
    g_vivi.insert(h);
    return h;
}

UINT GetEnhMetaFileHeader(HENHMETAFILE h, UINT nSize, ENHMETAHEADER* out)
{
    std::lock_guard lock(g_mutexMetafile);
    if (!g_vivi.count(h)) return 0;
    if (!out) return sizeof(ENHMETAHEADER);
    const UINT n = std::min<UINT>(nSize, sizeof(ENHMETAHEADER));
    std::memcpy(out, &h->intestazione, n);
    return n;
}

UINT GetWinMetaFileBits(HENHMETAFILE h, UINT cb, BYTE* out, INT, HDC)
{
    std::lock_guard lock(g_mutexMetafile);
    if (!g_vivi.count(h)) return 0;
    const UINT n = static_cast<UINT>(h->bitsWmf.size());
    if (!out) return n;
    if (cb < n) return 0;
    std::memcpy(out, h->bitsWmf.data(), n);
    return n;
}

BOOL DeleteEnhMetaFile(HENHMETAFILE h)
{
    {
        std::lock_guard lock(g_mutexMetafile);
        if (!g_vivi.erase(h)) return FALSE;
    }
    delete h;
    return TRUE;
}
