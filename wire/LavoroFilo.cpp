/*
 * Turns the document's wire sequence into a program file and a file of points. The sequence is
 * first expanded into machinings, each holding copies of its contours and a threading point, and
 * these become execution objects with their passes. EseguiLavorazione then runs the phases in a
 * fixed order: number the passes, build and pair the work contours, order the machinings, write
 * the records, and confirm both files. Every phase works on the same list of machinings and relies
 * on what the phase before left in it. An error or an interruption ends the job and discards both
 * files.
 */
#include "wire/LavoroFilo.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>

#include "document/CVantrelDoc.h"
#include "entities/CPunto.h"
#include "entities/CSegmento.h"
#include "geometry/RegoleNumeriche.h"
#include "integration/ServiziParametri.h"
#include "integration/Traduzione.h"
#include "platform/core/Hooks.h"
#include "platform/registry/ProfiloApplicazione.h"
#include "platform/ui/VirtualKeys.h"
#include "wire/CDialogoSequenzaFilo.h"
#include "wire/EsecuzioneLavorazione.h"
#include "wire/PassiContorno.h"
#include "wire/PassiPunto.h"

namespace {
// One name for each phase, in the order EseguiLavorazione runs them; phase k uses entry k - 1,
// both for the progress display and for error messages.
constexpr const char* FASI_LAVORO_FILO[] = {"Lettura Lavorazioni e preelaborazioni", "Calcolo Passate", "Copia Lavorazioni",
                                            "Ordinamenti", "Scrittura Output", "Fine Lavorazioni"};

// Where a refused job sends the user, by the menus' own names.
constexpr const char* SUGGERIMENTO_MACCHINE_FILO =
    "Le macchine si creano in Strumenti > Filo > Parametri filo > Macchine;\n"
    "poi si sceglie la macchina nell'elenco \"Macchina\" di Parametri filo.";
constexpr const char* SUGGERIMENTO_PASSATE_FILO =
    "La lavorazione si assegna al passo dalla finestra\n"
    "Strumenti > Filo > Visualizza sequenza, pulsante \"Tecnologia\",\n"
    "con le sue passate (\"Aggiungi\"); le passate si definiscono in\n"
    "Strumenti > Filo > Parametri filo > Tecnologie.";

// A contour with no go-to point before it and no lead length: nowhere off the part to thread.
constexpr const char* SENZA_INFILAGGIO_FILO =
    "Il filo non ha dove infilarsi per il profilo %s:\n"
    "senza un passo \"Vai\" prima del profilo si infila nello sfrido,\n"
    "alla lunghezza degli attacchi dal suo inizio, ma questa \xe8 0\n"
    "nei parametri filo e nella lavorazione del profilo.\n\n"
    "Dare la lunghezza degli attacchi (\"Valore generale\" in\n"
    "Strumenti > Filo > Parametri filo) o un passo \"Vai\" nello sfrido.";

double DistanzaPunti(double x1, double y1, double x2, double y2) { return std::hypot(x2 - x1, y2 - y1); }

// An entity without a centre gives its start point instead. A null entity gives a default point.
CPuntoXYZ CentroEnteFilo(CEnte* e)
{
    CPuntoXYZ p;
    if (e && !e->Centro(p)) p = InizioEnte(e);
    return p;
}

// A contour of a single flat segment, so that a go-to move can pass through the same code as a cut
// contour.
std::unique_ptr<CProfilo> ProfiloSegmento(const CPuntoXYZ& a, const CPuntoXYZ& b)
{
    auto p = std::make_unique<CProfilo>();
    p->Add(new CSegmento(a.x, a.y, 0, b.x, b.y, 0));
    p->Ricalcola(0.0002);
    return p;
}

std::unique_ptr<CProfilo> CopiaColorata(CProfilo& c)
{
    std::unique_ptr<CProfilo> p(c.Clona());
    if (p) p->ColoraDaAttributo();
    return p;
}

// Returns the given default both when the key is missing and when there is no settings profile at
// all.
CString TestoProfiloFilo(const char* sezione, const char* chiave, const char* predefinito)
{
    CProfiloApplicazione* profilo = ProfiloApplicazione();
    return profilo ? profilo->GetProfileString(sezione, chiave, predefinito) : CString(predefinito);
}

bool HaPassataTipo(const CLavorazioneFilo& l, int tipo)
{
    for (const auto& p : l.passate)
        if (p->tipo == tipo) return true;
    return false;
}

std::unique_ptr<CProfilo> NuovoProfiloVuoto() { return std::make_unique<CProfilo>(); }

// A new point at the end of member k - 1 (or at the start of member 0) with its looks, inserted at k.
bool InserisciPuntoFilo(CProfilo& c, INT_PTR k, CEnte* modello, const CPuntoXYZ& p)
{
    // A failed allocation is reported as false and not thrown, so the callers can show their
    // message and stop the job.
    auto* punto = new (std::nothrow) CPunto(p);
    if (!punto) return false;
    if (modello) punto->CopiaAttributi(modello);
    // The point is marked with its plain index. Contour members get 100 plus their index before an
    // offset, so SpostaMarche can tell the two kinds apart while the index is below 100.
    punto->marca = static_cast<int>(k);
    c.InsertAt(k, punto);
    return true;
}

// Keeps the marks of the following members in step after an insertion at index dopo. With a point
// inserted at 2, the member marked 102 now stands at 3 and becomes 103. The loop starts behind the
// new point, and marks below 100 are left alone.
void SpostaMarche(CProfilo& c, INT_PTR dopo)
{
    for (INT_PTR i = dopo + 1; i < c.GetSize(); ++i)
        if (c[i] && c[i]->marca >= 100) ++c[i]->marca;
}
} // namespace

namespace {
// The machining's first (upper) contour is the step's UV one.
void CopiaContorniPasso(CFiloStepContorno& passo, CLavorazioneFilo& l)
{
    if (CProfilo* uv = passo.ContornoUV()) {
        // The names cross over here: the step's UV contour becomes the machining's XY one, and the
        // step's own contour becomes its UV one. A step with one contour fills XY only, and UV is
        // cleared in case the copied machining held one.
        l.contornoXY = CopiaColorata(*uv);
        l.contornoUV = CopiaColorata(passo.contorno);
    } else {
        l.contornoXY = CopiaColorata(passo.contorno);
        l.contornoUV.reset();
    }
}
} // namespace

// Only a go-to step with a single point gives a hole to thread through. One with a UV point as
// well gives none.
bool CDialogoSequenzaFilo::DaIlForo(const CFiloStep* passo)
{
    auto* vai = dynamic_cast<const CFiloStepVai*>(passo);
    return vai && !vai->puntoUV;
}

