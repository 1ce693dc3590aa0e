// The sole grading dialog.
#include "cam/DialogoScalaturaSuole.h"

#include <algorithm>
#include <cstdlib>

#include "cam/ScalaturaSuole.h"
#include "document/CLivello.h"
#include "document/CVantrelDoc.h"
#include "geometry/CScala.h"
#include "geometry/FormatoNumeri.h"
#include "integration/Sfondo.h"
#include "integration/Traduzione.h"
#include "platform/core/Hooks.h"
#include "platform/gdi/CDC.h"
#include "platform/resources/ModelloInCodice.h"
#include "platform/ui/CButton.h"
#include "platform/ui/CComboBox.h"
#include "platform/ui/CEdit.h"
#include "platform/ui/CWinApp.h"
#include "profiles/CProfilo.h"

namespace {

// Runs the modal dialog that grades soles: the user picks the layers of the profiles and of the
// blank, a style of sizes, and the sizes to make. It works directly on the document's datiSuole,
// changing it as the controls change; OnOK adds the text fields and starts ScalaSuole. Layer
// choices go through PrendiProfilo or RadioGrezzo, and AggiornaAvviso then decides whether OK is
// open. In reference mode the size buttons choose the reference size instead of switching sizes on
// and off. m_inizializzato keeps the filling at opening from marking the document modified.
constexpr int IDC_SCAL_LATO = 1367, IDC_SCAL_CONSOPRA = 1404, IDC_SCAL_SOPRA = 1370, IDC_SCAL_GREZZO = 1369;
constexpr int IDC_SCAL_DALIVELLO = 1297, IDC_SCAL_CALCOLATO = 1298, IDC_SCAL_ALTEZZA = 1089;
constexpr int IDC_SCAL_SCALAGREZZO = 1125, IDC_SCAL_STILI = 1368, IDC_SCAL_PRIMA_MISURA = 1101;
constexpr int IDC_SCAL_RIFERIMENTO = 1021, IDC_SCAL_NOMERIF = 1033, IDC_SCAL_TUTTE = 5, IDC_SCAL_NESSUNA = 3;
constexpr int IDC_SCAL_CANCELLA = 1022, IDC_SCAL_MODIFICAFILE = 1362, IDC_SCAL_PRODOTTO = 1365;
constexpr int IDC_SCAL_CLIENTE = 1366, IDC_SCAL_DESCRIZIONE = 1040, IDC_SCAL_LIVELLO = 1288;
constexpr int IDC_SCAL_ANTEPRIMA = 1049, IDC_SCAL_LARGHEZZA = 1091, IDC_SCAL_AVVISO = 1342, IDC_SCAL_ETICHETTA = 1034;
constexpr UINT_PTR kTimerAvviso = 1;
constexpr DWORD STILE_COMBO_LIVELLI = WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS;
constexpr DWORD STILE_EDIT_SCALATURA = WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL;

ModelloDialogo ModelloScalatura()
{
    ModelloDialogo m = CreaModelloDialogo(829, "Scalatura delle suole", 430, 300, STILE_DIALOGO_MODALE);
    AggiungiVisibile(m, "Static", "Profilo (Z)", -1, 7, 9, 60, 8, 0);
    AggiungiVisibile(m, "ComboBox", "", IDC_SCAL_LATO, 70, 7, 120, 120, STILE_COMBO_LIVELLI);
    AggiungiVisibile(m, "Button", "Profilo (Y)", IDC_SCAL_CONSOPRA, 7, 26, 60, 10, WS_TABSTOP | BS_AUTOCHECKBOX);
    AggiungiVisibile(m, "ComboBox", "", IDC_SCAL_SOPRA, 70, 24, 120, 120, STILE_COMBO_LIVELLI);
    AggiungiVisibile(m, "Button", "Grezzo", -1, 7, 42, 183, 62, BS_GROUPBOX);
    AggiungiVisibile(m, "Button", "Da livello", IDC_SCAL_DALIVELLO, 14, 55, 55, 10,
                     WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON);
    AggiungiVisibile(m, "ComboBox", "", IDC_SCAL_GREZZO, 70, 53, 113, 120, STILE_COMBO_LIVELLI);
    AggiungiVisibile(m, "Button", "Calcolato", IDC_SCAL_CALCOLATO, 14, 71, 55, 10, WS_TABSTOP | BS_AUTORADIOBUTTON);
    AggiungiVisibile(m, "Static", "Altezza", -1, 72, 72, 30, 8, 0);
    AggiungiVisibile(m, "Edit", "", IDC_SCAL_ALTEZZA, 105, 70, 78, 12, STILE_EDIT_SCALATURA);
    AggiungiVisibile(m, "Button", "Scala il grezzo", IDC_SCAL_SCALAGREZZO, 14, 88, 120, 10,
                     WS_TABSTOP | BS_AUTOCHECKBOX);
    AggiungiVisibile(m, "Static", "Prodotto", -1, 200, 9, 50, 8, 0);
    AggiungiVisibile(m, "Edit", "", IDC_SCAL_PRODOTTO, 252, 7, 170, 12, STILE_EDIT_SCALATURA);
    AggiungiVisibile(m, "Static", "Cliente", -1, 200, 25, 50, 8, 0);
    AggiungiVisibile(m, "Edit", "", IDC_SCAL_CLIENTE, 252, 23, 170, 12, STILE_EDIT_SCALATURA);
    AggiungiVisibile(m, "Static", "Descrizione", -1, 200, 41, 50, 8, 0);
    AggiungiVisibile(m, "Edit", "", IDC_SCAL_DESCRIZIONE, 252, 39, 170, 12, STILE_EDIT_SCALATURA);
    AggiungiVisibile(m, "Static", "Primo livello", -1, 200, 57, 50, 8, 0);
    AggiungiVisibile(m, "Edit", "", IDC_SCAL_LIVELLO, 252, 55, 40, 12, STILE_EDIT_SCALATURA | ES_NUMBER);
    AggiungiVisibile(m, "Static", "", IDC_SCAL_LARGHEZZA, 300, 57, 120, 8, 0);
    AggiungiVisibile(m, "Button", "", IDC_SCAL_ANTEPRIMA, 200, 70, 222, 90, BS_GROUPBOX);
    AggiungiVisibile(m, "Static", "Stile", IDC_SCAL_ETICHETTA, 7, 110, 30, 12, 0);
    AggiungiVisibile(m, "ComboBox", "", IDC_SCAL_STILI, 40, 110, 150, 120, WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST);
    // The ids run from 1101 to 1124 and 1125 is the blank's scaling box, so no more than 24 fit.
    // Twelve to a row: i = 13 gives x = 7 + 1 * 35 = 42 and y = 168 + 1 * 20 = 188.
    for (int i = 0; i < 24; ++i)
        AggiungiVisibile(m, "Button", "", IDC_SCAL_PRIMA_MISURA + i, 7 + (i % 12) * 35, 168 + (i / 12) * 20, 33, 16,
                         WS_TABSTOP | BS_AUTOCHECKBOX);
    // Placed on the first size button to begin with; MostraMisure moves it over the button of the
    // reference size.
    AggiungiVisibile(m, "Static", "", IDC_SCAL_NOMERIF, 7, 168, 33, 16, SS_CENTER);
    AggiungiVisibile(m, "Button", "Misura di riferimento", IDC_SCAL_RIFERIMENTO, 7, 212, 100, 14,
                     WS_TABSTOP | BS_AUTOCHECKBOX | BS_PUSHLIKE);
    AggiungiVisibile(m, "Button", "Tutte", IDC_SCAL_TUTTE, 112, 212, 50, 14, WS_TABSTOP | BS_PUSHBUTTON);
    AggiungiVisibile(m, "Button", "Nessuna", IDC_SCAL_NESSUNA, 167, 212, 50, 14, WS_TABSTOP | BS_PUSHBUTTON);
    AggiungiVisibile(m, "Button", "Cancella scalature", IDC_SCAL_CANCELLA, 222, 212, 90, 14, WS_TABSTOP | BS_PUSHBUTTON);
    AggiungiVisibile(m, "Button", "Modifica tabella misure", IDC_SCAL_MODIFICAFILE, 317, 212, 105, 14,
                     WS_TABSTOP | BS_PUSHBUTTON);
    AggiungiVisibile(m, "Static", "", IDC_SCAL_AVVISO, 7, 236, 415, 14, 0);
    AggiungiVisibile(m, "Button", "OK", IDOK, 313, 279, 52, 14, WS_TABSTOP | BS_DEFPUSHBUTTON);
    AggiungiVisibile(m, "Button", "Annulla", IDCANCEL, 370, 279, 52, 14, WS_TABSTOP | BS_PUSHBUTTON);
    return m;
}

// The members of one of the soles data's profiles drawn in the preview.
void DisegnaMembriSuola(CDC* dc, const CScala& scala, const CArrayEnti& membri)
{
    for (INT_PTR i = 0; i < membri.GetSize(); ++i)
        if (CEnte* e = membri[i]) e->Disegna(dc, scala);
}

// The members' extents joined into the rectangle (the first one taken whole).
void UnisciIngombroSuola(const CArrayEnti& membri, CQuadrotto& q, bool& vuoto)
{
    // vuoto belongs to the caller and lives across calls, so several profiles can be joined into
    // one rectangle. Extents of 0 to 10 and then 5 to 20 in x give 0 to 20. A list without members
    // leaves both q and vuoto as they were.
    for (INT_PTR i = 0; i < membri.GetSize(); ++i) {
        const CQuadrotto e = membri[i]->Estensione();
        if (vuoto) {
            q = e;
        } else {
            q.xmin = std::min(q.xmin, e.xmin);
            q.ymin = std::min(q.ymin, e.ymin);
            q.xmax = std::max(q.xmax, e.xmax);
            q.ymax = std::max(q.ymax, e.ymax);
        }
        vuoto = false;
    }
}

} // namespace

