#include "entities/CSegmento.h"

#include <cmath>
#include <new>

#include "entities/CPunto.h"
#include "geometry/DistanzaElementi.h"
#include "geometry/IntersecaElementi.h"
#include "geometry/SolutoriCostruzione.h"
#include "platform/core/CArchive.h"
#include "platform/core/ScrittoreTesto.h"

IMPLEMENT_SERIAL(CSegmento, CEnte, 2)

namespace {
double DistanzaPunti(const ElementoGeometrico& a, double x, double y)
{
    ElementoGeometrico p = ElementoPunto(x, y), v1, v2;
    return DistanzaElementi(a, p, &v1, &v2, TOLLERANZA_GEOMETRICA, TOLLERANZA_GEOMETRICA);
}

ElementoGeometrico CerchioDi(const CEnte* e)
{
    return ElementoCerchio(e->geometria.xc, e->geometria.yc, e->geometria.raggio);
}

// Touching point of the tangent line through (K1, K2) on K.
bool Tangente(const ElementoGeometrico& k1, const ElementoGeometrico& k2, const ElementoGeometrico& k, double& x,
              double& y)
{
    ElementoGeometrico retta;
    retta.tipo = ELEMENTO_RETTA;
    if (!TangentiDueCerchi(&retta, k1, k2)) return false;
    retta.tipo = ELEMENTO_RETTA;
    x = y = 0;
    return IntersecaElementi(&x, &y, retta, k, 1, TOLLERANZA_GEOMETRICA) != 0;
}
} // namespace

CSegmento::CSegmento(const CPuntoXYZ& a, const CPuntoXYZ& b) : CSegmento(a.x, a.y, a.z, b.x, b.y, b.z) {}

CSegmento::CSegmento(double x1, double y1, double z1, double x2, double y2, double z2)
{
    geometria.x1 = x1;
    geometria.y1 = y1;
    geometria.x2 = x2;
    geometria.y2 = y2;
    geometria.ImpostaZ(z1, z2, 0);
    Ricalcola();
}

CSegmento::CSegmento(const CPunto* a, const CPunto* b)
    : CSegmento(a->geometria.xc, a->geometria.yc, a->geometria.Zc(), b->geometria.xc, b->geometria.yc,
                b->geometria.Zc())
{
}

CSegmento::CSegmento(const CPuntoXYZ& p, const CEnte* c, const CPuntoXYZ& q)
{
    ElementoGeometrico k0 = ElementoCerchio(p.x, p.y, 0), k = CerchioDi(c);
    double x1, y1, x2, y2;
    if (!Tangente(k0, k, k, x1, y1)) return;
    k.raggio = -k.raggio;
    if (!Tangente(k0, k, k, x2, y2)) return;
    k.raggio = -k.raggio;
    ElementoGeometrico eq = ElementoPunto(q.x, q.y);
    bool primo = DistanzaPunti(eq, x2, y2) > DistanzaPunti(eq, x1, y1);
    geometria.x1 = p.x;
    geometria.y1 = p.y;
    geometria.x2 = primo ? x1 : x2;
    geometria.y2 = primo ? y1 : y2;
    Ricalcola();
}

CSegmento::CSegmento(const CEnte* c1, const CPuntoXYZ& q1, const CEnte* c2, const CPuntoXYZ& q2)
{
    auto circolare = [](const CEnte* e) { return e && (e->Tipo() == ENTE_CERCHIO || e->Tipo() == ENTE_ARCO); };
    if (!circolare(c1) || !circolare(c2)) return;
    const double segni[4][2] = {{1, 1}, {-1, 1}, {1, -1}, {-1, -1}};
    ElementoGeometrico e1 = ElementoPunto(q1.x, q1.y), e2 = ElementoPunto(q2.x, q2.y);
    double migliore = 1e37;
    bool trovato = false;
    for (const auto& s : segni) {
        ElementoGeometrico k1 = CerchioDi(c1), k2 = CerchioDi(c2);
        k1.raggio *= s[0];
        k2.raggio *= s[1];
        double ax, ay, bx, by;
        if (!Tangente(k1, k2, k1, ax, ay) || !Tangente(k1, k2, k2, bx, by)) continue;
        double d = DistanzaPunti(e1, ax, ay) + DistanzaPunti(e2, bx, by);
        if (d < migliore) {
            migliore = d;
            trovato = true;
            geometria.x1 = ax;
            geometria.y1 = ay;
            geometria.x2 = bx;
            geometria.y2 = by;
        }
    }
    if (trovato) Ricalcola();
}

CSegmento::CSegmento(CSegmento* s, const CPuntoXYZ& p, double d)
{
    ElementoGeometrico retta = s->geometria;
    retta.tipo = ELEMENTO_SEGMENTO;
    double nx = 0, ny = 0;
    // A segment too short for a direction gives its own copy.
    if (SegmentoInRetta(&retta)) {
        ElementoGeometrico ep = ElementoPunto(p.x, p.y), v1, v2;
        int sigma = Segno(DistanzaElementi(ep, retta, &v1, &v2, TOLLERANZA_GEOMETRICA, TOLLERANZA_GEOMETRICA));
        nx = sigma * d * retta.yc;
        ny = sigma * d * retta.xc;
    }
    geometria.x1 = s->geometria.x1 + nx;
    geometria.y1 = s->geometria.y1 + ny;
    geometria.x2 = s->geometria.x2 + nx;
    geometria.y2 = s->geometria.y2 + ny;
    geometria.ImpostaZ(s->geometria.Z1(), s->geometria.Z2(), geometria.Zc());
    Ricalcola();
}

