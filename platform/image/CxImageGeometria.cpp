// Flip, mirror, right-angle and free rotation, resampling, cropping.
#include <algorithm>
#include <cmath>

#include "platform/image/CxImage.h"

namespace {

// A new image of the same kind (bits, palette, transparency, settings) and another size.
bool CreaSimile(CxImage& dst, const CxImage& src, long w, long h, WORD bpp, bool alfa)
{
    if (!dst.Create(static_cast<DWORD>(w), static_cast<DWORD>(h), bpp, src.GetType())) return false;
    if (bpp <= 8 && src.GetBpp() == bpp) dst.SetPalette(src.GetPalette(), src.GetNumColors());
    dst.SetTransIndex(src.GetTransIndex());
    dst.SetTransColor(src.GetTransColor());
    dst.SetXDPI(src.GetXDPI());
    dst.SetYDPI(src.GetYDPI());
    dst.SetJpegQuality(src.GetJpegQuality());
    if (alfa) dst.AlphaCreate();
    return true;
}

// Copies one pixel (index or colour, and alpha) between images of the same bit depth.
inline void CopiaPixel(const CxImage& src, long sx, long sy, CxImage& dst, long dx, long dy)
{
    if (src.GetBpp() <= 8) dst.BlindSetPixelIndex(dx, dy, src.BlindGetPixelIndex(sx, sy));
    else dst.BlindSetPixelColor(dx, dy, src.BlindGetPixelColor(sx, sy, false));
    if (src.AlphaIsValid()) dst.AlphaSet(dx, dy, src.AlphaGet(sx, sy));
}

bool Consegna(CxImage& self, CxImage& risultato, CxImage* iDst)
{
    if (iDst) return iDst->Transfer(risultato);
    return self.Transfer(risultato);
}

inline BYTE Satura(double v)
{
    if (!(v > 0.0)) return 0;
    if (v >= 255.0) return 255;
    return static_cast<BYTE>(v + 0.5);
}

// Keys' cubic convolution kernel with a = −0.5 (Catmull-Rom):
// W(t) = 1.5|t|³ − 2.5|t|² + 1 for |t| ≤ 1; −0.5|t|³ + 2.5|t|² − 4|t| + 2 for 1 < |t| < 2; 0 beyond.
inline double Cubica(double t)
{
    t = std::fabs(t);
    if (t <= 1.0) return (1.5 * t - 2.5) * t * t + 1.0;
    if (t < 2.0) return ((-0.5 * t + 2.5) * t - 4.0) * t + 2.0;
    return 0.0;
}

} // namespace

bool CxImage::Flip(bool bFlipSelection, bool bFlipAlpha)
{
    if (!IsValid()) return false;
    std::vector<BYTE> riga(m_riga);
    for (long y = 0, z = m_altezza - 1; y < z; ++y, --z) {
        BYTE* a = m_pixel.data() + static_cast<std::size_t>(y) * m_riga;
        BYTE* b = m_pixel.data() + static_cast<std::size_t>(z) * m_riga;
        std::swap_ranges(a, a + m_riga, b);
    }
    auto capovolgi = [this](std::vector<BYTE>& piano) {
        for (long y = 0, z = m_altezza - 1; y < z; ++y, --z)
            std::swap_ranges(piano.begin() + y * m_larghezza, piano.begin() + (y + 1) * m_larghezza, piano.begin() + z * m_larghezza);
    };
    if (bFlipAlpha && !m_alfa.empty()) capovolgi(m_alfa);
    if (bFlipSelection && !m_selezione.empty()) {
        capovolgi(m_selezione);
        RicalcolaBoxSelezione();
    }
    return true;
}

bool CxImage::Mirror(bool bMirrorSelection, bool bMirrorAlpha)
{
    if (!IsValid()) return false;
    for (long y = 0; y < m_altezza; ++y)
        for (long x = 0, z = m_larghezza - 1; x < z; ++x, --z) {
            if (m_bpp <= 8) {
                const BYTE a = BlindGetPixelIndex(x, y);
                BlindSetPixelIndex(x, y, BlindGetPixelIndex(z, y));
                BlindSetPixelIndex(z, y, a);
            } else {
                BYTE* p = m_pixel.data() + static_cast<std::size_t>(y) * m_riga;
                std::swap_ranges(p + x * 3, p + x * 3 + 3, p + z * 3);
            }
        }
    auto specchia = [this](std::vector<BYTE>& piano) {
        for (long y = 0; y < m_altezza; ++y) std::reverse(piano.begin() + y * m_larghezza, piano.begin() + (y + 1) * m_larghezza);
    };
    if (bMirrorAlpha && !m_alfa.empty()) specchia(m_alfa);
    if (bMirrorSelection && !m_selezione.empty()) {
        specchia(m_selezione);
        RicalcolaBoxSelezione();
    }
    return true;
}

