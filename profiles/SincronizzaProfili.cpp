// Synchronising two contours, merging aligned runs, the leaning trapezoid around a piece, the
// travel order of parallel lines and the loop cut out of a chain that runs back onto itself.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "entities/CRetta.h"
#include "entities/CSegmento.h"
#include "profiles/CProfilo.h"

namespace {

// A null member counts as zero length, so the running sums below can walk a chain with gaps.
double LunghezzaMembro(const CEnte* e) { return e ? e->geometria.lunghezza : 0; }

// The member cut at length c from its start into two new pieces; false leaves nothing behind.
bool SpezzaAdAscissa(CEnte* e, double c, CEnte*& prima, CEnte*& dopo)
{
    // Both pieces begin as full clones and e is only read, so after a success the caller still has
    // the uncut member to delete or store.
    prima = e->Clona();
    dopo = e->Clona();
    if (prima && dopo && prima->geometria.Modifica([&](auto& el) { return AccorciaElemento(&el, c, 2 | 4); }) && dopo->geometria.Modifica([&](ElementoGeometrico& modificato) { return AccorciaElemento(&modificato, c, 1); })) {
        prima->Ricalcola();
        dopo->Ricalcola();
        return true;
    }
    // One clone may already be shortened when the other fails, so both go. The pointers are reset
    // to null because callers test them to see which pieces exist.
    delete prima;
    delete dopo;
    prima = dopo = nullptr;
    return false;
}

// One contour walked by SincronizzaProfili: the members already settled, the piece left over
// from the last split and the originals still to come.
struct CatenaSincronizzata
{
    // The member pointers are copied out first, so the profile keeps its old list until Scrivi and
    // the walk does not depend on indexes that shift.
    explicit CatenaSincronizzata(CProfilo& p) : profilo(p)
    {
        originali.reserve(static_cast<size_t>(p.GetSize()));
        for (INT_PTR i = 0; i < p.GetSize(); ++i) originali.push_back(p.GetAt(i));
        uscita.reserve(originali.size());
    }
    // A leftover piece counts as work still to do, even when every original has been taken.
    bool Finita() const { return !resto && prossimo >= originali.size(); }
    // Call it only while Finita() is false; otherwise the index runs past the end of originali.
    CEnte* Corrente() const { return resto ? resto : originali[prossimo]; }
    // The current member is settled as it is.
    void Avanza()
    {
        uscita.push_back(Corrente());
        if (resto)
            resto = nullptr;
        else
            ++prossimo;
    }
    // The current member is replaced by two pieces; the second becomes the current one.
    void Sostituisci(CEnte* prima, CEnte* dopo)
    {
        // The replaced member is not deleted here: SincronizzaProfili decides whether it is
        // destroyed or handed to the caller's list. It may be an original or an earlier leftover,
        // hence the two ways of stepping past it.
        uscita.push_back(prima);
        if (resto)
            resto = nullptr;
        else
            ++prossimo;
        // Set last, since the branch above clears resto when the member being replaced was itself
        // a leftover.
        resto = dopo;
    }
    void Scrivi()
    {
        // The walk stops as soon as one contour is exhausted. Whatever the other still has, the
        // leftover first and then the untouched originals, is appended in order so that no member
        // is lost.
        if (resto) uscita.push_back(resto);
        for (size_t i = prossimo; i < originali.size(); ++i) uscita.push_back(originali[i]);
        profilo.SetSize(static_cast<INT_PTR>(uscita.size()));
        for (size_t i = 0; i < uscita.size(); ++i) profilo.SetAt(static_cast<INT_PTR>(i), uscita[i]);
    }

