// Building a profile by walking from an entity to the entities that touch its end point.
#include "profiles/edit/CatenaProfili.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "document/CVantrelDoc.h"
#include "geometry/DistanzaElementi.h"
#include "platform/core/Hooks.h"
#include "platform/ui/CWinApp.h"
#include "platform/ui/VirtualKeys.h"
#include "profiles/CProfilo.h"

// CostruisciProfilo overwrites this with its own tolerance, and both the walk and the turn
// ordering read it from here.
double CVantrelDoc::TolleranzaCatena = 0.001;
// Tells an ESC apart from a walk that merely found nothing, since SeguiProfilo returns null for
// both.
bool CVantrelDoc::CatenaInterrotta = false;

namespace {

constexpr int FLAG_DOPPIO_SENSO = 0x1;
// A turn this close to half a circle runs straight back along the current entity.
constexpr double TOLLERANZA_RITORNO = 0.01 * PI_GRECO / 180.0;

// Top of a stack of indexes linked through precedente; null when none is alive.
CIndiceCatena* indiceAttivo = nullptr;

// The chaining state of one CostruisciProfilo, read by its recursive step.
struct StatoCatena
{
    CEnte* inizio = nullptr;
    CEnte* fine = nullptr;
    // Set to null by SeguiProfilo to stop the whole walk: the levels above then return without
    // trying other branches. The caller's profile keeps what it has gathered.
    CProfilo* destinazione = nullptr;
    // A negative number admits entities of all levels.
    int numeroLivello = -1;
    bool stessoColore = false;
    bool fermaAlBivio = false;
    int lato = 0;
    bool soloSelezionati = false;
    bool ammettiAperto = false;
    const CIndiceCatena* indice = nullptr;
    // Every entity whose mark this chaining raised, so that every way out can clear them.
    std::vector<CEnte*> toccati;
};
// One state serves the whole recursion, so a second chaining must not start while one is running.
StatoCatena catena;

struct Candidato
{
    CEnte* ente;
    bool inverti; // the contact is its end: it has to be turned round to continue the chain
    double distanza;
    double chiave = 0;
};

bool DoppioSenso(const CEnte* e) { return (e->geometria.flag & FLAG_DOPPIO_SENSO) != 0; }

// The mark counts how often the chain has used the entity: one pass normally, two for a two-way
// entity walked there and back.
void Prendi(CEnte* e)
{
    ++e->marca;
    catena.toccati.push_back(e);
}

// The high bit says the key is down now, the low bit that it was pressed since the previous query.
bool EscPremuto() { return (GetAsyncKeyState(VK_ESCAPE) & 0x8001) != 0; }

void Scambia(Candidato& a, Candidato& b) { std::swap(a, b); }

// Exchange sort: the order the candidates are tried in, ties left as the exchanges leave them.
template <class Prima>
void OrdinaPerScambio(std::vector<Candidato>& c, Prima prima)
{
    for (size_t i = 0; i + 1 < c.size(); ++i)
        for (size_t j = i + 1; j < c.size(); ++j)
            if (prima(c[j], c[i])) Scambia(c[i], c[j]);
}

double LunghezzaEnte(const CEnte* e) { return e->geometria.lunghezza; }

// Turn keys: the angle from the arrival direction at e to each candidate's leaving direction.
void OrdinaPerSvolta(CEnte* corrente, const CPuntoXYZ& e, std::vector<Candidato>& candidati)
{
    // All directions are sampled at the same distance from the chain point, at most 1 and no
    // longer than the shortest entity involved, so curves are compared by how they leave the
    // point.
    double l = Minimo(1.0, LunghezzaEnte(corrente));
    for (const Candidato& c : candidati) l = Minimo(l, LunghezzaEnte(c.ente));
    CPuntoXYZ q;
    const double lc = LunghezzaEnte(corrente);
    if (lc > 0)
        corrente->PuntoAParametro(1 - l / lc, q);
    const double a0 = NormalizzaAngolo(std::atan2(e.y - q.y, e.x - q.x));
    for (Candidato& c : candidati) {
        // Turned round only for sampling, so that the parameter counts from the contact, and
        // turned back at once. The walk does the real turning when it takes the candidate.
        if (c.inverti) c.ente->Inverti();
        CPuntoXYZ r;
        const double lx = LunghezzaEnte(c.ente);
        if (lx > 0) c.ente->PuntoAParametro(l / lx, r);
        if (c.inverti) c.ente->Inverti();
        const double a = NormalizzaAngolo(std::atan2(r.y - e.y, r.x - e.x));
        const double svolta = DifferenzaAngoli(a0, a, 0);
        if (std::fabs(std::fabs(svolta) - PI_GRECO) < TOLLERANZA_RITORNO)
            c.chiave = catena.lato != 0 ? -180.0 * catena.lato : 180.0;
        else
            c.chiave = svolta;
    }
    // A positive side tries the largest turn key first and a negative one the smallest; without a
    // side the straightest continuation wins.
    if (catena.lato > 0)
        OrdinaPerScambio(candidati, [](const Candidato& a, const Candidato& b) { return a.chiave > b.chiave; });
    else if (catena.lato < 0)
        OrdinaPerScambio(candidati, [](const Candidato& a, const Candidato& b) { return a.chiave < b.chiave; });
    else
        OrdinaPerScambio(candidati,
                         [](const Candidato& a, const Candidato& b) { return std::fabs(a.chiave) < std::fabs(b.chiave); });

    // A tiny entity that touches the first one's start and lies nearer the chain point goes first.
    CPuntoXYZ s0;
    if (!candidati[0].ente->PuntoIniziale(s0)) return;
    const double tolleranza = CVantrelDoc::TolleranzaCatena;
    for (size_t i = 1; i < candidati.size(); ++i) {
        CEnte* x = candidati[i].ente;
        CPuntoXYZ f;
        if (x->ingombro.LatoMaggiore() < tolleranza && x->PuntoFinale(f) && f.DistanzaPiana(s0) < tolleranza
            && candidati[i].distanza < candidati[0].distanza) {
            Scambia(candidati[0], candidati[i]);
            break;
        }
    }
}

// Distance keys: how far each candidate's far end lies from the end entity.
void OrdinaPerDistanza(std::vector<Candidato>& candidati)
{
    for (Candidato& c : candidati) {
        CPuntoXYZ lontano;
        const bool ha = c.inverti ? c.ente->PuntoIniziale(lontano) : c.ente->PuntoFinale(lontano);
        if (!ha) {
            // Without a far end there is nothing to measure, so the candidate gets the no-distance
            // value as its key.
            c.chiave = DISTANZA_NESSUNA;
            continue;
        }
        ElementoGeometrico v1, v2;
        // The distance carries a sign for the side, which must not influence the order here.
        c.chiave = std::fabs(DistanzaElementi(catena.fine->geometria, ElementoPunto(lontano.x, lontano.y, lontano.z),
                                              &v1, &v2, TOLLERANZA_GEOMETRICA, TOLLERANZA_GEOMETRICA));
    }
    OrdinaPerScambio(candidati, [](const Candidato& a, const Candidato& b) { return a.chiave < b.chiave; });
}

} // namespace

