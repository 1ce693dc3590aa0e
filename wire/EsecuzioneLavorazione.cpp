/*
 * Builds the wire paths of a machining's passes and turns them into program geometry and sequence
 * records. The Prepara methods fill a pass's xy and uv lists from the working contours or the tab
 * pieces, in most cases as lead-in, clones of the contour and lead-out. They also reverse those
 * contours or move their start in place, so they depend on being called in pass order, with verso
 * carried from one call to the next. GeneraRecord then writes each pass's geometry once, for the
 * first piece, and remembers its record range; copies and repeated finishing takes only refer to
 * that range. ScriviProfili writes the contours themselves as a separate block.
 */
#include "wire/EsecuzioneLavorazione.h"

#include <algorithm>
#include <cmath>

#include "entities/CSegmento.h"
#include "geometry/ElementoGeometrico.h"
#include "geometry/RegoleNumeriche.h"
#include "platform/core/ScrittoreBinario.h"
#include "platform/core/ScrittoreTesto.h"
#include "wire/CFiloStep.h"

namespace {
constexpr double PI_FILO = 3.14159265358979323846;

// Null counts as not cutting, so callers can pass array members unchecked. Leads and threading
// points are taken from the members this accepts, since they need a tangent and a real end.
bool EnteTaglioFilo(const CEnte* e)
{
    return e && (e->Tipo() == ENTE_SEGMENTO || e->Tipo() == ENTE_ARCO || e->Tipo() == ENTE_CERCHIO);
}

// Where a contour starts: the first member that is not a point, else the first point.
bool InizioContornoFilo(const CProfilo& c, CPuntoXYZ& p)
{
    for (INT_PTR i = 0; i < c.GetSize(); ++i)
        if (c[i] && c[i]->Tipo() != ENTE_PUNTO) {
            p = InizioEnte(c[i]);
            return true;
        }
    if (c.GetSize() > 0 && c[0]) {
        p = InizioEnte(c[0]);
        return true;
    }
    // The point is left as it was passed in. The pass builders ignore this answer and go on with
    // their default-constructed point.
    return false;
}

// Unlike the start, points count here too: the last non-null member gives the end, and an empty
// contour gives a default point.
CPuntoXYZ FineContornoFilo(const CProfilo& c)
{
    for (INT_PTR i = c.GetSize() - 1; i >= 0; --i)
        if (c[i]) return FineEnte(c[i]);
    return CPuntoXYZ();
}

// Clones keep a prepared pass independent of the contour, which later passes reverse or split in
// place.
void AccodaCloni(const CProfilo& c, CArrayEnti& lista)
{
    for (INT_PTR i = 0; i < c.GetSize(); ++i)
        if (c[i])
            if (CEnte* k = c[i]->Clona()) lista.Add(k);
}

// Adds the lengths of the members before index fino. A fino beyond the size stops at the last
// member, and null members add nothing.
double SommaLunghezze(const CProfilo& c, INT_PTR fino)
{
    double s = 0;
    for (INT_PTR i = 0; i < fino && i < c.GetSize(); ++i)
        if (c[i]) s += c[i]->geometria.lunghezza;
    return s;
}

std::unique_ptr<CProfilo> ProfiloPosseduto(CProfilo* p) { return std::unique_ptr<CProfilo>(p); }

RecordCLFFilo RecordProfili(int codice, const char* nome, double spessore, int tipoConicita, bool alto,
                            const CString& testo)
{
    // The second value is 1 for taper kinds 1 and 2, the same test by which ScriviProfili adds the
    // lower contour block, so the upper record announces whether one follows.
    if (alto) return RecordCLFFilo(codice, nome, {spessore, tipoConicita == 1 || tipoConicita == 2 ? 1.0 : 0.0}, testo);
    return RecordCLFFilo(codice, nome, {spessore}, testo);
}
} // namespace

void EliminaProfiloLavoro(std::unique_ptr<CProfilo>& p)
{
    // The members go first, while the profile still points to them. A null profile is accepted,
    // and the pointer is null afterwards in either case.
    if (p) p->EliminaEnti();
    p.reset();
}

void InvertiProfiloFilo(CProfilo& p)
{
    p.Inverti(false);
    p.Ricalcola(0.001);
}

void ScriviPuntoForatura(double x, double y, CScrittoreTesto& file) { file.Scrivi("1,%.15g,%.15g,%i,%i\n", x, y, 12, 12); }

CEsecuzioneLavorazione::~CEsecuzioneLavorazione()
{
    EliminaContorniLavoro();
    EliminaParti();
}

void CEsecuzioneLavorazione::EliminaContorniLavoro()
{
    EliminaProfiloLavoro(lavoroXY);
    EliminaProfiloLavoro(lavoroUV);
}

void CEsecuzioneLavorazione::EliminaParti()
{
    EliminaProfiloLavoro(senzaStubXY);
    EliminaProfiloLavoro(senzaStubUV);
    EliminaProfiloLavoro(stubXY);
    EliminaProfiloLavoro(stubUV);
}

