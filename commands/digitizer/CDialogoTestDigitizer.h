// Dialog 800: the raw records and the points of a tablet under test. The reader thread hands them
// over through the queue; this dialog shows them on its own thread.
#pragma once

#include "commands/digitizer/CodaTestDigitizer.h"
#include "ui/DialogoBase.h"

constexpr UINT IDD_TEST_DIGITIZER = 800;
constexpr int IDC_TEST_LISTA = 1000, IDC_TEST_SALVA = 1021, IDC_TEST_RESET = 1022, IDC_TEST_TASTO = 1150,
              IDC_TEST_X = 1146, IDC_TEST_Y = 1147;

class CDialogoTestDigitizer : public CDialogoBase
{
public:
    explicit CDialogoTestDigitizer(CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;
    void AggiungiRiga(const char* testo);
    void MostraPunto(int tasto, double x, double y);
    // Writes each line of the list followed by a line feed; false when the file cannot be made.
    bool SalvaSu(const char* percorso);
    CodaTestDigitizer& Coda() { return m_Coda; }

    CString m_sTitolo;

protected:
    afx_msg void OnReset();
    afx_msg void OnSalva();
    afx_msg LRESULT OnCoda(WPARAM, LPARAM);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    CString m_sUltimaRiga;
    CodaTestDigitizer m_Coda;
};
