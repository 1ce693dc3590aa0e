// The machining editor (one machining, a step's) and the machining library (the table of
// "VishelL.dat", to edit or to choose from). Both show the same fields and reach the pass list.
#pragma once

#include <functional>

#include "ui/DialogoBase.h"
#include "wire/DatiFilo.h"

class CDialogoModificaLavorazione : public CDialogoBase
{
public:
    static constexpr UINT IDD = 470;
    explicit CDialogoModificaLavorazione(CWnd* pParent = nullptr);
    // Filled by the opener, read by it after IDOK.
    CLavorazioneFilo lavorazione;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnModificaPassate();
    afx_msg void OnAggiungiPassata();
    afx_msg void OnDaArchivio();
    DECLARE_MESSAGE_MAP()

private:
    void Mostra();
    void Memorizza();
};

class CDialogoArchivioLavorazioni : public CDialogoBase
{
public:
    static constexpr UINT IDD = 469;
    explicit CDialogoArchivioLavorazioni(CWnd* pParent = nullptr);

    CString nomePreselezionato;
    // False: a chooser that changes nothing.
    bool modifica = true;
    // The library's machining chosen at OK, or null.
    CLavorazioneFilo* scelta = nullptr;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    afx_msg void OnSelezione();
    afx_msg void OnNuova();
    afx_msg void OnElimina();
    afx_msg void OnModificaPassate();
    afx_msg void OnAggiungiPassata();
    afx_msg void OnSuPassata();
    DECLARE_MESSAGE_MAP()

private:
    int Selezionata() const;
    void Memorizza(int indice);
    void Mostra();
    void Riseleziona(int indice);
    int m_precedente = -1;
    bool m_inSelezione = false;
    int m_contatore = 0;
    // The library as it was when the dialog opened: Cancel puts it back.
    std::vector<std::unique_ptr<CLavorazioneFilo>> m_copia;
};

// "%s %i" with the next counter value that no entry of the dialog's list box holds.
CString NomeNuovoFilo(CWnd& dialogo, int idLista, const CString& base, int& contatore);

// Follows the list box's choice: the previous entry's fields are stored (memorizza) and the new
// entry becomes the previous one. Replacing a list entry moves the list's selection: those
// notifications are ours; a single-choice list loses its choice only to the program, which is no
// choice of the user. False when the notification is one of those, and nothing is to be shown.
bool SeguiSceltaFilo(CWnd& dialogo, int idLista, int& precedente, bool& inSelezione,
                     const std::function<void(int)>& memorizza);

// The name typed in the control, when it fits a table's quoted field (no double quote, no line
// end); otherwise the name stays as it was and the user hears it.
bool PrendiNomeFilo(CWnd& dialogo, int id, CString& nome);

// The editor on a copy of the machining; the machining takes the result on OK.
bool ModificaLavorazioneFilo(CWnd* genitore, CLavorazioneFilo& lavorazione);
