// The frame's wire range 33171-33186: the engine's wire switches, its wire commands, the wire
// program and the sequence's own commands.
#include <cstdlib>

#include "app/CMainFrame.h"
#include "app/Instradamento.h"
#include "document/CVantrelDoc.h"
#include "geometry/RegoleNumeriche.h"
#include "platform/registry/ProfiloApplicazione.h"
#include "ui/Attenzione.h"
#include "wire/CDialogoSequenzaFilo.h"

namespace {
constexpr UINT IDS_TOLLERANZA_CLF_FILO = 33029;
} // namespace

// The engine is offered the id first, and the switch below sees just what it does not take. When
// the engine asks for a restart, command 1 is started.
void CMainFrame::OnComandoFilo(UINT id)
{
    CGestoreComandi& m = GestoreComandi;
    bool riavvia = false;
    if (ApplicaComandoFilo(m, id, riavvia)) {
        if (riavvia) m.AvviaComando(1);
        return;
    }
    CVantrelDoc* doc = DocumentoAttivo();
    // Null both without a drawing and for a drawing with no sequence yet, so the cases that use it
    // test it first.
    CDialogoSequenzaFilo* s = doc ? SequenzaDi(*doc) : nullptr;
    switch (id) {
    case 33173:
    case 33174:
    case 33175:
    case 33179:
    case 33180: m.AvviaComando(static_cast<int>(id)); break;
    case 33183: {
        if (!s) return;
        CProfiloApplicazione* profilo = ProfiloApplicazione();
        // With this setting on, the dynamic view replaces the tolerance question and no
        // post-processor file is generated.
        if (profilo && profilo->GetProfileInt("", "ClfEro", 0) != 0) {
            s->VisualizzazioneDinamica();
            doc->ImpostaModificaSistema(false);
            return;
        }
        CString tolleranza = profilo ? profilo->GetProfileString("Filo", "TolleranzaCLF", "0") : CString("0");
        // Only the text shown changes: a stored 0.01 reads 0,01 where the decimal separator is a
        // comma.
        tolleranza.Replace('.', SeparatoreDecimale());
        CAttenzione attenzione(this);
        if (attenzione.Mostra(IDS_TOLLERANZA_CLF_FILO, tolleranza, MB_YESNO) != IDYES) return;
        s->GeneraFilePostProcessor();
        doc->ImpostaModificaSistema(false);
        break;
    }
    case 33184:
        if (s) s->VisualizzazioneDinamica();
        break;
    case 33185:
        // The sequence is fetched again after creation, because the pointer taken above is null
        // when the sequence did not exist before this command.
        if (doc && doc->CreaSequenzaFilo()) SequenzaDi(*doc)->MostraONascondi();
        break;
    case 33186:
        if (doc && doc->CreaSequenzaFilo()) {
            SequenzaDi(*doc)->ParametriFilo();
            doc->UpdateAllViews(nullptr, 0);
        }
        break;
    default: break;
    }
}

void CMainFrame::OnAggiornaComandoFilo(CCmdUI* pCmdUI)
{
    CVantrelDoc* doc = DocumentoAttivo();
    CDialogoSequenzaFilo* s = doc ? SequenzaDi(*doc) : nullptr;
    ContestoFilo c;
    c.motore = &GestoreComandi;
    c.figlioAttivo = MDIGetActive() != nullptr;
    c.sequenza = s != nullptr;
    c.passi = s && !s->NessunPasso();
    // A visible window implies a sequence, so the tool bar line below can use the pointer without
    // testing it again.
    c.finestraVisibile = s && s->m_hWnd && s->IsWindowVisible();
    // The window's own tool bar follows the frame's idle update.
    if (pCmdUI->m_nID == 33185 && c.finestraVisibile && s->barra.m_hWnd) s->barra.SendMessage(WM_IDLEUPDATECMDUI, TRUE);
    const StatoVoce v = StatoComandoFilo(c, pCmdUI->m_nID);
    pCmdUI->Enable(v.abilitato);
    // A negative mark means that the item has no check state to set.
    if (v.spunta >= 0) pCmdUI->SetCheck(v.spunta);
}
