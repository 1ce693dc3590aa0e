// What the inlay tests share: the registered inlay, small drawings and pieces made by hand.
#pragma once

#include <gtest/gtest.h>

#include "document/CVantrelDoc.h"
#include "entities/CArco.h"
#include "entities/CCerchio.h"
#include "entities/CSegmento.h"
#include "inlay/Intarsio.h"
#include "inlay/Registra.h"
#include "platform/registry/ProfiloApplicazione.h"
#include "profiles/CProfilo.h"
#include "support/File.h"
#include "support/Messaggi.h"

// The settings every case reads and writes, for the whole test program.
inline CProfiloApplicazione& ProfiloIntarsio()
{
    static CProfiloApplicazione* profilo = [] {
        auto* p = new CProfiloApplicazione("ProvaIntarsio");
        p->SetRegistryKey("Prova");
        return p;
    }();
    return *profilo;
}

class AmbienteIntarsio : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ProfiloIntarsio();
        RegistraIntarsio();
    }
    MessaggiRegistrati messaggi;
};

// A document with the sixteen standard layers, no model drawing.
inline void NuovoDocumentoIntarsio(CVantrelDoc& doc)
{
    doc.disegnoModello = false;
    doc.OnNewDocument();
}

// The layer with the number (standard layers 0 to 15).
inline CLivello* LivelloIntarsio(CVantrelDoc& doc, int numero)
{
    for (INT_PTR i = 0; i < doc.livelli.GetSize(); ++i)
        if (doc.livelli[i]->numero == numero) return doc.livelli[i];
    return nullptr;
}

// The four sides of the rectangle, counter-clockwise from its lower-left corner.
inline void LatiRettangolo(double x0, double y0, double x1, double y1, CEnte* lati[4])
{
    lati[0] = new CSegmento(CPuntoXYZ(x0, y0, 0), CPuntoXYZ(x1, y0, 0));
    lati[1] = new CSegmento(CPuntoXYZ(x1, y0, 0), CPuntoXYZ(x1, y1, 0));
    lati[2] = new CSegmento(CPuntoXYZ(x1, y1, 0), CPuntoXYZ(x0, y1, 0));
    lati[3] = new CSegmento(CPuntoXYZ(x0, y1, 0), CPuntoXYZ(x0, y0, 0));
}

// A closed rectangular profile of new segments (the caller owns it and them).
inline CProfilo* ProfiloRettangolo(double x0, double y0, double x1, double y1)
{
    auto* p = new CProfilo;
    CEnte* lati[4];
    LatiRettangolo(x0, y0, x1, y1, lati);
    for (CEnte* e : lati) p->Add(e);
    p->Ricalcola(0.001);
    return p;
}

// The rectangle's sides added to the layer.
inline void AggiungiRettangolo(CVantrelDoc& doc, int livello, double x0, double y0, double x1, double y1)
{
    CEnte* lati[4];
    LatiRettangolo(x0, y0, x1, y1, lati);
    for (CEnte* e : lati) doc.AggiungiEnteAlNumero(e, livello, false);
}
