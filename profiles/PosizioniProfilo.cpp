// Positions along a profile: lengths and fractions of the perimeter turned into points and
// directions, projection onto the chain, first crossing, and the marks that show a profile.
#include <cmath>
#include <limits>

#include "entities/CPunto.h"
#include "entities/ImpostazioniEnti.h"
#include "geometry/CScala.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/CFont.h"
#include "profiles/CProfilo.h"

namespace {

// Parameter of a length inside a member, kept on the member.
double ParametroInEnte(double dentro, double lunghezza)
{
    // Written as a negated test so that a NaN length also gives 0. Otherwise 3 inside a length of
    // 12 gives 0.25, and 13 is held at 1.
    if (!(lunghezza > 0)) return 0;
    double t = dentro / lunghezza;
    return t < 0 ? 0 : (t > 1 ? 1 : t);
}

} // namespace

bool CProfilo::EnteUnicoDiTipo(int tipo)
{
    return GetSize() == 1 && GetAt(0) && GetAt(0)->Tipo() == tipo;
}

// On a closed profile s may run past either end, and indice then counts the turns too. With four
// members of length 10, s = 45 gives the middle of member 0 with index 4, and s = -5 gives the
// middle of member 3 with index -1. An open profile accepts only 0 to Perimetro.
bool CProfilo::PuntoAdAscissa(double s, CPuntoXYZ* punto, int* indice)
{
    const INT_PTR n = GetSize();
    if (n == 0 || !std::isfinite(s)) return false;
    long long k = 0;
    if (Chiuso) {
        // A degenerate closed profile has no length to wrap around.
        if (!(Perimetro > 0)) return false;
        // Whole turns at once: a long walk must not cost one step per turn.
        if (s > Perimetro) {
            double giri = std::ceil(s / Perimetro) - 1;
            // Checked before the turn count is converted to an integer.
            if (giri > 1e15) return false;
            s -= giri * Perimetro;
            k += static_cast<long long>(giri) * n;
            // Removes what rounding in the multiplication above may leave over. A value equal to
            // Perimetro stays as it is and means the end of the last member.
            while (s > Perimetro) {
                s -= Perimetro;
                k += n;
            }
        } else if (s < 0) {
            double giri = std::ceil(-s / Perimetro);
            if (giri > 1e15) return false;
            s += giri * Perimetro;
            k -= static_cast<long long>(giri) * n;
            while (s < 0) {
                s += Perimetro;
                k -= n;
            }
        }
    } else if (s > Perimetro || s < 0) {
        return false;
    }

    auto indiceFinale = [&](INT_PTR i) -> bool {
        // The index with its turns may not fit an int; the call then fails rather than return a
        // truncated one.
        long long v = k + i;
        if (v > std::numeric_limits<int>::max() || v < std::numeric_limits<int>::min()) return false;
        if (indice) *indice = static_cast<int>(v);
        return true;
    };

    // On a lone circle punto is input as well as output: the walk starts at the angle of the given
    // point and goes counterclockwise for positive s. With radius 2, s = π is a quarter turn.
    if (punto && EnteUnicoDiTipo(ENTE_CERCHIO)) {
        const GeometriaEnte& g = GetAt(0)->geometria;
        const double r = std::fabs(g.raggio);
        if (!(r > 0)) return false;
        const double a = std::atan2(punto->y - g.yc, punto->x - g.xc) + s / r;
        *punto = CPuntoXYZ(g.xc + r * std::cos(a), g.yc + r * std::sin(a), g.Zc());
        return indiceFinale(0);
    }

    double acc = 0;
    for (INT_PTR i = 0; i < n; ++i) {
        CEnte* e = GetAt(i);
        if (!e) continue;
        const double l = e->geometria.lunghezza;
        // A position exactly on a joint belongs to the member that ends there.
        if (acc + l >= s) {
            CPuntoXYZ p;
            if (!e->PuntoAParametro(ParametroInEnte(s - acc, l), p)) return false;
            if (punto) *punto = p;
            return indiceFinale(i);
        }
        acc += l;
    }
    return false;
}

