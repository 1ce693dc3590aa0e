// The drawing view: one drawing shown through its world-to-screen transform, painted into an
// off-screen buffer, with the exclusive-or feedback the command engine draws over it.
#pragma once

#include <functional>

#include "commands/VistaComandi.h"
#include "commands/view/LogicaVista.h"
#include "commands/view/Riepiloghi.h"
#include "geometry/CScala.h"
#include "platform/gdi/CBitmap.h"
#include "platform/gdi/CDC.h"
#include "platform/ui/CView.h"
#include "platform/ui/CMenu.h"
#include "platform/ui/ControlliComuni.h"

class CLivello;
class CPuntoXYZ;
class CVantrelView;

// Calls the view makes upward; the owners fill them, and an empty one does nothing.
struct ServiziVista
{
    // The layer combo of the frame filled from a document (null empties it).
    std::function<void(CVantrelDoc*)> riempiComboLivelli;
    // The image-adjustment dialog bound to the active view's document.
    std::function<void(CVantrelDoc*)> legaRegolazioneImmagine;
    // The wire steps of the document's wire sequence.
    std::function<void(CVantrelDoc&, CDC*, const CScala&, COLORREF)> disegnaPassiFilo;
    // The inlay window asked by the document after its first paint.
    std::function<void(CVantrelDoc&)> apriIntarsio;
    // A block's symbol over its highlight (the blocks fill it).
    std::function<void(CEnte*, CDC*, const CScala&)> disegnaSimboloBlocco;
    // The drawing's origin moved to a world point (the document operations).
    std::function<void(CVantrelDoc&, double, double)> spostaOrigine;
    // Every view of every document updated with the hint (the main frame; empty: this
    // document's views only).
    std::function<void(LPARAM)> aggiornaTutteLeViste;
    // The key-hint bar shown when hidden and hidden when shown (the main frame).
    std::function<void()> commutaBarraTasti;
    // The program's full-edit mode (the program; empty: 0).
    std::function<int()> modoModifica;
    // The tabbed toolbar bar (0) and the key-hint bar (1): visible, shown or hidden (the main frame).
    std::function<bool(int)> barraVisibile;
    std::function<void(int, bool)> mostraBarra;
    // The toolbar the tabbed bar shows (285 wire machining, 367 lead-ins; the main frame).
    std::function<int()> barraSchedeMostrata;
    // The main frame's options "Abilita la copia" (32918) and "Cambia attributi" (33955) on.
    std::function<bool(int)> opzioneAttiva;
    // The statistics dialog and the times and costs dialog, run modally (the options dialogs).
    std::function<void(CVantrelDoc&, const TestiStatistiche&)> mostraStatistiche;
    std::function<void(CVantrelDoc&, const SommeTempiCosti&)> mostraTempiCosti;
};
ServiziVista& ServiziDellaVista();

class CVantrelView : public CView, public CVistaComandi
{
    DECLARE_DYNCREATE(CVantrelView)
public:
    CVantrelView();
    ~CVantrelView() override;

