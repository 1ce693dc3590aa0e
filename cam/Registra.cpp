// The "Attacchi" commands: lead-in values, automatic rapids, the cutting program, undoing leads.
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "blocks/CBlocco.h"
#include "cam/CRapidiAutomatici.h"
#include "cam/Registra.h"
#include "commands/CGestoreComandi.h"
#include "commands/ServiziCornice.h"
#include "commands/RegistroComandi.h"
#include "commands/VistaComandi.h"
#include "document/CLivello.h"
#include "document/CVantrelDoc.h"
#include "document/EntiComposti.h"
#include "entities/CEnte.h"
#include "entities/CSegmento.h"
#include "geometry/ProfiloApplicazione.h"
#include "geometry/ElementoGeometrico.h"
#include "geometry/FormatoNumeri.h"
#include "geometry/IntersecaElementi.h"
#include "geometry/CQuadrotto.h"
#include "geometry/RegoleNumeriche.h"
#include "geometry/Trasformazione.h"
#include "integration/Traduzione.h"
#include "platform/core/Hooks.h"
#include "document/ImpostazioniGriglia.h"
#include "profiles/Annidamento.h"
#include "profiles/CProfilo.h"
#include "profiles/edit/CatenaProfili.h"
#include "script/CFiguraParametrica.h"
#include "ui/Attenzione.h"
#include "ui/DescrizioneFinestra.h"

// Leads, rapids and marking are not contours of a part.
bool ContornoTaglio(const CEnte* e)
{
    const int c = IndiceColoreCLF(e);
    const auto& indici = Visualizzazione().indiciAttacchi;
    return c != indici[RUOLO_ENTRATA] && c != indici[RUOLO_USCITA] && c != indici[RUOLO_RAPIDO] &&
           c != indici[RUOLO_MARCATURA];
}

bool AttaccoTaglio(const CEnte* e)
{
    const int c = IndiceColoreCLF(e);
    const auto& indici = Visualizzazione().indiciAttacchi;
    return c == indici[RUOLO_ENTRATA] || c == indici[RUOLO_USCITA];
}

// The side of the entity's own direction at the point (+1 left, -1 right) where the scrap lies:
// the side whose neighbourhood lies inside an even number of the drawing's contours (outside an
// outline, inside a hole); 0 when both sides are alike, as along an open contour.
int LatoScartoTaglio(CIndiceContorni& contorni, CEnte* e, const CPuntoXYZ& p, double distanza)
{
    double t = 0;
    if (!e->AngoloTangenteInPunto(p.x, p.y, t)) return 0;
    const double n = t + M_PI / 2;
    const CPuntoXYZ sinistra(p.x + distanza * std::cos(n), p.y + distanza * std::sin(n), p.z);
    const CPuntoXYZ destra(p.x - distanza * std::cos(n), p.y - distanza * std::sin(n), p.z);
    const bool materiaSinistra = contorni.Attraversamenti(sinistra) % 2 != 0;
    const bool materiaDestra = contorni.Attraversamenti(destra) % 2 != 0;
    if (materiaSinistra == materiaDestra) return 0;
    return materiaSinistra ? -1 : 1;
}

// The side as the lead-in construction takes it: it turns the side of a clockwise circle round.
int LatoCostruzioneTaglio(const CEnte* e, int lato)
{
    return e && e->Tipo() == ENTE_CERCHIO && e->geometria.raggio < 0 ? -lato : lato;
}

