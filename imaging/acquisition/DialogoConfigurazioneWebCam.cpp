/*
 * Builds and runs the dialog where acquisition devices are chosen and configured, with the
 * settings kept in one profile section per device name. A device change first saves the device
 * being left, then moves m_corrente and loads the new one, so the order of those steps matters.
 * Text travels from the edits into m_testi, through Ricalcola into the value boxes, and on saving
 * into ScalaX, ScalaY, OrigineX and OrigineY, which the caller reads after OK. Control updates
 * made by the code go through MostraControlli, which keeps their change notices from being taken
 * as typing.
 */
#include "imaging/acquisition/DialogoConfigurazioneWebCam.h"

#include <cstdlib>

#include "geometry/FormatoNumeri.h"
#include "geometry/RegoleNumeriche.h"
#include "geometry/ValutaEspressione.h"
#include "imaging/acquisition/CAcquisizione.h"
#include "integration/ServiziSistema.h"
#include "integration/Traduzione.h"
#include "platform/resources/ModelloInCodice.h"
#include "platform/ui/CWinApp.h"
#include "platform/ui/DataExchange.h"

// The text range stops at 1099, the last formula edit; 1100 is only the value box beside it. The
// value boxes inside the range also send notices, and OnCambiaTesto drops them.
BEGIN_MESSAGE_MAP(CDialogoConfigurazioneWebCam, CDialogoBase)
    ON_CBN_SELCHANGE(IDC_WEBCAM_DISPOSITIVO, OnSelchangeDispositivo)
    ON_CONTROL_RANGE(EN_CHANGE, 1093, 1099, OnCambiaTesto)
    ON_BN_CLICKED(IDC_WEBCAM_ABILITA, OnAbilita)
    ON_BN_CLICKED(IDC_WEBCAM_COPIA, OnCopia)
    ON_BN_CLICKED(IDC_WEBCAM_INCOLLA, OnIncolla)
    ON_BN_CLICKED(IDC_WEBCAM_CALIBRAZIONE, OnCalibrazione)
END_MESSAGE_MAP()

std::function<bool(CDialogoConfigurazioneWebCam&, int, int)>& CalibrazioneDispositivo()
{
    // A function-local static is built on first use, so code that assigns the function during
    // program start-up finds it constructed whatever the order in which the sources are
    // initialized.
    static std::function<bool(CDialogoConfigurazioneWebCam&, int, int)> calibrazione;
    return calibrazione;
}

