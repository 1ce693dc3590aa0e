// The text commands' hooks filled with the formatted text, its dialog and the document's text
// conversions.
#include "commands/catalogue/OperazioniTesti.h"

#include <memory>
#include <vector>

#include "commands/catalogue/Catalogo.h"
#include "commands/catalogue/ServiziCatalogo.h"
#include "blocks/CBlocco.h"
#include "construction/MembriBlocco.h"
#include "document/CLivello.h"
#include "document/CVantrelDoc.h"
#include "entities/CTesto.h"
#include "text/dialogs/DialogoTestoDWG.h"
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

// A text inside a block: its block is replaced by a copy holding the text's outline blocks in
// the text's place. False leaves everything as it was.
bool ConvertiTestoNelBlocco(CVantrelDoc& d, CTestoDWG* t, CQuadrotto& area)
{
    CArrayEnti pezzi;
    CBlocco* nuovo = nullptr;
    if (t->DividiInSegmentiPasso(pezzi, 0.1) && pezzi.GetSize() > 0) nuovo = SostituisciMembroBlocco(d, t, pezzi, area);
    if (!nuovo) {
        for (INT_PTR i = 0; i < pezzi.GetSize(); ++i) delete pezzi[i];
        return false;
    }
    nuovo->Evidenzia(true);
    return true;
}

// One formatted text replaced by its outline blocks on its layer, all or none; false leaves it
// as it was.
bool ConvertiTestoInEnti(CVantrelDoc& d, CTestoDWG* t, CQuadrotto& area)
{
    if (t->proprietario) return ConvertiTestoNelBlocco(d, t, area);
    if (!d.TrovaLivello(t->numeroLivello)) return false;
    CArrayEnti pezzi;
    if (!t->DividiInSegmentiPasso(pezzi, 0.1) || pezzi.GetSize() == 0) {
        for (INT_PTR i = 0; i < pezzi.GetSize(); ++i) delete pezzi[i];
        return false;
    }
    const CQuadrotto estensione = t->Estensione();
    const bool selezionato = t->Evidenziato();
    t->Evidenzia(false);
    if (d.SostituisciConLista(&pezzi, t, true) == 0) {
        t->Evidenzia(selezionato);
        return false;
    }
    area.Unisci(estensione);
    for (INT_PTR i = 0; i < pezzi.GetSize(); ++i) {
        pezzi[i]->Evidenzia(true);
        area.Unisci(pezzi[i]->Estensione());
    }
    return true;
}

bool DialogoTestoFormattato(CEnte*& testo)
{
    auto* t = dynamic_cast<CTestoDWG*>(testo);
    if (!t) return false;
    CDialogoTestoDWG dialogo;
    dialogo.m_pTesto = t;
    const bool ok = dialogo.DoModal() == IDOK;
    // An emptied text was deleted by the dialog.
    if (ok && !dialogo.m_pTesto) testo = nullptr;
    return ok;
}

} // namespace

CEnte* AggiornaTesto(CVantrelDoc& d, CEnte* e)
{
    auto* vecchio = dynamic_cast<CTesto*>(e);
    if (!vecchio || vecchio->Tipo() != ENTE_TESTO || vecchio->Cancellato()) return nullptr;
    auto nuovo = std::make_unique<CTestoDWG>(CodificaTestoSemplice(vecchio->testo));
    nuovo->altezzaTesto = vecchio->altezza * 0.635;
    if (!vecchio->nomeFont.IsEmpty()) nuovo->nomeFont = vecchio->nomeFont;
    // The simple text keeps its descent below the base line in the geometry's z1.
    nuovo->ImpostaInserimento(vecchio->geometria.xc, vecchio->geometria.yc + vecchio->geometria.z1);
    nuovo->allineamento = 7;
    nuovo->colore = vecchio->colore;
    nuovo->numeroLivello = vecchio->numeroLivello;
    nuovo->Ricalcola();
    if (nuovo->Tipo() == 0) return nullptr;
    CQuadrotto area = vecchio->Estensione();
    CTestoDWG* t = nuovo.release();
    // The new text goes in first: a refused one leaves the old text where it was.
    if (!d.AggiungiEnteNelSuoLivello(t)) return nullptr;
    area.Unisci(t->Estensione());
    d.EliminaEnte(vecchio);
    d.UpdateAllViews(nullptr, 1, area);
    return t;
}

int TestoInEnti(CVantrelDoc& d, CEnte* testo, bool soloSelezionati, bool aggiorna)
{
    std::vector<CTestoDWG*> testi;
    if (testo) {
        if (auto* t = dynamic_cast<CTestoDWG*>(testo); t && !t->Cancellato()) testi.push_back(t);
    } else {
        // Gathered first: the conversion adds to the layers being walked.
        for (CEnte* e = d.EnteSelezionato(true, ENTE_TESTODWG, soloSelezionati, -1); e;
             e = d.EnteSelezionato(false, ENTE_TESTODWG, soloSelezionati, -1))
            if (auto* t = dynamic_cast<CTestoDWG*>(e)) testi.push_back(t);
    }
    CQuadrotto area;
    int conta = 0;
    for (CTestoDWG* t : testi)
        if (ConvertiTestoInEnti(d, t, area)) ++conta;
    d.AggiornaSelezione(false);
    if (aggiorna && conta > 0) d.UpdateAllViews(nullptr, 1, area);
    return conta;
}

void RegistraOperazioniTesti()
{
    ServiziCatalogo& s = OperazioniCatalogo();
    s.nuovoTestoDWG = [](CPuntoXYZ a, CPuntoXYZ b) -> CEnte* { return new CTestoDWG(a, b); };
    s.dialogoTestoDWG = DialogoTestoFormattato;
    s.aggiornaTesto = [](CVantrelDoc* d, CEnte* e) { return d ? AggiornaTesto(*d, e) : nullptr; };
    s.testoInEnti = [](CVantrelDoc* d, CEnte* e, bool solo, bool aggiorna) {
        return d ? TestoInEnti(*d, e, solo, aggiorna) : 0;
    };
}
