// The drawing document: its layers, the settings entities draw with, the undo journal, the
// entity API through which every change goes, picking, selection and editing of the selection.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "document/CAnnullaRipeti.h"
#include "document/CDatiIntarsio.h"
#include "document/CDatiSuole.h"
#include "document/CParametriIncisione.h"
#include "document/CIngombro.h"
#include "document/CLivello.h"
#include "document/CSfondo.h"
#include "document/ImpostazioniGriglia.h"
#include "geometry/CScala.h"
#include "platform/ui/CDocument.h"
#include "ui/DialogoAvanzamento.h"
#include "document/IdBarra.h"

class CView;

// The window record of the window selection.
struct FinestraSelezione
{
    CQuadrotto finestra;
    bool attraversa = false;
    int mascheraTipi = TUTTI_I_TIPI;
    int soloLivelloCorrente = 0;
    int filtroColore = 0;
    int filtroRaggio = 0;
    double raggioMinimo = 0;
    double raggioMassimo = 0;
};

// A walker over the selected entities of the construction operations.
struct IteratoreSelezione
{
    int posizione1 = 0;
    int posizione2 = 0;
    int livello = -1;
    int contatore1 = 0;
    int contatore2 = 0;
    int mascheraTipi = TUTTI_I_TIPI;
    BYTE stato1 = 0;
    BYTE stato2 = 0;
};

// Views (or anything else) told of changes: hint −1 with an entity redraws it, 1 with a
// rectangle repaints that rectangle, 0 repaints everything.
using OsservatoreDocumento = std::function<void(LPARAM suggerimento, CObject* oggetto)>;

class CWnd;
// The control with that id anywhere inside the main frame, or none.
CWnd* ControlloDellaCornice(int id);

class CxImageZev;
// The preview picture of native files: the drawing as DisegnaTutto draws it, 373 × 280. The
// writer passes the drawing's extents when it has gathered them already.
void DisegnaAnteprimaDocumento(CVantrelDoc& doc, CxImageZev& immagine, const CQuadrotto* ingombroNoto = nullptr);

// A view that draws the drawing through its own world-to-device transform.
class IVistaConScala
{
public:
    virtual ~IVistaConScala() = default;
    virtual const CScala& ScalaVista() const = 0;
};

// Numbers of the system layers.
constexpr int LIVELLO_ASSI = -1;
constexpr int LIVELLO_FILO = -2;
constexpr int LIVELLO_BLOCCHI = -3;
constexpr int LIVELLO_VERIFICHE = -4;
constexpr int LIVELLO_ATTACCHI = -5;
// The layer key of CambiaAttributiSelezione meaning every editable layer.
constexpr int TUTTI_I_LIVELLI = -9999;

class CVantrelDoc : public CDocument
{
    DECLARE_DYNCREATE(CVantrelDoc)
public:
    CVantrelDoc();
    // Temporary documents: the six flags in this order.
    CVantrelDoc(bool leggiModello, bool avvisaErrori, bool conStato, bool aggiornaBlocchiDopo, bool leggiSezioniFinali,
                bool salvaFileSfondo);
    ~CVantrelDoc() override;
    CVantrelDoc(const CVantrelDoc&) = delete;
    CVantrelDoc& operator=(const CVantrelDoc&) = delete;

    // Lifecycle.
    BOOL OnNewDocument() override;
    void DeleteContents() override;
    // With true the background loses its pictures, its placement and its device binding; the
    // other settings stay. False does nothing.
    void AzzeraSfondo(bool azzera);
    // Loads the background picture named by its path after a drawing was read (the drawing's path,
    // empty: the document's), looking in the drawing's folder when the path is gone.
    void CaricaSfondo(const char* percorsoDisegno);
    // The colour of the background picture under a drawing point (red in the low byte).
    COLORREF ColoreSfondoInPunto(const CPuntoXYZ& punto);
    // Edits of the background picture's pixels (imaging/editing). Each but the transparency pick
    // keeps the picture as it was in an undo step; fill and colour change go into the step the
    // command holds open, the others into their own.
    void RiempiSfondo(const CPuntoXYZ& punto, BYTE tolleranza);
    void CambiaColoreSfondo(const CPuntoXYZ& punto, BYTE tolleranza);
    // Inside the picture the colour under the point becomes its transparent colour; outside, the
    // transparent colour is turned off.
    void TrasparenzaSfondo(const CPuntoXYZ& punto);
    void LuminositaContrastoSfondo(int luminosita, int contrasto);
    void SfondoInGrigi();
    void SogliaSfondo(BYTE livello);
    void CompensaColoriSfondo(int guadagnoRosso, int guadagnoVerde, int guadagnoBlu, int offsetRosso, int offsetVerde,
                              int offsetBlu);
    void EliminaSfondo();
    // Paints the pen's strokes (segments, and points as dots; the start's z is the pen's radius in
    // drawing units) in each entity's colour, one undo step.
    void PennelloSfondo(const CArray<CEnte*, CEnte*>& tratti);
    // Fills from the borders' seeds (sides: 1 top, 2 bottom, 4 right, 8 left) what is connected to
    // them; tolerance 0 asks it for the device.
    void RifilaSfondo(COLORREF colore, int tolleranza, int lati);
    // Asks the direction, tolerance and strength, then paints the shadow band over.
    void RimuoviOmbraSfondo();
    // Asks the threshold, then blends away columns and rows that stand out from their neighbours.
    void FiltraStrisceSfondo();
    // The slab's edges traced from the background picture: asks threshold, tolerance and minimum
    // size (section "Trace"), then traces. Lines mode thins dark lines to their centres (open
    // profiles kept); otherwise the light regions are outlined. Block mode makes each profile a
    // block "Max" on layer 0, otherwise its segments go to the current layer.
    void Vettorializza(CView* vista, bool modoLinee, bool modoBlocchi);
    // The camera picture in the background made a true-scale top view with the device's stored
    // settings (section "WebCam\<device>"): compensation, backdrop, mirrors, turn, lens,
    // perspective, ratio, crop, parallax of the thickness, shadow; then placed. CTRL held: the raw
    // picture at 1 mm a pixel from the origin.
    void ElaboraImmagineCamera(bool mostraAvanzamento, const CString& dispositivo, double spessore, bool togliOmbra);
    // The camera commands (imaging/acquisition). Starts the chosen device under the drawing (the
    // paused camera resumes): true when a picture source was started; false when none was chosen
    // or the grab failed (the background then unchanged).
    bool ElencoDispositivi(CWnd* vista);
    // A running or paused camera closed.
    void FermaAcquisizione();
    // The chosen device's own settings.
    void ConfiguraDispositivo(CWnd* vista);
    // The device's current picture made the background, rectified with its settings; false when
    // the device has none.
    bool AcquisisciSfondo();
    // The number of profiles added; a picture that cannot be traced is reported.
    int TracciaBordoLastra(CView* vista, int soglia, double tolleranza, double minimo, bool modoLinee,
                           bool modoBlocchi);
    // Placement of the background picture (imaging/editing), inside the caller's undo step.
    // Moves and scales the placement and corners; false without a shown picture.
    bool TrasformaSfondo(Trasformazione t);
    // Turns about the pivot (radians, counter-clockwise), rendered afresh from the unrotated copy.
    bool RuotaSfondo(CPuntoXYZ perno, double angolo);
    // Rectifies from four picks, which come back where they land, each marked on the temporary
    // layer; false (nothing changed) when the picture refuses the corners.
    bool ProspettivaSfondo(CPuntoXYZ punti[4], int focale);
    // The class library's archive form: extents, then the layers that are not suspended. Loading
    // appends the layers read.
    void Serialize(CArchive& ar) override;
    void SetModifiedFlag(BOOL modificato = TRUE) override;
    BOOL IsModified() override { return m_bModified; }
    void ImpostaModificaSistema(bool cambiato) { modificaSistema = cambiato; }
    // The views, then the observers.
    void UpdateAllViews(CView* mittente, LPARAM suggerimento = 0, CObject* oggetto = nullptr);
    // The same with the area to redraw, handed on as a CAreaAggiornata.
    void UpdateAllViews(CView* mittente, LPARAM suggerimento, const CQuadrotto& area);
    // Returns a key for TogliOsservatore.
    int AggiungiOsservatore(OsservatoreDocumento osservatore);
    void TogliOsservatore(int chiave);

    // Settings and system layers.
    // Resets the working state and loads the drawing settings from the profile (also the
    // entities' pens and the shared label font).
    void LeggiImpostazioni();
    int LivelloPreferito() const;
    void MemorizzaLivelloCorrente(int numero);
    bool CreaLivelliSistema();
    // The model drawing that new drawings start from, when the profile names one.
    void LeggiDisegnoModello();

