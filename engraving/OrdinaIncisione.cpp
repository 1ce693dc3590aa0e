// The order of the cuts: each profile starts at its lowest point, then the nearest profile comes
// next (found through a grid of the profiles' ends) unless it fits better between two placed ones.
#include <algorithm>
#include <cstdint>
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

// The placed profiles in their order: a linked list with order labels, so an insertion costs no
// shift and two places compare by their labels.
class SequenzaIncisione
{
public:
    explicit SequenzaIncisione(size_t n) : m_succ(n, n), m_etichetta(n, 0), m_n(n), m_ultimo(n) {}
    size_t Successivo(size_t i) const { return m_succ[i]; }
    bool HaSuccessivo(size_t i) const { return m_succ[i] != m_n; }
    uint64_t Etichetta(size_t i) const { return m_etichetta[i]; }
    size_t Primo() const { return m_primo; }
    void Accoda(size_t i)
    {
        if (m_ultimo == m_n) {
            m_primo = m_ultimo = i;
            m_etichetta[i] = PASSO;
            return;
        }
        if (m_etichetta[m_ultimo] > UINT64_MAX - PASSO) Rietichetta();
        m_etichetta[i] = m_etichetta[m_ultimo] + PASSO;
        m_succ[m_ultimo] = i;
        m_ultimo = i;
    }
    // After c, which has a successor.
    void InserisciDopo(size_t c, size_t i)
    {
        if (m_etichetta[m_succ[c]] - m_etichetta[c] < 2) Rietichetta();
        m_etichetta[i] = m_etichetta[c] + (m_etichetta[m_succ[c]] - m_etichetta[c]) / 2;
        m_succ[i] = m_succ[c];
        m_succ[c] = i;
    }

private:
    static constexpr uint64_t PASSO = uint64_t(1) << 32;
    void Rietichetta()
    {
        uint64_t e = PASSO;
        for (size_t k = m_primo; k != m_n; k = m_succ[k], e += PASSO) m_etichetta[k] = e;
    }
    std::vector<size_t> m_succ;
    std::vector<uint64_t> m_etichetta;
    size_t m_n, m_ultimo, m_primo = 0;
};

