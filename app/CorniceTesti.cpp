// The frame's text and glyph commands: the stroke-font text dialog and its texts placed by drag,
// the TrueType import, writing and reading one glyph of a font.
#include <memory>

#include "app/CMainFrame.h"
#include "app/Instradamento.h"
#include "document/CLivello.h"
#include "document/CVantrelDoc.h"
#include "integration/Traduzione.h"
#include "platform/ui/CWinApp.h"
#include "text/dialogs/DialoghiCarattere.h"
#include "text/dialogs/DialogoImportaTTF.h"
#include "text/dialogs/DialogoTesto.h"

namespace {

// Moves text and glyphs between the drawing and the font dialogs. Whatever goes into the drawing
// follows one path: the drag set is emptied, filled with clones, and placement starts only if
// something was added. The glyph dialogs are created on first use and kept by the frame, so each
// can borrow the font name already chosen in the other. Writing a glyph goes the opposite way,
// handing the selected entities themselves to the dialog.
constexpr UINT IDS_NESSUNO_SUL_LIVELLO = 62895, IDS_CARATTERE_SPAZIO = 62896;
// A bit mask: an entity qualifies when its type shares a bit with one of these four.
constexpr int TIPI_GLIFO = ENTE_PUNTO | ENTE_SEGMENTO | ENTE_ARCO | ENTE_CERCHIO;

} // namespace

// A true result makes the glyph reading look for its layer again; false ends the command.
std::function<bool()>& DialogoParametriIncisione()
{
    static std::function<bool()> dialogo;
    return dialogo;
}

// Callers fill the drag set first. The command is started before dragging is configured, and the
// reference point is the one the manager already holds.
void CMainFrame::AvviaPiazzamento()
{
    CGestoreComandi& m = GestoreComandi;
    m.RiavviaComando(true);
    m.AvviaComando(32915);
    m.ImpostaTrascinamento(1, nullptr);
    m.ScegliPuntoRiferimento(m.PuntoRiferimento, m.ModoTrascinamento != 0, false);
}

bool CMainFrame::ApriFontTesto(const char* percorso)
{
    // The dialog is created once and kept, since its laid-out texts are read later by the dragging
    // code.
    if (!DialogoTesto) DialogoTesto = std::make_unique<CDialogoTesto>();
    return DialogoTesto->ApriFont(percorso);
}

void CMainFrame::TrascinaTesti()
{
    if (!DocumentoAttivo()) return;
    CGestoreComandi& m = GestoreComandi;
    m.SvuotaTrascinamento();
    // Clones: the dialog keeps its laid-out texts for the next placement.
    if (DialogoTesto)
        for (INT_PTR i = 0; i < DialogoTesto->m_Disposti.GetSize(); ++i)
            if (CEnte* e = DialogoTesto->m_Disposti[i]; e && !e->Cancellato())
                if (CEnte* copia = e->Clona()) m.AggiungiATrascinamento(copia, false);
    if (m.NumeroTrascinati() > 0) AvviaPiazzamento();
}

void CMainFrame::OnImportaTTF()
{
    CDialogoImportaTTF dialogo(this);
    // Cancelling, or confirming without a file name, leaves the current font as it was.
    if (dialogo.DoModal() != IDOK || dialogo.m_strFile.IsEmpty()) return;
    ApriFontTesto(dialogo.m_strFile);
}

