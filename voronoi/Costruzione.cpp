// Building the sites, the corner points, the initial front rings and the contact records.
#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstring>
#include <new>
#include <iterator>
#include <optional>
#include <span>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "entities/CPunto.h"
#include "entities/CSegmento.h"
#include "geometry/ClassificazionePunti.h"
#include "geometry/DistanzaElementi.h"
#include "geometry/FormatoNumeri.h"
#include "geometry/IntersecaElementi.h"
#include "geometry/RegoleNumeriche.h"
#include "platform/core/Parallelo.h"
#include "ui/DialogoAvanzamento.h"
#include "voronoi/CVoronoi.h"
#include "voronoi/detail/ContattoEscluso.h"
#include "voronoi/detail/IndiceSiti.h"
#include "voronoi/detail/PassaFuori.h"
#include "voronoi/detail/RecordNuovo.h"

static bool PezzoArco(const CEnte* e)
{
    return (e->geometria.flag & 1) != 0;
}

// The square of the rectangle's farthest corner from (cx, cy).
static double LontanoQuadro2(const CQuadrotto& q, double cx, double cy)
{
    double lontano2 = 0;
    for (double x : {q.xmin, q.xmax})
        for (double y : {q.ymin, q.ymax}) lontano2 = std::max(lontano2, (x - cx) * (x - cx) + (y - cy) * (y - cy));
    return lontano2;
}

// Whether the rectangle meets the sector about (cx, cy) between the angles a0 and a1 (a0 <= a1),
// between the radii rmin and rmax.
static bool QuadroNelSettore(const CQuadrotto& q, double cx, double cy, double a0, double a1, double rmin, double rmax)
{
    const double xs[2] = {q.xmin, q.xmax}, ys[2] = {q.ymin, q.ymax};
    rmin = std::max(0.0, rmin);
    // The squares settle most distance tests (hypot is within an ulp); the rest as hypot says.
    const double vx = std::clamp(cx, q.xmin, q.xmax) - cx, vy = std::clamp(cy, q.ymin, q.ymax) - cy;
    const double vicino2 = vx * vx + vy * vy, rmax2 = rmax * rmax;
    if (vicino2 > rmax2 * (1 + 1e-9)) return false;
    if (!(vicino2 < rmax2 * (1 - 1e-9)) && std::hypot(vx, vy) > rmax) return false;
    const double lontano2 = LontanoQuadro2(q, cx, cy), rmin2 = rmin * rmin;
    if (lontano2 < rmin2 * (1 - 1e-9)) return false;
    if (!(lontano2 > rmin2 * (1 + 1e-9))) {
        double lontano = 0;
        for (double x : xs)
            for (double y : ys) lontano = std::max(lontano, std::hypot(x - cx, y - cy));
        if (lontano < rmin) return false;
    }
    if (q.xmin <= cx && cx <= q.xmax && q.ymin <= cy && cy <= q.ymax) return true;
    const double ampiezza = a1 - a0;
    for (double x : xs)
        for (double y : ys)
            if (std::hypot(x - cx, y - cy) >= rmin && NormalizzaAngolo(std::atan2(y - cy, x - cx) - a0) <= ampiezza)
                return true;
    // Otherwise only a bounding ray of the sector can cross the rectangle.
    for (double a : {a0, a1}) {
        const double ux = std::cos(a), uy = std::sin(a);
        const double ox = cx + rmin * ux, oy = cy + rmin * uy;
        double t0 = 0, t1 = 1e300;
        bool fuori = false;
        for (int asse = 0; asse < 2 && !fuori; ++asse) {
            const double o = asse ? oy : ox, u = asse ? uy : ux;
            const double lo = asse ? q.ymin : q.xmin, hi = asse ? q.ymax : q.xmax;
            if (std::fabs(u) < 1e-15) {
                fuori = o < lo || o > hi;
                continue;
            }
            double ta = (lo - o) / u, tb = (hi - o) / u;
            if (ta > tb) std::swap(ta, tb);
            t0 = std::max(t0, ta);
            t1 = std::min(t1, tb);
            fuori = t0 > t1;
        }
        if (!fuori) return true;
    }
    return false;
}

// A rectangle holding the sector about (cx, cy) between the angles a0 and a1 (a0 <= a1) out to
// radius r, with room for the rounding of the test above.
static CQuadrotto QuadroSettore(double cx, double cy, double a0, double a1, double r)
{
    double xmin = cx, ymin = cy, xmax = cx, ymax = cy;
    auto estendi = [&](double a) {
        const double x = cx + r * std::cos(a), y = cy + r * std::sin(a);
        xmin = std::min(xmin, x), xmax = std::max(xmax, x);
        ymin = std::min(ymin, y), ymax = std::max(ymax, y);
    };
    if (a1 - a0 >= DUE_PI) {
        xmin = cx - r, xmax = cx + r, ymin = cy - r, ymax = cy + r;
    } else {
        estendi(a0);
        estendi(a1);
        // The axis directions the sector passes.
        for (double k = std::ceil(a0 / MEZZO_PI); k * MEZZO_PI <= a1; ++k) estendi(k * MEZZO_PI);
    }
    const double m = 1e-9 * (std::fabs(cx) + std::fabs(cy) + r) + 1e-9;
    return CQuadrotto(xmin - m, ymin - m, xmax + m, ymax + m);
}

// Whether segment b goes on straight from segment a's end (within the engine's tolerance), as one
// side: the turn's sine below the tolerance the curves take for parallel sides, the same way round.
static bool Allineati(const CEnte* a, const CEnte* b)
{
    if (typeid(*a) != typeid(CSegmento) || typeid(*b) != typeid(CSegmento) || a->marca != b->marca) return false;
    const GeometriaEnte &ga = a->geometria, &gb = b->geometria;
    const double gx = gb.x1 - ga.x2, gy = gb.y1 - ga.y2;
    if (gx * gx + gy * gy >= VORONOI_TOLLERANZA * VORONOI_TOLLERANZA || ga.flag != gb.flag) return false;
    const double ax = ga.x2 - ga.x1, ay = ga.y2 - ga.y1, bx = gb.x2 - gb.x1, by = gb.y2 - gb.y1;
    const double croce = ax * by - ay * bx, scalare = ax * bx + ay * by;
    return scalare > 0 && croce * croce < 1e-14 * (ax * ax + ay * ay) * (bx * bx + by * by);
}

void CVoronoi::UnisciAllineati()
{
    const int n = static_cast<int>(siti.GetSize());
    std::vector<CEnte*> uniti;
    bool cambiati = false;
    for (int a = 0; a < n;) {
        int b = a;
        while (b + 1 < n && Contorno(b + 1) == Contorno(a)) ++b;
        const int m = b - a + 1;
        auto sito = [&](int k) { return siti[a + (k % m + m) % m]; };
        // A start whose joint with the site before is not straight; none in a contour of one
        // straight side, which is left alone.
        int inizio = -1;
        bool dritto = false;
        for (int k = 0; k < m; ++k) {
            const bool allineato = Allineati(sito(k - 1), sito(k));
            dritto = dritto || allineato;
            if (!allineato && inizio < 0) inizio = k;
        }
        if (m < 3 || !dritto || inizio < 0) {
            // Kept as they are; listed only once a contour before has changed.
            if (cambiati)
                for (int k = a; k <= b; ++k) uniti.push_back(siti[k]);
            a = b + 1;
            continue;
        }
        if (!cambiati) {
            uniti.reserve(static_cast<size_t>(n));
            for (int k = 0; k < a; ++k) uniti.push_back(siti[k]);
        }
        cambiati = true;
        for (int k = 0; k < m;) {
            int fine = k;
            while (fine + 1 < m && Allineati(sito(inizio + fine), sito(inizio + fine + 1))) ++fine;
            CEnte* primo = sito(inizio + k);
            if (fine == k) {
                uniti.push_back(primo);
            } else {
                const GeometriaEnte &g1 = primo->geometria, &g2 = sito(inizio + fine)->geometria;
                CSegmento* lato = new CSegmento(g1.x1, g1.y1, 0, g2.x2, g2.y2, 0);
                lato->marca = primo->marca;
                lato->geometria.flag = g1.flag;
                propri.push_back(lato);
                uniti.push_back(lato);
            }
            k = fine + 1;
        }
        a = b + 1;
    }
    if (!cambiati) return;
    siti.SetSize(static_cast<INT_PTR>(uniti.size()));
    for (size_t i = 0; i < uniti.size(); ++i) siti[static_cast<INT_PTR>(i)] = uniti[i];
}

bool CVoronoi::AnelliInBlocchi(int n)
{
    std::vector<std::array<int, 2>>& giunti = giuntiAnelli;
    giunti.clear();
    for (int f = 0; f < n; ++f) {
        const int c = SitoSeguente(f);
        if (c != f) giunti.push_back({f, c});
    }
    const int quanti = static_cast<int>(giunti.size()), base = ultima + 1;
    int primoAnello = -1, contornoPrecedente = INT_MIN;
    // Without room for all, one at a time: AggiungiBisettrice stops where the room ends.
    if (!bisettrici || static_cast<int64_t>(base) + quanti > capacita - 1) {
        for (const auto& [f, c] : giunti) {
            if (AggiungiBisettrice(f, Elemento(f), c, Elemento(c), 0, 0, 0, -1) != 2) return false;
            LegaAnello(ultima, Contorno(f), primoAnello, contornoPrecedente);
        }
        return true;
    }
    // Each record is its pair's alone: filled in blocks. Block 0 marks the pairs, in record order,
    // the only one to touch the pair set meanwhile; the indexes and links follow in order, as
    // AggiungiBisettrice would have made them.
    std::vector<char>& esiti = esitiAnelli;
    esiti.assign(giunti.size(), 0);
    // Each joint's contour, read in the blocks with its sites (a read of the entity on its own
    // would wait on memory).
    std::vector<int>& contorni = contorniAnelli;
    contorni.resize(giunti.size());
    constexpr int GIUNTI_PER_BLOCCO = 256;
    parallelo::PerBlocchi(1 + (quanti + GIUNTI_PER_BLOCCO - 1) / GIUNTI_PER_BLOCCO, parallelo::FiliMassimi(),
                          [&](int blocco, int) {
                              if (blocco == 0) {
                                  for (const auto& [f, c] : giunti) SegnaCoppia(f, c);
                                  return;
                              }
                              const int fine = std::min(quanti, blocco * GIUNTI_PER_BLOCCO);
                              for (int j = (blocco - 1) * GIUNTI_PER_BLOCCO; j < fine; ++j) {
                                  const auto [f, c] = giunti[static_cast<size_t>(j)];
                                  ApriRecord(base + j, f, c, 0);
                                  esiti[static_cast<size_t>(j)] =
                                      static_cast<char>(RiempiRecord(base + j, Elemento(f), Elemento(c), 0, 0, 0));
                                  contorni[static_cast<size_t>(j)] = Contorno(f);
                              }
                          });
    for (int j = 0; j < quanti; ++j) {
        const int k = base + j;
        ultima = k;
        IndicizzaRecord(k);
        if (esiti[static_cast<size_t>(j)] != 2) {
            // Only the pairs of the records made stay marked, as one at a time leaves them.
            RisegnaCoppie();
            return false;
        }
        IndicizzaPunti(k);
        LegaAnello(k, contorni[static_cast<size_t>(j)], primoAnello, contornoPrecedente);
    }
    return true;
}

