/*
 * Runs the main window of an MDI drawing program: it builds the toolbars and status bar, routes
 * commands, keeps the bar layouts and does periodic work on timers. OnCreate makes the bars,
 * restores or lays out their arrangement, starts the timers and last hands the frame's services to
 * the command engine; the destructor takes them back. A command passes OnCommand first, then the
 * message map, and mostly ends in GestoreComandi, the engine object these methods share, or in the
 * active drawing. Settings travel through the application profile, which several methods read
 * again instead of caching. ModoFullEdit switches off the saved layouts and the embedded controls
 * when it is not 0.
 */
#include "app/CMainFrame.h"
#include "imaging/acquisition/CScannerTwain.h"
#include "platform/ui/PompaMessaggi.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>
#include <set>

#include "app/CVantrelApp.h"
#include "app/Distinta.h"
#include "app/EditLivelli.h"
#include "options/Parametri.h"
#include "app/FinestraAvvio.h"
#include "app/Stili.h"
#include "integration/ComponentiEsterni.h"
#include "integration/ServiziParametri.h"
#include "ui/filedialogs/ZevOpenDialog.h"
#include "document/CLivello.h"
#include "document/EntiComposti.h"
#include "app/TestiCornice.h"
#include "dimensions/CStileCampitura.h"
#include "dimensions/CStileQuota.h"
#include "dimensions/CQuota.h"
#include "blocks/hatch/CCampitura.h"
#include "blocks/styles/DialogoFileLibreria.h"
#include "blocks/styles/FoglioStiliCampitura.h"
#include "blocks/CBlocco.h"
#include "blocks/LibrerieDialogo.h"
#include "commands/digitizer/CDialogoDigitizer.h"
#include "commands/digitizer/LetturaDigitizer.h"
#include "platform/ui/CFileDialog.h"
#include "platform/ui/CMenu.h"
#include "platform/ui/TestiPulsanti.h"
#include "commands/ServiziCornice.h"
#include "commands/catalogue/Catalogo.h"
#include "commands/catalogue/ServiziCatalogo.h"
#include "commands/view/CVantrelView.h"
#include "commands/catalogue/Catalogo.h"
#include "commands/catalogue/ServiziCatalogo.h"
#include "text/dialogs/DialoghiCarattere.h"
#include "text/dialogs/DialogoImportaTTF.h"
#include "text/dialogs/DialogoTesto.h"
#include "document/CVantrelDoc.h"
#include "entities/CCurva.h"
#include "geometry/RegoleNumeriche.h"
#include "integration/Traduzione.h"
#include "platform/core/Hooks.h"
#include "platform/core/Programmi.h"
#include "ui/DescrizioneFinestra.h"
#include "ui/InserimentoTesto.h"
#include "ui/DescrizioneValore.h"
#include "ui/barre/BarraProprieta.h"
#include "script/CFiguraParametricaDlg.h"

// The dimension-style sheet on a copy of the style (its header's string ids meet the library dialog's).
INT_PTR ModificaStileQuota(CStileQuota& stile, CArrayLivelli* livelli, CWnd* pParentWnd);

IMPLEMENT_DYNCREATE(CMainFrame, CMDIFrameWnd)

namespace {

// These numbers are both pane ids and command ids: the update entries in the message map for 33006
// and 33023 are what fill the two panes.
constexpr UINT ID_PANNELLO_VALORE = 33006, ID_PANNELLO_COORDINATE = 33023, ID_PANNELLO_NUM = 59138;
// SetTimer with an id already running replaces that timer, so each duty needs a number of its own.
// OnTimer tells them apart by these values.
constexpr UINT_PTR TIMER_BACKUP = 1, TIMER_UNICO = 2, TIMER_FILE = 3, TIMER_SEGNALI = 5,
                   TIMER_DAL_VIVO = 6;
// Positions count as well as ids. Pane 0 takes the status text through SetPaneText(0, ...), and
// BarraAvanzamento lays the progress control over pane 1, so a reordering here must be followed
// there.
const UINT kPannelliStato[] = {ID_SEPARATOR, ID_PANNELLO_VALORE, ID_PANNELLO_COORDINATE, ID_PANNELLO_NUM};

} // namespace

// Each row holds the toolbar resource, the resource with large icons, the caption text id, the
// command that shows or hides the bar, and the sides passed to Crea. The first number is also the
// key in Barre. A 0 in the second column means the bar has no large version and is left alone when
// the icon size changes; a 0 in the third means CreaBarre sets the title itself.
const std::vector<DescrizioneBarra>& BarreCornice()
{
    // Creation order: Base Punto, Colori, then the others.
    static const std::vector<DescrizioneBarra> barre = {
        {132, 252, 61565, 32942, 0}, {704, 0, 33025, 33297, 0},    {128, 408, 61561, 59392, 0},
        {130, 254, 61563, 33568, 0}, {145, 267, 61562, 32952, 0},  {133, 258, 61566, 32934, 0},
        {184, 249, 62879, 32936, 0}, {135, 253, 62878, 32935, 0},  {214, 264, 62875, 32937, 0},
        {218, 259, 62876, 32938, 0}, {170, 262, 61567, 32943, 0},  {180, 257, 62871, 32944, 0},
        {131, 261, 62872, 32945, 0}, {211, 263, 62874, 32946, 0},  {205, 260, 62873, 32948, 0},
        {231, 266, 62877, 32951, 0}, {286, 289, 61617, 32940, 0},  {361, 363, 61692, 32949, 0},
        {483, 485, 62738, 32941, 0}, {365, 367, 0, 32950, 0},
        {268, 270, 0, 32957, 0}, {283, 285, 0, 32958, 0}, {987, 989, 0, 32939, 0},
        {870, 871, 0, 32959, 0}};
    return barre;
}

// MFC takes the first entry that matches, so single ids must stand above the wide ranges. 33007,
// for example, lies inside 32812-33982 but reaches OnEditLivelli because its own line comes
// earlier; moved below the range it would go to OnComando. Commands that OnCommand answers with
// TRUE do not get as far as this map.
BEGIN_MESSAGE_MAP(CMainFrame, CMDIFrameWnd)
    ON_WM_CREATE()
    ON_WM_CLOSE()
    ON_WM_TIMER()
    ON_WM_ACTIVATE()
    ON_COMMAND(33442, OnPienoVideoComando)
    ON_UPDATE_COMMAND_UI(33442, OnAggiornaPienoVideo)
    ON_COMMAND(33845, OnTastiRapidi)
    ON_COMMAND(33762, OnBarraSchede)
    ON_UPDATE_COMMAND_UI(33762, OnAggiornaBarraSchede)
    ON_UPDATE_COMMAND_UI(33845, OnAggiornaTastiRapidi)
    ON_COMMAND(33064, OnComandoParametriIncisione)
    ON_UPDATE_COMMAND_UI(33064, OnAggiornaFiglioAttivo)
    ON_COMMAND(33065, OnMantieneR)
    ON_UPDATE_COMMAND_UI(33065, OnAggiornaMantieneR)
    ON_COMMAND_RANGE(33131, 33134, OnElementoNavigator)
    ON_UPDATE_COMMAND_UI_RANGE(33131, 33134, OnAggiornaElementoNavigator)
    ON_COMMAND(32956, OnIncisione)
    ON_UPDATE_COMMAND_UI(32956, OnAggiornaFiglioAttivo)
    ON_COMMAND_RANGE(32934, 32959, OnMostraBarra)
    ON_UPDATE_COMMAND_UI_RANGE(32934, 32959, OnAggiornaMostraBarra)
    // "Barra di creazione" shows and hides the main creation bar, checked while it shows.
    ON_COMMAND_RANGE(33568, 33568, OnMostraBarra)
    ON_UPDATE_COMMAND_UI_RANGE(33568, 33568, OnAggiornaMostraBarra)
    ON_COMMAND_RANGE(59392, 59392, OnMostraBarra)
    ON_UPDATE_COMMAND_UI_RANGE(59392, 59392, OnAggiornaMostraBarra)
    ON_UPDATE_COMMAND_UI(ID_PANNELLO_COORDINATE, OnAggiornaCoordinate)
    ON_UPDATE_COMMAND_UI(ID_PANNELLO_VALORE, OnAggiornaValore)
    ON_COMMAND(33156, OnOpzioni)
    ON_COMMAND(33294, OnImportaTTF)
    ON_COMMAND(33058, OnScriviCarattere)
    ON_COMMAND(33053, OnLeggiCarattere)
    ON_UPDATE_COMMAND_UI(33058, OnAggiornaFiglioAttivo)
    ON_UPDATE_COMMAND_UI(33053, OnAggiornaFiglioAttivo)
    ON_COMMAND(33170, OnDivideIntersezioni)
    ON_UPDATE_COMMAND_UI(33170, OnAggiornaSingolo)
    ON_COMMAND_RANGE(33027, 33027, OnInterruttore)
    ON_COMMAND_RANGE(33402, 33402, OnInterruttore)
    ON_COMMAND_RANGE(33524, 33524, OnInterruttore)
    ON_UPDATE_COMMAND_UI(33027, OnAggiornaInterruttore)
    ON_UPDATE_COMMAND_UI(33402, OnAggiornaInterruttore)
    ON_UPDATE_COMMAND_UI(33524, OnAggiornaInterruttore)
    ON_COMMAND_RANGE(33082, 33092, OnModoQuota)
    ON_UPDATE_COMMAND_UI_RANGE(33082, 33092, OnAggiornaModoQuota)
    ON_COMMAND_RANGE(33320, 33332, OnComandoBlocchi)
    ON_UPDATE_COMMAND_UI_RANGE(33320, 33332, OnAggiornaComandoBlocchi)
    ON_COMMAND_RANGE(33171, 33186, OnComandoFilo)
    ON_UPDATE_COMMAND_UI_RANGE(33171, 33186, OnAggiornaComandoFilo)
    ON_COMMAND(33008, OnImportaDisegno)
    ON_COMMAND(33643, OnIntegraDisegno)
    ON_COMMAND(33157, OnEsportaDisegno)
    ON_COMMAND(33511, OnEsportaDFF)
    ON_UPDATE_COMMAND_UI(33008, OnAggiornaFiglioAttivo)
    ON_UPDATE_COMMAND_UI(33643, OnAggiornaFiglioAttivo)
    ON_UPDATE_COMMAND_UI(33157, OnAggiornaFiglioAttivo)
    ON_UPDATE_COMMAND_UI(33511, OnAggiornaFiglioAttivo)
    ON_COMMAND(33028, OnIconeGrandi)
    ON_COMMAND(33419, OnResetMenu)
    ON_COMMAND(33523, OnStiliCampiture)
    ON_COMMAND(33109, OnStiliQuote)
    ON_UPDATE_COMMAND_UI(33109, OnAggiornaFiglioAttivo)
    ON_COMMAND(33007, OnEditLivelli)
    ON_UPDATE_COMMAND_UI(33007, OnAggiornaFiglioAttivo)
    ON_COMMAND(33303, OnCambioLingua)
    ON_COMMAND(33682, OnCambioTesto)
    ON_UPDATE_COMMAND_UI(33682, OnAggiornaCambioTesto)
    ON_COMMAND(33681, OnCambioPercorsi)
    ON_CBN_SELENDOK(33532, OnSceltaStileCampitura)
    ON_CBN_SELENDOK(33110, OnSceltaStileQuota)
    ON_UPDATE_COMMAND_UI(33532, OnAggiornaSingolo)
    ON_UPDATE_COMMAND_UI(33110, OnAggiornaSingolo)
    ON_UPDATE_COMMAND_UI(33763, OnAggiornaSingolo)
    ON_UPDATE_COMMAND_UI(33809, OnAggiornaSingolo)
    // The key-hint cells go to the bar, before the router's range that holds them.
    ON_COMMAND_RANGE(ID_PRIMO_TASTO, ID_ULTIMO_TASTO, OnTastoBarra)
    ON_UPDATE_COMMAND_UI_RANGE(ID_PRIMO_TASTO, ID_ULTIMO_TASTO, OnAggiornaTastoBarra)
    ON_COMMAND_RANGE(34004, 34005, Gestisci34004)
    ON_COMMAND_RANGE(32812, 33982, OnComando)
    ON_UPDATE_COMMAND_UI_RANGE(32812, 33982, OnAggiornaComando)
    ON_COMMAND_RANGE(34017, 34038, OnComando)
    ON_UPDATE_COMMAND_UI_RANGE(34017, 34038, OnAggiornaComando)
    // Tracing the background picture: the slab's edge and the picture's lines.
    ON_COMMAND_RANGE(34061, 34062, OnComando)
    ON_UPDATE_COMMAND_UI_RANGE(34061, 34062, OnAggiornaComando)
END_MESSAGE_MAP()

CMainFrame::CMainFrame()
{
    // A starting value only: OnCreate replaces it with the first button of bar 132 when that bar
    // exists and has buttons.
    GestoreComandi.ImpostaBasePunto(BP_CURSORE);
}

CMainFrame::~CMainFrame()
{
    // The hooks point into this frame: the engine must not reach it once it is gone.
    CorniceComandi() = ServiziCornice{};
    // The lambdas in these slots capture this frame, so each slot set in CollegaServizi or
    // CreaBarre with such a capture has to be emptied here. A new hook that captures the frame
    // needs its own line. modoPienoEdit may stay set, since it reads a static member and captures
    // nothing.
    CBarraSchede::Servizi() = ServiziBarraSchede{};
    OperazioniCatalogo().toolbarSchedaCorrente = nullptr;
    OperazioniCatalogo().mostraAttributi = nullptr;
    EntiComposti().riempiComboLivelli = nullptr;
    ServiziDellaVista().riempiComboLivelli = nullptr;
    TestiPulsanti() = nullptr;
    if (DialogoFigura) FiguraParametricaPronta() = nullptr;
    DialogoParametriIncisione() = nullptr;
}

