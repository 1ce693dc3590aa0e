// Dialog 891 "Configurazione": the acquisition devices' settings kept in "WebCam\<device>": frame
// size, scale and origin (formulas), "Abilita", copying all settings between devices, and the
// calibration of the chosen device.
#pragma once

#include <functional>

#include "platform/ui/CComboBox.h"
#include "ui/DialogoBase.h"

class CAcquisizione;

constexpr UINT IDD_CONFIGURAZIONE_WEBCAM = 891;
constexpr int IDC_WEBCAM_DISPOSITIVO = 1137, IDC_WEBCAM_RISOLUZIONE = 1138, IDC_WEBCAM_ETICHETTA_RISOLUZIONE = 1338,
              IDC_WEBCAM_ABILITA = 1101, IDC_WEBCAM_CALIBRAZIONE = 5, IDC_WEBCAM_COPIA = 1265, IDC_WEBCAM_INCOLLA = 4;
// Formula then value for scale X, scale Y, origin X, origin Y.
inline constexpr int IDC_WEBCAM_TESTI[8] = {1093, 1094, 1095, 1096, 1097, 1098, 1099, 1100};

class CDialogoConfigurazioneWebCam : public CDialogoBase
{
public:
    explicit CDialogoConfigurazioneWebCam(CWnd* pParent = nullptr);

    CString NomeDispositivo;
    double ScalaX = 0, ScalaY = 0, OrigineX = 0, OrigineY = 0;
    CAcquisizione* Acquisizione = nullptr;
    bool Salva = true;
    // The calibration dialog while it runs (the frame gives it scanned pictures).
    CDialog* CalibrazioneAperta = nullptr;

    int PosizioneCorrente() const { return m_corrente; }
    void SalvaDispositivo();
    void CaricaDispositivo();
    // The scales the calibration computed shown in the scale formulas (their values emptied).
    void MostraScale();

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    afx_msg void OnSelchangeDispositivo();
    afx_msg void OnCambiaTesto(UINT id);
    afx_msg void OnAbilita();
    afx_msg void OnCopia();
    afx_msg void OnIncolla();
    afx_msg void OnCalibrazione();
    DECLARE_MESSAGE_MAP()

private:
    CString NomeCorrente() const;
    // The value edit beside a formula recomputed; the value (0 for "???").
    double Ricalcola(int formula);
    void MostraValori();
    void MostraControlli();

    int m_corrente = -1;
    int m_copiato = -1;
    int m_dimensione = -1;
    CString m_testi[8];
    int m_abilitato = 1;
    bool m_mostrando = false;
    CComboBox m_dispositivi;
    CComboBox m_dimensioni;
};

// The calibration of a device, filled by the calibration dialog's library: runs it for the
// configuration dialog's current device with the frame size chosen; true on OK (the settings then
// written). Empty: the "Calibrazione" button is disabled.
std::function<bool(CDialogoConfigurazioneWebCam& configurazione, int larghezza, int altezza)>& CalibrazioneDispositivo();
