// The cut of the drawing's cutting groups animated on a view.
#include "construction/SimulazioneTaglio.h"

#include <memory>

#include "document/ChiaviOpzioni.h"
#include "document/CVantrelDoc.h"
#include "geometry/ProfiloApplicazione.h"
#include "integration/Traduzione.h"
#include "platform/gdi/CDC.h"
#include "platform/ui/CView.h"
#include "profiles/CProfilo.h"

namespace {

int IndiceColoreSimulazione(const ChiaveIntera& k) { return LeggiProfiloIntero(k.sezione, k.chiave, k.assente); }

// Kept as it is, kept reversed, or dropped, by the colour classes of its first and last members.
enum class ClasseSimulazione { Tieni, Inverti, Scarta };

ClasseSimulazione ClassificaSimulazione(CProfilo& p)
{
    if (p.GetSize() == 0) return ClasseSimulazione::Scarta;
    const int entrata = IndiceColoreSimulazione(ChiaviOpzioni::ColoreEntrata);
    const int uscita = IndiceColoreSimulazione(ChiaviOpzioni::ColoreUscita);
    const int rapidi = IndiceColoreSimulazione(ChiaviOpzioni::ColoreRapidi);
    const int marcatura = IndiceColoreSimulazione(ChiaviOpzioni::ColoreMarcatura);
    CEnte* primo = p.PrimoEnte();
    CEnte* ultimo = p.UltimoEnte();
    const int f = IndiceColore16(primo->colore), l = IndiceColore16(ultimo->colore);
    int valore = 0;
    if (f == entrata && l == uscita) return ClasseSimulazione::Tieni;
    if (primo->LeggiAttributoIntero(-15, valore) >= 0) return ClasseSimulazione::Tieni;
    if (f == rapidi || f == marcatura) return ClasseSimulazione::Tieni;
    if (f == uscita && l == entrata) return ClasseSimulazione::Inverti;
    return ClasseSimulazione::Scarta;
}

} // namespace

void ProfiliSimulazione(CVantrelDoc& doc, std::vector<ProfiloSimulato>& lista)
{
    CArray<CProfilo*, CProfilo*> profili;
    // The lead-in layer's entities, blocks aside, as one profile first.
    if (CLivello* attacchi = doc.livelloAttacchi) {
        auto p = std::make_unique<CProfilo>();
        for (INT_PTR i = 0; i < attacchi->enti.GetSize(); ++i) {
            CEnte* e = attacchi->enti[i];
            if (!e->Cancellato() && e->Tipo() != ENTE_BLOCCO) p->Add(e);
        }
        if (p->GetSize() > 0) {
            p->Ricalcola(0.001);
            profili.Add(p.release());
        }
    }
    for (INT_PTR l = 0; l < doc.livelli.GetSize(); ++l) {
        CLivello* livello = doc.livelli[l];
        if (livello->Selezionabile(nullptr) && livello->numero >= 0 && livello->enti.GetSize() > 0)
            doc.OrdinaProfili(profili, false, livello, nullptr, true);
    }
    for (INT_PTR k = 0; k < profili.GetSize(); ++k) {
        std::unique_ptr<CProfilo> p(profili[k]);
        ProfiloSimulato s;
        switch (ClassificaSimulazione(*p)) {
        case ClasseSimulazione::Tieni: s.profilo = std::move(p); break;
        case ClasseSimulazione::Inverti:
            // Reversed on a copy: simulating leaves the drawing's directions alone.
            s.profilo.reset(p->Clona());
            if (!s.profilo) continue;
            s.copia = true;
            s.profilo->Inverti(false);
            break;
        case ClasseSimulazione::Scarta: continue;
        }
        lista.push_back(std::move(s));
    }
}

void CVantrelDoc::Simulazione(CView* vista)
{
    auto* trasformata = dynamic_cast<IVistaConScala*>(vista);
    if (!vista || !trasformata) return;
    CString aiuto;
    aiuto.Format("ESC %s SPACE %s", static_cast<const char*>(TraduciTesto("Interrompe la simulazione")),
                 static_cast<const char*>(TraduciTesto("Avvia-Ferma simulazione")));
    MostraStato(aiuto);
    CClientDC dc(vista);
    vista->OnPrepareDC(&dc);
    std::vector<ProfiloSimulato> lista;
    ProfiliSimulazione(*this, lista);
    if (!lista.empty()) {
        CScala scala = trasformata->ScalaVista();
        for (ProfiloSimulato& s : lista) {
            s.profilo->QuotaZ = spessoreMateriale;
            if (s.profilo->SimulaLavorazione(&dc, scala, 0, true)) break;
        }
        UpdateAllViews(nullptr, 0);
    }
    MostraStato("");
}
