// The automatic-dimensioning options: defaults, profile keys and the rules of their buttons.
#include "dimensions/OpzioniQuotatura.h"

#include <cmath>

#include "geometry/FormatoNumeri.h"
#include "platform/core/FileSystem.h"
#include "platform/registry/ProfiloApplicazione.h"

namespace {

// Settings already saved are found under this name, so changing it would bring every option back
// to its default.
const char* const kSezione = "QuoteAutomatiche";

// The profile keys and their fields, one list for reading and writing.
const struct
{
    // Pairs a key with a pointer to member, so the same table serves reading and writing. An
    // option added to the struct is saved only if it is listed here or in kInteri.
    const char* chiave;
    CString OpzioniQuotatura::*campo;
} kTesti[] = {{"Diametri", &OpzioniQuotatura::Diametri},
              {"Dimensioni", &OpzioniQuotatura::Dimensioni},
              {"Distanza", &OpzioniQuotatura::Distanza},
              {"FileCartiglio", &OpzioniQuotatura::FileCartiglio}};

const struct
{
    // The parsed doubles are in neither table, since AnalizzaValori derives them again from the
    // texts after loading.
    const char* chiave;
    int OpzioniQuotatura::*campo;
} kInteri[] = {{"CheckCartiglio", &OpzioniQuotatura::CheckCartiglio},
               {"CheckComplessivo", &OpzioniQuotatura::CheckComplessivo},
               {"LatoComplessivo", &OpzioniQuotatura::LatoComplessivo},
               {"CheckDiametri", &OpzioniQuotatura::CheckDiametri},
               {"CheckDimensioni", &OpzioniQuotatura::CheckDimensioni},
               {"CheckRaggio", &OpzioniQuotatura::CheckRaggio},
               {"TipoEsterno", &OpzioniQuotatura::TipoEsterno},
               {"TipoInterno", &OpzioniQuotatura::TipoInterno},
               {"LatoEsterno", &OpzioniQuotatura::LatoEsterno},
               {"LatoInterno", &OpzioniQuotatura::LatoInterno},
               {"OrigineEsterno", &OpzioniQuotatura::OrigineEsterno},
               {"OrigineInterno", &OpzioniQuotatura::OrigineInterno},
               {"Applica", &OpzioniQuotatura::Applica}};

// Parses the text; a value the test refuses goes back to the default, text included.
void Analizza(CString& testo, double& valore, const char* predefinito, bool (*accettabile)(double))
{
    // Infinite and not-a-number results are refused before the range test. With "0" for Dimensioni
    // the test v > 0 fails, so text and value return to "3" and 3. An accepted text stays exactly
    // as typed.
    const double v = TestoInNumero(testo);
    if (std::isfinite(v) && accettabile(v)) {
        valore = v;
        return;
    }
    testo = predefinito;
    valore = TestoInNumero(predefinito);
}

} // namespace

void OpzioniQuotatura::AnalizzaValori()
{
    // The default strings repeat the initial values in the struct, so the two places have to be
    // changed together. Zero is allowed for Diametri and Distanza but not for Dimensioni.
    Analizza(Diametri, dDiametri, "25", [](double v) { return v >= 0; });
    Analizza(Dimensioni, dDimensioni, "3", [](double v) { return v > 0; });
    Analizza(Distanza, dDistanza, "10", [](double v) { return v >= 0; });
}

bool OpzioniQuotatura::CartiglioDaInserire() const
{
    // Mode 0 of _access asks only whether the path exists. The empty test comes first, so the disk
    // is not touched without a name.
    return CheckCartiglio != 0 && !FileCartiglio.IsEmpty() && _access(FileCartiglio, 0) == 0;
}

// North and south change bit 0 alone; east and west change the other two bits alone. Starting from
// 4 (north, east), south gives 5 and west then gives 3. East and west only swap: if neither bit is
// set, the value is returned unchanged.
int ApplicaPulsanteLato(int lato, PulsanteLato pulsante)
{
    switch (pulsante) {
    case PULSANTE_NORD:
        return lato & ~LATO_SUD;
    case PULSANTE_SUD:
        return lato | LATO_SUD;
    case PULSANTE_EST:
        return (lato & LATO_OVEST) ? (lato & ~LATO_OVEST) | LATO_EST : lato;
    case PULSANTE_OVEST:
        return (lato & LATO_EST) ? (lato & ~LATO_EST) | LATO_OVEST : lato;
    }
    return lato;
}

