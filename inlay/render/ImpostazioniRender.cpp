/*
 * Loads and saves the render settings under one section of the application profile. Leggi fills
 * the fields, using a built-in default for each key not stored yet, and Scrivi puts them back
 * under the same key names, so a key or its stored type has to change in both. Two fields,
 * scalaTexture and coloreBordo, are never stored: Leggi works them out from scala and colore.
 */
#include "inlay/render/ImpostazioniRender.h"

#include <cstdlib>

#include "entities/CEnte.h"
#include "geometry/FormatoNumeri.h"
#include "integration/ServiziSistema.h"
#include "platform/registry/ProfiloApplicazione.h"

namespace {
const char* const kSezioneRender = "Render";
}

void ImpostazioniRender::Leggi()
{
    // With no profile the fields keep the values they had; not even the defaults below are
    // applied.
    CProfiloApplicazione* p = ProfiloApplicazione();
    if (!p) return;
    auto intero = [&](const char* k, int d) { return static_cast<int>(p->GetProfileInt(kSezioneRender, k, d)); };
    auto testo = [&](const char* k, const char* d) { return p->GetProfileString(kSezioneRender, k, d); };
    // The picture size is kept as text, matching what Scrivi writes, and atoi turns text that
    // doesn't start with a number into 0.
    larghezzaPixel = std::atoi(testo("ImmagineX", "800"));
    altezzaPixel = std::atoi(testo("ImmagineY", "0"));
    margineX = testo("MargineX", "");
    margineY = testo("MargineY", "");
    scala = testo("Scala", "1");
    // Needs scala from the line above. Only the text is saved, so a change made to scalaTexture
    // alone is lost at the next Leggi.
    scalaTexture = TestoInNumero(scala);
    dimensioni = intero("Dimensioni", 0);
    bordo = intero("Bordo", 0);
    colore = intero("Colore", 0);
    stile = intero("Stile", 0);
    spessore = intero("Spessore", 1);
    sfumato = intero("Sfumato", 1);
    sfondo0 = static_cast<COLORREF>(intero("Sfondo0", 0xFFFFFF));
    sfondo1 = static_cast<COLORREF>(intero("Sfondo1", 0xFFFFFF));
    sfondo2 = static_cast<COLORREF>(intero("Sfondo2", 0x808080));
    inVena = intero("InVena", 0);
    conMateriale = intero("ConMateriale", 1);
    soloSelezione = intero("SoloSelezione", 0);
    esclusione = intero("Esclusione", 0);
    textFont = testo("TextFont", "Arial");
    textSize = testo("TextSize", "8");
    textColor = static_cast<COLORREF>(intero("TextColor", 0));
    textBack = static_cast<COLORREF>(intero("TextBack", 0xFFFFFF));
    textAlfa = intero("TextAlfa", 127);
    textMarca = intero("TextMarca", 1);
    textMateriale = intero("TextMateriale", 0);
    textNome = intero("TextNome", 0);
    textOttimizzato = intero("TextOttimizzato", 1);
    textBordo = intero("TextBordo", 0);
    path = testo("Path", CartellaImmaginiUtente());
    // An index outside 0 to 15 takes entry 0: 15 picks the last usable entry, while 16 or -1 falls
    // back. Only the lookup is guarded; colore keeps the odd value and Scrivi stores it again.
    coloreBordo = TabellaColori16[colore >= 0 && colore < 16 ? colore : 0];
}

void ImpostazioniRender::Scrivi() const
{
    CProfiloApplicazione* p = ProfiloApplicazione();
    if (!p) return;
    auto intero = [&](const char* k, int v) { p->WriteProfileInt(kSezioneRender, k, v); };
    // Writes the number as decimal text, so 800 becomes "800", because Leggi reads these keys as
    // strings.
    auto numero = [&](const char* k, int v) {
        CString t;
        t.Format("%i", v);
        p->WriteProfileString(kSezioneRender, k, t);
    };
    numero("ImmagineX", larghezzaPixel);
    numero("ImmagineY", altezzaPixel);
    p->WriteProfileString(kSezioneRender, "MargineX", margineX);
    p->WriteProfileString(kSezioneRender, "MargineY", margineY);
    p->WriteProfileString(kSezioneRender, "Scala", scala);
    intero("Dimensioni", dimensioni);
    intero("Bordo", bordo);
    intero("Colore", colore);
    intero("Stile", stile);
    intero("Spessore", spessore);
    intero("Sfumato", sfumato);
    // Colours pass through int both ways; the casts keep their bits.
    intero("Sfondo0", static_cast<int>(sfondo0));
    intero("Sfondo1", static_cast<int>(sfondo1));
    intero("Sfondo2", static_cast<int>(sfondo2));
    intero("InVena", inVena);
    intero("ConMateriale", conMateriale);
    intero("SoloSelezione", soloSelezione);
    intero("Esclusione", esclusione);
    p->WriteProfileString(kSezioneRender, "TextFont", textFont);
    p->WriteProfileString(kSezioneRender, "TextSize", textSize);
    intero("TextColor", static_cast<int>(textColor));
    intero("TextBack", static_cast<int>(textBack));
    intero("TextAlfa", textAlfa);
    intero("TextMarca", textMarca);
    intero("TextMateriale", textMateriale);
    intero("TextNome", textNome);
    intero("TextOttimizzato", textOttimizzato);
    intero("TextBordo", textBordo);
    p->WriteProfileString(kSezioneRender, "Path", path);
}
