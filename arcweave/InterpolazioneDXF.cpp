#include "arcweave/InterpolazioneDXF.h"

#include <cmath>
#include <new>

#include "arcweave/CMatriceBanda.h"

namespace {

constexpr double kMinimo = 1e-9;
constexpr double kTerzo = 0.333333333333333;

bool Finito(const double* p)
{
    return std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]);
}

// False for a non-finite vector; dato tells whether it is long enough to count.
bool LeggiTangente(const double* t, CVettore3D& v, bool& dato)
{
    dato = false;
    if (!t) return true;
    if (!Finito(t)) return false;
    v = CVettore3D(t[0], t[1], t[2]);
    dato = v.Lunghezza() > kMinimo;
    return true;
}

} // namespace

int InterpolaPuntiDXF(int conta, const double* punti, double tolleranza, const double* tangenteInizio,
                      const double* tangenteFine, InterpolazioneDXF& esito)
{
    esito = InterpolazioneDXF();
    if (conta < 1 || !punti) return -2;
    if (!(tolleranza >= kMinimo)) tolleranza = kMinimo;
    CVettore3D t0, t1;
    bool conT0 = false, conT1 = false;
    if (!LeggiTangente(tangenteInizio, t0, conT0) || !LeggiTangente(tangenteFine, t1, conT1)) return -2;

    int stato = 0;
    auto nodi = std::unique_ptr<CVettoreNodi>(new (std::nothrow) CVettoreNodi(3, 1, &stato));
    if (!nodi || stato != 0) return -1;
    auto q = std::unique_ptr<CArrayPunti>(new (std::nothrow) CArrayPunti());
    if (!q) return -1;
    nodi->Imposta(0, 0.0);

    if (!Finito(punti)) return -2;
    CVettore3D ultimo(punti[0], punti[1], punti[2]);
    if (q->Aggiungi(ultimo) != 0) return -1;
    double lunghezza = 0.0;
    for (int i = 1; i < conta; ++i) {
        const double* p = punti + 3 * static_cast<long long>(i);
        if (!Finito(p)) return -2;
        const CVettore3D punto(p[0], p[1], p[2]);
        const double d = CVettore3D::Distanza(punto, ultimo);
        if (!(d > tolleranza)) continue;
        // The knot vector could not hold them: stop reading at once.
        if (q->Conta() >= kMassimoPuntiInterpolati) return -1;
        lunghezza += d;
        if (nodi->Aggiungi(lunghezza) != 0 || q->Aggiungi(punto) != 0) return -1;
        ultimo = punto;
    }
    const int m = q->Conta();
    if (m < 2) return -2;

    const double L = nodi->UltimoValore();
    nodi->Rimuovi(nodi->Conta() - 1, 1);
    nodi->ImpostaPeriodo(L);
    if (nodi->InserisciRipetuto(0.0, 0, 3) != 0) return -1;

    const int N = m + 2;
    CMatriceBanda A(N, 2, &stato);
    if (stato != 0) return -1;
    auto U = [&](int i) { return nodi->Nodo(i); };

    CVettore3D condizione;
    if (conT0) {
        A.Elemento(1, 0) = -1.0;
        A.Elemento(1, 1) = 1.0;
        condizione = t0 * (U(4) - U(3)) * kTerzo;
    } else {
        const double a = U(4) - U(3), b = U(5) - U(3);
        A.Elemento(1, 0) = -(b / (a + b));
        A.Elemento(1, 1) = 1.0;
        A.Elemento(1, 2) = -(a / (a + b));
    }
    if (q->InserisciCiclico(condizione, 1) != 0) return -1;

    condizione = CVettore3D();
    if (conT1) {
        A.Elemento(N - 2, N - 2) = 1.0;
        A.Elemento(N - 2, N - 1) = -1.0;
        condizione = t1 * (U(N) - U(N - 1)) * -kTerzo;
    } else {
        const double a = U(N) - U(N - 1), b = U(N) - U(N - 2);
        A.Elemento(N - 2, N - 3) = -(a / (a + b));
        A.Elemento(N - 2, N - 2) = 1.0;
        A.Elemento(N - 2, N - 1) = -(b / (a + b));
    }
    if (q->InserisciCiclico(condizione, N - 2) != 0) return -1;

    A.Elemento(0, 0) = 1.0;
    A.Elemento(N - 1, N - 1) = 1.0;
    double base[4];
    for (int i = 2; i <= N - 3; ++i) {
        if (nodi->FunzioniBase(i + 1, U(i + 2), base) != 0) return -1;
        for (int c = 0; c < 4; ++c) A.Elemento(i, i - 2 + c) = base[c];
    }
    if (A.Fattorizza() != 0) return -1;
    if (A.Risolvi(*q, 0) != 0) return -1;

    esito.nodi = std::move(nodi);
    esito.controlli = std::move(q);
    return 0;
}
