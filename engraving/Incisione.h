// The engraving and milling wizard: four pages over the document's engraving settings, the machine
// table, the tool path and the engraving program they share.
#pragma once

#include <functional>

#include "document/CParametriIncisione.h"
#include "engraving/MacchineIncisione.h"
#include "engraving/PercorsoIncisione.h"
#include "engraving/ProgrammaIncisione.h"
#include "engraving/pages/PagineIncisione.h"
#include "platform/ui/CPropertySheet.h"

class CVantrelDoc;

class CIncisione : public CPropertySheet
{
    DECLARE_DYNAMIC(CIncisione)
public:
    explicit CIncisione(CWnd* pParent = nullptr);
    ~CIncisione() override;

    BOOL OnInitDialog() override;
    // The texts and blocks as plain entities while the sheet runs (undone after), the settings
    // copied in before and back after whatever the result. IDCANCEL without a document.
    INT_PTR Esegui(CVantrelDoc* doc);
    bool LeggiIconf();
    void DaParametri(const CParametriIncisione& p);
    void AParametri(CParametriIncisione& p) const;
    // The settings as the pages hold them now, with the chosen machine row's fields.
    CParametriIncisione Parametri() const;
    void LeggiIngombri(double valori[11]) const;
    // The times and costs of the written program.
    void MostraTempi();
    // The path computed and the program written from the pages: 1 written, 0 the path failed,
    // −1 the radius warning declined, −2 stopped, −3 not written.
    int CalcolaEScrivi(bool ricalcola);
    const RigaMacchinaIncisione* RigaScelta() const;

    CPaginaTipoIncisione paginaTipo;
    CPaginaProfilo paginaProfilo;
    CPaginaMacchina paginaMacchina;
    CPaginaEsecuzione paginaEsecuzione;
    TabellaMacchineIncisione macchine;
    CPercorsoIncisione percorso;
    CProgrammaIncisione programma;
    CVantrelDoc* documento = nullptr;
    CString altroTesto;
    // The cutting programs' folder; empty: the one the parameters declare.
    CString cartellaCLF;
    // The work, retract and approach times shown by MostraTempi (seconds), for the tests.
    int secondiLavoro = 0, secondiTotali = 0;
    // False when the texts and blocks converted for the run could not be given back by undo.
    bool disegnoRipristinato = true;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    IngressoIncisione m_ingresso;
};
