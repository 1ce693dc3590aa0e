/*
 * Asks whether the corner between two consecutive entities should be rounded, and previews the
 * result in the drawing view. Esegui computes the corner first and opens the dialog only when an
 * earlier "yes to all" doesn't already settle the answer. Every change of radius, typed or made
 * with the + and - signs, goes through RaggioCambiato, which hides the preview, recomputes it and
 * shows it again. The same drawing calls show and remove the preview, so it must be hidden before
 * the arc or the view's scale changes. Every answer leaves through Chiudi, which stops the timers
 * and saves the settings.
 */
#include "construction/DialogoRaccordo.h"

#include <cmath>

#include "entities/CCerchio.h"
#include "geometry/CScala.h"
#include "geometry/FormatoNumeri.h"
#include "geometry/IntersecaElementi.h"
#include "geometry/ProfiloApplicazione.h"
#include "geometry/RegoleNumeriche.h"
#include "geometry/ValutaEspressione.h"
#include "integration/Traduzione.h"
#include "platform/registry/ProfiloApplicazione.h"
#include "platform/resources/ModelloInCodice.h"
#include "ui/finestre/PosizioneFinestra.h"

namespace {

const char* const kSezioneRaccordo = "MakeUpWindow";
constexpr double kPiGrecoRaccordo = 3.14159265358979323846;
constexpr double kTolleranzaRaccordo = 0.0002;
// The first timer shows the preview once after opening; the other two repeat the + and - steps
// while the mouse button is held.
constexpr UINT_PTR kTimerAnteprimaRaccordo = 1, kTimerSuRaccordo = 2, kTimerGiuRaccordo = 3;

ModelloDialogo ModelloRaccordo()
{
    ModelloDialogo m = CreaModelloDialogo(IDD_RACCORDO, "", 200, 92, WS_POPUP | WS_BORDER | DS_MODALFRAME);
    AggiungiVisibile(m, "Static", "Raggio Raccordo", IDC_RACCORDO_TITOLO, 7, 7, 186, 10, 0);
    AggiungiVisibile(m, "Edit", "", IDC_RACCORDO_RAGGIO, 7, 20, 70, 12, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL);
    // The + and - signs are static texts without SS_NOTIFY, so a mouse press on them reaches the
    // dialog itself, where WindowProc finds the sign by its position.
    AggiungiVisibile(m, "Static", "+", IDC_RACCORDO_SU, 80, 20, 12, 6, SS_CENTER);
    AggiungiVisibile(m, "Static", "-", IDC_RACCORDO_GIU, 80, 26, 12, 6, SS_CENTER);
    AggiungiVisibile(m, "Edit", "", IDC_RACCORDO_ECO, 95, 20, 70, 12, WS_BORDER | ES_READONLY);
    AggiungiVisibile(m, "Button", "+", IDC_RACCORDO_ZOOM_PIU, 168, 20, 12, 12, WS_TABSTOP | BS_PUSHBUTTON);
    AggiungiVisibile(m, "Button", "-", IDC_RACCORDO_ZOOM_MENO, 181, 20, 12, 12, WS_TABSTOP | BS_PUSHBUTTON);
    AggiungiVisibile(m, "Button", "Interrompi su errore", IDC_RACCORDO_STOP, 7, 40, 150, 10,
                     WS_TABSTOP | BS_AUTOCHECKBOX);
    AggiungiVisibile(m, "Button", "Si", IDOK, 7, 70, 42, 14, WS_TABSTOP | BS_DEFPUSHBUTTON);
    AggiungiVisibile(m, "Button", "Si, tutti", IDC_RACCORDO_SI_TUTTI, 53, 70, 42, 14, WS_TABSTOP | BS_PUSHBUTTON);
    AggiungiVisibile(m, "Button", "No", IDC_RACCORDO_NO, 99, 70, 42, 14, WS_TABSTOP | BS_PUSHBUTTON);
    AggiungiVisibile(m, "Button", "Fine", IDCANCEL, 145, 70, 48, 14, WS_TABSTOP | BS_PUSHBUTTON);
    return m;
}

double AngoloNormaleRaccordo(double a)
{
    // fmod keeps the sign of its first argument, hence the added turn: -π/2 becomes 3π/2. The
    // result lies in [0, 2π).
    a = std::fmod(a, 2 * kPiGrecoRaccordo);
    return a < 0 ? a + 2 * kPiGrecoRaccordo : a;
}

// Counter-clockwise turn from a to b, in [0, 2π).
double GiroRaccordo(double a, double b) { return AngoloNormaleRaccordo(b - a); }

bool FinaleRaccordo(CEnte* e, CPuntoXYZ& p) { return e && e->PuntoFinale(p); }

// The string of the table, or its Italian text when the table lacks it.
CString StringaRaccordo(UINT id, const char* testo)
{
    CString s = TraduciStringa(id);
    return s.IsEmpty() ? TraduciTesto(testo) : s;
}

} // namespace

