// Backups of the running program with an injected clock: both policies, the tick wrap, records
// that name the file holding each drawing, the restore offered once, declining, failures, the
// restore after a run that never reached its shut-down; the folder probe; the frame's timers.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QFile>

#include "app/CMainFrame.h"
#include "app/CVantrelApp.h"
#include "document/CVantrelDoc.h"
#include "document/format/RegistroFormato.h"
#include "entities/CSegmento.h"
#include "platform/core/Hooks.h"
#include "platform/ui/CDocTemplate.h"

CString CartellaTest();

namespace {

struct Programma
{
    std::unique_ptr<CVantrelApp> app = std::make_unique<CVantrelApp>();
    DWORD ora = 1000;
    std::vector<CString> domande;
    int risposta = IDYES;
    GestoreMessaggi prima;
    Programma()
    {
        setenv("XDG_STATE_HOME", (CartellaTest() + "stato").GetString(), 1);
        prima = ImpostaGestoreMessaggi([this](const RichiestaMessaggio& r) {
            domande.push_back(r.testo);
            return (r.tipo & 0xF) == MB_YESNO ? risposta : IDOK;
        });
        app->orologio = [this] { return ora; };
        app->ImpostaArgomenti({});
        EXPECT_TRUE(app->InitInstance());
        // The start-up restore offer has run.
        app->RipristinoOfferto = true;
    }
    ~Programma()
    {
        if (!app) {
            ImpostaGestoreMessaggi(prima);
            return;
        }
        if (auto* f = Cornice()) {
            for (CDocTemplate* t : app->Modelli())
                for (POSITION p = t->GetFirstDocPosition(); p;) t->GetNextDoc(p)->SetModifiedFlag(FALSE);
            f->SendMessage(WM_CLOSE);
            ElaboraMessaggiInCoda();
        }
        app->ExitInstance();
        ImpostaGestoreMessaggi(prima);
    }
    CMainFrame* Cornice() const { return dynamic_cast<CMainFrame*>(app->m_pMainWnd); }
    CVantrelDoc* Nuovo(const char* titolo, bool modificato)
    {
        auto* d = dynamic_cast<CVantrelDoc*>(app->Modello->OpenDocumentFile(nullptr));
        d->SetTitle(titolo);
        if (modificato) d->AggiungiEnte(new CSegmento(CPuntoXYZ(0, 0), CPuntoXYZ(static_cast<double>(std::strlen(titolo)), 1)));
        d->SetModifiedFlag(modificato);
        return d;
    }
    CString Chiave(const char* k) { return app->GetProfileString("Backup", k, ""); }
};

int ContaEnti(CVantrelDoc* d)
{
    int n = 0;
    for (CEnte* e = d->EnteSelezionato(true, 0xFFFF, false, -1); e; e = d->EnteSelezionato(false, 0xFFFF, false, -1)) ++n;
    return n;
}

} // namespace

