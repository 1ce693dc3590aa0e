// Snapping and picking: how a click or an idle cursor position becomes the answer of the
// current step; the snap-mode, modifier and pick-filter setters; points typed on the keyboard.
#include <cmath>
#include <limits>

#include "commands/CGestoreComandi.h"
#include "commands/ServiziCornice.h"
#include "commands/VistaComandi.h"
#include "document/CVantrelDoc.h"
#include "document/EntiComposti.h"
#include "entities/CCurva.h"
#include "entities/CPunto.h"
#include "geometry/IntersecaElementi.h"
#include "integration/Traduzione.h"
#include "platform/core/Hooks.h"
#include "platform/ui/CWinApp.h"
#include "ui/DescrizioneFinestra.h"

namespace {

constexpr double GRADI = 0.017453292519943295;
constexpr int ID_INFORMAZIONI_LAVORAZIONE = 33871;
constexpr int ID_ESPLODE = 33321;
constexpr int ID_CICLO_FISSO = 33895;
constexpr UINT IDS_NO_CSPLINE = 62849;
constexpr int ID_SINCRONIZZA_FILO = 33175;

// The wire commands whose searches keep to a path layer of the wire data.
bool ComandoLivelloFilo(int id) { return (id >= 33066 && id <= 33071) || id == ID_SINCRONIZZA_FILO; }
// The wire commands whose "Gravitato" and "Automatico" look at editable layers and the wire kinds.
bool ComandoMascheraFilo(int id) { return (id >= 33069 && id <= 33071) || id == 33173 || id == ID_SINCRONIZZA_FILO; }

// Segments and arcs, and the kinds from blocks up when the filter admits blocks.
int MascheraFilo(int filtro)
{
    // The result is always cut down by the filter itself, so a kind the user has switched off is
    // not let in again by the wire command.
    return filtro & ((filtro & ENTE_BLOCCO) ? (6 | ~0x1FF) : 6);
}

int LeggiProfiloRadice(const char* chiave, int predefinito)
{
    // Read afresh at each call, so a changed setting counts from the next snap; without an
    // application object the default stands.
    CWinApp* app = AfxGetApp();
    return app ? static_cast<int>(app->GetProfileInt("", chiave, predefinito)) : predefinito;
}

// "Centra" dragging one stop or clamp block: the point moves from the foot on the entity towards
// the cursor by the block's radius, so the circular block touches the entity.
void BloccoCircolareTangente(const CGestoreComandi& g, CPuntoXYZ& piede, const CPuntoXYZ& cursore)
{
    // The block moves only when it is dragged alone. With the foot at (0,0), the cursor at (3,4)
    // and a radius of 10, d is 5 and the foot goes to (6,8), on the cursor's side of the entity.
    if (g.ListaTrascinamento.GetSize() != 1) return;
    const CEnte* blocco = g.ListaTrascinamento[0];
    ServiziEntiComposti& servizi = EntiComposti();
    if (!blocco || !servizi.tipoBlocco) return;
    const int tipo = servizi.tipoBlocco(blocco);
    if (tipo != -3 && tipo != -4) return;
    const double dx = cursore.x - piede.x, dy = cursore.y - piede.y;
    const double d = std::hypot(dx, dy);
    // On the entity itself there is no side to touch from: the foot stays.
    if (!(d > 1e-12)) return;
    // The sign is dropped: a negative radius would push the block to the side away from the
    // cursor.
    const double r = std::fabs(blocco->geometria.raggio);
    piede.x += dx / d * r;
    piede.y += dy / d * r;
}

} // namespace

int PickIntersezioni() { return LeggiProfiloRadice("PickIntersezioni", 1); }
int PickRange() { return LeggiProfiloRadice("PickRange", 20); }

// Gives the lower and upper path layer numbers for the wire commands. While it is unset, or when
// it returns false, LivelloRicerca falls back to the current-layer rule.
std::function<bool(CVantrelDoc*, int&, int&)> CGestoreComandi::livelliFilo;

bool CGestoreComandi::PassoSuperioreFilo() const
{
    // With two contours the first half of the steps belongs to the lower one (asked first).
    if (!(FiloConico || Comando == ID_SINCRONIZZA_FILO) || PassoIniziale < 1 || IndicePasso < 0) return false;
    // Steps are answered from the highest index down. With four steps PassoIniziale is 3 and the
    // limit is 2: indexes 3 and 2 belong to the lower contour, 1 and 0 to the upper one.
    return IndicePasso < (PassoIniziale + 1) / 2;
}

int CGestoreComandi::LivelloRicerca() const
{
    // A result of -1 means that no layer is imposed on the search.
    CVantrelDoc* doc = Documento;
    if (!doc) return -1;
    int inferiore = -1, superiore = -1;
    if (ComandoLivelloFilo(Comando) && livelliFilo && livelliFilo(doc, inferiore, superiore))
        return PassoSuperioreFilo() ? superiore : inferiore;
    return SoloLivelloCorrente && doc->livelloCorrente ? doc->livelloCorrente->numero : -1;
}

