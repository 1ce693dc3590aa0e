// The points to which the extension lines of one dimension direction are drawn.
#include <algorithm>
#include <cmath>
#include <vector>

#include "entities/CCurva.h"
#include "geometry/IntersecaElementi.h"
#include "profiles/CProfilo.h"

namespace {

// Two consecutive members whose angle exceeds this meet in a corner; below it the joint counts as
// smooth.
constexpr double SOGLIA_SPIGOLO = 0.001;

// Coordinates relative to the extension lines, which run in direction a: Lungo is measured across
// them and Profondo along them. With a at π/2 they are x and y; with a at 0 they are -y and x.
struct Misura
{
    double seno, coseno;
    double Lungo(const CPuntoXYZ& p) const { return p.x * seno - p.y * coseno; }
    double Profondo(const CPuntoXYZ& p) const { return p.x * coseno + p.y * seno; }
};

// A circle has no ends of its own: its point at angle 0 stands for both.
bool Estremo(CEnte* e, bool inizio, CPuntoXYZ& p)
{
    if (inizio ? e->PuntoIniziale(p) : e->PuntoFinale(p)) return true;
    return e->Tipo() == ENTE_CERCHIO && e->PuntoSuEnte(p);
}

// A member without a centre never matches, so a line next to an arc counts as having a different
// centre.
bool StessoCentro(CEnte* a, CEnte* b)
{
    CPuntoXYZ ca, cb;
    if (!a->HaCentro() || !b->HaCentro() || !a->Centro(ca) || !b->Centro(cb)) return false;
    return ca.DistanzaPiana(cb) < TOLLERANZA_GEOMETRICA;
}

bool MultiploMezzoPi(double angolo)
{
    const double q = angolo / MEZZO_PI;
    // Multiplied back so that the tolerance applies to the angle itself and not to a fraction of a
    // quarter turn.
    return std::fabs(q - std::round(q)) * MEZZO_PI < TOLLERANZA_GEOMETRICA;
}

// The tangent at that end is square to the extension lines.
bool TangentePerpendicolare(CEnte* e, double t, double a)
{
    double tangente = 0;
    // With no tangent the answer is true, which makes the caller keep that end.
    if (!e->AngoloTangente(t, tangente)) return true;
    const double d = NormalizzaAngolo(a - tangente);
    // Two values are accepted because the tangent may run either way across the extension lines.
    return std::fabs(d - MEZZO_PI) < TOLLERANZA_GEOMETRICA || std::fabs(d - 3 * MEZZO_PI) < TOLLERANZA_GEOMETRICA;
}

// Handles a closed profile made of one curve, which has no corners: it takes the places where the
// curve touches its bounding box. Vertical extension lines use the left and right sides,
// horizontal ones the top and bottom; any other direction adds nothing.
void PuntiCurvaSola(CCurva* curva, double a, std::vector<CPuntoXYZ>& punti)
{
    int lati[2];
    if (std::fabs(a - MEZZO_PI) < 1e-5 || std::fabs(a - 3 * MEZZO_PI) < 1e-5) {
        lati[0] = 2;
        lati[1] = 3;
    } else if (std::fabs(a - PI_GRECO) < 1e-5 || std::fabs(a) < 1e-5) {
        lati[0] = 0;
        lati[1] = 1;
    } else {
        return;
    }
    const CQuadrotto q = curva->Estensione();
    for (int lato : lati) {
        double minimo = 0, massimo = 0;
        // A side may be touched along a stretch, so both of its ends are added. When they
        // coincide, the final merge in PuntiQuotatura reduces them to one.
        if (!curva->IntersecaLatoIngombro(minimo, massimo, lato) || minimo > massimo) continue;
        switch (lato) {
        case 0: punti.emplace_back(minimo, q.ymax); punti.emplace_back(massimo, q.ymax); break;
        case 1: punti.emplace_back(minimo, q.ymin); punti.emplace_back(massimo, q.ymin); break;
        case 2: punti.emplace_back(q.xmin, minimo); punti.emplace_back(q.xmin, massimo); break;
        default: punti.emplace_back(q.xmax, minimo); punti.emplace_back(q.xmax, massimo); break;
        }
    }
}

// Whether the half-line from p in direction a meets a member away from p. The members are kept in a
// tree of their ranges along the measured axis with their farthest depth, so that a point is tested
// only against the members that lie across its extension line and ahead of it.
class CRaggiQuota
{
public:
    // Keeps a reference to membri, so that vector must outlive this object and stay unchanged.
    // Ranges come from the corners of each bounding box: they may be wider than the member, never
    // decisive by themselves, and only select what gets the exact test.
    CRaggiQuota(const std::vector<CEnte*>& membri, const Misura& m, double a) : m_membri(membri), m_misura(m), m_a(a)
    {
        for (size_t i = 0; i < membri.size(); ++i) {
            const CQuadrotto q = membri[i]->Estensione();
            // The limits start inverted so that the first corner replaces all three.
            Voce v{1e300, -1e300, -1e300, static_cast<int>(i)};
            for (const CPuntoXYZ& c : {q.BassoSinistra(), q.BassoDestra(), q.AltoSinistra(), q.AltoDestra()}) {
                v.minimo = std::min(v.minimo, m.Lungo(c));
                v.massimo = std::max(v.massimo, m.Lungo(c));
                v.profondo = std::max(v.profondo, m.Profondo(c));
            }
            m_voci.push_back(v);
        }
        if (!m_voci.empty()) Costruisci(0, static_cast<int>(m_voci.size()));
    }

