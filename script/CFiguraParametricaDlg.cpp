/*
 * Lets the user open a parametric figure file, edit its inputs in a list, and preview, print or
 * insert the result. One figure object is run in two ways over the same drawing: a template run,
 * whose texts show the inputs' labels, and a drawing run, which works from the values applied.
 * What is typed goes into the list row and the template's texts at each key, while AggiornaValori
 * must copy the rows into the figure's kept values before EseguiDisegno uses them. A run can let
 * window events in, so the handlers that start one test Occupato() first. The same object serves
 * as a modeless window through ApriFigura and as a modal one through Esegui, and m_bModale decides
 * how it is closed.
 */
#include "script/CFiguraParametricaDlg.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "document/CLivello.h"
#include "document/CVantrelDoc.h"
#include "document/MessaggiDocumento.h"
#include "entities/CTesto.h"
#include "geometry/CScala.h"
#include "geometry/FormatoNumeri.h"
#include "geometry/ProfiloApplicazione.h"
#include "geometry/RegoleNumeriche.h"
#include "integration/ComponentiEsterni.h"
#include "integration/ServiziParametri.h"
#include "integration/ServiziSistema.h"
#include "integration/Traduzione.h"
#include "platform/core/FileSystem.h"
#include "platform/core/Hooks.h"
#include "platform/core/InfoFile.h"
#include "platform/gdi/Appunti.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/Stampante.h"
#include "platform/ui/CMDIFrameWnd.h"
#include "platform/ui/CWinApp.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/DialoghiComuni.h"
#include "text/entity/CTestoDWG.h"
#include "ui/filedialogs/ZevOpenDialog.h"

namespace {

constexpr DWORD kVisibileFP = WS_VISIBLE;
constexpr DWORD kPulsanteFP = WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;

// A row outside the list gives an empty string, so OnChangeValore can pass m_nRiga here without
// testing it first.
CString TestoColonnaFP(CListCtrl& lista, int riga, int colonna)
{
    return riga >= 0 && riga < lista.GetItemCount() ? lista.GetItemText(riga, colonna) : CString();
}

// The value shown in the list: two decimals with the program's separator.
CString ValoreInListaFP(double valore)
{
    CString t = FormattaFigura(valore, "%.2f");
    t.Replace('.', SeparatoreDecimale());
    return t;
}

// The way back from ValoreInListaFP: the first comma becomes a point before the number is read, so
// both "1,5" and "1.5" give 1.5.
double ValoreDaListaFP(CString testo)
{
    const int virgola = testo.Find(',');
    if (virgola >= 0) testo.SetAt(virgola, '.');
    return LeggiNumeroFigura(testo);
}

// The value a row applies: the figure's stored value whole while the row still shows it (the list
// rounds to two decimals), what the user typed otherwise.
double ValoreApplicatoFP(const CFiguraParametrica& f, const CString& etichetta, const CString& testo)
{
    // With 3.14159 stored the row shows "3,14": left alone, it applies 3.14159, while a typed
    // "3,15" applies 3.15. The comparison works only because it formats the value with the same
    // function that filled the row.
    for (int i = 0; i < f.numeroRecord; ++i) {
        const RecordFigura& r = f.record[i];
        if (r.etichetta == etichetta && !r.testo && ValoreInListaFP(r.valore) == testo) return r.valore;
    }
    return ValoreDaListaFP(testo);
}

// The document of the frame active now, looked up again at each call. Null when the main window is
// no frame, when no frame is active, or when its document is of another kind.
CVantrelDoc* DocumentoAttivoFP()
{
    auto* cornice = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
    if (!cornice) return nullptr;
    CFrameWnd* attiva = cornice->GetActiveFrame();
    return dynamic_cast<CVantrelDoc*>(attiva ? attiva->GetActiveDocument() : nullptr);
}

// The template's text entity (simple or formatted) at a position, or nothing.
CEnte* TestoModelloFP(CVantrelDoc& doc, int livello, int ente)
{
    // Records keep a text's place as two indexes, negative when there is none, and the drawing may
    // have been emptied or read again since; so both are checked here each time before they are
    // used.
    if (livello < 0 || ente < 0 || livello >= doc.livelli.GetSize()) return nullptr;
    CLivello* l = doc.livelli[livello];
    if (ente >= l->enti.GetSize()) return nullptr;
    CEnte* e = l->enti[ente];
    return e && !e->Cancellato() && (e->Tipo() == ENTE_TESTO || e->Tipo() == ENTE_TESTODWG) ? e : nullptr;
}

// A formatted text's whole text replaced: the new characters take the codes in force at its first
// character (font, height, colour), those after its last one stay.
void SostituisciTuttoTestoFP(CTestoDWG& t, const CString& nuovo)
{
    // The characters are worked out first if that was not done yet: without them the places of the
    // first and last one are unknown, and the codes around the text would be lost.
    if (t.caratteri.empty() && !t.testoCodificato.IsEmpty()) t.LeggiCodici();
    CString codificato;
    for (int i = 0; i < nuovo.GetLength(); ++i) {
        const char c = nuovo[i];
        // Backslash and braces have a meaning of their own in the coded text, so typed ones are
        // escaped: a{b is stored as a\{b.
        if (c == '\\' || c == '{' || c == '}') codificato += '\\';
        codificato += c;
    }
    // Only the stretch from the first character to the end of the last is replaced. In {\H2;AB} A
    // stands at 5 and B at 6 with length 1, so the end is 7 and a new 12 gives {\H2;12}. If either
    // end has no place in the code, the new text takes the place of everything.
    if (!t.caratteri.empty() && t.caratteri.front().posizioneCodice >= 0 && t.caratteri.back().posizioneCodice >= 0) {
        const CCarattereTesto &primo = t.caratteri.front(), &ultimo = t.caratteri.back();
        const int fine = ultimo.posizioneCodice + ultimo.lunghezzaCodice;
        codificato = t.testoCodificato.Left(primo.posizioneCodice) + codificato + t.testoCodificato.Mid(fine);
    }
    t.testoCodificato = codificato;
    t.Ricalcola();
}

// The text shown by a template text entity.
CString TestoEnteFP(CEnte* e)
{
    if (!e) return CString();
    if (e->Tipo() == ENTE_TESTO) return static_cast<CTesto*>(e)->testo;
    if (e->Tipo() == ENTE_TESTODWG) return static_cast<CTestoDWG*>(e)->testoSemplice;
    return CString();
}

// A template text entity shows testo: a simple text's text, a formatted text's whole text.
void ImpostaTestoEnteFP(CEnte* e, const CString& testo)
{
    if (!e) return;
    if (e->Tipo() == ENTE_TESTO) static_cast<CTesto*>(e)->testo = testo;
    else if (e->Tipo() == ENTE_TESTODWG) SostituisciTuttoTestoFP(*static_cast<CTestoDWG*>(e), testo);
}

} // namespace

