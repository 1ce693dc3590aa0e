// Formatted texts turned into their outline entities, and old simple texts into formatted ones.
#include <memory>
#include <vector>

#include "blocks/CBlocco.h"
#include "construction/MembriBlocco.h"
#include "document/CVantrelDoc.h"
#include "entities/CTesto.h"
#include "text/entity/CTestoDWG.h"

namespace {

// The simple text's string as coded text: characters that would start a code are escaped.
CString CodificaTestoSemplice(const CString& s)
{
    CString t;
    for (int i = 0; i < s.GetLength(); ++i) {
        const char c = s[i];
        if (c == '\\' || c == '{' || c == '}') t += '\\';
        t += c;
    }
    return t;
}

// One formatted text replaced by its outline blocks, all or none; false leaves it as it was. A
// text inside a block goes into a copy of that block in the text's place.
bool ConvertiTestoInEnti(CVantrelDoc& doc, CEnte* testo, CQuadrotto& area)
{
    if (!testo || testo->Tipo() != ENTE_TESTODWG || testo->Cancellato()) return false;
    CArrayEnti pezzi;
    const bool fatti = testo->DividiInSegmentiPasso(pezzi, 0.1) && pezzi.GetSize() > 0;
    auto libera = [&] {
        for (INT_PTR i = 0; i < pezzi.GetSize(); ++i) delete pezzi[i];
        return false;
    };
    if (!fatti) return libera();
    if (testo->proprietario) {
        CBlocco* nuovo = SostituisciMembroBlocco(doc, testo, pezzi, area);
        if (!nuovo) return libera();
        nuovo->Evidenzia(true);
        return true;
    }
    if (!doc.TrovaLivello(testo->numeroLivello)) return libera();
    const CQuadrotto estensione = testo->Estensione();
    const bool selezionato = testo->Evidenziato();
    testo->Evidenzia(false);
    if (doc.SostituisciConLista(&pezzi, testo, true) == 0) {
        testo->Evidenzia(selezionato);
        return false;
    }
    area.Unisci(estensione);
    for (INT_PTR i = 0; i < pezzi.GetSize(); ++i) {
        pezzi[i]->Evidenzia(true);
        area.Unisci(pezzi[i]->Estensione());
    }
    return true;
}

} // namespace

int CVantrelDoc::TestoInEnti(CEnte* testo, bool soloSelezionati, bool ridisegna)
{
    std::vector<CEnte*> testi;
    if (testo) {
        testi.push_back(testo);
    } else {
        // Gathered first: the walk must not meet the pieces it adds.
        for (CEnte* e = EnteSelezionato(true, ENTE_TESTODWG, soloSelezionati, -1); e;
             e = EnteSelezionato(false, ENTE_TESTODWG, soloSelezionati, -1))
            testi.push_back(e);
    }
    CQuadrotto area;
    int conta = 0;
    for (CEnte* e : testi) conta += ConvertiTestoInEnti(*this, e, area) ? 1 : 0;
    AggiornaSelezione(false);
    if (ridisegna && conta > 0) UpdateAllViews(nullptr, 1, area);
    return conta;
}

bool CVantrelDoc::AggiornaTesto(CEnte* ente, CEnte** nuovo)
{
    if (nuovo) *nuovo = nullptr;
    auto* vecchio = ente && ente->Tipo() == ENTE_TESTO && !ente->Cancellato() ? dynamic_cast<CTesto*>(ente) : nullptr;
    if (!vecchio) return false;
    auto testo = std::make_unique<CTestoDWG>(CodificaTestoSemplice(vecchio->testo));
    testo->altezzaTesto = vecchio->altezza * 0.635;
    if (!vecchio->nomeFont.IsEmpty()) testo->nomeFont = vecchio->nomeFont;
    // The simple text stands on its base line; the descent below it is its own.
    testo->ImpostaInserimento(vecchio->geometria.xc, vecchio->geometria.yc + vecchio->discesa);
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
