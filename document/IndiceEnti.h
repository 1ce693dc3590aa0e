// A grid of entity extents over one layer's array, so that picks, snaps, window selections and
// drawing visit only the entities near a place while keeping the array's (scan) order.
#pragma once

#include <cstdint>
#include <vector>

#include "entities/CEnte.h"

// Every in-place change of entity geometry (transforms, undo replay) calls this; indexes built
// before it are rebuilt at their next query. Adds and removals are seen from the array itself.
void GeometriaEntiCambiata();

// Layers with fewer entities are scanned (tests set it to compare the two ways).
INT_PTR& SogliaIndiceEnti();

class IndiceEnti
{
public:
    // Rebuilds when the array or the geometry changed since the last build; entities appended
    // since then are put in cells of their own and answered without rebuilding while they are
    // few, so that a run that adds as it picks does not read every added entity at each pick.
    void Aggiorna(const CArrayEnti& enti);
    // Whether Aggiorna would build the whole index again.
    bool DaRicostruire(const CArrayEnti& enti) const;

    // Positions from `da` on whose extents meet r (closed), ascending.
    void Cerca(const CArrayEnti& enti, const CQuadrotto& r, INT_PTR da, std::vector<INT_PTR>& posizioni) const;
    // Positions of entities whose type is not a point, segment or arc, ascending.
    const std::vector<INT_PTR>& Speciali() const { return speciali; }
    // About how many entries a search of r visits.
    double Stima(const CQuadrotto& r) const;
    // The side of a cell: about two entities' room.
    double Passo() const { return passo; }
    // The types of the array's entities, or-ed (entities appended since the build are looked at
    // once while the array only grows).
    int TipiPresenti(const CArrayEnti& enti) const;

private:
    void Costruisci(const CArrayEnti& enti);
    // Ascending without repeats; positions below n.
    static void OrdinaUniche(std::vector<INT_PTR>& posizioni, INT_PTR n);
    void Celle(const CQuadrotto& q, int& i0, int& j0, int& i1, int& j1) const;
    void InserisciAggiunto(const CQuadrotto& q, INT_PTR k);

    double x0 = 0, y0 = 0, passo = 1;
    int nx = 0, ny = 0;
    std::vector<uint32_t> inizio;     // per cell, the start of its run in `voci`
    std::vector<uint32_t> voci;       // positions, ascending in each cell
    std::vector<INT_PTR> grandi;      // spanning many cells or without finite extents
    std::vector<INT_PTR> speciali;
    int tipiContati = 0;
    mutable int tipiAggiunti = 0;     // of the entities appended since the build
    mutable INT_PTR tipiFinoA = 0;    // positions whose types are counted
    mutable const void* tipiUltimo = nullptr; // the entity at tipiFinoA - 1 when counted
    std::vector<std::vector<uint32_t>> aggiunti; // per cell, positions appended since the build
    std::vector<INT_PTR> grandiAggiunti;
    bool conAggiunti = false;
    INT_PTR inseriti = 0;             // positions below it are in the cells or the lists
    const void* ultimoInserito = nullptr; // the entity at inseriti - 1 when put in
    INT_PTR contati = -1;             // array size at the build
    const void* dati = nullptr;       // the array's first entity at the build
    uint64_t generazione = 0;
};
