// The frame's own commands on a running program: blocks handed over by the block dialogs (owned
// and freed on every path), the tablet point, files changed on disk, the bill of blocks, the
// layer editing result and the style lists.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QWidget>

#include <sys/stat.h>
#include <utime.h>

#include "app/CMainFrame.h"
#include "commands/view/CVantrelView.h"
#include "app/CVantrelApp.h"
#include "app/Distinta.h"
#include "app/EditLivelli.h"
#include "app/Instradamento.h"
#include "app/ServiziProgramma.h"
#include "app/Stili.h"
#include "app/TestiCornice.h"
#include "app/FileImmagine.h"
#include "app/CartellaFont.h"
#include "cam/Suola3D.h"
#include "platform/core/detail/QtTesto.h"
#include "platform/ui/DialoghiComuni.h"
#include "commands/catalogue/ServiziCatalogo.h"
#include "entities/CTesto.h"
#include "../integration_outside/DispatchFinto.h"
#include "integration/ComponentiEsterni.h"
#include "integration/ServiziParametri.h"
#include "profiles/CProfilo.h"
#include "profiles/Simulazione.h"
#include "text/dialogs/DialogoImportaTTF.h"
#include "text/fonts/CFileFont.h"
#include "integration/Traduzione.h"
#include "text/dialogs/DialoghiCarattere.h"
#include "text/dialogs/DialogoTesto.h"
#include "text/entity/CTestoDWG.h"
#include "text/entity/GlifiTesto.h"
#include "blocks/CBlocco.h"
#include "blocks/styles/DialogoFileLibreria.h"
#include "commands/catalogue/ServiziCatalogo.h"
#include "commands/digitizer/LetturaDigitizer.h"
#include "document/CIngombro.h"
#include "document/CLivello.h"
#include "document/CVantrelDoc.h"
#include "entities/CArco.h"
#include "entities/CCerchio.h"
#include "entities/CSegmento.h"
#include "options/Parametri.h"
#include "platform/core/Hooks.h"
#include "platform/ui/CComboBox.h"
#include "platform/ui/CDocTemplate.h"
#include "platform/ui/CFileDialog.h"
#include "platform/ui/ProvaDialoghi.h"
#include "support/Messaggi.h"
#include "ui/ModelliDialoghiCondivisi.h"

CString CartellaTest();

namespace {

struct AvvioCornice
{
    std::unique_ptr<CVantrelApp> app = std::make_unique<CVantrelApp>();
    std::vector<CString> messaggi;
    int risposta = IDYES;
    GestoreMessaggi prima;
    explicit AvvioCornice(std::vector<CString> argomenti = {})
    {
        setenv("XDG_STATE_HOME", (CartellaTest() + "stato").GetString(), 1);
        app->ImpostaArgomenti(std::move(argomenti));
        EXPECT_TRUE(app->InitInstance());
        app->RipristinoOfferto = true;
        prima = ImpostaGestoreMessaggi([this](const RichiestaMessaggio& r) {
            messaggi.push_back(r.testo);
            return (r.tipo & 0xF) == MB_YESNO ? risposta : IDOK;
        });
    }
    ~AvvioCornice()
    {
        for (CDocTemplate* t : app->Modelli())
            for (POSITION p = t->GetFirstDocPosition(); p;) t->GetNextDoc(p)->SetModifiedFlag(FALSE);
        if (auto* f = Cornice()) {
            f->SendMessage(WM_CLOSE);
            ElaboraMessaggiInCoda();
        }
        app->ExitInstance();
        ImpostaGestoreMessaggi(prima);
    }
    CMainFrame* Cornice() const { return dynamic_cast<CMainFrame*>(app->m_pMainWnd); }
    CVantrelDoc* Attivo() const
    {
        CMDIChildWnd* f = Cornice()->MDIGetActive();
        return f && f->GetActiveView() ? dynamic_cast<CVantrelDoc*>(f->GetActiveView()->GetDocument()) : nullptr;
    }
};

// A block made of closed squares: each {x, y, side}.
CBlocco* BloccoDiQuadrati(const char* nome, std::initializer_list<std::array<double, 3>> quadrati)
{
    auto* b = new CBlocco(nome, 0, 0);
    for (const auto& q : quadrati) {
        const double x = q[0], y = q[1], l = q[2];
        b->enti.Add(new CSegmento(CPuntoXYZ(x, y), CPuntoXYZ(x + l, y)));
        b->enti.Add(new CSegmento(CPuntoXYZ(x + l, y), CPuntoXYZ(x + l, y + l)));
        b->enti.Add(new CSegmento(CPuntoXYZ(x + l, y + l), CPuntoXYZ(x, y + l)));
        b->enti.Add(new CSegmento(CPuntoXYZ(x, y + l), CPuntoXYZ(x, y)));
    }
    b->Ricalcola();
    return b;
}

int ContaBlocchiTabella(CVantrelDoc* d)
{
    CLivello* t = d->TrovaLivello(-3);
    int n = 0;
    for (INT_PTR i = 0; t && i < t->enti.GetSize(); ++i) n += !t->enti[i]->Cancellato();
    return n;
}

} // namespace

TEST(Distinta, AreeNetteRigheEFileDiRiferimento)
{
    // Nested outlines add and subtract by depth: 1000² − 600² + 200² mm².
    std::unique_ptr<CBlocco> annidato(BloccoDiQuadrati("ANELLO", {{0, 0, 1000}, {200, 200, 600}, {400, 400, 200}}));
    EXPECT_NEAR(AreaNettaBlocco(*annidato), 1000000.0 - 360000.0 + 40000.0, 1e-6);
    // Two separate holes are both subtracted; a block with no closed outline is 0.
    std::unique_ptr<CBlocco> fori(BloccoDiQuadrati("FORI", {{0, 0, 1000}, {100, 100, 100}, {500, 500, 100}}));
    EXPECT_NEAR(AreaNettaBlocco(*fori), 1000000.0 - 20000.0, 1e-6);
    CBlocco aperto("APERTO", 0, 0);
    aperto.enti.Add(new CSegmento(CPuntoXYZ(0, 0), CPuntoXYZ(10, 0)));
    aperto.Ricalcola();
    EXPECT_EQ(AreaNettaBlocco(aperto), 0.0);

    EXPECT_EQ(RigaDistinta("TAVOLO", 1234567), CString("TAVOLO          0000001235\n"));
    EXPECT_EQ(RigaDistinta("NOME_DI_VENTI_CARAT", 0), CString("NOME_DI_VENTI_CA0000000000\n"));

    // The whole file for a drawing: sorted by bytes ("A" before "a"), one line per name.
    AvvioCornice p;
    CVantrelDoc* d = p.Attivo();
    ASSERT_NE(d, nullptr);
    for (CBlocco* b : {BloccoDiQuadrati("a", {{0, 0, 100}}), BloccoDiQuadrati("A", {{0, 0, 2000}}),
                       BloccoDiQuadrati("A", {{0, 0, 5}}), annidato.release()})
        d->AggiungiEnte(b);
    const CString file = CartellaTest() + "distinta.txt";
    p.Cornice()->chiediFileDistinta = [&](const CString& cartella, CString& scelto) {
        EXPECT_NE(cartella.Find("distinte/"), -1);
        scelto = file;
        return true;
    };
    p.Cornice()->SendMessage(WM_COMMAND, 33679, 0);
    QFile f(file.GetString());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("A               0000004000\n"
                                      "ANELLO          0000000680\n"
                                      "a               0000000010\n"));
}

// A bill the disk cannot take whole (a full device: the lines go out only when the file closes)
// is reported, as a file that cannot be opened is; a written one says nothing.
TEST(Distinta, FileNonScrittoInteroEDetto)
{
    if (!QFile::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    AvvioCornice p;
    CVantrelDoc* d = p.Attivo();
    ASSERT_NE(d, nullptr);
    d->AggiungiEnte(BloccoDiQuadrati("PIANO", {{0, 0, 100}}));
    const struct
    {
        CString file;
        bool errore;
    } casi[] = {{"/dev/full", true}, {CartellaTest() + "distinta_intera.txt", false},
                {CartellaTest() + "manca/distinta.txt", true}};
    for (const auto& c : casi) {
        p.messaggi.clear();
        p.Cornice()->chiediFileDistinta = [&](const CString&, CString& scelto) {
            scelto = c.file;
            return true;
        };
        p.Cornice()->SendMessage(WM_COMMAND, 33679, 0);
        ASSERT_EQ(p.messaggi.size(), c.errore ? 1u : 0u) << c.file.GetString();
        if (c.errore) {
            EXPECT_NE(p.messaggi[0].Find("Impossibile"), -1) << p.messaggi[0].GetString();
        }
    }
}

// Salva tutto does not pass over a changed drawing that was never saved: it asks for its name and
// writes it; an unchanged one is left alone.
TEST(ComandiCornice, SalvaTuttoChiedeIlNomeDeiDisegniMaiSalvati)
{
    AvvioCornice p;
    CVantrelDoc* d = p.Attivo();
    ASSERT_NE(d, nullptr);
    ASSERT_TRUE(CString(d->GetPathName()).IsEmpty());
    const CString file = CartellaTest() + "salva_tutto.qdx";
    DialoghiRegistrati dialoghi;
    dialoghi.Registra(IDD_DIALOGO_FILE, [&](CWnd& w) {
        auto& f = dynamic_cast<CFileDialog&>(w);
        f.ScegliFile(file);
        EXPECT_TRUE(f.Conferma());
    });
    d->SetModifiedFlag(FALSE);
    p.Cornice()->SendMessage(WM_COMMAND, 33592, 0);
    EXPECT_TRUE(dialoghi.Aperti().empty());
    d->AggiungiEnte(new CSegmento(CPuntoXYZ(0, 0), CPuntoXYZ(10, 0)));
    d->SetModifiedFlag(TRUE);
    p.Cornice()->SendMessage(WM_COMMAND, 33592, 0);
    ASSERT_EQ(dialoghi.Aperti().size(), 1u);
    EXPECT_TRUE(QFile::exists(file.GetString()));
    EXPECT_EQ(CString(d->GetPathName()), file);
    EXPECT_FALSE(d->IsModified());
}

TEST(ComandiCornice, BlocchiPosseduti)
{
    AvvioCornice p;
    CVantrelDoc* d = p.Attivo();
    ASSERT_NE(d, nullptr);
    // Stored in the block table, then offered again under another case: asked, refused, freed.
    p.Cornice()->SendMessage(WM_COMMAND, 62910, reinterpret_cast<LPARAM>(BloccoDiQuadrati("Staffa", {{0, 0, 10}})));
    EXPECT_EQ(ContaBlocchiTabella(d), 1);
    p.risposta = IDNO;
    p.Cornice()->SendMessage(WM_COMMAND, 62910, reinterpret_cast<LPARAM>(BloccoDiQuadrati("STAFFA", {{0, 0, 20}})));
    ASSERT_EQ(p.messaggi.size(), 1u);
    EXPECT_NE(p.messaggi[0].Find("STAFFA"), -1);
    EXPECT_EQ(ContaBlocchiTabella(d), 1);
    // Yes replaces it, in one undo step.
    p.risposta = IDYES;
    p.Cornice()->SendMessage(WM_COMMAND, 62910, reinterpret_cast<LPARAM>(BloccoDiQuadrati("staffa", {{0, 0, 30}})));
    EXPECT_EQ(ContaBlocchiTabella(d), 1);
    // A block to place goes to the engine's drag list as a copy; the one sent is freed.
    p.Cornice()->SendMessage(WM_COMMAND, 62726, reinterpret_cast<LPARAM>(BloccoDiQuadrati("Pezzo", {{0, 0, 10}})));
    EXPECT_TRUE(p.Cornice()->GestoreComandi.ComandoAttivo(32915));
    EXPECT_EQ(p.Cornice()->GestoreComandi.ListaTrascinamento.GetSize(), 1);
    p.Cornice()->GestoreComandi.RiavviaComando(true);
    p.Cornice()->GestoreComandi.SvuotaTrascinamento();
    // With no drawing open both are freed (the leak checker sees any that is not).
    d->SetModifiedFlag(FALSE);
    d->OnCloseDocument();
    p.Cornice()->SendMessage(WM_COMMAND, 62726, reinterpret_cast<LPARAM>(BloccoDiQuadrati("X", {{0, 0, 1}})));
    p.Cornice()->SendMessage(WM_COMMAND, 62910, reinterpret_cast<LPARAM>(BloccoDiQuadrati("Y", {{0, 0, 1}})));
    p.Cornice()->SendMessage(WM_COMMAND, 62776, reinterpret_cast<LPARAM>(new CString(CartellaTest() + "manca.qdx")));
    EXPECT_EQ(p.Cornice()->MDIGetActive(), nullptr);
}

TEST(ComandiCornice, PuntoDelDigitizer)
{
    AvvioCornice p;
    CMainFrame* f = p.Cornice();
    // No view: the click waits for one.
    CVantrelDoc* d = p.Attivo();
    d->SetModifiedFlag(FALSE);
    d->OnCloseDocument();
    RecordDigitizerApplicazione().Svuota();
    RecordDigitizerApplicazione().Scrivi({12.5, 7.25, '0'});
    f->SendMessage(WM_COMMAND, 1025, 0);
    p.app->OnFileNew();
    ASSERT_NE(p.Attivo(), nullptr);
    f->SendMessage(WM_COMMAND, 1025, 0);
    EXPECT_NEAR(f->GestoreComandi.PuntoCursore.x, 12.5, 1e-9);
    EXPECT_NEAR(f->GestoreComandi.PuntoCursore.y, 7.25, 1e-9);
    double x = 0, y = 0;
    int tasto = 0;
    p.app->LeggiDigitizer(x, y, tasto);
    EXPECT_EQ(tasto, '0');
    // Code 3 restarts the current command from its first step.
    f->GestoreComandi.AvviaComando(32857);
    RecordDigitizerApplicazione().Scrivi({0, 0, '3'});
    f->SendMessage(WM_COMMAND, 1025, 0);
    EXPECT_TRUE(f->GestoreComandi.ComandoAttivo(32857));
}

// Activation: the first activation checks the changed files at once; "SemprePrimoPiano" keeps the
// frame above other windows, but not while it is reduced to an icon.
TEST(ComandiCornice, AttivazioneControllaIFileESemprePrimoPiano)
{
    const CString percorso = CartellaTest() + "attivazione.qdx";
    {
        CVantrelDoc doc;
        doc.OnNewDocument();
        doc.AggiungiEnte(new CSegmento(CPuntoXYZ(0, 0), CPuntoXYZ(10, 0)));
        ASSERT_TRUE(doc.OnSaveDocument(percorso));
    }
    AvvioCornice p({percorso});
    CMainFrame* f = p.Cornice();
    ASSERT_NE(p.Attivo(), nullptr);
    p.app->WriteProfileInt("", "FileCambiati", 1);
    p.app->WriteProfileInt("", "FileCambiatiConferma", 1);
    p.app->WriteProfileInt("", "SemprePrimoPiano", 1);
    {
        CVantrelDoc fuori;
        fuori.OnNewDocument();
        ASSERT_TRUE(fuori.OnSaveDocument(percorso));
        struct utimbuf t {700000, 700000};
        utime(percorso.GetString(), &t);
    }
    p.risposta = IDNO;
    p.messaggi.clear();
    f->SendMessage(WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), 0);
    EXPECT_TRUE(p.messaggi.empty()) << "going to the background checks nothing";
    f->SendMessage(WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, 0), 0);
    ASSERT_EQ(p.messaggi.size(), 1u);
    EXPECT_EQ(p.messaggi[0].Find(percorso), 0);
    QWidget* finestra = f->Widget();
    ASSERT_NE(finestra, nullptr);
    EXPECT_TRUE(finestra->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    f->SendMessage(WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, 1), 0);
    EXPECT_FALSE(finestra->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    p.app->WriteProfileInt("", "SemprePrimoPiano", 0);
    p.app->WriteProfileInt("", "FileCambiati", 0);
}