namespace {

ModelloDialogo ModelloConfigurazioneWebCam()
{
    ModelloDialogo m = CreaModelloDialogo(IDD_CONFIGURAZIONE_WEBCAM, "Configurazione", 260, 196, STILE_DIALOGO_MODALE);
    AggiungiVisibile(m, "Button", "Dispositivo", -1, 7, 4, 246, 48, BS_GROUPBOX);
    AggiungiVisibile(m, "ComboBox", "", IDC_WEBCAM_DISPOSITIVO, 14, 16, 170, 120, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP);
    AggiungiVisibile(m, "Button", "Abilita", IDC_WEBCAM_ABILITA, 192, 17, 56, 10, BS_AUTOCHECKBOX | WS_TABSTOP);
    AggiungiVisibile(m, "Static", "Risoluzione", IDC_WEBCAM_ETICHETTA_RISOLUZIONE, 14, 35, 50, 8, SS_LEFT);
    AggiungiVisibile(m, "ComboBox", "", IDC_WEBCAM_RISOLUZIONE, 66, 33, 118, 120, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP);
    const char* gruppi[2] = {"Scala", "Origine"};
    for (int g = 0; g < 2; ++g) {
        const int y = 56 + g * 44;
        AggiungiVisibile(m, "Button", gruppi[g], -1, 7, y, 246, 40, BS_GROUPBOX);
        for (int asse = 0; asse < 2; ++asse) {
            // Index of the formula edit in IDC_WEBCAM_TESTI, with its read-only value box at i +
            // 1. For origin Y, g = 1 and asse = 1 give i = 6, so the controls are 1099 and 1100,
            // and y = 100 puts the edits at height 124.
            const int i = g * 4 + asse * 2;
            AggiungiVisibile(m, "Static", asse == 0 ? "X" : "Y", -1, 14, y + 12 + asse * 14, 10, 8, SS_LEFT);
            AggiungiVisibile(m, "Edit", "", IDC_WEBCAM_TESTI[i], 26, y + 10 + asse * 14, 120, 12,
                             ES_AUTOHSCROLL | ES_UPPERCASE | WS_BORDER | WS_TABSTOP);
            AggiungiVisibile(m, "Edit", "", IDC_WEBCAM_TESTI[i + 1], 152, y + 10 + asse * 14, 94, 12,
                             ES_AUTOHSCROLL | ES_READONLY | WS_BORDER);
        }
    }
    AggiungiVisibile(m, "Static",
                     "Premere il tasto CTRL di sinistra durante l'acquisizione per non applicare temporaneamente la "
                     "calibrazione dell'immagine",
                     -1, 7, 146, 246, 18, SS_LEFT);
    AggiungiVisibile(m, "Button", "Calibrazione", IDC_WEBCAM_CALIBRAZIONE, 7, 172, 50, 14, BS_PUSHBUTTON | WS_TABSTOP);
    AggiungiVisibile(m, "Button", "Copia", IDC_WEBCAM_COPIA, 61, 172, 44, 14, BS_PUSHBUTTON | WS_TABSTOP);
    AggiungiVisibile(m, "Button", "Incolla", IDC_WEBCAM_INCOLLA, 109, 172, 44, 14, BS_PUSHBUTTON | WS_TABSTOP);
    AggiungiVisibile(m, "Button", "OK", IDOK, 157, 172, 46, 14, BS_DEFPUSHBUTTON | WS_TABSTOP);
    AggiungiVisibile(m, "Button", "Annulla", IDCANCEL, 207, 172, 46, 14, BS_PUSHBUTTON | WS_TABSTOP);
    return m;
}

// Used both for the formulas filled in by code and for the computed values, so a stored number
// looks the same in either box.
CString TestoValoreWebCam(double v) { return FormattaNumeroDecimali(v, 6, true, false); }

CString SezioneWebCam(const CString& nome) { return "WebCam\\" + nome; }

} // namespace

CDialogoConfigurazioneWebCam::CDialogoConfigurazioneWebCam(CWnd* pParent)
    : CDialogoBase(IDD_CONFIGURAZIONE_WEBCAM, pParent)
{
    // The dialog template is made in memory here, so the control ids used by DoDataExchange and
    // the message map must match those given to the template.
    InitModalIndirect(ModelloConfigurazioneWebCam(), pParent);
}

void CDialogoConfigurazioneWebCam::DoDataExchange(CDataExchange* pDX)
{
    CDialogoBase::DoDataExchange(pDX);
    // The combos are attached before the texts are exchanged. OnInitDialog can fill them only
    // after the base class has run this exchange once.
    DDX_Control(pDX, IDC_WEBCAM_RISOLUZIONE, m_dimensioni);
    DDX_Control(pDX, IDC_WEBCAM_DISPOSITIVO, m_dispositivi);
    // m_testi and IDC_WEBCAM_TESTI share their indices: even entries are formulas, odd ones the
    // values beside them.
    for (int i = 0; i < 8; ++i) DDX_Text(pDX, IDC_WEBCAM_TESTI[i], m_testi[i]);
    DDX_Check(pDX, IDC_WEBCAM_ABILITA, m_abilitato);
}

CString CDialogoConfigurazioneWebCam::NomeCorrente() const
{
    // m_corrente is a row of the device combo and also an index into Dispositivi(), so the two
    // must list the devices in the same order. An empty result means no usable device, and the
    // save and load methods then do nothing.
    if (m_corrente < 0 || !Acquisizione) return CString();
    const auto& nomi = Acquisizione->Dispositivi();
    return m_corrente < static_cast<int>(nomi.size()) ? nomi[static_cast<size_t>(m_corrente)] : CString();
}

