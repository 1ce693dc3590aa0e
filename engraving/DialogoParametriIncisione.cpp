// The V-bit parameters dialog: the limit depth follows the angle and the radius as they are typed.
#include "engraving/DialogoParametriIncisione.h"

#include <cmath>

#include "document/CVantrelDoc.h"
#include "geometry/FormatoNumeri.h"
#include "geometry/RegoleNumeriche.h"
#include "integration/Traduzione.h"
#include "platform/registry/ProfiloApplicazione.h"
#include "platform/resources/ModelloInCodice.h"
#include "platform/gdi/CPen.h"
#include "platform/ui/DataExchange.h"

namespace {
constexpr int IDC_VBIT_ANGOLO = 1004, IDC_VBIT_PROFONDITA = 1005, IDC_VBIT_RAGGIO = 1022, IDC_VBIT_LIVELLO = 1075,
              IDC_VBIT_TANGENTE = 1079, IDC_VBIT_SALVA = 4, IDC_VBIT_RECUPERA = 5, IDC_VBIT_FIGURA = 273,
              IDC_VBIT_ICONA = 276;
constexpr UINT IDI_VBIT = 276;
constexpr UINT IDS_OLTRE_LIMITE_VBIT = 62888;
const char* const SEZIONE_VBIT = "Incisione";

// Positions and sizes are in dialog units. In a dialog template the order of the controls is also
// the order of the Tab key, so a control added in between changes the way through the fields.
ModelloDialogo ModelloParametriIncisione()
{
    ModelloDialogo m = CreaModelloDialogo(271, "Parametri Incisione", 250, 150, STILE_DIALOGO_MODALE);
    AggiungiVisibile(m, "Static", "A - Angolo punta", -1, 7, 9, 80, 8, 0);
    AggiungiVisibile(m, "Edit", "", IDC_VBIT_ANGOLO, 90, 7, 60, 13, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL);
    AggiungiVisibile(m, "Static", "Z - Profondit{a} max", -1, 7, 27, 80, 8, 0);
    AggiungiVisibile(m, "Edit", "", IDC_VBIT_PROFONDITA, 90, 25, 60, 13, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL);
    AggiungiVisibile(m, "Static", "R - Raggio utensile", -1, 7, 45, 80, 8, 0);
    AggiungiVisibile(m, "Edit", "", IDC_VBIT_RAGGIO, 90, 43, 60, 13, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL);
    AggiungiVisibile(m, "Static", "Livello profilo di incisione", -1, 7, 65, 143, 8, 0);
    // For a drop-down combo the height, here 120, includes the opened list; the closed box takes
    // its height from the font.
    AggiungiVisibile(m, "ComboBox", "", IDC_VBIT_LIVELLO, 7, 75, 143, 120,
                     WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS);
    AggiungiVisibile(m, "Button", "Tangenza", -1, 7, 95, 143, 48, BS_GROUPBOX);
    AggiungiVisibile(m, "Button",
                     "Abilita il posizionamento dell'incisione tangente a considerare anche gli enti sullo stesso "
                     "livello del profilo di incisione.",
                     IDC_VBIT_TANGENTE, 12, 105, 133, 34, WS_TABSTOP | BS_AUTOCHECKBOX | BS_MULTILINE);
    AggiungiVisibile(m, "Button", "OK", IDOK, 185, 7, 58, 14, WS_TABSTOP | BS_DEFPUSHBUTTON);
    AggiungiVisibile(m, "Button", "Annulla", IDCANCEL, 185, 25, 58, 14, WS_TABSTOP | BS_PUSHBUTTON);
    AggiungiVisibile(m, "Static", "", IDC_VBIT_FIGURA, 185, 45, 58, 60, 0);
    // The text of an SS_ICON static names its icon resource, here by number and not by a string.
    ModelloControllo& icona = AggiungiVisibile(m, "Static", "", IDC_VBIT_ICONA, 160, 7, 20, 20, SS_ICON);
    icona.testoPerId = true;
    icona.idTesto = IDI_VBIT;
    AggiungiVisibile(m, "Button", "Salva", IDC_VBIT_SALVA, 185, 111, 58, 14, WS_TABSTOP | BS_PUSHBUTTON);
    AggiungiVisibile(m, "Button", "Recupera", IDC_VBIT_RECUPERA, 185, 129, 58, 14, WS_TABSTOP | BS_PUSHBUTTON);
    return m;
}
} // namespace

// tan takes radians and half the tip angle, hence the division by 360: a radius of 50 at 90
// degrees gives -50 / tan(45°) = -50, at 60 degrees about -86.6. The sharper the tip, the deeper
// the cone reaches before its full radius. limite is set to 0 first, so a caller that ignores the
// result finds 0.
bool ProfonditaLimiteVBit(double raggio, double angolo, double& limite)
{
    limite = 0;
    // Written as a negation so that a NaN, which fails both comparisons, is refused too.
    if (!(angolo >= 1 && angolo < 180)) return false;
    limite = -raggio / std::tan(angolo * 3.14159265358979323846 / 360);
    return true;
}