// Registers both end points of every live entity on the modifiable levels, under its position in
// voci. Turning an entity round only swaps its ends, so the index stays valid while chaining;
// entities without end points are left out.
CIndiceCatena::CIndiceCatena(CVantrelDoc& doc, double tolleranza)
    : documento(&doc), griglia(std::fabs(tolleranza)), precedente(indiceAttivo)
{
    for (INT_PTR l = 0; l < doc.livelli.GetSize(); ++l) {
        CLivello* livello = doc.livelli[l];
        if (!livello->Modificabile(doc.livelloCorrente)) continue;
        for (INT_PTR i = 0; i < livello->enti.GetSize(); ++i) {
            CEnte* x = livello->enti[i];
            if (x->Cancellato()) continue;
            CPuntoXYZ a, b;
            const bool haA = x->PuntoIniziale(a), haB = x->PuntoFinale(b);
            if (!haA && !haB) continue;
            const int id = static_cast<int>(voci.size());
            voci.push_back({x, livello});
            if (haA) griglia.Aggiungi(a.x, a.y, id);
            if (haB) griglia.Aggiungi(b.x, b.y, id);
        }
    }
    indiceAttivo = this;
}

// Restores the index that was active before, so nested indexes must be destroyed in the reverse
// order of their creation.
CIndiceCatena::~CIndiceCatena() { indiceAttivo = precedente; }

