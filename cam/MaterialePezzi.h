// The parts as the drawing gives them, for the check of a cutting program apart from the
// program's own offset: the closed contours of the cut layers, and how deep the kerf's sweep along
// a written path reaches past their lines.
#pragma once

#include <memory>
#include <vector>

#include "geometry/CPuntoXYZ.h"

class CEnte;

// How far a cut may reach into a part before the part is no longer the one drawn.
constexpr double TOLLERANZA_MATERIALE = 0.02;
// The sweep of a torch of no width (a program the machine compensates): a hair.
constexpr double RAGGIO_CAPELLO = 0.001;

class CMaterialePezzi
{
public:
    // The contours drawn with these members (segments, arcs, circles), joined within the
    // tolerance: a line left hanging (an end that meets no other member) is no contour and is
    // left out, over and over; an end that meets another member along it (a lead's overlap)
    // holds.
    CMaterialePezzi(const std::vector<CEnte*>& membri, double tolleranza);
    ~CMaterialePezzi();
    CMaterialePezzi(const CMaterialePezzi&) = delete;
    CMaterialePezzi& operator=(const CMaterialePezzi&) = delete;

    // The member's points after its start, an arc as chords that stray from it by a tenth of the
    // tolerance at most, at whole steps of angle about its centre (an arc of the path and the
    // contour's arc it runs along give the same chords).
    static void Corde(CEnte* e, std::vector<CPuntoXYZ>& punti);
    // How deep the sweep of a torch of that radius along the path (its points joined by lines)
    // reaches past a contour's line where it reaches farther than the tolerance, and where; 0
    // when nowhere.
    double Incursione(const std::vector<CPuntoXYZ>& percorso, double raggio, CPuntoXYZ* dove = nullptr) const;

private:
    struct Indice;
    std::unique_ptr<Indice> indice;
};

// The closed cuts a run has written, for its order: nothing is cut inside one of them after it
// (what it holds would lie loose on the slats).
class CTagliChiusi
{
public:
    CTagliChiusi();
    ~CTagliChiusi();
    CTagliChiusi(const CTagliChiusi&) = delete;
    CTagliChiusi& operator=(const CTagliChiusi&) = delete;

    // The cut's points; kept when it comes back to its start (run on past it or not).
    void Aggiungi(const std::vector<CPuntoXYZ>& taglio);
    // Whether the point lies inside a cut kept.
    bool Dentro(const CPuntoXYZ& p) const;

private:
    struct Indice;
    std::unique_ptr<Indice> indice;
};
