// Array copy: a group copied on a rectangular grid with pitches, mirrored rows and columns, an
// inclination, a collision check against the drawing and rapid moves between the copies.
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "document/CVantrelDoc.h"
#include "entities/CSegmento.h"
#include "geometry/ClassificazionePunti.h"
#include "geometry/RegoleNumeriche.h"
#include "platform/registry/ProfiloApplicazione.h"
#include "profiles/edit/AgganciModifica.h"
#include "profiles/edit/IndiceSpaziale.h"

namespace {

constexpr double GRADI_MATRICE = 0.017453292519943295;
constexpr int MASCHERA_GRUPPO_MATRICE = 0xF6F;
constexpr int MASCHERA_COLLISIONE_MATRICE = 0x72F;

// Mirroring and rotation both act about c; signs of 1 and 1 with angle 0 leave only the pivot set.
// No destination is set here, so a caller that wants a shift adds it afterwards.
Trasformazione SpecchioSuCentroMatrice(const CPuntoXYZ& c, int sx, int sy, double angolo = 0)
{
    Trasformazione t;
    InizializzaTrasformazione(&t);
    ImpostaPernoTrasformazione(&t, c.x, c.y);
    if (angolo != 0) ImpostaAngoloTrasformazione(&t, angolo);
    ImpostaSpecchioTrasformazione(&t, static_cast<short>(sx), static_cast<short>(sy));
    return t;
}

// The pitch table of one axis; false after ESC.
bool TabellaPassiMatrice(const std::vector<CEnte*>& gruppo, const CQuadrotto& e, int modo, double distanza, bool verticale,
                  double p[8])
{
    // With mode 0 the distance is the whole pitch; otherwise the group's size is added. For a size
    // of 100 and a distance of 5 that gives 5 or 105. Mode 2 goes on to replace these values with
    // measured ones.
    const double misura = verticale ? e.Altezza() : e.Larghezza();
    for (int k = 0; k < 8; ++k) p[k] = modo == 0 ? distanza : misura + distanza;
    if (modo != 2) return true;
    const CPuntoXYZ c = e.Centro();
    // Vertical distances are measured along X after a quarter turn.
    const Trasformazione giro = SpecchioSuCentroMatrice(c, 1, 1, verticale ? -MEZZO_PI : 0);
    const int segni[4][2] = {{1, 1}, {-1, 1}, {1, -1}, {-1, -1}};
    // Works on copies of the geometry, so the entities themselves stay untouched. The mirror comes
    // before the quarter turn, so the signs refer to the drawing's own axes.
    auto varianti = [&](int m) {
        std::vector<ElementoGeometrico> v;
        for (CEnte* g : gruppo) {
            ElementoGeometrico el = g->geometria;
            ApplicaTrasformazione(SpecchioSuCentroMatrice(c, segni[m][0], segni[m][1]), &el);
            ApplicaTrasformazione(giro, &el);
            RicalcolaElemento(&el); // the extents the distance reads
            v.push_back(el);
        }
        return v;
    };
    const std::vector<ElementoGeometrico> base[2] = {varianti(0), varianti(1)};
    // Index k packs a pair: k / 4 is the variant of the group that stays, k % 4 that of the copy
    // beside it, both numbering rows of segni. So 6 is a group mirrored by {-1, 1} next to a copy
    // mirrored by {1, -1}. Only these four pairs are measured; the others are filled in below.
    for (int k : {0, 2, 3, 6}) {
        const int l = k / 4, m = k % 4;
        // The copy is put one extents width to the right, then slid back as far as the group lets
        // it: the pitch is the width less the smallest gap.
        std::vector<ElementoGeometrico> altro = varianti(m);
        Trasformazione spostamento;
        InizializzaTrasformazione(&spostamento);
        ImpostaDestinazioneTrasformazione(&spostamento, misura, 0);
        for (ElementoGeometrico& b : altro) {
            ApplicaTrasformazione(spostamento, &b);
            RicalcolaElemento(&b);
        }
        double minimo = misura;
        for (const ElementoGeometrico& a : base[l]) {
            // ESC is polled once per element of the fixed group. Leaving here is harmless to the
            // drawing, because the caller has not yet opened an undo step or added anything.
            if (AgganciModifica().escPremuto && AgganciModifica().escPremuto()) return false;
            for (const ElementoGeometrico& b : altro) {
                const double d = DistanzaOrizzontaleElementi(a, b, 0.1);
                // Negative distances are skipped. If no pair gives a value below the starting one,
                // minimo stays equal to the size and the pitch falls to the distance alone.
                if (d >= 0 && d < minimo) minimo = d;
            }
        }
        // With a size of 100, a smallest gap of 30 and a distance of 5, the pitch is 75.
        p[k] = std::fabs(misura - minimo) + distanza;
    }
    p[1] = p[4] = misura + distanza;
    // Mirroring a whole pair swaps its sides but keeps its gap, so two mirrored groups side by
    // side need the same pitch as two plain ones.
    p[5] = p[0];
    p[7] = p[2];
    return true;
}

} // namespace

