// The sole grading on a drawing.
#include "cam/ScalaturaSuole.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <memory>
#include <vector>

#include "document/CLivello.h"
#include "document/CVantrelDoc.h"
#include "document/ChiaviOpzioni.h"
#include "entities/CSegmento.h"
#include "geometry/FormatoNumeri.h"
#include "geometry/ProfiloApplicazione.h"
#include "integration/Traduzione.h"
#include "platform/core/Hooks.h"
#include "platform/registry/ProfiloApplicazione.h"
#include "platform/ui/CWinApp.h"
#include "profiles/CProfilo.h"
#include "ui/DialogoAvanzamento.h"

namespace {

// A bounding box may reach this far below zero on x or y and still count as inside the quadrant: a
// minimum of -0.0001 passes, one of -0.001 is refused.
constexpr double kQuadranteSuole = -0.0002;
// Layer numbers reserved for the gradings, counted from livelloScalate: with 100 there, the range
// is 100 to 147. Each graded size takes two consecutive numbers from it.
constexpr int kNumeriScalature = 48;

// The reference is to the live array of the soles data, so whatever a caller clears or adds
// changes the document's own profile.
CArrayEnti& MembriSuola(CDatiSuole& s, ProfiloSuola tipo)
{
    switch (tipo) {
    case ProfiloSuola::Lato: return s.profili->profilo;
    case ProfiloSuola::Sopra: return s.profili->profiloY;
    default: return s.profili->grezzo;
    }
}

// The number of the layer a profile was taken from, writable through the reference; -1 stands for
// no profile taken.
int& LivelloSuola(CDatiSuole& s, ProfiloSuola tipo)
{
    switch (tipo) {
    case ProfiloSuola::Lato: return s.livelloProfilo;
    case ProfiloSuola::Sopra: return s.livelloProfiloY;
    default: return s.livelloGrezzo;
    }
}

// A profile over the members (not owning them), recomputed.
struct VistaProfiloSuole
{
    CProfilo p;
    explicit VistaProfiloSuole(const CArrayEnti& membri)
    {
        for (INT_PTR i = 0; i < membri.GetSize(); ++i) p.Add(membri[i]);
        p.Ricalcola(0.001);
    }
    // The pointers leave p before p itself is destroyed, and the members stay with the array that
    // holds them.
    ~VistaProfiloSuole() { p.RemoveAll(); }
};

// Pointers are copied, not entities. The old contents of the target are dropped without being
// deleted, so this suits only a target whose members the profile has already taken over.
void CopiaMembriSuola(const CProfilo& da, CArrayEnti& in)
{
    in.RemoveAll();
    for (INT_PTR i = 0; i < da.GetSize(); ++i) in.Add(da.GetAt(i));
}

void ErroreScalatura(const char* testo) { AfxMessageBox(TraduciTesto(testo), MB_OK | MB_ICONSTOP); }

// The layer numbered n, when there is one not suspended, deleted inside the open undo step.
void EliminaLivelloScalatura(CVantrelDoc& doc, int numero, CLivello* sostituto)
{
    // The loop does not stop at the first match, so several layers with the same number all go.
    // Suspended ones are passed over and are not entered in the undo step twice.
    for (INT_PTR i = 0; i < doc.livelli.GetSize(); ++i) {
        CLivello* l = doc.livelli[i];
        if (l->numero != numero || l->Sospeso()) continue;
        doc.annulla.InsertDeleted(l);
        l->Sospendi(true);
        // The current layer must not stay on a deleted one, so the substitute given by the caller
        // takes its place.
        if (doc.livelloCorrente == l) doc.livelloCorrente = sostituto;
    }
}

CLivello* NuovoLivelloScalatura(CVantrelDoc& doc, CLivello& modello, int numero, const CString& nome)
{
    auto* l = new CLivello(modello, false);
    // The model may be a layer of the grading's numbers (a raw outline drawn there), deleted now or
    // earlier in the run: its copy is never born deleted, and takes over as current layer.
    l->flag = static_cast<WORD>(l->flag & ~LIVELLO_SOSPESO);
    l->numero = numero;
    l->nome = nome;
    // Order matters here: the copy is made before the old layers go, and joins doc.livelli only
    // afterwards, or the search by number would find and suspend the new layer too. The model
    // becomes the current layer's substitute unless it is itself deleted or about to be.
    EliminaLivelloScalatura(doc, numero, modello.numero == numero || modello.Sospeso() ? l : &modello);
    doc.livelli.Add(l);
    doc.annulla.InsertNew(l);
    return l;
}

// One entry for each member, in the same order, so that index i in the result always belongs to
// membri[i]. A member with Spessore() above 1 is marked as part of the fixed length.
std::vector<MembroScalatura> MembriDaScalare(const CArrayEnti& membri)
{
    std::vector<MembroScalatura> m;
    for (INT_PTR i = 0; i < membri.GetSize(); ++i) {
        CPuntoXYZ a, b;
        membri[i]->PuntoIniziale(a);
        membri[i]->PuntoFinale(b);
        m.push_back({a.x, b.x, membri[i]->Spessore() > 1});
    }
    return m;
}

// Clones of the members with their x mapped, on the layer, highlighted. The top profile (with
// the side given) is mapped as the side beneath it, so that both span the same length.
void AggiungiScalati(CVantrelDoc& doc, const CArrayEnti& membri, double g, int numero,
                     const CArrayEnti* lato = nullptr)
{
    std::vector<MembroScalatura> m = MembriDaScalare(membri);
    if (lato) {
        // The side is mapped again on a copy, keeping its x values before and after; the pair is
        // the reference by which the top's members are moved.
        const std::vector<MembroScalatura> prima = MembriDaScalare(*lato);
        std::vector<MembroScalatura> dopo = prima;
        ScalaMembri(dopo, g);
        ScalaMembriComeLato(m, prima, dopo, g);
    } else {
        ScalaMembri(m, g);
    }
    for (INT_PTR i = 0; i < membri.GetSize(); ++i) {
        CEnte* c = membri[i]->Clona();
        // A failed clone is skipped without shifting the others, since m is indexed by the member
        // and not by the clones made.
        if (!c) continue;
        // Only segments take the mapped x values. Arcs and curves were turned into chords by
        // PreparaProfiloSuola beforehand; a member of another type would be cloned where it
        // stands.
        if (c->Tipo() == ENTE_SEGMENTO) {
            c->geometria.x1 = m[static_cast<size_t>(i)].x1;
            c->geometria.x2 = m[static_cast<size_t>(i)].x2;
        }
        c->Ricalcola();
        // The number has to be set before the insertion, which places the entity by the layer it
        // carries.
        c->numeroLivello = numero;
        if (doc.AggiungiEnteNelSuoLivello(c)) c->Evidenzia(true);
    }
    // Duplicates only: joining collinear pieces would fuse the fixed members with their neighbours.
    doc.EliminaSovrapposizioni(nullptr, false, true, false, 0.0002, false, false);
    // The highlight goes, so that the next size's overlap removal sees only its own members.
    doc.SelezionaEnti(false, false, false, 4095, false, false, 0, 0);
}

// Arcs and curves to chords; with a step, the segments split too.
void PreparaProfiloSuola(CArrayEnti& membri, double tolleranza, double passo, bool orienta)
{
    // Nothing to prepare: an empty profile has no start or end point to compare.
    if (membri.GetSize() == 0) return;
    VistaProfiloSuole v(membri);
    if (orienta) {
        CPuntoXYZ a, b;
        v.p.PuntoIniziale(a);
        v.p.PuntoFinale(b);
        // The grading works from left to right. A profile drawn from x 250 to x 0 is reversed, so
        // that x2 - x1 comes out positive when the fixed lengths are summed.
        if (a.x > b.x) v.p.Inverti(false);
    }
    // A tolerance of zero or less falls back to 0.1.
    v.p.Discretizza(ENTE_ARCO | ENTE_CURVA, tolleranza > 0 ? tolleranza : 0.1, 0);
    // Splitting comes after the chords are made, so the pieces born from arcs and curves are split
    // as well.
    if (passo > 0) v.p.Discretizza(ENTE_SEGMENTO, passo, 0);
    // The profile may now hold other entities than the array did, so its pointers are written back
    // before the view lets go of them.
    CopiaMembriSuola(v.p, membri);
}

// Clones of a soles data profile taken before a run changes it, put back when the run is given up.
class ArrayEntiScalatura
{
public:
    explicit ArrayEntiScalatura(const CArrayEnti& membri)
    {
        for (INT_PTR i = 0; i < membri.GetSize(); ++i)
            if (CEnte* c = membri[i]->Clona()) m_copie.Add(c);
    }
    // Clones that were not put back are deleted here, as happens after a run that reaches its end.
    ~ArrayEntiScalatura() { EliminaTuttiEnti(m_copie); }
    ArrayEntiScalatura(const ArrayEntiScalatura&) = delete;
    ArrayEntiScalatura& operator=(const ArrayEntiScalatura&) = delete;
    // Usable once: the clones pass to the array and m_copie is emptied, so that the destructor
    // does not delete entities now in use. A second call would leave the profile empty.
    void Rimetti(CArrayEnti& membri)
    {
        EliminaTuttiEnti(membri);
        for (INT_PTR i = 0; i < m_copie.GetSize(); ++i) membri.Add(m_copie[i]);
        m_copie.RemoveAll();
    }

private:
    CArrayEnti m_copie;
};

} // namespace

