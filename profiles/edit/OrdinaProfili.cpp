// Joining open profiles and putting the profiles of a layer or of the drawing in cutting order.
#include <cmath>
#include <cstdlib>
#include <deque>
#include <memory>
#include <vector>

#include "document/CVantrelDoc.h"
#include "geometry/FormatoNumeri.h"
#include "integration/ComponentiEsterni.h"
#include "platform/registry/ProfiloApplicazione.h"
#include "platform/ui/CWinApp.h"
#include "profiles/CProfilo.h"
#include "profiles/edit/CatenaProfili.h"
#include "profiles/edit/IndiceSpaziale.h"

std::function<void(int, int)> CVantrelDoc::avanzamentoProfili;

namespace {

constexpr int FLAG_DOPPIO_SENSO_ORDINA = 0x1;
constexpr int TIPI_NON_CONCATENATI_LIVELLO = 0xF41;
constexpr int TIPI_NON_CONCATENATI_DISEGNO = 0x741;
constexpr double TOLLERANZA_UNIONE = 0.001;

struct EstremiOrdina
{
    CEnte* primo = nullptr;
    CEnte* ultimo = nullptr;
    CPuntoXYZ inizio, fine;
};

// The start of the first member and the end of the last; false when either is missing.
bool LeggiEstremi(CProfilo* p, EstremiOrdina& e)
{
    if (p->GetSize() == 0) return false;
    e.primo = p->PrimoEnte();
    e.ultimo = p->UltimoEnte();
    return e.primo && e.ultimo && e.primo->PuntoIniziale(e.inizio) && e.ultimo->PuntoFinale(e.fine);
}


bool OrdinamentoAttivo()
{
    const CString valore =
        g_pComponentiEsterni ? g_pComponentiEsterni->LeggiRegistro("1", "OrdinaProfili", "", true, false) : CString("1");
    return std::atoi(valore) == 1;
}

void Avanza(int azione, int valore)
{
    if (CVantrelDoc::avanzamentoProfili) CVantrelDoc::avanzamentoProfili(azione, valore);
}

// Nearest-neighbour order of the profiles from primo on: each next profile is the one whose start
// (or, without a layer, whose end, then reversed) lies nearest the end of the one before.
void OrdinaPerVicinanza(CArray<CProfilo*, CProfilo*>& profili, int primo, bool conEstremiFinali)
{
    const int m = static_cast<int>(profili.GetSize());
    if (m - primo < 2) return;
    // ids are the positions on entry; posizione follows the exchanges.
    std::vector<CProfilo*> perId(static_cast<size_t>(m), nullptr);
    std::vector<int> posizione(static_cast<size_t>(m), -1);
    std::vector<CPuntoXYZ> inizio(static_cast<size_t>(m)), fine(static_cast<size_t>(m));
    std::vector<CAlberoPunti::Punto> puntiInizio, puntiFine;
    for (int k = primo; k < m; ++k) {
        CProfilo* p = profili[k];
        perId[k] = p;
        posizione[k] = k;
        if (p->PuntoIniziale(inizio[k])) puntiInizio.push_back({inizio[k].x, inizio[k].y, k, k});
        if (conEstremiFinali && p->PuntoFinale(fine[k])) puntiFine.push_back({fine[k].x, fine[k].y, k, k});
    }
    CAlberoPunti alberoInizio, alberoFine;
    alberoInizio.Costruisci(std::move(puntiInizio));
    alberoFine.Costruisci(std::move(puntiFine));
    std::vector<int> idInPosizione(static_cast<size_t>(m), -1);
    for (int k = primo; k < m; ++k) idInPosizione[k] = k;
    auto ordine = [&](int id) { return posizione[id]; };

    for (int i = primo; i < m - 1; ++i) {
        const int idCorrente = idInPosizione[i];
        CProfilo* corrente = perId[idCorrente];
        alberoInizio.Rimuovi(idCorrente);
        alberoFine.Rimuovi(idCorrente);
        if (i == 0 && conEstremiFinali) {
            // The cutting starts near the origin.
            CPuntoXYZ s, e;
            const CPuntoXYZ origine;
            if (corrente->PuntoFinale(e) && corrente->PuntoIniziale(s)
                && Distanza3D(e, origine) < Distanza3D(s, origine))
                corrente->Inverti(false);
        }
        CPuntoXYZ l;
        if (!corrente->PuntoFinale(l)) continue;
        double dInizio = DISTANZA_NESSUNA, dFine = DISTANZA_NESSUNA;
        int idInizio = alberoInizio.PiuVicino(
            l.x, l.y, [&](int id) { return Distanza3D(l, inizio[id]); }, ordine, &dInizio);
        int idFine = -1;
        if (conEstremiFinali)
            idFine = alberoFine.PiuVicino(
                l.x, l.y, [&](int id) { return Distanza3D(l, fine[id]); }, ordine, &dFine);
        if (idInizio < 0 || !(dInizio < DISTANZA_NESSUNA)) dInizio = DISTANZA_NESSUNA;
        if (idFine < 0 || !(dFine < DISTANZA_NESSUNA)) dFine = DISTANZA_NESSUNA, idFine = -1;
        int prossimo;
        if (dInizio < dFine) {
            prossimo = idInizio;
        } else {
            prossimo = idFine;
            if (prossimo < 0) continue;
            perId[prossimo]->Inverti(false);
        }
        // The next profile changes places with the one at i + 1.
        const int pProssimo = posizione[prossimo];
        const int idScambiato = idInPosizione[i + 1];
        std::swap(profili[i + 1], profili[pProssimo]);
        idInPosizione[pProssimo] = idScambiato;
        posizione[idScambiato] = pProssimo;
        idInPosizione[i + 1] = prossimo;
        posizione[prossimo] = i + 1;
    }
}

} // namespace

