// The continuity check: the free ends of segments, arcs, curves and half-lines that meet no other
// end within the distance tolerance, paired through a grid of end points.
#include <algorithm>
#include <cmath>
#include <vector>

#include "commands/CGestoreComandi.h"
#include "commands/ServiziCornice.h"
#include "commands/VistaComandi.h"
#include "document/CVantrelDoc.h"
#include "entities/CSegmento.h"
#include "integration/ServiziSistema.h"
#include "platform/core/Hooks.h"
#include "platform/ui/ControlliComuni.h"
#include "profiles/edit/IndiceSpaziale.h"

namespace {

constexpr int KINDS_CONTINUITA = ENTE_SEGMENTO | ENTE_ARCO | ENTE_CURVA | ENTE_SEMIRETTA;

// One end gathered from the drawing. The entity is only borrowed from its layer. accoppiato is set
// on both ends of a pair, so an end where it is still false after the pairing loop counts as open.
struct Estremo
{
    CPuntoXYZ punto;
    CEnte* ente;
    bool accoppiato = false;
};

} // namespace

// Returns the open ends plus one for each closing segment put in lista, or 0 without a view or
// document. finestra and lista may be null: then the selectable layers are searched whole and no
// closing segments are made.
int CGestoreComandi::VerificaContinuita(CVistaComandi* vista, bool segnala, const CQuadrotto* finestra,
                                        CArray<CEnte*, CEnte*>* lista)
{
    CVantrelDoc* doc = vista ? vista->GetDocument() : nullptr;
    if (!doc) return 0;
    ImpostaCursoreAttesa(true);
    std::vector<Estremo> estremi;
    for (INT_PTR l = 0; l < doc->livelli.GetSize(); ++l) {
        CLivello* liv = doc->livelli[l];
        if (!liv->Selezionabile(doc->livelloCorrente)) continue;
        for (INT_PTR j = 0; j < liv->enti.GetSize(); ++j) {
            CEnte* e = liv->enti[j];
            if (e->Cancellato() || !(e->Tipo() & KINDS_CONTINUITA)) continue;
            if (finestra && !e->Estensione().Interseca(*finestra, 0.0002)) continue;
            CPuntoXYZ p;
            if (e->HaPuntoIniziale() && e->PuntoIniziale(p) && (!finestra || finestra->ContienePunto(p, 0)))
                estremi.push_back({p, e});
            if (e->HaPuntoFinale() && e->PuntoFinale(p) && (!finestra || finestra->ContienePunto(p, 0)))
                estremi.push_back({p, e});
        }
    }
    const int n = static_cast<int>(estremi.size());
    ServiziCornice& cornice = CorniceComandi();
    CProgressCtrl* barra = cornice.barraAvanzamento ? cornice.barraAvanzamento() : nullptr;
    if (barra) barra->SetRange32(0, n);
    // GetAsyncKeyState can also report a press made since the last call, so this call, its result
    // unused, clears an old Escape that would stop the pairing at once.
    GetAsyncKeyState(VK_ESCAPE);
    // Suspend hands back the state that SetEnabled restores at the end, so a recording that was
    // already off stays off.
    const bool registrava = doc->annulla.Suspend();

    const double tolleranza = DistMin > 0 ? DistMin : 0.001;
    // Cells of about one end each on average, never smaller than the tolerance.
    CQuadrotto area;
    for (const Estremo& e : estremi) area.EstendiPunto(e.punto);
    // For example, 100 ends over 1000 by 400 give cells of about 63. Ends on one horizontal line
    // span no area and fall back to the tolerance; testing n first avoids a division by zero.
    const double cella = n > 0 ? std::max(tolleranza, std::sqrt(area.Larghezza() * area.Altezza() / n)) : tolleranza;
    CGrigliaPunti griglia(cella);
    for (int i = 0; i < n; ++i) griglia.Aggiungi(estremi[i].punto.x, estremi[i].punto.y, i);
    int trovati = 0;
    for (int i = 0; i < n; ++i) {
        if ((i & 255) == 0 && barra) barra->SetPos(i);
        if (GetAsyncKeyState(VK_ESCAPE)) break;
        Estremo& a = estremi[i];
        griglia.Cerca(a.punto.x, a.punto.y, tolleranza, [&](int j) {
            if (j == i) return;
            Estremo& b = estremi[j];
            // An entity's own two ends meet only for an arc closing on itself.
            if (b.ente == a.ente && a.ente->Tipo() != ENTE_ARCO) return;
            const double d = a.punto.DistanzaPiana(b.punto);
            if (d >= DistMin) return;
            a.accoppiato = b.accoppiato = true;
            // A pair is met from both sides, so only the lower index makes the segment: ends 3 and
            // 7 are joined when i is 3, not when it is 7. Gaps under 0.0002 count as paired but
            // get no segment.
            if (!lista || j < i || d < 0.0002) return;
            auto* chiusura = new CSegmento(a.punto, b.punto);
            if (chiusura->Tipo() == ENTE_SEGMENTO) {
                lista->Add(chiusura);
                ++trovati;
            } else {
                delete chiusura;
            }
        });
    }
    // Every end left unpaired is open: counted and, when asked, marked.
    for (int i = 0; i < n; ++i) {
        if (estremi[i].accoppiato) continue;
        ++trovati;
        if (segnala) vista->AggiungiMarcatore(estremi[i].punto);
    }
    doc->annulla.SetEnabled(registrava);
    doc->UpdateAllViews(nullptr, 0);
    ImpostaCursoreAttesa(false);
    if (barra) barra->SetPos(0);
    return trovati;
}
