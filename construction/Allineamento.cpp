// A closed profile turned to rest on a stable base.
#include "construction/Allineamento.h"

#include <cmath>
#include <memory>

#include "blocks/CBlocco.h"
#include "document/CVantrelDoc.h"
#include "geometry/IntersecaElementi.h"
#include "integration/Traduzione.h"
#include "platform/core/Hooks.h"
#include "profiles/CProfilo.h"

// Turns a closed profile about a point of its envelope until a side able to carry it lies flat
// with the centroid above. Control runs from gathering the entities, through the test for a
// profile that already stands, to the search for a base and then the rotated copy added to the
// drawing. The search works on a clone with its arcs cut into chords, while the result is cloned
// from the source profile. ServiziAllineamento holds one shared set of callbacks, looked up during
// the turn, so they must be set beforehand.
ServiziAllineamentoBase& ServiziAllineamento()
{
    static ServiziAllineamentoBase servizi;
    return servizi;
}

namespace {

constexpr double kPiGrecoAllinea = 3.14159265358979323846;
constexpr double kTolleranzaAllinea = 0.0002;

// The result is false whatever the text, so a caller can report and leave in one return statement.
bool ErroreAllinea(const char* testo)
{
    CString t;
    t.Format("%s:%s", static_cast<const char*>(TraduciTesto("Errore")), static_cast<const char*>(TraduciTesto(testo)));
    AfxMessageBox(t, MB_OK | MB_ICONSTOP);
    return false;
}

// fmod keeps the sign of a - b, so one correction by a full turn is enough to fold the result into
// -π..π. With a = 3 and b = -3, 6 becomes about -0.283.
double DifferenzaAllinea(double a, double b)
{
    double d = std::fmod(a - b, 2 * kPiGrecoAllinea);
    if (d > kPiGrecoAllinea) d -= 2 * kPiGrecoAllinea;
    if (d < -kPiGrecoAllinea) d += 2 * kPiGrecoAllinea;
    return d;
}

// Signed distance of P from the line A→B, positive on its left.
double LatoAllinea(const CPuntoXYZ& a, const CPuntoXYZ& b, double px, double py)
{
    const double dx = b.x - a.x, dy = b.y - a.y, l = std::hypot(dx, dy);
    // With A (0,0), B (10,0) and P (4,3) this gives 30 / 10 = 3. Coinciding A and B give 0, which
    // the base search refuses as not being on the inner side.
    return l > 0 ? (dx * (py - a.y) - dy * (px - a.x)) / l : 0;
}

void RuotaPuntoAllinea(double cx, double cy, double angolo, double& x, double& y)
{
    // The offsets are taken before x and y are overwritten, since both results need both old
    // coordinates. Positive angles turn counterclockwise.
    const double c = std::cos(angolo), s = std::sin(angolo), dx = x - cx, dy = y - cy;
    x = cx + dx * c - dy * s;
    y = cy + dx * s + dy * c;
}

// Chains the profile from the point and gives it the orientation asked (0: by the centroid).
void ConcatenaAllinea(CProfilo& p, const CPuntoXYZ& da, int verso)
{
    p.Concatena(&da, 0.001);
    p.Ricalcola(0.001);
    // Verso is compared only after Ricalcola, and the inversion needs a second one to bring the
    // derived values up to date.
    if (verso != 0 && p.Verso != verso) {
        p.Inverti(true);
        p.Ricalcola(0.001);
    }
}

} // namespace

