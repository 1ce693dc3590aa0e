// Small pictures drawn as text rows, top row first: '#' set, '.' clear.
#pragma once

#include <string>
#include <vector>

#include "imaging/image/CxImageZev.h"
#include "imaging/raster/CZevBitmap.h"

namespace Disegni {

inline CxImageZev UnBit(const std::vector<std::string>& righe)
{
    CxImageZev im;
    const long h = static_cast<long>(righe.size()), w = static_cast<long>(righe[0].size());
    im.Create(static_cast<DWORD>(w), static_cast<DWORD>(h), 1);
    for (long r = 0; r < h; ++r)
        for (long x = 0; x < w; ++x) im.SetPixelIndex(x, h - 1 - r, righe[static_cast<std::size_t>(r)][static_cast<std::size_t>(x)] == '#' ? 1 : 0);
    return im;
}

inline std::vector<std::string> Righe(const CxImage& im)
{
    std::vector<std::string> righe;
    const long h = static_cast<long>(im.GetHeight()), w = static_cast<long>(im.GetWidth());
    for (long y = h - 1; y >= 0; --y) {
        std::string r;
        for (long x = 0; x < w; ++x) r += im.GetPixelIndex(x, y) ? '#' : '.';
        righe.push_back(r);
    }
    return righe;
}

inline void Disegna(CZevBitmap& b, const std::vector<std::string>& righe)
{
    const int h = static_cast<int>(righe.size()), w = static_cast<int>(righe[0].size());
    b.Crea(w, h);
    for (int r = 0; r < h; ++r)
        for (int x = 0; x < w; ++x) b.ImpostaPixel(x, h - 1 - r, righe[static_cast<std::size_t>(r)][static_cast<std::size_t>(x)] == '#' ? 255 : 0);
}

inline std::vector<std::string> Righe(const CZevBitmap& b)
{
    std::vector<std::string> righe;
    for (int y = b.Altezza() - 1; y >= 0; --y) {
        std::string r;
        for (int x = 0; x < b.Larghezza(); ++x) r += b.ValorePixel(x, y) ? '#' : '.';
        righe.push_back(r);
    }
    return righe;
}

} // namespace Disegni