BEGIN_MESSAGE_MAP(CDialogoScalaturaSuole, CDialogoBase)
ON_WM_PAINT()
ON_WM_TIMER()
ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CDialogoScalaturaSuole::CDialogoScalaturaSuole(CWnd* pParent) : CDialogoBase(829, pParent)
{
    m_modelloScalatura = ModelloScalatura();
    // The base keeps a pointer to this member, so the template has to stay alive while the dialog
    // runs.
    m_modelloInMemoria = &m_modelloScalatura;
}

CDialogoScalaturaSuole::~CDialogoScalaturaSuole() = default;

// The document is kept by pointer and must outlive the modal loop. The other methods rely on it,
// so open the dialog through this method and not by DoModal alone.
int CDialogoScalaturaSuole::Esegui(CVantrelDoc& documento)
{
    m_documento = &documento;
    return static_cast<int>(DoModal());
}

// Ignored until OnInitDialog sets m_inizializzato, so filling the controls does not mark the
// document.
void CDialogoScalaturaSuole::Modificato()
{
    if (m_documento && m_inizializzato) m_documento->SetModifiedFlag(TRUE);
}

// The item data is an index into the document's layers, not a layer number. The result is null
// without a window, a selection or a document, or when the index lies outside the list.
CLivello* CDialogoScalaturaSuole::LivelloCombo(const CComboLivelli& combo) const
{
    const int sel = combo.GetSafeHwnd() ? combo.GetCurSel() : -1;
    if (sel < 0 || !m_documento) return nullptr;
    const auto i = static_cast<INT_PTR>(combo.GetItemData(sel));
    return i >= 0 && i < m_documento->livelli.GetSize() ? m_documento->livelli[i] : nullptr;
}

