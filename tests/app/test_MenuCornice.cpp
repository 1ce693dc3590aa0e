// What the frame's menus and keys offer a user on the running program: the File menu's print,
// preview, printer setup and recent drawings, and the keys that reach them.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "app/CMainFrame.h"
#include "app/CVantrelApp.h"
#include "document/CVantrelDoc.h"
#include "entities/CCerchio.h"
#include "entities/CSegmento.h"
#include "platform/core/Hooks.h"
#include "platform/resources/Risorse.h"
#include "platform/ui/CDocTemplate.h"
#include "platform/ui/CEdit.h"
#include "platform/ui/CMenu.h"
#include "platform/ui/ProvaDialoghi.h"
#include "ui/ModelliDialoghiCondivisi.h"

CString CartellaTest();

namespace {

struct AvvioMenuCornice
{
    std::unique_ptr<CVantrelApp> app = std::make_unique<CVantrelApp>();
    GestoreMessaggi prima;
    AvvioMenuCornice()
    {
        setenv("XDG_STATE_HOME", (CartellaTest() + "stato").GetString(), 1);
        EXPECT_TRUE(app->InitInstance());
        app->RipristinoOfferto = true;
        prima = ImpostaGestoreMessaggi([](const RichiestaMessaggio& r) { return (r.tipo & 0xF) == MB_YESNO ? IDNO : IDOK; });
    }
    ~AvvioMenuCornice()
    {
        for (CDocTemplate* t : app->Modelli())
            for (POSITION p = t->GetFirstDocPosition(); p;) t->GetNextDoc(p)->SetModifiedFlag(FALSE);
        if (auto* f = Cornice()) {
            f->SendMessage(WM_COMMAND, 33593, 0);
            f->SendMessage(WM_CLOSE);
            ElaboraMessaggiInCoda();
        }
        app->ExitInstance();
        ImpostaGestoreMessaggi(prima);
    }
    CMainFrame* Cornice() const { return dynamic_cast<CMainFrame*>(app->m_pMainWnd); }
    // The drawing at percorso opened in the frame: its active view and document, or nulls.
    std::pair<CView*, CVantrelDoc*> Apri(const CString& percorso) const
    {
        CMainFrame* f = Cornice();
        if (!f || !app->OpenDocumentFile(percorso)) return {nullptr, nullptr};
        CMDIChildWnd* figlio = f->MDIGetActive();
        CView* vista = figlio ? figlio->GetActiveView() : nullptr;
        return {vista, vista ? dynamic_cast<CVantrelDoc*>(vista->GetDocument()) : nullptr};
    }
};

std::vector<UINT> VociDelMenuMenuFile(CMenu& file)
{
    std::vector<UINT> id;
    for (UINT i = 0; i < file.GetMenuItemCount(); ++i) id.push_back(file.GetMenuItemID(static_cast<int>(i)));
    return id;
}

bool ContieneVoceMenuFile(const std::vector<UINT>& voci, UINT id)
{
    return std::find(voci.begin(), voci.end(), id) != voci.end();
}

CString SalvaCerchioMenuFile(const char* nome, double raggio)
{
    const CString percorso = CartellaTest() + nome;
    CVantrelDoc d;
    d.OnNewDocument();
    d.AggiungiEnte(new CCerchio(CPuntoXYZ(0, 0), raggio));
    EXPECT_TRUE(d.OnSaveDocument(percorso));
    return percorso;
}

} // namespace

// The File menu of both menus offers the printer setup and the recent drawings before "Esci"; a
// drawing's also print and print preview; Ctrl+P prints, as the key-hint bar says.
TEST(MenuCornice, FileOffreStampaAnteprimaEFileRecenti)
{
    const struct
    {
        UINT risorsa;
        std::vector<UINT> attese;
    } casi[] = {{128, {57606, 57616}}, {129, {57607, 57609, 57606, 57616}}};
    for (const auto& c : casi) {
        CMenu menu;
        ASSERT_TRUE(menu.LoadMenu(c.risorsa));
        CMenu* file = menu.GetSubMenu(0);
        ASSERT_NE(file, nullptr);
        const std::vector<UINT> voci = VociDelMenuMenuFile(*file);
        for (UINT id : c.attese) EXPECT_TRUE(ContieneVoceMenuFile(voci, id)) << c.risorsa << " " << id;
        ASSERT_FALSE(voci.empty());
        EXPECT_EQ(voci.back(), 57665u) << "Esci stays last";
    }
    HACCEL tasti = LoadAccelerators(nullptr, MAKEINTRESOURCE(128));
    ASSERT_NE(tasti, nullptr);
    std::vector<ACCEL> voci(static_cast<size_t>(CopyAcceleratorTable(tasti, nullptr, 0)));
    CopyAcceleratorTable(tasti, voci.data(), static_cast<int>(voci.size()));
    // Ctrl+P prints; Delete (CANC) erases the selection and W zooms in, without modifiers.
    const struct
    {
        WORD tasto;
        BYTE modificatori;
        WORD comando;
    } attesi[] = {{'P', FCONTROL, 57607}, {VK_DELETE, 0, 33569}, {'W', 0, 32840}};
    for (const auto& t : attesi) {
        bool trovato = false;
        for (const ACCEL& a : voci)
            trovato = trovato || (a.key == t.tasto && (a.fVirt & (FCONTROL | FALT | FSHIFT)) == t.modificatori && a.cmd == t.comando);
        EXPECT_TRUE(trovato) << t.comando;
    }
}