CIndiceCatena* CIndiceCatena::Attivo() { return indiceAttivo; }

void CIndiceCatena::Vicini(double x, double y, double raggio, std::vector<int>& uscita) const
{
    uscita.clear();
    griglia.Cerca(x, y, raggio, [&](int id) { uscita.push_back(id); });
    // An entity with both ends in range is found twice. Sorting lets unique drop the repeat and
    // also returns the ids in document order.
    std::sort(uscita.begin(), uscita.end());
    uscita.erase(std::unique(uscita.begin(), uscita.end()), uscita.end());
}

// Follows single continuations in the loop and recurses only at forks. Returns the start entity
// when the chain closes, the end entity when it is reached, or the last member of an accepted open
// end. Null means a dead end whose members this call has taken back or, if catena.destinazione is
// null too, that the whole walk is over.
CEnte* CVantrelDoc::SeguiProfilo(CEnte* corrente)
{
    // The members this step appended without recursing, and whether each was turned round.
    std::vector<std::pair<CEnte*, bool>> appesi;
    auto fallisci = [&]() -> CEnte* {
        // Undone from last to first, because each removal drops the last member of the profile. A
        // two-way entity can be here twice and is turned back once for each pass that turned it.
        for (auto it = appesi.rbegin(); it != appesi.rend(); ++it) {
            CProfilo* d = catena.destinazione;
            if (d && d->GetSize() > 0) d->RemoveAt(d->GetSize() - 1);
            --it->first->marca;
            if (it->second) it->first->Inverti();
        }
        return nullptr;
    };
    const double tolleranza = TolleranzaCatena;
    std::vector<int> vicini;
    std::vector<Candidato> candidati;

    GetAsyncKeyState(VK_ESCAPE); // forgets earlier presses
    for (;;) {
        CPuntoXYZ e;
        if (!corrente->PuntoFinale(e)) return fallisci();

        candidati.clear();
        bool bloccato = false;
        catena.indice->Vicini(e.x, e.y, std::fabs(tolleranza), vicini);
        CQuadrotto ingombroCorrente = corrente->ingombro;
        for (int id : vicini) {
            const CIndiceCatena::Voce& v = (*catena.indice)[id];
            CEnte* x = v.ente;
            if (catena.numeroLivello >= 0 && v.livello->numero != catena.numeroLivello) continue;
            if (x->Cancellato() || x == corrente) continue;
            // The start entity skips this filter, so that the profile can still close on it.
            if (catena.indice->ammesso && x != catena.inizio && !catena.indice->ammesso(corrente, x)) continue;
            if (catena.stessoColore && livelloCorrente && x->Colore() != livelloCorrente->colore) continue;
            if (catena.soloSelezionati && !x->Evidenziato()) continue;
            if (!ingombroCorrente.Interseca(x->ingombro, 2 * tolleranza)) continue;
            // A duplicate lying on the current entity would lead the chain straight back.
            if (corrente->Coincide(x, tolleranza)) continue;
            CPuntoXYZ q;
            double dFine = DISTANZA_NESSUNA, dInizio = DISTANZA_NESSUNA;
            // The start entity may be met only at its start point; its end is where the chain left
            // it.
            if (x != catena.inizio && x->PuntoFinale(q)) dFine = Distanza3D(q, e);
            if (x->PuntoIniziale(q)) dInizio = Distanza3D(q, e);
            const bool inverti = dFine < dInizio;
            const double d = inverti ? dFine : dInizio;
            if (!(d < tolleranza)) continue;
            // The start is accepted although it is marked. Another entity that touches but is used
            // up is remembered in bloccato, which later lets the chain end open.
            if (x == catena.inizio || x->marca == 0 || (x->marca == 1 && DoppioSenso(x)))
                candidati.push_back({x, inverti, d});
            else
                bloccato = true;
        }

        if (EscPremuto()) {
            // Nothing is taken back here; CostruisciProfilo clears the marks through toccati.
            catena.destinazione = nullptr;
            CatenaInterrotta = true;
            return nullptr;
        }

        if (candidati.empty()) {
            // The mark limit of two stops the walk from going back and forth along the same entity
            // for ever.
            if (DoppioSenso(corrente) && corrente->marca < 2) {
                // A two-way dead end: walk back along it.
                Prendi(corrente);
                catena.destinazione->Add(corrente);
                corrente->Inverti();
                appesi.push_back({corrente, true});
                continue;
            }
            // With neither an end entity nor a side, the first dead end finishes the walk and the
            // members gathered so far stay.
            if (!catena.fine && catena.lato == 0) {
                catena.destinazione = nullptr;
                return nullptr;
            }
            if (catena.ammettiAperto || bloccato) return corrente;
            return fallisci();
        }

        for (const Candidato& c : candidati)
            if (DoppioSenso(c.ente)) {
                // Copied first, because assign replaces the vector's elements while c still refers
                // to one of them.
                const Candidato unico = c;
                candidati.assign(1, unico);
                break;
            }

        for (const Candidato& c : candidati) {
            // The start is already the first member, so it is not added again.
            if (c.ente == catena.inizio) return catena.inizio;
            if (c.ente == catena.fine) {
                if (c.inverti && catena.inizio != catena.fine) c.ente->Inverti();
                catena.destinazione->Add(c.ente);
                return c.ente;
            }
        }

        if (candidati.size() == 1) {
            const Candidato& c = candidati[0];
            if (c.inverti) c.ente->Inverti();
            Prendi(c.ente);
            catena.destinazione->Add(c.ente);
            // Recorded so that fallisci can undo it: no recursion level of its own looks after
            // this member.
            appesi.push_back({c.ente, c.inverti});
            corrente = c.ente;
            continue;
        }

        if (catena.fermaAlBivio) {
            catena.destinazione = nullptr;
            return nullptr;
        }
        // Turns decide when a side is asked for or there is no end entity; otherwise the branch
        // whose far end is nearest to the end entity goes first.
        if (catena.lato != 0 || !catena.fine)
            OrdinaPerSvolta(corrente, e, candidati);
        else
            OrdinaPerDistanza(candidati);

        for (const Candidato& c : candidati) {
            catena.destinazione->Add(c.ente);
            Prendi(c.ente);
            if (c.inverti) c.ente->Inverti();
            CEnte* risultato = SeguiProfilo(c.ente);
            if (risultato) return risultato;
            // Must come before the removal below: after a stop there is no profile to take the
            // member from, and other branches must not be tried.
            if (!catena.destinazione) return nullptr;
            // The failed call has already removed its own members, so the last one is this
            // candidate.
            catena.destinazione->RemoveAt(catena.destinazione->GetSize() - 1);
            --c.ente->marca;
            if (c.inverti) c.ente->Inverti();
        }
        return fallisci();
    }
}

