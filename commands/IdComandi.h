// Ids of the commands the engine's core treats itself.
#pragma once

// Selection (the idle command and the ones the filter menu starts).
constexpr int ID_SELEZIONE_SINGOLA = 32886;
constexpr int ID_SELEZIONE_POLIGONO = 32887;
constexpr int ID_SELEZIONE_PROFILO = 32888;

// View commands that run nested.
constexpr int ID_ZOOM_AVANTI = 32840;
constexpr int ID_ZOOM_INDIETRO = 32841;
constexpr int ID_PAN = 32843;
constexpr int ID_CENTRA_VISTA = 32846;

// Moves that keep their restart when their document goes.
constexpr int ID_MUOVI = 33576;
constexpr int ID_CENTRA = 32915;
constexpr int ID_SPOSTA = 32910;
constexpr int ID_RUOTA = 32911;

constexpr int ID_STIRA = 33780;
constexpr int ID_STIRA_TAGLIO = 33901;

// Snap modes.
constexpr int BP_CURSORE = 32824;
constexpr int BP_FINE_ENTE = 32825;
constexpr int BP_META_ENTE = 32826;
constexpr int BP_CENTRO = 32827;
constexpr int BP_INTERSEZIONE = 32828;
constexpr int BP_GRAVITATO = 32829;
constexpr int BP_AUTOMATICO = 32830;
constexpr int BP_CENTRO_SELEZIONE = 32831;
constexpr int BP_TASTIERA = 32832;
constexpr int BP_TASTIERA_POLARE = 32833;
constexpr int BP_TASTIERA_INCREMENTALE = 32834;
constexpr int BP_COORDINATE_DIFETTO = 34018;
// What "Automatico" finds besides the modes above: an intersection.
constexpr int TROVATO_INTERSEZIONE = 687;

// Coordinate modifiers.
constexpr int COORDINATE_POLARI = 32835;
constexpr int COORDINATE_RELATIVE = 32836;

// Step codes.
constexpr int PASSO_PUNTO_LIBERO = 0x1000;
constexpr int PASSO_FINESTRA = 0x2000;
constexpr int PASSO_PUNTO = 0x4000;
constexpr int PASSO_ENTE = 0x8000;
constexpr int PASSO_IN_BLOCCHI = 0x10000;
constexpr int PASSO_POLO = 0x20000;
constexpr int PASSO_SOLO_PUNTO = 0x40000;
constexpr int PASSO_NO_SPLINE = 0x200000;
constexpr int PASSO_TIPO = 0x2F000;

constexpr int MAX_PASSI = 3000;
