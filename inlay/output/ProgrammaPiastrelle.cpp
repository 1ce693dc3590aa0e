// The tile cutting paths and the QDX2.CLF program.
#include "inlay/output/ProgrammaPiastrelle.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "blocks/hatch/CCampitura.h"
#include "document/CVantrelDoc.h"
#include "document/MessaggiDocumento.h"
#include "entities/CEnte.h"
#include "geometry/CPenna.h"
#include "geometry/CScala.h"
#include "geometry/Percorsi.h"
#include "geometry/RegoleNumeriche.h"
#include "geometry/Testi.h"
#include "geometry/Trasformazione.h"
#include "integration/ServiziParametri.h"
#include "integration/Traduzione.h"
#include "inlay/output/UsciteIntarsio.h"
#include "platform/core/FileSystem.h"
#include "platform/core/Hooks.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/CFont.h"
#include "platform/gdi/CPen.h"
#include "platform/core/ScrittoreTesto.h"
#include "profiles/CProfilo.h"
#include "profiles/RecordTaglio.h"

namespace {

constexpr double PI_PIASTRELLE = 3.14159265358979323846;

// Null is accepted, so a caller can pass a half or a copy that was never made. The members are
// freed before the profile that lists them.
void EliminaProfiloPiastrella(CProfilo* p)
{
    if (!p) return;
    p->EliminaEnti();
    delete p;
}

// The distance is measured from the program's zero, which is the anchored corner of the tile once
// the piece has been moved; z plays no part.
double DistanzaDallOrigine(const CPuntoXYZ& p) { return std::sqrt(p.x * p.x + p.y * p.y); }

bool CerchioIntero(CProfilo& p) { return p.GetSize() == 1 && p[0] && p[0]->Tipo() == ENTE_CERCHIO; }

// Turn and move applied to the piece's copy, its partner and its islands alike.
struct MotoPiastrella
{
    // While ruota is false, rotazione has not been set up and must not be applied.
    bool ruota = false;
    Trasformazione rotazione{};
    Trasformazione traslazione{};

    // The turn must come before the move, because the move is worked out from the extents of the
    // piece already turned. Ricalcola then brings the extents in line with the new position.
    void Applica(CProfilo& p, double tolleranza) const
    {
        if (ruota) p.Trasforma(rotazione);
        p.Trasforma(traslazione);
        p.Ricalcola(tolleranza);
    }
};

// The chains of the profile's members that are not of the colour, each a new profile.
void PartiNonDelColore(CProfilo& p, COLORREF colore, std::vector<CProfilo*>& uscita)
{
    // The array only carries the pointers. The new profiles pass to uscita, and whoever holds that
    // list must delete them; p itself is left to the caller.
    CArrayProfili parti;
    p.DividiPerColore(parti, colore, true);
    for (INT_PTR i = 0; i < parti.GetSize(); ++i)
        if (parti[i]) uscita.push_back(parti[i]);
}

// Joint strips: thin cuts along the tile's border, inside the joint.
bool StrisciaDiFuga(const CDatiIntarsio& d, const CProfilo& q, const CQuadrotto& r)
{
    // A strip touches one side of the tile within the tolerance and is no wider than about half
    // the joint. With joint 4, tolerance 0.01 and a tile from x 0 to 300, a cut spanning x 0 to
    // 1.5 is a strip (1.5 < 2.01), while one spanning 0 to 3 is kept.
    const double t = d.Tolleranza, f = d.FugaPiastrella;
    const CQuadrotto& b = q.Ingombro;
    const bool lungoX = (std::fabs(b.xmin - r.xmin) < t || std::fabs(b.xmax - r.xmax) < t) &&
                        b.Larghezza() < f / 2 + t && (b.xmin < r.xmin + f + t || b.xmax > r.xmax - f - t);
    const bool lungoY = (std::fabs(b.ymin - r.ymin) < t || std::fabs(b.ymax - r.ymax) < t) &&
                        b.Altezza() < f / 2 + t && (b.ymin < r.ymin + f + t || b.ymax > r.ymax - f - t);
    return lungoX || lungoY;
}

// The material's name part, trimmed.
CString NomeMaterialePiastrella(const CString& chiave)
{
    CString nome = NomeDaChiave(chiave);
    nome.Trim();
    return nome;
}

} // namespace

