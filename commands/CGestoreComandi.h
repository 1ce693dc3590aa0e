// The command engine: the one object that runs every interactive command. Views feed it clicks,
// moves, releases and keys in world coordinates; each click fills the current input step, and
// the last one executes the command inside one undo step of its document.
#pragma once

#include "commands/IdComandi.h"
#include "geometry/CPuntoXYZ.h"
#include "geometry/CQuadrotto.h"
#include "platform/core/CObject.h"
#include "platform/core/CString.h"

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/CArray.h"

class CEnte;
class CLivello;
class CProfilo;
class CVantrelDoc;
class CVistaComandi;
struct ComportamentoComando;

// The lead-in settings of section "Attacchi".
struct ImpostazioniAttacchi
{
    double Entrata = 10, Percentuale = 50, Uscita = 10, Sovra = 0, Angolo = 0, PassoX = 0, PassoY = 0;
    double Angolo1 = 0, Angolo2 = 0, Angolo3 = 0, Angolo4 = 90, Tallone1 = 0, Tallone2 = 0, RaggioMinimo = 1;
    double LaccioA = 0, LaccioB = 0, Larghezza = 0, DisAttacco = 0, DisUscita = 0;
    int Laccio = 0, CianfrinoPar = 2048, Cianfrino = 1, Multi = 0, MultiE = 0;
    CString CianfrinoInt;
};

// One save slot: the state of a command suspended while another runs nested.
struct SalvataggioComando
{
    bool Libero = true;
    int Comando = 0;
    int BasePunto = 0;
    int ModoCoordinate = 0;
    int IntersezioneAperta = 0;
    int IndicePasso = -1;
    int PassoIniziale = -1;
    int UltimoFiltro = 0;
    CVantrelDoc* Documento = nullptr;
    int Passi[MAX_PASSI] = {};
    CPuntoXYZ PuntiPasso[MAX_PASSI];
    CPuntoXYZ PuntiIntersezione[MAX_PASSI];
    CEnte* EntiPasso[MAX_PASSI] = {};
};

class CGestoreComandi : public CObject
{
public:
    // The engine fills the document's hooks while it lives.
    CGestoreComandi();
    ~CGestoreComandi() override;
    CGestoreComandi(const CGestoreComandi&) = delete;
    CGestoreComandi& operator=(const CGestoreComandi&) = delete;

    // The command cycle.
    CGestoreComandi& AvviaComando(int id);
    // A push past the last slot of the step list is refused.
    CGestoreComandi& AggiungiPasso(int codice);
    bool ComandoAttivo(int id) const { return Comando == id; }
    bool ComandoDiverso(int id) const { return Comando != id; }
    bool ComandoAlmeno(unsigned id) const { return static_cast<unsigned>(Comando) >= id; }
    bool ComandoAlPiu(unsigned id) const { return static_cast<unsigned>(Comando) <= id; }
    void ClicSinistro(CVistaComandi* vista, CPuntoXYZ punto);
    void MuoviCursore(CVistaComandi* vista, CPuntoXYZ punto, bool agganciaOra);
    void RilascioSinistro(CVistaComandi* vista, CPuntoXYZ punto, bool ctrl, bool rilasciato);
    void ClicDestro(CVistaComandi* vista, bool indietro);
    bool CambiaVista(CVistaComandi* vista);
    void SalvaComando(int slot);
    void RipristinaComando(int slot);
    void RiavviaComando(bool inattivo);
    void GestisciTasto(CVistaComandi* vista);
    void InvioTastiera();
    void ChiediValori(CVistaComandi* vista);
    // Esc in the view: back to the first step, or out of the command when none was given.
    void Esc() { RiavviaComando(IndicePasso == PassoIniziale); }
    // The command and the step list: the current command becomes the id with no steps.
    void ImpostaComando(int id);
    // The current step's kind (code masked with PASSO_TIPO); 0 without a step.
    int TipoPasso() const;
    int PassiDati() const { return PassoIniziale - IndicePasso; }

