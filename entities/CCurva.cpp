#include "entities/CCurva.h"

#include <cmath>
#include <new>

#include "entities/CArco.h"
#include "entities/CCerchio.h"
#include "entities/CPunto.h"
#include "entities/CSegmento.h"
#include "geometry/DistanzaElementi.h"
#include "geometry/IntersecaElementi.h"
#include "platform/core/CArchive.h"
#include "platform/core/CException.h"
#include "platform/core/ScrittoreTesto.h"

IMPLEMENT_SERIAL(CCurva, CEnte, VERSIONABLE_SCHEMA | 3)

namespace {
constexpr UINT DIMENSIONE_NODO = 60;
constexpr UINT DIMENSIONE_PUNTO_VECCHIO = 28;

double DistanzaAssoluta(const ElementoGeometrico& a, const ElementoGeometrico& b, ElementoGeometrico* v1 = nullptr,
                        ElementoGeometrico* v2 = nullptr)
{
    ElementoGeometrico s1, s2;
    return DistanzaElementi(a, b, v1 ? v1 : &s1, v2 ? v2 : &s2, 0, TOLLERANZA_GEOMETRICA);
}

// A closed curve repeats its first node at the end: a change to either is a change to both.
bool NodoDiChiusura(const CCurva& c, int i)
{
    const int n = c.NumeroPoli();
    return c.Chiusa() && n > 2 && (i == 0 || i == n - 1) &&
           Ipotenusa(c.Nodo(n - 1).x - c.Nodo(0).x, c.Nodo(n - 1).y - c.Nodo(0).y) <= c.tolleranza;
}
} // namespace

CCurva::CCurva()
{
    nodi.SetSize(0, 100);
    puntiTabulati.SetSize(0, 1000);
    pezzi.SetSize(0, 100);
}

CCurva::CCurva(const CPuntoXYZ* punti, int conta, int tipo, bool chiusaNuova, double tol, double tolAng, int camp,
               bool costruisci)
    : CCurva()
{
    tipoCurva = tipo;
    chiusa = chiusaNuova;
    tolleranza = tol;
    tolleranzaAngolare = tolAng;
    campioni = camp;
    if (conta >= 5000 || conta < 0 || (conta > 0 && !punti)) {
        geometria.tipo = 0;
        return;
    }
    for (int i = conta - 1; i >= 0; --i) AggiungiNodo(punti[i].x, punti[i].y);
    if (costruisci && !Ricostruisci()) geometria.tipo = 0;
}

CCurva::~CCurva()
{
    SvuotaPezzi();
}

void CCurva::SvuotaPezzi()
{
    for (INT_PTR i = 0; i < pezzi.GetSize(); ++i) delete pezzi.GetAt(i);
    // Emptied, not freed: a curve rebuilt again and again reuses its room.
    pezzi.SetSize(0, 100);
}

bool CCurva::AggiungiPezzo(CEnte* e)
{
    if (!e) return false;
    AggiungiAllaLista(pezzi, std::unique_ptr<CEnte>(e));
    return true;
}

CCurva* CCurva::Duplica(bool ricostruisci)
{
    std::unique_ptr<CCurva> c(new (std::nothrow) CCurva);
    if (!c) return nullptr;
    static_cast<CEnte&>(*c) = static_cast<const CEnte&>(*this);
    c->haSottoEnti = true;
    c->chiusa = chiusa;
    c->tipoCurva = tipoCurva;
    c->tolleranza = tolleranza;
    c->tolleranzaAngolare = tolleranzaAngolare;
    c->campioni = campioni;
    c->nodi.SetSize(nodi.GetSize());
    for (INT_PTR i = 0; i < nodi.GetSize(); ++i) c->nodi[i] = nodi[i];
    if (ricostruisci && !c->Ricostruisci()) return nullptr;
    return c.release();
}

NodoCurva CCurva::NodoNudo(double x, double y) const
{
    NodoCurva n;
    n.x = x;
    n.y = y;
    n.primoPunto = 0;
    n.ultimoPunto = -1;
    n.primoPezzo = 0;
    n.ultimoPezzo = -1;
    return n;
}

bool CCurva::FallitaSeNonRicostruita()
{
    if (Ricostruisci()) return true;
    geometria.tipo = 0;
    return false;
}

// ---------------------------------------------------------------------------------------------
// Nodes.

