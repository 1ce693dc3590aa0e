#include "document/IndiceEnti.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace {
std::atomic<uint64_t> generazioneGeometria{1};

constexpr int CELLE_MASSIME_ENTE = 64;

bool Finito(const CQuadrotto& q)
{
    return std::isfinite(q.xmin) && std::isfinite(q.ymin) && std::isfinite(q.xmax) && std::isfinite(q.ymax) &&
           q.xmin <= q.xmax && q.ymin <= q.ymax;
}

bool Incontra(const CQuadrotto& q, const CQuadrotto& r)
{
    return !(q.xmin > r.xmax || q.xmax < r.xmin || q.ymin > r.ymax || q.ymax < r.ymin);
}
} // namespace

INT_PTR& SogliaIndiceEnti()
{
    static INT_PTR soglia = 2048;
    return soglia;
}

void GeometriaEntiCambiata() { ++generazioneGeometria; }

bool IndiceEnti::DaRicostruire(const CArrayEnti& enti) const
{
    const INT_PTR n = enti.GetSize();
    return !(contati >= 0 && generazione == generazioneGeometria.load() && n >= contati &&
             (contati == 0 || dati == enti[0]) && n - contati <= std::max<INT_PTR>(1024, contati / 8) &&
             inseriti <= n && (inseriti <= contati || enti[inseriti - 1] == ultimoInserito));
}

void IndiceEnti::Aggiorna(const CArrayEnti& enti)
{
    const INT_PTR n = enti.GetSize();
    if (DaRicostruire(enti)) {
        Costruisci(enti);
        return;
    }
    for (; inseriti < n; ++inseriti) InserisciAggiunto(enti[inseriti]->ingombro, inseriti);
    if (inseriti > contati) ultimoInserito = enti[inseriti - 1];
}

void IndiceEnti::InserisciAggiunto(const CQuadrotto& q, INT_PTR k)
{
    conAggiunti = true;
    int i0 = 0, j0 = 0, i1 = 0, j1 = 0;
    if (Finito(q)) Celle(q, i0, j0, i1, j1);
    if (!Finito(q) || (i1 - i0 + 1) * (j1 - j0 + 1) > CELLE_MASSIME_ENTE) {
        grandiAggiunti.push_back(k);
        return;
    }
    if (aggiunti.empty()) aggiunti.resize(static_cast<size_t>(nx) * ny);
    for (int j = j0; j <= j1; ++j)
        for (int i = i0; i <= i1; ++i) aggiunti[static_cast<size_t>(j) * nx + i].push_back(static_cast<uint32_t>(k));
}

void IndiceEnti::Celle(const CQuadrotto& q, int& i0, int& j0, int& i1, int& j1) const
{
    auto cella = [&](double v, double origine, int numero) {
        const double c = std::floor((v - origine) / passo);
        if (!(c > 0)) return 0;
        return c >= numero - 1 ? numero - 1 : static_cast<int>(c);
    };
    i0 = cella(q.xmin, x0, nx);
    i1 = cella(q.xmax, x0, nx);
    j0 = cella(q.ymin, y0, ny);
    j1 = cella(q.ymax, y0, ny);
}

