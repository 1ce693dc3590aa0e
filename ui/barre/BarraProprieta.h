// The main frame's property bar: a colour, a line-style, a thickness and a layer combo on the
// first four places of its tool bar.
#pragma once

#include <memory>

#include "platform/ui/CComboBox.h"
#include "platform/ui/CToolBar.h"
#include "ui/barre/IdBarra.h"
#include "ui/controls/ComboSpessore.h"
#include "ui/controls/ComboStile.h"

constexpr UINT IDR_BARRA_PROPRIETA = 147;

class CBarraProprieta : public CToolBar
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

    CComboBox* ComboColore() const { return m_comboColore.get(); }
    CComboStile& ComboStile() { return m_comboStile; }
    CComboSpessore& ComboSpessore() { return m_comboSpessore; }
    CComboBox* ComboLivelli() const { return m_comboLivelli.get(); }

protected:
    // The colour and layer combos belong to the application shell, which supplies them by
    // overriding these; the layer combo comes with its options (make the chosen layer current,
    // show its attributes in this bar's combos) already set. The defaults are plain combos.
    virtual std::unique_ptr<CComboBox> NuovoComboColore();
    virtual std::unique_ptr<CComboBox> NuovoComboLivelli();

    afx_msg void OnChiusuraAttributo();
    afx_msg void OnChiusuraLivelli();
    DECLARE_MESSAGE_MAP()

    std::unique_ptr<CComboBox> m_comboColore;
    CComboStile m_comboStile;
    CComboSpessore m_comboSpessore;
    std::unique_ptr<CComboBox> m_comboLivelli;
};

// The active view of the main frame's active child, or none.
class CView;
CView* VistaAttivaPrincipale();
