// The engraving path computation: the drawing walked profile by profile into the point buffers,
// pass by pass and (mode 2) wrap by wrap.
#include "engraving/PercorsoIncisione.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <unordered_map>

#include "entities/CArco.h"
#include "entities/CEnte.h"
#include "entities/CPunto.h"

namespace {
constexpr double PI_INCISIONE = 3.14159265358979323846;

bool InizioEnteIncisione(CEnte* e, CPuntoXYZ& p) { return e && e->HaPuntoIniziale() && e->PuntoIniziale(p); }
bool FineEnteIncisione(CEnte* e, CPuntoXYZ& p) { return e && e->HaPuntoFinale() && e->PuntoFinale(p); }

// Arcs, circles and curves in chords. A circle small against the tolerance gives no chord of its
// own: it is cut as a triangle at least rather than left out.
void InCordeIncisione(CEnte* e, double tolleranza, CArrayEnti& uscita)
{
    if (e->Tipo() == ENTE_CERCHIO)
        e->DividiInSegmenti(uscita, std::max(3, PezziCordaCerchio(e->geometria.raggio, tolleranza)));
    else
        e->DividiInSegmentiPasso(uscita, tolleranza);
}

// The profile's circles replaced by their chords.
void CerchiInCordeIncisione(CProfilo& p, double tolleranza)
{
    CArrayEnti membri;
    for (INT_PTR i = 0; i < p.GetSize(); ++i) {
        CEnte* e = p.GetAt(i);
        if (!e || e->Tipo() != ENTE_CERCHIO) {
            membri.Add(e);
            continue;
        }
        InCordeIncisione(e, tolleranza, membri);
        // The circle is freed here, while the other members only change place in the list, so the
        // profile must own its members: pass a clone, not a drawing profile.
        delete e;
    }
    p.RemoveAll();
    for (INT_PTR i = 0; i < membri.GetSize(); ++i) p.Add(membri.GetAt(i));
}

// Replaces arcs, circles and curves by their chords; segments are cloned. The pieces go to uscita.
void InSegmentiIncisione(CEnte* e, double tolleranza, CArrayEnti& uscita)
{
    if (!e) return;
    // Segments are cloned so that everything in uscita is new and can be freed by its owner.
    // Points and other types add nothing.
    if (e->Tipo() == ENTE_SEGMENTO) {
        if (CEnte* c = e->Clona()) uscita.Add(c);
        return;
    }
    if (e->Tipo() == ENTE_ARCO || e->Tipo() == ENTE_CERCHIO || e->Tipo() == ENTE_CURVA)
        InCordeIncisione(e, tolleranza, uscita);
}
} // namespace

// Depth at which a V tip opens to the given half-width: dividing by 360 instead of 180 halves the
// angle. A half-width of 2 with a 90° tip gives −2 at 100 percent and −1 at 50. An angle outside
// 0–180 gives 0.
double ProfonditaV(double semilarghezza, double angoloPunta, int percentualeZ)
{
    if (!(angoloPunta > 0 && angoloPunta < 180)) return 0;
    return -semilarghezza / std::tan(angoloPunta * PI_INCISIONE / 360) * percentualeZ / 100;
}

