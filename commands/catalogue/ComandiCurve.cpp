// The curve creation commands: curves through clicked points, conics, curves along a profile or
// through the drawing's points, the kind of the selected curves and the tolerance of a curve.
#include <memory>
#include <vector>

#include "commands/catalogue/Catalogo.h"
#include "commands/catalogue/Comuni.h"
#include "commands/catalogue/ServiziCatalogo.h"
#include "document/CLivello.h"
#include "entities/CCurva.h"
#include "integration/ServiziSistema.h"
#include "integration/Traduzione.h"
#include "platform/core/Hooks.h"
#include "profiles/CProfilo.h"
#include "ui/DescrizioneValore.h"

namespace catalogo {

namespace {

// Registers the commands that create curves or change their kind and tolerance. Clicked points are
// collected step by step and become a CCurva in ChiudiCurva, while conics, profiles and point
// entities are handed to services reached through S(), which are skipped when not set. The spline
// kind, tolerance and number of points are kept in the command manager, so a value set by one
// command holds for the next. Handlers that can run outside a normal step open a journal step of
// their own and close it only if they opened it.
constexpr int ID_CURVA = 32970, ID_CURVA_CHIUSA = 32971, ID_CONICA = 32972, ID_CURVA_PROFILO = 32973,
              ID_CURVA_PUNTI = 32974, ID_CURVA_PUNTI_PROFILO = 32975, ID_TOLLERANZA_CURVA = 32988,
              ID_PUNTI_SEZIONE = 33739;
constexpr UINT IDS_ERRORE = 61618, IDS_PUNTI_SELEZIONATI = 62783, IDS_NUMERO_PUNTI = 62782, IDS_CURVA = 62851;
// The cursor counts too: with 49 points given the preview has 50 and changes from a curve to
// straight lines.
constexpr int MAX_PUNTI_ANTEPRIMA = 50;
constexpr int PICK_LATI = PASSO_ENTE | ENTE_SEGMENTO | ENTE_ARCO;

// The points given, from the last to the first, as the curve takes them.
std::vector<CPuntoXYZ> PuntiDati(CGestoreComandi& g, int dati)
{
    std::vector<CPuntoXYZ> punti;
    for (int n = dati - 1; n >= 0; --n) punti.push_back(P(g, n));
    return punti;
}

void ChiudiCurva(CGestoreComandi& g, CVistaComandi* v)
{
    const int dati = g.PassiDati();
    CVantrelDoc* d = v ? v->GetDocument() : g.Documento;
    // The key and mouse handlers call this at moments of their own. Under two points there is no
    // curve to make, and the command simply goes on.
    if ((g.Comando != ID_CURVA && g.Comando != ID_CURVA_CHIUSA) || !d || dati < 2) return;
    const bool passo = !d->annulla.IsOpen() && d->annulla.New(d, nullptr);
    g.DisegnaAnteprima(nullptr, true, true);
    ImpostaCursoreAttesa(true);
    // The points are copied out before Ripeti prepares the command for the next curve.
    const std::vector<CPuntoXYZ> punti = PuntiDati(g, dati);
    auto* curva = new CCurva(punti.data(), dati, g.TipoSpline, g.Comando == ID_CURVA_CHIUSA, g.ToleranzaSpline,
                             g.AlfaMin, g.NumDivisioni, true);
    // A refused add frees the curve.
    if (d->AggiungiEnte(curva)) d->UpdateAllViews(nullptr, -1, curva);
    Ripeti(g);
    if (passo && d->annulla.IsOpen()) d->annulla.Close();
    ImpostaCursoreAttesa(false);
}

void AnteprimaCurva(CGestoreComandi& g, CVistaComandi* v, int i, bool disegna)
{
    const int dati = Dati(g, i);
    if (!disegna || dati < 1) return;
    for (int n = 0; n < dati; ++n) v->DisegnaCroce(P(g, n));
    std::vector<CPuntoXYZ> punti = PuntiDati(g, dati);
    // The list runs from the newest point to the oldest, so the cursor goes in front: after P0 and
    // P1 the order is cursor, P1, P0.
    punti.insert(punti.begin(), g.PuntiPasso[i]);
    const int conta = static_cast<int>(punti.size());
    if (conta >= MAX_PUNTI_ANTEPRIMA) {
        for (int n = 1; n < conta; ++n) v->DisegnaLineaXor(punti[n - 1], punti[n], 0);
        return;
    }
    // The tolerance follows the zoom, one unit of the view's scale: at scale 20 it is 1 / 20 =
    // 0.05. A scale of 0 or less falls back to 0.01 and avoids the division.
    const double scala = v->ScalaVista().Scala();
    // The preview uses a fixed kind and few divisions in place of the command's own settings, so
    // its shape can differ from the final curve.
    CCurva curva(punti.data(), conta, 0, g.Comando == ID_CURVA_CHIUSA, scala > 0 ? 1 / scala : 0.01, g.AlfaMin, 3, true);
    MostraProvvisorio(v, curva);
}

// The profile from the first pick (to the second one when given) as copies in the chain's
// direction; the drawing's entities keep theirs.
bool ProfiloPerCurva(CGestoreComandi& g, CProfilo& copie)
{
    CVantrelDoc* d = g.Documento;
    // Two steps mean that the user picked both ends of the chain; with one step the chain is
    // followed from the first entity alone.
    const bool manuale = g.PassoIniziale == 1;
    const int livello = g.SoloLivelloCorrente && d->livelloCorrente ? d->livelloCorrente->numero : -1;
    CProfilo catena;
    MantieniVersi versi(d);
    const bool fatto = d->CostruisciProfilo(E(g, 0), manuale ? &P(g, 0) : nullptr, manuale ? E(g, 1) : nullptr,
                                            catena, g.DistMin, livello, g.FiltroColore != 0, false, 0, false,
                                            manuale) &&
                       catena.GetSize() > 0;
    // The copies are taken while versi is still alive, so they keep the direction of the chain.
    // The caller owns them and frees them with EliminaEnti.
    if (fatto) catena.CopiaIn(copie);
    // catena refers to the drawing's own entities, so it is emptied without deleting them.
    catena.RemoveAll();
    return fatto && copie.GetSize() > 0;
}

// The centres of the selected point entities, or with a pick the picked one first and then every
// point entity of the drawing.
std::vector<CPuntoXYZ> CentriPunti(CVantrelDoc* d, CEnte* primo)
{
    std::vector<CPuntoXYZ> punti;
    CPuntoXYZ c;
    if (primo && primo->Centro(c)) punti.push_back(c);
    for (INT_PTR i = 0; i < d->livelli.GetSize(); ++i) {
        CLivello* l = d->livelli[i];
        if (l->numero < 0 || l->Sospeso()) continue;
        for (INT_PTR j = 0; j < l->enti.GetSize(); ++j) {
            CEnte* e = l->enti[j];
            // Without a picked point the highlight stands for the selection; with one, highlighted
            // or not makes no difference.
            if (e->Cancellato() || e->Tipo() != ENTE_PUNTO || (!primo && !e->Evidenziato())) continue;
            if (e->Centro(c)) punti.push_back(c);
        }
    }
    return punti;
}

void CurvaPerPunti(CGestoreComandi& g, CVantrelDoc* d, std::vector<CPuntoXYZ>& punti, bool sezione)
{
    // The section service takes the points alone; the limits DMin and DMax and the spline settings
    // matter only to the other branch.
    if (sezione) {
        if (S().elaboraPuntiSezione) S().elaboraPuntiSezione(d, punti);
    } else if (S().curvaDaPunti) {
        S().curvaDaPunti(d, punti, g.DMin, g.DMax, g.TipoSpline, g.ToleranzaSpline);
    }
}

// The question on the selected points: Yes builds from them in a step of their own.
void DaPuntiSelezionati(CGestoreComandi& g, bool sezione)
{
    // The question may come before the command has its document, so that of the view is used
    // instead.
    CVantrelDoc* d = g.Documento ? g.Documento : (g.Vista ? g.Vista->GetDocument() : nullptr);
    if (!d || !d->EnteSelezionato(true, ENTE_PUNTO, true, -1) ||
        MessaggioDaId(IDS_PUNTI_SELEZIONATI, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // The step is opened here because this runs from chiediValori, before any pick of the command.
    const bool passo = !d->annulla.IsOpen() && d->annulla.New(d, nullptr);
    std::vector<CPuntoXYZ> punti = CentriPunti(d, nullptr);
    CurvaPerPunti(g, d, punti, sezione);
    if (passo && d->annulla.IsOpen()) d->annulla.Close();
}

// The tolerance asked again after "Errore!" while it is 0 or less; false on Cancel.
bool ChiediTolleranzaCurva(CGestoreComandi& g, double& tolleranza)
{
    for (;;) {
        CDescrizioneValore dialogo;
        // Each round starts again from the caller's value, which is written only when the new one
        // is above 0. After -1 the dialog therefore shows the old tolerance again, and Cancel
        // leaves it as it was.
        double valore = tolleranza;
        if (!dialogo.ChiediRealeConId(IDS_TOLLERANZA, static_cast<DWORD>(ID_TOLLERANZA_CURVA), &valore, 128)) return false;
        if (valore > 0) {
            tolleranza = valore;
            return true;
        }
        MessaggioDaId(IDS_ERRORE, MB_ICONSTOP);
    }
}

} // namespace

void RegistraComandiCurve()
{
    ComportamentoComando c;
    c.avvia = [](CGestoreComandi& g) {
        // The number of points is open, so the most steps possible are added and ChiudiCurva ends
        // the curve earlier.
        for (int i = 0; i < MAX_PASSI; ++i) g.AggiungiPasso(PASSO_PUNTO);
    };
    c.anteprima = AnteprimaCurva;
    c.rilascio = [](CGestoreComandi& g, CVistaComandi* v, CPuntoXYZ, bool, bool rilascio) {
        if (!rilascio) ChiudiCurva(g, v);
    };
    c.tasto = ChiudiCurva;
    c.esegui = [](CGestoreComandi& g, CVistaComandi*) { Ripeti(g); };
    RegistraComando(ID_CURVA, c);
    RegistraComando(ID_CURVA_CHIUSA, c);

    c = ConPassi({PASSO_PUNTO, PASSO_PUNTO, PASSO_PUNTO, PASSO_PUNTO});
    c.esegui = [](CGestoreComandi& g, CVistaComandi*) {
        Ripeti(g);
        // The four points are copied in the order they were given, since the service takes them as
        // one array.
        const CPuntoXYZ quattro[4] = {P(g, 0), P(g, 1), P(g, 2), P(g, 3)};
        if (S().conica) S().conica(g.Documento, quattro, g.TipoSpline, 0, g.ToleranzaSpline, g.NumDivisioni);
    };
    c.anteprima = [](CGestoreComandi& g, CVistaComandi* v, int i, bool disegna) {
        const int dati = Dati(g, i);
        const CPuntoXYZ q = g.PuntiPasso[i];
        if (!disegna) return;
        // While the third point is being placed, lines run to it from the first two. Once it is
        // given they stay fixed on it and the conic follows the fourth.
        if (dati == 2) {
            v->DisegnaLineaXor(P(g, 0), q, 0);
            v->DisegnaLineaXor(P(g, 1), q, 0);
        } else if (dati == 3) {
            v->DisegnaLineaXor(P(g, 2), P(g, 0), 0);
            v->DisegnaLineaXor(P(g, 2), P(g, 1), 0);
            const double scala = v->ScalaVista().Scala();
            ParametriConica p;
            p.A = P(g, 0);
            p.B = P(g, 1);
            p.W = P(g, 2);
            p.V = q;
            // Twice the step used by AnteprimaCurva: at scale 20 it is 2 / 20 = 0.1, again with
            // 0.01 when the scale is not positive.
            p.tolleranza = scala > 0 ? 2 / scala : 0.01;
            p.tolleranzaAngolare = 1.0;
            p.campioni = 10;
            p.tipoCurva = 3;
            CCurva conica(p);
            MostraProvvisorio(v, conica);
        }
    };
    RegistraComando(ID_CONICA, c);

    for (int id : {ID_CURVA_PROFILO, ID_CURVA_PUNTI_PROFILO}) {
        c = ComportamentoComando();
        // This test governs chiediValori alone; the handlers below are set for both commands.
        if (id == ID_CURVA_PUNTI_PROFILO)
            c.chiediValori = [](CGestoreComandi& g) {
                CDescrizioneValore dialogo;
                // The dialog works on a copy, so Cancel leaves g.PuntiSpline unchanged.
                int punti = g.PuntiSpline;
                if (!dialogo.ChiediInteroConId(IDS_NUMERO_PUNTI, static_cast<DWORD>(g.Comando), &punti, IDS_CURVA))
                    return false;
                g.PuntiSpline = punti;
                return true;
            };
        c.avvia = [](CGestoreComandi& g) {
            // The number of steps chosen here is what ProfiloPerCurva later reads as automatic or
            // manual. The manual picks also reach into blocks.
            if (g.SplineAutomatica) g.AggiungiPasso(PICK_LATI);
            else g.AggiungiPasso(PICK_LATI | PASSO_IN_BLOCCHI).AggiungiPasso(PICK_LATI | PASSO_IN_BLOCCHI);
        };
        c.esegui = [id](CGestoreComandi& g, CVistaComandi*) {
            CProfilo profilo;
            // After a failure profilo is empty, so this path has nothing to free.
            if (!ProfiloPerCurva(g, profilo)) {
                // The last pick asked again, silently.
                g.IndicePasso = 0;
                return;
            }
            // -1 tells the service that no number of points was asked for; the other command
            // passes the one from its dialog.
            if (S().curvaDaProfilo)
                S().curvaDaProfilo(g.Documento, profilo, g.TipoSpline, g.ToleranzaSpline,
                                   id == ID_CURVA_PROFILO ? -1 : g.PuntiSpline, 1);
            profilo.EliminaEnti();
            Ripeti(g);
        };
        // The first pick shown with the direction the chain takes, on a copy.
        c.evidenzia = [](CGestoreComandi& g, CVistaComandi* v) {
            // Shown only between the two manual picks, when the first is given and step 0 is
            // pending.
            if (g.PassoIniziale != 1 || g.IndicePasso != 0 || !E(g, 0)) return;
            std::unique_ptr<CEnte> copia(E(g, 0)->Clona());
            CPuntoXYZ a, b;
            if (!copia || !copia->PuntoIniziale(a) || !copia->PuntoFinale(b)) return;
            // The end nearer the click becomes the end of the copy. For a start at (0, 0), an end
            // at (10, 0) and a click at (3, 0), 3 < 7 and the copy is turned to run towards (0,
            // 0).
            if (a.DistanzaPiana(P(g, 0)) < b.DistanzaPiana(P(g, 0))) copia->Inverti();
            v->EvidenziaEnte(copia.get(), 2);
        };
        RegistraComando(id, c);
    }

    for (int id : {ID_CURVA_PUNTI, ID_PUNTI_SEZIONE}) {
        c = ConPassi({PASSO_ENTE | ENTE_PUNTO});
        const bool sezione = id == ID_PUNTI_SEZIONE;
        c.chiediValori = [sezione](CGestoreComandi& g) {
            if (!sezione) {
                const UINT etichette[] = {62858, 62859};
                // The labels and the fields are matched by position, and the count passed below
                // has to equal the length of both arrays.
                double* campi[] = {&g.DMin, &g.DMax};
                if (!ChiediForm(g, ID_CURVA, 718, etichette, campi, 2)) return false;
            }
            // Asked after the form, because the curve built from the selected points already uses
            // the new DMin and DMax. Whatever the answer, the command goes on to its own pick.
            DaPuntiSelezionati(g, sezione);
            return true;
        };
        c.esegui = [sezione](CGestoreComandi& g, CVistaComandi*) {
            Ripeti(g);
            std::vector<CPuntoXYZ> punti = CentriPunti(g.Documento, E(g, 0));
            CurvaPerPunti(g, g.Documento, punti, sezione);
        };
        RegistraComando(id, c);
    }

    // The kinds: on the selected curves, in one step, leaving the running command.
    for (int id = 32984; id <= 32987; ++id) {
        c = ComportamentoComando();
        // The kind is the distance from the first number, 0 to 3: command 32986 sets kind 2. The
        // numbers must stay consecutive.
        const int tipo = id - 32984;
        c.chiediValori = [tipo](CGestoreComandi& g) {
            CVantrelDoc* d = g.Vista ? g.Vista->GetDocument() : g.Documento;
            if (!d || d->contaSelezionati <= 0) {
                // With nothing selected the kind becomes the setting for the curves created next.
                // With a selection that setting is left alone.
                g.TipoSpline = tipo;
                return false;
            }
            // The curves are collected first, so that changing them cannot upset the walk through
            // the selection.
            std::vector<CCurva*> curve;
            for (CEnte* e = d->EnteSelezionato(true, ENTE_CURVA, true, -1); e;
                 e = d->EnteSelezionato(false, ENTE_CURVA, true, -1))
                if (auto* k = dynamic_cast<CCurva*>(e)) curve.push_back(k);
            const bool passo = !d->annulla.IsOpen() && d->annulla.New(d, nullptr);
            for (CCurva* k : curve) {
                int proprio = 0;
                double tolleranza = 0;
                bool chiusa = false;
                k->LeggiParametri(proprio, tolleranza, chiusa);
                // Curves already of this kind are skipped; the others keep their own tolerance and
                // stay open or closed as they were.
                if (proprio != tipo) d->TolleranzaCurva(k, tipo, chiusa, tolleranza);
            }
            if (passo && d->annulla.IsOpen()) d->annulla.Close();
            return false;
        };
        RegistraComando(id, c);
    }

    c = ConPassi({PASSO_ENTE | PASSO_IN_BLOCCHI | ENTE_CURVA});
    c.chiediValori = [](CGestoreComandi& g) {
        // g.Comando is still the running command at this moment. The test relies on the curve
        // commands having consecutive numbers, 32970 to 32975.
        if (g.Comando < ID_CURVA || g.Comando > ID_CURVA_PUNTI_PROFILO) return true;
        // A curve command running keeps its points: only the tolerance changes.
        ChiediTolleranzaCurva(g, g.ToleranzaSpline);
        return false;
    };
    c.esegui = [](CGestoreComandi& g, CVistaComandi*) {
        Ripeti(g);
        auto* k = dynamic_cast<CCurva*>(E(g, 0));
        if (!k) return;
        int tipo = 0;
        bool chiusa = false;
        // The curve's own tolerance goes straight into the shared setting and is what the dialog
        // proposes. After Cancel the setting keeps that value, while the curve is not changed.
        k->LeggiParametri(tipo, g.ToleranzaSpline, chiusa);
        double tolleranza = g.ToleranzaSpline;
        if (!ChiediTolleranzaCurva(g, tolleranza)) return;
        g.ToleranzaSpline = tolleranza;
        g.Documento->TolleranzaCurva(k, tipo, chiusa, tolleranza);
    };
    RegistraComando(ID_TOLLERANZA_CURVA, c);
}

} // namespace catalogo
