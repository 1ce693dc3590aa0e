// Hatch lines put into cutting order: from each line's end to the nearest end of a line not yet
// taken, found through a grid of the ends.
#include <memory>
#include <vector>

#include "entities/CSegmento.h"
#include "profiles/CProfilo.h"
#include "profiles/GrigliaEstremiLinee.h"

// Starts from the first line in its own direction and repeatedly takes the nearest free end.
// Returns the member count, which includes any bridging segments added. With fewer than two lines
// the profile is left untouched.
int CProfilo::OrdinaLinee(double ponte)
{
    const INT_PTR n = GetSize();
    std::vector<CEnte*> linee, altri;
    std::vector<EstremiLinea> estremi;
    for (INT_PTR i = 0; i < n; ++i) {
        CEnte* e = GetAt(i);
        EstremiLinea q;
        if (e && e->HaPuntoIniziale() && e->HaPuntoFinale() && e->PuntoIniziale(q.inizio) && e->PuntoFinale(q.fine)) {
            linee.push_back(e);
            estremi.push_back(q);
        } else if (e) {
            // Members lacking either end keep their relative order and go after all the lines.
            altri.push_back(e);
        }
    }
    if (linee.size() < 2) return static_cast<int>(n);
    std::vector<bool> usato(linee.size(), false);
    std::vector<CEnte*> ordine;
    ordine.reserve(linee.size() * 2 + altri.size());
    usato[0] = true;
    ordine.push_back(linee[0]);
    CPuntoXYZ corrente = estremi[0].fine;
    std::unique_ptr<GrigliaEstremiLinee> griglia;
    size_t restanti = linee.size() - 1;
    while (restanti > 0) {
        // Rebuilt as the lines are taken, so the rings around a point stay short.
        if (!griglia || restanti * 2 < griglia->Vivi()) griglia = std::make_unique<GrigliaEstremiLinee>(estremi, usato);
        size_t scelta = linee.size();
        double migliore = 0;
        bool trovato = false;
        griglia->Cerca(corrente, migliore, trovato, [&](int i) {
            const size_t k = static_cast<size_t>(i);
            // The grid can still offer lines taken since it was built.
            if (usato[k]) return;
            const double d = std::min(corrente.DistanzaPiana(estremi[k].inizio), corrente.DistanzaPiana(estremi[k].fine));
            // Equal distances go to the lower index, so the result does not depend on the order in
            // which the grid visits the ends.
            if (!trovato || d < migliore || (d == migliore && k < scelta)) {
                trovato = true;
                migliore = d;
                scelta = k;
            }
        });
        if (scelta >= linee.size()) break;
        usato[scelta] = true;
        --restanti;
        EstremiLinea& q = estremi[scelta];
        if (corrente.DistanzaPiana(q.fine) < corrente.DistanzaPiana(q.inizio)) {
            linee[scelta]->Inverti();
            // The stored ends must follow the reversed line, or corrente would move to the wrong
            // end.
            std::swap(q.inizio, q.fine);
        }
        // With ponte 0.5 a gap of 0.3 gets a segment; a gap of 0 or 0.6 does not.
        if (ponte > 0 && migliore > 0 && migliore <= ponte) {
            auto* raccordo = new CSegmento(corrente, q.inizio);
            raccordo->CopiaAttributi(linee[scelta]);
            ordine.push_back(raccordo);
        }
        ordine.push_back(linee[scelta]);
        corrente = q.fine;
    }
    for (CEnte* e : altri) ordine.push_back(e);
    // The same pointers are added again below, so this must empty the list without deleting the
    // members.
    RemoveAll();
    for (CEnte* e : ordine) Add(e);
    return static_cast<int>(GetSize());
}
