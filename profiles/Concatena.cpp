// Chain order of a profile's members, in place.
//
// The chain takes, at each step, the first member in array order that touches its end, and
// without a start point may grow backwards from its start. The members are found through a grid
// of their end points, so that long profiles chain in near-linear time; the unchained members
// keep their relative array order through order keys, as the in-place swaps would leave them.
#include <algorithm>
#include <cmath>
#include <deque>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

#include "geometry/DistanzaElementi.h"
#include "geometry/RegoleNumeriche.h"
#include "profiles/CProfilo.h"

namespace {

// The two ends of a member; a member without ends (a circle, a point) answers with its centre.
CPuntoXYZ Inizio(CEnte* e)
{
    CPuntoXYZ p;
    if (!e->PuntoIniziale(p)) e->Centro(p);
    return p;
}

CPuntoXYZ Fine(CEnte* e)
{
    CPuntoXYZ p;
    if (!e->PuntoFinale(p)) e->Centro(p);
    return p;
}

struct Cella
{
    long long x, y;
    bool operator==(const Cella& c) const { return x == c.x && y == c.y; }
};

struct HashCella
{
    size_t operator()(const Cella& c) const
    {
        return std::hash<long long>()(c.x * 0x9E3779B97F4A7C15LL ^ c.y);
    }
};

// Members by the grid cells of their end points. Ends do not move when a member is reversed.
class GrigliaEstremi
{
public:
    GrigliaEstremi(const std::vector<CEnte*>& enti, double lato) : enti(enti), lato(lato), visto(enti.size(), 0)
    {
        celle.reserve(enti.size() * 2);
        for (size_t i = 0; i < enti.size(); ++i) {
            Cella a = CellaDi(Inizio(enti[i]));
            Cella b = CellaDi(Fine(enti[i]));
            celle[a].push_back(static_cast<int>(i));
            if (!(a == b)) celle[b].push_back(static_cast<int>(i));
        }
    }

    // Members with an end in the cells around p (a superset of those within one cell side of it).
    void Vicini(const CPuntoXYZ& p, std::vector<int>& uscita)
    {
        uscita.clear();
        ++turno;
        Cella c = CellaDi(p);
        for (long long dx = -1; dx <= 1; ++dx)
            for (long long dy = -1; dy <= 1; ++dy) {
                auto it = celle.find(Cella{c.x + dx, c.y + dy});
                if (it == celle.end()) continue;
                for (int id : it->second)
                    if (visto[id] != turno) {
                        visto[id] = turno;
                        uscita.push_back(id);
                    }
            }
    }

private:
    long long Coordinata(double v) const
    {
        double q = std::floor(v / lato);
        if (!(q > -4e18)) return -4000000000000000000LL;
        if (q > 4e18) return 4000000000000000000LL;
        return static_cast<long long>(q);
    }
    Cella CellaDi(const CPuntoXYZ& p) const { return Cella{Coordinata(p.x), Coordinata(p.y)}; }

    const std::vector<CEnte*>& enti;
    double lato;
    std::unordered_map<Cella, std::vector<int>, HashCella> celle;
    std::vector<unsigned> visto;
    unsigned turno = 0;
};

} // namespace

