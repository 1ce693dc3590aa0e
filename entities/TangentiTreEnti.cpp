// Arcs and circles tangent to three picked entities.
#include <cmath>
#include <utility>

#include "entities/CArco.h"
#include "entities/CCerchio.h"
#include "entities/detail/Tangenza.h"
#include "geometry/SolutoriCostruzione.h"

using namespace tangenza;

namespace {

constexpr double NESSUN_PUNTEGGIO_TRE = 1e37;
constexpr double QUATTRO_PI_TRE = 12.566370614359172;
constexpr double UN_GRADO_TRE = 0.017453292519943295;
// Evaluations one pass of the walk may make; the walk itself ends far sooner.
constexpr int MAX_VALUTAZIONI_GIRO = 200000;

struct Soluzione
{
    bool trovata = false;
    double xc = 0, yc = 0, raggio = 0;
};

// The working state of one construction: the elements and their picks, kept paired through the exchanges.
class Ricerca
{
public:
    Ricerca(const CEnte* enti[3], const CPuntoXYZ* punti[3])
    {
        for (int i = 0; i < 3; ++i) {
            e[i] = ElementoDiLavoro(enti[i]);
            px[i] = punti[i]->x;
            py[i] = punti[i]->y;
        }
    }

    Soluzione Risolvi()
    {
        int codice = e[0].tipo * 10000 + e[1].tipo * 100 + e[2].tipo;
        switch (codice) {
        case 161616: TreRette(); break;
        case 81616: case 160816: case 161608: CerchioDueRette(); break;
        case 80816: case 81608: case 160808: DueCerchiRetta(); break;
        case 80808: TreCerchi(); break;
        default: break;
        }
        return soluzione;
    }

private:
    ElementoGeometrico e[3];
    double px[3], py[3];
    double migliore = NESSUN_PUNTEGGIO_TRE;
    Soluzione soluzione;

    void Scambia(int i, int j)
    {
        std::swap(e[i], e[j]);
        std::swap(px[i], px[j]);
        std::swap(py[i], py[j]);
    }

    // Scores the circle (cx, cy, r). A contact the kernel does not report drops the candidate, or,
    // where the candidate is tangent by construction, is taken as the foot of the centre.
    bool Valuta(double cx, double cy, double r, bool piedeSeManca)
    {
        ElementoGeometrico k = Cerchio(cx, cy, r);
        double punteggio = 0;
        for (int i = 0; i < 3; ++i) {
            double tx = 0, ty = 0;
            if (!Incrocio(k, e[i], tx, ty)) {
                if (!piedeSeManca || !Contatto(e[i], k, tx, ty, true)) return false;
            }
            punteggio += Ipotenusa(px[i] - tx, py[i] - ty);
        }
        if (punteggio < migliore) {
            migliore = punteggio;
            soluzione = {true, cx, cy, r};
        }
        return true;
    }

    void TreRette()
    {
        ElementoGeometrico bisettrici[6];
        int n = 0;
        static const int coppie[3][2] = {{0, 1}, {0, 2}, {1, 2}};
        for (const auto& c : coppie) {
            double vx = 0, vy = 0;
            if (!Incrocio(e[c[0]], e[c[1]], vx, vy)) continue;
            double phi = (DirezioneRetta(e[c[0]]) + DirezioneRetta(e[c[1]])) / 2;
            bisettrici[n++] = Retta(vx, vy, phi);
            bisettrici[n++] = Retta(vx, vy, phi + MEZZO_PI);
        }
        for (int i = 0; i < n; ++i) {
            for (int j = i + 1; j < n; ++j) {
                double x = 0, y = 0;
                if (!Incrocio(bisettrici[i], bisettrici[j], x, y)) continue;
                double d1 = std::fabs(DistanzaSegnata(e[0], x, y));
                double d2 = std::fabs(DistanzaSegnata(e[1], x, y));
                double d3 = std::fabs(DistanzaSegnata(e[2], x, y));
                if (std::fabs(d1 - d2) < TOLLERANZA_GEOMETRICA && std::fabs(d2 - d3) < TOLLERANZA_GEOMETRICA)
                    Valuta(x, y, d1, true);
            }
        }
    }

