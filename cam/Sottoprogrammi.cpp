// Blocks and hatches written once as subprograms and called at every place.
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "blocks/CBlocco.h"
#include "blocks/Disposizione.h"
#include "blocks/hatch/CCampitura.h"
#include "cam/CRapidiAutomatici.h"
#include "cam/Sottoprogrammi.h"
#include "document/CLivello.h"
#include "document/CVantrelDoc.h"
#include "document/ChiaviOpzioni.h"
#include "document/ImpostazioniGriglia.h"
#include "entities/CArco.h"
#include "entities/CSegmento.h"
#include "geometry/ElementoGeometrico.h"
#include "geometry/ProfiloApplicazione.h"
#include "integration/Traduzione.h"
#include "platform/core/ScrittoreTesto.h"
#include "profiles/Annidamento.h"
#include "profiles/CProfilo.h"
#include "profiles/edit/IndiceSpaziale.h"

namespace {

// The layers whose entities the writers look at: every live layer but the block definitions.
template <class F>
void PerEntiSottoprogrammi(CVantrelDoc* doc, CLivello* livello, int tipo, F&& f)
{
    for (INT_PTR i = 0; i < doc->livelli.GetSize(); ++i) {
        CLivello* l = doc->livelli[i];
        if (l == doc->livelloBlocchi || l->Sospeso()) continue;
        if (livello && l->numero != livello->numero) continue;
        for (INT_PTR k = 0; k < l->enti.GetSize(); ++k) {
            CEnte* e = l->enti[k];
            if (!e->Cancellato() && e->Tipo() == tipo) f(e);
        }
    }
}

CString NomeFileSenzaCartella(const CString& percorso)
{
    const int barra = std::max(percorso.ReverseFind('/'), percorso.ReverseFind('\\'));
    return barra >= 0 ? percorso.Mid(barra + 1) : percorso;
}

// What the leads of a subprogram's loops must keep clear of: its profiles where they are placed
// (moved by the placement), and outlines around them, looked up by a grid of cells so that a lead
// is checked against its neighbours only.
class OstacoliAttacco
{
public:
    // The profile at each of its placements (moves from where it is drawn).
    void Aggiungi(CProfilo* profilo, const std::vector<std::pair<double, double>>& spostamenti)
    {
        CQuadrotto ingombro;
        bool vuoto = true;
        for (INT_PTR i = 0; i < profilo->GetSize(); ++i) {
            if (!profilo->GetAt(i)) continue;
            const CQuadrotto q = profilo->GetAt(i)->Estensione();
            if (vuoto) ingombro = q;
            else ingombro.Unisci(q);
            vuoto = false;
        }
        if (vuoto) return;
        for (const auto& [dx, dy] : spostamenti) {
            CQuadrotto q = ingombro;
            q.Trasla(dx, dy);
            ostacoli.push_back({profilo, dx, dy, q});
        }
    }
    // Files the obstacles by cells of the given side; one spanning many cells is checked always.
    void Indicizza(double lato)
    {
        griglia = std::make_unique<CGrigliaIngombri>(lato);
        for (size_t i = 0; i < ostacoli.size(); ++i) griglia->Aggiungi(ostacoli[i].ingombro, static_cast<int>(i));
    }
    // How far the point lies from every obstacle, up to entro.
    double Distanza(const CPuntoXYZ& p, double entro) const
    {
        double minima = entro;
        if (!griglia) return minima;
        griglia->CercaFinche(CQuadrotto(p.x - entro, p.y - entro, p.x + entro, p.y + entro), [&](int i) {
            const Ostacolo& o = ostacoli[static_cast<size_t>(i)];
            if (o.ingombro.ContienePunto(p, -minima))
                minima = std::min(minima, std::fabs(o.profilo->Distanza(CPuntoXYZ(p.x - o.dx, p.y - o.dy, 0))));
            return false;
        });
        return minima;
    }

private:
    struct Ostacolo
    {
        CProfilo* profilo;
        double dx, dy;
        CQuadrotto ingombro;
    };

