// Labels (a leader with an arrow and a free text) and serial or progressive chains of points
// dimensioned along one line.
#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

#include "dimensions/CQuota.h"
#include "dimensions/TestiQuota.h"
#include "dimensions/detail/CostruzioneQuota.h"

namespace {
CPuntoXYZ Medio(CPuntoXYZ a, CPuntoXYZ b) { return CPuntoXYZ((a.x + b.x) / 2, (a.y + b.y) / 2, 0); }

// The chain is sorted by chiave, which loses the gathering order; ordine is kept so that the base
// of a progressive chain can still be found afterwards.
struct PuntoCatena
{
    CPuntoXYZ misurato; // the measured point
    CPuntoXYZ piede;    // its foot on the dimension line
    double chiave = 0;  // signed distance along the line from the first foot
    int ordine = 0;     // place in gathering order
};
} // namespace

// The points run from the free end, where the text sits, through the knee at index 1 to the arrow
// tip at the last index. An object is returned on every path, also when there are too few points
// or the last leg has no length.
CQuota* CQuota::CQuotaEtichetta(const CStileQuota* stileDato, const CPuntoXYZ* puntiGuida, int numeroPunti,
                                const char* testoDato, int sottoTipo, int* orientamento, int allineamento,
                                double angolo, bool nonAllungare, bool senzaTesto, double altezzaTesto,
                                double larghezzaTesto)
{
    auto* q = new CQuota(stileDato);
    q->tipo = sottoTipo | QUOTA_ETICHETTA;
    q->allineamento = static_cast<BYTE>(allineamento);
    q->altezzaTesto = altezzaTesto;
    q->larghezzaTesto = larghezzaTesto;
    // A leader needs its free end and at least one more point.
    if (!puntiGuida || numeroPunti < 2) return q;
    q->ImpostaVariante(numeroPunti);
    const int n = numeroPunti;
    // With two points the knee is also the arrow tip.
    const CPuntoXYZ ginocchio = puntiGuida[1];
    CPuntoXYZ Q = puntiGuida[0];

    if (sottoTipo == QUOTA_ORIZZONTALE_VERTICALE) {
        int orientamentoLocale = 0;
        if (!orientamento) orientamento = &orientamentoLocale;
        const double h = std::fabs(q->stile.altezzaCaratteri);
        // The rule gets a box reaching one character height to each side of the knee. The free end
        // is then moved so that the last leg is exactly straight: with knee (10, 10) and free end
        // (30, 14), a horizontal leg ends at (30, 10).
        ApplicaRegolaOrientamento(ginocchio.x - h, ginocchio.y - h, ginocchio.x + h, ginocchio.y + h, Q, orientamento);
        // Here 1 gives a vertical leg, whereas in a chain the same value gives a line at angle 0.
        if (*orientamento == 1) Q.x = ginocchio.x;
        else Q.y = ginocchio.y;
    } else if (sottoTipo == QUOTA_INCLINATA) {
        Q = PiedeSuRettaQuota(Q, ginocchio, angolo);
    }

    if (!senzaTesto) {
        const CPuntoXYZ punta = puntiGuida[n - 1];
        // The arrow's angle looks from the tip back along its own leg. With two points that leg is
        // the last one, so the adjusted Q is used and not the point as given.
        const CPuntoXYZ verso = n == 2 ? Q : puntiGuida[n - 2];
        q->punti.Aggiungi(punta.x, punta.y, std::atan2(verso.y - punta.y, verso.x - punta.x));
    }
    // The legs between tip and knee are final already. The last leg waits until the end because
    // the text may still lengthen it; with two points this loop adds nothing.
    for (int i = n - 1; i >= 2; --i)
        q->AggiungiMembro(NuovoSegmentoQuota(puntiGuida[i], puntiGuida[i - 1], MEMBRO_RACCORDO), MEMBRO_RACCORDO);

    const double theta = NormalizzaAngolo(std::atan2(Q.y - ginocchio.y, Q.x - ginocchio.x));
    q->angoloTesto = theta;
    ImpostaGiustificazioneQuota(q, GiustificazioneFasciaQuota(theta));
    q->ImpostaPunto1(ginocchio.x, ginocchio.y);
    q->ImpostaPunto2(Q.x, Q.y);
    q->ImpostaPosizione(Q.x, Q.y);
    q->misura = 0;

    double w = larghezzaTesto;
    if (!senzaTesto) {
        q->testo = testoDato ? testoDato : "";
        // The layout comes before the length check because the width it leaves in larghezzaTesto
        // replaces the one passed in.
        q->ImpaginaTesti(IMPAGINA_SOLO_MISURA);
        w = q->larghezzaTesto;
    }
    CPuntoXYZ fine = Q;
    if (ginocchio.DistanzaPiana(Q) < w) {
        if (!nonAllungare) {
            // The leg grows along its own direction until it is as long as the text: a leg of 8
            // under a text of 12 at angle 0 ends 12 to the right of the knee.
            fine = CPuntoXYZ(ginocchio.x + w * std::cos(theta), ginocchio.y + w * std::sin(theta), 0);
            q->ImpostaPunto2(fine.x, fine.y);
            q->ImpostaPosizione(fine.x, fine.y);
        } else {
            const int g = q->allineamento & 0x0F;
            // The leg keeps its length and the text is placed from the knee instead, so
            // justification codes 1 and 2 change places (3 - 1 = 2, 3 - 2 = 1); other codes stay.
            if (g == 1 || g == 2) ImpostaGiustificazioneQuota(q, 3 - g);
            q->ImpostaPosizione(ginocchio.x, ginocchio.y);
        }
    }
    // A last leg of no length has no direction to carry the text.
    if (!(ginocchio.DistanzaPiana(fine) >= TOLLERANZA_GEOMETRICA)) {
        // The negated comparison also catches a distance that is not a number. A leg of zero
        // length that was lengthened for its text passes, since atan2(0, 0) gave it angle 0.
        InvalidaQuota(q);
        return q;
    }
    InserisciPrincipaleQuota(q, NuovoSegmentoQuota(ginocchio, fine, MEMBRO_PRINCIPALE));
    ConcludiQuota(q, false);
    return q;
}