CDialogoRaccordo::CDialogoRaccordo(CWnd* pParent) : CDialogoBase(IDD_RACCORDO, pParent)
{
    InitModalIndirect(ModelloRaccordo(), pParent);
}

// Ends in one of three states: tangenza set, with the point where the entities touch;
// raccordoValido set, with the fillet in arco; or neither, when no solution is found. Both flags
// are cleared first, so an early exit leaves nothing of the previous corner.
void CDialogoRaccordo::CalcolaAnteprima()
{
    raccordoValido = 0;
    tangenza = 0;
    CPuntoXYZ angolo;
    if (!ente1 || !ente2 || !raggio || !FinaleRaccordo(ente1, angolo)) {
        AggiornaPulsanti();
        return;
    }
    const GeometriaEnte& g1 = ente1->geometria;
    const GeometriaEnte& g2 = ente2->geometria;
    if (g1.tipo == ELEMENTO_ARCO || g2.tipo == ELEMENTO_ARCO) {
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        // The intersection is asked in both orders. Only when the two answers agree within the
        // tolerance, and the point is not the corner itself, are the entities taken to touch
        // elsewhere.
        const bool uno = IntersecaElementi(&x1, &y1, g1, g2, 0, kTolleranzaRaccordo) != 0;
        const bool due = IntersecaElementi(&x2, &y2, g2, g1, 0, kTolleranzaRaccordo) != 0;
        if (uno && due && std::hypot(x1 - x2, y1 - y2) <= kTolleranzaRaccordo &&
            std::hypot(x1 - angolo.x, y1 - angolo.y) > kTolleranzaRaccordo) {
            tangenza = 1;
            puntoTangenza[0] = x1;
            puntoTangenza[1] = y1;
            // Compares the arc's present sweep with the one it would have if it ended, or for the
            // second entity began, at the touching point; a change of π or more is refused. A
            // first arc from 0 to π/2 may be moved to 1.7 rad, a change of 0.13, but not to 6.2, a
            // change of 4.63. A negative radius swaps the end that stays fixed. The angle found is
            // also left in a.
            auto fuoriArco = [&](const ElementoGeometrico& g, bool primo, double& a) {
                a = AngoloNormaleRaccordo(std::atan2(y1 - g.yc, x1 - g.xc));
                const double arcoGiro = GiroRaccordo(g.angolo1, g.angolo2);
                double giro;
                if (primo) giro = g.raggio < 0 ? GiroRaccordo(a, g.angolo2) : GiroRaccordo(g.angolo1, a);
                else giro = g.raggio < 0 ? GiroRaccordo(g.angolo1, a) : GiroRaccordo(a, g.angolo2);
                return std::fabs(giro - arcoGiro) >= kPiGrecoRaccordo;
            };
            if (g1.tipo == ELEMENTO_ARCO && fuoriArco(g1, true, angolo1)) tangenza = 0;
            if (g2.tipo == ELEMENTO_ARCO && fuoriArco(g2, false, angolo2)) tangenza = 0;
        }
    }
    if (!tangenza) {
        double t1 = 0, t2 = 0;
        if (ente1->AngoloTangente(1, t1) && ente2->AngoloTangente(0, t2)) {
            // Averages the direction back along the first entity and the one forward along the
            // second, which points into the corner. Arriving at (100, 0) with angle 0, leaving at
            // π/2 and radius 10, the average is (-0.5, 0.5) and q is (95, 5).
            const double ux = (std::cos(t1 - kPiGrecoRaccordo) + std::cos(t2)) / 2;
            const double uy = (std::sin(t1 - kPiGrecoRaccordo) + std::sin(t2)) / 2;
            const CPuntoXYZ q(angolo.x + *raggio * ux, angolo.y + *raggio * uy, 0);
            CCerchio cerchio(ente1, q, ente2, q, *raggio, true);
            const GeometriaEnte& c = cerchio.geometria;
            double ax = q.x, ay = q.y, bx = q.x, by = q.y;
            if (c.tipo == ELEMENTO_CERCHIO && c.raggio > 0 &&
                IntersecaElementi(&ax, &ay, c, g1, 1, kTolleranzaRaccordo) != 0 &&
                IntersecaElementi(&bx, &by, c, g2, 1, kTolleranzaRaccordo) != 0) {
                const double a = std::atan2(ay - c.yc, ax - c.xc), b = std::atan2(by - c.yc, bx - c.xc);
                // Picks the order of the ends that gives the shorter arc. From 3π/2 to 0 the turn
                // is π/2, so a comes first; with the ends exchanged it would be 3π/2, and b would
                // come first.
                const bool diretto = GiroRaccordo(a, b) <= kPiGrecoRaccordo;
                arco = CArco(CPuntoXYZ(c.xc, c.yc, 0), c.raggio, AngoloNormaleRaccordo(diretto ? a : b),
                             AngoloNormaleRaccordo(diretto ? b : a));
                arco.Ricalcola();
                // An arc no longer than the tolerance doesn't count as a fillet.
                raccordoValido = arco.geometria.tipo == ELEMENTO_ARCO && arco.geometria.lunghezza > tolleranza;
            }
        }
    }
    AggiornaPulsanti();
}

