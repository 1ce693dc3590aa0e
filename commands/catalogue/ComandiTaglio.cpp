// Trim, extend, divide, length and conversion of single entities.
#include <cmath>
#include <memory>

#include "commands/catalogue/Catalogo.h"
#include "commands/catalogue/Comuni.h"
#include "commands/catalogue/ServiziCatalogo.h"
#include "commands/ServiziCornice.h"
#include "entities/CRetta.h"
#include "geometry/ElementoGeometrico.h"
#include "geometry/RifilaElementi.h"
#include "integration/Traduzione.h"
#include "platform/core/Hooks.h"
#include "profiles/edit/Incrocio.h"
#include "ui/DescrizioneValore.h"
#include "platform/ui/CView.h"

namespace catalogo {

namespace {

// Registers the commands that trim, extend, divide, lengthen or convert entities, and those that
// trim by a rectangle or remove overlaps. Operazione builds the common form: the steps, then
// Ripeti, then a function that reads points with P and entities with E, the first pick being
// number 0. Dividi and Lunghezza do their work here, on copies that take the entity's place at the
// end through SostituisciEnte; the other commands pass their picks to the document or to a hook.
// The conversions ask their value through ChiediConversione, which can treat the whole selection
// before any single pick.
constexpr UINT IDS_TRASFORMO_SELEZIONE = 61598;
constexpr UINT IDS_LUNGHEZZA_ENTE = 62813;
constexpr int ENTE_TAGLIO = PASSO_IN_BLOCCHI | 0x96;
// Has every bit of ENTE_TAGLIO plus 0x08, so whatever can be trimmed can also be divided.
constexpr int ENTE_DIVISIONE = PASSO_IN_BLOCCHI | 0x9E;
constexpr int LIMITE = 0xCFF;

// A limit cuts along its whole course: an arc is widened to its circle, otherwise a segment to its
// line, so it need not reach the entity. This happens on a copy, and the limit in the drawing
// keeps its shape.
ElementoGeometrico Limite(const ElementoGeometrico& g)
{
    ElementoGeometrico l = g;
    if (!ArcoInCerchio(&l)) SegmentoInRetta(&l);
    return l;
}

// The entity divided between two limits, each on the side of its pick; false without a piece.
bool Dividi(CVantrelDoc* d, CEnte* ente, CPuntoXYZ scelto, const ElementoGeometrico& limite1, CPuntoXYZ punto1,
            const ElementoGeometrico& limite2, CPuntoXYZ punto2)
{
    // The trimming works on copies of the geometry, so without a piece the function returns with
    // the drawing as it was.
    ElementoGeometrico pezzo1 = ente->geometria, pezzo2;
    const int pezzi = RifilaElemento(&pezzo1, &pezzo2, ElementoInPunto(scelto), Limite(limite1), ElementoInPunto(punto1),
                                     Limite(limite2), ElementoInPunto(punto2), 1, 0);
    if (pezzi < 1) return false;
    // Taken now, because the entity is gone after the replacement.
    CQuadrotto area = ente->Estensione();
    CEnte* primo = EnteDaElemento(pezzo1, ente);
    // Built before the replacement, since ente is its model and is no longer there afterwards. The
    // holder frees this piece if the replacement fails.
    std::unique_ptr<CEnte> secondo(pezzi >= 2 ? EnteDaElemento(pezzo2, ente) : nullptr);
    // The entity goes only once its first piece stands in the drawing.
    if (!primo || !SostituisciEnte(d, ente, primo, area, false)) return false;
    if (secondo) {
        CEnte* s = secondo.release();
        if (d->AggiungiEnteNelSuoLivello(s)) area.Unisci(s->Estensione());
    }
    // With no extent to go by, the views are refreshed as a whole.
    if (area.Vuoto()) d->UpdateAllViews(nullptr, 0);
    else d->UpdateAllViews(nullptr, 1, area);
    return true;
}

// The length asked and applied on a copy: the drawing's entity is neither turned nor changed until
// the copy replaces it inside the step.
void Lunghezza(CGestoreComandi& g, CVistaComandi*)
{
    CVantrelDoc* d = g.Documento;
    CEnte* ente = E(g, 0);
    std::unique_ptr<CEnte> copia(ente->Clona());
    if (!copia) return;
    CPuntoXYZ inizio, fine;
    // Turns the copy so that its final point is the end near the pick, which lets Allunga be
    // called with the same mode every time. A segment from (0,0) to (10,0) picked at (2,0) is 2
    // from its start and 8 from its end, so it is turned; at equal distances it is not.
    if (copia->PuntoIniziale(inizio) && copia->PuntoFinale(fine) &&
        inizio.DistanzaPiana(P(g, 0)) < fine.DistanzaPiana(P(g, 0)))
        copia->Inverti();
    // Taken without its sign, so that the dialog and the difference below work with a positive
    // length.
    const double attuale = std::fabs(copia->geometria.lunghezza);
    double valore = attuale;
    CDescrizioneValore dialogo;
    if (!dialogo.ChiediRealeConId(IDS_LUNGHEZZA_ENTE, static_cast<DWORD>(g.Comando), &valore, 128)) return;
    CString testo = dialogo.m_strFormula;
    testo.TrimLeft();
    // The typed text is needed because the number alone cannot tell +20 from 20.
    const bool variazione = !testo.IsEmpty() && (testo[0] == '+' || testo[0] == '-');
    // A leading sign means a change, anything else the new total length. From 100, typing 120 or
    // +20 gives a delta of 20, 80 gives -20 and -15 gives -15.
    const double delta = variazione ? valore : valore - attuale;
    // On failure the holder drops the copy and the drawing keeps its entity.
    if (!copia->Allunga(delta, 2)) {
        Beep(500, 100);
        return;
    }
    // Read before the replacement, while the old entity still exists; release then hands the copy
    // over.
    CQuadrotto area = ente->Estensione();
    if (!SostituisciEnte(d, ente, copia.release(), area, false)) {
        Beep(500, 100);
        return;
    }
    d->UpdateAllViews(nullptr, 1, area);
}

ComportamentoComando Operazione(std::initializer_list<int> passi, std::function<void(CGestoreComandi&)> f)
{
    ComportamentoComando c = ConPassi(passi);
    // Ripeti runs before f, so f can still set IndicePasso itself, as the command with the
    // standing limit does.
    c.esegui = [f](CGestoreComandi& g, CVistaComandi*) {
        Ripeti(g);
        f(g);
    };
    c.evidenzia = MostraPrimaScelta;
    return c;
}

// The value, then on a selection the question whether to convert all of it at once (one step).
std::function<bool(CGestoreComandi&)> ChiediConversione(bool quantita, std::function<void(CVantrelDoc*, CGestoreComandi&)> tutti)
{
    // False comes back only when the value is not confirmed. With no selection, after a No and
    // even after converting the selection the result is true, so the command can go on to single
    // picks.
    return [quantita, tutti](CGestoreComandi& g) {
        // quantita chooses which setting is asked, and tutti has to read that same one.
        if (quantita ? !ChiediQuantita(g, IDS_QUANTITA, g.QuantitaImpostata)
                     : !ChiediReale(g, IDS_TOLLERANZA, g.TolleranzaSegmenti))
            return false;
        // Falls back on the view's document when the manager has none, which is why tutti receives
        // d and should not rely on g.Documento.
        CVantrelDoc* d = g.Documento ? g.Documento : (g.Vista ? g.Vista->GetDocument() : nullptr);
        if (d && d->contaSelezionati > 0 && MessaggioDaId(IDS_TRASFORMO_SELEZIONE, MB_YESNO | MB_ICONQUESTION) == IDYES) {
            const bool passo = !d->annulla.IsOpen() && d->annulla.New(d, nullptr);
            tutti(d, g);
            if (passo && d->annulla.IsOpen()) d->annulla.Close();
        }
        return true;
    };
}

} // namespace

void RegistraComandiTaglio()
{
    // The entity to change is picked first and its limit second, but AccorciaOAllunga takes the
    // limit first, hence E(g, 1) before E(g, 0). The next command asks for them the other way
    // round.
    ComportamentoComando c = Operazione({PASSO_ENTE | PASSO_IN_BLOCCHI | 0x296, PASSO_ENTE | LIMITE}, [](CGestoreComandi& g) {
        CPuntoXYZ punto = P(g, 1);
        g.Documento->AccorciaOAllunga(E(g, 1), &punto, E(g, 0), P(g, 0), true);
    });
    RegistraComando(32895, c);

    // The limit stays given: every further pick changes another entity up to it.
    c = Operazione({PASSO_ENTE | LIMITE, PASSO_ENTE | ENTE_TAGLIO}, [](CGestoreComandi& g) {
        g.Documento->AccorciaOAllunga(E(g, 0), nullptr, E(g, 1), P(g, 1), true);
        // Index 0 is the last step, so only the entity is asked again while the limit stays at
        // index 1.
        g.IndicePasso = 0;
    });
    RegistraComando(32896, c);

    c = Operazione({PASSO_ENTE | ENTE_TAGLIO, PASSO_ENTE | ENTE_TAGLIO}, [](CGestoreComandi& g) {
        g.Documento->AccorciaOAllungaEntrambi(E(g, 1), P(g, 1), E(g, 0), P(g, 0), false);
    });
    RegistraComando(32897, c);

    c = Operazione({PASSO_ENTE | ENTE_TAGLIO}, [](CGestoreComandi& g) {
        CEnte* altro = nullptr;
        const CQuadrotto pick = g.Vista ? g.Vista->AreaPick(P(g, 0)) : CQuadrotto();
        // The other entity is found from the pick, and the pick area is passed only when there is
        // a view. Both entities then get the same pick point; if none is found, nothing changes
        // and there is no beep.
        if (!g.Documento->TrovaIntersezioneVicina(P(g, 0), E(g, 0), &altro, g.Vista ? &pick : nullptr, 0xFFF) || !altro)
            return;
        g.Documento->AccorciaOAllungaEntrambi(altro, P(g, 0), E(g, 0), P(g, 0), false);
    });
    RegistraComando(32898, c);

    // The last limit may repeat the first: one limit given twice divides at that one crossing.
    c = Operazione({PASSO_ENTE | ENTE_DIVISIONE, PASSO_ENTE | LIMITE, PASSO_ENTE | LIMITE}, [](CGestoreComandi& g) {
        if (!Dividi(g.Documento, E(g, 0), P(g, 0), E(g, 1)->geometria, P(g, 1), E(g, 2)->geometria, P(g, 2)))
            Beep(500, 100);
    });
    c.ultimoPassoRipetibile = true;
    RegistraComando(32899, c);

    c = Operazione({PASSO_ENTE | ENTE_TAGLIO, PASSO_PUNTO}, [](CGestoreComandi& g) {
        // A temporary limit through the given point, which is never added to the drawing. It is
        // deleted below whether or not it was used, so AccorciaOAllunga must not keep the pointer.
        auto* perpendicolare = new CRetta(P(g, 1), E(g, 0));
        CPuntoXYZ punto = P(g, 1);
        // Tipo 0 means no usable line came out of the point and the entity, and then nothing is
        // trimmed.
        if (perpendicolare->Tipo() != 0) g.Documento->AccorciaOAllunga(perpendicolare, &punto, E(g, 0), P(g, 0), true);
        delete perpendicolare;
    });
    RegistraComando(32900, c);

    // Made with ConPassi and not Operazione, because the step to go to next depends on the result.
    c = ConPassi({PASSO_ENTE | ENTE_DIVISIONE, PASSO_PUNTO});
    c.esegui = [](CGestoreComandi& g, CVistaComandi*) {
        // The same line and point serve as both limits, so the entity is divided at one crossing.
        // The line can be local, since Limite copies its geometry.
        CRetta perpendicolare(P(g, 1), E(g, 0));
        const bool diviso = perpendicolare.Tipo() != 0 && Dividi(g.Documento, E(g, 0), P(g, 0), perpendicolare.geometria,
                                                                 P(g, 1), perpendicolare.geometria, P(g, 1));
        // Without pieces the pick stays: only the point is asked again.
        if (!diviso) Beep(500, 100);
        g.IndicePasso = diviso ? g.PassoIniziale : 0;
    };
    c.anteprima = [](CGestoreComandi& g, CVistaComandi* v, int i, bool disegna) {
        if (i != 0 || !disegna || !E(g, 0)) return;
        // Goes in as the cursor point and comes back as its projection on the entity, where the
        // cross is drawn.
        ElementoGeometrico piede = ElementoPunto(g.PuntiPasso[i].x, g.PuntiPasso[i].y);
        ProiettaPuntoDentroElemento(&piede, E(g, 0)->geometria);
        v->DisegnaCroce(CPuntoXYZ(piede.xc, piede.yc));
    };
    c.evidenzia = MostraPrimaScelta;
    c.ultimoPassoRipetibile = true;
    RegistraComando(32901, c);

    c = ConPassi({PASSO_ENTE | PASSO_IN_BLOCCHI | ENTE_SEGMENTO | ENTE_ARCO});
    c.esegui = [](CGestoreComandi& g, CVistaComandi* v) {
        Ripeti(g);
        Lunghezza(g, v);
    };
    RegistraComando(32902, c);

    // The flag goes on to the document and also picks the id: false is 32903, true is 32904.
    for (const bool taglia : {false, true}) {
        c = Operazione({PASSO_ENTE | ENTE_DIVISIONE}, [taglia](CGestoreComandi& g) {
            if (!g.Documento->AccorciaAutomatico(E(g, 0), P(g, 0), taglia)) Beep(500, 100);
        });
        c.evidenzia = nullptr;
        RegistraComando(taglia ? 32904 : 32903, c);
    }

    c = Operazione({PASSO_ENTE | PASSO_IN_BLOCCHI | 0x80E}, [](CGestoreComandi& g) {
        g.Documento->InSegmentiTolleranza(E(g, 0), g.TolleranzaSegmenti);
    });
    c.evidenzia = nullptr;
    // The single pick and the selection read the same setting, so both follow the value just
    // confirmed. 33917 uses TolleranzaSegmenti too, and a change there also holds here.
    c.chiediValori = ChiediConversione(false, [](CVantrelDoc* d, CGestoreComandi& g) {
        d->SelezioneInSegmentiTolleranza(g.TolleranzaSegmenti);
    });
    RegistraComando(32908, c);

    c = Operazione({PASSO_ENTE | PASSO_IN_BLOCCHI | 0xE},
                   [](CGestoreComandi& g) { g.Documento->InSegmentiQuantita(E(g, 0), g.QuantitaImpostata); });
    c.evidenzia = nullptr;
    // The true above asks for a number, matching the QuantitaImpostata read here; 33919 shares
    // that setting.
    c.chiediValori = ChiediConversione(true, [](CVantrelDoc* d, CGestoreComandi& g) {
        d->SelezioneInSegmentiQuantita(g.QuantitaImpostata);
    });
    RegistraComando(32909, c);

    c = Operazione({PASSO_ENTE | PASSO_IN_BLOCCHI | 0xE},
                   [](CGestoreComandi& g) { g.Documento->InPuntiTolleranza(E(g, 0), g.TolleranzaSegmenti); });
    c.evidenzia = nullptr;
    c.chiediValori = ChiediConversione(false, [](CVantrelDoc* d, CGestoreComandi& g) {
        d->SelezioneInPuntiTolleranza(g.TolleranzaSegmenti);
    });
    RegistraComando(33917, c);

    c = Operazione({PASSO_ENTE | PASSO_IN_BLOCCHI | 0xE},
                   [](CGestoreComandi& g) { g.Documento->InPuntiNumero(E(g, 0), g.QuantitaImpostata); });
    c.evidenzia = nullptr;
    c.chiediValori = ChiediConversione(true, [](CVantrelDoc* d, CGestoreComandi& g) {
        d->SelezioneInPuntiNumero(g.QuantitaImpostata);
    });
    RegistraComando(33919, c);

    // The drawing trimmed by a rectangle: outside it (32905) or inside it (32906).
    for (const int id : {32905, 32906}) {
        c = ConPassi({PASSO_PUNTO, PASSO_PUNTO});
        c.esegui = [id](CGestoreComandi& g, CVistaComandi*) {
            Ripeti(g);
            if (!S().rifilaRettangolo) return;
            CQuadrotto area;
            // The hook fills area and its result tells whether anything changed; at 0 the views
            // are left alone.
            if (S().rifilaRettangolo(g.Documento, P(g, 0), P(g, 1), area, id == 32906) > 0)
                g.Documento->UpdateAllViews(nullptr, 1, area);
        };
        c.anteprima = [](CGestoreComandi& g, CVistaComandi* v, int i, bool disegna) {
            // Only at the second step, index 0, is there a first corner to draw from.
            if (i == 0 && disegna) v->DisegnaRettangoloXor(P(g, 0), g.PuntiPasso[i], 0, 0);
        };
        RegistraComando(id, c);
    }

    // Overlaps removed (32907), also joining entities in line (33781), at once: the selection only
    // when asked, the tolerance asked each time and not kept; one undo step.
    for (const int id : {32907, 33781}) {
        c = ComportamentoComando();
        c.avvia = [id](CGestoreComandi& g) {
            CVistaComandi* v = g.Vista;
            // The command runs at its start, without picks, so the view may have to come from the
            // frame; with no view at all the manager's document is used.
            if (!v && CorniceComandi().vistaAttiva) v = CorniceComandi().vistaAttiva();
            CVantrelDoc* d = v ? v->GetDocument() : g.Documento;
            if (!d) return;
            // Has to come before contaSelezionati is read, since the question below depends on
            // that count.
            d->AggiornaSelezione(false);
            // Stays false without a selection or after a No, and then the call is not limited to
            // selected entities.
            bool soloSelezionati = false;
            if (d->contaSelezionati > 0)
                soloSelezionati = AfxMessageBox(TraduciTesto("Solo enti selezionati"), MB_YESNO | MB_ICONQUESTION) == IDYES;
            double tolleranza = g.DistMin;
            CDescrizioneValore dialogo;
            if (!dialogo.ChiediReale(TraduciTesto("Tolleranza"), 0, &tolleranza, TraduciTesto("Elimina sovrapposizioni")))
                return;
            CWnd* finestra = v ? v->FinestraVista() : nullptr;
            // The cast gives null both for no window and for one that is not a CView, so the view
            // argument can be null.
            d->EliminaSovrapposizioni(dynamic_cast<CView*>(finestra), true, soloSelezionati, id == 33781, tolleranza,
                                      false, true);
        };
        c.immediato = true;
        RegistraComando(id, c);
    }
}

} // namespace catalogo
