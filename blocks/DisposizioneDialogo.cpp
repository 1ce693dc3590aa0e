/*
 * Lets the user set up an arrangement and see it computed while the dialog is open.
 * ImpostaDisposizione fills in the defaults of a new arrangement and runs the dialog; the handlers
 * then write each change straight into the caller's CDisposizione and call Calcola, which waits a
 * second after typing and runs at once after a button. Calcola hands over to CalcolaDisposizione,
 * which rebuilds the working block and path in m_lavoro, and then redraws the previews. Two flags
 * steer this: m_bAggiornamento mutes the change handlers while the code itself fills the fields,
 * and m_bBlocco keeps an existing arrangement from being computed while the dialog is set up.
 */
#include "blocks/DisposizioneDialogo.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "geometry/CPenna.h"
#include "geometry/CScala.h"
#include "geometry/FormatoNumeri.h"
#include "geometry/ProfiloApplicazione.h"
#include "geometry/RegoleNumeriche.h"
#include "geometry/ValutaEspressione.h"
#include "integration/Traduzione.h"
#include "platform/registry/ProfiloApplicazione.h"
#include "platform/resources/IdStandard.h"
#include "platform/resources/ModelliRisorse.h"
#include "platform/ui/CListCtrl.h"
#include "platform/resources/ModelloInCodice.h"
#include "ui/finestre/PosizioneFinestra.h"
#include "integration/Sfondo.h"

namespace {
// The profile section of the four remembered choices; the window position is saved under its own
// name below.
const char SEZIONE[] = "DisposizioneBlocchi";
const char POSIZIONE[] = "BlocchiWindow";
// Milliseconds without a further change before the copies are computed.
constexpr UINT PERIODO_CALCOLO = 1000;
// Below this the step counts as not set, and choosing a block fills it with the block's width.
constexpr double QUASI_ZERO_DIALOGO = 0.0002;

constexpr DWORD CAMPO = WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;
constexpr DWORD VALORE = WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL | ES_READONLY;
// A radio button drawn as a push button; Windows clears the others of its group when one is
// pressed.
constexpr DWORD SPINTO = WS_VISIBLE | WS_TABSTOP | BS_AUTORADIOBUTTON | BS_PUSHLIKE;
constexpr DWORD RADIO = WS_VISIBLE | WS_TABSTOP | BS_AUTORADIOBUTTON;
constexpr DWORD INTERRUTTORE = WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX | BS_PUSHLIKE;
constexpr DWORD ETICHETTA = WS_VISIBLE;

// Builds the dialog template in code, in dialog units. The order of the calls matters: it is the
// tab order, and a radio group runs from one WS_GROUP control to the next.
ModelloDialogo ModelloDisponiBlocchi()
{
    ModelloDialogo m = CreaModelloDialogo(IDD_DISPONI_BLOCCHI, "Disponi blocchi", 430, 300,
                                          WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | DS_CENTER);
    m.AggiungiControllo("SysListView32", "", IDC_DISP_LISTA, 7, 7, 110, 262,
                        WS_VISIBLE | WS_BORDER | WS_TABSTOP | LVS_LIST | LVS_SINGLESEL | LVS_SHOWSELALWAYS);
    m.AggiungiControllo("Static", "", IDC_DISP_ANTEPRIMA, 124, 7, 200, 110, WS_VISIBLE | SS_BLACKFRAME);
    m.AggiungiControllo("Static", "", IDC_DISP_ANTEPRIMA_BLOCCO, 330, 7, 93, 80, WS_VISIBLE | SS_BLACKFRAME);
    m.AggiungiControllo("Static", "<DIMENSIONI BLOCCO>", IDC_DISP_DIMENSIONI, 330, 90, 93, 10, ETICHETTA);
    // One row for each numeric field: label, edit box and read-only result. The rows are 16 units
    // apart, from y 124 to 172.
    const struct
    {
        const char* testo;
        int etichetta, campo, valore;
    } numeri[] = {{"Offset", IDC_DISP_OFFSET_ETICHETTA, IDC_DISP_OFFSET, IDC_DISP_OFFSET_VALORE},
                  {"Accorcia l'inizio", IDC_DISP_INIZIO_ETICHETTA, IDC_DISP_INIZIO, IDC_DISP_INIZIO_VALORE},
                  {"Accorcia la fine", IDC_DISP_FINE_ETICHETTA, IDC_DISP_FINE, IDC_DISP_FINE_VALORE},
                  {"Angolo iniziale", IDC_DISP_ANGOLO_ETICHETTA, IDC_DISP_ANGOLO, IDC_DISP_ANGOLO_VALORE}};
    int y = 124;
    for (const auto& n : numeri) {
        m.AggiungiControllo("Static", n.testo, n.etichetta, 124, y + 2, 60, 8, ETICHETTA);
        m.AggiungiControllo("Edit", "", n.campo, 186, y, 60, 13, CAMPO);
        m.AggiungiControllo("Edit", "", n.valore, 250, y, 45, 13, VALORE);
        y += 16;
    }
    m.AggiungiControllo("Button", "Interno", IDC_DISP_INTERNO, 300, 124, 40, 13, SPINTO | WS_GROUP);
    m.AggiungiControllo("Button", "Centro", IDC_DISP_CENTRO, 342, 124, 40, 13, SPINTO);
    m.AggiungiControllo("Button", "Esterno", IDC_DISP_ESTERNO, 384, 124, 40, 13, SPINTO);
    m.AggiungiControllo("Button", "<<<", IDC_DISP_ORARIO, 300, 140, 60, 13, SPINTO | WS_GROUP);
    m.AggiungiControllo("Button", ">>>", IDC_DISP_ANTIORARIO, 364, 140, 60, 13, SPINTO);
    m.AggiungiControllo("Button", "Fisso", IDC_DISP_FISSO, 300, 156, 60, 13, SPINTO | WS_GROUP);
    m.AggiungiControllo("Button", "Perpendicolare", IDC_DISP_PERPENDICOLARE, 364, 156, 60, 13, SPINTO);
    // These two are independent switches, not alternatives. Their WS_GROUP also closes the group
    // of the orientation buttons before them.
    m.AggiungiControllo("Button", "^", IDC_DISP_SALVA_INIZIO, 300, 172, 60, 13, INTERRUTTORE | WS_GROUP);
    m.AggiungiControllo("Button", "^", IDC_DISP_SALVA_FINE, 364, 172, 60, 13, INTERRUTTORE);
    const struct
    {
        const char* testo;
        int radio, campo, valore;
    } modi[] = {{"N\xB0 ripetizioni", IDC_DISP_MODO_CONTEGGIO, IDC_DISP_CONTEGGIO, IDC_DISP_CONTEGGIO_VALORE},
                {"Sovrapposizione", IDC_DISP_MODO_SOVRAPPOSIZIONE, IDC_DISP_SOVRAPPOSIZIONE,
                 IDC_DISP_SOVRAPPOSIZIONE_VALORE},
                {"Passo", IDC_DISP_MODO_PASSO, IDC_DISP_PASSO, IDC_DISP_PASSO_VALORE}};
    y = 192;
    for (const auto& n : modi) {
        // Only the first row, at y 192, opens a group, so the three modes exclude one another.
        // Moving the start of the rows means changing this test too.
        m.AggiungiControllo("Button", n.testo, n.radio, 124, y, 70, 12, RADIO | (y == 192 ? WS_GROUP : 0));
        m.AggiungiControllo("Edit", "", n.campo, 196, y, 60, 13, CAMPO);
        m.AggiungiControllo("Edit", "", n.valore, 260, y, 45, 13, VALORE);
        y += 16;
    }
    m.AggiungiControllo("Static", "Nome", IDC_DISP_NOME_ETICHETTA, 124, 256, 30, 8, ETICHETTA);
    m.AggiungiControllo("Edit", "", IDC_DISP_NOME, 156, 254, 150, 13, CAMPO);
    m.AggiungiControllo("Button", "OK", IDOK, 316, 279, 50, 14, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON);
    m.AggiungiControllo("Button", "Annulla", IDCANCEL, 373, 279, 50, 14, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON);
    return m;
}

int LeggiImpostazione(const char* chiave, int predefinito)
{
    return LeggiProfiloIntero(SEZIONE, chiave, predefinito);
}

// Without an application profile nothing is stored, and the next reading gives the default.
void ScriviImpostazione(const char* chiave, int valore)
{
    if (CProfiloApplicazione* p = ProfiloApplicazione()) p->WriteProfileInt(SEZIONE, chiave, valore);
}

CString Numero(double v) { return FormattaNumero(v, true); }
} // namespace

