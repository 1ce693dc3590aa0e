// Blocks and hatches written once as subprograms and called at every place.
#include <algorithm>
#include <cmath>
#include <map>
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
#include "entities/CSegmento.h"
#include "geometry/ProfiloApplicazione.h"
#include "platform/core/ScrittoreTesto.h"
#include "profiles/CProfilo.h"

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

// A profile's loops (its chain breaks where a member does not start where the last one ended)
// written as one subprogram, each loop its own cut with the kerf on its scrap side among them:
// holes first and inside, outlines outside. The loops are copies: the members stay the caller's.
// The icon records describe the whole profile.
int ScriviAnelliSottoprogramma(CScrittoreTesto* file, CProfilo& profilo, const char* descrizione1,
                               const char* descrizione2, const char* descrizione3, int n, int flag,
                               const CString* valoriColore)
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
    std::vector<CProfilo*> ordine(anelli.GetData(), anelli.GetData() + anelli.GetSize());
    std::stable_sort(ordine.begin(), ordine.end(),
                     [](const CProfilo* a, const CProfilo* b) { return a->Profondita > b->Profondita; });
    int scritti = 0;
    for (size_t j = 0; j < ordine.size(); ++j) {
        CProfilo* anello = ordine[j];
        if (j == 0) {
            anello->Ingombro = profilo.Ingombro;
            anello->Area = profilo.Area;
        }
        const int bandiere = (j == 0 ? flag & 1 : 0) | (j + 1 == ordine.size() ? flag & 2 : 0);
        const int r = anello->ScriviLavorazioneCorpo(file, descrizione1, descrizione2, descrizione3, n, bandiere,
                                                     valoriColore, true, true);
        if (r < 0 || scritti < 0) scritti = -1;
        else scritti += r;
    }
    for (CProfilo* anello : ordine) {
        anello->EliminaEnti();
        delete anello;
    }
    return scritti;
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
            ScriviAnelliSottoprogramma(file, profilo, b->nome, b->nome, b->nome, n, 3, documento->testiDocumento);
            while (i + 1 < ordinati.size() && ordinati[i + 1]->nome == b->nome) {
                const CQuadrotto q = ordinati[i + 1]->Estensione();
                file->Scrivi("19,COPY,%i,%.15g,%.15g,0,%i\n", n, q.CentroX(), q.CentroY(), n);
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
        const int a = ++contatoreAssiemi;
        const CQuadrotto q = c->Estensione();
        file->Scrivi("50,ASSIEME,%i,%.15g,%.15g\n", a, q.CentroX(), q.CentroY());
        const CString conEstensione = NomeFileSenzaCartella(c->stileCampitura.fileMotivo);
        CString senzaEstensione = conEstensione;
        if (senzaEstensione.ReverseFind('.') >= 0) senzaEstensione = senzaEstensione.Left(senzaEstensione.ReverseFind('.'));
        for (INT_PTR g = 0; g < c->profiliSottoprogrammi.GetSize(); ++g) {
            const int n = ++contatoreSottoprogrammi;
            ScriviAnelliSottoprogramma(file, *c->profiliSottoprogrammi[g], c->stileCampitura.nomeStile, senzaEstensione,
                                       conEstensione, n, 3, documento->testiDocumento);
            if (g >= c->posizioniSottoprogrammi.GetSize() || !c->posizioniSottoprogrammi[g]) continue;
            const CArrayPuntiCampitura& posti = *c->posizioniSottoprogrammi[g];
            for (INT_PTR k = 1; k < posti.GetSize(); ++k)
                if (posti[k]) file->Scrivi("19,COPY,%i,%.15g,%.15g,0,%i\n", n, posti[k]->x, posti[k]->y, n);
        }
        file->Scrivi("51,END ASSIEME\n");
        scritto = true;
        for (size_t k = h + 1; k < campiture.size(); ++k) {
            if (fatta[k] || !c->Uguale(*campiture[k])) continue;
            const CQuadrotto r = campiture[k]->Estensione();
            if (std::fabs(r.Altezza() - q.Altezza()) >= tolleranza || std::fabs(r.Larghezza() - q.Larghezza()) >= tolleranza)
                continue;
            file->Scrivi("52,COPY ASSIEME,%i,%.15g,%.15g\n", a, r.CentroX(), r.CentroY());
            fatta[k] = 1;
        }
    }
    return scritto;
}