TEST(ComandiCornice, FileCambiatiFuori)
{
    const CString percorso = CartellaTest() + "cambiato.qdx";
    {
        CVantrelDoc doc;
        doc.OnNewDocument();
        doc.AggiungiEnte(new CSegmento(CPuntoXYZ(0, 0), CPuntoXYZ(10, 0)));
        ASSERT_TRUE(doc.OnSaveDocument(percorso));
    }
    AvvioCornice p({percorso});
    CMainFrame* f = p.Cornice();
    CVantrelDoc* d = p.Attivo();
    ASSERT_NE(d, nullptr);
    p.app->WriteProfileInt("", "FileCambiati", 1);
    p.app->WriteProfileInt("", "FileCambiatiConferma", 1);
    f->ControllaFileCambiati();
    // The drawing's own save is not taken for a change made outside.
    d->AggiungiEnte(new CSegmento(CPuntoXYZ(0, 9), CPuntoXYZ(10, 9)));
    ASSERT_TRUE(d->OnSaveDocument(percorso));
    f->ControllaFileCambiati();
    EXPECT_TRUE(p.messaggi.empty());
    // A change made outside with confirmation wanted: asked once, No keeps the drawing.
    {
        CVantrelDoc fuori;
        fuori.OnNewDocument();
        ASSERT_TRUE(fuori.OnSaveDocument(percorso));
        struct utimbuf t {500000, 500000};
        utime(percorso.GetString(), &t);
    }
    p.risposta = IDNO;
    f->ControllaFileCambiati();
    ASSERT_EQ(p.messaggi.size(), 1u);
    EXPECT_EQ(p.messaggi[0].Find(percorso), 0);
    EXPECT_FALSE(d->IsModified());
    EXPECT_NE(d->EnteSelezionato(true, ENTE_SEGMENTO, false, -1), nullptr);
    f->ControllaFileCambiati();
    EXPECT_EQ(p.messaggi.size(), 1u);
    p.messaggi.clear();
    p.app->WriteProfileInt("", "FileCambiatiConferma", 0);
    auto cambia = [&](const char* contenuto, long secondi) {
        QFile file(percorso.GetString());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contenuto);
        file.close();
        struct utimbuf t {secondi, secondi};
        utime(percorso.GetString(), &t);
    };
    // Unsaved edits: asked even with no confirmation wanted; No keeps them.
    d->AggiungiEnte(new CSegmento(CPuntoXYZ(0, 5), CPuntoXYZ(10, 5)));
    d->SetModifiedFlag(TRUE);
    {
        CVantrelDoc altro;
        altro.OnNewDocument();
        altro.AggiungiEnte(new CCerchio(CPuntoXYZ(0, 0), 3));
        ASSERT_TRUE(altro.OnSaveDocument(percorso));
        struct utimbuf t {1000000, 1000000};
        utime(percorso.GetString(), &t);
    }
    p.risposta = IDNO;
    f->ControllaFileCambiati();
    ASSERT_EQ(p.messaggi.size(), 1u);
    EXPECT_TRUE(d->IsModified());
    // The same change is reported once.
    f->ControllaFileCambiati();
    EXPECT_EQ(p.messaggi.size(), 1u);
    // Without unsaved edits and no confirmation wanted, a change is read at once.
    d->SetModifiedFlag(FALSE);
    {
        CVantrelDoc terzo;
        terzo.OnNewDocument();
        terzo.AggiungiEnte(new CArco(CPuntoXYZ(0, 0), 3, 0, 1));
        terzo.AggiungiEnte(new CArco(CPuntoXYZ(0, 0), 4, 0, 1));
        ASSERT_TRUE(terzo.OnSaveDocument(percorso));
        struct utimbuf t {2000000, 2000000};
        utime(percorso.GetString(), &t);
    }
    p.messaggi.clear();
    f->ControllaFileCambiati();
    EXPECT_TRUE(p.messaggi.empty());
    int archi = 0;
    for (CEnte* e = d->EnteSelezionato(true, 4, false, -1); e; e = d->EnteSelezionato(false, 4, false, -1)) ++archi;
    EXPECT_EQ(archi, 2);
    EXPECT_EQ(CString(d->GetPathName()), percorso);
    // A file that can no longer be read keeps the drawing as it is.
    ASSERT_TRUE(QFile::remove(percorso.GetString()));
    ASSERT_EQ(::mkdir(percorso.GetString(), 0700), 0);
    f->ControllaFileCambiati();
    archi = 0;
    for (CEnte* e = d->EnteSelezionato(true, 4, false, -1); e; e = d->EnteSelezionato(false, 4, false, -1)) ++archi;
    EXPECT_EQ(archi, 2);
    EXPECT_EQ(CString(d->GetPathName()), percorso);
    ::rmdir(percorso.GetString());
    (void)cambia;
}

TEST(ComandiCornice, ModificaDeiLivelli)
{
    AvvioCornice p;
    CVantrelDoc* d = p.Attivo();
    ASSERT_NE(d, nullptr);
    // Without the dialog the command says it is missing.
    DialogoEditLivelli() = nullptr;
    p.Cornice()->SendMessage(WM_COMMAND, 33007, 0);
    EXPECT_EQ(p.messaggi.size(), 1u);

    const int corrente = d->livelloCorrente->numero;
    d->AggiungiEnte(new CSegmento(CPuntoXYZ(0, 0), CPuntoXYZ(1, 1)));
    CLivello* livelloCorrente = d->livelloCorrente;
    CopieLivelli copie = CopieDeiLivelli(*d);
    // Delete the current layer, recolour another, add a new one.
    copie.erase(std::remove_if(copie.begin(), copie.end(), [&](const auto& c) { return c->numero == corrente; }),
                copie.end());
    CLivello* altro = nullptr;
    for (auto& c : copie)
        if (c->numero >= 0 && !altro) altro = c.get();
    ASSERT_NE(altro, nullptr);
    altro->colore = RGB(1, 2, 3);
    altro->flag |= LIVELLO_CAMBIATO;
    copie.push_back(std::make_unique<CLivello>(77, "Nuovo", RGB(9, 9, 9), 1, 0, static_cast<WORD>(LIVELLO_STANDARD | LIVELLO_NUOVO)));
    DialogoEditLivelli() = [&](CVantrelDoc&, CopieLivelli& c, int& scelto) {
        c = std::move(copie);
        scelto = -1;
        return true;
    };
    p.Cornice()->SendMessage(WM_COMMAND, 33007, 0);
    DialogoEditLivelli() = nullptr;
    EXPECT_TRUE(livelloCorrente->Sospeso());
    EXPECT_NE(d->livelloCorrente, livelloCorrente);
    ASSERT_NE(d->TrovaLivello(77), nullptr);
    EXPECT_EQ(d->TrovaLivello(77)->flag & LIVELLO_NUOVO, 0);
    // One undo step brings the deleted layer back with its entity.
    d->Annulla();
    EXPECT_FALSE(livelloCorrente->Sospeso());
    EXPECT_EQ(livelloCorrente->enti.GetSize(), 1);
}

