// The leather-hide operations on the document: the border strip along a hide outline and the
// symmetry group. The block and profile work is done by the blocks through EntiComposti().
#include <vector>

#include "document/CVantrelDoc.h"
#include "document/EntiComposti.h"

namespace {

// Layers with a fixed role in the hide tools.
constexpr int LIVELLO_BORDO_PELLE = 5;
constexpr int LIVELLO_SIMMETRIE = 98;
// Hide-object attributes of the blocks made here.
constexpr int ATTRIBUTO_OGGETTO_PELLE = -21;
constexpr int ATTRIBUTO_LIVELLO_PELLE = -22;

} // namespace

void CVantrelDoc::CreaBordoPelle(CEnte* pelle, CPuntoXYZ& a, CPuntoXYZ& b)
{
    const auto& crea = EntiComposti().creaBordoPelle;
    if (!pelle || !crea) return;
    CEnte* bordo = crea(pelle, a, b, EdgeFromHide);
    if (!bordo) return;
    // Without layer 5 the block is dropped by the add.
    if (!AggiungiEnteAlNumero(bordo, LIVELLO_BORDO_PELLE, false)) return;
    bordo->ImpostaAttributoIntero(ATTRIBUTO_OGGETTO_PELLE, 0);
    bordo->ImpostaAttributoIntero(ATTRIBUTO_LIVELLO_PELLE, LIVELLO_BORDO_PELLE);
    CQuadrotto area = bordo->Estensione();
    UpdateAllViews(nullptr, 1, area);
}

void CVantrelDoc::RaggruppaInBlocco(const CArrayEnti& enti)
{
    const auto& crea = EntiComposti().creaBlocco;
    if (enti.GetSize() < 2 || !crea) return;
    std::vector<CEnte*> copie;
    copie.reserve(static_cast<size_t>(enti.GetSize()));
    for (INT_PTR i = 0; i < enti.GetSize(); ++i)
        if (CEnte* e = enti[i]) {
            if (CEnte* copia = e->Clona()) copie.push_back(copia);
        }
    CEnte* gruppo = crea(copie, true);
    if (!gruppo) {
        for (CEnte* c : copie) delete c;
        return;
    }
    gruppo->ImpostaAttributoIntero(ATTRIBUTO_OGGETTO_PELLE, 0);
    gruppo->ImpostaAttributoIntero(ATTRIBUTO_LIVELLO_PELLE, LIVELLO_SIMMETRIE);
    annulla.New(this, nullptr);
    if (AggiungiEnteAlNumero(gruppo, LIVELLO_SIMMETRIE, false)) UpdateAllViews(nullptr, 0, gruppo);
    annulla.Close();
}
