// One line of text in a stroke font laid out along a straight or inclined line or round an arc:
// the glyphs of the characters loaded with their advances, then scaled, moved and turned copies.
#pragma once

#include <vector>

#include "entities/CEnte.h"

class CDC;

class CDisposizioneTesto
{
public:
    CDisposizioneTesto() = default;
    virtual ~CDisposizioneTesto();
    CDisposizioneTesto(const CDisposizioneTesto&) = delete;
    CDisposizioneTesto& operator=(const CDisposizioneTesto&) = delete;

    // Loads the glyphs of m_strTesto from the font; false when the font cannot be opened.
    bool CaricaFont(const char* percorso, bool chiediConversione);
    // Lays the loaded glyphs out into the laid-out list.
    bool DisponiSuArco();
    // The smallest radius that holds the whole line in one turn.
    double RaggioMinimo() const;
    // Draws the laid-out entities fitted into the rectangle.
    void DisegnaTesto(CDC* pDC, const CRect& rettangolo) const;
    void SvuotaGlifi();
    void SvuotaDisposti();

    CString m_strTesto;
    double m_dAngolo = 0;
    double m_dRaggio = 0;
    double m_dAltezza = 1;
    double m_dSpaziatura = 100;
    bool m_bPassoFisso = false;
    double m_dPasso = 0;
    int m_nCaratteri = 0;
    CArrayEnti m_Glifi;
    std::vector<int> m_PrimoEnte;
    std::vector<double> m_Avanzamento;
    std::vector<double> m_LarghezzaBox;
    std::vector<double> m_AltoBox;
    double m_dAvanzamentoTotale = 0;
    CArrayEnti m_Disposti;
    CQuadrotto m_IngombroDisposti;
};

// The font preview of the open-file dialog: "Abc" in the font, or the background alone.
void AnteprimaFontTesto(CDC* pDC, const char* percorso, const CRect& rettangolo);
