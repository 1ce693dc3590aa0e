// The engine put to work on the profiles of a drawing: engraving paths, pockets and centre lines.
#include <algorithm>
#include <cmath>
#include <memory>
#include <typeinfo>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "document/CVantrelDoc.h"
#include "entities/CArco.h"
#include "entities/CCerchio.h"
#include "entities/CSegmento.h"
#include "geometry/DistanzaElementi.h"
#include "geometry/RegoleNumeriche.h"
#include "platform/core/Hooks.h"
#include "platform/core/RegistriVettoriali.h"
#include "ui/DialogoAvanzamento.h"
#include "voronoi/CVoronoi.h"
#include "voronoi/VoronoiDisegno.h"

AgganciVoronoi& Agganci()
{
    static AgganciVoronoi agganci;
    return agganci;
}

namespace
{
void OrdinaPerArea(CArrayProfili& profili)
{
    if (profili.GetSize() < 2) return;
    std::vector<CProfilo*> v(profili.GetData(), profili.GetData() + profili.GetSize());
    std::stable_sort(v.begin(), v.end(), [](const CProfilo* a, const CProfilo* b) {
        return std::fabs(a->Area) > std::fabs(b->Area);
    });
    for (size_t i = 0; i < v.size(); ++i) profili[static_cast<INT_PTR>(i)] = v[i];
}

// The temporary drawing of the clean-up steps: one white layer, no journal.
std::unique_ptr<CVantrelDoc> DocumentoTemporaneo()
{
    auto doc = std::make_unique<CVantrelDoc>(false, false, false, false, true, true);
    CLivello* livello = new CLivello(1, "", RGB(255, 255, 255), 1, 0, 139);
    doc->livelli.Add(livello);
    doc->livelloCorrente = livello;
    doc->annulla.Suspend();
    return doc;
}

void AggiungiCloni(CVantrelDoc& doc, CProfilo& p)
{
    for (INT_PTR i = 0; i < p.GetSize(); ++i)
        if (CEnte* c = p[i]->Clona()) doc.AggiungiEnte(c);
}

bool Coincidono(CProfilo& a, CProfilo& b)
{
    for (INT_PTR i = 0; i < a.GetSize(); ++i)
        for (INT_PTR j = 0; j < b.GetSize(); ++j)
            if (a[i]->Coincide(b[j], TOLLERANZA_GEOMETRICA)) return true;
    return false;
}

bool Intersecano(CProfilo& a, CProfilo& b)
{
    for (INT_PTR i = 0; i < a.GetSize(); ++i) {
        const CQuadrotto qa = a[i]->Estensione();
        for (INT_PTR j = 0; j < b.GetSize(); ++j) {
            if (!qa.Interseca(b[j]->Estensione(), TOLLERANZA_GEOMETRICA)) continue;
            double x = 0, y = 0;
            if (a[i]->Interseca(&x, &y, b[j], 1)) return true;
        }
    }
    return false;
}

// The pieces of a full circle: counter-clockwise quarters 0-3 for an outer contour, clockwise
// quarters 3-0 for a hole.
void QuartiCerchio(const CEnte* c, bool esterno, std::vector<CEnte*>& pezzi)
{
    const GeometriaEnte& g = c->geometria;
    const double r = std::fabs(g.raggio);
    for (int k = 0; k < 4; ++k) {
        const int q = esterno ? k : 3 - k;
        CArco* a = new CArco(g.xc, g.yc, g.Zc(), esterno ? r : -r, q * MEZZO_PI, (q + 1) * MEZZO_PI);
        a->CopiaAttributi(c);
        pezzi.push_back(a);
    }
}

void RipetiOffset(CVoronoi& motore, double delta, CArrayEnti& risultato)
{
    const double D = motore.DistanzaMassima(nullptr, nullptr, -1);
    for (int passata = 1; passata * delta < D; ++passata) {
        const double d = passata * delta;
        CLivello strato;
        motore.EstraiAnelli(d, strato.enti, delta, nullptr);
        CArrayProfili profili;
        strato.TrovaProfili(profili, TOLLERANZA_GEOMETRICA);
        std::unordered_set<CEnte*> presi;
        for (INT_PTR i = 0; i < profili.GetSize(); ++i)
            for (INT_PTR j = 0; j < profili[i]->GetSize(); ++j) presi.insert(profili[i]->GetAt(j));
        // Pieces that chain into no profile are not handed back.
        for (INT_PTR i = 0; i < strato.enti.GetSize(); ++i)
            if (!presi.count(strato.enti[i])) delete strato.enti[i];
        strato.enti.RemoveAll();
        for (INT_PTR i = 0; i < profili.GetSize(); ++i) {
            CProfilo* p = profili[i];
            p->MakeUp(true, true, true, 0.001, false, 2e-6, true);
            for (INT_PTR j = 0; j < p->GetSize(); ++j) risultato.Add(p->GetAt(j));
            p->RemoveAll();
            delete p;
        }
    }
}
} // namespace

