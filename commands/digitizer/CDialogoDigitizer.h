// Dialog 348 "DIGITIZER": the six tablets, their settings and test, and the reader that runs the chosen one.
#pragma once

#include <memory>
#include <vector>

#include "commands/digitizer/CDriverDigitizer.h"
#include "commands/digitizer/LettoreDigitizer.h"
#include "platform/gdi/CBitmap.h"
#include "ui/DialogoBase.h"

constexpr UINT IDD_DIGITIZER = 348;
constexpr int IDC_DIG_COMM = 3, IDC_DIG_TEST = 4, IDC_DIG_PARAMETRI = 5, IDC_DIG_LISTA = 1156, IDC_DIG_FIGURA = 1295,
              IDC_DIG_TASTO1 = 1291, IDC_DIG_INFO = 1296;
constexpr UINT IDI_DIGITIZER = 642;
// The origin and scale form: caption and the labels of OrigineX, OrigineY, ScalaX, ScalaY.
constexpr UINT IDS_DIG_PARAMETRI = 62920;
constexpr UINT IDS_DIG_ETICHETTE[4] = {62916, 62917, 62918, 62919};

class CDialogoDigitizer : public CDialogoBase
{
public:
    explicit CDialogoDigitizer(CWnd* pParent = nullptr);
    // Stops the reader; each driver stores its settings.
    ~CDialogoDigitizer() override;

    BOOL OnInitDialog() override;
    bool AvviaLettura();
    void FermaLettura() { m_Lettore.FermaLettura(); }
    bool LetturaInCorso() const { return m_Lettore.InCorso(); }
    void MostraDriver();
    CDriverDigitizer* DriverScelto() { return m_nDriver >= 0 ? m_aDriver[m_nDriver].get() : nullptr; }

    std::vector<std::unique_ptr<CDriverDigitizer>> m_aDriver;
    int m_nDriver = -1;
    // Tests: where the points go; the application's main window otherwise.
    HWND m_hPrincipale = nullptr;

protected:
    afx_msg void OnSelezioneDriver();
    afx_msg void OnComm();
    afx_msg void OnTest();
    afx_msg void OnParametri();
    DECLARE_MESSAGE_MAP()

private:
    LettoreDigitizer m_Lettore;
    CBitmap m_Figura;
};