void CCurva::LeggiParametri(int& tipo, double& tol, bool& c) const
{
    tipo = tipoCurva;
    tol = tolleranza;
    c = chiusa;
}

void CCurva::LeggiTipo(int& tipo, double& tol) const
{
    tipo = tipoCurva;
    tol = tolleranza;
}

CPuntoXYZ CCurva::PuntoPolo(int i) const
{
    return CPuntoXYZ(nodi[i].x, nodi[i].y, 0);
}

void CCurva::TangentiPolo(int i, double* angolo, double* peso) const
{
    if (angolo) *angolo = nodi[i].angolo;
    if (peso) *peso = nodi[i].peso;
}

int CCurva::PoloVicino(const CPuntoXYZ& p) const
{
    int migliore = -1;
    double dMin = 0;
    for (INT_PTR i = 0; i < nodi.GetSize(); ++i) {
        double d = Ipotenusa(nodi[i].x - p.x, nodi[i].y - p.y);
        if (migliore < 0 || d < dMin) {
            migliore = static_cast<int>(i);
            dMin = d;
        }
    }
    return migliore;
}

int CCurva::AggiungiNodo(double x, double y)
{
    return static_cast<int>(nodi.Add(NodoNudo(x, y)));
}

int CCurva::InserisciNodo(int indice, double x, double y)
{
    if (indice < 0 || indice >= nodi.GetSize()) return AggiungiNodo(x, y);
    nodi.InsertAt(indice, NodoNudo(x, y));
    return indice;
}

void CCurva::SpostaPolo(int i, const CPuntoXYZ& p)
{
    int n = NumeroPoli();
    if (i < 0 || i >= n) return;
    bool cambiato = false;
    auto sposta = [&](int k) {
        if (std::fabs(nodi[k].x - p.x) > 0.0002) nodi[k].x = p.x, cambiato = true;
        if (std::fabs(nodi[k].y - p.y) > 0.0002) nodi[k].y = p.y, cambiato = true;
    };
    if (chiusa && (i == 0 || i == n - 1)) {
        sposta(0);
        sposta(n - 1);
    } else {
        sposta(i);
    }
    if (cambiato) Ricostruisci();
}

bool CCurva::ImpostaPolo(int i, double angolo, double peso, bool ricostruisci)
{
    if (tipoCurva == CURVA_CSPLINE || i < 0 || i >= NumeroPoli()) return false;
    auto imposta = [&](NodoCurva& n) {
        if (peso >= 0) n.peso = peso / 100;
        n.tangenteFissata = true;
        n.tangenteAutomatica = false;
        n.angolo = angolo;
    };
    if (NodoDiChiusura(*this, i)) {
        imposta(nodi[0]);
        imposta(nodi[NumeroPoli() - 1]);
    } else {
        imposta(nodi[i]);
    }
    if (ricostruisci) return FallitaSeNonRicostruita();
    return true;
}

bool CCurva::ImpostaTangenteDaEnte(int i, CEnte* e)
{
    if (tipoCurva == CURVA_CSPLINE || !e) return false;
    double a = 0;
    e->AngoloTangente(0, a);
    return ImpostaPolo(i, a, -1, true);
}

bool CCurva::InvertiTangenza(int i)
{
    if (i < 0 || i >= NumeroPoli()) return false;
    const bool chiusura = NodoDiChiusura(*this, i);
    if (chiusura) i = 0;
    nodi[i].tangenteFissata = true;
    nodi[i].angolo = NormalizzaAngolo(nodi[i].angolo + PI_GRECO);
    if (chiusura) {
        NodoCurva& ultimo = nodi[NumeroPoli() - 1];
        ultimo.tangenteFissata = true;
        ultimo.tangenteAutomatica = nodi[0].tangenteAutomatica;
        ultimo.angolo = nodi[0].angolo;
        ultimo.peso = nodi[0].peso;
    }
    return FallitaSeNonRicostruita();
}

bool CCurva::AzzeraTangenza(int i)
{
    int n = NumeroPoli();
    if (tipoCurva == CURVA_CSPLINE || i < 0 || i >= n) return false;
    if (chiusa && (i == 0 || i == n - 1)) {
        nodi[n - 1].tangenteFissata = false;
        i = 0;
    }
    nodi[i].tangenteFissata = false;
    Ricostruisci();
    return true;
}

