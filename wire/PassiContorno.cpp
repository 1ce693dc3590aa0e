/*
 * Implements the cutting steps that follow a contour: a cylindrical step holds one contour, a
 * taper step an XY and a UV contour whose members pair by index. Point steps such as pauses hang
 * below them as sub-steps, and their point entities are themselves contour members, so Dividi cuts
 * a member and puts the point between the halves. Index pairing is what most operations protect:
 * Accoppia cuts members at equal fractions, and Dividi and Compensa add filler points. After
 * changing members a step calls Ricalcola to renew its bounding box.
 */
#include "wire/PassiContorno.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <unordered_set>
#include <vector>

#include "document/MessaggiDocumento.h"
#include "geometry/DistanzaElementi.h"
#include "geometry/ElementoGeometrico.h"
#include "entities/CPunto.h"
#include "integration/ServiziSistema.h"
#include "platform/core/Hooks.h"
#include "platform/core/ScrittoreTesto.h"
#include "wire/DisegnoFilo.h"
#include "wire/PassiPunto.h"

namespace {
constexpr double TOLLERANZA_CONTORNO = 0.0002;
// A point counts as lying on a member only below this distance. The coarser tolerance above serves
// to tell a member's ends from its inside and to recognise an offset.
constexpr double SOGLIA_SU_MEMBRO = 1e-7;

// The step text is read by lines, and a name with a line break would spill its rest into a line of
// its own.
CString NomeSuUnaRigaContorno(const CString& nome)
{
    CString r = nome;
    r.Replace('\r', ' ');
    r.Replace('\n', ' ');
    return r;
}

// Compares pointers, not positions. This is how shared entities are recognised, so that they are
// moved, written or deleted once.
INT_PTR IndiceMembro(const CProfilo& c, const CEnte* e)
{
    for (INT_PTR i = 0; i < c.GetSize(); ++i)
        if (c.GetAt(i) == e) return i;
    return -1;
}

// |distance| between a member and a point entity, as the division tests it.
double DistanzaMembroPunto(CEnte* membro, CEnte* punto)
{
    ElementoGeometrico a, b;
    return std::fabs(DistanzaElementi(membro->geometria, punto->geometria, &a, &b, 0, TOLLERANZA_CONTORNO));
}

double DistanzaMembroValore(CEnte* membro, const CPuntoXYZ& p)
{
    const ElementoGeometrico punto = ElementoPunto(p.x, p.y, p.z);
    ElementoGeometrico a, b;
    return std::fabs(DistanzaElementi(membro->geometria, punto, &a, &b, 0, TOLLERANZA_CONTORNO));
}

// The point projects onto the member, its ends included (a point at a member's end goes after it).
bool ProiezioneDentro(CEnte* membro, const CPuntoXYZ& p)
{
    // The projection may move the point it is given, so it works on a local one.
    ElementoGeometrico punto = ElementoPunto(p.x, p.y, p.z);
    return ProiettaPuntoDentroElemento(&punto, membro->geometria) != POSIZIONE_NESSUNA;
}

// Where a point entity lies on a member: 1 its start, 2 its end, 4 inside.
int PosizioneSulMembro(CEnte* membro, CEnte* punto)
{
    CPuntoXYZ p;
    punto->Centro(p);
    // The ends are tested first, so a point equal to an end is never reported as inside, where the
    // caller would try a cut of no length.
    if (p.Uguale(InizioEnte(membro))) return POSIZIONE_INIZIO;
    if (p.Uguale(FineEnte(membro))) return POSIZIONE_FINE;
    ElementoGeometrico e = punto->geometria;
    return ProiettaPuntoDentroElemento(&e, membro->geometria);
}

void MostraErroreDivisione() { AfxMessageBox("WIRE ERROR: only one division?", MB_OK | MB_ICONSTOP); }

// A filler point that keeps the two contours paired.
CEnte* NuovoRiempitivo(const CPuntoXYZ& p, CObArray* cambiati)
{
    // The caller must put the filler into a contour, which then owns it; cambiati, when given,
    // only records it.
    CEnte* e = new CPunto(p.x, p.y, p.z);
    e->geometria.flag = RUOLO_STUB;
    if (cambiati) cambiati->Add(e);
    return e;
}

// Offset of a contour whose own members carry no mark, so that only the joins the offset adds
// are marked (1); the members' marks are given back after. With origini, member i is offset with
// mark i + 2, which its offset copies keep: where each offset member comes from.
constexpr int PRIMA_ORIGINE_FILO = 2;

CProfilo* OffsetContornoFilo(CProfilo& c, double distanza, bool opzione, bool origini = false)
{
    std::vector<int> marche(static_cast<size_t>(c.GetSize()));
    for (INT_PTR i = 0; i < c.GetSize(); ++i) {
        // The marks are lent to the offset and restored right after it, whether or not it gave a
        // result. Mark 0 is an unmarked member and 1 a join, so origins start at 2: member 3
        // travels as 5.
        marche[static_cast<size_t>(i)] = c[i]->marca;
        c[i]->marca = origini ? static_cast<int>(i) + PRIMA_ORIGINE_FILO : 0;
    }
    CProfilo* r = c.Offset(distanza, 0, opzione, false, false);
    for (INT_PTR i = 0; i < c.GetSize(); ++i) c[i]->marca = marche[static_cast<size_t>(i)];
    return r;
}

// Each point member of the own contour with the next point member of its offset, in order.
void CoppiePuntiCompensati(const CProfilo& proprio, const CProfilo& offset, std::vector<std::pair<CEnte*, CEnte*>>& coppie)
{
    // The second index only moves forward, so an offset point is used at most once. When the
    // offset runs out of points the remaining own points get no pair, and
    // RilegaSottoPassiCompensati drops their sub-steps.
    INT_PTR j = 0;
    for (INT_PTR i = 0; i < proprio.GetSize(); ++i) {
        if (!EntePunto(proprio.GetAt(i))) continue;
        while (j < offset.GetSize() && !EntePunto(offset.GetAt(j))) ++j;
        if (j >= offset.GetSize()) return;
        coppie.emplace_back(proprio.GetAt(i), offset.GetAt(j++));
    }
}

bool RiempitivoFilo(CEnte* e) { return EntePunto(e) && RuoloEnte(e) == RUOLO_STUB; }

// A member the offset dropped from one contour (a short one it closed over) and kept in the other
// is answered by a filler at its place, so that the members after it stay paired with their
// partners; the marks of origin are then cleared, the joins keep theirs.
void RiempiMembriPersi(CProfilo& x, CProfilo& u)
{
    // Unmarked members and joins give -1, so they are never taken for lost members.
    const auto origine = [](const CEnte* e) { return e->marca >= PRIMA_ORIGINE_FILO ? e->marca - PRIMA_ORIGINE_FILO : -1; };
    const auto origini = [&](const CProfilo& c) {
        std::unordered_set<int> o;
        for (INT_PTR i = 0; i < c.GetSize(); ++i)
            if (origine(c[i]) >= 0) o.insert(origine(c[i]));
        return o;
    };
    // Both sets are taken before the first filler goes in, and so describe what each offset kept
    // by itself.
    const std::unordered_set<int> ox = origini(x), ou = origini(u);
    // The first round fills x with what only u kept, the second the other way round.
    for (int lato = 0; lato < 2; ++lato) {
        CProfilo& senza = lato == 0 ? x : u;
        const CProfilo& con = lato == 0 ? u : x;
        const std::unordered_set<int>& presenti = lato == 0 ? ox : ou;
        std::vector<int> persi;
        for (INT_PTR i = 0; i < con.GetSize(); ++i)
            if (const int k = origine(con[i]); k >= 0 && !presenti.count(k)) persi.push_back(k);
        // From the last, so that each place is found among members not yet moved.
        for (auto it = persi.rbegin(); it != persi.rend(); ++it) {
            // After every member from before it, and the joins that follow them.
            INT_PTR dove = 0;
            // If x kept origins 0, 1, 3 and u kept 0, 1, 2, 3, origin 2 is missing from x. The
            // search stops at 3, and the filler goes to index 2, at the end of member 1.
            for (INT_PTR i = 0; i < senza.GetSize(); ++i) {
                const int k = origine(senza[i]);
                if (k >= 0 && k > *it) break;
                dove = i + 1;
            }
            // A place at the front uses the start of the first member; an empty contour leaves
            // only a default point.
            const CPuntoXYZ p = dove > 0 ? FineEnte(senza[dove - 1]) : senza.GetSize() ? InizioEnte(senza[0]) : CPuntoXYZ();
            senza.InsertAt(dove, NuovoRiempitivo(p, nullptr));
        }
    }
    for (CProfilo* c : {&x, &u})
        for (INT_PTR i = 0; i < c->GetSize(); ++i)
            if ((*c)[i]->marca >= PRIMA_ORIGINE_FILO) (*c)[i]->marca = 0;
}
} // namespace

