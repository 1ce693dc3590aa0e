// Defect marks drawn on a hide (the region a line cuts off, a closed ring, or a slot along an open
// stroke) and the split of the hide into areas.
#include <algorithm>
#include <cmath>
#include <vector>

#include "blocks/CBlocco.h"
#include "document/CVantrelDoc.h"
#include "entities/CSegmento.h"
#include "imaging/hide/ElaborazionePelle.h"
#include "platform/ui/CWinApp.h"
#include "profiles/CProfilo.h"

namespace {

constexpr int LIVELLO_AREE_PELLE = 99;
constexpr int LIVELLO_ASOLE_PELLE = 5;
constexpr double CHIUSURA_MARCA_PELLE = 0.001;

// The hatch on a copy of the block's outline, as one flagged member.
void CampisciMarcaPelle(CBlocco& b)
{
    auto* copia = new CProfilo;
    CArrayEnti& m = b.enti;
    for (INT_PTR i = 0; i < m.GetSize(); ++i)
        if (!(m[i]->geometria.flag & FLAG_DECORO_PELLE))
            if (CEnte* c = m[i]->Clona()) copia->Add(c);
    CampituraPelle(b, copia, true);
}

int NumeroLivelloCorrentePelle(CVantrelDoc& doc) { return doc.livelloCorrente ? doc.livelloCorrente->numero : 0; }

// The mark joins the current layer in a step of its own.
void AggiungiMarcaPelle(CVantrelDoc& doc, CBlocco* b, int livello)
{
    CentraBloccoPelle(b);
    b->ImpostaAttributoIntero(-21, -1);
    b->ImpostaAttributoIntero(-22, livello);
    doc.annulla.New(&doc, nullptr);
    if (doc.AggiungiEnteAlNumero(b, livello, false)) doc.UpdateAllViews(nullptr, 0, b);
    doc.annulla.Close();
}

} // namespace

int CVantrelDoc::SegnaDifetto(CArrayEnti& linea, bool annullaPrima, bool perOrientamento)
{
    // An empty line first: a click alone must not undo the operator's previous edit.
    if (linea.GetSize() == 0) return 0;
    if (annullaPrima) AnnullaPrimaPelle(*this);
    CWaitCursor attesa;
    const int livello = NumeroLivelloCorrentePelle(*this);
    int primo = 0, ultimo = -1;
    if (!CercaAnelloLinea(linea, primo, ultimo)) {
        IncrociLinea r;
        LimitaLineaAiContorni(linea, 0, r);
        if (r.bloccoInizio && r.bloccoInizio == r.bloccoFine && linea.GetSize() > 0) {
            CEnte *a = nullptr, *b = nullptr;
            CostruisciLati(linea, r, a, b);
            if (a && b) {
                const bool tieniA = perOrientamento ? VersoPelle(a) == -1 : PerimetroPelle(a) < PerimetroPelle(b);
                auto* k = static_cast<CBlocco*>(tieniA ? a : b);
                delete (tieniA ? b : a);
                CampisciMarcaPelle(*k);
                AggiungiMarcaPelle(*this, k, livello);
                return 1;
            }
            delete a;
            delete b;
        }
        if (linea.GetSize() == 0) return 0;
        if (ChiudiLineaPelle(linea)) {
            primo = 0;
            ultimo = static_cast<int>(linea.GetSize()) - 1;
        } else {
            // An open line: a slot 5 wide between its two ends, whatever its shape between them.
            CPuntoXYZ p0, p1;
            linea[0]->PuntoIniziale(p0);
            linea[linea.GetSize() - 1]->PuntoFinale(p1);
            annulla.New(this, nullptr);
            AsolaPelle(*this, p0, p1, 5.0, LIVELLO_ASOLE_PELLE);
            annulla.Close();
            UpdateAllViews(nullptr, 0);
            return 0;
        }
    }
    auto* marca = new CBlocco;
    for (int i = primo; i <= ultimo; ++i) marca->AggiungiEnte(linea[i]->Clona());
    marca->Ricalcola();
    CampisciMarcaPelle(*marca);
    AggiungiMarcaPelle(*this, marca, livello);
    return 0;
}