bool CVoronoi::Costruisci(CProfilo& profilo, CDialogoAvanzamento* avanzamento, double fino)
{
    contattiFino = fino >= 0 ? fino : -1;
    LiberaBisettrici();
    giroSito.clear();
    // Emptied, its room kept for the next build.
    siti.SetSize(0);
    EliminaSitiPropri();
    siti.Chiuso = false;
    // Room for all at the first site; the growth step goes back to the default after.
    siti.SetSize(0, profilo.GetSize());
    for (INT_PTR i = 0; i < profilo.GetSize(); ++i)
        if (profilo[i]) siti.Add(profilo[i]);
    siti.SetSize(siti.GetSize(), 0);
    if (siti.GetSize() == 0) return false;
    UnisciAllineati();
    double xmin = 1e300, ymin = 1e300, xmax = -1e300, ymax = -1e300;
    for (INT_PTR i = 0; i < siti.GetSize(); ++i) {
        const CQuadrotto q = siti[i]->Estensione();
        xmin = Minimo(xmin, q.xmin);
        ymin = Minimo(ymin, q.ymin);
        xmax = Massimo(xmax, q.xmax);
        ymax = Massimo(ymax, q.ymax);
    }
    siti.Ingombro = CQuadrotto(xmin, ymin, xmax, ymax);
    distanzaMassima = siti.Ingombro.LatoMaggiore();
    sogliaSvolta = 0;

    // Corner points at the reflex joints: each goes just before the site after the joint.
    int n = static_cast<int>(siti.GetSize());
    // A segment has one tangent: the one found at its start, as the next site of a joint, is its
    // end's at the following joint.
    const CEnte* segmentoTangente = nullptr;
    double tangenteSegmento = 0;
    // The points' labels as the setting says, read once.
    const int decimali = LeggiNumDecimali();
    auto angolo = [&](int f, int c) -> CPunto* {
        CEnte* ef = siti[f];
        CEnte* ec = siti[c];
        const GeometriaEnte &gf = ef->geometria, &gc = ec->geometria;
        if (std::fabs(gf.raggio - gc.raggio) < VORONOI_TOLLERANZA && std::fabs(gf.xc - gc.xc) < VORONOI_TOLLERANZA &&
            std::fabs(gf.yc - gc.yc) < VORONOI_TOLLERANZA && PezzoArco(ef) && PezzoArco(ec))
            return nullptr;
        double df, dc;
        if (ef == segmentoTangente) df = tangenteSegmento;
        else if (!ef->AngoloTangente(1.0, df)) return nullptr;
        if (!ec->AngoloTangente(0.0, dc)) return nullptr;
        if (typeid(*ec) == typeid(CSegmento)) {
            segmentoTangente = ec;
            tangenteSegmento = dc;
        }
        double svolta = DifferenzaAngoli(df, dc, 0);
        if (std::fabs(std::fabs(svolta) - PI_GRECO) < 0.0001) {
            double df2, dc2;
            if (ef->AngoloTangente(0.9, df2) && ec->AngoloTangente(0.1, dc2)) {
                df = df2;
                dc = dc2;
                svolta = DifferenzaAngoli(df, dc, 0);
            }
        }
        if (!(svolta < sogliaSvolta)) return nullptr;
        CPunto* p = new CPunto(gf.x2, gf.y2, 0, decimali);
        p->geometria.raggio = -0.001;
        p->geometria.angolo1 = NormalizzaAngolo(dc + MEZZO_PI);
        p->geometria.angolo2 = NormalizzaAngolo(df + MEZZO_PI);
        p->marca = ef->marca;
        propri.push_back(p);
        return p;
    };
    if (n <= angoliUnoAllaVolta) {
        for (int f = 0; f < n; ++f) {
            const int c = SitoSeguente(f);
            if (c == f) continue;
            if (CPunto* p = angolo(f, c)) {
                siti.InsertAt(c, p);
                ++n;
                if (c <= f) ++f;
            }
        }
    } else {
        // The same joints in the same order, the list rebuilt once: the site after each is the
        // next one of its contour in the list, cyclically (as SitoSeguente finds it), and a point
        // put before a site never stands between a later joint's two sites.
        std::vector<int> dopo(static_cast<size_t>(n));
        std::unordered_map<int, std::array<int, 2>> estremi;
        std::array<int, 2>* giro = nullptr;
        for (int i = 0; i < n; ++i) {
            if (!giro || Contorno(i) != Contorno(i - 1)) {
                const auto [it, nuovo] = estremi.try_emplace(Contorno(i), std::array<int, 2>{i, i});
                giro = &it->second;
                if (nuovo) continue;
            }
            dopo[static_cast<size_t>((*giro)[1])] = i;
            (*giro)[1] = i;
        }
        for (const auto& [marca, e] : estremi) dopo[static_cast<size_t>(e[1])] = e[0];
        std::vector<CPunto*> prima(static_cast<size_t>(n), nullptr);
        int punti = 0;
        for (int f = 0; f < n; ++f) {
            const int c = dopo[static_cast<size_t>(f)];
            if (c == f) continue;
            if ((prima[static_cast<size_t>(c)] = angolo(f, c))) ++punti;
        }
        if (punti > 0) {
            std::vector<CEnte*> lista;
            lista.reserve(static_cast<size_t>(n + punti));
            for (int i = 0; i < n; ++i) {
                if (prima[static_cast<size_t>(i)]) lista.push_back(prima[static_cast<size_t>(i)]);
                lista.push_back(siti[i]);
            }
            n += punti;
            siti.SetSize(n);
            for (int i = 0; i < n; ++i) siti[i] = lista[static_cast<size_t>(i)];
        }
    }

    // Records, ten per site, and the pair matrix with room for four times the sites.
    capacita = 10 * n;
    bisettrici = bisettriciTenute.Prendi(capacita, recordAllocati);
    if (!bisettrici) {
        capacita = 0;
        return false;
    }
    passoCoppie = (4 * n) / 8 + 1;
    byteCoppie = passoCoppie * 4 * n;
    sparse = static_cast<int64_t>(passoCoppie) * 4 * n > matriceMassima;
    if (!sparse) {
        coppie = coppieTenute.Prendi(byteCoppie, byteAllocati);
        if (!coppie) {
            byteCoppie = 0;
            return false;
        }
        std::memset(coppie, 0, static_cast<size_t>(byteCoppie));
    } else {
        // The positions of the matrix, without its storage.
        byteCoppie = INT32_MAX;
        // The ring's pairs and about as many contacts, without growing the set on the way.
        coppieSparse.Riserva(2 * static_cast<size_t>(n));
    }
    idSiti.resize(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) idSiti[static_cast<size_t>(i)] = i;
    prossimoIdSito = n;
    AggiornaVicini();
    if (avanzamento) avanzamento->Avanza(0);

    // One ring per contour, one record per joint.
    if (n >= sitiPerBlocchi && parallelo::FiliMassimi() > 1) {
        if (!AnelliInBlocchi(n)) return false;
    } else {
        int primoAnello = -1, contornoPrecedente = INT_MIN;
        for (int f = 0; f < n; ++f) {
            const int c = SitoSeguente(f);
            if (c == f) continue;
            if (AggiungiBisettrice(f, Elemento(f), c, Elemento(c), 0, 0, 0, -1) != 2) return false;
            LegaAnello(ultima, Contorno(f), primoAnello, contornoPrecedente);
        }
    }

    if (!Contatti(n, avanzamento)) return false;

    for (int i = 0; i <= ultima; ++i) {
        Bisettrice& r = bisettrici[i];
        for (int lato = 0; lato < 2; ++lato) {
            const int s = lato == 0 ? r.sitoA : r.sitoB;
            if (s < 0 || s >= siti.GetSize()) continue;
            double* g = lato == 0 ? r.geometriaA : r.geometriaB;
            const GeometriaEnte& e = Elemento(s);
            if (TipoSito(e) == SITO_PUNTO) continue;
            g[G_X1] = e.x1;
            g[G_Y1] = e.y1;
            g[G_X2] = e.x2;
            g[G_Y2] = e.y2;
        }
    }
    return true;
}

namespace
{
// The two sides of one contact candidate.
struct LatoContatto
{
    int sito, precedente, seguente;
    int sinistro, destro;
    bool fine = false, inizio = false;
    bool fineDaPiede = false, inizioDaPiede = false;
    bool punto = false;
};

using OstacoliRecenti = std::array<int, 4>;

// Whether one of the recent blockers blocks this test too; it moves to the front.
template <class Blocca>
bool RecenteOstacolo(OstacoliRecenti& recenti, Blocca blocca)
{
    for (size_t k = 0; k < recenti.size(); ++k) {
        if (!blocca(recenti[k])) continue;
        std::rotate(recenti.begin(), recenti.begin() + static_cast<std::ptrdiff_t>(k), recenti.begin() + static_cast<std::ptrdiff_t>(k) + 1);
        return true;
    }
    return false;
}

// std::hypot(dx, dy) <= tol, without the root when one side alone is longer (hypot is never
// below either side).
bool VicinoContatto(double dx, double dy, double tol)
{
    return std::fabs(dx) <= tol && std::fabs(dy) <= tol && std::hypot(dx, dy) <= tol;
}

void RicordaOstacolo(OstacoliRecenti& recenti, int s)
{
    std::copy_backward(recenti.begin(), recenti.end() - 1, recenti.end());
    recenti[0] = s;
}

} // namespace

namespace
{
bool CopertoDaOstacoli(std::span<const std::pair<double, double>> ostacoli, double cx, double cy,
                       const GeometriaEnte& g, size_t& ultimo);
// A list made first marks a candidate covered with this bit, one the tests of the two elements
// drop with this one.
constexpr uint32_t COPERTO_PRIMA = 0x80000000u;
constexpr uint32_t ESCLUSO_PRIMA = 0x40000000u;
} // namespace

// The fewest and most lists a batch made ahead holds, and the lists of consecutive sites a thread
// takes at a time (they share CandidatiVicini's runs and the cache; a thread's wake-up costs about
// as much as a few lists on a busy machine).
constexpr int LOTTO_MINIMO = 32;
constexpr int LOTTO_MASSIMO = 4096;
constexpr int LISTE_PER_BLOCCO = 16;

// Whether the contact step examines site s (its points and arcs).
[[gnu::always_inline]] inline bool CVoronoi::Esaminato(int s) const
{
    const int t = TipoSito(Elemento(s));
    return PezzoArco(siti[s]) || t == SITO_PUNTO || t == SITO_ARCO;
}

// The closest approach, the tests that read only the sites (and n): false drops c, else the
// diameter and its feet. The side tests' directions come from the room given (kept ones only save
// time).
[[gnu::always_inline]] inline bool CVoronoi::ProveSoloSiti(detail::DirezioniSiti& dir, int f, int c, int n,
                                                            bool pochiSiti, ListaAvanti::Misurato& m)
{
    if (c >= n) return false;
    if ((c == f - 1 || c == f || c == f + 1) && siti[f]->marca == siti[c]->marca) return false;
    // A pair already joined. With a few sites, where such pairs are a good share, asked first;
    // else after the measure, which every candidate needs anyway and which stops most of them.
    if (pochiSiti && CoppiaSegnata(f, c)) return false;
    const GeometriaEnte &ef = Elemento(f), &ec = Elemento(c);
    const int tc = TipoSito(ec);
    if (tc < 0) return false;
    // From a candidate point, f past one of its lines fails the side test there.
    if (tc == SITO_PUNTO && !ricercaCompleta && !pochiSiti) {
        const detail::FuoriSettore& settore = dir.Settore(c, [&] {
            const int p = SitoPrecedente(c), q = SitoSeguente(c);
            const GeometriaEnte &e1 = Elemento(p), &e2 = Elemento(q);
            return detail::FuoriSettore(ec, e1, dir.Normali(p, e1)[0], e2, dir.Normali(q, e2)[1]);
        });
        if (settore.Fuori(ef)) return false;
    }
    return MisuraElementi(f, c, m);
}

// ProveSoloSiti's tests that read only the elements of f and c (and their contours): false drops
// c, else the diameter and its feet.
[[gnu::always_inline]] inline bool CVoronoi::MisuraElementi(int f, int c, ListaAvanti::Misurato& m) const
{
    const GeometriaEnte &ef = Elemento(f), &ec = Elemento(c);
    const int tf = TipoSito(ef), tc = TipoSito(ec);
    if (tc < 0) return false;
    const bool concentrici = tf == SITO_ARCO && tc == SITO_ARCO && siti[f]->marca != siti[c]->marca &&
                             PezzoArco(siti[f]) && PezzoArco(siti[c]) &&
                             std::hypot(ef.xc - ec.xc, ef.yc - ec.yc) < VORONOI_TOLLERANZA;
    auto scarta = [&](double D) {
        return D > 2 * distanzaMassima || !(D > 0.0001) || (contattiFino >= 0 && D / 2 > contattiFino);
    };
    // The closest approach would end at an end of f or c, or out of reach: no contact, as below.
    if (!ricercaCompleta && !concentrici && detail::ContattoEscluso(ef, ec, scarta)) return false;
    ElementoGeometrico v1, v2;
    const double D = std::fabs(DistanzaElementi(ef, ec, &v1, &v2, 0.001, TOLLERANZA_GEOMETRICA));
    if (!concentrici && ((v1.tipo & 7) != POSIZIONE_DENTRO || (v2.tipo & 7) != POSIZIONE_DENTRO)) return false;
    if (scarta(D)) return false;
    m = {c, D, v1.xc, v1.yc, v2.xc, v2.yc};
    return true;
}

// The threads' rooms for searches against the indexes as they stand.
void CVoronoi::PreparaRicercheFili(int fili, detail::IndiceSiti& indice, detail::IndiceSiti& riflessi)
{
    while (static_cast<int>(ricercheFili.size()) < fili) ricercheFili.push_back(std::make_unique<RicercaCandidati>());
    for (int k = 0; k < fili; ++k) {
        RicercaCandidati& r = *ricercheFili[static_cast<size_t>(k)];
        // The kept directions hold while no contact has cut the sites.
        if (r.versione != versioneContatti) {
            r.direzioniProprie.Svuota();
            r.versione = versioneContatti;
        }
        indice.Prepara(r.stanzaIndice);
        riflessi.Prepara(r.stanzaRiflessi);
        r.indice = &r.stanzaIndice;
        r.riflessi = &r.stanzaRiflessi;
        r.direzioni = &r.direzioniProprie;
    }
}

