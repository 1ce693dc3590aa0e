// The frame's private commands of the parametric figure and of the camera frame: the figure's
// entities placed by drag on the drawing's layers of the same numbers, the frame grabbed into the
// drawing's background.
#include <memory>

#include "app/CMainFrame.h"
#include "app/Instradamento.h"
#include "blocks/CBlocco.h"
#include "commands/view/CVantrelView.h"
#include "document/CLivello.h"
#include "document/CVantrelDoc.h"
#include "imaging/acquisition/Registra.h"
#include "platform/ui/CWinApp.h"
#include "script/CFiguraParametricaDlg.h"

namespace {

constexpr WORD FLAG_LIVELLO_FIGURA = 0x8B;
constexpr int TIPI_FIGURA = ENTE_SEGMENTO | ENTE_ARCO | ENTE_CERCHIO | ENTE_QUOTA | ENTE_BLOCCO;

// Matches on the number alone, so an existing layer keeps its own name, colour and style. A
// suspended layer does not count as a match, and a new one is then added. The caller must have an
// undo group open, since the new layer is recorded in it.
CLivello* LivelloPerFigura(CVantrelDoc& doc, const CLivello& sorgente)
{
    for (INT_PTR i = 0; i < doc.livelli.GetSize(); ++i)
        if (!doc.livelli[i]->Sospeso() && doc.livelli[i]->numero == sorgente.numero) return doc.livelli[i];
    auto* nuovo = new CLivello(sorgente.numero, sorgente.nome, sorgente.colore, sorgente.spessore, sorgente.stile,
                               FLAG_LIVELLO_FIGURA);
    doc.livelli.Add(nuovo);
    doc.annulla.InsertNew(nuovo);
    doc.SetModifiedFlag(TRUE);
    return nuovo;
}

} // namespace

// The slot is a static inside the function, so it exists at first use whatever the initialisation
// order of the program. It stays empty until someone assigns to the returned reference, which is
// why callers test it before calling.
std::function<FiguraPronta()>& FiguraParametricaPronta()
{
    static std::function<FiguraPronta()> figura;
    return figura;
}

std::function<void()>& FotogrammaCalibrazione()
{
    static std::function<void()> calibrazione;
    return calibrazione;
}

std::function<bool(CVantrelDoc&)>& AcquisisciSfondoDocumento()
{
    static std::function<bool(CVantrelDoc&)> acquisisci;
    return acquisisci;
}

void CMainFrame::InserisciFiguraParametrica()
{
    CVantrelDoc* doc = DocumentoAttivo();
    if (!doc || !FiguraParametricaPronta()) return;
    const FiguraPronta figura = FiguraParametricaPronta()();
    if (!figura.disegno) return;
    CGestoreComandi& m = GestoreComandi;
    // A group that is already open belongs to whoever opened it and stays open; only one opened
    // here is closed below, before the drag command starts.
    const bool aperto = doc->annulla.IsOpen();
    if (!aperto) doc->annulla.New(doc, nullptr);
    m.SvuotaTrascinamento();
    CWinApp* app = AfxGetApp();
    std::unique_ptr<CBlocco> blocco;
    if (app && app->GetProfileInt("", "ParametricheInBlocchi", 0) != 0) blocco = std::make_unique<CBlocco>();
    CVantrelDoc& sorgente = *figura.disegno;
    for (INT_PTR i = 0; i < sorgente.livelli.GetSize(); ++i) {
        const CLivello& l = *sorgente.livelli[i];
        // The drawing gets the figure's layers it lacks; the entities land there when placed.
        LivelloPerFigura(*doc, l);
        for (INT_PTR j = 0; j < l.enti.GetSize(); ++j) {
            CEnte* e = l.enti[j];
            // Entity types are single bits, so one mask keeps the five kinds a figure may place.
            if (!e || e->Cancellato() || !(e->Tipo() & TIPI_FIGURA)) continue;
            CEnte* copia = e->Clona();
            if (!copia) continue;
            if (blocco) {
                // The owner is the heap block itself, whose address stays the same when release()
                // hands it to the drag list.
                copia->proprietario = blocco.get();
                blocco->enti.Add(copia);
            } else {
                m.AggiungiATrascinamentoPunti(copia, l.numero);
            }
        }
    }
    if (!aperto && doc->annulla.IsOpen()) doc->annulla.Close();
    // An empty figure places nothing, not even an empty block.
    if (blocco && blocco->enti.GetSize() == 0) return;
    // Empty texts are skipped so that they do not blank those the drawing already has.
    for (int t = 0; t < 16; ++t)
        if (!sorgente.testiDocumento[t].IsEmpty()) doc->testiDocumento[t] = sorgente.testiDocumento[t];
    // With the figure in one block, the block is what is dragged into place.
    if (blocco) {
        // The mark goes on before Ricalcola and before release(), while the block is complete and
        // still held here.
        if (figura.marcaBlocco) figura.marcaBlocco(*blocco);
        blocco->Ricalcola();
        m.AggiungiATrascinamento(blocco.release(), false);
    }
    if (m.NumeroTrascinati() == 0) return;
    m.RiavviaComando(true);
    m.AvviaComando(32915);
    // A figure with a pivot is dragged by that point and uses reference 0; otherwise the engine's
    // current reference point stays in force.
    if (figura.conBase) {
        const CPuntoXYZ base(figura.baseX, figura.baseY, 0);
        m.ImpostaTrascinamento(1, &base);
        m.ScegliPuntoRiferimento(0, m.ModoTrascinamento != 0, false);
    } else {
        m.ImpostaTrascinamento(1, nullptr);
        m.ScegliPuntoRiferimento(m.PuntoRiferimento, m.ModoTrascinamento != 0, false);
    }
    if (CVantrelView* vista = VistaAttiva()) m.DisegnaAnteprima(vista, true, true);
}

// Dialog and slot are set up together, once, on the first request. The slot captures this frame,
// and the marking function it returns keeps a bare pointer to the dialog's interpreter, so neither
// may be called after the dialog is gone.
CFiguraParametricaDlg& CMainFrame::DialogoFiguraParametrica()
{
    if (!DialogoFigura) {
        DialogoFigura = std::make_unique<CFiguraParametricaDlg>(this);
        FiguraParametricaPronta() = [this] {
            CFiguraParametrica* f = DialogoFigura->Interprete();
            FiguraPronta pronta{f->Disegno(), f->pivotImpostato != FALSE, f->pivot.x, f->pivot.y, nullptr};
            pronta.marcaBlocco = [f](CBlocco& blocco) { f->MarcaBlocco(&blocco); };
            return pronta;
        };
    }
    return *DialogoFigura;
}

void CMainFrame::FotogrammaPronto()
{
    CVantrelDoc* doc = DocumentoAttivo();
    if (!doc) return;
    // While calibration or acquisition set-up is open the frame goes to it alone, and the
    // drawing's background stays untouched even if no calibration handler is installed.
    if (CalibrazioneAperta || ConfigurazioneAcquisizioneAperta()) {
        if (FotogrammaCalibrazione()) FotogrammaCalibrazione()();
        return;
    }
    if (!AcquisisciSfondoDocumento() || !AcquisisciSfondoDocumento()(*doc)) return;
    if (CVantrelView* vista = VistaAttiva()) vista->Autoscala(0);
}