// Finds a threading point off the part for a contour that has no hole before it. Returns false
// when there is no contour or no point can be found. It recalculates the contours of l, so it must
// be given copies and not the step's own.
bool CDialogoSequenzaFilo::InfilaggioNelloSfrido(CLavorazioneFilo& l, CPuntoXYZ& punto) const
{
    for (CProfilo* c : {l.contornoXY.get(), l.contornoUV.get()})
        if (c) c->Ricalcola(0.001);
    // The sequence's lead length, else the machining's own.
    const double distanza = lunghezzaAttacco > 0 ? lunghezzaAttacco : l.lunghezzaAttacco;
    if (!l.contornoXY) return false;
    // A constant taper's other face is made with the passes; the hole must clear it already.
    std::unique_ptr<CProfilo> conico;
    // With taper type 1 the second contour is not drawn but derived from the first by thickness
    // and angle. A temporary one is made here because CalcolaPassate creates the real one only
    // later. A thickness of 0 in the machining means that of the sequence.
    if (l.tipoConicita == 1 && !l.contornoUV) {
        conico.reset(ContornoConicitaCostante(*l.contornoXY, l.spessore != 0 ? l.spessore : spessore, l.angoloConicita));
    }
    const bool trovato =
        PuntoInfilaggioNelloSfrido(*l.contornoXY, conico ? conico.get() : l.contornoUV.get(), l.lato, distanza, punto);
    if (conico) EliminaProfiloLavoro(conico);
    return trovato;
}

// Answers for a single step what the job would compute in PreparaLavorazioni, by the same
// function. Only conical and cylindrical steps have such a point.
bool CDialogoSequenzaFilo::PuntoInfilaggio(CFiloStepContorno& passo, CPuntoXYZ& punto) const
{
    if (passo.tipo != PASSO_CONICO && passo.tipo != PASSO_CILINDRICO) return false;
    // On copies, as the job threads: the step's own contours stay as they are.
    CLavorazioneFilo l;
    // These are the fields that InfilaggioNelloSfrido reads. If it comes to use another one, that
    // field must be copied here too, or the point given here would differ from the job's.
    l.lato = passo.lavorazione.lato;
    l.lunghezzaAttacco = passo.lavorazione.lunghezzaAttacco;
    l.tipoConicita = passo.lavorazione.tipoConicita;
    l.angoloConicita = passo.lavorazione.angoloConicita;
    l.spessore = passo.lavorazione.spessore;
    CopiaContorniPasso(passo, l);
    return InfilaggioNelloSfrido(l, punto);
}

// Walks the expanded sequence and appends one machining for each go-to step and each contour step.
// A problem sets esito to false and leaves the loop instead of returning, so that the expanded
// sequence is released in every case.
bool CDialogoSequenzaFilo::PreparaLavorazioni(std::vector<std::unique_ptr<CLavorazioneFilo>>& lavorazioni)
{
    CArrayPassi* espansi = EspandiPassi();
    if (!espansi) return false;
    CPuntoXYZ foro, precedenteXY, precedenteUV;
    // Until a go-to point gives one, each contour is threaded in its own scrap: an entry from the
    // drawing's origin would cut across the plate, a hole on the contour would mark the part.
    bool conForo = false;
    bool esito = true;
    for (INT_PTR i = 0; i < espansi->GetSize() && esito; ++i) {
        CFiloStep* passo = espansi->GetAt(i);
        if (!passo) continue;
        if (auto* vai = dynamic_cast<CFiloStepVai*>(passo)) {
            const CPuntoXYZ xy = CentroEnteFilo(vai->puntoXY);
            const bool conUV = vai->puntoUV != nullptr;
            const CPuntoXYZ uv = conUV ? CentroEnteFilo(vai->puntoUV) : xy;
            // The hole is remembered until another go-to step replaces it, so several contours in
            // a row can be threaded at the same place.
            if (DaIlForo(passo)) {
                foro = xy;
                conForo = true;
            }
            auto l = std::make_unique<CLavorazioneFilo>();
            l->nome = vai->nome;
            l->spessore = spessore;
            l->marcaVai = true;
            l->puntiPartenza.push_back(std::make_unique<CPuntoXYZ>(foro));
            // The move is drawn from the previous go-to point to this one. Contour steps in
            // between do not touch the previous points, and the first move starts from the default
            // point.
            l->contornoXY = ProfiloSegmento(precedenteXY, xy);
            if (conUV) {
                l->contornoUV = ProfiloSegmento(precedenteUV, uv);
                // Type 2 stands for two contours that are both given, unlike type 1, whose second
                // contour is computed from the first.
                l->tipoConicita = 2;
            }
            precedenteXY = xy;
            precedenteUV = uv;
            lavorazioni.push_back(std::move(l));
            continue;
        }
        auto* contorno = dynamic_cast<CFiloStepContorno*>(passo);
        // Expanded steps of other kinds add no machining of their own.
        if (!contorno || (passo->tipo != PASSO_CONICO && passo->tipo != PASSO_CILINDRICO)) continue;
        if (passo->lavorazione.nome.IsEmpty()) {
            CString testo;
            testo.Format("ATTENZIONE!\nNon sono state definite le passate\nper la lavorazione %s", passo->nome.GetString());
            AfxMessageBox(testo + "\n\n" + TraduciTesto(SUGGERIMENTO_PASSATE_FILO), MB_OK);
            esito = false;
            break;
        }
        // The marks are set before the contours are copied, so the copies carry them into the job.
        // They are taken off the step's own contours again on both ways out, which leaves the
        // document as it was.
        contorno->MarcaPause();
        auto l = std::make_unique<CLavorazioneFilo>(passo->lavorazione);
        CopiaContorniPasso(*contorno, *l);
        CPuntoXYZ infilaggio = foro;
        // The scrap is searched only while no go-to step has given a hole. If no point is found
        // the whole job is refused, with advice on what to set.
        if (!conForo) {
            if (!InfilaggioNelloSfrido(*l, infilaggio)) {
                contorno->SmarcaPause();
                CString testo;
                testo.Format(TraduciTesto(SENZA_INFILAGGIO_FILO), passo->nome.GetString());
                AfxMessageBox(testo, MB_OK | MB_ICONSTOP);
                esito = false;
                break;
            }
        }
        l->puntiPartenza.clear();
        l->puntiPartenza.push_back(std::make_unique<CPuntoXYZ>(infilaggio));
        // A thickness of 0 means not set and takes the sequence's value.
        if (l->spessore == 0) l->spessore = spessore;
        // The sequence's lead length replaces the machining's own without condition. This must
        // stay after InfilaggioNelloSfrido, which falls back on the machining's value when the
        // sequence has none.
        l->lunghezzaAttacco = lunghezzaAttacco;
        contorno->SmarcaPause();
        lavorazioni.push_back(std::move(l));
    }
    RilasciaSequenzaEspansa(espansi);
    return esito;
}

