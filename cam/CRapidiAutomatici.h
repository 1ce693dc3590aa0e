// The context of one cutting-program run and of the rapids commands: the cutting order of the
// profiles, the rapids drawn between them and the CLF record writers.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/core/CString.h"
#include "ui/DialogoAvanzamento.h"
#include "profiles/CProfilo.h"

class CVantrelDoc;
class CIndiceContorni;
class CLivello;
class CScrittoreTesto;
class CTabellaCianfrini;
class CTagliChiusi;
struct RigaCianfrino;

// The four roles of the "Attacchi" colours: index into ImpostazioniVisualizzazione::indiciAttacchi.
enum RuoloColoreCLF { RUOLO_ENTRATA = 0, RUOLO_USCITA = 1, RUOLO_RAPIDO = 2, RUOLO_MARCATURA = 3 };

constexpr unsigned IDS_SCRITTURA_IMPOSSIBILE = 62815;
constexpr unsigned IDS_MANCA_USCITA = 62699;
constexpr unsigned IDS_PARAMETRI_ATTACCO = 62696;

// Layer key of a profile whose cut members lie on different layers.
constexpr int CHIAVE_LIVELLI_MISTI = 32760;
// Depth added to a marking chain, so that it is cut before every profile.
constexpr int PROFONDITA_MARCATURA = 1000;

class CRapidiAutomatici
{
public:
    // The drawing's progress window put aside while one of the run's questions or messages is shown.
    class AvanzamentoDaParte : CDialogoAvanzamento::DaParte
    {
    public:
        explicit AvanzamentoDaParte(CVantrelDoc* documento);
    };

    CRapidiAutomatici();
    virtual ~CRapidiAutomatici();
    CRapidiAutomatici(const CRapidiAutomatici&) = delete;
    CRapidiAutomatici& operator=(const CRapidiAutomatici&) = delete;

    // Cutting order and rapids
    // Orders the profiles (of the layer, or of every selectable layer) and adds the rapids (with
    // disegna false only orders them: no automatic lead-ins, no rapids drawn).
    bool Esegui(CVantrelDoc* documento, double tolleranza, CLivello* livello, bool disegna = true);
    // Esegui's progress at that percentage (see avanzamentoEsegui).
    void AvanzaEsegui(CVantrelDoc* documento, int percento);
    bool RaccogliProfili(CArrayProfili& lista, CVantrelDoc* documento, double tolleranza);
    void Ordina();
    // The nearest untaken profile of that depth and key; -1 when others are left, -2 when none.
    int ProfiloPiuVicino(double x, double y, int profondita, int chiaveLivello);
    bool RaccogliMarcature(CArrayProfili& lista);
    void CatenaMarcatura(CEnte* ente, CProfilo* profilo);
    void AttacchiAutomatici(CVantrelDoc* documento);
    // Lead-ins whose contour lies on another layer (the program is written a layer at a time):
    // they are highlighted and named with both layers in a message; false when there are any.
    bool VerificaLivelliAttacchi(CVantrelDoc* documento);
    void EliminaProfili();

