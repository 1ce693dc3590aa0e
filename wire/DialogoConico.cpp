/*
 * Runs the wire parameters dialog for a sequence, and the dialog that edits the table of machines.
 * ParametriFilo loads the shared tables, copies the settings of the sequence into the dialog and
 * copies them back only after OK. Inside, formulas are evaluated while they are typed, and the
 * buttons open sub-dialogs that work directly on Tabelle(). Those changes are confirmed or
 * cancelled in the sub-dialog itself, so they stay even if the parameters dialog is then
 * cancelled. Combo and list rows follow the order of the tables, which lets a row number serve as
 * a table index.
 */
#include "wire/DialogoConico.h"

#include <cmath>
#include <cstdlib>

#include "document/CVantrelDoc.h"
#include "document/MessaggiDocumento.h"
#include "geometry/FormatoNumeri.h"
#include "geometry/RegoleNumeriche.h"
#include "geometry/ValutaEspressione.h"
#include "integration/ServiziParametri.h"
#include "integration/Traduzione.h"
#include "platform/core/Hooks.h"
#include "platform/registry/ProfiloApplicazione.h"
#include "platform/resources/CostantiRisorse.h"
#include "platform/resources/ModelloInCodice.h"
#include "platform/ui/CWinApp.h"
#include "platform/ui/Messaggi.h"
#include "ui/filedialogs/DialogoFile.h"
#include "wire/CDialogoSequenzaFilo.h"
#include "wire/DialoghiLavorazione.h"
#include "wire/DialogoPassate.h"
#include "wire/PassiPunto.h"

