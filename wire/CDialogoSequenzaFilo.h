// The drawing's wire sequence: the ordered steps and the sequence-wide settings that the
// [EROSIONE] section carries, with the reader and writer of that section.
#pragma once

#include <memory>
#include <vector>

#include "app/bars/BarraStrumenti.h"
#include "platform/ui/CImageList.h"
#include "platform/ui/CFrameWnd.h"
#include "platform/ui/CTreeCtrl.h"
#include "ui/DialogoBase.h"
#include "wire/CFiloStep.h"

class CFiloStepContorno;
class CVantrelDoc;
class CLivello;
class CLettoreTesto;
class CScrittoreTesto;

// A Step or SubStep line parsed, with the entities of the lines after it; type -1: none pending.
struct RecordSezioneFilo
{
    int tipo = -1;
    int flagVelocita = 0;
    int intero = 0;
    double reali[3] = {};
    double x = 0, y = 0;
    CArrayEnti entiXY;
    CArrayEnti entiUV;
    CString nome;
    void Svuota()
    {
        tipo = -1;
        flagVelocita = intero = 0;
        reali[0] = reali[1] = reali[2] = x = y = 0;
        entiXY.RemoveAll();
        entiUV.RemoveAll();
        nome.Empty();
    }
};

// The object lives with its document; its tool window exists from the first "show" on.
class CDialogoSequenzaFilo : public CDialogoBase
{
public:
    static constexpr UINT IDD = 313;
    explicit CDialogoSequenzaFilo(CVantrelDoc* documento);
    // The steps and their sub-steps go; the entities they point at are the drawing's.
    ~CDialogoSequenzaFilo() override;
    CDialogoSequenzaFilo(const CDialogoSequenzaFilo&) = delete;
    CDialogoSequenzaFilo& operator=(const CDialogoSequenzaFilo&) = delete;

    // Nothing written for a sequence without steps.
    bool ScriviSezione(CScrittoreTesto& file);
    void ScriviPosizioneFinestra(CScrittoreTesto& file);
    // From the line after "[EROSIONE]" to its end line or "[FINE]"; false when the user cancels.
    bool LeggiSezione(CLettoreTesto& file, int& contatore);
    // The step of a parsed record, or null.
    static CFiloStep* CostruisciPasso(RecordSezioneFilo& record);

    void AggiungiPasso(CFiloStep* passo);
    bool EsistePassoUguale(CFiloStep* passo);
    // Steps (and their sub-steps) deleted, each once.
    void EliminaPassi();

    // Sorts by position (a stable selection sort); controllo warns of steps at the same position.
    void OrdinaPassi(bool controllo);
    // A step made by a wire command enters the sequence inside the caller's undo step: what it
    // replaced is recorded as deleted, what it made as new, divided members leave the drawing and
    // new pieces join the wire layer.
    bool InserisciPasso(CFiloStep* passo, CQuadrotto& area);
    // The undo journal's replay: a step leaves (rimuovi) or comes back.
    void AggiornaPasso(bool rimuovi, CFiloStep* passo, CQuadrotto& area);
    void DisegnaPassi(CDC* dc, const CScala& scala);
    void TrasformaPassi(const Trasformazione& t);
    bool NessunPasso() const { return passi.GetSize() == 0; }
    bool HaPassoTipo4() const;
    CFiloStep* CercaPassoTipo(INT_PTR indice, int tipo, int verso) const;
    INT_PTR IndicePasso(const CFiloStep* passo) const;
    void AreaPasso(INT_PTR indice, CQuadrotto& area);
    bool FineCoincide(CFiloStep* vai);
    // Independent copies of the steps, copy blocks unrolled at their points; released with
    // RilasciaSequenzaEspansa.
    CArrayPassi* EspandiPassi();
    static void RilasciaSequenzaEspansa(CArrayPassi* passi);
    void ImpostaQuotaUVPassi(CArrayPassi& lista, double quota);
    // Grows the rectangle by the extents of every step.
    void EstensionePassi(CQuadrotto& area) const;
    // The machinings of the wire job, one per go-to and contour step of the expanded sequence;
    // false after the warning about a contour step without a machining.
    // The steps held now copied n times, copy i moved by i times the steps, with their entities
    // on the wire layer; inside the caller's undo step.
    void RipetiPassi(int n, double passoX, double passoY);
    // 33183: the wire job writes the program, then the machine's post-processor runs on it;
    // false when the job did not end with its files written.
    bool GeneraFilePostProcessor();
    // 33184: the contour pairs of the expanded sequence prepared and released; false, after its
    // message, with no thickness or nothing to show.
    bool VisualizzazioneDinamica();
    bool PreparaLavorazioni(std::vector<std::unique_ptr<CLavorazioneFilo>>& lavorazioni);
    // A go-to point with no UV one: the hole the wire is threaded at for the contours after it.
    static bool DaIlForo(const CFiloStep* passo);
    // Where the job threads the wire for a contour step no such go-to point comes before: the lead
    // length (the sequence's, else the machining's) off its start into the scrap, of both faces
    // for a taper; false when there is no lead length or the step cuts no contour.
    bool PuntoInfilaggio(CFiloStepContorno& passo, CPuntoXYZ& punto) const;
    // The same on the machining's own contour copies, recomputed.
    bool InfilaggioNelloSfrido(CLavorazioneFilo& l, CPuntoXYZ& punto) const;
    // Draws the angles with the thickness.
    bool visualizzaAngoli = false;