    // Layers.
    // The first layer with that number that is not suspended, or none.
    CLivello* TrovaLivello(int numero) const;
    // Stable: layers with the same number keep their order.
    void OrdinaLivelli();

    // Entity API. Every add that returns false has deleted the entity: the caller owns nothing.
    bool AggiungiEnte(CEnte* ente);
    bool AggiungiEnteConAttributi(CEnte* ente);
    // The entity goes to the layer with that number with the layer's attributes.
    bool AggiungiEnteAlNumero(CEnte* ente, int numero, bool rendiCorrente);
    // The last non-suspended layer with that number, else the last non-suspended layer; the entity
    // keeps its own attributes.
    bool AggiungiEnteAlLivello(CEnte* ente, int numero);
    bool AggiungiEnteNelSuoLivello(CEnte* ente);
    bool AggiungiEnti(CArrayEnti* lista, CLivello* livello);
    bool AggiungiProvvisorio(CEnte* ente, CView* vista);
    void EliminaEnte(CEnte* ente);

    // Extents and selection count.
    void CalcolaIngombro(CQuadrotto& risultato, bool soloSelezionati, bool semplice, bool includiSistema);
    // Whether CalcolaIngombro takes the layer into the drawing's extents.
    bool LivelloNellIngombro(const CLivello* livello, bool includiSistema) const;
    bool AggiornaSelezione(bool interrompibile);
    // Tells whether mouse or keyboard input waits; set by the window layer.
    static std::function<bool()> inputInAttesa;
    // Set by the command engine: a document of the user's windows that goes away takes the
    // engine's pending command with it.
    static std::function<void(CVantrelDoc*)> staccaComandi;

    // Undo: the one replay routine of the journal (operation 1 removes, 0 restores; flag 1 with a
    // restored entity highlights it again), and the two plain commands built on it. The routine
    // grows areaCambiata and sets livelliCambiati when a layer came or went.
    static void ApplicaAnnulla(int operazione, CObject* oggetto, CVantrelDoc* documento, int flag);
    bool Annulla();
    bool Ripristina();
    // Set by ApplicaAnnulla when a layer was restored or removed; the caller clears it.
    static bool livelliCambiati;
    // A special slot: whether in use and its two layer numbers.
    struct SlotSpeciale
    {
        bool usato = false;
        int livello1 = -1;
        int livello2 = -1;
    };
    static constexpr int NUMERO_SLOT_SPECIALI = 24;
    SlotSpeciale slotSpeciali[NUMERO_SLOT_SPECIALI];
    // Deletes the markers of the checks layer whose top four flag bits equal the kind's (all of
    // them when all four bits are given); markers are never journalled. Answers how many went; with
    // a rectangle, the removed markers' extents are united into it.
    int RimuoviMarcatori(unsigned tipo, CQuadrotto* rettangolo = nullptr);
    // What undo and redo changed, for the views to repaint.
    CQuadrotto areaCambiata;

    // Picking.
    CEnte* CercaEnte(CPuntoXYZ& punto, const CQuadrotto* finestra, int mascheraTipi, int flagRicerca,
                     bool soloModificabili, int soloLivello, bool filtroColore, bool filtroRaggio, double raggioMinimo,
                     double raggioMassimo, int livelloEscluso, CLivello** livelloTrovato = nullptr);

    // Selection.
    int SelezionaEnti(bool selezionaTutti, bool soloLivelloCorrente, bool inverti, int mascheraTipi, bool filtroColore,
                      bool filtroRaggio, double raggioMinimo, double raggioMassimo);
    int SelezionaFinestra(const FinestraSelezione& finestra);
    int SelezionaFinestre(const CPuntoXYZ* vertici, int numeroVertici, int mascheraTipi, bool soloLivelloCorrente,
                          bool filtroColore, bool filtroRaggio, double raggioMinimo, double raggioMassimo);

    // Editing the selection.
    int TrasformaSelezione(int conta, Trasformazione trasformazione, bool copia, bool nuoviLivelli,
                           bool applicaAttributiCorrenti, CVantrelDoc* destinazione, bool scalaQuote);
    int CambiaAttributiSelezione(int quali, int stileNuovo, int spessoreNuovo, COLORREF coloreNuovo, bool conAnnulla,
                                 bool soloSelezionati, int chiaveLivello);
    int SpostaSelezioneSuLivello(CLivello* destinazione);
    int EliminaSelezione(bool passoProprio);
    // The toolbar's colour, style and thickness choices (combos 33145, 33146, 33147 of the main
    // frame) for the current layer and the selection.
    void CambiaColore();
    void CambiaStile();
    void CambiaSpessore();
    void ApplicaColore(COLORREF coloreScelto);
    void ApplicaStile(int indice);
    void ApplicaSpessore(int indice);

    // Parses one record whose code and first line have been read; further lines come from the file.
    // With aggiungi the entity goes into the document, otherwise it is returned with its layer set.
    // rigaSeguente: the line after a 98 record when the caller has taken it from the file already.
    CEnte* LeggiRecord(CLettoreTesto* file, int codice, const char* resto, int& contatore, bool& errore,
                       bool vecchiaVersione, bool aggiungi, bool prefissato, const char* rigaSeguente = nullptr);

    CArrayLivelli livelli;
    CLivello* livelloCorrente = nullptr;

    CQuadrotto finestraIniziale;
    CQuadrotto ultimaFinestraSelezione;
    CAnnullaRipeti annulla;
    bool copiaDiSicurezza = true;
    bool disegnoModello = true;
    bool stato = true;
    bool componenteLettura = true;
    bool aggiornaBlocchi = true;
    bool creaSistema = true;
    bool scritturaProtetta = false;
    bool modificaSistema = false;
    bool bloccoSelezioneProfili = false;
    int noRecenti = 0;
    double altezzaBaseSezione = 0;
    CLivello* livelloAssi = nullptr;
    CLivello* livelloVerifiche = nullptr;
    CLivello* livelloFilo = nullptr;
    int numeroLivelloFilo = 0;
    CLivello* livelloAttacchi = nullptr;
    int numeroLivelloAttacchi = 0;
    // The layer of the last lead placed by a lead-in command (its profile's), -1 before any.
    int numeroLivelloUltimoAttacco = -1;
    CLivello* livelloBlocchi = nullptr;
    int numeroLivelloBlocchi = 0;
    int contaSelezionati = 0;
    CQuadrotto ingombroSelezione;
    CDatiSuole datiSuole;
    CDatiIntarsio datiIntarsio;
    // Set by whoever wants the inlay workbench opened on this document once a view has drawn it.
    bool richiestaIntarsio = false;
    // The inlay (defined with the inlay): the block cleared; the workbench opened on it; the
    // "[INTARSIO]" section written (false, nothing written, without pieces) and read (false stops
    // the reading of the trailing sections).
    void AzzeraIntarsio();
    void ApriIntarsio();
    bool ScriviIntarsio(CScrittoreTesto* file);
    bool LeggiIntarsio(CLettoreTesto* file, int& contatore);
    bool HaIntarsio() const { return !datiIntarsio.Vuoto(); }
    // The closed regions of the drawing as inlay pieces and contours (see inlay/Riconoscimento.h);
    // contours plus pieces found, 0 when none, cancelled or stopped.
    int TrovaProfiliChiusi(int opzioni, CArray<CProfilo*, CProfilo*>* risultati, double tolleranza,
                           double tolleranzaAngolo, bool chiedi, bool controllaBianchi, bool silenzioso, int livello);
    // The engraving settings, and whether they belong to the drawing (written with it): set when
    // the wizard was finished or the drawing held the section, cleared only by a reload.
    CParametriIncisione parametriIncisione;
    bool incisioneEseguita = false;
    // Command 32956: the engraving wizard on this document (defined with the wizard).
    void EseguiIncisione();
    IteratoreSelezione iteratori[10];
    // The walk over the entities: a starting call (inizia) then further calls until none; the
    // kinds, the selected-only flag and the layer number (negative: every layer) of the start hold.
    CEnte* EnteSelezionato(bool inizia, int mascheraTipi, bool soloSelezionati, int livello);
    CEnte* EnteSelezionatoCursore(int cursore, bool inizia, int mascheraTipi, bool soloSelezionati, int livello);