namespace {
// The message maps use these numbers as literals and have to follow a change made here. The
// machines dialog further down reuses some of them, which is fine because an ID belongs to one
// dialog.
constexpr int IDC_SCELTA_CONICO = 1202, IDC_MACCHINE_CONICO = 1123, IDC_SPESSORE_CONICO = 1135,
              IDC_VALORE_SPESSORE_CONICO = 1143, IDC_OFFSET_CONICO = 1144, IDC_DISTANZA_CONICO = 1137,
              IDC_VALORE_DISTANZA_CONICO = 1107, IDC_OPZIONE_OFFSET_CONICO = 1124, IDC_LIVELLI_CONICO = 1145,
              IDC_POSTO_SUPERIORE_CONICO = 1213, IDC_POSTO_INFERIORE_CONICO = 1214, IDC_ETICHETTA_SUPERIORE_CONICO = 1215,
              IDC_ETICHETTA_INFERIORE_CONICO = 1216, IDC_GENERALE1_CONICO = 1010, IDC_GENERALE2_CONICO = 1236,
              IDC_VALORE_GENERALE_CONICO = 1136, IDC_ANGOLI_CONICO = 1023, IDC_LASTRA_X_CONICO = 1146,
              IDC_LASTRA_Y_CONICO = 1147, IDC_LASTRA_L_CONICO = 1042, IDC_LASTRA_H_CONICO = 1043,
              IDC_PULSANTE_MACCHINE = 3, IDC_PULSANTE_TECNOLOGIE = 4, IDC_PULSANTE_ARCHIVIO = 5;
// Controls of the layer lists made at the placeholders' places.
constexpr UINT IDC_COMBO_SUPERIORE_CONICO = 1313, IDC_COMBO_INFERIORE_CONICO = 1314;
// Owner-drawn, so the rows are painted by the program and not by the system. The style can't be
// set in the template here, because these combos are created at run time in OnInitDialog.
constexpr DWORD STILE_COMBO_LIVELLI_CONICO = WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED;

ModelloDialogo ModelloConico()
{
    ModelloDialogo m = CreaModelloDialogo(CDialogoConico::IDD, "Parametri filo", 300, 232, STILE_DIALOGO_MODALE);
    auto etichetta = [&m](const char* t, int id, int x, int y, int cx = 70) { AggiungiVisibile(m, "Static", t, id, x, y + 2, cx, 8, 0); };
    // The extra style is used for ES_READONLY: those fields show a computed value or the plate and
    // are never read back.
    auto campo = [&m](int id, int x, int y, int cx, DWORD extra = 0) {
        AggiungiVisibile(m, "Edit", "", id, x, y, cx, 12, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL | extra);
    };
    auto spunta = [&m](const char* t, int id, int x, int y, int cx = 120) {
        AggiungiVisibile(m, "Button", t, id, x, y, cx, 10, WS_TABSTOP | BS_AUTOCHECKBOX);
    };
    etichetta("Lavorazione", -1, 7, 7);
    AggiungiVisibile(m, "ComboBox", "", IDC_SCELTA_CONICO, 80, 7, 100, 80, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP);
    etichetta("Macchina", -1, 7, 24);
    AggiungiVisibile(m, "ComboBox", "", IDC_MACCHINE_CONICO, 80, 24, 100, 80, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP);
    etichetta("Spessore", -1, 7, 42);
    campo(IDC_SPESSORE_CONICO, 80, 42, 60);
    campo(IDC_VALORE_SPESSORE_CONICO, 145, 42, 35, ES_READONLY);
    spunta("Offset", IDC_OFFSET_CONICO, 7, 60, 70);
    campo(IDC_DISTANZA_CONICO, 80, 58, 60);
    campo(IDC_VALORE_DISTANZA_CONICO, 145, 58, 35, ES_READONLY);
    spunta("Opzione offset", IDC_OPZIONE_OFFSET_CONICO, 80, 74);
    spunta("Livelli definiti", IDC_LIVELLI_CONICO, 7, 92);
    etichetta("Superiore", IDC_ETICHETTA_SUPERIORE_CONICO, 7, 106);
    // An empty static that only reserves a rectangle; OnInitDialog hides it and creates the layer
    // combo at its place.
    AggiungiVisibile(m, "Static", "", IDC_POSTO_SUPERIORE_CONICO, 80, 106, 100, 12, 0);
    etichetta("Inferiore", IDC_ETICHETTA_INFERIORE_CONICO, 7, 122);
    AggiungiVisibile(m, "Static", "", IDC_POSTO_INFERIORE_CONICO, 80, 122, 100, 12, 0);
    spunta("Opzione generale 1", IDC_GENERALE1_CONICO, 7, 142);
    spunta("Opzione generale 2", IDC_GENERALE2_CONICO, 7, 156);
    etichetta("Valore generale", -1, 7, 170);
    campo(IDC_VALORE_GENERALE_CONICO, 80, 170, 60);
    spunta("Visualizza angoli", IDC_ANGOLI_CONICO, 7, 188);
    etichetta("Lastra", -1, 195, 7, 60);
    const int lastra[] = {IDC_LASTRA_X_CONICO, IDC_LASTRA_Y_CONICO, IDC_LASTRA_L_CONICO, IDC_LASTRA_H_CONICO};
    const char* nomi[] = {"X", "Y", "L", "H"};
    // The four rows sit 16 units apart, at y 22, 38, 54 and 70. The order of the IDs has to match
    // that of the labels.
    for (int i = 0; i < 4; ++i) {
        etichetta(nomi[i], -1, 195, 22 + 16 * i, 10);
        campo(lastra[i], 208, 22 + 16 * i, 80, ES_READONLY);
    }
    AggiungiVisibile(m, "Button", "Macchine", IDC_PULSANTE_MACCHINE, 208, 110, 80, 14, WS_TABSTOP | BS_PUSHBUTTON);
    AggiungiVisibile(m, "Button", "Tecnologie", IDC_PULSANTE_TECNOLOGIE, 208, 128, 80, 14, WS_TABSTOP | BS_PUSHBUTTON);
    AggiungiVisibile(m, "Button", "Lavorazioni", IDC_PULSANTE_ARCHIVIO, 208, 146, 80, 14, WS_TABSTOP | BS_PUSHBUTTON);
    AggiungiVisibile(m, "Button", "OK", IDOK, 183, 210, 50, 14, WS_TABSTOP | BS_DEFPUSHBUTTON);
    AggiungiVisibile(m, "Button", "Annulla", IDCANCEL, 238, 210, 50, 14, WS_TABSTOP | BS_PUSHBUTTON);
    return m;
}

bool SpuntatoConico(const CWnd& d, int id) { return d.IsDlgButtonChecked(id) == BST_CHECKED; }

void AbilitaConico(CWnd& d, int id, bool si)
{
    if (CWnd* w = d.GetDlgItem(id)) w->EnableWindow(si);
}
} // namespace

BEGIN_MESSAGE_MAP(CDialogoConico, CDialogoBase)
    ON_EN_CHANGE(1135, OnCambioSpessore)
    ON_EN_CHANGE(1137, OnCambioOffset)
    ON_BN_CLICKED(1144, OnOffset)
    ON_BN_CLICKED(1145, OnLivelli)
    ON_BN_CLICKED(3, OnMacchine)
    ON_BN_CLICKED(4, OnTecnologie)
    ON_BN_CLICKED(5, OnArchivio)
END_MESSAGE_MAP()

CDialogoConico::CDialogoConico(CWnd* pParent) : CDialogoBase(IDD, pParent)
{
    InitModalIndirect(ModelloConico(), pParent);
}

bool CDialogoConico::Valuta(int idFormula, int idValore, double* valore)
{
    CString testo;
    GetDlgItemText(idFormula, testo);
    double v = 0;
    const bool valida = ValutaEspressione(testo, &v, false, SeparatoreDecimale());
    SetDlgItemText(idValore, valida ? FormattaNumero(v, true) : CString("???"));
    if (valida && valore) *valore = v;
    return valida;
}