CLavoroFilo::CLavoroFilo(CVantrelDoc* documento) : m_documento(documento)
{
    cartellaCLF = LeggiPercorsoCLF();
    cartellaTemporanea = CartellaDiSistema(CartellaSistema::Temporanea);
    // The low bit of GetAsyncKeyState tells of a press since the last call, so a short tap between
    // two checks is not lost. The test is held in a function object and can be replaced.
    interrompi = [] { return (GetAsyncKeyState(VK_ESCAPE) & 1) != 0; };
}

// Files still open at this point were not confirmed and are discarded. After a confirmed close
// this does nothing, since m_aperti is already false.
CLavoroFilo::~CLavoroFilo() { ChiudiFileUscita(false); }

// Once set, the interruption stays until EseguiLavorazione clears it: the key is not read again
// and the message appears once for each job, however many loops ask.
bool CLavoroFilo::Interrotto()
{
    if (!interrotto && interrompi && interrompi()) {
        interrotto = true;
        AfxMessageBox("Esc! ", MB_OK);
    }
    return interrotto;
}

// Takes the file name without folder and last extension: "C:\lavori\pezzo.v1.abc" gives
// "pezzo.v1". Both kinds of slash are accepted. A dot in first place is not taken as the start of
// an extension, so such a name stays whole.
CString CLavoroFilo::TestoTappo(const CString& percorso)
{
    CString titolo = percorso;
    const int barra = std::max(titolo.ReverseFind('/'), titolo.ReverseFind('\\'));
    if (barra >= 0) titolo = titolo.Mid(barra + 1);
    const int punto = titolo.ReverseFind('.');
    if (punto > 0) titolo = titolo.Left(punto);
    return titolo;
}

// Collects what the job needs and refuses it with a message if the sequence, the machine or the
// machinings are missing. It runs before the output files are opened, so a refused job does not
// touch them.
bool CLavoroFilo::PreparaElementi()
{
    CaricaMacchineFilo(PercorsoTabellaFilo("VishelM.dat"));
    m_sequenza = m_documento ? SequenzaDi(*m_documento) : nullptr;
    if (!m_sequenza) {
        AfxMessageBox(TraduciTesto("Nessuna Tecnologia Specificata"), MB_OK | MB_ICONSTOP);
        return false;
    }
    const CMacchinaFilo& macchina = m_sequenza->macchina;
    if (macchina.nome.IsEmpty()) {
        AfxMessageBox(TraduciTesto("Nessuna macchina presente") + "\n\n" + TraduciTesto(SUGGERIMENTO_MACCHINE_FILO),
                      MB_OK | MB_ICONSTOP);
        return false;
    }
    // The machine's values are kept here and given to each pass by CalcolaPassate.
    tipoUscita = macchina.formato;
    valorePassata1 = macchina.lunghezzaMinima;
    valorePassata2 = macchina.tolleranzaCorda;
    sceltaLavorazione = m_sequenza->strategia;
    std::vector<std::unique_ptr<CLavorazioneFilo>> preparate;
    // A contour step without a machining refuses the job: a partial program is no program.
    if (!m_sequenza->PreparaLavorazioni(preparate)) return false;
    if (preparate.empty()) {
        AfxMessageBox("No machining inserted", MB_OK | MB_ICONSTOP);
        return false;
    }
    int numero = 0;
    for (const auto& l : preparate) {
        auto e = std::make_unique<CEsecuzioneLavorazione>();
        e->CaricaDaLavorazione(*l);
        e->divisioneProporzionale = m_sequenza->divisioneProporzionale != 0;
        e->attacchiOffset = m_sequenza->attacchiOffset != 0;
        // The thickness of the first machining is the one that goes into the program's heading
        // record.
        if (lavorazioni.empty()) primoSpessore = e->spessore;
        e->strategia = sceltaLavorazione;
        e->numero = ++numero;
        std::unique_ptr<CEsecuzioneLavorazione> seconda;
        // Strategy 4 cuts all finishing passes apart from the roughing ones, so a machining with
        // both kinds is split in two with separate numbers. Passes of types 1, 3, 3 give a first
        // machining with the type 1 pass and a second with the two of type 3. The stub stays with
        // the first only.
        if (sceltaLavorazione == 4 && HaPassataTipo(*l, 3) && HaPassataTipo(*l, 1)) {
            seconda = std::make_unique<CEsecuzioneLavorazione>();
            seconda->CaricaDaLavorazione(*l);
            seconda->strategia = sceltaLavorazione;
            seconda->numero = ++numero;
            seconda->lunghezzaStub = 0;
            std::erase_if(e->passateLavoro, [](const auto& p) { return p->tipo == 3; });
            std::erase_if(seconda->passateLavoro, [](const auto& p) { return p->tipo != 3; });
        }
        // The finishing half follows its roughing half directly, so the list keeps the order of
        // the sequence.
        lavorazioni.push_back(std::move(e));
        if (seconda) lavorazioni.push_back(std::move(seconda));
    }
    return true;
}

bool CLavoroFilo::ApriFileUscita()
{
    if (cartellaCLF.IsEmpty()) {
        AfxMessageBox(TraduciTesto("Impossibile aprire il file in scrittura!") + "\n\nVishel.clf", MB_OK | MB_ICONSTOP);
        return false;
    }
    // The folder is joined as it stands and must therefore end with a separator. The temporary
    // folder below gets one added when it has none.
    percorsoProgramma = cartellaCLF + "Vishel.clf";
    CString cartella = cartellaTemporanea;
    if (!cartella.IsEmpty() && cartella.Right(1) != "/" && cartella.Right(1) != "\\") cartella += "/";
    // A fresh profile's folders exist from the first program on.
    PreparaCartella(cartellaCLF);
    PreparaCartella(cartella);
    // The points file is named after the document's path or, when that is empty, its title.
    // Without a document only the suffix remains.
    percorsoPunti = cartella + TestoTappo(m_documento ? m_documento->GetPathName().IsEmpty() ? m_documento->GetTitle()
                                                                                            : m_documento->GetPathName()
                                                      : CString()) +
                    "-PuntiForatura.Qdx";
    if (!m_programma.Apri(percorsoProgramma)) {
        AfxMessageBox(TraduciTesto("Impossibile aprire il file in scrittura!") + "\n\n" + percorsoProgramma,
                      MB_OK | MB_ICONSTOP);
        return false;
    }
    if (!m_punti.Apri(percorsoPunti)) {
        // If the second file cannot be opened, the first is given up too, so the job starts with
        // both or with neither.
        m_programma.Annulla();
        AfxMessageBox(TraduciTesto("Impossibile aprire il file in scrittura!") + "\n\n" + percorsoPunti, MB_OK | MB_ICONSTOP);
        return false;
    }
    m_punti.Scrivi("*** MIRKOL v 2.0/1998 ***\n");
    // Set only once both files are open. ChiudiFileUscita relies on it to know whether there is
    // anything to close.
    m_aperti = true;
    return true;
}