// The button ranges need consecutive control ids: the side buttons from IDC_DISP_INTERNO to
// IDC_DISP_ESTERNO must enclose IDC_DISP_CENTRO, and the modes run from count to step. The ranges
// of a single id are there because OnCambioNumero needs the id, which ON_EN_CHANGE does not pass.
BEGIN_MESSAGE_MAP(CDialogoDisponiBlocchi, CDialogoBase)
    ON_WM_TIMER()
    ON_WM_PAINT()
    ON_WM_SIZE()
    ON_WM_DESTROY()
    ON_CONTROL_RANGE(EN_CHANGE, IDC_DISP_OFFSET, IDC_DISP_OFFSET, OnCambioNumero)
    ON_CONTROL_RANGE(EN_CHANGE, IDC_DISP_INIZIO, IDC_DISP_INIZIO, OnCambioNumero)
    ON_CONTROL_RANGE(EN_CHANGE, IDC_DISP_FINE, IDC_DISP_FINE, OnCambioNumero)
    ON_CONTROL_RANGE(EN_CHANGE, IDC_DISP_SOVRAPPOSIZIONE, IDC_DISP_SOVRAPPOSIZIONE, OnCambioNumero)
    ON_CONTROL_RANGE(EN_CHANGE, IDC_DISP_PASSO, IDC_DISP_PASSO, OnCambioNumero)
    ON_EN_CHANGE(IDC_DISP_ANGOLO, OnCambioAngolo)
    ON_EN_CHANGE(IDC_DISP_CONTEGGIO, OnCambioConteggio)
    ON_EN_CHANGE(IDC_DISP_NOME, OnCambioNome)
    ON_CONTROL_RANGE(BN_CLICKED, IDC_DISP_INTERNO, IDC_DISP_ESTERNO, OnLato)
    ON_CONTROL_RANGE(BN_CLICKED, IDC_DISP_ORARIO, IDC_DISP_ANTIORARIO, OnDirezione)
    ON_CONTROL_RANGE(BN_CLICKED, IDC_DISP_FISSO, IDC_DISP_PERPENDICOLARE, OnOrientamento)
    ON_CONTROL_RANGE(BN_CLICKED, IDC_DISP_MODO_CONTEGGIO, IDC_DISP_MODO_PASSO, OnModo)
    ON_CONTROL_RANGE(BN_CLICKED, IDC_DISP_SALVA_INIZIO, IDC_DISP_SALVA_FINE, OnSalva)
    ON_NOTIFY(LVN_ITEMCHANGED, IDC_DISP_LISTA, OnSceltaBlocco)
