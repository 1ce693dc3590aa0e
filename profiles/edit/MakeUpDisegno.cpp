/*
 * Closes the gaps of a drawing in up to three rounds, each harsher than the one before. Esegui
 * runs the numbered steps: the drawing is cleaned, its entity ends are loaded into pts, and
 * CheckPTs pairs ends that meet and counts those left open. Later steps work on the unpaired ends,
 * extending, joining, erasing or pulling them, and the ends are then loaded and checked again. The
 * steps share pts, minimo and massimo, so their order matters: pts holds pointers to entities and
 * indexes into it are kept in grids and in the clones' marca.
 */
#include "profiles/edit/MakeUpDisegno.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "entities/CArco.h"
#include "entities/CCerchio.h"
#include "geometry/DistanzaElementi.h"
#include "geometry/IntersecaElementi.h"
#include "geometry/RegoleNumeriche.h"
#include "document/ImpostazioniGriglia.h"
#include "integration/Traduzione.h"
#include "platform/core/Hooks.h"
#include "profiles/edit/AgganciModifica.h"
#include "profiles/edit/IndiceSpaziale.h"

namespace {

double DistanzaPianaMakeUp(const CPuntoXYZ& a, const CPuntoXYZ& b) { return Ipotenusa(a.x - b.x, a.y - b.y); }

// The translated text with its "%i" replaced by the number.
CString ConNumeroMakeUp(const char* modello, int n)
{
    // Translated before the number goes in, because the text is looked up with its placeholder. A
    // translation without the placeholder is returned as it is.
    std::string t = static_cast<const char*>(TraduciTesto(CString(modello)));
    const size_t p = t.find("%i");
    if (p != std::string::npos) t.replace(p, 2, std::to_string(n));
    return CString(t.c_str());
}

bool CortoMakeUp(CEnte* e, double minimo) { return e->geometria.lunghezza < minimo; }

// The cell of an extents grid: at least the search distance, and at least the entities' mean
// size, so that long entities do not all fall into the list every query visits.
double LatoGrigliaMakeUp(const std::vector<CEnte*>& enti, double minimo)
{
    double somma = 0;
    int n = 0;
    for (CEnte* e : enti) {
        const CQuadrotto q = e->Estensione();
        const double d = std::max(q.Larghezza(), q.Altezza());
        // Endless extents are left out, or one of them would make the mean useless. Sizes 10 and
        // 30 beside an endless entity give a mean of 20, and the cell is 20 unless the search
        // distance is larger.
        if (std::isfinite(d) && d < 1e30) {
            somma += d;
            ++n;
        }
    }
    const double media = n > 0 ? somma / n : 0;
    return std::max(minimo, media);
}

// A grid of entity extents over the live entities, for the per-end searches.
struct EntiViciniMakeUp
{
    EntiViciniMakeUp(std::vector<CEnte*> e, double lato)
        : enti(std::move(e)), griglia(LatoGrigliaMakeUp(enti, lato))
    {
        for (int i = 0; i < static_cast<int>(enti.size()); ++i) griglia.Aggiungi(enti[static_cast<size_t>(i)]->Estensione(), i);
    }
    void Aggiungi(CEnte* e)
    {
        // The id filed in the grid is the index in enti, so both must grow together.
        enti.push_back(e);
        griglia.Aggiungi(e->Estensione(), static_cast<int>(enti.size()) - 1);
    }
    // The live entities whose extents lie near the point, within raggio, in drawing order.
    std::vector<CEnte*> Vicino(const CPuntoXYZ& p, double raggio)
    {
        std::vector<int> ids;
        griglia.Cerca(CQuadrotto(p.x - raggio, p.y - raggio, p.x + raggio, p.y + raggio), [&](int i) {
            ids.push_back(i);
        });
        std::sort(ids.begin(), ids.end());
        std::vector<CEnte*> v;
        for (int i : ids) {
            CEnte* e = enti[static_cast<size_t>(i)];
            // Tested at query time, since the steps erase entities while the grid is in use and
            // ids are not taken out of it.
            if (!e->Cancellato()) v.push_back(e);
        }
        return v;
    }
    // Must stay declared before griglia: members are initialised in this order, and the cell size
    // is worked out from enti after the constructor argument has been moved into it.
    std::vector<CEnte*> enti;
    CGrigliaIngombri griglia;
};

} // namespace

CMakeUp::CMakeUp(CVantrelDoc* doc, int maschera) : documento(doc), mascheraTipi(maschera) {}