    CProfilo& profilo;
    std::vector<CEnte*> originali;
    std::vector<CEnte*> uscita;
    // Index of the first original not yet settled.
    size_t prossimo = 0;
    // Second piece of the last cut, or null. It lies before originali[prossimo] along the contour,
    // so it has to be consumed first.
    CEnte* resto = nullptr;
};

// Distance of P from the infinite line through A and B; negative when A and B coincide.
double DistanzaDaRetta(const CPuntoXYZ& a, const CPuntoXYZ& b, const CPuntoXYZ& p)
{
    // The cross product of AB and AP divided by the length of AB. For A(0,0), B(10,0), P(5,0.3) it
    // is 3 / 10 = 0.3. The negated test on l also sends a NaN length to the -1 answer.
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double l = Ipotenusa(dx, dy);
    if (!(l > 1e-12)) return -1;
    return std::fabs(dx * (p.y - a.y) - dy * (p.x - a.x)) / l;
}

// Does the line through P at the angle (degrees) meet the profile?
bool RettaIncontra(CProfilo& p, const CPuntoXYZ& punto, double gradi)
{
    // The second point, 100 units away, serves only to give the line its direction.
    const double a = gradi * PI_GRECO / 180;
    CRetta retta(punto, CPuntoXYZ(punto.x + 100 * std::cos(a), punto.y + 100 * std::sin(a), 0));
    return p.PrimaIntersezione(&retta, nullptr);
}

// The last whole angle k ≤ kMassimo, counted from 0, before the line at base + segno·k meets the profile.
int UltimoAngoloLibero(CProfilo& p, const CPuntoXYZ& punto, double base, double segno, int kMassimo)
{
    // k = 0 is taken for granted and not tested. A hit at k = 1 returns 0, a first hit at k = 8
    // returns 7, and no hit at all returns kMassimo, because the loop then ends one above it.
    int k = 1;
    for (; k <= kMassimo; ++k)
        if (RettaIncontra(p, punto, base + segno * k)) break;
    return k - 1;
}

// x at which the line through P at the angle (degrees) reaches the height y.
double XAdAltezza(const CPuntoXYZ& p, double gradi, double y)
{
    // Moves along the line by the height difference times the cotangent: from (0,0) at 45° to y =
    // 10 gives x = 10. A nearly horizontal line never gets to the height, so the point's own x is
    // returned instead of dividing by almost zero.
    const double a = gradi * PI_GRECO / 180;
    const double s = std::sin(a);
    if (std::fabs(s) < 1e-12) return p.x;
    return p.x + (y - p.y) * std::cos(a) / s;
}

// Grid cell of a coordinate, kept in range for any input.
int64_t CellaSincronizza(double v, double lato)
{
    // floor, not truncation, so that the cells on both sides of zero have equal width: -0.5 with
    // side 1 falls in cell -1. The limits come before the cast because converting an out-of-range
    // double to an integer is undefined, and the negated test also catches NaN.
    double c = std::floor(v / lato);
    if (!(c > -1e15)) c = -1e15;
    if (c > 1e15) c = 1e15;
    return static_cast<int64_t>(c);
}

struct ChiaveCella
{
    int64_t x, y;
    bool operator==(const ChiaveCella& o) const { return x == o.x && y == o.y; }
};

struct HashCellaSincronizza
{
    size_t operator()(const ChiaveCella& c) const
    {
        // Multiplying x before the xor keeps mirrored cells such as (1,2) and (2,1) apart; a plain
        // xor would also send the whole diagonal x = y to one value.
        return std::hash<int64_t>()(c.x) * 1000003u ^ std::hash<int64_t>()(c.y);
    }
};

} // namespace

// Walks both contours by fraction of perimeter and cuts the member that ends later where the other
// one ends. With members 5,5 against 5,15 the fractions are 0.5 and 0.25, so the first 5 is cut at
// 10 * 0.25 = 2.5; then 15 is cut at 20 * 0.5 - 5 = 5, and both chains end with three members.
// Perimetro must be up to date in both. If either is not positive nothing is cut, and the result
// just compares the member counts.
bool SincronizzaProfili(CProfilo& a, CProfilo& b, CArrayEnti* sostituiti, double tolleranza)
{
    const double p1 = a.Perimetro, p2 = b.Perimetro;
    if (p1 > 0 && p2 > 0) {
        CatenaSincronizzata ca(a), cb(b);
        double s1 = 0, s2 = 0;
        while (!ca.Finita() && !cb.Finita()) {
            CEnte* e1 = ca.Corrente();
            CEnte* e2 = cb.Corrente();
            const double f1 = (s1 + LunghezzaMembro(e1)) / p1;
            const double f2 = (s2 + LunghezzaMembro(e2)) / p2;
            const bool suA = f1 >= f2;
            CatenaSincronizzata& c = suA ? ca : cb;
            CEnte* e = suA ? e1 : e2;
            // The other member's end fraction turned into a length on this contour, less what has
            // already been walked, gives the position measured from the start of the current
            // member.
            const double taglio = suA ? p1 * f2 - s1 : p2 * f1 - s2;
            CEnte* prima = nullptr;
            CEnte* dopo = nullptr;
            // A cut within the tolerance of either end would leave a piece of no length.
            if (e && std::fabs(taglio - LunghezzaMembro(e)) > tolleranza && taglio > tolleranza &&
                SpezzaAdAscissa(e, taglio, prima, dopo)) {
                c.Sostituisci(prima, dopo);
                // With a list, the uncut member stays alive, flagged as auxiliary, and is reported
                // after its two pieces. Without one it is deleted; originali may still hold its
                // pointer, but Sostituisci has already stepped past it.
                if (sostituiti) {
                    sostituiti->Add(prima);
                    sostituiti->Add(dopo);
                    e->geometria.flag |= FLAG_AUSILIARIO;
                    sostituiti->Add(e);
                } else {
                    delete e;
                }
                // The first piece takes the place of the cut member, which may be deleted by now,
                // so the sums below read a live object and advance by the length actually settled.
                // The other contour's member is settled whole, as its end is where the cut was
                // made.
                if (suA)
                    e1 = prima;
                else
                    e2 = prima;
                (suA ? cb : ca).Avanza();
            } else {
                ca.Avanza();
                cb.Avanza();
            }
            s1 += LunghezzaMembro(e1);
            s2 += LunghezzaMembro(e2);
        }
        ca.Scrivi();
        cb.Scrivi();
    }
    return a.GetSize() == b.GetSize();
}