void CSegmento::Serialize(CArchive& ar)
{
    CEnte::Serialize(ar);
    GeometriaEnte& g = geometria;
    if (ar.IsStoring()) {
        ar << g.x1 << g.y1 << g.Z1() << g.x2 << g.y2 << g.Z2() << g.flag;
    } else {
        double z1 = 0, z2 = 0;
        ar >> g.x1 >> g.y1 >> z1 >> g.x2 >> g.y2 >> z2 >> g.flag;
        g.ImpostaZ(z1, z2, g.Zc());
        Ricalcola();
    }
}

void CSegmento::Ricalcola()
{
    GeometriaEnte& g = geometria;
    if (!(std::fabs(g.x1) <= 1e9 && std::fabs(g.y1) <= 1e9 && std::fabs(g.x2) <= 1e9 && std::fabs(g.y2) <= 1e9)) {
        g.tipo = 0;
        return;
    }
    RicalcolaComeTipo(ENTE_SEGMENTO);
    if (!(g.lunghezza >= 0.00001)) g.tipo = 0;
}

void CSegmento::ScriviRecord(CScrittoreTesto* file, int livello, int)
{
    if (!file) return;
    const ElementoGeometrico g = geometria;
    bool righe = ScriviPrefissoOIntestazione(file);
    int c = CodiceColore16(colore);
    if (g.flag & FLAG_AUSILIARIO)
        file->ScriviRecordNumeri(2, {g.x1, g.y1, g.x2, g.y2, g.z1, g.z2}, {c, CAMPO_STILE_AUSILIARIO, spessore, livello});
    else if (std::fabs(g.z1) > 0.0001 || std::fabs(g.z2) > 0.0001)
        file->ScriviRecordNumeri(2, {g.x1, g.y1, g.x2, g.y2, g.z1, g.z2},
                                 {c, stile + 1 == CAMPO_STILE_AUSILIARIO ? CAMPO_STILE_NON_AUSILIARIO : stile + 1,
                                  spessore, livello});
    else
        file->ScriviRecordNumeri(2, {g.x1, g.y1, g.x2, g.y2}, {c, stile + 1, spessore, livello});
    if (righe) ScriviAttributi(file, -1);
}

bool CSegmento::PuntoIniziale(CPuntoXYZ& p)
{
    p = CPuntoXYZ(geometria.x1, geometria.y1, geometria.Z1());
    return true;
}

bool CSegmento::PuntoMedio(CPuntoXYZ& p)
{
    const GeometriaEnte& g = geometria;
    p = CPuntoXYZ((g.x1 + g.x2) / 2, (g.y1 + g.y2) / 2, (g.Z1() + g.Z2()) / 2);
    return true;
}

bool CSegmento::PuntoFinale(CPuntoXYZ& p)
{
    p = CPuntoXYZ(geometria.x2, geometria.y2, geometria.Z2());
    return true;
}

bool CSegmento::PuntoAParametro(double t, CPuntoXYZ& p)
{
    const GeometriaEnte& g = geometria;
    p = CPuntoXYZ(g.x1 + t * (g.x2 - g.x1), g.y1 + t * (g.y2 - g.y1), g.Z1() + t * (g.Z2() - g.Z1()));
    return true;
}

bool CSegmento::DividiInSegmenti(CArrayEnti& enti, int n)
{
    if (n < 1) n = 1;
    CPuntoXYZ a, b;
    PuntoIniziale(a);
    for (int i = 1; i <= n; ++i) {
        if (i == n)
            PuntoFinale(b);
        else
            PuntoAParametro(static_cast<double>(i) / n, b);
        auto s = std::make_unique<CSegmento>(a.x, a.y, a.z, b.x, b.y, b.z);
        s->CopiaAttributi(this);
        AggiungiAllaLista(enti, std::move(s));
        a = b;
    }
    return true;
}

bool CSegmento::DividiInSegmentiPasso(CArrayEnti& enti, double passo)
{
    // A step that is zero, negative or tiny against the length gives at most this many pieces.
    constexpr double MASSIMO_PEZZI = 1e6;
    double q = passo > 0 ? geometria.lunghezza / passo : 1;
    int n = q > MASSIMO_PEZZI ? static_cast<int>(MASSIMO_PEZZI) : Arrotonda(q);
    return DividiInSegmenti(enti, n <= 0 ? 1 : n);
}

int CSegmento::AggiungiPuntiPoligono(POINT* punti, int* conta, double sx, double sy, double ox, double oy, double)
{
    AggiungiPuntoArrotondato(punti, conta, (geometria.x1 - ox) * sx, (geometria.y1 - oy) * sy);
    AggiungiPuntoArrotondato(punti, conta, (geometria.x2 - ox) * sx, (geometria.y2 - oy) * sy);
    return *conta;
}