CMakeUp::~CMakeUp()
{
    // The clones made by ExtendPTs were given a PT index as their mark, which means nothing once
    // this object is gone.
    if (documento) documento->MarcaEnti(0);
}

bool CMakeUp::TracciaTaglio(CEnte* e) const
{
    if (!lasciaTracceTaglio) return false;
    const int c = IndiceColore16(e->Colore());
    for (int indice : Visualizzazione().indiciAttacchi)
        if (c == indice) return true;
    return false;
}

std::vector<CEnte*> CMakeUp::Enti()
{
    // The document's walk is finished before the list is returned, so a step can erase and add
    // entities while it goes through the result. Cut traces are left out when they are to be kept.
    std::vector<CEnte*> v;
    for (CEnte* e = documento->EnteSelezionato(true, mascheraTipi, false, -1); e;
         e = documento->EnteSelezionato(false, mascheraTipi, false, -1))
        if (!TracciaTaglio(e)) v.push_back(e);
    return v;
}

// Gathers the ends of the cut traces and returns a test for whether a point lies within raggio of
// one. The grid and points are held by shared pointers inside the returned function, so they
// outlive this call. Without any such end the function returned is empty, and callers must check
// it before calling it.
std::function<bool(const CPuntoXYZ&)> CMakeUp::GiuntiTracce(bool spegni, bool soloAttacchi)
{
    const int* indici = Visualizzazione().indiciAttacchi;
    const double raggio = std::max(minimo, TOLLERANZA_GEOMETRICA);
    auto giunti = std::make_shared<CGrigliaPunti>(raggio);
    auto punti = std::make_shared<std::vector<CPuntoXYZ>>();
    if (lasciaTracceTaglio)
        for (INT_PTR l = 0; l < documento->livelli.GetSize(); ++l) {
            CArrayEnti& enti = documento->livelli[l]->enti;
            for (INT_PTR i = 0; i < enti.GetSize(); ++i) {
                CEnte* e = enti[i];
                if (e->Cancellato() || !TracciaTaglio(e)) continue;
                // Comes before the colour filter, so that each live trace is deselected even when
                // its ends are not wanted.
                if (spegni) e->Evidenzia(false);
                const int colore = IndiceColore16(e->Colore());
                if (soloAttacchi && colore != indici[0] && colore != indici[1]) continue;
                CPuntoXYZ p;
                for (int estremo = 1; estremo <= 2; ++estremo)
                    if (estremo == 1 ? e->HaPuntoIniziale() && e->PuntoIniziale(p) : e->HaPuntoFinale() && e->PuntoFinale(p)) {
                        giunti->Aggiungi(p.x, p.y, static_cast<int>(punti->size()));
                        punti->push_back(p);
                    }
            }
        }
    if (punti->empty()) return {};
    return [giunti, punti, raggio](const CPuntoXYZ& p) {
        bool si = false;
        giunti->Cerca(p.x, p.y, raggio, [&](int j) {
            si = si || DistanzaPianaMakeUp(p, (*punti)[static_cast<size_t>(j)]) <= raggio;
        });
        return si;
    };
}

void CMakeUp::SelezionaLavoro(int tipi, bool ancheGiunti)
{
    documento->SelezionaEnti(true, false, false, tipi, false, false, 0, 0);
    if (!lasciaTracceTaglio) return;
    // Called before the test of ancheGiunti because it also deselects the traces, which is needed
    // even if the joints are not.
    const auto tocca = GiuntiTracce(true, false);
    if (!ancheGiunti || !tocca) return;
    // A contour split where a lead meets it stays split: joining its pieces in line would take the
    // lead's point away.
    for (INT_PTR l = 0; l < documento->livelli.GetSize(); ++l) {
        CArrayEnti& enti = documento->livelli[l]->enti;
        for (INT_PTR i = 0; i < enti.GetSize(); ++i) {
            CEnte* e = enti[i];
            if (!e->Evidenziato()) continue;
            CPuntoXYZ a, b;
            if ((e->HaPuntoIniziale() && e->PuntoIniziale(a) && tocca(a)) ||
                (e->HaPuntoFinale() && e->PuntoFinale(b) && tocca(b)))
                e->Evidenzia(false);
        }
    }
}

void CMakeUp::Messaggio(int passo, const char* testo)
{
    // Recorded even when no progress is shown, so passiEseguiti tells which steps ran.
    passiEseguiti.push_back(passo);
    if (mostraAvanzamento) avanzamento.Avanza(passo, TraduciTesto(CString(testo)));
}