// Replaces runs of members whose end points lie on one line with a single segment. The line goes
// from the start of the first member to the end of the second and stays fixed while the run grows,
// so small deviations cannot add up into a curve. The second pass gives the merged segments a
// chance to join with their neighbours.
bool CProfilo::CompattaAllineati(double tolleranza)
{
    const double h = tolleranza / 2;
    for (int passata = 0; passata < 2; ++passata) {
        const INT_PTR n = GetSize();
        std::vector<CEnte*> uscita;
        uscita.reserve(static_cast<size_t>(n));
        INT_PTR i = 0;
        while (i < n) {
            CEnte* e = GetAt(i);
            CPuntoXYZ inizio, fineQui, fineDopo;
            double d = -1;
            if (i < n - 2 && e && e->PuntoIniziale(inizio) && e->PuntoFinale(fineQui) && GetAt(i + 1) &&
                GetAt(i + 1)->PuntoFinale(fineDopo))
                d = DistanzaDaRetta(inizio, fineDopo, fineQui);
            // A negative d means a missing point, coincident ends or too few members left. In each
            // case the member is kept as it is.
            if (d < 0 || !(d < h)) {
                uscita.push_back(e);
                ++i;
                continue;
            }
            // The run grows while the ends stay on the line; the last member is tested too, so
            // that a closing member that turns away is never swallowed.
            INT_PTR k = i + 2;
            // With tolerance 0.1, h is 0.05. For points (0,0), (1,0.01), (2,0), (3,0.04), (4,1)
            // the line is y = 0: the end at 0.04 joins the run, the one at 1 stops it, and one
            // segment from (0,0) to (3,0.04) replaces three members.
            for (; k <= n - 1; ++k) {
                CPuntoXYZ fine;
                CEnte* m = GetAt(k);
                const double dk = m && m->PuntoFinale(fine) ? DistanzaDaRetta(inizio, fineDopo, fine) : -1;
                if (dk < 0 || dk > h) break;
            }
            // Back to the last member that passed. It is at least i + 1, so a run always has two
            // members or more.
            --k;
            CPuntoXYZ fine;
            GetAt(k)->PuntoFinale(fine);
            CSegmento* s = new CSegmento(inizio, fine);
            // The check comes before any deletion: if no proper segment results, the rest of the
            // chain is copied unchanged for this pass and nothing is lost.
            if (s->Tipo() != ENTE_SEGMENTO) {
                delete s;
                for (; i < n; ++i) uscita.push_back(GetAt(i));
                break;
            }
            for (INT_PTR j = i; j <= k; ++j) delete GetAt(j);
            uscita.push_back(s);
            i = k + 1;
        }
        SetSize(static_cast<INT_PTR>(uscita.size()));
        for (size_t j = 0; j < uscita.size(); ++j) SetAt(static_cast<INT_PTR>(j), uscita[j]);
    }
    return true;
}

// Returns x values only: xmin is the lower left, ymin the upper left, xmax the lower right and
// ymax the upper right. Each side pivots on the point where the piece touches that side of
// Ingombro and leans towards the piece in whole degrees until its line would meet the profile.
// Ingombro must be current.
CQuadrotto CProfilo::TrapezioDiIngombro(double angoloMassimo)
{
    const double xmin = Ingombro.xmin, ymin = Ingombro.ymin, xmax = Ingombro.xmax, ymax = Ingombro.ymax;
    // The pivots begin at the lower corners and move to a member start found on that side above
    // the bottom. A pivot left at the bottom leans from below, one at the top leans from above,
    // and one in between keeps its side vertical.
    CPuntoXYZ pl(xmin, ymin), pr(xmax, ymin);
    for (INT_PTR i = 0; i < GetSize(); ++i) {
        CEnte* e = GetAt(i);
        if (!e || (e->Tipo() != ENTE_SEGMENTO && e->Tipo() != ENTE_ARCO)) continue;
        CPuntoXYZ s;
        if (!e->PuntoIniziale(s)) continue;
        if (std::fabs(s.x - pl.x) < TOLLERANZA_GEOMETRICA && s.y > ymin + TOLLERANZA_GEOMETRICA) pl = s;
        if (std::fabs(s.x - pr.x) < TOLLERANZA_GEOMETRICA && s.y > ymin + TOLLERANZA_GEOMETRICA) pr = s;
    }
    // A side leaning by 90° or more would be horizontal or turned back and never reach the
    // other height.
    const int kMassimo = angoloMassimo >= 89 ? 89 : (angoloMassimo >= 0 ? static_cast<int>(angoloMassimo) : 0);
    // Shifts the pivot just outside the piece; otherwise the line would touch the profile at the
    // pivot itself and every angle would count as blocked.
    const double scostamento = 2 * TOLLERANZA_GEOMETRICA;
    double bassoSinistra = pl.x, altoSinistra = pl.x, bassoDestra = pr.x, altoDestra = pr.x;
    if (pl.y <= ymin + TOLLERANZA_GEOMETRICA) {
        pl.x -= scostamento;
        const int k = UltimoAngoloLibero(*this, pl, 90, -1, kMassimo);
        bassoSinistra = pl.x;
        // For a height of 100 and k = 10 the line at 80° moves the upper end about 17.6 to the
        // right. With k = 0 the side stays vertical.
        altoSinistra = k == 0 ? pl.x : XAdAltezza(pl, 90 - k, ymax);
    } else if (pl.y >= ymax - TOLLERANZA_GEOMETRICA) {
        pl.x -= scostamento;
        pl.y = ymax;
        // Seen from the top the line points down, so the angle starts at -90 and grows to swing
        // the lower end to the right.
        const int k = UltimoAngoloLibero(*this, pl, -90, 1, kMassimo);
        altoSinistra = pl.x;
        bassoSinistra = k == 0 ? pl.x : XAdAltezza(pl, k - 90, ymin);
    }
    // Mirror image of the left side: the shift goes to the right and the angles turn the opposite
    // way, so that the side leans to the left.
    if (pr.y <= ymin + TOLLERANZA_GEOMETRICA) {
        pr.x += scostamento;
        const int k = UltimoAngoloLibero(*this, pr, 90, 1, kMassimo);
        bassoDestra = pr.x;
        altoDestra = k == 0 ? pr.x : XAdAltezza(pr, 90 + k, ymax);
    } else if (pr.y >= ymax - TOLLERANZA_GEOMETRICA) {
        pr.x += scostamento;
        pr.y = ymax;
        const int k = UltimoAngoloLibero(*this, pr, -90, -1, kMassimo);
        altoDestra = pr.x;
        bassoDestra = k == 0 ? pr.x : XAdAltezza(pr, -90 - k, ymin);
    }
    // Two sides leaning towards each other can cross before they reach the other height; the swap
    // keeps left not greater than right at each height.
    if (bassoSinistra > bassoDestra) std::swap(bassoSinistra, bassoDestra);
    if (altoSinistra > altoDestra) std::swap(altoSinistra, altoDestra);
    // Four x values, not a rectangle: set field by field.
    CQuadrotto t;
    t.xmin = bassoSinistra;
    t.ymin = altoSinistra;
    t.xmax = bassoDestra;
    t.ymax = altoDestra;
    return t;
}

