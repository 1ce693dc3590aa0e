// TrueType glyphs into the program's stroke fonts: the outline form, and the centre-line and
// 3-D forms through the Voronoi engine, with fixed, proportional or automatic spacing. The import
// dialog and the makers' set converters drive it; the progress, preview and Esc poll are theirs.
#pragma once

#include "entities/CEnte.h"

class CDC;
class CFileFont;

enum SpaziaturaFont
{
    SPAZIATURA_FISSA = 0,
    SPAZIATURA_PROPORZIONALE = 1,
    SPAZIATURA_AUTOMATICA = 2
};

class CConversioneTTF
{
public:
    virtual ~CConversioneTTF() = default;

    // True when the target was written.
    bool Converti(const char* faccia, const char* destinazione, int spaziatura, double altezzaNominale, int primo,
                  int ultimo, double tolleranza, double parametroAngolo, bool grassetto, bool corsivo, bool piatto);
    // −1.0 after Esc; else the height of the last code's outline in font units (0.0 without one).
    double ConvertiCarattere(const char* percorso, int primo, int ultimo, CDC* dc, double tolleranza,
                             double parametroAngolo, double scala, bool scrivi, bool piatto, bool lineaCentrale,
                             double passo);
    // Arcs and circles as chords of the step, every other entity cloned, appended to destinazione.
    static void CopiaConCorde(const CArrayEnti& sorgente, CArrayEnti& destinazione, double passo);

    // The centre-line form (depths 0) instead of the 3-D form, for the forms that are not flat.
    bool lineaCentrale = false;
    // Why the last whole conversion failed (0 none): 1 Esc, 2 the face's "I" has no outline,
    // 3 the temporary font could not be made, 4 the copy over the target failed.
    int motivoFallimento = 0;

protected:
    // Progress: azione 0 range (a, b), 1 position a, 2 shown, 3 hidden.
    virtual void Avanzamento(int azione, int a, int b) {}
    virtual void Anteprima(const CArrayEnti& enti) {}
    virtual void MostraCarattere(int codice) {}
    virtual bool EscPremuto();
    virtual void ElaboraMessaggi() {}

private:
    bool SpaziaturaFissa(const char* percorso, int primo, int ultimo);
    bool SpaziaturaAutomatica(const char* percorso, int primo, int ultimo, double passo);
    bool LineaCentraleGlifo(CFileFont& font, int codice, CArrayEnti& glifo, double altezzaBox, double scala,
                            double parametroAngolo, bool lineaCentrale, double avanzamento, double passo);
};

// The engine that draws a glyph's centre line: (closed glyph contours, corner angle in degrees,
// output) → count of entities, −1 bad profile, −2 no diagram. Filled by whoever links the engine.
using MotoreLineaCentrale = int (*)(const CArrayEnti& contorni, double angolo, CArrayEnti& uscita);
void RegistraMotoreLineaCentrale(MotoreLineaCentrale motore);
MotoreLineaCentrale MotoreLineaCentraleRegistrato();