// Delete over the drawing erases the selection in one undo step; typed into an edit box of the
// frame it stays the box's, as W does.
TEST(MenuCornice, CancellaLaSelezioneMaNonNeiCampiDiTesto)
{
    const CString percorso = SalvaCerchioMenuFile("canc.qdx", 4);
    AvvioMenuCornice p;
    CMainFrame* f = p.Cornice();
    ASSERT_NE(f, nullptr);
    const auto [vista, doc] = p.Apri(percorso);
    ASSERT_NE(vista, nullptr);
    ASSERT_NE(doc, nullptr);
    CEnte* cerchio = doc->EnteSelezionato(true, 8, false, -1);
    ASSERT_NE(cerchio, nullptr);
    cerchio->Evidenzia(true);
    doc->AggiornaSelezione(false);

    // The splash window takes the first key of the run.
    MSG primoTasto{f->m_hWnd, WM_KEYDOWN, VK_SHIFT, 0};
    f->PreTranslateMessage(&primoTasto);
    CEdit campo;
    ASSERT_TRUE(campo.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 80, 20), f, 4321));
    for (WPARAM tasto : {static_cast<WPARAM>(VK_DELETE), static_cast<WPARAM>('W')}) {
        MSG nelCampo{campo.m_hWnd, WM_KEYDOWN, tasto, 0};
        EXPECT_FALSE(f->PreTranslateMessage(&nelCampo)) << tasto;
    }
    ElaboraMessaggiInCoda();
    EXPECT_FALSE(cerchio->Cancellato());

    MSG sullaVista{vista->m_hWnd, WM_KEYDOWN, VK_DELETE, 0};
    EXPECT_TRUE(f->PreTranslateMessage(&sullaVista));
    ElaboraMessaggiInCoda();
    EXPECT_TRUE(cerchio->Cancellato());
    vista->SendMessage(WM_COMMAND, 57643);
    EXPECT_FALSE(cerchio->Cancellato());
    campo.DestroyWindow();
}

// Two drawings opened show in the File menu as it opens, the newest first; choosing the second
// entry opens that drawing again after it was closed.
TEST(MenuCornice, FileRecentiNelMenuEAperti)
{
    const CString primo = SalvaCerchioMenuFile("recente-primo.qdx", 5);
    const CString secondo = SalvaCerchioMenuFile("recente-secondo.qdx", 9);
    AvvioMenuCornice p;
    CMainFrame* f = p.Cornice();
    ASSERT_NE(f, nullptr);
    ASSERT_NE(p.app->OpenDocumentFile(primo), nullptr);
    ASSERT_NE(p.app->OpenDocumentFile(secondo), nullptr);
    f->SendMessage(WM_COMMAND, 33593, 0);
    ASSERT_EQ(p.app->GetOpenDocumentCount(), 0);

    CMenu* file = CMenu::FromHandle(f->GetMenu())->GetSubMenu(0);
    ASSERT_NE(file, nullptr);
    f->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(file->m_hMenu), 0);
    CString uno, due;
    file->GetMenuString(57616, uno, MF_BYCOMMAND);
    file->GetMenuString(57617, due, MF_BYCOMMAND);
    EXPECT_NE(uno.Find("recente-secondo.qdx"), -1) << uno.GetString();
    EXPECT_NE(due.Find("recente-primo.qdx"), -1) << due.GetString();
    EXPECT_EQ(VociDelMenuMenuFile(*file).back(), 57665u);

    f->SendMessage(WM_COMMAND, 57617, 0);
    ASSERT_EQ(p.app->GetOpenDocumentCount(), 1);
    CMDIChildWnd* figlio = f->MDIGetActive();
    ASSERT_NE(figlio, nullptr);
    ASSERT_NE(figlio->GetActiveDocument(), nullptr);
    EXPECT_EQ(CString(figlio->GetActiveDocument()->GetPathName()), primo);
}