bool CCurva::CancellaPolo(int i)
{
    const int n = NumeroPoli();
    if (n <= 1 || i < 0 || i >= n) return false;
    // A closed curve repeats its first node at the end: the two go together, or the rebuild
    // closes the curve again through the point deleted.
    if (chiusa && n > 2 && (i == 0 || i == n - 1) &&
        Ipotenusa(nodi[n - 1].x - nodi[0].x, nodi[n - 1].y - nodi[0].y) <= tolleranza) {
        nodi.RemoveAt(n - 1);
        i = 0;
    }
    nodi.RemoveAt(i);
    return FallitaSeNonRicostruita();
}

void CCurva::AggiungiPolo(const CPuntoXYZ& p, bool suCurva)
{
    if (suCurva) {
        double x = 0, y = 0;
        int i = 0, j = 0;
        if (PuntoSuCurvaVicino(p, x, y, i, j) && i != j) {
            InserisciNodo(j, p.x, p.y);
            FallitaSeNonRicostruita();
        }
        return;
    }
    if (chiusa) return;
    double d1 = Ipotenusa(p.x - geometria.x1, p.y - geometria.y1);
    double d2 = Ipotenusa(p.x - geometria.x2, p.y - geometria.y2);
    if (d2 <= d1)
        AggiungiNodo(p.x, p.y);
    else
        InserisciNodo(0, p.x, p.y);
    FallitaSeNonRicostruita();
}

bool CCurva::ApriChiudi()
{
    chiusa = !chiusa;
    return FallitaSeNonRicostruita();
}

bool CCurva::ImpostaTipo(int tipo, double tol)
{
    tipoCurva = tipo;
    tolleranza = tol;
    return FallitaSeNonRicostruita();
}

bool CCurva::ImpostaTipoChiusura(int tipo, double tol, bool c)
{
    chiusa = c;
    return ImpostaTipo(tipo, tol);
}

// ---------------------------------------------------------------------------------------------
// Recomputation and the entity interface.

void CCurva::Ricalcola()
{
    // The drawing marks (direction arrow, auxiliary piece) survive a rebuild.
    int flagTenuti = geometria.flag & (FLAG_FRECCIA | FLAG_AUSILIARIO);
    geometria.tipo = ENTE_CURVA;
    geometria.flag = flagTenuti;
    cancellato = false;
    haSottoEnti = true;
    geometria.lunghezza = 0;
    ingombro.Azzera();
    for (INT_PTR i = 0; i < nodi.GetSize(); ++i) ingombro.EstendiPunto(CPuntoXYZ(nodi[i].x, nodi[i].y, 0));
    double sx = 0, sy = 0;
    INT_PTR conta = 0;
    for (INT_PTR i = 0; i < pezzi.GetSize();) {
        CEnte* p = pezzi.GetAt(i);
        if (!p) {
            pezzi.RemoveAt(i);
            continue;
        }
        ingombro.Unisci(p->ingombro, false);
        geometria.lunghezza += p->geometria.lunghezza;
        sx += p->geometria.xc;
        sy += p->geometria.yc;
        ++conta;
        ++i;
    }
    if (conta > 0) {
        geometria.xc = sx / static_cast<double>(conta);
        geometria.yc = sy / static_cast<double>(conta);
    } else {
        // Without pieces the centre is the middle of the nodes' extents.
        geometria.xc = ingombro.CentroX();
        geometria.yc = ingombro.CentroY();
    }
    geometria.ImpostaZc(0);
    geometria.xmin = ingombro.xmin;
    geometria.ymin = ingombro.ymin;
    geometria.xmax = ingombro.xmax;
    geometria.ymax = ingombro.ymax;
}

bool CCurva::PuntoIniziale(CPuntoXYZ& p)
{
    if (chiusa || nodi.IsEmpty()) return false;
    p = PuntoPolo(0);
    return true;
}

bool CCurva::PuntoFinale(CPuntoXYZ& p)
{
    if (chiusa || nodi.IsEmpty()) return false;
    p = PuntoPolo(NumeroPoli() - 1);
    return true;
}

bool CCurva::PuntoMedio(CPuntoXYZ& p)
{
    int i = PoloVicino(p);
    p = i < 0 ? CPuntoXYZ(0, 0, 0) : PuntoPolo(i);
    return true;
}

bool CCurva::Centro(CPuntoXYZ& p)
{
    p = CPuntoXYZ(geometria.xc, geometria.yc, geometria.Zc());
    return true;
}

