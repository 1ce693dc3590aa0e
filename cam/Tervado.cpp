// The sail path strategy: collection by layer code, extension to the outline's offset, chaining
// with tangent connections and detours, unwinding codes and the output on the lead-in layer.
#include "cam/Tervado.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <numeric>

#include "blocks/CBlocco.h"
#include "blocks/hatch/CCampitura.h"
#include "cam/CRapidiAutomatici.h"
#include "document/CLivello.h"
#include "document/CVantrelDoc.h"
#include "document/ImpostazioniGriglia.h"
#include "entities/CArco.h"
#include "entities/CCurva.h"
#include "entities/CSegmento.h"
#include "geometry/ElementoGeometrico.h"
#include "geometry/IntersecaElementi.h"
#include "geometry/ProfiloApplicazione.h"
#include "geometry/RegoleNumeriche.h"
#include "integration/Traduzione.h"
#include "platform/core/Hooks.h"
#include "platform/ui/VirtualKeys.h"
#include "platform/registry/ProfiloApplicazione.h"
#include "ui/DescrizioneFinestra.h"
#include "ui/DialogoAvanzamento.h"
#include "platform/ui/CWinApp.h"

namespace {

// Serves as the least gap between two ends, the least radius worth an arc and the least useful
// lengthening in CostruisciRaccordoVele.
constexpr double kRaggioMinimoVele = 0.0002;
// A later candidate must be nearer than the best so far by more than this. With a best of 500, one
// at 299 takes over and one at 301 does not, so among similar distances the earlier line keeps its
// place.
constexpr double kIsteresiVele = 200;
// Length of the straight lead-in that EmettiPercorso puts before the first point of a path.
constexpr double kAttaccoVele = 10;
constexpr COLORREF kMagentaVele = 0xFF00FF;
// The radius grows by 1 per failed turn; past this many tries the connection is made otherwise.
constexpr int kTentativiRaggioVele = 10000;
// Shared by both sides of one connection: after four lengthenings in total the gap is closed with
// a straight segment.
constexpr int kAllungamentiVele = 4;

// A negative d goes backwards along a, which the callers use for lead-ins and arrival sides. The z
// of p is kept.
CPuntoXYZ VersoVele(const CPuntoXYZ& p, double a, double d) { return CPuntoXYZ(p.x + d * std::cos(a), p.y + d * std::sin(a), p.z); }
double DistanzaVele(const CPuntoXYZ& a, const CPuntoXYZ& b) { return std::hypot(b.x - a.x, b.y - a.y); }
// Left of the direction a: > 0.
double LatoVele(const CPuntoXYZ& da, double a, const CPuntoXYZ& p)
{
    // Cross product of the unit direction with the vector to p, so the value is also the distance
    // from the line. With da at the origin, a = 0 and p = (5, 3) it gives 3.
    return std::cos(a) * (p.y - da.y) - std::sin(a) * (p.x - da.x);
}
int SegnoLatoVele(double v)
{
    // A point exactly on the line counts as left. The callers multiply a quarter turn by this
    // sign, and a zero would put the circle centre on the path itself.
    const int s = Segno(v);
    return s == 0 ? 1 : s;
}
// Tangent at parameter 0. A null entity gives 0, and so does a tangent that cannot be read, as
// long as the call leaves the angle untouched.
double AngoloInizioVele(CEnte* e)
{
    double a = 0;
    if (e) e->AngoloTangente(0.0, a);
    return a;
}
double AngoloFineVele(CEnte* e)
{
    double a = 0;
    if (e) e->AngoloTangente(1.0, a);
    return a;
}
// The difference b - a brought into [-pi, pi].
double SvoltaVele(double a, double b)
{
    // fmod keeps the sign and leaves less than a full turn, so one correction is enough. From a =
    // 3 to b = -3 the difference -6 becomes about 0.283, the short way round.
    double d = std::fmod(b - a, 2 * PI_GRECO);
    if (d > PI_GRECO) d -= 2 * PI_GRECO;
    if (d < -PI_GRECO) d += 2 * PI_GRECO;
    return d;
}
// Reads attribute -57, which Raccorda sets to 1 on the central connecting piece and Prolunga on
// its extensions. A null entity or a failed read counts as 0.
int GruppoVele(CEnte* e)
{
    int v = 0;
    return e && e->LeggiAttributoIntero(-57, v) >= 0 ? v : 0;
}
// The arc's signed sweep: counter-clockwise positive.
double AmpiezzaVele(CEnte* e)
{
    if (!e || e->Tipo() != ENTE_ARCO) return 0;
    const double a = static_cast<CArco*>(e)->Ampiezza();
    // The turning sense is held in the sign of the radius, so a negative radius turns the sweep
    // negative.
    return e->geometria.raggio < 0 ? -a : a;
}

// The arc from p with direction a through q; null when there is none.
CArco* ArcoVele(double a, const CPuntoXYZ& p, const CPuntoXYZ& q)
{
    // The constructor reports an impossible arc through its type, so the type is tested before the
    // arc is handed over. The caller owns the result.
    auto arco = std::make_unique<CArco>(a, p, q);
    if (arco->Tipo() != ENTE_ARCO) return nullptr;
    return arco.release();
}

// For pieces not yet handed to a connection: it frees them and empties the list, so no dangling
// pointer stays behind.
void LiberaPezziVele(std::vector<CEnte*>& pezzi)
{
    for (CEnte* e : pezzi) delete e;
    pezzi.clear();
}

// Three arcs: away from the other end, round a third circle, back. False when the circles do not
// close with tangents at both ends.
bool SvoltaTreArchiVele(const CPuntoXYZ& p1, double a1, const CPuntoXYZ& p2, double a2, double raggio,
                        RaccordoVele& r)
{
    // For each end, the side on which the other end lies, seen along that end's own direction.
    const int s1 = SegnoLatoVele(LatoVele(p1, a1, p2));
    const int s2 = SegnoLatoVele(LatoVele(p2, a2, p1));
    // Both end circles must turn the same way for the middle one to join them outside.
    if (s1 != s2) return false;
    // The first try uses the given radius itself: 70, then 71, 72 and so on. Each failed test
    // below goes on to the next radius, and the unique_ptr members free the arcs already built.
    for (int k = 0; k < kTentativiRaggioVele; ++k) {
        const double R = raggio + k;
        // The minus sign puts each centre on the side away from the other end. With p1 at the
        // origin, a1 = 0 and the other end on the left, c1 is (0, -R), so the path first swings
        // away.
        const CPuntoXYZ c1 = VersoVele(p1, a1 - s1 * MEZZO_PI, R);
        const CPuntoXYZ c2 = VersoVele(p2, a2 - s2 * MEZZO_PI, R);
        // Points one radius ahead of the departure circle and one radius behind the arrival
        // circle. They decide below which of the two possible middle circles is taken.
        const CPuntoXYZ scelta1 = VersoVele(c1, a1, R), scelta2 = VersoVele(c2, a2, -R);
        const double D = DistanzaVele(c1, c2);
        // The middle circle has the same radius and touches both others from outside, so its
        // centre is 2R from each of theirs. That is impossible beyond 4R, and coincident centres
        // give no direction to build on.
        if (!(D > 1e-9) || D > 4 * R) continue;
        // Height of the triangle with sides 2R, 2R and D. With R = 70 and D = 168 it is the root
        // of 19600 - 7056, which is 112. The lower bound of 0 absorbs rounding when D is close to
        // 4R.
        const double h = std::sqrt(std::max(0.0, 4 * R * R - D * D / 4));
        const double ux = (c2.x - c1.x) / D, uy = (c2.y - c1.y) / D;
        const CPuntoXYZ medio((c1.x + c2.x) / 2, (c1.y + c2.y) / 2);
        const CPuntoXYZ k1(medio.x - uy * h, medio.y + ux * h), k2(medio.x + uy * h, medio.y - ux * h);
        auto costo = [&](const CPuntoXYZ& c) { return DistanzaVele(c, scelta1) + DistanzaVele(c, scelta2); };
        const CPuntoXYZ c3 = costo(k1) <= costo(k2) ? k1 : k2;
        // Circles of equal radius touch halfway between their centres, so the midpoints are the
        // tangent points. Each takes the z of its own end.
        const CPuntoXYZ t1((c1.x + c3.x) / 2, (c1.y + c3.y) / 2, p1.z), t2((c2.x + c3.x) / 2, (c2.y + c3.y) / 2, p2.z);
        std::unique_ptr<CArco> arco1(ArcoVele(a1, p1, t1));
        // An end arc of more than half a turn is refused, here and for the third arc, and a larger
        // radius is tried.
        if (!arco1 || arco1->Ampiezza() > PI_GRECO) continue;
        // Each arc starts with the final tangent of the one before, so the inner joints are smooth
        // by construction. What remains to be checked is the direction at p2.
        std::unique_ptr<CArco> arco2(ArcoVele(AngoloFineVele(arco1.get()), t1, t2));
        if (!arco2) continue;
        std::unique_ptr<CArco> arco3(ArcoVele(AngoloFineVele(arco2.get()), t2, p2));
        if (!arco3 || arco3->Ampiezza() > PI_GRECO) continue;
        if (std::fabs(SvoltaVele(AngoloFineVele(arco3.get()), a2)) > 1e-3) continue;
        // The pieces pass to r only when everything has succeeded. The index of the middle arc is
        // taken from the current size, because r may already hold lengthenings.
        r.pezzi.push_back(arco1.release());
        r.centrale = static_cast<int>(r.pezzi.size());
        r.pezzi.push_back(arco2.release());
        r.pezzi.push_back(arco3.release());
        return true;
    }
    return false;
}

// Arc, tangent segment, arc with the circles towards the other end. False when the circles leave
// no tangent between them.
bool ArcoSegmentoArcoVele(const CPuntoXYZ& p1, double a1, const CPuntoXYZ& p2, double a2, double R, RaccordoVele& r)
{
    const int s1 = SegnoLatoVele(LatoVele(p1, a1, p2));
    const int s2 = SegnoLatoVele(LatoVele(p2, a2, p1));
    // Here the sign is plus: the centres lie on the side towards the other end, the opposite of
    // SvoltaTreArchiVele.
    const CPuntoXYZ c1 = VersoVele(p1, a1 + s1 * MEZZO_PI, R);
    const CPuntoXYZ c2 = VersoVele(p2, a2 + s2 * MEZZO_PI, R);
    const double D = DistanzaVele(c1, c2);
    const double phi = std::atan2(c2.y - c1.y, c2.x - c1.x);
    double psi = phi;
    // With both circles on the same side the tangent runs parallel to the line of centres. On
    // opposite sides it crosses between them and tilts by asin(2R / D): with R = 70 and D = 280
    // that is 30 degrees, to the side given by s1. Circles nearer than 2R overlap and have no such
    // tangent.
    if (s1 != s2) {
        if (D < 2 * R) return false;
        psi = phi + std::asin(std::clamp(2 * R * s1 / D, -1.0, 1.0));
    } else if (!(D > 1e-9)) {
        return false;
    }
    // The touching points lie a quarter turn from the tangent direction, one radius from each
    // centre. The z is then set again from the ends.
    CPuntoXYZ t1 = VersoVele(c1, psi - s1 * MEZZO_PI, R), t2 = VersoVele(c2, psi - s2 * MEZZO_PI, R);
    t1.z = p1.z;
    t2.z = p2.z;
    std::vector<CEnte*> pezzi;
    int centrale = -1;
    // When the end is already the touching point no arc is needed, and one of no length could not
    // be built. The arrival side is tested the same way.
    if (DistanzaVele(p1, t1) > 1e-6) {
        CArco* arco = ArcoVele(a1, p1, t1);
        if (!arco) return false;
        pezzi.push_back(arco);
    }
    // The touching points may coincide, for example when opposite circles just touch. The segment
    // is then no valid entity and is left out.
    auto segmento = std::make_unique<CSegmento>(t1, t2);
    if (segmento->Tipo() == ENTE_SEGMENTO) {
        centrale = static_cast<int>(pezzi.size());
        pezzi.push_back(segmento.release());
    }
    if (DistanzaVele(t2, p2) > 1e-6) {
        // Starts in the direction of the tangent line. If it fails, the pieces built so far are
        // freed and r stays as it was.
        CArco* arco = ArcoVele(psi, t2, p2);
        if (!arco) {
            LiberaPezziVele(pezzi);
            return false;
        }
        pezzi.push_back(arco);
    }
    // Without a segment the first piece takes the central role. The next line shifts the index
    // past the lengthenings already in r.
    if (centrale < 0) centrale = 0;
    r.centrale = static_cast<int>(r.pezzi.size()) + centrale;
    r.pezzi.insert(r.pezzi.end(), pezzi.begin(), pezzi.end());
    return true;
}

} // namespace

