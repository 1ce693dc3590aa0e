// The repeated-pattern fill: copies of the style's pattern block on a lattice over the region.
// The lattice is classified row by row against the boundary split into pieces monotone in x and
// y: a copy no boundary piece reaches is kept whole or left out by the parity of one point, a copy
// that some piece reaches is cut exactly at the boundary and its pieces tested one by one.
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "blocks/CBlocco.h"
#include "blocks/hatch/CCampitura.h"
#include "entities/CArco.h"
#include "entities/CSegmento.h"
#include "geometry/ProfiloApplicazione.h"
#include "geometry/RegoleNumeriche.h"
#include "geometry/Trasformazione.h"
#include "integration/Traduzione.h"
#include "platform/core/Hooks.h"
#include "platform/ui/VirtualKeys.h"

namespace {

constexpr UINT IDS_CAMPITURA_LUNGA = 62754;
// Above this many cells × pattern members the user is asked first.
constexpr double SOGLIA_DOMANDA_MOTIVO = 500000.0;
// Above this many the fill is refused: the copies would not fit in memory.
constexpr double MASSIMO_MEMBRI_MOTIVO = 5000000.0;
constexpr double SENO_60 = 0.8660254037844386;
// Widens the bands and boxes used to find nearby boundary pieces. A piece taken in needlessly
// costs only an exact test, while a missed one would let a crossed copy pass as whole.
constexpr double MARGINE = 0.0002;
// A length in drawing units. It is divided by a segment's length or an arc's radius before it is
// compared with a parameter.
constexpr double TOLLERANZA_PEZZI = 1e-9;
constexpr double TOLLERANZA_SOTTOPROGRAMMI = 0.001;
// Chord step of boundary members that are neither segments nor arcs.
constexpr double PASSO_CORDE = 0.01;
// Markers of the sub-program profiles: CodiceProfilo 1 whole copy, 0 cut copy; NumeroProfilo the
// mirror code (1 mirrored in x, 2 in y, 3 both).
constexpr int COPIA_INTERA = 1;
constexpr int COPIA_TAGLIATA = 0;
constexpr int CODICE_PUNZONE = 12;

// A piece of the boundary monotone in x and in y, in the frame turned by minus the pattern angle
// about the origin and moved to it: a segment or an arc within one quadrant.
struct Tratto
{
    bool arco = false;
    // The ends keep the direction of the boundary member, so y1 may be above y2; the sorted limits
    // are the four values below.
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    double xc = 0, yc = 0, r = 0, inizio = 0, ampiezza = 0; // arcs: counter-clockwise span
    double xlo = 0, xhi = 0, ylo = 0, yhi = 0;

