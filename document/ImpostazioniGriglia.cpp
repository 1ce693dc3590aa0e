#include "document/ImpostazioniGriglia.h"

#include "document/CVantrelDoc.h"
#include "entities/ImpostazioniEnti.h"
#include "geometry/FormatoNumeri.h"
#include "platform/registry/ProfiloApplicazione.h"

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
int Intero(const char* sezione, const char* chiave, int predefinito)
{
    CProfiloApplicazione* p = ProfiloApplicazione();
    return p ? static_cast<int>(p->GetProfileInt(sezione, chiave, predefinito)) : predefinito;
}

// Numbers kept as strings are C numbers, whatever the locale.
double Reale(const char* sezione, const char* chiave, const char* predefinito)
{
    CProfiloApplicazione* p = ProfiloApplicazione();
    CString testo = p ? p->GetProfileString(sezione, chiave, predefinito) : CString(predefinito);
    return LeggiNumeroC(testo);
}
} // namespace

void CVantrelDoc::LeggiImpostazioniGriglia()
{
    const char* s = "Griglia";
    griglia.aggancia = Intero(s, "Aggancia", 0) != 0;
    griglia.stampa = Intero(s, "Stampa", 0) != 0;
    griglia.visualizza = Intero(s, "Visualizza", 0) != 0;
    griglia.abilita = Intero(s, "Abilita", 1) != 0;
    griglia.tipo1 = Intero(s, "Tipo1", 0) == 1;
    griglia.tipo2 = Intero(s, "Tipo2", 0) == 1;
    griglia.stilePenna1 = Intero(s, "Stile1", 0);
    griglia.spessorePenna1 = Intero(s, "Spessore1", 1);
    griglia.colore1 = griglia.colorePenna1 = static_cast<COLORREF>(Intero(s, "Colore1", 0x727272));
    griglia.stilePenna2 = Intero(s, "Stile2", 0);
    griglia.spessorePenna2 = Intero(s, "Spessore2", 1);
    griglia.colore2 = griglia.colorePenna2 = static_cast<COLORREF>(Intero(s, "Colore2", 0x909090));
    griglia.origineX = Reale(s, "OrigineX", "0");
    griglia.origineY = Reale(s, "OrigineY", "0");
    griglia.passo1 = Reale(s, "Passo1", "10");
    griglia.passo2 = Reale(s, "Passo2", "100");
    griglia.testo1 = Intero(s, "Testo1", 0) == 1;
    griglia.testo2 = Intero(s, "Testo2", 0) == 1;
    griglia.CreaPenne();
}

void CVantrelDoc::LeggiImpostazioniColori()
{
    coloriSfondo.sfumato = Intero("Sfondo", "Sfumato", 1) != 0;
    coloriSfondo.sfondo0 = static_cast<COLORREF>(Intero("Sfondo", "Sfondo0", 0x000000));
    coloriSfondo.sfondo1 = static_cast<COLORREF>(Intero("Sfondo", "Sfondo1", 0x000000));
    coloriSfondo.sfondo2 = static_cast<COLORREF>(Intero("Sfondo", "Sfondo2", 0x800000));
    coloriSfondo.principale = static_cast<COLORREF>(Intero("Sfondo", "Principale", 0xFFFFFF));

    ImpostazioniVisualizzazione& v = Visualizzazione();
    v.nomeBlocco = Intero("Verifiche", "NomeBlocco", 0);
    const char* chiavi[4] = {"iColoreEntrata", "iColoreUscita", "iColoreRapidi", "iColoreMarcatura"};
    const int predefiniti[4] = {10, 4, 1, 15};
    for (int i = 0; i < 4; ++i) {
        int indice = Intero("Attacchi", chiavi[i], predefiniti[i]);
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
