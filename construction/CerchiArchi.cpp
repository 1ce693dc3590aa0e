// The circle and arc constructions of the "Cerchi" and "Archi" submenus.
#include <cmath>

#include "document/CVantrelDoc.h"
#include "entities/CArco.h"
#include "entities/CCerchio.h"
#include "geometry/RegoleNumeriche.h"

namespace {

// Builds circles and arcs from centres, points, radii and tangent entities. Nearly all the methods
// pick the CCerchio or CArco constructor that fits the input and pass the new object to
// AggiungiEMostra, whose result goes back to the caller. The geometry is thus worked out in those
// constructors, while the code here checks input, prepares angles and recognises special cases.
// ArcoInCerchio differs: it replaces an existing entity, so it adds and deletes by itself.
bool TrePunti(const CEnte* e1, const CEnte* e2, const CEnte* e3)
{
    return e1 && e2 && e3 && e1->Tipo() == ENTE_PUNTO && e2->Tipo() == ENTE_PUNTO && e3->Tipo() == ENTE_PUNTO;
}

// Reads the entity's centre fields, which for a point entity are its position. The entity must not
// be null; the callers test that through TrePunti.
CPuntoXYZ Posizione(const CEnte* e) { return CPuntoXYZ(e->geometria.xc, e->geometria.yc, e->geometria.Zc()); }

} // namespace

CEnte* CVantrelDoc::CreaCerchioCentroRaggio(CPuntoXYZ centro, double raggio)
{
    return AggiungiEMostra(new CCerchio(centro, raggio));
}

CEnte* CVantrelDoc::CreaCerchioCentroPunto(CPuntoXYZ centro, CPuntoXYZ punto)
{
    return AggiungiEMostra(new CCerchio(centro, punto));
}

CEnte* CVantrelDoc::CreaCerchioDuePuntiRaggio(CPuntoXYZ punto1, CPuntoXYZ punto2, double raggio)
{
    // The constructor for two entities is reused with null in place of both, so the circle is
    // determined by the two points and the radius.
    return AggiungiEMostra(new CCerchio(nullptr, punto1, nullptr, punto2, raggio, false));
}

CEnte* CVantrelDoc::CreaCerchioTrePunti(CPuntoXYZ punto1, CPuntoXYZ punto2, CPuntoXYZ punto3)
{
    return AggiungiEMostra(new CCerchio(punto1, punto2, punto3));
}

CEnte* CVantrelDoc::CreaCerchioCentroTangenza(CPuntoXYZ centro, CEnte* ente)
{
    if (!ente) return nullptr;
    return AggiungiEMostra(new CCerchio(centro, ente));
}

CEnte* CVantrelDoc::CreaCerchioRaggioTangenza(CPuntoXYZ punto, CEnte* ente, CPuntoXYZ cursore, double raggio)
{
    return AggiungiEMostra(new CCerchio(punto, ente, cursore, raggio));
}

CEnte* CVantrelDoc::CreaCerchioRaggioTangenze(CEnte* ente1, CPuntoXYZ punto1, CEnte* ente2, CPuntoXYZ punto2,
                                              double raggio)
{
    return AggiungiEMostra(new CCerchio(ente1, punto1, ente2, punto2, raggio, false));
}

CEnte* CVantrelDoc::CreaCerchioTangenteTreEnti(CEnte* ente1, CPuntoXYZ punto1, CEnte* ente2, CPuntoXYZ punto2,
                                               CEnte* ente3, CPuntoXYZ punto3)
{
    if (!ente1 || !ente2 || !ente3) return nullptr;
    // Three point entities define the circle through them, so their exact positions are used and
    // the picked points punto1 to punto3 are ignored. Mixed input goes to the tangency
    // constructor.
    if (TrePunti(ente1, ente2, ente3))
        return AggiungiEMostra(new CCerchio(Posizione(ente1), Posizione(ente2), Posizione(ente3)));
    return AggiungiEMostra(new CCerchio(ente1, punto1, ente2, punto2, ente3, punto3));
}

CEnte* CVantrelDoc::CreaArcoCentroRaggio(CPuntoXYZ centro, double raggio, double inizio, double fine)
{
    // Both angles are normalised first, so the caller may pass them from outside the normal range.
    return AggiungiEMostra(new CArco(centro, raggio, NormalizzaAngolo(inizio), NormalizzaAngolo(fine)));
}

