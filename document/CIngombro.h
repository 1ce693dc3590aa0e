// A work-field extent: a named rectangle of the drawing with its own frame and print rules.
#pragma once

#include "geometry/CQuadrotto.h"
#include "platform/core/CArray.h"
#include "platform/core/CString.h"

class CDC;
class CScala;

constexpr WORD INGOMBRO_VISIBILE = 0x0001;
constexpr WORD INGOMBRO_STAMPABILE = 0x0002;
constexpr WORD INGOMBRO_STAMPA_CROCINI = 0x0004;
constexpr WORD INGOMBRO_BLOCCATO = 0x0008;

class CIngombro
{
public:
    CIngombro() = default;
    // The copy orders the corners; the assignment copies them as they stand.
    CIngombro(const CIngombro& altro);
    CIngombro& operator=(const CIngombro& altro);

    bool IsVisibile() const { return (flag & INGOMBRO_VISIBILE) != 0; }
    bool IsStampabile() const { return (flag & INGOMBRO_STAMPABILE) != 0; }
    bool IsBloccato() const { return (flag & INGOMBRO_BLOCCATO) != 0; }

    // The frame, or on a printer with "Stampa crocini" the four crop marks; the current extent
    // is drawn twice as wide.
    void Disegna(CDC* dc, const CScala& scala, bool corrente) const;

    CQuadrotto rettangolo;
    WORD flag = INGOMBRO_VISIBILE | INGOMBRO_STAMPABILE | INGOMBRO_STAMPA_CROCINI;
    int stile = 1;
    int spessore = 1;
    COLORREF colore = 0x000000;
    COLORREF coloreSfondo = 0xFFFFFF;
    CString nome;
};

// Extents by value; Add stores a copy, so its corners are ordered.
class CArrayIngombri : public CArray<CIngombro, const CIngombro&>
{
};
