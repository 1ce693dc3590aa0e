// The codecs behind CxImage::Decode and CxImage::Encode. Each decoder checks what it reads,
// refuses sizes CxImage::DimensioniAccettabili does not accept before allocating, and on
// failure leaves a text in the image (ImpostaErrore) and returns false.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/image/CxImage.h"

namespace immagine {

bool DecodificaBmp(const BYTE* dati, std::size_t n, CxImage& im);
bool CodificaBmp(const CxImage& im, std::vector<BYTE>& out, std::string& errore);
// A packed DIB: header, palette and rows; bits == nullptr means the rows follow the palette.
bool DecodificaDib(const BYTE* dib, std::size_t n, const BYTE* bits, std::size_t nbits, CxImage& im);
void CodificaDib(const CxImage& im, std::vector<BYTE>& out, bool conAlfa);

bool DecodificaTga(const BYTE* dati, std::size_t n, CxImage& im);
bool CodificaTga(const CxImage& im, std::vector<BYTE>& out, std::string& errore);
bool DecodificaPcx(const BYTE* dati, std::size_t n, CxImage& im);
bool CodificaPcx(const CxImage& im, std::vector<BYTE>& out, std::string& errore);
bool DecodificaPng(const BYTE* dati, std::size_t n, CxImage& im);
bool CodificaPng(const CxImage& im, std::vector<BYTE>& out, std::string& errore);
bool DecodificaJpeg(const BYTE* dati, std::size_t n, CxImage& im);
bool CodificaJpeg(const CxImage& im, std::vector<BYTE>& out, std::string& errore);
bool DecodificaTiff(const BYTE* dati, std::size_t n, CxImage& im);
bool CodificaTiff(const CxImage& im, std::vector<BYTE>& out, std::string& errore);
bool DecodificaGif(const BYTE* dati, std::size_t n, CxImage& im);
bool CodificaGif(const CxImage& im, std::vector<BYTE>& out, std::string& errore);
bool DecodificaMng(const BYTE* dati, std::size_t n, CxImage& im);
bool CodificaMng(const CxImage& im, std::vector<BYTE>& out, std::string& errore);
// codestream: J2K (true) or JP2 file (false).
bool DecodificaJpeg2000(const BYTE* dati, std::size_t n, CxImage& im, bool codestream);
bool CodificaJpeg2000(const CxImage& im, std::vector<BYTE>& out, std::string& errore, bool codestream);
bool DecodificaRaw(const BYTE* dati, std::size_t n, CxImage& im);

// dots per inch from pixels per metre and back, rounded.
inline long DpiDaMetro(long ppm) { return ppm > 0 ? (ppm * 254 + 5000) / 10000 : 0; }
inline long MetroDaDpi(long dpi) { return (dpi * 10000 + 127) / 254; }

} // namespace immagine
