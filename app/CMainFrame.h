// The program's MDI frame: owns the command engine, the tool bars and the status bar, routes the
// menu and tool bar commands to the engine, the views and the drawings, and keeps its timers.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "app/Instradamento.h"
#include "app/bars/BarraStrumenti.h"
#include "app/bars/BarraSchede.h"
#include "app/bars/BarraTasti.h"
#include "commands/CGestoreComandi.h"
#include "imaging/calibration/DialogoRegolazioneImmagine.h"
#include "platform/ui/CButton.h"
#include "platform/ui/CComboBox.h"
#include "platform/ui/CMDIFrameWnd.h"
#include "platform/ui/CStatusBar.h"
#include "platform/ui/ControlliComuni.h"
#include "platform/ui/CToolBar.h"

class CBarraProprieta;
class CBlocco;
class CDialogoImportaBlocchi;
class CDialogoDigitizer;
class CDialogoLeggiCarattere;
class CDialogoScriviCarattere;
class CDialogoTesto;
class CFiguraParametricaDlg;
class CVantrelDoc;
class CVantrelView;

// A tool bar of the frame: its small and large resources, caption and show/hide command.
struct DescrizioneBarra
{
    UINT risorsa, grande, didascalia, comando;
    DWORD lati;
};
const std::vector<DescrizioneBarra>& BarreCornice();
// A file's address for the desktop: "file://" and the path with every other byte escaped.
CString UriDelFile(const CString& percorso);
// The automatic backup timer's interval for "Backup"/"Minuti".
UINT IntervalloTimerBackup(int minuti);

class CMainFrame : public CMDIFrameWnd
{
    DECLARE_DYNCREATE(CMainFrame)
public:
    CMainFrame();
    ~CMainFrame() override;

    bool DigitizerAttivo = false;
    CGestoreComandi GestoreComandi;
    std::unique_ptr<CBarraProprieta> BarraLivelli;
    CStatusBar BarraStato;
    // The engine's progress over pane 1 of the status bar while an operation runs; hidden again
    // at the next idle pass.
    CProgressCtrl* BarraAvanzamento();
    CBarraTasti BarraTasti;
    CBarraSchede BarraSchede;
    // The customisable tool bars by resource id (Colori 704 among them).
    std::map<UINT, std::unique_ptr<CBarraStrumenti>> Barre;
    std::unique_ptr<CDialogoImportaBlocchi> DialogoImportaBlocchi;
    // The tablet's dialog: it keeps the reader running between "Digitizer" on and off.
    std::unique_ptr<CDialogoDigitizer> DialogoDigitizer;
    // The stroke-font text dialog (modeless) and the two glyph dialogs, kept for the whole run.
    std::unique_ptr<CDialogoTesto> DialogoTesto;
    // The histogram and colour compensation dialog ("Colori"), made on first use.
    std::unique_ptr<CDialogoRegolazioneImmagine> RegolazioneImmagine;
    std::unique_ptr<CDialogoScriviCarattere> DialogoScriviCarattere;
    std::unique_ptr<CDialogoLeggiCarattere> DialogoLeggiCarattere;
    // The parametric figure dialog (modeless), made at its first use; its interpreter's drawing is
    // the figure that 1028 inserts.
    std::unique_ptr<CFiguraParametricaDlg> DialogoFigura;
    CFiguraParametricaDlg& DialogoFiguraParametrica();
    CButton PulsanteRipetizioni;
    CComboBox ComboStiliQuote;
    CComboBox ComboDispositivi;
    // The background's transparency on the image toolbar (1 to 10, 10 opaque).
    CSliderCtrl CursoreTrasparenza;
    CComboBox ComboStiliCampiture;
    bool SchermoIntero = false;
    // The live-picture timer is set.
    bool TimerDalVivo = false;
    bool TraduciMessaggi = true;
    HWND UltimaFinestraMouse = nullptr;
    bool AffiancaFinestre = false;
    // Raised around the camera calibration dialog: camera frames go to it.
    bool CalibrazioneAperta = false;

    CBarraStrumenti* Barra(UINT id) const;
    // The key-hint bar shows the engine's current command with the steps given (mode 0).
    void AggiornaBarraTasti(int modo = 0);
    bool PuntatoreSullaVista() const { return puntatoreSullaVista; }

    // Routers.
    void OnComando(UINT id);
    void OnAggiornaComando(CCmdUI* pCmdUI);
    void Gestisci34004(UINT id);

    // Timers and changed files.
    void ImpostaTimerBackup();
    void ControllaFileCambiati();

