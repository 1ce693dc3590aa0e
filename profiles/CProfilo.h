// The profile: an ordered chain of entity pointers with the values the cutting code needs about
// the chain as a whole. The profile does not own its members: whoever fills it decides who
// deletes them (EliminaEnti deletes them explicitly).
#pragma once

#include <functional>

#include "entities/CEnte.h"
#include "geometry/CPuntoXYZ.h"
#include "geometry/CQuadrotto.h"
#include "geometry/Trasformazione.h"
#include "platform/core/CArray.h"
#include "platform/core/CRect.h"
#include "platform/core/CString.h"
#include "platform/core/WinTypes.h"

class CDC;
class CScala;
class CArco;
class CScrittoreTesto;
class CProfilo;

using CArrayProfili = CArray<CProfilo*, CProfilo*>;
using CArrayPunti = CArray<CPuntoXYZ, const CPuntoXYZ&>;
using CArrayPuntiSchermo = CArray<POINT, POINT>;

// Whether the mitre of a convex corner of an offset may be cut: from the end of the member before
// the corner to the point where the two members' lines meet (its tip) and on to the start of the
// member after it. Where it says no, the corner is joined round about the source corner: the drawn
// corner stays sharp either way, only the scrap's tip is cut shorter.
using MitraAmmessa = std::function<bool(const CPuntoXYZ& fine, const CPuntoXYZ& punta, const CPuntoXYZ& inizio)>;

// Orientation values of Verso.
constexpr int VERSO_ANTIORARIO = -1;
constexpr int VERSO_ORARIO = 1;

class CProfilo : public CArrayEnti
{
public:
    CProfilo();
    ~CProfilo() override;

    // Derived values; valid after Ricalcola.
    CQuadrotto Ingombro;
    bool Chiuso = false;
    int Verso = VERSO_ORARIO;
    int Profondita = 0;
    double Perimetro = 0;
    double Area = 0;
    CPuntoXYZ Baricentro;
    // Values kept by CAM code.
    double Ausiliari[6] = {};
    CProfilo* Contenitore = nullptr;
    CProfilo* Modello = nullptr;
    double AngoloModello = 0;
    int NumeroCopie = 0;
    CString TestoAggiuntivo;
    CString NomeProfilo;
    int CodiceProfilo = 0;
    int NumeroProfilo = 0;
    CPuntoXYZ PuntoRiferimento;
    CString TestoEtichetta;
    void* DatoUtente = nullptr;
    int CodiceFigura = 1;
    double ParametriFigura[6] = {};
    double QuotaZ = 0;
    // The piece's own thickness; 0 = none (the document's material thickness applies).
    double Spessore = 0;
    double AngoloIngombroMinimo = 0;
    CQuadrotto IngombroAusiliario;

    // Construction, copies and the derived values
    // A deep copy owned by the caller (members cloned); null when it cannot be allocated.
    CProfilo* Clona();
    void CopiaIn(CProfilo& destinazione);
    void CopiaCampi(const CProfilo& altro);
    void EliminaEnti();
    void Ricalcola(double tolleranza);
    // In two passes each run of consecutive segments becomes one segment from the run's start to
    // its end while every inner joint lies within half the tolerance of that chord; the replaced
    // members are deleted (the profile owns them). True when anything was replaced.
    bool Semplifica(double tolleranza);
    void Inverti(bool tieniPrimo);
    bool PuntoIniziale(CPuntoXYZ& punto);
    bool PuntoFinale(CPuntoXYZ& punto);
    CEnte* PrimoEnte() const;
    CEnte* UltimoEnte() const;
    void MarcaEnti(int valore);
    void Evidenzia(bool acceso);
    bool TuttiEvidenziati(bool qualsiasi);
    int Livello() const;
    // The member pointers are then held by both profiles: only one of them may delete them.
    bool Accoda(const CProfilo& altro);
    bool Anteponi(const CProfilo& altro);
    bool Chiudi(double tolleranza);
    bool RuotaInizio(int n);

    // Member chaining
    bool Concatena(const CPuntoXYZ* puntoIniziale, double tolleranza);

    // Offsets and corner rounding
    // mitra, when given, is asked at each convex corner the offset would mitre.
    CProfilo* Offset(double distanza, int modoRaccordo, bool tagliaAnelli, bool perMarchePositive,
                     bool perMarcheNegative, const MitraAmmessa& mitra = {});
    CEnte* RaccordaOffset(int indice, double x0, double y0, CEnte** precedentePrecedente, CEnte** precedente,
                          CEnte** corrente, double distanza, int modoRaccordo, const MitraAmmessa& mitra = {});
    bool RaccordaSpigoli(double raggio, double sogliaAngolo, bool marcaSpigoli, bool soloInterni);

