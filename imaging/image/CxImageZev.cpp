#include "imaging/image/CxImageZev.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "geometry/RegoleNumeriche.h"

IMPLEMENT_DYNAMIC(CxImageZev, CObject)

DWORD EstensioneImmagine(int tipo, CString* estensione)
{
    const char* testo = ".jpg";
    DWORD formato = CXIMAGE_FORMAT_JPG;
    switch (tipo) {
    case 0: testo = ".bmp"; formato = CXIMAGE_FORMAT_BMP; break;
    case 2: testo = ".tif"; formato = CXIMAGE_FORMAT_TIF; break;
    case 3: testo = ".png"; formato = CXIMAGE_FORMAT_PNG; break;
    case 4: testo = ".tga"; formato = CXIMAGE_FORMAT_TGA; break;
    default: break;
    }
    if (estensione) *estensione = testo;
    return formato;
}

DWORD FormatoDaEstensione(const char* estensione)
{
    struct Voce
    {
        const char* estensione;
        DWORD formato;
    };
    // Every spelling the codecs read, not only the three-letter ones.
    static const Voce voci[] = {
        {".BMP", CXIMAGE_FORMAT_BMP}, {".DIB", CXIMAGE_FORMAT_BMP}, {".GIF", CXIMAGE_FORMAT_GIF},
        {".JPG", CXIMAGE_FORMAT_JPG}, {".JPEG", CXIMAGE_FORMAT_JPG}, {".JPE", CXIMAGE_FORMAT_JPG},
        {".JFIF", CXIMAGE_FORMAT_JPG}, {".PNG", CXIMAGE_FORMAT_PNG}, {".TIF", CXIMAGE_FORMAT_TIF},
        {".TIFF", CXIMAGE_FORMAT_TIF}, {".TGA", CXIMAGE_FORMAT_TGA}, {".PCX", CXIMAGE_FORMAT_PCX},
        {".WMF", CXIMAGE_FORMAT_WMF}, {".MNG", CXIMAGE_FORMAT_MNG}, {".JNG", CXIMAGE_FORMAT_MNG},
        {".JP2", CXIMAGE_FORMAT_JP2}, {".J2K", CXIMAGE_FORMAT_JPC}, {".JPC", CXIMAGE_FORMAT_JPC},
        {".J2C", CXIMAGE_FORMAT_JPC}, {".CR2", CXIMAGE_FORMAT_RAW}, {".CRW", CXIMAGE_FORMAT_RAW},
        {".NEF", CXIMAGE_FORMAT_RAW}, {".DNG", CXIMAGE_FORMAT_RAW}, {".ARW", CXIMAGE_FORMAT_RAW},
        {".ORF", CXIMAGE_FORMAT_RAW}, {".RAF", CXIMAGE_FORMAT_RAW}, {".PEF", CXIMAGE_FORMAT_RAW},
        {".RW2", CXIMAGE_FORMAT_RAW}, {".SRW", CXIMAGE_FORMAT_RAW},
    };
    if (!estensione) return CXIMAGE_FORMAT_UNKNOWN;
    CString e(estensione);
    e.MakeUpper();
    for (const Voce& v : voci)
        if (e == v.estensione) return v.formato;
    return CXIMAGE_FORMAT_UNKNOWN;
}

CxImageZev::CxImageZev() : CxImage(CXIMAGE_FORMAT_UNKNOWN)
{
    SetJpegQuality(90);
}

CxImageZev::CxImageZev(const CxImageZev& sorgente) : CxImage(sorgente, true, true, true), CObject()
{
    CopiaPosizionamento(sorgente);
}

CxImageZev& CxImageZev::operator=(CxImageZev sorgente)
{
    CxImage::operator=(static_cast<const CxImage&>(sorgente));
    CopiaPosizionamento(sorgente);
    return *this;
}

CxImageZev::~CxImageZev() = default;

void CxImageZev::CopiaPosizionamento(const CxImageZev& sorgente)
{
    Posizionamento = sorgente.Posizionamento;
    Angolo = sorgente.Angolo;
    for (int i = 0; i < 4; ++i) Vertici[i] = sorgente.Vertici[i];
}

DWORD CxImageZev::Carica(const CString& percorso)
{
    // The extension is what follows the last '.' of the file name, not of a folder.
    const char* testo = percorso;
    const char* nome = testo;
    for (const char* p = testo; *p; ++p)
        if (*p == '/' || *p == '\\') nome = p + 1;
    const char* punto = std::strrchr(nome, '.');
    DWORD formato = FormatoDaEstensione(punto ? punto : "");
    // An extension of no known format: the file's own signature decides.
    if (!Load(testo, formato) || !IsValid()) return 0;
    if (formato == CXIMAGE_FORMAT_UNKNOWN) formato = GetType();
    return formato;
}

