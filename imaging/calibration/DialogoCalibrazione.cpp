/*
 * Lets the user correct a device's picture and work out its scale, then keeps the settings for
 * that device in the registry. CalibraDispositivo loads them into a dialog, runs it modally and
 * writes them back on OK. Within the dialog, PrendiImmagine copies a raw frame into m_presa,
 * Elabora rebuilds m_elaborata from it with the current settings, and OnPaint draws both with the
 * draggable points over them. The points are fractions of the picture, 0 to 16384, with y growing
 * upwards; m_adattato turns them into window pixels, so it has to be refitted whenever the picture
 * or the window changes size.
 */
#include "imaging/calibration/DialogoCalibrazione.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "geometry/FormatoNumeri.h"
#include "geometry/Percorsi.h"
#include "geometry/RegoleNumeriche.h"
#include "imaging/acquisition/CAcquisizione.h"
#include "imaging/acquisition/DialogoConfigurazioneWebCam.h"
#include "imaging/acquisition/Registra.h"
#include "integration/DisegnoImmagini.h"
#include "integration/ServiziParametri.h"
#include "integration/ServiziSistema.h"
#include "integration/Traduzione.h"
#include "platform/core/Hooks.h"
#include "platform/gdi/CBrush.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/CPen.h"
#include "platform/resources/ModelloInCodice.h"
#include "platform/ui/CFileDialog.h"
#include "platform/ui/CWinApp.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/MetricheSistema.h"
#include "ui/DescrizioneFinestra.h"
#include "ui/finestre/PosizioneFinestra.h"
#include "ui/DialogoAvanzamento.h"

// ---- Points and scale ----

void PuntiCalibrazione::Trascina(int i, int h, int v)
{
    // First the range of the picture, then a limit for each point. Corners 0 to 3 (bottom left,
    // bottom right, top right, top left) stay in their own quarter, so the four can't cross or
    // change order; 8192 is the middle.
    h = std::clamp(h, 0, 16384);
    v = std::clamp(v, 0, 16384);
    switch (i) {
    case 0: h = std::min(h, 8192); v = std::min(v, 8192); break;
    case 1: h = std::max(h, 8192); v = std::min(v, 8192); break;
    case 2: h = std::max(h, 8192); v = std::max(v, 8192); break;
    case 3: h = std::min(h, 8192); v = std::max(v, 8192); break;
    // Points 4 to 7 are the middles of the border's bottom, top, left and right sides. Each moves
    // along one axis only and can't pass its opposite, and the two points of the other axis are
    // centred again. With y[5] = 16000 and v = 2000, y[6] and y[7] become 9000.
    case 4: h = x[4]; v = std::min(v, y[5]); y[6] = y[7] = (v + y[5]) / 2; break;
    case 5: h = x[5]; v = std::max(v, y[4]); y[6] = y[7] = (v + y[4]) / 2; break;
    case 6: v = y[6]; h = std::min(h, x[7]); x[4] = x[5] = (h + x[7]) / 2; break;
    case 7: v = y[7]; h = std::max(h, x[6]); x[4] = x[5] = (h + x[6]) / 2; break;
    default: return;
    }
    x[i] = h;
    y[i] = v;
}

// Makes the sides that meet at corner i straight: the neighbour on the same horizontal side takes
// its y, the one on the same vertical side its x. Corner 0 gives its y to corner 1 and its x to
// corner 3. The neighbours' indexes come back for highlighting, or -1 for both when i is no
// corner.
void PuntiCalibrazione::AllineaVicini(int i, int& orizzontale, int& verticale)
{
    static constexpr int ORIZZONTALE[4] = {1, 0, 3, 2}, VERTICALE[4] = {3, 2, 1, 0};
    orizzontale = verticale = -1;
    if (i < 0 || i > 3) return;
    orizzontale = ORIZZONTALE[i];
    verticale = VERTICALE[i];
    y[orizzontale] = y[i];
    x[verticale] = x[i];
}

// Puts each border point back in the middle of its side, from the positions of the two sides
// across it. Needed after loading, since the eight points are stored separately and might not
// agree.
void PuntiCalibrazione::CentraBordo()
{
    y[6] = y[7] = (y[4] + y[5]) / 2;
    x[4] = x[5] = (x[6] + x[7]) / 2;
}

// Real size divided by the mean length in pixels of the two opposite sides. The rectified case
// pairs the corners differently: width from 0-2 and 1-3, height from 0-1 and 2-3. Not rectified,
// with xs = {100, 500, 520, 80}, the width is (400 + 440) / 2 = 420, so a larghezza of 840 gives
// scalaX = 2. On false the two scales are left as they were.
bool ScalaCalibrazione(const int xs[4], const int ys[4], bool rettificato, double larghezza, double altezza,
                       double& scalaX, double& scalaY)
{
    double w, h;
    if (rettificato) {
        w = (std::abs(xs[0] - xs[2]) + std::abs(xs[1] - xs[3])) / 2.0;
        h = (std::abs(ys[0] - ys[1]) + std::abs(ys[2] - ys[3])) / 2.0;
    } else {
        w = (std::abs(xs[0] - xs[1]) + std::abs(xs[2] - xs[3])) / 2.0;
        h = (std::abs(ys[0] - ys[3]) + std::abs(ys[1] - ys[2])) / 2.0;
    }
    // Coincident corners measure nothing: no scale rather than a division by zero.
    if (w <= 0 || h <= 0) return false;
    scalaX = larghezza / w;
    scalaY = altezza / h;
    return true;
}

// ---- Extended dialog 1027 ----

namespace {

constexpr COLORREF VERDE_INCLINAZIONE = RGB(128, 255, 128);
constexpr UINT TIMER_CALIBRAZIONE = 1;
constexpr UINT ID_RIELABORA = 62725;

// Builds the dialog's template in memory, in dialog units. The slope buttons are owner-drawn
// because their background colour shows whether a slope is set; the four sides are push-like check
// boxes 40 units apart, at x = 70, 110, 150 and 190.
ModelloDialogo ModelloCalibrazioneEstesa()
{
    ModelloDialogo m = CreaModelloDialogo(IDD_CALIBRAZIONE_ESTESA, "Estesa", 236, 130, STILE_DIALOGO_MODALE);
    AggiungiVisibile(m, "Static", "Compensazione", 1338, 7, 10, 60, 8, SS_LEFT);
    AggiungiVisibile(m, "Edit", "", IDC_EST_FILE, 70, 8, 110, 12, ES_AUTOHSCROLL | WS_BORDER | WS_DISABLED);
    AggiungiVisibile(m, "Button", "X", IDC_EST_TOGLI, 184, 7, 20, 14, BS_PUSHBUTTON | WS_TABSTOP);
    AggiungiVisibile(m, "Button", "...", IDC_EST_SCEGLI, 208, 7, 20, 14, BS_PUSHBUTTON | WS_TABSTOP);
    AggiungiVisibile(m, "Static", "Spessore", 1339, 7, 34, 60, 8, SS_LEFT);
    AggiungiVisibile(m, "Button", "Orizzontale", IDC_EST_INCLINAZIONE_X, 70, 30, 76, 16, BS_OWNERDRAW | WS_TABSTOP);
    AggiungiVisibile(m, "Button", "Verticale", IDC_EST_INCLINAZIONE_Y, 152, 30, 76, 16, BS_OWNERDRAW | WS_TABSTOP);
    AggiungiVisibile(m, "Static", "Ombra", 1031, 7, 60, 60, 8, SS_LEFT);
    const int lati[4] = {IDC_EST_NORD, IDC_EST_SUD, IDC_EST_EST, IDC_EST_OVEST};
    const char* nomi[4] = {"Nord", "Sud", "Est", "Ovest"};
    for (int i = 0; i < 4; ++i)
        AggiungiVisibile(m, "Button", nomi[i], lati[i], 70 + i * 40, 56, 38, 16, BS_AUTOCHECKBOX | BS_PUSHLIKE | WS_TABSTOP);
    AggiungiVisibile(m, "Button", "OK", IDOK, 64, 108, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP);
    AggiungiVisibile(m, "Button", "Annulla", IDCANCEL, 122, 108, 50, 14, BS_PUSHBUTTON | WS_TABSTOP);
    return m;
}

// The order matters: OmbraLato is the index here plus one, so north is 1, south 2, east 3 and west
// 4, and 0 means no shadow removal. That number is stored in the registry and handed to
// RimuoviOmbra.
constexpr int LATI_OMBRA[4] = {IDC_EST_NORD, IDC_EST_SUD, IDC_EST_EST, IDC_EST_OVEST};

} // namespace