// Ends both files, either confirming or discarding them, and returns true only if both were
// confirmed. m_aperti is cleared at once, so a second call, such as the one in the destructor, has
// no effect.
bool CLavoroFilo::ChiudiFileUscita(bool conferma)
{
    if (!m_aperti) return false;
    m_aperti = false;
    if (!conferma) {
        m_programma.Annulla();
        m_punti.Annulla();
        return false;
    }
    m_punti.ScriviTesto("0");
    const bool programma = m_programma.Chiudi();
    // The points file is confirmed only after the program has been; if the program fails, the
    // points are discarded as well. The message names the file that failed.
    const bool punti = programma && m_punti.Chiudi();
    if (!programma) m_punti.Annulla();
    if (!programma || !punti)
        AfxMessageBox(TraduciTesto("Impossibile aprire il file in scrittura!") + "\n\n" +
                          (programma ? percorsoPunti : percorsoProgramma),
                      MB_OK | MB_ICONSTOP);
    return programma && punti;
}

// Numbers the passes of all machinings with one running counter and adds the recovery passes for
// the stubs. An interruption also returns 0; the caller finds out through Interrotto.
int CLavoroFilo::CalcolaPassate()
{
    m_contatore = 0;
    m_R = m_F = m_T1 = m_T2 = m_T3 = 0;
    for (size_t k = 0; k < lavorazioni.size(); ++k) {
        if (Interrotto()) return 0;
        CEsecuzioneLavorazione& e = *lavorazioni[k];
        // Results of an earlier run are dropped and the work contours start out as empty profiles,
        // so later code finds an object there and not null.
        e.EliminaContorniLavoro();
        e.EliminaParti();
        e.lavoroXY = NuovoProfiloVuoto();
        e.lavoroUV = NuovoProfiloVuoto();
        e.senzaStubXY = NuovoProfiloVuoto();
        e.senzaStubUV = NuovoProfiloVuoto();
        e.stubXY = NuovoProfiloVuoto();
        e.stubUV = NuovoProfiloVuoto();
        e.filePunti = &m_punti;
        // The copy counts are the number of extra copies: ScriviUscita loops from 0 up to and
        // including them, so 0 still cuts the part once.
        if (!e.ripetizioni) e.copieX = e.copieY = 0;
        if (e.tipoConicita == 1 && e.contornoXY) {
            // The second contour of a constant taper is computed from the first. The entities of
            // an earlier one are freed before the new contour takes its place.
            CProfilo* uv = ContornoConicitaCostante(*e.contornoXY, e.spessore, e.angoloConicita);
            if (e.contornoUV) e.contornoUV->EliminaEnti();
            e.contornoUV.reset(uv);
        }
        auto prepara = [&](CPassataFilo& p) {
            p.modoAssi = e.tipoConicita;
            p.lunghezzaMinima = valorePassata1;
            p.tolleranzaCorda = valorePassata2;
            p.modoDivisione = tipoUscita;
        };
        // The number is taken before the loop, since the loop appends recovery passes to the same
        // vector and must not visit them. The reference p stays valid meanwhile: growing the
        // vector moves the pointers but not the passes they point to.
        const size_t n = e.passateLavoro.size();
        if (n > 0) {
            e.manuale = false;
            int f = 0, r = 0;
            for (size_t i = 0; i < n; ++i) {
                CPassataFilo& p = *e.passateLavoro[i];
                prepara(p);
                if (p.tipo == 1) {
                    p.numero = m_R = ++m_contatore;
                    if (e.lato == 0 && e.lunghezzaStub == 0 && n > 1) p.stopDopo = true;
                    p.numeroRiprese = static_cast<int>(n);
                    p.indiceRipresa = static_cast<int>(i) + 1;
                } else if (p.tipo == 3) {
                    if (p.impostazione != 0) {
                        p.numero = ++m_contatore;
                    } else if (e.rinfilaOgniFinitura != 0) {
                        p.numero = m_contatore;
                    } else {
                        ++f;
                        if (f == 1) m_F = ++m_contatore;
                        p.numero = f % 2 == 1 ? m_F : m_R;
                    }
                    p.numeroRiprese = static_cast<int>(n);
                    p.indiceRipresa = static_cast<int>(i) + 1;
                }
                // With a stub, each roughing or finishing pass also gets a recovery pass of type
                // 2, except finishing passes with lato 1. r counts the recovery passes, not the
                // original ones.
                if (e.lunghezzaStub > 0 && (p.tipo == 1 || p.tipo == 3) && !(p.tipo == 3 && e.lato == 1)) {
                    ++r;
                    auto q = std::make_unique<CPassataFilo>();
                    q->impostazione = p.impostazione;
                    // The first recovery passes take new numbers and the later ones repeat them.
                    // With an overlap the series is T1, T2, T3, T2, T3 and so on; without one it
                    // is T1, T2, T1, T2.
                    if (r == 1) {
                        q->numero = m_T1 = ++m_contatore;
                        q->stopDopo = true;
                    } else if (r == 2) {
                        q->numero = m_T2 = ++m_contatore;
                    } else if (r == 3) {
                        q->numero = e.sovrapposizione > 0 ? (m_T3 = ++m_contatore) : m_T1;
                    } else if (r % 2 == 1) {
                        q->numero = e.sovrapposizione > 0 ? m_T3 : m_T1;
                    } else {
                        q->numero = m_T2;
                    }
                    // The recovery made for the last original pass also stops afterwards when
                    // another machining follows, provided it is not the first recovery, which has
                    // its stop already.
                    if (r >= 2 && i == n - 1 && k + 1 < lavorazioni.size()) q->stopDopo = true;
                    q->nome = CString("Ripresa di ") + p.nome;
                    q->valore = p.valore;
                    q->tipo = 2;
                    prepara(*q);
                    q->numeroRiprese = static_cast<int>(n);
                    q->indiceRipresa = r;
                    // Appended behind all the original passes, so SincronizzaPassate prepares the
                    // recoveries only after every roughing and finishing pass.
                    e.passateLavoro.push_back(std::move(q));
                }
            }
        } else {
            // A machining without passes, such as a go-to move, gets a single pass of type 0 that
            // only moves.
            e.manuale = true;
            auto q = std::make_unique<CPassataFilo>();
            q->numero = e.numero;
            q->impostazione = 0;
            q->nome.Format("Lavorazione Manuale %d", e.numero);
            q->valore = 0;
            q->tipo = 0;
            prepara(*q);
            // This must come after prepara, which has just set the machine's division mode.
            q->modoDivisione = 1;
            q->soloMovimenti = true;
            q->numeroRiprese = 1;
            q->indiceRipresa = 1;
            e.passateLavoro.push_back(std::move(q));
            // The pass has already taken the number given in PreparaElementi. The machining itself
            // now takes the next value of the running counter.
            e.numero = ++m_contatore;
        }
    }
    return 0;
}