bool CMakeUp::Esegui(double minimoDato, double massimoDato, bool mostra)
{
    minimo = minimoDato;
    massimo = massimoDato;
    massimeDiscontinuita = 0;
    mostraAvanzamento = mostra;
    passiEseguiti.clear();
    if (mostra) avanzamento.Apri(24, TraduciTesto(CString("Elaborazione in corso...")));
    // Steps 1 to 5 clean the drawing and count its gaps. If gaps remain, 6 to 12 remove small
    // pieces and extend ends to a crossing; if some still remain, 13 to 21 move ends together and
    // erase what cannot be joined. A step that returns false ends the run. Intersections replaces
    // entities, so LoadPTs has to follow it before pts is used again.
    bool ok = RemoveOverlap(1) && Intersections(2) && CountEntities(3) && LoadPTs(4) && CheckPTs(5);
    if (ok && ultimeDiscontinuita > 0) {
        ok = KillSmall(6) && RemovePTs(7) && ExtendPTs(8) && Intersections(9) && CountEntities(10) && LoadPTs(11) &&
             CheckPTs(12);
        if (ok && ultimeDiscontinuita > 0)
            ok = LinkPTs(13) && KillMedium(14) && KillNear(15) && KillSmall(16) && RemovePTs(17) && GravityPTs(18) &&
                 Intersections(19) && LoadPTs(20) && CheckPTs(21);
    }
    if (mostra) {
        avanzamento.Chiudi();
        SelectDiscontinuousEntities();
    }
    return ok;
}

bool CMakeUp::CorreggiDisegno(CVantrelDoc& documento, double minimo, double massimo, bool mostra,
                              const std::function<void(CMakeUp&)>& letto)
{
    // An undo step is opened if the caller has none open, and is closed below just in that case,
    // so a repair inside a larger command stays part of that command's step.
    const bool passo = !documento.annulla.IsOpen() && documento.annulla.New(&documento, nullptr);
    bool ok = false;
    {
        // The inner block makes the destructor clear the marks while the undo step is still open.
        CMakeUp correttore(&documento, ENTE_SEGMENTO | ENTE_ARCO | ENTE_CERCHIO);
        correttore.lasciaTracceTaglio = true;
        ok = correttore.Esegui(minimo, massimo, mostra);
        if (letto) letto(correttore);
    }
    if (passo) documento.annulla.Close();
    return ok;
}

bool CMakeUp::RemoveOverlap(int passo)
{
    Messaggio(passo, "Elimina le sovrapposizioni");
    SelezionaLavoro(14, true);
    // The work is done by a hook on the selected entities; when none is installed the step still
    // succeeds and the selection is cleared as usual.
    if (AgganciModifica().eliminaSovrapposizioni) AgganciModifica().eliminaSovrapposizioni(documento, minimo);
    documento->SelezionaEnti(false, false, false, 0xFFF, false, false, 0, 0);
    documento->AggiornaSelezione(false);
    documento->RimuoviMarcatori(0xF);
    documento->UpdateAllViews(nullptr, 0, nullptr);
    return true;
}

bool CMakeUp::Intersections(int passo)
{
    Messaggio(passo, "Divide le intersezioni");
    SelezionaLavoro(0xFFF, true);
    // The hook may split entities, so ends loaded before this step can refer to entities that are
    // no longer in the drawing.
    if (AgganciModifica().divideIntersezioni) AgganciModifica().divideIntersezioni(documento, 0.00005, minimo);
    documento->SelezionaEnti(false, false, false, 0xFFF, false, false, 0, 0);
    documento->AggiornaSelezione(false);
    documento->RimuoviMarcatori(0xF);
    documento->UpdateAllViews(nullptr, 0, nullptr);
    return true;
}

bool CMakeUp::CountEntities(int passo)
{
    Messaggio(passo, "Esamina gli enti");
    contaEnti = static_cast<int>(Enti().size());
    return true;
}

bool CMakeUp::LoadPTs(int passo)
{
    Messaggio(passo, "Carica i punti del disegno");
    pts.clear();
    pts.reserve(static_cast<size_t>(contaEnti) * 2 + 16);
    for (CEnte* e : Enti()) {
        CPuntoXYZ p;
        // An entity with two ends fills two neighbouring entries, start first. CheckPTs and
        // ExtendPTs_CloneEntities recognise the pair by that adjacency, so the order must be kept.
        if (e->HaPuntoIniziale() && e->PuntoIniziale(p)) pts.push_back({p, e, false, 1});
        if (e->HaPuntoFinale() && e->PuntoFinale(p)) pts.push_back({p, e, false, 2});
    }
    return true;
}

