/*
 * Builds two dialogs from templates made in code and runs the document operations that depend on
 * them. ElaboraPuntiSezione loads the stored settings, lets the user edit them, shifts the points
 * by the probe radius and has CurvaDaPunti make the curve. MakeUpProfilo shows a profile to be
 * simplified and replaces its entities in the drawing only if a result was applied. Inside the
 * make-up dialog, data moves from the caller's source profile to a working clone and from there to
 * an applied clone. Until the dialog has closed, the drawing's own entities are not replaced.
 */
#include "profiles/edit/DialoghiProfili.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "document/CVantrelDoc.h"
#include "document/MessaggiDocumento.h"
#include "entities/CCurva.h"
#include "geometry/CScala.h"
#include "geometry/FormatoNumeri.h"
#include "geometry/RegoleNumeriche.h"
#include "geometry/ValutaEspressione.h"
#include "integration/Traduzione.h"
#include "platform/gdi/CDC.h"
#include "platform/registry/ProfiloApplicazione.h"
#include "platform/resources/ModelloInCodice.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/MessageMap.h"
#include "platform/ui/CWinApp.h"
#include "profiles/edit/AgganciModifica.h"

namespace {

// Degrees to radians: 180 times this is pi. The make-up dialog shows its angle in degrees and
// keeps it in radians.
constexpr double GRADI_DIALOGHI = 0.017453292519943295;
constexpr DWORD kCampoProfili = WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;
constexpr DWORD kValoreProfili = WS_BORDER | ES_AUTOHSCROLL | ES_READONLY;

// Adds WS_VISIBLE to whatever style is given, so callers list only what is particular to the
// control.
void ControlloProfili(ModelloDialogo& m, const char* classe, const char* testo, int id, int x, int y, int cx, int cy,
                      DWORD stile)
{
    m.AggiungiControllo(classe, testo, id, x, y, cx, cy, WS_VISIBLE | stile);
}

// Numeric fields come in pairs: an editable box and a read-only companion that shows the value
// understood from the typed text. Labels and frames use -1 because no code addresses them.
ModelloDialogo ModelloPuntiSezione()
{
    ModelloDialogo m = CreaModelloDialogo(IDD_PUNTI_SEZIONE, "Elaborazione punti sezione", 250, 196,
                                          STILE_DIALOGO_MODALE);
    ControlloProfili(m, "Button", "Parametri", -1, 7, 7, 236, 86, BS_GROUPBOX);
    ControlloProfili(m, "Static", "Raggio sfera tastatore", -1, 14, 20, 122, 10, SS_LEFT);
    ControlloProfili(m, "Edit", "", IDC_PS_RAGGIO, 138, 18, 50, 14, kCampoProfili);
    ControlloProfili(m, "Edit", "", IDC_PS_RAGGIO_VALORE, 192, 18, 44, 14, kValoreProfili);
    ControlloProfili(m, "Static", "Tipo di curva", -1, 14, 38, 100, 10, SS_LEFT);
    // WS_GROUP here starts the radio group and the one on the check box below ends it. Automatic
    // radio buttons clear one another only within such a group.
    ControlloProfili(m, "Button", "Segmenti", IDC_PS_SEGMENTI, 14, 50, 100, 10,
                     BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP);
    ControlloProfili(m, "Button", "Archi", IDC_PS_ARCHI, 118, 50, 100, 10, BS_AUTORADIOBUTTON);
    ControlloProfili(m, "Button", "Archi tangenti", IDC_PS_ARCHI_TANGENTI, 14, 62, 100, 10, BS_AUTORADIOBUTTON);
    ControlloProfili(m, "Button", "C-Spline", IDC_PS_CSPLINE, 118, 62, 100, 10, BS_AUTORADIOBUTTON);
    ControlloProfili(m, "Button", "Curva in enti", IDC_PS_IN_ENTI, 14, 76, 120, 10,
                     BS_AUTOCHECKBOX | WS_GROUP | WS_TABSTOP);
    ControlloProfili(m, "Button", "Tolleranze", -1, 7, 97, 236, 70, BS_GROUPBOX);
    const struct
    {
        const char* testo;
        int campo, valore;
    } righe[] = {{"Tolleranza", IDC_PS_TOLLERANZA, IDC_PS_TOLLERANZA_VALORE},
                 {"Distanza minima tra due punti", IDC_PS_MINIMA, IDC_PS_MINIMA_VALORE},
                 {"Distanza massima tra due punti", IDC_PS_MASSIMA, IDC_PS_MASSIMA_VALORE}};
    for (int i = 0; i < 3; ++i) {
        // Rows fall at y = 110, 128 and 146. The label sits two units lower to line up with the
        // text inside the boxes.
        const int y = 110 + 18 * i;
        ControlloProfili(m, "Static", righe[i].testo, -1, 14, y + 2, 122, 10, SS_LEFT);
        ControlloProfili(m, "Edit", "", righe[i].campo, 138, y, 50, 14, kCampoProfili);
        ControlloProfili(m, "Edit", "", righe[i].valore, 192, y, 44, 14, kValoreProfili);
    }
    ControlloProfili(m, "Button", "Calcola", IDOK, 7, 175, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP);
    ControlloProfili(m, "Button", "Annulla", IDCANCEL, 193, 175, 50, 14, BS_PUSHBUTTON | WS_TABSTOP);
    return m;
}

// The statistics have two columns: the source values, written once at opening, and the outcome of
// the calculation. The rounding, orthogonality and continuity lines are plain labels, with no
// option behind them.
ModelloDialogo ModelloMakeUp()
{
    ModelloDialogo m = CreaModelloDialogo(IDD_MAKEUP, "MakeUp", 380, 236, STILE_DIALOGO_MODALE);
    ControlloProfili(m, "Button", "Parametri del MakeUp", -1, 7, 7, 190, 112, BS_GROUPBOX);
    ControlloProfili(m, "Button", "Trasforma gli archi piatti in segmenti.", IDC_MU_ARCHI_PIATTI, 14, 20, 178, 10,
                     BS_AUTOCHECKBOX | WS_TABSTOP);
    ControlloProfili(m, "Button", "Compatta gli enti in linea.", IDC_MU_ALLINEATI, 14, 33, 178, 10,
                     BS_AUTOCHECKBOX | WS_TABSTOP);
    ControlloProfili(m, "Button", "Unisce gli archi in cerchi.", IDC_MU_CERCHI, 24, 46, 168, 10,
                     BS_AUTOCHECKBOX | WS_TABSTOP);
    ControlloProfili(m, "Button", "Ricalcola le tangenze.", IDC_MU_TANGENZE, 14, 59, 178, 10,
                     BS_AUTOCHECKBOX | WS_TABSTOP);
    ControlloProfili(m, "Static", "Arrotonda le quote degli enti.", -1, 14, 74, 178, 10, SS_LEFT);
    ControlloProfili(m, "Static", "Rende ortogonali i segmenti.", -1, 14, 85, 178, 10, SS_LEFT);
    ControlloProfili(m, "Static", "Impone la continuit{a} precisa del profilo.", -1, 14, 96, 178, 10, SS_LEFT);
    ControlloProfili(m, "Button", "Tolleranze", -1, 7, 122, 190, 46, BS_GROUPBOX);
    ControlloProfili(m, "Static", "Arrotondamento", -1, 14, 136, 90, 10, SS_LEFT);
    ControlloProfili(m, "Edit", "", IDC_MU_TOLLERANZA, 110, 134, 80, 14, kCampoProfili);
    ControlloProfili(m, "Static", "Angolo tangenza", -1, 14, 152, 90, 10, SS_LEFT);
    ControlloProfili(m, "Edit", "", IDC_MU_ANGOLO, 110, 150, 80, 14, kCampoProfili);
    ControlloProfili(m, "Button", "Statistiche", -1, 204, 7, 169, 112, BS_GROUPBOX);
    const struct
    {
        const char* testo;
        int prima, dopo;
    } righe[] = {{"Segmenti", IDC_MU_SEGMENTI, IDC_MU_DSEGMENTI}, {"Archi", IDC_MU_ARCHI, IDC_MU_DARCHI},
                 {"Cerchi", IDC_MU_NCERCHI, IDC_MU_DCERCHI},       {"TOTALE ENTI", IDC_MU_TOTALE, IDC_MU_DTOTALE},
                 {"Area", IDC_MU_AREA, IDC_MU_AREA_DOPO},          {"Perimetro", IDC_MU_PERIMETRO, IDC_MU_PERIMETRO_DOPO}};
    for (int i = 0; i < 6; ++i) {
        const int y = 20 + 15 * i;
        ControlloProfili(m, "Static", righe[i].testo, -1, 211, y, 60, 10, SS_LEFT);
        ControlloProfili(m, "Static", "", righe[i].prima, 272, y, 46, 10, SS_RIGHT);
        ControlloProfili(m, "Static", "", righe[i].dopo, 322, y, 46, 10, SS_RIGHT);
    }
    ControlloProfili(m, "Static", "", IDC_MU_ANTEPRIMA, 204, 124, 169, 82, SS_BLACKFRAME);
    ControlloProfili(m, "Button", "Calcola", IDC_MU_CALCOLA, 7, 214, 50, 14, BS_PUSHBUTTON | WS_TABSTOP);
    ControlloProfili(m, "Button", "Ripristina", IDC_MU_RIPRISTINA, 63, 214, 50, 14, BS_PUSHBUTTON | WS_TABSTOP);
    ControlloProfili(m, "Button", "Applica", IDC_MU_APPLICA, 119, 214, 50, 14, BS_PUSHBUTTON | WS_TABSTOP);
    // Exit carries IDCANCEL, so the button and the Esc key both end in OnCancel, where the
    // settings are stored.
    ControlloProfili(m, "Button", "Esci", IDCANCEL, 323, 214, 50, 14, BS_PUSHBUTTON | WS_TABSTOP);
    return m;
}

CString TestoProfiloDialoghi(const char* sezione, const char* voce, const char* predefinito)
{
    CProfiloApplicazione* p = ProfiloApplicazione();
    return p ? p->GetProfileString(sezione, voce, predefinito) : CString(predefinito);
}

int InteroProfiloDialoghi(const char* sezione, const char* voce, int predefinito)
{
    CProfiloApplicazione* p = ProfiloApplicazione();
    return p ? static_cast<int>(p->GetProfileInt(sezione, voce, predefinito)) : predefinito;
}

// "%.3f" with the decimal separator.
CString TreDecimaliDialoghi(double v)
{
    // snprintf cuts a text too long for the buffer instead of overrunning it. With a comma as
    // separator, 1234.5 becomes "1234,500".
    char testo[64];
    std::snprintf(testo, sizeof testo, "%.3f", v);
    for (char* c = testo; *c; ++c)
        if (*c == '.') *c = SeparatoreDecimale();
    return CString(testo);
}

// Shows the signed change: 8 entities after 12 give "-4", 12 after 8 give "+4", and equal counts
// give "=".
CString VariazioneDialoghi(int dopo, int prima)
{
    if (dopo == prima) return CString("=");
    CString t;
    t.Format("%+i", dopo - prima);
    return t;
}

// Entities of other types are passed over, so the totals built from these three counts can be
// smaller than the profile's size.
void ContaDialoghi(CProfilo& p, int& segmenti, int& archi, int& cerchi)
{
    segmenti = archi = cerchi = 0;
    for (INT_PTR i = 0; i < p.GetSize(); ++i) {
        const int t = p[i]->Tipo();
        segmenti += t == ENTE_SEGMENTO;
        archi += t == ENTE_ARCO;
        cerchi += t == ENTE_CERCHIO;
    }
}

// Frees the entities first, since they are reached through the profile, then resets the caller's
// pointer so that a second call does nothing.
void EliminaProfiloDialogo(CProfilo*& p)
{
    if (!p) return;
    p->EliminaEnti();
    delete p;
    p = nullptr;
}

// A number typed with the program's decimal separator.
double LeggiNumeroDialogo(const CString& testo)
{
    // Works on a copy of the text and turns the separator into a point before conversion: with a
    // comma, "0,05" is read as 0.05.
    std::string t = static_cast<const char*>(testo);
    for (char& c : t)
        if (c == SeparatoreDecimale()) c = '.';
    return TestoInNumero(t.c_str());
}

} // namespace

