// The title block: another drawing scaled and centred so that its sheet covers the rectangle.
#include <algorithm>
#include <memory>

#include "document/CVantrelDoc.h"
#include "geometry/ProfiloApplicazione.h"
#include "geometry/Trasformazione.h"
#include "integration/ComponentiEsterni.h"
#include "integration/ServiziParametri.h"
#include "integration/Traduzione.h"
#include "platform/core/Hooks.h"
#include "platform/registry/ProfiloApplicazione.h"
#include "ui/filedialogs/ZevOpenDialog.h"

// Inserts another drawing as a title block. InserisciCartiglio settles the target rectangle and
// the file, opens the file in a temporary document, derives scale and shift from that document's
// current work field, and adds transformed clones of its entities to this drawing. The file comes
// from the caller, from this replaceable chooser when one is set, or else from the dialog in
// SceltaCartiglio. The temporary document must live until the cloning is over and is emptied
// afterwards.
std::function<bool(CString&)> CVantrelDoc::scegliFileCartiglio;

namespace {

bool SceltaCartiglio(CString& percorso)
{
    // The extension used last, stored by InserisciCartiglio after a choice, is offered again;
    // "qdx" is the default.
    const CString estensione = LeggiProfiloStringa("", "FileOpenLimExt", "qdx");
    const CString filtro = CComponentiEsterni::FiltroApri(false);
    CZevOpenDialog dialogo(TRUE, estensione, nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, filtro);
    return dialogo.Esegui(TraduciStringa(62697), LeggiPercorso("Disegni"), filtro, estensione, &CVantrelDoc::AnteprimaFile,
                          percorso);
}

} // namespace

bool CVantrelDoc::InserisciCartiglio(const char* percorsoDato, CQuadrotto rettangolo)
{
    // An empty rectangle means the drawing's own extents. If these are empty too, there is nothing
    // to fit to and the user is told.
    if (rettangolo.Vuoto()) CalcolaIngombro(rettangolo, false, false, false);
    if (rettangolo.Vuoto()) {
        MessaggioDaId(62705, MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    CString percorso = percorsoDato ? percorsoDato : "";
    if (percorso.IsEmpty()) {
        const bool scelto = scegliFileCartiglio ? scegliFileCartiglio(percorso) : SceltaCartiglio(percorso);
        if (!scelto || percorso.IsEmpty()) return false;
        // Remembered for the next dialog: "a.b.qdx" stores "qdx". A path passed in by the caller
        // does not come this way and leaves the setting alone.
        const int punto = percorso.ReverseFind('.');
        if (CProfiloApplicazione* p = ProfiloApplicazione())
            p->WriteProfileString("", "FileOpenLimExt", punto >= 0 ? percorso.Mid(punto + 1) : CString());
    }
    auto cartiglio = std::make_unique<CVantrelDoc>(false, true, true, false, false, true);
    // A file that cannot be read says so, rather than that it has no work field.
    if (!cartiglio->OnOpenDocument(percorso)) {
        CString testo;
        testo.Format("%s\n%s", static_cast<const char*>(TraduciTesto("Impossibile aprire il file")),
                     static_cast<const char*>(percorso));
        AfxMessageBox(testo, MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    const int corrente = cartiglio->ingombroCorrente;
    // The index is checked before use, as a file may have no current work field; the sheet then
    // stays at its default and is rejected below.
    const bool conCampo = corrente >= 0 && corrente < cartiglio->ingombri.GetSize();
    CQuadrotto lastra;
    if (conCampo) lastra = cartiglio->ingombri[corrente].rettangolo;
    const double larghezza = lastra.xmax - lastra.xmin, altezza = lastra.ymax - lastra.ymin;
    // A sheet without width or height cannot be scaled onto the rectangle.
    if (!conCampo || !(larghezza > 0) || !(altezza > 0)) {
        MessaggioDaId(62700, MB_OK | MB_ICONEXCLAMATION);
        cartiglio->DeleteContents();
        return false;
    }
    // The larger ratio makes the sheet cover the rectangle in both directions: for 400 x 200 and a
    // sheet of 200 x 200 the ratios are 2 and 1, so s is 2 and the sheet becomes 400 x 400,
    // overhanging in height. The smaller ratio would leave part of the width uncovered.
    const double s = std::max((rettangolo.xmax - rettangolo.xmin) / larghezza, (rettangolo.ymax - rettangolo.ymin) / altezza);
    Trasformazione t;
    InizializzaTrasformazione(&t);
    // The sheet's centre is the pivot and the rectangle's centre its destination, so any overhang
    // is shared equally between opposite sides.
    ImpostaPernoTrasformazione(&t, (lastra.xmin + lastra.xmax) / 2, (lastra.ymin + lastra.ymax) / 2);
    ImpostaDestinazioneTrasformazione(&t, (rettangolo.xmin + rettangolo.xmax) / 2, (rettangolo.ymin + rettangolo.ymax) / 2);
    ImpostaScalaTrasformazione(&t, s, s);
    for (INT_PTR l = 0; l < cartiglio->livelli.GetSize(); ++l) {
        CLivello* livello = cartiglio->livelli[l];
        // The title block's own drawing; its system layers (axes, markers, leads) stay behind.
        if (livello->numero < 0 || !livello->Selezionabile(cartiglio->livelloCorrente)) continue;
        for (INT_PTR i = 0; i < livello->enti.GetSize(); ++i) {
            CEnte* e = livello->enti[i];
            if (e->Cancellato()) continue;
            CEnte* copia = e->Clona();
            if (!copia) continue;
            copia->Evidenzia(false);
            // The clone is transformed, never the source entity, and before it is added, so it
            // enters the drawing in its final position.
            copia->Trasforma(t);
            AggiungiEnteNelSuoLivello(copia);
        }
    }
    cartiglio->DeleteContents();
    UpdateAllViews(nullptr, 0);
    return true;
}
