// Plane transforms, distance queries, points spaced along the profile and splitting.
#include <cmath>
#include <memory>
#include <vector>

#include "entities/CPunto.h"
#include "geometry/DistanzaElementi.h"
#include "geometry/IntersecaElementi.h"
#include "profiles/CProfilo.h"
#include "profiles/OperazioniProfilo.h"

// Moves, measures, samples and cuts a profile held as an ordered array of entity pointers, whose
// slots may be null. Length-based work walks the members in order, adding up their lengths to find
// the one that holds a given position. Cuts are made on clones, so a cut that fails leaves the
// member as it was. On a closed profile an in-place split ends with a rotation of the array, so
// that the split becomes the start; parts handed out get their totals recalculated once their
// members are complete.
void RuotaMembri(CProfilo& profilo, INT_PTR k)
{
    const INT_PTR n = profilo.GetSize();
    if (n < 2) return;
    // A shift by the full count becomes 0 and changes nothing, so callers may pass i + 1 for the
    // last member.
    k %= n;
    if (k <= 0) return;
    std::vector<CEnte*> membri(static_cast<size_t>(n));
    // Member k lands in slot 0 and the cyclic order is kept: with n = 4 and k = 1 the order
    // becomes 1, 2, 3, 0. The copy is needed because writing in place would overwrite pointers
    // still to be moved.
    for (INT_PTR i = 0; i < n; ++i) membri[static_cast<size_t>((i - k + n) % n)] = profilo.GetAt(i);
    for (INT_PTR i = 0; i < n; ++i) profilo.SetAt(i, membri[static_cast<size_t>(i)]);
}

void CProfilo::Trasforma(Trasformazione t)
{
    // The box is rebuilt from the transformed members, since their extents can change shape under
    // a rotation.
    Ingombro.Azzera();
    for (INT_PTR i = 0; i < GetSize(); ++i) {
        CEnte* e = GetAt(i);
        if (!e) continue;
        e->Trasforma(t);
        Ingombro.Unisci(e->Estensione());
    }
    TrasformaXY(t, &PuntoRiferimento.x, &PuntoRiferimento.y);
}

double CProfilo::Distanza(CPuntoXYZ punto, int* indice)
{
    CPunto p(punto.x, punto.y);
    double migliore = 0;
    int trovato = -1;
    for (INT_PTR i = 0; i < GetSize(); ++i) {
        CEnte* e = GetAt(i);
        if (!e) continue;
        const double d = e->DistanzaDaEnte(&p);
        // Magnitudes are compared but the value is returned with its sign. With no members the
        // result is 0 and *indice stays untouched, so the caller must preset it to tell the cases
        // apart.
        if (trovato < 0 || std::fabs(d) < std::fabs(migliore)) {
            migliore = d;
            trovato = static_cast<int>(i);
        }
    }
    if (indice && trovato >= 0) *indice = trovato;
    return migliore;
}

int CProfilo::EntePiuVicino(CPuntoXYZ punto)
{
    double migliore = 0;
    int trovato = -1;
    for (INT_PTR i = 0; i < GetSize(); ++i) {
        CEnte* e = GetAt(i);
        if (!e) continue;
        const double d = e->DistanzaDaPunto(punto);
        // The strict comparison keeps the first of equally near members; -1 means there was none.
        if (trovato < 0 || d < migliore) {
            migliore = d;
            trovato = static_cast<int>(i);
        }
    }
    return trovato;
}

double CProfilo::DistanzaDaProfilo(CProfilo& altro, int* indiceQui, int* indiceAltro, CPuntoXYZ* puntoQui,
                                   CPuntoXYZ* puntoAltro)
{
    // This value comes back when no pair could be measured, and the output arguments are then left
    // unwritten. The outer loop stops once contact gives 0, as nothing can be nearer.
    double migliore = DISTANZA_NESSUNA;
    for (INT_PTR i = 0; i < GetSize() && migliore > 0; ++i) {
        CEnte* a = GetAt(i);
        if (!a) continue;
        const CQuadrotto qa = a->Estensione();
        for (INT_PTR j = 0; j < altro.GetSize(); ++j) {
            CEnte* b = altro.GetAt(j);
            if (!b) continue;
            // The gap between two boxes is never more than the gap between their contents, so a
            // pair whose boxes are farther apart than the best result can be skipped before the
            // costly geometry.
            if (migliore < DISTANZA_NESSUNA && qa.DistanzaQuadrotto(b->Estensione()) > migliore) continue;
            double x = 0, y = 0;
            CPuntoXYZ pa, pb;
            double d;
            // Crossing elements are tested first: they count as distance 0, with the crossing as
            // the nearest point on both sides.
            if (IntersecaElementi(&x, &y, a->geometria, b->geometria, 1, TOLLERANZA_GEOMETRICA)) {
                d = 0;
                pa = pb = CPuntoXYZ(x, y);
            } else {
                ElementoGeometrico v1, v2;
                d = std::fabs(DistanzaElementi(a->geometria, b->geometria, &v1, &v2, TOLLERANZA_GEOMETRICA,
                                               TOLLERANZA_GEOMETRICA));
                pa = CPuntoXYZ(v1.xc, v1.yc);
                pb = CPuntoXYZ(v2.xc, v2.yc);
            }
            if (d < migliore) {
                migliore = d;
                if (indiceQui) *indiceQui = static_cast<int>(i);
                if (indiceAltro) *indiceAltro = static_cast<int>(j);
                if (puntoQui) *puntoQui = pa;
                if (puntoAltro) *puntoAltro = pb;
                if (d <= 0) break;
            }
        }
    }
    return migliore;
}