    // Nesting and point test
    // Inside the closed profile, its arcs taken as chords within 0.1; points on the outline follow
    // the half-open crossing rule.
    bool ContienePunto(CPuntoXYZ punto);

    // Make-up
    bool MakeUp(bool archiPiatti, bool compattaAllineati, bool uniscArchiInCerchi, double tolleranza,
                bool ricalcolaTangenze, double tolleranzaTangenza, bool arrotondaAGriglia);

    // Dimension points
    int PuntiQuotatura(CArrayPunti& punti, double a);
    // The vertices and the extreme points of arcs and circles that a ray in the direction leaves
    // without meeting the profile again, ordered by x (views from above or below) or by y; their
    // number.
    int PuntiVisibili(double angolo, CArrayPunti& punti);
    // How many times the ray from the point in the direction meets the members beyond its start.
    int IncontriRaggio(CPuntoXYZ punto, double angolo);

    // Further operations
    void Trasforma(Trasformazione t);
    double Distanza(CPuntoXYZ punto, int* indice = nullptr);
    int EntePiuVicino(CPuntoXYZ punto);
    double DistanzaDaProfilo(CProfilo& altro, int* indiceQui = nullptr, int* indiceAltro = nullptr,
                             CPuntoXYZ* puntoQui = nullptr, CPuntoXYZ* puntoAltro = nullptr);
    int TabulaPunti(CArrayPunti& punti, int n);
    bool DividiAdAscissa(double s, CProfilo** prima, CProfilo** seconda, int* indice, double* frazione,
                         double sovrapposizione);
    bool SpezzaInPunto(int indice, double x, double y, int* indiceRisultato = nullptr);
    int RaccordaArchiTangenti(double tolleranzaAngolo);
    void PoligonoSchermo(CArrayPuntiSchermo& punti, const CScala& scala, CRect* rettangolo = nullptr);
    void Disegna(CDC* pDC, const CScala& scala, bool tieniEvidenza);
    void DisegnaColorato(CDC* pDC, const CScala& scala, COLORREF colore);
    void DisegnaColoreSpessore(CDC* pDC, const CScala& scala, COLORREF colore, int spessore);
    void DisegnaAdattato(CDC* pDC);
    void DisegnaAnteprima(CDC* pDC, COLORREF sfondo);
    bool PuntoAnteprima(CDC* pDC, POINT puntoSchermo, CPuntoXYZ& punto);
    CQuadrotto QuadrottoVuoto(double, double);
    void ScriviRecord(CScrittoreTesto* file, int livello, int gruppo);
    bool ScriviRecordProfilo(CScrittoreTesto* file);

    // Cutting records
    int ScriviLavorazione(CScrittoreTesto* file, const char* nome, int icona, int flag, const CString* valoriColore,
                          bool offset);
    // The compensation ("4,OFFSET") keeps inside the profile as it runs; with latoScarto a closed
    // profile keeps it on the scrap side of its nesting instead: inside at an odd depth (a hole),
    // outside at an even one (an outline). A drawn lead-in names the side in both.
    int ScriviLavorazioneCorpo(CScrittoreTesto* file, const char* descrizione1, const char* descrizione2,
                               const char* descrizione3, int icona, int flag, const CString* valoriColore,
                               bool offset, bool latoScarto = false);
    void ScriviInizioLavorazione(CScrittoreTesto* file, int indice, bool offset, bool latoScarto = false);
    void ScriviFineLavorazione(CScrittoreTesto* file);
    static int PrimaClasseColore(int indice);
    static int SecondaClasseColore(int indice);

    // Regular figures and shape comparison
    int FiguraRegolare(double tolleranza, int flag, COLORREF colorePiastrella);
    bool StessaForma(CProfilo& altro, double tolleranzaLunghezza, double tolleranzaAngolo, bool provaInvertito,
                     bool stessoColore, bool stessoLivello, bool soloAngoli, bool stessaMarca, double* angolo);
    bool ConfrontaForma(CProfilo& altro, double tolleranzaLunghezza, double tolleranzaAngolo, bool invertito,
                        bool stessoColore, bool stessoLivello, bool soloAngoli, bool stessaMarca, double* angolo);
    bool ConfrontaSequenza(CProfilo& altro, int inizioQui, int inizioAltro, int conta, double tolleranza,
                           bool invertito, bool stessoColore, bool stessoLivello, bool stessaMarca);
    bool ConfrontaAngoli(CProfilo& altro, int inizioQui, int inizioAltro, int giunti, bool invertito,
                         double tolleranzaAngolo);
    double AngoloMinimoIngombro(bool perAltezza, double tolleranza, double* latoCorto);
    CProfilo* AllineaLatoLungo(Trasformazione* trasformazione);
    CProfilo* Inviluppo();