    // Snapping and picking.
    bool Aggancia(bool suono);
    void CercaVicino(CPuntoXYZ& punto, CEnte*& ente, int& tipo);
    void ImpostaBasePunto(int id);
    void ImpostaCoordinate(int id);
    void FiltroSelezione(int id);

    // Preview.
    void DisegnaAnteprima(CVistaComandi* vista, bool cancella, bool disegna);
    void CalcolaAnteprima(CVistaComandi* vista, int indice, bool cancella, bool disegna);
    void VistaRidisegnata(CVistaComandi* vista);
    void CambiaAssi();
    void DisegnaCoordinateDifetto(CVistaComandi* vista);
    // The keyboard placement of a slab defect whose point is step a; false when cancelled.
    bool ChiediCoordinateDifetto(int a);
    // The slab outline of the defect commands (owned; its members too).
    CProfilo* ProfiloLastra = nullptr;
    // Filled by the blocks: copies of the outline of the drawing's first block named "Max" that
    // is not erased, appended to the profile; false when there is none.
    static std::function<bool(CVantrelDoc*, CProfilo&)> contornoMax;
    // Filled by the wire machining: the numbers of the lower (XY) and upper (UV) path layers of
    // the document's wire data; false when it has none or its layers are not in use.
    static std::function<bool(CVantrelDoc*, int& inferiore, int& superiore)> livelliFilo;
    // The rubber rectangle of a window step: erased where it was drawn, answered as a rectangle.
    CQuadrotto ChiudiFinestra();
    // The view or document goes away: nothing of the engine points at it any more.
    void VistaDistrutta(CVistaComandi* vista);
    void DocumentoDistrutto(CVantrelDoc* documento);

    // Core state.
    SalvataggioComando Salvataggi[10];
    int Comando = ID_SELEZIONE_SINGOLA;
    int ComandoPrecedente = ID_SELEZIONE_SINGOLA;
    int BasePunto = 0;
    int ModoCoordinate = 0;
    double AngoloPolare = 0, DistanzaPolare = 0;
    double DeltaX = 0, DeltaY = 0;
    int Passi[MAX_PASSI] = {};
    int IntersezioneAperta = 0;
    int IndicePasso = -1;
    int PassoIniziale = -1;
    int UltimoFiltro = 32874;
    CPuntoXYZ PuntiPasso[MAX_PASSI];
    CPuntoXYZ PuntiCursore[MAX_PASSI];
    CPuntoXYZ PuntiIntersezione[MAX_PASSI];
    CEnte* EntiPasso[MAX_PASSI] = {};
    CVantrelDoc* Documento = nullptr;
    CVantrelDoc* DocumentoVista = nullptr;
    CVistaComandi* Vista = nullptr;
    bool SoloX = false, SoloY = false;
    // Shift and Ctrl held over the view (the preview reads them); the guide lines shown.
    bool ShiftPremuto = false, CtrlPremuto = false;
    bool Guide = false;
    void CommutaGuide() { Guide = !Guide; }
    int FiltroTipi = 0xFFF;
    int SoloLivelloCorrente = 0;
    int FiltroColore = 0;
    int FiltroRaggio = 0;
    double RaggioMinimoFiltro = 0, RaggioMassimoFiltro = 100000;
    int IndicePolo = 0;
    int BasePuntoSalvato = 0;
    CPuntoXYZ PuntoCursore;
    bool TestoDaAggiornare = false;
    CQuadrotto FinestraStira;