bool CxImage::RotateLeft(CxImage* iDst)
{
    if (!IsValid()) return false;
    CxImage r;
    if (!CreaSimile(r, *this, m_altezza, m_larghezza, m_bpp, AlphaIsValid())) return false;
    // Counter-clockwise as shown: (x, y) goes to (H − 1 − y, x).
    for (long y = 0; y < m_altezza; ++y)
        for (long x = 0; x < m_larghezza; ++x) CopiaPixel(*this, x, y, r, m_altezza - 1 - y, x);
    return Consegna(*this, r, iDst);
}

bool CxImage::RotateRight(CxImage* iDst)
{
    if (!IsValid()) return false;
    CxImage r;
    if (!CreaSimile(r, *this, m_altezza, m_larghezza, m_bpp, AlphaIsValid())) return false;
    for (long y = 0; y < m_altezza; ++y)
        for (long x = 0; x < m_larghezza; ++x) CopiaPixel(*this, x, y, r, y, m_larghezza - 1 - x);
    return Consegna(*this, r, iDst);
}

bool CxImage::Rotate180(CxImage* iDst)
{
    if (!IsValid()) return false;
    CxImage r;
    if (!CreaSimile(r, *this, m_larghezza, m_altezza, m_bpp, AlphaIsValid())) return false;
    for (long y = 0; y < m_altezza; ++y)
        for (long x = 0; x < m_larghezza; ++x) CopiaPixel(*this, x, y, r, m_larghezza - 1 - x, m_altezza - 1 - y);
    return Consegna(*this, r, iDst);
}

bool CxImage::Rotate(float angle, CxImage* iDst)
{
    RGBQUAD nero{0, 0, 0, 0};
    return Rotate2(angle, iDst, IM_NEAREST_NEIGHBOUR, OM_COLOR, &nero, true, false);
}

RGBQUAD CxImage::GetPixelColorWithOverflow(long x, long y, OverflowMethod ofMethod, RGBQUAD* rplColor) const
{
    if (IsInside(x, y)) return BlindGetPixelColor(x, y, true);
    const long w = m_larghezza, h = m_altezza;
    switch (ofMethod) {
    case OM_REPEAT:
        return BlindGetPixelColor(std::clamp(x, 0L, w - 1), std::clamp(y, 0L, h - 1), true);
    case OM_WRAP:
        return BlindGetPixelColor(((x % w) + w) % w, ((y % h) + h) % h, true);
    case OM_MIRROR: {
        auto rifletti = [](long v, long n) {
            const long periodo = 2 * n;
            v = ((v % periodo) + periodo) % periodo;
            return v < n ? v : periodo - 1 - v;
        };
        return BlindGetPixelColor(rifletti(x, w), rifletti(y, h), true);
    }
    case OM_TRANSPARENT:
        return RGBQUAD{0, 0, 0, 0};
    case OM_BACKGROUND:
        if (m_indiceTrasparente >= 0) {
            RGBQUAD c = GetTransColor();
            c.rgbReserved = 0;
            return c;
        }
        [[fallthrough]];
    case OM_COLOR:
    default:
        if (rplColor) return *rplColor;
        return RGBQUAD{0, 0, 0, 255};
    }
}

RGBQUAD CxImage::GetPixelColorInterpolated(float x, float y, InterpolationMethod inMethod, OverflowMethod ofMethod,
                                           RGBQUAD* rplColor) const
{
    if (!IsValid()) return RGBQUAD{};
    if (inMethod == IM_NEAREST_NEIGHBOUR)
        return GetPixelColorWithOverflow(static_cast<long>(std::floor(x + 0.5f)), static_cast<long>(std::floor(y + 0.5f)), ofMethod, rplColor);
    const double fx = std::floor(static_cast<double>(x)), fy = std::floor(static_cast<double>(y));
    const long x0 = static_cast<long>(fx), y0 = static_cast<long>(fy);
    const double tx = x - fx, ty = y - fy;
    double somma[4] = {0, 0, 0, 0};
    auto aggiungi = [&](long px, long py, double peso) {
        const RGBQUAD c = GetPixelColorWithOverflow(px, py, ofMethod, rplColor);
        somma[0] += peso * c.rgbBlue;
        somma[1] += peso * c.rgbGreen;
        somma[2] += peso * c.rgbRed;
        somma[3] += peso * c.rgbReserved;
    };
    if (inMethod == IM_BILINEAR) {
        // (1−tx)(1−ty)·p00 + tx(1−ty)·p10 + (1−tx)ty·p01 + tx·ty·p11
        aggiungi(x0, y0, (1 - tx) * (1 - ty));
        aggiungi(x0 + 1, y0, tx * (1 - ty));
        aggiungi(x0, y0 + 1, (1 - tx) * ty);
        aggiungi(x0 + 1, y0 + 1, tx * ty);
    } else {
        // Separable cubic convolution over the 4 × 4 neighbours.
        for (int j = -1; j <= 2; ++j) {
            const double wy = Cubica(j - ty);
            if (wy == 0.0) continue;
            for (int i = -1; i <= 2; ++i) {
                const double wx = Cubica(i - tx);
                if (wx != 0.0) aggiungi(x0 + i, y0 + j, wx * wy);
            }
        }
    }
    return RGBQUAD{Satura(somma[0]), Satura(somma[1]), Satura(somma[2]), Satura(somma[3])};
}

