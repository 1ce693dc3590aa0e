// The commands that edit the background picture at picked points: fill, colour change,
// transparency and perspective; each repeats with a new point until another command is chosen.
#include <cmath>

#include "commands/CGestoreComandi.h"
#include "commands/catalogue/ServiziCatalogo.h"
#include "commands/IdComandi.h"
#include "commands/RegistroComandi.h"
#include "commands/VistaComandi.h"
#include "construction/Allineamento.h"
#include "document/CLivello.h"
#include "document/CVantrelDoc.h"
#include "entities/CPunto.h"
#include "imaging/editing/Registra.h"
#include "imaging/raster/CTracciatore.h"
#include "text/dialogs/TracciaBordi.h"
#include "integration/Traduzione.h"
#include "platform/core/Hooks.h"
#include "platform/ui/CWinApp.h"
#include "profiles/edit/AgganciModifica.h"
#include "ui/DescrizioneValore.h"

namespace {

constexpr int FOCALE_PREDEFINITA_SFONDO = 22;

// Points are counted backwards from PassoIniziale: n = 0 reads the entry at that index and n = 3
// the one three places below. The result is a reference into the manager's array, so callers copy
// the point before they go on.
CPuntoXYZ& PuntoComandoSfondo(CGestoreComandi& g, int n) { return g.PuntiPasso[g.PassoIniziale - n]; }

// Puts the step index back to its start, so that the same command waits for its points again.
// PassoIniziale does not change, so PuntoComandoSfondo finds the same entries before and after.
void RipetiComandoSfondo(CGestoreComandi& g) { g.IndicePasso = g.PassoIniziale; }

CVantrelDoc* DocumentoComandoSfondo(CGestoreComandi& g)
{
    // The manager's own document comes first and the view's is the fallback; the result is null
    // when there is neither.
    if (g.Documento) return g.Documento;
    return g.Vista ? g.Vista->GetDocument() : nullptr;
}

// The tolerance of fill and colour change: the device's "Tolleranza", asked, written back.
bool ChiediTolleranzaColoreSfondo(CGestoreComandi& g)
{
    CVantrelDoc* d = DocumentoComandoSfondo(g);
    // Each capture device has its own section, so a tolerance chosen for one does not alter
    // another's. Without a document the device name is left empty.
    const CString sezione = "WebCam\\" + (d ? d->sfondo.NomeDispositivo : CString());
    CWinApp* app = AfxGetApp();
    // The profile supplies the starting value, 40 when nothing is stored. Without an application
    // object the last value held by the manager is offered instead.
    int valore = app ? static_cast<int>(app->GetProfileInt(sezione, "Tolleranza", 40)) : g.TolleranzaColore;
    CDescrizioneValore dialogo;
    // Cancel leaves before both stores, so the profile and the manager keep their old tolerance.
    if (!dialogo.ChiediIntero(TraduciTesto("Tolleranza (%)"), static_cast<DWORD>(g.Comando), &valore,
                              TraduciTesto("Riempimento")))
        return false;
    if (app) app->WriteProfileInt(sezione, "Tolleranza", valore);
    // The command's esegui reads the value from here at every point, without going back to the
    // profile.
    g.TolleranzaColore = valore;
    return true;
}

// Limits the value before narrowing it: 300 becomes 255 and -5 becomes 0, where a bare cast would
// turn 300 into 44.
BYTE TolleranzaInByteSfondo(int t) { return static_cast<BYTE>(t < 0 ? 0 : t > 255 ? 255 : t); }

// Fill and colour change: a point outside the picture is refused with a beep.
ComportamentoComando ComandoColoreSfondo(void (CVantrelDoc::*operazione)(const CPuntoXYZ&, BYTE))
{
    ComportamentoComando c;
    c.chiediValori = ChiediTolleranzaColoreSfondo;
    c.avvia = [](CGestoreComandi& g) { g.AggiungiPasso(PASSO_PUNTO_LIBERO); };
    // The member pointer is captured by value because the handler runs long after this function
    // has returned. It is the one thing in which fill and colour change differ.
    c.esegui = [operazione](CGestoreComandi& g, CVistaComandi*) {
        const CPuntoXYZ p = PuntoComandoSfondo(g, 0);
        // Rearmed before the checks, so a missing document or a refused point still leaves the
        // command ready for the next pick.
        RipetiComandoSfondo(g);
        CVantrelDoc* d = g.Documento;
        if (!d) return;
        if (!d->sfondo.Immagine.Posizionamento.ContienePunto(p, 0)) {
            Beep(500, 100);
            return;
        }
        (d->*operazione)(p, TolleranzaInByteSfondo(g.TolleranzaColore));
    };
    return c;
}

void RegistraComandiSfondo()
{
    RegistraComando(33945, ComandoColoreSfondo(&CVantrelDoc::RiempiSfondo));
    RegistraComando(33946, ComandoColoreSfondo(&CVantrelDoc::CambiaColoreSfondo));

    // One variable serves the three commands below. It is assigned a fresh value before each
    // reuse, otherwise the pen's rilascio would carry over into the perspective command.
    ComportamentoComando c;
    c.avvia = [](CGestoreComandi& g) { g.AggiungiPasso(PASSO_PUNTO_LIBERO); };
    c.esegui = [](CGestoreComandi& g, CVistaComandi*) {
        const CPuntoXYZ p = PuntoComandoSfondo(g, 0);
        RipetiComandoSfondo(g);
        // Unlike fill and colour change, no test is made here that the point lies on the picture;
        // the document's method receives it as picked.
        if (g.Documento) g.Documento->TrasparenzaSfondo(p);
    };
    RegistraComando(33948, c);

    // The pen: the strokes the view collects while the button is held, painted on release; a
    // click without a drag paints a dot of the current height value.
    c = ComportamentoComando();
    c.avvia = [](CGestoreComandi& g) { g.AggiungiPasso(PASSO_PUNTO_LIBERO); };
    // Nothing is painted at this step; the work is done in rilascio, and this handler just keeps
    // the command waiting.
    c.esegui = [](CGestoreComandi& g, CVistaComandi*) { RipetiComandoSfondo(g); };
    c.rilascio = [](CGestoreComandi& g, CVistaComandi* vista, CPuntoXYZ punto, bool, bool rilasciato) {
        if (!rilasciato) return;
        CVantrelDoc* d = g.Documento ? g.Documento : vista ? vista->GetDocument() : nullptr;
        if (!d) {
            // The strokes are dropped even when there is no document to paint on, or they would be
            // painted together with the next drag.
            g.SvuotaTrascinamento();
            return;
        }
        if (g.ListaTrascinamento.GetSize() == 0) {
            // The height value travels as the point's z, and the colour is that of the current
            // layer if there is one.
            auto* p = new CPunto(punto.x, punto.y, g.ValoreNavigatore);
            if (d->livelloCorrente) p->colore = d->livelloCorrente->colore;
            g.AggiungiATrascinamento(p, false);
        }
        d->PennelloSfondo(g.ListaTrascinamento);
        // Emptied after painting, because PennelloSfondo reads this same list; the next stroke
        // then starts from nothing.
        g.SvuotaTrascinamento();
        RipetiComandoSfondo(g);
    };
    RegistraComando(33947, c);

    // Perspective: four corners, then the focal value (Cancel changes nothing).
    c = ComportamentoComando();
    c.avvia = [](CGestoreComandi& g) {
        for (int i = 0; i < 4; ++i) g.AggiungiPasso(PASSO_PUNTO_LIBERO);
    };
    c.esegui = [](CGestoreComandi& g, CVistaComandi*) {
        CPuntoXYZ punti[4];
        // The corners are copied out before the command is rearmed, and are passed on in this
        // order, with punti[0] taken at PassoIniziale.
        for (int i = 0; i < 4; ++i) punti[i] = PuntoComandoSfondo(g, i);
        RipetiComandoSfondo(g);
        int focale = FOCALE_PREDEFINITA_SFONDO;
        CDescrizioneValore dialogo;
        // The document is tested first, so without one the question is not even asked. The focal
        // value starts from the default each time, since the last answer is not kept.
        if (!g.Documento ||
            !dialogo.ChiediIntero(TraduciTesto("Focale"), static_cast<DWORD>(g.Comando), &focale, TraduciTesto("Prospettiva")))
            return;
        g.Documento->ProspettivaSfondo(punti, focale);
    };
    RegistraComando(33954, c);
}

} // namespace

