// Quantities, order, mark numbers and labels of the inlay pieces.
#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "geometry/Testi.h"
#include "inlay/Intarsio.h"
#include "profiles/CProfilo.h"

namespace {
// Side of the square raster used to find a label point. Memory and the erosion passes grow with
// its square: 200 means 40,000 cells. One pixel spans the larger extent / 197, which is how finely
// a label can be placed.
constexpr int LATO_ETICHETTA = 200;

// Same group: g repeats i's model, or g's model is i.
bool StessoGruppoNumera(CProfilo* i, CProfilo* g) { return g->Modello == i || (i->Modello && g->Modello == i->Modello); }

// The outline of a profile as a polygon, arcs and circles divided.
void PoligonoEtichetta(CProfilo& p, std::vector<CPuntoXYZ>& punti)
{
    punti.clear();
    for (INT_PTR i = 0; i < p.GetSize(); ++i) {
        CEnte* e = p.GetAt(i);
        if (!e) continue;
        CPuntoXYZ a;
        if (e->Tipo() == ENTE_SEGMENTO) {
            // The start is enough: the next entity's start closes the segment, and the filling
            // joins the last point back to the first.
            if (e->PuntoIniziale(a)) punti.push_back(a);
            continue;
        }
        // Steps run from 0/32 to 31/32, so the end is left to the next entity and no point comes
        // twice.
        for (int k = 0; k < 32; ++k)
            if (e->PuntoAParametro(k / 32.0, a)) punti.push_back(a);
    }
}

// The label point of a piece (placed when it is outside the piece or inside an island).
void PosizionaEtichetta(CProfilo& h, const CListaProfiliIntarsio& contorni)
{
    // An open profile has no inside, so its label goes halfway along its length; if that point
    // can't be found the old one stays.
    if (!h.Chiuso) {
        CPuntoXYZ p;
        int indice = 0;
        if (h.PuntoAdAscissa(h.Perimetro / 2, &p, &indice)) h.PuntoRiferimento = p;
        return;
    }
    CArray<CProfilo*, CProfilo*> isole;
    // Islands are the contours contained in this piece, so Contenitore must be set before the
    // numbering runs.
    for (INT_PTR i = 0; i < contorni.GetSize(); ++i)
        if (contorni[i]->Contenitore == &h) isole.Add(contorni[i]);
    // A point already in the clear is kept, so renumbering does not move a label that is well
    // placed.
    bool dentro = h.ContienePunto(h.PuntoRiferimento);
    for (INT_PTR i = 0; i < isole.GetSize() && dentro; ++i)
        if (isole[i]->Chiuso && isole[i]->ContienePunto(h.PuntoRiferimento)) dentro = false;
    if (dentro) return;
    CPuntoXYZ p;
    if (PuntoEtichettaPerErosione(h, isole, p)) h.PuntoRiferimento = p;
}

// Design number of the first member that carries one. 0 stands for none, as recognition numbers
// the design entities from 1.
int DisegnoPrimoMembro(CProfilo& p)
{
    for (INT_PTR i = 0; i < p.GetSize(); ++i) {
        int v = 0;
        if (p.GetAt(i) && p.GetAt(i)->LeggiAttributoIntero(ATTRIBUTO_DISEGNO_INTARSIO, v) >= 0) return v;
    }
    return 0;
}

// Looks through every member, not just the first, since a design entity may sit anywhere along the
// outline.
bool HaDisegno(CProfilo& p, int v)
{
    for (INT_PTR i = 0; i < p.GetSize(); ++i) {
        int w = 0;
        if (p.GetAt(i) && p.GetAt(i)->LeggiAttributoIntero(ATTRIBUTO_DISEGNO_INTARSIO, w) >= 0 && w == v) return true;
    }
    return false;
}
} // namespace