void CEsecuzioneLavorazione::CaricaDaLavorazione(const CLavorazioneFilo& s)
{
    // Passes from an earlier load are dropped, so a second load does not append to them. The
    // working contours and the tab parts are not touched here.
    passateLavoro.clear();
    CLavorazioneFilo::Copia(s);
    // The record's own pass list is the source's; the job works on its own passes.
    nomeLavoro = s.nome;
    for (const auto& p : s.passate) {
        auto q = std::make_unique<CPassataFilo>();
        q->CopiaDaPassata(*p);
        passateLavoro.push_back(std::move(q));
    }
}

// Kinds 2 and 3 name a fixed side whatever the contour's direction. The others follow the
// direction, so reversing the contour turns the sign and the physical side stays the same.
int LatoSfridoFilo(int lato, int versoContorno)
{
    if (lato == 2) return -1;
    if (lato == 3) return 1;
    // With lato 0 a contour of direction 1 gives -1 and one of direction -1 gives +1; with lato 1
    // the two answers are swapped.
    return (versoContorno == 1 && lato == 0) || (versoContorno == -1 && lato == 1) ? -1 : 1;
}

namespace {
bool NelloSfridoFilo(CProfilo& c, int lato, const CPuntoXYZ& p)
{
    // An open contour has no inside to test against, so every point is accepted.
    if (!c.Chiuso) return true;
    // Side and direction together say whether the scrap is inside. For lato 0, direction 1 gives
    // side -1 (false == false) and direction -1 gives side +1 (true == true), so inside is
    // expected both ways; for lato 1 it is outside both ways.
    const bool dentroAtteso = (LatoSfridoFilo(lato, c.Verso) == 1) == (c.Verso == -1);
    return c.ContienePunto(p) == dentroAtteso;
}

bool InfilaggioDalContorno(CProfilo& c, int lato, double distanza, CPuntoXYZ& punto)
{
    // Points and null members are passed over, so the tangents below come from the first and last
    // members that really cut.
    INT_PTR primo = -1, ultimo = -1;
    for (INT_PTR i = 0; i < c.GetSize(); ++i)
        if (EnteTaglioFilo(c[i])) {
            if (primo < 0) primo = i;
            ultimo = i;
        }
    // Written as a negated comparison so that a NaN distance is refused along with zero and
    // negative ones.
    if (primo < 0 || !(distanza > 0)) return false;
    const int sfrido = LatoSfridoFilo(lato, c.Verso);
    const CPuntoXYZ v = InizioEnte(c[primo]);
    double a0 = 0;
    c[primo]->AngoloTangente(0.0, a0);
    // Unit normal at the start, a quarter turn from the tangent towards the scrap: left for +1,
    // right for -1.
    double nx = std::cos(a0 + sfrido * PI_FILO / 2), ny = std::sin(a0 + sfrido * PI_FILO / 2);
    double passo = distanza;
    const CPuntoXYZ fine = FineEnte(c[ultimo]);
    // Ends within 1e-6 count as closed. An open contour keeps the plain normal of its first
    // member.
    if (std::hypot(fine.x - v.x, fine.y - v.y) < 1e-6) {
        // A closed contour's start is a corner: along its bisector, far enough that the hole keeps
        // the distance from both sides where they close round the scrap.
        double a1 = 0;
        c[ultimo]->AngoloTangente(1.0, a1);
        const double bx = nx + std::cos(a1 + sfrido * PI_FILO / 2), by = ny + std::sin(a1 + sfrido * PI_FILO / 2);
        const double lb = std::hypot(bx, by);
        // The two normals cancel out when the path doubles back on itself. There is no bisector
        // then, and the first normal stays in use.
        if (lb > 1e-9) {
            // Half the length of the summed normals is the cosine of half the turn, so dividing by
            // it puts the hole at the full distance from both sides. At a right-angle corner lb is
            // 1.414 and the step is 1.414 times the distance. The 0.25 floor caps it at four times
            // for very sharp corners. When the contour turns away from the scrap, the plain
            // distance is enough.
            if (std::sin(a0 - a1) * sfrido > 1e-9) passo = distanza / std::max(lb / 2, 0.25);
            nx = bx / lb;
            ny = by / lb;
        }
    }
    // A scrap narrower than the distance: nearer the start, until the point lies on its side.
    for (int k = 0; k < 30; ++k, passo /= 2) {
        punto = CPuntoXYZ(v.x + passo * nx, v.y + passo * ny, v.z);
        if (NelloSfridoFilo(c, lato, punto)) return true;
    }
    // Thirty tries take a distance of 5 down to about 0.00000001. The point then still holds the
    // last one tried.
    return false;
}
} // namespace