// The length along the member from its start to p: 0 at the start, the full length at the end, -1
// for a point entity or a position that does not project inside. Callers test for a negative value
// before using it as a cut.
double LunghezzaAlPunto(CEnte* membro, const CPuntoXYZ& p)
{
    if (!membro || EntePunto(membro)) return -1;
    if (p.Uguale(InizioEnte(membro))) return 0;
    if (p.Uguale(FineEnte(membro))) return membro->geometria.lunghezza;
    ElementoGeometrico proiezione = ElementoPunto(p.x, p.y, p.z);
    if (ProiettaPuntoDentroElemento(&proiezione, membro->geometria) != POSIZIONE_DENTRO) return -1;
    // A copy of the geometry is shortened to the projected point and measured, so the member
    // itself stays as it is.
    ElementoGeometrico parte = membro->geometria;
    if (!ImpostaEstremoElemento(&parte, proiezione.xc, proiezione.yc, POSIZIONE_FINE)) return -1;
    LunghezzaElemento(&parte);
    return parte.lunghezza;
}

// Replaces m by a, its first l, and b, the rest. On success without cambiati m is deleted, so the
// caller must not touch it again. After a refusal m is unchanged and a and b must not be used.
bool SpezzaEnteFilo(CEnte* m, double l, CEnte*& a, CEnte*& b, CObArray* cambiati)
{
    const double L = m->geometria.lunghezza;
    // A cut at either end would leave a piece of length 0 and is refused; written with negations,
    // the test also refuses a value that is not a number.
    if (!(l > 0) || !(l < L)) return false;
    a = m->Clona();
    b = m->Clona();
    // The first piece loses its tail and the second its head: for length 10 cut at 4, a is
    // shortened by 6 at the end and b by 4 at the start.
    if (!a || !b || !a->geometria.Modifica([&](auto& el) { return AccorciaElemento(&el, L - l, POSIZIONE_FINE); }) ||
        !b->geometria.Modifica([&](auto& el) { return AccorciaElemento(&el, l, POSIZIONE_INIZIO); })) {
        delete a;
        delete b;
        return false;
    }
    a->geometria.Modifica([&](auto& el) { return RicalcolaElemento(&el); });
    b->geometria.Modifica([&](auto& el) { return RicalcolaElemento(&el); });
    if (cambiati) {
        // With a change list the old member stays alive, flagged as auxiliary and recorded beside
        // its two pieces.
        m->geometria.flag |= FLAG_AUSILIARIO;
        cambiati->Add(m);
        cambiati->Add(a);
        cambiati->Add(b);
    } else {
        delete m;
    }
    return true;
}

bool SpezzaMembroFilo(CProfilo& contorno, INT_PTR i, double l, CObArray* cambiati)
{
    CEnte *a = nullptr, *b = nullptr;
    if (!SpezzaEnteFilo(contorno.GetAt(i), l, a, b, cambiati)) return false;
    // The first piece keeps the index and the second goes right after, so the members behind move
    // up by one. A caller that inserts a point between them uses i + 1.
    contorno.SetAt(i, a);
    contorno.InsertAt(i + 1, b);
    return true;
}

double TolleranzaAccoppiamento()
{
    // Only a value that says inches selects the finer tolerance.
    const CString valore =
        LeggiRegistroStringa(RadiceRegistro(), "0", "INCHNESTING", "Larkwheel\\ParNesting", false);
    // Text that atoi reads as 0 gives 0.001. Accoppia uses the result as the smallest difference
    // worth a cut.
    return std::atoi(valore) != 0 ? 0.0001 : 0.001;
}

// Shared contour behaviour.

CFiloStepContorno::CFiloStepContorno(int tipoPasso, int velocitaPasso, const CString& nomePasso)
{
    tipo = tipoPasso;
    velocita = velocitaPasso;
    nome = nomePasso;
}

CFiloStepContorno::~CFiloStepContorno() = default;

// The step's point must already be a member of the contour. Its position is stored as the
// complement of the index, so index 0 is -1 and index 4 is -5, and the list runs from the highest
// position down, which is contour order. A step with no entity in the XY contour keeps the
// position it came with.
void CFiloStepContorno::AggiungiSottoPasso(CFiloStep* passo)
{
    if (!passo) return;
    CArrayEnti enti;
    passo->RaccogliEnti(enti, nullptr);
    for (INT_PTR k = 0; k < enti.GetSize(); ++k) {
        const INT_PTR i = IndiceMembro(contorno, enti[k]);
        if (i >= 0) {
            passo->posizione = static_cast<int>(~i);
            break;
        }
    }
    for (INT_PTR j = 0; j < sottoPassi.GetSize(); ++j) {
        if (sottoPassi[j]->posizione <= passo->posizione) {
            sottoPassi.InsertAt(j, passo);
            // The new point has pushed later members up by one, so later sub-steps follow: with
            // steps at -2 and -5, a point added at index 2 becomes -3 and the -5 turns into -6.
            for (INT_PTR k = j + 1; k < sottoPassi.GetSize(); ++k) --sottoPassi[k]->posizione;
            return;
        }
    }
    sottoPassi.Add(passo);
}

void CFiloStepContorno::ImpostaProprietario(CFiloStep*)
{
    // The owner passed in is not used; the sub-steps are told that this step is theirs.
    for (INT_PTR i = 0; i < sottoPassi.GetSize(); ++i) sottoPassi[i]->ImpostaProprietario(this);
}

void CFiloStepContorno::RaccogliSottoPassi(CArrayPassi& lista)
{
    for (INT_PTR i = 0; i < sottoPassi.GetSize(); ++i) lista.Add(sottoPassi[i]);
}

void CFiloStepContorno::CediSottoPassi(CFiloStep* altro)
{
    if (!altro) return;
    // The pointers move to the other step, and this list is emptied without deleting them. The
    // other step's contours should hold the points by then, since the positions are looked up
    // there.
    for (INT_PTR i = 0; i < sottoPassi.GetSize(); ++i) altro->AggiungiSottoPasso(sottoPassi[i]);
    sottoPassi.RemoveAll();
}

// Counts pauses only, from 1, in contour order; -1 when there are fewer than n.
int CFiloStepContorno::NumeroPausa(int n)
{
    int k = 0;
    for (INT_PTR i = 0; i < sottoPassi.GetSize(); ++i)
        if (auto* p = dynamic_cast<CFiloStepPausa*>(sottoPassi[i]); p && ++k == n) return p->numero;
    return -1;
}

bool CFiloStepContorno::InvertiVelocita()
{
    // Swaps 1 and 2; a value other than 1 becomes 1.
    velocita = velocita == 1 ? 2 : 1;
    return true;
}

bool CFiloStepContorno::Compensato() { return std::fabs(offset) > TOLLERANZA_CONTORNO; }

bool CFiloStepContorno::Distanza(CPuntoXYZ punto, double& distanza)
{
    // With no members at all the answer is false and distanza is left untouched. Otherwise the
    // nearer contour decides.
    if (contorno.GetSize() == 0 && (!ContornoUV() || ContornoUV()->GetSize() == 0)) return false;
    distanza = 1e300;
    if (contorno.GetSize() > 0) distanza = std::fabs(contorno.Distanza(punto));
    if (CProfilo* uv = ContornoUV(); uv && uv->GetSize() > 0) distanza = std::min(distanza, std::fabs(uv->Distanza(punto)));
    return true;
}