// Joins p1, left in direction a1, to p2, reached in direction a2. It tries three arcs, then arc,
// segment, arc, then a lengthening of one side and the same again, and at last a straight segment.
// The pieces come back in path order and belong to the caller; ends that coincide give none.
RaccordoVele CostruisciRaccordoVele(const CPuntoXYZ& p1, double a1, const CPuntoXYZ& p2, double a2, double raggio)
{
    RaccordoVele r;
    CPuntoXYZ q1 = p1, q2 = p2;
    std::vector<CEnte*> coda; // lengthenings of the arrival side, last first
    auto diritto = [&] {
        auto s = std::make_unique<CSegmento>(q1, q2);
        if (s->Tipo() != ENTE_SEGMENTO) return;
        r.centrale = static_cast<int>(r.pezzi.size());
        r.pezzi.push_back(s.release());
    };
    for (int allungamenti = 0;; ++allungamenti) {
        const double d = DistanzaVele(q1, q2);
        if (d < kRaggioMinimoVele) break;
        if (raggio < kRaggioMinimoVele) {
            diritto();
            break;
        }
        // Three arcs are tried just for ends nearer than three radii: with a radius of 70, below
        // 210. Farther apart, or when the circles do not close, the arc and segment form follows.
        if (3 * raggio > d && SvoltaTreArchiVele(q1, a1, q2, a2, raggio, r)) break;
        if (ArcoSegmentoArcoVele(q1, a1, q2, a2, raggio, r)) break;
        // No tangent: lengthen one side straight and try again from there.
        if (allungamenti < kAllungamentiVele) {
            // How far q2 lies ahead along the departure direction. With q1 at the origin, a1 = 0
            // and q2 = (100, 40) it is 100, and the path goes straight to (100, 0). The next round
            // then finds about 0 here and can turn to the arrival side.
            const double l1 = std::cos(a1) * (q2.x - q1.x) + std::sin(a1) * (q2.y - q1.y);
            if (l1 > kRaggioMinimoVele) {
                const CPuntoXYZ f = VersoVele(q1, a1, l1);
                r.pezzi.push_back(new CSegmento(q1, f));
                q1 = f;
                continue;
            }
            // The same measure for the arrival: how far q1 lies behind q2. With q2 at the origin,
            // a2 = 0 and q1 = (-30, 10) it is 30, and the arrival is brought forward to start at
            // (-30, 0).
            const double l2 = -(std::cos(a2) * (q1.x - q2.x) + std::sin(a2) * (q1.y - q2.y));
            if (l2 > kRaggioMinimoVele) {
                const CPuntoXYZ f = VersoVele(q2, a2, -l2);
                coda.push_back(new CSegmento(f, q2));
                q2 = f;
                continue;
            }
        }
        // Last resort: it closes the gap but does not follow the directions a1 and a2.
        diritto();
        break;
    }
    // Each arrival lengthening ends where the previous one begins, so they are appended in reverse
    // to run forward into p2.
    r.pezzi.insert(r.pezzi.end(), coda.rbegin(), coda.rend());
    if (r.centrale < 0 && !r.pezzi.empty()) r.centrale = static_cast<int>(r.pezzi.size()) / 2;
    return r;
}

