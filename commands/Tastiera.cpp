// The neighbourhood search of "Automatico", and the setters of the snap mode, the coordinate
// modifier and the pick filter, with the points typed on the keyboard.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "commands/CGestoreComandi.h"
#include "commands/ServiziCornice.h"
#include "commands/VistaComandi.h"
#include "document/CVantrelDoc.h"
#include "document/EntiComposti.h"
#include "entities/CPunto.h"
#include "ui/DescrizioneFinestra.h"

namespace {

constexpr double GRADI_TASTIERA = 0.017453292519943295;
// In drawing units: it widens the extents tests and decides when two end points count as equally
// near the cursor.
constexpr double TOLLERANZA = 0.0002;

// The members a block offers to the neighbourhood search instead of itself: those that can give
// a point in the square (their extents meet it, or their centre lies in it), as loose entities.
void AggiungiCandidato(std::vector<CEnte*>& candidati, CEnte* e, const CQuadrotto& b)
{
    if (e->Tipo() != ENTE_BLOCCO) {
        candidati.push_back(e);
        return;
    }
    CArrayEnti* membri = e->SottoEnti();
    if (!membri) return;
    ServiziEntiComposti& servizi = EntiComposti();
    const int tipo = servizi.tipoBlocco ? servizi.tipoBlocco(e) : 0;
    // For types -1 and -7 whose first member is itself a block, that inner block's members are
    // offered instead. Only this one level is opened: a block found among the members is added as
    // an ordinary candidate.
    if ((tipo == -1 || tipo == -7) && membri->GetSize() > 0 && (*membri)[0]->Tipo() == ENTE_BLOCCO &&
        (*membri)[0]->SottoEnti())
        membri = (*membri)[0]->SottoEnti();
    for (INT_PTR i = 0; i < membri->GetSize(); ++i) {
        CEnte* m = (*membri)[i];
        if (!m) continue;
        CPuntoXYZ c;
        // The centre test keeps an arc that passes outside the square while its centre lies inside
        // it.
        if (m->Estensione().Interseca(b, TOLLERANZA) || (m->HaCentro() && m->Centro(c) && b.ContienePunto(c, 0)))
            candidati.push_back(m);
    }
}

// The pairs (j, k), j < k, of boxes that meet within the tolerance, in the order j then k: a sweep
// over the boxes sorted by their left side, so that boxes far apart are never compared.
std::vector<std::pair<uint32_t, uint32_t>> CoppieCheSiToccanoVicino(const std::vector<CQuadrotto>& ingombri)
{
    // A box without a left side (not a number) meets none.
    std::vector<uint32_t> ordine;
    ordine.reserve(ingombri.size());
    // A NaN key would also break the strict ordering that std::sort needs; the index in the
    // comparison settles equal left sides.
    for (size_t i = 0; i < ingombri.size(); ++i)
        if (!std::isnan(ingombri[i].xmin)) ordine.push_back(static_cast<uint32_t>(i));
    std::sort(ordine.begin(), ordine.end(), [&](uint32_t a, uint32_t b) {
        return ingombri[a].xmin < ingombri[b].xmin || (ingombri[a].xmin == ingombri[b].xmin && a < b);
    });
    std::vector<std::pair<uint32_t, uint32_t>> coppie;
    for (size_t a = 0; a < ordine.size(); ++a) {
        const CQuadrotto& qa = ingombri[ordine[a]];
        // Later boxes start further right, so the first one beyond the limit ends the scan. With
        // qa.xmax at 10, a box starting at 10.0001 is still tested and one at 10.0003 stops the
        // loop.
        for (size_t b = a + 1; b < ordine.size() && ingombri[ordine[b]].xmin <= qa.xmax + TOLLERANZA; ++b) {
            const uint32_t j = ordine[a], k = ordine[b];
            if (!qa.Interseca(ingombri[k], TOLLERANZA)) continue;
            coppie.emplace_back(std::min(j, k), std::max(j, k));
        }
    }
    // The sweep finds pairs by left side; CercaVicino needs them grouped by rising first index, in
    // step with its own loop.
    std::sort(coppie.begin(), coppie.end());
    return coppie;
}

} // namespace