    CVantrelDoc* documento = nullptr;
    CArrayPassi passi;
    int prossimaPosizione = 0;
    CQuadrotto ingombro;

    int livelliDefiniti = 0;
    // The layers by number: the document's layers may be replaced while the sequence lives.
    int numeroSuperiore = 0;
    int numeroInferiore = 0;
    CLivello* LivelloSuperiore() const;
    CLivello* LivelloInferiore() const;
    double spessore = 0;
    bool offsetAbilitato = false;
    double distanzaOffset = 0;
    bool opzioneOffset = false;
    int divisioneProporzionale = 0;
    int attacchiOffset = 0;
    double lunghezzaAttacco = 0;
    // 0 none, 1 piece, 2 piece with retakes, 3 technology, 4 finishing at the end.
    int strategia = 0;
    CMacchinaFilo macchina;

    WINDOWPLACEMENT posizioneFinestra{};
    bool finestraVisibile = false;
    bool posizioneLetta = false;
    // Whether the window exists: only then is its placement written.
    bool finestraCreata = false;

    // The window (33185): hidden when visible, else made, placed as the file said, shown.
    void MostraONascondi();
    // The step of the selected tree item and that item's image (5 XY, 6 UV, else both); null
    // when nothing is selected.
    CFiloStep* PassoSelezionato(int* immagine = nullptr) const;
    // The tree again from the steps, each with its contours, then the details list.
    void RiempiAlbero();
    void AggiornaElenco();
    // The wire parameters dialog on this sequence; true on OK.
    bool ParametriFilo();
    // The technology clipboard of 33196/33197.
    CLavorazioneFilo lavorazioneCopiata;
    bool dettagliVisibili = false;
    int larghezzaAlbero = 150;
    CBarraCursore barra;
    CTreeCtrl albero;
    CListCtrl elenco;
    CImageList immagini;

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    void OnOK() override {}
    void OnCancel() override { ShowWindow(SW_HIDE); }
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnDestroy();
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg void OnAggiornaComando(CCmdUI* ui);
    DECLARE_MESSAGE_MAP()

private:
    bool Chiedi(CString citato, int contatore);
    void Disponi();
    void SelezionaPasso(CFiloStep* passo);
    // The list's selected member (its entity), -1 without one.
    int RigaSelezionata() const;
    bool ComandoAbilitato(UINT id, int* spunta = nullptr);
    void Sposta(int verso);
    void RuotaContorno(int verso);
    void Sostituisci(CFiloStep* vecchio, CFiloStep* nuovo, bool scambiaEntita);
    void CancellaPasso();
    void CancellaSequenza();
    void Evidenzia(CEnte* ente);
    // The client point lies on the splitter between the tree and the details list.
    bool SulDivisore(CPoint punto);
    // A splitter position kept inside the client area, the list's room at least 0.
    int PosizioneDivisore(int x) const;
    // The dragged splitter's inverted line at x, over the panes; drawn again it goes.
    void InvertiLineaDivisore(int x);
    void FineTrascinamentoDivisore();
    afx_msg LRESULT OnCatturaPersa(WPARAM, LPARAM);
    bool m_trascinaDivisore = false;
    // Where the line is drawn (-1 none) and how far right of the splitter's edge it was taken.
    int m_lineaDivisore = -1;
    int m_presaDivisore = 0;
};

// A row of the details list: its text and image by the member's kind.
int DescriviMembro(int indice, CString& testo, CEnte* membro);

// The document's sequence, or null.
CDialogoSequenzaFilo* SequenzaDi(CVantrelDoc& documento);

// The undo journal's release of the steps it recorded: each object deleted once, never the
// entities (the layers own them) nor the sub-steps (recorded on their own when deleted).
void EliminaOggettiUnaVolta(CObArray& oggetti, bool eliminaPassi);
bool PassoInUnaSequenza(const CFiloStep* passo);
void SvuotaOggettiEliminati();

// The section hooks of the native file.
bool LeggiSezioneErosioneFile(CVantrelDoc& documento, CLettoreTesto* file, int& contatore);
bool ScriviSezioneErosioneFile(CVantrelDoc& documento, CScrittoreTesto* file);
