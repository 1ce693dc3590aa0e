// The program as it starts: the real application object opens a drawing named on the command
// line in a child frame with the drawing view, the frame sends the engine's commands to the
// engine, the drawing saves and reads back the same, and the program closes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <signal.h>
#include <ostream>
#include <string>
#include <vector>
#include <QImage>
#include <QPixmap>
#include <QWidget>

#include "app/CMainFrame.h"
#include "app/CVantrelApp.h"
#include "app/FinestraAvvio.h"
#include "app/bars/ComboLivelli.h"
#include "platform/gdi/CDC.h"
#include "ui/barre/BarraProprieta.h"
#include "app/Instradamento.h"
#include "commands/RegistroComandi.h"
#include "commands/ServiziCornice.h"
#include "commands/view/CVantrelView.h"
#include "document/CVantrelDoc.h"
#include "entities/CArco.h"
#include "entities/CCerchio.h"
#include "entities/CSegmento.h"
#include "entities/CPunto.h"
#include "entities/CTesto.h"
#include "geometry/FormatoNumeri.h"
#include "document/CLivello.h"
#include "platform/ui/CDocTemplate.h"
#include "geometry/RegoleNumeriche.h"
#include "platform/core/Hooks.h"
#include "ui/ModelliDialoghiCondivisi.h"
#include "platform/resources/ModelliRisorse.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/ProvaDialoghi.h"

CString CartellaTest();

