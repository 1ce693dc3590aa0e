// Shop drawings made from a seed for the cutting-program tests: a plate outline of some kind, holes
// of every kind, islands in holes, marking strokes, one or two layers, written as a native drawing
// or as the lines of a DXF that ezdxf writes (giudice_parte.py --dxf). Each drawing knows the part
// it is, where the kerf may legitimately limit it, and a point on each profile to pick.
#pragma once

#include <random>
#include <string>
#include <utility>
#include <vector>

using AnelloGenerato = std::vector<std::pair<double, double>>;

// One piece of a profile's walk: a line from (x1, y1) to (x2, y2), or an arc about (cx, cy) of radius
// r from angle a0 sweeping ampiezza (radians, > 0 counter-clockwise).
struct PezzoGenerato
{
    bool arco = false;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    double cx = 0, cy = 0, r = 0, a0 = 0, ampiezza = 0;
};

// How a closed profile of one round piece is written.
enum class FormaCerchio { Record, GiroIntero, DueArchi };

struct ProfiloGenerato
{
    std::vector<PezzoGenerato> pezzi; // walked in order, closed
    bool cerchio = false;             // a full circle about (pezzi[0].cx, cy)
    FormaCerchio forma = FormaCerchio::Record;
    int livello = 0; // 0 the first layer, 1 the second
    std::string nome;
};

struct DisegnoGenerato
{
    unsigned seme = 0;
    std::string descrizione; // the kinds drawn, to read a failure by
    std::vector<ProfiloGenerato> profili;
    std::vector<PezzoGenerato> marcature; // marking strokes (lines)
    std::vector<AnelloGenerato> parte;    // the part, rings combined even-odd
    // Where the kerf may legitimately keep the part from being cut as drawn (a hole narrower
    // than the torch or its lead, a web thinner than the kerf): polygons in which the judge
    // forgives material left on the part (never a cut into it) once the user was told.
    std::vector<AnelloGenerato> zoneLimitate;
    std::vector<std::pair<double, double>> pick; // a point on each profile, in the profiles' order
    double kerf = 1;                              // the radius asked by "Scrive il CLF"
    int modo = 0;                                 // the lead-in way: 0..5, Ctrl+1..3 then the menu's three
    bool dxf = false;
    bool pollici = false;       // the DXF in inches ($INSUNITS 1)
    bool lineeEArchi = false;   // the DXF of LINE and ARC entities (else LWPOLYLINE with bulges)
    bool sparso = false;        // records in no order
    bool dueLivelli = false;
    bool sottoTorcia = false;   // a drawn round smaller than the torch (the machine's compensation may refuse)
};

// The drawing of the seed, its lead-in offered L1/L2 being lunghezzaAttacco.
DisegnoGenerato GeneraDisegno(unsigned seme, double lunghezzaAttacco = 10);

// The native drawing's text (header, the two layers, the records).
std::string TestoQdx(const DisegnoGenerato& d, int primoLivello, int secondoLivello);

// The lines giudice_parte.py --dxf turns into a DXF with ezdxf.
std::string TestoSpecificaDxf(const DisegnoGenerato& d);