TEST(ComandiCornice, ElencoDegliStili)
{
    const CString cartella = CartellaTest() + "stili_prova/";
    ::mkdir(cartella.GetString(), 0700);
    for (const char* n : {"[blank].lcp", "Uno.lcp", "Due.lcp", "altro.txt"}) {
        QFile f((cartella + n).GetString());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    ElencoStili e = ElencaStili(cartella, "lcp", "Due");
    EXPECT_EQ(e.nomi.size(), 2u);
    EXPECT_EQ(e.corrente, CString("Due"));
    for (const CString& n : e.nomi) EXPECT_NE(n, CString("[blank]"));
    // A current name that is gone chooses the first listed.
    e = ElencaStili(cartella, "lcp", "Sparito");
    EXPECT_EQ(e.scelto, 0);
    EXPECT_EQ(ElencaStili(CartellaTest() + "nessuna/", "lcp", "x").scelto, -1);
}

// "Importa disegno" keeps the imported layers' names: a layer "CUT" numbered 15, as a DXF gives it,
// lands on a layer named "CUT" (it went to the drawing's own layer 15), visible, selectable and
// editable as the file has it (it came with every switch off), one that bears the name already
// takes its entities, and one undo takes back the placement with the layer it made.
TEST(ComandiCornice, ImportaDisegnoTieneINomiDeiLivelli)
{
    const CString sorgente = CartellaTest() + "livello_cut.qdx";
    {
        CVantrelDoc doc;
        doc.OnNewDocument();
        CLivello* cut = doc.TrovaLivello(15);
        if (!cut) {
            cut = new CLivello(15, "CUT", 0, 1, 0, 0);
            doc.livelli.Add(cut);
        }
        cut->nome = "CUT";
        cut->flag = LIVELLO_STANDARD;
        CLivello* comune = doc.TrovaLivello(3);
        if (!comune) {
            comune = new CLivello(3, "Comune", 0, 1, 0, 0);
            doc.livelli.Add(comune);
        }
        comune->nome = "Comune";
        doc.livelloCorrente = cut;
        for (int i = 0; i < 3; ++i) doc.AggiungiEnte(new CSegmento(CPuntoXYZ(0, i), CPuntoXYZ(10, i)));
        doc.livelloCorrente = comune;
        doc.AggiungiEnte(new CSegmento(CPuntoXYZ(0, 5), CPuntoXYZ(10, 5)));
        ASSERT_TRUE(doc.OnSaveDocument(sorgente));
    }
    AvvioCornice p;
    CMainFrame* f = p.Cornice();
    CGestoreComandi& m = f->GestoreComandi;
    CVantrelDoc* d = p.Attivo();
    ASSERT_TRUE(d);
    // The drawing has its own layer 7 named "Comune"; layer 15, when it has one, keeps its name.
    CLivello* comune = d->TrovaLivello(7);
    if (!comune) {
        comune = new CLivello(7, "Comune", 0, 1, 0, 0);
        d->livelli.Add(comune);
    }
    comune->nome = "Comune";
    const CLivello* quindici = d->TrovaLivello(15);
    const CString nomeQuindici = quindici ? quindici->nome : CString();
    const INT_PTR livelliPrima = d->livelli.GetSize();
    f->chiediFileImporta = [&](CString& percorso) {
        percorso = sorgente;
        return true;
    };
    f->SendMessage(WM_COMMAND, 33008, 0);
    ASSERT_TRUE(m.ComandoAttivo(32915));
    CMDIChildWnd* figlia = f->MDIGetActive();
    ASSERT_NE(figlia, nullptr);
    auto* vista = dynamic_cast<CVantrelView*>(figlia->GetActiveView());
    ASSERT_NE(vista, nullptr);
    m.ClicSinistro(vista, CPuntoXYZ(0, 0, 0));
    auto conta = [](const CLivello* l) {
        int n = 0;
        for (INT_PTR i = 0; l && i < l->enti.GetSize(); ++i) n += l->enti[i]->Cancellato() ? 0 : 1;
        return n;
    };
    CLivello* cut = nullptr;
    for (INT_PTR i = 0; i < d->livelli.GetSize(); ++i)
        if (d->livelli[i]->nome == "CUT") cut = d->livelli[i];
    ASSERT_TRUE(cut) << "no layer named CUT";
    EXPECT_TRUE(cut->Modificabile(d->livelloCorrente)) << cut->flag;
    EXPECT_EQ(conta(cut), 3);
    EXPECT_EQ(conta(comune), 1);
    if (quindici) EXPECT_EQ(quindici->nome, nomeQuindici);
    EXPECT_EQ(d->livelli.GetSize(), livelliPrima + 1);
    ASSERT_TRUE(d->Annulla());
    EXPECT_TRUE(cut->Sospeso()) << "the layer made stays after undo";
    EXPECT_EQ(conta(cut), 0);
    EXPECT_EQ(conta(comune), 0);
    m.RiavviaComando(true);
    m.SvuotaTrascinamento();
}

TEST(ComandiCornice, ImportaInterruttoriQuoteEBlocchi)
{
    const CString sorgente = CartellaTest() + "da_importare.qdx";
    {
        CVantrelDoc doc;
        doc.OnNewDocument();
        for (int i = 0; i < 3; ++i) doc.AggiungiEnte(new CSegmento(CPuntoXYZ(0, i), CPuntoXYZ(10, i)));
        ASSERT_TRUE(doc.OnSaveDocument(sorgente));
    }
    AvvioCornice p;
    CMainFrame* f = p.Cornice();
    CGestoreComandi& m = f->GestoreComandi;
    // The other drawing's entities are dragged into place by "Centra".
    f->chiediFileImporta = [&](CString& percorso) {
        percorso = sorgente;
        return true;
    };
    f->SendMessage(WM_COMMAND, 33008, 0);
    EXPECT_TRUE(m.ComandoAttivo(32915));
    EXPECT_EQ(m.ListaTrascinamento.GetSize(), 3);
    EXPECT_EQ(p.app->GetProfileString("", "FileOpenExt", ""), CString("qdx"));
    m.RiavviaComando(true);
    m.SvuotaTrascinamento();
    // Cancelled: nothing.
    f->chiediFileImporta = [](CString&) { return false; };
    f->SendMessage(WM_COMMAND, 33008, 0);
    EXPECT_EQ(m.ListaTrascinamento.GetSize(), 0);

    // Placement modes change, in the engine the dimension commands read, without starting a command.
    const int comando = m.Comando;
    f->SendMessage(WM_COMMAND, 33083, 0);
    EXPECT_EQ(m.AllineamentoQuota, 3);
    EXPECT_EQ(m.ComandoAllineamentoQuota, 33083);
    f->SendMessage(WM_COMMAND, 33082, 0);
    EXPECT_EQ(m.AllineamentoQuota, 4);
    EXPECT_EQ(m.OrtogonaleQuota, 1);
    EXPECT_EQ(m.Comando, comando);
    f->SendMessage(WM_COMMAND, 33090, 0);
    EXPECT_TRUE(m.PiuElementiQuota);
    f->SendMessage(WM_COMMAND, 33091, 0);
    EXPECT_EQ(m.SelezioneElementiQuota, 33091);
    // "Profilo automatico" outside the hatch commands only changes the flag.
    f->SendMessage(WM_COMMAND, 33524, 0);
    EXPECT_TRUE(m.ProfiloApertoCampiture);
    EXPECT_EQ(m.Comando, comando);
    f->SendMessage(WM_COMMAND, 33027, 0);
    EXPECT_TRUE(m.AggiramentoSpigoli);

    // "Crea" of the blocks needs a selection.
    struct Voce : CCmdUI
    {
        BOOL abilitato = TRUE;
        void Enable(BOOL b = TRUE) override { abilitato = b; }
        void SetCheck(int) override {}
    } voce;
    voce.m_nID = 33320;
    voce.DoUpdate(f, FALSE);
    EXPECT_FALSE(voce.abilitato);
    f->SendMessage(WM_COMMAND, 33321, 0);
    EXPECT_TRUE(m.ComandoAttivo(33321));
}

// The dimension, hatch and block commands name themselves in the status text (and their buttons'
// tips): the text before the step's words was empty, ": selezionare ...".
TEST(ComandiCornice, TestoDiStatoDeiComandiDiQuoteCampitureBlocchi)
{
    AvvioCornice p;
    CMainFrame* f = p.Cornice();
    CGestoreComandi& m = f->GestoreComandi;
    const std::pair<UINT, const char*> casi[] = {
        {33072, "Lineare: "},   {33075, "Angolare: "}, {33079, "Seriale: "},
        {33100, "Trasla: "},    {33108, "Modifica testo: "},
        {33512, "Crea - Interni automatici: "}, {33517, "Campitura aperta: "}, {33522, "Elimina profilo: "},
        {33326, "Aggiungi ente: "}, {33328, "Disposizione automatica su ente: "},
    };
    for (const auto& [id, atteso] : casi) {
        f->SendMessage(WM_COMMAND, id, 0);
        ASSERT_TRUE(m.ComandoAttivo(static_cast<int>(id))) << id;
        m.TestoDaAggiornare = true;
        const CString testo = m.TestoStato();
        EXPECT_EQ(testo.Find(atteso), 0) << id << " " << testo.GetString();
        m.AvviaComando(0);
    }
}

TEST(ComandiCornice, ImpostazioniQuotaNelMotoreEBarraSchede)
{
    AvvioCornice p;
    CMainFrame* f = p.Cornice();
    CGestoreComandi& m = f->GestoreComandi;
    // The dimension commands read the engine's settings: the menu sets them there.
    f->SendMessage(WM_COMMAND, 33082, 0);
    EXPECT_EQ(m.AllineamentoQuota, 4);
    EXPECT_EQ(m.ComandoAllineamentoQuota, 33082);
    EXPECT_EQ(m.OrtogonaleQuota, 1);
    f->SendMessage(WM_COMMAND, 33083, 0);
    EXPECT_EQ(m.AllineamentoQuota, 3);
    f->SendMessage(WM_COMMAND, 33091, 0);
    EXPECT_EQ(m.SelezioneElementiQuota, 33091);
    f->SendMessage(WM_COMMAND, 33092, 0);
    EXPECT_EQ(m.SelezioneElementiQuota, 33092);
    const bool piu = m.PiuElementiQuota;
    f->SendMessage(WM_COMMAND, 33090, 0);
    EXPECT_NE(m.PiuElementiQuota, piu);
    {
        DialoghiRegistrati dialoghi;
        dialoghi.RegistraProssimo([](CWnd& w) {
            ImpostaTestoControllo(w, IDC_FORMULA, "30");
            CliccaControllo(w, IDOK);
        });
        f->SendMessage(WM_COMMAND, 33087, 0);
    }
    EXPECT_EQ(m.AllineamentoQuota, 5);
    EXPECT_EQ(m.ComandoAllineamentoQuota, 33087);
    EXPECT_DOUBLE_EQ(m.AngoloQuota, 30);
    // The rectangle command asks the frame for its current tab's tool bar.
    ASSERT_TRUE(OperazioniCatalogo().toolbarSchedaCorrente);
    EXPECT_EQ(OperazioniCatalogo().toolbarSchedaCorrente(), f->ToolbarSchedaCorrente());
}

TEST(ComandiCornice, PulsantiDegliAttributi)
{
    AvvioCornice p;
    CMainFrame* f = p.Cornice();
    CVantrelDoc* d = p.Attivo();
    ASSERT_NE(d, nullptr);
    CLivello* corrente = d->livelloCorrente;
    ASSERT_NE(corrente, nullptr);
    CLivello* altro = nullptr;
    for (INT_PTR i = 0; i < d->livelli.GetSize() && !altro; ++i)
        if (d->livelli[i]->numero >= 0 && d->livelli[i] != corrente && !d->livelli[i]->Sospeso()) altro = d->livelli[i];
    ASSERT_NE(altro, nullptr);
    auto* s = new CSegmento(CPuntoXYZ(0, 0), CPuntoXYZ(10, 0));
    ASSERT_TRUE(d->AggiungiEnteAlLivello(s, altro->numero));
    s->ImpostaColore(RGB(255, 0, 0));
    s->Evidenzia(true);
    d->AggiornaSelezione(false);
    d->annulla.Close();
    const size_t messaggi = p.messaggi.size();
    // "Da selezione": the current layer becomes the entity's and takes its colour.
    f->SendMessage(WM_COMMAND, 33296, 0);
    EXPECT_EQ(p.messaggi.size(), messaggi);
    EXPECT_EQ(d->livelloCorrente, altro);
    EXPECT_EQ(altro->colore, RGB(255, 0, 0));
    // "Modifica attributi": the selection moves to the current layer, in one undo step.
    d->livelloCorrente = corrente;
    s->Evidenzia(true);
    d->AggiornaSelezione(false);
    const int passi = d->annulla.IndiceAnnulla();
    f->SendMessage(WM_COMMAND, 33295, 0);
    EXPECT_EQ(p.messaggi.size(), messaggi);
    EXPECT_EQ(d->annulla.IndiceAnnulla() - passi, 1);
    EXPECT_TRUE(s->Cancellato());
    d->Annulla();
    EXPECT_FALSE(s->Cancellato());
    EXPECT_EQ(s->numeroLivello, altro->numero);
}

TEST(ComandiCornice, CodiceDelleMacchineSuole)
{
    AvvioCornice p;
    CMainFrame* f = p.Cornice();
    int aperture = 0;
    bool ultimo = false;
    DialogoMacchineSuole() = [&](CVantrelDoc&, bool modificabile) {
        ++aperture;
        ultimo = modificabile;
    };
    const struct
    {
        const char* digitato;
        bool modificabile;
    } righe[] = {{"velunrid", true}, {"VELUNRID", false}, {"velunri", false}, {"velunridx", false}, {"", false}};
    for (const auto& r : righe) {
        f->chiediParolaChiave = [&](CString& t) {
            t = r.digitato;
            return true;
        };
        f->SendMessage(WM_COMMAND, 33635, 0);
        EXPECT_EQ(ultimo, r.modificabile) << r.digitato;
    }
    EXPECT_EQ(aperture, 5);
    // The code became a setting at the first use, from the shipped defaults.
    EXPECT_EQ(p.app->GetProfileString("Suole", "CodiceAccesso", ""), CString("velunrid"));
    // Another code in the settings is the one that counts; the typed text is never shown.
    p.app->WriteProfileString("Suole", "CodiceAccesso", "altro");
    f->chiediParolaChiave = [](CString& t) {
        t = "velunrid";
        return true;
    };
    f->SendMessage(WM_COMMAND, 33635, 0);
    EXPECT_FALSE(ultimo);
    for (const CString& m : p.messaggi) EXPECT_EQ(m.Find("velunrid"), -1);
    // Cancelled: the dialog does not open.
    f->chiediParolaChiave = [](CString&) { return false; };
    f->SendMessage(WM_COMMAND, 33635, 0);
    EXPECT_EQ(aperture, 6);
    DialogoMacchineSuole() = nullptr;
    EXPECT_TRUE(CodiceUguale("abc", "abc"));
    EXPECT_FALSE(CodiceUguale("", ""));
}

TEST(ComandiCornice, IconeGrandiERipristinoDelleBarre)
{
    AvvioCornice p;
    CMainFrame* f = p.Cornice();
    ASSERT_EQ(f->Barra(133)->Risorsa(), 133u);
    // As after an upgrade: large icons never shown yet, Principale hidden in the saved layout.
    p.app->WriteProfileString("ToolBar", "PrimaVolta24", "SI");
    f->ShowControlBar(f->Barra(130), FALSE, FALSE);
    f->SalvaStatoBarre("Vantrel24");
    f->SendMessage(WM_COMMAND, 33028, 0);
    EXPECT_EQ(f->Barra(133)->Risorsa(), 258u);
    // The layer bar keeps its own buttons.
    EXPECT_NE(f->BarraLivelli, nullptr);
    EXPECT_EQ(p.app->GetProfileString("ToolBar", "IconeGrandi", ""), CString("1"));
    EXPECT_EQ(p.app->GetProfileString("ToolBar", "PrimaVolta24", ""), CString("NO"));
    // The first switch to large icons shows Standard and Principale.
    EXPECT_TRUE(f->Barra(128)->GetStyle() & WS_VISIBLE);
    EXPECT_TRUE(f->Barra(130)->GetStyle() & WS_VISIBLE);
    f->SendMessage(WM_COMMAND, 33028, 0);
    EXPECT_EQ(f->Barra(133)->Risorsa(), 133u);
    EXPECT_EQ(p.app->GetProfileString("ToolBar", "IconeGrandi", ""), CString("0"));
    // Reset: small icons, the key-hint bar hidden, the default arrangement.
    f->SendMessage(WM_COMMAND, 33028, 0);
    p.risposta = IDYES;
    f->SendMessage(WM_COMMAND, 33419, 0);
    EXPECT_EQ(f->Barra(133)->Risorsa(), 133u);
    EXPECT_EQ(p.app->GetProfileString("ToolBar", "IconeGrandi", ""), CString("0"));
    EXPECT_FALSE(f->BarraTastiVisibile());
    EXPECT_TRUE(f->Barra(132)->GetStyle() & WS_VISIBLE);
}

TEST(ComandiCornice, ApriENuovoDaModello)
{
    const CString modello = CartellaTest() + "modello.qdx";
    {
        CVantrelDoc d;
        d.OnNewDocument();
        d.AggiungiEnte(new CCerchio(CPuntoXYZ(0, 0), 7));
        ASSERT_TRUE(d.OnSaveDocument(modello));
    }
    AvvioCornice p;
    CMainFrame* f = p.Cornice();
    f->chiediFileApri = [&](UINT, CString& percorso) {
        percorso = modello;
        return true;
    };
    const int prima = p.app->GetOpenDocumentCount();
    f->SendMessage(WM_COMMAND, 57601, 0);
    EXPECT_EQ(p.app->GetOpenDocumentCount(), prima + 1);
    EXPECT_EQ(CString(p.Attivo()->GetPathName()), modello);
    // From a model: the content, no name, not modified.
    f->SendMessage(WM_COMMAND, 33763, 0);
    EXPECT_EQ(p.app->GetOpenDocumentCount(), prima + 2);
    CVantrelDoc* nuovo = p.Attivo();
    ASSERT_NE(nuovo, nullptr);
    EXPECT_TRUE(CString(nuovo->GetPathName()).IsEmpty());
    EXPECT_FALSE(nuovo->IsModified());
    int cerchi = 0;
    for (CEnte* e = nuovo->EnteSelezionato(true, 8, false, -1); e; e = nuovo->EnteSelezionato(false, 8, false, -1)) ++cerchi;
    EXPECT_EQ(cerchi, 1);
    EXPECT_EQ(p.app->GetProfileString("", "FileOpenExt", ""), CString("qdx"));
}

// Ctrl+O with a drawing open reaches the frame's own open through the drawing's window: the
// file's folder becomes the drawings folder, where the export then starts.
TEST(ComandiCornice, CtrlODaUnDisegnoApreConLAperturaDellaCornice)
{
    const CString cartella = CartellaTest() + "ctrl_o/";
    QDir().mkpath(InQString(cartella));
    const CString disegno = cartella + "aperto.qdx";
    {
        CVantrelDoc d;
        d.OnNewDocument();
        d.AggiungiEnte(new CCerchio(CPuntoXYZ(0, 0), 7));
        ASSERT_TRUE(d.OnSaveDocument(disegno));
    }
    AvvioCornice p;
    CMainFrame* f = p.Cornice();
    p.app->WriteProfileString("Percorsi", "Disegni", nullptr);
    int chiesto = 0;
    f->chiediFileApri = [&](UINT, CString& percorso) {
        ++chiesto;
        percorso = disegno;
        return true;
    };
    ASSERT_NE(p.Attivo(), nullptr);
    const int prima = p.app->GetOpenDocumentCount();
    f->SendMessage(WM_COMMAND, MAKEWPARAM(57601, 1), 0);
    EXPECT_EQ(chiesto, 1);
    EXPECT_EQ(p.app->GetOpenDocumentCount(), prima + 1);
    EXPECT_EQ(CString(p.Attivo()->GetPathName()), disegno);
    EXPECT_EQ(LeggiPercorso("Disegni"), cartella);
}

// A drawing opened read-only (the write-protection question answered Yes): Save from the menu
// asks for a new name instead of writing over the protected file.
TEST(ComandiCornice, SalvaDiUnDisegnoApertoInSolaLetturaChiedeUnNome)
{
    const CString protetto = CartellaTest() + "protetto_salva.qdx";
    {
        CVantrelDoc d;
        d.OnNewDocument();
        d.AggiungiEnte(new CCerchio(CPuntoXYZ(0, 0), 7));
        ASSERT_TRUE(d.OnSaveDocument(protetto));
    }
    QFile file(InQString(protetto));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray prima = file.readAll();
    file.close();
    ASSERT_EQ(::chmod(protetto, 0444), 0);
    AvvioCornice p;
    CMainFrame* f = p.Cornice();
    f->chiediFileApri = [&](UINT, CString& percorso) {
        percorso = protetto;
        return true;
    };
    f->SendMessage(WM_COMMAND, 57601, 0);
    CVantrelDoc* doc = p.Attivo();
    ASSERT_NE(doc, nullptr);
    ASSERT_TRUE(doc->ApertoSolaLettura());
    doc->AggiungiEnte(new CCerchio(CPuntoXYZ(0, 0), 9));
    DialoghiRegistrati dialoghi;
    int chiesto = 0;
    dialoghi.Registra(IDD_DIALOGO_FILE, [&](CWnd& w) {
        ++chiesto;
        dynamic_cast<CDialog&>(w).EndDialog(IDCANCEL);
    });
    f->SendMessage(WM_COMMAND, 57603, 0);
    EXPECT_EQ(chiesto, 1);
    EXPECT_TRUE(doc->IsModified());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), prima);
    file.close();
    ::chmod(protetto, 0644);
}

