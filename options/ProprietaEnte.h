// The properties of one entity as rows of label and value; typed values change a copy of the
// entity, which the caller puts in place of the entity on OK.
#pragma once

#include <vector>

#include "platform/core/CString.h"
#include "platform/resources/ModelliRisorse.h"
#include "options/ComboColori16.h"
#include "ui/DialogoBase.h"
#include "ui/controls/ComboSpessore.h"
#include "ui/controls/ComboStile.h"

class CEnte;
class CVantrelDoc;

struct RigaProprieta
{
    CString etichetta;
    CString valore;
    bool modificabile = false;
};

// The rows of the entity's kind, numbers with the given decimals.
std::vector<RigaProprieta> RigheProprieta(CEnte& ente, int decimali);
// The value stored in the row's field of the entity, geometry recomputed; the rows that show
// derived values are rewritten (4 decimals). False when the row changes nothing.
bool ApplicaProprieta(CEnte& ente, int riga, double valore, std::vector<RigaProprieta>& righe);
// A block taken to the angle, scale and insertion point its rows show.
bool ApplicaProprietaBlocco(CEnte& blocco, const std::vector<RigaProprieta>& righe);

class CProprietaEnte : public CDialogoBase
{
public:
    explicit CProprietaEnte(CWnd* pParent = nullptr);
    ~CProprietaEnte() override;

    // A copy of the entity edited by the dialog: the copy on OK (the caller's from then on), none on cancel.
    CEnte* Esegui(CEnte* ente, CVantrelDoc* documento);
    // The dialog edits the given copy in place; true on OK.
    bool ModificaCopia(CEnte* copia, CVantrelDoc* documento);

    BOOL OnInitDialog() override;
    const std::vector<RigaProprieta>& Righe() const { return m_righe; }

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()

    void SelezionaRigaProprieta(int riga);
    void ApplicaValore();
    void MostraMisure(int decimali);
    void RiempiListaProprieta();

    CEnte* m_pCopia = nullptr;
    CVantrelDoc* m_pDocumento = nullptr;
    std::vector<RigaProprieta> m_righe;
    int m_rigaCorrente = 0;
    int m_decimali = 4;
    bool m_inizializzato = false;
    bool m_riempiendoProprieta = false;
    CComboStile m_comboStile;
    CComboSpessore m_comboSpessore;
    CComboColori16 m_comboColore;
    ModelloDialogo m_modelloProprieta;
};
