// The ISO part programs of the inlay pieces.
#include "inlay/output/ProgrammiISO.h"

#include <cmath>
#include <memory>

#include "blocks/ElencoBlocchiRegole.h"
#include "entities/CEnte.h"
#include "entities/CSegmento.h"
#include "geometry/FormatoNumeri.h"
#include "geometry/RegoleNumeriche.h"
#include "geometry/Trasformazione.h"
#include "integration/ServiziParametri.h"
#include "integration/Traduzione.h"
#include "inlay/output/UsciteIntarsio.h"
#include "platform/core/FileSystem.h"
#include "platform/core/Hooks.h"
#include "platform/core/ScrittoreTesto.h"
#include "profiles/CProfilo.h"

namespace {

// Radians in one degree, for the lead angle kept in degrees: 90 becomes 1.5708, as cos and sin
// take radians.
constexpr double GRADI_ISO = 0.017453292519943295;
constexpr double PI_ISO = 3.14159265358979323846;

CString NumeroISO(double v) { return FormattaNumero(v, true); }

// A statement of motion along the element to its end: segment G1, counter-clockwise arc G3,
// otherwise G2, the centre absolute; a full circle ends where it starts.
void MotoElementoISO(CString& testo, CEnte* e, double dx, double dy, double f, const char* spazio)
{
    // The sign of raggio carries the turn and its absolute value the size. A circle with centre
    // (50,30) and raggio -20 therefore ends at (70,30) and is written as G2. The element must not
    // be null.
    const GeometriaEnte& g = e->geometria;
    CPuntoXYZ fine;
    if (e->Tipo() == ENTE_CERCHIO) fine = CPuntoXYZ(g.xc + std::fabs(g.raggio), g.yc, 0);
    else e->PuntoFinale(fine);
    CString riga;
    if (e->Tipo() == ENTE_SEGMENTO) {
        riga.Format("G1%sX%s%sY%s%sF%s\n", spazio, NumeroISO(fine.x + dx).GetString(), spazio,
                    NumeroISO(fine.y + dy).GetString(), spazio, NumeroISO(f).GetString());
    } else {
        // The centre gets the same dx, dy shift as the end point; shifting only one of them would
        // change the arc's radius on the machine.
        riga.Format("%s%sX%s%sY%s%sI%s%sJ%s%sF%s\n", g.raggio > 0 ? "G3" : "G2", spazio,
                    NumeroISO(fine.x + dx).GetString(), spazio, NumeroISO(fine.y + dy).GetString(), spazio,
                    NumeroISO(g.xc + dx).GetString(), spazio, NumeroISO(g.yc + dy).GetString(), spazio,
                    NumeroISO(f).GetString());
    }
    testo += riga;
}

// A lead segment from a to b at the height z, with the attributes of the element and white.
CEnte* SegmentoAttaccoISO(const CPuntoXYZ& a, const CPuntoXYZ& b, double z, CEnte* modello)
{
    // The caller receives a new segment and puts it in the offset profile, whose clean-up deletes
    // it along with the other members.
    auto* s = new CSegmento(a.x, a.y, z, b.x, b.y, z);
    s->CopiaAttributi(modello);
    s->ImpostaColore(RGB(255, 255, 255));
    return s;
}

// The cut handed to the preview; once it answers false (abandoned) no further cut is shown.
void MostraTaglioISO(const TaglioISO* mostra, CProfilo& taglio)
{
    // The flag has to outlive this call: it is set in the caller's own object through the const
    // pointer, and ScriviISOIntarsio reads it once the text is finished. A null pointer or an
    // empty function shows nothing and abandons nothing.
    if (mostra && *mostra && !mostra->abbandonato) {
        if (!(*mostra)(taglio)) const_cast<TaglioISO*>(mostra)->abbandonato = true;
    }
}

// Works on a clone of the run's last member, moved sideways by the cutter's radius, brought to the
// working length, lengthened for the approach and then reversed. On a straight member 100 long
// with fresLunghezzaLavoro 40, fresD 10 and fresDistanzaAttacco 3, end 1 changes by -60 and end 2
// by +8, which leaves 48 to travel.
void PassataFresaISO(const CDatiIntarsio& d, CProfilo& corsa, CString& testo, const TaglioISO* mostra)
{
    CEnte* m = corsa.UltimoEnte();
    if (!m) return;
    std::unique_ptr<CEnte> c(m->Clona());
    if (!c) return;
    const double r = d.fresD / 2;
    // An element that can't be offset gets no milling pass. Nothing has been added to the text
    // yet, so the program stays complete without it.
    if (!c->geometria.Modifica([&](auto& el) { return OffsetElemento(&el, r); })) return;
    c->Ricalcola();
    const double lunghezzaM = m->geometria.lunghezza;
    if (std::fabs(d.fresLunghezzaLavoro - lunghezzaM) > 1e-12) c->Allunga(d.fresLunghezzaLavoro - lunghezzaM, 1);
    c->Allunga(r + d.fresDistanzaAttacco, 2);
    c->Inverti();
    CPuntoXYZ s;
    c->PuntoIniziale(s);
    CString righe;
    // The tool rises to the safe height before it crosses the piece, and goes down only once it
    // stands over the start. M47 here and M48 after the motion enclose the pass, and the fresDX,
    // fresDY and fresDZ shifts apply to this pass alone.
    righe.Format("G0Z%s\nG0X%sY%s\nM47\nG0Z%s\n", NumeroISO(d.zSicurezza).GetString(),
                 NumeroISO(s.x + d.fresDX).GetString(), NumeroISO(s.y + d.fresDY).GetString(),
                 NumeroISO(d.fresDZ + d.fresZLavoro).GetString());
    testo += righe;
    // The milled element runs back along the run: its own turn, not the member's.
    MotoElementoISO(testo, c.get(), d.fresDX, d.fresDY, d.fresAvanzamento, " ");
    testo += "M48\n";
    // This profile only borrows the clone, which stays owned by c; that is why it is emptied after
    // the preview instead of deleting its members.
    CProfilo taglio;
    taglio.Add(c.get());
    // The preview draws the tool's width from the height.
    taglio.ImpostaZ(r);
    taglio.Ricalcola(d.Tolleranza > 0 ? d.Tolleranza : TOLLERANZA_GEOMETRICA);
    MostraTaglioISO(mostra, taglio);
    taglio.RemoveAll();
}

// Offsets the run by the tool's radius, adds the lead-in and lead-out as ordinary segments, then
// writes the whole chain in order. The preview gets the same chain the program cuts.
void PassataContornoISO(const CDatiIntarsio& d, CProfilo& corsa, CString& testo, const TaglioISO* mostra)
{
    // The first member decides for the whole run, because CorseTaglioISO starts a new run wherever
    // the tool changes. Tool k uses entry k - 1 of the dt, zt, st and ft tables.
    const int k = UtensileMembroISO(corsa.PrimoEnte());
    if (k < 1) return;
    const double r = d.dt[k - 1] / 2;
    CProfilo* p = corsa.Offset(r, 0, false, false, false);
    if (!p) return;
    // Unlike a run, the offset profile has members of its own, so they are deleted before the
    // profile on every way out.
    std::unique_ptr<CProfilo, void (*)(CProfilo*)> proprieta(p, [](CProfilo* x) {
        x->EliminaEnti();
        delete x;
    });
    if (p->GetSize() == 0 || !p->PrimoEnte()) return;
    CPuntoXYZ s;
    p->PuntoIniziale(s);
    // Verso gives the lead angle its sign, which puts both leads on the other side of the path
    // when the contour turns the other way.
    const double attacco = d.angoloAttacco * GRADI_ISO * corsa.Verso;
    if (d.distanzaEntrata > TOLLERANZA_GEOMETRICA) {
        CEnte* primo = p->PrimoEnte();
        double a = 0;
        primo->AngoloTangente(0, a);
        // The lead-in starts behind the contour's first point. With a tangent of 0, an angle of 90
        // degrees, Verso 1 and distance 5, a is 180 - 90 = 90 degrees, so the cut starts at s +
        // (0,5).
        a += PI_ISO - attacco;
        const CPuntoXYZ da(s.x + d.distanzaEntrata * std::cos(a), s.y + d.distanzaEntrata * std::sin(a), 0);
        p->InsertAt(0, SegmentoAttaccoISO(da, s, r, primo));
        // The rapid move must reach the start of the lead, no longer the start of the contour.
        s = da;
    }
    if (d.distanzaUscita > TOLLERANZA_GEOMETRICA) {
        CEnte* ultimo = p->UltimoEnte();
        CPuntoXYZ e;
        ultimo->PuntoFinale(e);
        if (ultimo->Tipo() == ENTE_CERCHIO) e = CPuntoXYZ(ultimo->geometria.xc + std::fabs(ultimo->geometria.raggio),
                                                          ultimo->geometria.yc, 0);
        // The tangent where the contour ends: after an arc the one at its start would turn inwards.
        double a = 0;
        ultimo->AngoloTangente(1, a);
        // The same figures give the lead-out a direction of 0 + 90 degrees, so it ends at e +
        // (0,5), on the same side as the lead-in.
        a += attacco;
        const CPuntoXYZ a2(e.x + d.distanzaUscita * std::cos(a), e.y + d.distanzaUscita * std::sin(a), 0);
        p->Add(SegmentoAttaccoISO(e, a2, r, ultimo));
    }
    CString righe;
    righe.Format("G0Z%s\nG0X%sY%s\nG0Z%s\nS%s\n", NumeroISO(d.zSicurezza).GetString(), NumeroISO(s.x).GetString(),
                 NumeroISO(s.y).GetString(), NumeroISO(d.zt[k - 1] - d.zLavoro).GetString(),
                 NumeroISO(d.st[k - 1]).GetString());
    testo += righe;
    for (INT_PTR i = 0; i < p->GetSize(); ++i)
        if (CEnte* e = p->GetAt(i)) MotoElementoISO(testo, e, 0, 0, d.ft[k - 1], "");
    // Done after the text is written, since it only serves the preview; the motions carry no
    // height.
    p->ImpostaZ(r);
    p->Ricalcola(d.Tolleranza > 0 ? d.Tolleranza : TOLLERANZA_GEOMETRICA);
    MostraTaglioISO(mostra, *p);
}

void EliminaCorseISO(std::vector<CProfilo*>& corse)
{
    for (CProfilo* c : corse) delete c; // the members are the piece's
    corse.clear();
}

} // namespace