TEST(ComandiCornice, StiliDalleLibrerie)
{
    AvvioCornice p;
    CMainFrame* f = p.Cornice();
    // Nothing selected: the library dialog of each kind opens (and is cancelled here). Its
    // template (the empty style written just before) is found wherever the program was started
    // from: no "cannot open" box, and "Aggiungi" is offered.
    DialoghiRegistrati dialoghi;
    MessaggiRegistrati messaggi;
    std::vector<bool> aggiungi;
    const auto guarda = [&](CWnd& w) {
        CWnd* pulsante = w.GetDlgItem(IDC_LIB_AGGIUNGI);
        aggiungi.push_back(pulsante && (pulsante->GetStyle() & WS_VISIBLE));
        static_cast<CDialog&>(w).EndDialog(IDCANCEL);
    };
    dialoghi.Registra(488, guarda);
    dialoghi.Registra(488, guarda);
    f->SendMessage(WM_COMMAND, 33523, 0);
    f->SendMessage(WM_COMMAND, 33109, 0);
    EXPECT_EQ(messaggi.Testi(), std::vector<CString>{});
    EXPECT_EQ(aggiungi, (std::vector<bool>{true, true}));
    ASSERT_EQ(dialoghi.Aperti().size(), 2u);
    EXPECT_EQ(dialoghi.Aperti()[0].risultato, IDCANCEL);
    EXPECT_EQ(dialoghi.Aperti()[0].titolo, CString("Stili campiture"));
    EXPECT_EQ(dialoghi.Aperti()[1].titolo, CString("Stili Quote"));
}

// A drawing asking for its inlay window gets the workbench once, after its view has drawn it; the
// request is cleared first.
TEST(ComandiCornice, RichiestaDellIntarsioAperta)
{
    AvvioCornice p;
    CVantrelDoc* d = p.Attivo();
    ASSERT_NE(d, nullptr);
    auto* pezzo = new CProfilo;
    pezzo->Add(new CSegmento(CPuntoXYZ(0, 0), CPuntoXYZ(100, 0)));
    pezzo->Add(new CSegmento(CPuntoXYZ(100, 0), CPuntoXYZ(100, 100)));
    pezzo->Add(new CSegmento(CPuntoXYZ(100, 100), CPuntoXYZ(0, 0)));
    pezzo->Ricalcola(0.0002);
    d->datiIntarsio.Pezzi.Add(pezzo);
    d->richiestaIntarsio = true;
    DialoghiRegistrati dialoghi; // the workbench ends as cancelled
    POSITION pos = d->GetFirstViewPosition();
    CView* vista = d->GetNextView(pos);
    ASSERT_NE(vista, nullptr);
    vista->Invalidate();
    vista->UpdateWindow();
    ElaboraMessaggiInCoda();
    ASSERT_EQ(dialoghi.Aperti().size(), 1u);
    EXPECT_EQ(dialoghi.Aperti()[0].idModello, 440u);
    EXPECT_FALSE(d->richiestaIntarsio);
    vista->Invalidate();
    vista->UpdateWindow();
    ElaboraMessaggiInCoda();
    EXPECT_EQ(dialoghi.Aperti().size(), 1u);
}

// Each options command opens its dialog from the running frame; Cancel leaves the drawing, the
// engine and the settings it reads as they were.
TEST(ComandiCornice, DialoghiOpzioniAnnullati)
{
    AvvioCornice p;
    CVantrelDoc* d = p.Attivo();
    ASSERT_NE(d, nullptr);
    // Times and costs need a technology layer holding a path.
    if (!d->livelloAttacchi) {
        auto* tecnologia = new CLivello(LIVELLO_ATTACCHI, "Attacchi", 0, 1, 0, LIVELLO_VISIBILE);
        d->livelli.Add(tecnologia);
        d->livelloAttacchi = tecnologia;
    }
    d->livelloAttacchi->Aggiungi(new CSegmento(CPuntoXYZ(0, 0), CPuntoXYZ(100, 0)), true);
    d->SetModifiedFlag(FALSE);
    const INT_PTR livelli = d->livelli.GetSize();
    CLivello* corrente = d->livelloCorrente;
    const bool attacchi = p.Cornice()->GestoreComandi.LivelloAttacchi;
    const CString chiaveAttacchi = p.app->GetProfileString("Attacchi", "LivelloAttacchi", "<assente>");
    const struct
    {
        UINT comando, modello;
    } casi[] = {{33156, 0}, {62831, 706}, {62930, 929}, {33007, 616}, {33024, 236}, {33965, 872}};
    for (const auto& c : casi) {
        SCOPED_TRACE(c.comando);
        DialoghiRegistrati dialoghi; // nobody answers: each dialog ends as cancelled
        p.Cornice()->SendMessage(WM_COMMAND, c.comando, 0);
        ElaboraMessaggiInCoda();
        ASSERT_EQ(dialoghi.Aperti().size(), 1u);
        EXPECT_EQ(dialoghi.Aperti()[0].idModello, c.modello);
        EXPECT_EQ(dialoghi.Aperti()[0].risultato, IDCANCEL);
        EXPECT_FALSE(d->IsModified());
        EXPECT_EQ(d->livelli.GetSize(), livelli);
        EXPECT_EQ(d->livelloCorrente, corrente);
        EXPECT_EQ(p.Cornice()->GestoreComandi.LivelloAttacchi, attacchi);
        EXPECT_EQ(p.app->GetProfileString("Attacchi", "LivelloAttacchi", "<assente>"), chiaveAttacchi);
    }
    EXPECT_TRUE(p.messaggi.empty());
}

// An OK on the options sheet writes the changed key and the engine reads it back at once.
TEST(ComandiCornice, OpzioniConfermateLetteDalMotore)
{
    AvvioCornice p;
    p.app->WriteProfileString("Attacchi", "LivelloAttacchi", "0");
    p.Cornice()->GestoreComandi.LeggiImpostazioniAttacchi();
    ASSERT_FALSE(p.Cornice()->GestoreComandi.LivelloAttacchi);
    DialoghiRegistrati dialoghi;
    dialoghi.Registra(0, [](CWnd& w) {
        auto& f = static_cast<CParametri&>(w);
        f.SetActivePage(7); // "Tecnologia"
        CliccaControllo(*f.GetActivePage(), 1112);
        CliccaControllo(f, IDOK);
    });
    p.Cornice()->SendMessage(WM_COMMAND, 33156, 0);
    ElaboraMessaggiInCoda();
    ASSERT_EQ(dialoghi.Aperti().size(), 1u);
    EXPECT_EQ(dialoghi.Aperti()[0].risultato, IDOK);
    EXPECT_EQ(p.app->GetProfileString("Attacchi", "LivelloAttacchi", ""), "1");
    EXPECT_TRUE(p.Cornice()->GestoreComandi.LivelloAttacchi);
}