bool CCurva::PuntoAParametro(double t, CPuntoXYZ& p)
{
    double obiettivo = t * geometria.lunghezza, s = 0;
    for (INT_PTR i = 0; i < pezzi.GetSize(); ++i) {
        CEnte* e = pezzi.GetAt(i);
        double l = e->geometria.lunghezza;
        if (s + l >= obiettivo) return e->PuntoAParametro(l > 0 ? (obiettivo - s) / l : 0, p);
        s += l;
    }
    return false;
}

bool CCurva::AngoloTangente(double t, double& angolo)
{
    if (pezzi.IsEmpty()) return false;
    double obiettivo = t * geometria.lunghezza, s = 0;
    for (INT_PTR i = 0; i < pezzi.GetSize(); ++i) {
        CEnte* e = pezzi.GetAt(i);
        double l = e->geometria.lunghezza;
        if (s + l >= obiettivo) return e->AngoloTangente(l > 0 ? (obiettivo - s) / l : 0, angolo);
        s += l;
    }
    return pezzi.GetAt(pezzi.GetSize() - 1)->AngoloTangente(1, angolo);
}

void CCurva::Cancella(bool cancella)
{
    if (cancella == cancellato) return;
    if (cancella) {
        cancellato = true;
        evidenziato = false;
        // The same shift as every other kind, so one test finds every erased entity.
        geometria.tipo <<= 16;
        SvuotaPezzi();
    } else {
        cancellato = false;
        evidenziato = false;
        geometria.tipo >>= 16;
        FallitaSeNonRicostruita();
    }
}

bool CCurva::DividiInSegmentiPasso(CArrayEnti& enti, double passo)
{
    std::unique_ptr<CCurva> copia(Duplica(true));
    if (!copia) return false;
    INT_PTR prima = enti.GetSize();
    if (copia->ImpostaTipo(CURVA_SEGMENTI, passo)) copia->EsplodiInEnti(enti);
    return enti.GetSize() > prima;
}

bool CCurva::Inverti()
{
    int n = NumeroPoli();
    for (int i = 0; i < n / 2; ++i) {
        NodoCurva a = nodi[i];
        nodi[i] = nodi[n - 1 - i];
        nodi[n - 1 - i] = a;
        nodi[i].angolo = NormalizzaAngolo(nodi[i].angolo + PI_GRECO);
        nodi[n - 1 - i].angolo = NormalizzaAngolo(nodi[n - 1 - i].angolo + PI_GRECO);
    }
    if (n % 2 == 1) nodi[n / 2].angolo = NormalizzaAngolo(nodi[n / 2].angolo + PI_GRECO);
    return FallitaSeNonRicostruita();
}

bool CCurva::Trasforma(Trasformazione t)
{
    for (INT_PTR i = 0; i < nodi.GetSize(); ++i) {
        NodoCurva& n = nodi[i];
        CPunto p(n.x, n.y, 0);
        p.Trasforma(t);
        n.x = p.geometria.xc;
        n.y = p.geometria.yc;
        n.angolo = NormalizzaAngolo(n.angolo + t.angolo);
        if (t.specchioY < 0) n.angolo = NormalizzaAngolo(-n.angolo);
        if (t.specchioX < 0) n.angolo = NormalizzaAngolo(PI_GRECO - n.angolo);
    }
    return FallitaSeNonRicostruita();
}

double CCurva::DistanzaDaEnte(CEnte* altro, CEnte** vicino)
{
    if (vicino) *vicino = this;
    return DistanzaDaEnteEntro(altro, nullptr, nullptr, 1e300);
}

// ---------------------------------------------------------------------------------------------
// Geometry on the chain.

bool CCurva::PuntoSuCurvaVicino(const CPuntoXYZ& p, double& x, double& y, int& primo, int& secondo)
{
    ElementoGeometrico punto = ElementoPunto(p.x, p.y);
    bool trovato = false;
    double dMin = 0;
    ElementoGeometrico migliore;
    int n = NumeroPoli();
    INT_PTR numeroPezzi = pezzi.GetSize();
    for (int i = 0; i + 1 < n; ++i) {
        int ultimo = nodi[i].ultimoPezzo;
        int inizio = nodi[i].primoPezzo < 0 ? ultimo : nodi[i].primoPezzo;
        if (ultimo < 0) continue;
        for (int k = inizio; k <= ultimo && k < numeroPezzi; ++k) {
            if (k < 0) continue;
            ElementoGeometrico v1, v2;
            double d = std::fabs(DistanzaAssoluta(pezzi.GetAt(k)->geometria, punto, &v1, &v2));
            if (!trovato || d < dMin) {
                trovato = true;
                dMin = d;
                migliore = v1;
                primo = i;
                secondo = i + 1;
            }
        }
    }
    if (!trovato) return false;
    x = migliore.xc;
    y = migliore.yc;
    int i = primo;
    if (Ipotenusa(x - nodi[i].x, y - nodi[i].y) < tolleranza)
        secondo = i;
    else if (Ipotenusa(x - nodi[i + 1].x, y - nodi[i + 1].y) < tolleranza)
        primo = i + 1;
    return true;
}