int CVantrelDoc::DividiAreaPelle(CArrayEnti& linea)
{
    if (linea.GetSize() == 0) return 0;
    AnnullaPrimaPelle(*this);
    // The first line seeds the areas with the hide outline (outside the journal): the first
    // outline block of kind 1, not a hole that an edit of the outline left ahead of it.
    if (!EnteSelezionatoCursore(1, true, ENTE_BLOCCO, false, LIVELLO_AREE_PELLE)) {
        CEnte* pelle = EnteSelezionatoCursore(1, true, ENTE_BLOCCO, false, 0);
        for (CEnte* b = pelle; b; b = EnteSelezionatoCursore(1, false, 0, false, 0)) {
            int tipo = 0;
            if (b->LeggiAttributoIntero(-20, tipo) >= 0 && tipo == 1) {
                pelle = b;
                break;
            }
        }
        if (CEnte* copia = pelle ? pelle->Clona() : nullptr) {
            copia->ImpostaAttributoIntero(-21, -1);
            copia->ImpostaAttributoIntero(-22, LIVELLO_AREE_PELLE);
            const bool prima = annulla.Suspend();
            if (AggiungiEnteAlNumero(copia, LIVELLO_AREE_PELLE, false)) UpdateAllViews(nullptr, 0, copia);
            annulla.SetEnabled(prima);
        }
    }
    std::vector<CEnte*> aree;
    for (CEnte* b = EnteSelezionatoCursore(1, true, ENTE_BLOCCO, false, LIVELLO_AREE_PELLE); b;
         b = EnteSelezionatoCursore(1, false, 0, false, 0))
        aree.push_back(b);
    for (CEnte* area : aree) {
        if (linea.GetSize() == 0) return 0;
        IncrociLinea r;
        LimitaLineaAlBlocco(linea, area, r);
        int ks = r.membroInizio, ke = r.membroFine;
        if (ks < 0 || ke < 0 || r.bloccoInizio != area || r.bloccoFine != area) continue;
        if (ks > ke) std::swap(ks, ke);
        auto* c1 = static_cast<CBlocco*>(area->Clona());
        auto* c2 = static_cast<CBlocco*>(area->Clona());
        CArrayEnti &m1 = c1->enti, &m2 = c2->enti;
        const int n = static_cast<int>(m1.GetSize());
        std::vector<CEnte*> tenuti1, tenuti2;
        for (int i = 0; i < n; ++i) {
            if (i > ks && i <= ke) {
                tenuti1.push_back(m1[i]);
                delete m2[i];
            } else {
                delete m1[i];
            }
        }
        for (int i = ke + 1; i < n; ++i) tenuti2.push_back(m2[i]);
        for (int i = 0; i <= ks; ++i) tenuti2.push_back(m2[i]);
        m1.RemoveAll();
        m2.RemoveAll();
        for (CEnte* e : tenuti1) m1.Add(e);
        for (CEnte* e : tenuti2) m2.Add(e);
        CPuntoXYZ inizioLinea;
        linea[0]->PuntoIniziale(inizioLinea);
        for (CBlocco* c : {c1, c2}) {
            CPuntoXYZ inizio;
            const bool avanti = c->enti.GetSize() > 0 && c->enti[0]->PuntoIniziale(inizio) &&
                                std::hypot(inizio.x - inizioLinea.x, inizio.y - inizioLinea.y) > 1.0;
            for (INT_PTR i = 0; i < linea.GetSize(); ++i) {
                CEnte* copia = linea[avanti ? i : linea.GetSize() - 1 - i]->Clona();
                // Walked backwards, each element is turned too: the chain runs one way.
                if (!avanti) copia->Inverti();
                c->AggiungiEnte(copia);
            }
            CentraBloccoPelle(c);
        }
        annulla.New(this, nullptr);
        EliminaEnte(area);
        AggiungiEnteAlNumero(c1, LIVELLO_AREE_PELLE, false);
        AggiungiEnteAlNumero(c2, LIVELLO_AREE_PELLE, false);
        annulla.Close();
        UpdateAllViews(nullptr, 0);
        return 1;
    }
    return 0;
}
