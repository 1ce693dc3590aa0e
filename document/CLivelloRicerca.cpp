// Picking over one layer: the nearest qualifying entity, with the tie rules that let repeated
// picks at one place cycle through overlapping entities.
#include <cmath>

#include "document/CLivello.h"
#include "document/EntiComposti.h"
#include "entities/CPunto.h"
#include "geometry/DistanzaElementi.h"

namespace {
constexpr double PAREGGIO = 1e-6;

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

// Distance to the element and whether its nearest point lies on the body.
double DistanzaSulCorpo(const ElementoGeometrico& punto, const CEnte* e, bool& sulCorpo)
{
    ElementoGeometrico v1, v2;
    double d = std::fabs(DistanzaElementi(punto, e->geometria, &v1, &v2, TOLLERANZA_GEOMETRICA, TOLLERANZA_GEOMETRICA));
    sulCorpo = (v2.tipo & POSIZIONE_DENTRO) != 0;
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

    for (INT_PTR i = 0; i < enti.GetSize(); ++i) {
        CEnte* e = enti[i];
        if ((flagRicerca & CERCA_SOLO_SELEZIONATI) && !e->Evidenziato()) continue;
        const int tipo = e->Tipo();
        if (tipo != ENTE_BLOCCO && !(tipo & mascheraTipi)) continue;
        if (e->Cancellato()) continue;
        if (filtroColore && e->Colore() != coloreFiltro) continue;
        if (filtroRaggio && (tipo == ENTE_ARCO || tipo == ENTE_CERCHIO)) {
            const double r = std::fabs(e->geometria.raggio);
            if (r < raggioMinimo - TOLLERANZA_GEOMETRICA || r > raggioMassimo + TOLLERANZA_GEOMETRICA) continue;
        }
        if (distanzaMigliore != -1) {
            const double limite = tolleranza + aggancioMigliore;
            const CQuadrotto& q = e->ingombro;
            const double fuoriX = FuoriIntervallo(punto.x, q.xmin - TOLLERANZA_GEOMETRICA, q.xmax + TOLLERANZA_GEOMETRICA);
            const double fuoriY = FuoriIntervallo(punto.y, q.ymin - TOLLERANZA_GEOMETRICA, q.ymax + TOLLERANZA_GEOMETRICA);
            if ((fuoriX > 0 && fuoriX >= limite) || (fuoriY > 0 && fuoriY >= limite)) continue;
        }

        CEnte* candidato = e;
        int marcaPrecedente = 0;
        bool tramiteBlocco = false;
        bool sulCorpo = true;
        double d = 0;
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
                if (!membro || membro == e || !(membro->Tipo() & mascheraTipi)) continue;
                candidato = membro;
                marcaPrecedente = membro->marca;
                membro->marca = 1;
                membro->proprietario = e;
                tramiteBlocco = true;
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
        auto scarta = [&] {
            if (tramiteBlocco) candidato->marca = marcaPrecedente;
        };
        if (!sulCorpo) {
            scarta();
            continue;
        }

        double s = -1;
        CPuntoXYZ p = punto;
        auto prova = [&](const CPuntoXYZ& q, double dq) {
            if (s == -1 || dq < s) {
                s = dq;
                p = q;
            }
        };
        auto inFinestra = [&](const CPuntoXYZ& q) { return !finestra || finestra->ContienePunto(q, 0); };
        if (flagRicerca & CERCA_ESTREMI) {
            CPuntoXYZ a, b;
            if (candidato->HaPuntoIniziale() && candidato->HaPuntoFinale() && candidato->PuntoIniziale(a) &&
                candidato->PuntoFinale(b)) {
                if (inFinestra(a)) prova(a, DistanzaPiana(punto, a));
                if (inFinestra(b)) prova(b, DistanzaPiana(punto, b));
            }
        }
        if (flagRicerca & CERCA_PUNTO_MEDIO) {
            CPuntoXYZ m;
            if (candidato->HaPuntoMedio()) {
                if (candidato->PuntoMedio(m) && inFinestra(m)) prova(m, DistanzaPiana(punto, m));
            } else if (candidato->Tipo() == ENTE_CERCHIO) {
                for (double t : {0.0, 0.25, 0.5, 0.75})
                    if (candidato->PuntoAParametro(t, m)) prova(m, Distanza3D(punto, m));
            }
        }
        if (flagRicerca & CERCA_CENTRO) {
            CPuntoXYZ c;
            if (candidato->HaCentro() && candidato->Centro(c)) prova(c, DistanzaPiana(punto, c));
        }
        if (flagRicerca & CERCA_PUNTO_STESSO) {
            if (!finestra || candidato->ingombro.Interseca(*finestra, TOLLERANZA_GEOMETRICA)) {
                s = d;
                p = punto;
            }
        }
        if (s == -1) {
            scarta();
            continue;
        }

        bool vince;
        if (distanzaMigliore == -1 || !migliore)
            vince = true;
        else if (std::fabs(d - distanzaMigliore) >= PAREGGIO)
            vince = d < distanzaMigliore;
        else
            vince = VinceParita(candidato, migliore, punto);
        if (!vince) {
            scarta();
            continue;
        }
        // A replaced member picked through its block loses that mark.
        if (migliore && migliore != candidato && migliore->Tipo() != ENTE_BLOCCO && BloccoDi(migliore))
            migliore->marca = 0;
        migliore = candidato;
        puntoScelto = p;
        distanzaMigliore = d;
        aggancioMigliore = s;
        cambiato = true;
    }
    return cambiato;
}
