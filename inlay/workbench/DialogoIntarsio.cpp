/*
 * Runs the modal workbench in which inlay pieces are selected, split, merged, inverted and painted
 * with materials. Mouse, keys and controls become calls to `banco`, which holds the piece logic;
 * the result comes back through AggiornaAlbero or SincronizzaAlbero, then Ridisegna and
 * AggiornaStati. The picture has two layers: CostruisciAnteprima and DipingiTuttiIMateriali make a
 * material image inside `render`, and Ridisegna stretches its visible part onto a memory surface
 * and draws the outlines over it. The area's window just copies that surface. The surface must
 * exist before the image, which follows from a timer; superficiePronta and renderPronto guard what
 * runs earlier.
 */
#include "inlay/workbench/DialogoIntarsio.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <map>

#include "document/CVantrelDoc.h"
#include "document/ImmagineSfondo.h"
#include "geometry/FormatoNumeri.h"
#include "geometry/RegoleNumeriche.h"
#include "geometry/Testi.h"
#include "geometry/ValutaEspressione.h"
#include "inlay/Intarsio.h"
#include "inlay/Riconoscimento.h"
#include "inlay/output/EsportaIntarsio.h"
#include "inlay/output/UsciteIntarsio.h"
#include "inlay/render/DialogoImpostazioniRender.h"
#include "platform/core/FileSystem.h"
#include "platform/gdi/Appunti.h"
#include "platform/gdi/DevMode.h"
#include "platform/gdi/Stampante.h"
#include "integration/ServiziParametri.h"
#include "integration/Sfondo.h"
#include "integration/Traduzione.h"
#include "platform/core/Hooks.h"
#include "platform/registry/ProfiloApplicazione.h"
#include "platform/resources/ModelloInCodice.h"
#include "platform/ui/CWinApp.h"
#include "platform/ui/Cursori.h"
#include "integration/ServiziSistema.h"
#include "integration/ComponentiEsterni.h"
#include "document/MessaggiDocumento.h"
#include "platform/registry/Registry.h"
#include "platform/ui/MetricheSistema.h"
#include "platform/ui/DialoghiComuni.h"
#include "platform/ui/Icone.h"
#include "profiles/CProfilo.h"
#include "ui/Calcolatrice.h"
#include "ui/DescrizioneValore.h"
#include "ui/DialogoAvanzamento.h"
#include "ui/InserimentoTesto.h"
#include "ui/finestre/PosizioneFinestra.h"

namespace {
// Settings section shared by LeggiImpostazioni, ScriviImpostazioni and ScegliLibreria; renaming it
// would cut users off from the values they have saved.
const char* const kSezioneBanco = "Intarsio";
// Lets one workbench run at a time in the whole process. DoModal claims it and gives it back.
std::atomic<bool> g_bancoAperto{false};
// Each of these timers works once: its branch in WindowProc kills it before doing the job. They
// must stay distinct, since the number is what tells the branches apart.
constexpr UINT_PTR kTimerRidimensiona = 1, kTimerCasella = 2, kTimerAnteprima = 3;

} // namespace

// Each entry gives a control id, an icon resource and a caption that also becomes the tip.
// ModelloBancoIntarsio walks the table to place the buttons from left to right, and OnInitDialog
// walks it again for icons and tips, so a new button needs an entry here and a case in OnCommand.
const std::vector<PulsanteBancoIntarsio>& PulsantiGrandiBanco()
{
    // The top row, in its order: the modes (a radio group), then fit, zoom keys, picture, scale.
    static const std::vector<PulsanteBancoIntarsio> v = {
        {IDC_INT_SELEZIONA, 650, "Seleziona profilo"}, {IDC_INT_ZOOM, 648, "Zoom avanti"},
        {IDC_INT_PAN, 649, "Pan"},                     {IDC_INT_PENNELLO, 665, "Pennello"},
        {IDC_INT_DIVIDI, 1042, "Dividi"},              {IDC_INT_UNISCI, 1041, "Unisci"},
        {IDC_INT_INVERTI, 1043, "Inverti"},            {IDC_INT_ADATTA, 651, "Autoscala"},
        {IDC_INT_TASTI_ZOOM, 679, "Attiva i comandi dello zoom da tastiera."},
        {IDC_INT_BITMAP, 1048, "Bitmap"},              {IDC_INT_SCALA, 1047, "Scala"}};
    return v;
}

// Same layout of entries as the top row. ModelloBancoIntarsio leaves its wide gap after the "same
// material" entry, so moving that entry moves the gap too.
const std::vector<PulsanteBancoIntarsio>& PulsantiPiccoliBanco()
{
    // The column between the lists and the drawing area, top to bottom.
    static const std::vector<PulsanteBancoIntarsio> v = {
        {IDC_INT_ANNULLA_SELEZIONE, 655, "Annulla la selezione"},
        {IDC_INT_LIVELLO, 656, "Seleziona tutto il livello"},
        {IDC_INT_RAMO, 657, "Seleziona tutto il ramo"},
        {IDC_INT_STESSO_MATERIALE, 658, "Seleziona gli elementi con lo stesso materiale"},
        {IDC_INT_CANCELLA_RENDER, 675, "Cancella tutto il render"},
        {IDC_INT_PERCORSO, 699, "Percorso"},
        {IDC_INT_SPESSORE, 816, "Spessore"},
        {IDC_INT_MATERIALE_DB, 902, "Materiale"},
        {IDC_INT_AGGIUNGI_COLORE, 661, "Aggiunge un colore"},
        {IDC_INT_AGGIUNGI_FILE, 523, "Aggiunge un file"},
        {IDC_INT_CANCELLA_MATERIALE, 522, "Cancella un materiale"},
        {IDC_INT_UNDO, 509, "Undo"}};
    return v;
}

namespace {

// Builds the dialog template in memory, in dialog units. The area and sample controls are frames
// that only mark a place: OnInitDialog reads their rectangles, destroys them and creates the real
// windows under the same ids.
ModelloDialogo ModelloBancoIntarsio()
{
    ModelloDialogo m = CreaModelloDialogo(IDD_INTARSIO, "Intarsio", 522, 342,
                                          WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MAXIMIZEBOX | DS_CENTER);
    const DWORD pulsante = BS_PUSHBUTTON | WS_TABSTOP;
    AggiungiVisibile(m, "SysTreeView32", "Tree1", IDC_INT_ALBERO, 7, 7, 160, 149,
                     TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS | TVS_CHECKBOXES | WS_BORDER |
                         WS_TABSTOP);
    AggiungiVisibile(m, "Static", "Ripetizioni", 1288, 7, 159, 40, 8, 0);
    AggiungiVisibile(m, "Edit", "", IDC_INT_RIPETIZIONI, 48, 157, 40, 12, WS_BORDER | ES_READONLY);
    AggiungiVisibile(m, "Static", "", IDC_INT_DIMENSIONI, 92, 159, 76, 8, 0);
    // With LBS_SORT a new entry lands at its alphabetical place, not at the end, so code that
    // attaches data must use the index AddString returns, as AggiungiVoceMateriale does.
    AggiungiVisibile(m, "ListBox", "", IDC_INT_MATERIALI, 7, 174, 159, 144,
                     LBS_SORT | LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP);
    AggiungiVisibile(m, "Button", "Tutti", IDC_INT_TUTTI, 7, 322, 40, 10, BS_AUTORADIOBUTTON | WS_GROUP);
    AggiungiVisibile(m, "Button", "Usati", IDC_INT_USATI, 50, 322, 40, 10, BS_AUTORADIOBUTTON);
    // Picture buttons: their captions are their tips, their icons are set on opening.
    int y = 7;
    // The first four buttons sit at y 7, 24, 41 and 58; the step of 100 after the fourth puts the
    // next at 158, and from there the step is 17 again, down to 277 for Undo.
    for (const PulsanteBancoIntarsio& p : PulsantiPiccoliBanco()) {
        AggiungiVisibile(m, "Button", p.testo, p.id, 171, y, 16, 15, pulsante | BS_ICON);
        y += (p.id == IDC_INT_STESSO_MATERIALE) ? 100 : 17;
    }
    int x = 190;
    for (const PulsanteBancoIntarsio& p : PulsantiGrandiBanco()) {
        DWORD stile = pulsante | BS_ICON;
        // The zoom keys button is an independent toggle; bitmap and scale stay plain push buttons;
        // the rest are radio buttons that look pressed. WS_GROUP on the first mode opens the radio
        // group and on the fit button closes it, otherwise the group would run on into the buttons
        // that follow.
        if (p.id == IDC_INT_TASTI_ZOOM) stile = BS_AUTOCHECKBOX | BS_PUSHLIKE | BS_ICON;
        else if (p.id == IDC_INT_ADATTA) stile |= WS_GROUP;
        else if (p.id != IDC_INT_BITMAP && p.id != IDC_INT_SCALA)
            stile = BS_AUTORADIOBUTTON | BS_PUSHLIKE | BS_ICON | (p.id == IDC_INT_SELEZIONA ? WS_GROUP : 0);
        AggiungiVisibile(m, "Button", p.testo, p.id, x, 5, 24, 22, stile);
        x += 27;
    }
    AggiungiVisibile(m, "Static", "", IDC_INT_AREA, 190, 30, 325, 237, SS_BLACKFRAME | SS_NOTIFY);
    AggiungiVisibile(m, "Static", "", IDC_INT_CAMPIONE, 189, 271, 75, 64, SS_BLACKFRAME);
    AggiungiVisibile(m, "Button", "Anteprima", 1050, 270, 268, 184, 70, BS_GROUPBOX);
    AggiungiVisibile(m, "Button", "Render", IDC_INT_RENDER_CHECK, 276, 280, 60, 10, BS_AUTOCHECKBOX | WS_TABSTOP);
    AggiungiVisibile(m, "Button", "Abilita", IDC_INT_ANTEPRIMA, 276, 292, 60, 10, BS_AUTOCHECKBOX | WS_TABSTOP);
    AggiungiVisibile(m, "Button", "Autoscala", IDC_INT_AUTOSCALA, 276, 304, 60, 10, BS_AUTOCHECKBOX | WS_TABSTOP);
    AggiungiVisibile(m, "Button", "Evidenzia", IDC_INT_EVIDENZIA, 276, 316, 60, 10, BS_AUTOCHECKBOX | WS_TABSTOP);
    AggiungiVisibile(m, "Button", "2 X", IDC_INT_DOPPIO, 340, 280, 40, 10, BS_AUTORADIOBUTTON | WS_GROUP);
    AggiungiVisibile(m, "Button", "Colore", IDC_INT_COLORE, 385, 280, 50, 10, BS_AUTORADIOBUTTON);
    AggiungiVisibile(m, "Static", "Definizione", 1216, 340, 296, 44, 8, 0);
    AggiungiVisibile(m, "ComboBox", "", IDC_INT_DEFINIZIONE, 386, 294, 62, 60, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP);
    AggiungiVisibile(m, "Static", "Contrasto", 1289, 340, 316, 44, 8, 0);
    AggiungiVisibile(m, "msctls_trackbar32", "", IDC_INT_CONTRASTO, 386, 313, 62, 14, WS_TABSTOP);
    AggiungiVisibile(m, "Button", "Report", IDC_INT_REPORT, 460, 270, 55, 14, pulsante);
    AggiungiVisibile(m, "Button", "Esporta", IDC_INT_ESPORTA, 460, 287, 55, 14, pulsante);
    AggiungiVisibile(m, "Button", "Render", IDC_INT_RENDER, 460, 304, 55, 14, pulsante);
    AggiungiVisibile(m, "Button", "Esci", IDCANCEL, 460, 321, 55, 14, pulsante);
    return m;
}

// The result can be null. Callers test it, and the workbench then runs on the values its members
// already have.
CProfiloApplicazione* ProfiloBanco() { return ProfiloApplicazione(); }

// The linear blend of two colours, t of the second.
COLORREF MescolaBanco(COLORREF a, COLORREF b, double t)
{
    // Blends one byte of the colours and returns it shifted back to its place: 0 and 255 at t 0.5
    // give 127.5, rounded to 128. The clamp keeps a t outside 0 to 1 from spilling into the
    // neighbouring channel.
    auto canale = [&](int s) {
        const double x = ((a >> s) & 0xFF) * (1 - t) + ((b >> s) & 0xFF) * t;
        return static_cast<COLORREF>(std::clamp(static_cast<int>(std::lround(x)), 0, 255)) << s;
    };
    return canale(0) | canale(8) | canale(16);
}

} // namespace

// Paints by copying the dialog's surface and passes mouse messages on to the `mouse` callback in
// this window's client coordinates. OnInitDialog sets `banco` and `mouse` only after creating the
// window, so both are tested for messages that arrive before that.
LRESULT CAreaBancoIntarsio::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT: {
        CPaintDC dc(this);
        CRect r;
        GetClientRect(&r);
        // Must come before the copy, because a changed window size replaces the surface and its
        // bitmap. The call also invalidates the window, which brings another WM_PAINT; by then the
        // sizes agree and nothing more is rebuilt.
        if (banco) banco->AdeguaSuperficie();
        if (banco && banco->Superficie() && banco->Anteprima + banco->Render > 0)
            dc.BitBlt(0, 0, r.Width(), r.Height(), banco->Superficie(), 0, 0, SRCCOPY);
        else
            dc.FillSolidRect(&r, ::GetSysColor(COLOR_BTNFACE));
        return 0;
    }
    // Reports the background as erased. The paint covers the whole client area, and a separate
    // erase would make it flicker.
    case WM_ERASEBKGND: return 1;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_MOUSEMOVE:
    case WM_RBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
        // The GET_X and GET_Y macros keep the sign. During a captured drag the pointer can be left
        // of or above the window, and its coordinates are then negative.
        if (mouse) mouse(message, wParam, CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));
        return 0;
    case WM_MOUSEWHEEL: {
        // Unlike the other mouse messages, the wheel carries screen coordinates, hence the
        // conversion before the callback.
        CPoint p(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        ScreenToClient(&p);
        if (mouse) mouse(message, wParam, p);
        return 0;
    }
    default: break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

// Shows the current material by asking the dialog to draw it. The erase is suppressed for the same
// reason as in the drawing area.
LRESULT CCampioneBancoIntarsio::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PAINT) {
        CPaintDC dc(this);
        CRect r;
        GetClientRect(&r);
        if (banco) banco->DipingiCampione(dc, r);
        return 0;
    }
    if (message == WM_ERASEBKGND) return 1;
    return CWnd::WindowProc(message, wParam, lParam);
}

