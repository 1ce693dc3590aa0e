// Edits of a serial or progressive chain: removing one of its extension lines, merging the two
// spans beside it, and adding a new line, which splits a span or extends the chain.
#include <cmath>

#include "dimensions/TestiQuota.h"
#include "dimensions/detail/CostruzioneQuota.h"
#include "dimensions/detail/ModificheQuota.h"

namespace {
bool Catena(const CQuota* q) { return q->Genere() == QUOTA_SERIE || q->Genere() == QUOTA_PROGRESSIVA; }

bool Linea(const CEnte* m)
{
    const int g = CQuota::GruppoMembro(m);
    return m && (g == MEMBRO_BASE || g == MEMBRO_LINEA);
}

CPuntoXYZ MedioCatene(CPuntoXYZ a, CPuntoXYZ b) { return CPuntoXYZ((a.x + b.x) / 2, (a.y + b.y) / 2, 0); }

// The neighbours of a line on either side, each the one of least distance.
struct Vicini
{
    // The sides are those of DistanzaConSegnoQuota. A pointer left null means no line on that
    // side, which marks the end of the chain, and its distance stays DISTANZA_NESSUNA.
    CEnte* positivo = nullptr;
    CEnte* negativo = nullptr;
    double distanzaPositivo = DISTANZA_NESSUNA;
    double distanzaNegativo = DISTANZA_NESSUNA;
    CEnte* base = nullptr;

    void Considera(CEnte* m, double d)
    {
        // The base line is noted whatever its distance, since progressive values are measured from
        // it even when it is not a neighbour. A distance of exactly 0 counts as negative.
        // Distances 4, 2.5 and -3 leave 2.5 on the positive side and 3 on the negative.
        if (CQuota::GruppoMembro(m) == MEMBRO_BASE) base = m;
        if (d > 0 && d < distanzaPositivo) {
            distanzaPositivo = d;
            positivo = m;
        } else if (d <= 0 && -d < distanzaNegativo) {
            distanzaNegativo = -d;
            negativo = m;
        }
    }
};

// The first text item whose position falls within the segment a-b is removed.
bool TogliTestoTra(CQuota* q, CPuntoXYZ a, CPuntoXYZ b)
{
    const ElementoGeometrico tratto = ElementoSegmento(a.x, a.y, b.x, b.y);
    for (int i = 0; i < q->testi.Conta(); ++i) {
        if (!q->testi.Carica(i)) break;
        ElementoGeometrico punto = ElementoPunto(q->testi.corrente.x, q->testi.corrente.y);
        if (ProiettaPunto(&punto, tratto, false) == POSIZIONE_DENTRO) {
            // Removes the item just loaded and returns at once, because the indices behind it have
            // shifted. A caller that wants all texts of the stretch gone calls again until it gets
            // false.
            q->testi.Rimuovi();
            return true;
        }
    }
    return false;
}

// A span's text from a to b with the value, appended as a new item (no glyphs yet).
void RegistraCampata(CQuota* q, CPuntoXYZ a, CPuntoXYZ b, double valore, int modo)
{
    // The dimension's own points, position, measure and text serve as working fields for the new
    // item, so ConcludiCatena must run afterwards to set points and position back to the whole
    // chain.
    q->ImpostaPunto1(a.x, a.y);
    q->ImpostaPunto2(b.x, b.y);
    const CPuntoXYZ m = MedioCatene(a, b);
    q->ImpostaPosizione(m.x, m.y);
    q->misura = valore;
    q->testo = TestoMisuraQuota(q->Genere(), valore, q->stile);
    q->ImpaginaTesti(modo);
}

void Freccia(CQuota* q, CPuntoXYZ p, double angolo)
{
    // The arrow is both recorded in punti and added as a member; with the record missing, a later
    // removal and new placing of the arrows would lose it.
    q->punti.Aggiungi(p.x, p.y, angolo);
    q->AggiungiFreccia(p.x, p.y, angolo);
}

void ConcludiCatena(CQuota* q, CEnte* principale)
{
    const CPuntoXYZ a = InizioMembroQuota(principale), b = FineMembroQuota(principale);
    q->ImpostaPunto1(a.x, a.y);
    q->ImpostaPunto2(b.x, b.y);
    const CPuntoXYZ m = MedioCatene(a, b);
    q->ImpostaPosizione(m.x, m.y);
    q->Ricalcola();
}
} // namespace

