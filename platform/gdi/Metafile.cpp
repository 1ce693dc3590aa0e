/*
 * Checks Windows and enhanced metafile bytes, keeps a private copy behind a handle and gives it
 * back as bits, as a header or record by record. A handle is a plain heap pointer, so two sets of
 * live pointers, guarded by one mutex, decide whether it may be dereferenced. The makers validate
 * the record chain before they allocate, and enumeration relies on that chain reaching its end
 * record. Bits in the Windows format stay as they came and are converted to enhanced records
 * afresh at each enumeration. Deletion first takes the pointer out of its set and then frees it.
 */
#include "platform/gdi/Metafile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_set>
#include <vector>

// Which vector is filled tells where the handle came from: enumeration converts when bitsEmf is
// empty. A handle from SetEnhMetaFileBits has at least 96 bytes there, an 88-byte header and an
// 8-byte end record, so the two kinds cannot be confused.
struct HENHMETAFILE__
{
    ENHMETAHEADER intestazione;
    // Exactly one of the two holds the bits.
    std::vector<BYTE> bitsWmf;
    std::vector<BYTE> bitsEmf;
    // Set only for a scalable picture with positive extents; otherwise mm stays 0 and EmfDaWmf
    // writes no mapping records.
    METAFILEPICT immagine;
};

struct HMETAFILE__
{
    std::vector<BYTE> bits;
};