// The four side buttons share OnOmbra, which tells them apart by the id it receives. West has a
// range entry of its own beside the one from north to east, so the handler must look the id up
// rather than subtract a base.
BEGIN_MESSAGE_MAP(CDialogoCalibrazioneEstesa, CDialogoBase)
    ON_BN_CLICKED(IDC_EST_INCLINAZIONE_X, OnInclinazioneX)
    ON_BN_CLICKED(IDC_EST_INCLINAZIONE_Y, OnInclinazioneY)
    ON_CONTROL_RANGE(BN_CLICKED, IDC_EST_NORD, IDC_EST_EST, OnOmbra)
    ON_CONTROL_RANGE(BN_CLICKED, IDC_EST_OVEST, IDC_EST_OVEST, OnOmbra)
    ON_BN_CLICKED(IDC_EST_SCEGLI, OnScegliCompensazione)
    ON_BN_CLICKED(IDC_EST_TOGLI, OnTogliCompensazione)
END_MESSAGE_MAP()

CDialogoCalibrazioneEstesa::CDialogoCalibrazioneEstesa(CWnd* pParent) : CDialogoBase(IDD_CALIBRAZIONE_ESTESA, pParent)
{
    InitModalIndirect(ModelloCalibrazioneEstesa(), pParent);
}

BOOL CDialogoCalibrazioneEstesa::OnInitDialog()
{
    CDialogoBase::OnInitDialog();
    // The dialog's prompts write straight into the members, so the opening values are set aside
    // here for OnCancel. The braces fill Valori by position: a new member has to be added in the
    // same place here and in its declaration, and restored in OnCancel as well.
    m_prima = std::make_unique<Valori>(Valori{Piano1, CX1, CY1, Piano2, CX2, CY2, OmbraLato, OmbraTolleranza,
                                              OmbraLunghezza, OmbraSpessore, FilePar});
    TraduciDialogo(this);
    MostraFile();
    MostraInclinazioni();
    MostraLati();
    return TRUE;
}

void CDialogoCalibrazioneEstesa::OnCancel()
{
    // "Annulla" gives back the values the dialog opened with.
    if (m_prima) {
        const Valori& v = *m_prima;
        Piano1 = v.piano1;
        CX1 = v.cx1;
        CY1 = v.cy1;
        Piano2 = v.piano2;
        CX2 = v.cx2;
        CY2 = v.cy2;
        OmbraLato = v.lato;
        OmbraTolleranza = v.tolleranza;
        OmbraLunghezza = v.lunghezza;
        OmbraSpessore = v.spessore;
        FilePar = v.file;
    }
    CDialogoBase::OnCancel();
}

// Shows the bare file name while FilePar keeps the full path that Elabora loads. The remove button
// is enabled only while there is a file to remove.
void CDialogoCalibrazioneEstesa::MostraFile()
{
    if (!GetSafeHwnd()) return;
    SetDlgItemText(IDC_EST_FILE, FilePar.IsEmpty() ? CString() : NomeDelFile(FilePar));
    if (CWnd* c = GetDlgItem(IDC_EST_TOGLI)) c->EnableWindow(!FilePar.IsEmpty());
}

// Sets all four boxes from OmbraLato. An automatic check box toggles itself when clicked, so this
// call is what makes the four act as one choice, and what puts a button back when its prompt was
// cancelled.
void CDialogoCalibrazioneEstesa::MostraLati()
{
    if (!GetSafeHwnd()) return;
    for (int i = 0; i < 4; ++i) CheckDlgButton(LATI_OMBRA[i], OmbraLato == i + 1 ? BST_CHECKED : BST_UNCHECKED);
}

// Edits a copy of the three values and writes them back only when the prompt is confirmed. The
// labels and the values correspond by index, and the last argument is their number.
void CDialogoCalibrazioneEstesa::ChiediInclinazione(const char* titolo, double& piano, double& cx, double& cy)
{
    double valori[3] = {piano, cx, cy};
    const CString etichette[3] = {"Tavola (L)", "Posizione X", "Posizione Y"};
    CDescrizioneFinestra forma(this);
    if (forma.Chiedi(TraduciTesto(titolo), 981, 0, etichette, valori, 3)) {
        piano = valori[0];
        cx = valori[1];
        cy = valori[2];
    }
}

void CDialogoCalibrazioneEstesa::DoDataExchange(CDataExchange* pDX)
{
    CDialogoBase::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_EST_INCLINAZIONE_X, m_inclinazioneX);
    DDX_Control(pDX, IDC_EST_INCLINAZIONE_Y, m_inclinazioneY);
}

// Slopes of up to 0.01 in either direction count as none: 0.005 leaves the button its normal
// colour, -0.5 turns it green.
bool CDialogoCalibrazioneEstesa::InclinazioneImpostata(double piano) { return std::fabs(piano) > 0.01; }

COLORREF CDialogoCalibrazioneEstesa::ColoreInclinazione(int id) const
{
    return (id == IDC_EST_INCLINAZIONE_X ? m_inclinazioneX : m_inclinazioneY).ColoreSfondo();
}

void CDialogoCalibrazioneEstesa::MostraInclinazioni()
{
    if (!GetSafeHwnd()) return;
    // A button not yet attached by DoDataExchange is passed over, so the method can be called
    // early.
    const auto mostra = [](CPulsanteImmagine& p, double piano) {
        if (!p.GetSafeHwnd()) return;
        if (InclinazioneImpostata(piano)) p.ImpostaColoreSfondo(VERDE_INCLINAZIONE);
        else p.RipristinaColoreSfondo();
        p.Invalidate();
    };
    mostra(m_inclinazioneX, Piano1);
    mostra(m_inclinazioneY, Piano2);
}

void CDialogoCalibrazioneEstesa::OnInclinazioneX()
{
    ChiediInclinazione("Inclinazione (X)", Piano1, CX1, CY1);
    MostraInclinazioni();
}

void CDialogoCalibrazioneEstesa::OnInclinazioneY()
{
    ChiediInclinazione("Inclinazione (Y)", Piano2, CX2, CY2);
    MostraInclinazioni();
}

void CDialogoCalibrazioneEstesa::OnOmbra(UINT id)
{
    for (int i = 0; i < 4; ++i)
        if (LATI_OMBRA[i] == static_cast<int>(id)) ScegliLatoOmbra(i + 1);
}

