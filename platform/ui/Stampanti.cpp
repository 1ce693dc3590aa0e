/*
 * Carries printer settings between QPrinter and two global memory blocks, and offers spooler-style
 * calls over Qt's printer list. OpenPrinter records each handle in a set guarded by a mutex, and
 * DocumentProperties and ClosePrinter accept only handles found there. DocumentProperties builds a
 * fresh QPrinter from the handle's name, applies the input settings and reads the result back
 * through RiempiDevMode, which the block writers use too. ApplicaImpostazioni and
 * CreaDCDaImpostazioni take block contents through LeggiDevNames and LeggiDevMode, which check
 * them first.
 */
#include "platform/ui/Stampanti.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <set>

#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>

#include "platform/core/Hooks.h"
#include "platform/gdi/CDC.h"
#include "platform/core/detail/QtTesto.h"

namespace {

struct StampanteAperta
{
    CString nome;
};

std::mutex g_mutex;
std::set<StampanteAperta*> g_aperte;

// The handle is compared as a bare pointer and not dereferenced, so a null, closed or foreign
// value just gives nullptr.
StampanteAperta* Aperta(HANDLE h)
{
    std::lock_guard<std::mutex> l(g_mutex);
    auto* s = static_cast<StampanteAperta*>(h);
    return g_aperte.count(s) ? s : nullptr;
}

bool BloccoValido(HGLOBAL h) { return h && h != reinterpret_cast<HGLOBAL>(static_cast<intptr_t>(-1)); }

// The field is zeroed and at most spazio - 1 bytes are copied, so a NUL always remains: a 32-byte
// field takes 31 bytes of a longer name. spazio must be at least 1, or the subtraction wraps.
void CopiaNome(char* destinazione, size_t spazio, const QString& testo)
{
    const CString t = DaQString(testo);
    std::memset(destinazione, 0, spazio);
    std::memcpy(destinazione, t.GetString(), std::min(static_cast<size_t>(t.GetLength()), spazio - 1));
}

// A field filled to its last byte may have no NUL; strnlen stops at the field's end.
QString NomeFisso(const char* campo, size_t spazio)
{
    return InQString(CString(campo, static_cast<int>(strnlen(campo, spazio))));
}

// Writes just the fields set below and leaves the others as they were, so a caller wanting a clean
// structure must zero it first. dmFields is replaced, not merged.
void RiempiDevMode(const QPrinter& p, DEVMODE& dm)
{
    CopiaNome(dm.dmDeviceName, sizeof dm.dmDeviceName, p.printerName());
    dm.dmSize = sizeof(DEVMODE);
    dm.dmFields = DM_ORIENTATION | DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH | DM_SCALE | DM_COPIES | DM_FORMNAME;
    const QPageLayout pagina = p.pageLayout();
    dm.dmOrientation = pagina.orientation() == QPageLayout::Landscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    const QPageSize foglio = pagina.pageSize();
    dm.dmPaperSize = static_cast<short>(std::clamp(foglio.windowsId(), 0, 32767));
    const QSizeF mm = foglio.size(QPageSize::Millimeter);
    // Sizes are in tenths of a millimetre, and 0.5 rounds before the cast truncates: 210 mm
    // becomes 2100.5, stored as 2100. The clamp keeps the value within a short.
    dm.dmPaperWidth = static_cast<short>(std::clamp(mm.width() * 10.0 + 0.5, 0.0, 32767.0));
    dm.dmPaperLength = static_cast<short>(std::clamp(mm.height() * 10.0 + 0.5, 0.0, 32767.0));
    dm.dmScale = 100;
    dm.dmCopies = static_cast<short>(std::clamp(p.copyCount(), 1, 32767));
    CopiaNome(dm.dmFormName, sizeof dm.dmFormName, foglio.name());
}

} // namespace

BOOL OpenPrinter(LPSTR pPrinterName, HANDLE* phPrinter, void*)
{
    // Cleared before the checks, so a failed open leaves a null handle.
    if (phPrinter) *phPrinter = nullptr;
    if (!pPrinterName || !*pPrinterName || !phPrinter) return FALSE;
    if (QPrinterInfo::printerInfo(InQString(pPrinterName)).isNull()) return FALSE;
    auto* s = new StampanteAperta{pPrinterName};
    std::lock_guard<std::mutex> l(g_mutex);
    g_aperte.insert(s);
    *phPrinter = s;
    return TRUE;
}