END_MESSAGE_MAP()

CDialogoDisponiBlocchi::CDialogoDisponiBlocchi(CWnd* pParent) : CDialogoBase(IDD_DISPONI_BLOCCHI, pParent)
{
    InitModalIndirect(ModelloDisponiBlocchi(), pParent);
}

CDialogoDisponiBlocchi::~CDialogoDisponiBlocchi()
{
    // The list object is created in OnInitDialog and owned by the dialog.
    delete m_pLista;
}

// Runs the dialog on the caller's arrangement and answers IDOK or IDCANCEL; a null arrangement is
// answered with IDCANCEL at once. The fields and copies change while the dialog is open and
// cancelling does not put them back here; only the name and the remembered choices wait for OK.
// The block pointers must stay valid until the return.
INT_PTR CDialogoDisponiBlocchi::ImpostaDisposizione(CDisposizione* disposizione, int numeroBlocchi, CBlocco** blocchi)
{
    if (!disposizione) return IDCANCEL;
    m_pDisposizione = disposizione;
    m_nBlocchi = blocchi ? std::max(numeroBlocchi, 0) : 0;
    m_pBlocchi = blocchi;
    CDisposizione& d = *disposizione;
    m_sNome = d.nome;
    // The kind of path: closed, several entities, or a single one. OnInitDialog tests the 774 of a
    // closed path again to choose its labels.
    m_nIcona = d.percorso.Chiuso ? 774 : d.percorso.GetSize() > 1 ? 773 : 772;
    // An arrangement without copies is a new one and takes defaults; one with copies keeps its
    // stored values. The block is prepared first because the default step is its width after the
    // turn: a block 40 wide and 20 high, not turned, starts with step 40, copies edge to edge, and
    // offset 10, half its height.
    if (d.ContaEnti() == 0) {
        ImpostaLatoDisposizione(d);
        PreparaBloccoDisposizione(d, m_lavoro);
        if (m_lavoro.blocco) d.passo = m_lavoro.blocco->Estensione().Larghezza();
        d.offset = d.bloccoContenuto.Estensione().Altezza() / 2;
        d.orientamentoFisso = LeggiImpostazione("AngoloFisso", 0) != 0;
        const int modo = LeggiImpostazione("TipoComando", DISPOSIZIONE_PASSO);
        // A stored value that is not one of the modes falls back to the step.
        d.modo = modo == DISPOSIZIONE_CONTEGGIO || modo == DISPOSIZIONE_SOVRAPPOSIZIONE ? modo : DISPOSIZIONE_PASSO;
        d.salvaInizio = LeggiImpostazione("SalvaInizio", 0) != 0;
        d.salvaFine = LeggiImpostazione("SalvaFine", 0) != 0;
    }
    const INT_PTR risultato = CDialogoBase::DoModal();
    // The origin marks were only borrowed for the list.
    for (int i = 0; i < m_nBlocchi; ++i)
        if (m_pBlocchi[i]) m_pBlocchi[i]->marca = 0;
    // The choices become the defaults of the next new arrangement only when the dialog is
    // confirmed.
    if (risultato == IDOK) {
        ScriviImpostazione("AngoloFisso", d.orientamentoFisso ? 1 : 0);
        ScriviImpostazione("TipoComando", d.modo);
        ScriviImpostazione("SalvaInizio", d.salvaInizio ? 1 : 0);
        ScriviImpostazione("SalvaFine", d.salvaFine ? 1 : 0);
        // A comma in the name becomes a space: "A,B" is stored as "A B".
        m_sNome.Replace(',', ' ');
        d.nome = m_sNome;
    }
    return risultato;
}

// Makes the off-screen bitmap of one preview at the present size of its frame. precedente is the
// bitmap the device context held before, and being non-null it also tells the drawing code that
// the preview is ready.
void CDialogoDisponiBlocchi::CreaAnteprima(int idFrame, CDC& dc, CBitmap& bmp, CBitmap*& precedente, CRect& rettangolo)
{
    CWnd* frame = GetDlgItem(idFrame);
    if (!frame) return;
    // The old bitmap must be selected back first, since GDI cannot delete one that is still
    // selected into a device context.
    if (precedente) {
        dc.SelectObject(precedente);
        precedente = nullptr;
        bmp.DeleteObject();
        dc.DeleteDC();
    }
    frame->GetClientRect(&rettangolo);
    // A frame squeezed to nothing leaves precedente null, and the drawing of that preview is
    // skipped until a later call succeeds.
    if (rettangolo.Width() <= 0 || rettangolo.Height() <= 0) return;
    CClientDC schermo(frame);
    if (dc.CreateCompatibleDC(&schermo) && bmp.CreateCompatibleBitmap(&schermo, rettangolo.Width(), rettangolo.Height()))
        precedente = dc.SelectObject(&bmp);
}