    // Trim, extend and corner constructions (defined with the profiles)
    // The entity of the kinds in the mask that meets the given one nearest the pick point, on the
    // editable layers and inside the window when one is given.
    bool TrovaIntersezioneVicina(CPuntoXYZ punto, CEnte* ente, CEnte** trovato, const CQuadrotto* finestra,
                                 int mascheraTipi);
    // The entity that now stands for the changed one, or none; without applica the caller owns it.
    CEnte* AccorciaOAllunga(CEnte* confine, const CPuntoXYZ* preferito, CEnte* ente, CPuntoXYZ punto, bool applica);
    void AccorciaOAllungaEntrambi(CEnte* ente1, CPuntoXYZ punto1, CEnte* ente2, CPuntoXYZ punto2, bool evidenzia);
    bool AccorciaAutomatico(CEnte* ente, CPuntoXYZ punto, bool taglia);
    // Mode 0 fillet, 1 circular notch. With taglia a fillet that does not fit (it would touch an
    // entity reaching the corner beyond that entity's far end) is refused, nonEntra set; an entity
    // the fillet takes whole is removed.
    bool Raccorda(double raggio, int modo, CPuntoXYZ punto1, CEnte* ente1, CPuntoXYZ punto2, CEnte* ente2,
                  bool evidenzia, bool unaScelta, bool taglia, const CQuadrotto* finestra,
                  class CArco** arcoNuovo = nullptr, bool* nonEntra = nullptr);
    // Mode 0 notch, 1 chamfer by two lengths, 2 chamfer by length and angle in degrees.
    bool Smussa(double valore1, double valore2, int modo, CPuntoXYZ punto1, CEnte* ente1, CPuntoXYZ punto2,
                CEnte* ente2, bool unaScelta, bool taglia, const CQuadrotto* finestra);

    // Selection transforms, offsets, curves from points, repair and array copy (defined with the
    // profiles). The transforms answer how many entities they transformed (the background image
    // counts as one), 0 when nothing was done.
    int Sposta(CPuntoXYZ da, CPuntoXYZ a, int ripetizioni, bool copia, bool nuoviLivelli, bool attributiCorrenti,
               CVantrelDoc* destinazione);
    int Ruota(CPuntoXYZ centro, CPuntoXYZ da, CPuntoXYZ a, int ripetizioni, bool copia, bool nuoviLivelli,
              bool attributiCorrenti);
    int Scala(CPuntoXYZ perno, double scalaX, double scalaY, int ripetizioni, bool copia, bool nuoviLivelli,
              bool attributiCorrenti, bool scalaQuote);
    int Centra(CPuntoXYZ perno, CPuntoXYZ destinazione, double gradi, int specchioX, int specchioY, double scalaX,
               double scalaY, int ripetizioni, bool copia, bool nuoviLivelli, bool attributiCorrenti,
               CVantrelDoc* documentoDestinazione);
    void PosizionaTrascinamento(CPuntoXYZ perno, CPuntoXYZ destinazione, CArrayEnti& lista, double gradi,
                                int specchioX, int specchioY);
    int Allinea(CEnte* enteA, CPuntoXYZ sceltoA, CEnte* enteB, CPuntoXYZ sceltoB, bool copia, bool attributiCorrenti);
    int MirrorAsse(CEnte* asse, bool copia, bool attributiCorrenti);
    int MirrorDuePunti(CPuntoXYZ primo, CPuntoXYZ secondo, bool copia, bool attributiCorrenti);
    int Stira(CPuntoXYZ da, CPuntoXYZ a, CQuadrotto& finestra, bool attributiCorrenti);
    int SpostaOrigine(CPuntoXYZ origine, CScala* scala);
    void InvertiEnte(CEnte* ente);
    void RiassegnaLivelli(CArrayEnti& lista, const CArrayLivelli& livelliSorgente);
    int EsplodiSelezione(bool chiedi);
    // Offsets of a picked profile and of every profile of the selection.
    void OffsetProfilo(CEnte* scelto, CPuntoXYZ puntoScelto, CEnte* fine, double distanza, double tolleranza,
                       int ripetizioni, bool copia, BYTE modoRaccordo, bool soloLivelloCorrente, bool stessoColore,
                       bool attributiCorrenti);
    int OffsetSelezione(double distanza, double tolleranza, int ripetizioni, bool copia, BYTE modoRaccordo,
                        bool attributiCorrenti);
    // Corner relief, corner loop, tangent arcs, fold mark, a line clipped to the active view.
    bool Scarico(double valore, bool lineare, CPuntoXYZ punto1, CEnte* ente1, CPuntoXYZ punto2, CEnte* ente2,
                 bool unaScelta, bool taglia, const CQuadrotto* finestra);
    bool Laccio(double raggio, CPuntoXYZ punto1, CEnte* ente1, CPuntoXYZ punto2, CEnte* ente2, bool unaScelta,
                bool taglia, const CQuadrotto* finestra);
    bool RendiTangenti(CPuntoXYZ punto1, CEnte* ente1, CPuntoXYZ punto2, CEnte* ente2, bool unaScelta, bool taglia,
                       const CQuadrotto* finestra);
    bool SegnoPiegatura(CPuntoXYZ p0, CPuntoXYZ p, CPuntoXYZ q, double profondita, double larghezza, double gradi,
                        double tolleranza);
    CEnte* SegmentoDaRetta(CEnte* retta, bool elimina);
    // Array copy; the number of entities added.
    int Matrice(bool attributiCorrenti);
    // Curves from points.
    // The section points dialog, then a curve through the points less the probe radius.
    void ElaboraPuntiSezione(CArray<CPuntoXYZ, const CPuntoXYZ&>& punti);
    class CCurva* CurvaDaPunti(CArray<CPuntoXYZ, const CPuntoXYZ&>& punti, double distanzaMinima,
                               double distanzaMassima, int tipoCurva, double tolleranza);
    class CCurva* CurvaDaProfilo(CProfilo& profilo, int tipoCurva, double tolleranza, int numeroPunti,
                                 bool dividiEAggiungi);
    class CCurva* Conica(const CPuntoXYZ* punti, int tipoCurva, bool chiusa, double tolleranza, int divisioni);
    // The make-up dialog on a profile; true when a result replaced it.
    bool MakeUpProfilo(CProfilo& profilo, double tolleranza, double gradiTangenza);
    // The probe radius of the last point file read (0 without one).
    double raggioTastatore = 0;

protected:
    DECLARE_MESSAGE_MAP()

private:
    void Inizializza();
    // The common tail of every add: modified flag, system change, journal.
    void DopoAggiunta(CEnte* ente, CLivello* livello);

    std::vector<std::pair<int, OsservatoreDocumento>> osservatori;
    int prossimoOsservatore = 1;

public:

    // Native file
    bool LeggiDisegno(const char* percorso);
    bool ScriviDisegno(const char* percorso, WORD maschera, bool fileCompleto);
    // The top-level dispatcher of the reader: document, layer and image records here, records
    // that subsystems registered, everything else through LeggiRecord.
    CEnte* LeggiRecordDisegno(CLettoreTesto* file, int codice, const char* resto, int& contatore, bool& errore,
                              bool vecchiaVersione, bool aggiungi, bool prefissato);
    void AvanzaLettura(CLettoreTesto* file);
    void SalvaCopia(const char* percorso);

    // Drawing into device contexts that no view owns. The whole drawing fitted into the rectangle
    // (none: the window's client area) through the document's own transform; ingombroNoto gives
    // the extents IngombroTotale(false) would find, when the caller has them already.
    void DisegnaTutto(CDC* dc, const CRect* rettangolo, bool riempiSfondo, bool unColore, bool includiSistema,
                      bool lineeSottili, const CQuadrotto* ingombroNoto = nullptr);
    void DisegnaLivelli(CDC* dc, const CScala& scala);
    void DisegnaLivelliConColore(CDC* dc, const CScala& scala, COLORREF colore);
    // The extents of the whole drawing for display (with the work-field extents when asked), kept
    // in ingombroVisualizzazione.
    CQuadrotto IngombroTotale(bool conIngombri);

    // The command "Limiti campo di lavoro": the extents dialog on the drawing's extents.
    void LimitiCampoLavoro();

    // Saving.
    // The save-as dialog of "Salva" and "Salva con nome"; the save's result.
    BOOL SalvaConNome(const char* percorso);
    BOOL DoSave(LPCTSTR lpszPathName, BOOL bReplace = TRUE) override;
    BOOL OnSaveDocument(LPCTSTR lpszPathName) override;
    // Status pane 0 of the main frame, for documents of the user's windows.
    void MostraStato(const char* testo) const;
    // The outside DXF/DWG converter (source, target, version code, 0, 0) → 0 on success; none
    // when it is not installed.
    static std::function<int(const char*, const char*, int, int, int)> convertiQDX_DWGDXF;
    void LeggiImpostazioniColori();
    void LeggiImpostazioniGriglia();