int UtensileMembroISO(CEnte* membro)
{
    if (!membro || membro->Stile() != 0) return 0;
    switch (IndiceColore16(membro->Colore())) {
    case 10: return 1;
    case 9: return 2;
    case 12: return 3;
    default: return 0;
    }
}

std::vector<CProfilo*> CorseTaglioISO(CProfilo& profilo, double tolleranza)
{
    std::vector<CProfilo*> corse;
    const INT_PTR n = profilo.GetSize();
    if (n == 0) return corse;
    // Compares the raw colour and style, not the tool, so a change between two members that aren't
    // cut also counts as a boundary.
    auto diverso = [&](INT_PTR a, INT_PTR b) {
        CEnte* x = profilo[a];
        CEnte* y = profilo[b];
        if (!x || !y) return x != y;
        return x->Colore() != y->Colore() || x->Stile() != y->Stile();
    };
    // Starting at a boundary keeps a run that crosses the profile's first member in one piece.
    // With tools 1, 1, 0, 1 the first change follows member 1, the walk goes 2, 3, 0, 1 and gives
    // one run of three members. An outline without changes starts at member 0.
    INT_PTR inizio = 0;
    for (INT_PTR j = 0; j < n; ++j)
        if (diverso(j, (j + 1) % n)) {
            inizio = (j + 1) % n;
            break;
        }
    CProfilo* corrente = nullptr;
    int precedente = 0;
    for (INT_PTR i = 0; i < n; ++i) {
        CEnte* e = profilo[(inizio + i) % n];
        const int utensile = UtensileMembroISO(e);
        // A member without a tool sets precedente to 0, so the next cut member opens a new run
        // even with the same tool as before. Two colours that lead to one tool stay in the same
        // run.
        if (utensile != precedente && utensile != 0) {
            corrente = new CProfilo;
            corse.push_back(corrente);
        }
        if (utensile != 0) corrente->Add(e);
        else corrente = nullptr;
        precedente = utensile;
    }
    // TestoProgrammaISO reads Perimetro and PassataContornoISO reads Verso, so both must be worked
    // out from the run's own members.
    for (CProfilo* c : corse) c->Ricalcola(tolleranza);
    return corse;
}