// Greedy nearest-neighbour ordering. The first member stays first; from the end of each placed
// segment the closest end of a later parallel segment is looked up, that segment is reversed if it
// is entered by its end, and it is swapped into the next position. When nothing suits, the member
// already in that position follows.
void CProfilo::OrdinaParalleli(double limiteSalto)
{
    const INT_PTR n = GetSize();
    if (n < 2) return;
    // The chain as it is reordered (identities are the starting indexes), and where each one is.
    std::vector<INT_PTR> ordine(static_cast<size_t>(n)), posizione(static_cast<size_t>(n));
    std::vector<CEnte*> enti(static_cast<size_t>(n));
    for (INT_PTR i = 0; i < n; ++i) {
        // The two arrays stay inverse to each other, ordine[posizione[id]] == id, so a swap has to
        // update both.
        ordine[i] = posizione[i] = i;
        enti[i] = GetAt(i);
    }
    auto segmento = [](CEnte* e) { return e && e->Tipo() == ENTE_SEGMENTO; };

    // Both ends of every segment by grid cell, so the nearest end is found by looking around.
    CQuadrotto estensione;
    int estremi = 0;
    bool primo = true;
    for (CEnte* e : enti) {
        if (!segmento(e)) continue;
        CPuntoXYZ a, b;
        e->PuntoIniziale(a);
        e->PuntoFinale(b);
        if (primo) estensione.Imposta(a, a);
        primo = false;
        estensione.xmin = Minimo(Minimo(estensione.xmin, a.x), b.x);
        estensione.xmax = Massimo(Massimo(estensione.xmax, a.x), b.x);
        estensione.ymin = Minimo(Minimo(estensione.ymin, a.y), b.y);
        estensione.ymax = Massimo(Massimo(estensione.ymax, a.y), b.y);
        estremi += 2;
    }
    // Leaves a chain without segments untouched and keeps the divisions by estremi below from
    // dividing by zero.
    if (estremi == 0) return;
    const double w = estensione.Larghezza(), h = estensione.Altezza();
    // Aims at about one end per cell: 100 by 50 with 50 ends gives sqrt(5000 / 50) = 10. When the
    // ends all lie on one horizontal or vertical line the area is zero, so the longer side is
    // divided instead.
    double lato = w * h > 0 ? std::sqrt(w * h / estremi) : Massimo(w, h) / estremi;
    // Keeps the side above zero and limits the extents to about 1e9 cells across, however thin
    // they are.
    lato = Massimo(lato, Massimo(Massimo(w, h) * 1e-9, 1e-9));
    std::unordered_map<ChiaveCella, std::vector<INT_PTR>, HashCellaSincronizza> celle;
    for (INT_PTR i = 0; i < n; ++i) {
        if (!segmento(enti[i])) continue;
        CPuntoXYZ a, b;
        enti[i]->PuntoIniziale(a);
        enti[i]->PuntoFinale(b);
        const ChiaveCella ca{CellaSincronizza(a.x, lato), CellaSincronizza(a.y, lato)}, cb{CellaSincronizza(b.x, lato), CellaSincronizza(b.y, lato)};
        celle[ca].push_back(i);
        // A segment with both ends in one cell is listed once, so it is not evaluated twice there.
        if (!(cb == ca)) celle[cb].push_back(i);
    }
    // Wide enough for the rings around any end to cover every occupied cell, so a search that
    // finds nothing has really seen all candidates.
    const int64_t raggioMassimo =
        Massimo(CellaSincronizza(estensione.xmax, lato) - CellaSincronizza(estensione.xmin, lato),
                CellaSincronizza(estensione.ymax, lato) - CellaSincronizza(estensione.ymin, lato)) + 2;

    std::vector<CEnte*> uscita;
    uscita.reserve(static_cast<size_t>(n));
    for (INT_PTR s = 0; s < n - 1; ++s) {
        CEnte* corrente = enti[ordine[s]];
        uscita.push_back(corrente);
        CPuntoXYZ r;
        double direzione = 0;
        if (!segmento(corrente) || !corrente->PuntoFinale(r) || !corrente->AngoloTangente(0, direzione)) continue;
        // Nearest end of a later parallel segment; equal distances go to the earlier member, and
        // within one member to its start.
        double migliore = 1e300;
        INT_PTR scelto = -1;
        bool perFine = false;
        CPuntoXYZ q;
        auto valuta = [&](INT_PTR id) {
            const INT_PTR p = posizione[id];
            CEnte* e = enti[id];
            double a = 0;
            if (!e->AngoloTangente(0, a)) return;
            // Opposite directions count as parallel as well, since a segment can be reversed. The
            // margin of 0.01 radians is a little over half a degree.
            const double diff = NormalizzaAngolo(a - direzione);
            // Just below a full turn is parallel too.
            if (!(diff < 0.01 || std::fabs(diff - PI_GRECO) < 0.01 || DUE_PI - diff < 0.01)) return;
            CPuntoXYZ inizio, fine;
            e->PuntoIniziale(inizio);
            e->PuntoFinale(fine);
            const double di = inizio.DistanzaPiana(r), df = fine.DistanzaPiana(r);
            const INT_PTR ps = scelto < 0 ? n : posizione[scelto];
            // The tie rules make the choice independent of the order in which cells and their
            // lists are visited, which matters because those lists are reshuffled during the
            // search.
            if (di < migliore || (di == migliore && (p < ps || (p == ps && perFine)))) {
                migliore = di;
                scelto = id;
                perFine = false;
                q = inizio;
            }
            // scelto is already set here, because any real distance beats the initial 1e300. The
            // strict comparison of positions leaves a tie within one member to its start.
            if (df < migliore || (df == migliore && p < posizione[scelto])) {
                migliore = df;
                scelto = id;
                perFine = true;
                q = fine;
            }
        };
        const int64_t cx = CellaSincronizza(r.x, lato), cy = CellaSincronizza(r.y, lato);
        // Searches square rings of cells growing around R. With side 10 and a best distance of 12,
        // ring 2 is still visited (10 is not above 12) while ring 3 is not (20 is).
        for (int64_t anello = 0; anello <= raggioMassimo; ++anello) {
            // Every end still unseen lies at least this far from R.
            if (scelto >= 0 && (anello - 1) * lato > migliore) break;
            for (int64_t dx = -anello; dx <= anello; ++dx) {
                for (int64_t dy = -anello; dy <= anello; ++dy) {
                    // Only the border of the square is new; the inner cells belong to earlier
                    // rings.
                    if (std::max(std::llabs(dx), std::llabs(dy)) != anello) continue;
                    auto it = celle.find({cx + dx, cy + dy});
                    if (it == celle.end()) continue;
                    std::vector<INT_PTR>& v = it->second;
                    for (size_t k = 0; k < v.size();) {
                        // Members already placed leave the grid as they are met.
                        if (posizione[v[k]] <= s) {
                            // Removal by overwriting with the last entry; k stays put so that the
                            // entry moved here is examined too.
                            v[k] = v.back();
                            v.pop_back();
                            continue;
                        }
                        valuta(v[k]);
                        ++k;
                    }
                }
            }
        }
        if (scelto < 0) continue;
        // Reversing leaves the grid valid, since both ends were registered under the same id. The
        // next round then starts from the far end of this segment.
        if (perFine) enti[scelto]->Inverti();
        const INT_PTR p = posizione[scelto];
        const INT_PTR altro = ordine[s + 1];
        std::swap(ordine[p], ordine[s + 1]);
        posizione[scelto] = s + 1;
        posizione[altro] = p;
        if (limiteSalto > 0) {
            // r and q were taken before the reversal and mark where the path leaves one segment
            // and enters the next. A bridge goes only into uscita, so it is never a candidate in
            // the search. A limit of zero or less turns bridges off.
            const double salto = r.DistanzaPiana(q);
            if (salto > TOLLERANZA_GEOMETRICA && salto < limiteSalto) {
                CSegmento* ponte = new CSegmento(r, q);
                if (ponte->Tipo() == ENTE_SEGMENTO) {
                    ponte->CopiaAttributi(corrente);
                    ponte->marca = 1;
                    uscita.push_back(ponte);
                } else {
                    delete ponte;
                }
            }
        }
    }
    uscita.push_back(enti[ordine[n - 1]]);
    SetSize(static_cast<INT_PTR>(uscita.size()));
    for (size_t k = 0; k < uscita.size(); ++k) SetAt(static_cast<INT_PTR>(k), uscita[k]);
}