// Clicking the side already chosen turns shadow removal off without asking. Another side is taken
// only when its three values are confirmed: with south (2) chosen, a click on east asks, and OK
// makes OmbraLato 3 while cancelling leaves 2. Either way MostraLati has to run last, because the
// clicked box has already toggled itself.
void CDialogoCalibrazioneEstesa::ScegliLatoOmbra(int lato)
{
    if (lato == OmbraLato) {
        OmbraLato = 0;
        MostraLati();
        return;
    }
    double valori[3] = {OmbraTolleranza, OmbraLunghezza, OmbraSpessore};
    const CString etichette[3] = {"Tolleranza", "Lunghezza", "Spessore"};
    CDescrizioneFinestra forma(this);
    if (forma.Chiedi(TraduciTesto("Ombra"), 990, 0, etichette, valori, 3)) {
        OmbraTolleranza = Arrotonda(valori[0]);
        OmbraLunghezza = valori[1];
        OmbraSpessore = valori[2];
        OmbraLato = lato;
    }
    MostraLati();
}

void CDialogoCalibrazioneEstesa::OnScegliCompensazione()
{
    CString filtro;
    filtro.Format("%s (.par)|*.par||", TraduciTesto("Compensazione").GetString());
    CFileDialog dialogo(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, filtro, this);
    // Held in a variable because the dialog's structure stores only a pointer to the text, which
    // must stay alive until DoModal returns.
    const CString cartella = CartellaDBTornex();
    dialogo.m_ofn.lpstrInitialDir = cartella;
    if (dialogo.DoModal() != IDOK) return;
    FilePar = dialogo.GetPathName();
    MostraFile();
}

void CDialogoCalibrazioneEstesa::OnTogliCompensazione()
{
    // With an empty path Elabora leaves out the compensation step.
    FilePar.Empty();
    MostraFile();
}

// ---- Calibration dialog 926 ----

namespace {

// Builds the template of dialog 926. The variable y runs down the left column, and riga captures
// it by reference, so each label lands beside the controls of its row: mirror at 126, rotation at
// 144, focal length at 160, perspective at 178, its sizes at 194, border at 212. Changing one step
// moves everything below it, while the bottom buttons stay at 289.
ModelloDialogo ModelloCalibrazione()
{
    ModelloDialogo m = CreaModelloDialogo(IDD_CALIBRAZIONE, "Calibrazione", 521, 310, STILE_DIALOGO_MODALE | WS_THICKFRAME);
    AggiungiVisibile(m, "Static", "", IDC_CAL_ORIGINALE, 7, 7, 150, 112, SS_SUNKEN);
    AggiungiVisibile(m, "Static", "", IDC_CAL_ELABORATA, 164, 7, 350, 272, SS_SUNKEN);
    int y = 126;
    const auto riga = [&](int idEtichetta, const char* etichetta) {
        AggiungiVisibile(m, "Static", etichetta, idEtichetta, 7, y + 2, 46, 8, SS_LEFT);
    };
    riga(1338, "Mirror");
    AggiungiVisibile(m, "Button", "Orizzontale", IDC_CAL_MIRROR_X, 54, y, 50, 14, BS_AUTOCHECKBOX | BS_PUSHLIKE | WS_TABSTOP);
    AggiungiVisibile(m, "Button", "Verticale", IDC_CAL_MIRROR_Y, 106, y, 50, 14, BS_AUTOCHECKBOX | BS_PUSHLIKE | WS_TABSTOP);
    y += 18;
    riga(1339, "Rotazione");
    AggiungiVisibile(m, "Edit", "", IDC_CAL_ANGOLO, 54, y, 102, 12, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP);
    y += 16;
    riga(1342, "Focale");
    AggiungiVisibile(m, "Edit", "", IDC_CAL_FOCALE, 54, y, 102, 12, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP);
    y += 18;
    riga(1031, "Prospettiva");
    AggiungiVisibile(m, "Button", "Applica", IDC_CAL_PROSPETTIVA, 54, y, 50, 14, BS_AUTOCHECKBOX | BS_PUSHLIKE | WS_TABSTOP);
    AggiungiVisibile(m, "Edit", "", IDC_CAL_PFOCALE, 106, y + 1, 50, 12, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP);
    y += 16;
    AggiungiVisibile(m, "Static", "X", -1, 54, y + 2, 8, 8, SS_LEFT);
    AggiungiVisibile(m, "Edit", "", IDC_CAL_LARGHEZZA, 62, y, 40, 12, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP);
    AggiungiVisibile(m, "Static", "Y", -1, 106, y + 2, 8, 8, SS_LEFT);
    AggiungiVisibile(m, "Edit", "", IDC_CAL_ALTEZZA, 114, y, 42, 12, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP);
    y += 18;
    riga(1033, "Bordo");
    AggiungiVisibile(m, "Button", "Applica", IDC_CAL_BORDO, 54, y, 50, 14, BS_AUTOCHECKBOX | BS_PUSHLIKE | WS_TABSTOP);
    y += 20;
    AggiungiVisibile(m, "Button", "Avanzate", IDC_CAL_AVANZATE, 7, y, 72, 14, BS_PUSHBUTTON | WS_TABSTOP);
    AggiungiVisibile(m, "Button", "Predefinito", IDC_CAL_PREDEFINITO, 84, y, 72, 14, BS_PUSHBUTTON | WS_TABSTOP);
    AggiungiVisibile(m, "Button", "Avvio", IDC_CAL_AVVIO, 7, 289, 50, 14, BS_PUSHBUTTON | WS_TABSTOP);
    AggiungiVisibile(m, "Button", "Ferma", IDC_CAL_FERMA, 61, 289, 50, 14, BS_PUSHBUTTON | WS_TABSTOP);
    AggiungiVisibile(m, "Button", "Parametri", IDC_CAL_PARAMETRI, 115, 289, 50, 14, BS_PUSHBUTTON | WS_TABSTOP);
    AggiungiVisibile(m, "Button", "OK", IDOK, 408, 289, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP);
    AggiungiVisibile(m, "Button", "Annulla", IDCANCEL, 464, 289, 50, 14, BS_PUSHBUTTON | WS_TABSTOP);
    return m;
}

double LeggiNumeroCalibrazione(CWnd* dialogo, int id)
{
    CString t;
    dialogo->GetDlgItemText(id, t);
    return TestoInNumero(t);
}

// The dialog now on screen, not owned, through which FotogrammaAllaCalibrazione delivers a
// picture. It is set at the end of the control set-up in OnInitDialog and cleared on OK, on
// Annulla and in the destructor, so that it doesn't outlive the object.
CDialogoCalibrazione* g_calibrazioneAperta = nullptr;

} // namespace

BEGIN_MESSAGE_MAP(CDialogoCalibrazione, CDialogoBase)
    ON_WM_PAINT()
    ON_WM_SIZE()
    ON_WM_GETMINMAXINFO()
    ON_WM_DESTROY()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
    ON_WM_TIMER()
    ON_BN_CLICKED(IDC_CAL_AVVIO, OnAvvio)
    ON_BN_CLICKED(IDC_CAL_FERMA, OnFerma)
    ON_BN_CLICKED(IDC_CAL_PARAMETRI, OnParametri)
    ON_BN_CLICKED(IDC_CAL_AVANZATE, OnAvanzate)
    ON_BN_CLICKED(IDC_CAL_PREDEFINITO, OnPredefinito)
    ON_BN_CLICKED(IDC_CAL_MIRROR_X, OnMirrorOrizzontale)
    ON_BN_CLICKED(IDC_CAL_MIRROR_Y, OnMirrorVerticale)
    ON_BN_CLICKED(IDC_CAL_BORDO, OnApplicaBordo)
    ON_BN_CLICKED(IDC_CAL_PROSPETTIVA, OnApplicaProspettiva)
    ON_EN_CHANGE(IDC_CAL_FOCALE, OnChangeValore)
    ON_EN_CHANGE(IDC_CAL_ANGOLO, OnChangeValore)
