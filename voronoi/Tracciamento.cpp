// Tracing the medial axis: the finished records below a distance turned into drawing entities.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "entities/CArco.h"
#include "entities/CCurva.h"
#include "entities/CSegmento.h"
#include "geometry/DistanzaElementi.h"
#include "geometry/IntersecaElementi.h"
#include "geometry/RegoleNumeriche.h"
#include "platform/core/Parallelo.h"
#include "voronoi/CVoronoi.h"
#include "voronoi/detail/PosizioneBisettrice.h"
#include "voronoi/detail/TempiCampionamento.h"

namespace
{
constexpr int PUNTI_TABULAZIONE = 1000;
// The tracing goes to several threads from this many curved records (a few hundred thousand
// instructions each way; a small offset's few records stay on the caller's thread).
constexpr int CURVI_PER_FILI = 128;
// A curved record's work against a straight one's, to cut runs of about equal work.
constexpr int PESO_CURVO = 32;
constexpr int BLOCCHI_PER_FILO = 8;
// A run of samples the tracing tries to pass over: first, and at most after doubling.
constexpr int CAMPIONI_BLOCCO = 64;
constexpr int CAMPIONI_BLOCCO_MASSIMI = 4096;
// The choice of the records to trace goes to several threads from this many records.
constexpr int RECORD_PER_FILI = 2048;
constexpr int RECORD_PER_BLOCCO = 512;
constexpr int LATO_DA_CERCARE = -2;
// A record's choice.
constexpr uint8_t SCELTO = 1, SCELTO_PRIMA = 2, SCELTO_CURVO = 4, SCELTO_FALLISCE = 8, SCELTA_RIMANDATA = 0x80;

void MettiInLista(CEnte* e, CArrayEnti& lista, bool ramo)
{
    if (!e) return;
    if (e->Tipo() == 0) {
        delete e;
        return;
    }
    if (ramo) e->geometria.flag |= 1;
    lista.Add(e);
}

// hypot(dx, dy) < limite, the square deciding where rounding cannot reach the answer.
bool SottoDistanzaTracciamento(double dx, double dy, double limite)
{
    const double q = dx * dx + dy * dy, l2 = limite * limite;
    if (q < l2 * (1 - 1e-9)) return true;
    if (q > l2 * (1 + 1e-9)) return false;
    return std::hypot(dx, dy) < limite;
}

// A box holding the vertex of record r at every distance in [ta, tb] (0 <= ta <= tb) as
// PosizioneA computes it, its rounding included: x and y are affine in the distance and in the
// root q of the curve's term, whose range over the distances is known from its ends (the term is
// monotone for two points and a parabola, a product of two monotone factors for a conic). False
// where the term may reach zero (the apex: the clamp and the other branch are not covered).
template <class R>
bool ScatolaVerticeTracciamento(const R& r, double ta, double tb, double* x0, double* x1, double* y0, double* y1)
{
    const double* c = r.coefficienti;
    if (!(ta >= 0) || !(tb >= ta) || !(tb < 1e100)) return false;
    double lo, hi, ax, bx, qx, ay, by, qy;
    auto estremi = [](double a, double b, double* mn, double* mx) {
        *mn = std::min(a, b);
        *mx = std::max(a, b);
    };
    switch (r.tipo) {
    case CURVA_ASSE_PUNTI: {
        const double sa = ta * ta + c[2], sb = tb * tb + c[2];
        if (!(sa > 0)) return false;
        const double margine = 1e-14 * (tb * tb + std::fabs(c[2]));
        lo = sa - margine;
        hi = sb + margine;
        ax = c[0], bx = 0, qx = -c[1], ay = c[3], by = 0, qy = c[4];
        break;
    }
    case CURVA_PARABOLA: {
        const double sa = c[4] * ta + c[3], sb = c[4] * tb + c[3];
        if (!(sa > 0) || !(sb > 0)) return false;
        const double margine = 1e-14 * (std::fabs(c[4]) * tb + std::fabs(c[3]));
        estremi(sa, sb, &lo, &hi);
        lo -= margine;
        hi += margine;
        ax = c[0], bx = c[1], qx = c[2], ay = c[5], by = c[6], qy = -c[7];
        break;
    }
    case CURVA_CONICA: {
        double f0, f1, g0, g1;
        estremi(c[6] * ta + c[5], c[6] * tb + c[5], &f0, &f1);
        estremi(c[4] * ta + c[3], c[4] * tb + c[3], &g0, &g1);
        const double mf = 1e-14 * (std::fabs(c[6]) * tb + std::fabs(c[5]));
        const double mg = 1e-14 * (std::fabs(c[4]) * tb + std::fabs(c[3]));
        f0 -= mf, f1 += mf, g0 -= mg, g1 += mg;
        // Both factors of one sign throughout.
        if (!((f0 > 0 && g0 > 0) || (f1 < 0 && g1 < 0))) return false;
        const double p[4] = {f0 * g0, f0 * g1, f1 * g0, f1 * g1};
        lo = std::min({p[0], p[1], p[2], p[3]});
        hi = std::max({p[0], p[1], p[2], p[3]});
        lo -= 1e-14 * hi;
        hi += 1e-14 * hi;
        ax = c[0], bx = c[1], qx = c[2], ay = c[7], by = c[8], qy = -c[9];
        break;
    }
    default: return false;
    }
    if (!(hi < 1e200)) return false;
    const double q0 = std::sqrt(std::max(lo, 0.0)), q1 = std::sqrt(hi);
    auto intervallo = [&](double a, double b, double q, double* mn, double* mx) {
        const double v[4] = {a + b * ta + q * q0, a + b * ta + q * q1, a + b * tb + q * q0, a + b * tb + q * q1};
        const double margine = 1e-12 * (std::fabs(a) + std::fabs(b) * tb + std::fabs(q) * q1) + 1e-300;
        *mn = std::min({v[0], v[1], v[2], v[3]}) - margine;
        *mx = std::max({v[0], v[1], v[2], v[3]}) + margine;
    };
    intervallo(ax, bx, qx, x0, x1);
    intervallo(ay, by, qy, y0, y1);
    return std::isfinite(*x0) && std::isfinite(*x1) && std::isfinite(*y0) && std::isfinite(*y1);
}

// Whether a run of n steps as long as the last one (dx, dy) would leave the spacing.
bool PassiLunghiTracciamento(double dx, double dy, int n, double spaziatura)
{
    return (dx * dx + dy * dy) * n * n > spaziatura * spaziatura;
}

// What the sampling of a curved record reads of it (the names PosizioneBisettrice reads), copied
// out of the record: the loop below then keeps them in registers instead of reading the record
// again after every store. The curve's kind is the constant TIPO, so that the sampling's choice of
// the curve's sums is made once, not at every sample.
template <int TIPO>
struct CurvaTracciamento
{
    explicit CurvaTracciamento(const Bisettrice& r)
        : distanzaInizio(r.distanzaInizio), distanzaFine(r.distanzaFine), distanzaApice(r.distanzaApice)
    {
        std::memcpy(coefficienti, r.coefficienti, sizeof coefficienti);
        std::memcpy(puntoCorrente, r.puntoCorrente, sizeof puntoCorrente);
    }
    double distanzaInizio, distanzaFine, distanzaApice;
    static constexpr int tipo = TIPO;
    double coefficienti[10];
    double puntoCorrente[3];
};

// The samples of record r from its start on, passo apart in distance, that stand spaziatura from
// the last one kept (punti holds the first); a sample farther than salto is sought again at half
// the step. The record's current and previous points as AggiornaElemento would leave them written
// to corrente and precedente (which hold them on entry). True where the table filled first.
// Out of line: inside the tracing's lambda its locals would live on the stack.
template <class R>
[[gnu::noinline]] bool CampioniTracciamento(const R& r, double passo, double spaziatura, double salto,
                                            bool aBlocchi, std::vector<CPuntoXYZ>& punti, double* correnteRecord,
                                            double* precedenteRecord)
{
    bool pieno = false;
    // The samples kept so far, counted beside the vector (its size is a division), and the last.
    int tenuti = 1;
    double ux = punti.back().x, uy = punti.back().y;
    double cx = correnteRecord[0], cy = correnteRecord[1], cd = correnteRecord[2];
    double px = precedenteRecord[0], py = precedenteRecord[1], pd = precedenteRecord[2];
    // Runs of samples that surely stay within the unit of the last point kept are passed
    // over: none of them is kept, only the last two places are (the record's points).
    int provaBlocco = 0;
    // Samples a run may pass over: 64 at first, doubled after each run passed over.
    int lunghezzaBlocco = CAMPIONI_BLOCCO;
    const double fine = r.distanzaFine;
    for (double t = r.distanzaInizio + passo; t < fine - 1e-7 && passo > 0; t += passo) {
        if (tenuti >= PUNTI_TABULAZIONE - 1) {
            pieno = true;
            break;
        }
        // A run is tried where the last step moved the vertex so little that the run
        // could stay within the spacing (a guess only: a run passed over is one whose
        // samples are surely not kept, and the samples are the same either way).
        if (aBlocchi && provaBlocco-- <= 0 && PassiLunghiTracciamento(cx - px, cy - py, lunghezzaBlocco, spaziatura)) {
            provaBlocco = 16;
            lunghezzaBlocco = CAMPIONI_BLOCCO;
        } else if (aBlocchi && provaBlocco < 0) {
            // The times the loop would take, by the same sums.
            double tPenultimo = t, tUltimo = t;
            int k = 1;
            int passi;
            if (detail::TempiCampionamento(t, passo, fine - 1e-7, lunghezzaBlocco - 1, &passi, &tPenultimo, &tUltimo)) {
                k = passi + 1;
            } else {
                for (; k < lunghezzaBlocco; ++k) {
                    const double tn = tUltimo + passo;
                    if (!(tn < fine - 1e-7)) break;
                    tPenultimo = tUltimo;
                    tUltimo = tn;
                }
            }
            double bx0, bx1, by0, by1;
            if (k >= 2 && ScatolaVerticeTracciamento(r, t, tUltimo, &bx0, &bx1, &by0, &by1)) {
                const double ex = std::max(std::fabs(bx0 - ux), std::fabs(bx1 - ux));
                const double ey = std::max(std::fabs(by0 - uy), std::fabs(by1 - uy));
                double xp, yp, dp, xu, yu, du;
                if (ex * ex + ey * ey < 0.98 * spaziatura * spaziatura &&
                    detail::PosizioneBisettrice(r, tPenultimo, &xp, &yp, &dp) &&
                    detail::PosizioneBisettrice(r, tUltimo, &xu, &yu, &du)) {
                    px = xp, py = yp, pd = dp;
                    cx = xu, cy = yu, cd = du;
                    t = tUltimo;
                    lunghezzaBlocco = std::min(2 * lunghezzaBlocco, CAMPIONI_BLOCCO_MASSIMI);
                    continue;
                }
            }
            // Not sure here: a few samples one by one before the next try.
            provaBlocco = 16;
            lunghezzaBlocco = CAMPIONI_BLOCCO;
        }
        double x, y, dd;
        if (!detail::PosizioneBisettrice(r, t, &x, &y, &dd)) continue;
        px = cx, py = cy, pd = cd;
        cx = x, cy = y, cd = dd;
        const double dx = x - ux, dy = y - uy;
        if (SottoDistanzaTracciamento(dx, dy, spaziatura)) continue;
        if (!SottoDistanzaTracciamento(dx, dy, salto) && std::hypot(dx, dy) > salto) {
            t -= passo;
            passo /= 2;
            continue;
        }
        punti.emplace_back(x, y, 0);
        ux = x, uy = y;
        ++tenuti;
    }
    correnteRecord[0] = cx, correnteRecord[1] = cy, correnteRecord[2] = cd;
    precedenteRecord[0] = px, precedenteRecord[1] = py, precedenteRecord[2] = pd;
    return pieno;
}

bool StessoArco(const CEnte* a, const CEnte* b)
{
    const GeometriaEnte &ga = a->geometria, &gb = b->geometria;
    return (ga.flag & 1) && (gb.flag & 1) && std::fabs(ga.raggio - gb.raggio) < VORONOI_TOLLERANZA &&
           std::fabs(ga.xc - gb.xc) < VORONOI_TOLLERANZA && std::fabs(ga.yc - gb.yc) < VORONOI_TOLLERANZA;
}
} // namespace