bool CxImageZev::SostituisciColore(RGBQUAD bersaglio, RGBQUAD sostituto, BYTE tolleranza, BYTE fusione)
{
    if (!IsValid()) return false;
    auto limiti = [tolleranza](BYTE c, int& basso, int& alto) {
        basso = std::max(0, c - tolleranza);
        alto = std::min(255, c + tolleranza);
    };
    int rb, ra, gb, ga, bb, ba;
    limiti(bersaglio.rgbRed, rb, ra);
    limiti(bersaglio.rgbGreen, gb, ga);
    limiti(bersaglio.rgbBlue, bb, ba);
    // Blending divides by 256, as the pictures already stored in drawings were made.
    auto fondi = [fusione](BYTE nuovo, BYTE vecchio) {
        return static_cast<BYTE>((nuovo * fusione + vecchio * (255 - fusione)) >> 8);
    };
    const long w = static_cast<long>(GetWidth()), h = static_cast<long>(GetHeight());
    for (long x = 0; x < w; ++x)
        for (long y = 0; y < h; ++y) {
            const RGBQUAD p = BlindGetPixelColor(x, y);
            if (p.rgbRed < rb || p.rgbRed > ra || p.rgbGreen < gb || p.rgbGreen > ga || p.rgbBlue < bb || p.rgbBlue > ba) continue;
            RGBQUAD n = sostituto;
            if (fusione != 255) {
                n.rgbRed = fondi(sostituto.rgbRed, p.rgbRed);
                n.rgbGreen = fondi(sostituto.rgbGreen, p.rgbGreen);
                n.rgbBlue = fondi(sostituto.rgbBlue, p.rgbBlue);
            }
            n.rgbReserved = p.rgbReserved;
            BlindSetPixelColor(x, y, n);
        }
    return true;
}

namespace {

BYTE& Canale(RGBQUAD& c, int canale)
{
    return canale == 0 ? c.rgbRed : (canale == 1 ? c.rgbGreen : c.rgbBlue);
}

} // namespace

// Neighbours beyond the image edge are taken at the edge, so a line near the border
// blends with the border pixel instead of reading outside the picture.
void CxImageZev::InterpolaColonna(int colonna, int canale, int distanza)
{
    const long w = static_cast<long>(GetWidth()), h = static_cast<long>(GetHeight());
    if (!IsValid() || canale < 0 || canale > 2 || colonna < 0 || colonna >= w) return;
    const long d = std::labs(distanza);
    const long sinistra = std::max(0L, colonna - d), destra = std::min(w - 1, colonna + d);
    for (long y = 0; y < h; ++y) {
        RGBQUAD a = BlindGetPixelColor(sinistra, y), m = BlindGetPixelColor(colonna, y), b = BlindGetPixelColor(destra, y);
        Canale(m, canale) = static_cast<BYTE>((Canale(a, canale) + Canale(b, canale)) / 2);
        BlindSetPixelColor(colonna, y, m);
    }
}

void CxImageZev::InterpolaRiga(int riga, int canale, int distanza)
{
    const long w = static_cast<long>(GetWidth()), h = static_cast<long>(GetHeight());
    if (!IsValid() || canale < 0 || canale > 2 || riga < 0 || riga >= h) return;
    const long d = std::labs(distanza);
    const long sotto = std::max(0L, riga - d), sopra = std::min(h - 1, riga + d);
    for (long x = 0; x < w; ++x) {
        RGBQUAD a = BlindGetPixelColor(x, sotto), m = BlindGetPixelColor(x, riga), b = BlindGetPixelColor(x, sopra);
        Canale(m, canale) = static_cast<BYTE>((Canale(a, canale) + Canale(b, canale)) / 2);
        BlindSetPixelColor(x, riga, m);
    }
}

void CxImageZev::RegolaColori(int offsetRosso, int offsetVerde, int offsetBlu, int fattore)
{
    if (!IsValid()) return;
    // f below 128 keeps the level, from 128 it doubles it.
    const int moltiplica = fattore != 0 ? Arrotonda(fattore / 255.0) + 1 : 1;
    auto regola = [moltiplica](int valore, int offset) {
        const long long v = static_cast<long long>(valore + offset) * moltiplica;
        return static_cast<BYTE>(std::clamp<long long>(v, 0, 255));
    };
    const long w = static_cast<long>(GetWidth()), h = static_cast<long>(GetHeight());
    for (long y = 0; y < h; ++y)
        for (long x = 0; x < w; ++x) {
            RGBQUAD c = BlindGetPixelColor(x, y);
            c.rgbRed = regola(c.rgbRed, offsetRosso);
            c.rgbGreen = regola(c.rgbGreen, offsetVerde);
            c.rgbBlue = regola(c.rgbBlue, offsetBlu);
            BlindSetPixelColor(x, y, c);
        }
}