namespace {

// Guards both sets and, through them, the objects: readers hold it from the lookup to the last
// access. It is not recursive, so it must not be held while calling RegistraMetafile or a
// callback.
std::mutex g_mutexMetafile;
// A pointer is dereferenced only after it has been found here; one that is not in the set is
// answered with 0 or FALSE.
std::unordered_set<HENHMETAFILE> g_vivi;
std::unordered_set<HMETAFILE> g_viviWmf;

// Reads byte by byte, low byte first, so neither the alignment of p nor the byte order of the
// machine matters: 34 12 gives 0x1234. The caller makes sure that two bytes are there.
WORD Parola(const BYTE* p) { return static_cast<WORD>(p[0] | (p[1] << 8)); }
SHORT ParolaConSegno(const BYTE* p) { return static_cast<SHORT>(Parola(p)); }
DWORD DoppiaParola(const BYTE* p)
{
    // Each byte is widened before its shift; left as an int, a top byte of 0x80 or more would be
    // shifted into the sign bit.
    return static_cast<DWORD>(p[0]) | (static_cast<DWORD>(p[1]) << 8) | (static_cast<DWORD>(p[2]) << 16)
           | (static_cast<DWORD>(p[3]) << 24);
}
// Goes through a 32-bit signed type so that FF FF FF FF gives -1 even where LONG is wider.
LONG LungoMetafile(const BYTE* p) { return static_cast<LONG>(static_cast<int32_t>(DoppiaParola(p))); }

// Counts the records after the 18-byte header up to the end record; false when one runs past
// the end, the bits stop inside a record or the end record is missing (a cut file).
bool ContaRecord(const BYTE* bits, UINT n, DWORD* record)
{
    std::size_t pos = 18;
    DWORD conta = 0;
    while (pos < n) {
        if (n - pos < 6) return false;
        const DWORD parole = DoppiaParola(bits + pos);
        // Sizes count 16-bit words and include the size field and the function, so 3 is the least;
        // a size of 0 would leave pos where it is for ever. Comparing with the words left avoids a
        // product that could overflow: with 20 bytes left, parole may be at most 10.
        if (parole < 3 || parole > (n - pos) / 2) return false;
        ++conta;
        // The count is stored only on success and includes the end record. Bytes after that record
        // are not looked at.
        if (Parola(bits + pos + 4) == 0) { // end-of-file record
            *record = conta;
            return true;
        }
        pos += static_cast<std::size_t>(parole) * 2;
    }
    return false;
}

bool IntestazioneWmf(const BYTE* dati, UINT nSize)
{
    // The length is tested before any read, so an empty file, which arrives with length 0, is
    // refused here.
    if (!dati || nSize < 18) return false;
    const WORD tipo = Parola(dati);
    const WORD paroleIntestazione = Parola(dati + 2);
    // The header's total size is not checked: some writers count a placeable header in it. The
    // records are checked one by one instead.
    return (tipo == 1 || tipo == 2) && paroleIntestazione == 9;
}

// The enhanced header and record chain; the number of bytes they take, 0 when broken.
DWORD ControllaEmf(const BYTE* dati, UINT nSize, DWORD* record)
{
    // The header fields read here and in SetEnhMetaFileBits end at byte 88, so this one test
    // covers them all.
    if (!dati || nSize < 88) return 0;
    if (DoppiaParola(dati) != EMR_HEADER || DoppiaParola(dati + 40) != ENHMETA_SIGNATURE) return 0;
    const DWORD intestazione = DoppiaParola(dati + 4), totale = DoppiaParola(dati + 48);
    // With the header inside totale and totale inside the buffer, the subtraction in the loop
    // cannot wrap below zero.
    if (intestazione < 88 || intestazione % 4 != 0 || totale > nSize || intestazione > totale) return 0;
    DWORD conta = 1;
    std::size_t pos = intestazione;
    while (true) {
        if (totale - pos < 8) return 0;
        const DWORD tipo = DoppiaParola(dati + pos), dimensione = DoppiaParola(dati + pos + 4);
        // At least 8 bytes makes pos move on, and at most the bytes left keeps it from passing
        // totale.
        if (dimensione < 8 || dimensione % 4 != 0 || dimensione > totale - pos) return 0;
        ++conta;
        pos += dimensione;
        if (tipo == EMR_EOF) break;
    }
    *record = conta;
    // This is the length up to the end record, which can be less than totale; the caller keeps
    // only that much.
    return static_cast<DWORD>(pos);
}

bool LeggiFileMetafile(LPCSTR percorso, std::vector<BYTE>& dati)
{
    if (!percorso) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return false;
    }
    // The file is closed on each way out. A unique_ptr does not run its deleter on null, so a
    // failed open simply reaches the test below.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(percorso, "rb"), &std::fclose);
    if (!f) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return false;
    }
    BYTE blocco[65536];
    std::size_t letti;
    while ((letti = std::fread(blocco, 1, sizeof blocco, f.get())) > 0) {
        // The limit is tested before the block is appended. It also keeps the size within UINT, to
        // which the callers cast it.
        if (dati.size() + letti > MASSIMA_DIMENSIONE_METAFILE) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return false;
        }
        dati.insert(dati.end(), blocco, blocco + letti);
    }
    // fread gives 0 both at the end of the file and on an error, and only ferror tells them apart.
    // After a failure dati may hold part of the file, and the callers drop it.
    if (std::ferror(f.get())) {
        SetLastError(ERROR_READ_FAULT);
        return false;
    }
    return true;
}

// Called last by both makers, when the object is complete. It takes the lock itself, so the caller
// must not hold it.
HENHMETAFILE RegistraMetafile(HENHMETAFILE h)
{
    std::lock_guard lock(g_mutexMetafile);
    g_vivi.insert(h);
    return h;
}

