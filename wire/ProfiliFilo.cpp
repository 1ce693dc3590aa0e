// The profile steps made by the wire commands from picked profiles, and the repetition of the
// whole sequence.
#include <unordered_set>

#include "document/CVantrelDoc.h"
#include "document/MessaggiDocumento.h"
#include "entities/CPunto.h"
#include "integration/Traduzione.h"
#include "platform/core/Hooks.h"
#include "wire/CDialogoSequenzaFilo.h"
#include "wire/CFiloStepCopia.h"
#include "wire/PassiContorno.h"
#include "wire/PassiPunto.h"

namespace {
constexpr COLORREF COLORE_PROFILO_EVIDENZA = 0x00FFFF00;

// Clones of the members for the wire layer, in the colour of the variant; the colour each member
// had stays as the clone's colour-index attribute.
void ClonaContornoFilo(CVantrelDoc& doc, const CProfilo& sorgente, CArrayEnti& destinazione, int velocita, bool evidenza)
{
    const COLORREF colore = evidenza ? COLORE_PROFILO_EVIDENZA : (velocita == 2 ? COLORE_VELOCITA_2 : COLORE_VELOCITA_1);
    for (INT_PTR i = 0; i < sorgente.GetSize(); ++i) {
        CEnte* e = sorgente[i];
        if (!e) continue;
        CEnte* k = e->Clona();
        if (!k) continue;
        // Only the clone is marked: the drawing's own entity kept the mark through Ctrl+Z, and a
        // colour index sets a lead-in type in its cutting programs.
        int indice = 0;
        if (k->LeggiAttributoIntero(-17, indice) < 0) k->ImpostaAttributoIntero(-17, IndiceColore16(e->Colore()));
        k->ImpostaColore(colore);
        k->numeroLivello = doc.numeroLivelloFilo;
        if (doc.livelloFilo) {
            k->ImpostaSpessore(doc.livelloFilo->spessore);
            k->ImpostaStile(doc.livelloFilo->stile);
        }
        // A member marked as run twice (bit 0) is followed by its way back.
        const bool andataRitorno = (k->geometria.flag & FLAG_AUSILIARIO) != 0;
        k->geometria.flag &= ~FLAG_AUSILIARIO;
        destinazione.Add(k);
        if (!andataRitorno) continue;
        if (CEnte* ritorno = k->Clona()) {
            ritorno->Inverti();
            destinazione.Add(ritorno);
        }
    }
}

CPunto* PuntoInizioFilo(CVantrelDoc& doc, const CArrayEnti& enti)
{
    if (enti.GetSize() == 0 || !enti[0]) return nullptr;
    auto* p = new CPunto(InizioEnte(enti[0]));
    p->geometria.flag = RUOLO_VAI;
    p->numeroLivello = doc.numeroLivelloFilo;
    return p;
}
// Two contours of different member counts: Yes pairs them.
bool ChiediSincronizzazioneProfili()
{
    const CString testo = TraduciTesto("ATTENZIONE: ") + TraduciTesto("I due profili devono contenere lo stesso numero di enti") +
                          "\n\n" + TraduciTesto("Sincronizzazione profili");
    return AfxMessageBox(testo, MB_YESNO) == IDYES;
}
} // namespace