bool CVantrelDoc::CostruisciProfilo(CEnte* inizio, const CPuntoXYZ* puntoScelto, CEnte* fine, CProfilo& destinazione,
                                    double tolleranza, int numeroLivello, bool stessoColore, bool fermaAlBivio,
                                    int lato, bool soloSelezionati, bool ammettiAperto)
{
    CWaitCursor attesa;
    destinazione.RemoveAll();
    destinazione.Chiuso = false; // a reused target must not refuse the joins below
    if (!inizio) return false;

    if (puntoScelto) {
        CPuntoXYZ a, b;
        // The walk leaves through the end nearer the chosen point. With ends (0,0) and (10,0) and
        // the point (2,1), the start is nearer, so the entity is turned and the chain goes out
        // from (0,0).
        if (inizio->PuntoIniziale(a) && inizio->PuntoFinale(b)
            && Distanza3D(a, *puntoScelto) < Distanza3D(b, *puntoScelto))
            inizio->Inverti();
        if (lato == 0) {
            ElementoGeometrico v1, v2;
            // Measured after the possible turn, because the sign depends on the entity's
            // direction. A point exactly on the entity gives side -1.
            const double d = DistanzaElementi(inizio->geometria,
                                              ElementoPunto(puntoScelto->x, puntoScelto->y, puntoScelto->z), &v1,
                                              &v2, TOLLERANZA_GEOMETRICA, TOLLERANZA_GEOMETRICA);
            lato = d > 0 ? 1 : -1;
        }
    }

    // Without an index around the call, one for this call alone.
    std::unique_ptr<CIndiceCatena> proprio;
    const CIndiceCatena* indice = CIndiceCatena::Attivo();
    // An index of another document would offer foreign entities, so it is not used.
    if (!indice || indice->Documento() != this) {
        proprio = std::make_unique<CIndiceCatena>(*this, tolleranza);
        indice = proprio.get();
    }

    catena = StatoCatena{};
    catena.inizio = inizio;
    catena.fine = fine;
    catena.destinazione = &destinazione;
    catena.numeroLivello = numeroLivello;
    catena.stessoColore = stessoColore;
    catena.fermaAlBivio = fermaAlBivio;
    catena.lato = lato;
    catena.soloSelezionati = soloSelezionati;
    catena.ammettiAperto = ammettiAperto;
    catena.indice = indice;
    TolleranzaCatena = tolleranza;
    CatenaInterrotta = false;

    destinazione.Add(inizio);
    inizio->marca = 1;

    // Every way out leaves the marks this chaining raised at 0, also after an ESC that returned
    // from deep inside without unwinding.
    auto azzeraMarche = [&](CProfilo* altro) {
        for (CEnte* e : catena.toccati) e->marca = 0;
        destinazione.MarcaEnti(0);
        if (altro) altro->MarcaEnti(0);
    };

    CEnte* ultimo = nullptr;
    if (inizio != fine) {
        ultimo = SeguiProfilo(inizio);
    } else if (!puntoScelto) {
        // The same entity as start and end, without a chosen point, asks for a closed chain or
        // whatever can be followed; with a point, the entity alone is the result.
        catena.fine = nullptr;
        fine = nullptr;
        ultimo = SeguiProfilo(inizio);
    } else {
        ultimo = fine;
    }
    if (CatenaInterrotta) {
        azzeraMarche(nullptr);
        return false;
    }

    if (!fine && !puntoScelto && ultimo && ultimo != inizio) {
        // The chain stopped at an open end: chain the other way from the start entity.
        CProfilo indietro;
        // The marks of the first walk are still raised, so this one cannot take its members again.
        inizio->Inverti();
        indietro.Add(inizio);
        catena.destinazione = &indietro;
        SeguiProfilo(inizio);
        if (CatenaInterrotta) {
            azzeraMarche(&indietro);
            return false;
        }
        indietro.MarcaEnti(0);
        // The start is now in both chains and is dropped from the first. From S, A, B and S, C, D
        // the result is B, A, S, C, D.
        destinazione.RemoveAt(0);
        destinazione.Inverti(false);
        destinazione.Accoda(indietro);
        // Nothing was found on the other side, so the order is reversed again to put the start
        // entity first.
        if (destinazione.UltimoEnte() == inizio) destinazione.Inverti(false);
    }

    azzeraMarche(nullptr);
    destinazione.Ricalcola(std::fabs(tolleranza));

    // An end entity that was asked for must have been reached. With a chosen point and no end, the
    // chain must be closed unless open ones are allowed; in the other cases true does not promise
    // a closed profile.
    if (fine && fine != inizio && ultimo != fine) return false;
    if (puntoScelto && !ammettiAperto && !fine && !destinazione.Chiuso) return false;
    return true;
}