int CCurva::ProiettaPunto(CEnte* q)
{
    if (cancellato || pezzi.IsEmpty() || !q) return 0;
    INT_PTR migliore = -1;
    double dMin = 0;
    for (INT_PTR i = 0; i < pezzi.GetSize(); ++i) {
        double d = std::fabs(DistanzaAssoluta(pezzi.GetAt(i)->geometria, q->geometria));
        if (migliore < 0 || d < dMin) {
            migliore = i;
            dMin = d;
        }
    }
    return q->geometria.Modifica([&](auto& el) { return ::ProiettaPunto(&el, pezzi.GetAt(migliore)->geometria, true); });
}

bool CCurva::IntersezioneVicina(double& x, double& y, CEnte* e)
{
    if (!e) return false;
    int t = e->geometria.tipo;
    if (t != ENTE_SEGMENTO && t != ENTE_ARCO && t != ENTE_CERCHIO && t != ENTE_RETTA && t != ENTE_SEMIRETTA)
        return false;
    bool trovato = false;
    double dMin = 0, bx = 0, by = 0;
    for (INT_PTR i = 0; i < pezzi.GetSize(); ++i) {
        double px = x, py = y;
        if (!IntersecaElementi(&px, &py, pezzi.GetAt(i)->geometria, e->geometria, 1, TOLLERANZA_GEOMETRICA)) continue;
        double d = Ipotenusa(px - x, py - y);
        if (!trovato || d < dMin) {
            trovato = true;
            dMin = d;
            bx = px;
            by = py;
        }
    }
    if (!trovato) return false;
    x = bx;
    y = by;
    return true;
}

bool CCurva::DividiConEnte(CPuntoXYZ& p, CEnte* e)
{
    double x = p.x, y = p.y;
    if (!IntersezioneVicina(x, y, e)) return false;
    p.x = x;
    p.y = y;
    return true;
}

CCurva* CCurva::DividiInPunto(const CPuntoXYZ& p)
{
    double qx = 0, qy = 0;
    int i = 0, j = 0;
    if (!PuntoSuCurvaVicino(p, qx, qy, i, j)) return nullptr;
    int n = NumeroPoli();
    bool inserito = false;
    int s = i;
    // Both halves are built on copies first: a failure leaves this curve as it was.
    CCurva* prima = Duplica(false);
    if (!prima) return nullptr;
    if (i != j) {
        prima->InserisciNodo(j, qx, qy);
        s = j;
        inserito = true;
        ++n;
    }
    if (!(chiusa || (s > 0 && s < n - 1))) {
        delete prima;
        return nullptr;
    }
    prima->chiusa = false;
    CCurva* seconda = prima->Duplica(false);
    if (!seconda) {
        delete prima;
        return nullptr;
    }
    seconda->nodi.RemoveAt(0, s);
    prima->nodi.RemoveAt(s + 1, n - s - 1);
    if (!seconda->Ricostruisci() || !prima->Ricostruisci()) {
        delete prima;
        delete seconda;
        return nullptr;
    }
    (void)inserito;
    chiusa = false;
    nodi.RemoveAll();
    nodi.SetSize(prima->nodi.GetSize());
    for (INT_PTR k = 0; k < prima->nodi.GetSize(); ++k) nodi[k] = prima->nodi[k];
    delete prima;
    if (!Ricostruisci()) {
        geometria.tipo = 0;
        delete seconda;
        return nullptr;
    }
    return seconda;
}

