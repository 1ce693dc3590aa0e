// The sequence's operations over all its steps: order, insertion as an undo step, the journal's
// replay, drawing, transforms and the expansion of copy blocks.
#include <unordered_set>

#include "document/CVantrelDoc.h"
#include "platform/core/Hooks.h"
#include "wire/CDialogoSequenzaFilo.h"
#include "wire/CFiloStepCopia.h"
#include "wire/PassiContorno.h"
#include "wire/PassiPunto.h"

// Closes the gaps left by null slots, makes each step ownerless, then sorts in place by posizione
// with an exchange sort: positions 3, 1, 2 become 1, 3, 2 and then 1, 2, 3. Steps at equal
// positions keep no guaranteed order. With controllo false it neither reports duplicates nor
// refills the tree, as the journal's replay needs.
void CDialogoSequenzaFilo::OrdinaPassi(bool controllo)
{
    INT_PTR j = 0;
    for (INT_PTR i = 0; i < passi.GetSize(); ++i)
        if (passi[i]) passi[j++] = passi[i];
    passi.SetSize(j);
    for (INT_PTR i = 0; i < passi.GetSize(); ++i) {
        // A step in the main list has no owner; InizioPasso relies on this to tell it from a
        // sub-step.
        passi[i]->ImpostaProprietario(nullptr);
        // A negative position cannot be ordered: the step is reported and stays in its slot while
        // the others are exchanged around it.
        if (passi[i]->posizione < 0) {
            AfxMessageBox("WIRE ERROR! Step without position...", MB_OK);
            continue;
        }
        for (INT_PTR k = i + 1; k < passi.GetSize(); ++k) {
            if (controllo && passi[k]->posizione == passi[i]->posizione)
                AfxMessageBox("WIRE ERROR! Steps at the same position...", MB_OK);
            if (passi[k]->posizione >= 0 && passi[k]->posizione < passi[i]->posizione) {
                CFiloStep* t = passi[i];
                passi[i] = passi[k];
                passi[k] = t;
            }
        }
    }
    if (controllo && albero.m_hWnd) RiempiAlbero();
}

// Inserisci does the insertion and lists in cambiati what it touched; the loop then turns the
// state flags of those objects into undo records, list removals and document changes. The area
// grows by what must be redrawn. False means only that the step or the document is missing.
bool CDialogoSequenzaFilo::InserisciPasso(CFiloStep* passo, CQuadrotto& area)
{
    if (!passo || !documento) return false;
    CVantrelDoc& doc = *documento;
    doc.SetModifiedFlag(true);
    doc.ImpostaModificaSistema(true);
    CObArray cambiati;
    passo->Inserisci(area, passi, &cambiati, true);
    // Position 0 counts as not yet numbered: the step takes the next free number, and its area is
    // computed from the last slot, so it must still stand there. That is why sorting waits until
    // the end.
    if (passo->posizione != 0) {
        area.Unisci(passo->ingombro);
    } else {
        passo->posizione = prossimaPosizione++;
        AreaPasso(passi.GetSize() - 1, area);
    }
    doc.annulla.InsertNew(passo);
    std::unordered_set<CObject*> visti;
    for (INT_PTR i = 0; i < cambiati.GetSize(); ++i) {
        CObject* o = cambiati[i];
        // An object may be listed twice. Since the first pass clears the flags, a second visit to
        // a replaced step would record it as new.
        if (!o || !visti.insert(o).second) continue;
        if (auto* s = dynamic_cast<CFiloStep*>(o)) {
            // The flags are copied first because the tests below still need them after they are
            // cleared on the step.
            const unsigned stato = s->stato;
            if (stato & STATO_INSERITO) {
                // A step absorbed into another leaves the main list; position -1 later makes
                // AggiornaPasso refuse to put it back on its own.
                s->posizione = -1;
                s->stato &= ~STATO_INSERITO;
            }
            if (stato & STATO_SOSTITUITO) {
                doc.annulla.InsertDeleted(s);
                s->stato &= ~STATO_SOSTITUITO;
            }
            if (stato & (STATO_INSERITO | STATO_SOSTITUITO)) {
                const INT_PTR k = IndicePasso(s);
                if (k >= 0) {
                    // The area is taken before the removal, while the index still finds the step
                    // and its neighbours.
                    AreaPasso(k, area);
                    passi.RemoveAt(k);
                }
            } else {
                doc.annulla.InsertNew(s);
            }
        } else if (auto* e = dynamic_cast<CEnte*>(o)) {
            // An auxiliary entity served only during the insertion and leaves the document; any
            // other is kept.
            if (e->geometria.flag & FLAG_AUSILIARIO) {
                e->geometria.flag &= ~FLAG_AUSILIARIO;
                doc.EliminaEnte(e);
            } else {
                CLivello* corrente = doc.livelloCorrente;
                // The current layer is switched only for this call, so the new entity lands on the
                // wire layer and the user's choice is restored at once.
                if (doc.livelloFilo) doc.livelloCorrente = doc.livelloFilo;
                doc.AggiungiEnteConAttributi(e);
                doc.livelloCorrente = corrente;
            }
        }
    }
    OrdinaPassi(true);
    return true;
}