namespace
{
// At least PezziCordePasso(0.001) of an arc of radius r and sweep t, without the arc tangent:
// its half-angle atan(x) is at least x / (1 + x).
double PezziCordeAlPiu(double r, double t)
{
    constexpr double e = 0.001;
    double d = r - e;
    if (d < 0) d = 1;
    const double q = r * r - d * d;
    if (!(q >= 0) || d == 0) return 1;
    const double x = std::sqrt(q) / d;
    if (!(x > 0)) return 1;
    const double n = t * (1 + x) / (2 * x) + 1;
    return n < MAX_PEZZI_DIVISIONE ? n : MAX_PEZZI_DIVISIONE;
}

// The orientation VersoSenzaCordeVoronoi settles, 0 when it does not; the profile untouched.
int VersoSenzaCordeDi(CProfilo& p)
{
    const INT_PTR n = p.GetSize();
    if (n == 0) return 0;
    for (INT_PTR i = 0; i < n; ++i) {
        const CEnte* e = p.GetAt(i);
        if (!e || (e->Tipo() != ENTE_SEGMENTO && e->Tipo() != ENTE_ARCO)) return 0;
    }
    CPuntoXYZ s, f;
    p.GetAt(0)->PuntoIniziale(s);
    p.GetAt(n - 1)->PuntoFinale(f);
    if (!(s.DistanzaPiana(f) < TOLLERANZA_GEOMETRICA)) return 0;

    // Box of the outline, the origin included, grown by each arc's bulge: at least Ricalcola's.
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    auto allarga = [&](double x, double y, double m) {
        x0 = std::min(x0, x - m);
        x1 = std::max(x1, x + m);
        y0 = std::min(y0, y - m);
        y1 = std::max(y1, y + m);
    };
    double a2 = 0, scarto = 0, vertici = 1;
    bool primo = true;
    CPuntoXYZ prec;
    auto vertice = [&](const CPuntoXYZ& v) {
        if (!primo) a2 += prec.x * v.y - v.x * prec.y;
        primo = false;
        prec = v;
    };
    // Over the arcs: how far their ends sit off the arc and from the next start.
    double fuoriArco = 0;
    for (INT_PTR i = 0; i < n; ++i) {
        CEnte* e = p.GetAt(i);
        CPuntoXYZ a, b;
        e->PuntoIniziale(a);
        e->PuntoFinale(b);
        vertice(a);
        if (e->Tipo() == ENTE_SEGMENTO) {
            allarga(a.x, a.y, 0);
            allarga(b.x, b.y, 0);
            vertici += 1;
            continue;
        }
        const CArco* arco = static_cast<const CArco*>(e);
        const double r = std::fabs(e->geometria.raggio), t = arco->Ampiezza();
        // Upper bounds without sine or cosine: 1 - cos(x) <= x^2/2, t - sin(t) <= min(t^3/6, t) up to pi.
        const double bombatura = t > PI_GRECO ? 2 * r : r * std::min(1.0, t * t / 8);
        allarga(a.x, a.y, bombatura);
        allarga(b.x, b.y, bombatura);
        vertici += PezziCordeAlPiu(r, t);
        // The chord polygon lies between the chord and the arc; its ends may sit off the arc.
        scarto += r * r * (t > PI_GRECO ? t + 1 : std::min(t * t * t / 6, t)) + 1e-12 * r * r;
        // The chord polygon's first and last vertices, whatever the number of chords.
        const CPuntoXYZ pa = arco->InizioCorda(0, 1), pb = arco->InizioCorda(1, 1);
        const double fuori = a.DistanzaPiana(pa) + b.DistanzaPiana(pb);
        const INT_PTR j = (i + 1) % n;
        CPuntoXYZ prossimo;
        p.GetAt(j)->PuntoIniziale(prossimo);
        fuoriArco += fuori + b.DistanzaPiana(prossimo);
        vertice(b);
    }
    vertice(f);
    const double m = std::max({-x0, x1, -y0, y1});
    scarto += 4 * m * fuoriArco;
    scarto += 1e-14 * (vertici + 2) * (vertici + 2) * m * m;
    const double dimensione = (x1 - x0) + (y1 - y0);
    const double soglia = 1e-9 * dimensione * dimensione * (1 + 1e-6);
    if (!(std::fabs(a2) > scarto + soglia)) return 0;
    return a2 < 0 ? VERSO_ORARIO : VERSO_ANTIORARIO;
}
} // namespace

