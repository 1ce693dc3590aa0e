// The section-points dialog of the curves from points and the make-up dialog of one profile.
#pragma once

#include "profiles/CProfilo.h"
#include "ui/DialogoBase.h"

constexpr UINT IDD_PUNTI_SEZIONE = 869;
constexpr int IDC_PS_RAGGIO = 1105, IDC_PS_RAGGIO_VALORE = 1104;
// Keep these consecutive and in this order: the curve type is the distance from the first, and
// loops and range checks run from first to last.
constexpr int IDC_PS_SEGMENTI = 1297, IDC_PS_ARCHI = 1298, IDC_PS_ARCHI_TANGENTI = 1299, IDC_PS_CSPLINE = 1300;
constexpr int IDC_PS_TOLLERANZA = 1095, IDC_PS_TOLLERANZA_VALORE = 1096;
constexpr int IDC_PS_MINIMA = 1097, IDC_PS_MINIMA_VALORE = 1098;
constexpr int IDC_PS_MASSIMA = 1099, IDC_PS_MASSIMA_VALORE = 1100;
constexpr int IDC_PS_IN_ENTI = 1101;

// Edits the settings for a curve from points. The caller fills the fields before DoModal and reads
// them afterwards; the handlers update them while the user types.
class CDialogoPuntiSezione : public CDialogoBase
{
public:
    explicit CDialogoPuntiSezione(CWnd* pParent = nullptr);
    // Reads the section "ElaborazionePunti" into the fields; Salva writes them back.
    void Leggi();
    void Salva() const;

    // Neither read by Leggi nor written by Salva.
    double raggio = 3.0;
    // From 0 to 3: segments, arcs, tangent arcs, C-spline.
    int tipoCurva = 2;
    double tolleranza = 0.1;
    double distanzaMinima = 0.1;
    double distanzaMassima = 10000;
    bool curvaInEnti = false;

protected:
    BOOL OnInitDialog() override;
    afx_msg void OnCambiaRaggio();
    afx_msg void OnCambiaTolleranza();
    afx_msg void OnCambiaMinima();
    afx_msg void OnCambiaMassima();
    afx_msg void OnTipo();
    afx_msg void OnInEnti();
    DECLARE_MESSAGE_MAP()

private:
    // Evaluates the text of campo into destinazione and shows the outcome in valore.
    void Valuta(int campo, int valore, double& destinazione);
};

constexpr UINT IDD_MAKEUP = 529;
// Some numbers also occur in the other dialog, which is harmless because controls are looked up
// within their own window.
constexpr int IDC_MU_ARCHI_PIATTI = 1101, IDC_MU_ALLINEATI = 1102, IDC_MU_CERCHI = 1103, IDC_MU_TANGENZE = 1104;
constexpr int IDC_MU_TOLLERANZA = 1027, IDC_MU_ANGOLO = 1079;
constexpr int IDC_MU_CALCOLA = 4, IDC_MU_RIPRISTINA = 5, IDC_MU_APPLICA = 6;
constexpr int IDC_MU_SEGMENTI = 1050, IDC_MU_ARCHI = 1052, IDC_MU_NCERCHI = 1053, IDC_MU_TOTALE = 1056;
constexpr int IDC_MU_DSEGMENTI = 1051, IDC_MU_DARCHI = 1054, IDC_MU_DCERCHI = 1055, IDC_MU_DTOTALE = 1047;
constexpr int IDC_MU_AREA = 1058, IDC_MU_PERIMETRO = 1057, IDC_MU_AREA_DOPO = 1059, IDC_MU_PERIMETRO_DOPO = 1067;
constexpr int IDC_MU_ANTEPRIMA = 1049;

// Tries a make-up on copies of a profile and leaves the accepted one in applicato, for the caller
// to collect before the dialog object is destroyed.
class CDialogoMakeUp : public CDialogoBase
{
public:
    explicit CDialogoMakeUp(CWnd* pParent = nullptr);
    ~CDialogoMakeUp() override;
    // Angle in radians.
    INT_PTR Esegui(CProfilo* sorgente, double tolleranza, double angolo);

    double tolleranzaArrotondamento = 0.001;
    // In radians, whereas testoAngolo holds the same angle in degrees.
    double angoloTangenza = 0;
    COLORREF coloreSfondo = 0;
    // Borrowed from the caller, and must outlive the dialog's run.
    CProfilo* sorgente = nullptr;
    // Owned, like applicato, and null until the first calculation.
    CProfilo* lavoro = nullptr;
    // Null means nothing to apply. A caller that takes over the entities must empty this profile
    // first, or the destructor frees them.
    CProfilo* applicato = nullptr;
    // Counts of the source, the baseline for the displayed changes.
    int segmenti = 0, archi = 0, cerchi = 0;
    CString testoTolleranza, testoAngolo;
    // Integers rather than bool because DDX_Check exchanges an int.
    int archiPiatti = 1, allineati = 1, inCerchi = 1, tangenze = 1;

    void Calcola();
    void Applica();
    void Ripristina();

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnCancel() override;
    afx_msg void OnCalcola() { Calcola(); }
    afx_msg void OnApplica() { Applica(); }
    afx_msg void OnRipristina() { Ripristina(); }
    afx_msg void OnAllineati();
    afx_msg void OnTangenze();
    afx_msg void OnCambiaTolleranza();
    afx_msg void OnCambiaAngolo();
    // The profile fitted into the frame, drawn on the drawing's background.
    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()

private:
    void Abilita();
    void DisegnaAnteprima();
};
