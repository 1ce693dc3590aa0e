#include "document/ImpostazioniGriglia.h"

#include "document/CVantrelDoc.h"
#include "entities/ImpostazioniEnti.h"
#include "geometry/FormatoNumeri.h"
#include "geometry/ProfiloApplicazione.h"

const COLORREF ColoriStandard16[16] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080,
                                       0x008080, 0xC0C0C0, 0x808080, 0xFF0000, 0x00FF00, 0xFFFF00,
                                       0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};

ImpostazioniVisualizzazione& Visualizzazione()
{
    static ImpostazioniVisualizzazione v;
    return v;
}

void ImpostazioniGriglia::CreaPenne()
{
    penna1.DeleteObject();
    penna2.DeleteObject();
    penna1.CreaStile(stilePenna1, spessorePenna1, colorePenna1);
    penna2.CreaStile(stilePenna2, spessorePenna2, colorePenna2);
}

namespace {
// Numbers kept as strings are C numbers, whatever the locale.
double Reale(const char* sezione, const char* chiave, const char* predefinito)
{
    return LeggiNumeroC(LeggiProfiloStringa(sezione, chiave, predefinito));
}
} // namespace

void CVantrelDoc::LeggiImpostazioniGriglia()
{
    const char* s = "Griglia";
    griglia.aggancia = LeggiProfiloIntero(s, "Aggancia", 0) != 0;
    griglia.stampa = LeggiProfiloIntero(s, "Stampa", 0) != 0;
    griglia.visualizza = LeggiProfiloIntero(s, "Visualizza", 0) != 0;
    griglia.abilita = LeggiProfiloIntero(s, "Abilita", 1) != 0;
    griglia.tipo1 = LeggiProfiloIntero(s, "Tipo1", 0) == 1;
    griglia.tipo2 = LeggiProfiloIntero(s, "Tipo2", 0) == 1;
    griglia.stilePenna1 = LeggiProfiloIntero(s, "Stile1", 0);
    griglia.spessorePenna1 = LeggiProfiloIntero(s, "Spessore1", 1);
    griglia.colore1 = griglia.colorePenna1 = static_cast<COLORREF>(LeggiProfiloIntero(s, "Colore1", 0x727272));
    griglia.stilePenna2 = LeggiProfiloIntero(s, "Stile2", 0);
    griglia.spessorePenna2 = LeggiProfiloIntero(s, "Spessore2", 1);
    griglia.colore2 = griglia.colorePenna2 = static_cast<COLORREF>(LeggiProfiloIntero(s, "Colore2", 0x909090));
    griglia.origineX = Reale(s, "OrigineX", "0");
    griglia.origineY = Reale(s, "OrigineY", "0");
    griglia.passo1 = Reale(s, "Passo1", "10");
    griglia.passo2 = Reale(s, "Passo2", "100");
    griglia.testo1 = LeggiProfiloIntero(s, "Testo1", 0) == 1;
    griglia.testo2 = LeggiProfiloIntero(s, "Testo2", 0) == 1;
    griglia.CreaPenne();
}

void CVantrelDoc::LeggiImpostazioniColori()
{
    coloriSfondo.sfumato = LeggiProfiloIntero("Sfondo", "Sfumato", 1) != 0;
    coloriSfondo.sfondo0 = static_cast<COLORREF>(LeggiProfiloIntero("Sfondo", "Sfondo0", 0x000000));
    coloriSfondo.sfondo1 = static_cast<COLORREF>(LeggiProfiloIntero("Sfondo", "Sfondo1", 0x000000));
    coloriSfondo.sfondo2 = static_cast<COLORREF>(LeggiProfiloIntero("Sfondo", "Sfondo2", 0x800000));
    coloriSfondo.principale = static_cast<COLORREF>(LeggiProfiloIntero("Sfondo", "Principale", 0xFFFFFF));

    ImpostazioniVisualizzazione& v = Visualizzazione();
    v.nomeBlocco = LeggiProfiloIntero("Verifiche", "NomeBlocco", 0);
    const char* chiavi[4] = {"iColoreEntrata", "iColoreUscita", "iColoreRapidi", "iColoreMarcatura"};
    const int predefiniti[4] = {10, 4, 1, 15};
    for (int i = 0; i < 4; ++i) {
        int indice = LeggiProfiloIntero("Attacchi", chiavi[i], predefiniti[i]);
        // An index outside the table keeps its default colour rather than reading past it.
        if (indice < 0 || indice > 15) indice = predefiniti[i];
        v.indiciAttacchi[i] = indice;
        v.coloriAttacchi[i] = ColoriStandard16[indice];
    }
    // The entities' pens and the shared font are loaded by the document's settings loader,
    // which calls this one.
    const ImpostazioniEnti& e = Impostazioni();
    v.modoSfondoVerifiche = e.verifiche.colore1 == e.verifiche.colore2 ? 1 : 2;
}