// One object, built on the first call and shared by every workbench. Its callbacks may be unset,
// so AggiungiFile and the report command test them before calling.
ServiziIntarsio& ServiziDelBancoIntarsio()
{
    static ServiziIntarsio s;
    return s;
}

// Prepares the template, the settings and the callbacks; no window exists yet, so nothing here may
// touch a control. The controls get their values later, in OnInitDialog.
CDialogoIntarsio::CDialogoIntarsio(CDatiIntarsio& d, CVantrelDoc* doc, CWnd* pParent)
    : CDialogoBase(IDD_INTARSIO, pParent), banco(d, doc), dati(d), documento(doc)
{
    InitModalIndirect(ModelloBancoIntarsio(), pParent);
    m_impostazioniRender = std::make_unique<CDialogoImpostazioniRender>(this);
    LeggiImpostazioni();
    // This translated text is both the label in the list and the material key of transparent
    // pieces. `banco` receives the same string, so that comparisons here and there agree; a text
    // that differed in one place would stop being recognised as transparent.
    m_trasparente = TraduciStringa(62740);
    if (m_trasparente.IsEmpty()) m_trasparente = TraduciTesto("(Trasparente)");
    banco.trasparente = m_trasparente;
    // Painting from the workbench has two halves. This callback collects the outline of a piece,
    // passed with false, and the contours it contains, passed with true; fineDipinto then selects
    // the material and fills what was collected.
    banco.dipingi = [this](CProfilo* p) {
        render.AggiungiRegione(p, false);
        for (INT_PTR i = 0; i < dati.Contorni.GetSize(); ++i)
            if (dati.Contorni[i]->Contenitore == p) render.AggiungiRegione(dati.Contorni[i], true);
    };
    banco.fineDipinto = [this](const CString& m) {
        render.SelezionaMateriale(m);
        render.RiempiRegione();
    };
}

CDialogoIntarsio::~CDialogoIntarsio()
{
    // The original bitmap goes back into the context first, since GDI does not delete a bitmap
    // that is still selected. CostruisciSuperficie releases things in the same order.
    if (m_vecchiaSuperficie) m_superficie.SelectObject(m_vecchiaSuperficie);
    if (m_superficie.GetSafeHdc()) m_superficie.DeleteDC();
    m_bitmapSuperficie.DeleteObject();
    ScriviImpostazioni();
}

// Values that serve as an index or a factor are corrected on reading, because the settings may
// hold anything. Mouse is taken as it stands and checked in OnInitDialog.
void CDialogoIntarsio::LeggiImpostazioni()
{
    CProfiloApplicazione* p = ProfiloBanco();
    if (!p) return;
    auto v = [&](const char* k, int d) { return static_cast<int>(p->GetProfileInt(kSezioneBanco, k, d)); };
    Anteprima = v("Anteprima", 1);
    Autoscala = v("Autoscala", 0);
    Evidenzia = v("Evidenzia", 1);
    Contrasto = v("Contrasto", 6);
    // A stored value outside 3 to 12 gives 6, which DisegnaPezzi turns into an even blend, 6/12.
    if (Contrasto < 3 || Contrasto > 12) Contrasto = 6;
    ESpessore = v("ESpessore", 0);
    Mouse = v("Mouse", 0);
    Render = v("Render", 1);
    // Definizione is both the index in the combo box and the exponent in CostruisciAnteprima, so a
    // stray value would select nothing and could ask for an enormous image.
    Definizione = std::clamp(v("Definizione", 0), 0, 2);
    Materiale = p->GetProfileString(kSezioneBanco, "Materiale", "");
    TastiZoom = v("TastiZoom", 1);
    Libreria = p->GetProfileString(kSezioneBanco, "Libreria", PercorsoCartella("Intarsio", false));
    TuttiMateriali = v("TuttiMateriali", 1);
    VisualizzaMarca = v("VisualizzaMarca", 1);
    VisualizzaBitmap = v("VisualizzaBitmap", 0);
}

// Writes the view settings from the members and the machining numbers from `dati`;
// LeggiImpostazioni reads back only the former. Libreria is missing on purpose from this list of
// writes: ScegliLibreria stores it as soon as it changes.
void CDialogoIntarsio::ScriviImpostazioni()
{
    CProfiloApplicazione* p = ProfiloBanco();
    if (!p) return;
    auto v = [&](const char* k, int x) { p->WriteProfileInt(kSezioneBanco, k, x); };
    v("Anteprima", Anteprima);
    v("Autoscala", Autoscala);
    v("Evidenzia", Evidenzia);
    v("Contrasto", Contrasto);
    v("ESpessore", ESpessore);
    v("Mouse", Mouse);
    v("Render", Render);
    v("Definizione", Definizione);
    p->WriteProfileString(kSezioneBanco, "Materiale", Materiale);
    v("TastiZoom", TastiZoom);
    v("TuttiMateriali", TuttiMateriali);
    v("VisualizzaMarca", VisualizzaMarca);
    v("VisualizzaBitmap", VisualizzaBitmap);
    // Real numbers are stored as text with six decimals, so 0.1234567 is kept as 0.123457.
    auto f = [&](const char* k, double x) {
        CString t;
        t.Format("%f", x);
        p->WriteProfileString(kSezioneBanco, k, t);
    };
    const CDatiIntarsio& d = dati;
    f("FresD", d.fresD);
    f("FresDX", d.fresDX);
    f("FresDY", d.fresDY);
    f("FresDZ", d.fresDZ);
    f("FresZLavoro", d.fresZLavoro);
    f("FresAvanzamento", d.fresAvanzamento);
    f("FresDistanzaAttacco", d.fresDistanzaAttacco);
    f("FresLunghezzaLavoro", d.fresLunghezzaLavoro);
    // Row i names the four keys for index i of the arrays, in the order dt, zt, ft, st: dt[1] is
    // written as DT2.
    const char* const t[3][4] = {{"DT1", "ZT1", "FT1", "ST1"}, {"DT2", "ZT2", "FT2", "ST2"}, {"DT3", "ZT3", "FT3", "ST3"}};
    for (int i = 0; i < 3; ++i) {
        f(t[i][0], d.dt[i]);
        f(t[i][1], d.zt[i]);
        f(t[i][2], d.ft[i]);
        f(t[i][3], d.st[i]);
    }
    f("DistanzaEntrata", d.distanzaEntrata);
    f("DistanzaUscita", d.distanzaUscita);
    f("AngoloAttacco", d.angoloAttacco);
    f("Sovramateriale", d.sovramateriale);
    f("ZLavoro", d.zLavoro);
    f("ZSicurezza", d.zSicurezza);
}

// Answers IDCANCEL at once when a workbench is already open. The flag is given back only after the
// base class has left its modal loop, when the window is gone.
INT_PTR CDialogoIntarsio::DoModal()
{
    bool libero = false;
    // Tests and claims the flag in one step. The expected value has to be a variable because a
    // failed exchange writes the value it found into it.
    if (!g_bancoAperto.compare_exchange_strong(libero, true)) return IDCANCEL;
    const INT_PTR esito = CDialogoBase::DoModal();
    g_bancoAperto = false;
    return esito;
}

// The steps depend on each other: the frames are replaced before the layout takes the controls,
// the layout is ready before the window gets its stored size, and the tree is filled before its
// first row is selected. The material image is left to a timer, so the window can open before that
// work begins.
BOOL CDialogoIntarsio::OnInitDialog()
{
    CDialogoBase::OnInitDialog();
    if (HICON icona = static_cast<HICON>(
            ::LoadImage(AfxGetResourceHandle(), MAKEINTRESOURCE(627), IMAGE_ICON, 16, 16, LR_DEFAULTCOLOR)))
        if (HICON vecchia = SetIcon(icona, FALSE)) ::DestroyIcon(vecchia);
    SetWindowText(dati.NomeProgetto);
    m_albero.SubclassDlgItem(IDC_INT_ALBERO, this);
    m_materiali.SubclassDlgItem(IDC_INT_MATERIALI, this);
    m_contrasto.SubclassDlgItem(IDC_INT_CONTRASTO, this);
    // The template's frame gives its place to a window that paints the surface itself.
    CAreaBancoIntarsio& area = m_areaFinestra;
    // Fallback place, used if the template has no such frame.
    CRect posto(0, 0, 100, 100);
    if (CWnd* cornice = GetDlgItem(IDC_INT_AREA)) {
        cornice->GetWindowRect(&posto);
        ScreenToClient(&posto);
        // Destroying the frame frees its id. The new window takes the same one, so GetDlgItem
        // finds the window that paints and not the frame.
        cornice->DestroyWindow();
    }
    area.CreateEx(WS_EX_CLIENTEDGE, nullptr, "", WS_CHILD | WS_VISIBLE, posto, this, IDC_INT_AREA);
    if (CWnd* cornice = GetDlgItem(IDC_INT_CAMPIONE)) {
        cornice->GetWindowRect(&posto);
        ScreenToClient(&posto);
        cornice->DestroyWindow();
    }
    m_campione.banco = this;
    m_campione.CreateEx(WS_EX_CLIENTEDGE, nullptr, "", WS_CHILD | WS_VISIBLE, posto, this, IDC_INT_CAMPIONE);
    area.banco = this;
    // Sends the area's mouse messages to the gesture methods; points are in the area's client
    // pixels. While an export is running all of them are dropped, so that the pieces cannot change
    // under it.
    area.mouse = [this](UINT messaggio, WPARAM w, CPoint p) {
        if (esportazioneInCorso) return;
        switch (messaggio) {
        case WM_LBUTTONDOWN: PremiSinistro(p); break;
        case WM_MOUSEMOVE: MuoviMouse(p, static_cast<UINT>(w)); break;
        case WM_LBUTTONUP: RilasciaSinistro(p); break;
        case WM_RBUTTONUP: Annulla(); break;
        case WM_MBUTTONDOWN: MediaGiu(p); break;
        case WM_MBUTTONUP: MediaSu(p); break;
        case WM_MOUSEWHEEL: {
            if (!m_area.PtInRect(p)) return;
            // Only the sign of the wheel's movement counts: each message zooms by 1.2 or by its
            // inverse, so one step forward and one back cancel out.
            const double fattore = GET_WHEEL_DELTA_WPARAM(w) > 0 ? 1.2 : 1 / 1.2;
            const CPuntoXYZ sotto = vista.SchermoAMondoInPunto(p.x, p.y);
            const CPuntoXYZ centro = vista.SchermoAMondoInPunto(m_area.Width() / 2, m_area.Height() / 2);
            if (vista.Zoom(fattore)) {
                // Keeps the point under the pointer where it is. The formula takes Zoom as scaling
                // about the centre: with the centre at 0, the pointer at 60 and a factor of 1.2,
                // the pointer sees 50 after the zoom, so world point 60 is moved to where 50 now
                // is. If Zoom refuses, nothing moves.
                const CPuntoXYZ ora((centro.x + (sotto.x - centro.x) / fattore), (centro.y + (sotto.y - centro.y) / fattore), 0);
                vista.Trasla(sotto, ora);
                Ridisegna(true);
            }
            break;
        }
        default: break;
        }
    };
    // Whether the system shows windows' contents while dragging them.
    trascinamentoPieno = false;
    // The answer decides how WM_SIZE rebuilds the surface. If the key or the value can't be read
    // the flag stays false, and the rebuild happens at once.
    HKEY desktop = nullptr;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, "Control Panel\\Desktop", 0, KEY_READ, &desktop) == ERROR_SUCCESS) {
        char valore[16] = {};
        // One byte less than the buffer, so the last zero survives even if the stored text has no
        // terminator of its own.
        DWORD lunghezza = sizeof valore - 1;
        if (RegQueryValueEx(desktop, "DragFullWindows", nullptr, nullptr, reinterpret_cast<LPBYTE>(valore), &lunghezza) ==
            ERROR_SUCCESS)
            trascinamentoPieno = valore[0] == '1';
        RegCloseKey(desktop);
    }
    m_tipoDimensione = SIZE_RESTORED;
    // Comes after the two frames have been replaced, so that the layout works with the final
    // windows. WM_SIZE uses it only once it holds some control.
    m_layout.Inizializza(this);
    for (int id : {IDC_INT_ESPORTA, IDCANCEL, IDC_INT_RENDER, IDC_INT_REPORT}) m_layout.AggiungiControllo(id, 3);
    m_layout.AggiungiControllo(IDC_INT_AREA, 12);
    m_layout.AggiungiControllo(IDC_INT_MATERIALI, 8);
    for (int id : {IDC_INT_RENDER_CHECK, IDC_INT_DEFINIZIONE, IDC_INT_ANTEPRIMA, 1050, IDC_INT_AUTOSCALA, IDC_INT_EVIDENZIA,
                   IDC_INT_DOPPIO, IDC_INT_COLORE, 1216, 1289, IDC_INT_CONTRASTO, IDC_INT_CAMPIONE, IDC_INT_PERCORSO,
                   IDC_INT_AGGIUNGI_COLORE, IDC_INT_SPESSORE, IDC_INT_AGGIUNGI_FILE, IDC_INT_MATERIALE_DB,
                   IDC_INT_CANCELLA_MATERIALE, IDC_INT_UNDO, IDC_INT_CANCELLA_RENDER, IDC_INT_TUTTI, IDC_INT_USATI})
        m_layout.AggiungiControllo(id, 2);
    // Placed after the layout is complete: if restoring changes the window's size, the WM_SIZE
    // that follows finds the controls registered and moves them.
    RipristinaPosizioneFinestra(this, "IntarsioWindow", FALSE);
    // Inverting makes sense only for male and female inlays, so without that flag the button is
    // hidden.
    if (CWnd* inverti = GetDlgItem(IDC_INT_INVERTI)) inverti->ShowWindow(dati.Parametri & INTARSIO_MASCHIO_FEMMINA ? SW_SHOW : SW_HIDE);
    // Application icons on the top row, 16 x 16 ones in the column; each caption, translated, is
    // its button's tip.
    const bool suggerimenti = m_ToolTip.m_hWnd || m_ToolTip.Create(this);
    for (const auto* elenco : {&PulsantiGrandiBanco(), &PulsantiPiccoliBanco()}) {
        const bool grandi = elenco == &PulsantiGrandiBanco();
        for (const PulsanteBancoIntarsio& p : *elenco) {
            auto* b = static_cast<CButton*>(GetDlgItem(p.id));
            if (!b) continue;
            // Both calls give shared icons, LoadIcon by its nature and LoadImage through
            // LR_SHARED, so nobody has to destroy them. A missing icon just leaves the button
            // without a picture.
            HICON icona = grandi ? ::LoadIcon(AfxGetResourceHandle(), MAKEINTRESOURCE(p.icona))
                                 : static_cast<HICON>(::LoadImage(AfxGetResourceHandle(), MAKEINTRESOURCE(p.icona),
                                                                  IMAGE_ICON, 16, 16, LR_SHARED));
            if (icona) b->SetIcon(icona);
            if (suggerimenti) m_ToolTip.AddTool(b, TraduciTesto(p.testo));
        }
    }
    if (suggerimenti) {
        m_ToolTip.SetDelayTime(300);
        m_ToolTip.Activate(TRUE);
    }
    banco.AnnullaSelezione();
    AggiornaAlbero();
    if (CComboBox* def = static_cast<CComboBox*>(GetDlgItem(IDC_INT_DEFINIZIONE))) {
        // One string holds all the names, separated by newlines. Their order matters, since the
        // position in the combo box is the value of Definizione.
        CString voci = TraduciStringa(62847);
        if (voci.IsEmpty()) voci = "Bassa\nMedia\nAlta";
        // With "Bassa\nMedia\nAlta" the pieces start at 0, 6 and 12. After the last one, `fine` is
        // the length, 16, and `inizio` becomes 17, which ends the loop. Because the test is <=, a
        // newline at the end would add an empty entry.
        for (int inizio = 0; inizio <= voci.GetLength();) {
            int fine = voci.Find('\n', inizio);
            if (fine < 0) fine = voci.GetLength();
            def->AddString(TraduciTesto(voci.Mid(inizio, fine - inizio)));
            inizio = fine + 1;
        }
    }
    CostruisciSuperficie();
    // The timer's message is handled only once the modal loop runs, after this method. Until then
    // Ridisegna fills the surface with the plain dialog colour.
    SetTimer(kTimerAnteprima, 300, nullptr);
    RiempiMateriali();
    ScriviControlli();
    // A stored mode outside 1 to 6 falls back to selection.
    const int modo = Mouse >= 1 && Mouse <= 6 ? Mouse : MOUSE_SELEZIONA;
    ImpostaModo(modo);
    // Whatever mode was restored, the first Annulla must lead back to selection.
    modoPrecedente = MOUSE_SELEZIONA;
    m_contrasto.SetRange(1, 12);
    m_contrasto.SetPageSize(1);
    m_contrasto.SetPos(Contrasto);
    // OnNotify ignores selection changes while the tree is not visible, so `banco` is told of the
    // first row directly and not through the tree.
    if (!banco.voci.empty()) {
        banco.SelezionaVoce(0);
        m_albero.SelectItem(VoceAlbero(0));
    }
    CRect client;
    GetClientRect(&client);
    PosizionaGrip(client.Width(), client.Height(), IsZoomed() ? SIZE_MAXIMIZED : IsIconic() ? SIZE_MINIMIZED : SIZE_RESTORED);
    Ridisegna(true);
    TraduciDialogo(this);
    return TRUE;
}