// Works on its own copies of the drawing: for each pass and each wrap it walks the ordered
// profiles into principale, then the second profiles into secondo. Gives 1 when done, 0 on
// failure, −1 when the radius is declined, −2 when stopped. The address of ingresso is kept and
// CalcolaPrecisione reads it later, so ingresso must outlive those calls.
int CPercorsoIncisione::CalcolaPercorsoIncisione(const CParametriIncisione& parametri, IngressoIncisione& ingresso)
{
    par = parametri;
    in = &ingresso;
    principale.clear();
    secondo.clear();
    principale.reserve(10000);
    secondo.reserve(1000);
    // In degrees. Without corner relief the threshold is nearly 0, so almost any change of
    // direction while cutting gets its own turning point.
    sogliaSpigolo = par.SvincoloSpigoli ? par.AngoloMinSvincolo : 0.01;
    // At least 1, because the pass factor below divides by it.
    passate = std::clamp(par.Passate, 1, 10);
    riduzione = std::clamp(par.Riduzione, 0, 90);
    raggioMassimoV = 0;
    profonditaRaggioMassimo = 0;
    m_estensioniIniziate = false;
    m_zIniziata = false;
    xmin = xmax = ymin = ymax = zmin = zmax = 0;
    // A tip angle of 0 would divide by zero and one of 180 or more cut nothing.
    if (!in->profonditaDiretta && !(par.AngoloPunta > 0 && par.AngoloPunta < 180)) return 0;

    // Must come before the ordering, which reverses and trims the members of the copies made here.
    PreparaProfiloLavoro();
    OrdinaPercorsiIncisione();

    const int modo = par.TipoIncisione;
    const size_t giri = modo == 2 ? in->puntiLavoro.size() : 1;
    if (modo == 2 && (giri == 0 || m_copia.GetSize() == 0)) {
        m_copia.EliminaEnti();
        return 0;
    }
    if (modo == 1 && m_copia.GetSize() == 0) return 0;
    long long enti = 0;
    for (CProfilo* p : m_disegno) enti += p ? p->GetSize() : 0;
    // Counted in 64 bits and capped at 2^30 to fit an int: 200 members, 3 passes and 4 wraps give
    // 2400 steps.
    const int totale = static_cast<int>(std::min<long long>(enti * passate * static_cast<long long>(giri), 1 << 30));
    // The first call passes −1 and the total; the later ones pass the position and −1. A false
    // answer stops the computation.
    if (avanzamento && !avanzamento(-1, totale)) return -2;
    m_posizione = 0;

    int risultato = 1;
    for (int j = 1; j <= passate && risultato == 1; ++j) {
        // The share of the full width reached by this pass: with three passes 1/3, 2/3 and 1.
        // PercorriProfilo scales every Z by it, and the last pass is always the full one.
        m_fattore = static_cast<double>(j) / passate;
        for (size_t k = 0; k < giri && risultato == 1; ++k) {
            if (modo == 2) {
                // A local copy, since Proietta gets a pointer it may write through. The length
                // found along the section is what AggiungiAvvolto adds to each x, so it must be
                // set before the profiles are walked.
                CPuntoXYZ punto = in->puntiLavoro[k];
                double lunghezza = 0, direzione = 0;
                if (m_copia.Proietta(&punto, &lunghezza, &direzione) < 0) {
                    risultato = 0;
                    break;
                }
                m_sviluppo = lunghezza;
            }
            for (CProfilo* p : m_disegno) {
                if (!p) continue;
                const int r = PercorriProfilo(*p);
                if (r != 1) {
                    risultato = r;
                    break;
                }
            }
            if (risultato != 1) break;
            // The second profiles are not scaled by m_fattore and are written again at each pass
            // and wrap.
            for (CProfilo* p : in->secondi) {
                if (!p) {
                    risultato = 0;
                    break;
                }
                std::unique_ptr<CProfilo> copia(p->Clona());
                // The start of the copy made of segments: a closed curve has none of its own.
                if (copia) {
                    // Circles go first, because the mask of the next call names only arcs and
                    // curves.
                    CerchiInCordeIncisione(*copia, 1.0);
                    copia->Discretizza(ENTE_ARCO | ENTE_CURVA, 1.0, 0);
                }
                CPuntoXYZ inizio;
                if (!copia || !copia->PuntoIniziale(inizio)) {
                    if (copia) copia->EliminaEnti();
                    risultato = 0;
                    break;
                }
                CPuntoXYZ precedente = inizio;
                bool ok = AggiungiPuntoPercorso(true, false, precedente, inizio, false);
                for (INT_PTR i = 0; ok && i < copia->GetSize(); ++i) {
                    CPuntoXYZ fine;
                    if (!FineEnteIncisione(copia->GetAt(i), fine)) continue;
                    ok = AggiungiPuntoPercorso(true, false, precedente, fine, true);
                    precedente = fine;
                }
                // The smart pointer frees the profile but not its cloned members, so each way out
                // of this block empties it first.
                copia->EliminaEnti();
                if (!ok) {
                    risultato = 0;
                    break;
                }
            }
        }
    }
    // m_disegno points to profiles held by m_propri, and their members are held by m_enti, so the
    // users are emptied before the owners. The section's pieces are in neither list and are freed
    // through m_copia.
    m_copia.EliminaEnti();
    m_disegno.clear();
    m_propri.clear();
    m_enti.clear();
    // Asked only now because the widest radius is known after the whole walk. When declined, the
    // buffers stay filled.
    if (risultato == 1 && !in->profonditaDiretta && raggioMassimoV > par.RaggioUtensile && chiediRaggio &&
        !chiediRaggio(raggioMassimoV))
        return -1;
    return risultato;
}

