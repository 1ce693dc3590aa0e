#include "entities/CCerchio.h"

#include <algorithm>
#include <cmath>

#include "entities/CArco.h"
#include "entities/CSegmento.h"
#include "entities/detail/Tangenza.h"
#include "geometry/SolutoriCostruzione.h"
#include "platform/core/CArchive.h"
#include "platform/core/ScrittoreTesto.h"

IMPLEMENT_SERIAL(CCerchio, CEnte, 2)

void CCerchio::ImpostaCentroRaggio(double x, double y, double z, double raggio)
{
    geometria.xc = x;
    geometria.yc = y;
    geometria.ImpostaZc(z);
    geometria.raggio = raggio;
    Ricalcola();
}

CCerchio::CCerchio(const CPuntoXYZ& c, double raggio)
{
    ImpostaCentroRaggio(c.x, c.y, c.z, raggio);
}

CCerchio::CCerchio(double x, double y, double z, double raggio)
{
    ImpostaCentroRaggio(x, y, z, raggio);
}

CCerchio::CCerchio(const CPuntoXYZ& c, const CEnte* e)
{
    ElementoGeometrico piede = ElementoPunto(c.x, c.y);
    ProiettaPunto(&piede, e->geometria, false);
    ImpostaCentroRaggio(c.x, c.y, c.z, Ipotenusa(piede.xc - c.x, piede.yc - c.y));
}

CCerchio::CCerchio(const CPuntoXYZ& c, const CPuntoXYZ& p)
{
    ImpostaCentroRaggio(c.x, c.y, c.z, Ipotenusa(p.x - c.x, p.y - c.y));
}

CCerchio::CCerchio(const CPuntoXYZ& p, const CPuntoXYZ& q, const CPuntoXYZ& r)
{
    ElementoGeometrico e;
    if (!ArcoPerTrePunti(&e, ElementoPunto(p.x, p.y), ElementoPunto(q.x, q.y), ElementoPunto(r.x, r.y))) return;
    ImpostaCentroRaggio(e.xc, e.yc, 0, e.raggio);
}

void CCerchio::Serialize(CArchive& ar)
{
    CEnte::Serialize(ar);
    GeometriaEnte& g = geometria;
    if (ar.IsStoring()) {
        ar << g.xc << g.yc << g.Zc() << g.raggio;
    } else {
        double zc = 0;
        ar >> g.xc >> g.yc >> zc >> g.raggio;
        g.ImpostaZc(zc);
        Ricalcola();
    }
}

void CCerchio::Ricalcola()
{
    GeometriaEnte& g = geometria;
    double r = std::fabs(g.raggio);
    if (!(std::fabs(g.xc) <= 1e9 && std::fabs(g.yc) <= 1e9 && r <= 5e8 && r >= 0.0002)) {
        g.tipo = 0;
        return;
    }
    // The flag word is kept: its direction bits are read when drawing.
    g.angolo1 = g.angolo2 = 0;
    g.ImpostaZ(g.Zc(), g.Zc(), g.Zc());
    RicalcolaComeTipo(ENTE_CERCHIO);
}

void CCerchio::ScriviRecord(CScrittoreTesto* file, int livello, int segnoRaggio)
{
    if (!file) return;
    const GeometriaEnte& g = geometria;
    ScriviIntestazioneAttributi(file, -1);
    file->ScriviRecordNumeri(4, {g.xc, g.yc, segnoRaggio ? g.raggio : std::fabs(g.raggio)},
                             {CodiceColore16(colore), stile + 1, spessore, livello});
    ScriviAttributi(file, -1);
}

bool CCerchio::Centro(CPuntoXYZ& p)
{
    p = CPuntoXYZ(geometria.xc, geometria.yc, geometria.Zc());
    return true;
}

bool CCerchio::PuntoSuEnte(CPuntoXYZ& p)
{
    p = CPuntoXYZ(geometria.xc + std::fabs(geometria.raggio), geometria.yc, geometria.Zc());
    return true;
}

