// Editing hatches on the document: exploding them into their fill, new angle or origin, removing
// one boundary, and collecting the holes of an outline for a new hatch.
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "blocks/CBlocco.h"
#include "blocks/hatch/CCampitura.h"
#include "document/CLivello.h"
#include "document/CVantrelDoc.h"
#include "geometry/DistanzaElementi.h"
#include "geometry/RegoleNumeriche.h"
#include "platform/ui/CWinApp.h"

namespace {
constexpr double GRADI_PER_RADIANTE_MODIFICA = 57.29577951308232;

// The hatch given, or every selected hatch of the editable layers. Collected before any change:
// the changes add entities to the layers being walked.
std::vector<CCampitura*> CampitureDaTrattare(CVantrelDoc& doc, CCampitura* campitura, bool tutte = false)
{
    std::vector<CCampitura*> lista;
    if (campitura) {
        lista.push_back(campitura);
        return lista;
    }
    for (INT_PTR i = 0; i < doc.livelli.GetSize(); ++i) {
        CLivello* l = doc.livelli[i];
        if (!l || !l->Modificabile(doc.livelloCorrente)) continue;
        for (INT_PTR j = 0; j < l->enti.GetSize(); ++j) {
            CEnte* e = l->enti[j];
            if (e && e->Tipo() == ENTE_CAMPITURA && !e->Cancellato() && (tutte || e->Evidenziato()))
                if (auto* h = dynamic_cast<CCampitura*>(e)) lista.push_back(h);
        }
    }
    return lista;
}

// The top-level block holding the hatch at any depth, and the hatch's place among the block's
// hatches; none when the hatch stands on a layer itself.
CBlocco* BloccoDellaCampitura(CVantrelDoc& doc, CCampitura* h, INT_PTR& indice)
{
    for (INT_PTR i = 0; i < doc.livelli.GetSize(); ++i) {
        CLivello* l = doc.livelli[i];
        for (INT_PTR j = 0; l && j < l->enti.GetSize(); ++j) {
            CEnte* e = l->enti[j];
            if (!e || e == h || e->Cancellato() || e->Tipo() != ENTE_BLOCCO) continue;
            auto* b = dynamic_cast<CBlocco*>(e);
            CArrayEnti campiture;
            if (!b || !b->RaccogliEnti(ENTE_CAMPITURA, campiture, true)) continue;
            for (INT_PTR k = 0; k < campiture.GetSize(); ++k)
                if (campiture[k] == h) {
                    indice = k;
                    return b;
                }
        }
    }
    return nullptr;
}

// A hatch picked inside a block stays there: the block is replaced by a copy whose hatch changed.
// How many hatches changed (0 or 1); -1 when the hatch is in no block.
template <typename Modifica>
int SostituisciNelBlocco(CVantrelDoc& doc, CCampitura* h, Modifica& modifica)
{
    INT_PTR indice = -1;
    CBlocco* blocco = BloccoDellaCampitura(doc, h, indice);
    if (!blocco) return -1;
    std::unique_ptr<CBlocco> copia(dynamic_cast<CBlocco*>(blocco->Clona()));
    CArrayEnti campiture;
    if (!copia || copia->RaccogliEnti(ENTE_CAMPITURA, campiture, true) <= indice) return 0;
    auto* nuova = dynamic_cast<CCampitura*>(campiture[indice]);
    if (!nuova) return 0;
    modifica(*nuova);
    copia->Ricalcola();
    doc.EliminaEnte(blocco);
    return doc.AggiungiEnteNelSuoLivello(copia.release()) ? 1 : 0;
}

// Replaces each hatch by a clone changed by the function, on the layer the hatch names.
template <typename Modifica>
int SostituisciCampiture(CVantrelDoc& doc, CCampitura* campitura, Modifica modifica)
{
    CWaitCursor attesa;
    CQuadrotto unione;
    int conta = 0;
    if (campitura) {
        const CQuadrotto q = campitura->ingombro;
        const int nelBlocco = SostituisciNelBlocco(doc, campitura, modifica);
        if (nelBlocco >= 0) {
            unione.Unisci(q);
            doc.UpdateAllViews(nullptr, 1, unione);
            return nelBlocco;
        }
    }
    for (CCampitura* h : CampitureDaTrattare(doc, campitura)) {
        unione.Unisci(h->ingombro);
        auto* clone = dynamic_cast<CCampitura*>(h->Clona());
        if (!clone) continue;
        doc.EliminaEnte(h);
        modifica(*clone);
        if (doc.AggiungiEnteNelSuoLivello(clone)) ++conta;
    }
    doc.UpdateAllViews(nullptr, 1, unione);
    return conta;
}

void EliminaProfiloModifica(CProfilo* p)
{
    if (!p) return;
    p->EliminaEnti();
    delete p;
}

// How far the entity's tangent at the point turns from the direction from p0 to the point,
// folded into [0, π/2].
double AngoloDaRiferimento(CEnte* e, const CPuntoXYZ& p0, const CPuntoXYZ& punto)
{
    double tangente = 0;
    if (!e->AngoloTangenteInPunto(punto.x, punto.y, tangente)) return 0;
    const double direzione = std::atan2(punto.y - p0.y, punto.x - p0.x);
    double a = std::fmod(std::fabs(tangente - direzione), M_PI);
    if (a > M_PI / 2) a = M_PI - a;
    return a;
}

struct Candidato
{
    CEnte* ente;
    double distanza;
    CPuntoXYZ vicino;
    double angolo;
};
} // namespace

