#include "app/CVantrelApp.h"

#include <filesystem>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <new>

#include "app/CMainFrame.h"
#include "geometry/FormatoNumeri.h"
#include "app/FinestraAvvio.h"
#include "app/IstanzaUnica.h"
#include "app/bars/ChildFrame.h"
#include "blocks/Registra.h"
#include "cam/Registra.h"
#include "dimensions/Registra.h"
#include "commands/catalogue/Catalogo.h"
#include "commands/view/CVantrelView.h"
#include "construction/Registra.h"
#include "document/CVantrelDoc.h"
#include "geometry/ClassificazionePunti.h"
#include "integration/ComponentiEsterni.h"
#include "integration/ServiziParametri.h"
#include "integration/ServiziSistema.h"
#include "integration/Traduzione.h"
#include "options/Registra.h"
#include "app/DialoghiCornice.h"
#include "app/ServiziProgramma.h"
#include "app/CartellaFont.h"
#include "platform/com/Com.h"
#include "platform/core/FileSystem.h"
#include "platform/core/Hooks.h"
#include "platform/ui/CDocTemplate.h"
#include "platform/ui/CMenu.h"
#include "imaging/editing/Registra.h"
#include "imaging/hide/Registra.h"
#include "platform/ui/DialoghiComuni.h"
#include "platform/gdi/GdiApi.h"
#include "platform/ui/Stampanti.h"
#include "text/entity/RecordTesto.h"
#include "wire/DatiFilo.h"
#include "inlay/Registra.h"
#include "wire/Registra.h"

long& ModoFullEdit = CVantrelDoc::modoFullEdit;

long ModoDaRigaComando(const CString& percorso)
{
    const int a = percorso.Find("@FULLEDIT");
    if (a < 0) return 0;
    return percorso.GetLength() > a + 9 ? 2 : 1;
}

BEGIN_MESSAGE_MAP(CVantrelApp, CWinApp)
    ON_COMMAND(ID_APP_ABOUT, OnAppAbout)
    ON_COMMAND(ID_FILE_OPEN, OnApri)
END_MESSAGE_MAP()

CVantrelApp::CVantrelApp() { ModoFullEdit = 0; }

void CVantrelApp::OnAppAbout()
{
    if (g_pComponentiEsterni) g_pComponentiEsterni->InformazioniSu();
}

// Ctrl+O comes here through the drawing's window: the main window's own open runs it, with the
// drawing preview and the drawings folder, as the menu's does.
void CVantrelApp::OnApri()
{
    // A main window that hands the command back gets the class library's open.
    static bool inoltrato = false;
    if (!m_pMainWnd || inoltrato) {
        CWinApp::OnFileOpen();
        return;
    }
    inoltrato = true;
    m_pMainWnd->SendMessage(WM_COMMAND, ID_FILE_OPEN, 0);
    inoltrato = false;
}

CVantrelApp::~CVantrelApp()
{
    // The components go with the application object.
    if (g_pComponentiEsterni && g_pComponentiEsterni == componenti) {
        ImpostaComponentiTraduzione(nullptr);
        delete g_pComponentiEsterni;
        g_pComponentiEsterni = nullptr;
    }
}

void ImpostaUnitaDaParametri()
{
    const CString unita = g_pComponentiEsterni ? g_pComponentiEsterni->TraduciChiave("01_SYS", "PARAM") : CString();
    ImpostaFattoreUnita(unita == "1" ? 25.4 : 1.0);
}

DWORD CVantrelApp::Adesso() const { return orologio ? orologio() : GetTickCount(); }

CString CVantrelApp::CartellaBackup()
{
    // Private to the user, not the shared temporary folder: other users must not read drawings.
    CString base;
    if (const char* s = std::getenv("XDG_STATE_HOME"); s && *s == '/') base = s;
    else if (const char* h = std::getenv("HOME"); h && *h) base = CString(h) + "/.local/state";
    else base = "/tmp";
    if (base.Right(1) != "/") base += "/";
    std::error_code ec;
    std::filesystem::create_directories(base.GetString(), ec);
    base += "Vantrel/";
    ::mkdir(base.GetString(), 0700);
    ::chmod(base.GetString(), 0700);
    // Whole, however long: a cut path would name a folder outside the private one.
    return base;
}

