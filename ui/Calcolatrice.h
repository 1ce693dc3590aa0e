// The scale dialog: factors along X and Y, typed directly or from the target sizes.
#pragma once

#include "ui/DialogoBase.h"
#include "ui/RegoleInput.h"

class CCalcolatrice : public CDialogoBase
{
public:
    explicit CCalcolatrice(CWnd* pParent = nullptr);

    // Sizes from the base extents, then the modal run. After IDOK the caller evaluates the
    // factor texts and reads the option.
    INT_PTR DoModal() override;
    void AggiornaRisultati();
    BOOL PreTranslateMessage(MSG* pMsg) override;

    bool m_bUltimoX = true;
    double m_dAltezzaBase = 0.0;
    double m_dLarghezzaBase = 0.0;
    bool m_bBloccato = false;
    bool m_bOpzioneDisponibile = false;
    CString m_strLarghezza;
    CString m_strAltezza;
    int m_nProporzionale = 1;
    CString m_strFattoreX = "1";
    CString m_strFattoreY = "1";
    CString m_strMostraFattoreX;
    CString m_strMostraLarghezza;
    CString m_strMostraFattoreY;
    CString m_strMostraAltezza;
    int m_nOpzione = 0;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    afx_msg void OnCambioLarghezza() { Cambia(CampoCalcolatrice::Larghezza); }
    afx_msg void OnCambioAltezza() { Cambia(CampoCalcolatrice::Altezza); }
    afx_msg void OnCambioFattoreX() { Cambia(CampoCalcolatrice::FattoreX); }
    afx_msg void OnCambioFattoreY() { Cambia(CampoCalcolatrice::FattoreY); }
    afx_msg void OnProporzionale();
    DECLARE_MESSAGE_MAP()

private:
    void Cambia(CampoCalcolatrice campo);
    CampiCalcolatrice Campi() const;
    void DaCampi(const CampiCalcolatrice& c);
    void LeggiControlli();
    void ScriviControlli();
    bool m_bAggiornando = false; // the dialog is writing its own fields
};