END_MESSAGE_MAP()

CDialogoCalibrazione::CDialogoCalibrazione(CWnd* pParent) : CDialogoBase(IDD_CALIBRAZIONE, pParent)
{
    InitModalIndirect(ModelloCalibrazione(), pParent);
}

CDialogoCalibrazione::~CDialogoCalibrazione()
{
    // Covers the ending that passes through neither OnOK nor OnCommand, such as EndDialog in
    // OnAvvio when the device fails. The comparison leaves the pointer alone if another dialog has
    // taken it.
    if (g_calibrazioneAperta == this) g_calibrazioneAperta = nullptr;
}

// The control's rectangle in the dialog's client coordinates, two pixels smaller on each side so
// that drawing doesn't cover the sunken edge. It is empty when the control doesn't exist.
CRect CDialogoCalibrazione::Area(int id) const
{
    CRect r;
    if (CWnd* c = GetDlgItem(id)) {
        c->GetWindowRect(&r);
        ScreenToClient(&r);
        r.DeflateRect(2, 2);
    }
    return r;
}

BOOL CDialogoCalibrazione::OnInitDialog()
{
    // Measured before the saved placement is applied, because OnGetMinMaxInfo uses this size as
    // the smallest one allowed.
    GetWindowRect(&m_apertura);
    CDialogoBase::OnInitDialog();
    if (HICON icona = CaricaIcona16(898)) SetIcon(icona, FALSE);
    TraduciDialogo(this);
    m_adattato = Area(IDC_CAL_ELABORATA);
    SetDlgItemText(IDC_CAL_FOCALE, FormattaAngolo(Focale, false));
    SetDlgItemText(IDC_CAL_ANGOLO, FormattaAngolo(Angolo, false));
    SetDlgItemText(IDC_CAL_PFOCALE, FormattaAngolo(PFocale, false));
    // A size close to zero means none was given, and its field stays empty instead of showing a
    // zero.
    if (std::fabs(PLarghezza) > 0.0002) SetDlgItemText(IDC_CAL_LARGHEZZA, FormattaNumero(PLarghezza, true));
    if (std::fabs(PAltezza) > 0.0002) SetDlgItemText(IDC_CAL_ALTEZZA, FormattaNumero(PAltezza, true));
    CheckDlgButton(IDC_CAL_MIRROR_X, MirX);
    CheckDlgButton(IDC_CAL_MIRROR_Y, MirY);
    CheckDlgButton(IDC_CAL_BORDO, Trim);
    CheckDlgButton(IDC_CAL_PROSPETTIVA, Prospettiva);
    // The device starts as soon as the dialog shows.
    PostMessage(WM_COMMAND, IDC_CAL_AVVIO, 0);
    AbilitaProspettiva();
    Punti.CentraBordo();
    // Filling the focal length and angle fields above sent change notifications, and
    // OnChangeValore started the timer for them. It has to be stopped after the texts are set, or
    // merely opening the dialog would trigger a processing run.
    KillTimer(TIMER_CALIBRAZIONE);
    m_timer = false;
    g_calibrazioneAperta = this;
    // The start buttons follow the bottom edge, OK and Annulla the bottom right corner, the
    // processed picture grows with the dialog; the placement of the last time comes back.
    m_layout.Inizializza(this);
    for (int id : {IDC_CAL_AVVIO, IDC_CAL_PARAMETRI, IDC_CAL_FERMA}) m_layout.AggiungiControllo(id, LAYOUT_BASSO);
    for (int id : {IDOK, IDCANCEL}) m_layout.AggiungiControllo(id, LAYOUT_DESTRA | LAYOUT_BASSO);
    m_layout.AggiungiControllo(IDC_CAL_ELABORATA, LAYOUT_LARGHEZZA | LAYOUT_ALTEZZA);
    // This comes after the controls are registered, since a change of size reaches them through
    // m_layout in OnSize.
    RipristinaPosizioneFinestra(this, "CameraPar", FALSE);
    CalcolaPresa();
    m_presaVisibile = !IsZoomed() && !IsIconic();
    return TRUE;
}

// The resize grip takes a square the size of the scroll bar metrics in the bottom right corner.
// With a client area of 800 by 600 and metrics of 17 it is (783, 583, 800, 600).
void CDialogoCalibrazione::CalcolaPresa()
{
    CRect c;
    GetClientRect(&c);
    m_presaCella = CRect(c.right - ::GetSystemMetrics(SM_CXHSCROLL), c.bottom - ::GetSystemMetrics(SM_CYVSCROLL), c.right,
                         c.bottom);
}

void CDialogoCalibrazione::OnSize(UINT tipo, int cx, int cy)
{
    CDialogoBase::OnSize(tipo, cx, cy);
    m_layout.Ridimensiona(TRUE);
    // The grip's old place is invalidated before CalcolaPresa moves the rectangle, then the new
    // place; otherwise the old grip would stay painted in the middle of the enlarged dialog.
    InvalidateRect(m_presaCella, TRUE);
    if (IsWindowVisible()) {
        m_presaVisibile = tipo != SIZE_MAXIMIZED && tipo != SIZE_MINIMIZED;
        if (m_presaVisibile) {
            CalcolaPresa();
            InvalidateRect(m_presaCella, TRUE);
        }
    }
    // The picture is fitted again to the processed area's new size; the crosshair is gone.
    m_mirinoVisibile = false;
    AdattaRettangolo(static_cast<int>(m_elaborata.GetWidth()), static_cast<int>(m_elaborata.GetHeight()));
    Invalidate(FALSE);
}

void CDialogoCalibrazione::OnGetMinMaxInfo(MINMAXINFO* info)
{
    // The message also arrives while the window is being created, before m_apertura has been
    // measured; a width of zero must not become the limit.
    if (info && IsWindowVisible() && m_apertura.Width() > 0) {
        info->ptMinTrackSize.x = m_apertura.Width();
        info->ptMinTrackSize.y = m_apertura.Height();
    }
}

void CDialogoCalibrazione::OnDestroy()
{
    CDialogoBase::OnDestroy();
    // The window handle is still valid during WM_DESTROY. The key must match the one OnInitDialog
    // restores from.
    SalvaPosizioneFinestra(this, "CameraPar");
}

// Moves the crosshair, or only removes it when punto is null. R2_NOT inverts the pixels, so
// drawing the same lines twice restores what was below. That works only if m_mirinoVisibile tells
// the truth about the screen: whatever repaints the area must clear it, as OnPaint and OnSize do,
// or the erasing pass would draw a stray cross.
void CDialogoCalibrazione::DisegnaMirino(const CPoint* punto)
{
    if (!GetSafeHwnd()) return;
    const CRect area = Area(IDC_CAL_ELABORATA);
    CClientDC dc(this);
    const int rop = dc.SetROP2(R2_NOT);
    HGDIOBJ penna = dc.SelectObject(::GetStockObject(WHITE_PEN));
    HGDIOBJ pennello = dc.SelectObject(::GetStockObject(WHITE_BRUSH));
    const auto croce = [&](CPoint p) {
        dc.MoveTo(p.x, area.top);
        dc.LineTo(p.x, area.bottom);
        dc.MoveTo(area.left, p.y);
        dc.LineTo(area.right, p.y);
    };
    if (m_mirinoVisibile) croce(m_mirino);
    m_mirinoVisibile = false;
    if (punto) {
        m_mirino = *punto;
        croce(m_mirino);
        m_mirinoVisibile = true;
    }
    dc.SelectObject(pennello);
    dc.SelectObject(penna);
    dc.SetROP2(rop);
}