// An entity may be a member of both contours and also the point of a sub-step. Each of the three
// rounds therefore skips what an earlier one has moved, since a second transformation would
// displace it.
void CFiloStepContorno::Trasforma(Trasformazione t)
{
    for (INT_PTR i = 0; i < contorno.GetSize(); ++i) contorno[i]->Trasforma(t);
    if (CProfilo* uv = ContornoUV())
        for (INT_PTR i = 0; i < uv->GetSize(); ++i)
            if (IndiceMembro(contorno, uv->GetAt(i)) < 0) uv->GetAt(i)->Trasforma(t);
    // Points of sub-steps outside the contours (a UV point of a cylindrical step) move too.
    for (INT_PTR i = 0; i < sottoPassi.GetSize(); ++i) {
        auto* p = dynamic_cast<CFiloStepPunto*>(sottoPassi[i]);
        if (!p) continue;
        TrasformaXY(t, &p->punto.x, &p->punto.y);
        for (CEnte* e : {p->puntoXY, p->puntoUV})
            if (e && IndiceMembro(contorno, e) < 0 && (!ContornoUV() || IndiceMembro(*ContornoUV(), e) < 0))
                e->Trasforma(t);
        p->Ricalcola();
    }
    Ricalcola();
}

void CFiloStepContorno::ImpostaQuotaUV(double z)
{
    // A cylindrical step has no UV contour, so its only contour takes the height. The height goes
    // in negated, and the sub-steps get the value as passed.
    CProfilo& c = ContornoUV() ? *ContornoUV() : contorno;
    for (INT_PTR i = 0; i < c.GetSize(); ++i) {
        GeometriaEnte& g = c[i]->geometria;
        g.ImpostaZ(-z, -z, -z);
    }
    for (INT_PTR i = 0; i < sottoPassi.GetSize(); ++i) sottoPassi[i]->ImpostaQuotaUV(z);
}

// True when the other step is a move to where this contour ends. Against a cylindrical step the
// move must not have both points; against a taper step it needs both, each at its own contour's
// end.
bool CFiloStepContorno::Coincide(CFiloStep* altro)
{
    auto* vai = dynamic_cast<CFiloStepVai*>(altro);
    if (!vai || !vai->puntoXY || contorno.GetSize() == 0) return false;
    CPuntoXYZ xy;
    vai->puntoXY->Centro(xy);
    CProfilo* uv = ContornoUV();
    if (!uv) return !(vai->puntoXY && vai->puntoUV) && xy.Uguale(FineEnte(contorno.UltimoEnte()));
    if (!vai->puntoUV || uv->GetSize() == 0) return false;
    CPuntoXYZ puv;
    vai->puntoUV->Centro(puv);
    return xy.Uguale(FineEnte(contorno.UltimoEnte())) && puv.Uguale(FineEnte(uv->UltimoEnte()));
}

void CFiloStepContorno::EliminaEnti()
{
    // The sub-steps' points are members: deleted once, with the contours.
    if (CProfilo* uv = ContornoUV()) {
        // The UV contour goes first, because telling a shared member apart needs the XY contour
        // still filled. The shared ones are then deleted with the XY contour, and the sub-step
        // objects come last.
        for (INT_PTR i = 0; i < uv->GetSize(); ++i)
            if (IndiceMembro(contorno, uv->GetAt(i)) < 0) delete uv->GetAt(i);
        uv->RemoveAll();
    }
    contorno.EliminaEnti();
    contorno.RemoveAll();
    for (INT_PTR i = 0; i < sottoPassi.GetSize(); ++i) {
        auto* p = dynamic_cast<CFiloStepPunto*>(sottoPassi[i]);
        // A UV point a cylindrical step does not hold is the sub-step's alone.
        if (p && p->puntoUV && !ContornoUV() && p->puntoUV != p->puntoXY) delete p->puntoUV;
        delete sottoPassi[i];
    }
    sottoPassi.RemoveAll();
}

// Puts the pause number, negated, in place of the point's role, which is how the pass writer gets
// it: pause 3 becomes flag -3 and a "Pausa" record with 3. The role is gone until SmarcaPause
// restores it, so code that looks for pauses by role must run outside the two calls.
void CFiloStepContorno::MarcaPause()
{
    for (INT_PTR i = 0; i < sottoPassi.GetSize(); ++i)
        if (auto* p = dynamic_cast<CFiloStepPausa*>(sottoPassi[i])) {
            if (p->puntoXY) p->puntoXY->geometria.flag = -p->numero;
            if (p->puntoUV && ContornoUV()) p->puntoUV->geometria.flag = -p->numero;
        }
}

void CFiloStepContorno::SmarcaPause()
{
    for (INT_PTR i = 0; i < sottoPassi.GetSize(); ++i)
        if (auto* p = dynamic_cast<CFiloStepPausa*>(sottoPassi[i])) {
            if (p->puntoXY) p->puntoXY->geometria.flag = RUOLO_PAUSA;
            if (p->puntoUV && ContornoUV()) p->puntoUV->geometria.flag = RUOLO_PAUSA;
        }
}

// Attaches free point steps of the sequence to this contour; soloTipo 0 takes any type. A step
// already inserted is attached itself, while for another a clone is tried, so that a failed try
// leaves the original as it was.
void CFiloStepContorno::AgganciaLiberi(CQuadrotto& area, CArrayPassi& sequenza, CObArray* cambiati, int soloTipo)
{
    for (INT_PTR i = 0; i < sequenza.GetSize(); ++i) {
        CFiloStep* s = sequenza[i];
        if (s == this || (soloTipo && s->tipo != soloTipo) || !s->Libero(nullptr)) continue;
        // Only steps that can attach (the point steps) are tried.
        if (!dynamic_cast<CFiloStepPunto*>(s)) continue;
        if (s->stato & STATO_INSERITO) {
            // A sequence holding only this step makes sure the point step can attach nowhere else.
            CArrayPassi soloQuesto;
            soloQuesto.Add(this);
            if (s->Inserisci(area, soloQuesto, cambiati, false) && cambiati) cambiati->Add(s);
            continue;
        }
        CFiloStep* clone = s->Clona(false);
        if (!clone) continue;
        CArrayPassi soloQuesto;
        soloQuesto.Add(this);
        if (clone->Inserisci(area, soloQuesto, cambiati, false)) {
            // The original is marked as replaced and leaves the sequence without being deleted;
            // with a change list it is recorded together with its clone.
            s->stato |= STATO_SOSTITUITO;
            if (cambiati) {
                cambiati->Add(s);
                cambiati->Add(clone);
            }
            // Attached, the clone is this step's sub-step and no step of the sequence's own.
            sequenza.RemoveAt(i);
            // The next step has slid into this index, so the loop must visit it again.
            --i;
        } else {
            delete clone;
        }
    }
}

bool CFiloStepContorno::Inserisci(CQuadrotto& area, CArrayPassi& sequenza, CObArray* cambiati, bool accoda)
{
    // The step joins the sequence before the free steps are tried; AgganciaLiberi skips it there
    // by comparing with itself.
    if (accoda) {
        posizione = 0;
        sequenza.Add(this);
    }
    AgganciaLiberi(area, sequenza, cambiati, 0);
    Ricalcola();
    area.Unisci(ingombro);
    return true;
}

void CFiloStepContorno::InvertiContorno(CProfilo& c)
{
    if (c.GetSize() == 0) return;
    // Read before the inversion, because afterwards the first member is a different one.
    const CPuntoXYZ inizio = InizioEnte(c.GetAt(0));
    c.Inverti(false);
    CEnte* ultimo = c.UltimoEnte();
    // A move point that opened the contour ends up last after the inversion. It is taken back to
    // the front and given the coordinates of the old start, so the contour still opens with it.
    if (c.GetSize() > 1 && EntePunto(ultimo) && RuoloEnte(ultimo) == RUOLO_VAI) {
        c.RemoveAt(c.GetSize() - 1);
        c.InsertAt(0, ultimo);
        ultimo->geometria.xc = inizio.x;
        ultimo->geometria.yc = inizio.y;
        ultimo->geometria.ImpostaZc(inizio.z);
        ultimo->geometria.Modifica([&](auto& el) { return RicalcolaElemento(&el); });
    }
}