    // Full screen and placement.
    void OnPienoVideo();
    bool RipristinaPosizione();
    void SalvaPosizione();

    // Bars and layouts.
    bool CaricaStatoBarre(const char* nome);
    void SalvaStatoBarre(const char* nome);
    void DisponiBarrePredefinite();
    // Docks a bar beside one already docked, on that one's side.
    // A top bar just shown that its row squeezes (buttons behind the chevron) moves to a row of its own.
    void RigaPropriaSeStretta(CControlBar* barra);
    void AgganciaAccanto(CControlBar* nuova, CControlBar* agganciata);
    // Every tool bar but Livelli and Colori from its small or large resource.
    void CaricaIconePiccole(bool caricaLayout);
    void CaricaIconeGrandi();
    void MostraBarraTasti(bool mostra);
    void MostraBarraSchede(bool mostra);
    bool BarraSchedeVisibile() const;
    // The hide toolbar, shown when a hide drawing is made.
    void MostraBarraPelle();
    // The tool bar ids of the tabbed bar's current tab (0 without one) and selection by tool bar id.
    int ToolbarSchedaCorrente();
    int SecondoIdSchedaCorrente();
    bool MostraSchedaToolbar(UINT id);
    bool BarraTastiVisibile() const;

    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void GetMessageString(UINT nID, CString& rMessage) const override;

    // The bill of blocks' file (the save dialog unless a test answers); false when cancelled.
    std::function<bool(const CString& cartella, CString& file)> chiediFileDistinta;
    // The sole machines' password (the hidden text dialog unless a test answers); false when cancelled.
    std::function<bool(CString& testo)> chiediParolaChiave;
    // The drawing to open (57601) or the model of a new one (33763): the open dialog unless a test answers.
    std::function<bool(UINT comando, CString& percorso)> chiediFileApri;
    // The drawing to import (the open dialog unless a test answers); false when cancelled.
    std::function<bool(CString& percorso)> chiediFileImporta;
    // The desktop's properties window of a file; false when there is none.
    std::function<bool(const CString& percorso)> mostraProprieta;

    // The style combos: the folder's styles, the current one chosen (a default written when none).
    void RiempiComboStiliCampiture(CComboBox* combo);
    void RiempiComboStiliQuote(CComboBox* combo);

    // The menus translated again (start-up, language and text changes); every view repainted.
    void RicostruisciMenu();
    void AggiornaTutteLeViste(LPARAM suggerimento);

    // The tabbed bar's combos and transparency control on the active drawing: its extents, the
    // acquisition devices, the background's transparency (1-9, 10 opaque); every drawing's
    // acquisition stopped; the lead-in buttons shown for the engine's slots.
    void RiempiComboIngombri(CComboBox* combo);
    void OnSceltaIngombro(int scelto);
    void RiempiComboDispositivi(CComboBox* combo);
    void OnSceltaDispositivo(const CString& scelto);
    void ImpostaTrasparenzaSfondo(int livello);
    void FermaAcquisizioni();
    // The views of drawings whose camera runs live repainted (the frame's timer, ten times a second).
    void RinfrescaDalVivo();
    // The live-picture timer runs only while some drawing's camera runs live.
    void ControllaDalVivo();
    void AggiornaPulsantiAttacchi();
    // A style chosen in the tabbed bar's combos (or the embedded ones).
    void ScegliStileCampitura(const CString& nome);
    void ScegliStileQuota(const CString& nome);

