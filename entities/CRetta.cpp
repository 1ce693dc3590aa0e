#include "entities/CRetta.h"

#include <cmath>

#include "geometry/DistanzaElementi.h"
#include "geometry/RegoleNumeriche.h"
#include "geometry/IntersecaElementi.h"
#include "geometry/SolutoriCostruzione.h"
#include "platform/core/CArchive.h"
#include "platform/core/ScrittoreTesto.h"

IMPLEMENT_SERIAL(CRetta, CEnte, 2)
IMPLEMENT_SERIAL(CSemiRetta, CEnte, 2)

namespace {
constexpr double RADIANTI_PER_GRADO = 0.017453292519943295;

double AngoloRetta(const ElementoGeometrico& g)
{
    return NormalizzaAngolo(std::atan2(-g.yc, g.xc));
}

// The line of a segment or an infinite line; nothing else has one to offer.
bool RettaDiEnte(const CEnte* e, ElementoGeometrico& l)
{
    l = e->geometria;
    if (l.tipo == ELEMENTO_SEGMENTO) return SegmentoInRetta(&l);
    return l.tipo == ELEMENTO_RETTA;
}

// Direction angle in [0, 2π) of a segment, line or half-line.
bool DirezioneDiEnte(const CEnte* e, double& theta)
{
    ElementoGeometrico l = e->geometria;
    if (l.tipo == ELEMENTO_SEGMENTO && !SegmentoInRetta(&l)) return false;
    if (l.tipo != ELEMENTO_RETTA && l.tipo != ELEMENTO_SEMIRETTA) return false;
    theta = std::atan2(-l.yc, l.xc);
    if (theta < 0) theta += DUE_PI;
    return true;
}
} // namespace

void CRetta::PerDuePunti(double x1, double y1, double z1, double x2, double y2, double z2)
{
    ElementoGeometrico s;
    s.tipo = ELEMENTO_SEGMENTO;
    s.x1 = x1;
    s.y1 = y1;
    s.z1 = z1;
    s.x2 = x2;
    s.y2 = y2;
    s.z2 = z2;
    if (!SegmentoInRetta(&s)) return;
    geometria = s;
    geometria.tipo = 0;
    Ricalcola();
}

CRetta::CRetta(const CPuntoXYZ& a, const CPuntoXYZ& b)
{
    PerDuePunti(a.x, a.y, a.z, b.x, b.y, b.z);
}

CRetta::CRetta(double x1, double y1, double z1, double x2, double y2, double z2)
{
    PerDuePunti(x1, y1, z1, x2, y2, z2);
}

CRetta::CRetta(const CPuntoXYZ& p, const CEnte* e)
{
    ElementoGeometrico r;
    if (!RettaNormale(&r, ElementoPunto(p.x, p.y, p.z), e->geometria)) return;
    geometria = r;
    geometria.tipo = 0;
    Ricalcola();
}

CRetta::CRetta(double t1, double t2, double t3)
{
    geometria.yc = t1;
    geometria.xc = t2;
    geometria.raggio = t3;
    Ricalcola();
}

CRetta::CRetta(const CEnte* e, double gradi)
{
    double phi = gradi * RADIANTI_PER_GRADO;
    geometria.yc = -std::sin(phi);
    geometria.xc = std::cos(phi);
    geometria.raggio = e->geometria.raggio - (e->geometria.xc * geometria.yc + e->geometria.yc * geometria.xc);
    Ricalcola();
}

CRetta::CRetta(const CEnte* l, const CPuntoXYZ& p, double d)
{
    ElementoGeometrico ep = ElementoPunto(p.x, p.y), v1, v2;
    int sigma = Segno(DistanzaElementi(ep, l->geometria, &v1, &v2, TOLLERANZA_GEOMETRICA, TOLLERANZA_GEOMETRICA));
    geometria.xc = l->geometria.xc;
    geometria.yc = l->geometria.yc;
    geometria.raggio = l->geometria.raggio - sigma * d;
    Ricalcola();
}

CRetta::CRetta(const CPuntoXYZ& p, const CEnte* e, double gradi)
{
    ElementoGeometrico g = e->geometria;
    if (g.tipo == ELEMENTO_SEGMENTO && !SegmentoInRetta(&g)) return;
    double theta = std::atan2(-g.yc, g.xc);
    if (theta < 0) theta += DUE_PI;
    double phi = theta + gradi * RADIANTI_PER_GRADO;
    geometria.yc = -std::sin(phi);
    geometria.xc = std::cos(phi);
    geometria.raggio = -(p.y * geometria.xc + p.x * geometria.yc);
    Ricalcola();
}