bool CVantrelApp::ProvaScritturaCartella(const CString& cartella)
{
    if (cartella.IsEmpty()) return false;
    CString c = cartella;
    if (c.Right(1) != "/" && c.Right(1) != "\\") c += "/";
    // A fresh unique name: an existing file of the user is never opened, truncated or deleted.
    char nome[300];
    for (int i = 0; i < 100; ++i) {
        std::snprintf(nome, sizeof nome, "%sdff%08lx%02d.tmp", c.GetString(), static_cast<unsigned long>(GetTickCount()), i);
        FILE* f = std::fopen(nome, "wx");
        if (!f) {
            if (_access(nome, 0) == 0) continue; // taken: try another name
            return false;
        }
        std::fclose(f);
        const bool scrivibile = _access(nome, 6) == 0;
        std::remove(nome);
        return scrivibile;
    }
    return false;
}

std::vector<CString> LibrerieComponenti(const CString& cartellaProgramma)
{
    static const char* const kLibrerie[] = {"libZEVparamset.so", "libPathmorph.so"};
    std::vector<CString> trovate;
    CString c = cartellaProgramma;
    if (!c.IsEmpty() && c.Right(1) != "/") c += "/";
    for (const char* cartella : {"../lib/", "../lib64/", ""})
        for (const char* nome : kLibrerie) {
            const CString percorso = c + cartella + nome;
            bool gia = false;
            for (const CString& t : trovate) gia = gia || t.Right(static_cast<int>(std::strlen(nome))) == nome;
            struct stat s {};
            if (!gia && c.Left(1) == "/" && ::stat(percorso.GetString(), &s) == 0 && S_ISREG(s.st_mode))
                trovate.push_back(percorso);
        }
    return trovate;
}

void RegistraComponentiProgramma()
{
    for (const CString& l : LibrerieComponenti(CartellaDiSistema(CartellaSistema::Programma))) RegistraLibreriaComponente(l);
}

bool CVantrelApp::InstallaStampante(HANDLE& devMode, HANDLE& devNames, const char* dispositivo, const char* driver,
                                    const char* porta)
{
    HANDLE stampante = nullptr;
    CString nome(dispositivo);
    if (!OpenPrinter(const_cast<LPSTR>(nome.GetString()), &stampante, nullptr)) return false;
    const LONG dimensione = DocumentProperties(nullptr, stampante, const_cast<LPSTR>(nome.GetString()), nullptr, nullptr, 0);
    HGLOBAL blocco = dimensione > 0 ? GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, static_cast<SIZE_T>(dimensione)) : nullptr;
    if (!blocco) {
        ClosePrinter(stampante);
        return false;
    }
    auto* dm = static_cast<DEVMODE*>(GlobalLock(blocco));
    const LONG esito = DocumentProperties(nullptr, stampante, const_cast<LPSTR>(nome.GetString()), dm, nullptr, DM_OUT_BUFFER);
    GlobalUnlock(blocco);
    ClosePrinter(stampante);
    if (esito != IDOK) {
        GlobalFree(blocco);
        return false;
    }
    HGLOBAL nomi = CreaBloccoDevNames(driver, dispositivo, porta);
    if (!nomi) {
        GlobalFree(blocco);
        return false;
    }
    const HANDLE invalido = reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-1));
    if (devMode && devMode != invalido) GlobalFree(devMode);
    if (devNames && devNames != invalido) GlobalFree(devNames);
    devMode = blocco;
    devNames = nomi;
    return true;
}

bool CVantrelApp::ImpostaPagina(const char* modulo, short carta, short orientamento)
{
    PRINTDLG pd{};
    pd.lStructSize = sizeof pd;
    if (GetPrinterDeviceDefaults(&pd) && m_hDevMode) {
        if (auto* dm = static_cast<DEVMODE*>(GlobalLock(m_hDevMode))) {
            dm->dmPaperSize = carta;
            dm->dmOrientation = orientamento;
            std::snprintf(dm->dmFormName, sizeof dm->dmFormName, "%s", modulo ? modulo : "");
            dm->dmFields |= DM_PAPERSIZE | DM_ORIENTATION | DM_FORMNAME;
            GlobalUnlock(m_hDevMode);
        }
    }
    return false;
}

