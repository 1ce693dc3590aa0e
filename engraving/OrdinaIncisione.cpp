// The order of the cuts: each profile starts at its lowest point, then the nearest profile comes
// next (found through a grid of the profiles' ends) unless it fits better between two placed ones.
#include <algorithm>
#include <cmath>
#include <memory>
#include <unordered_map>

#include "engraving/PercorsoIncisione.h"
#include "profiles/GrigliaEstremiLinee.h"
#include "entities/CEnte.h"

namespace {
constexpr int LIVELLO_ATTACCHI_INCISIONE = -5;

bool InizioOrdinaIncisione(CEnte* e, CPuntoXYZ& p) { return e && e->HaPuntoIniziale() && e->PuntoIniziale(p); }
bool FineOrdinaIncisione(CEnte* e, CPuntoXYZ& p) { return e && e->HaPuntoFinale() && e->PuntoFinale(p); }
bool Ausiliario(CEnte* e) { return e && (e->geometria.flag & FLAG_AUSILIARIO) != 0; }

// The start member of a closed profile at its lowest point; the auxiliary ends of an open one dropped.
void PreparaProfiloOrdinato(CProfilo& p)
{
    const INT_PTR n = p.GetSize();
    if (n == 0) return;
    INT_PTR primo = 0, ultimo = n - 1;
    if (p.Chiuso) {
        int inizio = -1;
        double zMinima = 0;
        CEnte* trovato = nullptr;
        for (INT_PTR i = 0; i < n; ++i) {
            CEnte* e = p.GetAt(i);
            if (!e || e == trovato) continue;
            CPuntoXYZ a, b;
            if (InizioOrdinaIncisione(e, a) && (inizio < 0 || a.z < zMinima)) {
                inizio = static_cast<int>(i);
                zMinima = a.z;
                trovato = e;
            }
            if (inizio >= 0 && FineOrdinaIncisione(e, b) && b.z < zMinima) {
                e->Inverti();
                inizio = static_cast<int>(i);
                zMinima = b.z;
                trovato = e;
            }
        }
        if (inizio > 0) {
            CEnte** dati = p.GetData();
            std::rotate(dati, dati + inizio, dati + n);
        }
        if (n > 1 && Ausiliario(p.GetAt(0))) {
            if (p.GetAt(0) == p.GetAt(n - 1)) ultimo = n - 2;
            else if (p.GetAt(0) == p.GetAt(1)) primo = 1;
        }
    } else {
        if (Ausiliario(p.GetAt(0))) {
            INT_PTR k = 0;
            while (k + 1 < n && Ausiliario(p.GetAt(k + 1))) ++k;
            if (k > 0 && p.GetAt(k) == p.GetAt(0)) primo = k + 1;
        }
        if (Ausiliario(p.GetAt(n - 1))) {
            INT_PTR k = n - 1;
            while (k - 1 >= primo && Ausiliario(p.GetAt(k - 1))) --k;
            if (k < n - 1 && p.GetAt(k) == p.GetAt(n - 1)) ultimo = k - 1;
        }
    }
    if (primo > ultimo) return;
    if (ultimo < n - 1) p.RemoveAt(ultimo + 1, n - 1 - ultimo);
    if (primo > 0) p.RemoveAt(0, primo);
    p.OrientaDa(-1, -1);
    p.Ricalcola(0.001);
}

} // namespace