bool CVantrelDoc::EsplodiCampitura(CEnte* ente)
{
    auto* h = ente && ente->Tipo() == ENTE_CAMPITURA ? dynamic_cast<CCampitura*>(ente) : nullptr;
    if (!h) return false;
    h->Evidenzia(false);
    CLivello* corrente = livelloCorrente;
    if (CLivello* suo = TrovaLivello(h->numeroLivello)) livelloCorrente = suo;
    // The add records each clone in the undo step as inserted.
    for (INT_PTR i = 0; i < h->riempimento.GetSize(); ++i) {
        CEnte* e = h->riempimento[i] ? h->riempimento[i]->Clona() : nullptr;
        if (e && AggiungiEnteConAttributi(e)) e->Evidenzia(true);
    }
    livelloCorrente = corrente;
    EliminaEnte(h);
    AggiornaSelezione(false);
    return true;
}

int CVantrelDoc::EsplodiCampiture(CCampitura* campitura, bool ridisegna, bool tutte)
{
    CQuadrotto unione;
    int conta = 0;
    for (CCampitura* h : CampitureDaTrattare(*this, campitura, tutte)) {
        const CQuadrotto q = h->ingombro;
        if (EsplodiCampitura(h)) {
            unione.Unisci(q);
            ++conta;
        }
    }
    AggiornaSelezione(false);
    if (ridisegna) UpdateAllViews(nullptr, 1, unione);
    return conta;
}

int CVantrelDoc::ParallelaCampiture(CEnte* riferimento, CCampitura* campitura)
{
    if (!riferimento) return 0;
    double angolo = 0;
    if (riferimento->Tipo() == ENTE_CAMPITURA) {
        auto* r = dynamic_cast<CCampitura*>(riferimento);
        if (!r) return 0;
        // Only a pattern or a line set has an angle to take.
        if (r->stileCampitura.tipoCampitura == CAMPITURA_MOTIVO)
            angolo = r->stileCampitura.angoloMotivo;
        else if (r->stileCampitura.tipoCampitura == CAMPITURA_LINEE)
            angolo = r->stileCampitura.angolo1;
        else
            return 0;
    } else if (riferimento->Tipo() == ENTE_SEGMENTO || riferimento->Tipo() == ENTE_RETTA ||
               riferimento->Tipo() == ENTE_SEMIRETTA) {
        double radianti = 0;
        if (!riferimento->AngoloTangente(0, radianti)) return 0;
        angolo = radianti * GRADI_PER_RADIANTE_MODIFICA;
    } else {
        return 0;
    }
    return SostituisciCampiture(*this, campitura, [angolo](CCampitura& h) { h.ImpostaAngolo(angolo); });
}

