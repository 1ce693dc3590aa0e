// The order of the cuts: each profile starts at its lowest point, then the nearest profile comes
// next (found through a grid of the profiles' ends) unless it fits better between two placed ones
// (found block by block along the order, blocks that cannot hold a better place passed over).
#include <algorithm>
#include <cmath>
#include <memory>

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

// The placed profiles in their order, in blocks of consecutive ones. A block keeps the boxes of
// its profiles' ends and of their successors' starts and its longest gap between the two, so the
// search for an insertion place passes over every block where no place can win, in the order.
class SequenzaIncisione
{
public:
    struct Voce
    {
        size_t profilo;
        double fx, fy; // its end
        double sx, sy; // the start of the next one, when there is one
        bool successivo;
    };
    struct Blocco
    {
        std::vector<Voce> voci;
        double fx0 = 0, fy0 = 0, fx1 = -1, fy1 = -1; // the ends' box; empty while x1 < x0
        double sx0 = 0, sy0 = 0, sx1 = -1, sy1 = -1; // the next starts' box
        double salto = 0;                            // the longest end to next start
    };

    SequenzaIncisione(size_t n, size_t lato) : m_blocchi(), m_di(n, nullptr), m_lato(std::max<size_t>(lato, 4)) {}
    const std::vector<std::unique_ptr<Blocco>>& Blocchi() const { return m_blocchi; }
    bool Vuota() const { return m_blocchi.empty(); }

    void Accoda(size_t i, const CPuntoXYZ& inizio, const CPuntoXYZ& fine)
    {
        if (m_blocchi.empty()) m_blocchi.push_back(std::make_unique<Blocco>());
        Blocco& ultimo = *m_blocchi.back();
        if (!ultimo.voci.empty()) {
            Voce& coda = ultimo.voci.back();
            Successivo(ultimo, coda, inizio);
        }
        Voce v{i, fine.x, fine.y, 0, 0, false};
        Estendi(ultimo.fx0, ultimo.fy0, ultimo.fx1, ultimo.fy1, v.fx, v.fy);
        ultimo.voci.push_back(v);
        m_di[i] = &ultimo;
        if (ultimo.voci.size() > 2 * m_lato) Dividi(m_blocchi.size() - 1);
    }

    // After c, which has a successor.
    void InserisciDopo(size_t c, size_t i, const CPuntoXYZ& inizio, const CPuntoXYZ& fine)
    {
        Blocco& b = *m_di[c];
        size_t k = 0;
        while (b.voci[k].profilo != c) ++k;
        Voce v{i, fine.x, fine.y, b.voci[k].sx, b.voci[k].sy, true};
        Successivo(b, b.voci[k], inizio);
        Estendi(b.fx0, b.fy0, b.fx1, b.fy1, v.fx, v.fy);
        b.salto = std::max(b.salto, Ipotenusa(v.fx - v.sx, v.fy - v.sy));
        b.voci.insert(b.voci.begin() + static_cast<std::ptrdiff_t>(k) + 1, v);
        m_di[i] = &b;
        if (b.voci.size() > 2 * m_lato) {
            size_t j = 0;
            while (m_blocchi[j].get() != &b) ++j;
            Dividi(j);
        }
    }

    std::vector<size_t> Ordine() const
    {
        std::vector<size_t> r;
        for (const auto& b : m_blocchi)
            for (const Voce& v : b->voci) r.push_back(v.profilo);
        return r;
    }

private:
    static void Estendi(double& x0, double& y0, double& x1, double& y1, double x, double y)
    {
        if (x1 < x0) {
            x0 = x1 = x;
            y0 = y1 = y;
            return;
        }
        x0 = std::min(x0, x);
        x1 = std::max(x1, x);
        y0 = std::min(y0, y);
        y1 = std::max(y1, y);
    }
    // The boxes only grow between two splits: an old start left inside only weakens the bound.
    static void Successivo(Blocco& b, Voce& v, const CPuntoXYZ& inizio)
    {
        v.sx = inizio.x;
        v.sy = inizio.y;
        v.successivo = true;
        Estendi(b.sx0, b.sy0, b.sx1, b.sy1, v.sx, v.sy);
        b.salto = std::max(b.salto, Ipotenusa(v.fx - v.sx, v.fy - v.sy));
    }
    static void Ricalcola(Blocco& b)
    {
        b.fx1 = b.sx1 = -1;
        b.fx0 = b.sx0 = 0;
        b.salto = 0;
        for (const Voce& v : b.voci) {
            Estendi(b.fx0, b.fy0, b.fx1, b.fy1, v.fx, v.fy);
            if (!v.successivo) continue;
            Estendi(b.sx0, b.sy0, b.sx1, b.sy1, v.sx, v.sy);
            b.salto = std::max(b.salto, Ipotenusa(v.fx - v.sx, v.fy - v.sy));
        }
    }
    void Dividi(size_t j)
    {
        Blocco& b = *m_blocchi[j];
        auto nuovo = std::make_unique<Blocco>();
        const auto meta = b.voci.begin() + static_cast<std::ptrdiff_t>(b.voci.size() / 2);
        nuovo->voci.assign(meta, b.voci.end());
        b.voci.erase(meta, b.voci.end());
        for (const Voce& v : nuovo->voci) m_di[v.profilo] = nuovo.get();
        Ricalcola(b);
        Ricalcola(*nuovo);
        m_blocchi.insert(m_blocchi.begin() + static_cast<std::ptrdiff_t>(j) + 1, std::move(nuovo));
    }

