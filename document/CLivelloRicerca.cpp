// Picking over one layer: the nearest qualifying entity, with the tie rules that let repeated
// picks at one place cycle through overlapping entities.
#include <algorithm>
#include <cmath>

#include "document/CLivello.h"
#include "document/EntiComposti.h"
#include "document/IndiceEnti.h"
#include "entities/CPunto.h"
#include "geometry/DistanzaElementi.h"

namespace {
constexpr double PAREGGIO = 1e-6;

CQuadrotto Allarga(const CQuadrotto& q, double d)
{
    return CQuadrotto(q.xmin - d, q.ymin - d, q.xmax + d, q.ymax + d);
}

double DistanzaPiana(const CPuntoXYZ& a, const CPuntoXYZ& b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

// How far the coordinate lies outside [minimo, massimo]; 0 inside.
double FuoriIntervallo(double v, double minimo, double massimo)
{
    if (v < minimo) return minimo - v;
    if (v > massimo) return v - massimo;
    return 0;
}

// Distance to the element and whether its nearest point lies on the body (an end the pick lies
// on counts: pieces that meet there are picked at their join).
double DistanzaSulCorpo(const ElementoGeometrico& punto, const CEnte* e, bool& sulCorpo)
{
    ElementoGeometrico v1, v2;
    double d = std::fabs(DistanzaElementi(punto, e->geometria, &v1, &v2, TOLLERANZA_GEOMETRICA, TOLLERANZA_GEOMETRICA));
    sulCorpo = (v2.tipo & POSIZIONE_DENTRO) != 0 || d <= TOLLERANZA_GEOMETRICA;
    return d;
}

CEnte* BloccoDi(CEnte* e)
{
    if (!e) return nullptr;
    if (e->Tipo() == ENTE_BLOCCO) return e;
    return e->marca != 0 && e->proprietario && e->proprietario->Tipo() == ENTE_BLOCCO ? e->proprietario : nullptr;
}

// A tie between two candidates at practically the same distance.
bool VinceParita(CEnte* candidato, CEnte* migliore, const CPuntoXYZ& punto)
{
    CEnte* a = BloccoDi(candidato);
    CEnte* b = BloccoDi(migliore);
    if (a && b) {
        const bool inA = a->Estensione().ContienePunto(punto, 0);
        const bool inB = b->Estensione().ContienePunto(punto, 0);
        if (inA != inB) return inA;
        return !a->Evidenziato();
    }
    if (candidato->Tipo() != migliore->Tipo()) return candidato->Tipo() < migliore->Tipo();
    return migliore->Evidenziato();
}
} // namespace

bool CLivello::CercaEnte(CEnte*& migliore, const CPuntoXYZ& punto, CPuntoXYZ& puntoScelto, const CQuadrotto* finestra,
                         int mascheraTipi, int flagRicerca, double& distanzaMigliore, double& aggancioMigliore,
                         bool filtroColore, COLORREF coloreFiltro, bool filtroRaggio, double raggioMinimo,
                         double raggioMassimo)
{
    const double tolleranza =
        finestra ? Minimo(std::fabs(finestra->Larghezza()), std::fabs(finestra->Altezza())) / 50 : 0;
    CPunto puntoEnte(punto);
    const ElementoGeometrico elementoPunto = ElementoPunto(punto.x, punto.y, punto.z);
    bool cambiato = false;

    // One try's outcome: the entity that would answer (a block's member), its distance and the
    // snapped point with its distance. A member tried through its block carries mark 1 until
    // the try is dropped.
    struct Tentativo
    {
        CEnte* candidato = nullptr;
        double d = 0, s = -1;
        CPuntoXYZ p;
        bool tramiteBlocco = false;
        int marcaPrecedente = 0;
    };
    auto lascia = [](Tentativo& t) {
        if (t.tramiteBlocco) t.candidato->marca = t.marcaPrecedente;
    };
    auto ammesso = [&](CEnte* e) {
        if ((flagRicerca & CERCA_SOLO_SELEZIONATI) && !e->Evidenziato()) return false;
        const int tipo = e->Tipo();
        if (tipo != ENTE_BLOCCO && !(tipo & mascheraTipi)) return false;
        if (e->Cancellato()) return false;
        if (filtroColore && e->Colore() != coloreFiltro) return false;
        if (filtroRaggio && (tipo == ENTE_ARCO || tipo == ENTE_CERCHIO)) {
            const double r = std::fabs(e->geometria.raggio);
            if (r < raggioMinimo - TOLLERANZA_GEOMETRICA || r > raggioMassimo + TOLLERANZA_GEOMETRICA) return false;
        }
        return true;
    };
    // Passed over when its extents lie the running limit away in x or y.
    auto oltreLimite = [&](const CEnte* e) {
        if (distanzaMigliore == -1) return false;
        const double limite = tolleranza + aggancioMigliore;
        const CQuadrotto& q = e->ingombro;
        const double fuoriX = FuoriIntervallo(punto.x, q.xmin - TOLLERANZA_GEOMETRICA, q.xmax + TOLLERANZA_GEOMETRICA);
        const double fuoriY = FuoriIntervallo(punto.y, q.ymin - TOLLERANZA_GEOMETRICA, q.ymax + TOLLERANZA_GEOMETRICA);
        return (fuoriX > 0 && fuoriX >= limite) || (fuoriY > 0 && fuoriY >= limite);
    };
    // Distance and snapped point of an admitted entity; false when it cannot answer.
    auto valuta = [&](CEnte* e, Tentativo& t) {
        const int tipo = e->Tipo();
        t = Tentativo();
        t.candidato = e;
        bool sulCorpo = true;
        double& d = t.d;
        switch (tipo) {
        case ENTE_CURVA:
        case ENTE_QUOTA:
        case ENTE_TESTODWG: d = std::fabs(e->DistanzaDaEnte(&puntoEnte)); break;
        case ENTE_TESTO: d = e->ingombro.DistanzaPuntoBordo(punto); break;
        case ENTE_CAMPITURA: {
            // Filled hatches (types 3 and 4) answer inside with a negative distance, which wins.
            const int riempimento = EntiComposti().tipoRiempimento ? EntiComposti().tipoRiempimento(e) : -1;
            d = e->DistanzaDaEnte(&puntoEnte);
            if (riempimento != 3 && riempimento != 4) d = std::fabs(d);
            break;
        }
        case ENTE_BLOCCO:
            if (mascheraTipi & ENTE_BLOCCO) {
                d = std::fabs(e->DistanzaDaEnte(&puntoEnte));
                CPuntoXYZ c;
                if (distanzaMigliore == -1 && e->Centro(c)) d = Minimo(d, DistanzaPiana(punto, c));
            } else {
                CEnte* membro = nullptr;
                const double dBlocco = std::fabs(e->DistanzaDaEnte(&puntoEnte, &membro));
                if (!membro || membro == e || !(membro->Tipo() & mascheraTipi)) return false;
                t.candidato = membro;
                t.marcaPrecedente = membro->marca;
                membro->marca = 1;
                membro->proprietario = e;
                t.tramiteBlocco = true;
                if (membro->Tipo() == ENTE_TESTODWG && distanzaMigliore != -1)
                    d = dBlocco;
                else if (membro->Tipo() & (ENTE_CURVA | ENTE_QUOTA | ENTE_TESTODWG | ENTE_TESTO | ENTE_CAMPITURA))
                    d = std::fabs(membro->DistanzaDaEnte(&puntoEnte));
                else
                    d = DistanzaSulCorpo(elementoPunto, membro, sulCorpo);
            }
            break;
        case ENTE_PUNTO: d = DistanzaSulCorpo(elementoPunto, e, sulCorpo) - tolleranza; break;
        default: d = DistanzaSulCorpo(elementoPunto, e, sulCorpo); break;
        }
        if (!sulCorpo) {
            lascia(t);
            return false;
        }

        CEnte* candidato = t.candidato;
        t.p = punto;
        auto provaPunto = [&](const CPuntoXYZ& q, double dq) {
            if (t.s == -1 || dq < t.s) {
                t.s = dq;
                t.p = q;
            }
        };
        auto inFinestra = [&](const CPuntoXYZ& q) { return !finestra || finestra->ContienePunto(q, 0); };
        if (flagRicerca & CERCA_ESTREMI) {
            CPuntoXYZ a, b;
            if (candidato->HaPuntoIniziale() && candidato->HaPuntoFinale() && candidato->PuntoIniziale(a) &&
                candidato->PuntoFinale(b)) {
                if (inFinestra(a)) provaPunto(a, DistanzaPiana(punto, a));
                if (inFinestra(b)) provaPunto(b, DistanzaPiana(punto, b));
            }
        }
        if (flagRicerca & CERCA_PUNTO_MEDIO) {
            CPuntoXYZ m;
            if (candidato->HaPuntoMedio()) {
                if (candidato->PuntoMedio(m) && inFinestra(m)) provaPunto(m, DistanzaPiana(punto, m));
            } else if (candidato->Tipo() == ENTE_CERCHIO) {
                for (double q : {0.0, 0.25, 0.5, 0.75})
                    if (candidato->PuntoAParametro(q, m)) provaPunto(m, Distanza3D(punto, m));
            }
        }
        if (flagRicerca & CERCA_CENTRO) {
            CPuntoXYZ c;
            if (candidato->HaCentro() && candidato->Centro(c)) provaPunto(c, DistanzaPiana(punto, c));
        }
        if (flagRicerca & CERCA_PUNTO_STESSO) {
            if (!finestra || candidato->ingombro.Interseca(*finestra, TOLLERANZA_GEOMETRICA)) {
                t.s = d;
                t.p = punto;
            }
        }
        if (t.s == -1) {
            lascia(t);
            return false;
        }
        return true;
    };

    auto prova = [&](INT_PTR i) {
        CEnte* e = enti[i];
        if (!ammesso(e) || oltreLimite(e)) return;
        Tentativo t;
        if (!valuta(e, t)) return;
        CEnte* candidato = t.candidato;
        bool vince;
        if (distanzaMigliore == -1 || !migliore)
            vince = true;
        else if (std::fabs(t.d - distanzaMigliore) >= PAREGGIO)
            vince = t.d < distanzaMigliore;
        else
            vince = VinceParita(candidato, migliore, punto);
        if (!vince) {
            lascia(t);
            return;
        }
        // A replaced member picked through its block loses that mark.
        if (migliore && migliore != candidato && migliore->Tipo() != ENTE_BLOCCO && BloccoDi(migliore))
            migliore->marca = 0;
        migliore = candidato;
        puntoScelto = t.p;
        distanzaMigliore = t.d;
        aggancioMigliore = t.s;
        cambiato = true;
    };

    const INT_PTR n = enti.GetSize();
    if (n < SogliaIndiceEnti()) {
        for (INT_PTR i = 0; i < n; ++i) prova(i);
        return cambiato;
    }
    // The scan's answer through the index: the same test on the same entities in the same order,
    // leaving out only entities the scan would pass over.
    IndiceEnti& ix = Indice();
    std::vector<INT_PTR> candidati;
    INT_PTR i = 0;
    // Without centres a snapped distance is never below the entity's own distance, so the running
    // limit never passes over an entity that would beat the answer (ties aside). Then only the
    // entities below the first gap of more than two tie widths above the nearest distance can
    // change the answer: found through growing boxes and tried in scan order, they give the
    // scan's answer without visiting the far ones.
    auto perDistanza = [&](INT_PTR da) {
        std::vector<std::pair<INT_PTR, double>> noti, fusi;
        std::vector<double> valori;
        const double massimoCandidati = static_cast<double>(n - da) / 4;
        const CQuadrotto inFinestra = finestra ? Allarga(*finestra, 2 * TOLLERANZA_GEOMETRICA) : CQuadrotto();
        // Points answer a tolerance nearer than they lie.
        const double piuVicini = (mascheraTipi & ENTE_PUNTO) && (ix.TipiPresenti(enti) & ENTE_PUNTO) ? tolleranza : 0;
        for (double raggio = ix.Passo(); std::isfinite(raggio); raggio *= 2) {
            const double margine = raggio * 1e-9 + 4 * TOLLERANZA_GEOMETRICA + piuVicini;
            const CQuadrotto r(punto.x - raggio - margine, punto.y - raggio - margine, punto.x + raggio + margine,
                               punto.y + raggio + margine);
            if (ix.Stima(r) > massimoCandidati) return false;
            ix.Cerca(enti, r, da, candidati);
            // Points, segments and arcs answer only with a point in the window: once the box holds
            // it, adding the other types gives every entity that can answer.
            const bool tutti = finestra && r.xmin <= inFinestra.xmin && r.ymin <= inFinestra.ymin &&
                               r.xmax >= inFinestra.xmax && r.ymax >= inFinestra.ymax;
            if (tutti) {
                const size_t meta = candidati.size();
                for (INT_PTR c : ix.Speciali())
                    if (c >= da) candidati.push_back(c);
                std::inplace_merge(candidati.begin(), candidati.begin() + static_cast<std::ptrdiff_t>(meta),
                                   candidati.end());
                candidati.erase(std::unique(candidati.begin(), candidati.end()), candidati.end());
            }
            if (static_cast<double>(candidati.size()) > massimoCandidati) return false;
            fusi.clear();
            size_t k = 0;
            for (INT_PTR c : candidati) {
                while (k < noti.size() && noti[k].first < c) ++k;
                if (k < noti.size() && noti[k].first == c) {
                    fusi.push_back(noti[k]);
                    continue;
                }
                double d = HUGE_VAL;
                Tentativo t;
                if (ammesso(enti[c]) && valuta(enti[c], t)) {
                    lascia(t);
                    if (!std::isfinite(t.d)) return false;
                    d = t.d;
                }
                fusi.push_back({c, d});
            }
            noti.swap(fusi);
            // Every distance up to the radius is known; any other lies beyond it.
            const double noto = tutti ? HUGE_VAL : raggio;
            valori.clear();
            if (migliore && distanzaMigliore != -1 && distanzaMigliore <= noto) valori.push_back(distanzaMigliore);
            for (const auto& nd : noti)
                if (nd.second <= noto) valori.push_back(nd.second);
            std::sort(valori.begin(), valori.end());
            valori.push_back(noto);
            for (size_t v = 0; v + 1 < valori.size(); ++v) {
                if (valori[v + 1] - valori[v] <= 3 * PAREGGIO) continue;
                const double soglia = valori[v] + 1.5 * PAREGGIO;
                for (const auto& nd : noti)
                    if (nd.second < soglia) prova(nd.first);
                return true;
            }
            if (tutti) return true;   // nothing can answer
        }
        return false;
    };
    // Blocks are left to the scan: before the first answer their distance is another, and the
    // members a scan tries leave their marks behind.
    const bool ancheLontani = (flagRicerca & CERCA_CENTRO) || (ix.TipiPresenti(enti) & ENTE_BLOCCO);
    // Before any answer the first entity that can answer wins whatever its distance, as the
    // nearest would win over it.
    if (!ancheLontani && distanzaMigliore == -1 && perDistanza(0)) return cambiato;
    if (distanzaMigliore == -1) {
        // Before the first answer every entity is tried; with a window and no centre asked, only
        // entities meeting the window can answer (other types than points, segments and arcs
        // are all tried), and a rejected try changes nothing.
        const CQuadrotto f = finestra ? Allarga(*finestra, 2 * TOLLERANZA_GEOMETRICA) : CQuadrotto();
        if (finestra && !(flagRicerca & CERCA_CENTRO) && ix.Stima(f) < n / 4) {
            PossibiliInRettangolo(f, candidati);
            i = n;
            for (INT_PTR c : candidati) {
                prova(c);
                if (distanzaMigliore != -1) {
                    i = c + 1;
                    break;
                }
            }
        } else {
            for (; i < n && distanzaMigliore == -1; ++i) prova(i);
        }
    }
    if (!ancheLontani && i < n && migliore && distanzaMigliore != -1 && std::isfinite(distanzaMigliore) &&
        perDistanza(i))
        return cambiato;

    // From here on an entity whose extents lie a limit away in x or y is passed over, the limit
    // moving with the best answer: candidates within a bound, replayed in order, again with a
    // larger bound from where the limit outgrows it (or a smaller one when it shrinks a lot).
    constexpr INT_PTR TRATTO = 2048;
    while (i < n) {
        const double limite = Massimo(tolleranza + aggancioMigliore, 0.0);
        const double margine = limite * 1e-9 + 4 * TOLLERANZA_GEOMETRICA;
        const CQuadrotto r(punto.x - limite - margine, punto.y - limite - margine, punto.x + limite + margine,
                           punto.y + limite + margine);
        if (!std::isfinite(limite) || ix.Stima(r) > Minimo(static_cast<double>(n - i) / 4, 8192.0)) {
            for (const INT_PTR fine = Minimo(n, i + TRATTO); i < fine; ++i) prova(i);
            continue;
        }
        ix.Cerca(enti, r, i, candidati);
        INT_PTR riprendi = n;
        for (size_t k = 0; k < candidati.size(); ++k) {
            prova(candidati[k]);
            const double adesso = tolleranza + aggancioMigliore;
            if (adesso > limite || (adesso < limite / 2 && candidati.size() - k > 256)) {
                riprendi = candidati[k] + 1;
                break;
            }
        }
        i = riprendi;
    }
    return cambiato;
}

bool CLivello::IndiceDaRicostruire() const { return !indice || indice->DaRicostruire(enti); }

IndiceEnti& CLivello::Indice()
{
    if (!indice) indice = std::make_unique<IndiceEnti>();
    indice->Aggiorna(enti);
    return *indice;
}

void CLivello::EntiInRettangolo(const CQuadrotto& r, std::vector<INT_PTR>& posizioni)
{
    Indice().Cerca(enti, r, 0, posizioni);
}


void CLivello::PossibiliInRettangolo(const CQuadrotto& r, std::vector<INT_PTR>& posizioni)
{
    posizioni.clear();
    if (enti.GetSize() < SogliaIndiceEnti()) {
        for (INT_PTR i = 0; i < enti.GetSize(); ++i) posizioni.push_back(i);
        return;
    }
    IndiceEnti& ix = Indice();
    ix.Cerca(enti, r, 0, posizioni);
    const size_t meta = posizioni.size();
    posizioni.insert(posizioni.end(), ix.Speciali().begin(), ix.Speciali().end());
    std::inplace_merge(posizioni.begin(), posizioni.begin() + static_cast<std::ptrdiff_t>(meta), posizioni.end());
    posizioni.erase(std::unique(posizioni.begin(), posizioni.end()), posizioni.end());
}