// ---- Section points ----

BEGIN_MESSAGE_MAP(CDialogoPuntiSezione, CDialogoBase)
    ON_EN_CHANGE(IDC_PS_RAGGIO, OnCambiaRaggio)
    ON_EN_CHANGE(IDC_PS_TOLLERANZA, OnCambiaTolleranza)
    ON_EN_CHANGE(IDC_PS_MINIMA, OnCambiaMinima)
    ON_EN_CHANGE(IDC_PS_MASSIMA, OnCambiaMassima)
    ON_BN_CLICKED(IDC_PS_SEGMENTI, OnTipo)
    ON_BN_CLICKED(IDC_PS_ARCHI, OnTipo)
    ON_BN_CLICKED(IDC_PS_ARCHI_TANGENTI, OnTipo)
    ON_BN_CLICKED(IDC_PS_CSPLINE, OnTipo)
    ON_BN_CLICKED(IDC_PS_IN_ENTI, OnInEnti)
END_MESSAGE_MAP()

CDialogoPuntiSezione::CDialogoPuntiSezione(CWnd* pParent) : CDialogoBase(IDD_PUNTI_SEZIONE, pParent)
{
    InitModalIndirect(ModelloPuntiSezione(), pParent);
}

// The probe radius is not among the stored settings; the caller sets it before opening the dialog.
void CDialogoPuntiSezione::Leggi()
{
    tipoCurva = InteroProfiloDialoghi("ElaborazionePunti", "TipoCurva", 0);
    // The type is used as an offset from the first radio button, so a stored value outside 0 to 3,
    // such as 7, falls back to 0, the segments.
    if (tipoCurva < 1 || tipoCurva > 3) tipoCurva = 0;
    tolleranza = LeggiDoubleC(TestoProfiloDialoghi("ElaborazionePunti", "Tolleranza", "0.1"));
    distanzaMinima = LeggiDoubleC(TestoProfiloDialoghi("ElaborazionePunti", "DistanzaMinima", "0.1"));
    distanzaMassima = LeggiDoubleC(TestoProfiloDialoghi("ElaborazionePunti", "DistanzaMassima", "10000"));
    curvaInEnti = InteroProfiloDialoghi("ElaborazionePunti", "CurvaInEnti", 0) != 0;
}