int CProfilo::TabulaPunti(CArrayPunti& punti, int n)
{
    if (Chiuso ? n < 1 : n < 2) return 0;
    CPuntoXYZ p;
    if (!PuntoIniziale(p)) return 0;
    const INT_PTR prima = punti.GetSize();
    // A closed profile has n steps, as its end would repeat the start; an open one has n - 1 and
    // includes both ends. For a length of 100, closed with n = 4 gives 0, 25, 50, 75; open with n
    // = 5 adds 100.
    const double passo = Chiuso ? Perimetro / n : Perimetro / (n - 1);
    const int ultimo = Chiuso ? n : n - 1;
    punti.Add(p);
    int k = 1;
    double percorso = 0;
    for (INT_PTR i = 0; i < GetSize() && k < ultimo; ++i) {
        CEnte* e = GetAt(i);
        if (!e) continue;
        const double L = e->geometria.lunghezza;
        // A member without length holds no position along the profile.
        if (!(L > 0)) continue;
        // One member can hold several points or none. With lengths 30 and 70 and a step of 25, the
        // point at 50 falls in the second at t = (50 - 30) / 70, about 0.29. The tolerance lets a
        // point on a joint go to the earlier member, and the clamp below absorbs the slight
        // overshoot.
        while (k < ultimo && k * passo - TOLLERANZA_GEOMETRICA <= percorso + L) {
            double t = (k * passo - percorso) / L;
            t = t < 0 ? 0 : (t > 1 ? 1 : t);
            if (e->PuntoAParametro(t, p)) punti.Add(p);
            ++k;
        }
        percorso += L;
    }
    // The last point of an open profile is taken from its real end, so rounding in the summed
    // lengths cannot shift it. Points are appended to what the array already held, and only the
    // new ones are counted.
    if (!Chiuso && PuntoFinale(p)) punti.Add(p);
    return static_cast<int>(punti.GetSize() - prima);
}

namespace {

CEnte* ClonaMarcato(CEnte* e, int marca)
{
    CEnte* c = e->Clona();
    if (c) c->marca = marca;
    return c;
}

// Cuts the clone's element and its entity data; false leaves it as it was.
bool Accorcia(CEnte* e, double d, int flags)
{
    if (!e->geometria.Modifica([&](auto& el) { return AccorciaElemento(&el, d, flags); })) return false;
    e->Ricalcola();
    return true;
}

bool SegmentoOArco(const CEnte* e) { return e && (e->Tipo() == ENTE_SEGMENTO || e->Tipo() == ENTE_ARCO); }

// The second part extended past its end by the first `sovrapposizione` of the profile.
void AllungaDopo(CProfilo& profilo, CProfilo& seconda, double sovrapposizione)
{
    double percorso = 0;
    for (INT_PTR i = 0; i < profilo.GetSize(); ++i) {
        CEnte* e = profilo.GetAt(i);
        if (!SegmentoOArco(e)) continue;
        const double L = e->geometria.lunghezza;
        percorso += L;
        if (sovrapposizione + TOLLERANZA_PUNTI < percorso) {
            // With lengths 10 and 20 and an overlap of 15, the first member is cloned whole and 15
            // - (30 - 20) = 5 is kept from the start of the second. An overlap longer than the
            // profile adds each usable member once.
            const double resto = sovrapposizione - (percorso - L);
            if (resto > TOLLERANZA_GEOMETRICA) {
                CEnte* c = ClonaMarcato(e, -1);
                if (c && Accorcia(c, resto, 6)) seconda.Add(c);
                else delete c;
            }
            return;
        }
        if (CEnte* c = e->Clona()) seconda.Add(c);
    }
}

// The second part extended before its start by the last `sovrapposizione` of the first part.
void AllungaPrima(CProfilo& prima, CProfilo& seconda, double sovrapposizione)
{
    double percorso = 0;
    for (INT_PTR i = prima.GetSize() - 1; i >= 0; --i) {
        CEnte* e = prima.GetAt(i);
        if (!SegmentoOArco(e)) continue;
        const double L = e->geometria.lunghezza;
        percorso += L;
        if (sovrapposizione + TOLLERANZA_PUNTI < percorso) {
            // Walking backwards, with lengths 10 and 20 and an overlap of 25, the last member goes
            // in whole and the first loses its initial 30 - 25 = 5. Inserting at 0 keeps the
            // pieces in running order.
            const double taglio = percorso - sovrapposizione;
            if (L - taglio > TOLLERANZA_GEOMETRICA) {
                CEnte* c = ClonaMarcato(e, -1);
                if (c && Accorcia(c, taglio, 1)) seconda.InsertAt(0, c);
                else delete c;
            }
            return;
        }
        if (CEnte* c = e->Clona()) seconda.InsertAt(0, c);
    }
}

} // namespace