CRetta::CRetta(const CEnte* c, const CEnte* e, const CPuntoXYZ& q, double gradi)
{
    double theta = 0;
    if (!c || !e || (c->Tipo() != ENTE_ARCO && c->Tipo() != ENTE_CERCHIO) || !DirezioneDiEnte(e, theta)) return;
    const GeometriaEnte& k = c->geometria;
    double phi = theta + gradi * RADIANTI_PER_GRADO;
    auto tangente = [&k](double a) {
        ElementoGeometrico l;
        l.tipo = ELEMENTO_RETTA;
        l.yc = -std::sin(a);
        l.xc = std::cos(a);
        l.raggio = k.raggio - (l.yc * k.xc + l.xc * k.yc);
        return l;
    };
    // Distance from Q to where the tangent of direction a touches; on an arc the touching point may
    // lie outside its sweep, so the foot of the centre stands for it then.
    auto distanza = [&](double a) {
        ElementoGeometrico l = tangente(a);
        double tx = 0, ty = 0;
        if (!IntersecaElementi(&tx, &ty, l, k, 1, TOLLERANZA_GEOMETRICA)) {
            double v = l.yc * k.xc + l.xc * k.yc + l.raggio;
            tx = k.xc - l.yc * v;
            ty = k.yc - l.xc * v;
        }
        return Ipotenusa(q.x - tx, q.y - ty);
    };
    double a = distanza(phi + PI_GRECO) >= distanza(phi) ? phi : phi + PI_GRECO;
    ElementoGeometrico l = tangente(a);
    geometria.xc = l.xc;
    geometria.yc = l.yc;
    geometria.raggio = l.raggio;
    Ricalcola();
}

CRetta::CRetta(const CEnte* a, const CPuntoXYZ& qa, const CEnte* b, const CPuntoXYZ& qb)
{
    ElementoGeometrico la, lb;
    if (!a || !b || !RettaDiEnte(a, la) || !RettaDiEnte(b, lb)) return;
    double ix = 0, iy = 0;
    if (IntersecaElementi(&ix, &iy, la, lb, 1, TOLLERANZA_GEOMETRICA)) {
        ElementoGeometrico fa = ElementoPunto(qa.x, qa.y), fb = ElementoPunto(qb.x, qb.y);
        ProiettaPunto(&fa, la, false);
        ProiettaPunto(&fb, lb, false);
        auto angolo = [ix, iy](const ElementoGeometrico& f) {
            double v = std::atan2(f.yc - iy, f.xc - ix);
            return v < 0 ? v + DUE_PI : v;
        };
        double aa = angolo(fa), delta = angolo(fb) - aa;
        if (delta < 0) delta += DUE_PI;
        double phi = aa + delta / 2;
        geometria.yc = -std::sin(phi);
        geometria.xc = std::cos(phi);
        geometria.raggio = -(iy * geometria.xc + ix * geometria.yc);
    } else {
        if (Segno(la.xc) != Segno(lb.xc) || Segno(la.yc) != Segno(lb.yc)) {
            la.xc = -la.xc;
            la.yc = -la.yc;
            la.raggio = -la.raggio;
        }
        geometria.xc = la.xc;
        geometria.yc = la.yc;
        geometria.raggio = (la.raggio + lb.raggio) / 2;
    }
    Ricalcola();
}

CRetta::CRetta(const CEnte* s)
{
    const GeometriaEnte& g = s->geometria;
    double l = Ipotenusa(g.x2 - g.x1, g.y2 - g.y1);
    if (g.tipo != ENTE_SEGMENTO || !(l > 0.0002)) return;
    geometria.xc = (g.x2 - g.x1) / l;
    geometria.yc = -(g.y2 - g.y1) / l;
    geometria.raggio = -(g.y1 * geometria.xc + g.x1 * geometria.yc);
    Ricalcola();
}

void CRetta::Serialize(CArchive& ar)
{
    CEnte::Serialize(ar);
    GeometriaEnte& g = geometria;
    if (ar.IsStoring()) {
        ar << g.raggio << g.xc << g.yc;
    } else {
        ar >> g.raggio >> g.xc >> g.yc;
        Ricalcola();
    }
}

