// The dimension commands: linear, radius, diameter, angular, label and chained dimensions, the
// nested alignments and the dimension edits.
#include <cmath>
#include <memory>

#include "commands/ServiziCornice.h"
#include "commands/catalogue/Catalogo.h"
#include "commands/catalogue/Comuni.h"
#include "commands/catalogue/ServiziCatalogo.h"
#include "construction/OpzioniQuota.h"
#include "dimensions/CQuota.h"
#include "dimensions/CStileQuota.h"
#include "dimensions/OpzioniQuotatura.h"
#include "entities/CSegmento.h"
#include "geometry/Testi.h"
#include "integration/Traduzione.h"
#include "platform/core/Hooks.h"
#include "ui/InserimentoTesto.h"

namespace catalogo {

namespace {

// Registers the dimension commands and holds the settings they share. Steps count down from
// PassoIniziale to 0, with the placement at index 0 in the creating commands other than the label;
// E(g, n) and P(g, n) count from the first pick. A preview builds a temporary dimension from the
// same picks and settings that execution hands to the document. Chains and labels have no fixed
// number of picks, so they are armed with many steps and ended by hand. Nested alignment commands
// park the running command in a slot and bring it back with a new angle.
constexpr int ID_LINEARE = 33072, ID_RAGGIO = 33073, ID_DIAMETRO = 33074, ID_ANGOLARE = 33075, ID_ETICHETTA = 33076,
              ID_MODALE = 33077, ID_PROGRESSIVA = 33078, ID_SERIALE = 33079, ID_CARTIGLIO = 33080,
              ID_AUTOMATICA = 33081, ID_ALLINEA_ENTE = 33084, ID_PERPENDICOLARE_ENTE = 33085,
              ID_ALLINEA_PUNTI = 33086;
constexpr int ID_BASE_PUNTO = 33091, ID_ENTE = 33092;
constexpr int PICK_QUOTA = PASSO_ENTE | PASSO_IN_BLOCCHI | ENTE_QUOTA;
constexpr int ELEMENTO_PUNTO = PASSO_PUNTO | PASSO_SOLO_PUNTO;
// With the placement this makes 3000 steps, so the first element sits at index 2999 and the
// position at 0.
constexpr int MAX_ELEMENTI_CATENA = 2999;
constexpr int SLOT_ANNIDATO = 1;
constexpr UINT IDS_TESTO_ETICHETTA = 33076;

// The last label text, offered at the next label.
CString& TestoEtichetta()
{
    // One text for the whole program: it outlives the command and is shared by every document.
    static CString testo;
    return testo;
}

bool Catena(int id) { return id == ID_PROGRESSIVA || id == ID_SERIALE; }

// The element step of a two-element dimension by the element selection.
int PassoElemento(const CGestoreComandi& g, int pick)
{
    // The same command takes bare points or entities of the kinds in pick, depending on the
    // current element selection.
    return g.SelezioneElementiQuota == ID_BASE_PUNTO ? ELEMENTO_PUNTO : PASSO_ENTE | pick;
}

OpzioniQuota Opzioni(CGestoreComandi& g, bool conFlag)
{
    OpzioniQuota o;
    o.sottoTipo = g.AllineamentoQuota;
    // This is the address of the manager's own setting, not a copy, so code that writes through it
    // changes the setting. The previews pass a local int instead.
    o.orientamento = &g.OrtogonaleQuota;
    o.allineamento = g.ByteOpzioniQuota;
    // Without conFlag the arrow and text flags keep the defaults of OpzioniQuota, as chains and
    // labels want.
    if (conFlag) {
        o.frecceInvertite = g.OpzioneQuota1;
        o.testoCentrato = g.OpzioneQuota2;
    }
    o.altezzaTesto = g.ParametroQuota1;
    o.larghezzaTesto = g.ParametroQuota2;
    return o;
}

// The setting is kept in degrees while the dimension calls take radians: 90 becomes about 1.5708.
double AngoloRadianti(const CGestoreComandi& g) { return g.AngoloQuota * RADIANTI_PER_GRADO; }

// The snap mode the placement step replaced comes back.
void RipristinaAggancio(CGestoreComandi& g)
{
    // Acts only if the cursor mode is still on, so a mode chosen in the meantime is kept. A saved
    // value of zero counts as nothing saved.
    if (g.BasePunto == BP_CURSORE && g.BasePuntoSalvato) g.BasePunto = g.BasePuntoSalvato;
}

// The placement step: the dimension line goes where the cursor is.
void AggancioLibero(CGestoreComandi& g)
{
    // The save must come before the change. Calling this twice in a row would save the cursor mode
    // itself and lose the user's one.
    g.BasePuntoSalvato = g.BasePunto;
    g.BasePunto = BP_CURSORE;
}

// A temporary dimension drawn highlighted and gone with it.
void MostraQuota(CVistaComandi* v, CQuota* q)
{
    // Takes ownership of the dimension, so callers must not use it afterwards. Null is accepted
    // and draws nothing, which lets callers pass a failed construction straight in.
    std::unique_ptr<CQuota> quota(q);
    if (!quota) return;
    quota->ImpostaSpessore(1);
    MostraProvvisorio(v, *quota);
}

// The three points of an angle as two temporary segments from the vertex.
struct BracciAngolo
{
    // The segments belong to this object, so it has to stay alive until the dimension has been
    // built from them.
    CSegmento primo, secondo;
    BracciAngolo(CPuntoXYZ vertice, CPuntoXYZ a, CPuntoXYZ b) : primo(vertice, a), secondo(vertice, b) {}
};

// Linear and modal: one entity, or two elements.
void EseguiLineare(CGestoreComandi& g, CVistaComandi*)
{
    CVantrelDoc* d = g.Documento;
    const OpzioniQuota o = Opzioni(g, true);
    // PassoIniziale is the number of steps less one: two elements and a position give 2, one
    // entity and a position give 1. The position is therefore P(g, 2) in the first case and P(g,
    // 1) in the second.
    const bool due = g.PassoIniziale == 2;
    if (due) d->CreaQuotaDueEnti(E(g, 0), P(g, 0), E(g, 1), P(g, 1), P(g, 2), AngoloRadianti(g), o);
    else d->CreaQuotaEnte(E(g, 0), P(g, 1), AngoloRadianti(g), o);
    RipristinaAggancio(g);
    // The modal one keeps its first element (with one element, the entity: the position again).
    g.IndicePasso = g.Comando == ID_MODALE ? g.PassoIniziale - 1 : g.PassoIniziale;
}

void AnteprimaLineare(CGestoreComandi& g, CVistaComandi* v, int i, bool disegna)
{
    if (i != 0 || !disegna) return;
    const CPuntoXYZ posizione = g.PuntiPasso[i];
    const OpzioniQuota o = Opzioni(g, true);
    // A local copy takes whatever the constructor writes, so moving the mouse does not alter the
    // user's orientation setting.
    int orientamento = g.OrtogonaleQuota;
    if (g.PassoIniziale == 2)
        MostraQuota(v, CQuota::CQuotaDueEnti(StileQuotaCorrente(), E(g, 0), P(g, 0), E(g, 1), P(g, 1), posizione,
                                             o.sottoTipo, &orientamento, o.allineamento, o.frecceInvertite,
                                             o.testoCentrato, AngoloRadianti(g), false, o.altezzaTesto,
                                             o.larghezzaTesto));
    else if (E(g, 0))
        MostraQuota(v, CQuota::CQuotaEnte(StileQuotaCorrente(), E(g, 0), posizione, o.sottoTipo, &orientamento,
                                          o.allineamento, o.frecceInvertite, o.testoCentrato, AngoloRadianti(g),
                                          false, o.altezzaTesto, o.larghezzaTesto));
}

// The first element's step takes the kind of the second (the element selection may have
// changed) and forgets its entity before the usual step back.
bool IndietroLineare(CGestoreComandi& g, CVistaComandi*, bool)
{
    // Index 1 pending means the second element is awaited and the step back will reach index 2.
    // ImpostazioneQuota rewrites only pending steps, so Passi[2] may still hold the earlier kind.
    // Returning false lets the usual step back follow.
    if (g.PassoIniziale == 2 && g.IndicePasso == 1) {
        g.Passi[2] = g.Passi[1];
        g.EntiPasso[2] = nullptr;
    }
    return false;
}

// The number of steps tells what was picked: PassoIniziale 3 is a vertex and two points, 2 is two
// entities, 1 is an arc. A temporary result belongs to the caller, which hands it to MostraQuota;
// otherwise the document creates the dimension. Null comes back when there is no first entity or
// the arc lacks a point.
CQuota* QuotaAngolare(CGestoreComandi& g, CPuntoXYZ posizione, bool temporanea)
{
    const OpzioniQuota o = Opzioni(g, true);
    CEnte* primo = E(g, 0);
    CEnte* secondo = nullptr;
    // Declared outside the branches so that the segments behind primo and secondo live until the
    // dimension is made.
    std::unique_ptr<BracciAngolo> bracci;
    if (g.PassoIniziale == 3) {
        bracci = std::make_unique<BracciAngolo>(P(g, 0), P(g, 1), P(g, 2));
        primo = &bracci->primo;
        secondo = &bracci->secondo;
    } else if (g.PassoIniziale == 2) {
        secondo = E(g, 1);
    } else if (primo) {
        // An arc: from its centre to its start and to its end.
        CPuntoXYZ centro, inizio, fine;
        // An entity that cannot give all three points yields no dimension, since both arms need
        // the centre and an end.
        if (!primo->Centro(centro) || !primo->PuntoIniziale(inizio) || !primo->PuntoFinale(fine)) return nullptr;
        bracci = std::make_unique<BracciAngolo>(centro, inizio, fine);
        primo = &bracci->primo;
        secondo = &bracci->secondo;
    }
    if (!primo) return nullptr;
    if (temporanea)
        return CQuota::CQuotaAngolare(StileQuotaCorrente(), primo, secondo, posizione, o.allineamento,
                                      o.frecceInvertite, o.testoCentrato, false, o.altezzaTesto, o.larghezzaTesto);
    return g.Documento->CreaQuotaAngolare(primo, secondo, posizione, o);
}

// The chain's elements: from the first given (highest index) down to the last filled one.
int ElementiCatena(const CGestoreComandi& g) { return g.PassoIniziale - g.IndiceFineCatena; }

// Ends the element list and jumps over the unused steps to the placement. Called by the key and by
// the mouse handler, so it has to ignore calls at the wrong moment.
void ChiudiCatena(CGestoreComandi& g)
{
    // Needs at least one element given and the placement not yet reached. A second call while
    // placing finds index 0 and does nothing, so the end mark is not overwritten.
    if (!Catena(g.Comando) || g.IndicePasso <= 0 || g.IndicePasso >= g.PassoIniziale) return;
    g.DisegnaAnteprima(nullptr, true, true);
    // The end must be stored before the index is set to 0, or the number of elements would be
    // lost.
    g.IndiceFineCatena = g.IndicePasso;
    g.IndicePasso = 0;
    AggancioLibero(g);
    g.AggiornaTestoStato();
}

void EseguiCatena(CGestoreComandi& g, CVistaComandi*)
{
    // The last element given has the lowest filled index. With the end at 2996 the arrays start at
    // 2997 and run up to 2999, so the document receives the elements from last given to first.
    const int primo = g.IndiceFineCatena + 1;
    const int quanti = ElementiCatena(g);
    const OpzioniQuota o = Opzioni(g, false);
    if (g.Comando == ID_PROGRESSIVA)
        g.Documento->CreaQuotaProgressiva(&g.EntiPasso[primo], &g.PuntiPasso[primo], quanti, P(g, g.PassoIniziale),
                                          AngoloRadianti(g), o);
    else
        g.Documento->CreaQuotaSeriale(&g.EntiPasso[primo], &g.PuntiPasso[primo], quanti, P(g, g.PassoIniziale),
                                      AngoloRadianti(g), o);
    RipristinaAggancio(g);
    // Cleared for the next chain: a mark left here would make the next list look already ended.
    g.IndiceFineCatena = 0;
    Ripeti(g);
}

void AnteprimaCatena(CGestoreComandi& g, CVistaComandi* v, int i, bool disegna)
{
    // Nothing is drawn until the list has been ended and holds two elements, the fewest this
    // preview accepts.
    if (i != 0 || !disegna || g.IndiceFineCatena <= 0 || ElementiCatena(g) < 2) return;
    // The constructor reads the position at index 0, where the cursor's point is.
    int orientamento = g.OrtogonaleQuota;
    // The whole arrays go in with the first and last index, for instance 2997 and 2999, unlike the
    // execution, which passes pointers to the first element and a count.
    MostraQuota(v, CQuota::CQuotaCatena(StileQuotaCorrente(), g.Comando == ID_PROGRESSIVA, g.EntiPasso,
                                        g.PuntiPasso, g.IndiceFineCatena + 1, g.PassoIniziale, g.AllineamentoQuota,
                                        &orientamento, g.ByteOpzioniQuota, AngoloRadianti(g), false));
}

bool IndietroCatena(CGestoreComandi& g, CVistaComandi*, bool)
{
    // The position is pending and the list was ended by hand. Returning true tells the caller that
    // the step back has been done.
    if (g.IndicePasso == 0 && g.IndiceFineCatena > 0) {
        // The element list reopens where it was ended.
        g.IndicePasso = g.IndiceFineCatena;
        g.IndiceFineCatena = 0;
        RipristinaAggancio(g);
        g.AggiornaTestoStato();
        return true;
    }
    // Still collecting: the step about to reopen takes the kind of the pending one and forgets its
    // entity. With 2996 pending, 2997 is reopened. The usual step back then follows.
    if (g.IndicePasso > 0 && g.IndicePasso < g.PassoIniziale) {
        g.Passi[g.IndicePasso + 1] = g.Passi[g.IndicePasso];
        g.EntiPasso[g.IndicePasso + 1] = nullptr;
    }
    return false;
}

// The label's points from the first given, as many as were given.
void EseguiEtichetta(CGestoreComandi& g, CVistaComandi* v)
{
    // The label has no fixed end, so the number of points comes from the steps given so far. Fewer
    // than two make no label, and the command stays as it is.
    const int dati = g.PassiDati();
    CVantrelDoc* d = v ? v->GetDocument() : g.Documento;
    if (dati < 2 || !d) return;
    g.DisegnaAnteprima(nullptr, true, true);
    std::vector<CPuntoXYZ> punti;
    for (int n = 0; n < dati; ++n) punti.push_back(P(g, n));
    // Opened only if no step is running, so a label made inside a wider operation is undone
    // together with it.
    const bool passo = !d->annulla.IsOpen() && d->annulla.New(d, nullptr);
    d->CreaQuotaEtichetta(punti.data(), dati, TestoEtichetta(), AngoloRadianti(g), Opzioni(g, false));
    if (passo && d->annulla.IsOpen()) d->annulla.Close();
    Ripeti(g);
}

void AnteprimaEtichetta(CGestoreComandi& g, CVistaComandi* v, int i, bool disegna)
{
    const int dati = Dati(g, i);
    if (!disegna || dati < 1) return;
    std::vector<CPuntoXYZ> punti;
    for (int n = 0; n < dati; ++n) punti.push_back(P(g, n));
    // The cursor counts as the next point, so one click is already enough for a two-point preview.
    punti.push_back(g.PuntiPasso[i]);
    for (size_t n = 1; n < punti.size(); ++n) v->DisegnaLineaXor(punti[n - 1], punti[n], 0);
    const OpzioniQuota o = Opzioni(g, false);
    int orientamento = g.OrtogonaleQuota;
    MostraQuota(v, CQuota::CQuotaEtichetta(StileQuotaCorrente(), punti.data(), static_cast<int>(punti.size()),
                                           TestoEtichetta(), o.sottoTipo, &orientamento, o.allineamento,
                                           AngoloRadianti(g), false, false, o.altezzaTesto, o.larghezzaTesto));
}

// The nested alignments: the running command waits in slot 1 and continues with the new
// alignment (or unchanged after a right click).
void RiprendiAnnidato(CGestoreComandi& g)
{
    // The caller sets the new alignment before this, so the restore must not bring back the old
    // one.
    g.RipristinaComando(SLOT_ANNIDATO);
    // A placement step already pending keeps the snap mode it replaced.
    if (g.IndicePasso == 0 && g.BasePunto == BP_CURSORE && g.BasePuntoSalvato) g.BasePunto = g.BasePuntoSalvato;
}

// Degrees from the start to the end of the entity: (0, 0) to (0, 5) gives 90. A null entity, or
// one without both end points, gives 0.
double Direzione(CEnte* e)
{
    CPuntoXYZ a, b;
    if (!e || !e->PuntoIniziale(a) || !e->PuntoFinale(b)) return 0;
    return std::atan2(b.y - a.y, b.x - a.x) * GRADI_PER_RADIANTE;
}

void RegistraAnnidato(int id, std::initializer_list<int> passi, std::function<double(CGestoreComandi&)> angolo)
{
    ComportamentoComando c = ConPassi(passi);
    c.chiediValori = [id](CGestoreComandi& g) {
        // Saves only when another command is running and the slot is free. Going from a linear
        // dimension to one alignment and then to another keeps the linear one in the slot, instead
        // of replacing it with the first alignment.
        if (g.Comando != id && g.Salvataggi[SLOT_ANNIDATO].Libero) g.SalvaComando(SLOT_ANNIDATO);
        return true;
    };
    c.esegui = [angolo](CGestoreComandi& g, CVistaComandi*) {
        // Alignment 5 takes its direction from AngoloQuota; ImpostazioneQuota sets the same value
        // after asking for an angle.
        g.AllineamentoQuota = 5;
        // The angle is read from this command's picks, so it must be worked out before the waiting
        // command is restored.
        g.AngoloQuota = angolo(g);
        RiprendiAnnidato(g);
    };
    c.clicDestro = [](CGestoreComandi& g, CVistaComandi*, bool) {
        // A free slot means that no command is waiting, so the right click is left to its usual
        // handling.
        if (g.Salvataggi[SLOT_ANNIDATO].Libero) return false;
        RiprendiAnnidato(g);
        return true;
    };
    RegistraComando(id, c);
}

// A dimension edit on the picked dimension (and the click point, the point of a second step).
void RegistraModifica(int id, bool conPunto, std::function<void(CGestoreComandi&)> esegui)
{
    // Without a second step the operation has only the dimension and the point where it was
    // clicked, P(g, 0).
    ComportamentoComando c = conPunto ? ConPassi({PICK_QUOTA, PASSO_PUNTO}) : ConPassi({PICK_QUOTA});
    c.esegui = [esegui](CGestoreComandi& g, CVistaComandi*) {
        esegui(g);
        Ripeti(g);
    };
    if (conPunto) c.evidenzia = MostraPrimaScelta;
    RegistraComando(id, c);
}

// The picked dimension cloned and moved to the cursor.
void AnteprimaSpostata(CGestoreComandi& g, CVistaComandi* v, int i, bool disegna, int modo)
{
    if (i != 0 || !disegna || !E(g, 0) || E(g, 0)->Tipo() != ENTE_QUOTA) return;
    // The move is made on a clone, so the picked dimension stays unchanged until execution.
    std::unique_ptr<CEnte> copia(E(g, 0)->Clona());
    auto* q = dynamic_cast<CQuota*>(copia.get());
    if (!q) return;
    const CPuntoXYZ punto = g.PuntiPasso[i];
    // Mode 2 moves the text nearest the first click, the other two move the dimension. Modes 0 and
    // 1 differ in the flag given to Sposta.
    const bool fatto = modo == 2 ? q->SpostaTesto(punto, q->TestoVicino(P(g, 0)), g.OpzioneQuota2, true)
                                 : q->Sposta(punto, modo == 0, true);
    // Ownership passes to MostraQuota. If the move failed, the clone is freed here and nothing is
    // drawn.
    if (fatto) MostraQuota(v, static_cast<CQuota*>(copia.release()));
}

} // namespace

// Applies a setting chosen from the menu or toolbar by its id, possibly in the middle of a
// dimension. Alignments only change values read at the next preview or execution, while the
// element selection may also rewrite the steps still to come. Unknown ids are ignored.
void ImpostazioneQuota(CGestoreComandi& g, int id)
{
    switch (id) {
    case 33082:
        g.AllineamentoQuota = 4;
        g.ComandoAllineamentoQuota = id;
        g.OrtogonaleQuota = 1;
        break;
    case 33083:
        g.AllineamentoQuota = 3;
        g.ComandoAllineamentoQuota = id;
        break;
    case 33087:
        // Cancelling the angle leaves the previous alignment in force, because nothing has been
        // changed yet.
        if (!g.ChiediAngoloQuota()) return;
        g.AllineamentoQuota = 5;
        g.ComandoAllineamentoQuota = id;
        break;
    case 33090:
        // A running command keeps its steps: this flag is read when the steps are laid out at the
        // start.
        g.PiuElementiQuota = !g.PiuElementiQuota;
        break;
    case ID_BASE_PUNTO:
    case ID_ENTE: {
        g.SelezioneElementiQuota = id;
        // With no step pending the choice is only remembered, for the next command that starts.
        if (g.IndicePasso < 0) break;
        const int c = g.Comando;
        if (c == ID_ANGOLARE) {
            // The angular dimension takes three points or two entities, so its steps cannot be
            // converted in place and it starts again. With a single arc the selection has no
            // effect.
            if (g.PiuElementiQuota) g.AvviaComando(1);
            break;
        }
        const bool punti = id == ID_BASE_PUNTO;
        if (c == 33104) {
            // Index 0 is the element step here, since this command picks the dimension first and
            // has no placement.
            g.Passi[0] = punti ? ELEMENTO_PUNTO : PASSO_ENTE | 0x9E;
        } else if (Catena(c) || ((c == ID_LINEARE || c == ID_MODALE) && g.PassoIniziale == 2)) {
            // The pending element steps; the placement at index 0 stays.
            for (int i = g.IndicePasso; i >= 1; --i) g.Passi[i] = punti ? ELEMENTO_PUNTO : PASSO_ENTE | 0xCFF;
        }
        g.AggiornaTestoStato();
        break;
    }
    default:
        break;
    }
}

// One variable serves command after command. Where it is assigned afresh, the earlier handlers are
// dropped; where it is not, as for the diameter, they carry over on purpose.
void RegistraComandiQuote()
{
    // Linear and modal: the steps by the settings at the start.
    ComportamentoComando c;
    c.avvia = [](CGestoreComandi& g) {
        if (g.PiuElementiQuota) {
            g.AggiungiPasso(PassoElemento(g, 0xCFF)).AggiungiPasso(PassoElemento(g, 0xCFF));
        } else {
            g.AggiungiPasso(PASSO_ENTE | 0x2E);
        }
        g.AggiungiPasso(PASSO_PUNTO);
    };
    c.esegui = EseguiLineare;
    c.anteprima = AnteprimaLineare;
    c.evidenzia = MostraPrimaScelta;
    c.clicDestro = IndietroLineare;
    RegistraComando(ID_LINEARE, c);
    // Same behaviour for both: EseguiLineare tells them apart by the running command when it
    // chooses the step to return to.
    RegistraComando(ID_MODALE, c);

    c = ConPassi({PASSO_ENTE | ARCHI_CERCHI, PASSO_PUNTO});
    c.esegui = [](CGestoreComandi& g, CVistaComandi*) {
        g.Documento->CreaQuotaRaggio(E(g, 0), P(g, 1), AngoloRadianti(g), Opzioni(g, true));
        RipristinaAggancio(g);
        Ripeti(g);
    };
    c.anteprima = [](CGestoreComandi& g, CVistaComandi* v, int i, bool disegna) {
        if (i != 0 || !disegna || !E(g, 0)) return;
        const OpzioniQuota o = Opzioni(g, true);
        int orientamento = g.OrtogonaleQuota;
        // The diameter command shares this preview, and the running command decides which of the
        // two is drawn.
        MostraQuota(v, CQuota::CQuotaRaggio(StileQuotaCorrente(), E(g, 0), g.PuntiPasso[i], g.Comando == ID_DIAMETRO,
                                            o.sottoTipo, &orientamento, o.allineamento, o.frecceInvertite,
                                            o.testoCentrato, AngoloRadianti(g), false, o.altezzaTesto,
                                            o.larghezzaTesto));
    };
    c.evidenzia = MostraPrimaScelta;
    RegistraComando(ID_RAGGIO, c);
    // The preview and highlight of the radius stay; only the steps and the execution change, and
    // the pick is narrowed to circles.
    c.avvia = [](CGestoreComandi& g) { g.AggiungiPasso(PASSO_ENTE | ENTE_CERCHIO).AggiungiPasso(PASSO_PUNTO); };
    c.esegui = [](CGestoreComandi& g, CVistaComandi*) {
        g.Documento->CreaQuotaDiametro(E(g, 0), P(g, 1), AngoloRadianti(g), Opzioni(g, true));
        RipristinaAggancio(g);
        Ripeti(g);
    };
    RegistraComando(ID_DIAMETRO, c);

    c = ComportamentoComando();
    c.avvia = [](CGestoreComandi& g) {
        // The branches leave PassoIniziale at 1 for an arc, 3 for points and 2 for two entities,
        // the values by which QuotaAngolare recognises the picks.
        if (!g.PiuElementiQuota) g.AggiungiPasso(PASSO_ENTE | ENTE_ARCO);
        else if (g.SelezioneElementiQuota == ID_BASE_PUNTO)
            g.AggiungiPasso(ELEMENTO_PUNTO).AggiungiPasso(ELEMENTO_PUNTO).AggiungiPasso(ELEMENTO_PUNTO);
        else g.AggiungiPasso(PASSO_ENTE | 0x9E).AggiungiPasso(PASSO_ENTE | 0x9E);
        g.AggiungiPasso(PASSO_PUNTO);
    };
    c.esegui = [](CGestoreComandi& g, CVistaComandi*) {
        QuotaAngolare(g, P(g, g.PassoIniziale), false);
        RipristinaAggancio(g);
        Ripeti(g);
    };
    c.anteprima = [](CGestoreComandi& g, CVistaComandi* v, int i, bool disegna) {
        if (!disegna) return;
        const int dati = Dati(g, i);
        if (g.PassoIniziale == 3 && dati >= 1) {
            // The first point is the vertex. With one point given the first arm follows the
            // cursor; with two the first is fixed and the second follows; with three both are
            // fixed.
            v->DisegnaLineaXor(P(g, 0), dati >= 2 ? P(g, 1) : g.PuntiPasso[i], 0);
            if (dati >= 2) v->DisegnaLineaXor(P(g, 0), dati >= 3 ? P(g, 2) : g.PuntiPasso[i], 0);
        }
        if (i == 0) MostraQuota(v, QuotaAngolare(g, g.PuntiPasso[i], true));
    };
    c.evidenzia = MostraPrimaScelta;
    RegistraComando(ID_ANGOLARE, c);

    c = ComportamentoComando();
    c.chiediValori = [](CGestoreComandi&) {
        CInserimentoTesto dialogo;
        // The dialog edits a copy, so cancelling keeps the last text and returns false.
        CString testo = TestoEtichetta();
        dialogo.m_strTesto = testo;
        // The command's string is "name\ntool tip": the dialog takes the name, as title and prompt.
        const CString nome = PrimaDelACapo(TraduciStringa(IDS_TESTO_ETICHETTA));
        if (!dialogo.Chiedi(nome, testo, nome)) return false;
        TestoEtichetta() = testo;
        return true;
    };
    c.avvia = [](CGestoreComandi& g) {
        // Every available step is a point; the label is made earlier, by the mouse handler or the
        // key.
        for (int i = 0; i < MAX_PASSI; ++i) g.AggiungiPasso(PASSO_PUNTO);
    };
    // The rubber band starts from the point given.
    c.passoDato = [](CGestoreComandi& g, CVistaComandi*) { g.PuntiPasso[g.IndicePasso] = g.PuntiPasso[g.IndicePasso + 1]; };
    c.esegui = [](CGestoreComandi& g, CVistaComandi*) { Ripeti(g); };
    c.anteprima = AnteprimaEtichetta;
    c.rilascio = [](CGestoreComandi& g, CVistaComandi* v, CPuntoXYZ, bool, bool rilascio) {
        if (!rilascio) EseguiEtichetta(g, v);
    };
    c.tasto = EseguiEtichetta;
    RegistraComando(ID_ETICHETTA, c);

    c = ComportamentoComando();
    c.avvia = [](CGestoreComandi& g) {
        // A chain starts with the same alignment and orientation that setting 33082 gives,
        // whatever was in force before.
        g.AllineamentoQuota = 4;
        g.ComandoAllineamentoQuota = 33082;
        g.OrtogonaleQuota = 1;
        // A chain abandoned during its placement may have left its end mark behind.
        g.IndiceFineCatena = 0;
        const int elemento = PassoElemento(g, 0xCFF);
        for (int i = 0; i < MAX_ELEMENTI_CATENA; ++i) g.AggiungiPasso(elemento);
        // The position last, at index 0.
        g.AggiungiPasso(PASSO_PUNTO);
    };
    c.esegui = EseguiCatena;
    c.anteprima = AnteprimaCatena;
    c.rilascio = [](CGestoreComandi& g, CVistaComandi*, CPuntoXYZ, bool, bool rilascio) {
        if (!rilascio) ChiudiCatena(g);
    };
    c.tasto = [](CGestoreComandi& g, CVistaComandi*) { ChiudiCatena(g); };
    c.clicDestro = IndietroCatena;
    RegistraComando(ID_PROGRESSIVA, c);
    RegistraComando(ID_SERIALE, c);

    c = ComportamentoComando();
    c.avvia = [](CGestoreComandi& g) {
        CVistaComandi* v = g.Vista;
        // Without a view of its own the manager uses the frame's active one, and the document
        // comes from the view if there is one.
        if (!v && CorniceComandi().vistaAttiva) v = CorniceComandi().vistaAttiva();
        CVantrelDoc* d = v ? v->GetDocument() : g.Documento;
        ServiziCatalogo& s = OperazioniCatalogo();
        if (!d || !s.inserisciCartiglio) return;
        const bool passo = !d->annulla.IsOpen() && d->annulla.New(d, nullptr);
        if (s.inserisciCartiglio(d, "")) {
            PulisciSelezione(d);
            if (CScala* scala = v ? v->ScalaDaModificare() : nullptr) {
                // The current view is saved before the scale is set to the whole drawing, while it
                // can still be recorded.
                scala->SalvaVista();
                scala->ImpostaEstensione(d->IngombroTotale(false));
            }
            d->UpdateAllViews(nullptr, 0);
        }
        if (passo && d->annulla.IsOpen()) d->annulla.Close();
    };
    c.immediato = true;
    RegistraComando(ID_CARTIGLIO, c);

    c = ComportamentoComando();
    c.avvia = [](CGestoreComandi& g) {
        CVistaComandi* v = g.Vista;
        if (!v && CorniceComandi().vistaAttiva) v = CorniceComandi().vistaAttiva();
        CVantrelDoc* d = v ? v->GetDocument() : g.Documento;
        ServiziCatalogo& s = OperazioniCatalogo();
        if (!d) return;
        CDialogoQuotaturaAutomatica dialogo;
        // The form starts out set to the selection when something is selected.
        dialogo.m_bSelezione = d->contaSelezionati > 0;
        // Cancelling, or having no function set, leaves before a journal step is opened.
        if (dialogo.DoModal() != IDOK || !s.quotaturaAutomatica) return;
        const bool passo = !d->annulla.IsOpen() && d->annulla.New(d, nullptr);
        s.quotaturaAutomatica(d, dialogo, v, 1, 0.0002);
        if (passo && d->annulla.IsOpen()) d->annulla.Close();
    };
    c.immediato = true;
    RegistraComando(ID_AUTOMATICA, c);

    const int direzione = PASSO_ENTE | ENTE_SEGMENTO | ENTE_RETTA | ENTE_SEMIRETTA | ENTE_QUOTA;
    RegistraAnnidato(ID_ALLINEA_ENTE, {direzione}, [](CGestoreComandi& g) { return Direzione(E(g, 0)); });
    // A segment at 30 degrees gives 120. An entity without end points gives 90, since Direzione
    // answers 0.
    RegistraAnnidato(ID_PERPENDICOLARE_ENTE, {direzione}, [](CGestoreComandi& g) { return Direzione(E(g, 0)) + 90; });
    RegistraAnnidato(ID_ALLINEA_PUNTI, {PASSO_PUNTO, PASSO_PUNTO}, [](CGestoreComandi& g) {
        // The angle runs from the second point towards the first: (0, 0) followed by (5, 0) gives
        // 180.
        return std::atan2(P(g, 0).y - P(g, 1).y, P(g, 0).x - P(g, 1).x) * GRADI_PER_RADIANTE;
    });

    RegistraModifica(33100, true, [](CGestoreComandi& g) { g.Documento->TraslaQuota(E(g, 0), P(g, 1)); });
    RegistraModifica(33101, true, [](CGestoreComandi& g) { g.Documento->SpostaQuota(E(g, 0), P(g, 1)); });
    RegistraModifica(33103, false, [](CGestoreComandi& g) { g.Documento->EliminaQuota(E(g, 0), P(g, 0)); });
    RegistraModifica(33105, false, [](CGestoreComandi& g) { g.Documento->InvertiFrecceQuota(E(g, 0)); });
    RegistraModifica(33106, false, [](CGestoreComandi& g) { g.Documento->InSegmentiTolleranza(E(g, 0), 0); });
    RegistraModifica(33107, true, [](CGestoreComandi& g) {
        // The first click tells which text is meant and the second where it goes, as in the
        // preview.
        g.Documento->SpostaTestoQuota(E(g, 0), P(g, 0), P(g, 1), g.OpzioneQuota2);
    });
    RegistraModifica(33108, false, [](CGestoreComandi& g) { g.Documento->ModificaTestoQuota(E(g, 0), P(g, 0)); });
    // RegistraModifica sets no preview, so the three moving commands are fetched, completed and
    // registered again. This has to come after their registration.
    for (int id : {33100, 33101, 33107}) {
        ComportamentoComando m = *TrovaComando(id);
        const int modo = id == 33100 ? 0 : id == 33101 ? 1 : 2;
        m.anteprima = [modo](CGestoreComandi& g, CVistaComandi* v, int i, bool disegna) {
            AnteprimaSpostata(g, v, i, disegna, modo);
        };
        if (id == 33107) m.ultimoPassoRipetibile = true;
        RegistraComando(id, m);
    }

    c = ConPassi({PICK_QUOTA});
    // The distance is the same setting that the offset commands use, so a value typed in one is
    // offered in the other.
    c.chiediValori = [](CGestoreComandi& g) { return ChiediReale(g, IDS_DISTANZA, g.DistanzaImpostata); };
    c.esegui = [](CGestoreComandi& g, CVistaComandi*) {
        g.Documento->AccorciaQuota(P(g, 0), E(g, 0), g.DistanzaImpostata);
        Ripeti(g);
    };
    c.anteprima = [](CGestoreComandi& g, CVistaComandi*, int, bool) { Etichetta(g, IDS_DISTANZA, g.DistanzaImpostata); };
    RegistraComando(33102, c);

    // "Aggiungi": only chains take elements; each execution adds to the same chain.
    c = ComportamentoComando();
    c.avvia = [](CGestoreComandi& g) { g.AggiungiPasso(PICK_QUOTA).AggiungiPasso(PassoElemento(g, 0x9E)); };
    c.passoDato = [](CGestoreComandi& g, CVistaComandi*) {
        // Checks only right after the dimension is picked, when the index has just dropped to the
        // element step.
        if (g.IndicePasso != g.PassoIniziale - 1) return;
        auto* q = dynamic_cast<CQuota*>(E(g, 0));
        const int genere = q ? q->Genere() : 0;
        // Kinds 0x80 and 0x90 go on. A null or any other dimension beeps and sends the command
        // back to the first pick.
        if (genere != 0x80 && genere != 0x90) {
            Beep(500, 100);
            g.IndicePasso = g.PassoIniziale;
        }
    };
    c.esegui = [](CGestoreComandi& g, CVistaComandi*) {
        // The returned dimension takes the place of the picked one, so the next element is added
        // to it. A null result keeps the present pick.
        if (CQuota* nuova = g.Documento->AggiungiAQuota(E(g, 0), E(g, 1), P(g, 1))) E(g, 0) = nuova;
        // Back to the element step rather than to the first, so elements can follow one another
        // without picking the chain again.
        g.IndicePasso = 0;
    };
    c.evidenzia = MostraPrimaScelta;
    RegistraComando(33104, c);
}

} // namespace catalogo
