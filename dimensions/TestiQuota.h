// The texts of a dimension: number texts from a measured value, the "%code%" symbol markup and
// the glyph source through which the layout turns characters into member entities.
#pragma once

#include <memory>
#include <vector>

#include "dimensions/CQuota.h"
#include "entities/CEnte.h"
#include "platform/core/CString.h"

class CStileQuota;

// The band of text directions that would read upside down; the layout turns them by pi.
constexpr double INIZIO_TESTO_ROVESCIO = 1.5717963267948964;
constexpr double FINE_TESTO_ROVESCIO = 4.71338898038469;
bool TestoRovesciato(double angolo);

// "%.*f" of the value, trailing zeros removed, the program's decimal separator put in.
CString FormattaMisuraQuota(double valore, int decimali);
// The automatic text of a dimension kind (linear, circle, closed curve, radius, diameter, chain
// segment) for a measured value, with the style's scale, decimals and diameter settings.
CString TestoMisuraQuota(int tipo, double valore, const CStileQuota& stile);
// The text of an angle in degrees with the style's decimals, degree sign or degrees-primes-seconds.
CString TestoGradiQuota(double gradi, const CStileQuota& stile);
// Degrees, primes and seconds of an angle in degrees, rounded to the second.
void GradiPrimiSecondi(double gradi, int& g, int& p, int& s);

// One character of a text with markup: a glyph of the symbol font or of the text font.
struct CarattereQuota
{
    bool simbolo = false;
    int codice = 0;
};
std::vector<CarattereQuota> LeggiCaratteriQuota(const CString& testo);

// A stroke font as the layout reads it: per character code, its entities in font units
// (character height 1) and its advance.
class CFontQuota
{
public:
    virtual ~CFontQuota() = default;
    // Appends the glyph's entities to the list (the caller owns them); false when the code has none.
    virtual bool LeggiCarattere(int codice, double& avanzamento, CArrayEnti& enti) = 0;
};

// Opens a stroke-font file; null when it cannot be read as a font.
using FunzioneApriFontQuota = std::unique_ptr<CFontQuota> (*)(const CString& percorso);
// Sets the stroke-font reader; without one (nullptr) the layout writes plain text entities
// (CTesto, one per character) in place of the glyphs.
void ImpostaApriFontQuota(FunzioneApriFontQuota f);
FunzioneApriFontQuota ApriFontQuota();