// A replaceable test for stopping the run. While it is empty ScalaSuole looks at the Esc key; once
// a function is assigned through the reference, that function is asked instead.
std::function<bool()>& InterruzioneScalatura()
{
    static std::function<bool()> interrompi;
    return interrompi;
}

bool PrendiProfiloSuola(CVantrelDoc& doc, ProfiloSuola tipo, int livello, CString& messaggio)
{
    CWaitCursor attesa;
    messaggio.Empty();
    CDatiSuole& s = doc.datiSuole;
    CArrayEnti& membri = MembriSuola(s, tipo);
    // The previous profile goes before anything is checked, so each failed attempt leaves the
    // profile empty and its layer at -1.
    EliminaTuttiEnti(membri);
    LivelloSuola(s, tipo) = -1;
    // A negative number simply drops the profile: the result is false with an empty message, as it
    // is for a layer that is not found.
    CLivello* l = livello >= 0 ? doc.TrovaLivello(livello) : nullptr;
    if (!l) return false;
    CArrayProfili profili;
    const double tolleranza = 0.001;
    {
        // The chains stay on the layer: the other selectable layers are off for the moment.
        std::vector<CLivello*> spenti;
        for (INT_PTR i = 0; i < doc.livelli.GetSize(); ++i) {
            CLivello* altro = doc.livelli[i];
            if (altro == l || !altro->Selezionabile(nullptr) || (altro->flag & 0x3) == 0) continue;
            spenti.push_back(altro);
        }
        std::vector<WORD> bit;
        for (CLivello* altro : spenti) {
            // Both bits are saved first and put back by OR after the chains are found, so a layer
            // that had only one of the two set gets just that one back.
            bit.push_back(static_cast<WORD>(altro->flag & 0x3));
            altro->flag = static_cast<WORD>(altro->flag & ~0x3);
        }
        doc.OrdinaProfili(profili, false, l, &tolleranza, true);
        for (size_t i = 0; i < spenti.size(); ++i) spenti[i]->flag = static_cast<WORD>(spenti[i]->flag | bit[i]);
    }
    // The raw outline must be closed, side and top must be open. Chains of the other kind are
    // counted apart and matter only when none of the right kind is found.
    const bool chiuso = tipo == ProfiloSuola::Grezzo;
    int scartati = 0;
    CProfilo* scelto = nullptr;
    int tenuti = 0;
    for (INT_PTR i = 0; i < profili.GetSize(); ++i) {
        if (profili[i]->Chiuso != chiuso) {
            ++scartati;
        } else {
            ++tenuti;
            // Holds the last chain of the right kind, so it is meaningful only when tenuti is
            // exactly 1.
            scelto = profili[i];
        }
    }
    bool preso = false;
    if (tenuti == 1) {
        // The top profile is exempt from the quadrant check; the other two must have both minimums
        // at zero or above, within the tolerance.
        if (tipo != ProfiloSuola::Sopra &&
            (scelto->Ingombro.xmin < kQuadranteSuole || scelto->Ingombro.ymin < kQuadranteSuole)) {
            messaggio = TraduciTesto("Il profilo deve stare tutto nel 1\xB0 quadrante!");
        } else {
            // Clones go into the soles data, and the drawing keeps its own entities.
            for (INT_PTR i = 0; i < scelto->GetSize(); ++i)
                if (CEnte* c = scelto->GetAt(i)->Clona()) membri.Add(c);
            LivelloSuola(s, tipo) = livello;
            preso = true;
        }
    } else if (tenuti == 0 && scartati > 0) {
        messaggio = TraduciTesto(chiuso ? "Il profilo risulta aperto, mentre dovrebbe essere chiuso."
                                        : "Il profilo risulta chiuso, mentre dovrebbe essere aperto.");
    } else if (tenuti > 1) {
        messaggio = TraduciTesto("Troppi profili!");
    }
    // The profiles are deleted only now because scelto points to one of them until its members are
    // cloned.
    for (INT_PTR i = 0; i < profili.GetSize(); ++i) delete profili[i];
    // Without a raw outline of its own, the sole gets a rectangle one unit higher than the side: a
    // top at y 30 gives a height of 31. The height must be set before the call, which reads it.
    if (preso && tipo == ProfiloSuola::Lato && !s.profiloGrezzo) {
        VistaProfiloSuole v(membri);
        s.altezzaGrezzo = v.p.Ingombro.ymax + 1;
        CreaGrezzoRettangolare(doc);
    }
    // The same colour for the two profiles' layers is told, the profile still taken.
    if (messaggio.IsEmpty() && tipo != ProfiloSuola::Grezzo && s.livelloProfilo >= 0 && s.livelloProfiloY >= 0) {
        CLivello* lato = doc.TrovaLivello(s.livelloProfilo);
        CLivello* sopra = doc.TrovaLivello(s.livelloProfiloY);
        if (lato && sopra && lato != sopra && lato->colore == sopra->colore)
            messaggio = TraduciTesto("Il livello per il profilo in Y ha lo stesso colore di quello per il profilo in Z.");
    }
    return preso;
}