// Takes a step out of the list or puts it back when the journal is replayed. It moves only the
// pointer: nothing is deleted here, because the journal still refers to the step.
void CDialogoSequenzaFilo::AggiornaPasso(bool rimuovi, CFiloStep* passo, CQuadrotto& area)
{
    if (!passo) return;
    if (rimuovi) {
        const INT_PTR k = IndicePasso(passo);
        if (k < 0) return;
        AreaPasso(k, area);
        passi.RemoveAt(k);
        return;
    }
    // Only a step of the sequence comes back into it; a sub-step returns with its owner.
    if (passo->posizione < 0 || IndicePasso(passo) >= 0) return;
    passi.Add(passo);
    // Sorting must come before the area is computed: only then are the slots beside the step its
    // real neighbours.
    OrdinaPassi(false);
    AreaPasso(IndicePasso(passo), area);
}

namespace {
// Where the wire stands when the step is the first that moves it: its own point, or its
// contour's start; false for a step that moves no wire.
bool InizioPasso(CFiloStep* passo, CPuntoXYZ& xy, CPuntoXYZ& uv)
{
    if (auto* c = dynamic_cast<CFiloStepContorno*>(passo)) {
        CProfilo* cuv = c->ContornoUV();
        if (c->contorno.GetSize() == 0) return false;
        xy = InizioEnte(c->contorno.GetAt(0));
        if (cuv && cuv->GetSize() == 0) return false;
        // Without a UV contour both ends of the wire start at the same point.
        uv = cuv ? InizioEnte(cuv->GetAt(0)) : xy;
        return true;
    }
    auto* p = dynamic_cast<CFiloStepPunto*>(passo);
    // Sub-steps, stubs, synchronisms and steps without a point give no starting position.
    if (!p || p->proprietario || !p->puntoXY || p->tipo == PASSO_STUB || p->tipo == PASSO_SINCRONISMO) return false;
    xy = InizioEnte(p->puntoXY);
    uv = p->puntoUV ? InizioEnte(p->puntoUV) : xy;
    return true;
}
} // namespace

void CDialogoSequenzaFilo::DisegnaPassi(CDC* dc, const CScala& scala)
{
    // The wire starts where the first step takes it: no move is drawn to it from the drawing's
    // origin, where the wire never was. Until a go-to point gives the hole, each contour starts
    // where the job threads it, in its scrap.
    CPuntoXYZ xy, uv;
    bool partito = false, conForo = false;
    for (INT_PTR i = 0; i < passi.GetSize(); ++i) {
        // Once set, this stays set, and it is updated before the test below, so the step that
        // gives the hole already counts.
        conForo = conForo || DaIlForo(passi[i]);
        CPuntoXYZ foro;
        auto* contorno = dynamic_cast<CFiloStepContorno*>(passi[i]);
        if (!conForo && contorno && PuntoInfilaggio(*contorno, foro)) {
            xy = uv = foro;
            partito = true;
        } else if (!partito) {
            partito = InizioPasso(passi[i], xy, uv);
        }
        // Disegna receives xy and uv by reference and leaves the wire's end in them, which makes
        // them the start of the next step.
        passi[i]->Disegna(dc, scala, xy, uv, offsetAbilitato, visualizzaAngoli ? spessore : 0);
    }
}

void CDialogoSequenzaFilo::TrasformaPassi(const Trasformazione& t)
{
    for (INT_PTR i = 0; i < passi.GetSize(); ++i) passi[i]->Trasforma(t);
}