// Draws the piece on a pixel grid, measures how deep each pixel lies and returns the centre of a
// deepest one. When false is returned, punto is left unchanged.
bool PuntoEtichettaPerErosione(CProfilo& pezzo, const CArray<CProfilo*, CProfilo*>& isole, CPuntoXYZ& punto)
{
    const CQuadrotto& q = pezzo.Ingombro;
    const double larghezza = q.xmax - q.xmin, altezza = q.ymax - q.ymin;
    // Written as negations so that NaN extents are refused along with zero and negative ones.
    if (!(larghezza > 0) || !(altezza > 0)) return false;
    // The extents fitted into pixels 1 to 198, one scale for both axes.
    const double utile = LATO_ETICHETTA - 3;
    // Extents of 394 by 100 give 197 / 394 = 0.5, so a pixel covers 2 units. Then x0 is xmin - 2
    // and y0 is ymin - 147 - 2, which centres the short side and leaves a clear border around the
    // piece.
    const double scala = utile / std::max(larghezza, altezza);
    const double x0 = q.xmin - (utile / scala - larghezza) / 2 - 1 / scala;
    const double y0 = q.ymin - (utile / scala - altezza) / 2 - 1 / scala;
    std::vector<std::vector<CPuntoXYZ>> poligoni(1);
    PoligonoEtichetta(pezzo, poligoni[0]);
    for (INT_PTR i = 0; i < isole.GetSize(); ++i) {
        poligoni.emplace_back();
        PoligonoEtichetta(*isole[i], poligoni.back());
    }
    // Even-odd filling by rows at the pixel centres: the piece set, its islands clear.
    std::vector<int> distanza(LATO_ETICHETTA * LATO_ETICHETTA, 0);
    std::vector<double> incroci;
    for (int r = 0; r < LATO_ETICHETTA; ++r) {
        const double y = y0 + (r + 0.5) / scala;
        incroci.clear();
        for (const auto& pol : poligoni)
            for (size_t k = 0; k < pol.size(); ++k) {
                const CPuntoXYZ& a = pol[k];
                const CPuntoXYZ& b = pol[(k + 1) % pol.size()];
                // An end exactly on the row counts as below it, so a shared vertex is not crossed
                // twice. Horizontal edges are skipped too, which keeps the division below from
                // having a zero divisor.
                if ((a.y > y) == (b.y > y)) continue;
                incroci.push_back(a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y));
            }
        std::sort(incroci.begin(), incroci.end());
        // Piece and island crossings share one sorted list. Piece crossings at 10 and 40 with
        // island crossings at 20 and 30 fill 10 to 20 and 30 to 40.
        for (size_t k = 0; k + 1 < incroci.size(); k += 2) {
            // Only pixels whose centre falls in the span are set: from 1.0 to 4.2 pixels, c0 is 1
            // and c1 is 3. A span that holds no centre gives c1 below c0 and fills nothing.
            const int c0 = std::max(0, static_cast<int>(std::ceil((incroci[k] - x0) * scala - 0.5)));
            const int c1 = std::min(LATO_ETICHETTA - 1, static_cast<int>(std::floor((incroci[k + 1] - x0) * scala - 0.5)));
            for (int c = c0; c <= c1; ++c) distanza[static_cast<size_t>(r * LATO_ETICHETTA + c)] = 1;
        }
    }
    // Erosion to the last stage: the chessboard distance to the nearest clear pixel.
    auto at = [&](int r, int c) -> int& { return distanza[static_cast<size_t>(r * LATO_ETICHETTA + c)]; };
    const int grande = LATO_ETICHETTA * 2;
    // First pass, from low rows and columns up: each set pixel takes 1 plus the least of its
    // neighbours already visited. Neighbours beyond the grid count as clear.
    for (int r = 0; r < LATO_ETICHETTA; ++r)
        for (int c = 0; c < LATO_ETICHETTA; ++c) {
            if (!at(r, c)) continue;
            int m = grande;
            if (r > 0) m = std::min({m, at(r - 1, c), c > 0 ? at(r - 1, c - 1) : 0, c + 1 < LATO_ETICHETTA ? at(r - 1, c + 1) : 0});
            else m = 0;
            m = std::min(m, c > 0 ? at(r, c - 1) : 0);
            at(r, c) = m + 1;
        }
    int migliore = 0, br = -1, bc = -1;
    // The second pass runs backwards to bring in the other neighbours. Each value is final once
    // visited, so the maximum is picked up in the same loop; the middle of a 5 by 5 block ends at
    // 3.
    for (int r = LATO_ETICHETTA - 1; r >= 0; --r)
        for (int c = LATO_ETICHETTA - 1; c >= 0; --c) {
            if (!at(r, c)) continue;
            int m = grande;
            if (r + 1 < LATO_ETICHETTA)
                m = std::min({m, at(r + 1, c), c > 0 ? at(r + 1, c - 1) : 0, c + 1 < LATO_ETICHETTA ? at(r + 1, c + 1) : 0});
            else m = 0;
            m = std::min(m, c + 1 < LATO_ETICHETTA ? at(r, c + 1) : 0);
            at(r, c) = std::min(at(r, c), m + 1);
            // With >= the last of equal depths wins, which in this backward scan is the lowest
            // row, then the leftmost column.
            if (at(r, c) >= migliore) {
                migliore = at(r, c);
                br = r;
                bc = c;
            }
        }
    // No pixel was set: the piece is too thin to hold a pixel centre, or its islands cover it.
    if (br < 0) return false;
    punto = CPuntoXYZ(x0 + (bc + 0.5) / scala, y0 + (br + 0.5) / scala, 0);
    return true;
}