// The next 'lotto' examined sites from 'da': their lists (Candidati's, as the contact step's own
// search would make them now) and their candidates' tests that read only the sites, on several
// threads against the sites and indexes as they stand; their number.
size_t CVoronoi::CalcolaListeAvanti(int da, int n, int lotto, int fili, detail::IndiceSiti& indice,
                                    detail::IndiceSiti& riflessi, bool riflessiFatti)
{
    std::vector<ListaAvanti>& avanti = listeAvanti;
    ++statisticheAvanti.lotti;
    size_t conta = 0;
    for (int s = da; s < n && static_cast<int>(conta) < lotto; ++s) {
        if (!Esaminato(s)) continue;
        if (avanti.size() <= conta) avanti.emplace_back();
        avanti[conta++].f = s;
    }
    // The searches below only read the indexes (their lazy parts readied here).
    indice.PreparaRicerche();
    if (riflessiFatti) riflessi.PreparaRicerche();
    const bool alberoPronto = indice.AlberoPronto();
    const int blocchi = static_cast<int>((conta + LISTE_PER_BLOCCO - 1) / LISTE_PER_BLOCCO);
    const int filiLotto = std::clamp(blocchi, 1, fili);
    PreparaRicercheFili(filiLotto, indice, riflessi);
    statisticheAvanti.calcolate += static_cast<int64_t>(conta);
    auto lista1 = [&](size_t k, RicercaCandidati& r) {
        ListaAvanti& a = avanti[k];
        const int t = TipoSito(Elemento(a.f));
        const bool vicini = contattiFino >= 0 && (t == SITO_PUNTO || t == SITO_ARCO);
        // As the step's own search would: the depth's near sites, else (once the concave-arc index
        // is built, and for an arc's rays once the tree is) the full search; else left to it.
        // Made in the thread's room, then handed over: neighbouring places are written at once.
        std::vector<int>& lista = r.lista;
        if (!riflessiFatti || (t == SITO_ARCO && !alberoPronto)) {
            a.sulChiamante = !(vicini && CandidatiVicini(r, a.f, n, &indice, lista));
            if (a.sulChiamante) return;
        } else {
            a.sulChiamante = false;
            Candidati(r, a.f, n, &indice, &riflessi, lista);
        }
        // Only the candidates the tests that read only the sites keep (the step tries them again:
        // few are left).
        a.lista.clear();
        ListaAvanti::Misurato m;
        for (const int c : lista)
            if (ProveSoloSiti(*r.direzioni, a.f, c, n, false, m)) a.lista.push_back(c);
    };
    parallelo::PerBlocchi(blocchi, filiLotto, [&](int blocco, int filo) {
        RicercaCandidati& r = *ricercheFili[static_cast<size_t>(filo)];
        const size_t da = static_cast<size_t>(blocco) * LISTE_PER_BLOCCO;
        for (size_t k = da; k < std::min(conta, da + LISTE_PER_BLOCCO); ++k) lista1(k, r);
    });
    return conta;
}

void CVoronoi::CalcolaListePrime(int n, int fili, detail::IndiceSiti& indice, detail::IndiceSiti& riflessi)
{
    listePrime.assign(static_cast<size_t>(n), ListaPrima{});
    std::vector<int>& esaminati = esaminatiPrimi;
    esaminati.clear();
    for (int s = 0; s < n; ++s)
        if (Esaminato(s)) esaminati.push_back(s);
    // The searches below only read the indexes (the tree the arcs' rays search built first: the
    // contact step would build it from the same sites before its first contact).
    indice.PreparaRicerche(true);
    riflessi.PreparaRicerche();
    const int blocchi = static_cast<int>((esaminati.size() + LISTE_PER_BLOCCO - 1) / LISTE_PER_BLOCCO);
    const int filiLotto = std::clamp(blocchi, 1, fili);
    statisticheAvanti.prime += static_cast<int64_t>(esaminati.size());
    PreparaRicercheFili(filiLotto, indice, riflessi);
    if (static_cast<int>(listePrimeFili.size()) < filiLotto) listePrimeFili.resize(static_cast<size_t>(filiLotto));
    for (int k = 0; k < filiLotto; ++k) {
        listePrimeFili[static_cast<size_t>(k)].liste.clear();
        listePrimeFili[static_cast<size_t>(k)].ostacoli.clear();
    }
    parallelo::PerBlocchi(blocchi, filiLotto, [&](int blocco, int filo) {
        RicercaCandidati& r = *ricercheFili[static_cast<size_t>(filo)];
        ListePrimeFilo& tenute = listePrimeFili[static_cast<size_t>(filo)];
        r.grezza = true;
        const size_t da = static_cast<size_t>(blocco) * LISTE_PER_BLOCCO;
        for (size_t k = da; k < std::min(esaminati.size(), da + LISTE_PER_BLOCCO); ++k) {
            const int f = esaminati[k];
            Candidati(r, f, n, &indice, &riflessi, r.lista);
            ListaPrima& p = listePrime[static_cast<size_t>(f)];
            const GeometriaEnte& e = Elemento(f);
            p.filo = filo;
            p.punto = TipoSito(e) == SITO_PUNTO;
            p.lista0 = static_cast<uint32_t>(tenute.liste.size());
            // From a point, the candidates whose disc an obstacle covers as the sites stand are
            // marked: while they stay whole they stay covered. So are those the tests that read only
            // the two elements drop, while both stay whole.
            const std::span<const std::pair<double, double>> ostacoli(r.ostacoli);
            size_t ultimo = 0;
            for (const int c : r.lista) {
                uint32_t v = static_cast<uint32_t>(c);
                ListaAvanti::Misurato m;
                if (p.punto && !ostacoli.empty() && CopertoDaOstacoli(ostacoli, e.xc, e.yc, Elemento(c), ultimo))
                    v |= COPERTO_PRIMA;
                else if (!MisuraElementi(f, c, m))
                    v |= ESCLUSO_PRIMA;
                tenute.liste.push_back(v);
            }
            p.lista1 = static_cast<uint32_t>(tenute.liste.size());
            p.ostacoli0 = static_cast<uint32_t>(tenute.ostacoli.size());
            if (p.punto) {
                tenute.ostacoli.insert(tenute.ostacoli.end(), r.ostacoli.begin(), r.ostacoli.end());
                FinestrePunto(f, &p.a0, &p.a1);
            }
            p.ostacoli1 = static_cast<uint32_t>(tenute.ostacoli.size());
        }
        r.grezza = false;
    });
}

bool CVoronoi::ListaDaPrima(int f, int n, detail::IndiceSiti& riflessi, std::vector<int>& lista)
{
    const int j = pezziSiti.Sito(f);
    const ListaPrima& p = listePrime[static_cast<size_t>(j)];
    if (p.filo < 0) return false;
    const GeometriaEnte& e = Elemento(f);
    const bool punto = TipoSito(e) == SITO_PUNTO;
    if (pezziSiti.Pezzi(j) != 1) {
        // A piece of a point cut since (at the same place): while its windows lie within the
        // whole point's, so do its contacts.
        double a0, a1;
        if (!p.punto || !punto || !FinestrePunto(f, &a0, &a1)) return false;
        double scarto = std::fmod(a0 - p.a0, DUE_PI);
        if (scarto < 0) scarto += DUE_PI;
        if (!(scarto + (a1 - a0) <= p.a1 - p.a0)) return false;
    }
    const ListePrimeFilo& tenute = listePrimeFili[static_cast<size_t>(p.filo)];
    // The covered ones dropped as ScartaCandidatiCoperti drops them: a whole site as marked, a
    // piece and a concave arc found now tested.
    const std::span<const std::pair<double, double>> ostacoli(tenute.ostacoli.data() + p.ostacoli0, p.ostacoli1 - p.ostacoli0);
    size_t ultimo = 0;
    auto tieni = [&](int x) {
        return x != f && x < n && (!punto || ostacoli.empty() || !CopertoDaOstacoli(ostacoli, e.xc, e.yc, Elemento(x), ultimo));
    };
    // Dropped by the tests of the two elements alone when both are as they were.
    const uint32_t via = pezziSiti.Pezzi(j) == 1 ? COPERTO_PRIMA | ESCLUSO_PRIMA : COPERTO_PRIMA;
    lista.clear();
    for (uint32_t i = p.lista0; i < p.lista1; ++i) {
        const uint32_t v = tenute.liste[i];
        const int c = static_cast<int>(v & ~(COPERTO_PRIMA | ESCLUSO_PRIMA));
        const int da = pezziSiti.Inizio(c), pezzi = pezziSiti.Pezzi(c);
        if (pezzi == 1) {
            if (!(v & via) && da != f && da < n) lista.push_back(da);
            continue;
        }
        for (int x = da; x < da + pezzi; ++x)
            if (tieni(x)) lista.push_back(x);
    }
    ++statisticheAvanti.dallePrime;
    std::vector<int>& archi = riflessiPrime;
    archi.clear();
    CandidatiRiflessi(ricercaCandidati, f, n, &riflessi, archi);
    archi.erase(std::remove_if(archi.begin(), archi.end(), [&](int x) { return !tieni(x); }), archi.end());
    if (!archi.empty()) {
        // Both in order, each once: merged so.
        std::vector<int>& unite = ricercaCandidati.ordine;
        unite.clear();
        std::set_union(lista.begin(), lista.end(), archi.begin(), archi.end(), std::back_inserter(unite));
        lista.swap(unite);
    }
    return true;
}