    std::vector<Ostacolo> ostacoli;
    std::unique_ptr<CGrigliaIngombri> griglia;
};

// The length a loop drawn without a lead-in is led in and out with, and the least that keeps the
// pierce clear of the part: 1, or the pierce's crater (twice the kerf) once the run knows the kerf.
// Halves of the first are tried, and the least.
struct LunghezzeAttacco
{
    double massima, minima;
};
LunghezzeAttacco LunghezzeAttaccoAnello(double kerf)
{
    const double minima = std::max(1.0, 2 * std::fabs(kerf));
    return {std::max(5.0, minima), minima};
}

// A closed loop with no lead-in of its own would pierce on its line, and the machine's compensation
// would enter from there into the part: it is led in square to the middle of its longest member
// from the scrap, runs on past its start by the lead's length and is led out square, each lead
// no nearer to any obstacle (nor to the sheet's other contours, when given) than to the point it
// leaves. False when no lead fits (a hole too small, a neighbour too near).
bool AggiungiAttacchiAnello(CProfilo& anello, const OstacoliAttacco& ostacoli,
                             const std::vector<std::pair<double, double>>& posti, const LunghezzeAttacco& lunghezze,
                             CIndiceContorni* altri)
{
    const int* ruoli = Visualizzazione().indiciAttacchi;
    if (!anello.Chiuso || anello.GetSize() == 0 || !anello.PrimoEnte()) return true;
    for (INT_PTR i = 0; i < anello.GetSize(); ++i) {
        const int indice = IndiceColoreCLF(anello.GetAt(i));
        if (indice == ruoli[RUOLO_ENTRATA] || indice == ruoli[RUOLO_USCITA]) return true;
    }
    const int profondita = anello.Profondita, verso = anello.Verso;
    // A whole circle has no middle of its own: its two halves, as the writer cuts it.
    if (anello.GetSize() == 1 && anello.PrimoEnte()->Tipo() == ENTE_CERCHIO) {
        CEnte* cerchio = anello.PrimoEnte();
        const GeometriaEnte& g = cerchio->geometria;
        const bool orario = g.raggio < 0;
        auto* a = new CArco(g.xc, g.yc, 0, g.raggio, orario ? M_PI : 0, orario ? 0 : M_PI);
        auto* b = new CArco(g.xc, g.yc, 0, g.raggio, orario ? 0 : M_PI, orario ? M_PI : 0);
        a->CopiaAttributi(cerchio);
        b->CopiaAttributi(cerchio);
        a->colore = b->colore = cerchio->colore;
        delete cerchio;
        anello.SetAt(0, a);
        anello.Add(b);
    }
    int lungo = 0;
    for (INT_PTR i = 1; i < anello.GetSize(); ++i)
        if (anello.GetAt(i)->geometria.lunghezza > anello.GetAt(lungo)->geometria.lunghezza) lungo = static_cast<int>(i);
    CPuntoXYZ medio;
    if (!anello.GetAt(lungo)->PuntoAParametro(0.5, medio)) return false;
    anello.SpezzaInPunto(lungo, medio.x, medio.y);
    anello.Profondita = profondita;
    anello.Verso = verso;
    CEnte* primo = anello.PrimoEnte();
    const double lunghezzaPrimo = primo->geometria.lunghezza;
    if (!(lunghezzaPrimo > 0)) return false;
    // Scrap lies inside a hole (odd depth) and outside an outline; inside is left of a counter-clockwise travel.
    const double normale = (verso == VERSO_ANTIORARIO) == ((profondita & 1) != 0) ? M_PI / 2 : -M_PI / 2;
    auto punto = [&](double t, double l, CPuntoXYZ& sul, CPuntoXYZ& fuori) {
        double angolo = 0;
        if (!primo->PuntoAParametro(t, sul) || !primo->AngoloTangente(t, angolo)) return false;
        fuori = CPuntoXYZ(sul.x + l * std::cos(angolo + normale), sul.y + l * std::sin(angolo + normale), sul.z);
        return true;
    };
    for (double l = lunghezze.massima;; l = std::max(l / 2, lunghezze.minima)) {
        const double sovra = std::min(l, 0.5 * lunghezzaPrimo);
        CPuntoXYZ inizio, foratura, fine, uscita;
        if (!punto(0, l, inizio, foratura) || !punto(sovra / lunghezzaPrimo, l, fine, uscita)) return false;
        const double libero = l * (1 - 1e-6) - 1e-6;
        // Clear of the part at every place the subprogram is cut.
        bool libera = true;
        for (size_t k = 0; k < posti.size() && libera; ++k) {
            const auto [dx, dy] = posti[k];
            libera = ostacoli.Distanza(CPuntoXYZ(foratura.x + dx, foratura.y + dy, 0), l) >= libero &&
                     ostacoli.Distanza(CPuntoXYZ(uscita.x + dx, uscita.y + dy, 0), l) >= libero;
        }
        for (size_t k = 0; k < posti.size() && libera && altri; ++k) {
            const auto [dx, dy] = posti[k];
            libera = altri->Distanza(CPuntoXYZ(foratura.x + dx, foratura.y + dy, 0), l) >= libero &&
                     altri->Distanza(CPuntoXYZ(uscita.x + dx, uscita.y + dy, 0), l) >= libero;
        }
        if (!libera) {
            if (l <= lunghezze.minima) break;
            continue;
        }
        std::unique_ptr<CEnte> ripasso(primo->Clona());
        if (!ripasso || !ripasso->geometria.Modifica([&](auto& el) { return ImpostaEstremoElemento(&el, fine.x, fine.y, 2); }))
            return false;
        ripasso->Ricalcola();
        auto* entrata = new CSegmento(foratura, inizio);
        auto* esce = new CSegmento(fine, uscita);
        entrata->colore = TabellaColori16[ruoli[RUOLO_ENTRATA]];
        esce->colore = TabellaColori16[ruoli[RUOLO_USCITA]];
        anello.InsertAt(0, entrata);
        anello.Add(ripasso.release());
        anello.Add(esce);
        return true;
    }
    return false;
}

// A profile's loops (its chain breaks where a member does not start where the last one ended)
// written as one subprogram, each loop its own cut with the kerf on its scrap side among them:
// holes first and inside, outlines outside; a loop without leads is led in and out from its scrap,
// kept clear of the obstacles, or left out, shown and said (-2: the user stopped the run). The loops
// are copies: the members stay the caller's. The icon records describe the whole profile;
// primaDiScrivere runs once before them, when there is something to write.
int ScriviAnelliSottoprogramma(CScrittoreTesto* file, CVantrelDoc* documento, CProfilo& profilo,
                               const char* descrizione1, const char* descrizione2, const char* descrizione3, int n,
                               int flag, const CString* valoriColore, const OstacoliAttacco& ostacoli,
                               const std::vector<std::pair<double, double>>& posti, const LunghezzeAttacco& lunghezze,
                               CIndiceContorni* altri, const std::function<void()>& primaDiScrivere)
{
    constexpr double tolleranza = 0.001;
    CArrayProfili anelli;
    CProfilo* corrente = nullptr;
    CPuntoXYZ fine;
    for (INT_PTR i = 0; i < profilo.GetSize(); ++i) {
        CEnte* e = profilo.GetAt(i);
        CPuntoXYZ inizio;
        CEnte* copia = e ? e->Clona() : nullptr;
        if (!copia) continue;
        if (!corrente || !e->PuntoIniziale(inizio) || inizio.DistanzaPiana(fine) > tolleranza) {
            corrente = new CProfilo;
            anelli.Add(corrente);
        }
        corrente->Add(copia);
        if (!e->PuntoFinale(fine)) corrente = nullptr;
    }
    for (INT_PTR j = 0; j < anelli.GetSize(); ++j) anelli[j]->Ricalcola(tolleranza);
    AnnidaProfili(anelli);
    // A loop led in and out does not close on itself: nested again as copies closed by a line from
    // its end back to its start, so that the holes it holds are cut before it.
    bool aperti = false;
    for (INT_PTR j = 0; j < anelli.GetSize(); ++j) aperti |= !anelli[j]->Chiuso && anelli[j]->GetSize() > 1;
    if (aperti) {
        CArrayProfili chiusi;
        // The nesting sorts and turns its profiles round: each copy kept by its loop's place.
        std::vector<CProfilo*> copie;
        for (INT_PTR j = 0; j < anelli.GetSize(); ++j) {
            auto* c = new CProfilo;
            for (INT_PTR m = 0; m < anelli[j]->GetSize(); ++m)
                if (CEnte* e = anelli[j]->GetAt(m)->Clona()) c->Add(e);
            CPuntoXYZ inizio, fineAnello;
            if (!anelli[j]->Chiuso && c->PuntoIniziale(inizio) && c->PuntoFinale(fineAnello))
                c->Add(new CSegmento(fineAnello, inizio));
            c->Ricalcola(tolleranza);
            chiusi.Add(c);
            copie.push_back(c);
        }
        AnnidaProfili(chiusi);
        for (INT_PTR j = 0; j < anelli.GetSize(); ++j) {
            anelli[j]->Profondita = copie[static_cast<size_t>(j)]->Profondita;
            copie[static_cast<size_t>(j)]->EliminaEnti();
            delete copie[static_cast<size_t>(j)];
        }
    }
    std::vector<CProfilo*> ordine(anelli.GetData(), anelli.GetData() + anelli.GetSize());
    std::stable_sort(ordine.begin(), ordine.end(),
                     [](const CProfilo* a, const CProfilo* b) { return a->Profondita > b->Profondita; });
    std::vector<CProfilo*> tagliati;
    bool fermato = false;
    for (CProfilo* anello : ordine) {
        if (fermato || AggiungiAttacchiAnello(*anello, ostacoli, posti, lunghezze, altri)) tagliati.push_back(anello);
        else if (!SegnalaProfiliNonTagliati(documento,
                                            std::vector<CEnte*>(anello->GetData(), anello->GetData() + anello->GetSize()),
                                            TraduciTesto("Il kerf \xE8 troppo grande per questo profilo."), 1))
            fermato = true;
    }
    int scritti = 0;
    if (!tagliati.empty() && !fermato && primaDiScrivere) primaDiScrivere();
    for (size_t j = 0; j < tagliati.size() && !fermato; ++j) {
        CProfilo* anello = tagliati[j];
        if (j == 0) {
            anello->Ingombro = profilo.Ingombro;
            anello->Area = profilo.Area;
        }
        const int bandiere = (j == 0 ? flag & 1 : 0) | (j + 1 == tagliati.size() ? flag & 2 : 0);
        const int r = anello->ScriviLavorazioneCorpo(file, descrizione1, descrizione2, descrizione3, n, bandiere,
                                                     valoriColore, true, true);
        if (r < 0 || scritti < 0) scritti = -1;
        else scritti += r;
    }
    for (CProfilo* anello : ordine) {
        anello->EliminaEnti();
        delete anello;
    }
    return fermato ? -2 : scritti;
}

} // namespace