// Besides registering the commands, fills the callbacks through which tracing, move, turn and
// alignment code reach the background picture. They are plain assignments, so a later one to the
// same callback replaces what is set here.
void RegistraModificaSfondo()
{
    RegistraComandiSfondo();
    // The character workbench's "Edge" hands its borders to the hide tracer.
    TracciatoreBordiRegistrato() = [](CZevBitmap& bordi, const RichiestaTracciaBordi& r) {
        // A new tracer for each request, so the settings of one run cannot leak into the next.
        CTracciatore tracciatore;
        tracciatore.LunghezzaMinimaSegno = r.impostazioni[0];
        tracciatore.LunghezzaMinimaRamo = r.impostazioni[1];
        tracciatore.RapportoChiusura = r.impostazioni[2];
        return tracciatore.Traccia(bordi, r.file, r.limite, r.modo, r.nome);
    };
    // The frame the move and turn previews draw: the corners of a turned picture, else its extents.
    OperazioniCatalogo().corniceSfondo = [](CVantrelDoc* d, CPuntoXYZ* angoli, bool& visibile) {
        // On false neither the corners nor the visibility flag has been written, so the caller
        // must not read them.
        if (!d || !SfondoPresente(d->sfondo)) return false;
        const CxImageZev& im = d->sfondo.Immagine;
        const CQuadrotto& r = im.Posizionamento;
        // Angles this close to zero count as unturned, and the frame then comes from the extents,
        // going round from the xmin, ymin corner. A turned picture needs its own vertices, as its
        // extents would draw an upright box.
        if (std::fabs(im.Angolo) > 0.0001) {
            for (int i = 0; i < 4; ++i) angoli[i] = im.Vertici[i];
        } else {
            angoli[0] = CPuntoXYZ(r.xmin, r.ymin);
            angoli[1] = CPuntoXYZ(r.xmax, r.ymin);
            angoli[2] = CPuntoXYZ(r.xmax, r.ymax);
            angoli[3] = CPuntoXYZ(r.xmin, r.ymax);
        }
        // A hidden picture still returns true with its corners; the caller learns from this flag
        // whether it is shown.
        visibile = d->sfondo.Visibile;
        return true;
    };
    AgganciModifica().sfondoVisibile = [](CVantrelDoc* d) { return d && d->sfondo.SegueModifiche(); };
    AgganciModifica().trasformaSfondo = [](CVantrelDoc* d, const Trasformazione& t) {
        // The null test comes first, so a missing document gives false, the same answer as a
        // transformation that was not carried out.
        return d && d->TrasformaSfondo(t);
    };
    AgganciModifica().ruotaSfondo = [](CVantrelDoc* d, CPuntoXYZ centro, double angolo) {
        return d && d->RuotaSfondo(centro, angolo);
    };
    ServiziAllineamento().ruotaSfondo = [](CVantrelDoc& d, const CPuntoXYZ& centro, double angolo) {
        d.RuotaSfondo(centro, angolo);
    };
}

