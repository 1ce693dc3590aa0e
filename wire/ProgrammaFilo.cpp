// The frame's wire program command and the dynamic display.
#include <cmath>

#include "document/CVantrelDoc.h"
#include "document/MessaggiDocumento.h"
#include "integration/ServiziParametri.h"
#include "integration/Traduzione.h"
#include "platform/core/Hooks.h"
#include "wire/CDialogoSequenzaFilo.h"
#include "platform/ui/CWinApp.h"
#include "wire/DialogoLavorazioneFilo.h"
#include "wire/PassiContorno.h"
#include "wire/PostProcessoreFilo.h"

namespace {
constexpr UINT IDS_PROGRAMMA_FILO_SENZA_POST = 62976;
} // namespace

bool CDialogoSequenzaFilo::GeneraFilePostProcessor()
{
    if (!documento) return false;
    CDialogoLavorazioneFilo dialogo(documento, AfxGetMainWnd());
    if (dialogo.DoModal() != IDOK) return false;
    const CLavoroFilo& lavoro = dialogo.lavoro;
    // The machine of the table by the sequence's name, else the sequence's own copy.
    CMacchinaFilo m = macchina;
    CopiaMacchinaCorrente(macchina.nome, m);
    if (m.programma.IsEmpty()) {
        // No post-processor to hand it to: the user is told where the program went.
        CString testo;
        testo.Format(TraduciStringa(IDS_PROGRAMMA_FILO_SENZA_POST).GetString(), m.nome.GetString(),
                     lavoro.percorsoProgramma.GetString());
        AfxMessageBox(testo, MB_OK | MB_ICONINFORMATION);
        return true;
    }
    // Started in the cutting programs' folder, where it finds "Vishel.clf".
    EseguiPostProcessoreFilo(m.programma, lavoro.cartellaCLF);
    return true;
}

bool CDialogoSequenzaFilo::VisualizzazioneDinamica()
{
    // Without a thickness the wire parameters are asked first.
    if (std::fabs(spessore) < 0.01) ParametriFilo();
    if (std::fabs(spessore) < 0.01) {
        MessaggioDaIdPredefinito(61653, "Spessore nullo.", MB_OK);
        return false;
    }
    CArrayPassi* espansi = EspandiPassi();
    if (!espansi) return false;
    ImpostaQuotaUVPassi(*espansi, spessore);
    int coppie = 0;
    bool interrotta = false;
    for (INT_PTR i = 0; i < espansi->GetSize() && !interrotta; ++i) {
        auto* c = dynamic_cast<CFiloStepContorno*>(espansi->GetAt(i));
        if (!c) continue;
        CProfilo* uv = c->ContornoUV();
        if (uv && uv->GetSize() != c->contorno.GetSize()) interrotta = true;
        else ++coppie;
    }
    RilasciaSequenzaEspansa(espansi);
    if (interrotta || coppie == 0) {
        MessaggioDaIdPredefinito(61652, "Impossibile simulare in questo momento.", MB_OK);
        return false;
    }
    return true;
}
