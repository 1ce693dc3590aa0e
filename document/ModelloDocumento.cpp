/*
 * Builds the drawing template and titles drawings that have no file yet. The constructor fills in
 * the built-in document strings when the resources gave none, and SetDefaultTitle later reads the
 * document name out of those same strings.
 */
#include "document/ModelloDocumento.h"

#include "document/CVantrelDoc.h"
#include "integration/Traduzione.h"
#include "platform/ui/CDocument.h"

IMPLEMENT_DYNAMIC(CModelloDocumento, CMultiDocTemplate)

namespace {
// The class library's string for untitled documents.
constexpr UINT IDS_SENZA_TITOLO = 61443;
} // namespace

CModelloDocumento::CModelloDocumento(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                                     CRuntimeClass* pViewClass)
    : CMultiDocTemplate(nIDResource, pDocClass, pFrameClass, pViewClass)
{
    // A program run without the drawing strings in its resources still names and filters drawings.
    if (m_strDocStrings.IsEmpty() && nIDResource == IDR_MODELLO_DISEGNO) m_strDocStrings = TESTI_MODELLO_DISEGNO;
}

void CModelloDocumento::SetDefaultTitle(CDocument* pDocument)
{
    if (!pDocument) return;
    CString nome;
    CString titolo;
    // A missing name and an empty one are treated alike, so a title never consists of a bare
    // number.
    if (!GetDocString(nome, docName) || nome.IsEmpty()) {
        if (!titolo.LoadString(IDS_SENZA_TITOLO) || titolo.IsEmpty()) titolo = "Senza titolo";
    } else {
        // The counter is only read here: at 0, the name "Disegno", if translation leaves it
        // unchanged, gives "Disegno1".
        titolo.Format("%s%d", TraduciTesto(nome).GetString(), static_cast<int>(m_nUntitledCount + 1));
    }
    pDocument->SetTitle(titolo);
}

CModelloDocumento* CreaModelloDocumento(CRuntimeClass* classeCornice, CRuntimeClass* classeVista)
{
    return new CModelloDocumento(IDR_MODELLO_DISEGNO, RUNTIME_CLASS(CVantrelDoc), classeCornice, classeVista);
}