// One member in the tile colour is enough. ScriviCLFIntarsio uses this to choose which pieces
// enter the program.
bool PezzoPiastrella(const CDatiIntarsio& dati, const CProfilo& pezzo)
{
    for (INT_PTR i = 0; i < pezzo.GetSize(); ++i)
        if (CEnte* e = pezzo[i]; e && e->Colore() == static_cast<COLORREF>(dati.ColorePiastrella)) return true;
    return false;
}

// Judged by member count and extents alone, so Ingombro must be up to date. Islands are not looked
// at here.
bool PiastrellaIntera(const CDatiIntarsio& d, CProfilo& pezzo)
{
    if (!(d.Parametri & INTARSIO_PIASTRELLE) || pezzo.GetSize() != 4) return false;
    const double w = pezzo.Ingombro.Larghezza(), h = pezzo.Ingombro.Altezza();
    const double margine = d.FugaPiastrella + d.Tolleranza;
    // Short side is compared with short side and long with long, so a tile laid either way round
    // matches. With a 300 x 200 tile, joint 2 and tolerance 0.01, a piece of 198 x 299 passes, as
    // both differences stay within 2.01; one of 197 x 299 does not.
    return std::fabs(std::min(w, h) - std::min(d.PiastrellaX, d.PiastrellaY)) <= margine &&
           std::fabs(std::max(w, h) - std::max(d.PiastrellaX, d.PiastrellaY)) <= margine;
}

// The path owns its cuts, the copy and the partner. All of them are clones or parts of clones, so
// the document's own pieces are never deleted here.
PercorsoPiastrella::~PercorsoPiastrella()
{
    for (CProfilo* p : profili) EliminaProfiloPiastrella(p);
    EliminaProfiloPiastrella(copia);
    EliminaProfiloPiastrella(partner);
}