// The target must arrive empty. A shallow copy shares the entities and the sub-step objects with
// this step, so only one of the two may free them. A deep copy has its own of both.
void CFiloStepContorno::ClonaMembri(CFiloStepContorno& c, bool profondo)
{
    c.lato = lato;
    c.offset = offset;
    c.velocita = velocita;
    c.CopiaBase(*this);
    for (INT_PTR i = 0; i < contorno.GetSize(); ++i) c.contorno.Add(profondo ? contorno[i]->Clona() : contorno[i]);
    CProfilo* uv = ContornoUV();
    CProfilo* uvClone = c.ContornoUV();
    if (uv && uvClone)
        for (INT_PTR i = 0; i < uv->GetSize(); ++i) uvClone->Add(profondo ? uv->GetAt(i)->Clona() : uv->GetAt(i));
    for (INT_PTR k = 0; k < sottoPassi.GetSize(); ++k) {
        if (!profondo) {
            c.AggiungiSottoPasso(sottoPassi[k]);
            continue;
        }
        CFiloStep* s = sottoPassi[k]->Clona(false);
        if (!s) continue;
        // A sub-step's clone still points at the old entities. Since the new contour was filled in
        // the same order, the entity at index i is replaced by the clone at index i.
        for (INT_PTR i = 0; i < contorno.GetSize(); ++i) s->SostituisciEnte(contorno[i], c.contorno[i]);
        if (uv && uvClone)
            for (INT_PTR i = 0; i < uv->GetSize(); ++i) s->SostituisciEnte(uv->GetAt(i), uvClone->GetAt(i));
        s->ImpostaProprietario(&c);
        c.AggiungiSottoPasso(s);
    }
    c.Ricalcola();
}

// A sub-step's points are written as indices into the EnteXY and EnteUV lines above, so these must
// be written in contour order. A point found in XY is not looked up in UV.
bool CFiloStepContorno::ScriviSottoPassiELavorazione(CScrittoreTesto& file, int livello)
{
    bool ok = true;
    CProfilo* uv = ContornoUV();
    for (INT_PTR k = 0; k < sottoPassi.GetSize(); ++k) {
        CFiloStep* s = sottoPassi[k];
        // The write stands before the test of ok, so the remaining lines are still attempted after
        // a failure.
        ok = s->ScriviStep(file, livello, -1) && ok;
        CArrayEnti enti;
        s->RaccogliEnti(enti, nullptr);
        for (INT_PTR j = 0; j < enti.GetSize(); ++j) {
            const INT_PTR i = IndiceMembro(contorno, enti[j]);
            if (i >= 0) {
                file.Scrivi("        SubEnteXY=%i\n", static_cast<int>(i));
            } else if (uv) {
                const INT_PTR u = IndiceMembro(*uv, enti[j]);
                if (u >= 0) file.Scrivi("        SubEnteUV=%i\n", static_cast<int>(u));
            }
        }
    }
    if (!lavorazione.nome.IsEmpty()) {
        file.Scrivi("Lavorazione=Segue codice della lavorazione\n");
        ok = ScriviRigaLavorazione(file, lavorazione) && ok;
    }
    // The index lines are written without looking at their result; the file's own failure state
    // covers them.
    return ok && !file.Fallito();
}

// On entry xy and uv are where the two wire ends stand after the previous step, and they leave at
// the end of this one, so steps must be drawn in sequence order.
bool CFiloStepContorno::Disegna(CDC* dc, const CScala& scala, CPuntoXYZ& xy, CPuntoXYZ& uv, bool mostraOffset,
                                double spessore)
{
    CProfilo* cuv = ContornoUV();
    if (contorno.GetSize() == 0 && (!cuv || cuv->GetSize() == 0)) return false;
    PennaFilo penna(dc, velocita);
    const COLORREF colore = velocita == 2 ? RGB(255, 0, 255) : RGB(255, 255, 0);
    if (!cuv) {
        const CPuntoXYZ inizio = InizioEnte(contorno.GetAt(0));
        LineaFilo(dc, scala, xy, inizio);
        LineaFilo(dc, scala, uv, inizio);
        // The arrow marks the side to be compensated, on the first member that is not a point; a
        // contour already offset shows none.
        if (mostraOffset && !Compensato())
            for (INT_PTR i = 0; i < contorno.GetSize(); ++i)
                if (!EntePunto(contorno[i])) {
                    DisegnaFrecciaPasso(dc, scala, colore, contorno[i], lato);
                    break;
                }
        // A cylindrical step leaves both wire ends at the same place.
        xy = uv = FineEnte(contorno.UltimoEnte());
        return true;
    }
    const INT_PTR n = std::max(contorno.GetSize(), cuv->GetSize());
    if (contorno.GetSize() > 0 && cuv->GetSize() > 0) {
        const CPuntoXYZ a = InizioEnte(contorno.GetAt(0)), b = InizioEnte(cuv->GetAt(0));
        LineaFilo(dc, scala, xy, a);
        LineaFilo(dc, scala, uv, b);
        PennaFilo filo(dc, velocita, true);
        LineaFilo(dc, scala, a, b);
        ScriviInclinazioneFilo(dc, scala, spessore, a, b);
        xy = a;
        uv = b;
    }
    {
        PennaFilo filo(dc, velocita, true);
        for (INT_PTR i = 0; i < n; ++i) {
            // A member without a partner has no wire line and does not move the wire ends.
            if (i >= contorno.GetSize() || i >= cuv->GetSize()) continue;
            const CPuntoXYZ a = FineEnte(contorno[i]), b = FineEnte(cuv->GetAt(i));
            LineaFilo(dc, scala, a, b);
            xy = a;
            uv = b;
        }
    }
    if (mostraOffset && !Compensato()) {
        // The cast relies on a UV contour existing only in taper steps; the cylindrical case has
        // returned above.
        for (auto [c, s] : {std::pair<CProfilo*, double>{&contorno, lato},
                            std::pair<CProfilo*, double>{cuv, static_cast<CFiloStepConico*>(this)->latoUV}})
            for (INT_PTR i = 0; i < c->GetSize(); ++i)
                if (!EntePunto(c->GetAt(i))) {
                    DisegnaFrecciaPasso(dc, scala, colore, c->GetAt(i), s);
                    break;
                }
    }
    return true;
}

// Cylindrical cut.

CFiloStepCilindrico::CFiloStepCilindrico(int flagVelocita, const CString& n)
    : CFiloStepContorno(PASSO_CILINDRICO, VelocitaDaFlag(flagVelocita), n)
{
}

CFiloStepCilindrico::CFiloStepCilindrico(const CPuntoXYZ& puntoLato, const CArrayEnti& enti, int v)
    : CFiloStepContorno(PASSO_CILINDRICO, v, NomePassoFilo(61624, "Cilindrico"))
{
    // The entities are taken over, not copied.
    for (INT_PTR i = 0; i < enti.GetSize(); ++i) contorno.Add(enti[i]);
    Ricalcola();
    // The side is the sign of the picked point's distance from the contour; a point exactly on it,
    // or an empty contour, gives -1.
    lato = contorno.GetSize() > 0 && contorno.Distanza(puntoLato) > 0 ? 1 : -1;
}

CFiloStep* CFiloStepCilindrico::Clona(bool profondo)
{
    auto* c = new CFiloStepCilindrico(0, nome);
    ClonaMembri(*c, profondo);
    return c;
}

// Takes the sub-step and its point out of this step without deleting either, so the caller becomes
// responsible for both. The members the point once divided stay divided. A refusal changes
// nothing.
bool CFiloStepCilindrico::RimuoviSottoPasso(CFiloStep* passo)
{
    const INT_PTR k = [&] {
        for (INT_PTR j = 0; j < sottoPassi.GetSize(); ++j)
            if (sottoPassi[j] == passo) return j;
        return INT_PTR{-1};
    }();
    if (k < 0) return false;
    CArrayEnti enti;
    passo->RaccogliEnti(enti, nullptr);
    const INT_PTR i = enti.GetSize() > 0 ? IndiceMembro(contorno, enti[0]) : -1;
    if (i < 0) return false;
    contorno.RemoveAt(i);
    sottoPassi.RemoveAt(k);
    // The reverse of the shift in AggiungiSottoPasso: with the point gone, a later one at index 4
    // moves to 3 and its position goes from -5 to -4.
    for (INT_PTR j = k; j < sottoPassi.GetSize(); ++j) ++sottoPassi[j]->posizione;
    Ricalcola();
    return true;
}

void CFiloStepCilindrico::RaccogliEnti(CArrayEnti& xy, CArrayEnti*)
{
    for (INT_PTR i = 0; i < contorno.GetSize(); ++i) xy.Add(contorno[i]);
}