bool VersoSenzaCordeVoronoi(CProfilo& p)
{
    const int verso = VersoSenzaCordeDi(p);
    if (verso == 0) return false;
    p.Verso = verso;
    return true;
}

int CalcolaVoronoiGruppo(CVoronoi* motore, double angolo, double distanza, CArrayProfili& gruppo, CArrayEnti& risultato,
                         bool avanzamento, bool ripeti, bool makeUp)
{
    if (!motore) return VORONOI_ERRORE_COSTRUZIONE;
    CArrayProfili copie;
    // Only the members and orientation of the copies are read below, and the area for the order
    // of several. An outer profile alone that needs no turning is copied member by member.
    CProfilo& unico = motore->profiloGruppo;
    const int versoUnico = gruppo.GetSize() == 1 && !makeUp && gruppo[0] ? VersoSenzaCordeDi(*gruppo[0]) : 0;
    // Copies kept for a profile of up to this many members (the engine keeps ten records per
    // member already: the copies add little to what it holds).
    constexpr INT_PTR COPIE_TENUTE = INT_PTR{1} << 20;
    const bool copieTenute = versoUnico == VERSO_ANTIORARIO && gruppo[0]->GetSize() <= COPIE_TENUTE;
    if (versoUnico == VERSO_ANTIORARIO) {
        CProfilo& p = *gruppo[0];
        unico.SetSize(0, p.GetSize());
        std::vector<std::unique_ptr<CEnte>>& tenute = motore->copieGruppo;
        size_t k = 0;
        for (INT_PTR j = 0; j < p.GetSize(); ++j) {
            CEnte* o = p[j];
            if (!o) continue;
            // Segments and arcs have no members of their own: assigning one is cloning it. The
            // types are told apart by their descriptions' addresses, without comparing names: a
            // type not recognised so is cloned, as any other.
            const std::type_info* tipo = &typeid(*o);
            if (copieTenute && k < tenute.size() && &typeid(*tenute[k]) == tipo &&
                (tipo == &typeid(CSegmento) || tipo == &typeid(CArco))) {
                *tenute[k] = *o;
                unico.Add(tenute[k++].get());
                continue;
            }
            std::unique_ptr<CEnte> c(o->Clona());
            if (!c) continue;
            CEnte* copia = c.get();
            if (copieTenute) {
                if (k < tenute.size()) tenute[k] = std::move(c);
                else tenute.push_back(std::move(c));
                ++k;
            } else {
                c.release();
            }
            unico.Add(copia);
        }
        if (copieTenute) tenute.resize(k);
        unico.Verso = versoUnico;
        // A member that could not be cloned leaves another outline, measured as a copy is.
        if (unico.GetSize() != p.GetSize() && !VersoSenzaCordeVoronoi(unico)) unico.Ricalcola(TOLLERANZA_GEOMETRICA);
    } else {
        for (INT_PTR i = 0; i < gruppo.GetSize(); ++i) {
            CProfilo* c = gruppo[i]->Clona();
            if (!c) continue;
            if (makeUp) c->MakeUp(true, true, false, 0.001, false, 0.0, true);
            copie.Add(c);
        }
        // A whole copy of the one profile measured above has its orientation.
        if (versoUnico != 0 && copie.GetSize() == 1 && copie[0]->GetSize() == gruppo[0]->GetSize())
            copie[0]->Verso = versoUnico;
        else if (copie.GetSize() != 1 || !VersoSenzaCordeVoronoi(*copie[0]))
            for (INT_PTR i = 0; i < copie.GetSize(); ++i) copie[i]->Ricalcola(TOLLERANZA_GEOMETRICA);
        OrdinaPerArea(copie);
    }
    CProfilo* soloUnico = &unico;
    const bool perMembri = versoUnico == VERSO_ANTIORARIO;
    CProfilo* const* elenco = perMembri ? &soloUnico : copie.GetData();
    const INT_PTR quante = perMembri ? 1 : copie.GetSize();

    CProfilo& siti = motore->sitiGruppo;
    {
        INT_PTR tutti = 0;
        for (INT_PTR i = 0; i < quante; ++i) tutti += elenco[i]->GetSize();
        // Room for every member at the first (split arcs and circles grow it further).
        siti.SetSize(0, tutti);
    }
    std::vector<CEnte*> pezzi;
    for (INT_PTR i = 0; i < quante; ++i) {
        CProfilo* c = elenco[i];
        const bool esterno = i == 0;
        if (esterno ? c->Verso > 0 : c->Verso < 0) c->Inverti(true);
        for (INT_PTR j = 0; j < c->GetSize(); ++j) {
            CEnte* e = c->GetAt(j);
            e->marca = static_cast<int>(i);
            std::vector<CEnte*> parti;
            if (e->Tipo() == ENTE_CERCHIO) {
                QuartiCerchio(e, esterno, parti);
            } else if (e->Tipo() == ENTE_ARCO &&
                       DifferenzaAngoloAntiorario(e->geometria.angolo1, e->geometria.angolo2) > VORONOI_ARCO_MASSIMO) {
                CArrayEnti due;
                e->DividiInParti(due, 2, 0);
                for (INT_PTR k = 0; k < due.GetSize(); ++k) parti.push_back(due[k]);
            }
            if (parti.empty()) {
                siti.Add(e);
                continue;
            }
            for (CEnte* p : parti) {
                p->marca = static_cast<int>(i);
                p->geometria.flag |= 1;
                siti.Add(p);
                pezzi.push_back(p);
            }
        }
    }

    std::unique_ptr<CDialogoAvanzamento> dialogo;
    if (avanzamento) dialogo = std::make_unique<CDialogoAvanzamento>();
    // The engine's square roots, arc tangents and distances run at their speed only with the vector
    // registers' upper halves clear; GUI code run before (the command, the window) leaves them in use.
    PulisciRegistriVettoriali();
    int esito;
    // One offset, and the axis traced below it, read nothing deeper than its distance.
    const double fino = !ripeti && std::fabs(distanza) >= TOLLERANZA_GEOMETRICA ? std::fabs(distanza) : -1;
    // Its contacts are searched only to that depth, unless a meeting below it may depend on
    // deeper ones: the sites, which the build cuts, are then put back and built whole.
    std::vector<ElementoGeometrico>& salvate = motore->geometrieGruppo;
    salvate.clear();
    if (fino >= 0)
        for (INT_PTR i = 0; i < siti.GetSize(); ++i) salvate.push_back(siti[i]->geometria);
    bool costruito = motore->Costruisci(siti, dialogo.get(), fino);
    bool propagato = costruito && motore->Propaga(dialogo.get(), fino);
    if (costruito && !propagato && motore->interaNecessaria) {
        for (INT_PTR i = 0; i < siti.GetSize(); ++i) siti[i]->geometria = salvate[static_cast<size_t>(i)];
        costruito = motore->Costruisci(siti, dialogo.get());
        propagato = costruito && motore->Propaga(dialogo.get(), fino);
    }
    if (!costruito) {
        esito = VORONOI_ERRORE_COSTRUZIONE;
    } else if (!propagato) {
        esito = VORONOI_ERRORE_PROPAGAZIONE;
    } else {
        const INT_PTR prima = risultato.GetSize();
        int tracciato = 0;
        if (std::fabs(distanza) < TOLLERANZA_GEOMETRICA)
            tracciato = motore->TracciaOffset(0.0, 99999.0, risultato, false);
        else if (distanza > 0 && !ripeti)
            tracciato = motore->TracciaOffset(angolo, distanza, risultato, true);
        else
            distanza = std::fabs(distanza);
        if (tracciato < 0) {
            // A tracing that fails does not fail the group: no offsets follow it.
            esito = static_cast<int>(risultato.GetSize());
        } else {
            if (distanza > TOLLERANZA_GEOMETRICA) {
                if (ripeti) {
                    RipetiOffset(*motore, distanza, risultato);
                } else {
                    // The loop at z = distance, set where the pieces are made; gathered in the
                    // engine's kept list and handed over at once, so the result grows only once.
                    CArrayEnti& anello = motore->anelloGruppo;
                    anello.SetSize(0);
                    try {
                        motore->EstraiAnelli(distanza, anello, distanza, nullptr);
                        risultato.Append(anello);
                    } catch (...) {
                        EliminaTuttiEnti(anello);
                        throw;
                    }
                    anello.SetSize(0);
                }
            }
            esito = static_cast<int>(risultato.GetSize());
        }
        (void)prima;
    }
    if (dialogo) dialogo->Chiudi();
    // The engine keeps pointers to the sites until it is built again; their list keeps its room,
    // and so do the records for the engine's next run.
    motore->LiberaBisettrici(true);
    motore->siti.SetSize(0);
    for (INT_PTR i = 0; i < quante; ++i) {
        if (elenco[i] != &unico) {
            elenco[i]->EliminaEnti();
            delete elenco[i];
        } else if (copieTenute) {
            unico.SetSize(0);
        } else {
            unico.EliminaEnti();
        }
    }
    for (CEnte* p : pezzi) delete p;
    siti.SetSize(0, 0);
    return esito;
}