// Enhanced records made from Windows-metafile records, each padded to four bytes.
class ScrittoreEmr
{
public:
    // Opens a record with its type and a zero that Finisci replaces by the size. Only one start
    // position is remembered, so records cannot nest and each Inizia needs its Finisci before the
    // next.
    void Inizia(DWORD tipo)
    {
        inizio = bits.size();
        D(tipo);
        D(0);
    }
    void Finisci()
    {
        while ((bits.size() - inizio) % 4) bits.push_back(0);
        // The size covers the type, the size field and the padding. A polyline of three points
        // takes 8 + 16 + 4 + 12 = 40 bytes, so 28 00 00 00 goes over the zeros after the type.
        const DWORD n = static_cast<DWORD>(bits.size() - inizio);
        for (int i = 0; i < 4; ++i) bits[inizio + 4 + i] = static_cast<BYTE>(n >> (8 * i));
    }
    void D(DWORD v)
    {
        for (int i = 0; i < 4; ++i) bits.push_back(static_cast<BYTE>(v >> (8 * i)));
    }
    void L(LONG v) { D(static_cast<DWORD>(v)); }
    void S(SHORT v)
    {
        bits.push_back(static_cast<BYTE>(v & 0xFF));
        bits.push_back(static_cast<BYTE>((static_cast<WORD>(v) >> 8) & 0xFF));
    }
    std::vector<BYTE> bits;

private:
    std::size_t inizio = 0;
};

// Windows-metafile function numbers that have an enhanced equivalent here.
constexpr WORD META_EOF = 0x0000, META_SETBKCOLOR = 0x0201, META_SETMAPMODE = 0x0103,
               META_SETTEXTCOLOR = 0x0209, META_SETWINDOWORG = 0x020B, META_SETWINDOWEXT = 0x020C,
               META_SETVIEWPORTORG = 0x020D, META_SETVIEWPORTEXT = 0x020E, META_LINETO = 0x0213,
               META_MOVETO = 0x0214, META_ELLIPSE = 0x0418, META_RECTANGLE = 0x041B, META_ROUNDRECT = 0x061C,
               META_ARC = 0x0817, META_PIE = 0x081A, META_CHORD = 0x0830, META_POLYGON = 0x0324,
               META_POLYLINE = 0x0325, META_POLYPOLYGON = 0x0538, META_CREATEPENINDIRECT = 0x02FA,
               META_CREATEBRUSHINDIRECT = 0x02FC;

// Enhanced record types written by the conversion.
constexpr DWORD EMR_POLYGON16_W = 86, EMR_POLYLINE16_W = 87, EMR_POLYPOLYGON16_W = 91, EMR_SETWINDOWEXTEX_W = 9,
                EMR_SETWINDOWORGEX_W = 10, EMR_SETVIEWPORTEXTEX_W = 11, EMR_SETVIEWPORTORGEX_W = 12,
                EMR_SETMAPMODE_W = 17, EMR_SETTEXTCOLOR_W = 24, EMR_SETBKCOLOR_W = 25, EMR_MOVETOEX_W = 27,
                EMR_CREATEPEN_W = 38, EMR_CREATEBRUSHINDIRECT_W = 39, EMR_ELLIPSE_W = 42, EMR_RECTANGLE_W = 43,
                EMR_ROUNDRECT_W = 44, EMR_ARC_W = 45, EMR_CHORD_W = 46, EMR_PIE_W = 47, EMR_LINETO_W = 54;

// Writes the smallest box around n points, each a 16-bit x and y, as left, top, right, bottom.
// Points (3, 9) and (-2, 4) give -2, 4, 3, 9. With no points the start values remain: 0, 0, -1,
// -1, an empty box.
void LimitiPunti16(ScrittoreEmr& w, const BYTE* punti, std::size_t n)
{
    LONG x0 = 0, y0 = 0, x1 = -1, y1 = -1;
    for (std::size_t i = 0; i < n; ++i) {
        const LONG x = ParolaConSegno(punti + 4 * i), y = ParolaConSegno(punti + 4 * i + 2);
        if (i == 0 || x < x0) x0 = x;
        if (i == 0 || y < y0) y0 = y;
        if (i == 0 || x > x1) x1 = x;
        if (i == 0 || y > y1) y1 = y;
    }
    w.L(x0);
    w.L(y0);
    w.L(x1);
    w.L(y1);
}

