// The post-processors listed in "procqdxw.mac" of the CLF folder, the choice among them (dialog
// 865 "Scrittura file CLF") and their launch.
#pragma once

#include <vector>

#include "platform/core/CString.h"
#include "platform/resources/ModelliRisorse.h"
#include "ui/DialogoBase.h"

struct VocePostProcessor
{
    CString programma;      // file name inside the PostProc folder
    CString configurazione; // handed to the program
    CString descrizione;    // shown to the user
};

// One line of the list as an entry; false for a line that makes none. A description opens with
// "[" wherever it stands; without a configuration the program's name, lower case, ".exe" → ".cfo".
bool LeggiVocePostProcessor(const CString& riga, VocePostProcessor& voce);
// Whether the program name names a file inside the folder (no path of its own).
bool ProgrammaPostProcessorAmmesso(const CString& programma);
// What a run without a post-processor list says: none is configured, where the cutting programs
// went, and the list file and programs' folder that name one.
CString TestoNessunPostProcessor(const char* cartellaPostProcessor, const char* percorsoLista);

class CDialogoPostProcessor : public CDialogoBase
{
public:
    explicit CDialogoPostProcessor(CWnd* pParent = nullptr);
    ~CDialogoPostProcessor() override;

    // Reads the list and runs its only entry, or lets the user choose: 1 when one entry ran, the
    // dialog's result with several, 2 when the list is missing or empty (both told).
    int LeggiListaPostProcessor(const char* cartella, const char* percorsoLista);
    // Starts the entry in the PostProc folder and waits for it; false (told) when it could not
    // start, ended with a code other than 0 or crashed.
    bool EseguiPostProcessor(int indice);

    std::vector<VocePostProcessor> voci;
    CString cartellaPostProcessor;

    BOOL OnInitDialog() override;
    void OnOK() override;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void AggiornaOK();
    ModelloDialogo m_modelloPostProcessor;
};

// The list file of the CLF folder and the PostProc folder, run as after a cutting program.
int LanciaPostProcessor();
