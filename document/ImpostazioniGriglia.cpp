/*
 * Loads the grid, background and lead colours from the application profile, each key bringing the
 * default used when it is missing. Grid values and background colours go into the document; the
 * lead colours, block name setting and checks background mode go into the display settings that
 * the whole program shares. Reading the grid ends by building its two pens.
 */
#include "document/ImpostazioniGriglia.h"

#include "document/CVantrelDoc.h"
#include "document/ChiaviOpzioni.h"
#include "entities/ImpostazioniEnti.h"
#include "geometry/FormatoNumeri.h"
#include "geometry/ProfiloApplicazione.h"

// COLORREF keeps red in the low byte, so 0x0000FF, index 12, is red.
const COLORREF ColoriStandard16[16] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080,
                                       0x008080, 0xC0C0C0, 0x808080, 0xFF0000, 0x00FF00, 0xFFFF00,
                                       0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};

// One object for all documents: a change made for one drawing shows in the others until it is put
// back, as the file preview does with nomeBlocco.
ImpostazioniVisualizzazione& Visualizzazione()
{
    static ImpostazioniVisualizzazione v;
    return v;
}

// Frees the old pens before making new ones, so it can be called again. A changed style, width or
// colour shows only after this call.
void ImpostazioniGriglia::CreaPenne()
{
    penna1.DeleteObject();
    penna2.DeleteObject();
    penna1.CreaStile(stilePenna1, spessorePenna1, colorePenna1);
    penna2.CreaStile(stilePenna2, spessorePenna2, colorePenna2);
}

namespace {
// Numbers kept as strings are C numbers, whatever the locale.
double RealeGriglia(const ChiaveTesto& k)
{
    return LeggiNumeroC(LeggiProfiloStringa(k.sezione, k.chiave, k.assente));
}
int InteroGriglia(const ChiaveIntera& k) { return LeggiProfiloIntero(k.sezione, k.chiave, k.assente); }
} // namespace

void CVantrelDoc::LeggiImpostazioniGriglia()
{
    using namespace ChiaviOpzioni;
    griglia.aggancia = InteroGriglia(GrigliaAggancia) != 0;
    griglia.stampa = InteroGriglia(GrigliaStampa) != 0;
    griglia.visualizza = InteroGriglia(GrigliaVisualizza) != 0;
    griglia.abilita = InteroGriglia(GrigliaAbilita) != 0;
    // These flags are on only for exactly 1, unlike the four above: a stored 2 turns aggancia on
    // but leaves tipo1 off.
    griglia.tipo1 = InteroGriglia(GrigliaTipo1) == 1;
    griglia.tipo2 = InteroGriglia(GrigliaTipo2) == 1;
    griglia.stilePenna1 = InteroGriglia(GrigliaStile1);
    griglia.spessorePenna1 = InteroGriglia(GrigliaSpessore1);
    griglia.colore1 = griglia.colorePenna1 = static_cast<COLORREF>(InteroGriglia(GrigliaColore1));
    griglia.stilePenna2 = InteroGriglia(GrigliaStile2);
    griglia.spessorePenna2 = InteroGriglia(GrigliaSpessore2);
    griglia.colore2 = griglia.colorePenna2 = static_cast<COLORREF>(InteroGriglia(GrigliaColore2));
    griglia.origineX = RealeGriglia(GrigliaOrigineX);
    griglia.origineY = RealeGriglia(GrigliaOrigineY);
    griglia.passo1 = RealeGriglia(GrigliaPasso1);
    griglia.passo2 = RealeGriglia(GrigliaPasso2);
    griglia.testo1 = InteroGriglia(GrigliaTesto1) == 1;
    griglia.testo2 = InteroGriglia(GrigliaTesto2) == 1;
    // Must stay after the reads above, since the pens are built from the styles, widths and
    // colours just loaded.
    griglia.CreaPenne();
}

void CVantrelDoc::LeggiImpostazioniColori()
{
    using namespace ChiaviOpzioni;
    coloriSfondo.sfumato = InteroGriglia(SfondoSfumato) != 0;
    coloriSfondo.sfondo0 = static_cast<COLORREF>(InteroGriglia(Sfondo0));
    coloriSfondo.sfondo1 = static_cast<COLORREF>(InteroGriglia(Sfondo1));
    coloriSfondo.sfondo2 = static_cast<COLORREF>(InteroGriglia(Sfondo2));
    coloriSfondo.principale = static_cast<COLORREF>(InteroGriglia(SfondoPrincipale));

    ImpostazioniVisualizzazione& v = Visualizzazione();
    v.nomeBlocco = LeggiProfiloIntero("Verifiche", "NomeBlocco", 0);
    // This order fixes the slots of indiciAttacchi and coloriAttacchi: 0 entry, 1 exit, 2 rapids,
    // 3 marking.
    const ChiaveIntera* chiavi[4] = {&ColoreEntrata, &ColoreUscita, &ColoreRapidi, &ColoreMarcatura};
    for (int i = 0; i < 4; ++i) {
        int indice = InteroGriglia(*chiavi[i]);
        // An index outside the table keeps its default colour rather than reading past it.
        if (indice < 0 || indice > 15) indice = chiavi[i]->assente;
        v.indiciAttacchi[i] = indice;
        v.coloriAttacchi[i] = ColoriStandard16[indice];
    }
    // The entities' pens and the shared font are loaded by the document's settings loader,
    // which calls this one.
    const ImpostazioniEnti& e = Impostazioni();
    // Compares the two checks colours as they stand now, so they must be loaded before this call;
    // equal colours give 1, different ones 2.
    v.modoSfondoVerifiche = e.verifiche.colore1 == e.verifiche.colore2 ? 1 : 2;
}
