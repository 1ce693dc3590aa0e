// Edits of a finished dimension: turning its arrows, shortening its extension lines, moving the
// whole dimension or one of its texts, and finding and rewriting the text nearest a point.
// Every edit decides whether it can be done before it changes anything, so that a refused edit
// leaves the dimension as it was.
#include <cmath>

#include "dimensions/TestiQuota.h"
#include "dimensions/detail/ModificheQuota.h"
#include "geometry/DistanzaElementi.h"
#include "platform/core/Hooks.h"

namespace {
bool Arco(const CEnte* e) { return e && e->geometria.tipo == ELEMENTO_ARCO; }

double Angolo(CPuntoXYZ da, CPuntoXYZ a) { return std::atan2(a.y - da.y, a.x - da.x); }

CPuntoXYZ MedioModifiche(CPuntoXYZ a, CPuntoXYZ b) { return CPuntoXYZ((a.x + b.x) / 2, (a.y + b.y) / 2, 0); }

// p moved by d along its direction seen from c (unchanged on c itself).
CPuntoXYZ Radiale(CPuntoXYZ p, CPuntoXYZ c, double d)
{
    // With c = (0,0), p = (3,4) and d = 5, l is 5 and the result is (6,8). A negative d moves p
    // towards c.
    const double l = c.DistanzaPiana(p);
    if (!(l > 0)) return p;
    return CPuntoXYZ(p.x + d * (p.x - c.x) / l, p.y + d * (p.y - c.y) / l, 0);
}

Trasformazione Rotazione(CPuntoXYZ centro, double angolo)
{
    Trasformazione t;
    InizializzaTrasformazione(&t);
    // Pivot and destination are the same point, so the centre stays fixed and the transformation
    // is a pure rotation.
    ImpostaPernoTrasformazione(&t, centro.x, centro.y);
    ImpostaDestinazioneTrasformazione(&t, centro.x, centro.y);
    ImpostaAngoloTrasformazione(&t, angolo);
    return t;
}

// Projection of p on an element and its position code.
int Proietta(CPuntoXYZ p, const ElementoGeometrico& e, bool blocca, CPuntoXYZ& piede)
{
    // ProiettaPunto moves the point it is given, so it works on a local copy. As p is passed by
    // value, a caller may pass the same variable as p and piede, as Sposta does.
    ElementoGeometrico punto = ElementoPunto(p.x, p.y);
    const int codice = ProiettaPunto(&punto, e, blocca);
    piede = CPuntoXYZ(punto.xc, punto.yc, 0);
    return codice;
}

// Justification 1 (text begins at the position) or 2 (ends there) from the direction of the text.
void GiustificaDaAngolo(CQuota* q, double u)
{
    // A low nibble of 0 means no justification by direction and is left alone. Otherwise just that
    // nibble is replaced: 0x21 with u outside the upside-down range becomes 0x22, and the high
    // nibble survives.
    if ((q->allineamento & 0x0F) == 0) return;
    const int g = u > INIZIO_TESTO_ROVESCIO && u <= FINE_TESTO_ROVESCIO ? 1 : 2;
    q->allineamento = static_cast<BYTE>((q->allineamento & 0xF0) | g);
}

void RicalcolaMembro(CEnte* m)
{
    // geometria.flag holds the member's group, by which arrows, base and extension lines are told
    // apart. It is saved and put back so that the group survives whatever Ricalcola does to the
    // flag.
    const int gruppo = m->geometria.flag;
    m->Ricalcola();
    m->geometria.flag = gruppo;
}

void TrasformaMembro(CEnte* m, const Trasformazione& t)
{
    // The group is saved as in RicalcolaMembro, because a member that lost it would no longer be
    // found by the edits that select by group.
    const int gruppo = m->geometria.flag;
    m->Trasforma(t);
    m->geometria.flag = gruppo;
}
} // namespace

// ---- Shared steps ----

CEnte* PrincipaleQuota(CQuota* q, bool anteprima)
{
    // The dimension line is expected at index 0. A member of another group there is reported,
    // except in a preview, but still returned; callers get null just for an empty list or a null
    // first entry.
    if (q->membri.GetSize() == 0) return nullptr;
    CEnte* p = q->membri.GetAt(0);
    if (!p) return nullptr;
    if (CQuota::GruppoMembro(p) != MEMBRO_PRINCIPALE && !anteprima)
        AfxMessageBox("ATTENZIONE! L'ente principale non \xE8 il primo!!!", MB_OK);
    return p;
}

