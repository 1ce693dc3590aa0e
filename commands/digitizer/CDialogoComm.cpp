/*
 * Lets the user choose a serial port with its line settings and writes them to the port itself.
 * The settings travel as combo positions: Seleziona turns m_Valori into selections when the dialog
 * opens, and OnOK turns the selections back into m_Valori once Windows has accepted them. Changing
 * the port or asking for defaults goes through ImpostaDaDCB, which turns a DCB into the same
 * positions. OnOK leaves m_Porta open when it succeeds, so the handle can be used after the dialog
 * has closed.
 */
#include "commands/digitizer/CDialogoComm.h"

#include <cstdlib>

#include "integration/ServiziSistema.h"
#include "integration/Traduzione.h"
#include "platform/core/Hooks.h"
#include "platform/ui/CComboBox.h"
#include "platform/resources/ModelloInCodice.h"

namespace {

// There is no CBS_SORT here: the entries keep the order in which they are added, and the code uses
// their positions as values.
constexpr DWORD COMBO = WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST;

// Same order as the fields of ParametriComm in Seleziona. The port must stay first, because the
// loops that start at 1 skip it to touch only the line settings.
const int kCombo[] = {IDC_COMM_PORTA, IDC_COMM_BAUD, IDC_COMM_STOP, IDC_COMM_PARITA, IDC_COMM_HANDSHAKE, IDC_COMM_BIT};

ModelloDialogo ModelloComm()
{
    ModelloDialogo m = CreaModelloDialogo(IDD_COMM, "Comm Parameters", 170, 150, STILE_DIALOGO_MODALE);
    const char* etichette[] = {"Port", "Baud rate", "Stop bits", "Parity", "Handshake", "Data bits"};
    for (int i = 0; i < 6; ++i) {
        AggiungiVisibile(m, "Static", etichette[i], -1, 7, 9 + i * 18, 50, 8, 0);
        // The 100 is the height with the list dropped down. A closed combo is much lower, so rows
        // 18 units apart don't collide.
        m.AggiungiControllo("ComboBox", "", kCombo[i], 60, 7 + i * 18, 60, 100, COMBO);
    }
    AggiungiVisibile(m, "Button", "&Impostazioni", IDC_COMM_IMPOSTAZIONI, 7, 118, 60, 14, WS_TABSTOP);
    AggiungiVisibile(m, "Button", "&Default", IDC_COMM_DEFAULT, 70, 118, 50, 14, WS_TABSTOP);
    AggiungiVisibile(m, "Button", "OK", IDOK, 125, 7, 40, 14, WS_TABSTOP | BS_DEFPUSHBUTTON);
    AggiungiVisibile(m, "Button", "Cancel", IDCANCEL, 125, 25, 40, 14, WS_TABSTOP);
    return m;
}

} // namespace

BEGIN_MESSAGE_MAP(CDialogoComm, CDialogoBase)
    ON_BN_CLICKED(IDC_COMM_IMPOSTAZIONI, OnImpostazioni)
    ON_BN_CLICKED(IDC_COMM_DEFAULT, OnDefault)
    ON_CBN_SELCHANGE(IDC_COMM_PORTA, OnCambioPorta)
END_MESSAGE_MAP()

CDialogoComm::CDialogoComm(CWnd* pParent) : CDialogoBase(IDD_COMM, pParent) { InitModalIndirect(ModelloComm(), pParent); }

// Opens the port without showing the dialog, and leaves m_Valori as it was.
bool CDialogoComm::Apri(int porta, int baud, int stop, int parita, int handShake, int bit)
{
    return m_Porta.Apri(ParametriComm{porta, baud, stop, parita, handShake, bit});
}

BOOL CDialogoComm::OnInitDialog()
{
    CDialogoBase::OnInitDialog();
    SetIcon(CaricaIcona16(IDI_COMM), FALSE);
    auto riempi = [this](int id, std::initializer_list<const char*> voci) {
        auto* c = static_cast<CComboBox*>(GetDlgItem(id));
        for (const char* v : voci) c->AddString(v);
    };
    // The combos must be filled before Seleziona runs, since a position can't be selected in an
    // empty list.
    riempi(IDC_COMM_PORTA, {"COM1", "COM2", "COM3", "COM4", "COM5", "COM6", "COM7", "COM8"});
    riempi(IDC_COMM_BAUD, {"75", "110", "134", "150", "300", "600", "1200", "1800", "2400", "4800", "9600", "14400", "19200",
                           "38400", "56000", "57600", "115200", "128000", "256000"});
    // Positions 0, 1 and 2 are also the Windows codes for 1, 1.5 and 2 stop bits, so OnOK stores
    // the position directly. The parity list below follows its codes 0 to 4 in the same way.
    riempi(IDC_COMM_STOP, {"1", "1,5", "2"});
    riempi(IDC_COMM_PARITA, {"None", "Odd", "Even", "Mark", "Space"});
    riempi(IDC_COMM_HANDSHAKE, {"Xon/Xoff", "Hardware", "None"});
    // The list starts at 4 bits, so the size is the position plus 4: position 4 means 8 bits.
    riempi(IDC_COMM_BIT, {"4", "5", "6", "7", "8"});
    Seleziona(m_Valori);
    if (!m_sTitolo.IsEmpty()) SetWindowText(m_sTitolo);
    TraduciDialogo(this);
    return TRUE;
}

