#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "arcweave/CArrayPunti.h"
#include "arcweave/CMatriceBanda.h"
#include "Nodi.h"
#include "arcweave/CVettoreNodi.h"

namespace {

TEST(Contenitori, PeriodicKnotRuleAndWrapping)
{
    const CVettoreNodi nodi = NodiDa({0, 0, 0, 0, 1, 2}, 3, 3);
    for (int i = 6; i <= 9; ++i) EXPECT_EQ(nodi.Nodo(i), 3.0) << i;
    EXPECT_EQ(nodi.Nodo(-1), -1.0);
    EXPECT_EQ(nodi.Nodo(11), 5.0);

    int i = -1;
    EXPECT_EQ(nodi.Avvolgi(i), -1);
    EXPECT_EQ(i, 5);
    i = 13;
    EXPECT_EQ(nodi.Avvolgi(i), 2);
    EXPECT_EQ(i, 1);

    int stato = 0;
    CVettoreNodi troppi(3, 1641, &stato);
    EXPECT_EQ(stato, -1);
    CVettoreNodi gradoZero(0, 4, &stato);
    EXPECT_EQ(stato, -1);
    CVettoreNodi quasi = NodiDa({0}, 3, 0);
    EXPECT_EQ(quasi.InserisciRipetuto(0.0, 0, 1639), 0);
    EXPECT_EQ(quasi.InserisciRipetuto(0.0, 0, 1), -1);
}

TEST(Contenitori, SpanSearchAndBasisFunctions)
{
    CVettoreNodi nodi = NodiDa({0, 0, 0, 0, 1, 1, 2.5}, 3, 4);
    int span = -5;
    ASSERT_EQ(nodi.CercaSpan(0.5, span), 0);
    EXPECT_EQ(span, 3);
    ASSERT_EQ(nodi.CercaSpan(1.0, span), 0);
    EXPECT_EQ(span, 5);
    ASSERT_EQ(nodi.CercaSpan(3.0, span), 0);
    EXPECT_EQ(span, 6);
    ASSERT_EQ(nodi.CercaSpan(0.0, span), 0);
    EXPECT_EQ(span, 3);

    CVettoreNodi periodico = NodiDa({0, 1, 2, 3}, 2, 4);
    ASSERT_EQ(periodico.CercaSpan(9.5, span), 0);
    EXPECT_EQ(span, 9);
    EXPECT_EQ(periodico.CercaSpan(40.0, span), -1);

    for (double u : {0.0, 0.3, 0.99, 1.4, 2.49}) {
        ASSERT_EQ(nodi.CercaSpan(u, span), 0);
        double valori[4];
        ASSERT_EQ(nodi.FunzioniBase(span, u, valori), 0);
        double somma = 0;
        for (double v : valori) {
            EXPECT_GE(v, -1e-15);
            somma += v;
        }
        EXPECT_NEAR(somma, 1.0, 1e-14) << u;
    }
    // Uniform cubic at the middle of its span: 1/48, 23/48, 23/48, 1/48.
    CVettoreNodi uniforme = NodiDa({0, 1, 2, 3, 4, 5, 6, 7}, 3, 8);
    double valori[4];
    uniforme.FunzioniBase(3, 3.5, valori);
    EXPECT_NEAR(valori[0], 1.0 / 48, 1e-15);
    EXPECT_NEAR(valori[1], 23.0 / 48, 1e-15);
    EXPECT_NEAR(valori[2], 23.0 / 48, 1e-15);
    EXPECT_NEAR(valori[3], 1.0 / 48, 1e-15);
}

TEST(Contenitori, ValidationOfKnotRuns)
{
    CVettoreNodi buono = NodiDa({0, 0, 0, 0, 1, 1, 1, 2}, 3, 3);
    EXPECT_EQ(buono.Verifica(), 0);
    CVettoreNodi troppoMultiplo = NodiDa({0, 0, 0, 0, 1, 1, 1, 1, 2}, 3, 3);
    EXPECT_EQ(troppoMultiplo.Verifica(), -1);
    CVettoreNodi decrescente = NodiDa({0, 0, 0, 0, 2, 1}, 3, 3);
    EXPECT_EQ(decrescente.Verifica(), -1);
    CVettoreNodi vicini = NodiDa({0, 0, 0, 0, 1, 1 + 1e-10, 2}, 3, 3);
    EXPECT_EQ(vicini.Verifica(), 0);
    EXPECT_EQ(vicini[5], 1.0);
    CVettoreNodi oltre = NodiDa({0, 0, 0, 0, 1, 3}, 3, 3);
    EXPECT_EQ(oltre.Verifica(), -1);
}

TEST(Contenitori, KnotInsertionAndWrappedRemoval)
{
    CVettoreNodi nodi = NodiDa({0, 0, 0, 0, 1, 2}, 3, 3);
    double u = 1.0 + 1e-10;
    int primo = -1, ultimo = -1, m = -1;
    ASSERT_EQ(nodi.Molteplicita(u, primo, ultimo, m), 0);
    EXPECT_EQ(u, 1.0);
    EXPECT_EQ(primo, 4);
    EXPECT_EQ(ultimo, 4);
    EXPECT_EQ(m, 1);

    int indice = -1, aggiunti = -1;
    ASSERT_EQ(nodi.InserisciNodo(1.0, 0, indice, aggiunti), 0);
    EXPECT_EQ(aggiunti, 2);
    ASSERT_EQ(nodi.InserisciNodo(1.5, 1, indice, aggiunti), 0);
    EXPECT_EQ(aggiunti, 2);
    EXPECT_EQ(indice, 7);
    const std::vector<double> attesi{0, 0, 0, 0, 1, 1, 1, 1.5, 1.5, 2};
    ASSERT_EQ(nodi.Conta(), 10);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(nodi[i], attesi[i]) << i;
    ASSERT_EQ(nodi.InserisciNodo(1.0, 0, indice, aggiunti), 0);
    EXPECT_EQ(aggiunti, 0);

    CVettoreNodi anello = NodiDa({0, 1, 2, 3, 4, 5}, 2, 6);
    EXPECT_EQ(anello.Rimuovi(-1, 2), 4);
    EXPECT_EQ(anello[0], 1.0);
    EXPECT_EQ(anello[3], 4.0);
}

TEST(Contenitori, BandMatrixStorageAndSolve)
{
    int stato = 0;
    CMatriceBanda a(5, 2, &stato);
    EXPECT_EQ(stato, 0);
    EXPECT_EQ(a.Memorizzati(), 19);
    CMatriceBanda b(5, 7, &stato);
    EXPECT_EQ(b.SemiBanda(), 4);
    EXPECT_EQ(b.Memorizzati(), 25);
    a.Elemento(0, 4) = 9;
    EXPECT_EQ(a.Elemento(0, 4), 0.0);

    CMatriceBanda piccola(3, 1, &stato);
    piccola.Elemento(0, 0) = 1e-10;
    piccola.Elemento(1, 1) = piccola.Elemento(2, 2) = 1;
    EXPECT_EQ(piccola.Fattorizza(), -1);

    // Tridiagonal system of six unknowns against a known solution.
    const int n = 6;
    CMatriceBanda m(n, 1, &stato);
    std::vector<double> denso(n * n, 0.0);
    for (int i = 0; i < n; ++i) {
        for (int j = i - 1; j <= i + 1; ++j) {
            if (j < 0 || j >= n) continue;
            const double v = i == j ? 4.0 + i : (j < i ? -1.0 : 0.5 * (i + 1));
            m.Elemento(i, j) = v;
            denso[i * n + j] = v;
        }
    }
    CArrayPunti destra;
    std::vector<CVettore3D> soluzione;
    for (int i = 0; i < n; ++i) soluzione.emplace_back(i + 1.0, -2.0 * i, 0.5);
    for (int i = 0; i < n; ++i) {
        CVettore3D s;
        for (int j = 0; j < n; ++j) s += denso[i * n + j] * soluzione[j];
        destra.Aggiungi(s);
    }
    EXPECT_EQ(m.Risolvi(destra, 0), -1);
    ASSERT_EQ(m.Fattorizza(), 0);
    EXPECT_EQ(m.Fattorizza(), 0);
    ASSERT_EQ(m.Risolvi(destra, 0), 0);
    for (int i = 0; i < n; ++i) {
        EXPECT_NEAR(destra.Punto(i).x, soluzione[i].x, 1e-12);
        EXPECT_NEAR(destra.Punto(i).y, soluzione[i].y, 1e-12);
        EXPECT_NEAR(destra.Punto(i).z, soluzione[i].z, 1e-12);
    }
    EXPECT_EQ(m.Risolvi(destra, 1), -1);
}

TEST(Contenitori, CyclicPointArrays)
{
    CArrayPunti punti;
    for (int i = 0; i < 4; ++i) punti.Aggiungi(CVettore3D(i, 0, 0));
    EXPECT_EQ(punti.PuntoCiclico(-1).x, 3.0);
    EXPECT_EQ(punti.PuntoCiclico(4).x, 0.0);
    EXPECT_EQ(punti.ImpostaCiclico(6, CVettore3D(20, 0, 0)), 2);
    ASSERT_EQ(punti.RimuoviCiclico(3, 2), 0);
    ASSERT_EQ(punti.Conta(), 2);
    EXPECT_EQ(punti.Punto(0).x, 1.0);
    EXPECT_EQ(punti.Punto(1).x, 20.0);
    punti.InserisciCiclico(CVettore3D(7, 0, 0), 1);
    punti.Ruota(1);
    EXPECT_EQ(punti.Punto(0).x, 7.0);
    EXPECT_EQ(punti.Punto(2).x, 1.0);

    EXPECT_TRUE(CVettore3D(0, 0, 0) == CVettore3D(0.0009, -0.0009, 0));
    EXPECT_FALSE(CVettore3D(0, 0, 0) == CVettore3D(0.001, 0, 0));
    EXPECT_EQ(((CVettore3D(1, 0, 0) ^ CVettore3D(0, 1, 0)) - CVettore3D(0, 0, 1)).Lunghezza(), 0.0);
}

TEST(Contenitori, ValueArraysGrowAndSearch)
{
    CArrayValori valori;
    int pos = 0;
    for (double v : {0.5, 0.1, 0.9, 0.5000001, 0.3}) valori.InserisciOrdinato(v, 1e-3, pos);
    ASSERT_EQ(valori.Conta(), 4);
    EXPECT_EQ(valori[0], 0.1);
    EXPECT_EQ(valori[3], 0.9);
    EXPECT_EQ(valori.CercaIntervallo(0.4, 0, 4), 1);
    EXPECT_EQ(valori.CercaIntervallo(0.95, 0, 4), 3);
    EXPECT_NEAR(valori.Somma(), 1.8, 1e-15);
    valori.Inverti();
    EXPECT_EQ(valori[0], 0.9);
    EXPECT_EQ(valori.Rimuovi(1, 2), 2);
    EXPECT_EQ(valori[1], 0.1);
    for (int i = 0; i < 100; ++i) valori.Aggiungi(i);
    EXPECT_EQ(valori.Conta(), 102);
    EXPECT_EQ(valori[101], 99.0);
    EXPECT_EQ(valori.Compatta(), 0);
    EXPECT_EQ(valori.Rimuovi(0, 500), 0);
}

} // namespace