// A disabled combo counts as no layer even if it still shows one, so its enabled state must be set
// before PrendiProfilo asks. The result is the layer's own numero, or -1.
int CDialogoScalaturaSuole::NumeroLivello(const CComboLivelli& combo) const
{
    if (!combo.GetSafeHwnd() || !combo.IsWindowEnabled()) return -1;
    const CLivello* l = LivelloCombo(combo);
    return l ? l->numero : -1;
}

// The result points into m_stili, which LeggiFileMisure clears and refills, so it must not be kept
// across that call. Null when no style is selected.
const StileMisure* CDialogoScalaturaSuole::StileScelto() const
{
    const auto* combo = static_cast<const CComboBox*>(GetDlgItem(IDC_SCAL_STILI));
    const int sel = combo ? combo->GetCurSel() : -1;
    if (sel < 0) return nullptr;
    const auto i = static_cast<size_t>(combo->GetItemData(sel));
    return i < m_stili.size() ? &m_stili[i] : nullptr;
}

BOOL CDialogoScalaturaSuole::OnInitDialog()
{
    CDialogoBase::OnInitDialog();
    TraduciDialogo(this);
    CDatiSuole& s = m_documento->datiSuole;
    SetWindowText(m_documento->GetTitle());
    // SetFont does not hand the font over to the control, so both fonts are members and last as
    // long as the controls draw with them.
    m_fontNormale.CreateFont(20, 0, 0, 0, 400, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "MS Sans Serif");
    m_fontGrassetto.CreateFont(20, 0, 0, 0, 700, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "MS Sans Serif");
    for (int i = 0; i < NUMERO_SCALATE; ++i)
        if (CWnd* b = GetDlgItem(IDC_SCAL_PRIMA_MISURA + i)) b->SetFont(&m_fontNormale);
    for (int id : {IDC_SCAL_STILI, IDC_SCAL_ETICHETTA})
        if (CWnd* c = GetDlgItem(id)) c->SetFont(&m_fontNormale);
    for (int id : {IDC_SCAL_NOMERIF, IDC_SCAL_AVVISO})
        if (CWnd* c = GetDlgItem(id)) c->SetFont(&m_fontGrassetto);
    // Until these calls the three objects have no window, and LivelloCombo would answer null for
    // them.
    m_comboLato.SubclassDlgItem(IDC_SCAL_LATO, this);
    m_comboSopra.SubclassDlgItem(IDC_SCAL_SOPRA, this);
    m_comboGrezzo.SubclassDlgItem(IDC_SCAL_GREZZO, this);
    // Opening rebuilds the profiles from their layers without marking the drawing modified.
    m_comboLato.Riempi(&m_documento->livelli, s.livelloProfilo, true, false);
    PrendiProfilo(0, m_comboLato, false);
    if (s.livelloProfiloY >= 0) {
        m_comboSopra.Riempi(&m_documento->livelli, s.livelloProfiloY, true, false);
        CheckDlgButton(IDC_SCAL_CONSOPRA, BST_CHECKED);
        PrendiProfilo(1, m_comboSopra, false);
    } else {
        // No second profile is stored: the list is filled but left unselected and disabled, so
        // NumeroLivello gives -1 until the check box enables it and a layer is chosen.
        m_comboSopra.Riempi(&m_documento->livelli, -1, true, false);
        m_comboSopra.SetCurSel(-1);
        m_comboSopra.EnableWindow(FALSE);
    }
    m_comboGrezzo.Riempi(&m_documento->livelli, s.livelloGrezzo, true, false);
    SetDlgItemText(IDC_SCAL_PRODOTTO, s.prodotto);
    SetDlgItemText(IDC_SCAL_CLIENTE, s.cliente);
    SetDlgItemText(IDC_SCAL_DESCRIZIONE, s.descrizione);
    // A typed number has at most five digits, 99999 being the largest, well inside the int that
    // OnOK reads with atoi.
    static_cast<CEdit*>(GetDlgItem(IDC_SCAL_LIVELLO))->LimitText(5);
    CString t;
    t.Format("%i", s.livelloScalate);
    SetDlgItemText(IDC_SCAL_LIVELLO, t);
    CheckDlgButton(IDC_SCAL_SCALAGREZZO, s.scalaGrezzo ? BST_CHECKED : BST_UNCHECKED);
    CheckRadioButton(IDC_SCAL_DALIVELLO, IDC_SCAL_CALCOLATO, s.profiloGrezzo ? IDC_SCAL_DALIVELLO : IDC_SCAL_CALCOLATO);
    // Needs m_comboGrezzo filled, as it may read the layer from it. It also has to run before
    // m_inizializzato is set, so that the EN_CHANGE sent by writing the height is ignored.
    RadioGrezzo(s.profiloGrezzo);
    m_inizializzato = true;
    LeggiFileMisure();
    // Without a stored reference size the dialog opens in reference mode, which holds OK closed
    // until one is chosen.
    if (s.riferimento < 0) ImpostaModoRiferimento(true);
    AggiornaAvviso();
    return TRUE;
}