// Setting a selection from code sends no CBN_SELCHANGE, so OnCambioPorta doesn't run here. A
// position of -1 leaves that combo with nothing selected.
void CDialogoComm::Seleziona(const ParametriComm& p)
{
    const int valori[] = {p.Porta, p.BaudRate, p.Stop, p.Parita, p.HandShake, p.Bit};
    for (int i = 0; i < 6; ++i) static_cast<CComboBox*>(GetDlgItem(kCombo[i]))->SetCurSel(valori[i]);
}

// Gives an empty string when nothing is selected.
CString CDialogoComm::TestoCombo(int id) const
{
    auto* c = static_cast<CComboBox*>(GetDlgItem(id));
    CString s;
    if (c->GetCurSel() >= 0) c->GetLBText(c->GetCurSel(), s);
    return s;
}

// The port combo stays usable either way. The Impostazioni button is enabled exactly when the five
// settings are locked, as it is what unlocks them.
void CDialogoComm::AbilitaImpostazioni(bool abilita)
{
    for (int i = 1; i < 6; ++i) GetDlgItem(kCombo[i])->EnableWindow(abilita);
    GetDlgItem(IDC_COMM_IMPOSTAZIONI)->EnableWindow(!abilita);
}

// Returns false, with no combo changed, when the baud rate isn't in the list. The port selection
// is never touched.
bool CDialogoComm::ImpostaDaDCB(const DCB& dcb)
{
    CString baud;
    baud.Format("%lu", static_cast<unsigned long>(dcb.BaudRate));
    // The whole text must match: a prefix search would accept a rate of 144 as 14400.
    const int indice = static_cast<CComboBox*>(GetDlgItem(IDC_COMM_BAUD))->FindStringExact(-1, baud);
    if (indice < 0) {
        CString testo;
        testo.Format("Baud rate %s not supported", static_cast<const char*>(baud));
        ::MessageBox(m_hWnd, testo, "Serial Port", MB_OK | MB_ICONERROR);
        return false;
    }
    // Xon/Xoff in either direction wins over DTR handshaking when both are set.
    const int hs = (dcb.fOutX || dcb.fInX) ? 0 : dcb.fDtrControl == DTR_CONTROL_HANDSHAKE ? 1 : 2;
    // The port has no place in this array, hence the i - 1 below.
    const int valori[] = {indice, dcb.StopBits, dcb.Parity, hs, dcb.ByteSize - 4};
    for (int i = 1; i < 6; ++i) static_cast<CComboBox*>(GetDlgItem(kCombo[i]))->SetCurSel(valori[i - 1]);
    return true;
}

void CDialogoComm::OnCambioPorta()
{
    // The settings just read from a port are shown locked until the user presses Impostazioni.
    AbilitaImpostazioni(false);
    if (!m_Porta.ApriNome(TestoCombo(IDC_COMM_PORTA))) return;
    DCB dcb;
    if (GetCommState(*m_Porta.Handle(), &dcb))
        ImpostaDaDCB(dcb);
    else
        MostraErroreSistema();
    // Opened only to show its state: not held.
    m_Porta.Chiudi();
}

// Defaults given through ImpostaDefault replace all six selections, the port included. Otherwise
// Windows is asked for the defaults of the port selected, and only the line settings change.
void CDialogoComm::OnDefault()
{
    if (m_bDefault) {
        Seleziona(m_Default);
        return;
    }
    COMMCONFIG config;
    DWORD dimensione = sizeof config;
    if (GetDefaultCommConfig(TestoCombo(IDC_COMM_PORTA), &config, &dimensione))
        ImpostaDaDCB(config.dcb);
    else
        MostraErroreSistema();
}

// A failure at any step returns before the base OnOK, so the dialog stays open and m_Valori keeps
// its old contents.
void CDialogoComm::OnOK()
{
    if (!m_Porta.ApriNome(TestoCombo(IDC_COMM_PORTA))) return;
    // Starting from the port's current state keeps the DCB fields that this dialog doesn't offer.
    DCB dcb;
    if (!GetCommState(*m_Porta.Handle(), &dcb)) {
        MostraErroreSistema();
        m_Porta.Chiudi();
        return;
    }
    auto sel = [this](int id) { return static_cast<CComboBox*>(GetDlgItem(id))->GetCurSel(); };
    // The rate comes from the entry's text, not its position: "9600" gives 9600, though it stands
    // at position 10.
    dcb.BaudRate = static_cast<DWORD>(std::atol(TestoCombo(IDC_COMM_BAUD)));
    dcb.ByteSize = static_cast<BYTE>(sel(IDC_COMM_BIT) + 4);
    dcb.Parity = static_cast<BYTE>(sel(IDC_COMM_PARITA));
    dcb.StopBits = static_cast<BYTE>(sel(IDC_COMM_STOP));
    ImpostaHandShake(dcb, sel(IDC_COMM_HANDSHAKE));
    if (!SetCommState(*m_Porta.Handle(), &dcb)) {
        MostraErroreSistema();
        m_Porta.Chiudi();
        return;
    }
    m_Valori = ParametriComm{sel(IDC_COMM_PORTA), sel(IDC_COMM_BAUD), sel(IDC_COMM_STOP), sel(IDC_COMM_PARITA),
                             sel(IDC_COMM_HANDSHAKE), sel(IDC_COMM_BIT)};
    CDialogoBase::OnOK();
}