// The sizes and the perspective focal length can be edited only while the perspective is not
// applied; to change them the user switches it off, types and switches it on again.
void CDialogoCalibrazione::AbilitaProspettiva()
{
    for (int id : {IDC_CAL_LARGHEZZA, IDC_CAL_ALTEZZA, IDC_CAL_PFOCALE})
        if (CWnd* c = GetDlgItem(id)) c->EnableWindow(!Prospettiva);
}

// The edit fields hold the current values and the members follow them, so this must run before the
// members are used and while the window still exists.
void CDialogoCalibrazione::LeggiValori()
{
    Focale = LeggiNumeroCalibrazione(this, IDC_CAL_FOCALE);
    PFocale = LeggiNumeroCalibrazione(this, IDC_CAL_PFOCALE);
    Angolo = static_cast<float>(LeggiNumeroCalibrazione(this, IDC_CAL_ANGOLO));
    PLarghezza = LeggiNumeroCalibrazione(this, IDC_CAL_LARGHEZZA);
    PAltezza = LeggiNumeroCalibrazione(this, IDC_CAL_ALTEZZA);
}

void CDialogoCalibrazione::OnOK()
{
    // Processed once more with the texts as they stand, so the scales saved are theirs.
    KillTimer(TIMER_CALIBRAZIONE);
    if (m_preso) Elabora();
    // Not a repetition when no picture was taken: Elabora then isn't called, and the typed values
    // would be lost without this. It must come before the base class closes the dialog.
    LeggiValori();
    KillTimer(TIMER_CALIBRAZIONE);
    g_calibrazioneAperta = nullptr;
    CDialogoBase::OnOK();
}

BOOL CDialogoCalibrazione::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // Command 1029 takes the current frame, just as FotogrammaAllaCalibrazione does by a direct
    // call.
    if (LOWORD(wParam) == 1029) {
        PrendiImmagine();
        return TRUE;
    }
    if (LOWORD(wParam) == IDCANCEL) {
        // Cancelling stops a pending run and withdraws the dialog before the base class closes it,
        // so no late picture is delivered to it.
        KillTimer(TIMER_CALIBRAZIONE);
        g_calibrazioneAperta = nullptr;
    }
    return CDialogoBase::OnCommand(wParam, lParam);
}

BOOL CDialogoCalibrazione::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_F5) {
        Elabora();
        return TRUE;
    }
    // Bit 30 of lParam is set when the key was already down, so holding Shift aligns the
    // neighbours once instead of at each repeat. With no corner under the pointer AllineaVicini
    // changes nothing and returns -1 twice.
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_SHIFT && !(pMsg->lParam & (1 << 30))) {
        Punti.AllineaVicini(m_selezionato, m_vicinoH, m_vicinoV);
        InvalidateRect(Area(IDC_CAL_ELABORATA), FALSE);
    } else if (pMsg->message == WM_KEYUP) {
        // The release of any key, not just Shift, removes the highlight from the neighbours.
        m_vicinoH = m_vicinoV = -1;
        InvalidateRect(Area(IDC_CAL_ELABORATA), FALSE);
    }
    return CDialogoBase::PreTranslateMessage(pMsg);
}

// Finds the largest centred rectangle with the picture's proportions inside the processed area.
// For an area of 700 by 500 and a picture of 1000 by 1000 the factors are 0.7 and 0.5; the smaller
// one gives a width of 500, so 100 pixels are taken off left and right. Without a valid size the
// whole area is used.
void CDialogoCalibrazione::AdattaRettangolo(int w, int h)
{
    m_adattato = Area(IDC_CAL_ELABORATA);
    if (w <= 0 || h <= 0) return;
    const double sx = static_cast<double>(m_adattato.Width()) / w, sy = static_cast<double>(m_adattato.Height()) / h;
    if (sx >= sy) {
        const int margine = Arrotonda((m_adattato.Width() - w * sy) / 2);
        m_adattato.left += margine;
        m_adattato.right -= margine;
    } else {
        const int margine = Arrotonda((m_adattato.Height() - h * sx) / 2);
        m_adattato.top += margine;
        m_adattato.bottom -= margine;
    }
}

// Fraction to window pixel: with left = 100 and a width of 500, 8192 gives 350. OnMouseMove holds
// the inverse, and the two must change together.
int CDialogoCalibrazione::XSchermo(int f) const { return m_adattato.left + Arrotonda(m_adattato.Width() * f / 16384.0); }

// Measured from the bottom edge, because the fractions grow upwards while window coordinates grow
// downwards.
int CDialogoCalibrazione::YSchermo(int f) const { return m_adattato.bottom - Arrotonda(m_adattato.Height() * f / 16384.0); }

CPoint CDialogoCalibrazione::PuntoFinestra(int x, int y) const { return CPoint(XSchermo(x), YSchermo(y)); }

// Pauses the acquisition and copies its picture, so processing no longer depends on the source.
// When there is no valid picture the earlier m_presa stays in use.
void CDialogoCalibrazione::PrendiImmagine()
{
    if (!Acquisizione) return;
    Acquisizione->Pausa();
    const CxImageZev* immagine = Acquisizione->Immagine();
    if (!immagine || !immagine->IsValid()) return;
    m_presa.Copy(*immagine);
    m_preso = true;
    Elabora();
}

// Each run starts from the untouched m_presa, so corrections don't pile up when a setting changes.
// The order is part of the result: the perspective corners were placed on a picture already
// compensated, mirrored, rotated and corrected for focal length, so moving a step would make them
// point elsewhere. Nothing happens until a picture has been taken.
void CDialogoCalibrazione::Elabora()
{
    if (!m_preso) return;
    CxImageZev copia;
    copia.Copy(m_presa);
    CDialogoAvanzamento avanzamento;
    avanzamento.Apri(8, TraduciTesto("Elaborazione"));
    // Read before the first test below, since the angle, focal length and sizes decide which steps
    // run.
    LeggiValori();
    const auto passo = [&](int n, const char* testo) { avanzamento.Avanza(n, TraduciTesto(testo)); };
    if (!Estesa.FilePar.IsEmpty()) {
        passo(1, "Parametri");
        copia.CaricaCompensazione(Estesa.FilePar);
    }
    if (MirX) {
        passo(2, "Mirror X");
        copia.Mirror(false, true);
    }
    if (MirY) {
        passo(3, "Mirror Y");
        copia.Flip(false, true);
    }
    if (std::fabs(Angolo) > 0.01) {
        passo(5, "Rotazione");
        copia.Rotate(-Angolo);
    }
    if (Focale > 1.0) {
        passo(6, "Focale");
        copia.CorreggiFocale(static_cast<float>(Focale), static_cast<float>(Focale));
    }
    if (Prospettiva) {
        passo(7, "Prospettiva");
        int xs[4], ys[4];
        for (int i = 0; i < 4; ++i) {
            // Fraction to pixel in whole numbers: 16384 is 2 to the 14th, hence the shift. With a
            // width of 1600 and x = 8192 the result is 800. The unsigned product fits 32 bits for
            // widths below 262144.
            xs[i] = static_cast<int>((static_cast<unsigned>(copia.GetWidth()) * static_cast<unsigned>(Punti.x[i])) >> 14);
            ys[i] = static_cast<int>((static_cast<unsigned>(copia.GetHeight()) * static_cast<unsigned>(Punti.y[i])) >> 14);
        }
        // The result also tells ScalaCalibrazione which corners to pair, so it has to be passed on
        // even when the correction fails. The scale is computed only if both real sizes were
        // given.
        const bool ok = copia.RaddrizzaProspettiva(xs, ys, static_cast<int>(PFocale));
        double sx = 0, sy = 0;
        if (std::fabs(PAltezza) > 0.0002 && std::fabs(PLarghezza) > 0.0002 &&
            ScalaCalibrazione(xs, ys, ok, PLarghezza, PAltezza, sx, sy)) {
            // The picture's proportions are corrected by the ratio of the two scales, after which
            // one value serves both axes. With sx = 0.5 and sy = 0.4 the ratio is 0.8 and both
            // ScalaX and ScalaY become 0.5.
            RapportoXY = sy / sx;
            copia.CorreggiProporzione(RapportoXY);
            ScalaX = ScalaY = std::max(sx, sy);
        }
    }
    if (Estesa.OmbraLato != 0) {
        passo(8, "Ombra");
        // The tolerance is passed as one byte, so only the low eight bits count: 40 stays 40,
        // while 300 would arrive as 44.
        copia.RimuoviOmbra(Estesa.OmbraLato, static_cast<BYTE>(static_cast<int>(Estesa.OmbraTolleranza) & 0xFF),
                           static_cast<int>(Estesa.OmbraLunghezza));
    }
    avanzamento.Chiudi();
    // Rotation and the correction of proportions can change the picture's size, so the rectangle
    // is fitted again before the repaint places the points with it.
    AdattaRettangolo(static_cast<int>(copia.GetWidth()), static_cast<int>(copia.GetHeight()));
    m_elaborata.Copy(copia);
    Invalidate(FALSE);
}

