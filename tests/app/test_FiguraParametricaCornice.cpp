// The parametric figure from the dialog to the drawing: OK posts 1028, the frame copies the
// figure's layers, kinds and colour values and drags the copies from the pivot; in blocks, one
// marked block placed by 32915, kept through a save; an empty figure places nothing.
#include <filesystem>
#include <fstream>
#include <memory>

#include <gtest/gtest.h>

#include "app/CMainFrame.h"
#include "app/CVantrelApp.h"
#include "blocks/CBlocco.h"
#include "commands/view/CVantrelView.h"
#include "document/CLivello.h"
#include "document/CVantrelDoc.h"
#include "platform/core/Hooks.h"
#include "platform/ui/CDocTemplate.h"
#include "platform/ui/CMDIFrameWnd.h"
#include "platform/ui/CWnd.h"
#include "script/CFiguraParametricaDlg.h"
#include "support/Messaggi.h"

namespace {

// Runs the whole program for one test: the constructor starts it, the destructor closes it.
// Message boxes raised in between are answered with OK and their texts kept in `messaggi`, so a
// test can count them. Each test declares it first, so it is destroyed last, after the locals that
// refer to the frame or its document.
struct AvvioCorniceFigura
{
    std::unique_ptr<CVantrelApp> app = std::make_unique<CVantrelApp>();
    std::vector<CString> messaggi;
    GestoreMessaggi prima;
    AvvioCorniceFigura()
    {
        // Must come before InitInstance, so that start-up already sees the state folder inside the
        // test folder.
        setenv("XDG_STATE_HOME", (CartellaTest() + "stato").GetString(), 1);
        app->ImpostaArgomenti({});
        EXPECT_TRUE(app->InitInstance());
        app->RipristinoOfferto = true;
        // Installed only after InitInstance, so messages from start-up are not counted. The lambda
        // captures `this`, so it must not outlive this object.
        prima = ImpostaGestoreMessaggi([this](const RichiestaMessaggio& r) {
            messaggi.push_back(r.testo);
            return IDOK;
        });
    }
    ~AvvioCorniceFigura()
    {
        // With the modified flags cleared, WM_CLOSE has no changes to ask about. GetNextDoc itself
        // advances `p`, hence the loop without a step.
        for (CDocTemplate* t : app->Modelli())
            for (POSITION p = t->GetFirstDocPosition(); p;) t->GetNextDoc(p)->SetModifiedFlag(FALSE);
        // The frame is null if start-up failed; then only ExitInstance runs. Otherwise the
        // messages left by the close are handled before the application ends.
        if (auto* f = Cornice()) {
            f->SendMessage(WM_CLOSE);
            ElaboraMessaggiInCoda();
        }
        app->ExitInstance();
        // Put back last, because closing may still raise messages.
        ImpostaGestoreMessaggi(prima);
    }
    CMainFrame* Cornice() const { return dynamic_cast<CMainFrame*>(app->m_pMainWnd); }
    // Null when no child window or view is active, or when the document is of another class. The
    // frame itself must exist.
    CVantrelDoc* Attivo() const
    {
        CMDIChildWnd* f = Cornice()->MDIGetActive();
        return f && f->GetActiveView() ? dynamic_cast<CVantrelDoc*>(f->GetActiveView()->GetDocument()) : nullptr;
    }
};

// The stream is a temporary, so the file is written and closed before the path is returned and the
// dialog opens it. An earlier file of the same name is overwritten.
std::string ScriviScriptCornice(const char* nome, const char* testo)
{
    const std::string percorso = std::string(CartellaTest().GetString()) + nome;
    std::ofstream(percorso, std::ios::binary) << testo;
    return percorso;
}

// OK only posts its request to the frame, so the queue has to run here; without it the drag list
// would be checked before the copies exist.
void PremiOK(CFiguraParametricaDlg& dlg)
{
    dlg.GetDlgItem(IDOK)->SetFocus();
    dlg.SendMessage(WM_COMMAND, IDOK, 0);
    ElaboraMessaggiInCoda();
}

// With L = 40 the first line runs from 0,0 to 40,0. The line between BLOCKS and BLOCKE belongs to
// B1, so it is not counted on its own.
constexpr const char* kFiguraCornice =
    "$IMAGE:\n$INPUT:L     40        L\n"
    "$TRACE: LAYER = 41, Figura, 2, 1\n"
    "$TRACE: LINE = 0 , 0 , L , 0 , 9\n$TRACE: ARC = 0,0,10,0,90,3\n$TRACE: CIRCLE = 5,5,2,-1\n"
    "$TRACE: POINT = 1,1\n$TRACE: QUOTALN = 0,0,40,0,1,3\n"
    "$TRACE: BLOCKS = B1, 0, 0\n$TRACE: LINE = 0,10,5,10\n$TRACE: BLOCKE =\n"
    "$TRACE: COLVAL = 2, 0.75\n$TRACE: PIVOT = 20 , 0\n";

TEST(FiguraParametricaCornice, DalDialogoAlDisegno)
{
    AvvioCorniceFigura p;
    CMainFrame* f = p.Cornice();
    CVantrelDoc* d = p.Attivo();
    ASSERT_NE(d, nullptr);
    CGestoreComandi& m = f->GestoreComandi;
    CFiguraParametricaDlg& dlg = f->DialogoFiguraParametrica();
    ASSERT_TRUE(dlg.ApriFigura(ScriviScriptCornice("CORNICE.PAR", kFiguraCornice).c_str()));
    PremiOK(dlg);
    EXPECT_TRUE(m.ComandoAttivo(32915));
    // Segment, arc, circle, dimension and block; the point stays behind.
    ASSERT_EQ(m.NumeroTrascinati(), 5);
    std::vector<int> tipi;
    for (INT_PTR i = 0; i < m.ListaTrascinamento.GetSize(); ++i) {
        tipi.push_back(m.ListaTrascinamento[i]->Tipo());
        EXPECT_EQ(m.ListaTrascinamento[i]->marca, 41);
    }
    // The drag list keeps the order of the script.
    EXPECT_EQ(tipi, (std::vector<int>{ENTE_SEGMENTO, ENTE_ARCO, ENTE_CERCHIO, ENTE_QUOTA, ENTE_BLOCCO}));
    // The line ends in 9 and the arc in 3 in the script; these are the colours they resolve to.
    EXPECT_EQ(m.ListaTrascinamento[0]->colore, 0xFF0000u);
    EXPECT_EQ(m.ListaTrascinamento[1]->colore, 0x808000u);
    ASSERT_NE(d->TrovaLivello(41), nullptr);
    // Made by the first run (trimmed), renamed as given by the second.
    EXPECT_EQ(d->TrovaLivello(41)->nome, CString(" FIGURA"));
    // COLVAL = 2, 0.75 lands in slot 2 as text with six decimals.
    EXPECT_EQ(d->testiDocumento[2], CString("0.750000"));
    EXPECT_DOUBLE_EQ(m.BaseTrascinamento.x, 20);
    // The script names no template: said once, when it opens.
    ASSERT_EQ(p.messaggi.size(), 1u);
    EXPECT_NE(p.messaggi[0].Find("$IMAGE"), -1);
    // Ends the placement and empties the drag list before the destructor closes the frame.
    m.RiavviaComando(true);
    m.SvuotaTrascinamento();
}

TEST(FiguraParametricaCornice, UnBloccoMarcatoESalvato)
{
    AvvioCorniceFigura p;
    CMainFrame* f = p.Cornice();
    CVantrelDoc* d = p.Attivo();
    ASSERT_NE(d, nullptr);
    CGestoreComandi& m = f->GestoreComandi;
    // Set before OK, since it decides whether the figure arrives as five loose entities or as one
    // block holding them.
    p.app->WriteProfileInt("", "ParametricheInBlocchi", 1);
    CFiguraParametricaDlg& dlg = f->DialogoFiguraParametrica();
    const std::string script = ScriviScriptCornice("PEZZO.PAR", kFiguraCornice);
    ASSERT_TRUE(dlg.ApriFigura(script.c_str()));
    PremiOK(dlg);
    ASSERT_EQ(m.NumeroTrascinati(), 1);
    auto* blocco = dynamic_cast<CBlocco*>(m.ListaTrascinamento[0]);
    ASSERT_NE(blocco, nullptr);
    EXPECT_EQ(blocco->enti.GetSize(), 5);
    // The block takes the script's file name without its extension.
    EXPECT_EQ(blocco->nome, CString("PEZZO"));
    EXPECT_EQ(blocco->tipoBlocco, -6);

    // Placed by the click of 32915, then saved and read back with its mark.
    CMDIChildWnd* figlia = f->MDIGetActive();
    ASSERT_NE(figlia, nullptr);
    auto* vista = dynamic_cast<CVantrelView*>(figlia->GetActiveView());
    ASSERT_NE(vista, nullptr);
    m.ClicSinistro(vista, CPuntoXYZ(100, 100, 0));
    CBlocco* posto = nullptr;
    // `true` starts the scan and `false` continues it. The cast relies on the ENTE_BLOCCO filter,
    // and the name tells the figure from other blocks such as B1.
    for (CEnte* e = d->EnteSelezionato(true, ENTE_BLOCCO, false, -1); e; e = d->EnteSelezionato(false, ENTE_BLOCCO, false, -1))
        if (static_cast<CBlocco*>(e)->nome == "PEZZO") posto = static_cast<CBlocco*>(e);
    ASSERT_NE(posto, nullptr);
    const std::string salvato = std::string(CartellaTest().GetString()) + "con_figura.qdx";
    ASSERT_TRUE(d->ScriviDisegno(salvato.c_str(), 0xFFFF, true));
    // A separate document, so the checks below see only what went through the file.
    CVantrelDoc letto(false, false, false, false, false, true);
    ASSERT_TRUE(letto.OnOpenDocument(salvato.c_str()));
    CBlocco* riletto = nullptr;
    for (CEnte* e = letto.EnteSelezionato(true, ENTE_BLOCCO, false, -1); e; e = letto.EnteSelezionato(false, ENTE_BLOCCO, false, -1))
        if (static_cast<CBlocco*>(e)->nome == "PEZZO") riletto = static_cast<CBlocco*>(e);
    ASSERT_NE(riletto, nullptr);
    EXPECT_EQ(riletto->tipoBlocco, -6);
    CString percorso;
    // A result of 0 or more means the attribute was found. -1000 holds the script's path, -1001
    // the input L with its value 40.
    EXPECT_GE(riletto->LeggiAttributoStringa(-1000, percorso), 0);
    EXPECT_EQ(percorso, CString(script.c_str()));
    double valore = 0;
    EXPECT_GE(riletto->LeggiAttributoReale(-1001, valore), 0);
    EXPECT_EQ(valore, 40.0);
    EXPECT_EQ(riletto->NomeAttributo(-1001), CString("L"));
    // The path under -1000 is a text: the pieces' repetition number (an integer there) stays out of the label.
    CBlocco semplice("PEZZO", 0, 0);
    EXPECT_EQ(riletto->TestoEtichetta(), semplice.TestoEtichetta());
    // Clears the previous placement, so the zero count below can only come from the empty figure.
    m.RiavviaComando(true);
    m.SvuotaTrascinamento();

    // A figure that draws nothing places nothing, not even an empty block.
    ASSERT_TRUE(dlg.ApriFigura(ScriviScriptCornice("VUOTA.PAR", "$IMAGE:\n$INPUT:L     40        L\n").c_str()));
    PremiOK(dlg);
    EXPECT_EQ(m.NumeroTrascinati(), 0);
    EXPECT_FALSE(m.ComandoAttivo(32915));
    // Back to loose entities, as the setting belongs to the profile and not to this test.
    p.app->WriteProfileInt("", "ParametricheInBlocchi", 0);
}

} // namespace