void CDialogoPuntiSezione::Salva() const
{
    CProfiloApplicazione* p = ProfiloApplicazione();
    if (!p) return;
    char testo[64];
    p->WriteProfileInt("ElaborazionePunti", "TipoCurva", tipoCurva);
    // "%f" writes six decimals, so a tolerance is stored to the nearest millionth.
    std::snprintf(testo, sizeof testo, "%f", tolleranza);
    p->WriteProfileString("ElaborazionePunti", "Tolleranza", testo);
    std::snprintf(testo, sizeof testo, "%f", distanzaMinima);
    p->WriteProfileString("ElaborazionePunti", "DistanzaMinima", testo);
    std::snprintf(testo, sizeof testo, "%f", distanzaMassima);
    p->WriteProfileString("ElaborazionePunti", "DistanzaMassima", testo);
    p->WriteProfileInt("ElaborazionePunti", "CurvaInEnti", curvaInEnti ? 1 : 0);
}

// The base call comes first because the texts and checks below need the controls to exist. Setting
// a text also fires its change handler, so the numeric fields are read back from what is
// displayed.
BOOL CDialogoPuntiSezione::OnInitDialog()
{
    CDialogoBase::OnInitDialog();
    TraduciDialogo(this);
    // The companions are filled by the change handlers.
    SetDlgItemText(IDC_PS_RAGGIO, FormattaNumero(raggio, true));
    SetDlgItemText(IDC_PS_TOLLERANZA, FormattaNumero(tolleranza, true));
    SetDlgItemText(IDC_PS_MINIMA, FormattaNumero(distanzaMinima, true));
    SetDlgItemText(IDC_PS_MASSIMA, FormattaNumero(distanzaMassima, true));
    CheckDlgButton(IDC_PS_IN_ENTI, curvaInEnti ? BST_CHECKED : BST_UNCHECKED);
    // Relies on the four identifiers being consecutive and in the order of the curve types: type 2
    // checks 1297 + 2 = 1299.
    CheckRadioButton(IDC_PS_SEGMENTI, IDC_PS_CSPLINE, IDC_PS_SEGMENTI + tipoCurva);
    return TRUE;
}

