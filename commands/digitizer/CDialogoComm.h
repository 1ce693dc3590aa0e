// Dialog 304 "Comm Parameters": the serial port and its line settings. It also owns the port it opens.
#pragma once

#include "commands/digitizer/PortaComm.h"
#include "ui/DialogoBase.h"

constexpr UINT IDD_COMM = 304;
constexpr UINT IDI_COMM = 641;
constexpr int IDC_COMM_IMPOSTAZIONI = 3, IDC_COMM_DEFAULT = 4;
constexpr int IDC_COMM_PORTA = 1115, IDC_COMM_BAUD = 1122, IDC_COMM_STOP = 1120, IDC_COMM_PARITA = 1119,
              IDC_COMM_HANDSHAKE = 1121, IDC_COMM_BIT = 1118;

// Give the values, defaults and title before DoModal, because OnInitDialog reads the values and
// title only once. Apri, Chiudi and Handle work on the port without the dialog being shown.
class CDialogoComm : public CDialogoBase
{
public:
    explicit CDialogoComm(CWnd* pParent = nullptr);

    bool Apri(int porta, int baud, int stop, int parita, int handShake, int bit);
    bool Chiudi() { return m_Porta.Chiudi(); }
    HANDLE* Handle() { return m_Porta.Handle(); }
    void ImpostaValori(const ParametriComm& p) { m_Valori = p; }
    void ImpostaDefault(const ParametriComm& p)
    {
        // Without this call OnDefault uses the system's defaults for the port.
        m_Default = p;
        m_bDefault = true;
    }
    // An empty title keeps the template's caption.
    void ImpostaTitolo(const char* titolo) { m_sTitolo = titolo; }
    // Combo positions, not real quantities: a BaudRate of 10 stands for 9600. After a cancel they
    // are still the values given.
    const ParametriComm& Valori() const { return m_Valori; }

    BOOL OnInitDialog() override;

protected:
    void OnOK() override;
    afx_msg void OnImpostazioni() { AbilitaImpostazioni(true); }
    afx_msg void OnCambioPorta();
    afx_msg void OnDefault();
    void AbilitaImpostazioni(bool abilita);
    void Seleziona(const ParametriComm& p);
    bool ImpostaDaDCB(const DCB& dcb);
    CString TestoCombo(int id) const;
    DECLARE_MESSAGE_MAP()

private:
    ParametriComm m_Default;
    bool m_bDefault = false;
    PortaComm m_Porta;
    ParametriComm m_Valori;
    CString m_sTitolo;
};