void CreaGrezzoRettangolare(CVantrelDoc& doc)
{
    CDatiSuole& s = doc.datiSuole;
    EliminaTuttiEnti(s.profili->grezzo);
    // Without a side there is no width to take, and the outline stays empty.
    if (s.profili->profilo.GetSize() == 0) return;
    double W = 0;
    {
        VistaProfiloSuole v(s.profili->profilo);
        // The width is the side's largest x, not its extent, because the rectangle starts at the
        // origin: a side from x 10 to x 260 gives a width of 260.
        W = v.p.Ingombro.xmax;
    }
    const double H = s.altezzaGrezzo;
    const auto colore = static_cast<COLORREF>(LeggiProfiloIntero(
        ChiaviOpzioni::SfondoPrincipale.sezione, ChiaviOpzioni::SfondoPrincipale.chiave, ChiaviOpzioni::SfondoPrincipale.assente));
    const CPuntoXYZ angoli[4] = {{0, 0}, {0, H}, {W, H}, {W, 0}};
    for (int i = 0; i < 4; ++i) {
        // The modulo closes the outline: after (0,0), (0,H), (W,H), (W,0), the fourth segment
        // returns from (W,0) to (0,0).
        auto* seg = new CSegmento(angoli[i], angoli[(i + 1) % 4]);
        seg->colore = colore;
        seg->Ricalcola();
        s.profili->grezzo.Add(seg);
    }
}

