// What a curve's rebuild and its chain builders share.
#pragma once

#include <cmath>

#include "entities/CEnte.h"
#include "geometry/RegoleNumeriche.h"

// The rebuild's hot loops are also compiled for AVX and taken where the processor has it: the
// same operations in the same order, in the three-operand form that spares the register copies
// of the two-operand one (no FMA, so every result is the same). Their helpers are inlined into
// both forms.
#if defined(__x86_64__) && defined(__GNUC__)
#define CURVA_AVX 1
#define SEMPRE_INLINE_CURVA __attribute__((always_inline))
#else
#define SEMPRE_INLINE_CURVA
#endif

namespace curva {

constexpr double DISTANZA_NODI = 0.0002;

inline bool Valido(const CEnte* e, int tipo)
{
    return e && e->geometria.tipo == tipo;
}

inline double Direzione(double x1, double y1, double x2, double y2)
{
    return NormalizzaAngolo(std::atan2(y2 - y1, x2 - x1));
}

} // namespace curva