bool CMakeUp::CheckPTs(int passo)
{
    Messaggio(passo, "Identifica le discontinuit{a}");
    ultimeDiscontinuita = 0;
    // Every later PT within min of P is paired with it: the grid gives the candidates.
    CGrigliaPunti griglia(minimo > 0 ? minimo : TOLLERANZA_GEOMETRICA);
    for (int i = 0; i < static_cast<int>(pts.size()); ++i) griglia.Aggiungi(pts[static_cast<size_t>(i)].punto.x, pts[static_cast<size_t>(i)].punto.y, i);
    std::vector<char> tolto(pts.size(), 0);
    std::vector<int> candidati;
    // A cut's end where a lead meets it goes on in the lead: with an overlap the cut's two ends lie
    // apart, each on its lead, and are no gap to close.
    const auto tocca = GiuntiTracce(false, true);
    for (size_t i = 0; i < pts.size(); ++i) {
        if (tolto[i]) continue;
        PT& p = pts[i];
        // Ends of short entities are neither counted nor used as partners, so a sliver cannot hide
        // a gap. Passing them over here also means that an arc with close ends below is nearly
        // full and not just tiny.
        if (CortoMakeUp(p.ente, minimo)) continue;
        if (p.ente->Tipo() == ENTE_ARCO && i + 1 < pts.size() && !tolto[i + 1] && pts[i + 1].ente == p.ente &&
            DistanzaPianaMakeUp(p.punto, pts[i + 1].punto) < minimo) {
            // An almost full arc becomes its circle.
            const GeometriaEnte& g = p.ente->geometria;
            CCerchio* cerchio = new CCerchio(g.xc, g.yc, g.Zc(), std::fabs(g.raggio));
            cerchio->CopiaTabellaAttributi(p.ente, false);
            cerchio->CopiaAttributi(p.ente);
            documento->EliminaEnte(p.ente);
            documento->AggiungiEnteNelSuoLivello(cerchio);
            // Both ends leave the list, since a circle has no open end.
            tolto[i] = tolto[i + 1] = 1;
            continue;
        }
        candidati.clear();
        griglia.Cerca(p.punto.x, p.punto.y, minimo, [&](int j) {
            // Looking at later ends alone meets each pair once; the flag is set on both, so an end
            // reached later already knows it is paired. With minimo 0.1 and ends of different
            // entities at 0, 0.05 and 5 on a line, the first two pair up and the third counts as
            // one gap.
            if (static_cast<size_t>(j) > i) candidati.push_back(j);
        });
        for (int j : candidati) {
            PT& q = pts[static_cast<size_t>(j)];
            if (tolto[static_cast<size_t>(j)] || q.ente == p.ente || CortoMakeUp(q.ente, minimo)) continue;
            if (DistanzaPianaMakeUp(p.punto, q.punto) < minimo) p.accoppiato = q.accoppiato = true;
        }
        if (!p.accoppiato && tocca && tocca(p.punto)) p.accoppiato = true;
        if (!p.accoppiato) ++ultimeDiscontinuita;
    }
    // Copied in order, so the two ends of an entity stay neighbours.
    std::vector<PT> rimasti;
    rimasti.reserve(pts.size());
    for (size_t i = 0; i < pts.size(); ++i)
        if (!tolto[i]) rimasti.push_back(pts[i]);
    pts.swap(rimasti);
    massimeDiscontinuita = std::max(massimeDiscontinuita, ultimeDiscontinuita);
    return true;
}

// The grid holds indexes into pts, so it has to be built from pts as it stands and dropped when
// entries are removed or reordered.
bool CMakeUp::NearPairedPTs(const CGrigliaPunti& accoppiati, const CPuntoXYZ& p)
{
    bool trovato = false;
    accoppiati.Cerca(p.x, p.y, minimo, [&](int j) {
        if (DistanzaPianaMakeUp(p, pts[static_cast<size_t>(j)].punto) < minimo) trovato = true;
    });
    return trovato;
}