// tipo is the index into the table below, so it must be 0, 1 or 2. The layer comes from the combo
// as it stands now, -1 if none. A message from PrendiProfiloSuola is shown only once the dialog is
// open, and the preview is repainted whatever the outcome.
void CDialogoScalaturaSuole::PrendiProfilo(int tipo, CComboLivelli& combo, bool modifica)
{
    static constexpr ProfiloSuola tipi[3] = {ProfiloSuola::Lato, ProfiloSuola::Sopra, ProfiloSuola::Grezzo};
    CString messaggio;
    PrendiProfiloSuola(*m_documento, tipi[tipo], NumeroLivello(combo), messaggio);
    if (modifica) Modificato();
    if (!messaggio.IsEmpty() && m_inizializzato) AfxMessageBox(messaggio, MB_OK | MB_ICONSTOP);
    // The height field follows the data only for a calculated blank. Once the dialog is open,
    // writing it sends EN_CHANGE, and OnCommand stores the shown height and rebuilds the
    // rectangle.
    if (tipo == 0 && !m_documento->datiSuole.profiloGrezzo)
        SetDlgItemText(IDC_SCAL_ALTEZZA, FormattaNumero(m_documento->datiSuole.altezzaGrezzo, true));
    Invalidate();
}

// Switches the source of the blank. The combo is enabled before PrendiProfilo, since NumeroLivello
// gives -1 for a disabled one. For a calculated blank the stored layer number is dropped and the
// rectangle is built instead; only then can the height be typed.
void CDialogoScalaturaSuole::RadioGrezzo(bool daLivello)
{
    CDatiSuole& s = m_documento->datiSuole;
    s.profiloGrezzo = daLivello;
    m_comboGrezzo.EnableWindow(daLivello);
    static_cast<CEdit*>(GetDlgItem(IDC_SCAL_ALTEZZA))->SetReadOnly(daLivello);
    if (daLivello) {
        PrendiProfilo(2, m_comboGrezzo, m_inizializzato);
    } else {
        s.livelloGrezzo = -1;
        CreaGrezzoRettangolare(*m_documento);
        SetDlgItemText(IDC_SCAL_ALTEZZA, FormattaNumero(s.altezzaGrezzo, true));
        Invalidate();
    }
    AggiornaAvviso();
}

