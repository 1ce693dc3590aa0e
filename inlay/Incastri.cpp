// The parquet joints of the inlay pieces: which side of every shared edge carries the tongue
// (mark +1, green) and which the groove (mark -1, red).
#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "entities/CEnte.h"
#include "inlay/Riconoscimento.h"
#include "profiles/CProfilo.h"
#include "integration/Traduzione.h"

namespace {
// Spreads joint marks over the touching edges of inlay pieces and turns them into colours. A mark
// on one edge gives the opposite mark to the unmarked edges that overlap it and, when such an edge
// is the long side of a strip, crosses to that strip's other long side, so one start can run
// through a whole floor. A grid over the members of the closed pieces finds the neighbours, both
// for marking and for swapping colours. IncastriParquet runs fixed steps: drawn colours become
// marks, the pieces are reordered in place, strips, repetitions and leftover members are marked,
// then the marks are drawn and cleared.
constexpr double SCARTO_LISTELLO = 0.0002;
constexpr COLORREF COLORE_MASCHIO = 0x00FF00;
// A COLORREF keeps red in its lowest byte, so 0x0000FF is red and 0xFF0000, used further down, is
// blue.
constexpr COLORREF COLORE_FEMMINA = 0x0000FF;

bool FiguraListello(const CProfilo& p)
{
    return p.CodiceFigura == 8 || p.CodiceFigura == 3 || p.CodiceFigura == 11 || p.CodiceFigura == 10;
}

// The two long sides of a strip piece that lie the strip width apart, or false.
bool LatiListello(CProfilo& p, double larghezza, CEnte*& a, CEnte*& b)
{
    // With a width of 0 every piece is refused here, which switches off the strip rules of all
    // callers. Four members are needed because the pairs below read up to index 3.
    if (larghezza <= SCARTO_LISTELLO || !FiguraListello(p) || p.GetSize() < 4) return false;
    // Tries members 0 and 2, then 1 and 3. For a width of 50, a piece whose members 0 and 2 lie
    // 120 apart and whose members 1 and 3 lie 50.0001 apart yields 1 and 3.
    for (int primo : {0, 1}) {
        a = p.GetAt(primo);
        b = p.GetAt(primo + 2);
        if (std::fabs(a->DistanzaDaEnte(b) - larghezza) <= SCARTO_LISTELLO) return true;
    }
    // After a failed search a and b still hold the last pair tried, so a caller must test the
    // result before using them.
    return false;
}

bool IngombriVicini(const ElementoGeometrico& a, const ElementoGeometrico& b, double t)
{
    // Cheap rejection by bounding boxes, widened by t, before the costlier Sovrapposizione.
    return a.xmin <= b.xmax + t && b.xmin <= a.xmax + t && a.ymin <= b.ymax + t && b.ymin <= a.ymax + t;
}

// The members of the closed pieces in a grid, so that a mark looks only at its neighbours.
class IndiceIncastri
{
public:
    // Keeps plain pointers to members and pieces and files them by their extents at this moment.
    // Colours, marks and the start member may change afterwards, but moving or deleting an entity
    // makes the index stale.
    IndiceIncastri(CArray<CProfilo*, CProfilo*>& pezzi, double t) : t_(t)
    {
        double somma = 0;
        for (INT_PTR i = 0; i < pezzi.GetSize(); ++i)
            if (pezzi[i]->Chiuso)
                for (INT_PTR k = 0; k < pezzi[i]->GetSize(); ++k) {
                    const GeometriaEnte& g = pezzi[i]->GetAt(k)->geometria;
                    membri_.push_back({pezzi[i]->GetAt(k), pezzi[i]});
                    somma += std::max(g.xmax - g.xmin, g.ymax - g.ymin);
                }
        // The cell side is the mean of the members' larger extents, so a typical edge covers few
        // cells. It is 1 without members and at least 0.001, which keeps the divisions in Celle
        // away from zero.
        lato_ = std::max(membri_.empty() ? 1.0 : somma / static_cast<double>(membri_.size()), 1e-3);
        visto_.assign(membri_.size(), 0);
        for (size_t m = 0; m < membri_.size(); ++m)
            Celle(membri_[m].ente->geometria, [&](long long c) { griglia_[c].push_back(m); });
    }
    // The members whose extents touch the entity's, in the order of the pieces.
    template <class F> void Vicini(CEnte* e, F&& f)
    {
        // Each search has its own number, and a member stamped with it has already been collected.
        // This drops members met in several cells without clearing visto_ every time.
        ++giro_;
        std::vector<size_t> trovati;
        Celle(e->geometria, [&](long long c) {
            auto it = griglia_.find(c);
            if (it == griglia_.end()) return;
            for (size_t m : it->second)
                if (visto_[m] != giro_) {
                    visto_[m] = giro_;
                    trovati.push_back(m);
                }
        });
        // Cells come out in grid order; sorting the indices restores piece order, so the spread of
        // marks does not depend on the grid.
        std::sort(trovati.begin(), trovati.end());
        // Sharing a cell does not prove that two extents meet, so the callbacks test the boxes
        // again. A callback returning false ends the search.
        for (size_t m : trovati)
            if (f(membri_[m].ente, membri_[m].pezzo) == false) return;
    }

private:
    template <class F> void Celle(const ElementoGeometrico& g, F&& f)
    {
        // Rounding down, not towards zero, keeps cells equal in width across the origin. With a
        // side of 10 and t 0.1, an extent from 9.95 to 25 covers cells 0 to 2.
        const long long x0 = static_cast<long long>(std::floor((g.xmin - t_) / lato_));
        const long long x1 = static_cast<long long>(std::floor((g.xmax + t_) / lato_));
        const long long y0 = static_cast<long long>(std::floor((g.ymin - t_) / lato_));
        const long long y1 = static_cast<long long>(std::floor((g.ymax + t_) / lato_));
        // Two distant cells may give the same key; that only adds candidates, which visto_ and the
        // callers' tests sort out.
        for (long long x = x0; x <= x1; ++x)
            for (long long y = y0; y <= y1; ++y) f(x * 4000037LL + y);
    }
    struct Membro { CEnte* ente; CProfilo* pezzo; };
    double t_, lato_ = 1;
    std::vector<Membro> membri_;
    std::unordered_map<long long, std::vector<size_t>> griglia_;
    std::vector<unsigned> visto_;
    unsigned giro_ = 0;
};

// Gives ente the mark and follows its consequences through the touching edges until the list is
// empty. False means a contradiction was met; marks already set by then stay in place.
bool MarcaIncastroIndice(IndiceIncastri& indice, double larghezzaListelli, CEnte* ente, int marca, double t)
{
    // A work list instead of recursion: a long floor chains thousands of marks.
    std::vector<std::pair<CEnte*, int>> daFare{{ente, marca}};
    std::unordered_set<CEnte*> propagati;
    while (!daFare.empty()) {
        auto [e, m] = daFare.back();
        daFare.pop_back();
        // An edge can be queued by more than one neighbour. Meeting it again with the same mark is
        // harmless, with the other one it is a contradiction, shown by style 1.
        if (e->marca != 0 && e->marca != m) {
            e->ImpostaStile(1);
            return false;
        }
        e->marca = m;
        // A mark may be present before its neighbours have been visited, so the visited set, not
        // the mark, decides whether to spread from an edge.
        if (!propagati.insert(e).second) continue;
        bool riuscito = true;
        indice.Vicini(e, [&](CEnte* f, CProfilo* p) {
            if (f == e || !IngombriVicini(f->geometria, e->geometria, t) || f->Sovrapposizione(e, t) == 0) return true;
            if (f->marca == 0) {
                f->marca = -m;
                daFare.emplace_back(f, -m);
                CEnte *a = nullptr, *b = nullptr;
                // The neighbour got -m, so the far long side of its strip must get m. Starting
                // from +1, the touching edge becomes -1, the strip's other side +1, and the next
                // strip's touching edge -1 again.
                if (LatiListello(*p, larghezzaListelli, a, b) && (f == a || f == b)) daFare.emplace_back(f == a ? b : a, m);
            } else if (f->marca != -m) {
                // The touching edge already has the same mark as e: its piece is named with the
                // error word and the search stops.
                p->NomeProfilo = TraduciTesto("Errore");
                f->ImpostaStile(1);
                riuscito = false;
            }
            return riuscito;
        });
        if (!riuscito) return false;
    }
    return true;
}
} // namespace

