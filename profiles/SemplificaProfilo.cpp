// Runs of segments straightened within a tolerance (traced pixel outlines become few segments).
#include <cmath>
#include <vector>

#include "entities/CEnte.h"
#include "profiles/CProfilo.h"

namespace {

bool SegmentoSemplifica(const CEnte* e) { return e && e->Tipo() == ENTE_SEGMENTO; }

// Distance of (px, py) from the line through a and b (from a when they coincide).
double DistanzaDallaCordaSemplifica(double ax, double ay, double bx, double by, double px, double py)
{
    const double dx = bx - ax, dy = by - ay, l = std::hypot(dx, dy);
    if (l < 1e-12) return std::hypot(px - ax, py - ay);
    return std::fabs(dx * (py - ay) - dy * (px - ax)) / l;
}

} // namespace

bool CProfilo::Semplifica(double tolleranza)
{
    const double meta = tolleranza / 2;
    bool cambiato = false;
    for (int passata = 0; passata < 2; ++passata) {
        const INT_PTR n = GetSize();
        std::vector<CEnte*> uscita;
        uscita.reserve(static_cast<std::size_t>(n));
        INT_PTR i = 0;
        while (i < n) {
            CEnte* e = GetAt(i);
            if (!SegmentoSemplifica(e)) {
                uscita.push_back(e);
                ++i;
                continue;
            }
            const double ax = e->geometria.x1, ay = e->geometria.y1;
            INT_PTR j = i;
            // Grows the run while the next segment follows on and every joint stays near the chord.
            while (j + 1 < n && SegmentoSemplifica(GetAt(j + 1))) {
                const GeometriaEnte& prossimo = GetAt(j + 1)->geometria;
                const GeometriaEnte& ultimo = GetAt(j)->geometria;
                if (std::hypot(prossimo.x1 - ultimo.x2, prossimo.y1 - ultimo.y2) > meta) break;
                bool vicini = true;
                for (INT_PTR k = i; k <= j && vicini; ++k) {
                    const GeometriaEnte& g = GetAt(k)->geometria;
                    vicini = DistanzaDallaCordaSemplifica(ax, ay, prossimo.x2, prossimo.y2, g.x2, g.y2) <= meta;
                }
                if (!vicini) break;
                ++j;
            }
            if (j > i) {
                const GeometriaEnte& fine = GetAt(j)->geometria;
                e->SpostaEstremo(2, fine.x2 - e->geometria.x2, fine.y2 - e->geometria.y2);
                for (INT_PTR k = i + 1; k <= j; ++k) delete GetAt(k);
                cambiato = true;
            }
            uscita.push_back(e);
            i = j + 1;
        }
        RemoveAll();
        for (CEnte* e : uscita) Add(e);
    }
    return cambiato;
}
