// The view commands that take input from the mouse: zoom window, zoom out, pan and centre. They
// run nested and give the interrupted command back when they end.
#include "commands/catalogue/Catalogo.h"
#include "commands/catalogue/Comuni.h"
#include "geometry/CScala.h"

namespace catalogo {

namespace {

// Choosing the running view command again ends it.
bool TerminaSeAttivo(CGestoreComandi& g, int id)
{
    if (g.Comando != id) return true;
    g.RipristinaComando(0);
    if (g.Vista) g.Vista->ImpostaCursore();
    return false;
}

// Every execution first saves the view for "Zoom precedente", then repaints it.
CScala* Prepara(CVistaComandi* v)
{
    CScala* s = v ? v->ScalaDaModificare() : nullptr;
    if (s) s->SalvaVista();
    return s;
}

} // namespace

void RegistraComandiVista()
{
    ComportamentoComando c;
    c.chiediValori = [](CGestoreComandi& g) { return TerminaSeAttivo(g, ID_ZOOM_AVANTI); };
    c.rilascio = [](CGestoreComandi& g, CVistaComandi* v, CPuntoXYZ punto, bool, bool rilascio) {
        if (g.IndicePasso < 0 || g.TipoPasso() != PASSO_FINESTRA) return;
        if (!rilascio || !g.FinestraMostrata) return;
        g.Vista = v;
        g.PuntiPasso[1] = punto;
        g.ChiudiFinestra();
        if (CScala* s = Prepara(v)) {
            s->ZoomFinestra(s->PuntoMondoASchermo(g.PuntiPasso[0]), s->PuntoMondoASchermo(g.PuntiPasso[1]));
            v->Ridisegna();
        }
        g.IndicePasso = g.PassoIniziale;
    };
    RegistraComando(ID_ZOOM_AVANTI, c);

    c = ComportamentoComando();
    c.chiediValori = [](CGestoreComandi& g) { return TerminaSeAttivo(g, ID_ZOOM_INDIETRO); };
    c.esegui = [](CGestoreComandi& g, CVistaComandi* v) {
        Ripeti(g);
        CScala* s = Prepara(v);
        if (s && s->RiduciSuPunto(s->PuntoMondoASchermo(P(g, 0)))) v->Ridisegna();
    };
    RegistraComando(ID_ZOOM_INDIETRO, c);

    c = ComportamentoComando();
    c.chiediValori = [](CGestoreComandi& g) { return TerminaSeAttivo(g, ID_PAN); };
    c.esegui = [](CGestoreComandi& g, CVistaComandi* v) {
        Ripeti(g);
        if (CScala* s = Prepara(v)) {
            s->Trasla(P(g, 0), P(g, 1));
            v->Ridisegna();
        }
    };
    c.anteprima = [](CGestoreComandi& g, CVistaComandi* v, int i, bool disegna) {
        if (i == 0 && disegna) v->DisegnaLineaXor(P(g, 0), g.PuntiPasso[i], 0);
    };
    RegistraComando(ID_PAN, c);

    c = ComportamentoComando();
    c.chiediValori = [](CGestoreComandi& g) { return TerminaSeAttivo(g, ID_CENTRA_VISTA); };
    c.esegui = [](CGestoreComandi& g, CVistaComandi* v) {
        Ripeti(g);
        const CPuntoXYZ centro = v ? v->RettangoloVisibile().Centro() : CPuntoXYZ();
        if (CScala* s = Prepara(v)) {
            s->Trasla(P(g, 0), centro);
            v->Ridisegna();
        }
    };
    RegistraComando(ID_CENTRA_VISTA, c);
}

} // namespace catalogo
