// Dialog 682 "Parametri di stampa": the inlay report's options (lists, cells per page, order,
// dimensioning, text size, black and white), its printer and its page margins, kept in the
// profile section "IntarsioStampa"; and the report command that runs it and prints.
#pragma once

#include "inlay/output/ReportIntarsio.h"
#include "platform/ui/DialoghiComuni.h"
#include "ui/DialogoBase.h"

class CDC;
class CDialogoIntarsio;

constexpr UINT IDD_PARAMETRI_STAMPA_INTARSIO = 682;
constexpr int IDC_PSI_TESTO = 1137;
constexpr int IDC_PSI_MATERIALI = 1101;
constexpr int IDC_PSI_AREE = 1102;
constexpr int IDC_PSI_PROFILI = 1103;
constexpr int IDC_PSI_ORIENTA = 1104;
constexpr int IDC_PSI_SPUNTATI = 1105;
constexpr int IDC_PSI_MARCA = 1106;
constexpr int IDC_PSI_PIASTRELLE = 1107;
constexpr int IDC_PSI_BIANCO_NERO = 1108;
constexpr int IDC_PSI_RIGHE = 1031;
constexpr int IDC_PSI_COLONNE = 1032;
constexpr int IDC_PSI_ORDINA_MARCA = 1297;
constexpr int IDC_PSI_ORDINA_MATERIALE = 1298;
constexpr int IDC_PSI_QUOTA_SEMPLICE = 1299;
constexpr int IDC_PSI_QUOTA_AUTOMATICA = 1300;
constexpr int IDC_PSI_STAMPANTE = 1322;
constexpr int IDC_PSI_PAGINA = 3;
constexpr int IDC_PSI_PAGINE = 1288;
constexpr int IDC_PSI_AVVISO = 1328;
constexpr int IDC_PSI_ICONA_AVVISO = 1329;

// The dialog's template, in dialog units.
struct ModelloDialogo;
ModelloDialogo ModelloParametriStampaIntarsio();

// The report's page setup: its page preview shows the grid of cells the report prints, or the
// columns of the materials page when only that is printed.
class CImpostaPaginaIntarsio : public CPageSetupDialog
{
public:
    explicit CImpostaPaginaIntarsio(CWnd* pParent = nullptr);
    int righe = 0;
    int colonne = 0;
    bool soloMateriali = false;
    // Draws the text area's step (and answers 1); every other step keeps its own drawing.
    UINT OnDrawPage(CDC* pDC, UINT nMessage, LPRECT lpRect) override;
};

class CDialogoParametriStampa : public CDialogoBase
{
public:
    explicit CDialogoParametriStampa(CWnd* pParent = nullptr);
    ~CDialogoParametriStampa() override;

    // Set by the caller before DoModal.
    int pezziDaStampare = 0;
    int materiali = 0;
    bool consentiSpuntati = false;
    bool consentiPiastrelle = false;
    bool nessunOrientamento = false;

    // The fields, read after "Stampa".
    int Materiali = 1, Aree = 1, Profili = 1, Orienta = 1, Marca = 1, Piastrelle = 1, Spuntati = 0, BiancoNero = 1;
    int OrdinaMateriale = 1, QuotaAutomatica = 0, Testo = 1;
    CString Righe = "6", Colonne = "2";
    RECT margini{1000, 1000, 1000, 1000};

    OpzioniReport Opzioni() const;
    // The printer DC: of the page setup's printer once a printer or page was set up, else of the
    // default printer; FALSE when there is none.
    BOOL CreaDCStampa(CDC& dc);
    CPrintDialog& Stampante() { return m_stampante; }
    CImpostaPaginaIntarsio& Pagina() { return m_pagina; }
    // Set when a printer or page setup was confirmed during this run of the program.
    static bool& StampanteCambiata();

    BOOL OnInitDialog() override;
    // The page count text and whether "Stampa" is enabled, from the controls.
    void Aggiorna();
    bool AvvisoMostrato() const;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnOK() override;

private:
    void LeggiControlli();
    void ScriviControlli();
    void ClicProfili();
    void ControllaAdattamento();
    void ScegliStampante();
    void ImpostaPagina();
    // The printer the button shows: the device the settings name.
    CString NomeStampante() const;
    // The page setup works on the printer settings chosen here, unless it chose its own.
    void CondividiStampante();
    CPrintDialog m_stampante;
    CImpostaPaginaIntarsio m_pagina;
    HANDLE m_nomiCondivisi = nullptr;
    bool m_inizializzato = false;
};

// Button 1022 of the workbench: the print options, then the report on the chosen printer.
void StampaReportIntarsio(CDialogoIntarsio& banco);
