// The order in which blocks are written as subprograms.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

class CBlocco;

// Each block followed by the next one of its layer and name, as the writer groups them.
void RaggruppaBlocchiUguali(std::vector<CBlocco*>& blocchi);
// The serpentine order of the points: rows of 10 units upwards (y / 10 rounded), the first row
// left to right, the next right to left; within a row the first by column, then the others by
// their column's distance from it (ties keep their order). Indexes into the points.
std::vector<size_t> OrdineSerpentina(const std::vector<std::pair<double, double>>& punti);