bool CVoronoi::Contatti(int n, CDialogoAvanzamento* avanzamento)
{
    int nTutti = n;
    // A few sites: each is a candidate of every other, as in the plain search, without the rays.
    const bool pochiSiti = n <= detail::IndiceSiti::SITI_SENZA_GRIGLIA;
    detail::IndiceSiti riflessi;
    // Both kept: one built again reuses its room.
    std::unique_ptr<detail::IndiceSiti>& tenuto = pochiSiti ? indicePochiSiti : indiceMoltiSiti;
    if (!tenuto) tenuto = std::make_unique<detail::IndiceSiti>();
    detail::IndiceSiti& indice = *tenuto;
    indice.Costruisci(siti, n);
    // The concave-arc index is built at the first site whose candidates need it (none when the
    // depth's near sites answer for all); a fresh build then equals one kept up to date since.
    bool riflessiFatti = pochiSiti;
    // The first two straight initial records of every site, kept up to date as records are
    // added and sites renumbered.
    std::vector<std::array<int, 2>>& rette = retteContatti;
    auto segnaRetta = [&](int k) __attribute__((always_inline)) {
        const Bisettrice& r = bisettrici[k];
        if (r.tipo != CURVA_RETTA || r.distanzaInizio != 0) return;
        for (int s : {r.sitoA, r.sitoB}) {
            if (s < 0 || s >= static_cast<int>(rette.size())) continue;
            std::array<int, 2>& q = rette[static_cast<size_t>(s)];
            if (q[0] == k || q[1] == k) continue;
            if (q[0] < 0) q[0] = k;
            else if (q[1] < 0) q[1] = k;
        }
    };
    rette.assign(siti.GetSize(), {-1, -1});
    // The side tests' directions by site, forgotten at every cut (sites change and move up).
    detail::DirezioniSiti& direzioni = direzioniContatti;
    direzioni.Svuota();
    RicercaCandidati& principale = ricercaCandidati;
    principale.indice = &indice.Propria();
    principale.riflessi = &riflessi.Propria();
    principale.direzioni = &direzioni;
    for (int i = 0; i <= ultima; ++i) segnaRetta(i);
    // The records' index by site is first read at a contact's new-place test (5.6); nothing before
    // the first one changes records or sites, so it is built there as it would be here.
    bool indiceRecord = false;
    // (The plain search scans the records for it: there it stays last.)
    const bool nuovoPostoPrima = !ricercaCompleta && !pochiSiti;
    // Off on every way out: the propagation adds records the index does not follow.
    struct FermaIndice
    {
        CVoronoi* v;
        ~FermaIndice() { v->FermaIndiceRecord(); }
    } fermaIndice{this};
    auto straordinari = [&](int f, int* trovati) {
        int conta = 0;
        for (int k : rette[static_cast<size_t>(f)])
            if (k >= 0) trovati[conta++] = k;
        return conta;
    };
    auto distanza = [](double ax, double ay, double bx, double by) { return std::hypot(ax - bx, ay - by); };

    std::vector<int> candidati;
    // The sites that blocked a passage or a disc lately, latest first (numbers, which a cut may
    // shift: a number then names another site, still a sound one to try). Not with a few sites,
    // whose searches are plain scans.
    OstacoliRecenti ostacoliPonte, ostacoliDisco;
    ostacoliPonte.fill(-1);
    ostacoliDisco.fill(-1);
    // Refilled for each examined site; kept here so that its room is reused.
    std::vector<int>& lista = listaContatti;
    lista.clear();
    // Over many sites the lists of the sites examined next are computed ahead on several threads,
    // against the sites and indexes as they stand; a contact changes them (cuts, renumbers, adds
    // to the indexes), and the lists left are dropped. A batch grows while its lists all serve.
    using Misurato = ListaAvanti::Misurato;
    ++versioneContatti;
    const bool listePrimeAttive =
        !pochiSiti && !ricercaCompleta && contattiFino < 0 && n >= sitiListePrime && parallelo::FiliMassimi() > 1;
    if (listePrimeAttive) {
        IndiceRiflessi(&riflessi);
        riflessiFatti = true;
        pezziSiti.Avvia(n);
        CalcolaListePrime(n, parallelo::FiliMassimi(), indice, riflessi);
    }
    const int fili = listePrimeAttive || pochiSiti || ricercaCompleta || n < sitiListeAvanti ? 1 : parallelo::FiliMassimi();
    std::vector<ListaAvanti>& avanti = listeAvanti;
    size_t prossimaAvanti = 0, contaAvanti = 0;
    uint64_t versioneAvanti = 0;
    int lotto = LOTTO_MINIMO;
    // The examined sites between two contacts lately (a running mean): while they are fewer than
    // corsaListeAvanti, most of a batch would be dropped, and the lists are made one at a time.
    // Whole builds start so (their contacts mostly come a few sites apart), builds to a depth not.
    int corsa = contattiFino >= 0 ? corsaListeAvanti : 0, daContatto = 0;
    for (int f = 0; f < n; ++f) {
        if (avanzamento) avanzamento->Avanza(Arrotonda(30.0 * f / n));
        if (!Esaminato(f)) continue;
        size_t pos = 0;
        // The candidates measured ahead, while no contact has changed the sites.
        auto riempi = [&](int dopo) __attribute__((always_inline)) {
            if (listePrimeAttive && ListaDaPrima(f, n, riflessi, lista)) {
                pos = static_cast<size_t>(std::upper_bound(lista.begin(), lista.end(), dopo) - lista.begin());
                return;
            }
            bool vicini = false;
            if (!riflessiFatti) {
                // What Candidati answers first for such a site, without the concave-arc index.
                const int t = TipoSito(Elemento(f));
                vicini = !ricercaCompleta && contattiFino >= 0 && (t == SITO_PUNTO || t == SITO_ARCO) &&
                         CandidatiVicini(principale, f, n, &indice, lista);
                if (!vicini) {
                    IndiceRiflessi(&riflessi);
                    riflessiFatti = true;
                }
            }
            if (!vicini) Candidati(principale, f, n, &indice, pochiSiti ? nullptr : &riflessi, lista);
            pos = static_cast<size_t>(std::upper_bound(lista.begin(), lista.end(), dopo) - lista.begin());
        };
        bool valide = false;
        if (fili > 1) {
            ++daContatto;
            valide = versioneAvanti == versioneContatti && prossimaAvanti < contaAvanti && avanti[prossimaAvanti].f == f;
        }
        if (valide || (fili > 1 && corsa >= corsaListeAvanti)) {
            if (!valide) {
                // Larger batches while they serve whole.
                if (versioneAvanti == versioneContatti) lotto = std::min(2 * lotto, LOTTO_MASSIMO);
                else if (versioneAvanti != 0) lotto = std::max(lotto / 2, LOTTO_MINIMO);
                contaAvanti = CalcolaListeAvanti(f, n, lotto, fili, indice, riflessi, riflessiFatti);
                prossimaAvanti = 0;
                versioneAvanti = versioneContatti;
            }
            ++statisticheAvanti.usate;
            ListaAvanti& a = avanti[prossimaAvanti++];
            if (!a.sulChiamante) {
                lista.swap(a.lista);
                valide = true;
            } else {
                valide = false;
            }
        }
        if (!valide) riempi(-1);
        while (pos < lista.size()) {
            Misurato misura;
            if (!ProveSoloSiti(direzioni, f, lista[pos++], n, pochiSiti, misura)) continue;
            int c = misura.c;
            if (!pochiSiti && CoppiaSegnata(f, c)) continue;
            const int tf = TipoSito(Elemento(f)), tc = TipoSito(Elemento(c));
            const double mx = (misura.x1 + misura.x2) / 2, my = (misura.y1 + misura.y2) / 2;
            const double D = misura.D, r = D / 2;

            // 5.4 free passage. It and the empty circle fail when any one site blocks them, so the
            // sites that blocked lately are tried first (before the joint tests: they stop most far
            // candidates at less cost), as the next candidates of a site mostly meet them again.
            auto attraversa = [&](const ElementoGeometrico& ponte, int s) {
                if (s < 0 || s == f || s == c || s >= nTutti) return false;
                double x = mx, y = my;
                if (IntersecaElementi(&x, &y, ponte, Elemento(s), 1, TOLLERANZA_GEOMETRICA) == INTERSEZIONE_NESSUNA)
                    return false;
                // Touching the ends of the passage is not crossing it.
                return !(VicinoContatto(x - ponte.x1, y - ponte.y1, TOLLERANZA_GEOMETRICA) ||
                         VicinoContatto(x - ponte.x2, y - ponte.y2, TOLLERANZA_GEOMETRICA));
            };
            // The passage is built only when a recent blocker can be tried (none yet is -1).
            if (!pochiSiti && std::any_of(ostacoliPonte.begin(), ostacoliPonte.end(),
                                          [&](int s) { return s >= 0 && s != f && s != c && s < nTutti; })) {
                const ElementoGeometrico ponte = ElementoSegmento(misura.x1, misura.y1, misura.x2, misura.y2);
                if (RecenteOstacolo(ostacoliPonte, [&](int s) { return attraversa(ponte, s); })) continue;
            }
            LatoContatto F{f, SitoPrecedente(f), SitoSeguente(f), f, f};
            LatoContatto C{c, SitoPrecedente(c), SitoSeguente(c), c, c};
            F.punto = tf == SITO_PUNTO;
            C.punto = tc == SITO_PUNTO;
            // 5.2 and 5.3: the joint the contact lies at, on each side.
            auto latoSito = [&](LatoContatto& L, bool primo) {
                const GeometriaEnte& e = Elemento(L.sito);
                const int t = TipoSito(e);
                if (t == SITO_PUNTO) {
                    int rette[2];
                    const int conta = straordinari(L.sito, rette);
                    if (primo && conta == 2) {
                        auto chiusa = [&](int k) {
                            const double d = bisettrici[k].distanzaFine;
                            return d > 0 && d < distanzaMassima;
                        };
                        if (chiusa(rette[0]) && chiusa(rette[1])) return false;
                    }
                    const GeometriaEnte &ep = Elemento(L.precedente), &es = Elemento(L.seguente);
                    const int S = detail::SettoreLati(ep, direzioni.Normali(L.precedente, ep)[0], es,
                                                      direzioni.Normali(L.seguente, es)[1], mx, my);
                    if (S == 0) return false;
                    if (S == 1) {
                        L.fine = true;
                        L.sinistro = L.precedente;
                    } else if (S == 2) {
                        L.inizio = true;
                        L.destro = L.seguente;
                    } else if (S == 4) {
                        int presi = 0;
                        for (int q = 0; q < conta; ++q) {
                            const int k = rette[q];
                            Bisettrice& b = bisettrici[k];
                            SalvaBisettrice(k);
                            const bool mosso = AggiornaElemento(k, 0.001);
                            const double px = b.puntoCorrente[0], py = b.puntoCorrente[1];
                            RipristinaBisettrice(k);
                            if (!mosso) continue;
                            const bool verso = distanza(px, py, mx, my) < distanza(b.inizio[0], b.inizio[1], mx, my);
                            const bool aperta = b.distanzaFine < 0 || b.distanzaFine > distanzaMassima;
                            if (!verso || (primo && !aperta)) continue;
                            if (primo ? presi == 0 : presi == 1) {
                                L.fine = true;
                                L.sinistro = L.precedente;
                            } else {
                                L.inizio = true;
                                L.destro = L.seguente;
                            }
                            ++presi;
                        }
                        if (!L.fine && !L.inizio) return false;
                    }
                } else if (t == SITO_ARCO) {
                    const std::array<detail::DirezioneLato, 2> angoli = direzioni.Angoli(L.sito, e);
                    const int R = detail::RegioneLati(e, angoli[0], angoli[1], mx, my);
                    if (R == 0) return false;
                    const bool esterno = Contorno(L.sito) == 0;
                    if (R == 1) (esterno ? L.fine : L.inizio) = true;
                    if (R == 2) (esterno ? L.inizio : L.fine) = true;
                }
                return true;
            };
            if (!latoSito(F, true) || !latoSito(C, false)) continue;
            // 5.6 asked here, before the searches of 5.4 and 5.5, where the records are indexed: a
            // contact made already from its other site passes those at their full cost, and every
            // test reads only (its answer is the same in either order).
            if (nuovoPostoPrima) {
                if (!indiceRecord) {
                    AvviaIndiceRecord();
                    indiceRecord = true;
                }
                if (PuntoDiRecord(mx, my)) continue;
            }
            const ElementoGeometrico ponte = ElementoSegmento(misura.x1, misura.y1, misura.x2, misura.y2);
            bool libero = true;
            indice.CercaSegmento(ponte.x1, ponte.y1, ponte.x2, ponte.y2, [&](int s) {
                if (!attraversa(ponte, s)) return true;
                RicordaOstacolo(ostacoliPonte, s);
                libero = false;
                return false;
            });
            if (!libero) continue;

            // 5.5 empty circle.
            const ElementoGeometrico centro = ElementoPunto(mx, my);
            auto dentro = [&](int s) {
                if (s < 0 || s == f || s == c || s >= n) return false;
                ElementoGeometrico w1, w2;
                const double ds = DistanzaElementi(centro, Elemento(s), &w1, &w2, 0, TOLLERANZA_GEOMETRICA);
                return (w2.tipo & 7) == POSIZIONE_DENTRO && std::fabs(ds) < r - 0.0001;
            };
            if (!pochiSiti && RecenteOstacolo(ostacoliDisco, dentro)) continue;
            bool vuoto = true;
            indice.CercaDisco(mx, my, r, [&](int s) {
                if (!dentro(s)) return true;
                RicordaOstacolo(ostacoliDisco, s);
                vuoto = false;
                return false;
            });
            if (!vuoto) continue;
            // 5.6 a new place.
            if (!nuovoPostoPrima) {
                if (!indiceRecord) {
                    AvviaIndiceRecord();
                    indiceRecord = true;
                }
                if (PuntoDiRecord(mx, my)) continue;
            }

            // 5.7 and 5.8: cutting at the feet and renumbering.
            direzioni.Svuota();
            ++versioneContatti;
            if (fili > 1) {
                corsa = (3 * corsa + daContatto) / 4;
                daContatto = 0;
            }
            ElementoGeometrico P = ElementoPunto(mx, my);
            int fCorrente = f, cCorrente = c;
            std::vector<int> toccati;
            auto rinumera = [&](int s, int posto) {
                auto su = [&](int& i, bool ancheUguale) {
                    if (i > s || (ancheUguale && i == s)) ++i;
                };
                for (LatoContatto* L : {&F, &C}) {
                    su(L->sinistro, false);
                    su(L->destro, true);
                    su(L->precedente, true);
                    if (L->punto ? L->seguente > s + 1 : L->seguente > s) ++L->seguente;
                }
                su(F.sito, false);
                su(C.sito, false);
                su(fCorrente, false);
                su(cCorrente, false);
                RinumeraDopoTaglio(s, posto, toccati);
                if (listePrimeAttive) pezziSiti.Taglio(pezziSiti.Sito(s));
            };
            auto taglia = [&](LatoContatto& L) -> bool {
                if (L.fine || L.inizio) return true;
                const int s = L.sito;
                CEnte* e = siti[s];
                const int t = TipoSito(e->geometria);
                ElementoGeometrico piede = P;
                if (t == SITO_SEGMENTO) {
                    if (ProiettaPunto(&piede, e->geometria, true) != POSIZIONE_DENTRO) return true;
                    P = piede;
                    const double fx = piede.xc, fy = piede.yc;
                    if (distanza(fx, fy, e->geometria.x1, e->geometria.y1) < VORONOI_TOLLERANZA) {
                        L.fine = L.fineDaPiede = true;
                        L.sinistro = L.precedente;
                        return true;
                    }
                    if (distanza(fx, fy, e->geometria.x2, e->geometria.y2) < VORONOI_TOLLERANZA) {
                        L.inizio = L.inizioDaPiede = true;
                        L.destro = L.seguente;
                        return true;
                    }
                    CSegmento* prima = new CSegmento(e->geometria.x1, e->geometria.y1, 0, fx, fy, 0);
                    prima->marca = e->marca;
                    prima->geometria.flag = e->geometria.flag;
                    propri.push_back(prima);
                    e->geometria.x1 = fx;
                    e->geometria.y1 = fy;
                    e->Ricalcola();
                    siti.InsertAt(s, prima);
                    InserisciIdSito(s);
                } else if (t == SITO_ARCO) {
                    if (ProiettaPunto(&piede, e->geometria, true) != POSIZIONE_DENTRO) return true;
                    P = piede;
                    const double th = NormalizzaAngolo(std::atan2(piede.yc - e->geometria.yc, piede.xc - e->geometria.xc));
                    CEnte* copia = e->Clona();
                    if (!copia) return false;
                    if (e->geometria.raggio >= 0) {
                        e->geometria.angolo2 = th;
                        copia->geometria.angolo1 = th;
                    } else {
                        e->geometria.angolo1 = th;
                        copia->geometria.angolo2 = th;
                    }
                    e->Ricalcola();
                    copia->Ricalcola();
                    copia->marca = e->marca;
                    propri.push_back(copia);
                    siti.InsertAt(s + 1, copia);
                    InserisciIdSito(s + 1);
                } else if (t == SITO_PUNTO) {
                    const double th =
                        NormalizzaAngolo(std::atan2(P.yc - e->geometria.yc, P.xc - e->geometria.xc));
                    CPunto* nuovo = new CPunto(e->geometria.xc, e->geometria.yc, 0);
                    nuovo->geometria.raggio = e->geometria.raggio;
                    nuovo->geometria.angolo1 = th;
                    nuovo->geometria.angolo2 = e->geometria.angolo2;
                    nuovo->geometria.flag = e->geometria.flag;
                    nuovo->marca = e->marca;
                    e->geometria.angolo2 = th;
                    propri.push_back(nuovo);
                    siti.InsertAt(s, nuovo);
                    InserisciIdSito(s);
                } else {
                    return true;
                }
                ++n;
                ++nTutti;
                const int posto = t == SITO_ARCO ? s + 1 : s;
                rinumera(s, posto);
                ViciniDopoInserimento(posto, t == SITO_ARCO ? s : s + 1);
                indice.Inserisci(posto, siti[posto]->Estensione());
                // The arc zones follow the arcs by their order, which only a new arc changes.
                if (t == SITO_ARCO && !pochiSiti && riflessiFatti) IndiceRiflessi(&riflessi);
                if (t != SITO_PUNTO) {
                    const ElementoGeometrico piedePunto = ElementoPunto(P.xc, P.yc);
                    if (AggiungiBisettrice(s, Elemento(s), s + 1, piedePunto, 0, 0, 0, -1) != 2) return false;
                    Bisettrice& b = bisettrici[ultima];
                    b.fine[0] = mx;
                    b.fine[1] = my;
                    b.distanzaFine = r;
                    IndicizzaPunti(ultima);
                }
                // Records keep their kind and start, so only the two sites now at s and s+1 gain
                // other lists (from the records on the cut site, in record order); the rest move up.
                rette.insert(rette.begin() + s, {-1, -1});
                rette[static_cast<size_t>(s)] = rette[static_cast<size_t>(s) + 1] = {-1, -1};
                rette.resize(static_cast<size_t>(siti.GetSize()), {-1, -1});
                for (int i : toccati) segnaRetta(i);
                if (t != SITO_PUNTO) segnaRetta(ultima);
                return true;
            };
            if (!taglia(F) || !taglia(C)) return false;

            // 5.9 joint correction.
            for (LatoContatto* L : {&F, &C}) {
                const bool esterno = Contorno(L->sito) == 0;
                if (esterno) {
                    if (L->fine && !L->fineDaPiede && TipoSito(Elemento(L->destro)) != SITO_PUNTO)
                        L->destro = L->seguente;
                    if (L->inizio && !L->inizioDaPiede && TipoSito(Elemento(L->sinistro)) != SITO_PUNTO)
                        L->sinistro = L->precedente;
                } else {
                    if (L->fine && !L->fineDaPiede && TipoSito(Elemento(L->sinistro)) != SITO_PUNTO)
                        L->sinistro = L->precedente;
                    if (L->inizio && !L->inizioDaPiede && TipoSito(Elemento(L->destro)) != SITO_PUNTO)
                        L->destro = L->seguente;
                }
            }

            // 5.10 the ring neighbours of the two new vertices.
            int q1 = -1, q2 = -1, q3 = -1, q4 = -1, colpi = 0;
            auto vicino = [&](int i) {
                AttualizzaSiti(i);
                const Bisettrice& b = bisettrici[i];
                if (b.distanzaFine >= 0) return;
                if (b.sitoA == C.destro) q1 = i, ++colpi;
                if (b.sitoB == F.sinistro) q2 = i, ++colpi;
                if (b.sitoA == F.destro) q3 = i, ++colpi;
                if (b.sitoB == C.sinistro) q4 = i, ++colpi;
            };
            const detail::ListaBreve* liste[4] = {RecordSuSito(C.destro, true), RecordSuSito(F.sinistro, false),
                                                RecordSuSito(F.destro, true), RecordSuSito(C.sinistro, false)};
            if (liste[0] && liste[1] && liste[2] && liste[3]) {
                // Only the records on these sides can count, in record order as the scan meets them.
                candidati.clear();
                for (const detail::ListaBreve* l : liste) candidati.insert(candidati.end(), l->begin(), l->end());
                std::sort(candidati.begin(), candidati.end());
                candidati.erase(std::unique(candidati.begin(), candidati.end()), candidati.end());
                for (size_t j = 0; j < candidati.size() && colpi < 4; ++j) vicino(candidati[j]);
            } else {
                for (int i = 0; i <= ultima && colpi < 4; ++i) vicino(i);
            }
            if (colpi < 4 || q1 < 0 || q2 < 0 || q3 < 0 || q4 < 0) {
                f = fCorrente;
                break;
            }

            // 5.11 the two contact vertices: each new straight record goes into the ring between two.
            const auto inserisciTra = [&](int indietro, int avanti) {
                Bisettrice& b = bisettrici[ultima];
                segnaRetta(ultima);
                std::memcpy(b.puntoPrecedente, b.puntoCorrente, sizeof b.puntoCorrente);
                b.indietro = indietro;
                b.avanti = avanti;
                bisettrici[indietro].avanti = ultima;
                bisettrici[avanti].indietro = ultima;
            };
            int esito = AggiungiBisettrice(F.sinistro, Elemento(F.sinistro), C.destro, Elemento(C.destro), mx, my, r, -1);
            if (esito == 1) return false;
            if (esito == 2) inserisciTra(q2, q1);
            if (F.fine) ChiudiSuSitoA(F.sinistro, mx, my, r, ultima);
            if (C.fine) ChiudiSuSitoB(C.destro, mx, my, r, ultima);
            esito = AggiungiBisettrice(C.sinistro, Elemento(C.sinistro), F.destro, Elemento(F.destro), mx, my, r, ultima);
            if (esito == 1) return false;
            if (esito == 2) inserisciTra(q4, q3);
            if (F.inizio) ChiudiSuSitoB(F.destro, mx, my, r, ultima);
            if (C.inizio) ChiudiSuSitoA(C.sinistro, mx, my, r, ultima);
            CSegmento* tratto = new CSegmento(ponte.x1, ponte.y1, 0, ponte.x2, ponte.y2, 0);
            tratto->marca = INT_MIN + nTutti;
            siti.Add(tratto);
            idSiti.push_back(-1);
            // A contour of its own: its own neighbour.
            giroSito.push_back(-1);
            indice.Aggiungi(siti, nTutti);
            ++nTutti;
            f = fCorrente;
            c = cCorrente;
            riempi(c);
        }
    }
    for (int i = nTutti - 1; i >= n; --i) {
        delete siti[i];
        siti.RemoveAt(i);
        idSiti.erase(idSiti.begin() + i);
    }
    AggiornaVicini();
    return true;
}