// Cuts both work contours into short segments, pair by pair, with the same number of pieces on
// each side, so that member i of one still belongs to member i of the other. A tolerance of 0
// leaves them as they are.
void CLavoroFilo::DividiPerTolleranza(CEsecuzioneLavorazione& e, double tolleranza)
{
    if (std::fabs(tolleranza) <= 0.0001 || !e.lavoroXY || !e.lavoroUV) return;
    const double t = std::fabs(tolleranza);
    auto a = NuovoProfiloVuoto(), b = NuovoProfiloVuoto();
    CProfilo& xy = *e.lavoroXY;
    CProfilo& uv = *e.lavoroUV;
    const INT_PTR coppie = std::min(xy.GetSize(), uv.GetSize());
    for (INT_PTR i = 0; i < coppie; ++i) {
        CEnte* p = xy[i];
        CEnte* q = uv[i];
        if (!p || !q) continue;
        // A pair is left whole if its two members match: two points, two parallel segments of
        // equal length, or two other members of equal length with the same centre. Cutting those
        // would add records without following the shape any better.
        bool intatta = false;
        if (p->Tipo() == q->Tipo()) {
            if (p->Tipo() == ENTE_PUNTO) {
                intatta = true;
            } else if (std::fabs(p->geometria.lunghezza - q->geometria.lunghezza) < 0.01) {
                if (p->Tipo() == ENTE_SEGMENTO) {
                    double ap = 0, aq = 0;
                    p->AngoloTangente(0, ap);
                    q->AngoloTangente(0, aq);
                    // The turn between the two, in [-π, π]: alike, or opposite.
                    const double d = std::remainder(ap - aq, 2 * 3.14159265358979323846);
                    intatta = std::fabs(d) < 0.0001 || std::fabs(d) > 3.14149265358979;
                } else {
                    CPuntoXYZ cp, cq;
                    p->Centro(cp);
                    q->Centro(cq);
                    intatta = std::hypot(cp.x - cq.x, cp.y - cq.y) < 0.01;
                }
            }
        }
        if (intatta) {
            a->Add(p->Clona());
            b->Add(q->Clona());
            continue;
        }
        // The longer member decides the number, at least one. With lengths 10 and 7.2 and a
        // tolerance of 2, both are cut into 5 pieces.
        const int n = std::max(1, Arrotonda(std::max(p->geometria.lunghezza, q->geometria.lunghezza) / t));
        auto dividi = [n](CEnte* x, CProfilo& destinazione) {
            CArrayEnti pezzi;
            // A member that cannot be divided, such as a point, is repeated n times, since fewer
            // pieces on one side would shift all the pairs behind it.
            if (x->DividiInSegmenti(pezzi, n))
                destinazione.Append(pezzi);
            else
                for (int k = 0; k < n; ++k) destinazione.Add(x->Clona());
        };
        dividi(p, *a);
        dividi(q, *b);
    }
    // Members without a partner stay as they are; the counts then differ and the job stops.
    for (INT_PTR i = coppie; i < xy.GetSize(); ++i) a->Add(xy[i]->Clona());
    for (INT_PTR i = coppie; i < uv.GetSize(); ++i) b->Add(uv[i]->Clona());
    a->Ricalcola(0.001);
    b->Ricalcola(0.001);
    // xy and uv refer to these two contours, so they can be given up only now that every member
    // has been cloned.
    EliminaProfiloLavoro(e.lavoroXY);
    EliminaProfiloLavoro(e.lavoroUV);
    e.lavoroXY = std::move(a);
    e.lavoroUV = std::move(b);
}

// Brings the two work contours to the same number of members; both must exist. The general
// matching is tried first. If it fails the user is warned and points are inserted here instead.
// The result is 0 even then, so the callers compare the counts once more after the division; -1
// means that a point could not be inserted.
int CLavoroFilo::SincronizzaContorni(CEsecuzioneLavorazione& e)
{
    CProfilo& a = *e.lavoroXY;
    CProfilo& b = *e.lavoroUV;
    if (a.GetSize() == b.GetSize()) return 0;
    if (SincronizzaProfili(a, b, nullptr, 0.001) && a.GetSize() == b.GetSize()) return 0;
    CString testo;
    testo.Format("%s: %s", TraduciTesto("Sincronizzazione tra due profili").GetString(), TraduciTesto("ERRORE").GetString());
    AfxMessageBox(testo, MB_OK | MB_ICONEXCLAMATION);
    const INT_PTR K = std::max(a.GetSize(), b.GetSize());
    // Both sizes are read again at each turn because the loop itself inserts members. The second
    // limit makes sure it ends: with 10 members at the start, at most 44 turns.
    for (INT_PTR k = 0; k < std::max(a.GetSize(), b.GetSize()) && k < 4 * K + 4; ++k) {
        for (CProfilo* c : {&a, &b})
            if (k >= c->GetSize()) {
                // The shorter contour is extended with points at the end of its last member. If
                // one has 5 members and the other 7, the first gets points at indices 5 and 6.
                CEnte* prima = k > 0 ? c->GetAt(k - 1) : nullptr;
                if (!InserisciPuntoFilo(*c, k, prima, prima ? FineEnte(prima) : CPuntoXYZ())) return -1;
            }
        CEnte* ma = a[k];
        CEnte* mb = b[k];
        bool inserito = false;
        // A member marked 1 on one side only gets a point opposite to it, placed where the facing
        // member starts. The same is done the other way round below.
        if (ma && mb && ma->marca == 1 && mb->marca != 1) {
            CPuntoXYZ p;
            if (!mb->PuntoIniziale(p)) mb->Centro(p);
            if (!InserisciPuntoFilo(b, k, mb, p)) {
                AfxMessageBox("ERROR: out of memory syncronizing profiles", MB_OK | MB_ICONSTOP);
                return -1;
            }
            inserito = true;
        } else if (ma && mb && mb->marca == 1 && ma->marca != 1) {
            CPuntoXYZ p;
            if (!ma->PuntoIniziale(p)) ma->Centro(p);
            if (!InserisciPuntoFilo(a, k, ma, p)) {
                AfxMessageBox("ERROR: out of memory syncronizing profiles", MB_OK | MB_ICONSTOP);
                return -1;
            }
            inserito = true;
        }
        if (inserito) {
            // The marks of both contours are shifted, not only those of the one that got the
            // point.
            SpostaMarche(a, k);
            SpostaMarche(b, k);
        }
    }
    return 0;
}