// Returns how many copied entities were added, rapids not counted. Cancelling the dialog, an empty
// group or ESC while measuring returns 0 with the drawing unchanged.
int CVantrelDoc::Matrice(bool attributiCorrenti)
{
    CLivello* attacchi = TrovaLivello(LIVELLO_ATTACCHI);
    bool conAttacchi = false;
    if (attacchi)
        for (INT_PTR i = 0; i < attacchi->enti.GetSize() && !conAttacchi; ++i)
            conAttacchi = !attacchi->enti[i]->Cancellato();
    ImpostazioniMatrice s;
    if (!AgganciModifica().dialogoMatrice || !AgganciModifica().dialogoMatrice(conAttacchi, s)) return 0;
    const bool rapidi = s.rapidiAutomatici && conAttacchi;

    std::vector<CEnte*> gruppo;
    // Automatic rapids take the whole lead layer as the group, whatever is selected. Its order
    // matters: the first entity's start and the last one's end become the points the rapids join.
    if (rapidi) {
        for (INT_PTR i = 0; i < attacchi->enti.GetSize(); ++i)
            if (!attacchi->enti[i]->Cancellato()) gruppo.push_back(attacchi->enti[i]);
    } else {
        const bool selezione = contaSelezionati > 0;
        const int maschera = selezione ? TUTTI_I_TIPI : MASCHERA_GRUPPO_MATRICE;
        for (CEnte* e = EnteSelezionato(true, maschera, selezione, -1); e;
             e = EnteSelezionato(false, maschera, selezione, -1))
            gruppo.push_back(e);
    }
    if (gruppo.empty()) return 0;
    CQuadrotto e;
    for (CEnte* g : gruppo) e.Unisci(g->Estensione(), false);
    CPuntoXYZ inizioRapido, fineRapido;
    if (rapidi) {
        gruppo.front()->PuntoIniziale(inizioRapido);
        gruppo.back()->PuntoFinale(fineRapido);
    }

    // Bits of direzioni: 1 above, 2 left, 4 below, 8 right. Three repetitions with both 2 and 8
    // set give columns -3 to 3, the original being column 0.
    const int sinistra = (s.direzioni & 2) ? -s.ripetizioniX : 0, destra = (s.direzioni & 8) ? s.ripetizioniX : 0;
    const int sotto = (s.direzioni & 4) ? -s.ripetizioniY : 0, sopra = (s.direzioni & 1) ? s.ripetizioniY : 0;
    const int direzioni = ((s.direzioni & 1) != 0) + ((s.direzioni & 2) != 0) + ((s.direzioni & 4) != 0) +
                          ((s.direzioni & 8) != 0);
    // Rapids chain each copy to the one before, so they are drawn only when the copies run in a
    // single direction.
    const bool disegnaRapidi = rapidi && direzioni <= 1;
    // An axis without copies has its index fixed at 0, so its pitch is never used; mode 0 avoids
    // measuring gaps for nothing.
    if (!(s.direzioni & 5) || s.ripetizioniY < 1) s.modoPassoY = 0;
    if (!(s.direzioni & 10) || s.ripetizioniX < 1) s.modoPassoX = 0;
    double px[8], py[8];
    if (!TabellaPassiMatrice(gruppo, e, s.modoPassoX, s.distanzaX, false, px) ||
        !TabellaPassiMatrice(gruppo, e, s.modoPassoY, s.distanzaY, true, py))
        return 0;

    // The drawing's entities for the collision check, indexed once.
    // Cells the size of the group: a copy is tried only against the entities near it.
    std::vector<CEnte*> disegno;
    std::unique_ptr<CGrigliaIngombri> indice;
    // Filled before any copy is added, so copies are checked against the existing drawing and not
    // against one another. The ids stored in the grid are positions in disegno, which must keep
    // its order.
    if (s.controlloCollisione) {
        for (CEnte* x = EnteSelezionato(true, MASCHERA_COLLISIONE_MATRICE, false, -1); x;
             x = EnteSelezionato(false, MASCHERA_COLLISIONE_MATRICE, false, -1))
            disegno.push_back(x);
        const double lato = std::max(e.Larghezza(), e.Altezza());
        indice = std::make_unique<CGrigliaIngombri>(lato > 0 ? lato : 1);
        for (size_t i = 0; i < disegno.size(); ++i) indice->Aggiungi(disegno[i]->Estensione(), static_cast<int>(i));
    }
    COLORREF coloreRapidi = 0;
    if (disegnaRapidi)
        if (CProfiloApplicazione* profilo = ProfiloApplicazione())
            coloreRapidi = static_cast<COLORREF>(profilo->GetProfileInt("Attacchi", "iColoreRapidi", 0));

    // When a step is already open the copies join it, and closing it is left to whoever opened it.
    const bool passoProprio = !annulla.IsOpen() && annulla.New(this, nullptr);
    // An axis that runs only to the negative side is walked 0, -1, -2, away from the original, so
    // that each rapid starts from the nearer copy.
    const int passoI = (sinistra < 0 && destra == 0) ? -1 : 1, passoJ = (sotto < 0 && sopra == 0) ? -1 : 1;
    const int iDa = passoI < 0 ? 0 : sinistra, iA = passoI < 0 ? sinistra : destra;
    const int jDa = passoJ < 0 ? 0 : sotto, jA = passoJ < 0 ? sotto : sopra;
    const CPuntoXYZ c = e.Centro();
    CPuntoXYZ precedente = fineRapido;
    int conta = 0;
    for (int i = iDa; passoI > 0 ? i <= iA : i >= iA; i += passoI) {
        for (int j = jDa; passoJ > 0 ? j <= jA : j >= jA; j += passoJ) {
            if (i == 0 && j == 0) continue;
            int mx = 1, my = 1;
            const bool iDispari = (i % 2) != 0, jDispari = (j % 2) != 0;
            if (iDispari) {
                if (s.specchioOX) mx = -1;
                if (s.specchioOY) my = -my;
            }
            // Row and column mirrors combine by sign: in an odd row and odd column, two mirrors
            // along X cancel out.
            if (jDispari) {
                if (s.specchioVX) mx = -mx;
                if (s.specchioVY) my = -my;
            }
            double p, q, r, t;
            // With both mirrors the gap depends on which variant comes first, so two pitches
            // alternate: p for the first step, q for the second. Going left, or starting from a
            // row already mirrored along X, reverses the order.
            if (s.specchioOX && s.specchioOY) {
                p = px[3];
                q = px[6];
                if (i < 0) std::swap(p, q);
                if (jDispari && s.specchioVX) std::swap(p, q);
            } else {
                p = q = s.specchioOX ? px[1] : (s.specchioOY ? px[2] : px[0]);
            }
            if (s.specchioVX && s.specchioVY) {
                r = py[3];
                t = py[6];
                if (j < 0) std::swap(r, t);
                if (iDispari && s.specchioOY) std::swap(r, t);
            } else {
                r = t = s.specchioVX ? py[2] : (s.specchioVY ? py[1] : py[0]);
            }
            // Division truncates toward zero, so both directions work: i = 3 gives q + 2p, and i =
            // -3 gives -q - 2p.
            const double dx = (i / 2) * q + (i - i / 2) * p;
            const double dy = (j / 2) * t + (j - j / 2) * r;
            Trasformazione u = SpecchioSuCentroMatrice(c, mx, my);
            ImpostaDestinazioneTrasformazione(&u, c.x + dx, c.y + dy);
            // The rotation is about the original group's centre, not the copy's, so applying it
            // after the shift inclines the whole grid and turns each copy with it.
            const Trasformazione v = SpecchioSuCentroMatrice(c, 1, 1, s.angolo * GRADI_MATRICE);

            // The clones are owned here until they are added, so a copy dropped for a collision is
            // freed with them.
            std::vector<std::unique_ptr<CEnte>> cloni;
            CQuadrotto k;
            for (CEnte* g : gruppo) {
                std::unique_ptr<CEnte> cl(g->Clona());
                if (!cl) continue;
                cl->Evidenzia(false);
                cl->Trasforma(u);
                cl->Trasforma(v);
                k.Unisci(cl->Estensione(), false);
                cloni.push_back(std::move(cl));
            }
            if (indice) {
                // Goes from cheap to costly: grid cells, extents of the whole copy, extents of
                // each clone, then the real intersection. The search ends at the first hit.
                const bool urta = indice->CercaFinche(k, [&](int id) {
                    CEnte* x = disegno[static_cast<size_t>(id)];
                    const CQuadrotto qx = x->Estensione();
                    if (!qx.Interseca(k, TOLLERANZA_GEOMETRICA)) return false;
                    for (auto& cl : cloni) {
                        if (!qx.Interseca(cl->Estensione(), TOLLERANZA_GEOMETRICA)) continue;
                        double xx = 0, yy = 0;
                        if (x->Interseca(&xx, &yy, cl.get(), 1)) return true;
                    }
                    return false;
                });
                // precedente is left alone, so the next rapid runs from the last copy actually
                // placed, across the gap.
                if (urta) continue;
            }
            if (disegnaRapidi) {
                // The group's start point goes through the same two transformations, in the same
                // order, as the clones, so it lands on the copy's own start.
                double xs = inizioRapido.x, ys = inizioRapido.y;
                TrasformaXY(u, &xs, &ys);
                TrasformaXY(v, &xs, &ys);
                CSegmento* rapido = new CSegmento(precedente, CPuntoXYZ(xs, ys, 0));
                if (rapido->Tipo() != 0 && AggiungiEnteAlNumero(rapido, LIVELLO_ATTACCHI, false)) {
                    rapido->colore = coloreRapidi;
                    rapido->spessore = 1;
                    rapido->stile = 0;
                } else if (rapido->Tipo() == 0) {
                    // A segment whose type is 0 is not added to the document, so it is deleted
                    // here.
                    delete rapido;
                }
                double xe = fineRapido.x, ye = fineRapido.y;
                TrasformaXY(u, &xe, &ye);
                TrasformaXY(v, &xe, &ye);
                // Updated even when no rapid was drawn, since the next one must leave from this
                // copy's end.
                precedente = CPuntoXYZ(xe, ye, 0);
            }
            for (auto& cl : cloni) {
                CEnte* x = cl.release();
                // Ownership leaves the smart pointer before the call, and only entities the
                // document accepts are counted.
                if (attributiCorrenti ? AggiungiEnte(x) : AggiungiEnteNelSuoLivello(x)) ++conta;
            }
            UpdateAllViews(nullptr, 1, k);
        }
    }
    if (passoProprio) annulla.Close();
    return conta;
}