// One Windows-metafile record (function and its parameter words) as enhanced records; nothing
// when the parameters are too short for the function.
void ConvertiRecordWmf(ScrittoreEmr& w, WORD funzione, const BYTE* p, std::size_t parole, DWORD& oggetti)
{
    // Signed reading for coordinates; U below is the unsigned one for counts, styles and colours.
    // Neither checks its index, so each case tests parole before using them.
    auto P = [&](std::size_t i) { return ParolaConSegno(p + 2 * i); };
    auto U = [&](std::size_t i) { return Parola(p + 2 * i); };
    auto coppia = [&](DWORD tipo) { // parameters y, x
        if (parole < 2) return;
        w.Inizia(tipo);
        // The Windows record stores y before x and the enhanced one x before y: words 20, 10
        // become x = 10, y = 20.
        w.L(P(1));
        w.L(P(0));
        w.Finisci();
    };
    auto colore = [&](DWORD tipo) {
        if (parole < 2) return;
        w.Inizia(tipo);
        // The low word comes first, so 0x8000 and 0x00FF give 0x00FF8000. The cast precedes the
        // shift because a WORD would be promoted to a signed int.
        w.D(U(0) | (DWORD(U(1)) << 16));
        w.Finisci();
    };
    auto scatola = [&](std::size_t i) { // bottom, right, top, left from parameter i
        // The parameters are stored in reverse, so reading from i + 3 down to i yields left, top,
        // right, bottom.
        w.L(P(i + 3));
        w.L(P(i + 2));
        w.L(P(i + 1));
        w.L(P(i));
    };
    switch (funzione) {
    case META_SETMAPMODE:
        if (parole < 1) return;
        w.Inizia(EMR_SETMAPMODE_W);
        w.D(U(0));
        w.Finisci();
        return;
    case META_SETWINDOWORG: coppia(EMR_SETWINDOWORGEX_W); return;
    case META_SETWINDOWEXT: coppia(EMR_SETWINDOWEXTEX_W); return;
    case META_SETVIEWPORTORG: coppia(EMR_SETVIEWPORTORGEX_W); return;
    case META_SETVIEWPORTEXT: coppia(EMR_SETVIEWPORTEXTEX_W); return;
    case META_MOVETO: coppia(EMR_MOVETOEX_W); return;
    case META_LINETO: coppia(EMR_LINETO_W); return;
    case META_SETTEXTCOLOR: colore(EMR_SETTEXTCOLOR_W); return;
    case META_SETBKCOLOR: colore(EMR_SETBKCOLOR_W); return;
    case META_RECTANGLE:
    case META_ELLIPSE:
        if (parole < 4) return;
        w.Inizia(funzione == META_RECTANGLE ? EMR_RECTANGLE_W : EMR_ELLIPSE_W);
        scatola(0);
        w.Finisci();
        return;
    case META_ROUNDRECT:
        if (parole < 6) return;
        w.Inizia(EMR_ROUNDRECT_W);
        // The corner size takes the first two words, so the box starts at word 2.
        scatola(2);
        w.L(P(1)); // corner width
        w.L(P(0)); // corner height
        w.Finisci();
        return;
    case META_ARC:
    case META_PIE:
    case META_CHORD:
        if (parole < 8) return;
        w.Inizia(funzione == META_ARC ? EMR_ARC_W : funzione == META_PIE ? EMR_PIE_W : EMR_CHORD_W);
        // The box follows two points stored in reverse, end before start and y before x. Reading
        // words 3 down to 0 writes start x, start y, end x, end y.
        scatola(4);
        w.L(P(3));
        w.L(P(2));
        w.L(P(1));
        w.L(P(0));
        w.Finisci();
        return;
    case META_POLYLINE:
    case META_POLYGON: {
        if (parole < 1) return;
        const std::size_t n = U(0);
        // The record's own count is compared with the words really present before a point is read;
        // n is at most 65535, so the sum cannot overflow.
        if (parole < 1 + 2 * n) return;
        w.Inizia(funzione == META_POLYLINE ? EMR_POLYLINE16_W : EMR_POLYGON16_W);
        LimitiPunti16(w, p + 2, n);
        w.D(static_cast<DWORD>(n));
        for (std::size_t i = 0; i < 2 * n; ++i) w.S(P(1 + i));
        w.Finisci();
        return;
    }
    case META_POLYPOLYGON: {
        if (parole < 1) return;
        const std::size_t poligoni = U(0);
        // The counts must be present before they are summed, and the sum is then checked in turn.
        // Two polygons of 3 and 4 points need 1 + 2 + 14 = 17 words.
        if (parole < 1 + poligoni) return;
        std::size_t totale = 0;
        for (std::size_t i = 0; i < poligoni; ++i) totale += U(1 + i);
        if (parole < 1 + poligoni + 2 * totale) return;
        const BYTE* punti = p + 2 * (1 + poligoni);
        w.Inizia(EMR_POLYPOLYGON16_W);
        LimitiPunti16(w, punti, totale);
        w.D(static_cast<DWORD>(poligoni));
        w.D(static_cast<DWORD>(totale));
        for (std::size_t i = 0; i < poligoni; ++i) w.D(U(1 + i));
        for (std::size_t i = 0; i < 2 * totale; ++i) w.S(ParolaConSegno(punti + 2 * i));
        w.Finisci();
        return;
    }
    case META_CREATEPENINDIRECT:
        if (parole < 5) return;
        w.Inizia(EMR_CREATEPEN_W);
        w.D(++oggetti);
        w.D(U(0));
        w.L(P(1));
        w.L(P(2));
        w.D(U(3) | (DWORD(U(4)) << 16));
        w.Finisci();
        return;
    case META_CREATEBRUSHINDIRECT:
        if (parole < 4) return;
        w.Inizia(EMR_CREATEBRUSHINDIRECT_W);
        w.D(++oggetti);
        w.D(U(0));
        w.D(U(1) | (DWORD(U(2)) << 16));
        w.D(U(3));
        w.Finisci();
        return;
    default: return;
    }
}