// Finds the member nearest to punto, moves punto onto it in x and y, and returns its index; z is
// kept. At equal distances the earlier member wins. With a null point or no members it returns -1
// and writes nothing.
int CProfilo::Proietta(CPuntoXYZ* punto, double* lunghezza, double* direzione)
{
    if (!punto) return -1;
    CPunto segnaposto(punto->x, punto->y, punto->z);
    int migliore = -1;
    double minimo = 0, prima = 0;
    CEnte* vicino = nullptr;
    // The running length is advanced in the loop header so that the continue statements below
    // cannot skip it.
    for (INT_PTR i = 0; i < GetSize(); prima += GetAt(i) ? GetAt(i)->geometria.lunghezza : 0, ++i) {
        CEnte* e = GetAt(i);
        if (!e) continue;
        const double d = std::fabs(e->DistanzaDaEnte(&segnaposto));
        if (migliore >= 0 && !(d < minimo)) continue;
        migliore = static_cast<int>(i);
        minimo = d;
        vicino = e;
        // Still measured from the original point, which is overwritten only after the loop.
        if (lunghezza) *lunghezza = prima + e->LunghezzaFinoA(*punto);
        if (direzione) {
            double a = 0;
            // Written only when the member yields a tangent, so the caller should give direzione a
            // starting value.
            if (e->AngoloTangenteInPunto(punto->x, punto->y, a)) *direzione = a;
        }
    }
    if (!vicino) return -1;
    ElementoGeometrico piede = segnaposto.geometria;
    ::ProiettaPunto(&piede, vicino->geometria, true);
    punto->x = piede.xc;
    punto->y = piede.yc;
    return migliore;
}

int CProfilo::ProiettaPunto(CPuntoXYZ punto, double* lunghezza, double* direzione)
{
    // punto is a copy here, so the caller's point does not move.
    return Proietta(&punto, lunghezza, direzione);
}

bool CProfilo::PuntoMedio(CPuntoXYZ& punto)
{
    const double meta = Perimetro / 2;
    double somma = 0;
    for (INT_PTR i = 0; i < GetSize(); ++i) {
        CEnte* e = GetAt(i);
        if (!e) continue;
        const double l = e->geometria.lunghezza;
        somma += l;
        // Lengths 4 and 10 have their middle at 7: on the second member somma is 14, so 10 - (14 -
        // 7) = 3 and the parameter is 0.3. The strict test puts a middle that falls on a joint at
        // the start of the following member.
        if (somma > meta) return e->PuntoAParametro(ParametroInEnte(l - (somma - meta), l), punto);
    }
    return false;
}

bool CProfilo::AngoloAFrazione(double f, double* direzione)
{
    const double c = f * Perimetro;
    double somma = 0;
    for (INT_PTR i = 0; i < GetSize(); ++i) {
        CEnte* e = GetAt(i);
        if (!e) continue;
        const double l = e->geometria.lunghezza;
        somma += l;
        // The tolerance keeps f = 1 from being missed when the summed lengths round to slightly
        // less than Perimetro. A joint counts as the end of the earlier member.
        if (somma >= c - TOLLERANZA_GEOMETRICA) {
            double a = 0;
            if (!e->AngoloTangente(ParametroInEnte(l - (somma - c), l), a)) return false;
            if (direzione) *direzione = a;
            return true;
        }
    }
    return false;
}

bool CProfilo::PrimaIntersezione(CEnte* altro, CPuntoXYZ* punto)
{
    if (!altro) return false;
    for (INT_PTR i = 0; i < GetSize(); ++i) {
        CEnte* e = GetAt(i);
        if (!e) continue;
        double x = 0, y = 0;
        // First means first in member order; the remaining members are not tried. The crossing is
        // returned with z at 0.
        if (e->Interseca(&x, &y, altro, 1)) {
            if (punto) *punto = CPuntoXYZ(x, y, 0);
            return true;
        }
    }
    return false;
}