void CDialogoConico::RiempiMacchine(const CMacchinaFilo* scelta)
{
    SendDlgItemMessage(IDC_MACCHINE_CONICO, CB_RESETCONTENT, 0, 0);
    const TabelleFilo& t = Tabelle();
    // Two candidates are collected in one pass: the row of the given record, found by address, and
    // the first row whose name is the current machine. The record wins. If it is at row 2 and the
    // current machine at row 0, row 2 is selected; without a record it is row 0.
    int indice = -1, corrente = -1;
    for (size_t i = 0; i < t.macchine.size(); ++i) {
        SendDlgItemMessage(IDC_MACCHINE_CONICO, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t.macchine[i]->nome.GetString()));
        if (scelta && t.macchine[i].get() == scelta) indice = static_cast<int>(i);
        if (corrente < 0 && t.macchine[i]->nome == t.macchinaCorrente) corrente = static_cast<int>(i);
    }
    // If neither candidate was found, the index is -1, which CB_SETCURSEL takes as no selection.
    SendDlgItemMessage(IDC_MACCHINE_CONICO, CB_SETCURSEL, static_cast<WPARAM>(indice >= 0 ? indice : corrente), 0);
}

void CDialogoConico::Abilita()
{
    const bool offset = SpuntatoConico(*this, IDC_OFFSET_CONICO);
    AbilitaConico(*this, IDC_DISTANZA_CONICO, offset);
    AbilitaConico(*this, IDC_OPZIONE_OFFSET_CONICO, offset);
    if (CWnd* w = GetDlgItem(IDC_VALORE_DISTANZA_CONICO)) w->ShowWindow(offset ? SW_SHOW : SW_HIDE);
    const bool livelli = SpuntatoConico(*this, IDC_LIVELLI_CONICO);
    for (int id : {IDC_ETICHETTA_SUPERIORE_CONICO, IDC_ETICHETTA_INFERIORE_CONICO}) AbilitaConico(*this, id, livelli);
    // Creating a layer combo can fail or be skipped, so its window is tested first.
    for (CComboLivelli* c : {&comboSuperiore, &comboInferiore})
        if (c->m_hWnd) c->EnableWindow(livelli);
}

BOOL CDialogoConico::OnInitDialog()
{
    CDialogoBase::OnInitDialog();
    SetDlgItemText(IDC_SPESSORE_CONICO, testoSpessore);
    SetDlgItemText(IDC_DISTANZA_CONICO, testoOffset);
    // The results are shown from the start; the null target leaves spessore and distanzaOffset
    // alone until OK.
    Valuta(IDC_SPESSORE_CONICO, IDC_VALORE_SPESSORE_CONICO, nullptr);
    Valuta(IDC_DISTANZA_CONICO, IDC_VALORE_DISTANZA_CONICO, nullptr);
    CheckDlgButton(IDC_OFFSET_CONICO, offsetAbilitato ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_OPZIONE_OFFSET_CONICO, opzioneOffset ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_LIVELLI_CONICO, livelliDefiniti ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_GENERALE1_CONICO, opzioneGenerale1 ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_GENERALE2_CONICO, opzioneGenerale2 ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_ANGOLI_CONICO, visualizzaAngoli ? BST_CHECKED : BST_UNCHECKED);
    CString t;
    t.Format("%.15g", valoreGenerale);
    SetDlgItemText(IDC_VALORE_GENERALE_CONICO, t);

    // The layer lists where the placeholders are.
    const struct
    {
        int posto;
        UINT id;
        CComboLivelli* combo;
        int numero;
    } liste[] = {{IDC_POSTO_SUPERIORE_CONICO, IDC_COMBO_SUPERIORE_CONICO, &comboSuperiore, numeroSuperiore},
                 {IDC_POSTO_INFERIORE_CONICO, IDC_COMBO_INFERIORE_CONICO, &comboInferiore, numeroInferiore}};
    for (const auto& l : liste) {
        CWnd* posto = GetDlgItem(l.posto);
        if (!posto) continue;
        CRect r;
        // GetWindowRect answers in screen coordinates, while Create expects the client coordinates
        // of the parent, hence the conversion.
        posto->GetWindowRect(&r);
        ScreenToClient(&r);
        posto->ShowWindow(SW_HIDE);
        // The layers come from the document, so without one the combo exists but stays empty, and
        // OnOK then has no layer to take from it.
        if (l.combo->Create(STILE_COMBO_LIVELLI_CONICO, r, this, l.id) && documento)
            l.combo->Riempi(&documento->livelli, l.numero, true, false);
    }

    // Without a document or a plate the four fields stay empty. Width and height are absolute
    // differences: xmin -10 and xmax 40 give 50, whichever way round the two are stored.
    if (CQuadrotto lastra; documento && documento->RettangoloLastra(lastra)) {
        SetDlgItemText(IDC_LASTRA_X_CONICO, FormattaNumero(lastra.xmin, true));
        SetDlgItemText(IDC_LASTRA_Y_CONICO, FormattaNumero(lastra.ymin, true));
        SetDlgItemText(IDC_LASTRA_L_CONICO, FormattaNumero(std::fabs(lastra.xmax - lastra.xmin), true));
        SetDlgItemText(IDC_LASTRA_H_CONICO, FormattaNumero(std::fabs(lastra.ymax - lastra.ymin), true));
    }
    // No record is passed, so the name in macchinaCorrente decides; ParametriFilo sets it to the
    // machine of the sequence just before opening.
    RiempiMacchine();
    // The row number is the value of sceltaLavorazione, from 0 for "Nessuno" to 4 for "Finitura in
    // coda". A reordered list would change the meaning of stored values.
    for (const char* scelta : {"Nessuno", "Pezzo", "Pezzo con riprese", "Tecnologia", "Finitura in coda"}) {
        const CString testo = TraduciTesto(scelta);
        SendDlgItemMessage(IDC_SCELTA_CONICO, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(testo.GetString()));
    }
    SendDlgItemMessage(IDC_SCELTA_CONICO, CB_SETCURSEL, static_cast<WPARAM>(sceltaLavorazione), 0);
    // Has to come after the check boxes are set and the layer combos created, because it reads the
    // former and switches the latter.
    Abilita();
    TraduciDialogo(this);
    return TRUE;
}