bool CVantrelApp::DatiStampante(int& larghezza, int& altezza, CString& modulo, short& carta, int& orientamento)
{
    PRINTDLG pd{};
    pd.lStructSize = sizeof pd;
    if (!GetPrinterDeviceDefaults(&pd)) return false;
    CString driver, dispositivo, porta;
    if (!m_hDevNames || !LeggiDevNames(m_hDevNames, driver, dispositivo, porta)) return false;
    DEVMODE dm{};
    const HANDLE invalido = reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-1));
    const bool conModo = m_hDevMode && m_hDevMode != invalido && LeggiDevMode(m_hDevMode, dm);
    HDC dc = CreateDC(driver, dispositivo, porta, conModo ? &dm : nullptr);
    if (!dc) return false;
    larghezza = GetDeviceCaps(dc, HORZSIZE);
    altezza = GetDeviceCaps(dc, VERTSIZE);
    DeleteDC(dc);
    char nome[CCHFORMNAME + 1] = {};
    std::memcpy(nome, dm.dmFormName, CCHFORMNAME);
    modulo = nome;
    carta = dm.dmPaperSize;
    orientamento = dm.dmOrientation;
    return true;
}

bool CVantrelApp::DimensioniFoglio(int& larghezza, int& altezza, CString& modulo)
{
    short carta = 0;
    int orientamento = 0;
    return DatiStampante(larghezza, altezza, modulo, carta, orientamento);
}

bool CVantrelApp::LeggiConfigurazioneStampante()
{
    const CString nome = GetProfileString("PrinterConfig", "PrinterName", "");
    const CString driver = GetProfileString("PrinterConfig", "Spooler", "");
    const CString porta = GetProfileString("PrinterConfig", "Port", "");
    const auto orientamento = static_cast<short>(GetProfileInt("PrinterConfig", "Orientation", 1));
    const CString modulo = GetProfileString("PrinterConfig", "FormName", "Letter");
    const auto carta = static_cast<short>(GetProfileInt("PrinterConfig", "PaperSize", 1));
    if (nome.IsEmpty() || driver.IsEmpty() || porta.IsEmpty()) return false;
    // A printer that is gone leaves the platform's default in place.
    if (!InstallaStampante(m_hDevMode, m_hDevNames, nome, driver, porta)) return false;
    ImpostaPagina(modulo, carta, orientamento);
    return true;
}

bool CVantrelApp::SalvaConfigurazioneStampante()
{
    const HANDLE invalido = reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-1));
    if (!m_hDevNames || m_hDevNames == invalido) return false;
    CString driver, dispositivo, porta;
    if (!LeggiDevNames(m_hDevNames, driver, dispositivo, porta)) return false;
    DEVMODE dm{};
    const bool conPagina = m_hDevMode && m_hDevMode != invalido && LeggiDevMode(m_hDevMode, dm);
    WriteProfileString("PrinterConfig", "PrinterName", dispositivo);
    WriteProfileString("PrinterConfig", "Spooler", driver);
    WriteProfileString("PrinterConfig", "Port", porta);
    if (conPagina) {
        WriteProfileInt("PrinterConfig", "Orientation", dm.dmOrientation);
        WriteProfileInt("PrinterConfig", "PaperSize", dm.dmPaperSize);
        char modulo[CCHFORMNAME + 1] = {};
        std::memcpy(modulo, dm.dmFormName, CCHFORMNAME);
        WriteProfileString("PrinterConfig", "FormName", modulo);
    }
    return true;
}

void CVantrelApp::ImpostaPercorsoGuida()
{
    CString testi = PercorsoCartella("Testi", true);
    if (!testi.IsEmpty() && testi.Right(1) != "/") testi += "/";
    CString lingua = g_pComponentiEsterni ? g_pComponentiEsterni->LeggiRegistro("1", "Lingua", "", true, true, HKEY_CURRENT_USER)
                                          : CString("1");
    // Only a language number names a folder.
    bool numero = !lingua.IsEmpty();
    for (int i = 0; i < lingua.GetLength(); ++i) numero = numero && lingua[i] >= '0' && lingua[i] <= '9';
    if (!numero) lingua = "1";
    percorsoGuida = testi + lingua + "/Vantrel.hlp";
    if (_access(percorsoGuida, 0) != 0) percorsoGuida = testi + "2/Vantrel.hlp";
    m_pszHelpFilePath = percorsoGuida.GetString();
}