// Places the size grip in the bottom right corner with the size of a scroll bar's corner: with
// 17-pixel bars in an 800 by 600 client it covers 783,583 to 800,600. A maximised or minimised
// window can't be dragged by its corner, so there the grip is hidden.
void CDialogoIntarsio::PosizionaGrip(int cx, int cy, UINT tipo)
{
    const int w = GetSystemMetrics(SM_CXHSCROLL), h = GetSystemMetrics(SM_CYVSCROLL);
    rettangoloGrip = CRect(cx - w, cy - h, cx, cy);
    gripVisibile = tipo != SIZE_MAXIMIZED && tipo != SIZE_MINIMIZED;
}

// Turns a row number of banco.voci into its tree item. Any number out of range, such as -1 for no
// selection, gives null.
HTREEITEM CDialogoIntarsio::VoceAlbero(int voce) const
{
    return voce >= 0 && voce < static_cast<int>(m_voci.size()) ? m_voci[static_cast<size_t>(voce)] : nullptr;
}

// Rebuilds the tree from scratch. Afterwards m_voci[i] is the item of banco.voci[i], and every
// method that converts between the two relies on this. Earlier item handles are no longer valid.
// When only ticks or the selected row have changed, SincronizzaAlbero is enough and keeps the
// tree's scroll position.
void CDialogoIntarsio::AggiornaAlbero()
{
    banco.RiempiAlbero();
    // Deleting, inserting and ticking items makes the control send notifications. With the flag
    // set OnNotify doesn't take them for actions of the user.
    m_silenzioAlbero = true;
    m_albero.DeleteAllItems();
    m_voci.clear();
    for (const VoceAlberoIntarsio& v : banco.voci) {
        // A parent must come before its children in banco.voci, since its item is looked up among
        // those already inserted.
        HTREEITEM padre = v.padre >= 0 ? m_voci[static_cast<size_t>(v.padre)] : TVI_ROOT;
        HTREEITEM h = m_albero.InsertItem(v.testo, padre, TVI_LAST);
        m_albero.SetItemData(h, static_cast<DWORD_PTR>(v.indice));
        m_albero.SetCheck(h, v.spuntata);
        m_voci.push_back(h);
        // Expanding works only on an item that has children, so the parent is expanded after each
        // insertion and not when it is created itself.
        if (padre != TVI_ROOT) m_albero.Expand(padre, TVE_EXPAND);
    }
    m_silenzioAlbero = false;
}

// Brings ticks, selected row and the two texts from `banco` to the tree without rebuilding it.
// Only items that differ are touched, and the silence flag keeps SelectItem from coming back
// through OnNotify as a new selection.
void CDialogoIntarsio::SincronizzaAlbero()
{
    m_silenzioAlbero = true;
    for (size_t v = 0; v < m_voci.size() && v < banco.voci.size(); ++v)
        if ((m_albero.GetCheck(m_voci[v]) != FALSE) != banco.voci[v].spuntata) m_albero.SetCheck(m_voci[v], banco.voci[v].spuntata);
    if (banco.voceSelezionata >= 0 && m_albero.GetSelectedItem() != VoceAlbero(banco.voceSelezionata)) {
        m_albero.SelectItem(VoceAlbero(banco.voceSelezionata));
        m_albero.EnsureVisible(VoceAlbero(banco.voceSelezionata));
    }
    m_silenzioAlbero = false;
    SetDlgItemText(IDC_INT_RIPETIZIONI, banco.testoRipetizioni);
    SetDlgItemText(IDC_INT_DIMENSIONI, banco.testoDimensioni);
}

// Runs from kTimerCasella shortly after the click. It copies the new check into the workbench's
// row, lets `banco` draw the consequences for other rows, then writes these back to the tree. An
// item that has left the tree in the meantime isn't found and is ignored.
void CDialogoIntarsio::ClicCasellaAlbero(HTREEITEM voce)
{
    const auto it = std::find(m_voci.begin(), m_voci.end(), voce);
    if (it == m_voci.end()) return;
    const int v = static_cast<int>(it - m_voci.begin());
    banco.voci[static_cast<size_t>(v)].spuntata = m_albero.GetCheck(voce) != FALSE;
    banco.ClicCasella(v);
    SincronizzaAlbero();
    Ridisegna(true);
    AggiornaStati();
}

// Makes a new memory surface of the area's current size, releasing the old one first. It also
// refits the view, so a resize discards the user's zoom and pan. The new bitmap has no contents
// yet; callers must follow with Ridisegna.
void CDialogoIntarsio::CostruisciSuperficie()
{
    CWnd* a = GetDlgItem(IDC_INT_AREA);
    if (!a) return;
    a->GetClientRect(&m_area);
    if (m_vecchiaSuperficie) m_superficie.SelectObject(m_vecchiaSuperficie);
    if (m_superficie.GetSafeHdc()) m_superficie.DeleteDC();
    m_bitmapSuperficie.DeleteObject();
    CClientDC dc(a);
    m_superficie.CreateCompatibleDC(&dc);
    // The bitmap is made from the window's context, because a new memory context would give a
    // monochrome one. The minimum of 1 covers an area shrunk to nothing.
    m_bitmapSuperficie.CreateCompatibleBitmap(&dc, std::max<int>(m_area.Width(), 1), std::max<int>(m_area.Height(), 1));
    m_vecchiaSuperficie = m_superficie.SelectObject(&m_bitmapSuperficie);
    Adatta(false);
    // CostruisciAnteprima takes its scale from this copy, so the size of the material image
    // depends on the window and not on the zoom of the moment.
    vistaAdattata = vista;
    superficiePronta = true;
}

// Called at each paint of the area to catch a size change that hasn't reached the surface yet.
// Equal sizes end it at once, which also stops the repaint it causes from repeating; an empty
// client area is left alone.
void CDialogoIntarsio::AdeguaSuperficie()
{
    CWnd* a = GetDlgItem(IDC_INT_AREA);
    if (!superficiePronta || !a) return;
    CRect r;
    a->GetClientRect(&r);
    if (r.Size() == m_area.Size() || r.IsRectEmpty()) return;
    CostruisciSuperficie();
    Ridisegna(true);
}

// Fits the view to the pieces' extents; without valid extents the view keeps the world area it
// had. Callers that redraw later anyway pass false and spare a second composition.
void CDialogoIntarsio::Adatta(bool ridisegna)
{
    if (banco.ingombroValido) vista.ImpostaEstensione(banco.ingombroPezzi);
    vista.ImpostaFinestra(m_area, TRUE);
    vista.CalcolaMarcatore(m_area);
    if (ridisegna) Ridisegna(true);
}

// Creates the material image, still without materials; callers follow with DipingiTuttiIMateriali
// unless no piece has one. It does nothing before the surface exists, since the image is made from
// that surface and needs its fitted scale.
void CDialogoIntarsio::CostruisciAnteprima(int definizione)
{
    if (!banco.ingombroValido || !superficiePronta) return;
    // Levels 0, 1 and 2 give 1.1, 2.1 and 4.1 image pixels per screen pixel. At a fitted scale of
    // 2, extents of 100 by 50 at level 1 become 420 by 210 pixels, and scalaPixelRender is 4.2.
    const double f = std::pow(2.0, definizione) + 0.1;
    const double s = vistaAdattata.Scala();
    const CQuadrotto& e = banco.ingombroPezzi;
    const int w = std::max(1, static_cast<int>(std::lround((e.xmax - e.xmin) * s * f)));
    const int h = std::max(1, static_cast<int>(std::lround((e.ymax - e.ymin) * s * f)));
    scalaPixelRender = f * s;
    render.CreaImmagine(&m_superficie, w, h, 0, 0, e, 1.0, true);
    render.ImpostaLibreria(Libreria);
    // The background picture goes into the image before any material, so pieces that are left
    // transparent let it show.
    if (VisualizzaBitmap && documento && render.ContestoDisegno())
        DisegnaImmagineSfondo(*documento, render.ContestoDisegno(), *render.Vista(), 0);
    renderPronto = true;
}

// Paints by material, not by piece: each distinct key is selected once, the regions of all its
// pieces are collected, and one fill covers them. With keys A, B, A the first round takes pieces 0
// and 2, the second takes piece 1, and the third finds A already done. It serves both the preview
// and the images made by ComandoRender, which is why the target is a parameter.
void CDialogoIntarsio::DipingiTuttiIMateriali(CDialogoRender& r, bool soloEvidenziati)
{
    std::vector<CString> fatti;
    CDialogoAvanzamento avanzamento;
    // The range counts every piece, while only painted ones advance the bar; with empty or
    // transparent pieces it closes before reaching the end.
    avanzamento.ApriConId(static_cast<int>(dati.Pezzi.GetSize()), 62821);
    int passo = 0;
    for (INT_PTR i = 0; i < dati.Pezzi.GetSize(); ++i) {
        CProfilo* p = dati.Pezzi[i];
        if (p->GetSize() == 0 || (soloEvidenziati && !CBancoIntarsio::PezzoEvidenziato(p))) continue;
        const CString k = p->TestoAggiuntivo;
        if (k.IsEmpty() || std::find(fatti.begin(), fatti.end(), k) != fatti.end()) continue;
        // No region is collected under the transparent key; it is only noted as done.
        if (k != m_trasparente) {
            r.SelezionaMateriale(k);
            for (INT_PTR j = 0; j < dati.Pezzi.GetSize(); ++j) {
                CProfilo* q = dati.Pezzi[j];
                if (q->GetSize() == 0 || q->TestoAggiuntivo != k || (soloEvidenziati && !CBancoIntarsio::PezzoEvidenziato(q)))
                    continue;
                // The piece goes in with false and the contours inside it with true, the same
                // convention as the `dipingi` callback.
                r.AggiungiRegione(q, false);
                for (INT_PTR c = 0; c < dati.Contorni.GetSize(); ++c)
                    if (dati.Contorni[c]->Contenitore == q) r.AggiungiRegione(dati.Contorni[c], true);
                avanzamento.Avanza(++passo);
            }
        }
        r.RiempiRegione();
        fatti.push_back(k);
    }
    avanzamento.Chiudi();
}

