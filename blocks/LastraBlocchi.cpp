/*
 * Connects the slab operations to blocks: one registration fills shared hook tables with functions
 * that build blocks from loose entities, reach a block's profile, and export or import. The hooks
 * that take an entity test its type themselves, so a null or an entity of another kind gives null,
 * false or an empty text. The registration must run before the hooks are used.
 */
#include "blocks/LastraBlocchi.h"

#include <new>

#include "blocks/CBlocco.h"
#include "document/CVantrelDoc.h"
#include "document/EntiComposti.h"
#include "profiles/CProfilo.h"
#include "profiles/slab/ServiziLastra.h"

namespace {

constexpr double TOLLERANZA_LASTRA_BLOCCO = 0.001;

CEnte* CreaBloccoNominatoLastra(const std::vector<CEnte*>& membri, const char* nome)
{
    auto* blocco = new (std::nothrow) CBlocco;
    if (!blocco) return nullptr;
    for (CEnte* e : membri) blocco->AggiungiEnte(e);
    blocco->Ricalcola();
    // Outlines read from files come in any order: the chain puts them end to end.
    blocco->enti.Concatena(nullptr, TOLLERANZA_LASTRA_BLOCCO);
    blocco->enti.Ricalcola(TOLLERANZA_LASTRA_BLOCCO);
    const CQuadrotto q = blocco->Estensione();
    // The insertion point is the centre of the extents, so it is set only after the outline has
    // been chained and recomputed: 0,0 to 100,50 gives 50,25.
    blocco->ImpostaInserimento(q.CentroX(), q.CentroY());
    blocco->nome = nome ? nome : "";
    return blocco;
}

CEnte* CreaPezzoIconaLastra(const std::vector<CEnte*>& membri, const char* nome, const char* sorgente, double distanza)
{
    auto* blocco = new (std::nothrow) CBlocco;
    if (!blocco) {
        // The members are freed even when the block cannot be made, so the caller must not use
        // them after a null result.
        for (CEnte* e : membri) delete e;
        return nullptr;
    }
    for (CEnte* e : membri) blocco->AggiungiEnte(e);
    blocco->nome = nome ? nome : "";
    if (sorgente && *sorgente) blocco->fileLibreria = sorgente;
    blocco->ImpostaInserimento(0, 0);
    blocco->Ricalcola();
    blocco->RicostruisciPezzo(distanza, nullptr, nullptr, true, false, 0.01, 0.001, true, 0);
    blocco->tipoBlocco = BLOCCO_PEZZO_QUANTITA;
    blocco->proprietario = blocco;
    return blocco;
}

} // namespace

void RegistraLastraBlocchi()
{
    ServiziLastra& s = Lastra();
    s.profiloPezzo = [](CEnte* e) -> CProfilo* {
        auto* b = dynamic_cast<CBlocco*>(e);
        // The profile lives inside the block, so the pointer is good only as long as the block is.
        return b && b->Pezzo() ? &b->enti : nullptr;
    };
    s.creaBloccoNominato = CreaBloccoNominatoLastra;
    s.profiloBlocco = [](CEnte* e) -> CProfilo* {
        auto* b = dynamic_cast<CBlocco*>(e);
        return b ? &b->enti : nullptr;
    };
    s.creaPezzoIcona = CreaPezzoIconaLastra;
    s.esportaDffBlocco = [](CEnte* e, const char* file) {
        auto* b = dynamic_cast<CBlocco*>(e);
        return b && b->EsportaDff(file) != 0;
    };
    s.sorgenteBlocco = [](const CEnte* e) {
        auto* b = dynamic_cast<const CBlocco*>(e);
        return b ? b->fileLibreria : CString();
    };
    EntiComposti().esportaDFF = EsportaLastraDFF;
    EntiComposti().importaLastra = [](CVantrelDoc* documento, const char* percorso) {
        return documento && documento->ImportaLastra(percorso, 0, 0);
    };
}