// Builds the work contours of each pass, offset, paired and split at the stub, and lets the
// execution object make the pass from them. The first code other than 0 ends the job: -1 for a
// failed offset or split, -2 for a stub as long as the contour, -4 for contours whose members no
// longer pair.
int CLavoroFilo::SincronizzaPassate()
{
    if (lavorazioni.empty()) return 0;
    const double tolleranza = std::atof(TestoProfiloFilo("Filo", "TolleranzaCLF", "0"));
    // C holds the type of the pass before, also from one machining to the next, with 5 standing
    // for a go-to move. Recovery and finishing passes receive it. Before the first pass it is 5 or
    // 1, depending on whether the first machining is manual.
    int C = lavorazioni.front()->manuale ? 5 : 1;
    for (auto& elemento : lavorazioni) {
        if (Interrotto()) return 0;
        CEsecuzioneLavorazione& e = *elemento;
        const bool conUV = (e.tipoConicita == 1 || e.tipoConicita == 2) && e.contornoUV;
        if (e.manuale) {
            for (size_t i = 0; i < e.passateLavoro.size(); ++i) {
                // A manual machining uses its contours as drawn, without offset or stub.
                e.EliminaContorniLavoro();
                if (e.contornoXY) e.lavoroXY.reset(e.contornoXY->Clona());
                if (conUV) e.lavoroUV.reset(e.contornoUV->Clona());
                e.PreparaPassataManuale(static_cast<int>(i));
                C = e.marcaVai ? 5 : 0;
            }
            continue;
        }
        if (!e.contornoXY) continue;
        e.contornoXY->Ricalcola(0.001);
        if (e.tipoConicita == 2 && e.contornoUV) {
            e.contornoUV->Ricalcola(0.001);
            // Two closed contours are cut the same way round: run in opposite senses the guides
            // would twist the wire, and one offset would fall on the wrong side.
            if (e.contornoXY->Chiuso && e.contornoUV->Chiuso && e.contornoXY->Verso != e.contornoUV->Verso)
                InvertiProfiloFilo(*e.contornoUV);
            // The two ways of placing the leads exclude each other, and proportional division
            // wins.
            if (e.divisioneProporzionale) e.attacchiOffset = false;
            if (e.attacchiOffset) {
                // With lato 0 the contour of smaller area guides the leads, otherwise the larger
                // one. With areas of 400 for XY and 300 for UV and lato 0, UV guides.
                const bool maggiore = std::fabs(e.contornoXY->Area) > std::fabs(e.contornoUV->Area);
                e.uvGuidaAttacchi = (maggiore && e.lato == 0) || (!maggiore && e.lato != 0);
            }
        } else {
            // With a single contour or a constant taper the division is always proportional.
            e.attacchiOffset = false;
            e.divisioneProporzionale = true;
        }
        int verso = 1;
        for (size_t i = 0; i < e.passateLavoro.size(); ++i) {
            if (Interrotto()) return 0;
            CPassataFilo& p = *e.passateLavoro[i];
            // The work contours are made again from the machining's own for each pass, so offsets
            // do not add up from one pass to the next.
            e.EliminaContorniLavoro();
            e.EliminaParti();
            p.soloMovimenti = false;
            double d = p.valore;
            if (d != 0) {
                const int v = e.contornoXY->Verso;
                // The sign depends on the contour's sense and on the side together, so reversing
                // the drawing does not move the cut to the other side. A value of 0.15 with lato 0
                // becomes -0.15 for Verso 1 and stays 0.15 for Verso -1.
                if ((v == 1 && e.lato == 0) || (v == -1 && e.lato == 1)) d = -d;
                // Each member is marked with its index before the offset. SpostaMarche later keeps
                // these marks in line with the positions when points are inserted.
                for (INT_PTR k = 0; k < e.contornoXY->GetSize(); ++k) e.contornoXY->GetAt(k)->marca = 100 + static_cast<int>(k);
                if (conUV)
                    for (INT_PTR k = 0; k < e.contornoUV->GetSize(); ++k)
                        e.contornoUV->GetAt(k)->marca = 100 + static_cast<int>(k);
                e.lavoroXY.reset(e.contornoXY->Offset(d, 0, true, false, false));
                if (!e.lavoroXY) return -1;
                e.lavoroXY->Ricalcola(0.001);
                if (conUV) {
                    // The same signed distance is used for both contours, although the sign came
                    // from XY alone. This is right only if both run the same way round, which is
                    // why the UV contour may have been reversed above.
                    e.lavoroUV.reset(e.contornoUV->Offset(d, 0, true, false, false));
                    if (!e.lavoroUV) return -1;
                    e.lavoroUV->Ricalcola(0.001);
                    if (const int c = SincronizzaContorni(e); c != 0) return c;
                    DividiPerTolleranza(e, tolleranza);
                    // Members are coupled by index when the records are written, so with different
                    // counts the job must stop here.
                    if (e.lavoroXY->GetSize() != e.lavoroUV->GetSize()) {
                        AfxMessageBox("WARNING: profiles no more syncronized after trim!", MB_OK | MB_ICONSTOP);
                        return -4;
                    }
                }
            } else {
                e.lavoroXY.reset(e.contornoXY->Clona());
                e.lavoroXY->Ricalcola(0.001);
                if (conUV) {
                    e.lavoroUV.reset(e.contornoUV->Clona());
                    e.lavoroUV->Ricalcola(0.001);
                    // Two contours left unpaired by their step are paired here as after an offset:
                    // the records couple member i of one with member i of the other.
                    if (e.tipoConicita == 2)
                        if (const int c = SincronizzaContorni(e); c != 0) return c;
                    DividiPerTolleranza(e, tolleranza);
                    if (e.tipoConicita == 2 && e.lavoroXY->GetSize() != e.lavoroUV->GetSize()) {
                        AfxMessageBox("WARNING: profiles no more syncronized after trim!", MB_OK | MB_ICONSTOP);
                        return -4;
                    }
                }
            }
            // A machining with one contour gets an empty profile here, so the steps below can use
            // lavoroUV without testing it for null.
            if (!e.lavoroUV) e.lavoroUV = NuovoProfiloVuoto();
            if (e.lunghezzaStub > 0) {
                // The stub is the last stretch of the contour: with a perimeter of 100 and a stub
                // of 5 the cut falls at 95. If nothing would be left before it, the job ends with
                // -2, for which MessaggioErroreLavoroFilo has a text of its own in this phase.
                const double L = e.lavoroXY->Perimetro - e.lunghezzaStub;
                if (L <= 0) return -2;
                CProfilo *pre = nullptr, *stub = nullptr;
                int indice = 0;
                double frazione = 0;
                if (!e.lavoroXY->DividiAdAscissa(L, &pre, &stub, &indice, &frazione, 0)) return -1;
                e.senzaStubXY.reset(pre);
                e.stubXY.reset(stub);
                if (conUV && e.lavoroUV->GetSize() > 0) {
                    CProfilo& uv = *e.lavoroUV;
                    double M = uv.Perimetro - e.lunghezzaStub;
                    // With proportional division UV is not cut at the same length but at the
                    // matching place: the same member and the same fraction of it. A cut at half
                    // of member 3 on XY falls at the sum of UV members 0 to 2 plus half of member
                    // 3, so the pairs hold on both sides of the cut.
                    if (e.divisioneProporzionale && indice < uv.GetSize()) {
                        M = 0;
                        for (INT_PTR k = 0; k < indice; ++k) M += uv[k]->geometria.lunghezza;
                        M += frazione * uv[indice]->geometria.lunghezza;
                    }
                    CProfilo *preUV = nullptr, *stubUV = nullptr;
                    if (!uv.DividiAdAscissa(M, &preUV, &stubUV, nullptr, nullptr, 0)) return -1;
                    e.senzaStubUV.reset(preUV);
                    e.stubUV.reset(stubUV);
                    // The cut can leave the two halves with different counts, so each part is
                    // paired again on its own.
                    if (e.senzaStubXY->GetSize() != e.senzaStubUV->GetSize())
                        SincronizzaProfili(*e.senzaStubXY, *e.senzaStubUV, nullptr, 0.0002);
                    if (e.stubXY->GetSize() != e.stubUV->GetSize())
                        SincronizzaProfili(*e.stubXY, *e.stubUV, nullptr, 0.0002);
                }
                for (CProfilo* c : {e.senzaStubXY.get(), e.senzaStubUV.get(), e.stubXY.get(), e.stubUV.get()})
                    if (c) c->Ricalcola(0.001);
            }
            int codice = 0;
            const int indice = static_cast<int>(i);
            // The type set by CalcolaPassate chooses the preparation; an unknown type gives a null
            // pass.
            switch (p.tipo) {
            case 0: codice = e.PreparaPassataManuale(indice); break;
            case 1: codice = e.PreparaSgrossatura(indice); break;
            case 2: codice = e.PreparaRipresa(indice, C, verso); break;
            case 3: codice = e.PreparaFinitura(indice, C, verso); break;
            default: codice = e.PreparaPassataNulla(indice); break;
            }
            if (codice != 0) return codice;
            C = p.tipo;
        }
    }
    return 0;
}