    // The x of the piece at the height y (clamped to the piece).
    double XaY(double y) const
    {
        // The clamping also catches horizontal pieces, where ylo equals yhi, before the division
        // below could have a zero divisor.
        if (y <= ylo) return y1 <= y2 ? x1 : x2;
        if (y >= yhi) return y1 <= y2 ? x2 : x1;
        if (!arco) return x1 + (y - y1) * (x2 - x1) / (y2 - y1);
        // The middle angle tells which half of the circle the piece lies on. One sign serves the
        // whole piece because it stays within a quadrant.
        const double s = std::cos(inizio + ampiezza / 2) >= 0 ? 1 : -1;
        // Rounding can push the difference slightly below zero near the top or bottom of the
        // circle; the maximum keeps the root real.
        return xc + s * std::sqrt(std::max(0.0, r * r - (y - yc) * (y - yc)));
    }
    // The y of the piece at x; only for xlo ≤ x ≤ xhi and a piece not vertical.
    double YaX(double x) const
    {
        if (!arco) return y1 + (x - x1) * (y2 - y1) / (x2 - x1);
        const double s = std::sin(inizio + ampiezza / 2) >= 0 ? 1 : -1;
        return yc + s * std::sqrt(std::max(0.0, r * r - (x - xc) * (x - xc)));
    }
};

void AggiungiSegmentoMotivo(std::vector<Tratto>& tratti, double x1, double y1, double x2, double y2)
{
    // One coordinate that is not a number would upset the sort by height and the crossing counts,
    // so such a piece is dropped.
    if (!(std::isfinite(x1) && std::isfinite(y1) && std::isfinite(x2) && std::isfinite(y2))) return;
    Tratto t;
    t.x1 = x1, t.y1 = y1, t.x2 = x2, t.y2 = y2;
    t.xlo = std::min(x1, x2), t.xhi = std::max(x1, x2), t.ylo = std::min(y1, y2), t.yhi = std::max(y1, y2);
    tratti.push_back(t);
}

// An arc cut at the quadrant angles.
void AggiungiArco(std::vector<Tratto>& tratti, double xc, double yc, double r, double inizio, double ampiezza)
{
    // The sum is finite only if none of its terms is infinite or not a number, so one test covers
    // all five.
    if (!(r > 0) || !(ampiezza > 0) || !std::isfinite(xc + yc + r + inizio + ampiezza)) return;
    const double quarto = PI_GRECO / 2;
    double a = inizio;
    const double fine = inizio + ampiezza;
    while (a < fine - 1e-12) {
        // The next quadrant angle after a. An arc from 30° over 120° gives the pieces 30–90° and
        // 90–150°. The small addend treats a start a rounding error below a quadrant angle as
        // lying on it, which avoids a sliver.
        double b = (std::floor(a / quarto + 1e-12) + 1) * quarto;
        if (b <= a + 1e-12) b += quarto;
        b = std::min(b, fine);
        Tratto t;
        t.arco = true;
        t.xc = xc, t.yc = yc, t.r = r, t.inizio = a, t.ampiezza = b - a;
        t.x1 = xc + r * std::cos(a), t.y1 = yc + r * std::sin(a);
        t.x2 = xc + r * std::cos(b), t.y2 = yc + r * std::sin(b);
        // The two ends give the exact box only because the piece turns back in neither x nor y.
        t.xlo = std::min(t.x1, t.x2), t.xhi = std::max(t.x1, t.x2);
        t.ylo = std::min(t.y1, t.y2), t.yhi = std::max(t.y1, t.y2);
        tratti.push_back(t);
        a = b;
    }
}

// The counter-clockwise sweep in radians. Equal start and end angles give a difference of zero,
// which is read as a full turn and not as an empty arc.
double AmpiezzaArco(const ElementoGeometrico& g)
{
    if (g.tipo == ELEMENTO_CERCHIO) return DUE_PI;
    const double a = DifferenzaAngoloAntiorario(g.angolo1, g.angolo2);
    return a > 0 ? a : DUE_PI;
}

void AggiungiMembro(std::vector<Tratto>& tratti, CEnte* membro)
{
    const GeometriaEnte& g = membro->geometria;
    switch (membro->Tipo()) {
    case ENTE_SEGMENTO: AggiungiSegmentoMotivo(tratti, g.x1, g.y1, g.x2, g.y2); return;
    case ENTE_ARCO: AggiungiArco(tratti, g.xc, g.yc, std::fabs(g.raggio), g.angolo1, AmpiezzaArco(g)); return;
    case ENTE_CERCHIO: AggiungiArco(tratti, g.xc, g.yc, std::fabs(g.raggio), 0, DUE_PI); return;
    default: {
        CArrayEnti corde;
        // Other curves are replaced by chords. Only chords that are segments are passed on, so the
        // recursion goes one level deep.
        if (membro->DividiInSegmentiPasso(corde, PASSO_CORDE)) {
            for (INT_PTR k = 0; k < corde.GetSize(); ++k)
                if (corde[k] && corde[k]->Tipo() == ENTE_SEGMENTO) AggiungiMembro(tratti, corde[k]);
        }
        // The chords belong to this function, and the list is emptied whether or not the division
        // succeeded.
        EliminaTuttiEnti(corde);
        return;
    }
    }
}

// The crossings of one row of the lattice: the boundary pieces that reach its band and the
// sorted x of the crossings of the band's middle line.
struct Riga
{
    double yRiferimento = 0;
    std::vector<double> incroci;
};

// Inside the region: an odd number of crossings on the way from the middle line to the left,
// then up or down to the point, along the pieces near it. The point is taken a hair above the
// middle line and right of its x, so that vertices and horizontal pieces count once.
bool Dentro(const Riga& riga, const std::vector<Tratto>& tratti, const std::vector<int>& vicini, double px,
            double py)
{
    // Counts the crossings at or left of px. With crossings at 2 and 8, px = 5 gives one, inside,
    // and px = 9 gives two, outside.
    size_t conta = std::upper_bound(riga.incroci.begin(), riga.incroci.end(), px) - riga.incroci.begin();
    const double y0 = riga.yRiferimento;
    for (int indice : vicini) {
        const Tratto& t = tratti[static_cast<size_t>(indice)];
        // The half-open range counts a joint between two pieces once. It also skips vertical
        // pieces, for which YaX would divide by zero.
        if (!(t.xlo <= px && px < t.xhi)) continue;
        const double y = t.YaX(px);
        // A piece between the middle line and the point flips the parity. With the line at 0, the
        // point at 3 and a piece at 1, one more crossing is counted. A piece exactly on the middle
        // line counts only on the way down, in keeping with a start just above it.
        if (py > y0 ? (y > y0 && y < py) : (y > py && y <= y0)) ++conta;
    }
    return (conta & 1) != 0;
}

// Parameters where a copy member meets the boundary piece: t along a segment (0..1), the
// counter-clockwise angle from the start along an arc or circle.
void IncrociCopia(const ElementoGeometrico& g, double ampiezza, const Tratto& t, std::vector<double>& parametri)
{
    auto sulTratto = [&t](double x, double y) {
        if (!t.arco) {
            const double dx = t.x2 - t.x1, dy = t.y2 - t.y1, l2 = dx * dx + dy * dy;
            if (!(l2 > 0)) return false;
            const double u = ((x - t.x1) * dx + (y - t.y1) * dy) / l2;
            // Turns the length tolerance into a fraction of the piece: for a piece 10 long it is
            // 1e-10.
            const double eps = TOLLERANZA_PEZZI / std::sqrt(l2);
            return u >= -eps && u <= 1 + eps;
        }
        const double a = DifferenzaAngoloAntiorario(t.inizio, std::atan2(y - t.yc, x - t.xc));
        const double eps = TOLLERANZA_PEZZI / t.r;
        // An angle just short of a full turn belongs to a point a hair before the start, so it is
        // accepted as the start.
        return a <= t.ampiezza + eps || a >= DUE_PI - eps;
    };
    const bool segmento = g.tipo == ELEMENTO_SEGMENTO;
    const double r = std::fabs(g.raggio);
    auto sullaCopia = [&](double x, double y, double& parametro) {
        if (segmento) {
            const double dx = g.x2 - g.x1, dy = g.y2 - g.y1, l2 = dx * dx + dy * dy;
            // The squared length is not zero here: the callers below return before adding a point
            // when the segment has no length.
            parametro = ((x - g.x1) * dx + (y - g.y1) * dy) / l2;
            return parametro > -1e-12 && parametro < 1 + 1e-12;
        }
        parametro = DifferenzaAngoloAntiorario(g.angolo1, std::atan2(y - g.yc, x - g.xc));
        // A crossing at the start may come out as almost a full turn; it is brought back to 0 so
        // that it does not look like one at the far end.
        if (parametro >= DUE_PI - 1e-12) parametro = 0;
        return parametro <= ampiezza + 1e-12;
    };
    auto aggiungi = [&](double x, double y) {
        double p = 0;
        if (sulTratto(x, y) && sullaCopia(x, y, p)) parametri.push_back(p);
    };
    // Line through (ax, ay) along (dx, dy) against a circle: both crossings.
    auto rettaCerchio = [&](double ax, double ay, double dx, double dy, double cx, double cy, double rc) {
        // Solves a·t² + 2b·t + c = 0, with b half the usual coefficient. From (-5, 0) along (1, 0)
        // against radius 3 at the origin, a = 1, b = -5 and c = 16, so t is 2 and 8 and the
        // crossings are at x = -3 and 3.
        const double a = dx * dx + dy * dy;
        if (!(a > 0)) return;
        const double fx = ax - cx, fy = ay - cy;
        const double b = fx * dx + fy * dy, c = fx * fx + fy * fy - rc * rc;
        const double disc = b * b - a * c;
        if (disc < 0) return;
        const double s = std::sqrt(disc);
        aggiungi(ax + dx * (-b - s) / a, ay + dy * (-b - s) / a);
        // A tangent has a zero root and one point of contact, which has been added already.
        if (s > 0) aggiungi(ax + dx * (-b + s) / a, ay + dy * (-b + s) / a);
    };
    if (segmento) {
        const double dx = g.x2 - g.x1, dy = g.y2 - g.y1;
        if (!t.arco) {
            const double ex = t.x2 - t.x1, ey = t.y2 - t.y1;
            const double den = dx * ey - dy * ex;
            // den is the product of both lengths and the sine of the angle between them, so the
            // limit scales with the lengths. The tiny addend makes a segment of zero length count
            // as parallel too.
            if (std::fabs(den) < 1e-15 * (std::hypot(dx, dy) * std::hypot(ex, ey) + 1e-300)) return; // parallel
            const double s = ((t.x1 - g.x1) * ey - (t.y1 - g.y1) * ex) / den;
            aggiungi(g.x1 + s * dx, g.y1 + s * dy);
        } else {
            rettaCerchio(g.x1, g.y1, dx, dy, t.xc, t.yc, t.r);
        }
        return;
    }
    if (!t.arco) {
        // The roles are swapped: the line is the boundary piece and the circle is the copy member.
        // The parameter still refers to the copy, because aggiungi works it out from the point.
        rettaCerchio(t.x1, t.y1, t.x2 - t.x1, t.y2 - t.y1, g.xc, g.yc, r);
        return;
    }
    const double dx = t.xc - g.xc, dy = t.yc - g.yc, d = std::hypot(dx, dy);
    // Circles with one centre, too far apart, or one inside the other have no crossing points.
    // Coinciding circles therefore cause no cut.
    if (!(d > 0) || d > r + t.r || d < std::fabs(r - t.r)) return;
    // a is the distance from the copy's centre to the common chord and h is half that chord. Two
    // circles of radius 5 with centres 6 apart give a = 3 and h = 4, so the crossings lie 3 along
    // the centre line and 4 to either side.
    const double a = (r * r - t.r * t.r + d * d) / (2 * d);
    const double h = std::sqrt(std::max(0.0, r * r - a * a));
    const double mx = g.xc + a * dx / d, my = g.yc + a * dy / d;
    aggiungi(mx - h * dy / d, my + h * dx / d);
    if (h > 0) aggiungi(mx + h * dy / d, my - h * dx / d);
}

// A piece of a copy member between two parameters, as a clone of the member.
CEnte* PezzoMembro(CEnte* membro, double da, double a)
{
    const GeometriaEnte& g = membro->geometria;
    if (g.tipo == ELEMENTO_SEGMENTO) {
        CEnte* pezzo = membro->Clona();
        if (!pezzo) return nullptr;
        const double dx = g.x2 - g.x1, dy = g.y2 - g.y1, dz = g.Z2() - g.Z1();
        GeometriaEnte& p = pezzo->geometria;
        p.x1 = g.x1 + da * dx, p.y1 = g.y1 + da * dy;
        p.x2 = g.x1 + a * dx, p.y2 = g.y1 + a * dy;
        // The height follows the cut in proportion: from Z 0 to 10, a piece from 0.25 to 0.75 runs
        // from 2.5 to 7.5.
        p.ImpostaZ(g.Z1() + da * dz, g.Z1() + a * dz, p.Zc());
        pezzo->Ricalcola();
        return pezzo;
    }
    // A piece of a circle has to be an arc, so it is built new instead of cloned, and the
    // attributes are copied over by hand.
    auto* arco = new CArco(g.xc, g.yc, g.Zc(), g.raggio, g.angolo1 + da, g.angolo1 + a);
    arco->CopiaAttributi(membro);
    arco->CopiaTabellaAttributi(membro, false);
    return arco;
}

// Gives the point that decides for the whole piece. Cut ends lie on the boundary, where the parity
// is uncertain; the middle keeps away from them.
bool MezzoPezzo(const CEnte* pezzo, double& x, double& y)
{
    const GeometriaEnte& g = pezzo->geometria;
    switch (g.tipo) {
    case ELEMENTO_SEGMENTO: x = (g.x1 + g.x2) / 2, y = (g.y1 + g.y2) / 2; return true;
    case ELEMENTO_ARCO:
    case ELEMENTO_CERCHIO: {
        // Half the sweep is added to the start, so an arc through zero works: from 350° to 30° the
        // sweep is 40° and the middle is at 370°, that is 10°.
        const double m = g.angolo1 + AmpiezzaArco(g) / 2, r = std::fabs(g.raggio);
        x = g.xc + r * std::cos(m), y = g.yc + r * std::sin(m);
        return true;
    }
    default: x = g.xc, y = g.yc; return true;
    }
}

// Extents of the pattern members.
CQuadrotto IngombroMembri(const CArrayEnti& membri)
{
    CQuadrotto q;
    bool primo = true;
    for (INT_PTR i = 0; i < membri.GetSize(); ++i) {
        if (!membri[i]) continue;
        membri[i]->Ricalcola();
        CQuadrotto e = membri[i]->Estensione();
        // A point counts with its bare position instead of the extents it reports.
        if (membri[i]->Tipo() == ENTE_PUNTO) e.Imposta(membri[i]->geometria.xc, membri[i]->geometria.yc,
                                                       membri[i]->geometria.xc, membri[i]->geometria.yc);
        if (primo) {
            q = e;
            primo = false;
        } else {
            q.xmin = std::min(q.xmin, e.xmin), q.ymin = std::min(q.ymin, e.ymin);
            q.xmax = std::max(q.xmax, e.xmax), q.ymax = std::max(q.ymax, e.ymax);
        }
    }
    return q;
}

// The span of occupied cells along one row or column. It starts empty, with ultimo below primo.
struct Posizioni
{
    int primo = 0, ultimo = -1;
    void Aggiungi(int n)
    {
        if (ultimo < primo) primo = ultimo = n;
        primo = std::min(primo, n), ultimo = std::max(ultimo, n);
    }
    // Gaps count: cells 3, 5 and 9 give a span of 7.
    int Ampiezza() const { return ultimo < primo ? 0 : ultimo - primo + 1; }
};

void EliminaProfiloMotivo(CProfilo* p)
{
    if (!p) return;
    p->EliminaEnti();
    delete p;
}

} // namespace

