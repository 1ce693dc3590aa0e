#include "platform/gdi/EnumerazioneFont.h"

#include <algorithm>
#include <cstring>

#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>

#include "platform/core/detail/QtTesto.h"

namespace {

// Names the program cannot hold (outside Windows-1252 or longer than a face name) are left out:
// a face made from a cut or changed name would be another face.
bool NomeRappresentabile(const QString& nome, CString& risultato)
{
    risultato = DaQString(nome);
    return !nome.isEmpty() && risultato.GetLength() < LF_FACESIZE && InQString(risultato) == nome;
}

template <size_t N>
void CopiaTesto(BYTE (&destinazione)[N], const CString& testo)
{
    const size_t n = std::min(N - 1, static_cast<size_t>(testo.GetLength()));
    std::memcpy(destinazione, testo.GetString(), n);
    destinazione[n] = 0;
}

struct Voce
{
    ENUMLOGFONTEX elf{};
    NEWTEXTMETRICEX ntm{};
    DWORD tipo = 0;
};

Voce DescriviFaccia(const QString& famiglia, const CString& nome, const QString& stile)
{
    Voce v;
    const bool scalabile = QFontDatabase::isScalable(famiglia, stile);
    const bool fissa = QFontDatabase::isFixedPitch(famiglia, stile);
    const int peso = std::clamp(stile.isEmpty() ? 400 : QFontDatabase::weight(famiglia, stile), 1, 1000);
    const bool corsivo = !stile.isEmpty() && QFontDatabase::italic(famiglia, stile);
    v.tipo = scalabile ? TRUETYPE_FONTTYPE : RASTER_FONTTYPE;

    QFont f = stile.isEmpty() ? QFont(famiglia) : QFontDatabase::font(famiglia, stile, 12);
    f.setPixelSize(16);
    const QFontMetrics m(f);

    NEWTEXTMETRIC& tm = v.ntm.ntmTm;
    tm.tmAscent = m.ascent();
    tm.tmDescent = m.descent();
    tm.tmHeight = tm.tmAscent + tm.tmDescent;
    tm.tmInternalLeading = std::max<LONG>(0, tm.tmHeight - 16);
    tm.tmExternalLeading = std::max(0, m.leading());
    tm.tmAveCharWidth = m.averageCharWidth();
    tm.tmMaxCharWidth = m.maxWidth();
    tm.tmWeight = peso;
    tm.tmDigitizedAspectX = tm.tmDigitizedAspectY = 96;
    tm.tmFirstChar = 0x1E;
    tm.tmLastChar = 0xFF;
    tm.tmDefaultChar = 0x1F;
    tm.tmBreakChar = 0x20;
    tm.tmItalic = corsivo ? 1 : 0;
    // As in Win32, the "fixed pitch" bit is set for variable-pitch faces.
    tm.tmPitchAndFamily = static_cast<BYTE>((fissa ? 0 : TMPF_FIXED_PITCH) | (scalabile ? (TMPF_TRUETYPE | TMPF_VECTOR) : 0));
    tm.tmCharSet = ANSI_CHARSET;
    tm.ntmFlags = (corsivo ? NTM_ITALIC : 0) | (peso > 400 ? NTM_BOLD : 0) | (!corsivo && peso <= 400 ? NTM_REGULAR : 0);
    tm.ntmSizeEM = 2048;
    tm.ntmCellHeight = static_cast<UINT>(tm.tmHeight);
    tm.ntmAvgWidth = static_cast<UINT>(tm.tmAveCharWidth);

    LOGFONT& lf = v.elf.elfLogFont;
    lf.lfHeight = tm.tmHeight;
    lf.lfWidth = tm.tmAveCharWidth;
    lf.lfWeight = peso;
    lf.lfItalic = tm.tmItalic;
    lf.lfCharSet = ANSI_CHARSET;
    lf.lfOutPrecision = scalabile ? OUT_STROKE_PRECIS : OUT_STRING_PRECIS;
    lf.lfClipPrecision = scalabile ? CLIP_STROKE_PRECIS : CLIP_DEFAULT_PRECIS;
    lf.lfQuality = DRAFT_QUALITY;
    lf.lfPitchAndFamily = static_cast<BYTE>(fissa ? FIXED_PITCH : VARIABLE_PITCH);
    std::memcpy(lf.lfFaceName, nome.GetString(), static_cast<size_t>(nome.GetLength()));
    lf.lfFaceName[nome.GetLength()] = 0;

    const CString nomeStile = stile.isEmpty() ? CString("Regular") : DaQString(stile);
    CopiaTesto(v.elf.elfStyle, nomeStile);
    CopiaTesto(v.elf.elfFullName, nomeStile.CompareNoCase("Regular") == 0 ? nome : nome + " " + nomeStile);
    CopiaTesto(v.elf.elfScript, CString("Western"));
    return v;
}

bool ApplicazioneGrafica() { return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr; }

} // namespace

int EnumFontFamiliesEx(HDC, LPLOGFONT lpLogfont, FONTENUMPROC lpProc, LPARAM lParam, DWORD)
{
    if (!lpProc || !ApplicazioneGrafica()) return 0;
    CString cercata;
    if (lpLogfont) {
        const auto n = static_cast<int>(strnlen(lpLogfont->lfFaceName, LF_FACESIZE));
        cercata = CString(lpLogfont->lfFaceName, n);
    }
    int risultato = 0;
    const QStringList famiglie = QFontDatabase::families();
    for (const QString& famiglia : famiglie) {
        if (QFontDatabase::isPrivateFamily(famiglia)) continue;
        CString nome;
        if (!NomeRappresentabile(famiglia, nome)) continue;
        if (cercata.IsEmpty()) {
            // One entry per family: its regular face when it has one, otherwise its first.
            const QStringList stili = QFontDatabase::styles(famiglia);
            QString scelto = stili.isEmpty() ? QString() : stili.front();
            for (const QString& s : stili)
                if (!QFontDatabase::italic(famiglia, s) && QFontDatabase::weight(famiglia, s) == QFont::Normal) {
                    scelto = s;
                    break;
                }
            Voce v = DescriviFaccia(famiglia, nome, scelto);
            risultato = lpProc(&v.elf.elfLogFont, reinterpret_cast<const TEXTMETRIC*>(&v.ntm), v.tipo, lParam);
            if (risultato == 0) return 0;
            continue;
        }
        if (nome.CompareNoCase(cercata) != 0) continue;
        const QStringList stili = QFontDatabase::styles(famiglia);
        for (const QString& s : stili) {
            Voce v = DescriviFaccia(famiglia, nome, s);
            risultato = lpProc(&v.elf.elfLogFont, reinterpret_cast<const TEXTMETRIC*>(&v.ntm), v.tipo, lParam);
            if (risultato == 0) return 0;
        }
    }
    return risultato;
}

int EnumFontFamilies(HDC hdc, LPCSTR lpszFamily, FONTENUMPROC lpProc, LPARAM lParam)
{
    LOGFONT lf{};
    lf.lfCharSet = DEFAULT_CHARSET;
    if (lpszFamily) {
        const size_t n = strnlen(lpszFamily, LF_FACESIZE);
        // A name that cannot be a face name matches no family.
        if (n >= static_cast<size_t>(LF_FACESIZE)) return 0;
        std::memcpy(lf.lfFaceName, lpszFamily, n);
        if (n == 0) return 0;
    }
    return EnumFontFamiliesEx(hdc, &lf, lpProc, lParam, 0);
}