void IndiceEnti::Costruisci(const CArrayEnti& enti)
{
    const INT_PTR n = enti.GetSize();
    contati = n;
    inseriti = n;
    ultimoInserito = nullptr;
    aggiunti.clear();
    grandiAggiunti.clear();
    conAggiunti = false;
    dati = n ? enti[0] : nullptr;
    generazione = generazioneGeometria.load();
    grandi.clear();
    speciali.clear();
    tipiContati = 0;
    tipiAggiunti = 0;
    tipiFinoA = n;
    double xmin = HUGE_VAL, ymin = HUGE_VAL, xmax = -HUGE_VAL, ymax = -HUGE_VAL;
    for (INT_PTR i = 0; i < n; ++i) {
        const CEnte* e = enti[i];
        const int tipo = e->Tipo();
        if (tipo != ENTE_PUNTO && tipo != ENTE_SEGMENTO && tipo != ENTE_ARCO) speciali.push_back(i);
        tipiContati |= tipo;
        const CQuadrotto& q = e->ingombro;
        if (!Finito(q)) continue;
        xmin = std::min(xmin, q.xmin);
        ymin = std::min(ymin, q.ymin);
        xmax = std::max(xmax, q.xmax);
        ymax = std::max(ymax, q.ymax);
    }
    if (!(xmin <= xmax)) xmin = ymin = xmax = ymax = 0;
    // About two entities per cell.
    const double area = std::max((xmax - xmin) * (ymax - ymin), 1e-12);
    passo = std::max(std::sqrt(area / std::max<double>(1, n / 2.0)), std::max(xmax - xmin, ymax - ymin) / 4096);
    if (!(passo > 0)) passo = 1;
    x0 = xmin;
    y0 = ymin;
    nx = std::max(1, static_cast<int>(std::ceil((xmax - xmin) / passo)));
    ny = std::max(1, static_cast<int>(std::ceil((ymax - ymin) / passo)));
    inizio.assign(static_cast<size_t>(nx) * ny + 1, 0);
    // Counts, then placement: each cell's positions come out ascending.
    auto percorri = [&](auto&& fai) {
        for (INT_PTR k = 0; k < n; ++k) {
            const CQuadrotto& q = enti[k]->ingombro;
            if (!Finito(q)) continue;
            int i0, j0, i1, j1;
            Celle(q, i0, j0, i1, j1);
            if ((i1 - i0 + 1) * (j1 - j0 + 1) > CELLE_MASSIME_ENTE) continue;
            for (int j = j0; j <= j1; ++j)
                for (int i = i0; i <= i1; ++i) fai(static_cast<size_t>(j) * nx + i, k);
        }
    };
    percorri([&](size_t c, INT_PTR) { ++inizio[c + 1]; });
    for (size_t c = 1; c < inizio.size(); ++c) inizio[c] += inizio[c - 1];
    voci.assign(inizio.back(), 0);
    std::vector<uint32_t> riempito(inizio.begin(), inizio.end() - 1);
    percorri([&](size_t c, INT_PTR k) { voci[riempito[c]++] = static_cast<uint32_t>(k); });
    for (INT_PTR k = 0; k < n; ++k) {
        const CQuadrotto& q = enti[k]->ingombro;
        if (!Finito(q)) {
            grandi.push_back(k);
            continue;
        }
        int i0, j0, i1, j1;
        Celle(q, i0, j0, i1, j1);
        if ((i1 - i0 + 1) * (j1 - j0 + 1) > CELLE_MASSIME_ENTE) grandi.push_back(k);
    }
}

int IndiceEnti::TipiPresenti(const CArrayEnti& enti) const
{
    // Appended entities are seen once, not on every pick; counted again from the build when the
    // array lost some of them since.
    const INT_PTR n = enti.GetSize();
    const INT_PTR base = std::max<INT_PTR>(contati, 0);
    if (tipiFinoA > n || (tipiFinoA > base && enti[tipiFinoA - 1] != tipiUltimo)) {
        tipiFinoA = base;
        tipiAggiunti = 0;
    }
    for (; tipiFinoA < n; ++tipiFinoA) tipiAggiunti |= enti[tipiFinoA]->Tipo();
    if (tipiFinoA > base) tipiUltimo = enti[tipiFinoA - 1];
    return tipiContati | tipiAggiunti;
}

double IndiceEnti::Stima(const CQuadrotto& r) const
{
    int i0, j0, i1, j1;
    Celle(r, i0, j0, i1, j1);
    const double celle = static_cast<double>(i1 - i0 + 1) * (j1 - j0 + 1);
    return celle * static_cast<double>(voci.size()) / (static_cast<double>(nx) * ny) + static_cast<double>(grandi.size());
}

