// The computation of an arrangement: the working block and path, the spacing of each path
// entity, and the copies.
#include <algorithm>
#include <cmath>
#include <new>

#include "blocks/Disposizione.h"
#include "geometry/RegoleNumeriche.h"
#include "geometry/Trasformazione.h"
#include "integration/Traduzione.h"

namespace {
// Converts angoloIniziale, kept in degrees, to the radians that Ruota passes on.
constexpr double RADIANTI_PER_GRADO = 0.017453292519943295;
// Lengths and distances up to this size count as zero: no offset, no shortening, no usable step.
constexpr double QUASI_ZERO = 0.0002;

// Turns the block about its own insertion point: pivot and destination are the same point, so the
// insertion point stays where it is.
void Ruota(CBlocco& b, double angolo)
{
    const CPuntoXYZ p = b.Inserimento();
    Trasformazione t;
    InizializzaTrasformazione(&t);
    ImpostaPernoTrasformazione(&t, p.x, p.y);
    ImpostaDestinazioneTrasformazione(&t, p.x, p.y);
    ImpostaAngoloTrasformazione(&t, angolo);
    b.Trasforma(t);
}

// Measures how far the block reaches behind and ahead of its insertion point along x. With xmin
// -10, xmax 30 and the insertion at 0 it gives 10 and 30; the sum is the block's width wherever
// the insertion point lies.
void Misura(CBlocco& b, double& prima, double& dopo)
{
    b.Ricalcola();
    const CQuadrotto q = b.Estensione();
    const CPuntoXYZ p = b.Inserimento();
    prima = p.x - q.xmin;
    dopo = q.xmax - p.x;
}

// The integer part of a quotient, kept inside what an int holds.
int Parte(double v)
{
    // The negated test also catches a NaN quotient, which must not reach the cast. The limit
    // leaves room for the + 1 that CalcolaSpaziatura adds to the result.
    if (!(v < 2.0e9)) return 2000000000;
    if (!(v > -2.0e9)) return -2000000000;
    return static_cast<int>(v);
}
} // namespace

LavoroDisposizione::~LavoroDisposizione()
{
    delete blocco;
    if (percorso) {
        percorso->EliminaEnti();
        delete percorso;
    }
}

// An empty contained block leaves no working block and both lengths at 0; CalcolaDisposizione then
// places no copies.
void PreparaBloccoDisposizione(const CDisposizione& d, LavoroDisposizione& lavoro)
{
    delete lavoro.blocco;
    lavoro.blocco = nullptr;
    lavoro.prima = lavoro.dopo = 0;
    if (d.bloccoContenuto.enti.GetSize() == 0) return;
    // Clona is not const, hence the cast. The turn is applied to the clone, so the stored block
    // keeps its own orientation and can be turned again from zero.
    lavoro.blocco = dynamic_cast<CBlocco*>(const_cast<CBlocco&>(d.bloccoContenuto).Clona());
    if (!lavoro.blocco) return;
    Ruota(*lavoro.blocco, d.angoloIniziale * RADIANTI_PER_GRADO);
    lavoro.blocco->Ricalcola();
    double tangente = 0;
    CEnte* primo = d.percorso.GetSize() > 0 ? d.percorso[0] : nullptr;
    if (d.orientamentoFisso && primo && primo->AngoloTangente(0, tangente)) {
        // Measured along the path as the copies lie on it: turned back by the path's direction.
        CBlocco* girato = dynamic_cast<CBlocco*>(lavoro.blocco->Clona());
        if (!girato) return;
        Ruota(*girato, -tangente);
        Misura(*girato, lavoro.prima, lavoro.dopo);
        delete girato;
        return;
    }
    Misura(*lavoro.blocco, lavoro.prima, lavoro.dopo);
}