double DistanzaMinimaMotore()
{
    CProfiloApplicazione* profilo = ProfiloApplicazione();
    if (!profilo) return 0.001;
    const CString testo = profilo->GetProfileString("Tolleranze", "DistMin", "0.001");
    return LeggiNumeroC(testo);
}

void CVantrelDoc::MarcaEnti(int valore)
{
    for (INT_PTR l = 0; l < livelli.GetSize(); ++l) {
        CArrayEnti& enti = livelli[l]->enti;
        for (INT_PTR i = 0; i < enti.GetSize(); ++i) enti[i]->marca = valore;
    }
}

namespace {

// A profile being joined, kept apart from its CProfilo until the joining is done with it: joins
// add at either end and reversals only flip a flag, so that a chain grown from many pieces is not
// copied or reversed again for each piece. Members are stored with a pending reversal.
struct CatenaUnione
{
    std::deque<std::pair<CEnte*, bool>> membri;
    bool invertita = false; // the chain is the stored one read backwards, each member reversed

    explicit CatenaUnione(const CProfilo* p)
    {
        for (INT_PTR i = 0; i < p->GetSize(); ++i) membri.push_back({p->GetAt(i), false});
    }
    size_t Conta() const { return membri.size(); }
    // The j-th member of the chain and whether it runs against its entity.
    std::pair<CEnte*, bool> Membro(size_t j) const
    {
        if (!invertita) return membri[j];
        const auto& m = membri[membri.size() - 1 - j];
        return {m.first, !m.second};
    }
    void Accoda(const CatenaUnione& altra)
    {
        for (size_t j = 0; j < altra.Conta(); ++j) {
            const auto m = altra.Membro(j);
            if (invertita)
                membri.push_front({m.first, !m.second});
            else
                membri.push_back(m);
        }
    }
    void Anteponi(const CatenaUnione& altra)
    {
        for (size_t j = altra.Conta(); j-- > 0;) {
            const auto m = altra.Membro(j);
            if (invertita)
                membri.push_back({m.first, !m.second});
            else
                membri.push_front(m);
        }
    }
    // The member pointers in chain order into p; with invertiEnti the pending reversals are
    // carried out on the entities.
    void Scrivi(CProfilo* p, bool invertiEnti) const
    {
        p->RemoveAll();
        for (size_t j = 0; j < Conta(); ++j) {
            const auto m = Membro(j);
            if (invertiEnti && m.second) m.first->Inverti();
            p->Add(m.first);
        }
    }
};

bool InizioMembro(const std::pair<CEnte*, bool>& m, CPuntoXYZ& p)
{
    return m.second ? m.first->PuntoFinale(p) : m.first->PuntoIniziale(p);
}

bool FineMembro(const std::pair<CEnte*, bool>& m, CPuntoXYZ& p)
{
    return m.second ? m.first->PuntoIniziale(p) : m.first->PuntoFinale(p);
}

bool LeggiEstremiCatena(const CatenaUnione& c, EstremiOrdina& e)
{
    if (c.Conta() == 0) return false;
    const auto f = c.Membro(0), l = c.Membro(c.Conta() - 1);
    e.primo = f.first;
    e.ultimo = l.first;
    return InizioMembro(f, e.inizio) && FineMembro(l, e.fine);
}

// What CProfilo::Ricalcola would decide about closure, from the two ends of the chain only.
bool SarebbeChiuso(const CatenaUnione& c, double tolleranza)
{
    const int geometrici = ENTE_SEGMENTO | ENTE_ARCO | ENTE_CERCHIO;
    const size_t n = c.Conta();
    size_t f = n, l = n;
    for (size_t j = 0; j < n && f == n; ++j)
        if (c.Membro(j).first->Tipo() & geometrici) f = j;
    for (size_t j = n; j-- > 0 && l == n;)
        if (c.Membro(j).first->Tipo() & geometrici) l = j;
    if (f == n) return false;
    const auto mf = c.Membro(f), ml = c.Membro(l);
    if (mf.first->Tipo() == ENTE_CERCHIO) return true;
    CPuntoXYZ s, e;
    if (!InizioMembro(mf, s)) mf.first->Centro(s);
    if (!FineMembro(ml, e)) ml.first->Centro(e);
    return s.DistanzaPiana(e) < tolleranza;
}

} // namespace