// Looks for a member whose end comes within the tolerance of another member's start, reduces the
// chain to the run between the two, and accepts it only if Ricalcola finds it closed. ente is not
// written when there are too few members or no such pair, and is set to null when the run does not
// close.
bool CProfilo::EstraiAnello(double tolleranza, CEnte*& ente)
{
    const INT_PTR n = GetSize();
    if (n <= 2 || !(tolleranza > 0)) return false;
    // Start points by grid cell, so the touching pair is found without comparing every pair.
    std::unordered_map<ChiaveCella, std::vector<INT_PTR>, HashCellaSincronizza> celle;
    std::vector<CPuntoXYZ> inizi(static_cast<size_t>(n));
    std::vector<bool> haInizio(static_cast<size_t>(n), false);
    for (INT_PTR i = 0; i < n; ++i) {
        CEnte* e = GetAt(i);
        if (!e || !e->PuntoIniziale(inizi[i])) continue;
        haInizio[i] = true;
        celle[{CellaSincronizza(inizi[i].x, tolleranza), CellaSincronizza(inizi[i].y, tolleranza)}].push_back(i);
    }
    INT_PTR r = -1, trovato = -1;
    for (INT_PTR k = 0; k < n && trovato < 0; ++k) {
        CEnte* e = GetAt(k);
        CPuntoXYZ fine;
        if (!e || !e->PuntoFinale(fine)) continue;
        // Cells are as wide as the tolerance, so any start closer than that lies in this cell or
        // in one of its eight neighbours.
        const int64_t cx = CellaSincronizza(fine.x, tolleranza), cy = CellaSincronizza(fine.y, tolleranza);
        for (int64_t dx = -1; dx <= 1; ++dx) {
            for (int64_t dy = -1; dy <= 1; ++dy) {
                auto it = celle.find({cx + dx, cy + dy});
                if (it == celle.end()) continue;
                // Each list is ascending because it was filled in chain order, so the search can
                // stop at the best index so far; the lowest matching start wins.
                for (INT_PTR i : it->second) {
                    if (trovato >= 0 && i >= trovato) break;
                    // A member's own start and the normal joint with its successor are not a chain
                    // running back onto itself.
                    if (i == k || i == k + 1) continue;
                    if (fine.DistanzaPiana(inizi[i]) < tolleranza) {
                        trovato = i;
                        break;
                    }
                }
            }
        }
        if (trovato >= 0) r = k;
    }
    if (trovato < 0) return false;
    const INT_PTR k1 = std::min(r, trovato), k2 = std::max(r, trovato);
    // Read before the removals below shift the indexes. If the run begins the chain there is no
    // member before it, and the run's last member is used.
    CEnte* attacco = k1 > 0 ? GetAt(k1 - 1) : GetAt(k2);

    // Kept aside so that a run that does not close leaves the chain as it was.
    std::vector<CEnte*> originali(static_cast<size_t>(n));
    for (INT_PTR i = 0; i < n; ++i) originali[i] = GetAt(i);
    CProfilo valori;
    valori.CopiaCampi(*this);

    if (k2 + 1 < n) RemoveAt(k2 + 1, n - k2 - 1);
    if (k1 > 0) RemoveAt(0, k1);
    Ricalcola(tolleranza);
    if (!Chiuso) {
        // Puts back every pointer and the fields that Ricalcola may have changed. This relies on
        // the removed members still existing, so nothing may delete them before the Chiuso test.
        SetSize(n);
        for (INT_PTR i = 0; i < n; ++i) SetAt(i, originali[i]);
        CopiaCampi(valori);
        ente = nullptr;
        return false;
    }
    ente = attacco;
    std::vector<CEnte*> tenuti;
    tenuti.reserve(static_cast<size_t>(GetSize()));
    for (INT_PTR i = 0; i < GetSize(); ++i) {
        CEnte* e = GetAt(i);
        if (e && (e->geometria.flag & (4 | 8))) continue;
        tenuti.push_back(e);
    }
    SetSize(static_cast<INT_PTR>(tenuti.size()));
    for (size_t i = 0; i < tenuti.size(); ++i) SetAt(static_cast<INT_PTR>(i), tenuti[i]);
    return true;
}