namespace
{
constexpr double MARGINE_CONTATTI = 0.01;

// Where a contact with a site of the given arc's element can leave an arc whose region side is
// concave with a disc wider than the arc's circle: past the centre, and only a little past it
// (the side test wants the disc's centre within 0.001 of both radii through the arc's ends).
// False when the arc is too long to bound.
bool ZonaRiflessa(const ElementoGeometrico& g, double* a0, double* a1, double* rmin, double* rmax)
{
    if (g.raggio < 0) return false;
    const double S = DifferenzaAngoloAntiorario(g.angolo1, g.angolo2);
    const double R = std::fabs(g.raggio);
    const double seno = std::sin(std::min(S / 2, PI_GRECO - S));
    *a0 = g.angolo1 + PI_GRECO - 0.01;
    *a1 = g.angolo1 + S + PI_GRECO + 0.01;
    *rmin = R - 4 * MARGINE_CONTATTI;
    *rmax = seno > 1e-6 ? R + 2 * (0.001 / seno + MARGINE_CONTATTI) + 4 * MARGINE_CONTATTI : 1e300;
    return true;
}

} // namespace

// The directions a point's windows span (a0 to a1, a1 - a0 at most a turn); false for every
// direction.
bool CVoronoi::FinestrePunto(int f, double* a0p, double* a1p) const
{
    const GeometriaEnte& e = Elemento(f);
    const double cx = e.xc, cy = e.yc;
    double& a0 = *a0p;
    double& a1 = *a1p;
    const int pf = SitoPrecedente(f), nf = SitoSeguente(f);
    double tFine, tInizio;
    const GeometriaEnte &gp = Elemento(pf), &gn = Elemento(nf);
    const bool vicinoPunto = pf != f && nf != f && (TipoSito(gp) == SITO_PUNTO || TipoSito(gn) == SITO_PUNTO);
    // Next to a point at the same place (a corner cut at a contact): the side test draws that
    // point's line (its first angle before f, its second after f) as it draws a joint's normal,
    // so the same sector holds, while it is far enough from flat or straight back that the
    // lines' widths reach no farther off it than a joint's do.
    double nInizio = 0, nFine = 0;
    bool settore = false;
    if (vicinoPunto) {
        settore = true;
        if (TipoSito(gp) == SITO_PUNTO)
            settore = gp.x2 == cx && gp.y2 == cy && !(gp.raggio > 0) && std::isfinite(gp.angolo1), nFine = gp.angolo1;
        else if (siti[pf]->AngoloTangente(1.0, tFine))
            nFine = tFine + MEZZO_PI;
        else
            settore = false;
        if (!settore) {
        } else if (TipoSito(gn) == SITO_PUNTO)
            settore = gn.x1 == cx && gn.y1 == cy && !(gn.raggio > 0) && std::isfinite(gn.angolo2), nInizio = gn.angolo2;
        else if (siti[nf]->AngoloTangente(0.0, tInizio))
            nInizio = tInizio + MEZZO_PI;
        else
            settore = false;
        if (settore) {
            const double w = DifferenzaAngoloAntiorario(NormalizzaAngolo(nInizio), NormalizzaAngolo(nFine));
            settore = w >= 0.04 && w <= PI_GRECO - 0.04;
        }
    }
    if (settore) {
        a0 = NormalizzaAngolo(nInizio) - 0.01;
        a1 = a0 + DifferenzaAngoloAntiorario(NormalizzaAngolo(nInizio), NormalizzaAngolo(nFine)) + 0.02;
    } else if (vicinoPunto || pf == f || nf == f || !siti[pf]->AngoloTangente(1.0, tFine) ||
               !siti[nf]->AngoloTangente(0.0, tInizio)) {
        // Next to a point (a corner cut at a contact): every direction.
        a0 = 0;
        a1 = DUE_PI;
        return false;
    } else {
        // Outside the sector widened by 0.01 the corner's side test lets through only contacts
        // nearer than 0.2.
        a0 = NormalizzaAngolo(tInizio + MEZZO_PI) - 0.01;
        a1 = a0 + DifferenzaAngoloAntiorario(NormalizzaAngolo(tInizio + MEZZO_PI), NormalizzaAngolo(tFine + MEZZO_PI)) + 0.02;
    }
    return true;
}