    void CerchioDueRette()
    {
        if (e[0].tipo == ELEMENTO_CERCHIO) Scambia(0, 2);
        else if (e[1].tipo == ELEMENTO_CERCHIO) Scambia(1, 2);
        const ElementoGeometrico& c3 = e[2];
        double vx = 0, vy = 0;
        if (Incrocio(e[0], e[1], vx, vy)) RetteIncidenti(vx, vy, c3);
        else RetteParallele(c3);
    }

    void RetteIncidenti(double vx, double vy, const ElementoGeometrico& c3)
    {
        double R = 1;
        for (int giro = 0; giro < 4; ++giro) {
            ElementoGeometrico kk;
            if (CentroCerchioTangente(e[0], e[1], &kk, R)) {
                double theta = AngoloDa(vx, vy, kk.xc, kk.yc);
                ElementoGeometrico b1 = Retta(vx, vy, theta), b2 = Retta(vx, vy, theta + MEZZO_PI);
                double dist = Ipotenusa(kk.xc - vx, kk.yc - vy);
                if (dist > 0) {
                    double q = 1 / dist;
                    double w = DistanzaSegnata(b2, c3.xc, c3.yc), z = DistanzaSegnata(b1, c3.xc, c3.yc);
                    double r3 = c3.raggio;
                    double alfa = q * q - 1, gamma = r3 * r3 - w * w - z * z;
                    int sigma = Segno(DistanzaSegnata(b2, kk.xc, kk.yc));
                    for (double beta : {2 * std::fabs(w) + 2 * q * r3, 2 * std::fabs(w) - 2 * q * r3}) {
                        double D = beta * beta - 4 * alfa * gamma;
                        if (D < 0 || alfa == 0) continue;
                        for (double t : {(-beta + std::sqrt(D)) / (2 * alfa), (-beta - std::sqrt(D)) / (2 * alfa)}) {
                            ElementoGeometrico spostata = b2;
                            spostata.raggio -= sigma * std::fabs(t);
                            double cx = 0, cy = 0;
                            if (!Incrocio(spostata, b1, cx, cy)) continue;
                            ElementoGeometrico k = Cerchio(cx, cy, std::fabs(t) * q);
                            double ax = 0, ay = 0, bx = 0, by = 0;
                            if (!Incrocio(k, c3, ax, ay) || !Incrocio(c3, k, bx, by)) continue;
                            if (!(Ipotenusa(ax - bx, ay - by) < TOLLERANZA_GEOMETRICA)) continue;
                            Valuta(cx, cy, k.raggio, true);
                        }
                    }
                }
            }
            if (giro == 0) R = -1;
            else if (giro == 1) {
                R = 1;
                Inverti(e[0]);
            } else R = -1;
        }
    }

    void RetteParallele(const ElementoGeometrico& c3)
    {
        if (Segno(e[0].xc) != Segno(e[1].xc) || Segno(e[0].yc) != Segno(e[1].yc)) Inverti(e[0]);
        ElementoGeometrico m = e[0];
        m.raggio = (e[0].raggio + e[1].raggio) / 2;
        double rho = std::fabs(e[0].raggio - e[1].raggio) / 2;
        // The sense of the circle plays no part in its reach.
        double r3 = std::fabs(c3.raggio);
        if (DistanzaSegnata(m, c3.xc, c3.yc) > rho + r3) return;
        for (double raggioK : {rho + r3, std::fabs(r3 - rho)}) {
            ElementoGeometrico k = Cerchio(c3.xc, c3.yc, raggioK);
            double x = 0, y = 0;
            if (!Incrocio(k, m, x, y)) continue;
            Valuta(x, y, rho, false);
            x = y = 0;
            if (Incrocio(m, k, x, y)) Valuta(x, y, rho, false);
        }
    }