// Adds, in radians, the turn at each joint and the sweep of each arc. A square outline has three
// quarter turns inside the loop and a fourth at the closing joint, for a full turn in all; the
// sign tells the direction of travel.
double CProfilo::RotazioneTotale()
{
    double totale = 0;
    CEnte* precedente = nullptr;
    CEnte* primo = nullptr;
    auto giunto = [&totale](CEnte* a, CEnte* b) {
        double da = 0, db = 0;
        if (a->AngoloTangente(1, da) && b->AngoloTangente(0, db)) totale += DifferenzaAngoli(da, db, 0);
    };
    for (INT_PTR i = 0; i < GetSize(); ++i) {
        CEnte* e = GetAt(i);
        if (!e || (e->Tipo() != ENTE_SEGMENTO && e->Tipo() != ENTE_ARCO)) continue;
        if (precedente) giunto(precedente, e);
        if (!primo) primo = e;
        if (e->Tipo() == ENTE_ARCO) {
            const GeometriaEnte& g = e->geometria;
            const double ampiezza = DifferenzaAngoloAntiorario(g.angolo1, g.angolo2);
            // The sweep is measured counterclockwise, and a negative raggio makes it count as a
            // turn the other way.
            totale += g.raggio < 0 ? -ampiezza : ampiezza;
        }
        precedente = e;
    }
    // A closed outline also turns at the joint back to its start.
    if (Chiuso && primo && precedente && primo != precedente) giunto(precedente, primo);
    return totale;
}