TEST(Backup, RecordDeiDisegniModificatiERipristino)
{
    Programma p;
    // The program starts with a new drawing; close it to begin from none.
    p.app->CloseAllDocuments(FALSE);
    const int vuoto = ContaEnti(p.Nuovo("vuoto", false));
    p.app->CloseAllDocuments(FALSE);
    CVantrelDoc* a = p.Nuovo("A", true);
    p.Nuovo("fermo", false);
    CVantrelDoc* b = p.Nuovo("BB", true);
    p.app->SalvaBackup();
    EXPECT_EQ(p.Chiave("Name0"), CString("A"));
    EXPECT_EQ(p.Chiave("Name1"), CString("BB"));
    EXPECT_TRUE(p.Chiave("Name2").IsEmpty());
    const CString copiaB = p.Chiave("Copia1");
    EXPECT_TRUE(QFile::exists(copiaB.GetString()));
    // The backup folder is the user's alone.
    struct stat s {};
    ASSERT_EQ(::stat(CVantrelApp::CartellaBackup().GetString(), &s), 0);
    EXPECT_EQ(s.st_mode & 0777, 0700u);

    // A is saved: B becomes number 0 and its copy is written again under that number, so the
    // restore never opens A's drawing under B's name.
    a->SetModifiedFlag(FALSE);
    p.app->SalvaBackup();
    EXPECT_EQ(p.Chiave("Name0"), CString("BB"));
    EXPECT_TRUE(p.Chiave("Name1").IsEmpty());
    (void)b;

    // Restore: asked once per record; Yes reopens the drawing B had, with its title, modified.
    p.app->CloseAllDocuments(FALSE);
    p.app->RipristinoOfferto = false;
    p.domande.clear();
    p.app->RipristinaBackup(true);
    ASSERT_EQ(p.domande.size(), 1u);
    EXPECT_NE(p.domande[0].Find("BB"), -1);
    ASSERT_EQ(p.app->GetOpenDocumentCount(), 1);
    POSITION pos = p.app->Modello->GetFirstDocPosition();
    auto* r = dynamic_cast<CVantrelDoc*>(p.app->Modello->GetNextDoc(pos));
    EXPECT_EQ(CString(r->GetTitle()), CString("BB"));
    EXPECT_TRUE(r->IsModified());
    EXPECT_EQ(ContaEnti(r), vuoto + 1);
    EXPECT_TRUE(p.Chiave("Name0").IsEmpty());
    // BB was never saved: it stays without a path, so Save asks for a name instead of writing
    // into the backup folder, and the backup file is not among the recent drawings.
    EXPECT_TRUE(CString(r->GetPathName()).IsEmpty()) << r->GetPathName();
    for (int i = 0; p.app->m_pRecentFileList && i < p.app->m_pRecentFileList->GetSize(); ++i)
        EXPECT_EQ((*p.app->m_pRecentFileList)[i].Find("Backup"), -1) << (*p.app->m_pRecentFileList)[i].GetString();
    // Offered once per run.
    p.domande.clear();
    p.app->RipristinaBackup(true);
    EXPECT_TRUE(p.domande.empty());
}

TEST(Backup, RifiutoEFileMancante)
{
    Programma p;
    p.app->CloseAllDocuments(FALSE);
    p.Nuovo("uno", true);
    p.Nuovo("due", true);
    p.app->SalvaBackup();
    const CString copia0 = p.Chiave("Copia0");
    const CString copia1 = p.Chiave("Copia1");
    QFile::remove(copia1.GetString());
    p.app->CloseAllDocuments(FALSE);
    p.app->RipristinoOfferto = false;
    p.risposta = IDNO;
    p.domande.clear();
    p.app->RipristinaBackup(true);
    // Declining keeps the file and clears the records.
    EXPECT_EQ(p.domande.size(), 2u);
    // Each asks about its drawing as a question.
    for (const CString& d : p.domande) {
        EXPECT_EQ(d.Find("Recupero il documento '"), 0) << d.GetString();
        EXPECT_EQ(d.Right(2), "'?") << d.GetString();
    }
    EXPECT_TRUE(QFile::exists(copia0.GetString()));
    EXPECT_TRUE(p.Chiave("Name0").IsEmpty());
    EXPECT_EQ(p.app->GetOpenDocumentCount(), 0);

    // A copy that is gone is reported with its file name.
    p.Nuovo("tre", true);
    p.Nuovo("quattro", true);
    p.app->SalvaBackup();
    QFile::remove(p.Chiave("Copia1").GetString());
    p.app->CloseAllDocuments(FALSE);
    p.app->RipristinoOfferto = false;
    p.risposta = IDYES;
    p.domande.clear();
    p.app->RipristinaBackup(true);
    ASSERT_GE(p.domande.size(), 3u);
    EXPECT_NE(p.domande.back().Find("Impossibile aprire il file"), -1);
    EXPECT_EQ(p.app->GetOpenDocumentCount(), 1);
}

// A state folder of any length: the backups go into its private "Vantrel" folder, whole.
TEST(Backup, CartellaLungaNonTagliata)
{
    Programma p;
    CString lunga = CartellaTest() + "stato-lungo";
    while (lunga.GetLength() < 400) lunga += "/cartella-con-un-nome-lungo";
    setenv("XDG_STATE_HOME", lunga.GetString(), 1);
    const CString cartella = CVantrelApp::CartellaBackup();
    EXPECT_EQ(cartella, lunga + "/Vantrel/");
    struct stat s {};
    ASSERT_EQ(::stat(cartella.GetString(), &s), 0);
    EXPECT_EQ(s.st_mode & 0777, 0700u);
    p.app->CloseAllDocuments(FALSE);
    p.Nuovo("lungo", true);
    p.app->SalvaBackup();
    const CString copia = p.Chiave("Copia0");
    EXPECT_EQ(copia.Left(cartella.GetLength()), cartella);
    EXPECT_TRUE(QFile::exists(copia.GetString()));
    setenv("XDG_STATE_HOME", (CartellaTest() + "stato").GetString(), 1);
}

