// The four pages of the engraving wizard: the mode and face, the drawing and working profile with
// the probing, the machine with heights and feeds, and the run that computes and writes the program.
#pragma once

#include <functional>

#include "app/bars/ComboLivelli.h"
#include "engraving/DisegnoIncisione.h"
#include "engraving/MacchineIncisione.h"
#include "platform/resources/ModelliRisorse.h"
#include "platform/ui/CImageList.h"
#include "ui/DialogoBase.h"

class CIncisione;
class CVantrelDoc;

// Refuses the grid (and Next) when it asks for more probe points than the machine takes.
constexpr int MASSIMO_PUNTI_TASTATURA = 90;

class CPaginaTipoIncisione : public CPaginaBase
{
public:
    CPaginaTipoIncisione();

    int TipoIncisione = 0;
    int NumeroPiano = 1;
    CString NomeFile3D;

    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    void DoDataExchange(CDataExchange* pDX) override;

    // A mode chosen as its radio or picture does (another value applies nothing).
    void ScegliModo(int modo);
    // Radios 1355-1359.
    void ScegliFaccia(int idRadio);
    // A left click in client coordinates: the mode pictures first, then the face zones.
    void ClicPagina(CPoint punto);
    // The face zones on the picture, in client coordinates after the initialisation.
    CRect zone[5];
    // The mode pictures (bitmaps 726, 724, 725), made at the initialisation.
    CImageList immaginiModi;
    // Whether the document holds something Next can work on (with blocks and hatches or without).
    bool DisegnoUtilizzabile(bool conBlocchi) const;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnPaint();
    afx_msg void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct);
    void MostraFaccia();
    void SfogliaFile3D();
    CIncisione* Wizard() const;
    ModelloDialogo m_modello;
    DECLARE_MESSAGE_MAP()
};

class CPaginaProfilo : public CPaginaBase
{
public:
    CPaginaProfilo();

    int TipoDisegno = 0;
    int LivelloDisegno = 13;
    int TipoProfilo = 2;
    int LivelloProfilo = 10;
    double ErroreArco = 0.01;
    double Offset = 0;
    double Tolleranza = 0.01;
    double RaggioFori = 0;
    bool SoloFori = false;
    bool ProfiloOrario = true;
    bool ProfiloEsterno = true;
    int TipoTastatura = 0;
    double PassoX = 0, PassoY = 0;
    double Velocita = 0;
    CPuntoXYZ PrimoPunto;

    // The first page's mode and face, taken at every activation.
    int modo = 0, faccia = 1;
    CDisegnoIncisione risultati;
    bool valido = true;

    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    LRESULT OnWizardBack() override;
    LRESULT OnWizardNext() override;

    bool LavoraSoloFori() const { return risultati.LavoraSoloFori(); }
    double OffsetPiano() const;
    // The drawing and working profile computed again from the choices; the previews redrawn.
    void Ricalcola();
    // The probing edits checked against the drawing's extents; sets Next.
    void ControllaTastatura();

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    afx_msg void OnPaint();
    // The working points, the direction arrow and the drawing's X range on the profile's picture.
    void DisegnaSegniProfilo(CDC& dc, const CRect& r, const std::function<CPoint(double, double)>& punto);
    void ApplicaTipoDisegno(int tipo);
    void ApplicaTipoProfilo(int tipo);
    void ApplicaTastatura(int tipo);
    void LeggiEdit(int id);
    void DisegnaAnteprime();
    CIncisione* Wizard() const;
    CComboLivelli m_comboDisegno, m_comboProfilo;
    bool m_riempiendo = false;
    ModelloDialogo m_modello;
    DECLARE_MESSAGE_MAP()
};

class CPaginaMacchina : public CPaginaBase
{
public:
    CPaginaMacchina();

    double ZRiferimento = 0, ZDisimpegno = 20, ZAccostamento = 10;
    double Accostamento = 200, Disimpegno = 2500, Avanzamento = 1000;
    CString Utensile = "1";
    double RaggioUtensile = 10, AngoloPunta = 90, LunghezzaUtensile = 0, Rotazione = 10000;
    int SensoRotazione = 2;
    bool RefEsterno = true, RefInterno = false, ZMax = true, SvincoloSpigoli = true;
    double AngoloMinSvincolo = 10;
    int Passate = 1, Riduzione = 100, PercentualeZ = 100;
    int Macchina = 0;
    bool Aggregato = false;
    double Lunghezza = 0;
    // The row shown, edited only when it is the document's own (or none).
    RigaMacchinaIncisione riga;
    bool modificabile = true;
    int modo = 0, faccia = 1;

    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    // Cancel keeps what was typed: the values go back to the document all the same.
    void OnReset() override;
    LRESULT OnWizardBack() override;
    LRESULT OnWizardNext() override;

    void RiempiMacchine();
    void ScegliMacchina();
    // The edits read into the members and the row; false when a number cannot be read.
    bool LeggiControlli();

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void MostraRiga();
    void RiempiControlli();
    void ApplicaSvincolo();
    void SfogliaPost();
    CIncisione* Wizard() const;
    // The row edited into the machine table when it is the one shown and editable.
    void ConservaRiga();
    bool m_riempiendo = false;
    int m_rigaMostrata = -2; // the row the controls show (-1 none), -2 before any
    ModelloDialogo m_modello;
};

class CPaginaEsecuzione : public CPaginaBase
{
public:
    CPaginaEsecuzione();

    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    LRESULT OnWizardBack() override;
    BOOL OnWizardFinish() override;
    // Button 1111: the precision asked (again while not above 0.09999) and the program rewritten.
    void CambiaPrecisione();

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg void OnPaint();
    void MostraRisultati(bool scritto);
    void TestoPrecisione();
    CIncisione* Wizard() const;
    ModelloDialogo m_modello;
    DECLARE_MESSAGE_MAP()
};