void CDialogoPuntiSezione::Valuta(int campo, int valore, double& destinazione)
{
    CString testo;
    GetDlgItemText(campo, testo);
    double v = 0;
    if (ValutaEspressione(testo, &v, false, SeparatoreDecimale()) && std::isfinite(v)) {
        destinazione = v;
        SetDlgItemText(valore, FormattaNumero(v, true));
    } else {
        SetDlgItemText(valore, "???");
    }
}

void CDialogoPuntiSezione::OnCambiaRaggio() { Valuta(IDC_PS_RAGGIO, IDC_PS_RAGGIO_VALORE, raggio); }
void CDialogoPuntiSezione::OnCambiaTolleranza() { Valuta(IDC_PS_TOLLERANZA, IDC_PS_TOLLERANZA_VALORE, tolleranza); }
void CDialogoPuntiSezione::OnCambiaMinima() { Valuta(IDC_PS_MINIMA, IDC_PS_MINIMA_VALORE, distanzaMinima); }
void CDialogoPuntiSezione::OnCambiaMassima() { Valuta(IDC_PS_MASSIMA, IDC_PS_MASSIMA_VALORE, distanzaMassima); }

void CDialogoPuntiSezione::OnTipo()
{
    // The inverse of the mapping in OnInitDialog: button 1300 checked gives type 3.
    for (int id = IDC_PS_SEGMENTI; id <= IDC_PS_CSPLINE; ++id)
        if (IsDlgButtonChecked(id)) tipoCurva = id - IDC_PS_SEGMENTI;
}