TEST(Backup, RipristinoChiedePrimaDiChiudereUnDisegnoModificato)
{
    Programma p;
    p.app->CloseAllDocuments(FALSE);
    p.Nuovo("salvato", true);
    p.app->SalvaBackup();
    p.app->CloseAllDocuments(FALSE);
    CVantrelDoc* aperto = p.Nuovo("in corso", true);
    p.app->RipristinoOfferto = false;
    // Yes to the restore, then Cancel to saving the open drawing: it stays and nothing is restored.
    int n = 0;
    ImpostaGestoreMessaggi([&](const RichiestaMessaggio& r) {
        ++n;
        return (r.tipo & 0xF) == MB_YESNO ? IDYES : IDCANCEL;
    });
    p.app->RipristinaBackup(true);
    EXPECT_GE(n, 2);
    EXPECT_EQ(p.app->GetOpenDocumentCount(), 1);
    POSITION pos = p.app->Modello->GetFirstDocPosition();
    EXPECT_EQ(p.app->Modello->GetNextDoc(pos), aperto);
}

TEST(Backup, PoliticheConOrologio)
{
    Programma p;
    p.app->CloseAllDocuments(FALSE);
    p.Nuovo("uno", true);
    // Policy 1: nothing until the frame's timer marks the backup due.
    p.app->WriteProfileInt("Backup", "Automatico", 1);
    p.app->OnIdle(1);
    EXPECT_TRUE(p.Chiave("Name0").IsEmpty());
    p.Cornice()->SendMessage(WM_TIMER, 1, 0);
    EXPECT_TRUE(p.app->BackupDovuto);
    p.app->OnIdle(1);
    EXPECT_EQ(p.Chiave("Name0"), CString("uno"));
    EXPECT_FALSE(p.app->BackupDovuto);
    p.app->RipristinaBackup(false);

    // Policy 2: after the cursor rests "Secondi"; the wait asks for no idle time (no spinning).
    p.app->WriteProfileInt("Backup", "Automatico", 2);
    p.app->WriteProfileInt("Backup", "Secondi", 3);
    DWORD sveglia = 0;
    p.app->svegliaDopo = [&](DWORD ms) { sveglia = ms; };
    p.Cornice()->GestoreComandi.PuntoCursore = CPuntoXYZ(5, 5);
    EXPECT_FALSE(p.app->OnIdle(1));
    EXPECT_EQ(sveglia, 3000u);
    p.ora += 2999;
    EXPECT_FALSE(p.app->OnIdle(2));
    EXPECT_EQ(sveglia, 1u);
    EXPECT_TRUE(p.Chiave("Name0").IsEmpty());
    p.ora += 1;
    p.app->OnIdle(2);
    EXPECT_EQ(p.Chiave("Name0"), CString("uno"));
    p.app->RipristinaBackup(false);

    // Tick wrap: a base later than now is pulled back, the wait is at most one interval.
    p.app->InizioAttesaBackup = 0xFFFFFF00u;
    p.ora = 50;
    p.app->OnIdle(2);
    EXPECT_EQ(p.app->InizioAttesaBackup, 50u);
    EXPECT_TRUE(p.Chiave("Name0").IsEmpty());
    p.ora = 50 + 3000;
    p.app->OnIdle(2);
    EXPECT_EQ(p.Chiave("Name0"), CString("uno"));
    p.app->WriteProfileInt("Backup", "Automatico", 0);
}

TEST(Backup, RipristinoDopoUnaFineSenzaChiusura)
{
    CString copia;
    {
        Programma p;
        p.app->CloseAllDocuments(FALSE);
        p.Nuovo("perso", true);
        p.app->SalvaBackup();
        copia = p.Chiave("Copia0");
        // The process dies here: no shut-down, the records stay.
        for (CDocTemplate* t : p.app->Modelli())
            for (POSITION q = t->GetFirstDocPosition(); q;) t->GetNextDoc(q)->SetModifiedFlag(FALSE);
        p.Cornice()->SendMessage(WM_CLOSE);
        ElaboraMessaggiInCoda();
        p.app->m_pMainWnd = nullptr;
        // The run ends without ExitInstance.
        p.app.reset();
    }
    Programma q;
    q.app->RipristinoOfferto = false;
    q.domande.clear();
    q.app->OnIdle(1);
    ASSERT_EQ(q.domande.size(), 1u);
    EXPECT_NE(q.domande[0].Find("perso"), -1);
    EXPECT_TRUE(QFile::exists(copia.GetString()));
}