bool CCerchio::PuntoAParametro(double t, CPuntoXYZ& p)
{
    double a = geometria.raggio > 0 ? t * DUE_PI : -t * DUE_PI;
    double r = std::fabs(geometria.raggio);
    p = CPuntoXYZ(geometria.xc + r * std::cos(a), geometria.yc + r * std::sin(a), geometria.Zc());
    return true;
}

bool CCerchio::DividiInSegmenti(CArrayEnti& enti, int n)
{
    if (n < 1) n = 1;
    if (n > MAX_PEZZI_DIVISIONE) n = MAX_PEZZI_DIVISIONE;
    CPuntoXYZ a, b;
    PuntoAParametro(0, a);
    for (int i = 1; i <= n; ++i) {
        PuntoAParametro(i == n ? 0 : static_cast<double>(i) / n, b);
        auto s = std::make_unique<CSegmento>(a.x, a.y, a.z, b.x, b.y, b.z);
        s->CopiaAttributi(this);
        AggiungiAllaLista(enti, std::move(s));
        a = b;
    }
    return true;
}

bool CCerchio::DividiInSegmentiPasso(CArrayEnti& enti, double e)
{
    const int n = PezziCordaCerchio(geometria.raggio, e);
    if (n < 3) return false;
    return DividiInSegmenti(enti, n);
}

bool CCerchio::DividiInPartiPasso(CArrayEnti& enti, double passo, double angoloIniziale)
{
    double q = passo > 0 ? geometria.lunghezza / passo : 1;
    int n = q > MAX_PEZZI_DIVISIONE ? MAX_PEZZI_DIVISIONE : Arrotonda(q);
    return DividiInParti(enti, n < 1 ? 1 : n, angoloIniziale);
}

bool CCerchio::DividiInParti(CArrayEnti& enti, int n, double angoloIniziale)
{
    if (n < 1) n = 1;
    if (n > MAX_PEZZI_DIVISIONE) n = MAX_PEZZI_DIVISIONE;
    double passo = DUE_PI / n;
    for (int i = 0; i < n; ++i) {
        double a = angoloIniziale + i * passo, b = a + passo - 1e-7;
        std::unique_ptr<CArco> pezzo(
            geometria.raggio > 0 ? new CArco(geometria.xc, geometria.yc, geometria.Zc(), geometria.raggio, a, b)
                                 : new CArco(geometria.xc, geometria.yc, geometria.Zc(), geometria.raggio, -b, -a));
        pezzo->CopiaAttributi(this);
        AggiungiAllaLista(enti, std::move(pezzo));
    }
    return true;
}

int CCerchio::AggiungiPuntiPoligono(POINT* punti, int* conta, double sx, double sy, double ox, double oy, double e)
{
    // A circle too small for the tolerance is still outlined, as a triangle.
    const int n = std::max(3, PezziCordaCerchio(geometria.raggio, e));
    double r = std::fabs(geometria.raggio);
    for (int i = 0; i <= n; ++i) {
        double a = PI_GRECO - DUE_PI * i / n;
        AggiungiPuntoArrotondato(punti, conta, sx * (geometria.xc + r * std::cos(a) - ox),
                                 sy * (geometria.yc + r * std::sin(a) - oy));
    }
    return 0;
}

bool CCerchio::AngoloTangente(double t, double& angolo)
{
    double a = geometria.raggio > 0 ? t * DUE_PI : -t * DUE_PI;
    angolo = NormalizzaAngolo(geometria.raggio > 0 ? a + MEZZO_PI : a - MEZZO_PI);
    return true;
}

bool CCerchio::AngoloTangenteInPunto(double x, double y, double& angolo)
{
    double a = std::atan2(y - geometria.yc, x - geometria.xc);
    angolo = NormalizzaAngolo(geometria.raggio > 0 ? a + MEZZO_PI : a - MEZZO_PI);
    return true;
}

