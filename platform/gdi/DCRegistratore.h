// Records of what a DC drew, in device units with the attributes in force, so tests can read the
// drawing without reading pixels.
#pragma once

#include <vector>

#include "platform/gdi/CDC.h"

enum class TipoRecordDC
{
    Linea,          // LineTo: punti = from, to
    Polilinea,      // Polyline, PolylineTo, PolyPolyline (conteggi)
    Poligono,       // Polygon, PolyPolygon (conteggi)
    Rettangolo,     // Rectangle: rettangolo
    RettangoloArrotondato,
    Ellisse,
    Arco,           // Arc, ArcTo, AngleArc: rettangolo = box, punti = start and end radials
    Torta,
    Corda,
    Bezier,
    Pixel,          // SetPixel: punti[0], colore
    Testo,          // TextOut, ExtTextOut, DrawText: punti[0] = reference point, testo
    Riempimento,    // FillRect, FillSolidRect, FillRgn, PatBlt with a brush: rettangolo
    Cornice,        // FrameRect, DrawFocusRect, Draw3dRect, DrawEdge: rettangolo
    Inversione,     // InvertRect, InvertRgn: rettangolo
    Blt             // BitBlt, StretchBlt, StretchDIBits: rettangolo = destination, rop3
};

struct RecordDC
{
    TipoRecordDC tipo = TipoRecordDC::Linea;
    std::vector<CPoint> punti;      // device units
    std::vector<int> conteggi;      // points of each part of a poly-poly primitive
    CRect rettangolo;               // device units

    // Pen in force.
    DWORD stilePenna = PS_SOLID;    // full style (type, caps, join, dash style)
    int larghezzaPenna = 1;         // device pixels; 1 for cosmetic pens
    COLORREF colorePenna = 0;
    std::vector<DWORD> trattiniPenna;
    // Brush in force (or the one the call names).
    UINT stilePennello = BS_SOLID;
    COLORREF colorePennello = 0xFFFFFF;
    ULONG_PTR tratteggio = 0;
    // Font and text.
    CString testo;
    CString faccia;
    LONG altezzaFont = 0;           // lfHeight, logical
    LONG inclinazione = 0;          // lfEscapement, tenths of a degree
    LONG peso = FW_NORMAL;
    bool corsivo = false;
    bool sottolineato = false;
    UINT allineamento = TA_LEFT | TA_TOP;
    UINT opzioni = 0;               // ExtTextOut options, DrawText format
    // Modes and colours.
    COLORREF coloreTesto = 0;
    COLORREF coloreSfondo = 0xFFFFFF;
    int modoSfondo = OPAQUE;
    int rop2 = R2_COPYPEN;
    DWORD rop3 = 0;
    COLORREF colore = 0;            // SetPixel, FillSolidRect, Draw3dRect (top-left)
    bool stampa = false;            // drawn while printing

    int StilePenna() const { return static_cast<int>(stilePenna & PS_STYLE_MASK); }
    bool PennaNulla() const { return StilePenna() == static_cast<int>(PS_NULL); }
    bool PennelloNullo() const { return stilePennello == BS_NULL; }
};

// A DC that records every primitive. It draws nothing unless asked to draw on its own picture.
class CDCRegistratore : public CDC
{
public:
    explicit CDCRegistratore(int larghezza = 1920, int altezza = 1080, bool disegna = false);
    ~CDCRegistratore() override;

    const std::vector<RecordDC>& Record() const { return m_record; }
    void Svuota() { m_record.clear(); }
    int Conta(TipoRecordDC tipo) const;
    std::vector<const RecordDC*> DiTipo(TipoRecordDC tipo) const;
    // The picture drawn on, when drawing; nullptr otherwise.
    QImage* Immagine() const { return m_immagine.get(); }
    // Makes IsPrinting answer as a printer DC would.
    void ImpostaStampa(bool stampa);

private:
    std::vector<RecordDC> m_record;
    std::unique_ptr<QImage> m_immagine;
};