// With true the surface is composed again: ground colour, then material image or background
// picture, then outlines. With false the window is only repainted from the surface as it stands.
// Nothing is drawn on the screen here; the area's window is invalidated and copies the surface at
// its next WM_PAINT.
void CDialogoIntarsio::Ridisegna(bool ricalcola)
{
    CWnd* a = GetDlgItem(IDC_INT_AREA);
    // From opening until the timer has built the material image there is nothing to compose, so
    // the area stays plain.
    if (!superficiePronta || !renderPronto) {
        if (superficiePronta) m_superficie.FillSolidRect(&m_area, ::GetSysColor(COLOR_BTNFACE));
        if (a) a->Invalidate(FALSE);
        return;
    }
    if (ricalcola) {
        if (!Anteprima && !Render) {
            m_superficie.FillSolidRect(&m_area, ::GetSysColor(COLOR_BTNFACE));
        } else {
            // Drops any clipping left in the context, or the fill might miss part of the area.
            m_superficie.SelectClipRgn(nullptr);
            if (Render) m_superficie.FillSolidRect(&m_area, 0);
            else m_superficie.FillSolidRect(&m_area, ColoreSfondo());
            // With autoscale the view is fitted to the selected piece at every composition. Zoom
            // and pan would be undone here, and so AggiornaStati disables them.
            if (Anteprima && Autoscala && banco.pezzoSelezionato) {
                vista.ImpostaEstensione(banco.pezzoSelezionato->Ingombro);
                vista.ImpostaFinestra(m_area, TRUE);
                vista.CalcolaMarcatore(m_area);
            }
            if (Render && render.Pronto() && scalaPixelRender > 0) {
                const CQuadrotto& e = banco.ingombroPezzi;
                // Screen y runs downwards, so the bottom left corner of the window gives the
                // smallest world coordinates and the top right corner the largest.
                const CPuntoXYZ a0 = vista.SchermoAMondoInPunto(0, m_area.Height());
                const CPuntoXYZ a1 = vista.SchermoAMondoInPunto(m_area.Width(), 0);
                // The world size of one image pixel, about 0.24 at 4.2 pixels per unit. The part
                // to copy is widened by this much, so pixels cut by the window's edge are still
                // drawn, and then limited to the extents, outside which the image has nothing.
                const double px = 1 / scalaPixelRender;
                const double x0 = std::max(e.xmin, a0.x - px), x1 = std::min(e.xmax, a1.x + px);
                const double y0 = std::max(e.ymin, a0.y - px), y1 = std::min(e.ymax, a1.y + px);
                if (x1 > x0 && y1 > y0) {
                    // Preview pixels: column 0 the extents' left edge, row 0 its top (one margin pixel).
                    const int sx = 1 + static_cast<int>(std::lround((x0 - e.xmin) * scalaPixelRender));
                    const int sy = 1 + static_cast<int>(std::lround((e.ymax - y1) * scalaPixelRender));
                    // At deep zoom the visible part can round to no pixels at all; one is kept so
                    // that there is something to stretch.
                    const int sw = std::max(1, static_cast<int>(std::lround((x1 - x0) * scalaPixelRender)));
                    const int sh = std::max(1, static_cast<int>(std::lround((y1 - y0) * scalaPixelRender)));
                    int dx0 = 0, dy0 = 0, dx1 = 0, dy1 = 0;
                    // The limited rectangle goes back through the same view that draws the
                    // outlines, which keeps image and outlines aligned. Top left is x0,y1 and
                    // bottom right x1,y0.
                    vista.MondoASchermoIntero(x0, y1, &dx0, &dy0);
                    vista.MondoASchermoIntero(x1, y0, &dx1, &dy1);
                    // Shrinking simply drops pixels in this mode. The default mode combines them
                    // with a logical AND and would darken the colours.
                    m_superficie.SetStretchBltMode(COLORONCOLOR);
                    m_superficie.StretchBlt(dx0, dy0, dx1 - dx0, dy1 - dy0, render.ContestoDisegno(), sx, sy, sw, sh, SRCCOPY);
                }
            } else if (!Render && VisualizzaBitmap && documento) {
                DisegnaImmagineSfondo(*documento, &m_superficie, vista, 0);
            }
            // Outlines come last, so that the materials don't cover them.
            if (Anteprima) DisegnaPezzi(m_superficie);
        }
    }
    if (a) a->Invalidate(FALSE);
    Campione();
}

// Draws the outlines in order of importance: plain pieces, highlighted ones, then the selected
// piece with its equivalents, each layer over the one before. The first two appear only with
// Evidenzia on.
void CDialogoIntarsio::DisegnaPezzi(CDC& dc)
{
    dc.SetBkMode(TRANSPARENT);
    const COLORREF principale = ColorePrincipale();
    const COLORREF contrasto = ColoreContrasto(principale);
    // Colour for pieces that aren't selected: Contrasto 6 gives an even mix of the two colours, 12
    // the contrasting colour alone.
    const COLORREF sfumato = MescolaBanco(principale, contrasto, Contrasto / 12.0);
    const bool mf = (dati.Parametri & INTARSIO_MASCHIO_FEMMINA) != 0;
    const COLORREF coloreEtichetta = static_cast<COLORREF>(
        ProfiloBanco() ? ProfiloBanco()->GetProfileInt("Verifiche", "Colore1", RGB(255, 0, 0)) : RGB(255, 0, 0));
    const COLORREF coloreSelezione = static_cast<COLORREF>(
        ProfiloBanco() ? ProfiloBanco()->GetProfileInt("Selezione", "Colore1", RGB(255, 128, 0)) : RGB(255, 128, 0));
    std::vector<CProfilo*> isole;
    for (INT_PTR i = 0; i < dati.Contorni.GetSize(); ++i) isole.push_back(dati.Contorni[i]);
    // Runs `membri` on the outline to be drawn. For male and female inlays this is a temporary
    // copy, shifted by +5 when the outline runs anticlockwise and by -5 otherwise, so the sign
    // follows the direction of the outline. If no offset can be made the piece is skipped.
    auto disegna = [&](CProfilo* p, auto&& membri) {
        CProfilo* d = p;
        if (mf) d = p->Offset(-5.0 * (p->Verso == VERSO_ANTIORARIO ? -1 : 1), 0, false, false, false);
        if (!d) return;
        membri(d);
        // Only the copy made by Offset belongs to this function: its entities go first, then the
        // outline itself. Without the test the inlay's own piece would be destroyed.
        if (d != p) {
            d->EliminaEnti();
            delete d;
        }
    };
    CProfilo* selezionato = banco.Pezzo(banco.indiceSelezionato);
    if (Evidenzia) {
        // The first pass takes pieces that aren't highlighted and the second the highlighted ones,
        // so shared edges show the latter.
        for (int passo = 0; passo < 2; ++passo)
            for (INT_PTR i = 0; i < dati.Pezzi.GetSize(); ++i) {
                CProfilo* p = dati.Pezzi[i];
                if (p == selezionato || p->GetSize() == 0 || CBancoIntarsio::PezzoEvidenziato(p) != (passo == 1)) continue;
                if (VisualizzaMarca) p->DisegnaNumero(&dc, vista, coloreEtichetta);
                disegna(p, [&](CProfilo* d) {
                    for (INT_PTR k = 0; k < d->GetSize(); ++k) {
                        // In thickness mode line width tells the pieces apart, 1 here and 3 for
                        // the selection; otherwise colour does.
                        if (ESpessore) d->GetAt(k)->DisegnaConSpessore(&dc, vista, 1);
                        else d->GetAt(k)->DisegnaConColore(&dc, vista, sfumato);
                    }
                });
            }
    }
    if (banco.pezzoSelezionato) {
        for (INT_PTR i = 0; i < dati.Pezzi.GetSize(); ++i) {
            CProfilo* p = dati.Pezzi[i];
            // Pieces equivalent to the selected one are drawn like it, so all repetitions of a
            // shape stand out together.
            if (!banco.PezziEquivalenti(p, banco.pezzoSelezionato, true, false)) continue;
            if (VisualizzaMarca) p->DisegnaNumero(&dc, vista, coloreSelezione);
            DisegnaIsolePezzo(&dc, vista, principale, *p, isole, Evidenzia != 0, ESpessore != 0, mf);
            disegna(p, [&](CProfilo* d) {
                for (INT_PTR k = 0; k < d->GetSize(); ++k) {
                    CEnte* e = d->GetAt(k);
                    if (!Evidenzia) e->Disegna(&dc, vista);
                    else if (ESpessore) e->DisegnaConSpessore(&dc, vista, 3);
                    else e->DisegnaConColore(&dc, vista, principale);
                }
            });
        }
        // Drawn once more after the loop, so that equivalents drawn later don't cover the islands
        // of the piece actually selected.
        DisegnaIsolePezzo(&dc, vista, principale, *banco.pezzoSelezionato, isole, Evidenzia != 0, ESpessore != 0, mf);
    }
}

// Copies the check boxes and the definition into the members. Line style, contrast and the choice
// of materials are not read here; their own handlers set them. If the combo box has no selection,
// Definizione keeps its value.
void CDialogoIntarsio::LeggiControlli()
{
    auto c = [&](int id) { return IsDlgButtonChecked(id) == BST_CHECKED ? 1 : 0; };
    Anteprima = c(IDC_INT_ANTEPRIMA);
    Autoscala = c(IDC_INT_AUTOSCALA);
    Evidenzia = c(IDC_INT_EVIDENZIA);
    Render = c(IDC_INT_RENDER_CHECK);
    TastiZoom = c(IDC_INT_TASTI_ZOOM);
    if (CComboBox* def = static_cast<CComboBox*>(GetDlgItem(IDC_INT_DEFINIZIONE)); def && def->GetCurSel() >= 0)
        Definizione = def->GetCurSel();
}

// The reverse of LeggiControlli, with the radio groups added. CheckRadioButton clears all ids
// between the two it is given, so the ids of a group must stay consecutive.
void CDialogoIntarsio::ScriviControlli()
{
    CheckDlgButton(IDC_INT_ANTEPRIMA, Anteprima ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_INT_AUTOSCALA, Autoscala ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_INT_EVIDENZIA, Evidenzia ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_INT_RENDER_CHECK, Render ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_INT_TASTI_ZOOM, TastiZoom ? BST_CHECKED : BST_UNCHECKED);
    CheckRadioButton(IDC_INT_DOPPIO, IDC_INT_COLORE, ESpessore ? IDC_INT_DOPPIO : IDC_INT_COLORE);
    CheckRadioButton(IDC_INT_TUTTI, IDC_INT_USATI, TuttiMateriali ? IDC_INT_TUTTI : IDC_INT_USATI);
    if (CComboBox* def = static_cast<CComboBox*>(GetDlgItem(IDC_INT_DEFINIZIONE))) def->SetCurSel(Definizione);
    SetDlgItemText(IDC_INT_RIPETIZIONI, banco.testoRipetizioni);
}

// Changes the mode of the left button. Going to zoom or pan records the mode being left in
// modoPrecedente, for Annulla to return to; passing from zoom to pan doesn't record again, so
// brush, zoom, pan still leads back to the brush.
void CDialogoIntarsio::ImpostaModo(int modo)
{
    if (modo == MOUSE_ZOOM || modo == MOUSE_PAN) {
        if (Mouse != MOUSE_ZOOM && Mouse != MOUSE_PAN) modoPrecedente = Mouse;
    } else if (modo == MOUSE_PENNELLO || modo == MOUSE_DIVIDI || modo == MOUSE_UNISCI || modo == MOUSE_INVERTI) {
        // This question has to come before the selection is dropped below, because
        // RendiUniciEvidenziati works on the highlighted pieces. A single highlighted piece needs
        // no question.
        if (modo == MOUSE_DIVIDI) {
            const int n = banco.ContaPezziEvidenziati();
            if (n > 1) {
                CString domanda;
                domanda.Format(TraduciTesto("Devo rendere unici questi %i profili selezionati?").GetString(), n);
                if (MessageBox(domanda, TraduciTesto("Dividi"), MB_YESNO | MB_ICONQUESTION) == IDYES) {
                    banco.RendiUniciEvidenziati();
                    AggiornaAlbero();
                }
            }
        }
        // These modes act on the piece that is clicked, so they start with nothing selected.
        banco.AnnullaSelezione();
        SincronizzaAlbero();
    }
    // Set before AggiornaStati, which reads it and may call this method again with MOUSE_SELEZIONA
    // if the new mode isn't allowed. Selection passes that check, so the recursion stops there.
    Mouse = modo;
    // The mode number is the index, so the order here must follow the values of the MOUSE_
    // constants.
    const int ids[7] = {IDC_INT_SELEZIONA, IDC_INT_ZOOM, IDC_INT_PAN, IDC_INT_PENNELLO, IDC_INT_DIVIDI, IDC_INT_UNISCI, IDC_INT_INVERTI};
    CheckRadioButton(IDC_INT_SELEZIONA, IDC_INT_INVERTI, ids[std::clamp(modo, 0, 6)]);
    // Zoom and pan change neither the selection nor the outlines, and they skip the redraw.
    if (modo != MOUSE_ZOOM && modo != MOUSE_PAN) {
        Ridisegna(true);
        AggiornaStati();
    }
    AggiornaCursore();
}

// Changes the cursor at once, without waiting for the next WM_SETCURSOR. Outside the area the
// cursor belongs to other windows and is left alone.
void CDialogoIntarsio::AggiornaCursore()
{
    if (!m_inArea) return;
    const UINT id = CBancoIntarsio::CursoreModo(Mouse, m_panCentrale);
    ::SetCursor(id ? CaricaCursore(id) : ::LoadCursor(nullptr, IDC_ARROW));
}