    // Walks the tree with an explicit stack and stops at the first member that blocks the ray.
    bool Nascosto(const CPuntoXYZ& p) const
    {
        if (m_nodi.empty()) return false;
        const double lungo = m_misura.Lungo(p);
        const double soglia = m_misura.Profondo(p) + TOLLERANZA_GEOMETRICA;
        const ElementoGeometrico raggio = ElementoSemiRetta(p.x, p.y, m_a);
        std::vector<int> pila{0};
        while (!pila.empty()) {
            const Nodo& n = m_nodi[static_cast<size_t>(pila.back())];
            pila.pop_back();
            // A whole branch is dropped when the extension line passes beside its range or when
            // nothing in it lies deeper than p.
            if (lungo < n.voce.minimo - TOLLERANZA_GEOMETRICA || lungo > n.voce.massimo + TOLLERANZA_GEOMETRICA ||
                n.voce.profondo <= soglia)
                continue;
            if (n.figlio1 >= 0) {
                pila.push_back(n.figlio1);
                pila.push_back(n.figlio2);
                continue;
            }
            for (int k = n.inizio; k < n.fine; ++k)
                if (Blocca(m_membri[static_cast<size_t>(m_voci[static_cast<size_t>(k)].indice)], raggio, p))
                    return true;
        }
        return false;
    }

private:
    // indice leads back to the member, because the entries are reordered while the tree is built.
    struct Voce
    {
        double minimo, massimo, profondo;
        int indice;
    };
    // Covers the entries from inizio up to but not including fine, with their combined limits in
    // voce. A figlio1 of -1 marks a leaf.
    struct Nodo
    {
        Voce voce;
        int inizio, fine;
        int figlio1 = -1, figlio2 = -1;
    };

    bool Blocca(CEnte* e, const ElementoGeometrico& raggio, const CPuntoXYZ& p) const
    {
        // A compound member is tested through its pieces alone, at any depth of nesting.
        if (e->haSottoEnti) {
            CArrayEnti* pezzi = e->SottoEnti();
            for (INT_PTR i = 0; pezzi && i < pezzi->GetSize(); ++i)
                if (pezzi->GetAt(i) && Blocca(pezzi->GetAt(i), raggio, p)) return true;
            return false;
        }
        // From far along the ray the solver gives the crossing farthest from p.
        double x = p.x + 1e6 * std::cos(m_a), y = p.y + 1e6 * std::sin(m_a);
        if (!IntersecaElementi(&x, &y, raggio, e->geometria, 1, TOLLERANZA_GEOMETRICA)) return false;
        // A crossing at p itself does not count; otherwise the members that meet in p would hide
        // their own point.
        return Ipotenusa(x - p.x, y - p.y) > TOLLERANZA_GEOMETRICA;
    }

    int Costruisci(int inizio, int fine)
    {
        const int id = static_cast<int>(m_nodi.size());
        Voce u = m_voci[static_cast<size_t>(inizio)];
        for (int k = inizio + 1; k < fine; ++k) {
            const Voce& v = m_voci[static_cast<size_t>(k)];
            u.minimo = std::min(u.minimo, v.minimo);
            u.massimo = std::max(u.massimo, v.massimo);
            u.profondo = std::max(u.profondo, v.profondo);
        }
        // Stored before its children, so the root has index 0, where Nascosto starts.
        m_nodi.push_back(Nodo{u, inizio, fine});
        // Up to 8 entries stay in one leaf; 9 are split into 4 and 5.
        if (fine - inizio <= 8) return id;
        const int meta = inizio + (fine - inizio) / 2;
        // Splits at the median of the range centres; the sum of the two limits orders them just as
        // the centre would. Only this node's entries move, so the limits of the nodes above remain
        // valid.
        std::nth_element(m_voci.begin() + inizio, m_voci.begin() + meta, m_voci.begin() + fine,
                         [](const Voce& a, const Voce& b) { return a.minimo + a.massimo < b.minimo + b.massimo; });
        const int f1 = Costruisci(inizio, meta);
        const int f2 = Costruisci(meta, fine);
        // Reached by index, since the recursive calls add nodes and may move the vector's storage.
        m_nodi[static_cast<size_t>(id)].figlio1 = f1;
        m_nodi[static_cast<size_t>(id)].figlio2 = f2;
        return id;
    }

