// Reading and trimming the cutting sequence on the lead-in layer.
#include <cmath>
#include <memory>

#include "document/CVantrelDoc.h"
#include "entities/CPunto.h"
#include "entities/CSegmento.h"
#include "geometry/ProfiloApplicazione.h"
#include "profiles/CProfilo.h"

namespace {

constexpr int TIPI_LAVORAZIONE = ENTE_PUNTO | ENTE_SEGMENTO | ENTE_ARCO | ENTE_CERCHIO;

int IndiceRapidi()
{
    const int i = LeggiProfiloIntero("Attacchi", "iColoreRapidi", 1);
    return i >= 0 && i < 16 ? i : 1;
}

} // namespace

int CVantrelDoc::TrovaLavorazione(CPuntoXYZ punto, CEnte** entrata, CProfilo& profilo, bool tieniAttacchi)
{
    if (!livelloAttacchi) return 0;
    CArrayEnti& enti = livelloAttacchi->enti;
    CPunto riferimento(punto.x, punto.y);
    INT_PTR vicino = -1;
    double migliore = 0;
    for (INT_PTR i = 0; i < enti.GetSize(); ++i) {
        CEnte* e = enti[i];
        if (e->Cancellato() || !(e->Tipo() & TIPI_LAVORAZIONE)) continue;
        const double d = std::fabs(e->DistanzaDaEnte(&riferimento));
        if (vicino < 0 || d < migliore) {
            vicino = i;
            migliore = d;
        }
    }
    if (vicino < 0) return 0;
    INT_PTR primo = -1;
    int quanteEntrata = 0;
    for (INT_PTR i = vicino; i >= 0 && primo < 0; --i)
        if (!enti[i]->Cancellato() && enti[i]->LeggiAttributoIntero(-15, quanteEntrata) >= 0) primo = i;
    if (primo < 0) return 0;
    if (entrata) *entrata = enti[primo];
    int quanteUscita = -1;
    for (INT_PTR i = primo; i < enti.GetSize() && quanteUscita < 0; ++i) {
        CEnte* e = enti[i];
        if (e->Cancellato() || !(e->Tipo() & TIPI_LAVORAZIONE)) continue;
        profilo.Add(e);
        int valore = 0;
        if (e->LeggiAttributoIntero(-16, valore) >= 0) quanteUscita = valore;
    }
    if (quanteUscita < 0) {
        profilo.RemoveAll();
        return 0;
    }
    if (!tieniAttacchi) {
        // Counts read from the file never take away more members than the cut has.
        for (int k = 0; k < quanteUscita && profilo.GetSize() > 0; ++k) profilo.RemoveAt(profilo.GetSize() - 1);
        for (int k = 0; k < quanteEntrata && profilo.GetSize() > 0; ++k) profilo.RemoveAt(0);
    }
    profilo.Ricalcola(0.001);
    return static_cast<int>(profilo.GetSize());
}

int CVantrelDoc::AnnullaAttacchi(bool elimina)
{
    if (!livelloAttacchi) return 0;
    CArrayEnti& enti = livelloAttacchi->enti;
    const int rapidi = IndiceRapidi();
    int tagli = 0;
    INT_PTR ultimo = -1;
    for (INT_PTR i = 0; i < enti.GetSize(); ++i) {
        CEnte* e = enti[i];
        if (e->Cancellato()) continue;
        int valore = 0;
        if (e->LeggiAttributoIntero(-15, valore) >= 0) {
            ++tagli;
            ultimo = i;
        } else if (IndiceColore16(e->colore) == rapidi) {
            ultimo = i;
        }
    }
    if (ultimo < 0 || !elimina) return tagli;
    const bool apri = !annulla.IsOpen() && annulla.New(this, nullptr);
    CQuadrotto area;
    bool primo = true;
    for (INT_PTR i = ultimo; i < enti.GetSize(); ++i) {
        CEnte* e = enti[i];
        if (e->Cancellato()) continue;
        if (primo) area = e->Estensione();
        else area.Unisci(e->Estensione());
        primo = false;
        EliminaEnte(e);
    }
    if (apri) annulla.Close();
    UpdateAllViews(nullptr, 1, area);
    return tagli;
}

bool CVantrelDoc::CreaAttaccoSuMembro(CProfilo*, CEnte*, CPuntoXYZ, int, int) { return false; }

int CVantrelDoc::AnnullaLavorazioni(int, int) { return 0; }

bool CVantrelDoc::CreaRapido(CPuntoXYZ da, CPuntoXYZ a)
{
    auto s = std::make_unique<CSegmento>(da, a);
    if (s->Tipo() == 0) return false;
    CEnte* e = s.release();
    if (!AggiungiEnteAlNumero(e, LIVELLO_ATTACCHI, false)) return false;
    e->colore = TabellaColori16[IndiceRapidi()];
    e->spessore = 1;
    e->stile = 0;
    UpdateAllViews(nullptr, -1, e);
    return true;
}