// The steps depend on their order: turn, move to the anchor, gather the cuts, drop the strips, set
// each cut's direction, sort, then halve the long ones. If the piece cannot be cloned, the path
// stays empty and the program writer passes over it.
void CostruisciPercorsoPiastrella(const CDatiIntarsio& d, CProfilo& pezzo, const std::vector<CProfilo*>& isole,
                                  PercorsoPiastrella& percorso)
{
    const double t = d.Tolleranza > 0 ? d.Tolleranza : TOLLERANZA_GEOMETRICA;
    const bool piastrelle = (d.Parametri & INTARSIO_PIASTRELLE) != 0;
    CProfilo* c = pezzo.Clona();
    if (!c) return;
    c->CopiaCampi(pezzo);
    c->Ricalcola(t);
    percorso.copia = c;
    CProfilo* m = pezzo.Modello;
    // The model counts as the partner when its material key differs from the piece's and its copy
    // count is zero. The partner is placed along with the piece for the preview but adds no cuts
    // to the list.
    if (m && m->TestoAggiuntivo != pezzo.TestoAggiuntivo && m->NumeroCopie == 0) {
        percorso.partner = m->Clona();
        if (percorso.partner) {
            percorso.partner->CopiaCampi(*m);
            percorso.partner->Ricalcola(t);
        }
    }

    // Turn to the grid.
    MotoPiastrella moto;
    const bool figuraPiastrella = pezzo.CodiceFigura == 3 || pezzo.CodiceFigura == 4;
    if (piastrelle && figuraPiastrella) {
        double a = pezzo.ParametriFigura[2];
        // The angle follows the chosen corner: 1 takes a quarter turn off, 3 adds a quarter turn,
        // 4 adds half a turn, and any other value leaves the figure's own angle.
        switch (d.OriginePiastrella) {
        case 1: a -= PI_PIASTRELLE / 2; break;
        case 3: a += PI_PIASTRELLE / 2; break;
        case 4: a += PI_PIASTRELLE; break;
        default: break;
        }
        InizializzaTrasformazione(&moto.rotazione);
        // The pivot is the centre of the piece's extents before the turn. It stays stored in moto,
        // so the partner and the islands turn about the same point and keep their place relative
        // to the piece.
        ImpostaPernoTrasformazione(&moto.rotazione, c->Ingombro.CentroX(), c->Ingombro.CentroY());
        ImpostaAngoloTrasformazione(&moto.rotazione, a);
        moto.ruota = true;
        c->Trasforma(moto.rotazione);
        c->Ricalcola(t);
    }

    // The tile rectangle and the anchor.
    const CQuadrotto& b = c->Ingombro;
    CPuntoXYZ ancora(b.xmin, b.ymin, 0);
    double ox = 0, oy = 0;
    CQuadrotto r = b;
    if (piastrelle) {
        // The distance of the piece's corner from the tile's corner. With joint 4 and bevel 1 it
        // is 3, so origin 1 brings the corner (xmin, ymax) to (3, -3).
        const double o = d.FugaPiastrella / 2 + d.BiselloPiastrella;
        double px = d.PiastrellaX, py = d.PiastrellaY;
        // With no tile size given at all, the turned piece's extents stand in for the tile. One
        // zero side alone does not trigger this.
        if (px == 0 && py == 0) {
            px = b.Larghezza();
            py = b.Altezza();
        }
        // The tile always has a corner at zero and extends away from it: rightwards for 1 and the
        // default, leftwards for 3 and 4, downwards for 1 and 4. The signs of ox and oy push the
        // piece into the tile from that corner.
        switch (d.OriginePiastrella) {
        case 1: ancora = CPuntoXYZ(b.xmin, b.ymax, 0); r = CQuadrotto(0, 0, px, -py); ox = o; oy = -o; break;
        case 3: ancora = CPuntoXYZ(b.xmax, b.ymin, 0); r = CQuadrotto(0, 0, -px, py); ox = -o; oy = o; break;
        case 4: ancora = CPuntoXYZ(b.xmax, b.ymax, 0); r = CQuadrotto(0, 0, -px, -py); ox = -o; oy = -o; break;
        default: ancora = CPuntoXYZ(b.xmin, b.ymin, 0); r = CQuadrotto(0, 0, px, py); ox = o; oy = o; break;
        }
        // Negative sizes give corners in reverse order. For origin 1 and a 300 x 200 tile, the y
        // range becomes -200 to 0, which the comparisons of minimum and maximum further on need.
        r.Normalizza();
        if (figuraPiastrella) {
            // The figure's parameters scale the offset on each axis: 1 keeps it, 0 puts that side
            // of the piece flush with the tile's edge.
            ox *= pezzo.ParametriFigura[3];
            oy *= pezzo.ParametriFigura[4];
        }
    }
    moto.traslazione = TraslazioneTrasformazione(ancora.x, ancora.y, ox, oy);
    c->Trasforma(moto.traslazione);
    c->Ricalcola(t);
    // The partner takes the complete motion in one go, whereas the copy has already had its turn
    // and its move separately.
    if (CProfilo* g = percorso.partner) moto.Applica(*g, t);
    // Outside tile mode there is no fixed rectangle, so the moved piece's own extents are used.
    if (!piastrelle) r = c->Ingombro;
    percorso.tile = r;
    percorso.tileFuga = r;
    percorso.tileFuga.Allarga(-d.FugaPiastrella, -d.FugaPiastrella);
    // Copied after the joint has been taken off, so the bevel rectangle lies inside the joint
    // rectangle.
    percorso.tileBisello = percorso.tileFuga;
    percorso.tileBisello.Allarga(-2 * d.BiselloPiastrella, -2 * d.BiselloPiastrella);

    // Base profiles.
    std::vector<CProfilo*>& lista = percorso.profili;
    // Members in the tile colour are the tile's own border and are left out, which may break the
    // outline into several open cuts. Outside tile mode the whole outline is one cut, cloned
    // because the list and percorso.copia are deleted separately.
    if (piastrelle) {
        PartiNonDelColore(*c, static_cast<COLORREF>(d.ColorePiastrella), lista);
    } else if (CProfilo* copia = c->Clona()) {
        copia->CopiaCampi(*c);
        copia->Ricalcola(t);
        lista.push_back(copia);
    }

    // The islands, cut before the piece: what of them lies on the tile's border is not cut.
    std::vector<CProfilo*> partiIsole;
    for (CProfilo* isola : isole) {
        // The container is compared with the original piece, not with its copy, so isole must hold
        // contours linked to the document's pieces.
        if (!isola || isola->Contenitore != &pezzo || !isola->Chiuso) continue;
        CProfilo* copia = isola->Clona();
        if (!copia) continue;
        copia->CopiaCampi(*isola);
        copia->Evidenzia(false);
        moto.Applica(*copia, t);
        if (piastrelle && d.FugaPiastrella > t) {
            for (INT_PTR i = 0; i < copia->GetSize(); ++i) {
                CEnte* e = copia->GetAt(i);
                CPuntoXYZ p1, p2;
                if (!e || e->Tipo() != ENTE_SEGMENTO || !e->PuntoIniziale(p1) || !e->PuntoFinale(p2)) continue;
                // Each call gives the sides of the joint rectangle its point lies on, as bits. A
                // common bit means both ends lie on the same side, so the segment runs along the
                // border. Recolouring it, on the copy only, makes the split below leave it out.
                if (percorso.tileFuga.LatiAttraversati(p1, TOLLERANZA_GEOMETRICA) &
                    percorso.tileFuga.LatiAttraversati(p2, TOLLERANZA_GEOMETRICA))
                    e->ImpostaColore(static_cast<COLORREF>(d.ColorePiastrella));
            }
            PartiNonDelColore(*copia, static_cast<COLORREF>(d.ColorePiastrella), partiIsole);
            // The chains are new profiles, so the recoloured copy is no longer needed. In the
            // other branch the copy itself goes into the list and must stay alive.
            EliminaProfiloPiastrella(copia);
        } else {
            partiIsole.push_back(copia);
        }
    }
    // Placed in front so that the stable sort further on keeps closed islands ahead of the piece's
    // closed outlines. Open parts are ordered by distance instead.
    lista.insert(lista.begin(), partiIsole.begin(), partiIsole.end());

    // Joint strips.
    if (piastrelle && d.FugaPiastrella > t) {
        // This comes after the islands are added, so their parts are tested too. A rejected cut is
        // deleted here because it leaves the list that owns it.
        std::vector<CProfilo*> tenuti;
        for (CProfilo* q : lista) {
            if (StrisciaDiFuga(d, *q, r)) EliminaProfiloPiastrella(q);
            else tenuti.push_back(q);
        }
        lista.swap(tenuti);
    }

    for (CProfilo* q : lista) {
        // A full circle as two arcs.
        if (CerchioIntero(*q)) {
            // The pointer is kept because RemoveAll takes the circle out of the profile without
            // deleting it. If the split does not give exactly two arcs, those made are freed and
            // the circle stays whole.
            CEnte* cerchio = q->GetAt(0);
            CArrayEnti archi;
            if (cerchio->DividiInParti(archi, 2, 0) && archi.GetSize() == 2) {
                q->RemoveAll();
                delete cerchio;
                for (INT_PTR i = 0; i < archi.GetSize(); ++i) q->Add(archi[i]);
                q->Ricalcola(t);
            } else {
                for (INT_PTR i = 0; i < archi.GetSize(); ++i) delete archi[i];
            }
        }
        // Each cut starts at its end nearer the origin.
        CPuntoXYZ inizio, fine;
        // Equal distances change nothing, so a closed cut, whose ends coincide, keeps its
        // direction.
        if (q->PuntoIniziale(inizio) && q->PuntoFinale(fine) && DistanzaDallOrigine(inizio) > DistanzaDallOrigine(fine)) {
            q->Inverti(false);
            q->Ricalcola(t);
        }
    }

    // Closed first; open ones with the start farthest from the origin first.
    auto primaDi = [](CProfilo* a, CProfilo* b) {
        if (a->Chiuso != b->Chiuso) return a->Chiuso;
        if (a->Chiuso) return false;
        CPuntoXYZ pa, pb;
        a->PuntoIniziale(pa);
        b->PuntoIniziale(pb);
        return DistanzaDallOrigine(pa) > DistanzaDallOrigine(pb);
    };
    std::stable_sort(lista.begin(), lista.end(), primaDi);

    // Long open cuts: both halves cut from their outer ends towards the middle.
    if (piastrelle && d.ProfiliPiastrella > t) {
        // Done after the sort so that the two halves stay next to each other. With a limit of 600,
        // a cut of 900 becomes two of 450, the second reversed to run inwards from its far end.
        for (size_t i = 0; i < lista.size(); ++i) {
            CProfilo* q = lista[i];
            if (q->Chiuso || q->Perimetro <= d.ProfiliPiastrella) continue;
            CProfilo *prima = nullptr, *seconda = nullptr;
            int indice = 0;
            double frazione = 0;
            q->DividiAdAscissa(q->Perimetro / 2, &prima, &seconda, &indice, &frazione, 0);
            // A split that gives only one half is dropped and the cut stays whole.
            if (!prima || !seconda) {
                EliminaProfiloPiastrella(prima);
                EliminaProfiloPiastrella(seconda);
                continue;
            }
            prima->Ricalcola(t);
            seconda->Inverti(false);
            seconda->Ricalcola(t);
            EliminaProfiloPiastrella(q);
            lista[i] = prima;
            lista.insert(lista.begin() + static_cast<std::ptrdiff_t>(i) + 1, seconda);
            // Steps over the second half. Halves are not split again, even when still longer than
            // the limit: with a limit of 300, a cut of 1000 ends as two of 500.
            ++i;
        }
    }
}