// Valuta writes only to the result field, so handling a change of the formula doesn't trigger
// another one.
void CDialogoConico::OnCambioSpessore() { Valuta(IDC_SPESSORE_CONICO, IDC_VALORE_SPESSORE_CONICO, nullptr); }

void CDialogoConico::OnCambioOffset() { Valuta(IDC_DISTANZA_CONICO, IDC_VALORE_DISTANZA_CONICO, nullptr); }

void CDialogoConico::OnOffset()
{
    // The distance field has to be enabled before it is activated on the next line.
    Abilita();
    if (SpuntatoConico(*this, IDC_OFFSET_CONICO)) AttivaControllo(IDC_DISTANZA_CONICO);
}

void CDialogoConico::OnLivelli() { Abilita(); }

void CDialogoConico::OnMacchine()
{
    // The machine shown before, followed by its record through renames; a machine just made
    // takes its place, so that the user sees it without opening the list.
    const auto& tabella = Tabelle().macchine;
    const auto i = SendDlgItemMessage(IDC_MACCHINE_CONICO, CB_GETCURSEL, 0, 0);
    // The address is kept instead of the row or the name, since both may change in the machines
    // dialog. An index outside the table gives null.
    const CMacchinaFilo* prima = i >= 0 && static_cast<size_t>(i) < tabella.size() ? tabella[static_cast<size_t>(i)].get() : nullptr;
    CDialogoMacchineFilo macchine(this);
    // RiempiMacchine compares the address with the table entries and doesn't read through it.
    // After Cancel the combo isn't refilled: the table is put back with the same machines in the
    // same order, so the rows still fit.
    if (macchine.DoModal() == IDOK) RiempiMacchine(macchine.nuova ? macchine.nuova : prima);
}

void CDialogoConico::OnTecnologie()
{
    CDialogoPassate passate(this);
    // The pass list gets the shared table itself; the file is written only after its OK. The same
    // table is the source for passes added to a machining.
    if (passate.Modifica(Tabelle().tecnologie) == IDOK) SalvaTecnologieFilo(PercorsoTabellaFilo("VishelP.dat", true));
}

void CDialogoConico::OnArchivio()
{
    CDialogoArchivioLavorazioni archivio(this);
    archivio.nomePreselezionato = Tabelle().lavorazioneCorrente;
    // The library opens in edit mode, which is its default. Only the name of the choice is kept,
    // because a later Cancel of the library replaces the records and would leave a pointer
    // dangling.
    if (archivio.DoModal() == IDOK && archivio.scelta) Tabelle().lavorazioneCorrente = archivio.scelta->nome;
}