namespace {

CVantrelDoc* DocumentoTaglio(CGestoreComandi& g)
{
    CVistaComandi* v = g.Vista;
    if (!v && CorniceComandi().vistaAttiva) v = CorniceComandi().vistaAttiva();
    return v ? v->GetDocument() : g.Documento;
}

// Entities of a drawing from which the cutting order shows its progress (a sheet of a thousand
// parts and more).
constexpr INT_PTR kEntiAvanzamentoRapidi = 10000;

INT_PTR ContaEntiTaglio(const CVantrelDoc& d)
{
    INT_PTR n = 0;
    for (INT_PTR i = 0; i < d.livelli.GetSize(); ++i) n += d.livelli[i]->enti.GetSize();
    return n;
}

void RapidiTaglio(CGestoreComandi& g, bool soloCorrente)
{
    CVantrelDoc* d = DocumentoTaglio(g);
    if (!d) return;
    d->SelezionaEnti(false, false, false, TUTTI_I_TIPI, false, false, 0, 0);
    const bool apri = !d->annulla.IsOpen() && d->annulla.New(d, nullptr);
    {
        CRapidiAutomatici rapidi;
        // A large sheet shows the run's progress, the screen painted before it starts.
        const bool mostra = ContaEntiTaglio(*d) >= kEntiAvanzamentoRapidi && !d->avanzamento.Aperto();
        if (mostra) {
            d->avanzamento.Apri(-100, TraduciTesto("Rapidi automatici..."));
            d->avanzamento.MostraPrimaDelLavoro();
            rapidi.avanzamentoEsegui = true;
        }
        const bool eseguito = rapidi.Esegui(d, g.DistMin, soloCorrente ? d->livelloCorrente : nullptr);
        if (mostra) d->avanzamento.Chiudi();
        if (!eseguito && rapidi.senzaAttacchi && rapidi.profili.GetSize() == 0)
            AfxMessageBox(TraduciTesto("Nessun profilo da tagliare: ogni profilo comincia con un attacco e finisce "
                                       "con un'uscita."),
                          MB_OK | MB_ICONEXCLAMATION);
    }
    if (apri) d->annulla.Close();
    d->UpdateAllViews(nullptr);
}

// The last lead-in group that a lead-in command made on a drawing layer: its lead-in entities (the
// first carries the count, -15) and, right after them, its lead-out ones (the first carries the
// count, -16). Only those entities are taken away, never the contour; 0 when the layer has none.
int AnnullaAttacchiLivello(CVantrelDoc& d, CLivello* livello)
{
    if (!livello || livello == d.livelloAttacchi) return 0;
    CArrayEnti& enti = livello->enti;
    std::vector<INT_PTR> vivi;
    vivi.reserve(static_cast<size_t>(enti.GetSize()));
    INT_PTR marca = -1;
    int entrata = 0;
    for (INT_PTR i = 0; i < enti.GetSize(); ++i) {
        if (enti[i]->Cancellato()) continue;
        int valore = 0;
        if (enti[i]->LeggiAttributoIntero(-15, valore) >= 0 && valore > 0) {
            marca = static_cast<INT_PTR>(vivi.size());
            entrata = valore;
        }
        vivi.push_back(i);
    }
    if (marca < 0) return 0;
    const auto n = static_cast<INT_PTR>(vivi.size());
    INT_PTR fine = std::min(n, marca + entrata);
    int uscita = 0;
    if (fine < n && enti[vivi[static_cast<size_t>(fine)]]->LeggiAttributoIntero(-16, uscita) >= 0 && uscita > 0)
        fine = std::min(n, fine + uscita);
    const bool apri = !d.annulla.IsOpen() && d.annulla.New(&d, nullptr);
    CQuadrotto area;
    for (INT_PTR k = marca; k < fine; ++k) {
        CEnte* e = enti[vivi[static_cast<size_t>(k)]];
        if (k == marca) area = e->Estensione();
        else area.Unisci(e->Estensione());
        d.EliminaEnte(e);
    }
    if (apri) d.annulla.Close();
    d.UpdateAllViews(nullptr, 1, area);
    return static_cast<int>(fine - marca);
}

// "Annulla" (33729): the lead-in layer's last group as its own operation does; lead-ins made
// with the lead-in layer flag off lie on their profile's layer (that of the last lead placed, else
// the current one), so that layer is looked at first then, and also when the lead-in layer holds
// nothing to take away.
void AnnullaAttacchiTaglio(CGestoreComandi& g)
{
    CVantrelDoc* d = DocumentoTaglio(g);
    if (!d) return;
    // Leads lie on their profile's layer: the last one placed tells which.
    CLivello* livello = d->TrovaLivello(d->numeroLivelloUltimoAttacco);
    if (!livello) livello = d->livelloCorrente;
    if (!g.LivelloAttacchi && AnnullaAttacchiLivello(*d, livello) > 0) return;
    auto vivi = [d] {
        int n = 0;
        if (d->livelloAttacchi)
            for (INT_PTR i = 0; i < d->livelloAttacchi->enti.GetSize(); ++i)
                n += d->livelloAttacchi->enti[i]->Cancellato() ? 0 : 1;
        return n;
    };
    const int prima = vivi();
    d->AnnullaAttacchi(true);
    if (g.LivelloAttacchi && vivi() == prima) AnnullaAttacchiLivello(*d, livello);
}

// A spline or an ellipse to cut (the ellipse is a block of its pieces): the entity itself, or
// the ellipse a piece picked through it belongs to; none for anything else.
CEnte* CurvaTaglio(CEnte* e)
{
    double asse = 0;
    if (!e || e->Cancellato() || !ContornoTaglio(e)) return nullptr;
    if (e->Tipo() == ENTE_CURVA) return e;
    if (e->Tipo() == ENTE_BLOCCO) return e->LeggiAttributoReale(ATTRIBUTO_ELLISSE_ASSE_X, asse) >= 0 ? e : nullptr;
    return e->proprietario && e->proprietario != e ? CurvaTaglio(e->proprietario) : nullptr;
}

// An ellipse replaced by chords within a tenth of the drawing import's tolerance, taken from its
// axes, turn and end angles: the arcs that draw it on screen may stray from it by more than a cut may.
bool CordeEllisseTaglio(CVantrelDoc& d, CEnte& ellisse)
{
    auto* blocco = dynamic_cast<CBlocco*>(&ellisse);
    double v[5] = {};
    if (!blocco) return false;
    for (int i = 0; i < 5; ++i)
        if (ellisse.LeggiAttributoReale(ATTRIBUTO_ELLISSE_ASSE_X - i, v[i]) < 0 || !std::isfinite(v[i])) return false;
    const double a = std::fabs(v[0]) / 2, b = std::fabs(v[1]) / 2, rho = v[2] * PI_GRECO / 180;
    double tolleranza = std::atof(LeggiProfiloStringa("", "TolleranzaDWGDXF", "0.01"));
    if (!(tolleranza >= 1e-6 && tolleranza <= 1e3)) tolleranza = 0.01;
    // A tenth of it: the kerf's path along the chords strays from the ellipse by more than they do.
    tolleranza /= 10;
    if (!(a > 0) || !(b > 0)) return false;
    // Polar angles on its own axes to the ellipse's parameter; equal ends a whole turn.
    auto parametro = [&](double gradi) {
        const double f = gradi * PI_GRECO / 180;
        return std::atan2(a * std::sin(f), b * std::cos(f));
    };
    const double ampiezzaGradi = std::fabs(v[4] - v[3]);
    const bool intera = ampiezzaGradi < 1e-9 || std::fabs(ampiezzaGradi - 360) < 1e-9;
    const double t1 = intera ? 0 : parametro(v[3]);
    double t2 = intera ? 2 * PI_GRECO : parametro(v[4]);
    while (t2 <= t1) t2 += 2 * PI_GRECO;
    // Chords sized for the sharpest bend, the radius b²/a (or a²/b) at the ends of the longer axis.
    const double curvatura = std::min(a, b) * std::min(a, b) / std::max(a, b);
    const double passo = curvatura > tolleranza ? 2 * std::acos(1 - tolleranza / curvatura) : PI_GRECO / 2;
    const int n = std::clamp(static_cast<int>(std::ceil((t2 - t1) / passo)), 4, 100000);
    const CPuntoXYZ c = blocco->Inserimento();
    const double cr = std::cos(rho), sr = std::sin(rho);
    auto punto = [&](double t) {
        const double x = a * std::cos(t), y = b * std::sin(t);
        return CPuntoXYZ(c.x + x * cr - y * sr, c.y + x * sr + y * cr, 0);
    };
    CPuntoXYZ precedente = punto(t1);
    for (int i = 1; i <= n; ++i) {
        const CPuntoXYZ p = i == n && intera ? punto(t1) : punto(t1 + (t2 - t1) * i / n);
        auto* s = new CSegmento(precedente, p);
        s->numeroLivello = ellisse.numeroLivello;
        s->colore = ellisse.colore;
        s->stile = ellisse.stile;
        s->spessore = ellisse.spessore;
        d.AggiungiEnteNelSuoLivello(s);
        precedente = p;
    }
    d.EliminaEnte(&ellisse);
    return true;
}

// The curve replaced by the segments and arcs that draw it (within the tolerance it was built
// with), in the open undo step: a lead splits a member, and the cut follows segments and arcs.
bool EsplodiCurvaTaglio(CVantrelDoc& d, CEnte* curva)
{
    if (curva->Tipo() == ENTE_CURVA) return d.EsplodiEnte(curva) > 0;
    if (CordeEllisseTaglio(d, *curva)) return true;
    if (!EntiComposti().esplodiBlocco) return false;
    EntiComposti().esplodiBlocco(&d, curva, nullptr);
    return curva->Cancellato();
}

// The curves of the layers a profile sequence reads, as their pieces, in one undo step.
void EsplodiCurveSequenzaTaglio(CVantrelDoc& d)
{
    std::vector<CEnte*> curve;
    for (INT_PTR l = 0; l < d.livelli.GetSize(); ++l) {
        CLivello* livello = d.livelli[l];
        if (!livello->Modificabile(d.livelloCorrente) || livello->numero < 0) continue;
        for (INT_PTR i = 0; i < livello->enti.GetSize(); ++i)
            if (CEnte* e = livello->enti[i]; e->Tipo() & (ENTE_CURVA | ENTE_BLOCCO))
                if (CurvaTaglio(e) == e) curve.push_back(e);
    }
    if (curve.empty()) return;
    const bool apri = !d.annulla.IsOpen() && d.annulla.New(&d, nullptr);
    for (CEnte* c : curve) EsplodiCurvaTaglio(d, c);
    if (apri) d.annulla.Close();
    d.UpdateAllViews(nullptr);
}

// The lead-in values form of 33391-33394; false when cancelled.
bool ValoriAttacco(CGestoreComandi& g, int id)
{
    ImpostazioniAttacchi& a = g.Attacchi;
    double valori[4] = {a.Entrata, a.Uscita, a.Sovra, a.Percentuale};
    UINT etichette[4] = {61693, 61694, 61695, 62915};
    int conta = 4;
    UINT modulo = 369;
    if (id == 33392) {
        valori[3] = std::clamp(a.Angolo4, 0.0, 180.0);
        etichette[3] = 61639;
        modulo = 872;
    } else if (id == 33393) {
        conta = 3;
        modulo = 873;
    } else if (id == 33394) {
        valori[2] = a.Angolo;
        etichette[2] = 61544;
        conta = a.Laccio == 0 ? 3 : 2;
        modulo = a.Laccio == 0 ? 929 : 874;
    }
    CDescrizioneFinestra dialogo;
    if (!dialogo.ChiediConId(IDS_PARAMETRI_ATTACCO, static_cast<DWORD>(id), modulo, etichette, valori, conta))
        return false;
    a.Entrata = valori[0];
    a.Uscita = valori[1];
    if (id == 33394) {
        if (conta == 3) a.Angolo = valori[2];
    } else {
        a.Sovra = valori[2];
        if (id == 33392) a.Angolo4 = std::clamp(valori[3], 0.0, 180.0);
        else if (id == 33391) a.Percentuale = std::clamp(valori[3], 0.0, 100.0);
    }
    if (!g.LivelloAttacchi) {
        const double m = g.DistMin;
        if (std::fabs(a.Entrata) < m) a.Entrata = 4 * m;
        if (std::fabs(a.Uscita) < m) a.Uscita = 4 * m;
        if (id != 33394 && a.Sovra < m) a.Sovra = 2 * m;
    }
    // The sequence and a pick alike read the contours as pieces: a curve or ellipse left whole is not
    // seen by the drawn-over check of the profile picked on its copy, nor by the writer's guard.
    if (id != 33394)
        if (CVantrelDoc* d = DocumentoTaglio(g)) EsplodiCurveSequenzaTaglio(*d);
    return true;
}

// "Rapidi": with a lead-in layer in use, the rapid starts where its last entity ends.
void AvviaRapidiTaglio(CGestoreComandi& g)
{
    g.AggiungiPasso(PASSO_PUNTO).AggiungiPasso(PASSO_PUNTO);
    CVantrelDoc* d = DocumentoTaglio(g);
    if (!d || !d->livelloAttacchi || !g.LivelloAttacchi) return;
    const CArrayEnti& enti = d->livelloAttacchi->enti;
    for (INT_PTR i = enti.GetSize() - 1; i >= 0; --i) {
        CPuntoXYZ fine;
        if (enti[i]->Cancellato() || !enti[i]->PuntoFinale(fine)) continue;
        g.PuntiPasso[g.PassoIniziale] = fine;
        g.IndicePasso = g.PassoIniziale - 1;
        // A step counts as given: the clicks go to this drawing.
        g.Documento = d;
        return;
    }
}

// The rapid added on the lead-in layer; it leads to the cut after the lead-in groups drawn so far.
void EseguiRapidiTaglio(CGestoreComandi& g, CVistaComandi* v)
{
    CVantrelDoc* d = v ? v->GetDocument() : DocumentoTaglio(g);
    if (d && d->CreaRapido(g.PuntiPasso[g.PassoIniziale], g.PuntiPasso[g.PassoIniziale - 1]))
        g.IndiceTaglio = d->AnnullaAttacchi(false) + 1;
    else
        Beep(500, 100);
    g.IndicePasso = g.PassoIniziale;
}

bool ValoriMicrogiunzione(CGestoreComandi& g)
{
    ImpostazioniAttacchi& a = g.Attacchi;
    double valori[3] = {a.Larghezza, a.DisUscita, a.DisAttacco};
    const CString etichette[3] = {TraduciTesto("Larghezza microgiunzione"), TraduciTesto("Distanza di uscita (L1)"),
                                  TraduciTesto("Distanza di attacco (L2)")};
    CDescrizioneFinestra dialogo;
    if (!dialogo.Chiedi(TraduciTesto("Microgiunzioni"), 33937, 983, etichette, valori, 3)) return false;
    a.Larghezza = valori[0];
    a.DisUscita = valori[1];
    a.DisAttacco = valori[2];
    return true;
}

// The pieces of the micro-joint at the free point; false when it does not fit there.
bool PezziMicrogiunzione(CGestoreComandi& g, CVantrelDoc* d, CArrayEnti* anteprima)
{
    const ImpostazioniAttacchi& a = g.Attacchi;
    return d && d->CreaMicrogiunzione(g.PuntiPasso[g.PassoIniziale], g.PuntiPasso[g.PassoIniziale - 1], a.Larghezza,
                                      a.DisUscita, a.DisAttacco, g.DistMin, anteprima);
}

// The drawing's entity of a sequence profile's copy, and whether it runs the other way; none
// when it is gone.
CEnte* OriginaleTaglio(CGestoreComandi& g, CEnte* copia, bool& girare)
{
    girare = false;
    if (!copia || g.IndiceProfilo < 0 || g.IndiceProfilo >= static_cast<int>(g.OriginaliSequenza.size())) return nullptr;
    // A circle has no start to compare: it is the drawing's circle of the same centre and radius,
    // as it is (the lead-in splits it).
    if (copia->Tipo() == ENTE_CERCHIO) {
        const double tolleranza = 10 * g.DistMin + 1e-6;
        for (CEnte* e : g.OriginaliSequenza[static_cast<size_t>(g.IndiceProfilo)])
            if (!e->Cancellato() && e->Tipo() == ENTE_CERCHIO &&
                std::hypot(e->geometria.xc - copia->geometria.xc, e->geometria.yc - copia->geometria.yc) <= tolleranza &&
                std::fabs(std::fabs(e->geometria.raggio) - std::fabs(copia->geometria.raggio)) <= tolleranza)
                return e;
        return nullptr;
    }
    CPuntoXYZ medio;
    if (!copia->PuntoAParametro(0.5, medio)) return nullptr;
    CEnte* migliore = nullptr;
    double distanza = 0;
    for (CEnte* e : g.OriginaliSequenza[static_cast<size_t>(g.IndiceProfilo)]) {
        if (e->Cancellato() || e->Tipo() != copia->Tipo()) continue;
        CPuntoXYZ m;
        if (!e->PuntoAParametro(0.5, m)) continue;
        const double dd = m.DistanzaPiana(medio);
        if (!migliore || dd < distanza) {
            migliore = e;
            distanza = dd;
        }
    }
    if (!migliore || distanza > 10 * g.DistMin + 1e-6) return nullptr;
    // The way each runs at the middle: a whole-turn arc starts where it ends either way round.
    double suo = 0, copiato = 0;
    girare = migliore->Tipo() != ENTE_CERCHIO && migliore->AngoloTangente(0.5, suo) &&
             copia->AngoloTangente(0.5, copiato) && std::cos(suo - copiato) <= 0;
    return migliore;
}

// The drawing's entity of a sequence profile's copy, running the copy's way (replaced by a
// turned clone when it ran the other way); none when it is gone.
CEnte* OriginaleOrientatoTaglio(CGestoreComandi& g, CVantrelDoc* d, CEnte* copia)
{
    bool girare = false;
    CEnte* migliore = OriginaleTaglio(g, copia, girare);
    if (!migliore || !girare) return migliore;
    CEnte* girato = migliore->Clona();
    if (!girato) return nullptr;
    girato->Inverti();
    CArrayEnti lista;
    lista.Add(girato);
    if (d->SostituisciConLista(&lista, migliore, true) != 1) return nullptr;
    for (CEnte*& e : g.OriginaliSequenza[static_cast<size_t>(g.IndiceProfilo)])
        if (e == migliore) e = girato;
    return girato;
}

// The point of the entity nearest to p: where the perpendicular falls off it, its nearer end.
CPuntoXYZ SulContornoTaglio(CEnte* e, const CPuntoXYZ& p)
{
    ElementoGeometrico piede = ElementoPunto(p.x, p.y);
    CPuntoXYZ a, b;
    if (ProiettaPuntoDentroElemento(&piede, e->geometria) == POSIZIONE_NESSUNA && e->PuntoIniziale(a) &&
        e->PuntoFinale(b))
        return a.DistanzaPiana(p) <= b.DistanzaPiana(p) ? CPuntoXYZ(a.x, a.y, 0) : CPuntoXYZ(b.x, b.y, 0);
    return CPuntoXYZ(piede.xc, piede.yc, 0);
}

// Whether a trial lead crosses an entity but at a join (where `giunto` says the point is one);
// with `tocchi`, also whether an end of either lies on the other within the tolerance.
bool AttaccoIncontra(CEnte* attacco, CEnte* e, double tolleranza, const std::function<bool(double, double)>& giunto,
                     bool tocchi)
{
    // Two crossings at most: asked from either end of the lead (no sweep passes half a turn) the
    // one that is not the join comes out.
    CPuntoXYZ estremi[3];
    if (!attacco->PuntoIniziale(estremi[0]) || !attacco->PuntoFinale(estremi[1]) ||
        !attacco->PuntoAParametro(0.5, estremi[2]))
        return true;
    for (const CPuntoXYZ& r : estremi) {
        double x = r.x, y = r.y;
        if (x == 0 && y == 0) x = 1e-9; // (0, 0) would ask for no reference point
        if (IntersecaElementi(&x, &y, attacco->geometria, e->geometria, 1, TOLLERANZA_GEOMETRICA) !=
                INTERSEZIONE_NESSUNA &&
            !giunto(x, y))
            return true;
    }
    if (!tocchi) return false;
    auto vicino = [&](CEnte* a, const CPuntoXYZ& p) {
        ElementoGeometrico piede = ElementoPunto(p.x, p.y);
        if (!ProiettaPuntoDentroElemento(&piede, a->geometria)) return false;
        return std::hypot(piede.xc - p.x, piede.yc - p.y) <= tolleranza && !giunto(p.x, p.y);
    };
    CPuntoXYZ a, b;
    if (vicino(e, estremi[0]) || vicino(e, estremi[1])) return true;
    return e->PuntoIniziale(a) && e->PuntoFinale(b) && (vicino(attacco, a) || vicino(attacco, b));
}

// Whether the trial's leads lie in the scrap: they cross and touch no contour of the drawing but
// where they join the cut, and where they start and end is scrap (inside an even number of
// contours) when the contour has a scrap side at the point.
bool AttacchiNelloScartoTaglio(CIndiceContorni& contorni, const CArrayEnti& attacchi, const CPuntoXYZ giunti[2],
                               const CPuntoXYZ& inizio, const CPuntoXYZ& fine, bool latoScarto, double tolleranza)
{
    if (attacchi.GetSize() == 0) return true;
    CQuadrotto area = attacchi[0]->Estensione();
    for (INT_PTR i = 1; i < attacchi.GetSize(); ++i) area.Unisci(attacchi[i]->Estensione());
    auto giunto = [&](double x, double y) {
        return std::hypot(x - giunti[0].x, y - giunti[0].y) <= tolleranza ||
               std::hypot(x - giunti[1].x, y - giunti[1].y) <= tolleranza;
    };
    bool fuori = false;
    contorni.PerOgniVicino(area, tolleranza, [&](CEnte* e) {
        if (fuori || !e->Estensione().Interseca(area, tolleranza)) return;
        for (INT_PTR k = 0; k < attacchi.GetSize() && !fuori; ++k)
            fuori = AttaccoIncontra(attacchi[k], e, tolleranza, giunto, false);
    });
    if (fuori) return false;
    if (!latoScarto) return true;
    // A lead of length 0 starts (or ends) on the cut: nothing of it lies off the contour.
    for (const CPuntoXYZ& p : {inizio, fine})
        if (!giunto(p.x, p.y) && contorni.Attraversamenti(p) % 2 != 0) return false;
    return true;
}

// Whether the trial's leads keep clear of the leads already placed: two profiles' leads that
// meet would be chained as one cut.
bool AttacchiLontaniDaiPosati(CIndiceContorni& posati, const CArrayEnti& attacchi, double tolleranza)
{
    if (attacchi.GetSize() == 0) return true;
    CQuadrotto area = attacchi[0]->Estensione();
    for (INT_PTR i = 1; i < attacchi.GetSize(); ++i) area.Unisci(attacchi[i]->Estensione());
    bool incontra = false;
    const auto nessunGiunto = [](double, double) { return false; };
    posati.PerOgniVicino(area, tolleranza, [&](CEnte* e) {
        if (incontra || !e->Estensione().Interseca(area, tolleranza)) return;
        for (INT_PTR k = 0; k < attacchi.GetSize() && !incontra; ++k)
            incontra = AttaccoIncontra(attacchi[k], e, tolleranza, nessunGiunto, true);
    });
    return !incontra;
}

} // namespace

