// The program's raster picture: a kit image that the undo journal can hold as an object,
// with its placement in drawing coordinates.
#pragma once

#include <cstdio>
#include <functional>

#include "geometry/CPuntoXYZ.h"
#include "geometry/CQuadrotto.h"
#include "platform/core/CObject.h"
#include "platform/core/CString.h"
#include "platform/image/CxImage.h"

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
};
