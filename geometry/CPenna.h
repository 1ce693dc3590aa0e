// Pens and brushes made from the entities' line styles; selected into a device context, they put
// back what they replaced when they go.
#pragma once

#include "platform/gdi/CBrush.h"
#include "platform/gdi/CPen.h"

class CDC;
class CBitmap;

// Line styles of the entities.
constexpr int STILE_CONTINUO = 0;
constexpr int STILE_TRATTEGGIATO = 1;
constexpr int STILE_PUNTINATO = 2;
constexpr int STILE_TRATTO_PUNTO = 3;
constexpr int STILE_TRATTO_PUNTO_PUNTO = 4;
constexpr int STILE_PUNTI_RADI = 10;

// Configured pens of the drawing settings.
constexpr int PENNA_SELEZIONE = 0;
constexpr int PENNA_VERIFICHE = 1;
constexpr int PENNA_COMPOSTI = 2;

class CPenna : public CPen
{
public:
    CPenna() = default;
    CPenna(int stile, int spessore, COLORREF colore);
    CPenna(CDC* dc, int tipo);
    CPenna(CDC* dc, int stile, int spessore, COLORREF colore);
    CPenna(CDC* dc, int stile, int spessore, COLORREF colore, COLORREF sfondo);
    // The handle stays the caller's.
    CPenna(CDC* dc, HPEN penna);
    ~CPenna() override;

    BOOL CreaStile(int stile, int spessore, COLORREF colore);
    BOOL CreaESeleziona(CDC* dc, int stile, int spessore, COLORREF colore);
    // Equal colours leave the gaps transparent, otherwise they are filled with the background colour.
    BOOL CreaESelezionaConSfondo(CDC* dc, int stile, int spessore, COLORREF colore, COLORREF sfondo);
    // Kinds PENNA_SELEZIONE, PENNA_VERIFICHE, PENNA_COMPOSTI from the drawing settings.
    BOOL CreaPredefinita(CDC* dc, int tipo);
    // A 1-pixel pen patterned by the diagonal of a larghezza × altezza bitmap, in the colour.
    BOOL CreaTrattoBitmap(int larghezza, int altezza, COLORREF colore);
    BOOL SelezionaTrattoBitmap(CDC* dc, int larghezza, int altezza, COLORREF colore);
    BOOL CreaEstesa(DWORD stile, DWORD spessore, const LOGBRUSH* pennello, DWORD conta, const DWORD* tratti);

private:
    void Seleziona(CDC* dc);
    // Gives the device context back what it held, then deletes the pen.
    void Rilascia();

    HDC m_hDCSelezione = nullptr;
    HGDIOBJ m_precedente = nullptr;
    bool m_ripristinaSfondo = false;
    COLORREF m_sfondoPrecedente = 0;
    int m_modoPrecedente = 0;
    // A pen lent by the cache of style pens: given back, never deleted.
    HGDIOBJ m_prestata = nullptr;
};

class CPennello : public CBrush
{
public:
    CPennello() = default;
    CPennello(CDC* dc, COLORREF colore);
    CPennello(CDC* dc, int rosso, int verde, int blu);
    ~CPennello() override;

    BOOL CreaSolido(CDC* dc, COLORREF colore);
    // Binds a wrapper made unbound: the hatches learn the DC and colour only after declaring it.
    int Crea(CDC* dc, COLORREF colore) { return CreaSolido(dc, colore) ? 1 : 0; }
    BOOL CreaSolidoRGB(CDC* dc, int rosso, int verde, int blu);
    BOOL CreaTratteggio(CDC* dc, int tratteggio, COLORREF colore);
    BOOL CreaDaBitmap(CDC* dc, HBITMAP bitmap);
    BOOL CreaPattern(CBitmap* bitmap);

private:
    BOOL Seleziona(CDC* dc, BOOL fatto);
    void Rilascia();

    HDC m_hDCSelezione = nullptr;
    HGDIOBJ m_precedente = nullptr;
};

// A new pen for the style (chosen by value; solid with flat caps); the caller selects and deletes it.
HPEN CreaPennaStile(int stile, int spessore, COLORREF colore);
// The same pen lent from a per-thread cache: selected, never deleted by the caller. nullptr when
// the cache is full; then the caller makes one with CreaPennaStile.
HPEN PennaStilePrestata(int stile, int spessore, COLORREF colore);
// The pen CPenna::CreaStile takes for an entity's style (round ends), lent from its per-thread
// cache: selected, never deleted by the caller. nullptr when the cache is full.
HPEN PennaEntitaPrestata(int stile, int spessore, COLORREF colore);
