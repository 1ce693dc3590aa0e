// Printer DCs over QPrinter, and the document and page calls of every DC.
#include "platform/gdi/Stampante.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>

#include "platform/core/detail/QtTesto.h"
#include "platform/gdi/DevMode.h"
#include "platform/gdi/detail/ContestoDC.h"

using namespace gdi;

namespace {

// Prepares a QPrinter, measures it into a device context, and runs print jobs on that context. The
// printer belongs to the caller, to the CDCStampante or to the context itself, depending on which
// call made the DC. A job goes StartDoc, then StartPage and EndPage for each page, then EndDoc or
// AbortDoc; the flags inDocumento and inPagina in the shared context reject calls out of order.
constexpr int kDpiPdf = 600;

// A printer DC's context: drawing area, paper and the printable area's offset, in device pixels.
std::shared_ptr<ContestoDC> ContestoStampante(QPrinter* stampante)
{
    auto c = std::make_shared<ContestoDC>(TipoContesto::Stampante);
    c->stampante = stampante;
    c->dispositivo = stampante;
    c->stampa = true;
    c->dpiX = c->dpiY = stampante->resolution();
    // Sizes are copied at this moment, so paper, margins and resolution must be set on the printer
    // beforehand. A 210 mm wide page without margins at 600 dpi is about 4960 pixels wide.
    const QRect pagina = stampante->pageLayout().paintRectPixels(stampante->resolution());
    const QRect carta = stampante->pageLayout().fullRectPixels(stampante->resolution());
    c->larghezza = pagina.width();
    c->altezza = pagina.height();
    c->cartaL = carta.width();
    c->cartaA = carta.height();
    c->margineX = pagina.left() - carta.left();
    c->margineY = pagina.top() - carta.top();
    RegistraDC(c);
    return c;
}

} // namespace

CDCStampante::CDCStampante() = default;

// A job still open is finished, not aborted. The DC is deleted in the body because m_propria is
// destroyed right after it, and the context holds a plain pointer to that printer.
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
    Collega(ContestoStampante(stampante), true);
    return TRUE;
}

// The context keeps copies of the page's measures, so new settings need a new context. This one
// starts with default drawing state, without the objects selected in the old one.
BOOL CDCStampante::ResetDC(const DEVMODE* dm)
{
    if (!m_stampante || !dm) return FALSE;
    ApplicaDevMode(*m_stampante, *dm);
    Collega(ContestoStampante(m_stampante), true);
    return TRUE;
}

BOOL CDC::CreateDC(LPCTSTR lpszDriverName, LPCTSTR lpszDeviceName, LPCTSTR lpszOutput, const void* lpInitData)
{
    if (m_contesto) return FALSE;
    if (lpszDriverName && qstricmp(lpszDriverName, "DISPLAY") == 0) return CreaSchermo();
    if (!lpszDeviceName || !*lpszDeviceName) return FALSE;
    const QPrinterInfo info = QPrinterInfo::printerInfo(InQString(lpszDeviceName));
    std::unique_ptr<QPrinter> p;
    if (!info.isNull()) {
        p = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    } else {
        // No such printer here: a PDF printer of the same paper, with no unprintable edge.
        p = std::make_unique<QPrinter>(QPrinter::HighResolution);
        p->setOutputFormat(QPrinter::PdfFormat);
        p->setResolution(kDpiPdf);
        p->setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
        const QString uscita = lpszOutput ? InQString(lpszOutput) : QString();
        // Only a name ending in .pdf is taken as the output file; a port name such as LPT1: is
        // ignored.
        if (uscita.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive)) p->setOutputFileName(uscita);
    }
    p->setDocName(InQString(lpszDeviceName));
    // Applied before the context is made, since that reads the page layout and resolution.
    if (lpInitData) ApplicaDevMode(*p, *static_cast<const DEVMODE*>(lpInitData));
    std::shared_ptr<ContestoDC> c = ContestoStampante(p.get());
    // Moving the pointer leaves the printer at the same address, so the context's plain pointers
    // to it stay valid while it now owns it.
    c->stampantePropria = std::move(p);
    Collega(std::move(c), true);
    return TRUE;
}

// Nothing is painted yet: names must reach the printer before a painter is active on it. The zero
// page count tells StartPage to begin that painter. Returns -1 without a printer or when a job is
// already open.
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
    // Beginning the painter already opens the first sheet, so newPage is asked only from the
    // second page on. If the painter fails to begin, the count stays at zero and a later call
    // tries again.
    if (c->pagine == 0) {
        // A printer context counts as drawable only inside a page, and inPagina is still false
        // here.
        c->tipo = TipoContesto::Dispositivo; // lets the painter begin on the printer
        p = c->Pittore(R2_COPYPEN);
        c->tipo = TipoContesto::Stampante;
        if (!p) return 0;
    } else if (!c->stampante->newPage()) {
        return 0;
    }
    ++c->pagine;
    c->inPagina = true;
    // Raises the state version, so that what was cached for the previous page is worked out again.
    c->StatoCambiato();
    return 1;
}

// Only closes the page to drawing; the sheet changes at the next StartPage, so no blank page
// follows the last one.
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
    // The abort comes before the painter is closed, because closing it would complete the job
    // normally.
    if (c->stampante) c->stampante->abort();
    c->inPagina = false;
    c->inDocumento = false;
    c->ChiudiPittore();
    return 1;
}