int CVantrelDoc::UnisciProfiliAperti(CArray<CProfilo*, CProfilo*>& profili, bool eliminaUniti, double tolleranza,
                                     int primo, int ultimo)
{
    const int n = static_cast<int>(profili.GetSize());
    if (primo < 0) primo = 0;
    if (ultimo < 0) ultimo = n - 1;
    if (ultimo > n - 1) ultimo = n - 1;
    if (primo > ultimo) return n;

    // Slots keep the order of the array; absorbed profiles leave their slot and the array is
    // compacted once at the end, instead of shifting it at every join.
    std::vector<CProfilo*> slot(static_cast<size_t>(n));
    std::vector<std::unique_ptr<CatenaUnione>> catena(static_cast<size_t>(n));
    std::vector<int> precedente(static_cast<size_t>(n)), successivo(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k) {
        slot[k] = profili[k];
        precedente[k] = k - 1;
        successivo[k] = k + 1;
    }
    auto togli = [&](int k) {
        if (precedente[k] >= 0) successivo[precedente[k]] = successivo[k];
        if (successivo[k] < n) precedente[successivo[k]] = precedente[k];
        slot[k] = nullptr;
        catena[k].reset();
    };
    auto catenaDi = [&](int k) -> CatenaUnione& {
        if (!catena[k]) catena[k] = std::make_unique<CatenaUnione>(slot[k]);
        return *catena[k];
    };
    auto estremiDi = [&](int k, EstremiOrdina& e) {
        return catena[k] ? LeggiEstremiCatena(*catena[k], e) : LeggiEstremi(slot[k], e);
    };
    // The joined chain back into its profile, its entities turned as the joins asked.
    auto scrivi = [&](int k) {
        if (!catena[k]) return;
        catena[k]->Scrivi(slot[k], true);
        catena[k].reset();
    };

    const double assoluta = std::fabs(tolleranza);
    CGrigliaPunti griglia(assoluta);
    // A slot's ends go into the grid again only when they moved: the ends already there are
    // checked against the profile when found, and one end that stays while the other grows must
    // not pile up in its cell.
    std::vector<CPuntoXYZ> inizioIndicizzato(static_cast<size_t>(n)), fineIndicizzata(static_cast<size_t>(n));
    std::vector<char> indicizzato(static_cast<size_t>(n), 0);
    auto indicizza = [&](int k) {
        EstremiOrdina e;
        if (!slot[k] || !estremiDi(k, e)) return;
        const bool gia = indicizzato[k] != 0;
        if (!gia || inizioIndicizzato[k].x != e.inizio.x || inizioIndicizzato[k].y != e.inizio.y)
            griglia.Aggiungi(e.inizio.x, e.inizio.y, k);
        if (!gia || fineIndicizzata[k].x != e.fine.x || fineIndicizzata[k].y != e.fine.y)
            griglia.Aggiungi(e.fine.x, e.fine.y, k);
        inizioIndicizzato[k] = e.inizio;
        fineIndicizzata[k] = e.fine;
        indicizzato[k] = 1;
    };
    for (int k = primo; k < n; ++k) indicizza(k);

    std::vector<int> vicini;
    int i = primo;
    bool daRicalcolare = false;
    while (i < n && i <= ultimo) {
        auto prossimo = [&]() {
            if (daRicalcolare) {
                scrivi(i);
                slot[i]->Ricalcola(TOLLERANZA_UNIONE);
            }
            daRicalcolare = false;
            i = successivo[i];
        };
        if (catena[i] && catena[i]->Conta() <= 2) scrivi(i);
        CProfilo* p = slot[i];
        if (p->Chiuso) {
            prossimo();
            continue;
        }
        // An out-and-back of two members (a two-way spur walked both ways) counts as its first.
        if (!catena[i] && p->GetSize() == 2 && p->GetAt(0)->Tipo() == ENTE_SEGMENTO) {
            CPuntoXYZ a, b;
            if (p->GetAt(0)->PuntoIniziale(a) && p->GetAt(1)->PuntoFinale(b) && a.DistanzaPiana(b) < assoluta) {
                p->RemoveAt(1);
                p->Ricalcola(assoluta);
            }
        }
        EstremiOrdina ep;
        if (!estremiDi(i, ep)) {
            daRicalcolare = true;
            prossimo();
            continue;
        }

        // The first later open profile (in array order) that meets one of the four rules.
        vicini.clear();
        griglia.Cerca(ep.fine.x, ep.fine.y, assoluta, [&](int k) { vicini.push_back(k); });
        griglia.Cerca(ep.inizio.x, ep.inizio.y, assoluta, [&](int k) { vicini.push_back(k); });
        int scelto = -1, regola = 0;
        for (int k : vicini) {
            if (k <= i || !slot[k] || (scelto >= 0 && k >= scelto)) continue;
            EstremiOrdina eq;
            if (slot[k]->Chiuso || !estremiDi(k, eq)) continue;
            int r = 0;
            if (Distanza3D(eq.inizio, ep.fine) < tolleranza && ep.ultimo->numeroLivello == eq.primo->numeroLivello)
                r = 1;
            else if (Distanza3D(eq.fine, ep.inizio) < tolleranza
                     && eq.ultimo->numeroLivello == ep.primo->numeroLivello)
                r = 2;
            else if (Distanza3D(eq.fine, ep.fine) < tolleranza && ep.ultimo->numeroLivello != 0
                     && eq.ultimo->numeroLivello != 0)
                r = 3;
            else if (Distanza3D(eq.inizio, ep.inizio) < tolleranza
                     && ep.primo->numeroLivello == eq.primo->numeroLivello)
                r = 4;
            if (r) {
                scelto = k;
                regola = r;
            }
        }
        if (scelto < 0) {
            daRicalcolare = true;
            prossimo();
            continue;
        }

        CatenaUnione& cp = catenaDi(i);
        CatenaUnione& cq = catenaDi(scelto);
        CProfilo* assorbito = slot[scelto];
        switch (regola) {
        case 1:
            cp.Accoda(cq);
            break;
        case 2:
            // Q with P's members after its own takes P's place.
            assorbito = p;
            if (!eliminaUniti) cp.Scrivi(p, false);
            cp.Anteponi(cq);
            slot[i] = slot[scelto];
            break;
        case 3:
            cq.invertita = !cq.invertita;
            cp.Accoda(cq);
            break;
        default:
            cp.invertita = !cp.invertita;
            cp.Accoda(cq);
            break;
        }
        // A profile the caller keeps holds what it held when it was absorbed.
        if (!eliminaUniti && assorbito != p) cq.Scrivi(assorbito, false);
        // The range's last position moves down with the array.
        if (scelto >= ultimo) ultimo = precedente[ultimo];
        togli(scelto);
        if (eliminaUniti) delete assorbito;
        indicizza(i);
        // Closure decides whether this index is looked at again; the full recomputation waits
        // until the profile is done with.
        CProfilo* unito = slot[i];
        if (SarebbeChiuso(*catena[i], TOLLERANZA_UNIONE)) {
            scrivi(i);
            unito->Ricalcola(TOLLERANZA_UNIONE);
            daRicalcolare = false;
        } else {
            unito->Chiuso = false;
            daRicalcolare = true;
        }
    }
    if (i < n && slot[i] && daRicalcolare && !catena[i]) slot[i]->Ricalcola(TOLLERANZA_UNIONE);
    for (int k = 0; k < n; ++k)
        if (slot[k] && catena[k]) {
            scrivi(k);
            slot[k]->Ricalcola(TOLLERANZA_UNIONE);
        }

    int scritti = 0;
    for (int k = 0; k < n; ++k)
        if (slot[k]) profili[scritti++] = slot[k];
    profili.SetSize(scritti);
    return scritti;
}