// Puts the point into the contour where it lies, cutting the member if it falls inside one. On
// true the contour holds the point; on false the contour is unchanged and the caller keeps the
// point.
bool CFiloStepCilindrico::Dividi(const CPuntoXYZ* punto, CEnte* xy, CEnte** uv, CObArray* cambiati)
{
    if (!xy || (uv && *uv && *uv != xy)) return false;
    const int ruolo = RuoloEnte(xy);
    // Move, filler and synchronisation points are accepted at either speed; points of another role
    // need speed 2.
    if (ruolo != RUOLO_VAI && ruolo != RUOLO_STUB && ruolo != RUOLO_SINCRONISMO && velocita != 2) return false;
    CPuntoXYZ p;
    xy->Centro(p);
    // A second point of the same role at the same place is refused, as it would add a member of no
    // effect.
    for (INT_PTR i = 0; i < contorno.GetSize(); ++i)
        if (EntePunto(contorno[i]) && RuoloEnte(contorno[i]) == ruolo && InizioEnte(contorno[i]).Uguale(p)) return false;
    // A move point may attach only to the first member.
    const INT_PTR n = ruolo == RUOLO_VAI && contorno.GetSize() >= 2 ? 1 : contorno.GetSize();
    for (INT_PTR i = 0; i < n; ++i) {
        CEnte* m = contorno[i];
        if (EntePunto(m) && RuoloEnte(m) == RUOLO_VAI) continue;
        // The picked position narrows the choice where several members pass through the same
        // point.
        if (punto && !EntePunto(m) && !ProiezioneDentro(m, *punto)) continue;
        if (DistanzaMembroPunto(m, xy) >= SOGLIA_SU_MEMBRO) continue;
        // Next to a point member there is nothing to cut, so the new point simply follows it.
        const int dove = EntePunto(m) ? POSIZIONE_FINE : PosizioneSulMembro(m, xy);
        if (dove == POSIZIONE_INIZIO) {
            contorno.InsertAt(i, xy);
        } else if (dove == POSIZIONE_FINE) {
            contorno.InsertAt(i + 1, xy);
        } else {
            if (!SpezzaMembroFilo(contorno, i, LunghezzaAlPunto(m, p), cambiati)) {
                MostraErroreDivisione();
                return false;
            }
            contorno.InsertAt(i + 1, xy);
        }
        Ricalcola();
        return true;
    }
    return false;
}

bool CFiloStepCilindrico::InvertiLatoOffset(int)
{
    lato = -lato;
    return true;
}

bool CFiloStepCilindrico::InvertiProfilo(int)
{
    InvertiContorno(contorno);
    // Seen in the opposite direction the same side of the contour is on the other hand, so the
    // sign must change for the offset to stay where it was.
    lato = -lato;
    for (INT_PTR i = 0, j = sottoPassi.GetSize() - 1; i < j; ++i, --j) {
        CFiloStep* t = sottoPassi[i];
        sottoPassi[i] = sottoPassi[j];
        sottoPassi[j] = t;
    }
    // The reversed order alone is not enough, since the stored positions come from the indices: in
    // a contour of 5 without a move point, a point at index 1 lands on 3 and goes from -2 to -4.
    for (INT_PTR k = 0; k < sottoPassi.GetSize(); ++k) {
        CArrayEnti enti;
        sottoPassi[k]->RaccogliEnti(enti, nullptr);
        const INT_PTR i = enti.GetSize() > 0 ? IndiceMembro(contorno, enti[0]) : -1;
        if (i >= 0) sottoPassi[k]->posizione = static_cast<int>(~i);
    }
    Ricalcola();
    return true;
}

void CFiloStepCilindrico::Ricalcola()
{
    if (contorno.GetSize() == 0) {
        // An empty contour resets the box, so that no earlier extent remains.
        ingombro = CQuadrotto();
        return;
    }
    contorno.Ricalcola(TOLLERANZA_CONTORNO);
    ingombro = contorno.Ingombro;
}

bool CFiloStepCilindrico::ScriviStep(CScrittoreTesto& file, int livello, int n)
{
    // The first value tells the kinds apart, 1 here and 0 for a taper step, which also has one
    // field more for the UV side. Fifteen significant digits keep the offset practically exact,
    // and the name stands last on the line.
    bool ok = file.Scrivi("Step%i=1,%i,%.15g,%.15g,%s\n", n, CampoVelocita(), offset, lato,
                          NomeSuUnaRigaContorno(nome).GetString());
    for (INT_PTR j = 0; j < contorno.GetSize(); ++j) {
        CString chiave;
        chiave.Format("    EnteXY%i=", static_cast<int>(j));
        ok = ScriviEnte(file, chiave, contorno[j], livello) && ok;
    }
    return ScriviSottoPassiELavorazione(file, livello) && ok;
}

// Taper cut.

CFiloStepConico::CFiloStepConico(int flagVelocita, const CString& n)
    : CFiloStepContorno(PASSO_CONICO, VelocitaDaFlag(flagVelocita), n)
{
}

CFiloStepConico::CFiloStepConico(const CPuntoXYZ& latoXY, const CPuntoXYZ& puntoLatoUV, const CArrayEnti& entiXY,
                                 const CArrayEnti& entiUV, int v)
    : CFiloStepContorno(PASSO_CONICO, v, NomePassoFilo(61623, "Conico"))
{
    for (INT_PTR i = 0; i < entiXY.GetSize(); ++i) contorno.Add(entiXY[i]);
    for (INT_PTR i = 0; i < entiUV.GetSize(); ++i) contornoUV.Add(entiUV[i]);
    Ricalcola();
    // The side is judged against the first member only, and an empty contour gets 1.
    const auto latoDi = [](CProfilo& c, const CPuntoXYZ& p) {
        if (c.GetSize() == 0) return 1.0;
        const ElementoGeometrico punto = ElementoPunto(p.x, p.y, p.z);
        ElementoGeometrico a, b;
        return DistanzaElementi(c[0]->geometria, punto, &a, &b, 0, TOLLERANZA_CONTORNO) > 0 ? 1.0 : -1.0;
    };
    lato = latoDi(contorno, latoXY);
    latoUV = latoDi(contornoUV, puntoLatoUV);
}

bool CFiloStepConico::Inserisci(CQuadrotto& area, CArrayPassi& sequenza, CObArray* cambiati, bool accoda)
{
    if (accoda) {
        posizione = 0;
        sequenza.Add(this);
    }
    // Filler steps are attached before the others, and Accoppia runs last because it needs to find
    // the synchronisation points already in the contours. Discordant contours only bring up a
    // message; the step is inserted all the same.
    AgganciaLiberi(area, sequenza, cambiati, PASSO_STUB);
    AgganciaLiberi(area, sequenza, cambiati, 0);
    Accoppia(cambiati, false);
    if (!Concorde()) MessaggioDaIdPredefinito(61649, "I profili selezionati sono discordi!", MB_OK | MB_ICONEXCLAMATION);
    Ricalcola();
    area.Unisci(ingombro);
    return true;
}

CFiloStep* CFiloStepConico::Clona(bool profondo)
{
    auto* c = new CFiloStepConico(0, nome);
    // ClonaMembri copies the fields common to both kinds of step, so the UV side has to be carried
    // over here.
    c->latoUV = latoUV;
    ClonaMembri(*c, profondo);
    return c;
}

bool CFiloStepConico::RimuoviSottoPasso(CFiloStep* passo)
{
    INT_PTR k = -1;
    for (INT_PTR j = 0; j < sottoPassi.GetSize(); ++j)
        if (sottoPassi[j] == passo) k = j;
    if (k < 0) return false;
    CArrayEnti enti;
    passo->RaccogliEnti(enti, nullptr);
    // The points are taken from both contours, so a pair leaves together and the members behind it
    // stay paired. Nothing is deleted.
    for (INT_PTR j = 0; j < enti.GetSize(); ++j) {
        if (const INT_PTR i = IndiceMembro(contorno, enti[j]); i >= 0) contorno.RemoveAt(i);
        if (const INT_PTR i = IndiceMembro(contornoUV, enti[j]); i >= 0) contornoUV.RemoveAt(i);
    }
    sottoPassi.RemoveAt(k);
    for (INT_PTR j = k; j < sottoPassi.GetSize(); ++j) ++sottoPassi[j]->posizione;
    Ricalcola();
    return true;
}

void CFiloStepConico::RaccogliEnti(CArrayEnti& xy, CArrayEnti* uv)
{
    for (INT_PTR i = 0; i < contorno.GetSize(); ++i) xy.Add(contorno[i]);
    // Without a list for them the UV members are added after the XY ones.
    for (INT_PTR i = 0; i < contornoUV.GetSize(); ++i) (uv ? *uv : xy).Add(contornoUV[i]);
}