void PreparaPercorsoDisposizione(CDisposizione& d, LavoroDisposizione& lavoro)
{
    if (lavoro.percorso) {
        lavoro.percorso->EliminaEnti();
        delete lavoro.percorso;
        lavoro.percorso = nullptr;
    }
    if (d.percorso.GetSize() == 0) return;
    // On a closed path lato means inside or outside, so the sign also depends on direzione: offset
    // 5 with lato 1 gives -5 for direzione 1 and 5 for direzione -1. On an open path lato is
    // already left or right.
    const double distanza = d.percorso.Chiuso ? -d.offset * d.lato * d.direzione : d.lato * d.offset;
    lavoro.percorso = std::fabs(distanza) > QUASI_ZERO ? d.percorso.Offset(distanza, 0, false, false, false)
                                                       : d.percorso.Clona();
    CProfilo* p = lavoro.percorso;
    // A closed path has no ends to shorten.
    if (!p || p->GetSize() == 0 || p->Chiuso) return;
    bool cambiato = false;
    // Copies are placed by their insertion point, so to keep the whole first copy on the path the
    // start moves in by the length behind that point: accorciaInizio 2 and prima 10 give 12.
    // Allunga lengthens, hence the minus sign.
    const double s = d.accorciaInizio + (d.salvaInizio && lavoro.blocco ? lavoro.prima : 0);
    if (std::fabs(s) > QUASI_ZERO && p->PrimoEnte() && p->PrimoEnte()->Allunga(-s, 1)) cambiato = true;
    const double e = d.accorciaFine + (d.salvaFine && lavoro.blocco ? lavoro.dopo : 0);
    if (std::fabs(e) > QUASI_ZERO && p->UltimoEnte() && p->UltimoEnte()->Allunga(-e, 2)) cambiato = true;
    if (cambiato) p->Ricalcola(0.001);
}

void ImpostaLatoDisposizione(CDisposizione& d)
{
    if (d.percorso.GetSize() == 0) return;
    if (d.percorso.Chiuso) {
        d.lato = d.percorso.ContienePunto(d.puntoScelta) ? 1 : -1;
        d.direzione = d.percorso.Verso < 0 ? -1 : 1;
        return;
    }
    // The sign of the distance tells the side of an open path. A pick within 1e-8 of it gives lato
    // 0, which also cancels the offset.
    const double distanza = d.percorso.Distanza(d.puntoScelta);
    d.lato = distanza > 1e-8 ? 1 : distanza < -1e-8 ? -1 : 0;
    d.direzione = -1;
}

// The mode settles the count, then L is divided into count - 1 equal steps, so the computed step
// can differ from the requested one. The count is at least 2 in every mode, which keeps that
// division from having a zero divisor.
SpaziaturaDisposizione CalcolaSpaziatura(int modo, double lunghezza, double lunghezzaBlocco, int conteggio,
                                         double sovrapposizioneRichiesta, double passoRichiesto)
{
    SpaziaturaDisposizione s;
    s.conteggio = conteggio;
    s.passo = passoRichiesto;
    s.sovrapposizione = sovrapposizioneRichiesta;
    const double L = lunghezza, B = lunghezzaBlocco;
    switch (modo) {
    case DISPOSIZIONE_CONTEGGIO:
        s.conteggio = std::clamp(conteggio, 2, MAX_COPIE_DISPOSIZIONE);
        break;
    case DISPOSIZIONE_SOVRAPPOSIZIONE: {
        // With L 100, B 30 and a requested overlap of 4 the step is 26, 100 / 26 + 0.5 truncates
        // to 4 and the count is 5; the final step is then 25 and the overlap 5. An overlap larger
        // than the block gives a negative step, which the clamp turns into 2 copies.
        double passo = B - sovrapposizioneRichiesta;
        if (std::fabs(passo) <= QUASI_ZERO) passo = B;
        const int n = std::fabs(passo) > 0 ? Parte(L / passo + 0.5) + 1 : MAX_COPIE_DISPOSIZIONE;
        s.conteggio = std::clamp(n, 2, MAX_COPIE_DISPOSIZIONE);
        break;
    }
    case DISPOSIZIONE_PASSO: {
        // With L 100 and a requested step of 30 the rounding gives 4 copies, 33.3 apart; the loop
        // below adds one and the step becomes 25. A zero or negative step ends at 2 copies.
        int n = std::fabs(passoRichiesto) <= QUASI_ZERO ? 0 : Parte(L / passoRichiesto + 0.5) + 1;
        n = std::clamp(n, 2, MAX_COPIE_DISPOSIZIONE);
        // Never farther apart than the requested step.
        if (passoRichiesto > 0)
            while (n < MAX_COPIE_DISPOSIZIONE && passoRichiesto + 0.001 < L / (n - 1)) ++n;
        s.conteggio = n;
        break;
    }
    default:
        // A mode only a file can give: its values as they are, with at least two copies.
        s.conteggio = std::clamp(conteggio, 2, MAX_COPIE_DISPOSIZIONE);
        return s;
    }
    s.passo = L / (s.conteggio - 1);
    // Copies with a gap between them report an overlap of 0, not a negative one.
    s.sovrapposizione = std::max(0.0, B - s.passo);
    return s;
}