void CDialogoPuntiSezione::OnInEnti() { curvaInEnti = IsDlgButtonChecked(IDC_PS_IN_ENTI) != 0; }

// Changes the caller's points twice once confirmed: their y is shifted here and their order is
// altered by CurvaDaPunti.
void CVantrelDoc::ElaboraPuntiSezione(CArray<CPuntoXYZ, const CPuntoXYZ&>& punti)
{
    CDialogoPuntiSezione dialogo;
    dialogo.Leggi();
    dialogo.raggio = raggioTastatore;
    // Leaving without confirming touches neither the points nor the stored settings.
    if (dialogo.DoModal() != IDOK) return;
    // Brings the points down by the probe radius before they are joined: with radius 3, y = 10
    // becomes 7.
    for (INT_PTR i = 0; i < punti.GetSize(); ++i) punti[i].y -= dialogo.raggio;
    CCurva* curva =
        CurvaDaPunti(punti, dialogo.distanzaMinima, dialogo.distanzaMassima, dialogo.tipoCurva, dialogo.tolleranza);
    // The pointer is not used after this call, because the hook is handed the curve to turn into
    // entities.
    if (curva && dialogo.curvaInEnti && AgganciModifica().esplodiEnte) AgganciModifica().esplodiEnte(this, curva);
    // Confirmed settings are kept even if no curve came out.
    dialogo.Salva();
}

// ---- Make-up ----

BEGIN_MESSAGE_MAP(CDialogoMakeUp, CDialogoBase)
    ON_BN_CLICKED(IDC_MU_CALCOLA, OnCalcola)
    ON_BN_CLICKED(IDC_MU_APPLICA, OnApplica)
    ON_BN_CLICKED(IDC_MU_RIPRISTINA, OnRipristina)
    ON_BN_CLICKED(IDC_MU_ALLINEATI, OnAllineati)
    ON_BN_CLICKED(IDC_MU_TANGENZE, OnTangenze)
    ON_EN_CHANGE(IDC_MU_TOLLERANZA, OnCambiaTolleranza)
    ON_EN_CHANGE(IDC_MU_ANGOLO, OnCambiaAngolo)
    ON_WM_PAINT()
END_MESSAGE_MAP()

CDialogoMakeUp::CDialogoMakeUp(CWnd* pParent) : CDialogoBase(IDD_MAKEUP, pParent)
{
    InitModalIndirect(ModelloMakeUp(), pParent);
}

// Frees the two clones with their entities. The source belongs to the caller and is left alone.
CDialogoMakeUp::~CDialogoMakeUp()
{
    EliminaProfiloDialogo(lavoro);
    EliminaProfiloDialogo(applicato);
}

// The two values serve as defaults only: OnInitDialog prefers the texts stored by an earlier
// session.
INT_PTR CDialogoMakeUp::Esegui(CProfilo* p, double tolleranza, double angolo)
{
    sorgente = p;
    tolleranzaArrotondamento = tolleranza;
    angoloTangenza = angolo;
    return DoModal();
}

// The tolerance and angle travel as text. Their numeric counterparts are derived from it
// separately, in OnInitDialog and in the change handlers.
void CDialogoMakeUp::DoDataExchange(CDataExchange* pDX)
{
    CDialogoBase::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_MU_ARCHI_PIATTI, archiPiatti);
    DDX_Check(pDX, IDC_MU_ALLINEATI, allineati);
    DDX_Check(pDX, IDC_MU_CERCHI, inCerchi);
    DDX_Check(pDX, IDC_MU_TANGENZE, tangenze);
    DDX_Text(pDX, IDC_MU_TOLLERANZA, testoTolleranza);
    DDX_Text(pDX, IDC_MU_ANGOLO, testoAngolo);
}