int PosaAttaccoNelloScarto(CIndiceContorni& contorni, CEnte* primo, CEnte* secondo, CPuntoXYZ punto, int id,
                           const ValoriAttaccoTaglio& a, int lato, double distanzaMinima,
                           const std::function<std::vector<CEnte*>()>& profilo, CPuntoXYZ* fineUscita)
{
    CVantrelDoc& d = contorni.Documento();
    CEnte* ente = secondo ? secondo : primo;
    CPuntoXYZ inizio, fine;
    {
        CArrayEnti prova;
        CPuntoXYZ giunti[2] = {punto, punto};
        const bool fatta = d.CreaAttacco(primo, secondo, punto, id, a.entrata, a.percentuale, a.uscita, a.sovra,
                                         a.torce, a.maschera, a.passoX, a.passoY, secondo && !a.giunto, lato, false,
                                         &inizio, &fine, &prova, giunti);
        // The side the contour has at the point: a scrap side, or none along an open contour.
        const bool dentro =
            fatta &&
            AttacchiNelloScartoTaglio(contorni, prova, giunti, inizio, fine,
                                      LatoScartoTaglio(contorni, ente, punto, std::max(0.01, 10 * distanzaMinima)) != 0,
                                      std::max(0.001, 10 * distanzaMinima));
        const bool libero = !fatta || !dentro || !a.posati ||
                            AttacchiLontaniDaiPosati(*a.posati, prova, std::max(0.001, 10 * distanzaMinima));
        // The trial's pieces are the caller's to free, whether the trial was made or not.
        for (INT_PTR i = 0; i < prova.GetSize(); ++i) delete prova[i];
        if (!fatta) return 0;
        if (!dentro || !libero) {
            for (CEnte* e : profilo())
                if (!e->Cancellato()) e->Evidenzia(true);
            d.UpdateAllViews(nullptr);
            const int esito = dentro ? ATTACCO_SU_ALTRO : ATTACCO_FUORI_SCARTO;
            if (a.zitto) return esito;
            CString testo;
            testo.Format(TraduciTesto("L'attacco del profilo evidenziato (punto X %s Y %s) non sta nello sfrido: "
                                      "con L1 %s e L2 %s attraverserebbe il pezzo o uscirebbe dal foro. Il profilo "
                                      "resta senza attacco; ridurre L1 e L2 e riprovare.")
                             .GetString(),
                         FormattaNumero(punto.x, true).GetString(), FormattaNumero(punto.y, true).GetString(),
                         FormattaNumero(a.entrata, true).GetString(), FormattaNumero(a.uscita, true).GetString());
            if (esito == ATTACCO_SU_ALTRO)
                testo.Format(TraduciTesto("L'attacco del profilo evidenziato (punto X %s Y %s) toccherebbe l'attacco "
                                          "di un altro profilo: i due tagli si confonderebbero. Il profilo resta "
                                          "senza attacco; spostare il punto d'attacco o ridurre L1 e L2 e riprovare.")
                                 .GetString(),
                             FormattaNumero(punto.x, true).GetString(), FormattaNumero(punto.y, true).GetString());
            AfxMessageBox(testo, MB_OK | MB_ICONEXCLAMATION);
            return esito;
        }
    }
    if (a.prepara && !a.prepara(primo, secondo)) return 0;
    if (!d.CreaAttacco(primo, secondo, punto, id, a.entrata, a.percentuale, a.uscita, a.sovra, a.torce, a.maschera,
                       a.passoX, a.passoY, secondo && !a.giunto, lato, a.evidenzia, &inizio, &fine))
        return 0;
    if (fineUscita) *fineUscita = fine;
    return ATTACCO_POSATO;
}

