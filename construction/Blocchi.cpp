// Exploding blocks into the drawing.
#include "blocks/CBlocco.h"
#include "document/CVantrelDoc.h"

namespace {

// Replaces a block by copies of its members: EsplodiBlocco prepares an EsplosioneBlocco, Membri
// clones the members into the drawing, and the block is deleted last because the copies are made
// from it. EsplodiBlocchi runs this for one given block or for the blocks it walks through. A
// caller may pass seguito, the address of an entity pointer it is following; ContieneSeguito finds
// the member that is or holds that entity, and the pointer moves to the copy, or becomes null when
// the drawing refuses the copy.
bool ContieneSeguito(CEnte* e, const CEnte* cercato)
{
    if (e == cercato) return true;
    auto* b = dynamic_cast<CBlocco*>(e);
    if (!b) return false;
    for (INT_PTR i = 0; i < b->enti.GetSize(); ++i)
        if (ContieneSeguito(b->enti[i], cercato)) return true;
    return false;
}

struct EsplosioneBlocco
{
    CVantrelDoc& doc;
    bool ricorsivo;
    bool seleziona;
    CEnte** seguito;
    int numeroLivelloBlocco = 0;
    int annidati = 0;
    CString nomeBlocco;

    // The members of b copied out; origine goes into every copy's attribute -3.
    void Membri(CBlocco* b, const CString& origine)
    {
        for (INT_PTR i = 0; i < b->enti.GetSize(); ++i) {
            CEnte* membro = b->enti[i];
            if (!membro) continue;
            auto* annidato = dynamic_cast<CBlocco*>(membro);
            if (ricorsivo && annidato) {
                // The nested block's members, never the member itself, leave the block.
                Membri(annidato, origine);
                continue;
            }
            CEnte* copia = membro->Clona();
            if (!copia) continue;
            copia->proprietario = nullptr;
            copia->marca = 0;
            copia->ImpostaAttributoStringa(-3, origine);
            if (seguito && *seguito && ContieneSeguito(membro, *seguito)) *seguito = copia;
            if (auto* bloccoCopia = dynamic_cast<CBlocco*>(copia)) {
                bloccoCopia->annidato = false;
                // Copies of named nested blocks are renamed after the exploded one: from "A" the
                // first two become "A.1" and "A.2". Unnamed ones stay unnamed.
                if (!bloccoCopia->nome.IsEmpty()) bloccoCopia->nome.Format("%s.%i", static_cast<const char*>(nomeBlocco), ++annidati);
                bloccoCopia->Ricalcola();
            }
            // Remembered before the number is overwritten, since the highlighting below must still
            // tell these copies apart and leave them unselected.
            const bool dalLivelloBlocchi = copia->numeroLivello == LIVELLO_BLOCCHI;
            if (dalLivelloBlocchi) copia->numeroLivello = numeroLivelloBlocco;
            copia->Evidenzia(false);
            if (!doc.AggiungiEnteNelSuoLivello(copia)) {
                if (seguito && *seguito == copia) *seguito = nullptr;
                continue;
            }
            if (seleziona && !dalLivelloBlocchi) copia->Evidenzia(true);
        }
    }
};

} // namespace

bool CVantrelDoc::EsplodiBlocco(CEnte* ente, bool ricorsivo, bool seleziona, CEnte** seguito)
{
    if (!ente) return false;
    ente->Evidenzia(false);
    auto* blocco = dynamic_cast<CBlocco*>(ente);
    if (!blocco || blocco->Cancellato()) return false;
    CLivello* correntePrima = livelloCorrente;
    // The block's own layer is made current while the copies are added; the previous one is put
    // back afterwards. If the layer is not found, the current one stays.
    if (CLivello* suo = TrovaLivello(blocco->numeroLivello)) livelloCorrente = suo;
    EsplosioneBlocco esplosione{*this, ricorsivo, seleziona, seguito};
    esplosione.numeroLivelloBlocco = blocco->numeroLivello;
    esplosione.nomeBlocco = blocco->nome;
    CString origine;
    // An origin already recorded on the block wins over its name, so it survives repeated
    // explosions.
    if (blocco->LeggiAttributoStringa(-3, origine) < 0 || origine.IsEmpty()) origine = blocco->nome;
    esplosione.Membri(blocco, origine);
    livelloCorrente = correntePrima;
    EliminaEnte(blocco);
    return true;
}

int CVantrelDoc::EsplodiBlocchi(CEnte* blocco, bool soloSelezionati, bool aggiorna, bool ricorsivo)
{
    int esplosi = 0;
    if (blocco) {
        esplosi = EsplodiBlocco(blocco, false, true, nullptr) ? 1 : 0;
    } else {
        for (CEnte* e = EnteSelezionato(true, ENTE_BLOCCO, soloSelezionati, -1); e;
             e = EnteSelezionato(false, 0, false, 0))
            if (EsplodiBlocco(e, ricorsivo, true, nullptr)) ++esplosi;
    }
    AggiornaSelezione(false);
    if (aggiorna) UpdateAllViews(nullptr, 2);
    return esplosi;
}