void CPercorsoIncisione::OrdinaPercorsiIncisione()
{
    if (!in || par.LivelloDisegno == LIVELLO_ATTACCHI_INCISIONE) return;
    std::vector<CProfilo*>& lista = m_disegno;
    CPuntoXYZ riferimento(0, 0, 0);
    bool largo = false;
    if (par.TipoIncisione == 2) {
        const CQuadrotto& r = in->rettangoloTastatura;
        if (r.xmax - r.xmin > 2 * (r.ymax - r.ymin)) {
            largo = true;
            riferimento = CPuntoXYZ(r.xmin, r.ymax, 0);
        }
    }
    std::vector<CProfilo*> profili;
    for (CProfilo* p : lista)
        if (p) {
            PreparaProfiloOrdinato(*p);
            profili.push_back(p);
        }
    const size_t n = profili.size();
    std::vector<EstremiLinea> estremi(n);
    for (size_t i = 0; i < n; ++i) {
        if (!profili[i]->PuntoIniziale(estremi[i].inizio)) estremi[i].inizio = CPuntoXYZ();
        if (!profili[i]->PuntoFinale(estremi[i].fine)) estremi[i].fine = estremi[i].inizio;
    }
    auto inverti = [&](size_t i) {
        profili[i]->Inverti(false);
        std::swap(estremi[i].inizio, estremi[i].fine);
    };
    auto chiave = [&](size_t i, const CPuntoXYZ& q) {
        if (largo) return profili[i]->Ingombro.xmin;
        const double ds = q.DistanzaPiana(estremi[i].inizio);
        const double de = q.DistanzaPiana(estremi[i].fine);
        return de < ds - 0.1 ? de : ds;
    };

    std::vector<bool> usato(n, false);
    std::vector<size_t> perSinistra;
    size_t prossimoSinistra = 0;
    if (largo) {
        perSinistra.resize(n);
        for (size_t i = 0; i < n; ++i) perSinistra[i] = i;
        std::stable_sort(perSinistra.begin(), perSinistra.end(),
                         [&](size_t a, size_t b) { return profili[a]->Ingombro.xmin < profili[b]->Ingombro.xmin; });
    }
    std::unique_ptr<GrigliaEstremiLinee> griglia;
    size_t restanti = n;
    std::vector<size_t> ordine;
    ordine.reserve(n);
    for (size_t b = 0; b < n; ++b) {
        const CPuntoXYZ corrente = b == 0 ? riferimento : estremi[ordine.back()].fine;
        size_t scelto = n;
        double migliore = 0;
        if (largo) {
            while (usato[perSinistra[prossimoSinistra]]) ++prossimoSinistra;
            scelto = perSinistra[prossimoSinistra];
            migliore = chiave(scelto, corrente);
        } else {
            // Rebuilt when half of its profiles are placed, so the rings stay short.
            if (!griglia || restanti * 2 < griglia->Vivi()) griglia = std::make_unique<GrigliaEstremiLinee>(estremi, usato);
            bool trovato = false;
            griglia->Cerca(corrente, migliore, trovato, [&](int i) {
                const size_t k = static_cast<size_t>(i);
                if (usato[k]) return;
                const double c = chiave(k, corrente);
                if (!trovato || c < migliore || (c == migliore && k < scelto)) {
                    trovato = true;
                    migliore = c;
                    scelto = k;
                }
            });
        }
        usato[scelto] = true;
        --restanti;
        const bool fisso = profili[scelto]->CodiceFigura == FIGURA_NON_INVERTIRE;
        // Between two placed profiles when the detour costs less than going on from the last one.
        long long posto = -1;
        bool rovescio = false;
        const CPuntoXYZ s = estremi[scelto].inizio, e = estremi[scelto].fine;
        for (size_t c = 0; c + 1 < ordine.size(); ++c) {
            const CPuntoXYZ& fineC = estremi[ordine[c]].fine;
            const CPuntoXYZ& inizioD = estremi[ordine[c + 1]].inizio;
            const double d = posto < 0 ? fineC.DistanzaPiana(inizioD) : 0;
            const double avanti = fineC.DistanzaPiana(s) + e.DistanzaPiana(inizioD);
            if (2 * avanti < d + migliore) {
                posto = static_cast<long long>(c);
                rovescio = false;
                migliore = avanti;
            }
            if (fisso) continue;
            const double indietro = fineC.DistanzaPiana(e) + s.DistanzaPiana(inizioD);
            if (2 * indietro < d + migliore) {
                posto = static_cast<long long>(c);
                rovescio = true;
                migliore = indietro;
            }
        }
        if (posto < 0) {
            if (!fisso && corrente.DistanzaPiana(s) > corrente.DistanzaPiana(e) + 0.1) inverti(scelto);
            ordine.push_back(scelto);
        } else {
            if (rovescio) inverti(scelto);
            ordine.insert(ordine.begin() + posto + 1, scelto);
        }
    }
    lista.clear();
    for (size_t i : ordine) lista.push_back(profili[i]);
}
