// The library import dialog: library folders in a tree, a preview of the chosen block, and the
// block handed to the main window to place, to define in the drawing or to list globally.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <unordered_set>
#include <vector>

#include "blocks/AggiornaBlocchi.h"
#include "blocks/Librerie.h"
#include "platform/ui/CTreeCtrl.h"
#include "ui/DialogoBase.h"

// Commands the block dialogs give the main window. 62726 and 62910 carry a CBlocco the window
// then owns; 62776 a CString* open request ("file" or "file<xmin,ymin,xmax,ymax>").
constexpr UINT ID_PIAZZA_BLOCCO = 62726;
constexpr UINT ID_DEFINISCI_BLOCCO = 62910;
constexpr UINT ID_APRI_DISEGNO_RICHIESTA = 62776;

// Delivers a command with its object (posted, or sent when posta is false). False when nobody
// took it: the object stays the caller's. Tests and the frame may replace it.
using InvioComandoBlocchi = std::function<bool(UINT comando, void* oggetto, bool posta)>;
InvioComandoBlocchi& GestoreComandiBlocchi();
bool InviaComandoBlocchi(UINT comando, void* oggetto, bool posta);

class CDialogoImportaBlocchi;
// The import dialog that exists now (the frame keeps one), recorded by the dialog itself so that
// the arrangement parameters can take the block chosen in it last; none without one.
CDialogoImportaBlocchi*& DialogoImportaBlocchiCorrente();

class CDialogoImportaBlocchi : public CDialogoBase
{
public:
    CDialogoImportaBlocchi();
    ~CDialogoImportaBlocchi() override;

    void Mostra(CVantrelDoc* documento);
    INT_PTR ImportaPerNome(CVantrelDoc* documento);
    // A copy of the current block (the caller owns it), or none.
    CBlocco* BloccoScelto();

    BOOL OnInitDialog() override;

    // The steps of the buttons, callable without a click.
    bool AggiungiLibreria(const char* percorso, const char* nome);
    void LeggiLibrerie(bool forzato);
    void SalvaLibrerie();
    void CaricaDisegno(HTREEITEM voce);
    void Seleziona(HTREEITEM voce);
    void ChiudiLibreria();
    void Importa();
    void Locale();
    void Globale();
    void Modifica();
    void Ricostruisci();
    void AggiornaImmaginiBlocchi();
    void CaricaGlobali();

    CElencoLibrerie m_Librerie;
    std::vector<std::unique_ptr<CBlocco>> m_Caricati;
    std::unordered_set<const CBlocco*> m_Validi;
    CBlocco* m_pCorrente = nullptr;
    CVantrelDoc* m_pDocumento = nullptr;
    CString m_Richiesta;
    CStringArray m_Globali;
    bool m_bGlobaliLetti = false;
    bool m_bLibrerieLette = false;
    CDialogoNomeBlocco m_NomeBlocco;
    CTreeCtrl m_Albero;
    // The file of each drawing item: its text is cut at the first dot.
    std::map<HTREEITEM, CString> m_FileDisegni;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnCancel() override;

private:
    HTREEITEM AggiungiBloccoAlAlbero(CBlocco* blocco, HTREEITEM genitore, const CString& prefisso);
    int ImmagineBlocco(const CBlocco* blocco) const;
    CBlocco* BloccoDiVoce(HTREEITEM voce) const;
    INT_PTR LibreriaDiVoce(HTREEITEM voce) const;
    HTREEITEM DisegnoDiVoce(HTREEITEM voce) const;
    CString FileDiDisegno(HTREEITEM disegno) const;
    void ConsegnaCopia(UINT comando, bool posta);
    void Abilita(int id, bool abilita);
    void DisegnaAnteprima();
    void SvuotaCaricati();
};