// The sites a contact from f can reach. A contact's disc is tangent to f where the contact leaves
// it and holds no other site deeper than 0.0001 (the chain of sites from any point inside the
// disc reaches one whose nearest point is inside it). Any point Q of a site bounds the discs: one
// leaving f within a window of directions and wider than a bound given by Q holds Q, so each
// window is searched only as far as its smallest bound. From an arc the Q are the hits of a ray
// per window; from a point, the sites its windows meet (CandidatiDaPunto). Arcs whose region side
// is concave leave the argument when the disc is wider than their circle (it holds their own
// ends); those discs reach only a little past the centre, which is searched apart.
void CVoronoi::Candidati(RicercaCandidati& rc, int f, int n, detail::IndiceSiti* indice, detail::IndiceSiti* riflessi,
                         std::vector<int>& lista)
{
    lista.clear();
    auto tutti = [&]() {
        lista.reserve(static_cast<size_t>(n));
        for (int c = 0; c < n; ++c) lista.push_back(c);
    };
    const GeometriaEnte& e = Elemento(f);
    const int tipo = TipoSito(e);
    if (ricercaCompleta || !riflessi || (tipo != SITO_PUNTO && tipo != SITO_ARCO)) {
        tutti();
        return;
    }
    if (contattiFino >= 0 && CandidatiVicini(rc, f, n, indice, lista)) return;
    const double margine = MARGINE_CONTATTI;
    const double limiteRegione = 2 * distanzaMassima + 1;
    // Candidates farther than twice the depth would give contacts beyond it.
    const double limite = contattiFino >= 0 ? std::min(limiteRegione, 2 * contattiFino + 1) : limiteRegione;
    auto aggiungi = [&](int s) {
        if (s < n && s != f) lista.push_back(s);
    };
    double cx = e.xc, cy = e.yc, R = 0, a0, a1;
    bool concavo = false;
    if (tipo == SITO_PUNTO) {
        FinestrePunto(f, &a0, &a1);
        indice->Cerca(*rc.indice, cx - 0.25, cy - 0.25, cx + 0.25, cy + 0.25, aggiungi);
    } else {
        R = std::fabs(e.raggio);
        concavo = e.raggio >= 0;
        a0 = e.angolo1;
        a1 = a0 + DifferenzaAngoloAntiorario(e.angolo1, e.angolo2);
        if (concavo) {
            double z0 = 0, z1 = 0, r0 = 0, r1 = 1e300;
            ZonaRiflessa(e, &z0, &z1, &r0, &r1);
            // Within the depth of the arc, within that of the circle.
            if (contattiFino >= 0) r1 = std::min(r1, R + limite);
            if (r1 > limiteRegione) {
                tutti();
                return;
            }
            indice->CercaSettore(*rc.indice, cx, cy, z0, z1, r0, r1, margine, aggiungi);
        }
    }
    // The point of f at angle t and the normal into the region there.
    auto origine = [&](double t, double* ox, double* oy, double* ux, double* uy) {
        const double ct = std::cos(t), st = std::sin(t);
        *ox = cx, *oy = cy, *ux = ct, *uy = st;
        if (tipo == SITO_ARCO) {
            *ox = cx + R * ct;
            *oy = cy + R * st;
            if (concavo) *ux = -ct, *uy = -st;
        }
    };
    std::vector<std::pair<double, double>>& ostacoli = rc.ostacoli;
    ostacoli.clear();
    // A window's ray: its hit, any point of a site, is an obstacle for every window.
    auto raggio = [&](double ox, double oy, double ux, double uy, double lunghezza) {
        const ElementoGeometrico r = ElementoSegmento(ox, oy, ox + lunghezza * ux, oy + lunghezza * uy);
        // Sites clearly off the ray (a margin well above the crossing's tolerance) are passed
        // over without the general crossing.
        const double fuori = 100 * TOLLERANZA_GEOMETRICA + 1e-9 * (std::fabs(ox) + std::fabs(oy) + lunghezza);
        // Two of a site's points at once: the conditions (left of the ray, right of it, before it,
        // past it) both meet, as bits.
        typedef double CoppiaPunti __attribute__((vector_size(16)));
        const CoppiaPunti oxx = {ox, ox}, oyy = {oy, oy}, uxx = {ux, ux}, uyy = {uy, uy};
        const CoppiaPunti sopra = {fuori, fuori}, sotto = {-fuori, -fuori}, oltre = {lunghezza + fuori, lunghezza + fuori};
        auto fuoriEntrambi = [&](CoppiaPunti xs, CoppiaPunti ys) {
            const CoppiaPunti dx = xs - oxx, dy = ys - oyy;
            const CoppiaPunti lato = uxx * dy - uyy * dx, lungo = uxx * dx + uyy * dy;
            const auto sinistra = lato > sopra, destra = lato < sotto, prima = lungo < sotto, dopo = lungo > oltre;
            return ((sinistra[0] & sinistra[1]) != 0) | ((destra[0] & destra[1]) != 0) << 1 |
                   ((prima[0] & prima[1]) != 0) << 2 | ((dopo[0] & dopo[1]) != 0) << 3;
        };
        const double h = indice->PrimoColpo(*rc.indice, ox, oy, ux, uy, lunghezza, [&](int s) {
            if (s == f || s >= n) return -1.0;
            const GeometriaEnte& g = Elemento(s);
            // A segment's ends, or the four corners of another site's extents, all on one side.
            // (The kind read as TipoSito reads it.)
            if ((g.tipo & 0xFFFF) == ELEMENTO_SEGMENTO) {
                if (fuoriEntrambi(CoppiaPunti{g.x1, g.x2}, CoppiaPunti{g.y1, g.y2})) return -1.0;
            } else if (fuoriEntrambi(CoppiaPunti{g.xmin, g.xmax}, CoppiaPunti{g.ymin, g.ymin}) &
                       fuoriEntrambi(CoppiaPunti{g.xmin, g.xmax}, CoppiaPunti{g.ymax, g.ymax})) {
                return -1.0;
            }
            if (detail::PassaFuori(g, ox, oy, ux, uy, lunghezza, fuori)) return -1.0;
            double x = ox, y = oy;
            if (IntersecaElementi(&x, &y, r, Elemento(s), 1, TOLLERANZA_GEOMETRICA) == INTERSEZIONE_NESSUNA)
                return -1.0;
            const double d = std::hypot(x - ox, y - oy);
            return d < 1e-6 ? -1.0 : d;
        });
        if (h > 0) ostacoli.emplace_back(ox + h * ux, oy + h * uy);
        return h;
    };
    const int finestre = std::max(1, static_cast<int>(std::ceil((a1 - a0) / 0.06)));
    const double meta = (a1 - a0) / finestre / 2;
    if (tipo == SITO_PUNTO) {
        CandidatiDaPunto(rc, f, n, indice, riflessi, lista, a0, meta, finestre, limite);
        return;
    }
    // Each window's point of f and normal, as both passes compute them.
    rc.finestre.resize(static_cast<size_t>(finestre));
    std::array<double, 4>* const direzioni = rc.finestre.data();
    for (int k = 0; k < finestre; ++k) {
        const double t = a0 + (2 * k + 1) * meta;
        double ox, oy, ux, uy;
        origine(t, &ox, &oy, &ux, &uy);
        direzioni[k] = {ox, oy, ux, uy};
        raggio(ox, oy, ux, uy, limite);
    }
    // The windows' pieces overlap: a site met by one is not met again (the list is sorted and made
    // unique below).
    indice->NuovaRicerca(*rc.indice);
    const double cosMeta = std::cos(meta), sinMeta = std::sin(meta), Rm = R - margine;
    for (int k = 0; k < finestre; ++k) {
        const double t = a0 + (2 * k + 1) * meta;
        const double ox = direzioni[k][0], oy = direzioni[k][1], ux = direzioni[k][2], uy = direzioni[k][3];
        // The radial direction at the window's middle (the normal, or its opposite on a concave arc).
        const double vx = concavo ? -ux : ux, vy = concavo ? -uy : uy;
        double T = limite;
        // A disc of diameter D tangent to f's circle at angle a holds Q = c + q, |q| = rho, at
        // least the margin deep when, with g = rho cos(angle between q and a):
        // outside the circle (convex) D > (|q|^2 - 2 R g + R^2 - m^2) / (g - R - m), growing as
        // g falls; inside it (concave) D > 2 R - ((R - m)^2 - rho^2) / (R - m - g), growing as g
        // falls when rho < R - m, as g rises when not. Over the window g lies between its values
        // at the angles nearest and farthest from q's.
        for (const auto& [qx, qy] : ostacoli) {
            const double dx = qx - ox, dy = qy - oy, lungoRaggio = dx * ux + dy * uy;
            if (lungoRaggio - margine <= 0 || lungoRaggio >= T) continue;
            const double px = qx - cx, py = qy - cy, rho = std::hypot(px, py);
            const double lungo = px * vx + py * vy, lato = std::fabs(px * vy - py * vx);
            // Past half a turn from q the farthest angle is q's opposite.
            double gBasso = lungo * cosMeta - lato * sinMeta;
            if (gBasso < -rho || (lungo < 0 && lato * cosMeta <= -lungo * sinMeta)) gBasso = -rho;
            double b;
            if (!concavo) {
                const double den = gBasso - R - margine;
                if (!(den > 0)) continue;
                b = ((rho - R) * (rho - R) + 2 * R * (rho - gBasso) - margine * margine) / den;
            } else {
                const double num = (Rm - rho) * (Rm + rho);
                double g = gBasso;
                if (num < 0) g = lungo > 0 && lato * cosMeta <= lungo * sinMeta ? rho : lungo * cosMeta + lato * sinMeta;
                const double den = Rm - g;
                if (!(den > 0)) continue;
                b = 2 * R - num / den;
            }
            T = std::min(T, b * (1 + 1e-9) + 1e-9);
        }
        T += margine;
        const double b0 = t - meta - 1e-6, b1 = t + meta + 1e-6;
        if (!concavo) {
            indice->CercaSettore(*rc.indice, cx, cy, b0, b1, R - margine, R + T, margine, aggiungi, false);
        } else {
            indice->CercaSettore(*rc.indice, cx, cy, b0, b1, R - T, R + margine, margine, aggiungi, false);
            if (T > R)
                indice->CercaSettore(*rc.indice, cx, cy, b0 + PI_GRECO, b1 + PI_GRECO, 0, T - R, margine, aggiungi, false);
        }
    }
    if (rc.grezza) OrdinaSiti(rc, n, lista);
    else CandidatiRiflessi(rc, f, n, riflessi, lista);
}

// From a point f the sites its windows' sectors meet, nearest first, are their own obstacles: a
// point of each (a segment's nearest to f, an arc's ends, a point) bounds the windows, as the
// rays' hits did, and the sectors are searched ring by ring as far as the bounds so far. Sites met
// before a bound came down only lengthen the list, which the obstacles then filter.
void CVoronoi::CandidatiDaPunto(RicercaCandidati& rc, int f, int n, detail::IndiceSiti* indice, detail::IndiceSiti* riflessi,
                                std::vector<int>& lista, double a0, double meta, int finestre, double limite)
{
    const double margine = MARGINE_CONTATTI;
    const GeometriaEnte& e = Elemento(f);
    const double cx = e.xc, cy = e.yc;
    // The windows' normals and bounds, and where each begins as an angle-like value growing from
    // a0 (of the direction only, cheaper than the angle).
    std::vector<double>& v = rc.finestrePunto;
    v.resize(6 * static_cast<size_t>(finestre) + 3);
    double* const ux = v.data();
    double* const uy = ux + finestre;
    double* const T = uy + finestre;
    double* const inizi = T + finestre;
    double* const bordiX = inizi + finestre + 1;
    double* const bordiY = bordiX + finestre + 1;
    auto quasiAngolo = [](double x, double y) {
        const double s = std::fabs(x) + std::fabs(y);
        if (!(s > 0)) return 0.0;
        return y >= 0 ? 1 - x / s : 3 + x / s;
    };
    const double base = quasiAngolo(std::cos(a0), std::sin(a0));
    auto daA0 = [&](double x, double y) {
        const double q = quasiAngolo(x, y) - base;
        return q < 0 ? q + 4 : q;
    };
    // The normals and the windows' edges turned one window at a time (a rounding off by far less
    // than the margin covers).
    const double cosPasso = std::cos(2 * meta), sinPasso = std::sin(2 * meta);
    const double cosMeta = std::cos(meta), sinMeta = std::sin(meta);
    double ex = std::cos(a0), ey = std::sin(a0);
    for (int k = 0; k <= finestre; ++k) {
        inizi[k] = k == 0 ? 0.0 : std::max(inizi[k - 1], daA0(ex, ey));
        bordiX[k] = ex, bordiY[k] = ey;
        if (k == finestre) break;
        ux[k] = ex * cosMeta - ey * sinMeta;
        uy[k] = ex * sinMeta + ey * cosMeta;
        T[k] = limite;
        const double x = ex * cosPasso - ey * sinPasso;
        ey = ex * sinPasso + ey * cosPasso;
        ex = x;
    }
    std::vector<std::pair<double, double>>& ostacoli = rc.ostacoli;
    ostacoli.clear();
    // A contact's diameter runs from f to the candidate's nearest point, within some window:
    // a site whose extents miss the windows' sector (under half a turn: two half-planes), widened
    // by the margin, gives none, though it bounds the windows.
    const bool cuneo = finestre * 2 * meta < PI_GRECO - 0.01;
    const double ax = bordiX[0], ay = bordiY[0], zx = bordiX[finestre], zy = bordiY[finestre];
    // A disc of diameter D leaving f within 'meta' of a window's normal u holds Q = f + q more than
    // the margin deep when D exceeds (|q|^2 + m^2) / (q.u cos(meta) - |q x u| sin(meta) - m). The
    // bound grows with the angle between q and u: an obstacle lowers the window it lies in, then its
    // neighbours outwards while it lowers them (any bound it leaves alone only widens the search).
    auto ostacolo = [&](double qx, double qy) {
        const double dx = qx - cx, dy = qy - cy, alto = dx * dx + dy * dy + margine * margine;
        // Behind every direction of the sector (a cone under half a turn, spanned by its edges),
        // it is outside every disc leaving f within it: it neither bounds nor covers.
        if (cuneo && dx * ax + dy * ay <= 0 && dx * zx + dy * zy <= 0) return;
        ostacoli.emplace_back(qx, qy);
        auto abbassa = [&](int k) {
            const double den = (dx * ux[k] + dy * uy[k]) * cosMeta - std::fabs(dx * uy[k] - dy * ux[k]) * sinMeta - margine;
            if (!(den > 0)) return false;
            const double b = alto / den;
            if (!(b < T[k])) return false;
            T[k] = b;
            return true;
        };
        const double q = daA0(dx, dy);
        int k0;
        if (q <= inizi[finestre])
            k0 = static_cast<int>(std::upper_bound(inizi + 1, inizi + finestre, q) - (inizi + 1));
        else
            k0 = 4 - q < q - inizi[finestre] ? 0 : finestre - 1;
        // The bound exceeds |q|: one as far as its own window's bound cannot lower that one (nor,
        // mostly, its neighbours: passing them over only widens the search).
        if (!(dx * dx + dy * dy < T[k0] * T[k0])) return;
        abbassa(k0);
        for (int k = k0 + 1; k < finestre && abbassa(k); ++k) {
        }
        for (int k = k0 - 1; k >= 0 && abbassa(k); --k) {
        }
    };
    auto fino = [&](int k) { return T[k] + margine; };
    auto nelCuneo = [&](const GeometriaEnte& g) {
        const double x0 = g.xmin - cx, y0 = g.ymin - cy, x1 = g.xmax - cx, y1 = g.ymax - cy;
        // The widened margin is at least the margin: taken only when that one is passed.
        auto largo = [&] { return margine + 1e-8 * (std::fabs(x0) + std::fabs(y0) + std::fabs(x1) + std::fabs(y1)); };
        const double lato0 = (ax >= 0 ? ax * y1 : ax * y0) - (ay >= 0 ? ay * x0 : ay * x1);
        if (lato0 < -margine && lato0 < -largo()) return false;
        const double lato1 = (zy >= 0 ? zy * x1 : zy * x0) - (zx >= 0 ? zx * y0 : zx * y1);
        return lato1 >= -margine || lato1 >= -largo();
    };
    auto visita = [&](int s, int) {
        if (s >= n || s == f) return;
        const GeometriaEnte& g = Elemento(s);
        if (!cuneo || nelCuneo(g)) lista.push_back(s);
        // The kind read as TipoSito reads it (inline: this runs for every met site). One call
        // site, so that the obstacle's code is inlined once.
        double px = g.x1, py = g.y1;
        switch (g.tipo & 0xFFFF) {
        case ELEMENTO_PUNTO: px = g.xc, py = g.yc; break;
        case ELEMENTO_SEGMENTO: {
            // Its point nearest f.
            const double vx = g.x2 - g.x1, vy = g.y2 - g.y1, l2 = vx * vx + vy * vy;
            const double t = l2 > 0 ? std::clamp(((cx - g.x1) * vx + (cy - g.y1) * vy) / l2, 0.0, 1.0) : 0.0;
            px = g.x1 + t * vx, py = g.y1 + t * vy;
            break;
        }
        case ELEMENTO_ARCO: break;
        default: return;
        }
        for (bool altro = (g.tipo & 0xFFFF) == ELEMENTO_ARCO;; altro = false) {
            ostacolo(px, py);
            if (!altro) break;
            px = g.x2, py = g.y2;
        }
    };
    indice->NuovaRicerca(*rc.indice);
    indice->CercaFinestre(*rc.indice, cx, cy, bordiX, bordiY, finestre, 2 * meta, fino, margine, visita);
    if (rc.grezza) {
        OrdinaSiti(rc, n, lista);
        return;
    }
    CandidatiRiflessi(rc, f, n, riflessi, lista);
    ScartaCandidatiCoperti(ostacoli, f, n, lista);
}

