/*
 * Installs three hooks in EntiComposti so that code elsewhere can build blocks, read their names
 * and build a border without naming CBlocco. RegistraBordoPelle must run before those hooks are
 * used. CreaBordo projects two points on a block's chain, offsets the run between them and hands
 * the result to CreaBlocco, which takes over the entities.
 */
#include "blocks/BordoPelle.h"

#include <memory>
#include <new>

#include "blocks/CBlocco.h"
#include "document/EntiComposti.h"
#include "entities/CSegmento.h"
#include "profiles/CProfilo.h"

namespace {

constexpr double TOLLERANZA_CATENA = 0.001;

// On null the members still belong to the caller, which is why CreaBordo deletes them itself.
CEnte* CreaBlocco(const std::vector<CEnte*>& membri, bool centra)
{
    auto* blocco = new (std::nothrow) CBlocco;
    if (!blocco) return nullptr;
    for (CEnte* e : membri) blocco->AggiungiEnte(e);
    blocco->Ricalcola();
    if (centra) {
        const CQuadrotto q = blocco->Estensione();
        blocco->ImpostaInserimento(q.CentroX(), q.CentroY());
    }
    return blocco;
}

CEnte* CreaBordo(CEnte* ente, CPuntoXYZ& a, CPuntoXYZ& b, double distanza)
{
    auto* pelle = dynamic_cast<CBlocco*>(ente);
    if (!pelle) return nullptr;
    CProfilo& catena = pelle->enti;
    catena.Ricalcola(TOLLERANZA_CATENA);
    const int n = static_cast<int>(catena.GetSize());
    const int i = catena.Proietta(&a, nullptr, nullptr);
    const int j = catena.Proietta(&b, nullptr, nullptr);
    // The first member is a member like the others; both points on one member leave no run.
    if (i < 0 || j < 0 || i >= n || j >= n || i == j) return nullptr;
    CPuntoXYZ fineI, inizioJ;
    if (!catena[i]->PuntoFinale(fineI) || !catena[j]->PuntoIniziale(inizioJ)) return nullptr;

    // Holds the hide's own members without owning them.
    CProfilo run;
    // Lets the run pass the end of the chain: with n 6, i 4 and j 1, fine is 7 and k takes 5 and
    // 6, which are members 5 and 0.
    const int fine = j < i ? j + n : j;
    for (int k = i + 1; k < fine; ++k) run.Add(catena[k % n]);
    auto chiusuraA = std::make_unique<CSegmento>(a, fineI);
    auto chiusuraB = std::make_unique<CSegmento>(inizioJ, b);
    run.InsertAt(0, chiusuraA.get());
    run.Add(chiusuraB.get());
    run.Ricalcola(TOLLERANZA_CATENA);

    const int segno = catena.Verso < 0 ? -1 : 1;
    std::unique_ptr<CProfilo> spostato(run.Offset(-(distanza * segno), 0, false, false, false));
    if (!spostato || spostato->GetSize() == 0) {
        if (spostato) spostato->EliminaEnti();
        return nullptr;
    }
    std::vector<CEnte*> membri;
    membri.reserve(static_cast<size_t>(spostato->GetSize()));
    for (INT_PTR k = 0; k < spostato->GetSize(); ++k)
        if (CEnte* e = spostato->GetAt(k)) membri.push_back(e);
    // Empties the array without deleting, because the entities now belong to membri.
    spostato->RemoveAll();
    CEnte* bordo = CreaBlocco(membri, false);
    if (!bordo)
        for (CEnte* e : membri) delete e;
    return bordo;
}

} // namespace

void RegistraBordoPelle()
{
    EntiComposti().creaBlocco = CreaBlocco;
    EntiComposti().creaBordoPelle = CreaBordo;
    EntiComposti().nomeBlocco = [](const CEnte* e) {
        const CBlocco* b = dynamic_cast<const CBlocco*>(e);
        return b ? b->nome : CString();
    };
}