bool CVantrelDoc::CreaPassoProfilo(const CProfilo& xy, const CProfilo* uv, const CPuntoXYZ& clic, const CPuntoXYZ* clicUV,
                                   int velocita, bool startAutomatico, bool evidenza)
{
    if (xy.GetSize() == 0 || !CreaSequenzaFilo()) return false;
    CDialogoSequenzaFilo& s = *SequenzaDi(*this);
    CArrayEnti entiXY, entiUV;
    ClonaContornoFilo(*this, xy, entiXY, velocita, evidenza);
    if (uv) ClonaContornoFilo(*this, *uv, entiUV, velocita, evidenza);
    // The side: inside or outside a closed contour, left or right of an open one.
    CProfilo prova;
    for (INT_PTR i = 0; i < entiXY.GetSize(); ++i) prova.Add(entiXY[i]);
    prova.Ricalcola(0.001);
    int lato = 0;
    if (prova.Chiuso)
        lato = prova.ContienePunto(clic) ? 0 : 1;
    else
        lato = prova.Distanza(clic) >= 0 ? 3 : 2;
    prova.RemoveAll();

    CFiloStepVai* start = nullptr;
    if (startAutomatico) {
        CPunto* puntoXY = PuntoInizioFilo(*this, entiXY);
        CPunto* puntoUV = uv ? PuntoInizioFilo(*this, entiUV) : nullptr;
        start = new CFiloStepVai(puntoXY, puntoUV, velocita);
        if (s.EsistePassoUguale(start)) {
            delete puntoXY;
            delete puntoUV;
            start->puntoXY = start->puntoUV = nullptr;
            delete start;
            start = nullptr;
        } else {
            for (CPunto* p : {puntoXY, puntoUV})
                if (p) AggiungiEnteNelSuoLivello(p);
        }
    }
    CFiloStepContorno* passo = nullptr;
    if (uv) {
        auto* conico = new CFiloStepConico(clic, clicUV ? *clicUV : clic, entiXY, entiUV, velocita);
        // Pairing splits members before any of them is in the drawing.
        if (!conico->Concorde() && ChiediSincronizzazioneProfili()) conico->Accoppia(nullptr, true);
        passo = conico;
    } else {
        passo = new CFiloStepCilindrico(clic, entiXY, velocita);
    }
    for (CProfilo* contorno : {&passo->contorno, passo->ContornoUV()})
        for (INT_PTR i = 0; contorno && i < contorno->GetSize(); ++i) AggiungiEnteNelSuoLivello(contorno->GetAt(i));
    if (ScegliLavorazionePredefinita(uv ? 2 : 0, lato, passo->lavorazione)) passo->lavorazione.spessore = s.spessore;
    CQuadrotto area;
    s.InserisciPasso(passo, area);
    if (start) {
        // Appended as a step of its own just before the profile step, never taken into its contour.
        start->posizione = passo->posizione;
        passo->posizione = s.prossimaPosizione++;
        s.AggiungiPasso(start);
        annulla.InsertNew(start);
        s.OrdinaPassi(true);
    }
    UpdateAllViews(nullptr, 0);
    return true;
}

void CDialogoSequenzaFilo::RipetiPassi(int n, double passoX, double passoY)
{
    if (n <= 0 || !documento) return;
    const INT_PTR originali = passi.GetSize();
    CQuadrotto area;
    for (int i = 1; i <= n; ++i)
        for (INT_PTR k = 0; k < originali; ++k) {
            CFiloStep* copia = passi[k] ? passi[k]->Clona(true) : nullptr;
            if (!copia) continue;
            // A copy step's clone shares its points: the repetition gets points of its own.
            if (auto* c = dynamic_cast<CFiloStepCopia*>(copia); c && c->condivisi) {
                for (INT_PTR j = 0; j < c->enti.GetSize(); ++j) c->enti[j] = c->enti[j]->Clona();
                c->condivisi = false;
            }
            copia->Trasforma(TraslazioneTrasformazione(0, 0, i * passoX, i * passoY));
            // Each entity of the copy and of its sub-steps joins the wire layer once.
            std::unordered_set<CEnte*> visti;
            auto aggiungi = [&](CFiloStep* passo) {
                CArrayEnti xy, uv;
                passo->RaccogliEnti(xy, &uv);
                for (CArrayEnti* lista : {&xy, &uv})
                    for (INT_PTR j = 0; j < lista->GetSize(); ++j)
                        if (CEnte* e = lista->GetAt(j); e && visti.insert(e).second) documento->AggiungiEnteAlNumero(e, -2, false);
            };
            aggiungi(copia);
            CArrayPassi sotto;
            copia->RaccogliSottoPassi(sotto);
            for (INT_PTR j = 0; j < sotto.GetSize(); ++j) aggiungi(sotto[j]);
            copia->posizione = prossimaPosizione++;
            AggiungiPasso(copia);
            documento->annulla.InsertNew(copia);
            area.Unisci(copia->ingombro);
        }
    OrdinaPassi(true);
    documento->SetModifiedFlag(true);
    documento->ImpostaModificaSistema(true);
    documento->UpdateAllViews(nullptr, 0);
}
