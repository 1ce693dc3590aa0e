// A drawing of two plain layers inside an open undo step, the "LineeInfinite" setting, and a
// stand-in for the clipping of infinite lines to a view 100 × 60 about the origin.
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../document/SupportoDocumento.h"
#include "entities/CRetta.h"
#include "platform/registry/ProfiloApplicazione.h"

// The entities not erased of every layer, in order.
inline std::vector<CEnte*> Presenti(CVantrelDoc& doc)
{
    std::vector<CEnte*> v;
    for (INT_PTR i = 0; i < doc.livelli.GetSize(); ++i)
        for (INT_PTR j = 0; j < doc.livelli[i]->enti.GetSize(); ++j)
            if (!doc.livelli[i]->enti[j]->Cancellato()) v.push_back(doc.livelli[i]->enti[j]);
    return v;
}

// The view's edges x = ±50 (or y = ±30 for steep lines).
inline CEnte* TagliaNellaVista(CVantrelDoc*, CEnte* retta)
{
    const GeometriaEnte& g = retta->geometria;
    const double a = g.yc, b = g.xc, c = g.raggio;
    if (std::fabs(b) >= std::fabs(a)) return new CSegmento(-50, (-c + 50 * a) / b, 0, 50, (-c - 50 * a) / b, 0);
    return new CSegmento((-c + 30 * b) / a, -30, 0, (-c - 30 * b) / a, 30, 0);
}

class Costruzioni : public ::testing::Test
{
protected:
    void SetUp() override
    {
        profilo.SetRegistryKey("ProvaCostruzioni");
        profilo.WriteProfileInt("", "LineeInfinite", 1);
        PreparaLivelli(doc, 2);
        doc.annulla.New(&doc, nullptr);
    }
    void TearDown() override
    {
        profilo.WriteProfileString("", "LineeInfinite", nullptr);
        CVantrelDoc::segmentoDaRetta = nullptr;
    }
    // Closes the command's step and checks that one undo gives back the drawing before it.
    void AnnullaRipristina(const std::string& prima)
    {
        doc.annulla.Close();
        EXPECT_TRUE(doc.Annulla());
        EXPECT_EQ(Dump(doc), prima);
    }
    // The lead-in ("Tecnologia") and check ("Verifiche") system layers, made the drawing's own.
    CLivello* AggiungiLivelloAttacchi()
    {
        auto* l = new CLivello(LIVELLO_ATTACCHI, "Tecnologia", 0, 1, 0, LIVELLO_STANDARD);
        doc.livelli.Add(l);
        doc.livelloAttacchi = l;
        return l;
    }
    CLivello* AggiungiLivelloVerifiche()
    {
        auto* l = new CLivello(LIVELLO_VERIFICHE, "Verifiche", 0, 1, 0, LIVELLO_STANDARD);
        doc.livelli.Add(l);
        doc.livelloVerifiche = l;
        return l;
    }
    CProfiloApplicazione profilo{"Vantrel"};
    CVantrelDoc doc;
};

inline double DirezioneRetta(const CEnte* e) { return NormalizzaAngolo(std::atan2(-e->geometria.yc, e->geometria.xc)); }
