// What the DXF import's files share: the file's check, the reading of its entities in pieces and
// the import of the entities themselves.
#pragma once

#include <strings.h>

#include <cstddef>
#include <initializer_list>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include <dl_creationadapter.h>
#include <dl_dxf.h>

#include "pathmorph/Pathmorph.h"

namespace pathmorph {

// Values of the file are cut to this many characters.
constexpr std::size_t kLunghezzaMassimaValore = 1000;

inline bool Uguale(std::string_view a, std::string_view b) { return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0; }

inline std::string_view Spunta(std::string_view s)
{
    while (!s.empty() && (s.back() == '\r' || s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

inline std::string_view SpuntaTutto(std::string_view s)
{
    s = Spunta(s);
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    return s;
}

// What the check of the file found.
struct Controllo
{
    int esito = PATHMORPH_OK;
    bool fineFile = false;
    long entiStimati = 0;
    std::string testo; // the normalised pairs dxflib reads
    // Where the entities section lies in the text, for reading it in pieces: the end of its
    // opening pairs, where each entity starts (the pieces of one entity, its vertices and
    // attributes, start none), and its closing pair.
    std::size_t dopoApertura = std::string::npos;
    std::vector<std::size_t> inizi;
    std::size_t chiusura = std::string::npos;
    std::string premessa; // the comments and the version before the section, for each piece
    int commentiPremessa = 0;
    long polilineeCorrette = 0; // LWPOLYLINEs whose vertex count was made their vertices'
};

// A DWG drawing by its name.
bool FiniscePerDwg(const char* percorso);
// The whole file, up to the size a file may have.
bool LeggiTutto(const char* percorso, std::string& dati);
// The file checked and normalised for dxflib.
Controllo ControllaFile(const std::string& dati);

// One DXF entity as read, kept while blocks wait for their inserts.
struct Primitiva
{
    enum Tipo { Punto, Linea, Arco, Cerchio, Polilinea, Spline, Ellisse, Testo, Inserto, Campitura, Quota } tipo = Punto;
    std::string livello;
    int colore = 256;
    int stile = -1;                  // line style; -1 by layer, -2 by block
    double v[12] = {};
    struct Vertice
    {
        double x, y, bulge;
    };
    std::vector<Vertice> vertici;    // polyline vertices, spline control or fit points (bulge: weight)
    std::vector<Vertice> controllo;  // a spline's control points, where it has fit points too
    std::vector<double> nodi;        // spline knots
    bool chiusa = false, puntiPassaggio = false;
    int grado = 3;
    std::string testo;               // text, or the block an insert names
    int attacco = 0;                 // a multi-line text's attachment 1-9 (its text keeps its codes)
    std::vector<std::vector<Primitiva>> anelli; // a hatch's loops of edges (its pattern in testo,
                                                // scale and angle in v[0], v[1], solid: chiusa)
    std::string blocco;              // a dimension's block of lines (its kind in v[0], its turn
                                     // in v[1], its points in vertici, its own text in testo)
};

// A dimension's kind and defining points as dxflib gives them: 10 and 11 (the text's middle)
// first, then 13, 14 (linear, aligned, angular), 15 (radius, diameter, angular) and 16.
struct DatiQuota
{
    int genere = 0; // the DXF kind: 0 rotated, 1 aligned, 2 angular, 3 diameter, 4 radius, 5 angular by 3 points, 6 ordinate
    double angolo = 0;
    std::vector<Primitiva::Vertice> punti;
};

DatiQuota DatiDi(const DL_DimensionData& q, const DL_DimLinearData& d);
DatiQuota DatiDi(const DL_DimensionData& q, const DL_DimAlignedData& d);
DatiQuota DatiDi(const DL_DimensionData& q, const DL_DimAngular2LData& d);
DatiQuota DatiDi(const DL_DimensionData& q, const DL_DimDiametricData& d);
DatiQuota DatiDi(const DL_DimensionData& q, const DL_DimRadialData& d);
DatiQuota DatiDi(const DL_DimensionData& q, const DL_DimAngular3PData& d);
DatiQuota DatiDi(const DL_DimensionData& q, const DL_DimOrdinateData& d);

bool NumeriFinitiDxf(DL_Dxf* dxf, std::initializer_list<int> codici);
std::string BloccoQuota(DL_Dxf* dxf);

// The drawing's reader as the reading in pieces reaches it: dxflib's calls, and those that carry
// what was judged of an entity's values while dxflib held them.
class LettoreDxf : public DL_CreationAdapter
{
public:
    virtual void AggiungiArco(const DL_ArcData& d, bool valido) = 0;
    virtual void AggiungiCerchio(const DL_CircleData& d, bool valido) = 0;
    virtual void AggiungiQuota(const DL_DimensionData& q, const DatiQuota& dati, const std::string& blocco) = 0;
    virtual bool Fermato() const = 0;
    virtual bool Interroga() = 0;
};

// dxflib's constructor leaves the writer version it reads from a file's signature unset, and by
// it decides whether a multi-line text's angle is converted: every reader starts from zeroed
// storage so that unsigned files are read alike every time.
struct DxfAzzerato
{
    DxfAzzerato() { dxf = new (memoria) DL_Dxf; }
    ~DxfAzzerato() { dxf->~DL_Dxf(); }
    DxfAzzerato(const DxfAzzerato&) = delete;
    DxfAzzerato& operator=(const DxfAzzerato&) = delete;
    alignas(DL_Dxf) unsigned char memoria[sizeof(DL_Dxf)] = {};
    DL_Dxf* dxf;
};

// The file read in pieces on several threads where it is large; false: not read this way.
bool LeggiAPezzi(const Controllo& c, DL_Dxf& dxf, LettoreDxf& lettore);

} // namespace pathmorph
