// The drawing template: titles of new drawings and the factory the application registers.
#include <QApplication>

#include <gtest/gtest.h>

#include "document/CVantrelDoc.h"
#include "document/ModelloDocumento.h"
#include "platform/resources/Risorse.h"
#include "platform/ui/CDocument.h"
#include "platform/ui/CFrameWnd.h"
#include "platform/ui/CView.h"

// QApplication keeps the reference to argc for its whole life, so argc is taken by reference and
// must outlive the object. The result is a plain void pointer that goes back to
// DistruggiApplicazioneTest.
void* CreaApplicazioneTest(int& argc, char** argv) { return new QApplication(argc, argv); }
// The cast restores the type made by CreaApplicazioneTest; deleting through a void pointer would
// not run the destructor.
void DistruggiApplicazioneTest(void* a) { delete static_cast<QApplication*>(a); }

// Stand-ins for the application's child frame and view, and a document that opens anything.
class VistaProva : public CView
{
    DECLARE_DYNCREATE(VistaProva)
public:
    void OnDraw(CDC*) override {}
};
IMPLEMENT_DYNCREATE(VistaProva, CView)

class DocumentoProva : public CDocument
{
    DECLARE_DYNCREATE(DocumentoProva)
public:
    BOOL OnNewDocument() override { return TRUE; }
    // Answers TRUE without reading, so the path given to OpenDocumentFile in the tests need not
    // exist.
    BOOL OnOpenDocument(LPCTSTR) override { return TRUE; }
};
IMPLEMENT_DYNCREATE(DocumentoProva, CDocument)

namespace {

constexpr UINT IDR_SENZA_NOME = 4321;

// Asks the template for a title on a fresh document and does not advance the counter: the first
// test gets "Disegno1" here and "Disegno1" again for its first new drawing.
CString Titolo(CModelloDocumento& modello)
{
    DocumentoProva d;
    modello.SetDefaultTitle(&d);
    return d.GetTitle();
}

} // namespace

TEST(ModelloDocumento, INuoviDisegniSonoNumeratiEAprireUnFileNonAvanzaIlContatore)
{
    CModelloDocumento modello(IDR_MODELLO_DISEGNO, RUNTIME_CLASS(DocumentoProva), RUNTIME_CLASS(CFrameWnd),
                              RUNTIME_CLASS(VistaProva));
    EXPECT_STREQ(Titolo(modello), "Disegno1");

    CDocument* primo = modello.OpenDocumentFile(nullptr, FALSE);
    ASSERT_NE(primo, nullptr);
    EXPECT_STREQ(primo->GetTitle(), "Disegno1");
    // Opening by name comes between two new drawings on purpose: if it advanced the counter, the
    // next one would be "Disegno3".
    CDocument* aperto = modello.OpenDocumentFile("/tmp/qualcosa.qdx", FALSE);
    ASSERT_NE(aperto, nullptr);
    CDocument* secondo = modello.OpenDocumentFile(nullptr, FALSE);
    ASSERT_NE(secondo, nullptr);
    EXPECT_STREQ(secondo->GetTitle(), "Disegno2");
    // Three documents were opened but two were new, and the counter holds the new ones.
    EXPECT_EQ(modello.m_nUntitledCount, 2u);
    // The documents are closed while the template they came from is still in scope.
    modello.CloseAllDocuments(FALSE);
}

TEST(ModelloDocumento, SenzaNomeDiDocumentoIlTitoloEQuelloDellaLibreriaSenzaNumero)
{
    TabellaRisorse tabella;
    // The string is split at the line ends: window title "Finestra", an empty document name, then
    // "Nuovo". The empty second part sends the title to string 61443.
    ASSERT_TRUE(tabella.AggiungiStringa(IDR_SENZA_NOME, 0, "Finestra\n\nNuovo"));
    ASSERT_TRUE(tabella.AggiungiStringa(61443, 0, "Senza nome"));
    ImpostaRisorseProgramma(std::move(tabella));
    CModelloDocumento vuoto(IDR_SENZA_NOME, RUNTIME_CLASS(DocumentoProva), nullptr, nullptr);
    // With a numbered title this would give 8 at the end; the expected text has no number.
    vuoto.m_nUntitledCount = 7;
    EXPECT_STREQ(Titolo(vuoto), "Senza nome");

    // The resources' own strings win over the built-in ones.
    TabellaRisorse conNome;
    // Seven parts in the order listed in the next test. The first is empty, so the document name
    // "Tavola" is the second.
    ASSERT_TRUE(conNome.AggiungiStringa(IDR_MODELLO_DISEGNO, 0, "\nTavola\nTavola\nF (*.qdx)\n.qdx\nV\nV"));
    ImpostaRisorseProgramma(std::move(conNome));
    CModelloDocumento daRisorse(IDR_MODELLO_DISEGNO, RUNTIME_CLASS(DocumentoProva), nullptr, nullptr);
    EXPECT_STREQ(Titolo(daRisorse), "Tavola1");
    // The strings are shared by the whole program; an empty table brings back the built-in ones
    // for the tests that follow.
    ImpostaRisorseProgramma(TabellaRisorse());
}

TEST(ModelloDocumento, LaFabbricaUniscePiuDisegniAlleClassiDellApplicazione)
{
    std::unique_ptr<CModelloDocumento> modello(CreaModelloDocumento(RUNTIME_CLASS(CFrameWnd), RUNTIME_CLASS(VistaProva)));
    ASSERT_NE(modello, nullptr);
    EXPECT_EQ(modello->IdRisorsa(), IDR_MODELLO_DISEGNO);
    const std::pair<CDocTemplate::DocStringIndex, const char*> attesi[] = {
        {CDocTemplate::windowTitle, ""},
        {CDocTemplate::docName, "Disegno"},
        {CDocTemplate::fileNewName, "Disegno"},
        {CDocTemplate::filterName, "File Disegno (*.qdx)"},
        {CDocTemplate::filterExt, ".qdx"},
        {CDocTemplate::regFileTypeId, "Vantrel"},
        {CDocTemplate::regFileTypeName, "Disegno Vantrel"},
    };
    for (const auto& [indice, testo] : attesi) {
        CString s;
        EXPECT_TRUE(modello->GetDocString(s, indice));
        EXPECT_STREQ(s, testo) << indice;
    }
    CDocument* doc = modello->CreateNewDocument();
    ASSERT_NE(doc, nullptr);
    EXPECT_NE(dynamic_cast<CVantrelDoc*>(doc), nullptr);
    EXPECT_EQ(doc->GetDocTemplate(), modello.get());
    CDocument* trovato = nullptr;
    // The upper-case extension still matches ".qdx", and no open drawing has this path, so the
    // answer is not that it is already open.
    EXPECT_EQ(modello->MatchDocType("/tmp/Pezzo.QDX", trovato), CDocTemplate::yesAttemptNative);
}