// Order matters here: the m_bBlocco flag is set before the fields are filled and the list
// selection is made, and it is released only at the end, because both of those steps can reach
// Calcola.
BOOL CDialogoDisponiBlocchi::OnInitDialog()
{
    CDialogoBase::OnInitDialog();
    TraduciDialogo(this);
    CDisposizione& d = *m_pDisposizione;
    // On a closed path the side is inside or outside and the direction clockwise or not; on an
    // open one they are left or right and backwards or forwards. The closed path also loses the
    // fields for its ends, which PreparaPercorsoDisposizione ignores.
    if (m_nIcona == 774) {
        SetDlgItemText(IDC_DISP_INTERNO, TraduciTesto("Interno"));
        SetDlgItemText(IDC_DISP_ESTERNO, TraduciTesto("Esterno"));
        SetDlgItemText(IDC_DISP_ORARIO, TraduciTesto("Orario"));
        SetDlgItemText(IDC_DISP_ANTIORARIO, TraduciTesto("Antiorario"));
        for (int id : {IDC_DISP_INIZIO_ETICHETTA, IDC_DISP_INIZIO, IDC_DISP_INIZIO_VALORE, IDC_DISP_FINE_ETICHETTA,
                       IDC_DISP_FINE, IDC_DISP_FINE_VALORE, IDC_DISP_SALVA_INIZIO, IDC_DISP_SALVA_FINE})
            if (CWnd* w = GetDlgItem(id)) w->ShowWindow(SW_HIDE);
    } else {
        SetDlgItemText(IDC_DISP_INTERNO, "SX");
        SetDlgItemText(IDC_DISP_ESTERNO, "DX");
        SetDlgItemText(IDC_DISP_ORARIO, "<<<");
        SetDlgItemText(IDC_DISP_ANTIORARIO, ">>>");
    }
    // With several entities each one gets its own count from its length, so a single number of
    // copies is not offered.
    if (d.percorso.GetSize() > 1)
        for (int id : {IDC_DISP_MODO_CONTEGGIO, IDC_DISP_CONTEGGIO, IDC_DISP_CONTEGGIO_VALORE})
            if (CWnd* w = GetDlgItem(id)) w->ShowWindow(SW_HIDE);

    // Until the first control is added here OnSize returns early, so sizing messages sent while
    // the window is being created do nothing to the layout.
    m_layout.Inizializza(this);
    m_layout.AggiungiControllo(IDOK, LAYOUT_DESTRA | LAYOUT_BASSO);
    m_layout.AggiungiControllo(IDCANCEL, LAYOUT_DESTRA | LAYOUT_BASSO);
    m_layout.AggiungiControllo(IDC_DISP_LISTA, LAYOUT_ALTEZZA);
    m_layout.AggiungiControllo(IDC_DISP_ANTEPRIMA, LAYOUT_LARGHEZZA | LAYOUT_ALTEZZA);
    m_layout.AggiungiControllo(IDC_DISP_NOME, LAYOUT_BASSO | LAYOUT_LARGHEZZA);
    m_layout.AggiungiControllo(IDC_DISP_NOME_ETICHETTA, LAYOUT_BASSO);

    // An existing arrangement keeps its copies until the user changes something.
    m_bBlocco = d.ContaEnti() > 0;
    // OK stays disabled until a computation has run or the name has been changed.
    if (m_bBlocco)
        if (CWnd* ok = GetDlgItem(IDOK)) ok->EnableWindow(FALSE);
    AggiornaControlli(true);
    // Setting the text of an edit box sends EN_CHANGE at once, and the flag makes OnCambioNome
    // ignore it.
    m_bAggiornamento = true;
    SetDlgItemText(IDC_DISP_NOME, m_sNome);
    SendDlgItemMessage(IDC_DISP_NOME, EM_LIMITTEXT, 255);
    m_bAggiornamento = false;
    RipristinaPosizioneFinestra(this, POSIZIONE, TRUE);

    m_pLista = new CListCtrl;
    m_pLista->SubclassDlgItem(IDC_DISP_LISTA, this);
    int selezionare = -1;
    for (int i = 0; i < m_nBlocchi; ++i) {
        CBlocco* b = m_pBlocchi[i];
        if (!b) continue;
        const int immagine = b->marca == 12 ? 12 : b->marca == 8 ? 10 : b->marca == 4 ? 8 : 6;
        // The row carries the index into m_pBlocchi as its data, because null pointers are skipped
        // and row numbers can then differ from array positions.
        const int voce = m_pLista->InsertItem(LVIF_TEXT | LVIF_PARAM | LVIF_IMAGE, m_pLista->GetItemCount(), b->nome, 0,
                                              0, immagine, static_cast<LPARAM>(i));
        // The first block whose name matches, ignoring case, is the one selected.
        if (selezionare < 0 && b->nome.CompareNoCase(d.bloccoContenuto.nome) == 0) selezionare = voce;
    }
    // This sends LVN_ITEMCHANGED straight away. For a new arrangement OnSceltaBlocco then copies
    // the block and sets the offset; for an existing one m_bBlocco makes it return.
    if (selezionare >= 0) m_pLista->SetItemState(selezionare, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);

    CreaAnteprima(IDC_DISP_ANTEPRIMA, m_dcDisposizione, m_bmpDisposizione, m_pPrecedenteDisposizione, m_rcDisposizione);
    CreaAnteprima(IDC_DISP_ANTEPRIMA_BLOCCO, m_dcBlocco, m_bmpBlocco, m_pPrecedenteBlocco, m_rcBlocco);
    // The block may already be there, from ImpostaDisposizione or from the selection just made.
    // The path comes second because its ends are shortened by the block's lengths.
    if (!m_lavoro.blocco) PreparaBlocco();
    if (!m_lavoro.percorso) PreparaPercorso();
    DisegnaAnteprime(true, true);
    m_bBlocco = false;
    return TRUE;
}