    std::vector<std::unique_ptr<Blocco>> m_blocchi;
    std::vector<Blocco*> m_di;
    size_t m_lato;
};

// The distance from (x, y) to a box; 0 inside.
double DistanzaRiquadroIncisione(double x, double y, double x0, double y0, double x1, double y1)
{
    const double dx = std::max({x0 - x, x - x1, 0.0});
    const double dy = std::max({y0 - y, y - y1, 0.0});
    return Ipotenusa(dx, dy);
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
    SequenzaIncisione sequenza(n, static_cast<size_t>(std::sqrt(static_cast<double>(n))));
    size_t ultimo = n;
    std::unique_ptr<GrigliaEstremiLinee> griglia;
    size_t restanti = n;
    for (size_t b = 0; b < n; ++b) {
        const CPuntoXYZ corrente = b == 0 ? riferimento : estremi[ultimo].fine;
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
        const CPuntoXYZ s = estremi[scelto].inizio, e = estremi[scelto].fine;
        // Between two placed profiles when the detour costs less than going on from the last one:
        // every place in its order, but a block whose boxes bound each of its costs above the
        // best is passed over. Before a place is found a gap d is subtracted, its longest bounds it.
        size_t posto = n;
        bool rovescio = false;
        for (const auto& blocco : sequenza.Blocchi()) {
            const SequenzaIncisione::Blocco& k = *blocco;
            if (k.sx1 < k.sx0) continue;
            const double salto = posto == n ? k.salto : 0;
            const double fs = DistanzaRiquadroIncisione(s.x, s.y, k.fx0, k.fy0, k.fx1, k.fy1);
            const double se = DistanzaRiquadroIncisione(e.x, e.y, k.sx0, k.sy0, k.sx1, k.sy1);
            const double limiteAvanti = 2 * (fs + se) - salto;
            bool passa = limiteAvanti - 1e-9 * (1 + 2 * (fs + se) + salto) < migliore;
            if (!passa && !fisso) {
                const double fe = DistanzaRiquadroIncisione(e.x, e.y, k.fx0, k.fy0, k.fx1, k.fy1);
                const double ss = DistanzaRiquadroIncisione(s.x, s.y, k.sx0, k.sy0, k.sx1, k.sy1);
                passa = 2 * (fe + ss) - salto - 1e-9 * (1 + 2 * (fe + ss) + salto) < migliore;
            }
            if (!passa) continue;
            for (const SequenzaIncisione::Voce& v : k.voci) {
                if (!v.successivo) continue;
                const double d = posto == n ? Ipotenusa(v.fx - v.sx, v.fy - v.sy) : 0;
                const double avanti = Ipotenusa(v.fx - s.x, v.fy - s.y) + Ipotenusa(e.x - v.sx, e.y - v.sy);
                if (2 * avanti < d + migliore) {
                    posto = v.profilo;
                    rovescio = false;
                    migliore = avanti;
                }
                if (fisso) continue;
                const double indietro = Ipotenusa(v.fx - e.x, v.fy - e.y) + Ipotenusa(s.x - v.sx, s.y - v.sy);
                if (2 * indietro < d + migliore) {
                    posto = v.profilo;
                    rovescio = true;
                    migliore = indietro;
                }
            }
        }
        if (posto == n) {
            if (!fisso && corrente.DistanzaPiana(s) > corrente.DistanzaPiana(e) + 0.1) inverti(scelto);
            sequenza.Accoda(scelto, estremi[scelto].inizio, estremi[scelto].fine);
            ultimo = scelto;
        } else {
            if (rovescio) inverti(scelto);
            sequenza.InserisciDopo(posto, scelto, estremi[scelto].inizio, estremi[scelto].fine);
        }
    }
    lista.clear();
    for (size_t i : sequenza.Ordine()) lista.push_back(profili[i]);
}
