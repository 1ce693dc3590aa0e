// The automatic-dimensioning options: defaults, profile keys and the rules of their buttons.
#include "dimensions/OpzioniQuotatura.h"

#include <cmath>

#include "geometry/FormatoNumeri.h"
#include "platform/core/FileSystem.h"
#include "platform/registry/ProfiloApplicazione.h"

namespace {

const char* const kSezione = "QuoteAutomatiche";

// Parses the text; a value the test refuses goes back to the default, text included.
void Analizza(CString& testo, double& valore, const char* predefinito, bool (*accettabile)(double))
{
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
    Analizza(Diametri, dDiametri, "25", [](double v) { return v >= 0; });
    Analizza(Dimensioni, dDimensioni, "3", [](double v) { return v > 0; });
    Analizza(Distanza, dDistanza, "10", [](double v) { return v >= 0; });
}

bool OpzioniQuotatura::CartiglioDaInserire() const
{
    return CheckCartiglio != 0 && !FileCartiglio.IsEmpty() && _access(FileCartiglio, 0) == 0;
}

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
    const int y = lato & (LATO_OVEST | LATO_EST);
    ovest = y == LATO_OVEST;
    est = y == LATO_EST;
}

int AngoloPiuVicino(const CRect& r, CPoint p)
{
    const CPoint angoli[4] = {CPoint(r.right, r.top), CPoint(r.left, r.top), CPoint(r.left, r.bottom),
                              CPoint(r.right, r.bottom)};
    int migliore = 0;
    double minima = 0;
    for (int i = 0; i < 4; ++i) {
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
    const int dx = client.Width() / 5, dy = client.Height() / 5;
    r.DeflateRect(dx, dy);
    return r;
}

CRect MarcatoreOrigine(const CRect& cornice, int angolo)
{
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
    static_cast<OpzioniQuotatura&>(*this) = OpzioniQuotatura();
    if (CProfiloApplicazione* app = ProfiloApplicazione()) {
        const OpzioniQuotatura d;
        Diametri = app->GetProfileString(kSezione, "Diametri", d.Diametri);
        Dimensioni = app->GetProfileString(kSezione, "Dimensioni", d.Dimensioni);
        Distanza = app->GetProfileString(kSezione, "Distanza", d.Distanza);
        FileCartiglio = app->GetProfileString(kSezione, "FileCartiglio", d.FileCartiglio);
        auto intero = [&](const char* chiave, int predefinito) {
            return static_cast<int>(app->GetProfileInt(kSezione, chiave, predefinito));
        };
        CheckCartiglio = intero("CheckCartiglio", d.CheckCartiglio);
        CheckComplessivo = intero("CheckComplessivo", d.CheckComplessivo);
        LatoComplessivo = intero("LatoComplessivo", d.LatoComplessivo);
        CheckDiametri = intero("CheckDiametri", d.CheckDiametri);
        CheckDimensioni = intero("CheckDimensioni", d.CheckDimensioni);
        CheckRaggio = intero("CheckRaggio", d.CheckRaggio);
        TipoEsterno = intero("TipoEsterno", d.TipoEsterno);
        TipoInterno = intero("TipoInterno", d.TipoInterno);
        LatoEsterno = intero("LatoEsterno", d.LatoEsterno);
        LatoInterno = intero("LatoInterno", d.LatoInterno);
        OrigineEsterno = intero("OrigineEsterno", d.OrigineEsterno);
        OrigineInterno = intero("OrigineInterno", d.OrigineInterno);
        Applica = intero("Applica", d.Applica);
    }
    AnalizzaValori();
}

void CDialogoQuotaturaAutomatica::ScriviImpostazioni() const
{
    CProfiloApplicazione* app = ProfiloApplicazione();
    if (!app) return;
    app->WriteProfileString(kSezione, "Diametri", Diametri);
    app->WriteProfileString(kSezione, "Dimensioni", Dimensioni);
    app->WriteProfileString(kSezione, "Distanza", Distanza);
    app->WriteProfileString(kSezione, "FileCartiglio", FileCartiglio);
    const struct
    {
        const char* chiave;
        int valore;
    } interi[] = {{"CheckCartiglio", CheckCartiglio}, {"CheckComplessivo", CheckComplessivo},
                  {"LatoComplessivo", LatoComplessivo}, {"CheckDiametri", CheckDiametri},
                  {"CheckDimensioni", CheckDimensioni}, {"CheckRaggio", CheckRaggio},
                  {"TipoEsterno", TipoEsterno}, {"TipoInterno", TipoInterno},
                  {"LatoEsterno", LatoEsterno}, {"LatoInterno", LatoInterno},
                  {"OrigineEsterno", OrigineEsterno}, {"OrigineInterno", OrigineInterno},
                  {"Applica", Applica}};
    for (const auto& v : interi) app->WriteProfileInt(kSezione, v.chiave, v.valore);
}
