// The program's raster picture: a kit image that the undo journal can hold as an object,
// with its placement in drawing coordinates.
#pragma once

#include <cstdio>
#include <functional>

#include "geometry/CPuntoXYZ.h"
#include "geometry/CQuadrotto.h"
#include "platform/core/CObject.h"
#include "platform/core/CString.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/image/CxImage.h"

class CDC;
class CScrittoreTesto;

// Kit format of an image type index (0 bmp, 1 jpg, 2 tif, 3 png, 4 tga, any other jpg);
// the extension, with its dot, is stored when asked.
DWORD EstensioneImmagine(int tipo, CString* estensione);
// Kit format read for a file extension (with its dot, any case); CXIMAGE_FORMAT_UNKNOWN when none.
DWORD FormatoDaEstensione(const char* estensione);

class CxImageZev : public CxImage, public CObject
{
    DECLARE_DYNAMIC(CxImageZev)

public:
    // Called once per data line of a multi-line image record, with the file being read.
    using AvanzamentoLettura = std::function<void(std::FILE*)>;

    CxImageZev();
    CxImageZev(const CxImageZev& sorgente);
    CxImageZev& operator=(CxImageZev sorgente);
    ~CxImageZev() override;

    CQuadrotto Posizionamento;
    double Angolo = 0;
    CPuntoXYZ Vertici[4];

    void CopiaPosizionamento(const CxImageZev& sorgente);
    // Kit format used, 0 when the file cannot be read as an image.
    DWORD Carica(const CString& percorso);

    // Records 1200 and 1201 of a drawing file.
    bool ScriviRecordImmagine(CScrittoreTesto& file, int tipo, int qualita);
    // The file stands at the first data line; righe, cifre and dimensione are fields 2-4 of the 1200 line.
    bool LeggiRecordImmagine(std::FILE* file, int righe, int cifre, int dimensione, bool decodifica, int tipo,
                             const AvanzamentoLettura& documento = {});

    BYTE* DatiPixel() { return IsValid() ? GetBits() : nullptr; }
    bool SostituisciColore(RGBQUAD bersaglio, RGBQUAD sostituto, BYTE tolleranza, BYTE fusione);
    // Thins the set pixels of a 1-bit image to lines one pixel wide.
    bool Scheletrizza();
    void InterpolaColonna(int colonna, int canale, int distanza);
    void InterpolaRiga(int riga, int canale, int distanza);
    void RegolaColori(int offsetRosso, int offsetVerde, int offsetBlu, int fattore);
    // --- corrections of a camera picture; false and nothing changed on an empty picture ---
    // Four corners of a table rectangle in order round it; the arrays receive where they land.
    // Parallel sides or a degenerate vanishing point: false, picture and arrays unchanged.
    bool RaddrizzaProspettiva(int* xs, int* ys, int focale);
    bool CorreggiFocale(float kx, float ky);
    bool CorreggiProporzione(double rapporto);
    bool CorreggiPosizioneX(double campo, double altezza, double spessore);
    bool CorreggiPosizioneY(double campo, double altezza, double spessore);
    // Side 1 to 4 (bottom, top, left, right scans).
    bool RimuoviOmbra(int lato, BYTE tolleranza, int lunghezza);
    bool RimuoviOmbraLungo(int dx, int dy, BYTE tolleranza, int lunghezza, bool primaSola);
    void MarcaFondo(int primaRiga, int ultimaRiga, int tolleranza);
    // A ".par" colour compensation; true when anything was applied (column factors the picture
    // refuses are not).
    bool CaricaCompensazione(const CString& percorso);
    bool ApplicaGuadagniColonne(int n, const float* terne);
    // Table length, camera distance along the table, camera height; an impossible triangle: false.
    bool CorreggiInclinazioneX(double lunghezza, double distanza, double altezza);
    bool CorreggiInclinazioneY(double lunghezza, double distanza, double altezza);
    // The whole picture mapped into the quadrilateral of corners (xs, ys) / divisore; divisore 0: false.
    bool DeformaInQuadrilatero(const int* xs, const int* ys, int divisore);

    // Stretched drawing honouring the transparent colour, into (x, y, larghezza, altezza).
    long Disegna(CDC* dc, int x, int y, int larghezza, int altezza);

    // --- the kit's device-context side; a width or height below 0 takes the image's own ---
    // Transparent colour and alpha plane applied; bSmooth samples bilinearly when stretched.
    long Draw(HDC hdc, long x = 0, long y = 0, long cx = -1, long cy = -1, RECT* pClipRect = nullptr, bool bSmooth = false);
    long Draw(HDC hdc, const RECT& rect, RECT* pClipRect = nullptr, bool bSmooth = false);
    // Transparent colour only: keyed pixels leave the destination, every other pixel is copied.
    long Draw2(HDC hdc, long x = 0, long y = 0, long cx = -1, long cy = -1);
    long Draw2(HDC hdc, const RECT& rect);
    // Opaque copy with a raster operation.
    long Stretch(HDC hdc, long x, long y, long cx, long cy, DWORD dwRop = SRCCOPY);
    long Stretch(HDC hdc, const RECT& rect, DWORD dwRop = SRCCOPY);
    // As Draw into the rectangle, every pixel's alpha scaled by opacita (0 invisible, 255 as Draw).
    long DisegnaConOpacita(HDC hdc, const RECT& rect, BYTE opacita, bool bSmooth = false);
    // A device bitmap for hdc, or without one a DIB section of the image's depth; the caller deletes it.
    HBITMAP MakeBitmap(HDC hdc = nullptr) const;
    // The pixels of a bitmap; the placement members are left as they are.
    bool CreateFromHBITMAP(HBITMAP hbmp, HPALETTE hpal = nullptr);
};