    const std::vector<CEnte*>& m_membri;
    Misura m_misura;
    double m_a;
    std::vector<Voce> m_voci;
    std::vector<Nodo> m_nodi;
};

} // namespace

// Collects candidate points, finds the two extremes along the measured axis, drops points on the
// far side, adds arc extremes and finally sorts and merges. The results are appended to uscita,
// and the returned count includes points it already held.
int CProfilo::PuntiQuotatura(CArrayPunti& uscita, double a)
{
    const Misura m{std::sin(a), std::cos(a)};
    std::vector<CPuntoXYZ> punti;
    std::vector<CEnte*> membri;
    for (INT_PTR i = 0; i < GetSize(); ++i)
        if (CEnte* e = GetAt(i)) membri.push_back(e);
    const size_t n = membri.size();

    // 1. Corners, ends of runs and ends of arcs.
    for (size_t i = 0; i < n; ++i) {
        CEnte* M = membri[i];
        // Adding n first keeps the unsigned index from wrapping below zero at i = 0.
        CEnte* P = membri[(i + n - 1) % n];
        CEnte* N = membri[(i + 1) % n];
        CPuntoXYZ p;
        // The last member of an open chain has no successor, so its end and the chain's start are
        // added without an angle test. An open profile with a single member is handled here too.
        if (!Chiuso && i == n - 1) {
            if (Estremo(M, false, p)) punti.push_back(p);
            if (Estremo(membri[0], true, p)) punti.push_back(p);
            continue;
        }
        if (n == 1) {
            if (M->Tipo() == ENTE_CURVA) {
                PuntiCurvaSola(static_cast<CCurva*>(M), a, punti);
            } else {
                if (Estremo(M, true, p)) punti.push_back(p);
                if (Estremo(M, false, p)) punti.push_back(p);
            }
            continue;
        }
        if (std::fabs(AngoloTraElementi(M->geometria, N->geometria, 0)) > SOGLIA_SPIGOLO) {
            // One point is enough for a corner, because the next member starts there.
            if (Estremo(M, false, p)) punti.push_back(p);
            continue;
        }
        if (M->Tipo() != ENTE_ARCO) continue;
        // Neighbouring arcs with a common centre continue the same circle, so their joint gives no
        // point.
        bool inizio = !StessoCentro(P, M);
        bool fine = !StessoCentro(N, M);
        const GeometriaEnte& g = M->geometria;
        const double ampiezza = DifferenzaAngoloAntiorario(g.angolo1, g.angolo2);
        // A quarter arc at axis-aligned angles, between two members that are not arcs and tangent
        // to the one before it, keeps only the ends whose tangent is square to the extension
        // lines. With a at π/2, an end with a horizontal tangent stays and one with a vertical
        // tangent goes.
        if (std::fabs(AngoloTraElementi(P->geometria, g, 0)) < TOLLERANZA_GEOMETRICA && P->Tipo() != ENTE_ARCO &&
            N->Tipo() != ENTE_ARCO && std::fabs(ampiezza - MEZZO_PI) < TOLLERANZA_GEOMETRICA &&
            MultiploMezzoPi(g.angolo1) && MultiploMezzoPi(g.angolo2)) {
            if (!TangentePerpendicolare(M, 0, a)) inizio = false;
            if (!TangentePerpendicolare(M, 1, a)) fine = false;
        }
        if (inizio && Estremo(M, true, p)) punti.push_back(p);
        if (fine && Estremo(M, false, p)) punti.push_back(p);
    }

    // 2. The two extremes along the measured axis; near ties go to the smaller depth.
    auto primaDi = [&](const CPuntoXYZ& q, const CPuntoXYZ& attuale, int verso) {
        // verso is 1 when looking for the minimum and -1 for the maximum. Comparing position 5
        // with 3 for the maximum gives (5 - 3) * -1 = -2, so 5 comes first.
        const double d = (m.Lungo(q) - m.Lungo(attuale)) * verso;
        if (d < -TOLLERANZA_GEOMETRICA) return true;
        return std::fabs(d) <= TOLLERANZA_GEOMETRICA && m.Profondo(q) < m.Profondo(attuale);
    };
    int iMin = -1, iMax = -1;
    for (size_t i = 0; i < punti.size(); ++i) {
        if (iMin < 0 || primaDi(punti[i], punti[static_cast<size_t>(iMin)], 1)) iMin = static_cast<int>(i);
        if (iMax < 0 || primaDi(punti[i], punti[static_cast<size_t>(iMax)], -1)) iMax = static_cast<int>(i);
    }

    // 3. Only the points seen from the side of the dimension line.
    if (punti.size() > 2 && iMin != iMax) {
        const int conta = static_cast<int>(punti.size());
        const CRaggiQuota raggi(membri, m, a);
        // The extremes divide the cyclic list of points into two chains. The first point that is
        // not hidden shows which chain faces the dimension line, and the other chain is dropped;
        // if every point is hidden, only the extremes stay.
        int libero = -1;
        for (int i = 0; i < conta && libero < 0; ++i)
            if (i != iMin && i != iMax && !raggi.Nascosto(punti[static_cast<size_t>(i)])) libero = i;
        // Indexes strictly between da and a, walking forward cyclically.
        auto traIndici = [conta](int i, int da, int aIndice) {
            // With 6 points, from 4 to 1 takes 3 steps: indexes 5 and 0 lie between, while 4 and 1
            // do not.
            const int passi = (aIndice - da + conta) % conta;
            const int k = (i - da + conta) % conta;
            return k > 0 && k < passi;
        };
        std::vector<CPuntoXYZ> tenuti;
        for (int i = 0; i < conta; ++i) {
            bool togli = false;
            if (i != iMin && i != iMax) {
                if (libero < 0) togli = true;
                else if (traIndici(libero, iMin, iMax)) togli = traIndici(i, iMax, iMin);
                else togli = traIndici(i, iMin, iMax);
            }
            if (togli) continue;
            // The extremes now refer to positions in tenuti. The new index is never greater than
            // i, so later values of i cannot match it by mistake.
            if (i == iMin) iMin = static_cast<int>(tenuti.size());
            if (i == iMax) iMax = static_cast<int>(tenuti.size());
            tenuti.push_back(punti[static_cast<size_t>(i)]);
        }
        punti.swap(tenuti);
    }

    // 4. The extreme points of arcs and circles in the measured direction.
    for (CEnte* e : membri) {
        if (e->Tipo() != ENTE_CERCHIO && e->Tipo() != ENTE_ARCO) continue;
        const GeometriaEnte& g = e->geometria;
        // A circle reaches its limits along the measured axis at right angles to the extension
        // lines, once on each side.
        for (double direzione : {a + MEZZO_PI, a - MEZZO_PI}) {
            direzione = NormalizzaAngolo(direzione);
            // On an arc the extreme counts only if its sweep contains that direction.
            if (e->Tipo() == ENTE_ARCO && !AngoloInArco(direzione, g.angolo1, g.angolo2, 0)) continue;
            const CPuntoXYZ q(g.xc + std::fabs(g.raggio) * std::cos(direzione),
                              g.yc + std::fabs(g.raggio) * std::sin(direzione));
            // Added only when it passes a current extreme, or ties with it at a smaller depth. If
            // no points exist yet, the first one becomes both extremes.
            const bool nuovoMin = iMin < 0 || primaDi(q, punti[static_cast<size_t>(iMin)], 1);
            const bool nuovoMax = iMax < 0 || primaDi(q, punti[static_cast<size_t>(iMax)], -1);
            if (!nuovoMin && !nuovoMax) continue;
            punti.push_back(q);
            if (nuovoMin) iMin = static_cast<int>(punti.size() - 1);
            if (nuovoMax) iMax = static_cast<int>(punti.size() - 1);
        }
    }

    // 5. In order along the axis; near-equal positions keep the deeper point (on a tie the later one).
    std::stable_sort(punti.begin(), punti.end(),
                     [&](const CPuntoXYZ& p, const CPuntoXYZ& q) { return m.Lungo(p) < m.Lungo(q); });
    std::vector<CPuntoXYZ> ordinati;
    for (const CPuntoXYZ& p : punti) {
        // Each point is compared with the last one kept: at equal positions with depths 1 and 4,
        // the point at depth 4 remains.
        if (!ordinati.empty() && std::fabs(m.Lungo(p) - m.Lungo(ordinati.back())) < TOLLERANZA_GEOMETRICA) {
            if (m.Profondo(p) >= m.Profondo(ordinati.back())) ordinati.back() = p;
            continue;
        }
        ordinati.push_back(p);
    }
    for (const CPuntoXYZ& p : ordinati) uscita.Add(p);
    return static_cast<int>(uscita.GetSize());
}