void CDialogoRaccordo::AggiornaPulsanti()
{
    // Esegui computes the corner before the window exists, so this can be called with no controls
    // to update.
    if (!aperto) return;
    if (CWnd* w = GetDlgItem(IDOK)) w->EnableWindow(PuoRaccordare());
    if (CWnd* w = GetDlgItem(IDC_RACCORDO_SI_TUTTI)) w->EnableWindow(PuoRaccordare());
    // When the entities touch elsewhere the radius plays no part, so it can't be edited.
    if (CWnd* w = GetDlgItem(IDC_RACCORDO_RAGGIO)) w->EnableWindow(!tangenza);
}

void CDialogoRaccordo::MostraAnteprima(bool mostra)
{
    // Drawing twice would remove what should be shown, so a call that asks for the present state
    // does nothing.
    if (static_cast<bool>(anteprimaMostrata) == mostra) return;
    anteprimaMostrata = mostra;
    if (!vista) return;
    if (raccordoValido) {
        vista->EvidenziaEnte(&arco, 1);
        return;
    }
    CPuntoXYZ angolo;
    if (!FinaleRaccordo(ente1, angolo)) return;
    const CScala& scala = vista->Scala();
    // Turns the marker's size on screen into drawing units: a marker of 6 at scale 2 gives 3. In
    // the tangency case the circles are then 4 at the corner and 2 at the touching point.
    const double s = scala.Scala() > 0 ? scala.Marcatore() / scala.Scala() : 0;
    if (s <= 0) return;
    if (tangenza) {
        CCerchio suAngolo(angolo, 4 * s / 3), suTangenza(CPuntoXYZ(puntoTangenza[0], puntoTangenza[1], 0), 2 * s / 3);
        vista->EvidenziaEnte(&suAngolo, 1);
        vista->EvidenziaEnte(&suTangenza, 1);
    } else {
        CCerchio suAngolo(angolo, s);
        vista->EvidenziaEnte(&suAngolo, 1);
    }
}

