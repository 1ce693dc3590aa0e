// Loading, saving, encoding and decoding by format code.
#include <QFile>
#include <QSaveFile>
#include <cstdlib>
#include <cstring>

#include "platform/core/detail/QtTesto.h"
#include "platform/image/CxImage.h"
#include "platform/image/detail/Codec.h"

using namespace immagine;

DWORD CxImage::RiconosciFormato(const BYTE* b, std::size_t n)
{
    auto inizia = [&](const char* firma, std::size_t lunghezza) { return n >= lunghezza && std::memcmp(b, firma, lunghezza) == 0; };
    if (inizia("BM", 2)) return CXIMAGE_FORMAT_BMP;
    if (inizia("GIF87a", 6) || inizia("GIF89a", 6)) return CXIMAGE_FORMAT_GIF;
    if (inizia("\xFF\xD8\xFF", 3)) return CXIMAGE_FORMAT_JPG;
    if (inizia("\x89PNG\r\n\x1A\n", 8)) return CXIMAGE_FORMAT_PNG;
    if (inizia("\x8AMNG\r\n\x1A\n", 8) || inizia("\x8BJNG\r\n\x1A\n", 8)) return CXIMAGE_FORMAT_MNG;
    if (inizia("II*\0", 4) || inizia("MM\0*", 4)) return CXIMAGE_FORMAT_TIF;
    if (inizia("\0\0\0\x0CjP  \r\n\x87\n", 12)) return CXIMAGE_FORMAT_JP2;
    if (inizia("\xFF\x4F\xFF\x51", 4)) return CXIMAGE_FORMAT_JPC;
    if (n >= 4 && b[0] == 0x0A && b[1] <= 5 && b[2] == 1) return CXIMAGE_FORMAT_PCX;
    if (inizia("\xD7\xCD\xC6\x9A", 4) || inizia("\x01\0\x09\0", 4) || inizia("\x02\0\x09\0", 4)) return CXIMAGE_FORMAT_WMF;
    return CXIMAGE_FORMAT_UNKNOWN;
}

bool CxImage::Decode(const BYTE* buffer, DWORD size, DWORD imagetype)
{
    m_errore.clear();
    if (!buffer || size == 0) {
        Destroy();
        m_errore = "Decode: no data";
        return false;
    }
    // TGA has no signature: bytes nothing else recognises are tried as TGA.
    if (imagetype == CXIMAGE_FORMAT_UNKNOWN) imagetype = RiconosciFormato(buffer, size);
    if (imagetype == CXIMAGE_FORMAT_UNKNOWN) imagetype = CXIMAGE_FORMAT_TGA;
    // Decode into a fresh image so that a failure leaves no half-read picture behind.
    CxImage nuova(imagetype);
    nuova.m_pagina = m_pagina;
    nuova.m_qualitaJpeg = m_qualitaJpeg;
    bool ok = false;
    switch (imagetype) {
    case CXIMAGE_FORMAT_BMP: ok = DecodificaBmp(buffer, size, nuova); break;
    case CXIMAGE_FORMAT_GIF: ok = DecodificaGif(buffer, size, nuova); break;
    case CXIMAGE_FORMAT_JPG: ok = DecodificaJpeg(buffer, size, nuova); break;
    case CXIMAGE_FORMAT_PNG: ok = DecodificaPng(buffer, size, nuova); break;
    case CXIMAGE_FORMAT_TIF: ok = DecodificaTiff(buffer, size, nuova); break;
    case CXIMAGE_FORMAT_TGA: ok = DecodificaTga(buffer, size, nuova); break;
    case CXIMAGE_FORMAT_PCX: ok = DecodificaPcx(buffer, size, nuova); break;
    case CXIMAGE_FORMAT_MNG: ok = DecodificaMng(buffer, size, nuova); break;
    case CXIMAGE_FORMAT_JP2: ok = DecodificaJpeg2000(buffer, size, nuova, false); break;
    case CXIMAGE_FORMAT_JPC: ok = DecodificaJpeg2000(buffer, size, nuova, true); break;
    case CXIMAGE_FORMAT_RAW: ok = DecodificaRaw(buffer, size, nuova); break;
    case CXIMAGE_FORMAT_WMF: nuova.m_errore = "WMF: metafiles are not read as images"; break;
    default: nuova.m_errore = "Decode: unknown format"; break;
    }
    if (!ok || !nuova.IsValid()) {
        const std::string errore = nuova.m_errore.empty() ? std::string("Decode: failed") : nuova.m_errore;
        Destroy();
        m_errore = errore;
        return false;
    }
    nuova.m_tipo = imagetype;
    const long pagine = nuova.m_numeroPagine;
    const BYTE qualita = m_qualitaJpeg;
    Transfer(nuova);
    m_numeroPagine = pagine;
    m_qualitaJpeg = qualita;
    return true;
}