void TogliFrecceQuota(CQuota* q)
{
    // Running backwards keeps the indices still to be visited valid after RemoveAt. The dimension
    // owns its members, so the arrow is deleted as well as taken off the list.
    for (INT_PTR i = q->membri.GetSize() - 1; i >= 0; --i) {
        CEnte* m = q->membri.GetAt(i);
        if (CQuota::GruppoMembro(m) != MEMBRO_FRECCIA) continue;
        delete m;
        q->membri.RemoveAt(i);
    }
}

void ImpaginaTuttiTesti(CQuota* q, bool dimensioni, bool anteprima, bool ripristina)
{
    // ImpaginaTesti works from the dimension's own position, text and sizes, so each stored item
    // is copied into those fields in turn. Afterwards they hold the last item's values: the
    // position is put back if ripristina is set, the text in a preview, the sizes in neither case.
    const CPuntoXYZ posizione = q->Posizione();
    const CString testoPrima = q->testo;
    for (int i = 0; i < q->testi.Conta(); ++i) {
        if (!q->testi.Carica(i)) break;
        q->ImpostaPosizione(q->testi.corrente.x, q->testi.corrente.y);
        if (dimensioni) {
            q->larghezzaTesto = q->testi.corrente.larghezza;
            q->altezzaTesto = q->testi.corrente.altezza;
        }
        q->testo = anteprima ? CString() : q->testi.visibileCorrente;
        q->ImpaginaTesti(0);
    }
    // A preview's empty text is not the dimension's.
    if (anteprima) q->testo = testoPrima;
    if (ripristina) q->ImpostaPosizione(posizione.x, posizione.y);
}

void ImpostaPosizioneTestoQuota(CQuota* q, int i, double x, double y)
{
    // An index outside the list changes nothing, so callers may pass 0 even when the dimension has
    // no text.
    if (i < 0 || i >= q->testi.Conta()) return;
    // The items have no setter of their own: the list is written again with the one item changed.
    CTestiQuota nuovi;
    for (int k = 0; k < q->testi.Conta(); ++k) {
        if (!q->testi.Carica(k)) break;
        ValoriTestoQuota v = q->testi.corrente;
        if (k == i) {
            v.x = x;
            v.y = y;
        }
        nuovi.Aggiungi(v, q->testi.automaticoCorrente, q->testi.visibileCorrente);
    }
    // The old list is emptied only once the copy is complete, since the copy is read from it item
    // by item.
    q->testi.Svuota();
    for (int k = 0; k < nuovi.Conta(); ++k)
        if (nuovi.Carica(k)) q->testi.Aggiungi(nuovi.corrente, nuovi.automaticoCorrente, nuovi.visibileCorrente);
}

CPuntoXYZ InizioMembroQuota(const CEnte* m) { return CPuntoXYZ(m->geometria.x1, m->geometria.y1, 0); }
CPuntoXYZ FineMembroQuota(const CEnte* m) { return CPuntoXYZ(m->geometria.x2, m->geometria.y2, 0); }

double DistanzaConSegnoQuota(const CEnte* m, CPuntoXYZ p)
{
    // The cross product divided by the length is positive to the left of the direction from start
    // to end. For a member from (0,0) to (10,0), the point (3,2) gives 2 and (3,-2) gives -2. A
    // member of no length has no sides and gives the plain distance, which is not negative.
    const CPuntoXYZ a = InizioMembroQuota(m), b = FineMembroQuota(m);
    const double l = a.DistanzaPiana(b);
    if (!(l > 0)) return a.DistanzaPiana(p);
    return ((b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x)) / l;
}

double DistanzaDaMembroQuota(const CEnte* m, CPuntoXYZ p)
{
    const ElementoGeometrico punto = ElementoPunto(p.x, p.y);
    ElementoGeometrico v1 = punto, v2 = punto;
    // The absolute value drops the side, so code that needs to know on which side p lies uses
    // DistanzaConSegnoQuota instead.
    return std::fabs(DistanzaElementi(punto, m->geometria, &v1, &v2, 0, TOLLERANZA_GEOMETRICA));
}