// Works out which controls are usable from mode, settings and selection, to be called after any of
// these change. It does more than enable: it moves the list to the material the selected pieces
// share, updates Materiale and the brush in `render`, and can force the mode back to selection.
void CDialogoIntarsio::AggiornaStati()
{
    auto abilita = [&](int id, bool si) {
        if (CWnd* w = GetDlgItem(id)) w->EnableWindow(si);
    };
    const bool v = (Anteprima || Render) && !Autoscala;
    abilita(IDC_INT_AUTOSCALA, Anteprima);
    abilita(IDC_INT_EVIDENZIA, Anteprima);
    abilita(IDC_INT_ADATTA, v);
    abilita(IDC_INT_DOPPIO, Anteprima && Evidenzia);
    abilita(IDC_INT_COLORE, Anteprima && Evidenzia);
    abilita(IDC_INT_SELEZIONA, Anteprima || Render);
    abilita(IDC_INT_ZOOM, v);
    abilita(IDC_INT_PAN, v);
    abilita(IDC_INT_CONTRASTO, Anteprima && Evidenzia && !ESpessore);
    abilita(IDC_INT_DEFINIZIONE, Render);
    // Becomes true when choosing a material has an effect now: with the brush, or in selection
    // mode when `banco` reports a common material. The list, the sample and the library buttons
    // depend on it.
    bool m = false;
    // Zoom or pan entered from the brush still counts as brush, so the list doesn't change its
    // state during a short look around.
    if (Mouse == MOUSE_PENNELLO || (Mouse != MOUSE_SELEZIONA && modoPrecedente == MOUSE_PENNELLO)) {
        m = Anteprima && Render;
        if (m_materiali.GetCurSel() < 0 && m_materiali.GetCount() > 0) {
            m_materiali.SetCurSel(0);
            render.SelezionaMateriale(*reinterpret_cast<CString*>(m_materiali.GetItemDataPtr(0)));
        }
    } else if (Mouse == MOUSE_SELEZIONA || modoPrecedente == MOUSE_SELEZIONA) {
        CString comune;
        m = banco.MaterialeComune(comune);
        if (m) {
            if (comune.IsEmpty()) m_materiali.SetCurSel(-1);
            else {
                const int i = m_materiali.FindStringExact(-1, NomeDaChiave(comune));
                // A key the list doesn't hold yet is added without selecting it. Selecting through
                // AggiungiVoceMateriale would run CambioMateriale, which applies the material and
                // calls this method again. SelectString below sends no change notification, so it
                // has no such effect.
                if (i < 0) AggiungiVoceMateriale(NomeDaChiave(comune), comune, false);
                m_materiali.SelectString(-1, NomeDaChiave(comune));
            }
            Materiale = comune;
        } else if (m_materiali.GetCurSel() < 0 && m_materiali.GetCount() > 0) {
            m_materiali.SetCurSel(0);
            Materiale = *reinterpret_cast<CString*>(m_materiali.GetItemDataPtr(0));
        }
        render.SelezionaMateriale(Materiale);
    }
    // The library can be edited only while the list shows all of it; a list of used materials is
    // just an extract.
    const bool tutti = m && TuttiMateriali;
    abilita(IDC_INT_AGGIUNGI_COLORE, tutti);
    abilita(IDC_INT_AGGIUNGI_FILE, tutti);
    abilita(IDC_INT_MATERIALE_DB, tutti);
    abilita(IDC_INT_CANCELLA_MATERIALE, tutti && m_materiali.GetCurSel() >= 0 && Materiale != m_trasparente);
    abilita(IDC_INT_MATERIALI, m && m_materiali.GetCount() > 0);
    abilita(IDC_INT_CAMPIONE, m && m_materiali.GetCurSel() >= 0);
    abilita(IDC_INT_UNDO, banco.PuoAnnullare());
    abilita(IDC_INT_PENNELLO, Anteprima && Render && m_materiali.GetCurSel() >= 0);
    Campione();
    // A mode whose conditions have gone, such as zoom after autoscale is switched on, gives way to
    // selection.
    if ((Mouse == MOUSE_ZOOM && !v) || (Mouse == MOUSE_PAN && !v) ||
        (Mouse == MOUSE_PENNELLO && !(Anteprima && Render && m_materiali.GetCurSel() >= 0)))
        ImpostaModo(MOUSE_SELEZIONA);
    CheckRadioButton(IDC_INT_DOPPIO, IDC_INT_COLORE, ESpessore ? IDC_INT_DOPPIO : IDC_INT_COLORE);
}

void CDialogoIntarsio::Campione()
{
    if (m_campione.m_hWnd) m_campione.Invalidate(FALSE);
}

// The transparent key has no picture to show, so it appears as black, the same ground Ridisegna
// puts under the material image.
void CDialogoIntarsio::DipingiCampione(CDC& dc, const CRect& r)
{
    if (render.MaterialePennello() == m_trasparente) dc.FillSolidRect(&r, 0);
    else render.CampioneMateriale(&dc, r);
}

// Each entry owns a CString on the heap, made by AggiungiVoceMateriale. The list box knows nothing
// of it, so the strings must be deleted before the entries go.
void CDialogoIntarsio::SvuotaMateriali()
{
    for (int i = 0; i < m_materiali.GetCount(); ++i) delete reinterpret_cast<CString*>(m_materiali.GetItemDataPtr(i));
    m_materiali.ResetContent();
}

// Adds a label with its own copy of the key. If the label is already there, ignoring case, the
// existing entry and its key are kept and the new key is dropped; an empty label adds nothing.
// With `seleziona` the entry also becomes the current material, whether new or old.
void CDialogoIntarsio::AggiungiVoceMateriale(const CString& testo, const CString& chiave, bool seleziona)
{
    if (testo.IsEmpty()) return;
    int i = m_materiali.FindStringExact(-1, testo);
    if (i < 0) {
        i = m_materiali.AddString(testo);
        m_materiali.SetItemDataPtr(i, new CString(chiave));
    }
    if (seleziona) {
        m_materiali.SetCurSel(i);
        // Selecting an entry from code sends no LBN_SELCHANGE, so the change is carried out by
        // hand.
        CambioMateriale();
    }
}

// Refills the list from the stored library or from the materials in use, adds the transparent
// entry and tries to select the previous material again. The old contents are lost, so whoever
// wants to keep an edited list must store it first, as OnCommand does.
void CDialogoIntarsio::RiempiMateriali()
{
    SvuotaMateriali();
    const std::vector<CString> chiavi = TuttiMateriali ? LeggiLibreriaMateriali() : banco.MaterialiDistinti(false);
    for (const CString& k : chiavi) AggiungiVoceMateriale(NomeDaChiave(k), k, false);
    AggiungiVoceMateriale(m_trasparente, m_trasparente, false);
    // Only the part of the key before '<' is looked up, since that is what the label starts with:
    // "Noce<legni/noce.bmp>" is searched as "Noce". If nothing fits, Materiale is emptied and
    // doesn't point to a material outside the list.
    const int lt = Materiale.Find('<');
    const CString nome = lt >= 0 ? Materiale.Left(lt) : Materiale;
    const int i = nome.IsEmpty() ? -1 : m_materiali.FindString(-1, nome);
    if (i >= 0) m_materiali.SetCurSel(i);
    else Materiale.Empty();
}

// Makes the list's choice effective. In selection mode, or in zoom or pan entered from it, the
// material goes to the ticked pieces; in the other modes it only loads the brush. With no entry
// selected it counts as transparent, and CancellaMateriale relies on that.
void CDialogoIntarsio::CambioMateriale()
{
    const int i = m_materiali.GetCurSel();
    Materiale = i >= 0 ? *reinterpret_cast<CString*>(m_materiali.GetItemDataPtr(i)) : m_trasparente;
    if (Mouse == MOUSE_SELEZIONA || (Mouse != MOUSE_PENNELLO && modoPrecedente == MOUSE_SELEZIONA)) {
        if (banco.ApplicaAiSpuntati(Materiale)) {
            AggiornaAlbero();
            Ridisegna(true);
        }
    } else {
        render.SelezionaMateriale(Materiale);
    }
    AggiornaStati();
}

// Asks for a colour, then for a name, and adds the pair as a material. If the current material is
// a colour, both dialogs start from its values; otherwise from black and no name. Cancelling
// either one, or an empty name, adds nothing.
void CDialogoIntarsio::AggiungiColore()
{
    LeggiControlli();
    CString nome;
    unsigned long colore = 0;
    if (!ColoreDaChiave(Materiale, nome, colore)) {
        // Both are reset in case the failed reading has left something in them.
        nome.Empty();
        colore = 0;
    }
    CColorDialog dlg(static_cast<COLORREF>(colore), CC_FULLOPEN, this);
    if (dlg.DoModal() != IDOK) return;
    CInserimentoTesto testo(this);
    testo.m_strPrompt = TraduciStringa(62823);
    if (testo.m_strPrompt.IsEmpty()) testo.m_strPrompt = TraduciTesto("Indicare il nome desiderato:");
    testo.m_strTitolo = TraduciStringa(62768);
    if (testo.m_strTitolo.IsEmpty()) testo.m_strTitolo = TraduciTesto("Colore");
    testo.m_strTesto = nome;
    if (testo.DoModal() != IDOK || testo.m_strTesto.IsEmpty()) return;
    const COLORREF c = dlg.GetColor();
    AggiungiVoceMateriale(testo.m_strTesto, MaterialeColore(testo.m_strTesto, c), true);
}

// Adds an image file as a material with a key of the form name<path>. The chooser starts from the
// file of the current material, taken from between the angle brackets, or from the library folder
// if there is none.
void CDialogoIntarsio::AggiungiFile()
{
    auto& scegli = ServiziDelBancoIntarsio().scegliFileImmagine;
    if (!scegli) return;
    CString percorso = Libreria;
    if (Materiale.Find('\\') >= 0 || Materiale.Find('/') >= 0) {
        const int a = Materiale.Find('<'), b = Materiale.Find('>');
        if (a >= 0 && b > a) percorso = Materiale.Mid(a + 1, b - a - 1);
    }
    if (!scegli(percorso, false)) return;
    // Finds the last separator of either kind: in "legni\chiari/noce.bmp" they are at 5 and 12, so
    // the name starts at 13. With no separator both searches give -1, and the whole text is the
    // name.
    int barra = std::max(percorso.ReverseFind('\\'), percorso.ReverseFind('/'));
    CString nome = percorso.Mid(barra + 1);
    // The apostrophe is taken out of the label only; the path inside the key must keep it to find
    // the file.
    nome.Remove('\'');
    CString chiave;
    chiave.Format("%s<%s>", nome.GetString(), percorso.GetString());
    AggiungiVoceMateriale(nome, chiave, true);
}