ModelloDialogo ModelloFiguraParametrica()
{
    ModelloDialogo m = CreaModelloDialogo(IDD_FIGURA_PARAMETRICA, "Figura parametrica", 420, 290,
                                          WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | DS_CENTER);
    m.AggiungiControllo("Button", "File parametrica", IDC_STATIC, 7, 4, 406, 28, WS_VISIBLE | BS_GROUPBOX);
    m.AggiungiControllo("Edit", "", IDC_FP_NOME_FILE, 14, 14, 360, 13, WS_VISIBLE | WS_BORDER | WS_DISABLED);
    m.AggiungiControllo("Button", "...", IDC_FP_SCEGLI_FIGURA, 380, 14, 26, 13, kPulsanteFP);
    m.AggiungiControllo("Static", "", IDC_FP_ANTEPRIMA_AREA, 7, 36, 406, 130, WS_VISIBLE | SS_BLACKFRAME);
    m.AggiungiControllo("SysListView32", "", IDC_FP_LISTA, 7, 170, 406, 70,
                        WS_VISIBLE | WS_BORDER | WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS);
    m.AggiungiControllo("Static", "Static", IDC_FP_ETICHETTA, 7, 246, 70, 12,
                        kVisibileFP | SS_RIGHT | SS_CENTERIMAGE);
    m.AggiungiControllo("Edit", "", IDC_FP_VALORE, 82, 245, 90, 13, WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL);
    // The combo lies over the value field and starts hidden, as does its button: a row holds
    // either a number or a drawing file, and OnItemchangedLista shows the control that suits it.
    m.AggiungiControllo("ComboBox", "", IDC_FP_COMBO, 82, 245, 150, 80,
                        WS_TABSTOP | CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL);
    m.AggiungiControllo("Button", "...", IDC_FP_SCEGLI_DISEGNO, 236, 245, 20, 13, WS_TABSTOP | BS_PUSHBUTTON);
    m.AggiungiControllo("Static", "", IDC_FP_SCELTA, 262, 247, 150, 10, kVisibileFP);
    m.AggiungiControllo("Button", "Blocco", IDC_FP_BLOCCO, 7, 270, 60, 12, WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX);
    m.AggiungiControllo("Button", "Stampa", IDC_FP_STAMPA, 150, 268, 60, 14, kPulsanteFP);
    m.AggiungiControllo("Button", "Anteprima", IDC_FP_ANTEPRIMA, 214, 268, 60, 14, kPulsanteFP);
    m.AggiungiControllo("Button", "&OK", IDOK, 284, 268, 60, 14, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON);
    m.AggiungiControllo("Button", "&Annulla", IDCANCEL, 353, 268, 60, 14, kPulsanteFP);
    return m;
}

BEGIN_MESSAGE_MAP(CFiguraParametricaDlg, CDialogoBase)
    ON_EN_CHANGE(IDC_FP_VALORE, OnChangeValore)
    ON_BN_CLICKED(IDC_FP_ANTEPRIMA, OnAnteprima)
    ON_WM_PAINT()
    ON_BN_CLICKED(IDC_FP_SCEGLI_FIGURA, OnScegliFigura)
    ON_NOTIFY(LVN_ITEMCHANGED, IDC_FP_LISTA, OnItemchangedLista)
    ON_NOTIFY(NM_SETFOCUS, IDC_FP_LISTA, OnSetfocusLista)
    ON_BN_CLICKED(IDC_FP_STAMPA, OnStampa)
    ON_BN_CLICKED(IDC_FP_SCEGLI_DISEGNO, OnScegliDisegno)
    ON_CBN_SELCHANGE(IDC_FP_COMBO, OnSelchangeCombo)
    ON_WM_LBUTTONDOWN()
    ON_BN_CLICKED(IDC_FP_BLOCCO, OnBlocco)
    ON_WM_SETFOCUS()
END_MESSAGE_MAP()

std::function<bool(const char*, const char*, const char*, const char*, CString&)>& CFiguraParametricaDlg::ScegliFile()
{
    // One function shared by all the dialogs, kept in a local static. While it is empty
    // ScegliConDialogo shows the real file dialog; once set, it answers instead.
    static std::function<bool(const char*, const char*, const char*, const char*, CString&)> scegli;
    return scegli;
}

// If set, it is called with the print dialog just before that is shown. Setup blocks it puts there
// are released by OnStampa with GlobalFree, so they must be global memory that the setter no
// longer needs.
std::function<void(CPrintDialog&)>& CFiguraParametricaDlg::PreparaStampa()
{
    static std::function<void(CPrintDialog&)> prepara;
    return prepara;
}

// The figure is made together with the dialog, so the methods use m_pFigura without testing it.
// The window comes later, from ApriFigura or Esegui.
CFiguraParametricaDlg::CFiguraParametricaDlg(CWnd* pParent)
    : CDialogoBase(IDD_FIGURA_PARAMETRICA, pParent), m_pFigura(std::make_unique<CFiguraParametrica>())
{
}

// A modeless window still up is destroyed while the members it uses exist. A modal one is left to
// DoModal, which ends it.
CFiguraParametricaDlg::~CFiguraParametricaDlg()
{
    if (m_hWnd && !m_bModale) DestroyWindow();
}

void CFiguraParametricaDlg::PostNcDestroy()
{
    // A member of the frame: the object outlives its window.
    m_bAperto = FALSE;
}

// Binds the two controls and moves the block check box. The value field is not exchanged here:
// SelezionaRiga, OnItemchangedLista and OnChangeValore move it by hand, together with
// m_strTestoValore.
void CFiguraParametricaDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialogoBase::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_FP_COMBO, m_Combo);
    DDX_Control(pDX, IDC_FP_LISTA, m_Lista);
    DDX_Check(pDX, IDC_FP_BLOCCO, m_nBlocco);
}

// The figures' folder, made when it is missing: a file dialog on a folder that does not exist
// opens wherever the last one was, among the drawings.
static CString CartellaFigure()
{
    const CString cartella = CartellaParametriche();
    PreparaCartella(cartella);
    return cartella;
}

// percorso goes in as the file proposed and comes out as the one chosen. Callers pass a copy of
// their path, so that a cancelled choice leaves their own as it was. The ScegliFile function, when
// set, goes before the dialog and gets no preview.
static bool ScegliConDialogo(const char* titolo, const char* cartella, const char* filtro, const char* estensione,
                             FunzioneAnteprima anteprima, CString& percorso)
{
    if (CFiguraParametricaDlg::ScegliFile())
        return CFiguraParametricaDlg::ScegliFile()(titolo, cartella, filtro, estensione, percorso);
    CZevOpenDialog dialogo(TRUE, estensione, percorso, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, filtro, AfxGetMainWnd());
    return dialogo.Esegui(titolo, cartella, filtro, estensione, anteprima, percorso);
}

// The figure run on opening: the model without dimensions is said, the kept values read.
bool CFiguraParametricaDlg::ApriModello()
{
    // Both ways of opening call this before they create a window, so nothing here may need the
    // controls; OnInitDialog fills the list afterwards from the records the run left.
    if (!EseguiModello()) return false;
    // The run was asked for with modello TRUE; finding it FALSE afterwards means that there is no
    // template. That is only reported: the figure opens all the same, without labels to follow.
    if (!m_pFigura->modello)
        MessaggioDaIdPredefinito(61642,
                                 "Errore in apertura del file per le quote: il costrutto $IMAGE non {e} completo o "
                                 "specifica un nome di file .QDX inesistente. \nLe quote sulla figura non sono "
                                 "perci{o} disponibili.",
                                 MB_ICONEXCLAMATION);
    m_pFigura->CaricaValori(m_strPercorso);
    return true;
}

// The return value and m_bRisultato say different things. False here means the run did not
// complete, and callers close the dialog; m_bRisultato false means an error in the figure's
// calculations, after which the dialog stays open and OnPaint brings the template back.
bool CFiguraParametricaDlg::EseguiModello()
{
    // The template is read again: its formatted texts show their labels.
    m_testiSeguiti.clear();
    m_pFigura->modello = TRUE;
    const bool esito = m_pFigura->Esegui(m_strPercorso, &m_bRisultato);
    // Remembered only after a completed run, for RileggiModello: modello itself is changed by each
    // drawing run and cannot tell whether the figure has a template.
    if (esito) m_bSenzaModello = !m_pFigura->modello;
    return esito;
}