// The ends of the placed profiles that have a successor, in a grid: an insertion place must have
// its end within the chosen profile's length plus its key of the chosen start or end.
class GrigliaFiniIncisione
{
public:
    GrigliaFiniIncisione(double x0, double y0, double cella) : m_x0(x0), m_y0(y0), m_cella(cella) {}
    void Aggiungi(size_t i, const CPuntoXYZ& p)
    {
        m_tutti.push_back(i);
        m_celle[Chiave(Cella(p.x, m_x0), Cella(p.y, m_y0))].push_back(i);
    }
    // Every indexed profile whose end may lie within r of p (some farther ones too).
    template <class F> void Vicini(const CPuntoXYZ& p, double r, F&& f) const
    {
        const double lato = 2 * r / m_cella + 1;
        if (!(lato * lato < static_cast<double>(m_tutti.size()))) {
            for (size_t i : m_tutti) f(i);
            return;
        }
        const long long x0 = Cella(p.x - r, m_x0), x1 = Cella(p.x + r, m_x0);
        const long long y0 = Cella(p.y - r, m_y0), y1 = Cella(p.y + r, m_y0);
        for (long long x = x0; x <= x1; ++x)
            for (long long y = y0; y <= y1; ++y) {
                const auto t = m_celle.find(Chiave(x, y));
                if (t == m_celle.end()) continue;
                for (size_t i : t->second) f(i);
            }
    }

private:
    long long Cella(double v, double origine) const { return static_cast<long long>(std::floor((v - origine) / m_cella)); }
    static long long Chiave(long long x, long long y) { return x * 73856093LL ^ y * 19349663LL; }
    double m_x0, m_y0, m_cella;
    std::unordered_map<long long, std::vector<size_t>> m_celle;
    std::vector<size_t> m_tutti;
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
    // The grid of the placed ends: about one profile a cell over the drawing's ends.
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    for (size_t i = 0; i < n; ++i) {
        const CPuntoXYZ& a = estremi[i].inizio;
        const CPuntoXYZ& f = estremi[i].fine;
        if (i == 0) {
            x0 = x1 = a.x;
            y0 = y1 = a.y;
        }
        x0 = std::min({x0, a.x, f.x});
        x1 = std::max({x1, a.x, f.x});
        y0 = std::min({y0, a.y, f.y});
        y1 = std::max({y1, a.y, f.y});
    }
    const double cella = std::max((x1 - x0 + y1 - y0) / std::sqrt(static_cast<double>(std::max<size_t>(n, 1))), 1e-6);
    GrigliaFiniIncisione fini(x0, y0, cella);
    SequenzaIncisione sequenza(n);
    size_t ultimo = n;
    std::unique_ptr<GrigliaEstremiLinee> griglia;
    size_t restanti = n;
    std::vector<size_t> candidati;
    std::vector<char> visto(n, 0);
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
        // The places that could take it, in their order: an end of a placed profile farther than
        // the chosen length plus its key from both chosen ends never passes the test below. The
        // wide case's key is no distance: every place is looked at.
        candidati.clear();
        auto prendi = [&](size_t c) {
            if (visto[c]) return;
            visto[c] = 1;
            candidati.push_back(c);
        };
        if (largo || !(migliore >= 0)) {
            for (size_t c = sequenza.Primo(); b > 0 && sequenza.HaSuccessivo(c); c = sequenza.Successivo(c)) prendi(c);
        } else {
            const double raggio = (s.DistanzaPiana(e) + migliore) * (1 + 1e-9) + 1e-9;
            auto vicino = [&](const CPuntoXYZ& q) {
                fini.Vicini(q, raggio, [&](size_t c) {
                    if (estremi[c].fine.DistanzaPiana(q) <= raggio) prendi(c);
                });
            };
            vicino(s);
            if (!fisso) vicino(e);
            std::sort(candidati.begin(), candidati.end(),
                      [&](size_t a, size_t c) { return sequenza.Etichetta(a) < sequenza.Etichetta(c); });
        }
        // Between two placed profiles when the detour costs less than going on from the last one.
        size_t posto = n;
        bool rovescio = false;
        for (size_t c : candidati) {
            visto[c] = 0;
            const CPuntoXYZ& fineC = estremi[c].fine;
            const CPuntoXYZ& inizioD = estremi[sequenza.Successivo(c)].inizio;
            const double d = posto == n ? fineC.DistanzaPiana(inizioD) : 0;
            const double avanti = fineC.DistanzaPiana(s) + e.DistanzaPiana(inizioD);
            if (2 * avanti < d + migliore) {
                posto = c;
                rovescio = false;
                migliore = avanti;
            }
            if (fisso) continue;
            const double indietro = fineC.DistanzaPiana(e) + s.DistanzaPiana(inizioD);
            if (2 * indietro < d + migliore) {
                posto = c;
                rovescio = true;
                migliore = indietro;
            }
        }
        if (posto == n) {
            if (!fisso && corrente.DistanzaPiana(s) > corrente.DistanzaPiana(e) + 0.1) inverti(scelto);
            if (ultimo != n) fini.Aggiungi(ultimo, estremi[ultimo].fine);
            sequenza.Accoda(scelto);
            ultimo = scelto;
        } else {
            if (rovescio) inverti(scelto);
            sequenza.InserisciDopo(posto, scelto);
            fini.Aggiungi(scelto, estremi[scelto].fine);
        }
    }
    lista.clear();
    for (size_t i = n ? sequenza.Primo() : n; i != n; i = sequenza.Successivo(i)) lista.push_back(profili[i]);
}
