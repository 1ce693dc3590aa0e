// Spatial indexes of end points, so that chaining and ordering a drawing look up neighbours
// instead of scanning every entity for every step.
#pragma once

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include "geometry/CQuadrotto.h"

// A hash grid of points with a fixed cell size; a range query returns every id whose point lies
// in the cells the square of that half-side touches (a superset: callers test the real distance).
// Points may be added at any time; ids are never removed (callers skip stale ones).
class CGrigliaPunti
{
public:
    explicit CGrigliaPunti(double lato);
    void Aggiungi(double x, double y, int id);
    // Calls visita for every id stored in a cell touched by the square around (x, y).
    void Cerca(double x, double y, double raggio, const std::function<void(int)>& visita) const;
    // Calls visita for every id stored in a cell touched by the rectangle.
    void CercaRettangolo(double xmin, double ymin, double xmax, double ymax,
                         const std::function<void(int)>& visita) const;
    void Svuota() { celle.clear(); }
    // An id filed straight into a cell, by the cell's numbers.
    void AggiungiInCella(int64_t cx, int64_t cy, int id) { celle[{cx, cy}].push_back(id); }

private:
    struct CoppiaCelle
    {
        int64_t cx, cy;
        bool operator==(const CoppiaCelle&) const = default;
    };
    struct HashCelle
    {
        size_t operator()(const CoppiaCelle& c) const
        {
            // Unsigned, so that the far cells wrap instead of overflowing.
            return std::hash<uint64_t>()(static_cast<uint64_t>(c.cx) * 73856093ULL ^
                                         static_cast<uint64_t>(c.cy) * 19349663ULL);
        }
    };
    int64_t Cella(double v) const;
    double lato;
    std::unordered_map<CoppiaCelle, std::vector<int>, HashCelle> celle;
};

// A static 2-D tree of points with removal. Every node keeps the extents of its points and the
// smallest key among its live points, so that "the nearest live point" and "the nearest live point
// with a key below k" are answered without visiting the whole set.
class CAlberoPunti
{
public:
    struct Punto
    {
        double x, y;
        int id;    // what the caller indexes (an entity, a profile)
        int chiave; // the order that decides ties and "first"
    };
    void Costruisci(std::vector<Punto> punti);
    bool Vuoto() const { return nodi.empty() || nodi[0].chiaveMinima == INT32_MAX; }
    // Removes every point of that id.
    void Rimuovi(int id);
    // The live point that minimises distanza(id) (a value not below the planar distance of its
    // point); ties go to the smaller ordine(id). -1 when none.
    int PiuVicino(double x, double y, const std::function<double(int id)>& distanza,
                  const std::function<int(int id)>& ordine, double* migliore) const;

    // The same among the live points whose key is below limite, ties to the smaller key.
    int PiuVicinoPrimaDi(double x, double y, int limite, const std::function<double(int id)>& distanza,
                         double* migliore) const;

private:
    struct Nodo
    {
        double xmin, ymin, xmax, ymax;
        int primo, ultimo; // range of punti (leaves only)
        int figlio1 = -1, figlio2 = -1, padre = -1;
        int chiaveMinima = INT32_MAX;
    };
    int CostruisciNodo(int primo, int ultimo, int padre, int profondita);
    void AggiornaVerso(int nodo);
    static double DistanzaQuadrato(const Nodo& n, double x, double y);
    // The walk of both searches: nearer child first; a node goes when nodoUtile refuses it or, once
    // trovato is set, when it lies beyond d; visita(i) for every live point of the leaves reached.
    template <class NodoUtile, class Visita>
    void Percorri(double x, double y, const int& trovato, const double& d, NodoUtile nodoUtile, Visita visita) const;
    std::vector<Punto> punti;
    std::vector<char> vivo;
    std::vector<Nodo> nodi;
    std::unordered_map<int, std::vector<int>> posizioniId;
    std::vector<int> fogliaDi;
    mutable std::vector<int> pila;
};

// Rectangles (entity extents) by the cells of a uniform grid they cover, for "which entities lie
// near this box" without a scan of the drawing. Boxes covering many cells are kept in one list
// that every query visits.
class CGrigliaIngombri
{
public:
    explicit CGrigliaIngombri(double lato);
    void Aggiungi(const CQuadrotto& q, int id);
    // Every id whose box shares a cell with q (a superset of the boxes meeting it), each once.
    void Cerca(const CQuadrotto& q, const std::function<void(int)>& visita);
    // Every id whose box, widened by the margin, may meet the half-line from (x, y) towards +x.
    void CercaRaggio(double x, double y, double margine, const std::function<void(int)>& visita);
    // Every id whose box shares a cell with the cells q itself covers (not a square around it),
    // each once, until visita returns true; true when it did.
    bool CercaFinche(const CQuadrotto& q, const std::function<bool(int)>& visita) const;

private:
    void Visita(int id, const std::function<void(int)>& visita) const;
    CGrigliaPunti griglia;
    double lato;
    // The right end of the boxes kept in cells: a half-line stops there.
    double xMassimo = -1e308;
    std::vector<int> grandi;
    // Which ids this query has visited already; a query changes nothing else.
    mutable std::vector<int> visto;
    mutable int giro = 0;
};

// Rectangles by the rows of a uniform grid they cover, each row's boxes kept by decreasing right
// end, so that a half-line towards +x reads only the boxes of its row that reach past its start
// (and no empty cell on its way). Boxes covering many rows are kept in one list every query visits.
class CRigheIngombri
{
public:
    explicit CRigheIngombri(double lato);
    void Aggiungi(const CQuadrotto& q, int id);
    // Every id whose box, widened by the margin, may meet the half-line from (x, y) towards +x,
    // each once.
    void CercaRaggio(double x, double y, double margine, const std::function<void(int)>& visita);

private:
    struct Voce
    {
        double xmax, ymin, ymax;
        int id;
    };
    int64_t Riga(double y) const;
    double lato;
    std::unordered_map<int64_t, std::vector<Voce>> righe;
    std::vector<int> grandi;
    std::vector<int> visti;
};