bool CDialogoSequenzaFilo::HaPassoTipo4() const
{
    for (INT_PTR i = 0; i < passi.GetSize(); ++i)
        if (passi[i]->tipo == PASSO_CONICO) return true;
    return false;
}

// Searches from the neighbour of indice, never indice itself: with indice 2 and verso -1 it looks
// at 1, then 0. verso must not be zero, or the index would never advance.
CFiloStep* CDialogoSequenzaFilo::CercaPassoTipo(INT_PTR indice, int tipo, int verso) const
{
    for (INT_PTR i = indice + verso; i >= 0 && i < passi.GetSize(); i += verso)
        if (passi[i]->tipo == tipo) return passi[i];
    return nullptr;
}

// Compares pointers in the main list only, so a sub-step gives -1 even when its owner is present.
INT_PTR CDialogoSequenzaFilo::IndicePasso(const CFiloStep* passo) const
{
    for (INT_PTR i = 0; i < passi.GetSize(); ++i)
        if (passi[i] == passo) return i;
    return -1;
}

// Adds to area the step, the point the wire reaches it from and the following step, whose drawing
// starts where this one ends. An index out of range adds nothing.
void CDialogoSequenzaFilo::AreaPasso(INT_PTR indice, CQuadrotto& area)
{
    if (indice < 0 || indice >= passi.GetSize()) return;
    const CPuntoXYZ piccolo(0.1, 0.1, 0.1);
    if (indice == 0) area.Unisci(CQuadrotto(piccolo, piccolo));
    area.Unisci(passi[indice]->ingombro);
    if (indice > 0) {
        bool trovato = false;
        CScala scala;
        for (INT_PTR i = indice - 1; i >= 0 && !trovato; --i) {
            CPuntoXYZ xy, uv;
            // Called without a device context, Disegna serves only to obtain the wire's end. Steps
            // that return false are passed over, so for index 3 the search may go through 2, 1 and
            // 0.
            if (passi[i]->Disegna(nullptr, scala, xy, uv, false, 0)) {
                area.Unisci(CQuadrotto(xy, xy));
                area.Unisci(CQuadrotto(uv, uv));
                trovato = true;
            }
        }
        if (!trovato) area.Unisci(CQuadrotto(piccolo, piccolo));
    }
    if (indice + 1 < passi.GetSize()) area.Unisci(passi[indice + 1]->ingombro);
}

// Tells whether a go-to step leads to where the last step already ends. Only the last step is
// asked, with no search further back, and UV is compared only if the go-to has a UV point.
bool CDialogoSequenzaFilo::FineCoincide(CFiloStep* passo)
{
    auto* vai = dynamic_cast<CFiloStepVai*>(passo);
    if (passi.GetSize() == 0 || !vai || !vai->puntoXY) return false;
    CPuntoXYZ xy, uv;
    CScala scala;
    if (!passi[passi.GetSize() - 1]->Disegna(nullptr, scala, xy, uv, false, 0)) return false;
    CPuntoXYZ p;
    vai->puntoXY->Centro(p);
    if (!p.Uguale(xy)) return false;
    if (!vai->puntoUV) return true;
    vai->puntoUV->Centro(p);
    return p.Uguale(uv);
}

namespace {
// Where a block's copies are moved from: its first step's reference point.
CPuntoXYZ RiferimentoBlocco(CFiloStep* s)
{
    if (auto* v = dynamic_cast<CFiloStepVai*>(s); v && v->puntoXY) return InizioEnte(v->puntoXY);
    if (auto* c = dynamic_cast<CFiloStepConico*>(s); c && c->contorno.GetSize() > 0 && c->contornoUV.GetSize() > 0) {
        const CPuntoXYZ a = InizioEnte(c->contorno[0]), b = InizioEnte(c->contornoUV[0]);
        // A taper is referred to the midpoint of its two starts: (10, 0) and (14, 2) give (12, 1).
        return CPuntoXYZ((a.x + b.x) / 2, (a.y + b.y) / 2, 0);
    }
    if (auto* c = dynamic_cast<CFiloStepCilindrico*>(s); c && c->contorno.GetSize() > 0) return InizioEnte(c->contorno[0]);
    return CPuntoXYZ();
}
} // namespace

