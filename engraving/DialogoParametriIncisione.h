// Dialog 271 "Parametri Incisione": the V-bit's radius, tip angle and deepest cut, the layer of the
// engraving profile and the tangency switch, saved to and restored from the profile section
// "Incisione".
#pragma once

#include "app/bars/ComboLivelli.h"
#include "platform/core/CString.h"
#include "platform/resources/ModelliRisorse.h"
#include "ui/DialogoBase.h"

class CVantrelDoc;

// The deepest cut a V-bit of that radius and tip angle (degrees) allows: −r / tan(a/2). Only
// angles in [1, 180) have one (false otherwise): 180 and above would give no depth or one above
// the surface.
bool ProfonditaLimiteVBit(double raggio, double angolo, double& limite);

// A whole number in the user's separator, blanks around it allowed; false for anything else.
bool NumeroVBit(const CString& testo, double& valore);

// The three numbers of the dialog as stored: the user's separator turned into a point, and back.
CString TestoConPunto(const CString& testo);
CString TestoConSeparatore(const CString& testo);

class CDialogoParametriIncisione : public CDialogoBase
{
public:
    explicit CDialogoParametriIncisione(CWnd* pParent = nullptr);

    CString Inclinazione; // tip angle, degrees
    CString Profondita;   // deepest cut, negative downwards
    CString Raggio;       // tool radius
    int Livello = -1;     // layer of the engraving profile
    int Tangente = 0;
    double ProfonditaLimite = 0;
    // The document whose layers are offered; none: the combo is empty and disabled.
    CVantrelDoc* documento = nullptr;

    BOOL OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange* pDX) override;

    // The limit from the edits' texts, written into the depth ("???" without one).
    void AggiornaLimite();
    void Salva();
    void Recupera();

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // The picture of the bit with its angle A, depth Z and radius R.
    afx_msg void OnPaint();
    void PrendiLivello();
    const CLivello* LivelloVoce(int voce) const;

    CComboLivelli m_comboLivelli;
    bool m_riempiendo = false;
    ModelloDialogo m_modello;
    DECLARE_MESSAGE_MAP()
};