int PiedeSuMembroQuota(const CEnte* m, CPuntoXYZ p, bool blocca, CPuntoXYZ& piede)
{
    return Proietta(p, m->geometria, blocca, piede);
}

void ImpostaEstremiMembroQuota(CEnte* m, CPuntoXYZ inizio, CPuntoXYZ fine)
{
    GeometriaEnte& g = m->geometria;
    // For an arc just the angles are taken from the two points, so they need not lie on it; centre
    // and radius stay. With centre (0,0), raggio -5, inizio (5,0) and fine (0,5), angolo1 becomes
    // a quarter turn and angolo2 zero. For a segment the points become its ends.
    if (Arco(m)) {
        const double a = NormalizzaAngolo(std::atan2(inizio.y - g.yc, inizio.x - g.xc));
        const double b = NormalizzaAngolo(std::atan2(fine.y - g.yc, fine.x - g.xc));
        // A clockwise arc runs from its second angle to its first.
        g.angolo1 = g.raggio >= 0 ? a : b;
        g.angolo2 = g.raggio >= 0 ? b : a;
    } else {
        g.x1 = inizio.x;
        g.y1 = inizio.y;
        g.x2 = fine.x;
        g.y2 = fine.y;
    }
    RicalcolaMembro(m);
}

// ---- Arrows and extension lines ----

bool CQuota::InvertiFrecce()
{
    // Kinds not listed are refused before the arrows are touched.
    switch (Genere()) {
    case QUOTA_CERCHIO:
    case QUOTA_LINEARE:
    case QUOTA_RAGGIO:
    case QUOTA_DIAMETRO:
    case QUOTA_ANGOLARE:
    case QUOTA_CURVA_CHIUSA:
        break;
    default:
        return false;
    }
    // The arrow members go first, then the recorded arrow points are reversed, and PosizionaFrecce
    // places the arrows anew. Placing them before removing the old ones would leave both sets
    // among the members.
    TogliFrecceQuota(this);
    punti.AzzeraCursore();
    while (punti.Successivo()) punti.InvertiCorrente();
    PosizionaFrecce();
    Ricalcola();
    return true;
}

bool CQuota::AccorciaLinee(const CPuntoXYZ* pick, double distanza)
{
    switch (Genere()) {
    case QUOTA_CERCHIO:
    case QUOTA_LINEARE:
    case QUOTA_RAGGIO:
    case QUOTA_ANGOLARE:
    case QUOTA_CURVA_CHIUSA:
    case QUOTA_SERIE:
    case QUOTA_PROGRESSIVA:
        break;
    default:
        return false;
    }
    auto accorcia = [distanza](CEnte* m) {
        // A line must be longer than the distance, or nothing would be left of it: with distanza
        // 5, a line of length 5 is refused.
        if (!(m->geometria.lunghezza > distanza)) return false;
        const int gruppo = m->geometria.flag;
        if (!m->geometria.Modifica([&](auto& el) { return AccorciaElemento(&el, distanza, 1); })) return false;
        // The group is put back before RicalcolaMembro, which saves and restores whatever flag it
        // finds at that moment.
        m->geometria.flag = gruppo;
        RicalcolaMembro(m);
        return true;
    };
    auto linea = [](const CEnte* m) {
        const int g = GruppoMembro(m);
        return m && (g == MEMBRO_BASE || g == MEMBRO_LINEA);
    };

    bool accorciata = false;
    // Without a pick every base and extension line long enough is shortened, and one success is
    // enough to return true.
    if (!pick) {
        for (INT_PTR i = 0; i < membri.GetSize(); ++i)
            if (linea(membri.GetAt(i)) && accorcia(membri.GetAt(i))) accorciata = true;
    } else {
        CEnte* migliore = nullptr;
        double minima = DISTANZA_NESSUNA;
        for (INT_PTR i = membri.GetSize() - 1; i >= 0; --i) {
            CEnte* m = membri.GetAt(i);
            if (!linea(m)) continue;
            const double d = DistanzaDaMembroQuota(m, *pick);
            // The strict comparison with a backward loop means that of two equally near lines the
            // one with the higher index wins.
            if (d < minima) {
                minima = d;
                migliore = m;
            }
        }
        // If the nearest line is too short the edit fails; the next nearest is not tried.
        accorciata = migliore && accorcia(migliore);
    }
    if (accorciata) Ricalcola();
    return accorciata;
}

