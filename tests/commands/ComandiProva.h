// Test commands that drive the cycle until the catalogue brings the real ones.
#pragma once

#include <gtest/gtest.h>

#include "SupportoComandi.h"
#include "entities/CSegmento.h"
#include "support/Livelli.h"

constexpr int ID_LINEA = 32857;
constexpr int ID_PICK = 40001;   // one pick of segments and arcs, then a point
constexpr int ID_PUNTO = 40002;  // one snapped point: a marker entity

inline void RegistraComandiProva()
{
    ComportamentoComando linea;
    linea.avvia = [](CGestoreComandi& g) { g.AggiungiPasso(PASSO_PUNTO).AggiungiPasso(PASSO_PUNTO); };
    linea.esegui = [](CGestoreComandi& g, CVistaComandi*) {
        g.Documento->AggiungiEnte(new CSegmento(g.PuntiPasso[1], g.PuntiPasso[0]));
        g.IndicePasso = g.PassoIniziale;
    };
    linea.anteprima = [](CGestoreComandi& g, CVistaComandi* v, int indice, bool) {
        if (indice == 0) v->DisegnaLineaXor(g.PuntiPasso[1], g.PuntiPasso[0], 0);
    };
    RegistraComando(ID_LINEA, linea);

    ComportamentoComando pick;
    pick.avvia = [](CGestoreComandi& g) { g.AggiungiPasso(PASSO_ENTE | 0x6).AggiungiPasso(PASSO_PUNTO); };
    pick.esegui = [](CGestoreComandi& g, CVistaComandi*) {
        g.Documento->AggiungiEnte(new CSegmento(g.PuntiPasso[1], g.PuntiPasso[0]));
        g.IndicePasso = g.PassoIniziale;
    };
    pick.evidenzia = [](CGestoreComandi& g, CVistaComandi* v) {
        if (g.IndicePasso < g.PassoIniziale && g.EntiPasso[g.PassoIniziale]) v->EvidenziaEnte(g.EntiPasso[g.PassoIniziale], 0);
    };
    RegistraComando(ID_PICK, pick);

    ComportamentoComando punto;
    punto.avvia = [](CGestoreComandi& g) { g.AggiungiPasso(PASSO_PUNTO); };
    punto.esegui = [](CGestoreComandi& g, CVistaComandi*) {
        g.Documento->AggiungiEnte(new CSegmento(g.PuntiPasso[0], CPuntoXYZ(g.PuntiPasso[0].x + 1, g.PuntiPasso[0].y)));
        g.IndicePasso = g.PassoIniziale;
    };
    RegistraComando(ID_PUNTO, punto);

    // The view commands' own completion: a zoom or pan gives the interrupted command back.
    ComportamentoComando vista;
    vista.esegui = [](CGestoreComandi& g, CVistaComandi*) { g.RipristinaComando(0); };
    RegistraComando(ID_PAN, vista);
    RegistraComando(ID_ZOOM_INDIETRO, vista);
    RegistraComando(ID_CENTRA_VISTA, vista);
    ComportamentoComando zoom;
    zoom.rilascio = [](CGestoreComandi& g, CVistaComandi*, CPuntoXYZ, bool, bool) {
        g.ChiudiFinestra();
        g.RipristinaComando(0);
    };
    RegistraComando(ID_ZOOM_AVANTI, zoom);
}

// The drawing of the view with plain layers.
inline CVantrelDoc* Disegno(VistaComandiProva* v, int livelli = 1)
{
    CVantrelDoc* d = v->GetDocument();
    PreparaLivelli(*d, livelli);
    return d;
}

inline int EntiVivi(CVantrelDoc* d)
{
    int n = 0;
    for (INT_PTR i = 0; i < d->livelli.GetSize(); ++i)
        for (INT_PTR j = 0; j < d->livelli[i]->enti.GetSize(); ++j) n += !d->livelli[i]->enti[j]->Cancellato();
    return n;
}

// A frame with one drawing and its view, the test commands registered.
class ConUnDisegno : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegistraComandiProva();
        ASSERT_NE(a.cornice, nullptr);
        v = a.NuovoDisegno();
        ASSERT_NE(v, nullptr);
        doc = Disegno(v);
    }
    Ambiente a;
    VistaComandiProva* v = nullptr;
    CVantrelDoc* doc = nullptr;
};
