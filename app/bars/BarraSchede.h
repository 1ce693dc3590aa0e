// The tabbed tool bar: a row of tabs, one per command family, over one tool bar showing the
// selected family's buttons; some families put a combo or a counter button into the tool bar.
// What it shows and its settings are the model's; this is the window.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "app/bars/BarraStrumenti.h"
#include "app/bars/ModelloSchede.h"
#include "platform/gdi/CBitmap.h"
#include "platform/gdi/CFont.h"
#include "platform/ui/CComboBox.h"
#include "platform/ui/CDialogBar.h"
#include "platform/ui/CImageList.h"
#include "platform/ui/CMenu.h"
#include "platform/ui/ControlliComuni.h"

class CFrameWnd;

constexpr UINT IDD_BARRA_SCHEDE = 708, IDB_IMMAGINI_SCHEDE = 710, ID_BARRA_SCHEDE = 711;
constexpr UINT WM_SCHEDA_SCELTA = WM_USER + 10, WM_SCHEDA_CONFIGURA = WM_USER + 11, WM_SCHEDA_SCORRI = WM_USER + 12;
// The embedded controls' ids.
constexpr UINT ID_COMBO_STILI_CAMPITURE = 33533, ID_COMBO_STILI_QUOTE = 33111, ID_COMBO_INGOMBRI = 33961,
               ID_PULSANTE_NUMERO_RIPETIZIONI = 33779, ID_COMBO_DISPOSITIVI = 33967, ID_CURSORE_TRASPARENZA = 33952,
               ID_PRIMO_CIANFRINO = 33854, ID_ULTIMO_CIANFRINO = 33866, IDR_MENU_CIANFRINI = 894,
               IDC_FRECCIA_SINISTRA = 1027, IDC_FRECCIA_DESTRA = 1029, IDR_BARRA_CIANFRINI_PICCOLA = 898,
               IDR_BARRA_CIANFRINI_GRANDE = 905;

// What the bar asks of the main frame, filled when the frame makes the bar. Empty: nothing.
struct ServiziBarraSchede
{
    std::function<void(CComboBox*)> riempiStiliCampiture;
    std::function<void(CComboBox*)> riempiStiliQuote;
    std::function<void(CComboBox*)> riempiIngombri;
    std::function<void(CComboBox*)> riempiDispositivi;
    std::function<void(int)> impostaTrasparenzaSfondo;
    std::function<void()> aggiornaTutteLeViste;
    // The command engine's current command and its lead-in slots.
    std::function<UINT()> comandoCorrente;
    std::function<int()> slotAttacchi;
};

// The tabs: owner-drawn, fixed width; they tell the bar of a selection, a right click and a scroll.
class CControlloSchede : public CTabCtrl
{
public:
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    // Draws a tab: the selected one on the face colour in bold, the others on a gradient.
    static void DisegnaScheda(CDC* dc, CRect r, const CString& testo, CImageList* immagini, int immagine, bool scelta,
                              bool aspettoPulsanti, CFont* normale, CFont* grassetto);

    // The owner-drawn tab: caption, image and selection from the control.
    void DrawItem(LPDRAWITEMSTRUCT dis) override;

protected:
    void PreSubclassWindow() override;
    afx_msg void OnCambioScelta(NMHDR* nm, LRESULT* risultato);
    afx_msg void OnClicDestro(NMHDR* nm, LRESULT* risultato);
    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    DECLARE_MESSAGE_MAP()

    CFont m_normale;
    CFont m_grassetto;
};

class CBarraSchede : public CDialogBar
{
public:
    CBarraSchede();
    ~CBarraSchede() override;

    static ServiziBarraSchede& Servizi();
    // Waits between the steps of the transitions (10 ms each); tests count them instead.
    static std::function<void(DWORD)> attesa;