double CCurva::DistanzaDaEnteEntro(CEnte* o, ElementoGeometrico* e1, ElementoGeometrico* e2, double b)
{
    if (cancellato || !o) return 1e300;
    double migliore = 1e300;
    bool sovrapposti = o->ingombro.xmax + b > ingombro.xmin && o->ingombro.xmin - b < ingombro.xmax &&
                       o->ingombro.ymax + b > ingombro.ymin && o->ingombro.ymin - b < ingombro.ymax;
    if (!sovrapposti) return migliore;
    CCurva* altraCurva = o->geometria.tipo == ENTE_CURVA ? static_cast<CCurva*>(o) : nullptr;
    for (INT_PTR i = 0; i < pezzi.GetSize(); ++i) {
        CEnte* p = pezzi.GetAt(i);
        ElementoGeometrico r1, r2;
        double d = altraCurva ? altraCurva->DistanzaDaEnteEntro(p, &r1, &r2, b)
                              : DistanzaElementi(o->geometria, p->geometria, &r1, &r2, 0, TOLLERANZA_GEOMETRICA);
        if (std::fabs(d) < b) {
            migliore = d;
            b = std::fabs(d);
            ElementoGeometrico suO = altraCurva ? r2 : r1, suP = altraCurva ? r1 : r2;
            if (suO.tipo & 8) suO.tipo -= 8;
            if (suP.tipo & 8) suP.tipo -= 8;
            if (e1) *e1 = suO;
            if (e2) *e2 = suP;
        }
    }
    return migliore;
}

bool CCurva::IntersecaLatoIngombro(double& minimo, double& massimo, int lato)
{
    minimo = 1e300;
    massimo = -1e300;
    const CQuadrotto& q = ingombro;
    ElementoGeometrico s;
    switch (lato) {
    case 0: s = ElementoSegmento(q.xmin, q.ymax, q.xmax, q.ymax); break;
    case 1: s = ElementoSegmento(q.xmin, q.ymin, q.xmax, q.ymin); break;
    case 2: s = ElementoSegmento(q.xmin, q.ymin, q.xmin, q.ymax); break;
    case 3: s = ElementoSegmento(q.xmax, q.ymin, q.xmax, q.ymax); break;
    default: return false;
    }
    for (INT_PTR i = 0; i < pezzi.GetSize(); ++i) {
        double x = 0, y = 0;
        if (!IntersecaElementi(&x, &y, s, pezzi.GetAt(i)->geometria, 1, TOLLERANZA_GEOMETRICA)) continue;
        double v = lato < 2 ? x : y;
        if (v < minimo) minimo = v;
        if (v > massimo) massimo = v;
    }
    return true;
}

bool CCurva::RaggioMinimo(double& raggio)
{
    bool trovato = false;
    double r = 0;
    for (INT_PTR i = 0; i < pezzi.GetSize(); ++i) {
        const GeometriaEnte& g = pezzi.GetAt(i)->geometria;
        if (g.tipo != ENTE_ARCO && g.tipo != ENTE_CERCHIO) continue;
        if (!trovato || std::fabs(g.raggio) < r) r = std::fabs(g.raggio);
        trovato = true;
    }
    if (trovato) raggio = r;
    return trovato;
}

int CCurva::EsplodiInEnti(CArrayEnti& enti)
{
    for (INT_PTR i = 0; i < pezzi.GetSize(); ++i) {
        std::unique_ptr<CEnte> c(pezzi.GetAt(i)->Clona());
        if (!c) continue;
        c->CopiaAttributi(this);
        AggiungiAllaLista(enti, std::move(c));
    }
    return static_cast<int>(pezzi.GetSize());
}

// ---------------------------------------------------------------------------------------------
// Native record and archive form.

void CCurva::ScriviRecord(CScrittoreTesto* file, int livello, int)
{
    if (!file) return;
    bool attributi = ScriviIntestazioneAttributi(file, -1);
    int codice = (tipoCurva >= 1 && tipoCurva <= 3) ? tipoCurva : 0;
    if (chiusa) codice += 4;
    file->Scrivi(" 111,%i,%i,%i,%i,%i,%i,%.15g,%.15g,%i\n", static_cast<int>(colore), static_cast<int>(stile),
                 static_cast<int>(spessore), livello, NumeroPoli() - 1, codice, tolleranza, tolleranzaAngolare,
                 campioni);
    for (INT_PTR i = 0; i < nodi.GetSize(); ++i) {
        const NodoCurva& n = nodi[i];
        file->Scrivi("1,%.15g,%.15g,%i,%.15g,%.15g,%.15g\n", n.x, n.y, n.tangenteFissata ? 1 : 0, std::cos(n.angolo),
                     std::sin(n.angolo), n.peso * 100);
    }
    file->Scrivi(" 111\n");
    if (attributi) ScriviAttributi(file, -1);
}