void CDialogoDisponiBlocchi::PreparaBlocco()
{
    if (m_pDisposizione) PreparaBloccoDisposizione(*m_pDisposizione, m_lavoro);
}

void CDialogoDisponiBlocchi::PreparaPercorso()
{
    if (m_pDisposizione) PreparaPercorsoDisposizione(*m_pDisposizione, m_lavoro);
}

// With differisci true it only restarts the timer, so digits typed within a second of each other
// lead to one computation after the last. With false it computes now, refreshes the controls and
// previews and enables OK.
void CDialogoDisponiBlocchi::Calcola(bool differisci)
{
    if (differisci) {
        // Setting up an existing arrangement changes nothing by itself.
        if (m_bBlocco) return;
        // Restarting the timer on each change is what makes the wait count from the last one.
        KillTimer(TIMER_DISPOSIZIONE);
        SetTimer(TIMER_DISPOSIZIONE, PERIODO_CALCOLO, nullptr);
        // OnOK looks at this flag to finish a computation that is still waiting.
        m_bCalcoloInSospeso = true;
        return;
    }
    if (m_bBlocco || !m_pDisposizione) return;
    m_bCalcoloInSospeso = false;
    CDisposizione& d = *m_pDisposizione;
    // With several path entities the fields keep what the user typed.
    CalcolaDisposizione(d, m_lavoro);
    // The edit boxes are left alone, so what the user is typing is not replaced; the results go to
    // the read-only boxes. A requested step of 30 on a single entity 100 long stays in its field
    // while the box beside it shows 25.
    AggiornaControlli(false);
    CString t;
    t.Format("%d", d.conteggio);
    SetDlgItemText(IDC_DISP_CONTEGGIO_VALORE, t);
    SetDlgItemText(IDC_DISP_SOVRAPPOSIZIONE_VALORE, Numero(d.sovrapposizione));
    SetDlgItemText(IDC_DISP_PASSO_VALORE, Numero(d.passo));
    DisegnaAnteprime(true, true);
    if (CWnd* ok = GetDlgItem(IDOK)) ok->EnableWindow(TRUE);
}

void CDialogoDisponiBlocchi::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == TIMER_DISPOSIZIONE) {
        // A Windows timer repeats until it is killed, and here it must fire once.
        KillTimer(TIMER_DISPOSIZIONE);
        Calcola(false);
    }
    CDialogoBase::OnTimer(nIDEvent);
}

bool CDialogoDisponiBlocchi::LeggiCampo(int idCampo, int idValore, double& valore)
{
    CString testo;
    GetDlgItemText(idCampo, testo);
    double v = 0;
    if (!ValutaEspressione(testo, &v, false, SeparatoreDecimale()) || !std::isfinite(v)) {
        SetDlgItemText(idValore, "???");
        return false;
    }
    valore = v;
    SetDlgItemText(idValore, Numero(v));
    return true;
}

// Both boxes get the same text. The caller must hold m_bAggiornamento, or the change handler would
// read the value back and schedule a computation.
void CDialogoDisponiBlocchi::ScriviCampo(int idCampo, int idValore, const CString& testo)
{
    SetDlgItemText(idCampo, testo);
    SetDlgItemText(idValore, testo);
}

// One handler for the five plain numbers; the id chooses the member that LeggiCampo fills. After
// unreadable text the computation is still scheduled, with the last good value.
void CDialogoDisponiBlocchi::OnCambioNumero(UINT id)
{
    if (m_bAggiornamento || !m_pDisposizione) return;
    CDisposizione& d = *m_pDisposizione;
    switch (id) {
    case IDC_DISP_OFFSET: LeggiCampo(id, IDC_DISP_OFFSET_VALORE, d.offset); break;
    case IDC_DISP_INIZIO: LeggiCampo(id, IDC_DISP_INIZIO_VALORE, d.accorciaInizio); break;
    case IDC_DISP_FINE: LeggiCampo(id, IDC_DISP_FINE_VALORE, d.accorciaFine); break;
    case IDC_DISP_SOVRAPPOSIZIONE: LeggiCampo(id, IDC_DISP_SOVRAPPOSIZIONE_VALORE, d.sovrapposizione); break;
    case IDC_DISP_PASSO: LeggiCampo(id, IDC_DISP_PASSO_VALORE, d.passo); break;
    default: return;
    }
    Calcola(true);
}

void CDialogoDisponiBlocchi::OnCambioAngolo()
{
    if (m_bAggiornamento || !m_pDisposizione) return;
    // The turned block is rebuilt at once so that its small preview follows the typing; the copies
    // wait for the timer.
    if (LeggiCampo(IDC_DISP_ANGOLO, IDC_DISP_ANGOLO_VALORE, m_pDisposizione->angoloIniziale)) {
        PreparaBlocco();
        DisegnaAnteprime(false, true);
    }
    Calcola(true);
}

void CDialogoDisponiBlocchi::OnCambioConteggio()
{
    if (m_bAggiornamento || !m_pDisposizione) return;
    double v = 0;
    if (LeggiCampo(IDC_DISP_CONTEGGIO, IDC_DISP_CONTEGGIO_VALORE, v))
        m_pDisposizione->conteggio = static_cast<int>(std::clamp(std::round(v), -1.0e9, 1.0e9));
    Calcola(true);
}

