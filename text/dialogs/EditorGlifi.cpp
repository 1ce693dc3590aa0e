/*
 * Checks glyphs drawn by the user and edits the characters of a stroke font in its file. The
 * operations that rewrite existing characters read strokes, advance and pair table, then write
 * them back with the change, so that nothing else about the glyph is lost. Those that change a
 * font first call DimenticaGlifi, so that glyphs loaded earlier are not used with the old data.
 */
#include "text/dialogs/EditorGlifi.h"

#include <cmath>

#include "integration/ServiziParametri.h"
#include "text/entity/GlifiTesto.h"
#include "text/fonts/CFileFont.h"

namespace {
bool HaProfondita(CEnte* e)
{
    const GeometriaEnte& g = e->geometria;
    switch (e->Tipo()) {
    case ENTE_PUNTO:
    case ENTE_CERCHIO: return g.Zc() != 0;
    case ENTE_SEGMENTO:
    case ENTE_ARCO: return g.Z1() != 0 || g.Z2() != 0;
    default: return false;
    }
}

CQuadrotto EstensioneGlifo(const CArrayEnti& a, const CArrayEnti& b, bool& vuoto)
{
    CQuadrotto q;
    // Tells the caller apart a glyph without strokes from one whose box merely has no width.
    vuoto = true;
    for (const CArrayEnti* l : {&a, &b})
        for (INT_PTR i = 0; i < l->GetSize(); ++i) {
            const CQuadrotto r = (*l)[i]->Estensione();
            if (vuoto) q = r, vuoto = false;
            q.xmin = std::min(q.xmin, r.xmin), q.ymin = std::min(q.ymin, r.ymin);
            q.xmax = std::max(q.xmax, r.xmax), q.ymax = std::max(q.ymax, r.ymax);
        }
    return q;
}

// An all-zero table counts as none: the callers then pass null instead of writing a table of
// zeros.
bool TabellaPiena(const double* t)
{
    for (int i = 0; i < FONT_CODICI; ++i)
        if (t[i] != 0.0) return true;
    return false;
}
} // namespace

int VerificaGlifo(const CArrayEnti& primo, bool font2D, const CQuadrotto&, bool ingombroVuoto)
{
    // A non-empty glyph for a 3-D font starts as flat, and one entity with a depth is enough to
    // clear that. An empty glyph is writable in both kinds of font.
    int stato = !font2D && !ingombroVuoto ? GLIFO_PIATTO_IN_3D : GLIFO_SCRIVIBILE;
    for (INT_PTR i = 0; i < primo.GetSize(); ++i) {
        CEnte* e = primo[i];
        const int tipo = e->Tipo();
        if (tipo != ENTE_PUNTO && tipo != ENTE_SEGMENTO && tipo != ENTE_ARCO && tipo != ENTE_CERCHIO)
            return GLIFO_NON_AMMESSO;
        if (HaProfondita(e)) {
            if (font2D) return GLIFO_PROFONDO_IN_2D;
            stato = GLIFO_SCRIVIBILE;
        }
    }
    return stato;
}

int ProssimoCodiceGlifo(int codice)
{
    // So 'A' gives 'B', 126 gives 126, and 255 gives 0, from which the next call starts again at
    // 'A'.
    if (codice <= 0) return 'A';
    if (codice == 126 || codice == 127) return codice;
    return codice >= 255 ? 0 : codice + 1;
}

bool SalvaSpaziaturaGlifo(const char* percorso, int codice, double avanzamento, bool tutti, double spaziatura)
{
    DimenticaGlifi();
    CFileFont font(percorso, false);
    if (!font.Aperto()) return false;
    bool riuscito = true;
    auto riscrivi = [&](int c, const double* nuovoAvanzamento) {
        CArrayEnti l1, l2;
        double a = 0, tabella[FONT_CODICI];
        if (font.LeggiCarattere(c, &a, &l1, &l2, tabella)) {
            bool vuoto = true;
            const CQuadrotto q = EstensioneGlifo(l1, l2, vuoto);
            // Without a given advance it is measured: a width of 0.7 and a spacing of 0.2 give
            // 0.9, and a glyph without strokes gets 0.2.
            const double nuovo = nuovoAvanzamento ? *nuovoAvanzamento : (vuoto ? 0 : q.Larghezza()) + spaziatura;
            // The offset 0.0 keeps the strokes where they were read.
            if (!font.ScriviCarattere(c, nuovo, &l1, &l2, TabellaPiena(tabella) ? tabella : nullptr, 0.0))
                riuscito = false;
        }
        EliminaTuttiEnti(l1);
        EliminaTuttiEnti(l2);
    };
    // With the space as current code only the space is saved, even when tutti is set. The loop
    // leaves it out because its advance cannot be measured from strokes.
    if (tutti && codice != ' ') {
        for (int c = 1; c < FONT_CODICI; ++c)
            if (c != ' ') riscrivi(c, nullptr);
        // Riscrivi comes first in the condition, so it runs even after a character failed.
        return font.Riscrivi(false) && riuscito;
    }
    riscrivi(codice, &avanzamento);
    return riuscito;
}

bool IncollaGlifo(const char* percorso, int da, int a, bool scambia)
{
    DimenticaGlifi();
    CFileFont font(percorso, false);
    if (!font.Aperto()) return false;
    CArrayEnti d1, d2, a1, a2;
    double ad = 0, aa = 0, td[FONT_CODICI], ta[FONT_CODICI];
    // Both glyphs are read before the first write; otherwise a swap would read back the glyph just
    // pasted over a.
    const bool haDa = font.LeggiCarattere(da, &ad, &d1, &d2, td);
    const bool haA = scambia && font.LeggiCarattere(a, &aa, &a1, &a2, ta);
    bool riuscito = true;
    if (haDa) riuscito = font.ScriviCarattere(a, ad, &d1, &d2, TabellaPiena(td) ? td : nullptr, 0.0);
    else riuscito = font.EliminaCarattere(a);
    if (scambia) {
        if (haA) riuscito = font.ScriviCarattere(da, aa, &a1, &a2, TabellaPiena(ta) ? ta : nullptr, 0.0) && riuscito;
        else riuscito = font.EliminaCarattere(da) && riuscito;
    }
    for (CArrayEnti* l : {&d1, &d2, &a1, &a2}) EliminaTuttiEnti(*l);
    return riuscito;
}

bool ScriviGlifoDisegnato(const char* percorso, int codice, const CArrayEnti& primo, const CArrayEnti& secondo,
                          const CQuadrotto& ingombro, double spaziatura)
{
    DimenticaGlifi();
    CFileFont font(percorso, false);
    // A glyph drawn from x = 120 to 127 with spacing 2 gets advance 9, and 120 is passed as the
    // offset of its left edge. The null table means the character is written without pair
    // advances.
    return font.ScriviCarattere(codice, ingombro.Larghezza() + spaziatura, &primo, &secondo, nullptr, ingombro.xmin);
}

void ScriviPercorsoFont(const char* percorso) { SalvaPercorso("Font", percorso); }