void CCurva::Serialize(CArchive& ar)
{
    CEnte::Serialize(ar);
    if (ar.IsStoring()) {
        ar << tipoCurva << tolleranza << (chiusa ? 1 : 0) << campioni;
        ar.WriteCount(static_cast<DWORD_PTR>(nodi.GetSize()));
        for (INT_PTR i = 0; i < nodi.GetSize(); ++i) {
            const NodoCurva& n = nodi[i];
            ar << n.x << n.y << n.parametroRaggiunto;
            ar << static_cast<BYTE>(n.tangenteFissata ? 1 : 0) << static_cast<BYTE>(n.tangenteAutomatica ? 1 : 0);
            ar << static_cast<WORD>(0);
            ar << n.angolo << n.peso << n.primoPunto << n.ultimoPunto << n.primoPezzo << n.ultimoPezzo;
        }
        return;
    }
    UINT schema = ar.GetObjectSchema();
    SvuotaPezzi();
    nodi.RemoveAll();
    tolleranzaAngolare = 0.01;
    int tipoLetto = 0;
    // Read outside a class record the schema is unknown: the current layout.
    if (schema == 3 || schema == static_cast<UINT>(-1)) {
        int chiusaLetta = 0;
        ar >> tipoLetto >> tolleranza >> chiusaLetta >> campioni;
        chiusa = chiusaLetta == 1;
        DWORD_PTR conta = ar.ReadCount();
        if (conta > static_cast<DWORD_PTR>(MAX_NODI_FILE)) AfxThrowArchiveException(CArchiveException::badIndex);
        ar.VerificaRestanti(static_cast<ULONGLONG>(conta) * DIMENSIONE_NODO);
        nodi.SetSize(static_cast<INT_PTR>(conta));
        for (DWORD_PTR i = 0; i < conta; ++i) {
            NodoCurva& n = nodi[static_cast<INT_PTR>(i)];
            BYTE fissata = 0, automatica = 0;
            WORD riempimento = 0;
            ar >> n.x >> n.y >> n.parametroRaggiunto >> fissata >> automatica >> riempimento;
            ar >> n.angolo >> n.peso >> n.primoPunto >> n.ultimoPunto >> n.primoPezzo >> n.ultimoPezzo;
            n.tangenteFissata = fissata != 0;
            n.tangenteAutomatica = automatica != 0;
        }
    } else {
        ar >> tipoLetto >> tolleranza;
        chiusa = (tipoLetto & 4) != 0;
        tipoLetto &= ~4;
        campioni = 5;
        CaricaVecchioFormato(ar);
    }
    if (tipoLetto >= 0 && tipoLetto <= 3) tipoCurva = tipoLetto;
    if (!Ricostruisci()) geometria.tipo = 0;
}

void CCurva::CaricaVecchioFormato(CArchive& ar)
{
    auto leggiConta = [&](UINT dimensione) {
        DWORD_PTR conta = ar.ReadCount();
        if (conta > static_cast<DWORD_PTR>(MAX_NODI_FILE)) AfxThrowArchiveException(CArchiveException::badIndex);
        ar.VerificaRestanti(static_cast<ULONGLONG>(conta) * dimensione);
        return static_cast<size_t>(conta);
    };
    std::vector<int> segni(leggiConta(4));
    for (int& v : segni) ar >> v;
    std::vector<double> coseni(leggiConta(8));
    for (double& v : coseni) ar >> v;
    std::vector<double> seni(leggiConta(8));
    for (double& v : seni) ar >> v;
    std::vector<double> pesi(leggiConta(8));
    for (double& v : pesi) ar >> v;
    size_t punti = leggiConta(DIMENSIONE_PUNTO_VECCHIO);
    for (size_t i = 0; i < punti; ++i) {
        int vuoto = 0;
        double x = 0, y = 0, z = 0;
        ar >> vuoto >> x >> y >> z;
        int k = AggiungiNodo(x, y);
        // A point beyond a shorter tangent array has no tangent.
        if (i < segni.size() && segni[i] > 0 && i < coseni.size() && i < seni.size() && i < pesi.size())
            ImpostaPolo(k, NormalizzaAngolo(std::atan2(seni[i], coseni[i])), pesi[i], false);
    }
}