int CVantrelDoc::OrigineCampiture(CPuntoXYZ punto, CCampitura* campitura)
{
    return SostituisciCampiture(*this, campitura, [&punto](CCampitura& h) { h.ImpostaOrigine(punto); });
}

CCampitura* CVantrelDoc::EliminaProfiloCampitura(CPuntoXYZ punto, CCampitura* campitura)
{
    if (!campitura) return nullptr;
    CCampitura* clone = nullptr;
    if (campitura->contorni.GetSize() >= 2) {
        clone = dynamic_cast<CCampitura*>(campitura->Clona());
        const int indice = clone ? clone->ProfiloPiuVicino(punto) : -1;
        if (clone && indice >= 0) {
            EliminaProfiloModifica(clone->contorni[indice]);
            clone->contorni.RemoveAt(indice);
            // The remaining boundaries may nest differently (an island whose hole went).
            clone->AnnidaProfili();
            clone->Calcola();
            if (!AggiungiEnteNelSuoLivello(clone)) clone = nullptr;
        } else {
            delete clone;
            clone = nullptr;
        }
    }
    CQuadrotto q = campitura->ingombro;
    EliminaEnte(campitura);
    UpdateAllViews(nullptr, 1, q);
    AggiornaSelezione(false);
    return clone;
}