    // Single records
    void ScriviRapido(CScrittoreTesto* file, double x, double y);
    void ScriviRapido3D(CScrittoreTesto* file, double x, double y, double a);
    void ScriviSegmento(CScrittoreTesto* file, double x, double y, int codice1, int codice2, double valore, int gruppo);
    void ScriviSegmento3D(CScrittoreTesto* file, double x, double y, double a, int codice1, int codice2);
    void ScriviArco(CScrittoreTesto* file, double x, double y, double cx, double cy, double r, int codice1, int codice2,
                    double valore, int gruppo);
    void ScriviDefinizionePezzo(CScrittoreTesto* file, double x, double y, int latoCam, int numeroAttacchi,
                                bool taglio, int lato, int flag, double angoloCianfrino, int attacco,
                                double lunghezzaAttacco, int attaccoAutomatico, int tipoCianfrino,
                                int sottotipoCianfrino, double cianfrinoA, double cianfrinoB, double cianfrinoC,
                                double valoreDefinizione);
    void ScriviDefinizionePezzo3D(CScrittoreTesto* file, double z, int lato, int attacchi, bool taglio, int passata,
                                  int passate, int contatore, double s, int latoCam);
    void ScriviInizioTracciatura(CScrittoreTesto* file, bool disegna);
    void ScriviFineDefinizione(CScrittoreTesto* file);
    void ScriviFineLavorazione(CScrittoreTesto* file);
    void ScriviAttaccoUscita(CScrittoreTesto* file, int n);
    void ScriviFineMacro(CScrittoreTesto* file);
    void ScriviIcona(CScrittoreTesto* file, const char* s1, const char* s2, const char* s3, int numero, double cx,
                     double cy, double sx, double sy, double larghezza, double altezza);
    // Opens the file and writes the header records; false (62815 shown) when it cannot be opened.
    bool ScriviCLFIntestazione(CScrittoreTesto& file, const char* percorso, CVantrelDoc* documento, double spessore,
                               const char* macchina, const char* materiale, double kerf, double avanzamento);

    // The header records into an open file.
    void ScriviCLFIntestazioneRecord(CScrittoreTesto& file, CVantrelDoc* documento, double spessore,
                                     const char* macchina, const char* materiale, double kerf, double avanzamento);

    // Profile output
    bool ScriviCLFProfili(CScrittoreTesto* file, CVantrelDoc* documento, bool icone);
    bool ScriviCLFSegmenti(CScrittoreTesto* file, CVantrelDoc* documento, double z, double s, int passata, int passate,
                           int contatore);
    void PuntoSuCilindro(double x, double y, double direzione, double d, double e, double& uscitaX, double& uscitaY,
                         double& uscitaAngolo, bool disegna);

    // Subprograms
    bool ScriviCLFSottoprogrammiBlocchi(CScrittoreTesto* file, CVantrelDoc* documento, CLivello* livello);
    bool ScriviCLFSottoprogrammiCampiture(CScrittoreTesto* file, CVantrelDoc* documento, CLivello* livello);

    // The cutting-program command; true when both files were written.
    bool ScriviCLF(CVantrelDoc* documento, double tolleranza, int primo, int secondo);

    // Questions of the run, replaceable (tests): the kerf (false: cancelled), and the thickness
    // among the neighbours of a missing one (the chosen one, or a negative number: cancelled).
    static std::function<bool(double& kerf)> chiediKerf;
    static std::function<double(const CString& testo, const std::vector<double>& spessori)> chiediSpessore;
    // The save-file choice of a CLF path (false: cancelled), the post-processor launch after a
    // written program, and the ESC poll of the run; replaceable (tests).
    static std::function<bool(CString& percorso, const char* filtro)> scegliPercorsoCLF;
    static std::function<int()> lanciaPostProcessor;
    static std::function<bool()> interrompiCLF;
    // The three lead-in values of the automatic lead-ins (in and out: false, cancelled).
    static std::function<bool(double valori[3])> chiediParametriAttacco;