BOOL CVantrelApp::InitInstance()
{
    scrittureRinviate = std::make_unique<CGruppoScrittureRegistro>();
    // The program's own folder, where the outside components, the block types and the size
    // tables are looked for (unset, they were looked for in the working folder).
    ImpostaPercorsoProgramma();
    RegistraComponentiProgramma();
    FinestraInoltroTasti = nullptr;
    TastoDigitizer = 0;
    InizioAttesaBackup = Adesso();
    RipristinoOfferto = false;
    BackupDovuto = false;

    // The integration object: the parameters component and the outside components (each one
    // missing is told by the object itself and the program goes on without it).
    if (!g_pComponentiEsterni) {
        componenti = new (std::nothrow) CComponentiEsterni;
        if (!componenti) return FALSE;
        g_pComponentiEsterni = componenti;
        ImpostaComponentiTraduzione(componenti);
    }
    ImpostaUnitaDaParametri();
    // The registry root without its leading "Software\"; our own name when there is none.
    CString chiave = ChiaveApplicazioneDaRadice(g_pComponentiEsterni->RadReg());
    if (chiave.IsEmpty()) chiave = "Vantrel";
    SetRegistryKey(chiave);
    LeggiConfigurazioneStampante();
    LoadStdProfileSettings(GetProfileInt("", "FileRecenti", 4));
    // The user's separators for what is shown and typed, before a drawing is opened and its
    // labels made; files keep "." whatever they are.
    LeggiSeparatoriLocali();
    ImpostaPercorsoGuida();
    // Texts work out of the box: the program's own stroke fonts unless the user chose a folder.
    ImpostaCartellaFontPredefinita(CartellaDiSistema(CartellaSistema::Programma));

    CCommandLineInfo riga;
    ParseCommandLine(riga);
    ModoFullEdit = ModoDaRigaComando(riga.m_strFileName);
    // One program per user and settings: a plain start hands its drawing to the running one and
    // ends. Full-edit starts never do: their caller waits for this process.
    if (ModoFullEdit == 0 && riga.m_nShellCommand != CCommandLineInfo::FileDDE) {
        std::vector<CString> file;
        if (!riga.m_strFileName.IsEmpty()) {
            char assoluto[4096];
            file.emplace_back(_fullpath(assoluto, riga.m_strFileName, sizeof assoluto) ? assoluto : riga.m_strFileName.GetString());
        }
        if (InviaAIstanza(NomeCanaleIstanza(), RichiestaIstanza(file))) {
            inoltrato = true;
            return FALSE;
        }
    }
    // The start-up picture: not in full-edit mode nor for a shell (DDE) start.
    CFinestraAvvio::AbilitaSplash(ModoFullEdit == 0 && riga.m_nShellCommand != CCommandLineInfo::FileDDE &&
                                  riga.m_bShowSplash);

    // The record readers and builders of the blocks, hatches, dimensions and slabs, the constructions that
    // fill their hooks (after them), the formatted texts and the option dialogs.
    RegistraBlocchi();
    // The dimensions' record readers: drawings, and DXF files converted, hold dimensions.
    RegistraQuote();
    RegistraCostruzioni();
    RegistraTesti();
    RegistraDialoghiOpzioni();
    RegistraDialoghiCornice();
    RegistraServiziProgramma();
    // The drawing and editing commands, before any view can start one.
    RegistraCatalogo();
    RegistraTaglio();
    RegistraOperazioniProfili();
    RegistraFilo();
    RegistraIntarsio();
    RegistraModificaSfondo();
    RegistraPelle();
    // A hide drawing brings the hide toolbar with it.
    if (auto elabora = CVantrelDoc::Apertura().elaboraPelle)
        CVantrelDoc::Apertura().elaboraPelle = [this, elabora](CVantrelDoc& d, const char* percorso) -> BOOL {
            const BOOL fatto = elabora(d, percorso);
            if (fatto)
                if (auto* c = dynamic_cast<CMainFrame*>(m_pMainWnd)) c->MostraBarraPelle();
            return fatto;
        };

    Modello = new CMultiDocTemplate(129, RUNTIME_CLASS(CVantrelDoc), RUNTIME_CLASS(CChildFrame),
                                    RUNTIME_CLASS(CVantrelView));
    AddDocTemplate(Modello);

    auto* cornice = new CMainFrame;
    if (!cornice->LoadFrame(128, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE)) {
        delete cornice;
        AfxMessageBox("ERROR: cannot find international resource for MainFrame", MB_ICONERROR);
        return FALSE;
    }
    m_pMainWnd = cornice;
    CaricaTabelleFilo();
    cornice->DragAcceptFiles();
    svegliaDopo = [this](DWORD ms) { RichiediInattivita(ms); };
    cornice->RicostruisciMenu();
    if (ModoFullEdit == 0)
        canale.Ascolta(NomeCanaleIstanza(), [this](const std::string& dati) {
            std::vector<CString> percorsi;
            // Only a well-formed list of paths, each through the ordinary open.
            if (!LeggiRichiestaIstanza(dati, percorsi)) return;
            for (const CString& p : percorsi) OpenDocumentFile(p);
        });
    // The write probe of the DFF folder, with a fresh unique file.
    DatabaseGestionePresente = CartellaDFFScrivibile = false;
    {
        CartellaDFFScrivibile = ProvaScritturaCartella(LeggiPercorsoDFF());
        if (CartellaDFFScrivibile) {
            CString db = CartellaDBTornex();
            if (!db.IsEmpty() && db.Right(1) != "/") db += "/";
            DatabaseGestionePresente = !db.IsEmpty() && _access(db + "dbtornex.mdb", 6) == 0;
        }
    }

    const CString grandi = GetProfileString("ToolBar", "IconeGrandi", "0");
    if (HMENU menu = cornice->GetMenu()) ::CheckMenuItem(menu, 33028, MF_BYCOMMAND | (grandi == "1" ? MF_CHECKED : MF_UNCHECKED));

    // The frame shows before the drawing opens: what the opening asks (a DXF's import options,
    // a read error) comes over the program's window, not alone on the desktop.
    if (ModoFullEdit == 0) {
        if (CVantrelDoc::affiancaFinestreAllAvvio || !cornice->RipristinaPosizione()) cornice->ShowWindow(SW_SHOWMAXIMIZED);
        cornice->UpdateWindow();
    }
    // A drawing that cannot be opened is reported by the document; the program starts anyway.
    ProcessShellCommand(riga);

    if (ModoFullEdit != 0) cornice->OnPienoVideo();
    else if (CVantrelDoc::affiancaFinestreAllAvvio) cornice->MDITile(MDITILE_VERTICAL);
    CFinestraAvvio::MostraSplash(cornice);
    return TRUE;
}