bool PuntoInfilaggioNelloSfrido(CProfilo& contorno, CProfilo* altro, int lato, double distanza, CPuntoXYZ& punto)
{
    // This contour must yield a point by itself; the other face is only consulted afterwards.
    if (!InfilaggioDalContorno(contorno, lato, distanza, punto)) return false;
    if (!altro) return true;
    // The wire stands upright when threaded: the hole must be in the scrap of both faces, so off
    // the tighter contour. This one is the tighter when its hole keeps the distance from the other.
    if (NelloSfridoFilo(*altro, lato, punto) && std::fabs(altro->Distanza(punto)) >= distanza - 1e-6) return true;
    CPuntoXYZ sotto;
    // The other contour's hole is taken only if it also lies in this contour's scrap. Otherwise
    // the first point stands and the answer is still true.
    if (InfilaggioDalContorno(*altro, lato, distanza, sotto) && NelloSfridoFilo(contorno, lato, sotto)) punto = sotto;
    return true;
}

CProfilo* ContornoConicitaCostante(CProfilo& contorno, double spessore, double angoloConicita)
{
    contorno.Ricalcola(0.001);
    // The factor converts degrees to radians. A thickness of 20 at 3 degrees gives an offset of
    // about 1.05, and a negative angle offsets to the opposite side.
    CProfilo* altro = contorno.Offset(spessore * std::tan(angoloConicita * 0.017453292519943295), 0, true, false, false);
    if (altro) altro->Ricalcola(0.001);
    return altro;
}

// Reads the direction of lavoroXY at the time of the call, so for lato 0 or 1 the answer changes
// once that contour has been reversed. PreparaFinitura has to allow for this. Without a working
// contour, direction 1 is assumed.
int CEsecuzioneLavorazione::LatoCompensazione() const { return LatoSfridoFilo(lato, lavoroXY ? lavoroXY->Verso : 1); }

// Retakes work on the tab pieces; the other passes use the contour without the tab when there is a
// tab length, and the whole contour otherwise. The result is borrowed and may be null.
CProfilo* CEsecuzioneLavorazione::Scelto(bool uv, int tipoPassata) const
{
    if (tipoPassata == 2) return uv ? stubUV.get() : stubXY.get();
    if (lunghezzaStub > 0) return uv ? senzaStubUV.get() : senzaStubXY.get();
    return uv ? lavoroUV.get() : lavoroXY.get();
}

// Finds the first cutting member for an entry or the last for an exit, and joins its end to a
// point set off to one side. The new segment belongs to the caller, which adds it to a pass list.
CEnte* CEsecuzioneLavorazione::CostruisciAttacco(bool suUV, bool uscita, int tipoPassata, int verso)
{
    CProfilo* c = Scelto(suUV, tipoPassata);
    if (!c) return nullptr;
    INT_PTR indice = -1;
    if (!uscita) {
        for (INT_PTR i = 0; i < c->GetSize() && indice < 0; ++i)
            if (EnteTaglioFilo(c->GetAt(i))) indice = i;
    } else {
        for (INT_PTR i = c->GetSize() - 1; i >= 0 && indice < 0; --i)
            if (EnteTaglioFilo(c->GetAt(i))) indice = i;
    }
    if (indice < 0) return nullptr;
    CEnte* ente = c->GetAt(indice);
    CEnte* guida = ente;
    // One face guides the other: the member at the same index in the guiding contour replaces this
    // face's own for the offset. Both leads then end at the same x and y away from the contour.
    // Without a matching cutting member, this face guides itself.
    if (attacchiOffset && suUV != uvGuidaAttacchi) {
        CProfilo* altro = Scelto(!suUV, tipoPassata);
        if (altro && indice < altro->GetSize() && EnteTaglioFilo(altro->GetAt(indice))) guida = altro->GetAt(indice);
    }
    // Signed distance, positive to the left of travel. A lead length of 2 on side +1 gives +2 with
    // verso -1 and -2 with verso 1.
    const double d = lunghezzaAttacco * LatoCompensazione() * -verso;
    const CPuntoXYZ estremo = uscita ? FineEnte(ente) : InizioEnte(ente);
    CPuntoXYZ attacco;
    if (attacchiOffset && d > 0) {
        // A copy is offset, so the contour's own geometry keeps its place.
        ElementoGeometrico g = guida->geometria;
        OffsetElemento(&g, d);
        attacco = uscita ? CPuntoXYZ(g.x2, g.y2, estremo.z) : CPuntoXYZ(g.x1, g.y1, estremo.z);
    } else {
        // Perpendicular lead: the tangent at the joined end, turned a quarter towards the sign of
        // d, over the length of d.
        double angolo = 0;
        ente->AngoloTangente(uscita ? 1.0 : 0.0, angolo);
        angolo += Segno(d) * PI_FILO / 2;
        attacco = CPuntoXYZ(estremo.x + std::fabs(d) * std::cos(angolo), estremo.y + std::fabs(d) * std::sin(angolo), estremo.z);
    }
    // An entry runs towards the contour and an exit away from it, so the ends swap while the
    // joined end stays on the contour.
    auto* s = uscita ? new CSegmento(estremo, attacco) : new CSegmento(attacco, estremo);
    s->CopiaAttributi(ente);
    return s;
}