// The name does not affect the copies, so nothing is computed. If there are copies already, a new
// name alone is enough to enable OK.
void CDialogoDisponiBlocchi::OnCambioNome()
{
    if (m_bAggiornamento || !m_pDisposizione) return;
    GetDlgItemText(IDC_DISP_NOME, m_sNome);
    if (m_pDisposizione->ContaEnti() > 0)
        if (CWnd* ok = GetDlgItem(IDOK)) ok->EnableWindow(TRUE);
}

// A click is a finished choice, unlike a keystroke, so the copies are computed without waiting.
void CDialogoDisponiBlocchi::OnLato(UINT id)
{
    m_pDisposizione->lato = id == IDC_DISP_INTERNO ? 1 : id == IDC_DISP_CENTRO ? 0 : -1;
    AggiornaControlli(false);
    Calcola(false);
}

void CDialogoDisponiBlocchi::OnDirezione(UINT id)
{
    CDisposizione& d = *m_pDisposizione;
    const int voluta = id == IDC_DISP_ORARIO ? 1 : -1;
    // Reversing an open path swaps its left and right, so lato changes sign to keep the copies on
    // the same side of the drawing. On a closed path inside stays inside, and lato is left as it
    // is.
    if (d.direzione != voluta) {
        d.percorso.Inverti(false);
        if (!d.percorso.Chiuso) d.lato = -d.lato;
    }
    d.direzione = voluta;
    AggiornaControlli(false);
    Calcola(false);
}

void CDialogoDisponiBlocchi::OnOrientamento(UINT id)
{
    m_pDisposizione->orientamentoFisso = id == IDC_DISP_FISSO;
    AggiornaControlli(false);
    Calcola(false);
}

void CDialogoDisponiBlocchi::OnModo(UINT id)
{
    CDisposizione& d = *m_pDisposizione;
    // The mode is the distance of the button from the first one, so the three ids must follow the
    // order of the DISPOSIZIONE constants: the third button gives 2, the step.
    d.modo = static_cast<int>(id) - IDC_DISP_MODO_CONTEGGIO;
    AggiornaControlli(false);
    // The field of the new mode starts from the value now held in the arrangement: after a
    // computation that placed 5 copies on a single entity, changing to the count shows 5. The flag
    // keeps this text from scheduling a second computation.
    m_bAggiornamento = true;
    int campo = IDC_DISP_PASSO;
    CString t;
    if (d.modo == DISPOSIZIONE_CONTEGGIO) {
        t.Format("%d", d.conteggio);
        campo = IDC_DISP_CONTEGGIO;
    } else if (d.modo == DISPOSIZIONE_SOVRAPPOSIZIONE) {
        t = Numero(d.sovrapposizione);
        campo = IDC_DISP_SOVRAPPOSIZIONE;
    } else {
        t = Numero(d.passo);
    }
    SetDlgItemText(campo, t);
    m_bAggiornamento = false;
    // AggiornaControlli has already shown this field and hidden those of the other modes.
    AttivaControllo(campo);
    Calcola(false);
}

void CDialogoDisponiBlocchi::OnSalva(UINT id)
{
    // The button toggles itself before the click is reported, so this reads the new state.
    const bool acceso = IsDlgButtonChecked(id) != 0;
    if (id == IDC_DISP_SALVA_INIZIO)
        m_pDisposizione->salvaInizio = acceso;
    else
        m_pDisposizione->salvaFine = acceso;
    Calcola(false);
}

void CDialogoDisponiBlocchi::OnSceltaBlocco(NMHDR* nm, LRESULT* risultato)
{
    *risultato = 0;
    const auto* v = reinterpret_cast<const NMLISTVIEW*>(nm);
    // The list also reports lost selections and focus changes; only an item that has just become
    // selected counts as a choice.
    if (!v || !(v->uNewState & LVIS_SELECTED) || (v->uOldState & LVIS_SELECTED) || !m_pDisposizione) return;
    // The list showing an existing arrangement's own block is no choice of the user's: its offset
    // stays as it was set.
    if (m_bBlocco) return;
    CDisposizione& d = *m_pDisposizione;
    const LPARAM indice = v->lParam;
    if (indice >= 0 && indice < m_nBlocchi && m_pBlocchi[indice]) {
        // The arrangement takes its own copy, so clearing the flag and the mark leaves the block
        // in the list untouched. The copy is a plain contained block, hence the disposizione flag
        // is dropped even if the chosen one was an arrangement.
        d.bloccoContenuto.Copia(*m_pBlocchi[indice]);
        d.bloccoContenuto.disposizione = false;
        d.bloccoContenuto.marca = 0;
        // Each choice sets the offset anew to half the block's height, replacing a typed one.
        d.offset = d.bloccoContenuto.Estensione().Altezza() / 2;
        m_bAggiornamento = true;
        ScriviCampo(IDC_DISP_OFFSET, IDC_DISP_OFFSET_VALORE, Numero(d.offset));
        m_bAggiornamento = false;
        PreparaBlocco();
        // The step is filled in only when there is none yet, so a step the user has set survives a
        // change of block. PreparaBlocco comes first because the width is that of the turned
        // block.
        if (m_lavoro.blocco && d.passo < QUASI_ZERO_DIALOGO) {
            d.passo = m_lavoro.blocco->Estensione().Larghezza();
            m_bAggiornamento = true;
            ScriviCampo(IDC_DISP_PASSO, IDC_DISP_PASSO_VALORE, Numero(d.passo));
            m_bAggiornamento = false;
        }
    }
    AggiornaControlli(false);
    DisegnaAnteprime(false, true);
    Calcola(true);
}

