// Dialog 626 "Parametri Intarsio": the options of a piece recognition, kept in the registry
// sections "Intarsio" and "Tolleranze", turned into the option bits on closing.
#pragma once

#include "app/bars/ComboColore.h"
#include "app/bars/ComboLivelli.h"
#include "platform/core/CString.h"
#include "ui/DialogoBase.h"
#include "ui/controls/PulsanteImmagine.h"

class CVantrelDoc;

constexpr UINT IDD_PARAMETRI_INTARSIO = 626;
constexpr int IDC_PI_LATO_MINIMO = 1003;
constexpr int IDC_PI_MAKEUP_MAX = 1004;
constexpr int IDC_PI_DIST_MIN = 1005;
constexpr int IDC_PI_VENA_0 = 1021;
constexpr int IDC_PI_VENA_1 = 1022;
constexpr int IDC_PI_SPECULARE_0 = 1023;
constexpr int IDC_PI_PROFILI = 1024;
constexpr int IDC_PI_SPECULARE_1 = 1025;
constexpr int IDC_PI_COLORE_0 = 1026;
constexpr int IDC_PI_COLORE_1 = 1027;
constexpr int IDC_PI_LIVELLO_0 = 1028;
constexpr int IDC_PI_LIVELLO_1 = 1029;
constexpr int IDC_PI_GRUPPO_ORIGINE = 1031;
constexpr int IDC_PI_PIASTRELLA_X = 1033;
constexpr int IDC_PI_PIASTRELLA_Y = 1034;
constexpr int IDC_PI_ETICHETTA_DISEGNO = 1035;
constexpr int IDC_PI_ETICHETTA_FUGA = 1041;
constexpr int IDC_PI_ETICHETTA_SPESSORE = 1042;
constexpr int IDC_PI_ETICHETTA_BISELLO = 1043;
constexpr int IDC_PI_ETICHETTA_PROFILI = 1044;
constexpr int IDC_PI_LARGHEZZA_LISTELLI = 1091;
constexpr int IDC_PI_FUGA = 1095;
constexpr int IDC_PI_FUGA_VALORE = 1096;
constexpr int IDC_PI_SPESSORE = 1097;
constexpr int IDC_PI_SPESSORE_VALORE = 1098;
constexpr int IDC_PI_BISELLO = 1099;
constexpr int IDC_PI_BISELLO_VALORE = 1100;
constexpr int IDC_PI_ENTI_SELEZIONATI = 1101;
constexpr int IDC_PI_RIPETIZIONI = 1105;
constexpr int IDC_PI_CONTROLLA_LATO = 1111;
constexpr int IDC_PI_PIASTRELLE = 1112;
constexpr int IDC_PI_COLORI_AUTOMATICI = 1113;
constexpr int IDC_PI_MASCHIO_FEMMINA = 1114;
constexpr int IDC_PI_DISCONTINUITA = 1115;
constexpr int IDC_PI_ESPLODE_BLOCCHI = 1116;
constexpr int IDC_PI_ESPLODE_CAMPITURE = 1117;
constexpr int IDC_PI_PROFILI_APERTI = 1118;
constexpr int IDC_PI_LIVELLO_DISEGNO = 1137;
constexpr int IDC_PI_COLORE_PIASTRELLA = 1139;
constexpr int IDC_PI_AGGIORNA = 1284;
constexpr int IDC_PI_ORIGINE_1 = 1299;
constexpr int IDC_PI_ORIGINE_4 = 1302;
constexpr int IDC_PI_ETICHETTA_COLORE = 1339;
constexpr int IDC_PI_ETICHETTA_MAKEUP = 1340;
constexpr int IDC_PI_ETICHETTA_DIST_MIN = 1341;
constexpr int IDC_PI_PIASTRELLE_FUGA = 1342;

// The settings of the dialog with their registry keys (section "Intarsio" unless said).
struct ImpostazioniRiconoscimento
{
    int entiSelezionati = 1;   // EntiSelezionati
    int pezziUguali = 1;       // PezziUguali
    int pezziSpeculari = 1;    // PezziSpeculari: row "Speculare"
    int distingueColore = 1;   // DistingueColore: row "Colore"
    int distingueLivello = 1;  // DistingueLivello: row "Livello"
    int pezziInVena = 0;       // PezziInVena: row "Rotazione"
    CString latoMinimo = "5";
    int controllaLatoMin = 0;
    int piastrelle = 0;
    int coloriAutomatici = 0;
    int maschioFemmina = 0;
    int discontinuita = 0;
    int esplodeBlocchi = 0;
    int esplodeCampiture = 0;
    int profiliAperti = 1;
    double fuga = 0;
    double bisello = 0;
    double spessore = 0;       // the document's, never in the registry
    int origine = 1;
    int colore = 0xFFFF;
    double piastrellaX = 0;
    double piastrellaY = 0;
    double profili = 0;        // open-cut length
    CString larghezzaListelli = "0";
    CString makeUpMax = "1.0"; // section "Tolleranze"
    CString distMin = "0.001"; // section "Tolleranze"
    int livelloDisegno = 2;

    // From the registry; numbers kept as text are shown with the program's formatting.
    void Leggi();
    // Back to the registry: doubles "%f", thresholds with "." as separator.
    void Scrivi() const;
    // The option bits; 0x4 only when a selection exists.
    int Opzioni(bool selezione) const;
    double ValoreLarghezzaListelli() const;
};

class CDialogoParametriIntarsio : public CDialogoBase
{
public:
    explicit CDialogoParametriIntarsio(CWnd* pParent = nullptr);
    ~CDialogoParametriIntarsio() override;

    ImpostazioniRiconoscimento impostazioni;
    // Set by the caller before DoModal.
    bool selezioneEsiste = false;
    // In: the document has pieces; after OnInitDialog: "Aggiorna" was chosen.
    bool aggiorna = false;
    // The layers of the design-layer combo (none: the combo is disabled).
    CVantrelDoc* documento = nullptr;
    // Built by DoModal whatever the result.
    int opzioni = 0;

    INT_PTR DoModal() override;
    BOOL OnInitDialog() override;

    // The row buttons, first (value 0) and second of each pair.
    static constexpr int kRighe = 4;
    CPulsanteImmagine m_pulsanti[2 * kRighe];
    CComboColore m_colore;
    CComboLivelli m_livelli;
    CString m_testoFuga, m_testoSpessore, m_testoBisello;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    int* ValoreRiga(int riga);
    void MostraRiga(int riga);
    void AbilitaRipetizioni();
    void AbilitaPiastrelle();
    void ValutaFormula(int idTesto, int idValore, double& valore);
    void ValutaMisura(int idTesto, double& valore);
    bool m_aperto = false;
};

// The hook of the recognition filled with the dialog (RegistraIntarsio).
void RegistraDialogoRiconoscimento();