BOOL CDialogoConfigurazioneWebCam::OnInitDialog()
{
    CDialogoBase::OnInitDialog();
    TraduciDialogo(this);
    if (HICON icona = CaricaIcona16(898)) SetIcon(icona, FALSE);
    if (Acquisizione) Acquisizione->ElencoDispositiviCombo(&m_dispositivi, true);
    // With -1 the save at the start of OnSelchangeDispositivo finds no device name and returns, so
    // opening the dialog cannot write blank edits over stored settings.
    m_corrente = -1;
    m_copiato = -1;
    CString daScegliere = NomeDispositivo;
    // Without a name from the caller, the last device saved in the profile is proposed, and
    // failing that the translated "File immagine" entry.
    if (daScegliere.IsEmpty())
        if (CWinApp* app = AfxGetApp()) daScegliere = app->GetProfileString("WebCam", "Device", TraduciTesto("File immagine"));
    const int trovato = m_dispositivi.FindStringExact(-1, daScegliere);
    // A device that is not in the list, or not named by the caller, is loaded from the profile as
    // if the user had picked it; row 0 stands in for one not found.
    if (trovato < 0 || NomeDispositivo.IsEmpty()) {
        m_dispositivi.SetCurSel(trovato < 0 ? 0 : trovato);
        OnSelchangeDispositivo();
    } else {
        m_dispositivi.SetCurSel(trovato);
        // The caller named a listed device, so the scales and origins it put in the public fields
        // are shown instead of the stored ones. The list of sizes is not filled on this path,
        // which SalvaDispositivo takes into account.
        m_corrente = trovato;
        if (CWinApp* app = AfxGetApp()) m_abilitato = app->GetProfileInt(SezioneWebCam(NomeDispositivo), "Abilita", 1) != 0;
        const double valori[4] = {ScalaX, ScalaY, OrigineX, OrigineY};
        for (int i = 0; i < 4; ++i) {
            m_testi[2 * i] = TestoValoreWebCam(valori[i]);
            m_testi[2 * i + 1].Empty();
        }
        MostraControlli();
    }
    if (!Salva) {
        if (CWnd* c = GetDlgItem(IDC_WEBCAM_CALIBRAZIONE)) c->ShowWindow(SW_HIDE);
        if (CWnd* c = GetDlgItem(IDC_WEBCAM_ABILITA)) c->ShowWindow(SW_HIDE);
    }
    if (!CalibrazioneDispositivo())
        if (CWnd* c = GetDlgItem(IDC_WEBCAM_CALIBRAZIONE)) c->EnableWindow(FALSE);
    // Nothing has been copied yet; OnSelchangeDispositivo enables the button once a copied device
    // differs from the current one.
    if (CWnd* c = GetDlgItem(IDC_WEBCAM_INCOLLA)) c->EnableWindow(FALSE);
    return TRUE;
}

void CDialogoConfigurazioneWebCam::OnSelchangeDispositivo()
{
    // Must come before m_corrente changes: the edits and the size combo still belong to the
    // previous device, and NomeCorrente must still give its section.
    SalvaDispositivo();
    m_corrente = m_dispositivi.GetCurSel();
    const CString nome = NomeCorrente();
    CWinApp* app = AfxGetApp();
    // A device with no stored "Abilita" counts as enabled. This follows the save because the save
    // reads the check box back into m_abilitato.
    m_abilitato = app && !nome.IsEmpty() ? (app->GetProfileInt(SezioneWebCam(nome), "Abilita", 1) != 0) : 1;
    m_dimensioni.ResetContent();
    const CString dimensioni = Acquisizione ? Acquisizione->TestoDimensioni(m_corrente) : CString();
    int inizio = 0;
    // Splits the comma-separated sizes and skips empty pieces. "640x480,1280x720" has 16
    // characters: the first pass finds the comma at 7 and adds "640x480", the second starts at 8,
    // finds no comma, takes 16 as the end and adds "1280x720"; inizio becomes 17 and the loop
    // ends.
    while (inizio < dimensioni.GetLength()) {
        int fine = dimensioni.Find(',', inizio);
        if (fine < 0) fine = dimensioni.GetLength();
        if (fine > inizio) m_dimensioni.AddString(dimensioni.Mid(inizio, fine - inizio));
        inizio = fine + 1;
    }
    const bool conDimensioni = m_dimensioni.GetCount() > 0;
    if (conDimensioni) m_dimensioni.SetCurSel(0);
    m_dimensioni.EnableWindow(conDimensioni);
    if (CWnd* c = GetDlgItem(IDC_WEBCAM_ETICHETTA_RISOLUZIONE)) c->EnableWindow(conDimensioni);
    for (int id : {static_cast<int>(IDOK), IDC_WEBCAM_TESTI[0], IDC_WEBCAM_TESTI[2], IDC_WEBCAM_TESTI[4], IDC_WEBCAM_TESTI[6]})
        if (CWnd* c = GetDlgItem(id)) c->EnableWindow(TRUE);
    if (CWnd* c = GetDlgItem(IDC_WEBCAM_CALIBRAZIONE)) c->EnableWindow(CalibrazioneDispositivo() != nullptr);
    // Pasting needs a copied device other than the current one, so the state is worked out again
    // at each change of selection.
    if (CWnd* c = GetDlgItem(IDC_WEBCAM_INCOLLA)) c->EnableWindow(m_copiato >= 0 && m_copiato != m_corrente);
    // Shows the new "Abilita" state even when CaricaDispositivo returns early for lack of a device
    // name.
    MostraControlli();
    // Comes after the combo is filled, because the stored size is a row number that is checked
    // against the number of rows.
    CaricaDispositivo();
}