// Rebuilds the style list from nothing, at opening and after the sizes file was edited, and then
// selects a style. The call with :: reaches the free function of the same name. Styles that were
// read are listed even when errors were reported.
void CDialogoScalaturaSuole::LeggiFileMisure()
{
    auto* combo = static_cast<CComboBox*>(GetDlgItem(IDC_SCAL_STILI));
    combo->ResetContent();
    m_stili.clear();
    std::vector<ErroreMisure> errori;
    const CString percorso = PercorsoFileMisure();
    ::LeggiFileMisure(percorso, m_stili, errori);
    for (const ErroreMisure& e : errori)
        ::MessageBox(GetSafeHwnd(), e.testo, "ERROR", MB_OK | (e.fatale ? MB_ICONSTOP : MB_ICONEXCLAMATION));
    for (size_t i = 0; i < m_stili.size(); ++i) {
        const int pos = combo->AddString(m_stili[i].nome);
        combo->SetItemData(pos, static_cast<DWORD_PTR>(i));
    }
    combo->EnableWindow(!m_stili.empty());
    if (!m_stili.empty()) {
        CDatiSuole& s = m_documento->datiSuole;
        int scelto = -1;
        // The first entry that begins with the stored name wins, ignoring case: "uomo" finds "UOMO
        // 40", whose first four letters match. An empty stored name takes entry 0.
        for (int i = 0; i < combo->GetCount() && scelto < 0; ++i) {
            CString voce;
            combo->GetLBText(i, voce);
            if (s.nomeMisura.IsEmpty() || voce.Left(s.nomeMisura.GetLength()).CompareNoCase(s.nomeMisura) == 0)
                scelto = i;
        }
        // No entry matches the stored style. The selections are kept by position, so they would
        // carry over to the sizes of the first style, taken in its place; they are cleared first.
        if (scelto < 0) {
            CString testo;
            testo.Format("ATTENTION! The STYLE %s was recently cancelled...", s.nomeMisura.GetString());
            AfxMessageBox(testo, MB_OK | MB_ICONINFORMATION);
            for (RigaScalata& r : s.scalate) r.selezionata = false;
            scelto = 0;
        }
        // SetCurSel sends no CBN_SELCHANGE, so the stored reference size survives; a choice by the
        // user drops it in OnCommand.
        combo->SetCurSel(scelto);
    }
    // Needed with an empty list too: without a style each size button is disabled and blank.
    MostraMisure();
}