    // Values the construction commands ask when they start: kept while the program runs, offered
    // as the default at the next ask, shared by the commands that ask the same value.
    double DistanzaImpostata = 0;
    double AngoloImpostato = 0;
    int QuantitaImpostata = 1;
    double RaggioImpostato = 0;
    double DiametroImpostato = 0;
    double TolleranzaSegmenti = 0;
    // The colour tolerance of the background fill and colour change, asked at their start.
    int TolleranzaColore = 40;
    double AngoloA = 0, AngoloB = 180;
    // The copy settings of the move family: copies instead of moving, how many, copies on new
    // layers, copies with the current attributes.
    bool CopiaAbilitata = false;
    int Ripetizioni = 1;
    bool DuplicaLivelli = false;
    bool CambiaAttributi = false;
    double SpostamentoX = 0, SpostamentoY = 0;
    bool SoloProporzionale = false;
    // The corner commands: the second entity found by the operation, the entities trimmed to the
    // corner, the chamfer and fold values.
    bool SpigoloAutomatico = true;
    // The offsets skirt the corners.
    bool AggiramentoSpigoli = false;
    bool TrimEnti = true;
    double SmussoL1 = 0, SmussoL2 = 0;
    double LarghezzaImpostata = 0, AltezzaImpostata = 0;
    // The figure values: triangle sides, the arcs of the "cappello da prete" and the ring radii,
    // its directions (degrees), the circular slot's sweep (degrees), the sides of ellipses and slots.
    double LatoA = 0, LatoB = 0;
    double RaggioPrimo = 0, RaggioCentrale = 0, RaggioUltimo = 0;
    double DirezionePartenza = 0, DirezioneArrivo = 0;
    double AmpiezzaImpostata = 0;
    double LatoX = 0, LatoY = 0;
    // The wire switches of the main frame's wire commands, and the pause time of "Pausa".
    bool FiloConico = false;
    bool Proporzionale = false;
    bool VelocitaRapidi = false;
    bool RitornoAutomatico = false;
    bool StartAutomatico = false;
    int TempoPausa = 0;
    // The settings the main frame's tool bars switch: hatches close open profiles by themselves
    // and divide at the crossings; the heads enabled (a bit each) of so many heads; the lasso
    // (0 none, 1, 2) with its radius and sides; the bevel with its type (1-13), angles, heels,
    // thickness and technology; the small-entity thresholds. (The check of fillets takes the
    // tolerances read at start-up, DistMin to AlfaMax.)
    bool ProfiloApertoCampiture = false;
    bool CampituraIntersezioni = false;
    int TesteAbilitate = 0x3F, NumeroTeste = 6;
    int ModoLaccio = 0;
    double RaggioLaccio = 0, LatoLaccioA = 0, LatoLaccioB = 0;
    bool CianfrinoAttivo = false;
    int TipoCianfrino = 1;
    double SpessoreCianfrino = 0;
    double AngoloA1 = 0, AngoloA2 = 0, AngoloFinale = 0, Tallone1 = 0, Tallone2 = 0;
    int TecnologiaCianfrino[2] = {0, 0};
    double SogliePiccoli[2] = {0.001, 1};
    // The last single-entity click of the idle command.
    CEnte* UltimoEnteCliccato = nullptr;
    CPuntoXYZ UltimoPuntoCliccato;

    // Settings.
    void LeggiImpostazioni();
    void ScriviImpostazioni();
    // The bevel flags word and key, written at once: the bevel lead-ins read them from the profile.
    void ScriviImpostazioniCianfrino();
    void LeggiTolleranze();
    bool LeggiImpostazioniAttacchi();
    bool ChiediAngoloQuota();
    CString TestoStato();
    void AggiornaTestoStato() { TestoDaAggiornare = true; }
    void ValoriCorrenti();
    CString UltimoTesto(const char* testo);
    CString UltimoTesto2(const char* testo);

    double ToleranzaSpline = 0.01;
    int TipoSpline = 1;
    bool SplineAutomatica = true;
    int PuntiSpline = 100;
    ImpostazioniAttacchi Attacchi;
    bool LivelloAttacchi = true;
    int MaxEntiTracciati = 500;
    bool AbilitaPuntiImp = false;
    double DMin = 1, DMax = 100;
    double AlfaMax = 180, AlfaMin = 0.001, DistMax = 10000, DistMin = 0.001, LenMax = 0.1, LenMin = 0;
    int NumDivisioni = 5, ArchiEllisse = 4;
    double ParametroQuota1 = 0, ParametroQuota2 = 0;
    // The inclination angle of the dimensions, degrees.
    double AngoloQuota = 0;
    // The dimension settings: the alignment mode (3 aligned, 4 orthogonal, 5 along AngoloQuota)
    // and its command, the orthogonal flag, two elements instead of one entity, elements as
    // points (33091) or entities (33092), the options byte and flags the builders take.
    int AllineamentoQuota = 3;
    int ComandoAllineamentoQuota = 33083;
    int OrtogonaleQuota = 0;
    bool PiuElementiQuota = false;
    int SelezioneElementiQuota = 33092;
    int ByteOpzioniQuota = 16;
    bool OpzioneQuota1 = false, OpzioneQuota2 = false;
    // The pending index at which a chained dimension's element list was ended.
    int IndiceFineCatena = 0;
    CString TestoMemoria, TestoMemoria2;