bool CQuota::EliminaLinea(CPuntoXYZ pick)
{
    if (!Catena(this)) return false;
    CEnte* L = nullptr;
    INT_PTR indiceL = -1;
    double minima = DISTANZA_NESSUNA;
    int linee = 0;
    for (INT_PTR i = membri.GetSize() - 1; i >= 0; --i) {
        CEnte* m = membri.GetAt(i);
        if (!Linea(m)) continue;
        ++linee;
        // The base line counts among the lines but cannot be chosen for removal.
        if (GruppoMembro(m) != MEMBRO_LINEA) continue;
        const double d = DistanzaDaMembroQuota(m, pick);
        if (d < minima) {
            minima = d;
            L = m;
            indiceL = i;
        }
    }
    // Two lines bound a single span, so at least three are needed for a chain to remain.
    if (!L || linee <= 2) return false;
    // Checked before anything changes: a chain without its dimension line at index 0 is not edited.
    if (membri.GetSize() < 2 || !membri.GetAt(0) || indiceL == 0) return false;

    // L leaves the list before the neighbours are sought, or it would be found as its own
    // neighbour at distance 0. It is still needed for measuring and is deleted at the end.
    membri.RemoveAt(indiceL);
    Vicini v;
    for (INT_PTR i = 0; i < membri.GetSize(); ++i) {
        CEnte* m = membri.GetAt(i);
        if (Linea(m)) v.Considera(m, DistanzaConSegnoQuota(L, FineMembroQuota(m)));
    }
    TogliFrecceQuota(this);

    auto vicinoA = [](CEnte* m, CPuntoXYZ p) { return DistanzaDaMembroQuota(m, p) <= TOLLERANZA_GEOMETRICA; };
    // Backwards, so that a removal does not shift the points still to be checked. Points on L go;
    // if L was the outermost line, those on its one neighbour go too, and a new end arrow is
    // recorded there below.
    for (int i = punti.Conta() - 1; i >= 0; --i) {
        if (!punti.Carica(i)) continue;
        const CPuntoXYZ p(punti.x, punti.y, 0);
        if (vicinoA(L, p) || (!v.positivo && v.negativo && vicinoA(v.negativo, p)) ||
            (!v.negativo && v.positivo && vicinoA(v.positivo, p)))
            punti.Rimuovi();
    }
    CEnte* principale = PrincipaleQuota(this, false);

    SvuotaEtichetta();
    const CPuntoXYZ fineL = FineMembroQuota(L);
    // When a side has no neighbour, L's own end closes the stretch. It thus covers both spans
    // beside L, or the one outer span, and the texts of all of it are removed.
    const CPuntoXYZ a = v.positivo ? FineMembroQuota(v.positivo) : fineL;
    const CPuntoXYZ b = v.negativo ? FineMembroQuota(v.negativo) : fineL;
    while (TogliTestoTra(this, a, b)) {
    }

    if (v.positivo && v.negativo) {
        double valore = a.DistanzaPiana(b);
        if (Genere() == QUOTA_PROGRESSIVA) {
            valore = 0;
            // A progressive value is the distance from the base to the farther line of the span:
            // with a at 30 and b at 10 from the base, the merged span reads 30.
            if (v.base) valore = std::fmax(DistanzaDaMembroQuota(v.base, a), DistanzaDaMembroQuota(v.base, b));
        }
        RegistraCampata(this, a, b, valore, IMPAGINA_SENZA_CARATTERI | IMPAGINA_REGISTRA);
    } else {
        CEnte* N = v.positivo ? v.positivo : v.negativo;
        // The side of N on which the dimension line starts tells which end reached L. From here on
        // a neighbour left in positivo means the end is cut back to it, and one in negativo means
        // the start is.
        if (DistanzaConSegnoQuota(N, InizioMembroQuota(principale)) < 0) std::swap(v.positivo, v.negativo);
        CPuntoXYZ inizio = InizioMembroQuota(principale), fine = FineMembroQuota(principale), piede;
        if (!v.negativo) {
            PiedeSuMembroQuota(v.positivo, fine, false, piede);
            fine = piede;
            punti.Aggiungi(piede.x, piede.y, angoloTesto + PI_GRECO);
        } else {
            PiedeSuMembroQuota(v.negativo, inizio, false, piede);
            inizio = piede;
            punti.Aggiungi(piede.x, piede.y, angoloTesto);
        }
        ImpostaEstremiMembroQuota(principale, inizio, fine);
    }

    // Placed after both branches, when punti holds its final set of arrow points.
    PosizionaFrecce();
    ImpaginaTuttiTesti(this, true, false, false);
    delete L;
    ConcludiCatena(this, principale);
    return true;
}