// The return value is false once a write has failed. A path without cuts writes nothing and just
// reports the file's state. Material, label of the copies and their number come from the original
// piece, the icon number from the placed copy.
bool ScriviRecordPercorsoPiastrella(CScrittoreTesto& file, CProfilo& pezzo, const PercorsoPiastrella& percorso,
                                    const CString* valoriColore)
{
    const std::vector<CProfilo*>& lista = percorso.profili;
    if (lista.empty()) return !file.Fallito();
    if (!pezzo.TestoAggiuntivo.IsEmpty())
        file.Scrivi("55,MATERIALE,%s\n", CampoCLF(NomeMaterialePiastrella(pezzo.TestoAggiuntivo)).GetString());
    const int icona = percorso.copia ? percorso.copia->NumeroProfilo : pezzo.NumeroProfilo;
    // A copy count of zero or less still means one piece to cut.
    const int copie = pezzo.NumeroCopie > 0 ? pezzo.NumeroCopie : 1;
    const size_t n = lista.size();
    for (int k = 0; k < copie; ++k) {
        for (size_t j = 0; j < n; ++j) {
            CProfilo* q = lista[j];
            CString etichetta;
            etichetta.Format("%s (%i)", q->NomeProfilo.GetString(), q->NumeroProfilo);
            // Bit 1 marks the first cut of a copy and bit 2 the last. Three cuts give 1, 0, 2, and
            // a single cut gives 3. The marks start again for each copy.
            const int posizione = (j == 0 ? 1 : 0) | (j + 1 == n ? 2 : 0);
            if (q->ScriviLavorazione(&file, etichetta, icona, posizione, valoriColore, true) < 0) return false;
        }
    }
    return !file.Fallito();
}

