// Stage 3 of the hide elaboration: the defect signs the operator drew on the hide, traced from
// "SLDifetti.bmp", each a block on the layer of its quality (closed ones hatched, straight
// strokes as slots).
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <tuple>
#include <cstdio>
#include <memory>
#include <vector>

#include "blocks/CBlocco.h"
#include "document/CVantrelDoc.h"
#include "entities/CSegmento.h"
#include "entities/EstremiEnte.h"
#include "geometry/IntersecaElementi.h"
#include "imaging/hide/ElaborazionePelle.h"
#include "imaging/raster/CTracciatore.h"
#include "platform/core/Hooks.h"
#include "profiles/CProfilo.h"

namespace {

constexpr double CHIUSURA_SEGNO_PELLE = 0.001;
// The values K takes: the trace file supplies it, LeggiSegniPelle and ChiudiSulBordoPelle may
// change it, and closed or open ends up in attribute -21. Slots get no such block.
constexpr int SEGNO_CHIUSO = -1, SEGNO_APERTO = -2, SEGNO_ASOLE = 0;

double LunghezzaMembriPelle(const CArrayEnti& membri)
{
    double l = 0;
    for (INT_PTR i = 0; i < membri.GetSize(); ++i) l += membri[i]->geometria.lunghezza;
    return l;
}

// A straight stroke covered by slots of width 6: each slot as long as the stretch whose inner
// points stay within 2 of the line between its ends.
void AsoleDaTrattoPelle(CVantrelDoc& doc, const std::vector<CPuntoXYZ>& p)
{
    // From point i the end j moves forward until an inner point strays more than 2 from the chord,
    // and the slot then ends one point earlier. With (0,0), (10,0), (20,0), (20,10) the chord to
    // the last point leaves (10,0) about 4.5 away, so the first slot ends at (20,0) and the second
    // runs from there to (20,10).
    size_t i = 0;
    while (i + 1 < p.size()) {
        size_t fine = i + 1;
        bool fatto = false;
        for (size_t j = i + 1; j < p.size() && !fatto; ++j) {
            bool deviazione = false;
            const double dx = p[j].x - p[i].x, dy = p[j].y - p[i].y, l = std::hypot(dx, dy);
            // The cross product divided by the chord length is the distance from the chord's line.
            // The l > 0 test skips the division when point j falls back on point i.
            for (size_t k = i + 1; k < j && !deviazione && l > 0; ++k)
                deviazione = std::fabs((p[k].x - p[i].x) * dy - (p[k].y - p[i].y) * dx) / l > 2;
            if (j + 1 == p.size() || deviazione) {
                fine = deviazione && j > i + 1 ? j - 1 : j;
                // When AsolaPelle makes no slot the search goes on with the next j, so a longer
                // stretch is tried from the same start.
                fatto = AsolaPelle(doc, p[i], p[fine], 6.0, 5);
            }
        }
        // fine is at least i + 1 here, which guarantees that the outer loop ends. Consecutive
        // slots share this point.
        i = fine;
    }
}

CPuntoXYZ MedioMembroPelle(CEnte* e)
{
    CPuntoXYZ p;
    e->PuntoMedio(p);
    return p;
}

double DistanzaPuntiPelle(const CPuntoXYZ& a, const CPuntoXYZ& b) { return std::hypot(a.x - b.x, a.y - b.y); }

// The point of a straight member nearest p, and its distance.
double VicinoSuMembroPelle(CEnte* e, const CPuntoXYZ& p, CPuntoXYZ& vicino)
{
    const GeometriaEnte& g = e->geometria;
    const double dx = g.x2 - g.x1, dy = g.y2 - g.y1, l2 = dx * dx + dy * dy;
    // t is the position of the foot of the perpendicular along the member, clamped to its ends.
    // For (0,0)-(10,0) and p at (14,3), t is 1.4, becomes 1, and the distance is 5 from (10,0). A
    // member of no length answers its start.
    double t = l2 > 0 ? ((p.x - g.x1) * dx + (p.y - g.y1) * dy) / l2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    vicino = CPuntoXYZ(g.x1 + t * dx, g.y1 + t * dy, 0);
    return DistanzaPuntiPelle(vicino, p);
}

// Where one end of a sign meets an outline. With trovato set, punto is a hit of the extension;
// with blocco set but trovato false it is merely the nearest outline point within reach; a null
// blocco means there is nothing to use.
struct EstremoSegnoPelle
{
    double migliore;
    CPuntoXYZ punto;
    CEnte* blocco = nullptr;
    int membro = -1;
    bool trovato = false;
};

// Steps of an open sign near the hide outline: both ends extended; where they reach one outline
// the sign is closed along it (the side of smaller area) or by a chord when the hits are adjacent.
void ChiudiSulBordoPelle(CVantrelDoc& doc, CBlocco& b, const std::vector<CEnte*>& contorni, int& Q, int& K)
{
    CArrayEnti& m = b.enti;
    const int u = static_cast<int>(m.GetSize()) - 1;
    if (u < 0) return;
    const double lunghezza = LunghezzaMembriPelle(m);
    // The reach is a percentage of the sign's length with a floor of 80: at 10 percent, a length
    // of 500 gives 50 and is raised to 80, while 2000 gives 200.
    double e = doc.TollCloseOnEdge * lunghezza / 100.0;
    if (e < 80) e = 80;
    const CPuntoXYZ A = MedioMembroPelle(m[u / 2]), O = PuntoInizialeDi(m[0]), P = PuntoFinaleDi(m[u]);
    // A sign of one member is extended along itself (not from the drawing's origin).
    CPuntoXYZ Fo = PuntoFinaleDi(m[0]), Fe = PuntoInizialeDi(m[u]);
    double cammino = 0;
    // The direction at the start is taken from a point at least 20 along the sign, so that one
    // tiny traced step does not decide it. With members 8 long, Fo is the end of the third, at 24.
    // The loop below does the same from the other end.
    for (int i = 0; cammino < 20 && i < u; ++i) {
        Fo = PuntoFinaleDi(m[i]);
        cammino += m[i]->geometria.lunghezza;
    }
    cammino = 0;
    for (int j = u; cammino < 20 && j > 0; --j) {
        Fe = PuntoInizialeDi(m[j]);
        cammino += m[j]->geometria.lunghezza;
    }
    // The distance e is measured from da, the inner point, and not from the sign's end: with e at
    // 80 and the inner point 24 back in a straight line, the extension goes 56 past the end.
    auto prolunga = [e](const CPuntoXYZ& da, const CPuntoXYZ& verso) {
        const double a = std::atan2(verso.y - da.y, verso.x - da.x);
        return CPuntoXYZ(da.x + e * std::cos(a), da.y + e * std::sin(a), 0);
    };
    CSegmento inizio(O, prolunga(Fo, O)), fine(P, prolunga(Fe, P));
    double xo = 0, yo = 0;
    const bool incrociate =
        inizio.Tipo() && fine.Tipo() &&
        IntersecaElementi(&xo, &yo, inizio.geometria, fine.geometria, 1, 0.0002) == INTERSEZIONE_TROVATA;
    const CPuntoXYZ X(xo, yo, 0);
    const double dOX = DistanzaPuntiPelle(O, X), dPX = DistanzaPuntiPelle(P, X);
    // The limit starts at e, so a nearest point counts only if it is closer than that.
    EstremoSegnoPelle s{e}, f{e};
    double dO = e, dA = e, dP = e;
    for (CEnte* c : contorni) {
        CArrayEnti& mc = *c->SottoEnti();
        for (INT_PTR k = 0; k < mc.GetSize(); ++k) {
            CEnte* membro = mc[k];
            if (membro->geometria.flag & FLAG_DECORO_PELLE) continue;
            for (auto [est, estensione, estremo] : {std::tuple{&s, &inizio, O}, std::tuple{&f, &fine, P}}) {
                double x = 0, y = 0;
                if (estensione->Tipo() &&
                    IntersecaElementi(&x, &y, estensione->geometria, membro->geometria, 1, 0.0002) == INTERSEZIONE_TROVATA) {
                    const CPuntoXYZ U(x, y, 0);
                    const double d = DistanzaPuntiPelle(estremo, U);
                    // The first real hit replaces a nearest-point candidate whatever the
                    // distances; after that only a closer hit wins.
                    if (d < est->migliore || !est->trovato) *est = {d, U, c, static_cast<int>(k), true};
                }
                if (!est->trovato) {
                    CPuntoXYZ vicino;
                    const double d = VicinoSuMembroPelle(membro, estremo, vicino);
                    if (d < est->migliore) *est = {d, vicino, c, static_cast<int>(k), false};
                }
            }
            CPuntoXYZ vicino;
            // These three distances are taken over the undecorated members of the outlines in the
            // list, whichever outline the ends choose, and are used below to tell whether the sign
            // runs along the edge.
            dO = std::min(dO, VicinoSuMembroPelle(membro, O, vicino));
            dA = std::min(dA, VicinoSuMembroPelle(membro, A, vicino));
            dP = std::min(dP, VicinoSuMembroPelle(membro, P, vicino));
        }
    }
    // When the two extensions cross each other before one of them gets to the outline, closing
    // along the outline would make the shape cross itself, so the match is dropped.
    if (s.blocco && s.blocco == f.blocco && incrociate && (s.migliore > dOX || f.migliore > dPX)) s.blocco = f.blocco = nullptr;
    // One end hit the outline and the other only lies near it. If the two outline points are
    // closer together than the sign's own ends, the match is dropped.
    if (s.trovato != f.trovato && DistanzaPuntiPelle(s.punto, f.punto) < DistanzaPuntiPelle(O, P)) {
        s.blocco = f.blocco = nullptr;
        s.trovato = f.trovato = false;
    }
    // Both ends must belong to the same outline and at least one must be a real hit; two nearest
    // points are not enough.
    if (!s.blocco || s.blocco != f.blocco || !(s.trovato || f.trovato)) return;
    if (doc.TollEdge > dO && doc.TollEdge > dP && doc.TollEdge > dA) Q = 5;
    auto collega = [](const CPuntoXYZ& a, const CPuntoXYZ& z) -> CEnte* {
        auto* seg = new CSegmento(a, z);
        if (seg->Tipo()) return seg;
        delete seg;
        return nullptr;
    };
    // From here the sign starts at s.punto and ends at f.punto. collega answers null for a link of
    // no length, so an end already on the outline gets none.
    if (CEnte* c = collega(s.punto, O)) m.InsertAt(0, c);
    if (CEnte* c = collega(P, f.punto)) b.AggiungiEnte(c);
    CArrayEnti& mc = *s.blocco->SottoEnti();
    const int n = static_cast<int>(mc.GetSize());
    if (std::abs(s.membro - f.membro) <= 1) {
        if (CEnte* c = collega(f.punto, s.punto)) b.AggiungiEnte(c);
        K = -1;
    } else {
        double avanti = 0, totale = 0;
        for (int i = 0; i < n; ++i) totale += mc[i]->geometria.lunghezza;
        for (int i = s.membro;; i = (i + 1) % n) {
            avanti += mc[i]->geometria.lunghezza;
            if (i == f.membro) break;
        }
        // Closing along the outline is accepted only if the shorter way round is less than four
        // times the sign's length before the links. A sign of 100 closes over 350 but not over
        // 450; in the second case K stays open and LeggiSegniPelle may still try the chord.
        if (4 * lunghezza > std::min(avanti, totale - avanti)) {
            K = -1;
            // Cloned before either side is closed, so both candidates start from the same members,
            // links included.
            std::unique_ptr<CBlocco> secondo(static_cast<CBlocco*>(b.Clona()));
            // Completes a candidate by going round the outline in one direction, through the
            // midpoints of its members, then back to the candidate's first point. The index wraps
            // at both ends because the outline is a ring.
            auto chiudiLungo = [&](CBlocco& cand, int passo) {
                CPuntoXYZ ultimo = PuntoFinaleDi(cand.enti[cand.enti.GetSize() - 1]);
                if (passo < 0) {
                    for (int i = f.membro - 2;; --i) {
                        if (i < 0) i = n - 1;
                        if (i == s.membro) break;
                        const CPuntoXYZ q = MedioMembroPelle(mc[i]);
                        if (CEnte* c = collega(ultimo, q)) cand.AggiungiEnte(c);
                        ultimo = q;
                    }
                } else {
                    for (int i = f.membro + 1;; ++i) {
                        if (i >= n) i = 0;
                        const CPuntoXYZ q = MedioMembroPelle(mc[i]);
                        if (CEnte* c = collega(ultimo, q)) cand.AggiungiEnte(c);
                        ultimo = q;
                        if (i == s.membro) break;
                    }
                }
                if (CEnte* c = collega(ultimo, PuntoInizialeDi(cand.enti[0]))) cand.AggiungiEnte(c);
                cand.Ricalcola();
            };
            chiudiLungo(b, -1);
            chiudiLungo(*secondo, +1);
            // The smaller side is the sign; on equal areas the first.
            if (AreaPelle(secondo.get()) < AreaPelle(&b)) {
                // The members change owner: b is emptied, takes those of the clone, and RemoveAll
                // then drops the clone's pointers without deleting them, so that they are held by
                // b alone.
                b.SvuotaEnti();
                for (INT_PTR i = 0; i < secondo->enti.GetSize(); ++i) b.AggiungiEnte(secondo->enti[i]);
                secondo->enti.RemoveAll();
            }
        }
    }
    if (Q == 2 && doc.TollEdge > f.migliore && doc.TollEdge > s.migliore) Q = 5;
}

// Two chord-closed signs side by side, their ends near each other, bound a region between them:
// when it is larger than both together they become one hatched block of the higher quality.
void UnisciSegniChiusiPelle(CVantrelDoc& doc)
{
    struct Candidato
    {
        CEnte* blocco;
        double area;
    };
    std::vector<Candidato> c;
    // Candidates carry a real attribute -24, which LeggiSegniPelle sets when it closes a sign with
    // its own chord. Signs closed in ChiudiSulBordoPelle do not get it there.
    for (CEnte* e = doc.EnteSelezionatoCursore(2, true, ENTE_BLOCCO, false, -1); e; e = doc.EnteSelezionatoCursore(2, false, 0, false, 0)) {
        double area = 0;
        if (e->LeggiAttributoReale(-24, area) >= 0 && e->SottoEnti() && e->SottoEnti()->GetSize() >= 2) c.push_back({e, area});
    }
    // Steps back over decorated members at the tail to reach the closing chord, which was added
    // after the stroke's own members.
    auto ultimoReale = [](CEnte* b) {
        CArrayEnti& m = *b->SottoEnti();
        INT_PTR r = m.GetSize() - 1;
        while (r > 1 && (m[r]->geometria.flag & FLAG_DECORO_PELLE)) --r;
        return static_cast<int>(r);
    };
    for (size_t i = 0; i < c.size(); ++i) {
        for (size_t j = i + 1; j < c.size(); ++j) {
            CArrayEnti &mi = *c[i].blocco->SottoEnti(), &mj = *c[j].blocco->SottoEnti();
            const int ri = ultimoReale(c[i].blocco), rj = ultimoReale(c[j].blocco);
            // L is where a stroke starts and M where its chord starts, which is the stroke's end.
            // The four distances tell whether the strokes run side by side in the same direction
            // or in opposite ones.
            const CPuntoXYZ Li = PuntoInizialeDi(mi[0]), Lj = PuntoInizialeDi(mj[0]);
            const CPuntoXYZ Mi = PuntoInizialeDi(mi[ri]), Mj = PuntoInizialeDi(mj[rj]);
            const double d1 = DistanzaPuntiPelle(Li, Lj), d2 = DistanzaPuntiPelle(Li, Mj);
            const double d3 = DistanzaPuntiPelle(Mi, Lj), d4 = DistanzaPuntiPelle(Mi, Mj);
            const double li = mi[ri]->geometria.lunghezza, lj = mj[rj]->geometria.lunghezza;
            auto* p = new CProfilo;
            auto copia = [&](CArrayEnti& m, int fino, bool invertiti) {
                for (int k = invertiti ? fino - 1 : 0; invertiti ? k >= 0 : k < fino; k += invertiti ? -1 : 1)
                    if (CEnte* e = m[k]->Clona()) {
                        if (invertiti) e->Inverti();
                        p->Add(e);
                    }
            };
            // Start near start and end near end: the outline goes along the first stroke, across
            // to Mj, back along the second one reversed, and across to Li. In the other case the
            // second stroke is already in the right direction and is copied as it is. Both gaps
            // must be shorter than both chords.
            if (d1 < d2 && d4 < d3) {
                if (std::max(d1, d4) < li && std::max(d1, d4) < lj) {
                    copia(mi, ri, false);
                    p->Add(new CSegmento(Mi, Mj));
                    copia(mj, rj, true);
                    p->Add(new CSegmento(Lj, Li));
                }
            } else if (d2 < d1 && d3 < d4) {
                if (std::max(d2, d3) < li && std::max(d2, d3) < lj) {
                    copia(mi, ri, false);
                    p->Add(new CSegmento(Mi, Lj));
                    copia(mj, rj, false);
                    p->Add(new CSegmento(Mj, Li));
                }
            }
            bool unita = false;
            if (p->GetSize() > 0) {
                p->Ricalcola(CHIUSURA_SEGNO_PELLE);
                // With areas of 300 and 200, the joined outline must enclose more than 500. Only
                // clones have been used so far, so a refusal leaves both signs untouched.
                unita = p->Chiuso && p->Area > c[i].area + c[j].area;
            }
            if (!unita) {
                p->EliminaEnti();
                delete p;
                continue;
            }
            int qi = 0, qj = 0;
            c[i].blocco->LeggiAttributoIntero(-22, qi);
            c[j].blocco->LeggiAttributoIntero(-22, qj);
            // The higher number wins, except that 2 becomes 5: 2 with 4 gives 4, 2 with 2 gives 5.
            int q = std::max(qi, qj);
            if (q == 2) q = 5;
            auto* unito = new CBlocco;
            // The hatching receives a separate clone of the outline, because the members of p
            // itself move into the new block. RemoveAll comes before the delete so that p no
            // longer refers to them.
            std::unique_ptr<CProfilo> copiaContorno(p->Clona());
            for (INT_PTR k = 0; k < p->GetSize(); ++k) unito->AggiungiEnte((*p)[k]);
            p->RemoveAll();
            delete p;
            CampituraPelle(*unito, copiaContorno.release(), false);
            unito->Ricalcola();
            unito->ImpostaAttributoIntero(-21, -1);
            unito->ImpostaAttributoIntero(-22, q);
            if (CLivello* l = doc.TrovaLivello(q)) unito->ImpostaColore(l->colore);
            doc.AggiungiEnteAlLivello(unito, q);
            doc.EliminaEnte(c[j].blocco);
            doc.EliminaEnte(c[i].blocco);
            // The later index goes first; erasing i first would shift j onto another candidate.
            // The joined block is not added to the list, so it is not joined again in this run.
            c.erase(c.begin() + static_cast<std::ptrdiff_t>(j));
            c.erase(c.begin() + static_cast<std::ptrdiff_t>(i));
            // The search goes on with the candidate now at this position.
            j = i;
            if (i >= c.size()) break;
        }
    }
}

} // namespace

