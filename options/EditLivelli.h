// The layer editor: copies of the drawing's layers edited as rows and handed back on OK; the
// caller puts them in place of the layers inside one undo step and then frees them.
#pragma once

#include <memory>
#include <vector>

#include "document/CLivello.h"
#include "document/ListaIcone.h"
#include "options/ComboColori16.h"
#include "ui/DialogoBase.h"
#include "ui/controls/ComboSpessore.h"
#include "ui/controls/ComboStile.h"

// The rows of the editor, each owning its copy of a layer until OK hands the copies over.
class RigheLivelli
{
public:
    // Copies of the usable layers (not suspended, not −3), without entities; the row of the
    // current layer's number, or 0.
    int Carica(CArrayLivelli& livelli, const CLivello* corrente);
    int Conta() const { return static_cast<int>(m_righe.size()); }
    CLivello* Riga(int i) const { return i >= 0 && i < Conta() ? m_righe[static_cast<size_t>(i)].get() : nullptr; }
    const CQuadrotto& EstensioneTotale() const { return m_totale; }

    // The row takes the shown values; each differing value or flag marks it changed. The colour
    // is kept when coloreScelto is false (a colour outside the sixteen).
    void Applica(int riga, const CString& nome, int stile, int spessore, bool coloreScelto, COLORREF colore, bool attivo,
                 bool stampa, bool visibile, bool soloCorrente);
    // Visible and active both set become both clear; anything else both set.
    void DoppioClic(int riga);
    // The flag set or cleared on every row numbered 0 or more.
    void ImpostaTutti(WORD bit, bool acceso);
    // A new row after the last (its number the last one's plus 1, or 999), copying the given row.
    int Nuovo(int modello, const CString& parolaLivello);
    void Elimina(int riga);
    // Rows numbered 0 or more holding no entities; how many went.
    int EliminaNonUsati();
    // Whether one row numbered 0 or more is selectable (visible and active).
    bool HaLivelloAttivo() const;
    // The copies in row order, marks 0x10 cleared; the rows give them up.
    std::vector<CLivello*> Consegna();

private:
    std::vector<std::unique_ptr<CLivello>> m_righe;
    CQuadrotto m_totale;
};

class CEditLivelli : public CDialogoBase
{
public:
    explicit CEditLivelli(CWnd* pParent = nullptr);
    ~CEditLivelli() override;

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    // Deletes the copies of the result and empties it.
    void LiberaRisultato();

    CArrayLivelli* m_pLivelli = nullptr;  // the document's layers
    CLivello* m_pLivelloSelezionato = nullptr; // in: the current layer; while running: the selected row's copy
    std::vector<CLivello*> m_aRisultato;

    // Preview settings of section "Livelli".
    int m_bAnteprima = 0, m_bAutoscala = 0, m_bEvidenzia = 0, m_nContrasto = 6, m_bDoppioSpessore = 0;
    RigheLivelli& Righe() { return m_righe; }
    void SelezionaRiga(int indice);

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    afx_msg void OnPaint();
    afx_msg void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct);
    afx_msg void OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMeasureItemStruct);
    DECLARE_MESSAGE_MAP()

    void RiempiLista();
    void AggiornaControlli();
    void LeggiControlli();
    void RegolaAnteprima();
    void DisegnaAnteprima(CDC* dc);
    int RigaSelezionata() const;

    RigheLivelli m_righe;
    CComboStile m_comboStile;
    CComboSpessore m_comboSpessore;
    CComboColori16 m_comboColore;
    // Draws the rows (no window of its own).
    CListaIcone m_disegnoRighe;
    ModelloDialogo m_modelloLivelli;
    bool m_riempiendoLivelli = false;
};