void CRetta::Ricalcola()
{
    if (!(std::fabs(geometria.raggio) <= 1e9)) {
        geometria.tipo = 0;
        return;
    }
    geometria.flag = 0;
    RicalcolaComeTipo(ENTE_RETTA);
}

void CRetta::ScriviRecord(CScrittoreTesto* file, int livello, int)
{
    if (!file) return;
    ScriviIntestazioneAttributi(file, -1);
    file->Scrivi("6,%.15g,%.15g,%.15g,%i,%i,%i,%i\n", SenzaZeroNegativo(geometria.yc), SenzaZeroNegativo(geometria.xc),
                 SenzaZeroNegativo(geometria.raggio),
                 static_cast<int>(colore), static_cast<int>(stile), static_cast<int>(spessore), livello);
    ScriviAttributi(file, -1);
}

bool CRetta::AngoloTangente(double, double& angolo)
{
    angolo = AngoloRetta(geometria);
    return true;
}

bool CRetta::AngoloTangenteInPunto(double, double, double& angolo)
{
    angolo = AngoloRetta(geometria);
    return true;
}

// ---------------------------------------------------------------------------------------------

CSemiRetta::CSemiRetta(const CPuntoXYZ& p, double theta)
    : CSemiRetta(p.x, p.y, p.z, std::cos(theta), -std::sin(theta),
                 -(p.y * std::cos(theta) + p.x * -std::sin(theta)))
{
}

CSemiRetta::CSemiRetta(double x, double y, double z, double coseno, double menoSeno, double costante)
{
    geometria.x1 = x;
    geometria.y1 = y;
    geometria.ImpostaZ1(z);
    geometria.xc = coseno;
    geometria.yc = menoSeno;
    geometria.raggio = costante;
    Ricalcola();
}

CSemiRetta::CSemiRetta(const CPuntoXYZ& p, double coseno, double menoSeno, double costante)
    : CSemiRetta(p.x, p.y, p.z, coseno, menoSeno, costante)
{
}

void CSemiRetta::Serialize(CArchive& ar)
{
    CEnte::Serialize(ar);
    GeometriaEnte& g = geometria;
    if (ar.IsStoring()) {
        ar << g.raggio << g.x1 << g.y1 << g.Z1() << g.xc << g.yc;
    } else {
        double z1 = 0;
        ar >> g.raggio >> g.x1 >> g.y1 >> z1 >> g.xc >> g.yc;
        g.ImpostaZ1(z1);
        Ricalcola();
    }
}

void CSemiRetta::Ricalcola()
{
    GeometriaEnte& g = geometria;
    if (!(std::fabs(g.x1) <= 1e9 && std::fabs(g.y1) <= 1e9 && std::fabs(g.raggio) <= 1e9)) {
        g.tipo = 0;
        return;
    }
    g.x2 = g.y2 = 0;
    g.ImpostaZ2(0);
    g.flag = 0;
    RicalcolaComeTipo(ENTE_SEMIRETTA);
}

void CSemiRetta::ScriviRecord(CScrittoreTesto* file, int livello, int)
{
    if (!file) return;
    const GeometriaEnte& g = geometria;
    ScriviIntestazioneAttributi(file, -1);
    file->Scrivi("9,%.15g,%.15g,%.15g,%.15g,%.15g,%i,%i,%i,%i\n", SenzaZeroNegativo(g.x1), SenzaZeroNegativo(g.y1),
                 SenzaZeroNegativo(g.yc), SenzaZeroNegativo(g.xc), SenzaZeroNegativo(g.raggio),
                 static_cast<int>(colore), static_cast<int>(stile), static_cast<int>(spessore), livello);
    ScriviAttributi(file, -1);
}

bool CSemiRetta::PuntoIniziale(CPuntoXYZ& p)
{
    p = CPuntoXYZ(geometria.x1, geometria.y1, geometria.Z1());
    return true;
}

bool CSemiRetta::AngoloTangente(double, double& angolo)
{
    angolo = AngoloRetta(geometria);
    return true;
}

bool CSemiRetta::AngoloTangenteInPunto(double, double, double& angolo)
{
    angolo = AngoloRetta(geometria);
    return true;
}