BOOL CDialogoMakeUp::OnInitDialog()
{
    // These fields are loaded before the base OnInitDialog, since the exchange that fills the
    // controls from them happens there. Loaded later, they would not reach the screen.
    archiPiatti = InteroProfiloDialoghi("MakeUp", "FlatArc", 1);
    allineati = InteroProfiloDialoghi("MakeUp", "Aligned", 1);
    inCerchi = InteroProfiloDialoghi("MakeUp", "ToCircle", 1);
    tangenze = InteroProfiloDialoghi("MakeUp", "Tangency", 1);
    testoTolleranza = TestoProfiloDialoghi("MakeUp", "TollProf", FormattaNumeroDecimali(tolleranzaArrotondamento, 3, true, false));
    testoAngolo = TestoProfiloDialoghi("MakeUp", "TollTang", FormattaAngolo(angoloTangenza, true));
    CDialogoBase::OnInitDialog();
    // The numbers are taken again from the texts, so that they agree with the boxes even when a
    // stored text replaced the caller's value. An angle of "5" becomes about 0.0873 radians.
    tolleranzaArrotondamento = LeggiNumeroDialogo(testoTolleranza);
    angoloTangenza = LeggiNumeroDialogo(testoAngolo) * GRADI_DIALOGHI;
    if (sorgente) {
        ContaDialoghi(*sorgente, segmenti, archi, cerchi);
        CString t;
        t.Format("%i", segmenti);
        SetDlgItemText(IDC_MU_SEGMENTI, t);
        t.Format("%i", archi);
        SetDlgItemText(IDC_MU_ARCHI, t);
        t.Format("%i", cerchi);
        SetDlgItemText(IDC_MU_NCERCHI, t);
        t.Format("%i", segmenti + archi + cerchi);
        SetDlgItemText(IDC_MU_TOTALE, t);
        // Area is divided by a million and perimeter by a thousand: 2500000 shows as 2.500 and
        // 3200 as 3.200. Calcola uses the same divisors, so the two columns compare directly.
        SetDlgItemText(IDC_MU_AREA, TreDecimaliDialoghi(sorgente->Area / 1000000));
        SetDlgItemText(IDC_MU_PERIMETRO, TreDecimaliDialoghi(sorgente->Perimetro / 1000));
    }
    Abilita();
    // There is nothing to undo or apply until Calcola has produced a working copy.
    if (CWnd* b = GetDlgItem(IDC_MU_RIPRISTINA)) b->EnableWindow(FALSE);
    if (CWnd* b = GetDlgItem(IDC_MU_APPLICA)) b->EnableWindow(FALSE);
    TraduciDialogo(this);
    return TRUE;
}

// Joining arcs into circles is offered only with the compacting of aligned entities, and the angle
// only with the tangencies. Disabling a box does not clear its check, which Calcola still reads.
void CDialogoMakeUp::Abilita()
{
    if (CWnd* c = GetDlgItem(IDC_MU_CERCHI)) c->EnableWindow(IsDlgButtonChecked(IDC_MU_ALLINEATI) != 0);
    if (CWnd* c = GetDlgItem(IDC_MU_ANGOLO)) c->EnableWindow(IsDlgButtonChecked(IDC_MU_TANGENZE) != 0);
}

void CDialogoMakeUp::OnAllineati() { Abilita(); }
void CDialogoMakeUp::OnTangenze() { Abilita(); }

void CDialogoMakeUp::OnCambiaTolleranza()
{
    GetDlgItemText(IDC_MU_TOLLERANZA, testoTolleranza);
    tolleranzaArrotondamento = LeggiNumeroDialogo(testoTolleranza);
}

void CDialogoMakeUp::OnCambiaAngolo()
{
    GetDlgItemText(IDC_MU_ANGOLO, testoAngolo);
    angoloTangenza = LeggiNumeroDialogo(testoAngolo) * GRADI_DIALOGHI;
}

