// The ordered sequence of the drawing's profiles that the lead-in commands started with Ctrl work
// through: holes before the outline that contains them, outlines nearest the origin first.
// The profiles hold copies of the drawing's entities, so that turning a profile round leaves the
// drawing alone; the drawing's own entities are kept beside them.
#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "commands/CGestoreComandi.h"
#include "document/CVantrelDoc.h"
#include "document/ImpostazioniGriglia.h"
#include "profiles/CProfilo.h"
#include "profiles/edit/IndiceSpaziale.h"

namespace {

double DistanzaOrigine(const CProfilo* p) { return std::hypot(p->Ingombro.CentroX(), p->Ingombro.CentroY()); }

// Nearest-neighbour order of points from a reference: each time the remaining point nearest the
// last one taken (the first given of equal distances), through a grid of buckets remade as the
// points run out, so that a long list is not searched whole at every step.
class OrdineViciniSequenza
{
public:
    explicit OrdineViciniSequenza(std::vector<CPuntoXYZ> punti) : m_punti(std::move(punti)), m_vivi(m_punti.size(), true)
    {
        m_rimasti = m_punti.size();
        Ricostruisci();
    }

    // The index of the point nearest the reference, taken out of the list.
    size_t Prendi(const CPuntoXYZ& riferimento)
    {
        if (m_rimasti * 4 < m_costruiti && m_rimasti > 16) Ricostruisci();
        const long cx = Cella(riferimento.x, m_x0), cy = Cella(riferimento.y, m_y0);
        double migliore = std::numeric_limits<double>::infinity();
        size_t scelto = m_punti.size();
        const double margine = 1e-9 * (m_lato * static_cast<double>(m_celle) + 1);
        for (long r = 0; r <= m_celle; ++r) {
            // Cells of ring r lie at least (r - 1) sides away from the reference.
            if (r > 0 && static_cast<double>(r - 1) * m_lato > migliore + margine) break;
            for (long y = cy - r; y <= cy + r; ++y) {
                if (y < 0 || y >= m_celle) continue;
                const bool bordo = y == cy - r || y == cy + r;
                for (long x = cx - r; x <= cx + r; x += (bordo || r == 0) ? 1 : 2 * r) {
                    if (x < 0 || x >= m_celle) continue;
                    for (size_t i : m_secchi[static_cast<size_t>(y * m_celle + x)]) {
                        const double d = m_punti[i].DistanzaPiana(riferimento);
                        if (d < migliore || (d == migliore && i < scelto)) {
                            migliore = d;
                            scelto = i;
                        }
                    }
                }
            }
        }
        if (scelto < m_punti.size()) {
            auto& secchio = m_secchi[static_cast<size_t>(Cella(m_punti[scelto].y, m_y0) * m_celle + Cella(m_punti[scelto].x, m_x0))];
            secchio.erase(std::find(secchio.begin(), secchio.end(), scelto));
            m_vivi[scelto] = false;
            --m_rimasti;
        }
        return scelto;
    }

private:
    long Cella(double v, double origine) const
    {
        const double c = std::floor((v - origine) / m_lato);
        if (!(c > 0)) return 0;
        return c >= static_cast<double>(m_celle) ? m_celle - 1 : static_cast<long>(c);
    }
    void Ricostruisci()
    {
        double x1 = std::numeric_limits<double>::infinity(), y1 = x1, x2 = -x1, y2 = -x1;
        for (size_t i = 0; i < m_punti.size(); ++i)
            if (m_vivi[i]) {
                x1 = std::min(x1, m_punti[i].x);
                y1 = std::min(y1, m_punti[i].y);
                x2 = std::max(x2, m_punti[i].x);
                y2 = std::max(y2, m_punti[i].y);
            }
        m_celle = std::max<long>(1, static_cast<long>(std::ceil(std::sqrt(static_cast<double>(m_rimasti)))));
        const double ampiezza = std::max(x2 - x1, y2 - y1);
        m_lato = std::isfinite(ampiezza) && ampiezza > 0 ? ampiezza / static_cast<double>(m_celle) : 1;
        if (!std::isfinite(ampiezza) || ampiezza <= 0) m_celle = 1;
        m_x0 = std::isfinite(x1) ? x1 : 0;
        m_y0 = std::isfinite(y1) ? y1 : 0;
        m_secchi.assign(static_cast<size_t>(m_celle * m_celle), {});
        for (size_t i = 0; i < m_punti.size(); ++i)
            if (m_vivi[i]) m_secchi[static_cast<size_t>(Cella(m_punti[i].y, m_y0) * m_celle + Cella(m_punti[i].x, m_x0))].push_back(i);
        m_costruiti = m_rimasti;
    }