// Checks come first and each failure returns without EndDialog, so the dialog stays open for
// correction. The opener reads the members only after IDOK, so values already set by a failed
// attempt have no effect.
void CDialogoConico::OnOK()
{
    const bool livelli = SpuntatoConico(*this, IDC_LIVELLI_CONICO);
    CLivello* superiore = comboSuperiore.m_hWnd ? comboSuperiore.LivelloScelto() : nullptr;
    CLivello* inferiore = comboInferiore.m_hWnd ? comboInferiore.LivelloScelto() : nullptr;
    // Equal layers are refused only while the levels box is checked. Two empty choices also
    // compare equal, which is why superiore is tested for null.
    if (livelli && superiore && superiore == inferiore) {
        MessaggioDaIdPredefinito(62728, "I livelli dei profili superiore/inferiore devono essere diversi.", MB_OK);
        return;
    }
    // A formula that is no number is refused, never taken as 0.
    const bool offset = SpuntatoConico(*this, IDC_OFFSET_CONICO);
    if (!Valuta(IDC_SPESSORE_CONICO, IDC_VALORE_SPESSORE_CONICO, &spessore)) {
        MessageBeep(MB_ICONEXCLAMATION);
        AttivaControllo(IDC_SPESSORE_CONICO);
        return;
    }
    // Valuta stands on the left of && so that it runs even when the offset is off: a valid
    // distance is stored in either case. An invalid one blocks OK only while the offset is on;
    // otherwise distanzaOffset is left as it was.
    if (!Valuta(IDC_DISTANZA_CONICO, IDC_VALORE_DISTANZA_CONICO, &distanzaOffset) && offset) {
        MessageBeep(MB_ICONEXCLAMATION);
        AttivaControllo(IDC_DISTANZA_CONICO);
        return;
    }
    GetDlgItemText(IDC_SPESSORE_CONICO, testoSpessore);
    GetDlgItemText(IDC_DISTANZA_CONICO, testoOffset);
    livelliDefiniti = livelli;
    livelloSuperiore = superiore;
    livelloInferiore = inferiore;
    // Remembers the level settings in the application profile, when there is one. A layer without
    // a choice isn't written, so its earlier number remains.
    if (CProfiloApplicazione* profilo = ProfiloApplicazione()) {
        profilo->WriteProfileInt("Filo", "LayerDef", livelli ? 1 : 0);
        if (inferiore) profilo->WriteProfileInt("Filo", "LayerInf", inferiore->numero);
        if (superiore) profilo->WriteProfileInt("Filo", "LayerSup", superiore->numero);
    }
    CString macchina;
    GetDlgItemText(IDC_MACCHINE_CONICO, macchina);
    // The row is also the index in the table of machines, and ParametriFilo uses it that way. With
    // no selection it is -1 and the current machine name is left alone.
    macchinaScelta = static_cast<int>(SendDlgItemMessage(IDC_MACCHINE_CONICO, CB_GETCURSEL, 0, 0));
    if (macchinaScelta >= 0) Tabelle().macchinaCorrente = macchina;
    // CB_ERR is -1 and becomes 0 here, so a combo without a choice counts as "Nessuno".
    sceltaLavorazione = std::max(0, static_cast<int>(SendDlgItemMessage(IDC_SCELTA_CONICO, CB_GETCURSEL, 0, 0)));
    offsetAbilitato = offset;
    opzioneOffset = SpuntatoConico(*this, IDC_OPZIONE_OFFSET_CONICO);
    opzioneGenerale1 = SpuntatoConico(*this, IDC_GENERALE1_CONICO);
    opzioneGenerale2 = SpuntatoConico(*this, IDC_GENERALE2_CONICO);
    visualizzaAngoli = SpuntatoConico(*this, IDC_ANGOLI_CONICO);
    CString t;
    GetDlgItemText(IDC_VALORE_GENERALE_CONICO, t);
    // This field is a plain number, not a formula: a comma is turned into a point, and text that
    // is no number gives 0.
    t.Replace(',', '.');
    valoreGenerale = std::atof(t);
    EndDialog(IDOK);
}

bool CDialogoSequenzaFilo::ParametriFilo()
{
    // The tables have to be loaded before the dialog opens, because its machine combo is filled
    // from them.
    CaricaTabelleFilo();
    // The sequence dialog may not have a window at this moment; the main window is then the
    // parent.
    CDialogoConico d(m_hWnd ? this : AfxGetMainWnd());
    d.documento = documento;
    // The dialog starts from the stored numbers. A formula typed in an earlier run isn't kept,
    // only its result.
    d.testoSpessore = FormattaNumero(spessore, true);
    d.testoOffset = FormattaNumero(distanzaOffset, true);
    d.offsetAbilitato = offsetAbilitato;
    d.opzioneOffset = opzioneOffset;
    d.livelliDefiniti = livelliDefiniti != 0;
    d.numeroSuperiore = numeroSuperiore;
    d.numeroInferiore = numeroInferiore;
    d.sceltaLavorazione = strategia;
    // The general names of the dialog stand for fields of the sequence: option 1 is
    // divisioneProporzionale, option 2 attacchiOffset, and the general value lunghezzaAttacco. The
    // copy back below has to use the same pairs.
    d.opzioneGenerale1 = divisioneProporzionale != 0;
    d.opzioneGenerale2 = attacchiOffset != 0;
    d.valoreGenerale = lunghezzaAttacco;
    d.visualizzaAngoli = visualizzaAngoli;
    // Set after CaricaTabelleFilo and before DoModal, since RiempiMacchine looks this name up to
    // select the row.
    Tabelle().macchinaCorrente = macchina.nome;
    if (d.DoModal() != IDOK) return false;
    spessore = d.spessore;
    distanzaOffset = d.distanzaOffset;
    offsetAbilitato = d.offsetAbilitato;
    opzioneOffset = d.opzioneOffset;
    livelliDefiniti = d.livelliDefiniti ? 1 : 0;
    // A null layer means that nothing was chosen, and the number already in the sequence is kept.
    if (d.livelloSuperiore) numeroSuperiore = d.livelloSuperiore->numero;
    if (d.livelloInferiore) numeroInferiore = d.livelloInferiore->numero;
    divisioneProporzionale = d.opzioneGenerale1 ? 1 : 0;
    attacchiOffset = d.opzioneGenerale2 ? 1 : 0;
    lunghezzaAttacco = d.valoreGenerale;
    strategia = d.sceltaLavorazione;
    visualizzaAngoli = d.visualizzaAngoli;
    const auto& macchine = Tabelle().macchine;
    // The sequence takes over the content of the machine instead of a pointer, because table
    // entries can be deleted or replaced later. With no row chosen it keeps the machine it had.
    if (d.macchinaScelta >= 0 && d.macchinaScelta < static_cast<int>(macchine.size()))
        macchina.Copia(*macchine[static_cast<size_t>(d.macchinaScelta)]);
    // Set after each OK, without checking whether a value really changed.
    if (documento) documento->ImpostaModificaSistema(true);
    return true;
}

