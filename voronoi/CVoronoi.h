// The medial-axis engine of one group of nested closed contours of segments and arcs: an offset
// front advanced inward from every contour at once, whose vertices trace the axis.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <unordered_map>
#include <vector>

#include "geometry/ElementoGeometrico.h"
#include "profiles/CProfilo.h"
#include "voronoi/detail/ArrayTenuto.h"
#include "voronoi/detail/IndiceSiti.h"
#include "voronoi/detail/InsiemeCoppie.h"
#include "voronoi/detail/LatiGiunto.h"
#include "voronoi/detail/ListaBreve.h"
#include "voronoi/detail/PezziSiti.h"
#include "voronoi/detail/PostiSpostati.h"
#include "voronoi/detail/RecordPerCoppia.h"

class CDC;
class CDialogoAvanzamento;

// Site kinds inside a record.
constexpr int SITO_SEGMENTO = 0;
constexpr int SITO_PUNTO = 1;
constexpr int SITO_ARCO = 2;

// Bisector curve kinds.
constexpr int CURVA_RETTA = 1;
constexpr int CURVA_PARABOLA = 2;
constexpr int CURVA_CONICA = 3;
constexpr int CURVA_ASSE_PUNTI = 4;
constexpr int CURVA_PARALLELI = 5;
constexpr int CURVA_FERMA = 6;

// Arcs longer than this are cut in two before construction.
constexpr double VORONOI_ARCO_MASSIMO = 3.1405926535897932;
// Coincidence tolerance of the engine and the separation of distance ties.
constexpr double VORONOI_TOLLERANZA = 0.001;
constexpr double VORONOI_PARI = 1e-9;

// Index of the values in a record's site geometry.
enum
{
    G_X1,
    G_Y1,
    G_X2,
    G_Y2,
    G_XC,
    G_YC,
    G_RAGGIO,
    G_ANGOLO1,
    G_ANGOLO2
};

// One front vertex and, traced from its start to its end, one edge of the axis. Records refer to
// each other by index, -1 meaning none.
struct Bisettrice
{
    int precedenteB;
    int precedenteA;
    int avanti;
    int indietro;
    int seguente;
    int gruppo;
    double distanzaApice;
    double distanzaTangenza;
    int tipo;
    double inizio[2];
    double distanzaInizio;
    double fine[2];
    double distanzaFine;
    double puntoPrecedente[3];
    double puntoCorrente[3];
    double copia[8];
    int tipoA;
    int sitoA;
    double geometriaA[9];
    int tipoB;
    int sitoB;
    double geometriaB[9];
    double coefficienti[10];
    uint8_t tracciata;
    uint8_t primaTracciata;
    int latoA;
    int latoB;
};

class CVoronoi
{
public:
    CVoronoi();
    virtual ~CVoronoi();
    CVoronoi(const CVoronoi&) = delete;
    CVoronoi& operator=(const CVoronoi&) = delete;

    // Records and pair matrix. Their storage is kept for the next build when small, or whatever
    // its size with tieniSpazio (a caller that builds again on this engine: the next run then
    // writes over memory already in use instead of pages the system must first clear).
    void LiberaBisettrici(bool tieniSpazio = false);
    void SegnaCoppia(int i, int j);
    bool CoppiaSegnata(int i, int j) const;
    void SalvaBisettrice(int k);
    void RipristinaBisettrice(int k);
    bool ChiudiSuSitoA(int sito, double x, double y, double d, int r);
    bool ChiudiSuSitoB(int sito, double x, double y, double d, int r);
    bool ChiudiSuSito(int sito, bool latoA, double x, double y, double d, int r);

    // Construction: sites, corner points, rings and contacts. The input's entities become sites
    // (not copied: cutting at contacts moves their ends). With 'fino' >= 0 only the contacts within
    // that depth are made: the front up to it is the same, without the cuts of deeper contacts
    // (their records would start beyond it), so only offsets up to it can be read.
    bool Costruisci(CProfilo& profilo, CDialogoAvanzamento* avanzamento, double fino = -1);

