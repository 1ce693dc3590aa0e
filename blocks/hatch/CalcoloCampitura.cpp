// The fill of a hatch: line sets and the polygons of solid and image fills.
#include <algorithm>
#include <cmath>
#include <vector>

#include "blocks/hatch/CCampitura.h"
#include "blocks/hatch/Tratteggio.h"
#include "entities/CSegmento.h"
#include "geometry/RegoleNumeriche.h"

namespace {
// Border distances up to this size count as none, and the given profiles are then used directly.
constexpr double SOGLIA_BORDO = 0.0002;
// Chord length of arcs and circles in the polygons of solid and image fills.
constexpr double PASSO_CORDE_POLIGONI = 1.0;
// Fewest chords of a full turn there (arcs in proportion to their sweep): a small hole or disc,
// whole or in arcs, must keep an area, not shrink to a line or to nothing.
constexpr int CORDE_MINIME_CERCHIO = 8;

// Gives an arc its share of the eight chords, rounded up and at least one. A quarter turn gives 8
// / 4 = 2; the small subtraction keeps a rounding error just above 2 from making it 3.
int CordeMinime(CEnte* m)
{
    if (m->Tipo() == ENTE_CERCHIO) return CORDE_MINIME_CERCHIO;
    const GeometriaEnte& g = m->geometria;
    double ampiezza = DifferenzaAngoloAntiorario(g.angolo1, g.angolo2);
    // A sweep of zero is taken as a full turn, so an arc that ends where it starts gets all eight
    // chords.
    if (!(ampiezza > 0)) ampiezza = DUE_PI;
    return std::max(1, static_cast<int>(std::ceil(CORDE_MINIME_CERCHIO * ampiezza / DUE_PI - 1e-9)));
}
} // namespace

// Rebuilds the fill from scratch. The old fill is dropped before the style is checked, so an
// incomplete style leaves the hatch with no fill entities.
bool CCampitura::Calcola()
{
    SvuotaRiempimento();
    if (!stileCampitura.Completo(true)) return false;

    // The border distance fills a band inside the boundaries: the offset profiles stand in for
    // the given ones while the fill is computed.
    CArrayProfili originali;
    const double bordo = stileCampitura.distanzaBordo;
    if (std::fabs(bordo) > SOGLIA_BORDO) {
        // Only the pointers are copied: the given profiles wait here untouched while their offsets
        // take their place in contorni.
        originali.Copy(contorni);
        CArrayProfili spostati;
        for (INT_PTR i = 0; i < originali.GetSize(); ++i) {
            CProfilo* p = originali[i];
            if (!p) continue;
            // The sign follows the profile's direction and is reversed at nesting depth 1. With
            // direction 1 and a border of 2 the offset is -2, or +2 at depth 1.
            double d = -(p->Verso * bordo);
            if (p->Profondita == 1) d = -d;
            // A profile that yields no offset is simply left out of this computation; the given
            // one comes back afterwards.
            if (CProfilo* o = p->Offset(d, 0, true, false, false)) {
                o->Ricalcola(tolleranzaChiusura);
                spostati.Add(o);
            }
        }
        contorni.Copy(spostati);
    }

    bool risultato = false;
    switch (stileCampitura.tipoCampitura) {
    case CAMPITURA_MOTIVO:
        CalcolaRiempimento();
        risultato = riempimento.GetSize() > 0;
        break;
    case CAMPITURA_LINEE:
        CalcolaTratteggio();
        risultato = riempimento.GetSize() > 0;
        break;
    case CAMPITURA_PIENA:
    case CAMPITURA_IMMAGINE:
        CalcolaPoligoni();
        risultato = true;
        break;
    default: break;
    }

    // The offset profiles belong to this method and must be deleted before the given ones are
    // copied back over them. The test on the border also covers a hatch with no boundaries.
    if (originali.GetSize() > 0 || std::fabs(bordo) > SOGLIA_BORDO) {
        for (INT_PTR i = 0; i < contorni.GetSize(); ++i) {
            if (!contorni[i]) continue;
            contorni[i]->EliminaEnti();
            delete contorni[i];
        }
        contorni.Copy(originali);
    }

    // The fill is computed flat, and the style's height is put on its entities only here.
    for (INT_PTR i = 0; i < riempimento.GetSize(); ++i) {
        CEnte* e = riempimento[i];
        if (!e) continue;
        e->geometria.ImpostaZEstremi(stileCampitura.quotaZ, stileCampitura.quotaZ);
        e->Ricalcola();
    }
    // Comes after the given profiles are back, so the hatch's box is theirs and not the one
    // CalcolaLinee took from the offsets.
    Ricalcola();
    return risultato;
}

