// The block list: every block reachable from the drawing (global library, local library, placed
// blocks with their nested ones) in one tree, with renaming, types, library links, deletion,
// export and printing. Renames and deletions take effect on "OK".
#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "blocks/ElencoBlocchiRegole.h"
#include "platform/core/CArray.h"
#include "platform/ui/CComboBox.h"
#include "platform/ui/CTreeCtrl.h"
#include "ui/DialogoBase.h"

class CBlocco;
class CVantrelDoc;

constexpr UINT IDD_ELENCO_BLOCCHI = 448;
constexpr int IDC_ELENCO_ALBERO = 1204;
constexpr int IDC_ELENCO_X = 1146;
constexpr int IDC_ELENCO_Y = 1147;
constexpr int IDC_ELENCO_LARGHEZZA = 1042;
constexpr int IDC_ELENCO_ALTEZZA = 1043;
constexpr int IDC_ELENCO_ANGOLO = 1168;
constexpr int IDC_ELENCO_TIPO = 1231;
constexpr int IDC_ELENCO_TIPI = 1233;
constexpr int IDC_ELENCO_FILE = 1086;
constexpr int IDC_ELENCO_ORA = 1289;
constexpr int IDC_ELENCO_TOGLI_RIFERIMENTO = 1167;
constexpr int IDC_ELENCO_APRI = 1210;
constexpr int IDC_ELENCO_ELIMINA = 1384;
constexpr int IDC_ELENCO_GLOBALE = 1021;
constexpr int IDC_ELENCO_LOCALE = 1023;
constexpr int IDC_ELENCO_STAMPA = 1022;
constexpr int IDC_ELENCO_ESPORTA = 1026;
constexpr int IDC_ELENCO_OK = 3;
constexpr int IDC_ELENCO_ANTEPRIMA = 1205;
constexpr int IDC_ELENCO_ABILITA = 1049;
constexpr int IDC_ELENCO_AUTOSCALA = 1153;
constexpr int IDC_ELENCO_EVIDENZIA = 1154;
constexpr int IDC_ELENCO_DOPPIO = 1297;
constexpr int IDC_ELENCO_COLORE = 1298;
constexpr int IDC_ELENCO_ETICHETTA_CONTRASTO = 1033;
constexpr int IDC_ELENCO_CONTRASTO = 1155;

// Commands posted to the main window.
constexpr UINT ID_APRI_DISEGNO_AREA = 62776;
constexpr UINT ID_AGGIUNGI_BLOCCO_LOCALE = 62910;

class CDialogoElencoBlocchi : public CDialogoBase
{
public:
    explicit CDialogoElencoBlocchi(CVantrelDoc* documento, CWnd* pParent = nullptr);
    ~CDialogoElencoBlocchi() override;

    // Makes the block (or none) current and runs the dialog.
    INT_PTR Esegui(CBlocco* blocco);
    HTREEITEM AggiungiRamo(CBlocco* blocco, bool ordinato, HTREEITEM genitore);
    // Every listed block into its own drawing in the folder; the number written.
    int SalvaBloccoSuFile(const CString& cartella);
    void Stampa();

    CTreeCtrl m_Albero;
    CComboBox m_Tipi;
    CVantrelDoc* m_pDocumento = nullptr;
    CBlocco* m_pBlocco = nullptr;
    HTREEITEM m_hCorrente = nullptr;
    CStringArray m_aGlobali;
    CArray<CBlocco*, CBlocco*> m_aDaEliminare;
    // Blocks loaded from the global list for the tree; the dialog deletes them.
    CArray<CBlocco*, CBlocco*> m_aCaricati;
    ImpostazioniElencoBlocchi m_Impostazioni;
    bool m_bListato = false;

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    void OnOK() override;
    void OnCancel() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // The preview drawn where the frame lies, in the dialog's own paint (the frame is drawn over
    // the dialog, so a picture drawn into the frame itself is painted over).
    void DisegnaCornice(CDC& dc);

    HTREEITEM Radice(RadiceElenco radice);
    void OnSelezione(HTREEITEM item);
    bool OnFineModificaNome(HTREEITEM item, const char* testo);
    void OnTogliRiferimento();
    void OnElimina();
    void OnCambiaTipo();
    void OnApriFile();
    void OnLibreriaGlobale();
    void OnLibreriaLocale();
    // The clone is listed, selected and shown.
    void MostraClone(CBlocco* clone);
    void OnConferma();
    void AggiornaOpzioni();
    void DisegnaAnteprima();
    void EliminaCaricati(CBlocco* tranne);
    void AzzeraMarche();
    CBlocco* BloccoDi(HTREEITEM item) const;
    void Abilita(int id, bool abilitato);
    void Mostra(int id, bool visibile);
    void RiempiTipi();

private:
    HTREEITEM m_radici[4] = {};
    HTREEITEM m_daModificare = nullptr;
};

// The block types and their editor, filled by the options subsystem: the list as (number,
// description) and the editor, true when it closed with OK. Empty: the built-in types, no editor.
struct ServiziTipiBlocco
{
    std::function<std::vector<std::pair<int, CString>>()> leggi;
    std::function<bool(CWnd* genitore)> modifica;
};
ServiziTipiBlocco& TipiBloccoRegistrati();

// The request of command 62776 ("file<xmin,ymin,xmax,ymax>"), kept until the next one: the
// dialog ends right after posting it.
const CString& RichiestaApriDisegno();

// The tree's block items in tree order, nested ones included.
void RaccogliVociAlbero(const CTreeCtrl& albero, HTREEITEM primo, std::vector<HTREEITEM>& voci);
