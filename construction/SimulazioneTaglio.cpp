// The cut of the drawing's cutting groups animated on a view.
#include "construction/SimulazioneTaglio.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "document/ChiaviOpzioni.h"
#include "document/CVantrelDoc.h"
#include "geometry/ProfiloApplicazione.h"
#include "integration/Traduzione.h"
#include "platform/gdi/CDC.h"
#include "platform/registry/ProfiloApplicazione.h"
#include "platform/ui/CView.h"
#include "profiles/CProfilo.h"
#include "profiles/Simulazione.h"
#include "profiles/edit/CatenaProfili.h"
#include "profiles/edit/IndiceSpaziale.h"

namespace {

// The simulation speed the user chose (0: none yet), and the tool positions of a whole drawing
// before that.
constexpr struct
{
    const char* sezione;
    const char* chiave;
} CHIAVE_VELOCITA{"Simulazione", "Velocita"};
constexpr long long PASSI_SIMULAZIONE_AUTOMATICA = 1000;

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
    // What the cutting program cuts, as it cuts it, where the cutting programs are built in.
    if (CVantrelDoc::profiliProgramma) {
        const INT_PTR primi = profili.GetSize();
        CVantrelDoc::profiliProgramma(doc, std::fabs(DistanzaMinimaMotore()), profili);
        for (INT_PTR k = 0; k < profili.GetSize(); ++k) {
            ProfiloSimulato s;
            s.profilo.reset(profili[k]);
            s.copia = k >= primi;
            if (s.copia || ClassificaSimulazione(*s.profilo) == ClasseSimulazione::Tieni) lista.push_back(std::move(s));
        }
        return;
    }
    // Chains whose members had to be turned round, held on copies that own their members.
    std::unordered_set<CProfilo*> copie;
    std::vector<CEnte*> marcati;
    for (INT_PTR l = 0; l < doc.livelli.GetSize(); ++l) {
        CLivello* livello = doc.livelli[l];
        if (!livello->Selezionabile(nullptr) || livello->numero < 0 || livello->enti.GetSize() == 0) continue;
        // Each cut is chained from the lead-in its command placed, as the cutting program takes it:
        // from any other member the chain may turn, where lead-in, contour and lead-out meet, from
        // the lead-in straight into the lead-out and leave the contour out.
        const double tolleranza = std::fabs(DistanzaMinimaMotore());
        // The lead-ins in cutting order: first those no rapid arrives at, whose chains run on along
        // the rapids into the cuts that follow them.
        const int rapidi = IndiceColoreSimulazione(ChiaviOpzioni::ColoreRapidi);
        CGrigliaPunti arrivi(std::max(tolleranza * 4, 1e-3));
        std::vector<CPuntoXYZ> puntiArrivo;
        std::vector<CEnte*> entrate;
        // Where each entity starts: chaining turns members round, and the drawing must not change.
        std::unordered_map<CEnte*, CPuntoXYZ> partenze;
        for (INT_PTR k = 0; k < livello->enti.GetSize(); ++k) {
            CEnte* e = livello->enti[k];
            int valore = 0;
            if (e->Cancellato() || !(e->Tipo() & (ENTE_SEGMENTO | ENTE_ARCO))) continue;
            CPuntoXYZ fine, inizio;
            if (e->PuntoIniziale(inizio)) partenze[e] = inizio;
            if (IndiceColore16(e->colore) == rapidi && e->PuntoFinale(fine)) {
                arrivi.Aggiungi(fine.x, fine.y, static_cast<int>(puntiArrivo.size()));
                puntiArrivo.push_back(fine);
            }
            if (e->LeggiAttributoIntero(-15, valore) >= 0) entrate.push_back(e);
        }
        auto raggiunta = [&](CEnte* e) {
            CPuntoXYZ inizio;
            bool si = false;
            if (e->PuntoIniziale(inizio))
                arrivi.Cerca(inizio.x, inizio.y, tolleranza, [&](int id) {
                    si = si || Distanza3D(puntiArrivo[static_cast<size_t>(id)], inizio) < tolleranza;
                });
            return si;
        };
        std::stable_partition(entrate.begin(), entrate.end(), [&](CEnte* e) { return !raggiunta(e); });
        for (CEnte* e : entrate) {
            if (e->marca != 0) continue; // in an earlier chain
            auto p = std::make_unique<CProfilo>();
            if (!doc.CostruisciProfilo(e, nullptr, nullptr, *p, tolleranza, livello->numero, false, false, 0, false,
                                       true) ||
                p->GetSize() == 0)
                continue;
            p->MarcaEnti(1);
            for (INT_PTR m = 0; m < p->GetSize(); ++m) marcati.push_back(p->GetAt(m));
            std::vector<CEnte*> girati;
            for (INT_PTR m = 0; m < p->GetSize(); ++m) {
                CEnte* membro = p->GetAt(m);
                CPuntoXYZ ora;
                const auto it = partenze.find(membro);
                if (it != partenze.end() && membro->PuntoIniziale(ora) && Distanza3D(ora, it->second) > tolleranza)
                    girati.push_back(membro);
            }
            if (!girati.empty()) {
                // The chain's directions on a copy; the drawing's own come back.
                CProfilo* copia = p->Clona();
                for (CEnte* g : girati) g->Inverti();
                if (!copia) continue;
                copie.insert(copia);
                profili.Add(copia);
                continue;
            }
            profili.Add(p.release());
        }
        const INT_PTR altri = profili.GetSize();
        doc.OrdinaProfili(profili, false, livello, nullptr, true);
        for (INT_PTR k = altri; k < profili.GetSize(); ++k) profili[k]->MarcaEnti(0);
        for (CEnte* e : marcati) e->marca = 0;
        marcati.clear();
    }
    for (INT_PTR k = 0; k < profili.GetSize(); ++k) {
        ProfiloSimulato s;
        s.profilo.reset(profili[k]);
        s.copia = copie.count(profili[k]) != 0;
        switch (ClassificaSimulazione(*s.profilo)) {
        case ClasseSimulazione::Tieni: break;
        case ClasseSimulazione::Inverti: {
            // Reversed on a copy: simulating leaves the drawing's directions alone.
            CProfilo* rovescio = s.profilo->Clona();
            if (!rovescio) continue;
            if (s.copia) s.profilo->EliminaEnti();
            s.profilo.reset(rovescio);
            s.copia = true;
            s.profilo->Inverti(false);
            break;
        }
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
    aiuto.Format("ESC %s SPACE %s +/- %s", static_cast<const char*>(TraduciTesto("Interrompe la simulazione")),
                 static_cast<const char*>(TraduciTesto("Avvia-Ferma simulazione")),
                 static_cast<const char*>(TraduciTesto("Velocit{a}")));
    MostraStato(aiuto);
    CClientDC dc(vista);
    vista->OnPrepareDC(&dc);
    std::vector<ProfiloSimulato> lista;
    ProfiliSimulazione(*this, lista);
    if (!lista.empty()) {
        // The speed the user chose with + and - is kept; until then a whole drawing runs in about
        // PASSI_SIMULAZIONE_AUTOMATICA tool positions, whatever its size.
        const int scelta = LeggiProfiloIntero(CHIAVE_VELOCITA.sezione, CHIAVE_VELOCITA.chiave, 0);
        long long passi = 0;
        for (ProfiloSimulato& s : lista) {
            const double passo = PassoBaseSimulazione(s.profilo->Ingombro, 0);
            for (INT_PTR m = 0; m < s.profilo->GetSize(); ++m)
                passi += PassiMembro(s.profilo->GetAt(m)->geometria.lunghezza, passo, 0);
        }
        const int velocita = scelta > 0 ? scelta
                                        : static_cast<int>((passi + PASSI_SIMULAZIONE_AUTOMATICA - 1) /
                                                           PASSI_SIMULAZIONE_AUTOMATICA);
        ImpostaVelocitaSimulazione(velocita);
        const int data = VelocitaSimulazione();
        CScala scala = trasformata->ScalaVista();
        for (ProfiloSimulato& s : lista) {
            s.profilo->QuotaZ = spessoreMateriale;
            if (s.profilo->SimulaLavorazione(&dc, scala, 0, true)) break;
        }
        if (VelocitaSimulazione() != data)
            if (CProfiloApplicazione* p = ProfiloApplicazione())
                p->WriteProfileInt(CHIAVE_VELOCITA.sezione, CHIAVE_VELOCITA.chiave, VelocitaSimulazione());
        UpdateAllViews(nullptr, 0);
    }
    MostraStato("");
}