int CVantrelDoc::OrdinaProfili(CArray<CProfilo*, CProfilo*>& profili, bool mostraAvanzamento, CLivello* livello,
                               const double* tolleranzaData, bool ordina)
{
    const double tolleranza = tolleranzaData ? *tolleranzaData : DistanzaMinimaMotore();
    const int primo = static_cast<int>(profili.GetSize());
    CWaitCursor attesa;
    if (mostraAvanzamento) Avanza(0, 0);
    auto fine = [&]() {
        if (mostraAvanzamento) Avanza(2, 0);
    };

    long long totale = 0;
    if (livello) {
        totale = livello->enti.GetSize();
    } else {
        for (INT_PTR l = 0; l < livelli.GetSize(); ++l)
            if (livelli[l]->Selezionabile(livelloCorrente) && livelli[l]->numero >= 0)
                totale += livelli[l]->enti.GetSize();
        MarcaEnti(0);
    }

    CIndiceCatena indice(*this, std::fabs(tolleranza));
    long long esaminati = 0;
    auto scandisci = [&](CLivello* l, int tipiEsclusi) -> bool {
        for (INT_PTR k = 0; k < l->enti.GetSize(); ++k) {
            if (mostraAvanzamento && totale > 0) Avanza(1, static_cast<int>(esaminati * 10000 / totale));
            ++esaminati;
            CEnte* e = l->enti[k];
            if ((e->Tipo() & tipiEsclusi) || e->marca != 0 || e->Cancellato() || (e->geometria.flag & FLAG_DOPPIO_SENSO_ORDINA))
                continue;
            CProfilo* p = new CProfilo;
            if (!CostruisciProfilo(e, nullptr, nullptr, *p, std::fabs(tolleranza), -1, false, false, 0, false,
                                   false)) {
                delete p;
                return false;
            }
            if (p->GetSize() == 0) {
                delete p;
                continue;
            }
            profili.Add(p);
            for (INT_PTR m = 0; m < p->GetSize(); ++m) {
                CEnte* membro = p->GetAt(m);
                membro->marca = (membro->geometria.flag & FLAG_DOPPIO_SENSO_ORDINA) ? 2 : 1;
            }
        }
        return true;
    };

    bool completo = true;
    if (livello) {
        completo = scandisci(livello, TIPI_NON_CONCATENATI_LIVELLO);
    } else {
        for (INT_PTR l = 0; l < livelli.GetSize() && completo; ++l)
            if (livelli[l]->Modificabile(livelloCorrente) && livelli[l]->numero >= 0)
                completo = scandisci(livelli[l], TIPI_NON_CONCATENATI_DISEGNO);
    }
    if (!completo) {
        // The profiles built so far stay in the array; their marks do not outlive the operation.
        for (INT_PTR k = primo; k < profili.GetSize(); ++k) profili[k]->MarcaEnti(0);
        fine();
        return 0;
    }

    UnisciProfiliAperti(profili, true, tolleranza, primo, -1);
    for (INT_PTR k = primo; k < profili.GetSize(); ++k) {
        profili[k]->MarcaEnti(0);
        profili[k]->Ricalcola(std::fabs(tolleranza));
    }

    if (ordina && mostraAvanzamento && OrdinamentoAttivo()) OrdinaPerVicinanza(profili, primo, livello == nullptr);

    fine();
    return static_cast<int>(profili.GetSize());
}
