// Chaining entities into profiles: the lookup of the entities that touch an end point.
#pragma once

#include <functional>
#include <vector>

#include "profiles/edit/IndiceSpaziale.h"

class CEnte;
class CLivello;
class CVantrelDoc;

// The joining distance of profile chains: the setting "DistMin" of section "Tolleranze" (0.001).
double DistanzaMinimaMotore();

// The end points of the entities of the document's editable layers, in layer and entity order.
// While one exists, CVantrelDoc::CostruisciProfilo looks its candidates up here instead of
// indexing the drawing for each call: callers that chain many times over an unchanged drawing
// (the profile ordering, the closed-profile search) create one around the loop. The drawing must
// not gain or lose entities, nor move any, while it lives (reversals are fine: the two ends stay).
class CIndiceCatena
{
public:
    CIndiceCatena(CVantrelDoc& documento, double tolleranza);
    ~CIndiceCatena();
    CIndiceCatena(const CIndiceCatena&) = delete;
    CIndiceCatena& operator=(const CIndiceCatena&) = delete;

    struct Voce
    {
        CEnte* ente;
        CLivello* livello;
    };
    // Entities with an end point within raggio of (x, y) in the plane (and perhaps others near),
    // each once, in layer and entity order.
    void Vicini(double x, double y, double raggio, std::vector<int>& uscita) const;
    const Voce& operator[](int i) const { return voci[static_cast<size_t>(i)]; }
    CVantrelDoc* Documento() const { return documento; }

    // The innermost index alive, or none.
    static CIndiceCatena* Attivo();

    // When set, a chain built through this index goes on from an entity only to those it admits
    // (the start entity, which closes the chain, always).
    std::function<bool(CEnte* da, CEnte* a)> ammesso;

private:
    CVantrelDoc* documento;
    std::vector<Voce> voci;
    CGrigliaPunti griglia;
    CIndiceCatena* precedente;
};