void CDialogoCalibrazione::OnPaint()
{
    CPaintDC dc(this);
    if (m_presaVisibile) {
        CRect presa = m_presaCella;
        dc.DrawFrameControl(&presa, DFC_SCROLL, DFCS_SCROLLSIZEGRIP);
    }
    // The picture painted over the crosshair takes it away.
    m_mirinoVisibile = false;
    const CRect originale = Area(IDC_CAL_ORIGINALE), elaborata = Area(IDC_CAL_ELABORATA);
    if (m_preso) {
        DisegnaImmagineAdattata(&dc, &m_presa, originale);
        DisegnaImmagineAdattata(&dc, &m_elaborata, elaborata);
    } else {
        dc.FillSolidRect(originale, RGB(128, 128, 128));
        dc.FillSolidRect(elaborata, RGB(128, 128, 128));
    }
    CPoint p[8];
    // The points are placed through m_adattato, while the picture is fitted by
    // DisegnaImmagineAdattata; they match on screen only as long as both fit it in the same way.
    for (int i = 0; i < 8; ++i) p[i] = PuntoFinestra(Punti.x[i], Punti.y[i]);
    CPen* pennaPrima = nullptr;
    CBrush* pennelloPrima = nullptr;
    if (Trim) {
        // Everything outside the border blackened.
        CPen nera(PS_SOLID, 1, RGB(0, 0, 0));
        CBrush nero(RGB(0, 0, 0));
        pennaPrima = dc.SelectObject(&nera);
        pennelloPrima = dc.SelectObject(&nero);
        // The window's y is reversed, so basso is the larger value. The four rectangles cover the
        // strips below, above, left and right of the border. Only the display is masked: Elabora
        // doesn't use Trim and m_elaborata keeps its edges.
        const int sx = XSchermo(0), dx = XSchermo(16384), basso = YSchermo(0), alto = YSchermo(16384);
        dc.Rectangle(p[6].x, p[4].y, p[7].x, basso);
        dc.Rectangle(p[6].x, alto, p[7].x, p[5].y);
        dc.Rectangle(sx, alto, p[6].x, basso);
        dc.Rectangle(p[7].x, alto, dx, basso);
        dc.SelectObject(pennaPrima);
        dc.SelectObject(pennelloPrima);
    } else {
        CPen ciano(PS_SOLID, 1, RGB(0, 255, 255));
        pennaPrima = dc.SelectObject(&ciano);
        HGDIOBJ vuoto = dc.SelectObject(::GetStockObject(HOLLOW_BRUSH));
        dc.Rectangle(p[6].x, p[5].y, p[7].x, p[4].y);
        CBrush quadrati(RGB(0, 192, 192));
        dc.SelectObject(&quadrati);
        // GDI leaves out the right and bottom edges of a rectangle, so -3 and +4 give a square of
        // 7 pixels centred on the point.
        for (int i = 4; i < 8; ++i) dc.Rectangle(p[i].x - 3, p[i].y - 3, p[i].x + 4, p[i].y + 4);
        // Despite its name, vuoto holds the brush that was selected before the hollow one. Putting
        // it back here releases quadrati before its destructor runs; the red outline below follows
        // the same pattern.
        dc.SelectObject(vuoto);
        dc.SelectObject(pennaPrima);
    }
    if (!Prospettiva) {
        CPen rossa(PS_SOLID, 1, RGB(255, 0, 0));
        pennaPrima = dc.SelectObject(&rossa);
        HGDIOBJ vuoto = dc.SelectObject(::GetStockObject(HOLLOW_BRUSH));
        // Starting from corner 3 lets four lines close the outline: 3-0, 0-1, 1-2 and 2-3.
        dc.MoveTo(p[3]);
        for (int i = 0; i < 4; ++i) dc.LineTo(p[i]);
        CBrush cerchi(RGB(192, 0, 0));
        dc.SelectObject(&cerchi);
        for (int i = 0; i < 4; ++i) dc.Ellipse(p[i].x - 4, p[i].y - 4, p[i].x + 4, p[i].y + 4);
        dc.SelectObject(vuoto);
        dc.SelectObject(pennaPrima);
    }
    if (!Trim || !Prospettiva) {
        CPen gialla(PS_SOLID, 1, RGB(255, 255, 0));
        pennaPrima = dc.SelectObject(&gialla);
        // Redraws one point in another colour, keeping the shape of its kind. An index of -1 means
        // none, so the three calls need no test of their own.
        const auto evidenzia = [&](int i, COLORREF riempimento) {
            if (i < 0 || i > 7) return;
            CBrush b(riempimento);
            CBrush* prima = dc.SelectObject(&b);
            if (i < 4) dc.Ellipse(p[i].x - 4, p[i].y - 4, p[i].x + 4, p[i].y + 4);
            else dc.Rectangle(p[i].x - 3, p[i].y - 3, p[i].x + 4, p[i].y + 4);
            dc.SelectObject(prima);
        };
        evidenzia(m_selezionato, RGB(0, 255, 0));
        evidenzia(m_vicinoH, RGB(255, 255, 255));
        evidenzia(m_vicinoV, RGB(255, 255, 255));
        dc.SelectObject(pennaPrima);
    }
}