// The layer editor confirmed from the frame: a layer holding an entity deleted, another recoloured,
// a new one added; one undo gives back the layers and the entity.
TEST(ComandiCornice, EditLivelliConfermatoEAnnullato)
{
    AvvioCornice p;
    CVantrelDoc* d = p.Attivo();
    ASSERT_NE(d, nullptr);
    auto presenti = [&] {
        int n = 0;
        for (INT_PTR i = 0; i < d->livelli.GetSize(); ++i) n += !d->livelli[i]->Sospeso();
        return n;
    };
    d->AggiungiEnte(new CSegmento(CPuntoXYZ(0, 0), CPuntoXYZ(1, 1)));
    CLivello* eliminato = d->livelloCorrente;
    const int primaDi = presenti();
    CString ricolorato;
    DialoghiRegistrati dialoghi;
    dialoghi.Registra(616, [&](CWnd& w) {
        CliccaControllo(w, 1167); // asks first; the fixture answers Yes
        ricolorato = TestoControllo(w, 1040);
        ScegliVoce(w, 1310, 12); // red
        CliccaControllo(w, 3);   // new layer, a copy of the selected one
        CliccaControllo(w, IDOK);
    });
    p.Cornice()->SendMessage(WM_COMMAND, 33007, 0);
    ElaboraMessaggiInCoda();
    ASSERT_EQ(dialoghi.Aperti().size(), 1u);
    ASSERT_EQ(dialoghi.Aperti()[0].risultato, IDOK);
    EXPECT_TRUE(eliminato->Sospeso());
    EXPECT_NE(d->livelloCorrente, eliminato);
    EXPECT_EQ(presenti(), primaDi);
    EXPECT_TRUE(d->IsModified());
    CLivello* rosso = nullptr;
    for (INT_PTR i = 0; i < d->livelli.GetSize(); ++i)
        if (!d->livelli[i]->Sospeso() && d->livelli[i]->nome == ricolorato && !rosso) rosso = d->livelli[i];
    ASSERT_NE(rosso, nullptr) << ricolorato.GetString();
    EXPECT_EQ(rosso->colore, 0x0000FFu);
    for (INT_PTR i = 0; i < d->livelli.GetSize(); ++i)
        EXPECT_EQ(d->livelli[i]->flag & (LIVELLO_NUOVO | LIVELLO_CAMBIATO), 0) << d->livelli[i]->numero;

    d->Annulla();
    EXPECT_FALSE(eliminato->Sospeso());
    EXPECT_EQ(eliminato->enti.GetSize(), 1);
    EXPECT_EQ(presenti(), primaDi);
}

// The last layer deleted and a new one made in the same session: the new layer takes the deleted
// one's number, and the deleted layer must still go (suspended, its entities with it), once.
TEST(ComandiCornice, EditLivelliNuovoColNumeroDelloEliminato)
{
    CVantrelDoc d;
    d.OnNewDocument();
    d.ImpostaLivelloCorrente(15);
    ASSERT_NE(d.livelloCorrente, nullptr);
    CLivello* vecchio = d.livelloCorrente;
    d.AggiungiEnte(new CSegmento(CPuntoXYZ(0, 0), CPuntoXYZ(1, 1)));
    CopieLivelli copie = CopieDeiLivelli(d);
    copie.erase(std::remove_if(copie.begin(), copie.end(), [](const auto& c) { return c->numero == 15; }), copie.end());
    copie.push_back(std::make_unique<CLivello>(15, "Livello 15", RGB(0, 0, 0), 1, 0,
                                               static_cast<WORD>(LIVELLO_STANDARD | LIVELLO_NUOVO)));
    ApplicaEditLivelli(d, copie, -1);
    EXPECT_TRUE(vecchio->Sospeso());
    int presenti = 0;
    for (INT_PTR i = 0; i < d.livelli.GetSize(); ++i)
        if (!d.livelli[i]->Sospeso() && d.livelli[i]->numero == 15) {
            ++presenti;
            EXPECT_EQ(d.livelli[i]->enti.GetSize(), 0);
        }
    EXPECT_EQ(presenti, 1);
    d.Annulla();
    EXPECT_FALSE(vecchio->Sospeso());
    EXPECT_EQ(vecchio->enti.GetSize(), 1);
}

// The program finds its own stroke fonts: the build's folder beside the program, and the fonts
// setting reaching it at start-up when the user chose none.
TEST(TestiCornice, FontDelProgramma)
{
    const CString bin = CString(VANTREL_CARTELLA_BUILD) + "/bin/";
    EXPECT_FALSE(TrovaFileFont(CartellaFontProgramma(bin), "Quote.f2d").IsEmpty());
    EXPECT_TRUE(CartellaFontProgramma(CartellaTest() + "nessuna/").IsEmpty());
    AvvioCornice p;
    EXPECT_FALSE(TrovaFileFont(LeggiPercorso("Font"), "Quote.f2d").IsEmpty()) << LeggiPercorso("Font").GetString();
    // A folder the user chose stays.
    p.app->WriteProfileString("Percorsi", "Font", CartellaTest());
    EXPECT_FALSE(ImpostaCartellaFontPredefinita(bin));
    EXPECT_EQ(p.app->GetProfileString("Percorsi", "Font", ""), CartellaTest());
    p.app->WriteProfileString("Percorsi", "Font", "");
    EXPECT_TRUE(ImpostaCartellaFontPredefinita(bin) || !TrovaFileFont(LeggiPercorso("Font"), "Quote.f2d").IsEmpty());
}

// 32954 opens the frame's text dialog on a chosen stroke font; each 1027 drags clones of its
// laid-out texts with "Centra", leaving the dialog's own list as it was.
TEST(TestiCornice, TestoDelDialogoTrascinato)
{
    AvvioCornice p;
    CMainFrame* f = p.Cornice();
    CGestoreComandi& m = f->GestoreComandi;
    const CString font = CString(VANTREL_CARTELLA_BUILD) + "/fonts/Quote.f2d";
    auto prima = CDialogoTesto::ScegliFont();
    CDialogoTesto::ScegliFont() = [&](CString& percorso, const CString&, const CString&) {
        percorso = font;
        return true;
    };
    f->SendMessage(WM_COMMAND, 32954, 0);
    CDialogoTesto::ScegliFont() = prima;
    ASSERT_TRUE(f->DialogoTesto && f->DialogoTesto->Creato());
    const INT_PTR disposti = f->DialogoTesto->m_Disposti.GetSize();
    ASSERT_GT(disposti, 0);
    for (int volta = 0; volta < 2; ++volta) {
        f->SendMessage(WM_COMMAND, 1027, 0);
        EXPECT_TRUE(m.ComandoAttivo(32915));
        ASSERT_EQ(m.NumeroTrascinati(), disposti);
        for (INT_PTR i = 0; i < disposti; ++i) EXPECT_NE(m.ListaTrascinamento[i], f->DialogoTesto->m_Disposti[i]);
        EXPECT_EQ(f->DialogoTesto->m_Disposti.GetSize(), disposti);
    }
    m.RiavviaComando(true);
    m.SvuotaTrascinamento();
    // The TrueType import cancelled opens nothing more.
    DialoghiRegistrati dialoghi;
    f->SendMessage(WM_COMMAND, 33294, 0);
    ASSERT_EQ(dialoghi.Aperti().size(), 1u);
    EXPECT_EQ(dialoghi.Aperti()[0].idModello, 305u);
    EXPECT_EQ(m.NumeroTrascinati(), 0);
    EXPECT_TRUE(p.messaggi.empty());
}

// The catalogue's frame hooks are filled by the frame.
TEST(TestiCornice, ServiziDellaCornice)
{
    AvvioCornice p;
    ServiziCatalogo& s = OperazioniCatalogo();
    ASSERT_TRUE(s.modoPienoEdit && s.toolbarSchedaCorrente);
    EXPECT_EQ(s.modoPienoEdit(), 0);
    EXPECT_EQ(s.toolbarSchedaCorrente(), p.Cornice()->ToolbarSchedaCorrente());
}

// Writing a glyph refuses a selection holding other kinds; reading one needs the engraving layer
// and drags the glyph's entities, on that layer when the font is 3-D or the glyph has a second list.
TEST(TestiCornice, CaratteriScrittiELetti)
{
    AvvioCornice p;
    CMainFrame* f = p.Cornice();
    CVantrelDoc* d = p.Attivo();
    ASSERT_NE(d, nullptr);
    CGestoreComandi& m = f->GestoreComandi;
    auto* testo = new CTesto(0, 0, "X", "DejaVu Sans", 400, 0, 5);
    ASSERT_TRUE(d->AggiungiEnte(testo));
    testo->Evidenzia(true);
    {
        DialoghiRegistrati dialoghi;
        f->SendMessage(WM_COMMAND, 33058, 0);
        EXPECT_TRUE(dialoghi.Aperti().empty());
        ASSERT_EQ(p.messaggi.size(), 1u);
        EXPECT_NE(p.messaggi[0].Find("nessuno appartiene al livello prestabilito"), -1) << p.messaggi[0].GetString();
    }
    testo->Evidenzia(false);
    p.messaggi.clear();

    f->DialogoLeggiCarattere = std::make_unique<CDialogoLeggiCarattere>(f);
    f->DialogoLeggiCarattere->m_strFont = CString(VANTREL_CARTELLA_BUILD) + "/fonts/Quote.f2d";
    m.LivelloNavigatore = 57;
    {
        // No engraving layer: the engraving parameters are asked first, and their Cancel ends it.
        DialoghiRegistrati dialoghi;
        f->SendMessage(WM_COMMAND, 33053, 0);
        ASSERT_EQ(dialoghi.Aperti().size(), 1u);
        EXPECT_EQ(dialoghi.Aperti()[0].idModello, 271u);
        EXPECT_TRUE(p.messaggi.empty());
    }
    auto* incisione = new CLivello(57, "Incisione", 0x00FF00, 2, 1,
                                   LIVELLO_VISIBILE | LIVELLO_SELEZIONABILE | LIVELLO_MODIFICABILE);
    d->livelli.Add(incisione);
    {
        DialoghiRegistrati dialoghi;
        dialoghi.Registra(277, [](CWnd& w) { static_cast<CDialog&>(w).EndDialog(IDOK); });
        f->SendMessage(WM_COMMAND, 33053, 0);
        ASSERT_EQ(dialoghi.Aperti().size(), 1u);
    }
    const CDialogoLeggiCarattere& letto = *f->DialogoLeggiCarattere;
    ASSERT_GT(letto.m_Primo.GetSize() + letto.m_Secondo.GetSize(), 0);
    EXPECT_EQ(m.NumeroTrascinati(), letto.m_Primo.GetSize() + letto.m_Secondo.GetSize());
    EXPECT_TRUE(m.ComandoAttivo(32915));
    const bool sulProfilo = letto.m_Secondo.GetSize() > 0 || letto.m_b3D;
    for (INT_PTR i = 0; i < letto.m_Primo.GetSize(); ++i) {
        EXPECT_EQ(m.ListaTrascinamento[i]->marca, sulProfilo ? 57 : -2);
        if (sulProfilo) {
            EXPECT_EQ(m.ListaTrascinamento[i]->colore, 0x00FF00u);
        }
    }
    m.RiavviaComando(true);
    m.SvuotaTrascinamento();
}

// The engraving handlers of the frame: the V-bit parameters set the largest radius and limit the
// current one, a depth never typed stays 0, "Mantiene R" toggles, the element kind reaches the engine.
TEST(IncisioneCornice, ParametriMantieneRElemento)
{
    AvvioCornice p;
    CMainFrame* f = p.Cornice();
    ASSERT_NE(p.Attivo(), nullptr);
    CGestoreComandi& m = f->GestoreComandi;
    EXPECT_FALSE(TraduciStringa(62895).IsEmpty());
    EXPECT_FALSE(TraduciStringa(62896).IsEmpty());
    m.ValoreNavigatore = 3;
    m.LivelloNavigatore = 2;
    {
        DialoghiRegistrati dialoghi;
        dialoghi.Registra(271, [](CWnd& w) {
            CString z;
            w.GetDlgItemText(1005, z);
            EXPECT_EQ(z, "0.000"); // R shown for a depth of 0
            w.SetDlgItemText(1004, "90");
            w.SetDlgItemText(1022, "5");
            w.SetDlgItemText(1005, "2");
            CliccaControllo(w, IDOK);
        });
        ASSERT_TRUE(DialogoParametriIncisione());
        EXPECT_TRUE(DialogoParametriIncisione()());
        ASSERT_EQ(dialoghi.Aperti().size(), 1u);
    }
    EXPECT_DOUBLE_EQ(m.AngoloUtensile, 90);
    EXPECT_DOUBLE_EQ(m.ProfonditaIncisione, 2);
    EXPECT_DOUBLE_EQ(m.ParametroIncisione, 5);
    EXPECT_NEAR(m.MassimoNavigatore, 2, 1e-12);
    EXPECT_NEAR(m.ValoreNavigatore, 2, 1e-12);
    {
        // Cancel changes nothing; through the command id too.
        DialoghiRegistrati dialoghi;
        f->SendMessage(WM_COMMAND, 33064, 0);
        ASSERT_EQ(dialoghi.Aperti().size(), 1u);
        EXPECT_DOUBLE_EQ(m.ParametroIncisione, 5);
    }
    // A depth of 0 shown as R stays 0 after OK unless typed.
    m.ProfonditaIncisione = 0;
    {
        DialoghiRegistrati dialoghi;
        dialoghi.Registra(271, [](CWnd& w) { CliccaControllo(w, IDOK); });
        ASSERT_TRUE(DialogoParametriIncisione());
        EXPECT_TRUE(DialogoParametriIncisione()());
    }
    EXPECT_EQ(m.ProfonditaIncisione, 0);
    EXPECT_FALSE(m.MantieniR);
    f->SendMessage(WM_COMMAND, 33065, 0);
    EXPECT_TRUE(m.MantieniR);
    f->SendMessage(WM_COMMAND, 33065, 0);
    EXPECT_FALSE(m.MantieniR);
    f->SendMessage(WM_COMMAND, 33134, 0);
    EXPECT_EQ(m.ModoNavigatore, 33134);
    f->SendMessage(WM_COMMAND, 33131, 0);
    EXPECT_EQ(m.ModoNavigatore, 33131);
}