// Fills ordinate with pointers into lavorazioni, which keeps the ownership and must not change
// afterwards. For strategies 1 and 2 each next machining is the one whose start is nearest; the
// others keep the order of the sequence.
void CLavoroFilo::OrdinaLavorazioni()
{
    ordinate.clear();
    if (sceltaLavorazione != 1 && sceltaLavorazione != 2) {
        for (auto& e : lavorazioni) ordinate.push_back(e.get());
        return;
    }
    std::vector<CEsecuzioneLavorazione*> restanti;
    for (auto& e : lavorazioni) restanti.push_back(e.get());
    CEsecuzioneLavorazione* manuale = nullptr;
    // A manual machining in last place stays last and takes no part in the search.
    if (!restanti.empty() && restanti.back()->manuale) {
        manuale = restanti.back();
        restanti.pop_back();
    }
    double x = 0, y = 0;
    while (!restanti.empty()) {
        size_t migliore = 0;
        double minima = 1e20;
        for (size_t i = 0; i < restanti.size(); ++i) {
            const CPuntoXYZ p = restanti[i]->puntiPartenza.empty() ? CPuntoXYZ() : *restanti[i]->puntiPartenza[0];
            const double d = DistanzaPunti(x, y, p.x, p.y);
            // The search starts from the origin and goes on from each chosen start. Starts at x
            // 50, 10 and 30 are taken as 10, 30, 50. With equal distances the earlier machining
            // wins, as the comparison is strict.
            if (d < minima) {
                minima = d;
                migliore = i;
            }
        }
        CEsecuzioneLavorazione* e = restanti[migliore];
        ordinate.push_back(e);
        restanti.erase(restanti.begin() + static_cast<std::ptrdiff_t>(migliore));
        if (!e->puntiPartenza.empty()) x = e->puntiPartenza[0]->x, y = e->puntiPartenza[0]->y;
    }
    if (manuale) ordinate.push_back(manuale);
}