// Besides updating the buttons, this writes the chosen style's name, values and labels into the
// soles data, so it must run after each change of style. Without a style the rows keep their
// stored values. The selections are only read.
void CDialogoScalaturaSuole::MostraMisure()
{
    CDatiSuole& s = m_documento->datiSuole;
    const StileMisure* stile = StileScelto();
    if (stile) {
        s.nomeMisura = stile->nome;
        for (int i = 0; i < NUMERO_SCALATE; ++i) {
            s.scalate[i].valore = stile->valori[i];
            s.scalate[i].pollici = stile->pollici[i];
            CopiaTestoLimitato(s.scalate[i].nome, stile->nomi[i], sizeof s.scalate[i].nome);
        }
    }
    CWnd* nomeRif = GetDlgItem(IDC_SCAL_NOMERIF);
    if (m_modoRiferimento) nomeRif->ShowWindow(SW_HIDE);
    for (int i = 0; i < NUMERO_SCALATE; ++i) {
        CWnd* b = GetDlgItem(IDC_SCAL_PRIMA_MISURA + i);
        // A size is usable only if the style gives it a value above zero.
        const bool usabile = stile && stile->valori[i] > 0;
        b->EnableWindow(usabile);
        b->SetWindowText(usabile ? stile->nomi[i] : CString());
        // In reference mode the buttons all show unchecked while the rows keep their selections,
        // which reappear when the mode ends.
        CheckDlgButton(IDC_SCAL_PRIMA_MISURA + i, !m_modoRiferimento && s.scalate[i].selezionata ? BST_CHECKED : BST_UNCHECKED);
        // Outside reference mode the reference size cannot be clicked: its button is hidden and
        // the static takes its place. GetWindowRect gives screen coordinates and MoveWindow wants
        // the dialog's, hence the conversion.
        if (!m_modoRiferimento && i == s.riferimento) {
            b->ShowWindow(SW_HIDE);
            CRect r;
            b->GetWindowRect(&r);
            ScreenToClient(&r);
            nomeRif->MoveWindow(&r);
            nomeRif->SetWindowText(usabile ? stile->nomi[i] : CString());
            nomeRif->ShowWindow(SW_SHOW);
        } else {
            b->ShowWindow(SW_SHOW);
        }
    }
}

// The check box is set here because a click has already flipped it: pressing it with no reference
// chosen unchecks it, and this checks it again. The mode is stored first, since both calls at the
// end read it.
void CDialogoScalaturaSuole::ImpostaModoRiferimento(bool attivo)
{
    m_modoRiferimento = attivo;
    CheckDlgButton(IDC_SCAL_RIFERIMENTO, attivo ? BST_CHECKED : BST_UNCHECKED);
    MostraMisure();
    AggiornaAvviso();
}

// The first missing item decides the text, in the order reference size, profile, blank. OK is open
// only while m_avviso is empty, so call this after a change to the mode, the profiles or the
// source of the blank.
void CDialogoScalaturaSuole::AggiornaAvviso()
{
    const CDatiSuole& s = m_documento->datiSuole;
    m_coloreAvviso = RGB(0, 128, 0);
    if (m_modoRiferimento) {
        m_avviso = "Selezionare la misura di riferimento";
        m_coloreAvviso = RGB(0, 0, 255);
    } else if (s.profili->profilo.GetSize() == 0) {
        m_avviso = "Selezionare il livello del profilo";
    } else if (s.profiloGrezzo && s.profili->grezzo.GetSize() == 0) {
        m_avviso = "Selezionare il livello del grezzo";
    } else {
        m_avviso.Empty();
    }
    if (CWnd* ok = GetDlgItem(IDOK)) ok->EnableWindow(m_avviso.IsEmpty());
    CWnd* avviso = GetDlgItem(IDC_SCAL_AVVISO);
    if (m_avviso.IsEmpty()) {
        avviso->SetWindowText("");
        avviso->ShowWindow(SW_HIDE);
        KillTimer(kTimerAvviso);
    } else {
        avviso->SetWindowText(TraduciTesto(m_avviso));
        avviso->ShowWindow(SW_SHOW);
        m_avvisoVisibile = true;
        // Reusing the id restarts the running timer instead of adding a second one. The text shows
        // for about 300 ms and hides for 300.
        SetTimer(kTimerAvviso, 300);
    }
}

void CDialogoScalaturaSuole::OnTimer(UINT_PTR evento)
{
    // A WM_TIMER already posted can still arrive after KillTimer; the test on the empty text keeps
    // it from showing the hidden warning again.
    if (evento != kTimerAvviso || m_avviso.IsEmpty()) return;
    m_avvisoVisibile = !m_avvisoVisibile;
    GetDlgItem(IDC_SCAL_AVVISO)->ShowWindow(m_avvisoVisibile ? SW_SHOW : SW_HIDE);
}

// Only the warning and the reference name get their own colour; other controls keep what the base
// class answers. The system brush belongs to Windows and must not be deleted.
HBRUSH CDialogoScalaturaSuole::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    HBRUSH pennello = CDialogoBase::OnCtlColor(pDC, pWnd, nCtlColor);
    const int id = pWnd ? pWnd->GetDlgCtrlID() : 0;
    if (pDC && (id == IDC_SCAL_AVVISO || id == IDC_SCAL_NOMERIF)) {
        pDC->SetTextColor(id == IDC_SCAL_AVVISO ? m_coloreAvviso : RGB(0, 0, 255));
        if (!pennello) {
            // A brush makes the colour count; transparent, the dialog's own background stays.
            pDC->SetBkMode(TRANSPARENT);
            pennello = ::GetSysColorBrush(COLOR_BTNFACE);
        }
    }
    return pennello;
}