namespace
{
// The point that decides which profile contains another: the middle of its first member, the
// first point of a circle.
CPuntoXYZ PuntoProvaVoronoi(CProfilo& p)
{
    CEnte* primo = p.GetAt(0);
    CPuntoXYZ prova;
    if (primo->Tipo() == ENTE_CERCHIO) prova = CPuntoXYZ(primo->geometria.x1, primo->geometria.y1, 0);
    else primo->PuntoMedio(prova);
    return prova;
}

// Whether a closed profile touches or crosses itself: two members that do not follow one another
// come within the tolerance, or a member runs back over the one after it. Members joined through
// others shorter than a few tolerances count as following one another.
bool SiToccaVoronoi(CProfilo& p)
{
    const INT_PTR n = p.GetSize();
    if (n < 3) return false;
    constexpr double tol = TOLLERANZA_GEOMETRICA;
    std::vector<double> lunghezze(static_cast<size_t>(n) + 1, 0.0);
    for (INT_PTR i = 0; i < n; ++i) {
        const CEnte* e = p.GetAt(i);
        const double l = e && e->Tipo() != 0 ? e->geometria.lunghezza : 0;
        lunghezze[static_cast<size_t>(i) + 1] = lunghezze[static_cast<size_t>(i)] + l;
    }
    // The length between members i < j, the shorter way round.
    auto tra = [&](INT_PTR i, INT_PTR j) {
        const double dentro = lunghezze[static_cast<size_t>(j)] - lunghezze[static_cast<size_t>(i) + 1];
        const double fuori = lunghezze[static_cast<size_t>(n)] - lunghezze[static_cast<size_t>(j) + 1] +
                             lunghezze[static_cast<size_t>(i)];
        return std::min(dentro, fuori);
    };
    struct Voce
    {
        CQuadrotto q;
        INT_PTR i;
    };
    std::vector<Voce> voci;
    voci.reserve(static_cast<size_t>(n));
    for (INT_PTR i = 0; i < n; ++i) {
        CEnte* e = p.GetAt(i);
        if (e && e->Tipo() != 0) voci.push_back({e->Estensione(), i});
    }
    std::sort(voci.begin(), voci.end(), [](const Voce& a, const Voce& b) { return a.q.xmin < b.q.xmin; });
    for (size_t a = 0; a < voci.size(); ++a)
        for (size_t b = a + 1; b < voci.size() && voci[b].q.xmin <= voci[a].q.xmax + tol; ++b) {
            if (!voci[a].q.Interseca(voci[b].q, tol)) continue;
            const INT_PTR i = std::min(voci[a].i, voci[b].i), j = std::max(voci[a].i, voci[b].i);
            const GeometriaEnte& gi = p.GetAt(i)->geometria;
            const GeometriaEnte& gj = p.GetAt(j)->geometria;
            const bool seguiti = j == i + 1 || (i == 0 && j == n - 1);
            if (seguiti) {
                // The far end of one on the other: the outline doubles back.
                const ElementoGeometrico& primo = j == i + 1 ? gi : gj;
                const ElementoGeometrico& dopo = j == i + 1 ? gj : gi;
                if (PuntoSuElemento(primo.x1, primo.y1, dopo, tol) != 0 || PuntoSuElemento(dopo.x2, dopo.y2, primo, tol) != 0)
                    return true;
                continue;
            }
            if (tra(i, j) < 10 * tol) continue;
            ElementoGeometrico v1, v2;
            if (std::fabs(DistanzaElementi(gi, gj, &v1, &v2, 0, tol)) < tol) return true;
        }
    return false;
}
} // namespace