    // Drag list and reference points.
    void SvuotaTrascinamento();
    void AggiungiATrascinamento(CEnte* ente, bool copia);
    void AggiungiATrascinamentoPunti(CEnte* ente, int marca);
    void RaccogliPuntiRiferimento(CEnte* ente);
    void AggiungiPuntoRiferimento(CPuntoXYZ punto);
    int PreparaTrascinamento();
    void ImpostaTrascinamento(BYTE modo, const CPuntoXYZ* base);
    bool VerificaRuotabile();
    void RuotaTrascinamento(double angolo, bool assoluto);
    void SpecchiaTrascinamento(double fattoreX, double fattoreY);
    void CopiaLivelliTrascinamento(const CArray<CLivello*, CLivello*>& livelli);
    // The layers of the drag list's layers (LivelliTrascinamento) that its entities need and the
    // document lacks, added in the open undo step.
    void CreaLivelliTrascinamento();
    void ScegliPuntoRiferimento(int scelta, bool usaLista, bool passo);
    void CambiaRiferimento(bool avanti);

    CArray<CEnte*, CEnte*> ListaTrascinamento;
    int NumeroTrascinati() const { return static_cast<int>(ListaTrascinamento.GetSize()); }
    CArray<CLivello*, CLivello*> LivelliTrascinamento;
    int EntiTrascinati = 0;
    CQuadrotto IngombroTrascinamento;
    BYTE ModoTrascinamento = 0;
    bool BaseTrascinamentoData = false;
    CPuntoXYZ BaseTrascinamento;
    double RotazioneTrascinamento = 0;
    short SegnoX = 1, SegnoY = 1;
    CArray<CPuntoXYZ, const CPuntoXYZ&> PuntiRiferimento;
    int IndiceRiferimento = -1;
    int PuntoRiferimento = 5;

    // Navigator.
    void AumentaValoreNavigatore(CVistaComandi* vista);
    void DiminuisciValoreNavigatore(CVistaComandi* vista);
    void CambiaPassoNavigatore();
    void ImpostaModoNavigatore(int id);
    double ValoreNavigatore = 50, MassimoNavigatore = 50, PassoNavigatore = 1, ValoreNavigatoreUsato = 50;
    int LivelloNavigatore = 10;
    bool TuttiLivelliNavigatore = false;
    // The V-bit of the engraving commands: tip angle (degrees), deepest cut (negative, 0 none
    // typed), tool radius (non-zero once the parameters dialog was confirmed), and "Mantiene R".
    double AngoloUtensile = 90, ProfonditaIncisione = 0, ParametroIncisione = 0;
    bool MantieniR = false;
    int ModoNavigatore = 33131;

    // Continuity check: the open ends found (marked in the view with segnala); closing segments
    // over the small gaps go to the list when one is given.
    int VerificaContinuita(CVistaComandi* vista, bool segnala, const CQuadrotto* finestra, CArray<CEnte*, CEnte*>* lista);

