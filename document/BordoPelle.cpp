// The leather-hide operations on the document: the border strip along a hide outline and the
// symmetry group. The block and profile work is done by the blocks through EntiComposti().
#include <cstdlib>
#include <vector>

#include "document/CVantrelDoc.h"
#include "document/EntiComposti.h"
#include "platform/ui/CWinApp.h"

namespace {

// Layers with a fixed role in the hide tools.
constexpr int LIVELLO_BORDO_PELLE = 5;
constexpr int LIVELLO_SIMMETRIE = 98;
// Hide-object attributes of the blocks made here.
constexpr int ATTRIBUTO_OGGETTO_PELLE = -21;
constexpr int ATTRIBUTO_LIVELLO_PELLE = -22;

constexpr const char* SEZIONE_TOLLERANZE_PELLE = "Saberline2";

} // namespace

const CVantrelDoc::TolleranzaPelle* CVantrelDoc::TolleranzePelle()
{
    static const TolleranzaPelle tabella[NUMERO_TOLLERANZE_PELLE] = {
        {"TollEdge", 10, &CVantrelDoc::TollEdge, false},
        {"TollLinkPelle", 2, &CVantrelDoc::TollLinkPelle, false},
        {"TollLinkGlifo", 10, &CVantrelDoc::TollLinkGlifo, false},
        {"TollOnEdge", 20, &CVantrelDoc::TollOnEdge, false},
        {"TollCloseOnEdge", 20, &CVantrelDoc::TollCloseOnEdge, false},
        {"HideMinArea", 250, &CVantrelDoc::HideMinArea, false},
        {"HideMinSize", 50, &CVantrelDoc::HideMinSize, false},
        {"MinSignLength", 110, &CVantrelDoc::MinSignLength, false},
        {"MinBranchLength", 8, &CVantrelDoc::MinBranchLength, false},
        {"ClosedRatio", 20, &CVantrelDoc::ClosedRatio, false},
        {"EdgeFromHide", 10, &CVantrelDoc::EdgeFromHide, false},
        {"QualitaB", 1, &CVantrelDoc::QualitaB, true},
        {"QualitaC", 1, &CVantrelDoc::QualitaC, true},
        {"QualitaD", 1, &CVantrelDoc::QualitaD, true},
    };
    return tabella;
}

void CVantrelDoc::LeggiTolleranzePelle()
{
    const TolleranzaPelle* t = TolleranzePelle();
    for (int i = 0; i < NUMERO_TOLLERANZE_PELLE; ++i) this->*t[i].membro = t[i].predefinito;
    CWinApp* app = AfxGetApp();
    if (!app) return;
    for (int i = 0; i < NUMERO_TOLLERANZE_PELLE; ++i) {
        if (t[i].intero) {
            this->*t[i].membro = static_cast<int32_t>(app->GetProfileInt(SEZIONE_TOLLERANZE_PELLE, t[i].chiave, t[i].predefinito));
        } else {
            CString predefinito;
            predefinito.Format("%i", t[i].predefinito);
            // Text that does not start with a number reads as 0, as the program always did.
            this->*t[i].membro = std::atoi(app->GetProfileString(SEZIONE_TOLLERANZE_PELLE, t[i].chiave, predefinito));
        }
    }
}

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
