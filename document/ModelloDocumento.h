// The multiple-document template of drawings: CVantrelDoc with the application's child frame and
// view under resource 129. It differs from the class library's template only in the title of
// new, unnamed drawings.
#pragma once

#include "platform/ui/CDocTemplate.h"

// Menu, icon and document strings of the drawing template.
constexpr UINT IDR_MODELLO_DISEGNO = 129;

// The document strings of resource 129, used when the resources have none.
constexpr const char* TESTI_MODELLO_DISEGNO =
    "\nDisegno\nDisegno\nFile Disegno (*.qdx)\n.qdx\nVantrel\nDisegno Vantrel";

class CModelloDocumento : public CMultiDocTemplate
{
    DECLARE_DYNAMIC(CModelloDocumento)
public:
    CModelloDocumento(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                      CRuntimeClass* pViewClass);

    // The translated document name and the next untitled number; the class library's untitled
    // string, without a number, when the template has no document name.
    void SetDefaultTitle(CDocument* pDocument) override;
};

// The drawing template with the application's own child frame and view classes; the caller
// registers it (AddDocTemplate) and owns it through the application.
CModelloDocumento* CreaModelloDocumento(CRuntimeClass* classeCornice, CRuntimeClass* classeVista);