// Works in two steps: the members become scaled clones made only of points and segments, each
// turned to follow the one before; then these are fed to AggiungiPuntoPercorso as moves and cuts.
// A profile with nothing to cut gives 1, not a failure.
int CPercorsoIncisione::PercorriProfilo(CProfilo& profilo)
{
    CPuntoXYZ corrente;
    profilo.PuntoIniziale(corrente);
    CArrayEnti lavoro;
    // Frees the pieces on every return. It is declared after lavoro, so it is destroyed while the
    // list still exists.
    struct Pulizia
    {
        CArrayEnti& a;
        ~Pulizia()
        {
            for (INT_PTR i = 0; i < a.GetSize(); ++i) delete a.GetAt(i);
        }
    } pulizia{lavoro};

    for (INT_PTR i = 0; i < profilo.GetSize(); ++i) {
        if (avanzamento && !avanzamento(++m_posizione, -1)) return -2;
        CEnte* originale = profilo.GetAt(i);
        if (!originale) continue;
        std::unique_ptr<CEnte> c(originale->Clona());
        if (!c) return 0;
        // Z carries the half-width (or the depth when it is direct), so scaling it makes the pass
        // shallower. The center's Z is scaled apart because points and circles are read from it.
        c->geometria.ImpostaZEstremi(c->geometria.Z1() * (m_fattore), c->geometria.Z2() * (m_fattore));
        c->geometria.ImpostaZc(c->geometria.Zc() * (m_fattore));
        CPuntoXYZ a, b;
        // Reversed when its end is nearer to where the last member finished: from (10,0), a
        // segment drawn (20,0) to (10,0) is turned. On equal distances the drawn direction stays.
        if (InizioEnteIncisione(c.get(), a) && FineEnteIncisione(c.get(), b) &&
            b.DistanzaPiana(corrente) < a.DistanzaPiana(corrente))
            c->Inverti();
        // A member without an end point, such as a point, leaves the current position at its
        // center.
        CPuntoXYZ fine;
        if (FineEnteIncisione(c.get(), fine)) corrente = fine;
        else if (!c->Centro(corrente)) corrente = CPuntoXYZ(c->geometria.xc, c->geometria.yc, c->geometria.Zc());
        const int tipo = c->Tipo();
        if (tipo == ENTE_PUNTO || tipo == ENTE_SEGMENTO) {
            lavoro.Add(c.release());
        } else if (tipo == ENTE_CERCHIO && std::fabs(c->geometria.raggio) <= par.RaggioFori) {
            // A circle no larger than RaggioFori is cut as one point at its center; its clone is
            // freed by c.
            lavoro.Add(new CPunto(c->geometria.xc, c->geometria.yc, c->geometria.Zc()));
        } else if (tipo == ENTE_CERCHIO || tipo == ENTE_ARCO || tipo == ENTE_CURVA) {
            InCordeIncisione(c.get(), par.Tolleranza, lavoro);
        }
    }
    if (lavoro.GetSize() == 0) return 1;

    auto inizioDi = [](CEnte* e, CPuntoXYZ& p) {
        if (e->Tipo() == ENTE_PUNTO) {
            p = CPuntoXYZ(e->geometria.xc, e->geometria.yc, e->geometria.Zc());
            return true;
        }
        return InizioEnteIncisione(e, p);
    };
    CEnte* primo = lavoro.GetAt(0);
    CPuntoXYZ bersaglio;
    if (!inizioDi(primo, bersaglio)) return 1;
    // A first point of practically no width is kept out of the widest radius kept by
    // MemorizzaPuntoPercorso.
    const bool tracciaPrimo = !(primo->Tipo() == ENTE_PUNTO && std::fabs(bersaglio.z) < 0.0002);
    if (!AggiungiPuntoPercorso(false, tracciaPrimo, m_precedente, bersaglio, false)) return 0;
    CPuntoXYZ fineAnteriore = bersaglio;
    for (INT_PTR i = 0; i < lavoro.GetSize(); ++i) {
        CEnte* e = lavoro.GetAt(i);
        CPuntoXYZ inizio, fine;
        if (!inizioDi(e, inizio)) continue;
        const bool punto = e->Tipo() == ENTE_PUNTO;
        if (punto) fine = inizio;
        else if (!FineEnteIncisione(e, fine)) continue;
        // A plan gap above 0.0002 is crossed with a movement instead of a cut; smaller ones count
        // as joined, so rounding does not break a contour.
        if (fineAnteriore.DistanzaPiana(inizio) > 0.0002 &&
            !AggiungiPuntoPercorso(false, !punto, m_precedente, inizio, false))
            return 0;
        // For a point the end equals the start, so this single work point is the whole cut.
        if (!AggiungiPuntoPercorso(false, !punto, m_precedente, fine, true)) return 0;
        fineAnteriore = fine;
    }
    return 1;
}