void PulsantiLato(int lato, bool& sud, bool& ovest, bool& est)
{
    sud = (lato & LATO_SUD) != 0;
    // Masks out the south bit so that the comparison sees only west and east; with both bits set
    // neither button shows pressed.
    const int y = lato & (LATO_OVEST | LATO_EST);
    ovest = y == LATO_OVEST;
    est = y == LATO_EST;
}

int AngoloPiuVicino(const CRect& r, CPoint p)
{
    // The order of the corners is the stored origin value, so it must match the cases in
    // MarcatoreOrigine.
    const CPoint angoli[4] = {CPoint(r.right, r.top), CPoint(r.left, r.top), CPoint(r.left, r.bottom),
                              CPoint(r.right, r.bottom)};
    int migliore = 0;
    double minima = 0;
    for (int i = 0; i < 4; ++i) {
        // Squared distances are enough for comparing, and working in double avoids integer
        // overflow.
        const double dx = static_cast<double>(p.x) - angoli[i].x, dy = static_cast<double>(p.y) - angoli[i].y;
        const double d = dx * dx + dy * dy;
        if (i == 0 || d < minima) {
            minima = d;
            migliore = i;
        }
    }
    return migliore;
}

CRect CorniceOrigine(const CRect& client)
{
    CRect r = client;
    // Takes a fifth off each side, which leaves room for the marker: a 100 by 50 picture gives a
    // 60 by 30 frame starting at (20, 10).
    const int dx = client.Width() / 5, dy = client.Height() / 5;
    r.DeflateRect(dx, dy);
    return r;
}

CRect MarcatoreOrigine(const CRect& cornice, int angolo)
{
    // These are half sizes, so the marker is centred on the corner. A 60 by 30 frame gives 12 and
    // 6, hence a marker of 24 by 12. An unknown corner number falls back to top-right, like 0.
    const int mx = cornice.Width() / 5, my = cornice.Height() / 5;
    CPoint c;
    switch (angolo) {
    case 1: c = CPoint(cornice.left, cornice.top); break;
    case 2: c = CPoint(cornice.left, cornice.bottom); break;
    case 3: c = CPoint(cornice.right, cornice.bottom); break;
    default: c = CPoint(cornice.right, cornice.top); break;
    }
    return CRect(c.x - mx, c.y - my, c.x + mx, c.y + my);
}

// ---- loading and saving ----

void CDialogoQuotaturaAutomatica::LeggiImpostazioni()
{
    // Going through the base reference resets only the options and leaves the dialog part of the
    // object alone.
    OpzioniQuotatura& opzioni = *this;
    opzioni = OpzioniQuotatura();
    if (CProfiloApplicazione* app = ProfiloApplicazione()) {
        // A fresh set of options supplies the default for each key that is absent. Without a
        // profile the defaults set above remain.
        const OpzioniQuotatura d;
        for (const auto& t : kTesti) opzioni.*t.campo = app->GetProfileString(kSezione, t.chiave, d.*t.campo);
        for (const auto& v : kInteri)
            opzioni.*v.campo = static_cast<int>(app->GetProfileInt(kSezione, v.chiave, d.*v.campo));
    }
    // Runs after loading so that the doubles match the texts and an unusable stored text is
    // replaced.
    AnalizzaValori();
}

void CDialogoQuotaturaAutomatica::ScriviImpostazioni() const
{
    CProfiloApplicazione* app = ProfiloApplicazione();
    if (!app) return;
    const OpzioniQuotatura& opzioni = *this;
    // The texts are written as typed, not the parsed numbers, so the user finds the same wording
    // next time.
    for (const auto& t : kTesti) app->WriteProfileString(kSezione, t.chiave, opzioni.*t.campo);
    for (const auto& v : kInteri) app->WriteProfileInt(kSezione, v.chiave, opzioni.*v.campo);
}