    // The command engine's view.
    const CScala& ScalaVista() const override { return m_Scala; }
    // The catalogue's zoom and pan commands change the view's own transform, then repaint it.
    CScala* ScalaDaModificare() override { return &m_Scala; }
    CVantrelDoc* GetDocument() const override;
    CWnd* FinestraVista() override { return this; }
    void DisegnaLineaXor(CPuntoXYZ da, CPuntoXYZ a, int larghezza) override;
    void DisegnaRettangoloXor(CPuntoXYZ a, CPuntoXYZ b, int gonfia, int stile) override;
    void DisegnaFrecciaXor(CPuntoXYZ da, CPuntoXYZ a) override;
    void DisegnaCroce(CPuntoXYZ punto) override;
    void DisegnaCerchioXor(CPuntoXYZ centro, double raggio) override;
    void DisegnaTestoXor(const char* testo, CPuntoXYZ punto) override;
    void EvidenziaEnte(CEnte* ente, int modo) override;
    void ImpostaCursore() override;
    // Shows a cursor of the cursor table (a resource id, or the system arrow or hand).
    void MostraCursore(int cursore);
    void AggiungiMarcatore(CPuntoXYZ punto) override;
    // Check markers: the entities of the shown area whose size lies in the range (with Shift
    // selected instead), and the end points (kind 8 with the centres and corners, else 1).
    void MarcaPerDimensione(double minimo, double massimo);
    void MarcaEstremi(bool puntiAggiunti);
    // Centres of the entities of the kinds (point markers for points), of the technology layer,
    // the extent areas and the background image; directions at mid-entity (kind 10); directions of
    // the paths and the entities, block members numbered (kind 5).
    void MarcaLivelliSistema(int maschera, bool);
    void MarcaDirezioni();
    void MarcaVersi();
    // The corners where two entities meet end to end at an angle (degrees) in the range: kind-4
    // markers, or (applica) each asked in the fillet question and rounded. The progress shows in
    // pane 1 of the status bar; Esc stops the run before the next first entity.
    void RaccordiAutomatici(double angoloMinimo, double angoloMassimo, double tolleranza, double, bool applica);
    // Draws the entity inverted on the window: twice leaves it as it was.
    void DisegnaEnteInverso(CEnte* ente, int modo);
    double MostraDistanza(CPuntoXYZ a, CPuntoXYZ b) override;
    void ScriviEtichetta(CPuntoXYZ punto, const char* testo, int scostamento) override;
    // A label at a world point moved by the pixel offset: an opaque outlined rectangle.
    void EtichettaPunto(CPuntoXYZ punto, const char* testo, int dx, int dy);
    // The grid and its axis labels (margin in grid steps beyond the window); the slab outlines,
    // those not named "LASTRA" displaced by the layer offset.
    void DisegnaGriglia(CDC* dc, int margine);
    void DisegnaLastra(CDC* dc, double spostamento);
    // The legends of the wire speeds (toolbar 285 shown) and of the path colours (toolbar 367).
    void LegendaVelocita(CDC* dc, const CRect& client);
    void LegendaColori(CDC* dc, const CRect& client);
    // Edit commands of the view: selection by the engine's pick filters, deleting, mirroring
    // the selection about its centre, the continuity check.
    void OnInvertiSelezione();
    void OnSelezionaTutto();
    void OnElimina();
    void SpecchioOrizzontale();
    void SpecchioVerticale();
    void VerificaContinuita();
    // Undo (modo: repaint the changed area) and redo through the document's replay routine; the
    // engine restarts its command, or leaves the edit commands with no selection left.
    bool Annulla(int modo) override;
    bool Ripeti();
    void Ridisegna() override;
    CQuadrotto RettangoloVisibile() const override;
    CQuadrotto AreaPick(CPuntoXYZ punto) const override;
    bool HaCattura() const override;
    bool MovimentoInAttesa() const override;

    // Further feedback members.
    void EvidenziaEnteSpesso(CEnte* ente, int modo);
    void DisegnaEnteConDirezione(CEnte* ente, int modo);
    void ApplicaRaccordiAutomatici(double angoloMinimo, double angoloMassimo, double tolleranza);
    void DisegnaDiscoInverso(CPuntoXYZ centro, double raggio);
    void EvidenziaRiferimentiNelBuffer(CEnte* ente);