void OrdinaPezziPiastrelle(std::vector<CProfilo*>& pezzi)
{
    // By material name part, bytewise; within one name the closed pieces by mark number in the
    // places closed pieces held (open ones stay where they are).
    std::stable_sort(pezzi.begin(), pezzi.end(), [](CProfilo* a, CProfilo* b) {
        return std::strcmp(NomeMaterialePiastrella(a->TestoAggiuntivo).GetString(),
                           NomeMaterialePiastrella(b->TestoAggiuntivo).GetString()) < 0;
    });
    // The sort has made equal names adjacent, so each run from inizio up to fine holds one
    // material.
    size_t inizio = 0;
    while (inizio < pezzi.size()) {
        const CString nome = NomeMaterialePiastrella(pezzi[inizio]->TestoAggiuntivo);
        size_t fine = inizio + 1;
        while (fine < pezzi.size() && NomeMaterialePiastrella(pezzi[fine]->TestoAggiuntivo) == nome) ++fine;
        std::vector<size_t> posti;
        std::vector<CProfilo*> chiusi;
        for (size_t i = inizio; i < fine; ++i)
            if (pezzi[i]->Chiuso) {
                posti.push_back(i);
                chiusi.push_back(pezzi[i]);
            }
        std::stable_sort(chiusi.begin(), chiusi.end(),
                         [](CProfilo* a, CProfilo* b) { return a->NumeroProfilo < b->NumeroProfilo; });
        // Closed pieces return to the closed places in ascending order. A run of closed 7, open 5,
        // closed 3 becomes closed 3, open 5, closed 7.
        for (size_t i = 0; i < posti.size(); ++i) pezzi[posti[i]] = chiusi[i];
        inizio = fine;
    }
}