// The window menu lists the open drawings, the active one checked; its entries and Ctrl+F6 switch
// between maximised drawings.
TEST(MenuCornice, FinestraElencaEAttivaIDisegni)
{
    const CString primo = SalvaCerchioMenuFile("finestra-primo.qdx", 3);
    const CString secondo = SalvaCerchioMenuFile("finestra-secondo.qdx", 6);
    AvvioMenuCornice p;
    CMainFrame* f = p.Cornice();
    ASSERT_NE(f, nullptr);
    f->SendMessage(WM_COMMAND, 33593, 0);
    ASSERT_NE(p.app->OpenDocumentFile(primo), nullptr);
    ASSERT_NE(p.app->OpenDocumentFile(secondo), nullptr);
    auto percorsoAttivo = [&] {
        CMDIChildWnd* c = f->MDIGetActive();
        return c && c->GetActiveDocument() ? CString(c->GetActiveDocument()->GetPathName()) : CString();
    };
    ASSERT_EQ(percorsoAttivo(), secondo);

    CMenu* barra = CMenu::FromHandle(f->GetMenu());
    ASSERT_NE(barra, nullptr);
    // "&Finestra", before "&?".
    CMenu* finestra = barra->GetSubMenu(static_cast<int>(barra->GetMenuItemCount()) - 2);
    ASSERT_NE(finestra, nullptr);
    for (int volta = 0; volta < 2; ++volta) {
        // Opened twice, the list is not repeated.
        f->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(finestra->m_hMenu), 0);
        CString uno, due, tre;
        finestra->GetMenuString(AFX_IDM_FIRST_MDICHILD, uno, MF_BYCOMMAND);
        finestra->GetMenuString(AFX_IDM_FIRST_MDICHILD + 1, due, MF_BYCOMMAND);
        EXPECT_NE(uno.Find("finestra-primo.qdx"), -1) << uno.GetString();
        EXPECT_NE(due.Find("finestra-secondo.qdx"), -1) << due.GetString();
        EXPECT_FALSE(finestra->GetMenuString(AFX_IDM_FIRST_MDICHILD + 2, tre, MF_BYCOMMAND));
        EXPECT_TRUE(finestra->GetMenuState(AFX_IDM_FIRST_MDICHILD + 1, MF_BYCOMMAND) & MF_CHECKED);
        EXPECT_FALSE(finestra->GetMenuState(AFX_IDM_FIRST_MDICHILD, MF_BYCOMMAND) & MF_CHECKED);
    }
    EXPECT_EQ(finestra->GetMenuItemCount(), 5u) << "tile, cascade, a separator and two drawings";

    f->SendMessage(WM_COMMAND, AFX_IDM_FIRST_MDICHILD, 0);
    EXPECT_EQ(percorsoAttivo(), primo);
    f->MDINext();
    EXPECT_EQ(percorsoAttivo(), secondo);
    f->MDINext();
    EXPECT_EQ(percorsoAttivo(), primo);
}

namespace {

// The accelerator table of the program's frame.
std::vector<ACCEL> TastiCornice()
{
    HACCEL tasti = LoadAccelerators(nullptr, MAKEINTRESOURCE(128));
    if (!tasti) return {};
    std::vector<ACCEL> voci(static_cast<size_t>(CopyAcceleratorTable(tasti, nullptr, 0)));
    CopyAcceleratorTable(tasti, voci.data(), static_cast<int>(voci.size()));
    return voci;
}

// Every item of a menu and its drop-downs whose text shows "Ctrl+<key>" after its tab, with the key.
void VociConCtrl(CMenu& menu, std::vector<std::pair<UINT, char>>& voci)
{
    for (UINT i = 0; i < menu.GetMenuItemCount(); ++i) {
        if (CMenu* sotto = menu.GetSubMenu(static_cast<int>(i))) {
            VociConCtrl(*sotto, voci);
            continue;
        }
        CString testo;
        menu.GetMenuString(i, testo, MF_BYPOSITION);
        const int tab = testo.Find("\tCtrl+");
        if (tab >= 0 && testo.GetLength() == tab + 7) voci.emplace_back(menu.GetMenuItemID(static_cast<int>(i)), testo[tab + 6]);
    }
}

} // namespace

