/*
 * Evaluates the formulas typed into input fields and turns the results into display text, and
 * works out pixel sizes for dialogs that shrink. The field texts are the state of the scale
 * calculation: an edit evaluates the edited text, rewrites the dependent texts, then refreshes the
 * display boxes from them. Evaluation and factor formatting use the same decimal separator, so a
 * written factor can be read back as a formula.
 */
#include "ui/RegoleInput.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>

#include "geometry/FormatoNumeri.h"
#include "geometry/RegoleNumeriche.h"
#include "geometry/ValutaEspressione.h"

namespace {

// The finiteness test turns an overflow or an undefined result into a failure, so callers may use
// v without checking it again, provided this returned true.
bool Valuta(const CString& formula, double& v)
{
    v = 0.0;
    return ValutaEspressione(formula.GetString(), &v, false, SeparatoreDecimale()) && std::isfinite(v);
}

// A size or factor text from a value; nothing at all beats a non-finite text.
CString Formattato(double v) { return std::isfinite(v) ? FormattaNumero(v, true) : CString(kValoreNonValido); }

} // namespace

// A null formula is evaluated as empty text. A whole result is asked for with 0 decimals,
// otherwise -1 leaves the number of decimals to the formatter.
CString TestoValoreFormula(const char* formula, bool intero)
{
    double v = 0.0;
    if (!Valuta(CString(formula ? formula : ""), v)) return kValoreNonValido;
    return FormattaNumeroDecimali(v, intero ? 0 : -1, true, false);
}

bool ValoreMostratoValido(const CString& testoValore) { return testoValore != kValoreNonValido; }

int LeggiInteroDecimale(const char* testo)
{
    if (!testo) return 0;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(testo);
    while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n' || *p == '\v' || *p == '\f') ++p;
    bool negativo = false;
    if (*p == '+' || *p == '-') negativo = *p++ == '-';
    long long v = 0;
    while (std::isdigit(*p)) {
        // Saturates at 2147483648, one past INT_MAX, so long digit runs cannot overflow and a
        // minus sign can still give INT_MIN. "99999999999" ends as 2147483647, "-99999999999" as
        // -2147483648.
        v = std::min<long long>(v * 10 + (*p++ - '0'), static_cast<long long>(INT_MAX) + 1);
    }
    if (negativo) v = -v;
    return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX));
}

CString FormattaFattore(double valore)
{
    if (!std::isfinite(valore)) return kValoreNonValido;
    CString t;
    t.Format("%.8g", valore);
    // "%.8g" is taken to print a point; one third gives 0.33333333, or 0,33333333 with a comma
    // separator.
    t.Replace('.', SeparatoreDecimale());
    return t;
}

// With a 200 x 100 base and proportions kept, typing width 300 gives factor 1.5 on both axes and
// height 150. A formula that fails leaves the other fields as they were, yet the edited axis still
// becomes the last one.
void CambiaCampoCalcolatrice(CampiCalcolatrice& c, CampoCalcolatrice campo)
{
    const double W = c.larghezzaBase, H = c.altezzaBase;
    double v = 0.0;
    switch (campo) {
    case CampoCalcolatrice::Larghezza:
        // A zero base has no factor: the field is kept as typed and nothing follows it.
        if (Valuta(c.larghezza, v) && W != 0.0) {
            c.fattoreX = FormattaFattore(v / W);
            if (c.proporzionale) {
                c.fattoreY = c.fattoreX;
                c.altezza = Formattato(v / W * H);
            }
        }
        c.ultimoX = true;
        break;
    case CampoCalcolatrice::Altezza:
        if (Valuta(c.altezza, v) && H != 0.0) {
            c.fattoreY = FormattaFattore(v / H);
            if (c.proporzionale) {
                c.fattoreX = c.fattoreY;
                c.larghezza = Formattato(v / H * W);
            }
        }
        c.ultimoX = false;
        break;
    case CampoCalcolatrice::FattoreX:
        if (Valuta(c.fattoreX, v)) {
            c.larghezza = Formattato(v * W);
            if (c.proporzionale) {
                // The factor is copied as text, so a formula such as 1/2 stays a formula on the
                // other axis.
                c.fattoreY = c.fattoreX;
                c.altezza = Formattato(v * H);
            }
        }
        c.ultimoX = true;
        break;
    case CampoCalcolatrice::FattoreY:
        if (Valuta(c.fattoreY, v)) {
            c.altezza = Formattato(v * H);
            if (c.proporzionale) {
                c.fattoreX = c.fattoreY;
                c.larghezza = Formattato(v * W);
            }
        }
        c.ultimoX = false;
        break;
    }
    AggiornaRisultatiCalcolatrice(c);
}

void CambiaProporzionaleCalcolatrice(CampiCalcolatrice& c)
{
    // The copied factor may be a formula: it is evaluated as the factor fields are.
    double v = 0.0;
    if (c.ultimoX) {
        c.fattoreY = c.fattoreX;
        if (Valuta(c.fattoreY, v)) c.altezza = Formattato(v * c.altezzaBase);
    } else {
        c.fattoreX = c.fattoreY;
        if (Valuta(c.fattoreX, v)) c.larghezza = Formattato(v * c.larghezzaBase);
    }
    AggiornaRisultatiCalcolatrice(c);
}

void AggiornaRisultatiCalcolatrice(CampiCalcolatrice& c)
{
    double v = 0.0;
    c.mostraFattoreX = Valuta(c.fattoreX, v) ? FormattaFattore(v) : CString(kValoreNonValido);
    c.mostraFattoreY = Valuta(c.fattoreY, v) ? FormattaFattore(v) : CString(kValoreNonValido);
    c.mostraLarghezza = Valuta(c.larghezza, v) ? Formattato(v) : CString(kValoreNonValido);
    c.mostraAltezza = Valuta(c.altezza, v) ? Formattato(v) : CString(kValoreNonValido);
}

// With a picture, 4 rows remove 2 * 50 = 100 pixels of height, and 2 rows would remove 200 but
// stop at 150. Without one there is no such stop, and the frame's width is taken off even with six
// rows.
GeometriaDescrizioneFinestra CalcolaGeometriaDescrizioneFinestra(int conta, bool immagine, int larghezzaCornice)
{
    GeometriaDescrizioneFinestra g;
    conta = std::clamp(conta, 0, 6);
    if (!immagine) g.spostamentoRighe = larghezzaCornice;
    if (conta < 6 || !immagine) {
        g.riduzioneAltezza = (6 - conta) * 50;
        if (immagine) g.riduzioneAltezza = std::min(g.riduzioneAltezza, 150);
        else g.riduzioneLarghezza = larghezzaCornice;
    }
    return g;
}

int LimitaRiduzionePerTitolo(int riduzione, int larghezza, int larghezzaTitolo)
{
    // A 400 wide window with a 350 wide title can give up 50 of a requested 100. The inner max
    // keeps the upper bound from dropping below zero, which std::clamp does not allow.
    return std::clamp(larghezza - larghezzaTitolo, 0, std::max(riduzione, 0));
}

int CimaCorniceDescrizioneFinestra(int cimaOK, int altezzaCornice)
{
    // OK at 200 and a frame 120 high give 40; OK at 100 would give -10, hence -1.
    const int cima = (cimaOK - altezzaCornice) / 2;
    return cima > 0 ? cima : -1;
}

// The full height holds 8 * 38 = 304 pixels of buttons, so eight texts change nothing and three
// give 114 - 304 = -190.
int VariazioneAltezzaListaPulsanti(int numeroTesti)
{
    return std::clamp(numeroTesti, 0, kMassimoPulsantiLista) * 38 - 304;
}