int CDialogoRaccordo::Esegui()
{
    anteprimaMostrata = 0;
    CalcolaAnteprima();
    // esito still holds the answer to the previous corner. After "yes to all", a corner that can
    // be rounded is accepted without a dialog; one that can't is skipped, unless stopSuErrore asks
    // to open the dialog on it.
    if (esito == ESITO_RACCORDO_TUTTI) {
        if (PuoRaccordare()) return ESITO_RACCORDO_SI;
        if (!stopSuErrore) return ESITO_RACCORDO_NO;
    }
    CPuntoXYZ angolo;
    if (vista && FinaleRaccordo(ente1, angolo)) {
        vista->Scala().CentraSu(angolo);
        vista->Invalida();
    }
    if (raggio) testoRaggio = testoEco = FormattaNumero(*raggio, true);
    esito = ESITO_RACCORDO_SI;
    DoModal();
    // The caller gets a plain yes for this corner, while esito keeps "all" for the next call.
    if (esito == ESITO_RACCORDO_TUTTI && PuoRaccordare()) return ESITO_RACCORDO_SI;
    return esito;
}

BOOL CDialogoRaccordo::OnInitDialog()
{
    CDialogoBase::OnInitDialog();
    // Must be set before the radius text is written: OnCommand ignores changes to that box while
    // aperto is false.
    aperto = true;
    chiuso = false;
    CRect r;
    GetWindowRect(&r);
    larghezza = r.Width();
    altezza = r.Height();
    RipristinaPosizioneFinestra(this, kSezioneRaccordo, TRUE);
    stopSuErrore = LeggiProfiloIntero(kSezioneRaccordo, "StopSuErrore", 1);
    SetDlgItemText(IDC_RACCORDO_RAGGIO, testoRaggio);
    SetDlgItemText(IDC_RACCORDO_ECO, testoEco);
    CheckDlgButton(IDC_RACCORDO_STOP, stopSuErrore ? 1 : 0);
    AggiornaPulsanti();
    if (tangenza) {
        for (int id : {IDC_RACCORDO_SU, IDC_RACCORDO_GIU})
            if (CWnd* w = GetDlgItem(id)) w->ShowWindow(SW_HIDE);
        rettangoloSu = CRect();
        rettangoloGiu = CRect();
        SetDlgItemText(IDC_RACCORDO_TITOLO, StringaRaccordo(62753, "Sposto il punto di tangenza"));
    } else {
        if (CWnd* w = GetDlgItem(IDC_RACCORDO_SU)) w->GetClientRect(&rettangoloSu);
        if (CWnd* w = GetDlgItem(IDC_RACCORDO_GIU)) w->GetClientRect(&rettangoloGiu);
        SetDlgItemText(IDC_RACCORDO_TITOLO, StringaRaccordo(62752, "Creo un raccordo di raggio :"));
    }
    TraduciDialogo(this);
    // Shows the preview after 100 ms if nothing has shown it by then; the first tick stops the
    // timer.
    SetTimer(kTimerAnteprimaRaccordo, 100);
    return TRUE;
}

void CDialogoRaccordo::ScriviRaggio(const char* formato)
{
    if (!raggio) return;
    CString t;
    if (formato) t.Format(formato, *raggio);
    else t = FormattaNumero(*raggio, true);
    // The radius is read back from this text, so it takes the rounding of the format: with "%.8g",
    // 12.3456789 becomes 12.345679.
    SetDlgItemText(IDC_RACCORDO_RAGGIO, t);
    RaggioCambiato();
}