    // The view's CView overrides.
    void OnInitialUpdate() override;
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
    void OnDraw(CDC* pDC) override;
    void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) override;

    // Printing: the whole drawing on one page, or each printable extent area on its own page.
    virtual void StampaFile();
    virtual void AnteprimaFile();
    // Asks about the printable extent areas; false when the print is cancelled.
    bool ControllaIngombriStampa();
    BOOL OnPreparePrinting(CPrintInfo* pInfo) override;
    void OnPrint(CDC* pDC, CPrintInfo* pInfo) override;
    void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo) override;
    void OnEndPrintPreview(CDC* pDC, CPrintInfo* pInfo, POINT punto, class CPreviewView* anteprima) override;
    bool m_StampaIngombri = false;
    bool m_PrimaPagina = false;
    int m_PaginaStampa = 0;
    int m_NumeroIngombriStampabili = 0;
    bool m_SchedeVisibili = false, m_TastiVisibili = false;

    // Zoom steps, real size, buffer.
    // Fit the drawing (mode 0) or its width (mode 1); the current extent area or the work field;
    // back to the view saved before the last zoom.
    void Autoscala(int modo);
    void LimitiCampoLavoro();
    void VistaPrecedente();
    // Zoom by the factor keeping the world point under the client point.
    void ZoomSuPunto(double fattore, CPoint punto);
    void ZoomDoppio();
    void ZoomMeta();
    void ScalaMonitor();
    void CopiaBuffer();
    bool RidisegnoSospeso();
    void DisegnaScala(CDC* dc);
    // The buffer (for tests and the print preview's picture).
    CDC& Buffer() { return m_DCBuffer; }
    const CRect& RettangoloBuffer() const { return m_RettangoloBuffer; }

    CScala m_Scala;
    bool m_VisualizzaScala = true;
    bool m_VisualizzaLegenda = true;
    bool m_VisualizzaScrollBar = false;
    // The scroll bars on or off (kept in the settings); the paint keeps them up to date.
    void MostraScrollBar(bool mostra);
    int m_AdattaAlPrimoDisegno = 1;
    int m_TastoDestro = 0;
    int m_TastoCentro = 1;
    int m_ToolTip = 1;
    int m_QualitaBitmap = 0;

protected:
    DECLARE_MESSAGE_MAP()
    afx_msg void OnSize(UINT tipo, int cx, int cy);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnHScroll(UINT codice, UINT posizione, CScrollBar* barra);
    afx_msg void OnVScroll(UINT codice, UINT posizione, CScrollBar* barra);
    afx_msg void OnMove(int x, int y);
    afx_msg BOOL OnMouseWheel(UINT flags, short delta, CPoint punto);
    afx_msg void OnMouseMove(UINT flags, CPoint punto);
    afx_msg void OnLButtonDown(UINT flags, CPoint punto);
    afx_msg void OnLButtonUp(UINT flags, CPoint punto);
    afx_msg void OnRButtonDown(UINT flags, CPoint punto);
    afx_msg void OnRButtonUp(UINT flags, CPoint punto);
    afx_msg void OnSetFocus(CWnd* precedente);
    afx_msg BOOL OnSetCursor(CWnd* finestra, UINT zona, UINT messaggio);
    afx_msg void OnLButtonDblClk(UINT flags, CPoint punto);
    afx_msg void OnAnnulla() { Annulla(1); }
    afx_msg void OnRipeti() { Ripeti(); }
    afx_msg void OnUpdateAnnulla(CCmdUI* pCmdUI);
    afx_msg void OnUpdateRipeti(CCmdUI* pCmdUI);
    afx_msg void OnUpdateElimina(CCmdUI* pCmdUI);
    afx_msg void OnMuovi() { AvviaSuSelezione(33576); }
    afx_msg void OnDuplica() { AvviaSuSelezione(33577); }
    afx_msg void OnSpecchioOrizzontale() { SpecchioOrizzontale(); }
    afx_msg void OnSpecchioVerticale() { SpecchioVerticale(); }
    afx_msg void OnContinuita() { VerificaContinuita(); }
    afx_msg void OnMButtonDown(UINT flags, CPoint punto);
    afx_msg void OnMButtonUp(UINT flags, CPoint punto);
    afx_msg void OnDestroy();
    afx_msg void OnStampaFile() { StampaFile(); }
    afx_msg void OnAnteprimaFile() { AnteprimaFile(); }
    afx_msg void OnKeyDown(UINT tasto, UINT ripetizioni, UINT flags);
    afx_msg void OnKeyUp(UINT tasto, UINT ripetizioni, UINT flags);
    afx_msg void OnDoppiaScala() { ZoomDoppio(); }
    afx_msg void OnMetaScala() { ZoomMeta(); }
    afx_msg void OnScalaReale() { ScalaMonitor(); }

