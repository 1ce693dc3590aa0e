// Arcs and circles of a given radius through or tangent to two anchors.
#include <cmath>

#include "entities/CArco.h"
#include "entities/CCerchio.h"
#include "entities/detail/Tangenza.h"
#include "geometry/SolutoriCostruzione.h"

using namespace tangenza;

namespace {

constexpr double NESSUN_PUNTEGGIO = 1e37;

// Centre of the circle of radius r through two points, on the left of p1 → p2.
bool CentroPerDuePunti(const CPuntoXYZ& p1, const CPuntoXYZ& p2, double r, double& cx, double& cy)
{
    ElementoGeometrico k1 = Cerchio(p1.x, p1.y, r), k2 = Cerchio(p2.x, p2.y, r);
    cx = cy = 0;
    return Incrocio(k1, k2, cx, cy);
}

// The candidates of the tangent form, in search order; 'esamina' sees each centre with the
// working elements as they are at that moment. Answers false for a pair without a group.
template <typename F>
bool CercaCandidati(ElementoGeometrico& e1, ElementoGeometrico& e2, double r, bool* lato1, F esamina)
{
    auto prova = [&](const ElementoGeometrico& a, const ElementoGeometrico& b, double rho) {
        ElementoGeometrico c;
        if (CentroCerchioTangente(a, b, &c, rho)) esamina(c.xc, c.yc);
    };
    int codice = CodiceCoppia(e1, e2);
    if (codice == 1616) {
        for (int giro = 0; giro < 2; ++giro) {
            if (giro == 1) {
                Inverti(e1);
                if (lato1) *lato1 = !*lato1;
            }
            prova(e1, e2, r);
            prova(e1, e2, -r);
        }
        return true;
    }
    if (codice == 808 || codice == 1608) {
        for (int giro = 0; giro < 2; ++giro) {
            prova(e1, e2, r);
            prova(e1, e2, -r);
            prova(e2, e1, r);
            prova(e2, e1, -r);
            if (e1.tipo == ELEMENTO_RETTA && lato1) *lato1 = !*lato1;
            Inverti(e1);
        }
        return true;
    }
    return false;
}

} // namespace