    bool avvisaErroriLettura = true;
    bool leggiSezioni = true;
    bool scriviSoloSelezionati = false;
    bool anteprimaGrafica = false;
    bool fileSfondo = true;
    bool copiaModificato = false;
    bool origineDWGDXF = false;
    int indiceTipoFile = 1;
    int versioneFile = 0;
    int dimensioneBlocchi = 1;
    int ultimoAvanzamento = 0;
    // The last read or DXF conversion was stopped by ESC (the open then opens nothing).
    bool letturaInterrotta = false;
    // Progress of long reads and writes: the progress window, or the file preview's bar drawn
    // into its device context and rectangle while one is set.
    CDialogoAvanzamento avanzamento;
    CDC* dcAnteprima = nullptr;
    CRect rettangoloAnteprima;
    // Specific weight, thickness, width and height of the work, and a value carried as it is.
    double pesoSpecifico = -1, spessoreMateriale = 0, larghezzaLavoro = 0, altezzaLavoro = 0, valoreMateriale = -1;
    int valore1108 = 0;
    CString testiDocumento[16];
    CString nota;
    CString percorsoFile;
    // The last read met errors (records dropped, or records ended before the file did): until a
    // save, percorsoFile holds what the drawing does not.
    bool lettoConErrori = false;
    // Size and modification time of the linked file when it was last looked at (-1: never).
    long long dimensioneCollegato = -1;
    long long dataCollegato = -1;
    CScala scalaDocumento;
    CQuadrotto ingombroVisualizzazione;
    // Set when the drawing came from the orders and store management program.
    CString percorsoGestionale;
    bool esportazione = false;
    CSfondo sfondo;
    // The wire-cut sequence window of the drawing, owned; deleted with the document and its contents.
    CObject* sequenzaFilo = nullptr;
    // Wire machining (defined in wire/): the sequence made when missing, the [EROSIONE] section read.
    bool CreaSequenzaFilo();
    bool LeggiSezioneErosione(CLettoreTesto* file, int& contatore);
    // A point step of the wire commands (33069-33071, 33173-33175) at the click on the XY entity,
    // with an optional UV entity and click; inside the caller's undo step. True when made.
    bool CreaPuntoFilo(int comando, CEnte* enteXY, const CPuntoXYZ& clicXY, CEnte* enteUV, const CPuntoXYZ* clicUV,
                       int velocita, bool proporzionale, int tempo);
    // A copy step from the points (listed last first) and its end step.
    bool CreaPassoCopia(const CPuntoXYZ* punti, int conta);
    // A profile step (a taper step with a UV profile) of clones of the picked profile(s) on the
    // wire layer, with an automatic start before it when asked; inside the caller's undo step.
    bool CreaPassoProfilo(const CProfilo& xy, const CProfilo* uv, const CPuntoXYZ& clic, const CPuntoXYZ* clicUV,
                          int velocita, bool startAutomatico, bool evidenza);
    // Infinite lines and half-lines of the editable layers crossing the rectangle of the two
    // corners replaced by their segment inside it; the count, the area to repaint grown.
    int TagliaRetteInterne(const CPuntoXYZ& a, const CPuntoXYZ& b, bool opzione, CQuadrotto& area);
    // Those lines as above, and segments, arcs, circles and points cut at the rectangle: what lies
    // outside it goes, or what lies inside it (interni). Inside the caller's undo step.
    int RifilaRettangolo(const CPuntoXYZ& a, const CPuntoXYZ& b, CQuadrotto& area, bool interni);
    CArrayIngombri ingombri;
    int ingombroCorrente = -1;
    ImpostazioniGriglia griglia;
    ColoriSfondo coloriSfondo;

public:
    // Opening documents
    // Reads the drawing named by the path; markers appended to the path ask for special opens.
    BOOL OnOpenDocument(LPCTSTR lpszPathName) override;
    // The template names the document with the path it opened: the name drops the markers the
    // open cut off.
    void SetPathName(LPCTSTR lpszPathName, BOOL bAddToMRU = TRUE) override;
    // The progress callback of the DWG/DXF converter: < 0 starts a phase of −valore steps, > 0 is
    // one step done. Answers 0 once ESC was pressed (the converter then stops).
    static int ProgressoConversione(int valore, void* documento);
    // What the open reaches in parts of the program built above the document; an empty member
    // means the feature is missing, and the open says so or reads nothing.
    struct ServiziApertura
    {
        // The DWG/DXF converter: (source, native target, option word, callback, context) → code.
        std::function<int(const char*, const char*, int, int (*)(int, void*), void*)> convertiDWGDXF_QDX;
        // The DWG/DXF import options dialog: true for OK.
        std::function<bool()> dialogoImportaDWGDXF;
        // Splits a DFF file into a native file: true on success.
        std::function<bool(const char*, const char*)> dividiDff;
        // Importers of side formats by upper-case extension (".SHT", ".DAT", ".SHP", ".CSV", ".PNT",
        // ".WMF", ".KVR") and the hide elaboration ("@SABERLINE").
        std::function<BOOL(CVantrelDoc&, const char* estensione, const char* percorso)> importa;
        std::function<BOOL(CVantrelDoc&, const char* percorso)> elaboraPelle;
        // The image file dialog offered when a background picture is not found: true with the
        // chosen path (empty: nothing offered).
        std::function<bool(CString& percorso)> scegliFileImmagine;
    };
    static ServiziApertura& Apertura();
    // Program-wide state the markers set: started by the management program, the full-edit mode,
    // and the main frame tiling its children at start-up after a list of files.
    static bool avviatoDaGestionale;
    static long modoFullEdit;
    static bool affiancaFinestreAllAvvio;
    // Progress of the converter: steps in the phase, steps done, highest percentage drawn.
    int totaleConversione = 0;
    int passiConversione = 0;
    int massimoConversione = -1;

private:
    // Undo (ripeti false) or redo of one step, with its progress when large.
    bool RipetiPasso(bool ripeti);
    BOOL ApriPercorso(CString percorso, int profondita);
    BOOL LeggiNativo(const CString& percorso, bool temporaneo, bool convertito, int preferito);
    bool ConvertiDWGDXF(const CString& percorso, const CString& temporaneo, const CString& testoLettura);
    // The path the last open asked for and the path it opened, without its markers.
    CString percorsoRichiesto;
    CString percorsoAperto;

public:
    // Profiles (defined with the profiles)
    // Fills the target with the chain that begins with the start entity (see CatenaProfili.h).
    bool CostruisciProfilo(CEnte* inizio, const CPuntoXYZ* puntoScelto, CEnte* fine, CProfilo& destinazione,
                           double tolleranza, int numeroLivello, bool stessoColore, bool fermaAlBivio, int lato,
                           bool soloSelezionati, bool ammettiAperto);
    CEnte* SeguiProfilo(CEnte* corrente);
    int UnisciProfiliAperti(CArray<CProfilo*, CProfilo*>& profili, bool eliminaUniti, double tolleranza, int primo,
                            int ultimo);
    // Appends a profile for every chain of the layer (or of every editable layer); 0 after ESC.
    int OrdinaProfili(CArray<CProfilo*, CProfilo*>& profili, bool mostraAvanzamento, CLivello* livello,
                      const double* tolleranza, bool ordina);
    // Sets the taken-mark of every entity of every layer.
    void MarcaEnti(int valore);
    // The flag bits of the mask cleared on every entity of the layers that are not suspended.
    void AzzeraFlagEnti(int maschera);
    // Kept after a chaining: the offset and slab code read and write the tolerance, the closed
    // profile search tells an ESC from a failure by the flag.
    static double TolleranzaCatena;
    static bool CatenaInterrotta;
    // The progress bar of OrdinaProfili over the status bar: (0 create, 1 position, 2 remove, value).
    static std::function<void(int, int)> avanzamentoProfili;
    // Slabs (defined with the profiles)
    // The largest axis-parallel rectangle inside the slab outline through the picked entity (or
    // the picked piece block), shrunk by the margin, as the block "Min" replacing an earlier one.
    // False when nothing was picked or the outline is open (after a message).
    bool RettangoloMassimoLastra(CEnte* ente, CPuntoXYZ punto, double margine, double tolleranzaCatena, int nonUsato,
                                 bool bilancia);
    // A new drawing of the slab file: outline "Lastra" and trims "Min" on layer 0, the icons as
    // piece blocks on the current layer, the photograph as the background (copied to a free
    // name, never over a file that exists). False when the file cannot be read.
    bool ImportaLastra(const char* percorso, double offsetFotoX, double offsetFotoY);

public:
    // Offsets, pockets and centre lines (defined with the Voronoi engine)
    // The results go to the layer numbered livello (or the first modifiable one); their count.
    int OffsetVoronoi(double angolo, double distanza, bool svuotatura, CArray<CProfilo*, CProfilo*>& profili,
                      int livello);
    // The profiles grouped and run one group at a time; the size of the result list or the code
    // of the group that failed.
    int CalcolaVoronoi(class CVoronoi* motore, double angolo, double distanza, CArray<CProfilo*, CProfilo*>& profili,
                       CArrayEnti& risultato, bool avanzamento, bool ripeti, bool makeUp);
    int LineaCentraleVoronoi(CArray<CProfilo*, CProfilo*>& profili, double angolo, CArrayEnti& risultato);
    // Entity factory and constructions (defined with the constructions)
    // The linked file (percorsoFile): its status recorded, whether another program changed it,
    // the drawing read again from it. The reload asks before unsaved edits are lost and keeps the
    // drawing when the file cannot be read; true when the drawing was read again.
    void VerificaFileCollegato();
    bool FileCollegatoCambiato();
    // Whether a native save may replace the file: one that does not exist, a drawing, or the file
    // this drawing read or wrote, unchanged since; for any other, and for the file this drawing
    // was read from with errors, the user is asked.
    bool SovrascritturaConsentita(const char* percorso);
    // Set when the user kept the source of a drawing read with errors: a plain save then offers
    // "Salva con nome".
    bool sovrascritturaRifiutata = false;
    bool RicaricaFileCollegato();
    void AzzeraFileCollegato() { percorsoFile.Empty(); }
    // Adds to the current layer and shows the entity; an infinite line is first clipped to the
    // active view unless "LineeInfinite" is set. The entity added, or none (the entity is gone).
    CEnte* AggiungiEMostra(CEnte* ente);
    // Mode 1: to the layer with that number; otherwise to the current layer.
    CEnte* AggiungiEMostraNelLivello(CEnte* ente, int modo, int numeroLivello);
    // All or nothing: on 0 the replaced entity stays, nothing of the list was added and the list's
    // entities are gone (the list emptied).
    int SostituisciConLista(CArrayEnti* lista, CEnte* sostituito, bool nelSuoLivello);
    // Clears the bits in the element flags of every entity of the layers not suspended; counts them.
    int AzzeraBitEnti(int maschera);
    CEnte* CreaSegmento(CPuntoXYZ inizio, CPuntoXYZ fine);
    CEnte* CreaLineaTangenteArco(CPuntoXYZ punto, CEnte* arco, CPuntoXYZ scelto);
    CEnte* CreaLineaTangenteDueArchi(CEnte* arco1, CPuntoXYZ scelto1, CEnte* arco2, CPuntoXYZ scelto2);
    CEnte* CreaParallela(CEnte* linea, CPuntoXYZ punto, double distanza);
    void CreaParallelaPerPunto(CEnte* linea, CPuntoXYZ punto);
    CEnte* CreaPerpendicolare(CEnte* ente, CPuntoXYZ punto);
    CEnte* CreaLineaOrizzontale(CPuntoXYZ punto);
    CEnte* CreaLineaVerticale(CPuntoXYZ punto);
    CEnte* CreaLineaInclinata(CPuntoXYZ punto, CEnte* linea, double gradi);
    CEnte* CreaLineaInclinataTangente(CEnte* arco, CEnte* linea, CPuntoXYZ scelto, double gradi);
    CEnte* CreaLineaTangenteConAngolo(CEnte* ente, double gradi);
    CEnte* CreaLineaTangenteDaEstremita(CEnte* ente, CPuntoXYZ scelto, double distanza);
    // Adds its lines one by one; always none.
    CEnte* CreaMediana(CEnte* linea1, CPuntoXYZ scelto1, CEnte* linea2, CPuntoXYZ scelto2, int quante);
    // Circles and arcs; angles in radians.
    CEnte* CreaCerchioCentroRaggio(CPuntoXYZ centro, double raggio);
    CEnte* CreaCerchioCentroPunto(CPuntoXYZ centro, CPuntoXYZ punto);
    CEnte* CreaCerchioDuePuntiRaggio(CPuntoXYZ punto1, CPuntoXYZ punto2, double raggio);
    CEnte* CreaCerchioTrePunti(CPuntoXYZ punto1, CPuntoXYZ punto2, CPuntoXYZ punto3);
    CEnte* CreaCerchioCentroTangenza(CPuntoXYZ centro, CEnte* ente);
    CEnte* CreaCerchioRaggioTangenza(CPuntoXYZ punto, CEnte* ente, CPuntoXYZ cursore, double raggio);
    CEnte* CreaCerchioRaggioTangenze(CEnte* ente1, CPuntoXYZ punto1, CEnte* ente2, CPuntoXYZ punto2, double raggio);
    CEnte* CreaCerchioTangenteTreEnti(CEnte* ente1, CPuntoXYZ punto1, CEnte* ente2, CPuntoXYZ punto2, CEnte* ente3,
                                      CPuntoXYZ punto3);
    CEnte* CreaArcoCentroRaggio(CPuntoXYZ centro, double raggio, double inizio, double fine);
    CEnte* CreaArcoCentroPunto(CPuntoXYZ centro, CPuntoXYZ punto, double inizio, double fine);
    CEnte* CreaArcoDuePuntiRaggio(CPuntoXYZ punto1, CPuntoXYZ punto2, double raggio, double inizio, double fine);
    CEnte* CreaArcoTrePunti(CPuntoXYZ punto1, CPuntoXYZ punto2, CPuntoXYZ punto3);
    CEnte* CreaArcoCentroPartenzaArrivo(CPuntoXYZ centro, CPuntoXYZ partenza, CPuntoXYZ arrivo);
    CEnte* CreaArcoCentroTangenza(CPuntoXYZ centro, CEnte* ente, double inizio, double fine);
    CEnte* CreaArcoRaggioTangenze(CEnte* ente1, CPuntoXYZ punto1, CEnte* ente2, CPuntoXYZ punto2, double raggio,
                                  double inizio, double fine);
    CEnte* CreaArcoTangenteTreEnti(CEnte* ente1, CPuntoXYZ punto1, CEnte* ente2, CPuntoXYZ punto2, CEnte* ente3,
                                   CPuntoXYZ punto3);
    CEnte* CreaArcoPuntoTangenza(CEnte* ente, CPuntoXYZ scelto, CPuntoXYZ punto);
    CEnte* CreaArcoComplementare(CEnte* arco);
    // The arc erased, its full circle added with the arc's attributes to the arc's layer.
    CEnte* ArcoInCerchio(CEnte* arco);
    // Conversions: the entity replaced on its layer by its pieces (the number of pieces, 0 when it
    // has no such division or the pieces could not be added: then it stays, still selected).
    int InSegmentiTolleranza(CEnte* ente, double tolleranza);
    int InSegmentiQuantita(CEnte* ente, int quante);
    int InArchi(CEnte* ente, int quante, double angoloIniziale = 0);
    int EsplodiEnte(CEnte* curva);
    // Point entities at the ends of the pieces, on the current layer; the entity stays.
    int InPuntiTolleranza(CEnte* ente, double tolleranza);
    int InPuntiNumero(CEnte* ente, int quante);
    // The selected entities of the editable layers; the number converted.
    int SelezioneInSegmentiTolleranza(double tolleranza);
    int SelezioneInSegmentiQuantita(int quante);
    int SelezioneInPuntiTolleranza(double tolleranza);
    int SelezioneInPuntiNumero(int quante);
    int SelezioneCurveInEnti();
    // The curve, or every curve (selected only when asked); the number exploded.
    int EsplodiCurve(CEnte* curva, bool soloSelezionati, bool aggiorna);
    // Curve edits: each puts an edited copy on the curve's layer in place of the curve and returns
    // it; none (the drawing unchanged) when the edit or its rebuild fails or the layer refuses it.
    class CCurva* MuoviPoli(CEnte* curva, int polo, CPuntoXYZ punto);
    // Inserisci 1: a node among the others; 0: the curve continued by a new end node.
    class CCurva* AggiungiPoli(CEnte* curva, CPuntoXYZ punto, int inserisci);
    class CCurva* CancellaPoli(CEnte* curva, int polo);
    class CCurva* InverteTangenza(CEnte* curva, int polo);
    // The vector from the node to the point becomes its tangent; always 0.
    int VettoreCurva(CEnte* curva, int polo, CPuntoXYZ punto);
    // The node's tangent along the entity, in the sense nearer the present one.
    class CCurva* TangenzaPolo(CEnte* curva, int polo, CEnte* ente);
    class CCurva* ApriChiudiCurva(CEnte* curva);
    // Rebuilt with |tolleranza| (zero or not finite: none); the new nodes shown on every view.
    class CCurva* TolleranzaCurva(CEnte* curva, int tipo, bool chiusa, double tolleranza);
    // The curve replaced by its two parts at its crossing with the entity nearest the point.
    bool DividiCurva(CEnte* curva, CEnte* ente, CPuntoXYZ punto);
    // Dimensions with the current style, on the layer its kind group names (a missing or suspended
    // one is reported) or the current layer; none when not added. Angles in radians.
    class CQuota* CreaQuotaDueEnti(CEnte* ente1, CPuntoXYZ punto1, CEnte* ente2, CPuntoXYZ punto2,
                                   CPuntoXYZ posizione, double angolo, const struct OpzioniQuota& opzioni);
    class CQuota* CreaQuotaEnte(CEnte* ente, CPuntoXYZ posizione, double angolo, const struct OpzioniQuota& opzioni);
    class CQuota* CreaQuotaRaggio(CEnte* ente, CPuntoXYZ posizione, double angolo, const struct OpzioniQuota& opzioni);
    class CQuota* CreaQuotaDiametro(CEnte* ente, CPuntoXYZ posizione, double angolo,
                                    const struct OpzioniQuota& opzioni);
    class CQuota* CreaQuotaAngolare(CEnte* ente1, CEnte* ente2, CPuntoXYZ posizione,
                                    const struct OpzioniQuota& opzioni);
    // Each element an entity (enti may be none), or none and its point; at most 2999 elements.
    class CQuota* CreaQuotaSeriale(CEnte** enti, const CPuntoXYZ* punti, int quanti, CPuntoXYZ posizione,
                                   double angolo, const struct OpzioniQuota& opzioni);
    class CQuota* CreaQuotaProgressiva(CEnte** enti, const CPuntoXYZ* punti, int quanti, CPuntoXYZ posizione,
                                       double angolo, const struct OpzioniQuota& opzioni);
    class CQuota* CreaQuotaEtichetta(const CPuntoXYZ* punti, int quanti, const char* testo, double angolo,
                                     const struct OpzioniQuota& opzioni);
    // Dimension edits: an edited copy replaces the dimension; none (a refusal shown) otherwise.
    class CQuota* TraslaQuota(CEnte* quota, CPuntoXYZ punto);
    class CQuota* SpostaQuota(CEnte* quota, CPuntoXYZ punto);
    class CQuota* AccorciaQuota(CPuntoXYZ pick, CEnte* quota, double distanza);
    class CQuota* EliminaQuota(CEnte* quota, CPuntoXYZ pick);
    class CQuota* AggiungiAQuota(CEnte* quota, CEnte* ente, CPuntoXYZ punto);
    class CQuota* InvertiFrecceQuota(CEnte* quota);
    class CQuota* SpostaTestoQuota(CEnte* quota, CPuntoXYZ pick, CPuntoXYZ posizione, bool centra);
    // The text nearest the pick point edited in the text dialog; none when cancelled.
    class CQuota* ModificaTestoQuota(CEnte* quota, CPuntoXYZ pick);
    // Automatic dimensions of every profile (or of the selected ones) with the options; the
    // rectangle covering the profiles and the dimensions made, for the caller's view. The caller
    // opens the undo step; the current dimension style comes back as it was unless the person
    // keeps its new sizes when asked.
    CQuadrotto QuotaturaAutomatica(const struct OpzioniQuotatura& opzioni, bool chiediStile, double tolleranza);
    // One profile dimensioned along X and Y outside the rectangle, which grows over what is made;
    // hole positions (either list may be null) go with the outline.
    void QuotaProfilo(CProfilo& profilo, const struct OpzioniQuotatura& opzioni, double spaziatura,
                      CQuadrotto& rettangolo, bool interno, CArray<CPuntoXYZ, const CPuntoXYZ&>* foriOrizzontali,
                      CArray<CPuntoXYZ, const CPuntoXYZ&>* foriVerticali);
    // Radius dimensions of the profile's arcs (runs of arcs on one circle as one); the rectangle of
    // their texts, empty when none.
    CQuadrotto QuotaRaggiProfilo(CProfilo& profilo, double altezzaTesto);
    // Splitting at crossings: the crossings found (1 or 2 a pair), 0 when a modifying run in its
    // own step changed nothing, minus the crossings so far on ESC. The view (or none) gets the
    // crossing markers; the window limits a checking run; the extra entities are never cut. With
    // lasciaTocchi two entities that only touch (neither ends there, their directions agree) are
    // left whole there.
    int DivideIntersezioni(double tolleranza, double lunghezzaMinima, bool soloSelezionati, bool modifica,
                           CView* vista, const CQuadrotto* finestra, CArrayEnti* extra, bool passoProprio,
                           bool lasciaTocchi = false);
    // Duplicated points, segments, arcs and circles of each layer removed, overlapping ones
    // merged; the number removed, 0 when declined, minus the number so far on ESC.
    int EliminaSovrapposizioni(CView* vista, bool interattivo, bool soloSelezionati, bool unisci, double tolleranza,
                               bool marcaSuperstiti, bool passoProprio);
    // The selection chained into profiles appended to the list (the caller owns them); the
    // selection is consumed. The number appended.
    int ProfiliDaSelezione(CArray<CProfilo*, CProfilo*>& profili, double tolleranza, bool soloChiusi);
    // The bounding rectangle of the picked profile, the selection or the drawing, enlarged by the
    // margin: a labelled block on the current layer or the work field "Max".
    // Turns the closed profile picked at the point so that it rests on a stable base (see
    // construction/Allineamento.h for the command engine's move mode and the background).
    bool AllineaProfiloAllaBase(CEnte* ente, CPuntoXYZ punto, double tolleranza);
    bool CreaQuadrotto(CEnte* ente, CPuntoXYZ punto, double margine, double tolleranza, bool soloSelezionati,
                       bool comeCampo);
    // Blocks: the block's members copied out onto their layers (attribute -3 the origin name);
    // the tracked entity, when it points at a member, is redirected to its copy.
    bool EsplodiBlocco(CEnte* blocco, bool ricorsivo, bool seleziona, CEnte** seguito);
    // The block, or every block of the selectable layers (the selected ones when asked).
    int EsplodiBlocchi(CEnte* blocco, bool soloSelezionati, bool aggiorna, bool ricorsivo);
    // The selection made a block on the current layer once named in the block list (OK); none
    // when nothing is selected or the list is cancelled (the selection then restored).
    class CBlocco* CreaBlocco(bool inPassoAperto);
    // A copy of the block with clones of the selected entities (or of the entity) in its place.
    class CBlocco* UnisciSelezioneABlocco(CEnte* blocco);
    class CBlocco* UnisciABlocco(CEnte* blocco, CEnte* ente);
    // The blocks of the libraries brought up to date through their dialog; true when any changed.
    bool AggiornaBlocchi(bool passoProprio, bool aggiorna, bool avvisa);
    // The block list with the block current (or none); true on OK.
    bool ElencoBlocchi(CEnte* blocco);
    // Arrangements along a path: made from the path and the point, edited on a copy.
    bool CreaDisposizione(CPuntoXYZ punto, CProfilo* percorso);
    bool ModificaDisposizione(CEnte* disposizione);
    bool ParametriDisposizione(CEnte* disposizione);
    // Lead-in and lead-out: the entity cut at the point (or the corner of two members; without
    // spigolo the join of two members, led as a point inside one), a lead-in
    // ending where the cut starts and a lead-out beginning where it ends, shaped by the command id
    // (33391 step and arc, 33392 arc, 33393 straight); side +1 left of the travel, -1 right.
    // With anteprima the drawing is left as it is and the lead entities it would get go there (the
    // caller's); giunti receives where the lead-in meets the cut and where the lead-out leaves it.
    bool CreaAttacco(CEnte* primo, CEnte* secondo, CPuntoXYZ punto, int comando, double entrata, double percentuale,
                     double uscita, double sovrapposizione, int torce, int mascheraTorce, double passoTorceX,
                     double passoTorceY, bool spigolo, int lato, bool evidenzia, CPuntoXYZ* inizioEntrata,
                     CPuntoXYZ* fineUscita, CArrayEnti* anteprima = nullptr, CPuntoXYZ* giunti = nullptr);
    // The line from the first entity's end through the points to the second entity's end, its
    // corners rounded with the distance: with a view only drawn there (inverted), otherwise added
    // to the current layer in one step. False (nothing changed) without points or when a corner
    // cannot be rounded.
    bool CreaLineaRaccordata(CEnte* primo, CEnte* secondo, const CPuntoXYZ* punti, int quanti, double distanza,
                             CView* vista);
    // Closing an unnamed modified drawing asks to save it, in the native format first; saving
    // with the wire check and ".bak" options set for this save only (a folder is never written to:
    // the person names the file); the acquisition closed with the document; the own menu.
    BOOL SaveModified() override;
    bool SalvaConOpzioni(const char* percorso, bool controllaFilo, bool copiaBak);
    void OnCloseDocument() override;
    bool AcquisizioneAttiva();
    HMENU GetDefaultMenu() override;
    void ImpostaMenu(HMENU menu);
    void ImpostaSoloSelezionati(bool solo) { scriviSoloSelezionati = solo; }
    bool ApertoSolaLettura() const { return scritturaProtetta; }
    // The per-colour values (706) and the lead colours (929) edited in their dialogs; OK marks the
    // drawing modified and answers true (defined with the dialogs in options/).
    bool ModificaValoriColori();
    bool ModificaColoriAttacchi();
    bool controllaFiloSalvando = false;
    HMENU menuProprio = nullptr;
    // Formatted texts (the one given, or every one, or the selected ones) replaced by their outline
    // segments on their own layers, selected; how many. An old simple text replaced by a formatted
    // one standing where it stood; false for anything else.
    int TestoInEnti(CEnte* testo, bool soloSelezionati, bool ridisegna);
    bool AggiornaTesto(CEnte* testo, CEnte** nuovo = nullptr);
    // The cut simulation of the drawing's cutting groups on the view (construction/SimulazioneTaglio.h
    // gives the profiles it runs over).
    void Simulazione(CView* vista);
    // The other face of the lead-in layer's bevelled cuts as temporary entities on the checks
    // layer (with mostra every lead-in group's, otherwise only those with bevel angles).
    void Simulazione3D(bool mostra);
    // The cutting passes of a bevelled edge of the profile from the bevel settings, appended to the
    // list (the caller owns them); side +1 or -1. The number of profiles in the list; 0 without the
    // lead-in layer. A bevel angle of 90 degrees whose tangent a pass needs is refused.
    int AngoliPartenzaArrivo(CProfilo& profilo, CArray<CProfilo*, CProfilo*>& lista, int lato);
    // A title-block drawing (chosen when no path is given) scaled and centred so that its current
    // work field covers the rectangle (the drawing's extents when empty); false, shown, when the
    // drawing is empty, the file cannot be read, or it has no usable work field.
    bool InserisciCartiglio(const char* percorso, CQuadrotto rettangolo);
    // Replaces the title block's file dialog (tests, other shells).
    static std::function<bool(CString&)> scegliFileCartiglio;
    // The cut on the lead-in layer passing nearest the point: its members (the layer's own) in the
    // profile, without its leads unless kept; the cut's first entity in the output. 0 when none.
    int TrovaLavorazione(CPuntoXYZ punto, CEnte** entrata, CProfilo& profilo, bool tieniAttacchi);
    // The cuts on the lead-in layer; with elimina the last one (or the rapid move after it) goes.
    int AnnullaAttacchi(bool elimina);
    // No effect: false and 0.
    bool CreaAttaccoSuMembro(CProfilo* profilo, CEnte* membro, CPuntoXYZ punto, int comando, int lato);
    int AnnullaLavorazioni(int a, int b);
    // Each point entity of the selectable layers joined by a segment to its nearest free point
    // (this layer or a later one) closer than the distance, chain after chain; the segments made.
    int CollegaPunti(double distanzaMassima);
    // A rapid move on the lead-in layer; false when the points make no segment.
    bool CreaRapido(CPuntoXYZ da, CPuntoXYZ a);
    // The entity of the lead-in layer (point, segment, arc or circle) nearest to the point, or none;
    // the profile gets the cut through it, without its leads (the layer's own entities).
    CEnte* CercaAttaccoVicino(CPuntoXYZ punto, CProfilo& profilo);
    // A micro-joint in the cut picked at scelto: its member at punto loses a gap of the width, a
    // lead-out of length uscita ends the cut before it and a lead-in of length entrata starts it
    // again after it, on the side of the cut's lead-in; leads shorter than minimo are 4 x minimo.
    // False, nothing changed, when no cut is there or the gap does not fit inside the member. With
    // anteprima the four pieces (cut, lead-out, lead-in, cut) go there, the caller's, and the
    // drawing is left as it is.
    bool CreaMicrogiunzione(CPuntoXYZ scelto, CPuntoXYZ punto, double larghezza, double uscita, double entrata,
                            double minimo, CArrayEnti* anteprima = nullptr);
    // Layers, extents and work fields.
    int NumeroLivelloCorrente() const;
    // The first selectable layer with the number becomes current; false when none.
    bool ImpostaLivelloCorrente(int numero);
    // The non-suspended layer's colour, thickness and style read from the section ("TaglioLastra"
    // starts from yellow for layer 0, red for layer 1); the layer, or null.
    CLivello* LeggiStileLivelloLastra(const char* sezione, int numero);
    // Position within the display extents scaled to -1..1 (top -1 for y); 0 when they are empty.
    double FrazioneX(double x) const;
    double FrazioneY(double y) const;
    // The current work field's rectangle; false when there is none.
    bool RettangoloLastra(CQuadrotto& rettangolo) const;
    // Asks, then removes the current work field; true when removed.
    bool EliminaIngombroCorrente();
    // Entities of the selectable layers numbered 0 or more shorter than the minimum erased; how many.
    int EliminaCorti(double minimo);
    // The footprint of the cut: blocks of segments around the closed profiles and the lead-in
    // layer on the temporary layer; their number (with the check flag 1 when one could be made),
    // 0 without a lead-in layer or live lead-in entities, -1 (told) when the outline is too long to
    // trace.
    int CreaIngombro(bool soloVerifica);
    // The "Min" marker blocks of layer 0 (colour 0xFFFF) erased; every entity of layer 0 in the
    // frame's full-edit mode 1.
    void EliminaMarcatoriMin(bool passoProprio);
    // The outer and inner sizes and areas of the slab and the thickness, with the management order
    // code, handed to the management program.
    void ComunicaDatiLastra();
    // Whether a live entity of a selectable layer lies on a layer numbered n or more.
    bool HaEntiDaLivello(int n);
    // The slab's outer rectangle ("Max", else the drawing with the background image), inner
    // rectangle ("Min", else the outer) and the material thickness.
    void RettangoliLastra(CQuadrotto& esterno, CQuadrotto& interno, double& spessore);
    // Stairs and straight slab cuts are not part of this program: the stair commands do nothing
    // and straight cuts are never allowed.
    void CreaScalinata() {}
    void VisualizzaScalinata() {}
    void EliminaScalinata() {}
    bool TracciaRettaAmmessa(bool /*verticale*/) { return false; }
    // Writes "LayerCol%i", "LayerWidth%i" and "LayerStyle%i" of the non-suspended layer with the
    // number into the section; the layer, or null without it or without the application object.
    CLivello* SalvaStileLivello(const char* sezione, int numero);
    // Straight leads onto the first member and off the last one of an open profile.
    bool CreaAttacchiEstremi(CEnte* primo, CEnte* ultimo, double entrata, double uscita, int torce, int mascheraTorce,
                             double passoTorceX, double passoTorceY, int angolo, CPuntoXYZ* inizioEntrata,
                             CPuntoXYZ* fineUscita);
    // The part of an infinite line inside the active view as a new segment, or none (no active
    // view, line outside it); set by the layer that owns the views.
    static std::function<CEnte*(CVantrelDoc*, CEnte*)> segmentoDaRetta;
    // The closed-profile search for callers below the inlay: the regions of the drawing found
    // with the options (TrovaProfiliChiusi's bits), the tolerance and the angle tolerance,
    // contours then pieces appended to the list (the caller deletes them and their members); how
    // many. Set by the inlay; unset: the callers find none.
    static std::function<int(CVantrelDoc*, int opzioni, CArray<CProfilo*, CProfilo*>&, double tolleranza,
                             double tolleranzaAngolo)>
        trovaProfiliChiusi;
    // The chains the cutting program cuts, layer by layer in its order and direction, each move
    // between them a rapid segment: copies appended to the list (the caller deletes them and
    // their members), the drawing left as it was. Set by the cutting programs; unset: none.
    static std::function<void(CVantrelDoc&, double tolleranza, CArray<CProfilo*, CProfilo*>&)> profiliProgramma;

public:
    // Hatching operations (defined with the hatches)
    // A hatch over the profiles (copied, never taken) with the current hatch style, added to the
    // current layer; none when nothing could be hatched.
    class CCampitura* CreaCampitura(CArray<CProfilo*, CProfilo*>* profili, double tolleranza, double distanza,
                                    bool chiudiSuIngombro);
    // Hatch none: every selected hatch of the editable layers, or with tutte every one of them.
    int EsplodiCampiture(class CCampitura* campitura, bool ridisegna, bool tutte = false);
    bool EsplodiCampitura(CEnte* ente);
    int ParallelaCampiture(CEnte* riferimento, class CCampitura* campitura);
    int OrigineCampiture(CPuntoXYZ punto, class CCampitura* campitura);
    class CCampitura* EliminaProfiloCampitura(CPuntoXYZ punto, class CCampitura* campitura);
    // The holes of the outline, as copies appended to the list in ascending area (the caller
    // frees them); the window of the parameters is replaced by the outline's extents.
    int CopiaIconeConInterni(CArray<CProfilo*, CProfilo*>& uscita, CProfilo& esterno, double tolleranza,
                             const FinestraSelezione& parametriFinestra);

public:
    // Trailing sections of the native file: soles, and the empty staircase section
    // Writes the [SUOLE] section, or nothing while the sole profile has no layer.
    void ScriviSezioneSuole(CScrittoreTesto* file);
    // From the line after "[SUOLE]" to its "[FINE]"; false on a bad key, a bad grading row, a
    // profile record in error without a later "[FINE]", or the end of the file.
    bool LeggiSezioneSuole(CLettoreTesto* file, int& contatore);
    void ScriviSezioneScalinata(CScrittoreTesto* file);
    bool LeggiSezioneScalinata(CLettoreTesto* file, int& contatore);

public:
    // Saving for DFF use and exporting
    // Set by the "Esporta DFF" command around its save: a native file for DFF use, the document
    // left as it was.
    bool esportazioneDFF = false;
    // Name without folder and extension of the last DXF/DWG export.
    CString ultimoNomeEsportazione;
    void RaccordaSpigoliDFF(const char* percorso);
    // The path of the copy, empty on failure; the picture path receives the background's file.
    CString SalvaCopiaConSfondo(const char* percorso, CString* percorsoImmagine);
    void EsportaDisegno();
    CString ProssimoNomeEsportazione() const;
    void ImpostaNomeEsportazione(const char* nome) { ultimoNomeEsportazione = nome; }
    bool EsportaPunti(const char* percorso);
    bool EsportaDFF(const char* percorso, bool tieniIntermedi);

private:
    // Explodes the footprint blocks and the curves of the selectable layers in one undo step;
    // answers how many were exploded.
    int EsplodiPerDFF();
    // Saves to the path without the save-as dialog, for exports and copies.
    BOOL SalvaSenzaDialogo(const char* percorso, bool copiaBak);

public:
    // Leather hide
    // The fourteen hide recognition tolerances, in the order of their keys in the profile section
    // "Saberline2" (the dialog, the archive's "Tolleranze.txt" and the profile use this order).
    int32_t TollEdge = 10;
    int32_t TollLinkPelle = 2;
    int32_t TollLinkGlifo = 10;
    int32_t TollOnEdge = 20;
    int32_t TollCloseOnEdge = 20;
    int32_t HideMinArea = 250;
    int32_t HideMinSize = 50;
    int32_t MinSignLength = 110;
    int32_t MinBranchLength = 8;
    int32_t ClosedRatio = 20;
    // Distance of a hide border from the hide outline.
    int32_t EdgeFromHide = 10;
    int32_t QualitaB = 1;
    int32_t QualitaC = 1;
    int32_t QualitaD = 1;
    struct TolleranzaPelle
    {
        const char* chiave;
        int32_t predefinito;
        int32_t CVantrelDoc::*membro;
        bool intero; // stored as an integer (the quality flags), else as text
    };
    static constexpr int NUMERO_TOLLERANZE_PELLE = 14;
    static const TolleranzaPelle* TolleranzePelle();
    // The defaults, then the profile's values when the application exists.
    void LeggiTolleranzePelle();
    // The command "Tolleranze": dialog 881, on OK into the document and the profile.
    void ModificaTolleranzePelle();
    // Set by the hide elaboration once it built the hide: saving and closing hand it back.
    bool documentoPelle = false;
    // The hide elaboration of the exchange files in the temporary folder: 1 done, 0 stopped.
    int ElaboraPelle();
    // Writes the confirmed hide as "SLPelle.kvr" (asking first when chiedi): 1 handed back or
    // closed without it, 0 not (no hide, Cancel, a failed write).
    int SalvaPuntiPelle(bool chiedi);
    // "Brutta ripresa": the exchange files and the tolerances into a new "Hide%i.zip".
    void ArchiviaPelle();
    // The three line operations of a hide document; the line's elements stay the caller's.
    int ModificaContornoPelle(CArrayEnti& linea, bool annullaPrima);
    int SegnaDifetto(CArrayEnti& linea, bool annullaPrima, bool perOrientamento);
    int DividiAreaPelle(CArrayEnti& linea);
    // Where a line crosses the outlines of one layer: start and end block, member and point.
    struct IncrociLinea
    {
        CEnte* bloccoInizio = nullptr;
        CEnte* bloccoFine = nullptr;
        int membroInizio = -1;
        int membroFine = -1;
        CPuntoXYZ puntoInizio, puntoFine;
    };
    // The innermost loop of a line that crosses itself: its first and last element, or false.
    bool CercaAnelloLinea(CArrayEnti& linea, int& primo, int& ultimo);
    // Clips the line where it crosses the blocks of the layer, splitting the crossed members.
    void LimitaLineaAiContorni(CArrayEnti& linea, int numeroLivello, IncrociLinea& incroci, bool soloPrimoBlocco = false);
    // The two closed sides of the block cut by the clipped line (new blocks, the caller's).
    void CostruisciLati(const CArrayEnti& linea, const IncrociLinea& incroci, CEnte*& latoA, CEnte*& latoB);
    // A border block on layer 5 along the hide outline from A to B (both moved onto the outline),
    // inside the caller's undo step.
    void CreaBordoPelle(CEnte* pelle, CPuntoXYZ& a, CPuntoXYZ& b);
    // One block of copies of the entities on layer 98, in its own undo step.
    void RaggruppaInBlocco(const CArrayEnti& enti);

public:
    // Drawing preview and merge
    // The open dialogs' preview: a native file's drawing fitted into the rectangle (grey when it
    // cannot be read), the reading shown in the second context when there is one.
    static void AnteprimaFile(CDC* pDC, LPCTSTR percorso, const CRect& rettangolo, CDC* pDCInfo,
                              const CRect& rettangoloInfo);
    // Merges another drawing's layers and entities in one undo step; an empty path asks for the
    // file. Layer −9999 keeps the source's layer numbers.
    bool IntegraDisegno(CString percorso, int livelloDestinazione, bool seleziona);
    // The merge itself, from a document already read.
    bool IntegraDocumento(CVantrelDoc& sorgente, int livelloDestinazione, bool seleziona);
    // Replaces the file dialog of the merge (tests, other shells); none: the open dialog.
    static std::function<bool(CString&)> scegliFileIntegra;

public:
    // Point and contour file import
    // .DAT, .SHP/.CSV and .PNT start a new drawing (FALSE when that fails); .KVR adds to the
    // drawing as it is. A file that cannot be opened gives an empty drawing.
    BOOL ImportaDAT(const char* percorso);
    BOOL ImportaPuntiSHP(const char* percorso);
    BOOL ImportaPNT(const char* percorso);
    BOOL ImportaContorni(const char* percorso);
    // Metafile import: a new drawing with the segments, arcs and filled areas of the metafile
    // (".WMF" placeable or plain, any other extension enhanced); non-zero when it was played to
    // its end, 0 after the system's error when it cannot be loaded, FALSE when the reset fails.
    int ImportaMetafile(const char* percorso);
    // Millimetres per screen pixel, set by the metafile import before it plays a metafile.
    double millimetriPixelX = 0.25, millimetriPixelY = 0.25;

private:
    void IniziaImportazione();
    void FinisciImportazione(const char* percorso);
    bool AggiungiPuntoImportato(double x, double y);
};