// True means the program was written and closed. Cancelling returns false without a message, while
// an empty choice or a failed write tells the user first. Recalculating the pieces changes the
// document's own profiles, not copies.
bool ScriviCLFIntarsio(CVantrelDoc& doc, const std::vector<CProfilo*>& pezzi, const std::vector<CProfilo*>& isole,
                       const char* cartella, const VistaProgrammaPiastrelle* vista)
{
    CDatiIntarsio& d = doc.datiIntarsio;
    const bool piastrelle = (d.Parametri & INTARSIO_PIASTRELLE) != 0;
    std::vector<CProfilo*> lista;
    // Outside tile mode nothing is accepted, so the call ends with the message below. A piece
    // passed twice is written once, since its copies are counted by NumeroCopie.
    for (CProfilo* p : pezzi)
        if (p && piastrelle && PezzoPiastrella(d, *p) && std::find(lista.begin(), lista.end(), p) == lista.end())
            lista.push_back(p);
    if (lista.empty()) {
        AfxMessageBox(TraduciTesto("Nessun profilo selezionato!"), MB_OK | MB_ICONINFORMATION);
        return false;
    }
    OrdinaPezziPiastrelle(lista);

    const CString percorso = CString(cartella && *cartella ? CartellaConSeparatoreUscita(cartella) : LeggiPercorsoCLF()) +
                             NOME_PROGRAMMA_PIASTRELLE;
    // The folder is prepared and the earlier program deleted before the new one is opened, so
    // cancelling later does not bring the earlier one back.
    PreparaCartella(CartellaDiPercorso(percorso));
    ::DeleteFile(percorso);
    CScrittoreTesto file;
    if (!file.Apri(percorso)) {
        MostraScritturaImpossibile(percorso, MB_ICONSTOP, false);
        return false;
    }
    // Every callback is optional. The count includes whole tiles, which are shown but not cut.
    if (vista && vista->inizia) vista->inizia(static_cast<int>(lista.size()));

    const CQuadrotto ingombro = doc.IngombroTotale(false);
    file.Scrivi("15,PROGRAM,%s,%.15g,%.15g,1,1,INTARSIO,%.15g,%.15g,0\n", CampoCLF(d.NomeProgetto).GetString(),
                ingombro.Larghezza(), ingombro.Altezza(), ingombro.Larghezza(), ingombro.Altezza());
    file.Scrivi("16,THICKNESS,%f,MACCHINA,MATERIALE,0\n", doc.spessoreMateriale);
    file.Scrivi("14,KERF,0\n");
    file.Scrivi("8,FEED,1000\n");

    // The two outcomes are kept apart because cancelling discards the file quietly and a failure
    // shows a message.
    bool abbandono = false, fallito = false;
    DimenticaEscUscita();
    for (size_t k = 0; k < lista.size() && !abbandono && !fallito; ++k) {
        CProfilo& pezzo = *lista[k];
        // Asked before each piece is begun, so cancelling never falls between the cuts of one
        // piece.
        if (!ElaboraMessaggiUscita() || ChiediAbbandonoUscita()) {
            abbandono = true;
            break;
        }
        CString etichetta;
        etichetta.Format("%s (%i)", pezzo.NomeProfilo.GetString(), pezzo.NumeroProfilo);
        if (vista && vista->pezzo) vista->pezzo(static_cast<int>(k), etichetta, pezzo);
        // The whole-tile test reads the extents, so they must be brought up to date first.
        pezzo.Ricalcola(d.Tolleranza > 0 ? d.Tolleranza : TOLLERANZA_GEOMETRICA);
        if (PiastrellaIntera(d, pezzo)) continue;
        // The path lives for one turn of the loop and frees its clones on every way out, so mostra
        // must not keep pointers to it.
        PercorsoPiastrella p;
        CostruisciPercorsoPiastrella(d, pezzo, isole, p);
        if (p.profili.empty()) continue;
        if (vista && vista->mostra && !vista->mostra(pezzo, p)) {
            abbandono = true;
            break;
        }
        fallito = !ScriviRecordPercorsoPiastrella(file, pezzo, p, doc.testiDocumento);
    }
    // Reached after finishing, cancelling or failing alike, so each inizia is matched by a chiudi.
    if (vista && vista->chiudi) vista->chiudi();
    if (abbandono) {
        file.Annulla();
        return false;
    }
    file.Scrivi("11,RWD");
    // The result of closing counts as well, since buffered text may fail to reach the disk only
    // then.
    if (fallito || !file.Chiudi()) {
        MostraScritturaImpossibile(percorso, MB_ICONSTOP, false);
        return false;
    }
    return true;
}

// ---- Preview ----