// With a comma as separator "12,5" becomes "12.5"; with a point the text comes back unchanged. The
// argument is not modified.
CString TestoConPunto(const CString& testo)
{
    CString t = testo;
    const char s = SeparatoreDecimale();
    if (s != '.') t.Replace(s, '.');
    return t;
}

CString TestoConSeparatore(const CString& testo)
{
    CString t = testo;
    const char s = SeparatoreDecimale();
    if (s != '.') t.Replace('.', s);
    return t;
}

BEGIN_MESSAGE_MAP(CDialogoParametriIncisione, CDialogoBase)
    ON_WM_PAINT()
END_MESSAGE_MAP()

CDialogoParametriIncisione::CDialogoParametriIncisione(CWnd* pParent) : CDialogoBase(271, pParent)
{
    // The base class is given a pointer to the template, so the template has to be a member that
    // lives as long as the dialog; a local one would be gone when the dialog opens.
    m_modello = ModelloParametriIncisione();
    m_modelloInMemoria = &m_modello;
}

// The numbers are exchanged as plain text, so a half-typed one does not stop UpdateData in the
// middle of typing; OnOK does the checking. The layer is not exchanged here: PrendiLivello takes
// it from the combo.
void CDialogoParametriIncisione::DoDataExchange(CDataExchange* pDX)
{
    CDialogoBase::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_VBIT_ANGOLO, Inclinazione);
    DDX_Text(pDX, IDC_VBIT_PROFONDITA, Profondita);
    DDX_Text(pDX, IDC_VBIT_RAGGIO, Raggio);
    DDX_Check(pDX, IDC_VBIT_TANGENTE, Tangente);
}

BOOL CDialogoParametriIncisione::OnInitDialog()
{
    // Setting an edit's text sends EN_CHANGE. Without this flag OnCommand would answer by calling
    // AggiornaLimite, which would put the limit in place of the stored depth before the user sees
    // it.
    m_riempiendo = true;
    CDialogoBase::OnInitDialog();
    // OnOK compares the depth with this limit, and it must be right even if the user touches
    // neither the angle nor the radius.
    ProfonditaLimiteVBit(TestoInNumero(Raggio), TestoInNumero(Inclinazione), ProfonditaLimite);
    m_comboLivelli.SubclassDlgItem(IDC_VBIT_LIVELLO, this);
    if (documento) {
        m_comboLivelli.Riempi(&documento->livelli, Livello, true, false);
        m_comboLivelli.EnableWindow(TRUE);
    } else {
        m_comboLivelli.EnableWindow(FALSE);
    }
    // PrendiLivello overwrites Livello with the layer of the chosen entry, so a difference shows
    // that the combo settled on another one. If 7 is stored but not offered and the combo stands
    // on layer 0, Livello becomes 0; the selection is then cleared, 7 is put back and the second
    // call, finding no choice, disables OK and Save.
    const int prima = Livello;
    PrendiLivello();
    // A stored layer that is not offered leaves nothing chosen.
    if (Livello != prima) {
        m_comboLivelli.SetCurSel(-1);
        Livello = prima;
        PrendiLivello();
    }
    TraduciDialogo(this);
    // The stored texts carry a point; the edits show the user's separator. UpdateData must follow
    // to bring the changed texts to the screen, still under m_riempiendo.
    Inclinazione = TestoConSeparatore(Inclinazione);
    Profondita = TestoConSeparatore(Profondita);
    Raggio = TestoConSeparatore(Raggio);
    UpdateData(FALSE);
    m_riempiendo = false;
    return TRUE;
}

// An entry's data is the index of the layer in documento->livelli, not the layer's number. The
// range test also catches the -1 that the combo gives for an entry that does not exist. No
// document or no selection gives null.
const CLivello* CDialogoParametriIncisione::LivelloVoce(int voce) const
{
    if (!documento || voce < 0) return nullptr;
    const auto indice = static_cast<INT_PTR>(m_comboLivelli.GetItemData(voce));
    return indice >= 0 && indice < documento->livelli.GetSize() ? documento->livelli[indice] : nullptr;
}

// Without a chosen layer Livello keeps its value and both OK and Save are disabled, so the dialog
// cannot be confirmed without one. This is also the state when there is no document.
void CDialogoParametriIncisione::PrendiLivello()
{
    const CLivello* l = m_comboLivelli.GetSafeHwnd() ? LivelloVoce(m_comboLivelli.GetCurSel()) : nullptr;
    const bool scelto = l != nullptr;
    if (l) Livello = l->numero;
    for (int id : {IDOK, IDC_VBIT_SALVA})
        if (CWnd* w = GetDlgItem(id)) w->EnableWindow(scelto);
}