// Measures end points, midpoints, centres, circle quadrants and crossings against the cursor and
// writes each better one straight into the arguments. When nothing qualifies they keep the
// caller's values, so the caller must set them beforehand.
void CGestoreComandi::CercaVicino(CPuntoXYZ& punto, CEnte*& ente, int& tipo)
{
    CVantrelDoc* doc = Documento;
    if (!doc || !Vista) return;
    const int range = PickRange();
    // Half the side of the search square, so it follows the zoom: a visible side of 400 with a
    // range of 20 gives 20, hence a square 40 wide. A range of zero or less counts as 20.
    const double r = Vista->RettangoloVisibile().LatoMaggiore() / (range > 0 ? range : 20);
    const CQuadrotto b(punto.x - r, punto.y - r, punto.x + r, punto.y + r);
    const int livello = LivelloRicerca();
    const COLORREF colore = doc->livelloCorrente ? doc->livelloCorrente->colore : 0;

    // The walk over the selectable layers, through each layer's index.
    std::vector<CEnte*> candidati;
    std::vector<INT_PTR> posizioni;
    // Wider than the tolerance of the exact test below, so that the index does not leave out an
    // entity which that test would accept.
    const CQuadrotto vicino(b.xmin - 2 * TOLLERANZA, b.ymin - 2 * TOLLERANZA, b.xmax + 2 * TOLLERANZA,
                            b.ymax + 2 * TOLLERANZA);
    for (INT_PTR li = 0; li < doc->livelli.GetSize(); ++li) {
        CLivello* l = doc->livelli[li];
        // A negative livello puts no restriction on the layer number.
        if (!l->Selezionabile(doc->livelloCorrente) || (livello >= 0 && l->numero != livello)) continue;
        l->PossibiliInRettangolo(vicino, posizioni);
        for (INT_PTR k : posizioni) {
            CEnte* e = l->enti[k];
            if (e->Cancellato() || !(e->Tipo() & FiltroTipi)) continue;
            if (!e->Estensione().Interseca(b, TOLLERANZA)) continue;
            if (FiltroColore && e->Colore() != colore) continue;
            AggiungiCandidato(candidati, e, b);
        }
    }

    std::vector<CQuadrotto> ingombri;
    ingombri.reserve(candidati.size());
    for (CEnte* e : candidati) ingombri.push_back(e->Estensione());
    const auto coppie = CoppieCheSiToccanoVicino(ingombri);
    // Runs through coppie once for the whole search: each candidate uses up the pairs that begin
    // with its index, so a pair is tried only when its lower index comes up.
    size_t coppia = 0;
    const CPuntoXYZ p = punto;
    // Any point in the square beats this start, since even a corner lies only about 1.41 r from
    // the cursor.
    double migliore = 3 * r;
    // Distance from the cursor to the entity whose end point was last taken; it settles ties
    // between entities that share an end.
    double vicinanza = std::numeric_limits<double>::max();
    auto inB = [&](const CPuntoXYZ& q) { return b.ContienePunto(q, 0); };
    auto attesa = [&] { return Vista && Vista->MovimentoInAttesa(); };
    for (size_t j = 0; j < candidati.size(); ++j) {
        // A movement waiting in the view ends the search here; the arguments keep the best found
        // so far.
        if (attesa()) return;
        CEnte* e = candidati[j];
        CPunto cursore(p);
        const double d = std::fabs(e->DistanzaDaEnte(&cursore));
        // An end point must be nearer by more than the tolerance to replace the best. Within the
        // tolerance only the entity may change, to the one passing closer to the cursor: if two
        // lines share a corner 3 away and pass 2 and 0.5 from the cursor, the second gets the pick
        // and the point stays.
        auto estremo = [&](bool ha, bool (CEnte::*leggi)(CPuntoXYZ&)) {
            CPuntoXYZ q;
            if (!ha || !(e->*leggi)(q) || !inB(q)) return;
            const double t = q.DistanzaPiana(p);
            if (t < migliore - TOLLERANZA) {
                punto = q;
                ente = e;
                tipo = BP_FINE_ENTE;
                migliore = t;
                vicinanza = d;
            } else if (std::fabs(t - migliore) < TOLLERANZA && d < vicinanza) {
                ente = e;
                vicinanza = d;
            }
        };
        estremo(e->HaPuntoIniziale(), &CEnte::PuntoIniziale);
        estremo(e->HaPuntoFinale(), &CEnte::PuntoFinale);
        // Needs a strictly smaller distance, so at equal distance an entity's end point, tried
        // earlier, wins over its midpoint or centre.
        auto prendi = [&](const CPuntoXYZ& q, int t) {
            if (!inB(q)) return;
            const double dq = q.DistanzaPiana(p);
            if (dq < migliore) {
                punto = q;
                ente = e;
                tipo = t;
                migliore = dq;
            }
        };
        CPuntoXYZ q;
        if (e->HaPuntoMedio() && e->PuntoMedio(q)) prendi(q, BP_META_ENTE);
        if (e->HaCentro() && e->Centro(q)) prendi(q, BP_CENTRO);
        if (e->Tipo() == ENTE_CERCHIO) {
            const GeometriaEnte& g = e->geometria;
            // The four quadrant points are reported with the same type as a midpoint.
            prendi(CPuntoXYZ(g.xc + g.raggio, g.yc), BP_META_ENTE);
            prendi(CPuntoXYZ(g.xc - g.raggio, g.yc), BP_META_ENTE);
            prendi(CPuntoXYZ(g.xc, g.yc + g.raggio), BP_META_ENTE);
            prendi(CPuntoXYZ(g.xc, g.yc - g.raggio), BP_META_ENTE);
        }
        // Entities whose extents do not meet cannot cross.
        for (; coppia < coppie.size() && coppie[coppia].first == j; ++coppia) {
            if (attesa()) return;
            // The cursor goes in and the crossing comes back in the same two variables, so they
            // are set afresh for each pair.
            double x = p.x, y = p.y;
            if (!e->Interseca(&x, &y, candidati[coppie[coppia].second], 1)) continue;
            prendi(CPuntoXYZ(x, y), TROVATO_INTERSEZIONE);
        }
    }
}