// The machines dialog.

namespace {
constexpr int IDC_ELENCO_MACCHINE = 1000, IDC_NOME_MACCHINA = 1219, IDC_PROGRAMMA_MACCHINA = 1086,
              IDC_SFOGLIA_MACCHINA = 1084, IDC_OPZIONE1_MACCHINA = 1101, IDC_OPZIONE2_MACCHINA = 1102,
              IDC_OPZIONE3_MACCHINA = 1103, IDC_VALORE1_MACCHINA = 1135, IDC_VALORE2_MACCHINA = 1220,
              IDC_VALORE3_MACCHINA = 1221, IDC_TOLLERANZA_MACCHINA = 1222, IDC_MINIMA_MACCHINA = 1223,
              IDC_FORMATO_MACCHINA = 1224, IDC_NUOVA_MACCHINA = 1165, IDC_ELIMINA_MACCHINA = 1167;
// Memorizza, Mostra and the labels in ModelloMacchine go through this array by index. The order is
// value 1, 2, 3, minimum length, chord tolerance, and it has to be the same in all four places.
constexpr int DOPPI_MACCHINA[] = {IDC_VALORE1_MACCHINA, IDC_VALORE2_MACCHINA, IDC_VALORE3_MACCHINA,
                                  IDC_MINIMA_MACCHINA, IDC_TOLLERANZA_MACCHINA};
constexpr int SPUNTE_MACCHINA[] = {IDC_OPZIONE1_MACCHINA, IDC_OPZIONE2_MACCHINA, IDC_OPZIONE3_MACCHINA};

ModelloDialogo ModelloMacchine()
{
    ModelloDialogo m = CreaModelloDialogo(CDialogoMacchineFilo::IDD, "Macchine", 300, 200, STILE_DIALOGO_MODALE);
    AggiungiVisibile(m, "ListBox", "", IDC_ELENCO_MACCHINE, 7, 7, 90, 160, WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY);
    auto etichetta = [&m](const char* t, int x, int y) { AggiungiVisibile(m, "Static", t, -1, x, y + 2, 70, 8, 0); };
    auto campo = [&m](int id, int x, int y, int cx) {
        AggiungiVisibile(m, "Edit", "", id, x, y, cx, 12, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL);
    };
    etichetta("Nome", 104, 7);
    campo(IDC_NOME_MACCHINA, 176, 7, 115);
    etichetta("Post-processor", 104, 23);
    campo(IDC_PROGRAMMA_MACCHINA, 176, 23, 95);
    AggiungiVisibile(m, "Button", "...", IDC_SFOGLIA_MACCHINA, 274, 23, 17, 12, WS_TABSTOP | BS_PUSHBUTTON);
    etichetta("Formato", 104, 39);
    AggiungiVisibile(m, "ComboBox", "", IDC_FORMATO_MACCHINA, 176, 39, 115, 80, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP);
    const char* nomi[] = {"Valore 1", "Valore 2", "Valore 3", "Lunghezza minima", "Tolleranza corda"};
    // Five rows from y 56 to 116; the three check boxes below stand side by side at x 104, 166 and
    // 228.
    for (int i = 0; i < 5; ++i) {
        etichetta(nomi[i], 104, 56 + 15 * i);
        campo(DOPPI_MACCHINA[i], 176, 56 + 15 * i, 60);
    }
    const char* opzioni[] = {"Opzione 1", "Opzione 2", "Opzione 3"};
    for (int i = 0; i < 3; ++i)
        AggiungiVisibile(m, "Button", opzioni[i], SPUNTE_MACCHINA[i], 104 + 62 * i, 135, 60, 10, WS_TABSTOP | BS_AUTOCHECKBOX);
    AggiungiVisibile(m, "Button", "Nuova", IDC_NUOVA_MACCHINA, 7, 172, 43, 14, WS_TABSTOP | BS_PUSHBUTTON);
    AggiungiVisibile(m, "Button", "Elimina", IDC_ELIMINA_MACCHINA, 54, 172, 43, 14, WS_TABSTOP | BS_PUSHBUTTON);
    AggiungiVisibile(m, "Button", "OK", IDOK, 186, 172, 50, 14, WS_TABSTOP | BS_DEFPUSHBUTTON);
    AggiungiVisibile(m, "Button", "Annulla", IDCANCEL, 241, 172, 50, 14, WS_TABSTOP | BS_PUSHBUTTON);
    return m;
}
} // namespace

