#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "Nodi.h"
#include "arcweave/CVettoreNodi.h"

namespace {

std::vector<double> Valori(const CArrayValori& a)
{
    return std::vector<double>(a.Dati(), a.Dati() + a.Conta());
}

TEST(OperazioniNodi, SerializedRecordRoundTripsAndRejectsBadInput)
{
    const CVettoreNodi nodi = NodiDa({0, 0, 0, 0, 1, 1.5}, 3, 3);
    ASSERT_EQ(nodi.DimensioneSerializzata(), 6 * 8 + 16);
    std::vector<double> primo(nodi.DimensioneSerializzata() / 8 + 1, -7.0);
    double* cursore = primo.data();
    nodi.Serializza(cursore);
    EXPECT_EQ(cursore - primo.data(), 8);
    const unsigned char intestazione[8] = {6, 0, 0, 0, 3, 0, 0, 0};
    EXPECT_EQ(std::memcmp(primo.data(), intestazione, 8), 0);
    EXPECT_EQ(primo[1], 3.0);
    EXPECT_EQ(primo[8], -7.0) << "wrote past its size";

    const double* lettura = primo.data();
    int stato = -1;
    const CVettoreNodi letto(lettura, 8, &stato);
    ASSERT_EQ(stato, 0);
    EXPECT_EQ(lettura - primo.data(), 8);
    EXPECT_EQ(letto.Grado(), 3);
    EXPECT_EQ(letto.Nodo(6), 3.0);
    std::vector<double> secondo(primo.size(), -7.0);
    cursore = secondo.data();
    letto.Serializza(cursore);
    EXPECT_EQ(std::memcmp(primo.data(), secondo.data(), primo.size() * sizeof(double)), 0);

    // Short buffers, counts beyond the limit, bad degrees and non-finite values are refused.
    struct Caso { int disponibili; int conta; int grado; double valore; };
    const Caso casi[] = {{7, 6, 3, 1.0}, {8, 1641, 3, 1.0}, {8, -1, 3, 1.0}, {8, 6, 0, 1.0}, {8, 6, 10, 1.0},
                         {8, 6, 3, std::nan("")}, {1, 6, 3, 1.0}};
    for (const Caso& c : casi) {
        std::vector<double> dati = primo;
        const unsigned char testa[8] = {static_cast<unsigned char>(c.conta), static_cast<unsigned char>(c.conta >> 8),
                                        static_cast<unsigned char>(c.conta >> 16), static_cast<unsigned char>(c.conta >> 24),
                                        static_cast<unsigned char>(c.grado), 0, 0, 0};
        std::memcpy(dati.data(), testa, 8);
        dati[5] = c.valore;
        const double* p = dati.data();
        int s = 0;
        CVettoreNodi rifiutato(p, c.disponibili, &s);
        EXPECT_EQ(s, -1) << c.disponibili << " " << c.conta << " " << c.grado;
        EXPECT_EQ(p, dati.data());
    }
}

TEST(OperazioniNodi, MirrorShiftAndExtend)
{
    CVettoreNodi nodi = NodiDa({0, 0, 0, 0, 1, 1.5}, 3, 3);
    nodi.Rifletti();
    EXPECT_EQ(Valori(nodi), (std::vector<double>{0, 0, 0, 0, 1.5, 2}));
    EXPECT_EQ(nodi.Verifica(), 0);
    nodi.Rifletti();
    EXPECT_EQ(Valori(nodi), (std::vector<double>{0, 0, 0, 0, 1, 1.5}));

    CVettoreNodi anello = NodiDa({0, 1, 2, 3}, 2, 4);
    ASSERT_EQ(anello.Trasla(1), 0);
    EXPECT_EQ(Valori(anello), (std::vector<double>{1, 2, 3, 4}));
    ASSERT_EQ(anello.Trasla(-2), 0);
    EXPECT_EQ(Valori(anello), (std::vector<double>{-1, 0, 1, 2}));
    EXPECT_EQ(anello.Nodo(4), 3.0) << "the period is kept";

    CVettoreNodi aperto = NodiDa({0, 0, 0, 0, 1, 2}, 3, 3);
    ASSERT_EQ(aperto.AggiungiEstendendo(5), 0);
    EXPECT_EQ(Valori(aperto), (std::vector<double>{0, 0, 0, 0, 1, 2, 3}));
    EXPECT_EQ(aperto.Nodo(7), 5.0);
    EXPECT_EQ(aperto.AggiungiEstendendo(4), -1);
    EXPECT_EQ(aperto.Conta(), 7);
    int stato = 0;
    CVettoreNodi vuoto(3, 0, &stato);
    ASSERT_EQ(vuoto.AggiungiEstendendo(2), 0);
    EXPECT_EQ(Valori(vuoto), (std::vector<double>{2}));
}

TEST(OperazioniNodi, ExtractAndAdaptDegree)
{
    const CVettoreNodi sorgente = NodiDa({0, 0, 0, 0, 1, 2}, 3, 3);
    struct Caso { double a, b; std::vector<double> attesi; double periodo; };
    const Caso casi[] = {
        {0.5, 2.5, {0.5, 0.5, 0.5, 0.5, 1, 2}, 2.0},
        {0.0, 2.0, {0, 0, 0, 0, 1}, 2.0},
        {1.0, 3.0, {1, 1, 1, 1, 2}, 2.0},
        {0.2, 0.7, {0.2, 0.2, 0.2, 0.2}, 0.5},
    };
    for (const Caso& c : casi) {
        int stato = -9;
        std::unique_ptr<CVettoreNodi> parte(CVettoreNodi::Estrai(sorgente, c.a, c.b, 3, &stato));
        ASSERT_EQ(stato, 0) << c.a << " " << c.b;
        ASSERT_TRUE(parte);
        EXPECT_EQ(Valori(*parte), c.attesi);
        double inizio = 0, fine = 0;
        parte->Intervallo(inizio, fine);
        EXPECT_DOUBLE_EQ(fine - inizio, c.periodo);
    }
    int stato = 0;
    EXPECT_EQ(CVettoreNodi::Estrai(sorgente, 0.5, 2.5, 0, &stato), nullptr);
    EXPECT_EQ(stato, -2);
    EXPECT_EQ(CVettoreNodi::Estrai(sorgente, 2.5, 0.5, 3, &stato), nullptr);
    EXPECT_EQ(stato, -1);

    const CVettoreNodi doppio = NodiDa({0, 0, 0, 0, 1, 1, 2}, 3, 3);
    std::unique_ptr<CVettoreNodi> alto(CVettoreNodi::Adatta(doppio, 5, &stato));
    ASSERT_EQ(stato, 0);
    EXPECT_EQ(Valori(*alto), (std::vector<double>{0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2}));
    EXPECT_EQ(alto->Grado(), 5);
    EXPECT_EQ(alto->Verifica(), 0);
    std::unique_ptr<CVettoreNodi> basso(CVettoreNodi::Adatta(doppio, 1, &stato));
    ASSERT_EQ(stato, 0);
    EXPECT_EQ(Valori(*basso), (std::vector<double>{0, 0, 1, 2}));
    EXPECT_EQ(basso->Verifica(), 0);
    const CVettoreNodi troppo = NodiDa({0, 0, 0, 0, 1, 1, 1, 1, 2}, 3, 3);
    EXPECT_EQ(CVettoreNodi::Adatta(troppo, 4, &stato), nullptr);
    EXPECT_EQ(stato, -1);
    int s = 0;
    CVettoreNodi pieno(1, 1640, &s);
    for (int i = 0; i < 1640; ++i) pieno.Imposta(i, i);
    pieno.ImpostaPeriodo(1640);
    EXPECT_EQ(CVettoreNodi::Adatta(pieno, 2, &stato), nullptr) << "more than 1,640 knots";
    EXPECT_EQ(stato, -1);
}

TEST(OperazioniNodi, InnerBreakpointsByContinuity)
{
    CVettoreNodi nodi = NodiDa({0, 0, 0, 0, 1, 1, 2}, 3, 3);
    struct Caso { double a, b; int r; std::vector<double> attesi; };
    const Caso casi[] = {
        {0.5, 2.5, 2, {0.5, 1, 2.5}},
        {0.5, 2.5, 3, {0.5, 1, 2, 2.5}},
        {0.0, 3.0, 3, {1, 2}},
        {0.0, 3.0, 1, {}},
        {1.0, 2.0, 3, {1, 2}},
    };
    for (const Caso& c : casi) {
        CArrayValori* out = nullptr;
        ASSERT_EQ(nodi.NodiInterni(c.a, c.b, c.r, out), 0);
        ASSERT_NE(out, nullptr);
        EXPECT_EQ(Valori(*out), c.attesi) << c.a << " " << c.b << " " << c.r;
        delete out;
    }
    CArrayValori* out = reinterpret_cast<CArrayValori*>(&nodi);
    EXPECT_EQ(nodi.NodiInterni(2, 1, 3, out), -1);
    EXPECT_EQ(out, nullptr);
}

} // namespace
