// The application object: start-up (settings, the drawing template, the main frame, the file of
// the command line), idle work (cursor, backups and their restore) and shut-down.
#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "geometry/CPuntoXYZ.h"
#include "platform/istanza/CanaleIstanza.h"
#include "platform/registry/Registry.h"
#include "platform/ui/CWinApp.h"

class CComponentiEsterni;
class CMultiDocTemplate;
class CDocument;

class CVantrelApp : public CWinApp
{
public:
    CVantrelApp();
    ~CVantrelApp() override;
    BOOL InitInstance() override;
    int ExitInstance() override;
    BOOL OnIdle(LONG lCount) override;
    BOOL ProcessMessageFilter(int code, LPMSG lpMsg) override;
    // "? > Informazioni su": the parameters component's About form.
    afx_msg void OnAppAbout();
    afx_msg void OnApri();

    // Backups of the modified drawings and the offer to restore them.
    void SalvaBackup();
    void RipristinaBackup(bool chiedi);
    // Set by SIGTERM (async-signal-safe); the frame ends the session when it sees it.
    static std::atomic<bool>& TerminazioneRichiesta();
    // The session ends without a user to ask: modified drawings go to backups that the next start
    // offers, then the frame closes.
    void FineSessione();
    bool sessioneTerminata = false;
    // The files of this start went to the running program: this one ends without touching its state.
    bool inoltrato = false;
    // The running program's ear for later starts.
    CCanaleIstanza canale;

    // The printer kept in "PrinterConfig": installed at start-up, written back at exit.
    bool LeggiConfigurazioneStampante();
    bool SalvaConfigurazioneStampante();
    bool InstallaStampante(HANDLE& devMode, HANDLE& devNames, const char* dispositivo, const char* driver, const char* porta);
    bool ImpostaPagina(const char* modulo, short carta, short orientamento);
    // The application printer's page in millimetres, its form, paper and orientation; false without
    // a printer.
    bool DatiStampante(int& larghezza, int& altezza, CString& modulo, short& carta, int& orientamento);
    bool DimensioniFoglio(int& larghezza, int& altezza, CString& modulo);
    // The help file of the user's language, else of language 2 (the system viewer shows it).
    void ImpostaPercorsoGuida();
    CString percorsoGuida;

    // The folder of the backup files (with its separator), made private to the user.
    static CString CartellaBackup();
    // The time source of the timed backup (the tick count unless a test sets it).
    std::function<DWORD()> orologio;
    // Policy 2 waits without spinning: an idle pass asked for after the remaining milliseconds.
    std::function<void(DWORD)> svegliaDopo;

    // The one drawing template.
    CMultiDocTemplate* Modello = nullptr;

    DWORD InizioAttesaBackup = 0;
    bool CursoreMosso = false;
    DWORD IntervalloBackup = 5000;
    bool RipristinoOfferto = false;
    double PuntoDigitizerX = 0, PuntoDigitizerY = 0;
    int TastoDigitizer = 0;
    // The tablet reading, written by the reader thread and read by the frame under one lock.
    void ScriviDigitizer(double x, double y, int tasto);
    void LeggiDigitizer(double& x, double& y, int& tasto);
    void ImpostaTastoDigitizer(int tasto);
    bool BackupDovuto = false;
    bool DatabaseGestionePresente = false;
    bool CartellaDFFScrivibile = false;
    CWnd* FinestraInoltroTasti = nullptr;

    // The write probe of the DFF folder: a fresh file of a unique name, never a user's file.
    static bool ProvaScritturaCartella(const CString& cartella);

private:
    DWORD Adesso() const;
    // The backup number each document was last written under.
    std::map<const CDocument*, int> numeroBackup;
    CPuntoXYZ UltimoCursore;
    std::mutex bloccoDigitizer;
    CComponentiEsterni* componenti = nullptr;
    // Settings changed between two idle passes reach the disk once, at the idle pass and before
    // exit, each write atomic and durable: the start's hundreds of values are one write.
    std::unique_ptr<CGruppoScrittureRegistro> scrittureRinviate;

    DECLARE_MESSAGE_MAP()
};

// The program's own component libraries, by a fixed list, that lie in the library folder beside the
// program: only these are ever registered (a library planted there under a similar name is not).
std::vector<CString> LibrerieComponenti(const CString& cartellaProgramma);
// Registers them before the integration object creates the parameters component; a failure is
// left to that object to report (start-up goes on).
void RegistraComponentiProgramma();

// The unit factor from the parameters component: "1" is inches.
void ImpostaUnitaDaParametri();

// The process-wide full-edit mode (0 normal, 1, 2), fixed at start-up.
extern long& ModoFullEdit;
// 1 or 2 from a command-line path with "@FULLEDIT", else 0.
long ModoDaRigaComando(const CString& percorso);
