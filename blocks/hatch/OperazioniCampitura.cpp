// Creating a hatch on the document from the profiles the hatching commands chained: closed
// profiles as they are, open ones closed by a straight segment, along their extents or by an
// offset band.
#include <cmath>
#include <memory>

#include "blocks/hatch/CCampitura.h"
#include "document/CLivello.h"
#include "document/CVantrelDoc.h"
#include "entities/CSegmento.h"
#include "geometry/ProfiloApplicazione.h"
#include "platform/core/Hooks.h"

namespace {
constexpr double RAGGIO_LATI = 0.0002;
constexpr double AREA_MINIMA = 0.0002;

// Side bits of LatiAttraversati.
constexpr int LATO_SINISTRO = 1;
constexpr int LATO_DESTRO = 2;
constexpr int LATO_BASSO = 4;
constexpr int LATO_ALTO = 8;

void EliminaProfilo(CProfilo* p)
{
    if (!p) return;
    p->EliminaEnti();
    delete p;
}

// 1 on the diagonal c1-c3 (bottom-left or top-right corner), 2 on c2-c4, 0 elsewhere.
int CodiceDiagonale(int lati)
{
    if (lati == (LATO_SINISTRO | LATO_BASSO) || lati == (LATO_DESTRO | LATO_ALTO)) return 1;
    if (lati == (LATO_SINISTRO | LATO_ALTO) || lati == (LATO_DESTRO | LATO_BASSO)) return 2;
    return 0;
}

// Positive on the left of the line from a to b.
double DistanzaConSegno(const CPuntoXYZ& a, const CPuntoXYZ& b, const CPuntoXYZ& p)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double l = std::hypot(dx, dy);
    if (l <= 0) return 0;
    return (dx * (p.y - a.y) - dy * (p.x - a.x)) / l;
}

void AggiungiSegmento(CProfilo& p, const CPuntoXYZ& da, const CPuntoXYZ& a)
{
    p.Add(new CSegmento(da.x, da.y, da.z, a.x, a.y, a.z));
}

double AreaChiusura(CProfilo& aperto, const CPuntoXYZ* punti, int n, double tolleranza)
{
    std::unique_ptr<CProfilo> prova(aperto.Clona());
    if (!prova) return 0;
    for (int i = 0; i + 1 < n; ++i) AggiungiSegmento(*prova, punti[i], punti[i + 1]);
    prova->Ricalcola(tolleranza);
    const double area = std::fabs(prova->Area);
    prova->EliminaEnti();
    return area;
}

// The open profile (a copy the caller owns) closed along its extents: through a corner, or
// straight when the ends share a side or do not lie on the extents.
void ChiudiSuIngombro(CProfilo& contorno, const CPuntoXYZ& a, const CPuntoXYZ& b, bool suIngombro,
                      double tolleranza)
{
    const CQuadrotto q = contorno.Ingombro;
    const int latiA = q.LatiAttraversati(a, RAGGIO_LATI);
    const int latiB = q.LatiAttraversati(b, RAGGIO_LATI);
    if ((latiA & latiB) != 0 || latiA == 0 || latiB == 0 || !suIngombro) {
        AggiungiSegmento(contorno, b, a);
        return;
    }
    const CPuntoXYZ c1(q.xmin, q.ymin), c2(q.xmax, q.ymin), c3(q.xmax, q.ymax), c4(q.xmin, q.ymax);
    const int codiceA = CodiceDiagonale(latiA);
    const int codiceB = CodiceDiagonale(latiB);
    CPuntoXYZ angolo;
    bool trovato = false;
    if (codiceA > 0 && codiceA == codiceB) {
        // Corner to opposite corner: the side of the diagonal where the profile bulges decides.
        AggiungiSegmento(contorno, b, a);
        contorno.Ricalcola(tolleranza);
        const CPuntoXYZ baricentro = contorno.Baricentro;
        delete contorno.GetAt(contorno.GetSize() - 1);
        contorno.RemoveAt(contorno.GetSize() - 1);
        contorno.Ricalcola(tolleranza);
        if (codiceA == 1)
            angolo = DistanzaConSegno(c1, c3, baricentro) < 0 ? c4 : c2;
        else
            angolo = DistanzaConSegno(c2, c4, baricentro) < 0 ? c1 : c3;
        trovato = true;
    } else {
        auto entrambi = [&](int lati) { return (latiA & lati) != 0 && (latiB & lati) != 0; };
        if (entrambi(LATO_SINISTRO | LATO_BASSO)) angolo = c1, trovato = true;
        if (entrambi(LATO_DESTRO | LATO_BASSO)) angolo = c2, trovato = true;
        if (entrambi(LATO_DESTRO | LATO_ALTO)) angolo = c3, trovato = true;
        if (entrambi(LATO_SINISTRO | LATO_ALTO)) angolo = c4, trovato = true;
    }
    if (trovato) {
        AggiungiSegmento(contorno, b, angolo);
        AggiungiSegmento(contorno, angolo, a);
        return;
    }
    // Ends on opposite sides: along the two corners of one of the other sides, the one that
    // encloses the smaller area with the profile.
    CPuntoXYZ giro1[4], giro2[4];
    giro1[0] = giro2[0] = b;
    giro1[3] = giro2[3] = a;
    const bool orizzontale = ((latiA | latiB) & (LATO_SINISTRO | LATO_DESTRO)) == (LATO_SINISTRO | LATO_DESTRO);
    const bool bADestra = (latiB & LATO_DESTRO) != 0, bInAlto = (latiB & LATO_ALTO) != 0;
    if (orizzontale) {
        giro1[1] = bADestra ? c2 : c1, giro1[2] = bADestra ? c1 : c2; // along the bottom
        giro2[1] = bADestra ? c3 : c4, giro2[2] = bADestra ? c4 : c3; // along the top
    } else {
        giro1[1] = bInAlto ? c4 : c1, giro1[2] = bInAlto ? c1 : c4; // along the left
        giro2[1] = bInAlto ? c3 : c2, giro2[2] = bInAlto ? c2 : c3; // along the right
    }
    const CPuntoXYZ* scelto = AreaChiusura(contorno, giro1, 4, tolleranza) <= AreaChiusura(contorno, giro2, 4, tolleranza)
                                  ? giro1
                                  : giro2;
    for (int i = 0; i < 3; ++i) AggiungiSegmento(contorno, scelto[i], scelto[i + 1]);
}