namespace
{
// The shared preparation; propri receives the profiles on the list on return that were made here
// and own their members.
int CalcolaVoronoiConPropri(CVoronoi* motore, double angolo, double distanza, CArrayProfili& profili,
                            CArrayEnti& risultato, bool avanzamento, bool ripeti, bool makeUp,
                            std::unordered_set<CProfilo*>& propri)
{
    // Areas, containment and crossings below run after the command's GUI code: see the group driver.
    PulisciRegistriVettoriali();
    for (INT_PTR i = 0; i < profili.GetSize(); ++i) profili[i]->Ricalcola(TOLLERANZA_GEOMETRICA);
    OrdinaPerArea(profili);
    for (INT_PTR i = 0; i < profili.GetSize(); ++i) profili[i]->Profondita = -1;

    // Nesting: each profile names the profile that directly contains it. Kept by address while the
    // clean-up below deletes, appends and reorders profiles; written as list indexes at the end.
    std::unordered_map<CProfilo*, CProfilo*> nido;
    for (INT_PTR i = 0; i < profili.GetSize(); ++i) {
        CProfilo* p = profili[i];
        if (p->GetSize() == 0) continue;
        const CPuntoXYZ prova = PuntoProvaVoronoi(*p);
        INT_PTR candidato = -1;
        for (INT_PTR j = 0; j < i; ++j) {
            CProfilo* q = profili[j];
            if (!q->Ingombro.ContienePunto(prova, TOLLERANZA_GEOMETRICA)) continue;
            if (Intersecano(*p, *q)) continue;
            if (q->ContienePunto(prova)) candidato = j;
        }
        if (candidato >= 0 && profili[candidato]->Profondita == -1) {
            p->Profondita = static_cast<int>(candidato);
            nido[p] = profili[candidato];
        }
    }
    propri.clear();
    auto contenitore = [&](CProfilo* p) -> CProfilo* {
        auto it = nido.find(p);
        return it == nido.end() ? nullptr : it->second;
    };
    // A profile deleted: the holes it held move to the replacement that contains them, or stand alone.
    auto elimina = [&](CProfilo* p, const std::vector<CProfilo*>& sostituti) {
        nido.erase(p);
        for (INT_PTR k = 0; k < profili.GetSize(); ++k) {
            CProfilo* f = profili[k];
            if (f == p || contenitore(f) != p) continue;
            nido.erase(f);
            if (f->GetSize() == 0) continue;
            const CPuntoXYZ prova = PuntoProvaVoronoi(*f);
            for (CProfilo* s : sostituti)
                if (!contenitore(s) && s->ContienePunto(prova)) {
                    nido[f] = s;
                    break;
                }
        }
        if (propri.erase(p)) p->EliminaEnti();
        delete p;
    };
    auto aggiungi = [&](CProfilo* c, CProfilo* dentro) {
        if (dentro) nido[c] = dentro;
        propri.insert(c);
        profili.Add(c);
    };

    AgganciVoronoi& agganci = Agganci();
    if (agganci.trovaProfiliChiusi) {
        // Self-crossing profiles replaced by the closed profiles their drawing holds.
        // The profiles appended here come after the ones still to visit, which move down one
        // place at each removal.
        INT_PTR quanti = profili.GetSize();
        for (INT_PTR i = 0; i < quanti && i < profili.GetSize();) {
            CProfilo* p = profili[i];
            auto doc = DocumentoTemporaneo();
            AggiungiCloni(*doc, *p);
            CArrayProfili trovati;
            agganci.trovaProfiliChiusi(*doc, 256, 0.0002, 0.001, false, false, true, -1, trovati);
            if (trovati.GetSize() > 1) {
                std::vector<CProfilo*> resto(trovati.GetData() + 1, trovati.GetData() + trovati.GetSize());
                std::stable_sort(resto.begin(), resto.end(),
                                 [](const CProfilo* a, const CProfilo* b) { return std::fabs(a->Area) > std::fabs(b->Area); });
                for (size_t k = 0; k < resto.size(); ++k) trovati[static_cast<INT_PTR>(k) + 1] = resto[k];
            }
            bool sostituito = false;
            if (trovati.GetSize() >= 3) {
                CProfilo* primoTrovato = trovati[0];
                bool condivisi = false;
                for (INT_PTR k = 1; k < trovati.GetSize() && !condivisi; ++k)
                    condivisi = Coincidono(*primoTrovato, *trovati[k]);
                CProfilo* dentro = contenitore(p);
                std::vector<CProfilo*> sostituti;
                auto prendi = [&](CProfilo* t) {
                    t->Profondita = p->Profondita;
                    if (t->Ingombro.LatoMaggiore() > 5.0)
                        if (CProfilo* c = t->Clona()) {
                            c->Profondita = p->Profondita;
                            aggiungi(c, dentro);
                            sostituti.push_back(c);
                        }
                };
                if (!condivisi) {
                    prendi(primoTrovato);
                } else if (dentro) {
                    prendi(trovati[1]);
                } else {
                    for (INT_PTR k = 1; k < trovati.GetSize(); ++k) prendi(trovati[k]);
                }
                profili.RemoveAt(i);
                elimina(p, sostituti);
                --quanti;
                sostituito = true;
            }
            for (INT_PTR k = 0; k < trovati.GetSize(); ++k) {
                trovati[k]->EliminaEnti();
                delete trovati[k];
            }
            if (!sostituito) ++i;
        }
        OrdinaPerArea(profili);
    }

    if (agganci.contaIntersezioni && agganci.trovaProfiliChiusi) {
        // One crossing pair merged, when it is the only one.
        std::vector<int> partner(static_cast<size_t>(profili.GetSize()), 0);
        int migliore = 0, incroci = 0;
        INT_PTR pi = -1, pj = -1;
        for (INT_PTR j = profili.GetSize() - 1; j >= 0; --j)
            for (INT_PTR i = 0; i < j; ++i) {
                if (!profili[i]->Ingombro.Interseca(profili[j]->Ingombro, TOLLERANZA_GEOMETRICA)) continue;
                auto doc = DocumentoTemporaneo();
                AggiungiCloni(*doc, *profili[i]);
                AggiungiCloni(*doc, *profili[j]);
                const int n = agganci.contaIntersezioni(*doc, 0.0002, 0.0002);
                if (n > 0 && ++partner[static_cast<size_t>(j)] > migliore) {
                    migliore = partner[static_cast<size_t>(j)];
                    incroci = n;
                    pi = i;
                    pj = j;
                }
            }
        if (migliore == 1 && incroci < 3 && profili[pi]->ContienePunto(profili[pj]->Baricentro)) {
            auto doc = DocumentoTemporaneo();
            AggiungiCloni(*doc, *profili[pi]);
            AggiungiCloni(*doc, *profili[pj]);
            CArrayProfili trovati;
            agganci.trovaProfiliChiusi(*doc, 256, 0.0002, 0.001, false, false, true, -1, trovati);
            CProfilo* const P = profili[pi];
            CProfilo* const Q = profili[pj];
            CProfilo* dentro = contenitore(P);
            std::vector<CProfilo*> sostituti;
            for (INT_PTR k = 1; k < trovati.GetSize(); ++k)
                if (Coincidono(*trovati[0], *trovati[k]))
                    if (CProfilo* c = trovati[k]->Clona()) {
                        c->Profondita = P->Profondita;
                        aggiungi(c, dentro);
                        sostituti.push_back(c);
                    }
            profili.RemoveAt(pj);
            profili.RemoveAt(pi);
            elimina(Q, sostituti);
            elimina(P, sostituti);
            for (INT_PTR k = 0; k < trovati.GetSize(); ++k) {
                trovati[k]->EliminaEnti();
                delete trovati[k];
            }
            OrdinaPerArea(profili);
        }
    }

    // The nesting as list indexes again.
    {
        std::unordered_map<CProfilo*, INT_PTR> posto;
        for (INT_PTR i = 0; i < profili.GetSize(); ++i) posto[profili[i]] = i;
        for (INT_PTR i = 0; i < profili.GetSize(); ++i) {
            CProfilo* c = contenitore(profili[i]);
            auto it = c ? posto.find(c) : posto.end();
            profili[i]->Profondita = it == posto.end() ? -1 : static_cast<int>(it->second);
        }
    }

    // A profile that touches or crosses itself has no inside for the engine: its offsets would be
    // wrong. Refused whole, before any group runs.
    for (INT_PTR i = 0; i < profili.GetSize(); ++i)
        if (SiToccaVoronoi(*profili[i])) {
            AfxMessageBox("Un profilo tocca o attraversa se stesso: nessun percorso calcolato.", MB_OK);
            return VORONOI_ERRORE_COSTRUZIONE;
        }

    std::unique_ptr<CVoronoi> proprio;
    for (INT_PTR i = 0; i < profili.GetSize(); ++i) {
        if (profili[i]->Profondita != -1) continue;
        CArrayProfili gruppo;
        gruppo.Add(profili[i]);
        for (INT_PTR j = i + 1; j < profili.GetSize(); ++j)
            if (profili[j]->Profondita == i) gruppo.Add(profili[j]);
        if (!motore) {
            proprio = std::make_unique<CVoronoi>();
            motore = proprio.get();
        }
        const int esito = CalcolaVoronoiGruppo(motore, angolo, distanza, gruppo, risultato, avanzamento, ripeti, makeUp);
        if (esito < 0) {
            CString testo;
            testo.Format("Voroni Error %i", esito);
            AfxMessageBox(testo, MB_OK);
            return esito;
        }
    }
    return static_cast<int>(risultato.GetSize());
}
} // namespace

