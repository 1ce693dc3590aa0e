// The Navigator's live value, changed from the keyboard while the cursor moves, and its mode.
#include <cmath>

#include "commands/CGestoreComandi.h"
#include "commands/VistaComandi.h"
#include "document/CVantrelDoc.h"
#include "entities/CCerchio.h"

namespace {
constexpr int ID_PENNELLO = 33947;
}

bool CGestoreComandi::NavigatoreAttivo() const { return Comando >= 33060 && Comando <= 33062; }

// The preview is erased while the value is still the old one, then the value changes.
// MassimoNavigatore limits the Navigator commands but not ID_PENNELLO.
void CGestoreComandi::AumentaValoreNavigatore(CVistaComandi* vista)
{
    if (!NavigatoreAttivo() && Comando != ID_PENNELLO) return;
    DisegnaAnteprima(nullptr, false, true);
    ValoreNavigatore += PassoNavigatore;
    if (Comando != ID_PENNELLO && ValoreNavigatore > MassimoNavigatore) ValoreNavigatore = MassimoNavigatore;
    ValoreNavigatoreUsato = ValoreNavigatore;
    if (BasePunto == BP_AUTOMATICO || BasePunto == BP_GRAVITATO || Comando == ID_PENNELLO)
        DisegnaAnteprima(vista, false, false);
}

void CGestoreComandi::DiminuisciValoreNavigatore(CVistaComandi* vista)
{
    if (!NavigatoreAttivo() && Comando != ID_PENNELLO) return;
    DisegnaAnteprima(nullptr, false, true);
    ValoreNavigatore -= PassoNavigatore;
    // The lower limit of 0 holds for ID_PENNELLO too.
    if (ValoreNavigatore < 0) ValoreNavigatore = 0;
    ValoreNavigatoreUsato = ValoreNavigatore;
    if (BasePunto == BP_AUTOMATICO || BasePunto == BP_GRAVITATO || Comando == ID_PENNELLO)
        DisegnaAnteprima(vista, false, false);
}

// Steps go round 1, 0.1, 0.01, 0.001 and back to 1. The thresholds lie well between these values,
// so rounding cannot upset the choice: 0.1 is above 0.02 and becomes 0.01.
void CGestoreComandi::CambiaPassoNavigatore()
{
    if (!NavigatoreAttivo()) return;
    if (PassoNavigatore > 0.2) PassoNavigatore = 0.1;
    else if (PassoNavigatore > 0.02) PassoNavigatore = 0.01;
    else if (PassoNavigatore > 0.002) PassoNavigatore = 0.001;
    else PassoNavigatore = 1;
}

// Changes the mode by building its steps anew. A point already given is carried over where the new
// mode can use it.
void CGestoreComandi::ImpostaModoNavigatore(int id)
{
    if (id == ModoNavigatore || id < 33131 || id > 33134) return;
    DisegnaAnteprima(nullptr, true, true);
    // The first step sits at PassoIniziale, so an IndicePasso below it means that its point has
    // been given.
    const bool notato = PassoIniziale >= 0 && IndicePasso < PassoIniziale;
    const CPuntoXYZ punto = notato ? PuntiPasso[PassoIniziale] : CPuntoXYZ();
    CEnte* ente = notato ? EntiPasso[PassoIniziale] : nullptr;
    ModoNavigatore = id;
    IntersezioneAperta = 0;
    IndicePasso = PassoIniziale = -1;
    switch (id) {
    case 33131: AggiungiPasso(PASSO_PUNTO).AggiungiPasso(PASSO_PUNTO); break;
    case 33132: AggiungiPasso(0x8006).AggiungiPasso(PASSO_PUNTO); break;
    case 33133: AggiungiPasso(PASSO_PUNTO).AggiungiPasso(PASSO_PUNTO).AggiungiPasso(PASSO_PUNTO); break;
    default: AggiungiPasso(PASSO_PUNTO); break;
    }
    // Going from 33131 to 33133 leaves steps 0 to 2: the point goes into step 2 and IndicePasso
    // drops to 1. Mode 33132 needs an entity with it, and a mode of one step starts afresh, since
    // keeping the point would leave nothing to ask.
    if (notato && !(id == 33132 && !ente) && PassoIniziale > 0) {
        PuntiPasso[PassoIniziale] = punto;
        EntiPasso[PassoIniziale] = ente;
        --IndicePasso;
    }
    TestoDaAggiornare = true;
}

// Takes the value from the radius of a circle built on the current point and the entity found
// there. Without an entity the old value stays.
void CGestoreComandi::ValoreNavigatoreTangente()
{
    CVantrelDoc* doc = Documento;
    if (!doc || IndicePasso < 0) return;
    CPuntoXYZ p = PuntiPasso[IndicePasso];
    const CQuadrotto visibile = Vista ? Vista->RettangoloVisibile() : CQuadrotto();
    CEnte* e = doc->CercaEnte(p, Vista ? &visibile : nullptr, ENTE_SEGMENTO | ENTE_ARCO | ENTE_CERCHIO, 1, true, -1,
                              false, false, 0, 0, TuttiLivelliNavigatore ? -1 : LivelloNavigatore);
    if (!e) return;
    DisegnaAnteprima(nullptr, true, true);
    CCerchio cerchio(PuntiPasso[IndicePasso], e);
    // The radius may be negative, so its size is taken before the upper limit is applied.
    ValoreNavigatore = std::fabs(cerchio.geometria.raggio);
    if (ValoreNavigatore > MassimoNavigatore) ValoreNavigatore = MassimoNavigatore;
}