    // Curves and vertex motion.
    int AggiungiBisettrice(int sitoA, const ElementoGeometrico& a, int sitoB, const ElementoGeometrico& b, double x,
                           double y, double d0, int salta);
    bool CalcolaCurva(int k);
    int NelleZone(int k, double d);
    void RisegnaCoppie();
    bool AggiornaElemento(int k, double d);
    // Where record k's vertex stands at distance d (dd: the distance there), leaving the record
    // as it is; false where AggiornaElemento would refuse.
    bool PosizioneA(int k, double d, double* x, double* y, double* dd) const;

    // Propagation.
    // With 'fino' >= 0 the propagation may stop once the meetings left lie beyond that depth:
    // the records still open then end beyond it, and only offsets up to it can be read.
    bool Propaga(CDialogoAvanzamento* avanzamento, double fino = -1);
    bool PossibileIncontro(int a, double d);
    double CercaEvento(int a, double basso, double alto, double passo, double tolleranza);
    int RisolviEvento(int a, double v);
    int RisolviDegenere(int a);
    bool AssegnaGruppo(int k, int g);

    // Tracing of the axis: entities appended to the list, their count, -1 when the records are
    // not finished (only the entities this call appended are then deleted).
    int TracciaOffset(double angolo, double d, CArrayEnti& lista, bool conZ);
    bool RamoTerminale(int k);

    // Offset pieces at distance d, one per site.
    bool EstraiAnelli(double d, CArrayEnti& lista, double z, CDC* bersaglio);
    CEnte* EntePerOffset(int sito, double x1, double y1, double x2, double y2, double z = 0);
    void SeguiSuccessori(int& k, double d);
    double DistanzaMassima(double* x, double* y, int gruppo);

