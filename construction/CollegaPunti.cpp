// Point entities joined into chains of segments, each point to its nearest free neighbour.
#include <cmath>
#include <vector>

#include "document/CVantrelDoc.h"
#include "profiles/edit/IndiceSpaziale.h"

namespace {

struct PuntoCollegato
{
    int livello;
    INT_PTR indice;
    CEnte* ente;
    double x, y;
};

} // namespace

int CVantrelDoc::CollegaPunti(double distanzaMassima)
{
    if (!(distanzaMassima > 0)) return 0;
    MarcaEnti(0);
    std::vector<PuntoCollegato> punti;
    for (INT_PTR l = 0; l < livelli.GetSize(); ++l) {
        CLivello* livello = livelli[l];
        if (livello->numero < 0 || !livello->Selezionabile(livelloCorrente)) continue;
        for (INT_PTR i = 0; i < livello->enti.GetSize(); ++i) {
            CEnte* e = livello->enti[i];
            if (e->Cancellato() || e->Tipo() != ENTE_PUNTO) continue;
            punti.push_back({static_cast<int>(l), i, e, e->geometria.xc, e->geometria.yc});
        }
    }
    // Cells as wide as the distance: a neighbour near enough lies in the cells around.
    CGrigliaPunti celle(distanzaMassima);
    for (size_t k = 0; k < punti.size(); ++k) celle.Aggiungi(punti[k].x, punti[k].y, static_cast<int>(k));

    int fatti = 0;
    for (size_t inizio = 0; inizio < punti.size(); ++inizio) {
        if (punti[inizio].ente->marca != 0) continue;
        size_t corrente = inizio;
        for (;;) {
            const PuntoCollegato& c = punti[corrente];
            c.ente->marca = 1;
            // Nearest free point in this layer or a later one; on a tie the first in drawing order.
            size_t migliore = punti.size();
            double dMigliore = distanzaMassima;
            celle.Cerca(c.x, c.y, distanzaMassima, [&](int id) {
                const size_t k = static_cast<size_t>(id);
                const PuntoCollegato& p = punti[k];
                if (p.ente->marca != 0 || p.livello < c.livello) return;
                const double d = std::hypot(p.x - c.x, p.y - c.y);
                if (d < dMigliore || (d == dMigliore && migliore < punti.size() && k < migliore)) {
                    if (!(d < distanzaMassima)) return;
                    dMigliore = d;
                    migliore = k;
                }
            });
            if (migliore == punti.size()) break;
            if (CreaSegmento(CPuntoXYZ(c.x, c.y, 0), CPuntoXYZ(punti[migliore].x, punti[migliore].y, 0))) ++fatti;
            corrente = migliore;
        }
    }
    MarcaEnti(0);
    return fatti;
}