void CDialogoRaccordo::RaggioCambiato()
{
    GetDlgItemText(IDC_RACCORDO_RAGGIO, testoRaggio);
    // Removed while arco still holds the geometry it was drawn with; after CalcolaAnteprima the
    // old shape could no longer be erased.
    MostraAnteprima(false);
    double valore = 0;
    if (raggio && ValutaEspressione(testoRaggio, &valore, false, SeparatoreDecimale())) {
        testoEco = FormattaNumero(valore, true);
        *raggio = valore;
        CalcolaAnteprima();
    } else {
        // On text that can't be evaluated the radius and the fillet stay at the last valid value;
        // only the echo box shows the failure.
        testoEco = "???";
    }
    SetDlgItemText(IDC_RACCORDO_ECO, testoEco);
    MostraAnteprima(true);
    AggiornaPulsanti();
}

void CDialogoRaccordo::PremiRaggio(bool su)
{
    if (!raggio) return;
    ripetizioni = 0;
    // The step is 1 from 1 upwards and 0.1 below. Going down the test is strict, so 2 goes to 1
    // and then to 0.9 instead of 0; the result never drops below 0.
    if (su) *raggio += *raggio >= 1.0 ? 1.0 : 0.1;
    else *raggio = std::max(0.0, *raggio - (*raggio > 1.0 ? 1.0 : 0.1));
    ScriviRaggio(nullptr);
    SetTimer(su ? kTimerSuRaccordo : kTimerGiuRaccordo, 300);
}

void CDialogoRaccordo::RipetiRaggio(bool su)
{
    // The timer is stopped and started again around each step, so a slow redraw delays the next
    // step.
    KillTimer(su ? kTimerSuRaccordo : kTimerGiuRaccordo);
    if (!raggio) return;
    ++ripetizioni;
    double passo;
    // From the tenth repeat the step is 10. With 300 ms before the first repeat and 150 ms between
    // the others, that takes at least 1.65 s of holding.
    if (ripetizioni > 9) passo = 10.0;
    else if (su) passo = *raggio >= 1.0 ? 1.0 : 0.1;
    else passo = *raggio > 1.0 ? 1.0 : 0.1;
    *raggio = su ? *raggio + passo : std::max(0.0, *raggio - passo);
    ScriviRaggio("%.8g");
    SetTimer(su ? kTimerSuRaccordo : kTimerGiuRaccordo, 150);
}

void CDialogoRaccordo::RilasciaRaggio()
{
    KillTimer(kTimerSuRaccordo);
    KillTimer(kTimerGiuRaccordo);
}

void CDialogoRaccordo::Zoom(double fattore)
{
    if (!vista) return;
    // The preview has to be removed at the scale it was drawn with, so this comes before the zoom.
    MostraAnteprima(false);
    if (vista->Scala().Zoom(fattore)) vista->Invalida();
    MostraAnteprima(true);
}

void CDialogoRaccordo::Chiudi(int risposta)
{
    esito = risposta;
    // The cleanup runs once per opening; a further call would only change the answer and end the
    // dialog again.
    if (!chiuso) {
        chiuso = true;
        RilasciaRaggio();
        KillTimer(kTimerAnteprimaRaccordo);
        GetDlgItemText(IDC_RACCORDO_RAGGIO, testoRaggio);
        MostraAnteprima(false);
        SalvaPosizioneFinestra(this, kSezioneRaccordo);
        if (CProfiloApplicazione* p = ProfiloApplicazione())
            p->WriteProfileInt(kSezioneRaccordo, "StopSuErrore", stopSuErrore);
    }
    aperto = false;
    EndDialog(risposta == ESITO_RACCORDO_FINE ? IDCANCEL : IDOK);
}

void CDialogoRaccordo::OnOK() { Chiudi(ESITO_RACCORDO_SI); }

void CDialogoRaccordo::OnCancel() { Chiudi(ESITO_RACCORDO_FINE); }