bool CMakeUp::KillSmall(int passo)
{
    Messaggio(passo, "Elimina gli enti piccoli");
    CGrigliaPunti accoppiati(minimo > 0 ? minimo : TOLLERANZA_GEOMETRICA);
    for (int i = 0; i < static_cast<int>(pts.size()); ++i)
        if (pts[static_cast<size_t>(i)].accoppiato) accoppiati.Aggiungi(pts[static_cast<size_t>(i)].punto.x, pts[static_cast<size_t>(i)].punto.y, i);
    auto vicino = [&](const CPuntoXYZ& p) { return NearPairedPTs(accoppiati, p); };
    for (CEnte* e : Enti()) {
        if (!CortoMakeUp(e, minimo)) continue;
        CPuntoXYZ a, b;
        const bool haA = e->HaPuntoIniziale() && e->PuntoIniziale(a);
        const bool haB = e->HaPuntoFinale() && e->PuntoFinale(b);
        // An entity with just one end has that end tested, whichever it is; one with neither is
        // skipped.
        if (!haB) b = a;
        if (!haA && !haB) continue;
        // A short entity goes just when it lies by an end that is already paired. One standing
        // alone is left, as it may be the sole piece bridging a gap.
        if ((haA && vicino(a)) || vicino(b)) {
            documento->EliminaEnte(e);
            --contaEnti;
        }
    }
    return true;
}

bool CMakeUp::RemovePTs(int passo)
{
    Messaggio(passo, "Elimina i punti continui");
    // Drops the ends of erased entities; paired ends stay and are passed over later by their flag.
    // Both ends of an erased entity go together, so the adjacency made by LoadPTs survives.
    pts.erase(std::remove_if(pts.begin(), pts.end(), [](const PT& p) { return p.ente->Cancellato(); }), pts.end());
    return true;
}

bool CMakeUp::ExtendPTs(int passo)
{
    Messaggio(passo, "Sistema le discontinuit{a}");
    // The clones belong to this list until the last call, which adds each one to the document or
    // deletes it.
    std::vector<CEnte*> cloni;
    ExtendPTs_CloneEntities(cloni);
    ExtendPTs_TrimClones(cloni);
    ExtendPTs_ReplaceDocWithClones(cloni);
    return true;
}

void CMakeUp::ExtendPTs_CloneEntities(std::vector<CEnte*>& cloni)
{
    CEnte* ultimoClone = nullptr;
    for (size_t i = 0; i < pts.size(); ++i) {
        const PT& p = pts[i];
        if (p.accoppiato) continue;
        CEnte* clone = nullptr;
        // An entity open at both ends gets one clone lengthened twice, not two competing ones. If
        // entries 4 and 5 are its ends, the clone made for 4 carries mark 4 and is taken up again
        // for 5.
        if (p.estremo == 2 && i > 0 && pts[i - 1].ente == p.ente && !pts[i - 1].accoppiato && ultimoClone &&
            ultimoClone->marca == static_cast<int>(i - 1)) {
            clone = ultimoClone;
        } else {
            clone = p.ente->Clona();
            if (!clone) continue;
            clone->marca = static_cast<int>(i);
            clone->Evidenzia(false);
            cloni.push_back(clone);
        }
        clone->Allunga(massimo, p.estremo);
        ultimoClone = clone;
    }
}

// Cuts the clone where it meets altro and, if the cut is useful, replaces it through the reference
// and returns true. The work is done on a copy, so a refused cut leaves the clone as it was.
bool CMakeUp::ExtendPTs_TrimClone(CEnte*& clone, CEnte* altro)
{
    if (altro == clone) return false;
    CEnte* sorgente = pts[static_cast<size_t>(clone->marca)].ente;
    // The clone lies on top of its own source, so a meeting with it would say nothing about a
    // neighbour.
    if (altro == sorgente) return false;
    double x = pts[static_cast<size_t>(clone->marca)].punto.x, y = pts[static_cast<size_t>(clone->marca)].punto.y;
    if (!IntersecaElementi(&x, &y, clone->geometria, altro->geometria, 1, TOLLERANZA_GEOMETRICA)) return false;
    CEnte* copia = clone->Clona();
    if (!copia) return false;
    CEnte* pezzo = nullptr;
    if (!copia->PuntoIntersezione(altro, pezzo, 0, x, y, TOLLERANZA_GEOMETRICA) || !pezzo) {
        delete copia;
        return false;
    }
    CPuntoXYZ mSorgente, mCopia, mPezzo;
    sorgente->PuntoSuEnte(mSorgente);
    copia->PuntoSuEnte(mCopia);
    pezzo->PuntoSuEnte(mPezzo);
    CEnte* tenuto = copia;
    // Of the two pieces, the one whose reference point lies nearer the source's is kept; after the
    // swap pezzo is the one to throw away.
    if (DistanzaPianaMakeUp(mPezzo, mSorgente) < DistanzaPianaMakeUp(mCopia, mSorgente)) std::swap(tenuto, pezzo);
    delete pezzo;
    // The kept piece must reach beyond the source. With a source of length 10 extended at one end
    // to 11, a crossing 0.4 past the old end leaves 10.4 and is accepted; a crossing inside the
    // source leaves less than 10 and is refused.
    if (tenuto->geometria.lunghezza > sorgente->geometria.lunghezza + TOLLERANZA_GEOMETRICA) {
        // The mark goes along with the piece, because the source is found through it when the
        // drawing is updated.
        tenuto->marca = clone->marca;
        delete clone;
        clone = tenuto;
        return true;
    }
    delete tenuto;
    return false;
}