// The boundary of an open profile; none when the offset gives nothing.
CProfilo* ContornoDaAperto(CProfilo& aperto, double tolleranza, double distanza, bool suIngombro)
{
    CPuntoXYZ a, b;
    if (!aperto.PuntoIniziale(a) || !aperto.PuntoFinale(b)) return nullptr;
    CProfilo* contorno = aperto.Clona();
    if (!contorno) return nullptr;
    if (distanza == 0) {
        contorno->Ricalcola(tolleranza);
        ChiudiSuIngombro(*contorno, a, b, suIngombro, tolleranza);
        return contorno;
    }
    CProfilo* o = aperto.Offset(distanza, 0, true, false, false);
    CPuntoXYZ oa, ob;
    if (!o || o->GetSize() == 0) {
        if (o) EliminaProfilo(o);
        EliminaProfilo(contorno);
        return nullptr;
    }
    o->Inverti(false);
    o->Ricalcola(tolleranza);
    o->PuntoIniziale(oa);
    o->PuntoFinale(ob);
    AggiungiSegmento(*contorno, b, oa);
    contorno->Accoda(*o);
    AggiungiSegmento(*contorno, ob, a);
    // The offset's members now belong to the boundary.
    delete o;
    return contorno;
}

bool ConSottoprogrammi()
{
    return LeggiProfiloIntero("", "SottoprogrammiCampiture", 0) == 1;
}
} // namespace

CCampitura* CVantrelDoc::CreaCampitura(CArray<CProfilo*, CProfilo*>* profili, double tolleranza, double distanza,
                                       bool chiudiSuIngombro)
{
    if (!profili || profili->GetSize() == 0) return nullptr;
    auto campitura = std::make_unique<CCampitura>();
    campitura->tolleranzaChiusura = tolleranza;

    for (INT_PTR i = 0; i < profili->GetSize(); ++i) {
        CProfilo* p = profili->GetAt(i);
        if (!p || p->GetSize() == 0) continue;
        if (p->Chiuso) {
            if (CProfilo* copia = p->Clona()) campitura->contorni.Add(copia);
            continue;
        }
        CProfilo* contorno = ContornoDaAperto(*p, tolleranza, distanza, chiudiSuIngombro);
        if (contorno) contorno->Ricalcola(tolleranza);
        if (!contorno || !contorno->Chiuso) {
            EliminaProfilo(contorno);
            AfxMessageBox("CAMPITURE INTERNAL ERROR\n automatic profile not closed!", MB_OK);
            return nullptr;
        }
        if (std::fabs(contorno->Area) < AREA_MINIMA) {
            EliminaProfilo(contorno);
            continue;
        }
        campitura->contorni.Add(contorno);
    }
    if (campitura->contorni.GetSize() == 0) return nullptr;

    campitura->AnnidaProfili();
    campitura->stileCampitura.Applica(StileCampituraCorrente());
    campitura->conSottoprogrammi = ConSottoprogrammi();
    if (!campitura->Calcola()) return nullptr;

    CCampitura* h = campitura.release();
    h->ImpostaInInserimento(true);
    if (!AggiungiEnte(h)) return nullptr;
    h->ImpostaInInserimento(false);
    AggiornaSelezione(false);
    CQuadrotto area = h->ingombro;
    UpdateAllViews(nullptr, 1, area);
    return h;
}