    void DueCerchiRetta()
    {
        if (e[0].tipo == ELEMENTO_RETTA) Scambia(0, 2);
        else if (e[1].tipo == ELEMENTO_RETTA) Scambia(1, 2);
        const ElementoGeometrico& l = e[2];
        ElementoGeometrico n;
        n.tipo = ELEMENTO_RETTA;
        n.xc = -l.yc;
        n.yc = l.xc;
        n.raggio = -(e[0].xc * n.yc + e[0].yc * n.xc);
        double h[2] = {DistanzaSegnata(l, e[0].xc, e[0].yc), DistanzaSegnata(l, e[1].xc, e[1].yc)};
        double u[2] = {0, DistanzaSegnata(n, e[1].xc, e[1].yc)};
        double r1 = e[0].raggio, r2 = e[1].raggio;
        const double passi[4][2] = {{r1, r2}, {-r1, r2}, {-r1, -r2}, {r1, -r2}};
        for (const auto& rr : passi) {
            double a[2], b[2], c[2];
            bool divisibile = true;
            for (int i = 0; i < 2; ++i) {
                double A = -2 * h[i] - 2 * rr[i];
                if (A == 0) divisibile = false;
                a[i] = 1 / A;
                b[i] = 2 * u[i] / A;
                c[i] = (rr[i] * rr[i] - u[i] * u[i] - h[i] * h[i]) / A;
            }
            if (!divisibile) continue;
            double radici[2];
            int quante = 0;
            double da = a[0] - a[1];
            if (std::fabs(da) < 1e-9) {
                if (b[1] - b[0] == 0) continue;
                radici[quante++] = (c[0] - c[1]) / (b[1] - b[0]);
            } else {
                double db = b[1] - b[0], dc = c[1] - c[0];
                double D = db * db - 4 * da * dc;
                if (D < 0) continue;
                radici[quante++] = (-db + std::sqrt(D)) / (2 * da);
                radici[quante++] = (-db - std::sqrt(D)) / (2 * da);
            }
            for (int i = 0; i < quante; ++i) {
                double uu = radici[i];
                double v = -a[0] * uu * uu + b[0] * uu + c[0];
                ElementoGeometrico ls = l, ns = n;
                ls.raggio -= v;
                ns.raggio -= uu;
                double x = 0, y = 0;
                if (!Incrocio(ls, ns, x, y)) continue;
                Valuta(x, y, std::fabs(v), false);
            }
        }
    }

    void TreCerchi()
    {
        if ((e[1].raggio < e[0].raggio && e[1].raggio != 0) || e[0].raggio == 0) Scambia(0, 1);
        if ((e[2].raggio < e[0].raggio && e[2].raggio != 0) || e[0].raggio == 0) Scambia(0, 2);
        static const int segni[4][2] = {{1, 1}, {-1, 1}, {1, -1}, {-1, -1}};
        for (const auto& s : segni) Cammina(s[0], s[1]);
    }

    // Where the circle touching E1 at angle t, found through circle i with sign s, meets E1's radial line.
    bool Stima(double ux, double uy, const ElementoGeometrico& ci, int s, const ElementoGeometrico& radiale,
               double& x, double& y)
    {
        const ElementoGeometrico& c1 = e[0];
        double f = c1.raggio + s * ci.raggio;
        double fx = c1.xc + f * ux, fy = c1.yc + f * uy;
        if (!(Ipotenusa(ci.xc - fx, ci.yc - fy) > TOLLERANZA_GEOMETRICA)) return false;
        double dir = std::atan2(ci.yc - fy, ci.xc - fx) + MEZZO_PI;
        ElementoGeometrico asse = Retta((fx + ci.xc) / 2, (fy + ci.yc) / 2, dir);
        x = y = 0;
        return Incrocio(asse, radiale, x, y);
    }