// Copies the whole working contours without leads and marks the pass as moves only. Like the other
// builders it empties the pass first, so it can be repeated, and it expects a valid index into
// passateLavoro.
int CEsecuzioneLavorazione::PreparaPassataManuale(int indice)
{
    CPassataFilo& p = *passateLavoro[indice];
    p.EliminaEnti();
    if (lavoroXY) AccodaCloni(*lavoroXY, p.xy);
    p.haUV = tipoConicita == 2 && lavoroUV;
    if (p.haUV) AccodaCloni(*lavoroUV, p.uv);
    p.soloMovimenti = true;
    return 0;
}

// The working contours re-started at the overlap: the part up to it moves to their end. With a pass,
// that part is also appended to its lists; with primeParti, clones of it are handed back instead.
void CEsecuzioneLavorazione::RiparteDaSovrapposizione(CPassataFilo* passata,
                                                      std::vector<std::unique_ptr<CProfilo>>* primeParti)
{
    // Without a contour or an overlap nothing changes, and a vector passed in for the parts is
    // left as it was.
    if (!lavoroXY || sovrapposizione <= 0) return;
    const bool conUV = tipoConicita == 2 && lavoroUV;
    CProfilo *primaXY = nullptr, *dopoXY = nullptr, *primaUV = nullptr, *dopoUV = nullptr;
    int indice = 0;
    double frazione = 0;
    if (!lavoroXY->DividiAdAscissa(sovrapposizione, &primaXY, &dopoXY, &indice, &frazione, 0)) return;
    auto pXY = ProfiloPosseduto(primaXY), dXY = ProfiloPosseduto(dopoXY);
    std::unique_ptr<CProfilo> pUV, dUV;
    if (conUV) {
        double l = sovrapposizione;
        // The split falls at the same fraction of the matching UV member. With XY members of 10
        // and 20, an overlap of 15 is index 1, fraction 0.25; with UV members of 12 and 24 the UV
        // length is 12 + 0.25 * 24 = 18.
        if (divisioneProporzionale && indice < lavoroUV->GetSize() && lavoroUV->GetAt(indice))
            l = SommaLunghezze(*lavoroUV, indice) + frazione * lavoroUV->GetAt(indice)->geometria.lunghezza;
        if (!lavoroUV->DividiAdAscissa(l, &primaUV, &dopoUV, nullptr, nullptr, 0)) {
            // If only XY could be split, its halves are dropped and both working contours stay as
            // they were, so the two faces never start at different places.
            EliminaProfiloLavoro(pXY);
            EliminaProfiloLavoro(dXY);
            return;
        }
        pUV = ProfiloPosseduto(primaUV);
        dUV = ProfiloPosseduto(dopoUV);
        // Splitting can leave the faces with different member counts. They are matched again
        // because leads and splits pair XY and UV members by index.
        if (pXY->GetSize() != pUV->GetSize()) SincronizzaProfili(*pXY, *pUV, nullptr, 0.0002);
        if (dXY->GetSize() != dUV->GetSize()) SincronizzaProfili(*dXY, *dUV, nullptr, 0.0002);
    }
    auto riparti = [&](std::unique_ptr<CProfilo>& lavoro, std::unique_ptr<CProfilo>& prima,
                       std::unique_ptr<CProfilo>& dopo, CArrayEnti* lista) {
        for (INT_PTR i = 0; i < prima->GetSize(); ++i) {
            if (lista)
                if (CEnte* k = prima->GetAt(i)->Clona()) lista->Add(k);
            // The member itself moves, not a copy, so the first part must be emptied before it
            // goes out of scope, or two profiles would hold the same pointers.
            dopo->Add(prima->GetAt(i));
        }
        prima->RemoveAll();
        // The old contour is deleted with its members, so the split halves must hold entities of
        // their own.
        EliminaProfiloLavoro(lavoro);
        dopo->Ricalcola(0.001);
        lavoro = std::move(dopo);
    };
    // Counted before riparti runs, because it empties these profiles.
    const INT_PTR nPrimaXY = pXY->GetSize();
    const INT_PTR nPrimaUV = pUV ? pUV->GetSize() : 0;
    riparti(lavoroXY, pXY, dXY, passata ? &passata->xy : nullptr);
    if (conUV) riparti(lavoroUV, pUV, dUV, passata ? &passata->uv : nullptr);
    if (primeParti) {
        // Clones of the part that moved to the end, for the tab pieces.
        primeParti->clear();
        auto copia = [](const CProfilo& c, INT_PTR n) {
            auto r = std::make_unique<CProfilo>();
            // The moved part now forms the last n members of the restarted contour.
            for (INT_PTR i = c.GetSize() - n; i < c.GetSize(); ++i)
                if (i >= 0 && c[i])
                    if (CEnte* k = c[i]->Clona()) r->Add(k);
            return r;
        };
        primeParti->push_back(copia(*lavoroXY, nPrimaXY));
        if (conUV) primeParti->push_back(copia(*lavoroUV, nPrimaUV));
    }
}

