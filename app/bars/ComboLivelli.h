// Owner-drawn drop-down list of a drawing's layers: each its name and a sample of its line. In the
// main frame's property bar, choosing a layer makes it current (moving the selected entities onto
// it as one undo step) and shows its colour, style and thickness in the bar's other lists.
#pragma once

#include "document/CLivello.h"
#include "platform/gdi/CFont.h"
#include "platform/ui/CComboBox.h"

class CDC;
class CComboColore;
class CComboStile;
class CComboSpessore;
class CVantrelDoc;

class CComboLivelli : public CComboBox
{
public:
    CComboLivelli();
    ~CComboLivelli() override;

    // Options, set before the window is made.
    bool applicaAlDocumento = false;
    bool aggiornaListe = false;
    bool soloSfondo = false;
    bool azzeraSuApertura = false;
    // The lists that show the chosen layer's attributes (the property bar's).
    void ImpostaListeAttributi(CComboColore* colore, CComboStile* stile, CComboSpessore* spessore);

    // Nothing when the array is the one shown and force is off. Otherwise the selectable layers
    // numbered 0 or more (only those holding an entity, when asked) are listed, the one with that
    // number (else the first) is selected and the choice applied, except that the selected
    // entities stay where they are.
    void Riempi(CArrayLivelli* livelli, int numero, bool forza, bool soloConEnti);
    void RiempiDaLivello(CArrayLivelli* livelli, const CLivello* livello, bool forza, bool soloConEnti);
    CLivello* LivelloScelto() const { return m_pLivelloScelto; }
    // The layers listed (a drawing's array), none when empty.
    const CArrayLivelli* LivelliMostrati() const { return m_pLivelli; }
    // Applies the selected item as a choice of the user.
    void ApplicaScelta();

    // Where the document comes from; by default that of the main frame's active view.
    static CVantrelDoc* (*documentoAttivo)();

    static void DisegnaVoce(CDC* dc, const DRAWITEMSTRUCT& voce, bool abilitato, bool soloSfondo,
                            const CArrayLivelli* livelli);
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;

protected:
    void Applica(bool spostaSelezione);
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg BOOL OnSceltaAccettataEx();
    afx_msg BOOL OnAperturaEx();
    DECLARE_MESSAGE_MAP()

    CArrayLivelli* m_pLivelli = nullptr;
    int m_nDatiScelti = -1;
    CLivello* m_pLivelloScelto = nullptr;
    CFont m_font;
    CComboColore* m_pColore = nullptr;
    CComboStile* m_pStile = nullptr;
    CComboSpessore* m_pSpessore = nullptr;
};