bool CFiloStepConico::InvertiLatoOffset(int quale)
{
    // The choice is 0 for both contours, 1 for XY and 2 for UV; InvertiProfilo reads it the same
    // way.
    if (quale == 0 || quale == 1) lato = -lato;
    if (quale == 0 || quale == 2) latoUV = -latoUV;
    return true;
}

bool CFiloStepConico::InvertiProfilo(int quale)
{
    if (quale == 0 || quale == 1) {
        InvertiContorno(contorno);
        lato = -lato;
        for (INT_PTR i = 0, j = sottoPassi.GetSize() - 1; i < j; ++i, --j) {
            CFiloStep* t = sottoPassi[i];
            sottoPassi[i] = sottoPassi[j];
            sottoPassi[j] = t;
        }
    }
    if (quale == 0 || quale == 2) {
        InvertiContorno(contornoUV);
        latoUV = -latoUV;
    }
    Ricalcola();
    return true;
}

void CFiloStepConico::Ricalcola()
{
    ingombro = CQuadrotto();
    if (contorno.GetSize() > 0) {
        contorno.Ricalcola(TOLLERANZA_CONTORNO);
        ingombro.Unisci(contorno.Ingombro);
    }
    if (contornoUV.GetSize() > 0) {
        contornoUV.Ricalcola(TOLLERANZA_CONTORNO);
        ingombro.Unisci(contornoUV.Ingombro);
    }
}

bool CFiloStepConico::ScriviStep(CScrittoreTesto& file, int livello, int n)
{
    bool ok = file.Scrivi("Step%i=0,%i,%.15g,%.15g,%.15g,%s\n", n, CampoVelocita(), offset, lato, latoUV,
                          NomeSuUnaRigaContorno(nome).GetString());
    for (INT_PTR j = 0; j < contorno.GetSize(); ++j) {
        CString chiave;
        chiave.Format("    EnteXY%i=", static_cast<int>(j));
        ok = ScriviEnte(file, chiave, contorno[j], livello) && ok;
    }
    for (INT_PTR j = 0; j < contornoUV.GetSize(); ++j) {
        CString chiave;
        chiave.Format("    EnteUV%i=", static_cast<int>(j));
        ok = ScriviEnte(file, chiave, contornoUV[j], livello) && ok;
    }
    return ScriviSottoPassiELavorazione(file, livello) && ok;
}

// Makes the contours match member by member. Both are walked in runs that end at a synchronisation
// point, and within a run the members are cut so that joins fall at the same fraction of the run's
// length. Unless sincronizzati is set, nothing happens before a synchronisation point has been
// found in either contour.
void CFiloStepConico::Accoppia(CObArray* cambiati, bool sincronizzati)
{
    const double tolleranza = TolleranzaAccoppiamento();
    CProfilo& X = contorno;
    CProfilo& U = contornoUV;
    INT_PTR s = 0, r = 0;
    bool visto = sincronizzati;
    const auto lunghezza = [](CEnte* e) { return EntePunto(e) ? 0.0 : e->geometria.lunghezza; };
    const auto sincronismo = [](CEnte* e) { return EntePunto(e) && RuoloEnte(e) == RUOLO_SINCRONISMO; };
    // The run from k: up to and with the first synchronisation point, else to the end.
    const auto corsa = [&](CProfilo& c, INT_PTR k, double& L) {
        L = 0;
        for (INT_PTR i = k; i < c.GetSize(); ++i) {
            // Points add no length, so they do not shift the fractions.
            L += lunghezza(c[i]);
            if (sincronismo(c[i])) {
                visto = true;
                return i;
            }
        }
        return c.GetSize() - 1;
    };
    while (s < X.GetSize() && r < U.GetSize()) {
        double L = 0, M = 0;
        INT_PTR fineX = corsa(X, s, L);
        INT_PTR fineU = corsa(U, r, M);
        // Once set, the flag stays set, so the stretch after the last synchronisation point is
        // paired too.
        if (!visto) return;
        if (sincronismo(X[s]) != sincronismo(U[r])) {
            // One contour's run opens on its synchronisation point: copies of it pair with the
            // other run's members.
            const bool suX = sincronismo(X[s]);
            CProfilo& uno = suX ? X : U;
            CProfilo& altro = suX ? U : X;
            const INT_PTR inizio = suX ? s : r;
            const INT_PTR da = suX ? r : s, a = suX ? fineU : fineX;
            const CPuntoXYZ p = InizioEnte(uno[inizio]);
            // If the other run has two members before its synchronisation point, two copies go in
            // ahead of this one: copy, copy, point against member, member, point. The end index of
            // the run grows with each copy so that the next run starts in the right place.
            for (INT_PTR i = da; i <= a; ++i)
                if (!sincronismo(altro[i])) {
                    CEnte* copia = new CPunto(p.x, p.y, p.z);
                    copia->geometria.flag = RUOLO_SINCRONISMO;
                    if (cambiati) cambiati->Add(copia);
                    uno.InsertAt(inizio, copia);
                    (suX ? fineX : fineU) += 1;
                }
        } else if (!sincronismo(X[s]) && L > 0 && M > 0) {
            // The run's members rebuilt in order, pieces in place, then put back in one go.
            std::vector<CEnte*> nuoviX, nuoviU;
            // The lengths of each run already paired. The branch is entered only when both totals
            // are above 0, because they are divisors below.
            double a = 0, b = 0;
            INT_PTR i = s, j = r;
            CEnte* B = X[i];
            CEnte* C = U[j];
            while (B && C) {
                double lB = lunghezza(B), lC = lunghezza(C);
                // The fractions of the run at which the two current members end. The one ending
                // later is cut where the other ends.
                const double g = (a + lB) / L, h = (b + lC) / M;
                CEnte* restoB = nullptr;
                CEnte* restoC = nullptr;
                if (g >= h) {
                    // With an XY member of 10 against UV members of 3 and 2, the first end in UV
                    // is at 3/5, so XY is cut at 10 * 0.6 = 6. The remaining 4 meets the 2, both
                    // ending at 1, and no further cut is made. The pairs are 6 with 3 and 4 with
                    // 2.
                    const double taglio = L * h - a;
                    CEnte *p1, *p2;
                    // Ends closer than the tolerance count as equal, which avoids splinters. If
                    // the cut is refused the member goes on whole.
                    if (std::fabs(taglio - lB) > tolleranza && SpezzaEnteFilo(B, taglio, p1, p2, cambiati)) {
                        B = p1;
                        restoB = p2;
                        lB = taglio;
                    }
                } else {
                    const double taglio = M * g - b;
                    CEnte *p1, *p2;
                    if (std::fabs(taglio - lC) > tolleranza && SpezzaEnteFilo(C, taglio, p1, p2, cambiati)) {
                        C = p1;
                        restoC = p2;
                        lC = taglio;
                    }
                }
                nuoviX.push_back(B);
                nuoviU.push_back(C);
                a += lB;
                b += lC;
                // The rest of a cut member is served before the next one, which keeps the
                // contour's order.
                B = restoB ? restoB : (++i <= fineX ? X[i] : nullptr);
                C = restoC ? restoC : (++j <= fineU ? U[j] : nullptr);
            }
            // Members left over on one side are kept without a partner, since the old range is
            // about to be replaced as a whole.
            for (; B; B = ++i <= fineX ? X[i] : nullptr) nuoviX.push_back(B);
            for (; C; C = ++j <= fineU ? U[j] : nullptr) nuoviU.push_back(C);
            const auto rimetti = [](CProfilo& c, INT_PTR da, INT_PTR a, const std::vector<CEnte*>& nuovi) {
                CProfilo blocco;
                blocco.SetSize(static_cast<INT_PTR>(nuovi.size()));
                for (size_t k = 0; k < nuovi.size(); ++k) blocco[static_cast<INT_PTR>(k)] = nuovi[k];
                // The range is removed and the new members inserted as one block; the local list
                // is then emptied because the contour holds them now.
                c.RemoveAt(da, a - da + 1);
                c.InsertAt(da, &blocco);
                blocco.RemoveAll();
            };
            rimetti(X, s, fineX, nuoviX);
            rimetti(U, r, fineU, nuoviU);
            // The cuts have changed the number of members, so the run's end is counted again
            // before moving on.
            fineX = s + static_cast<INT_PTR>(nuoviX.size()) - 1;
            fineU = r + static_cast<INT_PTR>(nuoviU.size()) - 1;
        }
        s = fineX + 1;
        r = fineU + 1;
    }
    Ricalcola();
}

