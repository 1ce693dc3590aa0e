// Knot vectors built from a list of values, for the knot and container tests.
#pragma once

#include <initializer_list>

#include <gtest/gtest.h>

#include "arcweave/CVettoreNodi.h"

inline CVettoreNodi NodiDa(std::initializer_list<double> valori, int grado, double periodo)
{
    int stato = 0;
    CVettoreNodi nodi(grado, static_cast<int>(valori.size()), &stato);
    EXPECT_EQ(stato, 0);
    int i = 0;
    for (double v : valori) nodi.Imposta(i++, v);
    nodi.ImpostaPeriodo(periodo);
    return nodi;
}