void RegistraComandiImmagine(std::map<UINT, std::function<void()>>& comandi, std::function<CVantrelDoc*()> documento)
{
    const auto con = [&](UINT id, std::function<void(CVantrelDoc&)> azione) {
        // The document source and the action are captured by value, since the table outlives this
        // call. The source is asked again whenever a command runs, so the command acts on the
        // document current at that moment. With no source or no document it does nothing.
        comandi[id] = [documento, azione] {
            if (CVantrelDoc* d = documento ? documento() : nullptr) azione(*d);
        };
    };
    con(33941, [](CVantrelDoc& d) { d.RimuoviOmbraSfondo(); });
    // Without a current layer the colour passed is 0.
    con(33942, [](CVantrelDoc& d) { d.RifilaSfondo(d.livelloCorrente ? d.livelloCorrente->colore : 0, 0, 15); });
    con(33943, [](CVantrelDoc& d) { d.SfondoInGrigi(); });
    con(33949, [](CVantrelDoc& d) { d.LuminositaContrastoSfondo(10, 0); });
    con(33950, [](CVantrelDoc& d) { d.LuminositaContrastoSfondo(-10, 0); });
    con(33951, [](CVantrelDoc& d) { d.LuminositaContrastoSfondo(-999, 0); });
    // Tracing the picture into profiles: the slab's edge as a block on layer 0, or the picture's
    // dark lines as centre lines on the current layer.
    con(34061, [](CVantrelDoc& d) { d.Vettorializza(nullptr, false, true); });
    con(34062, [](CVantrelDoc& d) { d.Vettorializza(nullptr, true, false); });
    con(33953, [](CVantrelDoc& d) {
        // Any answer other than Yes, closing the box included, keeps the picture.
        if (AfxMessageBox(TraduciTesto("Cancello definitivamente l'immagine corrente"), MB_YESNO | MB_ICONQUESTION) != IDYES)
            return;
        d.EliminaSfondo();
        // The null sender means that no view is skipped in the refresh.
        d.UpdateAllViews(nullptr, 0);
    });
}
