// Formatted texts turned into their outline entities, and old simple texts into formatted ones.
#include <memory>
#include <vector>

#include "document/CVantrelDoc.h"
#include "entities/CTesto.h"
#include "text/entity/CTestoDWG.h"

namespace {

// The outline in segments on the text's own layer, selected; the text erased.
bool ConvertiTestoInEnti(CVantrelDoc& doc, CEnte* testo)
{
    if (!testo || testo->Tipo() != ENTE_TESTODWG || testo->Cancellato()) return false;
    CLivello* corrente = doc.livelloCorrente;
    if (CLivello* proprio = doc.TrovaLivello(testo->numeroLivello)) doc.livelloCorrente = proprio;
    CArrayEnti pezzi;
    testo->DividiInSegmentiPasso(pezzi, 0.1);
    for (INT_PTR i = 0; i < pezzi.GetSize(); ++i) {
        CEnte* pezzo = pezzi[i];
        if (doc.AggiungiEnteConAttributi(pezzo)) pezzo->Evidenzia(true);
    }
    doc.livelloCorrente = corrente;
    testo->Evidenzia(false);
    doc.EliminaEnte(testo);
    return true;
}

} // namespace

int CVantrelDoc::TestoInEnti(CEnte* testo, bool soloSelezionati, bool ridisegna)
{
    CQuadrotto area;
    int conta = 0;
    if (testo) {
        area = testo->Estensione();
        conta += ConvertiTestoInEnti(*this, testo) ? 1 : 0;
    } else {
        // Gathered first: the walk must not meet the pieces it adds.
        std::vector<CEnte*> testi;
        for (CEnte* e = EnteSelezionato(true, ENTE_TESTODWG, soloSelezionati, -1); e;
             e = EnteSelezionato(false, ENTE_TESTODWG, soloSelezionati, -1))
            testi.push_back(e);
        for (CEnte* e : testi) {
            area.Unisci(e->Estensione());
            conta += ConvertiTestoInEnti(*this, e) ? 1 : 0;
        }
    }
    AggiornaSelezione(false);
    if (ridisegna) UpdateAllViews(nullptr, 1, area);
    return conta;
}

bool CVantrelDoc::AggiornaTesto(CEnte* ente, CEnte** nuovo)
{
    if (nuovo) *nuovo = nullptr;
    auto* vecchio = ente && ente->Tipo() == ENTE_TESTO && !ente->Cancellato() ? dynamic_cast<CTesto*>(ente) : nullptr;
    if (!vecchio) return false;
    auto testo = std::make_unique<CTestoDWG>(vecchio->testo);
    testo->altezzaTesto = vecchio->altezza * 0.635;
    testo->nomeFont = vecchio->nomeFont;
    // The simple text stands on its base line; the descent below it is kept in z1.
    testo->ImpostaInserimento(vecchio->geometria.xc, vecchio->geometria.yc + vecchio->geometria.z1);
    testo->colore = vecchio->colore;
    testo->numeroLivello = vecchio->numeroLivello;
    testo->allineamento = 7;
    testo->Ricalcola();
    if (testo->Tipo() == 0) return false;
    CQuadrotto area = vecchio->Estensione();
    CEnte* fatto = testo.get();
    // Added first: a refusal leaves the old text where it was.
    if (!AggiungiEnteNelSuoLivello(testo.release())) return false;
    EliminaEnte(vecchio);
    area.Unisci(fatto->Estensione());
    UpdateAllViews(nullptr, 1, area);
    if (nuovo) *nuovo = fatto;
    return true;
}