bool CFiguraParametricaDlg::RileggiModello()
{
    // Without a template such a run would be a drawing run on the values last applied, and would
    // report their errors again at each key and paint: there is nothing to read again.
    if (m_bSenzaModello) {
        m_pFigura->modello = FALSE;
        // OnPaint calls this method whenever the result is false, so it is set to TRUE here;
        // otherwise each further paint would empty the drawing again.
        m_bRisultato = TRUE;
        return true;
    }
    m_pFigura->SvuotaDisegno();
    return EseguiModello();
}

// Works from the kept values, so AggiornaValori must have run before. It leaves modello FALSE,
// which is how OnChangeValore and OnSetfocusLista know that the template has to be read again.
bool CFiguraParametricaDlg::EseguiDisegno()
{
    // The followed texts are known by their place in the template, and that place means nothing
    // once the drawing is replaced.
    m_testiSeguiti.clear();
    m_pFigura->SvuotaDisegno();
    m_pFigura->modello = FALSE;
    return m_pFigura->Esegui(m_strPercorso, &m_bRisultato);
}

// Called when a run returned false or the rows did not match the records. The window may be gone
// on return, so callers leave at once without touching the controls.
void CFiguraParametricaDlg::Chiudi()
{
    // A run stopped with ESC leaves the dialog as it was, values and all.
    if (m_pFigura->Interrotta()) return;
    m_bAperto = FALSE;
    if (!m_hWnd) return;
    if (m_bModale) EndDialog(IDCANCEL);
    else DestroyWindow();
}

// The dialog itself is invalidated, not the frame control, because OnPaint draws the figure on the
// dialog's own surface. The control's rectangle comes in screen points and is turned into client
// points; the background is erased so that the previous drawing does not show through.
void CFiguraParametricaDlg::RidisegnaAnteprima()
{
    CWnd* area = m_hWnd ? GetDlgItem(IDC_FP_ANTEPRIMA_AREA) : nullptr;
    if (!area) return;
    CRect r;
    area->GetWindowRect(&r);
    ScreenToClient(&r);
    InvalidateRect(&r, TRUE);
}

// With a path it opens that figure, in the window already there if there is one. Without a path it
// only brings an existing window back, or else asks for a file. FALSE means busy, choice
// cancelled, figure not run or window not created.
BOOL CFiguraParametricaDlg::ApriFigura(const char* percorso)
{
    if (Occupato()) return FALSE;
    const CString filtro = TestoDaId(61547, "File Parametrica") + " (*.PAR)|*.PAR||";
    if (percorso && *percorso) {
        m_strPercorso = percorso;
    } else {
        if (m_hWnd) {
            ShowWindow(SW_RESTORE);
            ShowWindow(SW_SHOW);
            return TRUE;
        }
        CString scelto = m_strPercorso;
        if (!ScegliConDialogo(TestoDaId(61547, "File Parametrica"), CartellaFigure(), filtro, "Par",
                              AnteprimaFiguraParametrica, scelto))
            return FALSE;
        m_strPercorso = scelto;
        // The folder is kept with its final slash: in /fig/a.PAR the last slash is at 4, and
        // Left(5) gives /fig/. The same cut is made in OnScegliFigura and OnScegliDisegno.
        const int barra = scelto.ReverseFind('/');
        SalvaCartellaParametriche(barra >= 0 ? scelto.Left(barra + 1) : CString());
    }
    // AggiornaValori pairs kept values and rows by position, so those of the figure opened before
    // must go before this one is used.
    m_pFigura->LiberaValoriConservati();
    if (!ApriModello()) return FALSE;
    m_bModale = false;
    // A window already there gets no OnInitDialog, so its list is filled here; a new one fills it
    // while being created.
    if (m_hWnd) {
        RiempiLista();
        ShowWindow(SW_SHOW);
    } else if (!CreateIndirect(ModelloFiguraParametrica(), AfxGetMainWnd())) {
        return FALSE;
    }
    ShowWindow(SW_SHOW);
    m_bAperto = TRUE;
    return TRUE;
}

// The modal way: returns what EndDialog was given, IDOK or IDCANCEL, or 0 when nothing was opened.
// It refuses while a window exists, since the object can hold only one.
INT_PTR CFiguraParametricaDlg::Esegui(const char* percorso)
{
    if (Occupato() || m_hWnd) return 0;
    m_strPercorso = percorso ? percorso : "";
    m_pFigura->LiberaValoriConservati();
    m_strCartellaCombo.Empty();
    if (!ApriModello()) return 0;
    // Set before the window exists, because OnOK, OnCancel and Chiudi choose by it between
    // EndDialog and DestroyWindow. It is cleared after DoModal, so that a later window counts as
    // modeless.
    m_bModale = true;
    InitModalIndirect(ModelloFiguraParametrica(), AfxGetMainWnd());
    const INT_PTR esito = DoModal();
    m_bModale = false;
    return esito;
}

// The base call comes first because it binds m_Lista and m_Combo; the columns must then exist
// before RiempiLista writes into them.
BOOL CFiguraParametricaDlg::OnInitDialog()
{
    CDialogoBase::OnInitDialog();
    // The first column holds each input's name, the third its description: headed apart.
    m_Lista.InsertColumn(0, TraduciTesto("Nome"), LVCFMT_CENTER, 75);
    m_Lista.InsertColumn(1, TestoDaId(61549, "Valore"), LVCFMT_LEFT, 100);
    m_Lista.InsertColumn(2, TestoDaId(61548, "Descrizione"), LVCFMT_LEFT, 400);
    m_Lista.SetExtendedStyle(LVS_EX_FULLROWSELECT);
    RiempiLista();
    TraduciDialogo(this);
    m_nBlocco = LeggiProfiloIntero("", "ParametricheInBlocchi", 0);
    UpdateData(FALSE);
    // OK inserts into the active drawing, so it is disabled when the program has a main window but
    // no such drawing. OnSetFocus judges it again later.
    if (AfxGetMainWnd() && !DocumentoAttivoFP()) GetDlgItem(IDOK)->EnableWindow(FALSE);
    // Without an application object OnBlocco has nowhere to keep the choice, so the check box is
    // hidden.
    if (!AfxGetApp()) GetDlgItem(IDC_FP_BLOCCO)->ShowWindow(SW_HIDE);
    // FALSE because SelezionaRiga has already placed the focus; TRUE would let the dialog manager
    // move it to the first control.
    return FALSE;
}

