// The child frame: its caption from the drawing's state, and which child opens maximised.
#include <gtest/gtest.h>

#include "RisorseProva.h"
#include "app/bars/ChildFrame.h"
#include "document/CVantrelDoc.h"
#include "platform/ui/CDocTemplate.h"
#include "platform/ui/CView.h"
#include "platform/ui/CWinApp.h"

namespace {

// The smallest view a template can create by runtime class: CView leaves OnDraw pure virtual, so
// an empty one is supplied.
class VistaProva : public CView
{
    DECLARE_DYNCREATE(VistaProva)
public:
    void OnDraw(CDC*) override {}
};
IMPLEMENT_DYNCREATE(VistaProva, CView)

// Counts the caption writes.
class CorniceProva : public CChildFrame
{
    // Needed because the document template creates this frame through RUNTIME_CLASS.
    DECLARE_DYNCREATE(CorniceProva)
public:
    int scritture = 0;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Creation and direct SetWindowText calls count too, so tests take the number just before
        // the step they measure and compare with that.
        if (message == WM_SETTEXT) ++scritture;
        return CChildFrame::WindowProc(message, wParam, lParam);
    }
};
IMPLEMENT_DYNCREATE(CorniceProva, CChildFrame)

class Figli : public ::testing::Test
{
protected:
    // The main frame has to exist and be the application's main window before the template opens
    // documents, since the child frames are created inside it. The template is handed to app, and
    // this fixture does not delete it.
    void SetUp() override
    {
        RipristinaRisorse();
        ASSERT_TRUE(principale.LoadFrame(128, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE));
        app.m_pMainWnd = &principale;
        principale.ShowWindow(SW_SHOW);
        modello = new CMultiDocTemplate(129, RUNTIME_CLASS(CVantrelDoc), RUNTIME_CLASS(CorniceProva),
                                        RUNTIME_CLASS(VistaProva));
        app.AddDocTemplate(modello);
    }
    // Documents are closed while the main frame still exists, because their child windows live in
    // it; the frame deletes itself when destroyed.
    void TearDown() override
    {
        modello->CloseAllDocuments(TRUE);
        app.m_pMainWnd = nullptr;
        principale.DestroyWindow();
    }
    // A null path opens a new, empty document. The result is the active child, or null if opening
    // failed or that child is not a CorniceProva, so callers check it before use.
    CorniceProva* Apri()
    {
        CDocument* d = modello->OpenDocumentFile(nullptr);
        return d ? dynamic_cast<CorniceProva*>(principale.MDIGetActive()) : nullptr;
    }
    // MDIGetActive reports the state of the active child, so this is true only when f is both
    // active and maximised.
    bool Massimizzato(CMDIChildWnd* f)
    {
        BOOL massimo = FALSE;
        return principale.MDIGetActive(&massimo) == f && massimo;
    }

    CWinApp app{"ProvaFigli"};
    CMDIFrameWnd& principale = *new CMDIFrameWnd; // deletes itself when destroyed
    CMultiDocTemplate* modello = nullptr;
};

CString Testo(CWnd& w)
{
    CString t;
    w.GetWindowText(t);
    return t;
}

} // namespace

// The parts come in a fixed order: title, number, view name, then * for modified and + for a
// system change. With "Pezzo", 1, "Piano" and both marks this gives "Pezzo:1 - Piano*+". A number
// of 0 or -1 adds nothing.
TEST(CChildFrame, CaptionAsATable)
{
    struct Caso
    {
        const char* titolo;
        int numero;
        const char* vista;
        bool modificato;
        bool sistema;
        const char* atteso;
    };
    const Caso casi[] = {
        {"Pezzo", 0, "", false, false, "Pezzo"},         {"Pezzo", 2, "", true, false, "Pezzo:2*"},
        {"Pezzo", 0, "", false, true, "Pezzo+"},         {"Pezzo", 0, "", true, true, "Pezzo*+"},
        {"Pezzo", 1, "Piano", true, true, "Pezzo:1 - Piano*+"}, {"Pezzo", -1, "", false, false, "Pezzo"},
    };
    for (const Caso& c : casi)
        EXPECT_EQ(CChildFrame::Didascalia(c.titolo, c.numero, c.vista, c.modificato, c.sistema), CString(c.atteso))
            << c.atteso;
}

