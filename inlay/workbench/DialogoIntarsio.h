// The inlay workbench (template 440 "Intarsio"): the pieces tree with check boxes, the materials
// list, the drawing area with its modes, the render preview under the pieces, and the buttons of
// the outputs. Its logic is CBancoIntarsio; this is the window.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "geometry/CScala.h"
#include "inlay/render/DialogoRender.h"
#include "inlay/render/ImpostazioniRender.h"
#include "inlay/workbench/AiutiUscite.h"
#include "inlay/workbench/BancoIntarsio.h"
#include "platform/gdi/CBitmap.h"
#include "platform/gdi/CDC.h"
#include "platform/ui/CListBox.h"
#include "platform/ui/CTreeCtrl.h"
#include "platform/ui/ControlliComuni.h"
#include "ui/DialogoBase.h"
#include "ui/LayoutControlli.h"

class CVantrelDoc;
class CDialogoImpostazioniRender;

constexpr UINT IDD_INTARSIO = 440;
constexpr int IDC_INT_ALBERO = 1201;
constexpr int IDC_INT_RIPETIZIONI = 1062;
constexpr int IDC_INT_DIMENSIONI = 1188;
constexpr int IDC_INT_AREA = 1027;
constexpr int IDC_INT_SELEZIONA = 1299;
constexpr int IDC_INT_ZOOM = 1300;
constexpr int IDC_INT_PAN = 1301;
constexpr int IDC_INT_PENNELLO = 1302;
constexpr int IDC_INT_DIVIDI = 1303;
constexpr int IDC_INT_UNISCI = 1304;
constexpr int IDC_INT_INVERTI = 1305;
constexpr int IDC_INT_ADATTA = 1324;
constexpr int IDC_INT_TASTI_ZOOM = 1101;
constexpr int IDC_INT_BITMAP = 1026;
constexpr int IDC_INT_SCALA = 1007;
constexpr int IDC_INT_ANNULLA_SELEZIONE = 1315;
constexpr int IDC_INT_LIVELLO = 1316;
constexpr int IDC_INT_RAMO = 1024;
constexpr int IDC_INT_STESSO_MATERIALE = 1025;
constexpr int IDC_INT_CANCELLA_RENDER = 1325;
constexpr int IDC_INT_PERCORSO = 1189;
constexpr int IDC_INT_SPESSORE = 1135;
constexpr int IDC_INT_MATERIALE_DB = 1326;
constexpr int IDC_INT_AGGIUNGI_COLORE = 1319;
constexpr int IDC_INT_AGGIUNGI_FILE = 1320;
constexpr int IDC_INT_CANCELLA_MATERIALE = 1028;
constexpr int IDC_INT_UNDO = 1323;
constexpr int IDC_INT_MATERIALI = 1318;
constexpr int IDC_INT_CAMPIONE = 1029;
constexpr int IDC_INT_TUTTI = 1306;
constexpr int IDC_INT_USATI = 1307;
constexpr int IDC_INT_RENDER_CHECK = 1317;
constexpr int IDC_INT_ANTEPRIMA = 1049;
constexpr int IDC_INT_AUTOSCALA = 1153;
constexpr int IDC_INT_EVIDENZIA = 1154;
constexpr int IDC_INT_DOPPIO = 1297;
constexpr int IDC_INT_COLORE = 1298;
constexpr int IDC_INT_DEFINIZIONE = 1321;
constexpr int IDC_INT_CONTRASTO = 1155;
constexpr int IDC_INT_REPORT = 1022;
constexpr int IDC_INT_ESPORTA = 4;
constexpr int IDC_INT_RENDER = 33251;

// A picture button of the workbench: its control, its icon resource and its caption (its tip).
struct PulsanteBancoIntarsio
{
    int id;
    UINT icona;
    const char* testo;
};
// The top row's buttons (32 x 32 icons) and the column's (16 x 16), in their order.
const std::vector<PulsanteBancoIntarsio>& PulsantiGrandiBanco();
const std::vector<PulsanteBancoIntarsio>& PulsantiPiccoliBanco();

class CDialogoIntarsio;

// The drawing area: paints the workbench's surface and hands the mouse to it in area points.
class CAreaBancoIntarsio : public CWnd
{
public:
    CDialogoIntarsio* banco = nullptr;
    std::function<void(UINT, WPARAM, CPoint)> mouse;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

// The material swatch: painted by the render window.
class CCampioneBancoIntarsio : public CWnd
{
public:
    CDialogoIntarsio* banco = nullptr;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

// What the workbench asks of the program above it.
struct ServiziIntarsio
{
    // The program's image file dialog (salva: for saving); false when cancelled.
    std::function<bool(CString& percorso, bool salva)> scegliFileImmagine;
    // The outputs the next session builds (the report); empty: its button does nothing.
    std::function<void(class CDialogoIntarsio&)> report;
    // The default printer's page in millimetres (the program's printer settings); false: none.
    std::function<bool(int& larghezza, int& altezza)> dimensioniFoglio;
};
ServiziIntarsio& ServiziDelBancoIntarsio();

class CDialogoIntarsio : public CDialogoBase
{
public:
    CDialogoIntarsio(CDatiIntarsio& dati, CVantrelDoc* documento, CWnd* pParent = nullptr);
    ~CDialogoIntarsio() override;
    CDialogoImpostazioniRender& ImpostazioniDelRender() { return *m_impostazioniRender; }