bool CProfilo::DividiAdAscissa(double s, CProfilo** prima, CProfilo** seconda, int* indice, double* frazione,
                               double sovrapposizione)
{
    if (prima) *prima = nullptr;
    if (seconda) *seconda = nullptr;
    if (Perimetro < s) return false;
    // With a part asked for the profile is left as it is; without, it is changed in place.
    const bool inParti = prima || seconda;
    std::unique_ptr<CProfilo> p1(prima ? new CProfilo : nullptr);
    std::unique_ptr<CProfilo> p2(seconda ? new CProfilo : nullptr);

    bool passato = false;
    int indiceTaglio = 0;
    double frazioneTaglio = 0;
    // A split at the start sends every member to the second part; in place there is nothing to
    // change.
    if (std::fabs(s) < TOLLERANZA_GEOMETRICA) passato = true;

    double percorso = 0;
    for (INT_PTR i = 0; i < GetSize(); ++i) {
        CEnte* e = GetAt(i);
        if (!e) continue;
        const double L = e->geometria.lunghezza;
        percorso += L;
        if (passato) {
            if (!inParti) break;
            if (p2)
                if (CEnte* c = e->Clona()) p2->Add(c);
            continue;
        }
        // A member ending at or before the split belongs whole to the first part. If it ends on
        // the split, the position is reported as this member with fraction 1, and no cut is
        // needed.
        if (percorso <= s + TOLLERANZA_PUNTI) {
            if (std::fabs(percorso - s) < TOLLERANZA_GEOMETRICA) {
                indiceTaglio = static_cast<int>(i);
                frazioneTaglio = 1.0;
                passato = true;
            }
            if (p1) {
                if (CEnte* c = e->Clona()) p1->Add(c);
            } else if (passato && !inParti) {
                if (Chiuso) RuotaMembri(*this, i + 1);
                break;
            }
            continue;
        }
        // The split falls inside this member.
        passato = true;
        // Distance from the member's start to the split: with lengths 10 and 20 and s = 15, d = 20
        // - (30 - 15) = 5 and the fraction is 0.25.
        const double d = L - (percorso - s);
        indiceTaglio = static_cast<int>(i);
        frazioneTaglio = L > 0 ? d / L : 0;
        // Cut pieces in separate parts are marked -1, while an in-place cut keeps the member's
        // mark. Clone a keeps the stretch before the split, b the one after it.
        std::unique_ptr<CEnte> a(ClonaMarcato(e, inParti ? -1 : e->marca));
        std::unique_ptr<CEnte> b(ClonaMarcato(e, inParti ? -1 : e->marca));
        if (!a || !b || !Accorcia(a.get(), d, 6) || !Accorcia(b.get(), d, 1)) {
            // Too close to an end to be cut: the whole member goes to the side it mostly lies on.
            if (inParti) {
                CProfilo* lato = d < L / 2 ? p2.get() : p1.get();
                if (lato)
                    if (CEnte* c = e->Clona()) lato->Add(c);
            } else if (Chiuso) {
                RuotaMembri(*this, d < L / 2 ? i : i + 1);
            }
            if (!inParti) break;
            continue;
        }
        if (inParti) {
            if (p1) p1->Add(a.release());
            if (p2) p2->Add(b.release());
            continue;
        }
        // The old member is freed only now that both pieces exist. They take slots i and i + 1, so
        // rotating by i + 1 starts a closed profile at the split. The loop must end here because
        // the indices have shifted.
        delete e;
        SetAt(i, b.release());
        InsertAt(i, a.release());
        if (Chiuso) RuotaMembri(*this, i + 1);
        break;
    }
    if (indice) *indice = indiceTaglio;
    if (frazione) *frazione = frazioneTaglio;

    // A positive overlap repeats the start of the source profile after the second part; a negative
    // one repeats the end of the first part before it. This comes before the recalculation so that
    // the totals include the added pieces.
    if (p1 && p2 && std::fabs(sovrapposizione) > TOLLERANZA_GEOMETRICA) {
        if (sovrapposizione > 0) AllungaDopo(*this, *p2, sovrapposizione);
        else AllungaPrima(*p1, *p2, -sovrapposizione);
    }
    if (p1) p1->Ricalcola(TOLLERANZA_GEOMETRICA);
    if (p2) p2->Ricalcola(TOLLERANZA_GEOMETRICA);
    // Ownership passes to the caller, who must delete the parts.
    if (prima) *prima = p1.release();
    if (seconda) *seconda = p2.release();
    return true;
}