namespace {

// The contours hatched over the piece: the caller keeps them.
void CampituraAnteprimaPiastrella(CDC& dc, const CScala& vista, CProfilo* base, const std::vector<CProfilo*>& chiusi,
                                  bool grigio, COLORREF pieno, double angolo, double passo)
{
    if (!base) return;
    CCampitura campitura;
    campitura.contorni.Add(base);
    for (CProfilo* q : chiusi) campitura.contorni.Add(q);
    CStileCampitura& stile = campitura.stileCampitura;
    if (grigio) {
        stile.tipoCampitura = CAMPITURA_LINEE;
        stile.colore1 = RGB(192, 192, 192);
        stile.angolo1 = angolo;
        // A spacing of zero, as when no tile size is set, is replaced by 1 so the lines always
        // have a distance between them.
        stile.distanza1 = passo > 0 ? passo : 1;
        campitura.ImpostaColore(RGB(192, 192, 192));
    } else {
        stile.tipoCampitura = CAMPITURA_PIENA;
        stile.colore1 = pieno;
        campitura.ImpostaColore(pieno);
    }
    campitura.Calcola();
    campitura.Ricalcola();
    campitura.Disegna(&dc, vista);
    // The contours are only borrowed. They are taken out before the hatch is destroyed, so it
    // cannot release profiles that the path owns.
    campitura.contorni.RemoveAll();
}

void RettangoloAnteprimaPiastrella(CDC& dc, const CScala& vista, const CQuadrotto& q)
{
    int x1, y1, x2, y2;
    vista.MondoASchermoIntero(q.xmin, q.ymin, &x1, &y1);
    vista.MondoASchermoIntero(q.xmax, q.ymax, &x2, &y2);
    dc.MoveTo(x1, y1);
    dc.LineTo(x2, y1);
    dc.LineTo(x2, y2);
    dc.LineTo(x1, y2);
    // LineTo leaves out its end pixel, but returning to the first corner closes the frame because
    // that pixel is already drawn.
    dc.LineTo(x1, y1);
}

void EtichettaAnteprimaPiastrella(CDC& dc, const CScala& vista, const CProfilo& p, CFont* font, const CString& testo,
                                  int altezza)
{
    if (!font || testo.IsEmpty()) return;
    CFont* prima = dc.SelectObject(font);
    const UINT allineamento = dc.SetTextAlign(TA_CENTER | TA_TOP);
    const int sfondo = dc.SetBkMode(TRANSPARENT);
    int x, y;
    vista.MondoASchermoIntero(p.PuntoRiferimento.x, p.PuntoRiferimento.y, &x, &y);
    // The text is aligned by its top, so raising it by half its height centres it on the reference
    // point.
    dc.TextOut(x, y - altezza / 2, testo);
    dc.SetBkMode(sfondo);
    dc.SetTextAlign(allineamento);
    dc.SelectObject(prima);
}

} // namespace

void EtichetteAnteprimaPiastrella(const CString& etichette, int marca, int marcaPartner, CString& prima, CString& seconda)
{
    // For "AB)\nCD)" with marks 5 and 8, the first label is the text before the first bracket plus
    // its mark, "AB5". Without a bracket the whole text is used, and the second label is the bare
    // partner mark.
    const int chiusa = etichette.Find(')');
    prima.Format("%s%i", (chiusa >= 0 ? etichette.Left(chiusa) : etichette).GetString(), marca);
    CString riga = etichette;
    riga.Replace('\n', ' ');
    const int seconda1 = chiusa >= 0 ? riga.Find(')', chiusa + 1) : -1;
    // Takes the two characters before the second bracket. In "AB) CD)" that bracket is at 6, so
    // "CD" gives "CD8". For "A) B)" the two are " B", and trimming leaves "B". Longer names keep
    // their last two characters.
    CString lettere = seconda1 >= 2 ? riga.Mid(seconda1 - 2, 2) : (seconda1 > 0 ? riga.Left(seconda1) : CString());
    lettere.TrimLeft();
    seconda.Format("%s%i", lettere.GetString(), marcaPartner);
}

