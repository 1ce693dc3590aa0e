// The cutting-program command: "T2.CLF" and "QDX2.CLF" of the whole drawing, then the
// post-processor.
#include <cctype>
#include <cmath>
#include <cstring>
#include <string>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "cam/CRapidiAutomatici.h"
#include "cam/CodiciLivello.h"
#include "cam/MaterialePezzi.h"
#include "cam/PostProcessor.h"
#include "blocks/CBlocco.h"
#include "blocks/Disposizione.h"
#include "document/CLivello.h"
#include "document/CVantrelDoc.h"
#include "document/ChiaviOpzioni.h"
#include "document/MessaggiDocumento.h"
#include "geometry/ProfiloApplicazione.h"
#include "integration/ServiziParametri.h"
#include "integration/Traduzione.h"
#include "profiles/RecordTaglio.h"
#include "platform/core/CString.h"
#include "platform/core/Hooks.h"
#include "platform/registry/ProfiloApplicazione.h"
#include "platform/core/ScrittoreTesto.h"
#include "platform/ui/CFileDialog.h"
#include "platform/ui/VirtualKeys.h"
#include "ui/DialogoAvanzamento.h"

// Each hook, when set, stands in for something interactive: the path dialog, the launch of the
// post-processor and the ESC key. A set interrompiCLF also keeps the progress window closed for
// the whole run.
std::function<bool(CString& percorso, const char* filtro)> CRapidiAutomatici::scegliPercorsoCLF;
std::function<int()> CRapidiAutomatici::lanciaPostProcessor;
std::function<bool()> CRapidiAutomatici::interrompiCLF;

namespace {

// The number at the text: digits, sign, point or the locale's comma, exponent.
double NumeroCodiceLivello(const char* p, const char** fine = nullptr)
{
    // Collects the characters a number may have and stops at the first other one, which fine then
    // points to. A comma becomes a point, so "12,5;3" reads as 12.5 and leaves fine on the ";",
    // which the caller tests to see whether another value follows. An "e" counts only after the
    // first character.
    std::string s;
    const char* q = p;
    while (*q && (std::isdigit(static_cast<unsigned char>(*q)) || *q == '.' || *q == ',' || *q == '-' ||
                  *q == '+' || ((*q == 'e' || *q == 'E') && q != p))) {
        s += *q == ',' ? '.' : *q;
        ++q;
    }
    if (fine) *fine = q;
    return LeggiNumeroC(s.c_str());
}

// percorso is both the proposal shown and the result; it changes only when the dialog ends with
// OK.
bool ScegliPercorsoPredefinito(CString& percorso, const char* filtro)
{
    CFileDialog dialogo(FALSE, "CLF", percorso, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, filtro);
    if (dialogo.DoModal() != IDOK) return false;
    percorso = dialogo.GetPathName();
    return true;
}

// The error_code overload does not throw on a file system error, and a file that is already
// missing is no error. A failed removal is passed over in silence.
void RimuoviFileCLF(const char* percorso)
{
    std::error_code errore;
    std::filesystem::remove(percorso, errore);
}

void MessaggioScritturaCLF(const char* percorso)
{
    CString testo;
    testo.Format("%s\n%s", TestoDaId(IDS_SCRITTURA_IMPOSSIBILE, "Impossibile scrivere il file").GetString(),
                 percorso);
    AfxMessageBox(testo, MB_OK | MB_ICONSTOP);
}

} // namespace

// Takes the first "[T" in the name, capital letter only: "[T12,5]" gives 12.5, the reading ending
// at the bracket. Without the code valore keeps what the caller put there.
bool LeggiTrasposizione(const char* nome, double& valore)
{
    const char* p = std::strstr(nome, "[T");
    if (!p) return false;
    valore = NumeroCodiceLivello(p + 2);
    return true;
}