    // Site list; the engine's own sites are deleted with it.
    CProfilo siti;
    Bisettrice* bisettrici = nullptr;
    int capacita = 0;
    int ultima = -1;
    int numeroGruppi = 0;
    uint8_t* coppie = nullptr;
    int passoCoppie = 0;
    int byteCoppie = 0;
    double distanzaMassima = 0;
    // The depth the last propagation stopped at, -1 when every record is finished.
    double propagataFino = -1;
    // Set when a propagation after a build limited to a depth failed because a meeting below it
    // could depend on deeper ones: the whole build answers.
    bool interaNecessaria = false;
    double sogliaSvolta = 0;
    // Every site a contact candidate of every examined site, each pair measured in full, the
    // records of a site, at a place or of a pair found by scanning them all, and every front edge
    // measured in full: the plain search, against which the indexed one is checked.
    bool ricercaCompleta = false;
    // Above this many bytes the pairs are kept as a set instead of a matrix (the matrix grows
    // with the square of the sites); tests lower it to reach the set on small inputs.
    int64_t matriceMassima = 32 << 20;
    // The group driver's copies of a lone profile's segments and arcs, assigned again at its next
    // run instead of cloned and freed.
    std::vector<std::unique_ptr<CEnte>> copieGruppo;
    // The driver's lists of a lone profile's copies and of the sites, emptied but not freed.
    CProfilo profiloGruppo, sitiGruppo;
    // The driver's offset pieces before they join the result, emptied but not freed.
    CArrayEnti anelloGruppo;
    // The sites' elements before a build limited to a depth, for the whole one if it must follow.
    std::vector<ElementoGeometrico> geometrieGruppo;
    // Above this many sites the corner points go into the site list in one pass instead of one
    // insertion each; tests lower it to compare the two.
    int angoliUnoAllaVolta = 64;
    // From this many records on, the propagation's first predictions are made on several threads;
    // tests lower it to reach that path on small inputs.
    int previsioniInParallelo = 512;
    // From this many sites the rings' records are filled in blocks over threads
    // (parallelo::PerBlocchi); tests lower it to compare thread counts.
    int sitiPerBlocchi = 1024;
    // The contact step makes candidate lists ahead on several threads from this many sites, while
    // its contacts come this many examined sites apart or more (a running mean); tests lower them.
    int sitiListeAvanti = 256;
    int corsaListeAvanti = 64;
    // A whole build over this many sites makes every examined site's list first, on several
    // threads, instead of ahead in batches; tests raise it to reach the batches.
    int sitiListePrime = 256;
    // The contact step's batches of candidate lists made ahead on several threads, the lists made
    // and those used (the rest dropped at contacts); the lists made first and those served from
    // them.
    struct
    {
        int64_t lotti = 0, calcolate = 0, usate = 0;
        int64_t prime = 0, dallePrime = 0;
    } statisticheAvanti;

private:
    // The element of a site, by value.
    const GeometriaEnte& Elemento(int s) const { return siti[s]->geometria; }
    int Contorno(int s) const { return siti[s]->marca; }
    int SitoPrecedente(int s) const;
    int SitoSeguente(int s) const;
    void EliminaSitiPropri();
    // A new record's fields before its geometry, and its geometry, curve and start (2; 1 when it
    // has none): AggiungiBisettrice's parts that touch record k alone (detail/RecordNuovo.h).
    inline void ApriRecord(int k, int sitoA, int sitoB, double d0);
    inline int RiempiRecord(int k, const ElementoGeometrico& a, const ElementoGeometrico& b, double x, double y, double d0);
    // The rings' records on many sites: filled in blocks, then marked and linked in order.
    bool AnelliInBlocchi(int n);
    // Record k joins its contour's ring (a new one when the contour changes).
    inline void LegaAnello(int k, int contorno, int& primoAnello, int& contornoPrecedente);
    std::vector<std::array<int, 2>> giuntiAnelli;
    std::vector<char> esitiAnelli;
    std::vector<int> contorniAnelli;
    // Runs of segments going straight on, as one side each (a vertex in the middle of a side is
    // no joint): new sites of the engine's own.
    void UnisciAllineati();
    void CaricaGeometria(int k, bool latoA, const ElementoGeometrico& e);
    // (Inline: the contact step asks it for every candidate.) Of an element or a site's own.
    template <class E>
    int TipoSito(const E& e) const
    {
        switch (e.tipo & 0xFFFF) {
        case ELEMENTO_PUNTO: return SITO_PUNTO;
        case ELEMENTO_SEGMENTO: return SITO_SEGMENTO;
        case ELEMENTO_ARCO: return SITO_ARCO;
        default: return -1;
        }
    }
    int RisultatoZona(int sito, double x, double y);
    // Construction's contact step.
    bool Contatti(int n, CDialogoAvanzamento* avanzamento);
    // A candidate search's own room: the caller's (ricercaCandidati), or a thread's computing the
    // lists of the sites examined next while others do.
    // (A cache line of its own: the threads' rooms are written at once.)
    struct alignas(64) RicercaCandidati
    {
        // The rooms in the site index and the concave-arc index, and the side tests' directions.
        detail::IndiceSiti::Ricerca* indice = nullptr;
        detail::IndiceSiti::Ricerca* riflessi = nullptr;
        detail::DirezioniSiti* direzioni = nullptr;
        // A thread's own of those three.
        detail::IndiceSiti::Ricerca stanzaIndice, stanzaRiflessi;
        detail::DirezioniSiti direzioniProprie;
        // CandidatiVicini's sites met about a run of consecutive sites (da..a) in one search of the
        // grid over the run's box, while the sites stay as they were (the directions' stamp).
        struct
        {
            uint32_t timbro = 0;
            int n = -1, da = 0, a = -1;
            double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
            // Each site met with its box, as the site has it.
            struct Sito
            {
                int s;
                double xmin, ymin, xmax, ymax;
            };
            std::vector<Sito> siti;
        } viciniTenuti;
        // Candidati's obstacles and windows, kept in the same way.
        std::vector<std::pair<double, double>> ostacoli;
        std::vector<std::array<double, 4>> finestre;
        std::vector<int> ordine;
        // CandidatiDaPunto's windows: normals, bounds, edges.
        std::vector<double> finestrePunto;
        // The sites' state a thread's directions were taken at (versioneContatti).
        uint64_t versione = 0;
        // A list ahead made here, then handed to its place.
        std::vector<int> lista;
        // Candidati's sites alone, sorted, each once (the concave-arc candidates and the covered
        // ones left to the list's user).
        bool grezza = false;
    };
    RicercaCandidati ricercaCandidati;
    // The threads' rooms, and the lists computed ahead: an examined site, whether its list must be
    // made on the caller's thread when its turn comes (it would build an index first), the list.
    std::vector<std::unique_ptr<RicercaCandidati>> ricercheFili;
    struct alignas(64) ListaAvanti
    {
        int f = -1;
        bool sulChiamante = false;
        // The candidates the tests that read only the sites keep.
        std::vector<int> lista;
        // Such a candidate with the diameter and its feet.
        struct Misurato
        {
            int c;
            double D, x1, y1, x2, y2;
        };
    };
    std::vector<ListaAvanti> listeAvanti;
    // Whole builds over many sites: every examined site's list made first on several threads,
    // against the sites as they stand at the step's start (a site listed stands for every piece
    // cut from it since), with a point's obstacles. While f stays whole its windows stay, any site
    // that can touch it is such a piece, and the obstacles are still points of sites: the list,
    // with the concave-arc candidates of the time, serves every search from f.
    struct ListaPrima
    {
        int filo = -1;
        uint32_t lista0 = 0, lista1 = 0, ostacoli0 = 0, ostacoli1 = 0;
        // A point's windows (FinestrePunto).
        bool punto = false;
        double a0 = 0, a1 = 0;
    };
    // Each thread's lists and obstacles, one after another.
    struct ListePrimeFilo
    {
        // Site numbers, the top bit marking one covered from a point (ScartaCandidatiCoperti), the
        // next one dropped by the tests of the two elements (MisuraElementi).
        std::vector<uint32_t> liste;
        std::vector<std::pair<double, double>> ostacoli;
    };
    std::vector<ListaPrima> listePrime;
    std::vector<ListePrimeFilo> listePrimeFili;
    std::vector<int> esaminatiPrimi, riflessiPrime;
    detail::PezziSiti pezziSiti;
    void CalcolaListePrime(int n, int fili, detail::IndiceSiti& indice, detail::IndiceSiti& riflessi);
    // f's list from its first one; false when f has been cut since (a point's piece whose windows
    // lie within the point's excepted).
    bool ListaDaPrima(int f, int n, detail::IndiceSiti& riflessi, std::vector<int>& lista);
    bool Esaminato(int s) const;
    bool ProveSoloSiti(detail::DirezioniSiti& dir, int f, int c, int n, bool pochiSiti, ListaAvanti::Misurato& m);
    bool MisuraElementi(int f, int c, ListaAvanti::Misurato& m) const;
    size_t CalcolaListeAvanti(int da, int n, int lotto, int fili, detail::IndiceSiti& indice, detail::IndiceSiti& riflessi,
                              bool riflessiFatti);
    void PreparaRicercheFili(int fili, detail::IndiceSiti& indice, detail::IndiceSiti& riflessi);
    // Changed at every contact step's start and every contact: what the sites were.
    uint64_t versioneContatti = 0;
    // The sites that may touch f; every site when riflessi is null.
    void Candidati(RicercaCandidati& r, int f, int n, detail::IndiceSiti* indice, detail::IndiceSiti* riflessi,
                   std::vector<int>& lista);
    // Drops from a point's list the candidates whose contact disc holds one of Candidati's obstacles.
    void ScartaCandidatiCoperti(std::span<const std::pair<double, double>> ostacoli, int f, int n, std::vector<int>& lista);
    // Candidati's nearby sites within the contact depth; false when too many.
    bool CandidatiVicini(RicercaCandidati& r, int f, int n, detail::IndiceSiti* indice, std::vector<int>& lista);
    // Candidati from a point: its windows' sectors, each searched as far as the sites met bound it.
    void CandidatiDaPunto(RicercaCandidati& r, int f, int n, detail::IndiceSiti* indice, detail::IndiceSiti* riflessi,
                          std::vector<int>& lista, double a0, double meta, int finestre, double limite);
    // Candidati's arcs found by their zones and centres; the list then sorted, each site once.
    void CandidatiRiflessi(RicercaCandidati& r, int f, int n, detail::IndiceSiti* riflessi, std::vector<int>& lista);
    // The directions a point's windows span; false for every direction.
    bool FinestrePunto(int f, double* a0, double* a1) const;
    static void OrdinaSiti(RicercaCandidati& r, int n, std::vector<int>& lista);
    void IndiceRiflessi(detail::IndiceSiti* riflessi);
    // Kept between runs of the engine, so that a few sites' contact search allocates nothing.
    std::unique_ptr<detail::IndiceSiti> indicePochiSiti, indiceMoltiSiti;
    std::vector<int> listaContatti;
    std::vector<std::array<int, 2>> retteContatti;
    detail::DirezioniSiti direzioniContatti;
    // The propagation's working lists, kept between runs in the same way.
    struct ListePropagazione
    {
        std::vector<double> codaTempi, previstaDa;
        std::vector<int> codaRecord, toccati, aRischio, pilaGruppo;
        std::vector<uint8_t> attesa, previsioneTroncata;
        struct Previsione
        {
            int record;
            double da, t;
            bool troncata, sospesa;
        };
        std::vector<Previsione> previsioni;
        // A meeting found between two samples and not bisected yet: the bracket and what the
        // bisection reads of the two records as they stood. It is bisected when its start comes
        // first in the queue (many never do: a neighbour changes first, or it lies past the depth).
        struct MotoVertice
        {
            double distanzaInizio, distanzaFine, distanzaApice;
            int tipo, tipoB;
            double coefficienti[10];
            double puntoCorrente[3];
            double geometriaB[9];
        };
        struct Bisezione
        {
            double x0, x1, scala;
            MotoVertice a, b;
            // The meeting, when already bisected on a thread (pronta).
            double incontro;
            bool pronta;
        };
        // By record its bracket's place in 'bisezioni' (-1: none), and whether its queue time is
        // such a bracket's start; the places given back, taken again first. The first
        // bisezioniUsate places are in use; those past them are kept from earlier runs, to be
        // written again (each place is written whole when taken).
        std::vector<int> postoBisezione;
        std::vector<uint8_t> sospesa;
        std::vector<Bisezione> bisezioni;
        size_t bisezioniUsate = 0;
        std::vector<int> bisezioniLibere;
        // The first predictions made on several threads, by record (fatta), with whether the record's
        // successor was open then, and the bracket's meeting when bisected there too (bisecata);
        // PrevediIncontro takes them while primePronte.
        struct PrimaPrevisione
        {
            double t, x0, x1, scala, incontro;
            bool fatta, troncata, sospesa, successivoAperto, bisecata;
        };
        std::vector<PrimaPrevisione> prime;
        bool primePronte = false;
    };
    ListePropagazione listePropagazione;
    // While Propaga runs on more than a few records: the records by their pair of sites, so that
    // an event finds the pair reversed without scanning the records (RisolviEvento scans them
    // when called on its own).
    detail::RecordPerCoppia recordPerCoppia;
    bool coppieIndicizzate = false;
    // EstraiAnelli's bounding records by site, kept in the same way.
    std::vector<int> anelliPerB, anelliPerA;
    // The arc sites, valid with the neighbours.
    std::vector<int> archiSiti;
    // The meeting of a and its ring successor after distance da, or -1.
    double PrevediIncontro(int a, double da);
    // PrevediIncontro writing only to troncata (whether it stopped at the depth) and handing a
    // bracket it leaves for later to sospendi(x0, x1, scala), which answers whether it took it (if
    // not, it is bisected at once): safe on several threads at once while the records stay as they are.
    template <class Sospendi>
    double PrevediIncontroIn(int a, double da, bool& troncata, Sospendi&& sospendi);
    // A bracket of a's prediction kept for Propaga's queue, with (copia) what its bisection reads of
    // a and its successor.
    void SospendiBisezione(int a, double x0, double x1, double scala, bool copia);
    // Propaga's first predictions made on several threads (listePropagazione.prime), with the
    // caller's other work 'intanto' run on one of them meanwhile.
    void PrimePrevisioniSuFili(int fili, const std::function<void()>& intanto);
    // Record k's memory requested ahead of its reading (a hint: no effect on the results).
    inline void PrendiRecord(int k) const;
    // Meetings beyond this depth are not looked for (-1: to the region's size).
    double fineRicerca = -1;
    // Whether the last prediction stopped at that depth.
    bool troncataPrevisione = false;
    // Whether RisolviEvento's last meeting only closed its two records and put a new one between
    // their neighbours.
    bool eventoSemplice = false;
    double LunghezzaFronte(int a, int b, double t, bool* valida);
    // LunghezzaFronte(a, b, t, valida) > 0, without its arc tangents where the sign is sure.
    bool FronteAperto(int a, int b, double t, bool* valida);