bool CQuota::AggiungiQuota(CPuntoXYZ punto)
{
    if (!Catena(this)) return false;
    CEnte* principale = PrincipaleQuota(this, false);
    if (!principale) return false;

    CPuntoXYZ F;
    // The class of the foot chooses the edit: before the start or beyond the end of the dimension
    // line extends the chain, and within it splits a span.
    const int classe = PiedeSuMembroQuota(principale, punto, false, F);
    CPuntoXYZ P = punto;
    // The new line's start is drawn towards the dimension line by the style's gap: with F = (0,0),
    // P = (0,20) and a gap of 5, it starts at (0,15). A line no longer than the gap keeps the
    // picked point.
    ElementoGeometrico tratto = ElementoSegmento(F.x, F.y, P.x, P.y);
    if (tratto.lunghezza > stile.distanzaAccorcia && stile.distanzaAccorcia > 0 &&
        AccorciaElemento(&tratto, stile.distanzaAccorcia, 2))
        P = CPuntoXYZ(tratto.x2, tratto.y2, 0);

    Vicini v;
    for (INT_PTR i = 0; i < membri.GetSize(); ++i) {
        CEnte* m = membri.GetAt(i);
        if (!Linea(m)) continue;
        const double d = DistanzaConSegnoQuota(m, P);
        if (std::fabs(d) <= TOLLERANZA_GEOMETRICA) {
            // On an existing line: at most its start moves to the new point.
            CPuntoXYZ piede;
            if (PiedeSuMembroQuota(m, P, false, piede) == POSIZIONE_DENTRO) {
                ImpostaEstremiMembroQuota(m, piede, FineMembroQuota(m));
                Ricalcola();
            }
            return true;
        }
        v.Considera(m, d);
    }
    // Spans narrower than the character height are refused: with a height of 2.5, a neighbour at 2
    // is too near.
    if (v.distanzaPositivo < stile.altezzaCaratteri || v.distanzaNegativo < stile.altezzaCaratteri) return false;
    const bool progressiva = Genere() == QUOTA_PROGRESSIVA;
    // Refused before anything changes: distances from a missing base line, or a split with a side
    // that has no line (a dimension line reaching beyond its outer lines), cannot be measured.
    if (progressiva && !v.base) return false;
    if (classe != POSIZIONE_INIZIO && classe != POSIZIONE_FINE && (!v.positivo || !v.negativo)) return false;

    AggiungiMembro(NuovoSegmentoQuota(P, F, MEMBRO_LINEA), MEMBRO_LINEA);
    auto valore = [&](CPuntoXYZ da, CPuntoXYZ a) {
        // A progressive value depends on the first point alone, so the new line's foot must be
        // passed first.
        return progressiva ? DistanzaDaMembroQuota(v.base, da) : da.DistanzaPiana(a);
    };

    if (classe == POSIZIONE_INIZIO || classe == POSIZIONE_FINE) {
        const bool inizio = classe == POSIZIONE_INIZIO;
        // Read before the dimension line is lengthened, because the new span runs from this old
        // end to F.
        const CPuntoXYZ estremo = inizio ? InizioMembroQuota(principale) : FineMembroQuota(principale);
        // A serial chain gets an arrow at either end of the new span, a progressive one at the new
        // line alone.
        if (!progressiva) Freccia(this, estremo, inizio ? angoloTesto + PI_GRECO : angoloTesto);
        Freccia(this, F, inizio ? angoloTesto : angoloTesto + PI_GRECO);
        // Laid out with its characters at once, so the other texts need no new layout. The split
        // below clears the label and therefore lays out all of them.
        RegistraCampata(this, F, estremo, valore(F, estremo), IMPAGINA_REGISTRA);
        if (inizio) ImpostaEstremiMembroQuota(principale, F, FineMembroQuota(principale));
        else ImpostaEstremiMembroQuota(principale, InizioMembroQuota(principale), F);
    } else {
        SvuotaEtichetta();
        const CPuntoXYZ fp = FineMembroQuota(v.positivo), fn = FineMembroQuota(v.negativo);
        // The old span's text must go before the two new items are registered, as their positions
        // fall within the same stretch.
        TogliTestoTra(this, fp, fn);
        double v1, v2;
        if (progressiva) {
            const double dF = DistanzaDaMembroQuota(v.base, F);
            const double dp = DistanzaDaMembroQuota(v.base, fp), dn = DistanzaDaMembroQuota(v.base, fn);
            // Each half takes the distance of its farther line from the base. With F at 20, fp at
            // 10 and fn at 30, v1 is 20 and v2 is 30; with fp at 30 and fn at 10, v1 is 30 and v2
            // is 20.
            v1 = dF > dp ? dF : dp;
            v2 = dF > dp ? dn : dF;
        } else {
            v1 = DistanzaDaMembroQuota(v.positivo, F);
            v2 = DistanzaDaMembroQuota(v.negativo, F);
        }
        const int modo = IMPAGINA_SENZA_CARATTERI | IMPAGINA_REGISTRA;
        RegistraCampata(this, F, fp, v1, modo);
        RegistraCampata(this, F, fn, v2, modo);
        ImpaginaTuttiTesti(this, true, false, false);
        if (!progressiva) {
            // In a serial chain F ends one span and begins the other, so it takes two opposite
            // arrows. A progressive chain takes one, angled towards the end of the base line.
            Freccia(this, F, angoloTesto);
            Freccia(this, F, angoloTesto + PI_GRECO);
        } else {
            const CPuntoXYZ b = FineMembroQuota(v.base);
            Freccia(this, F, std::atan2(b.y - F.y, b.x - F.x));
        }
    }
    ConcludiCatena(this, principale);
    return true;
}