// The frame's colour, statistics and times dialogs confirmed: each OK reaches the active drawing
// or the settings.
TEST(ComandiCornice, DialoghiOpzioniConfermati)
{
    AvvioCornice p;
    CVantrelDoc* d = p.Attivo();
    ASSERT_NE(d, nullptr);
    if (!d->livelloAttacchi) {
        auto* tecnologia = new CLivello(LIVELLO_ATTACCHI, "Attacchi", 0, 1, 0, LIVELLO_VISIBILE);
        d->livelli.Add(tecnologia);
        d->livelloAttacchi = tecnologia;
    }
    d->livelloAttacchi->Aggiungi(new CSegmento(CPuntoXYZ(0, 0), CPuntoXYZ(100, 0)), true);
    const CPuntoXYZ q[] = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
    for (int i = 0; i < 4; ++i) d->AggiungiEnte(new CSegmento(q[i], q[(i + 1) % 4]));
    struct Caso
    {
        UINT comando, modello;
        std::function<void(CWnd&)> risposta;
        std::function<void()> verifica;
    };
    const Caso casi[] = {
        {62831, 706, [](CWnd& w) { ImpostaTestoControllo(w, 1018, "3"); },
         [&] { EXPECT_EQ(d->testiDocumento[15], CString("3")); }},
        {62930, 929, [](CWnd& w) { ScegliVoce(w, 1140, 12); },
         [&] { EXPECT_EQ(static_cast<int>(p.app->GetProfileInt("Attacchi", "iColoreRapidi", -1)), 12); }},
        {33024, 236,
         [](CWnd& w) {
             CliccaControllo(w, 4);
             ImpostaTestoControllo(w, 1135, "20");
         },
         [&] { EXPECT_DOUBLE_EQ(d->spessoreMateriale, 20); }},
        {33965, 872, [](CWnd& w) { ImpostaTestoControllo(w, 1010, "250"); },
         [&] { EXPECT_EQ(p.app->GetProfileString("TempiCosti2D", "VelocitaLavoro", ""), CString("250")); }},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.comando);
        d->SetModifiedFlag(FALSE);
        DialoghiRegistrati dialoghi;
        dialoghi.Registra(c.modello, [&](CWnd& w) {
            c.risposta(w);
            CliccaControllo(w, IDOK);
        });
        p.Cornice()->SendMessage(WM_COMMAND, c.comando, 0);
        ElaboraMessaggiInCoda();
        ASSERT_EQ(dialoghi.Aperti().size(), 1u);
        EXPECT_EQ(dialoghi.Aperti()[0].risultato, IDOK);
        c.verifica();
        if (c.comando != 33965) {
            EXPECT_TRUE(d->IsModified());
        }
    }
}

// The tabbed bar's controls on the active drawing: the extents list and its choice, the devices
// list from the acquisition services, the background's transparency levels, the lead-in buttons.
TEST(ComandiCornice, IngombriDispositiviETrasparenza)
{
    AvvioCornice p;
    CMainFrame* f = p.Cornice();
    CVantrelDoc* d = p.Attivo();
    ASSERT_NE(d, nullptr);
    CComboBox combo;
    ASSERT_TRUE(combo.Create(CBS_DROPDOWNLIST | WS_CHILD, CRect(0, 0, 120, 200), f, 5001));
    f->RiempiComboIngombri(&combo);
    EXPECT_EQ(combo.GetCount(), 0);
    EXPECT_FALSE(combo.IsWindowEnabled());
    CIngombro piano, senzaNome;
    piano.nome = "Piano";
    d->ingombri.Add(piano);
    d->ingombri.Add(senzaNome);
    d->ingombroCorrente = 0;
    f->RiempiComboIngombri(&combo);
    ASSERT_EQ(combo.GetCount(), 2);
    CString testo;
    combo.GetLBText(1, testo);
    EXPECT_EQ(testo, TraduciTesto("Ingombro") + " 2");
    EXPECT_EQ(combo.GetCurSel(), 0);
    EXPECT_TRUE(combo.IsWindowEnabled());
    // The list tells its choice to the frame.
    d->SetModifiedFlag(FALSE);
    combo.SetCurSel(1);
    f->SendMessage(WM_COMMAND, MAKEWPARAM(5001, CBN_SELENDOK), reinterpret_cast<LPARAM>(combo.GetSafeHwnd()));
    EXPECT_EQ(d->ingombroCorrente, 0); // another control's id
    f->SendMessage(WM_COMMAND, MAKEWPARAM(33961, CBN_SELENDOK), reinterpret_cast<LPARAM>(combo.GetSafeHwnd()));
    EXPECT_EQ(d->ingombroCorrente, 1);
    EXPECT_TRUE(d->IsModified());

    // Devices: the acquisition part's list (no camera here: the scanner and the file entries);
    // none without it; the remembered one chosen; a drawing acquiring into its background keeps
    // the list disabled.
    const auto elencoAcquisizione = ElencoDispositivi();
    const auto dispositivoAcquisizione = DispositivoDocumento();
    f->RiempiComboDispositivi(&combo);
    ASSERT_GE(combo.GetCount(), 2);
    CString voce;
    combo.GetLBText(0, voce);
    EXPECT_EQ(voce, "Twain");
    ElencoDispositivi() = nullptr;
    DispositivoDocumento() = nullptr;
    f->RiempiComboDispositivi(&combo);
    EXPECT_EQ(combo.GetCount(), 0);
    EXPECT_FALSE(combo.IsWindowEnabled());
    ElencoDispositivi() = [] { return std::vector<CString>{"cam0", "cam1"}; };
    p.app->WriteProfileString("WebCam", "Device", "cam1");
    f->RiempiComboDispositivi(&combo);
    EXPECT_EQ(combo.GetCount(), 2);
    EXPECT_EQ(combo.GetCurSel(), 1);
    EXPECT_TRUE(combo.IsWindowEnabled());
    combo.SetCurSel(0);
    f->SendMessage(WM_COMMAND, MAKEWPARAM(33967, CBN_SELENDOK), reinterpret_cast<LPARAM>(combo.GetSafeHwnd()));
    EXPECT_EQ(p.app->GetProfileString("WebCam", "Device", ""), CString("cam0"));
    CxImageZev& sfondo = d->sfondo.Immagine;
    ASSERT_NE(sfondo.Create(8, 8, 24), nullptr);
    d->sfondo.Presente = true;
    DispositivoDocumento() = [](const CVantrelDoc&) { return CString("cam0"); };
    f->RiempiComboDispositivi(&combo);
    EXPECT_EQ(combo.GetCurSel(), 0);
    EXPECT_FALSE(combo.IsWindowEnabled());
    ElencoDispositivi() = elencoAcquisizione;
    DispositivoDocumento() = dispositivoAcquisizione;

    // Transparency: 5 half, 10 opaque again, 0 nothing.
    f->ImpostaTrasparenzaSfondo(5);
    EXPECT_TRUE(d->sfondo.Trasparente);
    ASSERT_TRUE(sfondo.AlphaIsValid());
    EXPECT_EQ(sfondo.AlphaGet(3, 3), 127);
    f->ImpostaTrasparenzaSfondo(0);
    EXPECT_EQ(d->sfondo.Opacita, 5);
    f->ImpostaTrasparenzaSfondo(10);
    EXPECT_FALSE(d->sfondo.Trasparente);
    EXPECT_FALSE(sfondo.AlphaIsValid());

    // The bar's lead-in buttons follow the engine's number of heads.
    ASSERT_TRUE(CBarraSchede::Servizi().slotAttacchi);
    f->GestoreComandi.NumeroTeste = 3;
    EXPECT_EQ(CBarraSchede::Servizi().slotAttacchi(), 3);
    f->AggiornaPulsantiAttacchi();
    combo.DestroyWindow();
}

// The image file dialog: filter index by extension, the start in the user's pictures folder, the
// last folder and extension remembered; a cancel leaves the path. No printer: no page size.
TEST(ComandiCornice, FileImmagineEFoglio)
{
    const struct
    {
        const char *da, *a;
        int indice;
    } righe[] = {{".bmp", ".BMP", 2}, {".Jpg", ".JPG", 3}, {".tif", ".TIF", 4}, {".png", ".PNG", 5},
                 {".TGA", ".TGA", 6}, {".gif", ".GIF", 7}, {".pcx", ".PCX", 8}, {".mng", ".MNG", 9},
                 {".wmf", ".WMF", 10}, {".jpeg", ".JPG", 3}, {"", ".JPG", 3}};
    for (const auto& r : righe) {
        CString e(r.da);
        EXPECT_EQ(IndiceFiltroImmagine(e), r.indice) << r.da;
        EXPECT_EQ(e, CString(r.a)) << r.da;
    }
    AvvioCornice p;
    const SceltaImmagine prima = ChiediFileImmagine();
    CString cartella, estensione, nome, scelta;
    int indice = 0;
    bool risposta = true;
    ChiediFileImmagine() = [&](bool, const CString&, const CString& c, const CString&, int i, const CString& e,
                               const CString& n, CString& s) {
        cartella = c;
        indice = i;
        estensione = e;
        nome = n;
        s = scelta;
        return risposta;
    };
    p.app->WriteProfileString("OpenSaveBitmap", "Default", "");
    CString percorso;
    scelta = CartellaTest() + "foto/lastra.png";
    ASSERT_TRUE(ScegliFileImmagine(percorso, false));
    EXPECT_EQ(percorso, scelta);
    EXPECT_EQ(p.app->GetProfileString("OpenSaveBitmap", "Estensione", ""), CString(".PNG"));
    EXPECT_EQ(p.app->GetProfileString("OpenSaveBitmap", "Default", ""), CartellaTest() + "foto/");
    // The next empty path starts where the last one ended.
    percorso.Empty();
    risposta = false;
    EXPECT_FALSE(ScegliFileImmagine(percorso, true));
    EXPECT_TRUE(percorso.IsEmpty());
    EXPECT_EQ(cartella, CartellaTest() + "foto/");
    EXPECT_EQ(indice, 3);
    EXPECT_TRUE(nome.IsEmpty());
    percorso = "/tmp/pezzo.tga";
    EXPECT_FALSE(ScegliFileImmagine(percorso, true));
    EXPECT_EQ(percorso, CString("/tmp/pezzo.tga"));
    EXPECT_EQ(indice, 6);
    EXPECT_EQ(nome, CString("pezzo.TGA"));
    ChiediFileImmagine() = prima;

    int larghezza = -1, altezza = -1;
    CString modulo;
    if (!p.app->DimensioniFoglio(larghezza, altezza, modulo)) {
        EXPECT_EQ(larghezza, -1);
    } else {
        EXPECT_GT(larghezza, 0);
    }
}

// The customise dialog of a tool bar asks the frame: the embedded style combos cannot be removed
// or inserted, other buttons can; a reset reloads the resource's buttons; the records are named.
TEST(ComandiCornice, PersonalizzazioneDelleBarre)
{
    AvvioCornice p;
    CMainFrame* f = p.Cornice();
    CBarraStrumenti* campiture = f->Barra(483);
    ASSERT_NE(campiture, nullptr);
    CBarraStrumenti::personalizzata = campiture;
    auto chiedi = [&](UINT codice, int comando, int voce = 0) {
        NMTOOLBAR nm{};
        nm.hdr.hwndFrom = campiture->m_hWnd;
        nm.hdr.code = codice;
        nm.iItem = voce;
        nm.tbButton.idCommand = comando;
        char testo[80] = {};
        nm.pszText = testo;
        nm.cchText = sizeof testo;
        LRESULT r = -1;
        f->OnNotify(0, reinterpret_cast<LPARAM>(&nm), &r);
        return r;
    };
    EXPECT_EQ(chiedi(TBN_QUERYDELETE, 33532), 0);
    EXPECT_EQ(chiedi(TBN_QUERYINSERT, 33532), 0);
    EXPECT_EQ(chiedi(TBN_QUERYDELETE, 33512), 1);
    EXPECT_EQ(chiedi(TBN_BEGINADJUST, 0), 1);
    EXPECT_EQ(chiedi(TBN_TOOLBARCHANGE, 0), 1);
    EXPECT_EQ(chiedi(TBN_GETBUTTONINFO, 0, 0), 1);
    EXPECT_EQ(chiedi(TBN_GETBUTTONINFO, 0, campiture->ContaRegistrati()), 0);
    const int pulsanti = campiture->GetCount();
    campiture->GetToolBarCtrl().DeleteButton(0);
    ASSERT_EQ(campiture->GetCount(), pulsanti - 1);
    EXPECT_EQ(chiedi(TBN_RESET, 0), 1);
    EXPECT_EQ(campiture->GetCount(), pulsanti);
    CBarraStrumenti::personalizzata = nullptr;
    EXPECT_TRUE(p.messaggi.empty());
}

