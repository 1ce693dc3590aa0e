// A stroke font of fixed glyphs, a style using it, small dimensions to edit, and a reader of a
// dimension's state for comparing it before and after an edit.
#pragma once

#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "support/Messaggi.h"
#include "dimensions/CQuota.h"
#include "dimensions/TestiQuota.h"
#include "../dimensions/FontQuotaProva.h"
#include "entities/CSegmento.h"

// A style with the test font, arrow height 1.0.
struct AmbienteModifiche : AmbienteFontQuota
{
    AmbienteModifiche() : AmbienteFontQuota(1.0) { stile.distanzaAccorcia = 1.0; }

    // Aligned dimension of the segment (x1, 0)-(x2, 0), its line at height h.
    std::unique_ptr<CQuota> Lineare(double x1, double x2, double h)
    {
        CSegmento s(x1, 0, 0, x2, 0, 0);
        return std::unique_ptr<CQuota>(CQuota::CQuotaEnte(&stile, &s, CPuntoXYZ((x1 + x2) / 2, h, 0),
                                                          QUOTA_ALLINEATA, nullptr, 0, false, false, 0, false,
                                                          0, 0));
    }
    // Horizontal chain through points on the x axis, its line at height h; a progressive chain
    // has its base at the first point.
    std::unique_ptr<CQuota> Catena(const std::vector<double>& xs, double h, bool progressiva)
    {
        // Index 0 is the position; the measured points follow it, gathered from the last.
        std::vector<CPuntoXYZ> dati;
        dati.emplace_back((xs.front() + xs.back()) / 2, h, 0);
        for (auto x = xs.rbegin(); x != xs.rend(); ++x) dati.emplace_back(*x, 0, 0);
        return std::unique_ptr<CQuota>(CQuota::CQuotaCatena(&stile, progressiva, nullptr, dati.data(), 1,
                                                            static_cast<int>(xs.size()),
                                                            QUOTA_ORIZZONTALE_VERTICALE, nullptr, 0, 0, false));
    }

};

inline std::vector<CEnte*> MembriGruppo(CQuota& q, int gruppo)
{
    std::vector<CEnte*> r;
    for (INT_PTR i = 0; i < q.membri.GetSize(); ++i)
        if (CQuota::GruppoMembro(q.membri.GetAt(i)) == gruppo) r.push_back(q.membri.GetAt(i));
    return r;
}

// Everything an edit may change, as one comparable value.
struct StatoQuota
{
    std::vector<double> numeri;
    std::vector<CString> testi;
    std::vector<int> interi;

    bool operator==(const StatoQuota& o) const
    {
        return numeri == o.numeri && testi == o.testi && interi == o.interi;
    }
};

inline StatoQuota LeggiStato(CQuota& q)
{
    StatoQuota s;
    auto punto = [&](CPuntoXYZ p) {
        s.numeri.push_back(p.x);
        s.numeri.push_back(p.y);
    };
    punto(q.Punto1());
    punto(q.Punto2());
    punto(q.Posizione());
    s.numeri.push_back(q.angoloTesto);
    s.interi.push_back(q.tipo);
    s.interi.push_back(q.allineamento);
    s.interi.push_back(q.Variante());
    s.interi.push_back(q.Tipo());
    s.testi.push_back(q.testo);
    for (INT_PTR i = 0; i < q.membri.GetSize(); ++i) {
        const GeometriaEnte& g = q.membri.GetAt(i)->geometria;
        s.interi.push_back(g.flag);
        for (double v : {g.x1, g.y1, g.x2, g.y2, g.raggio, g.angolo1, g.angolo2}) s.numeri.push_back(v);
    }
    for (INT_PTR i = 0; i < q.etichetta.GetSize(); ++i) {
        const GeometriaEnte& g = q.etichetta.GetAt(i)->geometria;
        for (double v : {g.x1, g.y1, g.x2, g.y2}) s.numeri.push_back(v);
    }
    q.punti.AzzeraCursore();
    while (q.punti.Successivo()) {
        punto(CPuntoXYZ(q.punti.x, q.punti.y, 0));
        s.numeri.push_back(q.punti.angolo);
    }
    for (int i = 0; i < q.testi.Conta(); ++i) {
        q.testi.Carica(i);
        const ValoriTestoQuota& v = q.testi.corrente;
        for (double d : {v.x, v.y, v.x1, v.y1, v.x2, v.y2, v.larghezza, v.altezza, v.valore}) s.numeri.push_back(d);
        s.testi.push_back(q.testi.automaticoCorrente);
        s.testi.push_back(q.testi.visibileCorrente);
    }
    return s;
}

// Displayed texts of the items, in order.
inline std::vector<CString> TestiVisibili(CQuota& q)
{
    std::vector<CString> r;
    for (int i = 0; i < q.testi.Conta(); ++i)
        if (q.testi.Carica(i)) r.push_back(q.testi.visibileCorrente);
    return r;
}

inline bool Valida(const CQuota& q) { return q.Tipo() == ENTE_QUOTA; }

#define EXPECT_PUNTO(p, px, py)          \
    do {                                 \
        EXPECT_NEAR((p).x, (px), 1e-6);  \
        EXPECT_NEAR((p).y, (py), 1e-6);  \
    } while (0)