bool CxImage::Rotate2(float angle, CxImage* iDst, InterpolationMethod inMethod, OverflowMethod ofMethod, RGBQUAD* replColor,
                      bool optimizeRightAngles, bool bKeepOriginalSize)
{
    if (!IsValid()) return false;
    double gradi = std::fmod(static_cast<double>(angle), 360.0);
    if (gradi < 0) gradi += 360.0;
    if (optimizeRightAngles && !bKeepOriginalSize) {
        if (std::fabs(gradi) < 1e-9 || std::fabs(gradi - 360.0) < 1e-9) {
            if (iDst) iDst->Copy(*this);
            return true;
        }
        if (std::fabs(gradi - 90.0) < 1e-9) return RotateLeft(iDst);
        if (std::fabs(gradi - 180.0) < 1e-9) return Rotate180(iDst);
        if (std::fabs(gradi - 270.0) < 1e-9) return RotateRight(iDst);
    }
    const double rad = gradi * 3.14159265358979323846 / 180.0;
    const double c = std::cos(rad), s = std::sin(rad);
    long nw = m_larghezza, nh = m_altezza;
    if (!bKeepOriginalSize) {
        nw = static_cast<long>(std::ceil(std::fabs(m_larghezza * c) + std::fabs(m_altezza * s) - 1e-6));
        nh = static_cast<long>(std::ceil(std::fabs(m_larghezza * s) + std::fabs(m_altezza * c) - 1e-6));
        nw = std::max(nw, 1L);
        nh = std::max(nh, 1L);
    }
    // Palette images keep their indices only without interpolation.
    const bool indici = m_bpp <= 8 && inMethod == IM_NEAREST_NEIGHBOUR;
    const bool alfa = AlphaIsValid() || ofMethod == OM_TRANSPARENT;
    CxImage r;
    if (!CreaSimile(r, *this, nw, nh, indici ? m_bpp : 24, alfa)) return false;
    const double cx = m_larghezza / 2.0, cy = m_altezza / 2.0, ncx = nw / 2.0, ncy = nh / 2.0;
    for (long j = 0; j < nh; ++j) {
        const double dy = j + 0.5 - ncy;
        for (long i = 0; i < nw; ++i) {
            const double dx = i + 0.5 - ncx;
            // Inverse of the counter-clockwise turn: the source position of the destination pixel centre.
            const double sx = dx * c + dy * s + cx - 0.5;
            const double sy = -dx * s + dy * c + cy - 0.5;
            if (indici) {
                const long px = static_cast<long>(std::floor(sx + 0.5)), py = static_cast<long>(std::floor(sy + 0.5));
                if (IsInside(px, py)) CopiaPixel(*this, px, py, r, i, j);
                else {
                    const RGBQUAD fuori = GetPixelColorWithOverflow(px, py, ofMethod, replColor);
                    r.BlindSetPixelIndex(i, j, ofMethod == OM_BACKGROUND && m_indiceTrasparente >= 0
                                                   ? static_cast<BYTE>(m_indiceTrasparente)
                                                   : GetNearestIndex(fuori));
                    if (alfa) r.AlphaSet(i, j, fuori.rgbReserved);
                }
            } else {
                const RGBQUAD v = GetPixelColorInterpolated(static_cast<float>(sx), static_cast<float>(sy), inMethod, ofMethod, replColor);
                r.BlindSetPixelColor(i, j, v, alfa);
            }
        }
    }
    if (alfa && !AlphaIsValid() && ofMethod != OM_TRANSPARENT) r.AlphaDelete();
    return Consegna(*this, r, iDst);
}

bool CxImage::Resample(long newx, long newy, int mode, CxImage* iDst)
{
    switch (mode) {
    case 0: return Resample2(newx, newy, IM_BILINEAR, OM_REPEAT, iDst, true);
    case 2: return Resample2(newx, newy, IM_BICUBIC2, OM_REPEAT, iDst, true);
    default: return Resample2(newx, newy, IM_NEAREST_NEIGHBOUR, OM_REPEAT, iDst, true);
    }
}

