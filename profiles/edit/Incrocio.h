// Helpers shared by the trim, extend and corner constructions of the document.
#pragma once

#include "document/CVantrelDoc.h"

// A point element at P.
ElementoGeometrico ElementoInPunto(const CPuntoXYZ& p);

// The cut of E against the boundary B picked at P (the kernel's rule of trim and extend):
// the preferred point chooses between two meetings; tieniAltro keeps the piece away from P.
bool TagliaElemento(ElementoGeometrico* e, const CPuntoXYZ& p, const ElementoGeometrico& b,
                    const CPuntoXYZ* preferito, bool tieniAltro);

// A new entity for the element G with the attributes of modello; a piece of the same kind is a
// copy of modello (so it keeps heights and attribute table), another kind a fresh entity.
// None when G is not a valid entity.
CEnte* EnteDaElemento(const ElementoGeometrico& g, CEnte* modello);

// The old entity is erased (kept for undo) and the new one added to its layer; the area grows
// by both extents. False, with the old entity untouched and the new one deleted, when the layer
// refuses it.
bool SostituisciEnte(CVantrelDoc* doc, CEnte* vecchio, CEnte* nuovo, CQuadrotto& area, bool vecchiInfiniti);

// The corner inputs: with one pick the picked entity becomes the second and the nearest crossing
// entity the first. False when no such entity is found.
bool RisolviIngressiSpigolo(CVantrelDoc* doc, CPuntoXYZ& punto1, CEnte*& ente1, CPuntoXYZ& punto2, CEnte*& ente2,
                            bool unaScelta, const CQuadrotto* finestra, int mascheraTipi);

// The meeting of A and B on their carriers nearest P (controllo 0) or on both (controllo 1).
bool IncrocioVicino(const ElementoGeometrico& a, const ElementoGeometrico& b, const CPuntoXYZ* vicino, int controllo,
                    CPuntoXYZ& risultato);