namespace {
// Constant-initialised, lock-free: the signal handler may touch it at any time.
std::atomic<bool> g_terminazioneRichiesta{false};
static_assert(std::atomic<bool>::is_always_lock_free);
} // namespace

std::atomic<bool>& CVantrelApp::TerminazioneRichiesta() { return g_terminazioneRichiesta; }

void CVantrelApp::FineSessione()
{
    sessioneTerminata = true;
    bool modificati = false;
    for (CDocTemplate* t : Modelli())
        for (POSITION p = t->GetFirstDocPosition(); p;) modificati = t->GetNextDoc(p)->IsModified() || modificati;
    if (modificati) SalvaBackup();
    else sessioneTerminata = false;
    for (CDocTemplate* t : Modelli())
        for (POSITION p = t->GetFirstDocPosition(); p;) t->GetNextDoc(p)->SetModifiedFlag(FALSE);
    m_bEndSession = TRUE;
    if (m_pMainWnd) m_pMainWnd->SendMessage(WM_CLOSE);
}

int CVantrelApp::ExitInstance()
{
    // Only tables this run loaded store their names: a start handed on loaded none.
    ChiudiTabelleFilo();
    canale.Chiudi();
    if (inoltrato) {
        scrittureRinviate.reset();
        return 0;
    }
    // After a session end with unsaved drawings their records stay for the next start.
    if (!sessioneTerminata) RipristinaBackup(false);
    SalvaConfigurazioneStampante();
    const int codice = CWinApp::ExitInstance();
    scrittureRinviate.reset();
    return codice;
}

void CVantrelApp::ScriviDigitizer(double x, double y, int tasto)
{
    std::lock_guard<std::mutex> l(bloccoDigitizer);
    PuntoDigitizerX = x;
    PuntoDigitizerY = y;
    TastoDigitizer = tasto;
}