bool CxImage::Resample2(long newx, long newy, InterpolationMethod inMethod, OverflowMethod ofMethod, CxImage* iDst,
                        bool disableAveraging)
{
    if (!IsValid() || newx <= 0 || newy <= 0) return false;
    if (!DimensioniAccettabili(newx, newy, 24)) return false;
    if (newx == m_larghezza && newy == m_altezza) {
        if (iDst) iDst->Copy(*this);
        return true;
    }
    const bool alfa = AlphaIsValid();
    CxImage r;
    const double scalaX = static_cast<double>(m_larghezza) / newx, scalaY = static_cast<double>(m_altezza) / newy;
    if (inMethod == IM_NEAREST_NEIGHBOUR) {
        // Source of destination column i: floor((i + ½)·W / W'), the pixel under its centre.
        if (!CreaSimile(r, *this, newx, newy, m_bpp, alfa)) return false;
        std::vector<long> colonne(static_cast<std::size_t>(newx));
        for (long i = 0; i < newx; ++i)
            colonne[static_cast<std::size_t>(i)] = static_cast<long>(((2 * static_cast<long long>(i) + 1) * m_larghezza) / (2LL * newx));
        for (long j = 0; j < newy; ++j) {
            const long sy = static_cast<long>(((2 * static_cast<long long>(j) + 1) * m_altezza) / (2LL * newy));
            for (long i = 0; i < newx; ++i) CopiaPixel(*this, colonne[static_cast<std::size_t>(i)], sy, r, i, j);
        }
        return Consegna(*this, r, iDst);
    }
    if (!CreaSimile(r, *this, newx, newy, 24, alfa)) return false;
    if (!disableAveraging && newx <= m_larghezza && newy <= m_altezza) {
        // Shrinking: each destination pixel is the plain mean of the source pixels whose
        // indices fall in [floor(i·W/W'), floor((i+1)·W/W')) (at least one).
        for (long j = 0; j < newy; ++j) {
            const long y0 = static_cast<long>(static_cast<long long>(j) * m_altezza / newy);
            const long y1 = std::max(y0 + 1, static_cast<long>(static_cast<long long>(j + 1) * m_altezza / newy));
            for (long i = 0; i < newx; ++i) {
                const long x0 = static_cast<long>(static_cast<long long>(i) * m_larghezza / newx);
                const long x1 = std::max(x0 + 1, static_cast<long>(static_cast<long long>(i + 1) * m_larghezza / newx));
                unsigned long long s[4] = {0, 0, 0, 0};
                for (long y = y0; y < y1; ++y)
                    for (long x = x0; x < x1; ++x) {
                        const RGBQUAD c = BlindGetPixelColor(x, y, true);
                        s[0] += c.rgbBlue;
                        s[1] += c.rgbGreen;
                        s[2] += c.rgbRed;
                        s[3] += c.rgbReserved;
                    }
                const unsigned long long n = static_cast<unsigned long long>((y1 - y0) * (x1 - x0));
                const RGBQUAD m{static_cast<BYTE>((s[0] + n / 2) / n), static_cast<BYTE>((s[1] + n / 2) / n),
                                static_cast<BYTE>((s[2] + n / 2) / n), static_cast<BYTE>((s[3] + n / 2) / n)};
                r.BlindSetPixelColor(i, j, m, alfa);
            }
        }
        return Consegna(*this, r, iDst);
    }
    // Pixel centres map as (i + ½)·W/W' − ½; the colour there is interpolated.
    for (long j = 0; j < newy; ++j) {
        const float sy = static_cast<float>((j + 0.5) * scalaY - 0.5);
        for (long i = 0; i < newx; ++i) {
            const float sx = static_cast<float>((i + 0.5) * scalaX - 0.5);
            r.BlindSetPixelColor(i, j, GetPixelColorInterpolated(sx, sy, inMethod, ofMethod), alfa);
        }
    }
    return Consegna(*this, r, iDst);
}

bool CxImage::Crop(long left, long top, long right, long bottom, CxImage* iDst)
{
    if (!IsValid()) return false;
    const long x0 = std::clamp(std::min(left, right), 0L, m_larghezza);
    const long x1 = std::clamp(std::max(left, right), 0L, m_larghezza);
    // top and bottom count from the top row.
    const long y0 = std::clamp(m_altezza - std::max(top, bottom), 0L, m_altezza);
    const long y1 = std::clamp(m_altezza - std::min(top, bottom), 0L, m_altezza);
    if (x1 <= x0 || y1 <= y0) return false;
    CxImage r;
    if (!CreaSimile(r, *this, x1 - x0, y1 - y0, m_bpp, AlphaIsValid())) return false;
    for (long y = y0; y < y1; ++y)
        for (long x = x0; x < x1; ++x) CopiaPixel(*this, x, y, r, x - x0, y - y0);
    return Consegna(*this, r, iDst);
}