// Expects the raw cursor position in PuntiPasso[IndicePasso] and replaces it with the snapped one;
// the entity found goes into EntiPasso. A true `suono` marks a real click, which may beep, show
// messages and open an intersection; the idle snap passes false.
bool CGestoreComandi::Aggancia(bool suono)
{
    CVantrelDoc* doc = Documento;
    if (!doc || IndicePasso < 0) return false;
    const int livello = LivelloRicerca();
    const int codice = Passi[IndicePasso];
    // The point bit is tested first, so a step that carries both bits is snapped as a point and
    // not merely picked.
    if (codice & PASSO_PUNTO) return AgganciaPunto(suono, livello);
    if (codice & PASSO_ENTE) return ScegliEnte(suono, livello);
    if (codice & PASSO_POLO) {
        // The pole belongs to the curve given at the command's first step, which sits at index
        // PassoIniziale. If that entity is missing or is no curve, the step is refused.
        auto* curva = dynamic_cast<CCurva*>(EntiPasso[PassoIniziale]);
        const int polo = curva ? curva->PoloVicino(PuntiPasso[IndicePasso]) : -1;
        if (polo < 0) return false;
        IndicePolo = polo;
        PuntiPasso[IndicePasso] = curva->PuntoPolo(polo);
        return true;
    }
    // A step with none of these bits takes the point as clicked.
    return true;
}

bool CGestoreComandi::AgganciaPunto(bool suono, int livello)
{
    CVantrelDoc* doc = Documento;
    const int i = IndicePasso;
    CPuntoXYZ& p = PuntiPasso[i];
    const CQuadrotto visibile = Vista ? Vista->RettangoloVisibile() : CQuadrotto();
    const CQuadrotto* finestra = Vista ? &visibile : nullptr;
    const int m = FiltroTipi & ~ENTE_BLOCCO;
    const bool colore = FiltroColore != 0;
    const bool filo = ComandoMascheraFilo(Comando);
    // The point goes in by reference. End, middle and centre hand over p itself and leave its new
    // position to the search; modes that pass a copy keep the click and work out the position
    // themselves.
    auto cerca = [&](CPuntoXYZ& punto, int maschera, int flag, bool modificabili = false) {
        return doc->CercaEnte(punto, finestra, maschera, flag, modificabili, livello, colore, false, 0, 0, -1);
    };
    bool riuscito = true;
    switch (BasePunto) {
    case BP_FINE_ENTE:
    case BP_META_ENTE:
        EntiPasso[i] = cerca(p, m, BasePunto == BP_FINE_ENTE ? 2 : 4);
        riuscito = EntiPasso[i] != nullptr;
        break;
    case BP_CENTRO:
        EntiPasso[i] = cerca(p, Comando == ID_CICLO_FISSO ? m : FiltroTipi, 8);
        riuscito = EntiPasso[i] != nullptr;
        break;
    // Takes two clicks within one step. The first stores its entity and opens IntersezioneAperta,
    // and returns false so that the caller does not advance; the second intersects the two and
    // completes the step.
    case BP_INTERSEZIONE: {
        const int maschera = ENTE_SEGMENTO | ENTE_ARCO | ENTE_CERCHIO | ENTE_RETTA | ENTE_SEMIRETTA;
        if (!IntersezioneAperta) {
            PuntiIntersezione[0] = p;
            CPuntoXYZ q = p;
            CEnte* e = doc->CercaEnte(q, finestra, maschera, 1, false, livello, false, false, 0, 0, -1);
            if (!e) {
                riuscito = false;
                break;
            }
            EntiPasso[i] = e;
            if (suono) IntersezioneAperta = 1;
            // The click is taken: the second entity is awaited.
            return false;
        }
        PuntiIntersezione[1] = p;
        CPuntoXYZ q = p;
        CEnte* secondo = doc->CercaEnte(q, finestra, maschera, 1, false, livello, false, false, 0, 0, -1);
        CEnte* primo = EntiPasso[i];
        // When the second click hits nothing the intersection stays open, so the first entity is
        // kept and the next click tries again.
        if (!secondo || !primo) {
            riuscito = false;
            break;
        }
        double x = p.x, y = p.y;
        const int esito = IntersecaElementi(&x, &y, primo->geometria, secondo->geometria, 0, 0.0002);
        if (suono) IntersezioneAperta = 0;
        if (esito == INTERSEZIONE_NESSUNA) {
            IntersezioneAperta = 0;
            riuscito = false;
            break;
        }
        p.x = x;
        p.y = y;
        break;
    }
    case BP_GRAVITATO: {
        // Kept because p is overwritten with the foot below, while the tangent shift still needs
        // the direction towards the cursor.
        const CPuntoXYZ cursore = p;
        CPuntoXYZ q = p;
        CEnte* e = filo ? cerca(q, MascheraFilo(FiltroTipi), 1, true) : cerca(q, m, 1);
        EntiPasso[i] = e;
        if (e) {
            // Curves project the point through their own method, and a negative result leaves p
            // where it was; the other kinds go through the common projection on their geometry.
            // Finding no entity at all is no failure here: the point stays free.
            if (auto* curva = dynamic_cast<CCurva*>(e)) {
                CPunto punto(p);
                if (curva->ProiettaPunto(&punto) >= 0) {
                    p.x = punto.geometria.xc;
                    p.y = punto.geometria.yc;
                }
            } else {
                ElementoGeometrico piede = ElementoPunto(p.x, p.y);
                ProiettaPunto(&piede, e->geometria, true);
                p.x = piede.xc;
                p.y = piede.yc;
            }
            if (Comando == ID_CENTRA) BloccoCircolareTangente(*this, p, cursore);
        }
        break;
    }
    case BP_AUTOMATICO:
        AgganciaTrovato = BP_AUTOMATICO;
        if (filo) {
            // The flag joins the three used singly above, 2 + 4 + 8 = 14, so end, middle and
            // centre are searched together. As with "Gravitato", finding nothing does not fail the
            // step.
            EntiPasso[i] = cerca(p, MascheraFilo(FiltroTipi), 14, true);
        } else if (PickIntersezioni()) {
            CEnte* e = EntiPasso[i];
            CercaVicino(p, e, AgganciaTrovato);
            EntiPasso[i] = e;
        } else {
            EntiPasso[i] = cerca(p, FiltroTipi, 14);
        }
        break;
    default:
        // A free cursor point must not keep the entity of an earlier snap at this step.
        EntiPasso[i] = nullptr;
        break;
    }
    // Done only now, because the intersection above still needs the first entity stored in this
    // slot.
    if (riuscito && (Passi[i] & PASSO_SOLO_PUNTO)) EntiPasso[i] = nullptr;
    if (!riuscito) {
        if (suono) Beep(500, 100);
        return false;
    }
    // Order matters: the polar or relative offset starts from the snapped point, and the axis lock
    // comes last so that the offset cannot move the locked coordinate.
    ApplicaModificatori(p);
    ApplicaSoloXY(p);
    return true;
}

