// Dialog 181 "Testo" (modeless): one line of text in a stroke font laid out along a line or an
// arc with a preview; OK hands the laid-out entities to the main frame (command 1027).
#pragma once

#include <functional>

#include "text/dialogs/DisposizioneTesto.h"
#include "ui/DialogoBase.h"

constexpr UINT IDD_TESTO = 181;
constexpr UINT ID_TESTO_PRONTO = 1027;
constexpr int IDC_TESTO_ALTEZZA = 1030, IDC_TESTO_FILE = 1031, IDC_TESTO_SPAZIATURA = 1032, IDC_TESTO_ANGOLO = 1040,
              IDC_TESTO_APRI = 1041, IDC_TESTO_ANTEPRIMA = 1042, IDC_TESTO_AGGIORNA = 1043, IDC_TESTO_TESTO = 1044,
              IDC_TESTO_INCLINATA = 1045, IDC_TESTO_CURVATA = 1046, IDC_TESTO_RAGGIO = 1047,
              IDC_TESTO_ETICHETTA_RAGGIO = 1048, IDC_TESTO_ETICHETTA_ANGOLO = 1049, IDC_TESTO_IMPORTA = 1050,
              IDC_TESTO_F3D_F2D = 1051, IDC_TESTO_PASSO = 1379;

class CDialogoTesto : public CDialogoBase, public CDisposizioneTesto
{
public:
    CDialogoTesto();
    ~CDialogoTesto() override;

    bool ApriFont(const char* percorso);
    void AggiornaAnteprima();
    bool ConvertiF3DinF2D();
    bool Creato() const { return m_bCreato; }

    CString m_strPercorsoFont;
    CString m_strUltimoCaricato;
    CString m_strUltimoTesto;
    CString m_strUltimaSpaziatura;
    CString m_strEstensione = "F2D";
    double m_dRaggioMinimo = 0;

    // Where the laid-out text goes on OK; without it command 1027 is posted to the main window.
    static std::function<void(CDialogoTesto&)>& Consegna();
    // The chooser of a font file (the preview open-file dialog by default); false on Cancel.
    static std::function<bool(CString& percorso, const CString& filtro, const CString& estensione)>& ScegliFont();

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    afx_msg void OnPaint();
    afx_msg void OnAggiorna();
    afx_msg void OnInclinata();
    afx_msg void OnCurvata();
    afx_msg void OnApri();
    afx_msg void OnImportaTTF();
    afx_msg void OnF3DinF2D();
    DECLARE_MESSAGE_MAP()

private:
    void Distruggi();
    bool RaggioVisibile() const;
    void LeggiCampi(bool altezzaPlain);
    void MostraNomeFile();
    void MostraPasso();
    CRect RettangoloAnteprima() const;
    bool m_bCreato = false;
};
