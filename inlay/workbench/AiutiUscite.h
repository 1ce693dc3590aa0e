// What the inlay outputs take from the workbench: the pieces and islands scaled by ScalaX and
// ScalaY, the group representative among them, the material letters and texts, the islands of a
// piece drawn, and the refusal of white entities.
#pragma once

#include <unordered_map>
#include <vector>

#include "document/CDatiIntarsio.h"
#include "geometry/CScala.h"
#include "platform/core/CString.h"
#include "platform/core/WinTypes.h"

class CDC;
class CProfilo;

// Scaled copies of Pezzi and Contorni in the same order, their links remapped into the copies;
// owned, made again by each output.
class CCopieScalate
{
public:
    CCopieScalate() = default;
    ~CCopieScalate() { Svuota(); }
    CCopieScalate(const CCopieScalate&) = delete;
    CCopieScalate& operator=(const CCopieScalate&) = delete;

    void Crea(const CDatiIntarsio& dati);
    void Svuota();
    // RappresentantePezzo among the scaled pieces.
    CProfilo* Rappresentante(CProfilo* pezzo) const;

    std::vector<CProfilo*> pezzi;
    std::vector<CProfilo*> isole;

private:
    // The repeated pieces (more than one copy) under their own address and their model's, in
    // order: a representative is found without a scan.
    std::unordered_map<const CProfilo*, std::vector<CProfilo*>> m_ripetuti;
};

// -1 when absent.
int IndiceTesto(const std::vector<CString>& testi, const CString& testo);
// "A".."Z" (0 to 25), then two letters "BA" (26), "BB" ... "ZZ" (675), then three: the report's
// cells and its materials page use this one scheme.
CString CodiceLettera(int n);
// The letter of the key among the keys without "&"; empty when absent.
CString LetteraMaterialeReport(const std::vector<CString>& chiavi, const CString& chiave);
// The piece's material, or "A & B" (smaller first) for a tile pair.
CString TestoMaterialePezzo(const CProfilo& pezzo);
// The piece's thickness: its own when above 0.0002 in magnitude, else the material's.
double SpessorePezzo(const CProfilo& pezzo, double spessoreMateriale);
// True (and the error shown) when any member is white.
bool RifiutaEntiBianchi(CProfilo& profilo);
// The piece with its islands (closed ones of isole whose container it is) drawn as a hatch: with
// tratteggiato grey lines at 45 degrees, a fiftieth of the view's world height apart, else solid
// dark grey; with a transform, copies are drawn and the originals stay untouched.
struct Trasformazione;
void DisegnaPezzoCampitura(CDC* dc, const CScala& vista, bool tratteggiato, CProfilo& pezzo,
                           const std::vector<CProfilo*>& isole, const Trasformazione* trasformazione = nullptr);
// The islands of the piece (contours whose container it is): with offset by -5 x the piece's
// orientation; coloured: thick (3) or in the colour, else their own attributes.
void DisegnaIsolePezzo(CDC* dc, CScala vista, COLORREF colore, CProfilo& pezzo, const std::vector<CProfilo*>& contorni,
                       bool colorato, bool spesso, bool offset);
