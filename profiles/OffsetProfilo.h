// End moves shared by the offset joins, the corner rounding and the make-up.
#pragma once

#include <functional>

#include "geometry/ElementoGeometrico.h"

class CIndiceContorni;
class CPuntoXYZ;

// A segment takes the point as its end; an arc turns the matching angle towards it (centre and radius stay).
void ImpostaInizioElemento(ElementoGeometrico& g, double x, double y);
void ImpostaFineElemento(ElementoGeometrico& g, double x, double y);

// Whether the mitre of a convex corner of an offset may be cut: from the end of the member before
// the corner to the point where the two members' lines meet (its tip) and on to the start of the
// member after it.
using MitraAmmessa = std::function<bool(const CPuntoXYZ& fine, const CPuntoXYZ& punta, const CPuntoXYZ& inizio)>;

// While it lives, the offsets made on this thread ask it at each convex corner they would mitre,
// and join the corner round about the source corner where it says no: the drawn corner stays sharp
// either way, only the scrap's tip is cut shorter.
class SpigoliOffset
{
public:
    explicit SpigoliOffset(MitraAmmessa ammessa);
    ~SpigoliOffset();
    SpigoliOffset(const SpigoliOffset&) = delete;
    SpigoliOffset& operator=(const SpigoliOffset&) = delete;
    // The one the offsets of this thread ask now (none: every corner mitred).
    static const SpigoliOffset* Attivo();
    bool Ammessa(const CPuntoXYZ& fine, const CPuntoXYZ& punta, const CPuntoXYZ& inizio) const;

private:
    MitraAmmessa ammessa;
    const SpigoliOffset* precedente;
};

// A mitre whose sweep by the distance (the torch at the offset path) keeps clear of every contour
// of the index, the profile's own ones too, within the margin.
MitraAmmessa MitraLontanaDaiContorni(CIndiceContorni& contorni, double distanza, double margine);