// Reads only the text between the first "[" and the next "]", in upper case, so the letters may be
// small and in any order. "[S2R3;0;-4F-5;1]" gives s 2, three passes from 0 to -4, and a final
// pass at -5 with 1. False means no bracket pair; a pair without known letters still returns true.
bool LeggiCodiceCilindro(const char* nome, CodiceCilindro& codice)
{
    codice = CodiceCilindro();
    const char* a = std::strchr(nome, '[');
    if (!a) return false;
    const char* b = std::strchr(a + 1, ']');
    if (!b) return false;
    CString testo(a + 1, static_cast<int>(b - a - 1));
    testo.MakeUpper();
    const char* t = testo.GetString();
    if (const char* s = std::strchr(t, 'S')) codice.s = NumeroCodiceLivello(s + 1);
    // Z is the short form for a single pass: both ends take the same height.
    if (const char* z = std::strchr(t, 'Z')) {
        codice.passate = 1;
        codice.z1 = codice.z2 = NumeroCodiceLivello(z + 1);
    }
    // R is read after Z and replaces its passes and heights. It needs all three values: "R3;0" has
    // no second ";", so passate falls back to 0 and no ordinary pass is cut.
    if (const char* r = std::strchr(t, 'R')) {
        const char* dopo = nullptr;
        codice.passate = static_cast<int>(NumeroCodiceLivello(r + 1, &dopo));
        codice.z1 = codice.z2 = 0;
        if (*dopo != ';') codice.passate = 0;
        else {
            codice.z1 = NumeroCodiceLivello(dopo + 1, &dopo);
            if (*dopo != ';') codice.passate = 0;
            else codice.z2 = NumeroCodiceLivello(dopo + 1);
        }
    }
    if (const char* f = std::strchr(t, 'F')) {
        const char* dopo = nullptr;
        codice.finale = true;
        codice.zFinale = NumeroCodiceLivello(f + 1, &dopo);
        // The second value of F may be missing: "F-5" alone gives sFinale 0.
        codice.sFinale = *dopo == ';' ? NumeroCodiceLivello(dopo + 1) : 0;
    }
    return true;
}

// Spreads the passes evenly with both ends included: 3 passes from 0 to -4 give 0, -2, -4. A
// single pass takes z1 directly, as the division by passate - 1 would be by zero. No passes give
// an empty list, and the 10000 limit bounds what a mistyped name can ask for.
std::vector<double> QuotePassate(const CodiceCilindro& c)
{
    std::vector<double> z;
    for (int k = 1; k <= c.passate && k <= 10000; ++k)
        z.push_back(c.passate == 1 ? c.z1 : c.z1 + (c.z2 - c.z1) * (k - 1) / (c.passate - 1));
    return z;
}