// Traces the drawn signs into SLDifetti.txt and has LeggiSegniPelle turn that text into blocks.
// The answer is false only when the operator interrupts the reading, and the final progress step
// is then skipped.
bool ElaboraSegniPelle(CVantrelDoc& doc, const CString& T, double altezzaPelle)
{
    doc.avanzamento.Avanza(3);
    const CString testo = T + "SLDifetti.txt";
    {
        CTracciatore tracciatore;
        tracciatore.LunghezzaMinimaSegno = doc.MinSignLength;
        tracciatore.LunghezzaMinimaRamo = doc.MinBranchLength;
        tracciatore.RapportoChiusura = doc.ClosedRatio;
        tracciatore.TracciaProfiliFile(T + "SLDifetti.bmp", testo, 500000, doc.TollLinkGlifo, "TraceSign");
    }
    doc.avanzamento.Avanza(4);
    const bool continua = LeggiSegniPelle(doc, testo, altezzaPelle);
    if (continua) doc.avanzamento.Avanza(15);
    return continua;
}

bool LeggiSegniPelle(CVantrelDoc& doc, const CString& testo, double altezzaPelle)
{
    std::FILE* f = std::fopen(testo, "r");
    if (!f) {
        MostraFileIlleggibilePelle(testo);
        return true;
    }
    // The outlines are collected before the first sign is added, since signs are blocks too and
    // would otherwise be taken for outlines.
    std::vector<CEnte*> contorniPelle;
    for (CEnte* c = doc.EnteSelezionatoCursore(2, true, ENTE_BLOCCO, false, 0); c;
         c = doc.EnteSelezionatoCursore(2, false, 0, false, 0))
        contorniPelle.push_back(c);
    struct stat st{};
    // A size of 0, also used when stat fails, skips the loop and so keeps the progress formula
    // from dividing by zero.
    const long dimensione = ::stat(testo, &st) == 0 ? static_cast<long>(st.st_size) : 0;
    // Undo recording is suspended while signs are added, and the previous state has to be put back
    // on both ways out, the interruption included.
    const bool prima = doc.annulla.Suspend();
    int mostrato = 4;
    char riga[1024];
    while (dimensione > 0 && std::fgets(riga, sizeof riga, f)) {
        // The progress goes from 4 to 14 with the position in the file: half way gives 9. Avanza
        // is called only when the number grows.
        const int passo = static_cast<int>(4 + std::ftell(f) * 10 / dimensione);
        if (passo > mostrato) doc.avanzamento.Avanza(mostrato = passo);
        int ignorato = 0, Q = 0, K = 0, n = 0, fine = 0;
        if (std::sscanf(riga, "%i,%i,%i,%i,%i", &ignorato, &Q, &K, &n, &fine) != 5) break;
        // The high bit tells that the key is down at this moment. It is polled once per sign
        // header, so the signs already added stay in the document after an interruption.
        if (GetAsyncKeyState(VK_ESCAPE) & 0x8000) {
            if (AfxMessageBox("Interruzione forzata?", MB_YESNO) == IDYES) {
                std::fclose(f);
                doc.annulla.SetEnabled(prima);
                return false;
            }
        }
        if (n <= 0) continue;
        std::vector<CPuntoXYZ> punti;
        // A point line that cannot be read is dropped but still counts towards n, which keeps the
        // reader in step with the next header.
        for (int k = 0; k < n && std::fgets(riga, sizeof riga, f); ++k) {
            int x = 0, y = 0;
            if (std::sscanf(riga, "%i,%i", &x, &y) == 2) punti.emplace_back(x, y, 0);
        }
        // The quality comes from outside and picks the layer: outside 2..6 it is an error sign.
        if (Q < 2 || Q > 6) Q = 6;
        CProfilo p;
        // Repeated points are skipped because they would give segments of no length.
        for (size_t k = 1; k < punti.size(); ++k)
            if (punti[k].x != punti[k - 1].x || punti[k].y != punti[k - 1].y) p.Add(new CSegmento(punti[k - 1], punti[k]));
        if (punti.size() < 3 || p.GetSize() == 0) {
            p.EliminaEnti();
            continue;
        }
        if (K == SEGNO_CHIUSO && (punti.back().x != punti.front().x || punti.back().y != punti.front().y))
            p.Add(new CSegmento(punti.back(), punti.front()));
        p.Ricalcola(CHIUSURA_SEGNO_PELLE);
        p.MakeUp(false, true, false, 1.0, false, 2e-6, true);
        p.Ricalcola(CHIUSURA_SEGNO_PELLE);
        if (K == SEGNO_APERTO) {
            CPuntoXYZ meta;
            const double lunghezza = LunghezzaMembriPelle(p);
            p.PuntoAdAscissa(lunghezza / 2, &meta, nullptr);
            // An open sign whose midpoint along the path lies near the centre of its bounding box
            // is treated as a straight stroke. From (0,0) to (100,0) both are (50,0) and it
            // becomes slots; an L through (100,0) to (100,100) has (100,0) against (50,50), about
            // 71 apart, and stays open.
            const CPuntoXYZ centro((p.Ingombro.xmin + p.Ingombro.xmax) / 2, (p.Ingombro.ymin + p.Ingombro.ymax) / 2, 0);
            const double d = std::hypot(centro.x - meta.x, centro.y - meta.y);
            if (d < 5 || (lunghezza > altezzaPelle / 2 && d < altezzaPelle / 10)) K = SEGNO_ASOLE;
        }
        auto* b = new CBlocco;
        for (INT_PTR i = 0; i < p.GetSize(); ++i) {
            // Traced coordinates are whole pixels, and half a pixel moves them to the pixel's
            // centre. CoordinataKvr takes the half back when the points are written: 10 is held as
            // 10.5 and goes out as 10.
            p[i]->geometria.x1 += 0.5;
            p[i]->geometria.y1 += 0.5;
            p[i]->geometria.x2 += 0.5;
            p[i]->geometria.y2 += 0.5;
            p[i]->Ricalcola();
            b->AggiungiEnte(p[i]);
        }
        // The segments now belong to the block, so the profile lets go of them without deleting.
        p.RemoveAll();
        CArrayEnti& m = b->enti;
        // A long open sign that reaches no outline: closed by its chord when its ends are near.
        if (K == SEGNO_APERTO && LunghezzaMembriPelle(m) > doc.TollOnEdge && Q != 6) {
            ChiudiSulBordoPelle(doc, *b, contorniPelle, Q, K);
        }
        // Tested again because ChiudiSulBordoPelle receives Q and K by reference and may have
        // closed the sign.
        if (K == SEGNO_APERTO && LunghezzaMembriPelle(m) > doc.TollOnEdge && Q != 6) {
            if (m.GetSize() <= 3) {
                Q = 4;
                K = SEGNO_ASOLE;
            } else {
                CPuntoXYZ O, P;
                m[0]->PuntoIniziale(O);
                m[m.GetSize() - 1]->PuntoFinale(P);
                CProfilo contorno;
                for (INT_PTR i = 0; i < m.GetSize(); ++i) contorno.Add(m[i]);
                contorno.Ricalcola(CHIUSURA_SEGNO_PELLE);
                const double corda = Distanza3D(P, O);
                // The chord must be shorter than ClosedRatio percent of the path: at 30, a path of
                // 400 closes over a gap below 120. The area stored in -24 makes the block a
                // candidate for UnisciSegniChiusiPelle.
                if (doc.ClosedRatio * contorno.Perimetro / 100.0 > corda && corda > 0.0002) {
                    auto* chiusura = new CSegmento(P, O);
                    b->AggiungiEnte(chiusura);
                    contorno.Add(chiusura);
                    contorno.Ricalcola(CHIUSURA_SEGNO_PELLE);
                    K = SEGNO_CHIUSO;
                    b->ImpostaAttributoReale(-24, contorno.Area);
                }
                // The profile only borrowed the block's members, so it has to drop them before it
                // goes out of scope.
                contorno.RemoveAll();
            }
        }
        b->Ricalcola();
        const CQuadrotto q = b->Estensione();
        b->ImpostaInserimento((q.xmin + q.xmax) / 2, (q.ymin + q.ymax) / 2);
        b->ImpostaSpessore(2);
        if (K == SEGNO_CHIUSO) {
            auto* contorno = new CProfilo;
            // The hatching works on clones, leaving the block its own members.
            for (INT_PTR i = 0; i < m.GetSize(); ++i)
                if (CEnte* c = m[i]->Clona()) contorno->Add(c);
            CampituraPelle(*b, contorno, false);
        } else if (K == SEGNO_ASOLE) {
            // The points are copied out before the block is deleted, since the slots are built
            // from coordinates and the block itself is not kept.
            std::vector<CPuntoXYZ> tratto;
            CPuntoXYZ a;
            if (m.GetSize() > 0 && m[0]->PuntoIniziale(a)) tratto.push_back(a);
            for (INT_PTR i = 0; i < m.GetSize(); ++i)
                if (m[i]->PuntoFinale(a)) tratto.push_back(a);
            delete b;
            AsoleDaTrattoPelle(doc, tratto);
            continue;
        }
        // The order matters: with C and D both off, 3 becomes 4 and then 5. If the test on 4 came
        // first, such a sign would stop at a quality that is switched off.
        if (Q == 2 && !doc.QualitaB) Q = 5;
        if (Q == 3 && !doc.QualitaC) Q = 4;
        if (Q == 4 && !doc.QualitaD) Q = 5;
        b->ImpostaAttributoIntero(-21, K);
        b->ImpostaAttributoIntero(-22, Q);
        if (Q < 6) {
            if (CLivello* l = doc.TrovaLivello(Q)) b->ImpostaColore(l->colore);
            doc.AggiungiEnteAlLivello(b, Q);
        } else {
            doc.AggiungiEnteAlNumero(b, Q, true);
        }
    }
    std::fclose(f);
    // Joining waits until the whole file is read, because a sign may pair with one that comes
    // later, and runs before undo recording is put back.
    UnisciSegniChiusiPelle(doc);
    doc.annulla.SetEnabled(prima);
    ::unlink(testo);
    return true;
}