// Whether record i's branch ends on a contour, given the values of the records before it.
static bool ValoreRamo(const Bisettrice* b, int i, const std::vector<int8_t>& valore)
{
    const Bisettrice& r = b[i];
    if (r.primaTracciata) return false;
    if (std::fabs(r.distanzaInizio - r.distanzaFine) > VORONOI_TOLLERANZA) {
        auto figlio = [&](int x) { return x >= 0 && x < i && b[x].tracciata && valore[x] > 0; };
        if (figlio(r.precedenteA) && figlio(r.precedenteB)) return false;
    }
    const bool inizioSu = r.distanzaInizio < VORONOI_TOLLERANZA, fineSu = r.distanzaFine < VORONOI_TOLLERANZA;
    const bool inizioFuori = r.distanzaInizio > VORONOI_TOLLERANZA, fineFuori = r.distanzaFine > VORONOI_TOLLERANZA;
    return (inizioSu && fineFuori) || (inizioFuori && fineSu);
}

// The history links point to older records, so the values are found in index order, without
// recursion.
static void ValoriRami(const Bisettrice* b, int ultimo, std::vector<int8_t>& valore)
{
    valore.assign(static_cast<size_t>(ultimo) + 1, 0);
    for (int i = 0; i <= ultimo; ++i) valore[i] = ValoreRamo(b, i, valore) ? 1 : 0;
}