CString NomeFileISO(int marca)
{
    CString nome;
    // Mark 42 gives "00000042.iso".
    nome.Format("%08i.iso", marca);
    return nome;
}

CString CartellaProgrammiISO(const CDatiIntarsio& d, const char* cartellaCommesse)
{
    // A null or empty folder falls back to the "Commesse" folder.
    const CString base = CartellaConSeparatoreUscita(
        cartellaCommesse && *cartellaCommesse ? CString(cartellaCommesse) : PercorsoCartella("Commesse", true));
    return base + NomeFileSicuro(d.NomeProgetto) + "/";
}

CString TestoProgrammaISO(const CDatiIntarsio& d, CProfilo& q, const TaglioISO* mostra)
{
    const double t = d.Tolleranza > 0 ? d.Tolleranza : TOLLERANZA_GEOMETRICA;
    std::vector<CProfilo*> corse = CorseTaglioISO(q, t);
    // Without runs there is nothing to free, and the caller takes the empty text as "write no
    // file".
    if (corse.empty()) return CString();
    // A unique piece (-1) or a counted one (0) is still one piece on the machine.
    const int quantita = q.NumeroCopie > 0 ? q.NumeroCopie : 1;
    CString etichetta;
    etichetta.Format("%s (%i)", q.NomeProfilo.GetString(), q.NumeroProfilo);
    CString testo;
    // Three copies of "Stella" with mark 7 give "%1 Stella (7) 3 Pezzi" when the word isn't
    // translated, then "M94 VN42=3".
    testo.Format("%%1 %s %i %s\nM94 VN42=%i\n", etichetta.GetString(), quantita, TraduciTesto("Pezzi").GetString(),
                 quantita);
    // Milling needs both a cutter diameter and a working length. All runs are milled first and
    // their contours cut after M45; runs with a perimeter of 1 or less are left out of both
    // rounds.
    if (std::fabs(d.fresD) > TOLLERANZA_GEOMETRICA && d.fresLunghezzaLavoro > TOLLERANZA_GEOMETRICA)
        for (CProfilo* c : corse)
            if (c->Perimetro > 1) PassataFresaISO(d, *c, testo, mostra);
    testo += "M45\n";
    for (CProfilo* c : corse)
        if (c->Perimetro > 1) PassataContornoISO(d, *c, testo, mostra);
    CString fine;
    fine.Format("G0Z%.3f\nM46\nM03\nM02\n", d.zSicurezza);
    testo += fine;
    EliminaCorseISO(corse);
    return testo;
}