void CFiguraParametricaDlg::RiempiLista()
{
    CFiguraParametrica& f = *m_pFigura;
    CString titolo = TestoDaId(61550, "Figura Parametrica") + " ";
    titolo += f.titolo.IsEmpty() ? " - " + TestoDaId(61551, "Senza Titolo") + " -" : f.titolo;
    SetWindowText(titolo);
    const int barra = m_strPercorso.ReverseFind('/');
    // When the path has no slash barra is -1 and Mid(0) shows it whole.
    SetDlgItemText(IDC_FP_NOME_FILE, m_strPercorso.Mid(barra + 1));
    m_Lista.DeleteAllItems();
    int riga = 0;
    for (int i = 0; i < f.numeroRecord; ++i) {
        const RecordFigura& r = f.record[i];
        // Records without a label get no row, so a row's number is not its record's number:
        // whoever goes from a row to a record must look it up by label, as AggiornaValori does.
        if (r.etichetta.IsEmpty()) continue;
        m_Lista.InsertItem(riga, r.etichetta);
        m_Lista.SetItemText(riga, 1, r.testo ? CString() : ValoreInListaFP(r.valore));
        m_Lista.SetItemText(riga, 2, r.descrizione);
        // The row's data marks its kind, 1 for a drawing file and 0 for a number.
        // OnItemchangedLista and AggiornaValori go by this mark and not by the text in the row.
        m_Lista.SetItemData(riga, r.testo ? 1 : 0);
        ++riga;
    }
    // Wide enough for the longest name ("LARGHEZZA" was cut at 75 pixels), never narrower.
    if (riga > 0) {
        m_Lista.SetColumnWidth(0, LVSCW_AUTOSIZE_USEHEADER);
        if (m_Lista.GetColumnWidth(0) < 75) m_Lista.SetColumnWidth(0, 75);
    }
    SelezionaRiga(0);
    RiempiComboDisegni(LeggiPercorso("DisegniParametriche"));
}