void CDialogoScalaturaSuole::OnPaint()
{
    // CPaintDC validates the update region, so it is built before the early returns; without it
    // WM_PAINT would keep coming.
    CPaintDC dc(this);
    CWnd* cornice = GetDlgItem(IDC_SCAL_ANTEPRIMA);
    if (!cornice || !m_documento) return;
    CRect r;
    cornice->GetWindowRect(&r);
    ScreenToClient(&r);
    // Keeps the preview inside the group box's frame, with 6 pixels more at the top.
    r.DeflateRect(4, 4);
    r.top += 6;
    const CDatiSuole& s = m_documento->datiSuole;
    const ProfiliSuole& p = *s.profili;
    if (p.profilo.GetSize() == 0 && p.grezzo.GetSize() == 0) {
        dc.FillSolidRect(&r, RGB(0, 0, 0));
        SetDlgItemText(IDC_SCAL_LARGHEZZA, "");
        return;
    }
    // lato covers the side profile alone, because its width is shown at the end; tutto goes on to
    // take in the blank and the second profile. If the side profile has no members, vuoto is still
    // true and the blank's first member replaces the rectangle.
    bool vuoto = true;
    CQuadrotto lato;
    UnisciIngombroSuola(p.profilo, lato, vuoto);
    CQuadrotto tutto = lato;
    UnisciIngombroSuola(p.grezzo, tutto, vuoto);
    UnisciIngombroSuola(p.profiloY, tutto, vuoto);
    // A single point has no extent to scale to, so the rectangle is widened. One with an extent on
    // either axis is left alone.
    if (tutto.xmax - tutto.xmin < 1e-9 && tutto.ymax - tutto.ymin < 1e-9) tutto.AllargaUniforme(1);
    CScala scala;
    scala.ImpostaEstensione(tutto);
    // With a frame 200 pixels wide, r is 192 after the 4 taken from each side and interno is 180,
    // so lines at the edge of the extent stay inside the clip.
    CRect interno = r;
    interno.DeflateRect(6, 6);
    scala.ImpostaFinestra(interno, TRUE);
    DisegnaSfondo(&dc, r, FALSE);
    // RestoreDC undoes the clip to r. The blank is drawn first, so the profiles lie over it.
    const int salvato = dc.SaveDC();
    dc.IntersectClipRect(&r);
    DisegnaMembriSuola(&dc, scala, p.grezzo);
    DisegnaMembriSuola(&dc, scala, p.profilo);
    DisegnaMembriSuola(&dc, scala, p.profiloY);
    dc.RestoreDC(salvato);
    SetDlgItemText(IDC_SCAL_LARGHEZZA, p.profilo.GetSize() ? FormattaNumero(lato.xmax - lato.xmin, true) : CString());
}

