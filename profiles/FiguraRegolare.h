// Shape helpers beside CProfilo's own figure and same-shape members.
#pragma once

#include <vector>

#include "profiles/CProfilo.h"

// Figure codes stored in CProfilo::CodiceFigura.
constexpr int FIGURA_APERTA = 0;
constexpr int FIGURA_NESSUNA = 1;
constexpr int FIGURA_CERCHIO = 2;
constexpr int FIGURA_RETTANGOLO = 3;
constexpr int FIGURA_PIASTRELLA = 4;
constexpr int FIGURA_POLIGONO_REGOLARE = 5;
constexpr int FIGURA_TRIANGOLO_ISOSCELE = 6;
constexpr int FIGURA_TRIANGOLO_RETTANGOLO = 7;
constexpr int FIGURA_PARALLELOGRAMMA = 8;
constexpr int FIGURA_ROMBO = 9;
constexpr int FIGURA_TRAPEZIO_RETTANGOLO = 10;
constexpr int FIGURA_TRAPEZIO_ISOSCELE = 11;
constexpr int FIGURA_TRIANGOLO_SCALENO = 13;

// Groups profiles of the same shape (CProfilo::StessaForma, no colour, layer or mark test) without
// comparing every pair: a profile meets only the earlier models with its closed state, member
// count and a perimeter within count × tolerance. modelli[i] is the index of the first profile whose
// shape profile i repeats (i itself for a model); angoli, when given, the rotation from the model.
// A repeated profile is left turned to start at its model's first member. Returns the number of
// distinct shapes.
int RaggruppaPerForma(CArrayProfili& profili, double tolleranzaLunghezza, double tolleranzaAngolo,
                      bool provaInvertito, std::vector<int>& modelli, std::vector<double>* angoli = nullptr);
