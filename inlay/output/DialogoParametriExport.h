// The export options (template 693 "Parametri per l'export"): which output the inlay export
// produces, the folder of the piece drawings, and the parquet tooling edited through its dialog.
#pragma once

#include "document/CDatiIntarsio.h"
#include "platform/core/CString.h"
#include "ui/DialogoBase.h"
#include "ui/controls/PulsanteImmagine.h"

constexpr UINT IDD_PARAMETRI_EXPORT = 693;
constexpr int IDC_PE_DISEGNI = 1021, IDC_PE_DFF = 1022, IDC_PE_COMMESSA = 1023, IDC_PE_PARQUET = 1024,
              IDC_PE_DOCUMENTO = 1025, IDC_PE_PIASTRELLE = 1027, IDC_PE_SOLO_SELEZIONATI = 1101;

class CDialogoParametriExport : public CDialogoBase
{
public:
    CDialogoParametriExport(CDatiIntarsio& dati, CWnd* pParent = nullptr);

    // Takes the tile and parquet bits from the block, clears the choices and runs the dialog.
    INT_PTR Esegui(bool selezioneEsiste);

    CDatiIntarsio& dati;
    bool selezione = false, piastrelleAmmesse = false, parquetAmmesso = false;
    // The folder of the drawings, ending with a separator (empty the first time).
    CString cartella;
    int disegni = 0, dff = 0, commessa = 0, parquet = 0, documento = 0, piastrelle = 0, soloSelezionati = 0;
    // The drawing's material thickness, shown in the parquet tooling's heading.
    double spessore = 0;

    BOOL OnInitDialog() override;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void Chiudi(int& scelta);
    bool ScegliCartellaDisegni();
    bool ModificaParquet();
    CPulsanteImmagine m_pulsanti[6];
};