// Brings the buttons, and the visible and enabled state of the fields, in line with the
// arrangement. scriviTesti also rewrites the edit boxes, which OnInitDialog alone asks for; the
// other callers pass false so as not to disturb the typing.
void CDialogoDisponiBlocchi::AggiornaControlli(bool scriviTesti)
{
    if (!m_pDisposizione) return;
    const CDisposizione& d = *m_pDisposizione;
    CheckRadioButton(IDC_DISP_INTERNO, IDC_DISP_ESTERNO,
                     d.lato > 0 ? IDC_DISP_INTERNO : d.lato < 0 ? IDC_DISP_ESTERNO : IDC_DISP_CENTRO);
    CheckRadioButton(IDC_DISP_ORARIO, IDC_DISP_ANTIORARIO, d.direzione < 0 ? IDC_DISP_ANTIORARIO : IDC_DISP_ORARIO);
    CheckRadioButton(IDC_DISP_FISSO, IDC_DISP_PERPENDICOLARE,
                     d.orientamentoFisso ? IDC_DISP_FISSO : IDC_DISP_PERPENDICOLARE);
    // A mode outside 0 to 2 is clamped for the button only; d.modo itself is not changed.
    CheckRadioButton(IDC_DISP_MODO_CONTEGGIO, IDC_DISP_MODO_PASSO,
                     IDC_DISP_MODO_CONTEGGIO + std::clamp(d.modo, 0, 2));
    CheckDlgButton(IDC_DISP_SALVA_INIZIO, d.salvaInizio ? 1 : 0);
    CheckDlgButton(IDC_DISP_SALVA_FINE, d.salvaFine ? 1 : 0);
    // With the copies on the path itself lato is 0 and cancels the offset, so its fields are
    // disabled.
    for (int id : {IDC_DISP_OFFSET, IDC_DISP_OFFSET_VALORE, IDC_DISP_OFFSET_ETICHETTA})
        if (CWnd* w = GetDlgItem(id)) w->EnableWindow(d.lato != 0);
    const struct
    {
        int modo, campo, valore;
    } modi[] = {{DISPOSIZIONE_CONTEGGIO, IDC_DISP_CONTEGGIO, IDC_DISP_CONTEGGIO_VALORE},
                {DISPOSIZIONE_SOVRAPPOSIZIONE, IDC_DISP_SOVRAPPOSIZIONE, IDC_DISP_SOVRAPPOSIZIONE_VALORE},
                {DISPOSIZIONE_PASSO, IDC_DISP_PASSO, IDC_DISP_PASSO_VALORE}};
    const bool nascondiConteggio = d.percorso.GetSize() > 1;
    for (const auto& m : modi) {
        // Only the field of the current mode is shown. The result boxes stay visible and are
        // merely disabled, since all three values are computed in each mode.
        const bool attivo = m.modo == d.modo && !(nascondiConteggio && m.modo == DISPOSIZIONE_CONTEGGIO);
        if (CWnd* w = GetDlgItem(m.campo)) w->ShowWindow(attivo ? SW_SHOW : SW_HIDE);
        if (CWnd* w = GetDlgItem(m.valore)) w->EnableWindow(attivo);
    }
    if (!scriviTesti) return;
    m_bAggiornamento = true;
    ScriviCampo(IDC_DISP_ANGOLO, IDC_DISP_ANGOLO_VALORE, FormattaAngolo(d.angoloIniziale, false));
    ScriviCampo(IDC_DISP_OFFSET, IDC_DISP_OFFSET_VALORE, Numero(d.offset));
    ScriviCampo(IDC_DISP_INIZIO, IDC_DISP_INIZIO_VALORE, Numero(d.accorciaInizio));
    ScriviCampo(IDC_DISP_FINE, IDC_DISP_FINE_VALORE, Numero(d.accorciaFine));
    CString t;
    t.Format("%d", d.conteggio);
    ScriviCampo(IDC_DISP_CONTEGGIO, IDC_DISP_CONTEGGIO_VALORE, t);
    ScriviCampo(IDC_DISP_SOVRAPPOSIZIONE, IDC_DISP_SOVRAPPOSIZIONE_VALORE, Numero(d.sovrapposizione));
    ScriviCampo(IDC_DISP_PASSO, IDC_DISP_PASSO_VALORE, Numero(d.passo));
    m_bAggiornamento = false;
    // A new arrangement is first computed a second after its fields are filled.
    if (!m_bBlocco) Calcola(true);
}