// Looks a bar up by its toolbar resource, not by the command that shows it. The layer bar is kept
// outside the map and answered apart. The result is null for an unknown id and for a bar not made
// yet, so callers test it.
CBarraStrumenti* CMainFrame::Barra(UINT id) const
{
    if (id == IDR_BARRA_LIVELLI) return BarraLivelli.get();
    auto it = Barre.find(id);
    return it == Barre.end() ? nullptr : it->second.get();
}

// Returning -1 makes the creation of the window fail, which happens when the base class, the
// status bar or one of the bars cannot be made. The order matters: bars first, then the controls
// that sit in them, then the saved layout that moves them, then timers and services.
int CMainFrame::OnCreate(LPCREATESTRUCT lpcs)
{
    if (CMDIFrameWnd::OnCreate(lpcs) == -1) return -1;
    // The frame must accept docking before CreaBarre calls DockControlBar on it.
    EnableDocking(CBRS_ALIGN_ANY);
    if (!BarraStato.Create(this) || !BarraStato.SetIndicators(kPannelliStato, 4)) return -1;
    if (!CreaBarre()) return -1;
    if (ModoFullEdit == 0) CreaControlliIncorporati();
    // The id of the first button on bar 132 is itself a base point value, so the engine starts in
    // the mode that this button stands for.
    if (CBarraStrumenti* b = Barra(132); b && b->GetCount() > 0) GestoreComandi.ImpostaBasePunto(static_cast<int>(b->GetItemID(0)));
    if (CBarraStrumenti* b = Barra(128)) b->NonPersonalizzabile();

    CWinApp* app = AfxGetApp();
    if (app && ModoFullEdit == 0) {
        // 115 marks the layout generation. Any other stored value, or none, brings the default
        // arrangement once and overwrites the three saved ones; raising the number therefore
        // resets every user's bars at the next start.
        if (app->GetProfileInt("ToolBar", "Default", 0) != 115) {
            app->WriteProfileInt("ToolBar", "Default", 115);
            DisponiBarrePredefinite();
            // "Default" is the arrangement OnResetMenu loads again. The same picture is stored for
            // both icon sizes, so that CaricaStatoBarre finds something under either name.
            SalvaStatoBarre("Default");
            SalvaStatoBarre("Vantrel16");
            SalvaStatoBarre("Vantrel24");
            app->WriteProfileString("ToolBar", "PrimaVolta16", "NO");
            app->WriteProfileString("ToolBar", "PrimaVolta24", "NO");
        } else if (app->GetProfileString("ToolBar", "IconeGrandi", "0") == "1") {
            CaricaIconeGrandi();
        } else if (!CaricaStatoBarre("Vantrel16") || app->GetProfileString("ToolBar", "PrimaVolta16", "SI") == "SI") {
            DisponiBarrePredefinite();
            app->WriteProfileString("ToolBar", "PrimaVolta16", "NO");
        }
    }
    ImpostaTimerBackup();
    SetTimer(TIMER_UNICO, 1000);
    SetTimer(TIMER_FILE, 1000);
    // Four looks a second at the termination request, so a request to end the program is noticed
    // soon without blocking anything.
    SetTimer(TIMER_SEGNALI, 250);
    // Connected last, when the status bar and toolbars that the callbacks touch already exist.
    CollegaServizi();
    return 0;
}

// Makes every bar the frame owns and returns false at the first that fails, which OnCreate turns
// into a failed window. The embedded combos are not made here but in CreaControlliIncorporati,
// which needs the finished buttons to find their places.
bool CMainFrame::CreaBarre()
{
    // Tool tips and prompts in the user's language.
    TestiPulsanti() = [](UINT id, CString& prompt, CString& suggerimento) {
        // Read at each request instead of once, so a change of this setting shows in the next tool
        // tip without a restart.
        CWinApp* app = AfxGetApp();
        const bool acquisizione = app && app->GetProfileInt("TaglioLastra", "AcquisizioneMateriali", 0) != 0;
        TestiSuggerimento(id, acquisizione, prompt, suggerimento);
        return true;
    };
    // "Toolbar Principale".
    ServiziBarraSchede& servizi = CBarraSchede::Servizi();
    // The services are set before Crea, so they are in place for anything the tabbed bar asks
    // while it is being built. They capture this frame and are emptied in its destructor.
    servizi.riempiStiliCampiture = [this](CComboBox* c) { RiempiComboStiliCampiture(c); };
    servizi.riempiStiliQuote = [this](CComboBox* c) { RiempiComboStiliQuote(c); };
    servizi.aggiornaTutteLeViste = [this] { AggiornaTutteLeViste(0); };
    servizi.comandoCorrente = [this] { return static_cast<UINT>(GestoreComandi.Comando); };
    servizi.riempiIngombri = [this](CComboBox* c) { RiempiComboIngombri(c); };
    servizi.riempiDispositivi = [this](CComboBox* c) { RiempiComboDispositivi(c); };
    servizi.impostaTrasparenzaSfondo = [this](int livello) { ImpostaTrasparenzaSfondo(livello); };
    servizi.slotAttacchi = [this] { return GestoreComandi.NumeroTeste; };
    if (!BarraSchede.Crea(this, ID_BARRA_SCHEDE, 62855, ModoFullEdit)) return false;
    // A bar has to allow a side before DockControlBar can put it there; here only the top is
    // allowed, while the layer bar below may also go to the bottom.
    BarraSchede.EnableDocking(CBRS_ALIGN_TOP);
    DockControlBar(&BarraSchede, AFX_IDW_DOCKBAR_TOP);
    if (!BarraTasti.Crea(this, ID_BARRA_TASTI, 62855)) return false;
    BarraLivelli = std::make_unique<CBarraProprieta>();
    if (!BarraLivelli->Create(this, WS_CHILD | WS_VISIBLE | CBRS_TOP, IDR_BARRA_LIVELLI)) return false;
    BarraLivelli->SetWindowText(TraduciStringa(61564));
    BarraLivelli->EnableDocking(CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM);
    DockControlBar(BarraLivelli.get());
    for (const DescrizioneBarra& d : BarreCornice()) {
        auto b = std::make_unique<CBarraStrumenti>();
        if (!b->Crea(this, d.risorsa, d.risorsa, d.didascalia, d.lati)) return false;
        // The map owns the bar from here. Pointers returned by Barra stay good as long as the
        // entry does.
        Barre[d.risorsa] = std::move(b);
    }
    // The lead-in bar's caption is a text of its own, not one of the string table.
    if (CBarraStrumenti* b = Barra(365)) b->SetWindowText(TraduciTesto("Attacchi"));
    // These bars also have 0 in the caption column of BarreCornice, so their titles are translated
    // from a literal text here.
    if (CBarraStrumenti* b = Barra(268)) b->SetWindowText(TraduciTesto("Navigator"));
    if (CBarraStrumenti* b = Barra(987)) b->SetWindowText(TraduciTesto("Immagine"));
    if (CBarraStrumenti* b = Barra(870)) b->SetWindowText(TraduciTesto("Pelle"));
    // In modes 1 and 2 SalvaStatoBarre and CaricaStatoBarre do nothing and OnCreate skips the
    // default arrangement, so which bars show is settled here. Mode 1 hides the layer bar and bar
    // 132; mode 2 hides the layer bar and bar 704 and docks 132 on the left.
    if (ModoFullEdit == 1) {
        ShowControlBar(BarraLivelli.get(), FALSE, FALSE);
        ShowControlBar(Barra(132), FALSE, FALSE);
    } else if (ModoFullEdit == 2) {
        ShowControlBar(BarraLivelli.get(), FALSE, FALSE);
        ShowControlBar(Barra(704), FALSE, FALSE);
        ShowControlBar(Barra(132), TRUE, FALSE);
        DockControlBar(Barra(132), AFX_IDW_DOCKBAR_LEFT);
    }
    return true;
}

// Puts real controls on the toolbars. A button is turned into a separator of the wanted width, its
// rectangle is read again, and the control is created over that gap with the button's own command
// id. OnCreate calls this only when ModoFullEdit is 0, so in the other modes the controls have no
// window and code using them checks for one.
void CMainFrame::CreaControlliIncorporati()
{
    const CString grandi = AfxGetApp() ? AfxGetApp()->GetProfileString("ToolBar", "IconeGrandi", "0") : CString("0");
    (void)grandi;
    // larghezza 0 means three times the width the button had. discesa is added to the height
    // because a combo box is created with the height of its dropped list included.
    struct Posto
    {
        UINT barra, pulsante;
        int larghezza, discesa;
        CWnd* controllo;
    };
    const Posto posti[] = {{180, 33026, 0, 0, &PulsanteRipetizioni},
                           {286, 33110, 180, 240, &ComboStiliQuote},
                           {483, 33532, 180, 240, &ComboStiliCampiture},
                           {987, 33967, 180, 240, &ComboDispositivi}};
    for (const Posto& p : posti) {
        CBarraStrumenti* b = Barra(p.barra);
        const int indice = b ? b->CommandToIndex(p.pulsante) : -1;
        // The bar may be missing or may not hold this button; the control is then left without a
        // window, and the filling methods below return at once for it.
        if (indice < 0) continue;
        CRect r;
        b->GetItemRect(indice, &r);
        // For a button 24 wide and larghezza 0 the gap becomes 72; the three combos take 180
        // whatever the button's width.
        const int larghezza = p.larghezza ? p.larghezza : r.Width() * 3;
        b->SetButtonInfo(indice, p.pulsante, TBBS_SEPARATOR, larghezza);
        // Asked a second time because the separator's new width has changed the rectangle; the
        // first one would give a control as narrow as the button.
        b->GetItemRect(indice, &r);
        r.bottom += p.discesa;
        bool creato = false;
        if (p.controllo == &PulsanteRipetizioni)
            creato = PulsanteRipetizioni.Create("0", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, r, b, p.pulsante) != FALSE;
        else
            creato = static_cast<CComboBox*>(p.controllo)
                         ->Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST, r, b, p.pulsante) != FALSE;
        if (!creato) continue;
        b->OspitaControllo(indice, p.controllo);
        b->controllo = p.controllo;
    }
    // Filling is more than display: it also loads the stored style as the current one, so it has
    // to follow the creation of the combos and come before a command uses the style.
    RiempiComboStiliQuote(&ComboStiliQuote);
    RiempiComboStiliCampiture(&ComboStiliCampiture);
    // The transparency slider over 33952 of the image toolbar, as the tabbed bar's device family
    // would place it: that family is in none of the tabbed bar's lists.
    if (CBarraStrumenti* b = Barra(987)) {
        const int indice = b->CommandToIndex(33952);
        if (indice >= 0) {
            CRect r;
            b->GetItemRect(indice, &r);
            // For a separator the last argument is a width in pixels, not an image, so the slider
            // gets the button's width plus 120.
            b->SetButtonInfo(indice, 33952, TBBS_SEPARATOR, r.Width() + 120);
            b->GetItemRect(indice, &r);
            if (CursoreTrasparenza.Create(WS_CHILD | WS_VISIBLE | TBS_HORZ, r, b, 33952)) {
                // The slider runs from 1 to 10 and starts at 10. Its position goes unchanged to
                // ImpostaTrasparenzaSfondo, the same method the tabbed bar calls through its
                // service.
                CursoreTrasparenza.SetRange(1, 10);
                CursoreTrasparenza.SetPos(10);
                b->OspitaControllo(indice, &CursoreTrasparenza);
                // The bar reports scrolling with the id of the control, so a second slider on this
                // bar would need its own test here.
                b->scorrimento = [this](int id) {
                    if (id == 33952) ImpostaTrasparenzaSfondo(CursoreTrasparenza.GetPos());
                };
            }
        }
    }
    RiempiComboDispositivi(&ComboDispositivi);
}

// Fills the given combo, which may be the toolbar's own or one of the tabbed bar, and at the same
// time makes the listed choice the current hatch style and stores its name. ElencaStili returns
// the names, the index to select and the name that goes with it. A null combo, or one without a
// window, changes nothing.
void CMainFrame::RiempiComboStiliCampiture(CComboBox* combo)
{
    if (!combo || !combo->GetSafeHwnd()) return;
    CWinApp* app = AfxGetApp();
    combo->ResetContent();
    const CString corrente = app ? app->GetProfileString("", "StileCampiture", "") : CString();
    const CString cartella = LeggiPercorsoCampiture();
    ElencoStili e = ElencaStili(cartella, "lcp", corrente);
    // No folder declared: nothing is written into whatever the current folder is.
    if (e.nomi.empty() && !cartella.IsEmpty()) {
        // An empty but declared folder gets a first style, built from the constructor's values and
        // saved under the translated default name, so the list and the current style are not left
        // empty.
        CStileCampitura predefinito;
        predefinito.nomeStile = TraduciTesto("Predefinito");
        SalvaStileCampitura(predefinito);
        e.nomi.push_back(predefinito.nomeStile);
        e.scelto = 0;
        e.corrente = predefinito.nomeStile;
    }
    for (const CString& n : e.nomi) combo->AddString(n);
    combo->SetCurSel(e.scelto);
    // The name is set first because CaricaStileCampitura finds the file by it and fills the rest
    // of the object.
    StileCampituraCorrente().nomeStile = e.corrente;
    CaricaStileCampitura(StileCampituraCorrente());
    // Written back because the name chosen by the listing need not be the one that was stored, for
    // instance when the default style has just been made.
    if (app) app->WriteProfileString("", "StileCampiture", e.corrente);
    // A negative index means there is nothing to choose from, and the combo is greyed.
    combo->EnableWindow(e.scelto >= 0);
}