// Later layers cover earlier ones: background, origin cross, tile frames, piece, then partner.
// vista is set here to fit the tile into rect and stays so for the caller.
void DisegnaAnteprimaPiastrella(CDC& dc, const CDatiIntarsio& d, const PercorsoPiastrella& percorso, const RECT& rect,
                                CScala& vista, bool grigio, bool simula, CFont* font, const CString& etichette,
                                int altezza)
{
    const bool piastrelle = (d.Parametri & INTARSIO_PIASTRELLE) != 0;
    CRect r(rect);
    r.DeflateRect(2, 2);
    dc.SaveDC();
    dc.IntersectClipRect(&r);
    if (simula && !grigio) dc.FillSolidRect(&r, RGB(0, 0, 0));
    vista.ImpostaEstensione(percorso.tile);
    vista.ImpostaFinestra(r, TRUE);
    vista.CalcolaMarcatore(r);
    if (simula) {
        int x, y;
        // World zero is the tile's anchored corner, so the cross shows where the program starts
        // from. The extra pixel makes up for the one LineTo leaves out.
        vista.MondoASchermoIntero(0, 0, &x, &y);
        const int m = std::max(vista.Marcatore(), 2);
        CPen bianca(PS_SOLID, 1, RGB(255, 255, 255));
        CPen* prima = dc.SelectObject(&bianca);
        dc.MoveTo(x - m, y);
        dc.LineTo(x + m + 1, y);
        dc.MoveTo(x, y - m);
        dc.LineTo(x, y + m + 1);
        // The earlier pen goes back before bianca is destroyed, since GDI cannot delete an object
        // still selected. The other pens here follow the same rule.
        dc.SelectObject(prima);
    }
    const int sfondo = dc.SetBkMode(TRANSPARENT);
    if (piastrelle) {
        const COLORREF colore = grigio ? RGB(128, 128, 128) : static_cast<COLORREF>(d.ColorePiastrella);
        CPen piena(PS_SOLID, 1, colore);
        CPen* prima = dc.SelectObject(&piena);
        RettangoloAnteprimaPiastrella(dc, vista, percorso.tileFuga);
        if (d.BiselloPiastrella > d.Tolleranza) {
            CPen tratteggio;
            tratteggio.Attach(CreaPennaStile(2, std::max(vista.Marcatore(), 1), colore));
            dc.SelectObject(&tratteggio);
            RettangoloAnteprimaPiastrella(dc, vista, percorso.tileBisello);
            // The dashed pen ends with this block, so the solid one must be selected again first.
            dc.SelectObject(&piena);
        }
        dc.SelectObject(prima);
    } else {
        CPen penna(PS_SOLID, 1, grigio ? RGB(192, 192, 192) : RGB(255, 255, 255));
        CPen* prima = dc.SelectObject(&penna);
        RettangoloAnteprimaPiastrella(dc, vista, percorso.tile);
        dc.SelectObject(prima);
    }
    // Open cuts enclose no area, so they are kept out of the hatch contours.
    std::vector<CProfilo*> chiusi;
    for (CProfilo* q : percorso.profili)
        if (q->Chiuso) chiusi.push_back(q);
    // A 300 x 200 tile gives 200 / 30, about 6.7 between lines.
    const double passo = std::min(d.PiastrellaX, d.PiastrellaY) / 30;
    CampituraAnteprimaPiastrella(dc, vista, percorso.copia, chiusi, grigio, RGB(96, 96, 96), 45, passo);
    CString etichetta1, etichetta2;
    if (percorso.copia)
        EtichetteAnteprimaPiastrella(etichette, percorso.copia->NumeroProfilo,
                                     percorso.partner ? percorso.partner->NumeroProfilo : 0, etichetta1, etichetta2);
    const int spessore = 2 * std::max(vista.Marcatore(), 1);
    // Outlines and labels are drawn only for a pair outside simulation, to tell the two pieces
    // apart. A single piece gets its hatch alone.
    if (!simula && percorso.partner && percorso.copia) {
        percorso.copia->DisegnaColoreSpessore(&dc, vista, RGB(0, 0, 0), spessore);
        EtichettaAnteprimaPiastrella(dc, vista, *percorso.copia, font, etichetta1, altezza);
    }
    if (percorso.partner) {
        // The partner is hatched at the opposite slope, or in a lighter grey when filled, so that
        // it stands out from the piece.
        CampituraAnteprimaPiastrella(dc, vista, percorso.partner, chiusi, grigio, RGB(128, 128, 128), -45, passo);
        if (!simula) {
            percorso.partner->DisegnaColoreSpessore(&dc, vista, RGB(0, 0, 0), spessore);
            EtichettaAnteprimaPiastrella(dc, vista, *percorso.partner, font, etichetta2, altezza);
        }
    }
    dc.SetBkMode(sfondo);
    // Undoes the SaveDC above, which also lifts the clipping to rect.
    dc.RestoreDC(-1);
}