    CArrayProfili profili;
    // Whether the profiles own their members (the writer's pieces are copies).
    bool profiliPropri = false;
    // The drawing of the run (the marking chains are searched there).
    CVantrelDoc* documentoCorrente = nullptr;
    // Rapids the last Esegui could not add.
    int rapidiNonAggiunti = 0;
    // Esegui moves the drawing's progress bar from 0 to 100 (its caller opened it for the run);
    // otherwise an open progress window is only kept painted.
    bool avanzamentoEsegui = false;
    // The last RaccogliProfili found no lead-in to start a profile from.
    bool senzaAttacchi = false;
    // Chains the run refused with a message (no lead-out): the post-processor then waits for a yes.
    int cateneRifiutate = 0;
    // Drawing entities that close a chain on its lead-in without a lead-out: the writer marks its
    // copies of them (-16 = 0); the drawing is never marked.
    std::vector<CEnte*> finiSenzaUscita;
    // The user stopped the last collection of marking chains (ESC, confirmed).
    bool marcatureInterrotte = false;
    // Closed contours that no lead-in starts, so that no chain cuts them: the members of each, as
    // every RaccogliProfili of the run found them.
    std::vector<std::vector<CEnte*>> contorniSenzaAttacco;
    // The drawing entities the cut chains of the run took.
    std::vector<CEnte*> entiTagliati;
    // Lines left uncut where a cut starts, as far as they run on uncut: the rest of a contour the
    // cut went the short way round, named with the contours no lead-in starts.
    std::vector<std::vector<CEnte*>> contorniInterrotti;
    // The closed contours without a lead-in every layer's run found, taken again together over the
    // lines the run cut: a line drawn again over one named or cut (a contour copied onto another
    // layer) is that line, so that each contour is named once and none that is cut; then the rests
    // of the contours cut short that no run cut.
    void TogliContorniRipetuti();
    // The profiles Esegui takes, named by their first members: not those of iniziEsclusi and,
    // when iniziSoli is not empty, only those of it (a turn of the writer's pass over the layers).
    std::unordered_set<const CEnte*> iniziEsclusi, iniziSoli;
    // A layer's first turn: Esegui places the automatic lead-ins and collects the marking chains,
    // which a later turn of the same layer finds done.
    bool primoTurno = true;
    // A refused chain is not highlighted nor said (an order worked out ahead of the run).
    bool zitto = false;
    // The closed cuts the writer's run has written so far, over all its layers' turns: nothing is
    // cut inside one after it, whatever layer either lies on (none: each write keeps its own).
    CTagliChiusi* tagliChiusiRun = nullptr;
    // The user stopped the run at a loop of a subprogram that could not be cut.
    bool sottoprogrammiInterrotti = false;
    int contatoreSottoprogrammi = 0;
    int contatoreAssiemi = 0;
    bool chiediKerfAncora = true;
    double kerf = 0;
    CVantrelDoc* documentoVisualizzazione = nullptr;
    double lunghezzaSviluppo = 0;
    double ultimoXVisualizzazione = 0, ultimoYVisualizzazione = 0;
    double tolleranza = 0.0002;
    int modoIcone = 0;
    bool offsetAttivo = false;
    // The last point a record moved to.
    double ultimoX = 0, ultimoY = 0;
    // The neighbour thickness chosen for a missing one, for this run only: per bevel key (in
    // capitals), as each key has rows of its own thicknesses.
    struct SpessoreScelto
    {
        double mancante = -1, scelto = -1;
    };
    std::map<std::string, SpessoreScelto> spessoriScelti;
    // The bevel table of the run, loaded when a profile names a bevel.
    CTabellaCianfrini* tabellaCianfrini = nullptr;

private:
    // The ends of the marking strokes, built once per collection of marking chains.
    struct IndiceMarcature;
    IndiceMarcature* indiceMarcature = nullptr;

    bool CercaPassiCianfrino(const CString& chiave, double spessoreDocumento,
                             std::vector<const RigaCianfrino*>& passi);
    // The piece's members from the lead-in on replaced by their offset, the leads within the scrap
    // it leaves: 1 done, 0 nothing to offset, OFFSET_SVANITO when no simple path at that distance
    // cuts the drawn cut or no lead fits its scrap (the piece is left as it was).
    static constexpr int OFFSET_SVANITO = 2;
    // contorni: the drawing's contours, which the moved leads keep clear of too.
    int ApplicaOffsetPezzo(CProfilo* pezzo, INT_PTR da, double distanza, bool soloCopia,
                           CIndiceContorni* contorni = nullptr);
    void ScriviConnessioneArco(CScrittoreTesto* file, const CPuntoXYZ& verso, int modo, double raggio, int colore,
                               double valore);
    void ScriviIconaPezzo(CScrittoreTesto* file, CVantrelDoc* documento, CProfilo* pezzo, const CPuntoXYZ& inizio);