// Makes a row the current one: copies its three columns into the members, shows it in the fields,
// selects it and gives the focus to the control that edits it. A row outside the list changes
// nothing, so an empty list is harmless.
void CFiguraParametricaDlg::SelezionaRiga(int riga)
{
    if (riga < 0 || riga >= m_Lista.GetItemCount()) return;
    m_nRiga = static_cast<short>(riga);
    m_strNome = TestoColonnaFP(m_Lista, riga, 0);
    SetDlgItemText(IDC_FP_ETICHETTA, m_strNome);
    // Set before the field is written: writing it sends a change notice, and OnChangeValore
    // recognises the program's own text by finding it equal to this member.
    m_strTestoValore = TestoColonnaFP(m_Lista, riga, 1);
    SetDlgItemText(IDC_FP_VALORE, m_strTestoValore);
    m_strDescrizione = TestoColonnaFP(m_Lista, riga, 2);
    for (int i = 0; i < m_Lista.GetItemCount(); ++i)
        if (i != riga) m_Lista.SetItemState(i, 0, LVIS_SELECTED | LVIS_FOCUSED);
    // Selecting a row not yet selected sends LVN_ITEMCHANGED at once, and that handler shows
    // either the value field or the combo. The focus is therefore chosen only after this line.
    m_Lista.SetItemState(riga, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    m_Lista.EnsureVisible(riga, FALSE);
    // By the field's own style: while the dialog is first built it is not yet visible itself.
    CWnd* valore = GetDlgItem(IDC_FP_VALORE);
    if (valore && (valore->GetStyle() & WS_VISIBLE)) valore->SetFocus();
    else if (m_Combo.m_hWnd) m_Combo.SetFocus();
    MostraScelta();
}

// The description can be a list parted by commas, from which a whole number picks one entry. With
// "tondo,quadro,ovale" and value 2, da moves to 6, the next comma is at 12, and Mid(6, 6) gives
// "quadro". A value below 1, no number, or one past the last entry shows the whole description.
void CFiguraParametricaDlg::MostraScelta()
{
    // atoi stops at the decimal separator, so a row showing "2,00" still counts as 2.
    const int n = std::atoi(m_strTestoValore);
    CString scelta = m_strDescrizione;
    if (n >= 1) {
        int parte = 1, da = 0;
        for (; parte < n && da >= 0; ++parte) {
            da = m_strDescrizione.Find(',', da);
            if (da >= 0) ++da;
        }
        if (da >= 0) {
            const int fine = m_strDescrizione.Find(',', da);
            scelta = fine < 0 ? m_strDescrizione.Mid(da) : m_strDescrizione.Mid(da, fine - da);
        }
    }
    if (m_hWnd) SetDlgItemText(IDC_FP_SCELTA, scelta);
}

void CFiguraParametricaDlg::OnItemchangedLista(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = 0;
    const auto* v = reinterpret_cast<const NMLISTVIEW*>(pNMHDR);
    // A change of selection is notified for the row that loses it as well as for the one that
    // gains it; only the gain is followed.
    if (!v || v->iItem < 0 || !(v->uNewState & LVIS_SELECTED)) return;
    const int riga = v->iItem;
    m_nRiga = static_cast<short>(riga);
    m_strNome = TestoColonnaFP(m_Lista, riga, 0);
    SetDlgItemText(IDC_FP_ETICHETTA, m_strNome);
    m_strDescrizione = TestoColonnaFP(m_Lista, riga, 2);
    const CString valore = TestoColonnaFP(m_Lista, riga, 1);
    const bool file = m_Lista.GetItemData(riga) != 0;
    if (file) {
        // A file row's third column is the folder its drawings come from. If it is empty, the
        // combo keeps the folder it already lists.
        if (!m_strDescrizione.IsEmpty()) RiempiComboDisegni(m_strDescrizione);
        GetDlgItem(IDC_FP_VALORE)->EnableWindow(FALSE);
        GetDlgItem(IDC_FP_VALORE)->ShowWindow(SW_HIDE);
        GetDlgItem(IDC_FP_SCEGLI_DISEGNO)->ShowWindow(SW_SHOW);
        m_Combo.EnableWindow(TRUE);
        m_Combo.ShowWindow(SW_SHOW);
        // A row with no file yet shows no choice, rather than the one left by another row.
        if (valore.IsEmpty()) m_Combo.SetCurSel(-1);
        else m_Combo.SelectString(-1, valore);
    } else {
        m_Combo.EnableWindow(FALSE);
        m_Combo.ShowWindow(SW_HIDE);
        // As in SelezionaRiga, the member is set first so that the change notice from the next
        // line is not taken for typing.
        m_strTestoValore = valore;
        SetDlgItemText(IDC_FP_VALORE, valore);
        GetDlgItem(IDC_FP_VALORE)->EnableWindow(TRUE);
        GetDlgItem(IDC_FP_VALORE)->ShowWindow(SW_SHOW);
        GetDlgItem(IDC_FP_SCEGLI_DISEGNO)->ShowWindow(SW_HIDE);
    }
    MostraScelta();
}

void CFiguraParametricaDlg::OnChangeValore()
{
    if (Occupato()) return;
    CString testo;
    GetDlgItemText(IDC_FP_VALORE, testo);
    // Equal text means that the program wrote the field, not the user: there is nothing to pass
    // on, and reading the template again here would throw away a result just drawn.
    if (testo == m_strTestoValore) {
        MostraScelta();
        return;
    }
    const char programma = SeparatoreDecimale();
    // Either separator may be typed: where the program uses a comma, "2.5" is turned into "2,5" in
    // the field as well.
    const char altro = programma == ',' ? '.' : ',';
    const int p = testo.Find(altro);
    if (p >= 0) {
        testo.SetAt(p, programma);
        // SetDlgItemText calls this handler again from within; with the member already equal, that
        // inner call ends at the comparison above.
        m_strTestoValore = testo;
        SetDlgItemText(IDC_FP_VALORE, testo);
    }
    m_strTestoValore = testo;
    // The row is where AggiornaValori later takes the value from, so it must follow each key.
    if (m_nRiga >= 0 && m_nRiga < m_Lista.GetItemCount()) m_Lista.SetItemText(m_nRiga, 1, testo);
    CString etichetta = TestoColonnaFP(m_Lista, m_nRiga, 0);
    if (etichetta.GetLength() > 49) etichetta.Truncate(49);
    // After a drawing run the preview shows the figure drawn and its texts are no longer the
    // template's. The first key typed brings the template back, and only the row being typed is
    // then written into it.
    if (!m_pFigura->modello) {
        if (!RileggiModello()) {
            Chiudi();
            return;
        }
    }
    // Tested again because RileggiModello succeeds with modello still FALSE for a figure that has
    // no template; there are then no texts to change.
    if (m_pFigura->modello) {
        AggiornaTestiModello(etichetta, testo);
        RidisegnaAnteprima();
    }
    MostraScelta();
}

// Puts a row's value where the template shows its label. At the first key the text is found by its
// label and its place is noted in the record. At the next one a simple text no longer shows the
// label, so it is reached by that place: L becomes 1, then 12, and an emptied value gives the name
// back.
void CFiguraParametricaDlg::AggiornaTestiModello(const CString& etichetta, const CString& valore)
{
    CFiguraParametrica& f = *m_pFigura;
    CVantrelDoc& doc = *f.Disegno();
    // Compares only the start of the name, because the caller may have shortened the label. An
    // empty label would match every name, so it is refused; with conPosizione, records whose text
    // was not located are passed over.
    auto primoCheInizia = [&](bool conPosizione) -> RecordFigura* {
        for (int i = 0; i < f.numeroRecord; ++i) {
            RecordFigura& r = f.record[i];
            if (r.nome.Left(etichetta.GetLength()) != etichetta || etichetta.IsEmpty()) continue;
            if (conPosizione && (r.livelloModello < 0 || r.enteModello < 0)) continue;
            return &r;
        }
        return nullptr;
    };
    if (valore.IsEmpty()) {
        if (RecordFigura* r = primoCheInizia(true)) {
            CEnte* e = TestoModelloFP(doc, r->livelloModello, r->enteModello);
            // A formatted text that follows the label shows the label again where it stood.
            if (e && e->Tipo() == ENTE_TESTODWG &&
                SeguiTestoFormattato(*static_cast<CTestoDWG*>(e), r->livelloModello, r->enteModello, etichetta, valore))
                return;
            ImpostaTestoEnteFP(e, r->nome);
        }
        return;
    }
    // The first text showing the label: a simple text that is the label, or a formatted text
    // whose template text holds it, where the value replaces it (each character keeping the
    // format of the one it replaces).
    for (INT_PTR i = 0; i < doc.livelli.GetSize(); ++i) {
        CLivello* l = doc.livelli[i];
        for (INT_PTR j = 0; j < l->enti.GetSize(); ++j) {
            CEnte* e = l->enti[j];
            if (!e || e->Cancellato()) continue;
            if (e->Tipo() == ENTE_TESTO) {
                if (static_cast<CTesto*>(e)->testo != etichetta) continue;
                static_cast<CTesto*>(e)->testo = valore;
            } else if (e->Tipo() == ENTE_TESTODWG) {
                if (!SeguiTestoFormattato(*static_cast<CTestoDWG*>(e), static_cast<int>(i), static_cast<int>(j),
                                          etichetta, valore))
                    continue;
            } else {
                continue;
            }
            // Only the first record of exactly this name gets the place. SelezionaDaTesto uses it
            // too, to get from a clicked text back to its row.
            for (int k = 0; k < f.numeroRecord; ++k)
                if (f.record[k].nome == etichetta) {
                    f.record[k].livelloModello = static_cast<int>(i);
                    f.record[k].enteModello = static_cast<int>(j);
                    break;
                }
            return;
        }
    }
    // No text shows the label any more, so the place noted at an earlier key leads to the text to
    // overwrite.
    if (RecordFigura* r = primoCheInizia(true))
        ImpostaTestoEnteFP(TestoModelloFP(doc, r->livelloModello, r->enteModello), valore);
}

// Keeps the template's coded text beside the values typed so far, and starts from that template at
// each call. With "B x H", B = 30 gives "30 x H"; then H = 5 starts again from "B x H" and gives
// "30 x 5"; emptying B gives "B x 5". Changing the shown text directly would fail at the second
// key, when the label is no longer in it.
bool CFiguraParametricaDlg::SeguiTestoFormattato(CTestoDWG& testo, int livello, int ente, const CString& etichetta,
                                                const CString& valore)
{
    if (etichetta.IsEmpty()) return false;
    const auto chiave = std::make_pair(livello, ente);
    auto it = m_testiSeguiti.find(chiave);
    // A text not followed yet, or changed since (the template read again): its text is the template's.
    if (it == m_testiSeguiti.end() || it->second.impostato != testo.testoCodificato) {
        const CString modello = testo.testoCodificato;
        testo.Ricalcola();
        // The label replaced by itself: only counted.
        if (testo.SostituisciTesto(etichetta, etichetta) <= 0) {
            if (it != m_testiSeguiti.end()) m_testiSeguiti.erase(it);
            return false;
        }
        // The text as it stands becomes the template to follow, with no values yet; values kept
        // from an earlier template at the same place are dropped.
        it = m_testiSeguiti.insert_or_assign(chiave, TestoSeguito{modello, testo.testoCodificato, {}}).first;
    }
    TestoSeguito& s = it->second;
    testo.testoCodificato = s.modello;
    testo.Ricalcola();
    if (testo.SostituisciTesto(etichetta, etichetta) <= 0) return false;
    // The label's old value goes before the new one is added, so a label has one entry at most. An
    // empty value adds none, and the label appears again.
    std::erase_if(s.valori, [&](const auto& v) { return v.first == etichetta; });
    if (!valore.IsEmpty()) s.valori.emplace_back(etichetta, valore);
    for (const auto& [nome, testoValore] : s.valori) testo.SostituisciTesto(nome, testoValore);
    // What this method last wrote, compared at the next call to tell whether something else has
    // changed the text in between.
    s.impostato = testo.testoCodificato;
    return true;
}

// The list does not keep the focus: it passes it on to the field or combo of the current row.
// Coming back to it after a drawing run also brings the template back.
void CFiguraParametricaDlg::OnSetfocusLista(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = 0;
    if (Occupato()) return;
    if (!m_pFigura->modello) {
        if (!RileggiModello()) {
            Chiudi();
            return;
        }
        RidisegnaAnteprima();
    }
    // By the field's own style: while the dialog is first built it is not yet visible itself.
    CWnd* valore = GetDlgItem(IDC_FP_VALORE);
    if (valore && (valore->GetStyle() & WS_VISIBLE)) valore->SetFocus();
    else if (m_Combo.m_hWnd) m_Combo.SetFocus();
}

// Copies the rows into the figure's kept values, which the drawing run then uses. The first time
// they are created in row order; later the value at the same position is updated, so rows and kept
// values must belong to the same figure. FALSE means the two no longer match, and callers close
// the dialog.
BOOL CFiguraParametricaDlg::AggiornaValori()
{
    CFiguraParametrica& f = *m_pFigura;
    const int righe = m_Lista.GetItemCount();
    // A file row keeps its name and folder as texts with a value of 0. A number goes through
    // ValoreApplicatoFP, so that one left as it was is not rounded to what the list shows.
    auto riempi = [&](ValoreConservato& v, int riga) {
        if (m_Lista.GetItemData(riga) != 0) {
            v.testo1 = TestoColonnaFP(m_Lista, riga, 1);
            v.testo2 = TestoColonnaFP(m_Lista, riga, 2);
            v.valore = 0;
        } else {
            v.valore = ValoreApplicatoFP(f, TestoColonnaFP(m_Lista, riga, 0), TestoColonnaFP(m_Lista, riga, 1));
            v.testo1.Empty();
        }
    };
    if (f.valoriConservati.empty()) {
        for (int riga = 0; riga < righe; ++riga) {
            const CString etichetta = TestoColonnaFP(m_Lista, riga, 0);
            const RecordFigura* trovato = nullptr;
            for (int i = 0; !trovato && i < f.numeroRecord; ++i)
                if (f.record[i].etichetta == etichetta) trovato = &f.record[i];
            if (!trovato) {
                MessaggioDaIdPredefinito(61645, "Errore logico: la Tabella Identificatori risulta inconsistente.",
                                         MB_ICONSTOP);
                return FALSE;
            }
            ValoreConservato v;
            // Kept under the record's own name, which need not be the label shown in the row.
            v.nome = trovato->nome;
            riempi(v, riga);
            f.valoriConservati.push_back(v);
        }
        return TRUE;
    }
    for (int riga = 0; riga < righe; ++riga) {
        if (riga >= static_cast<int>(f.valoriConservati.size())) {
            MessaggioDaIdPredefinito(61646,
                                     "Errore logico: la Tabella Identificatori o la Lista dei Dati di $INPUT risulta "
                                     "inconsistente.",
                                     MB_ICONSTOP);
            return FALSE;
        }
        riempi(f.valoriConservati[riga], riga);
    }
    return TRUE;
}

void CFiguraParametricaDlg::OnAnteprima()
{
    if (Occupato()) return;
    m_pFigura->SvuotaDisegno();
    // The order counts: the rows are copied first, and if that fails no run is made on values that
    // do not match.
    if (!AggiornaValori() || !EseguiDisegno()) {
        Chiudi();
        return;
    }
    RidisegnaAnteprima();
}

void CFiguraParametricaDlg::OnPaint()
{
    // Made before the busy test because it marks the window as painted; leaving without it would
    // make Windows send WM_PAINT over and over during a run.
    CPaintDC dc(this);
    if (Occupato()) return;
    if (!m_bRisultato) {
        // After a math error the template comes back; without one the preview stays empty. The
        // dialog stays open with the values typed, to be corrected and run again.
        m_pFigura->SvuotaDisegno();
        if (!RileggiModello()) {
            Chiudi();
            return;
        }
    }
    CWnd* area = GetDlgItem(IDC_FP_ANTEPRIMA_AREA);
    if (!area) return;
    // Inside the frame of control 1027, in the dialog's own painting: a repaint asked for from
    // here would be lost with the end of this one.
    CRect r;
    area->GetWindowRect(&r);
    ScreenToClient(&r);
    r.DeflateRect(1, 1);
    m_pFigura->Disegno()->DisegnaTutto(&dc, &r, true, false, false, false);
}

// Enter in a field and a click on OK both come here. In the modeless window only OK itself, when
// it has the focus, saves and inserts; elsewhere Enter moves to the next row. With three rows,
// Enter on rows 0 and 1 moves on, and on row 2 it draws the figure and returns to row 0.
void CFiguraParametricaDlg::OnOK()
{
    if (Occupato()) return;
    if (!AggiornaValori()) {
        Chiudi();
        return;
    }
    if (m_bModale) {
        EseguiDisegno();
        EndDialog(IDOK);
        return;
    }
    CWnd* fuoco = GetFocus();
    const bool suOK = fuoco && fuoco == GetDlgItem(IDOK);
    if (suOK) {
        if (!EseguiDisegno()) {
            Chiudi();
            return;
        }
        SelezionaRiga(0);
        m_pFigura->SalvaValori();
        // Only a run without calculation errors is inserted. The command is posted, not sent, so
        // this handler has finished before the main window acts on it. After an error the window
        // stays up for correction.
        if (m_bRisultato) {
            ShowWindow(SW_MINIMIZE);
            if (CWnd* principale = AfxGetMainWnd()) principale->PostMessage(WM_COMMAND, ID_INSERISCI_FIGURA, 0);
        }
        return;
    }
    if (m_nRiga >= m_Lista.GetItemCount() - 1) {
        if (!EseguiDisegno()) {
            Chiudi();
            return;
        }
        RidisegnaAnteprima();
        SelezionaRiga(0);
        return;
    }
    SelezionaRiga(m_nRiga + 1);
}

void CFiguraParametricaDlg::OnCancel()
{
    // Cancel during a run waits for its end: the run's own window events bring it here.
    if (Occupato()) return;
    // The object lives on after its window, so the figure's memory and drawing are released here
    // and not left to the destructor.
    m_pFigura->LiberaMemoria();
    m_pFigura->SvuotaDisegno();
    m_bAperto = FALSE;
    if (m_bModale) EndDialog(IDCANCEL);
    else DestroyWindow();
}

void CFiguraParametricaDlg::OnScegliFigura()
{
    if (Occupato()) return;
    CString scelto = m_strPercorso;
    if (!ScegliConDialogo(TestoDaId(61547, "File Parametrica"), CartellaFigure(),
                          TestoDaId(61547, "File Parametrica") + " (*.PAR)|*.PAR||", "Par", AnteprimaFiguraParametrica,
                          scelto))
        return;
    m_strPercorso = scelto;
    const int barra = scelto.ReverseFind('/');
    SalvaCartellaParametriche(barra >= 0 ? scelto.Left(barra + 1) : CString());
    // The old figure's rows go before its data, so that none of them stands beside the new
    // figure's records while that one is being run.
    m_Lista.DeleteAllItems();
    m_pFigura->LiberaMemoria();
    m_pFigura->SvuotaDisegno();
    if (!EseguiModello()) {
        Chiudi();
        return;
    }
    if (!m_pFigura->modello)
        MessaggioDaIdPredefinito(61642,
                                 "Errore in apertura del file per le quote: il costrutto $IMAGE non {e} completo o "
                                 "specifica un nome di file .QDX inesistente. \nLe quote sulla figura non sono "
                                 "perci{o} disponibili.",
                                 MB_ICONEXCLAMATION);
    m_pFigura->CaricaValori(m_strPercorso);
    RiempiLista();
    RidisegnaAnteprima();
}

// For a file row: the second column holds the file's name, the third its folder, and both are
// rewritten from the choice. A row without a folder starts from the general one for parametric
// drawings.
void CFiguraParametricaDlg::OnScegliDisegno()
{
    if (Occupato() || m_nRiga < 0 || m_nRiga >= m_Lista.GetItemCount()) return;
    const CString file = TestoColonnaFP(m_Lista, m_nRiga, 1);
    CString cartella = TestoColonnaFP(m_Lista, m_nRiga, 2);
    if (cartella.IsEmpty()) cartella = LeggiPercorso("DisegniParametriche");
    const CString estensione = LeggiProfiloStringa("", "FileOpenExt", "qdx");
    CString scelto = cartella + file;
    if (!ScegliConDialogo(TestoDaId(62718, "Apri"), cartella, CComponentiEsterni::FiltroApri(false), estensione,
                          CVantrelDoc::AnteprimaFile, scelto))
        return;
    const int barra = scelto.ReverseFind('/');
    cartella = barra >= 0 ? scelto.Left(barra + 1) : CString();
    const CString nome = scelto.Mid(barra + 1);
    // The extension is kept without its point, "dwg" for a.dwg, and proposed at the next choice. A
    // name without one leaves the earlier setting as it is.
    const int punto = nome.ReverseFind('.');
    if (punto >= 0)
        if (CWinApp* app = AfxGetApp()) app->WriteProfileString("", "FileOpenExt", nome.Mid(punto + 1));
    SalvaPercorso("DisegniParametriche", cartella);
    // The combo must list the new folder before SelectString below can find the chosen name in it.
    RiempiComboDisegni(cartella);
    m_Lista.SetItemText(m_nRiga, 1, nome);
    m_Lista.SetItemText(m_nRiga, 2, cartella);
    m_strDescrizione = cartella;
    MostraScelta();
    m_Combo.SelectString(-1, nome);
}

void CFiguraParametricaDlg::RiempiComboDisegni(const char* cartellaData)
{
    CString cartella = cartellaData ? cartellaData : "";
    // Without its separator the folder's name would be taken as the start of the files'.
    if (!cartella.IsEmpty() && cartella[cartella.GetLength() - 1] != '/' && cartella[cartella.GetLength() - 1] != '\\')
        cartella += '/';
    if (!m_Combo.m_hWnd) return;
    // The folder is read from disk only when it differs from the one listed or the list is empty,
    // since moving between file rows comes through here each time. The separator is added above so
    // that two spellings of one folder compare equal.
    if (cartella == m_strCartellaCombo && m_Combo.GetCount() > 0) return;
    m_strCartellaCombo = cartella;
    m_Combo.ResetContent();
    if (cartella.IsEmpty()) return;
    // With an error code the iterator does not throw: a folder that is missing or cannot be read
    // simply leaves the combo empty.
    std::error_code ec;
    for (std::filesystem::directory_iterator it(static_cast<const char*>(cartella), ec), fine; !ec && it != fine;
         it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        CString estensione(it->path().extension().string().c_str());
        estensione.MakeUpper();
        // The extension is compared in capitals, so plan.Dwg is listed with 2 as its data; files
        // with other extensions give 0 and are left out.
        const int dato = estensione == ".QDX" ? 1 : estensione == ".DWG" ? 2 : estensione == ".DXF" ? 3 : 0;
        if (dato == 0) continue;
        // The combo is sorted, so a name lands in its alphabetical place and not at the end: the
        // data must go to the index returned. A negative index means that the name was not added.
        const int indice = m_Combo.AddString(it->path().filename().string().c_str());
        if (indice >= 0) m_Combo.SetItemData(indice, dato);
    }
}

// Writes the folder along with the name, since AggiornaValori takes both from the row and the
// combo may be listing a folder other than the one the row had.
void CFiguraParametricaDlg::OnSelchangeCombo()
{
    if (Occupato()) return;
    const int scelta = m_Combo.GetCurSel();
    if (scelta < 0 || m_nRiga < 0 || m_nRiga >= m_Lista.GetItemCount()) return;
    CString nome;
    m_Combo.GetLBText(scelta, nome);
    m_Lista.SetItemText(m_nRiga, 1, nome);
    m_Lista.SetItemText(m_nRiga, 2, m_strCartellaCombo);
}

// A plain static control lets mouse clicks through to the dialog, so those on the preview arrive
// here. The base handler is called in every case.
void CFiguraParametricaDlg::OnLButtonDown(UINT nFlags, CPoint point)
{
    CWnd* area = GetDlgItem(IDC_FP_ANTEPRIMA_AREA);
    if (area && !Occupato()) {
        CRect r;
        area->GetWindowRect(&r);
        ScreenToClient(&r);
        if (r.PtInRect(point)) SelezionaDaTesto(point);
    }
    CDialogoBase::OnLButtonDown(nFlags, point);
}

void CFiguraParametricaDlg::SelezionaDaTesto(CPoint punto)
{
    CFiguraParametrica& f = *m_pFigura;
    CVantrelDoc& doc = *f.Disegno();
    // The preview is drawn through the drawing's own transform, in the dialog's client points.
    CPuntoXYZ mondo = doc.scalaDocumento.SchermoAMondoInPunto(punto.x, punto.y);
    CLivello* livello = nullptr;
    CEnte* testo = doc.CercaEnte(mondo, nullptr, ENTE_TESTO | ENTE_TESTODWG, 1, false, -1, false, false, 0, 0, -1,
                                 &livello);
    if (!testo) return;
    CString cercato;
    // First by place: a text that already shows a value no longer holds its label, but its record
    // still knows where it is. The indexes are checked against the drawing, which may not be the
    // one they were noted in.
    for (int i = 0; cercato.IsEmpty() && i < f.numeroRecord; ++i) {
        const RecordFigura& rec = f.record[i];
        if (rec.livelloModello < 0 || rec.livelloModello >= doc.livelli.GetSize()) continue;
        const CLivello* l = doc.livelli[rec.livelloModello];
        if (rec.enteModello >= 0 && rec.enteModello < l->enti.GetSize() && l->enti[rec.enteModello] == testo)
            cercato = rec.nome;
    }
    // A text with no record pointing to it is sought by what it shows, which in the template is
    // the label itself.
    if (cercato.IsEmpty()) cercato = TestoEnteFP(testo);
    if (cercato.IsEmpty()) return;
    LVFINDINFO trova{};
    // A partial search accepts a row whose name begins with the text sought. Starting from -1
    // covers the list from its first row.
    trova.flags = LVFI_STRING | LVFI_PARTIAL;
    trova.psz = cercato;
    const int riga = m_Lista.FindItem(&trova, -1);
    if (riga >= 0) SelezionaRiga(riga);
}

void CFiguraParametricaDlg::OnBlocco()
{
    if (Occupato()) return;
    // Brings the check box into m_nBlocco before it is saved; OnInitDialog reads the setting back
    // the next time.
    UpdateData(TRUE);
    if (CWinApp* app = AfxGetApp()) app->WriteProfileInt("", "ParametricheInBlocchi", m_nBlocco);
}

// Drawings can be opened and closed while the modeless window is up, so OK is judged again each
// time the dialog gets the focus.
void CFiguraParametricaDlg::OnSetFocus(CWnd* pOldWnd)
{
    if (CWnd* blocco = GetDlgItem(IDC_FP_BLOCCO)) blocco->ShowWindow(AfxGetApp() ? SW_SHOW : SW_HIDE);
    if (CWnd* ok = GetDlgItem(IDOK)) ok->EnableWindow(TRUE);
    CDialogoBase::OnSetFocus(pOldWnd);
    if (AfxGetMainWnd() && !DocumentoAttivoFP())
        if (CWnd* ok = GetDlgItem(IDOK)) ok->EnableWindow(FALSE);
}

void CFiguraParametricaDlg::OnStampa()
{
    if (Occupato()) return;
    CPrintDialog dialogo(FALSE, PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOPAGENUMS | PD_HIDEPRINTTOFILE | PD_NOSELECTION,
                         this);
    if (PreparaStampa()) PreparaStampa()(dialogo);
    const bool scelto = dialogo.DoModal() == IDOK;
    // The setup's blocks belong to the caller.
    if (dialogo.m_pd.hDevMode) ::GlobalFree(dialogo.m_pd.hDevMode);
    if (dialogo.m_pd.hDevNames) ::GlobalFree(dialogo.m_pd.hDevNames);
    dialogo.m_pd.hDevMode = dialogo.m_pd.hDevNames = nullptr;
    if (scelto) StampaSu(dialogo);
}

// Prints what the figure's drawing holds now on one page, with the rows' values in place of the
// labels. The drawing is altered only while the page is drawn and then put back. True only if the
// page and the document were both closed without error.
bool CFiguraParametricaDlg::StampaSu(CPrintDialog& dialogo)
{
    CDCStampante dc;
    if (!dialogo.CreaDCStampa(dc)) {
        AfxMessageBox(TraduciTesto("Printer not ready."), MB_ICONEXCLAMATION);
        return false;
    }
    ImpostaCursoreAttesa(true);
    DOCINFO info{};
    info.cbSize = sizeof info;
    info.lpszDocName = "Parametrics Printing Test";
    if (dc.StartDoc(&info) <= 0) {
        // The waiting cursor is taken off before the message, which waits for the user. No EndDoc
        // is needed, since no document was started.
        ImpostaCursoreAttesa(false);
        AfxMessageBox(TraduciTesto("Printer not ready."), MB_ICONEXCLAMATION);
        return false;
    }
    bool riuscita = dc.StartPage() > 0;
    if (riuscita) {
        CVantrelDoc& doc = *m_pFigura->Disegno();
        const CRect pagina(0, 0, dc.GetDeviceCaps(HORZRES), dc.GetDeviceCaps(VERTRES));
        const int altezzaMm = dc.GetDeviceCaps(VERTSIZE);
        // Five millimetres in the printer's dots: a page 7016 dots and 297 mm high gives 118.
        const double cinqueMm = altezzaMm > 0 ? std::round(pagina.Height() * 5.0 / altezzaMm) : 0;
        const CQuadrotto ingombro = doc.IngombroTotale(false);
        // The page gets a scale of its own: the drawing's is left alone, because SelezionaDaTesto
        // reads clicks on the preview through it.
        CScala scala;
        scala.Reimposta();
        scala.ImpostaEstensione(ingombro);
        scala.ImpostaFinestra(pagina, TRUE);
        scala.CalcolaMarcatore(pagina);
        // The texts are printed with the values and at most 5 mm high, then given back: the
        // template's own texts are what later values replace.
        struct Cambio
        {
            CTesto* testo;
            CString vecchio;
            double altezza;
        };
        std::vector<Cambio> cambi;
        // A formatted text holding labels is printed as a copy with the values in their place,
        // put in its slot of the layer for the page only.
        struct Sostituto
        {
            CLivello* livello;
            INT_PTR indice;
            CEnte* originale;
            // Owns the copy while the layer's slot points to it. The slot must have its original
            // back before sostituti is destroyed, or the layer would hold a pointer to a deleted
            // entity.
            std::unique_ptr<CEnte> copia;
        };
        std::vector<Sostituto> sostituti;
        auto valoreStampato = [&](int riga) {
            CString numero = FormattaFigura(TestoInNumero(TestoColonnaFP(m_Lista, riga, 1)), "%.20g");
            numero.Replace('.', SeparatoreDecimale());
            return numero;
        };
        for (INT_PTR i = 0; i < doc.livelli.GetSize(); ++i) {
            CLivello* l = doc.livelli[i];
            for (INT_PTR j = 0; j < l->enti.GetSize(); ++j) {
                CEnte* e = l->enti[j];
                if (!e || e->Cancellato()) continue;
                if (e->Tipo() == ENTE_TESTODWG) {
                    std::unique_ptr<CEnte> copia(e->Clona());
                    auto* t = dynamic_cast<CTestoDWG*>(copia.get());
                    int sostituiti = 0;
                    // All the labels are replaced in the same copy, since one formatted text can
                    // hold several. A copy in which none was found is dropped and the original is
                    // drawn.
                    for (int riga = 0; t && riga < m_Lista.GetItemCount(); ++riga) {
                        const CString etichetta = TestoColonnaFP(m_Lista, riga, 0);
                        if (!etichetta.IsEmpty()) sostituiti += t->SostituisciTesto(etichetta, valoreStampato(riga));
                    }
                    if (sostituiti > 0) {
                        // The slot is filled before the copy is moved into the list: after the
                        // move copia is empty.
                        l->enti[j] = copia.get();
                        sostituti.push_back({l, j, e, std::move(copia)});
                    }
                    continue;
                }
                if (e->Tipo() != ENTE_TESTO) continue;
                auto* t = static_cast<CTesto*>(e);
                // The old state is saved before either change below, so one entry gives back both
                // text and height.
                Cambio c{t, t->testo, t->altezza};
                bool cambiato = false;
                // Stops at the first label that matches, so a value just written is not compared
                // with the remaining labels.
                for (int riga = 0; riga < m_Lista.GetItemCount(); ++riga)
                    if (t->testo == TestoColonnaFP(m_Lista, riga, 0)) {
                        t->testo = valoreStampato(riga);
                        cambiato = true;
                        break;
                    }
                // Height times scale is the height on paper in dots. With a limit of 118, a scale
                // of 2 and a height of 100, 200 is too high; the height becomes 59 and prints as
                // 118.
                if (scala.Scala() > 0 && t->altezza * scala.Scala() > cinqueMm) {
                    t->altezza = cinqueMm / scala.Scala();
                    cambiato = true;
                }
                if (cambiato) cambi.push_back(c);
            }
        }
        // Without this the texts would paint a filled background over the lines behind them.
        dc.SetBkMode(TRANSPARENT);
        for (INT_PTR i = 0; i < doc.livelli.GetSize(); ++i)
            doc.livelli[i]->Disegna(&dc, scala, doc.livelloCorrente, TUTTI_I_TIPI);
        // Everything changed for the page is given back here. A return added between the changes
        // and this point would leave the template showing values, and slots pointing to deleted
        // copies.
        for (const Cambio& c : cambi) {
            c.testo->testo = c.vecchio;
            c.testo->altezza = c.altezza;
        }
        for (const Sostituto& s : sostituti) s.livello->enti[s.indice] = s.originale;
        riuscita = dc.EndPage() > 0;
    }
    // EndDoc stands first so that it is called even when the page failed; the other way round the
    // && would skip it and leave the document open.
    riuscita = dc.EndDoc() > 0 && riuscita;
    ImpostaCursoreAttesa(false);
    if (!riuscita) AfxMessageBox(TraduciTesto("Printer not ready."), MB_ICONEXCLAMATION);
    return riuscita;
}

// Draws a figure file in the preview of the file dialog. It runs a figure of its own, so that of
// an open dialog is not disturbed, and it does nothing while another run is under way.
void AnteprimaFiguraParametrica(CDC* pDC, LPCTSTR percorso, const CRect& rettangolo, CDC*, const CRect&)
{
    if (!pDC || CFiguraParametrica::EsecuzioneInCorso()) return;
    auto figura = std::make_unique<CFiguraParametrica>();
    std::error_code ec;
    if (!percorso || !*percorso || !std::filesystem::is_regular_file(percorso, ec)) {
        // With no file, or with a folder selected, the drawing of a figure not yet run is shown.
        figura->Disegno()->DisegnaTutto(pDC, &rettangolo, true, false, false, false);
        return;
    }
    figura->LiberaValoriConservati();
    // A template run: the preview shows the labels, and no kept values are needed.
    figura->modello = TRUE;
    BOOL risultato = TRUE;
    if (figura->Esegui(percorso, &risultato)) {
        if (!figura->modello)
            MessaggioDaIdPredefinito(61642,
                                     "Errore in apertura del file per le quote: il costrutto $IMAGE non {e} completo "
                                     "o specifica un nome di file .QDX inesistente. \nLe quote sulla figura non sono "
                                     "perci{o} disponibili.",
                                     MB_ICONEXCLAMATION);
        // After an error in the calculations nothing is drawn, but the figure is still released
        // below.
        if (risultato) figura->Disegno()->DisegnaTutto(pDC, &rettangolo, true, false, false, false);
    }
    figura->LiberaMemoria();
    figura->SvuotaDisegno();
}