void CMakeUp::ExtendPTs_TrimClones(std::vector<CEnte*>& cloni)
{
    EntiViciniMakeUp disegno(Enti(), massimo > 0 ? 4 * massimo : 1);
    CGrigliaIngombri grigliaCloni(LatoGrigliaMakeUp(cloni, massimo > 0 ? 4 * massimo : 1));
    // Filed at full extended length. Cuts just shorten a clone, so the filed boxes still cover it
    // and the grid needs no update.
    for (int i = 0; i < static_cast<int>(cloni.size()); ++i) grigliaCloni.Aggiungi(cloni[static_cast<size_t>(i)]->Estensione(), i);
    for (size_t i = 0; i < cloni.size(); ++i) {
        // A reference, because a successful cut puts a different object in the slot. For the same
        // reason the other clones are read from the list afresh, where null means deleted.
        CEnte*& c = cloni[i];
        if (!c) continue;
        bool riuscito = false;
        std::vector<int> altri;
        grigliaCloni.Cerca(c->Estensione(), [&](int j) { altri.push_back(j); });
        std::sort(altri.begin(), altri.end());
        for (int j : altri) {
            CEnte* x = cloni[static_cast<size_t>(j)];
            if (x && x != c && ExtendPTs_TrimClone(c, x)) riuscito = true;
        }
        // Measured again, since the cuts against other clones may have shortened this one.
        const CQuadrotto q = c->Estensione();
        std::vector<int> vicini;
        disegno.griglia.Cerca(q, [&](int j) { vicini.push_back(j); });
        std::sort(vicini.begin(), vicini.end());
        for (int j : vicini) {
            CEnte* x = disegno.enti[static_cast<size_t>(j)];
            if (!x->Cancellato() && ExtendPTs_TrimClone(c, x)) riuscito = true;
        }
        // An extension that met nothing within its reach is given up, and the source stays as it
        // was.
        if (!riuscito) {
            delete c;
            c = nullptr;
        }
    }
}

void CMakeUp::ExtendPTs_ReplaceDocWithClones(std::vector<CEnte*>& cloni)
{
    for (CEnte* c : cloni) {
        if (!c) continue;
        CEnte* sorgente = pts[static_cast<size_t>(c->marca)].ente;
        if (sorgente->Cancellato()) {
            delete c;
            continue;
        }
        // Set before the add, which places the entity by its own layer number.
        c->numeroLivello = sorgente->numeroLivello;
        // The add first: a refused clone leaves the source in place.
        if (documento->AggiungiEnteNelSuoLivello(c)) documento->EliminaEnte(sorgente);
    }
}

void CMakeUp::SostituisciNeiPT(CEnte* vecchio, CEnte* nuovo)
{
    CPuntoXYZ inizio;
    nuovo->PuntoIniziale(inizio);
    for (PT& p : pts)
        if (p.ente == vecchio) {
            p.ente = nuovo;
            // The new entity may run the other way from the old one, so each end is matched again
            // by its position. The moved end must already have its new coordinates in punto when
            // this is called.
            p.estremo = DistanzaPianaMakeUp(p.punto, inizio) <= TOLLERANZA_PUNTI ? 1 : 2;
        }
}