// Gathers points from the entities, drops them onto a line through puntiDati[0], sorts them along
// it and dimensions either each gap (serial) or the distance of each point from the base
// (progressive). Element 0 places the line even when primo is greater than 0. enti may be null;
// otherwise it is indexed like puntiDati, and a null entry uses the given point itself. With a bad
// range or fewer than two distinct points the object comes back without members.
CQuota* CQuota::CQuotaCatena(const CStileQuota* stileDato, bool progressiva, CEnte** enti, const CPuntoXYZ* puntiDati,
                             int primo, int ultimo, int sottoTipo, int* orientamento, int allineamento,
                             double angolo, bool senzaTesto)
{
    auto* q = new CQuota(stileDato);
    // A chain's direction comes from the position or from the given angle; any other sub-kind
    // takes the horizontal-or-vertical rule.
    if (sottoTipo != QUOTA_INCLINATA) sottoTipo = QUOTA_ORIZZONTALE_VERTICALE;
    q->tipo = sottoTipo | (progressiva ? QUOTA_PROGRESSIVA : QUOTA_SERIE);
    q->ImpostaVariante(0);
    q->misura = 0;
    q->allineamento = static_cast<BYTE>(allineamento);
    q->testo = "";
    q->altezzaTesto = q->larghezzaTesto = 0;
    if (!puntiDati || primo < 0 || ultimo < primo) return q;

    // Gathered from the last index down; a rectangle around them for the orientation rule.
    std::vector<PuntoCatena> A;
    // An entity with two ends gives two points, hence twice the number of indexes.
    A.reserve(static_cast<size_t>(ultimo - primo + 1) * 2);
    double xmin = 0, ymin = 0, xmax = 0, ymax = 0;
    auto aggiungi = [&](CPuntoXYZ p) {
        if (A.empty()) {
            // The first point starts the rectangle; comparing it with the initial zeros would
            // stretch the rectangle to the origin.
            xmin = xmax = p.x;
            ymin = ymax = p.y;
        } else {
            xmin = std::min(xmin, p.x);
            xmax = std::max(xmax, p.x);
            ymin = std::min(ymin, p.y);
            ymax = std::max(ymax, p.y);
        }
        PuntoCatena c;
        c.misurato = CPuntoXYZ(p.x, p.y, 0);
        c.ordine = static_cast<int>(A.size());
        A.push_back(c);
    };
    for (int i = ultimo; i >= primo; --i) {
        CEnte* e = enti ? enti[i] : nullptr;
        const CPuntoXYZ scelto = puntiDati[i];
        CPuntoXYZ a, b;
        if (!e) {
            aggiungi(scelto);
        } else if (e->HaPuntoIniziale() && e->PuntoIniziale(a)) {
            if (e->HaPuntoFinale() && e->PuntoFinale(b)) {
                // The end nearer to the picked point is gathered first, so on the last entity the
                // pick decides which end becomes the base of a progressive chain.
                if (scelto.DistanzaPiana(b) < scelto.DistanzaPiana(a)) std::swap(a, b);
                aggiungi(a);
                aggiungi(b);
            } else {
                aggiungi(a);
            }
        } else if (e->HaCentro() && e->Centro(a)) {
            aggiungi(a);
        }
    }
    if (A.empty()) return q;

    const CPuntoXYZ origine = puntiDati[0];
    double theta;
    if (sottoTipo == QUOTA_ORIZZONTALE_VERTICALE) {
        int orientamentoLocale = 0;
        if (!orientamento) orientamento = &orientamentoLocale;
        ApplicaRegolaOrientamento(xmin, ymin, xmax, ymax, origine, orientamento);
        theta = *orientamento == 1 ? 0 : MEZZO_PI;
    } else {
        theta = NormalizzaAngolo(angolo);
        // Angles past 90 and up to 270 degrees are turned by half a turn, which keeps the line but
        // not the text's direction: 135 becomes -45 and 270 becomes 90, while 90 itself stays.
        if (MEZZO_PI + 0.001 < theta && theta <= 3 * MEZZO_PI + 0.001) theta -= PI_GRECO;
    }
    q->angoloTesto = theta;
    const double c = std::cos(theta), s = std::sin(theta);
    for (auto& p : A) {
        p.piede = PiedeSuRettaQuota(p.misurato, origine, theta);
        // With theta 0 and feet at x = 10, 4 and 25 in gathering order, the keys are 0, -6 and 15.
        p.chiave = c * (p.piede.x - A[0].piede.x) + s * (p.piede.y - A[0].piede.y);
    }

    // Sorted along the line; points that coincide along it count once, the lowest key kept.
    // The base of a progressive chain is the point gathered first, or the one it merged into.
    std::stable_sort(A.begin(), A.end(),
                     [](const PuntoCatena& x, const PuntoCatena& y) { return x.chiave < y.chiave; });
    std::vector<PuntoCatena> B;
    B.reserve(A.size());
    int base = 0;
    for (const auto& p : A) {
        const bool coincide = !B.empty() && std::fabs(p.chiave - B.back().chiave) < TOLLERANZA_GEOMETRICA;
        if (!coincide) B.push_back(p);
        // Keys -6, 0 and 15 with the first gathered point at 0 give base 1.
        if (p.ordine == 0) base = static_cast<int>(B.size()) - 1;
    }
    const int n = static_cast<int>(B.size());
    // One point has no distance to show.
    if (n < 2) return q;

    for (int i = 0; i < n; ++i) {
        if (!progressiva && i >= 1) {
            const double d = B[i].piede.DistanzaPiana(B[i - 1].piede);
            q->misura = d;
            // Both arrow angles look into the gap, from each foot towards the other.
            q->punti.Aggiungi(B[i - 1].piede.x, B[i - 1].piede.y, theta);
            q->punti.Aggiungi(B[i].piede.x, B[i].piede.y, theta + PI_GRECO);
            if (!senzaTesto) {
                q->testo = TestoMisuraQuota(q->Genere(), d, q->stile);
                // The object's own text, end points and position are reused for every segment, so
                // they must be set before the layout call and are overwritten by the next segment.
                q->ImpostaPunto1(B[i - 1].piede.x, B[i - 1].piede.y);
                q->ImpostaPunto2(B[i].piede.x, B[i].piede.y);
                const CPuntoXYZ m = Medio(B[i - 1].piede, B[i].piede);
                q->ImpostaPosizione(m.x, m.y);
                q->ImpaginaTesti(IMPAGINA_REGISTRA);
            } else {
                q->larghezzaTesto = 0;
            }
        } else if (progressiva && i != base) {
            const double d = B[i].chiave - B[base].chiave;
            q->misura = std::fabs(d);
            // One arrow for each distance, at the far point and looking back towards the base.
            q->punti.Aggiungi(B[i].piede.x, B[i].piede.y, d >= 0 ? theta + PI_GRECO : theta);
            if (!senzaTesto) {
                q->testo = TestoMisuraQuota(q->Genere(), std::fabs(d), q->stile);
                // The text sits in the gap next to the point on the base's side, though its value
                // counts from the base: with the base at 0 and points at 15 and 30, the text "30"
                // lies between 15 and 30. The index stays in range, since a point with d >= 0
                // comes after the base and one with d < 0 before it.
                const CPuntoXYZ vicino = d >= 0 ? B[i - 1].piede : B[i + 1].piede;
                q->ImpostaPunto1(vicino.x, vicino.y);
                q->ImpostaPunto2(B[i].piede.x, B[i].piede.y);
                const CPuntoXYZ m = Medio(vicino, B[i].piede);
                q->ImpostaPosizione(m.x, m.y);
                q->ImpaginaTesti(IMPAGINA_REGISTRA);
            } else {
                q->larghezzaTesto = 0;
            }
        }
        const int gruppo = progressiva && i == base ? MEMBRO_BASE : MEMBRO_LINEA;
        q->AggiungiMembro(NuovoSegmentoQuota(B[i].misurato, B[i].piede, gruppo), gruppo);
    }

    InserisciPrincipaleQuota(q, NuovoSegmentoQuota(B[0].piede, B[n - 1].piede, MEMBRO_PRINCIPALE));
    // The end points and position still hold the last segment laid out; they are set to the whole
    // chain before the arrows are placed.
    q->ImpostaPunto1(B[0].piede.x, B[0].piede.y);
    q->ImpostaPunto2(B[n - 1].piede.x, B[n - 1].piede.y);
    const CPuntoXYZ m = Medio(B[0].piede, B[n - 1].piede);
    q->ImpostaPosizione(m.x, m.y);
    q->PosizionaFrecce();
    q->Ricalcola();
    if (q->stile.accorciaLinee != 0) q->AccorciaLinee(nullptr, q->stile.distanzaAccorcia);
    return q;
}
