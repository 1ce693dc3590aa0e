// The wire parameters dialog (thickness, offset, the two contour layers, machine, machining choice,
// general options) and the wire machines dialog it opens.
#pragma once

#include "app/bars/ComboLivelli.h"
#include "ui/DialogoBase.h"
#include "wire/DatiFilo.h"

class CVantrelDoc;

class CDialogoConico : public CDialogoBase
{
public:
    static constexpr UINT IDD = 322;
    // The three tables are loaded again, the current machine name kept.
    explicit CDialogoConico(CWnd* pParent = nullptr);

    CVantrelDoc* documento = nullptr;
    // Texts of the formulas and their values.
    CString testoSpessore, testoOffset;
    double spessore = 0, distanzaOffset = 0;
    bool offsetAbilitato = false, opzioneOffset = false, livelliDefiniti = false;
    int numeroSuperiore = 0, numeroInferiore = 0;
    CLivello* livelloSuperiore = nullptr;
    CLivello* livelloInferiore = nullptr;
    int sceltaLavorazione = 0;
    bool opzioneGenerale1 = false, opzioneGenerale2 = false;
    double valoreGenerale = 0;
    bool visualizzaAngoli = false;
    // The machine chosen at OK in the table, -1 without one.
    int macchinaScelta = -1;

    CComboLivelli comboSuperiore, comboInferiore;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnCambioSpessore();
    afx_msg void OnCambioOffset();
    afx_msg void OnOffset();
    afx_msg void OnLivelli();
    afx_msg void OnMacchine();
    afx_msg void OnTecnologie();
    afx_msg void OnArchivio();
    DECLARE_MESSAGE_MAP()

private:
    // The machine names of the table; the one chosen is scelta when it is in the table, else the
    // current machine.
    void RiempiMacchine(const CMacchinaFilo* scelta = nullptr);
    void Abilita();
    // The formula of the edit into its echo; false for an invalid one ("???").
    bool Valuta(int idFormula, int idValore, double* valore);
};

class CDialogoMacchineFilo : public CDialogoBase
{
public:
    static constexpr UINT IDD = 461;
    explicit CDialogoMacchineFilo(CWnd* pParent = nullptr);

    // The last machine made with "Nuova" and still in the table; null without one.
    CMacchinaFilo* nuova = nullptr;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    afx_msg void OnSelezione();
    afx_msg void OnNuova();
    afx_msg void OnElimina();
    afx_msg void OnSfoglia();
    DECLARE_MESSAGE_MAP()

private:
    int Selezionata() const;
    void Memorizza(int indice);
    void Mostra();
    int m_precedente = -1;
    bool m_inSelezione = false;
    int m_contatore = 0;
    // The machines as they were when the dialog opened: Cancel puts them back.
    std::vector<std::unique_ptr<CMacchinaFilo>> m_copia;
};