// The enhanced records of a handle made from Windows-metafile bits, header and end included.
std::vector<BYTE> EmfDaWmf(const HENHMETAFILE__& h)
{
    // Reads h without copying it, so the caller holds the mutex during the whole conversion.
    ScrittoreEmr w;
    w.Inizia(EMR_HEADER);
    const ENHMETAHEADER& e = h.intestazione;
    for (LONG v : {e.rclBounds.left, e.rclBounds.top, e.rclBounds.right, e.rclBounds.bottom, e.rclFrame.left,
                   e.rclFrame.top, e.rclFrame.right, e.rclFrame.bottom})
        w.L(v);
    w.D(ENHMETA_SIGNATURE);
    w.D(e.nVersion);
    w.D(0);
    w.D(0);
    // One DWORD covers nHandles in its low word and sReserved, zero, in its high word.
    w.D(static_cast<DWORD>(e.nHandles));
    w.D(0);
    w.D(0);
    w.D(0);
    w.L(e.szlDevice.cx);
    w.L(e.szlDevice.cy);
    w.L(e.szlMillimeters.cx);
    w.L(e.szlMillimeters.cy);
    w.Finisci();

    const METAFILEPICT& m = h.immagine;
    if ((m.mm == MM_ANISOTROPIC || m.mm == MM_ISOTROPIC) && m.xExt > 0 && m.yExt > 0) {
        w.Inizia(EMR_SETMAPMODE_W);
        w.D(static_cast<DWORD>(m.mm));
        w.Finisci();
        w.Inizia(EMR_SETVIEWPORTEXTEX_W);
        // Hundredths of a millimetre become pixels at 96 dpi, rounded by adding half the divisor:
        // 1000 gives (96000 + 1270) / 2540 = 38. The product is formed in long long so that large
        // extents do not overflow.
        w.L(static_cast<LONG>((static_cast<long long>(m.xExt) * 96 + 1270) / 2540));
        w.L(static_cast<LONG>((static_cast<long long>(m.yExt) * 96 + 1270) / 2540));
        w.Finisci();
    }

    const std::vector<BYTE>& b = h.bitsWmf;
    const std::size_t n = b.size();
    // The header gives its size in words; only 9 was accepted when the handle was made, so the
    // records start at byte 18.
    std::size_t pos = static_cast<std::size_t>(Parola(b.data() + 2)) * 2;
    DWORD oggetti = 0;
    while (pos + 6 <= n) {
        const DWORD parole = DoppiaParola(b.data() + pos);
        if (parole < 3 || parole > (n - pos) / 2) break;
        const WORD funzione = Parola(b.data() + pos + 4);
        if (funzione == META_EOF) break;
        ConvertiRecordWmf(w, funzione, b.data() + pos + 6, parole - 3, oggetti);
        pos += static_cast<std::size_t>(parole) * 2;
    }
    w.Inizia(EMR_EOF);
    w.D(0);
    w.D(0);
    // An end record closes with its own size: 8 bytes of type and size plus these three fields
    // make 20.
    w.D(20);
    w.Finisci();
    // bits is a member of w, not a local variable, so without the explicit move the whole buffer
    // would be copied.
    return std::move(w.bits);
}

} // namespace