TEST(Backup, TimerDelBackupInMinuti)
{
    Programma p;
    p.app->WriteProfileInt("Backup", "Automatico", 1);
    p.app->WriteProfileInt("Backup", "Minuti", 10);
    p.Cornice()->ImpostaTimerBackup();
    // Policy 2 is the idle handler's alone: the timer goes.
    p.app->WriteProfileInt("Backup", "Automatico", 2);
    p.Cornice()->ImpostaTimerBackup();
    p.app->WriteProfileInt("Backup", "Automatico", 0);
    // Minutes are minutes: 10 fires every ten minutes; out of the page's range is brought inside.
    EXPECT_EQ(IntervalloTimerBackup(10), 600000u);
    EXPECT_EQ(IntervalloTimerBackup(1), 60000u);
    EXPECT_EQ(IntervalloTimerBackup(0), 60000u);
    EXPECT_EQ(IntervalloTimerBackup(1000), 3600000u);
}

TEST(Avvio, SoloLeLibrerieDelProgrammaSonoRegistrate)
{
    const CString base = CartellaTest() + "installazione/";
    ::mkdir(base.GetString(), 0700);
    ::mkdir((base + "bin").GetString(), 0700);
    ::mkdir((base + "lib").GetString(), 0700);
    for (const char* n : {"lib/libZEVparamset.so", "lib/libZEVaggiunta.so", "lib/libZEV.so", "bin/libPathmorph.so"}) {
        QFile f((base + n).GetString());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const std::vector<CString> l = LibrerieComponenti(base + "bin/");
    ASSERT_EQ(l.size(), 2u);
    EXPECT_EQ(l[0], base + "bin/../lib/libZEVparamset.so");
    EXPECT_EQ(l[1], base + "bin/libPathmorph.so");
    // A relative program folder gives nothing to load.
    EXPECT_TRUE(LibrerieComponenti("bin/").empty());
}

// The started program reads dimensions (records 19 and 20): drawings and converted DXF files hold them.
TEST(Avvio, LeQuoteSiLeggono)
{
    Programma p;
    EXPECT_NE(TrovaLettoreRecord(19), nullptr);
    EXPECT_NE(TrovaLettoreRecord(20), nullptr);
}

TEST(Avvio, StampanteSalvataEGuida)
{
    Programma p;
    // A stored printer without its port is ignored; one that does not exist leaves the default.
    p.app->WriteProfileString("PrinterConfig", "PrinterName", "Plotter");
    p.app->WriteProfileString("PrinterConfig", "Spooler", "winspool");
    p.app->WriteProfileString("PrinterConfig", "Port", "");
    const HANDLE prima = p.app->m_hDevNames;
    EXPECT_FALSE(p.app->LeggiConfigurazioneStampante());
    p.app->WriteProfileString("PrinterConfig", "Port", "LPT1:");
    EXPECT_FALSE(p.app->LeggiConfigurazioneStampante());
    EXPECT_EQ(p.app->m_hDevNames, prima);
    // Without the help file of the user's language the path is language 2's.
    p.app->ImpostaPercorsoGuida();
    EXPECT_EQ(p.app->percorsoGuida.Right(14), CString("/2/Vantrel.hlp"));
    EXPECT_EQ(CString(p.app->m_pszHelpFilePath), p.app->percorsoGuida);
}

TEST(Avvio, ProvaDellaCartellaNonToccaIFileDellUtente)
{
    const CString cartella = CartellaTest() + "dff/";
    ::mkdir(cartella.GetString(), 0700);
    // A user's file of the old probe name is kept whole.
    {
        QFile f((cartella + "dff.dff").GetString());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("dati dell'utente");
    }
    EXPECT_TRUE(CVantrelApp::ProvaScritturaCartella(cartella));
    QFile f((cartella + "dff.dff").GetString());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("dati dell'utente"));
    EXPECT_FALSE(CVantrelApp::ProvaScritturaCartella(CartellaTest() + "manca/"));
    EXPECT_EQ(ModoDaRigaComando("disegno.qdx@FULLEDIT"), 1);
    EXPECT_EQ(ModoDaRigaComando("disegno.qdx@FULLEDITx"), 2);
    EXPECT_EQ(ModoDaRigaComando("disegno.qdx"), 0);
}