// The counterpart of RiempiComboStiliCampiture for dimension styles, with files of type lqt. It
// differs in one point: the current style is reached through a pointer that can be null, and then
// only the list and the stored name are updated.
void CMainFrame::RiempiComboStiliQuote(CComboBox* combo)
{
    if (!combo || !combo->GetSafeHwnd()) return;
    CWinApp* app = AfxGetApp();
    combo->ResetContent();
    const CString corrente = app ? app->GetProfileString("", "StileQuote", "") : CString();
    const CString cartella = PercorsoStiliQuote();
    ElencoStili e = ElencaStili(cartella, "lqt", corrente);
    if (e.nomi.empty() && !cartella.IsEmpty()) {
        CStileQuota predefinito;
        predefinito.nome = TraduciTesto("Predefinito");
        SalvaStileQuota(predefinito);
        e.nomi.push_back(predefinito.nome);
        e.scelto = 0;
        e.corrente = predefinito.nome;
    }
    for (const CString& n : e.nomi) combo->AddString(n);
    combo->SetCurSel(e.scelto);
    if (app) app->WriteProfileString("", "StileQuote", e.corrente);
    if (CStileQuota* s = StileQuotaCorrente()) {
        s->nome = e.corrente;
        CaricaStileQuota(*s);
    }
    combo->EnableWindow(e.scelto >= 0);
}

void CMainFrame::OnSceltaStileCampitura()
{
    CString nome;
    if (ComboStiliCampiture.GetCurSel() >= 0) ComboStiliCampiture.GetLBText(ComboStiliCampiture.GetCurSel(), nome);
    ScegliStileCampitura(nome);
}