// Changes the library folder and repaints the preview from it. Nothing happens if the folder is
// the same or the user declines.
void CDialogoIntarsio::ScegliLibreria()
{
    CDialogoCartella d(TestoDaId(62844, "Seleziona la cartella della libreria"), Libreria, this);
    if (d.DoModal() != IDOK || d.GetPath().IsEmpty()) return;
    CString cartella = d.GetPath();
    // The trailing separator makes "D:/legni" and a stored "D:/legni/" compare as the same folder.
    if (cartella.Right(1) != "/" && cartella.Right(1) != "\\") cartella += "/";
    if (cartella.CompareNoCase(Libreria) == 0) return;
    if (MessaggioDaId(62843, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    Libreria = cartella;
    if (CProfiloApplicazione* p = ProfiloBanco()) p->WriteProfileString(kSezioneBanco, "Libreria", Libreria);
    // The new folder reaches `render` inside CostruisciAnteprima, so the image has to be built
    // before the materials are painted again.
    CostruisciAnteprima(Definizione);
    DipingiTuttiIMateriali(render, false);
    Ridisegna(true);
}

// Takes a material from the external component, if one is present. The description becomes the
// label, so a material without one isn't added, as AggiungiVoceMateriale ignores empty labels.
void CDialogoIntarsio::MaterialeDatabase()
{
    if (!g_pComponentiEsterni) return;
    CString codice, descrizione, file;
    if (!g_pComponentiEsterni->SceltaMateriale(&codice, &descrizione, &file) || codice.IsEmpty()) return;
    AggiungiVoceMateriale(descrizione, ComponiNomeChiave(file, codice, descrizione), true);
}

// The key is deleted before its entry, while the list can still return the pointer. The call to
// CambioMateriale with nothing selected then gives transparent, in selection mode to the ticked
// pieces as well.
void CDialogoIntarsio::CancellaMateriale()
{
    const int i = m_materiali.GetCurSel();
    if (i < 0) return;
    delete reinterpret_cast<CString*>(m_materiali.GetItemDataPtr(i));
    m_materiali.DeleteString(i);
    m_materiali.SetCurSel(-1);
    CambioMateriale();
}

// Answers Esc and the right button, and ends any drag. When modoPrecedente is selection, the first
// call returns to selection and the next clears the selected pieces. When it is the brush, zoom or
// pan goes back to the brush, and a further call goes from the brush to selection.
void CDialogoIntarsio::Annulla()
{
    ReleaseCapture();
    if (modoPrecedente == MOUSE_SELEZIONA) {
        if (Mouse != MOUSE_SELEZIONA) ImpostaModo(MOUSE_SELEZIONA);
        else if (banco.AnnullaSelezione()) {
            SincronizzaAlbero();
            Ridisegna(true);
        }
    } else if (modoPrecedente == MOUSE_PENNELLO) {
        ImpostaModo(Mouse == MOUSE_PENNELLO ? MOUSE_SELEZIONA : MOUSE_PENNELLO);
    }
    m_trascinando = false;
}

// Draws by inverting the pixels on the window itself, not on the surface, so the same figure drawn
// twice disappears. Each call that shows a figure must therefore be matched by one with the same
// points, and m_premuto must not change in between. The pen's colour has no effect in this mode.
void CDialogoIntarsio::DisegnaElastico(CPoint a, bool rettangolo)
{
    CWnd* w = GetDlgItem(IDC_INT_AREA);
    if (!w) return;
    CClientDC dc(w);
    CPen penna(PS_SOLID, 2, RGB(255, 255, 255));
    CPen* vecchia = dc.SelectObject(&penna);
    const int modo = dc.SetROP2(R2_NOT);
    if (rettangolo) {
        // An empty rectangle draws nothing either time, which keeps the pairs matched.
        if (a != m_premuto) {
            dc.MoveTo(m_premuto.x, m_premuto.y);
            dc.LineTo(a.x, m_premuto.y);
            dc.LineTo(a.x, a.y);
            dc.LineTo(m_premuto.x, a.y);
            dc.LineTo(m_premuto.x, m_premuto.y);
        }
    } else {
        dc.MoveTo(m_premuto.x, m_premuto.y);
        dc.LineTo(a.x, a.y);
    }
    dc.SetROP2(modo);
    // The pen is destroyed before `dc` on leaving, and GDI can't delete a pen that is still
    // selected.
    dc.SelectObject(vecchia);
}

// Starts a gesture. Zoom, pan and selection begin a drag that RilasciaSinistro completes;
// inverting acts right away; brush, split and merge do nothing here and act on release through
// AzioneClic.
void CDialogoIntarsio::PremiSinistro(CPoint p)
{
    m_premuto = p;
    m_trascinando = false;
    if (!m_area.PtInRect(p)) return;
    if (CWnd* a = GetDlgItem(IDC_INT_AREA)) a->SetFocus();
    // Without the outlines there is nothing to aim at, and under autoscale zoom and pan would be
    // undone by the next redraw, so the press is refused with a beep.
    if (!Anteprima || ((Mouse == MOUSE_ZOOM || Mouse == MOUSE_PAN) && Autoscala == 1)) {
        Beep(500, 100);
        return;
    }
    switch (Mouse) {
    case MOUSE_ZOOM:
    case MOUSE_PAN:
    case MOUSE_SELEZIONA:
        // Keeps the moves and the release coming when the pointer leaves the area, or the drag
        // would never end.
        if (CWnd* a = GetDlgItem(IDC_INT_AREA)) a->SetCapture();
        m_ultimo = p;
        // MuoviMouse erases the figure at m_ultimo before drawing the next, so a first one is
        // drawn here. Selection can do without it, as an empty rectangle draws nothing.
        if (Mouse != MOUSE_SELEZIONA) DisegnaElastico(p, Mouse == MOUSE_ZOOM);
        m_trascinando = true;
        break;
    case MOUSE_INVERTI: {
        CProfilo* pezzo = banco.PezzoNelPunto(vista.SchermoAMondoInPunto(p.x, p.y));
        if (!pezzo) break;
        const int membro = pezzo->EntePiuVicino(vista.SchermoAMondoInPunto(p.x, p.y));
        if (banco.InvertiIncastro(pezzo, membro)) {
            AggiornaAlbero();
            Ridisegna(true);
            AggiornaStati();
        }
        break;
    }
    default: break;
    }
}

namespace {
// The option of panning with the middle button, from the root of the program's settings.
bool PanCentraleIntarsio()
{
    // Read at each use, so a changed option counts immediately. Without settings, or without the
    // value, the middle button pans.
    CProfiloApplicazione* p = ProfiloApplicazione();
    return !p || p->GetProfileInt("", "PanMouseC", 1) != 0;
}
} // namespace

// Only records the starting point. MuoviMouse decides whether a pan begins, and if none did,
// MediaSu treats the press as a click.
void CDialogoIntarsio::MediaGiu(CPoint p)
{
    if (PanCentraleIntarsio()) m_ancoraPan = p;
    m_panCentrale = false;
}

// Ends a pan, or, if the pointer hardly moved, brings the clicked point to the centre of the area.
void CDialogoIntarsio::MediaSu(CPoint p)
{
    if (m_panCentrale) {
        m_panCentrale = false;
        AggiornaCursore();
        return;
    }
    if (!PanCentraleIntarsio()) return;
    // The clicked point eased to the centre in 21 steps.
    const CPoint centro = m_area.CenterPoint();
    const double dx = centro.x - p.x, dy = centro.y - p.y;
    double fattoX = 0, fattoY = 0;
    for (int k = 0; k <= 20; ++k) {
        const double x = CBancoIntarsio::PassoCentratura(dx, k), y = CBancoIntarsio::PassoCentratura(dy, k);
        // PassoCentratura gives the total shift due at step k, so what has been moved already is
        // subtracted. Totals of 0.4, 0.8 and 1.2 give whole moves of 0, 1 and 0, and the rounding
        // errors don't add up along the way.
        const int sx = static_cast<int>(std::lround(x - fattoX)), sy = static_cast<int>(std::lround(y - fattoY));
        if (sx || sy) {
            vista.TraslaSchermo(0, 0, sx, sy);
            fattoX += sx;
            fattoY += sy;
            Ridisegna(true);
        }
    }
}

// Handles, in this order, a pan with the middle button, the pointer outside the area, a drag in
// progress, and hovering in split or merge mode.
void CDialogoIntarsio::MuoviMouse(CPoint p, UINT tasti)
{
    if ((tasti & MK_MBUTTON) && PanCentraleIntarsio() && m_area.PtInRect(p)) {
        // A shake of up to 3 pixels on either axis still counts as a click, which MediaSu uses for
        // centring.
        if (!m_panCentrale && (std::abs(p.x - m_ancoraPan.x) > 3 || std::abs(p.y - m_ancoraPan.y) > 3)) m_panCentrale = true;
        m_inArea = true;
        if (m_panCentrale) {
            vista.TraslaSchermo(m_ancoraPan.x, m_ancoraPan.y, p.x, p.y);
            // The start moves along with the pointer, so each message adds only its own step.
            m_ancoraPan = p;
            Ridisegna(true);
            AggiornaCursore();
        }
        return;
    }
    m_corrente = p;
    if (!m_area.PtInRect(p)) {
        // On leaving, the figure is erased once; m_inArea then prevents a second drawing that
        // would bring it back. Setting m_ultimo to the press point means that on return the
        // rectangle to erase is an empty one.
        if (m_inArea && m_trascinando) DisegnaElastico(m_ultimo, Mouse != MOUSE_PAN);
        m_inArea = false;
        m_ultimo = m_premuto;
        return;
    }
    m_inArea = true;
    if (m_trascinando) {
        if (Mouse == MOUSE_PAN) {
            DisegnaElastico(m_ultimo, false);
            DisegnaElastico(p, false);
        } else {
            DisegnaElastico(m_ultimo, true);
            DisegnaElastico(p, true);
        }
        m_ultimo = p;
    } else if (Mouse == MOUSE_DIVIDI || Mouse == MOUSE_UNISCI) {
        // In split and merge mode the tree follows the piece under the pointer, so the target is
        // known before the click. A piece without a row of its own is passed over.
        CProfilo* pezzo = banco.PezzoNelPunto(vista.SchermoAMondoInPunto(p.x, p.y));
        if (pezzo && pezzo != banco.pezzoSelezionato) {
            const int voce = banco.VoceDiIndice(banco.IndiceDi(pezzo));
            if (voce >= 0) {
                banco.SelezionaVoce(voce);
                SincronizzaAlbero();
            }
        }
    }
}

// Completes the drag begun by PremiSinistro according to the mode; without a drag the release is a
// click and goes to AzioneClic.
void CDialogoIntarsio::RilasciaSinistro(CPoint p)
{
    ReleaseCapture();
    m_corrente = p;
    const bool dentro = m_area.PtInRect(p) != FALSE;
    if (m_trascinando) {
        m_trascinando = false;
        if (Mouse == MOUSE_PAN) {
            if (dentro) {
                vista.TraslaSchermo(m_premuto.x, m_premuto.y, p.x, p.y);
                Ridisegna(true);
            }
        } else if (Mouse == MOUSE_ZOOM) {
            // Both sides must exceed 5 pixels. A thinner window, often just an unsteady click,
            // would ask for an extreme magnification.
            if (dentro && std::abs(p.x - m_premuto.x) > 5 && std::abs(p.y - m_premuto.y) > 5) {
                vista.ZoomFinestraSchermo(m_premuto.x, m_premuto.y, p.x, p.y);
                Ridisegna(true);
            }
        } else if (!dentro) {
            Beep(500, 100);
        } else if (Anteprima) {
            // Without Ctrl the old selection is dropped before the new one is made; with Ctrl the
            // gesture adds to it or takes from it. `cambiato` remembers whether a redraw is due.
            bool cambiato = (::GetKeyState(VK_CONTROL) & 0x8000) ? false : banco.AnnullaSelezione();
            if (CBancoIntarsio::EClic(m_ultimo.x - m_premuto.x, m_ultimo.y - m_premuto.y)) {
                if (CProfilo* pezzo = banco.PezzoNelPunto(vista.SchermoAMondoInPunto(p.x, p.y))) {
                    banco.InvertiOSeleziona(pezzo, true, true);
                    cambiato = true;
                }
            } else {
                const CPuntoXYZ a = vista.SchermoAMondoInPunto(m_premuto.x, m_premuto.y);
                const CPuntoXYZ b = vista.SchermoAMondoInPunto(m_ultimo.x, m_ultimo.y);
                // The drag may start from any corner, and world y runs against screen y, so the
                // limits are sorted.
                CQuadrotto r;
                r.xmin = std::min(a.x, b.x);
                r.xmax = std::max(a.x, b.x);
                r.ymin = std::min(a.y, b.y);
                r.ymax = std::max(a.y, b.y);
                // The call stands on the left of || so that it runs even when `cambiato` is
                // already true.
                cambiato = banco.SelezionaRettangolo(r) || cambiato;
            }
            SincronizzaAlbero();
            if (cambiato) Ridisegna(true);
            AggiornaStati();
        } else {
            Beep(500, 100);
        }
        return;
    }
    if (dentro) AzioneClic(p);
}

// Carries out brush, split and merge on the piece under the point, and beeps if there was nothing
// to act on. Painting a piece with no effect is not a refusal: `fatto` is set before `banco`
// answers, so it stays silent.
void CDialogoIntarsio::AzioneClic(CPoint p)
{
    CProfilo* pezzo = banco.PezzoNelPunto(vista.SchermoAMondoInPunto(p.x, p.y));
    bool fatto = false;
    switch (Mouse) {
    case MOUSE_PENNELLO:
        if (pezzo && Anteprima && Render) {
            fatto = true;
            if (banco.Pennello(pezzo, Materiale)) {
                AggiornaAlbero();
                SincronizzaAlbero();
                Ridisegna(true);
                AggiornaStati();
            }
        }
        break;
    case MOUSE_DIVIDI:
    case MOUSE_UNISCI:
        fatto = Mouse == MOUSE_DIVIDI ? banco.ClicDividi(pezzo) : banco.ClicUnisci(pezzo);
        if (fatto) {
            AggiornaAlbero();
            Ridisegna(true);
            AggiornaStati();
        }
        break;
    default: return;
    }
    if (!fatto) Beep(500, 100);
}

// Plays a complete left gesture from code. The move in the middle is needed: it sets m_ultimo,
// from which the release takes the far corner of the rectangle.
void CDialogoIntarsio::GestoSinistro(CPoint da, CPoint a, bool ctrl)
{
    (void)ctrl;
    PremiSinistro(da);
    MuoviMouse(a, MK_LBUTTON);
    RilasciaSinistro(a);
}

// Converts the point from the dialog's client coordinates to the area's, in place: it is changed
// even when the answer is false, unless the area is missing.
bool CDialogoIntarsio::InArea(CPoint& punto) const
{
    CWnd* a = GetDlgItem(IDC_INT_AREA);
    if (!a) return false;
    ClientToScreen(&punto);
    a->ScreenToClient(&punto);
    return m_area.PtInRect(punto) != FALSE;
}

// Returns true when the key has been used and must not go further. Esc, N and B always work; the
// navigation keys need the keyboard option, something on display and no autoscale.
bool CDialogoIntarsio::TastoFiltrato(UINT tasto)
{
    const bool k = TastiZoom && (Anteprima || Render) && !Autoscala;
    if (tasto == VK_ESCAPE) {
        Annulla();
        return true;
    }
    if (tasto == 'N') {
        VisualizzaMarca = !VisualizzaMarca;
        Ridisegna(true);
        return true;
    }
    if (tasto == 'B') {
        VisualizzaBitmap = !VisualizzaBitmap;
        // The background picture is part of the material image, so the image has to be built and
        // painted again. N changes only the outlines layer, and a redraw is enough.
        CostruisciAnteprima(Definizione);
        DipingiTuttiIMateriali(render, false);
        Ridisegna(true);
        return true;
    }
    if (!k) return false;
    const CQuadrotto& v = vista.AreaVisibile();
    // The arrows move by a third of what is visible: with 300 units in view, by 100.
    const double w = v.xmax - v.xmin, h = v.ymax - v.ymin;
    switch (tasto) {
    case VK_LEFT: vista.TraslaMondo(w / 3, 0); break;
    case VK_RIGHT: vista.TraslaMondo(-w / 3, 0); break;
    case VK_UP: vista.TraslaMondo(0, h / 3); break;
    case VK_DOWN: vista.TraslaMondo(0, -h / 3); break;
    case 'A': Adatta(false); break;
    case 'D':
        // A high beep tells that the view has refused the zoom.
        if (!vista.Zoom(2)) Beep(1500, 100);
        break;
    case 'H':
        if (!vista.Zoom(0.5)) Beep(1500, 100);
        break;
    // Returns at once, since changing to zoom leaves the drawing as it is.
    case 'W': ImpostaModo(MOUSE_ZOOM); return true;
    default: return false;
    }
    Ridisegna(true);
    return true;
}

// Takes the keys before the dialog's own handling, which would close the window on Esc and move
// the focus with the arrows.
BOOL CDialogoIntarsio::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message == WM_KEYDOWN || pMsg->message == WM_KEYUP) {
        const UINT tasto = static_cast<UINT>(pMsg->wParam);
        // With the focus on the tree, Esc and F5 are taken for both press and release but act only
        // on the press.
        if (GetFocus() == &m_albero && (tasto == VK_ESCAPE || tasto == VK_F5)) {
            if (pMsg->message == WM_KEYDOWN) {
                if (tasto == VK_ESCAPE) Annulla();
                else {
                    AggiornaAlbero();
                    Ridisegna(true);
                    AggiornaStati();
                }
            }
            return TRUE;
        }
        if (pMsg->message == WM_KEYUP) {
            // The release of a key whose press was taken is taken too, so that the focused control
            // doesn't see a release without its press. The condition is the same as in
            // TastoFiltrato and must change with it.
            static const UINT gestiti[] = {VK_ESCAPE, VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN, 'A', 'D', 'H', 'W'};
            if (std::find(std::begin(gestiti), std::end(gestiti), tasto) != std::end(gestiti)) {
                const bool k = TastiZoom && (Anteprima || Render) && !Autoscala;
                if (k || tasto == VK_ESCAPE) return TRUE;
            }
        } else if (TastoFiltrato(tasto)) {
            return TRUE;
        }
    }
    return CDialogoBase::PreTranslateMessage(pMsg);
}

