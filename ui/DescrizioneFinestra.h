// The form that asks for up to six values, each typed as a formula, with an optional picture.
#pragma once

#include "platform/gdi/CBitmap.h"
#include "platform/gdi/CFont.h"
#include "platform/ui/CStatic.h"
#include "ui/DialogoBase.h"

class CDescrizioneFinestra : public CDialogoBase
{
public:
    explicit CDescrizioneFinestra(CWnd* pParent = nullptr);

    static constexpr int kMassimoRighe = 6;

    void ImpostaFuoco(int riga) { m_nFuoco = riga; }
    void ImpostaModificabile(int riga, int modificabile);

    // OK or the extra button: every value receives what its box shows (a row confirmed without
    // editing keeps the caller's full precision); true. Cancel: false, values unchanged.
    // More than six values: a message and false, nothing opened.
    bool Chiedi(const char* titolo, DWORD numeroAiuto, UINT immagine, const CString* etichette, double* valori,
                int conta, const char* testoPulsante = "");
    bool ChiediConId(UINT idTitolo, DWORD numeroAiuto, UINT immagine, const UINT* idEtichette, double* valori,
                     int conta, const char* testoPulsante = "");

    CString m_strTitolo;
    UINT m_nImmagine = 0;
    int m_nConta = 0;
    int m_nFuoco = -1;
    CString m_strEtichetta[kMassimoRighe];
    CString m_strPulsante;
    int m_nModificabile[kMassimoRighe] = {1, 1, 1, 1, 1, 1};
    CFont m_fontNormale;
    CFont m_fontGrassetto;
    BOOL m_bPulsantePremuto = FALSE;
    CString m_strFormula[kMassimoRighe];
    CString m_strValore[kMassimoRighe];

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnOK() override;
    afx_msg void OnCambioFormula(int riga);
    afx_msg void OnFuoco();
    afx_msg void OnPaint();
    afx_msg void OnPulsante();
    DECLARE_MESSAGE_MAP()

private:
    // The first used, editable row whose box shows no value; -1 when all can be confirmed.
    int RigaNonValida();
    // The picture of the values, when there is one, inside its frame.
    void MostraFigura();
    CBitmap m_figura;
    CStatic m_quadroFigura;
    CString m_strFormulaIniziale[kMassimoRighe];
    double m_dIniziale[kMassimoRighe] = {};
};