namespace {

// Member extents registered in a uniform grid, so that the members near another one are found
// without walking the whole chain.
class GrigliaMembriSincronizza
{
public:
    // The cell side is the mean of the members' longer sides: 10, 20 and 30 give 20. It has to be
    // settled before PerCelle registers anything. The grid stores indexes, so it must be rebuilt
    // after the chain changes.
    GrigliaMembriSincronizza(CProfilo& p, double margine) : margine(margine), conta(p.GetSize())
    {
        double somma = 0;
        int validi = 0;
        for (INT_PTR i = 0; i < p.GetSize(); ++i) {
            if (!p.GetAt(i)) continue;
            const CQuadrotto q = p.GetAt(i)->Estensione();
            somma += Massimo(q.Larghezza(), q.Altezza());
            ++validi;
        }
        lato = validi ? Massimo(somma / validi, 1e-6) : 1;
        for (INT_PTR i = 0; i < p.GetSize(); ++i) {
            if (!p.GetAt(i)) continue;
            // A member far larger than the others is listed apart and offered to every query.
            if (!PerCelle(p.GetAt(i)->Estensione(), [&](const ChiaveCella& c) { celle[c].push_back(i); }))
                grandi.push_back(i);
        }
    }

    // Indexes of the members whose cells meet the extents, ascending, each once.
    std::vector<INT_PTR> Vicini(const CQuadrotto& q) const
    {
        std::vector<INT_PTR> v(grandi);
        const bool limitato = PerCelle(q, [&](const ChiaveCella& c) {
            auto it = celle.find(c);
            if (it != celle.end()) v.insert(v.end(), it->second.begin(), it->second.end());
        });
        // A query covering too many cells falls back to every index, which costs time but misses
        // nothing.
        if (!limitato) {
            v.resize(static_cast<size_t>(conta));
            for (INT_PTR i = 0; i < conta; ++i) v[static_cast<size_t>(i)] = i;
            return v;
        }
        // A member appears in each cell it touches, so duplicates are removed; sorting also lets
        // callers meet candidates in chain order.
        std::sort(v.begin(), v.end());
        v.erase(std::unique(v.begin(), v.end()), v.end());
        return v;
    }

private:
    // False, calling nothing, when the extents cover too many cells.
    template <class F>
    bool PerCelle(const CQuadrotto& q, F f) const
    {
        // The margin widens both the registered members and the query, so members that barely
        // touch across a cell border still meet.
        const int64_t x0 = CellaSincronizza(q.xmin - margine, lato), x1 = CellaSincronizza(q.xmax + margine, lato);
        const int64_t y0 = CellaSincronizza(q.ymin - margine, lato), y1 = CellaSincronizza(q.ymax + margine, lato);
        if (x1 - x0 > 64 || y1 - y0 > 64) return false;
        for (int64_t x = x0; x <= x1; ++x)
            for (int64_t y = y0; y <= y1; ++y) f(ChiaveCella{x, y});
        return true;
    }

    double margine;
    INT_PTR conta;
    double lato = 1;
    std::unordered_map<ChiaveCella, std::vector<INT_PTR>, HashCellaSincronizza> celle;
    std::vector<INT_PTR> grandi;
};

// The member split at the point: either piece may be missing when the point is at an end.
void DividiAlPunto(CEnte* e, const CPuntoXYZ& p, CEnte*& prima, CEnte*& dopo)
{
    // e is left to the caller to delete. A point at the start yields only dopo, one at the end
    // only prima; if the split fails, the whole member goes to dopo.
    prima = dopo = nullptr;
    const double c = e->LunghezzaFinoA(p);
    const double l = e->geometria.lunghezza;
    if (c <= TOLLERANZA_GEOMETRICA)
        dopo = e->Clona();
    else if (c >= l - TOLLERANZA_GEOMETRICA)
        prima = e->Clona();
    else if (!SpezzaAdAscissa(e, c, prima, dopo))
        dopo = e->Clona();
}

} // namespace