bool CGestoreComandi::ScegliEnte(bool suono, int livello)
{
    CVantrelDoc* doc = Documento;
    const int i = IndicePasso;
    const int codice = Passi[i];
    const CQuadrotto visibile = Vista ? Vista->RettangoloVisibile() : CQuadrotto();
    const CQuadrotto* finestra = Vista ? &visibile : nullptr;
    CPuntoXYZ q = PuntiPasso[i];
    // The low 12 bits of the step code list the kinds the step admits; the user's filter can only
    // narrow them.
    const int maschera = FiltroTipi & codice & 0xFFF;
    CEnte* e = nullptr;
    // Machining information looks only in the lead-in layer, for segments and arcs, whatever the
    // type filter says.
    if (Comando == ID_INFORMAZIONI_LAVORAZIONE && doc->livelloAttacchi) {
        CEnte* migliore = nullptr;
        double distanza = -1, aggancio = -1;
        CPuntoXYZ scelto = q;
        doc->livelloAttacchi->CercaEnte(migliore, q, scelto, finestra, ENTE_SEGMENTO | ENTE_ARCO, 1, distanza, aggancio,
                                        false, 0, false, 0, 0);
        e = migliore;
    } else {
        // Flag 17 is the plain pick 1 plus 16, used when the step may reach inside blocks.
        // ID_ESPLODE stays with 1 even if its step allows it.
        const bool inBlocchi = (codice & PASSO_IN_BLOCCHI) && Comando != ID_ESPLODE;
        e = doc->CercaEnte(q, finestra, maschera, inBlocchi ? 17 : 1, inBlocchi, livello, FiltroColore != 0,
                           FiltroRaggio != 0, RaggioMinimoFiltro, RaggioMassimoFiltro, -1);
    }
    if (!e) {
        if (suono) Beep(500, 100);
        return false;
    }
    if ((codice & PASSO_NO_SPLINE) && e->Tipo() == ENTE_CURVA) {
        auto* curva = dynamic_cast<CCurva*>(e);
        // Curves of type 3 are refused for these steps. The message appears only on a click, so
        // merely hovering over one stays quiet, and EntiPasso keeps its former value.
        if (curva && curva->TipoCurva() == 3) {
            if (suono) MessaggioDaId(IDS_NO_CSPLINE, MB_OK | MB_ICONEXCLAMATION);
            return false;
        }
    }
    EntiPasso[i] = e;
    return true;
}
