// The frame's engraving handlers: the V-bit parameters of the Navigator commands, "Mantiene R" and
// the kind of the path's next element.
#include <cmath>
#include <cstdlib>

#include "app/CMainFrame.h"
#include "app/Instradamento.h"
#include "document/CVantrelDoc.h"
#include "engraving/DialogoParametriIncisione.h"

namespace {
constexpr double GRADI_IN_RADIANTI_INCISIONE = 0.017453292519943295;
}

// The dialog works on text copies of the engine's values; cancelling returns before any of them is
// written back.
bool CMainFrame::OnParametriIncisione()
{
    CGestoreComandi& m = GestoreComandi;
    CDialogoParametriIncisione d(this);
    d.Raggio.Format("%.3f", m.ParametroIncisione);
    d.Inclinazione.Format("%.1f", m.AngoloUtensile);
    // No depth typed yet: the field offers R, but OK keeps 0 unless the user typed one.
    const bool senzaProfondita = m.ProfonditaIncisione == 0;
    if (senzaProfondita) d.Profondita.Format("%.3f", m.ParametroIncisione);
    else d.Profondita.Format("%.3f", m.ProfonditaIncisione);
    // Kept to tell an untouched offer from a typed depth. The comparison is on text, so retyping
    // the same figure counts as untouched.
    const CString mostrata = d.Profondita;
    d.Livello = m.LivelloNavigatore;
    d.Tangente = m.TuttiLivelliNavigatore ? 1 : 0;
    d.documento = DocumentoAttivo();
    if (d.DoModal() != IDOK) return false;
    m.AngoloUtensile = std::atof(d.Inclinazione);
    if (!senzaProfondita || d.Profondita != mostrata) m.ProfonditaIncisione = std::atof(d.Profondita);
    m.ParametroIncisione = std::atof(d.Raggio);
    m.LivelloNavigatore = d.Livello;
    m.TuttiLivelliNavigatore = d.Tangente != 0;
    // The limit is the half-width the V cuts at this depth: 90 degrees and depth 2 give tan(45) *
    // 2 = 2. The absolute value lets a negative depth give the same limit.
    m.MassimoNavigatore = std::fabs(std::tan(m.AngoloUtensile / 2 * GRADI_IN_RADIANTI_INCISIONE) * m.ProfonditaIncisione);
    // A value of 3 comes down to 2 in that case, and with depth 0 a positive value drops to 0.
    if (m.ValoreNavigatore > m.MassimoNavigatore) m.ValoreNavigatore = m.MassimoNavigatore;
    return true;
}

void CMainFrame::OnMantieneR() { GestoreComandi.MantieniR = !GestoreComandi.MantieniR; }

void CMainFrame::OnAggiornaMantieneR(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(MDIGetActive() != nullptr);
    pCmdUI->SetCheck(GestoreComandi.MantieniR ? 1 : 0);
}

// The command id itself serves as the mode, so the update handler can compare the item's id with
// it directly.
void CMainFrame::OnElementoNavigator(UINT id) { GestoreComandi.ImpostaModoNavigatore(static_cast<int>(id)); }

void CMainFrame::OnAggiornaElementoNavigator(CCmdUI* pCmdUI)
{
    const CGestoreComandi& m = GestoreComandi;
    bool attivo = m.Comando == 33060 || m.Comando == 33061;
    // This item also needs the path to be at its starting step or the current step to hold an
    // entity. The range tests come before the array access because the index may lie outside it.
    if (attivo && pCmdUI->m_nID == 33132)
        attivo = m.IndicePasso == m.PassoIniziale ||
                 (m.IndicePasso >= 0 && m.IndicePasso < MAX_PASSI && m.EntiPasso[m.IndicePasso] != nullptr);
    pCmdUI->Enable(attivo);
    pCmdUI->SetCheck(static_cast<int>(pCmdUI->m_nID) == m.ModoNavigatore ? 1 : 0);
}

void CMainFrame::OnIncisione()
{
    if (CVantrelDoc* doc = DocumentoAttivo()) doc->EseguiIncisione();
}
