// The document's wire operations that place point steps and copy blocks.
#include "document/CVantrelDoc.h"
#include "document/MessaggiDocumento.h"
#include "entities/CPunto.h"
#include "geometry/ElementoGeometrico.h"
#include "platform/core/Hooks.h"
#include "wire/CDialogoSequenzaFilo.h"
#include "wire/CFiloStepCopia.h"
#include "wire/PassiContorno.h"
#include "wire/PassiPunto.h"

namespace {
constexpr int ID_FILO_VAI = 33069;
constexpr int ID_FILO_PAUSA = 33070;
constexpr int ID_FILO_STOP = 33071;
constexpr int ID_FILO_STUB = 33173;
constexpr int ID_FILO_STUB_ENTE = 33174;
constexpr int ID_FILO_SINCRONISMO = 33175;
constexpr UINT IDS_DIVIDO_START = 61657;

// The point of the entity nearest the click (the click itself without an entity).
CPuntoXYZ PuntoSuEnteFilo(CEnte* e, const CPuntoXYZ& clic)
{
    if (!e) return clic;
    ElementoGeometrico p = ElementoPunto(clic.x, clic.y, clic.z);
    ProiettaPunto(&p, e->geometria, true);
    return CPuntoXYZ(p.xc, p.yc, p.zc);
}

// The point at the same fraction of the UV entity's length as xy has on the XY entity.
CPuntoXYZ PuntoProporzionale(CEnte* enteXY, const CPuntoXYZ& xy, CEnte* enteUV)
{
    const double lXY = enteXY->geometria.lunghezza;
    const double f = lXY > 0 ? enteXY->LunghezzaFinoA(xy) / lXY : 0;
    CPuntoXYZ p;
    if (!enteUV->PuntoAParametro(f, p)) p = InizioEnte(enteUV);
    return p;
}

CPunto* PuntoFilo(CVantrelDoc& doc, const CPuntoXYZ& p, int ruolo)
{
    auto* e = new CPunto(p.x, p.y, p.z);
    e->geometria.flag = ruolo;
    e->numeroLivello = doc.numeroLivelloFilo;
    return e;
}
// A start inside a segment or an arc of the drawing: asked whether the entity is divided there;
// Yes puts its two pieces in its place. False on Cancel.
bool DividiAlloStart(CVantrelDoc& doc, CEnte* e, const CPuntoXYZ& p)
{
    constexpr double MARGINE_START = 0.0002;
    if (!e || (e->Tipo() != ENTE_SEGMENTO && e->Tipo() != ENTE_ARCO)) return true;
    const double l = e->LunghezzaFinoA(p);
    if (!(l > MARGINE_START) || !(l < e->geometria.lunghezza - MARGINE_START)) return true;
    const int risposta = MessaggioDaIdPredefinito(IDS_DIVIDO_START, "Divido l'ente in corrispondenza dello start?",
                                                  MB_YESNOCANCEL | MB_ICONQUESTION);
    if (risposta == IDCANCEL) return false;
    if (risposta != IDYES) return true;
    CEnte* copia = e->Clona();
    CEnte *a = nullptr, *b = nullptr;
    // The split consumes the copy; the drawing's entity leaves through the undo step.
    if (!copia || !SpezzaEnteFilo(copia, l, a, b, nullptr)) {
        delete copia;
        return true;
    }
    doc.AggiungiEnteNelSuoLivello(a);
    doc.AggiungiEnteNelSuoLivello(b);
    doc.EliminaEnte(e);
    return true;
}
} // namespace

bool CVantrelDoc::CreaPuntoFilo(int comando, CEnte* enteXY, const CPuntoXYZ& clicXY, CEnte* enteUV,
                                const CPuntoXYZ* clicUV, int velocita, bool proporzionale, int tempo)
{
    if (!CreaSequenzaFilo()) return false;
    CDialogoSequenzaFilo& s = *SequenzaDi(*this);
    int ruolo = 0;
    switch (comando) {
    case ID_FILO_VAI: ruolo = RUOLO_VAI; break;
    case ID_FILO_PAUSA: ruolo = RUOLO_PAUSA; break;
    case ID_FILO_STOP: ruolo = RUOLO_STOP; break;
    case ID_FILO_STUB:
    case ID_FILO_STUB_ENTE: ruolo = RUOLO_STUB; break;
    case ID_FILO_SINCRONISMO: ruolo = RUOLO_SINCRONISMO; break;
    default: AfxMessageBox("FILO: tipo punto inesistente", MB_OK); return false;
    }
    const CPuntoXYZ xy = PuntoSuEnteFilo(enteXY, clicXY);
    const bool conUV = enteUV || clicUV || comando == ID_FILO_SINCRONISMO;
    CPuntoXYZ uv = clicUV ? *clicUV : xy;
    if (enteUV) uv = proporzionale && enteXY ? PuntoProporzionale(enteXY, xy, enteUV) : PuntoSuEnteFilo(enteUV, uv);
    if (comando == ID_FILO_VAI && !DividiAlloStart(*this, enteXY, xy)) return false;
    CPunto* puntoXY = comando == ID_FILO_STUB_ENTE ? nullptr : PuntoFilo(*this, xy, ruolo);
    // The UV point takes the XY point's flags.
    CPunto* puntoUV = conUV && puntoXY ? PuntoFilo(*this, uv, ruolo) : nullptr;
    CFiloStep* passo = nullptr;
    switch (comando) {
    case ID_FILO_VAI: passo = new CFiloStepVai(puntoXY, puntoUV, velocita); break;
    case ID_FILO_PAUSA: passo = new CFiloStepPausa(xy, puntoXY, puntoUV, tempo, velocita); break;
    case ID_FILO_STOP: passo = new CFiloStepStop(xy, puntoXY, puntoUV, velocita); break;
    case ID_FILO_STUB: passo = new CFiloStepStub(xy, puntoXY); break;
    case ID_FILO_STUB_ENTE: passo = new CFiloStepStub(xy, nullptr); break;
    case ID_FILO_SINCRONISMO: passo = new CFiloStepSincronismo(xy, puntoXY, puntoUV, velocita); break;
    default: break;
    }
    // The stub keeps no UV point.
    if (comando == ID_FILO_STUB && puntoUV) {
        delete puntoUV;
        puntoUV = nullptr;
    }
    for (CPunto* p : {puntoXY, puntoUV})
        if (p) AggiungiEnteNelSuoLivello(p);
    CQuadrotto area;
    s.InserisciPasso(passo, area);
    UpdateAllViews(nullptr, 1, area);
    return true;
}

bool CVantrelDoc::CreaPassoCopia(const CPuntoXYZ* punti, int conta)
{
    if (!punti || conta <= 0 || !CreaSequenzaFilo()) return false;
    CDialogoSequenzaFilo& s = *SequenzaDi(*this);
    CArrayEnti enti;
    for (int i = conta - 1; i >= 0; --i) {
        CPunto* p = PuntoFilo(*this, punti[i], RUOLO_COPIA);
        if (AggiungiEnteNelSuoLivello(p)) enti.Add(p);
    }
    CQuadrotto area;
    s.InserisciPasso(new CFiloStepCopia(true, &enti), area);
    s.InserisciPasso(new CFiloStepCopia(false), area);
    UpdateAllViews(nullptr, 0);
    return true;
}