// Builds what the walk needs: private copies of the drawing, the work section as plain segments
// with the length at each of its corners, and, for a keypad, the drawing cut into short pieces.
void CPercorsoIncisione::PreparaProfiloLavoro()
{
    m_copia.EliminaEnti();
    m_ascisse.clear();
    m_propri.clear();
    m_enti.clear();
    m_disegno.clear();
    // Copies of the drawing profiles, a member met twice cloned once: the ordering turns and trims
    // members, and the drawing's own entities must stay as drawn. The clones are kept apart, as
    // a trimmed one leaves its profile.
    for (CProfilo* p : in->disegno) {
        if (!p) continue;
        auto copia = std::make_unique<CProfilo>();
        copia->CopiaCampi(*p);
        std::unordered_map<CEnte*, CEnte*> cloni;
        for (INT_PTR i = 0; i < p->GetSize(); ++i) {
            CEnte* e = p->GetAt(i);
            if (!e) continue;
            CEnte*& c = cloni[e];
            if (!c && (c = e->Clona()) != nullptr) m_enti.emplace_back(c);
            if (c) copia->Add(c);
        }
        m_disegno.push_back(copia.get());
        m_propri.push_back(std::move(copia));
    }
    const int modo = par.TipoIncisione;
    if ((modo == 1 || modo == 2) && in->profiloLavoro) {
        for (INT_PTR i = 0; i < in->profiloLavoro->GetSize(); ++i)
            InSegmentiIncisione(in->profiloLavoro->GetAt(i), par.ErroreArco, m_copia);
        if (modo == 2) {
            const CPuntoXYZ* primo = in->puntiLavoro.empty() ? nullptr : &in->puntiLavoro[0];
            m_copia.Concatena(primo, 0.001);
            m_copia.Ricalcola(0.001);
            in->profiloLavoro->Ricalcola(0.001);
            // PuntoSviluppo picks the tool's side from Verso, so the joined copy must run the same
            // way as the original section. Ricalcola on both brings the two values up to date
            // before they are compared.
            if (m_copia.Verso != in->profiloLavoro->Verso) {
                m_copia.Inverti(true);
                m_copia.Ricalcola(0.001);
            }
        } else {
            for (INT_PTR i = 0; i < m_copia.GetSize(); ++i) {
                CEnte* e = m_copia.GetAt(i);
                // The face offset is put into the section itself, so the heights AltezzaSezione
                // gives already include it.
                e->geometria.y1 += in->offsetPiano;
                e->geometria.y2 += in->offsetPiano;
                e->Ricalcola();
            }
            m_copia.Ricalcola(0.001);
        }
        // One entry more than the members: the length at the start of each, then the whole.
        // Members of 10, 20 and 5 give 0, 10, 30, 35.
        double s = 0;
        for (INT_PTR i = 0; i < m_copia.GetSize(); ++i) {
            m_ascisse.push_back(s);
            s += m_copia.GetAt(i)->geometria.lunghezza;
        }
        m_ascisse.push_back(s);
    }
    if (in->tastatura && par.PassoX > 0 && par.PassoY > 0) {
        const CQuadrotto& r = in->rettangoloTastatura;
        // PassoX and PassoY divide the rectangle's sides and the smaller quotient wins: 100 by 60
        // with 10 and 12 gives 10 and 5, so the cell is 5. A rectangle without area leaves the
        // profiles whole.
        const double cella = std::min((r.xmax - r.xmin) / par.PassoX, (r.ymax - r.ymin) / par.PassoY);
        if (!(cella > 0)) return;
        for (CProfilo*& p : m_disegno) {
            if (!p) continue;
            auto nuovo = std::make_unique<CProfilo>();
            for (INT_PTR i = 0; i < p->GetSize(); ++i) {
                CEnte* e = p->GetAt(i);
                if (!e) continue;
                if (e->Tipo() == ENTE_SEGMENTO) {
                    // If the first division gives nothing, the pieces are counted by rounding up,
                    // so 12 over a cell of 5 makes 3. If that fails too the segment is kept whole,
                    // so it is not lost.
                    if (!e->DividiInPartiPasso(*nuovo, cella, 0) && !e->DividiInSegmenti(*nuovo, std::max(
                            1, static_cast<int>(std::ceil(e->geometria.lunghezza / cella)))))
                        if (CEnte* c = e->Clona()) nuovo->Add(c);
                } else if (e->Tipo() == ENTE_PUNTO) {
                    if (CEnte* c = e->Clona()) nuovo->Add(c);
                } else {
                    InSegmentiIncisione(e, par.ErroreArco, *nuovo);
                }
            }
            nuovo->Ricalcola(0.001);
            // Ownership of the pieces passes to m_enti. The replaced copy stays in m_propri until
            // the final cleanup, and p, a reference, switches the entry of m_disegno to the new
            // profile.
            for (INT_PTR i = 0; i < nuovo->GetSize(); ++i) m_enti.emplace_back(nuovo->GetAt(i));
            p = nuovo.get();
            m_propri.push_back(std::move(nuovo));
        }
    }
}

