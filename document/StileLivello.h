// A layer's colour, thickness and style kept in the application's profile by layer number.
#pragma once

class CLivello;
class CVantrelDoc;

// Writes "LayerCol%i", "LayerWidth%i" and "LayerStyle%i" of the non-suspended layer with the
// number into the section; the layer, or null without it or without the application object.
CLivello* SalvaStileLivello(CVantrelDoc& doc, const char* sezione, int numero);
