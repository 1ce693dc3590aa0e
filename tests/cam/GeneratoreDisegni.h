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

// A closed curve a DXF holds as one entity: a closed cubic SPLINE of uniform knots through its
// control points, or a whole ELLIPSE.
enum class CurvaGenerata { Nessuna, Spline, Ellisse };

struct ProfiloGenerato
{
    std::vector<PezzoGenerato> pezzi; // walked in order, closed
    bool cerchio = false;             // a full circle about (pezzi[0].cx, cy)
    FormaCerchio forma = FormaCerchio::Record;
    int livello = 0; // 0 the first layer, 1 the second
    std::string nome;
    CurvaGenerata curva = CurvaGenerata::Nessuna;
    AnelloGenerato poli; // a spline's control points
    double cx = 0, cy = 0, mx = 0, my = 0, rapporto = 1; // an ellipse: centre, major axis, minor/major
};

// What users vary about a drawing and its walk, each a kind of its own so that a run tells them
// apart. Each is drawn from a stream of its own: a kind switched off leaves the drawing as it was.
enum VariazioneGenerata {
    VAR_LUNGHEZZE,        // lead lengths other than the offered ones
    VAR_SOVRA,            // S 0, 0.002, 1 or 2
    VAR_LIVELLO_ATTACCHI, // "LivelloAttacchi" off
    VAR_CLIC,             // the menu's lead-ins clicked at random points of the profiles
    VAR_DUE_SCRITTURE,    // "Scrive il CLF" twice at the same kerf: the same program and messages
    VAR_DOPO_ANNULLA,     // "Scrive il CLF" answered Annulla, then again: no file left, the same program
    VAR_DOPPI,            // every entity drawn twice
    VAR_SPLINE,           // the plate a closed SPLINE of a DXF
    VAR_ELLISSE,          // the elliptic plate an ELLIPSE of a DXF
    VAR_FORI_SU_LIVELLO,  // the holes on their own layer, the outline on another
    VAR_TRACCIATO,        // a hole traced: 0.1 mm segments with 5-40 um noise
    VAR_RACCORDI,         // small fillets in the corners of a rectangular hole or plate
    VAR_VICINI,           // a second part with an acute corner one to three cut widths from the plate
    VAR_ORDINE,           // the verdict: no profile cut after the one that holds it
    NUMERO_VARIAZIONI
};

struct TipoVariazione
{
    const char* nome;
    double probabilita; // of a drawing taking it, when it is on
    bool accesa;        // on in the ordinary run
    const char* guasto; // why it is off, when it is
};

// The table of the kinds.
const TipoVariazione& Variazione(int tipo);
// Whether the kind is on: the table's word, changed by VANTREL_GENERATI_VARIAZIONI, a list of names
// separated by commas, each switching its kind on ("-name" off; "tutte" and "nessuna" every one);
// a list given here stands in for the variable's.
bool VariazioneAccesa(int tipo, const char* elenco = nullptr);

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

    // The variations taken (VariazioneGenerata) and their values.
    bool variazioni[NUMERO_VARIAZIONI] = {};
    double entrata = 10, uscita = 10; // L1, L2 typed into the lead-in form
    double sovra = 0;                 // S typed, with VAR_SOVRA
    std::vector<std::pair<double, double>> clic; // a random point on each profile, with VAR_CLIC
    int genere = 0;                              // the plate's kind
};

// The drawing of the seed, its lead-in offered L1/L2 being lunghezzaAttacco, with the variations
// that are on (elenco as for VariazioneAccesa).
DisegnoGenerato GeneraDisegno(unsigned seme, double lunghezzaAttacco = 10, const char* elenco = nullptr);

// The names of the variations the drawing took, joined by commas ("" none).
std::string NomiVariazioni(const DisegnoGenerato& d);

// The native drawing's text (header, the two layers, the records).
std::string TestoQdx(const DisegnoGenerato& d, int primoLivello, int secondoLivello);

// The lines giudice_parte.py --dxf turns into a DXF with ezdxf.
std::string TestoSpecificaDxf(const DisegnoGenerato& d);