// For profiles that own their members. The copies in m_propri must not use it, as m_enti would
// free the same entities again.
void EliminaProfiloIncisione::operator()(CProfilo* p) const
{
    if (!p) return;
    p->EliminaEnti();
    delete p;
}

// Gives the first member whose x span holds x within 0.001, so at a shared corner the earlier one
// wins. Where none does it gives the member count, which callers must handle before indexing.
int CPercorsoIncisione::TrovaSegmentoSotto(double x) const
{
    const INT_PTR n = m_copia.GetSize();
    for (INT_PTR i = 0; i < n; ++i) {
        const GeometriaEnte& g = m_copia.GetAt(i)->geometria;
        if (x >= std::min(g.x1, g.x2) - 0.001 && x <= std::max(g.x1, g.x2) + 0.001) return static_cast<int>(i);
    }
    return static_cast<int>(n);
}

double CPercorsoIncisione::AltezzaSezione(double x) const
{
    const INT_PTR n = m_copia.GetSize();
    if (n == 0) return 0;
    const int i = TrovaSegmentoSotto(x);
    // Beyond the section the height of the nearer end goes on: over a section running from 0 to
    // 100, x = 120 takes the last member's end.
    if (i >= n) {
        const GeometriaEnte& primo = m_copia.GetAt(0)->geometria;
        const GeometriaEnte& ultimo = m_copia.GetAt(n - 1)->geometria;
        return std::fabs(x - primo.x1) < std::fabs(x - ultimo.x2) ? primo.y1 : ultimo.y2;
    }
    const GeometriaEnte& g = m_copia.GetAt(i)->geometria;
    // An upright member has two heights at one x: the higher is taken, and the division below is
    // avoided.
    if (std::fabs(g.x2 - g.x1) < 1e-12) return std::max(g.y1, g.y2);
    // The clamp absorbs the 0.001 margin of the search. From (0,0) to (10,5), x = 4 gives 0.4 and
    // a height of 2.
    const double f = std::clamp((x - g.x1) / (g.x2 - g.x1), 0.0, 1.0);
    return g.y1 + (g.y2 - g.y1) * f;
}

bool CPercorsoIncisione::AggiungiPuntoPercorso(bool secondoBuffer, bool traccia, CPuntoXYZ p, CPuntoXYZ q,
                                              bool lavoro)
{
    // p is taken by value for this line: callers pass m_precedente itself as p, and through a
    // reference it would already have become q.
    m_precedente = q;
    const int32_t codice = lavoro ? PERCORSO_LAVORO : PERCORSO_MOVIMENTO;
    const double verticale = PI_INCISIONE / 2;
    switch (par.TipoIncisione) {
    case 1: {
        const bool conPunti = !secondoBuffer && !principale.empty();
        const INT_PTR n = m_copia.GetSize();
        if (conPunti && n > 0) {
            // Outside the section the search gives n, so the last member is used to keep the index
            // valid.
            const int ip = std::min<int>(TrovaSegmentoSotto(p.x), static_cast<int>(n) - 1);
            const int iq = std::min<int>(TrovaSegmentoSotto(q.x), static_cast<int>(n) - 1);
            const int passo = iq >= ip ? 1 : -1;
            if (!lavoro && !par.ZMax) {
                // A travel move rises to the highest member between P and Q, crosses there and
                // comes down with the final point. With corner heights 2, 5 and 1 it crosses at 5.
                // When ZMax is set these two lifted points are left out.
                double alto = std::max(AltezzaSezione(p.x), AltezzaSezione(q.x));
                for (int i = ip; i != iq + passo; i += passo) {
                    const GeometriaEnte& g = m_copia.GetAt(i)->geometria;
                    alto = std::max({alto, g.y1, g.y2});
                }
                if (!MemorizzaPuntoPercorso(false, false, p.x, p.y, alto, 0, verticale, PERCORSO_SOLLEVA) ||
                    !MemorizzaPuntoPercorso(false, false, q.x, q.y, alto, 0, verticale, PERCORSO_SOLLEVA))
                    return false;
            } else if (lavoro) {
                // The member ends crossed from P to Q, so the tool follows the section's corners.
                const double dx = q.x - p.x;
                for (int i = ip; i != iq; i += passo) {
                    const GeometriaEnte& g = m_copia.GetAt(i)->geometria;
                    // The corner ahead is the member's end when going forward and its start when
                    // going back. Y and width are interpolated to it: from x 0 to 20, a corner at
                    // 5 gets a quarter of the change. Corners falling on P or Q are skipped, as
                    // those points are stored anyway.
                    const double bx = passo > 0 ? g.x2 : g.x1;
                    const double by = passo > 0 ? g.y2 : g.y1;
                    if (std::fabs(dx) < 1e-12) break;
                    const double f = (bx - p.x) / dx;
                    if (f <= 0 || f >= 1) continue;
                    if (!MemorizzaPuntoPercorso(false, traccia, bx, p.y + (q.y - p.y) * f, by, p.z + (q.z - p.z) * f,
                                                verticale, PERCORSO_LAVORO))
                        return false;
                }
            }
        }
        return MemorizzaPuntoPercorso(secondoBuffer, traccia, q.x, q.y, AltezzaSezione(q.x), q.z, verticale, codice);
    }
    case 2: return AggiungiAvvolto(secondoBuffer, traccia, p, q, lavoro);
    default: return MemorizzaPuntoPercorso(secondoBuffer, traccia, q.x, q.y, in->offsetPiano, q.z, verticale, codice);
    }
}

