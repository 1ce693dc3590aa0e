// Styles, files and drawings shared by the hatch-style tests.
#pragma once

#include <string>

#include "dimensions/CStileCampitura.h"
#include "support/File.h"

// A pattern style with every field away from its default.
inline void RiempiStileMotivo(CStileCampitura& s)
{
    s.nomeStile = "Motivo, prova";
    s.tipoCampitura = CAMPITURA_MOTIVO;
    s.origineX = 1.25;
    s.origineY = -2.5;
    s.distanzaBordo = 0.75;
    s.quotaZ = -3;
    // Just a path: nothing is opened here and the pattern block is left alone. It must not be
    // empty, or a pattern style counts as incomplete.
    s.fileMotivo = "/disegni/motivo.qdx";
    s.scalaMotivo = 2.5;
    s.angoloMotivo = 30;
    s.spaziaturaX = 10;
    s.spaziaturaY = 12.5;
    s.coloriMotivo = 0;
    s.intera = 1;
    s.centrata = 1;
    // The four flags are not all alike, so mixing up the axes or the two directions changes the
    // result.
    s.simmetriaOrizzontaleX = 1;
    s.simmetriaOrizzontaleY = 0;
    s.simmetriaVerticaleX = 0;
    s.simmetriaVerticaleY = 1;
    s.disposizione = 2;
    s.colore1 = 0x0000FF;
    s.spessore1 = 3;
    s.stile1 = 2;
    s.angolo1 = 60;
    s.distanza1 = 7.5;
    s.tipoLinea2 = 2;
    s.copiaStileLinea1 = 0;
    s.colore2 = 0x00FF00;
    s.spessore2 = 4;
    s.stile2 = 1;
    s.angolo2 = 150;
    s.distanza2 = 3.25;
    // Three different bytes, so that swapped colour channels would be noticed.
    s.coloreRiempimento = 0x123456;
}