int CEsecuzioneLavorazione::ChiudiConAttacchi(CPassataFilo& p, int tipoPassata, int verso)
{
    // The exit starts from the end of the chosen working contour, not from the last entity in the
    // list, so the two must coincide when this is called.
    CEnte* uscitaXY = CostruisciAttacco(false, true, tipoPassata, verso);
    if (!uscitaXY) return ERRORE_ATTACCO_FILO;
    p.xy.Add(uscitaXY);
    if (p.haUV) {
        CEnte* uscitaUV = CostruisciAttacco(true, true, tipoPassata, verso);
        if (!uscitaUV) return ERRORE_ATTACCO_FILO;
        p.uv.Add(uscitaUV);
    }
    return 0;
}

int CEsecuzioneLavorazione::PreparaSgrossatura(int indice)
{
    CPassataFilo& p = *passateLavoro[indice];
    p.EliminaEnti();
    const int verso = -1;
    // Without a start point the path begins at a default-constructed point.
    const CPuntoXYZ foro = puntiPartenza.empty() ? CPuntoXYZ() : *puntiPartenza[0];
    p.haUV = tipoConicita == 2 && Scelto(true, 1);
    // The first round builds XY and the second UV, both entering from the same hole, so the wire
    // stands upright where it starts.
    for (int lato2 = 0; lato2 < (p.haUV ? 2 : 1); ++lato2) {
        CProfilo* c = Scelto(lato2 == 1, 1);
        if (!c) return ERRORE_ATTACCO_FILO;
        CArrayEnti& lista = lato2 == 1 ? p.uv : p.xy;
        CPuntoXYZ inizio;
        InizioContornoFilo(*c, inizio);
        auto* entrata = new CSegmento(foro, inizio);
        if (c->GetSize() > 0 && c->GetAt(0)) entrata->CopiaAttributi(c->GetAt(0));
        lista.Add(entrata);
        AccodaCloni(*c, lista);
    }
    // Must come before the exit is built. On a perimeter of 100 with an overlap of 5, the pass
    // cuts the whole contour and then its first 5 again, while the working contour is restarted at
    // 5. Its end is then where the pass stops, and the exit joins on there.
    if (lunghezzaStub <= 0.001 && sovrapposizione > 0) RiparteDaSovrapposizione(&p, nullptr);
    return ChiudiConAttacchi(p, 1, verso);
}

int CEsecuzioneLavorazione::PreparaFinitura(int indice, int tipoPrecedente, int& verso)
{
    CPassataFilo& p = *passateLavoro[indice];
    p.EliminaEnti();
    // After roughing or a retake the direction is set afresh. After a finishing it is the one the
    // previous call left, and any other predecessor leaves the pass empty and answers 0.
    if (tipoPrecedente == 1 || tipoPrecedente == 2)
        verso = strategia == 3 || rinfilaOgniFinitura ? -1 : 1;
    else if (tipoPrecedente != 3 && tipoPrecedente != 5)
        return 0;
    const bool conUV = tipoConicita == 2;
    const CPuntoXYZ foro = puntiPartenza.empty() ? CPuntoXYZ() : *puntiPartenza[0];
    int versoAttacco = verso;
    if (verso == 1) {
        auto inverti = [&](CProfilo* c) {
            if (c) InvertiProfiloFilo(*c);
        };
        if (lato == 2 || lato == 3) {
            inverti(lavoroXY.get());
            if (conUV) inverti(lavoroUV.get());
        } else if (lunghezzaStub > 0) {
            inverti(senzaStubXY.get());
            if (conUV) inverti(senzaStubUV.get());
        } else {
            inverti(lavoroXY.get());
            if (conUV) inverti(lavoroUV.get());
            // LatoCompensazione reads lavoroXY, which has just been reversed, so its sign has
            // already turned for this side; -1 stops the lead from turning it a second time. In
            // the other two branches the side is fixed or read from a contour not reversed here,
            // so verso does the turning.
            versoAttacco = -1;
            if (sovrapposizione > 0) RiparteDaSovrapposizione(nullptr, nullptr);
        }
    }
    p.haUV = conUV && Scelto(true, 3);
    for (int k = 0; k < (p.haUV ? 2 : 1); ++k) {
        const bool suUV = k == 1;
        CProfilo* c = Scelto(suUV, 3);
        if (!c) return ERRORE_ATTACCO_FILO;
        CArrayEnti& lista = suUV ? p.uv : p.xy;
        // When the wire goes back to the hole, a pass with verso 1 ends there and one with verso
        // -1 begins there. With rethreading each pass with verso -1 begins at the hole as well.
        if (verso == -1 && (rinfilaOgniFinitura || ritornoAlForo)) {
            CPuntoXYZ inizio;
            InizioContornoFilo(*c, inizio);
            lista.Add(new CSegmento(foro, inizio));
        } else {
            CEnte* entrata = CostruisciAttacco(suUV, false, 3, versoAttacco);
            if (!entrata) return ERRORE_ATTACCO_FILO;
            lista.Add(entrata);
        }
        AccodaCloni(*c, lista);
        if (verso == 1 && ritornoAlForo) {
            lista.Add(new CSegmento(FineContornoFilo(*c), foro));
        } else {
            CEnte* uscita = CostruisciAttacco(suUV, true, 3, versoAttacco);
            if (!uscita) return ERRORE_ATTACCO_FILO;
            lista.Add(uscita);
        }
    }
    // The caller keeps this value for the next finishing. Rethreading holds it at -1, otherwise it
    // alternates.
    verso = rinfilaOgniFinitura ? -1 : -verso;
    return 0;
}