// Turns a length along the section into a point, its member and the tool angle there. It fails
// when the section has no length. The angle is not reduced to one turn: it carries the whole turns
// made.
bool CPercorsoIncisione::PuntoSviluppo(double s, CPuntoXYZ& punto, double& angolo, int& indice)
{
    const double perimetro = m_ascisse.empty() ? 0 : m_ascisse.back();
    if (!(perimetro > 0)) return false;
    // floor also serves negative lengths: on a perimeter of 100, −30 is turn −1 with 70 left, and
    // 250 is turn 2 with 50 left.
    const double giri = std::floor(s / perimetro);
    double resto = s - giri * perimetro;
    if (resto < 0) resto = 0;
    if (!m_copia.PuntoAdAscissa(resto, &punto, &indice) || indice < 0 || indice >= m_copia.GetSize()) return false;
    const GeometriaEnte& g = m_copia.GetAt(indice)->geometria;
    // The member's direction turned by 90°, to the side given by Verso, is the tool axis; for an
    // inner profile it is turned to the opposite side.
    double a = std::atan2(g.y2 - g.y1, g.x2 - g.x1);
    a += m_copia.Verso == 1 ? PI_INCISIONE / 2 : -PI_INCISIONE / 2;
    if (!par.ProfiloEsterno) a += PI_INCISIONE;
    a = std::fmod(a, 2 * PI_INCISIONE);
    if (a < 0) a += 2 * PI_INCISIONE;
    angolo = a + 2 * PI_INCISIONE * giri * (m_copia.Verso == 1 ? -1 : 1);
    return true;
}