// The drawing's Modifica menu offers the transforms, offsets and the array the engine carries (they
// had no way in but the tool bars or none); Ctrl+M gives the array, and no two keys collide.
TEST(MenuCornice, ModificaOffreITrasformiGliOffsetELaMatrice)
{
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(129));
    CMenu* modifica = menu.GetSubMenu(1);
    ASSERT_NE(modifica, nullptr);
    CString nome;
    menu.GetMenuString(1, nome, MF_BYPOSITION);
    EXPECT_EQ(nome, "&Modifica");
    const struct
    {
        UINT id;
        const char* testo;
    } attese[] = {{32914, "Mirror 2 punti"}, {33780, "Stira"},          {33921, "Allinea"},
                  {33009, "Offset"},         {33010, "Offset esterno"}, {33011, "Offset interno"},
                  {33200, "Inverti ente"},   {33201, "Matrice...\tCtrl+M"}, {33506, "Sposta origine"}};
    for (const auto& a : attese) {
        CString testo;
        EXPECT_GT(modifica->GetMenuString(a.id, testo, MF_BYCOMMAND), 0) << a.id;
        EXPECT_EQ(testo, a.testo) << a.id;
    }
    // The last item stays last: the image vectorizer.
    EXPECT_EQ(modifica->GetMenuItemID(static_cast<int>(modifica->GetMenuItemCount()) - 1), 34062u);

    const std::vector<ACCEL> tasti = TastiCornice();
    ASSERT_FALSE(tasti.empty());
    auto comando = [&](WORD tasto, BYTE modificatori) {
        std::vector<WORD> trovati;
        for (const ACCEL& a : tasti)
            if (a.key == tasto && (a.fVirt & (FCONTROL | FALT | FSHIFT)) == modificatori) trovati.push_back(a.cmd);
        return trovati;
    };
    for (const ACCEL& a : tasti)
        EXPECT_EQ(comando(a.key, a.fVirt & (FCONTROL | FALT | FSHIFT)).size(), 1u) << "key " << a.key << " twice";
    EXPECT_EQ(comando('M', FCONTROL), std::vector<WORD>{33201});
    // Every "Ctrl+" a menu item shows is the key that gives it.
    for (UINT risorsa : {128u, 129u}) {
        CMenu m;
        ASSERT_TRUE(m.LoadMenu(risorsa));
        std::vector<std::pair<UINT, char>> voci;
        VociConCtrl(m, voci);
        EXPECT_FALSE(voci.empty());
        for (const auto& [id, tasto] : voci)
            EXPECT_EQ(comando(static_cast<WORD>(tasto), FCONTROL), std::vector<WORD>{static_cast<WORD>(id)})
                << risorsa << " " << id << " Ctrl+" << tasto;
    }
}

// Over the drawing, Enter asks the next point as X and Y; Shift+Enter asks it as angle and
// distance, Ctrl+Enter as increments, both from the point before.
TEST(MenuCornice, InvioConShiftOCtrlChiedePuntoPolareOIncrementale)
{
    const CString percorso = SalvaCerchioMenuFile("invio.qdx", 4);
    AvvioMenuCornice p;
    CMainFrame* f = p.Cornice();
    ASSERT_NE(f, nullptr);
    const auto [vista, doc] = p.Apri(percorso);
    ASSERT_NE(vista, nullptr);
    ASSERT_NE(doc, nullptr);
    // The splash window takes the first key of the run.
    MSG primoTasto{f->m_hWnd, WM_KEYDOWN, VK_SHIFT, 0};
    f->PreTranslateMessage(&primoTasto);
    auto valori = [](const char* a, const char* b) {
        return [a, b](CWnd& d) {
            ImpostaTestoControllo(d, kRigheDescrizioneFinestra[0].formula, a);
            ImpostaTestoControllo(d, kRigheDescrizioneFinestra[1].formula, b);
            CliccaControllo(d, IDOK);
        };
    };
    const struct
    {
        bool shift, ctrl;
        const char *a, *b;
        CPuntoXYZ fine;
    } casi[] = {
        {false, false, "20", "30", {20, 30}},
        {true, false, "90", "10", {5, 15}},
        {false, true, "3", "-4", {8, 1}},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.a);
        f->SendMessage(WM_COMMAND, 32857, 0);
        ElaboraMessaggiInCoda();
        DialoghiRegistrati dialoghi;
        dialoghi.RegistraProssimo(valori("5", "5"));
        dialoghi.RegistraProssimo(valori(c.a, c.b));
        vista->SetFocus();
        PremiTasto(*vista, VK_RETURN);
        PremiTasto(*vista, VK_RETURN, c.shift, c.ctrl);
        ElaboraMessaggiInCoda();
        EXPECT_EQ(dialoghi.Aperti().size(), 2u);
        CSegmento* linea = nullptr;
        for (CEnte* e = doc->EnteSelezionato(true, ENTE_SEGMENTO, false, -1); e;
             e = doc->EnteSelezionato(false, ENTE_SEGMENTO, false, -1))
            if (!e->Cancellato()) linea = dynamic_cast<CSegmento*>(e);
        ASSERT_NE(linea, nullptr);
        CPuntoXYZ a, b;
        linea->PuntoIniziale(a);
        linea->PuntoFinale(b);
        EXPECT_NEAR(a.x, 5, 1e-9);
        EXPECT_NEAR(a.y, 5, 1e-9);
        EXPECT_NEAR(b.x, c.fine.x, 1e-9);
        EXPECT_NEAR(b.y, c.fine.y, 1e-9);
        linea->Cancella(true);
    }
}
