// The sole machines dialog (template 859, command 33635): the two machines of a drawing's soles
// data, all their values with the access code, the tool values only without it.
#pragma once

#include "document/CDatiSuole.h"
#include "platform/resources/ModelliRisorse.h"
#include "ui/DialogoBase.h"

class CDialogoMacchineSuole : public CDialogoBase
{
public:
    explicit CDialogoMacchineSuole(CWnd* pParent = nullptr);
    ~CDialogoMacchineSuole() override;

    // Runs the dialog on the soles data; on OK both machines go back into it and into their
    // registry sections. The modal result.
    int Esegui(CDatiSuole& suole, bool modificaCompleta);

    // Which controls are enabled: S a machine selected, E it is enabled, F full edit.
    static bool ControlloAbilitato(int id, bool selezionata, bool abilitata, bool completa);

    MacchinaSuole m_macchine[2];
    bool m_completa = false;

    BOOL OnInitDialog() override;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    int MacchinaScelta() const;
    void MostraMacchina();
    void AbilitaCampi(bool selezionata, bool abilitata);
    void OnModifica(int id);
    ModelloDialogo m_modelloMacchine;
    bool m_mostrando = false;
};