bool CMakeUp::LinkPTs_Move(int indice, CPuntoXYZ destinazione)
{
    PT& p = pts[static_cast<size_t>(indice)];
    CEnte* vecchio = p.ente;
    // An earlier step may have erased the entity while its ends are still listed.
    if (vecchio->Cancellato()) return false;
    CEnte* nuovo = nullptr;
    if (vecchio->Tipo() == ENTE_SEGMENTO) {
        nuovo = vecchio->Clona();
        if (!nuovo) return false;
        if (p.estremo == 1) {
            nuovo->geometria.x1 = destinazione.x;
            nuovo->geometria.y1 = destinazione.y;
        } else {
            nuovo->geometria.x2 = destinazione.x;
            nuovo->geometria.y2 = destinazione.y;
        }
        nuovo->Ricalcola();
    } else if (vecchio->Tipo() == ENTE_ARCO) {
        // Kept tangent at the other end, ending at the target.
        CArco* arco = new CArco(vecchio, p.punto, destinazione, true, -1);
        const GeometriaEnte& g = vecchio->geometria;
        const double vecchioSweep = NormalizzaAngolo(g.angolo2 - g.angolo1);
        const double nuovoSweep = NormalizzaAngolo(arco->geometria.angolo2 - arco->geometria.angolo1);
        // An arc that would have to more than double its sweep is refused, as it would no longer
        // resemble the original: a 40 degree arc may grow to 80 degrees but not beyond.
        if (arco->Tipo() == 0 || nuovoSweep > 2 * vecchioSweep) {
            delete arco;
            return false;
        }
        arco->CopiaTabellaAttributi(vecchio, false);
        arco->CopiaAttributi(vecchio);
        arco->numeroLivello = vecchio->numeroLivello;
        nuovo = arco;
    } else {
        return false;
    }
    if (nuovo->Tipo() == 0) {
        delete nuovo;
        return false;
    }
    nuovo->Evidenzia(false);
    if (!documento->AggiungiEnteNelSuoLivello(nuovo)) return false;
    documento->EliminaEnte(vecchio);
    // Written before SostituisciNeiPT, which compares this point with the start of the new entity.
    // The height is left as it was.
    p.punto.x = destinazione.x;
    p.punto.y = destinazione.y;
    SostituisciNeiPT(vecchio, nuovo);
    p.accoppiato = true;
    return true;
}

// Tries to add end a to the group, taking the mean of the positions as the new centre. It is
// accepted if each member, old and new, stays nearer than massimo to that centre; otherwise group
// and centre are unchanged. With massimo 1, ends at 0 and 1.5 share the centre 0.75, but adding
// 2.4 would move it to 1.3, too far from the first, so 2.4 is refused.
bool CMakeUp::LinkPTs_Group(std::vector<int>& gruppo, int a, CPuntoXYZ& centro)
{
    const PT& pa = pts[static_cast<size_t>(a)];
    if (pa.accoppiato || std::find(gruppo.begin(), gruppo.end(), a) != gruppo.end()) return false;
    double sx = pa.punto.x, sy = pa.punto.y;
    for (int m : gruppo) {
        sx += pts[static_cast<size_t>(m)].punto.x;
        sy += pts[static_cast<size_t>(m)].punto.y;
    }
    const double n = static_cast<double>(gruppo.size() + 1);
    const CPuntoXYZ candidato(sx / n, sy / n, pa.punto.z);
    if (DistanzaPianaMakeUp(pa.punto, candidato) >= massimo) return false;
    for (int m : gruppo)
        if (DistanzaPianaMakeUp(pts[static_cast<size_t>(m)].punto, candidato) >= massimo) return false;
    gruppo.push_back(a);
    centro = candidato;
    return true;
}

bool CMakeUp::LinkPTs(int passo)
{
    Messaggio(passo, "Sistema le discontinuit{a}");
    CGrigliaPunti griglia(massimo > 0 ? massimo : 1);
    for (int i = 0; i < static_cast<int>(pts.size()); ++i)
        if (!pts[static_cast<size_t>(i)].accoppiato) griglia.Aggiungi(pts[static_cast<size_t>(i)].punto.x, pts[static_cast<size_t>(i)].punto.y, i);
    for (int i = 0; i < static_cast<int>(pts.size()); ++i) {
        std::vector<int> gruppo;
        CPuntoXYZ centro;
        // Also skips ends that an earlier group has already paired, so the old positions still in
        // the grid do no harm.
        if (!LinkPTs_Group(gruppo, i, centro)) continue;
        // Every PT offered in turn, each success offering them all again: only PTs within three
        // times max of the centre can ever join, so the grid gives them.
        std::function<void()> offri = [&]() {
            std::vector<int> candidati;
            griglia.Cerca(centro.x, centro.y, 3 * massimo, [&](int j) { candidati.push_back(j); });
            std::sort(candidati.begin(), candidati.end());
            // The recursion ends because each success enlarges the group and its members are
            // refused when offered again.
            for (int j : candidati)
                if (LinkPTs_Group(gruppo, j, centro)) offri();
        };
        offri();
        // A group of one has nothing to meet and stays put. A member that cannot be moved keeps
        // its unpaired flag for the steps that follow.
        if (gruppo.size() > 1)
            for (int m : gruppo) LinkPTs_Move(m, centro);
    }
    return true;
}

bool CMakeUp::KillMedium(int passo)
{
    Messaggio(passo, "Elimina gli enti isolati");
    // One open end is enough for an entity shorter than massimo to go. The check for erased
    // entities matters when both of its ends are listed as open.
    for (const PT& p : pts)
        if (!p.accoppiato && !p.ente->Cancellato() && p.ente->geometria.lunghezza < massimo)
            documento->EliminaEnte(p.ente);
    return true;
}

