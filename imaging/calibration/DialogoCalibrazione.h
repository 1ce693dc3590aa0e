// The camera calibration dialog 926 and its extended values dialog 1027: the grabbed picture as
// it came and as the device's corrections make it, the four perspective corners and four border
// points dragged on it, the rectangle's real size giving the scale.
#pragma once

#include <memory>

#include "imaging/image/CxImageZev.h"
#include "ui/DialogoBase.h"
#include "ui/LayoutControlli.h"
#include "ui/controls/PulsanteImmagine.h"

class CAcquisizione;

constexpr UINT IDD_CALIBRAZIONE = 926, IDD_CALIBRAZIONE_ESTESA = 1027;
constexpr int IDC_CAL_ORIGINALE = 1049, IDC_CAL_ELABORATA = 1050, IDC_CAL_MIRROR_X = 1101, IDC_CAL_MIRROR_Y = 1102,
              IDC_CAL_ANGOLO = 1006, IDC_CAL_FOCALE = 1003, IDC_CAL_PROSPETTIVA = 1104, IDC_CAL_PFOCALE = 1007,
              IDC_CAL_LARGHEZZA = 1091, IDC_CAL_ALTEZZA = 1089, IDC_CAL_BORDO = 1103, IDC_CAL_AVANZATE = 1024,
              IDC_CAL_PREDEFINITO = 1187, IDC_CAL_AVVIO = 1021, IDC_CAL_FERMA = 1025, IDC_CAL_PARAMETRI = 1022;
constexpr int IDC_EST_FILE = 1042, IDC_EST_TOGLI = 1384, IDC_EST_SCEGLI = 1041, IDC_EST_INCLINAZIONE_X = 1023,
              IDC_EST_INCLINAZIONE_Y = 1024, IDC_EST_NORD = 1026, IDC_EST_SUD = 1027, IDC_EST_EST = 1028,
              IDC_EST_OVEST = 1362;

// The eight reference points in 1/16384 of the picture: corners 0-3, then the bottom, top, left
// and right border points.
struct PuntiCalibrazione
{
    int x[8] = {0, 16384, 16384, 0, 8192, 8192, 0, 16384};
    int y[8] = {0, 0, 16384, 16384, 0, 16384, 8192, 8192};
    // Point i dragged to (h, v): kept in its quarter or behind its opposite border, the other
    // border points centred between the moved edges.
    void Trascina(int i, int h, int v);
    // SHIFT with a corner: its horizontal neighbour takes its y, its vertical one its x. The
    // neighbours' indices come back (-1 when none).
    void AllineaVicini(int i, int& orizzontale, int& verticale);
    // The border points centred between the edges.
    void CentraBordo();
};

// The scale of the rectified rectangle: corners as the rectification left them (rettificato) or
// unchanged; width and height in drawing units. False when either measure is 0.
bool ScalaCalibrazione(const int xs[4], const int ys[4], bool rettificato, double larghezza, double altezza,
                       double& scalaX, double& scalaY);

class CDialogoCalibrazioneEstesa : public CDialogoBase
{
public:
    explicit CDialogoCalibrazioneEstesa(CWnd* pParent = nullptr);
    double Piano1 = 0, CX1 = 0, CY1 = 0, Piano2 = 0, CX2 = 0, CY2 = 0;
    int OmbraLato = 0;
    double OmbraTolleranza = 40, OmbraLunghezza = 5, OmbraSpessore = 5;
    CString FilePar;
    // The shadow side 1-4 chosen (the form asked), or switched off when it is the current one.
    void ScegliLatoOmbra(int lato);
    // An inclination button is light green while its table inclination is set (above 0.01).
    static bool InclinazioneImpostata(double piano);
    COLORREF ColoreInclinazione(int id) const;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnCancel() override;
    afx_msg void OnInclinazioneX();
    afx_msg void OnInclinazioneY();
    afx_msg void OnOmbra(UINT id);
    afx_msg void OnScegliCompensazione();
    afx_msg void OnTogliCompensazione();
    DECLARE_MESSAGE_MAP()

private:
    void ChiediInclinazione(const char* titolo, double& piano, double& cx, double& cy);
    void MostraInclinazioni();
    void MostraLati();
    CPulsanteImmagine m_inclinazioneX, m_inclinazioneY;
    void MostraFile();