BOOL ClosePrinter(HANDLE hPrinter)
{
    std::lock_guard<std::mutex> l(g_mutex);
    auto* s = static_cast<StampanteAperta*>(hPrinter);
    // Erasing first means a second close of the same handle finds nothing and returns FALSE
    // instead of deleting twice.
    if (!g_aperte.erase(s)) return FALSE;
    delete s;
    return TRUE;
}

// The handle must be open even for the size query. The window and the device name are ignored, and
// no dialog is shown.
LONG DocumentProperties(HWND, HANDLE hPrinter, LPSTR, DEVMODE* pDevModeOutput, DEVMODE* pDevModeInput, DWORD fMode)
{
    StampanteAperta* s = Aperta(hPrinter);
    if (!s) return -1;
    if (fMode == 0) return static_cast<LONG>(sizeof(DEVMODE));
    QPrinter p(QPrinterInfo::printerInfo(InQString(s->nome)), QPrinter::HighResolution);
    // The input is applied before the output is cleared, so one buffer can serve as both.
    if ((fMode & DM_IN_BUFFER) && pDevModeInput) ApplicaDevMode(p, *pDevModeInput);
    if ((fMode & DM_OUT_BUFFER) && pDevModeOutput) {
        *pDevModeOutput = DEVMODE{};
        RiempiDevMode(p, *pDevModeOutput);
    }
    return IDOK;
}

// Layout: four words (8 bytes), then the three names, each with its NUL, hence lengths + 11.
// Lengths 3, 5 and 4 give offsets 8, 12 and 18 in a block of 23 bytes. A null name is stored as an
// empty one.
HGLOBAL CreaBloccoDevNames(const char* driver, const char* dispositivo, const char* porta, BOOL predefinita)
{
    const size_t ld = driver ? std::strlen(driver) : 0, lv = dispositivo ? std::strlen(dispositivo) : 0,
                 lp = porta ? std::strlen(porta) : 0;
    // Offsets are 16 bits: names that do not fit make no block.
    if (ld + lv + lp + 11 > 0xFFFF) return nullptr;
    // The copies below leave out the NULs; the zeroed memory supplies them.
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, ld + lv + lp + 11);
    auto* b = static_cast<unsigned char*>(GlobalLock(h));
    if (!b) return nullptr;
    const WORD od = 8, ov = static_cast<WORD>(ld + 9), op = static_cast<WORD>(ld + lv + 10);
    // Little-endian words, field by field.
    const WORD campi[4] = {od, ov, op, static_cast<WORD>(predefinita ? DN_DEFAULTPRN : 0)};
    for (int i = 0; i < 4; ++i) {
        b[i * 2] = static_cast<unsigned char>(campi[i] & 0xFF);
        b[i * 2 + 1] = static_cast<unsigned char>(campi[i] >> 8);
    }
    if (ld) std::memcpy(b + od, driver, ld);
    if (lv) std::memcpy(b + ov, dispositivo, lv);
    if (lp) std::memcpy(b + op, porta, lp);
    GlobalUnlock(h);
    return h;
}

HGLOBAL CreaBloccoDevMode(const QPrinter& stampante)
{
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DEVMODE));
    auto* dm = static_cast<DEVMODE*>(GlobalLock(h));
    if (!dm) return nullptr;
    RiempiDevMode(stampante, *dm);
    GlobalUnlock(h);
    return h;
}