// Changing the angle or the radius replaces whatever depth was typed, so a shallower depth has to
// be entered after those two.
void CDialogoParametriIncisione::AggiornaLimite()
{
    UpdateData(TRUE);
    if (ProfonditaLimiteVBit(TestoInNumero(Raggio), TestoInNumero(Inclinazione), ProfonditaLimite))
        Profondita = FormattaNumero(ProfonditaLimite, true);
    else
        Profondita = "???";
    // UpdateData also writes the angle and radius edits. Their EN_CHANGE would otherwise lead
    // OnCommand back into this method.
    m_riempiendo = true;
    UpdateData(FALSE);
    m_riempiendo = false;
}

void CDialogoParametriIncisione::OnPaint()
{
    CPaintDC dc(this);
    CWnd* figura = GetDlgItem(IDC_VBIT_FIGURA);
    if (!figura) return;
    // The static control only reserves the place. Its rectangle comes in screen coordinates and
    // has to be brought to the dialog's own before drawing.
    CRect r;
    figura->GetWindowRect(&r);
    ScreenToClient(&r);
    dc.FillSolidRect(&r, RGB(255, 255, 255));
    // The bit's shank, its cone down to the tip (angle A), the depth Z below the surface and the
    // radius R where the cone meets the shank.
    const int cx = r.left + r.Width() / 2, w = r.Width(), h = r.Height();
    // Fixed proportions, which do not follow the typed values. In a picture 100 high the cone
    // begins at 30, the surface lies at 50 and the tip at 85; the shank reaches a quarter of the
    // width to either side.
    const int gambo = w / 4, superficie = r.top + h / 2, punta = r.top + h * 85 / 100, spalla = r.top + h * 30 / 100;
    CPen nero(PS_SOLID, 1, RGB(0, 0, 0)), blu(PS_SOLID, 1, RGB(0, 0, 200)), rosso(PS_SOLID, 1, RGB(200, 0, 0));
    CPen* vecchia = dc.SelectObject(&nero);
    dc.MoveTo(cx - gambo, r.top + 2);
    dc.LineTo(cx - gambo, spalla);
    dc.LineTo(cx, punta);
    dc.LineTo(cx + gambo, spalla);
    dc.LineTo(cx + gambo, r.top + 2);
    dc.SelectObject(&blu);
    dc.MoveTo(r.left + 2, superficie);
    dc.LineTo(r.right - 2, superficie);
    dc.SelectObject(&rosso);
    dc.MoveTo(r.right - 8, superficie);
    dc.LineTo(r.right - 8, punta);
    dc.MoveTo(cx, spalla);
    dc.LineTo(cx + gambo, spalla);
    // The pens are destroyed before dc when the method ends, and GDI does not want a pen deleted
    // while it is selected; the first one therefore goes back in.
    dc.SelectObject(vecchia);
    dc.SetBkMode(TRANSPARENT);
    dc.TextOut(cx - 4, punta + 1, "A");
    dc.TextOut(r.right - 18, (superficie + punta) / 2 - 6, "Z");
    dc.TextOut(cx + 2, spalla - 14, "R");
}

// Notifications that arrive while the code fills the controls skip the handlers below and go to
// the base class.
BOOL CDialogoParametriIncisione::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    const UINT codice = HIWORD(wParam);
    if (!m_riempiendo) {
        if ((id == IDC_VBIT_ANGOLO || id == IDC_VBIT_RAGGIO) && codice == EN_CHANGE) {
            AggiornaLimite();
            return TRUE;
        }
        // The selection can change without the list being opened, with the arrow keys for
        // instance, so both notifications are followed.
        if (id == IDC_VBIT_LIVELLO && (codice == CBN_CLOSEUP || codice == CBN_SELCHANGE)) {
            PrendiLivello();
            return TRUE;
        }
        if (id == IDC_VBIT_SALVA && codice == BN_CLICKED) {
            Salva();
            return TRUE;
        }
        if (id == IDC_VBIT_RECUPERA && codice == BN_CLICKED) {
            Recupera();
            return TRUE;
        }
    }
    return CDialogoBase::OnCommand(wParam, lParam);
}

// Accepts the text only if the number uses it up: "12,5" gives 12.5 with a comma as separator,
// while in "12,5mm" four of six characters are consumed and it is refused. Values that are not
// finite are refused as well. valore is written only on success.
bool NumeroVBit(const CString& testo, double& valore)
{
    CString t = testo;
    t.Trim();
    const char s = SeparatoreDecimale();
    if (s != '.') t.Replace(s, '.');
    if (t.IsEmpty()) return false;
    int consumati = 0;
    const double v = LeggiNumeroC(t.GetString(), &consumati);
    if (consumati != t.GetLength() || !std::isfinite(v)) return false;
    valore = v;
    return true;
}

