// The order of the cuts: each profile starts at its lowest point, then the nearest profile comes
// next (found through a grid of the profiles' ends) unless it fits better between two placed ones.
#include <algorithm>
#include <cmath>
#include <memory>
#include <unordered_map>

#include "engraving/PercorsoIncisione.h"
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

struct EstremiIncisione
{
    CPuntoXYZ inizio, fine;
};

// The grid of the profiles' two ends, for the nearest-profile search.
class GrigliaEstremiIncisione
{
public:
    // Over the profiles still to place (vivo): about one a cell, at most 2048 cells a side.
    GrigliaEstremiIncisione(const std::vector<EstremiIncisione>& estremi, const std::vector<bool>& usato)
    {
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        bool primo = true;
        size_t vivi = 0;
        for (size_t i = 0; i < estremi.size(); ++i) {
            if (usato[i]) continue;
            ++vivi;
            for (const CPuntoXYZ& q : {estremi[i].inizio, estremi[i].fine}) {
                if (primo) {
                    x0 = x1 = q.x;
                    y0 = y1 = q.y;
                    primo = false;
                }
                x0 = std::min(x0, q.x);
                x1 = std::max(x1, q.x);
                y0 = std::min(y0, q.y);
                y1 = std::max(y1, q.y);
            }
        }
        m_vivi = vivi;
        m_x0 = x0;
        m_y0 = y0;
        const double w = x1 - x0, h = y1 - y0;
        const double n = static_cast<double>(std::max<size_t>(vivi, 1));
        m_lato = std::max({std::sqrt(w * h / n), std::max(w, h) / n, w / 2048, h / 2048, 1e-9});
        m_nx = static_cast<long long>(w / m_lato) + 1;
        m_ny = static_cast<long long>(h / m_lato) + 1;
        for (size_t i = 0; i < estremi.size(); ++i) {
            if (usato[i]) continue;
            m_celle[Cella(estremi[i].inizio)].push_back(static_cast<int>(i));
            if (estremi[i].fine.x != estremi[i].inizio.x || estremi[i].fine.y != estremi[i].inizio.y)
                m_celle[Cella(estremi[i].fine)].push_back(static_cast<int>(i));
        }
    }
    size_t Vivi() const { return m_vivi; }

    // Visits the profiles ring by ring around q; valuta answers a profile's key (the nearer end
    // bounds it from below) and the search stops once no further ring can hold a smaller one.
    template <class F>
    void Cerca(const CPuntoXYZ& q, double& migliore, bool& trovato, F&& valuta) const
    {
        const long long cx = std::clamp<long long>(static_cast<long long>(std::floor((q.x - m_x0) / m_lato)), 0, m_nx - 1);
        const long long cy = std::clamp<long long>(static_cast<long long>(std::floor((q.y - m_y0) / m_lato)), 0, m_ny - 1);
        const long long massimo = std::max(m_nx, m_ny);
        for (long long r = 0; r <= massimo; ++r) {
            if (trovato && static_cast<double>(r - 1) * m_lato > migliore + 1e-9) return;
            for (long long ix = cx - r; ix <= cx + r; ++ix) {
                if (ix < 0 || ix >= m_nx) continue;
                const bool bordo = ix == cx - r || ix == cx + r;
                for (long long iy = cy - r; iy <= cy + r; iy += (bordo || r == 0) ? 1 : 2 * r) {
                    if (iy < 0 || iy >= m_ny) continue;
                    auto it = m_celle.find(ix * m_ny + iy);
                    if (it == m_celle.end()) continue;
                    for (int i : it->second) valuta(i);
                }
            }
        }
    }

private:
    long long Cella(const CPuntoXYZ& q) const
    {
        const long long ix = std::clamp<long long>(static_cast<long long>(std::floor((q.x - m_x0) / m_lato)), 0, m_nx - 1);
        const long long iy = std::clamp<long long>(static_cast<long long>(std::floor((q.y - m_y0) / m_lato)), 0, m_ny - 1);
        return ix * m_ny + iy;
    }

    double m_x0 = 0, m_y0 = 0, m_lato = 1;
    long long m_nx = 1, m_ny = 1;
    size_t m_vivi = 0;
    std::unordered_map<long long, std::vector<int>> m_celle;
};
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
    std::vector<EstremiIncisione> estremi(n);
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
    std::unique_ptr<GrigliaEstremiIncisione> griglia;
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
            if (!griglia || restanti * 2 < griglia->Vivi()) griglia = std::make_unique<GrigliaEstremiIncisione>(estremi, usato);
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