bool MarcaIncastro(CArray<CProfilo*, CProfilo*>& pezzi, double larghezzaListelli, CEnte* ente, int marca, double t)
{
    // Builds the index for this one call; a caller with many marks to set should share one index,
    // as IncastriParquet does.
    IndiceIncastri indice(pezzi, t);
    return MarcaIncastroIndice(indice, larghezzaListelli, ente, marca, t);
}

void InvertiColoreIncastro(CArray<CProfilo*, CProfilo*>& pezzi, double larghezzaListelli, CProfilo* pezzo, CEnte* ente,
                           double t)
{
    const COLORREF vecchio = ente->Colore();
    // Red turns green and any other colour turns red; the old colour goes to the opposite edges.
    const COLORREF nuovo = vecchio == COLORE_FEMMINA ? COLORE_MASCHIO : COLORE_FEMMINA;
    IndiceIncastri indice(pezzi, t);
    struct Passo
    {
        CProfilo* pezzo;
        CEnte* ente;
        // a is the colour for this edge, b the one for the edges facing it; the two swap at each
        // step.
        COLORREF a, b;
    };
    // A work list and a visited set: each edge takes its colour once, however long the floor.
    std::vector<Passo> daFare{{pezzo, ente, nuovo, vecchio}};
    std::unordered_set<CEnte*> visti;
    while (!daFare.empty()) {
        // Taken by value, because the pushes below can reallocate the list.
        const Passo s = daFare.back();
        daFare.pop_back();
        if (!visti.insert(s.ente).second) continue;
        s.ente->ImpostaColore(s.a);
        CEnte *p = nullptr, *q = nullptr;
        if (s.pezzo && LatiListello(*s.pezzo, larghezzaListelli, p, q) && (s.ente == p || s.ente == q))
            daFare.push_back({nullptr, s.ente == p ? q : p, s.b, s.a});
        indice.Vicini(s.ente, [&](CEnte* r, CProfilo* altro) {
            if (altro == s.pezzo || r == s.ente || !IngombriVicini(r->geometria, s.ente->geometria, t) ||
                r->Sovrapposizione(s.ente, t) == 0)
                return true;
            daFare.push_back({altro, r, s.b, s.a});
            return true;
        });
    }
}

