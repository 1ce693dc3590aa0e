// Undo and redo from the view, and where a Navigator path goes on after them.
#include "commands/view/CVantrelView.h"

#include <cmath>
#include <utility>

#include "commands/CGestoreComandi.h"
#include "commands/IdComandi.h"
#include "commands/view/LogicaVista.h"
#include "document/AvanzamentoModifica.h"
#include "document/ImmagineSfondo.h"
#include "entities/CArco.h"
#include "entities/CSegmento.h"
#include "geometry/RegoleNumeriche.h"
#include "platform/core/Hooks.h"
#include "platform/ui/CWinApp.h"
#include "profiles/CProfilo.h"

namespace {
constexpr int ID_SCALA_SELEZIONE = 32912;
constexpr int ID_MIRROR_DUE_PUNTI = 32914;

// The layer combo again after a layer came or went: the current layer chosen when selectable.
void RiempiComboDopoAnnulla(CVantrelDoc* doc)
{
    if (!CVantrelDoc::livelliCambiati || !ServiziDellaVista().riempiComboLivelli) return;
    ServiziDellaVista().riempiComboLivelli(doc);
}
bool NavigatoreInCorso(const CGestoreComandi& g) { return g.Comando >= 33060 && g.Comando <= 33062; }

bool StessoPuntoNavigatore(const CPuntoXYZ& a, const CPuntoXYZ& b)
{
    // In the plane: z is the engraving depth, which the keys change while the path runs.
    return std::fabs(a.x - b.x) <= 0.0001 && std::fabs(a.y - b.y) <= 0.0001;
}

// Where a Navigator path goes on after an undo or redo takes back or gives again its last element.
struct RipresaNavigatore
{
    bool prevista = false;
    int comando = 0;
    CPuntoXYZ punto;
};

// Undo with a path in progress: the element undo removes first, when it ends (in its drawing
// direction) where the path stands, gives the point the path goes on from, its start.
RipresaNavigatore RipresaDopoAnnulla(const CGestoreComandi& g, CObject* primo)
{
    RipresaNavigatore r;
    if (!NavigatoreInCorso(g) || g.PassoIniziale < 0 || g.IndicePasso >= g.PassoIniziale) return r;
    CEnte* e = dynamic_cast<CSegmento*>(primo) ? static_cast<CEnte*>(static_cast<CSegmento*>(primo))
                                                 : static_cast<CEnte*>(dynamic_cast<CArco*>(primo));
    if (!e) return r;
    CPuntoXYZ inizio, fine;
    if (!e->PuntoIniziale(inizio) || !e->PuntoFinale(fine)) return r;
    if (e->marca == 1) std::swap(inizio, fine);
    if (!StessoPuntoNavigatore(fine, g.PuntiPasso[g.PassoIniziale])) return r;
    r.prevista = true;
    r.comando = g.Comando;
    r.punto = inizio;
    return r;
}

// Redo at the start of a path: a segment redo gives again that starts where the last path began
// gives the point the path goes on from, its end.
RipresaNavigatore RipresaDopoRipeti(const CGestoreComandi& g, CObject* primo)
{
    RipresaNavigatore r;
    if (!NavigatoreInCorso(g) || g.IndicePasso != g.PassoIniziale || g.PassoIniziale < 1) return r;
    CSegmento* s = dynamic_cast<CSegmento*>(primo);
    CPuntoXYZ inizio, fine;
    if (!s || !s->PuntoIniziale(inizio) || !s->PuntoFinale(fine)) return r;
    if (!StessoPuntoNavigatore(inizio, g.PuntiPasso[1])) return r;
    r.prevista = true;
    r.comando = g.Comando;
    r.punto = fine;
    return r;
}

// The saved command started again (its own start pushes the steps of the Navigator's mode).
void RiavviaNavigatore(CGestoreComandi& g, int comando)
{
    g.AvviaComando(comando == g.Comando ? 1 : comando);
}

// Undo and redo alike, before their entry is applied: the Navigator's resumption judged on that
// entry, the command restarted, the drawing marked as changed. False: no entry to apply.
bool PreparaAnnullaRipeti(CVantrelDoc* doc, bool annulla, CGestoreComandi*& g, RipresaNavigatore& ripresa)
{
    if (!doc || !(annulla ? doc->annulla.CanUndo() : doc->annulla.CanRedo())) return false;
    CVantrelDoc::livelliCambiati = false;
    g = GestoreComandi();
    if (g && annulla) ripresa = RipresaDopoAnnulla(*g, doc->annulla.PeekUndo());
    else if (g) ripresa = RipresaDopoRipeti(*g, doc->annulla.PeekRedo());
    if (g) g->RiavviaComando(false);
    doc->SetModifiedFlag(true);
    return true;
}
} // namespace

bool CVantrelView::Annulla(int modo)
{
    CVantrelDoc* doc = GetDocument();
    CGestoreComandi* g = nullptr;
    RipresaNavigatore ripresa;
    if (!PreparaAnnullaRipeti(doc, true, g, ripresa)) return false;
    // Markers are no journal entries, yet undo clears them all.
    doc->RimuoviMarcatori(0xF0000000u);
    doc->areaCambiata.Azzera();
    if (!RiproduciPassoConAvanzamento(*doc, false)) return false;
    doc->AggiornaSelezione(false);
    if (modo) doc->UpdateAllViews(nullptr, 1, doc->areaCambiata);
    RiempiComboDopoAnnulla(doc);
    if (g && ripresa.prevista) {
        RiavviaNavigatore(*g, ripresa.comando);
        if (g->Comando == ripresa.comando && g->PassoIniziale > 0) {
            const int n = g->PassoIniziale;
            g->IndicePasso = n - 1;
            g->PuntiPasso[n] = ripresa.punto;
            g->EntiPasso[n] = dynamic_cast<CEnte*>(doc->annulla.PeekUndo());
            if (g->ModoNavigatore == 33132 && !g->EntiPasso[n]) g->IndicePasso = n;
        }
    } else if (g) {
        const int c = g->Comando;
        const bool modifica = c == ID_SPOSTA || c == ID_RUOTA || c == ID_SCALA_SELEZIONE || c == ID_MIRROR_DUE_PUNTI;
        if (modifica && doc->contaSelezionati == 0) g->AvviaComando(ID_SELEZIONE_SINGOLA);
        else if (c == ID_CENTRA) {
            if (doc->contaSelezionati > 0 || g->ModoTrascinamento != 0)
                g->ScegliPuntoRiferimento(0, g->ModoTrascinamento != 0, false);
            else
                g->AvviaComando(ID_SELEZIONE_SINGOLA);
        }
    }
    return true;
}

bool CVantrelView::Ripeti()
{
    CVantrelDoc* doc = GetDocument();
    CGestoreComandi* g = nullptr;
    RipresaNavigatore ripresa;
    if (!PreparaAnnullaRipeti(doc, false, g, ripresa)) return false;
    doc->areaCambiata.Azzera();
    if (!RiproduciPassoConAvanzamento(*doc, true)) return false;
    doc->SelezionaEnti(false, false, false, TUTTI_I_TIPI, false, false, 0, 0);
    doc->AggiornaSelezione(false);
    doc->UpdateAllViews(nullptr, 1, doc->areaCambiata);
    RiempiComboDopoAnnulla(doc);
    if (g && ripresa.prevista) {
        RiavviaNavigatore(*g, ripresa.comando);
        if (g->Comando == ripresa.comando && g->PassoIniziale >= 1) {
            g->IndicePasso = 0;
            g->PuntiPasso[1] = ripresa.punto;
        }
    }
    return true;
}