    // The steps of ScriviCLFProfili, over the state of one call.
    struct ScritturaProfili;
    struct TorceMembro;
    // What a member's step tells the piece: go on, leave the piece's other members, or stop.
    enum class EsitoMembro { Geometria, Scritto, FinePezzo, Interrotto };
    void DividiProfiliInPezzi(ScritturaProfili& s);
    void CaricaCianfriniNominati();
    bool ChiediKerfScrittura(CVantrelDoc* documento);
    void ScriviRapidoPendente(ScritturaProfili& s, const CPuntoXYZ& verso);
    void FineTaglio(ScritturaProfili& s);
    bool PezzoNonTagliato(CVantrelDoc* documento, CProfilo* pezzo, const CPuntoXYZ& punto, const CString& motivo);
    bool ScriviPezzo(ScritturaProfili& s, INT_PTR k);
    EsitoMembro ScriviMembro(ScritturaProfili& s, CProfilo* pezzo, INT_PTR m);
    void ScriviGeometriaMembro(ScritturaProfili& s, CEnte* e, int c, int gruppo);
    bool ValoriCianfrinoPezzo(ScritturaProfili& s, int latoPezzo, double angolo58, double angolo59);
    int LatoCamDaGeometria(ScritturaProfili& s, CProfilo* pezzo, INT_PTR m, INT_PTR primoTaglio);
    bool AttaccoNelPezzo(ScritturaProfili& s, CProfilo* pezzo, INT_PTR primoTaglio, int latoCam);
    static TorceMembro LeggiTorce(CEnte* e);
    void ScriviTorce(ScritturaProfili& s, const TorceMembro& t, const CPuntoXYZ& inizio);
    // taglio: the points of the cut between the leads.
    double IncursionePezzo(ScritturaProfili& s, CProfilo* pezzo, INT_PTR m, double raggio, CPuntoXYZ& dove,
                           std::vector<CPuntoXYZ>& taglio);
    EsitoMembro ApriDefinizione(ScritturaProfili& s, CProfilo* pezzo, INT_PTR m, int c, int tipoAttacco,
                                double lunghezzaAttacco);
};

// The members shown highlighted over the drawing (on copies, on the check layer, of the marker
// kind MARCATORE_NON_TAGLIATO, which the next cutting-program run takes away) with the reason
// and, for `quanti` profiles, that they will not be cut; false when the user stops the run.
constexpr unsigned MARCATORE_NON_TAGLIATO = 0x50000000u;
bool SegnalaProfiliNonTagliati(CVantrelDoc* documento, const std::vector<CEnte*>& membri, const CString& motivo,
                               int quanti);

// One turn of the writer's pass over the layers: the layer, whether it is the layer's first turn
// (its "20,LAYER" in both files, its subprograms, its marking), and which of the layer's profiles
// it cuts, named by their first members.
struct TurnoTaglio
{
    CLivello* livello = nullptr;
    bool primo = true;
    // The first turn cuts all but esclusi; a later one only soli.
    std::unordered_set<const CEnte*> esclusi, soli;
};
// The turns of the layers the program is written from, in the document's order: one per layer,
// unless a profile holds one of another layer that would be cut after it. Such an outline waits
// for a later turn of its own layer, after the turns that cut what it holds, so that no hole is cut
// after its outline and each layer stays one technology block. The drawing's directions and marks
// are given back.
std::vector<TurnoTaglio> TurniTaglio(CVantrelDoc& documento, double tolleranza);
// The segments, arcs and circles of the cut layers that are no lead, rapid or marking: what the
// parts' contours are drawn with.
std::vector<CEnte*> MembriContorniTaglio(CVantrelDoc& documento);