void ScambiaByte(BYTE& a, BYTE& b)
{
    BYTE c = a;
    a = b;
    b = c;
}

CCerchio::CCerchio(const CPuntoXYZ& t, CEnte* e, const CPuntoXYZ& s, double r)
{
    double direzione = 0;
    if (e) {
        ElementoGeometrico ps = ElementoPunto(s.x, s.y), v1, v2;
        double d = DistanzaElementi(ps, e->geometria, &v1, &v2, TOLLERANZA_GEOMETRICA, TOLLERANZA_GEOMETRICA);
        // A circle's distance is positive inside whatever its sense; its tangent follows the sense.
        if (e->Tipo() == ENTE_CERCHIO && e->geometria.raggio < 0) d = -d;
        double tangente = 0;
        if (!e->AngoloTangenteInPunto(t.x, t.y, tangente)) return;
        direzione = d >= 0 ? tangente + MEZZO_PI : tangente - MEZZO_PI;
    } else {
        if (std::fabs(s.x - t.x) < TOLLERANZA_GEOMETRICA && std::fabs(s.y - t.y) < TOLLERANZA_GEOMETRICA) return;
        direzione = std::atan2(s.y - t.y, s.x - t.x);
    }
    geometria.xc = t.x + std::fabs(r) * std::cos(direzione);
    geometria.yc = t.y + std::fabs(r) * std::sin(direzione);
    geometria.ImpostaZc(0);
    geometria.raggio = r;
    Ricalcola();
}

CCerchio::CCerchio(const EntiCerchioOffset& dati)
{
    if (!dati.ente1 || !dati.ente2) return;
    const double r = std::fabs(dati.raggio);
    // The two curves at distance r from an entity's carrier.
    auto paralleli = [r](const CEnte* e, ElementoGeometrico out[2]) {
        ElementoGeometrico c = tangenza::ElementoDiLavoro(e);
        out[0] = out[1] = c;
        if (c.tipo == ELEMENTO_RETTA) {
            out[0].raggio += r;
            out[1].raggio -= r;
            return 2;
        }
        if (c.tipo != ELEMENTO_CERCHIO) return 0;
        double R = std::fabs(c.raggio);
        out[0].raggio = R + r;
        out[1].raggio = std::fabs(R - r);
        return out[1].raggio > 0 ? 2 : 1;
    };
    ElementoGeometrico a[2], b[2];
    int na = paralleli(dati.ente1, a), nb = paralleli(dati.ente2, b);
    double xs[16], ys[16];
    int n = 0;
    auto raccogli = [&](const ElementoGeometrico& u, const ElementoGeometrico& v) {
        double x = 0, y = 0;
        if (!IntersecaElementi(&x, &y, u, v, 1, TOLLERANZA_GEOMETRICA)) return;
        for (int i = 0; i < n; ++i)
            if (Ipotenusa(xs[i] - x, ys[i] - y) < TOLLERANZA_GEOMETRICA) return;
        xs[n] = x;
        ys[n] = y;
        ++n;
    };
    for (int i = 0; i < na; ++i) {
        for (int j = 0; j < nb; ++j) {
            raccogli(a[i], b[j]);
            if (a[i].tipo == ELEMENTO_CERCHIO || b[j].tipo == ELEMENTO_CERCHIO) raccogli(b[j], a[i]);
        }
    }
    int scelto = -1;
    double migliore = 0;
    for (int i = 0; i < n; ++i) {
        double d = Distanza3D(CPuntoXYZ(xs[i], ys[i], 0), dati.punto);
        if (scelto < 0 || d < migliore) {
            scelto = i;
            migliore = d;
        }
    }
    if (scelto < 0) return;
    geometria.xc = xs[scelto];
    geometria.yc = ys[scelto];
    geometria.raggio = dati.raggio;
    Ricalcola();
}
static_assert(sizeof(void*) != 8 || sizeof(CCerchio) == 152, "CCerchio layout grew");