int CEsecuzioneLavorazione::PreparaRipresa(int indice, int tipoPrecedente, int& verso)
{
    CPassataFilo& p = *passateLavoro[indice];
    p.EliminaEnti();
    const bool conUV = tipoConicita == 2;
    bool dalForo = false;
    // The first retake after roughing or finishing starts from the hole over reversed tab pieces.
    // A retake after a retake enters with a side lead instead.
    if (tipoPrecedente == 1 || tipoPrecedente == 3) {
        if (stubXY) InvertiProfiloFilo(*stubXY);
        if (conUV && stubUV) InvertiProfiloFilo(*stubUV);
        verso = 1;
        dalForo = true;
    } else if (tipoPrecedente == 2) {
        if (sovrapposizione > 0) {
            // A contour shorter than the overlap cannot give up that part. The answer is -1,
            // distinct from the lead error.
            if (!lavoroXY || lavoroXY->Perimetro < sovrapposizione) return -1;
            std::vector<std::unique_ptr<CProfilo>> parti;
            RiparteDaSovrapposizione(nullptr, &parti);
            if (parti.empty()) return -1;
            auto accoda = [](std::unique_ptr<CProfilo>& stub, std::unique_ptr<CProfilo>& parte) {
                if (!stub) stub = std::make_unique<CProfilo>();
                for (INT_PTR i = 0; i < parte->GetSize(); ++i) stub->Add(parte->GetAt(i));
                // The stub now holds these members, so the temporary part must let go of them
                // before it is destroyed.
                parte->RemoveAll();
                stub->Ricalcola(0.001);
            };
            accoda(stubXY, parti[0]);
            if (conUV && parti.size() > 1) accoda(stubUV, parti[1]);
        }
        if (verso != -1) {
            if (stubXY) InvertiProfiloFilo(*stubXY);
            if (conUV && stubUV) InvertiProfiloFilo(*stubUV);
        }
    } else {
        return 0;
    }
    const CPuntoXYZ foro = puntiPartenza.empty() ? CPuntoXYZ() : *puntiPartenza[0];
    p.haUV = conUV && stubUV;
    for (int k = 0; k < (p.haUV ? 2 : 1); ++k) {
        const bool suUV = k == 1;
        CProfilo* c = Scelto(suUV, 2);
        if (!c) return ERRORE_ATTACCO_FILO;
        CArrayEnti& lista = suUV ? p.uv : p.xy;
        if (dalForo) {
            CPuntoXYZ inizio;
            InizioContornoFilo(*c, inizio);
            lista.Add(new CSegmento(foro, inizio));
        } else {
            CEnte* entrata = CostruisciAttacco(suUV, false, 2, verso);
            if (!entrata) return ERRORE_ATTACCO_FILO;
            lista.Add(entrata);
        }
        AccodaCloni(*c, lista);
        CEnte* uscita = CostruisciAttacco(suUV, true, 2, verso);
        if (!uscita) return ERRORE_ATTACCO_FILO;
        lista.Add(uscita);
    }
    // After roughing the first retake uses 1 and leaves -1; the second uses -1 and leaves 1.
    verso = dalForo ? -1 : -verso;
    return 0;
}

void CEsecuzioneLavorazione::Infila(std::vector<RecordCLFFilo>& sequenza, const CPassataFilo& p, bool rapido)
{
    // The rapid move is left out when the manual positioning has already brought the wire to its
    // place.
    if (rapido) sequenza.push_back(RecordRapido(p.xPartenza, p.yPartenza));
    if (filePunti) ScriviPuntoForatura(p.xPartenza, p.yPartenza, *filePunti);
    sequenza.push_back(RecordInfilaFilo());
}

void CEsecuzioneLavorazione::ScriviIntestazione(std::vector<RecordCLFFilo>& sequenza, const CPassataFilo& p, bool copia,
                                                int selettore, const CPassataFilo& geometria, int numeroPassata)
{
    // The record range comes from geometria and the settings from p. They are the same pass except
    // for a repeated finishing take, which points to an earlier take's geometry under its own
    // settings.
    const CString nomeRecord = copia ? CString("Copia di ") + geometria.nome : p.nome;
    sequenza.push_back(RecordCLFFilo(copia ? 47 : 44, nomeRecord,
                                     {static_cast<double>(geometria.primoRecord), static_cast<double>(geometria.ultimoRecord),
                                      static_cast<double>(selettore), static_cast<double>(numeroPassata), 0.0,
                                      static_cast<double>(p.impostazione), angoloConicita, static_cast<double>(tipoConicita),
                                      static_cast<double>(p.numeroRiprese), static_cast<double>(p.indiceRipresa), spessore,
                                      static_cast<double>(lato), valoreIntestazione, static_cast<double>(numero)},
                                     nome));
}