// As above, the literals repeat the IDC_ constants: 1165 new, 1000 list, 1167 delete, 1084 browse.
BEGIN_MESSAGE_MAP(CDialogoMacchineFilo, CDialogoBase)
    ON_BN_CLICKED(1165, OnNuova)
    ON_LBN_SELCHANGE(1000, OnSelezione)
    ON_BN_CLICKED(1167, OnElimina)
    ON_BN_CLICKED(1084, OnSfoglia)
END_MESSAGE_MAP()

CDialogoMacchineFilo::CDialogoMacchineFilo(CWnd* pParent) : CDialogoBase(IDD, pParent)
{
    InitModalIndirect(ModelloMacchine(), pParent);
}

int CDialogoMacchineFilo::Selezionata() const
{
    return static_cast<int>(SendDlgItemMessage(IDC_ELENCO_MACCHINE, LB_GETCURSEL, 0, 0));
}

BOOL CDialogoMacchineFilo::OnInitDialog()
{
    CDialogoBase::OnInitDialog();
    // The copies are made before anything can be edited, because the dialog changes the shared
    // table directly; OnCancel puts them back.
    m_copia.clear();
    for (const auto& m : Tabelle().macchine) {
        m_copia.push_back(std::make_unique<CMacchinaFilo>(*m));
        SendDlgItemMessage(IDC_ELENCO_MACCHINE, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(m->nome.GetString()));
    }
    // The row number is what the formato field stores, so "Complesso" is 0 and "Solo punti" is 1.
    // The combo isn't sorted, and new entries belong at the end.
    for (const char* f : {"Complesso", "Solo punti", "FANUC", "AGIE", "JAPAX"}) {
        const CString t = TraduciTesto(f);
        SendDlgItemMessage(IDC_FORMATO_MACCHINA, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t.GetString()));
    }
    // No row is selected at opening, so this call only greys the fields until the user picks a
    // machine.
    OnSelezione();
    TraduciDialogo(this);
    return TRUE;
}

void CDialogoMacchineFilo::Memorizza(int i)
{
    auto& macchine = Tabelle().macchine;
    if (i < 0 || i >= static_cast<int>(macchine.size())) return;
    CMacchinaFilo& m = *macchine[static_cast<size_t>(i)];
    // A refused name leaves the old one in the record while the other controls are still stored.
    PrendiNomeFilo(*this, IDC_NOME_MACCHINA, m.nome);
    GetDlgItemText(IDC_PROGRAMMA_MACCHINA, m.programma);
    bool* opzioni[] = {&m.opzione1, &m.opzione2, &m.opzione3};
    for (int k = 0; k < 3; ++k) *opzioni[k] = IsDlgButtonChecked(SPUNTE_MACCHINA[k]) == BST_CHECKED;
    double* doppi[] = {&m.valore1, &m.valore2, &m.valore3, &m.lunghezzaMinima, &m.tolleranzaCorda};
    for (int k = 0; k < 5; ++k) {
        CString t;
        GetDlgItemText(DOPPI_MACCHINA[k], t);
        t.Replace(',', '.');
        *doppi[k] = std::atof(t);
    }
    const int formato = static_cast<int>(SendDlgItemMessage(IDC_FORMATO_MACCHINA, CB_GETCURSEL, 0, 0));
    // Without a selected row the format of the record is kept, so a value that has no row in the
    // combo isn't overwritten.
    if (formato >= 0) m.formato = formato;
    // Delete and insert at the same index show a new name and keep rows and table aligned. The
    // selection of the row is lost, which SeguiSceltaFilo repairs when it is the caller.
    SendDlgItemMessage(IDC_ELENCO_MACCHINE, LB_DELETESTRING, static_cast<WPARAM>(i), 0);
    SendDlgItemMessage(IDC_ELENCO_MACCHINE, LB_INSERTSTRING, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(m.nome.GetString()));
}

void CDialogoMacchineFilo::Mostra()
{
    auto& macchine = Tabelle().macchine;
    // The index comes from SeguiSceltaFilo. With -1 the texts of the last machine stay visible,
    // but the controls are disabled.
    const int i = m_precedente;
    const bool scelta = i >= 0 && i < static_cast<int>(macchine.size());
    if (scelta) {
        const CMacchinaFilo& m = *macchine[static_cast<size_t>(i)];
        SetDlgItemText(IDC_NOME_MACCHINA, m.nome);
        SetDlgItemText(IDC_PROGRAMMA_MACCHINA, m.programma);
        const bool opzioni[] = {m.opzione1, m.opzione2, m.opzione3};
        for (int k = 0; k < 3; ++k) CheckDlgButton(SPUNTE_MACCHINA[k], opzioni[k] ? BST_CHECKED : BST_UNCHECKED);
        const double doppi[] = {m.valore1, m.valore2, m.valore3, m.lunghezzaMinima, m.tolleranzaCorda};
        for (int k = 0; k < 5; ++k) {
            CString t;
            t.Format("%.15g", doppi[k]);
            SetDlgItemText(DOPPI_MACCHINA[k], t);
        }
        SendDlgItemMessage(IDC_FORMATO_MACCHINA, CB_SETCURSEL, static_cast<WPARAM>(m.formato), 0);
    }
    for (int id : {IDC_NOME_MACCHINA, IDC_FORMATO_MACCHINA, IDC_VALORE1_MACCHINA, IDC_MINIMA_MACCHINA,
                   IDC_TOLLERANZA_MACCHINA, IDC_VALORE2_MACCHINA, IDC_VALORE3_MACCHINA, IDC_OPZIONE1_MACCHINA,
                   IDC_OPZIONE2_MACCHINA, IDC_OPZIONE3_MACCHINA, IDC_PROGRAMMA_MACCHINA, IDC_SFOGLIA_MACCHINA,
                   IDC_ELIMINA_MACCHINA})
        if (CWnd* w = GetDlgItem(id)) w->EnableWindow(scelta);
}