BOOL CDialogoRaccordo::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    const int codice = HIWORD(wParam);
    if (id == IDC_RACCORDO_RAGGIO && codice == EN_CHANGE) {
        // Text changes that arrive before the dialog is ready or after it has begun to close are
        // ignored.
        if (aperto && !chiuso) RaggioCambiato();
        return TRUE;
    }
    // BN_CLICKED is 0, the code that also comes with Enter and Esc, so those keys are answered
    // here as well.
    if (codice == BN_CLICKED) {
        switch (id) {
        case IDOK: Chiudi(ESITO_RACCORDO_SI); return TRUE;
        case IDC_RACCORDO_SI_TUTTI: Chiudi(ESITO_RACCORDO_TUTTI); return TRUE;
        case IDC_RACCORDO_NO: Chiudi(ESITO_RACCORDO_NO); return TRUE;
        case IDCANCEL: Chiudi(ESITO_RACCORDO_FINE); return TRUE;
        case IDC_RACCORDO_STOP: stopSuErrore = IsDlgButtonChecked(IDC_RACCORDO_STOP) == BST_CHECKED; return TRUE;
        case IDC_RACCORDO_ZOOM_PIU: Zoom(2.0); return TRUE;
        case IDC_RACCORDO_ZOOM_MENO: Zoom(0.5); return TRUE;
        default: break;
        }
    }
    return CDialogoBase::OnCommand(wParam, lParam);
}

LRESULT CDialogoRaccordo::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_TIMER:
        if (wParam == kTimerAnteprimaRaccordo) {
            KillTimer(kTimerAnteprimaRaccordo);
            MostraAnteprima(true);
            return 0;
        }
        if (wParam == kTimerSuRaccordo || wParam == kTimerGiuRaccordo) {
            RipetiRaggio(wParam == kTimerSuRaccordo);
            return 0;
        }
        break;
    case WM_LBUTTONDOWN:
    // The second of two quick presses arrives as a double click; without this case it would not
    // change the radius.
    case WM_LBUTTONDBLCLK: {
        CPoint p(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
        for (int id : {IDC_RACCORDO_SU, IDC_RACCORDO_GIU}) {
            CWnd* w = GetDlgItem(id);
            if (!w || !w->IsWindowVisible()) continue;
            CRect r;
            w->GetWindowRect(&r);
            ScreenToClient(&r);
            if (r.PtInRect(p)) {
                PremiRaggio(id == IDC_RACCORDO_SU);
                return 0;
            }
        }
        MostraAnteprima(false);
        CRect r;
        GetWindowRect(&r);
        // The window's corner and the cursor are both kept in screen coordinates, as they were at
        // the press.
        finestraPremuta[0] = r.left;
        finestraPremuta[1] = r.top;
        ClientToScreen(&p);
        cursorePremuto[0] = p.x;
        cursorePremuto[1] = p.y;
        trascinamento = 1;
        SetCapture();
        return 0;
    }
    case WM_MOUSEMOVE:
        if (trascinamento) {
            // The casts to short keep the sign: with the mouse captured, the cursor can be left of
            // or above the window, where coordinates are negative.
            CPoint p(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
            ClientToScreen(&p);
            CRect r;
            GetWindowRect(&r);
            // Each position is computed from the press, not from the previous move, so errors
            // don't add up: a window at 200 pressed at 250 goes to 215 when the cursor reaches
            // 265.
            MoveWindow(finestraPremuta[0] + p.x - cursorePremuto[0], finestraPremuta[1] + p.y - cursorePremuto[1],
                       r.Width(), r.Height(), TRUE);
            return 0;
        }
        break;
    case WM_LBUTTONUP:
        // Stops both repeat timers without asking which sign was pressed; after a drag the preview
        // hidden at the press is shown again.
        RilasciaRaggio();
        if (trascinamento) {
            trascinamento = 0;
            ReleaseCapture();
            MostraAnteprima(true);
        }
        return 0;
    default: break;
    }
    return CDialogoBase::WindowProc(message, wParam, lParam);
}