    // The coordinates pane's text.
    CString TestoPannelloCoordinate() const;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpcs);
    afx_msg void OnClose();
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg void OnActivate(UINT stato, CWnd* altra, BOOL ridotta);
    afx_msg void OnTastoBarra(UINT id);
    afx_msg void OnAggiornaTastoBarra(CCmdUI* pCmdUI);
    afx_msg void OnAggiornaCoordinate(CCmdUI* pCmdUI);
    afx_msg void OnAggiornaValore(CCmdUI* pCmdUI);
    afx_msg void OnMostraBarra(UINT id);
    afx_msg void OnAggiornaMostraBarra(CCmdUI* pCmdUI);
    afx_msg void OnTastiRapidi();
    afx_msg void OnBarraSchede();
    afx_msg void OnAggiornaBarraSchede(CCmdUI* pCmdUI);
    afx_msg void OnAggiornaTastiRapidi(CCmdUI* pCmdUI);
    afx_msg void OnPienoVideoComando() { OnPienoVideo(); }
    afx_msg void OnAggiornaPienoVideo(CCmdUI* pCmdUI);
    afx_msg void OnAggiornaSingolo(CCmdUI* pCmdUI) { OnAggiornaComando(pCmdUI); }
    afx_msg void OnSceltaStileCampitura();
    afx_msg void OnEditLivelli();
    afx_msg void OnStiliCampiture();
    afx_msg void OnStiliQuote();
    afx_msg void OnIconeGrandi();
    afx_msg void OnResetMenu();
    afx_msg void OnImportaDisegno();
    afx_msg void OnIntegraDisegno();
    afx_msg void OnEsportaDisegno();
    afx_msg void OnEsportaDFF() { FunzioneMancante(33511); }
    afx_msg void OnOpzioni();
    afx_msg void OnImportaTTF();
    afx_msg void OnScriviCarattere();
    afx_msg void OnLeggiCarattere();
    // Engraving: the V-bit parameters (true when confirmed), "Mantiene R", the path's element kind.
    bool OnParametriIncisione();
    afx_msg void OnComandoParametriIncisione() { OnParametriIncisione(); }
    afx_msg void OnMantieneR();
    afx_msg void OnAggiornaMantieneR(CCmdUI* pCmdUI);
    afx_msg void OnElementoNavigator(UINT id);
    afx_msg void OnAggiornaElementoNavigator(CCmdUI* pCmdUI);
    // 32956 "Incisione": the engraving wizard on the active document.
    afx_msg void OnIncisione();
    afx_msg void OnDivideIntersezioni();
    afx_msg void OnInterruttore(UINT id);
    afx_msg void OnAggiornaInterruttore(CCmdUI* pCmdUI);
    afx_msg void OnModoQuota(UINT id);
    afx_msg void OnAggiornaModoQuota(CCmdUI* pCmdUI);
    afx_msg void OnComandoBlocchi(UINT id);
    afx_msg void OnAggiornaComandoBlocchi(CCmdUI* pCmdUI);
    afx_msg void OnComandoFilo(UINT id);
    afx_msg void OnAggiornaComandoFilo(CCmdUI* pCmdUI);
    afx_msg void OnAggiornaFiglioAttivo(CCmdUI* pCmdUI) { pCmdUI->Enable(MDIGetActive() != nullptr); }
    afx_msg void OnCambioLingua();
    afx_msg void OnCambioTesto();
    afx_msg void OnAggiornaCambioTesto(CCmdUI* pCmdUI);
    afx_msg void OnCambioPercorsi();
    afx_msg void OnSceltaStileQuota();
    DECLARE_MESSAGE_MAP()

private:
    std::unique_ptr<CProgressCtrl> m_avanzamento;
    bool CreaBarre();
    void CreaControlliIncorporati();
    void PuntoDigitizer();
    void TrascinaBlocco(std::unique_ptr<CBlocco> blocco);
    void TrascinaTesti();
    void InserisciFiguraParametrica();
    void FotogrammaPronto();
    // The engine's drag starts from its idle state with the entities it holds.
    void AvviaPiazzamento();
    // The stroke font in the text dialog: the file given, or the user's choice when none.
    bool ApriFontTesto(const char* percorso);
    void MemorizzaBlocco(std::unique_ptr<CBlocco> blocco);
    void OpzioniCambiate();
    void SalvaTutto();
    void SalvaDistinta();
    void ProprietaFile();
    void ApriDisegno(UINT id);
    void CollegaServizi();
    // The layer combo with the drawing's layers and its current one; emptied with no drawing.
    void RiempiComboLivelli(CVantrelDoc* doc);
    CVantrelView* VistaAttiva() const;
    CVantrelDoc* DocumentoAttivo() const;
    void FunzioneMancante(UINT id);
    void ChiediRipetizioni(UINT id);
    void MacchineSuole(CVantrelDoc& doc);
    // "Corregge le discontinuita'": the two thresholds asked, the repair in one undo step.
    void RiparaDisegno(CVantrelDoc& doc);
    // The outside components' forms: tools, sequences, tables and the slab store.
    void ComponenteEsterno(UINT id);
    // "Digitizer": the tablet's dialog and its reader on, or the reader off.
    void CommutaDigitizer();
    // "Conferma e salva" of the full edit: the selection's profiles as blocks in "ProfiliTemp.qdx", then close.
    void ConfermaESalvaProfili(CVantrelDoc& doc);
    // Entity parameters (33727) and information (33755) of the first selected entity.
    void DialogoEnteSelezionato(CVantrelDoc& doc, UINT id);
    void ChiediCianfrino(UINT id);
    void ChiediLaccio(UINT id);
    void ChiediRaggioSelezione();
    bool puntatoreSullaVista = false;
    WINDOWPLACEMENT posizioneSalvata{};
};