bool CMakeUp::KillNear(int passo)
{
    Messaggio(passo, "Elimina sovrapposizioni");
    EntiViciniMakeUp disegno(Enti(), massimo > 0 ? 4 * massimo : 1);
    for (const PT& p : pts) {
        if (p.accoppiato || p.ente->Cancellato()) continue;
        for (CEnte* x : disegno.Vicino(p.punto, massimo)) {
            if (x == p.ente) continue;
            if (!(std::fabs(x->DistanzaDaPunto(p.punto)) < massimo)) continue;
            CPuntoXYZ m;
            // An end near another entity may be a simple gap, but if the midpoint is near as well
            // the piece runs along that entity. With massimo 1, a segment lying 0.3 beside a long
            // line is erased; one of length 10 standing square to it with its end 0.3 away has its
            // midpoint 5.3 away and stays.
            if (p.ente->HaPuntoMedio() && p.ente->PuntoMedio(m) && std::fabs(x->DistanzaDaPunto(m)) < massimo) {
                documento->EliminaEnte(p.ente);
                break;
            }
        }
    }
    return true;
}

bool CMakeUp::GravityPTs(int passo)
{
    Messaggio(passo, "Sistema le discontinuit{a}");
    EntiViciniMakeUp disegno(Enti(), massimo > 0 ? 4 * massimo : 1);
    for (int i = 0; i < static_cast<int>(pts.size()); ++i) {
        const PT& p = pts[static_cast<size_t>(i)];
        if (p.accoppiato || p.ente->Cancellato()) continue;
        const ElementoGeometrico punto = ElementoPunto(p.punto.x, p.punto.y);
        // Entities are tried in drawing order, and the first one within massimo that accepts the
        // move wins, even if another lies closer. A refused move goes on to the next.
        for (CEnte* x : disegno.Vicino(p.punto, massimo)) {
            if (x == p.ente) continue;
            ElementoGeometrico v1, v2;
            const double d = std::fabs(DistanzaElementi(x->geometria, punto, &v1, &v2, 0, TOLLERANZA_GEOMETRICA));
            if (!(d < massimo)) continue;
            // v1 carries the point of x nearest the open end, and the end is moved onto it.
            if (LinkPTs_Move(i, CPuntoXYZ(v1.xc, v1.yc, p.punto.z))) {
                // The move replaced the entity, so the new one is filed for the ends still to
                // come; the old one is filtered out as erased.
                disegno.Aggiungi(pts[static_cast<size_t>(i)].ente);
                break;
            }
        }
    }
    return true;
}

void CMakeUp::SelectDiscontinuousEntities()
{
    CQuadrotto area;
    int conta = 0;
    for (const PT& p : pts) {
        // The same ends that the last CheckPTs counted are taken, less those whose entity is now
        // erased. An entity open at both ends is counted twice, since the report speaks of gaps.
        if (p.accoppiato || p.ente->Cancellato() || CortoMakeUp(p.ente, minimo)) continue;
        p.ente->Evidenzia(true);
        if (AgganciModifica().aggiungiMarcatore) AgganciModifica().aggiungiMarcatore(documento, p.punto);
        area.Unisci(p.ente->Estensione(), false);
        ++conta;
    }
    CString riga1, riga2;
    // Judged by the highest count of the whole run, so a drawing that had gaps and lost them gets
    // the other message, with the original number in the first line.
    if (massimeDiscontinuita < 1) {
        riga2 = TraduciTesto(CString("Il disegno {e} perfetto!"));
    } else {
        riga1 = ConNumeroMakeUp("Il disegno aveva %i discontinuit{a}", massimeDiscontinuita);
        if (conta == 0) {
            riga2 = TraduciTesto(CString("Ora il disegno {e} perfetto!"));
        } else {
            documento->AggiornaSelezione(false);
            if (AgganciModifica().mostraRettangolo) AgganciModifica().mostraRettangolo(documento, area);
            riga2 = ConNumeroMakeUp("Ci sono ancora %i discontinuit{a}", conta);
        }
    }
    rigaReport1 = riga1;
    rigaReport2 = riga2;
    CString testo;
    testo.Format("%s\n%s", static_cast<const char*>(riga1), static_cast<const char*>(riga2));
    AfxMessageBox(testo, MB_ICONEXCLAMATION);
    documento->UpdateAllViews(nullptr, 0, nullptr);
}