EsitoProgrammiISO ScriviISOIntarsio(const CDatiIntarsio& d, const std::vector<CProfilo*>& pezzi,
                                    const char* cartellaCommesse, const VistaProgrammiISO* vista)
{
    EsitoProgrammiISO esito;
    esito.presi = static_cast<int>(pezzi.size());
    // An empty list returns before the folder is prepared and before inizia, so chiudi isn't
    // called either.
    if (pezzi.empty()) return esito;
    const double t = d.Tolleranza > 0 ? d.Tolleranza : TOLLERANZA_GEOMETRICA;
    const CString cartella = CartellaProgrammiISO(d, cartellaCommesse);
    PreparaCartella(cartella);
    if (vista && vista->inizia) vista->inizia(esito.presi);
    DimenticaEscUscita();
    for (size_t k = 0; k < pezzi.size(); ++k) {
        if (!ElaboraMessaggiUscita() || ChiediAbbandonoUscita()) {
            esito.abbandonato = true;
            break;
        }
        CProfilo* pezzo = pezzi[k];
        if (!pezzo) continue;
        // Everything below works on this turned copy, so the piece on the bench keeps its
        // position. A piece that can't be aligned is skipped without counting as a failure.
        std::unique_ptr<CProfilo, void (*)(CProfilo*)> q(pezzo->AllineaLatoLungo(nullptr), [](CProfilo* x) {
            if (!x) return;
            x->EliminaEnti();
            delete x;
        });
        if (!q) continue;
        q->CopiaCampi(*pezzo);
        q->Ricalcola(t);
        // Moves the lower-left corner of the extents to (0,0). The extents must be recalculated
        // before, as they give the shift, and after, as they have moved.
        q->Trasforma(TraslazioneTrasformazione(q->Ingombro.xmin, q->Ingombro.ymin, 0, 0));
        q->Ricalcola(t);
        CString etichetta;
        etichetta.Format("%s (%i)", q->NomeProfilo.GetString(), q->NumeroProfilo);
        if (vista && vista->pezzo) vista->pezzo(static_cast<int>(k), etichetta, *q);
        // The file of an earlier run is deleted before the text is built, so a piece that no
        // longer has a cut leaves no old program behind.
        const CString percorso = cartella + NomeFileISO(q->NumeroProfilo);
        ::DeleteFile(percorso);
        // A new object for each piece starts with the flag down; TestoProgrammaISO raises it when
        // the window's function answers false.
        TaglioISO taglio;
        if (vista && vista->taglio) taglio = vista->taglio;
        const CString testo = TestoProgrammaISO(d, *q, &taglio);
        if (taglio.abbandonato) esito.abbandonato = true;
        if (testo.IsEmpty()) continue;
        CScrittoreTesto file;
        // Closing is checked too, since buffered text may reach the disk only then. The first
        // failure ends the whole output.
        if (!file.Apri(percorso) || !file.ScriviTesto(testo) || !file.Chiudi()) {
            MostraScritturaImpossibile(percorso, MB_ICONEXCLAMATION, true);
            esito.fallito = true;
            break;
        }
        ++esito.scritti;
        // Abandoned during a cut: this program is complete, no further piece.
        if (esito.abbandonato) break;
    }
    // Reached after a stop or a failure as well, so a window opened by inizia gets its closing
    // call.
    if (vista && vista->chiudi) vista->chiudi();
    return esito;
}