bool CProfilo::Concatena(const CPuntoXYZ* puntoIniziale, double tolleranza)
{
    INT_PTR n = GetSize();
    for (INT_PTR i = 0; i < n; ++i)
        if (!GetAt(i)) return false;
    if (n == 0) return true;

    if (puntoIniziale) {
        ElementoGeometrico punto = ElementoPunto(puntoIniziale->x, puntoIniziale->y, puntoIniziale->z);
        double migliore = 1e30;
        INT_PTR scelto = 0;
        for (INT_PTR i = 0; i < n; ++i) {
            ElementoGeometrico v1, v2;
            double d = std::fabs(DistanzaElementi(punto, GetAt(i)->geometria, &v1, &v2, TOLLERANZA_GEOMETRICA,
                                                  TOLLERANZA_GEOMETRICA));
            if (d < migliore) {
                migliore = d;
                scelto = i;
            }
        }
        if (scelto != 0) {
            CEnte* t = GetAt(0);
            SetAt(0, GetAt(scelto));
            SetAt(scelto, t);
        }
        CEnte* primo = GetAt(0);
        if (Distanza3D(Fine(primo), *puntoIniziale) < Distanza3D(Inizio(primo), *puntoIniziale)) primo->Inverti();
    }
    if (n == 1) return true;

    std::vector<CEnte*> enti(GetData(), GetData() + n);
    // The forward search and the backward extension both fit in one cell's reach.
    double lato = TOLLERANZA_GEOMETRICA;
    if (tolleranza > lato) lato = tolleranza;
    GrigliaEstremi griglia(enti, lato);

    // The unchained members by order key; the key order is their array order.
    std::vector<INT_PTR> chiave(static_cast<size_t>(n));
    std::vector<char> libero(static_cast<size_t>(n), 1);
    std::set<std::pair<INT_PTR, int>> coda;
    for (INT_PTR i = 1; i < n; ++i) {
        chiave[static_cast<size_t>(i)] = i;
        coda.emplace(i, static_cast<int>(i));
    }
    libero[0] = 0;
    std::deque<int> catena{0};

    bool riuscito = true;
    std::vector<int> vicini;
    std::vector<std::pair<INT_PTR, int>> indietro;
    while (static_cast<INT_PTR>(catena.size()) < n) {
        CPuntoXYZ s0 = Inizio(enti[static_cast<size_t>(catena.front())]);
        CPuntoXYZ fine = Fine(enti[static_cast<size_t>(catena.back())]);

        int prossimo = -1;
        INT_PTR chiaveProssimo = n;
        griglia.Vicini(fine, vicini);
        for (int id : vicini) {
            if (!libero[static_cast<size_t>(id)] || chiave[static_cast<size_t>(id)] >= chiaveProssimo) continue;
            CEnte* e = enti[static_cast<size_t>(id)];
            if (Distanza3D(Inizio(e), fine) < tolleranza || Distanza3D(Fine(e), fine) < tolleranza) {
                prossimo = id;
                chiaveProssimo = chiave[static_cast<size_t>(id)];
            }
        }
        if (prossimo >= 0) {
            CEnte* e = enti[static_cast<size_t>(prossimo)];
            if (!(Distanza3D(Inizio(e), fine) < tolleranza)) e->Inverti();
        }

        // Members met before the next one that touch the chain's start.
        int dietro = -1;
        if (!puntoIniziale) {
            indietro.clear();
            griglia.Vicini(s0, vicini);
            for (int id : vicini)
                if (libero[static_cast<size_t>(id)] && chiave[static_cast<size_t>(id)] < chiaveProssimo)
                    indietro.emplace_back(chiave[static_cast<size_t>(id)], id);
            std::sort(indietro.begin(), indietro.end());
            for (auto [k, id] : indietro) {
                CEnte* e = enti[static_cast<size_t>(id)];
                if (Distanza3D(Fine(e), s0) < TOLLERANZA_GEOMETRICA) dietro = id;
                if (Distanza3D(Inizio(e), s0) < TOLLERANZA_GEOMETRICA) {
                    dietro = id;
                    e->Inverti();
                }
            }
        }

        if (prossimo >= 0) {
            // The member at the chain's end changes places with the first unchained one.
            auto primo = coda.begin();
            int spostato = primo->second;
            coda.erase(primo);
            if (spostato != prossimo) {
                coda.erase({chiaveProssimo, prossimo});
                chiave[static_cast<size_t>(spostato)] = chiaveProssimo;
                coda.emplace(chiaveProssimo, spostato);
            }
            libero[static_cast<size_t>(prossimo)] = 0;
            catena.push_back(prossimo);
            continue;
        }
        if (dietro < 0) {
            riuscito = false;
            break;
        }
        coda.erase({chiave[static_cast<size_t>(dietro)], dietro});
        libero[static_cast<size_t>(dietro)] = 0;
        catena.push_front(dietro);
    }

    INT_PTR k = 0;
    for (int id : catena) SetAt(k++, enti[static_cast<size_t>(id)]);
    for (const auto& [c, id] : coda) SetAt(k++, enti[static_cast<size_t>(id)]);
    return riuscito;
}
