/*
 * Measures a picture channel by channel and turns the measurements into offsets, or into factors
 * per column. The results go into the caller's structures and nothing is kept between calls. The
 * histograms are taken first, since the white reference reads the grey one together with the same
 * picture. Both ways of setting offsets aim at the middle of the three channel means and leave the
 * gains as they were. The column factors come from a smoothed copy, and their flat list of triples
 * is the form the file writer expects.
 */
#include "imaging/calibration/Istogrammi.h"

#include <algorithm>
#include <cmath>

#include "platform/core/ScrittoreTesto.h"
#include "platform/image/CxImage.h"

bool CalcolaIstogrammiImmagine(const CxImage& immagine, IstogrammiImmagine& h)
{
    h = IstogrammiImmagine();
    if (!immagine.IsValid()) return false;
    h.massimo = immagine.Histogram(h.rosso, h.verde, h.blu, h.grigio, 0);
    h.pixel = static_cast<long>(immagine.GetWidth()) * static_cast<long>(immagine.GetHeight());
    return h.massimo > 0;
}

int MediaIstogramma(const long* h, double pixel, int da)
{
    // Written as a negation so that a NaN count is refused along with zero and negative ones.
    if (!(pixel > 0)) return 0;
    double somma = 0;
    // Level i counts as i: a picture of black pixels has mean 0, not one level high.
    for (int i = std::max(da, 0); i < 256; ++i) somma += double(i) * double(h[i]);
    return static_cast<int>(somma / pixel);
}

int MedianaTreMedie(int a, int b, int c)
{
    const int minimo = std::min({a, b, c}), massimo = std::max({a, b, c});
    // Means 100, 120, 140 give 120. With 100, 100, 130 no value lies strictly between the
    // extremes, so the result is 330 / 3 = 110.
    for (int v : {a, b, c})
        if (v > minimo && v < massimo) return v;
    return (a + b + c) / 3;
}

void AllineaMedie(const int medie[3], GuadagniOffset& valori)
{
    const int g = MedianaTreMedie(medie[0], medie[1], medie[2]);
    // Means 100, 120, 140 give offsets 20, 0, -20. The clamp matters when the channels lie more
    // than 128 levels apart.
    for (int i = 0; i < 3; ++i) valori.offset[i] = std::clamp(g - medie[i], -128, 128);
}

int CalibraBianco(const CxImage& immagine, const IstogrammiImmagine& h, GuadagniOffset& valori, int medie[3])
{
    if (!immagine.IsValid()) return -1;
    int soglia = 0;
    // The last level that passes wins, so a brighter level with 10 pixels or fewer is ignored as
    // stray. If no level passes, the reference stays 0 and all pixels are counted.
    for (int i = 1; i < 256; ++i)
        if (h.grigio[i] > 10) soglia = i;
    // The channels of the pixels at or above the reference, level by level.
    IstogrammiImmagine bianchi;
    long contati = 0;
    const long w = static_cast<long>(immagine.GetWidth()), a = static_cast<long>(immagine.GetHeight());
    for (long y = 0; y < a; ++y)
        for (long x = 0; x < w; ++x) {
            const RGBQUAD c = immagine.GetPixelColor(x, y, false);
            // The weights add up to 1024, so the shift by 10 brings the sum back to 0..255 and
            // pure white gives exactly 255.
            if (((117 * c.rgbBlue + 601 * c.rgbGreen + 306 * c.rgbRed) >> 10) < soglia) continue;
            ++bianchi.rosso[c.rgbRed];
            ++bianchi.verde[c.rgbGreen];
            ++bianchi.blu[c.rgbBlue];
            ++contati;
        }
    // Leaving here keeps the caller's means and offsets untouched and avoids dividing by zero
    // pixels.
    if (contati == 0) return -1;
    medie[0] = MediaIstogramma(bianchi.rosso, double(contati));
    medie[1] = MediaIstogramma(bianchi.verde, double(contati));
    medie[2] = MediaIstogramma(bianchi.blu, double(contati));
    const int g = MedianaTreMedie(medie[0], medie[1], medie[2]);
    // Means 200, 210, 230 have the median 210 and give offsets 5, 0, -10.
    for (int i = 0; i < 3; ++i) valori.offset[i] = std::clamp((g - medie[i]) / 2, -128, 128);
    return soglia;
}

bool MisuraCompensazione(const CxImage& immagine, CompensazioneColonne& c)
{
    c = CompensazioneColonne();
    if (!immagine.IsValid()) return false;
    CxImage copia(immagine);
    if (!copia.IsValid()) return false;
    // Eight ones over the divisor 8 keep the overall brightness, while the zero in the centre
    // leaves the pixel itself out of its own mean.
    static const long nucleo[9] = {1, 1, 1, 1, 0, 1, 1, 1, 1};
    copia.Filter(nucleo, 3, 8, 0);
    const long w = static_cast<long>(copia.GetWidth()), h = static_cast<long>(copia.GetHeight());
    for (auto& m : c.medie) m.assign(static_cast<std::size_t>(w), 0);
    int massimi[3] = {};
    for (long x = 0; x < w; ++x) {
        long somme[3] = {};
        for (long y = 0; y < h; ++y) {
            const RGBQUAD p = copia.GetPixelColor(x, y, false);
            somme[0] += p.rgbRed;
            somme[1] += p.rgbGreen;
            somme[2] += p.rgbBlue;
        }
        for (int k = 0; k < 3; ++k) {
            c.medie[k][static_cast<std::size_t>(x)] = static_cast<int>(somme[k] / h);
            massimi[k] = std::max(massimi[k], c.medie[k][static_cast<std::size_t>(x)]);
        }
    }
    // Highest column means of 200, 180 and 210 give the reference 180. A column with mean 90 then
    // gets the factor 2.0, and one with mean 200 gets 0.9.
    c.riferimento = std::min({massimi[0], massimi[1], massimi[2]});
    c.terne.reserve(static_cast<std::size_t>(w) * 3);
    for (long x = 0; x < w; ++x)
        for (int k = 0; k < 3; ++k) {
            const int m = c.medie[k][static_cast<std::size_t>(x)];
            c.terne.push_back(m ? static_cast<float>(c.riferimento) / static_cast<float>(m) : 0.0f);
        }
    return true;
}

bool ScriviFileCompensazione(const CString& percorso, const GuadagniOffset& v, const std::vector<float>& terne)
{
    CScrittoreTesto file;
    if (!file.Apri(percorso)) return false;
    bool ok = file.Scrivi(" %i %i %i %i %i %i \n", v.guadagno[0], v.guadagno[1], v.guadagno[2], v.offset[0], v.offset[1],
                          v.offset[2]);
    // The integer division drops an incomplete triple at the end, so the count written matches the
    // lines that follow.
    const std::size_t n = terne.size() / 3;
    ok = ok && file.Scrivi(" %i \n", static_cast<int>(n));
    for (std::size_t i = 0; ok && i < n; ++i)
        ok = file.Scrivi(" %f %f %f \n", double(terne[3 * i]), double(terne[3 * i + 1]), double(terne[3 * i + 2]));
    // The first failed write ends the loop and skips Chiudi, so success means that each line and
    // the closing went through.
    return ok && file.Chiudi();
}
