// The typed geometric element on which every solver works, and the operations on one element.
#pragma once

#include "geometry/RegoleNumeriche.h"

// Kinds, the same bits as the entity kinds.
constexpr int ELEMENTO_PUNTO = 1;
constexpr int ELEMENTO_SEGMENTO = 2;
constexpr int ELEMENTO_ARCO = 4;
constexpr int ELEMENTO_CERCHIO = 8;
constexpr int ELEMENTO_RETTA = 16;
constexpr int ELEMENTO_SEMIRETTA = 128;

// Position of a point on an element.
constexpr int POSIZIONE_NESSUNA = 0;
constexpr int POSIZIONE_INIZIO = 1;
constexpr int POSIZIONE_FINE = 2;
constexpr int POSIZIONE_DENTRO = 4;
constexpr int POSIZIONE_NON_UNICA = 8;

// Far point of a half-line, this far along it.
constexpr double DISTANZA_SEMIRETTA = 999999999.0;

struct ElementoGeometrico
{
    int tipo = 0;
    // Next to the kind: the two words share one 8-byte slot.
    int flag = 0;
    double x1 = 0, y1 = 0, z1 = 0;
    double x2 = 0, y2 = 0, z2 = 0;
    // Centre of an arc or circle, point of a point, (cos θ, −sin θ) of a line's direction.
    double xc = 0, yc = 0, zc = 0;
    // Signed radius (> 0 counter-clockwise); C of yc·x + xc·y + C = 0 for lines; a point's label.
    double raggio = 0;
    double angolo1 = 0, angolo2 = 0;
    double xmin = 0, ymin = 0, xmax = 0, ymax = 0;
    double lunghezza = 0;
};

// Pair code of two elements: kind of the first × 100 + kind of the second.
inline int CodiceCoppia(const ElementoGeometrico& a, const ElementoGeometrico& b) { return a.tipo * 100 + b.tipo; }

// Fields compared one by one (the record has padding).
bool ElementiIdentici(const ElementoGeometrico& a, const ElementoGeometrico& b);

// Element builders for callers and tests; each recomputes the derived data.
ElementoGeometrico ElementoPunto(double x, double y, double z = 0);
ElementoGeometrico ElementoSegmento(double x1, double y1, double x2, double y2);
ElementoGeometrico ElementoArco(double xc, double yc, double raggio, double angolo1, double angolo2);
ElementoGeometrico ElementoCerchio(double xc, double yc, double raggio);
// Infinite line through (x, y) with direction angle θ.
ElementoGeometrico ElementoRetta(double x, double y, double theta);
ElementoGeometrico ElementoSemiRetta(double x, double y, double theta);

void AzzeraElemento(ElementoGeometrico* e);
int QuadranteAngolo(double angolo);
void LunghezzaElemento(ElementoGeometrico* e);
void RicalcolaElemento(ElementoGeometrico* e);
bool ImpostaEstremoElemento(ElementoGeometrico* e, double x, double y, int estremo);
// Flags: 1 at the start, 2 at the end, 4 keep the length instead of cutting it.
bool AccorciaElemento(ElementoGeometrico* e, double d, int flags);
bool OffsetElemento(ElementoGeometrico* e, double d);
bool ArcoInCerchio(ElementoGeometrico* e);
bool SegmentoInRetta(ElementoGeometrico* e);
bool InvertiElemento(ElementoGeometrico* e);
int ProiettaPunto(ElementoGeometrico* punto, const ElementoGeometrico& e, bool blocca);
int ProiettaPuntoDentroElemento(ElementoGeometrico* punto, const ElementoGeometrico& e);
double DifferenzaAngoli(double a, double b, int lato);
double AngoloTraElementi(const ElementoGeometrico& primo, const ElementoGeometrico& secondo, int lato);
