// Dialogs 275 "Scrivi un carattere" (the selected drawing entities stored as one glyph) and 277
// "Leggi un carattere" (one glyph shown with its measures; spacing, copy, swap, delete; "Leggi"
// hands it back).
#pragma once

#include "entities/CEnte.h"
#include "ui/DialogoBase.h"

constexpr UINT IDD_SCRIVI_CARATTERE = 275, IDD_LEGGI_CARATTERE = 277;
// Salva, Scambia and Incolla have the values of IDRETRY, IDIGNORE and IDYES, but here they are
// plain buttons served by the message map. IDOK and IDCANCEL stay free for closing.
constexpr int IDC_CAR_2D = 1080, IDC_CAR_3D = 1081, IDC_CAR_AVVISA = 1082, IDC_CAR_INCREMENTA = 1083,
              IDC_CAR_SFOGLIA = 1084, IDC_CAR_CARATTERE = 1085, IDC_CAR_FONT = 1086, IDC_CAR_SU = 1087,
              IDC_CAR_SPAZIO = 1088, IDC_CAR_ALTEZZA = 1089, IDC_CAR_LARGHEZZA = 1091, IDC_CAR_ASCII = 1164,
              IDC_CAR_DISEGNO = 1049, IDC_CAR_COPIA = 1166, IDC_CAR_ELIMINA = 1167, IDC_CAR_SALVA = 4,
              IDC_CAR_SCAMBIA = 5, IDC_CAR_INCOLLA = 6;

// The caller fills the entities, their box and the font before opening. The members keep the
// user's choices after it closes.
class CDialogoScriviCarattere : public CDialogoBase
{
public:
    explicit CDialogoScriviCarattere(CWnd* pParent = nullptr);
    bool ScegliFont();

    // The selected entities, by reference.
    CArrayEnti m_Primo, m_Secondo;
    CQuadrotto m_Ingombro;
    // While true, m_Ingombro is ignored and the glyph measures 0 by 0.
    bool m_bIngombroVuoto = true;
    CString m_strFont;
    bool m_b2D = true;
    bool m_bAvvisa = false;
    bool m_bIncrementa = true;
    CString m_strCarattere = "A";
    CString m_strSpazio = "0.08";

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnPaint();
    afx_msg void On2D();
    afx_msg void On3D();
    afx_msg void OnSfoglia();
    afx_msg void OnCambioCarattere();
    afx_msg void OnSu(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()
};

class CDialogoLeggiCarattere : public CDialogoBase
{
public:
    explicit CDialogoLeggiCarattere(CWnd* pParent = nullptr);
    ~CDialogoLeggiCarattere() override;
    bool ScegliFont();
    void CaricaCarattere();

    CString m_strFont;
    bool m_b3D = false;
    CString m_strCarattere = "A";
    CArrayEnti m_Primo, m_Secondo;
    CQuadrotto m_Ingombro;
    // Width plus the gap before the next character.
    double m_dAvanzamento = 0;
    // Code whose spacing was last edited or saved, so that it is saved under the right character;
    // 0 means none.
    int m_nCodiceModificato = 0;
    // Source of the next paste; 0 means none and keeps Incolla off.
    int m_nAppunti = 0;
    bool m_bScambio = false;

protected:
    BOOL OnInitDialog() override;
    afx_msg void OnPaint();
    afx_msg void OnSfoglia();
    afx_msg void OnCambioCarattere();
    afx_msg void OnSu(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnCambioSpazio();
    afx_msg void OnSalva();
    afx_msg void OnCopia();
    afx_msg void OnScambia();
    afx_msg void OnIncolla();
    afx_msg void OnElimina();
    DECLARE_MESSAGE_MAP()

private:
    // First byte of the text as 1 to 255; 0 stands for no character.
    int Codice() const { return m_strCarattere.IsEmpty() ? 0 : static_cast<unsigned char>(m_strCarattere[0]); }
    void Mostra();
    void SalvaSpaziatura();
    // True while the code itself fills the fields, so that the change handlers return at once.
    bool m_bMostra = false;
};