// Makes the material image the drawing's background, placed exactly on the extents of the pieces.
// An existing background is replaced only after asking.
void CDialogoIntarsio::ComandoBitmap()
{
    if (!documento || !render.Pronto()) return;
    if (SfondoPresente(documento->sfondo) &&
        MessageBox(TraduciTesto("Sostituisco la bitmap di sfondo con il render?"), TraduciTesto("Intarsio"),
                   MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    documento->AzzeraSfondo(true);
    CSfondo& s = documento->sfondo;
    if (!render.CopiaImmagine(s.Immagine)) return;
    const CQuadrotto& e = banco.ingombroPezzi;
    s.Immagine.Posizionamento = e;
    // The extents are measured between the first and the last pixel, hence the minus one: 101
    // pixels over 200 units give 2 units each. The minimum avoids dividing by zero for an image
    // one pixel wide.
    const double w = std::max<double>(static_cast<double>(s.Immagine.GetWidth()) - 1, 1);
    const double h = std::max<double>(static_cast<double>(s.Immagine.GetHeight()) - 1, 1);
    s.DimensionePixelX = (e.xmax - e.xmin) / w;
    s.DimensionePixelY = (e.ymax - e.ymin) / h;
    s.Presente = true;
    s.Visibile = true;
    banco.modificato = true;
}

// Makes the final render for screen, printer or file. The settings dialog is shown in a loop:
// `continue` brings it back after a view on screen or a failed output, while `return` ends the
// command.
void CDialogoIntarsio::ComandoRender()
{
    AggiornaAlbero();
    Ridisegna(true);
    AggiornaStati();
    if (m_superficie.GetDeviceCaps(BITSPIXEL) < 16) {
        MessaggioDaId(62822, MB_OK | MB_ICONSTOP);
        return;
    }
    // Joins the extents of the ticked pieces. The first is assigned rather than joined, so the
    // default rectangle doesn't enter the result, and `qualcuno` tells whether there is one at
    // all.
    CQuadrotto spuntati;
    bool qualcuno = false;
    for (const VoceAlberoIntarsio& v : banco.voci) {
        CProfilo* p = banco.Pezzo(v.indice);
        if (!v.spuntata || !p) continue;
        if (qualcuno) spuntati.Unisci(p->Ingombro);
        else spuntati = p->Ingombro;
        qualcuno = true;
    }
    const CQuadrotto& e = banco.ingombroPezzi;
    const CQuadrotto& visibile = vista.AreaVisibile();
    CDialogoImpostazioniRender& dlg = *m_impostazioniRender;
    // The order is the meaning of s.dimensioni: 0 all the pieces, 1 the visible part, 2 the ticked
    // pieces. With none ticked the third is a default rectangle, and dlg.selezione tells the
    // dialog so.
    const CQuadrotto aree[3] = {e, visibile, qualcuno ? spuntati : CQuadrotto()};
    for (int i = 0; i < 3; ++i) {
        dlg.aree[i][0] = aree[i].xmax - aree[i].xmin;
        dlg.aree[i][1] = aree[i].ymax - aree[i].ymin;
    }
    dlg.selezione = qualcuno;
    dlg.nome = dati.NomeProgetto;
    while (dlg.DoModal() == IDOK) {
        ImpostazioniRender& s = dlg.s;
        impostazioniRender = s;
        const CQuadrotto area = aree[std::clamp(s.dimensioni, 0, 2)];
        CDC* riferimento = &m_superficie;
        CDCStampante stampante;
        if (s.stampa) {
            CPrintDialog stampa(TRUE, PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOPAGENUMS | PD_HIDEPRINTTOFILE | PD_NOSELECTION, this);
            // The settings' blocks the dialog leaves are ours to free.
            struct BlocchiStampaBanco
            {
                PRINTDLG& pd;
                // Runs however the printing block ends, early returns included, and while
                // `stampa`, whose structure it refers to, still exists.
                ~BlocchiStampaBanco()
                {
                    if (pd.hDevMode) ::GlobalFree(pd.hDevMode);
                    if (pd.hDevNames) ::GlobalFree(pd.hDevNames);
                }
            } blocchi{stampa.m_pd};
            if (stampa.DoModal() != IDOK || !stampa.CreaDCStampa(stampante)) return;
            // For a raster printer Prepara keeps the memory surface as its reference; any other
            // device is its own reference.
            if (stampante.GetDeviceCaps(TECHNOLOGY) != DT_RASPRINTER) riferimento = &stampante;
            // A page turned the other way from the area: the printer may be turned to it.
            const bool paginaOrizzontale = stampante.GetDeviceCaps(VERTRES) < stampante.GetDeviceCaps(HORZRES);
            const double w = area.xmax - area.xmin, h = area.ymax - area.ymin;
            // On a page of 4900 by 7000 dots, an area of 300 by 200 is wider than high while the
            // page is not, so turning to landscape is offered. A square area never asks.
            if ((paginaOrizzontale && h > w) || (!paginaOrizzontale && w > h)) {
                if (MessaggioDaId(62840, MB_YESNO | MB_ICONQUESTION) == IDYES) {
                    DEVMODE modo{};
                    if (const DEVMODE* dm = stampa.GetDevMode()) modo = *dm;
                    modo.dmFields |= DM_ORIENTATION;
                    modo.dmOrientation = paginaOrizzontale ? DMORIENT_PORTRAIT : DMORIENT_LANDSCAPE;
                    stampante.ResetDC(&modo);
                }
            }
        } else if (!s.schermo) {
            // _access with mode 0 only tests whether the file exists; it is overwritten only after
            // a yes.
            if (_access(s.percorsoUscita, 0) == 0) {
                CString domanda;
                domanda.Format("%s\n\n%s", TraduciStringa(61668).GetString(), s.percorsoUscita.GetString());
                if (MessageBox(domanda, nullptr, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
            }
        }
        // A new object for each round, so nothing of an earlier image or its settings carries
        // over.
        CDialogoRender corsa(this);
        if (!corsa.Prepara(riferimento, s, area)) return;
        corsa.ImpostaLibreria(Libreria);
        // Says whether pieces that aren't highlighted get a border too. They lose it only when
        // some are ticked, the exclusion is on, and the materials are off or limited to the
        // selection.
        const bool disegnaTutti = !(qualcuno && s.esclusione && (s.conMateriale != 1 || s.soloSelezione));
        // The same question for the labels. With some pieces ticked, materials on and
        // soloSelezione set, all three conditions fail and only highlighted pieces are labelled;
        // with none ticked, every piece is.
        const bool etichettaTutti = !qualcuno || (!s.conMateriale && !s.esclusione) || (s.conMateriale == 1 && !s.soloSelezione);
        if (s.conMateriale) DipingiTuttiIMateriali(corsa, qualcuno && s.soloSelezione == 1);
        if (s.bordo > 0) {
            for (const VoceAlberoIntarsio& v : banco.voci) {
                CProfilo* d = banco.Pezzo(v.indice);
                if (!d || d->GetSize() == 0 || !(CBancoIntarsio::PezzoEvidenziato(d) || disegnaTutti)) continue;
                // The highlight is switched off while the border is drawn, so that it doesn't
                // colour the output, and comes back only for a ticked row.
                auto bordo = [&](CProfilo* p) {
                    p->Evidenzia(false);
                    corsa.DisegnaBordo(p);
                    if (v.spuntata) p->Evidenzia(true);
                };
                bordo(d);
                for (INT_PTR i = 0; i < dati.Pezzi.GetSize(); ++i) {
                    CProfilo* q = dati.Pezzi[i];
                    // The tree row stands for all repetitions: copies of this piece, or, if it is
                    // a copy itself, the others of the same model. The test against d avoids
                    // drawing it twice.
                    if (q != d && (q->Modello == d || (d->Modello && q->Modello == d->Modello))) bordo(q);
                }
            }
        }
        if (s.textMarca || s.textMateriale) {
            const std::vector<CString> m = banco.MaterialiDistinti(true);
            // The letter comes from the key's place in the list of distinct materials, so pieces
            // of the same material share a letter.
            auto lettere = [&](const CString& k) { return CodiceLettera(IndiceTesto(m, k)); };
            // Prepares the piece's mask, its contours included, and has to come before each
            // ScriviEtichetta.
            auto maschera = [&](CProfilo* c) {
                corsa.MascheraPezzo(c, true);
                for (INT_PTR i = 0; i < dati.Contorni.GetSize(); ++i)
                    if (dati.Contorni[i]->Contenitore == c) corsa.MascheraPezzo(dati.Contorni[i], false);
            };
            auto accettato = [&](CProfilo* c) {
                return c->GetSize() > 0 && corsa.PezzoInArea(c->Ingombro) && (CBancoIntarsio::PezzoEvidenziato(c) || etichettaTutti);
            };
            // One label for each material is used only when marks are off and both exclusion and
            // optimisation are on. Otherwise each accepted piece gets its own, since marks differ
            // from piece to piece.
            if (!(!s.textMarca && s.esclusione && s.textOttimizzato)) {
                for (INT_PTR i = 0; i < dati.Pezzi.GetSize(); ++i) {
                    CProfilo* c = dati.Pezzi[i];
                    if (!accettato(c)) continue;
                    maschera(c);
                    CString testo;
                    // The material comes first and the mark is appended: letter B and mark 12 give
                    // B12.
                    if (s.textMateriale) testo = s.textNome ? NomeDaChiave(c->TestoAggiuntivo) : lettere(TestoMaterialePezzo(*c));
                    if (s.textMarca) testo += c->TestoEtichetta;
                    corsa.ScriviEtichetta(testo);
                }
            } else {
                for (const CString& k : m) {
                    // Finds the piece with the largest area net of its contours, where the label
                    // has most room: 500 less 120 of islands is 380 and wins over a plain 350. The
                    // start at -1 lets a piece with a net area of 0 be chosen too.
                    CProfilo* migliore = nullptr;
                    double area = -1;
                    for (INT_PTR i = 0; i < dati.Pezzi.GetSize(); ++i) {
                        CProfilo* c = dati.Pezzi[i];
                        if (c->TestoAggiuntivo != k || !accettato(c)) continue;
                        double netta = std::fabs(c->Area);
                        for (INT_PTR j = 0; j < dati.Contorni.GetSize(); ++j) {
                            CProfilo* isola = dati.Contorni[j];
                            if (isola->Contenitore == c && (CBancoIntarsio::PezzoEvidenziato(isola) || etichettaTutti))
                                netta -= std::fabs(isola->Area);
                        }
                        if (netta > area) {
                            area = netta;
                            migliore = c;
                        }
                    }
                    if (!migliore) continue;
                    maschera(migliore);
                    corsa.ScriviEtichetta(s.textNome ? NomeDaChiave(k) : lettere(k));
                }
            }
        }
        if (s.schermo) {
            corsa.DoModal();
            continue;
        }
        if (s.stampa) {
            if (corsa.Stampa(&stampante)) return;
            continue;
        }
        if (corsa.SalvaImmagine(s.percorsoUscita)) return;
        MostraScritturaImpossibile(s.percorsoUscita, MB_ICONSTOP, false);
    }
}

// Sends each control to its method; what isn't handled here, closing included, goes to the base
// class. The list and the combo box come first because their notification codes would not pass the
// BN_CLICKED test.
BOOL CDialogoIntarsio::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    const int codice = HIWORD(wParam);
    if (id == IDC_INT_MATERIALI && codice == LBN_SELCHANGE) {
        CambioMateriale();
        return TRUE;
    }
    // One choice can send both notifications. Comparing with the previous value lets only the
    // first rebuild the image.
    if (id == IDC_INT_DEFINIZIONE && (codice == CBN_CLOSEUP || codice == CBN_SELCHANGE)) {
        const int prima = Definizione;
        LeggiControlli();
        if (Definizione != prima) {
            CostruisciAnteprima(Definizione);
            DipingiTuttiIMateriali(render, false);
            Ridisegna(true);
        }
        return TRUE;
    }
    if (codice != BN_CLICKED) return CDialogoBase::OnCommand(wParam, lParam);
    switch (id) {
    case IDC_INT_SELEZIONA: ImpostaModo(MOUSE_SELEZIONA); return TRUE;
    case IDC_INT_ZOOM: ImpostaModo(MOUSE_ZOOM); return TRUE;
    case IDC_INT_PAN: ImpostaModo(MOUSE_PAN); return TRUE;
    case IDC_INT_PENNELLO: ImpostaModo(MOUSE_PENNELLO); return TRUE;
    case IDC_INT_DIVIDI: ImpostaModo(MOUSE_DIVIDI); return TRUE;
    case IDC_INT_UNISCI: ImpostaModo(MOUSE_UNISCI); return TRUE;
    case IDC_INT_INVERTI: ImpostaModo(MOUSE_INVERTI); return TRUE;
    case IDC_INT_ADATTA: Adatta(true); return TRUE;
    case IDC_INT_TASTI_ZOOM: LeggiControlli(); return TRUE;
    case IDC_INT_BITMAP: ComandoBitmap(); return TRUE;
    case IDC_INT_SCALA: {
        CCalcolatrice c(this);
        // The numbers are formatted with a point and then given the user's decimal separator,
        // which is also the one ValutaEspressione is told to expect.
        c.m_strFattoreX.Format("%.8g", dati.ScalaX);
        c.m_strFattoreY.Format("%.8g", dati.ScalaY);
        c.m_strFattoreX.Replace('.', SeparatoreDecimale());
        c.m_strFattoreY.Replace('.', SeparatoreDecimale());
        // The sizes the factors apply to: a typed width or height gives its factor.
        const CQuadrotto& e = banco.ingombroPezzi;
        c.m_dLarghezzaBase = e.xmax - e.xmin;
        c.m_dAltezzaBase = e.ymax - e.ymin;
        if (c.DoModal() == IDOK) {
            const double x = dati.ScalaX, y = dati.ScalaY;
            double v = 0;
            // Each factor is replaced only if its text can be evaluated; otherwise the old one
            // stays.
            if (ValutaEspressione(c.m_strFattoreX, &v, false, SeparatoreDecimale())) dati.ScalaX = v;
            if (ValutaEspressione(c.m_strFattoreY, &v, false, SeparatoreDecimale())) dati.ScalaY = v;
            // The scales are saved with the inlay: a change the drawing must be saved for.
            if (dati.ScalaX != x || dati.ScalaY != y) banco.modificato = true;
        }
        return TRUE;
    }
    // Offers the drawing's thickness, or 0 if none is set. Only a positive and different value is
    // stored.
    case IDC_INT_SPESSORE: {
        if (!documento) return TRUE;
        double s = documento->spessoreMateriale > 0 ? documento->spessoreMateriale : 0;
        CDescrizioneValore d(this);
        if (d.ChiediReale(TraduciTesto("Spessore"), 0, &s, TraduciTesto("Intarsio")) && s > 0 &&
            s != documento->spessoreMateriale) {
            // The drawing keeps its thickness, so it has changed.
            documento->spessoreMateriale = s;
            banco.modificato = true;
        }
        return TRUE;
    }
    case IDC_INT_ANNULLA_SELEZIONE:
        if (banco.AnnullaSelezione()) {
            SincronizzaAlbero();
            Ridisegna(true);
            AggiornaStati();
        }
        return TRUE;
    case IDC_INT_LIVELLO:
    case IDC_INT_RAMO:
    case IDC_INT_STESSO_MATERIALE: {
        const bool cambiato = id == IDC_INT_LIVELLO ? banco.SelezionaLivello()
                              : id == IDC_INT_RAMO   ? banco.SelezionaRamo()
                                                     : banco.SelezionaStessoMateriale();
        if (cambiato) {
            SincronizzaAlbero();
            Ridisegna(true);
            AggiornaStati();
        }
        return TRUE;
    }
    case IDC_INT_CANCELLA_RENDER:
        if (MessaggioDaId(62826, MB_YESNO | MB_ICONQUESTION) == IDYES && banco.CancellaTuttiIMateriali()) {
            // The image is rebuilt but not painted, because no piece has a material any more.
            CostruisciAnteprima(Definizione);
            Ridisegna(true);
            AggiornaStati();
        }
        return TRUE;
    case IDC_INT_PERCORSO: ScegliLibreria(); return TRUE;
    case IDC_INT_MATERIALE_DB: MaterialeDatabase(); return TRUE;
    case IDC_INT_AGGIUNGI_COLORE: AggiungiColore(); return TRUE;
    case IDC_INT_AGGIUNGI_FILE: AggiungiFile(); return TRUE;
    case IDC_INT_CANCELLA_MATERIALE: CancellaMateriale(); return TRUE;
    case IDC_INT_UNDO:
        if (banco.Annulla()) {
            // The fineDipinto callback selects a material in `render` when the workbench repaints.
            // Outside selection mode Materiale is brought in line with the brush now held there;
            // in selection mode AggiornaStati sees to it.
            if (Mouse != MOUSE_SELEZIONA) Materiale = render.MaterialePennello();
            AggiornaAlbero();
            Ridisegna(true);
            AggiornaStati();
        }
        return TRUE;
    case IDC_INT_TUTTI:
    case IDC_INT_USATI: {
        const int tutti = id == IDC_INT_TUTTI ? 1 : 0;
        CheckRadioButton(IDC_INT_TUTTI, IDC_INT_USATI, id);
        if (tutti != TuttiMateriali) {
            // The full list is stored before RiempiMateriali empties it, otherwise materials added
            // in this session would be lost on the way back to "all".
            if (!tutti) {
                std::vector<CString> chiavi;
                for (int i = 0; i < m_materiali.GetCount(); ++i)
                    chiavi.push_back(*reinterpret_cast<CString*>(m_materiali.GetItemDataPtr(i)));
                ScriviLibreriaMateriali(chiavi, m_trasparente);
            }
            TuttiMateriali = tutti;
            RiempiMateriali();
            AggiornaStati();
        }
        return TRUE;
    }
    case IDC_INT_RENDER_CHECK:
    case IDC_INT_ANTEPRIMA:
    case IDC_INT_AUTOSCALA:
    case IDC_INT_EVIDENZIA: {
        const int autoscala = Autoscala;
        LeggiControlli();
        // While autoscale was on, the view framed the selected piece; on leaving it the whole
        // inlay is shown again.
        if (autoscala == 1 && Autoscala == 0) Adatta(false);
        AggiornaStati();
        Ridisegna(true);
        return TRUE;
    }
    case IDC_INT_DOPPIO:
    case IDC_INT_COLORE:
        // Taken from the button pressed, since LeggiControlli doesn't read this pair.
        ESpessore = id == IDC_INT_DOPPIO ? 1 : 0;
        LeggiControlli();
        AggiornaStati();
        Ridisegna(true);
        return TRUE;
    case IDC_INT_REPORT:
        if (ServiziDelBancoIntarsio().report) ServiziDelBancoIntarsio().report(*this);
        return TRUE;
    case IDC_INT_ESPORTA: EsportaIntarsio(*this); return TRUE;
    case IDC_INT_RENDER: ComandoRender(); return TRUE;
    default: break;
    }
    return CDialogoBase::OnCommand(wParam, lParam);
}

// Handles the tree's notifications that come from the user. Those caused by AggiornaAlbero and
// SincronizzaAlbero arrive with m_silenzioAlbero set and are passed to the base class.
BOOL CDialogoIntarsio::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const NMHDR* nm = reinterpret_cast<const NMHDR*>(lParam);
    if (nm && nm->idFrom == IDC_INT_ALBERO && !m_silenzioAlbero) {
        if (nm->code == TVN_SELCHANGED) {
            const NMTREEVIEW* tv = reinterpret_cast<const NMTREEVIEW*>(lParam);
            if (m_albero.IsWindowVisible()) {
                const auto it = std::find(m_voci.begin(), m_voci.end(), tv->itemNew.hItem);
                // An item that isn't in m_voci selects row -1, that is, none.
                banco.SelezionaVoce(it == m_voci.end() ? -1 : static_cast<int>(it - m_voci.begin()));
                SetDlgItemText(IDC_INT_RIPETIZIONI, banco.testoRipetizioni);
                SetDlgItemText(IDC_INT_DIMENSIONI, banco.testoDimensioni);
                Ridisegna(true);
                AggiornaStati();
            }
            *pResult = 0;
            return TRUE;
        }
        if (nm->code == TVN_ENDLABELEDIT) {
            // Remembers which item was edited. The zero result makes the control refuse the typed
            // text and keep its old label.
            voceEtichettaModificata = reinterpret_cast<const NMTVDISPINFO*>(lParam)->item.hItem;
            *pResult = 0;
            return TRUE;
        }
        if (nm->code == NM_CLICK) {
            // The control has inverted the clicked check box already: the item whose check
            // differs from the workbench's tick is the one clicked.
            for (size_t v = 0; v < m_voci.size() && v < banco.voci.size(); ++v)
                if ((m_albero.GetCheck(m_voci[v]) != FALSE) != banco.voci[v].spuntata) {
                    m_voceCliccata = m_voci[v];
                    // Handling waits for the timer, so this notification returns to the control
                    // before ClicCasellaAlbero rewrites the checks.
                    SetTimer(kTimerCasella, 100, nullptr);
                    break;
                }
            *pResult = 0;
            return TRUE;
        }
    }
    return CDialogoBase::OnNotify(wParam, lParam, pResult);
}

// Looks after timers, cursor, size grip, resizing, the contrast slider and the final saving; the
// rest goes to the base class.
LRESULT CDialogoIntarsio::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_TIMER:
        if (wParam == kTimerAnteprima) {
            KillTimer(kTimerAnteprima);
            // The first material image, in the order it needs: create, paint, compose.
            CostruisciAnteprima(Definizione);
            DipingiTuttiIMateriali(render, false);
            Ridisegna(true);
            // Painting has left the last painted material selected in `render`, so the brush is
            // set back to the user's choice.
            render.SelezionaMateriale(Materiale);
            AggiornaStati();
        } else if (wParam == kTimerCasella) {
            KillTimer(kTimerCasella);
            if (m_voceCliccata) ClicCasellaAlbero(m_voceCliccata);
            m_voceCliccata = nullptr;
        } else if (wParam == kTimerRidimensiona) {
            KillTimer(kTimerRidimensiona);
            CostruisciSuperficie();
            Ridisegna(true);
            // Back from maximised: the whole window, the grip's corner included.
            if (m_tipoDimensione == SIZE_RESTORED && m_tipoPrecedente == SIZE_MAXIMIZED) Invalidate();
            m_tipoPrecedente = m_tipoDimensione;
        }
        break;
    case WM_SETCURSOR:
        // Over the drawing area the mode's cursor, elsewhere in the window the arrow.
        if (LOWORD(lParam) == HTCLIENT) {
            // When the pointer is over a child window, wParam holds that window's handle.
            // Returning TRUE stops the child from setting its own class cursor afterwards.
            const bool area = m_areaFinestra.m_hWnd && reinterpret_cast<HWND>(wParam) == m_areaFinestra.m_hWnd;
            const UINT id = area ? CBancoIntarsio::CursoreModo(Mouse, m_panCentrale) : 0;
            ::SetCursor(id ? CaricaCursore(id) : ::LoadCursor(nullptr, IDC_ARROW));
            return TRUE;
        }
        break;
    case WM_PAINT: {
        // The base class paints first; the grip is then drawn over the result through a context of
        // its own.
        const LRESULT r = CDialogoBase::WindowProc(message, wParam, lParam);
        if (gripVisibile) {
            CClientDC dc(this);
            CRect grip = rettangoloGrip;
            dc.DrawFrameControl(&grip, DFC_SCROLL, DFCS_SCROLLSIZEGRIP);
        }
        return r;
    }
    case WM_GETMINMAXINFO:
        // Sizes set while the window is still hidden, during opening, are not limited.
        if (IsWindowVisible()) {
            auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
            info->ptMinTrackSize = CPoint(791, 583);
        }
        break;
    case WM_SIZE: {
        const LRESULT r = CDialogoBase::WindowProc(message, wParam, lParam);
        // The layout moves the area's window first, because CostruisciSuperficie reads its new
        // client size.
        if (m_layout.NumeroControlli() > 0) m_layout.Ridimensiona(TRUE);
        // During opening OnInitDialog places the grip and builds the surface itself.
        if (!IsWindowVisible()) return r;
        PosizionaGrip(LOWORD(lParam), HIWORD(lParam), static_cast<UINT>(wParam));
        m_tipoDimensione = static_cast<UINT>(wParam);
        // A minimised window keeps its surface, ready for when it returns.
        if (!superficiePronta || wParam == SIZE_MINIMIZED) return r;
        // When windows are dragged with their contents, size messages come in a stream, and
        // setting the same timer again restarts its 500 ms. Otherwise a single message comes at
        // the end of the drag, and the rebuild happens at once.
        if (trascinamentoPieno) {
            // Only the last of a run of size messages rebuilds.
            SetTimer(kTimerRidimensiona, 500, nullptr);
        } else {
            CostruisciSuperficie();
            Ridisegna(true);
            Invalidate();
        }
        return r;
    }
    case WM_HSCROLL:
        if (reinterpret_cast<HWND>(lParam) == m_contrasto.m_hWnd) {
            const int c = m_contrasto.GetPos();
            // The slider also reports when its position hasn't moved, for instance at the end of a
            // drag; the comparison saves a redraw.
            if (c != Contrasto) {
                Contrasto = c;
                Ridisegna(true);
            }
            return 0;
        }
        break;
    case WM_DESTROY:
        // WM_DESTROY reaches the dialog before its child windows are destroyed, so the position
        // and the list can still be read.
        SalvaPosizioneFinestra(this, "IntarsioWindow");
        // Only a full list may overwrite the library; a list of used materials would erase the
        // rest of it. It is stored before SvuotaMateriali deletes the keys.
        if (TuttiMateriali) {
            std::vector<CString> chiavi;
            for (int i = 0; i < m_materiali.GetCount(); ++i)
                chiavi.push_back(*reinterpret_cast<CString*>(m_materiali.GetItemDataPtr(i)));
            ScriviLibreriaMateriali(chiavi, m_trasparente);
        }
        SvuotaMateriali();
        break;
    default: break;
    }
    return CDialogoBase::WindowProc(message, wParam, lParam);
}