void RaggruppaBlocchiUguali(std::vector<CBlocco*>& blocchi)
{
    // Each block pulls the next block of its layer and name beside it, as the exchange loop did;
    // the positions of every key are kept in order so that each step finds it at once.
    using Chiave = std::pair<int, std::string>;
    auto chiave = [](const CBlocco* b) { return Chiave(b->numeroLivello, std::string(b->nome.GetString())); };
    std::map<Chiave, std::set<size_t>> posizioni;
    for (size_t i = 0; i < blocchi.size(); ++i) posizioni[chiave(blocchi[i])].insert(i);
    for (size_t i = 0; i + 1 < blocchi.size(); ++i) {
        std::set<size_t>& mie = posizioni[chiave(blocchi[i])];
        mie.erase(i);
        if (mie.empty()) continue;
        const size_t j = *mie.begin();
        if (j == i + 1) continue;
        std::set<size_t>& altre = posizioni[chiave(blocchi[i + 1])];
        altre.erase(i + 1);
        altre.insert(j);
        mie.erase(j);
        mie.insert(i + 1);
        std::swap(blocchi[i + 1], blocchi[j]);
    }
}

std::vector<size_t> OrdineSerpentina(const std::vector<std::pair<double, double>>& punti)
{
    // Rows of 10 drawing units; left to right, then right to left, row after row upwards.
    std::map<int, std::vector<size_t>> righe;
    std::vector<int> colonna(punti.size());
    for (size_t i = 0; i < punti.size(); ++i) {
        righe[Arrotonda(punti[i].second / 10)].push_back(i);
        colonna[i] = Arrotonda(punti[i].first / 10);
    }
    std::vector<size_t> ordine;
    ordine.reserve(punti.size());
    bool avanti = true;
    for (auto& [riga, indici] : righe) {
        size_t primo = indici.front();
        for (size_t i : indici)
            if (avanti ? colonna[i] < colonna[primo] : colonna[i] > colonna[primo]) primo = i;
        ordine.push_back(primo);
        std::vector<size_t> resto;
        for (size_t i : indici)
            if (i != primo) resto.push_back(i);
        const int c0 = colonna[primo];
        std::stable_sort(resto.begin(), resto.end(),
                         [&](size_t a, size_t b) { return std::abs(colonna[a] - c0) < std::abs(colonna[b] - c0); });
        ordine.insert(ordine.end(), resto.begin(), resto.end());
        avanti = !avanti;
    }
    return ordine;
}