// Swaps the tails of the two chains where they cross. With a1 crossing b1, this becomes a0, first
// part of a1, second part of b1, b2, and altro becomes b0, first part of b1, second part of a1,
// a2. A second round on the swapped chains looks for another crossing, after which only the
// stretches between the two points have changed owner.
bool CProfilo::ScambiaCodeAlleIntersezioni(CProfilo& altro)
{
    bool scambiato = false;
    CPuntoXYZ primoPunto;
    for (int volta = 0; volta < 2; ++volta) {
        // Rebuilt in each round, since the first swap changes the members and indexes of altro.
        GrigliaMembriSincronizza griglia(altro, TOLLERANZA_GEOMETRICA);
        INT_PTR qui = -1, la = -1;
        CPuntoXYZ punto;
        for (INT_PTR i = 0; i < GetSize() && qui < 0; ++i) {
            CEnte* e = GetAt(i);
            if (!e) continue;
            for (INT_PTR j : griglia.Vicini(e->Estensione())) {
                CEnte* f = altro.GetAt(j);
                // Both orders, since each gives one of two crossings.
                double xy[2][2] = {{0, 0}, {0, 0}};
                const bool trovati[2] = {e->Interseca(&xy[0][0], &xy[0][1], f, 1),
                                         f->Interseca(&xy[1][0], &xy[1][1], e, 1)};
                for (int k = 0; k < 2 && qui < 0; ++k) {
                    if (!trovati[k]) continue;
                    CPuntoXYZ p(xy[k][0], xy[k][1], 0);
                    // After the first swap both chains still pass through that point, so it would
                    // be found again and the swap undone.
                    if (volta == 1 && p.DistanzaPiana(primoPunto) <= TOLLERANZA_GEOMETRICA) continue;
                    qui = i;
                    la = j;
                    punto = p;
                }
                if (qui >= 0) break;
            }
        }
        if (qui < 0) break;
        CEnte *a1, *a2, *b1, *b2;
        DividiAlPunto(GetAt(qui), punto, a1, a2);
        DividiAlPunto(altro.GetAt(la), punto, b1, b2);
        std::vector<CEnte*> nuovoQui, nuovoLa;
        for (INT_PTR i = 0; i < qui; ++i) nuovoQui.push_back(GetAt(i));
        if (a1) nuovoQui.push_back(a1);
        if (b2) nuovoQui.push_back(b2);
        for (INT_PTR j = la + 1; j < altro.GetSize(); ++j) nuovoQui.push_back(altro.GetAt(j));
        for (INT_PTR j = 0; j < la; ++j) nuovoLa.push_back(altro.GetAt(j));
        if (b1) nuovoLa.push_back(b1);
        if (a2) nuovoLa.push_back(a2);
        for (INT_PTR i = qui + 1; i < GetSize(); ++i) nuovoLa.push_back(GetAt(i));
        // Both new lists are complete by now. They are built from the old contents of both
        // profiles, so neither profile may be resized or lose a member earlier.
        delete GetAt(qui);
        delete altro.GetAt(la);
        SetSize(static_cast<INT_PTR>(nuovoQui.size()));
        for (size_t k = 0; k < nuovoQui.size(); ++k) SetAt(static_cast<INT_PTR>(k), nuovoQui[k]);
        altro.SetSize(static_cast<INT_PTR>(nuovoLa.size()));
        for (size_t k = 0; k < nuovoLa.size(); ++k) altro.SetAt(static_cast<INT_PTR>(k), nuovoLa[k]);
        primoPunto = punto;
        scambiato = true;
    }
    return scambiato;
}

// Replaces a run that comes back close to its own start with one short segment. With distanza 1
// and perimeter 100, a run of length 12 whose ends are 0.4 apart qualifies: 12 is above 5 and not
// above 50. Returns true if at least one run was replaced.
bool CProfilo::ChiudiStrozzature(double distanza)
{
    const INT_PTR n = GetSize();
    if (!Chiuso || n < 3 || !(distanza > 0)) return false;
    // Lengths before each member, and the members' end points by grid cell.
    std::vector<double> prima(static_cast<size_t>(n) + 1, 0);
    std::unordered_map<ChiaveCella, std::vector<INT_PTR>, HashCellaSincronizza> fini;
    std::vector<CPuntoXYZ> puntiFine(static_cast<size_t>(n));
    for (INT_PTR i = 0; i < n; ++i) {
        CEnte* e = GetAt(i);
        // Running sums, one entry more than there are members, so the length of members i to k is
        // prima[k + 1] - prima[i] without adding them up again.
        prima[i + 1] = prima[i] + LunghezzaMembro(e);
        if (e && e->PuntoFinale(puntiFine[i]))
            fini[{CellaSincronizza(puntiFine[i].x, distanza), CellaSincronizza(puntiFine[i].y, distanza)}].push_back(i);
    }
    const double perimetro = prima[n];
    std::vector<CEnte*> uscita;
    uscita.reserve(static_cast<size_t>(n));
    bool chiuso = false;
    INT_PTR i = 0;
    while (i < n) {
        CEnte* e = GetAt(i);
        CPuntoXYZ inizio;
        INT_PTR scelto = -1;
        if (e && e->PuntoIniziale(inizio)) {
            const int64_t cx = CellaSincronizza(inizio.x, distanza), cy = CellaSincronizza(inizio.y, distanza);
            for (int64_t dx = -1; dx <= 1; ++dx) {
                for (int64_t dy = -1; dy <= 1; ++dy) {
                    auto it = fini.find({cx + dx, cy + dy});
                    if (it == fini.end()) continue;
                    for (INT_PTR k : it->second) {
                        // The longest run that is still a neck, never the bulk of the outline.
                        const double l = prima[k + 1] - prima[i];
                        if (k <= i || k <= scelto || l <= 5 * distanza || l > perimetro / 2) continue;
                        if (puntiFine[k].DistanzaPiana(inizio) < distanza) scelto = k;
                    }
                }
            }
        }
        if (scelto > i) {
            CSegmento* s = new CSegmento(inizio, puntiFine[scelto]);
            // If no proper segment results, the run stays as it is and the walk goes on from the
            // next member.
            if (s->Tipo() == ENTE_SEGMENTO) {
                // The attributes are copied before the deletions because e is the first member of
                // the run.
                s->CopiaAttributi(e);
                for (INT_PTR j = i; j <= scelto; ++j) delete GetAt(j);
                uscita.push_back(s);
                // Continues after the replaced run, so runs never overlap and no deleted member is
                // visited.
                i = scelto + 1;
                chiuso = true;
                continue;
            }
            delete s;
        }
        uscita.push_back(e);
        ++i;
    }
    SetSize(static_cast<INT_PTR>(uscita.size()));
    for (size_t k = 0; k < uscita.size(); ++k) SetAt(static_cast<INT_PTR>(k), uscita[k]);
    return chiuso;
}