// Redraws the chosen previews in their off-screen bitmaps and copies them to the screen. The two
// flags are separate so that a change of block or angle can refresh the small preview while the
// copies still wait.
void CDialogoDisponiBlocchi::DisegnaAnteprime(bool disposizione, bool blocco)
{
    if (!m_pDisposizione) return;
    CDisposizione& d = *m_pDisposizione;
    if (disposizione && m_pPrecedenteDisposizione) {
        DisegnaSfondo(&m_dcDisposizione, m_rcDisposizione, FALSE);
        // The view must take in the original path, the offset one and the copies. The margin of
        // one block height leaves room around the path even before there are copies.
        CQuadrotto mondo = d.percorso.Ingombro;
        if (m_lavoro.percorso) mondo.Unisci(m_lavoro.percorso->Ingombro);
        if (m_lavoro.blocco) {
            const double h = m_lavoro.blocco->Estensione().Altezza();
            mondo.Allarga(h, h);
        }
        mondo.Unisci(d.Estensione());
        if (!mondo.Vuoto()) {
            CScala scala;
            scala.ImpostaEstensione(mondo);
            scala.ImpostaFinestra(m_rcDisposizione, TRUE);
            d.Disegna(&m_dcDisposizione, scala);
            d.percorso.Disegna(&m_dcDisposizione, scala, false);
            CPenna penna(&m_dcDisposizione, PENNA_VERIFICHE);
            // The arrow shows the side of the copies. On a closed path its sign is built from lato
            // and direzione, as the offset is in PreparaPercorsoDisposizione; on an open one lato
            // is enough.
            if (d.percorso.Chiuso)
                d.percorso.DisegnaFrecciaInPunto(&m_dcDisposizione, scala, d.puntoScelta, -d.lato * d.direzione);
            else if (d.percorso.GetSize() > 0)
                d.percorso.DisegnaFreccia(&m_dcDisposizione, scala, d.lato, 0);
        }
        if (CWnd* frame = GetDlgItem(IDC_DISP_ANTEPRIMA)) {
            CClientDC dc(frame);
            dc.BitBlt(0, 0, m_rcDisposizione.Width(), m_rcDisposizione.Height(), &m_dcDisposizione, 0, 0, SRCCOPY);
        }
    }
    if (blocco) {
        // The dimensions are written even when the bitmap could not be made; without a working
        // block the text and the picture are both cleared.
        if (m_lavoro.blocco) {
            SetDlgItemText(IDC_DISP_DIMENSIONI, m_lavoro.blocco->TestoDimensioni());
            if (m_pPrecedenteBlocco) {
                DisegnaSfondo(&m_dcBlocco, m_rcBlocco, FALSE);
                m_lavoro.blocco->DisegnaAnteprima(&m_dcBlocco, m_rcBlocco, MARCHE_ANTEPRIMA_NESSUNA, nullptr);
            }
        } else {
            SetDlgItemText(IDC_DISP_DIMENSIONI, "");
            if (m_pPrecedenteBlocco) DisegnaSfondo(&m_dcBlocco, m_rcBlocco, FALSE);
        }
        if (CWnd* frame = GetDlgItem(IDC_DISP_ANTEPRIMA_BLOCCO); frame && m_pPrecedenteBlocco) {
            CClientDC dc(frame);
            dc.BitBlt(0, 0, m_rcBlocco.Width(), m_rcBlocco.Height(), &m_dcBlocco, 0, 0, SRCCOPY);
        }
    }
}

void CDialogoDisponiBlocchi::OnPaint()
{
    // The dialog's own painting comes first, since the previews are copied over the frames it
    // draws.
    Default();
    DisegnaAnteprime(false, false);
    // The bitmaps are copied as they are, without drawing the arrangement again, so uncovering the
    // window stays cheap even with many copies. A preview that has no bitmap is skipped.
    for (const auto& [id, dc, r, precedente] :
         {std::tuple{IDC_DISP_ANTEPRIMA, &m_dcDisposizione, m_rcDisposizione, m_pPrecedenteDisposizione},
          std::tuple{IDC_DISP_ANTEPRIMA_BLOCCO, &m_dcBlocco, m_rcBlocco, m_pPrecedenteBlocco}}) {
        CWnd* frame = GetDlgItem(id);
        if (!frame || !precedente) continue;
        CClientDC schermo(frame);
        schermo.BitBlt(0, 0, r.Width(), r.Height(), dc, 0, 0, SRCCOPY);
    }
}

void CDialogoDisponiBlocchi::OnSize(UINT nType, int cx, int cy)
{
    CDialog::OnSize(nType, cx, cy);
    if (m_layout.NumeroControlli() == 0) return;
    m_layout.Ridimensiona(TRUE);
    // Only the large preview stretches with the window and needs a bitmap of the new size. The
    // block's preview is not in the layout and keeps its own.
    CreaAnteprima(IDC_DISP_ANTEPRIMA, m_dcDisposizione, m_bmpDisposizione, m_pPrecedenteDisposizione, m_rcDisposizione);
    DisegnaAnteprime(true, false);
}

void CDialogoDisponiBlocchi::OnOK()
{
    // A change still waiting for its computation is computed now: the copies then match the
    // parameters that are stored.
    if (m_bCalcoloInSospeso) {
        KillTimer(TIMER_DISPOSIZIONE);
        // Called directly, since the timer would otherwise fire too late or not at all once the
        // dialog closes.
        Calcola(false);
    }
    CDialogoBase::OnOK();
}

void CDialogoDisponiBlocchi::OnDestroy()
{
    KillTimer(TIMER_DISPOSIZIONE);
    // The position is saved while the window still exists.
    SalvaPosizioneFinestra(this, POSIZIONE);
    // The original bitmaps go back into the device contexts so that ours are free to be deleted
    // with the dialog object. The null pointers then mark both previews as gone.
    if (m_pPrecedenteDisposizione) m_dcDisposizione.SelectObject(m_pPrecedenteDisposizione);
    if (m_pPrecedenteBlocco) m_dcBlocco.SelectObject(m_pPrecedenteBlocco);
    m_pPrecedenteDisposizione = m_pPrecedenteBlocco = nullptr;
    CDialogoBase::OnDestroy();
}