// ---- Moving the dimension ----

bool CQuota::Sposta(CPuntoXYZ punto, bool allineata, bool anteprima)
{
    const int genere = Genere();
    // The test relies on the order of the kind constants, so a kind added between these two would
    // be let through and needs a branch below.
    if (genere < QUOTA_CERCHIO || genere > QUOTA_PROGRESSIVA) return false;
    CEnte* principale = PrincipaleQuota(this, anteprima);
    if (!principale) return false;
    CPuntoXYZ P = punto;

    if (genere == QUOTA_CERCHIO || genere == QUOTA_LINEARE || genere == QUOTA_CURVA_CHIUSA ||
        genere == QUOTA_SERIE || genere == QUOTA_PROGRESSIVA) {
        CPuntoXYZ M;
        // M, the middle of the dimension line, is the handle of the move: the line is shifted so
        // that M lands on P.
        if (!principale->PuntoMedio(M)) return false;
        if (allineata) {
            // Only the part of the movement at right angles to the text is kept, so the line
            // slides without moving along itself. With angoloTesto 0, M = (5,0) and P = (8,4), t
            // is 4 and P becomes (5,4).
            const double a = angoloTesto + MEZZO_PI;
            const double c = std::cos(a), s = std::sin(a);
            const double t = (P.x - M.x) * c + (P.y - M.y) * s;
            P = CPuntoXYZ(M.x + t * c, M.y + t * s, 0);
        }
        const Trasformazione T = TraslazioneTrasformazione(M.x, M.y, P.x, P.y);
        const double dx = P.x - M.x, dy = P.y - M.y;
        TrasformaMembro(principale, T);
        SvuotaEtichetta();
        TogliFrecceQuota(this);
        for (INT_PTR i = 0; i < membri.GetSize(); ++i) {
            CEnte* m = membri.GetAt(i);
            const int g = GruppoMembro(m);
            if (g != MEMBRO_BASE && g != MEMBRO_LINEA) continue;
            // The start stays on the measured object and just the end follows the dimension line,
            // so extension lines stretch or shrink instead of moving.
            ImpostaEstremiMembroQuota(m, InizioMembroQuota(m),
                                      CPuntoXYZ(m->geometria.x2 + dx, m->geometria.y2 + dy, 0));
        }
        // The stored positions must be moved before the layout, because ImpaginaTuttiTesti places
        // each text where its item says.
        testi.AzzeraCursore();
        while (testi.Successivo()) testi.TrasformaCorrente(T);
        ImpaginaTuttiTesti(this, true, anteprima, true);
        // A preview ends here: the arrows have been removed and are not placed again, and the
        // recorded arrow points and the dimension's own points keep their old values.
        if (!anteprima) {
            punti.AzzeraCursore();
            while (punti.Successivo()) punti.TrasformaCorrente(T);
            PosizionaFrecce();
            TrasformaXY(T, &geometria.xc, &geometria.yc);
            TrasformaXY(T, &geometria.x1, &geometria.y1);
            TrasformaXY(T, &geometria.x2, &geometria.y2);
            Ricalcola();
        }
        return true;
    }

    if (genere == QUOTA_RAGGIO || genere == QUOTA_DIAMETRO) {
        // For these two kinds the position is the centre of the circle, so moving the dimension
        // means turning it about C until it points at P.
        const CPuntoXYZ C = Posizione();
        if (geometria.angolo1 != geometria.angolo2) {
            // When the two angles differ, the direction is held within the measured arc. In
            // variant 2 the dimension points away from the arc, so P is first mirrored through C:
            // with C = (0,0), (3,4) becomes (-3,-4). The half turn added to u below undoes this
            // once P has been limited to the arc.
            if (Variante() == 2) P = CPuntoXYZ(2 * C.x - P.x, 2 * C.y - P.y, 0);
            const ElementoGeometrico arco =
                ElementoArco(C.x, C.y, geometria.raggio, geometria.angolo1, geometria.angolo2);
            Proietta(P, arco, true, P);
        }
        double u = NormalizzaAngolo(Angolo(C, P));
        if (Variante() == 2) u = NormalizzaAngolo(u + PI_GRECO);
        // Turning by the difference brings the text direction to u: from 0.5 to 1.2 radians the
        // rotation is 0.7. The qualified name calls CQuota's own Trasforma even if a derived class
        // overrides it.
        CQuota::Trasforma(Rotazione(C, u - angoloTesto), true);
        SvuotaEtichetta();
        GiustificaDaAngolo(this, u);
        ImpaginaTuttiTesti(this, true, anteprima, true);
        Ricalcola();
        return true;
    }

    if (genere == QUOTA_ETICHETTA) {
        const CPuntoXYZ p1 = Punto1();
        const double v = NormalizzaAngolo(Angolo(p1, P));
        // R turns the label about its first point from its present direction to v. It needs the
        // old Punto2, so it is built before that point is rewritten from the turned line below.
        const Trasformazione R = Rotazione(p1, v - Angolo(p1, Punto2()));
        angoloTesto = v;
        GiustificaDaAngolo(this, v);
        SvuotaEtichetta();
        testi.AzzeraCursore();
        while (testi.Successivo()) testi.TrasformaCorrente(R);
        // The position is not put back here, so it ends at that of the last text laid out.
        ImpaginaTuttiTesti(this, true, anteprima, false);
        if (Variante() == 2) {
            TogliFrecceQuota(this);
            punti.AzzeraCursore();
            while (punti.Successivo()) punti.TrasformaCorrente(R);
            PosizionaFrecce();
        }
        TrasformaMembro(principale, R);
        // The second point is read from the turned member, which keeps the label's points and its
        // drawn line in agreement.
        ImpostaPunto2(principale->geometria.x2, principale->geometria.y2);
        Ricalcola();
        return true;
    }

    if (genere == QUOTA_ANGOLARE) {
        if (!Arco(principale)) return false;
        const CPuntoXYZ C(principale->geometria.xc, principale->geometria.yc, 0);
        const double rho = C.DistanzaPiana(P);
        // Too near the centre, the direction of the points and the new radius would mean nothing,
        // so the edit is refused while all is still unchanged.
        if (!(rho >= TOLLERANZA_GEOMETRICA)) return false;
        // Taken before the radius is overwritten. With a radius of 10 and P at 12.5 from the
        // centre, delta is 2.5, and line ends, text, end points and arrow points all move outwards
        // by 2.5; a negative delta moves them inwards.
        const double delta = rho - std::fabs(principale->geometria.raggio);
        // The sign of the radius carries the direction of the arc and must be kept.
        principale->geometria.raggio = principale->geometria.raggio < 0 ? -rho : rho;
        RicalcolaMembro(principale);
        SvuotaEtichetta();
        TogliFrecceQuota(this);
        for (INT_PTR i = 0; i < membri.GetSize(); ++i) {
            CEnte* m = membri.GetAt(i);
            if (GruppoMembro(m) != MEMBRO_LINEA) continue;
            ImpostaEstremiMembroQuota(m, InizioMembroQuota(m), Radiale(FineMembroQuota(m), C, delta));
        }
        const CPuntoXYZ pos = Radiale(Posizione(), C, delta);
        ImpostaPosizione(pos.x, pos.y);
        ImpostaPosizioneTestoQuota(this, 0, pos.x, pos.y);
        const CString testoPrima = testo;
        // The preview lays out an empty text, then the real one is put back so that the dimension
        // does not lose it.
        if (anteprima) testo.Empty();
        ImpaginaTesti(0);
        testo = testoPrima;
        const CPuntoXYZ p1 = Radiale(Punto1(), C, delta), p2 = Radiale(Punto2(), C, delta);
        ImpostaPunto1(p1.x, p1.y);
        ImpostaPunto2(p2.x, p2.y);
        if (!anteprima) {
            punti.AzzeraCursore();
            while (punti.Successivo()) {
                const CPuntoXYZ f = Radiale(CPuntoXYZ(punti.x, punti.y, 0), C, delta);
                // The point is rewritten at the cursor's own index, with its position changed and
                // no new angle given.
                punti.ImpostaPunto(punti.Cursore(), f.x, f.y);
            }
            PosizionaFrecce();
            Ricalcola();
        }
        return true;
    }
    return false;
}