void CVantrelApp::LeggiDigitizer(double& x, double& y, int& tasto)
{
    std::lock_guard<std::mutex> l(bloccoDigitizer);
    x = PuntoDigitizerX;
    y = PuntoDigitizerY;
    tasto = TastoDigitizer;
}

void CVantrelApp::ImpostaTastoDigitizer(int tasto)
{
    std::lock_guard<std::mutex> l(bloccoDigitizer);
    TastoDigitizer = tasto;
}

BOOL CVantrelApp::ProcessMessageFilter(int code, LPMSG msg)
{
    if (FinestraInoltroTasti && msg && msg->message == WM_KEYDOWN && ::IsWindow(FinestraInoltroTasti->m_hWnd)) {
        bool suo = false;
        for (HWND h = msg->hwnd; h && !suo; h = ::GetParent(h)) suo = h == FinestraInoltroTasti->m_hWnd;
        if (suo) FinestraInoltroTasti->SendMessage(msg->message, msg->wParam, msg->lParam);
    }
    return CWinApp::ProcessMessageFilter(code, msg);
}

BOOL CVantrelApp::OnIdle(LONG lCount)
{
    // What this pass and the messages before it changed in the settings is written when it ends;
    // the next burst is gathered again.
    struct ScriviImpostazioni
    {
        std::unique_ptr<CGruppoScrittureRegistro>& gruppo;
        ~ScriviImpostazioni()
        {
            if (!gruppo) return;
            gruppo.reset();
            gruppo = std::make_unique<CGruppoScrittureRegistro>();
        }
    } scrivi{scrittureRinviate};
    auto* cornice = dynamic_cast<CMainFrame*>(m_pMainWnd);
    if (lCount > 0 && cornice) {
        CGestoreComandi& m = cornice->GestoreComandi;
        if (m.PuntoCursore.Diverso(UltimoCursore)) {
            UltimoCursore = m.PuntoCursore;
            if (m.Vista) m.AggiornaTestoStato();
            CursoreMosso = true;
        }
        if (lCount == 1) {
            cornice->AggiornaBarraTasti();
            // A camera started or stopped by the messages just handled.
            cornice->ControllaDalVivo();
        }
        if (m.Vista && cornice->PuntatoreSullaVista()) m.ValoriCorrenti();
        RipristinaBackup(true);
        switch (GetProfileInt("Backup", "Automatico", 0)) {
        case 1:
            if (BackupDovuto) {
                SalvaBackup();
                BackupDovuto = false;
            }
            break;
        case 2: {
            const DWORD adesso = Adesso();
            if (InizioAttesaBackup > adesso) InizioAttesaBackup = adesso;
            if (lCount == 1 && CursoreMosso) {
                InizioAttesaBackup = adesso;
                IntervalloBackup = static_cast<DWORD>(GetProfileInt("Backup", "Secondi", 5)) * 1000u;
                CursoreMosso = false;
            }
            const DWORD passati = adesso - InizioAttesaBackup;
            if (passati < IntervalloBackup) {
                // Woken by a timer when the wait ends instead of asking for idle time without end.
                if (svegliaDopo) svegliaDopo(IntervalloBackup - passati);
                return CWinApp::OnIdle(lCount);
            }
            SalvaBackup();
            CursoreMosso = false;
            // Until the cursor moves again nothing is pending: the next pass only rewrites records.
            InizioAttesaBackup = adesso;
            break;
        }
        default: break;
        }
    }
    return CWinApp::OnIdle(lCount);
}