// Wraps the drawing around the section: x, shifted by m_sviluppo, becomes the length along it,
// while y stays the position across it. Corners passed between P and Q get their own points before
// Q is stored.
bool CPercorsoIncisione::AggiungiAvvolto(bool secondoBuffer, bool traccia, const CPuntoXYZ& p, const CPuntoXYZ& q,
                                         bool lavoro)
{
    CPuntoXYZ pp, pq;
    double ap = 0, aq = 0;
    int ip = 0, iq = 0;
    const double sp = p.x + m_sviluppo, sq = q.x + m_sviluppo;
    if (!PuntoSviluppo(sp, pp, ap, ip) || !PuntoSviluppo(sq, pq, aq, iq)) return false;
    const int32_t codice = lavoro ? PERCORSO_LAVORO : PERCORSO_MOVIMENTO;
    std::vector<PuntoPercorso>& buffer = secondoBuffer ? secondo : principale;
    // Each point through the angle continuity: a turn of more than the corner threshold first
    // turns the tool on the spot.
    auto aggiungi = [&](double x, double y, double d, double e, double f, int32_t c, bool work) -> bool {
        if (!buffer.empty()) {
            const double prima = m_precedenteF;
            // Takes the short way round from the previous angle: after 10°, a target of 350°
            // becomes −10°.
            if (f > prima + PI_INCISIONE) f -= 2 * PI_INCISIONE;
            else if (f < prima - PI_INCISIONE) f += 2 * PI_INCISIONE;
            // Brought to 0–360, so a backward turn shows as a large value. With a threshold of 15,
            // turns of 20 and −20 (340) are corners, while 10 and −10 (350) are not.
            double giro = std::fmod((f - prima) * 180 / PI_INCISIONE, 360.0);
            if (giro < 0) giro += 360;
            if (giro > sogliaSpigolo && giro < 360 - sogliaSpigolo) {
                const int32_t ultimo = buffer.back().codice;
                // Between two work points the old position is repeated with the new angle, lifted
                // if corner relief is on. For the other moves the turning point is added only with
                // relief; without it the tool turns on the way to the next point.
                if (work && ultimo == PERCORSO_LAVORO) {
                    if (!MemorizzaPuntoPercorso(secondoBuffer, traccia, m_precedenteX, m_precedenteY, m_precedenteD,
                                                m_precedenteE, f, par.SvincoloSpigoli ? PERCORSO_SOLLEVA : PERCORSO_LAVORO))
                        return false;
                } else if (par.SvincoloSpigoli) {
                    if (!MemorizzaPuntoPercorso(secondoBuffer, traccia, m_precedenteX, m_precedenteY, m_precedenteD,
                                                m_precedenteE, f, c))
                        return false;
                }
            }
        } else if (f > PI_INCISIONE) {
            // The first angle has nothing to follow, so 270° is written as −90°.
            f -= 2 * PI_INCISIONE;
        }
        return MemorizzaPuntoPercorso(secondoBuffer, traccia, x, y, d, e, f, c);
    };
    if (!secondoBuffer && !principale.empty() && ip != iq) {
        const int passo = sq >= sp ? 1 : -1;
        const double lunghezza = sq - sp;
        for (int i = ip; i != iq; i = (i + passo + static_cast<int>(m_copia.GetSize())) % static_cast<int>(m_copia.GetSize())) {
            // Going forward the corner is the start of the next member, going back it is the start
            // of the current one. Either way its point is x1, y1 of that member.
            const int confine = passo > 0 ? (i + 1) % static_cast<int>(m_copia.GetSize()) : i;
            const GeometriaEnte& g = m_copia.GetAt(confine)->geometria;
            double s = m_ascisse[static_cast<size_t>(confine)];
            // The boundary's length on the same turn as P.
            const double perimetro = m_ascisse.back();
            // Example: on a perimeter of 100, moving from 95 to 110, the corner at length 0 lies
            // behind P, so it becomes 100 and falls a third of the way along the move.
            s += std::floor(sp / perimetro) * perimetro;
            if (passo > 0 && s < sp) s += perimetro;
            if (passo < 0 && s > sp) s -= perimetro;
            const double f = std::fabs(lunghezza) > 1e-12 ? (s - sp) / lunghezza : 0;
            if (f <= 0 || f >= 1) continue;
            CPuntoXYZ bp;
            double ab = 0;
            int ib = 0;
            // The corner keeps the tool axis of the member being left: the tool turns there, not
            // at the start of the move.
            if (!PuntoSviluppo(s + (passo > 0 ? -1e-9 : 1e-9), bp, ab, ib)) return false;
            if (!aggiungi(g.x1, p.y + (q.y - p.y) * f, g.y1, p.z + (q.z - p.z) * f, ab,
                          lavoro ? PERCORSO_LAVORO : PERCORSO_SOLLEVA, lavoro))
                return false;
        }
    }
    return aggiungi(pq.x, q.y, pq.y, q.z, aq, codice, lavoro);
}