// Finds the piece that carries the count for this one's group and material, or returns the piece
// itself when there is none. It reads NumeroCopie, so it relies on an earlier NumeraPezzi.
CProfilo* RappresentantePezzo(CDatiIntarsio& dati, CProfilo* pezzo)
{
    if (!pezzo) return pezzo;
    for (INT_PTR i = 0; i < dati.Pezzi.GetSize(); ++i) {
        CProfilo* r = dati.Pezzi[i];
        if (r == pezzo || r->NumeroCopie <= 1 || r->TestoAggiuntivo != pezzo->TestoAggiuntivo) continue;
        // The test on r->Modello keeps two pieces without a model from matching each other.
        if (r == pezzo->Modello || (r->Modello && r->Modello == pezzo->Modello)) return r;
    }
    return pezzo;
}

// Counts the groups, places labels, sorts the list, then numbers it. NumeroCopie ends as the
// group's size on its head, 0 on a piece counted under another, and -1 on one kept single when
// tieniUnici is set.
void NumeraPezzi(CDatiIntarsio& dati, bool tieniUnici, bool posizionaEtichette)
{
    CListaProfiliIntarsio& pezzi = dati.Pezzi;
    const INT_PTR n = pezzi.GetSize();
    if (n == 0) return;
    CQuadrotto tutto = pezzi[0]->Ingombro;
    for (INT_PTR i = 0; i < n; ++i) {
        tutto.Unisci(pezzi[i]->Ingombro);
        if (!(tieniUnici && pezzi[i]->NumeroCopie == -1)) pezzi[i]->NumeroCopie = 1;
    }
    // The repetitions of each head, in list order: a head looks only at its own group.
    auto raggruppa = [&] {
        std::unordered_map<const CProfilo*, std::vector<INT_PTR>> gruppi;
        for (INT_PTR j = 0; j < n; ++j)
            if (pezzi[j]->Modello) gruppi[pezzi[j]->Modello].push_back(j);
        return gruppi;
    };
    auto candidati = [&](const std::unordered_map<const CProfilo*, std::vector<INT_PTR>>& gruppi, CProfilo* testa) {
        std::vector<INT_PTR> c;
        for (const CProfilo* chiave : {static_cast<const CProfilo*>(testa), static_cast<const CProfilo*>(testa->Modello)}) {
            if (!chiave) continue;
            auto it = gruppi.find(chiave);
            if (it != gruppi.end()) c.insert(c.end(), it->second.begin(), it->second.end());
        }
        // Two groups may have been joined, so list order is restored and repeats dropped;
        // otherwise a piece could be counted twice.
        std::sort(c.begin(), c.end());
        c.erase(std::unique(c.begin(), c.end()), c.end());
        return c;
    };
    {
        // A later head takes over a piece (or a whole group) counted earlier: the model collects its
        // group whatever the order of the list, so a group never splits when the list is reordered.
        const auto gruppi = raggruppa();
        for (INT_PTR i = 0; i < n; ++i) {
            CProfilo* testa = pezzi[i];
            if (testa->NumeroCopie != 1) continue;
            for (INT_PTR j : candidati(gruppi, testa)) {
                CProfilo* g = pezzi[j];
                if (g == testa || g->NumeroCopie == -1 || g->TestoAggiuntivo != testa->TestoAggiuntivo) continue;
                if (!StessoGruppoNumera(testa, g)) continue;
                // For B (model A), A, C (model A) of one material, B first counts C and reaches 2.
                // A then takes both, ending at 3 with B and C at 0.
                ++testa->NumeroCopie;
                g->NumeroCopie = 0;
            }
        }
    }
    if (!tieniUnici || posizionaEtichette)
        for (INT_PTR i = 0; i < n; ++i) PosizionaEtichetta(*pezzi[i], dati.Contorni);
    // Order: material (case aside), rows from the top (a row holds the tops within a hundredth of
    // the inlay's height of its highest), left to right.
    {
        const double riga = (tutto.ymax - tutto.ymin) / 100;
        std::vector<CProfilo*> ordine(pezzi.GetData(), pezzi.GetData() + n);
        std::vector<CProfilo*> perAltezza = ordine;
        std::stable_sort(perAltezza.begin(), perAltezza.end(),
                         [](const CProfilo* a, const CProfilo* b) { return a->Ingombro.ymax > b->Ingombro.ymax; });
        std::unordered_map<const CProfilo*, int> rigaDi;
        int numeroRiga = 0;
        double cima = perAltezza.front()->Ingombro.ymax;
        for (const CProfilo* p : perAltezza) {
            // Tops are measured from the row's highest, not from the previous piece, so a row
            // can't drift down. With a height of 1000, tops 1000 and 994 share a row and 989 opens
            // the next. The second test keeps equal tops together when riga is 0.
            if (cima - p->Ingombro.ymax >= riga && cima - p->Ingombro.ymax > 0.0002) {
                ++numeroRiga;
                cima = p->Ingombro.ymax;
            }
            rigaDi[p] = numeroRiga;
        }
        std::stable_sort(ordine.begin(), ordine.end(), [&](const CProfilo* a, const CProfilo* b) {
            const int m = a->TestoAggiuntivo.CompareNoCase(b->TestoAggiuntivo);
            if (m != 0) return m < 0;
            const int ra = rigaDi[a], rb = rigaDi[b];
            if (ra != rb) return ra < rb;
            return a->Ingombro.xmin + 0.0002 < b->Ingombro.xmin;
        });
        // The document's own list is reordered, so positions taken before this point no longer
        // hold.
        for (INT_PTR i = 0; i < n; ++i) pezzi[i] = ordine[static_cast<size_t>(i)];
    }
    // Grouped afresh because the map stores list positions, which the sort has just changed.
    const auto gruppiOrdinati = raggruppa();
    int numero = 0;
    std::vector<bool> coppia(static_cast<size_t>(n), false);
    for (INT_PTR i = 0; i < n; ++i) {
        CProfilo* p = pezzi[i];
        // Members counted under a head get their number from it further down; open pieces take no
        // number of their own.
        if (p->NumeroCopie == 0 || !p->Chiuso || coppia[static_cast<size_t>(i)]) continue;
        if (p->CodiceFigura == 4) {
            const int v = DisegnoPrimoMembro(*p);
            bool accoppiato = false;
            for (INT_PTR k = i + 1; v > 0 && k < n && !accoppiato; ++k) {
                CProfilo* q = pezzi[k];
                // A partner shares the design number but differs in material. The first one later
                // in the list is taken.
                if (q->CodiceFigura != 4 || q->TestoAggiuntivo == p->TestoAggiuntivo || !HaDisegno(*q, v)) continue;
                ++numero;
                p->NumeroProfilo = q->NumeroProfilo = numero;
                p->NumeroCopie = 1;
                p->Modello = q;
                q->NumeroCopie = 0;
                q->Modello = nullptr;
                // Both halves share one number and are told apart by material: number 3 with names
                // Rosso and Nero reads 3.Rosso and 3.Nero.
                p->TestoEtichetta.Format("%i.%s", numero, NomeDaChiave(p->TestoAggiuntivo).GetString());
                q->TestoEtichetta.Format("%i.%s", numero, NomeDaChiave(q->TestoAggiuntivo).GetString());
                coppia[static_cast<size_t>(k)] = true;
                accoppiato = true;
            }
            if (accoppiato) continue;
        }
        ++numero;
        p->NumeroProfilo = numero;
        // A single piece reads 5; the head of a group of three reads 5.1 and its members 5.2 and
        // 5.3.
        if (p->NumeroCopie < 2) p->TestoEtichetta.Format("%i", numero);
        else p->TestoEtichetta.Format("%i.%i", numero, 1);
        // Pieces kept single (-1) have their number by now and must not collect members.
        if (p->NumeroCopie < 1) continue;
        int k = 2;
        for (INT_PTR j : candidati(gruppiOrdinati, p)) {
            CProfilo* m = pezzi[j];
            if (m == p || m->NumeroCopie != 0 || m->TestoAggiuntivo != p->TestoAggiuntivo) continue;
            if (!StessoGruppoNumera(p, m)) continue;
            m->NumeroProfilo = numero;
            m->TestoEtichetta.Format("%i.%i", numero, k++);
        }
    }
}