// Puts a point, or a pair of points, into both contours at one index. First a pair of members is
// chosen, then the members are cut as needed, and where only one of them is cut a filler takes the
// empty place on the other side.
bool CFiloStepConico::Dividi(const CPuntoXYZ* punto, CEnte* xy, CEnte** uv, CObArray* cambiati)
{
    if (!xy) {
        return false;
    }
    const int ruolo = RuoloEnte(xy);
    if (ruolo != RUOLO_VAI && ruolo != RUOLO_STUB && ruolo != RUOLO_SINCRONISMO && velocita != 2) return false;
    CEnte* secondo = uv ? *uv : nullptr;
    CPuntoXYZ p1, p2;
    xy->Centro(p1);
    if (secondo) secondo->Centro(p2);
    // Refuses a pair already present: same role and place at the same index, in UV too when a
    // second point is given.
    const INT_PTR minimo = std::min(contorno.GetSize(), contornoUV.GetSize());
    for (INT_PTR i = 0; i < minimo; ++i) {
        CEnte* m = contorno[i];
        if (EntePunto(m) && RuoloEnte(m) == ruolo && InizioEnte(m).Uguale(p1) &&
            (!secondo || (EntePunto(contornoUV[i]) && RuoloEnte(contornoUV[i]) == RuoloEnte(secondo) &&
                          InizioEnte(contornoUV[i]).Uguale(p2))))
            return false;
    }
    // The candidate: a member of one contour holding the first point, its partner the other's.
    INT_PTR n = std::max(contorno.GetSize(), contornoUV.GetSize());
    // As in a cylindrical step, a move point may go only to the first pair.
    if (ruolo == RUOLO_VAI && n >= 2) n = 1;
    INT_PTR scelto = -1;
    bool primarioXY = true;
    double migliore = 1e300;
    // Without a picked position the first fitting member is taken; with one the search goes on to
    // the end and keeps the nearest.
    for (INT_PTR i = 0; i < n && !(scelto >= 0 && !punto); ++i) {
        // The first point may lie on either contour, so each is tried as the one to be cut, XY
        // first.
        for (int verso = 0; verso < 2; ++verso) {
            CProfilo& primario = verso == 0 ? contorno : contornoUV;
            CProfilo& partner = verso == 0 ? contornoUV : contorno;
            CEnte* M = i < primario.GetSize() ? primario[i] : nullptr;
            CEnte* P = i < partner.GetSize() ? partner[i] : nullptr;
            if (!M || EntePunto(M)) continue;
            if (punto && !ProiezioneDentro(M, *punto)) continue;
            if (DistanzaMembroPunto(M, xy) >= SOGLIA_SU_MEMBRO) continue;
            if (P && secondo && !EntePunto(P) && DistanzaMembroPunto(P, secondo) >= SOGLIA_SU_MEMBRO) continue;
            const double d = punto ? DistanzaMembroValore(M, *punto) : 0;
            // The comparison is strict, so on equal distance the earlier candidate stays.
            if (scelto < 0 || d < migliore) {
                scelto = i;
                primarioXY = verso == 0;
                migliore = d;
            }
            if (!punto) break;
        }
    }
    if (scelto < 0) return false;
    const INT_PTR i = scelto;
    CProfilo& primario = primarioXY ? contorno : contornoUV;
    CProfilo& partner = primarioXY ? contornoUV : contorno;
    CEnte* M = primario[i];
    CEnte* P = i < partner.GetSize() ? partner[i] : nullptr;
    const double lM = M->geometria.lunghezza;
    const double lPunto = LunghezzaAlPunto(M, p1);
    if (lPunto < 0) return false;
    const double f = lM > 0 ? lPunto / lM : 0;
    // The point is at the start, inside or at the end, with the tolerance taking off slivers at
    // both ends: on a member of 10, a point at 4 is inside with f = 0.4, while one at 0.0001
    // counts as the start. Only the inside case cuts the member.
    const bool fDentro = lPunto > TOLLERANZA_CONTORNO && lPunto < lM - TOLLERANZA_CONTORNO;
    const bool fZero = !fDentro && lPunto <= TOLLERANZA_CONTORNO;
    if (fDentro && !SpezzaMembroFilo(primario, i, lPunto, cambiati)) {
        MostraErroreDivisione();
        return false;
    }
    // Where the first point goes in the primary contour.
    const INT_PTR dovePrimo = fZero ? i : i + 1;
    if (secondo && P && !EntePunto(P)) {
        const double lP = P->geometria.lunghezza;
        const double lSecondo = LunghezzaAlPunto(P, p2);
        if (lSecondo < 0) return false;
        const bool sInizio = lSecondo <= TOLLERANZA_CONTORNO;
        const bool sFine = lSecondo >= lP - TOLLERANZA_CONTORNO;
        if (sInizio) {
            if (!fDentro && !fZero) return false;
            if (fZero) {
                partner.InsertAt(i, secondo);
            } else {
                // The first contour now reads piece, point, piece and the partner filler, point,
                // whole member, so the first piece runs while the other wire end stands still at
                // the filler.
                partner.InsertAt(i, NuovoRiempitivo(InizioEnte(P), cambiati));
                partner.InsertAt(i + 1, secondo);
            }
            primario.InsertAt(dovePrimo, xy);
        } else if (sFine) {
            // One point at the start and the other at the end of the same pair cannot share an
            // index, so this is refused, as is the opposite case above.
            if (fZero) return false;
            // The filler goes in first and the second point then pushes it back, giving member,
            // point, filler against piece, point, piece.
            if (fDentro) partner.InsertAt(i + 1, NuovoRiempitivo(FineEnte(P), cambiati));
            partner.InsertAt(i + 1, secondo);
            primario.InsertAt(i + 1, xy);
        } else {
            if (!SpezzaMembroFilo(partner, i, lSecondo, cambiati)) {
                MostraErroreDivisione();
                return false;
            }
            partner.InsertAt(i + 1, secondo);
            if (fDentro) {
                primario.InsertAt(i + 1, xy);
            } else if (fZero) {
                // The filler is inserted after the point but at the same index, so it ends up in
                // front: filler, point, member against piece, point, piece.
                primario.InsertAt(i, xy);
                primario.InsertAt(i, NuovoRiempitivo(p1, cambiati));
            } else {
                primario.InsertAt(i + 1, xy);
                // At the end of the member it is the other way round, and the filler follows the
                // point to face the partner's second piece.
                primario.InsertAt(i + 2, NuovoRiempitivo(FineEnte(M), cambiati));
            }
        }
    } else {
        // A filler or synchronisation point goes into its own contour alone; for other roles the
        // partner gets a matching point made here.
        if (ruolo != RUOLO_STUB && ruolo != RUOLO_SINCRONISMO && P) {
            // The partner point, made where the first point stands in proportion.
            CEnte* nuovo = nullptr;
            if (EntePunto(P)) {
                nuovo = P->Clona();
                nuovo->geometria.flag = ruolo;
                if (cambiati) cambiati->Add(nuovo);
                partner.InsertAt(fZero ? i : i + 1, nuovo);
            } else if (fDentro) {
                const double lP = P->geometria.lunghezza;
                // The partner is cut at the same fraction: a point at 4 on a member of 10 cuts a
                // partner of 5 at 2.
                if (!SpezzaMembroFilo(partner, i, f * lP, cambiati)) {
                    MostraErroreDivisione();
                    return false;
                }
                // The place is read from the new first piece, because without a change list the
                // cut has deleted the old partner.
                const CPuntoXYZ q = FineEnte(partner[i]);
                nuovo = new CPunto(q.x, q.y, q.z);
                nuovo->geometria.flag = ruolo;
                if (cambiati) cambiati->Add(nuovo);
                partner.InsertAt(i + 1, nuovo);
            } else {
                const CPuntoXYZ q = fZero ? InizioEnte(P) : FineEnte(P);
                nuovo = new CPunto(q.x, q.y, q.z);
                nuovo->geometria.flag = ruolo;
                if (cambiati) cambiati->Add(nuovo);
                partner.InsertAt(fZero ? i : i + 1, nuovo);
            }
            // Hands the new point back, so that the caller's step knows both of its points.
            if (uv) *uv = nuovo;
        }
        primario.InsertAt(dovePrimo, xy);
    }
    Ricalcola();
    return true;
}

// Compensated copies.