// A parametric figure ready (1028): its segments, arcs and circles dragged on their layers'
// numbers, a missing layer made in the same undo step, its texts taken, its base point kept; with
// "ParametricheInBlocchi" one block. A camera frame (1029) goes to the calibration while it is open.
TEST(ComandiCornice, FiguraParametricaEFotogramma)
{
    AvvioCornice p;
    CMainFrame* f = p.Cornice();
    CVantrelDoc* d = p.Attivo();
    ASSERT_NE(d, nullptr);
    CGestoreComandi& m = f->GestoreComandi;
    // Without the figure's owner nothing happens.
    f->SendMessage(WM_COMMAND, 1028, 0);
    EXPECT_EQ(m.NumeroTrascinati(), 0);

    CVantrelDoc figura;
    figura.OnNewDocument();
    auto* livello = new CLivello(77, "Figura", 0x00FF00, 1, 0, LIVELLO_VISIBILE | LIVELLO_SELEZIONABILE);
    figura.livelli.Add(livello);
    livello->enti.Add(new CSegmento(CPuntoXYZ(0, 0), CPuntoXYZ(10, 0)));
    livello->enti.Add(new CArco(CPuntoXYZ(5, 0), 5, 0, 3.14159));
    livello->enti.Add(new CTesto(0, 0, "no", "DejaVu Sans", 400, 0, 5));
    figura.testiDocumento[3] = "Vite M6";
    FiguraParametricaPronta() = [&] { return FiguraPronta{&figura, true, 5, 5}; };
    f->SendMessage(WM_COMMAND, 1028, 0);
    EXPECT_TRUE(m.ComandoAttivo(32915));
    ASSERT_EQ(m.NumeroTrascinati(), 2);
    EXPECT_EQ(m.ListaTrascinamento[0]->marca, 77);
    EXPECT_EQ(d->testiDocumento[3], CString("Vite M6"));
    ASSERT_NE(d->TrovaLivello(77), nullptr);
    EXPECT_EQ(d->TrovaLivello(77)->flag, 0x8B);
    EXPECT_DOUBLE_EQ(m.BaseTrascinamento.x, 5);
    m.RiavviaComando(true);
    m.SvuotaTrascinamento();
    d->Annulla();
    EXPECT_EQ(d->TrovaLivello(77), nullptr);

    p.app->WriteProfileInt("", "ParametricheInBlocchi", 1);
    f->SendMessage(WM_COMMAND, 1028, 0);
    ASSERT_EQ(m.NumeroTrascinati(), 1);
    auto* blocco = dynamic_cast<CBlocco*>(m.ListaTrascinamento[0]);
    ASSERT_NE(blocco, nullptr);
    EXPECT_EQ(blocco->enti.GetSize(), 2);
    m.RiavviaComando(true);
    m.SvuotaTrascinamento();
    p.app->WriteProfileInt("", "ParametricheInBlocchi", 0);
    FiguraParametricaPronta() = nullptr;

    int calibrazione = 0, sfondo = 0;
    FotogrammaCalibrazione() = [&] { ++calibrazione; };
    AcquisisciSfondoDocumento() = [&](CVantrelDoc&) { return ++sfondo > 0; };
    f->CalibrazioneAperta = true;
    f->SendMessage(WM_COMMAND, 1029, 0);
    f->CalibrazioneAperta = false;
    f->SendMessage(WM_COMMAND, 1029, 0);
    EXPECT_EQ(calibrazione, 1);
    EXPECT_EQ(sfondo, 1);
    FotogrammaCalibrazione() = nullptr;
    AcquisisciSfondoDocumento() = nullptr;
    EXPECT_TRUE(p.messaggi.empty());
}

// Writing a glyph: the selection on the engraving layer is its first list, the rest its second,
// lent to the dialog only while it runs.
TEST(TestiCornice, CarattereScrittoDallaSelezione)
{
    AvvioCornice p;
    CMainFrame* f = p.Cornice();
    CVantrelDoc* d = p.Attivo();
    ASSERT_NE(d, nullptr);
    f->GestoreComandi.LivelloNavigatore = d->livelloCorrente->numero;
    auto* segmento = new CSegmento(CPuntoXYZ(0, 0), CPuntoXYZ(0.5, 0.8));
    ASSERT_TRUE(d->AggiungiEnte(segmento));
    segmento->Evidenzia(true);
    f->DialogoScriviCarattere = std::make_unique<CDialogoScriviCarattere>(f);
    f->DialogoScriviCarattere->m_strFont = CartellaTest() + "scritto.f2d";
    INT_PTR primo = -1, secondo = -1;
    {
        DialoghiRegistrati dialoghi;
        dialoghi.Registra(275, [&](CWnd& w) {
            auto& dlg = static_cast<CDialogoScriviCarattere&>(w);
            primo = dlg.m_Primo.GetSize();
            secondo = dlg.m_Secondo.GetSize();
            dlg.EndDialog(IDCANCEL);
        });
        f->SendMessage(WM_COMMAND, 33058, 0);
        ASSERT_EQ(dialoghi.Aperti().size(), 1u);
    }
    EXPECT_EQ(primo, 1);
    EXPECT_EQ(secondo, 0);
    EXPECT_EQ(f->DialogoScriviCarattere->m_Primo.GetSize(), 0);
    EXPECT_FALSE(segmento->Cancellato());
    EXPECT_TRUE(p.messaggi.empty());
}

// Tool tips and prompts come translated from the string table; 33924 says what it does while the
// materials acquisition is off.
TEST(TestiCornice, SuggerimentiTradotti)
{
    AvvioCornice avvio;
    CString prompt, tip;
    TestiSuggerimento(33924, false, prompt, tip);
    EXPECT_EQ(prompt, TraduciTesto("Salva la vista in formato BITMAP"));
    EXPECT_EQ(tip, prompt);
    TestiSuggerimento(33924, true, prompt, tip);
    CString attesoPrompt, attesoTip;
    DividiPromptSuggerimento(TraduciStringa(33924), attesoPrompt, attesoTip);
    EXPECT_EQ(prompt, attesoPrompt);
    EXPECT_EQ(tip, SuggerimentoTagliato(attesoTip));
    TestiSuggerimento(32934, false, prompt, tip);
    EXPECT_EQ(tip, TraduciTesto("Linee"));
    EXPECT_FALSE(prompt.IsEmpty());
    // An id without a string: empty texts.
    TestiSuggerimento(65000, false, prompt, tip);
    EXPECT_TRUE(prompt.IsEmpty() && tip.IsEmpty());
}

// The lead-in bar (32950) shows as many head buttons as the engine has heads.
TEST(ComandiCornice, BarraAttacchi)
{
    AvvioCornice p;
    CMainFrame* f = p.Cornice();
    CBarraStrumenti* attacchi = f->Barra(365);
    ASSERT_NE(attacchi, nullptr);
    f->MoveWindow(0, 0, 1280, 800);
    ElaboraMessaggiInCoda();
    const bool prima = attacchi->IsWindowVisible() != FALSE;
    f->GestoreComandi.NumeroTeste = 2;
    f->SendMessage(WM_COMMAND, 32950, 0);
    EXPECT_NE(attacchi->IsWindowVisible() != FALSE, prima);
    // Shown, every button is on screen: a row too full for it gives it a row of its own.
    if (attacchi->IsWindowVisible()) {
        ElaboraMessaggiInCoda();
        CRect r;
        attacchi->GetWindowRect(&r);
        EXPECT_GE(r.Width(), attacchi->CalcFixedLayout(FALSE, TRUE).cx);
        for (UINT id : {33869u, 33870u, 34004u}) EXPECT_GE(attacchi->CommandToIndex(id), 0) << id;
    }
    EXPECT_FALSE(attacchi->GetToolBarCtrl().IsButtonHidden(33733));
    EXPECT_TRUE(attacchi->GetToolBarCtrl().IsButtonHidden(33734));
    EXPECT_TRUE(attacchi->GetToolBarCtrl().IsButtonHidden(33737));
    f->GestoreComandi.NumeroTeste = 6;
    f->AggiornaPulsantiAttacchi();
    EXPECT_FALSE(attacchi->GetToolBarCtrl().IsButtonHidden(33737));
    // Its caption, and its entry in both menus' bar lists.
    CString didascalia;
    attacchi->GetWindowText(didascalia);
    EXPECT_EQ(didascalia, "Attacchi");
    for (UINT risorsa : {128u, 129u}) {
        CMenu menu;
        ASSERT_TRUE(menu.LoadMenu(risorsa));
        CString voce;
        menu.GetMenuString(32950, voce, MF_BYCOMMAND);
        EXPECT_EQ(voce, "Attacchi") << risorsa;
    }
}

// A drawing from the management program hands its slab's sizes to the management component after
// each write; without the component nothing is sent and nothing is said.
TEST(ComandiCornice, DatiLastraAlGestionale)
{
    AvvioCornice p;
    CVantrelDoc* d = p.Attivo();
    ASSERT_NE(d, nullptr);
    ASSERT_NE(g_pComponentiEsterni, nullptr);
    CIngombro max;
    max.nome = "Max";
    max.rettangolo = CQuadrotto(0, 0, 300, 200);
    d->ingombri.Add(max);
    CIngombro min;
    min.nome = "Min";
    min.rettangolo = CQuadrotto(10, 10, 110, 60);
    d->ingombri.Add(min);
    d->spessoreMateriale = 20;
    d->percorsoGestionale = "C:\\Lastre\\L1.qdx";
    const CString file = CartellaTest() + "gestionale.qdx";
    ASSERT_TRUE(d->ScriviDisegno(file, 0xFFFF, true));
    EXPECT_TRUE(p.messaggi.empty());

    CDispatchFinto gestionale;
    gestionale.Proprieta("Ico_Area")
        .Proprieta("cMM_Spessore")
        .Proprieta("Ico_QuadrottoMinimo_X")
        .Proprieta("Ico_QuadrottoMinimo_Y")
        .Proprieta("Tra_Area")
        .Proprieta("P_Vantrel_FileAcquisizione", CVariant::Testo("acq.qdx"))
        .Metodo("Gestione_AcquisizioneMateriali");
    CComponentiEsterni& c = *g_pComponentiEsterni;
    c.m_pDispTornex = &gestionale;
    c.m_bTornex = true;
    const bool scritto = d->ScriviDisegno(file, 0xFFFF, true);
    c.m_pDispTornex = nullptr;
    c.m_bTornex = false;
    ASSERT_TRUE(scritto);
    const std::vector<CString> attese = {
        "put Ico_Area=R8:60000", "put cMM_Spessore=R8:20", "put Ico_QuadrottoMinimo_X=R8:100",
        "put Ico_QuadrottoMinimo_Y=R8:50", "put Tra_Area=R8:5000",
        "call Gestione_AcquisizioneMateriali(BSTR:\"\",BSTR:\"C:\\Lastre\\L1.qdx\",R8:300,R8:200)",
        "get P_Vantrel_FileAcquisizione", "get cMM_Spessore"};
    EXPECT_EQ(gestionale.Registro(), attese);
    EXPECT_EQ(d->spessoreMateriale, 20);
    EXPECT_TRUE(p.messaggi.empty());
}

// The acquisition's state and stop, and the hide tracer, reach the drawing's closing and saving
// through the program's slots; the camera parameters stop every drawing's acquisition first.
TEST(ComandiCornice, AcquisizioneEPelleDelDocumento)
{
    AvvioCornice p;
    CVantrelDoc* d = p.Attivo();
    ASSERT_NE(d, nullptr);
    EXPECT_FALSE(d->AcquisizioneAttiva());
    int stato = 2, fermate = 0, salvati = 0;
    StatoAcquisizioneDocumento() = [&](CVantrelDoc&) { return stato; };
    FermaAcquisizioneDocumento() = [&](CVantrelDoc&) {
        ++fermate;
        stato = 0;
    };
    EXPECT_TRUE(d->AcquisizioneAttiva());
    // The live-picture timer runs only while a camera runs.
    EXPECT_FALSE(p.Cornice()->TimerDalVivo);
    p.Cornice()->ControllaDalVivo();
    EXPECT_TRUE(p.Cornice()->TimerDalVivo);
    {
        // Then its configuration dialog 891 on the drawing (cancelled here).
        DialoghiRegistrati dialoghi;
        int configurazioni = 0;
        dialoghi.Registra(891, [&](CWnd& w) {
            ++configurazioni;
            EXPECT_EQ(fermate, 1);
            CliccaControllo(w, IDCANCEL);
        });
        p.Cornice()->SendMessage(WM_COMMAND, 33940, 0);
        EXPECT_EQ(configurazioni, 1);
    }
    EXPECT_EQ(fermate, 1);
    EXPECT_TRUE(p.messaggi.empty());
    EXPECT_FALSE(d->AcquisizioneAttiva());
    p.Cornice()->RinfrescaDalVivo();
    EXPECT_FALSE(p.Cornice()->TimerDalVivo);

    // While the hide tracer runs, the closing question is its own: it saves its traced points.
    TracciaturaPelle().attiva = [](CVantrelDoc&) { return true; };
    TracciaturaPelle().salvaPunti = [&](CVantrelDoc&, bool) {
        ++salvati;
        return true;
    };
    d->SetModifiedFlag(TRUE);
    EXPECT_TRUE(d->SaveModified());
    EXPECT_EQ(salvati, 1);
    TracciaturaPelle() = {};

    // A paused acquisition is stopped with its drawing.
    stato = 1;
    d->SetModifiedFlag(FALSE);
    d->OnCloseDocument();
    EXPECT_EQ(fermate, 2);
    StatoAcquisizioneDocumento() = nullptr;
    FermaAcquisizioneDocumento() = nullptr;
}