    // Profile sequence of the lead-in commands.
    void CostruisciSequenzaProfili(CArray<CEnte*, CEnte*>* lista);
    bool ProfiloSuccessivo(int passo);
    void SvuotaSequenza();
    bool SequenzaProfili = false;
    std::vector<CProfilo*> ProfiliSequenza;
    // The drawing's entities of each profile of the sequence (the profiles hold copies).
    std::vector<std::vector<CEnte*>> OriginaliSequenza;
    // What the lead-in placement keeps for one sequence (its indexes, its refusals); dropped
    // with the sequence.
    std::shared_ptr<void> DatiSequenza;
    int IndiceProfilo = 0;
    int ElementoAttacco = 0;
    int PosizioneAttacco = 2;
    int DivisioniAttacco = 4;
    bool AttaccoSuSpigolo = false;
    bool VersoPositivo = true;
    int UltimoVerso = 0;
    int UltimaProfondita = 0;
    int LatoAttacco = 1;
    CPuntoXYZ PuntoPartenza;
    // The cut the last rapid of "Rapidi" leads to (1 the first; 0 none yet): the machining blocks
    // numbered so are the ones shown.
    int IndiceTaglio = 0;

    // Entity dialogs.
    void ModificaParametriEnte(CEnte* ente);
    void ModificaProprietaEnte(CEnte* ente);

    // Snapping.
    double PuntoTastiera[2] = {0, 0};
    int AgganciaTrovato = BP_AUTOMATICO;

    // Preview.
    CVistaComandi* VistaAnteprima = nullptr;
    int PassoAnteprima = -1;
    bool AnteprimaDisegnata = false;
    CVistaComandi* VistaEvidenziata = nullptr;
    CString TestoValore;
    double ValoreCorrente = 0;
    bool MostraAssi = false;
    // The rubber rectangle of the window step, while shown.
    CVistaComandi* VistaFinestra = nullptr;
    CPuntoXYZ FinestraDa, FinestraA;
    int StileFinestra = 0;
    bool FinestraMostrata = false;

    // One of the engraving commands 33060-33062 is current; the tangent depth at the pending
    // point (the engraving commands of the catalogue use both).
    bool NavigatoreAttivo() const;
    void ValoreNavigatoreTangente();

private:
    void PreparaContornoLastra();
    void SvuotaContornoLastra();
    int selezioneNota = -1;
    CVantrelDoc* documentoSelezioneNota = nullptr;
    // The idle recount of the selection (it may have changed outside the engine) of a large drawing
    // runs again only once ten times its last cost has passed: on a million entities a recount at
    // every idle pass kept a core busy while the cursor rested on the view. A recount of a few
    // milliseconds is made at every pass.
    void RicontaSelezione(CVantrelDoc& doc);
    std::chrono::steady_clock::time_point prossimoConteggio;
    const CVantrelDoc* documentoContato = nullptr;
    const ComportamentoComando* Comportamento() const;
    void PassoFinestra();
    void ArrotondaGriglia(CVantrelDoc* documento, CPuntoXYZ& punto) const;
    bool PuntoRipetuto(CVistaComandi* vista) const;
    void Esegui(CVistaComandi* vista);
    void RettangoloFinestra(CVistaComandi* vista, CPuntoXYZ da, CPuntoXYZ a);
    void CancellaRettangolo();
    void Evidenziazioni(CVistaComandi* vista);
    void ApplicaModificatori(CPuntoXYZ& punto) const;
    void ApplicaSoloXY(CPuntoXYZ& punto) const;
    bool AgganciaPunto(bool suono, int livello);
    // The layer searches are restricted to (-1 any): the current one, or a wire path layer.
    int LivelloRicerca() const;
    // The current step belongs to the upper (UV) contour of a wire command.
    bool PassoSuperioreFilo() const;
    // The right click of the commands that have one of their own in the engine; false for the rest.
    bool ClicDestroProprio(CVistaComandi* vista);
    void TogliEvidenzaProfilo(CVantrelDoc* documento, CEnte* ente, CPuntoXYZ punto);
    // The idle-time entity of the commands whose preview follows the entity under the point.
    void EnteVivo();
    // The keyboard placement of a slab defect's point at the click; false ends the click.
    bool PiazzaDifetto(bool ultimo);
    bool ScegliEnte(bool suono, int livello);
    bool PuntoDaTastiera(int id, CPuntoXYZ& punto);
};

// The engine of the program while it lives (the main frame's), or none.
CGestoreComandi* GestoreComandi();

// The setting PickRange: the snap's and the pick's reach is the view's larger side over it.
int PickRange();