bool CRapidiAutomatici::ScriviCLFSottoprogrammiBlocchi(CScrittoreTesto* file, CVantrelDoc* documento,
                                                       CLivello* livello)
{
    if (!file || !documento) return false;
    std::vector<CBlocco*> blocchi;
    PerEntiSottoprogrammi(documento, livello, ENTE_BLOCCO, [&](CEnte* e) {
        if (auto* b = dynamic_cast<CBlocco*>(e)) blocchi.push_back(b);
    });
    if (blocchi.empty()) return false;
    RaggruppaBlocchiUguali(blocchi);
    std::vector<std::pair<double, double>> punti;
    for (CBlocco* b : blocchi) punti.emplace_back(b->Inserimento().x, b->Inserimento().y);
    const std::vector<size_t> ordine = OrdineSerpentina(punti);
    std::vector<CBlocco*> ordinati;
    for (size_t i : ordine) ordinati.push_back(blocchi[i]);

    const COLORREF rapido = TabellaColori16[Visualizzazione().indiciAttacchi[RUOLO_RAPIDO]];
    for (size_t i = 0; i + 1 < ordinati.size(); ++i) {
        const CQuadrotto a = ordinati[i]->Estensione(), b = ordinati[i + 1]->Estensione();
        auto* s = new CSegmento(CPuntoXYZ(a.CentroX(), a.CentroY()), CPuntoXYZ(b.CentroX(), b.CentroY()));
        if (documento->AggiungiEnte(s)) s->colore = rapido;
    }

    const bool comeSottoprogrammi = LeggiProfiloIntero(ChiaviOpzioni::SottoprogrammiBlocchi.sezione, ChiaviOpzioni::SottoprogrammiBlocchi.chiave,
                                                         ChiaviOpzioni::SottoprogrammiBlocchi.assente) == 1;
    const int uscita = Visualizzazione().indiciAttacchi[RUOLO_USCITA];
    // What else the sheet holds that a block's leads must not cut into: every block's contours
    // where it is placed and the contours drawn outside blocks, gathered once for every block.
    std::unique_ptr<CIndiceContorni> tagli;
    if (comeSottoprogrammi) tagli = std::make_unique<CIndiceContorni>(*documento, ContornoTaglio, LetturaContorni::Taglio);
    bool scritto = false;
    for (size_t i = 0; i < ordinati.size(); ++i) {
        CBlocco* b = ordinati[i];
        if (comeSottoprogrammi) {
            CArrayEnti enti;
            b->RaccogliEnti(ENTE_SEGMENTO | ENTE_ARCO | ENTE_CERCHIO, enti, true);
            CProfilo profilo;
            for (INT_PTR k = 0; k < enti.GetSize(); ++k) profilo.Add(enti[k]);
            profilo.Concatena(nullptr, 0.001);
            profilo.Ingombro = b->Estensione();
            if (profilo.GetSize() > 0 && IndiceColoreCLF(profilo.PrimoEnte()) == uscita) profilo.Inverti(false);
            const int n = ++contatoreSottoprogrammi;
            const std::vector<std::pair<double, double>> qui{{0.0, 0.0}};
            OstacoliAttacco ostacoli;
            ostacoli.Aggiungi(&profilo, qui);
            const LunghezzeAttacco lunghezze = LunghezzeAttaccoAnello(kerf);
            ostacoli.Indicizza(2 * lunghezze.massima);
            // The subprogram is cut here and at every copy that follows it, moved centre to centre.
            std::vector<std::pair<double, double>> posti = qui;
            const CQuadrotto qb = b->Estensione();
            for (size_t j = i + 1; j < ordinati.size() && ordinati[j]->nome == b->nome; ++j) {
                const CQuadrotto q = ordinati[j]->Estensione();
                posti.emplace_back(q.CentroX() - qb.CentroX(), q.CentroY() - qb.CentroY());
            }
            const int scritti = ScriviAnelliSottoprogramma(file, documento, profilo, b->nome, b->nome, b->nome, n, 3,
                                                           documento->testiDocumento, ostacoli, posti, lunghezze,
                                                           tagli.get(), nullptr);
            if (scritti == -2) {
                profilo.RemoveAll();
                sottoprogrammiInterrotti = true;
                return scritto;
            }
            // A subprogram none of whose loops could be cut is not there to copy.
            if (scritti == 0) --contatoreSottoprogrammi;
            while (i + 1 < ordinati.size() && ordinati[i + 1]->nome == b->nome) {
                const CQuadrotto q = ordinati[i + 1]->Estensione();
                if (scritti != 0) file->Scrivi("19,COPY,%i,%.15g,%.15g,0,%i\n", n, q.CentroX(), q.CentroY(), n);
                ++i;
            }
            // The profile holds the block's own members: they are not its to delete.
            profilo.RemoveAll();
            scritto = true;
        } else if (CDisposizione* d = ComeDisposizione(b)) {
            scritto = d->ScriviCLF(file) || scritto;
        } else if (b->tipoBlocco != BLOCCO_MARCATURA) {
            scritto = b->ScriviPunzonatura(file, false, nullptr) || scritto;
        }
    }
    return scritto;
}