// 33853 lays the other face of the lead-in groups on the checks layer; the cut simulation runs at
// once in the engine's view with its keys on the key-hint bar, leaving the running command.
TEST(ComandiCornice, Simulazioni)
{
    AvvioCornice p;
    CMainFrame* f = p.Cornice();
    CVantrelDoc* d = p.Attivo();
    ASSERT_NE(d, nullptr);
    ASSERT_TRUE(d->livelloAttacchi && d->livelloVerifiche);
    d->spessoreMateriale = 20;
    auto aggiungi = [&](CEnte* e) {
        e->numeroLivello = LIVELLO_ATTACCHI;
        e->geometria.ImpostaZEstremi(5, 5);
        ASSERT_TRUE(d->livelloAttacchi->Aggiungi(e, true));
    };
    auto* entrata = new CSegmento(-5, 0, 0, 0, 0, 0);
    entrata->ImpostaAttributoIntero(-15, 1);
    aggiungi(entrata);
    const double x[5] = {0, 10, 10, 0, 0}, y[5] = {0, 0, 10, 10, 0};
    for (int i = 0; i < 4; ++i) aggiungi(new CSegmento(x[i], y[i], 0, x[i + 1], y[i + 1], 0));
    auto provvisori = [&] {
        int n = 0;
        for (INT_PTR i = 0; i < d->livelloVerifiche->enti.GetSize(); ++i)
            if (!d->livelloVerifiche->enti[i]->Cancellato()) ++n;
        return n;
    };
    ASSERT_EQ(provvisori(), 0);
    f->SendMessage(WM_COMMAND, 33853, 0);
    EXPECT_EQ(provvisori(), 5);
    EXPECT_TRUE(p.messaggi.empty());

    CGestoreComandi& m = f->GestoreComandi;
    const int comando = m.Comando;
    ImpostaVelocitaSimulazione(1000);
    f->SendMessage(WM_COMMAND, 33400, 0);
    EXPECT_EQ(f->BarraTasti.Modo(), 33400);
    EXPECT_EQ(m.Comando, comando);
    EXPECT_TRUE(p.messaggi.empty());
    ImpostaVelocitaSimulazione(1);
}

// After the cut simulation the status bar shows the running command's prompt again: the
// simulation's own text was cleared at its end and nothing put the prompt back.
TEST(ComandiCornice, DopoLaSimulazioneIlTestoDelComando)
{
    AvvioCornice p;
    CMainFrame* f = p.Cornice();
    CVantrelDoc* d = p.Attivo();
    ASSERT_NE(d, nullptr);
    auto* s = new CSegmento(0, 0, 0, 10, 0, 0);
    ASSERT_TRUE(d->AggiungiEnte(s));
    CGestoreComandi& m = f->GestoreComandi;
    f->SendMessage(WM_COMMAND, 33072, 0);
    ASSERT_TRUE(m.ComandoAttivo(33072));
    m.TestoStato();
    ASSERT_FALSE(m.TestoDaAggiornare);
    ImpostaVelocitaSimulazione(1000);
    f->SendMessage(WM_COMMAND, 33400, 0);
    ImpostaVelocitaSimulazione(1);
    EXPECT_TRUE(m.ComandoAttivo(33072));
    EXPECT_TRUE(m.TestoDaAggiornare);
    EXPECT_EQ(m.TestoStato().Find("Lineare: "), 0);
    m.AvviaComando(0);
}

// The TrueType import confirmed: the font is converted and the frame's text dialog opens on it.
TEST(TestiCornice, ImportaTrueTypeConfermato)
{
    AvvioCornice p;
    CMainFrame* f = p.Cornice();
    const CString cartella = CartellaTest() + "ttf_cornice";
    ::mkdir(cartella.GetString(), 0700);
    const CString bersaglio = cartella + "/Liberation Sans.f2d";
    std::remove(bersaglio.GetString());
    DialoghiRegistrati dialoghi;
    dialoghi.Registra(IDD_IMPORTA_TTF, [&](CWnd& w) {
        auto& d = static_cast<CDialogoImportaTTF&>(w);
        const int i = d.m_ListaFont.FindStringExact(-1, "Liberation Sans");
        ASSERT_GE(i, 0);
        ASSERT_TRUE(ScegliVoce(d, IDC_TTF_LISTA, i));
        d.SetDlgItemText(IDC_TTF_PRIMO, "A");
        d.SetDlgItemText(IDC_TTF_ULTIMO, "C");
        d.SetDlgItemText(IDC_TTF_FILE, bersaglio);
        CliccaControllo(d, IDOK);
    });
    f->SendMessage(WM_COMMAND, 33294, 0);
    ASSERT_EQ(dialoghi.Aperti().size(), 1u);
    EXPECT_EQ(dialoghi.Aperti()[0].risultato, IDOK);
    ASSERT_TRUE(f->DialogoTesto && f->DialogoTesto->Creato());
    EXPECT_EQ(f->DialogoTesto->m_strPercorsoFont, bersaglio);
    CFileFont font(bersaglio, false);
    EXPECT_TRUE(font.LeggiCarattere('B', nullptr, nullptr, nullptr, nullptr));
    EXPECT_FALSE(font.LeggiCarattere('D', nullptr, nullptr, nullptr, nullptr));
    EXPECT_TRUE(p.messaggi.empty());
}

// The sole commands from the running frame: "Suola 3D" opens the generated sole as a new drawing
// and offers its side-wall mesh (cancelled here: no file); "Importa suola 3D" asks for its file
// (cancelled: the drawing as it was); "Scalatura delle suole" opens its dialog, and afterwards
// nothing stays highlighted.
TEST(ComandiCornice, ComandiDelleSuole)
{
    AvvioCornice p;
    CMainFrame* f = p.Cornice();
    CVantrelDoc* d = p.Attivo();
    ASSERT_NE(d, nullptr);
    d->SetTitle("suola.qdx");
    auto linea = [&](double x1, double y1, double x2, double y2, int n, int stile = 0) {
        if (!d->TrovaLivello(n)) d->livelli.Add(new CLivello(n, "", 0x00FF00, 1, 0, LIVELLO_STANDARD));
        auto* s = new CSegmento(CPuntoXYZ(x1, y1), CPuntoXYZ(x2, y2));
        s->numeroLivello = n;
        s->stile = stile;
        EXPECT_TRUE(d->AggiungiEnteNelSuoLivello(s));
        return s;
    };
    // A sole 200 by 80 seated at 30 over a support at 10, its edge 40 high, a washer 5 wide.
    const double pianta[4][2] = {{0, -40}, {200, -40}, {200, 40}, {0, 40}};
    for (int i = 0; i < 4; ++i) linea(pianta[i][0], pianta[i][1], pianta[(i + 1) % 4][0], pianta[(i + 1) % 4][1], 10);
    linea(0, 30, 200, 30, 11);
    linea(-20, 10, 220, 10, 12);
    linea(-10, 0, -2, 0, 13);
    linea(-2, 0, 0, 40, 13);
    linea(0, 40, -10, 40, 13);
    linea(-10, 40, -10, 0, 13, 1);
    const double rondella[4][2] = {{-5, 0}, {0, 0}, {0, 5}, {-5, 5}};
    for (int i = 0; i < 4; ++i)
        linea(rondella[i][0], rondella[i][1], rondella[(i + 1) % 4][0], rondella[(i + 1) % 4][1], 14);
    auto documenti = [&] {
        int n = 0;
        for (CDocTemplate* t : p.app->Modelli())
            for (POSITION q = t->GetFirstDocPosition(); q; t->GetNextDoc(q)) ++n;
        return n;
    };
    const int prima = documenti();
    CSuola3D::chiediTolleranze = [](double& profilo, double& sezioni) {
        profilo = 10;
        sezioni = 20;
        return true;
    };
    {
        DialoghiRegistrati dialoghi;
        dialoghi.Registra(IDD_DIALOGO_FILE, [](CWnd& w) { CliccaControllo(w, IDCANCEL); });
        f->SendMessage(WM_COMMAND, 34034, 0);
        ElaboraMessaggiInCoda();
        ASSERT_EQ(dialoghi.Aperti().size(), 1u);
        EXPECT_EQ(dialoghi.Aperti()[0].titolo, CString("Salva la superficie laterale della suola"));
    }
    CSuola3D::chiediTolleranze = nullptr;
    EXPECT_EQ(documenti(), prima + 1);
    CVantrelDoc* generato = p.Attivo();
    ASSERT_NE(generato, nullptr);
    ASSERT_NE(generato, d);
    EXPECT_EQ(generato->GetTitle(), CString("suola_3D"));
    EXPECT_TRUE(generato->IsModified());
    ASSERT_TRUE(generato->livelloCorrente);
    EXPECT_EQ(generato->livelloCorrente->numero, 8);
    EXPECT_TRUE(p.messaggi.empty()) << (p.messaggi.empty() ? "" : p.messaggi[0].GetString());
    generato->SetModifiedFlag(FALSE);
    f->MDIGetActive()->SendMessage(WM_CLOSE);
    ElaboraMessaggiInCoda();
    ASSERT_EQ(p.Attivo(), d);

    // The import's file choice cancelled: nothing changes.
    d->SetModifiedFlag(FALSE);
    const INT_PTR livelli = d->livelli.GetSize();
    int scelte = 0;
    CVantrelDoc::scegliFileIntegra = [&](CString&) {
        ++scelte;
        return false;
    };
    f->SendMessage(WM_COMMAND, 34037, 0);
    CVantrelDoc::scegliFileIntegra = nullptr;
    EXPECT_EQ(scelte, 1);
    EXPECT_FALSE(d->IsModified());
    EXPECT_EQ(d->livelli.GetSize(), livelli);

    // The grading dialog, cancelled; a highlighted entity is plain afterwards.
    CEnte* evidenziato = linea(300, 0, 310, 0, 2);
    evidenziato->Evidenzia(true);
    {
        DialoghiRegistrati dialoghi;
        dialoghi.Registra(829, [](CWnd& w) { CliccaControllo(w, IDCANCEL); });
        f->SendMessage(WM_COMMAND, 33636, 0);
        ASSERT_EQ(dialoghi.Aperti().size(), 1u);
        EXPECT_EQ(dialoghi.Aperti()[0].risultato, IDCANCEL);
    }
    EXPECT_FALSE(evidenziato->Evidenziato());
}

// The bevel technology confirmed with OK reaches the bevel lead-ins at once, without a restart;
// a cancel leaves what they read alone.
TEST(ComandiCornice, CianfrinoConfermatoValeSubito)
{
    AvvioCornice p;
    p.app->WriteProfileString("Attacchi", "CianfrinoPar", "2048");
    p.Cornice()->GestoreComandi.LeggiImpostazioni();
    ASSERT_EQ(p.Cornice()->GestoreComandi.Attacchi.CianfrinoPar, 2048);
    {
        DialoghiRegistrati dialoghi; // cancelled
        p.Cornice()->SendMessage(WM_COMMAND, 33869, 0);
        ElaboraMessaggiInCoda();
        ASSERT_EQ(dialoghi.Aperti().size(), 1u);
        EXPECT_EQ(p.app->GetProfileString("Attacchi", "CianfrinoPar", ""), "2048");
    }
    DialoghiRegistrati dialoghi;
    dialoghi.Registra(925, [](CWnd& w) {
        CliccaControllo(w, 1102); // "Laccio sui tagli dritti"
        CliccaControllo(w, IDOK);
    });
    p.Cornice()->SendMessage(WM_COMMAND, 33869, 0);
    ElaboraMessaggiInCoda();
    ASSERT_EQ(dialoghi.Aperti().size(), 1u);
    EXPECT_EQ(dialoghi.Aperti()[0].risultato, IDOK);
    const int flag = p.Cornice()->GestoreComandi.Attacchi.CianfrinoPar;
    EXPECT_NE(flag & 0x200, 0);
    EXPECT_EQ(p.app->GetProfileString("Attacchi", "CianfrinoPar", ""), CString(std::to_string(flag).c_str()));
}

// Quote > Etichetta: the text dialog says the command's name as its title and prompt, not the
// whole "name\ntool tip" string ("Etichetta\nEtichetta").
TEST(ComandiCornice, EtichettaTitoloEDomandaSenzaACapo)
{
    AvvioCornice p;
    CMainFrame* f = p.Cornice();
    CString titolo, domanda;
    {
        DialoghiRegistrati dialoghi;
        dialoghi.RegistraProssimo([&](CWnd& w) {
            w.GetWindowText(titolo);
            w.GetDlgItemText(IDC_TESTO_DESCRIZIONE, domanda);
            static_cast<CDialog&>(w).EndDialog(IDCANCEL);
        });
        f->SendMessage(WM_COMMAND, 33076, 0);
    }
    EXPECT_EQ(titolo, "Etichetta");
    EXPECT_EQ(domanda, "Etichetta");
}
