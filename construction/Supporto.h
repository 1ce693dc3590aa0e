// Helpers shared by the constructions.
#pragma once

class CEnte;

// a·x + b·y + c = 0 with (a, b) the unit left normal of the direction (radians, [0, 2π)).
struct RettaInfinita
{
    double a = 0, b = 0, c = 0;
    double direzione = 0;
};

// The infinite line of a segment or a line; false for other kinds or a segment without length.
bool RettaSostegno(const CEnte* e, RettaInfinita& r);