// ---- Moving a text ----

bool CQuota::SpostaTesto(CPuntoXYZ punto, int indice, bool centra, bool anteprima)
{
    const int genere = Genere();
    if (genere < QUOTA_CERCHIO || genere > QUOTA_PROGRESSIVA || genere == QUOTA_CURVA_CHIUSA) return false;
    CEnte* principale = PrincipaleQuota(this, anteprima);
    if (!principale) return false;

    const CPuntoXYZ p1 = Punto1(), p2 = Punto2();
    // The width before the new layout, used to place the guide. The width after the layout is read
    // again as lw.
    const double w = larghezzaTesto;
    const bool catena = genere == QUOTA_SERIE || genere == QUOTA_PROGRESSIVA;
    // The guide is the path on which the middle of the text may slide: a trimmed span for a chain,
    // a half line for labels and radii of variant 1, a full circle for angles, an endless line for
    // the rest. The wanted point is projected on it.
    ElementoGeometrico guida;
    CPuntoXYZ P = punto;
    bool centraIgnorato = false;

    // The guide first: without one nothing changes.
    if (catena) {
        if (indice < 0 || indice >= testi.Conta() || !testi.Carica(indice)) return false;
        const ValoriTestoQuota v = testi.corrente;
        // The item's x1, y1, x2, y2 are the ends of its span. Half a text width is kept free at
        // either end so the text stays between its lines: a span of 30 with a text 10 wide leaves
        // a guide of 20, and a span of 10 is refused.
        guida = ElementoSegmento(v.x1, v.y1, v.x2, v.y2);
        // The item's own width: larghezzaTesto is that of whichever text was laid out last.
        if (!(guida.lunghezza > v.larghezza) || !AccorciaElemento(&guida, v.larghezza / 2, 3)) return false;
        if (centra) P = CPuntoXYZ((guida.x1 + guida.x2) / 2, (guida.y1 + guida.y2) / 2, 0);
        // P is already final for this kind, so the general centring between p1 and p2 further down
        // must not replace it.
        centraIgnorato = true;
    } else if ((genere == QUOTA_RAGGIO && Variante() == 1) || genere == QUOTA_ETICHETTA) {
        const CPuntoXYZ da = genere == QUOTA_RAGGIO ? p2 : p1;
        const CPuntoXYZ a = genere == QUOTA_RAGGIO ? p1 : p2;
        const double l = da.DistanzaPiana(a);
        if (!(l > 0)) return false;
        const double dx = (a.x - da.x) / l, dy = (a.y - da.y) / l;
        // The half line starts half a text width beyond p1, so the text cannot slide back over p1.
        // For a radius with p2 = (0,0), p1 = (10,0) and w = 4, Q is (12,0) and a text centred
        // there covers 10 to 14.
        const CPuntoXYZ Q(p1.x + w / 2 * dx, p1.y + w / 2 * dy, 0);
        guida = ElementoSemiRetta(Q.x, Q.y, std::atan2(dy, dx));
        ImpostaEstremiMembroQuota(principale, p1, Q);
        if (genere == QUOTA_ETICHETTA) ImpostaPunto2(Q.x, Q.y);
        centraIgnorato = true;
    } else if (genere == QUOTA_ANGOLARE) {
        if (!Arco(principale)) return false;
        guida = ElementoCerchio(principale->geometria.xc, principale->geometria.yc,
                                std::fabs(principale->geometria.raggio));
        // The dimension line is first cut back to the stretch from p1 to p2, dropping an extension
        // made for an earlier text position. It is extended again below if the new position asks
        // for it.
        ImpostaEstremiMembroQuota(principale, p1, p2);
    } else {
        // Without two distinct points the line has no direction, and an arc cannot follow a
        // straight guide, so both are refused before any change.
        if (!(p1.DistanzaPiana(p2) > 0) || Arco(principale)) return false;
        guida = ElementoRetta(p1.x, p1.y, Angolo(p1, p2));
        ImpostaEstremiMembroQuota(principale, p1, p2);
    }

    // For a radius or diameter the position is the centre of the circle. The layout needs the
    // text's position in that field, so the centre is saved here and put back near the end.
    const CPuntoXYZ centroSalvato = Posizione();
    const CPuntoXYZ bersaglio = centra && !centraIgnorato ? MedioModifiche(p1, p2) : P;
    CPuntoXYZ pos;
    Proietta(bersaglio, guida, true, pos);
    ImpostaPosizione(pos.x, pos.y);
    // The text runs along the tangent: directly above the centre the direction is a quarter turn,
    // and less a quarter turn it gives 0, a horizontal text.
    if (genere == QUOTA_ANGOLARE)
        angoloTesto = NormalizzaAngolo(Angolo(CPuntoXYZ(principale->geometria.xc, principale->geometria.yc, 0), pos) -
                                       MEZZO_PI);
    // Clearing the low nibble centres the text on its position, which the calculation of its two
    // ends below relies on. GiustificaDaAngolo also leaves such a text alone later.
    allineamento = static_cast<BYTE>(allineamento & 0xF0);
    SvuotaEtichetta();

    const CString testoPrima = testo;
    if (catena) {
        ImpostaPosizioneTestoQuota(this, indice, pos.x, pos.y);
        if (anteprima) {
            testo.Empty();
            ImpaginaTesti(0);
            testo = testoPrima;
            SvuotaMembri();
        } else {
            ImpaginaTuttiTesti(this, true, false, false);
            // After all texts are laid out the position goes back to the middle between p1 and p2,
            // instead of staying on the last text.
            const CPuntoXYZ m = MedioModifiche(p1, p2);
            ImpostaPosizione(m.x, m.y);
            Ricalcola();
        }
        return true;
    }

    ImpostaPosizioneTestoQuota(this, 0, pos.x, pos.y);
    if (anteprima) testo.Empty();
    ImpaginaTesti(0);
    testo = testoPrima;
    const double a = angoloTesto, lw = larghezzaTesto;
    const CPuntoXYZ I(pos.x + lw / 2 * std::cos(a), pos.y + lw / 2 * std::sin(a), 0);
    const CPuntoXYZ J(pos.x - lw / 2 * std::cos(a), pos.y - lw / 2 * std::sin(a), 0);

    ElementoGeometrico estensione;
    if (Arco(principale)) {
        const double cx = principale->geometria.xc, cy = principale->geometria.yc;
        estensione = ElementoArco(cx, cy, std::fabs(principale->geometria.raggio),
                                  NormalizzaAngolo(std::atan2(p1.y - cy, p1.x - cx)),
                                  NormalizzaAngolo(std::atan2(p2.y - cy, p2.x - cx)));
    } else {
        estensione = ElementoSegmento(p1.x, p1.y, p2.x, p2.y);
    }
    CPuntoXYZ scarto;
    // Each text end is classed against the stretch from p1 to p2 without being held to it, so the
    // code tells whether it lies before, within or beyond. The feet themselves are not used.
    const int ci = Proietta(I, estensione, false, scarto);
    const int cj = Proietta(J, estensione, false, scarto);
    CPuntoXYZ inizio = InizioMembroQuota(principale), fine = FineMembroQuota(principale);
    const CPuntoXYZ fineprima = fine;
    auto allunga = [&](CPuntoXYZ fuori, int codice) {
        if (codice == POSIZIONE_INIZIO) inizio = fuori;
        else fine = fuori;
    };
    // The line is drawn out to reach under the text. With p1 = (0,0), p2 = (10,0) and a text 4
    // wide centred at (11,0), J = (9,0) is within and I = (13,0) beyond, so the line ends at
    // (13,0). Centred at (20,0) both ends are beyond and the farther, (22,0), is taken. With both
    // ends within, the line stays as it is.
    if (ci == POSIZIONE_DENTRO && cj != POSIZIONE_DENTRO) {
        allunga(J, cj);
    } else if (cj == POSIZIONE_DENTRO && ci != POSIZIONE_DENTRO) {
        allunga(I, ci);
    } else if (ci == POSIZIONE_INIZIO && cj == POSIZIONE_INIZIO) {
        inizio = I.DistanzaPiana(p1) > J.DistanzaPiana(p1) ? I : J;
    } else if (ci == POSIZIONE_FINE && cj == POSIZIONE_FINE) {
        fine = I.DistanzaPiana(p2) > J.DistanzaPiana(p2) ? I : J;
    }
    // An exact comparison is enough, because fine is an untouched copy unless one of the branches
    // assigned it.
    const bool allungataFine = fine.x != fineprima.x || fine.y != fineprima.y;
    ImpostaEstremiMembroQuota(principale, inizio, fine);

    if (genere == QUOTA_ETICHETTA) {
        ImpostaPunto2(principale->geometria.x2, principale->geometria.y2);
    } else if (genere == QUOTA_RAGGIO) {
        // Once the text passes to the other side, the variant changes from 0 to 2 or from 2 to 0,
        // and the text direction makes a half turn with it. Variant 1 is not affected.
        if ((allungataFine && Variante() == 0) || (!allungataFine && Variante() == 2)) {
            angoloTesto = NormalizzaAngolo(angoloTesto + PI_GRECO);
            ImpostaVariante(2 - Variante());
        }
    } else if (genere == QUOTA_DIAMETRO && allungataFine) {
        angoloTesto = NormalizzaAngolo(angoloTesto + PI_GRECO);
        const int gruppo = principale->geometria.flag;
        // A diameter extended at its end is turned round, so that the extension lies at its first
        // point. The member, the two end points and the text angle must change together; p1 and p2
        // still hold the values read at the start, so the exchange needs no temporary.
        principale->Inverti();
        principale->geometria.flag = gruppo;
        ImpostaPunto1(p2.x, p2.y);
        ImpostaPunto2(p1.x, p1.y);
    }
    if (genere == QUOTA_RAGGIO || genere == QUOTA_DIAMETRO) ImpostaPosizione(centroSalvato.x, centroSalvato.y);
    RicalcolaMembro(principale);
    Ricalcola();
    return true;
}

