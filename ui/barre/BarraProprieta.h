// The main frame's property bar (its layer tool bar): a colour, a line-style, a thickness and a
// layer combo on the first four places of its tool bar.
#pragma once

#include "app/bars/BarraStrumenti.h"
#include "app/bars/ComboColore.h"
#include "app/bars/ComboLivelli.h"
#include "document/IdBarra.h"
#include "ui/controls/ComboSpessore.h"
#include "ui/controls/ComboStile.h"

constexpr UINT IDR_BARRA_PROPRIETA = IDR_BARRA_LIVELLI;

class CBarraProprieta : public CBarraStrumenti
{
public:
    // Each combo's place: its id, the separator's width and how far its list reaches below the top.
    struct PostoCombo
    {
        int id;
        int larghezza;
        int discesa;
    };
    static constexpr PostoCombo kPosti[4] = {
        {ID_COMBO_COLORE, 120, 140}, {ID_COMBO_STILE, 75, 150}, {ID_COMBO_SPESSORE, 50, 160}, {ID_COMBO_LIVELLO, 150, 160}};
    static constexpr DWORD kStileCombo = WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED;

    CBarraProprieta();
    ~CBarraProprieta() override;

    // Creates the bar, loads tool bar 147 and puts the four combos on it; false when any part fails.
    BOOL Create(CWnd* pParentWnd, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP, UINT nID = IDR_BARRA_PROPRIETA);

    CComboColore& ComboColore() { return m_comboColore; }
    CComboStile& ComboStile() { return m_comboStile; }
    CComboSpessore& ComboSpessore() { return m_comboSpessore; }
    // Its choice makes the layer current and shows the layer's attributes in the other three.
    CComboLivelli& ComboLivelli() { return m_comboLivelli; }

protected:
    afx_msg void OnChiusuraAttributo();
    afx_msg void OnChiusuraLivelli();
    DECLARE_MESSAGE_MAP()

    CComboColore m_comboColore;
    CComboStile m_comboStile;
    CComboSpessore m_comboSpessore;
    CComboLivelli m_comboLivelli;
};