// Adds up the turning of the path and, beyond a full turn either way, writes attribute -63 on a
// connecting piece to take one turn back. The angle comes in from the previous path and the
// remainder is returned for the next one.
double SrotolamentoVele(CProfilo& percorso, double angolo)
{
    const INT_PTR n = percorso.GetSize();
    // marca is used as scratch here: 2 means the member crosses another. It is cleared at both
    // ends of the method, so no mark reaches the output.
    for (INT_PTR i = 0; i < n; ++i) percorso[i]->marca = 0;
    // Crossings of members of one layer (not neighbours along the path), by a sweep over x.
    std::vector<INT_PTR> ordine(static_cast<size_t>(n));
    std::iota(ordine.begin(), ordine.end(), 0);
    // In order of xmin the inner loop can stop at the first member that begins beyond the right
    // edge of e, since those after it begin no earlier.
    std::sort(ordine.begin(), ordine.end(),
              [&](INT_PTR a, INT_PTR b) { return percorso[a]->geometria.xmin < percorso[b]->geometria.xmin; });
    for (size_t a = 0; a < ordine.size(); ++a) {
        CEnte* e = percorso[ordine[a]];
        if (e->numeroLivello <= 0) continue;
        for (size_t b = a + 1; b < ordine.size(); ++b) {
            CEnte* f = percorso[ordine[b]];
            if (f->geometria.xmin > e->geometria.xmax + TOLLERANZA_GEOMETRICA) break;
            // Neighbours along the path meet at their common end, which would otherwise count as a
            // crossing.
            if (f->numeroLivello != e->numeroLivello || std::llabs(ordine[a] - ordine[b]) == 1) continue;
            // Boxes apart in y cannot cross, which spares the exact intersection.
            if (f->geometria.ymin > e->geometria.ymax + TOLLERANZA_GEOMETRICA ||
                e->geometria.ymin > f->geometria.ymax + TOLLERANZA_GEOMETRICA)
                continue;
            double x = 0, y = 0;
            if (IntersecaElementi(&x, &y, e->geometria, f->geometria, 1, TOLLERANZA_GEOMETRICA) != INTERSEZIONE_NESSUNA) {
                e->marca = 2;
                f->marca = 2;
            }
        }
    }
    CEnte* candidato = nullptr;
    bool dopoMarcato = false;
    for (INT_PTR i = 0; i < n; ++i) {
        CEnte* e = percorso[i];
        if (e->marca == 2) {
            // Walks back over the run of connecting pieces that ends at this member and picks the
            // first of the run. If the crossing member is not itself a connecting piece, the
            // candidate stays as it was.
            INT_PTR j = i;
            while (j >= 0 && GruppoVele(percorso[j]) == 1) --j;
            if (j < i) candidato = percorso[j + 1];
            dopoMarcato = true;
        } else if (dopoMarcato && !candidato && GruppoVele(e) == 1) {
            // After a crossing, with no candidate waiting, the next connecting piece is picked.
            candidato = e;
        }
        // The total grows by the sweep of the arc and by the corner to the next member, so both
        // bends and sharp turns count.
        angolo += AmpiezzaVele(e);
        if (i + 1 < n) angolo += SvoltaVele(AngoloFineVele(e), AngoloInizioVele(percorso[i + 1]));
        if (std::fabs(angolo) > 2 * PI_GRECO) {
            // With no candidate the current member serves if it is a connecting piece. Otherwise
            // nothing is written and the total runs on until a suitable piece comes. At 400
            // degrees the code is -360 and 40 degrees remain.
            CEnte* dove = candidato ? candidato : (GruppoVele(e) == 1 ? e : nullptr);
            if (dove) {
                if (angolo > 0) {
                    dove->ImpostaAttributoIntero(-63, -360);
                    angolo -= 2 * PI_GRECO;
                } else {
                    dove->ImpostaAttributoIntero(-63, 360);
                    angolo += 2 * PI_GRECO;
                }
                // A candidate takes one code; the next one has to be found further along.
                candidato = nullptr;
            }
        }
    }
    for (INT_PTR i = 0; i < n; ++i) percorso[i]->marca = 0;
    return angolo;
}

// When set, this function replaces the Escape key as the source of the stop signal.
std::function<bool()> CTervado::interrompi;

CTervado::CTervado(CVantrelDoc* documento, CVantrelView*) : m_documento(documento) {}