// Within the contact depth every site nearer f than twice it, when they are few: testing them
// costs less than the rays that would bound them. A contact's diameter is the shortest distance
// between its sites (concentric arcs included), so no other site can give one within the depth.
bool CVoronoi::CandidatiVicini(RicercaCandidati& rc, int f, int n, detail::IndiceSiti* indice, std::vector<int>& lista)
{
    constexpr size_t MASSIMI = 192;
    const double raggio = 2 * contattiFino + MARGINE_CONTATTI;
    const GeometriaEnte& g = Elemento(f);
    lista.clear();
    // From a point, candidates past one of its lines fail the side test: left out (still counted
    // for the list's limit).
    std::optional<detail::FuoriSettore> settore;
    if (TipoSito(g) == SITO_PUNTO) {
        const int p = SitoPrecedente(f), q = SitoSeguente(f);
        const GeometriaEnte &e1 = Elemento(p), &e2 = Elemento(q);
        settore.emplace(g, e1, rc.direzioni->Normali(p, e1)[0], e2, rc.direzioni->Normali(q, e2)[1]);
    }
    size_t vicini = 0;
    // The grid is searched once for a run of consecutive sites about f, over the run's box: it
    // meets every site that f's own search meets (the grid keeps each site's box, or the larger
    // one it had before a cut), and the test above settles each.
    auto& tenuti = rc.viciniTenuti;
    const uint32_t timbro = rc.direzioni->Timbro();
    const bool valido = tenuti.timbro == timbro && tenuti.n == n && f >= tenuti.da && f <= tenuti.a &&
                        g.xmin >= tenuti.x0 && g.ymin >= tenuti.y0 && g.xmax <= tenuti.x1 && g.ymax <= tenuti.y1;
    if (!valido) {
        constexpr int LUNGHEZZA = 12;
        double x0 = g.xmin, y0 = g.ymin, x1 = g.xmax, y1 = g.ymax;
        int a = f;
        // The run grows while its box stays within the depth's reach of f's (of a square twice that
        // reach about a point).
        for (int s = f + 1; s < n && s < f + LUNGHEZZA; ++s) {
            const GeometriaEnte& h = Elemento(s);
            const double u0 = std::min(x0, h.xmin), v0 = std::min(y0, h.ymin);
            const double u1 = std::max(x1, h.xmax), v1 = std::max(y1, h.ymax);
            if (u1 - u0 > std::max(g.xmax - g.xmin, 2 * raggio) + raggio ||
                v1 - v0 > std::max(g.ymax - g.ymin, 2 * raggio) + raggio)
                break;
            x0 = u0, y0 = v0, x1 = u1, y1 = v1;
            a = s;
        }
        tenuti.siti.clear();
        indice->Cerca(*rc.indice, x0 - raggio, y0 - raggio, x1 + raggio, y1 + raggio, [&](int s) {
            if (s >= n) return;
            const GeometriaEnte& h = Elemento(s);
            tenuti.siti.push_back({s, h.xmin, h.ymin, h.xmax, h.ymax});
        });
        tenuti.timbro = timbro;
        tenuti.n = n;
        tenuti.da = f;
        tenuti.a = a;
        tenuti.x0 = x0, tenuti.y0 = y0, tenuti.x1 = x1, tenuti.y1 = y1;
    }
    for (const auto& h : tenuti.siti) {
        if (h.s == f) continue;
        // Boxes farther apart than that, and so the sites.
        const double dx = std::max({0.0, h.xmin - g.xmax, g.xmin - h.xmax});
        const double dy = std::max({0.0, h.ymin - g.ymax, g.ymin - h.ymax});
        if (dx * dx + dy * dy > raggio * raggio) continue;
        ++vicini;
        if (settore && settore->Fuori(h.xmin, h.ymin, h.xmax, h.ymax)) continue;
        lista.push_back(h.s);
    }
    if (vicini > MASSIMI) {
        lista.clear();
        return false;
    }
    // A few runs in order, one per cell: put in order by insertion. Each site once (the search
    // meets each once).
    int* dati = lista.data();
    for (size_t i = 1, m = lista.size(); i < m; ++i) {
        const int x = dati[i];
        size_t j = i;
        for (; j > 0 && dati[j - 1] > x; --j) dati[j] = dati[j - 1];
        dati[j] = x;
    }
    return true;
}

// The concentric pieces of circles and the concave arcs whose zone past the centre reaches f join
// the list, which is then put in order, each site once.
void CVoronoi::CandidatiRiflessi(RicercaCandidati& rc, int f, int n, detail::IndiceSiti* riflessi, std::vector<int>& lista)
{
    const GeometriaEnte& e = Elemento(f);
    const int tipo = TipoSito(e);
    const CQuadrotto qf = siti[f]->Estensione();
    auto arco = [&](int i) {
        const int a = archiSiti[static_cast<size_t>(i)];
        if (a == f || a >= n) return;
        const GeometriaEnte& g = Elemento(a);
        const double vx = g.xc - e.xc, vy = g.yc - e.yc;
        if (tipo == SITO_ARCO && !(vx * vx + vy * vy > VORONOI_TOLLERANZA * VORONOI_TOLLERANZA * (1 + 1e-9)) &&
            std::hypot(vx, vy) < VORONOI_TOLLERANZA) {
            lista.push_back(a);
            return;
        }
        // f well inside the circle of a concave arc's zone: the sector test below fails on its
        // farthest corner (as it settles it), without the zone's trigonometry.
        if (g.raggio >= 0) {
            const double rmin = std::max(0.0, std::fabs(g.raggio) - 4 * MARGINE_CONTATTI);
            if (LontanoQuadro2(qf, g.xc, g.yc) < rmin * rmin * (1 - 1e-9)) return;
        }
        double z0, z1, r0, r1;
        if (ZonaRiflessa(g, &z0, &z1, &r0, &r1) && QuadroNelSettore(qf, g.xc, g.yc, z0, z1, r0, r1)) lista.push_back(a);
    };
    riflessi->Cerca(*rc.riflessi, qf.xmin, qf.ymin, qf.xmax, qf.ymax, arco);
    if (tipo == SITO_ARCO) riflessi->Cerca(*rc.riflessi, e.xc, e.yc, e.xc, e.yc, arco);
    OrdinaSiti(rc, n, lista);
}

// Site numbers below n, put in order, each once: long lists sorted a byte at a time (stable, low
// byte first).
void CVoronoi::OrdinaSiti(RicercaCandidati& rc, int n, std::vector<int>& lista)
{
    if (lista.size() >= 64) {
        std::vector<int>& altra = rc.ordine;
        altra.resize(lista.size());
        for (int spostamento = 0; spostamento < 32 && (n - 1) >> spostamento > 0; spostamento += 8) {
            std::array<int, 257> inizio{};
            for (const int s : lista) ++inizio[static_cast<size_t>((s >> spostamento) & 255) + 1];
            for (size_t c = 1; c < inizio.size(); ++c) inizio[c] += inizio[c - 1];
            for (const int s : lista) altra[static_cast<size_t>(inizio[static_cast<size_t>((s >> spostamento) & 255)]++)] = s;
            lista.swap(altra);
        }
    } else {
        std::sort(lista.begin(), lista.end());
    }
    lista.erase(std::unique(lista.begin(), lista.end()), lista.end());
}

namespace
{
// Whether the contact disc from the point (cx, cy) to site g holds one of the obstacles deeper
// than the margin; 'ultimo' names the obstacle that covered the last site (tried first), and
// there is one at least.
bool CopertoDaOstacoli(std::span<const std::pair<double, double>> ostacoli, double cx, double cy,
                       const GeometriaEnte& g, size_t& ultimo)
{
    const double margine = MARGINE_CONTATTI;
    bool coperto = false;
    double px = 0, py = 0;
    bool piede = true;
    switch (g.tipo & 0xFFFF) { // as TipoSito reads it
    case ELEMENTO_PUNTO:
        px = g.xc, py = g.yc;
        break;
    case ELEMENTO_SEGMENTO: {
        const double dx = g.x2 - g.x1, dy = g.y2 - g.y1, l2 = dx * dx + dy * dy;
        const double t = l2 > 0 ? std::clamp(((cx - g.x1) * dx + (cy - g.y1) * dy) / l2, 0.0, 1.0) : 0.0;
        px = g.x1 + t * dx, py = g.y1 + t * dy;
        break;
    }
    case ELEMENTO_ARCO: {
        const double vx = cx - g.xc, vy = cy - g.yc, d = std::hypot(vx, vy);
        if (!(d > 1e-6)) {
            piede = false;
            break;
        }
        const double R = std::fabs(g.raggio);
        px = g.xc + R * vx / d, py = g.yc + R * vy / d;
        break;
    }
    default: piede = false;
    }
    if (piede) {
        const double mx = (cx + px) / 2, my = (cy + py) / 2;
        // The radius from hypot; a square root (a few ulps off) with a wide margin settles
        // most obstacles without it.
        const double ax = px - cx, ay = py - cy, stima = std::sqrt(ax * ax + ay * ay) / 2 - margine;
        const double errore = 1e-12 * (stima + 1), basso = stima - errore, alto = stima + errore;
        const bool stimato = basso > 0 && std::isfinite(alto);
        const double basso2 = stimato ? basso * basso : -1, alto2 = stimato ? alto * alto : HUGE_VAL;
        const double r = stimato ? stima : std::hypot(ax, ay) / 2 - margine;
        auto dentro = [&](size_t i) {
            const double dx = ostacoli[i].first - mx, dy = ostacoli[i].second - my, d2 = dx * dx + dy * dy;
            if (d2 < basso2) return true;
            if (d2 >= alto2) return false;
            const double esatto = std::hypot(ax, ay) / 2 - margine;
            return d2 < esatto * esatto;
        };
        // Candidates next in the list lie next along their contour: the obstacle that
        // covered the last one is tried first.
        if (r > 0 && std::isfinite(r)) {
            coperto = dentro(ultimo);
            size_t i = 0;
            const size_t conta = ostacoli.size();
            // Two obstacles at a time (their squared distances as the scalar test takes
            // them); only a pair with one not surely outside is tried one by one.
            typedef double CoppiaScarto __attribute__((vector_size(16), aligned(8)));
            typedef long long CoppiaIndici __attribute__((vector_size(16)));
            static_assert(sizeof(std::pair<double, double>) == sizeof(CoppiaScarto));
            const CoppiaScarto centro = {mx, my}, fuori = {alto2, alto2};
            auto carica = [&](size_t j) {
                CoppiaScarto x;
                std::memcpy(&x, &ostacoli[j], sizeof x);
                return x;
            };
            for (; i + 1 < conta && !coperto; i += 2) {
                const CoppiaScarto a = carica(i) - centro, b = carica(i + 1) - centro, qa = a * a, qb = b * b;
                const CoppiaScarto d2 = __builtin_shuffle(qa, qb, CoppiaIndici{0, 2}) +
                                        __builtin_shuffle(qa, qb, CoppiaIndici{1, 3});
                const auto vicini = d2 < fuori;
                if (!(vicini[0] | vicini[1])) continue;
                if (dentro(i)) coperto = true, ultimo = i;
                else if (dentro(i + 1)) coperto = true, ultimo = i + 1;
            }
            for (; i < conta && !coperto; ++i)
                if (dentro(i)) coperto = true, ultimo = i;
        }
    }
    return coperto;
}
} // namespace

