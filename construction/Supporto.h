// Helpers shared by the constructions.
#pragma once

#include <functional>

class CDC;
class CEnte;
class CScala;
class CVantrelDoc;

// Draws straight onto the window of every view of the document that has a world transform,
// between repaints.
void DisegnaSuOgniVista(CVantrelDoc& doc, const std::function<void(CDC&, const CScala&)>& disegna);

// a·x + b·y + c = 0 with (a, b) the unit left normal of the direction (radians, [0, 2π)).
struct RettaInfinita
{
    double a = 0, b = 0, c = 0;
    double direzione = 0;
};

// The infinite line of a segment or a line; false for other kinds or a segment without length.
bool RettaSostegno(const CEnte* e, RettaInfinita& r);