bool CTervado::Interrotto()
{
    if (interrompi) return interrompi();
    // The high bit tells that the key is down at this moment, so Escape must be held when the test
    // is made.
    return (GetAsyncKeyState(VK_ESCAPE) & 0x8000) != 0;
}

CTervado::~CTervado()
{
    // Unisci leaves null slots in m_profili, hence the test. m_contorni receives checked offsets
    // and has no holes.
    for (INT_PTR i = 0; i < m_profili.GetSize(); ++i) {
        if (!m_profili[i]) continue;
        m_profili[i]->EliminaEnti();
        delete m_profili[i];
    }
    for (INT_PTR i = 0; i < m_contorni.GetSize(); ++i) {
        m_contorni[i]->EliminaEnti();
        delete m_contorni[i];
    }
}

void CTervado::Esegui()
{
    CVantrelDoc* doc = m_documento;
    if (!doc) return;
    // The first rapid move of the output starts from the default point; afterwards the position
    // follows the end of what was last drawn.
    m_posizione = CPuntoXYZ();

    // 1. The three values, confirmed in the form and stored back.
    double valori[3] = {std::atof(LeggiProfiloStringa("Vele", "ExtraCorsa", "10")),
                        std::atof(LeggiProfiloStringa("Vele", "RaggioRaccordo", "70")),
                        std::atof(LeggiProfiloStringa("Vele", "LarghezzaPiede", "50"))};
    const CString etichette[3] = {TraduciTesto("Extra corsa"), TraduciTesto("Raggio di raccordo"),
                                  TraduciTesto("Larghezza piede")};
    CDescrizioneFinestra modulo;
    // Leaving the form without confirming ends here, before any setting is stored or the drawing
    // is touched.
    if (!modulo.Chiedi(TraduciTesto("Strategie di percorso"), 34004, 0, etichette, valori, 3)) return;
    static const char* const kChiaviVele[3] = {"ExtraCorsa", "RaggioRaccordo", "LarghezzaPiede"};
    if (CProfiloApplicazione* app = ProfiloApplicazione()) {
        for (int i = 0; i < 3; ++i) {
            char testo[64];
            std::snprintf(testo, sizeof testo, "%f", valori[i]);
            app->WriteProfileString("Vele", kChiaviVele[i], testo);
        }
    }
    m_extraCorsa = valori[0];
    m_raggio = valori[1];
    m_piede = valori[2];
    CWaitCursor attesa;

    // 2. The layers that take part, by code; equal codes keep the drawing's order.
    std::vector<std::pair<int, CLivello*>> scelti;
    CLivello* livelloUno = nullptr;
    for (INT_PTR i = 0; i < doc->livelli.GetSize(); ++i) {
        CLivello* l = doc->livelli[i];
        // atol reads the digits at the start of the layer name: "1001 sail" gives 1001, and a name
        // that starts with letters gives 0, which is not among the codes.
        const int codice = static_cast<int>(std::atol(l->nome));
        if (!(codice == 1 || codice == 8 || codice == 19 || (codice >= 1001 && codice <= 1100))) continue;
        // A layer with code 1 takes part even when it is not selectable, as long as it is not
        // suspended. The other codes need a selectable layer.
        if (!l->Selezionabile(doc->livelloCorrente) && !(codice == 1 && !l->Sospeso())) continue;
        // Inserting before the first greater code keeps the list sorted and stable. Later steps
        // rely on it: the profiles of code 1 must fill the front of m_profili, because m_primo
        // splits the array there.
        auto dove = std::find_if(scelti.begin(), scelti.end(), [&](const auto& s) { return s.first > codice; });
        scelti.insert(dove, {codice, l});
        if (codice == 1 && !livelloUno) livelloUno = l;
    }

    // 3. One undo step; layer 1 selectable while its profiles are collected.
    const bool apri = !doc->annulla.IsOpen() && doc->annulla.New(doc, nullptr);
    // Read before the flag is changed: it decides later whether the outline is also drawn as
    // marking or just used for the offset.
    const bool unoSelezionabile = livelloUno && livelloUno->Selezionabile(doc->livelloCorrente);
    const bool accendiUno = livelloUno && !(livelloUno->flag & LIVELLO_SELEZIONABILE);
    if (accendiUno) livelloUno->flag |= LIVELLO_SELEZIONABILE;

    // 4. Collection, one progress step per layer. ESC abandons the run before anything is drawn
    // (the outline's marking waits for the output with everything else).
    bool interrotto = false;
    // Puts back the selectable flag of layer 1 and closes the undo step, if this run changed or
    // opened them.
    auto abbandona = [&] {
        if (accendiUno) livelloUno->flag &= static_cast<WORD>(~LIVELLO_SELEZIONABILE);
        if (apri) doc->annulla.Close();
    };
    {
        CDialogoAvanzamento avanzamento;
        avanzamento.Apri(static_cast<int>(scelti.size()), TraduciTesto("Ricerca profili del disegno"));
        int passo = 0;
        for (const auto& [codice, l] : scelti) {
            if (Interrotto()) {
                interrotto = true;
                break;
            }
            avanzamento.Avanza(++passo);
            RaccogliPolilinee(l->numero, codice);
            RaccogliCampiture(l->numero, codice);
            if (codice == 1) {
                RaccogliProfiliContorno(l, codice);
                // For now the index of the last outline profile, the upper bound for joining the
                // open ones. It is -1 when none was found.
                m_primo = static_cast<int>(m_profili.GetSize()) - 1;
            }
        }
        avanzamento.Chiudi();
    }
    if (interrotto) {
        abbandona();
        return;
    }
    if (accendiUno) livelloUno->flag &= static_cast<WORD>(~LIVELLO_SELEZIONABILE);

    // 5.-6. The outline: marking, its offset, the path lines extended to it.
    std::vector<CProfilo*> marcature;
    bool conUno = false;
    for (const auto& s : scelti) conUno = conUno || s.first == 1;
    if (!conUno) m_primo = 0;
    else {
        if (m_primo >= 0) doc->UnisciProfiliAperti(m_profili, true, TOLLERANZA_GEOMETRICA, 0, m_primo);
        m_primo = 0;
        for (INT_PTR k = 0; k < m_profili.GetSize(); ++k) {
            CProfilo* contorno = m_profili[k];
            if (contorno->CodiceProfilo != 1) continue;
            // From here on m_primo is the index of the first profile after the outlines: with
            // outlines at 0 and 1 it is 2. Open outlines count too, although they give no offset.
            m_primo = static_cast<int>(k) + 1;
            if (unoSelezionabile) marcature.push_back(contorno);
            if (!contorno->Chiuso) continue;
            CProfilo* offset = contorno->Offset(contorno->Verso * m_extraCorsa, 0, false, false, false);
            if (!offset) continue;
            offset->Ricalcola(TOLLERANZA_GEOMETRICA);
            // m_contorni owns the offsets. Aggira later follows them on its detours, so they must
            // live as long as the chaining.
            m_contorni.Add(offset);
            for (INT_PTR j = k + 1; j < m_profili.GetSize(); ++j) {
                CProfilo* p = m_profili[j];
                // Codes up to 1000, such as 8 and 19, are marked as drawn and are not extended.
                if (p->CodiceProfilo <= 1000 || p->GetSize() == 0) continue;
                const CPuntoXYZ centro((p->Ingombro.xmin + p->Ingombro.xmax) / 2, (p->Ingombro.ymin + p->Ingombro.ymax) / 2);
                // The centre of the line's box decides whether it belongs to this outline, so a
                // line that sticks out a little is still extended.
                if (!offset->ContienePunto(centro)) continue;
                CEnte* primo = p->PrimoEnte();
                CEnte* ultimo = p->UltimoEnte();
                // In a line of one member both pointers are the same entity, which is then
                // extended at each end.
                Prolunga(primo, 0, *offset, *p);
                Prolunga(ultimo, 1, *offset, *p);
                p->Ricalcola(0.001);
            }
        }
    }

    // 7. Each code's lines chained into its first.
    auto percorso = [&](INT_PTR i) { return m_profili[i] && m_profili[i]->CodiceProfilo > 1000; };
    for (INT_PTR a = m_primo; a < m_profili.GetSize() && !interrotto; ++a) {
        if (!percorso(a)) continue;
        // Each join moves the end of line a, so the remaining lines are measured again from the
        // new end on every round.
        while (!(interrotto = Interrotto())) {
            double migliore = 1e300;
            INT_PTR vincitore = -1;
            int tipo = 0;
            for (INT_PTR b = a + 1; b < m_profili.GetSize(); ++b) {
                if (!percorso(b) || m_profili[b]->CodiceProfilo != m_profili[a]->CodiceProfilo) continue;
                if (Sonda(*m_profili[a], *m_profili[b], 3, migliore)) {
                    vincitore = b;
                    tipo = 3;
                }
                // Sees the best distance already updated by the start of b, so the far end must
                // win by more than the hysteresis. With the start at 350, an end at 100 is taken
                // and one at 200 is not.
                if (Sonda(*m_profili[a], *m_profili[b], 4, migliore)) {
                    vincitore = b;
                    tipo = 4;
                }
            }
            if (vincitore < 0) break;
            Unisci(static_cast<int>(a), static_cast<int>(vincitore), tipo);
        }
    }
    // 8. Every path line into the first one.
    for (INT_PTR a = m_primo; a < m_profili.GetSize() && !interrotto; ++a) {
        if (!percorso(a)) continue;
        for (INT_PTR b = a + 1; b < m_profili.GetSize() && !interrotto; ++b) {
            // The assignment inside the condition is intended: it stores the stop request, which
            // ends both loops.
            if (!percorso(b) || (interrotto = Interrotto())) continue;
            // The distance starts afresh for each b, so here it chooses just the end of b to enter
            // by; the order of the lines stays that of the array.
            double migliore = 1e300;
            int tipo = 0;
            if (Sonda(*m_profili[a], *m_profili[b], 3, migliore)) tipo = 3;
            if (Sonda(*m_profili[a], *m_profili[b], 4, migliore)) tipo = 4;
            if (tipo) Unisci(static_cast<int>(a), static_cast<int>(b), tipo);
        }
    }
    // The layer flag is already back and nothing has been drawn, so closing the undo step is
    // enough.
    if (interrotto) {
        if (apri) doc->annulla.Close();
        return;
    }
    // 9. Unwinding codes.
    double avvolgimento = 0;
    // The angle left by one path goes into the next, so the winding is counted over the whole
    // output.
    for (INT_PTR i = m_primo; i < m_profili.GetSize(); ++i)
        if (percorso(i)) avvolgimento = SrotolamentoVele(*m_profili[i], avvolgimento);

    // 10. Output: the outline's marking first.
    for (CProfilo* contorno : marcature) EmettiMarcatura(*contorno);
    // Starts after the outlines, which would otherwise be drawn twice. Profiles of codes 8 and 19
    // come out as marking.
    for (INT_PTR i = m_primo; i < m_profili.GetSize(); ++i) {
        if (!m_profili[i] || m_profili[i]->GetSize() == 0) continue;
        if (percorso(i)) EmettiPercorso(*m_profili[i]);
        else EmettiMarcatura(*m_profili[i]);
    }

    // 11.
    doc->UpdateAllViews(nullptr, 0);
    if (apri) doc->annulla.Close();
}