// Serves both the toolbar combo and, through OnCommand, the combo of the tabbed bar. It stores the
// name, makes the style current for new hatches and, if hatches are selected, offers to change
// them too.
void CMainFrame::ScegliStileCampitura(const CString& nome)
{
    if (CWinApp* app = AfxGetApp()) app->WriteProfileString("", "StileCampiture", nome);
    // Loaded into a local object first: when the style cannot be read the method stops here and
    // the current style keeps its values.
    CStileCampitura stile;
    stile.nomeStile = nome;
    if (!CaricaStileCampitura(stile)) return;
    StileCampituraCorrente().nomeStile = nome;
    CaricaStileCampitura(StileCampituraCorrente());
    CVantrelDoc* doc = DocumentoAttivo();
    // 1024 is the type bit of hatches; OnStiliCampiture walks the same mask and casts to
    // CCampitura. With none selected there is nothing to ask, and only the current style has
    // changed.
    if (!doc || ContaSelezionatiDelTipo(*doc, 1024) == 0) return;
    if (MessaggioDaId(62757, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    ApplicaStileCampiture(*doc, stile);
}

void CMainFrame::OnSceltaStileQuota()
{
    CString nome;
    if (ComboStiliQuote.GetCurSel() >= 0) ComboStiliQuote.GetLBText(ComboStiliQuote.GetCurSel(), nome);
    ScegliStileQuota(nome);
}

// Works like ScegliStileCampitura, with type bit 256 for dimensions and a current style that may
// not exist. Answering No leaves the selected dimensions as they are, but the new style stays
// current.
void CMainFrame::ScegliStileQuota(const CString& nome)
{
    if (CWinApp* app = AfxGetApp()) app->WriteProfileString("", "StileQuote", nome);
    CStileQuota stile;
    stile.nome = nome;
    if (!CaricaStileQuota(stile)) return;
    if (CStileQuota* s = StileQuotaCorrente()) {
        s->nome = nome;
        CaricaStileQuota(*s);
    }
    CVantrelDoc* doc = DocumentoAttivo();
    if (!doc || ContaSelezionatiDelTipo(*doc, 256) == 0) return;
    if (MessaggioDaId(62800, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    ApplicaStileQuote(*doc, stile);
}

void CMainFrame::OnOpzioni()
{
    CParametri foglio(this);
    // Null when no drawing is open, so the sheet has to do without one.
    foglio.m_pDocumento = DocumentoAttivo();
    foglio.DoModal();
    // The lead settings the engine keeps are read again whatever the sheet wrote.
    GestoreComandi.LeggiImpostazioniAttacchi();
}

// The dialog works on copies of the layers, and ApplicaEditLivelli brings them into the drawing
// only after it returns true, so a cancel leaves the drawing untouched. The combo is filled again
// afterwards because layers and the current one may have changed.
void CMainFrame::OnEditLivelli()
{
    CVantrelView* vista = VistaAttiva();
    CVantrelDoc* doc = DocumentoAttivo();
    if (!vista || !doc) return;
    // The dialog is reached through a hook that can be empty; the user is then told through
    // FunzioneMancante instead of an empty function being called.
    if (!DialogoEditLivelli()) {
        FunzioneMancante(33007);
        return;
    }
    CopieLivelli copie = CopieDeiLivelli(*doc);
    int corrente = -1;
    if (!DialogoEditLivelli()(*doc, copie, corrente)) return;
    ApplicaEditLivelli(*doc, copie, corrente);
    if (BarraLivelli) BarraLivelli->ComboLivelli().RiempiDaLivello(&doc->livelli, doc->livelloCorrente, true, false);
}

// Reads the chosen file into a temporary drawing, clones its layers and entities into the engine's
// drag list and starts the placing command. Nothing enters the active drawing here: that happens
// when the user places the dragged content. Each early return before the drag list is cleared
// leaves a drag in progress as it was.
void CMainFrame::OnImportaDisegno()
{
    CVantrelDoc* doc = DocumentoAttivo();
    if (!doc) return;
    CWinApp* app = AfxGetApp();
    CString percorso;
    // When this hook is set it replaces the dialog, and false from it means the user gave up, just
    // as false from Esegui does.
    if (chiediFileImporta) {
        if (!chiediFileImporta(percorso)) return;
    } else {
        const CString estensione = app->GetProfileString("", "FileOpenExt", "qdx");
        CZevOpenDialog dialogo(TRUE);
        if (!dialogo.Esegui(TraduciStringa(61679), LeggiPercorso("Disegni"), CComponentiEsterni::FiltroImporta(),
                            estensione, &CVantrelDoc::AnteprimaFile, percorso))
            return;
    }
    const int punto = percorso.ReverseFind('.');
    // The extension is kept without its dot, so "pianta.dxf" stores "dxf", and both this method
    // and ApriDisegno offer it again next time.
    if (punto >= 0) app->WriteProfileString("", "FileOpenExt", percorso.Mid(punto + 1));
    const bool blocchi = app->GetProfileInt("", "IconeComeBlocchi", 1) == 1;
    SalvaPercorso("Disegni", percorso);
    // A document outside any template, owned here. What the drag list needs must be cloned from
    // it, because it is destroyed when the method ends.
    auto temporaneo = std::make_unique<CVantrelDoc>();
    if (!temporaneo->OnOpenDocument(percorso)) return;
    CGestoreComandi& m = GestoreComandi;
    m.SvuotaTrascinamento();
    if (blocchi) {
        // With no slash ReverseFind gives -1 and Mid starts at 0, so the whole text is used. Only
        // the last extension goes: "/disegni/anta.v2.qdx" becomes "anta.v2". The test for more
        // than 0 keeps a name such as ".qdx" from turning empty.
        CString nome = percorso.Mid(percorso.ReverseFind('/') + 1);
        if (nome.ReverseFind('.') > 0) nome = nome.Left(nome.ReverseFind('.'));
        m.UltimoTesto(nome);
    }
    CArray<CLivello*, CLivello*> livelliImportati;
    for (INT_PTR i = 0; i < temporaneo->livelli.GetSize(); ++i) livelliImportati.Add(temporaneo->livelli[i]);
    m.CopiaLivelliTrascinamento(livelliImportati);
    // The imported layers keep their names: a layer of the same name takes their entities, else a
    // layer of their own is made when they are placed (with their number when it is free).
    std::map<int, int> numeri;
    {
        std::set<int> presi;
        int libero = 0;
        // The first number above every layer of the drawing and, after the next loop, of the
        // import. A drawing with layers 0, 1 and 5 and a file reaching 7 gives 8, so numbers taken
        // from here cannot meet an existing one.
        for (INT_PTR i = 0; i < doc->livelli.GetSize(); ++i) libero = std::max(libero, doc->livelli[i]->numero + 1);
        for (INT_PTR i = 0; i < m.LivelliTrascinamento.GetSize(); ++i)
            libero = std::max(libero, m.LivelliTrascinamento[i]->numero + 1);
        for (INT_PTR i = 0; i < m.LivelliTrascinamento.GetSize(); ++i) {
            CLivello* l = m.LivelliTrascinamento[i];
            // Layers with negative numbers are not renumbered, and a number already mapped is not
            // mapped twice.
            if (l->numero < 0 || numeri.count(l->numero)) continue;
            int numero = -1;
            for (INT_PTR k = 0; k < doc->livelli.GetSize() && numero < 0; ++k)
                if (doc->livelli[k]->numero >= 0 && doc->livelli[k]->nome.CompareNoCase(l->nome) == 0)
                    numero = doc->livelli[k]->numero;
            // Suppose the drawing has 0 "Base" and 1 "Fori", and the file 0 "base" and 1 "Testi".
            // The first matches by name, ignoring case, and gets 0. "Testi" has no namesake and 1
            // is in use, so it takes libero, here 2. presi does the same check against numbers
            // given to earlier imported layers.
            if (numero < 0) numero = doc->TrovaLivello(l->numero) || presi.count(l->numero) ? libero++ : l->numero;
            presi.insert(numero);
            // Recorded under the old number before the layer is changed on the next line: the
            // entities of the temporary drawing still carry the old number and are looked up by it
            // below.
            numeri[l->numero] = numero;
            l->numero = numero;
        }
    }
    // The call with true starts the walk and the calls with false step on from there, so the body
    // must not start another walk on the same drawing.
    for (CEnte* e = temporaneo->EnteSelezionato(true, 0xFFF, false, -1); e;
         e = temporaneo->EnteSelezionato(false, 0xFFF, false, -1)) {
        if (e->numeroLivello < 0) continue;
        // Cloned because the temporary drawing owns the original and takes it along when it goes.
        // An entity that cannot be cloned is left out and the import goes on.
        CEnte* c = e->Clona();
        if (!c) continue;
        const auto n = numeri.find(e->numeroLivello);
        if (n != numeri.end()) c->numeroLivello = n->second;
        m.AggiungiATrascinamentoPunti(c, c->numeroLivello);
    }
    // These entities are brought in only if the option is on and both drawings have the layer.
    // They keep LIVELLO_ATTACCHI instead of going through the number map, and cancelled ones are
    // passed over.
    CLivello* tecnologia = temporaneo->TrovaLivello(LIVELLO_ATTACCHI);
    if (app->GetProfileInt("", "IntegraTecnologia", 1) != 0 && tecnologia && doc->TrovaLivello(LIVELLO_ATTACCHI))
        for (INT_PTR i = 0; i < tecnologia->enti.GetSize(); ++i)
            if (!tecnologia->enti[i]->Cancellato())
                if (CEnte* c = tecnologia->enti[i]->Clona()) m.AggiungiATrascinamentoPunti(c, LIVELLO_ATTACCHI);
    // With nothing to drag the running command is not disturbed. Otherwise the steps follow the
    // same order as in TrascinaBlocco: the list is filled first, then the command is restarted,
    // 32915 is started and the drag is prepared.
    if (m.ListaTrascinamento.GetSize() > 0) {
        m.RiavviaComando(true);
        m.AvviaComando(32915);
        m.ImpostaTrascinamento(1, nullptr);
        m.PreparaTrascinamento();
        m.ScegliPuntoRiferimento(m.PuntoRiferimento, m.ModoTrascinamento != 0, false);
        // IndicePasso indexes a fixed array, hence the range test. Step point and cursor both
        // begin at the origin, so the drag starts from one common point.
        if (m.IndicePasso >= 0 && m.IndicePasso < MAX_PASSI) m.PuntiPasso[m.IndicePasso] = CPuntoXYZ(0, 0, 0);
        if (CVantrelView* v = VistaAttiva()) m.MuoviCursore(v, CPuntoXYZ(0, 0, 0), false);
    }
    temporaneo->DeleteContents();
}

void CMainFrame::OnIntegraDisegno()
{
    CVantrelView* v = VistaAttiva();
    if (!v || !v->GetDocument()) return;
    v->GetDocument()->IntegraDisegno("", TUTTI_I_LIVELLI, false);
    v->Autoscala(0);
}

void CMainFrame::OnEsportaDisegno()
{
    if (CVantrelDoc* doc = DocumentoAttivo()) doc->EsportaDisegno();
}

void CMainFrame::OnDivideIntersezioni()
{
    if (CVantrelView* v = VistaAttiva()) v->OnDivideIntersezioni(true);
}

// Flips one of three engine settings. 33027 also starts command 1, while 33402 only changes the
// flag and leaves the running command alone.
void CMainFrame::OnInterruttore(UINT id)
{
    CGestoreComandi& m = GestoreComandi;
    if (id == 33027) {
        m.AggiramentoSpigoli = !m.AggiramentoSpigoli;
        m.AvviaComando(1);
    } else if (id == 33402) {
        m.AttaccoSuSpigolo = !m.AttaccoSuSpigolo;
    } else if (id == 33524) {
        m.ProfiloApertoCampiture = !m.ProfiloApertoCampiture;
        // Only the commands 33516 to 33518 are interrupted by this switch; any other running
        // command goes on.
        if (m.Comando >= 33516 && m.Comando <= 33518) m.AvviaComando(1);
    }
}

void CMainFrame::OnAggiornaInterruttore(CCmdUI* pCmdUI)
{
    const UINT id = pCmdUI->m_nID;
    const CGestoreComandi& m = GestoreComandi;
    // 33402 asks for an active drawing of this program's type; for the other two an open child
    // window is enough.
    pCmdUI->Enable(id == 33402 ? DocumentoAttivo() != nullptr : MDIGetActive() != nullptr);
    const bool acceso = id == 33027 ? m.AggiramentoSpigoli : id == 33402 ? m.AttaccoSuSpigolo : m.ProfiloApertoCampiture;
    pCmdUI->SetCheck(acceso ? 1 : 0);
}

// The range holds three kinds of ids: 33084 to 33086 start a command, 33087 goes to the
// catalogue's setting routine, and the rest go to ApplicaModoQuota, which reports through riavvia
// whether command 1 has to be started.
void CMainFrame::OnModoQuota(UINT id)
{
    CGestoreComandi& m = GestoreComandi;
    if (id >= 33084 && id <= 33086) {
        m.AvviaComando(static_cast<int>(id));
        return;
    }
    // The engine keeps the dimension settings its commands read (33087 asks the angle, the
    // element choice rewrites a running command's pending steps).
    if (id == 33087) {
        catalogo::ImpostazioneQuota(m, 33087);
        return;
    }
    bool riavvia = false;
    // The call stands on the left of the && so that riavvia is filled before it is read.
    if (ApplicaModoQuota(m, id, riavvia) && riavvia) m.AvviaComando(1);
}

void CMainFrame::OnAggiornaModoQuota(CCmdUI* pCmdUI)
{
    if (!MDIGetActive()) {
        pCmdUI->Enable(FALSE);
        return;
    }
    const StatoVoce s = StatoModoQuota(GestoreComandi, pCmdUI->m_nID);
    pCmdUI->Enable(s.abilitato);
    // A negative spunta means the entry carries no check mark, and the mark is then not touched.
    if (s.spunta >= 0) pCmdUI->SetCheck(s.spunta);
}

// The two import entries share one dialog object, made at first use and kept by the frame. Ids
// without a case of their own are engine commands and are started under their own number.
void CMainFrame::OnComandoBlocchi(UINT id)
{
    CVantrelDoc* doc = DocumentoAttivo();
    if (!doc) return;
    switch (id) {
    case 33323:
    case 33324:
        if (!DialogoImportaBlocchi) DialogoImportaBlocchi = std::make_unique<CDialogoImportaBlocchi>();
        if (id == 33323) DialogoImportaBlocchi->Mostra(doc);
        else DialogoImportaBlocchi->ImportaPerNome(doc);
        break;
    // The library blocks refreshed in one undo step of their own, with the refresh and the warning.
    case 33325: doc->AggiornaBlocchi(true, true, true); break;
    case 33332:
        // The views are repainted only when ElencoBlocchi returns true.
        if (doc->ElencoBlocchi(nullptr)) doc->UpdateAllViews(nullptr, 2);
        break;
    default: GestoreComandi.AvviaComando(static_cast<int>(id)); break;
    }
}

void CMainFrame::OnAggiornaComandoBlocchi(CCmdUI* pCmdUI)
{
    const UINT id = pCmdUI->m_nID;
    CVantrelDoc* doc = DocumentoAttivo();
    if (!MDIGetActive() || !doc) {
        pCmdUI->Enable(FALSE);
        return;
    }
    // These four act at once and are not running commands, so they are simply enabled and get no
    // check mark.
    if (id == 33323 || id == 33324 || id == 33325 || id == 33332) {
        pCmdUI->Enable(TRUE);
        return;
    }
    // 33320 works on the selection and stays grey while contaSelezionati is 0; the other ids need
    // only the drawing.
    pCmdUI->Enable(id != 33320 || doc->contaSelezionati > 0);
    pCmdUI->SetCheck(GestoreComandi.ComandoAttivo(static_cast<int>(id)) ? 1 : 0);
}

// Two menus are translated: the shared one the drawing template gives to its child windows, and
// the one on the frame now. With no drawing open these are different menus, and translating only
// the visible one would bring the old texts back when a drawing opens.
void CMainFrame::RicostruisciMenu()
{
    CWaitCursor attesa;
    if (auto* app = dynamic_cast<CVantrelApp*>(AfxGetApp()); app && app->Modello && app->Modello->m_hMenuShared)
        TraduciMenu(app->Modello->m_hMenuShared);
    if (HMENU m = GetMenu()) TraduciMenu(m);
    ::DrawMenuBar(m_hWnd);
}

// Reaches the drawings of all templates. GetNextDoc moves the position on before it returns, and
// nullptr as sender means no view is left out.
void CMainFrame::AggiornaTutteLeViste(LPARAM suggerimento)
{
    CWinApp* app = AfxGetApp();
    if (!app) return;
    for (CDocTemplate* t : app->Modelli())
        for (POSITION p = t->GetFirstDocPosition(); p;) t->GetNextDoc(p)->UpdateAllViews(nullptr, suggerimento);
}

void CMainFrame::OnCambioLingua()
{
    if (!g_pComponentiEsterni) return;
    if (g_pComponentiEsterni->CambiaLingua()) {
        RicostruisciMenu();
        // The texts are painted or laid out from the strings of the language, so each bar is
        // refilled or invalidated after the menus. The handle tests allow for bars that have no
        // window.
        if (BarraLivelli) BarraLivelli->Invalidate();
        if (BarraSchede.GetSafeHwnd()) {
            BarraSchede.AggiornaTesti();
            BarraSchede.Invalidate();
        }
        if (BarraTasti.GetSafeHwnd()) {
            BarraTasti.Riempi();
            BarraTasti.Invalidate();
        }
        AggiornaTutteLeViste(0);
    }
    // Runs also when CambiaLingua reports no change.
    ImpostaUnitaDaParametri();
}

void CMainFrame::OnCambioTesto()
{
    if (!g_pComponentiEsterni || !g_pComponentiEsterni->CambiaTesto()) return;
    RicostruisciMenu();
    if (BarraLivelli) BarraLivelli->Invalidate();
    if (BarraTasti.GetSafeHwnd()) {
        BarraTasti.Riempi();
        BarraTasti.Invalidate();
    }
}

void CMainFrame::OnAggiornaCambioTesto(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(g_pComponentiEsterni &&
                   g_pComponentiEsterni->LeggiRegistro("1", "Lingua", "", true, true, HKEY_CURRENT_USER) != "1");
}

void CMainFrame::OnCambioPercorsi()
{
    if (g_pComponentiEsterni) g_pComponentiEsterni->CambiaPercorsi();
}

// With hatches selected it offers to edit their style directly; otherwise, or when the user
// answers No, it opens the library of styles. Answering Yes ends the method even if the sheet is
// then cancelled.
void CMainFrame::OnStiliCampiture()
{
    CVantrelDoc* doc = DocumentoAttivo();
    // With hatches selected: their common style in the sheet, applied to all on OK.
    if (doc && ContaSelezionatiDelTipo(*doc, 1024) > 0) {
        CLibreriaCampiture foglio(this);
        bool primo = true;
        for (CEnte* e = doc->EnteSelezionato(true, 1024, true, -1); e; e = doc->EnteSelezionato(false, 1024, true, -1))
            if (auto* c = dynamic_cast<CCampitura*>(e)) {
                // The first hatch fills the sheet's style and the later ones are only compared
                // with it, so primo has to go false after the first real hatch and not merely
                // after the first step of the walk.
                if (primo) foglio.m_Stile.Applica(c->stileCampitura);
                else foglio.m_Stile.AnnullaDiversi(c->stileCampitura);
                primo = false;
            }
        if (MessaggioDaId(62757, MB_YESNO | MB_ICONQUESTION) == IDYES) {
            if (foglio.DoModal() == IDOK) ApplicaStileCampiture(*doc, foglio.m_Stile);
            return;
        }
    }
    // The library of hatch styles, with its empty template.
    CStileCampitura vuoto;
    vuoto.nomeStile = "[blank]";
    // The empty template is written again at each opening, so it exists when the library copies
    // it. Without a declared folder nothing is written.
    if (!LeggiPercorsoCampiture().IsEmpty()) SalvaStileCampitura(vuoto);
    CDialogoGestioneLibrerie libreria(this);
    libreria.m_strCartellaPredefinita = LeggiPercorsoCampiture();
    libreria.m_strTipo = "Campiture";
    // The template by its full path: the dialog opens and copies it as given.
    libreria.m_strFileModello = LeggiPercorsoCampiture() + "[blank].lcp";
    libreria.m_strNomeCorrente = AfxGetApp()->GetProfileString("", "StileCampiture", "");
    libreria.m_strEstensione = "lcp";
    libreria.m_strTitolo = TraduciStringa(62745);
    // The library calls this to edit a style by name. False means the style could not be loaded;
    // closing the sheet without OK still returns true and just saves nothing.
    libreria.m_pModifica = [this](const CString& nome) {
        CLibreriaCampiture foglio(this);
        foglio.m_Stile.nomeStile = nome;
        if (!CaricaStileCampitura(foglio.m_Stile)) return false;
        if (foglio.DoModal() == IDOK) SalvaStileCampitura(foglio.m_Stile);
        return true;
    };
    // Called with a name, a device context and a rectangle for each sample wanted. The style is
    // loaded anew at every call, so an edit just saved shows at once, and an unreadable style
    // leaves the rectangle undrawn.
    libreria.m_pCampione = [](const CString& nome, CDC* dc, const CRect& r) {
        CStileCampitura stile;
        stile.nomeStile = nome;
        if (CaricaStileCampitura(stile)) stile.DisegnaAnteprima(dc, r);
    };
    libreria.DoModal();
    // An empty name means no choice came back, and the stored one is kept.
    if (!libreria.m_strNomeCorrente.IsEmpty())
        AfxGetApp()->WriteProfileString("", "StileCampiture", libreria.m_strNomeCorrente);
    // Rebuilds the list from the folder, where styles may have been added or removed, and loads
    // the stored name as the current style.
    RiempiComboStiliCampiture(&ComboStiliCampiture);
}

// Follows the same two paths as OnStiliCampiture, for dimensions. The editing sheet also needs the
// list of layers, which comes from the active drawing and is null in the library path when none is
// open.
void CMainFrame::OnStiliQuote()
{
    CVantrelDoc* doc = DocumentoAttivo();
    if (doc && ContaSelezionatiDelTipo(*doc, 256) > 0) {
        CStileQuota comune;
        bool primo = true;
        for (CEnte* e = doc->EnteSelezionato(true, 256, true, -1); e; e = doc->EnteSelezionato(false, 256, true, -1))
            if (auto* q = dynamic_cast<CQuota*>(e)) {
                // A plain copy of the first dimension's style; the dimension itself is not changed
                // until ApplicaStileQuote runs after OK.
                if (primo) comune = q->stile;
                else comune.AnnullaDiversi(q->stile);
                primo = false;
            }
        if (MessaggioDaId(62800, MB_YESNO | MB_ICONQUESTION) == IDYES) {
            if (ModificaStileQuota(comune, &doc->livelli, this) == IDOK) ApplicaStileQuote(*doc, comune);
            return;
        }
    }
    CStileQuota vuoto;
    vuoto.nome = "[blank]";
    if (!PercorsoStiliQuote().IsEmpty()) SalvaStileQuota(vuoto);
    CDialogoGestioneLibrerie libreria(this);
    libreria.m_strCartellaPredefinita = PercorsoStiliQuote();
    libreria.m_strTipo = "Stili";
    libreria.m_strFileModello = FileStileQuota(vuoto);
    libreria.m_strNomeCorrente = AfxGetApp()->GetProfileString("", "StileQuote", "");
    libreria.m_strEstensione = "lqt";
    libreria.m_strTitolo = TraduciStringa(61688);
    // doc is captured as a plain pointer, which holds because the library dialog is modal and the
    // lambda is used only while DoModal runs below.
    libreria.m_pModifica = [doc, this](const CString& nome) {
        CStileQuota stile;
        stile.nome = nome;
        if (!CaricaStileQuota(stile)) return false;
        if (ModificaStileQuota(stile, doc ? &doc->livelli : nullptr, this) == IDOK) SalvaStileQuota(stile);
        return true;
    };
    libreria.DoModal();
    if (!libreria.m_strNomeCorrente.IsEmpty()) AfxGetApp()->WriteProfileString("", "StileQuote", libreria.m_strNomeCorrente);
    RiempiComboStiliQuote(&ComboStiliQuote);
}

void CMainFrame::DisponiBarrePredefinite()
{
    // Standard with the tabbed bar beside it, the snaps on the left; the other bars are a click away.
    // Standard and the tabbed bar share a row of their own below the layer and colour bars: beside
    // those the wide tabbed bar squeezed Standard into its chevron at 1280 pixels and overlapped it
    // below. A rectangle in no row starts one.
    for (auto& [id, b] : Barre) ShowControlBar(b.get(), FALSE, FALSE);
    // The layer bar is not in Barre, so hiding all the bars above does not hide it.
    CBarraStrumenti* standard = Barra(128);
    if (standard) {
        ShowControlBar(standard, TRUE, FALSE);
        // The top and bottom of this rectangle lie far below any real row, which is how
        // DockControlBar is told to open a new one.
        const CRect sotto(0, 0x3FFFFFFF, 1, 0x3FFFFFFF);
        DockControlBar(standard, AFX_IDW_DOCKBAR_TOP, &sotto);
    }
    if (BarraSchede.GetSafeHwnd()) {
        ShowControlBar(&BarraSchede, TRUE, FALSE);
        // Needs the standard bar docked already, because the tabbed bar copies its side and goes
        // in after it. If there is no standard bar it is docked at the top by itself.
        if (standard) AgganciaAccanto(&BarraSchede, standard);
        else DockControlBar(&BarraSchede, AFX_IDW_DOCKBAR_TOP);
    }
    if (CBarraStrumenti* punti = Barra(132)) {
        ShowControlBar(punti, TRUE, FALSE);
        DockControlBar(punti, AFX_IDW_DOCKBAR_LEFT);
    }
    RecalcLayout();
}

// Gives a bar a row of its own when the shared row leaves it too little width. Floating bars and
// bars docked on other sides are left as they are.
void CMainFrame::RigaPropriaSeStretta(CControlBar* barra)
{
    if (!barra || (barra->GetBarStyle() & CBRS_FLOATING) || !(barra->GetBarStyle() & CBRS_ALIGN_TOP)) return;
    // The row's room is known once the frame has laid the bars out.
    {
        CicloAnnidato annidato;
        // Lets pending messages run so that the new layout takes effect before the width is
        // measured. Handlers may run inside this call, so callers should have finished their own
        // changes before they get here.
        ElaboraMessaggiInCoda();
    }
    CRect r;
    barra->GetWindowRect(&r);
    // Compares the width on screen with what one full horizontal line of buttons needs. A bar that
    // needs 420 and got 300 is moved; one that got 420 or more stays.
    if (r.Width() >= barra->CalcFixedLayout(FALSE, TRUE).cx) return;
    // Squeezed: some buttons would hide behind the row's chevron. A rectangle in no row starts one.
    const CRect sotto(0, 0x3FFFFFFF, 1, 0x3FFFFFFF);
    DockControlBar(barra, AFX_IDW_DOCKBAR_TOP, &sotto);
    RecalcLayout();
}

void CMainFrame::AgganciaAccanto(CControlBar* nuova, CControlBar* agganciata)
{
    // Docked on the same side right after the other: the row it was just put in. (Before the
    // first show the bars have no place yet to name by a rectangle.)
    const DWORD stile = agganciata->GetBarStyle();
    // Also the answer for a bar whose style names no side.
    UINT lato = AFX_IDW_DOCKBAR_TOP;
    if (stile & CBRS_ALIGN_TOP) lato = AFX_IDW_DOCKBAR_TOP;
    else if (stile & CBRS_ALIGN_BOTTOM) lato = AFX_IDW_DOCKBAR_BOTTOM;
    else if (stile & CBRS_ALIGN_LEFT) lato = AFX_IDW_DOCKBAR_LEFT;
    else if (stile & CBRS_ALIGN_RIGHT) lato = AFX_IDW_DOCKBAR_RIGHT;
    DockControlBar(nuova, lato);
}

// Reloads the small version of each bar that also has a large one. PosizionaControllo follows each
// reload because the buttons the embedded controls were placed by have been replaced. The caller
// passes false when it will load another layout itself, as OnResetMenu does.
void CMainFrame::CaricaIconePiccole(bool caricaLayout)
{
    CWaitCursor attesa;
    for (const DescrizioneBarra& d : BarreCornice())
        if (d.grande)
            if (CBarraStrumenti* b = Barra(d.risorsa)) {
                b->CaricaBarra(d.risorsa);
                b->PosizionaControllo();
            }
    RecalcLayout();
    if (caricaLayout) CaricaStatoBarre("Vantrel16");
}

// Loads the large version of the bars and then the layout kept for that size. Bars with 0 in the
// second column of BarreCornice keep their icons.
void CMainFrame::CaricaIconeGrandi()
{
    CWaitCursor attesa;
    for (const DescrizioneBarra& d : BarreCornice())
        if (d.grande)
            if (CBarraStrumenti* b = Barra(d.risorsa)) {
                b->CaricaBarra(d.grande);
                b->PosizionaControllo();
            }
    RecalcLayout();
    CWinApp* app = AfxGetApp();
    // The two main bars are shown when no layout is stored for this size or when it is used for
    // the first time, so the user is not left without them.
    bool mostra = !CaricaStatoBarre("Vantrel24");
    if (app && app->GetProfileString("ToolBar", "PrimaVolta24", "SI") == "SI") {
        mostra = true;
        app->WriteProfileString("ToolBar", "PrimaVolta24", "NO");
    }
    if (mostra)
        for (UINT id : {128u, 130u})
            if (CBarraStrumenti* b = Barra(id)) ShowControlBar(b, TRUE, FALSE);
}

void CMainFrame::OnIconeGrandi()
{
    HMENU menu = GetMenu();
    const bool grandi = menu && (::GetMenuState(menu, 33028, MF_BYCOMMAND) & MF_CHECKED);
    CWinApp* app = AfxGetApp();
    if (grandi) {
        if (menu) ::CheckMenuItem(menu, 33028, MF_BYCOMMAND | MF_UNCHECKED);
        // Saved before the icons change: CaricaIconePiccole loads the other layout over the bars,
        // and the arrangement now on screen would be lost. The other branch follows the same
        // order.
        SalvaStatoBarre("Vantrel24");
        CaricaIconePiccole(true);
        if (app) app->WriteProfileString("ToolBar", "IconeGrandi", "0");
    } else {
        if (menu) ::CheckMenuItem(menu, 33028, MF_BYCOMMAND | MF_CHECKED);
        SalvaStatoBarre("Vantrel16");
        CaricaIconeGrandi();
        if (app) app->WriteProfileString("ToolBar", "IconeGrandi", "1");
    }
}

void CMainFrame::OnResetMenu()
{
    if (MessaggioDaId(62704, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    CWaitCursor attesa;
    // false, because the "Default" layout is loaded a few lines below and the one for small icons
    // would only be overwritten.
    CaricaIconePiccole(false);
    if (CWinApp* app = AfxGetApp()) app->WriteProfileString("ToolBar", "IconeGrandi", "0");
    if (HMENU menu = GetMenu()) ::CheckMenuItem(menu, 33028, MF_BYCOMMAND | MF_UNCHECKED);
    CaricaStatoBarre("Default");
    MostraBarraTasti(false);
    // Comes after the stored default, so the standard arrangement wins over whatever that layout
    // held.
    DisponiBarrePredefinite();
    if (BarraSchede.GetSafeHwnd()) {
        BarraSchede.Ripristina();
        BarraSchede.Invalidate();
    }
}

// Stores docking and visibility under "ToolBar\" plus the name, for example "ToolBar\Vantrel16".
// In full edit modes nothing is stored, so the reduced set of bars does not replace the user's
// normal arrangement.
void CMainFrame::SalvaStatoBarre(const char* nome)
{
    if (ModoFullEdit != 0) return;
    CString sezione;
    sezione.Format("ToolBar\\%s", nome);
    SaveBarState(sezione);
    CWinApp* app = AfxGetApp();
    if (!app) return;
    // The bars' own visibility: the frame itself may not be shown yet (first start).
    auto visibile = [](const CWnd* w) { return w && w->GetSafeHwnd() && (w->GetStyle() & WS_VISIBLE) ? 1 : 0; };
    app->WriteProfileInt(sezione, "StatusBar", visibile(&BarraStato));
    app->WriteProfileInt(sezione, "InfoBar", visibile(&BarraTasti));
    // This value does double duty: CaricaStatoBarre takes its presence as the sign that a layout
    // was saved under this name, so it must be written with every layout.
    app->WriteProfileInt(sezione, "ToolBar", visibile(Barra(128)));
}

// True means the caller has nothing left to arrange, which includes the full edit modes where
// nothing is loaded. False means no layout is stored, or there is no application object.
bool CMainFrame::CaricaStatoBarre(const char* nome)
{
    if (ModoFullEdit != 0) return true;
    CString sezione;
    sezione.Format("ToolBar\\%s", nome);
    CWinApp* app = AfxGetApp();
    if (!app) return false;
    // Nothing saved under that name: the caller lays the bars out.
    if (static_cast<int>(app->GetProfileInt(sezione, "ToolBar", -1)) == -1) return false;
    LoadBarState(sezione);
    // Applied after LoadBarState, so the three values saved explicitly decide the visibility of
    // these bars.
    ShowControlBar(&BarraStato, app->GetProfileInt(sezione, "StatusBar", 1) != 0, FALSE);
    MostraBarraTasti(app->GetProfileInt(sezione, "InfoBar", 1) != 0);
    if (CBarraStrumenti* b = Barra(128)) ShowControlBar(b, app->GetProfileInt(sezione, "ToolBar", 1) != 0, FALSE);
    return true;
}

void CMainFrame::MostraBarraTasti(bool mostra)
{
    if (!BarraTasti.GetSafeHwnd()) return;
    ShowControlBar(&BarraTasti, mostra, FALSE);
    RecalcLayout();
}

void CMainFrame::MostraBarraSchede(bool mostra)
{
    if (!BarraSchede.GetSafeHwnd()) return;
    ShowControlBar(&BarraSchede, mostra, FALSE);
    RecalcLayout();
}

void CMainFrame::MostraBarraPelle()
{
    CBarraStrumenti* b = Barra(870);
    // A bar already showing is not touched, so it stays where the user put it.
    if (!b || b->IsWindowVisible()) return;
    ShowControlBar(b, TRUE, FALSE);
    RigaPropriaSeStretta(b);
}

// Tests the bar's own WS_VISIBLE style. IsWindowVisible would also be false while the frame itself
// is hidden, for instance during startup.
bool CMainFrame::BarraSchedeVisibile() const { return BarraSchede.GetSafeHwnd() && (BarraSchede.GetStyle() & WS_VISIBLE); }

// Returns the large toolbar resource of the tab in front, or 0 when there is no current tab or its
// index lies outside the list. The catalogue reads it through the hook set in CollegaServizi.
int CMainFrame::ToolbarSchedaCorrente()
{
    const int v = BarraSchede.VoceCorrente();
    if (v < 0 || v >= static_cast<int>(BarraSchede.Modello().voci.size())) return 0;
    return static_cast<int>(BarraSchede.Modello().voci[static_cast<size_t>(v)].famiglia.grande);
}

// The same lookup as ToolbarSchedaCorrente, but it answers with the small resource of the family.
int CMainFrame::SecondoIdSchedaCorrente()
{
    const int v = BarraSchede.VoceCorrente();
    if (v < 0 || v >= static_cast<int>(BarraSchede.Modello().voci.size())) return 0;
    return static_cast<int>(BarraSchede.Modello().voci[static_cast<size_t>(v)].famiglia.piccola);
}

bool CMainFrame::MostraSchedaToolbar(UINT id) { return BarraSchede.GetSafeHwnd() && BarraSchede.SelezionaToolbar(id); }

bool CMainFrame::BarraTastiVisibile() const
{
    return BarraTasti.GetSafeHwnd() && (BarraTasti.GetStyle() & WS_VISIBLE);
}

void CMainFrame::OnClose()
{
    KillTimer(TIMER_UNICO);
    KillTimer(TIMER_FILE);
    KillTimer(TIMER_SEGNALI);
    KillTimer(TIMER_DAL_VIVO);
    TimerDalVivo = false;
    ScannerCornice().Rilascia();
    // The bars must be read now, since the base class's OnClose can destroy them together with the
    // frame.
    if (GetMenu()) {
        SalvaStatoBarre((::GetMenuState(GetMenu(), 33028, MF_BYCOMMAND) & MF_CHECKED) ? "Vantrel24" : "Vantrel16");
        // In full screen the placement is that of the enlarged window, so the position saved
        // earlier is kept.
        if (!SchermoIntero) SalvaPosizione();
    }
    CMDIFrameWnd::OnClose();
}

void CMainFrame::SalvaPosizione()
{
    WINDOWPLACEMENT p{};
    p.length = sizeof p;
    if (!::GetWindowPlacement(m_hWnd, &p)) return;
    CString t;
    // Six numbers in the order RipristinaPosizione reads them. rcNormalPosition is the restored
    // rectangle even while the window is maximized, so "0,3,100,80,1300,900" stands for a
    // maximized window that returns to 1200 by 820.
    t.Format("%u,%u,%ld,%ld,%ld,%ld", p.flags, p.showCmd, static_cast<long>(p.rcNormalPosition.left),
             static_cast<long>(p.rcNormalPosition.top), static_cast<long>(p.rcNormalPosition.right),
             static_cast<long>(p.rcNormalPosition.bottom));
    if (CWinApp* app = AfxGetApp()) app->WriteProfileString("", "MainWindow", t);
}

// False tells the caller that no usable placement was stored and that the window was not moved or
// shown.
bool CMainFrame::RipristinaPosizione()
{
    CWinApp* app = AfxGetApp();
    if (!app) return false;
    const CString t = app->GetProfileString("", "MainWindow", "");
    unsigned flags = 0, mostra = 0;
    long l = 0, s = 0, r = 0, b = 0;
    // All six numbers must be read; an empty or cut text gives fewer and is refused as a whole.
    if (std::sscanf(t.GetString(), "%u,%u,%ld,%ld,%ld,%ld", &flags, &mostra, &l, &s, &r, &b) != 6) return false;
    // A placement outside any sensible size is not valid.
    if (r - l < 100 || b - s < 100 || r - l > 100000 || b - s > 100000) return false;
    WINDOWPLACEMENT p{};
    p.length = sizeof p;
    p.flags = flags;
    // A program closed while minimized opens at its normal size instead of as an icon.
    p.showCmd = mostra == SW_SHOWMINIMIZED ? SW_SHOWNORMAL : mostra;
    p.rcNormalPosition = {static_cast<LONG>(l), static_cast<LONG>(s), static_cast<LONG>(r), static_cast<LONG>(b)};
    ::SetWindowPlacement(m_hWnd, &p);
    ShowWindow(static_cast<int>(p.showCmd));
    return true;
}

void CMainFrame::OnPienoVideo()
{
    const long modo = ModoFullEdit;
    // While the window changes size, code that reads ModoFullEdit sees 0; the old value comes back
    // at the end. An early return added in between would leave the mode changed.
    ModoFullEdit = 0;
    if (!SchermoIntero) {
        // GetWindowPlacement needs length set beforehand. The copy is taken before the window is
        // maximized, because it is the only record of where to return.
        posizioneSalvata.length = sizeof posizioneSalvata;
        ::GetWindowPlacement(m_hWnd, &posizioneSalvata);
        SchermoIntero = true;
        ShowWindow(SW_SHOWMAXIMIZED);
    } else {
        SchermoIntero = false;
        ::SetWindowPlacement(m_hWnd, &posizioneSalvata);
        // A showCmd of 0 would be SW_HIDE and make the window vanish, so it is replaced by the
        // normal state.
        ShowWindow(static_cast<int>(posizioneSalvata.showCmd ? posizioneSalvata.showCmd : SW_SHOWNORMAL));
    }
    ModoFullEdit = modo;
}

void CMainFrame::OnAggiornaPienoVideo(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(TRUE);
    pCmdUI->SetCheck(SchermoIntero ? 1 : 0);
}

// Fills the hooks through which the engine, the catalogue and the drawings reach the frame without
// knowing its class. Most of them capture this, so the destructor must empty every such slot.
void CMainFrame::CollegaServizi()
{
    ServiziCornice& s = CorniceComandi();
    s.testoStato = [this](const char* testo) {
        if (BarraStato.GetSafeHwnd()) BarraStato.SetPaneText(0, testo ? testo : "");
    };
    s.daiFuoco = [this] { SetFocus(); };
    s.barraAvanzamento = [this] { return BarraAvanzamento(); };
    s.aggiornaBarraTasti = [this](int modo) { AggiornaBarraTasti(modo); };
    s.vistaAttiva = [this]() -> CVistaComandi* { return VistaAttiva(); };
    DialogoParametriIncisione() = [this] { return OnParametriIncisione(); };
    ServiziCatalogo& c = OperazioniCatalogo();
    c.modoPienoEdit = [] { return static_cast<int>(CVantrelDoc::modoFullEdit); };
    c.toolbarSchedaCorrente = [this] { return ToolbarSchedaCorrente(); };
    // "Da selezione": the layer combo shows the current layer again, and with it its colour,
    // style and thickness (mixed values are not marked).
    c.mostraAttributi = [this](const AttributiTrovati&) { RiempiComboLivelli(DocumentoAttivo()); };
    // The layer combo follows the drawing: open, new, change of child, undo and redo, merge.
    EntiComposti().riempiComboLivelli = [this](CVantrelDoc* doc) { RiempiComboLivelli(doc); };
    ServiziDellaVista().riempiComboLivelli = [this](CVantrelDoc* doc) { RiempiComboLivelli(doc); };
}

// Lays a progress control over status pane 1. It is made at the first request and used again
// later, and OnAggiornaCoordinate hides it when the program is idle. The result is null without a
// status bar, with fewer than two panes, or when the pane has no area, so callers must be able to
// go on without it.
CProgressCtrl* CMainFrame::BarraAvanzamento()
{
    if (!BarraStato.GetSafeHwnd() || BarraStato.GetCount() < 2) return nullptr;
    CRect riquadro;
    BarraStato.GetItemRect(1, &riquadro);
    if (riquadro.IsRectEmpty()) return nullptr;
    if (!m_avanzamento || !m_avanzamento->GetSafeHwnd()) {
        m_avanzamento = std::make_unique<CProgressCtrl>();
        if (!m_avanzamento->Create(WS_CHILD, riquadro, &BarraStato, ID_PANNELLO_COORDINATE)) {
            // Dropped so that the next request tries again from the start.
            m_avanzamento.reset();
            return nullptr;
        }
    }
    // The pane may have moved since the last operation (a resized frame).
    m_avanzamento->MoveWindow(&riquadro, FALSE);
    m_avanzamento->SetPos(0);
    m_avanzamento->ShowWindow(SW_SHOW);
    return m_avanzamento.get();
}

void CMainFrame::RiempiComboLivelli(CVantrelDoc* doc)
{
    // A drawing can report a change before the layer bar is ready, or when it has none; there is
    // then nothing to fill.
    if (!BarraLivelli || !BarraLivelli->ComboLivelli().GetSafeHwnd()) return;
    CComboLivelli& combo = BarraLivelli->ComboLivelli();
    // No drawing: the view of the drawing shown goes (its layers go with it, the combo must not
    // keep them) or none is open; the next active view fills it again.
    if (!doc) {
        combo.Riempi(nullptr, -1, true, false);
        return;
    }
    // Only the active drawing's layers: a choice in the combo acts on the active drawing.
    if (doc != DocumentoAttivo()) return;
    combo.RiempiDaLivello(&doc->livelli, doc->livelloCorrente, true, false);
}

// Null when no child is open and also when the active view is of another class. DocumentoAttivo
// accepts any view that shows a CVantrelDoc, so having a drawing does not prove that this returns
// a view.
CVantrelView* CMainFrame::VistaAttiva() const
{
    CMDIChildWnd* figlio = const_cast<CMainFrame*>(this)->MDIGetActive();
    return figlio ? dynamic_cast<CVantrelView*>(figlio->GetActiveView()) : nullptr;
}

CVantrelDoc* CMainFrame::DocumentoAttivo() const
{
    CMDIChildWnd* figlio = const_cast<CMainFrame*>(this)->MDIGetActive();
    if (!figlio) return nullptr;
    if (CView* v = figlio->GetActiveView()) return dynamic_cast<CVantrelDoc*>(v->GetDocument());
    return nullptr;
}

BOOL CMainFrame::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // The tabbed bar's drop-down buttons open their menu under the button.
    const auto* nm = reinterpret_cast<const NMHDR*>(lParam);
    if (nm && nm->code == TBN_DROPDOWN && BarraSchede.GetSafeHwnd() && nm->hwndFrom == BarraSchede.Barra().GetSafeHwnd()) {
        // For TBN_DROPDOWN iItem is the command id of the button, not its position.
        BarraSchede.MenuATendina(static_cast<UINT>(reinterpret_cast<const NMTOOLBAR*>(lParam)->iItem));
        if (pResult) *pResult = 0;
        return TRUE;
    }
    // The customise dialog of a tool bar asks the frame.
    LRESULT risposta = 0;
    if (CBarraStrumenti::NotificaPersonalizzazione(nm, &risposta)) {
        if (pResult) *pResult = risposta;
        return TRUE;
    }
    CBarraStrumenti* personalizzata = CBarraStrumenti::personalizzata;
    if (nm && personalizzata && nm->hwndFrom == personalizzata->m_hWnd) {
        switch (nm->code) {
        // The reset reloads the buttons first and then gives the same answer as the two
        // notifications below it.
        case TBN_RESET: personalizzata->Ricarica(); [[fallthrough]];
        case TBN_TOOLBARCHANGE:
        case TBN_BEGINADJUST:
            if (pResult) *pResult = 1;
            return TRUE;
        case TBN_CUSTHELP: AfxMessageBox("This Help is custom."); break;
        default: break;
        }
    }
    return CMDIFrameWnd::OnNotify(wParam, lParam, pResult);
}

// MFC calls this before it searches the message map, so TRUE ends a command here. Besides menu and
// toolbar ids it receives the program's own numbers, some with an object in lParam that the sender
// gives away. Cases that break instead of returning go on to the base class and from there to the
// map.
BOOL CMainFrame::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    // The tabbed bar's combos tell their choice.
    if (HIWORD(wParam) == CBN_SELENDOK) {
        // The notifying list, else the tabbed bar's own.
        auto* c = dynamic_cast<CComboBox*>(CWnd::FromHandlePermanent(reinterpret_cast<HWND>(lParam)));
        if (!c && BarraSchede.GetSafeHwnd()) c = dynamic_cast<CComboBox*>(BarraSchede.TrovaControllo(id));
        CString testo;
        // With no list or no selection testo stays empty, and that is what the handlers below
        // receive.
        if (c && c->GetCurSel() >= 0) c->GetLBText(c->GetCurSel(), testo);
        switch (id) {
        case ID_COMBO_STILI_CAMPITURE: ScegliStileCampitura(testo); return TRUE;
        case ID_COMBO_STILI_QUOTE: ScegliStileQuota(testo); return TRUE;
        case ID_COMBO_INGOMBRI: OnSceltaIngombro(c ? c->GetCurSel() : -1); return TRUE;
        case ID_COMBO_DISPOSITIVI: OnSceltaDispositivo(testo); return TRUE;
        default: break;
        }
    }
    // A control's notification that carries a command id is not a command.
    if (HIWORD(wParam) > 1 && (NelRouter(id) || (id >= 34004 && id <= 34005))) return TRUE;
    // A keyboard shortcut sets the high word to 1, so Save as arrives by key as 65536 + 57604 =
    // 123140. It is brought back to 57604 to share the menu's case. The other cases compare the
    // full value and so match only with a high word of 0.
    const WPARAM w = wParam == 57604 + 0x10000 ? 57604 : wParam;
    // Save and Save as (menu, button or key) hand a hide drawing back to the vision product
    // first; saving it as a drawing follows only when that did not happen.
    if ((LOWORD(wParam) == 57603 || LOWORD(wParam) == 57604) && HIWORD(wParam) <= 1)
        if (CVantrelDoc* doc = DocumentoAttivo(); doc && doc->SalvaPuntiPelle(false)) return TRUE;
    switch (w) {
    case 1025: PuntoDigitizer(); return TRUE;
    case 62726: {
        // The frame owns the block from here on every path.
        std::unique_ptr<CBlocco> blocco(reinterpret_cast<CBlocco*>(lParam));
        TrascinaBlocco(std::move(blocco));
        return TRUE;
    }
    case 62776: {
        // The sender allocated the string; the unique_ptr frees it whether or not the file is
        // opened.
        std::unique_ptr<CString> percorso(reinterpret_cast<CString*>(lParam));
        if (percorso && !percorso->IsEmpty())
            if (CWinApp* app = AfxGetApp()) app->OpenDocumentFile(*percorso);
        return TRUE;
    }
    case 62910: {
        std::unique_ptr<CBlocco> blocco(reinterpret_cast<CBlocco*>(lParam));
        MemorizzaBlocco(std::move(blocco));
        return TRUE;
    }
    // Breaks instead of returning, so the base class also gets this command once the settings have
    // been read again.
    case 62802: OpzioniCambiate(); break;
    case 33592: SalvaTutto(); return TRUE;
    case 33593:
        // SaveAllModified returns false when the user cancels, and then no drawing is closed.
        if (CWinApp* app = AfxGetApp(); app && app->SaveAllModified()) app->CloseAllDocuments(FALSE);
        return TRUE;
    case 33679: SalvaDistinta(); return TRUE;
    case 57604:
        if (CVantrelDoc* doc = DocumentoAttivo()) doc->SalvaConNome(doc->GetPathName());
        return TRUE;
    case 57603:
        // A drawing opened read-only is not written over: the save asks for a new name.
        if (CVantrelDoc* doc = DocumentoAttivo();
            doc && (CString(doc->GetPathName()).IsEmpty() || doc->ApertoSolaLettura())) {
            doc->SalvaConNome(doc->GetPathName());
            return TRUE;
        }
        // A drawing that has a name and may be written goes on to the normal save through the base
        // class.
        break;
    case 33809: ProprietaFile(); return TRUE;
    case 57601:
    case 33763: ApriDisegno(static_cast<UINT>(w)); return TRUE;
    case 1027: TrascinaTesti(); return TRUE;
    case 1028: InserisciFiguraParametrica(); return TRUE;
    case 1029: FotogrammaPronto(); return TRUE;
    case 62831:
    case 62930:
        // The technology colours: their owner fills the slots.
        if (auto it = ComandiEsterni().find(static_cast<UINT>(w)); it != ComandiEsterni().end() && it->second) it->second();
        break;
    default: break;
    }
    return CMDIFrameWnd::OnCommand(wParam, lParam);
}

// Turns one digitizer reading into the cursor move, click, undo, restart or release the mouse
// would give. Without an active view it returns before taking the reading from the record.
void CMainFrame::PuntoDigitizer()
{
    auto* app = dynamic_cast<CVantrelApp*>(AfxGetApp());
    CVantrelView* vista = VistaAttiva();
    if (!app || !vista) return;
    // The reader's newest reading (a click waits for its turn) becomes the application's.
    LetturaDigitizer lettura;
    if (RecordDigitizerApplicazione().Prendi(lettura))
        app->ScriviDigitizer(lettura.PuntoDigitizerX, lettura.PuntoDigitizerY, lettura.TastoDigitizer);
    // Read back from the application in any case, so when no new reading was waiting the last
    // stored position is used.
    double x = 0, y = 0;
    int tasto = 0;
    app->LeggiDigitizer(x, y, tasto);
    const CPuntoXYZ punto(x, y, 0);
    CGestoreComandi& m = GestoreComandi;
    switch (tasto) {
    // The key is a character code: '0' is movement only and '1' to '4' are the four buttons. The
    // point always has z = 0.
    case '0': m.MuoviCursore(vista, punto, false); break;
    case '1': m.ClicSinistro(vista, punto); break;
    case '2': vista->Annulla(1); break;
    case '3': m.RiavviaComando(false); break;
    case '4': m.RilascioSinistro(vista, punto, false, true); break;
    default: break;
    }
    // The key is used up. Without this, the next notification that finds no new reading would
    // repeat the same click at the stored position.
    app->ImpostaTastoDigitizer('0');
}

void CMainFrame::TrascinaBlocco(std::unique_ptr<CBlocco> posseduto)
{
    // On this return the unique_ptr still holds the block and deletes it, so the sender need not
    // know whether the drag began.
    if (!posseduto || !DocumentoAttivo()) return;
    CGestoreComandi& m = GestoreComandi;
    m.SvuotaTrascinamento();
    // The drag list owns what it holds from here.
    CBlocco* blocco = posseduto.release();
    // The list is filled before 32915 starts, since the command drags what it finds there. The raw
    // pointer is still used below, while the list keeps the block alive.
    m.AggiungiATrascinamento(blocco, true);
    m.RiavviaComando(true);
    m.AvviaComando(32915);
    m.ImpostaTrascinamento(1, nullptr);
    m.PreparaTrascinamento();
    const int tipo = blocco->tipoBlocco;
    // These block types are held by reference point 0 and set their own base point mode. Other
    // blocks keep the reference point in use, and their name becomes the engine's last text.
    if (tipo == BLOCCO_BATTUTA || tipo == BLOCCO_MORSETTO) {
        m.ScegliPuntoRiferimento(0, m.ModoTrascinamento != 0, false);
        m.ImpostaBasePunto(BP_GRAVITATO);
    } else if (tipo == BLOCCO_VENTOSA) {
        m.ScegliPuntoRiferimento(0, m.ModoTrascinamento != 0, false);
        m.ImpostaBasePunto(BP_CURSORE);
    } else {
        m.ScegliPuntoRiferimento(m.PuntoRiferimento, m.ModoTrascinamento != 0, false);
        m.UltimoTesto(blocco->nome);
    }
}

// Stores a block in the drawing's layer -3, where the existing blocks are searched by name. One of
// the same name, ignoring case, is replaced only after the user agrees. On each path that does not
// store the new block, the unique_ptr deletes it.
void CMainFrame::MemorizzaBlocco(std::unique_ptr<CBlocco> blocco)
{
    CVantrelDoc* doc = DocumentoAttivo();
    CLivello* tabella = doc ? doc->TrovaLivello(-3) : nullptr;
    if (!blocco || !tabella) return;
    CBlocco* uguale = nullptr;
    for (INT_PTR i = 0; i < tabella->enti.GetSize() && !uguale; ++i) {
        auto* b = dynamic_cast<CBlocco*>(tabella->enti[i]);
        if (b && !b->Cancellato() && b->nome.CompareNoCase(blocco->nome) == 0) uguale = b;
    }
    if (uguale) {
        CString domanda;
        TraduciFormatta1(domanda, 62909, blocco->nome);
        domanda += "\n" + TraduciStringa(62911) + "\n\n" + TraduciStringa(62912);
        if (AfxMessageBox(domanda, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    }
    // If an undo group is already open, the change joins it; otherwise one is opened here and
    // closed at the end. Either way, removing the old block and adding the new one are undone
    // together.
    const bool aperto = doc->annulla.IsOpen();
    if (!aperto) doc->annulla.New(doc, doc);
    if (uguale) doc->EliminaEnte(uguale);
    // Stored: the drawing owns it now.
    if (doc->AggiungiEnteAlLivello(blocco.get(), -3)) blocco.release();
    if (!aperto) doc->annulla.Close();
}

// Makes the engine, the active drawing and its view read their settings again. The repaint comes
// after the reads so that it uses the new values. Only the active drawing reads its grid and view
// options here.
void CMainFrame::OpzioniCambiate()
{
    GestoreComandi.LeggiTolleranze();
    GestoreComandi.LeggiImpostazioniAttacchi();
    if (CVantrelView* vista = VistaAttiva()) {
        if (CVantrelDoc* doc = vista->GetDocument()) {
            doc->LeggiImpostazioniGriglia();
            vista->LeggiOpzioniVista();
            doc->UpdateAllViews(nullptr, 2);
        }
    }
    // Runs without an open drawing too, because the backup settings belong to the program.
    ImpostaTimerBackup();
}

// Goes through every open drawing of every template. Those with a file are written whether or not
// they have changed; those without one are offered a name only when modified.
void CMainFrame::SalvaTutto()
{
    CWinApp* app = AfxGetApp();
    if (!app) return;
    for (CDocTemplate* t : app->Modelli())
        for (POSITION p = t->GetFirstDocPosition(); p;) {
            auto* doc = dynamic_cast<CVantrelDoc*>(t->GetNextDoc(p));
            if (!doc) continue;
            // A changed drawing never saved asks for its name, as Salva does, instead of being passed over.
            if (CString(doc->GetPathName()).IsEmpty()) {
                if (doc->IsModified()) doc->SalvaConNome("");
                continue;
            }
            // The modified mark goes only after a successful save, so a drawing that could not be
            // written still counts as changed.
            if (doc->OnSaveDocument(doc->GetPathName())) doc->SetModifiedFlag(FALSE);
        }
}

// Writes the list of the drawing's blocks to a text file, one string after another as
// RigheDistinta returns them. The folder and file name used last come from the profile and are
// stored again once a file is chosen.
void CMainFrame::SalvaDistinta()
{
    CVantrelDoc* doc = DocumentoAttivo();
    if (!doc) return;
    const std::vector<CString> righe = RigheDistinta(*doc);
    if (righe.empty()) {
        AfxMessageBox("Non ci sono blocchi nel disegno!");
        return;
    }
    CWinApp* app = AfxGetApp();
    // The bills live in the program's data folder, not at a fixed drive path.
    CString cartella = app->GetProfileString("Distinte", "Percorso", "");
    if (cartella.IsEmpty()) {
        // The default applies only while no folder has been stored. The result of creating it is
        // not tested, since the folder normally exists from the second use on.
        cartella = CartellaDiSistema(CartellaSistema::Dati);
        if (cartella.Right(1) != "/") cartella += "/";
        cartella += "distinte/";
        ::mkdir(cartella.GetString(), 0700);
    }
    CString file = app->GetProfileString("Distinte", "NomeFile", "");
    if (chiediFileDistinta) {
        if (!chiediFileDistinta(cartella, file)) return;
    } else {
        CFileDialog d(FALSE, nullptr, file, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, "File distinta|*.*||", this);
        d.m_ofn.lpstrInitialDir = cartella;
        if (d.DoModal() != IDOK) return;
        file = d.GetPathName();
    }
    const int barra = file.ReverseFind('/');
    // Kept with the final slash: "/dati/distinte/a.txt" stores "/dati/distinte/".
    if (barra >= 0) app->WriteProfileString("Distinte", "Percorso", file.Left(barra + 1));
    app->WriteProfileString("Distinte", "NomeFile", file);
    FILE* f = std::fopen(file.GetString(), "w+");
    bool scritto = f != nullptr;
    if (f) {
        // fputs stands on the left of the && so that it still runs for every line after one has
        // failed. The fclose below is written the same way, so the file is closed in any case.
        for (const CString& r : righe) scritto = std::fputs(r.GetString(), f) >= 0 && scritto;
        // A full disk shows only when the last lines go out: the file is not whole.
        scritto = std::fclose(f) == 0 && scritto;
    }
    if (!scritto)
        AfxMessageBox("Impossibile aprire il file in scrittura.\nPotrebbe essere bloccato o non si hanno i diritti per "
                      "scrivere in questa cartella.");
}

// Serves two commands. 57601 opens a drawing in the normal way; 33763 reads the chosen file as a
// model into a new drawing. The two differ in the file filter and in what follows the choice.
void CMainFrame::ApriDisegno(UINT id)
{
    CWinApp* app = AfxGetApp();
    auto* vantrel = dynamic_cast<CVantrelApp*>(app);
    if (!vantrel) return;
    CString percorso;
    if (chiediFileApri) {
        if (!chiediFileApri(id, percorso)) return;
    } else {
        const CString estensione = app->GetProfileString("", "FileOpenExt", "qdx");
        CZevOpenDialog dialogo(TRUE);
        const CString filtro = id == 57601 ? CComponentiEsterni::FiltroApri(false) : CComponentiEsterni::FiltroSalvaDXFDWG(true);
        if (!dialogo.Esegui(TraduciStringa(62718), LeggiPercorso("Disegni"), filtro, estensione, &CVantrelDoc::AnteprimaFile,
                            percorso))
            return;
    }
    const int punto = percorso.ReverseFind('.');
    if (punto >= 0) app->WriteProfileString("", "FileOpenExt", percorso.Mid(punto + 1));
    SalvaPercorso("Disegni", percorso);
    if (id == 57601) {
        app->OpenDocumentFile(percorso);
        return;
    }
    // A model: its content in a new drawing that stays unnamed.
    auto* doc = dynamic_cast<CVantrelDoc*>(vantrel->Modello ? vantrel->Modello->OpenDocumentFile(nullptr) : nullptr);
    if (!doc) return;
    doc->DeleteContents();
    // If the model cannot be read, the contents already cleared are set up as a blank new drawing,
    // so the window just opened is still usable.
    if (!doc->OnOpenDocument(percorso)) doc->OnNewDocument();
    // Loading the model does not count as an edit, so closing the new drawing straight away asks
    // nothing.
    doc->SetModifiedFlag(FALSE);
    doc->UpdateAllViews(nullptr);
    if (BarraLivelli) BarraLivelli->ComboLivelli().RiempiDaLivello(&doc->livelli, doc->livelloCorrente, true, false);
}

CString UriDelFile(const CString& percorso)
{
    // Every byte outside the unreserved set is escaped: the address carries no quote or blank.
    CString uri("file://");
    static const char kCifre[] = "0123456789ABCDEF";
    for (int i = 0; i < percorso.GetLength(); ++i) {
        // Taken as unsigned because a byte above 127 could otherwise be negative, which isalnum
        // does not accept and which would give a wrong index into kCifre.
        const auto c = static_cast<unsigned char>(percorso[i]);
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') uri += static_cast<char>(c);
        else {
            uri += '%';
            uri += kCifre[c >> 4];
            uri += kCifre[c & 15];
        }
    }
    return uri;
}

// Tries to show the properties of the drawing's file and falls back to a message with its path. A
// drawing without a file has nothing to show and returns at once.
void CMainFrame::ProprietaFile()
{
    CVantrelDoc* doc = DocumentoAttivo();
    if (!doc || CString(doc->GetPathName()).IsEmpty()) return;
    if (mostraProprieta) {
        // When the hook is set the session bus is not tried: false from the hook leads straight to
        // the message box.
        if (mostraProprieta(doc->GetPathName())) return;
    } else if (CString(doc->GetPathName()).Left(1) == "/" && std::getenv("DBUS_SESSION_BUS_ADDRESS")) {
        // The desktop's file manager shows its properties window, asked over the session bus.
        const std::vector<CString> argomenti = {"call", "--session", "--dest", "org.freedesktop.FileManager1",
                                                "--object-path", "/org/freedesktop/FileManager1", "--method",
                                                "org.freedesktop.FileManager1.ShowItemProperties",
                                                "['" + UriDelFile(doc->GetPathName()) + "']", ""};
        if (AvviaProgramma("gdbus", argomenti)) return;
    }
    AfxMessageBox(CString(doc->GetPathName()) + "\n" + TraduciTesto("Propriet{a}"), MB_ICONINFORMATION);
}

void CMainFrame::AggiornaBarraTasti(int modo)
{
    if (!BarraTasti.GetSafeHwnd()) return;
    const CGestoreComandi& m = GestoreComandi;
    // The step passed on is the difference from the starting index: with PassoIniziale 3 it is 0
    // at IndicePasso 3 and 2 at IndicePasso 1. A modo other than 0 overrides the engine's command
    // and shows that mode at step 0.
    if (modo != 0) BarraTasti.ImpostaModo(modo, 0, 0);
    else BarraTasti.ImpostaModo(m.Comando, m.PassoIniziale - m.IndicePasso, m.SequenzaProfili ? 1 : 0);
}

void CMainFrame::OnTastoBarra(UINT id)
{
    CMDIChildWnd* figlio = MDIGetActive();
    BarraTasti.PremiTasto(id, figlio ? figlio->GetActiveView() : nullptr);
}

void CMainFrame::OnAggiornaTastoBarra(CCmdUI* pCmdUI) { pCmdUI->Enable(BarraTasti.TastoAttivo(pCmdUI->m_nID)); }

// Pane updates run when the program is idle, so this handler also does the idle work of the status
// bar. The progress control is hidden before the test for an open child, otherwise it would stay
// on screen after the last drawing closes.
void CMainFrame::OnAggiornaCoordinate(CCmdUI* pCmdUI)
{
    // Idle: the operation that showed the progress is over.
    if (m_avanzamento && m_avanzamento->GetSafeHwnd() && m_avanzamento->IsWindowVisible()) m_avanzamento->ShowWindow(SW_HIDE);
    if (!MDIGetActive()) {
        pCmdUI->Enable(FALSE);
        return;
    }
    pCmdUI->Enable(TRUE);
    pCmdUI->SetText(TestoPannelloCoordinate());
    // The engine only marks its text as changed; it reaches pane 0 here at the next idle moment.
    if (GestoreComandi.TestoDaAggiornare && BarraStato.GetSafeHwnd()) BarraStato.SetPaneText(0, GestoreComandi.TestoStato());
}

CString CMainFrame::TestoPannelloCoordinate() const
{
    return TestoCoordinate(GestoreComandi.PuntoCursore.x, GestoreComandi.PuntoCursore.y, SeparatoreDecimale());
}

void CMainFrame::OnAggiornaValore(CCmdUI* pCmdUI)
{
    const CGestoreComandi& m = GestoreComandi;
    pCmdUI->Enable(VistaAttiva() != nullptr);
    CString testo;
    if (VistaAttiva() && !m.TestoValore.IsEmpty()) {
        // -123456789.0 marks that there is no number to show, and the pane then carries the label
        // alone.
        if (m.ValoreCorrente != -123456789.0) {
            char b[64];
            std::snprintf(b, sizeof b, "%.6f", m.ValoreCorrente);
            CString v(b);
            // Zeros go first, then the point: "12.500000" becomes "12.5" and "100.000000" becomes
            // "100." and then "100". The point stops the first trim, so the zeros of 100 survive.
            // The separator is replaced last because the trim looks for a real point.
            v.TrimRight('0');
            v.TrimRight('.');
            v.Replace('.', SeparatoreDecimale());
            testo.Format("%s: %s", m.TestoValore.GetString(), v.GetString());
        } else {
            testo = m.TestoValore;
        }
    }
    pCmdUI->SetText(testo);
}

// MFC asks for the status bar prompt of a command here; CaricaDescrizione supplies it by the same
// id.
void CMainFrame::GetMessageString(UINT nID, CString& rMessage) const { rMessage = CaricaDescrizione(static_cast<int>(nID)); }

// Finds the bar whose table row holds this command and reverses its visibility; 32939, for
// example, leads to bar 987. Bar 704 is passed over, here and in the update handler.
void CMainFrame::OnMostraBarra(UINT id)
{
    for (const DescrizioneBarra& d : BarreCornice())
        if (d.comando == id && d.risorsa != 704) {
            if (CBarraStrumenti* b = Barra(d.risorsa)) {
                // Read before ShowControlBar, because the later steps depend on whether the bar is
                // being shown or hidden. The check for a narrow row makes sense only for a bar
                // that has just appeared.
                const bool mostra = !b->IsWindowVisible();
                ShowControlBar(b, mostra, FALSE);
                if (mostra) RigaPropriaSeStretta(b);
                // The devices may have changed since the bar was made.
                if (mostra && id == 32939) RiempiComboDispositivi(&ComboDispositivi);
            }
            if (id == 32950) AggiornaPulsantiAttacchi();
            return;
        }
    // These three ids fall in the mapped range but have no row in the table: the layer bar lives
    // outside Barre, and the other two open a window instead of a bar.
    if (id == 32953 && BarraLivelli) ShowControlBar(BarraLivelli.get(), !BarraLivelli->IsWindowVisible(), FALSE);
    else if (id == 32954) ApriFontTesto(nullptr);
    else if (id == 32955) DialogoFiguraParametrica().ApriFigura("");
}

void CMainFrame::OnAggiornaMostraBarra(CCmdUI* pCmdUI)
{
    const UINT id = pCmdUI->m_nID;
    for (const DescrizioneBarra& d : BarreCornice())
        if (d.comando == id && d.risorsa != 704) {
            CBarraStrumenti* b = Barra(d.risorsa);
            pCmdUI->SetCheck(b && b->IsWindowVisible() ? 1 : 0);
            return;
        }
    if (id == 32953) pCmdUI->SetCheck(BarraLivelli && BarraLivelli->IsWindowVisible() ? 1 : 0);
}

void CMainFrame::OnBarraSchede() { MostraBarraSchede(!BarraSchedeVisibile()); }

void CMainFrame::OnAggiornaBarraSchede(CCmdUI* pCmdUI) { pCmdUI->SetCheck(BarraSchedeVisibile() ? 1 : 0); }

void CMainFrame::OnTastiRapidi() { MostraBarraTasti(!BarraTastiVisibile()); }

void CMainFrame::OnAggiornaTastiRapidi(CCmdUI* pCmdUI) { pCmdUI->SetCheck(BarraTastiVisibile() ? 1 : 0); }

// Called at the start and again after the options change. Setting the timer again under the same
// id replaces the old interval, and switching the option off stops it.
void CMainFrame::ImpostaTimerBackup()
{
    CWinApp* app = AfxGetApp();
    if (app && app->GetProfileInt("Backup", "Automatico", 0) == 1) {
        SetTimer(TIMER_BACKUP, IntervalloTimerBackup(static_cast<int>(app->GetProfileInt("Backup", "Minuti", 10))));
    } else {
        KillTimer(TIMER_BACKUP);
    }
}

// The value is held to 1-60 before it becomes milliseconds: 10 gives 600000, 0 gives 60000 and 90
// gives 3600000. The upper limit also keeps the product far from overflow.
UINT IntervalloTimerBackup(int minuti)
{
    // "Minuti" are minutes, as the options page ("Minuti:" 1 to 60) says.
    return static_cast<UINT>(std::clamp(minuti, 1, 60)) * 60000u;
}

void CMainFrame::OnTimer(UINT_PTR id)
{
    auto* app = dynamic_cast<CVantrelApp*>(AfxGetApp());
    switch (id) {
    case TIMER_BACKUP:
        // Only a mark: the backup itself is not run inside the timer handler.
        if (app) app->BackupDovuto = true;
        break;
    case TIMER_UNICO: KillTimer(TIMER_UNICO); break;
    case TIMER_FILE:
        // GetFocus is null while another program has the keyboard, so no question pops up from the
        // background. The timer is stopped during the check because a message box keeps handling
        // messages, and a second tick would start the check again inside the first.
        if (::GetFocus()) {
            KillTimer(TIMER_FILE);
            ControllaFileCambiati();
            SetTimer(TIMER_FILE, 2000);
        }
        break;
    case TIMER_DAL_VIVO: RinfrescaDalVivo(); break;
    case TIMER_SEGNALI:
        // Inside long work the request waits for the work to end: it is not lost, nor run nested.
        if (PompaInCorso()) break;
        // exchange takes the request and clears it in one step, so it is acted on once even if it
        // is set from another thread.
        if (app && CVantrelApp::TerminazioneRichiesta().exchange(false)) {
            KillTimer(TIMER_SEGNALI);
            app->FineSessione();
            return;
        }
        break;
    default: break;
    }
}

void CMainFrame::OnActivate(UINT stato, CWnd* altra, BOOL ridotta)
{
    CMDIFrameWnd::OnActivate(stato, altra, ridotta);
    CWinApp* app = AfxGetApp();
    // Above other programs' windows when asked, except while reduced to an icon.
    if (app && app->GetProfileInt("", "SemprePrimoPiano", 0) != 0)
        SetWindowPos(reinterpret_cast<const CWnd*>(ridotta ? HWND_NOTOPMOST : HWND_TOPMOST), 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // Files changed while the program was in the background are told at once.
    if (stato != WA_INACTIVE) ControllaFileCambiati();
}

// Called from the timer and whenever the frame becomes active. For each drawing whose linked file
// has changed it offers or performs a reload, according to the two profile options. The whole
// check is off unless FileCambiati is set.
void CMainFrame::ControllaFileCambiati()
{
    CWinApp* app = AfxGetApp();
    if (!app || app->GetProfileInt("", "FileCambiati", 0) == 0) return;
    const bool conferma = app->GetProfileInt("", "FileCambiatiConferma", 1) != 0;
    for (CDocTemplate* t : app->Modelli()) {
        for (POSITION pos = t->GetFirstDocPosition(); pos;) {
            auto* doc = dynamic_cast<CVantrelDoc*>(t->GetNextDoc(pos));
            if (!doc || !doc->FileCollegatoCambiato()) continue;
            // Recorded first, so that one change is reported once whatever the answer.
            doc->VerificaFileCollegato();
            const CString percorso = doc->percorsoFile;
            if (percorso.IsEmpty()) continue;
            // With unsaved edits the reload itself asks (also when no confirmation is wanted).
            const bool modificato = doc->IsModified() != FALSE;
            // The question here is only for drawings without edits; with edits the reload asks by
            // itself, and two questions would follow each other. For the same reason a failed
            // reload is reported only for an unmodified drawing: with edits, false may just be the
            // user's refusal.
            if (conferma && !modificato) {
                CString domanda;
                domanda.Format("%s\n\n%s", percorso.GetString(), TraduciStringa(62937).GetString());
                if (AfxMessageBox(domanda, MB_YESNO | MB_ICONQUESTION) != IDYES) continue;
            }
            // A file that cannot be read keeps the drawing as it is.
            if (!doc->RicaricaFileCollegato() && !modificato)
                AfxMessageBox(TraduciTesto("Impossibile rileggere il file") + "\n" + percorso, MB_ICONERROR);
        }
    }
}

BOOL CMainFrame::PreTranslateMessage(MSG* pMsg)
{
    // Acts only when the pointer enters another window, not at each movement, by comparing with
    // the last window seen. Leaving the view makes the engine redraw its preview and clears
    // puntatoreSullaVista; entering it, or having no view at all, sets the flag.
    if (pMsg && (pMsg->message == WM_MOUSEMOVE || pMsg->message == WM_NCMOUSEMOVE) && pMsg->hwnd != UltimaFinestraMouse) {
        UltimaFinestraMouse = pMsg->hwnd;
        CGestoreComandi& m = GestoreComandi;
        auto* vista = dynamic_cast<CWnd*>(m.Vista);
        if (vista && vista->m_hWnd != pMsg->hwnd) {
            m.DisegnaAnteprima(m.Vista, true, true);
            puntatoreSullaVista = false;
        } else {
            puntatoreSullaVista = true;
        }
    }
    // Enter in the repetitions box gives the keyboard back to the frame.
    if (pMsg && pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_RETURN && PulsanteRipetizioni.GetSafeHwnd() &&
        pMsg->hwnd == PulsanteRipetizioni.m_hWnd)
        SetFocus();
    // The startup window and then the scanner may take the message before the normal handling.
    // TRUE means it has been dealt with and must not be dispatched.
    if (CFinestraAvvio::FiltroMessaggi(pMsg)) return TRUE;
    // ESC while a page is being scanned cancels it.
    if (ScannerCornice().ElaboraMessaggio(pMsg)) return TRUE;
    return CMDIFrameWnd::PreTranslateMessage(pMsg);
}

namespace {
// Calls f for every open drawing whose camera runs live.
template <class F>
void PerOgniDisegnoDalVivo(F f)
{
    CWinApp* app = AfxGetApp();
    if (!app) return;
    for (CDocTemplate* t : app->Modelli())
        for (POSITION p = t->GetFirstDocPosition(); p;)
            if (auto* d = dynamic_cast<CVantrelDoc*>(t->GetNextDoc(p)); d && d->AcquisizioneAttiva()) f(*d);
}
} // namespace

// The work of the 100 ms timer. When it finds no camera running it calls ControllaDalVivo, which
// stops the timer, so the timer ends by itself after the last camera.
void CMainFrame::RinfrescaDalVivo()
{
    // Each drawing whose camera runs live repaints its views with the newest frame.
    bool dalVivo = false;
    PerOgniDisegnoDalVivo([&](CVantrelDoc& d) {
        dalVivo = true;
        for (POSITION v = d.GetFirstViewPosition(); v;)
            if (CView* vista = d.GetNextView(v)) vista->Invalidate(FALSE);
    });
    if (!dalVivo) ControllaDalVivo();
}

// Brings the timer into line with the cameras and can be called at any time: if the state already
// agrees with TimerDalVivo it does nothing. If SetTimer fails it returns 0 and the flag stays
// false, so the next call tries again.
void CMainFrame::ControllaDalVivo()
{
    bool dalVivo = false;
    PerOgniDisegnoDalVivo([&](CVantrelDoc&) { dalVivo = true; });
    if (dalVivo == TimerDalVivo) return;
    if (dalVivo) TimerDalVivo = SetTimer(TIMER_DAL_VIVO, 100) != 0;
    else {
        KillTimer(TIMER_DAL_VIVO);
        TimerDalVivo = false;
    }
}
