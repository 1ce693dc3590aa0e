// Glyphs of formatted texts: the glyph record, the process-wide glyph cache and style list, and
// where stroke fonts are found.
#pragma once

#include <deque>
#include <vector>

#include "entities/CEnte.h"
#include "text/entity/CTestoDWG.h"

// One cached glyph: entities already scaled and mirrored, relative to the character's origin, not
// turned (one glyph serves every angle). A copy owns copies of the entities.
class CCarattereFont
{
public:
    CCarattereFont() = default;
    CCarattereFont(const CCarattereFont& altro);
    // Takes the other's entities (the other is left without them), where a copy would clone each.
    CCarattereFont(CCarattereFont&& altro);
    CCarattereFont& operator=(const CCarattereFont& altro);
    virtual ~CCarattereFont();

    CArrayEnti enti;
    std::vector<int> dimensioniContorni;
    CString nomeFont;
    double altezza = 0;
    double avanzamento = 0;
    CQuadrotto ingombro;
    bool flag = false;
};

// Appended only, kept for the whole run; indexes stay valid.
std::deque<CCarattereFont>& CacheGlifi();
std::vector<CCarattereTesto>& ListaStili();
// Adds the style when no equal one is listed.
void RegistraStile(const CCarattereTesto& c);
// The listed style equal to c (hashed lookup); null when there is none.
CCarattereTesto* TrovaStile(const CCarattereTesto& c);
// After a font file changed: the listed styles forget their glyphs, so that the next layouts
// read the fonts again (the cache keeps the old glyphs for texts already laid out).
void DimenticaGlifi();

// While one lives on a thread, the texts made there share one memory DC, take each TrueType face's
// measure once and keep their stroke fonts open: a drawing imported or read whole makes thousands
// of texts in a few faces. No font may change while it lives; a nested one leaves the outer in charge.
class SessioneTesti
{
public:
    SessioneTesti();
    ~SessioneTesti();
    SessioneTesti(const SessioneTesti&) = delete;
    SessioneTesti& operator=(const SessioneTesti&) = delete;

private:
    bool m_mia = false;
};

// The glyph's box turned by the text's angle (radians) for its direction sign.
CQuadrotto IngombroGlifoAlPosto(const CCarattereFont& g, double teta, int segno);
// A copy of one of the glyph's entities turned so.
bool GiraPezzoGlifo(CEnte* e, double teta, int segno);

// The stroke-font folder (section "Percorsi", key "Font").
CString LeggiPercorsoFont();
// A folder that stands for the setting (tools and tests); empty gives the setting back.
void ImpostaCartellaFont(const char* cartella);
// The folder set so; empty while the setting counts.
CString CartellaFontImpostata();
// The file of the folder named so without regard to case; empty when there is none.
CString TrovaFileFont(const char* cartella, const char* nome);
