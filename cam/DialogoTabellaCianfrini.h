// The bevel table editor (dialog 924 "Cianfrino", command 33870): the rows of "chamfer.txt" in a
// list, the selected row in eleven fields, rows added and deleted; OK writes the file.
#pragma once

#include "cam/TabellaCianfrini.h"
#include "platform/resources/ModelliRisorse.h"
#include "platform/ui/CListCtrl.h"
#include "ui/DialogoBase.h"

class CDialogoTabellaCianfrini : public CDialogoBase
{
public:
    explicit CDialogoTabellaCianfrini(CWnd* pParent = nullptr);
    ~CDialogoTabellaCianfrini() override;

    // The table shown; its rows 1 on are the list's rows in order.
    CTabellaCianfrini tabella;
    // The file read and written; empty: "chamfer.txt" of the DBTornex folder.
    CString percorso;
    // The list row edited (-1 none), rows being copied into the fields, something changed.
    int rigaCorrente = -1;
    bool riempimento = false;
    bool modificato = false;

    BOOL OnInitDialog() override;
    void AggiornaSelezione();

protected:
    void OnOK() override;
    void OnCancel() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    afx_msg void OnCambioRiga(NMHDR* nm, LRESULT* risultato);
    DECLARE_MESSAGE_MAP()

private:
    void RiempiLista();
    void MostraRiga(int i);
    void Modifica(int id);
    void OrdinaLista();
    void Aggiungi();
    void Elimina();
    // Writes the file; false (told, dialog kept open) when it cannot be written.
    bool Salva();
    CListCtrl m_lista;
    ModelloDialogo m_modelloCianfrini;
};