void CDialogoMacchineFilo::OnSelezione()
{
    // The earlier machine is stored by Memorizza before the new one is shown, so moving through
    // the list keeps the edits without a separate button.
    if (SeguiSceltaFilo(*this, IDC_ELENCO_MACCHINE, m_precedente, m_inSelezione, [this](int k) { Memorizza(k); })) Mostra();
}

void CDialogoMacchineFilo::OnNuova()
{
    const CString nome = NomeNuovoFilo(*this, IDC_ELENCO_MACCHINE, NomePassoFilo(62729, "Macchina"), m_contatore);
    Tabelle().macchine.push_back(std::make_unique<CMacchinaFilo>(nome));
    // The address stays valid when the vector grows, since it holds owning pointers and the
    // records themselves don't move. If several machines are made, the last one is what the opener
    // selects.
    nuova = Tabelle().macchine.back().get();
    const int i = static_cast<int>(SendDlgItemMessage(IDC_ELENCO_MACCHINE, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(nome.GetString())));
    // The new record is already in the table, so OnSelezione first stores the earlier machine and
    // then shows this one under the same index as its row.
    SendDlgItemMessage(IDC_ELENCO_MACCHINE, LB_SETCURSEL, static_cast<WPARAM>(i), 0);
    OnSelezione();
}

void CDialogoMacchineFilo::OnElimina()
{
    auto& macchine = Tabelle().macchine;
    const int i = Selezionata();
    if (i < 0 || i >= static_cast<int>(macchine.size())) return;
    CString testo;
    testo.Format(NomePassoFilo(62730, "Confermate l'eliminazione della macchina \"%s\"?"),
                 macchine[static_cast<size_t>(i)]->nome.GetString());
    if (AfxMessageBox(testo, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    // Cleared before the record is destroyed, so that the opener never receives its address.
    if (macchine[static_cast<size_t>(i)].get() == nuova) nuova = nullptr;
    macchine.erase(macchine.begin() + i);
    SendDlgItemMessage(IDC_ELENCO_MACCHINE, LB_DELETESTRING, static_cast<WPARAM>(i), 0);
    // Prevents the controls of the deleted machine from being stored into the one that has moved
    // to its index, and lets the empty selection disable the fields.
    m_precedente = -1;
    OnSelezione();
}

void CDialogoMacchineFilo::OnSfoglia()
{
    CString programma;
    GetDlgItemText(IDC_PROGRAMMA_MACCHINA, programma);
    // Every file is offered: a post-processor on this system need not end in ".exe".
    CDialogoFile dialogo(TRUE, ".EXE", programma, OFN_HIDEREADONLY, "Post-Processor (*.*)|*.*||", this);
    CString cartella;
    if (programma.IsEmpty()) {
        cartella = LeggiPercorsoPostProc();
    } else {
        // Takes the last separator of either kind, and a missing one counts as -1. For
        // "C:\post/x.exe" the index is 7 and the folder "C:\post/". A bare file name has no
        // folder, and the dialog then keeps its default.
        const int barra = std::max(programma.ReverseFind('/'), programma.ReverseFind('\\'));
        if (barra >= 0) cartella = programma.Left(barra + 1);
    }
    // The structure keeps just the pointer, so cartella has to stay alive and unchanged until
    // DoModal returns.
    if (!cartella.IsEmpty()) dialogo.m_ofn.lpstrInitialDir = cartella.GetString();
    if (dialogo.DoModal() != IDOK) return;
    // Changes only the control; the record takes the path when Memorizza runs, at a change of
    // selection or at OK.
    SetDlgItemText(IDC_PROGRAMMA_MACCHINA, dialogo.GetPathName());
}

void CDialogoMacchineFilo::OnOK()
{
    // Stores the machine on display, which no change of selection has stored yet. With no
    // selection the index is -1 and nothing is stored, but the table is still written.
    Memorizza(Selezionata());
    SalvaMacchineFilo(PercorsoTabellaFilo("VishelM.dat", true));
    EndDialog(IDOK);
}

void CDialogoMacchineFilo::OnCancel()
{
    // The list as it was at opening, whatever the file holds.
    Tabelle().macchine = std::move(m_copia);
    m_copia.clear();
    // The restored table consists of copies, so the record this pointed to has been destroyed
    // along with the edited list.
    nuova = nullptr;
    EndDialog(IDCANCEL);
}
