// The measurements of the histogram and colour compensation dialog: histograms and their means,
// the offsets that bring the channels together, a white reference from the brightest pixels,
// per-column factors of a uniform reference picture and the ".par" file that keeps them.
#pragma once

#include <vector>

#include "platform/core/CString.h"

class CxImage;

struct IstogrammiImmagine
{
    long rosso[256] = {}, verde[256] = {}, blu[256] = {}, grigio[256] = {};
    long massimo = 0; // the largest count
    long pixel = 0;   // pixels counted
};

// The four histograms of a picture; false (all empty) for an empty picture.
bool CalcolaIstogrammiImmagine(const CxImage& immagine, IstogrammiImmagine& h);
// trunc(Σ level × count / pixels) over the levels da..255: the mean level (0 for no pixels).
int MediaIstogramma(const long* h, double pixel, int da = 0);
// The mean that lies strictly between the other two; with two or three equal, their average.
int MedianaTreMedie(int a, int b, int c);

struct GuadagniOffset
{
    int guadagno[3] = {};
    int offset[3] = {};
};

// "Allinea": each channel's offset brings its mean to the median of the three.
void AllineaMedie(const int medie[3], GuadagniOffset& valori);
// "Calibrazione": the highest level holding more than 10 grey pixels is the white reference; the
// pixels below it are left out, and half the difference of each channel's mean from the median
// becomes its offset. The reference level, -1 when the picture gives none.
int CalibraBianco(const CxImage& immagine, const IstogrammiImmagine& h, GuadagniOffset& valori, int medie[3]);

// "Compensazione": each column's channel means over the picture (smoothed first by the mean of
// the eight neighbours), the reference level (the smallest of the channels' highest column
// means) and per column the factors reference / mean (0 for a mean of 0), as triples.
struct CompensazioneColonne
{
    std::vector<int> medie[3];
    std::vector<float> terne;
    int riferimento = 0;
};
bool MisuraCompensazione(const CxImage& immagine, CompensazioneColonne& c);

// The ".par" file: gains and offsets, the count and one line of factors per column. False (said
// by the caller) when it cannot be written; an old file stays as it was.
bool ScriviFileCompensazione(const CString& percorso, const GuadagniOffset& valori, const std::vector<float>& terne);