    struct Valori
    {
        double piano1, cx1, cy1, piano2, cx2, cy2;
        int lato;
        double tolleranza, lunghezza, spessore;
        CString file;
    };
    std::unique_ptr<Valori> m_prima;
};

class CDialogoCalibrazione : public CDialogoBase
{
public:
    explicit CDialogoCalibrazione(CWnd* pParent = nullptr);
    ~CDialogoCalibrazione() override;

    int Dispositivo = -1, Larghezza = 0, Altezza = 0;
    PuntiCalibrazione Punti;
    int MirX = 0, MirY = 0, Trim = 0, Prospettiva = 0;
    double Focale = 0, PFocale = 0;
    float Angolo = 0;
    CAcquisizione* Acquisizione = nullptr;
    double PLarghezza = 0, PAltezza = 0, RapportoXY = 1.0, ScalaX = 0, ScalaY = 0;
    CDialogoCalibrazioneEstesa Estesa;

    // The device's current picture taken (also for command 1029) and processed.
    void PrendiImmagine();
    // The processing pass on the grabbed picture with the current values.
    void Elabora();
    const CxImageZev& Elaborata() const { return m_elaborata; }
    bool HaImmagine() const { return m_preso; }
    int Selezionato() const { return m_selezionato; }
    // Where a fraction of the processed picture lies in the window, and back.
    CPoint PuntoFinestra(int x, int y) const;
    // The size grip's cell (bottom right of the client area) and whether it shows.
    const CRect& Presa() const { return m_presaCella; }
    bool PresaVisibile() const { return m_presaVisibile; }
    // The crosshair over the processed picture: where it is, whether it shows.
    bool MirinoVisibile() const { return m_mirinoVisibile; }
    CPoint Mirino() const { return m_mirino; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    afx_msg void OnPaint();
    afx_msg void OnSize(UINT tipo, int cx, int cy);
    afx_msg void OnGetMinMaxInfo(MINMAXINFO* info);
    afx_msg void OnDestroy();
    afx_msg void OnMouseMove(UINT flags, CPoint punto);
    afx_msg void OnLButtonUp(UINT flags, CPoint punto);
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg void OnAvvio();
    afx_msg void OnFerma();
    afx_msg void OnParametri();
    afx_msg void OnAvanzate();
    afx_msg void OnPredefinito();
    afx_msg void OnMirrorOrizzontale();
    afx_msg void OnMirrorVerticale();
    afx_msg void OnApplicaBordo();
    afx_msg void OnApplicaProspettiva();
    afx_msg void OnChangeValore();
    DECLARE_MESSAGE_MAP()

private:
    void LeggiValori();
    void AdattaRettangolo(int w, int h);
    CRect Area(int id) const;
    int XSchermo(int f) const;
    int YSchermo(int f) const;
    void AbilitaProspettiva();
    void CalcolaPresa();
    // Drawn by inversion: drawn again where it is, it goes; null hides it.
    void DisegnaMirino(const CPoint* punto);
    CLayoutControlli m_layout;
    CRect m_apertura; // the window at opening: never made smaller
    CRect m_presaCella;
    bool m_presaVisibile = false;
    CPoint m_mirino;
    bool m_mirinoVisibile = false;

    CxImageZev m_presa;
    CxImageZev m_elaborata;
    bool m_preso = false;
    CRect m_adattato;
    int m_selezionato = -1, m_vicinoH = -1, m_vicinoV = -1;
    bool m_timer = false;
};

// Fills dialog 891's calibration with this dialog.
void RegistraCalibrazioneDispositivo();
// A scanned picture for the calibration dialog while it runs (command 1029 at the frame).
void FotogrammaAllaCalibrazione();
