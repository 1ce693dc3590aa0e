// The sole grading dialog (template 829, command 33636): the side, top and raw profiles from
// layers, the style of the size table and its sizes, the reference size, and the grading on OK.
#pragma once

#include <vector>

#include "app/bars/ComboLivelli.h"
#include "cam/MisureSuole.h"
#include "platform/gdi/CFont.h"
#include "platform/resources/ModelliRisorse.h"
#include "ui/DialogoBase.h"

class CLivello;
class CVantrelDoc;

class CDialogoScalaturaSuole : public CDialogoBase
{
public:
    explicit CDialogoScalaturaSuole(CWnd* pParent = nullptr);
    ~CDialogoScalaturaSuole() override;

    // Binds the dialog to the drawing and runs it; the modal result.
    int Esegui(CVantrelDoc& documento);

    BOOL OnInitDialog() override;

    // The prompt shown now (empty when none), its colour, and whether reference mode is on.
    CString m_avviso;
    COLORREF m_coloreAvviso = RGB(0, 0, 255);
    bool m_modoRiferimento = false;

protected:
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    afx_msg void OnPaint();
    afx_msg void OnTimer(UINT_PTR evento);
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    DECLARE_MESSAGE_MAP()

private:
    void LeggiFileMisure();
    void MostraMisure();
    void ImpostaModoRiferimento(bool attivo);
    void AggiornaAvviso();
    void PrendiProfilo(int tipo, CComboLivelli& combo, bool modifica);
    void RadioGrezzo(bool daLivello);
    const StileMisure* StileScelto() const;
    CLivello* LivelloCombo(const CComboLivelli& combo) const;
    int NumeroLivello(const CComboLivelli& combo) const;
    void Modificato();

    CVantrelDoc* m_documento = nullptr;
    std::vector<StileMisure> m_stili;
    CComboLivelli m_comboLato, m_comboSopra, m_comboGrezzo;
    bool m_inizializzato = false;
    bool m_avvisoVisibile = true;
    ModelloDialogo m_modelloScalatura;
    // The sizes, styles and label in the normal font; the reference's name and the prompt in bold.
    CFont m_fontNormale, m_fontGrassetto;
};