    int Crea(CFrameWnd* cornice, UINT idControllo, UINT idTitolo, int modoFullEdit = 0);
    BOOL CaricaSchede();
    BOOL AggiungiScheda(UINT grande, UINT piccola, UINT didascalia, int immagine, UINT comando);
    // The first shown tab with that tool bar; false when none.
    BOOL SelezionaToolbar(UINT idToolbar);
    // Selects the tab at that index (shown tabs), with or without the transition.
    void SelezionaScheda(int scheda, bool senzaTransizione);
    CWnd* TrovaControllo(UINT id) const;
    BOOL AbilitaControllo(UINT id, BOOL abilita);
    BOOL TestoControllo(UINT id, LPCTSTR testo);
    void AggiornaTesti();
    void AggiornaScheda();
    void MostraSoloPulsante(UINT famiglia, UINT pulsante, UINT primo, UINT ultimo);
    // The bevel buttons' drop-down: menu 894 under the button; other ids do nothing.
    void MenuATendina(UINT idPulsante);
    // Scroll mode: the tool bar wider than the tabs' client area, moved by the two arrows.
    bool Scorrimento() const { return m_bScorrimento; }
    int Spostamento() const { return m_nSpostamento; }
    // A click on the right (1029) or left (1027) arrow.
    void ScorriConFreccia(int idFreccia);
    // The defaults back and written, without the dialog.
    void Ripristina();
    // Opens the configuration dialog; true when it was confirmed.
    bool Configura();

    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    // The frame's idle update reaches the tool bar inside too, as it reaches every bar.
    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;

    ModelloSchede& Modello() { return *m_modello; }
    CControlloSchede& Schede() { return m_schede; }
    CBarraScheda& Barra() { return m_barra; }
    int VoceCorrente() const { return m_modello ? m_modello->corrente : -1; }
    // The last transition: the tool bar's look before and after as WM_PRINT gave it (32-bit
    // pixels, top row first; the old one empty for a fade) and the frames shown.
    struct FiguraBarra
    {
        int larghezza = 0, altezza = 0;
        std::vector<uint32_t> pixel;
    };
    const FiguraBarra& FiguraPrima() const { return m_figuraPrima; }
    const FiguraBarra& FiguraDopo() const { return m_figuraDopo; }
    int FotogrammiTransizione() const { return m_fotogrammi; }
    const CString& Titolo() const { return m_titolo; }
    const CToolTipCtrl& SuggerimentiSchede() const { return m_suggerimenti; }

protected:
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg LRESULT OnSchedaScelta(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSchedaConfigura(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSchedaScorri(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    int m_righeSchede = 1;
    std::vector<std::unique_ptr<CBitmap>> m_immaginiMenu; // the bevel menu's pictures, alive with it
    FiguraBarra m_figuraPrima, m_figuraDopo;
    int m_fotogrammi = 0;
    FiguraBarra StampaBarra();
    void MostraFotogramma(const FiguraBarra& f);
    bool m_inDisposizione = false;
    void ImmaginiMenuCianfrini(CMenu& menu);
    void RicostruisciSchede();
    void InserisciScheda(int voce);
    void DistruggiControlli();
    void CreaControlli(const VoceScheda& v);
    CComboBox* NuovoCombo(int indicePulsante, UINT id);
    // Lays the tabs and the tool bar out; a new layout starts the scroll from 0.
    void Disponi(bool tieniSpostamento = false);
    void DisponiFrecce();
    void AggiornaSuggerimenti();
    void Transizione(bool prima);
    CFont& FontControlli() { return m_modello->impostazioni.LargeIcon ? m_fontGrande : m_fontPiccolo; }

    CString m_titolo;
    UINT m_idControllo = 0;
    UINT m_idTitolo = 0;
    int m_modoFullEdit = 0;
    std::unique_ptr<ModelloSchede> m_modello;
    CToolTipCtrl m_suggerimenti;
    CControlloSchede m_schede;
    CBarraScheda m_barra;
    UINT m_ultimaContata = 0; // the last family's bar counted while the tabs are loaded
    CImageList m_immagini;
    CSize m_dimensioneBarra{0, 0};
    std::vector<std::unique_ptr<CWnd>> m_controlli;
    CFont m_fontPiccolo;
    CFont m_fontGrande;
    int m_altezzaPreferita = ModelloSchede::kAltezzaGrande;
    bool m_bScorrimento = false;
    int m_nSpostamento = 0;
    CMenu m_menu;
};
