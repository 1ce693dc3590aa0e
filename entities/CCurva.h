// The free-form curve: a smooth curve through nodes, rebuilt after every change into a chain of
// ordinary entities (segments, arcs, rarely circles or a point) that the rest of the program handles.
#pragma once

#include <functional>
#include <vector>

#include "entities/CEnte.h"

// One node of a curve; also its 60-byte archive record.
struct NodoCurva
{
    double x = 0, y = 0;
    double parametroRaggiunto = 0;
    bool tangenteFissata = false;
    bool tangenteAutomatica = false;
    double angolo = 0;
    double peso = 0;
    int primoPunto = 0, ultimoPunto = -1;
    int primoPezzo = 0, ultimoPezzo = -1;
};

struct PuntoTabulato
{
    double x = 0, y = 0;
    double angolo = 0;
};

struct ParametriConica
{
    CPuntoXYZ A, B, W, V;
    int tipoCurva = 0;
    bool chiusa = false;
    double tolleranza = 0.01;
    double tolleranzaAngolare = 0.01;
    int campioni = 5;
    int numeroNodi = -1; // negative: the profile gives it
};

// Curve kinds.
constexpr int CURVA_SEGMENTI = 0;
constexpr int CURVA_ARCHI = 1;
constexpr int CURVA_ARCHI_TANGENTI = 2;
constexpr int CURVA_CSPLINE = 3;

// Most nodes a curve keeps; the spline storage is sized from the node count.
constexpr int MAX_NODI_CURVA = 4999;
// Curvature samples per span accepted from files and callers.
constexpr int MAX_CAMPIONI_CURVA = 1000;
// Sampled points of one rebuild; past this the rebuild fails instead of exhausting memory.
constexpr int MAX_PUNTI_TABULATI = 4000000;
// Most nodes an archive or record may declare (a closed curve adds its closing node).
constexpr int MAX_NODI_FILE = MAX_NODI_CURVA + 1;

class CCurva : public CEnte
{
    DECLARE_SERIAL(CCurva)

public:
    CCurva();
    CCurva(const CPuntoXYZ* punti, int conta, int tipo, bool chiusa, double tolleranza, double tolleranzaAngolare,
           int campioni, bool costruisci);
    explicit CCurva(ParametriConica c);
    CCurva(const CCurva&) = delete;
    CCurva& operator=(const CCurva&) = delete;
    ~CCurva() override;

    CCurva* Duplica(bool ricostruisci);

    // Nodes.
    int TipoCurva() const { return tipoCurva; }
    void LeggiParametri(int& tipo, double& tolleranzaOut, bool& chiusaOut) const;
    void LeggiTipo(int& tipo, double& tolleranzaOut) const;
    int NumeroPoli() const { return static_cast<int>(nodi.GetSize()); }
    CPuntoXYZ PuntoPolo(int i) const;
    void TangentiPolo(int i, double* angolo, double* peso) const;
    int PoloVicino(const CPuntoXYZ& p) const;
    int AggiungiNodo(const CPuntoXYZ& p) { return AggiungiNodo(p.x, p.y); }
    int AggiungiNodo(double x, double y);
    int InserisciNodo(int indice, double x, double y);
    void SpostaPolo(int i, const CPuntoXYZ& p);
    bool ImpostaPolo(int i, double angolo, double peso, bool ricostruisci);
    bool ImpostaTangenteDaEnte(int i, CEnte* e);
    bool InvertiTangenza(int i);
    bool AzzeraTangenza(int i);
    bool CancellaPolo(int i);
    void AggiungiPolo(const CPuntoXYZ& p, bool suCurva);
    bool ApriChiudi();
    bool ImpostaTipo(int tipo, double tolleranzaNuova);
    bool ImpostaTipoChiusura(int tipo, double tolleranzaNuova, bool chiusaNuova);
    bool Ricostruisci();
    const NodoCurva& Nodo(int i) const { return nodi[i]; }
    bool Chiusa() const { return chiusa; }

    // Geometry on the chain.
    bool PuntoSuCurvaVicino(const CPuntoXYZ& p, double& x, double& y, int& primo, int& secondo);
    int ProiettaPunto(CEnte* punto);
    bool IntersezioneVicina(double& x, double& y, CEnte* e);
    // The crossing with a segment, arc, circle, line or half-line nearest p, into p; false when
    // the curve does not meet the entity.
    bool DividiConEnte(CPuntoXYZ& p, CEnte* e);
    CCurva* DividiInPunto(const CPuntoXYZ& p);
    double DistanzaDaEnteEntro(CEnte* altro, ElementoGeometrico* e1, ElementoGeometrico* e2, double limite);
    bool IntersecaLatoIngombro(double& minimo, double& massimo, int lato);
    bool RaggioMinimo(double& raggio);
    int EsplodiInEnti(CArrayEnti& enti);
    // The pieces themselves handed to the list, as EsplodiInEnti's copies would be; the chain is
    // left empty (the nodes' piece ranges stale until the next rebuild).
    int CediPezzi(CArrayEnti& enti);
    void DisegnaCostruzione(CDC* pDC, const CScala& scala);
    void DisegnaGiunzioni(CDC* pDC, const CScala& scala);
    // The node marks (circle, or square for a set tangent) with the context's pen.
    void DisegnaPoli(CDC* pDC, const CScala& scala);