bool CxImage::ScriviFormato(std::vector<BYTE>& dati, DWORD imagetype)
{
    m_errore.clear();
    if (!IsValid()) {
        m_errore = "Encode: empty image";
        return false;
    }
    dati.clear();
    bool ok = false;
    switch (imagetype) {
    case CXIMAGE_FORMAT_BMP: ok = CodificaBmp(*this, dati, m_errore); break;
    case CXIMAGE_FORMAT_GIF: ok = CodificaGif(*this, dati, m_errore); break;
    case CXIMAGE_FORMAT_JPG: ok = CodificaJpeg(*this, dati, m_errore); break;
    case CXIMAGE_FORMAT_PNG: ok = CodificaPng(*this, dati, m_errore); break;
    case CXIMAGE_FORMAT_TIF: ok = CodificaTiff(*this, dati, m_errore); break;
    case CXIMAGE_FORMAT_TGA: ok = CodificaTga(*this, dati, m_errore); break;
    case CXIMAGE_FORMAT_PCX: ok = CodificaPcx(*this, dati, m_errore); break;
    case CXIMAGE_FORMAT_MNG: ok = CodificaMng(*this, dati, m_errore); break;
    case CXIMAGE_FORMAT_JP2: ok = CodificaJpeg2000(*this, dati, m_errore, false); break;
    case CXIMAGE_FORMAT_JPC: ok = CodificaJpeg2000(*this, dati, m_errore, true); break;
    default: m_errore = "Encode: format not writable"; break;
    }
    if (!ok) {
        if (m_errore.empty()) m_errore = "Encode: failed";
        dati.clear();
    }
    return ok;
}

bool CxImage::Encode(std::vector<BYTE>& dati, DWORD imagetype)
{
    return ScriviFormato(dati, imagetype);
}

bool CxImage::Encode(BYTE*& buffer, long& size, DWORD imagetype)
{
    buffer = nullptr;
    size = 0;
    std::vector<BYTE> dati;
    if (!ScriviFormato(dati, imagetype)) return false;
    if (dati.size() > 0x7FFFFFFFu) {
        m_errore = "Encode: image too large";
        return false;
    }
    buffer = static_cast<BYTE*>(std::malloc(dati.size()));
    if (!buffer) {
        m_errore = "Encode: out of memory";
        return false;
    }
    std::memcpy(buffer, dati.data(), dati.size());
    size = static_cast<long>(dati.size());
    return true;
}

void CxImage::FreeMemory(void* memblock)
{
    std::free(memblock);
}

bool CxImage::Load(const char* filename, DWORD imagetype)
{
    QFile file(InQString(filename ? filename : ""));
    if (!filename || !*filename || !file.open(QIODevice::ReadOnly)) {
        Destroy();
        m_errore = "Load: cannot open the file";
        return false;
    }
    if (file.size() <= 0 || static_cast<unsigned long long>(file.size()) > ByteMassimi) {
        Destroy();
        m_errore = "Load: empty or too large file";
        return false;
    }
    const QByteArray dati = file.readAll();
    if (dati.size() != file.size()) {
        Destroy();
        m_errore = "Load: read error";
        return false;
    }
    return Decode(reinterpret_cast<const BYTE*>(dati.constData()), static_cast<DWORD>(dati.size()), imagetype);
}

bool CxImage::Save(const char* filename, DWORD imagetype)
{
    std::vector<BYTE> dati;
    if (!ScriviFormato(dati, imagetype)) return false;
    // Written beside the target and renamed over it: a failed save keeps the old file.
    QSaveFile file(InQString(filename ? filename : ""));
    if (!filename || !*filename || !file.open(QIODevice::WriteOnly) ||
        file.write(reinterpret_cast<const char*>(dati.data()), static_cast<qint64>(dati.size())) != static_cast<qint64>(dati.size()) ||
        !file.commit()) {
        m_errore = "Save: cannot write the file";
        return false;
    }
    return true;
}

bool CxImage::CreateFromDIB(const BYTE* dib, std::size_t size)
{
    m_errore.clear();
    CxImage nuova;
    if (!DecodificaDib(dib, size, nullptr, 0, nuova)) {
        const std::string errore = nuova.m_errore;
        Destroy();
        m_errore = errore;
        return false;
    }
    nuova.m_tipo = CXIMAGE_FORMAT_BMP;
    Transfer(nuova);
    return true;
}

std::vector<BYTE> CxImage::CopyToDIB(bool withAlpha) const
{
    std::vector<BYTE> dib;
    if (IsValid()) CodificaDib(*this, dib, withAlpha);
    return dib;
}