public:
    // The display and mouse options; the frame calls it again when the options change.
    void LeggiOpzioniVista();
    // The clicked point glides to the window's centre in 21 eased steps.
    void ScorriAlCentro(CPoint punto);
    // What a key does over the view (the key table's effect carried out).
    void EseguiTasto(const AzioneTasto& azione);
    // The state the key table reads: the engine's command and flags, the option, the modifiers.
    StatoTasti StatoPerTasti() const;
    // The origin of the drawing at the digit's point of the selection's (or the drawing's)
    // extents, in one undo step.
    void SpostaOrigine(int cifra);
    // Divides the entities at their intersections (the ask flag asks about the selection).
    void OnDivideIntersezioni(bool chiedi);
    // The entity tooltip (shown or forced by Shift); the text the last mouse position gives.
    void TestoSuggerimento(bool mostra, bool forzato);
    CString TestoSottoIlMouse(bool forzato);
    // The entity the engine's pick filters find at the world point, when it lies within two
    // marker half-sizes of it.
    CEnte* EnteVicino(CPuntoXYZ punto);
    BOOL PreTranslateMessage(MSG* pMsg) override;
    // The statistics and the times and costs of the drawing, shown in their dialogs.
    void OnStatistiche();
    void OnTempiCosti();
    void OnUpdateTempiCosti(CCmdUI* pCmdUI);
    CToolTipCtrl& Suggerimento() { return m_Suggerimento; }
    // The background picture through the view's transform; true when drawn (also the brightness
    // dialog's preview).
    bool DisegnaSfondo(CDC* dc);
    CPoint m_UltimoMouse;
    // The cursor the table chose: a cursor resource, or the system arrow or hand.
    int m_Cursore = CURSORE_FRECCIA;

private:
    struct PaginaStampata;
    void AvviaSuSelezione(int comando);
    void Specchia(short x, short y);
    void RicordaPressione(UINT flags, CPoint punto);
    // A free-hand step of "Mano libera", "Aree" or "Pennello": a segment from the last point.
    void ManoLibera(CPoint punto);
    void CreaBuffer();
    void Scorri(bool orizzontale, UINT codice, UINT posizione);
    void RidisegnaArea(LPARAM hint, const CQuadrotto& area);
    // The layers: hatches, then the rest, layer -4 last; "[T]" layers displaced by -offset.
    // tieneIngombro: a box the window is known to hold the drawing in (the first picture's).
    void DisegnaLivelli(CDC* dc, double spostamento, bool stampaBN, const CQuadrotto* tieneIngombro = nullptr);
    void RiempiFondo(CDC* dc, const CRect& r);
    // A prepared client DC of the window for the feedback members.
    template <class F> void SullaFinestra(int rop, F disegna);

    CPoint m_PuntoPremuto;
    bool m_Trascinamento = false;
    CDC m_DCBuffer;
    CRect m_RettangoloBuffer{0, 0, 0, 0};
    CBitmap m_BitmapBuffer;
    CBitmap* m_BitmapPrecedente = nullptr;
    // A whole picture is owed (the window invalidated, not yet painted): an area redrawn now
    // would be drawn again by it.
    bool m_TuttoDovuto = false;
    CToolTipCtrl m_Suggerimento;
    CMenu m_MenuContesto;
};

// The engine's view of a window when it is a drawing view.
CVantrelView* VistaDisegno(CWnd* finestra);