EsitoScalatura ScalaSuole(CVantrelDoc& doc, const StileMisure* stile, CLivello* livelloLato, CLivello* livelloGrezzo)
{
    CDatiSuole& s = doc.datiSuole;
    // Side and top must lie on layers below the grading range, since the run deletes every layer
    // in that range, source layers included.
    if (s.livelloProfilo >= s.livelloScalate || (s.livelloProfiloY >= 0 && s.livelloProfiloY >= s.livelloScalate)) {
        AfxMessageBox(62941, MB_OK | MB_ICONEXCLAMATION);
        return EsitoScalatura::Rifiutata;
    }
    if (!stile || !livelloLato || s.profili->profilo.GetSize() == 0) return EsitoScalatura::Niente;
    if (!livelloGrezzo) livelloGrezzo = livelloLato;
    // An index outside the table falls back to the first size.
    const int riferimento = s.riferimento >= 0 && s.riferimento < NUMERO_SCALATE ? s.riferimento : 0;

    // What an abandoned run puts back: the soles data's profiles as they were before preparing.
    ArrayEntiScalatura primaLato(s.profili->profilo), primaSopra(s.profili->profiloY), primaGrezzo(s.profili->grezzo);
    // The profiles in the form the grading maps: from left to right, in segments.
    PreparaProfiloSuola(s.profili->profilo, s.tolleranza, 5.0, true);
    if (s.livelloProfiloY >= 0) PreparaProfiloSuola(s.profili->profiloY, s.tolleranza, 5.0, true);
    PreparaProfiloSuola(s.profili->grezzo, 1.0, 0, false);

    double F = 0, P = 0, H = 0;
    {
        VistaProfiloSuole v(s.profili->profilo);
        F = v.p.Ingombro.xmax - v.p.Ingombro.xmin;
        // F is the whole length of the side and P the part that must not stretch. With F 250 and
        // members marked as fixed adding up to 60, 190 is left to absorb the difference between
        // sizes.
        for (const MembroScalatura& m : MembriDaScalare(s.profili->profilo))
            if (m.spesso) P += m.x2 - m.x1;
        VistaProfiloSuole g(s.profili->grezzo);
        H = g.p.Ingombro.xmax - g.p.Ingombro.xmin;
    }
    // Every size's factor first: a profile that cannot stretch to one of them grades none.
    double fattori[NUMERO_SCALATE] = {};
    bool daFare[NUMERO_SCALATE] = {};
    bool esistenti = false;
    for (int i = 0; i < NUMERO_SCALATE; ++i) {
        // The reference size is graded even when it is not ticked, but a size without a positive
        // value in the table is skipped in either case.
        daFare[i] = (s.scalate[i].selezionata || i == riferimento) && stile->valori[i] > 0;
        if (!daFare[i]) continue;
        // All factors are computed before any layer is touched, so on a refusal only the prepared
        // profiles need putting back.
        if (!FattoreScalatura(F, MisuraInMillimetri(*stile, i) - MisuraInMillimetri(*stile, riferimento), P, fattori[i])) {
            primaLato.Rimetti(s.profili->profilo);
            primaSopra.Rimetti(s.profili->profiloY);
            primaGrezzo.Rimetti(s.profili->grezzo);
            ErroreScalatura("ERROR: Fixed part too long; cannot resize!");
            return EsitoScalatura::Rifiutata;
        }
    }
    // Every layer of the grading's numbers goes: the question covers them all.
    for (INT_PTR i = 0; i < doc.livelli.GetSize() && !esistenti; ++i) {
        const CLivello* l = doc.livelli[i];
        esistenti = !l->Sospeso() && l->numero >= s.livelloScalate && l->numero < s.livelloScalate + kNumeriScalature;
    }
    if (esistenti && AfxMessageBox(TraduciTesto("ATTENZIONE!\nAlcune scalature esistenti verranno cancellate.\n"
                                                "Procedo ugualmente?"),
                                   MB_YESNO | MB_ICONQUESTION) != IDYES) {
        primaLato.Rimetti(s.profili->profilo);
        primaSopra.Rimetti(s.profili->profiloY);
        primaGrezzo.Rimetti(s.profili->grezzo);
        return EsitoScalatura::Rifiutata;
    }

    CWaitCursor attesa;
    int conta = 0;
    for (bool f : daFare) conta += f ? 1 : 0;
    CDialogoAvanzamento avanzamento;
    avanzamento.Apri(conta, TraduciTesto("Scalatura delle suole"));
    const std::function<bool()>& interrompi = InterruzioneScalatura();
    std::array<RigaScalata, NUMERO_SCALATE> righePrima;
    // The size rows, the current layer and the modified flag are kept apart, to be restored by
    // hand if the run is interrupted.
    std::copy(std::begin(s.scalate), std::end(s.scalate), righePrima.begin());
    CLivello* correntePrima = doc.livelloCorrente;
    const BOOL modificatoPrima = doc.IsModified();
    // True only when this call opened the undo step; a step already open belongs to the caller and
    // is not closed here.
    const bool apri = !doc.annulla.IsOpen() && doc.annulla.New(&doc, nullptr);
    s.scalate[riferimento].selezionata = true;
    // Raised before each use, so the first size gets livelloScalate itself. From 100, the first
    // graded size takes 100 for the profiles and 101 for the outline, the next 102 and 103;
    // skipped sizes use up no numbers.
    int n = s.livelloScalate - 1;
    int fatte = 0;
    for (int i = 0; i < NUMERO_SCALATE; ++i) {
        RigaScalata& r = s.scalate[i];
        if (!daFare[i]) {
            r.livelloLato = r.livelloGrezzo = -1;
            continue;
        }
        // Asked before each size is begun, so a request made during one takes effect only when
        // that size is complete.
        if (interrompi ? interrompi() : CDialogoAvanzamento::EscPremuto()) {
            // Everything this run added or deleted goes back, and its step leaves the journal.
            if (apri) {
                doc.annulla.Close();
                doc.Annulla();
                doc.annulla.New(&doc, nullptr);
                doc.annulla.Close();
            }
            std::copy(righePrima.begin(), righePrima.end(), std::begin(s.scalate));
            doc.livelloCorrente = correntePrima;
            primaLato.Rimetti(s.profili->profilo);
            primaSopra.Rimetti(s.profili->profiloY);
            primaGrezzo.Rimetti(s.profili->grezzo);
            doc.SetModifiedFlag(modificatoPrima);
            avanzamento.Chiudi();
            return EsitoScalatura::Interrotta;
        }
        avanzamento.Avanza(++fatte, stile->nomi[i]);
        const double d = MisuraInMillimetri(*stile, i) - MisuraInMillimetri(*stile, riferimento);
        const double g = fattori[i];
        // The graded length in the unit of the size, as the size table gives it.
        const double lunghezza = stile->pollici[i] ? F * g / MILLIMETRI_PER_POLLICE : F * g;
        CString nome;
        nome.Format("%s [%s] %s %s", s.prodotto.GetString(), stile->nomi[i].GetString(),
                    FormattaNumero(lunghezza, true).GetString(), stile->pollici[i] ? "\"" : "mm");
        ++n;
        // The layer must be in the document before the entities that carry its number are added.
        NuovoLivelloScalatura(doc, *livelloLato, n, nome);
        r.livelloLato = n;
        AggiungiScalati(doc, s.profili->profilo, g, n);
        // The top goes on the same layer as the side, and the still ungraded side is passed along
        // to guide its mapping.
        if (s.livelloProfiloY >= 0) AggiungiScalati(doc, s.profili->profiloY, g, n, &s.profili->profilo);
        nome.Format("%s [%s]", s.prodotto.GetString(), stile->nomi[i].GetString());
        ++n;
        NuovoLivelloScalatura(doc, *livelloGrezzo, n, nome);
        r.livelloGrezzo = n;
        // The outline grows by the same millimetres as the size: a length of 300 and a difference
        // of 15 give 1.05, so x 200 moves to 210. A zero length keeps the factor at 1, and y never
        // changes.
        const double k = s.scalaGrezzo && H > 0 ? (H + d) / H : 1;
        for (INT_PTR m = 0; m < s.profili->grezzo.GetSize(); ++m) {
            CEnte* c = s.profili->grezzo[m]->Clona();
            if (!c) continue;
            if (s.scalaGrezzo && c->Tipo() == ENTE_SEGMENTO) {
                c->geometria.x1 *= k;
                c->geometria.x2 *= k;
                c->Ricalcola();
            }
            c->numeroLivello = n;
            doc.AggiungiEnteNelSuoLivello(c);
        }
    }
    // Numbers left over from a longer earlier run are cleared: with a start of 100 and three sizes
    // done, n ends at 105 and layers 106 to 147 go.
    for (int k = n + 1; k < s.livelloScalate + kNumeriScalature; ++k) EliminaLivelloScalatura(doc, k, livelloLato);
    if (apri) doc.annulla.Close();
    avanzamento.Chiudi();
    // The settings only for a run that was done.
    if (CProfiloApplicazione* profilo = ProfiloApplicazione()) {
        CString t;
        t.Format("%i", s.livelloScalate);
        profilo->WriteProfileString("Suole", "LivelloScalate", t);
        t.Format("%i", s.livelloGrezzo);
        profilo->WriteProfileString("Suole", "LivelloGrezzo", t);
        profilo->WriteProfileString("Suole", "DistanzaAttacco", FormattaC("%f", s.distanzaAttacco).c_str());
    }
    doc.SetModifiedFlag(TRUE);
    return EsitoScalatura::Fatta;
}

