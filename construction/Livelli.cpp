// Choosing layers, a layer's line settings in the profile, positions in the display extents,
// the work fields, and removing short entities and "Min" markers.
#include <algorithm>
#include <cmath>

#include "blocks/CBlocco.h"
#include "document/CVantrelDoc.h"
#include "document/DialogoIngombri.h"
#include "document/EntiComposti.h"
#include "construction/DatiLastra.h"
#include "integration/Traduzione.h"
#include "platform/core/Hooks.h"
#include "platform/registry/ProfiloApplicazione.h"

int CVantrelDoc::NumeroLivelloCorrente() const { return livelloCorrente ? livelloCorrente->numero : 0; }

bool CVantrelDoc::ImpostaLivelloCorrente(int numero)
{
    for (INT_PTR i = 0; i < livelli.GetSize(); ++i)
        if (livelli[i]->numero == numero && livelli[i]->Selezionabile(nullptr)) {
            livelloCorrente = livelli[i];
            if (EntiComposti().riempiComboLivelli) EntiComposti().riempiComboLivelli(this);
            return true;
        }
    return false;
}

CLivello* CVantrelDoc::LeggiStileLivelloLastra(const char* sezione, int numero)
{
    CLivello* l = TrovaLivello(numero);
    if (!l) return nullptr;
    const CString nomeSezione = sezione ? sezione : "";
    if (nomeSezione == "TaglioLastra") l->colore = numero == 0 ? 0xFFFF : (numero == 1 ? 255 : l->colore);
    CProfiloApplicazione* profilo = ProfiloApplicazione();
    if (!profilo) return l;
    CString chiave;
    chiave.Format("LayerCol%i", numero);
    l->colore = static_cast<COLORREF>(profilo->GetProfileInt(nomeSezione, chiave, static_cast<int>(l->colore)));
    chiave.Format("LayerWidth%i", numero);
    l->spessore = static_cast<int>(profilo->GetProfileInt(nomeSezione, chiave, l->spessore));
    chiave.Format("LayerStyle%i", numero);
    l->stile = static_cast<int>(profilo->GetProfileInt(nomeSezione, chiave, l->stile));
    return l;
}

double CVantrelDoc::FrazioneX(double x) const
{
    const CQuadrotto& q = ingombroVisualizzazione;
    if (q.Vuoto() || !(q.xmax > q.xmin)) return 0;
    return std::clamp((x - q.xmin) / (q.xmax - q.xmin) * 2 - 1, -1.0, 1.0);
}

double CVantrelDoc::FrazioneY(double y) const
{
    const CQuadrotto& q = ingombroVisualizzazione;
    if (q.Vuoto() || !(q.ymax > q.ymin)) return 0;
    return std::clamp((q.ymax - y) / (q.ymax - q.ymin) * 2 - 1, -1.0, 1.0);
}

bool CVantrelDoc::RettangoloLastra(CQuadrotto& rettangolo) const
{
    if (ingombroCorrente < 0 || ingombroCorrente >= ingombri.GetSize()) return false;
    rettangolo = ingombri[ingombroCorrente].rettangolo;
    return true;
}

bool CVantrelDoc::EliminaIngombroCorrente()
{
    if (ingombri.GetSize() == 0 || ingombroCorrente < 0 || ingombroCorrente >= ingombri.GetSize()) return false;
    if (AfxMessageBox(TraduciTesto("Conferma cancellazione"), MB_YESNO | MB_ICONQUESTION) != IDYES) return false;
    ingombri.RemoveAt(ingombroCorrente);
    if (ingombroCorrente == ingombri.GetSize()) --ingombroCorrente;
    UpdateAllViews(nullptr, 0);
    if (AgganciIngombri::riempiComboIngombri) AgganciIngombri::riempiComboIngombri(*this);
    return true;
}

int CVantrelDoc::EliminaCorti(double minimo)
{
    int tolti = 0;
    for (INT_PTR l = 0; l < livelli.GetSize(); ++l) {
        CLivello* livello = livelli[l];
        if (livello->numero < 0 || !livello->Selezionabile(livelloCorrente)) continue;
        for (INT_PTR i = 0; i < livello->enti.GetSize(); ++i) {
            CEnte* e = livello->enti[i];
            if (e->Cancellato() || !(std::fabs(e->geometria.lunghezza) < minimo)) continue;
            EliminaEnte(e);
            ++tolti;
        }
    }
    return tolti;
}

