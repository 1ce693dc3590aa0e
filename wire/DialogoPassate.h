// The pass list dialog: edits a list of technology passes, or picks one of them. It always works
// on copies: the caller's list changes only when the dialog ends with OK in edit mode.
#pragma once

#include <memory>
#include <vector>

#include "ui/DialogoBase.h"
#include "wire/DatiFilo.h"

using ListaPassate = std::vector<std::unique_ptr<CDatiPassata>>;

class CDialogoPassate : public CDialogoBase
{
public:
    static constexpr UINT IDD = 463;
    explicit CDialogoPassate(CWnd* pParent = nullptr);

    // Edit mode: after IDOK the caller's list holds the edited passes in the dialog's order.
    INT_PTR Modifica(ListaPassate& lista);
    // Choose mode: the chosen pass (the caller's, at the index selected at OK), or null.
    INT_PTR Scegli(ListaPassate& lista);
    CDatiPassata* scelta = nullptr;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnNuova();
    afx_msg void OnElimina();
    afx_msg void OnSelezione();
    DECLARE_MESSAGE_MAP()

private:
    void Memorizza(int indice);
    void Mostra();
    int Selezionata() const;

    bool m_modifica = true;
    ListaPassate m_lavoro;
    int m_precedente = -1;
    bool m_inSelezione = false;
    int m_sceltaOK = -1;
    int m_contatore = 0;
};

// The copies the dialog works on.
ListaPassate CopiaPassate(const ListaPassate& lista);