void CTervado::Unisci(int a, int b, int tipo)
{
    // The detour goes first: it adds pieces to the end of a, and Raccorda then connects from that
    // new end.
    Aggira(tipo, *m_profili[a], *m_profili[b]);
    Raccorda(*m_profili[a], *m_profili[b], tipo);
    // B's members now belong to A.
    delete m_profili[b];
    // The slot is emptied and not removed, so the indices held by the loops in Esegui stay valid.
    m_profili[b] = nullptr;
}

// Measures from the end of a to the start of b for type 3, or to its end for type 4. The best
// distance changes only when the candidate wins; an empty profile never does.
bool CTervado::Sonda(CProfilo& a, CProfilo& b, int tipo, double& migliore)
{
    CPuntoXYZ p1, p2;
    if (a.GetSize() == 0 || b.GetSize() == 0 || !a.UltimoEnte()->PuntoFinale(p1)) return false;
    if (!(tipo == 4 ? b.UltimoEnte()->PuntoFinale(p2) : b.PrimoEnte()->PuntoIniziale(p2))) return false;
    const double d = DistanzaVele(p1, p2);
    // Against the starting value 1e300 the 200 vanishes in rounding, so the first measurable
    // candidate is accepted.
    if (!(migliore - kIsteresiVele > d)) return false;
    migliore = d;
    return true;
}

void CTervado::Raccorda(CProfilo& a, CProfilo& b, int tipo)
{
    if (a.GetSize() == 0 || b.GetSize() == 0) return;
    // Type 4 enters b at its end, so b is reversed and that end becomes its start for the lines
    // below.
    if (tipo == 4) b.Inverti(false);
    CPuntoXYZ p1, p2;
    a.UltimoEnte()->PuntoFinale(p1);
    b.PrimoEnte()->PuntoIniziale(p2);
    RaccordoVele r = CostruisciRaccordoVele(p1, AngoloFineVele(a.UltimoEnte()), p2, AngoloInizioVele(b.PrimoEnte()),
                                            m_raggio);
    for (size_t i = 0; i < r.pezzi.size(); ++i) {
        // Marks the piece on which SrotolamentoVele may write an unwinding code.
        if (static_cast<int>(i) == r.centrale) r.pezzi[i]->ImpostaAttributoIntero(-57, 1);
        a.Add(r.pezzi[i]);
    }
    a.Accoda(b);
    // b is emptied without freeing its members, because a now holds them and Unisci deletes b
    // next.
    b.RemoveAll();
    a.Ricalcola(0.001);
}

