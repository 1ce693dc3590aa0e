// The sail path strategy of command 34004: the panel outline and marking lines as marking moves,
// the path lines extended to the outline's offset, chained with tangent connections into one path
// that avoids crossing the panel, reached by rapids; everything drawn on the lead-in layer.
#pragma once

#include <functional>
#include <vector>

#include "geometry/CPuntoXYZ.h"
#include "profiles/CProfilo.h"

class CEnte;
class CVantrelDoc;
class CVantrelView;
class CBlocco;

// Pieces of a connection from P1 left with direction a1 to P2 entered with direction a2 (radius R):
// one segment for R below 0.0002; three arcs (turn away, round, back) when 3R exceeds the distance;
// otherwise arc, tangent segment, arc, lengthened straight first when the circles leave no tangent.
// Each piece continues the previous one tangentially; `centrale` is the middle piece's index. The
// caller owns the pieces.
struct RaccordoVele
{
    std::vector<CEnte*> pezzi;
    int centrale = -1;
};
RaccordoVele CostruisciRaccordoVele(const CPuntoXYZ& p1, double a1, const CPuntoXYZ& p2, double a2, double raggio);

// The unwinding walk over a path's members: where the head has turned more than a full turn, a
// travel piece (attribute -57 = 1) gets the rotation code -63 (-360 or +360). The winding angle the
// next path starts from.
double SrotolamentoVele(CProfilo& percorso, double angolo);

class CTervado
{
public:
    // The view is not kept.
    CTervado(CVantrelDoc* documento, CVantrelView* vista);
    ~CTervado();
    CTervado(const CTervado&) = delete;
    CTervado& operator=(const CTervado&) = delete;

    // Runs the strategy; ESC (or the hook, when set) abandons it before anything is drawn.
    void Esegui();
    static std::function<bool()> interrompi;

private:
    void RaccogliPolilinee(int numeroLivello, int codice);
    CProfilo* PolilineaCurva(CBlocco* blocco);
    void RaccogliCampiture(int numeroLivello, int codice);
    void RaccogliProfiliContorno(class CLivello* livello, int codice);
    void Prolunga(CEnte* ente, int direzione, CProfilo& contorno, CProfilo& profilo);
    // kind 3: end of A to start of B; 4: end of A to end of B (B then reversed).
    bool Sonda(CProfilo& a, CProfilo& b, int tipo, double& migliore);
    void Raccorda(CProfilo& a, CProfilo& b, int tipo);
    void Aggira(int tipo, CProfilo& a, CProfilo& b);
    void EmettiMarcatura(CProfilo& profilo);
    void EmettiPercorso(CProfilo& profilo);
    bool AggiungiUscita(CEnte* ente, COLORREF colore, bool conIndice);
    void Unisci(int a, int b, int tipo);
    bool Interrotto();

    CVantrelDoc* m_documento;
    CPuntoXYZ m_posizione;
    CArrayProfili m_profili; // H: CodiceProfilo holds the layer code
    CArrayProfili m_contorni; // J
    int m_primo = 0; // I
    double m_extraCorsa = 10, m_raggio = 70, m_piede = 50;
};
