#include "blocks/LastraBlocchi.h"

#include <new>

#include "blocks/CBlocco.h"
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
    blocco->enti.Ricalcola(TOLLERANZA_LASTRA_BLOCCO);
    const CQuadrotto q = blocco->Estensione();
    blocco->ImpostaInserimento(q.CentroX(), q.CentroY());
    blocco->nome = nome ? nome : "";
    return blocco;
}

} // namespace

void RegistraLastraBlocchi()
{
    ServiziLastra& s = Lastra();
    s.profiloPezzo = [](CEnte* e) -> CProfilo* {
        auto* b = dynamic_cast<CBlocco*>(e);
        return b && b->Pezzo() ? &b->enti : nullptr;
    };
    s.creaBloccoNominato = CreaBloccoNominatoLastra;
}