// The chains the program cuts, for the simulation (CVantrelDoc::profiliProgramma).
void ProfiliDelProgramma(CVantrelDoc& documento, double tolleranza, CArrayProfili& lista);

// The colour role index of an entity (0-15): its attribute -17 when it has one, else the nearest
// standard colour.
int IndiceColoreCLF(const CEnte* e);
// Whether the entity is a contour of a part: leads, rapids and marking are not.
bool ContornoTaglio(const CEnte* e);
// The side of the entity's own direction at the point (+1 left, -1 right) where the scrap lies
// among the drawing's contours (an index kept with ContornoTaglio); 0 when both sides are alike.
int LatoScartoTaglio(CIndiceContorni& contorni, CEnte* e, const CPuntoXYZ& p, double distanza);
// The side as the lead-in construction takes it: turned round on a clockwise circle.
int LatoCostruzioneTaglio(const CEnte* e, int lato);

// The values of a lead-in placement: L1, its share in percent, L2, the overlap, the torches.
struct ValoriAttaccoTaglio
{
    double entrata = 0, percentuale = 50, uscita = 0, sovra = 0;
    int torce = 0, maschera = 0;
    double passoX = 0, passoY = 0;
    // What is placed is highlighted (a script's open block gathers it).
    bool evidenzia = false;
    // The leads already placed (an index kept with AttaccoTaglio): a new lead keeps clear of them.
    CIndiceContorni* posati = nullptr;
    // A refusal is highlighted and not said: the caller says a run's refusals at once.
    bool zitto = false;
    // Where primo ends and secondo starts is a join picked along the contour, not a corner: led
    // as a point inside a member.
    bool giunto = false;
    // Once the trial fits, before the leads are placed: gives the drawing's entities for the
    // trial's detached ones (false: nothing is placed).
    std::function<bool(CEnte*& primo, CEnte*& secondo)> prepara;
};
constexpr int ATTACCO_POSATO = 1;
constexpr int ATTACCO_FUORI_SCARTO = 2;
// The leads would touch or cross a lead already placed.
constexpr int ATTACCO_SU_ALTRO = 3;
// The profile lies on another drawn over it: neither is led.
constexpr int ATTACCO_DOPPIO = 4;
// Whether the entity is a lead-in or a lead-out.
bool AttaccoTaglio(const CEnte* e);
// The leads of lead-in command id at the point of primo (or on the corner where primo ends and
// secondo starts), placed only when a trial placement lies in the scrap, clear of the leads
// already placed: otherwise the profile's members are highlighted, the user told (unless the
// values say not to), and ATTACCO_FUORI_SCARTO or ATTACCO_SU_ALTRO returned. 0 when nothing
// could be built; fineUscita receives where the lead-out ends. One index of the drawing's contours
// (kept with ContornoTaglio) serves every lead of a run.
int PosaAttaccoNelloScarto(CIndiceContorni& contorni, CEnte* primo, CEnte* secondo, CPuntoXYZ punto, int id,
                           const ValoriAttaccoTaglio& valori, int lato, double distanzaMinima,
                           const std::function<std::vector<CEnte*>()>& profilo, CPuntoXYZ* fineUscita);
// The contours of other profiles under the profile's every member (the same outline drawn twice,
// as files from other programs give it), or none: which side is scrap cannot be told there, and
// the outline would be cut twice.
std::vector<CEnte*> ProfiloDoppioTaglio(CIndiceContorni& contorni, const std::vector<CEnte*>& membri,
                                        double distanzaMinima);
// The drawing's members of the profile through the entity at the point (the entity alone when it
// chains to none).
std::vector<CEnte*> MembriProfiloTaglio(CVantrelDoc& d, CEnte* ente, const CPuntoXYZ& punto, double distanzaMinima);