// From a point f each candidate's contact disc is known before its test: its diameter runs from f
// to the candidate's nearest point (on an arc's circle: off the arc the contact fails on its foot
// anyway). A disc holding an obstacle deeper than the margin fails the empty-circle test (the
// nearest site to its centre lies deeper still, and is neither f nor the candidate, which touch
// it), so the candidate is dropped here.
void CVoronoi::ScartaCandidatiCoperti(std::span<const std::pair<double, double>> ostacoli, int f, int n, std::vector<int>& lista)
{
    if (ostacoli.empty()) return;
    const GeometriaEnte& e = Elemento(f);
    const double cx = e.xc, cy = e.yc;
    size_t tenuti = 0, ultimo = 0;
    for (const int s : lista) {
        const bool coperto = s < n && s != f && CopertoDaOstacoli(ostacoli, cx, cy, Elemento(s), ultimo);
        if (!coperto) lista[tenuti++] = s;
    }
    lista.resize(tenuti);
}

// The rectangles the concave-arc zones and the centres of the arc sites cover, for Candidati.
void CVoronoi::IndiceRiflessi(detail::IndiceSiti* riflessi)
{
    std::vector<CQuadrotto> r;
    for (int a : archiSiti) {
        const GeometriaEnte& g = Elemento(a);
        CQuadrotto q(g.xc - 0.01, g.yc - 0.01, g.xc + 0.01, g.yc + 0.01);
        double z0, z1, r0, r1;
        if (ZonaRiflessa(g, &z0, &z1, &r0, &r1)) {
            const double m = std::min(r1, 4 * distanzaMassima + 1);
            const CQuadrotto z = QuadroSettore(g.xc, g.yc, z0, z1, m);
            q = CQuadrotto(Minimo(q.xmin, z.xmin), Minimo(q.ymin, z.ymin), Massimo(q.xmax, z.xmax), Massimo(q.ymax, z.ymax));
        }
        r.push_back(q);
    }
    riflessi->Costruisci(r);
}

namespace
{
// Cells of the tolerance's size: a point within it of another lies in one of the nine cells
// around it. Beyond this many cells from the origin (where a cell number's rounding nears a
// cell) a point is kept apart and always compared.
constexpr double CELLE_PUNTI_MASSIME = 1e12;

uint64_t ChiavePuntoRecord(int64_t cx, int64_t cy)
{
    return static_cast<uint64_t>(cx) * 0x9E3779B97F4A7C15ull ^ (static_cast<uint64_t>(cy) + 0x632BE59BD9B4E019ull);
}

bool CellaPuntoRecord(double x, double y, int64_t* cx, int64_t* cy)
{
    const double a = std::floor(x / VORONOI_TOLLERANZA), b = std::floor(y / VORONOI_TOLLERANZA);
    if (!(std::fabs(a) < CELLE_PUNTI_MASSIME) || !(std::fabs(b) < CELLE_PUNTI_MASSIME)) return false;
    *cx = static_cast<int64_t>(a);
    *cy = static_cast<int64_t>(b);
    return true;
}
} // namespace

void CVoronoi::AvviaIndiceRecord()
{
    FermaIndiceRecord();
    // A few sites make few records: scanning them costs less than building the index.
    if (ricercaCompleta || siti.GetSize() <= detail::IndiceSiti::SITI_SENZA_GRIGLIA) return;
    if (idSiti.size() != static_cast<size_t>(siti.GetSize())) return;
    std::vector<int> posti(static_cast<size_t>(prossimoIdSito), -1);
    for (size_t i = 0; i < idSiti.size(); ++i)
        if (idSiti[i] >= 0) posti[static_cast<size_t>(idSiti[i])] = static_cast<int>(i);
    postoChiave.Assegna(posti);
    recordIndicizzati = true;
    // Every number's lists at once, instead of growing (and moving them all) number by number.
    recordSuA.resize(static_cast<size_t>(prossimoIdSito));
    recordSuB.resize(static_cast<size_t>(prossimoIdSito));
    chiaviRecordA.reserve(static_cast<size_t>(capacita));
    chiaviRecordB.reserve(static_cast<size_t>(capacita));
    for (int k = 0; k <= ultima; ++k) {
        IndicizzaRecord(k);
        IndicizzaPunti(k);
    }
}

void CVoronoi::FermaIndiceRecord()
{
    // The records not read since the last cut take their sites' places now.
    if (recordIndicizzati && bisettrici) {
        const int m = std::min(ultima + 1, static_cast<int>(chiaviRecordA.size()));
        for (int k = 0; k < m; ++k) AttualizzaSiti(k);
    }
    recordIndicizzati = false;
    recordSuA.clear();
    recordSuB.clear();
    puntiRecord.clear();
    puntiLontani.clear();
    chiaviRecordA.clear();
    chiaviRecordB.clear();
    postoChiave.clear();
}

void CVoronoi::IndicizzaRecord(int k)
{
    if (!recordIndicizzati) return;
    const Bisettrice& r = bisettrici[k];
    int chiavi[2];
    for (int lato = 0; lato < 2; ++lato) {
        const int chiave = ChiaveSito(lato == 0 ? r.sitoA : r.sitoB);
        std::vector<detail::ListaBreve>& liste = lato == 0 ? recordSuA : recordSuB;
        if (chiave < 0) {
            // A site without a number of its own (none expected): back to scanning.
            FermaIndiceRecord();
            return;
        }
        if (liste.size() <= static_cast<size_t>(chiave)) liste.resize(static_cast<size_t>(chiave) + 1);
        liste[static_cast<size_t>(chiave)].push_back(k);
        chiavi[lato] = chiave;
    }
    // Records are indexed in their order, each once.
    if (chiaviRecordA.size() != static_cast<size_t>(k)) {
        FermaIndiceRecord();
        return;
    }
    chiaviRecordA.push_back(chiavi[0]);
    chiaviRecordB.push_back(chiavi[1]);
}

void CVoronoi::RinumeraDopoTaglio(int s, int posto, std::vector<int>& toccati)
{
    // The number the site now at x had before the insertion.
    const auto chiavePrima = [&](int x) { return x < 0 ? -1 : ChiaveSito(x >= posto ? x + 1 : x); };
    toccati.clear();
    // Every site cut (one of the input's) has a number while the records are indexed.
    const int k0 = chiavePrima(s);
    if (recordIndicizzati) {
        // Only the records on s change: those on its side A go to s+1, those on its side B stay at
        // s; the others' sites keep their numbers and move with them.
        for (const std::vector<detail::ListaBreve>* liste : {&recordSuA, &recordSuB})
            if (static_cast<size_t>(k0) < liste->size()) {
                const detail::ListaBreve& l = (*liste)[static_cast<size_t>(k0)];
                toccati.insert(toccati.end(), l.begin(), l.end());
            }
        std::sort(toccati.begin(), toccati.end());
        toccati.erase(std::unique(toccati.begin(), toccati.end()), toccati.end());
        for (int i : toccati) {
            Bisettrice& b = bisettrici[i];
            int& ka = chiaviRecordA[static_cast<size_t>(i)];
            int& kb = chiaviRecordB[static_cast<size_t>(i)];
            TogliChiavi(ka, kb);
            b.sitoA = ka == k0 ? s + 1 : postoChiave[static_cast<size_t>(ka)];
            b.sitoB = kb == k0 ? s : postoChiave[static_cast<size_t>(kb)];
            ka = ChiaveSito(b.sitoA);
            kb = ChiaveSito(b.sitoB);
        }
    } else {
        for (int i = 0; i <= ultima; ++i) {
            Bisettrice& b = bisettrici[i];
            if (b.sitoA == s || b.sitoB == s) {
                TogliChiavi(chiavePrima(b.sitoA), chiavePrima(b.sitoB));
                toccati.push_back(i);
            }
            if (b.sitoA >= s) ++b.sitoA;
            if (b.sitoB > s) ++b.sitoB;
        }
    }
    // Only the pairs of the records on site s can change: its number now names two sites, and
    // each side of a record follows one of them.
    for (int i : toccati) SegnaCoppia(bisettrici[i].sitoA, bisettrici[i].sitoB);
    RecordDopoTaglio(s, toccati);
}

void CVoronoi::IndicizzaPunti(int k)
{
    if (!recordIndicizzati) return;
    const Bisettrice& r = bisettrici[k];
    for (const double* p : {r.inizio, r.fine}) {
        if (p == r.inizio ? !(r.distanzaInizio > 0) : !(r.distanzaFine >= 0 && r.distanzaFine <= distanzaMassima))
            continue;
        int64_t cx, cy;
        if (!CellaPuntoRecord(p[0], p[1], &cx, &cy)) {
            puntiLontani.push_back(k);
            continue;
        }
        std::vector<int>& cella = puntiRecord[ChiavePuntoRecord(cx, cy)];
        if (cella.empty() || cella.back() != k) cella.push_back(k);
    }
}

const detail::ListaBreve* CVoronoi::RecordSuSito(int s, bool latoA)
{
    if (!recordIndicizzati) return nullptr;
    static const detail::ListaBreve nessuno;
    const int chiave = ChiaveSito(s);
    const std::vector<detail::ListaBreve>& liste = latoA ? recordSuA : recordSuB;
    if (chiave < 0) return nullptr;
    if (static_cast<size_t>(chiave) >= liste.size()) return &nessuno;
    return &liste[static_cast<size_t>(chiave)];
}

void CVoronoi::RecordDopoTaglio(int s, const std::vector<int>& toccati)
{
    if (!recordIndicizzati) return;
    for (int x : {s, s + 1}) {
        const int chiave = ChiaveSito(x);
        if (chiave < 0) {
            FermaIndiceRecord();
            return;
        }
        for (std::vector<detail::ListaBreve>* liste : {&recordSuA, &recordSuB}) {
            if (liste->size() <= static_cast<size_t>(chiave)) liste->resize(static_cast<size_t>(chiave) + 1);
            (*liste)[static_cast<size_t>(chiave)].clear();
        }
    }
    for (int i : toccati) {
        const Bisettrice& b = bisettrici[i];
        if (b.sitoA == s || b.sitoA == s + 1) recordSuA[static_cast<size_t>(ChiaveSito(b.sitoA))].push_back(i);
        if (b.sitoB == s || b.sitoB == s + 1) recordSuB[static_cast<size_t>(ChiaveSito(b.sitoB))].push_back(i);
    }
}

bool CVoronoi::PuntoDiRecord(double x, double y)
{
    auto qui = [&](int i) {
        const Bisettrice& b = bisettrici[i];
        if (b.distanzaInizio > 0 && std::hypot(b.inizio[0] - x, b.inizio[1] - y) < VORONOI_TOLLERANZA) return true;
        return b.distanzaFine >= 0 && b.distanzaFine <= distanzaMassima &&
               std::hypot(b.fine[0] - x, b.fine[1] - y) < VORONOI_TOLLERANZA;
    };
    int64_t cx, cy;
    if (!recordIndicizzati || !CellaPuntoRecord(x, y, &cx, &cy)) {
        for (int i = 0; i <= ultima; ++i)
            if (qui(i)) return true;
        return false;
    }
    for (int64_t dx = -1; dx <= 1; ++dx)
        for (int64_t dy = -1; dy <= 1; ++dy) {
            const auto it = puntiRecord.find(ChiavePuntoRecord(cx + dx, cy + dy));
            if (it == puntiRecord.end()) continue;
            for (int i : it->second)
                if (qui(i)) return true;
        }
    for (int i : puntiLontani)
        if (qui(i)) return true;
    return false;
}