double CSegmento::Direzione() const
{
    return NormalizzaAngolo(std::atan2(geometria.y2 - geometria.y1, geometria.x2 - geometria.x1));
}

bool CSegmento::AngoloTangente(double, double& angolo)
{
    angolo = Direzione();
    return true;
}

bool CSegmento::AngoloTangenteInPunto(double, double, double& angolo)
{
    angolo = Direzione();
    return true;
}

bool CSegmento::Allunga(double d, int estremi)
{
    ElementoGeometrico g = geometria;
    g.tipo = ELEMENTO_SEGMENTO;
    if (!AccorciaElemento(&g, -d, estremi & 0xF)) return false;
    g.tipo = geometria.tipo;
    geometria = g;
    Ricalcola();
    return true;
}

bool CSegmento::SpostaEstremo(int quale, double dx, double dy)
{
    if (quale == 1) {
        geometria.x1 += dx;
        geometria.y1 += dy;
    } else {
        geometria.x2 += dx;
        geometria.y2 += dy;
    }
    Ricalcola();
    return true;
}

bool CSegmento::Coincide(CEnte* o, double t)
{
    if (o->geometria.tipo != geometria.tipo) return false;
    const GeometriaEnte &a = geometria, &b = o->geometria;
    auto d = [](double x1, double y1, double x2, double y2) { return Ipotenusa(x1 - x2, y1 - y2); };
    return (d(a.x1, a.y1, b.x1, b.y1) < t && d(a.x2, a.y2, b.x2, b.y2) < t) ||
           (d(a.x1, a.y1, b.x2, b.y2) < t && d(a.x2, a.y2, b.x1, b.y1) < t);
}

int CSegmento::Sovrapposizione(CEnte* o, double t)
{
    if (o->geometria.tipo != geometria.tipo || !ingombro.Interseca(o->ingombro, t)) return 0;
    auto pendenza = [](const ElementoGeometrico& g) {
        double dx = g.x2 - g.x1;
        return std::fabs(dx) >= 1e-7 ? std::fabs((g.y2 - g.y1) / dx) : 1e300;
    };
    if (std::fabs(pendenza(geometria) - pendenza(o->geometria)) >= 0.001) return 0;
    auto su = [t](CEnte* su, double x, double y, bool& dentro) {
        CPunto p(x, y);
        bool on = std::fabs(su->DistanzaDaEnte(&p)) < t;
        dentro = false;
        if (on) {
            ElementoGeometrico e = ElementoPunto(x, y);
            dentro = ProiettaPuntoDentroElemento(&e, su->geometria) == POSIZIONE_DENTRO;
        }
        return on;
    };
    bool ia, ib, ic, id;
    const GeometriaEnte &g = geometria, &h = o->geometria;
    bool a = su(o, g.x1, g.y1, ia), b = su(o, g.x2, g.y2, ib), c = su(this, h.x1, h.y1, ic),
         d = su(this, h.x2, h.y2, id);
    if (a && b && c && d) return 2;
    if (a && b) return 3;
    if (c && d) return 4;
    if ((ia || ib) && (ic || id)) return 1;
    return 0;
}

bool CSegmento::EstremoVicino(CPuntoXYZ& p, double distanza)
{
    return Ipotenusa(p.x - geometria.x1, p.y - geometria.y1) < distanza ||
           Ipotenusa(p.x - geometria.x2, p.y - geometria.y2) < distanza;
}

double CSegmento::LunghezzaFinoA(CPuntoXYZ p)
{
    ElementoGeometrico e = ElementoPunto(p.x, p.y);
    ProiettaPunto(&e, geometria, true);
    return Ipotenusa(e.xc - geometria.x1, e.yc - geometria.y1);
}

bool CSegmento::EquazioneRetta(double& a, double& b, double& c) const
{
    double dx = geometria.x2 - geometria.x1, dy = geometria.y2 - geometria.y1, l = std::sqrt(dx * dx + dy * dy);
    if (l <= 0) {
        a = b = c = 0;
        return false;
    }
    a = dy / l;
    b = -dx / l;
    c = (dx * geometria.y1 - dy * geometria.x1) / l;
    return true;
}

int CSegmento::ConfrontaEstremi(int opzioni, CSegmento* o, CEnte** copia)
{
    auto su = [](const ElementoGeometrico& e, double x, double y) {
        return std::fabs(DistanzaPunti(e, x, y)) < TOLLERANZA_GEOMETRICA;
    };
    const GeometriaEnte &g = geometria, &h = o->geometria;
    int n = su(h, g.x1, g.y1) + su(h, g.x2, g.y2) + su(g, h.x1, h.y1) + su(g, h.x2, h.y2);
    if (n == 0) return -1;
    if (n == 4 && (opzioni & 4)) {
        if (copia) *copia = Clona();
        return 1;
    }
    return 0;
}
static_assert(sizeof(void*) != 8 || sizeof(CSegmento) == 152, "CSegmento layout grew");
