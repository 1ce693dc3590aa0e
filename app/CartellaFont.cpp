/*
 * Locates a stroke fonts folder by probing for one font file in it, and stores that folder as a
 * setting only when no setting exists and the folder in use lacks the file.
 */
#include "app/CartellaFont.h"

#include "integration/ServiziParametri.h"
#include "platform/ui/CWinApp.h"
#include "text/entity/GlifiTesto.h"

namespace {
constexpr const char* FONT_QUOTE = "Quote.f2d";
} // namespace

CString CartellaFontProgramma(const CString& cartellaProgramma)
{
    CString programma = cartellaProgramma;
    if (!programma.IsEmpty() && programma.Right(1) != "/") programma += "/";
    // For /opt/v/bin this probes /opt/v/bin/../fonts/ first, then
    // /opt/v/bin/../share/vantrel/fonts/; the first hit wins.
    for (const CString& c : {programma + "../fonts/", programma + "../share/vantrel/fonts/"})
        if (!TrovaFileFont(c, FONT_QUOTE).IsEmpty()) return c;
    return CString();
}

bool ImpostaCartellaFontPredefinita(const CString& cartellaProgramma)
{
    CWinApp* app = AfxGetApp();
    if (!app || !app->GetProfileString("Percorsi", "Font", "").IsEmpty()) return false;
    if (!TrovaFileFont(LeggiPercorso("Font"), FONT_QUOTE).IsEmpty()) return false;
    const CString cartella = CartellaFontProgramma(cartellaProgramma);
    if (cartella.IsEmpty()) return false;
    app->WriteProfileString("Percorsi", "Font", cartella);
    return true;
}
