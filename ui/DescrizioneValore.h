// The dialog that asks for one real or integer value, typed as a formula.
#pragma once

#include "ui/DialogoBase.h"

class CDescrizioneValore : public CDialogoBase
{
public:
    explicit CDescrizioneValore(CWnd* pParent = nullptr);

    // OK: the value receives what the value box shows; a value confirmed without editing keeps
    // the caller's full precision. Cancel: false, value unchanged.
    bool ChiediReale(const char* descrizione, DWORD numeroAiuto, double* valore, const char* titolo,
                     const double* predefinito = nullptr);
    bool ChiediRealeConId(UINT idDescrizione, DWORD numeroAiuto, double* valore, UINT idTitolo,
                          const double* predefinito = nullptr);
    bool ChiediIntero(const char* descrizione, DWORD numeroAiuto, int* valore, const char* titolo,
                      const int* predefinito = nullptr);
    bool ChiediInteroConId(UINT idDescrizione, DWORD numeroAiuto, int* valore, UINT idTitolo,
                           const int* predefinito = nullptr);

    enum { TIPO_REALE = 1, TIPO_INTERO = 2 };
    int m_nTipo = 0;
    DWORD m_nAiuto = 0;
    CString m_strDescrizione;
    CString m_strTitolo;
    const double* m_pPredefinitoReale = nullptr;
    const int* m_pPredefinitoIntero = nullptr;
    CString m_strFormula;
    CString m_strValore;

    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    afx_msg void OnCambioFormula();
    afx_msg void OnPredefinito();
    afx_msg BOOL OnHelpInfo(HELPINFO* pHelpInfo);
    DECLARE_MESSAGE_MAP()

private:
    bool HaPredefinito() const { return m_pPredefinitoReale || m_pPredefinitoIntero; }
    // What the formula showed when the dialog opened (or "Predefinito" filled it), and its value.
    CString m_strFormulaIniziale;
    double m_dIniziale = 0.0;
    int m_nIniziale = 0;
};