BOOL LeggiDevNames(HGLOBAL hDevNames, CString& driver, CString& dispositivo, CString& porta)
{
    if (!BloccoValido(hDevNames)) return FALSE;
    const SIZE_T n = GlobalSize(hDevNames);
    const auto* b = static_cast<const unsigned char*>(GlobalLock(hDevNames));
    // The offsets fill the first 8 bytes, so a shorter block cannot be read at all.
    if (!b || n < 8) {
        if (b) GlobalUnlock(hDevNames);
        return FALSE;
    }
    // Each name must start inside the block and end at a NUL inside it.
    auto nome = [&](int campo, CString& uscita) {
        const size_t o = static_cast<size_t>(b[campo * 2] | (b[campo * 2 + 1] << 8));
        // An offset below 8 would point into the offsets themselves.
        if (o < 8 || o >= n) return false;
        const void* fine = std::memchr(b + o, 0, n - o);
        if (!fine) return false;
        uscita = CString(reinterpret_cast<const char*>(b + o), static_cast<int>(static_cast<const unsigned char*>(fine) - (b + o)));
        return true;
    };
    // Reading stops at the first bad name, so after FALSE the earlier outputs may already have
    // changed.
    const bool ok = nome(0, driver) && nome(1, dispositivo) && nome(2, porta);
    GlobalUnlock(hDevNames);
    return ok;
}

BOOL LeggiDevMode(HGLOBAL hDevMode, DEVMODE& dm)
{
    // A larger block is accepted, but just the first sizeof(DEVMODE) bytes are copied.
    if (!BloccoValido(hDevMode) || GlobalSize(hDevMode) < sizeof(DEVMODE)) return FALSE;
    const auto* p = static_cast<const DEVMODE*>(GlobalLock(hDevMode));
    if (!p) return FALSE;
    dm = *p;
    GlobalUnlock(hDevMode);
    // The block may hold names without a NUL; ending them here keeps string reads on the copy
    // inside their fields.
    dm.dmDeviceName[CCHDEVICENAME - 1] = 0;
    dm.dmFormName[CCHFORMNAME - 1] = 0;
    return TRUE;
}

void ApplicaImpostazioni(QPrinter& stampante, HGLOBAL hDevMode, HGLOBAL hDevNames)
{
    CString driver, dispositivo, porta;
    // The device changes only on a printer with native output and only to one Qt knows; otherwise
    // the current one stays. This comes before the DEVMODE so that its settings land on the chosen
    // device.
    if (LeggiDevNames(hDevNames, driver, dispositivo, porta) && !dispositivo.IsEmpty() &&
        stampante.outputFormat() == QPrinter::NativeFormat && !QPrinterInfo::printerInfo(InQString(dispositivo)).isNull())
        stampante.setPrinterName(InQString(dispositivo));
    DEVMODE dm{};
    if (LeggiDevMode(hDevMode, dm)) ApplicaDevMode(stampante, dm);
}

void ScriviDevMode(const QPrinter& stampante, HGLOBAL hDevMode)
{
    if (!BloccoValido(hDevMode) || GlobalSize(hDevMode) < sizeof(DEVMODE)) return;
    auto* dm = static_cast<DEVMODE*>(GlobalLock(hDevMode));
    if (!dm) return;
    // Saved first, because RiempiDevMode overwrites the device name.
    const QString nome = NomeFisso(dm->dmDeviceName, sizeof dm->dmDeviceName);
    RiempiDevMode(stampante, *dm);
    // A PDF or unnamed printer keeps the device the block named.
    if (stampante.printerName().isEmpty()) CopiaNome(dm->dmDeviceName, sizeof dm->dmDeviceName, nome);
    GlobalUnlock(hDevMode);
}

HDC CreaDCDaImpostazioni(HGLOBAL hDevNames, HGLOBAL hDevMode)
{
    CString driver, dispositivo, porta;
    if (!LeggiDevNames(hDevNames, driver, dispositivo, porta) || dispositivo.IsEmpty()) return nullptr;
    const bool pdf = dispositivo == STAMPANTE_PDF;
    // A file printer needs its file; any other device must be a printer that is there.
    if (pdf ? !InQString(porta).endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive)
            : QPrinterInfo::printerInfo(InQString(dispositivo)).isNull())
        return nullptr;
    DEVMODE dm{};
    // The DEVMODE is optional: without a valid one the DC is created with a null pointer in its
    // place.
    const bool modo = LeggiDevMode(hDevMode, dm);
    CDC dc;
    if (!dc.CreateDC(driver, dispositivo, porta, modo ? &dm : nullptr)) return nullptr;
    // Detach hands the DC to the caller; otherwise the local CDC would delete it on return.
    return dc.Detach();
}