TEST_F(Figli, TheFirstOpensMaximisedTheNextFollowTheFrame)
{
    CorniceProva* primo = Apri();
    ASSERT_NE(primo, nullptr);
    EXPECT_TRUE(Massimizzato(primo));
    // With the active child restored, the next one must open restored as well; maximising the
    // second then makes the third open maximised.
    primo->MDIRestore();
    CorniceProva* secondo = Apri();
    ASSERT_NE(secondo, nullptr);
    EXPECT_FALSE(Massimizzato(secondo));
    secondo->MDIMaximize();
    CorniceProva* terzo = Apri();
    ASSERT_NE(terzo, nullptr);
    EXPECT_TRUE(Massimizzato(terzo));
}

TEST_F(Figli, CaptionMarksWindowNumbersAndNoRewrite)
{
    CorniceProva* primo = Apri();
    ASSERT_NE(primo, nullptr);
    auto* doc = dynamic_cast<CVantrelDoc*>(primo->GetActiveDocument());
    ASSERT_NE(doc, nullptr);
    doc->SetTitle("Pezzo");
    doc->SetModifiedFlag(TRUE);
    primo->OnUpdateFrameTitle(TRUE);
    EXPECT_EQ(Testo(*primo), CString("Pezzo*"));
    doc->ImpostaModificaSistema(true);
    primo->OnUpdateFrameTitle(TRUE);
    EXPECT_EQ(Testo(*primo), CString("Pezzo*+"));
    // The same caption again is not written.
    const int scritture = primo->scritture;
    // The document has not changed since the last update, so the caption comes out equal and no
    // WM_SETTEXT may follow.
    primo->OnUpdateFrameTitle(TRUE);
    EXPECT_EQ(primo->scritture, scritture);
    // A second window on the drawing: both numbered.
    auto* secondo = dynamic_cast<CorniceProva*>(modello->CreateNewFrame(doc, primo));
    ASSERT_NE(secondo, nullptr);
    // CreateNewFrame only builds the frame; this call completes it and gives its view the first
    // update.
    modello->InitialUpdateFrame(secondo, doc);
    // Clears the * mark alone; the system mark is separate and stays, hence "Pezzo:1+" and
    // "Pezzo:2+".
    doc->SetModifiedFlag(FALSE);
    primo->OnUpdateFrameTitle(TRUE);
    secondo->OnUpdateFrameTitle(TRUE);
    EXPECT_EQ(Testo(*primo), CString("Pezzo:1+"));
    EXPECT_EQ(Testo(*secondo), CString("Pezzo:2+"));
    // Without the add-to-title argument nothing changes.
    doc->SetModifiedFlag(TRUE);
    // With TRUE the caption would become "Pezzo:2*+", since the document is modified again.
    secondo->OnUpdateFrameTitle(FALSE);
    EXPECT_EQ(Testo(*secondo), CString("Pezzo:2+"));
}

// Builds a frame by hand on an open document, without FWS_ADDTOTITLE, so that the style is what
// decides. The context supplies the document, view class and template that the template would
// otherwise pass.
TEST_F(Figli, WithoutTheAddToTitleStyleNothingChanges)
{
    CorniceProva* primo = Apri();
    ASSERT_NE(primo, nullptr);
    CDocument* doc = primo->GetActiveDocument();
    auto* senza = new CorniceProva;
    CCreateContext contesto;
    contesto.m_pCurrentDoc = doc;
    contesto.m_pNewViewClass = RUNTIME_CLASS(VistaProva);
    contesto.m_pNewDocTemplate = modello;
    ASSERT_TRUE(senza->LoadFrame(129, WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, &principale, &contesto));
    modello->InitialUpdateFrame(senza, doc);
    doc->SetTitle("Pezzo");
    doc->SetModifiedFlag(TRUE);
    // Runs what creation and the title change left in the queue, so that a late caption update
    // cannot overwrite the fixed texts or disturb the count.
    ElaboraMessaggiInCoda();
    senza->SetWindowText("Fisso");
    principale.SetWindowText("Principale");
    // Taken after SetWindowText, which itself counts as one write.
    const int scritture = senza->scritture;
    senza->OnUpdateFrameTitle(TRUE);
    EXPECT_EQ(Testo(*senza), CString("Fisso"));
    EXPECT_EQ(senza->scritture, scritture);
    EXPECT_EQ(Testo(principale), CString("Principale"));
}