    std::vector<CPuntoXYZ> m_punti;
    std::vector<bool> m_vivi;
    std::vector<std::vector<size_t>> m_secchi;
    size_t m_rimasti = 0, m_costruiti = 0;
    long m_celle = 1;
    double m_lato = 1, m_x0 = 0, m_y0 = 0;
};

// Outermost profiles nearest the origin first, each preceded by its holes in nearest-neighbour
// order from its bottom-left corner. The outermost profiles take the places outermost profiles
// held, sorted by distance (equal distances keep their order); a hole after its outline is moved
// in front of the outline's group, the later ones first; deeper profiles stay where they are.
// In n log n: a linked list stands for the array, and each outline's holes are listed once.
void OrdinaSequenzaProfili(std::vector<CProfilo*>& profili)
{
    const size_t n = profili.size();
    std::vector<size_t> posti;
    for (size_t i = 0; i < n; ++i)
        if (profili[i]->Profondita == 0) posti.push_back(i);
    {
        std::vector<std::pair<double, CProfilo*>> esterni;
        esterni.reserve(posti.size());
        for (size_t i : posti) esterni.emplace_back(DistanzaOrigine(profili[i]), profili[i]);
        std::stable_sort(esterni.begin(), esterni.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        for (size_t k = 0; k < posti.size(); ++k) profili[posti[k]] = esterni[k].second;
    }
    // The array as a list of its places: a place keeps its profile, only the links change.
    constexpr size_t NESSUNO = static_cast<size_t>(-1);
    std::vector<size_t> prima(n), dopo(n);
    for (size_t i = 0; i < n; ++i) {
        prima[i] = i == 0 ? NESSUNO : i - 1;
        dopo[i] = i + 1 == n ? NESSUNO : i + 1;
    }
    size_t testa = n ? 0 : NESSUNO;
    auto stacca = [&](size_t i) {
        if (prima[i] != NESSUNO) dopo[prima[i]] = dopo[i];
        else testa = dopo[i];
        if (dopo[i] != NESSUNO) prima[dopo[i]] = prima[i];
    };
    auto inserisciPrima = [&](size_t i, size_t davanti) {
        prima[i] = prima[davanti];
        dopo[i] = davanti;
        if (prima[davanti] != NESSUNO) dopo[prima[davanti]] = i;
        else testa = i;
        prima[davanti] = i;
    };
    std::unordered_map<const CProfilo*, std::vector<size_t>> fori;
    for (size_t i = 0; i < n; ++i)
        if (profili[i]->Contenitore && profili[i]->Contenitore != profili[i]) fori[profili[i]->Contenitore].push_back(i);
    for (size_t s : posti) {
        CProfilo* p = profili[s];
        const auto trovati = fori.find(p);
        if (trovati == fori.end()) continue;
        // The holes just before P stay at the end of its group; the later ones go in front.
        std::vector<size_t> gruppo;
        for (size_t q = prima[s]; q != NESSUNO && profili[q]->Contenitore == p; q = prima[q]) gruppo.push_back(q);
        std::reverse(gruppo.begin(), gruppo.end());
        std::vector<size_t> dietro;
        for (size_t h : trovati->second)
            if (h > s) dietro.push_back(h);
        gruppo.insert(gruppo.begin(), dietro.rbegin(), dietro.rend());
        if (gruppo.empty()) continue;
        std::vector<CPuntoXYZ> centri;
        centri.reserve(gruppo.size());
        for (size_t h : gruppo) centri.push_back(profili[h]->Ingombro.Centro());
        OrdineViciniSequenza vicini(std::move(centri));
        CPuntoXYZ riferimento = p->Ingombro.BassoSinistra();
        std::vector<size_t> ordine;
        ordine.reserve(gruppo.size());
        for (size_t k = 0; k < gruppo.size(); ++k) {
            const size_t t = vicini.Prendi(riferimento);
            ordine.push_back(gruppo[t]);
            riferimento = profili[gruppo[t]]->Ingombro.Centro();
        }
        for (size_t h : gruppo) stacca(h);
        for (size_t h : ordine) inserisciPrima(h, s);
    }
    std::vector<CProfilo*> ordinati;
    ordinati.reserve(n);
    for (size_t i = testa; i != NESSUNO; i = dopo[i]) ordinati.push_back(profili[i]);
    profili.swap(ordinati);
}

} // namespace

void CGestoreComandi::SvuotaSequenza()
{
    for (CProfilo* p : ProfiliSequenza) {
        for (INT_PTR j = 0; j < p->GetSize(); ++j) delete p->GetAt(j);
        delete p;
    }
    ProfiliSequenza.clear();
    OriginaliSequenza.clear();
    DatiSequenza.reset();
}

void CGestoreComandi::CostruisciSequenzaProfili(CArray<CEnte*, CEnte*>* /*lista*/)
{
    CVantrelDoc* doc = Documento;
    if (!doc) return;
    doc->SelezionaEnti(false, false, false, TUTTI_I_TIPI, false, false, 0, 0);
    SvuotaSequenza();
    IndiceProfilo = 0;
    ElementoAttacco = 0;
    PosizioneAttacco = 2;
    DivisioniAttacco = 4;
    VersoPositivo = true;
    UltimoVerso = 0;
    if (LatoAttacco == 0) LatoAttacco = 1;
    PuntoPartenza = CPuntoXYZ(0, 0, 0);
    CArrayProfili profili;
    const double tolleranza = DistMin;
    const int n = doc->OrdinaProfili(profili, false, nullptr, &tolleranza, true);
    if (n <= 0) {
        for (INT_PTR i = 0; i < profili.GetSize(); ++i) delete profili[i];
        return;
    }
    // Only contours to cut are offered. A profile holding a lead is led in already (a chain
    // closed through its lead-out back to its lead-in starts anywhere): the last one found gives
    // the start of the next rapid. Marking strokes and rapids are not cut.
    const ImpostazioniVisualizzazione& colori = Visualizzazione();
    const int entrata = colori.indiciAttacchi[0], uscita = colori.indiciAttacchi[1], rapido = colori.indiciAttacchi[2],
              marcatura = colori.indiciAttacchi[3];
    auto colore = [](CEnte* e) {
        int indice = -1;
        if (e->LeggiAttributoIntero(-17, indice) >= 0 && indice >= 0 && indice < 16) return indice;
        return IndiceColore16(e->Colore());
    };
    auto conta = [](CEnte* e, int chiave) {
        int n = 0;
        return e->LeggiAttributoIntero(chiave, n) >= 0 && n > 0;
    };
    auto ruoloAttacco = [&](CEnte* e) {
        const int c = colore(e);
        return c == entrata || conta(e, -15) ? 1 : c == uscita || conta(e, -16) ? 2 : 0;
    };
    // Where leads meet the drawing: a contour that ends at one is led in, even when the chaining
    // left its leads in a profile of their own.
    const double raggio = std::max(std::fabs(tolleranza), 1e-6);
    CGrigliaPunti giunti(std::max(4 * raggio, 1e-3));
    std::vector<CPuntoXYZ> puntiGiunti;
    for (INT_PTR i = 0; i < profili.GetSize(); ++i)
        for (INT_PTR j = 0; j < profili[i]->GetSize(); ++j) {
            CEnte* e = profili[i]->GetAt(j);
            CPuntoXYZ a, b;
            if (ruoloAttacco(e) == 0 || !e->PuntoIniziale(a) || !e->PuntoFinale(b)) continue;
            for (const CPuntoXYZ& q : {a, b}) {
                giunti.Aggiungi(q.x, q.y, static_cast<int>(puntiGiunti.size()));
                puntiGiunti.push_back(q);
            }
        }
    auto suUnGiunto = [&](const CPuntoXYZ& q) {
        bool trovato = false;
        giunti.Cerca(q.x, q.y, raggio, [&](int id) {
            trovato = trovato || puntiGiunti[static_cast<size_t>(id)].DistanzaPiana(q) <= raggio;
        });
        return trovato;
    };
    std::vector<CProfilo*> restanti;
    restanti.reserve(static_cast<size_t>(profili.GetSize()));
    for (INT_PTR i = 0; i < profili.GetSize(); ++i) {
        CProfilo* p = profili[i];
        bool attacco = false, taglio = false;
        CEnte* ultimaUscita = nullptr;
        for (INT_PTR j = 0; j < p->GetSize(); ++j) {
            CEnte* e = p->GetAt(j);
            const int c = colore(e);
            const int ruolo = ruoloAttacco(e);
            if (ruolo != 0) {
                attacco = true;
                if (ruolo == 2) ultimaUscita = e;
            } else if (c != rapido && c != marcatura) {
                taglio = true;
                CPuntoXYZ a, b;
                if (!puntiGiunti.empty() && e->PuntoIniziale(a) && e->PuntoFinale(b) && (suUnGiunto(a) || suUnGiunto(b)))
                    attacco = true;
            }
        }
        if (taglio && !attacco) {
            restanti.push_back(p);
            continue;
        }
        // The lead-out's free end: the one that no contour member of the chain touches.
        CPuntoXYZ estremi[2];
        if (ultimaUscita && ultimaUscita->PuntoIniziale(estremi[0]) && ultimaUscita->PuntoFinale(estremi[1])) {
            bool tocca[2] = {false, false};
            for (INT_PTR j = 0; j < p->GetSize(); ++j) {
                CEnte* e = p->GetAt(j);
                const int c = colore(e);
                CPuntoXYZ a, b;
                if (c == uscita || c == entrata || !e->PuntoIniziale(a) || !e->PuntoFinale(b)) continue;
                for (int k = 0; k < 2; ++k)
                    tocca[k] = tocca[k] || a.DistanzaPiana(estremi[k]) <= tolleranza + 1e-9 ||
                               b.DistanzaPiana(estremi[k]) <= tolleranza + 1e-9;
            }
            PuntoPartenza = tocca[1] && !tocca[0] ? estremi[0] : estremi[1];
        }
        delete p;
    }
    profili.RemoveAll();
    for (CProfilo* p : restanti) profili.Add(p);
    // Copies of the members, so that nesting and orienting leave the drawing as it is; each
    // profile remembers the drawing's own entities through its extra data.
    std::vector<std::vector<CEnte*>> originali(static_cast<size_t>(profili.GetSize()));
    for (INT_PTR i = 0; i < profili.GetSize(); ++i) {
        CProfilo* p = profili[i];
        p->DatoUtente = &originali[static_cast<size_t>(i)];
        for (INT_PTR j = 0; j < p->GetSize(); ++j) {
            originali[static_cast<size_t>(i)].push_back(p->GetAt(j));
            p->SetAt(j, p->GetAt(j)->Clona());
        }
    }
    if (profili.GetSize() > 0 && SequenzaProfili) {
        AnnidaProfili(profili);
        std::vector<CProfilo*> ordine(profili.GetData(), profili.GetData() + profili.GetSize());
        OrdinaSequenzaProfili(ordine);
        for (size_t i = 0; i < ordine.size(); ++i) profili[static_cast<INT_PTR>(i)] = ordine[i];
    }
    for (INT_PTR i = 0; i < profili.GetSize(); ++i) {
        CProfilo* p = profili[i];
        OriginaliSequenza.push_back(std::move(*static_cast<std::vector<CEnte*>*>(p->DatoUtente)));
        p->DatoUtente = nullptr;
        ProfiliSequenza.push_back(p);
    }
    ProfiloSuccessivo(0);
}

bool CGestoreComandi::ProfiloSuccessivo(int passo)
{
    const int n = static_cast<int>(ProfiliSequenza.size());
    if (n == 0) {
        RiavviaComando(true);
        return false;
    }
    if (IndiceProfilo < 0 || IndiceProfilo >= n) IndiceProfilo = 0;
    const int partenza = IndiceProfilo;
    auto usabile = [&](int i) {
        for (CEnte* e : OriginaliSequenza[static_cast<size_t>(i)])
            if (e->Cancellato()) return false;
        return true;
    };
    for (;;) {
        IndiceProfilo += passo;
        if (IndiceProfilo < 0) IndiceProfilo = n - 1;
        if (IndiceProfilo >= n) IndiceProfilo = 0;
        if (usabile(IndiceProfilo)) break;
        if (IndiceProfilo == partenza || passo == 0) {
            RiavviaComando(true);
            return false;
        }
    }
    CProfilo* p = ProfiliSequenza[static_cast<size_t>(IndiceProfilo)];
    if (p->Chiuso) {
        if ((VersoPositivo && p->Verso < 0) || (!VersoPositivo && p->Verso > 0)) p->Inverti(false);
        if (UltimoVerso != 0 && UltimaProfondita != p->Profondita && UltimoVerso == p->Verso) {
            p->Inverti(false);
            VersoPositivo = !VersoPositivo;
        }
        UltimoVerso = p->Verso;
        UltimaProfondita = p->Profondita;
        // The lead-in goes to the scrap: inside a hole (odd depth), outside an outline. The left
        // of a counter-clockwise profile is its inside; the side is taken against its direction.
        const bool sinistraDentro = p->Verso == VERSO_ANTIORARIO;
        const bool foro = (p->Profondita % 2) != 0;
        LatoAttacco = sinistraDentro == foro ? 1 : -1;
    }
    if (ElementoAttacco > p->GetSize() - 1) {
        ElementoAttacco = 0;
        PosizioneAttacco = DivisioniAttacco / 2;
    }
    return true;
}
