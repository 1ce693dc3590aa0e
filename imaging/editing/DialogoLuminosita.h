// The brightness and contrast of the background picture, previewed in the drawing's view each
// time a bar is let go and applied as one undo step on OK.
#pragma once

#include "ui/DialogoBase.h"

class CVantrelDoc;
class CxImageZev;
class CScrollBar;

// The picture painted as the document's background in its first view, the drawing's entities not
// over it; the document keeps its own picture. Nothing without a picture of its own or a view.
void MostraSfondoInAnteprima(CVantrelDoc& documento, const CxImageZev& immagine);

constexpr UINT IDD_LUMINOSITA_SFONDO = 1024;
constexpr int IDC_BARRA_LUMINOSITA = 1395, IDC_BARRA_CONTRASTO = 1396;
constexpr int IDC_AZZERA_LUMINOSITA = 1021, IDC_AZZERA_CONTRASTO = 1022;

class CDialogoLuminosita : public CDialogoBase
{
public:
    explicit CDialogoLuminosita(CWnd* pParent = nullptr);

    INT_PTR Esegui(CVantrelDoc* documento);
    // With a bar: the preview of both values; without: both applied to the document.
    void Aggiorna(CScrollBar* barra);
    // The picture painted as the document's background in its first view, the document unchanged.
    void MostraAnteprima(const CxImageZev& immagine);

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnAzzeraLuminosita();
    afx_msg void OnAzzeraContrasto();
    DECLARE_MESSAGE_MAP()

private:
    CVantrelDoc* m_pDocumento = nullptr;
    void Azzera(int idBarra);
};