void CTervado::Prolunga(CEnte* ente, int direzione, CProfilo& contorno, CProfilo& profilo)
{
    if (!ente) return;
    CPuntoXYZ inizio;
    double angolo = 0;
    if (direzione < 1) {
        if (!ente->PuntoIniziale(inizio)) return;
        // At the start the extension runs against the path, hence the half turn added to the
        // tangent.
        angolo = NormalizzaAngolo(AngoloInizioVele(ente) + PI_GRECO);
    } else {
        if (!ente->PuntoFinale(inizio)) return;
        angolo = AngoloFineVele(ente);
    }
    const ElementoGeometrico raggio = ElementoSemiRetta(inizio.x, inizio.y, angolo);
    bool trovato = false;
    CPuntoXYZ vicino;
    double migliore = 0;
    for (INT_PTR i = 0; i < contorno.GetSize(); ++i) {
        // x and y go in as the reference point and come back as the crossing, so they are set
        // again for each member.
        double x = inizio.x, y = inizio.y;
        if (IntersecaElementi(&x, &y, raggio, contorno[i]->geometria, 1, TOLLERANZA_GEOMETRICA) == INTERSEZIONE_NESSUNA)
            continue;
        const double d = std::hypot(x - inizio.x, y - inizio.y);
        if (!trovato || d < migliore) {
            trovato = true;
            migliore = d;
            vicino = CPuntoXYZ(x, y, inizio.z);
        }
    }
    // When the outline is not met the line keeps its own end.
    if (!trovato) return;
    // The extension always runs in the sense of the path: from the outline to the old start, or
    // from the old end to the outline.
    auto s = direzione < 1 ? std::make_unique<CSegmento>(vicino, inizio) : std::make_unique<CSegmento>(inizio, vicino);
    // An end already on the outline gives a segment without length, which is dropped.
    if (s->Tipo() != ENTE_SEGMENTO) return;
    // The layer of the line is kept because the crossing search in SrotolamentoVele compares
    // members of one layer.
    s->numeroLivello = ente->numeroLivello;
    s->colore = ente->colore;
    s->ImpostaAttributoIntero(-57, 1);
    if (direzione < 1) profilo.InsertAt(0, s.release());
    else profilo.Add(s.release());
}

namespace {

// The portion of a closed outline from the point at length s1 forward to the point at s2, as copies.
CProfilo* PorzioneContornoVele(CProfilo& contorno, double s1, double s2)
{
    auto porzione = std::make_unique<CProfilo>();
    const double perimetro = contorno.Perimetro;
    if (!(perimetro > 0)) return porzione.release();
    // A negative length means the portion passes the start of the outline. With a perimeter of
    // 1000, s1 = 900 and s2 = 100, -800 becomes 200: the first turn gives 900 to 1000, the second
    // 1000 to 1100.
    double lunghezza = s2 - s1;
    while (lunghezza < 0) lunghezza += perimetro;
    double inizioMembro = 0;
    // Two turns at most: the portion may wrap past the start.
    for (int giro = 0; giro < 2 && lunghezza > 1e-9; ++giro) {
        inizioMembro = giro * perimetro;
        for (INT_PTR i = 0; i < contorno.GetSize(); ++i) {
            CEnte* e = contorno[i];
            const double l = e->geometria.lunghezza;
            // The part of this member inside the portion, both measured along the running length.
            // An empty overlap is skipped below.
            const double a = std::max(s1, inizioMembro), b = std::min(s1 + lunghezza, inizioMembro + l);
            inizioMembro += l;
            if (b - a <= 1e-9 || l <= 0) continue;
            CEnte* copia = e->Clona();
            if (!copia) continue;
            CPuntoXYZ pa, pb;
            const double base = inizioMembro - l;
            // Turns lengths into parameters of the member: for one that begins at 200 and is 50
            // long, a cut at 210 is parameter 0.2.
            e->PuntoAParametro((a - base) / l, pa);
            e->PuntoAParametro((b - base) / l, pb);
            if (copia->Tipo() == ENTE_ARCO) {
                double ta = 0;
                e->AngoloTangente((a - base) / l, ta);
                delete copia;
                // The cut arc is rebuilt from its tangent and its two new ends; if that fails its
                // chord stands in. Members of other types become straight segments between the
                // cuts.
                copia = ArcoVele(ta, pa, pb);
                if (!copia) copia = new CSegmento(pa, pb);
            } else {
                delete copia;
                copia = new CSegmento(pa, pb);
            }
            copia->CopiaAttributi(e);
            porzione->Add(copia);
        }
    }
    porzione->Ricalcola(TOLLERANZA_GEOMETRICA);
    return porzione.release();
}

} // namespace