double CDialogoConfigurazioneWebCam::Ricalcola(int formula)
{
    double v = 0;
    const bool ok = ValutaEspressione(m_testi[formula], &v, false, SeparatoreDecimale());
    m_testi[formula + 1] = ok ? TestoValoreWebCam(v) : CString("???");
    return ok ? TestoInNumero(m_testi[formula + 1]) : 0;
}

void CDialogoConfigurazioneWebCam::MostraControlli()
{
    // Texts put into the edits send their change notices: those are not the user's.
    m_mostrando = true;
    UpdateData(FALSE);
    m_mostrando = false;
}

void CDialogoConfigurazioneWebCam::OnCambiaTesto(UINT id)
{
    // Without this check, filling the edits from code would start a recalculation for each notice,
    // while the other controls are still being updated.
    if (m_mostrando) return;
    const int formula = static_cast<int>(id) - IDC_WEBCAM_TESTI[0];
    // Accepts only the formula edits, at even offsets: id 1095 gives 2, the scale Y formula, while
    // 1096 gives 3, its value box, and is ignored.
    if (formula < 0 || formula > 6 || formula % 2 != 0) return;
    // Reads the controls into the members first, since the MostraControlli call below writes them
    // all back and would otherwise undo the typing.
    UpdateData(TRUE);
    Ricalcola(formula);
    MostraControlli();
}

void CDialogoConfigurazioneWebCam::SalvaDispositivo()
{
    const CString nome = NomeCorrente();
    if (nome.IsEmpty()) return;
    CWinApp* app = AfxGetApp();
    const CString sezione = SezioneWebCam(nome);
    // The name, the scales and, when both scales are positive, the origins are updated even when
    // Salva is false; that flag only holds back the profile writes, so a caller can still read the
    // choice.
    NomeDispositivo = nome;
    if (Salva && app) app->WriteProfileString("WebCam", "Device", nome);
    m_dimensione = m_dimensioni.GetSafeHwnd() ? m_dimensioni.GetCurSel() : -1;
    if (Salva && app) {
        if (m_dimensione >= 0) {
            CString testo;
            m_dimensioni.GetLBText(m_dimensione, testo);
            // For "1280x720" the x is at 4: atoi stops there and gives 1280, and the text from
            // position 5 gives 720. A size without an x is stored with height 0.
            const int x = testo.Find('x');
            app->WriteProfileInt(sezione, "Risoluzione", m_dimensione);
            app->WriteProfileInt(sezione, "RisoluzioneX", std::atoi(testo));
            app->WriteProfileInt(sezione, "RisoluzioneY", x >= 0 ? std::atoi(testo.Mid(x + 1)) : 0);
        } else if (!Acquisizione || Acquisizione->TestoDimensioni(m_corrente).IsEmpty()) {
            // A device without sizes takes 0 x 0; a camera whose list was not loaded (opened by
            // name) keeps its stored size.
            app->WriteProfileInt(sezione, "RisoluzioneX", 0);
            app->WriteProfileInt(sezione, "RisoluzioneY", 0);
        }
    }
    // Picks up the latest text of the edits before the formulas are evaluated. Without a window
    // the texts already in m_testi are used.
    if (GetSafeHwnd()) UpdateData(TRUE);
    const double sx = Ricalcola(0), sy = Ricalcola(2);
    ScalaX = sx;
    ScalaY = sy;
    // A scale of 0 (or a formula that does not evaluate) writes neither scales nor origins.
    if (sx > 0 && sy > 0) {
        OrigineX = Ricalcola(4);
        OrigineY = Ricalcola(6);
        if (Salva && app) {
            CString t;
            // "%g" keeps six significant digits, so 12.345679 is stored as 12.3457.
            t.Format("%g", sx);
            app->WriteProfileString(sezione, "ScalaX", t);
            t.Format("%g", sy);
            app->WriteProfileString(sezione, "ScalaY", t);
            t.Format("%g", OrigineX);
            app->WriteProfileString(sezione, "OrigineX", t);
            t.Format("%g", OrigineY);
            app->WriteProfileString(sezione, "OrigineY", t);
        }
    }
    if (GetSafeHwnd()) MostraControlli();
}