// Asks for the coordinates in a dialog and returns false on cancel, before punto or the remembered
// values are touched.
bool CGestoreComandi::PuntoDaTastiera(int id, CPuntoXYZ& punto)
{
    CDescrizioneFinestra dialogo;
    const int precedente = IndicePasso + 1;
    CPuntoXYZ base;
    // Steps count down, so the point given before has the next higher index: at step 1 of a
    // command starting at 2, the base is PuntiPasso[2]. At the first step there is none, and only
    // ID_CENTRA has a base of its own.
    if (IndicePasso >= 0 && precedente <= PassoIniziale) base = PuntiPasso[precedente];
    else if (Comando == ID_CENTRA) base = PuntiPasso[1];
    if (id == BP_TASTIERA) {
        const UINT etichette[] = {61610, 61611};
        double valori[2] = {PuntoTastiera[0], PuntoTastiera[1]};
        if (!dialogo.ChiediConId(61612, 0, 0, etichette, valori, 2)) return false;
        // Only absolute coordinates are remembered for the next dialog; the polar and incremental
        // ones start from zero.
        PuntoTastiera[0] = valori[0];
        PuntoTastiera[1] = valori[1];
        punto = CPuntoXYZ(valori[0], valori[1], 0);
        return true;
    }
    double valori[2] = {0, 0};
    if (id == BP_TASTIERA_POLARE) {
        const UINT etichette[] = {61544, 61541};
        if (!dialogo.ChiediConId(61612, 0, 0, etichette, valori, 2)) return false;
        // The angle is typed in degrees, then the distance: 90 and 10 from a base of (5, 5) give
        // (5, 15).
        const double a = valori[0] * GRADI_TASTIERA;
        punto = CPuntoXYZ(base.x + std::cos(a) * valori[1], base.y + std::sin(a) * valori[1], 0);
    } else {
        const UINT etichette[] = {61615, 61616};
        if (!dialogo.ChiediConId(61612, 0, 0, etichette, valori, 2)) return false;
        punto = CPuntoXYZ(base.x + valori[0], base.y + valori[1], 0);
    }
    // The snap applies the modifier again: take it off so the typed point stands.
    if (ModoCoordinate == COORDINATE_POLARI) {
        const double a = AngoloPolare * GRADI_TASTIERA;
        punto.x -= std::cos(a) * DistanzaPolare;
        punto.y -= std::sin(a) * DistanzaPolare;
    } else if (ModoCoordinate == COORDINATE_RELATIVE) {
        // With DeltaX at 10, a typed result of x = 3 leaves here as -7 and the snap brings it back
        // to 3.
        punto.x -= DeltaX;
        punto.y -= DeltaY;
    }
    return true;
}