    void Cammina(int s2, int s3)
    {
        const ElementoGeometrico& c1 = e[0];
        double t = 0, passo = UN_GRADO_TRE;
        bool salta = false;
        double erroreprec = 1e37, errore = 1e37;
        int accettati = 0;
        for (int valutazioni = 0; valutazioni < MAX_VALUTAZIONI_GIRO; ++valutazioni) {
            double ux = std::cos(t), uy = std::sin(t);
            double qx = c1.xc + c1.raggio * ux, qy = c1.yc + c1.raggio * uy;
            double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
            bool stime = false;
            if (Ipotenusa(qx - c1.xc, qy - c1.yc) > TOLLERANZA_GEOMETRICA) {
                ElementoGeometrico radiale = Retta(c1.xc, c1.yc, std::atan2(qy - c1.yc, qx - c1.xc));
                stime = Stima(ux, uy, e[1], s2, radiale, x1, y1) && Stima(ux, uy, e[2], s3, radiale, x2, y2);
            }
            if (stime) {
                errore = Ipotenusa(x1 - x2, y1 - y2);
                if (!(errore < erroreprec) && !salta) {
                    passo = -passo / 2;
                    t += passo;
                    if ((std::fabs(passo) < 1e-11 && errore > 1.0) || std::fabs(passo) < 1e-20) {
                        salta = true;
                        passo = UN_GRADO_TRE;
                    }
                } else if (salta && errore < erroreprec) {
                    salta = false;
                }
                erroreprec = errore;
            }
            if (!salta && errore < 1e-5) {
                double rho1 = Ipotenusa(x1 - qx, y1 - qy), rho2 = Ipotenusa(x2 - qx, y2 - qy);
                Valuta((x1 + x2) / 2, (y1 + y2) / 2, (rho1 + rho2) / 2, false);
                salta = true;
                passo = UN_GRADO_TRE;
                erroreprec = 0;
                if (++accettati == 2) return;
                continue;
            }
            t += passo;
            if (std::fabs(t) > QUATTRO_PI_TRE) return;
        }
    }
};

Soluzione RisolviTreEnti(const CEnte* e1, const CPuntoXYZ& p1, const CEnte* e2, const CPuntoXYZ& p2,
                         const CEnte* e3, const CPuntoXYZ& p3)
{
    if (!e1 || !e2 || !e3) return {};
    const CEnte* enti[3] = {e1, e2, e3};
    const CPuntoXYZ* punti[3] = {&p1, &p2, &p3};
    return Ricerca(enti, punti).Risolvi();
}

// Where the finished circle touches an entity: on the entity itself, else on its carrier.
double AngoloContatto(const CEnte* ente, const ElementoGeometrico& arco, const ElementoGeometrico& cerchio)
{
    double x = 0, y = 0;
    if (!Incrocio(ente->geometria, arco, x, y) && !Contatto(ElementoDiLavoro(ente), cerchio, x, y, false)) {
        x = y = 0;
    }
    double a = std::atan2(y - arco.yc, x - arco.xc);
    return a < 0 ? a + DUE_PI : a;
}

} // namespace

CArco::CArco(const CEnte* e1, const CPuntoXYZ& p1, const CEnte* e2, const CPuntoXYZ& p2, const CEnte* e3,
             const CPuntoXYZ& p3)
{
    GeometriaEnte& g = geometria;
    Soluzione s = RisolviTreEnti(e1, p1, e2, p2, e3, p3);
    if (s.trovata) {
        g.tipo = ENTE_ARCO;
        g.xc = s.xc;
        g.yc = s.yc;
        g.raggio = s.raggio;
        ElementoGeometrico arco = ElementoArco(s.xc, s.yc, s.raggio, 0, 0);
        ElementoGeometrico cerchio = Cerchio(s.xc, s.yc, s.raggio);
        double t1 = AngoloContatto(e1, arco, cerchio), t2 = AngoloContatto(e2, arco, cerchio),
               t3 = AngoloContatto(e3, arco, cerchio);
        bool diretto = t1 < t3 ? (t1 < t2 && t2 < t3) : (t2 > t1 || t2 < t3);
        g.angolo1 = diretto ? t1 : t3;
        g.angolo2 = diretto ? t3 : t1;
    }
    if (std::fabs(g.raggio) > 5e8) {
        g.raggio = 0;
        g.tipo = 0;
        return;
    }
    g.ImpostaZ(0, 0, g.Zc());
    g.flag = 0;
    Ricalcola();
}

CCerchio::CCerchio(const CEnte* e1, const CPuntoXYZ& p1, const CEnte* e2, const CPuntoXYZ& p2, const CEnte* e3,
                   const CPuntoXYZ& p3)
{
    Soluzione s = RisolviTreEnti(e1, p1, e2, p2, e3, p3);
    if (s.trovata) {
        geometria.tipo = ENTE_CERCHIO;
        geometria.xc = s.xc;
        geometria.yc = s.yc;
        geometria.raggio = s.raggio;
    }
    Ricalcola();
}