std::vector<CEnte*> MembriProfiloTaglio(CVantrelDoc& d, CEnte* ente, const CPuntoXYZ& punto, double distanzaMinima)
{
    // Contours alone: a lead the chain took along would be turned round with the members, and the
    // profile led before would keep a lead-in with no lead-out.
    CIndiceCatena contorni(d, distanzaMinima);
    contorni.ammesso = [](CEnte*, CEnte* a) { return ContornoTaglio(a); };
    CProfilo catena;
    std::vector<CEnte*> membri;
    if (d.CostruisciProfilo(ente, &punto, nullptr, catena, distanzaMinima, -1, false, false, 0, false, true))
        for (INT_PTR i = 0; i < catena.GetSize(); ++i) membri.push_back(catena.GetAt(i));
    if (membri.empty()) membri.push_back(ente);
    return membri;
}

std::vector<CEnte*> ProfiloDoppioTaglio(CIndiceContorni& contorni, const std::vector<CEnte*>& membri,
                                        double distanzaMinima)
{
    const double tolleranza = std::max(0.001, 10 * distanzaMinima);
    // The lead-in layer's copies of cuts already led are no drawing of their own.
    auto proprio = [&membri](const CEnte* e) {
        return e->numeroLivello < 0 || std::find(membri.begin(), membri.end(), e) != membri.end();
    };
    std::vector<CEnte*> altri;
    for (CEnte* m : membri)
        for (const double t : {0.25, 0.5, 0.75}) {
            CPuntoXYZ p;
            CEnte* sotto = nullptr;
            if (m->Cancellato() || !m->PuntoAParametro(t, p) || contorni.Distanza(p, tolleranza, proprio, &sotto) >= tolleranza ||
                !sotto)
                return {};
            if (std::find(altri.begin(), altri.end(), sotto) == altri.end()) altri.push_back(sotto);
        }
    return altri;
}

namespace {

// What one profile sequence keeps between End presses: the drawing's contours and the leads
// placed, indexed once (each press takes in what the last one added), the notices already
// shown, the open profiles offered, and the refusals to say when the sequence ends.
struct SequenzaTaglio
{
    explicit SequenzaTaglio(CVantrelDoc& d) : documento(d) {}
    CVantrelDoc& documento;
    std::unique_ptr<CIndiceContorni> contorni, attacchi;
    // The undo history as the last press left it: any other change makes the indexes again.
    int passoAnnulla = -2, passi = -1;
    std::map<UINT, int> avvisi;
    struct Aperto
    {
        CQuadrotto ingombro;
        CPuntoXYZ inizio, fine;
        std::vector<CEnte*> membri;
    };
    std::vector<Aperto> aperti;
    int fuoriScarto = 0, suAltri = 0, dentroAperti = 0, doppi = 0;
    CPuntoXYZ primoRifiuto, primoDoppio, sottoDoppio;
    const Aperto* apertoRifiuto = nullptr;