BOOL CDialogoScalaturaSuole::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    const UINT codice = HIWORD(wParam);
    CDatiSuole& s = m_documento->datiSuole;
    if (codice == CBN_SELCHANGE) {
        if (id == IDC_SCAL_LATO) PrendiProfilo(0, m_comboLato, true);
        else if (id == IDC_SCAL_SOPRA) PrendiProfilo(1, m_comboSopra, true);
        else if (id == IDC_SCAL_GREZZO) PrendiProfilo(2, m_comboGrezzo, true);
        else if (id == IDC_SCAL_STILI) {
            // The reference is an index into one style's sizes, so a new style drops it and asks
            // again. The early return skips AggiornaAvviso below because the change of mode
            // already calls it.
            s.riferimento = -1;
            Modificato();
            ImpostaModoRiferimento(true);
            return TRUE;
        } else {
            return CDialogoBase::OnCommand(wParam, lParam);
        }
        AggiornaAvviso();
        return TRUE;
    }
    if (codice == EN_CHANGE && id == IDC_SCAL_ALTEZZA) {
        // Writing the field from code lands here too. It is ignored while the dialog is opening
        // and when the blank comes from a layer.
        if (!m_inizializzato || s.profiloGrezzo) return TRUE;
        CString t;
        GetDlgItemText(IDC_SCAL_ALTEZZA, t);
        const double h = TestoInNumero(t);
        // A negative height becomes 0: typing -3 stores 0.
        s.altezzaGrezzo = h < 0 ? 0 : h;
        CreaGrezzoRettangolare(*m_documento);
        Modificato();
        Invalidate();
        AggiornaAvviso();
        return TRUE;
    }
    if (codice != BN_CLICKED) return CDialogoBase::OnCommand(wParam, lParam);
    // Control 1108 is index 7. In reference mode with reference 3, its click deselects row 3,
    // makes 7 the reference, selects row 7 and ends the mode. Otherwise the row just takes over
    // the button's check.
    if (id >= IDC_SCAL_PRIMA_MISURA && id < IDC_SCAL_PRIMA_MISURA + NUMERO_SCALATE) {
        const int i = id - IDC_SCAL_PRIMA_MISURA;
        if (m_modoRiferimento) {
            if (s.riferimento >= 0) s.scalate[s.riferimento].selezionata = false;
            s.riferimento = i;
            s.scalate[i].selezionata = true;
            ImpostaModoRiferimento(false);
        } else {
            s.scalate[i].selezionata = IsDlgButtonChecked(id) == BST_CHECKED;
        }
        Modificato();
        return TRUE;
    }
    switch (id) {
    // Ticking or clearing the box both start without a layer: the selection is emptied first, so
    // PrendiProfilo passes -1, and after ticking the user still has to choose one.
    case IDC_SCAL_CONSOPRA: {
        const bool con = IsDlgButtonChecked(IDC_SCAL_CONSOPRA) == BST_CHECKED;
        m_comboSopra.EnableWindow(con);
        m_comboSopra.SetCurSel(-1);
        s.livelloProfiloY = -1;
        PrendiProfilo(1, m_comboSopra, true);
        AggiornaAvviso();
        return TRUE;
    }
    case IDC_SCAL_DALIVELLO:
    case IDC_SCAL_CALCOLATO:
        RadioGrezzo(id == IDC_SCAL_DALIVELLO);
        Modificato();
        return TRUE;
    case IDC_SCAL_SCALAGREZZO:
        s.scalaGrezzo = IsDlgButtonChecked(IDC_SCAL_SCALAGREZZO) == BST_CHECKED;
        Modificato();
        return TRUE;
    case IDC_SCAL_RIFERIMENTO:
        // Reference mode ends only with a reference chosen.
        ImpostaModoRiferimento(!m_modoRiferimento || s.riferimento < 0);
        return TRUE;
    // Only the rows are changed here; MostraMisure then brings the buttons into line with them.
    case IDC_SCAL_TUTTE:
    case IDC_SCAL_NESSUNA:
        for (RigaScalata& r : s.scalate) r.selezionata = id == IDC_SCAL_TUTTE;
        Modificato();
        MostraMisure();
        return TRUE;
    case IDC_SCAL_CANCELLA:
        if (EliminaLivelliScalature(*m_documento)) MostraMisure();
        return TRUE;
    case IDC_SCAL_MODIFICAFILE: {
        CString messaggio;
        const bool atteso = ModificaFileMisure(messaggio);
        if (!messaggio.IsEmpty()) AfxMessageBox(messaggio, MB_OK | MB_ICONSTOP);
        // Reading again replaces m_stili and looks the style up anew by its stored name, as
        // positions in the file may have changed.
        if (atteso) LeggiFileMisure();
        return TRUE;
    }
    default: return CDialogoBase::OnCommand(wParam, lParam);
    }
}

// The text fields are stored before the grading, so they stay in the document even if it does not
// finish. The dialog closes only on Fatta; any other result leaves it open, and Interrotta also
// repaints the preview.
void CDialogoScalaturaSuole::OnOK()
{
    CDatiSuole& s = m_documento->datiSuole;
    CString t;
    GetDlgItemText(IDC_SCAL_LIVELLO, t);
    s.livelloScalate = std::atoi(t);
    GetDlgItemText(IDC_SCAL_CLIENTE, s.cliente);
    GetDlgItemText(IDC_SCAL_PRODOTTO, s.prodotto);
    GetDlgItemText(IDC_SCAL_DESCRIZIONE, s.descrizione);
    s.scalaGrezzo = IsDlgButtonChecked(IDC_SCAL_SCALAGREZZO) == BST_CHECKED;
    CLivello* lato = LivelloCombo(m_comboLato);
    CLivello* grezzo = LivelloCombo(m_comboGrezzo);
    // Each of the last three arguments is null when nothing is selected in its combo.
    const EsitoScalatura esito = ScalaSuole(*m_documento, StileScelto(), lato, grezzo);
    if (esito == EsitoScalatura::Interrotta) Invalidate();
    if (esito != EsitoScalatura::Fatta) return;
    KillTimer(kTimerAvviso);
    CDialogoBase::OnOK();
}