    // The depth the contacts are searched to, -1: the region's size.
    double contattiFino = -1;
    std::vector<CEnte*> propri;
    CDC* bersaglio = nullptr;
    detail::InsiemeCoppie coppieSparse;
    // The bytes of the matrix holding a bit, so that clearing it costs only those.
    std::vector<int64_t> byteSegnati;
    // The real sizes of the record array and matrix (at least capacita and byteCoppie), and the
    // storage LiberaBisettrici keeps for the next Costruisci.
    int64_t recordAllocati = 0;
    int64_t byteAllocati = 0;
    detail::ArrayTenuto<Bisettrice> bisettriciTenute;
    detail::ArrayTenuto<uint8_t> coppieTenute;
    bool sparse = false;
    // Neighbours within the contour, valid while the site list keeps its size: by site the run
    // of its contour (-1: its own neighbour), by run its first and last site. The sites of a run
    // stand together, and the runs in their order, so an insertion moves only the later runs' ends.
    std::vector<int> giroSito, inizioGiro, fineGiro;
    void AggiornaVicini();
    void ChiudiGiro(int a, int b);
    // After a site is inserted at 'posto' into the contour of the site at 'origine' (numbered
    // after the insertion), without reading the whole list again.
    void ViciniDopoInserimento(int posto, int origine);
    // The pairs are kept by a number each site keeps while sites are inserted before it (so a
    // cut renumbering the sites leaves them); -1 for the passage segments of the contacts.
    // Unused (the index itself) while the list does not match the sites.
    std::vector<int> idSiti;
    int prossimoIdSito = 0;
    int ChiaveSito(int s) const;
    void SegnaChiavi(int i, int j);
    void TogliChiavi(int i, int j);
    void InserisciIdSito(int posto);
    // While the contacts are made: the records by the number each of their sites keeps (side A,
    // side B, in record order) and the places they start and end, so that finding the records of
    // a site or at a place reads no others. Off for the plain search, which scans.
    bool recordIndicizzati = false;
    std::vector<detail::ListaBreve> recordSuA, recordSuB;
    std::unordered_map<uint64_t, std::vector<int>> puntiRecord;
    std::vector<int> puntiLontani;
    void AvviaIndiceRecord();
    void FermaIndiceRecord();
    void IndicizzaRecord(int k);
    void IndicizzaPunti(int k);
    // The records with the site on side A (or B) in record order; null when not indexed.
    const detail::ListaBreve* RecordSuSito(int s, bool latoA);
    // After site s was cut in two (s and s+1, numbered after the cut), the lists of the records
    // on them, 'toccati' in record order.
    void RecordDopoTaglio(int s, const std::vector<int>& toccati);
    // While the records are indexed a cut reads only the records on the cut site: the others keep
    // the number of each side's site (chiaviRecordA/B) and the site fields they had, brought up to
    // date from where each number's site stands (postoChiave) when read (AttualizzaSiti) and all
    // at once when the index stops.
    std::vector<int> chiaviRecordA, chiaviRecordB;
    detail::PostiSpostati postoChiave;
    void AttualizzaSiti(int k)
    {
        if (!recordIndicizzati || static_cast<size_t>(k) >= chiaviRecordA.size()) return;
        bisettrici[k].sitoA = postoChiave[static_cast<size_t>(chiaviRecordA[static_cast<size_t>(k)])];
        bisettrici[k].sitoB = postoChiave[static_cast<size_t>(chiaviRecordB[static_cast<size_t>(k)])];
    }
    // The records' sites after site s was cut and a site inserted at 'posto' (s or s+1): the
    // records on s follow the piece on their side, the others move up; 'toccati' receives the
    // records on s in record order, their pairs marked again.
    void RinumeraDopoTaglio(int s, int posto, std::vector<int>& toccati);
    // Whether a record starts (above distance 0) or ends (within the region's size) within the
    // tolerance of the point.
    bool PuntoDiRecord(double x, double y);
};

// Fractional part of |x|.
double ParteFrazionaria(double x);
void Scambia(int32_t* a, int32_t* b);
// The point at distance e from (x1, y1) towards (x2, y2); false when the two points are equal.
bool PuntoADistanza(double* x, double* y, double x1, double y1, double x2, double y2, double e);