int CVantrelDoc::CalcolaVoronoi(CVoronoi* motore, double angolo, double distanza, CArrayProfili& profili,
                                CArrayEnti& risultato, bool avanzamento, bool ripeti, bool makeUp)
{
    std::unordered_set<CProfilo*> propri;
    return CalcolaVoronoiConPropri(motore, angolo, distanza, profili, risultato, avanzamento, ripeti, makeUp, propri);
}

int CVantrelDoc::OffsetVoronoi(double angolo, double distanza, bool svuotatura, CArrayProfili& profili, int livello)
{
    CLivello* scelto = nullptr;
    for (INT_PTR i = 0; i < livelli.GetSize(); ++i) {
        CLivello* l = livelli[i];
        if (!l || !l->Modificabile(nullptr)) continue;
        if (!scelto || l->numero == livello) scelto = l;
    }
    if (!scelto) return 0;
    CVoronoi motore;
    CArrayEnti risultato;
    CalcolaVoronoi(&motore, angolo, distanza, profili, risultato, true, svuotatura, true);
    CQuadrotto zona;
    bool vuota = true;
    int conta = 0;
    for (INT_PTR i = 0; i < risultato.GetSize(); ++i) {
        CEnte* e = risultato[i];
        if (!e) continue;
        const CQuadrotto q = e->Estensione();
        if (!AggiungiEnteAlNumero(e, scelto->numero, false)) continue;
        if (vuota) zona = q;
        else zona.Unisci(q);
        vuota = false;
        ++conta;
    }
    UpdateAllViews(nullptr, 1, zona);
    return conta;
}