// ---- Texts nearest a point ----

int CQuota::TestoVicino(CPuntoXYZ punto)
{
    // Stays -1 when there are no texts. Of two equally near texts the first is kept. The search
    // leaves the last item it read loaded, not the nearest.
    int migliore = -1;
    double minima = DISTANZA_NESSUNA;
    for (int i = 0; i < testi.Conta(); ++i) {
        if (!testi.Carica(i)) break;
        const double d = punto.DistanzaPiana(CPuntoXYZ(testi.corrente.x, testi.corrente.y, 0));
        if (d < minima) {
            minima = d;
            migliore = i;
        }
    }
    return migliore;
}

int CQuota::LeggiTestoVicino(CPuntoXYZ punto, CString& automatico, CString& visibile)
{
    const int i = TestoVicino(punto);
    // The item is loaded again because the search has moved on past it. Without a text both
    // strings keep the caller's values.
    if (i >= 0 && testi.Carica(i)) {
        automatico = testi.automaticoCorrente;
        visibile = testi.visibileCorrente;
    }
    // The result is the number of texts, not the index of the one found.
    return testi.Conta();
}

void CQuota::ModificaTestoVicino(CPuntoXYZ punto, const CString& nuovo, bool entrambi)
{
    // Found before anything is laid out, so that the index refers to the positions the user saw.
    const int indice = TestoVicino(punto);
    SvuotaEtichetta();
    const CPuntoXYZ posizione = Posizione();
    for (int i = 0; i < testi.Conta(); ++i) {
        if (!testi.Carica(i)) break;
        ImpostaPosizione(testi.corrente.x, testi.corrente.y);
        // SvuotaEtichetta has been called for the whole dimension, so the unchanged texts are laid
        // out again along with the new one.
        testo = i == indice ? nuovo : testi.visibileCorrente;
        ImpaginaTesti(0);
        if (i != indice) continue;
        // Follows the layout, so that larghezzaTesto and altezzaTesto are those of the new text.
        // With entrambi the automatic text is replaced too, otherwise the visible one alone.
        if (entrambi) testi.ImpostaTesto(i, nuovo, larghezzaTesto, altezzaTesto);
        else testi.ImpostaTestoVisibile(i, nuovo, larghezzaTesto, altezzaTesto);
    }
    ImpostaPosizione(posizione.x, posizione.y);
    Ricalcola();

    if (Genere() == QUOTA_ETICHETTA && indice >= 0) {
        const CPuntoXYZ p1 = Punto1(), p2 = Punto2();
        const double l = p1.DistanzaPiana(p2);
        if (l < larghezzaTesto && l > 0) {
            // A point one unit from p1 is enough, as SpostaTesto holds the text to its guide. With
            // a line of 5 and a text 8 wide, the guide begins 4 from p1, so P at 1 is pushed to 4
            // and the text begins at p1 instead of running back over it.
            const CPuntoXYZ P(p1.x + (p2.x - p1.x) / l, p1.y + (p2.y - p1.y) / l, 0);
            SpostaTesto(P, indice, false, false);
        }
    }
}