void CProfilo::DisegnaFreccia(CDC* pDC, const CScala& scala, int valore, int posizione)
{
    if (!pDC || GetSize() == 0) return;
    if (posizione == 0) {
        if (CEnte* e = GetAt(0)) e->DisegnaDirezione(pDC, scala, valore, 0);
        return;
    }
    if (posizione != 1) return;
    double somma = 0;
    for (INT_PTR i = 0; i < GetSize(); ++i) {
        CEnte* e = GetAt(i);
        if (!e) continue;
        somma += e->geometria.lunghezza;
        // Picks the member that contains the half length and passes 0.5 for it, so the arrow
        // follows that member and not the exact middle of the profile.
        if (somma > Perimetro / 2) {
            e->DisegnaDirezione(pDC, scala, valore, 0.5);
            return;
        }
    }
}

void CProfilo::DisegnaFrecciaInPunto(CDC* pDC, const CScala& scala, CPuntoXYZ punto, int valore)
{
    if (!pDC) return;
    double direzione = 0;
    // Moves the local copy of punto onto the profile, so the arrow sits on the chain even when the
    // given point lies off it. A valid index always refers to a non-null member.
    const int i = Proietta(&punto, nullptr, &direzione);
    if (i < 0) return;
    const bool ausiliario = (GetAt(i)->geometria.flag & FLAG_AUSILIARIO) != 0;
    ::DisegnaFreccia(pDC, scala, scala.PuntoMondoASchermo(punto), direzione, valore, 0.5, ausiliario ? 2 : 1);
}

bool CProfilo::DisegnaEstremi(CDC* pDC, const CScala& scala, bool conCoordinate)
{
    CPuntoXYZ estremi[2];
    if (!PuntoIniziale(estremi[0]) || !PuntoFinale(estremi[1])) return false;
    // The result tells whether both ends exist, so a null context can be used just to ask.
    if (!pDC) return true;
    const int m = scala.Marcatore();
    const CRect& client = scala.Client();
    for (int k = 0; k < 2; ++k) {
        double dx = 0, dy = 0;
        scala.MondoASchermoDaPunto(estremi[k], &dx, &dy);
        // Tested on the unrounded values, so points far outside never reach the conversion to int;
        // the negated form rejects NaN too.
        if (!(dx > client.left && dx < client.right && dy > client.top && dy < client.bottom)) continue;
        const int x = Arrotonda(dx), y = Arrotonda(dy);
        pDC->MoveTo(x, y - m - 1);
        pDC->LineTo(x, y + m);
        pDC->MoveTo(x - m - 1, y);
        pDC->LineTo(x + m, y);
        // The stored start and end points, not the members' own ends.
        if (conCoordinate) DisegnaCoordinate(pDC, x, y + m, Ausiliari[3 * k], Ausiliari[3 * k + 1]);
    }
    return true;
}

void CProfilo::DisegnaNumero(CDC* pDC, const CScala& scala, COLORREF coloreTesto)
{
    // Numbers below 1 are not drawn.
    if (!pDC || NumeroProfilo < 1) return;
    const ImpostazioniEnti& impostazioni = Impostazioni();
    const int sfondo = pDC->SetBkMode(TRANSPARENT);
    CFont* fontPrecedente = impostazioni.fontEtichette ? pDC->SelectObject(impostazioni.fontEtichette) : nullptr;
    const COLORREF colorePrecedente = pDC->SetTextColor(coloreTesto);
    CString testo;
    // A copy count of -1 takes precedence over the label text: profile 7 is then shown as "[7]".
    if (NumeroCopie == -1)
        testo.Format("[%i]", NumeroProfilo);
    else if (!TestoEtichetta.IsEmpty())
        testo = TestoEtichetta;
    else
        testo.Format("%i", NumeroProfilo);
    int x = 0, y = 0;
    scala.MondoASchermoInteroDaPunto(PuntoRiferimento, &x, &y);
    const int h = impostazioni.dimensioneFont;
    // The box only centres the text on the reference point; DT_NOCLIP lets longer text run beyond
    // it, and DT_NOPREFIX prints an ampersand as it is.
    CRect r(x - h, y - h, x + h, y + h);
    pDC->DrawText(testo, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP | DT_NOPREFIX);
    // The font, background mode and text colour go back to what they were, since the context
    // belongs to the caller.
    if (fontPrecedente) pDC->SelectObject(fontPrecedente);
    pDC->SetBkMode(sfondo);
    pDC->SetTextColor(colorePrecedente);
}
