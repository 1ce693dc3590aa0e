// Printer DCs: pages through StartDoc/StartPage/EndPage/EndDoc onto a QPrinter, or a PDF file.
#pragma once

#include <memory>

#include "platform/gdi/CDC.h"

class QPrinter;

class CDCStampante : public CDC
{
public:
    CDCStampante();
    ~CDCStampante() override;

    // A PDF file of pages larghezzaMm x altezzaMm at dpi dots per inch.
    BOOL CreaPdf(const char* percorso, double larghezzaMm = 210.0, double altezzaMm = 297.0, int dpi = 600);
    // A printer the print dialog prepared; the caller keeps it alive while the DC lives.
    BOOL CreaSuStampante(QPrinter* stampante);
    QPrinter* Stampante() const { return m_stampante; }
    // The settings of the record put on the printer (orientation, paper, copies) and the context
    // made again for them, before the job starts; FALSE without a printer.
    BOOL ResetDC(const struct DEVMODE* dm);

private:
    std::unique_ptr<QPrinter> m_propria;
    QPrinter* m_stampante = nullptr;
};
