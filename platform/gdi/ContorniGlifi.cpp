#include "platform/gdi/ContorniGlifi.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/gdi/CDC.h"
#include "platform/gdi/CFont.h"

namespace {
// Windows-1252 0x80-0x9F in Unicode; the other bytes are their own code points.
constexpr char32_t CP1252_ALTI[32] = {0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x8D,   0x017D, 0x8F,
                                      0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178};

char32_t UnicodeDaCP1252(UINT c)
{
    c &= 0xFF;
    return c >= 0x80 && c < 0xA0 ? CP1252_ALTI[c - 0x80] : static_cast<char32_t>(c);
}

struct FaccePerFile
{
    FT_Library libreria = nullptr;
    std::map<std::string, FT_Face> facce;
    std::map<std::string, std::string> file;
    std::mutex guardia;
    FaccePerFile()
    {
        if (FT_Init_FreeType(&libreria) != 0) libreria = nullptr;
    }
    ~FaccePerFile()
    {
        for (auto& f : facce)
            if (f.second) FT_Done_Face(f.second);
        if (libreria) FT_Done_FreeType(libreria);
    }
};

FaccePerFile& FacceContorni()
{
    static FaccePerFile facce;
    return facce;
}

std::string ChiaveFontContorni(const LOGFONT& lf)
{
    return std::string(lf.lfFaceName) + "|" + std::to_string(lf.lfWeight >= 600) + "|" + std::to_string(lf.lfItalic != 0);
}

// The file and the family of the face fontconfig gives for the font; empty when none.
struct FacciaTrovata
{
    std::string file;
    std::string famiglia;
};

FacciaTrovata CercaFaccia(const LOGFONT& lf)
{
    FacciaTrovata risultato;
    FcPattern* modello = FcPatternCreate();
    if (!modello) return risultato;
    // A family that several foundries give is listed as "Family [foundry]": the family alone is
    // the name fontconfig knows (the whole would match some other face), the foundry picks the file.
    std::string famiglia = lf.lfFaceName[0] ? lf.lfFaceName : "Arial";
    std::string fonderia;
    const size_t aperta = famiglia.rfind(" [");
    if (aperta != std::string::npos && aperta > 0 && famiglia.back() == ']') {
        fonderia = famiglia.substr(aperta + 2, famiglia.size() - aperta - 3);
        famiglia.erase(aperta);
    }
    FcPatternAddString(modello, FC_FAMILY, reinterpret_cast<const FcChar8*>(famiglia.c_str()));
    if (!fonderia.empty()) FcPatternAddString(modello, FC_FOUNDRY, reinterpret_cast<const FcChar8*>(fonderia.c_str()));
    FcPatternAddInteger(modello, FC_WEIGHT, lf.lfWeight >= 600 ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(modello, FC_SLANT, lf.lfItalic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(modello, FC_OUTLINE, FcTrue);
    FcConfigSubstitute(nullptr, modello, FcMatchPattern);
    FcDefaultSubstitute(modello);
    FcResult esito = FcResultNoMatch;
    FcPattern* trovato = FcFontMatch(nullptr, modello, &esito);
    if (trovato) {
        FcChar8* file = nullptr;
        if (FcPatternGetString(trovato, FC_FILE, 0, &file) == FcResultMatch && file)
            risultato.file = reinterpret_cast<const char*>(file);
        FcChar8* nome = nullptr;
        if (FcPatternGetString(trovato, FC_FAMILY, 0, &nome) == FcResultMatch && nome)
            risultato.famiglia = reinterpret_cast<const char*>(nome);
        FcPatternDestroy(trovato);
    }
    FcPatternDestroy(modello);
    return risultato;
}

std::string CercaFileFaccia(const LOGFONT& lf) { return CercaFaccia(lf).file; }

// The face of the font, TrueType outlines only; none otherwise.
FT_Face FacciaContorni(const LOGFONT& lf)
{
    FaccePerFile& f = FacceContorni();
    if (!f.libreria) return nullptr;
    const std::string chiave = ChiaveFontContorni(lf);
    auto nota = f.file.find(chiave);
    std::string percorso = nota != f.file.end() ? nota->second : (f.file[chiave] = CercaFileFaccia(lf));
    if (percorso.empty()) return nullptr;
    auto aperta = f.facce.find(percorso);
    if (aperta != f.facce.end()) return aperta->second;
    FT_Face faccia = nullptr;
    if (FT_New_Face(f.libreria, percorso.c_str(), 0, &faccia) != 0) faccia = nullptr;
    if (faccia) {
        FT_ULong lunghezza = 0;
        // Quadratic outlines live in a "glyf" table; CFF faces have cubic ones.
        if (!FT_IS_SFNT(faccia) || FT_Load_Sfnt_Table(faccia, TTAG_glyf, 0, nullptr, &lunghezza) != 0 || lunghezza == 0) {
            FT_Done_Face(faccia);
            faccia = nullptr;
        }
    }
    if (faccia) FT_Select_Charmap(faccia, FT_ENCODING_UNICODE);
    f.facce[percorso] = faccia;
    return faccia;
}

bool FontDelDCContorni(CDC* dc, LOGFONT& lf)
{
    if (!dc) return false;
    CFont* font = dc->GetCurrentFont();
    if (!font || !font->GetLogFont(&lf)) return false;
    return true;
}

// Units of the face to device units of an em of |lfHeight| (96 when the height is 0).
double ScalaFacciaContorni(const LOGFONT& lf, FT_Face faccia)
{
    const double em = lf.lfHeight != 0 ? std::fabs(static_cast<double>(lf.lfHeight)) : 96.0;
    return faccia->units_per_EM ? em / faccia->units_per_EM : 1.0;
}

FIXED FissoContorno(double v)
{
    const long f = std::lround(v * 65536.0);
    FIXED r;
    r.value = static_cast<short>(f >> 16);
    r.fract = static_cast<WORD>(f & 0xFFFF);
    return r;
}

struct PuntoContorno
{
    double x, y;
    bool sopra;
};

void AggiungiByteContorno(std::vector<BYTE>& b, const void* p, size_t n)
{
    const BYTE* q = static_cast<const BYTE*>(p);
    b.insert(b.end(), q, q + n);
}

// One contour in the native form: the start on the outline, then runs of lines and of quadratic
// splines, the last spline ending back on the start when the contour ends off the outline.
void ScriviContornoNativo(std::vector<BYTE>& b, std::vector<PuntoContorno> p)
{
    if (p.size() < 2) return;
    size_t primo = p.size();
    for (size_t i = 0; i < p.size(); ++i)
        if (p[i].sopra) {
            primo = i;
            break;
        }
    if (primo == p.size()) {
        // All control points: the start is the middle of the first two.
        p.insert(p.begin() + 1, PuntoContorno{(p[0].x + p[1].x) / 2, (p[0].y + p[1].y) / 2, true});
        primo = 1;
    }
    std::rotate(p.begin(), p.begin() + static_cast<long>(primo), p.end());
    const size_t inizio = b.size();
    TTPOLYGONHEADER h{};
    h.dwType = TT_POLYGON_TYPE;
    h.pfxStart.x = FissoContorno(p[0].x);
    h.pfxStart.y = FissoContorno(p[0].y);
    AggiungiByteContorno(b, &h, sizeof h);
    size_t i = 1;
    const size_t n = p.size();
    while (i < n) {
        std::vector<POINTFX> punti;
        WORD tipo;
        if (p[i].sopra) {
            tipo = TT_PRIM_LINE;
            while (i < n && p[i].sopra) {
                punti.push_back(POINTFX{FissoContorno(p[i].x), FissoContorno(p[i].y)});
                ++i;
            }
        } else {
            tipo = TT_PRIM_QSPLINE;
            while (i < n && !p[i].sopra) {
                punti.push_back(POINTFX{FissoContorno(p[i].x), FissoContorno(p[i].y)});
                ++i;
            }
            const PuntoContorno& fine = i < n ? p[i] : p[0];
            punti.push_back(POINTFX{FissoContorno(fine.x), FissoContorno(fine.y)});
            if (i < n) ++i;
        }
        WORD intestazione[2] = {tipo, static_cast<WORD>(punti.size())};
        AggiungiByteContorno(b, intestazione, sizeof intestazione);
        AggiungiByteContorno(b, punti.data(), punti.size() * sizeof(POINTFX));
    }
    const DWORD cb = static_cast<DWORD>(b.size() - inizio);
    std::memcpy(b.data() + inizio, &cb, sizeof cb);
}
} // namespace

CString FileFacciaFont(const LOGFONT& font)
{
    std::lock_guard<std::mutex> blocco(FacceContorni().guardia);
    return CString(CercaFileFaccia(font).c_str());
}

CString FamigliaFacciaFont(const LOGFONT& font)
{
    std::lock_guard<std::mutex> blocco(FacceContorni().guardia);
    // Asked at every change of a text's selection: fontconfig once per face.
    static std::map<std::string, std::string> famiglie;
    const std::string chiave = ChiaveFontContorni(font);
    auto nota = famiglie.find(chiave);
    if (nota == famiglie.end()) nota = famiglie.emplace(chiave, CercaFaccia(font).famiglia).first;
    return CString(nota->second.c_str());
}

DWORD GetGlyphOutline(CDC* dc, UINT carattere, UINT formato, GLYPHMETRICS* metriche, DWORD dimensione, void* buffer,
                      const MAT2* matrice)
{
    if (formato != GGO_NATIVE && formato != GGO_METRICS) return GDI_ERROR;
    if (matrice && (matrice->eM11.value != 1 || matrice->eM22.value != 1 || matrice->eM12.value || matrice->eM21.value ||
                    matrice->eM11.fract || matrice->eM22.fract || matrice->eM12.fract || matrice->eM21.fract))
        return GDI_ERROR;
    LOGFONT lf{};
    if (!FontDelDCContorni(dc, lf)) return GDI_ERROR;
    std::lock_guard<std::mutex> blocco(FacceContorni().guardia);
    FT_Face faccia = FacciaContorni(lf);
    if (!faccia) return GDI_ERROR;
    const FT_UInt indice = FT_Get_Char_Index(faccia, UnicodeDaCP1252(carattere));
    if (FT_Load_Glyph(faccia, indice, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) return GDI_ERROR;
    FT_GlyphSlot g = faccia->glyph;
    if (g->format != FT_GLYPH_FORMAT_OUTLINE) return GDI_ERROR;
    const double k = ScalaFacciaContorni(lf, faccia);
    const FT_Outline& o = g->outline;
    if (metriche) {
        *metriche = GLYPHMETRICS{};
        metriche->gmCellIncX = static_cast<short>(std::lround(g->metrics.horiAdvance * k));
        if (o.n_points > 0) {
            FT_BBox r;
            FT_Outline_Get_CBox(&o, &r);
            const long x0 = std::lround(std::floor(r.xMin * k)), x1 = std::lround(std::ceil(r.xMax * k));
            const long y0 = std::lround(std::floor(r.yMin * k)), y1 = std::lround(std::ceil(r.yMax * k));
            metriche->gmBlackBoxX = static_cast<UINT>(std::max(1L, x1 - x0));
            metriche->gmBlackBoxY = static_cast<UINT>(std::max(1L, y1 - y0));
            metriche->gmptGlyphOrigin.x = x0;
            metriche->gmptGlyphOrigin.y = y1;
        } else {
            metriche->gmBlackBoxX = metriche->gmBlackBoxY = 1;
        }
    }
    if (formato == GGO_METRICS) return 0;
    std::vector<BYTE> b;
    int inizio = 0;
    for (int c = 0; c < o.n_contours; ++c) {
        const int fine = o.contours[c];
        std::vector<PuntoContorno> punti;
        for (int i = inizio; i <= fine && i < o.n_points; ++i) {
            // Cubic faces never get here ("glyf" tables hold quadratic outlines).
            if (FT_CURVE_TAG(o.tags[i]) == FT_CURVE_TAG_CUBIC) return GDI_ERROR;
            punti.push_back(PuntoContorno{o.points[i].x * k, o.points[i].y * k, FT_CURVE_TAG(o.tags[i]) == FT_CURVE_TAG_ON});
        }
        ScriviContornoNativo(b, std::move(punti));
        inizio = fine + 1;
    }
    if (!buffer) return static_cast<DWORD>(b.size());
    if (dimensione < b.size()) return GDI_ERROR;
    std::memcpy(buffer, b.data(), b.size());
    return static_cast<DWORD>(b.size());
}

UINT GetOutlineTextMetrics(CDC* dc, UINT dimensione, OUTLINETEXTMETRIC* metriche)
{
    LOGFONT lf{};
    if (!FontDelDCContorni(dc, lf)) return 0;
    std::lock_guard<std::mutex> blocco(FacceContorni().guardia);
    FT_Face faccia = FacciaContorni(lf);
    if (!faccia) return 0;
    if (!metriche) return sizeof(OUTLINETEXTMETRIC);
    if (dimensione < sizeof(OUTLINETEXTMETRIC)) return 0;
    const double k = ScalaFacciaContorni(lf, faccia);
    *metriche = OUTLINETEXTMETRIC{};
    metriche->otmSize = sizeof(OUTLINETEXTMETRIC);
    metriche->otmEMSquare = faccia->units_per_EM;
    metriche->otmAscent = static_cast<int>(std::lround(faccia->ascender * k));
    metriche->otmDescent = static_cast<int>(std::lround(faccia->descender * k));
    metriche->otmTextMetrics.tmAscent = metriche->otmAscent;
    metriche->otmTextMetrics.tmDescent = -metriche->otmDescent;
    metriche->otmTextMetrics.tmHeight = metriche->otmAscent - metriche->otmDescent;
    metriche->otmTextMetrics.tmUnderlined = lf.lfUnderline ? 0xFF : 0;
    metriche->otmTextMetrics.tmItalic = lf.lfItalic ? 0xFF : 0;
    metriche->otmTextMetrics.tmWeight = lf.lfWeight;
    metriche->otmsUnderscoreSize = static_cast<int>(std::lround(faccia->underline_thickness * k));
    metriche->otmsUnderscorePosition = static_cast<int>(std::lround(faccia->underline_position * k));
    metriche->otmItalicAngle = 0;
    return sizeof(OUTLINETEXTMETRIC);
}