    INT_PTR DoModal() override;
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    CBancoIntarsio banco;
    CDatiIntarsio& dati;
    CVantrelDoc* documento;

    // Settings of section "Intarsio".
    int Anteprima = 1, Autoscala = 0, Evidenzia = 1, Contrasto = 6, ESpessore = 0, Mouse = 0, Render = 1,
        Definizione = 0, TastiZoom = 1, TuttiMateriali = 1, VisualizzaMarca = 1, VisualizzaBitmap = 0;
    CString Materiale;
    CString Libreria;
    int modoPrecedente = MOUSE_SELEZIONA;
    bool esportazioneInCorso = false;

    CScala vista, vistaAdattata;
    CDialogoRender render;
    ImpostazioniRender impostazioniRender;
    bool superficiePronta = false, renderPronto = false;
    double scalaPixelRender = 0;

    // Operations shared by the parts of the workbench.
    void AggiornaAlbero();
    void Ridisegna(bool ricalcola);
    void AggiornaStati();
    void ImpostaModo(int modo);
    void Adatta(bool ridisegna);
    void CostruisciAnteprima(int definizione);
    void DipingiTuttiIMateriali(CDialogoRender& r, bool soloEvidenziati);
    // Timer 2's work: the item whose check the control inverted.
    void ClicCasellaAlbero(HTREEITEM voce);
    HTREEITEM VoceAlbero(int voce) const;
    CRect RettangoloArea() const { return m_area; }
    // A press, drag and release of the left button at area points (the user's gesture).
    void GestoSinistro(CPoint da, CPoint a, bool ctrl = false);
    // A dialog-client point taken to the area, false when outside.
    bool InArea(CPoint& punto) const;
    CDC* Superficie() { return superficiePronta ? &m_superficie : nullptr; }
    // The surface made again at the area's size when they differ (a size the window took while
    // hidden reaches the area without a size message the surface would follow).
    void AdeguaSuperficie();
    void RiempiMateriali();
    void AggiungiVoceMateriale(const CString& testo, const CString& chiave, bool seleziona);
    void CambioMateriale();
    void ComandoBitmap();
    void ComandoRender();
    CCopieScalate& CopieScalate() { return m_copie; }
    // The swatch of the brush material painted on the DC.
    void DipingiCampione(CDC& dc, const CRect& r);
    // "Percorso": the texture library's folder chosen, confirmed and the preview repainted.
    void ScegliLibreria();
    // "Materiale": a material of the management component added and selected.
    void MaterialeDatabase();
    // The system shows windows' contents while they are dragged: rebuilds wait for the last size.
    bool trascinamentoPieno = false;
    // The size grip in the lower right corner, shown unless maximised or minimised.
    CRect rettangoloGrip;
    bool gripVisibile = false;
    // The item whose label editing ended (the tree allows none; kept as the notification gives it).
    HTREEITEM voceEtichettaModificata = nullptr;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void LeggiImpostazioni();
    void ScriviImpostazioni();
    void CostruisciSuperficie();
    void DisegnaPezzi(CDC& dc);
    void LeggiControlli();
    void ScriviControlli();
    void SincronizzaAlbero();
    void Annulla();
    void PremiSinistro(CPoint p);
    void MuoviMouse(CPoint p, UINT tasti);
    void RilasciaSinistro(CPoint p);
    void DisegnaElastico(CPoint a, bool rettangolo);
    void AzioneClic(CPoint p);
    void SvuotaMateriali();
    void AggiungiColore();
    void AggiungiFile();
    void CancellaMateriale();
    void Campione();
    bool TastoFiltrato(UINT tasto);

    CTreeCtrl m_albero;
    CAreaBancoIntarsio m_areaFinestra;
    CCampioneBancoIntarsio m_campione;
    CListBox m_materiali;
    CSliderCtrl m_contrasto;
    CLayoutControlli m_layout;
    CDC m_superficie;
    CBitmap m_bitmapSuperficie;
    CBitmap* m_vecchiaSuperficie = nullptr;
    CRect m_area;
    CPoint m_premuto, m_ultimo, m_corrente;
    bool m_trascinando = false;
    bool m_inArea = false;
    bool m_panCentrale = false;
    CPoint m_ancoraPan;
    // The mode's cursor shown again while the mouse is over the area.
    void AggiornaCursore();
    void PosizionaGrip(int cx, int cy, UINT tipo);
    UINT m_tipoDimensione = SIZE_RESTORED, m_tipoPrecedente = SIZE_RESTORED;
    void MediaGiu(CPoint p);
    void MediaSu(CPoint p);
    std::vector<HTREEITEM> m_voci;
    HTREEITEM m_voceCliccata = nullptr;
    bool m_silenzioAlbero = false;
    CCopieScalate m_copie;
    CString m_trasparente;
    std::unique_ptr<CDialogoImpostazioniRender> m_impostazioniRender;
};