    void Indici()
    {
        if (contorni && passoAnnulla == documento.annulla.IndiceAnnulla() && passi == documento.annulla.NumeroPassi())
            return;
        contorni = std::make_unique<CIndiceContorni>(documento, ContornoTaglio);
        attacchi = std::make_unique<CIndiceContorni>(documento, AttaccoTaglio);
    }
    void Lascia()
    {
        passoAnnulla = documento.annulla.IndiceAnnulla();
        passi = documento.annulla.NumeroPassi();
    }
};

// Where an entity starts (a circle at its angle 0), to name its profile.
CPuntoXYZ InizioTaglio(CEnte* e)
{
    CPuntoXYZ p;
    if (!e->PuntoIniziale(p)) e->PuntoAParametro(0, p);
    return p;
}

// A profile lying on others: all highlighted, none led.
void EvidenziaDoppioTaglio(CVantrelDoc& d, const std::vector<CEnte*>& membri, const std::vector<CEnte*>& sotto)
{
    for (const std::vector<CEnte*>* enti : {&membri, &sotto})
        for (CEnte* e : *enti)
            if (!e->Cancellato()) e->Evidenzia(true);
    d.UpdateAllViews(nullptr);
}

// What is said of quanti profiles lying on others, the first at suo over the one at altro.
void DiciDoppiTaglio(int quanti, const CPuntoXYZ& suo, const CPuntoXYZ& altro)
{
    const CString xs = FormattaNumero(suo.x, true), ys = FormattaNumero(suo.y, true),
                  xa = FormattaNumero(altro.x, true), ya = FormattaNumero(altro.y, true);
    CString testo;
    if (quanti == 1)
        testo.Format(TraduciTesto("Il profilo evidenziato (X %s Y %s) giace su un altro profilo disegnato sopra di "
                                  "esso (X %s Y %s): non si sa da che parte sia lo sfrido e il contorno sarebbe "
                                  "tagliato due volte. I due profili restano senza attacco; togliere i doppi con "
                                  "\"Corregge le discontinuit{a}...\" e riprovare.")
                         .GetString(),
                     xs.GetString(), ys.GetString(), xa.GetString(), ya.GetString());
    else
        testo.Format(TraduciTesto("%i profili evidenziati restano senza attacco: ognuno giace su un altro profilo "
                                  "disegnato sopra di esso (il primo X %s Y %s, su quello di X %s Y %s), non si sa "
                                  "da che parte sia lo sfrido e il contorno sarebbe tagliato due volte. Togliere i "
                                  "doppi con \"Corregge le discontinuit{a}...\" e riprovare.")
                         .GetString(),
                     quanti, xs.GetString(), ys.GetString(), xa.GetString(), ya.GetString());
    AfxMessageBox(testo, MB_OK | MB_ICONEXCLAMATION);
}

SequenzaTaglio& StatoSequenzaTaglio(CGestoreComandi& g, CVantrelDoc& d)
{
    auto* stato = static_cast<SequenzaTaglio*>(g.DatiSequenza.get());
    if (stato && &stato->documento == &d) return *stato;
    auto nuovo = std::make_shared<SequenzaTaglio>(d);
    for (size_t i = 0; i < g.ProfiliSequenza.size() && i < g.OriginaliSequenza.size(); ++i) {
        CProfilo* p = g.ProfiliSequenza[i];
        if (p->Chiuso || p->GetSize() == 0) continue;
        SequenzaTaglio::Aperto a;
        a.ingombro = p->Ingombro;
        p->GetAt(0)->PuntoIniziale(a.inizio);
        p->GetAt(p->GetSize() - 1)->PuntoFinale(a.fine);
        a.membri = g.OriginaliSequenza[i];
        nuovo->aperti.push_back(std::move(a));
    }
    g.DatiSequenza = nuovo;
    return *nuovo;
}

// The sequence's refusals, one box per cause with its count, once the sequence is over.
void DiciRifiutiSequenza(CGestoreComandi& g)
{
    auto* stato = static_cast<SequenzaTaglio*>(g.DatiSequenza.get());
    if (!stato) return;
    const ImpostazioniAttacchi& a = g.Attacchi;
    const CString l1 = FormattaNumero(a.Entrata, true), l2 = FormattaNumero(a.Uscita, true);
    CString testo;
    if (stato->dentroAperti > 0 && stato->apertoRifiuto) {
        const SequenzaTaglio::Aperto& ap = *stato->apertoRifiuto;
        for (CEnte* e : ap.membri)
            if (!e->Cancellato()) e->Evidenzia(true);
        stato->documento.UpdateAllViews(nullptr);
        testo.Format(TraduciTesto("%i profili evidenziati restano senza attacco: il contorno che li racchiude {e} "
                                  "aperto (i suoi estremi X %s Y %s e X %s Y %s non si toccano) e non si sa da che "
                                  "parte sia lo sfrido. Chiudere il contorno (Verifica > \"Continuit{a}\" trova le "
                                  "interruzioni) e riprovare.")
                         .GetString(),
                     stato->dentroAperti, FormattaNumero(ap.inizio.x, true).GetString(),
                     FormattaNumero(ap.inizio.y, true).GetString(), FormattaNumero(ap.fine.x, true).GetString(),
                     FormattaNumero(ap.fine.y, true).GetString());
        AfxMessageBox(testo, MB_OK | MB_ICONEXCLAMATION);
    }
    if (stato->fuoriScarto == 1) {
        testo.Format(TraduciTesto("L'attacco del profilo evidenziato (punto X %s Y %s) non sta nello sfrido: "
                                  "con L1 %s e L2 %s attraverserebbe il pezzo o uscirebbe dal foro. Il profilo "
                                  "resta senza attacco; ridurre L1 e L2 e riprovare.")
                         .GetString(),
                     FormattaNumero(stato->primoRifiuto.x, true).GetString(),
                     FormattaNumero(stato->primoRifiuto.y, true).GetString(), l1.GetString(), l2.GetString());
        AfxMessageBox(testo, MB_OK | MB_ICONEXCLAMATION);
    } else if (stato->fuoriScarto > 1) {
        testo.Format(TraduciTesto("%i profili evidenziati restano senza attacco: con L1 %s e L2 %s i loro attacchi "
                                  "non stanno nello sfrido (attraverserebbero il pezzo o uscirebbero dal foro). "
                                  "Ridurre L1 e L2 e riprovare.")
                         .GetString(),
                     stato->fuoriScarto, l1.GetString(), l2.GetString());
        AfxMessageBox(testo, MB_OK | MB_ICONEXCLAMATION);
    }
    if (stato->suAltri > 0) {
        testo.Format(TraduciTesto("%i profili evidenziati restano senza attacco: i loro attacchi toccherebbero "
                                  "quelli di altri profili e i tagli si confonderebbero. Spostare il punto "
                                  "d'attacco con le frecce o ridurre L1 e L2 e riprovare.")
                         .GetString(),
                     stato->suAltri);
        AfxMessageBox(testo, MB_OK | MB_ICONEXCLAMATION);
    }
    if (stato->doppi > 0) DiciDoppiTaglio(stato->doppi, stato->primoDoppio, stato->sottoDoppio);
    stato->fuoriScarto = stato->suAltri = stato->dentroAperti = stato->doppi = 0;
    stato->apertoRifiuto = nullptr;
}

// The members whose middle the lead-in and lead-out are tried at when the first place does not
// take them: every member, or on a profile of many (a traced contour) 64 of them. An arc lead
// leaves tangent to its member, so on a traced contour, whose noisy steps turn a tenth of a
// millimetre apart, the 64 are those whose neighbours keep out of the lead's round (radius `raggio`
// on the side `lato`): spread evenly, most of them point the arc into the part.
std::vector<size_t> MembriDaProvare(const std::vector<CEnte*>& membri, double raggio, int lato)
{
    const size_t n = membri.size(), passo = std::max<size_t>(1, n / 64);
    std::vector<size_t> ordine;
    for (size_t i = 0; i < n; i += passo) ordine.push_back(i);
    if (passo == 1 || !(raggio > 0) || lato == 0) return ordine;
    std::vector<CPuntoXYZ> vertici(n);
    for (size_t i = 0; i < n; ++i)
        if (!membri[i]->PuntoIniziale(vertici[i])) return ordine;
    std::vector<std::pair<double, size_t>> entrate;
    for (size_t i = 0; i < n; ++i) {
        CPuntoXYZ p;
        double t = 0;
        if (!membri[i]->PuntoAParametro(0.5, p) || !membri[i]->AngoloTangente(0.5, t)) continue;
        const double a = t + lato * PI_GRECO / 2;
        const CPuntoXYZ centro(p.x + raggio * std::cos(a), p.y + raggio * std::sin(a), 0);
        double peggiore = -raggio;
        for (const CPuntoXYZ& v : vertici)
            if (v.DistanzaPiana(p) < 2 * raggio) peggiore = std::max(peggiore, raggio - v.DistanzaPiana(centro));
        entrate.emplace_back(peggiore, i);
    }
    const size_t quanti = std::min<size_t>(64, entrate.size());
    std::partial_sort(entrate.begin(), entrate.begin() + static_cast<std::ptrdiff_t>(quanti), entrate.end());
    ordine.clear();
    for (size_t k = 0; k < quanti; ++k) ordine.push_back(entrate[k].second);
    return ordine;
}

// The radius of the round a lead-in command's leads leave their member on; 0 for a straight lead.
double RaggioAttaccoTaglio(const ImpostazioniAttacchi& a, int id)
{
    if (id == 33391) return std::fabs((100 - a.Percentuale) / 100 * a.Entrata);
    if (id == 33392) return std::fabs(a.Entrata / 2);
    return 0;
}

// The lead-in and lead-out of the command at the point of the entity (or on the corner where the
// previous one ends), with the engine's values; the end of the lead-out starts the next rapid.
int PosaAttaccoTaglio(CGestoreComandi& g, CIndiceContorni& contorni, int id, CEnte* ente, CEnte* precedente,
                      CPuntoXYZ punto, int lato, const std::function<std::vector<CEnte*>()>& profilo,
                      CIndiceContorni* posati = nullptr, bool zitto = false,
                      std::function<bool(CEnte*&, CEnte*&)> prepara = nullptr, bool giunto = false)
{
    const ImpostazioniAttacchi& a = g.Attacchi;
    ValoriAttaccoTaglio valori{a.Entrata, a.Percentuale, a.Uscita, a.Sovra, a.Multi, g.TesteAbilitate, a.PassoX,
                               a.PassoY};
    valori.posati = posati;
    valori.zitto = zitto;
    valori.prepara = std::move(prepara);
    valori.giunto = giunto;
    CPuntoXYZ fine;
    const int esito = PosaAttaccoNelloScarto(contorni, precedente ? precedente : ente, precedente ? ente : nullptr,
                                             punto, id, valori, lato, g.DistMin, profilo, &fine);
    if (esito == ATTACCO_POSATO) g.PuntoPartenza = fine;
    return esito;
}

// The member, the point and the corner flag of the sequence's current position.
bool PosizioneSequenzaTaglio(CGestoreComandi& g, CProfilo*& profilo, int& membro, CPuntoXYZ& punto, bool& spigolo)
{
    if (!g.SequenzaProfili || g.ProfiliSequenza.empty() || g.IndiceProfilo < 0 ||
        g.IndiceProfilo >= static_cast<int>(g.ProfiliSequenza.size()))
        return false;
    profilo = g.ProfiliSequenza[static_cast<size_t>(g.IndiceProfilo)];
    const int n = static_cast<int>(profilo->GetSize());
    if (n == 0 || g.DivisioniAttacco <= 0) return false;
    membro = std::clamp(g.ElementoAttacco, 0, n - 1);
    int posizione = std::clamp(g.PosizioneAttacco, 0, g.DivisioniAttacco);
    spigolo = posizione == 0 || posizione == g.DivisioniAttacco;
    if (posizione == g.DivisioniAttacco) {
        membro = (membro + 1) % n;
        posizione = 0;
    }
    return profilo->GetAt(membro)->PuntoAParametro(static_cast<double>(posizione) / g.DivisioniAttacco, punto);
}

// The key action with the sequence: the lead-in at the current position, then the next profile.
// Without one (the command started from the menu) the key builds it first, as Ctrl does.
void TastoAttaccoTaglio(CGestoreComandi& g, CVistaComandi* v, int id)
{
    CVantrelDoc* d = v ? v->GetDocument() : DocumentoTaglio(g);
    if (!d) return;
    if (!g.SequenzaProfili) {
        g.DisegnaAnteprima(nullptr, true, true);
        if (!g.Documento) g.Documento = d;
        g.SequenzaProfili = true;
        EsplodiCurveSequenzaTaglio(*d);
        g.CostruisciSequenzaProfili(nullptr);
        if (g.ProfiliSequenza.empty()) {
            g.SequenzaProfili = false;
            Beep(500, 100);
            return;
        }
    }
    CProfilo* profilo = nullptr;
    int membro = 0;
    CPuntoXYZ punto;
    bool spigolo = false;
    if (!PosizioneSequenzaTaglio(g, profilo, membro, punto, spigolo)) return;
    SequenzaTaglio& stato = StatoSequenzaTaglio(g, *d);
    // The circle-split notice once in a sequence.
    CAttenzione::Gruppo avvisi(stato.avvisi);
    g.DisegnaAnteprima(nullptr, true, true);
    stato.Indici();
    const bool apri = !d->annulla.IsOpen() && d->annulla.New(d, nullptr);
    const int n = static_cast<int>(profilo->GetSize());
    auto membri = [&g] { return g.OriginaliSequenza[static_cast<size_t>(g.IndiceProfilo)]; };
    // The lead at a member's point (on the corner where the previous member ends when spigolo).
    // The trial runs on detached turned clones of members drawn the other way; they are turned
    // in the drawing only when the lead fits, so a try that fails leaves the drawing as it was.
    auto posa = [&](int m, const CPuntoXYZ& p, bool angolo) {
        g.AttaccoSuSpigolo = angolo;
        std::unique_ptr<CEnte> girati[2];
        auto originale = [&](int k, int i) -> CEnte* {
            bool girare = false;
            CEnte* e = OriginaleTaglio(g, profilo->GetAt(k), girare);
            if (!e || !girare) return e;
            girati[i].reset(e->Clona());
            if (girati[i]) girati[i]->Inverti();
            return girati[i].get();
        };
        CEnte* ente = originale(m, 0);
        if (!ente) return 0;
        // A corner needs the member ending there: the previous one, round a closed profile.
        const int prima = angolo && (m > 0 || profilo->Chiuso) && n > 1 ? (m + n - 1) % n : -1;
        CEnte* precedente = prima >= 0 ? originale(prima, 1) : nullptr;
        // The engine's side runs against the profile's copy; a drawing's circle keeps its own
        // way, and the construction reads a circle's side against the counter-clockwise way.
        int lato = g.LatoAttacco;
        if (ente->Tipo() == ENTE_CERCHIO && profilo->GetAt(m)->geometria.raggio < 0) lato = -lato;
        auto prepara = [&](CEnte*& primo, CEnte*& secondo) {
            CEnte* e = OriginaleOrientatoTaglio(g, d, profilo->GetAt(m));
            CEnte* pr = precedente ? OriginaleOrientatoTaglio(g, d, profilo->GetAt(prima)) : nullptr;
            if (!e || (precedente && !pr)) return false;
            primo = pr ? pr : e;
            secondo = pr ? e : nullptr;
            return true;
        };
        return PosaAttaccoTaglio(g, *stato.contorni, id, ente, precedente, p, lato, membri, stato.attacchi.get(), true,
                                 prepara);
    };
    const std::vector<CEnte*> sotto = ProfiloDoppioTaglio(*stato.contorni, membri(), g.DistMin);
    int esito = !sotto.empty() ? ATTACCO_DOPPIO : posa(membro, punto, spigolo);
    // Leads that do not fit where offered (meeting another profile's, or out of the scrap of a
    // narrow hole or near a corner): the middle and quarters of the members are tried in turn, so
    // that an island in a hole is led in beside the hole's lead and a slot from its round end. A
    // traced contour's many members are chosen (MembriDaProvare). The form's lengths stay: a lead shorter than the
    // torch's radius would leave the machine's compensation no room to start.
    const bool riprova = esito == ATTACCO_SU_ALTRO || esito == ATTACCO_FUORI_SCARTO;
    const std::vector<size_t> daProvare =
        riprova ? MembriDaProvare(std::vector<CEnte*>(profilo->GetData(), profilo->GetData() + n),
                                  RaggioAttaccoTaglio(g.Attacchi, id), g.LatoAttacco)
                : std::vector<size_t>();
    for (size_t k = 0; k < daProvare.size() && (esito == ATTACCO_SU_ALTRO || esito == ATTACCO_FUORI_SCARTO); ++k)
        for (int quarto : {2, 1, 3}) {
            const int m = static_cast<int>(daProvare[k]);
            CPuntoXYZ altro;
            if ((m == membro && !spigolo && quarto * g.DivisioniAttacco == 4 * g.PosizioneAttacco) ||
                !profilo->GetAt(m)->PuntoAParametro(quarto / 4.0, altro))
                continue;
            if (posa(m, altro, false) == ATTACCO_POSATO) {
                esito = ATTACCO_POSATO;
                break;
            }
        }
    if (riprova && esito == ATTACCO_POSATO)
        for (CEnte* e : membri())
            if (!e->Cancellato()) e->Evidenzia(false);
    g.AttaccoSuSpigolo = spigolo;
    if (apri) d->annulla.Close();
    stato.Lascia();
    if (esito == 0) {
        Beep(500, 100);
        g.DisegnaAnteprima(v, true, true);
        return;
    }
    if (esito != ATTACCO_POSATO) {
        // A closed profile inside an open one: the open one hides which side is scrap.
        // (Or the open one itself.)
        const SequenzaTaglio::Aperto* aperto = nullptr;
        for (const SequenzaTaglio::Aperto& ap : stato.aperti)
            if (ap.ingombro.ContieneQuadrotto(profilo->Ingombro, -1e-6)) aperto = &ap;
        if (esito == ATTACCO_DOPPIO) {
            EvidenziaDoppioTaglio(*d, membri(), sotto);
            if (++stato.doppi == 1) {
                stato.primoDoppio = InizioTaglio(membri().front());
                stato.sottoDoppio = InizioTaglio(sotto.front());
            }
        } else if (aperto) {
            ++stato.dentroAperti;
            stato.apertoRifiuto = aperto;
        } else if (esito == ATTACCO_SU_ALTRO) {
            ++stato.suAltri;
        } else if (++stato.fuoriScarto == 1) {
            stato.primoRifiuto = punto;
        }
    }
    // The profile is done (led in, or its leads did not fit and that is said at the end): out
    // of the sequence, the one now at its place becomes current.
    const size_t i = static_cast<size_t>(g.IndiceProfilo);
    for (INT_PTR j = 0; j < profilo->GetSize(); ++j) delete profilo->GetAt(j);
    delete profilo;
    g.ProfiliSequenza.erase(g.ProfiliSequenza.begin() + static_cast<std::ptrdiff_t>(i));
    g.OriginaliSequenza.erase(g.OriginaliSequenza.begin() + static_cast<std::ptrdiff_t>(i));
    if (g.ProfiliSequenza.empty()) DiciRifiutiSequenza(g);
    if (g.ProfiloSuccessivo(0)) g.DisegnaAnteprima(v, true, true);
    else DiciRifiutiSequenza(g);
}

// Where the point is the join of two members of the chained profile, the end of one and the start
// of the next: those two, in the profile's way; false (nothing given) inside a member or at an
// open end.
bool GiuntoTaglio(const std::vector<CEnte*>& membri, CEnte* ente, const CPuntoXYZ& punto, CEnte*& primo,
                  CEnte*& secondo)
{
    const size_t n = membri.size();
    const size_t k = static_cast<size_t>(std::find(membri.begin(), membri.end(), ente) - membri.begin());
    if (n < 2 || k == n) return false;
    auto su = [&punto](CEnte* e, bool fine) {
        CPuntoXYZ p;
        return (fine ? e->PuntoFinale(p) : e->PuntoIniziale(p)) && p.DistanzaPiana(punto) <= TOLLERANZA_GEOMETRICA;
    };
    CEnte* dopo = membri[(k + 1) % n];
    CEnte* prima = membri[(k + n - 1) % n];
    if (su(ente, true) && su(dopo, false)) {
        primo = ente;
        secondo = dopo;
        return true;
    }
    if (su(ente, false) && su(prima, true)) {
        primo = prima;
        secondo = ente;
        return true;
    }
    return false;
}

// A pick without the sequence: the lead-in where the entity was picked, on the engine's side.
void EseguiAttaccoTaglio(CGestoreComandi& g, CVistaComandi* v, int id)
{
    CVantrelDoc* d = v ? v->GetDocument() : DocumentoTaglio(g);
    CEnte* ente = g.EntiPasso[g.PassoIniziale];
    g.IndicePasso = g.PassoIniziale;
    if (!d || !ente) return;
    const CPuntoXYZ clic = g.PuntiPasso[g.PassoIniziale];
    auto piedeSu = [&](CEnte* e) { return SulContornoTaglio(e, clic); };
    auto contorni = std::make_unique<CIndiceContorni>(*d, ContornoTaglio);
    // A marking stroke, a rapid or a lead crossing a contour is never led into: the pick takes
    // the nearest contour within the pick's reach instead. Nor is a contour beyond that reach when
    // another lies nearer: the pick counts an entity only where the click's perpendicular falls on
    // it, so a click just outside the join of two pieces (an ellipse's chords at its axis, a traced
    // contour's steps) found whatever lay beyond, however far, and led it in.
    const CQuadrotto visibile = v ? v->RettangoloVisibile() : CQuadrotto();
    const double pelo = std::max(g.DistMin, 1e-6);
    const double raggiunge =
        std::max(v ? std::min(std::fabs(visibile.Larghezza()), std::fabs(visibile.Altezza())) / 50 : 0.0, pelo);
    const double lontano = piedeSu(ente).DistanzaPiana(clic);
    const bool contornoScelto = ContornoTaglio(ente);
    if (!contornoScelto ||
        (lontano > raggiunge && (ente->Tipo() & (ENTE_SEGMENTO | ENTE_ARCO | ENTE_CERCHIO)) && !CurvaTaglio(ente))) {
        const double portata = contornoScelto ? lontano : std::max(lontano, raggiunge) + pelo;
        CEnte* contorno = contornoScelto ? ente : nullptr;
        // The picked contour stays unless another lies nearer by more than a hair.
        double migliore = contornoScelto ? lontano - pelo : portata;
        contorni->PerOgniVicino(CQuadrotto(clic.x, clic.y, clic.x, clic.y), portata, [&](CEnte* e) {
            if (!(e->Tipo() & (ENTE_SEGMENTO | ENTE_ARCO | ENTE_CERCHIO))) return;
            const double distanza = piedeSu(e).DistanzaPiana(clic);
            if (distanza <= migliore) migliore = distanza, contorno = e;
        });
        if (!contorno) {
            Beep(500, 100);
            return;
        }
        ente = contorno;
    }
    // A picked spline or ellipse is led as its pieces: the one under the click.
    if (CEnte* curva = CurvaTaglio(ente)) {
        const double portata = std::max(1.0, curva->Estensione().LatoMaggiore());
        const bool apri = !d->annulla.IsOpen() && d->annulla.New(d, nullptr);
        const bool esplosa = EsplodiCurvaTaglio(*d, curva);
        if (apri) d->annulla.Close();
        CEnte* pezzo = nullptr;
        // The pieces are contours of their own now.
        if (esplosa) contorni = std::make_unique<CIndiceContorni>(*d, ContornoTaglio);
        if (!esplosa || (contorni->Distanza(clic, portata, nullptr, &pezzo), !pezzo)) {
            Beep(500, 100);
            return;
        }
        ente = pezzo;
    }
    CPuntoXYZ punto = piedeSu(ente);
    // A click on the join of two members: at the end of the picked member alone nothing would be
    // split, that member led in and out and all the cut. Where they meet smoothly (an ellipse's
    // chords at its axes, a spline's or a trace's pieces) the lead goes on that join, as at a point
    // inside a member; at a corner a lead there would stand on one side's line into the other's
    // part: it goes to the middle of the picked member.
    CEnte* primaDelGiunto = nullptr;
    CEnte* dopoIlGiunto = ente;
    // A contour drawn over another is led in neither. (The chaining may turn the members round:
    // the scrap side is read after it.)
    {
        const std::vector<CEnte*> membri = MembriProfiloTaglio(*d, ente, punto, g.DistMin);
        if (const std::vector<CEnte*> sotto = ProfiloDoppioTaglio(*contorni, membri, g.DistMin); !sotto.empty()) {
            EvidenziaDoppioTaglio(*d, membri, sotto);
            DiciDoppiTaglio(1, InizioTaglio(membri.front()), InizioTaglio(sotto.front()));
            return;
        }
        CPuntoXYZ a, b;
        if ((ente->Tipo() & (ENTE_SEGMENTO | ENTE_ARCO)) && ente->PuntoIniziale(a) && ente->PuntoFinale(b) &&
            std::min(a.DistanzaPiana(punto), b.DistanzaPiana(punto)) <= TOLLERANZA_GEOMETRICA) {
            double uscente = 0, entrante = 0;
            const bool liscio = GiuntoTaglio(membri, ente, punto, primaDelGiunto, dopoIlGiunto) &&
                                primaDelGiunto->AngoloTangente(1, entrante) && dopoIlGiunto->AngoloTangente(0, uscente) &&
                                std::fabs(std::remainder(uscente - entrante, 2 * PI_GRECO)) <= PI_GRECO / 4;
            if (!liscio) {
                primaDelGiunto = nullptr;
                dopoIlGiunto = ente;
                ente->PuntoAParametro(0.5, punto);
            }
        }
    }
    // The picked contour's scrap side, whatever way it was drawn; the engine's side on an open one.
    int lato = LatoScartoTaglio(*contorni, ente, punto, std::max(0.01, 10 * g.DistMin));
    lato = lato != 0 ? LatoCostruzioneTaglio(ente, lato) : (g.LatoAttacco == 0 ? 1 : g.LatoAttacco);
    // The picked profile, highlighted when its leads do not fit. Chained once, before any lead is
    // placed: chaining turns the entities it takes, and a lead placed would be chained and turned
    // round with the members, leaving its lead-in without a lead-out.
    std::optional<std::vector<CEnte*>> catena;
    auto profilo = [&] {
        if (!catena) catena = MembriProfiloTaglio(*d, ente, punto, g.DistMin);
        return *catena;
    };
    CIndiceContorni posati(*d, AttaccoTaglio);
    // A lead that does not fit the scrap at the pick (near a corner, in a narrow slot) is tried at
    // the middle and quarters of the profile's members before the refusal is said.
    int esito = PosaAttaccoTaglio(g, *contorni, id, dopoIlGiunto, primaDelGiunto, punto, lato, profilo, &posati, true,
                                  nullptr, true);
    const bool riprovato = esito == ATTACCO_FUORI_SCARTO || esito == ATTACCO_SU_ALTRO;
    std::vector<CEnte*> membri;
    if (riprovato) membri = profilo();
    const std::vector<size_t> daProvare =
        riprovato ? MembriDaProvare(membri, RaggioAttaccoTaglio(g.Attacchi, id), lato) : std::vector<size_t>();
    for (size_t k = 0; k < daProvare.size() && (esito == ATTACCO_FUORI_SCARTO || esito == ATTACCO_SU_ALTRO); ++k)
        for (int quarto : {2, 1, 3}) {
            CEnte* m = membri[daProvare[k]];
            CPuntoXYZ q;
            if (!m->PuntoAParametro(quarto / 4.0, q)) continue;
            const int scarto = LatoScartoTaglio(*contorni, m, q, std::max(0.01, 10 * g.DistMin));
            if (scarto == 0) continue;
            if (PosaAttaccoTaglio(g, *contorni, id, m, nullptr, q, LatoCostruzioneTaglio(m, scarto), profilo, &posati,
                                  true) == ATTACCO_POSATO) {
                esito = ATTACCO_POSATO;
                break;
            }
        }
    if (riprovato && esito == ATTACCO_POSATO)
        for (CEnte* e : profilo())
            if (!e->Cancellato()) e->Evidenzia(false);
    if (esito == ATTACCO_FUORI_SCARTO || esito == ATTACCO_SU_ALTRO)
        esito = PosaAttaccoTaglio(g, *contorni, id, dopoIlGiunto, primaDelGiunto, punto, lato, profilo, &posati, false,
                                  nullptr, true);
    if (esito == 0) Beep(500, 100);
}

// A script's lead-in as the lead-in commands place it: on the scrap side of the contour (the
// script's own side along an open one), refused when it does not fit there.
bool PosaAttaccoFiguraTaglio(CVantrelDoc& d, CEnte* ente, const CPuntoXYZ& punto, int id, double entrata,
                             double percentuale, double uscita, double sovra, bool evidenzia)
{
    constexpr double distanzaMinima = 0.001;
    CIndiceContorni contorni(d, ContornoTaglio);
    const int scarto = LatoScartoTaglio(contorni, ente, punto, 0.01);
    const int lato = scarto != 0 ? LatoCostruzioneTaglio(ente, scarto) : 1;
    ValoriAttaccoTaglio valori{entrata, percentuale, uscita, sovra};
    valori.evidenzia = evidenzia;
    CIndiceContorni posati(d, AttaccoTaglio);
    valori.posati = &posati;
    return PosaAttaccoNelloScarto(contorni, ente, nullptr, punto, id, valori, lato, distanzaMinima,
                                  [&] { return MembriProfiloTaglio(d, ente, punto, distanzaMinima); },
                                  nullptr) < ATTACCO_FUORI_SCARTO;
}

} // namespace