    // Positions along the profile
    bool EnteUnicoDiTipo(int tipo);
    bool PuntoAdAscissa(double s, CPuntoXYZ* punto, int* indice);
    int Proietta(CPuntoXYZ* punto, double* lunghezza, double* direzione);
    int ProiettaPunto(CPuntoXYZ punto, double* lunghezza, double* direzione);
    bool PuntoMedio(CPuntoXYZ& punto);
    bool AngoloAFrazione(double f, double* direzione);
    bool PrimaIntersezione(CEnte* altro, CPuntoXYZ* punto);
    void DisegnaFreccia(CDC* pDC, const CScala& scala, int valore, int posizione);
    void DisegnaFrecciaInPunto(CDC* pDC, const CScala& scala, CPuntoXYZ punto, int valore);
    bool DisegnaEstremi(CDC* pDC, const CScala& scala, bool conCoordinate);
    void DisegnaNumero(CDC* pDC, const CScala& scala, COLORREF coloreTesto);

    // Splitting, orienting, restyling
    int Discretizza(int maschera, double passo, int pezzi);
    int EsplodiCurve();
    int DividiPerMarca(CArrayProfili& uscita, bool soloMarcati);
    int DividiPerEvidenza(CArrayProfili& uscita, bool evidenza, bool soloMarcati);
    int DividiPerColore(CArrayProfili& uscita, COLORREF colore, bool soloMarcati);
    bool OrientaDa(int primo, int ultimo);
    // Loose parallel lines (a hatch's) put in order: each next the one whose end lies nearest the
    // previous end, reversed when its far end is nearer. With ponte > 0 gaps up to that length get
    // a joining segment, a new member the caller deletes with the others. The member count.
    int OrdinaLinee(double ponte);
    void ColoraSegmentiInRettangolo(COLORREF colore, double tolleranza, const CQuadrotto* rettangolo = nullptr);
    void ImpostaSpessore(int spessore);
    void ImpostaStile(int stile);
    void ImpostaColore(COLORREF colore);
    int ImpostaLivello(int livello);
    void ImpostaZ(double z);
    void AttributoDaColore();
    void ColoraDaAttributo();
    // Assignment and copy construction clone the other's members.
    CProfilo& Copia(const CProfilo& altro);
    CProfilo(const CProfilo& altro);
    CProfilo& operator=(const CProfilo& altro) { return Copia(altro); }

    // Cut simulation
    // The view's marker half-size changes while the tool is drawn and is put back at the end.
    bool SimulaLavorazione(CDC* pDC, CScala& scala, int passi, bool multiTesta);
    void DisegnaUtensile(CDC* pDC, const CScala& scala, int teste, int mascheraTeste, double passoX, double passoY,
                         const int* xTeste, const int* yTeste, double direzioneSmusso, double offsetSmusso);
    void AnimaRotazione(CPuntoXYZ punto, double angoloIniziale, CDC* pDC, const CScala& scala, int verso);
    static bool PompaMessaggi(int nonUsato = 0);

    // Bevel faces and corner loops
    CProfilo* ProfiloInclinato(int gruppo, int tipo, double profonditaB, double profonditaC);
    void AggiungiLacci(int modo, double raggio, double allungamentoA, double allungamentoB, int lato,
                       double angoloMinimo, const CQuadrotto* rettangolo);

    // Synchronising, simplifying, reordering
    bool CompattaAllineati(double tolleranza);
    CQuadrotto TrapezioDiIngombro(double angoloMassimo);
    void OrdinaParalleli(double limiteSalto);
    bool EstraiAnello(double tolleranza, CEnte*& ente);
    bool ScambiaCodeAlleIntersezioni(CProfilo& altro);
    double RotazioneTotale();
    bool ChiudiStrozzature(double distanza);
};

// Offsets and corner rounding
void ReimpostaCentroArco(CArco* arco, double tolleranza);

// Nesting and point test
// Orders the array (closed profiles by decreasing area, then the open ones), sets every depth and
// direct container and turns even depths counter-clockwise, odd depths clockwise.
void AnnidaProfili(CArrayProfili& profili);

// Further operations
double AreaIngombroRuotato(CArrayPuntiSchermo& punti, double angolo, double& larghezza, double& altezza);

// Bevel faces and corner loops
double LimitaAllungamentoAlRettangolo(const CQuadrotto& rettangolo, double x, double y, double angolo,
                                      double lunghezza);

// Synchronising, simplifying, reordering
bool SincronizzaProfili(CProfilo& a, CProfilo& b, CArrayEnti* sostituiti, double tolleranza);