void CDialogoConfigurazioneWebCam::CaricaDispositivo()
{
    const CString nome = NomeCorrente();
    if (nome.IsEmpty()) return;
    CWinApp* app = AfxGetApp();
    if (app) {
        const CString sezione = SezioneWebCam(nome);
        const int n = m_dimensioni.GetCount();
        // Without a stored choice the last size is taken, and a row outside the list falls back to
        // it too. With three sizes, a missing entry or a stored 5 both select row 2.
        const int scelta = static_cast<int>(app->GetProfileInt(sezione, "Risoluzione", n - 1));
        if (n > 0) m_dimensioni.SetCurSel(scelta >= 0 && scelta < n ? scelta : n - 1);
        // "Scala" is the default for both axes: a section that has only this key gives the same
        // scale to X and Y, and one with none of the three keys gives 1.
        const CString scala = app->GetProfileString(sezione, "Scala", "1");
        ScalaX = std::atof(app->GetProfileString(sezione, "ScalaX", scala));
        ScalaY = std::atof(app->GetProfileString(sezione, "ScalaY", scala));
        OrigineX = std::atof(app->GetProfileString(sezione, "OrigineX", "0"));
        OrigineY = std::atof(app->GetProfileString(sezione, "OrigineY", "0"));
    }
    MostraValori();
}

void CDialogoConfigurazioneWebCam::MostraValori()
{
    const double valori[4] = {ScalaX, ScalaY, OrigineX, OrigineY};
    for (int i = 0; i < 4; ++i) {
        m_testi[2 * i] = TestoValoreWebCam(valori[i]);
        // The value box stays blank until its formula is edited or the settings are saved, as both
        // run Ricalcola.
        m_testi[2 * i + 1].Empty();
    }
    MostraControlli();
}

void CDialogoConfigurazioneWebCam::MostraScale()
{
    if (!GetSafeHwnd()) return;
    // Takes in what the user typed in the other edits, which the final MostraControlli would
    // otherwise replace with older member texts.
    UpdateData(TRUE);
    m_testi[0] = TestoValoreWebCam(ScalaX);
    m_testi[2] = TestoValoreWebCam(ScalaY);
    m_testi[1].Empty();
    m_testi[3].Empty();
    MostraControlli();
}

void CDialogoConfigurazioneWebCam::OnAbilita()
{
    UpdateData(TRUE);
    const CString nome = NomeCorrente();
    // Written as soon as the box is clicked, so closing with Annulla does not take it back.
    if (CWinApp* app = AfxGetApp(); app && !nome.IsEmpty())
        app->WriteProfileInt(SezioneWebCam(nome), "Abilita", m_abilitato ? 1 : 0);
}

