// The rubber-band preview: every picture is drawn in exclusive or, so the engine erases it by
// drawing it once more with the same state; a repainted view has lost it.
#include "commands/CGestoreComandi.h"
#include "commands/RegistroComandi.h"
#include "commands/VistaComandi.h"
#include "platform/ui/CWinApp.h"

#include <cmath>

namespace {

bool PuntoDiverso(const CPuntoXYZ& a, const CPuntoXYZ& b)
{
    return std::fabs(a.x - b.x) > 0.0001 || std::fabs(a.y - b.y) > 0.0001;
}

bool ComandoDifetto(int id) { return id == 34017 || id == 34019 || id == 34020; }

} // namespace

void CGestoreComandi::Evidenziazioni(CVistaComandi* vista)
{
    if (IntersezioneAperta && IndicePasso >= 0 && EntiPasso[IndicePasso])
        vista->EvidenziaEnte(EntiPasso[IndicePasso], 0);
    if (const ComportamentoComando* c = Comportamento(); c && c->evidenzia) c->evidenzia(*this, vista);
}

void CGestoreComandi::DisegnaAnteprima(CVistaComandi* vista, bool cancella, bool disegna)
{
    CalcolaAnteprima(VistaAnteprima, PassoAnteprima, cancella, AnteprimaDisegnata);
    if (VistaEvidenziata != vista && cancella && VistaEvidenziata) {
        Evidenziazioni(VistaEvidenziata);
        VistaEvidenziata = nullptr;
    }
    if (vista && vista != VistaEvidenziata) {
        Evidenziazioni(vista);
        VistaEvidenziata = vista;
    }
    TestoValore.Empty();
    ValoreCorrente = 0;
    CalcolaAnteprima(vista, IndicePasso, cancella, disegna);
    VistaAnteprima = vista;
    PassoAnteprima = IndicePasso;
    AnteprimaDisegnata = disegna;
}

void CGestoreComandi::CalcolaAnteprima(CVistaComandi* vista, int indice, bool cancella, bool disegna)
{
    if (!vista || PassoIniziale < 0 || indice < 0 || indice > PassoIniziale) return;
    const bool primoPunto = (Passi[PassoIniziale] & PASSO_TIPO) == PASSO_PUNTO;
    const bool saltaPrimo = indice == 0 && (Comando == 33078 || Comando == 33079 || Comando == 33179);
    if (primoPunto && indice < PassoIniziale && !saltaPrimo) vista->DisegnaCroce(PuntiPasso[PassoIniziale]);
    if ((Passi[indice] & PASSO_TIPO) == PASSO_PUNTO && Comando != 32996 && Comando != 33522 &&
        (indice == PassoIniziale || PuntoDiverso(PuntiPasso[indice], PuntiPasso[PassoIniziale]))) {
        const CPuntoXYZ& p = PuntiPasso[indice];
        if (MostraAssi && (Comando < 32864 || Comando > 32866)) {
            const CQuadrotto r = vista->RettangoloVisibile();
            vista->DisegnaLineaXor(CPuntoXYZ(r.xmin, p.y), CPuntoXYZ(r.xmax, p.y), 0);
            vista->DisegnaLineaXor(CPuntoXYZ(p.x, r.ymin), CPuntoXYZ(p.x, r.ymax), 0);
        } else if (!(ComandoDifetto(Comando) && BasePunto == BP_COORDINATE_DIFETTO)) {
            vista->DisegnaCroce(p);
        }
    }
    // Only the Navigator's pictures follow the draw flag: the others show also after the idle
    // snap, which draws without it.
    if (const ComportamentoComando* c = Comportamento(); c && c->anteprima)
        c->anteprima(*this, vista, indice, NavigatoreAttivo() ? disegna : true);
    if (BasePunto == BP_COORDINATE_DIFETTO) DisegnaCoordinateDifetto(vista);
}

void CGestoreComandi::VistaRidisegnata(CVistaComandi* vista)
{
    Vista = vista;
    if (!vista || vista == VistaAnteprima) {
        if (!vista) DisegnaAnteprima(nullptr, true, true);
        // The idle pass draws it again; a repaint the user's input did not cause (a window
        // uncovering the view) asks for that pass.
        if (vista && VistaAnteprima)
            if (CWinApp* app = AfxGetApp()) app->RichiediInattivita();
        VistaAnteprima = nullptr;
    }
    if (!vista || vista == VistaEvidenziata) VistaEvidenziata = nullptr;
    // The rubber rectangle is gone with the repaint; the next move draws it again.
    if (vista && vista == VistaFinestra) FinestraMostrata = false;
}

void CGestoreComandi::CambiaAssi()
{
    DisegnaAnteprima(nullptr, true, true);
    MostraAssi = !MostraAssi;
    DisegnaAnteprima(Vista, true, true);
}