HENHMETAFILE SetWinMetaFileBits(UINT nSize, const BYTE* dati, HDC, const METAFILEPICT* mfp)
{
    if (!IntestazioneWmf(dati, nSize)) return nullptr;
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
    // Without a picture, or with another mode or an extent of zero or less, the frame, the bounds
    // and immagine stay empty.
    if (scalabile && mfp->xExt > 0 && mfp->yExt > 0) {
        e.rclFrame = RECTL{0, 0, mfp->xExt, mfp->yExt};
        e.rclBounds = RECTL{0, 0, static_cast<LONG>(static_cast<long long>(mfp->xExt) * 96 / 2540),
                            static_cast<LONG>(static_cast<long long>(mfp->yExt) * 96 / 2540)};
        h->immagine = *mfp;
        h->immagine.hMF = nullptr;
    }
    return RegistraMetafile(h);
}

HENHMETAFILE SetEnhMetaFileBits(UINT nSize, const BYTE* dati)
{
    DWORD record = 0;
    const DWORD usati = ControllaEmf(dati, nSize, &record);
    if (usati == 0) {
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    auto* h = new HENHMETAFILE__;
    h->bitsEmf.assign(dati, dati + usati);
    ENHMETAHEADER& e = h->intestazione;
    // Fields are read by their byte offsets, not through a cast, because the input may be
    // unaligned. q skips the type and the size.
    const BYTE* q = dati + 8;
    e.rclBounds = RECTL{LungoMetafile(q), LungoMetafile(q + 4), LungoMetafile(q + 8), LungoMetafile(q + 12)};
    e.rclFrame = RECTL{LungoMetafile(q + 16), LungoMetafile(q + 20), LungoMetafile(q + 24), LungoMetafile(q + 28)};
    e.nVersion = DoppiaParola(dati + 44);
    e.nBytes = usati;
    e.nRecords = record;
    e.nHandles = Parola(dati + 56);
    e.szlDevice = SIZEL{LungoMetafile(dati + 72), LungoMetafile(dati + 76)};
    e.szlMillimeters = SIZEL{LungoMetafile(dati + 80), LungoMetafile(dati + 84)};
    return RegistraMetafile(h);
}

HENHMETAFILE GetEnhMetaFileA(LPCSTR percorso)
{
    std::vector<BYTE> dati;
    if (!LeggiFileMetafile(percorso, dati)) return nullptr;
    return SetEnhMetaFileBits(static_cast<UINT>(dati.size()), dati.data());
}

HMETAFILE GetMetaFileA(LPCSTR percorso)
{
    std::vector<BYTE> dati;
    if (!LeggiFileMetafile(percorso, dati)) return nullptr;
    DWORD record = 0;
    const UINT n = static_cast<UINT>(dati.size());
    if (!IntestazioneWmf(dati.data(), n) || !ContaRecord(dati.data(), n, &record)) {
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    auto* h = new HMETAFILE__;
    h->bits = std::move(dati);
    std::lock_guard lock(g_mutexMetafile);
    g_viviWmf.insert(h);
    return h;
}

UINT GetMetaFileBitsEx(HMETAFILE h, UINT cb, LPVOID out)
{
    std::lock_guard lock(g_mutexMetafile);
    if (!g_viviWmf.count(h)) return 0;
    const UINT n = static_cast<UINT>(h->bits.size());
    if (!out) return n;
    if (cb < n) return 0;
    std::memcpy(out, h->bits.data(), n);
    return n;
}

BOOL DeleteMetaFile(HMETAFILE h)
{
    {
        std::lock_guard lock(g_mutexMetafile);
        // erase answers 0 for an unknown pointer, so of two threads deleting one handle only one
        // reaches delete. Readers work under the same lock, so none is still using the object once
        // it is out of the set.
        if (!g_viviWmf.erase(h)) return FALSE;
    }
    delete h;
    return TRUE;
}

BOOL EnumEnhMetaFile(HDC hdc, HENHMETAFILE h, ENHMFENUMPROC proc, LPVOID data, const RECT*)
{
    std::vector<BYTE> bits;
    DWORD oggetti = 0;
    {
        std::lock_guard lock(g_mutexMetafile);
        if (!g_vivi.count(h) || !proc) return FALSE;
        // Enumeration works on a copy so that the lock is released before the first callback. The
        // procedure may then call the functions here, even delete h, without locking the mutex
        // twice.
        bits = h->bitsEmf.empty() ? EmfDaWmf(*h) : h->bitsEmf;
        oggetti = h->intestazione.nHandles;
    }
    // One table serves the whole enumeration, so what the procedure stores at one record is there
    // for the next. It has at least one entry.
    std::vector<HGDIOBJ> tabella(std::max<DWORD>(1, oggetti), nullptr);
    // Each record goes to the procedure in an aligned copy of its own size.
    std::vector<DWORD> copia;
    std::size_t pos = 0;
    while (pos + 8 <= bits.size()) {
        const DWORD tipo = DoppiaParola(bits.data() + pos), dimensione = DoppiaParola(bits.data() + pos + 4);
        if (dimensione < 8 || dimensione % 4 != 0 || dimensione > bits.size() - pos) return FALSE;
        copia.assign(dimensione / 4, 0);
        std::memcpy(copia.data(), bits.data() + pos, dimensione);
        const auto* record = reinterpret_cast<const ENHMETARECORD*>(copia.data());
        if (!proc(hdc, reinterpret_cast<HANDLETABLE*>(tabella.data()), record, static_cast<int>(tabella.size()),
                  reinterpret_cast<LPARAM>(data)))
            return FALSE;
        pos += dimensione;
        if (tipo == EMR_EOF) break;
    }
    return TRUE;
}

UINT GetEnhMetaFileHeader(HENHMETAFILE h, UINT nSize, ENHMETAHEADER* out)
{
    std::lock_guard lock(g_mutexMetafile);
    if (!g_vivi.count(h)) return 0;
    if (!out) return sizeof(ENHMETAHEADER);
    // A shorter buffer receives only the leading fields, and the result tells how many bytes were
    // written.
    const UINT n = std::min<UINT>(nSize, sizeof(ENHMETAHEADER));
    std::memcpy(out, &h->intestazione, n);
    return n;
}

UINT GetWinMetaFileBits(HENHMETAFILE h, UINT cb, BYTE* out, INT, HDC)
{
    std::lock_guard lock(g_mutexMetafile);
    if (!g_vivi.count(h)) return 0;
    // A handle made from enhanced bits keeps no Windows bits, so the result is then 0.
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