bool CRapidiAutomatici::ScriviCLFSottoprogrammiCampiture(CScrittoreTesto* file, CVantrelDoc* documento,
                                                         CLivello* livello)
{
    if (!file || !documento || LeggiProfiloIntero(ChiaviOpzioni::SottoprogrammiCampiture.sezione,
                                                         ChiaviOpzioni::SottoprogrammiCampiture.chiave,
                                                         ChiaviOpzioni::SottoprogrammiCampiture.assente) == 0) return false;
    std::vector<CCampitura*> campiture;
    PerEntiSottoprogrammi(documento, livello, ENTE_CAMPITURA, [&](CEnte* e) {
        if (auto* c = dynamic_cast<CCampitura*>(e)) campiture.push_back(c);
    });
    std::vector<char> fatta(campiture.size(), 0);
    bool scritto = false;
    for (size_t h = 0; h < campiture.size(); ++h) {
        CCampitura* c = campiture[h];
        if (fatta[h] || !c->conSottoprogrammi) continue;
        fatta[h] = 1;
        const CQuadrotto q = c->Estensione();
        // The assembly is opened by its first subprogram that has something to cut: one whose tiles
        // are all refused leaves no empty assembly behind, and nothing to copy.
        int a = 0;
        auto apriAssieme = [&] {
            if (a != 0) return;
            a = ++contatoreAssiemi;
            file->Scrivi("50,ASSIEME,%i,%.15g,%.15g\n", a, q.CentroX(), q.CentroY());
        };
        const CString conEstensione = NomeFileSenzaCartella(c->stileCampitura.fileMotivo);
        CString senzaEstensione = conEstensione;
        if (senzaEstensione.ReverseFind('.') >= 0) senzaEstensione = senzaEstensione.Left(senzaEstensione.ReverseFind('.'));
        // The leads of a tile keep clear of the tiles placed around it and of the hatch's outlines.
        OstacoliAttacco ostacoli;
        std::vector<std::vector<std::pair<double, double>>> spostamenti(c->profiliSottoprogrammi.GetSize());
        for (INT_PTR k = 0; k < c->contorni.GetSize(); ++k)
            if (c->contorni[k]) ostacoli.Aggiungi(c->contorni[k], {{0.0, 0.0}});
        for (INT_PTR g = 0; g < c->profiliSottoprogrammi.GetSize(); ++g) {
            spostamenti[g].emplace_back(0.0, 0.0);
            const CArrayPuntiCampitura* posti =
                g < c->posizioniSottoprogrammi.GetSize() ? c->posizioniSottoprogrammi[g] : nullptr;
            if (posti && posti->GetSize() > 0 && (*posti)[0])
                for (INT_PTR k = 1; k < posti->GetSize(); ++k)
                    if ((*posti)[k])
                        spostamenti[g].emplace_back((*posti)[k]->x - (*posti)[0]->x, (*posti)[k]->y - (*posti)[0]->y);
            if (c->profiliSottoprogrammi[g]) ostacoli.Aggiungi(c->profiliSottoprogrammi[g], spostamenti[g]);
        }
        const LunghezzeAttacco lunghezze = LunghezzeAttaccoAnello(kerf);
        ostacoli.Indicizza(2 * lunghezze.massima);
        for (INT_PTR g = 0; g < c->profiliSottoprogrammi.GetSize(); ++g) {
            const int n = ++contatoreSottoprogrammi;
            const int scritti =
                ScriviAnelliSottoprogramma(file, documento, *c->profiliSottoprogrammi[g], c->stileCampitura.nomeStile,
                                           senzaEstensione, conEstensione, n, 3, documento->testiDocumento, ostacoli,
                                           spostamenti[g], lunghezze, nullptr, apriAssieme);
            if (scritti == -2) {
                sottoprogrammiInterrotti = true;
                return scritto;
            }
            if (scritti == 0) {
                --contatoreSottoprogrammi;
                continue;
            }
            if (g >= c->posizioniSottoprogrammi.GetSize() || !c->posizioniSottoprogrammi[g]) continue;
            const CArrayPuntiCampitura& posti = *c->posizioniSottoprogrammi[g];
            for (INT_PTR k = 1; k < posti.GetSize(); ++k)
                if (posti[k]) file->Scrivi("19,COPY,%i,%.15g,%.15g,0,%i\n", n, posti[k]->x, posti[k]->y, n);
        }
        if (a != 0) {
            file->Scrivi("51,END ASSIEME\n");
            scritto = true;
        }
        for (size_t k = h + 1; k < campiture.size(); ++k) {
            if (fatta[k] || !c->Uguale(*campiture[k])) continue;
            const CQuadrotto r = campiture[k]->Estensione();
            if (std::fabs(r.Altezza() - q.Altezza()) >= tolleranza || std::fabs(r.Larghezza() - q.Larghezza()) >= tolleranza)
                continue;
            // An equal hatch is refused as this one was: said once, copied only when written.
            if (a != 0) file->Scrivi("52,COPY ASSIEME,%i,%.15g,%.15g\n", a, r.CentroX(), r.CentroY());
            fatta[k] = 1;
        }
    }
    return scritto;
}