// With the button held on a selected point this is a drag; otherwise it looks for the point under
// the pointer. The selection is made by hovering, before the button goes down, which is why no
// button-down handler is needed.
void CDialogoCalibrazione::OnMouseMove(UINT flags, CPoint punto)
{
    const CRect area = Area(IDC_CAL_ELABORATA);
    if (m_selezionato >= 0 && (flags & MK_LBUTTON)) {
        const int x = std::clamp<int>(punto.x, area.left, area.right), y = std::clamp<int>(punto.y, area.top, area.bottom);
        // The inverse of XSchermo: left = 100, width = 500 and x = 350 give 8192. The area can be
        // wider than the fitted picture, so results outside 0 to 16384 are possible here and are
        // cut by Trascina.
        const int h = m_adattato.Width() > 0 ? static_cast<int>((x - m_adattato.left) * 16384.0 / m_adattato.Width()) : 0;
        const int v = m_adattato.Height() > 0 ? static_cast<int>((m_adattato.bottom - y) * 16384.0 / m_adattato.Height()) : 0;
        Punti.Trascina(m_selezionato, h, v);
        if (flags & MK_SHIFT) Punti.AllineaVicini(m_selezionato, m_vicinoH, m_vicinoV);
        InvalidateRect(area, FALSE);
        return;
    }
    const int prima = m_selezionato;
    m_selezionato = -1;
    const bool inCorsa = Acquisizione && Acquisizione->StatoGrafo() == 2;
    if (!inCorsa && area.PtInRect(punto)) {
        double migliore = 8.0;
        for (int i = 0; i < 8; ++i) {
            // Points that OnPaint doesn't draw can't be grabbed: corners while the perspective is
            // applied, border points while the border is. Of the rest the nearest within 8 pixels
            // wins, and on equal distance the lower index.
            if (i < 4 ? Prospettiva : Trim) continue;
            const CPoint q = PuntoFinestra(Punti.x[i], Punti.y[i]);
            const double d = std::hypot(static_cast<double>(punto.x - q.x), static_cast<double>(punto.y - q.y));
            if (d < migliore) {
                migliore = d;
                m_selezionato = i;
            }
        }
    }
    if (prima != m_selezionato) InvalidateRect(area, FALSE);
    // Over the picture, away from every point, the crosshair follows the pointer.
    if (!inCorsa && area.PtInRect(punto) && m_selezionato < 0) DisegnaMirino(&punto);
    else DisegnaMirino(nullptr);
}

void CDialogoCalibrazione::OnLButtonUp(UINT, CPoint)
{
    // The drag ends by forgetting the point; the next mouse move selects it again if the pointer
    // is still near.
    m_selezionato = m_vicinoH = m_vicinoV = -1;
    InvalidateRect(Area(IDC_CAL_ELABORATA), FALSE);
}

void CDialogoCalibrazione::OnTimer(UINT_PTR id)
{
    if (id == TIMER_CALIBRAZIONE) {
        // Windows timers repeat, so it is stopped first to get one run for each pause in typing.
        KillTimer(TIMER_CALIBRAZIONE);
        m_timer = false;
        Elabora();
    }
}

void CDialogoCalibrazione::OnChangeValore()
{
    // A pause in typing processes again.
    SetTimer(TIMER_CALIBRAZIONE, 1500, nullptr);
    m_timer = true;
}

// With the camera already open this only resumes it. Otherwise it opens the device, and the kind
// of source decides the buttons: an image file or the capture program has its picture taken at
// once through OnFerma, a scanner gets an acquire button, and a live camera runs until it is
// stopped. A negative answer from Acquisisci closes the dialog as cancelled.
void CDialogoCalibrazione::OnAvvio()
{
    if (!Acquisizione) return;
    if (Acquisizione->CameraAperta()) {
        Acquisizione->Avvia();
        if (CWnd* c = GetDlgItem(IDC_CAL_AVVIO)) c->EnableWindow(FALSE);
        if (CWnd* c = GetDlgItem(IDC_CAL_FERMA)) c->EnableWindow(TRUE);
        return;
    }
    if (Acquisizione->Acquisisci(Dispositivo, this, Larghezza, Altezza) < 0) {
        EndDialog(IDCANCEL);
        return;
    }
    if (Acquisizione->FileImmagineScelto() || Acquisizione->ProgrammaCatturaScelto()) {
        AdattaRettangolo(Acquisizione->LarghezzaImmagine(), Acquisizione->AltezzaImmagine());
        OnFerma();
        SetDlgItemText(IDC_CAL_AVVIO, TraduciTesto("Apri"));
        if (CWnd* c = GetDlgItem(IDC_CAL_PARAMETRI)) c->ShowWindow(SW_HIDE);
        if (CWnd* c = GetDlgItem(IDC_CAL_FERMA)) c->ShowWindow(SW_HIDE);
    } else if (Acquisizione->TwainScelto()) {
        SetDlgItemText(IDC_CAL_AVVIO, TraduciTesto("Acquisisci"));
        if (CWnd* c = GetDlgItem(IDC_CAL_PARAMETRI)) c->ShowWindow(SW_HIDE);
        if (CWnd* c = GetDlgItem(IDC_CAL_FERMA)) c->ShowWindow(SW_HIDE);
    } else {
        if (CWnd* c = GetDlgItem(IDC_CAL_AVVIO)) c->EnableWindow(FALSE);
        if (CWnd* c = GetDlgItem(IDC_CAL_FERMA)) c->EnableWindow(TRUE);
        AdattaRettangolo(Larghezza, Altezza);
    }
}

void CDialogoCalibrazione::OnFerma()
{
    if (Acquisizione && Acquisizione->CameraAperta()) {
        if (CWnd* c = GetDlgItem(IDC_CAL_AVVIO)) c->EnableWindow(TRUE);
        if (CWnd* c = GetDlgItem(IDC_CAL_FERMA)) c->EnableWindow(FALSE);
    }
    // Stopping is also how a frame is chosen: PrendiImmagine pauses the source and processes its
    // current picture.
    PrendiImmagine();
}

void CDialogoCalibrazione::OnParametri()
{
    if (Acquisizione) Acquisizione->Configura(this, CString());
}

// Confirmed values stay in Estesa but the picture isn't processed here; they show at the next run,
// for example with F5, and OK also processes a taken picture again.
void CDialogoCalibrazione::OnAvanzate() { Estesa.DoModal(); }