void RegistraTaglio()
{
    CFiguraParametrica::PosaAttacco() = PosaAttaccoFiguraTaglio;
    CVantrelDoc::profiliProgramma = ProfiliDelProgramma;

    ComportamentoComando c;
    c.avvia = [](CGestoreComandi& g) { RapidiTaglio(g, false); };
    c.immediato = true;
    RegistraComando(33397, c);

    c = ComportamentoComando();
    c.avvia = [](CGestoreComandi& g) { RapidiTaglio(g, true); };
    c.immediato = true;
    RegistraComando(33398, c);

    c = ComportamentoComando();
    c.avvia = [](CGestoreComandi& g) {
        CVantrelDoc* d = DocumentoTaglio(g);
        if (!d) return;
        {
            CRapidiAutomatici rapidi;
            rapidi.ScriviCLF(d, g.DistMin, 1, 0);
        }
        d->ImpostaModificaSistema(false);
    };
    c.immediato = true;
    RegistraComando(33399, c);

    c = ComportamentoComando();
    c.avvia = AnnullaAttacchiTaglio;
    c.immediato = true;
    RegistraComando(33729, c);

    // "Multicannelli": the grooves and their pitches; the frame shows that many lead-in buttons.
    c = ComportamentoComando();
    c.avvia = [](CGestoreComandi& g) {
        ImpostazioniAttacchi& a = g.Attacchi;
        double valori[3] = {static_cast<double>(a.Multi), a.PassoX, a.PassoY};
        const CString etichette[3] = {TraduciTesto("Numero"), TraduciTesto("Passo (X)"), TraduciTesto("Passo (Y)")};
        CDescrizioneFinestra dialogo;
        if (!dialogo.Chiedi(TraduciTesto("Multicannelli"), 33731, 875, etichette, valori, 3)) return;
        a.Multi = std::clamp(Arrotonda(valori[0]), 0, 6);
        a.PassoX = valori[1];
        a.PassoY = valori[2];
        if (CorniceComandi().aggiornaPulsantiAttacchi) CorniceComandi().aggiornaPulsantiAttacchi();
    };
    c.immediato = true;
    RegistraComando(33731, c);

    // "Annulla tutti i tagli" does nothing in this program.
    c = ComportamentoComando();
    c.avvia = [](CGestoreComandi&) {};
    c.immediato = true;
    RegistraComando(33730, c);

    // "Rapidi": a rapid move between two points, added on the lead-in layer; the command repeats.
    c = ComportamentoComando();
    c.avvia = AvviaRapidiTaglio;
    c.anteprima = [](CGestoreComandi& g, CVistaComandi* v, int i, bool disegna) {
        if (i == g.PassoIniziale - 1 && disegna) v->DisegnaLineaXor(g.PuntiPasso[g.PassoIniziale], g.PuntiPasso[i], 0);
    };
    c.esegui = EseguiRapidiTaglio;
    RegistraComando(33401, c);

    // "Microgiunzione": the cut picked on the lead-in layer, then where its gap goes.
    c = ComportamentoComando();
    c.chiediValori = ValoriMicrogiunzione;
    c.avvia = [](CGestoreComandi& g) { g.AggiungiPasso(PASSO_ENTE | 0x6).AggiungiPasso(PASSO_PUNTO_LIBERO); };
    c.passoDato = [](CGestoreComandi& g, CVistaComandi* v) {
        CVantrelDoc* d = v ? v->GetDocument() : DocumentoTaglio(g);
        CProfilo taglio;
        if (d && d->CercaAttaccoVicino(g.PuntiPasso[g.PassoIniziale], taglio) && taglio.GetSize() > 0) return;
        Beep(500, 100);
        g.IndicePasso = g.PassoIniziale;
    };
    c.anteprima = [](CGestoreComandi& g, CVistaComandi* v, int i, bool disegna) {
        if (i != g.PassoIniziale - 1 || !disegna || !v) return;
        CArrayEnti pezzi;
        if (!PezziMicrogiunzione(g, v->GetDocument(), &pezzi)) return;
        v->EvidenziaEnte(pezzi[1], 0);
        v->EvidenziaEnte(pezzi[2], 0);
        // The other grooves' torches make the same gap at their pitch (those switched on).
        const ImpostazioniAttacchi& a = g.Attacchi;
        for (int t = 1; t < a.Multi && t < 31; ++t) {
            if (!((g.TesteAbilitate >> t) & 1)) continue;
            const Trasformazione sposta = TraslazioneTrasformazione(0, 0, t * a.PassoX, t * a.PassoY);
            for (int k = 1; k <= 2; ++k) {
                std::unique_ptr<CEnte> copia(pezzi[k]->Clona());
                if (!copia || !copia->Trasforma(sposta)) continue;
                v->EvidenziaEnte(copia.get(), 0);
            }
        }
        for (INT_PTR k = 0; k < pezzi.GetSize(); ++k) delete pezzi[k];
    };
    c.esegui = [](CGestoreComandi& g, CVistaComandi* v) {
        if (!PezziMicrogiunzione(g, v ? v->GetDocument() : DocumentoTaglio(g), nullptr)) Beep(500, 100);
        g.IndicePasso = g.PassoIniziale;
    };
    RegistraComando(33937, c);

    // The lead-in values: after OK the command is current without steps of its own (the view's
    // lead-in placement and the profile sequence take the clicks); 33394 only stores them.
    c = ComportamentoComando();
    c.chiediValori = [](CGestoreComandi& g) { return ValoriAttacco(g, 33394); };
    c.avvia = [](CGestoreComandi&) {};
    RegistraComando(33394, c);
    // 33391-33393 then place lead-ins: a pick on a segment, arc, circle or curve; with the profile
    // sequence (Ctrl) the key End places one at the position the arrows chose, Tab changes profile.
    for (int id : {33391, 33392, 33393}) {
        c = ComportamentoComando();
        c.chiediValori = [id](CGestoreComandi& g) { return ValoriAttacco(g, id); };
        c.avvia = [](CGestoreComandi& g) { g.AggiungiPasso(PASSO_ENTE | 0xE | ENTE_CURVA); };
        c.esegui = [id](CGestoreComandi& g, CVistaComandi* v) { EseguiAttaccoTaglio(g, v, id); };
        c.tasto = [id](CGestoreComandi& g, CVistaComandi* v) { TastoAttaccoTaglio(g, v, id); };
        c.anteprima = [](CGestoreComandi& g, CVistaComandi* v, int, bool disegna) {
            CProfilo* profilo = nullptr;
            int membro = 0;
            CPuntoXYZ punto;
            bool spigolo = false;
            if (!disegna || !v || !PosizioneSequenzaTaglio(g, profilo, membro, punto, spigolo)) return;
            v->EvidenziaEnte(profilo->GetAt(membro), 0);
            double direzione = 0;
            if (!profilo->GetAt(membro)->AngoloTangenteInPunto(punto.x, punto.y, direzione)) return;
            const double n = direzione + (g.LatoAttacco < 0 ? -1 : 1) * M_PI / 2;
            const double l = g.Attacchi.Entrata > 0 ? g.Attacchi.Entrata : 1;
            v->DisegnaFrecciaXor(CPuntoXYZ(punto.x + l * std::cos(n), punto.y + l * std::sin(n), punto.z), punto);
        };
        RegistraComando(id, c);
    }
}