void CDialogoConfigurazioneWebCam::OnCopia()
{
    if (m_corrente < 0) return;
    // Only the row is remembered. The settings are read from the profile when pasting, so what is
    // pasted is the source device's state at that moment.
    m_copiato = m_corrente;
    if (CWnd* c = GetDlgItem(IDC_WEBCAM_INCOLLA)) c->EnableWindow(FALSE);
}

void CDialogoConfigurazioneWebCam::OnIncolla()
{
    if (m_copiato < 0 || m_copiato == m_corrente || !Acquisizione) return;
    const auto& nomi = Acquisizione->Dispositivi();
    // The remembered row is checked against the present device list before it is used as an index.
    if (m_copiato >= static_cast<int>(nomi.size())) return;
    CWinApp* app = AfxGetApp();
    const CString nome = NomeCorrente();
    if (!app || nome.IsEmpty()) return;
    const CString da = SezioneWebCam(nomi[static_cast<size_t>(m_copiato)]), a = SezioneWebCam(nome);
    // These helpers overwrite the destination in any case: a key missing at the source becomes an
    // empty text or the given default number, so no old value of the destination is mixed in.
    const auto testo = [&](const char* k) { app->WriteProfileString(a, k, app->GetProfileString(da, k, "")); };
    const auto intero = [&](const char* k, int predefinito) {
        app->WriteProfileInt(a, k, static_cast<int>(app->GetProfileInt(da, k, predefinito)));
    };
    // Scales and origins missing at the source stay as they are: an empty scale would read as 0.
    for (const char* k : {"ScalaX", "ScalaY", "OrigineX", "OrigineY"}) {
        const CString v = app->GetProfileString(da, k, "");
        if (!v.IsEmpty()) app->WriteProfileString(a, k, v);
    }
    // Copies the eight pairs X0, Y0 to X7, Y7.
    for (int i = 0; i < 8; ++i) {
        CString kx, ky;
        kx.Format("X%i", i);
        ky.Format("Y%i", i);
        intero(kx, 0);
        intero(ky, 0);
    }
    testo("Angolo");
    testo("Focale");
    intero("MirX", 0);
    intero("MirY", 0);
    intero("Trim", 0);
    for (const char* k : {"PFocale", "PLarghezza", "PAltezza", "Piano1", "CX1", "CY1", "Piano2", "CX2", "CY2", "FilePar"})
        testo(k);
    intero("Prospettiva", 0);
    testo("RapportoXY");
    intero("Tolleranza", 75);
    intero("LatoTrim", 15);
    intero("OmbraLato", 0);
    intero("OmbraTolleranza", 0);
    testo("OmbraSpessore");
    testo("OmbraLunghezza");
    // Reloads from the profile so that the pasted scales and origins reach the fields and the
    // edits; otherwise the next save would write the old ones back.
    CaricaDispositivo();
}

void CDialogoConfigurazioneWebCam::OnCalibrazione()
{
    if (m_corrente < 0 || !CalibrazioneDispositivo()) return;
    int larghezza = 0, altezza = 0;
    const int scelta = m_dimensioni.GetCurSel();
    // Without a selected size the calibration receives 0 x 0. The chosen row is stored before the
    // calibration starts, so a profile read made during it finds the current choice.
    if (scelta >= 0) {
        CString testo;
        m_dimensioni.GetLBText(scelta, testo);
        const int x = testo.Find('x');
        larghezza = std::atoi(testo);
        altezza = x >= 0 ? std::atoi(testo.Mid(x + 1)) : 0;
        if (CWinApp* app = AfxGetApp()) app->WriteProfileInt(SezioneWebCam(NomeCorrente()), "Risoluzione", scelta);
    }
    CalibrazioneDispositivo()(*this, larghezza, altezza);
    // The calibration has returned, so a pointer to its dialog must not stay behind for others to
    // use. The device is then closed whatever the result was.
    CalibrazioneAperta = nullptr;
    if (Acquisizione) Acquisizione->Chiudi();
}

void CDialogoConfigurazioneWebCam::OnOK()
{
    // Saving reads the edits and combos, so it has to come before the base class ends the dialog.
    SalvaDispositivo();
    CDialogoBase::OnOK();
}