// True also means that the profile already stood and nothing was changed. A null entity gives
// false without a message. The refusals return before any entity is added or erased here.
bool CVantrelDoc::AllineaProfiloAllaBase(CEnte* ente, CPuntoXYZ punto, double tolleranza)
{
    if (!ente) return false;
    // For a block this holds the block's own entities, not copies, so it must not be given to
    // LiberaAllinea as the clones below are.
    CProfilo profilo;
    CBlocco* blocco = ente->geometria.tipo == ENTE_BLOCCO ? static_cast<CBlocco*>(ente) : nullptr;
    if (blocco) {
        if (!blocco->Pezzo()) return ErroreAllinea("Profilo non corretto");
        for (INT_PTR i = 0; i < blocco->enti.GetSize(); ++i) profilo.Add(blocco->enti[i]);
    } else if (!CostruisciProfilo(ente, &punto, nullptr, profilo, std::fabs(tolleranza), -1, false, false, 0, false,
                                  true)) {
        return ErroreAllinea("Profilo non corretto");
    }
    profilo.Ricalcola(std::fabs(tolleranza));
    if (!profilo.Chiuso || profilo.GetSize() == 0) return ErroreAllinea("Profilo aperto");

    // Already standing: contacts with the bottom edge of the extents on both sides of the centroid.
    const CQuadrotto ingombro = profilo.Ingombro;
    const ElementoGeometrico fondo = ElementoSegmento(ingombro.xmin - 1, ingombro.ymin, ingombro.xmax + 1, ingombro.ymin);
    // Reversed sentinels: with no contact minimo stays above massimo, the standing test fails and
    // the left end of the extents serves as contact.
    double minimo = 1e37, massimo = -1e37;
    for (INT_PTR i = 0; i < profilo.GetSize(); ++i) {
        double x = 0, y = 0;
        if (IntersecaElementi(&x, &y, profilo[i]->geometria, fondo, 1, kTolleranzaAllinea) == 0) continue;
        minimo = std::min(minimo, x);
        massimo = std::max(massimo, x);
    }
    const CPuntoXYZ baricentro = profilo.Baricentro;
    // Contacts at 0 and 10 with the centroid at 4 stand; with the centroid at 12 the profile would
    // tip. A single contact has no width and goes on to the search.
    if (massimo - minimo > kTolleranzaAllinea && baricentro.x > minimo && baricentro.x < massimo) return true;
    if (minimo > massimo) minimo = ingombro.xmin;
    const CPuntoXYZ contatto(minimo, ingombro.ymin, 0);

    // Working profile of chords, and its envelope, chained from the leftmost contact.
    std::unique_ptr<CProfilo> lavoro(profilo.Clona());
    if (!lavoro) return false;
    // Declared after the unique_ptr it watches, so it is destroyed first and frees the entities
    // while the profile still exists, on the early returns too.
    struct LiberaAllinea
    {
        CProfilo* p;
        ~LiberaAllinea()
        {
            if (p) p->EliminaEnti();
        }
    } liberaLavoro{lavoro.get()};
    // Going backwards, the chords inserted at i shift only members already visited. An arc that
    // cannot be divided stays whole.
    for (INT_PTR i = lavoro->GetSize() - 1; i >= 0; --i) {
        CEnte* e = (*lavoro)[i];
        if (e->geometria.tipo != ELEMENTO_ARCO) continue;
        CArrayEnti corde;
        if (!e->DividiInSegmentiPasso(corde, 0.1) || corde.GetSize() == 0) continue;
        lavoro->RemoveAt(i);
        delete e;
        for (INT_PTR k = 0; k < corde.GetSize(); ++k) lavoro->InsertAt(i + k, corde[k]);
    }
    ConcatenaAllinea(*lavoro, contatto, 0);
    const bool aDestra = lavoro->Baricentro.x > contatto.x;
    // Sets out from the contact towards the centroid: with the centroid on the right Verso must
    // not be 1, on the left it must be.
    if (aDestra == (lavoro->Verso == 1)) {
        lavoro->Inverti(true);
        lavoro->Ricalcola(0.001);
    }
    const int verso = lavoro->Verso;
    std::unique_ptr<CProfilo> inviluppo(lavoro->Inviluppo());
    if (!inviluppo || inviluppo->GetSize() == 0) return ErroreAllinea("Profilo non costruibile");
    LiberaAllinea liberaInviluppo{inviluppo.get()};
    ConcatenaAllinea(*inviluppo, contatto, verso);
    const double cx = lavoro->Baricentro.x, cy = lavoro->Baricentro.y;
    // With verso 1 the inside lies to the right of the path, where LatoAllinea is negative; this
    // factor makes the inner side positive for both directions.
    const double interno = verso == 1 ? -1 : 1;

    // The base: from B, the first envelope chord that keeps centroid and envelope on its inner side.
    bool trovata = false;
    // Outside the loops because the accepted chord is read from them afterwards: b becomes the
    // pivot, and b to e the base direction.
    CPuntoXYZ b, e;
    const INT_PTR passi = inviluppo->GetSize();
    for (INT_PTR passo = 0; passo < passi && !trovata; ++passo) {
        inviluppo->PuntoIniziale(b);
        double riferimento = 0;
        (*inviluppo)[0]->AngoloTangente(0, riferimento);
        INT_PTR indice = 0;
        for (INT_PTR i = 0; i < inviluppo->GetSize() && !trovata; ++i) {
            (*inviluppo)[i]->PuntoFinale(e);
            // The member closing the ring ends back on B: it gives no direction.
            if (std::hypot(e.x - b.x, e.y - b.y) <= kTolleranzaAllinea) break;
            const double direzione = std::atan2(e.y - b.y, e.x - b.x);
            if (std::fabs(DifferenzaAllinea(direzione, riferimento)) > kPiGrecoAllinea / 2) break;
            bool piuGirata = false;
            if (i > 0) {
                const double d = DifferenzaAllinea(direzione, riferimento);
                // Outward is a left turn for verso 1 and a right turn otherwise. Past the first
                // member, only an end point swinging further out than the best so far can give a
                // base.
                piuGirata = verso == 1 ? d > 0 : d < 0;
                if (piuGirata) {
                    riferimento = direzione;
                    indice = i;
                }
            }
            const double l2 = (e.x - b.x) * (e.x - b.x) + (e.y - b.y) * (e.y - b.y);
            // Where the centroid falls along the chord: from (0,0) to (10,0), a centroid at (4,3)
            // gives 0.4 and passes, one at (12,3) gives 1.2 and would topple over the end.
            const double t = l2 > 0 ? ((cx - b.x) * (e.x - b.x) + (cy - b.y) * (e.y - b.y)) / l2 : -1;
            if (LatoAllinea(b, e, cx, cy) * interno <= 0 || t < 0 || t > 1 || (i > 0 && !piuGirata)) continue;
            bool fuori = false;
            // End points before indice are less turned outward as seen from B, so only the later
            // ones can lie beyond the chord.
            for (INT_PTR k = indice; k < inviluppo->GetSize() && !fuori; ++k) {
                CPuntoXYZ v;
                (*inviluppo)[k]->PuntoFinale(v);
                fuori = LatoAllinea(b, e, v.x, v.y) * interno < -kTolleranzaAllinea;
            }
            if (fuori) continue;
            if (std::hypot(b.x - contatto.x, b.y - contatto.y) <= 0.0001) {
                double rx = cx, ry = cy;
                RuotaPuntoAllinea(b.x, b.y, -std::atan2(e.y - b.y, e.x - b.x), rx, ry);
                // On a pass starting at the contact, laying the chord flat must keep the whole
                // part of the centroid's horizontal distance from B: 12.4 to 12.9 passes, 12.4 to
                // 13.1 does not.
                if (std::floor(std::fabs(rx - b.x)) != std::floor(std::fabs(cx - b.x))) continue;
            }
            trovata = true;
        }
        // Chaining again from a point of a closed ring keeps its start: the ring is turned instead
        // so that the next pass starts at the end of its first member.
        if (!trovata && !inviluppo->RuotaInizio(1)) break;
    }
    if (!trovata) return ErroreAllinea("Profilo non costruibile");

    // Verso 1 needs the extra half turn to bring its inside above the base: a direction of 150°
    // gives -150 + 180 = 30°, leaving the base pointing left with the inside on top.
    double angolo = -std::atan2(e.y - b.y, e.x - b.x) + (verso == 1 ? kPiGrecoAllinea : 0);
    if (std::fabs(DifferenzaAllinea(angolo, 0)) <= kTolleranzaAllinea ||
        std::fabs(DifferenzaAllinea(angolo, kPiGrecoAllinea)) <= kTolleranzaAllinea)
        return ErroreAllinea("Profilo non costruibile");
    {
        double rx = cx, ry = cy;
        RuotaPuntoAllinea(b.x, b.y, angolo, rx, ry);
        if (ry < b.y) angolo += kPiGrecoAllinea;
    }

    // The rotated copy; the originals stay unless the engine moves.
    std::unique_ptr<CProfilo> copia(profilo.Clona());
    if (!copia) return false;
    Trasformazione t;
    InizializzaTrasformazione(&t);
    // Pivot and destination are the same point, so the copy turns about B without shifting.
    ImpostaPernoTrasformazione(&t, b.x, b.y);
    ImpostaDestinazioneTrasformazione(&t, b.x, b.y);
    ImpostaAngoloTrasformazione(&t, angolo);
    copia->Trasforma(t);
    copia->MarcaEnti(0);
    // With no callback set the answer is false and the originals stay.
    const bool muovi = ServiziAllineamento().modoMuovi && ServiziAllineamento().modoMuovi();
    if (blocco) {
        auto nuovo = std::make_unique<CBlocco>(blocco->nome, b.x, b.y);
        for (INT_PTR i = 0; i < copia->GetSize(); ++i) nuovo->AggiungiEnte((*copia)[i]);
        // The entities have passed to the new block, so the copy must let go of them.
        copia->RemoveAll();
        nuovo->tipoBlocco = blocco->tipoBlocco;
        nuovo->CopiaTabellaAttributi(blocco, false);
        nuovo->Ricalcola();
        CLivello* livello = TrovaLivello(blocco->numeroLivello);
        CLivello* corrente = livelloCorrente;
        // The source's layer stands in as the current one just for AggiungiEnte; if it is not
        // found, the current layer is used.
        if (livello) livelloCorrente = livello;
        AggiungiEnte(nuovo.release());
        livelloCorrente = corrente;
        // Erased last, since the name, type, attributes and layer are all read from it above.
        if (muovi) EliminaEnte(blocco);
    } else {
        CLivello* corrente = livelloCorrente;
        for (INT_PTR i = 0; i < copia->GetSize(); ++i) {
            if (CLivello* livello = TrovaLivello((*copia)[i]->numeroLivello)) livelloCorrente = livello;
            AggiungiEnte((*copia)[i]);
            // Put back at each turn, so that an entity whose layer is not found does not inherit
            // the previous entity's.
            livelloCorrente = corrente;
        }
        copia->RemoveAll();
        if (muovi)
            for (INT_PTR i = 0; i < profilo.GetSize(); ++i) EliminaEnte(profilo[i]);
    }
    // Receives the same pivot and final angle as the entities, whether the originals were erased
    // or kept.
    if (ServiziAllineamento().ruotaSfondo) ServiziAllineamento().ruotaSfondo(*this, b, angolo);
    UpdateAllViews(nullptr, 0);
    return true;
}
