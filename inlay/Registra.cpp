/*
 * Connects the inlay to the rest of the program by filling in function hooks, so that the
 * document, file and command code can reach it without calling it directly. Both closed-profile
 * hooks end in the same document method.
 */
#include "inlay/Registra.h"

#include "document/CVantrelDoc.h"
#include "document/EntiComposti.h"
#include "document/format/RegistroFormato.h"
#include "inlay/DialogoParametriIntarsio.h"
#include "inlay/Intarsio.h"
#include "inlay/output/DialogoParametriStampa.h"
#include "inlay/workbench/DialogoIntarsio.h"
#include "platform/ui/CWinApp.h"
#include "voronoi/VoronoiDisegno.h"

void RegistraIntarsio()
{
    RegistraSezione(SezioneFile::Intarsio, LeggiSezioneIntarsioFile, ScriviSezioneIntarsioFile);
    EntiComposti().azzeraIntarsio = [](CVantrelDoc* doc) {
        if (doc) doc->AzzeraIntarsio();
    };
    // One closed-profile search for every caller below: the results go to the caller's list.
    CVantrelDoc::trovaProfiliChiusi = [](CVantrelDoc* doc, int opzioni, CArrayProfili& uscita, double tolleranza,
                                         double tolleranzaAngolo) {
        // A null document gives 0 profiles. The fixed arguments ask nothing, stay silent and, with
        // -1, search the selectable layers without singling one out.
        return doc ? doc->TrovaProfiliChiusi(opzioni, &uscita, tolleranza, tolleranzaAngolo, false, false, true, -1) : 0;
    };
    Agganci().trovaProfiliChiusi = [](CVantrelDoc& doc, int opzioni, double tolleranza, double tolleranzaAngolo,
                                      bool chiedi, bool bianchi, bool silenzioso, int livello, CArrayProfili& uscita) {
        // Passing the caller's list makes the search leave the document's inlay in place.
        return doc.TrovaProfiliChiusi(opzioni, &uscita, tolleranza, tolleranzaAngolo, chiedi, bianchi, silenzioso,
                                      livello);
    };
    RegistraDialogoRiconoscimento();
    // The workbench on the document's inlay; the document is marked modified when it changed it.
    BancoIntarsio() = [](CVantrelDoc& doc) {
        CDialogoIntarsio banco(doc.datiIntarsio, &doc, AfxGetMainWnd());
        banco.DoModal();
        // The answer is whether the inlay changed, not how the dialog was closed.
        return banco.banco.modificato;
    };
    // The workbench's report.
    ServiziDelBancoIntarsio().report = StampaReportIntarsio;
    RegistraComandiIntarsio();
}