bool CVoronoi::RamoTerminale(int k)
{
    if (k < 0 || k > ultima) return false;
    std::vector<int8_t> valore;
    ValoriRami(bisettrici, k, valore);
    return valore[k] != 0;
}

int CVoronoi::TracciaOffset(double angolo, double d, CArrayEnti& lista, bool conZ)
{
    const INT_PTR inizioLista = lista.GetSize();
    if (!bisettrici || ultima < 0) return static_cast<int>(lista.GetSize());
    // After a propagation stopped at a depth, only the axis below it can be traced: the records
    // still open end beyond it (they are cut at d as every record ending deeper is).
    if (propagataFino >= 0 && d > propagataFino + VORONOI_PARI) return -1;
    std::vector<int> aperti;
    if (propagataFino >= 0)
        for (int i = 0; i <= ultima; ++i)
            if (bisettrici[i].distanzaFine < 0) {
                aperti.push_back(i);
                bisettrici[i].distanzaFine = distanzaMassima + 1;
            }
    struct RiapriAperti
    {
        Bisettrice* b;
        const std::vector<int>& aperti;
        ~RiapriAperti()
        {
            for (int i : aperti) b[i].distanzaFine = -1.0;
        }
    } riapri{bisettrici, aperti};
    const double alfa = angolo * 0.017453292519943295;
    // A record's side on a point: the nearest non-point site of its contour next to the point; the
    // first few neighbours the plain way, then a search through the sides of each contour in index
    // order (made at the first need), so many points in a row cost no scan.
    // With cerca false, LATO_DA_CERCARE where the search would be needed (left for a pass in order).
    std::vector<std::pair<int, int>> latiContorno;
    auto trovaLato = [&](int k, bool latoA, bool cerca) {
        const Bisettrice& r = bisettrici[k];
        const int s = latoA ? r.sitoA : r.sitoB;
        const int n = static_cast<int>(siti.GetSize());
        if (s < 0 || s >= n) return -1;
        if (siti[s]->Tipo() != ENTE_PUNTO) return s;
        const int vicini = std::min(n, 17);
        for (int q = 1; q < vicini; ++q) {
            const int i = latoA ? (s - q + n) % n : (s + q) % n;
            if (siti[i]->Tipo() != ENTE_PUNTO && Contorno(i) == Contorno(s)) return i;
        }
        if (vicini == n) return -1;
        if (!cerca) return LATO_DA_CERCARE;
        if (latiContorno.empty()) {
            for (int i = 0; i < n; ++i)
                if (siti[i]->Tipo() != ENTE_PUNTO) latiContorno.emplace_back(Contorno(i), i);
            std::sort(latiContorno.begin(), latiContorno.end());
        }
        const int c = Contorno(s);
        const auto a = std::lower_bound(latiContorno.begin(), latiContorno.end(), std::make_pair(c, INT_MIN));
        const auto b = std::upper_bound(a, latiContorno.end(), std::make_pair(c, INT_MAX));
        if (a == b) return -1;
        if (latoA) {
            const auto it = std::lower_bound(a, b, std::make_pair(c, s));
            return it == a ? (b - 1)->second : (it - 1)->second;
        }
        const auto it = std::upper_bound(a, b, std::make_pair(c, s));
        return it == b ? a->second : it->second;
    };
    // Record i chosen or not, its sides written where it is: a byte of SCELTO_* flags, or
    // SCELTA_RIMANDATA where a side needs the search (not done then). Writes only record i.
    auto scegli = [&](int i, bool cerca) -> uint8_t {
        Bisettrice& r = bisettrici[i];
        r.tracciata = r.primaTracciata = 0;
        if (r.distanzaInizio >= d && r.distanzaFine >= d) return 0;
        const int la = trovaLato(i, true, cerca), lb = trovaLato(i, false, cerca);
        if (la == LATO_DA_CERCARE || lb == LATO_DA_CERCARE) return SCELTA_RIMANDATA;
        if (r.distanzaInizio < VORONOI_TOLLERANZA && la >= 0 && lb >= 0 && StessoArco(siti[la], siti[lb])) return 0;
        if (conZ && r.distanzaInizio < VORONOI_TOLLERANZA && la >= 0 && lb >= 0) {
            double t1, t2;
            if (siti[la]->AngoloTangente(1, t1) && siti[lb]->AngoloTangente(0, t2) &&
                DifferenzaAngoli(t1, t2, 0) < alfa - 0.00017453292519943296)
                return 0;
        }
        r.tracciata = 1;
        r.latoA = la;
        r.latoB = lb;
        uint8_t f = SCELTO;
        if (r.distanzaInizio < TOLLERANZA_GEOMETRICA || r.distanzaFine < TOLLERANZA_GEOMETRICA) f |= SCELTO_PRIMA;
        if (r.tipo != CURVA_RETTA && r.tipo != CURVA_PARALLELI && r.tipo != CURVA_FERMA) f |= SCELTO_CURVO;
        // Where the tracing fails (the end, cut at d, outside the engine's range).
        const double fine = r.distanzaFine > d ? d : r.distanzaFine;
        if (fine < 0 || fine > distanzaMassima + VORONOI_TOLLERANZA) f |= SCELTO_FALLISCE;
        return f;
    };
    const int nRecord = ultima + 1;
    std::vector<uint8_t> scelta(static_cast<size_t>(nRecord));
    if (nRecord < RECORD_PER_FILI || parallelo::FiliMassimi() <= 1) {
        for (int i = 0; i < nRecord; ++i) scelta[static_cast<size_t>(i)] = scegli(i, true);
    } else {
        // Runs of records on several threads; the few whose side needs the search after, in order.
        const int blocchi = (nRecord + RECORD_PER_BLOCCO - 1) / RECORD_PER_BLOCCO;
        parallelo::PerBlocchi(blocchi, parallelo::FiliMassimi(), [&](int b, int) {
            const int fine = std::min(nRecord, (b + 1) * RECORD_PER_BLOCCO);
            for (int i = b * RECORD_PER_BLOCCO; i < fine; ++i) scelta[static_cast<size_t>(i)] = scegli(i, false);
        });
        for (int i = 0; i < nRecord; ++i)
            if (scelta[static_cast<size_t>(i)] == SCELTA_RIMANDATA) scelta[static_cast<size_t>(i)] = scegli(i, true);
    }
    for (int i = 0; i < nRecord; ++i)
        if (scelta[static_cast<size_t>(i)] & SCELTO_PRIMA) {
            bisettrici[i].primaTracciata = 1;
            break;
        }

    auto fallisci = [&]() {
        for (INT_PTR i = lista.GetSize() - 1; i >= inizioLista; --i) {
            delete lista[i];
            lista.RemoveAt(i);
        }
        return -1;
    };
    std::vector<int8_t> rami;
    if (conZ) ValoriRami(bisettrici, ultima, rami);
    // Record i's entities appended to elenco, with the samples' room and the curve given: false
    // where its end lies outside the engine's range. It writes only record i (restored, but for
    // its current and previous points) and reads the sites, so records may go to several threads.
    auto traccia = [&](int i, CArrayEnti& elenco, std::vector<CPuntoXYZ>& punti, std::unique_ptr<CCurva>& curva) {
        Bisettrice& r = bisettrici[i];
        const double salvaInizio[3] = {r.inizio[0], r.inizio[1], r.distanzaInizio};
        const double salvaFine[3] = {r.fine[0], r.fine[1], r.distanzaFine};
        auto ripristina = [&]() {
            r.inizio[0] = salvaInizio[0];
            r.inizio[1] = salvaInizio[1];
            r.distanzaInizio = salvaInizio[2];
            r.fine[0] = salvaFine[0];
            r.fine[1] = salvaFine[1];
            r.distanzaFine = salvaFine[2];
        };
        if (r.distanzaInizio > d) {
            r.distanzaInizio = d;
            AggiornaElemento(i, d);
            r.inizio[0] = r.puntoCorrente[0];
            r.inizio[1] = r.puntoCorrente[1];
        }
        if (r.distanzaFine > d) {
            r.distanzaFine = d;
            AggiornaElemento(i, d);
            r.fine[0] = r.puntoCorrente[0];
            r.fine[1] = r.puntoCorrente[1];
        }
        const bool ramo = conZ && !r.primaTracciata && rami[i] != 0;
        const double zi = conZ ? r.distanzaInizio : 0, zf = conZ ? r.distanzaFine : 0;

        if (ultima == 0) {
            // A single record: the vertex followed from the contour to its end.
            AggiornaElemento(i, 0);
            r.inizio[0] = r.puntoCorrente[0];
            r.inizio[1] = r.puntoCorrente[1];
            r.distanzaInizio = r.puntoCorrente[2];
            CPuntoXYZ ultimo(r.inizio[0], r.inizio[1], conZ ? r.distanzaInizio : 0);
            if (std::hypot(r.inizio[0] - r.fine[0], r.inizio[1] - r.fine[1]) > VORONOI_TOLLERANZA) {
                double passo = 0.1;
                for (double t = r.distanzaInizio; t <= distanzaMassima + passo; t += passo) {
                    if (!AggiornaElemento(i, t)) break;
                    const double m = std::hypot(r.puntoCorrente[0] - ultimo.x, r.puntoCorrente[1] - ultimo.y);
                    if (m < 1.0) continue;
                    if (m > 10000.0) {
                        t -= passo;
                        passo /= 2;
                        continue;
                    }
                    CSegmento* s = conZ ? new CSegmento(r.puntoPrecedente[0], r.puntoPrecedente[1], r.puntoPrecedente[2],
                                                        r.puntoCorrente[0], r.puntoCorrente[1], r.puntoCorrente[2])
                                        : new CSegmento(ultimo.x, ultimo.y, 0, r.puntoCorrente[0], r.puntoCorrente[1], 0);
                    s->ImpostaColoreRGB(255, 0, 0);
                    MettiInLista(s, elenco, ramo);
                    ultimo = CPuntoXYZ(r.puntoCorrente[0], r.puntoCorrente[1], conZ ? r.puntoCorrente[2] : 0);
                }
            }
            CSegmento* s = new CSegmento(ultimo.x, ultimo.y, ultimo.z, r.geometriaB[G_X2], r.geometriaB[G_Y2], 0);
            s->ImpostaColoreRGB(255, 0, 0);
            MettiInLista(s, elenco, ramo);
            ripristina();
            return true;
        }
        if (r.distanzaFine < 0 || r.distanzaFine > distanzaMassima + VORONOI_TOLLERANZA) {
            ripristina();
            return false;
        }
        if (r.tipo == CURVA_RETTA || r.tipo == CURVA_PARALLELI) {
            CSegmento* s = new CSegmento(r.inizio[0], r.inizio[1], zi, r.fine[0], r.fine[1], zf);
            s->ImpostaColoreRGB(255, 0, 0);
            MettiInLista(s, elenco, ramo);
        } else if (r.tipo == CURVA_FERMA) {
            const double cx = (r.geometriaA[G_XC] + r.geometriaB[G_XC]) / 2;
            const double cy = (r.geometriaA[G_YC] + r.geometriaB[G_YC]) / 2;
            const double rho = (std::hypot(cx - r.inizio[0], cy - r.inizio[1]) + std::hypot(cx - r.fine[0], cy - r.fine[1])) / 2;
            const ElementoGeometrico c1 = ElementoCerchio(r.inizio[0], r.inizio[1], rho);
            const ElementoGeometrico c2 = ElementoCerchio(r.fine[0], r.fine[1], rho);
            double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
            const int e1 = IntersecaElementi(&x1, &y1, c1, c2, 1, TOLLERANZA_GEOMETRICA);
            const int e2 = IntersecaElementi(&x2, &y2, c2, c1, 1, TOLLERANZA_GEOMETRICA);
            CEnte* uscita = nullptr;
            if (e1 || e2) {
                const bool primo = e1 && (!e2 || std::hypot(x1 - cx, y1 - cy) < std::hypot(x2 - cx, y2 - cy));
                const CPuntoXYZ centro(primo ? x1 : x2, primo ? y1 : y2, 0);
                CArco* arco = new CArco(centro, CPuntoXYZ(r.inizio[0], r.inizio[1], zi), CPuntoXYZ(r.fine[0], r.fine[1], zf),
                                        true);
                if (arco->Tipo() == 0 || arco->geometria.lunghezza < VORONOI_TOLLERANZA) {
                    delete arco;
                } else if (arco->geometria.lunghezza > DUE_PI * std::fabs(arco->geometria.raggio) - 1.0) {
                    delete arco;
                    uscita = new CSegmento(r.inizio[0], r.inizio[1], zi, r.fine[0], r.fine[1], zf);
                } else {
                    uscita = arco;
                }
            }
            if (uscita) {
                uscita->ImpostaColoreRGB(255, 0, 0);
                MettiInLista(uscita, elenco, ramo);
            }
        } else {
            // The sites, for the depths and for the check of the joins below.
            const int nSiti = static_cast<int>(siti.GetSize());
            std::vector<ElementoGeometrico> vicini;
            for (int sito : {r.sitoA, r.sitoB})
                if (sito >= 0 && sito < nSiti) vicini.push_back(siti[sito]->geometria);
            if (vicini.empty() && r.latoA >= 0) vicini.push_back(siti[r.latoA]->geometria);
            auto distanzaDa = [&](const ElementoGeometrico& g, const ElementoGeometrico& punto) {
                ElementoGeometrico v1, v2;
                return std::fabs(DistanzaElementi(punto, g, &v1, &v2, 0, TOLLERANZA_GEOMETRICA));
            };
            auto distanza = [&](const ElementoGeometrico& g, double x, double y) {
                return distanzaDa(g, ElementoPunto(x, y));
            };
            auto profondita = [&](double x, double y) {
                double z = -1;
                for (const ElementoGeometrico& g : vicini) {
                    const double dz = distanza(g, x, y);
                    if (z < 0 || dz < z) z = dz;
                }
                return z;
            };
            // Whether a piece has an end off the axis: the two sites' distances differ there.
            auto fuoriAsse = [&](const CEnte& e) {
                for (int k = 0; k < 2; ++k) {
                    const double x = k ? e.geometria.x2 : e.geometria.x1;
                    const double y = k ? e.geometria.y2 : e.geometria.y1;
                    // The point made once for both sites.
                    const ElementoGeometrico punto = ElementoPunto(x, y);
                    if (std::fabs(distanzaDa(vicini[0], punto) - distanzaDa(vicini[1], punto)) > TOLLERANZA_GEOMETRICA)
                        return true;
                }
                return false;
            };
            // Samples kept 1 apart, one farther than 10000 sought again at half the step. Where
            // the curve turns fast, the arcs fitted through them join off the axis (near a reflex
            // corner the distance grows slowly and the samples of a step fall far apart): the
            // record is sampled again, twice as finely each time and never farther apart than twice
            // the spacing, until the joins lie on it (flat traces and traces with depths alike).
            const INT_PTR primaUscita = elenco.GetSize();
            double spaziatura = 1.0, salto = 10000.0;
            bool ritorno = false;
            for (int tentativo = 0;; ++tentativo) {
                const double s = r.distanzaFine - r.distanzaInizio;
                const int divisioni = s < 0.01 ? 10000 : s < 0.1 ? 1000 : s < 1.0 ? 100 : 10;
                double passo = s / divisioni;
                punti.clear();
                punti.emplace_back(r.inizio[0], r.inizio[1], 0);
                // The samples taken on a copy of the curve, its kind a constant; the record's current
                // and previous points written back once after them.
                auto campiona = [&](const auto& curva) {
                    return CampioniTracciamento(curva, passo, spaziatura, salto, !ricercaCompleta, punti,
                                                r.puntoCorrente, r.puntoPrecedente);
                };
                bool pieno;
                switch (r.tipo) {
                case CURVA_PARABOLA: pieno = campiona(CurvaTracciamento<CURVA_PARABOLA>(r)); break;
                case CURVA_CONICA: pieno = campiona(CurvaTracciamento<CURVA_CONICA>(r)); break;
                case CURVA_ASSE_PUNTI: pieno = campiona(CurvaTracciamento<CURVA_ASSE_PUNTI>(r)); break;
                default: pieno = campiona(r); break;
                }
                punti.emplace_back(r.fine[0], r.fine[1], 0);
                // One curve for every bisector, made for its chain only (the samples keep no angles):
                // nodes given from the last as the constructor takes them.
                if (!curva) {
                    curva = std::make_unique<CCurva>(nullptr, 0, 1, false, VORONOI_TOLLERANZA, 1.0, 5, false);
                    curva->angoliTabulati = false;
                    curva->soloCatena = true;
                }
                // Fresh nodes (as AggiungiNodo makes them), their places written in place.
                const INT_PTR nNodi = static_cast<INT_PTR>(punti.size());
                curva->nodi.SetSize(0);
                curva->nodi.SetSize(nNodi);
                NodoCurva* nodo = curva->nodi.GetData();
                for (INT_PTR q = 0; q < nNodi; ++q) {
                    nodo[q].x = punti[static_cast<size_t>(nNodi - 1 - q)].x;
                    nodo[q].y = punti[static_cast<size_t>(nNodi - 1 - q)].y;
                }
                // Each piece checked as the curve builds it, where a failed check samples again: the
                // building stops at the first join off the axis instead of making the rest.
                const bool controlla = !ritorno && tentativo < 6 && vicini.size() >= 2;
                bool giunzioneFuori = false;
                if (controlla)
                    curva->pezzoAccettabile = [&](const CEnte& e) {
                        giunzioneFuori = giunzioneFuori || fuoriAsse(e);
                        return !giunzioneFuori;
                    };
                curva->Ricostruisci();
                curva->pezzoAccettabile = nullptr;
                const INT_PTR prima = elenco.GetSize();
                curva->CediPezzi(elenco);
                auto scarta = [&]() {
                    for (INT_PTR q = elenco.GetSize() - 1; q >= prima; --q) {
                        delete elenco[q];
                        elenco.RemoveAt(q);
                    }
                };
                // A finer sampling that no longer fits in the table: the one before it again.
                if (pieno && tentativo > 0 && !ritorno) {
                    scarta();
                    spaziatura *= 2;
                    salto = tentativo > 1 ? 2 * spaziatura : 10000.0;
                    ritorno = true;
                    continue;
                }
                // Kept when the joins lie on the axis, or after a few halvings.
                if (!controlla || !giunzioneFuori) break;
                scarta();
                spaziatura /= 2;
                salto = 2 * spaziatura;
            }
            const INT_PTR prima = primaUscita;
            // The fitted arcs pass through the samples, which lie on the bisector, and join
            // between them on it or within the check's tolerance: the depth is the distance to
            // the nearer site, the tool's inscribed radius at that place.
            for (INT_PTR q = prima; q < elenco.GetSize(); ++q) {
                CEnte* e = elenco[q];
                if (!conZ || !e) continue;
                if (ramo) e->geometria.flag |= 1;
                if (vicini.empty()) continue;
                const double z1 = profondita(e->geometria.x1, e->geometria.y1);
                const double z2 = profondita(e->geometria.x2, e->geometria.y2);
                e->geometria.ImpostaZEstremi(z1, z2);
                e->Ricalcola();
            }
        }
        ripristina();
        return true;
    };
    // The records to trace in order, up to the first whose end lies outside the engine's range:
    // the tracing fails there, after the records before it, as one pass in order does.
    std::vector<int> daTracciare;
    int curvi = 0;
    for (int i = 0; i < nRecord; ++i) {
        const uint8_t f = scelta[static_cast<size_t>(i)];
        if (!(f & SCELTO)) continue;
        daTracciare.push_back(i);
        if (f & SCELTO_CURVO) ++curvi;
        if (ultima != 0 && (f & SCELTO_FALLISCE)) break;
    }
    const int fili = curvi >= CURVI_PER_FILI ? parallelo::FiliMassimi() : 1;
    bool riuscita = true;
    if (fili <= 1) {
        std::vector<CPuntoXYZ> punti;
        punti.reserve(PUNTI_TABULAZIONE);
        std::unique_ptr<CCurva> curva;
        for (int i : daTracciare)
            if (!traccia(i, lista, punti, curva)) {
                riuscita = false;
                break;
            }
    } else {
        // Runs of consecutive records of about equal work (a curve's samples and fit weigh as
        // many straight pieces), each run's entities in its own list, the lists appended in order.
        const int n = static_cast<int>(daTracciare.size());
        const long totale = static_cast<long>(n) + static_cast<long>(PESO_CURVO - 1) * curvi;
        const long quota = std::max<long>(totale / (static_cast<long>(fili) * BLOCCHI_PER_FILO), PESO_CURVO * 8);
        std::vector<int> inizi{0};
        long peso = 0;
        for (int q = 0; q < n; ++q) {
            peso += scelta[static_cast<size_t>(daTracciare[static_cast<size_t>(q)])] & SCELTO_CURVO ? PESO_CURVO : 1;
            if (peso >= quota && q + 1 < n) {
                inizi.push_back(q + 1);
                peso = 0;
            }
        }
        inizi.push_back(n);
        const int blocchi = static_cast<int>(inizi.size()) - 1;
        struct AttrezziFilo
        {
            std::vector<CPuntoXYZ> punti;
            std::unique_ptr<CCurva> curva;
        };
        std::vector<AttrezziFilo> attrezzi(static_cast<size_t>(fili));
        std::vector<CArrayEnti> uscite(static_cast<size_t>(blocchi));
        std::vector<char> fallito(static_cast<size_t>(blocchi), 0);
        try {
            parallelo::PerBlocchi(blocchi, fili, [&](int b, int filo) {
                AttrezziFilo& a = attrezzi[static_cast<size_t>(filo)];
                if (a.punti.capacity() == 0) a.punti.reserve(PUNTI_TABULAZIONE);
                for (int q = inizi[static_cast<size_t>(b)]; q < inizi[static_cast<size_t>(b) + 1]; ++q)
                    if (!traccia(daTracciare[static_cast<size_t>(q)], uscite[static_cast<size_t>(b)], a.punti, a.curva)) {
                        fallito[static_cast<size_t>(b)] = 1;
                        break;
                    }
            });
        } catch (...) {
            for (CArrayEnti& u : uscite)
                for (INT_PTR q = 0; q < u.GetSize(); ++q) delete u[q];
            throw;
        }
        for (int b = 0; b < blocchi; ++b) {
            lista.Append(uscite[static_cast<size_t>(b)]);
            if (fallito[static_cast<size_t>(b)]) riuscita = false;
        }
    }
    if (!riuscita) return fallisci();
    return static_cast<int>(lista.GetSize());
}