CArco::CArco(const CEnte* ente1, const CPuntoXYZ& p1, const CEnte* ente2, const CPuntoXYZ& p2, double r, double a,
             double b)
{
    GeometriaEnte& g = geometria;
    bool angoliDati = a != 0 || b != 0;
    if (!ente1 && !ente2) {
        double cx = 0, cy = 0;
        if (CentroPerDuePunti(p1, p2, r, cx, cy)) {
            g.tipo = ENTE_ARCO;
            g.xc = cx;
            g.yc = cy;
            g.raggio = r;
            if (angoliDati) {
                g.angolo1 = a;
                g.angolo2 = b;
            } else {
                double a1 = AngoloDa(cx, cy, p1.x, p1.y), a2 = AngoloDa(cx, cy, p2.x, p2.y);
                g.angolo1 = r < 0 ? a2 : a1;
                g.angolo2 = r < 0 ? a1 : a2;
            }
        }
    } else if (ente1 && ente2) {
        ElementoGeometrico e1 = ElementoDiLavoro(ente1), e2 = ElementoDiLavoro(ente2);
        CPuntoXYZ q1 = p1, q2 = p2;
        if (CodiceCoppia(e1, e2) == 816) {
            std::swap(e1, e2);
            std::swap(q1, q2);
        }
        double migliore = NESSUN_PUNTEGGIO;
        CercaCandidati(e1, e2, r, nullptr, [&](double cx, double cy) {
            ElementoGeometrico k = Cerchio(cx, cy, std::fabs(r));
            double t1x, t1y, t2x, t2y;
            if (!Contatto(e1, k, t1x, t1y, false) || !Contatto(e2, k, t2x, t2y, false)) return;
            double punteggio = Ipotenusa(t1x - q1.x, t1y - q1.y) + Ipotenusa(t2x - q2.x, t2y - q2.y);
            if (!(punteggio < migliore)) return;
            migliore = punteggio;
            g.tipo = ENTE_ARCO;
            g.xc = cx;
            g.yc = cy;
            g.raggio = r;
            if (angoliDati) {
                g.angolo1 = a;
                g.angolo2 = b;
            } else {
                double a1 = AngoloDa(cx, cy, t1x, t1y), a2 = AngoloDa(cx, cy, t2x, t2y);
                g.angolo1 = r > 0 ? a1 : a2;
                g.angolo2 = r > 0 ? a2 : a1;
            }
        });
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

CCerchio::CCerchio(const CEnte* ente1, const CPuntoXYZ& p1, const CEnte* ente2, const CPuntoXYZ& p2, double r,
                   bool raccordo)
{
    GeometriaEnte& g = geometria;
    auto imposta = [&](double cx, double cy) {
        g.tipo = ENTE_CERCHIO;
        g.xc = cx;
        g.yc = cy;
        g.raggio = r;
    };
    if (!ente1 && !ente2) {
        double cx = 0, cy = 0;
        if (CentroPerDuePunti(p1, p2, r, cx, cy)) imposta(cx, cy);
    } else if (ente1 && !ente2) {
        ElementoGeometrico e = ente1->geometria;
        switch (e.tipo) {
        case ELEMENTO_PUNTO: e = ElementoDiLavoro(ente1); break;
        case ELEMENTO_ARCO:
            ArcoInCerchio(&e);
            e.raggio = std::fabs(e.raggio);
            break;
        case ELEMENTO_SEGMENTO: SegmentoInRetta(&e); break;
        default: break;
        }
        double d = DistanzaSegnata(e, p2.x, p2.y);
        bool ok = std::fabs(d) > TOLLERANZA_GEOMETRICA && (e.tipo == ELEMENTO_CERCHIO || e.tipo == ELEMENTO_RETTA);
        if (ok) {
            int s = Segno(d);
            if (e.tipo == ELEMENTO_RETTA) s = -s;
            ok = OffsetElemento(&e, s * std::fabs(r));
        }
        if (ok) {
            ElementoGeometrico k = Cerchio(p2.x, p2.y, r);
            double ax = 0, ay = 0, bx = 0, by = 0;
            if (Incrocio(k, e, ax, ay) && Incrocio(e, k, bx, by)) {
                if (Ipotenusa(bx - p1.x, by - p1.y) > Ipotenusa(ax - p1.x, ay - p1.y)) imposta(ax, ay);
                else imposta(bx, by);
            }
        }
    } else if (ente1 && ente2) {
        ElementoGeometrico e1 = ElementoDiLavoro(ente1), e2 = ElementoDiLavoro(ente2);
        CPuntoXYZ q1 = p1, q2 = p2;
        auto lato = [&](const ElementoGeometrico& e) {
            double d = DistanzaSegnata(e, p2.x, p2.y);
            if (std::fabs(d) < TOLLERANZA_GEOMETRICA) d = DistanzaSegnata(e, p1.x, p1.y);
            return d > 0;
        };
        bool sA = lato(e1), sB = lato(e2);
        int codice = CodiceCoppia(e1, e2);
        if (codice == 816) {
            std::swap(e1, e2);
            std::swap(q1, q2);
            std::swap(sA, sB);
            codice = 1608;
        }
        auto passaLati = [&](double cx, double cy) {
            return (DistanzaSegnata(e1, cx, cy) > 0) == sA && (DistanzaSegnata(e2, cx, cy) > 0) == sB;
        };
        if (codice == 1616) {
            CercaCandidati(e1, e2, r, &sA, [&](double cx, double cy) {
                if (passaLati(cx, cy)) imposta(cx, cy);
            });
        } else if (codice == 808 || codice == 1608) {
            // Corner rule: the circle goes to the crossing of the two entities nearer the first pick.
            double i1x = 0, i1y = 0, i2x = 0, i2y = 0;
            bool vicinoI1 = false;
            if (raccordo) {
                raccordo = false;
                if (Incrocio(e1, e2, i1x, i1y, 0) && Incrocio(e2, e1, i2x, i2y, 0)) {
                    double d1 = Ipotenusa(i1x - p1.x, i1y - p1.y), d2 = Ipotenusa(i2x - p1.x, i2y - p1.y);
                    vicinoI1 = d1 < d2;
                    raccordo = std::fabs(d1 - d2) > TOLLERANZA_GEOMETRICA;
                }
            }
            double migliore = NESSUN_PUNTEGGIO;
            CercaCandidati(e1, e2, r, &sA, [&](double cx, double cy) {
                if (raccordo) {
                    if (!passaLati(cx, cy)) return;
                    double f1 = std::fabs(Ipotenusa(i1x - cx, i1y - cy) - std::fabs(r));
                    double f2 = std::fabs(Ipotenusa(i2x - cx, i2y - cy) - std::fabs(r));
                    if ((f1 < f2 && vicinoI1) || (f2 < f1 && !vicinoI1)) imposta(cx, cy);
                    return;
                }
                ElementoGeometrico k = Cerchio(cx, cy, std::fabs(r));
                double t1x, t1y, t2x, t2y;
                if (!Contatto(e1, k, t1x, t1y, false, q1.x, q1.y) || !Contatto(e2, k, t2x, t2y, false, q2.x, q2.y))
                    return;
                double somma = Ipotenusa(t1x - q1.x, t1y - q1.y) + Ipotenusa(t2x - q2.x, t2y - q2.y);
                if (somma < migliore && Ipotenusa(t2x - t1x, t2y - t1y) > TOLLERANZA_GEOMETRICA) {
                    migliore = somma;
                    imposta(cx, cy);
                }
            });
        }
    }
    Ricalcola();
}