void CFiloStepContorno::RilegaSottoPassiCompensati(CFiloStepContorno& copia,
                                                   const std::vector<std::pair<CEnte*, CEnte*>>& coppie)
{
    CProfilo* uv = copia.ContornoUV();
    for (INT_PTR k = 0; k < sottoPassi.GetSize(); ++k) {
        CFiloStep* s = sottoPassi[k]->Clona(false);
        if (!s) continue;
        // A pair whose offset point was removed while pairing has a null here and is skipped; its
        // sub-step then fails the test below.
        for (const auto& [vecchio, nuovo] : coppie)
            if (vecchio && nuovo) s->SostituisciEnte(vecchio, nuovo);
        // A clone still sharing a point with this step would free it twice.
        CArrayEnti enti;
        s->RaccogliEnti(enti, nullptr);
        bool tutti = enti.GetSize() > 0;
        for (INT_PTR j = 0; j < enti.GetSize() && tutti; ++j)
            tutti = IndiceMembro(copia.contorno, enti[j]) >= 0 || (uv && IndiceMembro(*uv, enti[j]) >= 0);
        if (!tutti) {
            delete s;
            continue;
        }
        if (auto* p = dynamic_cast<CFiloStepPunto*>(s); p && p->puntoXY) {
            // The stored position follows the offset point before the clone is recalculated and
            // attached.
            p->puntoXY->Centro(p->punto);
            p->Ricalcola();
        }
        copia.AggiungiSottoPasso(s);
        s->ImpostaProprietario(&copia);
    }
}

CFiloStep* CFiloStepCilindrico::Compensa(double distanza, bool opzione)
{
    // The side gives the distance its sign, so the same positive value goes to either hand of the
    // contour.
    std::unique_ptr<CProfilo> o(OffsetContornoFilo(contorno, distanza * lato, opzione));
    if (!o) return nullptr;
    o->MarcaEnti(0);
    auto* c = new CFiloStepCilindrico(0, nome);
    c->velocita = velocita;
    // The technology and the name stay with the step shown compensated.
    c->CopiaBase(*this);
    c->origine = nullptr;
    c->lato = lato;
    // Offsets add up over repeated compensation: 0.1 followed by 0.02 gives 0.12.
    c->offset = offset + distanza;
    for (INT_PTR i = 0; i < o->GetSize(); ++i) c->contorno.Add(o->GetAt(i));
    // The entities have passed to the new step, so the temporary profile lets go of them before it
    // is destroyed.
    o->RemoveAll();
    std::vector<std::pair<CEnte*, CEnte*>> coppie;
    CoppiePuntiCompensati(contorno, c->contorno, coppie);
    RilegaSottoPassiCompensati(*c, coppie);
    c->Ricalcola();
    return c;
}

// Offsets the two contours separately and then brings them back to equal length, since each offset
// may add joins or drop members by itself. The result is null for discordant contours or when the
// counts still differ.
CFiloStep* CFiloStepConico::Compensa(double distanza, bool opzione)
{
    if (!Concorde()) return nullptr;
    std::unique_ptr<CProfilo> x(OffsetContornoFilo(contorno, distanza * lato, opzione, opzione));
    std::unique_ptr<CProfilo> u(OffsetContornoFilo(contornoUV, distanza * latoUV, opzione, opzione));
    const auto rifiuta = [&] {
        // The offset entities belong to nobody yet, so a refusal has to delete them along with the
        // profiles.
        for (CProfilo* c : {x.get(), u.get()})
            if (c) c->EliminaEnti();
        MessaggioDaIdPredefinito(61650, "Impossibile compensare: i profili diventerebbero discordi.",
                                 MB_OK | MB_ICONEXCLAMATION);
        return nullptr;
    };
    if (!x || !u) return rifiuta();
    std::vector<std::pair<CEnte*, CEnte*>> coppie;
    CoppiePuntiCompensati(contorno, *x, coppie);
    CoppiePuntiCompensati(contornoUV, *u, coppie);
    // The pair list is cleared of the entity before it is deleted, so that no sub-step is tied to
    // a freed point.
    const auto elimina = [&](CProfilo& c, INT_PTR i) {
        CEnte* e = c[i];
        for (auto& coppia : coppie)
            if (coppia.second == e) coppia.second = nullptr;
        c.RemoveAt(i);
        delete e;
    };
    if (opzione) {
        RiempiMembriPersi(*x, *u);
        // The joins one offset adds and the other not are paired with fillers, or take the place
        // of a filler that an earlier join left.
        const INT_PTR limite = 4 * (x->GetSize() + u->GetSize()) + 16;
        // Bounds the number of rounds, since the index can step back and fillers lengthen the
        // contours: with 10 and 8 members the limit is 4 * 18 + 16 = 88.
        INT_PTR giri = 0;
        for (INT_PTR m = 0; giri++ < limite; ++m) {
            const bool haX = m < x->GetSize(), haU = m < u->GetSize();
            if (!haX && !haU) break;
            CEnte* a = nullptr;
            CEnte* b = nullptr;
            bool daPrecedente = false;
            if (!haX || !haU) {
                CProfilo& corto = haX ? *u : *x;
                CProfilo& lungo = haX ? *x : *u;
                // On closed contours the surplus last join belongs with the filler at the start.
                // The filler is deleted and the join moved to the front in its place, which leaves
                // both contours with m members.
                if (x->Chiuso && u->Chiuso && corto.GetSize() == m && lungo.GetSize() == m + 1 && lungo[m]->marca != 0 &&
                    RiempitivoFilo(lungo[0])) {
                    elimina(lungo, 0);
                    CEnte* ultimo = lungo[lungo.GetSize() - 1];
                    lungo.RemoveAt(lungo.GetSize() - 1);
                    lungo.InsertAt(0, ultimo);
                    break;
                }
                // With one contour empty there is no member to place a filler by, so the count
                // test below refuses the pair.
                if (m == 0) break;
                CEnte* precedente = corto[m - 1];
                // Beyond the shorter contour's end its last member acts as companion. The marks
                // are set so that the longer one counts as having the extra member, and the filler
                // goes to the companion's end.
                precedente->marca = 0;
                lungo[m]->marca = 1;
                daPrecedente = true;
                a = haX ? lungo[m] : precedente;
                b = haX ? precedente : lungo[m];
            } else {
                a = (*x)[m];
                b = (*u)[m];
            }
            // Two joins or two ordinary members already match.
            if ((a->marca != 0) == (b->marca != 0)) continue;
            const bool extraX = a->marca != 0;
            CProfilo& conExtra = extraX ? *x : *u;
            CProfilo& altro = extraX ? *u : *x;
            CEnte* extra = extraX ? a : b;
            CEnte* compagno = extraX ? b : a;
            // The filler just before the join is dropped and the join slides into its place,
            // opposite the member that filler faced. After the step back and the loop's own step
            // forward the same index is examined again, now with the next member of this contour.
            if (m > 0 && RiempitivoFilo(conExtra[m - 1])) {
                elimina(conExtra, m - 1);
                --m;
                continue;
            }
            const CPuntoXYZ dove =
                EntePunto(compagno) ? InizioEnte(compagno) : (daPrecedente ? FineEnte(compagno) : InizioEnte(compagno));
            // The filler faces the join, and clearing the join's mark makes the two an ordinary
            // pair.
            altro.InsertAt(m, NuovoRiempitivo(dove, nullptr));
            extra->marca = 0;
        }
    }
    // Members are paired by index alone, so unequal counts cannot be handed on.
    if (x->GetSize() != u->GetSize()) return rifiuta();
    x->MarcaEnti(0);
    u->MarcaEnti(0);
    auto* c = new CFiloStepConico(0, nome);
    c->velocita = velocita;
    c->CopiaBase(*this);
    // A copy of a copy refers to the first uncompensated step, not to the one in between.
    c->origine = origine ? origine : this;
    c->lato = lato;
    c->latoUV = latoUV;
    c->offset = offset + distanza;
    for (INT_PTR i = 0; i < x->GetSize(); ++i) c->contorno.Add(x->GetAt(i));
    for (INT_PTR i = 0; i < u->GetSize(); ++i) c->contornoUV.Add(u->GetAt(i));
    x->RemoveAll();
    u->RemoveAll();
    // Runs after the contours are filled, because a sub-step is kept only if its points are found
    // in them.
    RilegaSottoPassiCompensati(*c, coppie);
    c->Ricalcola();
    return c;
}