// Prepares the pattern and the lattice, turns the boundary into the lattice frame and sweeps the
// rows upwards, adding the copies that remain. It appends to the fill and to the sub-program
// arrays without emptying them. Everything that can refuse the fill comes before the first append.
void CCampitura::CalcolaRiempimento()
{
    CStileCampitura& s = stileCampitura;
    if (contorni.GetSize() == 0 || s.bloccoMotivo.enti.GetSize() == 0) return;
    const bool intera = s.intera == 1;
    // Copies are grouped into blocks only when cut copies are excluded, so each block holds a
    // complete pattern.
    const bool punzonatura = intera && LeggiProfiloIntero("", "CampituraBlocchi", 1) != 0;
    const double ox = s.origineX, oy = s.origineY;
    const double angolo = s.angoloMotivo * PI_GRECO / 180.0;
    const double scala = s.scalaMotivo;
    if (!std::isfinite(ox) || !std::isfinite(oy) || !std::isfinite(angolo) || !std::isfinite(scala) || scala == 0)
        return;

    // The members of a copy, in the order the copies take them. With sub-programs they are chained
    // from the last point member; the style's own block is left as it is.
    CProfilo membri;
    // Clones are used because the point members are removed and the rest may be reordered below.
    for (INT_PTR i = 0; i < s.bloccoMotivo.enti.GetSize(); ++i)
        if (CEnte* e = s.bloccoMotivo.enti[i] ? s.bloccoMotivo.enti[i]->Clona() : nullptr) membri.Add(e);
    // Deletes the cloned members on every way out, including the early returns.
    struct Proprietario
    {
        CProfilo& p;
        ~Proprietario() { p.EliminaEnti(); }
    } proprietarioMembri{membri};
    // Measured before the point members are removed, so they still count towards the size of a
    // cell.
    const CQuadrotto ingombroMotivo = IngombroMembri(membri);
    if (conSottoprogrammi) {
        CPuntoXYZ partenza;
        bool conPartenza = false;
        // Going backwards keeps the remaining indices valid after a removal. The first point met
        // is the last in the list, and it becomes the start of the chain.
        for (INT_PTR i = membri.GetSize() - 1; i >= 0; --i) {
            if (membri[i]->Tipo() != ENTE_PUNTO) continue;
            if (!conPartenza) partenza = CPuntoXYZ(membri[i]->geometria.xc, membri[i]->geometria.yc, 0);
            conPartenza = true;
            delete membri[i];
            membri.RemoveAt(i);
        }
        membri.Concatena(conPartenza ? &partenza : nullptr, TOLLERANZA_SOTTOPROGRAMMI);
    }
    const INT_PTR numeroMembri = membri.GetSize();
    // With sub-programs, a pattern made only of points has nothing left at this stage.
    if (numeroMembri == 0) return;

    // The lattice.
    const double W = ingombroMotivo.Larghezza() * scala + s.spaziaturaX;
    double H = ingombroMotivo.Altezza() * scala + s.spaziaturaY;
    if (s.disposizione == 2) H = W * SENO_60;
    // A pattern without width or height would put every copy in one place.
    if (!(W > 0) || !(H > 0) || !std::isfinite(W) || !std::isfinite(H)) return;
    CQuadrotto R;
    bool primo = true;
    for (INT_PTR i = 0; i < contorni.GetSize(); ++i) {
        if (!contorni[i]) continue;
        CQuadrotto q = contorni[i]->Ingombro;
        q.Ruota(-angolo, ox, oy);
        if (primo) R = q;
        else R.Unisci(q);
        primo = false;
    }
    // With origin 0, W = 10 and a region from 0 to 100, the columns run from -2 up to but not
    // including 12. The two extra cells on each side leave room for the half-step shift of
    // staggered rows and for copies that reach outside their cell.
    const double fx0 = std::floor((R.xmin - ox) / W + 0.5) - 2, fx1 = std::floor((R.xmax - ox) / W + 0.5) + 2;
    const double fy0 = std::floor((R.ymin - oy) / H + 0.5) - 2, fy1 = std::floor((R.ymax - oy) / H + 0.5) + 2;
    const double celle = (fx1 - fx0) * (fy1 - fy0);
    const double carico = celle * static_cast<double>(numeroMembri);
    // Checked while the values are still doubles: only afterwards are the conversions to int known
    // to be in range.
    if (!std::isfinite(carico) || carico > MASSIMO_MEMBRI_MOTIVO || std::fabs(fx0) > 1e9 || std::fabs(fx1) > 1e9 ||
        std::fabs(fy0) > 1e9 || std::fabs(fy1) > 1e9) {
        CString testo;
        const CString modello = TraduciTesto(
            "Il motivo della campitura \xE8 troppo fitto per la sua area (%.0f copie): "
            "aumentate la scala o la spaziatura.");
        testo.Format(modello.GetString(), celle);
        AfxMessageBox(testo, MB_OK | MB_ICONSTOP);
        return;
    }
    const int i0 = static_cast<int>(fx0), i1 = static_cast<int>(fx1);
    const int j0 = static_cast<int>(fy0), j1 = static_cast<int>(fy1);
    const int nx = i1 - i0, ny = j1 - j0;
    if (carico > SOGLIA_DOMANDA_MOTIVO) {
        CString dimensioni, testo;
        dimensioni.Format("%i X %i", nx, ny);
        TraduciFormatta1(testo, IDS_CAMPITURA_LUNGA, dimensioni);
        // Any answer but yes leaves before a copy has been made.
        if (AfxMessageBox(testo, MB_YESNO | MB_ICONEXCLAMATION) != IDYES) return;
    }

    // The boundary in the lattice frame: turned by minus the angle about the origin, origin at zero.
    std::vector<Tratto> tratti;
    {
        Trasformazione inversa;
        InizializzaTrasformazione(&inversa);
        ImpostaPernoTrasformazione(&inversa, ox, oy);
        ImpostaDestinazioneTrasformazione(&inversa, 0, 0);
        ImpostaAngoloTrasformazione(&inversa, -angolo);
        for (INT_PTR i = 0; i < contorni.GetSize(); ++i) {
            CProfilo* p = contorni[i];
            if (!p) continue;
            for (INT_PTR j = 0; j < p->GetSize(); ++j) {
                if (!p->GetAt(j)) continue;
                // A clone is turned, so the stored boundary stays in the drawing frame. It can go
                // at once, since the pieces keep only numbers.
                std::unique_ptr<CEnte> copia(p->GetAt(j)->Clona());
                if (copia && copia->Trasforma(inversa)) AggiungiMembro(tratti, copia.get());
            }
        }
    }
    std::vector<int> perInizio(tratti.size());
    for (size_t i = 0; i < tratti.size(); ++i) perInizio[i] = static_cast<int>(i);
    // Sorted by lower edge, so that the rising rows can take in new pieces with one cursor.
    std::sort(perInizio.begin(), perInizio.end(), [&](int a, int b) { return tratti[a].ylo < tratti[b].ylo; });

    // Transforms: M mirrors about the pattern's centre, S scales and moves to the cell, T turns and
    // places; C stands for T in the lattice frame, Q takes that frame back to the drawing.
    const CPuntoXYZ c = ingombroMotivo.Centro();
    Trasformazione M, S, T, C, Q;
    InizializzaTrasformazione(&M);
    // With the pattern's centre as pivot, a mirrored copy covers the same rectangle, so one
    // footprint serves all four mirror states.
    ImpostaPernoTrasformazione(&M, c.x, c.y);
    InizializzaTrasformazione(&S);
    ImpostaScalaTrasformazione(&S, scala, scala);
    InizializzaTrasformazione(&T);
    ImpostaAngoloTrasformazione(&T, angolo);
    ImpostaDestinazioneTrasformazione(&T, ox - scala * c.x, oy - scala * c.y);
    const double ca = std::cos(angolo), sa = std::sin(angolo);
    // T(q) = R·q + o - s·c, so in the lattice frame a copy sits at q - R⁻¹(s·c).
    const double spostaX = -(ca * scala * c.x + sa * scala * c.y);
    // With a 90° angle, scale 1 and centre (2, 1), spostaX is -1 and spostaY is 2, the centre
    // turned back by 90° and negated.
    const double spostaY = -(-sa * scala * c.x + ca * scala * c.y);
    InizializzaTrasformazione(&C);
    ImpostaDestinazioneTrasformazione(&C, spostaX, spostaY);
    InizializzaTrasformazione(&Q);
    // C followed by Q puts a copy where T alone would. Whole copies take the short way; the others
    // stop in the lattice frame to be cut and tested.
    ImpostaAngoloTrasformazione(&Q, angolo);
    ImpostaDestinazioneTrasformazione(&Q, ox, oy);

    // The footprint of a copy relative to its cell position.
    const double a0 = std::min(scala * ingombroMotivo.xmin, scala * ingombroMotivo.xmax) + spostaX;
    const double a1 = std::max(scala * ingombroMotivo.xmin, scala * ingombroMotivo.xmax) + spostaX;
    const double b0 = std::min(scala * ingombroMotivo.ymin, scala * ingombroMotivo.ymax) + spostaY;
    const double b1 = std::max(scala * ingombroMotivo.ymin, scala * ingombroMotivo.ymax) + spostaY;

    const bool coloriPropri = s.coloriMotivo == 1;
    std::vector<Posizioni> righe(static_cast<size_t>(ny)), colonne(static_cast<size_t>(nx));
    CQuadrotto piazzati;
    bool conPiazzati = false;
    // One shared profile for each mirror code from 0 to 3, or -1 until a whole copy with that code
    // turns up.
    int indiceIntera[4] = {-1, -1, -1, -1};
    // Finds earlier cut profiles of similar perimeter, so that the full shape comparison runs on
    // few of them.
    std::multimap<double, int> tagliatePerPerimetro;
    const double tolleranzaForma = std::min(W, H) / 10;

    // Unless the pattern keeps its own colours, the copy takes the hatch's style, colour and
    // thickness.
    auto membroCopia = [&](CEnte* membro) {
        CEnte* e = membro->Clona();
        if (e && !coloriPropri) {
            e->ImpostaStile(stile);
            e->ImpostaColore(colore);
            e->ImpostaSpessore(spessore);
        }
        return e;
    };
    // Stores where the pattern's own origin lands after the mirror, the cell transform and the
    // final turn. M must still hold the mirror of the current cell.
    auto aggiungiPlacement = [&](int indice, const Trasformazione& ms) {
        double x = 0, y = 0;
        TrasformaXY(M, &x, &y);
        TrasformaXY(ms, &x, &y);
        TrasformaXY(T, &x, &y);
        posizioniSottoprogrammi[indice]->Add(new CPuntoXYZ(x, y, 0));
    };
    // Adds the profile and its empty list of positions together, so that one index serves both
    // arrays.
    auto nuovoSottoprogramma = [&](CProfilo* p) {
        profiliSottoprogrammi.Add(p);
        posizioniSottoprogrammi.Add(new CArrayPuntiCampitura);
        return static_cast<int>(profiliSottoprogrammi.GetSize() - 1);
    };
    // Works on clones because the pieces themselves go into the fill. A result of -1 means that no
    // closed profile came out: the copy is still drawn but gets no placement.
    auto sottoprogrammaTagliato = [&](const std::vector<CEnte*>& pezzi) -> int {
        auto* p = new CProfilo;
        for (CEnte* e : pezzi) p->Add(e->Clona());
        if (!p->Concatena(nullptr, TOLLERANZA_SOTTOPROGRAMMI)) {
            EliminaProfiloMotivo(p);
            return -1;
        }
        CPuntoXYZ fine, inizio;
        // The cut leaves the chain open along the boundary; a straight segment from its end to its
        // start closes it.
        if (p->PuntoFinale(fine) && p->PuntoIniziale(inizio)) p->Add(new CSegmento(fine, inizio));
        p->Ricalcola(TOLLERANZA_SOTTOPROGRAMMI);
        p->CodiceProfilo = COPIA_TAGLIATA;
        p->NumeroProfilo = 0;
        if (!p->Chiuso) {
            AfxMessageBox("ERRORE: non sono riuscito a chiudere il profilo!");
            EliminaProfiloMotivo(p);
            return -1;
        }
        // Same shapes have perimeters within the length tolerance of each member.
        const double margine = tolleranzaForma * static_cast<double>(p->GetSize() + 1);
        for (auto it = tagliatePerPerimetro.lower_bound(p->Perimetro - margine);
             it != tagliatePerPerimetro.end() && it->first <= p->Perimetro + margine; ++it) {
            CProfilo* altro = profiliSottoprogrammi[it->second];
            if (altro->GetSize() == p->GetSize() &&
                p->StessaForma(*altro, tolleranzaForma, 0.01, false, false, false, false, false, nullptr)) {
                EliminaProfiloMotivo(p);
                // The new profile is dropped and the copy becomes one more placement of the stored
                // one.
                return it->second;
            }
        }
        const int indice = nuovoSottoprogramma(p);
        tagliatePerPerimetro.emplace(p->Perimetro, indice);
        return indice;
    };

    GetAsyncKeyState(VK_ESCAPE); // an earlier press does not count
    std::vector<int> attivi;
    size_t prossimo = 0;
    std::vector<std::pair<int, int>> toccati; // (column, piece)
    std::vector<int> vicini;
    std::vector<double> parametri;
    std::vector<CEnte*> da, tenuti;
    for (int r = 0; r < ny; ++r) {
        // Escape stops the sweep but not the method: the finished rows stay and are still counted
        // and centred below.
        if (GetAsyncKeyState(VK_ESCAPE) & 1) break;
        const int j = j0 + r;
        // Odd rows move half a step to the left unless the layout is the plain grid. The bit test
        // also works for negative rows: -1 counts as odd.
        const double spostaRiga = (s.disposizione != 0 && (j & 1)) ? -W / 2 : 0;
        const double Y = j * H;
        const double basso = Y + b0 - MARGINE, alto = Y + b1 + MARGINE;
        // Since H is positive, both limits of the band rise from row to row. A piece enters once,
        // when the band reaches its lower edge, and once the band has passed its upper edge it can
        // be removed for good.
        while (prossimo < perInizio.size() && tratti[perInizio[prossimo]].ylo <= alto)
            attivi.push_back(perInizio[prossimo++]);
        attivi.erase(std::remove_if(attivi.begin(), attivi.end(), [&](int t) { return tratti[t].yhi < basso; }),
                     attivi.end());

        Riga riga;
        riga.yRiferimento = Y + (b0 + b1) / 2;
        toccati.clear();
        for (int indice : attivi) {
            const Tratto& t = tratti[indice];
            // Half-open in y: two pieces meeting at this height while the boundary passes through
            // count once, a peak counts not at all or twice, and a horizontal piece never counts.
            if (t.ylo <= riga.yRiferimento && riga.yRiferimento < t.yhi)
                riga.incroci.push_back(t.XaY(riga.yRiferimento));
            const double ya = std::max(t.ylo, basso), yb = std::min(t.yhi, alto);
            if (ya > yb) continue;
            // Because the piece is monotone in x and y, the x at the two clipped heights bounds
            // the part inside the band.
            double xa = t.XaY(ya), xb = t.XaY(yb);
            // XaY gives the same end for both heights of a horizontal piece, so its full width is
            // taken instead.
            if (t.ylo == t.yhi) xa = t.xlo, xb = t.xhi;
            const double xmin = std::min(xa, xb) - MARGINE, xmax = std::max(xa, xb) + MARGINE;
            // Solves for the columns whose footprint overlaps the piece. With W = 10, a footprint
            // from 0 to 8, no shift and a piece from 23 to 31, margin aside, the limits are 1.5
            // and 3.1, so columns 2 and 3 are touched.
            const double da0 = std::ceil((xmin - a1 - spostaRiga) / W), da1 = std::floor((xmax - a0 - spostaRiga) / W);
            // Limited to the lattice while still a double, so that a far-off value cannot overflow
            // the int.
            const int ca0 = static_cast<int>(std::max(da0, static_cast<double>(i0)));
            const int ca1 = static_cast<int>(std::min(da1, static_cast<double>(i1 - 1)));
            for (int i = ca0; i <= ca1; ++i) toccati.emplace_back(i, indice);
        }
        std::sort(riga.incroci.begin(), riga.incroci.end());
        // Ordered by column, so the loop over the columns can collect each cell's pieces with the
        // single index k.
        std::sort(toccati.begin(), toccati.end());

        size_t k = 0;
        for (int col = 0; col < nx; ++col) {
            const int i = i0 + col;
            vicini.clear();
            while (k < toccati.size() && toccati[k].first < i) ++k;
            while (k < toccati.size() && toccati[k].first == i) vicini.push_back(toccati[k++].second);
            const double X = i * W + spostaRiga;
            // With no boundary near, the whole footprint is on one side and its centre decides for
            // all of it. Cells outside are skipped before anything is cloned.
            if (vicini.empty() && !Dentro(riga, tratti, vicini, X + (a0 + a1) / 2, riga.yRiferimento)) continue;

            // Flags named X mirror across the pattern's X axis (y sign), flags named Y the x sign;
            // the horizontal ones act on odd columns, the vertical ones on odd rows.
            const bool colonnaDispari = (i & 1) != 0, rigaDispari = (j & 1) != 0;
            // The two flags cancel each other: with both set, an odd column in an even row is
            // mirrored, but an odd column in an odd row is not.
            const bool specchioX = (s.simmetriaOrizzontaleY == 1 && colonnaDispari) !=
                                   (s.simmetriaVerticaleY == 1 && rigaDispari);
            const bool specchioY = (s.simmetriaOrizzontaleX == 1 && colonnaDispari) !=
                                   (s.simmetriaVerticaleX == 1 && rigaDispari);
            const short mx = specchioX ? -1 : 1, my = specchioY ? -1 : 1;
            // M and S are reused from cell to cell, so both must be set before the members of this
            // cell are transformed.
            ImpostaSpecchioTrasformazione(&M, mx, my);
            ImpostaDestinazioneTrasformazione(&S, X, Y);

            tenuti.clear();
            bool tagliata = false, scartata = false;
            for (INT_PTR m = 0; m < numeroMembri && !scartata; ++m) {
                CEnte* e = membroCopia(membri[m]);
                if (!e) continue;
                e->Trasforma(M);
                e->Trasforma(S);
                if (vicini.empty()) {
                    e->Trasforma(T);
                    tenuti.push_back(e);
                    continue;
                }
                e->Trasforma(C);
                const GeometriaEnte& g = e->geometria;
                parametri.clear();
                // Other kinds of member are not cut: the point from MezzoPezzo keeps or drops them
                // as a whole.
                const bool divisibile =
                    g.tipo == ELEMENTO_SEGMENTO || g.tipo == ELEMENTO_ARCO || g.tipo == ELEMENTO_CERCHIO;
                const double ampiezza = g.tipo == ELEMENTO_SEGMENTO ? 1 : AmpiezzaArco(g);
                if (divisibile) {
                    const CQuadrotto qe = e->Estensione();
                    for (int indice : vicini) {
                        const Tratto& t = tratti[indice];
                        if (t.xhi < qe.xmin - MARGINE || t.xlo > qe.xmax + MARGINE || t.yhi < qe.ymin - MARGINE ||
                            t.ylo > qe.ymax + MARGINE)
                            continue;
                        IncrociCopia(g, ampiezza, t, parametri);
                    }
                }
                da.clear();
                // Without a crossing the member lies on one side of the boundary, and its middle
                // point settles which.
                if (parametri.empty()) {
                    da.push_back(e);
                } else {
                    std::sort(parametri.begin(), parametri.end());
                    const double misura =
                        g.tipo == ELEMENTO_SEGMENTO ? std::hypot(g.x2 - g.x1, g.y2 - g.y1) : std::fabs(g.raggio);
                    const double minimo = TOLLERANZA_PEZZI / std::max(1e-300, misura);
                    // Crossings at the very ends, or repeated where boundary pieces meet, would
                    // give pieces of no length, so they are left out.
                    std::vector<double> tagli;
                    for (double p : parametri)
                        if (p > minimo && p < ampiezza - minimo && (tagli.empty() || p - tagli.back() > minimo))
                            tagli.push_back(p);
                    if (g.tipo == ELEMENTO_CERCHIO) {
                        // A circle opens at its first crossing and goes round to it.
                        std::vector<double> giro;
                        for (double p : parametri)
                            if (giro.empty() || p - giro.back() > minimo) giro.push_back(p);
                        for (size_t q = 0; q < giro.size(); ++q) {
                            // The last piece runs on to the first crossing plus a full turn:
                            // crossings at 1 and 4 radians give 1 to 4 and 4 to 7.28. A single
                            // crossing gives one arc all the way round.
                            const double fine = q + 1 < giro.size() ? giro[q + 1] : giro.front() + DUE_PI;
                            if (fine - giro[q] > minimo) da.push_back(PezzoMembro(e, giro[q], fine));
                        }
                        tagliata = true;
                        delete e;
                    } else if (tagli.empty()) {
                        da.push_back(e);
                    } else {
                        double prima = 0;
                        // The far end closes the list: cuts at 0.3 and 0.7 of a segment give
                        // 0–0.3, 0.3–0.7 and 0.7–1.
                        tagli.push_back(ampiezza);
                        for (double p : tagli) {
                            da.push_back(PezzoMembro(e, prima, p));
                            prima = p;
                        }
                        tagliata = true;
                        delete e;
                    }
                }
                // When only whole copies are wanted, one cut rejects the cell. The loop below
                // still runs, because it deletes the pieces.
                if (tagliata && intera) scartata = true;
                for (CEnte* pezzo : da) {
                    if (!pezzo) continue;
                    double px = 0, py = 0;
                    MezzoPezzo(pezzo, px, py);
                    // Tested before Q is applied, because the row's crossings and the boundary
                    // pieces are in the lattice frame.
                    if (!scartata && Dentro(riga, tratti, vicini, px, py)) {
                        pezzo->Trasforma(Q);
                        tenuti.push_back(pezzo);
                    } else {
                        delete pezzo;
                        // One piece outside is enough to reject the copy, even if no member was
                        // cut.
                        if (intera) scartata = true;
                    }
                }
            }
            if (scartata || tenuti.empty()) {
                // Until they reach the fill or a block, the kept pieces belong to this loop; those
                // of earlier members are deleted here.
                for (CEnte* e : tenuti) delete e;
                continue;
            }

            // Only cells that keep something are recorded, so the maxima below describe the
            // visible fill and not the lattice.
            righe[static_cast<size_t>(r)].Aggiungi(col + 1);
            colonne[static_cast<size_t>(col)].Aggiungi(r + 1);
            for (CEnte* e : tenuti) {
                e->Ricalcola();
                if (!conPiazzati) piazzati = e->Estensione();
                else piazzati.Unisci(e->Estensione());
                conPiazzati = true;
            }
            if (conSottoprogrammi) {
                int indice = -1;
                if (!tagliata) {
                    const int codice = (mx < 0 ? 1 : 0) + (my < 0 ? 2 : 0);
                    // The first whole copy with this mirror code supplies the profile; later ones
                    // only add a position to it.
                    if (indiceIntera[codice] < 0) {
                        auto* p = new CProfilo;
                        for (CEnte* e : tenuti) p->Add(e->Clona());
                        p->Ricalcola(TOLLERANZA_SOTTOPROGRAMMI);
                        p->CodiceProfilo = COPIA_INTERA;
                        p->NumeroProfilo = codice;
                        indiceIntera[codice] = nuovoSottoprogramma(p);
                    }
                    indice = indiceIntera[codice];
                } else {
                    indice = sottoprogrammaTagliato(tenuti);
                }
                if (indice >= 0) aggiungiPlacement(indice, S);
            }
            if (punzonatura) {
                auto* punzone = new CBlocco("Punzone", 0, 0);
                punzone->tipoBlocco = CODICE_PUNZONE;
                punzone->nomeTipo = "Punzonatura";
                // The pieces go into the block, and only the block is added to the fill.
                for (CEnte* e : tenuti) punzone->AggiungiEnte(e);
                punzone->Ricalcola();
                // The extents are read after the recalculation, so that the insertion point is the
                // centre of the finished block.
                const CPuntoXYZ centro = punzone->Estensione().Centro();
                punzone->ImpostaInserimento(centro.x, centro.y);
                riempimento.Add(punzone);
            } else {
                for (CEnte* e : tenuti) riempimento.Add(e);
            }
        }
    }

    rigaMassima = colonnaMassima = 0;
    // Each entry of righe spans columns and each entry of colonne spans rows; the widest of each
    // is kept and saved in the hatch's header.
    for (const Posizioni& p : righe) rigaMassima = std::max(rigaMassima, p.Ampiezza());
    for (const Posizioni& p : colonne) colonnaMassima = std::max(colonnaMassima, p.Ampiezza());

    // Only whole copies are centred: pieces cut at the boundary would no longer meet it after a
    // shift.
    if (intera && s.centrata == 1 && conPiazzati) {
        // R is in the lattice frame: its centre goes back to the drawing before the two are compared.
        double cx = R.CentroX(), cy = R.CentroY();
        Trasformazione indietro;
        InizializzaTrasformazione(&indietro);
        // The box was turned by minus the angle about this same origin, so the opposite turn about
        // it restores the centre.
        ImpostaPernoTrasformazione(&indietro, ox, oy);
        ImpostaAngoloTrasformazione(&indietro, angolo);
        TrasformaXY(indietro, &cx, &cy);
        Trasformazione sposta;
        InizializzaTrasformazione(&sposta);
        const double dx = cx - piazzati.CentroX(), dy = cy - piazzati.CentroY();
        // With no angle or pivot set, the destination acts as a plain shift by the difference of
        // the two centres.
        ImpostaDestinazioneTrasformazione(&sposta, dx, dy);
        for (INT_PTR i = 0; i < riempimento.GetSize(); ++i)
            if (riempimento[i]) riempimento[i]->Trasforma(sposta);
        // The placements move with the drawn copies; otherwise the sub-programs would be repeated
        // at the positions before centring.
        for (INT_PTR k = 0; k < posizioniSottoprogrammi.GetSize(); ++k) {
            if (!posizioniSottoprogrammi[k]) continue;
            for (INT_PTR q = 0; q < posizioniSottoprogrammi[k]->GetSize(); ++q) {
                CPuntoXYZ* p = (*posizioniSottoprogrammi[k])[q];
                if (p) p->x += dx, p->y += dy;
            }
        }
    }
}
