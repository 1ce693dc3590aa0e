// The work-field extent commands and the slab outline commands of the slab-cutting toolbar.
#include <cmath>
#include <memory>
#include <vector>

#include "blocks/CBlocco.h"
#include "commands/catalogue/Catalogo.h"
#include "commands/catalogue/Comuni.h"
#include "commands/catalogue/ServiziCatalogo.h"
#include "document/CLivello.h"
#include "document/DialogoIngombri.h"
#include "entities/CSegmento.h"
#include "platform/core/Hooks.h"
#include "platform/ui/CWinApp.h"
#include "profiles/CProfilo.h"

namespace catalogo {

namespace {

// Registers the commands that store work-field rectangles in the document and those that build or
// replace the slab's "Min" outline. The outline commands share RegistraContorno, which asks a
// distance, takes one pick and then runs a chosen sequence of alignment, rectangle, largest
// rectangle or inward offset. Outlines made here from a chain or from clicked points become a
// block in BloccoMin, and SostituisciContorno swaps that block for the old ones on layer 0. The
// rectangle and profile operations go through optional service hooks, and an unset hook counts as
// failure or is passed over.
constexpr int PICK_CONTORNO = PASSO_ENTE | PASSO_IN_BLOCCHI | ENTE_SEGMENTO | ENTE_ARCO | ENTE_CERCHIO | ENTE_BLOCCO;

// The frame attributes of the slab outline, from section "TaglioLastra".
void AttributiContorno(CEnte* e)
{
    CWinApp* app = AfxGetApp();
    if (!app) return;
    CString chiave;
    chiave.Format("LayerCol%i", 0);
    // The default 0x00FFFF is yellow, since a COLORREF keeps red in the low byte and green in the
    // next.
    e->ImpostaColore(static_cast<COLORREF>(app->GetProfileInt("TaglioLastra", chiave, 0x00FFFF)));
    chiave.Format("LayerWidth%i", 1);
    e->ImpostaSpessore(static_cast<int>(app->GetProfileInt("TaglioLastra", chiave, 1)));
    chiave.Format("LayerStyle%i", 0);
    e->ImpostaStile(static_cast<int>(app->GetProfileInt("TaglioLastra", chiave, 0)));
}

// The blocks named "Min" of layer 0: the slab's inner outline (a block of that name on another
// layer is the user's).
std::vector<CEnte*> ContorniMin(CVantrelDoc* d)
{
    std::vector<CEnte*> r;
    CLivello* l = d->TrovaLivello(0);
    if (!l) return r;
    // The blocks are gathered into a separate list, so the caller can erase them without
    // disturbing this walk over the layer.
    for (INT_PTR i = 0; i < l->enti.GetSize(); ++i)
        if (auto* b = dynamic_cast<CBlocco*>(l->enti[i]); b && !b->Cancellato() && b->nome == "Min") r.push_back(b);
    return r;
}

// The new outline in place of the old ones, in one step; false (nothing changed, the block
// freed) when layer 0 refuses it.
bool SostituisciContorno(CVantrelDoc* d, std::unique_ptr<CBlocco> nuovo)
{
    // Must run before the add: the new block is also a "Min" on layer 0, and a later search would
    // return it among the blocks to erase.
    const std::vector<CEnte*> vecchi = ContorniMin(d);
    AttributiContorno(nuovo.get());
    // Ownership leaves the smart pointer before the add, because the document either keeps the
    // block or frees it; holding on to it here would delete it twice.
    CBlocco* blocco = nuovo.release();
    // A refused add frees the block.
    if (!d->AggiungiEnteAlNumero(blocco, 0, false)) return false;
    // The redraw area starts from the new block and grows by each old extent, read before that
    // block is erased, so the place of a larger old outline is repainted too.
    CQuadrotto area = blocco->Estensione();
    for (CEnte* v : vecchi) {
        area.Unisci(v->Estensione());
        d->EliminaEnte(v);
    }
    d->UpdateAllViews(nullptr, 1, area);
    return true;
}

// Moves the profile's members into a new block centred on its bounds: x from 0 to 100 gives a
// centre of 50. The profile comes back empty, so the block alone holds the entities.
std::unique_ptr<CBlocco> BloccoMin(CProfilo& profilo)
{
    CQuadrotto box = profilo.Ingombro;
    auto b = std::make_unique<CBlocco>("Min", (box.xmin + box.xmax) / 2, (box.ymin + box.ymax) / 2);
    for (INT_PTR i = 0; i < profilo.GetSize(); ++i) b->AggiungiEnte(profilo[i]);
    profilo.RemoveAll();
    b->enti.Ricalcola(0.001);
    // Set after the recalculation, so the block counts as closed whatever that found.
    b->enti.Chiuso = true;
    b->Ricalcola();
    return b;
}

// Chains the drawing's entities from the pick, offsets copies of them inward by the set distance
// and makes the result the new "Min" outline. A failed chain or an empty offset beeps and leaves
// the old outline in place.
void OffsetInterno(CGestoreComandi& g)
{
    CVantrelDoc* d = g.Documento;
    CEnte* e = E(g, 0);
    CProfilo catena;
    bool fatto;
    {
        // The inner scope limits how long the chaining may alter the entities' directions. The
        // copies are taken before it ends, so they keep the directions the chain needs.
        MantieniVersi versi(d);
        fatto = d->CostruisciProfilo(e, nullptr, nullptr, catena, g.DistMin, -1, false, false, 0, false, false) &&
                catena.GetSize() > 0;
        if (fatto) {
            // Copies: the drawing's entities get their directions back.
            for (INT_PTR i = 0; i < catena.GetSize(); ++i) catena[i] = catena[i]->Clona();
        } else {
            // The members still belong to the drawing here, so they are let go and not deleted.
            catena.RemoveAll();
        }
    }
    if (!fatto) {
        Beep(500, 100);
        return;
    }
    catena.Ricalcola(0.001);
    catena.MakeUp(false, true, false, 0.001, false, 0, false);
    // Inward whatever way the chain turns: the side whose result is the smaller.
    std::unique_ptr<CProfilo> interno(catena.Offset(-g.DistanzaImpostata, 0, true, false, false));
    if (interno && interno->GetSize() > 0) {
        interno->Ricalcola(0.001);
        // A 100 by 50 outline has area 5000. At distance 5, a first try giving 110 by 60 has 6600,
        // so it is discarded and the opposite sign gives 90 by 40, or 3600. Absolute values keep
        // the turning direction out of the comparison.
        if (std::fabs(interno->Area) > std::fabs(catena.Area)) {
            interno->EliminaEnti();
            interno.reset(catena.Offset(g.DistanzaImpostata, 0, true, false, false));
        }
    }
    // The copies are freed after the area comparison, the last use of them.
    catena.EliminaEnti();
    if (!interno || interno->GetSize() == 0) {
        if (interno) interno->EliminaEnti();
        Beep(500, 100);
        return;
    }
    interno->Ricalcola(0.001);
    if (!SostituisciContorno(d, BloccoMin(*interno))) Beep(500, 100);
}

void OffsetBordo(CGestoreComandi& g, CVistaComandi* v)
{
    CVantrelDoc* d = v ? v->GetDocument() : g.Documento;
    const int dati = g.PassiDati();
    // Fewer than three points enclose nothing, so the command goes on waiting for more.
    if (g.Comando != 33982 || !d || dati < 3) return;
    g.DisegnaAnteprima(nullptr, true, true);
    CProfilo lati;
    for (int n = 0; n < dati; ++n) {
        // The modulo closes the outline: with four points, side 3 runs from point 3 back to point
        // 0.
        auto* s = new CSegmento(P(g, n), P(g, (n + 1) % dati));
        if (s->Tipo() == ENTE_SEGMENTO) lati.Add(s);
        else delete s;
    }
    lati.Ricalcola(0.001);
    // Opens an undo step if none is open, and later closes just the one it opened, so an enclosing
    // step stays intact.
    const bool passo = !d->annulla.IsOpen() && d->annulla.New(d, nullptr);
    SostituisciContorno(d, BloccoMin(lati));
    if (passo && d->annulla.IsOpen()) d->annulla.Close();
    Ripeti(g);
}

void RegistraContorno(int id, std::function<void(CGestoreComandi&)> esegui)
{
    ComportamentoComando c = ConPassi({PICK_CONTORNO});
    c.chiediValori = [](CGestoreComandi& g) { return ChiediReale(g, IDS_DISTANZA, g.DistanzaImpostata); };
    c.esegui = [esegui](CGestoreComandi& g, CVistaComandi*) {
        // The command is rearmed first, so the operations rely on the pick still being readable
        // through E and P afterwards.
        Ripeti(g);
        esegui(g);
    };
    c.anteprima = [](CGestoreComandi& g, CVistaComandi*, int, bool) { Etichetta(g, IDS_DISTANZA, g.DistanzaImpostata); };
    RegistraComando(id, c);
}

bool Rettangolo(CGestoreComandi& g, bool contorno)
{
    return S().creaQuadrotto && S().creaQuadrotto(g.Documento, E(g, 0), P(g, 0), 0, contorno ? 0.01 : g.DistMin, false, 1);
}

bool Massimo(CGestoreComandi& g, double tolleranza, bool ultimo)
{
    return S().rettangoloMassimoLastra &&
           S().rettangoloMassimoLastra(g.Documento, E(g, 0), P(g, 0), g.DistanzaImpostata, tolleranza, false, ultimo);
}

void Allinea(CGestoreComandi& g)
{
    CWinApp* app = AfxGetApp();
    // Alignment is off unless the setting is nonzero, and its outcome does not stop the operations
    // that follow.
    if (app && app->GetProfileInt("WebCam\\ZevCapture", "AllineaProf", 0) && S().costruisciProfiloLavoro)
        S().costruisciProfiloLavoro(g.Documento, E(g, 0), P(g, 0), g.DistMin);
}

} // namespace

void RegistraComandiIngombri()
{
    auto rettangolo = [](CGestoreComandi& g, CVistaComandi* v, int i, bool disegna) {
        if (i == 0 && disegna && Dati(g, i) >= 1) v->DisegnaRettangoloXor(P(g, 0), g.PuntiPasso[i], 0, 0);
    };
    ComportamentoComando c = ConPassi({PASSO_PUNTO, PASSO_PUNTO});
    c.esegui = [](CGestoreComandi& g, CVistaComandi*) {
        Ripeti(g);
        CVantrelDoc* d = g.Documento;
        const int i = d->ingombroCorrente;
        if (i < 0 || i >= d->ingombri.GetSize()) return;
        // The entry for the work-field limits is refused with a beep and keeps its rectangle.
        if (d->ingombri[i].nome == NomeLimitiCampoLavoro()) {
            Beep(500, 100);
            return;
        }
        d->ingombri[i].rettangolo.Imposta(P(g, 0), P(g, 1));
        d->SetModifiedFlag();
        d->UpdateAllViews(nullptr, 0);
    };
    c.anteprima = rettangolo;
    RegistraComando(33304, c);

    // Command 33305 keeps the two steps and the preview set above; just the execution differs,
    // passing the new rectangle to the dialog. Cancelling skips the modified flag and the refresh.
    c.esegui = [](CGestoreComandi& g, CVistaComandi*) {
        Ripeti(g);
        CVantrelDoc* d = g.Documento;
        const CQuadrotto nuovo(P(g, 0), P(g, 1));
        CDialogoIngombri dialogo;
        if (dialogo.Esegui(d->ingombri, d->ingombroCorrente, d->IngombroTotale(false), &nuovo) != IDOK) return;
        d->SetModifiedFlag();
        d->UpdateAllViews(nullptr, 0);
        if (AgganciIngombri::riempiComboIngombri) AgganciIngombri::riempiComboIngombri(*d);
    };
    RegistraComando(33305, c);

    RegistraContorno(33912, [](CGestoreComandi& g) {
        Rettangolo(g, false);
        Massimo(g, g.DistMin, false);
    });
    RegistraContorno(33913, [](CGestoreComandi& g) {
        Allinea(g);
        Rettangolo(g, true);
        Massimo(g, 0.01, true);
    });
    RegistraContorno(33914, [](CGestoreComandi& g) {
        Allinea(g);
        Rettangolo(g, true);
        Massimo(g, 0.01, false);
    });
    RegistraContorno(33915, [](CGestoreComandi& g) {
        Allinea(g);
        Rettangolo(g, true);
        OffsetInterno(g);
    });
    RegistraContorno(33958, [](CGestoreComandi& g) {
        if (!Massimo(g, g.DistMin, false)) Beep(500, 100);
    });
    c = ConPassi({PICK_CONTORNO});
    c.esegui = [](CGestoreComandi& g, CVistaComandi*) {
        Ripeti(g);
        if (!S().costruisciProfiloLavoro || !S().costruisciProfiloLavoro(g.Documento, E(g, 0), P(g, 0), g.DistMin))
            Beep(500, 100);
    };
    RegistraComando(33956, c);

    c = ComportamentoComando();
    c.avvia = [](CGestoreComandi& g) {
        // Asks for the maximum number of points, leaving the count open; the outline is finished
        // through the release handler.
        for (int i = 0; i < MAX_PASSI; ++i) g.AggiungiPasso(PASSO_PUNTO);
    };
    c.anteprima = [](CGestoreComandi& g, CVistaComandi* v, int i, bool disegna) {
        const int dati = Dati(g, i);
        if (!disegna || dati < 1) return;
        for (int n = 1; n < dati; ++n) v->DisegnaLineaXor(P(g, n - 1), P(g, n), 0);
        v->DisegnaLineaXor(P(g, dati - 1), g.PuntiPasso[i], 0);
        // The closing side appears from the second given point on, since with one point it would
        // retrace the line just drawn, and an XOR line drawn twice vanishes.
        if (dati > 1) v->DisegnaLineaXor(g.PuntiPasso[i], P(g, 0), 0);
    };
    c.rilascio = [](CGestoreComandi& g, CVistaComandi* v, CPuntoXYZ, bool, bool rilascio) {
        if (!rilascio) OffsetBordo(g, v);
    };
    c.esegui = [](CGestoreComandi& g, CVistaComandi*) { Ripeti(g); };
    RegistraComando(33982, c);
}

} // namespace catalogo