void CDialogoParametriIncisione::OnOK()
{
    UpdateData(TRUE);
    // The caller reads the three texts as numbers: letters, an empty field, an angle without a
    // limit depth or a bit without radius would silently become a cut at depth 0.
    double angolo = 0, raggio = 0, profondita = 0;
    int errato = 0;
    const char* nome = nullptr;
    // The tests run in the order angle, radius, depth and stop at the first wrong field, so one
    // message appears at a time and the focus goes to the field it names.
    if (!NumeroVBit(Inclinazione, angolo) || !(angolo >= 1 && angolo < 180))
        errato = IDC_VBIT_ANGOLO, nome = "A - Angolo punta";
    else if (!NumeroVBit(Raggio, raggio) || !(raggio > 0))
        errato = IDC_VBIT_RAGGIO, nome = "R - Raggio utensile";
    else if (!NumeroVBit(Profondita, profondita))
        errato = IDC_VBIT_PROFONDITA, nome = "Z - Profondit{a} max";
    if (errato) {
        CString testo;
        testo.Format("%s : %s", TraduciTesto("ERRORE").GetString(), TraduciTesto(nome).GetString());
        AfxMessageBox(testo, MB_OK | MB_ICONERROR);
        AttivaControllo(static_cast<UINT>(errato));
        return;
    }
    // Depths are negative, so too deep means smaller than the limit. With a limit of -50, -50.0005
    // passes and -50.01 is refused; the margin of 0.001 lets through a limit that was rounded when
    // written as text.
    if (ProfonditaLimite - 0.001 > profondita) {
        MessaggioDaId(IDS_OLTRE_LIMITE_VBIT);
        return;
    }
    // The caller gets the texts with a point whatever the user's separator. The edits are not
    // refreshed, as the dialog closes right after.
    Inclinazione = TestoConPunto(Inclinazione);
    Profondita = TestoConPunto(Profondita);
    Raggio = TestoConPunto(Raggio);
    EndDialog(IDOK);
}

// The numbers are stored with a point, so they can be recalled even if the user's separator has
// changed in the meantime; Recupera turns them back.
void CDialogoParametriIncisione::Salva()
{
    UpdateData(TRUE);
    CProfiloApplicazione* r = ProfiloApplicazione();
    if (!r) return;
    r->WriteProfileString(SEZIONE_VBIT, "Inclinazione", TestoConPunto(Inclinazione));
    r->WriteProfileString(SEZIONE_VBIT, "Profondita", TestoConPunto(Profondita));
    r->WriteProfileString(SEZIONE_VBIT, "Raggio", TestoConPunto(Raggio));
    r->WriteProfileInt(SEZIONE_VBIT, "Livello", Livello);
    r->WriteProfileInt(SEZIONE_VBIT, "Tangente", Tangente);
}

// Values missing from the profile fall back to a matching set: radius 50 at 90 degrees has its
// limit at exactly -50.
void CDialogoParametriIncisione::Recupera()
{
    CProfiloApplicazione* r = ProfiloApplicazione();
    if (!r) return;
    Inclinazione = TestoConSeparatore(r->GetProfileString(SEZIONE_VBIT, "Inclinazione", "90"));
    Profondita = TestoConSeparatore(r->GetProfileString(SEZIONE_VBIT, "Profondita", "-50"));
    Raggio = TestoConSeparatore(r->GetProfileString(SEZIONE_VBIT, "Raggio", "50"));
    Livello = static_cast<int>(r->GetProfileInt(SEZIONE_VBIT, "Livello", 10));
    Tangente = static_cast<int>(r->GetProfileInt(SEZIONE_VBIT, "Tangente", 0));
    // The handlers are silenced while the edits are filled, so the limit has to be computed here;
    // the recalled depth stays as saved and is not replaced by it.
    ProfonditaLimiteVBit(TestoInNumero(Raggio), TestoInNumero(Inclinazione), ProfonditaLimite);
    m_riempiendo = true;
    if (documento) {
        // Cleared before the search: if the saved layer is not among the entries nothing stays
        // chosen, and PrendiLivello then disables OK and Save while Livello keeps the saved
        // number.
        m_comboLivelli.SetCurSel(-1);
        for (int i = 0; i < m_comboLivelli.GetCount(); ++i)
            if (const CLivello* l = LivelloVoce(i); l && l->numero == Livello) {
                m_comboLivelli.SetCurSel(i);
                break;
            }
    }
    PrendiLivello();
    UpdateData(FALSE);
    m_riempiendo = false;
}