int CVantrelDoc::CopiaIconeConInterni(CArray<CProfilo*, CProfilo*>& uscita, CProfilo& esterno, double tolleranza,
                                      const FinestraSelezione& parametriFinestra)
{
    const CQuadrotto daRidisegnare = ingombroSelezione;
    SelezionaEnti(false, false, false, TUTTI_I_TIPI, false, false, 0, 0);
    FinestraSelezione finestra = parametriFinestra;
    finestra.finestra = esterno.Ingombro;
    SelezionaFinestra(finestra);
    for (INT_PTR i = 0; i < esterno.GetSize(); ++i)
        if (CEnte* e = esterno[i]) e->Evidenzia(false);

    // The distance of every selected entity from the top-left corner does not change while the
    // holes are taken: measured once and walked nearest first.
    const CPuntoXYZ p0 = esterno.Ingombro.AltoSinistra();
    const ElementoGeometrico puntoP0 = ElementoPunto(p0.x, p0.y, 0);
    std::vector<Candidato> candidati;
    for (INT_PTR i = 0; i < livelli.GetSize(); ++i) {
        CLivello* l = livelli[i];
        if (!l || l->Sospeso()) continue;
        for (INT_PTR j = 0; j < l->enti.GetSize(); ++j) {
            CEnte* e = l->enti[j];
            if (!e || !e->Evidenziato()) continue;
            ElementoGeometrico v1, v2;
            const double d = std::fabs(
                DistanzaElementi(e->geometria, puntoP0, &v1, &v2, TOLLERANZA_GEOMETRICA, TOLLERANZA_GEOMETRICA));
            if (!(d < 1e300)) continue;
            const CPuntoXYZ vicino(v1.xc, v1.yc, 0);
            candidati.push_back({e, d, vicino, AngoloDaRiferimento(e, p0, vicino)});
        }
    }
    std::stable_sort(candidati.begin(), candidati.end(),
                     [](const Candidato& a, const Candidato& b) { return a.distanza < b.distanza; });

    int conta = 0;
    size_t primo = 0;
    for (;;) {
        while (primo < candidati.size() && !candidati[primo].ente->Evidenziato()) ++primo;
        if (primo >= candidati.size()) break;
        // Ties at one point go to the entity that turns away most from the way in.
        const Candidato* scelto = &candidati[primo];
        for (size_t k = primo + 1; k < candidati.size() && candidati[k].distanza <= scelto->distanza + tolleranza;
             ++k) {
            const Candidato& c = candidati[k];
            if (!c.ente->Evidenziato()) continue;
            if (Distanza3D(c.vicino, scelto->vicino) <= tolleranza && c.angolo > scelto->angolo) scelto = &c;
        }
        CEnte* ente = scelto->ente;

        CProfilo avanti, indietro;
        const bool okAvanti =
            CostruisciProfilo(ente, &p0, nullptr, avanti, tolleranza, -1, false, false, 1, false, false);
        const bool okIndietro =
            CostruisciProfilo(ente, &p0, nullptr, indietro, tolleranza, -1, false, false, -1, false, false);
        CProfilo* profilo = nullptr;
        if (okAvanti && okIndietro)
            profilo = avanti.Perimetro >= indietro.Perimetro ? &avanti : &indietro;
        else if (okAvanti)
            profilo = &avanti;
        else if (okIndietro)
            profilo = &indietro;

        if (!profilo || profilo->GetSize() == 0) {
            ente->Evidenzia(false);
            continue;
        }
        for (INT_PTR i = 0; i < profilo->GetSize(); ++i) profilo->GetAt(i)->Evidenzia(false);
        ente->Evidenzia(false);
        CPuntoXYZ prova;
        CEnte* primoMembro = profilo->GetAt(0);
        // A circle has neither a start nor a middle point: a point of it on the right of its centre.
        bool haPunto = false;
        if (primoMembro->Tipo() == ENTE_CERCHIO) {
            const auto& c = primoMembro->geometria;
            prova = CPuntoXYZ(c.xc + std::fabs(c.raggio), c.yc, c.Zc());
            haPunto = true;
        } else {
            haPunto = primoMembro->PuntoMedio(prova);
        }
        if (!haPunto || !esterno.ContienePunto(prova)) continue;
        CProfilo* copia = profilo->Clona();
        if (!copia) continue;
        copia->Ricalcola(tolleranza);
        // The list is kept in ascending area: the first larger one by halving.
        INT_PTR basso = 0, alto = uscita.GetSize();
        while (basso < alto) {
            const INT_PTR medio = basso + (alto - basso) / 2;
            if (uscita[medio] && std::fabs(uscita[medio]->Area) > std::fabs(copia->Area))
                alto = medio;
            else
                basso = medio + 1;
        }
        uscita.InsertAt(basso, copia);
        ++conta;
    }
    AggiornaSelezione(false);
    CQuadrotto q = daRidisegnare;
    UpdateAllViews(nullptr, 1, q);

    // Only the first level stays: a profile inside a larger one of the list is an island.
    std::vector<bool> togli(static_cast<size_t>(uscita.GetSize()), false);
    for (INT_PTR i = 0; i < uscita.GetSize(); ++i) {
        CProfilo* pi = uscita[i];
        CPuntoXYZ inizio;
        if (!pi || !pi->PuntoIniziale(inizio)) continue;
        for (INT_PTR j = i + 1; j < uscita.GetSize(); ++j) {
            CProfilo* pj = uscita[j];
            if (!pj || togli[static_cast<size_t>(j)]) continue;
            if (pj->Ingombro.ContieneQuadrotto(pi->Ingombro, 0) && pj->ContienePunto(inizio)) {
                togli[static_cast<size_t>(i)] = true;
                break;
            }
        }
    }
    INT_PTR scrivi = 0;
    for (INT_PTR i = 0; i < uscita.GetSize(); ++i) {
        if (togli[static_cast<size_t>(i)]) {
            EliminaProfiloModifica(uscita[i]);
            --conta;
        } else {
            uscita[scrivi++] = uscita[i];
        }
    }
    uscita.SetSize(scrivi);
    return conta;
}