void CDialogoMakeUp::Calcola()
{
    if (!sorgente) return;
    // Read straight from the buttons, because the check boxes have no handler that keeps these
    // fields current.
    archiPiatti = IsDlgButtonChecked(IDC_MU_ARCHI_PIATTI) != 0;
    allineati = IsDlgButtonChecked(IDC_MU_ALLINEATI) != 0;
    inCerchi = IsDlgButtonChecked(IDC_MU_CERCHI) != 0;
    tangenze = IsDlgButtonChecked(IDC_MU_TANGENZE) != 0;
    CWaitCursor attesa;
    // The source is cloned on the first run only. A further run starts from the previous result,
    // so changes accumulate until Ripristina discards the copy.
    if (!lavoro) lavoro = sorgente->Clona();
    if (!lavoro) return;
    lavoro->MakeUp(archiPiatti != 0, allineati != 0, inCerchi != 0, tolleranzaArrotondamento, tangenze != 0,
                   angoloTangenza, true);
    // Must come before the figures below, which read the area and perimeter of the modified
    // profile.
    lavoro->Ricalcola(tolleranzaArrotondamento);
    int s = 0, a = 0, c = 0;
    ContaDialoghi(*lavoro, s, a, c);
    // The changes are measured against the source counts taken at opening, not against the
    // previous run.
    SetDlgItemText(IDC_MU_DSEGMENTI, VariazioneDialoghi(s, segmenti));
    SetDlgItemText(IDC_MU_DARCHI, VariazioneDialoghi(a, archi));
    SetDlgItemText(IDC_MU_DCERCHI, VariazioneDialoghi(c, cerchi));
    SetDlgItemText(IDC_MU_DTOTALE, VariazioneDialoghi(s + a + c, segmenti + archi + cerchi));
    SetDlgItemText(IDC_MU_AREA_DOPO, TreDecimaliDialoghi(lavoro->Area / 1000000));
    SetDlgItemText(IDC_MU_PERIMETRO_DOPO, TreDecimaliDialoghi(lavoro->Perimetro / 1000));
    if (CWnd* b = GetDlgItem(IDC_MU_APPLICA)) b->EnableWindow(TRUE);
    if (CWnd* b = GetDlgItem(IDC_MU_RIPRISTINA)) b->EnableWindow(TRUE);
    // Warns when the perimeter has moved by more than one drawing unit either way: 400 to 398.5
    // warns, 400 to 399.2 does not. The result is kept and can still be applied.
    if (std::fabs(lavoro->Perimetro - sorgente->Perimetro) > 1)
        MessaggioDaIdPredefinito(62785,
                                 "Il profilo dopo il MakeUp {e} stato alterato.\n Provare a cambiare le tolleranze e "
                                 "ripetere il MakeUp.",
                                 MB_ICONEXCLAMATION);
    Invalidate();
    DisegnaAnteprima();
}

// Takes a snapshot of the working copy in place of any earlier one, so later calculations do not
// alter what was applied. The drawing itself is changed by MakeUpProfilo after the dialog closes.
void CDialogoMakeUp::Applica()
{
    EliminaProfiloDialogo(applicato);
    if (lavoro) applicato = lavoro->Clona();
    if (CWnd* b = GetDlgItem(IDC_MU_APPLICA)) b->EnableWindow(FALSE);
}

// Drops the applied snapshot as well as the working copy, so leaving right after it changes
// nothing in the drawing. The options and tolerances stay as set.
void CDialogoMakeUp::Ripristina()
{
    EliminaProfiloDialogo(lavoro);
    EliminaProfiloDialogo(applicato);
    for (int id : {IDC_MU_DSEGMENTI, IDC_MU_DARCHI, IDC_MU_DCERCHI, IDC_MU_DTOTALE, IDC_MU_AREA_DOPO,
                   IDC_MU_PERIMETRO_DOPO})
        SetDlgItemText(id, "");
    if (CWnd* b = GetDlgItem(IDC_MU_APPLICA)) b->EnableWindow(FALSE);
    if (CWnd* b = GetDlgItem(IDC_MU_RIPRISTINA)) b->EnableWindow(FALSE);
    Invalidate();
    DisegnaAnteprima();
}