int CEsecuzioneLavorazione::GeneraRecord(CScrittoreBinario& file, int selettore, int ultima, int& posizione,
                                         std::vector<RecordCLFFilo>& sequenza, int copiaX, int copiaY,
                                         bool stopPrimaRipresa, bool stopDopoFinitura, bool& posizionato)
{
    posizione = ultima;
    // Column 0, row 0 is the first piece. It must be generated before the copies, whose headers
    // use the record ranges stored in the passes by then.
    const bool copia = copiaX != 0 || copiaY != 0;
    const int codiceConicita = tipoConicita == 1 ? 3 : (tipoConicita == 2 ? 1 : 0);
    const int versoContorno = lavoroXY && lavoroXY->Verso == 1 ? 1 : -1;
    const INT_PTR n = static_cast<INT_PTR>(passateLavoro.size());
    auto prossima = [&](INT_PTR i) { return i + 1 < n ? passateLavoro[i + 1].get() : nullptr; };
    // The first piece's geometry, or the origin of a copy.
    auto pezzo = [&](CPassataFilo& p, bool scrivi, int lato2, int verso2) -> int {
        if (copia) {
            // A copy's origin: its own column and row (a first column is at X 0).
            sequenza.push_back(RecordCambioOrigine(copiaX * passoX, copiaY * passoY));
            return 0;
        }
        // The origin is set back to zero only when there are repetitions; a single piece needs no
        // origin record.
        if (ripetizioni) sequenza.push_back(RecordCambioOrigine(0, 0));
        if (!scrivi) return 0;
        // Records are numbered on from the last one written: with posizione at 10 and five
        // records, the pass gets 11 to 15.
        const int primo = posizione + 1;
        int fine = posizione;
        const int esito = p.ScriviPassata(file, posizione, fine, codiceConicita, lato2, verso2, angoloConicita,
                                          p.xPartenza, p.yPartenza);
        if (esito < 0) return esito;
        p.primoRecord = primo;
        p.ultimoRecord = fine;
        posizione = fine;
        return 0;
    };
    const int latoBase = LatoCompensazione();
    switch (selettore) {
    case 1:
        for (INT_PTR i = 0; i < n; ++i) {
            CPassataFilo& p = *passateLavoro[i];
            if (p.tipo != 1) continue;
            CPassataFilo* dopo = prossima(i);
            if (!copia && stopPrimaRipresa && dopo && dopo->tipo == 2) p.stopDopo = true;
            if (const int e = pezzo(p, true, latoBase, versoContorno); e < 0) return e;
            // Only the first threading after a manual positioning skips the rapid move, because
            // the flag is cleared at the end of each round.
            Infila(sequenza, p, !posizionato);
            ScriviIntestazione(sequenza, p, copia, 1, p, p.numero);
            // The wire stays whole when a finishing follows that neither rethreads nor uses
            // strategy 3, since that pass continues with the same wire.
            if (!(dopo && dopo->tipo == 3 && !rinfilaOgniFinitura && strategia != 3)) sequenza.push_back(RecordTagliaFilo());
            posizionato = false;
        }
        break;
    case 2: {
        int ripresa = 0;
        for (INT_PTR i = 0; i < n; ++i) {
            CPassataFilo& p = *passateLavoro[i];
            if (p.tipo != 2) continue;
            ++ripresa;
            // Odd retakes are written with side and direction both negated. From a base of +1 and
            // 1, the first gets -1 and -1, the second +1 and 1.
            const int segno = ripresa % 2 == 1 ? -1 : 1;
            if (const int e = pezzo(p, true, latoBase * segno, versoContorno * segno); e < 0) return e;
            // The retakes share one threading, so only the first one threads. The wire is cut only
            // if a retake is the last of all the passes.
            if (ripresa == 1) Infila(sequenza, p, true);
            ScriviIntestazione(sequenza, p, copia, 2, p, p.numero);
            if (i == n - 1) sequenza.push_back(RecordTagliaFilo());
            posizionato = false;
        }
        break;
    }
    case 3: {
        int ripresa = 0;
        CPassataFilo* primaPresa = nullptr;
        CPassataFilo* secondaPresa = nullptr;
        bool primaDellaChiamata = true;
        for (INT_PTR i = 0; i < n; ++i) {
            CPassataFilo& p = *passateLavoro[i];
            if (p.tipo != 3) continue;
            ++ripresa;
            const bool dispari = ripresa % 2 == 1;
            // Only a take with an allowance left (a value above 0) is cut anew; one at the contour
            // repeats an earlier take at the contour in its direction, and with none such (the
            // takes before it had offsets) it is cut itself.
            CPassataFilo* daRipetere = rinfilaOgniFinitura || dispari ? primaPresa : secondaPresa;
            // Without rethreading, takes with values 0.1, 0, 0, 0 go like this: the first is cut
            // for its allowance, the second is cut as the first even one, the third is cut because
            // no odd take at the contour exists yet, and the fourth repeats the second.
            const bool scrivi = p.valore > 0 || ripresa == 1 || (ripresa == 2 && !rinfilaOgniFinitura) || !daRipetere;
            CPassataFilo* ripetuta = nullptr;
            if (!copia) {
                int lato2 = latoBase, verso2 = versoContorno;
                if (scrivi) {
                    if (!rinfilaOgniFinitura && dispari) lato2 = -lato2, verso2 = -verso2;
                    CPassataFilo* dopo = prossima(i);
                    if (stopDopoFinitura && dopo && dopo->tipo != 3) p.stopDopo = true;
                }
                if (const int e = pezzo(p, scrivi, lato2, verso2); e < 0) return e;
                if (!scrivi) {
                    // Never null here: without a take to repeat, scrivi would be true.
                    ripetuta = daRipetere;
                    // The start point is taken over as well, because Infila below threads at p's
                    // own coordinates.
                    p.xPartenza = ripetuta->xPartenza;
                    p.yPartenza = ripetuta->yPartenza;
                    p.primoRecord = ripetuta->primoRecord;
                    p.ultimoRecord = ripetuta->ultimoRecord;
                } else if (p.valore == 0) {
                    // Only takes cut at the contour are remembered, the earliest per direction;
                    // with rethreading all of them run the same way and share primaPresa.
                    if (rinfilaOgniFinitura || dispari) {
                        if (!primaPresa) primaPresa = &p;
                    } else if (!secondaPresa) {
                        secondaPresa = &p;
                    }
                }
            } else {
                // For a copy this pushes just the origin record and answers 0, so the result needs
                // no check.
                pezzo(p, false, 0, 0);
            }
            if (i == 0 || rinfilaOgniFinitura || ((strategia == 3 || strategia == 4) && primaDellaChiamata))
                Infila(sequenza, p, true);
            primaDellaChiamata = false;
            if (copia) {
                ScriviIntestazione(sequenza, p, true, 3, p, p.numero);
            } else if (!ripetuta) {
                ScriviIntestazione(sequenza, p, false, 3, p, p.numero);
            } else {
                const int numero2 = ripresa == 2 && rinfilaOgniFinitura ? ripetuta->numero : p.numero;
                ScriviIntestazione(sequenza, p, true, 3, *ripetuta, numero2);
            }
            CPassataFilo* dopo = prossima(i);
            if (rinfilaOgniFinitura || (dopo && dopo->tipo == 2)) sequenza.push_back(RecordTagliaFilo());
            if (i == n - 1) sequenza.push_back(RecordTagliaFilo());
            posizionato = false;
        }
        break;
    }
    // Runs before the roughing records, so that the flag set here lets the first threading drop
    // its rapid move.
    case 100:
        for (INT_PTR i = 0; i < n; ++i) {
            CPassataFilo& p = *passateLavoro[i];
            if (p.tipo != 0 || p.xy.GetSize() == 0) continue;
            const CPuntoXYZ primo = FineEnte(p.xy[0]);
            // With taper kind 2 the end of the second entity supplies the other pair of axes; a
            // pass with a single entity falls back to the two-axis move.
            if (tipoConicita == 2 && p.xy.GetSize() >= 2) {
                const CPuntoXYZ secondo = FineEnte(p.xy[1]);
                sequenza.push_back(RecordRapidoQuattroAssi(primo.x, primo.y, secondo.x, secondo.y));
            } else {
                sequenza.push_back(RecordRapido(primo.x, primo.y));
            }
            posizionato = true;
        }
        break;
    default: break;
    }
    return 0;
}