// Stores one point from the surface position (x across the section, d high), the width or depth e
// and the tool angle f. The written position lies t + Lunghezza from the surface along the tool
// axis: with f = 0, x = 50, t = −1 and Lunghezza = 100 it is x = 149, z = d. False means memory
// ran out.
bool CPercorsoIncisione::MemorizzaPuntoPercorso(bool secondoBuffer, bool traccia, double x, double y, double d,
                                                double e, double f, int32_t codice)
{
    const double base = secondoBuffer ? 0 : par.ZRiferimento;
    double t = 0, raggio = 0;
    if (in->profonditaDiretta) {
        t = base + e;
    } else {
        // The radius below comes from the depth really reached, not from the drawn width: with a
        // 90° tip and PercentualeZ 50, a half-width of 2 gives depth −1 and radius 1.
        t = base + ProfonditaV(e, par.AngoloPunta, par.PercentualeZ);
        // Measured from the reference height: the surface is there, not at 0.
        if (t - base <= 0) raggio = std::fabs(t - base) * std::tan(par.AngoloPunta * PI_INCISIONE / 360);
    }
    PuntoPercorso punto;
    // The vertical tool exactly: cos(π/2) is not quite 0 in doubles.
    const bool verticale = f == PI_INCISIONE / 2;
    punto.x = static_cast<float>(verticale ? x : std::cos(f) * (t + par.Lunghezza) + x);
    punto.y = static_cast<float>(y);
    punto.z = static_cast<float>(verticale ? t + par.Lunghezza + d : std::sin(f) * (t + par.Lunghezza) + d);
    punto.t = static_cast<float>(t);
    punto.angolo = static_cast<float>(f);
    punto.codice = codice;
    std::vector<PuntoPercorso>& buffer = secondoBuffer ? secondo : principale;
    const bool primoDelBuffer = buffer.empty();
    try {
        buffer.push_back(punto);
    } catch (const std::bad_alloc&) {
        return false;
    }
    // Begun once for both buffers: begun afresh at the second buffer's first point, they would
    // lose the engraving walked before it in a single pass (and keep it with more passes).
    if (!m_estensioniIniziate) {
        xmin = xmax = punto.x;
        ymin = ymax = punto.y;
        m_estensioniIniziate = true;
    } else {
        xmin = std::min<double>(xmin, punto.x);
        xmax = std::max<double>(xmax, punto.x);
        ymin = std::min<double>(ymin, punto.y);
        ymax = std::max<double>(ymax, punto.y);
    }
    // The Z range covers the main buffer alone, while the X and Y ranges cover both.
    if (!secondoBuffer) {
        if (!m_zIniziata) {
            zmin = zmax = punto.z;
            m_zIniziata = true;
        } else {
            zmin = std::min<double>(zmin, punto.z);
            zmax = std::max<double>(zmax, punto.z);
        }
    }
    if (traccia && in->profonditaDiretta) {
        // No V radius here: the deepest point takes its place, so the feed still falls to the
        // reduction there (from the first point deeper ones got a negative feed factor).
        if (primoDelBuffer || std::fabs(t - base) > std::fabs(profonditaRaggioMassimo))
            profonditaRaggioMassimo = t - base;
    } else if (traccia && (primoDelBuffer || raggio > raggioMassimoV)) {
        // Radius and depth are taken from the same point, so they stay a matching pair.
        raggioMassimoV = raggio;
        profonditaRaggioMassimo = t - base;
    }
    // The values are kept as received, not as written, because a turn on the spot computes the
    // same surface point again with another angle.
    m_precedenteX = x;
    m_precedenteY = y;
    m_precedenteD = d;
    m_precedenteE = e;
    m_precedenteF = f;
    return true;
}

// True when the path has work points (code 2) and each lies within 0.0001 of the reference, so
// nothing is really cut. A path without any gives false. The t of the main buffer includes
// ZRiferimento, so riferimento must include it too.
bool CPercorsoIncisione::SenzaProfondita(double riferimento) const
{
    bool lavoro = false;
    for (const PuntoPercorso& p : principale) {
        if (p.codice != 2) continue;
        lavoro = true;
        if (std::fabs(p.t - riferimento) > 1e-4) return false;
    }
    return lavoro;
}

// Sets the value only while precisione is negative; one of 0 or more is kept. It reads par and the
// input left by the last path computation.
void CPercorsoIncisione::CalcolaPrecisione()
{
    if (precisione >= 0) return;
    const CQuadrotto r = in ? in->rettangoloTastatura : CQuadrotto();
    // A border of one and a half tool radii, at least 10. A rectangle of 80 by 30 with radius 4
    // becomes 100 by 50, and the result is the root of 5000/5000, that is 1.
    const double margine = std::max(1.5 * par.RaggioUtensile, 10.0);
    const double larghezza = std::max(r.xmax - r.xmin + 2 * margine, 1.0);
    const double altezza = std::max(r.ymax - r.ymin + 2 * margine, 1.0);
    if (par.TipoIncisione == 2 && in && in->profiloLavoro) {
        in->profiloLavoro->Ricalcola(0.001);
        // On a wrapped piece the section's perimeter takes the place of the width, with a larger
        // divisor: 200 by 50 also gives 1. The floors of 1 keep the result above 0 for an empty
        // section or rectangle.
        precisione = std::sqrt(std::max(in->profiloLavoro->Perimetro, 1.0) * altezza / 10000);
    } else {
        precisione = std::sqrt(larghezza * altezza / 5000);
    }
}
