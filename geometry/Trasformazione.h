// Plane transform: turn about a pivot, mirror and scale per axis, move the pivot to a target.
#pragma once

#include "geometry/ElementoGeometrico.h"

struct Trasformazione
{
    double a11, a12;
    double a21, a22;
    double pernoX, pernoY;
    double destinazioneX, destinazioneY;
    double angolo;
    int specchioX;
    int specchioY;
    double scalaX;
    double scalaY;
};

void InizializzaTrasformazione(Trasformazione* t);
void ImpostaPernoTrasformazione(Trasformazione* t, double x, double y);
void ImpostaDestinazioneTrasformazione(Trasformazione* t, double x, double y);
void ImpostaAngoloTrasformazione(Trasformazione* t, double angolo);
void ImpostaScalaTrasformazione(Trasformazione* t, double sx, double sy);
// 0 keeps an axis's sign.
void ImpostaSpecchioTrasformazione(Trasformazione* t, short specchioX, short specchioY);
void InvertiTrasformazione(Trasformazione* t);
// The move that takes (daX, daY) to (aX, aY).
Trasformazione TraslazioneTrasformazione(double daX, double daY, double aX, double aY);
bool ApplicaTrasformazione(Trasformazione t, ElementoGeometrico* e);
// Maps one point (x, y) through the transform.
void TrasformaXY(const Trasformazione& t, double* x, double* y);