namespace {
// Same entity kind, same mark where both are marked, same length within t, from offset s of y.
bool MembriCombaciano(CProfilo& x, CProfilo& y, INT_PTR s, double t)
{
    const INT_PTR n = x.GetSize();
    for (INT_PTR k = 0; k < n; ++k) {
        CEnte* a = x.GetAt(k);
        // Wraps round the closed sequence: with 4 members and s = 3, member 0 of x is compared
        // with 3 of y and member 1 with 0. Both pieces must have the same number of members, which
        // the caller checks.
        CEnte* b = y.GetAt((k + s) % n);
        if (a->Tipo() != b->Tipo()) return false;
        if (a->marca && b->marca && a->marca != b->marca) return false;
        if (std::fabs(a->geometria.lunghezza - b->geometria.lunghezza) > t) return false;
    }
    return true;
}

int MembriMarcati(CProfilo& p)
{
    int n = 0;
    for (INT_PTR k = 0; k < p.GetSize(); ++k) n += p.GetAt(k)->marca != 0;
    return n;
}

bool StessoGruppo(const CProfilo* x, const CProfilo* y)
{
    // Modello points to the head of a group and is null for a head. The last test needs its null
    // check, or two unrelated heads would count as one group.
    return y->Modello == x || x->Modello == y || (x->Modello && x->Modello == y->Modello);
}

double CentroX(const CProfilo* p) { return (p->Ingombro.xmin + p->Ingombro.xmax) / 2; }
double CentroY(const CProfilo* p) { return (p->Ingombro.ymin + p->Ingombro.ymax) / 2; }
} // namespace