void IndiceEnti::Cerca(const CArrayEnti& enti, const CQuadrotto& r, INT_PTR da, std::vector<INT_PTR>& posizioni) const
{
    posizioni.clear();
    auto prendi = [&](INT_PTR k) {
        if (k >= da && Incontra(enti[k]->ingombro, r)) posizioni.push_back(k);
    };
    int i0, j0, i1, j1;
    Celle(r, i0, j0, i1, j1);
    bool multiple = false;
    // A cell strictly inside r's range of cells lies inside r (cells grow with the coordinate), so
    // an entity listed there meets r: its entries are taken without reading the entity.
    const bool finito = Finito(r);
    for (int j = j0; j <= j1; ++j)
        for (int i = i0; i <= i1; ++i) {
            const size_t c = static_cast<size_t>(j) * nx + i;
            if (finito && i > i0 && i < i1 && j > j0 && j < j1) {
                for (uint32_t v = inizio[c]; v < inizio[c + 1]; ++v)
                    if (static_cast<INT_PTR>(voci[v]) >= da) posizioni.push_back(voci[v]);
            } else {
                for (uint32_t v = inizio[c]; v < inizio[c + 1]; ++v) prendi(voci[v]);
            }
        }
    multiple = i1 > i0 || j1 > j0;
    // Extents that are not a finite box are always offered: the caller's test decides.
    for (INT_PTR k : grandi)
        if (k >= da && (!Finito(enti[k]->ingombro) || Incontra(enti[k]->ingombro, r))) posizioni.push_back(k);
    // Appended entities from their own cells (asked before Aggiorna took them in: read one by one).
    if (conAggiunti) {
        if (!aggiunti.empty())
            for (int j = j0; j <= j1; ++j)
                for (int i = i0; i <= i1; ++i)
                    for (uint32_t k : aggiunti[static_cast<size_t>(j) * nx + i])
                        if (k < static_cast<uint64_t>(enti.GetSize())) prendi(k);
        for (INT_PTR k : grandiAggiunti)
            if (k < enti.GetSize() && k >= da &&
                (!Finito(enti[k]->ingombro) || Incontra(enti[k]->ingombro, r)))
                posizioni.push_back(k);
    }
    for (INT_PTR k = std::max(std::max(contati, inseriti), da); k < enti.GetSize(); ++k) prendi(k);
    if (multiple || !grandi.empty() || conAggiunti) OrdinaUniche(posizioni, enti.GetSize());
}

void IndiceEnti::OrdinaUniche(std::vector<INT_PTR>& posizioni, INT_PTR n)
{
    // Many candidates (a drawn window): one bit per entity, read back in order, costs less
    // than sorting them with their repeats.
    if (posizioni.size() < 64 || static_cast<INT_PTR>(posizioni.size()) * 16 < n / 64) {
        std::sort(posizioni.begin(), posizioni.end());
        posizioni.erase(std::unique(posizioni.begin(), posizioni.end()), posizioni.end());
        return;
    }
    INT_PTR minimo = n, massimo = 0;
    for (INT_PTR k : posizioni) {
        minimo = std::min(minimo, k);
        massimo = std::max(massimo, k);
    }
    const INT_PTR base = minimo & ~INT_PTR(63);
    std::vector<uint64_t> bit(static_cast<size_t>((massimo - base) / 64 + 1), 0);
    for (INT_PTR k : posizioni) bit[static_cast<size_t>((k - base) / 64)] |= uint64_t(1) << ((k - base) % 64);
    posizioni.clear();
    for (size_t w = 0; w < bit.size(); ++w)
        for (uint64_t b = bit[w]; b; b &= b - 1)
            posizioni.push_back(base + static_cast<INT_PTR>(w * 64) + __builtin_ctzll(b));
}