bool CProfilo::SpezzaInPunto(int indice, double x, double y, int* indiceRisultato)
{
    int risultato = indice;
    if (indice >= 0 && indice < GetSize() && GetAt(indice)) {
        CEnte* e = GetAt(indice);
        std::unique_ptr<CEnte> a(e->Clona());
        std::unique_ptr<CEnte> b(e->Clona());
        const bool fineSpostata = a && a->geometria.Modifica([&](auto& el) { return ImpostaEstremoElemento(&el, x, y, 2); });
        const bool inizioSpostato = b && b->geometria.Modifica([&](auto& el) { return ImpostaEstremoElemento(&el, x, y, 1); });
        // Both trials must succeed for a real cut. If only the end could be moved to the point,
        // the member stays whole and the split is placed after it; otherwise it stays before it.
        if (fineSpostata && inizioSpostato) {
            a->Ricalcola();
            b->Ricalcola();
            delete e;
            SetAt(indice, a.release());
            InsertAt(indice + 1, b.release());
            risultato = indice + 1;
        } else if (fineSpostata) {
            risultato = indice + 1;
        }
    }
    // The index is reported as it stands before the rotation below.
    if (indiceRisultato) *indiceRisultato = risultato;
    if (Chiuso && risultato > 0) RuotaMembri(*this, risultato);
    return true;
}

int CProfilo::RaccordaArchiTangenti(double tolleranzaAngolo)
{
    const INT_PTR n = GetSize();
    int regolati = 0;
    // A closed profile also pairs its last member with the first: three members give three pairs,
    // against two when open.
    const INT_PTR coppie = Chiuso ? n : n - 1;
    for (INT_PTR i = 0; i < coppie && n > 1; ++i) {
        CEnte* a = GetAt(i);
        CEnte* b = GetAt((i + 1) % n);
        if (!a || !b || a == b || a->Tipo() != ENTE_ARCO || b->Tipo() != ENTE_ARCO) continue;
        if (!(std::fabs(AngoloTraElementi(a->geometria, b->geometria, 0)) < tolleranzaAngolo)) continue;
        // Full circles are intersected because the common point may lie beyond the present end of
        // either arc.
        const ElementoGeometrico ca = ElementoCerchio(a->geometria.xc, a->geometria.yc, a->geometria.raggio);
        const ElementoGeometrico cb = ElementoCerchio(b->geometria.xc, b->geometria.yc, b->geometria.raggio);
        // The joint as reference picks the crossing nearer to it.
        double x = a->geometria.x2, y = a->geometria.y2;
        if (!IntersecaElementi(&x, &y, ca, cb, 1, TOLLERANZA_GEOMETRICA)) continue;
        // Both ends are tried on copies, so the joint moves on both arcs or on neither.
        ElementoGeometrico ga = a->geometria, gb = b->geometria;
        if (!ImpostaEstremoElemento(&ga, x, y, 2) || !ImpostaEstremoElemento(&gb, x, y, 1)) continue;
        a->geometria = ga;
        b->geometria = gb;
        a->Ricalcola();
        b->Ricalcola();
        ++regolati;
    }
    return regolati;
}

// Both arguments are ignored; the result is a default-constructed box.
CQuadrotto CProfilo::QuadrottoVuoto(double, double) { return CQuadrotto(); }