void CVantrelApp::SalvaBackup()
{
    const CString cartella = CartellaBackup();
    if (Modelli().empty()) return;
    CDocTemplate* t = Modelli().front();
    unsigned short n = 0;
    char chiave[32];
    POSITION pos = t->GetFirstDocPosition();
    while (pos) {
        auto* doc = dynamic_cast<CVantrelDoc*>(t->GetNextDoc(pos));
        if (!doc || !doc->IsModified()) continue;
        CString file;
        file.Format("%sBackup%i.qdx", cartella.GetString(), static_cast<int>(n));
        std::snprintf(chiave, sizeof chiave, "File%i", static_cast<int>(n));
        WriteProfileString("Backup", chiave, doc->GetPathName());
        std::snprintf(chiave, sizeof chiave, "Name%i", static_cast<int>(n));
        WriteProfileString("Backup", chiave, doc->GetTitle());
        // The record names the file that holds this document.
        std::snprintf(chiave, sizeof chiave, "Copia%i", static_cast<int>(n));
        WriteProfileString("Backup", chiave, file);
        // A document whose number changed has its copy written again under the new number.
        auto it = numeroBackup.find(doc);
        if (it == numeroBackup.end() || it->second != n) doc->copiaModificato = true;
        doc->SalvaCopia(file);
        if (!doc->copiaModificato) numeroBackup[doc] = n;
        ++n;
    }
    std::snprintf(chiave, sizeof chiave, "Name%i", static_cast<int>(n));
    WriteProfileString("Backup", chiave, "");
    // Documents closed since the last backup are forgotten.
    for (auto it = numeroBackup.begin(); it != numeroBackup.end();) {
        bool aperto = false;
        for (POSITION p = t->GetFirstDocPosition(); p && !aperto;) aperto = t->GetNextDoc(p) == it->first;
        it = aperto ? std::next(it) : numeroBackup.erase(it);
    }
}

namespace {
bool StessoFileBackup(const CString& a, const CString& b)
{
    if (a.IsEmpty() || b.IsEmpty()) return false;
    std::error_code e1, e2;
    const auto ca = std::filesystem::weakly_canonical(a.GetString(), e1);
    const auto cb = std::filesystem::weakly_canonical(b.GetString(), e2);
    return !e1 && !e2 && ca == cb;
}
} // namespace

void CVantrelApp::RipristinaBackup(bool chiedi)
{
    if (RipristinoOfferto && chiedi) return;
    RipristinoOfferto = true;
    const CString cartella = CartellaBackup();
    bool chiusi = false, rinuncia = false;
    char chiave[32];
    for (int n = 0;; ++n) {
        std::snprintf(chiave, sizeof chiave, "Name%i", n);
        const CString nome = GetProfileString("Backup", chiave, "");
        if (nome.IsEmpty()) break;
        std::snprintf(chiave, sizeof chiave, "File%i", n);
        const CString percorso = GetProfileString("Backup", chiave, "");
        std::snprintf(chiave, sizeof chiave, "Copia%i", n);
        CString file = GetProfileString("Backup", chiave, "");
        if (file.IsEmpty()) file.Format("%sBackup%i.qdx", cartella.GetString(), n);
        if (chiedi && !rinuncia) {
            CString domanda;
            TraduciFormatta1(domanda, 62804, nome);
            // It is a question: it says so.
            if (!domanda.IsEmpty() && domanda[domanda.GetLength() - 1] != '?') domanda += '?';
            if (AfxMessageBox(domanda, MB_YESNO | MB_ICONQUESTION) == IDYES) {
                if (!chiusi) {
                    // Modified drawings are offered for saving first; Cancel keeps them and restores nothing.
                    if (!SaveAllModified()) rinuncia = true;
                    else {
                        CloseAllDocuments(FALSE);
                        chiusi = true;
                    }
                }
                if (!rinuncia) {
                    if (CDocument* d = OpenDocumentFile(file)) {
                        // A drawing never saved stays without a path, so that Save asks for its
                        // name instead of writing into the backup folder; the backup file does not
                        // join the recent drawings.
                        d->SetPathName(percorso, FALSE);
                        d->SetTitle(nome);
                        d->SetModifiedFlag(TRUE);
                        if (m_pRecentFileList)
                            for (int i = 0; i < m_pRecentFileList->GetSize(); ++i)
                                if (StessoFileBackup((*m_pRecentFileList)[i], file)) {
                                    m_pRecentFileList->Remove(i);
                                    break;
                                }
                    } else {
                        CString messaggio;
                        TraduciFormatta1(messaggio, 62805, file);
                        AfxMessageBox(messaggio);
                    }
                }
            }
        }
        std::snprintf(chiave, sizeof chiave, "Name%i", n);
        WriteProfileString("Backup", chiave, "");
        std::snprintf(chiave, sizeof chiave, "File%i", n);
        WriteProfileString("Backup", chiave, "");
        std::snprintf(chiave, sizeof chiave, "Copia%i", n);
        WriteProfileString("Backup", chiave, "");
    }
}