bool EliminaLivelliScalature(CVantrelDoc& doc)
{
    CDatiSuole& s = doc.datiSuole;
    CString domanda;
    domanda.Format(TraduciTesto("Attenzione! Verranno cancellati tutti i livelli dal %i al %i.\n"
                                "Confermate la cancellazione?")
                       .GetString(),
                   s.livelloScalate, s.livelloScalate + kNumeriScalature - 1);
    // A refusal returns before the document, the undo journal or the ticks are touched.
    if (AfxMessageBox(domanda, MB_YESNO | MB_ICONQUESTION) != IDYES) return false;
    doc.SetModifiedFlag(TRUE);
    doc.annulla.New(&doc, nullptr);
    // The side's source layer becomes current if the current one is among those deleted.
    CLivello* resta = s.livelloProfilo >= 0 ? doc.TrovaLivello(s.livelloProfilo) : nullptr;
    for (int k = s.livelloScalate; k < s.livelloScalate + kNumeriScalature; ++k) EliminaLivelloScalatura(doc, k, resta);
    for (RigaScalata& r : s.scalate) r.selezionata = false;
    // The reference size stays ticked after the others are cleared, provided its index is within
    // the table.
    if (s.riferimento >= 0 && s.riferimento < NUMERO_SCALATE) s.scalate[s.riferimento].selezionata = true;
    doc.annulla.Close();
    return true;
}