    // Construction (the spline and the chain builders).
    void CoefficientiX();
    void CoefficientiY();
    // Both at once, each number as CoefficientiX and CoefficientiY give it (the elimination's
    // factors, shared by the axes, found once).
    void CoefficientiXY();
    void ValutaSpline(int i, double t, double& x, double& y, double& angolo, double& velocita) const;
    void CostruisciSegmenti();
    void CostruisciArchi();
    bool CostruisciArchiTangenti();
    void CostruisciCSpline();
    const CArray<PuntoTabulato>& PuntiTabulati() const { return puntiTabulati; }

    // Entity interface.
    void Serialize(CArchive& ar) override;
    void Ricalcola() override;
    void ScriviRecord(CScrittoreTesto* file, int livello, int segnoRaggio) override;
    void Disegna(CDC* pDC, const CScala& scala) override;
    void DisegnaRiferimenti(CDC* pDC, const CScala& scala, bool etichette) override;
    void DisegnaDirezione(CDC* pDC, const CScala& scala, int lato, double t) override;
    bool HaPuntoIniziale() override { return !chiusa; }
    bool PuntoIniziale(CPuntoXYZ& p) override;
    bool HaPuntoMedio() override { return true; }
    bool PuntoMedio(CPuntoXYZ& p) override;
    bool HaCentro() override { return true; }
    bool Centro(CPuntoXYZ& p) override;
    bool HaPuntoFinale() override { return !chiusa; }
    bool PuntoFinale(CPuntoXYZ& p) override;
    bool PuntoSuEnte(CPuntoXYZ& p) override { return PuntoMedio(p); }
    bool PuntoAParametro(double t, CPuntoXYZ& p) override;
    CEnte* Clona() override { return Duplica(true); }
    void Cancella(bool cancella) override;
    bool DividiInSegmentiPasso(CArrayEnti& enti, double passo) override;
    bool Inverti() override;
    bool Trasforma(Trasformazione t) override;
    bool AngoloTangente(double t, double& angolo) override;
    double DistanzaDaEnte(CEnte* altro, CEnte** vicino = nullptr) override;
    int ContaEnti() override { return static_cast<int>(pezzi.GetSize()); }
    CArrayEnti* SottoEnti() override { return &pezzi; }

    CArrayEnti pezzi;
    CArray<NodoCurva> nodi;
    CArray<PuntoTabulato> puntiTabulati;
    int tipoCurva = CURVA_SEGMENTI;
    bool chiusa = false;
    double tolleranza = 0.01;
    double tolleranzaAngolare = 0.01;
    int campioni = 5;
    // Every test made the direct way, without the quick pre-tests: kind 1 builds and measures every
    // candidate, the sampling takes each curvature with pow (for tests that compare the two).
    bool provaDiretta = false;
    // false: the sampling gives no tangent angle to its points (0) nor to the free nodes (kept), for
    // a curve made only for its chain.
    bool angoliTabulati = true;
    // true: a rebuild leaves the curve's own extents, length and centre as they were (nothing
    // reads them where the curve is made only for its chain).
    bool soloCatena = false;
    // The rebuild's loops in their plain form even where the AVX form could run (for tests that
    // compare the two).
    bool senzaAvx = false;
    // Kind 1 only: when set and false for a piece just built, the building stops there (the caller
    // throws the part-built chain away without building the rest, as a check of every piece would).
    std::function<bool(const CEnte&)> pezzoAccettabile;

private:
    void SvuotaPezzi();
    bool AggiungiPezzo(CEnte* e);
    bool Campiona();
    // The AVX form (where the processor has it, and not senzaAvx) or the plain one of one body.
    bool ConAvx() const;
    void CoefficientiXYAvx();
    void CoefficientiXYCorpo();
    bool CampionaAvx();
    bool CampionaCorpo();
    void CostruisciArchiAvx();
    void CostruisciArchiCorpo();
    void PuntoSpline(int i, double t, double& x, double& y) const;
    void ChiusuraTangenti();
    void Coefficienti(bool asseX);
    bool FallitaSeNonRicostruita();
    NodoCurva NodoNudo(double x, double y) const;
    void CaricaVecchioFormato(CArchive& ar);
    // The chain piece that continues the last one tangentially and ends at q.
    CEnte* ArcoContinuazione(CEnte* u, double qx, double qy);
    void RaccordaGiunzione();

    // Spline storage: entry i belongs to the span from node i to node i + 1.
    std::vector<double> lavoroMu, lavoroZ, bX, cX, dX, bY, cY, dY, cSinistro;
    // Span lengths of the last CoefficientiXY, read by the sampling.
    std::vector<double> lunghezzeCampate;
    bool messaggioMostrato = false;
};

// One tangent piece from P with direction a to Q with direction b, or none.
CEnte* ArcoOSegmentoTangente(const CPuntoXYZ& p, double a, const CPuntoXYZ& q, double b, double g);
// The centre of the circle through P and Q with direction theta at P.
bool CentroPerPuntoETangente(double& x, double& y, const CPuntoXYZ& p, double theta, const CPuntoXYZ& q);
// abs(a - b) reduced into [0, pi].
double DifferenzaAngolareAssoluta(double a, double b);
