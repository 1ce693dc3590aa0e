// Grey-level operations of the character image workbench on 8-bit images (rows of bytes, the
// row length the image's stride): binarisation, column gain, border trims, buffer sum and difference.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

struct PixelGrigi
{
    uint8_t* dati = nullptr;
    int larghezza = 0, altezza = 0, riga = 0;
    bool StessaForma(const PixelGrigi& b) const { return larghezza == b.larghezza && altezza == b.altezza; }
    uint8_t& At(int x, int y) { return dati[static_cast<size_t>(y) * riga + x]; }
    uint8_t At(int x, int y) const { return dati[static_cast<size_t>(y) * riga + x]; }
};

// B = 255 where A is above the threshold, else 0 (with binarizza false, B = A). False for different sizes.
bool BinarizzaGrigi(const PixelGrigi& a, PixelGrigi& b, int soglia, bool binarizza);
// B = A with the columns da … a (kept inside the image) multiplied by the falling gain of factor k.
// False when the two columns coincide (no gain can be had) or the sizes differ.
bool CalibraColonne(const PixelGrigi& a, PixelGrigi& b, int da, int fino, int k);
// B = A with n top rows, s + 1 bottom rows, e right columns and o + 1 left columns cleared (rows
// counted from the bottom of the data), each kept inside the image.
bool RifilaBordi(const PixelGrigi& a, PixelGrigi& b, int n, int s, int e, int o);
// B = A + C (at most 255) or A − C (at least 0); false for images of different sizes.
bool CombinaGrigi(const PixelGrigi& a, const PixelGrigi& c, PixelGrigi& b, bool somma);
std::array<unsigned, 256> IstogrammaGrigi(const PixelGrigi& a);