// When the corridor between the two ends meets an outline, adds to the end of a the pieces that
// lead round it along the offsets. Unisci passes types 3 and 4, which both leave from the end of
// a.
void CTervado::Aggira(int tipo, CProfilo& a, CProfilo& b)
{
    if (a.GetSize() == 0 || b.GetSize() == 0) return;
    CPuntoXYZ p1, p2;
    if (tipo <= 2) a.PrimoEnte()->PuntoIniziale(p1);
    else a.UltimoEnte()->PuntoFinale(p1);
    if (tipo == 1 || tipo == 3) b.PrimoEnte()->PuntoIniziale(p2);
    else b.UltimoEnte()->PuntoFinale(p2);
    const double d = DistanzaVele(p1, p2);
    if (!(d > TOLLERANZA_GEOMETRICA)) return;
    const double angolo = std::atan2(p2.y - p1.y, p2.x - p1.x);
    // The corridor: the straight way and its two copies W/2 to each side.
    bool incontra = false;
    // lato takes the values -1 and 1: with a width of 50 the copies run 25 to the right and 25 to
    // the left of the way.
    for (int lato = -1; lato <= 1 && !incontra; lato += 2) {
        const CPuntoXYZ q1 = VersoVele(p1, angolo + MEZZO_PI, lato * m_piede / 2);
        const CPuntoXYZ q2 = VersoVele(p2, angolo + MEZZO_PI, lato * m_piede / 2);
        const ElementoGeometrico copia = ElementoSegmento(q1.x, q1.y, q2.x, q2.y);
        // The profiles before m_primo are the outlines themselves; the offsets are used further
        // down.
        for (int h = 0; h < m_primo && h < m_profili.GetSize() && !incontra; ++h) {
            if (!m_profili[h]) continue;
            for (INT_PTR m = 0; m < m_profili[h]->GetSize() && !incontra; ++m) {
                double x = q1.x, y = q1.y;
                incontra = IntersecaElementi(&x, &y, copia, m_profili[h]->GetAt(m)->geometria, 1,
                                             TOLLERANZA_GEOMETRICA) != INTERSEZIONE_NESSUNA;
            }
        }
    }
    // With the corridor free nothing is added, and Raccorda joins the ends directly.
    if (!incontra) return;

    // A crossing of the straight way with an offset: its distance from p1 gives the order, and the
    // two indices lead back to the offset in m_contorni and to its member.
    struct PuntoAggira
    {
        double distanza;
        CPuntoXYZ punto;
        int contorno;
        INT_PTR membro;
    };
    std::vector<PuntoAggira> punti;
    // Path ends extended by Prolunga lie on the offset itself. The extra 0.1 at each end makes the
    // way cross there instead of merely touching.
    const CPuntoXYZ e1 = VersoVele(p1, angolo, -0.1), e2 = VersoVele(p2, angolo, 0.1);
    const ElementoGeometrico diritto = ElementoSegmento(e1.x, e1.y, e2.x, e2.y);
    for (INT_PTR j = 0; j < m_contorni.GetSize(); ++j) {
        for (INT_PTR m = 0; m < m_contorni[j]->GetSize(); ++m) {
            // A member may meet the line twice: the crossing nearest each end.
            for (const CPuntoXYZ& rif : {e1, e2}) {
                double x = rif.x, y = rif.y;
                if (IntersecaElementi(&x, &y, diritto, m_contorni[j]->GetAt(m)->geometria, 1, TOLLERANZA_GEOMETRICA) ==
                    INTERSEZIONE_NESSUNA)
                    continue;
                const CPuntoXYZ q(x, y, p1.z);
                bool doppio = false;
                // The same crossing can come from both reference points or from two members that
                // meet there, and a double would upset the pairing below.
                for (const PuntoAggira& g : punti) doppio = doppio || DistanzaVele(g.punto, q) < TOLLERANZA_GEOMETRICA;
                if (!doppio) punti.push_back({DistanzaVele(p1, q), q, static_cast<int>(j), m});
            }
        }
    }
    std::stable_sort(punti.begin(), punti.end(), [](const PuntoAggira& x, const PuntoAggira& y) { return x.distanza < y.distanza; });
    // Works on neighbouring crossings: two on one offset are joined along it, two on different
    // offsets by a straight segment. Crossings A, A, B, B give a way along A, a passage and a way
    // along B. Fewer than two crossings add nothing.
    for (size_t k = 0; k + 1 < punti.size(); ++k) {
        const PuntoAggira& u = punti[k];
        const PuntoAggira& v = punti[k + 1];
        if (u.contorno == v.contorno) {
            CProfilo& contorno = *m_contorni[u.contorno];
            double s1 = 0, s2 = 0;
            contorno.ProiettaPunto(u.punto, &s1, nullptr);
            contorno.ProiettaPunto(v.punto, &s2, nullptr);
            std::unique_ptr<CProfilo> avanti(PorzioneContornoVele(contorno, s1, s2));
            // The other way round from v to u, reversed below so that both portions run from u to
            // v.
            std::unique_ptr<CProfilo> indietro(PorzioneContornoVele(contorno, s2, s1));
            indietro->Inverti(false);
            indietro->Ricalcola(TOLLERANZA_GEOMETRICA);
            CProfilo* corta = avanti->Perimetro < indietro->Perimetro ? avanti.get() : indietro.get();
            CProfilo* lunga = corta == avanti.get() ? indietro.get() : avanti.get();
            for (INT_PTR m = 0; m < corta->GetSize(); ++m) a.Add(corta->GetAt(m));
            // The members now belong to a, so the portion is emptied before its unique_ptr deletes
            // it. The longer portion is freed with its members.
            corta->RemoveAll();
            lunga->EliminaEnti();
        } else {
            auto s = std::make_unique<CSegmento>(u.punto, v.punto);
            if (s->Tipo() != ENTE_SEGMENTO) continue;
            s->CopiaAttributi(m_contorni[u.contorno]->GetAt(u.membro));
            a.Add(s.release());
        }
    }
    a.Ricalcola(0.001);
}

bool CTervado::AggiungiUscita(CEnte* ente, COLORREF colore, bool conIndice)
{
    CVantrelDoc* doc = m_documento;
    // Takes ownership at once: an entity that is refused is freed here, so callers can pass a new
    // one without checking the result.
    std::unique_ptr<CEnte> e(ente);
    if (!e || !e->Tipo() || !doc->livelloAttacchi) return false;
    e->colore = colore;
    e->stile = doc->livelloAttacchi->stile;
    e->spessore = doc->livelloAttacchi->spessore;
    // EmettiPercorso passes false for the lead-in and for members whose attribute -17 it has set
    // itself.
    if (conIndice) e->ImpostaAttributoIntero(-17, IndiceColore16(colore), "Colore");
    return doc->AggiungiEnteConAttributi(e.release());
}

void CTervado::EmettiMarcatura(CProfilo& profilo)
{
    CVantrelDoc* doc = m_documento;
    if (!doc->livelloAttacchi) doc->CreaLivelliSistema();
    CLivello* precedente = doc->livelloCorrente;
    // The output layer is made current while the entities are added; the previous one is put back
    // at the end.
    doc->livelloCorrente = doc->livelloAttacchi;
    const int* ruoli = Visualizzazione().indiciAttacchi;
    for (INT_PTR i = 0; i < profilo.GetSize(); ++i) {
        // Copies go to the document, because the profile keeps its own members until the
        // destructor frees them.
        CEnte* copia = profilo[i]->Clona();
        if (!copia) continue;
        if (i == 0) {
            CPuntoXYZ inizio;
            copia->PuntoIniziale(inizio);
            // One rapid move, before the first member, from where the previous output ended.
            AggiungiUscita(new CSegmento(m_posizione, inizio), TabellaColori16[ruoli[RUOLO_RAPIDO]], true);
        }
        AggiungiUscita(copia, TabellaColori16[ruoli[RUOLO_MARCATURA]], true);
    }
    if (profilo.GetSize() > 0) profilo.UltimoEnte()->PuntoFinale(m_posizione);
    doc->livelloCorrente = precedente;
}

