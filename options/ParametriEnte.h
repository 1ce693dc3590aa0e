// The parameters of one entity (typed attributes under a numeric code) as rows, edited and put
// back on a copy of the entity by "Conferma".
#pragma once

#include <vector>

#include "platform/core/CString.h"
#include "platform/resources/ModelliRisorse.h"
#include "ui/DialogoBase.h"
#include "ui/LayoutControlli.h"

class CEnte;

struct RigaParametro
{
    int id = 0;
    int tipo = 0; // 1 integer, 2 decimal, 3 text, 0 none chosen
    CString valore; // as shown
    CString descrizione;
    double reale = 0; // a decimal's value at full precision
};

class GrigliaParametri
{
public:
    void Carica(CEnte& ente);
    int Conta() const { return static_cast<int>(m_righe.size()); }
    const RigaParametro& Riga(int i) const { return m_righe[static_cast<size_t>(i)]; }
    // Row Conta() is the new-parameter row: it becomes a row once a type is chosen. False
    // ("Valore errato") for a code below 1; a decimal that is no formula leaves an empty value.
    bool Modifica(int riga, int codice, int tipo, const CString& valore, const CString& descrizione);
    // Only rows whose parameter the entity can take back: a negative code is the program's own.
    bool Cancellabile(int riga) const { return riga >= 0 && riga < Conta() && m_righe[static_cast<size_t>(riga)].id > 0; }
    bool Cancella(int riga);
    // Every row onto the entity (its own negative-id attributes kept); 0, or the setter's error
    // (-1 memory, -2 a code twice with two types, -3 incomplete) with the failing row.
    int Conferma(CEnte& ente, int& rigaErrata) const;

private:
    std::vector<RigaParametro> m_righe;
};

class CParametriEnte : public CDialogoBase
{
public:
    explicit CParametriEnte(CWnd* pParent = nullptr);
    // A clone of the entity with the edited parameters on "Conferma", none otherwise.
    CEnte* Esegui(CEnte* ente);
    // The dialog edits the given copy in place; true on "Conferma".
    bool ModificaCopia(CEnte* copia);

    BOOL OnInitDialog() override;
    void OnOK() override;
    const GrigliaParametri& Griglia() const { return m_griglia; }

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnGetMinMaxInfo(MINMAXINFO* lpMMI);
    afx_msg void OnDestroy();
    afx_msg void OnPaint();
    afx_msg BOOL OnTestoSuggerimento(UINT id, NMHDR* nm, LRESULT* risultato);
    DECLARE_MESSAGE_MAP()
    void RiempiGriglia();
    // The size grip in the bottom-right corner, hidden while maximised or minimised.
    void AggiornaPresa(UINT tipo);
    void MostraRigaCorrente();
    void Modificato();
    int RigaCorrente() const;

    CEnte* m_pEnte = nullptr;
    GrigliaParametri m_griglia;
    bool m_pronto = false;
    CLayoutControlli m_layout;
    CRect m_apertura; // the window at opening: the smallest it may become
    bool m_riempiendoParametri = false;
    ModelloDialogo m_modelloParametri;
    CRect m_presa;
    bool m_presaVisibile = false;
    CString m_testoSuggerimento;

public:
    bool PresaVisibile() const { return m_presaVisibile; }
    const CRect& Presa() const { return m_presa; }
};