// Stores the settings on leaving, whether or not anything was applied. It does not discard an
// applied result: the caller looks at applicato, not at the value returned by the dialog.
void CDialogoMakeUp::OnCancel()
{
    // Brings the check boxes into the fields first, since they may have changed after the last
    // calculation.
    UpdateData(TRUE);
    if (CProfiloApplicazione* p = ProfiloApplicazione()) {
        p->WriteProfileInt("MakeUp", "FlatArc", archiPiatti);
        p->WriteProfileInt("MakeUp", "Aligned", allineati);
        p->WriteProfileInt("MakeUp", "ToCircle", inCerchi);
        p->WriteProfileInt("MakeUp", "Tangency", tangenze);
        p->WriteProfileString("MakeUp", "TollProf", testoTolleranza);
        p->WriteProfileString("MakeUp", "TollTang", testoAngolo);
    }
    EndDialog(IDCANCEL);
}

void CDialogoMakeUp::DisegnaAnteprima()
{
    // The frame's area is repainted through the dialog's own painting.
    if (CWnd* cornice = GetDlgItem(IDC_MU_ANTEPRIMA)) {
        CRect r;
        cornice->GetWindowRect(&r);
        ScreenToClient(&r);
        InvalidateRect(&r, FALSE);
    }
}

void CDialogoMakeUp::OnPaint()
{
    // Built before any early return: it validates the area to repaint, and without it Windows
    // would keep sending WM_PAINT.
    CPaintDC dc(this);
    CWnd* cornice = GetDlgItem(IDC_MU_ANTEPRIMA);
    // Shows the source until a first calculation has made a working copy, and again after
    // Ripristina.
    CProfilo* p = lavoro ? lavoro : sorgente;
    if (!cornice) return;
    CRect r;
    cornice->GetWindowRect(&r);
    ScreenToClient(&r);
    // Leaves the frame's one-pixel border outside the fill.
    r.DeflateRect(1, 1);
    dc.FillSolidRect(&r, coloreSfondo);
    if (!p || r.Width() < 4 || r.Height() < 4) return;
    CQuadrotto q;
    for (INT_PTR i = 0; i < p->GetSize(); ++i) q.Unisci(p->GetAt(i)->Estensione(), false);
    // A flat profile, such as a single horizontal segment, has no height; 1 stands in for it to
    // avoid dividing by zero.
    const double w = q.Larghezza() > 0 ? q.Larghezza() : 1, h = q.Altezza() > 0 ? q.Altezza() : 1;
    // The smaller ratio fits both directions and 0.9 leaves a margin. A 400 by 100 profile in a
    // 200 by 100 pixel area gives 0.9 * 0.5 = 0.45, so it covers 180 by 45 pixels.
    const double scala = 0.9 * std::min(r.Width() / w, r.Height() / h);
    const double cx = (r.left + r.right) / 2.0, cy = (r.top + r.bottom) / 2.0;
    // Puts the centre of the extents on the centre of the frame. The signs differ because pixel y
    // grows downwards while drawing y grows upwards.
    CScala s(cx - q.CentroX() * scala, cy + q.CentroY() * scala, scala);
    s.ImpostaFinestra(r, FALSE); // the entities clip to it
    for (INT_PTR i = 0; i < p->GetSize(); ++i) p->GetAt(i)->Disegna(&dc, s);
}

// Takes the angle in degrees, while the dialog works in radians. Returns false, with the profile's
// entities still in place, unless an applied result was left behind.
bool CVantrelDoc::MakeUpProfilo(CProfilo& profilo, double tolleranza, double gradiTangenza)
{
    CDialogoMakeUp dialogo;
    dialogo.coloreSfondo = coloriSfondo.sfondo0;
    dialogo.Esegui(&profilo, tolleranza, gradiTangenza * GRADI_DIALOGHI);
    if (!dialogo.applicato) return false;
    CQuadrotto area;
    for (INT_PTR i = 0; i < profilo.GetSize(); ++i) {
        // The extent is taken before the entity is removed, so the redraw also covers the place it
        // occupied.
        area.Unisci(profilo[i]->Estensione(), false);
        EliminaEnte(profilo[i]);
    }
    dialogo.applicato->MarcaEnti(0);
    for (INT_PTR i = 0; i < dialogo.applicato->GetSize(); ++i) {
        CEnte* e = dialogo.applicato->GetAt(i);
        e->Evidenzia(false);
        // The new extents are added to the same rectangle, so one update at the end repaints both
        // old and new shapes.
        if (AggiungiEnteNelSuoLivello(e)) area.Unisci(e->Estensione(), false);
    }
    // The members now belong to the drawing.
    dialogo.applicato->RemoveAll();
    UpdateAllViews(nullptr, 1, area);
    return true;
}
