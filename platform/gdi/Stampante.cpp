// Printer DCs over QPrinter, and the document and page calls of every DC.
#include "platform/gdi/Stampante.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>

#include "platform/core/QtTesto.h"
#include "platform/gdi/detail/ContestoDC.h"

using namespace gdi;

CDCStampante::CDCStampante() = default;

CDCStampante::~CDCStampante()
{
    if (m_contesto && m_contesto->inDocumento) EndDoc();
    DeleteDC();
}

BOOL CDCStampante::CreaPdf(const char* percorso, double larghezzaMm, double altezzaMm, int dpi)
{
    if (m_contesto || !percorso || larghezzaMm <= 0 || altezzaMm <= 0 || dpi <= 0) return FALSE;
    m_propria = std::make_unique<QPrinter>(QPrinter::HighResolution);
    m_propria->setOutputFormat(QPrinter::PdfFormat);
    m_propria->setOutputFileName(InQString(percorso));
    m_propria->setResolution(dpi);
    m_propria->setPageSize(QPageSize(QSizeF(larghezzaMm, altezzaMm), QPageSize::Millimeter));
    m_propria->setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    return CreaSuStampante(m_propria.get());
}

BOOL CDCStampante::CreaSuStampante(QPrinter* stampante)
{
    if (m_contesto || !stampante) return FALSE;
    m_stampante = stampante;
    auto c = std::make_shared<ContestoDC>(TipoContesto::Stampante);
    c->stampante = stampante;
    c->dispositivo = stampante;
    c->stampa = true;
    c->dpiX = c->dpiY = stampante->resolution();
    const QRect pagina = stampante->pageLayout().paintRectPixels(stampante->resolution());
    const QRect carta = stampante->pageLayout().fullRectPixels(stampante->resolution());
    c->larghezza = pagina.width();
    c->altezza = pagina.height();
    c->cartaL = carta.width();
    c->cartaA = carta.height();
    c->margineX = pagina.left() - carta.left();
    c->margineY = pagina.top() - carta.top();
    RegistraDC(c);
    Collega(c, true);
    return TRUE;
}

int CDC::StartDoc(const DOCINFO* doc)
{
    ContestoDC* c = m_contesto.get();
    if (!c || !c->stampante || c->inDocumento) return -1;
    if (doc && doc->lpszDocName) c->stampante->setDocName(InQString(doc->lpszDocName));
    if (doc && doc->lpszOutput && *doc->lpszOutput) c->stampante->setOutputFileName(InQString(doc->lpszOutput));
    c->inDocumento = true;
    c->pagine = 0;
    return 1;
}

int CDC::StartDoc(LPCSTR name)
{
    DOCINFO d{};
    d.cbSize = sizeof d;
    d.lpszDocName = name;
    return StartDoc(&d);
}

int CDC::StartPage()
{
    ContestoDC* c = m_contesto.get();
    if (!c || !c->inDocumento || c->inPagina) return 0;
    QPainter* p = nullptr;
    if (c->pagine == 0) {
        c->tipo = TipoContesto::Dispositivo; // lets the painter begin on the printer
        p = c->Pittore(R2_COPYPEN);
        c->tipo = TipoContesto::Stampante;
        if (!p) return 0;
    } else if (!c->stampante->newPage()) {
        return 0;
    }
    ++c->pagine;
    c->inPagina = true;
    c->StatoCambiato();
    return 1;
}

int CDC::EndPage()
{
    ContestoDC* c = m_contesto.get();
    if (!c || !c->inPagina) return 0;
    c->inPagina = false;
    return 1;
}

int CDC::EndDoc()
{
    ContestoDC* c = m_contesto.get();
    if (!c || !c->inDocumento) return 0;
    if (c->inPagina) EndPage();
    c->inDocumento = false;
    c->ChiudiPittore();
    return 1;
}

int CDC::AbortDoc()
{
    ContestoDC* c = m_contesto.get();
    if (!c || !c->inDocumento) return 0;
    if (c->stampante) c->stampante->abort();
    c->inPagina = false;
    c->inDocumento = false;
    c->ChiudiPittore();
    return 1;
}