int CVantrelDoc::LineaCentraleVoronoi(CArrayProfili& profili, double angolo, CArrayEnti& risultato)
{
    std::vector<CEnte*> nostri;
    for (INT_PTR i = 0; i < profili.GetSize(); ++i) {
        CProfilo* p = profili[i];
        for (INT_PTR j = 0; j < p->GetSize(); ++j) {
            const INT_PTR n = p->GetSize();
            CEnte* E = p->GetAt(j);
            CEnte* P = p->GetAt((j + n - 1) % n);
            CEnte* N = p->GetAt((j + 1) % n);
            E->marca = 0;
            const double theta = std::fabs(AngoloTraElementi(E->geometria, N->geometria, 0));
            if (E->Tipo() == ENTE_ARCO && std::fabs(E->geometria.raggio) < 1.0 &&
                DifferenzaAngoloAntiorario(E->geometria.angolo1, E->geometria.angolo2) > PI_GRECO) {
                CSegmento* s = new CSegmento(E->geometria.x1, E->geometria.y1, E->geometria.Z1(), E->geometria.x2,
                                             E->geometria.y2, E->geometria.Z2());
                // Ours: deleted with the arcs made below.
                s->marca = 2;
                nostri.push_back(s);
                p->SetAt(j, s);
            }
            if (n < 2 || std::fabs(theta - PI_GRECO) > 0.08726646259971647) continue;
            const CPuntoXYZ S(E->geometria.x1, E->geometria.y1, 0), T(N->geometria.x2, N->geometria.y2, 0);
            ElementoGeometrico v1, v2;
            const double dS = std::fabs(DistanzaElementi(ElementoPunto(S.x, S.y), N->geometria, &v1, &v2, 0, 0.0002));
            const double dT = std::fabs(DistanzaElementi(ElementoPunto(T.x, T.y), E->geometria, &v1, &v2, 0, 0.0002));
            if (!(dS < 0.1 || dT < 0.1)) continue;
            const CPuntoXYZ M((S.x + T.x) / 2, (S.y + T.y) / 2, 0);
            if (E->Tipo() == ENTE_SEGMENTO && N->Tipo() == ENTE_SEGMENTO) {
                E->geometria.x2 = N->geometria.x1 = M.x;
                E->geometria.y2 = N->geometria.y1 = M.y;
                E->Ricalcola();
                N->Ricalcola();
            } else if (E->Tipo() == ENTE_ARCO || N->Tipo() == ENTE_ARCO) {
                CArco* a = new CArco(P, S, T, false, 1);
                a->marca = 1;
                nostri.push_back(a);
                const INT_PTR jN = (j + 1) % n;
                if (jN > j) {
                    p->SetAt(j, a);
                    p->RemoveAt(jN);
                } else {
                    p->RemoveAt(j);
                    p->SetAt(0, a);
                }
            }
        }
    }
    std::unordered_set<CProfilo*> propri;
    const int esito = CalcolaVoronoiConPropri(nullptr, angolo, 99999999.0, profili, risultato, false, false, true, propri);
    // The profiles the clean-up made hold clones of their own.
    for (INT_PTR i = 0; i < profili.GetSize(); ++i) {
        if (propri.count(profili[i])) profili[i]->EliminaEnti();
        delete profili[i];
    }
    profili.RemoveAll();
    for (CEnte* e : nostri) delete e;
    return esito;
}