// Turns the style into one or two calls of CalcolaLinee, each adding to the fill. The second set
// takes colour, thickness and line style from the first when the style asks for it.
void CCampitura::CalcolaTratteggio()
{
    const CStileCampitura& s = stileCampitura;
    const CPuntoXYZ p(s.origineX, s.origineY, 0);
    const bool copia = s.copiaStileLinea1 != 0;
    const COLORREF colore2 = copia ? s.colore1 : s.colore2;
    const int spessore2 = copia ? s.spessore1 : s.spessore2;
    const int stile2 = copia ? s.stile1 : s.stile2;
    switch (s.tipoLinea2) {
    case 0: CalcolaLinee(p, s.angolo1, s.distanza1, s.colore1, s.spessore1, s.stile1, 0); break;
    case 1:
        // Lines alternately distance 1 and distance 2 apart.
        CalcolaLinee(p, s.angolo1, s.distanza1 + s.distanza2, s.colore1, s.spessore1, s.stile1, 0);
        CalcolaLinee(p, s.angolo1, s.distanza1 + s.distanza2, colore2, spessore2, stile2, s.distanza1);
        break;
    case 2:
        CalcolaLinee(p, s.angolo1, s.distanza1, s.colore1, s.spessore1, s.stile1, 0);
        // The second set is perpendicular to the first and keeps its own distance; the style's
        // second angle is not used here.
        CalcolaLinee(p, s.angolo1 + 90, s.distanza2, colore2, spessore2, stile2, 0);
        break;
    case 3:
        CalcolaLinee(p, s.angolo1, s.distanza1, s.colore1, s.spessore1, s.stile1, 0);
        CalcolaLinee(p, s.angolo2, s.distanza2, colore2, spessore2, stile2, 0);
        break;
    default: break;
    }
}

// Adds one set of parallel lines, cut to the boundaries, to whatever the fill already holds.
void CCampitura::CalcolaLinee(CPuntoXYZ punto, double angolo, double distanza, COLORREF coloreLinee,
                              int spessoreLinee, int stileLinee, double offset)
{
    // Written as a negated comparison so that a distance that is not a number is refused too,
    // along with one too small to step by.
    if (contorni.GetSize() == 0 || !(std::fabs(distanza) >= TOLLERANZA_TRATTEGGIO)) return;
    // The box is rebuilt because contorni may hold the offset profiles at this moment.
    ingombro.Azzera();
    for (INT_PTR i = 0; i < contorni.GetSize(); ++i)
        if (contorni[i]) ingombro.Unisci(contorni[i]->Ingombro);

    std::vector<LineaTratteggio> linee;
    if (CalcolaLineeTratteggio(contorni, ingombro, punto.x, punto.y, angolo, distanza, offset, linee) < 0) return;
    // The size stays the same; only the growth step is set, so that the additions below need a
    // single reallocation.
    riempimento.SetSize(riempimento.GetSize(), static_cast<INT_PTR>(linee.size()));
    for (const LineaTratteggio& l : linee) {
        auto* s = new CSegmento(l.inizio, l.fine);
        s->ImpostaColore(coloreLinee);
        s->ImpostaSpessore(spessoreLinee);
        s->ImpostaStile(stileLinee);
        riempimento.Add(s);
    }
}

// Lays all the polygons end to end in one vertex array, with a count for each profile. Only the
// start of each segment or chord is stored, as its end is the start of the next one and the
// polygon closes itself. A square followed by a hole of eight chords gives counts 4 and 8.
void CCampitura::CalcolaPoligoni()
{
    verticiPoligoni.RemoveAll();
    contaVertici.RemoveAll();
    for (INT_PTR i = 0; i < contorni.GetSize(); ++i) {
        CProfilo* p = contorni[i];
        if (!p) continue;
        const INT_PTR prima = verticiPoligoni.GetSize();
        for (INT_PTR j = 0; j < p->GetSize(); ++j) {
            CEnte* m = p->GetAt(j);
            if (!m) continue;
            if (m->Tipo() == ENTE_SEGMENTO) {
                verticiPoligoni.Add(CPuntoXYZ(m->geometria.x1, m->geometria.y1, 0));
            } else if (m->Tipo() == ENTE_ARCO || m->Tipo() == ENTE_CERCHIO) {
                CArrayEnti corde;
                m->DividiInSegmentiPasso(corde, PASSO_CORDE_POLIGONI);
                const int minime = CordeMinime(m);
                // The fixed step is too coarse for small curves: a circle of radius 0.5 is only
                // about 3.14 long, so chords of length 1 fall short of eight and it is divided
                // again into exactly eight.
                if (corde.GetSize() < minime) {
                    EliminaTuttiEnti(corde);
                    m->DividiInSegmenti(corde, minime);
                }
                for (INT_PTR k = 0; k < corde.GetSize(); ++k) {
                    CPuntoXYZ a;
                    if (corde[k] && corde[k]->PuntoIniziale(a)) verticiPoligoni.Add(CPuntoXYZ(a.x, a.y, 0));
                }
                EliminaTuttiEnti(corde);
            }
        }
        // Written even when a profile gave no vertices, whereas a null profile gets no entry, so
        // the counts follow the non-null profiles.
        contaVertici.Add(static_cast<int>(verticiPoligoni.GetSize() - prima));
    }
}