// After confirmation, resets the points and the settings of this dialog; those of Estesa are kept.
// The members for the real sizes follow their emptied fields when LeggiValori next runs.
void CDialogoCalibrazione::OnPredefinito()
{
    if (AfxMessageBox(TraduciTesto("Confermi l'operazione?"), MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    Punti = PuntiCalibrazione();
    m_selezionato = -1;
    MirX = MirY = Trim = Prospettiva = 0;
    Angolo = 0;
    Focale = PFocale = 0;
    CheckDlgButton(IDC_CAL_MIRROR_X, 0);
    CheckDlgButton(IDC_CAL_MIRROR_Y, 0);
    CheckDlgButton(IDC_CAL_BORDO, 0);
    CheckDlgButton(IDC_CAL_PROSPETTIVA, 0);
    for (int id : {IDC_CAL_FOCALE, IDC_CAL_ANGOLO, IDC_CAL_PFOCALE, IDC_CAL_LARGHEZZA, IDC_CAL_ALTEZZA}) SetDlgItemText(id, "");
    // Emptying the fields started the timer through OnChangeValore, so it is stopped only now; the
    // run at the end of this method already covers the change.
    KillTimer(TIMER_CALIBRAZIONE);
    AbilitaProspettiva();
    Elabora();
}

void CDialogoCalibrazione::OnMirrorOrizzontale()
{
    MirX = !MirX;
    // The box is set from the member, so the two agree whatever the automatic check box did by
    // itself.
    CheckDlgButton(IDC_CAL_MIRROR_X, MirX);
    Elabora();
}

void CDialogoCalibrazione::OnMirrorVerticale()
{
    MirY = !MirY;
    CheckDlgButton(IDC_CAL_MIRROR_Y, MirY);
    Elabora();
}

void CDialogoCalibrazione::OnApplicaBordo()
{
    Trim = !Trim;
    CheckDlgButton(IDC_CAL_BORDO, Trim);
    // The border affects only what OnPaint draws, so a repaint is enough and the picture isn't
    // processed again.
    InvalidateRect(Area(IDC_CAL_ELABORATA), FALSE);
}

void CDialogoCalibrazione::OnApplicaProspettiva()
{
    Prospettiva = !Prospettiva;
    CheckDlgButton(IDC_CAL_PROSPETTIVA, Prospettiva);
    AbilitaProspettiva();
    Elabora();
}

// ---- Bound to dialog 891 ----

namespace {

// Loads a device's settings from its own registry section, runs the dialog and saves them on OK.
// False, with nothing written to the registry, when there is no application, acquisition or valid
// device, or when the dialog is cancelled. The keys read and written must stay in step, or a
// setting would be lost at the next opening.
bool CalibraDispositivo(CDialogoConfigurazioneWebCam& configurazione, int larghezza, int altezza)
{
    CWinApp* app = AfxGetApp();
    if (!app || !configurazione.Acquisizione) return false;
    const auto& nomi = configurazione.Acquisizione->Dispositivi();
    const int posizione = configurazione.PosizioneCorrente();
    if (posizione < 0 || posizione >= static_cast<int>(nomi.size())) return false;
    const CString sezione = "WebCam\\" + nomi[static_cast<size_t>(posizione)];
    // Real numbers are kept as text, read with atof and written by scrivi with eight significant
    // digits: 0.123456789 is stored as 0.12345679.
    const auto reale = [&](const char* k, const char* predefinito) { return std::atof(app->GetProfileString(sezione, k, predefinito)); };
    const auto intero = [&](const char* k, int predefinito) { return static_cast<int>(app->GetProfileInt(sezione, k, predefinito)); };
    CDialogoCalibrazione d;
    for (int i = 0; i < 8; ++i) {
        CString kx, ky;
        kx.Format("X%i", i);
        ky.Format("Y%i", i);
        // A key not yet stored leaves the point at the position PuntiCalibrazione gives it.
        d.Punti.x[i] = intero(kx, d.Punti.x[i]);
        d.Punti.y[i] = intero(ky, d.Punti.y[i]);
    }
    d.MirX = intero("MirX", 0);
    d.MirY = intero("MirY", 0);
    d.Trim = intero("Trim", 0);
    d.Prospettiva = intero("Prospettiva", 0);
    d.Angolo = static_cast<float>(reale("Angolo", "0"));
    d.Focale = reale("Focale", "0");
    d.PFocale = reale("PFocale", "0");
    d.PLarghezza = reale("PLarghezza", "0");
    d.PAltezza = reale("PAltezza", "0");
    d.RapportoXY = reale("RapportoXY", "1");
    d.Estesa.Piano1 = reale("Piano1", "0");
    d.Estesa.CX1 = reale("CX1", "0");
    d.Estesa.CY1 = reale("CY1", "0");
    d.Estesa.Piano2 = reale("Piano2", "0");
    d.Estesa.CX2 = reale("CX2", "0");
    d.Estesa.CY2 = reale("CY2", "0");
    d.Estesa.FilePar = app->GetProfileString(sezione, "FilePar", "");
    d.Estesa.OmbraLato = intero("OmbraLato", 0);
    d.Estesa.OmbraTolleranza = intero("OmbraTolleranza", 40);
    d.Estesa.OmbraLunghezza = reale("OmbraLunghezza", "5");
    d.Estesa.OmbraSpessore = reale("OmbraSpessore", "5");
    // Set before DoModal, since the dialog opens the device as soon as it shows. It is written
    // back after OK from the same member.
    configurazione.Acquisizione->FileImmagine = app->GetProfileString(sezione, "TestFile", "");
    d.Acquisizione = configurazione.Acquisizione;
    d.Dispositivo = posizione;
    d.Larghezza = larghezza;
    d.Altezza = altezza;
    // Points to a local object, so it must be cleared after DoModal and before this function
    // returns.
    configurazione.CalibrazioneAperta = &d;
    // The earlier value is put back rather than false, because the dialog that called this one may
    // have set the flag for itself.
    const bool prima = ConfigurazioneAcquisizioneAperta();
    ConfigurazioneAcquisizioneAperta() = true;
    const bool ok = d.DoModal() == IDOK;
    ConfigurazioneAcquisizioneAperta() = prima;
    configurazione.CalibrazioneAperta = nullptr;
    if (!ok) return false;
    for (int i = 0; i < 8; ++i) {
        CString kx, ky;
        kx.Format("X%i", i);
        ky.Format("Y%i", i);
        app->WriteProfileInt(sezione, kx, d.Punti.x[i]);
        app->WriteProfileInt(sezione, ky, d.Punti.y[i]);
    }
    const auto scrivi = [&](const char* k, double v) {
        CString t;
        t.Format("%.8g", v);
        app->WriteProfileString(sezione, k, t);
    };
    app->WriteProfileInt(sezione, "MirX", d.MirX);
    app->WriteProfileInt(sezione, "MirY", d.MirY);
    app->WriteProfileInt(sezione, "Trim", d.Trim);
    app->WriteProfileInt(sezione, "Prospettiva", d.Prospettiva);
    scrivi("Angolo", d.Angolo);
    scrivi("Focale", d.Focale);
    scrivi("PFocale", d.PFocale);
    scrivi("PLarghezza", d.PLarghezza);
    scrivi("PAltezza", d.PAltezza);
    scrivi("Piano1", d.Estesa.Piano1);
    scrivi("CX1", d.Estesa.CX1);
    scrivi("CY1", d.Estesa.CY1);
    scrivi("Piano2", d.Estesa.Piano2);
    scrivi("CX2", d.Estesa.CX2);
    scrivi("CY2", d.Estesa.CY2);
    app->WriteProfileString(sezione, "FilePar", d.Estesa.FilePar);
    app->WriteProfileInt(sezione, "OmbraLato", d.Estesa.OmbraLato);
    // Rounded to a whole number because the loading code reads this key as an integer.
    app->WriteProfileInt(sezione, "OmbraTolleranza", Arrotonda(d.Estesa.OmbraTolleranza));
    scrivi("OmbraLunghezza", d.Estesa.OmbraLunghezza);
    scrivi("OmbraSpessore", d.Estesa.OmbraSpessore);
    scrivi("RapportoXY", d.RapportoXY);
    app->WriteProfileString(sezione, "TestFile", configurazione.Acquisizione->FileImmagine);
    // The scales go to the configuration dialog only when they were measured: perspective applied,
    // both real sizes given and a positive scale from Elabora. Otherwise the ones it already shows
    // are left alone.
    if (d.Prospettiva && std::fabs(d.PAltezza) > 0.0002 && std::fabs(d.PLarghezza) > 0.0002 && d.ScalaX > 0) {
        configurazione.ScalaX = d.ScalaX;
        configurazione.ScalaY = d.ScalaY;
        configurazione.MostraScale();
    }
    return true;
}

} // namespace

// Fills the slot through which the device configuration reaches this dialog, so that side needs no
// direct reference to CalibraDispositivo. It has to run before the first calibration is requested.
void RegistraCalibrazioneDispositivo()
{
    CalibrazioneDispositivo() = CalibraDispositivo;
}

// Lets a picture that arrives from outside the dialog be taken by it; does nothing while no
// calibration is open.
void FotogrammaAllaCalibrazione()
{
    if (g_calibrazioneAperta) g_calibrazioneAperta->PrendiImmagine();
}