CEnte* CVantrelDoc::CreaArcoCentroPunto(CPuntoXYZ centro, CPuntoXYZ punto, double inizio, double fine)
{
    return AggiungiEMostra(new CArco(centro, punto, inizio, fine));
}

CEnte* CVantrelDoc::CreaArcoDuePuntiRaggio(CPuntoXYZ punto1, CPuntoXYZ punto2, double raggio, double inizio,
                                           double fine)
{
    // As with the circle through two points, null entities leave the points and the radius to
    // determine the arc.
    return AggiungiEMostra(new CArco(nullptr, punto1, nullptr, punto2, raggio, inizio, fine));
}

CEnte* CVantrelDoc::CreaArcoTrePunti(CPuntoXYZ punto1, CPuntoXYZ punto2, CPuntoXYZ punto3)
{
    return AggiungiEMostra(new CArco(punto1, punto2, punto3, false));
}

CEnte* CVantrelDoc::CreaArcoCentroPartenzaArrivo(CPuntoXYZ centro, CPuntoXYZ partenza, CPuntoXYZ arrivo)
{
    // The radius comes from the start point alone; the arrival point gives just a direction. With
    // centre (0,0), start (3,4) and arrival (0,10) the radius is 5, the angles are about 0.927 and
    // 1.571 radians, and the arc ends at (0,5), not at (0,10).
    const double raggio = Ipotenusa(partenza.x - centro.x, partenza.y - centro.y);
    // atan2 gives angles from -pi to pi, hence the normalisation of both ends.
    const double inizio = NormalizzaAngolo(std::atan2(partenza.y - centro.y, partenza.x - centro.x));
    const double fine = NormalizzaAngolo(std::atan2(arrivo.y - centro.y, arrivo.x - centro.x));
    return AggiungiEMostra(new CArco(centro, raggio, inizio, fine));
}

CEnte* CVantrelDoc::CreaArcoCentroTangenza(CPuntoXYZ centro, CEnte* ente, double inizio, double fine)
{
    if (!ente) return nullptr;
    return AggiungiEMostra(new CArco(centro, ente, inizio, fine));
}

CEnte* CVantrelDoc::CreaArcoRaggioTangenze(CEnte* ente1, CPuntoXYZ punto1, CEnte* ente2, CPuntoXYZ punto2,
                                           double raggio, double inizio, double fine)
{
    return AggiungiEMostra(new CArco(ente1, punto1, ente2, punto2, raggio, inizio, fine));
}

CEnte* CVantrelDoc::CreaArcoTangenteTreEnti(CEnte* ente1, CPuntoXYZ punto1, CEnte* ente2, CPuntoXYZ punto2,
                                            CEnte* ente3, CPuntoXYZ punto3)
{
    if (!ente1 || !ente2 || !ente3) return nullptr;
    // The same special case as for circles: three point entities give the arc through their
    // positions, without using the picked points.
    if (TrePunti(ente1, ente2, ente3))
        return AggiungiEMostra(new CArco(Posizione(ente1), Posizione(ente2), Posizione(ente3), false));
    return AggiungiEMostra(new CArco(ente1, punto1, ente2, punto2, ente3, punto3));
}

CEnte* CVantrelDoc::CreaArcoPuntoTangenza(CEnte* ente, CPuntoXYZ scelto, CPuntoXYZ punto)
{
    if (!ente) return nullptr;
    return AggiungiEMostra(new CArco(ente, scelto, punto, false, 1));
}

CEnte* CVantrelDoc::CreaArcoComplementare(CEnte* arco)
{
    // The type test is what makes the cast to CArco below valid; other entities give null.
    if (!arco || arco->Tipo() != ENTE_ARCO) return nullptr;
    return AggiungiEMostra(new CArco(static_cast<const CArco*>(arco)));
}

CEnte* CVantrelDoc::ArcoInCerchio(CEnte* arco)
{
    if (!arco || arco->Tipo() != ENTE_ARCO) return nullptr;
    // A reference into the arc, not a copy, so the circle must be built before the arc is deleted.
    const GeometriaEnte& g = arco->geometria;
    auto* cerchio = new CCerchio(g.xc, g.yc, g.Zc(), g.raggio);
    // The circle takes over the arc's attributes, so the conversion changes the shape and not the
    // look.
    cerchio->CopiaAttributi(arco);
    // The circle first: when its layer refuses it the arc stays and nothing is recorded.
    if (!AggiungiEnteNelSuoLivello(cerchio)) return nullptr;
    EliminaEnte(arco);
    UpdateAllViews(nullptr, -1, cerchio);
    return cerchio;
}