int CLavoroFilo::ScriviUscita()
{
    // Record 1 is kept free for the heading, which can be written only at the end, so the
    // numbering goes on from there.
    int ultima = 1;
    bool posizionato = false;
    std::vector<RecordCLFFilo> sequenza;
    int codice = 0;
    // Writes one phase of a machining for each of its copies and carries the last record number
    // on. Once codice is not 0 the remaining calls do nothing, so the loops below need no test of
    // their own.
    auto chiama = [&](CEsecuzioneLavorazione* e, int fase, bool ultimo, bool stub) {
        for (int c = 0; c <= e->copieX && codice == 0; ++c)
            for (int d = 0; d <= e->copieY && codice == 0; ++d) {
                if (Interrotto()) {
                    codice = 1;
                    return;
                }
                int posizione = ultima;
                codice = e->GeneraRecord(m_programma, fase, ultima, posizione, sequenza, c, d, ultimo, stub, posizionato);
                ultima = posizione;
            }
    };
    if (ordinate.empty()) OrdinaLavorazioni();
    const size_t n = ordinate.size();
    auto conStub = [](CEsecuzioneLavorazione* e) { return e->lunghezzaStub > 0; };
    // The strategy decides how the phases are nested. Strategy 1 does phases 1 and 3 machining by
    // machining and then phase 2 for all; 3 and 4 finish one phase on all machinings before the
    // next; the others complete one machining at a time.
    switch (sceltaLavorazione) {
    case 1:
        for (size_t i = 0; i < n; ++i) {
            chiama(ordinate[i], 1, i == n - 1, false);
            chiama(ordinate[i], 3, false, i == n - 1 && conStub(ordinate[i]));
        }
        for (size_t i = 0; i < n; ++i) chiama(ordinate[i], 2, false, false);
        for (size_t i = 0; i < n; ++i) {
            chiama(ordinate[i], 100, false, false);
            chiama(ordinate[i], 101, false, false);
        }
        break;
    case 3:
    case 4: {
        // If no machining has a roughing pass this stays at n, which no index reaches, so no call
        // gets the flag.
        size_t ultimaSgrossatura = n;
        for (size_t i = 0; i < n; ++i)
            for (const auto& p : ordinate[i]->passateLavoro)
                if (p->tipo == 1) ultimaSgrossatura = i;
        const size_t conStop = sceltaLavorazione == 3 ? n - 1 : ultimaSgrossatura;
        for (size_t i = 0; i < n; ++i) chiama(ordinate[i], 1, i == conStop, false);
        // Strategies 3 and 4 differ only in the order of the two middle phases: 3 before 2 for
        // strategy 3, 2 before 3 for strategy 4.
        const int secondo = sceltaLavorazione == 3 ? 3 : 2;
        const int terzo = sceltaLavorazione == 3 ? 2 : 3;
        for (size_t i = 0; i < n; ++i) chiama(ordinate[i], secondo, false, secondo == 3 && i == n - 1 && conStub(ordinate[i]));
        for (size_t i = 0; i < n; ++i) chiama(ordinate[i], terzo, false, terzo == 3 && i == n - 1 && conStub(ordinate[i]));
        for (size_t i = 0; i < n; ++i) chiama(ordinate[i], 101, false, false);
        break;
    }
    default:
        for (size_t i = 0; i < n; ++i) {
            CEsecuzioneLavorazione* e = ordinate[i];
            for (int c = 0; c <= e->copieX && codice == 0; ++c)
                for (int d = 0; d <= e->copieY && codice == 0; ++d) {
                    if (Interrotto()) return 1;
                    // The break leaves only this inner loop; the loops over copies and machinings
                    // stop through their own checks, the latter by skipping its copies once codice
                    // is set.
                    for (int fase : {100, 1, 3, 2, 101}) {
                        int posizione = ultima;
                        codice = e->GeneraRecord(m_programma, fase, ultima, posizione, sequenza, c, d, fase == 1,
                                                 fase == 3 && conStub(e), posizionato);
                        ultima = posizione;
                        if (codice != 0) break;
                    }
                }
        }
        break;
    }
    if (codice != 0) return codice;
    // The sequence records were only collected while the geometry was being written. They follow
    // it here as one block.
    const int primaSequenza = ultima + 1;
    int p = primaSequenza;
    bool ok = true;
    // The call stands before "&& ok", so each record is still written after a failure and the
    // numbering stays whole, while ok keeps the failure.
    for (const RecordCLFFilo& r : sequenza) ok = ScriviRecordCLFFilo(r, m_programma, p++) == 0 && ok;
    // The sequence must end with a record of code 5, so a wire cut is added if the last one is
    // different or there are none.
    if (sequenza.empty() || sequenza.back().codice != 5) ok = ScriviRecordCLFFilo(RecordTagliaFilo(), m_programma, p++) == 0 && ok;
    const int ultimaSequenza = p - 1;
    int posizione = ultimaSequenza;
    for (auto& e : lavorazioni) ok = e->ScriviProfili(m_programma, posizione, posizione) == 0 && ok;
    CString titolo = TestoTappo(m_documento ? (m_documento->GetPathName().IsEmpty() ? m_documento->GetTitle()
                                                                                   : m_documento->GetPathName())
                                            : CString());
    // Spaces become underscores in the first 30 characters of the title; the rest is not changed.
    for (int i = 0; i < titolo.GetLength() && i < 30; ++i)
        if (titolo[i] == ' ') titolo.SetAt(i, '_');
    // The heading tells where each block lies. With geometry up to record 40 and 12 sequence
    // records, these are 41 to 52 and the profiles start at 53; the last value is the final record
    // written.
    const RecordCLFFilo tappo(9999, "Tappo",
                              {primoSpessore, static_cast<double>(primaSequenza), static_cast<double>(ultimaSequenza),
                               valoreIntestazione, static_cast<double>(tipoUscita), static_cast<double>(ultimaSequenza + 1),
                               static_cast<double>(posizione)},
                              titolo);
    ok = ScriviRecordCLFFilo(tappo, m_programma, 1) == 0 && ok;
    return ok ? 0 : -2;
}

// The same code can mean different things in different phases: -2 is a stub that is too long in
// phase 2 and a failed write elsewhere. Codes without a text of their own are shown with the name
// of the phase.
CString MessaggioErroreLavoroFilo(int fase, int codice)
{
    CString testo;
    if (codice == ERRORE_ATTACCO_FILO)
        testo = "WIRE ERROR: a lead needs a segment or an arc in its contour";
    else if (codice == -2 && fase == 2)
        testo = "WIRE ERROR: the stub is not shorter than the contour";
    else if (codice == -2)
        testo = TraduciTesto("Impossibile aprire il file in scrittura!");
    else
        testo.Format("WIRE ERROR: %s (%i)", FASI_LAVORO_FILO[(fase - 1) % 6], codice);
    return testo;
}

// Runs the whole job and returns IDOK only if both files were confirmed, otherwise IDCANCEL. From
// the opening of the files on, each early way out discards them, so no half-written program
// remains.
int CLavoroFilo::EseguiLavorazione()
{
    interrotto = false;
    GetAsyncKeyState(VK_ESCAPE); // an earlier press (the end of a command) does not count
    if (!PreparaElementi()) return IDCANCEL;
    if (!ApriFileUscita()) return IDCANCEL;
    for (int k = 1; k <= 6; ++k) {
        if (mostraFase) mostraFase(k, FASI_LAVORO_FILO[k - 1]);
        int codice = 0;
        // Phase 3 has no work of its own here; it is only announced, and then the interruption is
        // checked.
        switch (k) {
        case 1: codice = CalcolaPassate(); break;
        case 2: codice = SincronizzaPassate(); break;
        case 4: OrdinaLavorazioni(); break;
        case 5: codice = ScriviUscita(); break;
        case 6: {
            const bool scritti = ChiudiFileUscita(true);
            Sleep(250);
            return scritti ? IDOK : IDCANCEL;
        }
        default: break;
        }
        // The interruption is tested before the code, because an interrupted phase may return
        // either 0 or another value. The user has already seen a message, so no error is shown on
        // top of it.
        if (interrotto || Interrotto()) {
            ChiudiFileUscita(false);
            return IDCANCEL;
        }
        if (codice != 0) {
            // The operator's Abort at a division prompt was already an answer.
            if (codice != -1 || k != 5) AfxMessageBox(MessaggioErroreLavoroFilo(k, codice), MB_OK | MB_ICONSTOP);
            ChiudiFileUscita(false);
            return IDCANCEL;
        }
    }
    return IDCANCEL;
}