// Builds a list of clones and leaves the sequence untouched; the caller must free it with
// RilasciaSequenzaEspansa. An opening copy with two points, then A, B, a closing copy and C,
// expands to A B, A B moved, A B moved, C: seven steps.
CArrayPassi* CDialogoSequenzaFilo::EspandiPassi()
{
    auto* lista = new CArrayPassi;
    for (INT_PTR i = 0; i < passi.GetSize(); ++i) {
        auto* copia = dynamic_cast<CFiloStepCopia*>(passi[i]);
        if (!copia) {
            if (CFiloStep* c = passi[i]->Clona(true)) lista->Add(c);
            continue;
        }
        // A closing copy has no block of its own and produces nothing.
        if (!copia->inizio) continue;
        INT_PTR fine = i + 1;
        while (fine < passi.GetSize() && passi[fine]->tipo != PASSO_COPIA) ++fine;
        // The block as drawn, then once at every point.
        for (INT_PTR k = i + 1; k < fine; ++k)
            if (CFiloStep* c = passi[k]->Clona(true)) lista->Add(c);
        // An empty block has no first step to take the reference from.
        if (fine > i + 1) {
            const CPuntoXYZ da = RiferimentoBlocco(passi[i + 1]);
            for (INT_PTR p = 0; p < copia->enti.GetSize(); ++p) {
                const CPuntoXYZ a = InizioEnte(copia->enti[p]);
                // Each repetition is cloned from the original block, so shifts do not add up: from
                // (10, 0) to (30, 5) every step moves by (20, 5).
                const Trasformazione t = TraslazioneTrasformazione(da.x, da.y, a.x, a.y);
                for (INT_PTR k = i + 1; k < fine; ++k)
                    if (CFiloStep* c = passi[k]->Clona(true)) {
                        c->Trasforma(t);
                        lista->Add(c);
                    }
            }
        }
        // The loop's increment then skips the copy step that closed the block.
        i = fine;
    }
    return lista;
}

// Meant only for lists from EspandiPassi: it also removes the steps' entities, which for the
// sequence's own steps belong to the document's wire layer.
void CDialogoSequenzaFilo::RilasciaSequenzaEspansa(CArrayPassi* lista)
{
    if (!lista) return;
    for (INT_PTR i = 0; i < lista->GetSize(); ++i) {
        (*lista)[i]->EliminaEnti();
        delete (*lista)[i];
    }
    delete lista;
}

void CDialogoSequenzaFilo::EstensionePassi(CQuadrotto& area) const
{
    for (INT_PTR i = 0; i < passi.GetSize(); ++i)
        if (passi[i]) area.Unisci(passi[i]->ingombro);
}

void CDialogoSequenzaFilo::ImpostaQuotaUVPassi(CArrayPassi& lista, double quota)
{
    for (INT_PTR i = 0; i < lista.GetSize(); ++i) lista[i]->ImpostaQuotaUV(quota);
}

namespace {
// The steps the journal let go of, deleted together once it is done: one step may stand in the
// records of several journal steps (made in one, replaced in a later one).
std::unordered_set<CFiloStep*>& PassiDaEliminare()
{
    static std::unordered_set<CFiloStep*> passi;
    return passi;
}
} // namespace

// Handles only the steps: their slots are nulled so that nobody deletes them through this array,
// while other objects remain for the caller. Deletion is put off because another record may still
// hold the same pointer.
void EliminaOggettiUnaVolta(CObArray& oggetti, bool)
{
    // By ownership, whatever the list: a step a sequence holds stays, any other is the journal's.
    for (INT_PTR i = 0; i < oggetti.GetSize(); ++i) {
        auto* s = dynamic_cast<CFiloStep*>(oggetti[i]);
        if (!s) continue;
        oggetti[i] = nullptr;
        if (!PassoInUnaSequenza(s)) PassiDaEliminare().insert(s);
    }
}

// To be called once all the journal's records have been released. Ownership is not checked again
// here, so a collected step must not have returned to a sequence in the meantime.
void SvuotaOggettiEliminati()
{
    std::unordered_set<CFiloStep*> passi;
    // The swap empties the shared set before the first delete, so the loop never walks a set that
    // a destructor could change.
    passi.swap(PassiDaEliminare());
    for (CFiloStep* s : passi) delete s;
}