// Runs in stages: checks and paths, then the layers in order, then the outlines that waited, then
// the headers and the exchange of the files, then the post-processor. Each way out after the undo
// step is opened goes through chiudiPasso. True means the program was written, even when the user
// then declines the post-processor.
bool CRapidiAutomatici::ScriviCLF(CVantrelDoc* documento, double tolleranzaRun, int, int)
{
    if (!documento) return false;
    tolleranza = tolleranzaRun;
    documentoVisualizzazione = documento;
    sottoprogrammiInterrotti = false;
    // Read before the run touches the drawing, so that chiudiPasso can put the flag back.
    const bool eraModificato = documento->IsModified() != FALSE;
    // A step is opened only when the caller has none open, and only a step opened here is closed
    // here. The count taken next marks where this run's additions begin, so a failed run withdraws
    // its own and leaves the caller's.
    const bool apriPasso = !documento->annulla.IsOpen() && documento->annulla.New(documento, nullptr);
    const INT_PTR aggiuntiPrima = documento->annulla.AggiuntiNelPasso();
    // A run that writes no program takes back the rapids it drew; the drawing is marked changed
    // only by what stays in it (the highlights of the profiles named are no change).
    auto chiudiPasso = [&](bool scritto) {
        // Withdrawing comes before counting: a failed run then counts no additions and gets the
        // old modified flag back. Both need the step still open, so Close comes after them.
        if (!scritto) documento->annulla.RitiraAggiunti(aggiuntiPrima);
        const bool aggiunti = documento->annulla.AggiuntiNelPasso() > aggiuntiPrima;
        if (apriPasso) documento->annulla.Close();
        if (!aggiunti) documento->SetModifiedFlag(eraModificato);
        documento->AggiornaSelezione(false);
        documento->UpdateAllViews(nullptr);
    };

    // The profiles an earlier run named are named again by this one, if they still are not cut.
    if (documento->RimuoviMarcatori(MARCATORE_NON_TAGLIATO) > 0) documento->UpdateAllViews(nullptr);
    // These results build up during a run and are read after the layers are done; leftovers would
    // raise questions about profiles of an earlier run.
    contorniSenzaAttacco.clear();
    entiTagliati.clear();
    contorniInterrotti.clear();
    cateneRifiutate = 0;
    // Stands before any path is chosen or file opened, so a refusal here leaves the earlier
    // program files as they were.
    if (!VerificaLivelliAttacchi(documento)) {
        chiudiPasso(false);
        return false;
    }

    const CString cartella = LeggiPercorsoCLF();
    // A fresh profile's folder, or one just moved by the folder editor, exists from the first run on.
    PreparaCartella(cartella);
    // With no folder both paths start empty. The choosers below can still fill them; if either
    // remains empty the run ends with the message.
    CString percorsoT2 = cartella.IsEmpty() ? CString() : cartella + "T2.CLF";
    CString percorsoQDX2 = cartella.IsEmpty() ? CString() : cartella + "QDX2.CLF";
    // Asks only when its option is 1. The proposal is the path remembered from the last choice, or
    // the folder's own file when there is none, and only an accepted path is remembered.
    auto scegli = [&](CString& percorso, const ChiaveIntera& scelta, const ChiaveTesto& ricordo, const char* filtro) {
        if (LeggiProfiloIntero(scelta.sezione, scelta.chiave, scelta.assente) != 1) return;
        CString proposto = LeggiProfiloStringa(ricordo.sezione, ricordo.chiave, percorso);
        if (proposto.IsEmpty()) proposto = percorso;
        const bool scelto = scegliPercorsoCLF ? scegliPercorsoCLF(proposto, filtro) : ScegliPercorsoPredefinito(proposto, filtro);
        // A cancelled choice keeps the folder's file.
        if (!scelto || proposto.IsEmpty()) return;
        percorso = proposto;
        if (CProfiloApplicazione* app = ProfiloApplicazione())
            app->WriteProfileString(ricordo.sezione, ricordo.chiave, percorso);
    };
    scegli(percorsoT2, ChiaviOpzioni::SceltaPercorsoT2, ChiaviOpzioni::PercorsoT2Scelto, "File T2.CLF (.CLF)|*.CLF||");
    scegli(percorsoQDX2, ChiaviOpzioni::SceltaPercorsoQDX2, ChiaviOpzioni::PercorsoQDX2Scelto,
           "File QDX2.CLF (.CLF)|*.CLF||");
    if (percorsoT2.IsEmpty() || percorsoQDX2.IsEmpty()) {
        MessaggioScritturaCLF(cartella.IsEmpty() ? "CLF" : cartella.GetString());
        chiudiPasso(false);
        return false;
    }
    const bool cilindro =
        LeggiProfiloIntero(ChiaviOpzioni::ScritturaCilindro.sezione, ChiaviOpzioni::ScritturaCilindro.chiave,
                           ChiaviOpzioni::ScritturaCilindro.assente) == 1;
    const CQuadrotto tutto = documento->IngombroTotale(false);
    // The flat pattern's width is the cylinder's circumference.
    lunghezzaSviluppo = tutto.Larghezza() > 1e-9 ? tutto.Larghezza() : 360;

    // The headers go in last: the kerf of the run is known only after the profiles asked it.
    CScrittoreTesto t2, qdx2;
    // Both files are opened before any layer is worked, so a path that cannot be written is
    // reported at once and not after a long run.
    if (!t2.Apri(percorsoT2)) {
        MessaggioScritturaCLF(percorsoT2);
        chiudiPasso(false);
        return false;
    }
    if (!qdx2.Apri(percorsoQDX2)) {
        MessaggioScritturaCLF(percorsoQDX2);
        chiudiPasso(false);
        return false;
    }
    // The mark must be set before the first record: intestazione comes back to this point to put
    // the header ahead of everything written since.
    t2.Segna();
    qdx2.Segna();

    const INT_PTR numeroLivelli = documento->livelli.GetSize();
    // The document's progress window: the run's questions put it aside while they are asked.
    CDialogoAvanzamento& avanzamento = documento->avanzamento;
    // Each layer has five steps, 5 * i to 5 * i + 4. With three layers the range is 16 and the
    // last layer reports 10 to 14.
    const bool conAvanzamento = !interrompiCLF;
    if (conAvanzamento) {
        avanzamento.Apri(static_cast<int>(5 * numeroLivelli + 1), TraduciTesto("Scrittura CLF"));
        avanzamento.MostraPrimaDelLavoro();
    }
    auto interrotto = [&] {
        if (interrompiCLF) return interrompiCLF();
        // The high bit tells that ESC is down at this moment. The poll comes at the start of each
        // layer in the main loop, so the key has to be held until the next one.
        return (GetAsyncKeyState(VK_ESCAPE) & 0x8000) != 0;
    };

    // scrittoT2 says that the subprogram file has content, tagli that a layer reached the cutting
    // file; with neither the run ends without a program. abbandonato is kept apart from a write
    // failure, because the two treat the earlier files differently.
    bool scrittoT2 = false, abbandonato = false, tagli = false;
    int contatoreParentesi = 0;
    // The order is checked over the whole program: a hole on a layer written after its outline's
    // is named as one on the outline's own layer is.
    CTagliChiusi tagliChiusi;
    tagliChiusiRun = &tagliChiusi;
    // The member points to a local object. The destructor clears it on each return from here on,
    // so it does not outlive what it points to.
    struct FineRun
    {
        CTagliChiusi*& run;
        ~FineRun() { run = nullptr; }
    } fineRun{tagliChiusiRun};
    // The layer's ordered profiles of the turn, with icon records first when subprograms were
    // written; false when the run is abandoned.
    auto scriviTurno = [&](CLivello* l, INT_PTR i) {
        // Every profile of the layer waits for another turn.
        if (profili.GetSize() == 0 && !(iniziEsclusi.empty() && iniziSoli.empty())) return true;
        tagli = true;
        if (conAvanzamento && i >= 0) avanzamento.Avanza(static_cast<int>(5 * i + 3));
        // scrittoT2 is not reset between layers: once a subprogram exists, each later turn gets
        // its icon pass too, whichever layer the subprogram came from.
        if (scrittoT2) {
            // The same profiles are written again below: the icon pass works on copies.
            CArrayProfili salvati;
            for (INT_PTR k = 0; k < profili.GetSize(); ++k) {
                auto* copia = new CProfilo;
                // Only the profile is new; its members are the same entities, not clones.
                // EliminaProfili clears the set the pass used, and the saved one takes its place
                // in profili.
                for (INT_PTR m = 0; m < profili[k]->GetSize(); ++m) copia->Add(profili[k]->GetAt(m));
                salvati.Add(copia);
            }
            ScriviCLFProfili(&qdx2, documento, true);
            EliminaProfili();
            for (INT_PTR k = 0; k < salvati.GetSize(); ++k) profili.Add(salvati[k]);
        }
        if (conAvanzamento && i >= 0) avanzamento.Avanza(static_cast<int>(5 * i + 4));
        CodiceCilindro codice;
        bool ok = true;
        if (cilindro) {
            // In cylinder mode a layer is written only when its name carries a bracketed code,
            // once for each height and once more for the final pass.
            if (LeggiCodiceCilindro(l->nome, codice)) {
                const std::vector<double> quote = QuotePassate(codice);
                for (size_t k = 0; k < quote.size(); ++k) {
                    CArrayProfili copia;
                    for (INT_PTR p = 0; p < profili.GetSize(); ++p) {
                        auto* c = new CProfilo;
                        for (INT_PTR m = 0; m < profili[p]->GetSize(); ++m) c->Add(profili[p]->GetAt(m));
                        copia.Add(c);
                    }
                    // Passes are numbered from 1 together with their total. The profiles are
                    // copied before each pass and put back after it, so the next pass, or the
                    // final one, finds them as Esegui left them.
                    ScriviCLFSegmenti(&qdx2, documento, quote[k], codice.s, static_cast<int>(k + 1),
                                      static_cast<int>(quote.size()), contatoreParentesi);
                    EliminaProfili();
                    for (INT_PTR p = 0; p < copia.GetSize(); ++p) profili.Add(copia[p]);
                }
                // The final pass is told from the others by 0 for both its number and the total.
                // All passes of a turn share one contatoreParentesi, which grows only after the
                // last of them.
                if (codice.finale)
                    ScriviCLFSegmenti(&qdx2, documento, codice.zFinale, codice.sFinale, 0, 0, contatoreParentesi);
                ++contatoreParentesi;
            }
        } else if (!ScriviCLFProfili(&qdx2, documento, false)) {
            ok = false;
        }
        EliminaProfili();
        return ok;
    };
    // Which profiles each layer's turn cuts: an outline holding what a later layer cuts waits.
    const std::vector<TurnoTaglio> turni = TurniTaglio(*documento, tolleranzaRun);
    // The map holds pointers into turni, which therefore must not be changed or resized while the
    // loops run.
    std::unordered_map<const CLivello*, const TurnoTaglio*> primiTurni;
    for (const TurnoTaglio& t : turni)
        if (t.primo) primiTurni[t.livello] = &t;
    // Remembers the layers the main loop really reached; a waiting turn is cut only if its layer
    // is among them.
    std::unordered_set<const CLivello*> iniziati;
    // Must be called before Esegui, since these members hold the choice for the coming turn.
    // Without a turn it counts as a first one with no entities left out or singled out.
    auto preparaTurno = [&](const TurnoTaglio* t) {
        primoTurno = !t || t->primo;
        iniziEsclusi = t ? t->esclusi : std::unordered_set<const CEnte*>();
        iniziSoli = t ? t->soli : std::unordered_set<const CEnte*>();
    };
    for (INT_PTR i = 0; i < documento->livelli.GetSize() && !abbandonato; ++i) {
        CLivello* l = documento->livelli[i];
        if (interrotto()) {
            abbandonato = true;
            break;
        }
        // Written ahead of the layer's own record and before the test for entities, so an empty
        // layer can carry a transposition too. A value of 0 writes nothing.
        double trasposizione = 0;
        if (l->Selezionabile(nullptr) && l->numero >= 0 && LeggiTrasposizione(l->nome, trasposizione) &&
            trasposizione != 0)
            t2.Scrivi("24,TRANSPOSITION,%f\n", trasposizione);

        // This layer ends the main loop once it has something of its own to write: the layers
        // after it in the document's order are not written. First come the punch macros of the
        // blocks on all layers but the definitions, then its own entities, blocks excepted, as one
        // profile.
        if (l->numero == LIVELLO_ATTACCHI) {
            bool primaMacro = true;
            for (INT_PTR j = 0; j < documento->livelli.GetSize(); ++j) {
                CLivello* lb = documento->livelli[j];
                if (lb == documento->livelloBlocchi) continue;
                for (INT_PTR k = 0; k < lb->enti.GetSize(); ++k) {
                    auto* b = dynamic_cast<CBlocco*>(lb->enti[k]);
                    if (!b || b->Cancellato() || ComeDisposizione(b)) continue;
                    // The "1" goes with each attempt until one block is written to both files;
                    // later blocks get null. The cutting file is tried only after the subprogram
                    // file has taken the block.
                    const char* richiesta = primaMacro ? "1" : nullptr;
                    if (b->ScriviPunzonatura(&t2, true, richiesta) && b->ScriviPunzonatura(&qdx2, true, richiesta)) {
                        scrittoT2 = true;
                        primaMacro = false;
                    }
                }
            }
            EliminaProfili();
            auto* icone = new CProfilo;
            for (INT_PTR k = 0; k < l->enti.GetSize(); ++k) {
                CEnte* e = l->enti[k];
                if (!e->Cancellato() && e->Tipo() != ENTE_BLOCCO) icone->Add(e);
            }
            // The profile has not been handed to profili yet, so it is deleted here. With nothing
            // to write the loop goes on to the next layer instead of ending.
            if (icone->GetSize() == 0) {
                delete icone;
                continue;
            }
            profili.Add(icone);
            tagli = true;
            const bool ok = ScriviCLFProfili(&qdx2, documento, false);
            EliminaProfili();
            if (!ok) abbandonato = true;
            break;
        }

        if (!l->Selezionabile(nullptr) || l->numero < 0 || !l->HaEnti(false)) continue;
        CString etichetta;
        etichetta.Format("%s: %i) %s", TraduciTesto("Livello").GetString(), l->numero, l->nome.GetString());
        if (conAvanzamento) avanzamento.Avanza(static_cast<int>(5 * i), etichetta);
        const CString nome = CampoCLF(l->nome);
        t2.Scrivi("20,LAYER,%s(%i)\n", nome.GetString(), l->numero);
        qdx2.Scrivi("20,LAYER,%s(%i)\n", nome.GetString(), l->numero);
        // Subprograms go before the layer's profiles, because scriviTurno looks at scrittoT2 to
        // decide on the icon pass. A false return may just mean that there was nothing to write,
        // so a stop by the user is read from sottoprogrammiInterrotti.
        if (ScriviCLFSottoprogrammiCampiture(&t2, documento, l)) scrittoT2 = true;
        if (sottoprogrammiInterrotti) {
            abbandonato = true;
            break;
        }
        if (conAvanzamento) avanzamento.Avanza(static_cast<int>(5 * i + 1));
        if (ScriviCLFSottoprogrammiBlocchi(&t2, documento, l)) scrittoT2 = true;
        if (sottoprogrammiInterrotti) {
            abbandonato = true;
            break;
        }
        if (conAvanzamento) avanzamento.Avanza(static_cast<int>(5 * i + 2));
        const auto primo = primiTurni.find(l);
        preparaTurno(primo != primiTurni.end() ? primo->second : nullptr);
        // Noted before Esegui: a layer whose first turn gives nothing may still have outlines
        // waiting for the second loop.
        iniziati.insert(l);
        const bool eseguito = Esegui(documento, tolleranzaRun, l);
        // A false from Esegui only skips the layer; this flag is what ends the whole run.
        if (marcatureInterrotte) {
            abbandonato = true;
            break;
        }
        if (!eseguito) continue;
        if (!scriviTurno(l, i)) abbandonato = true;
    }
    // The outlines that waited, each layer's again under its own "20,LAYER" (not of the layers the
    // icon layer left unwritten).
    for (const TurnoTaglio& t : turni) {
        if (abbandonato) break;
        if (t.primo || !iniziati.count(t.livello)) continue;
        const CString nome = CampoCLF(t.livello->nome);
        // Only the cutting file gets the layer's record again: its subprograms were written in the
        // first loop and are not repeated. The -1 passed below leaves the progress window where it
        // is.
        qdx2.Scrivi("20,LAYER,%s(%i)\n", nome.GetString(), t.livello->numero);
        preparaTurno(&t);
        const bool eseguito = Esegui(documento, tolleranzaRun, t.livello);
        if (eseguito && !scriviTurno(t.livello, -1)) abbandonato = true;
    }
    // Clears the turn's filters from the members, so that later work with this object is not
    // limited to the last turn's entities.
    preparaTurno(nullptr);
    if (conAvanzamento) avanzamento.Chiudi();
    documento->MarcaEnti(0);

    // A run the user stopped leaves no program: not even the last one, which another drawing
    // may have written and the machine would take for this one.
    auto rimuoviPrecedenti = [&] {
        RimuoviFileCLF(percorsoT2);
        RimuoviFileCLF(percorsoQDX2);
    };
    // An abandoned run also removes the earlier program; a write failure does not, and names the
    // file that failed, the subprogram file first.
    if (abbandonato || t2.Fallito() || qdx2.Fallito()) {
        t2.Annulla();
        qdx2.Annulla();
        if (abbandonato) rimuoviPrecedenti();
        else MessaggioScritturaCLF(t2.Fallito() ? percorsoT2 : percorsoQDX2);
        chiudiPasso(false);
        return false;
    }
    if (!tagli && !scrittoT2) {
        // Nothing to cut: a program of headers alone would look written and cut nothing.
        t2.Annulla();
        qdx2.Annulla();
        AfxMessageBox(TraduciTesto("Nessun profilo da tagliare: il programma di taglio non {e} stato scritto. Ogni "
                                   "profilo comincia con un attacco e finisce con un'uscita."),
                      MB_OK | MB_ICONEXCLAMATION);
        chiudiPasso(false);
        return false;
    }
    // Comes before the count, so a contour gathered more than once is named and counted once.
    TogliContorniRipetuti();
    if (!contorniSenzaAttacco.empty()) {
        // Closed contours no lead-in starts would be left on the sheet without a word: named, and
        // the program written without them only when the user goes on.
        std::vector<CEnte*> membri;
        for (const auto& c : contorniSenzaAttacco) membri.insert(membri.end(), c.begin(), c.end());
        CString motivo;
        motivo.Format(TraduciTesto("Contorni chiusi senza attacco: %i.").GetString(),
                      static_cast<int>(contorniSenzaAttacco.size()));
        // A no counts as stopping the run: both outputs are dropped and the earlier program goes
        // too.
        if (!SegnalaProfiliNonTagliati(documento, membri, motivo, static_cast<int>(contorniSenzaAttacco.size()))) {
            t2.Annulla();
            qdx2.Annulla();
            rimuoviPrecedenti();
            chiudiPasso(false);
            return false;
        }
    }
    // By now kerf has the value the layers' work left in it. The header is put in at the mark,
    // then writing resumes at the end, where the closing record goes.
    auto intestazione = [&](CScrittoreTesto& f, const char* percorso) {
        f.TornaAlSegno();
        ScriviCLFIntestazioneRecord(f, documento, documento->spessoreMateriale, "MACCHINA", "MATERIALE", kerf, 0);
        f.RiprendiDopoSegno();
        f.Scrivi("11,RWD");
        (void)percorso;
    };
    intestazione(qdx2, percorsoQDX2);
    if (scrittoT2) intestazione(t2, percorsoT2);
    else t2.Annulla();

    // Both files or neither: the old subprogram file waits aside until the cutting file is in.
    const std::string riserva = std::string(percorsoT2.GetString()) + ".precedente";
    std::error_code errore;
    const bool cheraT2 = std::filesystem::exists(percorsoT2.GetString(), errore);
    if (cheraT2) std::filesystem::rename(percorsoT2.GetString(), riserva, errore);
    // errore must be read right after the rename, as each of these calls overwrites it. If the old
    // file exists but could not be moved aside, neither new file is closed into place.
    const bool t2Preso = cheraT2 && !errore;
    bool ok = true;
    if (cheraT2 && !t2Preso) ok = false;
    // The subprogram file goes in first and the cutting file last. If the second fails, the new
    // subprogram file is removed and the old one gets its name back, so the pair still belongs
    // together.
    if (ok && scrittoT2 && !t2.Chiudi()) ok = false;
    if (ok && !qdx2.Chiudi()) ok = false;
    if (!ok) {
        qdx2.Annulla();
        if (scrittoT2) RimuoviFileCLF(percorsoT2);
        if (t2Preso) std::filesystem::rename(riserva, percorsoT2.GetString(), errore);
        MessaggioScritturaCLF(percorsoQDX2);
        chiudiPasso(false);
        return false;
    }
    // Runs also when this program has no subprograms: the old file was moved aside all the same
    // and goes now, so it cannot be taken for part of the new program.
    if (t2Preso) RimuoviFileCLF(riserva.c_str());
    // The undo step is closed and the views are refreshed before the question and the
    // post-processor, so the drawing is settled whatever the answer.
    chiudiPasso(true);

    // Something was refused on the way: the program lacks it, and the machine's file waits for a yes.
    if (cateneRifiutate > 0) {
        CString domanda;
        domanda.Format(TraduciTesto("Il programma di taglio {e} stato scritto senza %i profili rifiutati. Avviare "
                                    "il post-processor?")
                           .GetString(),
                       cateneRifiutate);
        if (AfxMessageBox(domanda, MB_YESNO | MB_ICONQUESTION) != IDYES) return true;
    }
    if (lanciaPostProcessor) lanciaPostProcessor();
    else LanciaPostProcessor();
    return true;
}