int CEsecuzioneLavorazione::ScriviProfili(CScrittoreBinario& file, int ultima, int& posizione)
{
    int p = ultima + 1;
    bool ok = true;
    // The write comes first in the expression, so a failure is remembered but the remaining
    // records are still written.
    auto scrivi = [&](const RecordCLFFilo& r) { ok = ScriviRecordCLFFilo(r, file, p++) == 0 && ok; };
    auto contorno = [&](const CProfilo* c) {
        if (!c) return;
        for (INT_PTR i = 0; i < c->GetSize(); ++i) {
            CEnte* e = c->GetAt(i);
            // Points and null members produce no record and take no number.
            if (!e || e->Tipo() == ENTE_PUNTO) continue;
            RecordCLFFilo r;
            if (RecordEnte(e, r))
                ok = ScriviRecordCLFFilo(r, file, p) == 0 && ok;
            ++p;
        }
    };
    scrivi(RecordProfili(500, "Inizio Prof Alto", spessore, tipoConicita, true, nome));
    // Uses the machining's own contours rather than the working ones, so reversals and overlap
    // restarts do not show in this block.
    contorno(contornoXY.get());
    scrivi(RecordProfili(501, "Fine Prof Alto", spessore, tipoConicita, true, nome));
    if (tipoConicita == 1 || tipoConicita == 2) {
        scrivi(RecordProfili(502, "Inizio Prof Basso", spessore, tipoConicita, false, nome));
        contorno(contornoUV.get());
        scrivi(RecordProfili(503, "Fine Prof Basso", spessore, tipoConicita, false, nome));
    }
    // The last number used. From ultima 20, four segments without a taper take 21 for the opening,
    // 22 to 25 for the contour and 26 for the closing, giving 26.
    posizione = p - 1;
    return ok ? 0 : -2;
}