// Needs a profile with at least one member; Esegui skips the empty ones.
void CTervado::EmettiPercorso(CProfilo& profilo)
{
    CVantrelDoc* doc = m_documento;
    if (!doc->livelloAttacchi) doc->CreaLivelliSistema();
    CLivello* precedente = doc->livelloCorrente;
    doc->livelloCorrente = doc->livelloAttacchi;
    const int* ruoli = Visualizzazione().indiciAttacchi;
    CPuntoXYZ p0;
    double a = 0;
    profilo.PrimoEnte()->PuntoIniziale(p0);
    a = AngoloInizioVele(profilo.PrimoEnte());
    p0.z = 0;
    // The lead-in begins 10 back along the first tangent: for a start at (100, 50) heading along
    // x, at (90, 50).
    const CPuntoXYZ inizio = VersoVele(p0, a, -kAttaccoVele);
    AggiungiUscita(new CSegmento(m_posizione, inizio), TabellaColori16[ruoli[RUOLO_RAPIDO]], true);
    auto* entrata = new CSegmento(inizio, p0);
    entrata->ImpostaAttributoIntero(-15, 1, "Entrata");
    entrata->ImpostaAttributoIntero(-18, 4, "Tipo attacco");
    entrata->ImpostaAttributoReale(-70, m_piede, "Larghezza piede");
    AggiungiUscita(entrata, TabellaColori16[ruoli[RUOLO_ENTRATA]], false);
    for (INT_PTR i = 0; i < profilo.GetSize(); ++i) {
        CEnte* copia = profilo[i]->Clona();
        if (!copia) continue;
        // The attribute stays magenta for the last member too, although its colour becomes that of
        // the exit.
        copia->ImpostaAttributoIntero(-17, IndiceColore16(kMagentaVele), "Colore");
        COLORREF colore = kMagentaVele;
        // A path of one member carries the exit attribute on that member.
        if (i + 1 == profilo.GetSize()) {
            colore = TabellaColori16[ruoli[RUOLO_USCITA]];
            copia->ImpostaAttributoIntero(-16, 1, "Uscita");
        }
        AggiungiUscita(copia, colore, false);
    }
    profilo.UltimoEnte()->PuntoFinale(m_posizione);
    doc->livelloCorrente = precedente;
}

void CTervado::RaccogliPolilinee(int numeroLivello, int codice)
{
    CVantrelDoc* doc = m_documento;
    auto polilinea = [](CEnte* e) {
        return e->Tipo() == ENTE_BLOCCO && static_cast<CBlocco*>(e)->nome.Left(8) == "Polyline";
    };
    auto prendi = [&](CBlocco* b) {
        CProfilo* p = PolilineaCurva(b);
        if (!p) return;
        p->CodiceProfilo = codice;
        p->ImpostaLivello(b->numeroLivello);
        m_profili.Add(p);
    };
    // Goes through all layers, since a polyline on the wanted layer may sit inside a block that
    // belongs to another.
    for (INT_PTR l = 0; l < doc->livelli.GetSize(); ++l) {
        CArrayEnti& enti = doc->livelli[l]->enti;
        for (INT_PTR i = 0; i < enti.GetSize(); ++i) {
            CEnte* e = enti[i];
            if (e->Cancellato() || e->Tipo() != ENTE_BLOCCO) continue;
            if (e->numeroLivello == numeroLivello && polilinea(e)) {
                prendi(static_cast<CBlocco*>(e));
                // A polyline taken whole is not searched for further ones inside it.
                continue;
            }
            CArrayEnti membri;
            static_cast<CBlocco*>(e)->RaccogliEnti(ENTE_BLOCCO, membri, false);
            for (INT_PTR m = 0; m < membri.GetSize(); ++m)
                if (membri[m]->numeroLivello == numeroLivello && polilinea(membri[m]))
                    prendi(static_cast<CBlocco*>(membri[m]));
        }
    }
}

CProfilo* CTervado::PolilineaCurva(CBlocco* blocco)
{
    std::unique_ptr<CProfilo> copia(blocco->enti.Clona());
    if (!copia || copia->GetSize() == 0) return nullptr;
    copia->Ricalcola(TOLLERANZA_GEOMETRICA);
    CPuntoXYZ inizio;
    // The start is noted before MakeUp and the curve, after which the direction may differ.
    const bool conInizio = copia->PuntoIniziale(inizio);
    copia->MakeUp(true, true, true, 1.0, false, 0.000002, true);
    std::unique_ptr<CCurva> curva(m_documento->CurvaDaProfilo(*copia, 1, 1.0, 0, false));
    // Without a curve, or with one that yields no pieces, the cleaned copy of the polyline is used
    // as it is.
    if (curva) {
        CArrayEnti pezzi;
        curva->EsplodiInEnti(pezzi);
        if (pezzi.GetSize() > 0) {
            copia->EliminaEnti();
            copia->RemoveAll();
            for (INT_PTR i = 0; i < pezzi.GetSize(); ++i) copia->Add(pezzi[i]);
        }
    }
    copia->Ricalcola(1.0);
    // The path runs the way the polyline was drawn, whatever way the curve took.
    CPuntoXYZ a, b;
    // If the end now lies nearer the noted start than the start does, the path was turned and is
    // reversed. A closed path is left alone.
    if (conInizio && !copia->Chiuso && copia->PuntoIniziale(a) && copia->PuntoFinale(b) &&
        b.DistanzaPiana(inizio) < a.DistanzaPiana(inizio)) {
        copia->Inverti(false);
        copia->Ricalcola(1.0);
    }
    return copia.release();
}

void CTervado::RaccogliCampiture(int numeroLivello, int codice)
{
    CVantrelDoc* doc = m_documento;
    for (INT_PTR l = 0; l < doc->livelli.GetSize(); ++l) {
        CArrayEnti& enti = doc->livelli[l]->enti;
        for (INT_PTR i = 0; i < enti.GetSize(); ++i) {
            CEnte* e = enti[i];
            if (e->Cancellato() || e->Tipo() != ENTE_CAMPITURA || e->numeroLivello != numeroLivello) continue;
            auto* c = static_cast<CCampitura*>(e);
            if (c->stileCampitura.tipoCampitura != CAMPITURA_LINEE) continue;
            for (INT_PTR k = 0; k < c->riempimento.GetSize(); ++k) {
                CEnte* pezzo = c->riempimento[k]->Clona();
                if (!pezzo) continue;
                pezzo->numeroLivello = c->numeroLivello;
                auto* p = new CProfilo;
                // Each hatch line becomes a path of one member; the chaining in Esegui joins them
                // later.
                p->Add(pezzo);
                p->Ricalcola(0.001);
                p->CodiceProfilo = codice;
                m_profili.Add(p);
            }
        }
    }
}

void CTervado::RaccogliProfiliContorno(CLivello* livello, int codice)
{
    CVantrelDoc* doc = m_documento;
    CArrayProfili trovati;
    // Marks are cleared before the search and again after it, so none stays on the drawing's
    // entities.
    doc->MarcaEnti(0);
    doc->OrdinaProfili(trovati, false, livello, nullptr, false);
    doc->MarcaEnti(0);
    for (INT_PTR i = 0; i < trovati.GetSize(); ++i) {
        // The copy can be joined, recalculated and freed with its members without touching the
        // profile that was found, which is deleted without a call to EliminaEnti.
        CProfilo* copia = trovati[i]->Clona();
        delete trovati[i];
        if (!copia) continue;
        copia->Ricalcola(TOLLERANZA_GEOMETRICA);
        copia->CodiceProfilo = codice;
        m_profili.Add(copia);
    }
}