bool IncastriParquet(CArray<CProfilo*, CProfilo*>& pezzi, CArray<CProfilo*, CProfilo*>& contorni, int opzioni,
                     double larghezzaListelli, double t, double tolleranzaAngolo)
{
    // Drawn colours are compared by their index among 16, not by exact RGB.
    const int verde = IndiceColore16(COLORE_MASCHIO), rosso = IndiceColore16(COLORE_FEMMINA),
              blu = IndiceColore16(0xFF0000);
    const INT_PTR n = pezzi.GetSize();
    // 1. Joint colours already drawn become marks; the counted members are kept in the number.
    for (INT_PTR i = 0; i < n; ++i) {
        CProfilo* p = pezzi[i];
        int contati = 0;
        for (INT_PTR k = 0; k < p->GetSize(); ++k) {
            CEnte* e = p->GetAt(k);
            e->marca = 0;
            const int c = IndiceColore16(e->Colore());
            if (c == verde) e->marca = 1;
            else if (c == rosso) e->marca = -1;
            // Blue edges count for the order of the pieces but get no mark.
            contati += c == verde || c == rosso || c == blu;
        }
        // CodiceProfilo is only borrowed here as a sort key; step 3 sets it back to 0, so a number
        // held before the call is lost.
        p->CodiceProfilo = contati;
    }
    // 2. Order: more counted members, larger area, then each group's pieces together, left to
    // right, top down. A stable sort on the first two keys, then inside each run of equal keys
    // the next piece is a member of the last placed piece's group when there is one.
    {
        // A copy of the list, because pezzi is overwritten from the front while the order is being
        // built.
        std::vector<CProfilo*> ordine(pezzi.GetData(), pezzi.GetData() + n);
        std::stable_sort(ordine.begin(), ordine.end(), [](const CProfilo* a, const CProfilo* b) {
            if (a->CodiceProfilo != b->CodiceProfilo) return a->CodiceProfilo > b->CodiceProfilo;
            const double aa = std::fabs(a->Area), ab = std::fabs(b->Area);
            return std::fabs(aa - ab) > SCARTO_LISTELLO && aa > ab;
        });
        auto stessoBlocco = [](const CProfilo* a, const CProfilo* b) {
            return a->CodiceProfilo == b->CodiceProfilo && std::fabs(std::fabs(a->Area) - std::fabs(b->Area)) <= SCARTO_LISTELLO;
        };
        auto capo = [](const CProfilo* q) { return q->Modello ? q->Modello : q; };
        INT_PTR posto = 0;
        for (size_t inizio = 0; inizio < ordine.size();) {
            size_t fine = inizio + 1;
            while (fine < ordine.size() && stessoBlocco(ordine[inizio], ordine[fine])) ++fine;
            // Each group's repetitions in columns (centres within t) left to right, top down.
            std::unordered_map<const CProfilo*, std::vector<CProfilo*>> membri;
            // Only repetitions are listed; a head, whose Modello is null, is placed through the
            // cursor below.
            for (size_t k = inizio; k < fine; ++k)
                if (ordine[k]->Modello) membri[ordine[k]->Modello].push_back(ordine[k]);
            for (auto& voce : membri) {
                auto& v = voce.second;
                std::stable_sort(v.begin(), v.end(), [](const CProfilo* a, const CProfilo* b) { return CentroX(a) < CentroX(b); });
                for (size_t c = 0; c < v.size();) {
                    size_t d = c + 1;
                    while (d < v.size() && CentroX(v[d]) - CentroX(v[c]) < t) ++d;
                    std::stable_sort(v.begin() + static_cast<long>(c), v.begin() + static_cast<long>(d),
                                     [](const CProfilo* a, const CProfilo* b) { return CentroY(a) > CentroY(b); });
                    c = d;
                }
                std::reverse(v.begin(), v.end()); // taken from the back
            }
            std::unordered_set<const CProfilo*> presi;
            size_t cursore = inizio;
            // Starts from the last piece of the previous block, so a group split over two blocks
            // goes on where it stopped.
            CProfilo* precedente = posto > 0 ? pezzi[posto - 1] : nullptr;
            for (size_t k = inizio; k < fine; ++k) {
                CProfilo* scelto = nullptr;
                if (precedente) {
                    // Pieces already placed through the cursor may still be in their group's list
                    // and are dropped from its back first.
                    auto it = membri.find(capo(precedente));
                    while (it != membri.end() && !it->second.empty() && presi.count(it->second.back())) it->second.pop_back();
                    if (it != membri.end() && !it->second.empty()) {
                        scelto = it->second.back();
                        it->second.pop_back();
                    }
                }
                if (!scelto) {
                    while (presi.count(ordine[cursore])) ++cursore;
                    scelto = ordine[cursore];
                }
                presi.insert(scelto);
                pezzi[posto++] = scelto;
                precedente = scelto;
            }
            inizio = fine;
        }
    }
    // 3. Start member.
    for (INT_PTR i = 0; i < n; ++i) {
        CProfilo* p = pezzi[i];
        const INT_PTR m = p->GetSize();
        if (p->CodiceProfilo > 0 && p->CodiceProfilo < m) {
            // Only for a piece with some members counted, but not all: the start moves to the
            // first unmarked member after a run of marks. With 4 members and marks on 1 and 2, k
            // stops at 3. With a mark on 3 alone it stops at 4, which is member 0, and nothing
            // turns.
            INT_PTR k = 0;
            while (k < m && !p->GetAt(k)->marca) ++k;
            while (k < 2 * m && p->GetAt(k % m)->marca) ++k;
            if (k < 2 * m && k % m) p->RuotaInizio(static_cast<int>(k % m));
        } else if (p->CodiceFigura == 3) {
            for (INT_PTR k = 1; k < m; ++k) {
                const GeometriaEnte& g = p->GetAt(k)->geometria;
                if (g.x1 < CentroX(p) && g.y1 > CentroY(p)) {
                    p->RuotaInizio(static_cast<int>(k));
                    break;
                }
            }
        }
        p->CodiceProfilo = 0;
    }
    bool errore = false;
    // Members are only turned from here on, never moved between pieces: one index serves.
    IndiceIncastri indice(pezzi, t);
    auto marca = [&](CEnte* e, int m) { return MarcaIncastroIndice(indice, larghezzaListelli, e, m, t); };
    // 4. Strips: a side without a mark takes the opposite of the other's.
    if (larghezzaListelli > SCARTO_LISTELLO)
        for (INT_PTR i = 0; i < n && !errore; ++i) {
            CEnte *a = nullptr, *b = nullptr;
            if (!LatiListello(*pezzi[i], larghezzaListelli, a, b)) continue;
            // One known side fixes the other: a = 0 and b = 1 give a = -1. With both unmarked they
            // stay equal at 0 and the strip waits for step 6.
            if (!a->marca) a->marca = -b->marca;
            if (!b->marca) b->marca = -a->marca;
            // The marks are already on the edges; the calls are made to spread them to the
            // neighbours.
            if (a->marca != b->marca && (!marca(a, a->marca) || !marca(b, b->marca))) errore = true;
        }
    // 5. Repetitions hand their marks on to each other while something changes. Each piece
    // looks only at its group (the pieces sharing its head, and those it heads).
    std::unordered_map<const CProfilo*, std::vector<INT_PTR>> gruppi;
    for (INT_PTR i = 0; i < n; ++i) gruppi[pezzi[i]->Modello ? pezzi[i]->Modello : pezzi[i]].push_back(i);
    for (bool ancora = !errore; ancora && !errore;) {
        ancora = false;
        for (INT_PTR i = 0; i < n && !errore; ++i) {
            CProfilo* x = pezzi[i];
            if (!x->Chiuso || MembriMarcati(*x) <= 2) continue;
            std::vector<INT_PTR> candidati;
            // A repetition looks under its head and under itself; for a head both keys are the
            // same, hence the break.
            for (const CProfilo* chiave : {x->Modello ? x->Modello : x, x}) {
                auto it = gruppi.find(chiave);
                if (it != gruppi.end()) candidati.insert(candidati.end(), it->second.begin(), it->second.end());
                if (!x->Modello) break;
            }
            std::sort(candidati.begin(), candidati.end());
            candidati.erase(std::unique(candidati.begin(), candidati.end()), candidati.end());
            for (INT_PTR j : candidati) {
                if (errore) break;
                // Each pair is handled once per pass, from its earlier piece.
                if (j <= i) continue;
                CProfilo* y = pezzi[j];
                const INT_PTR m = x->GetSize();
                if (!StessoGruppo(x, y) || y->GetSize() != m || MembriMarcati(*y) <= 2) continue;
                INT_PTR s = 0;
                while (s < m && !MembriCombaciano(*x, *y, s, t)) ++s;
                if (s == 0 || s == m) continue;
                y->RuotaInizio(static_cast<int>(s));
                for (INT_PTR k = 0; k < m && !errore; ++k) {
                    CEnte *a = x->GetAt(k), *b = y->GetAt(k);
                    // Only positions where exactly one of the two members has a mark go on.
                    if (!a->marca == !b->marca) continue;
                    CEnte* libero = a->marca ? b : a;
                    if (!marca(libero, -(a->marca + b->marca))) {
                        (a->marca ? y : x)->NomeProfilo = TraduciTesto("ERRORE");
                        errore = true;
                    }
                }
                // Turning y or adding marks can make other pairs fit, so another pass follows.
                ancora = true;
            }
        }
    }
    // 6. Strips still without marks: the first side male, the other female.
    if (larghezzaListelli > SCARTO_LISTELLO) {
        // A flag of its own, so this step runs even when an earlier one has failed.
        bool falliti = false;
        for (INT_PTR i = 0; i < n && !falliti; ++i) {
            CEnte *a = nullptr, *b = nullptr;
            if (!LatiListello(*pezzi[i], larghezzaListelli, a, b) || a->marca || b->marca) continue;
            // Marks spread at once, so strips reached from this one are already marked when the
            // loop gets to them and are skipped.
            falliti = !marca(a, 1) || !marca(b, -1);
        }
        errore = errore || falliti;
    }
    // 7. Every other member of a closed piece is male.
    for (INT_PTR i = 0; i < n && !errore; ++i) {
        CProfilo* p = pezzi[i];
        if (!p->Chiuso) continue;
        for (INT_PTR k = 0; k < p->GetSize() && !errore; ++k)
            if (!p->GetAt(k)->marca && !marca(p->GetAt(k), 1)) {
                p->NomeProfilo = TraduciTesto("ERRORE");
                errore = true;
            }
    }
    // 8. Every piece is a strip: its marked sides along the long edges drawn in style 2; a piece
    // wider than the strips is named by the error word.
    if (larghezzaListelli > SCARTO_LISTELLO && !errore)
        for (INT_PTR i = 0; i < n; ++i) {
            CProfilo* p = pezzi[i];
            if (!p->Chiuso || p->GetSize() == 0) continue;
            // A separate aligned copy is measured, while styles go to the original's member at the
            // same index.
            CProfilo* copia = p->AllineaLatoLungo(nullptr);
            if (!copia) continue;
            double basso = 1e300, alto = -1e300;
            for (INT_PTR k = 0; k < copia->GetSize(); ++k) {
                basso = std::min(basso, copia->GetAt(k)->geometria.ymin);
                alto = std::max(alto, copia->GetAt(k)->geometria.ymax);
            }
            const double altezza = alto - basso;
            if (altezza <= larghezzaListelli + t) {
                // For strips 50 wide, a piece 50 high gets style 2 on both long edges, one 30 high
                // only on the bottom edge, and one 60 high takes the error word, which does not
                // change the returned result.
                const bool pieno = std::fabs(altezza - larghezzaListelli) <= t;
                for (INT_PTR k = 0; k < copia->GetSize() && k < p->GetSize(); ++k) {
                    const GeometriaEnte& g = copia->GetAt(k)->geometria;
                    if (!p->GetAt(k)->marca || g.tipo != ENTE_SEGMENTO) continue;
                    const bool sotto = std::fabs(g.y1 - basso) <= t && std::fabs(g.y2 - basso) <= t;
                    const bool sopra = std::fabs(g.y1 - alto) <= t && std::fabs(g.y2 - alto) <= t;
                    if (sotto || (pieno && sopra)) p->GetAt(k)->ImpostaStile(2);
                }
            } else {
                p->NomeProfilo = TraduciTesto("ERRORE");
            }
            // The copy belongs to this loop: its members are freed first, then the profile. A new
            // early exit above must do the same.
            copia->EliminaEnti();
            delete copia;
        }
    // 9. The marks become colours.
    for (INT_PTR i = 0; i < n; ++i) {
        CProfilo* p = pezzi[i];
        for (INT_PTR k = 0; k < p->GetSize(); ++k) {
            CEnte* e = p->GetAt(k);
            if (p->Chiuso && e->marca) e->ImpostaColore(e->marca > 0 ? COLORE_MASCHIO : COLORE_FEMMINA);
            // Marks are cleared on open pieces too, and after an error as well, so none outlives
            // the call.
            e->marca = 0;
        }
    }
    // 10. The repetitions again, the joint colours now taking part.
    if (!errore) {
        for (INT_PTR i = 0; i < n; ++i) {
            // The old groups were found before the joints had colours, so they are dropped even
            // when no new search is asked for.
            pezzi[i]->Modello = nullptr;
            pezzi[i]->NumeroCopie = 0;
        }
        if (opzioni & INTARSIO_RIPETIZIONI)
            CercaRipetizioni(pezzi, contorni, opzioni | INTARSIO_MASCHIO_FEMMINA, t, tolleranzaAngolo);
    }
    return !errore;
}