namespace {

// An id of the router's engine range that no command of the catalogue takes.
constexpr int kComandoProva = 33880;

QByteArray Contenuto(const CString& percorso)
{
    QFile f(percorso.GetString());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A drawing of a few segments, written through the document.
CString ScriviDisegno(const char* nome, int segmenti)
{
    const CString percorso = CartellaTest() + nome;
    CVantrelDoc doc;
    for (int i = 0; i < segmenti; ++i) doc.AggiungiEnte(new CSegmento(CPuntoXYZ(i * 10, 0), CPuntoXYZ(i * 10, 50)));
    EXPECT_TRUE(doc.OnSaveDocument(percorso));
    return percorso;
}

// A plate with rounded corners and holes, as a user draws one: the outline in yellow, the holes
// in green.
CString ScriviPezzo(const char* nome)
{
    const CString percorso = CartellaTest() + nome;
    CVantrelDoc doc;
    doc.OnNewDocument();
    const double pi = 3.14159265358979323846, r = 20, w = 400, h = 250;
    doc.livelloCorrente->colore = RGB(255, 255, 0);
    doc.AggiungiEnte(new CSegmento(CPuntoXYZ(r, 0), CPuntoXYZ(w - r, 0)));
    doc.AggiungiEnte(new CSegmento(CPuntoXYZ(w, r), CPuntoXYZ(w, h - r)));
    doc.AggiungiEnte(new CSegmento(CPuntoXYZ(w - r, h), CPuntoXYZ(r, h)));
    doc.AggiungiEnte(new CSegmento(CPuntoXYZ(0, h - r), CPuntoXYZ(0, r)));
    doc.AggiungiEnte(new CArco(CPuntoXYZ(w - r, r), r, -pi / 2, 0));
    doc.AggiungiEnte(new CArco(CPuntoXYZ(w - r, h - r), r, 0, pi / 2));
    doc.AggiungiEnte(new CArco(CPuntoXYZ(r, h - r), r, pi / 2, pi));
    doc.AggiungiEnte(new CArco(CPuntoXYZ(r, r), r, pi, 3 * pi / 2));
    doc.livelloCorrente->colore = RGB(0, 255, 0);
    for (int i = 0; i < 4; ++i) doc.AggiungiEnte(new CCerchio(CPuntoXYZ(60 + i * 93.3, 60), 15));
    doc.AggiungiEnte(new CCerchio(CPuntoXYZ(w / 2, 160), 50));
    doc.livelloCorrente->colore = RGB(0, 255, 255);
    doc.AggiungiEnte(new CSegmento(CPuntoXYZ(w / 2 - 70, 160), CPuntoXYZ(w / 2 + 70, 160)));
    doc.AggiungiEnte(new CSegmento(CPuntoXYZ(w / 2, 90), CPuntoXYZ(w / 2, 230)));
    EXPECT_TRUE(doc.OnSaveDocument(percorso));
    return percorso;
}

struct ComandoProva
{
    int avvii = 0;
    ComandoProva()
    {
        ComportamentoComando c;
        c.avvia = [this](CGestoreComandi& g) {
            ++avvii;
            g.AggiungiPasso(0);
        };
        RegistraComando(kComandoProva, std::move(c));
    }
    ~ComandoProva() { TogliComando(kComandoProva); }
};

} // namespace

TEST(Programma, AvviaApreInstradaSalvaEChiude)
{
    const CString disegno = ScriviDisegno("pezzo.qdx", 5);
    ComandoProva comando;

    auto app = std::make_unique<CVantrelApp>();
    app->ImpostaArgomenti({disegno});
    ASSERT_TRUE(app->InitInstance());
    auto* cornice = dynamic_cast<CMainFrame*>(app->m_pMainWnd);
    ASSERT_NE(cornice, nullptr);
    EXPECT_EQ(GestoreComandi(), &cornice->GestoreComandi);

    // The named drawing is open in a child frame with the drawing view.
    CMDIChildWnd* figlio = cornice->MDIGetActive();
    ASSERT_NE(figlio, nullptr);
    auto* vista = dynamic_cast<CVantrelView*>(figlio->GetActiveView());
    ASSERT_NE(vista, nullptr);
    auto* doc = dynamic_cast<CVantrelDoc*>(vista->GetDocument());
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(CString(doc->GetPathName()), disegno);
    EXPECT_EQ(CorniceComandi().vistaAttiva(), static_cast<CVistaComandi*>(vista));
    EXPECT_EQ(cornice->BarraStato.GetCount(), 4);
    CorniceComandi().testoStato("Pronto");
    EXPECT_EQ(cornice->BarraStato.GetPaneText(0), CString("Pronto"));

    // A menu command the engine knows starts its command; one it does not know is the frame's.
    cornice->SendMessage(WM_COMMAND, kComandoProva, 0);
    EXPECT_EQ(comando.avvii, 1);
    EXPECT_TRUE(cornice->GestoreComandi.ComandoAttivo(kComandoProva));
    EXPECT_FALSE(InstradaAlMotore(cornice->GestoreComandi, kComandoProva + 1));
    // A control's notification that carries the id is not a command.
    cornice->SendMessage(WM_COMMAND, MAKEWPARAM(kComandoProva, 5), 0);
    EXPECT_EQ(comando.avvii, 1);
    EXPECT_EQ(comando.avvii, 1);

    ElaboraMessaggiInCoda();
    cornice->MoveWindow(0, 0, 900, 600);
    ElaboraMessaggiInCoda();
    const QImage schermata = cornice->Widget()->grab().toImage();
    EXPECT_FALSE(schermata.isNull());
    schermata.save(VANTREL_CARTELLA_BUILD "/programma_finestra.png");

    // Saved under another name and opened again in the program, the drawing saves the same file.
    const CString copia = CartellaTest() + "copia.qdx";
    ASSERT_TRUE(doc->OnSaveDocument(copia));
    doc->OnCloseDocument();
    EXPECT_EQ(cornice->MDIGetActive(), nullptr);
    auto* riletto = dynamic_cast<CVantrelDoc*>(app->OpenDocumentFile(copia));
    ASSERT_NE(riletto, nullptr);
    ASSERT_NE(cornice->MDIGetActive(), nullptr);
    EXPECT_NE(dynamic_cast<CVantrelView*>(cornice->MDIGetActive()->GetActiveView()), nullptr);
    const CString ancora = CartellaTest() + "ancora.qdx";
    ASSERT_TRUE(riletto->OnSaveDocument(ancora));
    EXPECT_FALSE(Contenuto(copia).isEmpty());
    // A drawing read from a file marks its layers as the file's: from the first reload on the
    // saved file stays the same.
    riletto->SetModifiedFlag(FALSE);
    riletto->OnCloseDocument();
    riletto = dynamic_cast<CVantrelDoc*>(app->OpenDocumentFile(ancora));
    ASSERT_NE(riletto, nullptr);
    const CString terza = CartellaTest() + "terza.qdx";
    ASSERT_TRUE(riletto->OnSaveDocument(terza));
    EXPECT_EQ(Contenuto(ancora), Contenuto(terza));
    EXPECT_EQ(app->GetOpenDocumentCount(), 1);
    riletto->SetModifiedFlag(FALSE);

    // Closing the frame closes the drawing and takes the engine and its hooks away.
    cornice->SendMessage(WM_CLOSE);
    ElaboraMessaggiInCoda();
    EXPECT_EQ(GestoreComandi(), nullptr);
    EXPECT_FALSE(CorniceComandi().vistaAttiva);
    EXPECT_EQ(app->GetOpenDocumentCount(), 0);
    EXPECT_EQ(app->ExitInstance(), 0);
}

TEST(Programma, UnFileCheNonSiApreLasciaPartireIlProgramma)
{
    auto app = std::make_unique<CVantrelApp>();
    app->ImpostaArgomenti({CartellaTest() + "manca.qdx"});
    ASSERT_TRUE(app->InitInstance());
    auto* cornice = dynamic_cast<CMainFrame*>(app->m_pMainWnd);
    ASSERT_NE(cornice, nullptr);
    EXPECT_EQ(cornice->MDIGetActive(), nullptr);
    cornice->SendMessage(WM_CLOSE);
    ElaboraMessaggiInCoda();
    app->ExitInstance();
}

// A file refused as no drawing leaves the drawing open before as it was: still the active child,
// still maximised, its view filling it.
TEST(Programma, UnFileRifiutatoLasciaIlDisegnoMassimizzato)
{
    const CString disegno = ScriviDisegno("massimo.qdx", 2);
    const CString rifiutato = CartellaTest() + "non_disegno.qdx";
    {
        QFile f(rifiutato.GetString());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        QByteArray dati(4000, '\xA7');
        dati[0] = 'Q';
        f.write(dati);
    }
    auto app = std::make_unique<CVantrelApp>();
    app->ImpostaArgomenti({disegno});
    ASSERT_TRUE(app->InitInstance());
    auto* cornice = dynamic_cast<CMainFrame*>(app->m_pMainWnd);
    ASSERT_NE(cornice, nullptr);
    BOOL massimizzato = FALSE;
    CMDIChildWnd* figlio = cornice->MDIGetActive(&massimizzato);
    ASSERT_NE(figlio, nullptr);
    ASSERT_TRUE(massimizzato);
    EXPECT_EQ(app->OpenDocumentFile(rifiutato), nullptr);
    ElaboraMessaggiInCoda();
    massimizzato = FALSE;
    EXPECT_EQ(cornice->MDIGetActive(&massimizzato), figlio);
    EXPECT_TRUE(massimizzato);
    CRect client, vista, area;
    figlio->GetClientRect(&client);
    figlio->GetActiveView()->GetWindowRect(&vista);
    CWnd::FromHandle(cornice->m_hWndMDIClient)->GetClientRect(&area);
    EXPECT_EQ(vista.Size(), client.Size());
    EXPECT_EQ(client.Size(), area.Size());
    for (CDocTemplate* t : app->Modelli())
        for (POSITION p = t->GetFirstDocPosition(); p;) t->GetNextDoc(p)->SetModifiedFlag(FALSE);
    cornice->SendMessage(WM_CLOSE);
    ElaboraMessaggiInCoda();
    app->ExitInstance();
}

TEST(Programma, CorniceConBarreRoutingEStato)
{
    const CString disegno = ScriviPezzo("piastra.qdx");
    auto app = std::make_unique<CVantrelApp>();
    app->ImpostaArgomenti({disegno});
    ASSERT_TRUE(app->InitInstance());
    auto* cornice = dynamic_cast<CMainFrame*>(app->m_pMainWnd);
    ASSERT_NE(cornice, nullptr);

    // Every tool bar of the frame with its buttons and pictures; Standard not customisable.
    for (const DescrizioneBarra& d : BarreCornice()) {
        CBarraStrumenti* b = cornice->Barra(d.risorsa);
        ASSERT_NE(b, nullptr) << d.risorsa;
        EXPECT_GT(b->GetCount(), 0) << d.risorsa;
    }
    EXPECT_FALSE(cornice->Barra(128)->Personalizzabile());
    // The image toolbar: hidden until 32939, its device list over 33967, the transparency slider
    // over 33952; a confirmed device is the one the camera uses.
    CBarraStrumenti* immagine = cornice->Barra(987);
    ASSERT_NE(immagine, nullptr);
    EXPECT_FALSE(immagine->IsWindowVisible());
    EXPECT_EQ(immagine->controllo, &cornice->ComboDispositivi);
    ASSERT_TRUE(cornice->CursoreTrasparenza.GetSafeHwnd());
    EXPECT_EQ(cornice->CursoreTrasparenza.GetParent(), immagine);
    EXPECT_EQ(cornice->CursoreTrasparenza.GetRangeMin(), 1);
    EXPECT_EQ(cornice->CursoreTrasparenza.GetRangeMax(), 10);
    EXPECT_EQ(cornice->CursoreTrasparenza.GetPos(), 10);
    cornice->SendMessage(WM_COMMAND, 32939, 0);
    EXPECT_TRUE(immagine->IsWindowVisible());
    // Moved to 4 the slider makes the active drawing's background transparent at that level.
    CMDIChildWnd* figlioAttivo = cornice->MDIGetActive();
    if (CVantrelDoc* attivo = figlioAttivo ? dynamic_cast<CVantrelDoc*>(figlioAttivo->GetActiveDocument()) : nullptr) {
        cornice->CursoreTrasparenza.SetPos(4);
        immagine->SendMessage(WM_HSCROLL, MAKEWPARAM(TB_THUMBPOSITION, 4),
                              reinterpret_cast<LPARAM>(cornice->CursoreTrasparenza.GetSafeHwnd()));
        EXPECT_TRUE(attivo->sfondo.Trasparente);
        EXPECT_EQ(attivo->sfondo.Opacita, 4);
    } else {
        ADD_FAILURE() << "no active drawing";
    }
    const int fileImmagine = cornice->ComboDispositivi.FindStringExact(-1, "File Image");
    ASSERT_GE(fileImmagine, 0);
    cornice->ComboDispositivi.SetCurSel(fileImmagine);
    cornice->SendMessage(WM_COMMAND, MAKEWPARAM(33967, CBN_SELENDOK),
                         reinterpret_cast<LPARAM>(cornice->ComboDispositivi.GetSafeHwnd()));
    EXPECT_EQ(app->GetProfileString("WebCam", "Device", ""), CString("File Image"));
    cornice->SendMessage(WM_COMMAND, 32939, 0);
    EXPECT_FALSE(immagine->IsWindowVisible());
    // The hide toolbar: hidden until a hide drawing is made or 32959 asks for it; its layer buttons
    // among the line tools and edits.
    CBarraStrumenti* pelle = cornice->Barra(870);
    ASSERT_NE(pelle, nullptr);
    EXPECT_FALSE(pelle->IsWindowVisible());
    EXPECT_EQ(pelle->GetCount(), 25);
    for (UINT id : {57603u, 33782u, 33787u, 33790u, 33791u, 33793u, 33794u, 33783u, 33786u, 33789u, 33795u, 57665u})
        EXPECT_GE(pelle->CommandToIndex(id), 0) << id;
    cornice->MostraBarraPelle();
    EXPECT_TRUE(pelle->IsWindowVisible());
    cornice->SendMessage(WM_COMMAND, 32959, 0);
    EXPECT_FALSE(pelle->IsWindowVisible());
    ASSERT_NE(cornice->BarraLivelli, nullptr);
    // First start: the default layout saved under three names.
    EXPECT_EQ(app->GetProfileInt("ToolBar", "Default", 0), 115u);
    EXPECT_EQ(app->GetProfileString("ToolBar", "PrimaVolta16", ""), CString("NO"));
    EXPECT_TRUE(cornice->Barra(128)->IsWindowVisible());
    EXPECT_TRUE(cornice->Barra(132)->IsWindowVisible());
    // The tabbed bar stands beside Standard, on its row.
    ASSERT_TRUE(cornice->BarraSchedeVisibile());
    CRect standard, schede;
    cornice->Barra(128)->GetWindowRect(&standard);
    cornice->BarraSchede.GetWindowRect(&schede);
    EXPECT_EQ(schede.top, standard.top);
    EXPECT_GE(schede.left, standard.right);

    // Status bar: prompt, live value, coordinates, NUM.
    ASSERT_EQ(cornice->BarraStato.GetCount(), 4);
    EXPECT_EQ(cornice->BarraStato.GetItemID(2), 33023u);
    cornice->GestoreComandi.PuntoCursore = CPuntoXYZ(123456.5, 0);
    cornice->OnIdleUpdateCmdUI();
    const CString coordinate = cornice->BarraStato.GetPaneText(2);
    EXPECT_EQ(coordinate.Left(12), CString("X 123456") + SeparatoreDecimale() + "500");

    // Router: a setting, the engine default, a view operation.
    cornice->SendMessage(WM_COMMAND, 32837, 0);
    EXPECT_TRUE(cornice->GestoreComandi.SoloX);
    cornice->SendMessage(WM_COMMAND, 32857, 0);
    EXPECT_TRUE(cornice->GestoreComandi.ComandoAttivo(32857));
    cornice->SendMessage(WM_COMMAND, 34018, 0);
    cornice->SendMessage(WM_COMMAND, 34018, 0);
    EXPECT_EQ(cornice->GestoreComandi.BasePunto, 32824);
    cornice->SendMessage(WM_COMMAND, 32844, 0);
    // A feature whose owner left its slot empty says it is missing and changes nothing; the
    // owner's slot carries it out.
    int messaggi = 0;
    auto prima = ImpostaGestoreMessaggi([&](const RichiestaMessaggio&) {
        ++messaggi;
        return IDOK;
    });
    const auto tabella = ComandiEsterni()[33870];
    ComandiEsterni().erase(33870);
    cornice->SendMessage(WM_COMMAND, 33870, 0);
    EXPECT_EQ(messaggi, 1);
    bool slot = false;
    ComandiEsterni()[33870] = [&] { slot = true; };
    cornice->SendMessage(WM_COMMAND, 33870, 0);
    EXPECT_TRUE(slot);
    EXPECT_EQ(messaggi, 1);
    ComandiEsterni()[33870] = tabella;
    ImpostaGestoreMessaggi(prima);
    // "Percorso automatico" asks the sail path values on the open drawing (cancelled here).
    {
        DialoghiRegistrati dialoghi;
        dialoghi.Registra(IDD_DESCRIZIONE_FINESTRA, [](CWnd& w) { CliccaControllo(w, IDCANCEL); });
        cornice->SendMessage(WM_COMMAND, 34004, 0);
        ASSERT_EQ(dialoghi.Aperti().size(), 1u);
        EXPECT_EQ(dialoghi.Aperti()[0].titolo, "Strategie di percorso");
    }

    // The colours bar toggles from its command.
    const bool colori = cornice->Barra(704)->IsWindowVisible();
    cornice->SendMessage(WM_COMMAND, 33297, 0);
    EXPECT_NE(cornice->Barra(704)->IsWindowVisible() != FALSE, colori);
    cornice->SendMessage(WM_COMMAND, 33297, 0);

    // Full screen and back restores the placement.
    cornice->OnPienoVideo();
    EXPECT_TRUE(cornice->SchermoIntero);
    cornice->OnPienoVideo();
    EXPECT_FALSE(cornice->SchermoIntero);

    ElaboraMessaggiInCoda();
    cornice->MoveWindow(0, 0, 1280, 800);
    ElaboraMessaggiInCoda();
    cornice->SendMessage(WM_COMMAND, 32844, 0);
    cornice->OnIdleUpdateCmdUI();
    ElaboraMessaggiInCoda();
    const QImage schermata = cornice->Widget()->grab().toImage();
    EXPECT_FALSE(schermata.isNull());
    schermata.save(VANTREL_CARTELLA_BUILD "/programma_cornice.png");

    for (CDocTemplate* t : app->Modelli())
        for (POSITION p = t->GetFirstDocPosition(); p;) t->GetNextDoc(p)->SetModifiedFlag(FALSE);
    cornice->SendMessage(WM_CLOSE);
    ElaboraMessaggiInCoda();
    // The layout and the placement are written at close.
    EXPECT_NE(app->GetProfileInt("ToolBar\\Vantrel16", "ToolBar", 7), 7u);
    EXPECT_FALSE(app->GetProfileString("", "MainWindow", "").IsEmpty());
    EXPECT_EQ(app->ExitInstance(), 0);
}

// A dialog opened while the start picture is up is never covered: the picture goes as it opens.
TEST(Programma, FinestraDiAvvioCedeAUnDialogo)
{
    auto app = std::make_unique<CVantrelApp>();
    app->ImpostaArgomenti({});
    ASSERT_TRUE(app->InitInstance());
    ASSERT_NE(CFinestraAvvio::Corrente(), nullptr);
    QWidget* avvio = CFinestraAvvio::Corrente()->Widget();
    ASSERT_TRUE(avvio && avvio->isVisible());
    ModelloDialogo m;
    m.stile = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    m.cx = 100;
    m.cy = 40;
    m.titolo = "Domanda";
    CDialog d;
    d.InitModalIndirect(m);
    bool avvioVisibile = true;
    DialoghiRegistrati dialoghi;
    dialoghi.RegistraProssimo([&](CWnd& dlg) {
        avvioVisibile = CFinestraAvvio::Corrente() && CFinestraAvvio::Corrente()->Widget()->isVisible();
        static_cast<CDialog&>(dlg).EndDialog(IDOK);
    });
    EXPECT_EQ(d.DoModal(), IDOK);
    EXPECT_FALSE(avvioVisibile);
    ElaboraMessaggiInCoda();
    EXPECT_EQ(CFinestraAvvio::Corrente(), nullptr);
    auto* cornice = dynamic_cast<CMainFrame*>(app->m_pMainWnd);
    // The next press reaches the program: nothing is left to close.
    MSG clic{};
    clic.hwnd = cornice->m_hWnd;
    clic.message = WM_LBUTTONDOWN;
    EXPECT_FALSE(CFinestraAvvio::FiltroMessaggi(&clic));
    cornice->SendMessage(WM_CLOSE);
    ElaboraMessaggiInCoda();
    app->ExitInstance();
}

TEST(Programma, FinestraDiAvvio)
{
    {
        auto app = std::make_unique<CVantrelApp>();
        app->ImpostaArgomenti({});
        ASSERT_TRUE(app->InitInstance());
        auto* cornice = dynamic_cast<CMainFrame*>(app->m_pMainWnd);
        ASSERT_NE(CFinestraAvvio::Corrente(), nullptr);
        const QImage avvio = CFinestraAvvio::Corrente()->Widget()->grab().toImage();
        EXPECT_EQ(avvio.width(), 480);
        avvio.save(VANTREL_CARTELLA_BUILD "/programma_avvio.png");
        // The first press only closes the picture.
        MSG clic{};
        clic.hwnd = cornice->m_hWnd;
        clic.message = WM_LBUTTONDOWN;
        EXPECT_TRUE(cornice->PreTranslateMessage(&clic));
        EXPECT_EQ(CFinestraAvvio::Corrente(), nullptr);
        EXPECT_FALSE(cornice->PreTranslateMessage(&clic));
        cornice->SendMessage(WM_CLOSE);
        ElaboraMessaggiInCoda();
        app->ExitInstance();
    }
    // A full-edit start shows none and goes full screen.
    const CString disegno = ScriviDisegno("pieno.qdx", 2);
    auto app = std::make_unique<CVantrelApp>();
    app->ImpostaArgomenti({disegno + "@FULLEDIT"});
    ASSERT_TRUE(app->InitInstance());
    EXPECT_EQ(ModoFullEdit, 1);
    EXPECT_EQ(CFinestraAvvio::Corrente(), nullptr);
    auto* cornice = dynamic_cast<CMainFrame*>(app->m_pMainWnd);
    EXPECT_TRUE(cornice->SchermoIntero);
    // The tabbed bar holds the defects family alone, with its buttons.
    EXPECT_EQ(cornice->ToolbarSchedaCorrente(), 1048);
    EXPECT_GT(cornice->BarraSchede.Barra().GetCount(), 0);
    for (CDocTemplate* t : app->Modelli())
        for (POSITION p = t->GetFirstDocPosition(); p;) t->GetNextDoc(p)->SetModifiedFlag(FALSE);
    cornice->SendMessage(WM_CLOSE);
    ElaboraMessaggiInCoda();
    app->ExitInstance();
    ModoFullEdit = 0;
}

// The program takes the user's decimal separator for what it shows; a drawing saved with the
// comma as the user's separator has the same bytes as one saved with the point.
TEST(Programma, SeparatoreDellUtenteNonEntraNeiFile)
{
    const CString disegno = ScriviPezzo("separatori.qdx");
    ImpostaSeparatoriUtente(',', '.');
    auto app = std::make_unique<CVantrelApp>();
    app->ImpostaArgomenti({disegno});
    ASSERT_TRUE(app->InitInstance());
    EXPECT_EQ(SeparatoreDecimale(), ',');
    EXPECT_EQ(FormattaNumero(2.5, true), CString("2,5"));
    CVantrelDoc* doc = nullptr;
    for (CDocTemplate* t : app->Modelli())
        for (POSITION p = t->GetFirstDocPosition(); p && !doc;) doc = dynamic_cast<CVantrelDoc*>(t->GetNextDoc(p));
    ASSERT_NE(doc, nullptr);
    // Entities whose shown texts hold numbers: a point's labels, a text, attribute reals.
    doc->AggiungiEnte(new CPunto(12.375, -4.5, 0.25));
    doc->AggiungiEnte(new CTesto(1.5, 2.25, "1.5 e 2,5", "Arial", 400, 0, 3.75));
    auto* s = new CSegmento(CPuntoXYZ(0.125, 0.5), CPuntoXYZ(7.75, 1.0 / 3));
    s->ImpostaAttributoReale(4, 1.7e13 / 7, "peso");
    s->ImpostaAttributoReale(5, 0.1, "spessore");
    doc->AggiungiEnte(s);
    const CString virgola = CartellaTest() + "separatori_virgola.qdx", punto = CartellaTest() + "separatori_punto.qdx";
    ASSERT_TRUE(doc->ScriviDisegno(virgola, 0, true));
    ImpostaSeparatoriUtente('.', ',');
    LeggiSeparatoriLocali();
    EXPECT_EQ(SeparatoreDecimale(), '.');
    ASSERT_TRUE(doc->ScriviDisegno(punto, 0, true));
    const QByteArray a = Contenuto(virgola), b = Contenuto(punto);
    EXPECT_GT(a.size(), 1000);
    EXPECT_TRUE(a == b) << "the user's separator reached the file";
    RipristinaSeparatoriUtente();
    ImpostaSeparatori('.', ',');
    for (CDocTemplate* t : app->Modelli())
        for (POSITION p = t->GetFirstDocPosition(); p;) t->GetNextDoc(p)->SetModifiedFlag(FALSE);
    app->m_pMainWnd->SendMessage(WM_CLOSE);
    ElaboraMessaggiInCoda();
    app->ExitInstance();
}

namespace {
// Every item of the layer list painted as the open list paints it.
void DisegnaVociCombo(CComboLivelli& combo)
{
    QImage immagine(300, 16, QImage::Format_RGB32);
    CDC dc;
    dc.CreaSuImmagine(&immagine);
    for (int i = 0; i < combo.GetCount(); ++i) {
        DRAWITEMSTRUCT voce{ODT_COMBOBOX, 0, static_cast<UINT>(i), ODA_DRAWENTIRE, 0, combo.m_hWnd,
                            dc.GetSafeHdc(), RECT{0, 0, 300, 16}, combo.GetItemData(i)};
        combo.DrawItem(&voce);
    }
    dc.DeleteDC();
}
} // namespace

// Closing drawings nobody clicked in while the layer list shows their layers: the list then
// shows the drawing left, and nothing once none is left.
TEST(Programma, ChiudereUnDisegnoLasciaAlComboIlDisegnoRimasto)
{
    const CString primo = ScriviPezzo("combo_primo.qdx"), secondo = ScriviPezzo("combo_secondo.qdx");
    auto app = std::make_unique<CVantrelApp>();
    app->ImpostaArgomenti({primo});
    ASSERT_TRUE(app->InitInstance());
    auto* cornice = dynamic_cast<CMainFrame*>(app->m_pMainWnd);
    ASSERT_TRUE(cornice && cornice->BarraLivelli);
    auto* rimasto = dynamic_cast<CVantrelDoc*>(cornice->MDIGetActive()->GetActiveView()->GetDocument());
    auto* chiuso = dynamic_cast<CVantrelDoc*>(app->OpenDocumentFile(secondo));
    ASSERT_TRUE(rimasto && chiuso && rimasto != chiuso);
    ElaboraMessaggiInCoda();
    CComboLivelli& combo = cornice->BarraLivelli->ComboLivelli();
    ASSERT_GT(combo.GetCount(), 0);
    chiuso->SetModifiedFlag(FALSE);
    cornice->MDIGetActive()->SendMessage(WM_CLOSE);
    ElaboraMessaggiInCoda();
    ASSERT_EQ(app->GetOpenDocumentCount(), 1);
    DisegnaVociCombo(combo);
    if (combo.LivelloScelto()) {
        bool delRimasto = false;
        for (INT_PTR i = 0; i < rimasto->livelli.GetSize(); ++i) delRimasto |= rimasto->livelli[i] == combo.LivelloScelto();
        EXPECT_TRUE(delRimasto);
    }
    // The last drawing goes too, as the program's close takes every drawing.
    rimasto->SetModifiedFlag(FALSE);
    app->CloseAllDocuments(FALSE);
    ElaboraMessaggiInCoda();
    ASSERT_EQ(app->GetOpenDocumentCount(), 0);
    DisegnaVociCombo(combo);
    EXPECT_EQ(combo.LivelloScelto(), nullptr);
    cornice->SendMessage(WM_CLOSE);
    ElaboraMessaggiInCoda();
    app->ExitInstance();
}

namespace {
struct ChiusuraDisegno
{
    const char* nome;
    int disegni;
    // The drawing closed: the one in front (the last opened) or the one behind (the first).
    bool davanti;
};

void PrintTo(const ChiusuraDisegno& caso, std::ostream* os) { *os << caso.nome; }

class ChiudereUnDisegno : public ::testing::TestWithParam<ChiusuraDisegno>
{};

// The drawing still open in front, or none: the layer list shows its layers (each selectable
// numbered layer, in order) with its current layer chosen, or nothing.
void VerificaCombo(CComboLivelli& combo, CVantrelDoc* davanti)
{
    DisegnaVociCombo(combo);
    if (!davanti) {
        EXPECT_EQ(combo.GetCount(), 0);
        EXPECT_EQ(combo.LivelliMostrati(), nullptr);
        EXPECT_EQ(combo.LivelloScelto(), nullptr);
        return;
    }
    EXPECT_EQ(combo.LivelliMostrati(), &davanti->livelli);
    std::vector<INT_PTR> attesi, mostrati;
    for (INT_PTR i = 0; i < davanti->livelli.GetSize(); ++i)
        if (davanti->livelli[i]->Selezionabile(nullptr) && davanti->livelli[i]->numero >= 0) attesi.push_back(i);
    for (int i = 0; i < combo.GetCount(); ++i) mostrati.push_back(static_cast<INT_PTR>(combo.GetItemData(i)));
    EXPECT_EQ(mostrati, attesi);
    ASSERT_NE(davanti->livelloCorrente, nullptr);
    EXPECT_EQ(combo.LivelloScelto(), davanti->livelloCorrente);
    const int scelta = combo.GetCurSel();
    ASSERT_GE(scelta, 0);
    EXPECT_EQ(davanti->livelli[static_cast<INT_PTR>(combo.GetItemData(scelta))], davanti->livelloCorrente);
}
} // namespace

// Closing a drawing nobody clicked in: the layer list shows the drawing then in front, with the
// layer the user chose in it, and nothing once none is left.
TEST_P(ChiudereUnDisegno, IlComboMostraIlDisegnoDavanti)
{
    const ChiusuraDisegno caso = GetParam();
    auto app = std::make_unique<CVantrelApp>();
    app->ImpostaArgomenti({ScriviPezzo("combo_chiuso_primo.qdx")});
    ASSERT_TRUE(app->InitInstance());
    auto* cornice = dynamic_cast<CMainFrame*>(app->m_pMainWnd);
    ASSERT_TRUE(cornice && cornice->BarraLivelli);
    CComboLivelli& combo = cornice->BarraLivelli->ComboLivelli();
    std::vector<CVantrelDoc*> aperti;
    for (int i = 0; i < caso.disegni; ++i) {
        if (i > 0) ASSERT_NE(app->OpenDocumentFile(ScriviPezzo("combo_chiuso_secondo.qdx")), nullptr);
        ElaboraMessaggiInCoda();
        auto* doc = dynamic_cast<CVantrelDoc*>(cornice->MDIGetActive()->GetActiveView()->GetDocument());
        ASSERT_TRUE(doc);
        aperti.push_back(doc);
        // Each drawing its own current layer, chosen in the list.
        ASSERT_GT(combo.GetCount(), 2 + i);
        combo.SetCurSel(1 + i);
        combo.ApplicaScelta();
        ASSERT_EQ(doc->livelloCorrente, doc->livelli[static_cast<INT_PTR>(combo.GetItemData(1 + i))]);
    }
    CVantrelDoc* chiuso = caso.davanti ? aperti.back() : aperti.front();
    CVantrelDoc* rimasto = nullptr;
    for (CVantrelDoc* d : aperti)
        if (d != chiuso) rimasto = d;
    BOOL massimoPrima = FALSE;
    cornice->MDIGetActive(&massimoPrima);
    chiuso->SetModifiedFlag(FALSE);
    POSITION pos = chiuso->GetFirstViewPosition();
    CView* vista = chiuso->GetNextView(pos);
    ASSERT_TRUE(vista && vista->GetParentFrame());
    vista->GetParentFrame()->SendMessage(WM_CLOSE);
    ElaboraMessaggiInCoda();
    ASSERT_EQ(app->GetOpenDocumentCount(), caso.disegni - 1);
    VerificaCombo(combo, rimasto);
    if (rimasto) {
        // The drawing left is the one in front, maximised as the one before, its view filling it.
        BOOL massimo = FALSE;
        CMDIChildWnd* figlio = cornice->MDIGetActive(&massimo);
        ASSERT_TRUE(figlio && figlio->GetActiveView());
        EXPECT_EQ(figlio->GetActiveView()->GetDocument(), rimasto);
        EXPECT_EQ(massimo, massimoPrima);
        CRect cliente, vista;
        figlio->GetClientRect(&cliente);
        // Its window, scroll bars included.
        figlio->GetActiveView()->GetWindowRect(&vista);
        EXPECT_FALSE(vista.IsRectEmpty());
        EXPECT_EQ(vista.Size(), cliente.Size());
    }
    if (rimasto) {
        rimasto->SetModifiedFlag(FALSE);
        app->CloseAllDocuments(FALSE);
        ElaboraMessaggiInCoda();
        VerificaCombo(combo, nullptr);
    }
    cornice->SendMessage(WM_CLOSE);
    ElaboraMessaggiInCoda();
    app->ExitInstance();
}

INSTANTIATE_TEST_SUITE_P(Programma, ChiudereUnDisegno,
                         ::testing::Values(ChiusuraDisegno{"davanti", 2, true}, ChiusuraDisegno{"dietro", 2, false},
                                           ChiusuraDisegno{"unico", 1, true}),
                         [](const ::testing::TestParamInfo<ChiusuraDisegno>& i) { return std::string(i.param.nome); });

TEST(Programma, IlProgrammaSiChiudeConSigterm)
{
    const CString disegno = ScriviPezzo("processo.qdx");
    const QString casa = QString::fromLocal8Bit((CartellaTest() + "casa_processo").GetString());
    QDir().mkpath(casa);
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("VANTREL_HOME", casa);
    env.insert("XDG_STATE_HOME", casa + "/stato");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    p.setProcessEnvironment(env);
    p.start(VANTREL_CARTELLA_BUILD "/bin/Vantrel", {QString::fromLocal8Bit(disegno.GetString())});
    ASSERT_TRUE(p.waitForStarted(20000));
    // Up and idle: the first start wrote its bar layouts.
    bool pronto = false;
    for (int i = 0; i < 600 && !pronto && p.state() == QProcess::Running; ++i) {
        QThread::msleep(100);
        QDirIterator it(casa, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext() && !pronto) {
            QFile f(it.next());
            pronto = f.open(QIODevice::ReadOnly) && f.readAll().contains("Vantrel16");
        }
    }
    ASSERT_TRUE(pronto);
    ::kill(static_cast<pid_t>(p.processId()), SIGTERM);
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0);
    QByteArray tutto;
    QDirIterator it(casa, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        if (f.open(QIODevice::ReadOnly)) tutto += f.readAll();
    }
    EXPECT_TRUE(tutto.contains("MainWindow"));
    EXPECT_TRUE(tutto.contains("ToolBar\\Vantrel16") || tutto.contains("Vantrel16"));
}

void* CreaApplicazioneTest(int& argc, char** argv) { return new QApplication(argc, argv); }
void DistruggiApplicazioneTest(void* a) { delete static_cast<QApplication*>(a); }