// Prepares the block before the path, because the path's ends are shortened by the block's
// lengths, then spaces each path entity on its own. Without a working block or path the old copies
// are still deleted and the answer is 0.
int CalcolaDisposizione(CDisposizione& d, LavoroDisposizione& lavoro)
{
    PreparaBloccoDisposizione(d, lavoro);
    PreparaPercorsoDisposizione(d, lavoro);
    d.SvuotaEnti();
    // The loop overwrites the step and overlap in d for each entity, so the requests are kept
    // here; otherwise the second entity would be spaced from the first one's result.
    const double sovrapposizioneRichiesta = d.sovrapposizione, passoRichiesto = d.passo;
    int copie = 0;
    if (lavoro.blocco && lavoro.percorso) {
        CProfilo& via = *lavoro.percorso;
        const INT_PTR n = via.GetSize();
        const CPuntoXYZ perno = lavoro.blocco->Inserimento();
        const double B = lavoro.prima + lavoro.dopo;
        for (INT_PTR i = 0; i < n; ++i) {
            CEnte* ente = via[i];
            if (!ente) continue;
            const SpaziaturaDisposizione s = CalcolaSpaziatura(d.modo, ente->geometria.lunghezza, B, d.conteggio,
                                                               sovrapposizioneRichiesta, passoRichiesto);
            d.conteggio = s.conteggio;
            d.passo = s.passo;
            d.sovrapposizione = s.sovrapposizione;
            CBlocco* destinazione = &d;
            CDisposizione* sotto = nullptr;
            // With several entities each gets a nested arrangement with its own path entity and
            // computed spacing; with one, the copies go straight into d.
            if (n > 1) {
                sotto = new (std::nothrow) CDisposizione;
                if (!sotto) break;
                const bool primo = i == 0, ultimo = i == n - 1;
                sotto->nome = TraduciTesto("Disposizione");
                sotto->orientamentoFisso = d.orientamentoFisso;
                sotto->angoloIniziale = d.angoloIniziale;
                sotto->bloccoContenuto.Copia(d.bloccoContenuto);
                // Only the outer ends of the whole path are shortened, so the joints between
                // entities get 0, and the salva flags below follow the same rule.
                sotto->accorciaFine = ultimo ? d.accorciaFine : 0;
                sotto->accorciaInizio = primo ? d.accorciaInizio : 0;
                sotto->lato = d.lato;
                sotto->offset = d.offset;
                sotto->passo = s.passo;
                sotto->conteggio = s.conteggio;
                sotto->puntoScelta = d.puntoScelta;
                // An offset may add or drop entities: past the end of the path the entity the
                // copies lie on stands in.
                CEnte* origine = i < d.percorso.GetSize() ? d.percorso[i] : ente;
                if (CEnte* copia = origine ? origine->Clona() : nullptr) sotto->percorso.Add(copia);
                sotto->direzione = d.direzione;
                sotto->salvaFine = ultimo && d.salvaFine;
                sotto->salvaInizio = primo && d.salvaInizio;
                sotto->sovrapposizione = s.sovrapposizione;
                sotto->modo = d.modo;
                sotto->tipoBlocco = d.bloccoContenuto.tipoBlocco;
                sotto->nomeTipo = d.bloccoContenuto.nomeTipo;
                destinazione = sotto;
            }
            for (int j = 0; j < s.conteggio; ++j) {
                // The position as a fraction of the entity: 5 copies lie at 0, 0.25, 0.5, 0.75 and
                // 1.
                const double t = static_cast<double>(j) / (s.conteggio - 1);
                CPuntoXYZ p;
                if (!ente->PuntoAParametro(t, p)) continue;
                double angolo = 0;
                // With a fixed orientation, or where the entity gives no tangent, the copy keeps
                // the angle of the working block.
                if (!d.orientamentoFisso && !ente->AngoloTangente(t, angolo)) angolo = 0;
                CEnte* copia = lavoro.blocco->Clona();
                if (!copia) break;
                Trasformazione tr;
                InizializzaTrasformazione(&tr);
                ImpostaPernoTrasformazione(&tr, perno.x, perno.y);
                ImpostaAngoloTrasformazione(&tr, angolo);
                ImpostaDestinazioneTrasformazione(&tr, p.x, p.y);
                copia->Trasforma(tr);
                destinazione->AggiungiEnte(copia);
                ++copie;
            }
            if (sotto) {
                // The extents must be current before their centre becomes the insertion point; the
                // same order is used for d at the end.
                sotto->Ricalcola();
                const CQuadrotto q = sotto->Estensione();
                sotto->ImpostaInserimento(q.CentroX(), q.CentroY());
                d.AggiungiEnte(sotto);
            }
        }
        if (n > 1) {
            d.sovrapposizione = sovrapposizioneRichiesta;
            d.passo = passoRichiesto;
        }
    }
    d.Ricalcola();
    const CQuadrotto q = d.Estensione();
    d.ImpostaInserimento(q.CentroX(), q.CentroY());
    return copie;
}