// While a step awaits a point, the ids from BP_CENTRO_SELEZIONE to BP_TASTIERA_INCREMENTALE act
// once: the point is worked out and given as a left click, then the former mode returns. Other ids
// become the standing mode.
void CGestoreComandi::ImpostaBasePunto(int id)
{
    if (id == BasePunto) return;
    DisegnaAnteprima(nullptr, true, true);
    if (IndicePasso >= 0) EntiPasso[IndicePasso] = nullptr;
    IntersezioneAperta = 0;
    ServiziCornice& cornice = CorniceComandi();
    CVistaComandi* attiva = cornice.vistaAttiva ? cornice.vistaAttiva() : nullptr;
    const bool puntoInAttesa = IndicePasso >= 0 && (Passi[IndicePasso] & PASSO_PUNTO);
    // Relies on the numeric order of these ids: whatever lies in the range, apart from the
    // selection centre, goes to PuntoDaTastiera.
    if (attiva && puntoInAttesa && id >= BP_CENTRO_SELEZIONE && id <= BP_TASTIERA_INCREMENTALE) {
        CPuntoXYZ punto;
        bool dato = false;
        if (id == BP_CENTRO_SELEZIONE) {
            CVantrelDoc* doc = attiva->GetDocument();
            // With nothing selected no point is given, and the id becomes the standing mode at the
            // end of the method.
            if (doc && doc->contaSelezionati > 0) {
                CQuadrotto ingombro;
                doc->CalcolaIngombro(ingombro, true, false, false);
                punto = ingombro.Centro();
                dato = true;
            }
        } else {
            dato = PuntoDaTastiera(id, punto);
            if (!dato) {
                // Cancelling leaves BasePunto as it was, but the step's entity and the open
                // intersection have already been cleared.
                DisegnaAnteprima(Vista, true, true);
                return;
            }
        }
        if (dato) {
            const int vecchio = BasePunto;
            // The click and the cursor movement must both run under the requested mode, so the old
            // one is put back only after them.
            BasePunto = id;
            punto.z = 0;
            ClicSinistro(attiva, punto);
            MuoviCursore(attiva, punto, false);
            BasePunto = vecchio;
            return;
        }
    }
    BasePunto = id;
    TestoDaAggiornare = true;
}

// Choosing the active mode again switches it off but keeps its values, which the next dialog
// offers. Cancelling a dialog changes neither mode nor values.
void CGestoreComandi::ImpostaCoordinate(int id)
{
    IntersezioneAperta = 0;
    if (id == ModoCoordinate) {
        ModoCoordinate = 0;
        return;
    }
    CDescrizioneFinestra dialogo;
    if (id == COORDINATE_POLARI) {
        const UINT etichette[] = {61544, 61541};
        double valori[2] = {AngoloPolare, DistanzaPolare};
        if (!dialogo.ChiediConId(61613, 0, 0, etichette, valori, 2)) return;
        AngoloPolare = valori[0];
        DistanzaPolare = valori[1];
    } else if (id == COORDINATE_RELATIVE) {
        const UINT etichette[] = {61615, 61616};
        double valori[2] = {DeltaX, DeltaY};
        if (!dialogo.ChiediConId(61614, 0, 0, etichette, valori, 2)) return;
        DeltaX = valori[0];
        DeltaY = valori[1];
    } else {
        return;
    }
    ModoCoordinate = id;
}

void CGestoreComandi::FiltroSelezione(int id)
{
    static const struct { int id; int bit; } kBit[] = {
        {32875, 1},     {32876, 2},     {32877, 0x10},  {32878, 4},     {32880, 8},
        {32881, 0x20},  {32882, 0x100}, {32883, 0x200}, {32884, 0x400}, {32885, 0x840},
    };
    if (id == 32874) {
        UltimoFiltro = id;
        // A partial mask becomes full, a full one empty and an empty one full: 0x012 gives 0xFFF,
        // then 0, then 0xFFF again.
        FiltroTipi = FiltroTipi != 0xFFF && FiltroTipi != 0 ? 0xFFF : FiltroTipi ^ 0xFFF;
        return;
    }
    for (const auto& k : kBit)
        if (k.id == id) {
            UltimoFiltro = id;
            // Flips the kind on or off: 0xFFF with 0x10 gives 0xFEF, and the same id again
            // restores it. Id 32885 flips two bits together.
            FiltroTipi ^= k.bit;
            return;
        }
    if (id == ID_SELEZIONE_SINGOLA || id == ID_SELEZIONE_POLIGONO || id == ID_SELEZIONE_PROFILO) {
        if (id == Comando) {
            // Choosing the running selection command again ends it and brings back the command
            // saved in slot 0.
            RipristinaComando(0);
            return;
        }
        // Must come before ImpostaComando, which puts the selection command in place of the one
        // being saved.
        SalvaComando(0);
        ImpostaComando(id);
        if (id == ID_SELEZIONE_SINGOLA) AggiungiPasso(PASSO_FINESTRA);
        else if (id == ID_SELEZIONE_POLIGONO)
            for (int i = 0; i < MAX_PASSI; ++i) AggiungiPasso(PASSO_PUNTO_LIBERO);
        else AggiungiPasso(0x180AE);
    }
}

void CGestoreComandi::InvioTastiera()
{
    if (Comando == ID_STIRA_TAGLIO && IndicePasso == PassoIniziale) return;
    if (TipoPasso() != PASSO_PUNTO) return;
    // ImpostaBasePunto makes the keyboard the standing mode when there is no active view to click
    // in; restoring the old value keeps Enter a single request.
    const int vecchio = BasePunto;
    ImpostaBasePunto(BP_TASTIERA);
    BasePunto = vecchio;
}