void CVantrelDoc::EliminaMarcatoriMin(bool passoProprio)
{
    const bool apri = passoProprio && !annulla.IsOpen() && annulla.New(this, nullptr);
    const bool tutto = modoFullEdit == 1;
    for (INT_PTR l = 0; l < livelli.GetSize(); ++l) {
        CLivello* livello = livelli[l];
        if (livello->numero != 0) continue;
        for (INT_PTR i = 0; i < livello->enti.GetSize(); ++i) {
            CEnte* e = livello->enti[i];
            if (e->Cancellato()) continue;
            auto* b = dynamic_cast<CBlocco*>(e);
            if (!tutto && (!b || b->nome != "Min" || b->colore != 0xFFFF)) continue;
            EliminaEnte(e);
        }
    }
    if (apri) annulla.Close();
    UpdateAllViews(nullptr, 0);
}

std::function<void(const DatiLastraGestionale&)>& InvioDatiLastra()
{
    static std::function<void(const DatiLastraGestionale&)> invio;
    return invio;
}

void CVantrelDoc::ComunicaDatiLastra()
{
    DatiLastraGestionale d;
    d.ordine = percorsoGestionale;
    d.spessore = spessoreMateriale;
    const CIngombro* esterno = nullptr;
    const CIngombro* interno = nullptr;
    for (INT_PTR i = 0; i < ingombri.GetSize(); ++i) {
        if (!esterno && ingombri[i].nome == "Max") esterno = &ingombri[i];
        if (!interno && ingombri[i].nome == "Min") interno = &ingombri[i];
    }
    const CQuadrotto fuori = esterno ? esterno->rettangolo : ingombroVisualizzazione;
    d.larghezzaEsterna = fuori.Larghezza();
    d.altezzaEsterna = fuori.Altezza();
    if (interno) {
        d.larghezzaInterna = interno->rettangolo.Larghezza();
        d.altezzaInterna = interno->rettangolo.Altezza();
    }
    // The piece blocks of layer 0 carry the areas measured when they were made.
    bool areaFuori = false, areaDentro = false;
    for (INT_PTR l = 0; l < livelli.GetSize() && !(areaFuori && areaDentro); ++l) {
        if (livelli[l]->numero != 0) continue;
        for (INT_PTR i = 0; i < livelli[l]->enti.GetSize() && !(areaFuori && areaDentro); ++i) {
            auto* b = dynamic_cast<CBlocco*>(livelli[l]->enti[i]);
            if (!b || b->Cancellato() || !b->Pezzo()) continue;
            if (b->nome.IsEmpty() || b->nome == "Max") {
                d.areaEsterna = b->enti.Area;
                areaFuori = true;
            } else if (b->nome == "Min") {
                d.areaInterna = b->enti.Area;
                const CQuadrotto q = b->Estensione();
                d.larghezzaInterna = q.Larghezza();
                d.altezzaInterna = q.Altezza();
                areaDentro = true;
            }
        }
    }
    if (!areaFuori) d.areaEsterna = d.larghezzaEsterna * d.altezzaEsterna;
    if (!areaDentro) d.areaInterna = d.larghezzaInterna * d.altezzaInterna;
    if (InvioDatiLastra()) InvioDatiLastra()(d);
}

bool CVantrelDoc::HaEntiDaLivello(int n)
{
    for (CEnte* e = EnteSelezionato(true, 0xFFF, false, -1); e; e = EnteSelezionato(false, 0, false, 0))
        if (!e->Cancellato() && e->numeroLivello >= n) return true;
    return false;
}

void CVantrelDoc::RettangoliLastra(CQuadrotto& esterno, CQuadrotto& interno, double& spessore)
{
    const CIngombro* fuori = nullptr;
    const CIngombro* dentro = nullptr;
    for (INT_PTR i = 0; i < ingombri.GetSize(); ++i) {
        if (!fuori && ingombri[i].nome == "Max") fuori = &ingombri[i];
        if (!dentro && ingombri[i].nome == "Min") dentro = &ingombri[i];
    }
    if (fuori) {
        esterno = fuori->rettangolo;
    } else {
        esterno = IngombroTotale(false);
        if (sfondo.HaImmagine()) esterno.Unisci(sfondo.Rettangolo());
    }
    interno = dentro ? dentro->rettangolo : esterno;
    spessore = spessoreMateriale;
}
