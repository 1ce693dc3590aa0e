// A grid of page-sized extents laid over the drawing, and the dialog that asks for it.
#pragma once

#include "document/CIngombro.h"
#include "platform/gdi/CBitmap.h"
#include "platform/gdi/CDC.h"
#include "ui/DialogoBase.h"

constexpr UINT IDD_INGOMBRI_MULTIPLI = 2162;

// More cells than this would only come from a mistyped scale or overlap.
constexpr int MASSIMO_INGOMBRI_GRIGLIA = 10000;

enum AllineamentoOrizzontale { ALLINEA_SINISTRA = 0, ALLINEA_CENTRO_X = 1, ALLINEA_DESTRA = 2 };
enum AllineamentoVerticale { ALLINEA_ALTO = 0, ALLINEA_CENTRO_Y = 1, ALLINEA_BASSO = 2 };

struct GrigliaIngombri
{
    double larghezza = 0, altezza = 0;   // one extent
    double passoX = 0, passoY = 0;
    int colonne = 0, righe = 0;
    double larghezzaCoperta = 0, altezzaCoperta = 0;
    double origineX = 0, origineY = 0;
};

// The grid over the drawing; false when the layout is invalid (scale not positive, step not
// positive, an unknown alignment, or more cells than MASSIMO_INGOMBRI_GRIGLIA).
bool CalcolaGrigliaIngombri(const CQuadrotto& disegno, double paginaX, double paginaY, double scala,
                            double sovrapposizione, int orizzontale, int verticale, GrigliaIngombri& griglia);
// Appends one default, unnamed extent per cell, rows outer, columns inner.
void AggiungiGrigliaIngombri(CArrayIngombri& ingombri, const GrigliaIngombri& griglia);

// The preview: button face, then (valid layout) the drawing white and the cells outlined in blue.
void DisegnaAnteprimaGriglia(CDC* dc, const CRect& client, const CQuadrotto& disegno, bool valida,
                             const GrigliaIngombri& griglia);

class CDialogoIngombriMultipli : public CDialogoBase
{
public:
    explicit CDialogoIngombriMultipli(CWnd* pParent = nullptr);

    // Given by the extents dialog before the run.
    CQuadrotto m_disegno;
    int m_nPaginaX = 0, m_nPaginaY = 0;

    CString m_strScala = "1";
    CString m_strSovrapposizione = "0";
    int m_nOrizzontale = 0, m_nVerticale = 0;

    // The last computation.
    bool m_bValida = false;
    GrigliaIngombri m_griglia;

    BOOL OnInitDialog() override;
    // Reads the fields, computes the grid, shows the values and enables OK.
    void Calcola();

protected:
    void OnOK() override;
    afx_msg void OnCambio();
    afx_msg void OnPaint();
    afx_msg void OnDestroy();

private:
    void MostraAnteprima();
    CDC m_dcAnteprima;
    CBitmap m_bmpAnteprima;
    CBitmap* m_pBitmapPrecedente = nullptr;
    CRect m_rcAnteprima;
    DECLARE_MESSAGE_MAP()
};