void CMainFrame::OnScriviCarattere()
{
    CVantrelDoc* doc = DocumentoAttivo();
    if (!doc) return;
    if (!DialogoScriviCarattere) DialogoScriviCarattere = std::make_unique<CDialogoScriviCarattere>(this);
    CDialogoScriviCarattere& d = *DialogoScriviCarattere;
    d.m_Primo.RemoveAll();
    d.m_Secondo.RemoveAll();
    // The dialog object is reused, so the extents must restart from empty; otherwise the previous
    // selection would be merged into the new one.
    d.m_Ingombro.Azzera();
    d.m_bIngombroVuoto = true;
    // Entities on this layer go to the first list, those on other layers to the second.
    const int livello = GestoreComandi.LivelloNavigatore;
    bool qualcuno = false;
    // The first argument is true to start the walk over the selection and false to continue it.
    for (CEnte* e = doc->EnteSelezionato(true, -1, true, -1); e; e = doc->EnteSelezionato(false, -1, true, -1)) {
        qualcuno = true;
        if (!(e->Tipo() & TIPI_GLIFO)) {
            // Only points, segments, arcs and circles make a glyph: nothing is written.
            d.m_Primo.RemoveAll();
            d.m_Secondo.RemoveAll();
            AfxMessageBox(TraduciStringa(IDS_NESSUNO_SUL_LIVELLO), MB_ICONEXCLAMATION);
            return;
        }
        (e->numeroLivello == livello ? d.m_Primo : d.m_Secondo).Add(e);
        d.m_Ingombro.Unisci(e->ingombro);
        d.m_bIngombroVuoto = false;
    }
    // An empty selection is announced but does not stop the command.
    if (!qualcuno) AfxMessageBox(TraduciStringa(IDS_CARATTERE_SPAZIO), MB_ICONINFORMATION);
    if (d.m_strFont.IsEmpty()) {
        // The reading dialog's font is tried before asking the user; if none results, the command
        // ends below.
        if (DialogoLeggiCarattere && !DialogoLeggiCarattere->m_strFont.IsEmpty()) d.m_strFont = DialogoLeggiCarattere->m_strFont;
        else d.ScegliFont();
    }
    if (d.m_strFont.IsEmpty()) return;
    // Only a warning: the dialog still opens when the first list is empty.
    if (d.m_Primo.GetSize() == 0) AfxMessageBox(TraduciStringa(IDS_NESSUNO_SUL_LIVELLO), MB_ICONEXCLAMATION);
    d.DoModal();
    // The lists lend the drawing's entities to the dialog only while it runs.
    d.m_Primo.RemoveAll();
    d.m_Secondo.RemoveAll();
}

void CMainFrame::OnLeggiCarattere()
{
    CVantrelDoc* doc = DocumentoAttivo();
    if (!doc) return;
    if (!DialogoLeggiCarattere) DialogoLeggiCarattere = std::make_unique<CDialogoLeggiCarattere>(this);
    CDialogoLeggiCarattere& d = *DialogoLeggiCarattere;
    if (d.m_strFont.IsEmpty()) {
        if (DialogoScriviCarattere && !DialogoScriviCarattere->m_strFont.IsEmpty()) d.m_strFont = DialogoScriviCarattere->m_strFont;
        else d.ScegliFont();
    }
    if (d.m_strFont.IsEmpty()) return;
    CGestoreComandi& m = GestoreComandi;
    // Finds the navigator's layer only if it can be modified. It is a lambda because the search
    // must be repeated after each parameters dialog, which may change the answer.
    auto livelloProfilo = [&]() -> CLivello* {
        for (INT_PTR i = 0; i < doc->livelli.GetSize(); ++i) {
            CLivello* l = doc->livelli[i];
            if (l->numero == m.LivelloNavigatore && l->Modificabile(doc->livelloCorrente)) return l;
        }
        return nullptr;
    };
    CLivello* profilo = livelloProfilo();
    // Repeats until a usable layer is found or the user gives up, so the profile is non-null from
    // here on.
    while (!profilo) {
        // The engraving parameters choose another layer; without them the command cannot go on.
        if (!DialogoParametriIncisione()) {
            FunzioneMancante(33064);
            return;
        }
        if (!DialogoParametriIncisione()()) return;
        profilo = livelloProfilo();
    }
    if (d.DoModal() != IDOK) return;
    m.SvuotaTrascinamento();
    // With a second list or a 3D glyph, the first list takes the profile layer's number and look.
    // For example, 3 entities in the first list and 2 in the second send 3 to that layer and 2
    // through the ordinary call.
    const bool sulProfilo = d.m_Secondo.GetSize() > 0 || d.m_b3D;
    for (INT_PTR i = 0; i < d.m_Primo.GetSize(); ++i) {
        // Null entries are skipped, and cloning leaves the dialog's own entities untouched.
        CEnte* copia = d.m_Primo[i] ? d.m_Primo[i]->Clona() : nullptr;
        if (!copia) continue;
        if (sulProfilo) {
            copia->colore = profilo->colore;
            copia->stile = profilo->stile;
            copia->spessore = profilo->spessore;
            m.AggiungiATrascinamentoPunti(copia, profilo->numero);
        } else {
            m.AggiungiATrascinamento(copia, false);
        }
    }
    for (INT_PTR i = 0; i < d.m_Secondo.GetSize(); ++i)
        if (CEnte* copia = d.m_Secondo[i] ? d.m_Secondo[i]->Clona() : nullptr) m.AggiungiATrascinamento(copia, false);
    // If nothing was cloned, no placement starts and the drag set stays empty.
    if (m.NumeroTrascinati() > 0) AvviaPiazzamento();
}
